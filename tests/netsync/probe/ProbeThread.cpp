// Test plug-in "Sync Probe": the worker's service operations against the fake services.
#include "ProbeThread.h"
#include "OfflineStore.h"
#include "SyncHttp.h"

#include <ctime>

namespace
{
// Carries out the service operations of one probe calendar on its own thread. Entry hands control
// to CSyncWorker::Run, while Connect, Synchronize, Upload and Delete each build a fresh request
// and pass it through Prepare and then Send. Send turns the outcome into a result code, and only
// SYNC_OK lets an operation go on to read the reply. Events in a reply are detached from it,
// brought into the offline copy when there is one, and then handed to the host.
const char* const PROBE_USER_AGENT = "Sorvandine-SyncProbe/1.0";

struct ComponentFree
{
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using ProbeComponent = std::unique_ptr<icalcomponent, ComponentFree>;

/// The VEVENTs of a reply (a VCALENDAR, or one VEVENT), detached and owned by the caller.
std::vector<icalcomponent*> ProbeEvents(const wxString& reply)
{
    std::vector<icalcomponent*> events;
    ProbeComponent root(icalparser_parse_string(reply.utf8_str()));
    // A reply that can't be parsed gives an empty list, which callers treat like a reply without
    // events.
    if (!root) return events;
    // Here the root is itself the event, so it is released from the guard instead of being freed
    // on return.
    if (icalcomponent_isa(root.get()) == ICAL_VEVENT_COMPONENT)
    {
        events.push_back(root.release());
        return events;
    }
    for (icalcomponent* c = icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT); c;
         c = icalcomponent_get_next_component(root.get(), ICAL_VEVENT_COMPONENT))
        events.push_back(c);
    // Detaching waits until the walk is over, because removing a component during it would disturb
    // the parent's iterator. Without detaching, freeing the root would free the events too.
    for (icalcomponent* event : events) icalcomponent_remove_component(root.get(), event);
    return events;
}
} // namespace

// The settings are copied, so later edits in the handler don't reach a running worker. The offline
// name joins plug-in name and id: "Sync Probe" and 7 give "Sync Probe-7-Offline", which keeps
// calendars apart. libcurl is initialised here, before the thread runs and makes its first
// request.
CProbeThread::CProbeThread(CProbeHandler* handler, const ProbeSettings& settings)
    : wxThread(wxTHREAD_JOINABLE), m_Handler(handler), m_Settings(settings)
{
    SetOfflineFile(settings.backupsFolder, handler->pluginName + wxS("-") + handler->id + wxS("-Offline"),
                   settings.keepOfflineCopy);
    curl_global_init(CURL_GLOBAL_ALL);
}

// Balances the constructor's curl_global_init; libcurl counts these calls, so each worker must
// undo exactly its own.
CProbeThread::~CProbeThread() { curl_global_cleanup(); }

wxThread::ExitCode CProbeThread::Entry()
{
    // Run is qualified because wxThread has one as well. The int result is widened to pointer size
    // first, since ExitCode is a pointer type.
    return reinterpret_cast<ExitCode>(
        static_cast<wxIntPtr>(CSyncWorker::Run(m_Handler, m_Settings.pollFrequency, m_Settings.proxy.retryDirect)));
}

void CProbeThread::Prepare(CSyncRequest& request, const wxString& path)
{
    request.SetProxy(m_Settings.proxy, directConnection, retryDirect);
    request.SetUrl(m_Settings.origin + path);
    request.SetUserAgent(PROBE_USER_AGENT);
}

int CProbeThread::Send(CSyncRequest& request, const wchar_t* failureText)
{
    const int curlCode = request.Perform();
    LogTransferResult(m_Handler, curlCode, request.GetStatus());
    const int result = JudgeTransfer(curlCode, request.GetStatus(), request.WasConnected());
    if (result == SYNC_OK) return result;
    LogReply(m_Handler, request.GetBodyText(), 256);
    // Silence affects only the message; the caller still gets the failing result. The failure text
    // becomes part of the format string, so a percent sign in it would be read as a placeholder.
    if (!IsSilentFailure(curlCode, request.WasConnected(), retryDirect, directConnection))
        ReportSyncError(m_Handler,
                        FormatReplyError(wxString(failureText) + wxS("\nServer returned result: (%i) %i %s."), curlCode,
                                         request.GetStatus(), request.GetBodyText()),
                        m_Settings.suppressErrors);
    return result;
}

int CProbeThread::Connect(COfflineStore*)
{
    CSyncRequest request(this);
    if (!request.IsValid()) return SYNC_ERROR;
    Prepare(request, wxS("/probe/connect"));
    return Send(request, L"Probe Error!\nUnable to connect.");
}

// Nothing needs closing, as each operation's request ends with that operation.
int CProbeThread::Disconnect() { return 0; }

