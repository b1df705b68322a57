// Online calendar plug-in: an event entry of the service becomes a VEVENT. Element and attribute names
// are compared as the document writes them (with their "gd:" prefix): the entries are read one by one
// without their feed, so namespaces are not resolved. The entry's texts stay UTF-8 from the reader to
// libical: a feed brings thousands of entries, and each text would otherwise be converted twice.
#include "GoogleEvent.h"
#include "SorvandineExports.h"
#include "SyncCalendarHandler.h"
#include "SyncDateTime.h"
#include "SyncProperties.h"
#include "XmlEntryNode.h"

#include <cstdlib>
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
/// The text of the element's first child node (the reader's); null when it has none.
const char* FirstChildTextOf(const CXmlEntryNode* element)
{
    const CXmlEntryNode* child = element->GetChildren();
    return child ? child->GetContent().data() : nullptr;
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
    const char* name;
    EEntryChild kind;
} ENTRY_CHILDREN[] = {{"id", EEntryChild::Id},
                      {"title", EEntryChild::Title},
                      {"content", EEntryChild::Content},
                      {"updated", EEntryChild::Updated},
                      {"gd:visibility", EEntryChild::Visibility},
                      {"gd:where", EEntryChild::Where},
                      {"gd:when", EEntryChild::When},
                      {"gd:reminder", EEntryChild::Reminder},
                      {"link", EEntryChild::Link},
                      {"gd:recurrence", EEntryChild::Recurrence},
                      {"gd:eventStatus", EEntryChild::EventStatus},
                      {"gd:transparency", EEntryChild::Transparency},
                      {"gd:originalEvent", EEntryChild::OriginalEvent},
                      {"gd:extendedProperty", EEntryChild::ExtendedProperty}};

EEntryChild EntryChildOf(std::string_view name)
{
    static const std::unordered_map<std::string_view, EEntryChild> CHILDREN = []
    {
        std::unordered_map<std::string_view, EEntryChild> children;
        for (const auto& child : ENTRY_CHILDREN) children.emplace(child.name, child.kind);
        return children;
    }();
    const auto found = CHILDREN.find(name);
    return found == CHILDREN.end() ? EEntryChild::Other : found->second;
}

std::string Utf8Of(const wchar_t* text) { return std::string(wxString(text).utf8_str()); }

/// A property of the libical kind with a TEXT value (the UTF-8 as it is).
void AddEntryText(icalcomponent* event, icalproperty_kind kind, const char* text)
{
    icalproperty* property = icalproperty_new(kind);
    icalproperty_set_value(property, icalvalue_new_text(text));
    icalcomponent_add_property(event, property);
}

/// An X property of the program's with an X value (the UTF-8 as it is).
void AddEntryX(icalcomponent* event, const char* name, const char* value)
{
    icalproperty* property = icalproperty_new(ICAL_X_PROPERTY);
    icalproperty_set_x_name(property, name);
    icalproperty_set_value(property, icalvalue_new_x(value));
    icalcomponent_add_property(event, property);
}

/// The time stamp read by the online plug-ins' common reader. Time stamps are ASCII: widened here
/// byte by byte, without the toolkit's conversion (each entry brings three of them).
icaltimetype ParseEntryTime(std::string_view text, CCalendarHandler* logTo) { return ParseDateTime(text, logTo); }

bool IsNullEntryTime(const icaltimetype& time) { return icaltime_is_null_time(time) != 0; }

/// Adds the properties of the recurrence lines up to a time-zone block; whether any line was there.
bool AddEntryRecurrenceLines(icalcomponent* event, std::string_view text)
{
    bool any = false;
    std::string line;
    while (!text.empty())
    {
        const size_t end = text.find('\n');
        const std::string_view piece = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (piece.empty()) continue;
        // The time-zone block follows the rules: the zones themselves come from the system.
        if (piece.find("BEGIN:") != std::string_view::npos) break;
        any = true;
        line.assign(piece);
        if (icalproperty* property = icalproperty_new_from_string(line.c_str()))
            icalcomponent_add_property(event, property);
    }
    return any;
}

void AddEntryCategories(icalcomponent* event, std::string_view value)
{
    std::string category;
    while (!value.empty())
    {
        const size_t end = value.find(';');
        const std::string_view piece = value.substr(0, end);
        value.remove_prefix(end == std::string_view::npos ? value.size() : end + 1);
        if (piece.empty()) continue;
        category.assign(piece);
        AddEntryText(event, ICAL_CATEGORIES_PROPERTY, category.c_str());
    }
}
} // namespace

const std::vector<std::string>& GoogleEntryChildNames()
{
    static const std::vector<std::string> NAMES = []
    {
        std::vector<std::string> names;
        for (const auto& child : ENTRY_CHILDREN) names.emplace_back(child.name);
        return names;
    }();
    return NAMES;
}

void ParseGoogleReminder(icalcomponent* event, const CXmlEntryNode* reminder)
{
    const long minutes = std::strtol(reminder->GetAttribute("minutes", "0").data(), nullptr, 10);
    icalcomponent* alarm = icalcomponent_new_valarm();
    icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_AUDIO));
    icaltriggertype trigger;
    trigger.time = icaltime_null_time();
    trigger.duration = icaldurationtype_from_int(static_cast<int>(-minutes * 60));
    icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
    icalcomponent_add_component(event, alarm);
}

