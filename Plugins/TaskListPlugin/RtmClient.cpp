// Task list plug-in: the signed, spaced calls of the task service and how their answers are judged.
#include "RtmClient.h"
#include "Md5.h"
#include "RtmCallGate.h"
#include "RtmKeys.h"
#include "SyncCalendarHandler.h"
#include "SyncEndpoints.h"
#include "SyncWorker.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/sstream.h>

const char* const CRtmClient::USER_AGENT = "Sorvandine-TaskListPlugin/1.0";

namespace
{
/// The page the service shows instead of an answer while it is down.
const wxString RTM_UNAVAILABLE_PAGE = wxS("Remember The Milk - Temporarily Unavailable");

// A call made on the GUI thread is given this long, so that a service that never answers cannot hold
// the program; a worker's call ends when the worker is asked to quit instead.
constexpr long RTM_GUI_CALL_TIMEOUT_S = 60;
// How long a call on the GUI thread waits for a worker's call still running before it gives up.
constexpr int64_t RTM_GUI_GATE_WAIT_MS = 60000;

// The parameters whose values never reach the log: together with the secret (which is never sent) they
// give access to the account.
const wxString RTM_MASKED_PARAMETERS[] = {wxS("api_key"), wxS("auth_token"), wxS("frob")};

/// The gate taken for one call and left at its end.
class CRtmGateHold
{
public:
    CRtmGateHold() = default;
    ~CRtmGateHold()
    {
        if (m_Held) CRtmCallGate::Get().Leave();
    }
    CRtmGateHold(const CRtmGateHold&) = delete;
    CRtmGateHold& operator=(const CRtmGateHold&) = delete;
    void Set() { m_Held = true; }

private:
    bool m_Held = false;
};
} // namespace

CRtmClient::CRtmClient(CSyncCalendarHandler* handler, RtmSettings* settings, bool directConnection,
                       const CSyncWorker* worker)
    : m_DirectConnection(directConnection), m_Settings(settings), m_Handler(handler), m_Worker(worker),
      m_Request(std::make_unique<CSyncRequest>(worker))
{
    if (!m_Request->IsValid()) return;
    m_Request->SetUserAgent(USER_AGENT);
    // The service moves calls to other addresses: followed, to HTTPS only (the shared set-up).
    m_Request->SetFollowRedirects(true);
    if (!worker) curl_easy_setopt(m_Request->GetHandle(), CURLOPT_TIMEOUT, RTM_GUI_CALL_TIMEOUT_S);
}

CRtmClient::~CRtmClient() = default;

wxString CRtmClient::Sign(const wxString& text)
{
    // utf8_str() may point into the string's own cache: the string must outlive the bytes.
    const wxString secretAndText = GetRtmSharedSecret() + text;
    const wxScopedCharBuffer bytes = secretAndText.utf8_str();
    return MD5Hex(bytes.data(), static_cast<int>(bytes.length())).Lower();
}

wxString CRtmClient::UrlEncode(const wxString& value) { return UrlEncodeValue(value); }

wxString CRtmClient::ExtractTag(const wxString& text, const wxString& tag)
{
    const wxString open = wxS("<") + tag + wxS(">");
    const size_t start = text.find(open);
    const size_t end = text.find(wxS("</") + tag + wxS(">"));
    if (start == wxString::npos || end == wxString::npos) return wxString();
    const size_t from = start + open.length();
    return end > from ? text.substr(from, end - from) : wxString();
}

wxString CRtmClient::MaskUrl(const wxString& url)
{
    wxString masked = url;
    for (const wxString& name : RTM_MASKED_PARAMETERS)
    {
        for (const wchar_t* separator : {L"?", L"&"})
        {
            const wxString key = separator + name + wxS("=");
            size_t at = masked.find(key);
            while (at != wxString::npos)
            {
                const size_t value = at + key.length();
                size_t end = masked.find(wxS('&'), value);
                if (end == wxString::npos) end = masked.length();
                masked.replace(value, end - value, wxS("***"));
                at = masked.find(key, value);
            }
        }
    }
    return masked;
}

void CRtmClient::ReportError(const wxString& message, int transferResult, long httpStatus)
{
    wxString text = GetMessageTimePrefix() + _("Remember The Milk Error!");
    if (!message.empty()) text << wxS("\n") << message;
    if (transferResult != 0 || httpStatus / 100 != 2)
        text << wxS("\n")
             << wxString::Format(_("Server returned result: (%i) %i %s."), transferResult, static_cast<int>(httpStatus),
                                 GetStatusText(transferResult, static_cast<int>(httpStatus), StatusKind::HTTP));
    ReportSyncError(m_Handler, text, m_Settings && m_Settings->suppressErrors);
}

void CRtmClient::SetProxy()
{
    const ProxyParameters proxy = m_Settings ? m_Settings->proxy : ProxyParameters();
    m_Request->SetProxy(proxy, m_DirectConnection, proxy.retryDirect);
}

int CRtmClient::HttpGet(const wxString& url, wxString& reply, long& httpStatus)
{
    SetProxy();
    m_Request->Rewind();
    m_Request->SetUrl(url);
    SyncLog(m_Handler, LOG_INFO, L"Url: %s", static_cast<const wchar_t*>(MaskUrl(url).wc_str()));
    const int transfer = m_Request->Perform();
    httpStatus = m_Request->GetStatus();
    LogTransferResult(m_Handler, transfer, httpStatus);
    reply = m_Request->GetBodyText();
    return transfer;
}

