// Task list plug-in: the download of a calendar's tasks, and the upload and deletion of one task.
#include "OfflineStore.h"
#include "RtmClient.h"
#include "RtmKeys.h"
#include "RtmTask.h"
#include "RtmTaskChanges.h"
#include "SyncCalendarHandler.h"
#include "SyncProperties.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <cstring>
#include <ctime>
#include <vector>

namespace
{
/// The X property a created task keeps its first UID in while its upload is not done: the host and the
/// offline copy still hold it under that UID.
const char* const RTM_OLD_UID_PROPERTY = "X-SORVANDINE-RTM-OLD-UID";

/// Whether the node is an element of that name (any case).
bool IsRtmElement(const wxXmlNode* node, const wxString& name)
{
    // A null node gives false, so callers can pass the result of a search straight in. CmpNoCase
    // returns 0 for equal names.
    return node && node->GetType() == wxXML_ELEMENT_NODE && node->GetName().CmpNoCase(name) == 0;
}

/// The first element child of the node, or null.
const wxXmlNode* FirstRtmElement(const wxXmlNode* node)
{
    // A null node is accepted and gives null. Text nodes between the elements, such as line
    // breaks, are skipped.
    const wxXmlNode* child = node ? node->GetChildren() : nullptr;
    while (child && child->GetType() != wxXML_ELEMENT_NODE) child = child->GetNext();
    return child;
}

// The UID as a wxString, so that it can be compared with the stored old UID, which is read as one
// too.
wxString RtmUidOf(icalcomponent* component)
{
    const std::string uid = GetComponentUid(component);
    return wxString::FromUTF8(uid.c_str());
}

/// A clone of the item under another UID, without the plug-in's note of its old one.
icalcomponent* CloneWithUid(icalcomponent* item, const wxString& uid)
{
    // The item itself stays as it is. The clone belongs to the caller.
    icalcomponent* clone = icalcomponent_new_clone(item);
    icalcomponent_set_uid(clone, uid.utf8_str());
    for (icalproperty* property = icalcomponent_get_first_property(clone, ICAL_X_PROPERTY); property;)
    {
        // The next property is fetched before this one may be freed, since the loop could not step
        // on from a freed property.
        icalproperty* next = icalcomponent_get_next_property(clone, ICAL_X_PROPERTY);
        const char* name = icalproperty_get_x_name(property);
        if (name && std::strcmp(name, RTM_OLD_UID_PROPERTY) == 0)
        {
            // Removing only detaches the property from the clone, so it has to be freed as well.
            icalcomponent_remove_property(clone, property);
            icalproperty_free(property);
        }
        property = next;
    }
    return clone;
}

/// Sets the id parameters of a task call.
void SetRtmTaskIds(RtmParameters& params, const wxString& token, const wxString& timeline, const wxString& listId,
                   const wxString& seriesId, const wxString& taskId)
{
    // Starts from an empty set, so that a parameter of the call before, such as name or
    // has_due_time, is not sent with the next method. Callers therefore set the method and its own
    // parameters after this call.
    params.clear();
    params[wxS("auth_token")] = token;
    params[wxS("timeline")] = timeline;
    params[wxS("list_id")] = listId;
    params[wxS("taskseries_id")] = seriesId;
    params[wxS("task_id")] = taskId;
}
} // namespace

// Gets the timeline that the changing calls are made under. Success shows in the timeline, not in
// the result: when the answer holds none, the result of the call is returned all the same, so
// callers test for an empty timeline.
int CRtmClient::CreateTimeline(const wxString& token, wxString& timeline)
{
    timeline.clear();
    RtmParameters params;
    params[wxS("auth_token")] = token;
    params[wxS("method")] = wxS("rtm.timelines.create");
    wxXmlNode* node = nullptr;
    wxString reply;
    const int result = Call(params, node, reply);
    if (!node) return result;
    // Taken from the text of the answer; the node only shows that there was an answer to read.
    timeline = ExtractTag(reply, wxS("timeline"));
    if (timeline.empty()) ReportError(_("Unable to parse the timeline."), 0, 200);
    return result;
}

