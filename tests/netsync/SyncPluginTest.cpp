// Tests of an online plug-in as the program has one: the test plug-in "Sync Probe", built on the netsync
// base like the online plug-ins, loaded from its library as the program loads plug-ins (immediate
// binding, local symbols) by this test program, which exports the host functions. Its worker talks to
// the fake services over TLS.
#include "FakeServices.h"
#include "LoadedSyncPlugin.h"
#include "PluginSetting.h"
#include "SyncTestHost.h"
#include "SyncTestSupport.h"

#include <wx/fileconf.h>
#include <wx/log.h>

#include <cstdio>

using namespace SyncTest;

namespace
{
const char* const PROBE_LIBRARY = SYNC_PROBE_PLUGIN;

/// A probe calendar's settings, written before its handler reads them.
void ConfigureProbe(wxConfigBase& config, const wxString& id, const std::string& origin, bool keepOffline)
{
    const wxString group = wxS("/Sync Probe/") + id + wxS("/");
    config.Write(group + wxS("Origin"), wxString::FromUTF8(origin));
    config.Write(group + wxS("KeepOfflineCopy"), keepOffline);
}

wxArrayPtrVoid PluginList(icalcomponent* component)
{
    wxArrayPtrVoid list;
    list.Add(component);
    return list;
}

/// Whether the host got an addition of that UID with that mode.
bool HasAddition(const std::vector<HostCall>& calls, const std::string& uid, int mode)
{
    for (const HostCall& call : calls)
        if (call.kind == HostCall::ADD && call.uid == uid && call.mode == mode) return true;
    return false;
}

const char* const PROBE_ITEMS = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
                                "BEGIN:VEVENT\r\nUID:e1\r\nDTSTAMP:20240101T000000Z\r\nSUMMARY:First\r\n"
                                "LAST-MODIFIED:20240101T000000Z\r\nEND:VEVENT\r\n"
                                "BEGIN:VEVENT\r\nUID:e2\r\nDTSTAMP:20240101T000000Z\r\nSUMMARY:Second 100%\r\n"
                                "LAST-MODIFIED:20240101T000000Z\r\nEND:VEVENT\r\n"
                                "BEGIN:VEVENT\r\nUID:gone\r\nDTSTAMP:20240101T000000Z\r\nSTATUS:CANCELLED\r\n"
                                "END:VEVENT\r\nEND:VCALENDAR\r\n";

} // namespace

class SyncPlugin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Plugin.IsLoaded()) << PROBE_LIBRARY;
        ASSERT_TRUE(m_Fakes.IsRunning());
        m_Fakes.Reset();
        CHostRecorder::Get().Reset();
        CHostRecorder::Get().SetPath(PATH_BACKUPS, wxString::FromUTF8(m_Folder / "backups"));
    }
    void TearDown() override { m_Fakes.Release(); }

    TempFolder m_Folder;
    wxFileConfig m_Config{wxString(), wxString(), wxString::FromUTF8(m_Folder / "settings.ini"), wxString(),
                          wxCONFIG_USE_LOCAL_FILE};
    CFakeServices& m_Fakes = CFakeServices::Get();
    CLoadedSyncPlugin m_Plugin{PROBE_LIBRARY};
};

namespace
{
double PluginSecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
} // namespace

// Built as the online plug-ins are: the seven entry points and nothing else exported, no symbol the
// dynamic linker would make one for the whole process, and only host functions of the program's list
// imported.
TEST_F(SyncPlugin, ExportsExactlyTheSevenEntryPoints)
{
    std::set<std::string> defined;
    for (const auto& [type, name] : DynamicSymbolsOf(PROBE_LIBRARY, "--defined-only"))
    {
        defined.insert(name);
        EXPECT_NE(type, 'u') << name << " would be shared by every library that has it";
    }
    EXPECT_EQ(defined,
              (std::set<std::string>{"CreateCalendarHandler", "GetPluginAuthor", "GetPluginName",
                                     "GetPluginSupportFlags", "GetPluginVersion", "Initialize", "Uninitialize"}));
    std::set<std::string> hostFunctions;
    std::ifstream list(std::string(NETSYNC_SOURCE_DIR) + "/../../Application/data/SorvandineExports.list");
    for (std::string line; std::getline(list, line);)
        if (!line.empty() && line[0] != '#') hostFunctions.insert(line);
    ASSERT_EQ(hostFunctions.size(), 14u);
    for (const auto& entry : DynamicSymbolsOf(PROBE_LIBRARY, "--undefined-only"))
    {
        if (entry.second.rfind("Sorvandine_", 0) == 0)
        {
            EXPECT_EQ(hostFunctions.count(entry.second), 1u) << entry.second;
        }
    }
}

