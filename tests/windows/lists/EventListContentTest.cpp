// Tests of the event list's content: the records of the coming days, their texts and order, the headers
// and the relative day names (with a test catalog's plural forms).
#include "data/StoreTestSupport.h"
#include "windows/lists/EventListContent.h"
#include "windows/TestCatalog.h"

#include <wx/translation.h>

#include <cstdint>

using namespace StoreTest;
using namespace CatalogTest;

namespace
{

/// Today is Wednesday 16 December 2026, noon, in Berlin; times show as "%H:%M".
class EventListContentTest : public ::testing::Test
{
protected:
    // The member initialisers have already run when this body starts, so the override is installed
    // last, after the zone, the frozen clock and the store. The fixed pattern makes texts such as
    // "09:00 - 09:30" independent of the machine's own time format.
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
    // Starts empty and is filled by the constructor body, since the override needs a settings
    // object prepared first. As a member it lasts for the whole test and is released before the
    // zone, which is declared above it.
    std::unique_ptr<UtilSettingsOverride> utilSettings;
    // Must stay below the zone: Local() reads its numbers as local time, so noon would otherwise
    // mean noon in the process's own zone.
    ScopedNow now{Local(2026, 12, 16, 12)};
    CComponentStore store;
    NullHandler home{L"Home"}, work{L"Work"};
    // Passed to each call under test and changed freely by the tests. GoogleTest builds a new
    // fixture for each test, so changes do not leak from one to the next, but within a test they
    // last until they are reset.
    EventListSettings settings;

    // Commits one event and flushes at once, so the next query sees it. The order of Add calls is
    // therefore the order of commits. A failed ASSERT leaves this helper before the flush but does
    // not end the calling test, which then goes on without the event.
    void Add(const std::string& lines, std::initializer_list<CCalendarHandler*> calendars = {})
    {
        ASSERT_TRUE(store.AddComponent(Event(lines), Calendars(calendars), 0));
        store.FlushComponents();
    }
    /// Each record as "day offset|text".
    std::vector<std::string> Records()
    {
        // Offsets count from the frozen clock's day: a record of 18 December reads "2|...". The
        // list's order is kept, so a comparison with the result checks order and texts together.
        std::vector<std::string> out;
        for (const EventListEntry& record : CEventListContent::Build(store, CUtil::Now(), settings))
            out.push_back(std::to_string(CUtil::DaysBetween(CUtil::Now(), record.Day)) + "|" + Text(record.Text));
        return out;
    }
    std::string Relative(int days)
    {
        // Spelled out rather than taken from CUtil::Now(), so it has to stay the same day as the
        // fixture's clock. It is midnight while the clock says noon, which means the names must
        // come from calendar days and not from elapsed hours.
        wxDateTime date = Local(2026, 12, 16);
        CUtil::AddDays(date, days);
        return Text(CEventListContent::FormatRelativeDate(date, settings));
    }
};

using Lines = std::vector<std::string>;
} // namespace

// Today's week runs from Monday the 14th to Sunday the 20th. Counted from the week's start, +4 is
// still plain "Sunday" while +5, the 21st, is "Monday next week"; +33 is 18 January, five Mondays
// after the 14th, hence "in 5 weeks". Counted by days, the bare weekday reaches to +6, and beyond
// that the phrase turns at Mondays and not at multiples of seven: +11 is "next week", +12 "in 2
// weeks".
TEST_F(EventListContentTest, RelativeNamesInBothWeekModes)
{
    struct Case
    {
        int days;
        bool fromStartOfWeek;
        int firstWeekday;
        const char* expected;
    };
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
        // Both fields are set on each pass, so no row depends on the one before it. The last row's
        // values, counting by days with Monday first, stay in force for the check after the loop.
        settings.ageFromStartOfWeek = c.fromStartOfWeek;
        settings.firstWeekday = c.firstWeekday;
        EXPECT_EQ(Relative(c.days), c.expected)
            << c.days << " days, from start of week " << c.fromStartOfWeek << ", first weekday " << c.firstWeekday;
    }

    // The turn of the year.
    ScopedNow newYearsEve(Local(2026, 12, 31, 23, 30));
    // At 23:30 the new year is half an hour away, yet it counts as one full day ahead. A
    // difference in hours rounded down would give "Today", and one taken from the day of the year
    // would go wrong across the boundary.
    EXPECT_EQ(Text(CEventListContent::FormatRelativeDate(Local(2027, 1, 1), settings)), "Tomorrow");
}

