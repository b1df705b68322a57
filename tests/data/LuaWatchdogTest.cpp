// Tests of the watchdog of script calls: a script that never ends is ended once its call ran past the
// time budget (catching the error does not save it), the time a user takes to answer does not count,
// and every script ends once the process was asked to end.
#include "data/LuaTestSupport.h"

#include "core/MessageFunnel.h"
#include "data/LuaCall.h"
#include "platform/Process.h"
#include "skin/SkinManager.h"

#include <wx/filename.h>

#include <chrono>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace LuaTest;
using namespace std::chrono_literals;

namespace
{
/// Sets the time budget of script calls for the scope.
class ScopedBudget
{
public:
    explicit ScopedBudget(std::chrono::milliseconds budget) : m_Previous(Lua_SetTimeBudget(budget)) {}
    ~ScopedBudget() { Lua_SetTimeBudget(m_Previous); }

private:
    std::chrono::milliseconds m_Previous;
};

/// The clock of the budget while a FakeClock lives.
std::chrono::steady_clock::time_point g_fakeNow;

/// Makes the time of script calls the test's own: it passes only when the test says so.
class FakeClock
{
public:
    FakeClock() : m_Previous(Lua_SetClock([] { return g_fakeNow; })) {}
    ~FakeClock() { Lua_SetClock(m_Previous); }
    static void Advance(std::chrono::seconds seconds) { g_fakeNow += seconds; }

private:
    LuaClock m_Previous;
};

/// Elapse(seconds): script work that takes that long.
int Elapse(lua_State* L)
{
    FakeClock::Advance(std::chrono::seconds(luaL_checkinteger(L, 1)));
    return 0;
}

/// Whether some line of the log is exactly the text.
bool LoggedLine(const std::vector<std::string>& lines, const std::string& text)
{
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}
} // namespace

using LuaWatchdog = LuaFixture;

TEST_F(LuaWatchdog, ScriptsThatNeverEndAreEndedAfterTheBudgetAndTheNextScriptRuns)
{
    ::Test::ProcessLock lock("scripts-folder");
    const wxString folder = wxGetApp().GetPath(PATH_SCRIPTS);
    ASSERT_FALSE(wxFileName::DirExists(folder)) << "left over: " << folder;
    struct Case
    {
        const char* file;
        const char* text; ///< one line: the watchdog ends it at line 1
    };
    const Case cases[] = {
        {"a-loop.lua", "while true do end"},
        {"b-pcall.lua", "while true do pcall(function() while true do end end) end"},
        {"c-xpcall.lua",
         "while true do xpcall(function() while true do end end, function() while true do end end) end"},
        {"d-coroutine.lua", "while true do coroutine.resume(coroutine.create(function() while true do end end)) end"},
    };
    for (const Case& c : cases) ::Test::WriteFile(folder + c.file, c.text);
    // xpcall still hands the script's own errors to its handler.
    ::Test::WriteFile(
        folder + wxS("f-after.lua"),
        "after = select(2, xpcall(function() error('x', 0) end, function(e) return 'handled ' .. e end))");

    bool loaded;
    {
        const ScopedBudget budget(100ms);
        CSkinManager manager;
        loaded = manager.LoadScripts(L);
    }
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);

    EXPECT_TRUE(loaded);
    EXPECT_EQ(Global("after"), "handled x");
    const std::vector<std::string> lines = log.Lines();
    for (const Case& c : cases)
    {
        const std::string path = (folder + c.file).ToStdString();
        // The file's full name, however long the checkout's path.
        EXPECT_TRUE(
            LoggedLine(lines, "ERROR: The script \"" + path + "\" ran for more than 100 ms and was ended at line 1."))
            << c.file << "\n"
            << log.Text();
        const std::string failure = "ERROR: Unable to parse script \"" + path + "\": ";
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const std::string& line)
                                {
                                    return line.compare(0, failure.size(), failure) == 0 &&
                                           line.find("script ended: it ran too long") != std::string::npos;
                                }))
            << c.file;
    }
    EXPECT_FALSE(CLuaCallScope::IsActive());
    // The next call runs to its end under the usual budget: the watchdog looks at every instruction
    // only while a call it ended unwinds.
    ASSERT_EQ(Run("function Count() for i = 1, 100000 do end; counted = true end"), "");
    EXPECT_TRUE(Lua_CallGlobal(L, wxS("Count")));
    EXPECT_EQ(Global("counted"), "true");
}

