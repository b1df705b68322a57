// Tests of the iCalendar file handler, loaded from the built plug-in as the program loads it: reading a
// file into the store, writing changes through the working copy (replacements where the item is,
// overridden occurrences kept, a first write creating the file, a calendar reached through links,
// failures leaving the file as it was and their changes kept for the next write), import, export,
// settings and the plug-in's exports.
#include "PluginTestSupport.h"
#include "app/ControlWindow.h"
#include "app/Sorvandine.h"
#include "data/ComponentStore.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/regex.h>

#include <csignal>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace PluginTest;

namespace
{
// The text starts right after the opening parenthesis and ends with a line break, so it can be
// joined between other lines without leaving a blank one. The series in FixtureText() refers to
// this zone by its TZID.
const char* const VTIMEZONE = R"(BEGIN:VTIMEZONE
TZID:Europe/Berlin
BEGIN:STANDARD
DTSTART:19701025T030000
RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU
TZOFFSETFROM:+0200
TZOFFSETTO:+0100
END:STANDARD
BEGIN:DAYLIGHT
DTSTART:19700329T020000
RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU
TZOFFSETFROM:+0100
TZOFFSETTO:+0200
END:DAYLIGHT
END:VTIMEZONE
)";

/// Two VCALENDARs: the first with a zone, a weekly series with one overridden occurrence and a
/// journal with a value libical cannot parse; the second with a to-do and an event.
std::string FixtureText()
{
    // The first literal is made a std::string because two plain character pointers cannot be
    // added. The text holds four events and to-dos under three UIDs: "series" occurs twice, the
    // second time with a RECURRENCE-ID. Many expected counts below come from this difference
    // between 4 and 3.
    return Lines(std::string(R"(BEGIN:VCALENDAR
PRODID:-//Elsewhere//Calendar 1//EN
VERSION:2.0
X-WR-CALNAME:Somebody else's
)") + VTIMEZONE + R"(BEGIN:VEVENT
UID:series
DTSTAMP:20240101T000000Z
DTSTART;TZID=Europe/Berlin:20240304T090000
RRULE:FREQ=WEEKLY;COUNT=6
SUMMARY:Stand-up
END:VEVENT
BEGIN:VEVENT
UID:series
DTSTAMP:20240101T000000Z
RECURRENCE-ID;TZID=Europe/Berlin:20240311T090000
DTSTART;TZID=Europe/Berlin:20240311T110000
SUMMARY:Stand-up (moved)
END:VEVENT
BEGIN:VJOURNAL
UID:journal
DTSTAMP:20240101T000000Z
DTSTART:yesterday
SUMMARY:Notes
END:VJOURNAL
END:VCALENDAR
BEGIN:VCALENDAR
PRODID:-//Elsewhere//Calendar 2//EN
VERSION:2.0
BEGIN:VTODO
UID:todo
DTSTAMP:20240101T000000Z
SUMMARY:Taxes
X-ELSEWHERE-FLAG:kept
END:VTODO
BEGIN:VEVENT
UID:second
DTSTAMP:20240101T000000Z
DTSTART:20240305T120000Z
SUMMARY:Lunch
END:VEVENT
END:VCALENDAR
)");
}

// The tests check a handler from two sides: what it queued in the store, through PendingSummary(),
// and what it wrote, by parsing the file again. Leftovers() adds the check that a write cleaned up
// after itself.
class IcsFileHandler : public HandlerTest
{
protected:
    /// The pending store entry's SUMMARY ("<none>" when the UID is not queued).
    std::string PendingSummary(const char* uid)
    {
        const ComponentEntry* entry = m_App.Store().FindPending(wxString::FromUTF8(uid));
        // A queued entry without a SUMMARY gives an empty string, so the marker keeps "not queued"
        // apart from "no summary".
        return entry ? Value(entry->component, "SUMMARY") : "<none>";
    }
    /// What writes left beside the calendar file other than its lock file (working copies).
    std::vector<std::string> Leftovers()
    {
        // The "?" asks for at least one more character after "calendar.ics", which leaves out the
        // calendar itself. The lock file stays between writes and is therefore no leftover.
        wxArrayString files;
        wxDir::GetAllFiles(m_Dir.Path(), &files, wxS("calendar.ics?*"), wxDIR_FILES);
        std::vector<std::string> names;
        for (const wxString& file : files)
            if (file != m_File + wxS(".lock")) names.push_back(Text(file));
        return names;
    }
};
} // namespace

