// Tests of the event list's content: the records of the coming days, their texts and order, the headers
// and the relative day names (with a test catalog's plural forms).
#include "data/StoreTestSupport.h"
#include "windows/EventListContent.h"
#include "windows/TestCatalog.h"

#include <wx/translation.h>

#include <cstdint>

using namespace StoreTest;
using namespace CatalogTest;

namespace
{
// Copies the converted bytes into the string at once, as the buffer that utf8_str() may return
// lives only until the end of the expression.
std::string Utf8(const wxString& text) { return std::string(text.utf8_str()); }

/// Today is Wednesday 16 December 2026, noon, in Berlin; times show as "%H:%M".
class EventListContentTest : public ::testing::Test
{
protected:
    // Runs once every member is built, so the time format is in force before a test body starts.
    // The override lives as long as the fixture, and each test gets a fresh one.
    EventListContentTest()
    {
        UtilSettingValues values;
        values.timeFormat = wxS("%H:%M");
        utilSettings = std::make_unique<UtilSettingsOverride>(values);
    }

    // The toolkit keeps the local zone's offset from its first use for good: it is taken in the process's
    // own zone, before this test's.
    const long processOffset = wxDateTime::TimeZone(wxDateTime::Local).GetOffset();
    ::Test::ScopedTimeZone zone{"Europe/Berlin"};
    std::unique_ptr<UtilSettingsOverride> utilSettings;
    // Members are built in the order they are declared, so this must stay below zone: noon has to
    // be worked out in Berlin time, not in the zone the process started with.
    ScopedNow now{Local(2026, 12, 16, 12)};
    CComponentStore store;
    NullHandler home{L"Home"}, work{L"Work"};
    // Defaults until a test changes a field. Records() and Relative() read it on each call, so a
    // change takes effect at the next call and stays for the rest of that test.
    EventListSettings settings;

    // Takes the property lines of one event. A failed ASSERT_TRUE leaves only this helper, not the
    // calling test, which goes on without the item.
    void Add(const std::string& lines, std::initializer_list<CCalendarHandler*> calendars = {})
    {
        ASSERT_TRUE(store.AddComponent(Event(lines), Calendars(calendars), 0));
        store.FlushComponents();
    }
    /// Each record as "day offset|text".
    std::vector<std::string> Records()
    {
        std::vector<std::string> out;
        // The offset counts calendar days, not spans of 24 hours: from noon today, an event at
        // 08:00 tomorrow is 20 hours away and still gives 1.
        for (const EventListEntry& record : CEventListContent::Build(store, CUtil::Now(), settings))
            out.push_back(std::to_string(CUtil::DaysBetween(CUtil::Now(), record.Day)) + "|" + Utf8(record.Text));
        return out;
    }
    std::string Relative(int days)
    {
        // Fixed to the same date as the fixture's clock, and AddDays changes it in place. A test
        // that moves the clock to another day can't use this helper, since its offsets would no
        // longer count from today.
        wxDateTime date = Local(2026, 12, 16);
        CUtil::AddDays(date, days);
        return Utf8(CEventListContent::FormatRelativeDate(date, settings));
    }
};

using Lines = std::vector<std::string>;
} // namespace