// Looks up the id of a list by its name, with three outcomes: the id is set; SYNC_ERROR after a
// message when the account has lists but none of that name; or the call's own result with an empty
// id when no list could be read. Callers have to check both the result and the id.
int CRtmClient::FindList(const wxString& token, const wxString& listName, wxString& listId)
{
    listId.clear();
    RtmParameters params;
    params[wxS("auth_token")] = token;
    params[wxS("method")] = wxS("rtm.lists.getList");
    wxXmlNode* node = nullptr;
    wxString reply;
    const int result = Call(params, node, reply);
    wxString available;
    for (const wxXmlNode* lists = node; lists; lists = lists->GetNext())
    {
        if (!IsRtmElement(lists, wxS("lists"))) continue;
        for (const wxXmlNode* list = lists->GetChildren(); list; list = list->GetNext())
        {
            if (!IsRtmElement(list, wxS("list"))) continue;
            const wxString name = list->GetAttribute(wxS("name"));
            // Case does not matter, and the first match ends the search. The names passed on the
            // way are collected for the message below.
            if (name.CmpNoCase(listName) == 0)
            {
                listId = list->GetAttribute(wxS("id"));
                return result;
            }
            available << name << wxS("\n");
        }
    }
    // No list was seen, because the call gave no answer or the answer held none, so there are no
    // names to offer the user.
    if (available.empty()) return result;
    Sorvandine_Message(_("Unable to find the Rememer The Milk task list!") + wxS("\n") +
                           wxString::Format(_("The list \"%s\" could not be found. Available lists are:"), listName) +
                           wxS("\n\n") + available + wxS("\n") +
                           _("Please write the name exactly like it is in the above list."),
                       MessageStyle::OK | MessageStyle::ICON_INFORMATION, true);
    // The call itself may have succeeded, so its result would let the caller go on without a list.
    return SYNC_ERROR;
}

