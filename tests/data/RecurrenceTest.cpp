// Tests of the store's rule engine: the occurrence test for each kind of rule, series ends, the next
// occurrence, and the bounds on loops that would otherwise never end. Local time is Berlin's.
#include "StoreTestSupport.h"

using namespace StoreTest;

namespace
{
class RecurrenceTest : public StoreFixture
{
};

// A day to test and the result expected for it. An occurrence can be reported for a day that has
// none: on Thursday 7 March the weekly Monday and Wednesday rule gives false, yet returns the
// occurrence of 4 March.
struct DayCase
{
    int month, day;
    bool occurs;
    const char* occurrence; // expected occurrence start, "" when not checked
};

struct SeriesCase
{
    const char* name;
    std::string lines;
    // Year of the tested days, not of the start: the birthday from 2020 is tested in 2024. There
    // 31 March has just 23 hours, so an end reckoned as 48 hours after the start would fall at
    // 01:00 on 1 April and wrongly cover that day.
    int year;
    std::vector<DayCase> days;
};

/// The occurrence test on each day of the case (year of the case), through a store's fix-ups.
void CheckDays(const SeriesCase& t)
{
    SCOPED_TRACE(t.name);
    CComponentStore store;
    ASSERT_TRUE(store.AddComponent(Event("UID:x\n" + t.lines), Calendars({}), 0));
    store.FlushComponents();
    // The days are tested on the component as the store holds it after the flush. It belongs to
    // the store, so it is not freed here, and the store has to live as long as comp is used.
    icalcomponent* comp = store.FindComponent(wxS("x"))->component;
    for (const DayCase& d : t.days)
    {
        // Declared inside the loop so that a result left from the day before cannot satisfy the
        // check.
        wxDateTime occurrence;
        const bool occurs = CComponentStore::OccursOnDay(Local(t.year, d.month, d.day), comp, occurrence);
        EXPECT_EQ(occurs, d.occurs) << d.month << "/" << d.day;
        if (*d.occurrence)
        {
            EXPECT_EQ(Text(occurrence), d.occurrence) << d.month << "/" << d.day;
        }
    }
}

icalrecurrencetype RuleOf(icalcomponent* comp)
{
    return icalproperty_get_rrule(icalcomponent_get_first_property(comp, ICAL_RRULE_PROPERTY));
}
} // namespace