icalcomponent* ParseGoogleEvent(const CXmlEntryNode* entry, CCalendarHandler* logTo, const wxString& calendarName)
{
    if (!entry) return nullptr;
    icalcomponent* event = icalcomponent_new_vevent();
    const char* identifier = "";
    bool hasTime = false;
    static const std::string transparent = Utf8Of(GOOGLE_DATA_NS) + "#event.transparent";
    static const std::string categoriesName = Utf8Of(EXTENDED_CATEGORIES);
    static const std::string ackName = Utf8Of(EXTENDED_ALARM_ACK);

    for (const CXmlEntryNode* child = entry->GetChildren(); child; child = child->GetNext())
    {
        if (!child->IsElement()) continue;
        const EEntryChild kind = EntryChildOf(child->GetName());
        if (kind == EEntryChild::Other) continue;
        const char* text = nullptr;
        if (kind == EEntryChild::Id)
        {
            if ((text = FirstChildTextOf(child))) identifier = text;
        }
        else if (kind == EEntryChild::Title)
        {
            if ((text = FirstChildTextOf(child))) AddEntryText(event, ICAL_SUMMARY_PROPERTY, text);
        }
        else if (kind == EEntryChild::Content)
        {
            if ((text = FirstChildTextOf(child))) AddEntryText(event, ICAL_DESCRIPTION_PROPERTY, text);
        }
        else if (kind == EEntryChild::Updated)
        {
            if ((text = FirstChildTextOf(child)))
                AddDateTimeProperty(event, ICAL_LASTMODIFIED_PROPERTY, ParseEntryTime(text, logTo));
        }
        else if (kind == EEntryChild::Visibility)
        {
            const bool isPrivate = child->GetAttribute("value").find("private") != std::string_view::npos;
            icalcomponent_add_property(event,
                                       icalproperty_new_class(isPrivate ? ICAL_CLASS_PRIVATE : ICAL_CLASS_PUBLIC));
        }
        else if (kind == EEntryChild::Where)
        {
            const std::string_view place = child->GetAttribute("valueString");
            if (!place.empty()) AddEntryText(event, ICAL_LOCATION_PROPERTY, place.data());
        }
        else if (kind == EEntryChild::When)
        {
            const icaltimetype start = ParseEntryTime(child->GetAttribute("startTime"), logTo);
            const icaltimetype end = ParseEntryTime(child->GetAttribute("endTime"), logTo);
            if (!IsNullEntryTime(start) && !IsNullEntryTime(end))
            {
                icalcomponent_set_dtstart(event, start);
                icalcomponent_set_dtend(event, end);
                hasTime = true;
            }
            for (const CXmlEntryNode* reminder = child->GetChildren(); reminder; reminder = reminder->GetNext())
            {
                if (reminder->IsElement() && reminder->GetName() == "gd:reminder" &&
                    reminder->GetAttribute("method") == "alert")
                    ParseGoogleReminder(event, reminder);
            }
        }
        else if (kind == EEntryChild::Reminder)
        {
            // A recurring event's reminders stand beside its recurrence, not inside a gd:when.
            if (child->GetAttribute("method") == "alert") ParseGoogleReminder(event, child);
        }
        else if (kind == EEntryChild::Link)
        {
            if (child->GetAttribute("rel") == "edit")
            {
                std::string edit(calendarName.utf8_str());
                edit += '|';
                edit += child->GetAttribute("href");
                AddEntryX(event, X_GOOGLE_EDIT, edit.c_str());
            }
        }
        else if (kind == EEntryChild::Recurrence)
        {
            if ((text = FirstChildTextOf(child)) && AddEntryRecurrenceLines(event, text)) hasTime = true;
        }
        else if (kind == EEntryChild::EventStatus)
        {
            const std::string_view status = child->GetAttribute("value");
            if (!status.empty()) AddEntryX(event, X_GOOGLE_STATUS, status.data());
        }
        else if (kind == EEntryChild::Transparency)
        {
            const bool isTransparent = child->GetAttribute("value") == transparent;
            icalcomponent_add_property(
                event, icalproperty_new_transp(isTransparent ? ICAL_TRANSP_TRANSPARENT : ICAL_TRANSP_OPAQUE));
        }
        else if (kind == EEntryChild::OriginalEvent)
        {
            const std::string_view original = child->GetAttribute("href");
            if (!original.empty()) AddEntryX(event, X_GOOGLE_ORIGINAL, original.data());
            for (const CXmlEntryNode* when = child->GetChildren(); when; when = when->GetNext())
            {
                if (!when->IsElement() || when->GetName() != "gd:when") continue;
                const std::string_view start = when->GetAttribute("startTime");
                if (!start.empty()) AddEntryX(event, X_GOOGLE_EXDATE, start.data());
            }
        }
        else if (kind == EEntryChild::ExtendedProperty)
        {
            const std::string_view property = child->GetAttribute("name");
            if (property == categoriesName)
                AddEntryCategories(event, child->GetAttribute("value"));
            else if (property == ackName)
                AddEntryX(event, X_LAST_ALARM_ACK, child->GetAttribute("value").data());
        }
    }

    if (!*identifier)
    {
        SyncLog(logTo, LOG_ERROR, L"Unable to create the event because the ID is missing.");
        SyncLog(logTo, LOG_ERROR, L"Parsing of the Google event failed.");
        icalcomponent_free(event);
        return nullptr;
    }
    AddEntryText(event, ICAL_UID_PROPERTY, identifier);
    if (!hasTime)
    {
        SyncLog(logTo, LOG_ERROR, L"Parsing of the Google event failed.");
        icalcomponent_free(event);
        return nullptr;
    }
    return event;
}
