// Calendar data: what the component store's source files share: the dates, rule and sort key kept per
// entry and the occurrence test on them.
#pragma once

#include "data/ComponentStore.h"
#include "data/Recurrence.h"
#include "core/Util.h"

#include <string>
#include <vector>

/// What the store reads of a component again and again, read once.
struct EntrySchedule
{
    icalcomponent_kind kind = ICAL_NO_COMPONENT;

    // The occurrence test: S = DTSTART (else the end), the end = DTEND for events, DUE for the others.
    bool hasDate = false;                ///< S or the end exists
    bool dateOnly = false;               ///< S is a DATE value
    Recurrence::LocalTime start;         ///< S in local time
    int64_t startInstant = Recurrence::INVALID_INSTANT;
    int64_t durationMs = 0;              ///< end - S, exactly
    int durationDays = 0;                ///< whole calendar days from S's date to the end's date
    bool recurring = false;              ///< has an RRULE
    Recurrence::Rule rule;
    int shift = 0;                       ///< BYDAY weekday shift of a UTC start (Recurrence::WeekdayShift)
    int64_t lastInstant = Recurrence::INVALID_INSTANT; ///< GetRecurrenceEnd
    std::vector<int> excludedDays;       ///< local day numbers of the EXDATE values, sorted

    // The order of day queries (CompareItems).
    bool hasDtstart = false;
    int64_t sortStart = 0;               ///< DTSTART
    int sortMinute = 0;                  ///< local hour * 60 + minute of DTSTART
    std::wstring titleKey;               ///< the title, lower case

    // To-dos.
    bool showInCalendar = false;         ///< X-SORVANDINE-SHOWINCALENDAR is "1"

    /// Reads the component; withOrder also reads the sort key.
    static void Read(icalcomponent* item, EntrySchedule& out, bool withOrder);
    bool IsExcludedDay(int day) const;
};

namespace StoreDetail
{
/// The weekend days of the settings.
Recurrence::WeekendMask WeekendDays();
/// Whether an EXDATE value of the item falls on the local day (a day number).
bool IsExcludedDay(icalcomponent* item, int day);
/// The first RRULE of the item and its parsed rule; null when it has none.
icalproperty* ReadRule(icalcomponent* item, icalrecurrencetype& rule);
/// The start value the rule's BYDAY weekdays were written for: DTSTART, or DUE for a to-do whose
/// DTSTART is not a valid time.
icaltimetype WeekdayFrameStart(icalcomponent* item);
/// The BYDAY weekday shift of the item's own start (see Recurrence::WeekdayShift).
int ItemWeekdayShift(icalcomponent* item);

/// The day being tested: its start as given, its local reading and the start of the next day.
struct Day
{
    Day(const wxDateTime& day, Recurrence::LocalClock& clock);
    Recurrence::LocalTime local;
    int64_t start;
    int64_t end;
};
/// The occurrence test on read data (see CComponentStore::OccursOnDay); item only names the
/// component in the log.
bool OccursOnDay(const EntrySchedule& schedule, icalcomponent* item, const Day& day, Recurrence::WeekendMask weekend,
                 Recurrence::LocalClock& clock, wxDateTime& occurrence);
} // namespace StoreDetail
