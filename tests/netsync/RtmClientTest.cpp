// Tests of the task list plug-in's client, compiled into the test program and run on the test's thread
// against the task service's stand-in: what each kind of failed answer shows, and an upload that failed
// after the service created its task, which the retry must not create twice.
#include "RtmCalendarHandler.h"
#include "RtmClient.h"
#include "RtmTestSupport.h"
#include "SyncEndpoints.h"

using namespace SyncTest;

class RtmClientCalls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Fakes.IsRunning());
        // The test program's own endpoints are read once, on first use: this test's must be the first.
        ASSERT_EQ(CSyncEndpoints::Get().GetOrigin(SyncService::RTM), wxString::FromUTF8(m_Fakes.TlsOrigin().c_str()));
        m_Fakes.Reset();
        m_Service.Reset();
        m_Service.Setup(
            "\"tokens\": [\"goodtoken\"], \"lists\": [{\"id\": \"1\", \"name\": \"Inbox\"}], \"series\": "
            "[{\"id\": \"100\", \"list_id\": \"1\", \"name\": \"Buy milk\", \"tasks\": [{\"id\": \"101\"}]}]");
        CHostRecorder::Get().Reset();
        m_Handler = std::make_unique<CRtmCalendarHandler>(&m_Config, L"Tasks");
        m_Settings = m_Handler->GetRtmSettings();
        m_Settings.authToken = wxS("goodtoken");
    }
    void TearDown() override { m_Fakes.Release(); }

    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> boxes;
        for (const HostCall& call : CHostRecorder::Get().Calls(HostCall::MESSAGE)) boxes.push_back(call.text);
        return boxes;
    }

    TempFolder m_Folder;
    CRtmEnvironment m_Environment{m_Folder};
    wxFileConfig m_Config{wxString(), wxString(), wxString::FromUTF8(m_Folder / "settings.ini"), wxString(),
                          wxCONFIG_USE_LOCAL_FILE};
    CFakeServices& m_Fakes = CFakeServices::Get();
    CRtmFake m_Service{m_Fakes};
    std::unique_ptr<CRtmCalendarHandler> m_Handler;
    RtmSettings m_Settings;
};

// The answers the service or what lies between can give, at the first call of a deletion: what the user
// is shown (the box's lines after its time), and whether the deletion went on.
TEST_F(RtmClientCalls, EachKindOfFailedAnswerIsReportedAsItDeserves)
{
    const struct
    {
        const char* kind;
        const char* extra;
        std::vector<std::string> boxes;
        bool deleted;
    } cases[] = {
        {"unavailable",
         "",
         {"Remember The Milk Error!\nThe service is temporarily unavailable.",
          "Remember The Milk Error!\nCall to method \"rtm.timelines.create\" failed.\nServer returned result: (7) 200 "
          "OK."},
         false},
        {"status",
         ", \"status\": 500",
         {"Remember The Milk Error!\nServer returned result: (0) 500 Internal Server Error."},
         false},
        // An error status counts as answered: a page that reads as XML is judged as an answer too.
        {"status",
         ", \"status\": 503, \"body\": \"<html>Busy</html>\"",
         {"Remember The Milk Error!\nServer returned result: (0) 503 Service Unavailable.",
          "Remember The Milk Error!\nUnknown response for call \"rtm.timelines.create\"."},
         false},
        {"notxml", "", {}, false},
        {"notrsp", "", {"Remember The Milk Error!\nUnknown response for call \"rtm.timelines.create\"."}, false},
        {"emptyrsp", "", {}, false},
        {"fail",
         ", \"code\": 105, \"msg\": \"Service currently unavailable\"",
         {"Remember The Milk Error!\nCall \"rtm.timelines.create\" failed:\nService currently unavailable"},
         false},
        {"close",
         "",
         {"Remember The Milk Error!\nServer returned result: (52) 0 When this is a specific error."},
         false},
        {"redirect", "", {}, true},
    };
    const Component item = RtmTodo({"UID:1:100:101", "SUMMARY:Buy milk"});
    for (const auto& c : cases)
    {
        CHostRecorder::Get().Reset();
        m_Service.Reset();
        m_Service.Setup("\"tokens\": [\"goodtoken\"], \"lists\": [{\"id\": \"1\", \"name\": \"Inbox\"}], \"series\": "
                        "[{\"id\": \"100\", \"list_id\": \"1\", \"name\": \"x\", \"tasks\": [{\"id\": \"101\"}]}]");
        m_Service.Fault("rtm.timelines.create", c.kind, 1, c.extra);
        CRtmClient client(m_Handler.get(), &m_Settings, false);
        client.DeleteTask(wxS("goodtoken"), item.get());
        std::vector<std::string> boxes;
        for (const std::string& box : Boxes())
        {
            const size_t end = box.find("] ");
            EXPECT_EQ(box[0], '[') << box;
            boxes.push_back(end == std::string::npos ? box : box.substr(end + 2));
        }
        EXPECT_EQ(boxes, c.boxes) << c.kind << c.extra;
        const std::vector<std::string> methods = m_Service.Methods();
        EXPECT_EQ(methods.size(), c.deleted ? 2u : 1u) << c.kind;
        EXPECT_EQ(m_Service.Violations(), std::vector<std::string>()) << c.kind;
    }
}

