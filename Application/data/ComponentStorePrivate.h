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
/// The first property of each kind the store reads when an event or a to-do is queued, found in one
/// walk over its properties (null where there is none). Only for VEVENT and VTODO components: the
/// readers below treat other kinds (a VCALENDAR around an item) as libical does.
struct ItemProperties
{
    icalproperty* recurrenceId = nullptr;
    icalproperty* rrule = nullptr;
    icalproperty* uid = nullptr;
    icalproperty* dtstart = nullptr;
    icalproperty* dtend = nullptr;
    icalproperty* duration = nullptr;
    icalproperty* due = nullptr;
    icalproperty* summary = nullptr;
    icalproperty* description = nullptr;
    icalproperty* location = nullptr;
    bool extended = false; ///< the item has an X-property

    static ItemProperties Of(icalcomponent* item);
};

/// The time of a DTSTART, DTEND, DUE or other date property, read as icalproperty_get_datetime_with_component
/// reads it (item: where the search for the TZID's VTIMEZONE starts; null: the property's component).
icaltimetype PropertyTime(icalproperty* property, icalcomponent* item);
/// CUtil::IcalToDateTime; a time in a built-in zone met by TZID is converted faster.
wxDateTime TimeOf(const icaltimetype& time);
/// icalcomponent_get_dtstart, _get_dtend and _get_due, with the same results; the zones of TZIDs that
/// no VTIMEZONE around the item defines are looked up faster.
icaltimetype ItemStart(icalcomponent* item);
icaltimetype ItemEnd(icalcomponent* item);
icaltimetype ItemDue(icalcomponent* item);
/// The same for an event or a to-do whose properties were found already.
icaltimetype ItemStart(icalcomponent* item, const ItemProperties& found);
icaltimetype ItemEnd(icalcomponent* item, const ItemProperties& found);
icaltimetype ItemDue(icalcomponent* item, const ItemProperties& found);

/// CComponentStore::GetRecurrenceEnd; found as for AlarmInputs::Read.
wxDateTime RecurrenceEnd(icalcomponent* item, const ItemProperties* found);

/// Day-index slots of an event from its start and end as ItemStart and ItemEnd give them (see
/// CComponentStore::GetDayRange); clock reads the local times.
void DayRange(const icaltimetype& start, const icaltimetype& end, bool recurring, Recurrence::LocalClock& clock,
              int& startSlot, int& endSlot);

/// A change count no store has had yet (process-wide, so that a store made where another was deleted
/// never repeats the other's count).
uint64_t NewChangeStamp();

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
/// What the alarms worked out together (one commit) share: the settings in force, the acknowledgement
/// assumed for items never acknowledged, and a clock. GUI thread.
struct AlarmContext
{
    AlarmContext();
    wxDateTime defaultAck;   ///< the same time of day HideFromAlarmAfterDays local days before now
    bool mozillaAcks = true; ///< AlarmSupportMozillaAlarms
    Recurrence::WeekendMask weekend = 0;
    Recurrence::LocalClock clock{64};
};

/// What the alarm time of an item depends on, read from the component alone (no settings, no clock),
/// so that it can be read on any thread while the component is at hand and worked out later.
struct AlarmInputs
{
    int offset = 0; ///< seconds of the first VALARM's TRIGGER
    /// The acknowledgements the component holds (CUtil::ReadAlarmAcks); null where there is none.
    icaltimetype ownAck = icaltime_null_time();
    icaltimetype mozillaAck = icaltime_null_time();
    bool todo = false;
    wxDateTime start, due; ///< DTSTART and DUE (or the end a DURATION gives)
    bool recurring = false;
    // A series only:
    Recurrence::Rule rule;
    bool dateOnly = false;                      ///< the series start is a DATE value
    int shift = 0;                              ///< ItemWeekdayShift
    int seriesWeekday = 0;                      ///< libical weekday of the series start as written; 0 without one
    int64_t last = Recurrence::INVALID_INSTANT; ///< GetRecurrenceEnd
    std::vector<int> excludedDays;              ///< local day numbers of the EXDATE values, sorted

    /// Reads the component (its first VALARM's TRIGGER is the caller's: offset stays 0); found holds the
    /// properties of an event or a to-do when they were found already, else it is null.
    static void Read(icalcomponent* item, const ItemProperties* found, AlarmInputs& out);
    /// The alarm time they give in the context (see CComponentStore::GetAlarmTime).
    wxDateTime AlarmTime(AlarmContext& context) const;
};

/// The offset in seconds of the first VALARM's TRIGGER; false when there is none.
bool TriggerOffset(icalcomponent* item, int& offset);

/// The occurrence test on read data (see CComponentStore::OccursOnDay); item only names the
/// component in the log.
bool OccursOnDay(const EntrySchedule& schedule, icalcomponent* item, const Day& day, Recurrence::WeekendMask weekend,
                 Recurrence::LocalClock& clock, wxDateTime& occurrence);
} // namespace StoreDetail
