// Tests of the online calendar plug-in's mappings (compiled in): the service's time stamps, an event
// entry read into a VEVENT, a VEVENT written as the entry an upload sends, the edit address, the feed
// cut into entries, and a VEVENT that goes to an entry and back keeping every field both ways carry.
#include "GoogleEvent.h"
#include "GoogleFeed.h"
#include "SyncDateTime.h"
#include "SyncProperties.h"
#include "SyncTestHost.h"
#include "SyncTestSupport.h"
#include "XmlEntryReader.h"

#include <wx/mstream.h>
#include <wx/xml/xml.h>

using namespace SyncTest;

namespace
{
// Prefix of the values the service uses for visibility, status, transparency and kind. The tests
// append the part from "#" on, as in GD + "#event.private", so one wrong character here breaks
// both the reading and the writing cases.
const std::string GD = "http://schemas.google.com/g/2005";
// Prefix of the names of the extended properties that hold what the entry has no element for:
// "#categ" for the categories joined by ";", and "#ack" for the last alarm acknowledgement.
const std::string ZS = "http://schemas.sorvandine.invalid/schemas/2007";

// The buffer that utf8_str() returns is a temporary, so the bytes are copied into a std::string
// that outlives it.
std::string MappingUtf8(const wxString& text) { return std::string(text.utf8_str()); }

/// libical's text of a time ("20090301", "20090301T100000Z"), "null" for the null time.
std::string MappingTime(const icaltimetype& time)
{
    // The null time gets a word of its own, so a case table can expect it by name next to real
    // times.
    if (icaltime_is_null_time(time)) return "null";
    // libical hands out this text from a buffer it manages and reuses; the conversion to
    // std::string copies it before a later call can overwrite it.
    return icaltime_as_ical_string(time);
}

/// The VEVENT of an entry given as XML text, or null.
Component MappingParse(const std::string& xml, CCalendarHandler* logTo, const wxString& calendar = wxS("Work"))
{
    // The reader stays in scope until ParseGoogleEvent has returned, so the node tree is still
    // there while the mapping walks it.
    CXmlEntryReader reader;
    const CXmlEntryNode* root = reader.ReadRoot(xml.data(), xml.size());
    // Malformed XML fails the test here. Without this check it would look like an entry the
    // mapping rejected, since both give null. ASSERT_NE cannot be used because the function
    // returns a value, so the early return follows by hand.
    EXPECT_NE(root, nullptr) << xml;
    if (!root) return nullptr;
    return Component(ParseGoogleEvent(root, logTo, calendar));
}

/// The names of the component's properties, in order ("X-..." for X properties).
std::vector<std::string> MappingNames(icalcomponent* component)
{
    std::vector<std::string> names;
    // libical keeps the position of this walk inside the component itself. Starting another
    // property walk on the same component within the loop, as MappingLine does, would move it.
    for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_ANY_PROPERTY))
        names.push_back(icalproperty_get_property_name(p));
    return names;
}

/// The iCalendar line of the first property of the kind ("" without), line end removed.
std::string MappingLine(icalcomponent* component, icalproperty_kind kind)
{
    // This restarts the component's own property cursor, so do not call the helper on a component
    // whose properties are being walked.
    icalproperty* property = icalcomponent_get_first_property(component, kind);
    if (!property) return "";
    // libical ends the line with CR LF. The loop below strips that end alone; a line end inside
    // the text would stay.
    std::string line = icalproperty_as_ical_string(property);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

/// The TRIGGER lines of every VALARM.
std::vector<std::string> MappingTriggers(icalcomponent* event)
{
    std::vector<std::string> triggers;
    // MappingLine inside the loop works on the alarm and not on the event, so the event's walk
    // over its components is not disturbed.
    for (icalcomponent* alarm = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT); alarm;
         alarm = icalcomponent_get_next_component(event, ICAL_VALARM_COMPONENT))
    {
        // The action is checked here for every alarm, so each test that asks for triggers covers
        // it too. A hand-written VEVENT passed in must therefore carry ACTION:AUDIO, as those of
        // the round trip do.
        EXPECT_EQ(MappingLine(alarm, ICAL_ACTION_PROPERTY), "ACTION:AUDIO");
        triggers.push_back(MappingLine(alarm, ICAL_TRIGGER_PROPERTY));
    }
    return triggers;
}

/// The entry element serialised as an upload sends it: without the XML declaration.
std::string MappingSerialised(wxXmlNode* entry)
{
    wxXmlDocument document;
    // The document takes ownership of the node and deletes it when it goes out of scope, so the
    // caller must neither use nor delete the entry afterwards.
    document.SetRoot(entry);
    wxMemoryOutputStream out;
    // Indentation would put white space between the elements and break the comparisons byte for
    // byte.
    document.Save(out, wxXML_NO_INDENTATION);
    std::string text(static_cast<size_t>(out.GetLength()), '\0');
    out.CopyTo(&text[0], text.size());
    // The declaration ends at the first line feed, and everything after it is kept, including line
    // feeds within a recurrence and the one wxWidgets writes after the root. That is why the
    // expected text of a whole entry ends in "</entry>\n".
    const size_t lineEnd = text.find('\n');
    return lineEnd == std::string::npos ? text : text.substr(lineEnd + 1);
}

// Wraps property lines in a VEVENT and lets libical parse them. END:VEVENT is appended directly,
// so the last line passed in must end in CR LF or the two would run together. Nested VALARM blocks
// may be among the lines.
Component MappingEvent(const std::string& lines)
{
    return Component(icalcomponent_new_from_string(("BEGIN:VEVENT\r\n" + lines + "END:VEVENT\r\n").c_str()));
}

// Writes a VEVENT as entry text in one step: the node CreateGoogleEntry makes goes straight to
// MappingSerialised, whose document deletes it. With defaultAlarms set, an event without a VALARM
// still gets a reminder element, one without minutes.
std::string MappingEntryOf(icalcomponent* event, CCalendarHandler* logTo, bool defaultAlarms = false)
{
    return MappingSerialised(CreateGoogleEntry(event, logTo, defaultAlarms));
}

