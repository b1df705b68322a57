// Tests of the task list plug-in's own code, compiled into the test program: its MD5, the services' time
// stamps, the service's tasks as to-dos and back as the values of its set-methods, the repeat texts and
// the client's text helpers.
#include "Md5.h"
#include "RtmClient.h"
#include "RtmTask.h"
#include "RtmTaskChanges.h"
#include "RtmTestSupport.h"
#include "SyncDateTime.h"

#include <wx/sstream.h>
#include <wx/xml/xml.h>

using namespace SyncTest;

namespace
{
/// The to-do ParseRtmTask makes of a taskseries element written as XML, in list 123.
Component RtmParsed(const std::string& xml, const wxString& listId = wxS("123"))
{
    wxXmlDocument document;
    wxStringInputStream input(wxString::FromUTF8(xml.c_str()));
    // XML that does not load gives the same empty Component as a series ParseRtmTask refuses. A
    // test that expects a refusal therefore also has to look at the log, as
    // ASeriesWithoutAnIdIsNoToDo does, or a typing error in its XML would pass for one.
    if (!document.Load(input)) return Component(nullptr);
    // The XML document is destroyed on return, so the to-do must hold its own copies of the texts
    // it took from the nodes.
    return Component(ParseRtmTask(document.GetRoot(), listId, nullptr));
}

// Puts the kind of time before its iCalendar text, so one string comparison checks both the value
// and whether it is a date, UTC or floating. A null time comes out as "floating 00000000T000000".
std::string RtmTimeText(const icaltimetype& time)
{
    // The date flag is tested first, so a date is never labelled by its zone. The std::string
    // around the choice makes the + join strings; two plain char pointers could not be added.
    return std::string(time.is_date            ? "date "
                       : icaltime_is_utc(time) ? "utc "
                                               : "floating ") +
           icaltime_as_ical_string(time);
}
} // namespace