// The weekday is looked up as a singular and plural pair, which gettext catalogs store with a NUL
// between the two, and the number that picks the form is the count of weeks, not of days. At +12
// that is 2, giving "poniedzialki"; at +33 it is 5, giving "poniedzialkow"; "next week" counts as
// 1. Saturday has no entry in the catalog and falls back to its English name. The rows rely on the
// default settings counting from the week's start, or +5 would be a bare Monday.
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
    // Without the catalog each translated row would fail with an English text, so the test stops
    // here and names the real cause.
    ASSERT_TRUE(catalog.Loaded());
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
    // "%HS" yields the bare name, without "in 2 weeks" at +12, and "%HE" the phrase that would
    // surround it, with its "%1" left in place. "%D" is the distance in days, and ordinary date
    // codes may be mixed in.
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
        // A new capture for each format, so a message belongs to the row that caused it. The
        // toolkit asserts on date codes it does not know, and a "%1" handed on to it as part of
        // the format would show up here even if the text came out right.
        LogCapture log;
        EXPECT_EQ(Relative(days), expected) << format;
        EXPECT_FALSE(log.Has("assertion")) << format << ": " << log.Text();
    }
}

// The clock says noon, but the nine o'clock events are still expected: the list goes by days, not
// by what is already over. Within a day the all-day record comes first, then the start time
// decides, then the text. "09:00 - 09:30 Standup" precedes "09:00 alpha" because "-" sorts before
// "a". The event without a summary keeps the space in front of its location.
TEST_F(EventListContentTest, RecordsOfTheComingDaysInOrder)
{
    Add("UID:a\nSUMMARY:Standup\nLOCATION:Room 1\nDTSTART:20261216T090000\nDTEND:20261216T093000", {&home});
    Add("UID:b\nSUMMARY:alpha\nDTSTART:20261216T090000", {&home, &work});
    Add("UID:c\nSUMMARY:Holiday\nDTSTART;VALUE=DATE:20261216\nDTEND;VALUE=DATE:20261217", {&work});
    Add("UID:d\nSUMMARY:Review\nDTSTART:20261217T080000\nDTEND:20261217T090000", {&work});
    Add("UID:e\nSUMMARY:Far away\nDTSTART:20261224T080000", {&home});
    Add("UID:f\nSUMMARY:Gone\nDTSTART:20261215T080000", {&home});
    Add("UID:g\nLOCATION:Somewhere\nDTSTART;VALUE=DATE:20261218", {&home});

    // Same minute: by the whole text, times included.
    EXPECT_EQ(Records(), Lines({"0|Holiday", "0|09:00 - 09:30 Standup (Room 1)", "0|09:00 alpha",
                                "1|08:00 - 09:00 Review", "2| (Somewhere)"}));

    // With the filter on "Work", an event in both calendars stays and still names both, while
    // those in Home alone drop out. The shorter texts leave the order of the days as it was.
    settings.showStartTime = false;
    settings.showLocation = false;
    settings.showCalendar = true;
    settings.filter.calendars = CUtil::StringToArray(wxS("Work"), wxS(";"));
    EXPECT_EQ(Records(), Lines({"0|Holiday [Work]", "0|alpha [Home, Work]", "1|Review [Work]"}));

    // Starts again from the defaults; otherwise the calendar filter would still hide the event of
    // the 24th, which belongs to Home.
    settings = EventListSettings();
    settings.showEndTime = false;
    // The count includes today, so 9 covers offsets 0 to 8 and just reaches 24 December, which is
    // 8 days ahead.
    settings.showComingEvents = 9;
    EXPECT_EQ(Records().back(), "8|08:00 Far away");
    // Zero and negative counts give an empty list rather than an error or an unlimited one.
    for (int days : {0, -1})
    {
        settings.showComingEvents = days;
        EXPECT_TRUE(Records().empty()) << days;
    }
}

