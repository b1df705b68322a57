// Online calendar plug-in: the worker thread, its connection to the service (login, calendar list,
// redirect retry) and the shared set-up, judging and reporting of its requests.
#include "GoogleThread.h"
#include "GoogleEvent.h"
#include "GoogleFeed.h"
#include "SyncEndpoints.h"
#include "SyncHttp.h"

#include <wx/intl.h>

#include <algorithm>
#include <string>

namespace
{
const char* const GOOGLE_USER_AGENT = "Sorvandine-OnlineCalPlugin/1.0";
const char* const LOGIN_TAIL = "&source=Vexmoor-Sorvandine-1.0&service=cl&accountType=hosted_or_google";
// Looked up both in the headers of a redirect and in the address being requested; the stored
// session text starts with it.
const wchar_t* const SESSION_KEY = L"gsessionid";

/// scheme "://" host [":" port] of an address, in lower case, without the default port of HTTPS; empty
/// when it has no "://".
wxString OriginOf(const wxString& address)
{
    // In an https address "://" is found at 5, and the search for the end starts three characters
    // later, at 8, so that the slashes of "://" do not end the origin.
    const size_t scheme = address.find(wxS("://"));
    if (scheme == wxString::npos) return wxString();
    size_t end = address.find_first_of(wxS("/?#"), scheme + 3);
    if (end == wxString::npos) end = address.length();
    wxString origin = address.Left(end).Lower();
    // Port 443 is dropped for https alone; with another scheme it is not the default and stays
    // part of the origin. The suffix ":443" is four characters long.
    if (origin.StartsWith(wxS("https://")) && origin.EndsWith(wxS(":443"))) origin.RemoveLast(4);
    return origin;
}

/// The text of the reply's line after "Auth=", up to its line end; empty when there is none.
wxString TokenOf(const wxString& reply)
{
    // The reply has one key per line. From "SID=a\nAuth=xyz\n" the text after the five characters
    // of "Auth=" up to the line end is "xyz".
    const int at = reply.Find(wxS("Auth="));
    if (at == wxNOT_FOUND) return wxString();
    const wxString rest = reply.Mid(static_cast<size_t>(at) + 5);
    const size_t end = rest.find_first_of(wxS("\r\n"));
    return end == wxString::npos ? rest : rest.Left(end);
}
} // namespace

// The thread is joinable, so its owner must wait for it and delete it. The settings are moved into
// the member, so the body has to read m_Settings, not the emptied parameter.
CGoogleThread::CGoogleThread(CGoogleCalendarHandler* handler, std::unique_ptr<GoogleSettings> settings)
    : wxThread(wxTHREAD_JOINABLE), m_Handler(handler), m_Settings(std::move(settings))
{
    SetOfflineFile(m_Settings->backupsFolder.GetPath(), handler->pluginName + wxS("-") + handler->id + wxS("-Offline"),
                   m_Settings->keepOfflineCopy);
    // libcurl counts these calls, so this one is matched by the cleanup in the destructor. It runs
    // in the constructing thread, before Entry can make a request.
    curl_global_init(CURL_GLOBAL_ALL);
}

CGoogleThread::~CGoogleThread() { curl_global_cleanup(); }

wxThread::ExitCode CGoogleThread::Entry()
{
    // The int result is widened to pointer size first, because ExitCode is a pointer type.
    return reinterpret_cast<ExitCode>(
        static_cast<wxIntPtr>(CSyncWorker::Run(m_Handler, m_Settings->pollFrequency, m_Settings->proxy.retryDirect)));
}

// Two steps, each skipped once its result is held: Login fetches the token, DownloadCalendarList
// the feed address. If the list fails after a login, the token stays, and the next call asks for
// the list alone.
int CGoogleThread::Connect(COfflineStore*)
{
    if (IsConnected()) return SYNC_ERROR; // nothing to do: the operations go on
    const int result = m_Token.empty() ? Login() : SYNC_OK;
    if (result == SYNC_OK && !m_Token.empty() && m_FeedUrl.empty()) return DownloadCalendarList();
    return result;
}

// Each request has a connection object of its own, so there is nothing to close here; the token
// and the feed address are kept.
int CGoogleThread::Disconnect() { return 0; }

int CGoogleThread::Synchronize(COfflineStore* store, const icaltimetype& lastSync)
{
    return DownloadEvents(store, lastSync);
}