TEST_F(EventListContentTest, RelativeNamesInBothWeekModes)
{
    struct Case
    {
        int days;
        bool fromStartOfWeek;
        int firstWeekday;
        const char* expected;
    };
    // With weeks from Monday, this one runs from 14 to 20 December. Day 4 is Sunday the 20th and
    // keeps its bare name, day 5 is Monday the 21st and falls into next week. Backwards, day -2 is
    // Monday the 14th, still this week, and day -3 is already last week. Counted by days, 5 and 6
    // stay bare and the week phrase starts at 7, but the week number still changes on a Monday:
    // day 11 is "next week", day 12 "in 2 weeks".
    const Case cases[] = {
        // Weeks counted from the first weekday (Monday).
        {0, true, 1, "Today"},
        {1, true, 1, "Tomorrow"},
        {-1, true, 1, "Yesterday"},
        {3, true, 1, "Saturday"},
        {4, true, 1, "Sunday"},
        {5, true, 1, "Monday next week"},
        {7, true, 1, "Wednesday next week"},
        {11, true, 1, "Sunday next week"},
        {12, true, 1, "Monday in 2 weeks"},
        {33, true, 1, "Monday in 5 weeks"},
        {-2, true, 1, "Last Monday"},
        {-3, true, 1, "Sunday last week"},
        {-9, true, 1, "Monday last week"},
        {-10, true, 1, "Sunday 2 weeks ago"},
        {-24, true, 1, "Sunday 4 weeks ago"},
        // A week starting on Thursday: tomorrow is already next week.
        {1, true, 4, "Thursday next week"},
        // Counted by days.
        {0, false, 1, "Today"},
        {1, false, 1, "Tomorrow"},
        {-1, false, 1, "Yesterday"},
        {5, false, 1, "Monday"},
        {6, false, 1, "Tuesday"},
        {7, false, 1, "Wednesday next week"},
        {11, false, 1, "Sunday next week"},
        {12, false, 1, "Monday in 2 weeks"},
        {14, false, 1, "Wednesday in 2 weeks"},
        {-3, false, 1, "Last Sunday"},
        {-6, false, 1, "Last Thursday"},
        {-7, false, 1, "Wednesday last week"},
        {-7, false, 3, "Wednesday"},
        {-10, false, 1, "Sunday 2 weeks ago"},
    };
    for (const Case& c : cases)
    {
        settings.ageFromStartOfWeek = c.fromStartOfWeek;
        settings.firstWeekday = c.firstWeekday;
        EXPECT_EQ(Relative(c.days), c.expected)
            << c.days << " days, from start of week " << c.fromStartOfWeek << ", first weekday " << c.firstWeekday;
    }

    // The turn of the year.
    ScopedNow newYearsEve(Local(2026, 12, 31, 23, 30));
    // Midnight is only half an hour away and the year changes, yet the date counts as one day
    // ahead. The settings are those of the last case above, counting by days.
    EXPECT_EQ(Utf8(CEventListContent::FormatRelativeDate(Local(2027, 1, 1), settings)), "Tomorrow");
}

TEST_F(EventListContentTest, WeekdayNamesTakeTheCatalogsPluralForm)
{
    // Three forms: 1; 2-4 (not 12-14); the rest.
    ScopedCatalog catalog(
        MessageCatalog("nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);",
                       {{Bytes("Monday\0Monday"), Bytes("poniedzialek\0poniedzialki\0poniedzialkow")},
                        {"%1 in %2 weeks", "%1 za %2 tyg."},
                        {"%1 %2 weeks ago", "%1 %2 tyg. temu"},
                        {"%1 next week", "%1 w przyszlym tyg."},
                        {"Tomorrow", "Jutro"}}));
    // Stops here when the catalog isn't in use; otherwise every case below would fail with an
    // English name and hide the cause.
    ASSERT_TRUE(catalog.Loaded());
    // The number of weeks picks the form of the weekday: 1 for next week gives form 0, 2 gives
    // form 1 and 5 gives form 2, both ahead and back. Saturday has no entry in the catalog, so it
    // stays English. The cases rely on the default settings counting from the start of the week,
    // as day 5 would otherwise have no week phrase.
    const std::pair<int, const char*> cases[] = {
        {1, "Jutro"},
        {5, "poniedzialek w przyszlym tyg."},
        {12, "poniedzialki za 2 tyg."},
        {33, "poniedzialkow za 5 tyg."},
        {-16, "poniedzialki 2 tyg. temu"},
        {-37, "poniedzialkow 5 tyg. temu"},
        {3, "Saturday"},
    };
    for (const auto& [days, expected] : cases) EXPECT_EQ(Relative(days), expected) << days << " days";
}