// DTEND of an all-day event is exclusive: the 17th means the event ends on the 16th. An event with
// no end gets its start day as its end, and a duration of two days from the 16th ends on the 17th.
TEST_F(EventListContentTest, AllDayAndOpenEndedRecordsEndOnTheirFirstDay)
{
    Add("UID:a\nSUMMARY:one day\nDTSTART;VALUE=DATE:20261216\nDTEND;VALUE=DATE:20261217");
    Add("UID:b\nSUMMARY:open\nDTSTART:20261216T150000");
    Add("UID:c\nSUMMARY:two days\nDTSTART;VALUE=DATE:20261216\nDURATION:P2D");
    const std::vector<EventListEntry> records = CEventListContent::Build(store, CUtil::Now(), settings);
    // Three events make four records, because the two-day one is listed on the 16th and again on
    // the 17th. The size is asserted since index 2 is used below.
    ASSERT_EQ(records.size(), 4u);
    for (const EventListEntry& record : records)
    {
        const std::string text = Text(record.Text);
        // Start is the first day of the event, not the day it is listed under, so the record of
        // the 17th also says the 16th.
        EXPECT_EQ(record.Start, Local(2026, 12, 16)) << text;
        EXPECT_EQ(CUtil::DaysBetween(record.Start, record.End), text == "two days" ? 1 : 0) << text;
        EXPECT_EQ(record.AllDay, text != "15:00 open") << text;
    }
    // The two all-day records of the 16th take places 0 and 1, the timed one follows, and the
    // second day of "two days" comes last.
    EXPECT_EQ(Text(records[2].Text), "15:00 open");
    EXPECT_EQ(records[2].SecondsOfDay, 15 * 3600);
}

