// Calendar data: alarm times of the component store. An item's alarm is its first VALARM's trigger
// offset from the start (for to-dos the due) of the earliest occurrence whose alarm is not before the
// last acknowledgement; a commit recomputes it for every item it touches.
#include "data/ComponentStorePrivate.h"

#include "CalendarHandler.h"
#include "core/Log.h"
#include "core/Util.h"

#include <cstdlib>
#include <string>

using namespace Recurrence;

namespace
{
/// A walk over occurrences ends here even when every step moved forward (an old series seen from far
/// away, EXDATEs on every candidate): beyond this many steps the item has no alarm.
constexpr int MAX_ALARM_STEPS = 100000;

void LogWhen(const wxString& label, const wxDateTime& when) { LogTime(LOG_DEBUG, label, when, false); }

/// The acknowledgement assumed for an item never acknowledged: the same time of day the given number
/// of local days before now (to the second). A commit asks for it once per item with an alarm, nearly
/// always within the same second and zone: the last answer is kept (per thread).
wxDateTime DefaultAck(int days)
{
    struct Known
    {
        wxDateTime now;
        int days = 0;
        bool zoneSet = false; ///< the TZ variable, as LocalClock watches it
        std::string zone;
        wxDateTime ack;
    };
    thread_local Known known;
    wxDateTime now = CUtil::Now();
    now.SetMillisecond(0);
    const char* zone = std::getenv("TZ");
    if (!known.now.IsValid() || known.now != now || known.days != days || (zone != nullptr) != known.zoneSet ||
        (zone && known.zone != zone))
    {
        known.now = now;
        known.days = days;
        known.zoneSet = zone != nullptr;
        known.zone = zone ? zone : "";
        known.ack = ToDateTime(AddDays(ToLocal(now), -days));
    }
    return known.ack;
}
} // namespace

void CComponentStore::UpdateAlarm(ComponentEntry* entry)
{
    if (!entry || !entry->component) return;
    if (!entry->calendars.empty())
    {
        bool allSuppress = true;
        for (void* calendar : entry->calendars)
            allSuppress = allSuppress && static_cast<CCalendarHandler*>(calendar)->suppressAlarms;
        if (allSuppress) return;
    }
    icalcomponent* alarm = icalcomponent_get_first_component(entry->component, ICAL_VALARM_COMPONENT);
    if (!alarm) return;
    icalproperty* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
    if (!trigger) return;
    // An absolute trigger has a zero duration; RELATED=END is not read: the offset counts from the start.
    const int offset = icaldurationtype_as_int(icalproperty_get_trigger(trigger).duration);
    const wxDateTime when = GetAlarmTime(entry->component, offset);
    entry->alarmTime = when;
    entry->triggerOffset = offset;
    if (when.IsValid()) entry->alarmTarget = when - wxTimeSpan::Seconds(offset);
    if (GetLogMask() & LOG_DEBUG)
    {
        LogWhen(wxS("Alarm:"), entry->alarmTime);
        LogWhen(wxS("Alarm target:"), entry->alarmTarget);
    }
}

wxDateTime CComponentStore::GetAlarmTime(icalcomponent* item, int triggerOffset)
{
    const int64_t offsetMs = static_cast<int64_t>(triggerOffset) * 1000;
    wxDateTime ack = CUtil::GetLastAlarmAck(item);
    if (!ack.IsValid())
    {
        // Never acknowledged: alarms of the last HideFromAlarmAfterDays days still show.
        ack = DefaultAck(GetSettings().hideFromAlarmAfterDays);
    }
    const icaltimetype s = StoreDetail::ItemStart(item);
    const icaltimetype d = StoreDetail::ItemDue(item);
    const bool todo = icalcomponent_isa(item) == ICAL_VTODO_COMPONENT;

    icalrecurrencetype ical;
    if (!StoreDetail::ReadRule(item, ical))
    {
        const wxDateTime t = CUtil::IcalToDateTime(todo ? d : s);
        if (!t.IsValid())
        {
            LogWarning(wxS("Unable to define alarm because the component doesn't have the alarm time."));
            return wxDateTime();
        }
        const wxDateTime alarm = t + wxTimeSpan::Milliseconds(offsetMs);
        return alarm.IsLaterThan(ack) ? alarm : wxDateTime();
    }

    const Rule rule = Rule::From(ical);
    wxDateTime start = CUtil::IcalToDateTime(s);
    const wxDateTime due = CUtil::IcalToDateTime(d);
    bool dateOnly = s.is_date != 0;
    // A to-do without DTSTART runs its series from its due; its weekday stands for the series'.
    icaltimetype weekdayValue = s;
    if (!start.IsValid())
    {
        start = due;
        dateOnly = d.is_date != 0;
        weekdayValue = d;
    }
    const WeekendMask weekend = StoreDetail::WeekendDays();
    const int shift = StoreDetail::ItemWeekdayShift(item);
    const int seriesWeekday = icaltime_is_null_time(weekdayValue) ? 0 : icaltime_day_of_week(weekdayValue);
    const int64_t last = InstantOf(GetRecurrenceEnd(item));
    const int64_t startInstant = InstantOf(start);
    const int64_t ackInstant = InstantOf(ack);
    LocalTime candidate = Recurrence::FindOccurrence(rule, shift, ToLocal(start), ToLocal(ack), weekend);

    const bool debug = (GetLogMask() & LOG_DEBUG) != 0;
    if (debug)
    {
        LogWhen(wxS("Ack:"), ack);
        LogWhen(wxS("Start:"), start);
        LogWhen(wxS("Due:"), due);
        LogWhen(wxS("End:"), DateTimeOf(last));
        LogWhen(wxS("Moved:"), ToDateTime(candidate));
    }

    // A to-do's alarm counts from the due of its occurrence (weekly candidates already lie on the
    // BYDAY days).
    if (todo && rule.freq != ICAL_WEEKLY_RECURRENCE && candidate.IsValid() && start.IsValid() && due.IsValid())
        candidate = ToLocal(ToDateTime(candidate) + (due - start));

    LocalClock clock;
    for (int step = 0; step < MAX_ALARM_STEPS; ++step)
    {
        const int64_t at = clock.ToInstant(candidate);
        if (at == INVALID_INSTANT || (last != INVALID_INSTANT && at >= last)) return wxDateTime();
        const wxDateTime alarm = DateTimeOf(at + offsetMs);
        if (debug) LogWhen(wxS("Alarm:"), alarm);
        if (!StoreDetail::IsExcludedDay(item, candidate.day) && at + offsetMs >= ackInstant && at >= startInstant)
            return alarm;
        const LocalTime next = NextOccurrence(rule, dateOnly ? 0 : shift, candidate, seriesWeekday, weekend);
        if (!next.IsValid() || !(candidate < next)) return wxDateTime();
        candidate = next;
        if (debug) LogWhen(wxS("Alarm moved next:"), ToDateTime(candidate));
    }
    return wxDateTime();
}