TEST_F(IcsFileHandler, ReloadHandsEveryEventAndTodoOfEveryCalendarToTheStore)
{
    ::Test::WriteFile(m_File, FixtureText());
    // Creating the handler does not fill the store; the items arrive with Reload().
    auto handler = Handler(L"Work", m_File);
    handler->Reload();

    // The series, the to-do and the event of the second calendar; the store refuses the overridden
    // occurrence; the zone and the journal are not items.
    EXPECT_EQ(m_App.Store().GetPendingCount(), 3u);
    EXPECT_EQ(PendingSummary("series"), "Stand-up");
    EXPECT_EQ(PendingSummary("todo"), "Taxes");
    EXPECT_EQ(PendingSummary("second"), "Lunch");
    EXPECT_EQ(PendingSummary("journal"), "<none>");
    const ComponentEntry* todo = m_App.Store().FindPending(wxS("todo"));
    ASSERT_NE(todo, nullptr);
    // The entry names exactly one calendar, and it is this handler, so the host can tell where a
    // change to the item has to go.
    EXPECT_EQ(todo->calendars.size(), 1u);
    EXPECT_EQ(todo->calendars[0], handler.get());
    EXPECT_EQ(todo->mode, 0);
    EXPECT_EQ(Value(todo->component, "X-ELSEWHERE-FLAG"), "kept");
    // The log counts what the file holds, not what the store took: the overridden occurrence makes
    // it three VEVENTs although two were queued.
    EXPECT_TRUE(m_Log.Has("Work: Read 3 VEVENTs and 1 VTODOs from file \"" + Text(m_File) + "\""));
    // Reading writes nothing.
    EXPECT_EQ(::Test::ReadFile(m_File), FixtureText());
}

// A file that was never there is different from one deleted after a read: there is nothing to hand
// back, a warning goes to the log, and the reload does not create the file.
TEST_F(IcsFileHandler, ReloadOfAMissingFileWarnsAndHandsNothing)
{
    auto handler = Handler(L"Work", m_File);
    handler->Reload();
    EXPECT_EQ(m_App.Store().GetPendingCount(), 0u);
    EXPECT_TRUE(m_Log.Has("WARNING: Work: The file \"" + Text(m_File) + "\" does not exist.")) << m_Log.Text();
    EXPECT_FALSE(wxFileName::FileExists(m_File));
}

TEST_F(IcsFileHandler, AFileDeletedAfterItWasReadKeepsItsItemsUntilTheNextSaveWritesThemBack)
{
    ::Test::WriteFile(m_File, FixtureText());
    auto handler = Handler(L"Work", m_File);
    handler->Reload();
    ASSERT_EQ(m_App.Store().GetPendingCount(), 3u);

    // The host lets the calendar's items go before every reload (as after the monitor saw the file go);
    // each reload of the deleted file hands them back, and the user is told once.
    ASSERT_TRUE(wxRemoveFile(m_File));
    // The second round shows that the kept items survive being handed over once and that the
    // message does not come again with every reload.
    for (int reload = 0; reload < 2; ++reload)
    {
        SCOPED_TRACE(reload);
        // The store has to be emptied first, or the items queued by the earlier reload would
        // satisfy the checks below.
        m_App.Store().Clear(wxEmptyString, false);
        handler->Reload();
        EXPECT_EQ(m_App.Store().GetPendingCount(), 3u);
        EXPECT_EQ(PendingSummary("series"), "Stand-up");
        EXPECT_EQ(PendingSummary("todo"), "Taxes");
        EXPECT_EQ(PendingSummary("second"), "Lunch");
        EXPECT_FALSE(wxFileName::FileExists(m_File)) << "a reload writes nothing";
    }
    // The message arrives asynchronously, so the test waits up to three seconds for it. The
    // further 200 ms give a second, unwanted message time to show up before the count is checked.
    ASSERT_TRUE(::Test::WaitFor([&] { return m_Commands.Count(ID_CMD_MESSAGE) >= 1; }, 3000));
    ::Test::WaitFor([] { return false; }, 200);
    ASSERT_EQ(m_Commands.Count(ID_CMD_MESSAGE), 1u);
    EXPECT_EQ(m_Commands.Commands()[0].text,
              wxS("Calendar file deleted!\nThe file \"") + m_File +
                  wxS("\" was deleted while Sorvandine was running. Its events and tasks are kept and written to the "
                      "file again with the next change."));
    // Four items are kept but three are pending in the store, because the overridden occurrence
    // counts here and the store refuses it.
    EXPECT_TRUE(m_Log.Has("Work: The file \"" + Text(m_File) + "\" was deleted: its 4 items are kept")) << m_Log.Text();

    // The next save writes them all into a new file, with its own change.
    auto added = Make("VEVENT", "UID:added\nDTSTAMP:20240102T000000Z\nDTSTART:20240306T120000Z\nSUMMARY:Added");
    // The file does not exist at this point, so everything but the added event has to come from
    // what the handler kept in memory.
    EXPECT_TRUE(handler->AddComponents(List({added.get()})));
    const std::string written = ::Test::ReadFile(m_File);
    for (const char* line :
         {"UID:series", "SUMMARY:Stand-up (moved)", "UID:todo", "X-ELSEWHERE-FLAG:kept", "UID:second", "UID:added"})
        EXPECT_NE(written.find(line), std::string::npos) << line << "\n" << written;

    // Deleted once more, the file gives back what was last written.
    ASSERT_TRUE(wxRemoveFile(m_File));
    // The copy kept for a deleted file has to follow each save: it now holds the three earlier
    // entries and "added", which makes four.
    m_App.Store().Clear(wxEmptyString, false);
    handler->Reload();
    EXPECT_EQ(m_App.Store().GetPendingCount(), 4u);
    EXPECT_EQ(PendingSummary("added"), "Added");
}