// A calendar of the plug-in from its start: the offline reload, the download merged with the offline
// copy and handed to the host (deletions as such), the last synchronisation written, an upload whose
// answer replaces the host's item, a deletion, and the copy that stays when the handler goes.
TEST_F(SyncPlugin, ACalendarSynchronisesWithTheServiceAndItsOfflineCopy)
{
    m_Fakes.Seed("GET", "/probe/connect", 200, "ok");
    m_Fakes.Seed("GET", "/probe/items", 200, PROBE_ITEMS);
    // The service stores the new item under an id of its own.
    m_Fakes.Seed("PUT", "/probe/items/new", 200,
                 "BEGIN:VEVENT\r\nUID:service-1\r\nDTSTAMP:20240101T000000Z\r\nSUMMARY:Stored\r\n"
                 "LAST-MODIFIED:20240102T000000Z\r\nEND:VEVENT\r\n");
    m_Fakes.Seed("DELETE", "/probe/items/e1", 200, "");
    ConfigureProbe(m_Config, wxS("Work"), m_Fakes.TlsOrigin(), true);
    auto handler = m_Plugin.Create(&m_Config, L"Work");
    ASSERT_NE(handler, nullptr);
    handler->Start(0);
    handler->Reload();
    CHostRecorder& host = CHostRecorder::Get();
    ASSERT_TRUE(host.WaitFor(
        [](const std::vector<HostCall>& calls)
        { return HasAddition(calls, "e1", 0) && HasAddition(calls, "e2", 0) && HasAddition(calls, "gone", 0x8004); },
        20000));
    EXPECT_TRUE(host.WaitFor(
        [](const std::vector<HostCall>& calls)
        {
            for (const HostCall& call : calls)
            {
                if (call.kind == HostCall::WRITE_SETTING && call.text.rfind("Sync Probe/Work;LastSync;", 0) == 0)
                    return true;
            }
            return false;
        },
        20000));
    EXPECT_TRUE(Eventually([&] { return host.CountLog("Work: Read 2 events") == 1; }));

    icalcomponent* added = icalcomponent_new_clone(Event("new", "Typed in the editor").get());
    handler->AddComponents(PluginList(added));
    icalcomponent_free(added); // the handler keeps copies of its own
    ASSERT_TRUE(host.WaitFor(
        [](const std::vector<HostCall>& calls) { return HasAddition(calls, "service-1", MODE_OVERWRITE); }, 20000));
    for (const HostCall& call : host.Calls(HostCall::ADD))
    {
        if (call.uid == "service-1")
        {
            EXPECT_EQ(call.summary, "Stored");
        }
    }
    const std::vector<HostCall> removed = host.Calls(HostCall::REMOVE);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].uid, "new");
    EXPECT_EQ(removed[0].calendar, handler.get());

    handler->RemoveComponents(PluginList(Event("e1").get()));
    ASSERT_TRUE(Eventually(
        [&]
        {
            for (const FakeRequest& request : m_Fakes.Log())
                if (request.method == "DELETE") return true;
            return false;
        }));
    // Each online part begins with a connect; the operations went up in the order the host made them.
    std::vector<std::string> asked;
    for (const FakeRequest& request : m_Fakes.Log())
    {
        EXPECT_EQ(request.Header("User-Agent"), "Sorvandine-SyncProbe/1.0");
        if (request.method == "PUT")
        {
            EXPECT_NE(request.body.find("UID:new\r\n"), std::string::npos);
        }
        if (request.target != "/probe/connect" || asked.empty()) asked.push_back(request.method + " " + request.target);
    }
    EXPECT_EQ(asked, (std::vector<std::string>{"GET /probe/connect", "GET /probe/items", "PUT /probe/items/new",
                                               "DELETE /probe/items/e1"}));
    handler.reset();
    COfflineStore copy(wxFileName(wxString::FromUTF8(m_Folder / "backups/Sync Probe-Work-Offline.ics")));
    EXPECT_EQ(copy.GetCount(), 2u);
    EXPECT_NE(copy.Find("e2"), nullptr);
    EXPECT_EQ(SummaryOf(copy.Find("service-1")), "Stored");
    EXPECT_EQ(copy.Find("new"), nullptr);
    EXPECT_TRUE(host.Calls(HostCall::MESSAGE).empty());
}