int CGoogleThread::Upload(icalcomponent* component, COfflineStore* store) { return UploadEvent(component, store); }

int CGoogleThread::Delete(icalcomponent* component) { return DeleteEvent(component); }

// Shared set-up, to be called before Send. Login passes false for authorize, since it has no token
// yet; other requests need m_Token filled by then.
void CGoogleThread::Prepare(CSyncRequest& request, const wxString& address, bool authorize)
{
    request.SetProxy(m_Settings->proxy, directConnection, retryDirect);
    request.SetUrl(address);
    request.SetUserAgent(GOOGLE_USER_AGENT);
    if (authorize) request.AddHeader(wxS("Authorization: GoogleLogin auth=") + m_Token);
}

// Performs the request and answers a 302 by one retry. The request object keeps the state of the
// last attempt, which is why callers can ignore the return value and judge the request itself.
int CGoogleThread::Send(CSyncRequest& request, const wxString& address)
{
    int curlCode = request.Perform();
    LogTransferResult(m_Handler, curlCode, request.GetStatus());
    if (curlCode == CURLE_OK && request.GetStatus() == 302)
    {
        curlCode = RetryWithSessionId(request, address);
        LogTransferResult(m_Handler, curlCode, request.GetStatus());
    }
    return curlCode;
}

// Call after Send. A failure is logged in any case, while the message to the user is left out for
// the failures IsSilentFailure picks. With showReply false the reply goes to the log but not into
// the message.
int CGoogleThread::Judge(CSyncRequest& request, const wxString& failureText, size_t logCharacters, bool showReply)
{
    const int curlCode = request.GetCurlCode();
    const int result = JudgeTransfer(curlCode, request.GetStatus(), request.WasConnected());
    if (result == SYNC_OK) return result;
    const wxString reply = request.GetBodyText();
    LogReply(m_Handler, reply, logCharacters);
    if (!IsSilentFailure(curlCode, request.WasConnected(), retryDirect, directConnection))
        ReportSyncError(m_Handler,
                        FormatReplyError(failureText, curlCode, request.GetStatus(), showReply ? reply : wxString()),
                        m_Settings->suppressErrors);
    return result;
}

void CGoogleThread::Report(const wxString& text)
{
    ReportSyncError(m_Handler, GetMessageTimePrefix() + text, m_Settings->suppressErrors);
}

int CGoogleThread::RetryWithSessionId(CSyncRequest& request, const wxString& address)
{
    // Must be read before Rewind below, which empties the reply buffers.
    const wxString headers = request.GetHeaderText();
    wxString retryAddress = address;
    const int found = headers.Find(SESSION_KEY);
    bool follow = true;
    if (found == wxNOT_FOUND)
        SyncLog(m_Handler, LOG_WARNING, L"The gsessionid was not found from the redirect.");
    else
    {
        const wxString from = headers.Mid(static_cast<size_t>(found));
        const int end = from.Find(wxS("\r\n"));
        if (end == wxNOT_FOUND)
            SyncLog(m_Handler, LOG_WARNING, L"Unable to parse the gsessionid from the redirect.");
        else
        {
            // Holds key and value together, for example "gsessionid=abc", since the cut starts at
            // the key itself. It can therefore be put into an address as it stands.
            m_SessionId = from.Left(static_cast<size_t>(end));
            const int held = retryAddress.Find(SESSION_KEY);
            // An old session id is replaced by cutting the address at the key, which also drops
            // whatever follows it. With a new id "gsessionid=n", "feed?gsessionid=o" becomes
            // "feed?gsessionid=n", "feed" becomes "feed?gsessionid=n" and "feed?x=1" becomes
            // "feed?x=1&gsessionid=n".
            if (held != wxNOT_FOUND)
                retryAddress = retryAddress.Left(static_cast<size_t>(held)) + m_SessionId;
            else
                retryAddress += (retryAddress.Contains(wxS("?")) ? wxS("&") : wxS("?")) + m_SessionId;
            follow = false;
        }
    }
    // The redirect's page is not part of the answer: the buffers start empty again, and an upload's body
    // is sent whole once more.
    request.Rewind();
    // Without a session id the address stays the same and libcurl is told to follow the redirect
    // by itself.
    if (follow)
        request.SetFollowRedirects(true);
    else
        request.SetUrl(retryAddress);
    SyncLog(m_Handler, LOG_INFO, L"Retry with url %s", static_cast<const wchar_t*>(retryAddress.wc_str()));
    // Send does not look for a second 302, so a request is repeated at most once.
    return request.Perform();
}

