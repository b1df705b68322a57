// Tests of the task list plug-in's authorization, through its library loaded as the program loads it and
// the task service's stand-in: a new account (the frob, the two boxes with the browser between them, the
// token), a stored token checked once, a stored frob, a refused token, and a service that fails.
#include "PluginSetting.h"
#include "RtmTestSupport.h"

using namespace SyncTest;

namespace
{
const char* const RTM_PLUGIN_PATH = RTM_TEST_PLUGIN;
const char* const RTM_CONTINUE_BOX = "Continue after authorization.";
} // namespace

class RtmAuthorize : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Library.IsLoaded()) << RTM_PLUGIN_PATH;
        ASSERT_TRUE(m_Fakes.IsRunning());
        m_Fakes.Reset();
        m_Service.Reset();
        m_Service.Setup("\"tokens\": [\"goodtoken\"], \"lists\": [{\"id\": \"1\", \"name\": \"Inbox\"}]");
        CHostRecorder& host = CHostRecorder::Get();
        host.Reset();
        host.SetPath(PATH_BACKUPS, wxString::FromUTF8(m_Folder / "backups"));
        // The user finishes in the browser before closing the second box.
        host.SetModalHandler(
            [this](const HostCall& call)
            {
                if (call.text.find(RTM_CONTINUE_BOX) != std::string::npos)
                    Eventually([this] { return m_Service.Visits() > 0; }, 20000);
            });
    }
    void TearDown() override
    {
        CHostRecorder::Get().SetModalHandler(nullptr);
        m_Fakes.Release();
    }

    wxString Stored(const wxString& key) { return m_Config.Read(wxS("/Remember The Milk/") + key, wxS("<none>")); }
    void Store(const wxString& key, const wxString& value)
    {
        m_Config.Write(wxS("/Remember The Milk/") + key, value);
        m_Config.Flush();
    }
    static wxString Encoded(const wxString& text)
    {
        wxString encoded = text;
        Sorvandine_Encode(encoded, true);
        return encoded;
    }
    static wxString Decoded(const wxString& text)
    {
        wxString decoded = text;
        Sorvandine_Decode(decoded, true);
        return decoded;
    }
    /// The boxes the host was asked to show: "modal:" or "posted:" and their text.
    static std::vector<std::string> Boxes()
    {
        std::vector<std::string> boxes;
        for (const HostCall& call : CHostRecorder::Get().Calls(HostCall::MESSAGE))
            boxes.push_back((call.async ? "posted: " : "modal: ") + call.text);
        return boxes;
    }
    void ExpectNoViolations() { EXPECT_EQ(m_Service.Violations(), std::vector<std::string>()); }

    TempFolder m_Folder;
    CRtmEnvironment m_Environment{m_Folder};
    wxFileConfig m_Config{wxString(), wxString(), wxString::FromUTF8(m_Folder / "settings.ini"), wxString(),
                          wxCONFIG_USE_LOCAL_FILE};
    CFakeServices& m_Fakes = CFakeServices::Get();
    CRtmFake m_Service{m_Fakes};
    CRtmLibrary m_Library{RTM_PLUGIN_PATH};
};

// No stored values: a frob, the first box, the browser opened on the signed page with an argument
// vector, the second box once the user granted access there, and the token, stored encoded.
TEST_F(RtmAuthorize, ANewAccountIsAuthorizedInTheBrowser)
{
    auto handler = m_Library.Create(&m_Config, L"Tasks");
    ASSERT_NE(handler, nullptr);
    handler->OnShowSettings(handler->GetSettings());

    EXPECT_EQ(m_Service.Methods(), (std::vector<std::string>{"rtm.auth.getFrob", "rtm.auth.getToken"}));
    const std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].rfind("modal: Please log in to Remember The Milk.\nYou need to authorize Sorvandine", 0), 0u)
        << boxes[0];
    EXPECT_EQ(boxes[1], "modal: Continue after authorization.\nClick the OK button to continue after you have "
                        "authorized Sorvandine.");
    const auto starts = m_Environment.BrowserStarts();
    ASSERT_EQ(starts.size(), 1u);
    ASSERT_EQ(starts[0].size(), 1u) << "one argument: the page's address as it is";
    EXPECT_EQ(starts[0][0].rfind(m_Fakes.TlsOrigin() + "/services/auth/?api_key=" + RTM_TEST_KEY + "&frob=", 0), 0u)
        << starts[0][0];
    EXPECT_NE(starts[0][0].find("&perms=delete&api_sig="), std::string::npos);
    EXPECT_EQ(m_Service.Visits(), 1u);

    const wxString token = Stored(wxS("AuthToken"));
    EXPECT_TRUE(token.StartsWith(wxS("rs:"))) << token;
    EXPECT_EQ(Decoded(token).length(), 32u);
    EXPECT_EQ(Stored(wxS("AuthFrob")), wxString());
    // Neither the key, the frob nor the token reaches the log.
    for (const std::string& line : CHostRecorder::Get().LogLines())
    {
        EXPECT_EQ(line.find(RTM_TEST_KEY), std::string::npos) << line;
        EXPECT_EQ(line.find(RTM_TEST_SECRET), std::string::npos) << line;
        EXPECT_EQ(line.find(std::string(Decoded(token).utf8_str())), std::string::npos) << line;
        EXPECT_EQ(line.find("frob=") == std::string::npos || line.find("frob=***") != std::string::npos, true) << line;
    }
    ExpectNoViolations();
}

