// Tests of CComponentStore::DaysBetween under Europe/Berlin and America/New_York: whole days between
// local dates, across both daylight-saving changes, backwards and over long spans.
#include "data/ComponentStore.h"
#include "support/ScopedTimeZone.h"

#include <gtest/gtest.h>

namespace
{
using Test::Local;

class DaysBetween : public Test::ZonedTest
{
};
INSTANTIATE_TEST_SUITE_P(Zones, DaysBetween, ::testing::ValuesIn(Test::DATE_TEST_ZONES), Test::ZoneName);
} // namespace

TEST_P(DaysBetween, CountsLocalDatesWhateverTheHoursBetween)
{
    struct Case
    {
        wxDateTime from, to;
        int days;
    };
    // Berlin changes on 31 March / 27 October 2024, New York on 10 March / 3 November 2024; each
    // row crosses a change in one of the zones, and both zones run every row.
    const Case cases[] = {
        {Local(2024, 3, 30, 23), Local(2024, 3, 31, 1), 1},    {Local(2024, 3, 9, 23), Local(2024, 3, 10, 1), 1},
        {Local(2024, 3, 31, 1), Local(2024, 3, 30, 23), -1},   {Local(2024, 3, 10, 12), Local(2024, 3, 9, 0), -1},
        {Local(2024, 10, 26, 12), Local(2024, 10, 28, 12), 2}, {Local(2024, 11, 2, 0), Local(2024, 11, 4, 23, 59), 2},
        {Local(2024, 3, 1), Local(2024, 11, 30), 274},         {Local(2024, 11, 30, 22), Local(2024, 3, 1, 3), -274},
        {Local(2024, 6, 1, 0), Local(2024, 6, 1, 23, 59), 0},  {Local(2024, 6, 1, 23, 59), Local(2024, 6, 1, 0), 0},
        {Local(2024, 1, 1), Local(2025, 1, 1), 366},           {Local(2035, 12, 31), Local(2005, 12, 31), -10957},
        {Local(1960, 1, 1, 18), Local(1970, 1, 1, 6), 3653},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.from.FormatISOCombined(' ') + " -> " + c.to.FormatISOCombined(' '));
        EXPECT_EQ(CComponentStore::DaysBetween(c.from, c.to), c.days);
    }
}

TEST_P(DaysBetween, EveryDayOfAYearCountsOneDay)
{
    // Walking noon to noon through 2024 and midnight to late evening: each step is one day, so the
    // 23- and 25-hour days count like the others.
    wxDateTime day = Local(2024, 1, 1, 12);
    for (int i = 1; i <= 366; ++i)
    {
        wxDateTime next = day + wxDateSpan::Day();
        ASSERT_EQ(CComponentStore::DaysBetween(day, next), 1) << day.FormatISODate();
        ASSERT_EQ(CComponentStore::DaysBetween(Local(2024, 1, 1), next), i) << next.FormatISODate();
        ASSERT_EQ(CComponentStore::DaysBetween(next, Local(2024, 1, 1, 23, 59)), -i) << next.FormatISODate();
        day = next;
    }
}