// A day counts when an occurrence touches it, not just when one starts on it. With INTERVAL=3 from
// 1 March and an end at noon the next day, 5 March is covered by the occurrence of 4 March, and 6
// March is free. Weekdays in a rule go by the start as stored: 3 June 23:30 UTC is a Monday, so
// BYDAY=MO holds although the occurrence shows as Tuesday 01:30 in Berlin.
TEST_F(RecurrenceTest, OccurrenceTestFollowsEachKindOfRule)
{
    // Where a month lacks the start's day, its last day stands in: the 31st becomes 29 February
    // and 30 April. BYSETPOS picks from the month's working days: 1 June 2024 is a Saturday, so
    // the first is Monday the 3rd, and 30 June is a Sunday, so the last is Friday the 28th. An end
    // at midnight does not reach into the new day, but an event of no length at midnight still
    // belongs to the day it starts. A one-off event reports no occurrence start, hence "invalid".
    const std::vector<SeriesCase> cases = {
        {"daily every third day",
         "DTSTART:20240301T100000\nDTEND:20240301T110000\nRRULE:FREQ=DAILY;INTERVAL=3",
         2024,
         {{3, 1, true, "2024-03-01 10:00"}, {3, 4, true, "2024-03-04 10:00"}, {3, 5, false, ""}, {2, 29, false, ""}}},
        {"daily, each occurrence into the next day",
         "DTSTART:20240301T100000\nDTEND:20240302T120000\nRRULE:FREQ=DAILY;INTERVAL=3",
         2024,
         {{3, 5, true, "2024-03-04 10:00"}, {3, 6, false, ""}, {3, 7, true, ""}}},
        {"weekly on two weekdays",
         "DTSTART:20240304T100000\nDTEND:20240304T110000\nRRULE:FREQ=WEEKLY;BYDAY=MO,WE",
         2024,
         {{3, 6, true, "2024-03-06 10:00"}, {3, 7, false, "2024-03-04 10:00"}, {3, 11, true, ""}, {3, 13, true, ""}}},
        {"every second week",
         "DTSTART:20240304T100000\nDTEND:20240304T110000\nRRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE",
         2024,
         {{3, 6, true, ""}, {3, 11, false, ""}, {3, 13, false, ""}, {3, 18, true, ""}, {3, 20, true, ""}}},
        {"weekly, UTC start on Monday 23:30 is Tuesday 01:30 here",
         "DTSTART:20240603T233000Z\nDTEND:20240604T000000Z\nRRULE:FREQ=WEEKLY;BYDAY=MO",
         2024,
         {{6, 4, true, "2024-06-04 01:30"}, {6, 10, false, ""}, {6, 11, true, "2024-06-11 01:30"}}},
        {"monthly on the 31st takes the month's last day",
         "DTSTART:20240131T100000\nDTEND:20240131T110000\nRRULE:FREQ=MONTHLY",
         2024,
         {{2, 28, false, ""}, {2, 29, true, "2024-02-29 10:00"}, {3, 31, true, ""}, {4, 30, true, "2024-04-30 10:00"}}},
        {"monthly on the last Friday",
         "DTSTART:20240126T100000\nDTEND:20240126T110000\nRRULE:FREQ=MONTHLY;BYDAY=-1FR",
         2024,
         {{2, 23, true, "2024-02-23 10:00"},
          {2, 10, false, "2024-01-26 10:00"},
          {3, 29, true, ""},
          {3, 22, false, ""}}},
        {"monthly on the first working day",
         "DTSTART:20240101T090000\nRRULE:FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=1",
         2024,
         {{6, 3, true, "2024-06-03 09:00"}, {6, 1, false, ""}, {6, 4, false, ""}}},
        {"monthly on the last working day",
         "DTSTART:20240131T090000\nRRULE:FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1",
         2024,
         {{6, 28, true, "2024-06-28 09:00"}, {6, 30, false, ""}, {6, 27, false, ""}}},
        {"monthly on the second Tuesday",
         "DTSTART:20240109T100000\nRRULE:FREQ=MONTHLY;BYDAY=2TU",
         2024,
         {{2, 13, true, "2024-02-13 10:00"}, {2, 6, false, ""}, {3, 12, true, ""}, {4, 9, true, ""}}},
        {"monthly on the last day in a leap year",
         "DTSTART:20240131T100000\nRRULE:FREQ=MONTHLY;BYMONTHDAY=-1",
         2024,
         {{2, 28, false, ""}, {2, 29, true, "2024-02-29 10:00"}, {4, 30, true, ""}, {4, 29, false, ""}}},
        {"yearly from 29 February",
         "DTSTART:20240229T100000\nRRULE:FREQ=YEARLY",
         2025,
         {{2, 28, true, "2025-02-28 10:00"}, {3, 1, false, ""}}},
        {"an excluded date hides the occurrence whatever its time",
         "DTSTART:20240301T100000\nRRULE:FREQ=DAILY\nEXDATE:20240305T230000",
         2024,
         {{3, 5, false, ""}, {3, 4, true, ""}, {3, 6, true, ""}}},
        {"COUNT ends a daily series",
         "DTSTART:20240301T100000\nDTEND:20240301T110000\nRRULE:FREQ=DAILY;COUNT=3",
         2024,
         {{3, 3, true, ""}, {3, 4, false, ""}}},
        {"UNTIL ends a series after its day",
         "DTSTART:20240301T100000\nRRULE:FREQ=DAILY;UNTIL=20240310T100000Z",
         2024,
         {{3, 10, true, ""}, {3, 11, false, ""}}},
        {"one-off event",
         "DTSTART:20240301T100000\nDTEND:20240301T110000",
         2024,
         {{3, 1, true, "invalid"}, {3, 2, false, ""}, {2, 29, false, ""}}},
        {"all-day event without end", "DTSTART;VALUE=DATE:20240301", 2024, {{3, 1, true, ""}, {3, 2, false, ""}}},
        {"all-day event ending at next midnight",
         "DTSTART;VALUE=DATE:20240301\nDTEND;VALUE=DATE:20240302",
         2024,
         {{3, 1, true, ""}, {3, 2, false, ""}}},
        {"zero-length event at midnight",
         "DTSTART:20240301T000000\nDTEND:20240301T000000",
         2024,
         {{3, 1, true, ""}, {2, 29, false, ""}}},
        {"yearly all-day birthday over a daylight-saving change",
         "DTSTART;VALUE=DATE:20200330\nDTEND;VALUE=DATE:20200401\nRRULE:FREQ=YEARLY",
         2024,
         {{3, 30, true, "2024-03-30 00:00"}, {3, 31, true, ""}, {4, 1, false, ""}}},
        {"a year-long event is found on every day it covers",
         "DTSTART;VALUE=DATE:20240101\nDTEND;VALUE=DATE:20250601",
         2024,
         {{8, 1, true, ""}, {12, 31, true, ""}}},
    };
    for (const SeriesCase& t : cases) CheckDays(t);
}