int CGoogleThread::Login()
{
    // A copy is decoded, so the settings keep the password in its stored form.
    wxString password = m_Settings->password;
    Sorvandine_Decode(password, true);
    // Both values are encoded, because a "&" or "=" inside them would otherwise be taken for the
    // form's own separators.
    const wxString form =
        wxS("Email=") + UrlEncode(m_Settings->email) + wxS("&Passwd=") + UrlEncode(password) + LOGIN_TAIL;
    CSyncRequest request(this);
    if (!request.IsValid())
    {
        SyncLog(m_Handler, LOG_ERROR, L"Unable to initialize the network library.");
        return SYNC_ERROR;
    }
    const wxString address = CSyncEndpoints::Get().GetGoogleLoginUrl();
    Prepare(request, address, false);
    {
        std::string body(form.utf8_str());
        request.SetPostBody(body);
        std::fill(body.begin(), body.end(), '\0');
    }
    SyncLog(m_Handler, LOG_INFO, L"Authenticating...");
    Send(request, address);

    // FormatReplyError fills the three placeholders with the curl code, the HTTP status and the
    // reply text; a translation must keep them in this order.
    const wxString failure = _("Google Error!\nUnable to authenticate to Google.\nServer returned result: (%i) %i %s.");
    // Judged here first because a transfer can succeed and still bring no token, a case Judge
    // would pass as fine.
    if (JudgeTransfer(request.GetCurlCode(), request.GetStatus(), request.WasConnected()) == SYNC_OK)
    {
        // A successful reply holds the account's keys: it is never logged nor shown.
        const wxString token = TokenOf(request.GetBodyText());
        if (!token.empty())
        {
            m_Token = token;
            return SYNC_OK;
        }
        SyncLog(m_Handler, LOG_INFO, L"Auth is missing from the reply.");
        ReportSyncError(m_Handler, FormatReplyError(failure, request.GetCurlCode(), request.GetStatus(), wxString()),
                        m_Settings->suppressErrors);
        // Sets this case apart from a failed transfer; m_Token is left as it was.
        return SYNC_BAD_REPLY;
    }
    // Reached for failed transfers alone, so the reply logged here is an error text and not the
    // one with the keys.
    return Judge(request, failure, 512);
}

// Needs the token from Login. On success m_CalendarTitle and m_FeedUrl are both set; the title is
// later compared with the one stored in an event's edit address.
int CGoogleThread::DownloadCalendarList()
{
    CSyncRequest request(this);
    if (!request.IsValid())
    {
        SyncLog(m_Handler, LOG_ERROR, L"Unable to initialize the network library.");
        return SYNC_ERROR;
    }
    const wxString address = CSyncEndpoints::Get().GetGoogleCalendarListUrl(m_Settings->email);
    Prepare(request, address, true);
    curl_easy_setopt(request.GetHandle(), CURLOPT_HTTPGET, 1L);
    Send(request, address);

    const int curlCode = request.GetCurlCode();
    // Not left to Judge, which would also report SYNC_SERVICE_FAILURE to the user.
    const int result = JudgeTransfer(curlCode, request.GetStatus(), request.WasConnected());
    if (result == SYNC_OK)
    {
        ParseCalendarList(request.GetBody(), m_CalendarTitle, m_FeedUrl);
        // A reply that arrives well but gives no usable calendar still counts as an error.
        // ParseCalendarList has told the user by then, and the empty address makes the next
        // Connect ask again.
        return m_FeedUrl.empty() ? SYNC_ERROR : SYNC_OK;
    }
    const wxString reply = request.GetBodyText();
    LogReply(m_Handler, reply, 256);
    // A service that cannot be reached is tried again later without a word.
    if (result != SYNC_SERVICE_FAILURE &&
        !IsSilentFailure(curlCode, request.WasConnected(), retryDirect, directConnection))
        ReportSyncError(
            m_Handler,
            FormatReplyError(_("Google Error!\nUnable to download the calendars.\nServer returned result: (%i) %i %s."),
                             curlCode, request.GetStatus(), reply),
            m_Settings->suppressErrors);
    return result;
}

