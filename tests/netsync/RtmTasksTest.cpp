// Tests of the task list plug-in's calendars, through its library loaded as the program loads it and the
// task service's stand-in: downloads (every list, one list by name in any case, an unknown list, an
// incremental one with deletions), the upload chains of a new and of an existing task, deletion, failed
// calls and suppressed errors, and the spacing of every call across the whole plug-in.
#include "OfflineStore.h"
#include "PluginSetting.h"
#include "RtmTestSupport.h"

#include <ctime>

using namespace SyncTest;

namespace
{
/// The service's account: two lists, a task in each (one with a start note), and a deleted one.
const char* const RTM_ACCOUNT =
    "\"tokens\": [\"goodtoken\"], \"lists\": [{\"id\": \"1\", \"name\": \"Inbox\"}, {\"id\": \"2\", \"name\": "
    "\"Work\"}],"
    "\"series\": ["
    "{\"id\": \"100\", \"list_id\": \"1\", \"name\": \"Buy milk\", \"tags\": [\"home\", \"food_shop\"],"
    " \"modified\": \"2009-02-02T11:00:00Z\","
    " \"tasks\": [{\"id\": \"101\", \"due\": \"2009-03-01T23:00:00Z\", \"has_due_time\": \"1\", \"priority\": \"1\"}]},"
    "{\"id\": \"200\", \"list_id\": \"2\", \"name\": \"Write report\", \"modified\": \"2009-02-02T11:00:00Z\","
    " \"notes\": [{\"id\": \"77\", \"title\": \"ZV:start\", \"text\": \"2009-02-20T08:00:00Z\"}],"
    " \"tasks\": [{\"id\": \"201\", \"priority\": \"3\"}]}]";

bool HasRtmAddition(const std::vector<HostCall>& calls, const std::string& uid, int mode)
{
    for (const HostCall& call : calls)
        if (call.kind == HostCall::ADD && call.uid == uid && call.mode == mode) return true;
    return false;
}

std::string AddedText(const std::string& uid)
{
    for (const HostCall& call : CHostRecorder::Get().Calls(HostCall::ADD))
        if (call.uid == uid) return call.text;
    return "<not added>";
}

wxArrayPtrVoid RtmList(icalcomponent* component)
{
    wxArrayPtrVoid list;
    list.Add(component);
    return list;
}
} // namespace

class RtmTasks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Library.IsLoaded()) << RTM_TEST_PLUGIN;
        ASSERT_TRUE(m_Fakes.IsRunning());
        m_Fakes.Reset();
        m_Service.Reset();
        m_Service.Setup(RTM_ACCOUNT);
        CHostRecorder::Get().Reset();
        CHostRecorder::Get().SetPath(PATH_BACKUPS, wxString::FromUTF8(m_Folder / "backups"));
        wxString token = wxS("goodtoken");
        Sorvandine_Encode(token, true);
        m_Config.Write(wxS("/Remember The Milk/AuthToken"), token);
    }
    void TearDown() override { m_Fakes.Release(); }

    /// A calendar of the plug-in with its settings, started (authorized with one check of the token).
    std::unique_ptr<CCalendarHandler> StartCalendar(const wchar_t* id, const wxString& list, bool keepOffline,
                                                    bool suppressErrors = false)
    {
        const wxString group = wxS("/Remember The Milk/") + wxString(id) + wxS("/");
        m_Config.Write(group + wxS("List"), list);
        m_Config.Write(group + wxS("KeepOfflineCopy"), keepOffline);
        m_Config.Write(group + wxS("SuppressErrors"), suppressErrors);
        auto handler = m_Library.Create(&m_Config, id);
        if (handler) handler->Start(0);
        return handler;
    }
    /// Waits until the host got the log line.
    static bool WaitForLog(const std::string& text, int count = 1)
    {
        return Eventually([&] { return CHostRecorder::Get().CountLog(text) >= count; }, 30000);
    }
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> boxes;
        for (const HostCall& call : CHostRecorder::Get().Calls(HostCall::MESSAGE)) boxes.push_back(call.text);
        return boxes;
    }
    /// Each call began at least a second after the one before it ended, and the service saw no departure.
    void ExpectCarefulCalls()
    {
        const std::vector<RtmCall> calls = m_Service.Calls();
        for (size_t i = 1; i < calls.size(); ++i)
            EXPECT_GE(calls[i].start - calls[i - 1].end, 1000) << calls[i].method << " after " << calls[i - 1].method;
        EXPECT_EQ(m_Service.Violations(), std::vector<std::string>());
    }

    TempFolder m_Folder;
    CRtmEnvironment m_Environment{m_Folder};
    wxFileConfig m_Config{wxString(), wxString(), wxString::FromUTF8(m_Folder / "settings.ini"), wxString(),
                          wxCONFIG_USE_LOCAL_FILE};
    CFakeServices& m_Fakes = CFakeServices::Get();
    CRtmFake m_Service{m_Fakes};
    CRtmLibrary m_Library{RTM_TEST_PLUGIN};
};