// Ten days cover offsets 0 to 9. The trip fills 0, 1 and 2. The camp of 11 and 12 December is
// over, so its next occurrences are the 18th and 19th (2 and 3) and the 25th and 26th, of which
// only offset 9 falls inside the span. Grouped, an occurrence keeps just the record of its first
// day.
TEST_F(EventListContentTest, MultiDayEventsListedOnEachDayOrOnceWhenGrouped)
{
    Add("UID:trip\nSUMMARY:Trip\nDTSTART;VALUE=DATE:20261216\nDTEND;VALUE=DATE:20261219");
    Add("UID:talk\nSUMMARY:Talk\nDTSTART:20261217T100000\nDTEND:20261217T110000");
    // A weekly two-day event: each occurrence is listed once, under its own days.
    Add("UID:camp\nSUMMARY:Camp\nDTSTART;VALUE=DATE:20261211\nDTEND;VALUE=DATE:20261213\nRRULE:FREQ=WEEKLY");
    settings.showComingEvents = 10;

    EXPECT_EQ(Records(), Lines({"0|Trip", "1|Trip", "1|10:00 - 11:00 Talk", "2|Camp", "2|Trip", "3|Camp", "9|Camp"}));

    settings.groupMultidayEvents = true;
    EXPECT_EQ(Records(), Lines({"0|Trip", "1|10:00 - 11:00 Talk", "2|Camp", "9|Camp"}));
    // Headers depend on neighbours: each record is judged against the one before it, with null for
    // the first. Grouped records carry a range, so the last header runs to Saturday the 26th
    // although that day lies beyond the ten days asked for.
    const std::vector<EventListEntry> records = CEventListContent::Build(store, CUtil::Now(), settings);
    std::vector<std::string> headers;
    for (size_t i = 0; i < records.size(); ++i)
        if (CEventListContent::NeedsHeader(i ? &records[i - 1] : nullptr, records[i], settings))
            headers.push_back(Text(CEventListContent::FormatEventDate(records[i], settings)));
    EXPECT_EQ(headers,
              Lines({"Today - Friday", "Tomorrow", "Friday - Saturday", "Friday next week - Saturday next week"}));

    // Ungrouped, seven records share five headers: records under the same day follow one header,
    // and each names a single day.
    settings.groupMultidayEvents = false;
    headers.clear();
    const std::vector<EventListEntry> ungrouped = CEventListContent::Build(store, CUtil::Now(), settings);
    for (size_t i = 0; i < ungrouped.size(); ++i)
        if (CEventListContent::NeedsHeader(i ? &ungrouped[i - 1] : nullptr, ungrouped[i], settings))
            headers.push_back(Text(CEventListContent::FormatEventDate(ungrouped[i], settings)));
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
    // The hiding under test applies to entries with a valid alarm time. If the alarm had not been
    // read, the event would count as one without an alarm, so that is ruled out first.
    ASSERT_TRUE(store.FindComponent(wxS("daily"))->alarmTime.IsValid());
    settings.showComingEvents = 2;
    settings.showStartTime = false;

    EXPECT_EQ(Records(), Lines({"0|Pills", "0|Plain", "1|Pills"}));
    // Today's alarm at 08:50 is not later than the acknowledgement at 07:55 UTC, which is 08:55 in
    // Berlin, so today's occurrence goes. Tomorrow's alarm lies after it and its occurrence stays.
    settings.hideDismissed = true;
    EXPECT_EQ(Records(), Lines({"0|Plain", "1|Pills"}));
}

