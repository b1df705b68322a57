// Tests of the real program with the online plug-ins: what their runs share (the fake services' origins
// and trust for the program, the default skin's windows, a password stored as the options dialog stores
// it, the task service's control requests, a line of the log).
#pragma once

#include "app/ProgramRun.h"
#include "core/ProgramPaths.h"
#include "data/PasswordEncoding.h"
#include "FakeServices.h"

#include <curl/curl.h>

#include <string>

namespace OnlineRun
{
/// The text after the marker up to the end of its line in the log, or "(missing)".
inline std::string LineAfter(const std::string& log, const std::string& marker)
{
    const size_t at = log.find(marker);
    if (at == std::string::npos) return "(missing)";
    const size_t start = at + marker.size();
    return log.substr(start, log.find('\n', start) - start);
}

/// The password as the options dialog stores it for a program whose configuration folder is folder (the
/// key is that folder's seed, made here when missing).
inline wxString StoredPassword(const wxString& folder, const std::string& password)
{
    const ProgramFolders saved = CProgramPaths::GetFolders();
    ProgramFolders folders = saved;
    folders.config = folder;
    CProgramPaths::SetFolders(folders);
    wxString stored = wxString::FromUTF8(password);
    EncodeStoredPassword(stored, true);
    CProgramPaths::SetFolders(saved);
    return stored;
}

/// The default skin's windows as a first run lists them (a first run would replace the calendars too).
inline std::string DefaultWindows()
{
    const char* const names[] = {"Alarm", "Tooltip", "TrayIcon", "Calendar", "Event List", "Todo List"};
    std::string text = "[ActiveSkins]\nCount=" + std::to_string(WXSIZEOF(names)) + "\n";
    for (size_t i = 0; i < WXSIZEOF(names); ++i)
        text += "[ActiveSkins/Window" + std::to_string(i + 1) + "]\nSkin=Shadow4\nName=" + names[i] + "\n";
    return text;
}

/// The program reaches both services at the fakes' TLS origin, trusts their authority and uses no proxy.
inline void UseFakeServices(ProgramRun& run, SyncTest::CFakeServices& fakes, const std::string& fakesFolder)
{
    run.SetVariable("SORVANDINE_GOOGLE_URL", fakes.TlsOrigin());
    run.SetVariable("SORVANDINE_RTM_URL", fakes.TlsOrigin());
    run.SetVariable("SORVANDINE_RTM_AUTH_URL", fakes.TlsOrigin());
    run.SetVariable("SORVANDINE_CA_BUNDLE", fakesFolder + "ca.pem");
    for (const char* proxy : {"http_proxy!", "https_proxy!", "HTTP_PROXY!", "HTTPS_PROXY!", "all_proxy!", "ALL_PROXY!"})
        run.SetVariable(proxy, "");
    run.SetVariable("NO_PROXY", "127.0.0.1,localhost");
}

inline size_t AppendAnswer(char* data, size_t size, size_t count, void* out)
{
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

/// Sends a request to a control route of the fake services (a POST when body is given); the answer.
inline std::string ControlRequest(SyncTest::CFakeServices& fakes, const std::string& path, const std::string& body = "")
{
    std::string text;
    CURL* curl = curl_easy_init();
    if (!curl) return text;
    const std::string url = fakes.PlainOrigin() + path;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendAnswer);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &text);
    if (!body.empty())
    {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    }
    curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return text;
}

/// Ends the fake services a test started when it ends, before their folder goes.
struct FakesEnd
{
    ~FakesEnd() { SyncTest::CFakeServices::Shutdown(); }
};
} // namespace OnlineRun
