// Tests of the command line: the folders and log mask it fixes, and what it does with its commands when
// an instance runs (sends them, in order, and ends) and when none does (holds the first), through a fake
// channel.
#include "app/Sorvandine.h"
#include "core/Action.h"
#include "core/Commands.h"
#include "core/IPCServer.h"
#include "core/Log.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/cmdline.h>
#include <wx/filename.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
/// What the fake channel saw.
struct Channel
{
    bool running = false; ///< whether an instance answers
    int connects = 0;
    wxString service, topic;
    std::vector<wxString> sent;
};

class FakeSender : public CIPCSender
{
public:
    // Keeps a reference, because the sender belongs to the program through the unique_ptr the
    // factory returns, while the test reads what was seen afterwards.
    explicit FakeSender(Channel& channel) : m_Channel(channel) {}
    bool Connect(const wxString&, const wxString& service, const wxString& topic) override
    {
        // Counted before the answer, so an attempt that finds no instance shows up as well.
        ++m_Channel.connects;
        m_Channel.service = service;
        m_Channel.topic = topic;
        return m_Channel.running;
    }
    bool Execute(const wxString& command) override
    {
        // Records the text and reports success, so the cases cover a sender that connects or does
        // not, but not one whose sending fails.
        m_Channel.sent.push_back(command);
        return true;
    }

private:
    Channel& m_Channel;
};

/// A private home, the fake channel in place of the IPC client, and the log mask, for the scope.
class CommandLineTest : public ::testing::Test
{
protected:
    CommandLineTest() : m_Mask(GetLogMask())
    {
        // Copied into a string before setenv, which may invalidate the pointer getenv returned. If
        // HOME is unset, m_Home stays empty, and the destructor takes that as the sign to unset it
        // again.
        const char* home = std::getenv("HOME");
        if (home) m_Home = home;
        setenv("HOME", m_Dir.Path().fn_str(), 1);
        wxFileName::Mkdir(m_Dir / wxS(".config"), 0755, wxPATH_MKDIR_FULL);
        // The lambda captures this fixture, so the destructor has to take the factory out again
        // before the channel goes.
        CSorvandine::SetSenderFactory([this] { return std::make_unique<FakeSender>(channel); });
    }
    ~CommandLineTest() override
    {
        CSorvandine::SetSenderFactory(nullptr);
        SetLogMask(m_Mask);
        if (m_Home.empty())
            unsetenv("HOME");
        else
            setenv("HOME", m_Home.c_str(), 1);
        // The application object outlives the fixture and Parse has set its folders below m_Dir,
        // so they are replaced here with paths that cannot lead a later test into this home.
        wxGetApp().SetFolders({wxS("/nonexistent/"), wxS("/nonexistent/"), wxS("/nonexistent/")});
    }

    /// Parses the arguments as the toolkit does at start-up; the parser's result (0 when it parsed).
    int Parse(const std::vector<std::string>& args, bool* result = nullptr)
    {
        // The steps run in the order the toolkit uses: the options are described, the arguments
        // are set and parsed, and the application evaluates them only if parsing succeeded. After
        // a parse error *result keeps the caller's value.
        wxCmdLineParser parser;
        wxGetApp().OnInitCmdLine(parser);
        std::vector<wxString> texts = {wxS("Sorvandine2")};
        for (const std::string& arg : args) texts.push_back(wxString::FromUTF8(arg));
        // The pointers are taken in a second loop, once texts is complete: a push_back that
        // reallocates texts could move the strings and leave earlier pointers dangling.
        std::vector<const wxChar*> argv;
        for (const wxString& text : texts) argv.push_back(text.wc_str());
        argv.push_back(nullptr);
        // The count comes from texts, not argv, so it leaves out the closing null: "--quiet -i a"
        // gives 4 with the program name.
        parser.SetCmdLine(static_cast<int>(texts.size()), const_cast<wxChar**>(argv.data()));
        const int parsed = parser.Parse(false);
        if (parsed == 0)
        {
            const bool value = wxGetApp().OnCmdLineParsed(parser);
            if (result) *result = value;
        }
        return parsed;
    }

    ::Test::TempDir m_Dir;
    // Cases reset it by assignment, which keeps its address, so a sender's reference to it stays
    // good.
    Channel channel;

private:
    int m_Mask;
    std::string m_Home;
    // The channel's socket lies in a short private folder, however deep the checkout (a socket path has
    // a length limit, beyond which the program does not use the channel at all).
    ::Test::TempDir m_ShortFolder{true};
    ::Test::ScopedEnv m_Runtime{"XDG_RUNTIME_DIR", m_ShortFolder.Path().fn_str()};
};