// A request that hangs does not hold the program: deleting the handler (as a refresh does) ends the
// transfer and the thread within the stop's handshake.
TEST_F(SyncPlugin, DeletingAHandlerWhoseRequestHangsTakesLessThanFiveSeconds)
{
    m_Fakes.Seed("GET", "/probe/connect", 200, "ok");
    m_Fakes.Fault("/probe/items", "hang");
    ConfigureProbe(m_Config, wxS("Work"), m_Fakes.TlsOrigin(), false);
    auto handler = m_Plugin.Create(&m_Config, L"Work");
    ASSERT_NE(handler, nullptr);
    handler->Start(0);
    handler->Reload();
    ASSERT_TRUE(m_Fakes.WaitForRequests(2, 20000));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto start = std::chrono::steady_clock::now();
    handler.reset();
    EXPECT_LT(PluginSecondsSince(start), 5.0);
    EXPECT_TRUE(CHostRecorder::Get().Calls(HostCall::MESSAGE).empty());
    EXPECT_EQ(CHostRecorder::Get().CountLog("killed"), 0);
}

// The calendars of one plug-in library share its service lock; two libraries built on the same base
// never do (no symbol of the base is shared between them), so a hanging request of one plug-in never
// holds up the other.
TEST_F(SyncPlugin, TwoPlugInsNeverShareTheServiceLock)
{
    const std::string copyPath = m_Folder / "SyncProbeCopy.so";
    ASSERT_TRUE(wxCopyFile(wxString::FromUTF8(PROBE_LIBRARY), wxString::FromUTF8(copyPath)));
    CLoadedSyncPlugin other(copyPath);
    ASSERT_TRUE(other.IsLoaded());

    m_Fakes.Seed("GET", "/probe/connect", 200, "ok");
    m_Fakes.Seed("GET", "/probe/items", 200, PROBE_ITEMS);
    m_Fakes.Fault("/probe/items", "hang");
    // A and B come from one library and ask 127.0.0.1; C from the other asks localhost.
    ConfigureProbe(m_Config, wxS("A"), m_Fakes.TlsOrigin(), false);
    ConfigureProbe(m_Config, wxS("B"), m_Fakes.TlsOrigin(), false);
    ConfigureProbe(m_Config, wxS("C"), m_Fakes.TlsOriginByName(), false);
    auto a = m_Plugin.Create(&m_Config, L"A");
    auto b = m_Plugin.Create(&m_Config, L"B");
    auto c = other.Create(&m_Config, L"C");
    ASSERT_TRUE(a && b && c);
    a->Start(0);
    a->Reload();
    ASSERT_TRUE(m_Fakes.WaitForRequests(2, 20000)); // A's connect, and its download, which hangs
    b->Start(0);
    b->Reload();
    c->Start(0);
    c->Reload();
    const auto byHost = [&](const std::string& host)
    {
        int count = 0;
        for (const FakeRequest& request : m_Fakes.Log())
            if (request.Header("Host").rfind(host, 0) == 0) ++count;
        return count;
    };
    EXPECT_TRUE(Eventually([&] { return byHost("localhost") == 2; })) << "C went ahead while A's request hung";
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(byHost("127.0.0.1"), 2) << "B waited for A, its plug-in's other calendar";
    m_Fakes.Release();
    EXPECT_TRUE(Eventually([&] { return byHost("127.0.0.1") >= 4; })) << "B went on once A was done";
    a.reset();
    b.reset();
    c.reset();
}
