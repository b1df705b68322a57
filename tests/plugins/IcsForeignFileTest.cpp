// Tests of calendar files written by other programs through a save of the iCalendar handler: what the
// handler did not change is written back as it was read (empty values, parameters libical does not
// know, precise numbers, rules as spelled, folded non-ASCII text, experimental components inside and
// beside items, series with moved occurrences and their zones, CRLF and LF line ends), changed items
// keep their experimental components and name in the log what libical cannot write of them, and items
// written without DTSTAMP get one.
#include "PluginTestSupport.h"
#include "data/ComponentStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

using namespace PluginTest;

namespace
{
/// Text of lines separated by "\n", with the line end given.
std::string WithEnds(const std::string& lines, const char* lineEnd)
{
    // Each "\n" is replaced and every other character copied, so the input must hold bare "\n"
    // ends: "A\nB\n" with "\r\n" gives "A\r\nB\r\n", but a "\r\n" already in it would become
    // "\r\r\n". An empty text stays empty.
    std::string text;
    for (char c : lines)
    {
        if (c == '\n')
            text += lineEnd;
        else
            text += c;
    }
    return text;
}

/// A calendar file another program wrote: the VCALENDAR's header lines, its components in order and what
/// stands after the VCALENDAR ("\n" line ends).
struct Fixture
{
    // Shown in failure traces, but also read by the code: a name containing "byte order" gets a
    // byte order mark in front of its file, and one test checks the name of the fixture it picks
    // by index.
    const char* name;
    std::string header;
    // Each entry ends in "\n" because the entries are joined with nothing between them. An entry
    // may carry a blank line after its END line.
    std::vector<std::string> components;
    std::string after;

    std::string Text(const char* lineEnd) const
    {
        // The line ends are converted once, over the joined text, so header, components and after
        // must all be written with "\n" only.
        std::string text = "BEGIN:VCALENDAR\n" + header;
        for (const std::string& component : components) text += component;
        return WithEnds(text + "END:VCALENDAR\n" + after, lineEnd);
    }
};

// The raw string opens right before BEGIN and closes after the last line's newline, so it can
// stand in the components list like any other entry, without a blank line around it.
const char* const BERLIN = R"(BEGIN:VTIMEZONE
TZID:Europe/Berlin
X-LIC-LOCATION:Europe/Berlin
BEGIN:DAYLIGHT
TZOFFSETFROM:+0100
TZOFFSETTO:+0200
TZNAME:CEST
DTSTART:19700329T020000
RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU
END:DAYLIGHT
BEGIN:STANDARD
TZOFFSETFROM:+0200
TZOFFSETTO:+0100
TZNAME:CET
DTSTART:19701025T030000
RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU
END:STANDARD
END:VTIMEZONE
)";

