// Tests of the online plug-ins: the test program's main. The program is its own host (SyncTestHost):
// it starts the toolkit's base, gives the process a private folder for the configuration, the offline
// copies and the fake services' certificates, trusts the fakes' authority through SORVANDINE_CA_BUNDLE
// (read once, like every process does) and keeps libcurl away from any proxy of the environment.
#include "FakeServices.h"
#include "SyncTestHost.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/thread.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
/// A thread that does nothing: the toolkit makes some of its per-process thread records lazily, in the
/// first thread it runs, and ThreadSanitizer cannot see how the toolkit (built without it) hands them to
/// the threads after. One thread run and joined first makes them before any test starts its workers.
class CFirstThread : public wxThread
{
public:
    CFirstThread() : wxThread(wxTHREAD_JOINABLE) {}

protected:
    ExitCode Entry() override { return nullptr; }
};
} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0) return RUN_ALL_TESTS();

    wxInitializer toolkit;
    if (!toolkit.IsOk()) return 2;
    char folder[] = "/tmp/sorvandine-netsync-XXXXXX";
    if (!mkdtemp(folder)) return 2;
    const std::string root = folder;
    SyncTest::SetHostConfigFolder(wxString::FromUTF8(root + "/config"));
    wxMkdir(wxString::FromUTF8(root + "/config"), 0700);
    SyncTest::CFakeServices::SetFolder(root + "/fakes");
    setenv("SORVANDINE_CA_BUNDLE", (root + "/fakes/ca.pem").c_str(), 1);
    for (const char* variable : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        unsetenv(variable);
    setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    for (const char* variable : {"SORVANDINE_GOOGLE_URL", "SORVANDINE_RTM_URL", "SORVANDINE_RTM_AUTH_URL"})
        unsetenv(variable);

    CFirstThread first;
    if (first.Create() == wxTHREAD_NO_ERROR && first.Run() == wxTHREAD_NO_ERROR) first.Wait();
    curl_global_init(CURL_GLOBAL_ALL);
    // libical's UTC zone is made once, on this thread, before any worker asks for it.
    icaltimezone_get_utc_timezone();
    const int result = RUN_ALL_TESTS();
    SyncTest::CFakeServices::Shutdown();
    curl_global_cleanup();
    wxFileName::Rmdir(wxString::FromUTF8(root), wxPATH_RMDIR_RECURSIVE);
    return result;
}
