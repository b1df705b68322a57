// Application core: CUtil's bridge to libical: component properties, X-properties, titles and the
// conversion between iCalendar times and local wxDateTime values.
#include "core/Util.h"
#include "core/CivilDate.h"
#include "core/Log.h"
#include "core/UtilSettings.h"

#include <wx/intl.h>

#include <cstring>

namespace
{
// wxDateTime counts milliseconds since 1970 UTC while the calendar arithmetic here works in whole
// seconds, so FromUtcFields multiplies by this and DateTimeToIcal divides by it.
constexpr int64_t MS_PER_SECOND = 1000;
constexpr int64_t SECONDS_PER_DAY = 86400;
constexpr size_t TITLE_MAX_LENGTH = 100; // longer titles are cut ...
constexpr size_t TITLE_CUT_LENGTH = 97;  // ... to this many characters and "..."

const char* const LAST_ALARM_ACK = "X-SORVANDINE-LASTALARMACK";
const char* const MOZILLA_LAST_ACK = "X-MOZ-LASTACK";

using CivilDate::CivilFromDays;
using CivilDate::DaysFromCivil;

// Integer division in C++ truncates toward zero, which would put moments before 1970 in the wrong
// second or day. Subtracting 1 when there is a remainder and the signs differ rounds down instead:
// -1 / 1000 gives 0, FloorDiv(-1, 1000) gives -1.
int64_t FloorDiv(int64_t value, int64_t divisor)
{
    return value / divisor - ((value % divisor != 0) && ((value < 0) != (divisor < 0)));
}

bool HasValidDate(const icaltimetype& time)
{
    // The month is tested first because it is cast to wxDateTime::Month for the day count. Leap
    // years are respected: 29 February passes for 2024 and fails for 2023.
    return time.month >= 1 && time.month <= 12 && time.day >= 1 &&
           time.day <= wxDateTime::GetNumberOfDays(wxDateTime::Month(time.month - 1), time.year);
}

bool HasValidTimeOfDay(const icaltimetype& time)
{
    // Second 60 is let through for leap seconds, so IcalToDateTime has to cope with it in each of
    // its branches.
    return time.hour >= 0 && time.hour <= 23 && time.minute >= 0 && time.minute <= 59 && time.second >= 0 &&
           time.second <= 60;
}

/// The instant whose UTC fields the time holds (a leap second counts as the next second).
wxDateTime FromUtcFields(const icaltimetype& time)
{
    // The fields are simply added up, so second 60 carries over by itself: 23:59:60 yields the
    // same sum as 00:00:00 of the next day.
    const int64_t seconds = DaysFromCivil(time.year, time.month, time.day) * SECONDS_PER_DAY + time.hour * 3600 +
                            time.minute * 60 + time.second;
    return wxDateTime(wxLongLong(seconds * MS_PER_SECOND));
}

/// The zone a TZID parameter names: a VTIMEZONE of the component or of one around it, else one of
/// libical's own zones (by its full id or by location); null when none is known.
icaltimezone* ResolveZone(icalcomponent* component, icalproperty* property)
{
    icalparameter* param = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    const char* tzid = param ? icalparameter_get_tzid(param) : nullptr;
    if (!tzid || !*tzid) return nullptr;
    // The search goes from the component outwards, so the innermost definition wins, and a zone
    // defined in the calendar takes precedence over a built-in one of the same name.
    for (icalcomponent* c = component; c; c = icalcomponent_get_parent(c))
        if (icaltimezone* zone = icalcomponent_get_timezone(c, tzid)) return zone;
    if (icaltimezone* zone = icaltimezone_get_builtin_timezone_from_tzid(tzid)) return zone;
    return icaltimezone_get_builtin_timezone(tzid);
}

/// The time value of a property (DATE, DATE-TIME or a date of a period list), its TZID resolved.
bool ReadTime(icalcomponent* component, icalproperty* property, icaltimetype& time)
{
    // The output is written only on success. Callers pass in uninitialised times and must not use
    // them after false.
    icalvalue* value = icalproperty_get_value(property);
    if (!value) return false;
    switch (icalvalue_isa(value))
    {
    case ICAL_DATE_VALUE:
    case ICAL_DATETIME_VALUE:
    case ICAL_DATETIMEDATE_VALUE: time = icalvalue_get_datetime(value); break;
    case ICAL_DATETIMEPERIOD_VALUE:
    {
        // This kind of value holds either a single time or a period. A null time means it is a
        // period, which is not read.
        const icaldatetimeperiodtype period = icalvalue_get_datetimeperiod(value);
        if (icaltime_is_null_time(period.time)) return false;
        time = period.time;
        break;
    }
    default: return false;
    }
    // DATE values and UTC times need no zone, and one already set is kept. If the TZID cannot be
    // resolved the zone stays null, and IcalToDateTime then treats the time as floating.
    if (!time.is_date && !icaltime_is_utc(time) && !time.zone)
        if (icaltimezone* zone = ResolveZone(component, property)) time.zone = zone;
    return true;
}

/// Text of a value that holds text (TEXT, and the text-like URI, CAL-ADDRESS and X kinds).
bool ReadText(icalproperty* property, wxString& out)
{
    // Each kind has its own libical getter, so the value's actual kind decides, not the
    // property's. Success depends on a non-null text, not on its length, and out is untouched on
    // false.
    icalvalue* value = icalproperty_get_value(property);
    if (!value) return false;
    const char* text = nullptr;
    switch (icalvalue_isa(value))
    {
    case ICAL_TEXT_VALUE: text = icalvalue_get_text(value); break;
    case ICAL_URI_VALUE: text = icalvalue_get_uri(value); break;
    case ICAL_CALADDRESS_VALUE: text = icalvalue_get_caladdress(value); break;
    case ICAL_X_VALUE: text = icalvalue_get_x(value); break;
    default: return false;
    }
    if (!text) return false;
    out = CUtil::FromUTF8(text);
    return true;
}

void RemoveFirst(icalcomponent* component, icalproperty_kind kind)
{
    if (icalproperty* property = icalcomponent_get_first_property(component, kind))
    {
        // Removing only detaches the property from the component. Ownership passes to this
        // function, so it must be freed here or it leaks.
        icalcomponent_remove_property(component, property);
        icalproperty_free(property);
    }
}

void RemoveAll(icalcomponent* component, icalproperty_kind kind)
{
    // Asks for the first property again on each round, because the one just found is freed and
    // cannot serve as a position to continue from.
    while (icalproperty* property = icalcomponent_get_first_property(component, kind))
    {
        icalcomponent_remove_property(component, property);
        icalproperty_free(property);
    }
}

/// Adds a new property of the kind holding value (which it takes over); kinds libical cannot make
/// add nothing.
void AddProperty(icalcomponent* component, icalproperty_kind kind, icalvalue* value)
{
    icalproperty* property = icalproperty_new(kind);
    if (!property)
    {
        // No property exists to take the value over, so it is freed here. Callers can therefore
        // forget the value after the call in either case.
        icalvalue_free(value);
        return;
    }
    icalproperty_set_value(property, value);
    icalcomponent_add_property(component, property);
}

void AddTextProperty(icalcomponent* component, icalproperty_kind kind, const wxString& text)
{
    // The UTF-8 buffer lives only until the end of this statement, which is enough because libical
    // copies the text.
    AddProperty(component, kind, icalvalue_new_text(text.utf8_str()));
}

/// The time an acknowledgement text or property holds; null when it holds none.
icaltimetype ReadAckTime(icalcomponent* component, const char* name)
{
    // The first X-property of the name: its text (as GetXProperty reads it), else its DATE-TIME value.
    icaltimetype time = icaltime_null_time();
    icalproperty* property = CUtil::FindXProperty(component, name);
    icalvalue* value = property ? icalproperty_get_value(property) : nullptr;
    if (!value) return time;
    if (icalvalue_isa(value) == ICAL_X_VALUE)
    {
        // A text that does not parse as a time also ends up as the null time, which is what
        // icaltime_from_string returns on failure.
        const wxString text = CUtil::FromUTF8(icalvalue_get_x(value));
        if (!text.empty()) return icaltime_from_string(text.utf8_str());
    }
    else if (icalvalue_isa(value) == ICAL_DATETIME_VALUE)
        ReadTime(component, property, time);
    // Still null for an empty text, another kind of value or a time ReadTime refused, since
    // ReadTime leaves its output alone on failure.
    return time;
}
} // namespace