TEST_F(CommandLineTest, CommandsGoToTheRunningInstanceOrTheFirstIsHeld)
{
    const wxString cwd = wxGetCwd();
    // The folder above the working directory, without a closing slash: /a/b gives /a, and /a gives
    // an empty string, so adding "/y.ics" is right in both cases.
    const wxString parent = wxFileName(cwd, wxEmptyString).GetPath(wxPATH_GET_VOLUME, wxPATH_UNIX).BeforeLast('/');
    struct Held
    {
        int id = 0; ///< 0: nothing held
        wxString text = wxString();
        int quiet = 0;
        wxString action = wxString();
    };
    struct Case
    {
        const char* name;
        std::vector<std::string> args;
        bool running;
        std::vector<wxString> sent;
        bool result; ///< false: the program ends
        Held held;
    };
    // A sent text is the command's letter followed directly by its argument, with q in front when
    // quiet: -a with "b c" becomes "ab c". The expected order is i, I, e, a, whatever the order of
    // the arguments.
    const Case cases[] = {
        {"quiet install sent with the full path",
         {"--quiet", "-i", "rel.zvskin"},
         true,
         {wxS("qi") + cwd + wxS("/rel.zvskin")},
         false,
         {0}},
        {"install and add sent in order",
         {"-a", "b c", "-i", "a"},
         true,
         {wxS("i") + cwd + wxS("/a"), wxS("ab c")},
         false,
         {0}},
        {"all four in their order",
         {"-e", "F()", "-a", "x", "-I", "../y.ics", "-i", "/abs/s.zvskin"},
         true,
         {wxS("i/abs/s.zvskin"), wxS("I") + parent + wxS("/y.ics"), wxS("eF()"), wxS("ax")},
         false,
         {0}},
        {"forwarding comes before the multiple switch", {"-m", "-a", "x"}, true, {wxS("ax")}, false, {0}},
        {"an action that does not parse is sent anyway", {"-e", "bad('x)"}, true, {wxS("ebad('x)")}, false, {0}},
        {"no instance: only the first is held",
         {"-i", "a", "-a", "b"},
         false,
         {},
         true,
         {ID_CMD_INSTALL_FILE, cwd + wxS("/a"), 0}},
        {"no instance: import held",
         {"--quiet", "-I", "../y.ics"},
         false,
         {},
         true,
         {ID_CMD_INSTALL_FILE, parent + wxS("/y.ics"), 1}},
        {"no instance: quiet quick add held",
         {"--quiet", "-a", "lunch at 1pm"},
         false,
         {},
         true,
         {ID_CMD_QUICK_ADD, wxS("lunch at 1pm"), 1}},
        {"no instance: action held parsed",
         {"-e", "Go('x', 2)"},
         false,
         {},
         true,
         {ID_CMD_RUN_ACTION, wxS(""), 0, wxS("Go")}},
        {"no instance: an action that does not parse holds nothing", {"-e", "bad('x)"}, false, {}, true, {0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        channel = Channel();
        channel.running = c.running;
        // Starts as the opposite of the expected value, so the check below fails if
        // OnCmdLineParsed did not set it.
        bool result = !c.result;
        ASSERT_EQ(Parse(c.args, &result), 0);
        EXPECT_EQ(result, c.result);
        // One connection serves all commands of a run, even the case with four.
        EXPECT_EQ(channel.connects, 1);
        EXPECT_EQ(channel.topic, wxS("Sorvandine2"));
        EXPECT_TRUE(channel.service.EndsWith(wxS("/zv-ipc"))) << channel.service;
        EXPECT_EQ(channel.sent, c.sent);
        // Taken in every case, including those that expect nothing, so that a held command cannot
        // be mistaken for one of the next case.
        std::unique_ptr<wxCommandEvent> held = wxGetApp().TakePendingCommand();
        EXPECT_EQ(held ? held->GetId() : 0, c.held.id);
        if (!held) continue;
        EXPECT_EQ(held->GetInt(), c.held.quiet);
        if (held->GetId() == ID_CMD_RUN_ACTION)
        {
            // The event carries the action as a plain pointer, so the test takes it over here and
            // frees it.
            std::unique_ptr<CAction> action(static_cast<CAction*>(held->GetClientData()));
            ASSERT_TRUE(action);
            EXPECT_EQ(action->Name, c.held.action);
            // The one case that holds an action is Go('x', 2), hence two values.
            EXPECT_EQ(action->Values.size(), 2u);
        }
        else
            EXPECT_EQ(held->GetString(), c.held.text);
    }
}

TEST_F(CommandLineTest, SwitchesFoldersMaskAndParseErrors)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> args;
        int parsed; ///< 0: parsed
        int mask;
    };
    // The masks start from 0x7: --verbose adds 0x8, while --debug gives 0x1F, which already
    // contains that bit, so both together give the same as --debug alone.
    const Case cases[] = {
        {"nothing", {}, 0, 0x7},
        {"verbose", {"--verbose"}, 0, 0xF},
        {"debug", {"--debug"}, 0, 0x1F},
        {"both", {"--verbose", "--debug"}, 0, 0x1F},
        {"an option not in the table", {"-x"}, -1, 0x7},
        {"a missing value", {"-i"}, -1, 0x7},
        {"a slash starts no option", {"/m"}, -1, 0x7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set again for each case, because a switch changes the mask of the whole process.
        SetLogMask(0x7);
        channel = Channel();
        channel.running = true;
        bool result = false;
        const int parsed = Parse(c.args, &result);
        // Compared as zero or not zero, because the table's -1 stands for any parse error and not
        // for the parser's exact number.
        EXPECT_EQ(parsed != 0, c.parsed != 0);
        EXPECT_EQ(GetLogMask(), c.mask);
        // Without a command nobody is asked.
        EXPECT_EQ(channel.connects, 0);
        if (parsed == 0)
        {
            EXPECT_TRUE(result);
        }
    }
    // The configuration option moves only the configuration folder; the socket goes with it.
    ::Test::TempDir config;
    // The folder is given without a closing slash; the path read back below has one.
    ASSERT_EQ(Parse({"-c", (config / wxS("cfg")).ToStdString(), "-a", "x"}), 0);
    EXPECT_EQ(wxGetApp().GetPath(PATH_CONFIG), config / wxS("cfg/"));
    EXPECT_EQ(wxGetApp().GetPath(PATH_LOG), m_Dir / wxS(".config/.sorvandine2/"));
    wxGetApp().TakePendingCommand();
}
} // namespace
