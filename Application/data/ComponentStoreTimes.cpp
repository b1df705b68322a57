// Calendar data: reading an item's DTSTART, DTEND and DUE for the component store. The results are
// libical's own (icalcomponent_get_dtstart, _get_dtend, _get_due); only the zone a TZID names is
// looked up faster.
#include "data/ComponentStorePrivate.h"
#include "core/Util.h"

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

    /// The UTC offset (seconds) of a valid wall-clock time of a zone Find gave; false for a zone it did
    /// not give (the caller asks libical).
    bool Offset(const icaltimetype& time, int& offset)
    {
        size_t index = 0;
        while (index < m_Known.size() && m_Known[index].zone != time.zone) ++index;
        if (index == m_Known.size()) return false;
        // A zone's offset changes on a few days a year: for the other days it is kept per day, which
        // spares libical's search through the zone's changes for every time read.
        const int day = Recurrence::DaysFromCivil(time.year, time.month, time.day);
        if (m_Offsets.empty()) m_Offsets.resize(OFFSET_DAYS);
        Offsets& kept = m_Offsets[(static_cast<unsigned>(day) * MAX_KNOWN + index) % OFFSET_DAYS];
        if (kept.zone != time.zone || kept.day != day)
        {
            auto at = [&time](int hour, int minute, int second)
            {
                icaltimetype wall = time;
                wall.hour = hour;
                wall.minute = minute;
                wall.second = second;
                return icaltimezone_get_utc_offset(const_cast<icaltimezone*>(time.zone), &wall, nullptr);
            };
            const int first = at(0, 0, 0);
            if (first != at(12, 0, 0) || first != at(23, 59, 59))
            {
                icaltimetype wall = time;
                offset = icaltimezone_get_utc_offset(const_cast<icaltimezone*>(time.zone), &wall, nullptr);
                return true;
            }
            kept = {time.zone, day, first};
        }
        offset = kept.offset;
        return true;
    }

private:
    /// Beyond this many zones a thread looks the others up every time.
    static constexpr size_t MAX_KNOWN = 16;
    /// Days of offsets kept (direct-mapped by day and zone): a few years of one zone.
    static constexpr size_t OFFSET_DAYS = 2048;
    struct Known
    {
        std::string tzid;
        icaltimezone* zone;
    };
    struct Offsets
    {
        const icaltimezone* zone = nullptr;
        int day = 0;
        int offset = 0;
    };
    std::vector<Known> m_Known;
    std::vector<Offsets> m_Offsets;
};

thread_local BuiltinZones t_builtinZones;

bool IsCalendar(icalcomponent* item) { return icalcomponent_isa(item) == ICAL_VCALENDAR_COMPONENT; }
} // namespace

