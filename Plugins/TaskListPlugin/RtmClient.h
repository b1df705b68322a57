// Task list plug-in: CRtmClient, the task service's REST interface. Every call is one HTTPS GET of a
// signed address: the parameters in code-point order of their names, signed with MD5 over the shared
// secret and every name and value, the values encoded, spaced a second from the plug-in's previous call
// (CRtmCallGate). Every answer is an XML document whose root is "rsp". A client lives for one operation
// on one thread: the authorization on the GUI thread (RtmClientAuth.cpp), or a download, upload or
// deletion on a calendar's worker (RtmClientTasks.cpp). Failures are shown to the user in posted boxes,
// or logged with SuppressErrors; only a service that was not reached keeps the worker's operation.
#pragma once

#include "RtmSettings.h"
#include "SyncHttp.h"

#include <libical/ical.h>
#include <wx/string.h>
#include <wx/xml/xml.h>

#include <map>
#include <memory>

class COfflineStore;
class CSyncCalendarHandler;
class CSyncWorker;

/// The parameters of one call. A std::map keeps its names in the order of their characters' code points,
/// which is the order the signature and the query need.
using RtmParameters = std::map<wxString, wxString>;

/// The result of a call the service answered with its "temporarily unavailable" page.
constexpr int RTM_TEMPORARILY_UNAVAILABLE = 7;

class CRtmClient
{
public:
    /// A client for the calendar. With a worker, a transfer ends as soon as that worker is asked to quit,
    /// and so does a wait for the plug-in's previous call; without one (the GUI thread), a call is given
    /// 60 s. settings and handler stay the caller's and must outlive the client.
    CRtmClient(CSyncCalendarHandler* handler, RtmSettings* settings, bool directConnection,
               const CSyncWorker* worker = nullptr);
    ~CRtmClient();
    CRtmClient(const CRtmClient&) = delete;
    CRtmClient& operator=(const CRtmClient&) = delete;

    /// Signs and sends the call, spaced from the plug-in's previous one. SYNC_OK (reply holds the body,
    /// also after a failure it reported), SYNC_SERVICE_FAILURE (not reached; reported unless the next pass
    /// retries without the proxy), RTM_TEMPORARILY_UNAVAILABLE (reported), or SYNC_ERROR without a request
    /// when the build has no key and secret (one error line). An empty auth_token sends nothing: SYNC_OK,
    /// reply untouched, one error line.
    int CallMethod(const RtmParameters& params, wxString& reply);
    /// The first child node of the answer's "rsp" (valid until the next ParseReply or the client's end),
    /// or null: after a failed call (reported here unless the service was not reached), for an answer
    /// that is not XML (silently), one whose root is not "rsp" (reported), one with stat "fail"
    /// (reported with the service's message when it has an "err" element) or an "rsp" without children.
    wxXmlNode* ParseReply(int callResult, const wxString& method, const wxString& reply);
    /// The text between the first "<tag>" and the first "</tag>" of the raw text (exact case); empty when
    /// either is missing.
    static wxString ExtractTag(const wxString& text, const wxString& tag);
    /// Shows (posted, OK with the warning icon) or, with SuppressErrors, logs: the local time, "Remember The
    /// Milk Error!", the message when not empty, and the transfer's result when it failed.
    void ReportError(const wxString& message, int transferResult, long httpStatus);
    /// The api_sig of the signature text: MD5 of the shared secret and the text, in lower case.
    static wxString Sign(const wxString& text);
    /// A parameter's value in the query: its UTF-8, ASCII letters, digits, "." and "_" kept, every other
    /// byte "%" and two upper-case hexadecimal digits.
    static wxString UrlEncode(const wxString& value);
    /// The URL with the values of api_key, auth_token and frob replaced by "***" (for the log).
    static wxString MaskUrl(const wxString& url);

    /// Gets, checks and stores the plug-in's authorization token (GUI thread): true when a token is stored
    /// or an authorization the user was asked for has ended; false when a call failed or the service
    /// gave no frob, and the caller gives up until its next start.
    bool Authorize();

    /// The id of the list named listName (any case): SYNC_OK with listId set; SYNC_OK with listId empty
    /// when the service listed no lists; SYNC_ERROR when the name matched none (the user is shown the
    /// names); or the call's failure.
    int FindList(const wxString& token, const wxString& listName, wxString& listId);
    /// Downloads the tasks of the list (every list for an empty name), since lastSync unless it is the
    /// null time, merges them with the offline copy (store may be null) and hands them to the host.
    int DownloadTasks(const wxString& token, const wxString& listName, COfflineStore* store, icaltimetype lastSync);
    /// Creates or changes the task on the service, field by field, and hands the task as the service then
    /// holds it to the host and the offline copy. A task the service created gets the service's UID at
    /// once (the old one kept aside), so that an upload retried after a later failure changes it instead
    /// of creating it again.
    int UploadTask(const wxString& token, RtmSettings* settings, icalcomponent* item, COfflineStore* store);
    /// Deletes the task on the service; the host and the offline copy have their own deletion.
    int DeleteTask(const wxString& token, icalcomponent* item);

    /// The user agent of every call.
    static const char* const USER_AGENT; // "Sorvandine-TaskListPlugin/1.0"

private:
    int HttpGet(const wxString& url, wxString& reply, long& httpStatus);
    void SetProxy();
    /// Calls the method with the parameters (api_key added) and parses the answer into node.
    int Call(RtmParameters params, wxXmlNode*& node, wxString& reply);
    /// rtm.timelines.create: SYNC_OK with timeline set, or the result to end the operation with
    /// (timeline empty).
    int CreateTimeline(const wxString& token, wxString& timeline);
    /// The answer's task (list and taskseries after node), as a new VTODO; null when it has none.
    icalcomponent* ReadTaskFromAnswer(wxXmlNode* node);
    /// What the settings file holds for the plug-in (the group named by the plug-in).
    wxString ReadAuthValue(const wxString& key) const;
    void WriteAuthValue(const wxString& key, const wxString& value) const;
    bool LastCallWasAnswered() const { return m_LastCallAnswered; }

    bool m_DirectConnection;
    RtmSettings* m_Settings;
    CSyncCalendarHandler* m_Handler;
    const CSyncWorker* m_Worker;
    std::unique_ptr<CSyncRequest> m_Request; ///< one handle for every call of the client
    wxXmlDocument m_Reply;
    bool m_LastCallAnswered = false; ///< the last call got a 2xx answer that was not the unavailable page
};
