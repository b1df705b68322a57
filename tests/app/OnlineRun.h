// Tests of the real program with the online plug-ins: what their runs share (the fake services' origins
// and trust for the program, the default skin's windows, a password stored as the options dialog stores
// it, the task service's control requests, a line of the log).
#pragma once

#include "app/ProgramRun.h"
#include "core/ProgramPaths.h"
#include "data/PasswordEncoding.h"
#include "FakeServices.h"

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

/// Ends the fake services a test started when it ends, before their folder goes.
struct FakesEnd
{
    ~FakesEnd() { SyncTest::CFakeServices::Shutdown(); }
};
} // namespace OnlineRun