int CRtmClient::CallMethod(const RtmParameters& params, wxString& reply)
{
    m_LastCallAnswered = false;
    const auto methodEntry = params.find(wxS("method"));
    const wxString method = methodEntry == params.end() ? wxString() : methodEntry->second;
    if (GetRtmApiKey().empty() || GetRtmSharedSecret().empty())
    {
        SyncLog(m_Handler, LOG_ERROR,
                L"This build has no API key and shared secret of the task service: the method %s was not called.",
                static_cast<const wchar_t*>(method.wc_str()));
        return SYNC_ERROR;
    }
    const auto token = params.find(wxS("auth_token"));
    if (token != params.end() && token->second.empty())
    {
        SyncLog(m_Handler, LOG_ERROR, L"The auth_token is missing for the method. The method was not called.");
        return SYNC_OK;
    }
    if (!m_Request->IsValid())
    {
        SyncLog(m_Handler, LOG_ERROR, L"Unable to initialize the network library.");
        return SYNC_ERROR;
    }

    // The map keeps its names in code-point order: the order of the signature and of the query.
    wxString signature, query;
    for (const auto& parameter : params)
    {
        signature << parameter.first << parameter.second;
        query << (query.empty() ? wxS("?") : wxS("&")) << parameter.first << wxS("=") << UrlEncode(parameter.second);
    }
    query << wxS("&api_sig=") << Sign(signature);
    const wxString url = CSyncEndpoints::Get().GetRtmRestUrl(query);

    int transfer = 0;
    long httpStatus = 0;
    {
        CRtmGateHold hold;
        int waitMs = 0;
        const int64_t gaveUpAt = CRtmCallGate::NowMs() + RTM_GUI_GATE_WAIT_MS;
        const CSyncWorker* worker = m_Worker;
        const bool entered = CRtmCallGate::Get().Enter(
            [worker, gaveUpAt] { return worker ? worker->IsQuitting() : CRtmCallGate::NowMs() > gaveUpAt; }, waitMs);
        if (!entered)
        {
            // A worker that quits keeps its operation; the GUI thread gives up on a call that never ends.
            if (!worker)
                SyncLog(m_Handler, LOG_ERROR, L"The method %s was not called: another call of the plug-in did not end.",
                        static_cast<const wchar_t*>(method.wc_str()));
            return SYNC_SERVICE_FAILURE;
        }
        hold.Set();
        if (waitMs > 0) SyncLog(m_Handler, LOG_DEBUG, L"Waiting %i millisecs before the next method call.", waitMs);
        transfer = HttpGet(url, reply, httpStatus);
    }

    // The answers of the authorization carry the frob and the token: never logged.
    if (!method.StartsWith(wxS("rtm.auth.")) && SyncLogWanted(LOG_DEBUG))
        SyncLog(m_Handler, LOG_DEBUG, L"%s", static_cast<const wchar_t*>(reply.Left(1024).wc_str()));

    const bool connected = m_Request->WasConnected();
    if (transfer == 0 && httpStatus / 100 == 2)
    {
        if (reply.Contains(RTM_UNAVAILABLE_PAGE))
        {
            ReportError(_("The service is temporarily unavailable."), 0, httpStatus);
            return RTM_TEMPORARILY_UNAVAILABLE;
        }
        m_LastCallAnswered = true;
        return SYNC_OK;
    }
    if (JudgeTransfer(transfer, httpStatus, connected) == SYNC_SERVICE_FAILURE)
    {
        const bool retryDirect = m_Settings && m_Settings->proxy.retryDirect;
        if (!IsSilentFailure(transfer, connected, retryDirect, m_DirectConnection))
            ReportError(wxString(), transfer, httpStatus);
        return SYNC_SERVICE_FAILURE;
    }
    ReportError(wxString(), transfer, httpStatus);
    return SYNC_OK;
}

wxXmlNode* CRtmClient::ParseReply(int callResult, const wxString& method, const wxString& reply)
{
    // A build without key and secret sent nothing and logged why: no box for each of its calls.
    if (callResult == SYNC_SERVICE_FAILURE || GetRtmApiKey().empty() || GetRtmSharedSecret().empty()) return nullptr;
    if (callResult != SYNC_OK)
    {
        ReportError(wxString::Format(_("Call to method \"%s\" failed."), method), callResult, 200);
        return nullptr;
    }
    wxStringInputStream input(reply);
    {
        // An answer that is not XML is no answer: the parser's complaints stay out of the program's log.
        wxLogNull quiet;
        if (reply.empty() || !m_Reply.Load(input, wxS("UTF-8"))) return nullptr;
    }
    const wxXmlNode* root = m_Reply.GetRoot();
    if (!root || root->GetName() != wxS("rsp"))
    {
        ReportError(wxString::Format(_("Unknown response for call \"%s\"."), method), 0, 200);
        return nullptr;
    }
    if (root->GetAttribute(wxS("stat")) != wxS("fail")) return root->GetChildren();
    for (const wxXmlNode* child = root->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName().CmpNoCase(wxS("err")) != 0) continue;
        ReportError(wxString::Format(_("Call \"%s\" failed:\n%s"), method, child->GetAttribute(wxS("msg"))), 0, 200);
        break;
    }
    return nullptr;
}

int CRtmClient::Call(RtmParameters params, wxXmlNode*& node, wxString& reply)
{
    params[wxS("api_key")] = GetRtmApiKey();
    reply.clear();
    const int result = CallMethod(params, reply);
    node = ParseReply(result, params[wxS("method")], reply);
    return result;
}