// The library's face: its exports, a fresh calendar's settings and their round trip, and a clone.
TEST_F(RtmTasks, ThePlugInsExportsAndSettings)
{
    EXPECT_EQ(wxString(m_Library.Function<GetPluginNameFunc>("GetPluginName")()), wxS("Remember The Milk"));
    EXPECT_EQ(m_Library.Function<GetPluginVersionFunc>("GetPluginVersion")(), 0x1000004B);
    EXPECT_EQ(m_Library.Function<GetPluginSupportFlagsFunc>("GetPluginSupportFlags")(), 0x43);
    EXPECT_TRUE(wxString(m_Library.Function<GetPluginAuthorFunc>("GetPluginAuthor")()).StartsWith(wxS("Vexmoor (")));

    auto handler = m_Library.Create(&m_Config, L"Tasks");
    ASSERT_NE(handler, nullptr);
    CPluginSetting** settings = handler->GetSettings();
    const struct
    {
        const wchar_t* label;
        int type;
        bool wizard;
    } rows[] = {{L"List", SettingType::TEXT, true},
                {L"Poll frequency", SettingType::INTEGER, false},
                {L"Suppress errors", SettingType::BOOL, false},
                {L"Keep offline copy", SettingType::BOOL, false}};
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_NE(settings[i], nullptr);
        EXPECT_EQ(settings[i]->label, rows[i].label);
        EXPECT_EQ(settings[i]->type, rows[i].type);
        EXPECT_EQ(settings[i]->showInWizard, rows[i].wizard);
    }
    EXPECT_EQ(settings[4], nullptr);
    EXPECT_EQ(settings[0]->textValue, wxString());
    EXPECT_EQ(settings[1]->intValue, 0);
    EXPECT_FALSE(settings[2]->boolValue || settings[3]->boolValue);
    EXPECT_TRUE(handler->GetSettingsHelp().StartsWith(wxS("Choose the name of the task list")));

    settings[0]->textValue = wxS("Work");
    settings[1]->intValue = 15;
    settings[3]->boolValue = true;
    handler->ApplySettings(settings);
    EXPECT_EQ(m_Config.Read(wxS("/Remember The Milk/Tasks/List")), wxS("Work"));
    EXPECT_EQ(m_Config.ReadLong(wxS("/Remember The Milk/Tasks/PollFrequency"), 0), 15);
    EXPECT_TRUE(m_Config.ReadBool(wxS("/Remember The Milk/Tasks/KeepOfflineCopy"), false));

    std::unique_ptr<CCalendarHandler> clone(handler->Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->id, wxS("Tasks"));
    EXPECT_EQ(clone->pluginName, wxS("Remember The Milk"));
    EXPECT_EQ(clone->GetSettings()[0]->textValue, wxS("Work"));

    // A disabled calendar neither authorizes nor starts.
    handler->SetEnabled(false);
    handler->Start(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    EXPECT_TRUE(m_Service.Calls().empty());
}