/// An entry around its children.
std::string MappingEntry(const std::string& children) { return "<entry>" + children + "</entry>"; }
// ENTRY_ID and WHEN together are enough for an entry to become an event. An entry that lacks the
// id, or has no time, is rejected, so the case tables start from these two and add the element
// under test.
const std::string ENTRY_ID = "<id>http://svc.example/calendar/feeds/c/private/full/e1</id>";
const std::string WHEN = "<gd:when startTime='2009-03-01T10:00:00.000Z' endTime='2009-03-01T11:00:00.000Z'/>";
} // namespace

// Ties each test to one handler and to the recorder of what it logs. The recorder is shared by the
// whole process, so SetUp empties it before each test; the fixture's members are built earlier,
// and whatever their construction records is dropped as well. Tests that loop over cases and check
// the log reset it again for each case.
class GoogleMapping : public ::testing::Test
{
protected:
    void SetUp() override { CHostRecorder::Get().Reset(); }
    // The name given here is the "Work: " at the start of the expected log lines. It is separate
    // from the calendar name passed to the mapping: an entry read for another calendar name still
    // logs under "Work: ".
    CSyncCalendarHandler m_Handler{nullptr, L"Work", L"Google Calendar"};
    CHostRecorder& m_Host = CHostRecorder::Get();
};

// An offset is taken off after "+" and added after "-": 12:00+02:00 gives 10:00Z, 05:00-05:00
// gives 10:00Z, and 01:30+02:00 on 1 January 2008 falls back to 23:30 on 31 December 2007. Any
// other character there is logged, and the offset is still added, so 12:00~02:00 gives 14:00Z.
// Without milliseconds the offset sits too early: in "12:00:00+02:00" position 23 holds a "0", so
// the stamp counts as unknown and stays at 12:00Z.
TEST_F(GoogleMapping, TimeStampsAreReadByTheirLengthAndTheCharacterAt23)
{
    const struct
    {
        const char* text;
        const char* expected;
        bool unknown; ///< logged as an unknown format
    } cases[] = {
        {"2009-03-01", "20090301", false},
        {"2009-03-01T10", "20090301", false},
        {"2009-03-01T10:00:00.000Z", "20090301T100000Z", false},
        {"2009-03-01T10:00:00Z", "20090301T100000Z", false},
        {"2009-03-01T10:00:00", "20090301T100000Z", false},
        {"2009-03-01T10:00:00.123Z and more", "20090301T100000Z", false},
        {"2009-03-01T12:00:00.000+02:00", "20090301T100000Z", false},
        {"2009-03-01T05:00:00.000-05:00", "20090301T100000Z", false},
        {"2008-01-01T01:30:00.000+02:00", "20071231T233000Z", false},
        {"2008-12-31T22:30:00.000-02:00", "20090101T003000Z", false},
        {"2009-03-01T12:00:00+02:00", "20090301T120000Z", true},
        {"2009-03-01T12:00:00.000~02:00", "20090301T140000Z", true},
        {"2009-03", "null", true},
        {"", "null", true},
        // Positions count characters, not bytes; a number stops at what is not a digit.
        {"2009-03-01T12:00:00.000\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", "20090301T120000Z", true},
        {"2009-03-01T10:0\u00e9:00.000Z", "20090301T100000Z", false},
    };
    // In the last case the "Z" is character 23 but byte 24, because the é before it takes two
    // bytes. A reader that counted bytes would find a "0" at 23 and log an unknown format. The
    // minutes "0é" stop at the é and read as 0.
    for (const auto& c : cases)
        for (const bool wide : {true, false}) // the stamp as a string, and as the UTF-8 of the XML read
        {
            SCOPED_TRACE(wide ? "wide" : "UTF-8");
            // Each case is parsed twice, so the log must be emptied before each parse for the
            // count below to be 0 or 1.
            m_Host.Reset();
            const icaltimetype time = wide ? ParseDateTime(wxString::FromUTF8(c.text), &m_Handler)
                                           : ParseDateTime(std::string_view(c.text), &m_Handler);
            EXPECT_EQ(MappingTime(time), c.expected) << c.text;
            EXPECT_FALSE(time.is_daylight) << c.text;
            // Eight characters are a bare date such as "20090301". "null" has four, so the null
            // time is expected not to be marked as a date.
            EXPECT_EQ(time.is_date != 0, std::string(c.expected).size() == 8) << c.text;
            EXPECT_EQ(m_Host.CountLog(std::string("Work: Unknown time format: ") + c.text), c.unknown ? 1 : 0)
                << c.text;
        }
}

// A date has no time part, UTC ends in "Z", and everything else is written as its wall-clock time.
// The floating and the Helsinki time give the same text, so the zone is lost in a stamp.
// Milliseconds are written as ".000", which puts the "Z" at position 23, where the reading side
// looks for it.
TEST_F(GoogleMapping, TimesAreWrittenAsDatesUtcOrWallClockTimes)
{
    const Component zoned = MappingEvent("UID:z\r\nDTSTART;TZID=Europe/Helsinki:20090301T100000\r\n");
    const std::pair<icaltimetype, const char*> cases[] = {
        {icaltime_from_string("20090301"), "2009-03-01"},
        {icaltime_from_string("20090301T100000Z"), "2009-03-01T10:00:00.000Z"},
        {icaltime_from_string("20090301T100000"), "2009-03-01T10:00:00.000"},
        {icalcomponent_get_dtstart(zoned.get()), "2009-03-01T10:00:00.000"},
    };
    for (const auto& c : cases) EXPECT_EQ(MappingUtf8(FormatGoogleTime(c.first)), c.second);
}

