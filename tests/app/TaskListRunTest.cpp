// Test of the real program with the online task list plug-in: a settings file with a task calendar whose
// token is stored, the task service's stand-in (tests/fakes) running, and the program shows the account's
// tasks in the default skin's task list and keeps them in the calendar's offline copy. The plug-in is the
// one built with the stand-in's dummy key and secret. A picture of the screen is kept as
// build/tests/task-list-run.png.
#include "app/ProgramRun.h"
#include "netsync/FakeServices.h"
#include "support/PrivateDisplay.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <string>

namespace
{
using ::Test::Text;

size_t AppendTaskServiceText(char* data, size_t size, size_t count, void* out)
{
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

/// Sends a request to a test route of the task service's stand-in; its answer.
std::string TaskServiceRequest(SyncTest::CFakeServices& fakes, const std::string& path, const std::string& body = "")
{
    std::string text;
    CURL* curl = curl_easy_init();
    if (!curl) return text;
    const std::string url = fakes.PlainOrigin() + path;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendTaskServiceText);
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

/// The text after the marker up to the end of its line in the log, or "(missing)".
std::string TaskLogLine(const std::string& log, const std::string& marker)
{
    const size_t at = log.find(marker);
    if (at == std::string::npos) return "(missing)";
    const size_t start = at + marker.size();
    return log.substr(start, log.find('\n', start) - start);
}
} // namespace

TEST(TaskListRun, TheAccountsTasksShowInTheTaskListAndStayInTheOfflineCopy)
{
    ::Test::TempDir fakeFolder;
    SyncTest::CFakeServices::SetFolder(Text(fakeFolder.Path()));
    SyncTest::CFakeServices& fakes = SyncTest::CFakeServices::Get();
    ASSERT_TRUE(fakes.IsRunning());
    TaskServiceRequest(fakes, "/fake-rtm/reset", "{}");
    TaskServiceRequest(fakes, "/fake-rtm/setup",
                       "{\"api_key\": \"" RTM_TEST_API_KEY "\", \"secret\": \"" RTM_TEST_SHARED_SECRET "\", "
                       "\"tokens\": [\"goodtoken\"], \"lists\": [{\"id\": \"1\", \"name\": \"Inbox\"}], \"series\": ["
                       "{\"id\": \"100\", \"list_id\": \"1\", \"name\": \"Buy milk\", \"tasks\": [{\"id\": \"101\"}]},"
                       "{\"id\": \"200\", \"list_id\": \"1\", \"name\": \"Write the report\", "
                       "\"tasks\": [{\"id\": \"201\", \"priority\": \"1\"}]}]}");

    ::Test::PrivateDisplay display(::Test::PrivateDisplay::COMPOSITED);
    ASSERT_TRUE(display.Ready()) << display.Error();
    ProgramRun run;
    run.SetDisplay(display.Name());
    ASSERT_TRUE(wxCopyFile(wxString::FromUTF8(RTM_TEST_PLUGIN), run.Program() + wxS("plugins/TaskListPlugin.so")));
    run.SetVariable("SORVANDINE_RTM_URL", fakes.TlsOrigin());
    run.SetVariable("SORVANDINE_RTM_AUTH_URL", fakes.TlsOrigin());
    run.SetVariable("SORVANDINE_CA_BUNDLE", Text(fakeFolder.Path()) + "ca.pem");
    run.SetVariable("NO_PROXY", "127.0.0.1,localhost");
    for (const char* proxy : {"http_proxy!", "https_proxy!", "HTTP_PROXY!", "HTTPS_PROXY!", "all_proxy!", "ALL_PROXY!"})
        run.SetVariable(proxy, "");
    wxFileName::Mkdir(run.ConfigFolder(), 0700, wxPATH_MKDIR_FULL);
    ::Test::WriteFile(run.ConfigFolder() + wxS("sorvandine2.ini"),
                      "[GlobalSettings]\nFirstRun=0\n"
                      "[Calendars]\nCount=1\n"
                      "[Calendars/Calendar1]\nName=Tasks\nPlugin=Remember The Milk\n"
                      "[ActiveSkins]\nCount=1\n"
                      "[ActiveSkins/Window1]\nSkin=Shadow4\nName=Todo List\n"
                      "[Remember The Milk]\nAuthToken=goodtoken\n"
                      "[Remember The Milk/Tasks]\nKeepOfflineCopy=1\n");
    // Reads the task list's rows once the download has reached the store (the template rows are named
    // by their template and index, "item.1.0", "high.2.0", ...).
    ::Test::WriteFile(
        run.Program() + wxS("scripts/probe.lua"),
        "local function Rows()\n"
        "  local texts = {}\n"
        "  for _, name in ipairs({'item', 'high', 'overdue'}) do\n"
        "    for t = 0, 8 do\n"
        "      for i = 0, 10 do\n"
        "        local text = Sorvandine_GetItemValue('Todo List', name .. '.' .. t .. '.' .. i, 'text')\n"
        "        if text then table.insert(texts, text) end\n"
        "      end\n"
        "    end\n"
        "  end\n"
        "  table.sort(texts)\n"
        "  return table.concat(texts, ' | ')\n"
        "end\n"
        "Sorvandine_CreateTimer(1000, function()\n"
        "  local rows = Rows()\n"
        "  if rows:find('Write the report', 1, true) and rows:find('Buy milk', 1, true) then\n"
        "    Sorvandine_Log('task list rows: ' .. rows)\n"
        "  end\n"
        "end)\n");

    bool started = false;
    const std::string picture = SORVANDINE_TEST_BINARY_DIR "/task-list-run.png";
    run.Run({}, "", SIGTERM, &started, "task list rows: ",
            [&](int) { std::system(("import -display " + display.Name() + " -window root " + picture).c_str()); });
    ASSERT_TRUE(started) << run.Log();
    const std::string log = run.Log();
    EXPECT_NE(log.find("Tasks: Read 2 tasks from calendar: Tasks"), std::string::npos) << log;
    EXPECT_EQ(TaskLogLine(log, "task list rows: "), "Buy milk | Write the report");
    // The token stored in the clear was checked and is kept encoded from now on.
    const std::string settings = ::Test::ReadFile(run.ConfigFolder() + wxS("sorvandine2.ini"));
    EXPECT_NE(settings.find("AuthToken=rs:"), std::string::npos) << settings;
    const std::string offline =
        ::Test::ReadFile(run.ConfigFolder() + wxS("backups/Remember The Milk-Tasks-Offline.ics"));
    EXPECT_NE(offline.find("UID:1:100:101"), std::string::npos) << offline;
    EXPECT_NE(offline.find("UID:1:200:201"), std::string::npos) << offline;
    EXPECT_NE(offline.find("SUMMARY:Write the report"), std::string::npos) << offline;
    EXPECT_TRUE(run.Messages().empty()) << run.Messages();
    // Every call was signed, encoded, ordered and spaced as the service wants.
    EXPECT_EQ(TaskServiceRequest(fakes, "/fake-rtm/violations"), "");
    SyncTest::CFakeServices::Shutdown();
}