// Order and UIDs matter to the tests: the series with its zone is picked as index 6, and the test
// of unchanged items lists the UIDs by hand. A new fixture belongs at the end, with its UIDs added
// to that list.
const std::vector<Fixture>& Fixtures()
{
    // Built on the first call and kept, so references into it stay valid. In the folded fixture
    // the fold falls between the two UTF-8 bytes of one letter (C3, then A9), so a line taken
    // alone is not valid UTF-8. The literal is split after \x9F because the "e" that follows is a
    // hex digit and would be read as part of the escape.
    static const std::vector<Fixture> fixtures = {
        {"empty properties",
         "PRODID:-//Apple Inc.//macOS 13.4//EN\nVERSION:2.0\nCALSCALE:GREGORIAN\nX-WR-CALDESC:\n",
         {"BEGIN:VEVENT\nUID:empty-1\nDTSTAMP:20240101T000000Z\nDTSTART:20240305T120000Z\nSUMMARY:Lunch\n"
          "LOCATION:\nDESCRIPTION:\nEND:VEVENT\n",
          "BEGIN:VTODO\nUID:empty-2\nDTSTAMP:20240101T000000Z\nSUMMARY:Call\nDESCRIPTION:\nCATEGORIES:\nEND:VTODO\n"},
         ""},
        {"unknown parameters",
         "PRODID:-//Google Inc//Google Calendar 70.9054//EN\nVERSION:2.0\nMETHOD:PUBLISH\n",
         {"BEGIN:VEVENT\nUID:params-1\nDTSTAMP:20240101T000000Z\nDTSTART:20240305T120000Z\nSUMMARY;FOO=bar:Review\n"
          "X-UNKNOWN-PROP;PARAM1=xxx:some value\nX-TEST;QTEST=\"Hello, World\":Shouldn't double quote\n"
          "ATTENDEE;CUTYPE=INDIVIDUAL;ROLE=REQ-PARTICIPANT;PARTSTAT=accepted;CN=\"Doe, Jane\";X-NUM-GUESTS=0:"
          "mailto:jane@example.com\nEND:VEVENT\n"},
         ""},
        {"a seven-decimal GEO",
         "PRODID:-//Microsoft Corporation//Outlook 16.0 MIMEDIR//EN\nVERSION:2.0\n",
         {"BEGIN:VEVENT\nUID:geo-1\nDTSTAMP:20240101T000000Z\nDTSTART:20240305T120000Z\nSUMMARY:Site visit\n"
          "GEO:37.3861234;-122.0839567\nEND:VEVENT\n"},
         ""},
        {"rules with INTERVAL=1 and WKST",
         "PRODID:-//Zimbra//Zimbra Collaboration Suite//EN\nVERSION:2.0\n",
         {"BEGIN:VEVENT\nUID:rule-1\nDTSTAMP:20240101T000000Z\nDTSTART:20240305T090000Z\nSUMMARY:Sync\n"
          "RRULE:FREQ=WEEKLY;INTERVAL=1;WKST=SU;BYDAY=TU,TH\nEND:VEVENT\n",
          "BEGIN:VEVENT\nUID:rule-2\nDTSTAMP:20240101T000000Z\nDTSTART:20240320T090000Z\nSUMMARY:Board\n"
          "RRULE:FREQ=MONTHLY;INTERVAL=1;BYDAY=+3WE;WKST=MO\nEXDATE:20240417T090000Z\nEND:VEVENT\n"},
         ""},
        {"folded lines with non-ASCII text",
         "PRODID:-//Confluence//Team Calendars//EN\nVERSION:2.0\n",
         {"BEGIN:VEVENT\nUID:fold-1\nDTSTAMP:20240101T000000Z\nDTSTART:20240305T120000Z\n"
          "SUMMARY:Caf\xC3\n \xA9 au lait \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\n\tand more\n"
          "DESCRIPTION:Gr\xC3\xBC\xC3\x9F"
          "e aus K\xC3\xB6ln\\, line one\\nline two with a long tail that \n"
          " another program folded at its own width\nEND:VEVENT\n"},
         ""},
        {"an X- component inside and beside items",
         "PRODID:-//Atlassian//Confluence//EN\nVERSION:2.0\n",
         {"BEGIN:X-EVENT-SERIES\nUID:series-of-events\nX-NAME:Weekly\nSOMETHING:libical does not know this\n"
          "just a line\nEND:X-EVENT-SERIES\n",
          "BEGIN:VEVENT\nUID:x-1\nDTSTAMP:20240101T000000Z\nDTSTART:20240305T120000Z\nSUMMARY:Planning\n"
          "BEGIN:X-UNKNOWN\nX-FOO:bar\nBEGIN:X-DEEPER\nOTHER:1\nEND:X-DEEPER\nEND:X-UNKNOWN\nEND:VEVENT\n"},
         "BEGIN:X-BESIDE\nX-A:1\nEND:X-BESIDE\n"},
        {"a series with a moved occurrence and its zone",
         "PRODID:-//Mozilla.org/NONSGML Mozilla Calendar V1.1//EN\nVERSION:2.0\n",
         {BERLIN,
          "BEGIN:VEVENT\nUID:moved-1\nDTSTAMP:20240101T000000Z\nDTSTART;TZID=Europe/Berlin:20240304T091500\n"
          "RRULE:FREQ=DAILY;INTERVAL=1;COUNT=10\nSUMMARY:Stand-up\nEND:VEVENT\n",
          "BEGIN:VEVENT\nUID:moved-1\nDTSTAMP:20240101T000000Z\nRECURRENCE-ID;TZID=Europe/Berlin:20240306T091500\n"
          "DTSTART;TZID=Europe/Berlin:20240306T111500\nSUMMARY:Stand-up (moved)\nEND:VEVENT\n"},
         ""},
        {"blank lines and a byte order mark",
         "PRODID:-//Android//Calendar export//EN\nVERSION:2.0\n\n",
         {"BEGIN:VEVENT\nUID:blank-1\nDTSTAMP:20240101T000000Z\nDTSTART:20240305T120000Z\nSUMMARY:A\nEND:VEVENT\n\n",
          "BEGIN:VEVENT\nUID:blank-2\nDTSTAMP:20240101T000000Z\nDTSTART:20240306T120000Z\nSUMMARY:B\nEND:VEVENT\n"},
         "\n"},
    };
    return fixtures;
}

// The tests tell the two apart by the first character: '\r' means CRLF, '\n' means LF.
const char* const LINE_ENDS[] = {"\r\n", "\n"};