// Every element the mapping reads, each becoming its property in the entry's order, the UID last.
TEST_F(GoogleMapping, AnEntryBecomesAVEventWithItsPropertiesInTheEntrysOrder)
{
    const Component event = MappingParse(
        MappingEntry("<id>http://svc.example/calendar/feeds/c/private/full/e1</id>"
                     "<updated>2009-02-20T08:00:00.000Z</updated>"
                     "<title type='text'>Dentist &amp; more</title><content type='text'>Bring the card</content>"
                     "<gd:visibility value='" +
                     GD +
                     "#event.private'/>"
                     "<gd:where valueString='Main street 1'/>"
                     "<gd:when startTime='2009-03-01' endTime='2009-03-02'>"
                     "<gd:reminder minutes='15' method='alert'/><gd:reminder minutes='60' method='email'/></gd:when>"
                     "<link rel='alternate' href='http://svc.example/other'/>"
                     "<link rel='edit' href='http://svc.example/calendar/feeds/c/private/full/e1/7'/>"
                     "<gd:eventStatus value='" +
                     GD +
                     "#event.confirmed'/>"
                     "<gd:transparency value='" +
                     GD +
                     "#event.transparent'/>"
                     "<gd:extendedProperty name='" +
                     ZS +
                     "#categ' value='Work;;Home'/>"
                     "<gd:extendedProperty name='" +
                     ZS +
                     "#ack' value='20090301T090000Z'/>"
                     "<gd:extendedProperty name='http://other.example#x' value='ignored'/>"
                     "<author><name>Someone</name></author>"),
        &m_Handler);
    ASSERT_NE(event, nullptr);
    // The complete list also proves what leaves no trace: the alternate link, the extended
    // property of another name and the author. The empty piece in "Work;;Home" adds no third
    // CATEGORIES, and the UID stands at the end although the id came first.
    EXPECT_EQ(MappingNames(event.get()),
              (std::vector<std::string>{"LAST-MODIFIED", "SUMMARY", "DESCRIPTION", "CLASS", "LOCATION", "DTSTART",
                                        "DTEND", "X-SORVANDINE-GOOGLE-EDIT", "X-SORVANDINE-GOOGLE-STATUS", "TRANSP",
                                        "CATEGORIES", "CATEGORIES", "X-SORVANDINE-LASTALARMACK", "UID"}));
    EXPECT_EQ(MappingLine(event.get(), ICAL_UID_PROPERTY), "UID:http://svc.example/calendar/feeds/c/private/full/e1");
    EXPECT_EQ(SummaryOf(event.get()), "Dentist & more");
    EXPECT_EQ(MappingLine(event.get(), ICAL_DESCRIPTION_PROPERTY), "DESCRIPTION:Bring the card");
    EXPECT_EQ(MappingLine(event.get(), ICAL_LASTMODIFIED_PROPERTY), "LAST-MODIFIED:20090220T080000Z");
    EXPECT_EQ(MappingLine(event.get(), ICAL_CLASS_PROPERTY), "CLASS:PRIVATE");
    EXPECT_EQ(MappingLine(event.get(), ICAL_LOCATION_PROPERTY), "LOCATION:Main street 1");
    // Stamps of ten characters become values of type DATE, so an all-day event stays one and does
    // not turn into midnight UTC.
    EXPECT_EQ(MappingLine(event.get(), ICAL_DTSTART_PROPERTY), "DTSTART;VALUE=DATE:20090301");
    EXPECT_EQ(MappingLine(event.get(), ICAL_DTEND_PROPERTY), "DTEND;VALUE=DATE:20090302");
    EXPECT_EQ(MappingLine(event.get(), ICAL_TRANSP_PROPERTY), "TRANSP:TRANSPARENT");
    // The address is stored behind the calendar name it was read for and a bar. GetEditUrl later
    // compares that name before it gives the address out.
    EXPECT_EQ(MappingUtf8(GetXPropertyText(event.get(), X_GOOGLE_EDIT)),
              "Work|http://svc.example/calendar/feeds/c/private/full/e1/7");
    // The status keeps the service's full value, whereas visibility and transparency are
    // translated into CLASS and TRANSP.
    EXPECT_EQ(MappingUtf8(GetXPropertyText(event.get(), X_GOOGLE_STATUS)), GD + "#event.confirmed");
    EXPECT_EQ(MappingUtf8(GetXPropertyText(event.get(), X_LAST_ALARM_ACK)), "20090301T090000Z");
    std::vector<std::string> categories;
    // The mapping makes one CATEGORIES property per category, so all of them must be walked;
    // MappingLine would show the first alone.
    for (icalproperty* p = icalcomponent_get_first_property(event.get(), ICAL_CATEGORIES_PROPERTY); p;
         p = icalcomponent_get_next_property(event.get(), ICAL_CATEGORIES_PROPERTY))
        categories.push_back(icalproperty_get_categories(p));
    EXPECT_EQ(categories, (std::vector<std::string>{"Work", "Home"}));
    EXPECT_EQ(MappingTriggers(event.get()), std::vector<std::string>{"TRIGGER:-PT15M"}) << "only alerts";
    EXPECT_TRUE(m_Host.LogLines().empty());
}

// The entry's texts reach the VEVENT as the service wrote them, characters of every UTF-8 length and
// references included; a time stamp is measured in characters, not bytes.
TEST_F(GoogleMapping, AnEntrysTextsKeepTheirCharacters)
{
    // The characters take two, three and four bytes in UTF-8. The title writes the first two as
    // character references and the content writes them as raw bytes, and both must come out equal
    // to this text.
    const std::string cafe = "Caf\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x93\x85";
    const Component event =
        MappingParse(MappingEntry(ENTRY_ID + "<title>Caf&#xE9; &#x65E5; \xF0\x9F\x93\x85</title><content>" + cafe +
                                  "\nline two</content><gd:where valueString='K\xC3\xB6ln'/>" +
                                  "<link rel='edit' href='http://svc.example/e1/\xC3\xA9'/>" +
                                  // A character of two bytes at 23: unknown, so its offset is added as "-" is.
                                  "<gd:when startTime='2009-03-01T10:00:00.000\xC3\x97"
                                  "02:00' endTime='2009-03-01T11:00:00.000Z'/>" +
                                  "<gd:extendedProperty name='" + ZS + "#categ' value='Ty\xC3\xB6;\xE6\x97\xA5'/>"),
                     &m_Handler, wxString::FromUTF8("Ty\xC3\xB6"));
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(SummaryOf(event.get()), cafe);
    // Read through libical's accessor because the iCalendar line would show the line break escaped
    // as "\n".
    EXPECT_EQ(std::string(icalcomponent_get_description(event.get())), cafe + "\nline two");
    EXPECT_EQ(std::string(icalcomponent_get_location(event.get())), "K\xC3\xB6ln");
    EXPECT_EQ(MappingUtf8(GetXPropertyText(event.get(), X_GOOGLE_EDIT)), "Ty\xC3\xB6|http://svc.example/e1/\xC3\xA9");
    std::vector<std::string> categories;
    for (icalproperty* p = icalcomponent_get_first_property(event.get(), ICAL_CATEGORIES_PROPERTY); p;
         p = icalcomponent_get_next_property(event.get(), ICAL_CATEGORIES_PROPERTY))
        categories.push_back(icalproperty_get_categories(p));
    EXPECT_EQ(categories, (std::vector<std::string>{"Ty\xC3\xB6", "\xE6\x97\xA5"}));
    // The character at 23 is neither "Z", "+" nor "-", so the two hours are added: 10:00 becomes
    // 12:00Z. It takes two bytes, so finding "02:00" behind it depends on counting characters.
    EXPECT_EQ(MappingLine(event.get(), ICAL_DTSTART_PROPERTY), "DTSTART:20090301T120000Z");
    // The literal is split after \x97 because a hex escape takes in every hex digit that follows,
    // and "02" would become part of it. The prefix is the handler's name, not the calendar name
    // given to the parse.
    EXPECT_EQ(m_Host.LogLines(), std::vector<std::string>{"Work: Unknown time format: 2009-03-01T10:00:00.000\xC3\x97"
                                                          "02:00"});
}

