// Calendar data: alarm times of the component store. An item's alarm is its first VALARM's trigger
// offset from the start (for to-dos the due) of the earliest occurrence whose alarm is not before the
// last acknowledgement; a commit recomputes it for every item it touches.
#include "data/ComponentStorePrivate.h"

#include "CalendarHandler.h"
#include "core/Log.h"
#include "core/Util.h"
#include "core/UtilSettings.h"

#include <algorithm>
#include <memory>

using namespace Recurrence;
using StoreDetail::AlarmInputs;

namespace
{
/// A walk over occurrences ends here even when every step moved forward (an old series seen from far
/// away, EXDATEs on every candidate): beyond this many steps the item has no alarm.
constexpr int MAX_ALARM_STEPS = 100000;

void LogWhen(const wxString& label, const wxDateTime& when) { LogTime(LOG_DEBUG, label, when, false); }
} // namespace

void CComponentStore::UpdateAlarm(ComponentEntry* entry)
{
    StoreDetail::AlarmContext context;
    UpdateAlarm(entry, context);
}

void CComponentStore::UpdateAlarm(ComponentEntry* entry, StoreDetail::AlarmContext& context)
{
    if (!entry || !entry->component) return;
    // What was read of this component when it was queued, else read now.
    std::unique_ptr<AlarmInputs> inputs = std::move(entry->queuedAlarm);
    if (!entry->calendars.empty())
    {
        bool allSuppress = true;
        for (const CCalendarHandler* calendar : entry->calendars) allSuppress = allSuppress && calendar->suppressAlarms;
        if (allSuppress) return;
    }
    if (!inputs)
    {
        int offset;
        if (!StoreDetail::TriggerOffset(entry->component, offset)) return;
        inputs = std::make_unique<AlarmInputs>();
        AlarmInputs::Read(entry->component, nullptr, *inputs);
        inputs->offset = offset;
    }
    const wxDateTime when = inputs->AlarmTime(context);
    entry->alarmTime = when;
    entry->triggerOffset = inputs->offset;
    if (when.IsValid()) entry->alarmTarget = when - wxTimeSpan::Seconds(inputs->offset);
    if (GetLogMask() & LOG_DEBUG)
    {
        LogWhen(wxS("Alarm:"), entry->alarmTime);
        LogWhen(wxS("Alarm target:"), entry->alarmTarget);
    }
}

bool StoreDetail::TriggerOffset(icalcomponent* item, int& offset)
{
    icalcomponent* alarm = icalcomponent_get_first_component(item, ICAL_VALARM_COMPONENT);
    icalproperty* trigger = alarm ? icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY) : nullptr;
    if (!trigger) return false;
    // An absolute trigger has a zero duration; RELATED=END is not read: the offset counts from the start.
    offset = icaldurationtype_as_int(icalproperty_get_trigger(trigger).duration);
    return true;
}

wxDateTime CComponentStore::GetAlarmTime(icalcomponent* item, int triggerOffset)
{
    AlarmInputs inputs;
    AlarmInputs::Read(item, nullptr, inputs);
    inputs.offset = triggerOffset;
    StoreDetail::AlarmContext context;
    return inputs.AlarmTime(context);
}

// ---- AlarmContext and AlarmInputs ----------------------------------------------------------------

StoreDetail::AlarmContext::AlarmContext()
{
    const UtilSettingValues settings = GetUtilSettings();
    mozillaAcks = settings.alarmSupportMozillaAlarms;
    weekend = static_cast<WeekendMask>(settings.weekendDays) & 0x7Fu;
    // Never acknowledged: alarms of the last HideFromAlarmAfterDays days still show.
    wxDateTime now = CUtil::Now();
    now.SetMillisecond(0);
    defaultAck = ToDateTime(AddDays(ToLocal(now), -CComponentStore::GetSettings().hideFromAlarmAfterDays));
}

