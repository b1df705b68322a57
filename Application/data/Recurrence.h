// Calendar data: the store's rule engine underneath CComponentStore's recurrence functions. Works on
// local wall-clock times held as a day number and the milliseconds into that day, so stepping by days,
// months and years is integer arithmetic; the time zone is consulted only when a result has to become
// an instant. A month step that lands beyond the month's last day takes that last day.
#pragma once

#include <libical/ical.h>
#include <wx/datetime.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace Recurrence
{
constexpr int64_t MS_PER_DAY = 86400000;
constexpr int64_t INVALID_INSTANT = LLONG_MIN;

/// Day number of a civil date (days since 1970-01-01, proleptic Gregorian).
int DaysFromCivil(int year, int month, int day);
/// The civil date of a day number.
void CivilFromDays(int days, int& year, int& month, int& day);
int DaysInMonth(int year, int month);
/// Weekday of a day number, 0 = Sunday ... 6 = Saturday.
inline int Weekday(int days) { return ((days % 7) + 11) % 7; }

/// Year, month (1 to 12) and day of the month of a day number.
struct CivilDate
{
    int year = 0, month = 0, day = 0;
    static CivilDate Of(int days)
    {
        CivilDate date;
        CivilFromDays(days, date.year, date.month, date.day);
        return date;
    }
};

/// A local wall-clock time. Ordering compares day, then time of day.
struct LocalTime
{
    static constexpr int INVALID_DAY = INT_MIN;
    int day = INVALID_DAY;
    int ms = 0; ///< milliseconds into the day, 0 to 86399999

    bool IsValid() const { return day != INVALID_DAY; }
    int Year() const;
    int Month() const;
    int DayOfMonth() const;
    int Weekday() const { return Recurrence::Weekday(day); }
    int Hour() const { return ms / 3600000; }
    int Minute() const { return ms / 60000 % 60; }

    friend bool operator<(const LocalTime& a, const LocalTime& b)
    {
        return a.day < b.day || (a.day == b.day && a.ms < b.ms);
    }
    friend bool operator==(const LocalTime& a, const LocalTime& b) { return a.day == b.day && a.ms == b.ms; }
    friend bool operator!=(const LocalTime& a, const LocalTime& b) { return !(a == b); }
};

/// The local wall-clock reading of an instant; invalid for an invalid date and for one outside the
/// years 1 to 9999.
LocalTime ToLocal(const wxDateTime& when);
/// ToLocal for the end of an item: an instant beyond those years (a huge DURATION) reads as the first
/// or the last moment the engine handles, so that no span reaches further; invalid for an invalid date.
LocalTime ToLocalClamped(const wxDateTime& when);
/// The instant of a local wall-clock time (a time in a daylight-saving gap moves forward, as the
/// toolkit does); invalid for an invalid time.
wxDateTime ToDateTime(const LocalTime& local);

LocalTime AddDays(LocalTime t, int days);
/// AddDays that stops at the first or the last moment the engine handles instead of giving up.
LocalTime AddDaysClamped(LocalTime t, int64_t days);
/// Calendar months; the day of the month is capped at the new month's last day.
LocalTime AddMonths(LocalTime t, int months);
/// Calendar years; 29 February becomes 28 February in other years.
LocalTime AddYears(LocalTime t, int years);
/// The same time of day on the given day of the month (capped at the month's last day).
LocalTime WithDayOfMonth(LocalTime t, int dayOfMonth);

/// Turns local times into instants. Remembers the start of the days it was asked about, so that
/// converting the times of a day costs one time-zone lookup; days whose length is not 24 hours
/// (daylight-saving changes) always take the slow path. What it remembers is dropped when the process's
/// time zone (the TZ variable) changes.
class LocalClock
{
public:
    /// days: how many days it remembers (direct-mapped by day number); a few serve a single walk,
    /// a day query over months wants some hundreds.
    explicit LocalClock(unsigned days = 8) : m_Days(days ? days : 1) {}
    /// Milliseconds since 1970-01-01 UTC; INVALID_INSTANT for an invalid time.
    int64_t ToInstant(const LocalTime& local);
    /// Recurrence::ToLocal, answered from the remembered days where the instant falls into a day of
    /// 24 hours of the years 1970 to 2037 (elsewhere it asks Recurrence::ToLocal).
    LocalTime ToLocal(const wxDateTime& when);
    /// Forgets every day when the time zone changed since the last call.
    void CheckZone();

private:
    struct Day
    {
        int day = LocalTime::INVALID_DAY;
        int64_t midnight = 0;
        bool regular = false;
    };
    /// The Day of the day number, worked out when not remembered.
    const Day& Known(int day);

    std::vector<Day> m_Days;
    int64_t m_LastOffset = 0; ///< local minus UTC of the latest ToLocal answer: where it looks first
    std::string m_Zone;
    bool m_ZoneKnown = false;
};

inline int64_t InstantOf(const wxDateTime& when)
{
    return when.IsValid() ? when.GetValue().GetValue() : INVALID_INSTANT;
}
inline wxDateTime DateTimeOf(int64_t instant)
{
    return instant == INVALID_INSTANT ? wxDateTime() : wxDateTime(wxLongLong(instant));
}

/// What the engine reads of a parsed RRULE, in a few bytes.
struct Rule
{
    icalrecurrencetype_frequency freq = ICAL_NO_RECURRENCE;
    int interval = 1;               ///< INTERVAL, at least 1
    int byDayCount = 0;             ///< BYDAY elements
    unsigned byDayMask = 0;         ///< bit w-1 for every BYDAY element of libical weekday w (1 = Sunday)
    int firstWeekday = 0;           ///< libical weekday of the first BYDAY element, 0 without BYDAY
    int firstPosition = 0;          ///< its position (2 of 2TU, -1 of -1FR), 0 when none
    bool workingDays = false;       ///< the first five BYDAY elements are MO, TU, WE, TH, FR in this order
    int firstSetPosition = 0;       ///< first BYSETPOS, 0 when none
    int firstMonthDay = 0;          ///< first BYMONTHDAY, 0 when none
    unsigned localWeekdays[3] = {}; ///< ShiftedWeekdays for the shifts -1, 0 and +1
    int count = 0;                  ///< COUNT, 0 when none
    icaltimetype until{};           ///< UNTIL as written (null when none)

    static Rule From(const icalrecurrencetype& rule);
    /// Whether the rule puts its occurrence at the end of the month (last day, last weekday, last
    /// working day).
    bool AtMonthEnd() const;
    /// Whether the rule picks the n-th weekday of the month (any BYDAY that is neither a single last
    /// weekday nor the working days).
    bool NthWeekday() const;
};

/// Bits 0 (Sunday) to 6 (Saturday) of the weekend days.
using WeekendMask = unsigned;

/// Day shift of BYDAY weekdays written for a UTC start whose UTC date differs from its local date:
/// +1 when the local date is a day later, -1 when it is a day earlier, else 0. t is the start value as
/// written, seriesStart its local reading.
int WeekdayShift(const icaltimetype& t, const LocalTime& seriesStart);
/// Local weekdays (bit 0 = Sunday) of the rule's BYDAY weekdays moved by the shift (-1, 0 or +1).
inline unsigned ShiftedWeekdays(const Rule& rule, int shift)
{
    return rule.localWeekdays[shift < 0 ? 0 : shift > 0 ? 2 : 1];
}

/// The candidate occurrence start of the series for target (see CComponentStore::FindOccurrence);
/// invalid when the rule gives none.
LocalTime FindOccurrence(const Rule& rule, int shift, const LocalTime& seriesStart, const LocalTime& target,
                         WeekendMask weekend);
/// The same, with the dates of seriesStart and target already known.
LocalTime FindOccurrence(const Rule& rule, int shift, const LocalTime& seriesStart, const CivilDate& startDate,
                         const LocalTime& target, const CivilDate& targetDate, WeekendMask weekend);
/// The occurrence start after current (see CComponentStore::GetNextOccurrence). seriesWeekday is in
/// libical numbering and in the frame of the BYDAY weekdays (the start value as written).
LocalTime NextOccurrence(const Rule& rule, int shift, const LocalTime& current, int seriesWeekday, WeekendMask weekend);
/// Start of the weekly occurrence on which the rule's COUNT is reached, counting from the series start
/// (its day counts when its weekday is in BYDAY; weeks between blocks are skipped by INTERVAL); invalid
/// when BYDAY names no weekday.
LocalTime LastWeeklyOccurrence(const Rule& rule, int shift, const LocalTime& seriesStart);
} // namespace Recurrence
