// Calendar data: the store's rule engine (local calendar arithmetic, candidate and next occurrences).
#include "data/Recurrence.h"
#include "core/CivilDate.h"

#include <wx/time.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace Recurrence
{
namespace
{
// Results outside years 1 to 9999 are given up (invalid): no calendar data reaches that far, and the
// toolkit's conversions are not asked to.
const int FIRST_DAY = DaysFromCivil(1, 1, 1);
const int LAST_DAY = DaysFromCivil(9999, 12, 31);

LocalTime Make(int64_t day, int ms)
{
    LocalTime t;
    if (day >= FIRST_DAY && day <= LAST_DAY)
    {
        t.day = static_cast<int>(day);
        t.ms = ms;
    }
    return t;
}

LocalTime Invalid() { return LocalTime(); }
/// The first and the last moment handled, where spans beyond them are clamped.
LocalTime FirstMoment() { return LocalTime{FIRST_DAY, 0}; }
LocalTime LastMoment() { return LocalTime{LAST_DAY, static_cast<int>(MS_PER_DAY - 1)}; }

bool IsWeekend(WeekendMask weekend, int weekday) { return (weekend >> weekday) & 1u; }
} // namespace

int DaysFromCivil(int year, int month, int day)
{
    return static_cast<int>(::CivilDate::DaysFromCivil(year, month, day));
}

void CivilFromDays(int days, int& year, int& month, int& day) { ::CivilDate::CivilFromDays(days, year, month, day); }

int DaysInMonth(int year, int month)
{
    static const int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0))) return 29;
    return DAYS[month - 1];
}

int LocalTime::Year() const
{
    int y, m, d;
    CivilFromDays(day, y, m, d);
    return y;
}

int LocalTime::Month() const
{
    int y, m, d;
    CivilFromDays(day, y, m, d);
    return m;
}

int LocalTime::DayOfMonth() const
{
    int y, m, d;
    CivilFromDays(day, y, m, d);
    return d;
}

LocalTime ToLocal(const wxDateTime& when)
{
    if (!when.IsValid()) return Invalid();
    const int64_t ms = when.GetValue().GetValue();
    if (ms >= 0 && ms / 1000 < INT32_MAX)
    {
        // What GetTm does for these instants (the C library's local time of the second), without its
        // time-zone bookkeeping, which costs more than the conversion itself: the day index and the
        // alarms convert every item's times.
        const time_t seconds = static_cast<time_t>(ms / 1000);
        struct tm local;
        if (wxLocaltime_r(&seconds, &local))
            return Make(DaysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                        ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000 + static_cast<int>(ms % 1000));
    }
    // An instant more than a day (any zone's offset) outside the years handled is not broken down at
    // all: the toolkit's fields cannot hold such dates (a huge DURATION reaches millions of years).
    if (ms / MS_PER_DAY < FIRST_DAY - 1 || ms / MS_PER_DAY > LAST_DAY + 1) return Invalid();
    const wxDateTime::Tm tm = when.GetTm(wxDateTime::Local);
    return Make(DaysFromCivil(tm.year, tm.mon + 1, tm.mday), ((tm.hour * 60 + tm.min) * 60 + tm.sec) * 1000 + tm.msec);
}

LocalTime ToLocalClamped(const wxDateTime& when)
{
    const LocalTime local = ToLocal(when);
    if (local.IsValid() || !when.IsValid()) return local;
    return when.GetValue() < 0 ? FirstMoment() : LastMoment();
}

LocalTime AddDaysClamped(LocalTime t, int64_t days)
{
    if (!t.IsValid()) return t;
    const int64_t day = t.day + days;
    return day < FIRST_DAY ? FirstMoment() : day > LAST_DAY ? LastMoment() : Make(day, t.ms);
}

wxDateTime ToDateTime(const LocalTime& local)
{
    if (!local.IsValid()) return wxDateTime();
    int y, m, d;
    CivilFromDays(local.day, y, m, d);
    const int ms = local.ms;
    return wxDateTime(
        static_cast<wxDateTime::wxDateTime_t>(d), static_cast<wxDateTime::Month>(m - 1), y,
        static_cast<wxDateTime::wxDateTime_t>(ms / 3600000), static_cast<wxDateTime::wxDateTime_t>(ms / 60000 % 60),
        static_cast<wxDateTime::wxDateTime_t>(ms / 1000 % 60), static_cast<wxDateTime::wxDateTime_t>(ms % 1000));
}

LocalTime AddDays(LocalTime t, int days) { return t.IsValid() ? Make(static_cast<int64_t>(t.day) + days, t.ms) : t; }