namespace StoreDetail
{
wxDateTime TimeOf(const icaltimetype& time)
{
    int offset;
    if (!time.zone || time.is_date || icaltime_is_utc(time)) return CUtil::IcalToDateTime(time);
    // The fields read as UTC first: invalid for a date no calendar has, before any zone is asked.
    icaltimetype utc = time;
    utc.zone = icaltimezone_get_utc_timezone();
    const wxDateTime fields = CUtil::IcalToDateTime(utc);
    if (!fields.IsValid() || !t_builtinZones.Offset(time, offset)) return CUtil::IcalToDateTime(time);
    return fields - wxTimeSpan::Seconds(offset);
}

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

ItemProperties ItemProperties::Of(icalcomponent* item)
{
    ItemProperties found;
    // The values (and zones) of the properties found are read soon after the walk. A large calendar
    // has long pushed them out of the processor's caches: they are asked for now, while the walk goes
    // on, instead of one after the other later.
    auto keep = [](icalproperty*& slot, icalproperty* p)
    {
        if (slot) return;
        slot = p;
        __builtin_prefetch(icalproperty_get_value(p));
        if (icalparameter* zone = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER))
            __builtin_prefetch(icalparameter_get_tzid(zone));
    };
    for (icalproperty* p = icalcomponent_get_first_property(item, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(item, ICAL_ANY_PROPERTY))
    {
        switch (icalproperty_isa(p))
        {
        case ICAL_RECURRENCEID_PROPERTY: keep(found.recurrenceId, p); break;
        case ICAL_RRULE_PROPERTY: keep(found.rrule, p); break;
        case ICAL_UID_PROPERTY: keep(found.uid, p); break;
        case ICAL_DTSTART_PROPERTY: keep(found.dtstart, p); break;
        case ICAL_DTEND_PROPERTY: keep(found.dtend, p); break;
        case ICAL_DURATION_PROPERTY: keep(found.duration, p); break;
        case ICAL_DUE_PROPERTY: keep(found.due, p); break;
        case ICAL_SUMMARY_PROPERTY:
            if (!found.summary) found.summary = p;
            break;
        case ICAL_DESCRIPTION_PROPERTY:
            if (!found.description) found.description = p;
            break;
        case ICAL_LOCATION_PROPERTY:
            if (!found.location) found.location = p;
            break;
        case ICAL_X_PROPERTY: found.extended = true; break;
        default: break;
        }
    }
    return found;
}

icaltimetype ItemStart(icalcomponent* item)
{
    if (IsCalendar(item)) return icalcomponent_get_dtstart(item);
    icalproperty* start = icalcomponent_get_first_property(item, ICAL_DTSTART_PROPERTY);
    return start ? PropertyTime(start, item) : icaltime_null_time();
}

icaltimetype ItemStart(icalcomponent* item, const ItemProperties& found)
{
    return found.dtstart ? PropertyTime(found.dtstart, item) : icaltime_null_time();
}

icaltimetype ItemEnd(icalcomponent* item)
{
    // As icalcomponent_get_dtend, which leaves a VCALENDAR and an item with both DTEND and DURATION
    // to libical.
    switch (icalcomponent_isa(item))
    {
    case ICAL_VEVENT_COMPONENT:
    case ICAL_VAVAILABILITY_COMPONENT:
    case ICAL_VFREEBUSY_COMPONENT:
    case ICAL_XAVAILABLE_COMPONENT: break;
    default: return icalcomponent_get_dtend(item);
    }
    ItemProperties found;
    found.dtstart = icalcomponent_get_first_property(item, ICAL_DTSTART_PROPERTY);
    found.dtend = icalcomponent_get_first_property(item, ICAL_DTEND_PROPERTY);
    found.duration = icalcomponent_get_first_property(item, ICAL_DURATION_PROPERTY);
    return ItemEnd(item, found);
}

icaltimetype ItemEnd(icalcomponent* item, const ItemProperties& found)
{
    const icalcomponent_kind kind = icalcomponent_isa(item);
    if (kind == ICAL_VTODO_COMPONENT) return icalcomponent_get_dtend(item);
    if (found.dtend && found.duration) return icalcomponent_get_dtend(item);
    if (found.dtend) return PropertyTime(found.dtend, item);
    if (found.duration)
    {
        return icaltime_add(ItemStart(item, found), icalproperty_get_value(found.duration)
                                                        ? icalproperty_get_duration(found.duration)
                                                        : icaldurationtype_null_duration());
    }
    if (kind != ICAL_VEVENT_COMPONENT) return icaltime_null_time();
    const icaltimetype start = ItemStart(item, found);
    if (!icaltime_is_date(start)) return start;
    icaldurationtype day = icaldurationtype_null_duration();
    day.days = 1;
    return icaltime_add(start, day);
}

icaltimetype ItemDue(icalcomponent* item)
{
    // As icalcomponent_get_due.
    if (IsCalendar(item)) return icalcomponent_get_due(item);
    ItemProperties found;
    found.due = icalcomponent_get_first_property(item, ICAL_DUE_PROPERTY);
    if (!found.due)
    {
        found.duration = icalcomponent_get_first_property(item, ICAL_DURATION_PROPERTY);
        if (found.duration) found.dtstart = icalcomponent_get_first_property(item, ICAL_DTSTART_PROPERTY);
    }
    return ItemDue(item, found);
}

icaltimetype ItemDue(icalcomponent* item, const ItemProperties& found)
{
    if (found.due) return PropertyTime(found.due, item);
    if (found.duration) return icaltime_add(ItemStart(item, found), icalproperty_get_duration(found.duration));
    return icaltime_null_time();
}
} // namespace StoreDetail