// List empty: no list call and no list_id; every list's tasks reach the host mapped, and the offline copy.
TEST_F(RtmTasks, AnEmptyListSettingDownloadsEveryList)
{
    auto handler = StartCalendar(L"Tasks", wxString(), true);
    handler->Reload();
    ASSERT_TRUE(WaitForLog("Read 2 tasks from calendar: Tasks"));
    EXPECT_EQ(m_Service.Methods(), (std::vector<std::string>{"rtm.auth.checkToken", "rtm.tasks.getList"}));
    EXPECT_FALSE(m_Service.Calls().at(1).Has("list_id"));
    EXPECT_FALSE(m_Service.Calls().at(1).Has("last_sync"));
    const std::string milk = AddedText("1:100:101");
    for (const char* line : {"SUMMARY:Buy milk", "CATEGORIES:food shop", "DUE:20090301T230000Z", "PRIORITY:9"})
        EXPECT_TRUE(HasIcalLine(milk, line)) << line << "\n" << milk;
    const std::string report = AddedText("2:200:201");
    EXPECT_TRUE(HasIcalLine(report, "DTSTART:20090220T080000Z")) << report;
    EXPECT_TRUE(HasIcalLine(report, "X-SORVANDINE-RTM-START-NOTE-ID:77")) << report;
    EXPECT_TRUE(HasIcalLine(report, "PRIORITY:1")) << report;
    ASSERT_TRUE(Eventually([] { return !CHostRecorder::Get().Calls(HostCall::WRITE_SETTING).empty(); }));
    EXPECT_EQ(CHostRecorder::Get().Calls(HostCall::WRITE_SETTING)[0].text.rfind("Remember The Milk/Tasks;LastSync;", 0),
              0u);
    // At the debug level the answer is kept as it came.
    EXPECT_NE(ReadText(m_Folder / "backups/RTMDump.xml").find("<taskseries id=\"100\""), std::string::npos);
    handler.reset();
    COfflineStore copy(wxFileName(wxString::FromUTF8(m_Folder / "backups/Remember The Milk-Tasks-Offline.ics")));
    EXPECT_EQ(copy.GetCount(), 2u);
    EXPECT_NE(copy.Find("1:100:101"), nullptr);
    EXPECT_TRUE(Boxes().empty());
    // The worker's calls are logged with the key and the token masked.
    int urls = 0;
    for (const std::string& line : CHostRecorder::Get().LogLines())
    {
        EXPECT_EQ(line.find("goodtoken"), std::string::npos) << line;
        EXPECT_EQ(line.find(RTM_TEST_KEY), std::string::npos) << line;
        if (line.find("Url: ") != std::string::npos && line.find("auth_token=***") != std::string::npos) ++urls;
    }
    EXPECT_EQ(urls, 2);
    ExpectCarefulCalls();
}

// A List in other letter case is found; the download asks for that list only.
TEST_F(RtmTasks, AListNamedInOtherLetterCaseIsFound)
{
    auto handler = StartCalendar(L"Work tasks", wxS("wORK"), false);
    handler->Reload();
    ASSERT_TRUE(WaitForLog("Read 1 tasks from calendar: Work tasks"));
    EXPECT_EQ(m_Service.Methods(),
              (std::vector<std::string>{"rtm.auth.checkToken", "rtm.lists.getList", "rtm.tasks.getList"}));
    EXPECT_EQ(m_Service.Calls().at(2).Param("list_id"), "2");
    EXPECT_TRUE(HasRtmAddition(CHostRecorder::Get().Calls(), "2:200:201", 0));
    EXPECT_FALSE(HasRtmAddition(CHostRecorder::Get().Calls(), "1:100:101", 0));
    ExpectCarefulCalls();
}