// Reads the tasks of one list, or of all lists when no name is set, merges them with the offline
// copy and hands them to the host. The parsed components are first gathered in two containers,
// current and deleted, because the merge has to see the whole download before the host gets any of
// it.
int CRtmClient::DownloadTasks(const wxString& token, const wxString& listName, COfflineStore* store,
                              icaltimetype lastSync)
{
    wxString listId;
    if (!listName.empty())
    {
        const int found = FindList(token, listName, listId);
        if (found != SYNC_OK) return found;
        // A calendar bound to one list never takes the tasks of every list: without the list's id (the
        // lookup failed and has been reported) there is nothing to download.
        if (listId.empty())
        {
            SyncLog(m_Handler, LOG_ERROR, L"The list \"%s\" was not found: no tasks were read.",
                    static_cast<const wchar_t*>(listName.wc_str()));
            return found;
        }
    }
    // A null or out-of-range time leads to a full download. The flag also goes to the merge, which
    // has to know whether the answer holds all tasks or just the changed ones.
    const bool incremental = !IsNullRtmTime(lastSync) && IsValidRtmTime(lastSync);
    RtmParameters params;
    params[wxS("auth_token")] = token;
    params[wxS("method")] = wxS("rtm.tasks.getList");
    if (!listId.empty()) params[wxS("list_id")] = listId;
    if (incremental) params[wxS("last_sync")] = FormatRtmTime(lastSync);
    // This request sets the key itself and uses CallMethod and ParseReply in two steps, where the
    // others here use Call: the raw answer is needed in between for the dump.
    params[wxS("api_key")] = GetRtmApiKey();
    wxString reply;
    const int result = CallMethod(params, reply);
    if (SyncLogWanted(LOG_DEBUG) && m_Settings)
    {
        // The answer as it came, for a user's bug report: only at the debug level, in the user's own folder.
        wxLogNull quiet;
        // The mode 0700 keeps the folder to its owner, and missing parent folders are created too.
        if (!wxFileName::DirExists(m_Settings->backupsFolder))
            wxFileName::Mkdir(m_Settings->backupsFolder, 0700, wxPATH_MKDIR_FULL);
        // Opening for writing empties the file, so it holds the latest answer alone. If it cannot
        // be opened, the download goes on without a dump.
        wxFFile file(wxFileName(m_Settings->backupsFolder, wxS("RTMDump.xml")).GetFullPath(), wxS("wb"));
        if (file.IsOpened()) file.Write(reply, wxConvUTF8);
    }
    wxXmlNode* node = ParseReply(result, params[wxS("method")], reply);

    // Keyed by UID, which holds the list, series and task ids, so that one task cannot be handed
    // over twice.
    SyncComponentMap tasks;
    SyncComponentList deleted;
    int count = 0;
    // Without an answer the node is null, the loop is skipped and both containers stay empty.
    for (const wxXmlNode* taskLists = node; taskLists; taskLists = taskLists->GetNext())
    {
        if (!IsRtmElement(taskLists, wxS("tasks"))) continue;
        for (const wxXmlNode* list = taskLists->GetChildren(); list; list = list->GetNext())
        {
            if (!IsRtmElement(list, wxS("list"))) continue;
            const wxString id = list->GetAttribute(wxS("id"));
            for (const wxXmlNode* child = list->GetChildren(); child; child = child->GetNext())
            {
                if (IsRtmElement(child, wxS("taskseries")))
                {
                    icalcomponent* item = ParseRtmTask(child, id, m_Handler);
                    if (!item) continue;
                    // Counts what was parsed, before duplicates are dropped, so the number in the
                    // log can be higher than the number of tasks handed over.
                    ++count;
                    const std::string uid = GetComponentUid(item);
                    if (uid.empty())
                    {
                        icalcomponent_free(item);
                        continue;
                    }
                    // The later of two tasks with the same UID wins. The map owns its components
                    // until the hand-over, so the replaced one is freed here.
                    auto held = tasks.find(uid);
                    if (held != tasks.end())
                    {
                        icalcomponent_free(held->second);
                        held->second = item;
                    }
                    else
                        tasks.emplace(uid, item);
                }
                else if (IsRtmElement(child, wxS("deleted")))
                {
                    // Deleted tasks come as taskseries elements one level further down. They are
                    // parsed with the id of the same list, so they get the UID the task had while
                    // it existed.
                    for (const wxXmlNode* gone = child->GetChildren(); gone; gone = gone->GetNext())
                    {
                        if (!IsRtmElement(gone, wxS("taskseries"))) continue;
                        if (icalcomponent* item = ParseRtmTask(gone, id, m_Handler)) deleted.push_back(item);
                    }
                }
            }
        }
    }

    // Without a parsed answer the merge is left out, so a failed download changes neither the
    // offline copy nor the time of the last sync, and the next try asks for the same span again.
    if (store && node && m_Settings)
    {
        // Has to come before the two loops below, which give the components away.
        m_Settings->lastSync = m_Handler->MergeOffline(*store, tasks, deleted, incremental, m_Settings->lastSync);
    }
    for (auto& entry : tasks) Sorvandine_AddComponent(entry.second, m_Handler, 0);
    for (icalcomponent* item : deleted) Sorvandine_AddComponent(item, m_Handler, MODE_DELETE | MODE_FROM_SOURCE);
    SyncLog(m_Handler, LOG_INFO, L"Read %i tasks from calendar: %s", count,
            static_cast<const wchar_t*>(m_Handler->id.wc_str()));
    return result;
}

// Returns the first task in the answer that can be parsed, or null. The caller frees it.
icalcomponent* CRtmClient::ReadTaskFromAnswer(wxXmlNode* node)
{
    for (const wxXmlNode* list = node; list; list = list->GetNext())
    {
        if (!IsRtmElement(list, wxS("list"))) continue;
        const wxXmlNode* series = FirstRtmElement(list);
        if (!IsRtmElement(series, wxS("taskseries"))) continue;
        if (icalcomponent* todo = ParseRtmTask(series, list->GetAttribute(wxS("id")), m_Handler)) return todo;
    }
    return nullptr;
}