// A recurring event's rules come from its recurrence lines, up to the time-zone block; its reminder stands
// beside them.
TEST_F(GoogleMapping, ARecurringEntryTakesItsRuleLinesAndNothingOfItsZoneBlock)
{
    // The lines end in CR LF, given by the reference &#13; because an XML reader turns a raw CR LF
    // into LF, or in a bare LF; both are accepted, as is the blank line. The zone block has a
    // DTSTART of its own, from 1970, which must not reach the event.
    const Component event = MappingParse(
        MappingEntry(ENTRY_ID +
                     "<gd:recurrence>DTSTART;TZID=Europe/Helsinki:20090301T100000&#13;\n"
                     "DTEND;TZID=Europe/Helsinki:20090301T110000\nRRULE:FREQ=YEARLY\nEXDATE:20100301T080000Z\n\n"
                     "BEGIN:VTIMEZONE\nTZID:Europe/Helsinki\nBEGIN:STANDARD\nTZOFFSETFROM:+0300\n"
                     "TZOFFSETTO:+0200\nDTSTART:19701025T040000\nEND:STANDARD\nEND:VTIMEZONE\n</gd:recurrence>"
                     "<gd:reminder minutes='30' method='alert'/>"),
        &m_Handler);
    ASSERT_NE(event, nullptr);
    // A single DTSTART in the list shows that reading stopped at BEGIN:VTIMEZONE.
    EXPECT_EQ(MappingNames(event.get()), (std::vector<std::string>{"DTSTART", "DTEND", "RRULE", "EXDATE", "UID"}));
    EXPECT_EQ(MappingLine(event.get(), ICAL_DTSTART_PROPERTY), "DTSTART;TZID=Europe/Helsinki:20090301T100000");
    EXPECT_EQ(MappingLine(event.get(), ICAL_RRULE_PROPERTY), "RRULE:FREQ=YEARLY");
    EXPECT_EQ(MappingTriggers(event.get()), std::vector<std::string>{"TRIGGER:-PT30M"});
    EXPECT_TRUE(m_Host.LogLines().empty());
    // A line libical cannot read is skipped, yet gives the event its time.
    EXPECT_NE(MappingParse(MappingEntry(ENTRY_ID + "<gd:recurrence>NOT A PROPERTY</gd:recurrence>"), &m_Handler),
              nullptr);
}

// A reminder becomes an alarm if its method is "alert"; without minutes it fires at the start
// (PT0S), and 1440 minutes come out as -P1D. A missing method or "sms" gives no alarm. A
// visibility element that is not private, even one without a value, gives CLASS:PUBLIC, while no
// element gives no CLASS. Empty pieces of the category list are dropped, so ";A;" is one category.
TEST_F(GoogleMapping, RemindersVisibilityCategoriesAndTheLastWhen)
{
    const struct
    {
        std::string children;
        std::vector<std::string> triggers;
        // Empty means that the event has no CLASS property, which is what MappingLine returns
        // then.
        std::string classLine;
        int categories;
    } cases[] = {
        {WHEN + "<gd:reminder method='alert'/>", {"TRIGGER:PT0S"}, "", 0},
        {WHEN + "<gd:reminder minutes='1440' method='alert'/>", {"TRIGGER:-P1D"}, "", 0},
        {WHEN + "<gd:reminder minutes='10'/><gd:reminder minutes='10' method='sms'/>", {}, "", 0},
        {WHEN + "<gd:visibility value='" + GD + "#event.public'/>", {}, "CLASS:PUBLIC", 0},
        {WHEN + "<gd:visibility value='" + GD + "#event.default'/>", {}, "CLASS:PUBLIC", 0},
        {WHEN + "<gd:visibility/>", {}, "CLASS:PUBLIC", 0},
        {WHEN + "<gd:extendedProperty name='" + ZS + "#categ' value=''/>", {}, "", 0},
        {WHEN + "<gd:extendedProperty name='" + ZS + "#categ' value=';A;'/>", {}, "", 1},
    };
    for (const auto& c : cases)
    {
        const Component event = MappingParse(MappingEntry(ENTRY_ID + c.children), &m_Handler);
        ASSERT_NE(event, nullptr) << c.children;
        EXPECT_EQ(MappingTriggers(event.get()), c.triggers) << c.children;
        EXPECT_EQ(MappingLine(event.get(), ICAL_CLASS_PROPERTY), c.classLine) << c.children;
        EXPECT_EQ(icalcomponent_count_properties(event.get(), ICAL_CATEGORIES_PROPERTY), c.categories) << c.children;
    }
    // A second gd:when replaces both times of the first instead of adding to them; the count of 1
    // at the end guards against a duplicate DTSTART.
    const Component twice =
        MappingParse(MappingEntry(ENTRY_ID + WHEN +
                                  "<gd:when startTime='2009-04-01T10:00:00.000Z' endTime='2009-04-01T12:00:00.000Z'/>"),
                     &m_Handler);
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(MappingLine(twice.get(), ICAL_DTSTART_PROPERTY), "DTSTART:20090401T100000Z");
    EXPECT_EQ(MappingLine(twice.get(), ICAL_DTEND_PROPERTY), "DTEND:20090401T120000Z");
    EXPECT_EQ(icalcomponent_count_properties(twice.get(), ICAL_DTSTART_PROPERTY), 1);
}

