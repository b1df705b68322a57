// Tests of script downloads: a download thread fetches the URL, and the control window hands the
// result to the script's function (or first to a skin as an image).
#include "data/LuaTestSupport.h"

#include "app/DownloadThread.h"
#include "skin/Element.h"

#include <wx/image.h>
#include <wx/socket.h>

using namespace LuaTest;

namespace
{
class LuaDownload : public LuaFixture
{
protected:
    /// Runs the code and waits until no download is left.
    void RunAndWait(const std::string& code)
    {
        // Run returns the error text of the script, so an empty string means that it ran through.
        EXPECT_EQ(Run(code), "");
        CControlWindow* control = wxGetApp().GetControlWindow();
        // The downloads are still listed when the script has returned, as their results are handed
        // over later, during the wait.
        EXPECT_FALSE(control->Downloads.empty());
        EXPECT_TRUE(::Test::WaitFor([&] { return control->Downloads.empty(); }, 10000));
    }
    // Lua's long brackets take backslashes in a path literally, and the two equals signs keep a
    // "]]" in the text from closing the string.
    static std::string Quote(const wxString& text) { return "[==[" + text.ToStdString() + "]==]"; }

    ::Test::TempDir dir;
};
} // namespace

TEST_F(LuaDownload, TheFunctionGetsResultBytesAndData)
{
    ::Test::WriteFile(dir / wxS("page.txt"), "line one\nline two");
    // "%3A" in a URL stands for ":".
    RunAndWait("Sorvandine_Download(" + Quote(wxS("file%3A//") + dir.Path() + wxS("page.txt")) +
               ", function(code, text, data) result = code .. '|' .. text .. '|' .. data end, 'mine')\n"
               "Sorvandine_Download('http://127.0.0.1:1/none', function(code, text, data)\n"
               "  failed = code .. '|' .. text .. '|' .. tostring(data)\n"
               "end)\n"
               "Sorvandine_Download(" +
               Quote(wxS("file://") + dir.Path() + wxS("page.txt")) + ", function() error('callback broke') end)");
    EXPECT_EQ(Global("result"), "0|line one\nline two|mine");
    // A failed connection also reports code 0, with empty text. The data left out of the call
    // arrives as an empty string, since tostring would turn nil into "nil".
    EXPECT_EQ(Global("failed"), "0||");
    EXPECT_TRUE(Logged("WARNING: Unable to connect to the host."));
    // An error inside a callback is logged, and the download still leaves the list, or the wait
    // would have timed out.
    EXPECT_TRUE(Logged("ERROR: Script download callback failed: test:"));
}

TEST_F(LuaDownload, AnElementDownloadBecomesTheSkinsImage)
{
    // The handler is added once per process, because other tests may have registered it already.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    wxImage image(4, 4);
    ASSERT_TRUE(image.SaveFile(dir / wxS("logo.png"), wxBITMAP_TYPE_PNG));
    auto* skin = new CSkin(wxS("Shadow"));
    InstallWindows({}, {skin});
    const std::string url = Quote(wxS("file://") + dir.Path() + wxS("logo.png"));
    RunAndWait("calls = 0\n"
               "local function done(code, text, data) calls = calls + 1; last = tostring(text) .. '|' .. data end\n"
               "Sorvandine_DownloadElement(" +
               url +
               ", done, 'Logo', 'Shadow', 'one')\n"
               "Sorvandine_DownloadElement(" +
               url + ", done, 'Logo', 'Nope', 'two')");
    // The function is called for the unknown skin as well as for the known one.
    EXPECT_EQ(Global("calls"), "2");
    // The text is nil for an element download. Either download may end last, so the data after the
    // bar is not compared.
    EXPECT_EQ(Global("last").substr(0, 4), "nil|");
    auto* logo = dynamic_cast<CElementBitmap*>(skin->GetElement(wxS("Logo")));
    ASSERT_NE(logo, nullptr);
    ASSERT_NE(logo->GetImage(0), nullptr);
    EXPECT_EQ(logo->GetImage(0)->GetSize(), wxSize(4, 4));
    EXPECT_TRUE(Logged("WARNING: No such skin: Nope"));
}

TEST_F(LuaDownload, AFunctionOfAReplacedStateIsNotCalled)
{
    ::Test::WriteFile(dir / wxS("page.txt"), "text");
    EXPECT_EQ(Run("Sorvandine_Download(" + Quote(wxS("file://") + dir.Path() + wxS("page.txt")) +
                  ", function() called = true end)"),
              "");
    // A refresh replaces the state before the download ends.
    wxGetApp().SetLuaState(Lua_CreateState());
    // The fixture reads globals through L, which would otherwise still refer to the replaced
    // state.
    L = wxGetApp().GetLuaState();
    Lua_RegisterFunctions(L, wxGetApp());
    CControlWindow* control = wxGetApp().GetControlWindow();
    EXPECT_TRUE(::Test::WaitFor([&] { return control->Downloads.empty(); }, 10000));
    EXPECT_EQ(Global("called"), "nil");
    EXPECT_TRUE(Logged("The script of the download file://"));
}

TEST_F(LuaDownload, EndingTheThreadStopsARunningTransfer)
{
    // A server that takes the connection and never answers.
    wxIPV4address address;
    address.Hostname(wxS("127.0.0.1"));
    // Port 0 lets the system choose a free one; GetLocal reads the number chosen, which the URL
    // needs.
    address.Service(0);
    wxSocketServer server(address);
    ASSERT_TRUE(server.IsOk());
    server.GetLocal(address);
    EXPECT_EQ(Run("Sorvandine_Download('http://127.0.0.1:" + std::to_string(address.Service()) +
                  "/slow', function() called = true end)"),
              "");
    CControlWindow* control = wxGetApp().GetControlWindow();
    ASSERT_EQ(control->Downloads.size(), 1u);
    // The accepted connection is held until the end of the test, as closing it would end the
    // transfer by itself.
    std::unique_ptr<wxSocketBase> connection;
    EXPECT_TRUE(::Test::WaitFor(
        [&]
        {
            // Accept(false) returns at once, with null while nobody has connected, so the wait
            // goes on polling. Once it succeeds, the transfer is known to be running.
            connection.reset(server.Accept(false));
            return connection != nullptr;
        },
        10000));

    control->Downloads.front()->End(); // returns once the thread has ended
    control->Downloads.clear();
    // Events the thread queued before it ended are delivered now, and even then the function must
    // not be called.
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(Global("called"), "nil");
}
