// Online calendar plug-in: a VEVENT becomes the entry element an upload sends, and the edit address
// of an event is read back from it.
#include "GoogleEvent.h"
#include "SorvandineExports.h"
#include "SyncCalendarHandler.h"
#include "SyncProperties.h"

#include <wx/strconv.h>
#include <wx/xml/xml.h>

#include <cstring>
#include <memory>

namespace
{
// Deleter for text from libical's "_r" functions: their buffers belong to the caller and go back
// through libical's own free function, not through delete.
struct LibicalTextFree
{
    void operator()(char* text) const { icalmemory_free_buffer(text); }
};

/// Libical's UTF-8, or (for bytes that are not UTF-8) their Windows-1252 reading.
wxString TextFromLibical(const char* text)
{
    // Null is answered first, because the fallback test below reads the first byte.
    if (!text) return wxString();
    const wxString utf8 = wxString::FromUTF8(text);
    // FromUTF8 gives an empty string for bytes that are not valid UTF-8, so an empty result from
    // non-empty input means the conversion failed. The bytes 63 61 66 E9 fail that way and come
    // out as "café" through Windows-1252; a truly empty text stays empty.
    return utf8.empty() && *text ? wxString(text, wxCSConv(wxFONTENCODING_CP1252)) : utf8;
}

// The parent owns the new element from here on; the returned pointer is borrowed, for adding
// attributes and children.
wxXmlNode* AppendEntryElement(wxXmlNode* parent, const wxString& name)
{
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, name);
    parent->AddChild(element);
    return element;
}

// In a wxXmlNode tree the text of an element is a child node of its own, so the text node has no
// name and carries its text as content. Empty text still adds a node.
void AppendEntryText(wxXmlNode* element, const wxString& text)
{
    element->AddChild(new wxXmlNode(wxXML_TEXT_NODE, wxString(), text));
}

wxString GoogleDataValue(const wchar_t* fragment) { return wxString(GOOGLE_DATA_NS) + fragment; }

/// A time libical can work with: a year up to 3000 and flags that are flags.
bool IsUsableEndTime(const icaltimetype& time)
{
    // The fields are checked one by one because the time may come from a malformed property. A
    // null time, which EntryEndTime starts from, fails the last test.
    return time.year >= 0 && time.year <= 3000 && (time.is_date == 0 || time.is_date == 1) &&
           (time.is_daylight == 0 || time.is_daylight == 1) && !icaltime_is_null_time(time);
}

/// DTEND, else DTSTART + DURATION; the start when neither gives a usable time.
icaltimetype EntryEndTime(icalcomponent* event, const icaltimetype& start)
{
    // Stays null when the event has neither DTEND nor DURATION, which makes the last line fall
    // back to the start.
    icaltimetype end = icaltime_null_time();
    // DURATION is looked at when there is no DTEND. A start at 10:00 with a DURATION of PT1H30M
    // gives an end at 11:30.
    if (icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY))
        end = icalcomponent_get_dtend(event);
    else if (icalproperty* duration = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY))
        end = icaltime_add(start, icalproperty_get_duration(duration));
    return IsUsableEndTime(end) ? end : start;
}

/// The text values of every CATEGORIES property, joined with ";".
wxString EntryCategoriesText(icalcomponent* event)
{
    wxString text;
    // The first/next calls share one property cursor kept inside the component, so the loop body
    // must not start another property search on the same event.
    for (icalproperty* property = icalcomponent_get_first_property(event, ICAL_CATEGORIES_PROPERTY); property;
         property = icalcomponent_get_next_property(event, ICAL_CATEGORIES_PROPERTY))
    {
        const char* value = icalproperty_get_categories(property);
        if (!value) continue;
        // The separator goes in before a value and only after earlier text, so "Work" and "Home"
        // give "Work;Home", and a property without a value leaves no stray semicolon.
        if (!text.empty()) text += wxS(";");
        text += TextFromLibical(value);
    }
    return text;
}

void AppendRecurrenceLine(wxString& out, icalproperty* property)
{
    // Accepting null lets EntryRecurrenceText pass on the result of a property search directly: a
    // missing property adds no line.
    if (!property) return;
    std::unique_ptr<char, LibicalTextFree> text(icalproperty_as_ical_string_r(property));
    if (text) out += TextFromLibical(text.get());
}

/// DTSTART, DTEND, the first RRULE and every EXDATE as iCalendar lines, each ending in CR LF.
wxString EntryRecurrenceText(icalcomponent* event)
{
    wxString text;
    AppendRecurrenceLine(text, icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY));
    AppendRecurrenceLine(text, icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY));
    AppendRecurrenceLine(text, icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY));
    // A series may carry several EXDATE properties, hence the walk. AppendRecurrenceLine touches
    // just the property it is given and leaves the event's property cursor where it was.
    for (icalproperty* exdate = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); exdate;
         exdate = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY))
        AppendRecurrenceLine(text, exdate);
    return text;
}