TEST_F(EventListContentTest, HeaderFormats)
{
    // "%HS" gives the name without its week phrase, so day 12 is plain "Monday". "%HE" gives the
    // phrase with its "%1" still in place.
    const std::tuple<const char*, int, const char*> cases[] = {
        {"%HS, %d %B", 1, "Tomorrow, 17 December"},
        {"in %D days: %A", 5, "in 5 days: Monday"},
        {"%HS", 12, "Monday"},
        // The phrase around the name is text, even where it holds no date codes.
        {"%HE", 5, "%1 next week"},
    };
    for (const auto& [format, days, expected] : cases)
    {
        settings.headerFormat = format;
        // A new capture for each format, so that an assertion is reported for the format that
        // raised it. The text alone could look right although the toolkit had objected to a code.
        LogCapture log;
        EXPECT_EQ(Relative(days), expected) << format;
        EXPECT_FALSE(log.Has("assertion")) << format << ": " << log.Text();
    }
}

TEST_F(EventListContentTest, RecordsOfTheComingDaysInOrder)
{
    Add("UID:a\nSUMMARY:Standup\nLOCATION:Room 1\nDTSTART:20261216T090000\nDTEND:20261216T093000", {&home});
    Add("UID:b\nSUMMARY:alpha\nDTSTART:20261216T090000", {&home, &work});
    Add("UID:c\nSUMMARY:Holiday\nDTSTART;VALUE=DATE:20261216\nDTEND;VALUE=DATE:20261217", {&work});
    Add("UID:d\nSUMMARY:Review\nDTSTART:20261217T080000\nDTEND:20261217T090000", {&work});
    Add("UID:e\nSUMMARY:Far away\nDTSTART:20261224T080000", {&home});
    Add("UID:f\nSUMMARY:Gone\nDTSTART:20261215T080000", {&home});
    // Has no summary, so its text is just the location with the space that would part the two.
    Add("UID:g\nLOCATION:Somewhere\nDTSTART;VALUE=DATE:20261218", {&home});

    // Same minute: by the whole text, times included.
    EXPECT_EQ(Records(), Lines({"0|Holiday", "0|09:00 - 09:30 Standup (Room 1)", "0|09:00 alpha",
                                "1|08:00 - 09:00 Review", "2| (Somewhere)"}));

    // Hiding the start time takes the end time with it: Review loses "08:00 - 09:00" altogether.
    // The calendar filter keeps an event that is in Work among others, and its text still names
    // all its calendars, as with alpha.
    settings.showStartTime = false;
    settings.showLocation = false;
    settings.showCalendar = true;
    settings.calendarFilter = wxS("Work");
    EXPECT_EQ(Records(), Lines({"0|Holiday [Work]", "0|alpha [Home, Work]", "1|Review [Work]"}));

    // Back to the defaults, since the filter set above would drop "Far away", which is only in
    // Home.
    settings = EventListSettings();
    settings.showEndTime = false;
    // The count includes today, so 9 covers the offsets 0 to 8 and just reaches 24 December. Zero
    // or a negative count lists nothing.
    settings.showComingEvents = 9;
    EXPECT_EQ(Records().back(), "8|08:00 Far away");
    for (int days : {0, -1})
    {
        settings.showComingEvents = days;
        EXPECT_TRUE(Records().empty()) << days;
    }
}