// The service created the task, then the connection failed: the queued item already names the service's
// task, so the retry changes that task instead of creating another, and the host's item under the old
// UID still goes.
TEST_F(RtmClientCalls, AnUploadRetriedAfterTheTaskWasCreatedDoesNotCreateItTwice)
{
    const std::string unreachable =
        "https://127.0.0.1:" + std::to_string(CFakeServices::ClosedPort()) + "/services/rest/";
    m_Service.Fault("rtm.tasks.setPriority", "redirect", 1, ", \"location\": " + CFakeServices::Json(unreachable));
    const std::string oldUid = "{00000000-0000-4000-8000-0000000000bb}";
    const Component item = RtmTodo({"UID:" + oldUid, "SUMMARY:Water the plants", "PRIORITY:1"});
    {
        CRtmClient client(m_Handler.get(), &m_Settings, false);
        EXPECT_EQ(client.UploadTask(wxS("goodtoken"), &m_Settings, item.get(), nullptr), SYNC_SERVICE_FAILURE);
    }
    const std::string created = GetComponentUid(item.get());
    ASSERT_EQ(created.rfind("1:", 0), 0u) << created;
    EXPECT_TRUE(CHostRecorder::Get().Calls(HostCall::REMOVE).empty());
    {
        CRtmClient client(m_Handler.get(), &m_Settings, false);
        EXPECT_EQ(client.UploadTask(wxS("goodtoken"), &m_Settings, item.get(), nullptr), SYNC_OK);
    }
    EXPECT_EQ(m_Service.Methods(),
              (std::vector<std::string>{"rtm.timelines.create", "rtm.tasks.add", "rtm.tasks.setPriority",
                                        "rtm.timelines.create", "rtm.tasks.setName", "rtm.tasks.setPriority",
                                        "rtm.tasks.setRecurrence", "rtm.tasks.setTags", "rtm.tasks.uncomplete"}));
    int named = 0;
    for (const auto& series : m_Service.Series())
        if (series.at(2) == "Water the plants") ++named;
    EXPECT_EQ(named, 1);
    const std::vector<HostCall> removed = CHostRecorder::Get().Calls(HostCall::REMOVE);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].uid, oldUid);
    bool added = false;
    for (const HostCall& call : CHostRecorder::Get().Calls(HostCall::ADD))
    {
        if (call.uid != created) continue;
        added = call.mode == MODE_OVERWRITE;
        EXPECT_EQ(call.text.find("X-SORVANDINE-RTM-OLD-UID"), std::string::npos);
    }
    EXPECT_TRUE(added);
    EXPECT_EQ(m_Service.Violations(), std::vector<std::string>());
}

// A calendar bound to one list whose lookup failed (reported) downloads nothing: it never takes every
// list's tasks in place of its own.
TEST_F(RtmClientCalls, AFailedListLookupDownloadsNoTasks)
{
    m_Service.Fault("rtm.lists.getList", "fail", 1, ", \"code\": 105, \"msg\": \"Service currently unavailable\"");
    m_Settings.list = wxS("Inbox");
    CRtmClient client(m_Handler.get(), &m_Settings, false);
    client.DownloadTasks(wxS("goodtoken"), m_Settings.list, nullptr, icaltime_null_time());
    EXPECT_EQ(m_Service.Methods(), std::vector<std::string>{"rtm.lists.getList"});
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("Call \"rtm.lists.getList\" failed:\nService currently unavailable"), std::string::npos);
    EXPECT_TRUE(CHostRecorder::Get().Calls(HostCall::ADD).empty());
}
