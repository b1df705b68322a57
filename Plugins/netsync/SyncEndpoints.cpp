// Online calendars: the services' addresses and their test overrides.
#include "SyncEndpoints.h"
#include "SorvandineExports.h"

#include <cstdlib>

// Joins a fixed origin and a fixed path into each address the plug-ins call. The constructor fills
// one origin per service from a table and lets a valid override replace it; the getters then only
// concatenate. Get builds the process's one instance from the environment and logs the notes the
// constructor collected. The paths begin with a slash, so an origin must not end with one.
const char* const CSyncEndpoints::GOOGLE_LOGIN_PATH = "/accounts/ClientLogin";
const char* const CSyncEndpoints::GOOGLE_CALENDAR_LIST_PATH = "/calendar/feeds/";
const char* const CSyncEndpoints::RTM_REST_PATH = "/services/rest/";
const char* const CSyncEndpoints::RTM_AUTH_PATH = "/services/auth/";

namespace
{
struct ServiceOrigin
{
    SyncService service;
    const char* variable;
    const char* origin; ///< the real service's
};

// The task service answers on HTTPS as well as on plain HTTP: its calls carry the account's token, so
// they are sent over HTTPS only.
const ServiceOrigin SERVICE_ORIGINS[] = {
    {SyncService::GOOGLE, "SORVANDINE_GOOGLE_URL", "https://www.google.com"},
    {SyncService::RTM, "SORVANDINE_RTM_URL", "https://api.rememberthemilk.com"},
    {SyncService::RTM_AUTH, "SORVANDINE_RTM_AUTH_URL", "https://www.rememberthemilk.com"},
};

const char* const CA_BUNDLE_VARIABLE = "SORVANDINE_CA_BUNDLE";
} // namespace

CSyncEndpoints::CSyncEndpoints(const Lookup& lookup)
{
    for (const ServiceOrigin& entry : SERVICE_ORIGINS)
    {
        // The enum's value is the index, so m_Origins needs an element for every SyncService
        // value. The fixed origin goes in first and stays when the override is unset, empty or
        // refused.
        wxString& origin = m_Origins[static_cast<int>(entry.service)];
        origin = wxString::FromUTF8(entry.origin);
        const char* value = lookup ? lookup(entry.variable) : nullptr;
        if (!value || !*value) continue;
        const wxString text = wxString::FromUTF8(value);
        if (IsOrigin(value))
        {
            origin = text;
            m_Notes.push_back({LOG_WARNING, wxString::Format(wxS("%s is set: the service at %s is used instead of %s."),
                                                             entry.variable, text, entry.origin)});
        }
        else
            m_Notes.push_back({LOG_ERROR, wxString::Format(wxS("%s is ignored: \"%s\" is not a scheme and host alone."),
                                                           entry.variable, text)});
    }
    // Unlike an origin, this path is not checked here; an empty value counts as unset.
    const char* bundle = lookup ? lookup(CA_BUNDLE_VARIABLE) : nullptr;
    if (bundle && *bundle)
    {
        m_CaBundle = bundle;
        m_Notes.push_back(
            {LOG_WARNING, wxString::Format(wxS("%s is set: servers are verified with the certificates of %s."),
                                           CA_BUNDLE_VARIABLE, wxString::FromUTF8(bundle))});
    }
}

const CSyncEndpoints& CSyncEndpoints::Get()
{
    // A local static is initialised once while other threads wait for it, so the notes are logged
    // a single time and later changes to the environment have no effect.
    static const CSyncEndpoints endpoints = []
    {
        CSyncEndpoints read([](const char* name) -> const char* { return std::getenv(name); });
        for (const Note& note : read.GetNotes()) Sorvandine_Log(note.level, note.text.wc_str());
        return read;
    }();
    return endpoints;
}

bool CSyncEndpoints::IsOrigin(const std::string& text)
{
    size_t host = 0;
    // The scheme must be in lower case. A text shorter than the scheme simply compares unequal, so
    // "http" is refused without reading past its end.
    if (text.compare(0, 8, "https://") == 0)
        host = 8;
    else if (text.compare(0, 7, "http://") == 0)
        host = 7;
    else
        return false;
    if (host == text.size()) return false;
    for (size_t i = host; i < text.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '/' || c == '?' || c == '#' || c <= 0x20 || c == 0x7F) return false;
    }
    return true;
}

wxString CSyncEndpoints::GetOrigin(SyncService service) const { return m_Origins[static_cast<int>(service)]; }

wxString CSyncEndpoints::GetGoogleLoginUrl() const { return GetOrigin(SyncService::GOOGLE) + GOOGLE_LOGIN_PATH; }

wxString CSyncEndpoints::GetGoogleCalendarListUrl(const wxString& email) const
{
    // The address is appended without encoding, so the caller passes it in the form the URL needs.
    return GetOrigin(SyncService::GOOGLE) + GOOGLE_CALENDAR_LIST_PATH + email;
}

wxString CSyncEndpoints::GetRtmRestUrl(const wxString& query) const
{
    return GetOrigin(SyncService::RTM) + RTM_REST_PATH + query;
}

wxString CSyncEndpoints::GetRtmAuthUrl(const wxString& query) const
{
    return GetOrigin(SyncService::RTM_AUTH) + RTM_AUTH_PATH + query;
}