TEST_F(IcsFileHandler, AnItemIsReplacedInTheCalendarThatHoldsItAndEverythingElseIsKept)
{
    ::Test::WriteFile(m_File, FixtureText());
    ::Test::WriteFile(m_Dir / wxS("fixture.ics"), FixtureText());
    // A mode of 0640 differs from the 0644 that a new file gets under the common umask, so the
    // check at the end can tell kept permissions from default ones.
    ASSERT_EQ(chmod(m_File.fn_str(), 0640), 0);
    auto handler = Handler(L"Work", m_File);
    auto lunch = Make("VEVENT", "UID:second\nDTSTAMP:20240102T000000Z\nDTSTART:20240305T130000Z\nSUMMARY:Late lunch");
    // There is no reload before this save, so the handler has to read the file itself to find
    // which calendar holds "second".
    EXPECT_TRUE(handler->AddComponents(List({lunch.get()})));

    ComponentPtr root = ParseFile(m_File);
    const auto calendars = Calendars(root.get());
    ASSERT_EQ(calendars.size(), 2u);
    // Describe() gives kind, UID and summary, with "+R" for an overridden occurrence. The zone has
    // neither UID nor summary, hence "VTIMEZONE:/". The zone and the journal never reach the
    // store, so they survive because the write starts from the file's content and not from the
    // store's.
    EXPECT_EQ(Describe(Children(calendars[0])),
              (std::vector<std::string>{"VTIMEZONE:/", "VEVENT:series/Stand-up", "VEVENT:series/Stand-up (moved)+R",
                                        "VJOURNAL:journal/Notes"}));
    EXPECT_EQ(Describe(Children(calendars[1])),
              (std::vector<std::string>{"VTODO:todo/Taxes", "VEVENT:second/Late lunch"}));
    EXPECT_EQ(Value(Children(calendars[1])[0], "X-ELSEWHERE-FLAG"), "kept");
    // The first calendar is named after the calendar id, replacing the name it had.
    EXPECT_EQ(Value(calendars[0], "X-WR-CALNAME"), "Work");
    EXPECT_EQ(Value(calendars[0], "PRODID"), "-//Elsewhere//Calendar 1//EN");
    // The name goes to the first calendar alone, even though the replaced item is in the second.
    EXPECT_EQ(Value(calendars[1], "X-WR-CALNAME"), "");
    // The parse errors libical recorded in the first calendar are not written.
    EXPECT_NE(Value(Children(Calendars(ParseFile(m_Dir / wxS("fixture.ics")).get())[0])[3], "X-LIC-ERROR"), "");
    // The untouched copy fixture.ics shows that parsing this text does record an error in the
    // journal, the fourth child. Its absence here is therefore the work of the save.
    EXPECT_EQ(::Test::ReadFile(m_File).find("X-LIC-ERROR"), std::string::npos);
    EXPECT_EQ(Leftovers(), std::vector<std::string>());
    // The new file has the permissions of the one it replaced.
    struct stat written;
    ASSERT_EQ(stat(m_File.fn_str(), &written), 0);
    // The mask drops the file type that st_mode also carries and leaves the permission bits to
    // compare.
    EXPECT_EQ(written.st_mode & 07777, 0640u);
    // The host's item is left as it was.
    EXPECT_EQ(Value(lunch.get(), "SUMMARY"), "Late lunch");
    EXPECT_TRUE(m_Messages.Messages().empty());
}

TEST_F(IcsFileHandler, EditingASeriesKeepsItsOverriddenOccurrences)
{
    ::Test::WriteFile(m_File, FixtureText());
    auto handler = Handler(L"Work", m_File);
    // The second edit starts from the file that the first one wrote, so an override lost or
    // doubled by a save would show up here.
    for (const char* summary : {"Daily stand-up", "Stand-up again"})
    {
        // The item has no RECURRENCE-ID, so it stands for the series as a whole and replaces the
        // entry without one, although the override has the same UID.
        auto series = Make("VEVENT", std::string("UID:series\nDTSTAMP:20240102T000000Z\n"
                                                 "DTSTART;TZID=Europe/Berlin:20240304T091500\n"
                                                 "RRULE:FREQ=DAILY;COUNT=20\nSUMMARY:") +
                                         summary);
        handler->AddComponents(List({series.get()}));

        ComponentPtr root = ParseFile(m_File);
        const auto calendars = Calendars(root.get());
        ASSERT_EQ(calendars.size(), 2u);
        // The override now comes first because the new series is put behind what stayed in the
        // calendar. Asking for events alone leaves the zone and the journal out of the list.
        EXPECT_EQ(
            Describe(Children(calendars[0], ICAL_VEVENT_COMPONENT)),
            (std::vector<std::string>{"VEVENT:series/Stand-up (moved)+R", std::string("VEVENT:series/") + summary}));
    }
}