wxXmlNode* AppendExtendedProperty(wxXmlNode* entry, const wxString& name, const wxString& value)
{
    wxXmlNode* element = AppendEntryElement(entry, wxS("gd:extendedProperty"));
    element->AddAttribute(wxS("name"), name);
    element->AddAttribute(wxS("value"), value);
    return element;
}
} // namespace

// A date gives "2024-03-05", a UTC time "2024-03-05T09:30:00.000Z", and any other time the same
// text without the Z. No conversion between zones happens here.
wxString FormatGoogleTime(const icaltimetype& time)
{
    if (time.is_date) return wxString::Format(wxS("%04d-%02d-%02d"), time.year, time.month, time.day);
    wxString text = wxString::Format(wxS("%04d-%02d-%02dT%02d:%02d:%02d.000Z"), time.year, time.month, time.day,
                                     time.hour, time.minute, time.second);
    // A floating or zoned time goes as its wall-clock time: the service reads it in the calendar's zone.
    if (!icaltime_is_utc(time)) text.RemoveLast();
    return text;
}

// Writes at most one reminder, taken from the event's first VALARM. The parent is the gd:when
// element for a single event and the entry itself for a recurring one.
void AddGoogleReminder(icalcomponent* event, wxXmlNode* parent, bool defaultAlarms)
{
    icalcomponent* alarm = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT);
    if (alarm)
    {
        icalproperty* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
        // An alarm without a trigger ends the method: no reminder is written, and the default one
        // is not used in its place either.
        if (!trigger) return;
        // An absolute trigger has no duration: it counts as one at the start.
        const int seconds = icaldurationtype_as_int(icalproperty_get_trigger(trigger).duration);
        // A trigger before the start is a negative duration, while the attribute counts minutes
        // before the start, so the sign is turned in the same step: -PT15M is -900 seconds and
        // gives 15. Integer division drops the rest, so -90 seconds gives 1.
        const int minutes = seconds / -60;
        AppendEntryElement(parent, wxS("gd:reminder"))
            ->AddAttribute(wxS("minutes"), wxString::Format(wxS("%i"), minutes));
        return;
    }
    // Reached when the event has no alarm at all. The element then carries no minutes, which is
    // what tells it from a reminder with a time of its own.
    if (defaultAlarms) AppendEntryElement(parent, wxS("gd:reminder"));
}