// A token the service accepts: one check, no box, nothing written.
TEST_F(RtmAuthorize, AValidTokenIsCheckedOnceAndNothingIsWritten)
{
    Store(wxS("AuthToken"), Encoded(wxS("goodtoken")));
    const std::string before = ReadText(m_Folder / "settings.ini");
    auto handler = m_Library.Create(&m_Config, L"Tasks");
    handler->OnShowSettings(handler->GetSettings());
    EXPECT_EQ(m_Service.Methods(), std::vector<std::string>{"rtm.auth.checkToken"});
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(ReadText(m_Folder / "settings.ini"), before);
    EXPECT_TRUE(CHostRecorder::Get().Calls(HostCall::WRITE_SETTING).empty());
    ExpectNoViolations();
}

// A token an older version stored in the clear is used, and stored encoded once the service accepted it.
TEST_F(RtmAuthorize, ATokenStoredInTheClearIsStoredEncodedAfterItsCheck)
{
    Store(wxS("AuthToken"), wxS("goodtoken"));
    auto handler = m_Library.Create(&m_Config, L"Tasks");
    handler->OnShowSettings(handler->GetSettings());
    EXPECT_EQ(m_Service.Methods(), std::vector<std::string>{"rtm.auth.checkToken"});
    ASSERT_EQ(m_Service.Calls().at(0).Param("auth_token"), "goodtoken");
    EXPECT_TRUE(Stored(wxS("AuthToken")).StartsWith(wxS("rs:")));
    EXPECT_EQ(Decoded(Stored(wxS("AuthToken"))), wxS("goodtoken"));
    ExpectNoViolations();
}

// The program ended between the boxes: the next start asks for the token of the stored frob only.
TEST_F(RtmAuthorize, AStoredFrobIsExchangedForItsTokenOnly)
{
    m_Service.Setup("\"frobs\": {\"5a5a5a5a5a5a5a5a\": \"granted0token\"}");
    Store(wxS("AuthFrob"), wxS("5a5a5a5a5a5a5a5a"));
    auto handler = m_Library.Create(&m_Config, L"Tasks");
    handler->OnShowSettings(nullptr);
    EXPECT_EQ(m_Service.Methods(), std::vector<std::string>{"rtm.auth.getToken"});
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Decoded(Stored(wxS("AuthToken"))), wxS("granted0token"));
    EXPECT_EQ(Stored(wxS("AuthFrob")), wxString());
    ExpectNoViolations();
}

// A token the service refuses is cleared and a whole new authorization follows in the same run.
TEST_F(RtmAuthorize, ARefusedTokenStartsANewAuthorization)
{
    Store(wxS("AuthToken"), Encoded(wxS("revokedtoken")));
    auto handler = m_Library.Create(&m_Config, L"Tasks");
    handler->OnShowSettings(nullptr);
    EXPECT_EQ(m_Service.Methods(),
              (std::vector<std::string>{"rtm.auth.checkToken", "rtm.auth.getFrob", "rtm.auth.getToken"}));
    EXPECT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(m_Environment.BrowserStarts().size(), 1u);
    const wxString token = Decoded(Stored(wxS("AuthToken")));
    EXPECT_EQ(token.length(), 32u);
    EXPECT_NE(token, wxS("revokedtoken"));
    ExpectNoViolations();
}

// Failures that say nothing about the token keep it: an error status, a connection the server closed,
// the service's "temporarily unavailable" page, an answer that is not XML. The user is told what was
// reported (the last one is logged); nothing is written, no browser opens and no worker starts.
TEST_F(RtmAuthorize, ACheckThatFailsKeepsTheToken)
{
    const struct
    {
        const char* kind;
        const char* extra;
        std::vector<std::string> boxes; ///< each box's text after its time
    } cases[] = {
        {"status",
         ", \"status\": 503",
         {"Remember The Milk Error!\nServer returned result: (0) 503 Service Unavailable."}},
        {"close", "", {"Remember The Milk Error!\nServer returned result: (52) 0 When this is a specific error."}},
        {"unavailable",
         "",
         {"Remember The Milk Error!\nThe service is temporarily unavailable.",
          "Remember The Milk Error!\nCall to method \"rtm.auth.checkToken\" failed.\nServer returned result: (7) 200 "
          "OK."}},
        {"notxml", "", {}},
    };
    Store(wxS("AuthToken"), Encoded(wxS("goodtoken")));
    const std::string before = ReadText(m_Folder / "settings.ini");
    for (const auto& c : cases)
    {
        CHostRecorder::Get().Reset();
        m_Service.Reset();
        m_Service.Setup("\"tokens\": [\"goodtoken\"]");
        m_Service.Fault("rtm.auth.checkToken", c.kind, 1, c.extra);
        auto handler = m_Library.Create(&m_Config, L"Tasks");
        handler->Start(0);
        std::vector<std::string> boxes;
        for (const std::string& box : Boxes())
        {
            const size_t end = box.find("] ");
            boxes.push_back(end == std::string::npos ? box : box.substr(end + 2));
        }
        EXPECT_EQ(boxes, c.boxes) << c.kind;
        if (c.boxes.empty())
        {
            EXPECT_EQ(CHostRecorder::Get().CountLog("The check of the stored authorization token gave no answer"), 1)
                << c.kind;
        }
        EXPECT_EQ(ReadText(m_Folder / "settings.ini"), before) << c.kind;
        EXPECT_EQ(m_Environment.BrowserStarts().size(), 0u) << c.kind;
        // Not authorized: no worker, so a reload reaches nothing.
        handler->Reload();
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        EXPECT_EQ(m_Service.Methods(), std::vector<std::string>{"rtm.auth.checkToken"}) << c.kind;
        ExpectNoViolations();
    }
}