LocalTime AddMonths(LocalTime t, int months)
{
    if (!t.IsValid()) return t;
    int y, m, d;
    CivilFromDays(t.day, y, m, d);
    const int64_t index = static_cast<int64_t>(y) * 12 + (m - 1) + months;
    const int64_t year = index >= 0 ? index / 12 : (index - 11) / 12;
    if (year < 1 || year > 9999) return Invalid();
    const int month = static_cast<int>(index - year * 12) + 1;
    d = std::min(d, DaysInMonth(static_cast<int>(year), month));
    return Make(DaysFromCivil(static_cast<int>(year), month, d), t.ms);
}

LocalTime AddYears(LocalTime t, int years)
{
    // Beyond 10000 years the result is out of range anyway.
    return years > 10000 || years < -10000 ? LocalTime() : AddMonths(t, years * 12);
}

LocalTime WithDayOfMonth(LocalTime t, int dayOfMonth)
{
    if (!t.IsValid()) return t;
    int y, m, d;
    CivilFromDays(t.day, y, m, d);
    return Make(DaysFromCivil(y, m, std::min(dayOfMonth, DaysInMonth(y, m))), t.ms);
}

const LocalClock::Day& LocalClock::Known(int day)
{
    Day& known = m_Days[static_cast<unsigned>(day) % m_Days.size()];
    if (known.day != day)
    {
        known.day = day;
        known.midnight = InstantOf(ToDateTime(LocalTime{day, 0}));
        const int64_t next = InstantOf(ToDateTime(LocalTime{day + 1, 0}));
        known.regular = known.midnight != INVALID_INSTANT && next - known.midnight == MS_PER_DAY;
    }
    return known;
}

int64_t LocalClock::ToInstant(const LocalTime& local)
{
    if (!local.IsValid()) return INVALID_INSTANT;
    const Day& known = Known(local.day);
    return known.regular ? known.midnight + local.ms : InstantOf(ToDateTime(local));
}

LocalTime LocalClock::ToLocal(const wxDateTime& when)
{
    if (!when.IsValid()) return Invalid();
    const int64_t ms = when.GetValue().GetValue();
    // Only where the general conversion asks the C library, and the days' midnights come from it too
    // (the toolkit makes dates of the years 1970 to 2037 so): elsewhere both use the toolkit's own
    // approximations, which this arithmetic would not follow.
    static const int64_t lastDay = DaysFromCivil(2037, 12, 31) - 1; // its next midnight is still in 2037
    if (ms < 0 || ms / 1000 >= INT32_MAX) return Recurrence::ToLocal(when);
    // The day the latest offset gives, else the one before or after (the offset changed).
    const int64_t first = (ms + m_LastOffset) / MS_PER_DAY;
    for (const int64_t day : {first, first - 1, first + 1})
    {
        if (day < 0 || day > lastDay) continue;
        const Day& known = Known(static_cast<int>(day));
        if (!known.regular || ms < known.midnight || ms >= known.midnight + MS_PER_DAY) continue;
        m_LastOffset = day * MS_PER_DAY - known.midnight;
        return LocalTime{static_cast<int>(day), static_cast<int>(ms - known.midnight)};
    }
    return Recurrence::ToLocal(when);
}

void LocalClock::CheckZone()
{
    const char* zone = std::getenv("TZ");
    const bool known = zone != nullptr;
    if (known == m_ZoneKnown && (!known || m_Zone == zone)) return;
    m_ZoneKnown = known;
    m_Zone = known ? zone : "";
    for (Day& day : m_Days) day = Day();
}

