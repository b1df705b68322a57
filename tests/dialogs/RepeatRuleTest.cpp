// Tests of the editors' repeat rules: the values written as RRULE and EXDATE and read back (weekly days
// across the UTC date line of DTSTART, the yearly day, the monthly choices and their masks, counts,
// intervals, exceptions, rules the editor cannot show, a rule left alone), then the repeat group of the
// real editor layouts in a real frame.
#include "core/Util.h"
#include "core/UtilSettings.h"
#include "dialogs/RepeatControls.h"
#include "dialogs/RepeatRule.h"
#include "support/ScopedTimeZone.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace RepeatRuleTests
{
using ::Test::Local;

/// The zone of the tests: east of UTC, so a start just after local midnight lies on the day before in UTC.
constexpr const char* HELSINKI = "Europe/Helsinki";

// Deleter that lets a unique_ptr own a libical component. Freeing the component also frees the
// properties attached to it, so a property pointer taken from one must not be used after its
// Component goes out of scope.
struct ComponentFree
{
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

/// A VEVENT of the given property lines (each without its line end).
Component Event(const std::vector<std::string>& lines)
{
    // The DTSTART here is fixed and does not follow the anchor of a test. The tests pass the
    // anchor to Read and Write separately, and the expected rules depend on that argument: an
    // anchor of Monday 00:30 in Helsinki gives Sunday in the rule although this line says Monday
    // 09:00 UTC.
    std::string text = "BEGIN:VEVENT\r\nUID:repeat-test\r\nDTSTART:20260309T090000Z\r\n";
    for (const std::string& line : lines) text += line + "\r\n";
    text += "END:VEVENT\r\n";
    // The parser hands over a new component that the caller must free, so it goes straight into
    // the owning pointer.
    return Component(icalcomponent_new_from_string(text.c_str()));
}

/// Every RRULE and EXDATE line of the component, in its order ("RRULE:FREQ=DAILY").
std::vector<std::string> RuleLines(icalcomponent* component)
{
    std::vector<std::string> lines;
    // Walks all property kinds and filters below, rather than asking for each kind in turn, so
    // that RRULE and EXDATE lines keep their order relative to each other. libical keeps the
    // position of this walk inside the component, so the loop body must not start another property
    // walk on the same component.
    for (icalproperty* property = icalcomponent_get_first_property(component, ICAL_ANY_PROPERTY); property;
         property = icalcomponent_get_next_property(component, ICAL_ANY_PROPERTY))
    {
        const icalproperty_kind kind = icalproperty_isa(property);
        if (kind != ICAL_RRULE_PROPERTY && kind != ICAL_EXDATE_PROPERTY) continue;
        // The _r variant returns a buffer that belongs to the caller. It is copied into a string
        // before it is freed, and the line end that libical appends is cut off afterwards so that
        // the tests can compare plain text.
        char* text = icalproperty_as_ical_string_r(property);
        std::string line = text;
        icalmemory_free_buffer(text);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

/// The RRULE value of the component ("" when it has none).
std::string Rule(icalcomponent* component)
{
    // Only the first RRULE is returned, even when the component holds several; tests that care
    // about a second one compare RuleLines instead. The 6 is the length of "RRULE:".
    for (const std::string& line : RuleLines(component))
        if (line.rfind("RRULE:", 0) == 0) return line.substr(6);
    return "";
}

/// Weekday indexes (0 Sunday) checked in the values.
std::set<int> Checked(const RepeatValues& values)
{
    // A set makes the comparison independent of the order in which days were checked. The indexes
    // are local weekdays, before any move to UTC.
    std::set<int> days;
    for (int i = 0; i < 7; ++i)
        if (values.weekdays[static_cast<size_t>(i)]) days.insert(i);
    return days;
}

/// Saturday and Sunday are the weekend in these tests, whatever the settings hold.
class RepeatRuleTest : public ::testing::Test
{
protected:
    static UtilSettingValues Weekend()
    {
        UtilSettingValues values;
        // One bit per weekday index: bit 0 (Sunday, 1) plus bit 6 (Saturday, 64) gives 65. The
        // first and last working day choices depend on it, so without the override the expected
        // monthly masks could change with the settings in force.
        values.weekendDays = 65;
        return values;
    }
    // Both overrides are members, so they are in place before SetUp and the test body run and last
    // until after TearDown. The frame tests derive from this fixture and depend on that too.
    UtilSettingsOverride m_Settings{Weekend()};
    ::Test::ScopedTimeZone m_Zone{HELSINKI};
};

// ---- Weekly days follow DTSTART, which a timed item writes in UTC ----------------------------------

struct WeeklyCase
{
    const char* zone;
    // A function instead of a ready value: the time has to be built after the zone of the case is
    // set, and the table itself is filled while the fixture's Helsinki zone is still active.
    wxDateTime (*anchor)();
    bool allDay;
    // Weekdays as the user sees them, in local time; the rule below holds the same days as they
    // appear in the file.
    std::set<int> days;
    const char* rule;
};

// Each case is written and then read back with the same anchor, so the shift applied on writing
// must be undone exactly on reading. Monday 00:30 in Helsinki moves every day back by one: {1, 3}
// is written as SU,TU and returns as {1, 3}. In New York, Monday 23:30 is Tuesday 04:30 in UTC, so
// {1, 6} moves forward to TU,SU. An all-day item has no UTC time and its days stay put.
TEST_F(RepeatRuleTest, WeeklyDaysMoveWithTheUtcDateOfTheStartAndComeBack)
{
    const WeeklyCase cases[] = {
        // Monday 9 March 2026 00:30 in Helsinki (UTC+2) is Sunday 22:30 in UTC.
        {HELSINKI, [] { return Local(2026, 3, 9, 0, 30); }, false, {1, 3}, "FREQ=WEEKLY;BYDAY=SU,TU"},
        {HELSINKI, [] { return Local(2026, 3, 9, 0, 30); }, true, {1, 3}, "FREQ=WEEKLY;BYDAY=MO,WE"},
        {HELSINKI, [] { return Local(2026, 3, 9, 12, 0); }, false, {1, 3}, "FREQ=WEEKLY;BYDAY=MO,WE"},
        // Summer time (UTC+3): 02:30 is still the day before in UTC, 03:30 is not.
        {HELSINKI, [] { return Local(2026, 7, 6, 2, 30); }, false, {1}, "FREQ=WEEKLY;BYDAY=SU"},
        {HELSINKI, [] { return Local(2026, 7, 6, 3, 30); }, false, {1}, "FREQ=WEEKLY;BYDAY=MO"},
        // Sunday just after midnight: the days wrap round the week.
        {HELSINKI, [] { return Local(2026, 3, 8, 0, 30); }, false, {0, 6}, "FREQ=WEEKLY;BYDAY=SA,FR"},
        // West of UTC a late start is the next day in UTC.
        {"America/New_York", [] { return Local(2026, 3, 2, 23, 30); }, false, {1, 6}, "FREQ=WEEKLY;BYDAY=TU,SU"},
    };
    for (const WeeklyCase& c : cases)
    {
        ::Test::ScopedTimeZone zone(c.zone);
        const wxDateTime anchor = c.anchor();
        SCOPED_TRACE(std::string(c.zone) + " " + anchor.FormatISOCombined().ToStdString() +
                     (c.allDay ? " all day" : ""));
        CRepeatRule rule;
        rule.Values().repeats = true;
        rule.Values().type = RepeatValues::WEEKLY;
        // SetAnchor is not called here, so nothing adds the anchor's weekday. Each case lists that
        // weekday itself, which is why the days read back can be compared for equality.
        for (int day : c.days) rule.Values().weekdays[static_cast<size_t>(day)] = true;
        Component event = Event({});
        rule.Write(event.get(), anchor, c.allDay);
        EXPECT_EQ(Rule(event.get()), c.rule);

        // A second, untouched object does the reading, so the result can come only from the
        // component and not from values left over from writing.
        CRepeatRule read;
        read.Read(event.get(), &anchor, c.allDay);
        EXPECT_TRUE(read.Values().repeats);
        EXPECT_EQ(read.Values().type, RepeatValues::WEEKLY);
        EXPECT_EQ(Checked(read.Values()), c.days);
    }
}

// No weekday is checked by hand; index 3 comes from SetAnchor alone. A weekly rule therefore
// cannot be left without a day. Noon in Helsinki is 10:00 UTC, so Wednesday is not moved when the
// rule is written.
TEST_F(RepeatRuleTest, TheAnchorsWeekdayIsAlwaysPartOfAWeeklyRule)
{
    const wxDateTime wednesday = Local(2026, 3, 11, 12, 0);
    CRepeatRule rule;
    rule.Values().repeats = true;
    rule.Values().type = RepeatValues::WEEKLY;
    rule.SetAnchor(wednesday);
    EXPECT_EQ(rule.GetAnchorWeekday(), 3);
    EXPECT_EQ(Checked(rule.Values()), std::set<int>{3});
    Component event = Event({});
    rule.Write(event.get(), wednesday, false);
    EXPECT_EQ(Rule(event.get()), "FREQ=WEEKLY;BYDAY=WE");
}

// ---- Yearly: the day and month of DTSTART as written -------------------------------------------------

TEST_F(RepeatRuleTest, YearlyTakesTheDayAndMonthOfTheStartInUtcForATimedItem)
{
    // The first and third rows stand on either side of the date line. 1 January 00:30 in Helsinki
    // is 31 December 22:30 in UTC, so both day and month change; 02:00 is exactly 00:00 UTC on 1
    // January and nothing moves. The all-day row uses the same 00:30 but keeps its local date.
    struct Case
    {
        wxDateTime anchor;
        bool allDay;
        const char* rule;
    } const cases[] = {
        {Local(2026, 1, 1, 0, 30), false, "FREQ=YEARLY;BYMONTHDAY=31;BYMONTH=12"},
        {Local(2026, 1, 1, 0, 30), true, "FREQ=YEARLY;BYMONTHDAY=1;BYMONTH=1"},
        {Local(2026, 1, 1, 2, 0), false, "FREQ=YEARLY;BYMONTHDAY=1;BYMONTH=1"},
        {Local(2024, 2, 29, 18, 0), false, "FREQ=YEARLY;BYMONTHDAY=29;BYMONTH=2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.anchor.FormatISOCombined().ToStdString() + (c.allDay ? " all day" : ""));
        CRepeatRule rule;
        rule.Values().repeats = true;
        rule.Values().type = RepeatValues::YEARLY;
        Component event = Event({});
        rule.Write(event.get(), c.anchor, c.allDay);
        EXPECT_EQ(Rule(event.get()), c.rule);
        CRepeatRule read;
        read.Read(event.get(), &c.anchor, c.allDay);
        EXPECT_TRUE(read.Values().repeats);
        EXPECT_EQ(read.Values().type, RepeatValues::YEARLY);
    }
}

// ---- Monthly: which choices a day offers, their labels and rules ------------------------------------

struct MonthlyCase
{
    const char* name;
    wxDateTime anchor;
    int mask; ///< bit i: choice i offered
    const char* nthLabel;
    // Not every offered choice has an entry; the mask covers the offer in full, while these are
    // the rules worth writing for the case. The choice number equals its bit in the mask.
    std::vector<std::pair<int, const char*>> rules; ///< choice -> RRULE written
};

// The bits stand for, from bit 0 up: the day of the month, the nth weekday, the last such weekday,
// the first working day, the last working day and the last day. Friday 29 December has 31 - 29 = 2
// days after it, fewer than 7, so it is the last Friday; both are weekend days, so it is also the
// last working day, but not the last day: bits 0, 1, 2 and 4, or 0b010111.
TEST_F(RepeatRuleTest, MonthlyChoicesOfferedForTheAnchorAndTheirRules)
{
    const MonthlyCase cases[] = {
        // 31 - 9 >= 7: no "last Tuesday"; a start just after local midnight keeps its local weekday.
        {"Tuesday 9 May",
         Local(2023, 5, 9, 0, 30),
         0b000011,
         "On the second Tuesday of the month",
         {{0, "FREQ=MONTHLY"}, {1, "FREQ=MONTHLY;BYDAY=2TU"}}},
        // Two days before the end of a 31-day month, Saturday and Sunday after it.
        {"Friday 29 December",
         Local(2023, 12, 29, 10, 0),
         0b010111,
         "On the fifth Friday of the month",
         {{1, "FREQ=MONTHLY;BYDAY=5FR"},
          {2, "FREQ=MONTHLY;BYDAY=-1FR"},
          {4, "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1"}}},
        {"Thursday 29 February of a leap year",
         Local(2024, 2, 29, 10, 0),
         0b110111,
         "On the fifth Thursday of the month",
         {{2, "FREQ=MONTHLY;BYDAY=-1TH"},
          {4, "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1"},
          {5, "FREQ=MONTHLY;BYMONTHDAY=-1"}}},
        {"Monday 1st",
         Local(2024, 1, 1, 10, 0),
         0b001011,
         "On the first Monday of the month",
         {{1, "FREQ=MONTHLY;BYDAY=1MO"}, {3, "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=1"}}},
        {"Monday 3rd after a weekend on the 1st and 2nd",
         Local(2024, 6, 3, 10, 0),
         0b001011,
         "On the first Monday of the month",
         {{3, "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=1"}}},
        {"Sunday 1st",
         Local(2023, 10, 1, 10, 0),
         0b000011,
         "On the first Sunday of the month",
         {{1, "FREQ=MONTHLY;BYDAY=1SU"}}},
        {"Wednesday 31st",
         Local(2024, 1, 31, 10, 0),
         0b110111,
         "On the fifth Wednesday of the month",
         {{5, "FREQ=MONTHLY;BYMONTHDAY=-1"}}},
    };
    for (const MonthlyCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CRepeatRule rule;
        // The mask, the weekday and the labels are all derived from this anchor, so it must be set
        // before they are queried.
        rule.SetAnchor(c.anchor);
        EXPECT_EQ(rule.GetMonthlyMask(), c.mask);
        // The weekday is the local one. Tuesday 9 May 00:30 in Helsinki is still Monday in UTC,
        // yet the rule written for it is 2TU: monthly rules are not moved to the UTC date as
        // weekly and yearly ones are.
        EXPECT_EQ(rule.GetAnchorWeekday(), static_cast<int>(c.anchor.GetWeekDay()));
        EXPECT_EQ(rule.GetMonthlyLabel(RepeatValues::MONTHLY_NTH_WEEKDAY), c.nthLabel);
        EXPECT_EQ(rule.GetMonthlyLabel(RepeatValues::MONTHLY_DAY),
                  wxString::Format(wxS("On the %s day of the month"), CUtil::GetOrdinal(c.anchor.GetDay())));
        for (const auto& [choice, expected] : c.rules)
        {
            SCOPED_TRACE(choice);
            // Checks the table rather than the class: a rule listed for a choice whose bit is
            // missing from the mask would test something the editor never shows for that anchor.
            EXPECT_TRUE(c.mask & (1 << choice)) << "a rule for a choice not offered";
            rule.Values().repeats = true;
            rule.Values().type = RepeatValues::MONTHLY;
            rule.Values().monthly = choice;
            Component event = Event({});
            rule.Write(event.get(), c.anchor, false);
            EXPECT_EQ(Rule(event.get()), expected);
            CRepeatRule read;
            // Starting from MONTHLY_NONE proves that Read sets the choice. With the default left
            // in place, a Read that ignored the rule could still match by chance.
            read.Values().monthly = RepeatValues::MONTHLY_NONE;
            read.Read(event.get(), &c.anchor, false);
            EXPECT_EQ(read.Values().type, RepeatValues::MONTHLY);
            EXPECT_EQ(read.Values().monthly, choice);
        }
    }
}

// The choice follows from the form of the rule, not from whether it fits the anchor: BYMONTHDAY=15
// reads as "day of the month" and 3WE as "nth weekday", although the anchor is Monday the 9th.
// Several rules can share one choice, so the choice alone cannot reproduce the original text.
TEST_F(RepeatRuleTest, MonthlyRulesReadAsTheChoiceThatShowsThem)
{
    struct Case
    {
        const char* rule;
        int choice;
    } const cases[] = {
        {"FREQ=MONTHLY", RepeatValues::MONTHLY_DAY},
        {"FREQ=MONTHLY;BYMONTHDAY=15", RepeatValues::MONTHLY_DAY},
        {"FREQ=MONTHLY;BYMONTHDAY=-1", RepeatValues::MONTHLY_LAST_DAY},
        {"FREQ=MONTHLY;BYDAY=-1SA", RepeatValues::MONTHLY_LAST_WEEKDAY},
        {"FREQ=MONTHLY;BYDAY=3WE", RepeatValues::MONTHLY_NTH_WEEKDAY},
        {"FREQ=MONTHLY;BYDAY=MO,FR", RepeatValues::MONTHLY_NTH_WEEKDAY},
        {"FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=1", RepeatValues::MONTHLY_FIRST_WORKDAY},
        {"FREQ=MONTHLY;BYDAY=1MO,1TU,1WE,1TH,1FR", RepeatValues::MONTHLY_FIRST_WORKDAY},
        {"FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1", RepeatValues::MONTHLY_LAST_WORKDAY},
        // Working days without a position: the choice shown before stays.
        {"FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR", RepeatValues::MONTHLY_NONE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rule);
        Component event = Event({std::string("RRULE:") + c.rule});
        CRepeatRule rule;
        // This is the value expected back in the last row, where Read leaves the choice untouched;
        // in all other rows Read has to replace it.
        rule.Values().monthly = RepeatValues::MONTHLY_NONE;
        const wxDateTime anchor = Local(2026, 3, 9, 11, 0);
        rule.Read(event.get(), &anchor, false);
        EXPECT_TRUE(rule.Values().repeats);
        EXPECT_EQ(rule.Values().type, RepeatValues::MONTHLY);
        EXPECT_EQ(rule.Values().monthly, c.choice);
    }
}

// ---- Interval, count and end date --------------------------------------------------------------------

TEST_F(RepeatRuleTest, TypedIntervalAndCountBecomeValidRuleParts)
{
    // Interval and count are kept as typed text and only become numbers on writing. The number at
    // the start counts, so "12x" gives 12 and "every" gives none. An interval below 1 counts as 1,
    // and an interval of 1 is left out of the rule, as it is the default. 70000 is cut to 32767,
    // the largest signed 16-bit value.
    struct Case
    {
        const char* interval;
        int end;
        const char* count;
        const char* rule;
    } const cases[] = {
        {"2", RepeatValues::END_COUNT, "5", "FREQ=DAILY;COUNT=5;INTERVAL=2"},
        {"3 days", RepeatValues::END_COUNT, "12x", "FREQ=DAILY;COUNT=12;INTERVAL=3"},
        // A count of 0 (or none) ends nothing: the rule never ends.
        {"1", RepeatValues::END_COUNT, "0", "FREQ=DAILY"},
        {"1", RepeatValues::END_COUNT, "", "FREQ=DAILY"},
        {"1", RepeatValues::END_COUNT, "-4", "FREQ=DAILY"},
        // The count is not written unless the rule ends after it.
        {"1", RepeatValues::END_NEVER, "7", "FREQ=DAILY"},
        // INTERVAL must be a positive 16-bit number in the file.
        {"0", RepeatValues::END_NEVER, "1", "FREQ=DAILY"},
        {"", RepeatValues::END_NEVER, "1", "FREQ=DAILY"},
        {"-2", RepeatValues::END_NEVER, "1", "FREQ=DAILY"},
        {"every", RepeatValues::END_NEVER, "1", "FREQ=DAILY"},
        {"70000", RepeatValues::END_NEVER, "1", "FREQ=DAILY;INTERVAL=32767"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("interval '") + c.interval + "' count '" + c.count + "'");
        CRepeatRule rule;
        // A reference into the rule itself, so the assignments below change what Write will use.
        RepeatValues& v = rule.Values();
        v.repeats = true;
        v.type = RepeatValues::DAILY;
        v.interval = c.interval;
        v.end = c.end;
        v.count = c.count;
        Component event = Event({});
        rule.Write(event.get(), Local(2026, 3, 9, 11, 0), false);
        EXPECT_EQ(Rule(event.get()), c.rule);
    }
}

// The end date is written as a plain date, without a time or a zone. The anchor lies on 8 March in
// UTC, but 30 April stays 30 April: the shift applied to weekly days must not touch the end.
TEST_F(RepeatRuleTest, EndDateIsWrittenAsADateAndReadBackAsThatDay)
{
    CRepeatRule rule;
    RepeatValues& v = rule.Values();
    v.repeats = true;
    v.type = RepeatValues::DAILY;
    v.end = RepeatValues::END_DATE;
    v.until = Local(2026, 4, 30);
    Component event = Event({});
    const wxDateTime anchor = Local(2026, 3, 9, 0, 30);
    rule.Write(event.get(), anchor, false);
    EXPECT_EQ(Rule(event.get()), "FREQ=DAILY;UNTIL=20260430");

    CRepeatRule read;
    read.Read(event.get(), &anchor, false);
    EXPECT_EQ(read.Values().end, RepeatValues::END_DATE);
    EXPECT_TRUE(read.Values().until.IsSameDate(Local(2026, 4, 30)));

    // A UNTIL in UTC reads as its local day; a count reads as the count.
    Component utc = Event({"RRULE:FREQ=WEEKLY;UNTIL=20260531T221500Z;BYDAY=MO", "RRULE:FREQ=DAILY;COUNT=3"});
    // The component has two rules, and the end shown is that of the first; COUNT=3 of the second
    // has no effect here. 31 May 22:15 UTC is 1 June 01:15 in Helsinki summer time, hence the
    // expected 1 June.
    read.Read(utc.get(), &anchor, false);
    EXPECT_EQ(read.Values().end, RepeatValues::END_DATE);
    EXPECT_TRUE(read.Values().until.IsSameDate(Local(2026, 6, 1)));
    Component counted = Event({"RRULE:FREQ=DAILY;COUNT=3;INTERVAL=4"});
    // The same object is read into again, so the end date of the previous rule must give way to
    // the count and not linger.
    read.Read(counted.get(), &anchor, false);
    EXPECT_EQ(read.Values().end, RepeatValues::END_COUNT);
    EXPECT_EQ(read.Values().count, "3");
    EXPECT_EQ(read.Values().interval, "4");
}

// SetAnchor keeps the end from lying before the start. The moved date is the anchor's day at
// midnight: an anchor of 9 March 15:00 gives 9 March 00:00. An end that is already later, such as
// 1 May, is left as it is.
TEST_F(RepeatRuleTest, AnEndDateBeforeTheAnchorMovesToTheAnchorsDay)
{
    CRepeatRule rule;
    rule.Values().until = Local(2026, 3, 1);
    rule.SetAnchor(Local(2026, 3, 9, 15, 0));
    EXPECT_EQ(rule.Values().until, Local(2026, 3, 9));
    rule.Values().until = Local(2026, 5, 1);
    rule.SetAnchor(Local(2026, 3, 10, 15, 0));
    EXPECT_EQ(rule.Values().until, Local(2026, 5, 1));
}

// ---- Exceptions --------------------------------------------------------------------------------------

TEST_F(RepeatRuleTest, ExceptionsAreWrittenInTheirOrderAsDatesDuplicatesIncluded)
{
    CRepeatRule rule;
    RepeatValues& v = rule.Values();
    v.repeats = true;
    v.type = RepeatValues::DAILY;
    // Neither sorted nor unique on purpose, and the first entry has a time. 12 March 00:30 in
    // Helsinki is 11 March in UTC, but the exception is written with its local day, 20260312.
    v.exceptions = {Local(2026, 3, 12, 0, 30), Local(2026, 3, 10), Local(2026, 3, 12)};
    Component event = Event({});
    const wxDateTime anchor = Local(2026, 3, 9, 0, 30);
    rule.Write(event.get(), anchor, false);
    const std::vector<std::string> expected = {"RRULE:FREQ=DAILY", "EXDATE;VALUE=DATE:20260312",
                                               "EXDATE;VALUE=DATE:20260310", "EXDATE;VALUE=DATE:20260312"};
    EXPECT_EQ(RuleLines(event.get()), expected);

    CRepeatRule read;
    read.Read(event.get(), &anchor, false);
    // Fatal on a wrong size, because the lines below index into the list.
    ASSERT_EQ(read.Values().exceptions.size(), 3u);
    EXPECT_TRUE(read.Values().exceptions[0].IsSameDate(Local(2026, 3, 12)));
    EXPECT_TRUE(read.Values().exceptions[1].IsSameDate(Local(2026, 3, 10)));
    EXPECT_TRUE(read.Values().exceptions[2].IsSameDate(Local(2026, 3, 12)));
}

// Both forms of EXDATE, with a time and as a date, are read as exceptions. Turning the repeat off
// then has to remove both RRULE lines and not only the one the editor showed.
TEST_F(RepeatRuleTest, NoRepeatRemovesTheRuleAndEveryException)
{
    Component event = Event(
        {"RRULE:FREQ=DAILY", "RRULE:FREQ=WEEKLY;BYDAY=FR", "EXDATE:20260310T090000Z", "EXDATE;VALUE=DATE:20260311"});
    const wxDateTime anchor = Local(2026, 3, 9, 11, 0);
    CRepeatRule rule;
    rule.Read(event.get(), &anchor, false);
    EXPECT_EQ(rule.Values().exceptions.size(), 2u);
    rule.Values().repeats = false;
    rule.Write(event.get(), anchor, false);
    EXPECT_TRUE(RuleLines(event.get()).empty());
}

// ---- Rules the editor cannot show, rules left alone ---------------------------------------------------

TEST_F(RepeatRuleTest, RulesOfSecondsMinutesAndHoursOpenAsNotRepeatingAndAreDroppedOnSave)
{
    // These frequencies have no counterpart in the editor, so Read turns repeats off even if it
    // was on. Unlike other rules, they are not kept when nothing is changed: the following Write
    // removes them together with their exceptions.
    for (const char* rrule : {"RRULE:FREQ=HOURLY;INTERVAL=2", "RRULE:FREQ=MINUTELY;COUNT=10", "RRULE:FREQ=SECONDLY"})
    {
        SCOPED_TRACE(rrule);
        Component event = Event({rrule, "EXDATE:20260309T110000Z"});
        const wxDateTime anchor = Local(2026, 3, 9, 11, 0);
        CRepeatRule rule;
        rule.Values().repeats = true; // what the controls showed before
        rule.Read(event.get(), &anchor, false);
        EXPECT_FALSE(rule.Values().repeats);
        rule.Write(event.get(), anchor, false);
        EXPECT_TRUE(RuleLines(event.get()).empty());
    }
}

// Read remembers the original properties, and Write puts them back as long as neither the values
// nor the anchor have changed. This is what protects parts the editor has no control for, such as
// BYHOUR or a second RRULE.
TEST_F(RepeatRuleTest, ARuleLeftAloneIsWrittenBackAsItWasRead)
{
    struct Case
    {
        std::vector<std::string> lines;
        wxDateTime anchor;
        bool allDay;
    } const cases[] = {
        // Parts the controls do not show: BYHOUR, WKST, several BYMONTHDAY values, a second RRULE.
        {{"RRULE:FREQ=WEEKLY;UNTIL=20261231T220000Z;INTERVAL=2;BYHOUR=9,17;BYDAY=MO,WE;WKST=SU",
          "EXDATE:20260316T073000Z", "EXDATE;VALUE=DATE:20260318"},
         Local(2026, 3, 9, 9, 30),
         false},
        {{"RRULE:FREQ=MONTHLY;BYMONTHDAY=1,15", "RRULE:FREQ=YEARLY;BYMONTH=2;BYDAY=-1SU"},
         Local(2026, 3, 1, 0, 30),
         false},
        {{"RRULE:FREQ=YEARLY;BYMONTHDAY=29;BYMONTH=2"}, Local(2024, 2, 29), true},
        {{"RRULE:FREQ=DAILY;COUNT=5", "EXDATE;TZID=Europe/Helsinki:20260310T003000"}, Local(2026, 3, 9, 0, 30), false},
        // No rule: exceptions (of an RDATE, say) stay.
        {{"RDATE:20260401T090000Z", "EXDATE:20260401T090000Z"}, Local(2026, 3, 9, 11, 0), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lines.front());
        Component event = Event(c.lines);
        // Taken after parsing, so both sides of the comparison went through libical's own
        // formatting, and a different order of the rule parts in the source text does not matter.
        const std::vector<std::string> before = RuleLines(event.get());
        CRepeatRule rule;
        rule.Read(event.get(), &c.anchor, c.allDay);
        // Setting the same anchor again must not count as a change, although SetAnchor may adjust
        // weekdays and the end date. Otherwise opening and saving an item would be enough to lose
        // the parts that are not shown.
        rule.SetAnchor(c.anchor); // as the editor does after reading
        // Into the item itself, and into a fresh component (an item saved as new).
        rule.Write(event.get(), c.anchor, c.allDay);
        EXPECT_EQ(RuleLines(event.get()), before);
        // The fresh component has no rule of its own, so the lines must come from what the rule
        // object kept from Read. In the last case there is no RRULE at all, and the exception is
        // still carried over.
        Component fresh = Event({});
        rule.Write(fresh.get(), c.anchor, c.allDay);
        EXPECT_EQ(RuleLines(fresh.get()), before);
    }
}

// The counterpart of the test above: any one difference makes Write build the rule from the
// values. BYHOUR=9 then disappears because no value holds it, and the exception 20260316T073000Z
// becomes the plain date 20260316.
TEST_F(RepeatRuleTest, ARuleIsRebuiltOnceARepeatValueOrTheAnchorChanged)
{
    const std::vector<std::string> lines = {"RRULE:FREQ=WEEKLY;INTERVAL=2;BYHOUR=9;BYDAY=MO",
                                            "EXDATE:20260316T073000Z"};
    const wxDateTime anchor = Local(2026, 3, 9, 9, 30);
    struct Case
    {
        const char* change;
        // Changes the values between Read and Write, as the controls would. The two anchor cases
        // leave the values alone, so only the moved start can cause the rebuild; even 09:30 to
        // 10:30 on the same day is enough.
        void (*apply)(RepeatValues&);
        wxDateTime anchor;
        std::vector<std::string> written;
    } const cases[] = {
        {"interval",
         [](RepeatValues& v) { v.interval = wxS("3"); },
         anchor,
         {"RRULE:FREQ=WEEKLY;INTERVAL=3;BYDAY=MO", "EXDATE;VALUE=DATE:20260316"}},
        {"a weekday",
         [](RepeatValues& v) { v.weekdays[5] = true; },
         anchor,
         {"RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,FR", "EXDATE;VALUE=DATE:20260316"}},
        {"an exception added",
         [](RepeatValues& v) { v.exceptions.push_back(Local(2026, 3, 23)); },
         anchor,
         {"RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO", "EXDATE;VALUE=DATE:20260316", "EXDATE;VALUE=DATE:20260323"}},
        {"the end",
         [](RepeatValues& v) { v.end = RepeatValues::END_COUNT; },
         anchor,
         {"RRULE:FREQ=WEEKLY;COUNT=1;INTERVAL=2;BYDAY=MO", "EXDATE;VALUE=DATE:20260316"}},
        // The start moved to a Tuesday: the rule follows the controls (Monday stays checked).
        {"the anchor",
         [](RepeatValues&) {},
         Local(2026, 3, 10, 9, 30),
         {"RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,TU", "EXDATE;VALUE=DATE:20260316"}},
        {"the anchor's time",
         [](RepeatValues&) {},
         Local(2026, 3, 9, 10, 30),
         {"RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO", "EXDATE;VALUE=DATE:20260316"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.change);
        Component event = Event(lines);
        CRepeatRule rule;
        // Every case is read with the original anchor; only SetAnchor and Write below get the
        // changed one. Moving to Tuesday adds TU and does not take MO away, since SetAnchor checks
        // a day but does not uncheck the earlier one.
        rule.Read(event.get(), &anchor, false);
        c.apply(rule.Values());
        rule.SetAnchor(c.anchor);
        rule.Write(event.get(), c.anchor, false);
        EXPECT_EQ(RuleLines(event.get()), c.written);
    }
}

// The order and punctuation of a long date depend on the locale, so the test looks for the year,
// the day and the month name separately instead of comparing one fixed text.
TEST_F(RepeatRuleTest, ExceptionsAreListedInTheLocalesLongDate)
{
    const wxString text = CRepeatRule::FormatException(Local(2026, 3, 12, 0, 30));
    EXPECT_NE(text.Find(wxS("2026")), wxNOT_FOUND) << text;
    EXPECT_NE(text.Find(wxS("12")), wxNOT_FOUND) << text;
    EXPECT_NE(text.Find(wxDateTime::GetMonthName(wxDateTime::Mar, wxDateTime::Name_Abbr)), wxNOT_FOUND) << text;
    EXPECT_EQ(text, CRepeatRule::FormatException(Local(2026, 3, 12, 23, 0))); // the day only
    // An invalid date gives an empty text instead of a failed assertion inside wxWidgets.
    EXPECT_TRUE(CRepeatRule::FormatException(wxDateTime()).empty());
}

// Leading blanks are skipped, a sign is read and the text after the number is ignored. The result
// is then limited to the range: "-5" in 0..10 gives 0, and a number too long for an int gives the
// upper bound. Texts without a number at the start, "x7" and "", give the lower bound here.
TEST_F(RepeatRuleTest, LeadingNumberReadsWhatATypedTextBeginsWith)
{
    struct Case
    {
        const char* text;
        int low, high, expected;
    } const cases[] = {
        {"12", 0, 100, 12},   {" 7 times", 0, 100, 7},
        {"x7", 0, 100, 0},    {"", 1, 100, 1},
        {"-5", -10, 10, -5},  {"-5", 0, 10, 0},
        {"250", 0, 100, 100}, {"99999999999999999999", 0, 2147483647, 2147483647},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CRepeatRule::LeadingNumber(wxString::FromUTF8(c.text), c.low, c.high), c.expected) << c.text;
}

// ---- The repeat group of the real layouts in a real frame ---------------------------------------------

/// A frame made from one of the editor layouts, with its repeat group.
class RepeatControlsTest : public RepeatRuleTest, public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        const wxString layout = wxString::FromUTF8(GetParam());
        // The handlers must be registered before the layout is loaded, or the resource object
        // would not know how to create its controls.
        m_Resource.InitAllHandlers();
        ASSERT_TRUE(m_Resource.Load(wxString::FromUTF8(SORVANDINE_TEST_SOURCE_DIR "/../resources/xrc/") +
                                    layout.Lower() + wxS(".xrc")));
        // Constructed without arguments because LoadFrame performs the actual creation on an
        // existing, not yet created object.
        m_Frame = new wxFrame;
        ASSERT_TRUE(
            m_Resource.LoadFrame(m_Frame, nullptr, layout == wxS("Event") ? wxS("EventDialog") : wxS("TodoDialog")));
        // Looks up its controls in the frame, so the layout has to be loaded first. IsComplete
        // then fails the test early if a layout lacks one of them.
        m_Controls = std::make_unique<CRepeatControls>(m_Frame);
        ASSERT_TRUE(m_Controls->IsComplete());
        // Defaults are filled in before the change callback is bound, so they cannot be counted in
        // m_Changes.
        m_Controls->SetDefaults();
        m_Controls->BindChanges(
            [this]
            {
                // Counts first and then refreshes which controls are shown and enabled. The tests
                // check that state right after sending an event, so the refresh has to happen
                // within the callback.
                ++m_Changes;
                m_Controls->UpdateControls();
            });
        m_Frame->Show();
        ::Test::WaitFor([this] { return m_Frame->IsShownOnScreen(); }, 5000);
    }
    void TearDown() override
    {
        // The controls object works on windows of the frame, so it goes first. SetUp can fail
        // before the frame exists, and TearDown still runs then, hence the null check. Destroy
        // only schedules the deletion of a top-level window; the short wait afterwards leaves time
        // for it.
        m_Controls.reset();
        if (m_Frame) m_Frame->Destroy();
        ::Test::WaitFor([] { return false; }, 50);
    }

    // A missing id and a control of the wrong type both end as null and are reported with the id.
    // EXPECT is used because the fatal ASSERT macros cannot be used in a function that returns a
    // value.
    template <typename Control> Control* Get(int id)
    {
        auto* control = dynamic_cast<Control*>(m_Frame->FindWindow(id));
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    /// Sends the event a user's change of the control sends.
    void Send(wxWindow* control, wxEventType type, int value = 0)
    {
        // wxWidgets sends no event when code sets a check box, a radio button or a combo box
        // selection, so the helpers below send it themselves. ProcessEvent runs the handlers
        // before it returns, so the tests can check the result at once.
        wxCommandEvent event(type, control->GetId());
        event.SetEventObject(control);
        event.SetInt(value);
        control->GetEventHandler()->ProcessEvent(event);
    }
    void Tick(int id, bool value)
    {
        // The state is set before the event is sent, because a handler that reads the control must
        // find the new value. Choose and ChooseType keep the same order.
        Get<wxCheckBox>(id)->SetValue(value);
        Send(Get<wxCheckBox>(id), wxEVT_CHECKBOX, value);
    }
    void Choose(int id)
    {
        Get<wxRadioButton>(id)->SetValue(true);
        Send(Get<wxRadioButton>(id), wxEVT_RADIOBUTTON, 1);
    }
    void ChooseType(int type)
    {
        // The type doubles as the row in the combo box, so the rows of the layout must stand in
        // the order of the RepeatValues types.
        Get<wxComboBox>(ID_REPEAT_TYPE)->SetSelection(type);
        Send(Get<wxComboBox>(ID_REPEAT_TYPE), wxEVT_COMBOBOX, type);
    }
    // IsShown reports the window's own flag, not whether its parents are visible too.
    bool Shown(int id) { return Get<wxWindow>(id)->IsShown(); }
    bool Enabled(int id) { return Get<wxWindow>(id)->IsEnabled(); }

    wxXmlResource m_Resource;
    // Not held by a smart pointer: a wxWidgets top-level window must be released through Destroy,
    // which TearDown does.
    wxFrame* m_Frame = nullptr;
    std::unique_ptr<CRepeatControls> m_Controls;
    int m_Changes = 0;
};

// The start moves from a day with four monthly choices to one with two, then the type changes to
// weekly. Each step has to hide what no longer applies as well as show what does.
TEST_P(RepeatControlsTest, MonthlyChoicesShowTheirLabelsAndOnlyThoseOffered)
{
    m_Controls->UpdateMonthlyRepeatTexts(Local(2023, 12, 29, 10, 0)); // Friday 29th of 31
    Tick(ID_REPEAT, true);
    EXPECT_EQ(Get<wxRadioButton>(ID_REPEAT_MONTHLY + 1)->GetLabel(), wxS("On the fifth Friday of the month"));
    EXPECT_EQ(Get<wxRadioButton>(ID_REPEAT_MONTHLY + 2)->GetLabel(), wxS("On the last Friday of the month"));
    // The mask 0b010111 of this day read from bit 0 upwards: choices 0, 1, 2 and 4.
    const bool offered[] = {true, true, true, false, true, false};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Shown(ID_REPEAT_MONTHLY + i), offered[i]) << i;
    for (int id = ID_REPEAT_MONDAY; id <= ID_REPEAT_SUNDAY; ++id) EXPECT_FALSE(Shown(id)) << id;

    // The start moves to Tuesday 9th: only the first two are offered, Tuesday is fixed for a weekly rule.
    m_Controls->UpdateMonthlyRepeatTexts(Local(2023, 5, 9, 10, 0));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Shown(ID_REPEAT_MONTHLY + i), i < 2) << i;
    EXPECT_EQ(Get<wxRadioButton>(ID_REPEAT_MONTHLY + 1)->GetLabel(), wxS("On the second Tuesday of the month"));
    ChooseType(RepeatValues::WEEKLY);
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(Shown(ID_REPEAT_MONTHLY + i)) << i;
    EXPECT_TRUE(Shown(ID_REPEAT_SUNDAY));
    // Ids run from Monday, so + 1 is Tuesday, the weekday of the start. It is checked and locked
    // because the start's own weekday is part of every weekly rule; the other days stay free to
    // change.
    EXPECT_TRUE(Get<wxCheckBox>(ID_REPEAT_MONDAY + 1)->GetValue());
    EXPECT_FALSE(Enabled(ID_REPEAT_MONDAY + 1));
    EXPECT_TRUE(Enabled(ID_REPEAT_MONDAY));
    EXPECT_GT(m_Changes, 0);
    // Every shown control of the group lies inside the frame (it grew when it had to).
    const wxRect frame(wxPoint(0, 0), m_Frame->GetClientSize());
    // Walks all ids of the group in sequence, so an id in this range without a control in the
    // layout fails in Get.
    for (int id = ID_REPEAT; id <= ID_REPEAT_REMOVE_EXCEPTIONS; ++id)
        if (Shown(id))
        {
            wxWindow* control = Get<wxWindow>(id);
            // A control's own position is relative to its parent, which need not be the frame.
            // Going through screen coordinates gives a rectangle comparable with the frame's
            // client area.
            const wxRect rect(m_Frame->ScreenToClient(control->GetScreenPosition()), control->GetSize());
            EXPECT_TRUE(frame.Contains(rect)) << id;
        }
}

TEST_P(RepeatControlsTest, TheRepeatSwitchAndTheEndChoiceEnableTheirControls)
{
    m_Controls->UpdateMonthlyRepeatTexts(Local(2026, 3, 9, 10, 0));
    // With the repeat switched off the whole group is disabled, including the exception controls.
    for (int id :
         {ID_REPEAT_INTERVAL, ID_REPEAT_TYPE, ID_REPEAT_NEVER, ID_REPEAT_COUNT, ID_REPEAT_END_DATE,
          ID_REPEAT_EXCEPTION_DATE, ID_REPEAT_ADD_EXCEPTION, ID_REPEAT_EXCEPTIONS, ID_REPEAT_REMOVE_EXCEPTIONS})
        EXPECT_FALSE(Enabled(id)) << id;
    Tick(ID_REPEAT, true);
    // Count and end date are enabled only by their own radio button. "Never" comes last, so it
    // also proves that a field enabled earlier is disabled again.
    struct Case
    {
        int radio;
        bool count, endDate;
    } const cases[] = {{ID_REPEAT_AFTER, true, false}, {ID_REPEAT_UNTIL, false, true}, {ID_REPEAT_NEVER, false, false}};
    for (const Case& c : cases)
    {
        Choose(c.radio);
        EXPECT_EQ(Enabled(ID_REPEAT_COUNT), c.count) << c.radio;
        EXPECT_EQ(Enabled(ID_REPEAT_END_DATE), c.endDate) << c.radio;
    }
    for (int id : {ID_REPEAT_INTERVAL, ID_REPEAT_TYPE, ID_REPEAT_EXCEPTION_DATE, ID_REPEAT_ADD_EXCEPTION})
        EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_FALSE(Enabled(ID_REPEAT_REMOVE_EXCEPTIONS)); // nothing selected
}

TEST_P(RepeatControlsTest, ExceptionsAreAddedTwiceAndRemovedBySelection)
{
    const wxDateTime anchor = Local(2026, 3, 9, 0, 30);
    m_Controls->UpdateMonthlyRepeatTexts(anchor);
    Tick(ID_REPEAT, true);
    Get<wxDatePickerCtrl>(ID_REPEAT_EXCEPTION_DATE)->SetValue(Local(2026, 3, 16));
    Send(Get<wxButton>(ID_REPEAT_ADD_EXCEPTION), wxEVT_BUTTON);
    // A second click with the same date adds a second row; duplicates are not filtered, in line
    // with how the rule writes them.
    Send(Get<wxButton>(ID_REPEAT_ADD_EXCEPTION), wxEVT_BUTTON);
    Get<wxDatePickerCtrl>(ID_REPEAT_EXCEPTION_DATE)->SetValue(Local(2026, 3, 23));
    Send(Get<wxButton>(ID_REPEAT_ADD_EXCEPTION), wxEVT_BUTTON);
    wxListBox* list = Get<wxListBox>(ID_REPEAT_EXCEPTIONS);
    ASSERT_EQ(list->GetCount(), 3u);
    EXPECT_EQ(list->GetString(0), CRepeatRule::FormatException(Local(2026, 3, 16)));
    EXPECT_EQ(list->GetString(1), list->GetString(0));
    EXPECT_EQ(list->GetString(2), CRepeatRule::FormatException(Local(2026, 3, 23)));

    // Rows 0 and 2 selected: the second 16 March stays.
    list->SetSelection(0);
    // The list allows several selections, so this adds row 2 to row 0. Selecting from code sends
    // no event, so one is sent below to enable the remove button.
    list->SetSelection(2);
    Send(list, wxEVT_LISTBOX, 2);
    EXPECT_TRUE(Enabled(ID_REPEAT_REMOVE_EXCEPTIONS));
    Send(Get<wxButton>(ID_REPEAT_REMOVE_EXCEPTIONS), wxEVT_BUTTON);
    // Removal goes by row and not by date. Removing by date would have taken both entries of 16
    // March and left an empty list.
    ASSERT_EQ(list->GetCount(), 1u);
    EXPECT_EQ(list->GetString(0), CRepeatRule::FormatException(Local(2026, 3, 16)));
    EXPECT_FALSE(Enabled(ID_REPEAT_REMOVE_EXCEPTIONS));

    Component event = Event({});
    // No type was chosen in this test, so the rule shows the default, monthly on the day of the
    // start. The remaining exception is written as the local date.
    m_Controls->WriteRecurrence(event.get(), anchor, false);
    const std::vector<std::string> expected = {"RRULE:FREQ=MONTHLY", "EXDATE;VALUE=DATE:20260316"};
    EXPECT_EQ(RuleLines(event.get()), expected);
}

TEST_P(RepeatControlsTest, AWeeklyRuleGoesThroughTheControlsBothWays)
{
    // Monday 00:30 in Helsinki with Monday and Wednesday: written in the UTC frame, shown locally.
    const wxDateTime anchor = Local(2026, 3, 9, 0, 30);
    // SU,TU in the file are Monday and Wednesday for this start, because 00:30 in Helsinki falls
    // on the previous day in UTC.
    Component event = Event({"RRULE:FREQ=WEEKLY;COUNT=6;INTERVAL=2;BYDAY=SU,TU"});
    const std::string read = Rule(event.get()); // libical orders the days from its week start
    m_Controls->ReadRecurrence(event.get(), &anchor, false);
    // Called after reading, as in normal use; with the same anchor it must neither count as a
    // user's change nor cause the rule to be rebuilt.
    m_Controls->UpdateMonthlyRepeatTexts(anchor);
    EXPECT_TRUE(Get<wxCheckBox>(ID_REPEAT)->GetValue());
    EXPECT_EQ(Get<wxComboBox>(ID_REPEAT_TYPE)->GetSelection(), RepeatValues::WEEKLY);
    EXPECT_EQ(Get<wxTextCtrl>(ID_REPEAT_INTERVAL)->GetValue(), wxS("2"));
    EXPECT_TRUE(Get<wxRadioButton>(ID_REPEAT_AFTER)->GetValue());
    EXPECT_EQ(Get<wxTextCtrl>(ID_REPEAT_COUNT)->GetValue(), wxS("6"));
    const std::set<int> checked = {ID_REPEAT_MONDAY, ID_REPEAT_MONDAY + 2};
    for (int id = ID_REPEAT_MONDAY; id <= ID_REPEAT_SUNDAY; ++id)
        EXPECT_EQ(Get<wxCheckBox>(id)->GetValue(), checked.count(id) == 1) << id;
    EXPECT_EQ(m_Changes, 0) << "reading is no change of the user's";

    // Left alone, the rule is written back as it was; with Friday added, it is rebuilt.
    m_Controls->WriteRecurrence(event.get(), anchor, false);
    EXPECT_EQ(Rule(event.get()), read);
    Component fresh = Event({});
    m_Controls->WriteRecurrence(fresh.get(), anchor, false);
    EXPECT_EQ(Rule(fresh.get()), read);
    // Monday + 4 is Friday locally, which moves to Thursday in UTC, so the rebuilt rule gains TH.
    // One click must give exactly one change notice.
    Tick(ID_REPEAT_MONDAY + 4, true);
    EXPECT_EQ(m_Changes, 1);
    m_Controls->WriteRecurrence(event.get(), anchor, false);
    EXPECT_EQ(Rule(event.get()), "FREQ=WEEKLY;COUNT=6;INTERVAL=2;BYDAY=SU,TU,TH");
    // Typing into the interval counts as a change too.
    Get<wxTextCtrl>(ID_REPEAT_INTERVAL)->SetValue(wxS("3"));
    // No event is sent by hand here: unlike a check box, a wxTextCtrl sends its text event itself
    // when SetValue is called.
    EXPECT_EQ(m_Changes, 2);
    // Unchecking repeat removes the rule.
    Tick(ID_REPEAT, false);
    m_Controls->WriteRecurrence(event.get(), anchor, false);
    EXPECT_TRUE(RuleLines(event.get()).empty());
}

// Runs every frame test once per layout. The value gives both the file name, in lower case, and
// the choice of the frame to load from it.
INSTANTIATE_TEST_SUITE_P(Layouts, RepeatControlsTest, ::testing::Values("Event", "Todo"));

} // namespace RepeatRuleTests
