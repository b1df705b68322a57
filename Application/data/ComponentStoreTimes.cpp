// Calendar data: reading an item's DTSTART, DTEND and DUE for the component store. The results are
// libical's own (icalcomponent_get_dtstart, _get_dtend, _get_due); only the zone a TZID names is
// looked up faster.
#include "data/ComponentStorePrivate.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
/// The built-in zones met by TZID on this thread. libical resolves a TZID that no VTIMEZONE around the
/// value defines by walking its whole list of some hundred zone names, on every value read; the
/// store reads detached items, where that is always the case. A calendar names a handful of zones,
/// so each thread keeps the answers for the first few TZIDs it meets (built-in zones are never
/// freed while the program runs, and the answer for a TZID never changes).
class BuiltinZones
{
public:
    icaltimezone* Find(const char* tzid)
    {
        if (!tzid || !*tzid) return nullptr; // libical finds no zone for these either
        for (const Known& known : m_Known)
        {
            if (std::strcmp(known.tzid.c_str(), tzid) == 0) return known.zone;
        }
        icaltimezone* zone = icaltimezone_get_builtin_timezone_from_tzid(tzid);
        if (!zone) zone = icaltimezone_get_builtin_timezone(tzid);
        if (zone && m_Known.size() < MAX_KNOWN) m_Known.push_back({tzid, zone});
        return zone;
    }

private:
    /// Beyond this many zones a thread looks the others up every time.
    static constexpr size_t MAX_KNOWN = 16;
    struct Known
    {
        std::string tzid;
        icaltimezone* zone;
    };
    std::vector<Known> m_Known;
};

thread_local BuiltinZones t_builtinZones;

bool IsCalendar(icalcomponent* item) { return icalcomponent_isa(item) == ICAL_VCALENDAR_COMPONENT; }
} // namespace

namespace StoreDetail
{
icaltimetype PropertyTime(icalproperty* property, icalcomponent* item)
{
    // As icalproperty_get_datetime_with_component: the zone of a VTIMEZONE of the item or of a
    // component around it, else the built-in zone of the TZID.
    icaltimetype time = icalvalue_get_datetime(icalproperty_get_value(property));
    if (icaltime_is_utc(time)) return time;
    icalparameter* parameter = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    if (!parameter) return time;
    const char* tzid = icalparameter_get_tzid(parameter);
    icaltimezone* zone = nullptr;
    for (icalcomponent* c = item ? item : icalproperty_get_parent(property); c && !zone;
         c = icalcomponent_get_parent(c))
        zone = icalcomponent_get_timezone(c, tzid);
    if (!zone) zone = t_builtinZones.Find(tzid);
    if (zone) time = icaltime_set_timezone(&time, zone);
    return time;
}

icaltimetype ItemStart(icalcomponent* item)
{
    if (IsCalendar(item)) return icalcomponent_get_dtstart(item);
    icalproperty* start = icalcomponent_get_first_property(item, ICAL_DTSTART_PROPERTY);
    return start ? PropertyTime(start, item) : icaltime_null_time();
}

icaltimetype ItemEnd(icalcomponent* item)
{
    // As icalcomponent_get_dtend, which leaves a VCALENDAR and an item with both DTEND and DURATION
    // to libical.
    const icalcomponent_kind kind = icalcomponent_isa(item);
    switch (kind)
    {
    case ICAL_VEVENT_COMPONENT:
    case ICAL_VAVAILABILITY_COMPONENT:
    case ICAL_VFREEBUSY_COMPONENT:
    case ICAL_XAVAILABLE_COMPONENT: break;
    default: return icalcomponent_get_dtend(item);
    }
    icalproperty* end = icalcomponent_get_first_property(item, ICAL_DTEND_PROPERTY);
    icalproperty* duration = icalcomponent_get_first_property(item, ICAL_DURATION_PROPERTY);
    if (end && duration) return icalcomponent_get_dtend(item);
    if (end) return PropertyTime(end, item);
    if (duration)
    {
        return icaltime_add(ItemStart(item), icalproperty_get_value(duration) ? icalproperty_get_duration(duration)
                                                                              : icaldurationtype_null_duration());
    }
    if (kind != ICAL_VEVENT_COMPONENT) return icaltime_null_time();
    const icaltimetype start = ItemStart(item);
    if (!icaltime_is_date(start)) return start;
    icaldurationtype day = icaldurationtype_null_duration();
    day.days = 1;
    return icaltime_add(start, day);
}

icaltimetype ItemDue(icalcomponent* item)
{
    // As icalcomponent_get_due.
    if (IsCalendar(item)) return icalcomponent_get_due(item);
    if (icalproperty* due = icalcomponent_get_first_property(item, ICAL_DUE_PROPERTY)) return PropertyTime(due, item);
    if (icalproperty* duration = icalcomponent_get_first_property(item, ICAL_DURATION_PROPERTY))
        return icaltime_add(ItemStart(item), icalproperty_get_duration(duration));
    return icaltime_null_time();
}
} // namespace StoreDetail