TEST_F(RecurrenceTest, ZeroIntervalCountsAsOne)
{
    // An interval of 0 would add nothing at each step, so a walk through the occurrences would not
    // get past the first one.
    icalcomponent* comp = WithZeroInterval(Event("UID:z\nDTSTART:20240301T100000\nRRULE:FREQ=DAILY"));
    wxDateTime occurrence;
    EXPECT_TRUE(CComponentStore::OccursOnDay(Local(2024, 3, 2), comp, occurrence));
    EXPECT_EQ(Text(occurrence), "2024-03-02 10:00");
    icalcomponent_free(comp);
}

TEST_F(RecurrenceTest, MissingNthWeekdayIsLoggedAndDoesNotOccur)
{
    // 30 January 2024 is that month's fifth Tuesday, but February has just four, on the 6th, 13th,
    // 20th and 27th. The 27th is tested because a rule that fell back to the last Tuesday would
    // wrongly occur then.
    icalcomponent* comp = Event("UID:fifth\nDTSTART:20240130T100000\nRRULE:FREQ=MONTHLY;BYDAY=5TU");
    LogCapture log;
    wxDateTime occurrence;
    EXPECT_FALSE(CComponentStore::OccursOnDay(Local(2024, 2, 27), comp, occurrence));
    EXPECT_FALSE(occurrence.IsValid());
    EXPECT_TRUE(log.Has("ERROR: Invalid recurrence in component fifth"));
    // The failure concerns February alone: April has a fifth Tuesday, on the 30th, and the same
    // component occurs on it.
    EXPECT_TRUE(CComponentStore::OccursOnDay(Local(2024, 4, 30), comp, occurrence));
    icalcomponent_free(comp);
}

TEST_F(RecurrenceTest, WorkingDayRuleWhenEveryDayIsAWeekendDay)
{
    UtilSettingValues values;
    // 127 sets seven bits, one for each day of the week, so the search for a working day finds
    // none and has to give up instead of going on without end.
    values.weekendDays = 127;
    UtilSettingsOverride everyDayOff(values);
    icalcomponent* comp = Event("UID:w\nDTSTART:20240101T090000\nRRULE:FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=1");
    LogCapture log;
    wxDateTime occurrence;
    EXPECT_FALSE(CComponentStore::OccursOnDay(Local(2024, 6, 3), comp, occurrence));
    EXPECT_TRUE(log.Has("Invalid recurrence in component w"));
    EXPECT_FALSE(
        CComponentStore::FindOccurrence(comp, RuleOf(comp), Local(2024, 1, 1, 9), Local(2024, 6, 3)).IsValid());
    icalcomponent_free(comp);
}