// A changed or cancelled occurrence of a series keeps what the upload of exceptions needs, as received.
TEST_F(GoogleMapping, ACancelledOccurrenceKeepsItsOriginalEventAndStatus)
{
    const Component event = MappingParse(
        MappingEntry(ENTRY_ID + WHEN + "<gd:eventStatus value='" + GD +
                     "#event.canceled'/>"
                     "<gd:originalEvent id='master' href='http://svc.example/calendar/feeds/c/private/full/master'>"
                     "<gd:when startTime='2009-03-01T10:00:00.000+02:00'/></gd:originalEvent>"),
        &m_Handler);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(MappingUtf8(GetXPropertyText(event.get(), X_GOOGLE_ORIGINAL)),
              "http://svc.example/calendar/feeds/c/private/full/master");
    // The original start is kept as the text received, offset included, and is not converted to
    // 08:00Z as a DTSTART would be. The original event itself is remembered by its href, not by
    // its id attribute.
    EXPECT_EQ(MappingUtf8(GetXPropertyText(event.get(), X_GOOGLE_EXDATE)), "2009-03-01T10:00:00.000+02:00");
    EXPECT_EQ(MappingUtf8(GetXPropertyText(event.get(), X_GOOGLE_STATUS)), GD + "#event.canceled");
}

// An empty id counts as a missing one, and a time that cannot be read at either end rejects the
// entry. A missing endTime is read as an empty stamp, so its log line ends right after "format: ".
// An entry with no time element at all has no specific reason, and the general failure line stands
// alone.
TEST_F(GoogleMapping, AnEntryWithoutIdOrUsableTimeIsRejectedWithItsReasons)
{
    const struct
    {
        std::string children;
        std::vector<std::string> lines;
    } cases[] = {
        {"<title>No id</title>" + WHEN,
         {"Work: Unable to create the event because the ID is missing.", "Work: Parsing of the Google event failed."}},
        {"<id></id>" + WHEN,
         {"Work: Unable to create the event because the ID is missing.", "Work: Parsing of the Google event failed."}},
        {ENTRY_ID + "<gd:when startTime='2009-03-01T10:00:00.000Z'/>",
         {"Work: Unknown time format: ", "Work: Parsing of the Google event failed."}},
        {ENTRY_ID + "<gd:when startTime='2009-03-01T10:00:00.000Z' endTime='soon'/>",
         {"Work: Unknown time format: soon", "Work: Parsing of the Google event failed."}},
        {ENTRY_ID + "<title>Without time</title>", {"Work: Parsing of the Google event failed."}},
    };
    for (const auto& c : cases)
    {
        m_Host.Reset();
        EXPECT_EQ(MappingParse(MappingEntry(c.children), &m_Handler), nullptr) << c.children;
        // The whole log is compared, so the specific reason must come before the general line, and
        // nothing else may be logged.
        EXPECT_EQ(m_Host.LogLines(), c.lines) << c.children;
        for (const HostCall& call : m_Host.Calls(HostCall::LOG)) EXPECT_EQ(call.mode, LOG_ERROR);
    }
}

// The entry an upload sends, byte for byte: the elements in the service's order with their attributes,
// the root first (no XML declaration).
TEST_F(GoogleMapping, AVEventBecomesTheEntryInTheServicesOrder)
{
    // The texts hold "&", angle brackets and quotes to show the escaping: "<" and ">" in element
    // text, the quote in an attribute as &quot;. Two alarms are given on purpose.
    const Component event = MappingEvent(
        "UID:http://svc.example/calendar/feeds/c/private/full/e1\r\nSUMMARY:Dentist & more\r\n"
        "DESCRIPTION:Bring <the> card\r\nLOCATION:Main \"street\" 1\r\nTRANSP:TRANSPARENT\r\nCLASS:PRIVATE\r\n"
        "DTSTART;VALUE=DATE:20090301\r\nDTEND;VALUE=DATE:20090302\r\nCATEGORIES:Work\r\nCATEGORIES:Home\r\n"
        "X-SORVANDINE-LASTALARMACK:20090301T090000Z\r\n"
        "BEGIN:VALARM\r\nACTION:AUDIO\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n"
        "BEGIN:VALARM\r\nACTION:AUDIO\r\nTRIGGER:-PT1H\r\nEND:VALARM\r\n");
    // The second alarm, an hour before, does not appear: an entry takes the first alarm's 15
    // minutes, and its reminder carries no method. The status is sent as confirmed although the
    // VEVENT has none. The categories are joined into "Work;Home", the form the reading side
    // splits again.
    EXPECT_EQ(MappingEntryOf(event.get(), &m_Handler),
              "<entry xmlns=\"http://www.w3.org/2005/Atom\" xmlns:gd=\"" + GD +
                  "\">"
                  "<category scheme=\"" +
                  GD + "#kind\" term=\"" + GD +
                  "#event\"/>"
                  "<title type=\"text\">Dentist &amp; more</title>"
                  "<content type=\"text\">Bring &lt;the&gt; card</content>"
                  "<gd:transparency value=\"" +
                  GD +
                  "#event.transparent\"/>"
                  "<gd:eventStatus value=\"" +
                  GD +
                  "#event.confirmed\"/>"
                  "<gd:where valueString=\"Main &quot;street&quot; 1\"/>"
                  "<gd:when startTime=\"2009-03-01\" endTime=\"2009-03-02\"><gd:reminder minutes=\"15\"/></gd:when>"
                  "<gd:extendedProperty name=\"" +
                  ZS +
                  "#categ\" value=\"Work;Home\"/>"
                  "<gd:extendedProperty name=\"" +
                  ZS +
                  "#ack\" value=\"20090301T090000Z\"/>"
                  "<gd:visibility value=\"" +
                  GD +
                  "#event.private\"/>"
                  "<id>http://svc.example/calendar/feeds/c/private/full/e1</id></entry>\n");
    EXPECT_TRUE(m_Host.LogLines().empty());
}