int CProbeThread::Synchronize(COfflineStore* store, const icaltimetype& lastSync)
{
    CSyncRequest request(this);
    if (!request.IsValid()) return SYNC_ERROR;
    // A null time asks for the full list; any other time is sent as the since parameter, and Merge
    // is told which kind of download it gets.
    const bool incremental = !icaltime_is_null_time(lastSync);
    Prepare(request, wxS("/probe/items") +
                         (incremental ? wxS("?since=") + wxString(icaltime_as_ical_string(lastSync)) : wxString()));
    const int result = Send(request, L"Probe Error!\nUnable to download the items.");
    if (result != SYNC_OK) return result;

    SyncComponentMap online;
    SyncComponentList cancelled;
    for (icalcomponent* event : ProbeEvents(request.GetBodyText()))
    {
        const std::string uid = GetComponentUid(event);
        // Without a UID the event can't be matched to anything. It is owned here after detaching,
        // so dropping it means freeing it.
        if (uid.empty())
        {
            icalcomponent_free(event);
            continue;
        }
        if (icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED)
        {
            cancelled.push_back(event);
            continue;
        }
        // The last event with a given UID wins. If "a" comes twice, the first is freed, the second
        // takes its place and the map still has one entry.
        auto held = online.find(uid);
        if (held != online.end())
        {
            icalcomponent_free(held->second);
            held->second = event;
        }
        else
            online.emplace(uid, event);
    }
    if (store)
    {
        // Merge needs the time of the previous sync, so lastSync is renewed only afterwards. It
        // also has to run before the loops below give the downloaded events to the host.
        store->Merge(online, cancelled, incremental, m_Settings.lastSync);
        store->Write();
        // Clones are passed on, so the store's own components aren't given away. Items the service
        // lacks are queued as additions, and those to remove are deleted from the host.
        for (icalcomponent* item : store->GetToOnline())
            m_Handler->PushOperation(true, SYNC_ADD, icalcomponent_new_clone(item));
        for (icalcomponent* item : store->GetToRemove())
            Sorvandine_AddComponent(icalcomponent_new_clone(item), m_Handler,
                                    MODE_DELETE | MODE_OVERWRITE | MODE_FROM_SOURCE);
        // Reached only with an offline copy; without one, the saved LastSync is not touched.
        m_Settings.lastSync = static_cast<int>(std::time(nullptr));
        Sorvandine_WriteSetting(m_Handler->pluginName + wxS("/") + m_Handler->id, wxS("LastSync"),
                                wxString::Format(wxS("%i"), m_Settings.lastSync));
    }
    // Counts distinct UIDs that are not cancelled, so deletions and repeated events don't add to
    // the logged number.
    const int count = static_cast<int>(online.size());
    for (auto& entry : online) Sorvandine_AddComponent(entry.second, m_Handler, 0);
    for (icalcomponent* event : cancelled) Sorvandine_AddComponent(event, m_Handler, MODE_DELETE | MODE_FROM_SOURCE);
    SyncLog(m_Handler, LOG_INFO, L"Read %i events", count);
    return SYNC_OK;
}

int CProbeThread::Upload(icalcomponent* component, COfflineStore* store)
{
    CSyncRequest request(this);
    if (!request.IsValid()) return SYNC_ERROR;
    Prepare(request, wxS("/probe/items/") + UrlEncodeValue(wxString::FromUTF8(GetComponentUid(component).c_str())));
    char* text = icalcomponent_as_ical_string_r(component);
    request.SetPutBody(text ? text : "");
    icalmemory_free_buffer(text);
    const int result = Send(request, L"Probe Error!\nUnable to upload the item.");
    if (result != SYNC_OK) return result;
    // A reply without an event leaves the copy and the host as they were, and the upload still
    // counts as done.
    for (icalcomponent* stored : ProbeEvents(request.GetBodyText()))
    {
        // A new item gets the service's own id: the item under the old one goes, as with the calendar
        // service, from the copy first and then from the host.
        const std::string uid = GetComponentUid(component);
        const std::string storedUid = GetComponentUid(stored);
        if (!uid.empty() && !storedUid.empty() && uid != storedUid)
        {
            SyncLog(m_Handler, LOG_INFO, L"Removed old component since the new uid doesn't match. (%hs)", uid.c_str());
            if (store) store->Remove(component);
            Sorvandine_RemoveComponent(icalcomponent_new_clone(component), m_Handler);
        }
        // The copy is updated first, while the stored event is still owned here; the next call
        // hands it to the host.
        if (store) store->AddOrUpdate(stored);
        Sorvandine_AddComponent(stored, m_Handler, MODE_OVERWRITE);
    }
    return SYNC_OK;
}

int CProbeThread::Delete(icalcomponent* component)
{
    CSyncRequest request(this);
    if (!request.IsValid()) return SYNC_ERROR;
    Prepare(request, wxS("/probe/items/") + UrlEncodeValue(wxString::FromUTF8(GetComponentUid(component).c_str())));
    // CURLOPT_NOBODY alone would send a HEAD request; the custom method makes it DELETE, and
    // libcurl then expects no reply body.
    curl_easy_setopt(request.GetHandle(), CURLOPT_CUSTOMREQUEST, "DELETE");
    curl_easy_setopt(request.GetHandle(), CURLOPT_NOBODY, 1L);
    return Send(request, L"Probe Error!\nUnable to delete the item.");
}