TEST_F(EventListContentTest, AllDayAndOpenEndedRecordsEndOnTheirFirstDay)
{
    Add("UID:a\nSUMMARY:one day\nDTSTART;VALUE=DATE:20261216\nDTEND;VALUE=DATE:20261217");
    Add("UID:b\nSUMMARY:open\nDTSTART:20261216T150000");
    Add("UID:c\nSUMMARY:two days\nDTSTART;VALUE=DATE:20261216\nDURATION:P2D");
    const std::vector<EventListEntry> records = CEventListContent::Build(store, CUtil::Now(), settings);
    // Three events make four records, as "two days" is listed on the 16th and again on the 17th.
    // This has to be an ASSERT because records[2] is read below.
    ASSERT_EQ(records.size(), 4u);
    for (const EventListEntry& record : records)
    {
        const std::string text = Utf8(record.Text);
        // Start is midnight of the event's first day, even for the timed event and for the second
        // record of "two days"; the time of day is held in SecondsOfDay.
        EXPECT_EQ(record.Start, Local(2026, 12, 16)) << text;
        // End is the last day itself, while DTEND of an all-day event names the day after: "one
        // day" has its DTEND on the 17th but ends on the 16th.
        EXPECT_EQ(CUtil::DaysBetween(record.Start, record.End), text == "two days" ? 1 : 0) << text;
        EXPECT_EQ(record.AllDay, text != "15:00 open") << text;
    }
    // Third because all-day records come first within a day; the second "two days" record follows
    // under the next day.
    EXPECT_EQ(Utf8(records[2].Text), "15:00 open");
    EXPECT_EQ(records[2].SecondsOfDay, 15 * 3600);
}

TEST_F(EventListContentTest, MultiDayEventsListedOnEachDayOrOnceWhenGrouped)
{
    Add("UID:trip\nSUMMARY:Trip\nDTSTART;VALUE=DATE:20261216\nDTEND;VALUE=DATE:20261219");
    Add("UID:talk\nSUMMARY:Talk\nDTSTART:20261217T100000\nDTEND:20261217T110000");
    // A weekly two-day event: each occurrence is listed once, under its own days.
    Add("UID:camp\nSUMMARY:Camp\nDTSTART;VALUE=DATE:20261211\nDTEND;VALUE=DATE:20261213\nRRULE:FREQ=WEEKLY");
    settings.showComingEvents = 10;

    // Ten days reach offset 9, so the camp of 25 and 26 December shows its first day only. On day
    // 2 Camp stands before Trip by its text.
    EXPECT_EQ(Records(), Lines({"0|Trip", "1|Trip", "1|10:00 - 11:00 Talk", "2|Camp", "2|Trip", "3|Camp", "9|Camp"}));

    settings.groupMultidayEvents = true;
    EXPECT_EQ(Records(), Lines({"0|Trip", "1|10:00 - 11:00 Talk", "2|Camp", "9|Camp"}));
    const std::vector<EventListEntry> records = CEventListContent::Build(store, CUtil::Now(), settings);
    std::vector<std::string> headers;
    // The first record has no predecessor and passes null. Grouped records get a header for their
    // span of days, which may run past the listed days: the last one ends on day 10.
    for (size_t i = 0; i < records.size(); ++i)
        if (CEventListContent::NeedsHeader(i ? &records[i - 1] : nullptr, records[i], settings))
            headers.push_back(Utf8(CEventListContent::FormatEventDate(records[i], settings)));
    EXPECT_EQ(headers,
              Lines({"Today - Friday", "Tomorrow", "Friday - Saturday", "Friday next week - Saturday next week"}));

    settings.groupMultidayEvents = false;
    headers.clear();
    const std::vector<EventListEntry> ungrouped = CEventListContent::Build(store, CUtil::Now(), settings);
    // Without grouping a header appears only where the day changes, so the seven records make five
    // headers.
    for (size_t i = 0; i < ungrouped.size(); ++i)
        if (CEventListContent::NeedsHeader(i ? &ungrouped[i - 1] : nullptr, ungrouped[i], settings))
            headers.push_back(Utf8(CEventListContent::FormatEventDate(ungrouped[i], settings)));
    EXPECT_EQ(headers, Lines({"Today", "Tomorrow", "Friday", "Saturday", "Friday next week"}));
}