// The UID {a} is not an address of the service, so no id element is written for it, as the first
// case checks. A duration of PT1H from 10:00 gives the end 11:00. For reminders, -PT90S is 90
// seconds and is cut to 1 minute, and a trigger 30 minutes after the start gives -30. Without a
// description the content element is still sent, empty, whereas title and place are left out.
TEST_F(GoogleMapping, TheEntrysTimesRemindersAndOptionalElements)
{
    const struct
    {
        std::string lines;
        // Set in one case, which has no VALARM: the reminder is then written without minutes.
        bool defaultAlarms;
        std::vector<std::string> contains;
        // Pieces that must not occur anywhere in the entry, so each has to be specific enough not
        // to match another element.
        std::vector<std::string> lacks;
    } cases[] = {
        // Times: UTC; floating and zoned as wall-clock; the end from a duration, or the start.
        {"UID:{a}\r\nDTSTART:20090301T100000Z\r\nDTEND:20090301T110000Z\r\n",
         false,
         {"startTime=\"2009-03-01T10:00:00.000Z\" endTime=\"2009-03-01T11:00:00.000Z\""},
         {"<id>", "<gd:reminder"}},
        {"UID:{a}\r\nDTSTART:20090301T100000\r\nDTEND:20090301T110000\r\n",
         false,
         {"startTime=\"2009-03-01T10:00:00.000\" endTime=\"2009-03-01T11:00:00.000\""},
         {}},
        {"UID:{a}\r\nDTSTART;TZID=Europe/Helsinki:20090301T100000\r\nDURATION:PT1H\r\n",
         false,
         {"startTime=\"2009-03-01T10:00:00.000\" endTime=\"2009-03-01T11:00:00.000\""},
         {}},
        {"UID:{a}\r\nDTSTART:20090301T100000Z\r\n",
         false,
         {"startTime=\"2009-03-01T10:00:00.000Z\" endTime=\"2009-03-01T10:00:00.000Z\""},
         {}},
        // Reminders: the first alarm's minutes before the start, truncated; an absolute trigger is 0.
        {"UID:{a}\r\nDTSTART:20090301T100000Z\r\nBEGIN:VALARM\r\nTRIGGER:-PT90S\r\nEND:VALARM\r\n",
         false,
         {"<gd:reminder minutes=\"1\"/></gd:when>"},
         {}},
        {"UID:{a}\r\nDTSTART:20090301T100000Z\r\nBEGIN:VALARM\r\nTRIGGER:PT30M\r\nEND:VALARM\r\n",
         false,
         {"<gd:reminder minutes=\"-30\"/>"},
         {}},
        {"UID:{a}\r\nDTSTART:20090301T100000Z\r\nBEGIN:VALARM\r\nTRIGGER;VALUE=DATE-TIME:20090301T090000Z\r\n"
         "END:VALARM\r\n",
         false,
         {"<gd:reminder minutes=\"0\"/>"},
         {}},
        {"UID:{a}\r\nDTSTART:20090301T100000Z\r\n", true, {"<gd:reminder/></gd:when>"}, {}},
        // No categories still give the property, empty; a confidential event no visibility; an opaque one.
        {"UID:{a}\r\nDTSTART:20090301T100000Z\r\nCLASS:CONFIDENTIAL\r\nTRANSP:OPAQUE\r\n",
         false,
         {"name=\"" + ZS + "#categ\" value=\"\"", GD + "#event.opaque", "<content type=\"text\"></content>"},
         {"gd:visibility", "<title", "gd:where", ZS + "#ack"}},
        {"UID:{a}\r\nDTSTART:20090301T100000Z\r\nCLASS:PUBLIC\r\n", false, {GD + "#event.public"}, {}},
    };
    for (const auto& c : cases)
    {
        const Component event = MappingEvent(c.lines);
        ASSERT_NE(event, nullptr) << c.lines;
        // The order of the elements is not the subject here: each case searches for the fragments
        // its own lines bring about.
        const std::string entry = MappingEntryOf(event.get(), &m_Handler, c.defaultAlarms);
        for (const std::string& part : c.contains)
            EXPECT_NE(entry.find(part), std::string::npos) << part << "\n" << entry;
        for (const std::string& part : c.lacks) EXPECT_EQ(entry.find(part), std::string::npos) << part << "\n" << entry;
    }

    m_Host.Reset();
    // A missing UID is logged but does not stop the entry from being built; it still gets its
    // time. This differs from reading, where a missing id rejects the entry.
    const Component nameless = MappingEvent("DTSTART:20090301T100000Z\r\n");
    const std::string entry = MappingEntryOf(nameless.get(), &m_Handler);
    EXPECT_NE(entry.find("<gd:when"), std::string::npos);
    EXPECT_EQ(m_Host.LogLines(), std::vector<std::string>{"Work: The event is missing an UID."});
}

// A series sends its rule lines instead of a time, with its reminder after them.
TEST_F(GoogleMapping, ARecurringEventSendsItsRuleLinesAndItsReminderBesideThem)
{
    // The VEVENT holds more than is sent. Of the two RRULE lines the first goes out, both EXDATE
    // lines do, and the RDATE does not.
    const Component event = MappingEvent(
        "UID:{a}\r\nDTSTART;TZID=Europe/Helsinki:20090301T100000\r\nDTEND;TZID=Europe/Helsinki:20090301T110000\r\n"
        "RRULE:FREQ=WEEKLY;BYDAY=SU\r\nRRULE:FREQ=DAILY\r\nEXDATE;TZID=Europe/Helsinki:20090308T100000\r\n"
        "EXDATE;TZID=Europe/Helsinki:20090315T100000\r\nRDATE:20090302T100000Z\r\n"
        "BEGIN:VALARM\r\nTRIGGER:-PT10M\r\nEND:VALARM\r\n");
    const std::string entry = MappingEntryOf(event.get(), &m_Handler);
    // The lines end in CR LF: the CR written as a character reference, so that a reader keeps it.
    EXPECT_NE(entry.find(
                  "<gd:recurrence>DTSTART;TZID=Europe/Helsinki:20090301T100000&#xD;\n"
                  "DTEND;TZID=Europe/Helsinki:20090301T110000&#xD;\nRRULE:FREQ=WEEKLY;BYDAY=SU&#xD;\n"
                  "EXDATE;TZID=Europe/Helsinki:20090308T100000&#xD;\nEXDATE;TZID=Europe/Helsinki:20090315T100000&#xD;\n"
                  "</gd:recurrence><gd:reminder minutes=\"10\"/><gd:extendedProperty"),
              std::string::npos)
        << entry;
    EXPECT_EQ(entry.find("gd:when"), std::string::npos);
    EXPECT_EQ(entry.find("RDATE"), std::string::npos);
}