// Turns the four forms of an iCalendar time into an instant: a date becomes local midnight, a UTC
// time is taken as it stands, a zoned time is shifted by its offset and a floating time is read as
// local. Null or out-of-range fields give an invalid wxDateTime, which callers must test for.
wxDateTime CUtil::IcalToDateTime(const icaltimetype& time)
{
    if (icaltime_is_null_time(time) || !HasValidDate(time)) return wxDateTime();
    // Handled before the time of day is checked, as a date's hour, minute and second carry no
    // meaning. No zone is applied, so the calendar day cannot shift.
    if (time.is_date)
        return wxDateTime(wxDateTime::wxDateTime_t(time.day), wxDateTime::Month(time.month - 1), time.year);
    if (!HasValidTimeOfDay(time)) return wxDateTime();
    if (icaltime_is_utc(time)) return FromUtcFields(time);
    if (time.zone)
    {
        // A time in a known zone: the zone's rules give the instant, whatever the local zone is. The
        // zone's offset at that wall time is what icaltime_convert_to_zone would subtract; taking it
        // directly spares two normalisations of the fields (calendars convert every item's times).
        icaltimetype wall = time;
        // libical takes non-const pointers for both the zone and the time, hence the cast and the
        // local copy.
        const int offset = icaltimezone_get_utc_offset(const_cast<icaltimezone*>(time.zone), &wall, nullptr);
        // The offset is in seconds east of UTC: 12:00 in a zone at +7200 is first read as 12:00
        // UTC and then moved back two hours to 10:00 UTC.
        return FromUtcFields(time) - wxTimeSpan::Seconds(offset);
    }
    // Floating: the same wall-clock time here. The toolkit breaks the fields down with the local
    // rules of that very day, so both daylight-saving change days keep the hour; a time inside the
    // spring gap moves forward by the gap.
    return wxDateTime(wxDateTime::wxDateTime_t(time.day), wxDateTime::Month(time.month - 1), time.year,
                      wxDateTime::wxDateTime_t(time.hour), wxDateTime::wxDateTime_t(time.minute),
                      wxDateTime::wxDateTime_t(time.second == 60 ? 59 : time.second));
}

