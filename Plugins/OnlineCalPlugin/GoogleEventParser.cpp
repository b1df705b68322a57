// Online calendar plug-in: an event entry of the service becomes a VEVENT. Element and attribute names
// are compared as the document writes them (with their "gd:" prefix): the entries are read one by one
// without their feed, so namespaces are not resolved.
#include "GoogleEvent.h"
#include "SorvandineExports.h"
#include "SyncCalendarHandler.h"
#include "SyncDateTime.h"
#include "SyncProperties.h"

#include <wx/tokenzr.h>
#include <wx/xml/xml.h>

#include <cwchar>
#include <string_view>
#include <unordered_map>

const wchar_t* const GOOGLE_DATA_NS = L"http://schemas.google.com/g/2005";
const wchar_t* const ATOM_NS = L"http://www.w3.org/2005/Atom";
// The program's own schema: only ever an identifier, never fetched.
const wchar_t* const EXTENDED_CATEGORIES = L"http://schemas.sorvandine.invalid/schemas/2007#categ";
const wchar_t* const EXTENDED_ALARM_ACK = L"http://schemas.sorvandine.invalid/schemas/2007#ack";

const char* const X_GOOGLE_EDIT = "X-SORVANDINE-GOOGLE-EDIT";
const char* const X_GOOGLE_STATUS = "X-SORVANDINE-GOOGLE-STATUS";
const char* const X_GOOGLE_ORIGINAL = "X-SORVANDINE-GOOGLE-ORIGINAL";
const char* const X_GOOGLE_EXDATE = "X-SORVANDINE-GOOGLE-EXDATE";
const char* const X_LAST_ALARM_ACK = "X-SORVANDINE-LASTALARMACK";

namespace
{
/// The text of the element's first child node (the tree's own); null when it has none.
const wxString* FirstChildTextOf(const wxXmlNode* element)
{
    const wxXmlNode* child = element->GetChildren();
    return child ? &child->GetContent() : nullptr;
}

/// The children of an entry the mapping reads. A feed brings thousands of entries of some twenty
/// children each: one look-up per child instead of a chain of comparisons.
enum class EEntryChild
{
    Other,
    Id,
    Title,
    Content,
    Updated,
    Visibility,
    Where,
    When,
    Reminder,
    Link,
    Recurrence,
    EventStatus,
    Transparency,
    OriginalEvent,
    ExtendedProperty
};

const struct
{
    const wchar_t* name;
    EEntryChild kind;
} ENTRY_CHILDREN[] = {{L"id", EEntryChild::Id},
                      {L"title", EEntryChild::Title},
                      {L"content", EEntryChild::Content},
                      {L"updated", EEntryChild::Updated},
                      {L"gd:visibility", EEntryChild::Visibility},
                      {L"gd:where", EEntryChild::Where},
                      {L"gd:when", EEntryChild::When},
                      {L"gd:reminder", EEntryChild::Reminder},
                      {L"link", EEntryChild::Link},
                      {L"gd:recurrence", EEntryChild::Recurrence},
                      {L"gd:eventStatus", EEntryChild::EventStatus},
                      {L"gd:transparency", EEntryChild::Transparency},
                      {L"gd:originalEvent", EEntryChild::OriginalEvent},
                      {L"gd:extendedProperty", EEntryChild::ExtendedProperty}};

EEntryChild EntryChildOf(const wxString& name)
{
    static const std::unordered_map<std::wstring_view, EEntryChild> CHILDREN = []
    {
        std::unordered_map<std::wstring_view, EEntryChild> children;
        for (const auto& child : ENTRY_CHILDREN) children.emplace(child.name, child.kind);
        return children;
    }();
    const auto found = CHILDREN.find(std::wstring_view(name.wc_str(), name.length()));
    return found == CHILDREN.end() ? EEntryChild::Other : found->second;
}

bool IsNullEntryTime(const icaltimetype& time) { return icaltime_is_null_time(time) != 0; }

/// Adds the properties of the recurrence lines up to a time-zone block; whether any line was there.
bool AddEntryRecurrenceLines(icalcomponent* event, const wxString& text)
{
    bool any = false;
    wxStringTokenizer lines(text, wxS("\n"), wxTOKEN_STRTOK);
    while (lines.HasMoreTokens())
    {
        const wxString line = lines.GetNextToken();
        if (line.empty()) continue;
        // The time-zone block follows the rules: the zones themselves come from the system.
        if (line.Contains(wxS("BEGIN:"))) break;
        any = true;
        if (icalproperty* property = icalproperty_new_from_string(line.utf8_str()))
            icalcomponent_add_property(event, property);
    }
    return any;
}

void AddEntryCategories(icalcomponent* event, const wxString& value)
{
    wxStringTokenizer pieces(value + wxS(";"), wxS(";"), wxTOKEN_STRTOK);
    while (pieces.HasMoreTokens())
    {
        const wxString piece = pieces.GetNextToken();
        if (!piece.empty()) AddTextProperty(event, ICAL_CATEGORIES_PROPERTY, piece);
    }
}
} // namespace