class IcsForeignFile : public HandlerTest
{
protected:
    /// The store's copy of an item the last reload handed over (its component), or null.
    icalcomponent* Pending(const char* uid)
    {
        // The pointer is the entry's own component, not a copy: changing it changes the store's
        // item. That is why Changed works on a clone.
        const ComponentEntry* entry = m_App.Store().FindPending(wxString::FromUTF8(uid));
        return entry ? entry->component : nullptr;
    }
    /// A copy of the store's item with the property (by name, an X- one too) set to the value; the caller
    /// frees it.
    ComponentPtr Changed(const char* uid, const char* property, const char* value)
    {
        icalcomponent* stored = Pending(uid);
        EXPECT_NE(stored, nullptr) << uid;
        // EXPECT_NE only records the failure and goes on, and a fatal ASSERT cannot be used in a
        // function that returns a value. So null is returned here and the callers assert on it
        // before they use the result.
        if (!stored) return nullptr;
        ComponentPtr copy(icalcomponent_new_clone(stored));
        const icalproperty_kind kind = icalproperty_string_to_kind(property);
        // The first property is asked for anew after each removal, so no iterator is held over a
        // changed list and repeated properties of that kind all go. Removing only detaches the
        // property, which then has to be freed here.
        while (icalproperty* old = icalcomponent_get_first_property(copy.get(), kind))
        {
            icalcomponent_remove_property(copy.get(), old);
            icalproperty_free(old);
        }
        // The value is parsed as iCalendar text, as it would stand after the colon in a file, so
        // "1.5;2.5" becomes the two numbers of a GEO.
        icalproperty* fresh = icalproperty_new_from_string((std::string(property) + ":" + value).c_str());
        EXPECT_NE(fresh, nullptr) << property;
        // The component takes ownership of the property and puts it after its other properties. A
        // changed SUMMARY is therefore the last property line, directly before any inner
        // components, and the test of X- components inside an item relies on that.
        if (fresh) icalcomponent_add_property(copy.get(), fresh);
        return copy;
    }

    // Made anew for each test, and handed over repeatedly within a test that loops. UID stands
    // first and SUMMARY last because the tests look for "UID:fresh" at the start of the written
    // item and "SUMMARY:New" right before its end. No fixture uses this UID, so adding it replaces
    // nothing.
    ComponentPtr m_Fresh = Make("VEVENT", "UID:fresh\nDTSTAMP:20240102T000000Z\nDTSTART:20240306T120000Z\nSUMMARY:New");
};
} // namespace