namespace
{
// Takes a copy, so the caller's time is untouched. An invalid time comes back invalid, which
// callers go on to test for.
wxDateTime MidnightOf(wxDateTime time)
{
    if (time.IsValid()) time.ResetTime();
    return time;
}

/// The records as a plain walk makes them: the query of each single day, whose occurrences the entries
/// record; every text worked out afresh; the records sorted by CompareEntries, those it holds equal in the
/// order they were made.
std::vector<EventListEntry> ReferenceRecords(CComponentStore& store, const wxDateTime& today,
                                             const EventListSettings& settings)
{
    const ComponentFilter& filter = settings.filter;
    std::vector<EventListEntry> made;
    // Used when grouping: the entry and the start day of each record already made, so later days
    // of the same occurrence can be passed over.
    std::vector<std::pair<const ComponentEntry*, wxDateTime>> listed;
    wxDateTime day = MidnightOf(today);
    for (int n = 0; n < settings.showComingEvents; ++n, CUtil::AddDays(day, 1))
    {
        std::vector<ComponentEntry*> items;
        store.GetItems(items, day, EVENTS_OF_DAY, &filter);
        for (ComponentEntry* entry : items)
        {
            icalcomponent* component = entry->component;
            // The query for this day has just set lastOccurrence, and the next day's query may set
            // it anew, so it is read within this pass. When it is invalid, the event's own start
            // is used further down.
            const wxDateTime occurrenceDay = MidnightOf(entry->lastOccurrence);
            if (settings.groupMultidayEvents && std::any_of(listed.begin(), listed.end(),
                                                            [&](const auto& seen) {
                                                                // The entry alone decides when no occurrence is
                                                                // recorded; otherwise the start day must match too.
                                                                // A camp of the 26th to the 28th is skipped on the
                                                                // 27th, while the same entry's occurrence of 2 April
                                                                // still gets its own record.
                                                                return seen.first == entry &&
                                                                       (!occurrenceDay.IsValid() ||
                                                                        seen.second == occurrenceDay);
                                                            }))
                continue;

            const icaltimetype dtstart = icalcomponent_get_dtstart(component);
            // A DURATION counts as an end as well, since icalcomponent_get_dtend works one out
            // from it. The flag is kept because finish may become valid below even for an event
            // that has no end.
            const bool hasEnd = icalcomponent_get_first_property(component, ICAL_DTEND_PROPERTY) ||
                                icalcomponent_get_first_property(component, ICAL_DURATION_PROPERTY);
            const icaltimetype end = hasEnd ? icalcomponent_get_dtend(component) : icaltime_null_time();
            wxDateTime start = CUtil::IcalToDateTime(dtstart);
            wxDateTime finish = CUtil::IcalToDateTime(end);
            if (entry->lastOccurrence.IsValid())
            {
                // The properties describe the first occurrence; its length is carried over to the
                // one of this day. Without a valid end the length is zero, so finish equals start.
                const wxTimeSpan length = finish.IsValid() && start.IsValid() ? finish - start : wxTimeSpan();
                start = entry->lastOccurrence;
                finish = start + length;
            }
            if (settings.hideDismissed && entry->alarmTime.IsValid())
            {
                const wxDateTime ack = CUtil::GetLastAlarmAck(component);
                // Two ways to be dismissed: the listed day began before the acknowledgement, or
                // the occurrence's alarm was due by then. For the pills acknowledged on 25 March
                // at 08:55, the 24th and 25th go by the first test; on the 26th both midnight and
                // the alarm at 08:50 lie later, so it stays. The second test also catches an
                // occurrence that is still running on days after its acknowledgement. Skipped
                // entries are not noted in listed.
                if (ack.IsValid() &&
                    (day < ack || (start.IsValid() && start + wxTimeSpan::Seconds(entry->triggerOffset) <= ack)))
                    continue;
            }

            wxString text;
            if (settings.showStartTime && !dtstart.is_date)
            {
                text += start.IsValid() ? CUtil::FormatTime(start) : wxString();
                // hasEnd keeps a repeating event without an end from showing its start twice, and
                // the comparison does the same for one whose end equals its start, such as 12:00
                // to 12:00.
                if (settings.showEndTime && hasEnd && icaltime_compare(end, dtstart) != 0 && finish.IsValid())
                    text += wxS(" - ") + CUtil::FormatTime(finish);
                text += wxS(" ");
            }
            const wxString title = CUtil::GetComponentTitle(component, false, false);
            text += title;
            if (settings.addYears && !title.empty()) text += CComponentStore::GetAnniversaryText(entry, day);
            // The order matters: tags are expanded in the times, title and years, counted from the
            // listed day. Location and calendar names are appended afterwards, so a tag in them
            // stays as written.
            CUtil::ExpandDateTags(text, day);
            wxString location;
            if (settings.showLocation && CUtil::GetTextProperty(component, ICAL_LOCATION_PROPERTY, location) &&
                !location.empty())
                text += wxS(" (") + location + wxS(")");
            if (settings.showCalendar)
            {
                wxArrayString names;
                for (const CCalendarHandler* calendar : entry->calendars) names.Add(calendar->id);
                text += wxS(" [");
                for (size_t i = 0; i < names.size(); ++i) text += (i ? wxS(", ") : wxS("")) + names[i];
                text += wxS("]");
            }
            // Reached with nothing to show, for instance an all-day event with no title, place or
            // calendars. A timed event with start times switched on has at least its space and is
            // kept.
            if (text.empty()) continue;

            EventListEntry record;
            record.Start = MidnightOf(start);
            record.End = record.Start;
            if (finish.IsValid())
            {
                // The exclusive end of an all-day event becomes its last day. If the end is the
                // same date as the start, this lands on the day before, and the next step lifts it
                // back to Start.
                if (end.is_date) CUtil::SubtractDays(finish, 1);
                record.End = MidnightOf(finish);
                if (record.Start.IsValid() && record.End < record.Start) record.End = record.Start;
            }
            if (start.IsValid())
            {
                // Taken from the clock reading, not from the time since midnight: 09:00 gives
                // 32400 even on 28 March, when only eight hours have passed.
                const wxDateTime::Tm tm = start.GetTm();
                record.SecondsOfDay = tm.hour * 3600 + tm.min * 60 + tm.sec;
            }
            record.Text = text;
            // Grouped, a record stands under its first day, which may precede today: a trip begun
            // on 20 March keeps that date in a list starting on the 24th.
            record.Day = settings.groupMultidayEvents ? record.Start : day;
            record.AllDay = dtstart.is_date != 0;
            record.Entry = entry;
            made.push_back(record);
            if (settings.groupMultidayEvents) listed.emplace_back(entry, record.Day);
        }
    }
    // Pointers into made are sorted, so made must not grow from here on. A stable sort is needed
    // because CompareEntries can return 0 for different records, and those must keep the order of
    // the walk.
    std::vector<const EventListEntry*> order;
    for (const EventListEntry& record : made) order.push_back(&record);
    std::stable_sort(order.begin(), order.end(),
                     [](const EventListEntry* a, const EventListEntry* b)
                     { return CEventListContent::CompareEntries(*a, *b) < 0; });
    std::vector<EventListEntry> sorted;
    for (const EventListEntry* record : order) sorted.push_back(*record);
    return sorted;
}

/// Every field of every record, one line each.
std::vector<std::string> Described(const std::vector<EventListEntry>& records)
{
    // Times are written as milliseconds and an invalid one as "-", so a difference in a date that
    // the text does not show still fails the comparison and can be read in its output. The UID
    // separates records whose texts are alike.
    auto instant = [](const wxDateTime& time)
    { return time.IsValid() ? std::to_string(time.GetValue().GetValue()) : std::string("-"); };
    std::vector<std::string> out;
    for (const EventListEntry& record : records)
        out.push_back(Text(record.Text) + "|" + CUtil::GetUID(record.Entry->component).ToStdString() + "|day " +
                      instant(record.Day) + "|" + instant(record.Start) + " to " + instant(record.End) +
                      (record.AllDay ? "|all day|" : "|timed|") + std::to_string(record.SecondsOfDay));
    return out;
}
} // namespace

