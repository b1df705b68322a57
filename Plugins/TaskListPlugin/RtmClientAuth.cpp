// Task list plug-in: the authorization of the program in the user's browser, and the token it yields,
// kept (encoded) in the plug-in's group of the settings file for every calendar of the plug-in.
#include "RtmClient.h"
#include "RtmKeys.h"
#include "SyncCalendarHandler.h"
#include "SyncEndpoints.h"
#include "platform/Desktop.h"

#include <wx/config.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/sstream.h>

namespace
{
const wxString RTM_AUTH_TOKEN_KEY = wxS("AuthToken");
const wxString RTM_AUTH_FROB_KEY = wxS("AuthFrob");
/// The stored form of an encoded value begins so; a token without it was stored in the clear.
const wxString RTM_ENCODED_MARKER = wxS("rs:");

/// Whether the answer is the service's "rsp" with stat "fail".
bool IsRtmRefusal(const wxString& reply)
{
    wxXmlDocument document;
    wxStringInputStream input(reply);
    {
        wxLogNull quiet;
        if (reply.empty() || !document.Load(input, wxS("UTF-8"))) return false;
    }
    const wxXmlNode* root = document.GetRoot();
    return root && root->GetName() == wxS("rsp") && root->GetAttribute(wxS("stat")) == wxS("fail");
}
} // namespace

wxString CRtmClient::ReadAuthValue(const wxString& key) const
{
    wxConfigBase* config = m_Handler ? m_Handler->GetConfig() : nullptr;
    if (!config) return wxString();
    return config->Read(wxS("/") + wxString(RTM_PLUGIN_NAME) + wxS("/") + key, wxString());
}

void CRtmClient::WriteAuthValue(const wxString& key, const wxString& value) const
{
    wxConfigBase* config = m_Handler ? m_Handler->GetConfig() : nullptr;
    if (!config) return;
    config->Write(wxS("/") + wxString(RTM_PLUGIN_NAME) + wxS("/") + key, value);
    // The token is what the user granted in the browser: it is kept at once, not at the next save.
    config->Flush();
}

bool CRtmClient::Authorize()
{
    const wxString stored = ReadAuthValue(RTM_AUTH_TOKEN_KEY);
    wxString token = stored;
    if (token.StartsWith(RTM_ENCODED_MARKER)) Sorvandine_Decode(token, true);
    wxString frob = ReadAuthValue(RTM_AUTH_FROB_KEY);
    const auto storeToken = [this](const wxString& plain)
    {
        wxString encoded = plain;
        Sorvandine_Encode(encoded, true);
        WriteAuthValue(RTM_AUTH_FROB_KEY, wxString());
        WriteAuthValue(RTM_AUTH_TOKEN_KEY, encoded);
    };

    RtmParameters params;
    wxString reply;
    if (!token.empty())
    {
        params[wxS("api_key")] = GetRtmApiKey();
        params[wxS("auth_token")] = token;
        params[wxS("method")] = wxS("rtm.auth.checkToken");
        const int result = CallMethod(params, reply);
        if (result != SYNC_OK)
        {
            ParseReply(result, params[wxS("method")], reply);
            return false;
        }
        const wxString checked = ExtractTag(reply, wxS("token"));
        if (checked.empty())
        {
            // Only the service's own refusal clears the token: a failed transfer, an error page or an
            // answer that does not read says nothing about it.
            if (!LastCallWasAnswered() || !IsRtmRefusal(reply))
            {
                // A failed transfer or an error status has been reported; an answer that reads as no
                // answer at all would otherwise end the start without a word.
                SyncLog(m_Handler, LOG_ERROR,
                        L"The check of the stored authorization token gave no answer: the token is kept.");
                return false;
            }
            SyncLog(m_Handler, LOG_WARNING, L"The service refused the stored authorization token.");
            token.clear();
            frob.clear();
            WriteAuthValue(RTM_AUTH_FROB_KEY, wxString());
            WriteAuthValue(RTM_AUTH_TOKEN_KEY, wxString());
        }
        else
        {
            token = checked;
            // A token an older version stored in the clear is stored encoded from now on.
            if (!stored.StartsWith(RTM_ENCODED_MARKER)) storeToken(token);
        }
    }

    if (!frob.empty() && token.empty())
    {
        params.clear();
        params[wxS("api_key")] = GetRtmApiKey();
        params[wxS("frob")] = frob;
        params[wxS("method")] = wxS("rtm.auth.getToken");
        const int result = CallMethod(params, reply);
        if (result != SYNC_OK)
        {
            ParseReply(result, params[wxS("method")], reply);
            return false;
        }
        token = ExtractTag(reply, wxS("token"));
        frob.clear();
        storeToken(token);
    }
    if (!token.empty() || !frob.empty()) return true;

    // A new authorization: a frob, the user grants it in the browser, and the token for it.
    params.clear();
    params[wxS("api_key")] = GetRtmApiKey();
    params[wxS("method")] = wxS("rtm.auth.getFrob");
    int result = CallMethod(params, reply);
    if (result != SYNC_OK)
    {
        ParseReply(result, params[wxS("method")], reply);
        return false;
    }
    frob = ExtractTag(reply, wxS("frob"));
    if (frob.empty())
    {
        ReportError(_("Unable to parse the output."), 0, 200);
        return false;
    }
    // The page's values are the key and the frob, which need no encoding; the signature is the one
    // CallMethod makes of the parameters api_key, frob and perms.
    const wxString query = wxS("?api_key=") + GetRtmApiKey() + wxS("&frob=") + frob + wxS("&perms=delete");
    wxString signed_ = query;
    signed_.Replace(wxS("="), wxString());
    signed_.Replace(wxS("&"), wxString());
    signed_.Replace(wxS("?"), wxString());
    const wxString page = CSyncEndpoints::Get().GetRtmAuthUrl(query + wxS("&api_sig=") + Sign(signed_));

    WriteAuthValue(RTM_AUTH_FROB_KEY, frob);
    WriteAuthValue(RTM_AUTH_TOKEN_KEY, wxString());
    Sorvandine_Message(_("Please log in to Remember The Milk.") + wxS("\n") +
                           _("You need to authorize Sorvandine to access your Remember The Milk account. Please log "
                             "in to the Remember The Milk web site and give Sorvandine access to your "
                             "account.\n\nYour default web browser will open automatically when you click the OK "
                             "button."),
                       MessageStyle::OK | MessageStyle::ICON_INFORMATION, false);
    SyncLog(m_Handler, LOG_INFO, L"Opening the authorization page: %s",
            static_cast<const wchar_t*>(MaskUrl(page).wc_str()));
    if (!Platform::OpenWithDesktop(page)) SyncLog(m_Handler, LOG_WARNING, L"The web browser could not be started.");
    Sorvandine_Message(_("Continue after authorization.") + wxS("\n") +
                           _("Click the OK button to continue after you have authorized Sorvandine."),
                       MessageStyle::OK | MessageStyle::ICON_INFORMATION, false);

    params.clear();
    params[wxS("api_key")] = GetRtmApiKey();
    params[wxS("frob")] = frob;
    params[wxS("method")] = wxS("rtm.auth.getToken");
    result = CallMethod(params, reply);
    if (result != SYNC_OK)
    {
        // The frob stays stored: the next start asks for its token.
        ParseReply(result, params[wxS("method")], reply);
        return false;
    }
    storeToken(ExtractTag(reply, wxS("token")));
    return true;
}