void StoreDetail::AlarmInputs::Read(icalcomponent* item, const ItemProperties* found, AlarmInputs& out)
{
    out = AlarmInputs();
    CUtil::ReadAlarmAcks(item, out.ownAck, out.mozillaAck, found && !found->extended);
    const icaltimetype s = found ? ItemStart(item, *found) : ItemStart(item);
    const icaltimetype d = found ? ItemDue(item, *found) : ItemDue(item);
    out.todo = icalcomponent_isa(item) == ICAL_VTODO_COMPONENT;
    out.start = StoreDetail::TimeOf(s);
    out.due = StoreDetail::TimeOf(d);

    icalproperty* rule = found ? found->rrule : icalcomponent_get_first_property(item, ICAL_RRULE_PROPERTY);
    if (!rule) return;
    out.recurring = true;
    out.rule = Rule::From(icalproperty_get_rrule(rule));
    // A to-do without DTSTART runs its series from its due; its weekday stands for the series'.
    const bool fromDue = !out.start.IsValid();
    const icaltimetype& weekdayValue = fromDue ? d : s;
    out.dateOnly = weekdayValue.is_date != 0;
    out.seriesWeekday = icaltime_is_null_time(weekdayValue) ? 0 : icaltime_day_of_week(weekdayValue);
    // The weekday shift of the series start as written (ItemWeekdayShift).
    const bool startFromDue = icaltime_is_null_time(s) && out.todo;
    out.shift = WeekdayShift(startFromDue ? d : s, ToLocal(startFromDue ? out.due : out.start));
    out.last = InstantOf(RecurrenceEnd(item, found));
    for (icalproperty* p = icalcomponent_get_first_property(item, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(item, ICAL_EXDATE_PROPERTY))
    {
        const LocalTime excluded = ToLocal(StoreDetail::TimeOf(icalproperty_get_exdate(p)));
        if (excluded.IsValid()) out.excludedDays.push_back(excluded.day);
    }
    std::sort(out.excludedDays.begin(), out.excludedDays.end());
}

wxDateTime StoreDetail::AlarmInputs::AlarmTime(AlarmContext& context) const
{
    const int64_t offsetMs = static_cast<int64_t>(offset) * 1000;
    wxDateTime ack = CUtil::LastAlarmAckOf(ownAck, mozillaAck, context.mozillaAcks);
    if (!ack.IsValid()) ack = context.defaultAck;
    if (!recurring)
    {
        const wxDateTime& t = todo ? due : start;
        if (!t.IsValid())
        {
            LogWarning(wxS("Unable to define alarm because the component doesn't have the alarm time."));
            return wxDateTime();
        }
        const wxDateTime alarm = t + wxTimeSpan::Milliseconds(offsetMs);
        return alarm.IsLaterThan(ack) ? alarm : wxDateTime();
    }

    const wxDateTime& seriesStart = start.IsValid() ? start : due;
    const WeekendMask weekend = context.weekend;
    const int64_t startInstant = InstantOf(seriesStart);
    const int64_t ackInstant = InstantOf(ack);
    LocalTime candidate = Recurrence::FindOccurrence(rule, shift, ToLocal(seriesStart), ToLocal(ack), weekend);

    const bool debug = (GetLogMask() & LOG_DEBUG) != 0;
    if (debug)
    {
        LogWhen(wxS("Ack:"), ack);
        LogWhen(wxS("Start:"), seriesStart);
        LogWhen(wxS("Due:"), due);
        LogWhen(wxS("End:"), DateTimeOf(last));
        LogWhen(wxS("Moved:"), ToDateTime(candidate));
    }

    // A to-do's alarm counts from the due of its occurrence (weekly candidates already lie on the
    // BYDAY days).
    if (todo && rule.freq != ICAL_WEEKLY_RECURRENCE && candidate.IsValid() && seriesStart.IsValid() && due.IsValid())
        candidate = ToLocal(ToDateTime(candidate) + (due - seriesStart));

    auto excluded = [this](int day)
    { return !excludedDays.empty() && std::binary_search(excludedDays.begin(), excludedDays.end(), day); };
    LocalClock& clock = context.clock;
    for (int step = 0; step < MAX_ALARM_STEPS; ++step)
    {
        const int64_t at = clock.ToInstant(candidate);
        if (at == INVALID_INSTANT || (last != INVALID_INSTANT && at >= last)) return wxDateTime();
        const wxDateTime alarm = DateTimeOf(at + offsetMs);
        if (debug) LogWhen(wxS("Alarm:"), alarm);
        if (!excluded(candidate.day) && at + offsetMs >= ackInstant && at >= startInstant) return alarm;
        const LocalTime next = NextOccurrence(rule, dateOnly ? 0 : shift, candidate, seriesWeekday, weekend);
        if (!next.IsValid() || !(candidate < next)) return wxDateTime();
        candidate = next;
        if (debug) LogWhen(wxS("Alarm moved next:"), ToDateTime(candidate));
    }
    return wxDateTime();
}
