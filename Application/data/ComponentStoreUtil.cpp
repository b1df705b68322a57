// Calendar data: the iCalendar readers and writers the component store uses.
#include "data/ComponentStorePrivate.h"

#include <ctime>

namespace StoreUtil
{
namespace
{
// A null text becomes an empty string, so the readers below can pass on libical's pointers
// unchecked.
wxString FromUTF8(const char* text) { return text ? wxString::FromUTF8(text) : wxString(); }
} // namespace

// A null time gives an invalid date, a plain date gives local midnight, and a UTC value gives its
// exact moment. For other values the fields are taken as local wall-clock time.
wxDateTime IcalToDateTime(const icaltimetype& t)
{
    if (icaltime_is_null_time(t))
        return wxDateTime();
    // libical counts months from 1, wxDateTime from 0.
    if (t.is_date)
        return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(t.day), static_cast<wxDateTime::Month>(t.month - 1), t.year);
    if (icaltime_is_utc(t))
    {
        // wxDateTime takes a wxLongLong as milliseconds; the cast below widens the seconds before
        // they are multiplied.
        const time_t seconds = icaltime_as_timet(t);
        if (seconds != static_cast<time_t>(-1))
            return wxDateTime(wxLongLong(static_cast<wxLongLong_t>(seconds) * 1000));
    }
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(t.day), static_cast<wxDateTime::Month>(t.month - 1), t.year,
                      static_cast<wxDateTime::wxDateTime_t>(t.hour), static_cast<wxDateTime::wxDateTime_t>(t.minute),
                      static_cast<wxDateTime::wxDateTime_t>(t.second));
}

// A date is written as the local calendar day, a time in UTC. At UTC+2, 5 May 00:30 becomes the
// date 5 May, but the time 4 May 22:30 UTC.
icaltimetype DateTimeToIcal(const wxDateTime& date, bool dateOnly)
{
    if (!date.IsValid())
        return icaltime_null_time();
    if (dateOnly)
    {
        icaltimetype t = icaltime_null_date();
        t.year = date.GetYear();
        t.month = date.GetMonth() + 1;
        t.day = date.GetDay();
        return t;
    }
    const wxDateTime::Tm tm = date.GetTm(wxDateTime::UTC);
    icaltimetype t = icaltime_null_time();
    t.year = tm.year;
    t.month = tm.mon + 1;
    t.day = tm.mday;
    t.hour = tm.hour;
    t.minute = tm.min;
    t.second = tm.sec;
    t.zone = icaltimezone_get_utc_timezone();
    return t;
}

wxString GetUID(icalcomponent* comp) { return comp ? FromUTF8(icalcomponent_get_uid(comp)) : wxString(); }

// The first property whose name matches exactly, case included, wins. An absent property and an
// empty one both give an empty string.
wxString GetXProperty(icalcomponent* comp, const char* name)
{
    for (icalproperty* p = icalcomponent_get_first_property(comp, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(comp, ICAL_X_PROPERTY))
    {
        const char* xname = icalproperty_get_x_name(p);
        if (xname && strcmp(xname, name) == 0)
            return FromUTF8(icalproperty_get_x(p));
    }
    return wxString();
}

wxDateTime GetLastAlarmAck(icalcomponent* comp)
{
    const wxString text = GetXProperty(comp, "X-SORVANDINE-LASTALARMACK");
    if (text.empty())
        return wxDateTime();
    // Text that libical cannot parse comes back as a null time and so ends as an invalid date.
    return IcalToDateTime(icaltime_from_string(text.utf8_str()));
}

wxString GetComponentTitle(icalcomponent* comp, bool, bool)
{
    if (!comp)
        return wxString();
    // DESCRIPTION steps in only when there is no SUMMARY at all; an empty SUMMARY still counts as
    // the title.
    const char* summary = icalcomponent_get_summary(comp);
    return FromUTF8(summary ? summary : icalcomponent_get_description(comp));
}

// If the property or its value is missing, out keeps its old value; if the value is no valid date,
// out is overwritten and the result is false.
bool GetDateTimeProperty(icalcomponent* comp, icalproperty_kind kind, wxDateTime& out)
{
    icalproperty* p = icalcomponent_get_first_property(comp, kind);
    if (!p || !icalproperty_get_value(p))
        return false;
    out = IcalToDateTime(icalvalue_get_datetime(icalproperty_get_value(p)));
    return out.IsValid();
}

// Replaces the first property of this kind. A null or invalid date only removes it.
void SetDateTimeProperty(icalcomponent* comp, icalproperty_kind kind, const wxDateTime* date, bool dateOnly)
{
    if (icalproperty* p = icalcomponent_get_first_property(comp, kind))
    {
        // Removing merely detaches the property from the component, so it has to be freed
        // separately.
        icalcomponent_remove_property(comp, p);
        icalproperty_free(p);
    }
    if (!date || !date->IsValid())
        return;
    icalproperty* p = icalproperty_new(kind);
    if (!p)
        return;
    icalproperty_set_value(p, icalvalue_new_datetime(DateTimeToIcal(*date, dateOnly)));
    // From here the component owns the property, and the property its value; neither may be freed
    // by the caller.
    icalcomponent_add_property(comp, p);
}

// The value is a pointer so that zero can be told from nothing: a pointer to 0 writes 0, null
// removes the property.
void SetIntProperty(icalcomponent* comp, icalproperty_kind kind, const int* value)
{
    if (icalproperty* p = icalcomponent_get_first_property(comp, kind))
    {
        icalcomponent_remove_property(comp, p);
        icalproperty_free(p);
    }
    if (!value)
        return;
    icalproperty* p = icalproperty_new(kind);
    if (!p)
        return;
    icalproperty_set_value(p, icalvalue_new_integer(*value));
    icalcomponent_add_property(comp, p);
}

// Counts local midnights crossed, not spans of 24 hours: Monday 23:00 to Tuesday 01:00 is 1. The
// result is negative when to lies on an earlier day.
int DaysBetween(const wxDateTime& from, const wxDateTime& to)
{
    return Recurrence::ToLocal(to).day - Recurrence::ToLocal(from).day;
}
} // namespace StoreUtil
