// Tests of the about box as the program builds it: the version replies of the update server read as the
// box reads them; the check against a local HTTP server through the program's download thread, with the
// message each reply gives and the button given back; the page: its version, every loaded plug-in with
// its version and author, the links and the pictures of the resource archive.
#include "app/AboutServices.h"
#include "app/Sorvandine.h"
#include "core/ProductInfo.h"
#include "core/Util.h"
#include "dialogs/DialogAbout.h"
#include "dialogs/HtmlWindow.h"
#include "dialogs/ResourceImage.h"
#include "skin/SkinArchiveFSHandler.h"
#include "support/LocalHttpServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/filename.h>
#include <wx/filesys.h>

#include <memory>
#include <string>

namespace
{
// The identifier the dialog gives its check button; the tests find the button by it, as PageText
// finds the page by 1000.
constexpr int ABOUT_CHECK_BUTTON = 1001;

/// An about box of the test's own, destroyed at the end of the scope.
class AboutBox
{
public:
    // Shown without a modal loop, so the test goes on and drives the dialog itself. The pointer is
    // a plain one because the toolkit deletes the window after Destroy.
    explicit AboutBox(CAboutServices services) : dialog(new CDialogAbout(std::move(services))) { dialog->Show(); }
    ~AboutBox()
    {
        // Destroying a top-level window only schedules its deletion. The condition below is never
        // true, so the wait runs its full 50 ms and gives the deletion time to happen before the
        // next box opens.
        dialog->Destroy();
        ::Test::WaitFor([] { return false; }, 50);
    }
    // Null when the window is missing or is not a button.
    wxButton* CheckButton() const { return wxDynamicCast(dialog->FindWindow(ABOUT_CHECK_BUTTON), wxButton); }
    std::string PageText() const
    {
        auto* page = wxDynamicCast(dialog->FindWindow(1000), CHtmlWindow);
        // The placeholder makes a missing page fail the text comparisons with a readable message
        // instead of a crash.
        return page ? ::Test::Text(page->ToText()) : std::string("<no page>");
    }

    CDialogAbout* dialog;
};

PluginInfo MakePlugin(const wxString& name, int major, int minor, int build, const wxString& author)
{
    PluginInfo plugin;
    plugin.name = name;
    plugin.author = author;
    // Major from bit 28, minor from bit 16, build in the low 16 bits: 2.10 build 75 becomes
    // 0x200A004B. The parts are not range-checked, so a build above 65535 would spill into the
    // minor.
    plugin.version = (major << 28) | (minor << 16) | build;
    return plugin;
}
} // namespace

// Replies are compared with the running version, 2.5. No dialog or server is needed, since the
// reader is a static function of the bytes.
TEST(AboutVersionReply, ReadsTheVersionFileAsTheBoxDoes)
{
    using Reply = CDialogAbout::VersionReply;
    struct Case
    {
        std::string bytes;
        Reply::Kind kind;
        const char* version; ///< named for a newer one
    };
    // Parts compare as numbers from the left, so 1.99 is older than 2.5 although 99 is more than
    // 5. The version named always has a minor, so "3" gives "3.0", while a revision of zero is
    // dropped, so "2.6.0" gives "2.6". Entries with a zero byte need an explicit length or a
    // joined string, as a plain literal would end at that byte.
    const Case cases[] = {
        {"2.5", Reply::NO_UPDATE, ""},
        {"2.4.9", Reply::NO_UPDATE, ""},
        {"1.99", Reply::NO_UPDATE, ""},
        {"2.5.1", Reply::NEWER, "2.5.1"},
        {"2.6", Reply::NEWER, "2.6"},
        {"2.6\r\n", Reply::NEWER, "2.6"},
        {"2.6.0", Reply::NEWER, "2.6"},
        {"3", Reply::NEWER, "3.0"},
        {"3.1.2", Reply::NEWER, "3.1.2"},
        // A major of 8 or more would wrap in 32 bits and read as older.
        {"10.0", Reply::NEWER, "10.0"},
        {"8", Reply::NEWER, "8.0"},
        // Not starting with a number: 0.0.0.
        {"", Reply::NO_UPDATE, ""},
        {"version", Reply::NO_UPDATE, ""},
        {"v2.6", Reply::NO_UPDATE, ""},
        // Ten characters are still a version; eleven are not.
        {"0002.6.0.0", Reply::NEWER, "2.6"},
        {"2.6.0000000", Reply::UNKNOWN, ""},
        {"<html><body>Not found</body></html>", Reply::UNKNOWN, ""},
        // The text ends at a zero byte; only the first 255 bytes are read.
        {std::string("2.6\0 and some more bytes", 24), Reply::NEWER, "2.6"},
        {std::string("2.5.1") + std::string(1, '\0') + std::string(400, 'x'), Reply::NEWER, "2.5.1"},
        {std::string(255, '\0') + "2.6", Reply::NO_UPDATE, ""},
    };
    for (const Case& c : cases)
    {
        // Cut to 40 characters so that the reply of several hundred bytes does not flood a failure
        // message.
        SCOPED_TRACE(c.bytes.substr(0, 40));
        const Reply reply = CDialogAbout::ReadVersionReply(c.bytes);
        EXPECT_EQ(reply.kind, c.kind);
        // Checked for every kind, so a reply that is not newer must also leave the version empty.
        EXPECT_EQ(::Test::Text(reply.version), c.version);
    }
}