void CGoogleThread::ParseCalendarList(const wxMemoryBuffer& reply, wxString& title, wxString& address)
{
    // Cleared first, so that each way out without a chosen calendar leaves both empty; the caller
    // tests the address for that.
    title.clear();
    address.clear();
    struct Calendar
    {
        wxString title;
        wxString address;
    };
    std::vector<Calendar> calendars;
    for (const std::string& piece : ExtractEntries(static_cast<const char*>(reply.GetData()), reply.GetDataLen()))
    {
        const std::unique_ptr<wxXmlDocument> document = ParseEntry(piece);
        if (!document)
        {
            SyncLog(m_Handler, LOG_ERROR, L"Unable to parse the <entry>.");
            continue;
        }
        Calendar calendar;
        bool hasTitle = false;
        for (const wxXmlNode* child = document->GetRoot()->GetChildren(); child; child = child->GetNext())
        {
            if (child->GetType() != wxXML_ELEMENT_NODE) continue;
            if (child->GetName() == wxS("title"))
            {
                // The title's text is the content of its first child node. An empty title element
                // has no child, so hasTitle stays false and the calendar is skipped below.
                if (const wxXmlNode* text = child->GetChildren())
                {
                    calendar.title = text->GetContent();
                    hasTitle = true;
                }
            }
            else if (child->GetName() == wxS("link") && child->GetAttribute(wxS("rel"), wxString()) == wxS("alternate"))
                calendar.address = child->GetAttribute(wxS("href"), wxString());
        }
        // A skipped calendar does not end the reading: the others can still be chosen.
        if (!hasTitle || calendar.address.empty())
        {
            SyncLog(m_Handler, LOG_ERROR, L"Some necessary field was missing from the result.");
            continue;
        }
        calendars.push_back(calendar);
    }
    if (calendars.empty())
    {
        Report(_("Google Error!\nUnable to parse the calendar url."));
        return;
    }
    wxString titles;
    // Points into the vector, which does not grow any more from here on.
    const Calendar* chosen = nullptr;
    for (const Calendar& calendar : calendars)
    {
        // Titles are gathered even after a match, in one pass; they are shown when nothing
        // matches.
        titles += calendar.title + wxS("\n");
        // The first match wins, and the name must be equal including case. With the calendars
        // "Home" and "Work", the setting "Work" picks the second and an empty setting the first.
        if (!chosen && (m_Settings->calendar.empty() || calendar.title == m_Settings->calendar)) chosen = &calendar;
    }
    if (chosen)
    {
        title = chosen->title;
        address = chosen->address;
        return;
    }
    // The user must pick another name: told whether or not errors are suppressed.
    const wxString text =
        m_Settings->calendar.Contains(wxS("://"))
            ? _("Google Error!\nIt seems that you have entered an url as the calendar name.\nYou need to use one of "
                "the names below instead:\n")
            : _("Google Error!\nUnable to find the chosen calendar.\n\nAvailable calendars are:\n");
    Sorvandine_Message(GetMessageTimePrefix() + text + titles, MessageStyle::OK | MessageStyle::ICON_WARNING, true);
}

// Adds two steps to GetEditUrl: the scheme is raised to https and the origin is compared with the
// service's. Needs m_CalendarTitle from the calendar list. An empty result makes the caller treat
// the event as new.
wxString CGoogleThread::GetServiceEditUrl(icalcomponent* event)
{
    wxString edit = GetEditUrl(event, m_CalendarTitle, m_Handler);
    if (edit.empty()) return edit;
    // Comes before the origins are compared, because the scheme is part of an origin and an
    // address stored with plain http would otherwise not match an https service.
    edit.Replace(wxS("http://"), wxS("https://"));
    // The address comes with the item, which an imported file or a copy may carry: the login token goes
    // to the service's own origin only.
    const wxString service = OriginOf(CSyncEndpoints::Get().GetOrigin(SyncService::GOOGLE));
    // Both sides go through OriginOf, so upper case or a written-out port 443 makes no difference,
    // and the whole host must match, not just its beginning.
    const wxString origin = OriginOf(edit);
    // The test for empty is needed by itself: if neither address had a "://", two empty origins
    // would compare as equal.
    if (origin.empty() || origin != service)
    {
        SyncLog(m_Handler, LOG_WARNING, L"The calendar in the edit url does not match %s - %s. Creating a new event...",
                static_cast<const wchar_t*>(origin.wc_str()), static_cast<const wchar_t*>(service.wc_str()));
        return wxString();
    }
    return edit;
}
