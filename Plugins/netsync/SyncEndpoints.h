// Online calendars: every fixed address of the online services, kept here as an origin (scheme and
// host) and a path. Tests run the plug-ins against local fake services by replacing the origins only,
// through the environment; everything else the plug-ins send stays as it is.
#pragma once

#include <wx/string.h>

#include <functional>
#include <string>
#include <vector>

/// The services whose origin can be replaced.
enum class SyncService
{
    GOOGLE,   ///< the calendar service and its account login (SORVANDINE_GOOGLE_URL)
    RTM,      ///< the task service's REST interface (SORVANDINE_RTM_URL)
    RTM_AUTH, ///< the task service's authorization page, opened in the browser (SORVANDINE_RTM_AUTH_URL)
};

class CSyncEndpoints
{
public:
    /// Reads a variable of the environment (null when unset).
    using Lookup = std::function<const char*(const char* name)>;

    /// The endpoints with the overrides the lookup gives: SORVANDINE_GOOGLE_URL, SORVANDINE_RTM_URL and
    /// SORVANDINE_RTM_AUTH_URL, each taken only when it is an origin (see IsOrigin), and
    /// SORVANDINE_CA_BUNDLE. What was taken or refused is kept as notes for the log.
    explicit CSyncEndpoints(const Lookup& lookup);

    /// The process's endpoints, read from the environment once, on first use; the notes are logged then
    /// (a warning for every override in effect, an error for every one refused). Safe from any thread.
    static const CSyncEndpoints& Get();

    /// "^https?://[^/?#]+$", and no blank or control character: a scheme and a host (with a port).
    static bool IsOrigin(const std::string& text);

    /// The service's origin: its fixed one, or the override in effect.
    wxString GetOrigin(SyncService service) const;
    /// The account login: origin + "/accounts/ClientLogin".
    wxString GetGoogleLoginUrl() const;
    /// The calendar list of the account: origin + "/calendar/feeds/" + the e-mail address as it is.
    wxString GetGoogleCalendarListUrl(const wxString& email) const;
    /// A REST call: origin + "/services/rest/" + the query (beginning with "?").
    wxString GetRtmRestUrl(const wxString& query) const;
    /// The authorization page: origin + "/services/auth/" + the query (beginning with "?").
    wxString GetRtmAuthUrl(const wxString& query) const;

    /// The CA certificates file every transfer verifies its peer with; empty: libcurl's own.
    const std::string& GetCaBundle() const { return m_CaBundle; }
    /// What the constructor found: a LOG_WARNING line per override in effect, LOG_ERROR per refused one.
    struct Note
    {
        int level;
        wxString text;
    };
    const std::vector<Note>& GetNotes() const { return m_Notes; }

    static const char* const GOOGLE_LOGIN_PATH;         // "/accounts/ClientLogin"
    static const char* const GOOGLE_CALENDAR_LIST_PATH; // "/calendar/feeds/"
    static const char* const RTM_REST_PATH;             // "/services/rest/"
    static const char* const RTM_AUTH_PATH;             // "/services/auth/"

private:
    wxString m_Origins[3];
    std::string m_CaBundle;
    std::vector<Note> m_Notes;
};
