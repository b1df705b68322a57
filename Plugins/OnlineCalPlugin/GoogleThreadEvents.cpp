// Online calendar plug-in: the worker thread's event operations: the feed's download (exceptions,
// cancellations, the merge with the offline copy), uploads of new and changed events, and deletions.
#include "GoogleEvent.h"
#include "GoogleFeed.h"
#include "GoogleThread.h"
#include "SyncHttp.h"
#include "XmlEntryReader.h"

#include <wx/file.h>
#include <wx/intl.h>
#include <wx/mstream.h>

#include <ctime>

namespace
{
// Written to the backups folder when debug logging is on; a later download overwrites it.
const wchar_t* const DUMP_FILE_NAME = L"GoogleDump.xml";

/// The request a body is sent with, and the type of that body.
const wchar_t* const ATOM_CONTENT_TYPE = L"Content-Type: application/atom+xml";
} // namespace

// The events pass through in a fixed order: the reply is read into a map, ApplyExceptions takes
// the cancelled ones out, MergeOffline updates the offline copy, and the host receives what is
// left. A reply that reads badly in part still goes down this path, so the events that were read
// are kept and SYNC_BAD_REPLY is returned at the end.
int CGoogleThread::DownloadEvents(COfflineStore* store, const icaltimetype& lastSync)
{
    // Without a token and a feed there is nothing to ask: the login or the calendar list said why.
    if (!IsConnected())
    {
        SyncLog(m_Handler, LOG_INFO, L"Not connected to the service: the events are not downloaded.");
        return SYNC_ERROR;
    }
    // A null or invalid time means a full download. The flag also goes to MergeOffline, because a
    // map of changes alone must not be taken for the whole feed.
    const bool incremental = !icaltime_is_null_time(lastSync) && icaltime_is_valid_time(lastSync);
    // This part opens the query, so the later ones join with "&":
    // feed?max-results=100000&updated-min=T&gsessionid=S. Uploads and deletions have no query of
    // their own and put the session id after "?".
    wxString address = m_FeedUrl + wxS("?max-results=100000");
    if (incremental) address += wxS("&updated-min=") + FormatGoogleTime(lastSync);
    if (!m_SessionId.empty()) address += wxS("&") + m_SessionId;
    // Done before the request is prepared, since the authorization header carries the login token
    // and must not travel over plain HTTP.
    address.Replace(wxS("http://"), wxS("https://"));

    CSyncRequest request(this);
    if (!request.IsValid())
    {
        SyncLog(m_Handler, LOG_ERROR, L"Unable to initialize the network library.");
        return SYNC_ERROR;
    }
    Prepare(request, address, true);
    curl_easy_setopt(request.GetHandle(), CURLOPT_HTTPGET, 1L);
    SyncLog(m_Handler, LOG_INFO, L"Downloading: %s", static_cast<const wchar_t*>(address.wc_str()));
    // The return value is not needed: Judge takes the outcome from the request itself, after any
    // retry.
    Send(request, address);
    int result =
        Judge(request, _("Google Error!\nUnable to download the calendars.\nServer returned result: (%i) %i %s."), 256);
    if (result != SYNC_OK) return result;

    const wxMemoryBuffer& reply = request.GetBody();
    if (SyncLogWanted(LOG_DEBUG))
    {
        wxFileName dump(m_Settings->backupsFolder);
        dump.SetFullName(DUMP_FILE_NAME);
        wxFile file;
        // The dump holds the user's calendar, so it is created readable and writable by its owner
        // alone. If it cannot be created, the download goes on without it.
        if (file.Create(dump.GetFullPath(), true, wxS_IRUSR | wxS_IWUSR))
            file.Write(reply.GetData(), reply.GetDataLen());
    }

    SyncComponentMap online;
    if (ReadGoogleFeed(static_cast<const char*>(reply.GetData()), reply.GetDataLen(), m_Handler, m_CalendarTitle,
                       online) > 0)
        result = SYNC_BAD_REPLY;
    // Counted before the cancelled events leave the map, so the number logged below includes them.
    const int count = static_cast<int>(online.size());
    const SyncComponentList cancelled = ApplyExceptions(online);

    if (store)
    {
        // Must come before the two loops below, which give the components away. Without a store
        // the time of the last synchronization stays as it was.
        m_Settings->lastSync = m_Handler->MergeOffline(*store, online, cancelled, incremental, m_Settings->lastSync);
    }
    // The host owns the components from here on.
    for (auto& entry : online) Sorvandine_AddComponent(entry.second, m_Handler, 0);
    // These are given away as well, with the delete flags in place of 0, so nothing from either
    // container is freed here.
    for (icalcomponent* event : cancelled) Sorvandine_AddComponent(event, m_Handler, MODE_DELETE | MODE_FROM_SOURCE);

    if (result == SYNC_BAD_REPLY)
        Report(_("Google Error!\nUnable to parse the events."));
    else
        SyncLog(m_Handler, LOG_INFO, L"Read %i events from calendar: %s", count,
                static_cast<const wchar_t*>(m_CalendarTitle.wc_str()));
    return result;
}

SyncComponentList CGoogleThread::ApplyExceptions(SyncComponentMap& online)
{
    return ApplyGoogleExceptions(online, m_Handler);
}