TEST_F(EventListContentTest, DismissedOccurrencesHidden)
{
    // A daily event whose alarm of today (08:50) was dismissed at 08:55.
    Add("UID:daily\nSUMMARY:Pills\nDTSTART:20261201T090000\nRRULE:FREQ=DAILY\n"
        "X-SORVANDINE-LASTALARMACK:20261216T075500Z\n"
        "BEGIN:VALARM\nACTION:DISPLAY\nTRIGGER:-PT10M\nEND:VALARM");
    // Without an alarm, an acknowledgement hides nothing.
    Add("UID:plain\nSUMMARY:Plain\nDTSTART:20261216T100000\nX-SORVANDINE-LASTALARMACK:20261216T110000Z");
    // Makes sure the store worked out an alarm for the event; without one, an acknowledgement
    // would hide nothing and the test would check the wrong case.
    ASSERT_TRUE(store.FindComponent(wxS("daily"))->alarmTime.IsValid());
    settings.showComingEvents = 2;
    settings.showStartTime = false;

    EXPECT_EQ(Records(), Lines({"0|Pills", "0|Plain", "1|Pills"}));
    settings.hideDismissed = true;
    // 07:55 UTC is 08:55 in Berlin, after today's alarm at 08:50 but before tomorrow's, so only
    // today's occurrence goes.
    EXPECT_EQ(Records(), Lines({"0|Plain", "1|Pills"}));
}

TEST_F(EventListContentTest, CompareEntries)
{
    auto record = [](const wxDateTime& day, bool allDay, int seconds, const char* text)
    {
        EventListEntry entry;
        entry.Day = day;
        entry.AllDay = allDay;
        entry.SecondsOfDay = seconds;
        entry.Text = wxString::FromUTF8(text);
        return entry;
    };
    const wxDateTime monday = Local(2026, 12, 21), tuesday = Local(2026, 12, 22);
    // The day decides first, and a record without a valid day comes after those with one; two such
    // records are equal whatever else they hold. Within a day, all-day records come before timed
    // ones and ignore their seconds, so "b" at 50 follows "A" at 10. Timed records go by seconds,
    // then by text regardless of case.
    const struct
    {
        EventListEntry a, b;
        int sign;
    } cases[] = {
        {record(monday, false, 0, "x"), record(tuesday, true, 0, "a"), -1},
        {record(wxDateTime(), true, 0, "a"), record(tuesday, false, 0, "x"), 1},
        {record(wxDateTime(), true, 0, "a"), record(wxDateTime(), false, 0, "x"), 0},
        {record(monday, true, 0, "z"), record(monday, false, 0, "a"), -1},
        {record(monday, true, 50, "b"), record(monday, true, 10, "A"), 1},
        {record(monday, false, 50, "a"), record(monday, false, 60, "A"), -1},
        {record(monday, false, 60, "Beta"), record(monday, false, 60, "alpha"), 1},
        {record(monday, false, 60, "Same"), record(monday, false, 60, "same"), 0},
    };
    for (const auto& c : cases)
    {
        const int result = CEventListContent::CompareEntries(c.a, c.b);
        // Reduces the result to -1, 0 or 1, as only its sign matters to the order.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << Utf8(c.a.Text) << " / " << Utf8(c.b.Text);
    }
}

// Outside the fixture's zone: a format with "%l" makes the toolkit format by itself, which fixes the
// local zone's offset for the rest of the process at its first use.
TEST(EventListHeaderFormat, ThePhraseIsWrittenAsItStandsBesideTheToolkitsOwnCodes)
{
    ScopedNow now(Local(2026, 12, 16, 12));
    EventListSettings settings;
    // "%l" prints the milliseconds, 000 at midnight. The "%1" that "%HE" brings in must come
    // through the toolkit's formatting untouched.
    settings.headerFormat = wxS("[%l] %HE");
    LogCapture log;
    EXPECT_EQ(Utf8(CEventListContent::FormatRelativeDate(Local(2026, 12, 21), settings)), "[000] %1 next week");
    EXPECT_FALSE(log.Has("assertion")) << log.Text();
}