// RFC 1321's test suite, and the lengths around the padding's 56-byte boundary, in upper case.
TEST(RtmMd5, GivesTheDigestsOfRfc1321InUpperCase)
{
    // Padding adds one byte and an 8-byte length, so 55 bytes just fill a 64-byte block (55 + 1 +
    // 8) and 56 need a second one. 63, 64 and 65 cover the last byte of a block, a full block and
    // the first byte of the next.
    const struct
    {
        std::string input;
        const char* digest;
    } cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
        {std::string(80, '\0').replace(
             0, 80, "12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
        {std::string(55, 'a'), "EF1772B6DFF9A122358552954AD0DF65"},
        {std::string(56, 'a'), "3B0C8AC703F828B04C6C197006D17218"},
        {std::string(63, 'a'), "B06521F39153D618550606BE297466D5"},
        {std::string(64, 'a'), "014842D480B571495A4A0363793F7367"},
        {std::string(65, 'a'), "C743A45E0D2E6A95CB859ADAE0248435"},
    };
    // The length is passed beside the pointer, so the digest covers exactly size() bytes, and the
    // empty input is a real case with length 0. The size is also what a failure prints, which
    // tells the rows of repeated letters apart.
    for (const auto& c : cases)
        EXPECT_EQ(MD5Hex(c.input.data(), static_cast<int>(c.input.size())), wxString(c.digest)) << c.input.size();
}

// Checks both the time ParseDateTime returns and whether it logged the text as unknown, since a
// stamp can be reported and still give a usable time.
TEST(RtmTime, ReadsTheServicesStampsAtTheirFixedPlaces)
{
    // Times without a zone count as UTC, and fractions of a second are dropped. An offset is taken
    // off to reach UTC: 01:30 at +02:00 is 23:30 of the day before, here also the year before, and
    // 01:30 at -02:00 is 03:30. "2009-3-1" lacks the padding zeros, so its parts are not at their
    // places and the result is the null time.
    const struct
    {
        const char* text;
        const char* expected;
        // How many "Unknown time format" lines the text must cause. Two of the rows with 1 still
        // expect a real time beside the report.
        int errors;
    } cases[] = {
        {"2009-03-01", "date 20090301", 0},
        {"2009-03-01T23:00:00Z", "utc 20090301T230000Z", 0},
        {"2009-03-01T23:00:00", "utc 20090301T230000Z", 0},
        {"2009-03-01T23:00:00.000Z", "utc 20090301T230000Z", 0},
        {"2009-03-01T23:00:00.000", "utc 20090301T230000Z", 0},
        {"2008-01-01T01:30:00.000+02:00", "utc 20071231T233000Z", 0},
        {"2008-01-01T01:30:00.000-02:00", "utc 20080101T033000Z", 0},
        {"2008-01-01T01:30:00.000 02:00", "utc 20080101T033000Z", 1},
        {"2008-01-01T01:30:00.000X1", "utc 20080101T013000Z", 1},
        {"2009-3-1", "floating 00000000T000000", 1},
    };
    for (const auto& c : cases)
    {
        // The recorder is shared and keeps its lines, so it is emptied for each row; the count
        // below then belongs to this text alone.
        CHostRecorder::Get().Reset();
        EXPECT_EQ(RtmTimeText(ParseDateTime(wxString(c.text), nullptr)), c.expected) << c.text;
        EXPECT_EQ(CHostRecorder::Get().CountLog(std::string("Unknown time format: ") + c.text), c.errors) << c.text;
    }
}

// Follows two series through ParseRtmTask: one with a single open task, and one that repeats and
// holds two tasks, the second completed.
TEST(RtmTask, ASeriesBecomesAToDoWithTheServicesIds)
{
    const Component milk = RtmParsed(
        "<taskseries id=\"456\" created=\"2009-02-01T10:00:00Z\" modified=\"2009-02-02T11:00:00Z\" name=\"Buy milk\">"
        "<tags><tag>home</tag><tag>food_shop</tag></tags><participants/><notes/>"
        "<task id=\"7\" due=\"2009-03-01T23:00:00Z\" has_due_time=\"1\" completed=\"\" deleted=\"\" priority=\"1\"/>"
        "</taskseries>");
    ASSERT_TRUE(milk);
    const std::string text = RtmText(milk.get());
    // Each tag becomes a CATEGORIES line of its own, with its underscore turned into a blank
    // (food_shop gives "food shop"). The UID joins the list, series and task ids: 123, 456 and 7
    // give 123:456:7.
    for (const char* line :
         {"SUMMARY:Buy milk", "CATEGORIES:home", "CATEGORIES:food shop", "DUE:20090301T230000Z", "PRIORITY:9",
          "UID:123:456:7", "CREATED:20090201T100000Z", "LAST-MODIFIED:20090202T110000Z"})
        EXPECT_TRUE(HasIcalLine(text, line)) << line << "\n" << text;
    // The attribute completed="" is present but empty and must count as not completed. The search
    // covers the whole text, so a STATUS:COMPLETED line would fail it too.
    EXPECT_EQ(text.find("COMPLETED"), std::string::npos);
    EXPECT_EQ(text.find("DTSTART"), std::string::npos);

    // Priorities, a completion, a repeat rule; several tasks: one DUE each, the UID of the last.
    const Component done = RtmParsed(
        "<taskseries id=\"9\" name=\"x\"><rrule every=\"1\">FREQ=WEEKLY;INTERVAL=1;BYDAY=MO</rrule>"
        "<task id=\"1\" due=\"2009-03-01T10:00:00Z\" priority=\"N\"/>"
        "<task id=\"2\" due=\"2009-03-08T10:00:00Z\" completed=\"2009-03-08T12:00:00Z\" priority=\"3\"/></taskseries>");
    const std::string doneText = RtmText(done.get());
    // INTERVAL=1 is the default of a repeat rule and is missing from the text written back. Both
    // tasks leave their priority, N as 0 and 3 as 1, while COMPLETED comes from the second task
    // alone.
    for (const char* line : {"RRULE:FREQ=WEEKLY;BYDAY=MO", "PRIORITY:0", "PRIORITY:1", "DUE:20090301T100000Z",
                             "DUE:20090308T100000Z", "COMPLETED:20090308T120000Z", "UID:123:9:2"})
        EXPECT_TRUE(HasIcalLine(doneText, line)) << line << "\n" << doneText;
    // The one level the two series above do not use. Together the pairs are 1 to 9, 2 to 5 and 3
    // to 1, with N and an empty text giving 0.
    EXPECT_EQ(RtmPriorityToIcal(wxS("2")), 5);
    EXPECT_EQ(RtmPriorityToIcal(wxString()), 0);
}

// The start of a task travels as a note of the series: its title marks it and its text is the
// time. The test fixes which notes ParseRtmTask may read as that start.
TEST(RtmTask, OnlyAFirstNoteTitledZvIsTheStart)
{
    const Component start = RtmParsed("<taskseries id=\"1\"><notes><note id=\"99\" title=\"ZV:start\">"
                                      "2009-02-20T08:00:00Z</note></notes><task id=\"2\"/></taskseries>");
    const std::string startText = RtmText(start.get());
    EXPECT_TRUE(HasIcalLine(startText, "DTSTART:20090220T080000Z")) << startText;
    // The note's id is kept in the to-do, because CreateTaskChanges reads it back as startNoteId
    // when the task is turned into values for the service.
    EXPECT_TRUE(HasIcalLine(startText, "X-SORVANDINE-RTM-START-NOTE-ID:99")) << startText;
    // Each entry breaks one condition: the title is another one, a different note with content
    // comes first, or the note has no id.
    for (const char* notes : {"<note id=\"99\" title=\"Shopping\">2009-02-20T08:00:00Z</note>",
                              "<note id=\"5\" title=\"Shopping\">eggs</note>"
                              "<note id=\"99\" title=\"ZV:start\">2009-02-20T08:00:00Z</note>",
                              "<note id=\"\" title=\"ZV:start\">2009-02-20T08:00:00Z</note>"})
    {
        const Component other =
            RtmParsed(std::string("<taskseries id=\"1\"><notes>") + notes + "</notes><task id=\"2\"/></taskseries>");
        EXPECT_EQ(RtmText(other.get()).find("DTSTART"), std::string::npos) << notes;
    }
    // An empty first note is skipped: the next one with content counts.
    const Component afterEmpty = RtmParsed("<taskseries id=\"1\"><notes><note id=\"4\" title=\"x\"/><note id=\"99\" "
                                           "title=\"ZV:start\">2009-02-20</note></notes><task id=\"2\"/></taskseries>");
    // The note's text here is a date without a time, which is accepted as a start as well.
    EXPECT_NE(RtmText(afterEmpty.get()).find("DTSTART"), std::string::npos);
}

// The UID needs the list, series and task ids, so each row leaves one of them out; the second row
// does so by having no task at all.
TEST(RtmTask, ASeriesWithoutAnIdIsNoToDo)
{
    const struct
    {
        const char* xml;
        const char* listId;
    } cases[] = {
        {"<taskseries name=\"x\"><task id=\"2\"/></taskseries>", "1"},
        {"<taskseries id=\"1\" name=\"x\"/>", "1"},
        {"<taskseries id=\"1\" name=\"x\"><task/></taskseries>", "1"},
        {"<taskseries id=\"1\" name=\"x\"><task id=\"2\"/></taskseries>", ""},
    };
    for (const auto& c : cases)
    {
        CHostRecorder::Get().Reset();
        EXPECT_FALSE(RtmParsed(c.xml, wxString(c.listId))) << c.xml;
        // Both lines are expected once each: the reason, then the failure of the whole series.
        // They also prove that the XML was loaded and that ParseRtmTask itself refused it.
        EXPECT_EQ(CHostRecorder::Get().CountLog("Unable to create the event because the ID is missing."), 1);
        EXPECT_EQ(CHostRecorder::Get().CountLog("Parsing of the task failed."), 1);
    }
}

// ParseTaskUid is the way back from the UID that ParseRtmTask builds. It splits at the first two
// colons and leaves anything after them in the task id, so 1:2:3:4 gives the task "3:4".
TEST(RtmTask, AUidSplitsIntoItsThreeIds)
{
    wxString list, series, task;
    // The to-do is a temporary that is gone at the end of this statement; the ids stay valid
    // because they are written into the test's own strings.
    EXPECT_TRUE(ParseTaskUid(RtmTodo({"UID:123:456:7"}).get(), list, series, task, nullptr));
    EXPECT_EQ(list + wxS("/") + series + wxS("/") + task, wxS("123/456/7"));
    EXPECT_TRUE(ParseTaskUid(RtmTodo({"UID:1:2:3:4"}).get(), list, series, task, nullptr));
    EXPECT_EQ(task, wxS("3:4"));
    CHostRecorder::Get().Reset();
    // One colon is too few, and a UID in the host's own form has none. Neither names a task of the
    // service, so both are refused and logged with the UID.
    for (const char* uid : {"123:456", "{00000000-0000-4000-8000-000000000001}"})
    {
        EXPECT_FALSE(ParseTaskUid(RtmTodo({std::string("UID:") + uid}).get(), list, series, task, nullptr));
        EXPECT_EQ(CHostRecorder::Get().CountLog(std::string("Unable to parse the task UID: ") + uid + "."), 1);
    }
    EXPECT_FALSE(ParseTaskUid(RtmTodo({"SUMMARY:x"}).get(), list, series, task, nullptr));
    EXPECT_EQ(CHostRecorder::Get().CountLog("The task is missing an UID."), 1);
    // The lines of the refusals above are still recorded, so silence is checked by comparing the
    // count before and after the call. A null to-do is refused without a log line, unlike one that
    // lacks a UID.
    const size_t lines = CHostRecorder::Get().LogLines().size();
    EXPECT_FALSE(ParseTaskUid(nullptr, list, series, task, nullptr));
    EXPECT_EQ(CHostRecorder::Get().LogLines().size(), lines);
}

// Each row is a to-do and the texts CreateTaskChanges must make of it. An empty text means the
// to-do has no such value, which differs from "0".
TEST(RtmTaskChanges, AToDoGivesTheValuesOfTheSetMethods)
{
    const struct
    {
        // The first line has to be the SUMMARY, since the check of the name cuts its 8 leading
        // characters off, and a second line must exist because a failed parse prints it.
        std::vector<std::string> lines;
        // A date stays a date, and a UTC time keeps its Z. A floating time and one with a TZID are
        // both written as their local clock time without a Z.
        const char* due;
        // "1" for a due time, "0" for a due date without a time, and empty when there is nothing
        // due.
        const char* hasDueTime;
        const char* start;
        // The id counts only together with a DTSTART: the row that has the note's id but no start
        // expects it empty.
        const char* noteId;
        // Rows without a PRIORITY line expect an empty text, while PRIORITY:0 gives "0". The nine
        // iCalendar levels fall into three: 1 and 4 give "3", 5 gives "2" and 9 gives "1".
        const char* priority;
        // The categories in their order, joined by commas, with blanks turned back into
        // underscores: the reverse of what ParseRtmTask does with tags.
        const char* tags;
        bool completed;
    } cases[] = {
        {{"SUMMARY:Pay rent", "DUE;VALUE=DATE:20090301", "PRIORITY:1", "CATEGORIES:home office", "CATEGORIES:bills",
          "STATUS:NEEDS-ACTION"},
         "2009-03-01",
         "0",
         "",
         "",
         "3",
         "home_office,bills",
         false},
        {{"SUMMARY:x", "DUE:20090301T230000Z", "PRIORITY:5"}, "2009-03-01T23:00:00Z", "1", "", "", "2", "", false},
        {{"SUMMARY:x", "DUE:20090301T230000", "PRIORITY:9"}, "2009-03-01T23:00:00", "1", "", "", "1", "", false},
        {{"SUMMARY:x", "DUE;TZID=Europe/Berlin:20090301T230000", "PRIORITY:0"},
         "2009-03-01T23:00:00",
         "1",
         "",
         "",
         "0",
         "",
         false},
        {{"SUMMARY:x", "DTSTART:20090220T080000Z", "STATUS:COMPLETED"},
         "",
         "",
         "2009-02-20T08:00:00Z",
         "",
         "",
         "",
         true},
        {{"SUMMARY:x", "DTSTART:20090220T080000Z", "X-SORVANDINE-RTM-START-NOTE-ID:99", "PRIORITY:4"},
         "",
         "",
         "2009-02-20T08:00:00Z",
         "99",
         "3",
         "",
         false},
        {{"SUMMARY:x", "X-SORVANDINE-RTM-START-NOTE-ID:99"}, "", "", "", "", "", "", false},
        // Without DUE, the due time is the start and the duration.
        {{"SUMMARY:x", "DTSTART:20090220T080000Z", "DURATION:PT2H"},
         "2009-02-20T10:00:00Z",
         "1",
         "2009-02-20T08:00:00Z",
         "",
         "",
         "",
         false},
    };
    for (const auto& c : cases)
    {
        const Component todo = RtmTodo(c.lines);
        ASSERT_TRUE(todo) << c.lines[1];
        RtmTaskChanges changes;
        // CreateTaskChanges must replace what the structure held before, so a name from an earlier
        // task cannot stay in it.
        changes.name = wxS("left over");
        CreateTaskChanges(changes, todo.get());
        const std::string what = RtmText(todo.get());
        EXPECT_EQ(changes.name, wxString::FromUTF8(c.lines[0].substr(8).c_str())) << what;
        EXPECT_EQ(changes.due, c.due) << what;
        EXPECT_EQ(changes.hasDueTime, c.hasDueTime) << what;
        EXPECT_EQ(changes.start, c.start) << what;
        EXPECT_EQ(changes.startNoteId, c.noteId) << what;
        EXPECT_EQ(changes.priority, c.priority) << what;
        EXPECT_EQ(changes.tags, c.tags) << what;
        EXPECT_EQ(changes.completed, c.completed) << what;
    }
    // Values outside iCalendar's range of 0 to 9 go to the nearer end: below it to "3" as
    // PRIORITY:1 does, above it to "1" as PRIORITY:9 does.
    EXPECT_EQ(IcalPriorityToRtm(-2), wxS("3"));
    EXPECT_EQ(IcalPriorityToRtm(12), wxS("1"));
}

// CreateRepeatText turns a to-do's RRULE into the English text for the service. The texts are
// compared whole, so blanks at either end count too.
TEST(RtmTaskChanges, RepeatRulesBecomeTheServicesTexts)
{
    // COUNT and UNTIL are added behind the text of the frequency, and UNTIL keeps only its date.
    // Monday to Friday together are read as "weekday" when the position is the first or the last;
    // position 2 has no text.
    const struct
    {
        const char* rule;
        const char* text;
    } cases[] = {
        {"FREQ=DAILY;INTERVAL=3;COUNT=5", "Every 3 day for 5 times"},
        {"FREQ=DAILY", "Every 1 day"},
        {"FREQ=WEEKLY;BYDAY=MO,WE", "Every Monday Wednesday "},
        {"FREQ=WEEKLY;INTERVAL=2", "Every "},
        {"FREQ=MONTHLY;BYMONTHDAY=-1", "Every month on the last day"},
        {"FREQ=MONTHLY;INTERVAL=2;BYMONTHDAY=15", "Every month on the 15"},
        {"FREQ=MONTHLY;BYDAY=-1FR", "Every month on the last Friday"},
        {"FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1", "month on the last weekday"},
        {"FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=1", "month on the first weekday"},
        {"FREQ=MONTHLY;BYDAY=1MO,TU,WE,TH,FR", "month on the first weekday"},
        {"FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=2", ""},
        {"FREQ=MONTHLY;BYDAY=2TU", "Every month on the 2 Tuesday"},
        {"FREQ=MONTHLY;BYDAY=-1MO,-1FR", "Every month on the -1 Monday"},
        {"FREQ=MONTHLY", "Every month on the 1"},
        {"FREQ=YEARLY;UNTIL=20101231T000000Z", "Every 1 year until 31 Dec 2010"},
        {"FREQ=YEARLY;INTERVAL=2;UNTIL=20100815", "Every 2 year until 15 Aug 2010"},
        {"FREQ=HOURLY;COUNT=3", " for 3 times"},
        {"FREQ=MINUTELY", ""},
    };
    for (const auto& c : cases)
    {
        // Each rule gets the same start and due time, because without a due time the result would
        // be empty whatever the rule says, as the check after the loop shows.
        const Component todo =
            RtmTodo({"SUMMARY:x", "DTSTART:20090301T100000Z", "DUE:20090301T110000Z", std::string("RRULE:") + c.rule});
        EXPECT_EQ(CreateRepeatText(todo.get()), wxString(c.text)) << c.rule;
    }
    // A repeating task needs a due time on the service.
    EXPECT_EQ(CreateRepeatText(RtmTodo({"SUMMARY:x", "RRULE:FREQ=DAILY"}).get()), wxString());
    // The opposite case: a due time but no rule, so there is nothing to repeat.
    EXPECT_EQ(CreateRepeatText(RtmTodo({"SUMMARY:x", "DUE:20090301T110000Z"}).get()), wxString());
}

TEST(RtmClientText, ValuesAreEncodedTagsExtractedAndSecretsMasked)
{
    // Letters, digits, the dot and the underscore stay as they are. The hyphen and the tilde are
    // escaped as well, although URLs allow them unescaped.
    EXPECT_EQ(CRtmClient::UrlEncode(wxS("a b-c~d")), wxS("a%20b%2Dc%7Ed"));
    // Escapes are made for each UTF-8 byte, not for each character, so one accented letter becomes
    // two escapes.
    EXPECT_EQ(CRtmClient::UrlEncode(wxString::FromUTF8("\xC3\xA9")), wxS("%C3%A9"));
    EXPECT_EQ(CRtmClient::UrlEncode(wxS("Az09._")), wxS("Az09._"));
    EXPECT_EQ(CRtmClient::UrlEncode(wxS("ZV:start&x=1")), wxS("ZV%3Astart%26x%3D1"));

    // ExtractTag searches the text and does not judge the reply: the token is found although the
    // status is "fail". It needs the bare opening tag in the same case and a closing tag, and
    // gives an empty string otherwise.
    const wxString reply = wxS("<rsp stat=\"fail\"><auth><token>abc</token></auth><frob id=\"1\">x</frob></rsp>");
    EXPECT_EQ(CRtmClient::ExtractTag(reply, wxS("token")), wxS("abc"));
    EXPECT_EQ(CRtmClient::ExtractTag(reply, wxS("frob")), wxString()) << "an element with attributes";
    EXPECT_EQ(CRtmClient::ExtractTag(wxS("<token>abc"), wxS("token")), wxString());
    EXPECT_EQ(CRtmClient::ExtractTag(wxS("<Token>abc</Token>"), wxS("token")), wxString());

    // The values of the key, the token and the frob are replaced but their names stay, so a logged
    // address still shows which method was called and what was sent with it.
    EXPECT_EQ(CRtmClient::MaskUrl(wxS("https://h/services/rest/?api_key=K&auth_token=T&frob=F&method=m&api_sig=S")),
              wxS("https://h/services/rest/?api_key=***&auth_token=***&frob=***&method=m&api_sig=S"));
}

// The tests' secret, then every name and value: the digest as another MD5 gives it, in lower case.
TEST(RtmClientText, SignsTheSecretAndTheTextInLowerCase)
{
    // The text holds the parameters in alphabetical order, each name directly followed by its
    // value, with no "=" or "&" between them. MD5Hex gives upper case, so the lower case expected
    // here is a separate rule of Sign.
    EXPECT_EQ(
        CRtmClient::Sign(wxS("api_key3f8e1a7c5b9d2e4f6a8c0b1d3e5f7a9cauth_tokengoodtokenmethodrtm.auth.checkToken")),
        wxS("3cc06bad3d5d284df2ec91d59da61921"));
}