TEST_F(RecurrenceTest, SeriesEnds)
{
    struct Case
    {
        const char* name;
        std::string lines;
        // End of the last occurrence, not its start; "invalid" when no end can be given.
        const char* end;
    };
    // Daily COUNT=3 from 1 March has its last occurrence on the 3rd and ends with it at 11:00.
    // With INTERVAL=2, three Mondays are 1, 15 and 29 January. Four occurrences on Mondays and
    // Thursdays are 1, 4, 8 and 11 January. UNTIL gives the midnight after its local day, so 10
    // March becomes 11 March 00:00. Two billion days come to over five million years, and such a
    // series gives the same result as an endless one.
    const std::vector<Case> cases = {
        {"daily COUNT", "DTSTART:20240301T100000\nDTEND:20240301T110000\nRRULE:FREQ=DAILY;COUNT=3", "2024-03-03 11:00"},
        {"weekly COUNT skipping weeks",
         "DTSTART:20240101T100000\nDTEND:20240101T110000\nRRULE:FREQ=WEEKLY;INTERVAL=2;COUNT=3;BYDAY=MO",
         "2024-01-29 11:00"},
        {"weekly COUNT on two weekdays",
         "DTSTART:20240101T100000\nDTEND:20240101T110000\nRRULE:FREQ=WEEKLY;COUNT=4;BYDAY=MO,TH", "2024-01-11 11:00"},
        // Counted from the start, so an occurrence lasting into other weekdays ends right.
        {"weekly COUNT of a three-day occurrence",
         "DTSTART:20240101T100000\nDTEND:20240103T100000\nRRULE:FREQ=WEEKLY;COUNT=2;BYDAY=MO", "2024-01-10 10:00"},
        {"monthly COUNT gives the first of the month after",
         "DTSTART:20240131T100000\nDTEND:20240131T110000\nRRULE:FREQ=MONTHLY;COUNT=2", "2024-03-01 11:00"},
        {"yearly COUNT", "DTSTART:20240229T100000\nDTEND:20240229T110000\nRRULE:FREQ=YEARLY;COUNT=2",
         "2025-02-28 11:00"},
        {"UNTIL", "DTSTART:20240301T100000\nRRULE:FREQ=DAILY;UNTIL=20240310T100000Z", "2024-03-11 00:00"},
        {"neither", "DTSTART:20240301T100000\nRRULE:FREQ=DAILY", "invalid"},
        {"one-off", "DTSTART:20240301T100000\nDTEND:20240301T110000", "2024-03-01 11:00"},
        {"all-day without end lasts its day", "DTSTART;VALUE=DATE:20240301", "2024-03-02 00:00"},
        {"COUNT so large that the series outlives the calendar",
         "DTSTART:20240301T100000\nRRULE:FREQ=DAILY;COUNT=2000000000", "invalid"},
    };
    for (const Case& t : cases)
    {
        icalcomponent* comp = Event("UID:e\n" + t.lines);
        EXPECT_EQ(Text(CComponentStore::GetRecurrenceEnd(comp)), t.end) << t.name;
        icalcomponent_free(comp);
    }

    // A weekly to-do without start and BYDAY names no weekday to count.
    icalcomponent* todo = Todo("UID:t\nDUE:20240301T100000\nRRULE:FREQ=WEEKLY;COUNT=3");
    EXPECT_FALSE(CComponentStore::GetRecurrenceEnd(todo).IsValid());
    icalcomponent_free(todo);
}

TEST_F(RecurrenceTest, ThreeDayWeeklyOccurrenceEndsWithItsCount)
{
    // The second Monday is 8 January and its occurrence lasts until the 10th, so that day still
    // counts. The 15th would start a third occurrence, one more than COUNT allows.
    CheckDays({"weekly COUNT of a three-day occurrence",
               "DTSTART:20240101T100000\nDTEND:20240103T100000\nRRULE:FREQ=WEEKLY;COUNT=2;BYDAY=MO",
               2024,
               {{1, 3, true, ""}, {1, 10, true, ""}, {1, 15, false, ""}}});
    CheckDays({"weekly COUNT of a UTC start before midnight",
               "DTSTART:20240603T233000Z\nDTEND:20240604T000000Z\nRRULE:FREQ=WEEKLY;COUNT=2",
               2024,
               {{6, 4, true, ""}, {6, 11, true, ""}, {6, 18, false, ""}}});
}