TEST_F(IcsFileHandler, AnUnknownItemGoesToTheFirstCalendar)
{
    ::Test::WriteFile(m_File, FixtureText());
    auto handler = Handler(L"Work", m_File);
    auto fresh = Make("VTODO", "UID:fresh\nDTSTAMP:20240102T000000Z\nSUMMARY:New task");
    handler->AddComponents(List({fresh.get()}));

    ComponentPtr root = ParseFile(m_File);
    const auto calendars = Calendars(root.get());
    ASSERT_EQ(calendars.size(), 2u);
    // No calendar holds this UID, so there is no place to replace it in: it goes to the end of the
    // first calendar, and the second keeps its two items.
    EXPECT_EQ(Describe(Children(calendars[0])).back(), "VTODO:fresh/New task");
    EXPECT_EQ(Children(calendars[1]).size(), 2u);
}

TEST_F(IcsFileHandler, RemovingAnItemDeletesTheSeriesWithItsOccurrencesAndNamesNothing)
{
    ::Test::WriteFile(m_File, FixtureText());
    auto handler = Handler(L"Work", m_File);
    // A UID is enough to name what is to be removed; the items need no dates or summary.
    auto series = Make("VEVENT", "UID:series");
    auto todo = Make("VTODO", "UID:todo");
    handler->RemoveComponents(List({series.get(), todo.get()}));

    ComponentPtr root = ParseFile(m_File);
    const auto calendars = Calendars(root.get());
    ASSERT_EQ(calendars.size(), 2u);
    // One removal by UID takes the series and its override together. The zone stays although no
    // event refers to it any more.
    EXPECT_EQ(Describe(Children(calendars[0])), (std::vector<std::string>{"VTIMEZONE:/", "VJOURNAL:journal/Notes"}));
    EXPECT_EQ(Describe(Children(calendars[1])), (std::vector<std::string>{"VEVENT:second/Lunch"}));
    // A removal leaves the calendar's name alone, unlike the save with a new item above, which
    // sets it to the calendar id.
    EXPECT_EQ(Value(calendars[0], "X-WR-CALNAME"), "Somebody else's");
    EXPECT_EQ(Leftovers(), std::vector<std::string>());
}

TEST_F(IcsFileHandler, AnEmptyListRewritesTheSameContent)
{
    ::Test::WriteFile(m_File, FixtureText());
    // The original is parsed before the handler runs, as the save replaces the file.
    ComponentPtr before = ParseFile(m_File);
    auto handler = Handler(L"Work", m_File);
    handler->AddComponents(wxArrayPtrVoid());
    ComponentPtr after = ParseFile(m_File);
    ASSERT_NE(after, nullptr);
    // Both sides are compared as libical prints them, so differences in line folding do not count.
    // The returned strings belong to libical's own ring of buffers and must not be freed; the two
    // are still valid together here.
    EXPECT_STREQ(icalcomponent_as_ical_string(after.get()), icalcomponent_as_ical_string(before.get()));
}

TEST_F(IcsFileHandler, TheFirstWriteCreatesTheFileWithTheHeaderAndCalendarName)
{
    // A working copy left over by a writer that was killed is not taken for the calendar.
    const wxString leftover = m_File + wxS(".saving-Ab12Cd");
    ::Test::WriteFile(leftover, Lines("BEGIN:VCALENDAR\nBEGIN:VEVENT\nUID:stale\nEND:VEVENT\nEND:VCALENDAR\n"));
    // The calendar file itself does not exist yet, just the leftover copy. If the handler took
    // that for the calendar, the event "stale" would appear in the list of children below.
    auto handler = Handler(L"Work", m_File);
    auto fresh = Make("VEVENT", "UID:fresh\nDTSTAMP:20240102T000000Z\nDTSTART:20240305T120000Z\nSUMMARY:Fresh");
    EXPECT_TRUE(handler->AddComponents(List({fresh.get()})));

    ComponentPtr root = ParseFile(m_File);
    const auto calendars = Calendars(root.get());
    ASSERT_EQ(calendars.size(), 1u);
    // A calendar made from nothing gets these four properties in this order. A file that already
    // exists keeps its own PRODID, as the replacement test shows.
    EXPECT_EQ(PropertyNames(calendars[0]), (std::vector<std::string>{"PRODID", "VERSION", "METHOD", "X-WR-CALNAME"}));
    EXPECT_EQ(Value(calendars[0], "PRODID"), "-//Sorvandine/IcsFilePlugin V1.4//EN");
    EXPECT_EQ(Value(calendars[0], "VERSION"), "2.0");
    EXPECT_EQ(Value(calendars[0], "METHOD"), "PUBLISH");
    EXPECT_EQ(Value(calendars[0], "X-WR-CALNAME"), "Work");
    EXPECT_EQ(Describe(Children(calendars[0])), (std::vector<std::string>{"VEVENT:fresh/Fresh"}));
    // The write also clears away working copies of earlier writers, not just its own.
    EXPECT_FALSE(wxFileName::Exists(leftover));
}

