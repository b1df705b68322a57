// Tests of the download thread against a local HTTP server (status, body, the proxy with its direct
// retry, a transfer stopped at shut-down) and of the version check with its version texts.
#include "app/ControlWindow.h"
#include "app/DownloadThread.h"
#include "app/Sorvandine.h"
#include "app/VersionCheck.h"
#include "core/Config.h"
#include "core/Log.h"
#include "support/LocalHttpServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
/// Receives the completion event of a download thread.
class Receiver : public wxEvtHandler
{
public:
    Receiver()
    {
        Bind(wxEVT_CONTROL_COMMAND, [this](wxCommandEvent& event) { result = event.GetInt(), done = true; });
    }
    int result = -1;
    bool done = false;
};

class Downloads : public ::testing::Test
{
protected:
    /// Runs one download thread to its end; its status and bytes.
    std::pair<int, std::string> Fetch(const std::string& url)
    {
        Receiver receiver;
        auto thread = std::make_unique<CDownloadThread>(wxString::FromUTF8(url), 0, wxEmptyString, wxEmptyString,
                                                        wxEmptyString, ID_CMD_SCRIPT_DOWNLOAD);
        thread->SetReceiver(&receiver);
        EXPECT_EQ(thread->Run(), wxTHREAD_NO_ERROR);
        EXPECT_TRUE(::Test::WaitFor([&] { return receiver.done; }, 20000));
        const std::string bytes = ::Test::BytesOf(thread->GetBuffer());
        thread->End();
        return {receiver.result, bytes};
    }
    int Count(const std::string& text) const
    {
        const std::string all = m_Log.Text();
        int count = 0;
        for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++count;
        return count;
    }

    ::Test::ScopedAppObjects m_App;
    ::Test::LogCapture m_Log{LOG_ERROR | LOG_WARNING | LOG_INFO | LOG_DEBUG};
};
} // namespace

TEST_F(Downloads, StatusAndBodyReachTheReceiver)
{
    struct Case
    {
        int status;
        std::string body;
        std::string bytes; ///< a successful reply ends with a zero byte, so it reads as a C string
    } cases[] = {{200, "2.5.1\n", std::string("2.5.1\n", 7)}, {404, "not here", "not here"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.status);
        ::Test::LocalHttpServer server({c.status, c.body});
        const auto [status, bytes] = Fetch(server.Origin() + "/file%3Fa=1%26b=2");
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(bytes, c.bytes);
        // "%26" in a URL stands for "&".
        EXPECT_EQ(server.Requests(), std::vector<std::string>{"GET /file%3Fa=1&b=2 HTTP/1.1"});
    }
}

TEST_F(Downloads, AProxyThatCannotBeReachedIsLeftOutOnceWhenAllowed)
{
    for (const bool retry : {true, false})
    {
        SCOPED_TRACE(retry);
        m_App.Config().ProxyServer = wxString::Format(wxS("127.0.0.1:%d"), ::Test::LocalHttpServer::ClosedPort());
        m_App.Config().RetryIfProxyFails = retry;
        ::Test::LocalHttpServer server({200, "direct"});
        const int before = Count("Downloading: ");
        const auto [status, bytes] = Fetch(server.Origin() + "/download/version");
        EXPECT_EQ(Count("Downloading: ") - before, retry ? 2 : 1);
        EXPECT_EQ(status, retry ? 200 : 0);
        // The second attempt asks the server itself, not through a proxy (which would name the whole URL).
        EXPECT_EQ(server.Requests(),
                  retry ? std::vector<std::string>{"GET /download/version HTTP/1.1"} : std::vector<std::string>{});
    }
    EXPECT_EQ(Count("WARNING: Unable to connect to the host."), 2);
}

TEST_F(Downloads, AStalledTransferEndsWithTheControlWindow)
{
    ::Test::LocalHttpServer server({200, "", true});
    m_App.Config().CheckForUpdates = 1;
    m_App.Config().UpdateServer = wxString::FromUTF8(server.Origin());
    auto* window = new CControlWindow;
    window->GetTimer(TIMER_TICK).Stop();
    window->CheckForUpdates();
    ASSERT_NE(window->VersionCheck, nullptr);
    ASSERT_TRUE(::Test::WaitFor([&] { return !server.Requests().empty(); }, 20000));
    // The server never answers: deleting the window stops the transfer and ends its thread.
    delete window;
    EXPECT_EQ(server.Requests(), std::vector<std::string>{"GET /download/version HTTP/1.1"});
}

TEST_F(Downloads, TheVersionCheckOffersOnlyANewerVersion)
{
    struct Case
    {
        int setting;
        std::string reply;
        const char* request;  ///< "" when nothing may be asked
        const char* question; ///< "" when nothing may be shown
    } cases[] = {
        {1, "2.6.0\r\n", "GET /download/version HTTP/1.1", "Version 2.6.0 is available."},
        {2, "2.5.b80", "GET /download/beta HTTP/1.1", "Version 2.5.b80 is available."},
        {1, "2.5.0", "GET /download/version HTTP/1.1", ""},
        {0, "9.0", "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reply);
        ::Test::MessageRecorder messages({}, wxID_NO);
        ::Test::LocalHttpServer server({200, c.reply});
        m_App.Config().CheckForUpdates = c.setting;
        m_App.Config().UpdateServer = wxString::FromUTF8(server.Origin()) + wxS("/");
        CControlWindow& window = m_App.ControlWindow();
        window.CheckForUpdates();
        EXPECT_TRUE(::Test::WaitFor([&] { return window.VersionCheck == nullptr; }, 20000));
        EXPECT_EQ(server.Requests(), *c.request ? std::vector<std::string>{c.request} : std::vector<std::string>{});
        if (*c.question)
        {
            ASSERT_EQ(messages.Messages().size(), 1u);
            EXPECT_EQ(messages.Messages()[0].header, wxS("New version found!"));
            EXPECT_TRUE(messages.Messages()[0].text.StartsWith(wxString::FromUTF8(c.question)));
        }
        else
            EXPECT_TRUE(messages.Messages().empty());
    }
    EXPECT_EQ(Count("No new version available."), 1);
}

TEST(VersionText, ComparesWithThisBuild)
{
    const std::pair<const char*, bool> cases[] = {
        {"2.5.0", false},
        {"2.5.1", true},
        {"2.6", true},
        {"  2.6  \n", true},
        {"2.5.b76", true},
        {"2.5.0.b76", true},
        {"2.5.b75", false},
        {"2.5.0b80", false}, // the third part reads as revision 0
        {"3", false},        // a single part is never newer
        {"", false},
        {"1.9.9", false},
        {"2..6", true}, // empty parts are dropped
        // Cut at 37 characters before it is split: the beta part is lost.
        {"2.5.0000000000000000000000000000000000.b99", false},
        // The packing is signed 32-bit: from major 8 on it wraps below this build's, so it is not newer;
        // a beta number above the build still is.
        {"7.0", true},
        {"7.4095.65535", true},
        {"8.0", false},
        {"15.9", false},
        {"16.0", false},  // wraps to 0.0
        {"18.5.1", true}, // wraps to 2.5.1
        {"8.0.b76", true},
        {"x.y", false},
    };
    for (const auto& [text, newer] : cases)
        EXPECT_EQ(IsNewerThanThisBuild(ParseProgramVersion(wxString::FromUTF8(text))), newer) << text;
}