TEST_F(LuaWatchdog, TheTimeAUserTakesToAnswerDoesNotCount)
{
    const FakeClock clock;
    const ScopedBudget budget(10s);
    lua_register(L, "Elapse", Elapse);
    // The user answers a minute later.
    const CMessageFunnel::Responder previous = CMessageFunnel::SetResponder(
        [](const MessageRequest&)
        {
            FakeClock::Advance(60s);
            return static_cast<int>(wxID_OK);
        });
    struct Case
    {
        const char* name;
        const char* work; ///< the body of the function called, before the final loop
        bool finished;
    };
    const Case cases[] = {
        {"work that takes longer than the budget", "Elapse(11)", false},
        {"a message box answered late", "Sorvandine_Message('Waiting', 4)", true},
        {"two answers", "Sorvandine_Message('One', 4) Sorvandine_Message('Two', 4) Elapse(9)", true},
        {"work before and after an answer adds up", "Elapse(6) Sorvandine_Message('Waiting', 4) Elapse(6)", false},
    };
    const auto endedLines = [&]
    {
        const std::vector<std::string> lines = log.Lines();
        return std::count_if(lines.begin(), lines.end(),
                             [](const std::string& line)
                             {
                                 return line.rfind("ERROR: The script \"test\" ran for more than 10 s and was "
                                                   "ended at line ",
                                                   0) == 0;
                             });
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(Run(std::string("finished = nil\nfunction Work()\n") + c.work +
                      "\nfor i = 1, 100000 do end\nfinished = true\nend"),
                  "");
        const auto before = endedLines();
        const bool ran = Lua_CallGlobal(L, wxS("Work"));
        EXPECT_EQ(ran, c.finished) << c.name;
        EXPECT_EQ(Global("finished"), c.finished ? "true" : "nil") << c.name;
        EXPECT_EQ(endedLines() - before, c.finished ? 0 : 1) << c.name;
    }
    CMessageFunnel::SetResponder(previous);
}

TEST_F(LuaWatchdog, OnceTheProcessIsAskedToEndEveryScriptEnds)
{
    ASSERT_EQ(Run("function Forever()\n  while true do pcall(function() while true do end end) end\nend"), "");
    // The request cannot be taken back: a child process of its own makes it. Only the request can end
    // the script there, the budget being an hour.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        Lua_SetTimeBudget(std::chrono::hours(1));
        Platform::RequestTermination();
        const bool ran = Lua_CallGlobal(L, wxS("Forever"));
        _exit(ran ? 1 : CLuaCallScope::IsActive() ? 2 : 0);
    }
    int status = 0;
    pid_t done = 0;
    // A bound for a child that hangs, far beyond what ending the script takes.
    for (int i = 0; i < 6000 && done == 0; ++i)
    {
        done = waitpid(pid, &status, WNOHANG);
        if (done == 0) std::this_thread::sleep_for(10ms);
    }
    if (done == 0)
    {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the script did not end";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the call succeeded, 2: it is still marked as running";
    EXPECT_TRUE(Logged("WARNING: The script \"test\" was ended at line 2: the program is ending.")) << log.Text();
    EXPECT_TRUE(Logged("ERROR: Running function \"Forever\" failed: script ended: the program is ending"))
        << log.Text();
    EXPECT_FALSE(Platform::TerminationRequested()) << "this process goes on";
}