// Dates keep the local calendar day, while timed values come out in UTC, whatever zone the time
// was originally read in. At five hours behind UTC, 23:30 on the 1st gives the 1st as a date but
// 04:30 on the 2nd as a time. Milliseconds are dropped.
icaltimetype CUtil::DateTimeToIcal(const wxDateTime& date, bool dateOnly)
{
    if (!date.IsValid()) return icaltime_null_time();
    icaltimetype result = icaltime_null_time();
    if (dateOnly)
    {
        const wxDateTime::Tm local = date.GetTm();
        result.year = local.year;
        result.month = local.mon + 1;
        result.day = local.mday;
        result.is_date = 1;
        return result;
    }
    // Both divisions round down, so secondOfDay stays within 0 to 86399 before 1970 too: -1 ms
    // gives second -1, day -1 and second of day 86399, which is 23:59:59 on 31 December 1969.
    const int64_t seconds = FloorDiv(date.GetValue().GetValue(), MS_PER_SECOND);
    const int64_t days = FloorDiv(seconds, SECONDS_PER_DAY);
    const int64_t secondOfDay = seconds - days * SECONDS_PER_DAY;
    CivilFromDays(days, result.year, result.month, result.day);
    result.hour = int(secondOfDay / 3600);
    // For second of day 45296 the hour is 12, the minute 754 % 60 = 34 and the second 56.
    result.minute = int(secondOfDay / 60 % 60);
    result.second = int(secondOfDay % 60);
    result.zone = icaltimezone_get_utc_timezone();
    return result;
}