// An unknown List: one box that lists every name on a line of its own, and no task download.
TEST_F(RtmTasks, AnUnknownListIsShownWithTheNamesThereAre)
{
    auto handler = StartCalendar(L"Tasks", wxS("Nowhere"), false);
    handler->Reload();
    ASSERT_TRUE(Eventually([this] { return Boxes().size() == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(Boxes(), std::vector<std::string>{
                           "Unable to find the Rememer The Milk task list!\nThe list \"Nowhere\" could not be found. "
                           "Available lists are:\n\nInbox\nWork\n\nPlease write the name exactly like it is in the "
                           "above list."});
    EXPECT_EQ(m_Service.Methods(), (std::vector<std::string>{"rtm.auth.checkToken", "rtm.lists.getList"}));
    EXPECT_TRUE(CHostRecorder::Get().Calls(HostCall::ADD).empty());
    ExpectCarefulCalls();
}

// After a full download, the next one asks for what changed since it; a task deleted meanwhile leaves
// the host (0x8004: not written back) and the offline copy.
TEST_F(RtmTasks, AnIncrementalDownloadRemovesTheDeletedTasks)
{
    auto handler = StartCalendar(L"Tasks", wxString(), true);
    handler->Reload();
    ASSERT_TRUE(WaitForLog("Read 2 tasks from calendar: Tasks"));
    // The task is deleted on the service (a few seconds on, so that it is later than the last download).
    const time_t later = std::time(nullptr) + 5;
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&later));
    m_Service.Setup(
        std::string("\"series\": [{\"id\": \"100\", \"list_id\": \"1\", \"name\": \"Buy milk\", \"modified\": \"") +
        stamp + "\", \"tasks\": [{\"id\": \"101\", \"deleted\": \"" + stamp + "\"}]}]");
    handler->Reload();
    ASSERT_TRUE(Eventually([] { return HasRtmAddition(CHostRecorder::Get().Calls(), "1:100:101", 0x8004); }, 30000));
    const std::vector<RtmCall> calls = m_Service.Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_TRUE(calls[2].Has("last_sync"));
    EXPECT_EQ(calls[2].Param("last_sync").size(), 20u) << calls[2].Param("last_sync");
    handler.reset();
    COfflineStore copy(wxFileName(wxString::FromUTF8(m_Folder / "backups/Remember The Milk-Tasks-Offline.ics")));
    EXPECT_EQ(copy.Find("1:100:101"), nullptr);
    EXPECT_NE(copy.Find("2:200:201"), nullptr);
    ExpectCarefulCalls();
}

// A to-do made in the program goes up field by field in the set order, and the host swaps its UID for the
// service's. A second calendar authorized meanwhile keeps to the same spacing.
TEST_F(RtmTasks, ANewToDoIsCreatedFieldByFieldAndTakesTheServicesUid)
{
    auto handler = StartCalendar(L"Tasks", wxString(), true);
    const Component todo =
        RtmTodo({"UID:{00000000-0000-4000-8000-0000000000aa}", "SUMMARY:Call Ann & Bob", "DTSTART:20090220T080000Z",
                 "PRIORITY:5", "CATEGORIES:home office", "RRULE:FREQ=DAILY", "STATUS:NEEDS-ACTION"});
    handler->AddComponents(RtmList(todo.get()));
    ASSERT_TRUE(m_Service.WaitForCalls(3));
    auto second = StartCalendar(L"Other", wxString(), false);
    ASSERT_TRUE(Eventually([] { return !CHostRecorder::Get().Calls(HostCall::REMOVE).empty(); }, 40000));
    std::vector<std::string> chain;
    for (const RtmCall& call : m_Service.Calls())
        if (call.method != "rtm.auth.checkToken") chain.push_back(call.method);
    EXPECT_EQ(chain, (std::vector<std::string>{"rtm.timelines.create", "rtm.tasks.add", "rtm.tasks.setPriority",
                                               "rtm.tasks.setRecurrence", "rtm.tasks.setTags", "rtm.tasks.notes.add",
                                               "rtm.tasks.uncomplete"}));
    const std::vector<RtmCall> calls = m_Service.Calls();
    std::string uid;
    for (const RtmCall& call : calls)
    {
        if (call.method == "rtm.tasks.add")
        {
            EXPECT_EQ(call.Param("name"), "Call Ann & Bob");
            EXPECT_FALSE(call.Has("list_id"));
        }
        if (call.method == "rtm.tasks.setPriority")
        {
            EXPECT_EQ(call.Param("priority"), "2");
        }
        if (call.method == "rtm.tasks.setRecurrence")
        {
            EXPECT_EQ(call.Param("repeat"), "");
        }
        if (call.method == "rtm.tasks.setTags")
        {
            EXPECT_EQ(call.Param("tags"), "home_office");
        }
        if (call.method == "rtm.tasks.notes.add")
        {
            EXPECT_EQ(call.Param("note_title"), "ZV:start");
            EXPECT_EQ(call.Param("note_text"), "2009-02-20T08:00:00Z");
            uid = call.Param("list_id") + ":" + call.Param("taskseries_id") + ":" + call.Param("task_id");
        }
    }
    EXPECT_EQ(uid.rfind("1:", 0), 0u) << uid;
    const std::vector<HostCall> removed = CHostRecorder::Get().Calls(HostCall::REMOVE);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].uid, "{00000000-0000-4000-8000-0000000000aa}");
    EXPECT_EQ(removed[0].text.find("X-SORVANDINE-RTM-OLD-UID"), std::string::npos);
    ASSERT_TRUE(HasRtmAddition(CHostRecorder::Get().Calls(), uid, MODE_OVERWRITE));
    EXPECT_NE(AddedText(uid).find("X-SORVANDINE-RTM-START-NOTE-ID:"), std::string::npos) << AddedText(uid);
    EXPECT_TRUE(HasIcalLine(AddedText(uid), "DTSTART:20090220T080000Z")) << AddedText(uid);
    EXPECT_EQ(CHostRecorder::Get().CountLog("Removed old component since the new uid doesn't match."), 1);
    second.reset();
    handler.reset();
    COfflineStore copy(wxFileName(wxString::FromUTF8(m_Folder / "backups/Remember The Milk-Tasks-Offline.ics")));
    EXPECT_NE(copy.Find(uid), nullptr);
    EXPECT_EQ(copy.Find("{00000000-0000-4000-8000-0000000000aa}"), nullptr);
    EXPECT_TRUE(Boxes().empty());
    ExpectCarefulCalls();
}