// The property holds "calendar|address" and is split at the first bar, so a later bar stays in the
// address, as in ".../7|x". The name must match exactly, "work" is not "Work"; otherwise the
// result is empty and a warning is logged. A value without a bar is taken whole as the address,
// with no calendar to compare.
TEST_F(GoogleMapping, TheEditAddressBelongsToTheCalendarBeforeItsBar)
{
    const struct
    {
        const char* property; ///< X-SORVANDINE-GOOGLE-EDIT, or null
        const char* calendar;
        const char* expected;
        bool warned;
    } cases[] = {
        {nullptr, "Work", "", false},
        {"Work|http://svc.example/e1/7", "Work", "http://svc.example/e1/7", false},
        {"Work|http://svc.example/e1/7|x", "Work", "http://svc.example/e1/7|x", false},
        {"Home|http://svc.example/e1/7", "Work", "", true},
        {"work|http://svc.example/e1/7", "Work", "", true},
        {"http://svc.example/e1/7", "Work", "http://svc.example/e1/7", false},
    };
    for (const auto& c : cases)
    {
        m_Host.Reset();
        const Component event = MappingEvent("UID:e1\r\n");
        // The case with a null property leaves the event without the X property, which gives an
        // empty address and no log line.
        if (c.property) AddXProperty(event.get(), X_GOOGLE_EDIT, wxString::FromUTF8(c.property));
        EXPECT_EQ(MappingUtf8(GetEditUrl(event.get(), wxString::FromUTF8(c.calendar), &m_Handler)), c.expected);
        EXPECT_EQ(m_Host.CountLog("Work: The calendar in the edit url does not match"), c.warned ? 1 : 0);
        // The address is logged whenever the property exists, also when the calendar then does not
        // match.
        EXPECT_EQ(m_Host.CountLog("Work: The edit url for the event: "), c.property ? 1 : 0);
    }
}