// Sends one to-do as a series of calls: create or rename the task, set its fields, store the start
// date in a note, then set the completion state. The first call without an answer ends the upload,
// and what was sent before it stays on the service. The task in the last answer replaces the
// host's and the offline copy's item.
int CRtmClient::UploadTask(const wxString& token, RtmSettings* settings, icalcomponent* item, COfflineStore* store)
{
    wxString timeline;
    int result = CreateTimeline(token, timeline);
    if (timeline.empty()) return result;

    RtmTaskChanges changes;
    CreateTaskChanges(changes, item);
    // The UID the host and the offline copy hold the item under: the item's own, or the one a created
    // task had before it took the service's ids in an earlier try of this upload.
    wxString oldUid = GetXPropertyText(item, wxString::FromUTF8(RTM_OLD_UID_PROPERTY));
    if (oldUid.empty()) oldUid = RtmUidOf(item);

    RtmParameters params;
    wxXmlNode* node = nullptr;
    wxString reply, listId, seriesId, taskId;
    // A UID that does not split into three ids was not made by the service, so the task has to be
    // created first. Otherwise the ids found here address the existing task.
    if (!ParseTaskUid(item, listId, seriesId, taskId, m_Handler))
    {
        listId.clear();
        const wxString listName = settings ? settings->list : wxString();
        if (!listName.empty())
        {
            result = FindList(token, listName, listId);
            if (result != SYNC_OK) return result;
            if (listId.empty())
            {
                SyncLog(m_Handler, LOG_ERROR, L"The list \"%s\" was not found: the task was not created.",
                        static_cast<const wchar_t*>(listName.wc_str()));
                return result;
            }
        }
        params[wxS("auth_token")] = token;
        params[wxS("timeline")] = timeline;
        params[wxS("method")] = wxS("rtm.tasks.add");
        params[wxS("name")] = changes.name;
        // Without a list in the settings the parameter is left out and the service chooses the
        // list.
        if (!listId.empty()) params[wxS("list_id")] = listId;
        result = Call(params, node, reply);
        if (!node) return result;
        icalcomponent* created = ReadTaskFromAnswer(node);
        if (!created)
        {
            // Without the new task's ids every later call would name no task.
            ReportError(_("Unable to create the task."), 0, 200);
            return result;
        }
        {
            // These ids replace the empty ones and address the new task in the calls below. The
            // list id is the one the service answered with.
            const bool split = ParseTaskUid(created, listId, seriesId, taskId, m_Handler);
            const wxString createdUid = RtmUidOf(created);
            // The component was needed for its ids alone; the final version is read from the last
            // answer.
            icalcomponent_free(created);
            if (!split)
            {
                ReportError(_("Unable to parse the ID from the task."), 0, 200);
                return result;
            }
            // From here on the queued item names the task the service made: an upload tried again after a
            // later failure changes that task instead of creating another one.
            if (GetXPropertyText(item, wxString::FromUTF8(RTM_OLD_UID_PROPERTY)).empty())
                AddXProperty(item, wxString::FromUTF8(RTM_OLD_UID_PROPERTY), oldUid);
            // With this UID the split at the top succeeds on the next try, which then takes the
            // renaming branch.
            icalcomponent_set_uid(item, createdUid.utf8_str());
        }
    }
    else
    {
        // A created task got its name with rtm.tasks.add. An existing one gets it here, so after
        // both branches the name is set and the three ids are filled.
        SetRtmTaskIds(params, token, timeline, listId, seriesId, taskId);
        params[wxS("method")] = wxS("rtm.tasks.setName");
        params[wxS("name")] = changes.name;
        result = Call(params, node, reply);
        if (!node) return result;
    }

    // One call that sets a single field: the method, the name of its parameter and the value,
    // which points into the changes and is valid as long as they are. With always set, an empty
    // value is sent as well, so that a to-do without categories, for example, sends empty tags.
    struct Step
    {
        const wchar_t* method;
        const wchar_t* name;
        const wxString* value;
        bool always;
    };
    const Step steps[] = {
        {L"rtm.tasks.setDueDate", L"due", &changes.due, false},
        {L"rtm.tasks.setPriority", L"priority", &changes.priority, true},
        {L"rtm.tasks.setRecurrence", L"repeat", &changes.repeat, true},
        {L"rtm.tasks.setTags", L"tags", &changes.tags, true},
    };
    for (const Step& step : steps)
    {
        if (!step.always && step.value->empty()) continue;
        // Rebuilt for each step, so has_due_time goes out with the due date and not with the
        // priority after it.
        SetRtmTaskIds(params, token, timeline, listId, seriesId, taskId);
        params[wxS("method")] = step.method;
        params[step.name] = *step.value;
        if (params[wxS("method")] == wxS("rtm.tasks.setDueDate")) params[wxS("has_due_time")] = changes.hasDueTime;
        result = Call(params, node, reply);
        if (!node) return result;
    }

    // The service has no field for a start date, so it travels as the text of a note. ParseRtmTask
    // recognises the note by the start of its title, which has to stay the same in both places.
    if (!changes.start.empty())
    {
        params.clear();
        params[wxS("auth_token")] = token;
        params[wxS("timeline")] = timeline;
        params[wxS("note_title")] = wxS("ZV:start");
        params[wxS("note_text")] = changes.start;
        // The id is known when ParseRtmTask has read a start note for this to-do. That note is
        // then edited by its id, without the ids of the task; otherwise a new note is added to the
        // task.
        if (changes.startNoteId.empty())
        {
            params[wxS("list_id")] = listId;
            params[wxS("taskseries_id")] = seriesId;
            params[wxS("task_id")] = taskId;
            params[wxS("method")] = wxS("rtm.tasks.notes.add");
        }
        else
        {
            params[wxS("note_id")] = changes.startNoteId;
            params[wxS("method")] = wxS("rtm.tasks.notes.edit");
        }
        result = Call(params, node, reply);
        if (!node) return result;
    }

    // Comes last because its answer is taken as the final state of the task, with the changes made
    // above. It is sent for open tasks too, so there is an answer to read in either case.
    SetRtmTaskIds(params, token, timeline, listId, seriesId, taskId);
    params[wxS("method")] = changes.completed ? wxS("rtm.tasks.complete") : wxS("rtm.tasks.uncomplete");
    result = Call(params, node, reply);

    bool handed = false;
    // A failed last call leaves a null node: the loop is skipped and the report after it is made.
    for (const wxXmlNode* list = node; list; list = list->GetNext())
    {
        if (!IsRtmElement(list, wxS("list"))) continue;
        const wxXmlNode* series = FirstRtmElement(list);
        if (!IsRtmElement(series, wxS("taskseries"))) continue;
        icalcomponent* todo = ParseRtmTask(series, list->GetAttribute(wxS("id")), m_Handler);
        if (!todo) continue;
        wxString newList, newSeries, newTask;
        if (!ParseTaskUid(todo, newList, newSeries, newTask, m_Handler))
        {
            icalcomponent_free(todo);
            ReportError(_("Unable to parse the ID from the task."), 0, 200);
            return result;
        }
        // True after a creation: the host still has the item under, say, "abc-1", while the answer
        // names it "12:34:56". Without the removal both would remain side by side.
        if (RtmUidOf(todo) != oldUid)
        {
            SyncLog(m_Handler, LOG_INFO, L"Removed old component since the new uid doesn't match.");
            if (store)
            {
                // The item may already carry the new UID, so a clone under the old one is needed
                // to find the entry.
                icalcomponent* old = CloneWithUid(item, oldUid);
                store->Remove(old);
                icalcomponent_free(old);
            }
            Sorvandine_RemoveComponent(CloneWithUid(item, oldUid), m_Handler);
        }
        // The offline copy first: the host owns the to-do from the call on.
        if (store) store->AddOrUpdate(todo);
        Sorvandine_AddComponent(todo, m_Handler, MODE_OVERWRITE);
        handed = true;
    }
    // Reached without a hand-over when the last answer held no task that could be parsed. The
    // result is still that of the last call.
    if (!handed) ReportError(_("Unable to create the task."), 0, 200);
    return result;
}

// Deletes the task on the service and nowhere else: neither the host nor the offline copy is
// touched here.
int CRtmClient::DeleteTask(const wxString& token, icalcomponent* item)
{
    wxString timeline;
    const int result = CreateTimeline(token, timeline);
    if (timeline.empty()) return result;
    wxString listId, seriesId, taskId;
    // A UID that does not split names no task on the service, so there is nothing to delete, and
    // the result of the timeline call is returned.
    if (!ParseTaskUid(item, listId, seriesId, taskId, m_Handler)) return result;
    RtmParameters params;
    SetRtmTaskIds(params, token, timeline, listId, seriesId, taskId);
    params[wxS("method")] = wxS("rtm.tasks.delete");
    wxXmlNode* node = nullptr;
    wxString reply;
    return Call(params, node, reply);
}
