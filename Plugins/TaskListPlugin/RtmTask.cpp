// Task list plug-in: the service's tasks as VTODOs.
#include "RtmTask.h"
#include "SorvandineExports.h"
#include "SyncCalendarHandler.h"
#include "SyncProperties.h"
#include "SyncDateTime.h"

#include <wx/xml/xml.h>

// Turns a taskseries element into a VTODO and splits the UID of such a VTODO into the service's
// ids again. ParseRtmTask reads the attributes of the series, then its child elements, and adds
// the UID last, because the task id is found among the children. ParseTaskUid undoes that step, so
// the order of the ids and the colon between them have to match in both. The property named here
// carries the id of the start note from the download to the next upload.
const char* const RTM_START_NOTE_PROPERTY = "X-SORVANDINE-RTM-START-NOTE-ID";

namespace
{
/// The title prefix of the notes the plug-in keeps a start date in ("ZV:start").
const wxString RTM_NOTE_PREFIX = wxS("ZV:");

/// The text of the element's first child node, or empty.
wxString RtmFirstChildText(const wxXmlNode* node)
{
    const wxXmlNode* child = node ? node->GetChildren() : nullptr;
    return child ? child->GetContent() : wxString();
}

// The constructor is passed in, so one helper serves CREATED, LAST-MODIFIED, DUE and COMPLETED. An
// empty stamp adds no property.
void AddRtmTime(icalcomponent* todo, icalproperty* (*make)(icaltimetype), const wxString& stamp,
                CCalendarHandler* logTo)
{
    if (!stamp.empty()) icalcomponent_add_property(todo, make(ParseDateTime(stamp, logTo)));
}
} // namespace

int RtmPriorityToIcal(const wxString& priority)
{
    // The stored priorities of earlier versions: the service's "1" is kept as 9 and its "3" as 1, and
    // IcalPriorityToRtm turns them back the same way.
    if (priority == wxS("1")) return 9;
    if (priority == wxS("2")) return 5;
    if (priority == wxS("3")) return 1;
    // Covers a missing attribute as well. In iCalendar 0 means that no priority is set.
    return 0;
}

icalcomponent* ParseRtmTask(const wxXmlNode* taskseries, const wxString& listId, CCalendarHandler* logTo)
{
    if (!taskseries) return nullptr;
    icalcomponent* todo = icalcomponent_new(ICAL_VTODO_COMPONENT);
    wxString taskId;
    AddRtmTime(todo, &icalproperty_new_created, taskseries->GetAttribute(wxS("created")), logTo);
    AddRtmTime(todo, &icalproperty_new_lastmodified, taskseries->GetAttribute(wxS("modified")), logTo);
    const wxString name = taskseries->GetAttribute(wxS("name"));
    if (!name.empty()) AddTextProperty(todo, ICAL_SUMMARY_PROPERTY, name);

    for (const wxXmlNode* child = taskseries->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE) continue;
        // These names are compared with case, unlike those in the download code.
        const wxString& element = child->GetName();
        if (element == wxS("tags"))
        {
            for (const wxXmlNode* tag = child->GetChildren(); tag; tag = tag->GetNext())
            {
                // Skips tags without text, and also the blank text nodes between the tags, which
                // have no children.
                if (!tag->GetChildren()) continue;
                wxString category = RtmFirstChildText(tag);
                // CreateTaskChanges does the reverse on upload: "home_work" is shown as "home
                // work" and sent as "home_work".
                category.Replace(wxS("_"), wxS(" "));
                AddTextProperty(todo, ICAL_CATEGORIES_PROPERTY, category);
            }
        }
        else if (element == wxS("notes"))
        {
            // Only the first note with content counts, and only when it is a start note.
            const wxXmlNode* note = child->GetChildren();
            while (note && !note->GetChildren()) note = note->GetNext();
            // None of the notes has content, so there is no start date.
            if (!note) continue;
            const wxString noteId = note->GetAttribute(wxS("id"));
            if (!noteId.empty() && note->GetAttribute(wxS("title")).StartsWith(RTM_NOTE_PREFIX))
            {
                icalcomponent_add_property(todo,
                                           icalproperty_new_dtstart(ParseDateTime(RtmFirstChildText(note), logTo)));
                // Kept so that an upload can edit this note instead of adding another.
                AddXProperty(todo, wxString::FromUTF8(RTM_START_NOTE_PROPERTY), noteId);
            }
        }
        else if (element == wxS("rrule"))
        {
            const wxString rule = RtmFirstChildText(child);
            if (!rule.empty())
                icalcomponent_add_property(todo,
                                           icalproperty_new_rrule(icalrecurrencetype_from_string(rule.utf8_str())));
        }
        else if (element == wxS("task"))
        {
            taskId = child->GetAttribute(wxS("id"));
            AddRtmTime(todo, &icalproperty_new_due, child->GetAttribute(wxS("due")), logTo);
            AddRtmTime(todo, &icalproperty_new_completed, child->GetAttribute(wxS("completed")), logTo);
            // Added for each task element, with 0 when the service gives no known priority.
            icalcomponent_add_property(
                todo, icalproperty_new_priority(RtmPriorityToIcal(child->GetAttribute(wxS("priority")))));
        }
    }

    const wxString seriesId = taskseries->GetAttribute(wxS("id"));
    // All three ids are needed to address the task in later calls. A to-do without them could be
    // neither changed nor deleted, so it is dropped.
    if (seriesId.empty() || taskId.empty() || listId.empty())
    {
        SyncLog(logTo, LOG_ERROR, L"Unable to create the event because the ID is missing.");
        SyncLog(logTo, LOG_ERROR, L"Parsing of the task failed.");
        icalcomponent_free(todo);
        return nullptr;
    }
    // List 12, series 34 and task 56 give "12:34:56".
    wxString uid = listId + wxS(":") + seriesId + wxS(":") + taskId;
    uid.Replace(wxS(" "), wxString());
    icalcomponent_add_property(todo, icalproperty_new_uid(uid.utf8_str()));
    return todo;
}

bool ParseTaskUid(icalcomponent* task, wxString& listId, wxString& taskseriesId, wxString& taskId,
                  CCalendarHandler* logTo)
{
    if (!task) return false;
    icalproperty* property = icalcomponent_get_first_property(task, ICAL_UID_PROPERTY);
    const char* uid = property ? icalproperty_get_uid(property) : nullptr;
    if (!uid)
    {
        SyncLog(logTo, LOG_ERROR, L"The task is missing an UID.");
        return false;
    }
    wxString text = wxString::FromUTF8(uid);
    const size_t first = text.find(wxS(':'));
    // The check for npos matters: npos + 1 wraps round to 0, and the search would start again at
    // the beginning.
    const size_t second = first == wxString::npos ? wxString::npos : text.find(wxS(':'), first + 1);
    if (second == wxString::npos)
    {
        SyncLog(logTo, LOG_ERROR, L"Unable to parse the task UID: %hs.", uid);
        return false;
    }
    // The ids are written only once both colons are found, so a failed split leaves the caller's
    // strings alone. For "12:34:56:7" the colons are at 2 and 5: the list is "12", the series has
    // 5 - 2 - 1 = 2 characters, "34", and the task is "56:7".
    listId = text.substr(0, first);
    taskseriesId = text.substr(first + 1, second - first - 1);
    taskId = text.substr(second + 1);
    return true;
}