wxString CUtil::GetUID(icalcomponent* component)
{
    return component ? CUtil::FromUTF8(icalcomponent_get_uid(component)) : wxString();
}

bool CUtil::GetTextProperty(icalcomponent* component, icalproperty_kind kind, wxString& out)
{
    // Only the first property of the kind is looked at. On false, out keeps what the caller put
    // there.
    icalproperty* property = component ? icalcomponent_get_first_property(component, kind) : nullptr;
    return property && ReadText(property, out);
}

void CUtil::GetTextProperties(icalcomponent* component, icalproperty_kind kind, wxArrayString& out)
{
    if (!component) return;
    // The loop position is stored inside the component, so the body must not start another
    // property search on the same component. Texts are appended to out, which is not cleared.
    for (icalproperty* p = icalcomponent_get_first_property(component, kind); p;
         p = icalcomponent_get_next_property(component, kind))
    {
        wxString text;
        if (ReadText(p, text)) out.Add(text);
    }
}

void CUtil::SetTextProperty(icalcomponent* component, icalproperty_kind kind, const wxString& text)
{
    if (!component) return;
    // Only the first property of the kind is replaced and others stay, unlike in
    // SetTextProperties. An empty text just removes.
    RemoveFirst(component, kind);
    if (!text.empty()) AddTextProperty(component, kind, text);
}

void CUtil::SetTextProperties(icalcomponent* component, icalproperty_kind kind, const wxArrayString& texts)
{
    if (!component) return;
    // The old properties all go first, so an empty list, or one of empty texts, clears the kind.
    RemoveAll(component, kind);
    for (const wxString& text : texts)
        if (!text.empty()) AddTextProperty(component, kind, text);
}

bool CUtil::GetIntProperty(icalcomponent* component, icalproperty_kind kind, int& out)
{
    icalproperty* property = component ? icalcomponent_get_first_property(component, kind) : nullptr;
    icalvalue* value = property ? icalproperty_get_value(property) : nullptr;
    // The kind is checked before the integer getter is used, so a value of another type counts as
    // absent.
    if (!value || icalvalue_isa(value) != ICAL_INTEGER_VALUE) return false;
    out = icalvalue_get_integer(value);
    return true;
}

// A null pointer removes the property, whereas a pointer to 0 writes the number 0.
void CUtil::SetIntProperty(icalcomponent* component, icalproperty_kind kind, const int* value)
{
    if (!component) return;
    RemoveFirst(component, kind);
    if (value) AddProperty(component, kind, icalvalue_new_integer(*value));
}

bool CUtil::GetDateTimeProperty(icalcomponent* component, icalproperty_kind kind, wxDateTime& out)
{
    icalproperty* property = component ? icalcomponent_get_first_property(component, kind) : nullptr;
    icaltimetype time;
    if (!property || !ReadTime(component, property, time)) return false;
    // Converted into a local first, so out changes only when the result is valid.
    const wxDateTime date = IcalToDateTime(time);
    if (!date.IsValid()) return false;
    out = date;
    return true;
}

void CUtil::GetDateTimeProperties(icalcomponent* component, icalproperty_kind kind, std::vector<wxDateTime>& out)
{
    if (!component) return;
    for (icalproperty* p = icalcomponent_get_first_property(component, kind); p;
         p = icalcomponent_get_next_property(component, kind))
    {
        icaltimetype time;
        // Unreadable or invalid entries are skipped without notice, so out can grow by fewer
        // elements than there are properties.
        if (!ReadTime(component, p, time)) continue;
        const wxDateTime date = IcalToDateTime(time);
        if (date.IsValid()) out.push_back(date);
    }
}