// A to-do that came from the service: renamed, every field sent, its start note edited, and completed;
// the answer replaces the host's item under the same UID.
TEST_F(RtmTasks, AnExistingToDoIsChangedFieldByFieldAndCompleted)
{
    auto handler = StartCalendar(L"Tasks", wxString(), false);
    const Component todo = RtmTodo({"UID:2:200:201", "SUMMARY:Write the report", "DTSTART:20090221T090000Z",
                                    "X-SORVANDINE-RTM-START-NOTE-ID:77", "DUE;VALUE=DATE:20090301",
                                    "RRULE:FREQ=WEEKLY;BYDAY=MO,WE", "STATUS:COMPLETED"});
    handler->AddComponents(RtmList(todo.get()));
    ASSERT_TRUE(
        Eventually([] { return HasRtmAddition(CHostRecorder::Get().Calls(), "2:200:201", MODE_OVERWRITE); }, 40000));
    std::vector<std::string> chain = m_Service.Methods();
    EXPECT_EQ(chain,
              (std::vector<std::string>{"rtm.auth.checkToken", "rtm.timelines.create", "rtm.tasks.setName",
                                        "rtm.tasks.setDueDate", "rtm.tasks.setPriority", "rtm.tasks.setRecurrence",
                                        "rtm.tasks.setTags", "rtm.tasks.notes.edit", "rtm.tasks.complete"}));
    for (const RtmCall& call : m_Service.Calls())
    {
        if (call.method == "rtm.tasks.setDueDate")
        {
            EXPECT_EQ(call.Param("due"), "2009-03-01");
            EXPECT_EQ(call.Param("has_due_time"), "0");
        }
        if (call.method == "rtm.tasks.setPriority")
        {
            EXPECT_EQ(call.Param("priority"), "");
        }
        if (call.method == "rtm.tasks.setRecurrence")
        {
            EXPECT_EQ(call.Param("repeat"), "Every Monday Wednesday ");
        }
        if (call.method == "rtm.tasks.notes.edit")
        {
            EXPECT_EQ(call.Param("note_id"), "77");
            EXPECT_EQ(call.Param("note_text"), "2009-02-21T09:00:00Z");
            EXPECT_FALSE(call.Has("task_id"));
        }
    }
    const std::string stored = AddedText("2:200:201");
    for (const char* line : {"SUMMARY:Write the report", "DTSTART:20090221T090000Z", "DUE:20090301T000000Z",
                             "RRULE:FREQ=WEEKLY;BYDAY=MO,WE"})
        EXPECT_TRUE(HasIcalLine(stored, line)) << line << "\n" << stored;
    EXPECT_NE(stored.find("COMPLETED:"), std::string::npos) << stored;
    EXPECT_TRUE(CHostRecorder::Get().Calls(HostCall::REMOVE).empty());
    EXPECT_TRUE(Boxes().empty());
    ExpectCarefulCalls();
}

