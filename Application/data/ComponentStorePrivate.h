// Calendar data: what the component store's source files share: the dates, rule and sort key kept per
// entry and the occurrence test on them.
#pragma once

#include "data/ComponentStore.h"
#include "data/Recurrence.h"

#include <algorithm>
#include <string>
#include <vector>

namespace StoreDetail
{
/// The time of a DTSTART, DTEND, DUE or other date property, read as icalproperty_get_datetime_with_component
/// reads it (item: where the search for the TZID's VTIMEZONE starts; null: the property's component).
icaltimetype PropertyTime(icalproperty* property, icalcomponent* item);
/// icalcomponent_get_dtstart, _get_dtend and _get_due, with the same results; the zones of TZIDs that
/// no VTIMEZONE around the item defines are looked up faster.
icaltimetype ItemStart(icalcomponent* item);
icaltimetype ItemEnd(icalcomponent* item);
icaltimetype ItemDue(icalcomponent* item);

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
    Recurrence::CivilDate date;
    int64_t start;
    int64_t end;
};
/// The occurrence test on read data (see CComponentStore::OccursOnDay); item only names the
/// component in the log.
bool OccursOnDay(const EntrySchedule& schedule, icalcomponent* item, const Day& day, Recurrence::WeekendMask weekend,
                 Recurrence::LocalClock& clock, wxDateTime& occurrence);
} // namespace StoreDetail