TEST_F(IcsFileHandler, ARelativeFileNameLivesInTheConfigurationFolder)
{
    // The test makes no folder "sub", so the path has to be simplified to "Default.ics" before it
    // is opened; taken literally it would lead through a folder that is missing.
    auto handler = Handler(L"Default", wxS("sub/../Default.ics"));
    auto fresh = Make("VTODO", "UID:fresh\nDTSTAMP:20240102T000000Z\nSUMMARY:Fresh");
    handler->AddComponents(List({fresh.get()}));
    EXPECT_TRUE(wxFileName::FileExists(m_Dir / wxS("Default.ics")));
    // The location stays as it was configured. The resolved path is used for file access and does
    // not replace the setting.
    EXPECT_EQ(handler->GetLocation(), wxS("sub/../Default.ics"));
    handler->Reload();
    EXPECT_EQ(PendingSummary("fresh"), "Fresh");
}

TEST_F(IcsFileHandler, AFailedWriteSaysWhatFailedAndWhyAndItsItemsComeWithTheNextWrite)
{
    // The file is configured by a relative name: the messages show the full path.
    ::Test::WriteFile(m_File, FixtureText());
    auto handler = Handler(L"Work", wxS("calendar.ics"));
    // The description has to be longer than the 1000 bytes of room left by the limit below,
    // otherwise the write would succeed.
    const std::string longText(4000, 'x');
    auto big = Make("VEVENT", "UID:big\nDTSTAMP:20240102T000000Z\nSUMMARY:Big\nDESCRIPTION:" + longText);
    auto small = Make("VTODO", "UID:small\nDTSTAMP:20240102T000000Z\nSUMMARY:Small");
    auto second = Make("VEVENT", "UID:second");

    {
        SCOPED_TRACE("the working copy cannot be written in full (the disk is full)");
        struct rlimit old;
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        struct rlimit limit = old;
        // Lowering just the soft limit lets the test raise it again without special rights.
        limit.rlim_cur = FixtureText().size() + 1000; // the calendar fits, the new content does not
        // Exceeding the file size limit raises SIGXFSZ, which ends the process by default. With
        // the signal ignored the write fails with EFBIG instead, the "File too large" in the
        // expected message.
        auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        const bool saved = handler->AddComponents(List({big.get()}));
        // The limit covers every file the process writes, so it is lifted before any check can
        // print or return early. The result is kept in saved for that reason.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previousHandler);

        EXPECT_FALSE(saved);
        EXPECT_EQ(::Test::ReadFile(m_File), FixtureText());
        // The half-written working copy must be gone, and the calendar untouched, since the new
        // content never took its place.
        EXPECT_EQ(Leftovers(), std::vector<std::string>());
        ASSERT_EQ(m_Messages.Messages().size(), 1u);
        EXPECT_EQ(m_Messages.Messages()[0].header, wxS("Write Error!"));
        EXPECT_EQ(m_Messages.Messages()[0].text,
                  wxS("Unable to write the temporary copy of the file \"") + m_File + wxS("\".\nFile too large"));
        // The mask leaves the icon bits of the style, so the check does not depend on which
        // buttons the box has.
        EXPECT_EQ(m_Messages.Messages()[0].style & 0xF00, wxICON_ERROR);
    }
    {
        SCOPED_TRACE("the lock against other writers cannot be taken");
        // The failed write above left its lock file behind, which is why removing it must succeed.
        // A directory under that name then makes opening the lock fail with "Is a directory".
        ASSERT_TRUE(wxRemoveFile(m_File + wxS(".lock")));
        ASSERT_TRUE(wxFileName::Mkdir(m_File + wxS(".lock")));
        EXPECT_FALSE(handler->AddComponents(List({small.get()})));
        EXPECT_EQ(::Test::ReadFile(m_File), FixtureText());
        EXPECT_EQ(m_Messages.Messages().size(), 1u); // shown without waiting, through the control window
        ASSERT_TRUE(::Test::WaitFor([&] { return m_Commands.Count(ID_CMD_MESSAGE) == 1; }, 3000));
        const ::Test::RecordedCommand message = m_Commands.Commands()[0];
        EXPECT_EQ(message.text, wxS("Write Error!\nUnable to lock the file \"") + m_File +
                                    wxS("\" against other programs.\nIs a directory"));
        EXPECT_EQ(message.extra, 0x204);
    }
    {
        SCOPED_TRACE("a reload shows the calendar with the changes not written yet");
        // The file still holds the old content, so "big" and "small" can come from the handler's
        // memory alone. A reload therefore joins the file with the changes still waiting and must
        // not drop them.
        handler->Reload();
        EXPECT_EQ(PendingSummary("big"), "Big");
        EXPECT_EQ(PendingSummary("small"), "Small");
        EXPECT_EQ(PendingSummary("second"), "Lunch");
    }
    {
        SCOPED_TRACE("the next write that succeeds writes the changes that failed before it");
        ASSERT_TRUE(wxFileName::Rmdir(m_File + wxS(".lock")));
        // The call that succeeds is a removal, which shows that waiting additions come along with
        // any kind of write. They go to the first calendar as unknown items, while "second" leaves
        // the second one.
        EXPECT_TRUE(handler->RemoveComponents(List({second.get()})));
        ComponentPtr root = ParseFile(m_File);
        const auto calendars = Calendars(root.get());
        ASSERT_EQ(calendars.size(), 2u);
        EXPECT_EQ(Describe(Children(calendars[0], ICAL_VTODO_COMPONENT)),
                  std::vector<std::string>{"VTODO:small/Small"});
        EXPECT_EQ(Describe(Children(calendars[0], ICAL_VEVENT_COMPONENT)).back(), "VEVENT:big/Big");
        EXPECT_EQ(Describe(Children(calendars[1])), std::vector<std::string>{"VTODO:todo/Taxes"});
        EXPECT_EQ(Leftovers(), std::vector<std::string>());
        // Written once: the write after that has nothing more to bring.
        handler->Reload();
        EXPECT_TRUE(handler->AddComponents(wxArrayPtrVoid()));
        // The first and the last match are at the same position when the text occurs once. Had the
        // change stayed in the waiting list, this further write could have added the event again.
        EXPECT_EQ(::Test::ReadFile(m_File).find("UID:big"), ::Test::ReadFile(m_File).rfind("UID:big"));
    }
}