// The edit address decides the request: empty means POST to the feed, otherwise PUT to that
// address. An event whose edit address lies outside the service's origin therefore counts as new.
// The event itself stays the caller's throughout.
int CGoogleThread::UploadEvent(icalcomponent* event, COfflineStore* store)
{
    if (!IsConnected())
    {
        SyncLog(m_Handler, LOG_INFO, L"Not connected to the service: the event is not uploaded.");
        return SYNC_ERROR;
    }
    const wxString edit = GetServiceEditUrl(event);
    // The block frees the document and the stream before the transfer starts; the body alone
    // outlives it.
    std::string body;
    {
        wxXmlDocument document;
        document.SetRoot(CreateGoogleEntry(event, m_Handler, m_Settings->defaultAlarms));
        wxMemoryOutputStream out;
        document.Save(out, wxXML_NO_INDENTATION);
        std::string text(static_cast<size_t>(out.GetLength()), '\0');
        out.CopyTo(&text[0], text.size());
        // The entry alone, without the XML declaration of its first line.
        const size_t lineEnd = text.find('\n');
        // "<?xml ...?>\n<entry>...</entry>" becomes "<entry>...</entry>"; a text without a line
        // break is sent whole.
        body = lineEnd == std::string::npos ? text : text.substr(lineEnd + 1);
    }
    const bool isNew = edit.empty();
    wxString address = isNew ? m_FeedUrl : edit;
    if (!m_SessionId.empty()) address += wxS("?") + m_SessionId;
    address.Replace(wxS("http://"), wxS("https://"));

    CSyncRequest request(this);
    if (!request.IsValid())
    {
        SyncLog(m_Handler, LOG_ERROR, L"The network library is not initialized.");
        return SYNC_ERROR;
    }
    Prepare(request, address, true);
    request.AddHeader(ATOM_CONTENT_TYPE);
    if (isNew)
        request.SetPostBody(body);
    else
        request.SetPutBody(body);
    SyncLog(m_Handler, LOG_INFO, L"Uploading: %s", static_cast<const wchar_t*>(address.wc_str()));
    Send(request, address);
    const int result =
        Judge(request, _("Google Error!\nUnable to upload the event.\nServer returned result: (%i) %i %s."), 256);
    if (result != SYNC_OK) return result;

    const wxMemoryBuffer& reply = request.GetBody();
    CXmlEntryReader reader;
    for (const std::string& piece : ExtractEntries(static_cast<const char*>(reply.GetData()), reply.GetDataLen()))
    {
        // The root belongs to the reader and is valid until the next piece is read, so it must be
        // turned into a component within this round.
        const CXmlEntryNode* root = reader.ReadRoot(piece.data(), piece.size());
        if (!root)
        {
            SyncLog(m_Handler, LOG_ERROR, L"Unable to parse the <entry>.");
            continue;
        }
        icalcomponent* answer = ParseGoogleEvent(root, m_Handler, m_CalendarTitle);
        if (!answer) continue;
        const std::string oldUid = GetComponentUid(event);
        const std::string newUid = GetComponentUid(answer);
        // With "A" sent and "B" answered, A is removed from the copy and the host before B is
        // added. With equal UIDs, or one missing, nothing is removed and the answer is added with
        // MODE_OVERWRITE.
        if (!oldUid.empty() && !newUid.empty() && oldUid != newUid)
        {
            // A new event takes the id the service gave it: the item under the program's UID goes.
            SyncLog(m_Handler, LOG_INFO, L"Removed old component since the new uid doesn't match. (%hs)",
                    oldUid.c_str());
            if (store) store->Remove(event);
            // The host gets a clone, because the event is the caller's and its UID is read again
            // for a further entry.
            Sorvandine_RemoveComponent(icalcomponent_new_clone(event), m_Handler);
        }
        // The copy is updated first: the host owns the component from the call on.
        if (store) store->AddOrUpdate(answer);
        Sorvandine_AddComponent(answer, m_Handler, MODE_OVERWRITE);
    }
    return SYNC_OK;
}

// Deletes at the service alone: neither the offline copy nor the host's item is changed here.
int CGoogleThread::DeleteEvent(icalcomponent* event)
{
    if (!IsConnected())
    {
        SyncLog(m_Handler, LOG_INFO, L"Not connected to the service: the event is not deleted.");
        return SYNC_ERROR;
    }
    const wxString edit = GetServiceEditUrl(event);
    // Unlike an upload, a deletion has no fallback to the feed address, so it ends here before any
    // request is made.
    if (edit.empty())
    {
        SyncLog(m_Handler, LOG_ERROR, L"Unable to delete the event since the Google path is missing from it.");
        return SYNC_ERROR;
    }
    wxString address = edit;
    if (!m_SessionId.empty()) address += wxS("?") + m_SessionId;
    address.Replace(wxS("http://"), wxS("https://"));

    CSyncRequest request(this);
    if (!request.IsValid())
    {
        SyncLog(m_Handler, LOG_ERROR, L"The network library is not initialized.");
        return SYNC_ERROR;
    }
    Prepare(request, address, true);
    request.AddHeader(ATOM_CONTENT_TYPE);
    // CURLOPT_NOBODY alone would send HEAD; the custom request replaces that word with DELETE, and
    // libcurl still does not wait for a reply body.
    curl_easy_setopt(request.GetHandle(), CURLOPT_NOBODY, 1L);
    curl_easy_setopt(request.GetHandle(), CURLOPT_CUSTOMREQUEST, "DELETE");
    SyncLog(m_Handler, LOG_INFO, L"Deleting: %s", static_cast<const wchar_t*>(address.wc_str()));
    Send(request, address);
    return Judge(request, _("Google Error!\nUnable to delete the event.\nServer returned result: (%i) %i %s."), 256);
}