TEST_F(RtmAuthorize, TemporarilyUnavailableAtTheFrobShowsTwoBoxesAndOpensNoBrowser)
{
    m_Service.Fault("rtm.auth.getFrob", "unavailable");
    auto handler = m_Library.Create(&m_Config, L"Tasks");
    handler->Start(0);
    const std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("posted: ["), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("] Remember The Milk Error!\nThe service is temporarily unavailable."), std::string::npos)
        << boxes[0];
    EXPECT_NE(boxes[1].find("Remember The Milk Error!\nCall to method \"rtm.auth.getFrob\" failed.\nServer returned "
                            "result: (7) 200 OK."),
              std::string::npos)
        << boxes[1];
    EXPECT_EQ(m_Environment.BrowserStarts().size(), 0u);
    EXPECT_EQ(Stored(wxS("AuthFrob")), wxS("<none>"));
    handler->Reload();
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    EXPECT_EQ(m_Service.Methods(), std::vector<std::string>{"rtm.auth.getFrob"});
    ExpectNoViolations();
}

// The user did not grant access: an empty token is stored, the worker starts, and each pass with work
// tells the user the token is missing and sends nothing.
TEST_F(RtmAuthorize, WithoutATokenTheWorkerSendsNothing)
{
    m_Service.Setup("\"deny\": true");
    auto handler = m_Library.Create(&m_Config, L"Tasks");
    handler->Start(0);
    EXPECT_EQ(m_Service.Methods(), (std::vector<std::string>{"rtm.auth.getFrob", "rtm.auth.getToken"}));
    EXPECT_EQ(Stored(wxS("AuthToken")), wxString());
    EXPECT_EQ(Stored(wxS("AuthFrob")), wxString());
    handler->Reload();
    ASSERT_TRUE(Eventually(
        []
        {
            return CHostRecorder::Get().CountLog(
                       "The auth_token is missing for the method. The method was not called.") == 1;
        }));
    const std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_NE(boxes[2].find("posted: ["), std::string::npos);
    EXPECT_NE(boxes[2].find("Remember The Milk Error!\nAuthentication token is missing. You need to give Sorvandine "
                            "access to your Remember The Milk account."),
              std::string::npos)
        << boxes[2];
    handler.reset();
    EXPECT_EQ(m_Service.Calls().size(), 2u);
    ExpectNoViolations();
}

// The plug-in built for the program without the service's key and secret calls nothing: each call is one
// error line, and the user sees no box for it.
TEST(RtmWithoutKeys, EveryCallFailsWithOneErrorLine)
{
    if (RTM_PROGRAM_PLUGIN_HAS_KEYS) GTEST_SKIP() << "this build was given the service's key and secret";
    TempFolder folder;
    CRtmEnvironment environment(folder);
    CFakeServices& fakes = CFakeServices::Get();
    ASSERT_TRUE(fakes.IsRunning());
    CRtmFake service(fakes);
    service.Reset();
    CHostRecorder::Get().Reset();
    wxFileConfig config(wxString(), wxString(), wxString::FromUTF8(folder / "settings.ini"), wxString(),
                        wxCONFIG_USE_LOCAL_FILE);
    config.Write(wxS("/Remember The Milk/AuthToken"), wxS("sometoken"));
    CRtmLibrary library(RTM_PROGRAM_PLUGIN);
    ASSERT_TRUE(library.IsLoaded());
    auto handler = library.Create(&config, L"Tasks");
    handler->Start(0);
    int errors = 0;
    for (const HostCall& call : CHostRecorder::Get().Calls(HostCall::LOG))
        if (call.mode == LOG_ERROR) ++errors;
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(CHostRecorder::Get().CountLog("no API key and shared secret"), 1);
    EXPECT_TRUE(CHostRecorder::Get().Calls(HostCall::MESSAGE).empty());
    EXPECT_TRUE(service.Calls().empty());
}