void CUtil::SetDateTimeProperty(icalcomponent* component, icalproperty_kind kind, const wxDateTime* date, bool dateOnly)
{
    if (!component) return;
    // The old property goes before the new date is checked: a null, invalid or out-of-range date
    // leaves the component without it.
    RemoveFirst(component, kind);
    if (!date || !date->IsValid()) return;
    const icaltimetype time = DateTimeToIcal(*date, dateOnly);
    // libical writes a date outside these years as zeros, which no program reads back as that date.
    if (time.year < 1 || time.year > 3000)
    {
        LogWarning(wxS("CUtil::SetDateTimeProperty(): the year %d lies outside the years 1 to 3000 a calendar file "
                       "holds: %s is not written."),
                   time.year, wxString::FromAscii(icalproperty_kind_to_string(kind)));
        return;
    }
    // Timed values are in UTC here, so no TZID parameter has to be added.
    AddProperty(component, kind, dateOnly ? icalvalue_new_date(time) : icalvalue_new_datetime(time));
}

// All X-properties share one libical kind, so they are told apart by name, compared
// case-sensitively. The component still owns the result. The search moves the component's own
// property position, so it must not run inside a loop over the same component's properties.
icalproperty* CUtil::FindXProperty(icalcomponent* component, const char* name)
{
    if (!component || !name) return nullptr;
    for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_X_PROPERTY))
    {
        const char* xName = icalproperty_get_x_name(p);
        if (xName && std::strcmp(xName, name) == 0) return p;
    }
    return nullptr;
}

wxString CUtil::GetXProperty(icalcomponent* component, const char* name)
{
    icalproperty* property = FindXProperty(component, name);
    icalvalue* value = property ? icalproperty_get_value(property) : nullptr;
    // Missing, empty and differently typed values all come back as an empty string. ReadAckTime
    // looks at the value itself because it also accepts a DATE-TIME.
    if (!value || icalvalue_isa(value) != ICAL_X_VALUE) return wxString();
    return CUtil::FromUTF8(icalvalue_get_x(value));
}

void CUtil::AddXProperty(icalcomponent* component, const char* name, const wxString& value)
{
    if (!component || !name) return;
    icalproperty* property = icalproperty_new_x(value.utf8_str());
    if (!property) return;
    icalproperty_set_x_name(property, name);
    // Added next to any property of the same name, and FindXProperty goes on returning the
    // earliest one.
    icalcomponent_add_property(component, property);
}

wxDateTime CUtil::GetLastAlarmAck(icalcomponent* component)
{
    if (!component) return wxDateTime();
    icaltimetype own, mozilla;
    // Sets both times on every path, so they need no initial value. The Mozilla setting is applied
    // only afterwards, in LastAlarmAckOf.
    ReadAlarmAcks(component, own, mozilla);
    return LastAlarmAckOf(own, mozilla, GetUtilSettings().alarmSupportMozillaAlarms);
}

// With withoutX the component's own X-properties are not searched, but its first VALARM still is.
void CUtil::ReadAlarmAcks(icalcomponent* component, icaltimetype& own, icaltimetype& mozilla, bool withoutX)
{
    own = withoutX ? icaltime_null_time() : ReadAckTime(component, LAST_ALARM_ACK);
    mozilla = icaltime_null_time();
    // An own acknowledgement decides alone in LastAlarmAckOf, so the Mozilla lookups can be spared
    // and mozilla stays null.
    if (!icaltime_is_null_time(own)) return;
    wxString text = withoutX ? wxString() : GetXProperty(component, MOZILLA_LAST_ACK);
    if (text.empty())
        if (icalcomponent* alarm = icalcomponent_get_first_component(component, ICAL_VALARM_COMPONENT))
            text = GetXProperty(alarm, MOZILLA_LAST_ACK);
    if (!text.empty()) mozilla = icaltime_from_string(text.utf8_str());
}

wxDateTime CUtil::LastAlarmAckOf(const icaltimetype& own, const icaltimetype& mozilla, bool mozillaAcks)
{
    // A non-null own time is final: if it does not convert, the result is invalid and the Mozilla
    // time is not tried.
    if (!icaltime_is_null_time(own)) return IcalToDateTime(own);
    if (!mozillaAcks || icaltime_is_null_time(mozilla)) return wxDateTime();
    return IcalToDateTime(mozilla);
}