Rule Rule::From(const icalrecurrencetype& rule)
{
    Rule r;
    bool workingPrefix = true;
    r.freq = rule.freq;
    r.interval = rule.interval < 1 ? 1 : rule.interval;
    r.count = rule.count;
    r.until = rule.until;
    for (int i = 0; i < ICAL_BY_DAY_SIZE && rule.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
    {
        const int weekday = icalrecurrencetype_day_day_of_week(rule.by_day[i]);
        if (i == 0)
        {
            r.firstWeekday = weekday;
            r.firstPosition = icalrecurrencetype_day_position(rule.by_day[i]);
        }
        if (weekday >= 1 && weekday <= 7) r.byDayMask |= 1u << (weekday - 1);
        if (i < 5 && weekday != ICAL_MONDAY_WEEKDAY + i) workingPrefix = false;
        ++r.byDayCount;
    }
    r.workingDays = workingPrefix && r.byDayCount >= 5;
    for (int shift = -1; shift <= 1; ++shift)
    {
        for (int v = 1; v <= 7; ++v)
        {
            if (r.byDayMask & (1u << (v - 1))) r.localWeekdays[shift + 1] |= 1u << ((v - 1 + shift + 7) % 7);
        }
    }
    if (rule.by_set_pos[0] != ICAL_RECURRENCE_ARRAY_MAX) r.firstSetPosition = rule.by_set_pos[0];
    if (rule.by_month_day[0] != ICAL_RECURRENCE_ARRAY_MAX) r.firstMonthDay = rule.by_month_day[0];
    return r;
}

bool Rule::AtMonthEnd() const
{
    return (byDayCount == 0 && firstMonthDay == -1) || (byDayCount == 1 && firstPosition == -1) ||
           (workingDays && (firstSetPosition == -1 || firstPosition == -1));
}

bool Rule::NthWeekday() const { return byDayCount > 0 && !(byDayCount == 1 && firstPosition == -1) && !workingDays; }

int WeekdayShift(const icaltimetype& t, const LocalTime& seriesStart)
{
    if (!seriesStart.IsValid() || icaltime_is_null_time(t) || !icaltime_is_utc(t) || t.day == seriesStart.DayOfMonth())
        return 0;
    if (t.hour > seriesStart.Hour()) return 1;
    return t.hour < seriesStart.Hour() ? -1 : 0;
}

LocalTime FindOccurrence(const Rule& rule, int shift, const LocalTime& seriesStart, const LocalTime& target,
                         WeekendMask weekend)
{
    if (!seriesStart.IsValid() || !target.IsValid()) return Invalid();
    return FindOccurrence(rule, shift, seriesStart, CivilDate::Of(seriesStart.day), target, CivilDate::Of(target.day),
                          weekend);
}

namespace
{
// Months are counted as year * 12 + month - 1.
int64_t MonthIndex(int year, int month) { return static_cast<int64_t>(year) * 12 + month - 1; }

/// Day number of the first day of the month, or false when the month is out of range.
bool FirstOfMonth(int64_t index, int64_t& first, int* length = nullptr)
{
    const int64_t year = index >= 0 ? index / 12 : (index - 11) / 12;
    if (year < 1 || year > 9999) return false;
    const int month = static_cast<int>(index - year * 12) + 1;
    first = DaysFromCivil(static_cast<int>(year), month, 1);
    if (length) *length = DaysInMonth(static_cast<int>(year), month);
    return true;
}
} // namespace

LocalTime FindOccurrence(const Rule& rule, int shift, const LocalTime& seriesStart, const CivilDate& startDate,
                         const LocalTime& target, const CivilDate& targetDate, WeekendMask weekend)
{
    if (!seriesStart.IsValid() || !target.IsValid()) return Invalid();
    const int n = rule.interval;
    const int ms = seriesStart.ms;
    switch (rule.freq)
    {
    case ICAL_DAILY_RECURRENCE:
    {
        const int k = target.day - seriesStart.day;
        return Make(static_cast<int64_t>(seriesStart.day) + k / n * n, ms);
    }
    case ICAL_WEEKLY_RECURRENCE:
    {
        // The block of seven days from the week of the series start that holds target, then the first
        // BYDAY day in it not before target; when none, the block's first day.
        const int k = target.day - seriesStart.day;
        const int64_t block = seriesStart.day + static_cast<int64_t>(k / 7 / n) * n * 7;
        const unsigned weekdays = ShiftedWeekdays(rule, shift);
        const int weekday = ((block % 7) + 11) % 7;
        for (int i = 0; i < 7; ++i)
        {
            const int64_t day = block + i;
            if ((weekdays >> ((weekday + i) % 7) & 1u) && (day > target.day || (day == target.day && ms >= target.ms)))
                return Make(day, ms);
        }
        return Make(block, ms);
    }
    case ICAL_MONTHLY_RECURRENCE:
    {
        const int64_t index = MonthIndex(startDate.year, startDate.month) +
                              ((targetDate.year - startDate.year) * 12 + targetDate.month - startDate.month) / n * n;
        const bool secondHalf = targetDate.day > 15;
        const int p = rule.firstPosition;
        int64_t first, next;
        int length;
        if (rule.byDayCount == 1 && p == -1)
        {
            // The last weekday W of the month: from the last day of the month before, step back to W.
            if (!FirstOfMonth(index + (secondHalf ? 1 : 0), first)) return Invalid();
            const int64_t last = first - 1;
            return Make(last - ((Weekday(static_cast<int>(last)) - rule.firstWeekday + 8) % 7), ms);
        }
        if (rule.workingDays)
        {
            if (rule.firstSetPosition == 1 || p == 1)
            {
                if (!FirstOfMonth(index, first)) return Invalid();
                for (int i = 0; i < 7; ++i)
                {
                    if (!IsWeekend(weekend, Weekday(static_cast<int>(first + i)))) return Make(first + i, ms);
                }
                return Invalid(); // every weekday is a weekend day
            }
            if (rule.firstSetPosition == -1 || p == -1)
            {
                if (!FirstOfMonth(index + (secondHalf ? 1 : 0), first)) return Invalid();
                for (int i = 1; i <= 7; ++i)
                {
                    if (!IsWeekend(weekend, Weekday(static_cast<int>(first - i)))) return Make(first - i, ms);
                }
                return Invalid();
            }
            if (!FirstOfMonth(index, first, &length)) return Invalid();
            return Make(first + std::min(startDate.day, length) - 1, ms);
        }
        if (rule.byDayCount > 0)
        {
            // The p-th weekday of the series start in the month (the month before for a target in the
            // first week, whose p-th weekday for p > 1 lies later).
            const int64_t month = index - (targetDate.day <= 7 && p != 1 ? 1 : 0);
            if (!FirstOfMonth(month, first) || !FirstOfMonth(month + 1, next)) return Invalid();
            int64_t day = first + static_cast<int64_t>(p - 1) * 7;
            day += (7 - ((day % 7) + 11) % 7 + seriesStart.Weekday()) % 7;
            if (day < first || day >= next) return Invalid(); // the month has no such day
            return Make(day, ms);
        }
        if (rule.firstMonthDay == -1)
        {
            if (!FirstOfMonth(index + (secondHalf ? 1 : 0), first)) return Invalid();
            return Make(first - 1, ms);
        }
        if (!FirstOfMonth(index, first, &length)) return Invalid();
        return Make(first + std::min(startDate.day, length) - 1, ms);
    }
    case ICAL_YEARLY_RECURRENCE:
    {
        const int year = startDate.year + (targetDate.year - startDate.year) / n * n;
        if (year < 1 || year > 9999) return Invalid();
        return Make(DaysFromCivil(year, startDate.month, std::min(startDate.day, DaysInMonth(year, startDate.month))),
                    ms);
    }
    default: return seriesStart;
    }
}

LocalTime NextOccurrence(const Rule& rule, int shift, const LocalTime& current, int seriesWeekday, WeekendMask weekend)
{
    if (!current.IsValid()) return Invalid();
    const int n = rule.interval;
    switch (rule.freq)
    {
    case ICAL_DAILY_RECURRENCE: return AddDays(current, n);
    case ICAL_WEEKLY_RECURRENCE:
    {
        // Weekdays are counted in the frame BYDAY was written in (the local weekday moved back by the
        // shift), so a start just after local midnight keeps its weekday.
        LocalTime c = current;
        int d = ((current.Weekday() - shift) % 7 + 7) % 7 + 1;
        for (int i = 0; i < 7; ++i)
        {
            c = AddDays(c, 1);
            d = d % 7 + 1;
            const bool found = rule.byDayMask & (1u << (d - 1));
            if (d == seriesWeekday && n >= 2) c = AddDays(c, (n - 1) * 7);
            if (found) return c;
        }
        return Invalid(); // BYDAY names no weekday
    }
    case ICAL_MONTHLY_RECURRENCE:
    {
        // Aim at the middle of the month n months on for rules whose day depends on the target's half
        // of the month, at its first day otherwise.
        LocalTime target = WithDayOfMonth(current, rule.AtMonthEnd() || rule.NthWeekday() ? 16 : 1);
        target = AddMonths(target, n);
        return FindOccurrence(rule, shift, current, target, weekend);
    }
    case ICAL_YEARLY_RECURRENCE: return AddYears(current, n);
    default: return Invalid();
    }
}

LocalTime LastWeeklyOccurrence(const Rule& rule, int shift, const LocalTime& seriesStart)
{
    const unsigned weekdays = ShiftedWeekdays(rule, shift);
    if (!weekdays || !seriesStart.IsValid() || rule.count < 1) return Invalid();
    int offsets[7];
    int perBlock = 0;
    for (int o = 0; o < 7; ++o)
    {
        if (weekdays >> Weekday(seriesStart.day + o) & 1u) offsets[perBlock++] = o;
    }
    const int64_t block = (rule.count - 1) / perBlock;
    const int64_t days = block * rule.interval * 7 + offsets[(rule.count - 1) % perBlock];
    return days > LAST_DAY ? Invalid() : AddDays(seriesStart, static_cast<int>(days));
}
} // namespace Recurrence