TEST_F(IcsForeignFile, AfterAddingAnItemEveryComponentReadIsWrittenAsItWasRead)
{
    // Eight fixtures with two line ends each make sixteen rounds, all on the same file, store and
    // log. The file is overwritten at the start of a round and the store cleared at its end.
    for (const Fixture& fixture : Fixtures())
        for (const char* lineEnd : LINE_ENDS)
        {
            SCOPED_TRACE(std::string(fixture.name) + (lineEnd[0] == '\r' ? ", CRLF" : ", LF"));
            // The mark is kept apart from the fixture's text because it stands before
            // BEGIN:VCALENDAR, and the same bytes have to be put in front of the expected text
            // below.
            const std::string bom =
                std::string(fixture.name).find("byte order") != std::string::npos ? "\xEF\xBB\xBF" : "";
            const std::string text = bom + fixture.Text(lineEnd);
            ::Test::WriteFile(m_File, text);
            auto handler = Handler(L"Work", m_File);
            handler->Reload();
            ASSERT_FALSE(handler->readOnly) << m_Log.Text();
            // Taken before the new item is added, so that the check after reading back can ask for
            // exactly one more, whatever number of entries a fixture yields.
            const size_t items = m_App.Store().GetPendingCount();
            ASSERT_TRUE(handler->AddComponents(List({m_Fresh.get()})));

            // The file as read, with the calendar's name after its header lines and the new item before
            // its end, and nothing else changed.
            const std::string saved = ::Test::ReadFile(m_File);
            std::string before = bom + WithEnds("BEGIN:VCALENDAR\n" + fixture.header, lineEnd);
            // Takes one line end off for as long as the text ends in two of them. With LF,
            // "VERSION:2.0\n\n" becomes "VERSION:2.0\n"; with CRLF the comparison covers four
            // bytes and two are cut. A header without a blank line is left alone.
            while (before.size() > 2 && before.compare(before.size() - 2 * strlen(lineEnd), 2 * strlen(lineEnd),
                                                       std::string(lineEnd) + lineEnd) == 0)
                before.resize(before.size() - strlen(lineEnd)); // a blank line after the header stays after the name
            // Cut from the text before the name is added to the expected start, since the length
            // must still be an offset into the file as it was read. A blank line taken off above
            // falls into this part.
            const std::string rest = text.substr(before.size());
            before += WithEnds("X-WR-CALNAME:Work\n", lineEnd);
            const std::string after = WithEnds("END:VCALENDAR\n" + fixture.after, lineEnd);
            // What is left without the END line and all that follows it: the components and the
            // blank lines among them, byte for byte.
            const std::string inside = rest.substr(0, rest.size() - after.size());
            ASSERT_EQ(saved.compare(0, before.size(), before), 0) << saved;
            ASSERT_EQ(saved.compare(before.size(), inside.size(), inside), 0) << saved;
            // The subtraction below is unsigned. Were the file shorter than the three parts
            // together, the length of the added text would wrap around to a huge number, so the
            // test stops here instead.
            ASSERT_GE(saved.size(), before.size() + inside.size() + after.size());
            EXPECT_EQ(saved.substr(saved.size() - after.size()), after) << saved;
            for (const std::string& component : fixture.components)
                EXPECT_NE(saved.find(WithEnds(component, lineEnd)), std::string::npos) << component;

            // The new item alone in between, in the file's line ends.
            const std::string added = saved.substr(before.size() + inside.size(),
                                                   saved.size() - before.size() - inside.size() - after.size());
            // A search backwards that starts at position 0 can only match there, so this asks
            // whether the added text begins with these lines. Anything written between the old
            // components and the new item would fail it.
            EXPECT_EQ(added.rfind(WithEnds("BEGIN:VEVENT\nUID:fresh\n", lineEnd), 0), 0u) << added;
            EXPECT_NE(added.find(WithEnds("SUMMARY:New\nEND:VEVENT\n", lineEnd)), std::string::npos) << added;
            // Only the LF round needs this: a stray '\r' could hide in lines the two searches
            // above do not cover, such as DTSTAMP and DTSTART.
            if (lineEnd[0] == '\n')
            {
                EXPECT_EQ(added.find('\r'), std::string::npos);
            }

            // It reads back whole, with every item and the new one.
            m_App.Store().Clear(wxEmptyString, false);
            // A second handler reads the file from disk, after the store was emptied, so the count
            // and the item come from what was written and not from the first reading.
            auto reader = Handler(L"Work", m_File);
            reader->Reload();
            EXPECT_FALSE(reader->readOnly);
            EXPECT_EQ(m_App.Store().GetPendingCount(), items + 1);
            ASSERT_NE(Pending("fresh"), nullptr);
            EXPECT_EQ(Value(Pending("fresh"), "SUMMARY"), "New");
            m_App.Store().Clear(wxEmptyString, false);
        }
    // Checked once after the loops because the log gathers the messages of all rounds. Adding an
    // item must not bring a warning about items that were merely in the file.
    EXPECT_FALSE(m_Log.Has("did not read whole")) << m_Log.Text();
    EXPECT_FALSE(m_Log.Has("cannot write")) << m_Log.Text();
}

TEST_F(IcsForeignFile, ItemsHandedOverUnchangedKeepTheirLines)
{
    for (const Fixture& fixture : Fixtures())
    {
        SCOPED_TRACE(fixture.name);
        const std::string text = fixture.Text("\r\n");
        ::Test::WriteFile(m_File, text);
        // With a name the handler would add an X-WR-CALNAME line, and the file could not be
        // compared as a whole with the text it was read from.
        auto handler = Handler(L"", m_File); // no calendar name to write
        handler->Reload();
        // As the store hands them back after a move or a write of their calendar: its own copies.
        wxArrayPtrVoid items;
        // Owns the clones while the list holds bare pointers to them, so it must outlive the call
        // to AddComponents. The pointers stay good when the vector grows, because only the owners
        // move and not the components.
        std::vector<ComponentPtr> copies;
        // UIDs of all fixtures in one list; those the current one does not have give null and are
        // skipped. For "moved-1" a single component is handed over although the file has two with
        // that UID, and the comparison of the whole file covers the other one.
        for (const char* uid : {"empty-1", "empty-2", "params-1", "geo-1", "rule-1", "rule-2", "fold-1", "x-1",
                                "moved-1", "blank-1", "blank-2"})
            if (icalcomponent* stored = Pending(uid))
            {
                copies.emplace_back(icalcomponent_new_clone(stored));
                items.Add(copies.back().get());
            }
        // Keeps a fixture whose UIDs are not in the list from passing with nothing handed over.
        ASSERT_FALSE(copies.empty());
        ASSERT_TRUE(handler->AddComponents(items));
        EXPECT_EQ(::Test::ReadFile(m_File), text);
        m_App.Store().Clear(wxEmptyString, false);
    }
}