// A deletion: a timeline, then the task deleted on the service.
TEST_F(RtmTasks, ADeletedToDoIsDeletedOnTheService)
{
    auto handler = StartCalendar(L"Tasks", wxString(), false);
    handler->RemoveComponents(RtmList(RtmTodo({"UID:1:100:101", "SUMMARY:Buy milk"}).get()));
    ASSERT_TRUE(m_Service.WaitForCalls(3));
    EXPECT_EQ(m_Service.Methods(),
              (std::vector<std::string>{"rtm.auth.checkToken", "rtm.timelines.create", "rtm.tasks.delete"}));
    const RtmCall deletion = m_Service.Calls().at(2);
    EXPECT_EQ(deletion.Param("list_id") + ":" + deletion.Param("taskseries_id") + ":" + deletion.Param("task_id"),
              "1:100:101");
    const std::string tasks = m_Service.Series().at(0).at(6);
    ASSERT_FALSE(tasks.empty());
    EXPECT_NE(tasks.back(), '|') << "the task carries its deletion time: " << tasks;
    ExpectCarefulCalls();
}

// A call the service refuses with a message: the box names the method and the message; with
// SuppressErrors the same text goes to the log as an error line and no box shows.
TEST_F(RtmTasks, AFailedCallIsShownWithTheServicesMessageOrLoggedWhenSuppressed)
{
    for (const bool suppress : {false, true})
    {
        CHostRecorder::Get().Reset();
        CHostRecorder::Get().SetPath(PATH_BACKUPS, wxString::FromUTF8(m_Folder / "backups"));
        m_Service.Fault("rtm.tasks.delete", "fail", 1, ", \"code\": 341, \"msg\": \"task_id invalid or not provided\"");
        auto handler = StartCalendar(suppress ? L"Quiet" : L"Loud", wxString(), false, suppress);
        handler->RemoveComponents(RtmList(RtmTodo({"UID:1:100:101", "SUMMARY:Buy milk"}).get()));
        const char* text =
            "Remember The Milk Error!\nCall \"rtm.tasks.delete\" failed:\ntask_id invalid or not provided";
        ASSERT_TRUE(WaitForLog("rtm.tasks.delete") || !Boxes().empty());
        ASSERT_TRUE(
            Eventually([&] { return suppress ? CHostRecorder::Get().CountLog(text) == 1 : Boxes().size() == 1; }));
        if (suppress)
        {
            EXPECT_TRUE(Boxes().empty());
            for (const HostCall& call : CHostRecorder::Get().Calls(HostCall::LOG))
                if (call.text.find(text) != std::string::npos)
                {
                    EXPECT_EQ(call.mode, LOG_ERROR);
                }
        }
        else
        {
            EXPECT_NE(Boxes()[0].find(text), std::string::npos) << Boxes()[0];
            EXPECT_EQ(Boxes()[0].find("Server returned result"), std::string::npos) << Boxes()[0];
        }
    }
    ExpectCarefulCalls();
}

// A request that hangs does not hold the program: the calendar's worker stops within its handshake.
TEST_F(RtmTasks, DeletingACalendarWhoseCallHangsTakesLessThanFiveSeconds)
{
    m_Service.Fault("rtm.tasks.getList", "hang");
    auto handler = StartCalendar(L"Tasks", wxString(), false);
    handler->Reload();
    ASSERT_TRUE(m_Service.WaitForCalls(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto start = std::chrono::steady_clock::now();
    handler.reset();
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
    EXPECT_TRUE(Boxes().empty());
}