const std::vector<std::string>& GoogleEntryChildNames()
{
    static const std::vector<std::string> NAMES = []
    {
        std::vector<std::string> names;
        for (const auto& child : ENTRY_CHILDREN) names.emplace_back(wxString(child.name).utf8_str());
        return names;
    }();
    return NAMES;
}

void ParseGoogleReminder(icalcomponent* event, const wxXmlNode* reminder)
{
    const wxString minutesText = reminder->GetAttribute(wxS("minutes"), wxS("0"));
    const long minutes = std::wcstol(minutesText.wc_str(), nullptr, 10);
    icalcomponent* alarm = icalcomponent_new_valarm();
    icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_AUDIO));
    icaltriggertype trigger;
    trigger.time = icaltime_null_time();
    trigger.duration = icaldurationtype_from_int(static_cast<int>(-minutes * 60));
    icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
    icalcomponent_add_component(event, alarm);
}

icalcomponent* ParseGoogleEvent(const wxXmlNode* entry, CCalendarHandler* logTo, const wxString& calendarName)
{
    if (!entry) return nullptr;
    icalcomponent* event = icalcomponent_new_vevent();
    wxString identifier;
    bool hasTime = false;
    static const wxString transparent = wxString(GOOGLE_DATA_NS) + wxS("#event.transparent");
    // The program's X property names as toolkit strings, made once: an entry adds up to four of them.
    static const wxString editName = wxString::FromUTF8(X_GOOGLE_EDIT);
    static const wxString statusName = wxString::FromUTF8(X_GOOGLE_STATUS);
    static const wxString originalName = wxString::FromUTF8(X_GOOGLE_ORIGINAL);
    static const wxString exdateName = wxString::FromUTF8(X_GOOGLE_EXDATE);
    static const wxString ackName = wxString::FromUTF8(X_LAST_ALARM_ACK);

    for (const wxXmlNode* child = entry->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE) continue;
        const EEntryChild kind = EntryChildOf(child->GetName());
        if (kind == EEntryChild::Other) continue;
        const wxString* text = nullptr;
        if (kind == EEntryChild::Id)
        {
            if ((text = FirstChildTextOf(child))) identifier = *text;
        }
        else if (kind == EEntryChild::Title)
        {
            if ((text = FirstChildTextOf(child))) AddTextProperty(event, ICAL_SUMMARY_PROPERTY, *text);
        }
        else if (kind == EEntryChild::Content)
        {
            if ((text = FirstChildTextOf(child))) AddTextProperty(event, ICAL_DESCRIPTION_PROPERTY, *text);
        }
        else if (kind == EEntryChild::Updated)
        {
            if ((text = FirstChildTextOf(child)))
                AddDateTimeProperty(event, ICAL_LASTMODIFIED_PROPERTY, ParseDateTime(*text, logTo));
        }
        else if (kind == EEntryChild::Visibility)
        {
            const bool isPrivate = child->GetAttribute(wxS("value"), wxString()).Contains(wxS("private"));
            icalcomponent_add_property(event,
                                       icalproperty_new_class(isPrivate ? ICAL_CLASS_PRIVATE : ICAL_CLASS_PUBLIC));
        }
        else if (kind == EEntryChild::Where)
        {
            const wxString place = child->GetAttribute(wxS("valueString"), wxString());
            if (!place.empty()) AddTextProperty(event, ICAL_LOCATION_PROPERTY, place);
        }
        else if (kind == EEntryChild::When)
        {
            const icaltimetype start = ParseDateTime(child->GetAttribute(wxS("startTime"), wxString()), logTo);
            const icaltimetype end = ParseDateTime(child->GetAttribute(wxS("endTime"), wxString()), logTo);
            if (!IsNullEntryTime(start) && !IsNullEntryTime(end))
            {
                icalcomponent_set_dtstart(event, start);
                icalcomponent_set_dtend(event, end);
                hasTime = true;
            }
            for (const wxXmlNode* reminder = child->GetChildren(); reminder; reminder = reminder->GetNext())
            {
                if (reminder->GetType() == wxXML_ELEMENT_NODE && reminder->GetName() == wxS("gd:reminder") &&
                    reminder->GetAttribute(wxS("method"), wxString()) == wxS("alert"))
                    ParseGoogleReminder(event, reminder);
            }
        }
        else if (kind == EEntryChild::Reminder)
        {
            // A recurring event's reminders stand beside its recurrence, not inside a gd:when.
            if (child->GetAttribute(wxS("method"), wxString()) == wxS("alert")) ParseGoogleReminder(event, child);
        }
        else if (kind == EEntryChild::Link)
        {
            if (child->GetAttribute(wxS("rel"), wxString()) == wxS("edit"))
                AddXProperty(event, editName, calendarName + wxS("|") + child->GetAttribute(wxS("href"), wxString()));
        }
        else if (kind == EEntryChild::Recurrence)
        {
            if ((text = FirstChildTextOf(child)) && AddEntryRecurrenceLines(event, *text)) hasTime = true;
        }
        else if (kind == EEntryChild::EventStatus)
        {
            const wxString status = child->GetAttribute(wxS("value"), wxString());
            if (!status.empty()) AddXProperty(event, statusName, status);
        }
        else if (kind == EEntryChild::Transparency)
        {
            const bool isTransparent = child->GetAttribute(wxS("value"), wxString()) == transparent;
            icalcomponent_add_property(
                event, icalproperty_new_transp(isTransparent ? ICAL_TRANSP_TRANSPARENT : ICAL_TRANSP_OPAQUE));
        }
        else if (kind == EEntryChild::OriginalEvent)
        {
            const wxString original = child->GetAttribute(wxS("href"), wxString());
            if (!original.empty()) AddXProperty(event, originalName, original);
            for (const wxXmlNode* when = child->GetChildren(); when; when = when->GetNext())
            {
                if (when->GetType() != wxXML_ELEMENT_NODE || when->GetName() != wxS("gd:when")) continue;
                const wxString start = when->GetAttribute(wxS("startTime"), wxString());
                if (!start.empty()) AddXProperty(event, exdateName, start);
            }
        }
        else if (kind == EEntryChild::ExtendedProperty)
        {
            const wxString property = child->GetAttribute(wxS("name"), wxString());
            if (property == EXTENDED_CATEGORIES)
                AddEntryCategories(event, child->GetAttribute(wxS("value"), wxString()));
            else if (property == EXTENDED_ALARM_ACK)
                AddXProperty(event, ackName, child->GetAttribute(wxS("value"), wxString()));
        }
    }

    if (identifier.empty())
    {
        SyncLog(logTo, LOG_ERROR, L"Unable to create the event because the ID is missing.");
        SyncLog(logTo, LOG_ERROR, L"Parsing of the Google event failed.");
        icalcomponent_free(event);
        return nullptr;
    }
    AddTextProperty(event, ICAL_UID_PROPERTY, identifier);
    if (!hasTime)
    {
        SyncLog(logTo, LOG_ERROR, L"Parsing of the Google event failed.");
        icalcomponent_free(event);
        return nullptr;
    }
    return event;
}