TEST_F(IcsForeignFile, AChangedItemThatLibicalCannotWriteWholeIsNamedInTheLog)
{
    struct Case
    {
        const char* name;
        std::string lines;   ///< the item's lines besides UID, DTSTAMP, DTSTART and SUMMARY
        // Only this property is replaced. The rest of the item comes from libical's reading of the
        // file, which is where a loss can show.
        const char* changed; ///< the property the user changes
        const char* value;
        // Names are joined with ", " in the order of the item's lines, as in "LOCATION, GEO". An
        // inner component is given by its own name.
        const char* lost; ///< what the warning names ("" for no warning)
    };
    // The first six cases expect a warning and the last four none. Text with unescaped commas
    // counts as whole, since escaping changes the spelling and not the content. Where the user
    // changed the very property that libical cannot write, the old value was given up on purpose,
    // so nothing is reported.
    const Case cases[] = {
        {"an empty LOCATION", "LOCATION:\n", "SUMMARY", "Late lunch", "LOCATION"},
        {"a parameter libical does not know", "X-TEST;QTEST=\"Hello, World\":v\n", "SUMMARY", "Late lunch", "X-TEST"},
        {"a seven-decimal GEO", "GEO:37.3861234;-122.0839567\n", "SUMMARY", "Late lunch", "GEO"},
        {"a rule with INTERVAL=1", "RRULE:FREQ=DAILY;INTERVAL=1;COUNT=3\n", "SUMMARY", "Late lunch", "RRULE"},
        {"two at once", "LOCATION:\nGEO:37.3861234;-122.0839567\n", "SUMMARY", "Late lunch", "LOCATION, GEO"},
        {"an X- component in an alarm",
         "BEGIN:VALARM\nACTION:DISPLAY\nTRIGGER:-PT5M\nDESCRIPTION:Soon\nBEGIN:X-SNOOZE\nX-A:1\nEND:X-SNOOZE\n"
         "END:VALARM\n",
         "SUMMARY", "Late lunch", "X-SNOOZE"},
        {"nothing libical cannot write", "LOCATION:Canteen\nDESCRIPTION:Soup\\, bread\n", "SUMMARY", "Late lunch", ""},
        {"text escaped differently", "DESCRIPTION:Soup, bread; water\n", "SUMMARY", "Late lunch", ""},
        {"the empty value changed by the user", "LOCATION:\n", "LOCATION", "Canteen", ""},
        {"the precise value changed by the user", "GEO:37.3861234;-122.0839567\n", "GEO", "1.5;2.5", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string lunch = "BEGIN:VEVENT\nUID:lunch\nDTSTAMP:20240101T000000Z\nDTSTART:20240305T120000Z\n"
                                  "SUMMARY:Lunch\n" +
                                  c.lines + "END:VEVENT\n";
        // Its empty LOCATION is something libical cannot write either. If the handler wrote this
        // item anew instead of keeping its lines, both the search for its text and the check for
        // "UID other" in the log would show it.
        const std::string other = "BEGIN:VEVENT\nUID:other\nDTSTAMP:20240101T000000Z\nDTSTART:20240306T120000Z\n"
                                  "SUMMARY:Other\nLOCATION:\nEND:VEVENT\n";
        ::Test::WriteFile(m_File, Lines("BEGIN:VCALENDAR\nPRODID:-//Elsewhere//EN\nVERSION:2.0\n" + lunch + other +
                                        "END:VCALENDAR\n"));
        auto handler = Handler(L"Work", m_File);
        handler->Reload();
        ComponentPtr changed = Changed("lunch", c.changed, c.value);
        ASSERT_NE(changed, nullptr);
        // The log grows over all cases, so only what is added after this point is looked at.
        // Otherwise a warning from an earlier case would satisfy this one or fail a quiet one.
        const size_t logged = m_Log.Text().size();
        ASSERT_TRUE(handler->AddComponents(List({changed.get()})));
        const std::string log = m_Log.Text().substr(logged);
        // The warning quotes the item's summary as it is after the change: "Late lunch" when
        // SUMMARY was changed, else the "Lunch" it was read with.
        const std::string summary = std::string(c.changed) == "SUMMARY" ? c.value : "Lunch";
        if (*c.lost)
        {
            EXPECT_NE(log.find("WARNING: Work: The item \"" + summary +
                               "\" (UID lunch) is saved without what libical "
                               "cannot write of it: " +
                               c.lost + "."),
                      std::string::npos)
                << log;
        }
        else
            EXPECT_EQ(log.find("cannot write"), std::string::npos) << log;
        EXPECT_EQ(log.find("UID other"), std::string::npos);
        // The untouched item stays as it was read; the changed one is written with the change.
        const std::string saved = ::Test::ReadFile(m_File);
        EXPECT_NE(saved.find(Lines(other)), std::string::npos) << saved;
        ComponentPtr root = ParseFile(m_File);
        ASSERT_EQ(Calendars(root.get()).size(), 1u);
        const auto items = Children(Calendars(root.get())[0], ICAL_VEVENT_COMPONENT);
        ASSERT_EQ(items.size(), 2u);
        // The file had "lunch" first. A changed item is taken out of its old place and written
        // after the items that stay, so it is now the second.
        EXPECT_EQ(Value(items[1], "UID"), "lunch");
        // Both sides are values libical has parsed, so a number spelled differently in the file,
        // such as a GEO given as 1.5;2.5, does not count as a difference.
        EXPECT_EQ(Value(items[1], c.changed), Value(changed.get(), c.changed));
        // libical leaves such a property in an item in place of what it dropped while parsing. It
        // is a note for the program and must not reach the user's file.
        EXPECT_EQ(saved.find("X-LIC-ERROR"), std::string::npos) << saved;
        m_App.Store().Clear(wxEmptyString, false);
    }
}

TEST_F(IcsForeignFile, AChangedItemKeepsTheXComponentsInsideIt)
{
    // Holds a property without an X- prefix and a second component inside the first, so that the
    // whole block has to come back line by line and not just the parts libical can read.
    const std::string inner = "BEGIN:X-UNKNOWN\nX-FOO:bar\nFOO:libical does not know this\nBEGIN:X-DEEPER\nOTHER:1\n"
                              "END:X-DEEPER\nEND:X-UNKNOWN\n";
    for (const char* lineEnd : LINE_ENDS)
    {
        SCOPED_TRACE(lineEnd[0] == '\r' ? "CRLF" : "LF");
        ::Test::WriteFile(m_File, WithEnds("BEGIN:VCALENDAR\nPRODID:-//Elsewhere//EN\nVERSION:2.0\nBEGIN:VEVENT\n"
                                           "UID:x-1\nDTSTAMP:20240101T000000Z\nDTSTART:20240305T120000Z\n"
                                           "SUMMARY:Planning\n" +
                                               inner + "END:VEVENT\nEND:VCALENDAR\n",
                                           lineEnd));
        auto handler = Handler(L"Work", m_File);
        handler->Reload();
        // Both searches of the log below start here. The first round ends with a warning about
        // "Bare", which would otherwise fail the quiet check of the second round and satisfy its
        // last one.
        const size_t logged = m_Log.Text().size();
        ComponentPtr changed = Changed("x-1", "SUMMARY", "Planning again");
        ASSERT_NE(changed, nullptr);
        ASSERT_TRUE(handler->AddComponents(List({changed.get()})));
        const std::string saved = ::Test::ReadFile(m_File);
        // The new summary, the inner component and the END line are looked for as one piece, so
        // the block must be complete, in its place inside the item and in the file's own line
        // ends.
        EXPECT_NE(saved.find(WithEnds("SUMMARY:Planning again\n" + inner + "END:VEVENT\n", lineEnd)), std::string::npos)
            << saved;
        EXPECT_EQ(m_Log.Text().find("cannot write", logged), std::string::npos) << m_Log.Text();

        // An item that comes without them (from another program's copy) cannot keep them: that is said.
        ComponentPtr bare = Make("VEVENT", "UID:x-1\nDTSTAMP:20240102T000000Z\nDTSTART:20240305T120000Z\nSUMMARY:Bare");
        ASSERT_TRUE(handler->AddComponents(List({bare.get()})));
        EXPECT_EQ(::Test::ReadFile(m_File).find("X-UNKNOWN"), std::string::npos);
        // Only the outer component is named. X-DEEPER was inside it and is not listed separately,
        // as the full stop after X-UNKNOWN shows.
        EXPECT_NE(m_Log.Text().find("WARNING: Work: The item \"Bare\" (UID x-1) is saved without what libical cannot "
                                    "write of it: X-UNKNOWN.",
                                    logged),
                  std::string::npos)
            << m_Log.Text();
        m_App.Store().Clear(wxEmptyString, false);
    }
}

TEST_F(IcsForeignFile, AnItemWithLibicalsNotesGoingToAnotherFileIsNamedWithThem)
{
    // Read from one calendar (libical dropped the empty LOCATION and left a note), moved to another.
    const wxString elsewhere = m_Dir / wxS("elsewhere.ics");
    ::Test::WriteFile(elsewhere,
                      Lines("BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:VEVENT\nUID:moving\nDTSTAMP:20240101T000000Z\n"
                            "DTSTART:20240305T120000Z\nSUMMARY:Moving\nLOCATION:\nEND:VEVENT\nEND:VCALENDAR\n"));
    // Needed only to bring the item into the store with libical's note on it. The item is then
    // written by the other handler, to a file that has no earlier lines of it.
    auto source = Handler(L"Elsewhere", elsewhere);
    source->Reload();
    ASSERT_NE(Pending("moving"), nullptr);
    auto handler = Handler(L"Work", m_File);
    // The store's own component is passed, not a clone, so the last check can tell whether the
    // handler took the note out of the item itself or out of a copy.
    ASSERT_TRUE(handler->AddComponents(List({Pending("moving")})));
    // The warning quotes libical's note here, whereas an item changed within its own file is
    // reported by the name of the property.
    EXPECT_TRUE(m_Log.Has("WARNING: Work: The item \"Moving\" (UID moving) is saved without what libical cannot "
                          "write of it: \"No value for LOCATION property. Removing entire property:\"."))
        << m_Log.Text();
    EXPECT_EQ(::Test::ReadFile(m_File).find("X-LIC-ERROR"), std::string::npos);
    // The store's item keeps what it had.
    EXPECT_EQ(Value(Pending("moving"), "X-LIC-ERROR"), "No value for LOCATION property. Removing entire property:");
}

TEST_F(IcsForeignFile, AnItemWithoutDtstampIsWrittenWithOne)
{
    ComponentPtr undated = Make("VTODO", "UID:undated\nSUMMARY:No stamp");
    auto handler = Handler(L"Work", m_File);
    ASSERT_TRUE(handler->AddComponents(List({undated.get()})));
    ComponentPtr root = ParseFile(m_File);
    ASSERT_EQ(Calendars(root.get()).size(), 1u);
    const auto todos = Children(Calendars(root.get())[0], ICAL_VTODO_COMPONENT);
    ASSERT_EQ(todos.size(), 1u);
    icalproperty* stamp = icalcomponent_get_first_property(todos[0], ICAL_DTSTAMP_PROPERTY);
    ASSERT_NE(stamp, nullptr);
    const icaltimetype written = icalproperty_get_dtstamp(stamp);
    // iCalendar requires DTSTAMP in UTC, so a local time would be wrong even if it named the right
    // moment.
    EXPECT_TRUE(icaltime_is_utc(written));
    const time_t now = time(nullptr);
    // Ten minutes either way leave room for a slow run. The cast gives std::abs one definite
    // signed type, whatever time_t is on the platform.
    EXPECT_LE(std::abs(static_cast<long>(icaltime_as_timet(written) - now)), 600L);
    // The host's item is left as it was; handed over again as it was, it keeps the lines written.
    EXPECT_EQ(icalcomponent_get_first_property(undated.get(), ICAL_DTSTAMP_PROPERTY), nullptr);
    const std::string saved = ::Test::ReadFile(m_File);
    // The file's copy has a DTSTAMP that this item lacks, and the handler must still recognise the
    // item as unchanged rather than write it again.
    ASSERT_TRUE(handler->AddComponents(List({undated.get()})));
    EXPECT_EQ(::Test::ReadFile(m_File), saved);
}

TEST_F(IcsForeignFile, ASeriesChangedOrRemovedLeavesItsZoneAsItWasRead)
{
    const Fixture& series = Fixtures()[6];
    // Guards the index: if the fixtures are reordered, the test stops here instead of checking the
    // wrong components below.
    ASSERT_EQ(std::string(series.name), "a series with a moved occurrence and its zone");
    ::Test::WriteFile(m_File, series.Text("\r\n"));
    auto handler = Handler(L"Work", m_File);
    handler->Reload();
    // Two components share this UID, and the one changed here is the series itself, without a
    // RECURRENCE-ID. Writing it back must replace that component alone, which the three searches
    // below confirm.
    ComponentPtr changed = Changed("moved-1", "SUMMARY", "Daily stand-up");
    ASSERT_NE(changed, nullptr);
    ASSERT_TRUE(handler->AddComponents(List({changed.get()})));
    std::string saved = ::Test::ReadFile(m_File);
    EXPECT_NE(saved.find(Lines(series.components[0])), std::string::npos); // the zone
    EXPECT_NE(saved.find(Lines(series.components[2])), std::string::npos); // the moved occurrence
    EXPECT_EQ(saved.find(Lines(series.components[1])), std::string::npos); // the series as it was
    // libical writes the rule without INTERVAL=1: said once, for the series.
    EXPECT_EQ(m_Log.Count("The item \"Daily stand-up\" (UID moved-1) is saved without what libical cannot write of "
                          "it: RRULE."),
              1)
        << m_Log.Text();

    // Removing by the series takes the moved occurrence with it, though only the series is handed
    // over. The zone stays even when no item refers to it any more, since it is part of what the
    // other program wrote.
    handler->RemoveComponents(List({changed.get()}));
    saved = ::Test::ReadFile(m_File);
    EXPECT_EQ(saved, Lines("BEGIN:VCALENDAR\n" + series.header + "X-WR-CALNAME:Work\n" + series.components[0] +
                           "END:VCALENDAR\n"));
}

TEST_F(IcsForeignFile, XComponentsAreNeverTakenForItems)
{
    // An experimental component that carries the UID of an item is another program's: an item of that
    // UID neither replaces nor removes it.
    const std::string foreign = "BEGIN:X-EVENT-SERIES\nUID:shared\nX-NAME:Series\nEND:X-EVENT-SERIES\n";
    ::Test::WriteFile(m_File, Lines("BEGIN:VCALENDAR\nVERSION:2.0\n" + foreign + "END:VCALENDAR\n"));
    auto handler = Handler(L"Work", m_File);
    handler->Reload();
    EXPECT_FALSE(handler->readOnly);
    // The component has a UID, yet it must not arrive in the store as an item.
    EXPECT_EQ(m_App.Store().GetPendingCount(), 0u);
    ComponentPtr item = Make("VEVENT", "UID:shared\nDTSTAMP:20240102T000000Z\nDTSTART:20240305T120000Z\nSUMMARY:Item");
    ASSERT_TRUE(handler->AddComponents(List({item.get()})));
    // The item just added has the same UID as the X- component. A removal that went by UID alone
    // would take both, and the comparison below would find the foreign lines gone.
    ASSERT_TRUE(handler->RemoveComponents(List({item.get()})));
    EXPECT_EQ(::Test::ReadFile(m_File),
              Lines("BEGIN:VCALENDAR\nVERSION:2.0\nX-WR-CALNAME:Work\n" + foreign + "END:VCALENDAR\n"));
}

TEST_F(IcsForeignFile, TheCalendarNameIsWrittenWhereItStood)
{
    // The name has a parameter of its own and stands between other header lines, so both a name
    // written anew and one moved to the end of the header would be noticed.
    const std::string header = "PRODID:-//Elsewhere//EN\nVERSION:2.0\nX-WR-CALNAME;X-UNKNOWN=1:Somebody else's\n"
                               "X-WR-TIMEZONE:Europe/Berlin\nX-WR-CALDESC:\n";
    const std::string item = "BEGIN:VEVENT\nUID:kept\nDTSTAMP:20240101T000000Z\nSUMMARY:Kept\nEND:VEVENT\n";
    ::Test::WriteFile(m_File, Lines("BEGIN:VCALENDAR\n" + header + item + "END:VCALENDAR\n"));
    auto handler = Handler(L"Work", m_File);
    // An empty list gives the handler nothing to write, so the file keeps even its old name
    // although the handler's is "Work". There is no Reload before it: the handler must take what
    // is in the file into account by itself.
    ASSERT_TRUE(handler->AddComponents(wxArrayPtrVoid()));
    EXPECT_EQ(::Test::ReadFile(m_File), Lines("BEGIN:VCALENDAR\n" + header + item + "END:VCALENDAR\n"));
    // Now there is an item to write, and the name is brought up to date along with it.
    ASSERT_TRUE(handler->AddComponents(List({m_Fresh.get()})));
    const std::string saved = ::Test::ReadFile(m_File);
    // The name's value changes, the other program's parameter stays.
    EXPECT_EQ(saved.rfind(Lines("BEGIN:VCALENDAR\nPRODID:-//Elsewhere//EN\nVERSION:2.0\nX-WR-CALNAME;X-UNKNOWN=1:Work\n"
                                "X-WR-TIMEZONE:Europe/Berlin\nX-WR-CALDESC:\n" +
                                item + "BEGIN:VEVENT\nUID:fresh\n"),
                          0),
              0u)
        << saved;
}

TEST_F(IcsForeignFile, AFileWhoseLastLineHasNoLineEndTakesTheNewItemInside)
{
    const std::string item = "BEGIN:VEVENT\nUID:kept\nDTSTAMP:20240101T000000Z\nSUMMARY:Kept\nEND:VEVENT\n";
    ::Test::WriteFile(m_File, Lines("BEGIN:VCALENDAR\nVERSION:2.0\n" + item) + "END:VCALENDAR");
    auto handler = Handler(L"Work", m_File);
    ASSERT_TRUE(handler->AddComponents(List({m_Fresh.get()})));
    const std::string saved = ::Test::ReadFile(m_File);
    // The file's own item keeps its place and the new one follows it directly, so this also shows
    // that END:VCALENDAR was not left standing before the new item.
    EXPECT_EQ(
        saved.rfind(Lines("BEGIN:VCALENDAR\nVERSION:2.0\nX-WR-CALNAME:Work\n" + item + "BEGIN:VEVENT\nUID:fresh\n"), 0),
        0u)
        << saved;
    // The last line stays without a line end, as it was read, while the lines of the new item
    // before it are complete.
    const std::string end = "SUMMARY:New\r\nEND:VEVENT\r\nEND:VCALENDAR";
    // Makes sure the unsigned subtraction in the next check cannot wrap around.
    ASSERT_GT(saved.size(), end.size());
    EXPECT_EQ(saved.substr(saved.size() - end.size()), end) << saved;
}