// The entries come out as their exact source text, attributes of the start tag included. A start
// tag that follows an unclosed one wins: of entry 1, never closed, and entry 2, the second is
// returned. An entry without an end, an end without a start and an empty feed give nothing.
TEST_F(GoogleMapping, AFeedIsCutIntoItsEntries)
{
    const struct
    {
        std::string feed;
        std::vector<std::string> entries;
    } cases[] = {
        {"<feed><title>x</title><entry><id>1</id></entry><link/><entry a='b'><id>2</id></entry></feed>",
         {"<entry><id>1</id></entry>", "<entry a='b'><id>2</id></entry>"}},
        {"<entry><id>1</id><entry><id>2</id></entry>", {"<entry><id>2</id></entry>"}},
        {"<feed><entry><id>1</id></feed>", {}},
        {"</entry><feed/>", {}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ExtractEntries(c.feed.data(), c.feed.size()), c.entries) << c.feed;
    // A bare "&" is not well-formed XML, so the entry gives null instead of a partly read title.
    EXPECT_EQ(ParseEntry("<entry><title>Broken & bad</title></entry>"), nullptr);
}

// A feed is read with only the children the mapping reads built: its events are those of the entries read
// whole, one by one.
TEST_F(GoogleMapping, AFeedGivesTheEventsOfItsEntriesReadWhole)
{
    // Children the mapping has no use for, some with children of their own and one a comment. They
    // stand before, between and after the elements that are read, so skipping them must leave the
    // reader at the right place each time.
    const std::string ignored = "<published>2009-01-01T00:00:00.000Z</published><category scheme='" + GD +
                                "#kind' term='" + GD + "#event'/><author><name>Work</name><email>w@example.com" +
                                "</email></author><gd:who rel='" + GD + "#event.organizer' valueString='Work'/>" +
                                "<!-- note -->";
    // The two entries cover both kinds of event. The first has a single time and a content made of
    // a CDATA section followed by plain text, which must be joined. The second is a series with an
    // original event, whose inner gd:when has no endTime and must not be taken for the event's own
    // time. Their ids differ because the events are looked up by UID.
    const std::string entries[] = {
        MappingEntry(ignored + ENTRY_ID + "<updated>2009-02-01T10:00:00.000Z</updated>" +
                     "<title type='text'>Tom &amp; Jerry</title>" + ignored +
                     "<content type='text'><![CDATA[<b>bold</b>]]> and\nmore</content>" +
                     "<link rel='alternate' href='http://svc.example/x'/>" +
                     "<link rel='edit' href='http://svc.example/calendar/feeds/c/private/full/e1/7'/>" +
                     "<gd:eventStatus value='" + GD + "#event.confirmed'/><gd:where valueString='Room 1'/>" +
                     "<gd:transparency value='" + GD + "#event.transparent'/>" + "<gd:visibility value='" + GD +
                     "#event.private'/>" +
                     "<gd:when startTime='2009-03-01T10:00:00.000Z' endTime='2009-03-01T11:00:00.000Z'>" +
                     "<gd:reminder minutes='15' method='alert'/></gd:when>" + "<gd:extendedProperty name='" + ZS +
                     "#categ' value='A;B'/>" + "<gd:extendedProperty name='" + ZS + "#ack' value='20090301T094500Z'/>"),
        MappingEntry("<id>http://svc.example/calendar/feeds/c/private/full/e2</id>" + ignored +
                     "<gd:recurrence>DTSTART:20090302T100000Z\nRRULE:FREQ=WEEKLY\nBEGIN:VTIMEZONE\nTZID:X\n" +
                     "END:VTIMEZONE\n</gd:recurrence><gd:reminder minutes='5' method='alert'/>" +
                     "<gd:originalEvent id='e1' href='http://svc.example/calendar/feeds/c/private/full/e1'>" +
                     "<gd:when startTime='2009-03-01T10:00:00.000Z'/></gd:originalEvent>"),
    };
    // The map holds plain libical pointers, and the test releases them itself in the loop at its
    // end.
    SyncComponentMap events;
    const std::string feed = "<feed><title>Work</title>" + entries[0] + entries[1] + "</feed>";
    EXPECT_EQ(ReadGoogleFeed(feed.data(), feed.size(), &m_Handler, wxS("Work"), events), 0);
    ASSERT_EQ(events.size(), 2u);
    for (const std::string& entry : entries)
    {
        // Uses the default calendar "Work", the name given to ReadGoogleFeed above. With another
        // one the stored edit address would begin differently and the texts would not be equal.
        const Component whole = MappingParse(entry, &m_Handler);
        ASSERT_NE(whole, nullptr) << entry;
        const auto read = events.find(GetComponentUid(whole.get()));
        ASSERT_NE(read, events.end()) << entry;
        // Both texts are copied into strings before they are compared, since libical returns them
        // from buffers it reuses. Comparing the pointers would compare addresses.
        EXPECT_EQ(std::string(icalcomponent_as_ical_string(read->second)),
                  std::string(icalcomponent_as_ical_string(whole.get())));
    }
    for (auto& event : events) icalcomponent_free(event.second);
}

// What goes to the service and comes back (its answer adds the method of the reminders) keeps every field
// both directions carry.
TEST_F(GoogleMapping, AVEventGoesToAnEntryAndBackKeepingItsFields)
{
    // The UID has to be an address of the service: one like {a} is sent without an id element, and
    // the entry would be rejected on the way back.
    const std::string uid = "http://svc.example/calendar/feeds/c/private/full/e1";
    // Each case pairs the lines sent with the properties to compare one by one. The whole VEVENT
    // would not match, since the entry brings back a status that the sent event lacks. The first
    // case travels through gd:when, the second, having an RRULE, through the recurrence lines.
    const std::pair<const char*, std::vector<icalproperty_kind>> cases[] = {
        {"SUMMARY:Dentist\r\nDESCRIPTION:Two\\nlines\r\nLOCATION:Main street\r\nDTSTART:20090301T100000Z\r\n"
         "DTEND:20090301T110000Z\r\nCLASS:PRIVATE\r\nTRANSP:TRANSPARENT\r\nCATEGORIES:Work\r\nCATEGORIES:Home\r\n"
         "X-SORVANDINE-LASTALARMACK:20090301T090000Z\r\nBEGIN:VALARM\r\nACTION:AUDIO\r\nTRIGGER:-PT15M\r\n"
         "END:VALARM\r\n",
         {ICAL_SUMMARY_PROPERTY, ICAL_DESCRIPTION_PROPERTY, ICAL_LOCATION_PROPERTY, ICAL_DTSTART_PROPERTY,
          ICAL_DTEND_PROPERTY, ICAL_CLASS_PROPERTY, ICAL_TRANSP_PROPERTY, ICAL_UID_PROPERTY}},
        {"SUMMARY:Yearly\r\nDTSTART;VALUE=DATE:20090301\r\nDTEND;VALUE=DATE:20090302\r\nRRULE:FREQ=YEARLY\r\n"
         "EXDATE;VALUE=DATE:20100301\r\nCLASS:PUBLIC\r\nTRANSP:OPAQUE\r\nBEGIN:VALARM\r\nACTION:AUDIO\r\n"
         "TRIGGER:-P1D\r\nEND:VALARM\r\n",
         {ICAL_SUMMARY_PROPERTY, ICAL_DTSTART_PROPERTY, ICAL_DTEND_PROPERTY, ICAL_RRULE_PROPERTY, ICAL_EXDATE_PROPERTY,
          ICAL_CLASS_PROPERTY, ICAL_TRANSP_PROPERTY, ICAL_UID_PROPERTY}},
    };
    for (const auto& c : cases)
    {
        const Component sent = MappingEvent("UID:" + uid + "\r\n" + c.first);
        std::string entry = MappingEntryOf(sent.get(), &m_Handler);
        // Reading ignores a reminder without the method "alert", and the upload writes none, so it
        // is put in as the service's answer would have it. "<gd:reminder " is 13 characters long,
        // so the insertion lands right before minutes, giving method="alert" minutes="15".
        // Searching on from at + 1 keeps the loop from finding the same element again.
        for (size_t at = entry.find("<gd:reminder "); at != std::string::npos; at = entry.find("<gd:reminder ", at + 1))
            entry.insert(at + 13, "method=\"alert\" ");
        const Component back = MappingParse(entry, &m_Handler);
        ASSERT_NE(back, nullptr) << entry;
        // MappingLine looks at the first property of a kind, which is enough for these. Categories
        // can occur several times and are compared by their number below.
        for (icalproperty_kind kind : c.second)
            EXPECT_EQ(MappingLine(back.get(), kind), MappingLine(sent.get(), kind)) << entry;
        // The second case has no acknowledgement, so there the two texts must agree in being
        // absent.
        EXPECT_EQ(GetXPropertyText(back.get(), X_LAST_ALARM_ACK), GetXPropertyText(sent.get(), X_LAST_ALARM_ACK));
        EXPECT_EQ(icalcomponent_count_properties(back.get(), ICAL_CATEGORIES_PROPERTY),
                  icalcomponent_count_properties(sent.get(), ICAL_CATEGORIES_PROPERTY));
        // The trigger passes through whole minutes: -P1D is sent as 1440 and comes back as -P1D. A
        // trigger with odd seconds would not survive, as -PT90S is sent as 1.
        EXPECT_EQ(MappingTriggers(back.get()), MappingTriggers(sent.get()));
    }
    EXPECT_TRUE(m_Host.LogLines().empty());
}