TEST(AboutPage, PluginLinesShowVersionBuildAndAuthorAsText)
{
    struct Case
    {
        PluginInfo plugin;
        const char* line;
    };
    // An empty author drops the whole "by" part, and a minor of 10 is shown as 10. The last case
    // puts angle brackets, an ampersand and quotes into the name and author, which must all come
    // out escaped.
    const Case cases[] = {
        {MakePlugin(wxS("iCalendar Format"), 1, 2, 5, wxS("")), "iCalendar Format v1.2 <font size=-1>(b5)</font>"},
        {MakePlugin(wxS("Key File"), 2, 10, 75, wxS("A. Author")),
         "Key File v2.10 <font size=-1>(b75)</font> <font size=-1>by A. Author</font>"},
        // A plug-in's texts are shown, never read as markup.
        {MakePlugin(wxS("<b>Bold</b> & Co"), 0, 0, 0, wxS("<a href=\"x\">me</a>")),
         "&lt;b&gt;Bold&lt;/b&gt; &amp; Co v0.0 <font size=-1>(b0)</font> <font size=-1>by &lt;a "
         "href=&quot;x&quot;&gt;me&lt;/a&gt;</font>"},
    };
    for (const Case& c : cases) EXPECT_EQ(::Test::Text(CDialogAbout::PluginLine(c.plugin)), c.line);
}