namespace
{
/// The end of a title: links taken out when asked, a long text (or any for a menu) cut, "&" doubled for
/// a menu.
wxString FinishTitle(wxString title, bool longText, bool forMenu, bool removeLinks)
{
    // Links go first, so that the length counts only the text that remains and the cut cannot fall
    // inside the markup.
    if (removeLinks) CUtil::RemoveLinkMarkup(title);
    // A text of 100 characters stays whole, while one of 101 becomes 97 plus three dots, again
    // 100. A summary not meant for a menu is never cut.
    if ((longText || forMenu) && title.length() > TITLE_MAX_LENGTH) title = title.Left(TITLE_CUT_LENGTH) + wxS("...");
    // Menus take a single "&" as the mnemonic mark. Doubling comes after the cut so that no pair
    // is split, which means a menu title can exceed 100 characters.
    if (forMenu) title.Replace(wxS("&"), wxS("&&"));
    return title;
}
} // namespace

wxString CUtil::GetComponentTitle(icalcomponent* component, bool forMenu, bool removeLinks)
{
    if (!component) return wxString();
    wxString title;
    bool longText = false;
    if (!GetTextProperty(component, ICAL_SUMMARY_PROPERTY, title))
    {
        GetTextProperty(component, ICAL_DESCRIPTION_PROPERTY, title);
        // A description standing in for the summary may run long, so it is cut even outside menus.
        longText = true;
    }
    return FinishTitle(title, longText, forMenu, removeLinks);
}

// Follows the same rules as GetComponentTitle for properties the caller has already found, so no
// component is searched.
wxString CUtil::TitleOf(icalproperty* summary, icalproperty* description, bool forMenu, bool removeLinks)
{
    wxString title;
    bool longText = false;
    if (!summary || !ReadText(summary, title))
    {
        if (description) ReadText(description, title);
        longText = true;
    }
    return FinishTitle(title, longText, forMenu, removeLinks);
}

bool CUtil::GetPropertyText(icalproperty* property, wxString& out) { return property && ReadText(property, out); }

// Replaces "[[target][label]]" by its label and "[[target]]" by its target, in place and in one
// pass. A link whose label starts with the translated word "edit" vanishes entirely, and a "[["
// that is never closed stays as text.
wxString& CUtil::RemoveLinkMarkup(wxString& text)
{
    const wxString editWord = wxGetTranslation(wxS("edit"));
    size_t linkStart = wxString::npos;
    size_t labelStart = wxString::npos;
    size_t pos = 0;
    while (pos + 1 < text.length())
    {
        const wxUniChar c = text[pos], next = text[pos + 1];
        if (c == '[' && next == '[')
        {
            // A second "[[" before the closing brackets starts the link anew, and the earlier one
            // remains as plain text.
            linkStart = pos;
            labelStart = wxString::npos;
            pos += 2;
        }
        else if (linkStart != wxString::npos && c == ']' && next == '[')
        {
            labelStart = pos + 2;
            pos += 2;
        }
        else if (linkStart != wxString::npos && c == ']' && next == ']')
        {
            wxString kept;
            if (labelStart == wxString::npos)
                kept = text.Mid(linkStart + 2, pos - linkStart - 2);
            else if (!text.Mid(labelStart, pos - labelStart).StartsWith(editWord))
                kept = text.Mid(labelStart, pos - labelStart);
            // In "See [[a][b]] x" the link starts at 4, the label at 9 and "]]" at 10, so 8
            // characters give way to "b" and the scan resumes at 5. The kept text is therefore not
            // searched for markup again.
            text.replace(linkStart, pos + 2 - linkStart, kept);
            pos = linkStart + kept.length();
            // A handled link is finished: a later "]]" needs a new "[[".
            linkStart = labelStart = wxString::npos;
        }
        else
        {
            ++pos;
        }
    }
    return text;
}
