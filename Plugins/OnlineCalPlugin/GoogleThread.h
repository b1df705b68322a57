// Online calendar plug-in: CGoogleThread, the worker thread of one Google calendar (a wxThread that is a
// CSyncWorker). It logs in to the account (ClientLogin), finds the calendar's event feed in the account's
// calendar list, retries a request the service redirects (with the session id it names, or following
// the redirect), and behind the worker's service operations downloads the feed into the host and the
// offline copy, uploads new and changed events and deletes events. The login token and the session id
// live as long as the thread; the token is never logged, and it is sent only to the service's own origin.
#pragma once

#include "GoogleCalendarHandler.h"
#include "OfflineStore.h"
#include "SyncWorker.h"

#include <libical/ical.h>
#include <wx/thread.h>

#include <memory>

class CSyncRequest;

class CGoogleThread : public wxThread, public CSyncWorker
{
public:
    /// Joinable; names the offline copy ("Google Calendar-<id>-Offline.ics" in the backups folder) and
    /// initialises libcurl, on the GUI thread.
    CGoogleThread(CGoogleCalendarHandler* handler, std::unique_ptr<GoogleSettings> settings);
    ~CGoogleThread() override;

    /// Logs in unless the thread holds a token, then reads the calendar list unless it knows the feed.
    /// SYNC_ERROR when both are known already (nothing to do).
    int Connect(COfflineStore* store) override;
    int Disconnect() override;
    int Synchronize(COfflineStore* store, const icaltimetype& lastSync) override;
    int Upload(icalcomponent* component, COfflineStore* store) override;
    int Delete(icalcomponent* component) override;

    /// ClientLogin: the token from the "Auth=" line of the reply.
    int Login();
    /// The account's calendar list: the chosen calendar's title and feed address.
    int DownloadCalendarList();
    /// The calendar whose title is the Calendar setting (the first one when it is empty) among the
    /// entries of the list: its title and feed address, or two empty texts (the user is told why).
    void ParseCalendarList(const wxMemoryBuffer& reply, wxString& title, wxString& address);
    /// After a 302: the same request again, at the address with the session id the redirect named (kept
    /// for later requests), or following the redirect when it names none. libcurl's result.
    int RetryWithSessionId(CSyncRequest& request, const wxString& address);

    /// Reads the feed (only what changed since lastSync unless it is the null time), merges it with the
    /// offline copy and hands every event to the host.
    int DownloadEvents(COfflineStore* store, const icaltimetype& lastSync);
    /// Creates the event at the service (POST to the feed) or changes it (PUT to its edit address); the
    /// service's answer replaces the host's item.
    int UploadEvent(icalcomponent* event, COfflineStore* store);
    /// Deletes the event at its edit address.
    int DeleteEvent(icalcomponent* event);
    /// Adds the EXDATE of every exception of the download to its recurring event, and takes the
    /// cancelled events out of the map into the returned list (both owned by the caller).
    SyncComponentList ApplyExceptions(SyncComponentMap& online);

    /// The address the event's changes go to: its edit address (GetEditUrl) on HTTPS, when that lies at
    /// the service's own origin; else empty (a warning when it lies elsewhere).
    wxString GetServiceEditUrl(icalcomponent* event);

    const wxString& GetToken() const { return m_Token; }
    const wxString& GetFeedUrl() const { return m_FeedUrl; }
    const wxString& GetCalendarTitle() const { return m_CalendarTitle; }
    const wxString& GetSessionId() const { return m_SessionId; }

protected:
    ExitCode Entry() override;

private:
    /// A request with the shared set-up (proxy, address, user agent) and, unless it is the login, the
    /// authorization header.
    void Prepare(CSyncRequest& request, const wxString& address, bool authorize);
    /// Performs the request, logs its result line, and after a 302 retries it once (RetryWithSessionId)
    /// and logs the retry's result. libcurl's result.
    int Send(CSyncRequest& request, const wxString& address);
    /// The result of a finished request; a failure is logged (the reply's first characters at debug
    /// level) and shown with the text (already translated; the result's "%i %i %s") unless it is silent
    /// or errors are suppressed. showReply false leaves the reply out of the message.
    int Judge(CSyncRequest& request, const wxString& failureText, size_t logCharacters, bool showReply = true);
    /// Shows the text (with the time prefix) unless errors are suppressed, then it is logged.
    void Report(const wxString& text);
    bool IsConnected() const { return !m_Token.empty() && !m_FeedUrl.empty(); }

    CGoogleCalendarHandler* m_Handler;
    std::unique_ptr<GoogleSettings> m_Settings;
    wxString m_CalendarTitle;
    wxString m_FeedUrl;
    wxString m_Token;
    wxString m_SessionId; ///< "gsessionid=..." as a redirect named it; empty before
};