TEST(AboutPage, ShowsTheVersionEveryLoadedPlugInTheLinksAndItsPictures)
{
    ::Test::ScopedPlugins plugins({{::Test::ProgramDir() + wxS("plugins/IcsFilePlugin.so"), wxS("IcsFilePlugin.so")},
                                   {::Test::ProgramDir() + wxS("plugins/KeyFilePlugin.so"), wxS("KeyFilePlugin.so")},
                                   {wxS("FixtureValid.so"), wxS("fixture.so")}});
    // Assertions rather than expectations here, because the lines below use the manager and its
    // list.
    ASSERT_NE(wxGetApp().GetPluginManager(), nullptr);
    const auto& loaded = wxGetApp().GetPluginManager()->GetPlugins();
    ASSERT_EQ(loaded.size(), 3u);

    // The services come from the application itself, unlike the update tests, which fill in their
    // own.
    AboutBox box(MakeAboutServices(wxGetApp()));
    EXPECT_EQ(::Test::Text(box.dialog->GetTitle()), "About .:. Sorvandine2");
    EXPECT_EQ(::Test::Text(box.dialog->GetName()), "About");
    EXPECT_EQ(box.dialog->GetSize(), wxSize(500, 500));
    ASSERT_NE(box.CheckButton(), nullptr);
    EXPECT_EQ(::Test::Text(box.CheckButton()->GetLabel()), "Check for update");

    // The text as displayed, without tags, so the plug-in lines below are compared without the
    // font markup that PluginLine adds.
    const std::string text = box.PageText();
    EXPECT_NE(text.find("Version 2.5 (b75)"), std::string::npos) << text;
    EXPECT_NE(text.find("Build on " __DATE__), std::string::npos) << text;
    for (const auto& plugin : loaded)
    {
        // Unpacks the number as MakePlugin packs it, but reads only 8 bits of the minor:
        // 0x200A004B gives 2, 10 and 75.
        const int version = plugin->version;
        const std::string line = ::Test::Text(plugin->name) + " v" + std::to_string(version >> 28) + "." +
                                 std::to_string((version >> 16) & 0xFF) + " (b" + std::to_string(version & 0xFFFF) +
                                 ")";
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
    // The fixture is also checked with fixed texts, which covers the author part that the loop
    // above leaves out.
    EXPECT_NE(text.find("Fixture v1.4 (b" + std::to_string(ProductInfo::BUILD) + ") by Fixture author"),
              std::string::npos)
        << text;
    for (const char* link : {"Home: http://www.sorvandine.invalid/", "FAQ: http://www.sorvandine.invalid/faq",
                             "Forum: http://www.sorvandine.invalid/forum"})
        EXPECT_NE(text.find(link), std::string::npos) << link;

    // The pictures are named by the escaped path of the resource archive ("#" and "%" in a folder name
    // would otherwise cut or change it), and the program's archive holds them.
    static const bool handlers = []
    {
        // File system and image handlers are registered for the whole process, so the static
        // initialiser adds them only once, and PNG only if nothing has added it yet.
        CSkinArchiveFSHandler::InstallFileSystemHandlers();
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        return true;
    }();
    ASSERT_TRUE(handlers);
    // The source of the page is needed here, since picture addresses do not show in its displayed
    // text.
    const wxString page = box.dialog->BuildPage();
    for (const wxString entry : {wxS("res/logo-large.png"), wxS("res/credit-icons.png")})
    {
        const wxString location = CResourceImage::Location(entry);
        EXPECT_NE(page.find(wxS("src=\"") + location + wxS("\"")), wxString::npos) << location;
        wxFileName archive(::Test::ProgramDir() + wxS("resources/resources.zrc"));
        // Made absolute so that the file address does not depend on the current folder.
        archive.MakeAbsolute();
        wxFileSystem files;
        // The address is put together here and not taken from CResourceImage, so the archive's
        // contents are checked independently of the first expectation. The returned file belongs
        // to the caller.
        std::unique_ptr<wxFSFile> file(
            files.OpenFile(wxS("file:") + CUtil::EscapeFileName(archive.GetFullPath()) + wxS("#zip:/") + entry));
        ASSERT_TRUE(file && file->GetStream()) << entry;
        wxImage picture;
        // Decoding the entry shows that it is a readable PNG and not just a name present in the
        // archive.
        EXPECT_TRUE(picture.LoadFile(*file->GetStream(), wxBITMAP_TYPE_PNG)) << entry;
    }
}

namespace
{
/// The loopback server stays out of any proxy of the environment.
class NoProxy
{
    ::Test::ScopedEnv m_Http{"http_proxy", nullptr};
    ::Test::ScopedEnv m_HttpUpper{"HTTP_PROXY", nullptr};
    ::Test::ScopedEnv m_All{"ALL_PROXY", nullptr};
    ::Test::ScopedEnv m_No{"NO_PROXY", "127.0.0.1,localhost"};
};

// Only the server address and the fetch function are set. The fetch is StartVersionRequest itself,
// so the tests make actual HTTP requests; the other members keep their defaults.
CAboutServices CheckServices(const std::string& server)
{
    CAboutServices services;
    services.updateServer = wxString::FromUTF8(server);
    services.fetch = &StartVersionRequest;
    return services;
}
} // namespace

TEST(AboutUpdateCheck, EachReplyOfTheServerGivesItsMessage)
{
    NoProxy noProxy;
    struct Case
    {
        const char* what;
        ::Test::LocalHttpServer::Reply reply;
        const char* kind;
        const char* header; ///< or the text of a toolkit-style box
        const char* text;
    };
    // The last case sends a body that would count as a newer version, but with status 404, so the
    // status must decide before the body is read as a version.
    const Case cases[] = {
        {"this version",
         {200, "2.5\n"},
         "information",
         "No updates available.",
         "You have the most recent version of Sorvandine."},
        {"the next revision",
         {200, "2.5.1"},
         "askyesno",
         "New version found!",
         "Version 2.5.1 is available.\nDo you want to go to the website now?"},
        {"the next minor",
         {200, "2.6"},
         "askyesno",
         "New version found!",
         "Version 2.6 is available.\nDo you want to go to the website now?"},
        {"a major alone",
         {200, "3"},
         "askyesno",
         "New version found!",
         "Version 3.0 is available.\nDo you want to go to the website now?"},
        {"ten characters",
         {200, "0002.6.0.0"},
         "askyesno",
         "New version found!",
         "Version 2.6 is available.\nDo you want to go to the website now?"},
        {"the long form", {200, "2.6.0000000"}, "messagebox", "Unknown response from the server.", ""},
        {"no version at all", {200, "down for maintenance"}, "messagebox", "Unknown response from the server.", ""},
        {"not found", {404, "2.6"}, "error", "Connection error!", "Unable to connect to the server."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ::Test::LocalHttpServer server(c.reply);
        ::Test::MessageRecorder messages({wxID_NO});
        // The address ends in a slash here and has none in the stalled server's test; both must
        // lead to the same request path, without a doubled slash.
        AboutBox box(CheckServices(server.Origin() + "/"));
        box.dialog->CheckForUpdate();
        // The check runs in the background: the box goes on working meanwhile.
        EXPECT_EQ(::Test::Text(box.CheckButton()->GetLabel()), "Please wait...");
        // While disabled, the button cannot start a second check on top of the running one.
        EXPECT_FALSE(box.CheckButton()->IsEnabled());
        ASSERT_TRUE(::Test::WaitFor([&] { return !messages.Messages().empty(); }, 20000));
        // Exactly one request per check: a retry or a second fetch would make the list longer.
        EXPECT_EQ(server.Requests(), std::vector<std::string>{"GET /download/version HTTP/1.1"});
        ASSERT_EQ(messages.Messages().size(), 1u);
        const MessageRequest& message = messages.Messages()[0];
        EXPECT_EQ(::Test::Text(message.kind), c.kind);
        if (message.kind == wxS("messagebox"))
        {
            // This kind of box may carry its words in either field, so the two are joined and
            // compared with the case's header; the case's text stays unused.
            EXPECT_EQ(::Test::Text(message.header + message.text), c.header);
            // The mask keeps only the toolkit's icon bits, so buttons and other style flags do not
            // affect the comparison.
            EXPECT_EQ(message.style & 0xF00, wxICON_ERROR);
        }
        else
        {
            EXPECT_EQ(::Test::Text(message.header), c.header);
            EXPECT_EQ(::Test::Text(message.text), c.text);
        }
        // The message can be recorded before the dialog has finished its check, so the button is
        // waited for and not tested at once.
        EXPECT_TRUE(::Test::WaitFor([&] { return box.CheckButton()->IsEnabled(); }, 5000));
        EXPECT_EQ(::Test::Text(box.CheckButton()->GetLabel()), "Check for update");
        EXPECT_FALSE(box.dialog->IsChecking());
    }
}

TEST(AboutUpdateCheck, NoServerAStalledOneOrABadAddressGiveTheConnectionError)
{
    NoProxy noProxy;
    ::Test::LocalHttpServer stalled({200, "", true});
    struct Case
    {
        const char* what;
        std::string server;
    };
    // Four ways to get no reply at all: a refused connection, a timeout, an address with its
    // bracket left open and an empty one. The user gets the same message for each.
    const Case cases[] = {
        {"nothing listens", "http://127.0.0.1:" + std::to_string(::Test::LocalHttpServer::ClosedPort())},
        {"the server never answers", stalled.Origin()},
        {"an address that does not parse", "http://[::1"},
        {"no address", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ::Test::MessageRecorder messages;
        AboutBox box(CheckServices(c.server));
        // Set before the check starts, so the stalled server gives its error after about 1.5
        // seconds, well inside the 20 seconds allowed below.
        box.dialog->SetCheckTimeout(1500);
        box.dialog->CheckForUpdate();
        ASSERT_TRUE(::Test::WaitFor([&] { return !messages.Messages().empty(); }, 20000));
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(::Test::Text(messages.Messages()[0].kind), "error");
        EXPECT_EQ(::Test::Text(messages.Messages()[0].header), "Connection error!");
        EXPECT_EQ(::Test::Text(messages.Messages()[0].text), "Unable to connect to the server.");
        EXPECT_TRUE(::Test::WaitFor([&] { return box.CheckButton()->IsEnabled(); }, 5000));
        EXPECT_FALSE(box.dialog->IsChecking());
    }
    // The stalled server lives across the whole loop, yet only one case uses its address, so it
    // must have seen one request. This has to be checked before the block below sends it another.
    EXPECT_EQ(stalled.Requests(), std::vector<std::string>{"GET /download/version HTTP/1.1"});

    // Closed while a check waits: nothing is shown afterwards.
    ::Test::MessageRecorder messages;
    {
        // The box is destroyed at the end of this block with its request still unanswered. The
        // recorder is declared outside, so it outlives the box and would catch a late message.
        AboutBox box(CheckServices(stalled.Origin()));
        box.dialog->CheckForUpdate();
        // Makes sure the box really closes during a check; otherwise the empty list below would
        // prove nothing.
        EXPECT_TRUE(box.dialog->IsChecking());
    }
    ::Test::WaitFor([] { return false; }, 500);
    EXPECT_TRUE(messages.Messages().empty());
}