TEST_F(RecurrenceTest, NextOccurrence)
{
    struct Case
    {
        const char* name;
        std::string lines;
        // Start of an occurrence in local time; the result must be the one after it.
        wxDateTime current;
        const char* next;
    };
    // From Wednesday 6 March with INTERVAL=2, the rule's weekdays of that week are used up and the
    // week of the 11th is skipped, so the next is Monday the 18th. From Monday the 4th, Wednesday
    // of the same week comes first.
    const std::vector<Case> cases = {
        {"daily", "DTSTART:20240301T100000\nRRULE:FREQ=DAILY;INTERVAL=3", Local(2024, 3, 1, 10), "2024-03-04 10:00"},
        {"weekly, next weekday of the week", "DTSTART:20240304T100000\nRRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE",
         Local(2024, 3, 4, 10), "2024-03-06 10:00"},
        {"weekly, skipping the week between", "DTSTART:20240304T100000\nRRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE",
         Local(2024, 3, 6, 10), "2024-03-18 10:00"},
        {"weekly, just after local midnight", "DTSTART:20240304T003000\nRRULE:FREQ=WEEKLY;BYDAY=MO",
         Local(2024, 3, 4, 0, 30), "2024-03-11 00:30"},
        {"weekly, UTC start before midnight", "DTSTART:20240603T233000Z\nRRULE:FREQ=WEEKLY;BYDAY=MO",
         Local(2024, 6, 4, 1, 30), "2024-06-11 01:30"},
        {"last Friday", "DTSTART:20240126T100000\nRRULE:FREQ=MONTHLY;BYDAY=-1FR", Local(2024, 2, 23, 10),
         "2024-03-29 10:00"},
        {"last day", "DTSTART:20240131T100000\nRRULE:FREQ=MONTHLY;BYMONTHDAY=-1", Local(2024, 1, 31, 10),
         "2024-02-29 10:00"},
        {"second Tuesday", "DTSTART:20240109T100000\nRRULE:FREQ=MONTHLY;BYDAY=2TU", Local(2024, 2, 13, 10),
         "2024-03-12 10:00"},
        {"first working day", "DTSTART:20240101T090000\nRRULE:FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=1",
         Local(2024, 6, 3, 9), "2024-07-01 09:00"},
        {"monthly on the 31st", "DTSTART:20240131T100000\nRRULE:FREQ=MONTHLY", Local(2024, 1, 31, 10),
         "2024-02-29 10:00"},
        {"yearly from 29 February", "DTSTART:20240229T100000\nRRULE:FREQ=YEARLY", Local(2024, 2, 29, 10),
         "2025-02-28 10:00"},
        {"hourly is not handled", "DTSTART:20240301T100000\nRRULE:FREQ=HOURLY", Local(2024, 3, 1, 10), "invalid"},
    };
    for (const Case& t : cases)
    {
        icalcomponent* comp = Event("UID:n\n" + t.lines);
        // The weekday is taken from the start as stored, not from t.current: a UTC start on Monday
        // 23:30 has to match BYDAY=MO although the local occurrence is a Tuesday.
        const icaltimetype start = icalcomponent_get_dtstart(comp);
        EXPECT_EQ(Text(CComponentStore::GetNextOccurrence(comp, RuleOf(comp), t.current, icaltime_day_of_week(start),
                                                          start.is_date != 0)),
                  t.next)
            << t.name;
        icalcomponent_free(comp);
    }

    // BYDAY naming no weekday: no next occurrence instead of a walk without end.
    icalcomponent* todo = Todo("UID:t\nDUE:20240301T100000\nRRULE:FREQ=WEEKLY");
    // 6 is Friday in libical's numbering, which begins with Sunday as 1; 1 March 2024 is a Friday.
    EXPECT_FALSE(CComponentStore::GetNextOccurrence(todo, RuleOf(todo), Local(2024, 3, 1, 10), 6, false).IsValid());
    icalcomponent_free(todo);
}

TEST_F(RecurrenceTest, ExcludedDatesCompareByLocalDate)
{
    // 23:30 UTC on the 5th is 00:30 on the 6th here.
    icalcomponent* comp = Event("UID:x\nDTSTART:20240301T100000\nRRULE:FREQ=DAILY\nEXDATE:20240305T233000Z\n"
                                "EXDATE;VALUE=DATE:20240308");
    // In UTC this is the excluded date, but the exception falls on the 6th in Berlin, so the 5th
    // stays.
    EXPECT_FALSE(CComponentStore::IsExcludedDate(comp, Local(2024, 3, 5, 10)));
    EXPECT_TRUE(CComponentStore::IsExcludedDate(comp, Local(2024, 3, 6, 10)));
    // An exception given as a plain date covers its day whatever the time, and finding it takes
    // going past the first EXDATE.
    EXPECT_TRUE(CComponentStore::IsExcludedDate(comp, Local(2024, 3, 8, 17)));
    EXPECT_FALSE(CComponentStore::IsExcludedDate(comp, Local(2024, 3, 7, 17)));
    EXPECT_FALSE(CComponentStore::IsExcludedDate(comp, wxDateTime()));
    icalcomponent_free(comp);
}