// Builds the tree from the event without changing the event's properties. The returned node has no
// parent, so the caller owns it and must put it into a document or delete it.
wxXmlNode* CreateGoogleEntry(icalcomponent* event, CCalendarHandler* logTo, bool defaultAlarms)
{
    auto* entry = new wxXmlNode(wxXML_ELEMENT_NODE, wxS("entry"));
    entry->AddAttribute(wxS("xmlns"), ATOM_NS);
    // wxXmlNode does not resolve prefixes: the "gd:" names below are plain strings, and this
    // declaration on the root is what gives them their meaning for the receiver.
    entry->AddAttribute(wxS("xmlns:gd"), GOOGLE_DATA_NS);

    wxXmlNode* category = AppendEntryElement(entry, wxS("category"));
    category->AddAttribute(wxS("scheme"), GoogleDataValue(L"#kind"));
    category->AddAttribute(wxS("term"), GoogleDataValue(L"#event"));

    if (icalproperty* summary = icalcomponent_get_first_property(event, ICAL_SUMMARY_PROPERTY))
    {
        wxXmlNode* title = AppendEntryElement(entry, wxS("title"));
        AppendEntryText(title, TextFromLibical(icalproperty_get_summary(summary)));
        title->AddAttribute(wxS("type"), wxS("text"));
    }

    // Unlike the title, the content element is written even without its property, then with empty
    // text.
    icalproperty* description = icalcomponent_get_first_property(event, ICAL_DESCRIPTION_PROPERTY);
    wxXmlNode* content = AppendEntryElement(entry, wxS("content"));
    AppendEntryText(content, description ? TextFromLibical(icalproperty_get_description(description)) : wxString());
    content->AddAttribute(wxS("type"), wxS("text"));

    icalproperty* transp = icalcomponent_get_first_property(event, ICAL_TRANSP_PROPERTY);
    // An event without TRANSP counts as opaque, which is also iCalendar's default. Both
    // transparent variants map to the one transparent value.
    const icalproperty_transp transparency = transp ? icalproperty_get_transp(transp) : ICAL_TRANSP_OPAQUE;
    const bool transparent =
        transparency == ICAL_TRANSP_TRANSPARENT || transparency == ICAL_TRANSP_TRANSPARENTNOCONFLICT;
    AppendEntryElement(entry, wxS("gd:transparency"))
        ->AddAttribute(wxS("value"), GoogleDataValue(transparent ? L"#event.transparent" : L"#event.opaque"));
    AppendEntryElement(entry, wxS("gd:eventStatus"))->AddAttribute(wxS("value"), GoogleDataValue(L"#event.confirmed"));

    if (icalproperty* location = icalcomponent_get_first_property(event, ICAL_LOCATION_PROPERTY))
        AppendEntryElement(entry, wxS("gd:where"))
            ->AddAttribute(wxS("valueString"), TextFromLibical(icalproperty_get_location(location)));

    // The two forms exclude each other. A recurring event carries its start, end and rule as
    // iCalendar text and its reminder directly under the entry; a single event has a gd:when with
    // two times and the reminder inside it.
    if (icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY))
    {
        AppendEntryText(AppendEntryElement(entry, wxS("gd:recurrence")), EntryRecurrenceText(event));
        AddGoogleReminder(event, entry, defaultAlarms);
    }
    else
    {
        const icaltimetype start = icalcomponent_get_dtstart(event);
        auto* when = new wxXmlNode(wxXML_ELEMENT_NODE, wxS("gd:when"));
        when->AddAttribute(wxS("startTime"), FormatGoogleTime(start));
        // EntryEndTime falls back to the start, so an event without a usable end is sent with
        // equal start and end times.
        when->AddAttribute(wxS("endTime"), FormatGoogleTime(EntryEndTime(event, start)));
        AddGoogleReminder(event, when, defaultAlarms);
        entry->AddChild(when);
    }

    // The categories property is written even when the event has none, with an empty value; the
    // alarm acknowledgement below is left out when empty.
    AppendExtendedProperty(entry, EXTENDED_CATEGORIES, EntryCategoriesText(event));
    const wxString acknowledged = GetXPropertyText(event, X_LAST_ALARM_ACK);
    if (!acknowledged.empty()) AppendExtendedProperty(entry, EXTENDED_ALARM_ACK, acknowledged);

    if (icalproperty* classification = icalcomponent_get_first_property(event, ICAL_CLASS_PROPERTY))
    {
        const icalproperty_class kind = icalproperty_get_class(classification);
        // Other classes, such as CONFIDENTIAL, write no visibility element.
        if (kind == ICAL_CLASS_PRIVATE || kind == ICAL_CLASS_PUBLIC)
            AppendEntryElement(entry, wxS("gd:visibility"))
                ->AddAttribute(wxS("value"),
                               GoogleDataValue(kind == ICAL_CLASS_PRIVATE ? L"#event.private" : L"#event.public"));
    }

    const char* uid = icalcomponent_get_uid(event);
    // Only an event that came from the service has its entry id as UID; the program's own UIDs are not
    // sent.
    if (uid && std::strstr(uid, "http://")) AppendEntryText(AppendEntryElement(entry, wxS("id")), TextFromLibical(uid));
    // A missing UID is logged but does not stop the upload: the entry is still returned, without
    // an id.
    if (!uid || !*uid) SyncLog(logTo, LOG_ERROR, L"The event is missing an UID.");
    return entry;
}

// The stored value is either "calendar|address" or a bare address. An empty result means that
// there is no entry to edit, so the event is to be sent as a new one.
wxString GetEditUrl(icalcomponent* event, const wxString& calendarName, CCalendarHandler* logTo)
{
    const wxString value = GetXPropertyText(event, X_GOOGLE_EDIT);
    if (value.empty()) return wxString();
    SyncLog(logTo, LOG_DEBUG, L"The edit url for the event: %s", static_cast<const wchar_t*>(value.wc_str()));
    const int bar = value.Find(wxS('|'));
    // A value without a bar names no calendar, so it is returned whole with nothing to compare.
    if (bar == wxNOT_FOUND) return value;
    const wxString calendar = value.Left(static_cast<size_t>(bar));
    if (calendar != calendarName)
    {
        SyncLog(logTo, LOG_WARNING, L"The calendar in the edit url does not match %s - %s. Creating a new event...",
                static_cast<const wchar_t*>(calendar.wc_str()), static_cast<const wchar_t*>(calendarName.wc_str()));
        return wxString();
    }
    // The part after the bar is the address: in "Home|abc" the bar is at 4 and the text from 5 on
    // is "abc".
    return value.Mid(static_cast<size_t>(bar) + 1);
}