TEST_F(IcsFileHandler, ACalendarReachedThroughLinksStaysALinkAndItsTargetGetsTheChange)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<wxString, wxString>> links; ///< link -> what it points to, the last one is configured
    };
    const wxString target = m_Dir / wxS("real/calendar.ics");
    // In the chain, link.ics leads to inner.ics and that to the real file. Links are created in
    // the listed order, and a relative target counts from the folder of the link, not from the
    // working directory.
    const Case cases[] = {
        {"relative link", {{m_Dir / wxS("link.ics"), wxS("real/calendar.ics")}}},
        {"absolute link", {{m_Dir / wxS("link.ics"), target}}},
        {"chain of links",
         {{m_Dir / wxS("inner.ics"), wxS("real/calendar.ics")}, {m_Dir / wxS("link.ics"), wxS("inner.ics")}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(wxFileName::Mkdir(m_Dir / wxS("real")));
        ::Test::WriteFile(target, FixtureText());
        // symlink() takes the target first and the new link's path second, the reverse of the
        // order in the pair.
        for (const auto& link : c.links) ASSERT_EQ(symlink(Text(link.second).c_str(), Text(link.first).c_str()), 0);
        const wxString configured = c.links.back().first;
        auto handler = Handler(L"Work", configured);
        auto fresh = Make("VTODO", "UID:fresh\nDTSTAMP:20240102T000000Z\nSUMMARY:New task");
        handler->AddComponents(List({fresh.get()}));

        // Without the no-follow flag the check would look at the target. A save that moved its
        // working copy onto the link's own name would turn the link into a plain file, which this
        // catches.
        for (const auto& link : c.links)
            EXPECT_TRUE(wxFileName::Exists(link.first, wxFILE_EXISTS_SYMLINK | wxFILE_EXISTS_NO_FOLLOW))
                << Text(link.first);
        ComponentPtr root = ParseFile(target);
        const auto calendars = Calendars(root.get());
        ASSERT_EQ(calendars.size(), 2u);
        EXPECT_EQ(Describe(Children(calendars[0])).back(), "VTODO:fresh/New task");
        EXPECT_TRUE(m_Messages.Messages().empty());
        // Nothing is left beside the link or the target but the files that were there and the lock.
        wxArrayString files;
        // The search goes into subfolders, so it sees the folder of the links and the one of the
        // target. The lock is expected beside the target, so writers that come through different
        // links meet at the same lock.
        wxDir::GetAllFiles(m_Dir.Path(), &files, wxS("*.ics*"));
        std::set<std::string> found, expected = {Text(target), Text(target + wxS(".lock"))};
        for (const wxString& file : files) found.insert(Text(file));
        for (const auto& link : c.links) expected.insert(Text(link.first));
        EXPECT_EQ(found, expected);

        // The handler goes first, before the files it works on are removed. The next case needs
        // the names free again, as Mkdir() and symlink() fail on existing ones.
        handler.reset();
        for (const auto& link : c.links) wxRemoveFile(link.first);
        wxFileName::Rmdir(m_Dir / wxS("real"), wxPATH_RMDIR_RECURSIVE);
    }
}

TEST_F(IcsFileHandler, ImportGivesEveryItemAUid)
{
    const wxString source = m_Dir / wxS("import.vcs");
    ::Test::WriteFile(source, Lines(R"(BEGIN:VCALENDAR
VERSION:2.0
BEGIN:VEVENT
SUMMARY:Without UID
DTSTART:20240305T120000Z
END:VEVENT
BEGIN:VTODO
UID:
SUMMARY:Empty UID
END:VTODO
BEGIN:VEVENT
UID:kept
SUMMARY:With UID
END:VEVENT
BEGIN:VJOURNAL
SUMMARY:Not an item
END:VJOURNAL
END:VCALENDAR
)"));
    const std::string original = ::Test::ReadFile(source);
    // Import takes its path as an argument, so a handler without id or file is enough. The empty
    // id is also why the log line expected below reads "ERROR: : ".
    auto handler = Handler(L"", wxEmptyString);
    wxArrayPtrVoid out;
    ASSERT_TRUE(handler->Import(out, source));
    std::vector<ComponentPtr> items;
    // The imported components belong to the caller. Wrapping them at once frees them even when a
    // check below ends the test early.
    for (void* item : out) items.emplace_back(static_cast<icalcomponent*>(item));

    // Three of the four components come back; the journal is left out, as in a reload.
    ASSERT_EQ(items.size(), 3u);
    // The pattern asks for a GUID in braces with lower-case hexadecimal digits.
    const wxRegEx guid(wxS("^\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}$"));
    EXPECT_TRUE(guid.Matches(wxString::FromUTF8(Value(items[0].get(), "UID")))) << Value(items[0].get(), "UID");
    // An empty UID property is treated like a missing one and gets a new value, different from the
    // first item's.
    EXPECT_TRUE(guid.Matches(wxString::FromUTF8(Value(items[1].get(), "UID")))) << Value(items[1].get(), "UID");
    EXPECT_NE(Value(items[0].get(), "UID"), Value(items[1].get(), "UID"));
    EXPECT_EQ(Value(items[2].get(), "UID"), "kept");
    EXPECT_EQ(m_Log.Count("ERROR: : The item doesn't contain UID so a new one will be created."), 2);
    EXPECT_EQ(::Test::ReadFile(source), original);

    wxArrayPtrVoid none;
    // A missing source gives false and leaves the output list empty, so the caller has nothing to
    // free.
    EXPECT_FALSE(handler->Import(none, m_Dir / wxS("missing.ics")));
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(m_Log.Has("Unable to open file \"" + Text(m_Dir / wxS("missing.ics")) + "\" for reading."));
}

TEST_F(IcsFileHandler, ExportWritesCopiesWithoutExtensionProperties)
{
    auto handler = Handler(L"", wxEmptyString);
    // The event has no DTSTAMP and the to-do below has an old one, which covers both ways the
    // export can treat it.
    auto event =
        Make("VEVENT", "UID:e\nSUMMARY:Event\nX-SORVANDINE-READONLY:1\nX-SORVANDINE-LASTALARMACK:20240101T000000Z\n"
                       "X-OTHER:something");
    auto todo = Make("VTODO", "UID:t\nDTSTAMP:20200101T000000Z\nSUMMARY:Task\nX-SORVANDINE-SHOWINCALENDAR:1");
    ::Test::WriteFile(m_Dir / wxS("notes.ics"), "old content");
    // The null entry is skipped. The target is given without an extension, so ".ics" is added, and
    // the notes.ics already there is replaced.
    ASSERT_TRUE(handler->Export(List({event.get(), nullptr, todo.get()}), m_Dir / wxS("notes")));

    EXPECT_FALSE(wxFileName::Exists(m_Dir / wxS("notes")));
    ComponentPtr root = ParseFile(m_Dir / wxS("notes.ics"));
    const auto calendars = Calendars(root.get());
    ASSERT_EQ(calendars.size(), 1u);
    // An exported file gets no X-WR-CALNAME, unlike a calendar the handler creates for itself.
    EXPECT_EQ(PropertyNames(calendars[0]), (std::vector<std::string>{"PRODID", "VERSION", "METHOD"}));
    const auto items = Children(calendars[0]);
    ASSERT_EQ(items.size(), 2u);
    // All X- properties are gone, X-OTHER included, not just the program's own. The missing
    // DTSTAMP was added at the end, and the "Z" checked below marks it as UTC.
    EXPECT_EQ(PropertyNames(items[0]), (std::vector<std::string>{"UID", "SUMMARY", "DTSTAMP"}));
    EXPECT_EQ(Value(items[0], "DTSTAMP").back(), 'Z');
    EXPECT_EQ(PropertyNames(items[1]), (std::vector<std::string>{"UID", "DTSTAMP", "SUMMARY"}));
    EXPECT_EQ(Value(items[1], "DTSTAMP"), "20200101T000000Z");
    // The host's items keep everything.
    EXPECT_EQ(PropertyNames(event.get()).size(), 5u);
    EXPECT_EQ(Value(todo.get(), "X-SORVANDINE-SHOWINCALENDAR"), "1");

    // A target that cannot be created: the message, asynchronously, and false.
    EXPECT_FALSE(handler->Export(List({event.get()}), m_Dir / wxS("missing/folder/out.ics")));
    // The message is delivered through the control window after Export() has returned, so the test
    // has to wait for it.
    ASSERT_TRUE(::Test::WaitFor([&] { return m_Commands.Count(ID_CMD_MESSAGE) == 1; }, 3000));
    EXPECT_EQ(m_Commands.Commands()[0].text, wxS("Write Error!\nUnable to open file \"") + m_Dir.Path() +
                                                 wxS("missing/folder/out.ics\" for writing."));
}

TEST_F(IcsFileHandler, CanImportLooksAtTheLastThreeCharacters)
{
    auto handler = Handler(L"", wxEmptyString);
    // The comparison ignores case and asks for no dot, so "calendarics" passes. "x.ical" ends in
    // "cal" and fails, and the empty name is shorter than three characters.
    const std::pair<const char*, bool> cases[] = {
        {"x.ics", true},   {"x.VCS", true},      {"calendarics", true}, {"/a/b.Ics", true},
        {"x.ical", false}, {"x.ics.txt", false}, {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(handler->CanImport(wxString::FromUTF8(c.first)), c.second) << c.first;
}

TEST_F(IcsFileHandler, SettingsGoToThePluginsGroupAndComeBack)
{
    auto handler = IcsPlugin().Create(&m_Settings.Config(), L"Work");
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->pluginName, wxS("iCalendar Format"));
    CPluginSetting** settings = handler->GetSettings();
    ASSERT_NE(settings, nullptr);
    // Each call returns the same array, so the handler owns it and the caller edits it in place
    // and must not free it. A null pointer marks its end.
    EXPECT_EQ(handler->GetSettings(), settings);
    EXPECT_EQ(settings[0]->label, wxS("Filename"));
    EXPECT_EQ(settings[0]->type, SettingType::FILE);
    EXPECT_TRUE(settings[0]->showInWizard);
    EXPECT_EQ(settings[1]->label, wxS("Monitor changes"));
    EXPECT_EQ(settings[1]->type, SettingType::BOOL);
    EXPECT_FALSE(settings[1]->showInWizard);
    EXPECT_EQ(settings[2], nullptr);

    settings[0]->textValue = wxS("/data/work.ics");
    settings[1]->boolValue = true;
    // The keys are built from plug-in name, calendar id and setting, as in "/iCalendar
    // Format/Work/Filename". The configuration's current path has to be back at the root
    // afterwards, or relative keys used later would land in this group.
    handler->ApplySettings(settings);
    EXPECT_EQ(m_Settings.Read(wxS("/iCalendar Format/Work/Filename")), wxS("/data/work.ics"));
    EXPECT_EQ(m_Settings.Read(wxS("/iCalendar Format/Work/Monitor")), wxS("1"));
    EXPECT_EQ(m_Settings.Config().GetPath(), wxS("")); // back at the root

    // A handler made later reads them; a clone copies them with the base fields.
    auto again = IcsPlugin().Create(&m_Settings.Config(), L"Work");
    // This handler was created after the save with the same id, so its values can only have come
    // from the configuration.
    EXPECT_EQ(again->GetLocation(), wxS("/data/work.ics"));
    EXPECT_TRUE(again->GetSettings()[1]->boolValue);
    handler->readOnly = true;
    handler->visualCategory = wxS("Blue");
    // Clone() hands a new object to the caller, who has to delete it.
    std::unique_ptr<CCalendarHandler> clone(handler->Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->id, wxS("Work"));
    EXPECT_TRUE(clone->readOnly);
    EXPECT_EQ(clone->visualCategory, wxS("Blue"));
    EXPECT_EQ(clone->GetLocation(), wxS("/data/work.ics"));

    // Without an id the keys sit directly in the plug-in's group; a null array writes the values held.
    auto anonymous = IcsPlugin().Create(&m_Settings.Config(), L"");
    // This handler was given no values, so an empty file name and "0" for monitoring are what it
    // writes.
    anonymous->ApplySettings(nullptr);
    EXPECT_EQ(m_Settings.Read(wxS("/iCalendar Format/Filename")), wxS(""));
    EXPECT_EQ(m_Settings.Read(wxS("/iCalendar Format/Monitor")), wxS("0"));
}

TEST_F(IcsFileHandler, ThePluginDescribesItself)
{
    // The exports are looked up by name in the loaded library and called through their function
    // types. The values below are what the host sees before it creates any handler.
    LoadedPlugin& plugin = IcsPlugin();
    EXPECT_STREQ(plugin.Function<GetPluginNameFunc>("GetPluginName")(), L"iCalendar Format");
    EXPECT_EQ(plugin.Function<GetPluginVersionFunc>("GetPluginVersion")(), 0x1004004B);
    EXPECT_EQ(plugin.Function<GetPluginSupportFlagsFunc>("GetPluginSupportFlags")(), 0x6F);
    EXPECT_NE(std::wstring(plugin.Function<GetPluginAuthorFunc>("GetPluginAuthor")()), L"");
    auto handler = Handler(L"Work", m_File);
    // Each filter is a list of description and pattern pairs separated by bars, as wxWidgets file
    // dialogs expect. Import offers vCalendar files too, while export offers .ics alone.
    EXPECT_EQ(handler->GetImportFilter(), wxS("iCalendar files (*.ics)|*.ics|vCalendar files (*.vcs)|*.vcs"));
    EXPECT_EQ(handler->GetExportFilter(), wxS("iCalendar files (*.ics)|*.ics"));
    EXPECT_TRUE(handler->GetSettingsHelp().StartsWith(wxS("Choose a file for the calendar.\n\n")));
}