TEST_F(EventListContentTest, RecordsTheOrderHoldsEqualKeepTheStoresOrder)
{
    // Two holidays equal to the list but for the case of their text, the later start committed first: the
    // store lists the one that started earlier first, and so does the list, every day.
    Add("UID:late\nSUMMARY:Holiday\nDTSTART;VALUE=DATE:20261216\nDTEND;VALUE=DATE:20261219");
    Add("UID:early\nSUMMARY:holiday\nDTSTART;VALUE=DATE:20261215\nDTEND;VALUE=DATE:20261219");
    // Both events cover the 16th, 17th and 18th, so the tie has to be settled the same way three
    // times. UIDs are compared because they show directly which event came first.
    settings.showComingEvents = 3;
    std::vector<std::string> uids;
    for (const EventListEntry& record : CEventListContent::Build(store, CUtil::Now(), settings))
        uids.push_back(Text(CUtil::GetUID(record.Entry->component)));
    EXPECT_EQ(uids, Lines({"early", "late", "early", "late", "early", "late"}));
}

TEST_F(EventListContentTest, RecordsEqualThoseOfTheDayByDayWalk)
{
    // Ten days from Wednesday 24 March 2027: the clocks go forward in the night to Sunday the 28th.
    ScopedNow spring(Local(2027, 3, 24, 12));
    // The yearly event "Kim" has no CATEGORIES line, so this category can reach it only through
    // its calendar, while "Ann" carries the same one itself.
    home.visualCategory = wxS("Birthday");
    // Several rows lean on the clock change. The night shift from 22:00 to 06:00 lasts seven
    // hours, 02:30 does not exist on the 28th, and the call at 16:30 UTC moves from 17:30 to 18:30
    // local time. 08:00 in Tokyo is midnight in Berlin before the change and 01:00 after it, right
    // at the edge of a day. Others cover a cancelled date, equal start and end, a missing start
    // and two locations.
    const std::pair<const char*, std::vector<CCalendarHandler*>> items[] = {
        {"UID:a\nSUMMARY:Standup\nLOCATION:Room 1\nDTSTART:20270324T090000\nDTEND:20270324T093000", {&home, &work}},
        {"UID:b\nSUMMARY:standup\nLOCATION:Room 1\nDTSTART:20270324T090000\nDTEND:20270324T093000", {&work}},
        // Same time: texts that run on past the others, and one that parts early.
        {"UID:v\nSUMMARY:Standup (Room 1) late\nDTSTART:20270324T090000\nDTEND:20270324T093000", {}},
        {"UID:w\nSUMMARY:STANDUP\nDTSTART:20270324T090000", {}},
        {"UID:c\nSUMMARY:Holiday\nDTSTART;VALUE=DATE:20270325\nDTEND;VALUE=DATE:20270327", {&work}},
        {"UID:d\nSUMMARY:Open day\nDTSTART;VALUE=DATE:20270326", {}},
        {"UID:e\nSUMMARY:Night shift\nDTSTART:20270327T220000\nDTEND:20270328T060000\nCATEGORIES:Private", {}},
        {"UID:f\nSUMMARY:Early\nDTSTART:20270301T023000\nDURATION:PT1H\nRRULE:FREQ=DAILY", {&work}},
        {"UID:g\nSUMMARY:Weekly\nDTSTART:20270302T180000\nDURATION:PT2H\nRRULE:FREQ=WEEKLY;BYDAY=TU,FR\n"
         "EXDATE:20270326T180000",
         {}},
        {"UID:h\nSUMMARY:Call\nDTSTART:20270105T163000Z\nDURATION:PT30M\nRRULE:FREQ=WEEKLY;BYDAY=MO,TH", {}},
        {"UID:i\nSUMMARY:Ann\nDTSTART;VALUE=DATE:19800329\nRRULE:FREQ=YEARLY\nCATEGORIES:Birthday", {}},
        {"UID:j\nSUMMARY:Kim\nDTSTART;VALUE=DATE:19900330\nRRULE:FREQ=YEARLY", {&home}},
        {"UID:k\nSUMMARY:Due in [days=20270401] days\nDTSTART:20270325T120000\nDTEND:20270325T120000", {}},
        {"UID:l\nSUMMARY:Pills\nDTSTART:20270301T090000\nRRULE:FREQ=DAILY\n"
         "X-SORVANDINE-LASTALARMACK:20270325T075500Z\nBEGIN:VALARM\nACTION:DISPLAY\nTRIGGER:-PT10M\nEND:VALARM",
         {}},
        {"UID:m\nSUMMARY:Trip\nDTSTART:20270320T080000\nDTEND:20270325T200000", {&work}},
        {"UID:n\nLOCATION:Somewhere\nDTSTART:20270329T100000", {}},
        {"UID:t\nDESCRIPTION:A long note A long note A long note A long note A long note A long note A long note A "
         "long note A long note A long note end\nDTSTART:20270325T110000",
         {}},
        {"UID:u\nDESCRIPTION:Notes only\nLOCATION:Hall\nLOCATION:Annex\nDTSTART:20270325T113000", {}},
        {"UID:o\nSUMMARY:No start\nDTEND:20270330T100000", {}},
        {"UID:p\nSUMMARY:Camp\nDTSTART;VALUE=DATE:20270319\nDURATION:P3D\nRRULE:FREQ=WEEKLY", {&home}},
        {"UID:q\nSUMMARY:Zoned\nDTSTART;TZID=America/New_York:20270325T080000\n"
         "DTEND;TZID=America/New_York:20270325T093000",
         {}},
        {"UID:r\nSUMMARY:Late\nDTSTART;TZID=Asia/Tokyo:20270320T080000\nDURATION:PT1H\nRRULE:FREQ=DAILY;COUNT=20", {}},
    };
    for (const auto& [lines, calendars] : items)
    {
        ASSERT_TRUE(store.AddComponent(Event(lines), calendars, 0)) << lines;
    }
    // One flush for the whole batch, unlike Add, which flushes after each event.
    store.FlushComponents();

    // Builds each case from the defaults with ten days. The change is applied last, so "one day"
    // can replace the ten.
    const auto setting = [](const std::function<void(EventListSettings&)>& change)
    {
        EventListSettings values;
        values.showComingEvents = 10;
        change(values);
        return values;
    };
    const std::pair<const char*, EventListSettings> cases[] = {
        {"defaults", setting([](EventListSettings&) {})},
        {"grouped", setting([](EventListSettings& s) { s.groupMultidayEvents = true; })},
        {"dismissed hidden", setting([](EventListSettings& s) { s.hideDismissed = true; })},
        {"no end time", setting([](EventListSettings& s) { s.showEndTime = false; })},
        {"no times, calendars, no places", setting(
                                               [](EventListSettings& s)
                                               {
                                                   s.showStartTime = false;
                                                   s.showLocation = false;
                                                   s.showCalendar = true;
                                               })},
        {"no years", setting([](EventListSettings& s) { s.addYears = false; })},
        {"one calendar, grouped", setting(
                                      [](EventListSettings& s)
                                      {
                                          s.filter.calendars = CUtil::StringToArray(wxS("Work"), wxS(";"));
                                          s.groupMultidayEvents = true;
                                      })},
        {"categories", setting([](EventListSettings& s)
                               { s.filter.excludedCategories = CUtil::StringToArray(wxS("Private"), wxS(";")); })},
        {"one day", setting([](EventListSettings& s) { s.showComingEvents = 1; })},
    };
    for (const auto& [name, values] : cases)
    {
        // Both builders query the same store, whose entries record the occurrence last found. The
        // reference is therefore turned into text before Build runs.
        const std::vector<std::string> expected = Described(ReferenceRecords(store, CUtil::Now(), values));
        EXPECT_EQ(Described(CEventListContent::Build(store, CUtil::Now(), values)), expected) << name;
        // Two empty lists would compare equal and prove nothing, so each case must yield at least
        // one record.
        EXPECT_FALSE(expected.empty()) << name;
    }
}

// The day decides first, so a timed record on Monday precedes an all-day one on Tuesday. Then
// all-day comes before timed, then the seconds, then the text without regard to case: "Beta"
// follows "alpha", although a plain byte comparison would put the capital first. A record without
// a valid day goes after those with one, and two such records are equal whatever else they hold.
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
        // Just the sign is compared, since the size of the result carries no meaning for a sort.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << Text(c.a.Text) << " / " << Text(c.b.Text);
    }
}

// Outside the fixture's zone: a format with "%l" makes the toolkit format by itself, which fixes the
// local zone's offset for the rest of the process at its first use.
TEST(EventListHeaderFormat, ThePhraseIsWrittenAsItStandsBesideTheToolkitsOwnCodes)
{
    // No zone is set here, so the clock and the date below are both read in the process's own zone
    // and stay five days apart wherever the test runs.
    ScopedNow now(Local(2026, 12, 16, 12));
    EventListSettings settings;
    settings.headerFormat = wxS("[%l] %HE");
    LogCapture log;
    // "%l" is the toolkit's code for milliseconds, 000 at midnight. The phrase must survive beside
    // it: its "%1" is to come out as text and not be taken for a further code.
    EXPECT_EQ(Text(CEventListContent::FormatRelativeDate(Local(2026, 12, 21), settings)), "[000] %1 next week");
    EXPECT_FALSE(log.Has("assertion")) << log.Text();
}
