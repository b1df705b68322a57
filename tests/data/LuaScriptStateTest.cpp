// Tests of the script state and the calls into it: text-only chunk loading, the scripts folder, the
// globals dump, running actions, script timers, global event handlers and the refresh that waits for
// a running script.
#include "data/LuaTestSupport.h"

#include "core/Action.h"
#include "core/MessageFunnel.h"
#include "core/Util.h"
#include "data/LuaState.h"
#include "skin/SkinManager.h"

#include <wx/filename.h>

#include <chrono>

using namespace LuaTest;

namespace
{
// Builds an action as RunFunction() takes it: the function's name, and the arguments as two lists
// that run in parallel, names in one and values in the other.
CAction MakeAction(const wxString& name, std::initializer_list<const wxChar*> values)
{
    CAction action;
    action.Name = name;
    for (const wxChar* value : values)
    {
        // The size is read before the new name is added, so the arguments are called arg0, arg1
        // and so on.
        action.Arguments.Add(wxString::Format(wxS("arg%zu"), action.Arguments.size()));
        action.Values.Add(value);
    }
    return action;
}
} // namespace

using LuaScriptState = LuaFixture;

TEST_F(LuaScriptState, PrecompiledChunksCannotBeLoadedFromAnyPath)
{
    ::Test::TempDir dir;
    // The script joins folder and file name without anything between them, so the path has to end
    // with a separator.
    const std::string folder = dir.Path().ToStdString();
    EXPECT_EQ(Run("local folder = '" + folder +
                  "'\n"
                  "local function write(name, text)\n"
                  "  local f = assert(io.open(folder .. name, 'wb')); f:write(text); f:close()\n"
                  "end\n"
                  "local chunk = string.dump(function() return 42 end)\n"
                  "write('binary.lua', chunk)\n"
                  "write('shebang.lua', '#!/usr/bin/lua\\n' .. chunk)\n"
                  "write('text.lua', 'return 7')\n"
                  "write('textmod.lua', 'return { answer = 8 }')\n"
                  "write('binmod.lua', chunk)\n"
                  "write('lines.lua', '#!/usr/bin/lua\\nerror(\"boom\")')\n"
                  "package.path = folder .. '?.lua'\n"
                  "local function refused(f, ...)\n"
                  "  local ok, result, message = pcall(f, ...)\n"
                  "  local text = ok and tostring(message) or tostring(result)\n"
                  "  assert(not ok or result == nil, 'loaded')\n"
                  "  assert(text:find('precompiled'), text)\n"
                  "end\n"
                  "refused(loadstring, chunk)\n"
                  "local pieces = { chunk:sub(1, 1), chunk:sub(2) }\n"
                  "refused(load, function() return table.remove(pieces, 1) end)\n"
                  "refused(loadfile, folder .. 'binary.lua')\n"
                  "refused(loadfile, folder .. 'shebang.lua')\n"
                  "refused(dofile, folder .. 'binary.lua')\n"
                  "refused(require, 'binmod')\n"
                  "-- Source text still loads everywhere.\n"
                  "assert(loadstring('return 42')() == 42)\n"
                  "local parts = { 'return ', '4', '3' }\n"
                  "assert(load(function() return table.remove(parts, 1) end)() == 43)\n"
                  "assert(loadfile(folder .. 'text.lua')() == 7)\n"
                  "assert(dofile(folder .. 'text.lua') == 7)\n"
                  "assert(require('textmod').answer == 8)\n"
                  "local ok, message = pcall(dofile, folder .. 'lines.lua')\n"
                  "assert(not ok and message:find('lines.lua:2: boom'), message)\n"
                  "local missing, why = loadfile(folder .. 'none.lua')\n"
                  "assert(missing == nil and why:find('cannot open'), why)\n"),
              "");
}

TEST_F(LuaScriptState, ScriptsFolderRunsTextScriptsAndRefusesPrecompiledOnes)
{
    ::Test::ProcessLock lock("scripts-folder");
    // This is the application's own scripts folder, not one made for the test, so test processes
    // running side by side would see each other's files. The lock keeps them apart.
    const wxString folder = wxGetApp().GetPath(PATH_SCRIPTS);
    // Stops before anything is written: the folder is removed with all its contents below, and
    // files left over from elsewhere would change what is loaded.
    ASSERT_FALSE(wxFileName::DirExists(folder)) << "left over: " << folder;
    ::Test::WriteFile(folder + wxS("a.lua"), "first = 'a'");
    ::Test::WriteFile(folder + wxS("c.lua"), "third = ");
    ::Test::WriteFile(folder + wxS("d.lua"), "error('stopped')");
    ::Test::WriteFile(folder + wxS("e.lua.txt"), "fifth = first");
    ::Test::WriteFile(folder + wxS("notes.txt"), "ignored = true");
    ::Test::WriteFile(folder + wxS(".hidden.lua"), "hidden = true");
    ::Test::WriteFile(folder + wxS("folder.lua/inner.lua"), "inner = true");
    // The precompiled script is written by Lua itself, since string.dump is what produces such a
    // chunk. Its name puts it between a.lua and c.lua, so the scripts after it show that a refusal
    // does not end the run.
    EXPECT_EQ(Run("local f = assert(io.open('" + (folder + wxS("b.lua")).ToStdString() +
                  "', 'wb'))\n"
                  "f:write(string.dump(function() second = 'b' end)); f:close()"),
              "");

    CSkinManager manager;
    // The result is kept and checked only after the folder is gone, so that a failed check cannot
    // leave it behind for the next run.
    const bool loaded = manager.LoadScripts(L);
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);

    // Loading counts as successful although three scripts fail: b.lua is refused, c.lua does not
    // compile and d.lua raises.
    EXPECT_TRUE(loaded);
    EXPECT_EQ(Global("first"), "a");
    EXPECT_EQ(Global("second"), "nil");
    // e.lua.txt copies the global set by a.lua, so the value "a" proves that both ran in the same
    // state, and in this order.
    EXPECT_EQ(Global("fifth"), "a"); // every name holding ".lua" runs, in name order
    EXPECT_EQ(Global("ignored"), "nil");
    EXPECT_EQ(Global("hidden"), "nil"); // hidden files and folders are passed over
    EXPECT_EQ(Global("inner"), "nil");
    EXPECT_TRUE(Logged("DEBUG: Scanning folder for scripts: " + folder.ToStdString()));
    EXPECT_TRUE(Logged("DEBUG: Found file: a.lua"));
    EXPECT_TRUE(Logged("DEBUG: Found file: e.lua.txt"));
    EXPECT_FALSE(Logged("Found file: notes.txt"));
    const std::string path = folder.ToStdString();
    // The wording tells the two stages apart: "Unable to load" is for a chunk that cannot be
    // compiled, as b.lua and c.lua, "Unable to parse" for one that compiles and then raises, as
    // d.lua.
    EXPECT_TRUE(Logged("ERROR: Unable to load script \"" + path + "b.lua\""));
    EXPECT_TRUE(Logged("precompiled chunks are not accepted"));
    EXPECT_TRUE(Logged("ERROR: Unable to load script \"" + path + "c.lua\""));
    // Lua names the chunk by its path, shortened to "..." and its end when the path is long: only the
    // end of the message is the same in every checkout.
    const std::string parseError = "ERROR: Unable to parse script \"" + path + "d.lua\": ";
    const std::string reason = "d.lua:1: stopped";
    const std::vector<std::string> lines = log.Lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const std::string& line)
                            {
                                // The length comes first: it keeps the two parts from overlapping,
                                // and without it the subtraction below could wrap round for a line
                                // shorter than the reason.
                                return line.size() >= parseError.size() + reason.size() &&
                                       line.compare(0, parseError.size(), parseError) == 0 &&
                                       line.compare(line.size() - reason.size(), reason.size(), reason) == 0;
                            }));
}

TEST_F(LuaScriptState, GlobalsDumpListsEveryKeyAndSurvivesKeysThatAreNoStrings)
{
    // Keys of three kinds that are not strings: a whole number, a fraction and a boolean.
    EXPECT_EQ(Run("_G[1] = 'one'\n_G[2.5] = 'two'\n_G[true] = 'three'\nmyGlobal = 4"), "");
    // Turning a number key into text in place, as lua_tolstring does, confuses lua_next and can
    // end the walk with an error. The dump has to work on a copy of the key.
    Lua_DumpGlobals(L);
    const std::vector<std::string> lines = log.Lines();
    // Gives the index of the first line equal to the text, or the number of lines when there is
    // none. A missing key thus fails the check "found < end" below.
    auto at = [&](const std::string& text) { return std::find(lines.begin(), lines.end(), text) - lines.begin(); };
    const auto begin = at("--------LUA GLOBALS--------");
    const auto end = at("------------------------");
    ASSERT_LT(begin, end);
    EXPECT_EQ(lines[static_cast<size_t>(end - 1)], "");
    // The key true is listed by the name of its type, "boolean". The last three stand for a
    // script's own global, a function of the script API and a library of Lua.
    for (const char* key : {"1", "2.5", "boolean", "myGlobal", "Sorvandine_Log", "string"})
    {
        const auto found = at(key);
        EXPECT_TRUE(found > begin && found < end) << key;
    }
    // The numeric keys are still numbers: the walk left them alone.
    EXPECT_EQ(Run("assert(rawget(_G, 1) == 'one' and rawget(_G, '1') == nil and _G[2.5] == 'two')"), "");
}

TEST_F(LuaScriptState, RunFunctionCallsTheNamedFunctionWithTheValues)
{
    // Greet adds the number of its arguments, so that an empty one at the end shows: three values
    // with the last one empty give "x|\xc3\xbc|#3".
    EXPECT_EQ(Run("function Greet(...) got = table.concat({...}, '|') .. '#' .. select('#', ...) end\n"
                  "function Fail() error('bad things') end\n"
                  "calls = 0\n"
                  "function Count() calls = calls + 1 end"),
              "");
    CSorvandine& app = wxGetApp();
    // The wide character has to arrive in Lua as the two UTF-8 bytes C3 BC.
    const CAction greet = MakeAction(wxS("Greet"), {wxS("x"), L"\u00fc", wxS("")});
    app.RunFunction(&greet);
    EXPECT_EQ(Global("got"), "x|\xc3\xbc|#3");

    const CAction fail = MakeAction(wxS("Fail"), {});
    const CAction missing = MakeAction(wxS("Missing"), {});
    const CAction count = MakeAction(wxS("Count"), {});
    // The two failing calls come before Count on purpose: the 1 read below means that the state
    // was still usable after them. The null action calls nothing and must not crash.
    app.RunFunction(&fail);
    app.RunFunction(&missing);
    app.RunFunction(&count);
    app.RunFunction(nullptr);
    // "test" is the name of the chunk that Run() loads, and 2 the line on which Fail is defined.
    EXPECT_TRUE(Logged("ERROR: Running function \"Fail\" failed: test:2: bad things"));
    EXPECT_TRUE(Logged("ERROR: Running function \"Missing\" failed: attempt to call a nil value"));
    EXPECT_EQ(Global("calls"), "1");

    // A script that guards its globals raises while the name is looked up: logged, not fatal.
    EXPECT_EQ(Run("setmetatable(_G, { __index = function(_, name) error('undeclared ' .. name, 2) end })"), "");
    const CAction strict = MakeAction(wxS("Undeclared"), {});
    app.RunFunction(&strict);
    EXPECT_TRUE(Logged("ERROR: Running function \"Undeclared\" failed: undeclared Undeclared"));
    // Count is a real global, so the guard is not asked: __index is called only for names that are
    // missing.
    app.RunFunction(&count);
    EXPECT_EQ(Run("assert(calls == 2)"), "");
}

TEST_F(LuaScriptState, TimersRunUntilTheirFunctionReturnsFalse)
{
    CControlWindow* control = wxGetApp().GetControlWindow();
    // Three ways for a timer function to end. The first returns nothing twice and false on its
    // third tick, which stops it; the second returns nothing and goes on; the third raises each
    // time and goes on too.
    EXPECT_EQ(Run("ticks, forever, failures = 0, 0, 0\n"
                  "Sorvandine_CreateTimer(20, function(data)\n"
                  "  ticks = ticks + 1; seen = data\n"
                  "  if ticks == 3 then return false end\n"
                  "end, 'payload')\n"
                  "Sorvandine_CreateTimer(20, function() forever = forever + 1 end)\n"
                  "Sorvandine_CreateTimer(20, function() failures = failures + 1; error('tick failed') end)"),
              "");
    ASSERT_EQ(control->ScriptTimers.size(), 3u);
    // Timers are listed in the order of their creation. Without a data argument the text is empty,
    // not missing.
    EXPECT_EQ(control->ScriptTimers[0]->data, wxS("payload"));
    EXPECT_EQ(control->ScriptTimers[1]->data, wxS(""));

    // Only the first timer can leave the list, so two entries mean that its third tick is over.
    EXPECT_TRUE(::Test::WaitFor([&] { return control->ScriptTimers.size() == 2; }, 5000));
    // Taken after the first timer has stopped, so that a different value later proves the others
    // are still running.
    const std::string forever = Global("forever");
    EXPECT_TRUE(
        ::Test::WaitFor([&] { return Global("forever") != forever && std::stoi(Global("failures")) > 3; }, 5000));
    // Read again after the others have gone on for a while: a timer that was not really stopped
    // would have counted further.
    EXPECT_EQ(Global("ticks"), "3");
    EXPECT_EQ(Global("seen"), "payload");
    EXPECT_TRUE(Logged("ERROR: Script timer callback failed: test:7: tick failed"));
}

TEST_F(LuaScriptState, ATimerThatRunsPastTheTimeBudgetTwiceIsStopped)
{
    // Puts the earlier time budget back when the test ends, also when an ASSERT leaves it early.
    // Otherwise the scripts of later tests would be cut off after 100 ms.
    struct ScopedBudget
    {
        std::chrono::milliseconds previous = Lua_SetTimeBudget(std::chrono::milliseconds(100));
        ~ScopedBudget() { Lua_SetTimeBudget(previous); }
    } budget;
    CControlWindow* control = wxGetApp().GetControlWindow();
    // One that never ends, one that overruns once and then ends at once, one that fails quickly every time.
    EXPECT_EQ(
        Run("stuck, once, failing = 0, 0, 0\n"
            "Sorvandine_CreateTimer(20, function() stuck = stuck + 1; while true do end end)\n"
            "Sorvandine_CreateTimer(20, function() once = once + 1; if once == 1 then while true do end end end)\n"
            "Sorvandine_CreateTimer(20, function() failing = failing + 1; error('no', 0) end)"),
        "");
    ASSERT_EQ(control->ScriptTimers.size(), 3u);
    // The endless function needs two runs of about 100 ms before it is stopped, so the limit of 10
    // seconds leaves plenty of room for a slow machine.
    EXPECT_TRUE(::Test::WaitFor([&] { return control->ScriptTimers.size() == 2; }, 10000));
    // Exactly 2: the first overrun leaves the timer running and the second stops it. The timer
    // that overran once and the one that fails quickly are both kept, so neither a single overrun
    // nor an ordinary error is enough.
    EXPECT_EQ(Global("stuck"), "2");
    // The others go on.
    const int once = std::stoi(Global("once")), failing = std::stoi(Global("failing"));
    // Measured from counts taken after the stop. More than three further runs of each show that
    // they go on for good and do not just finish a last tick.
    EXPECT_TRUE(::Test::WaitFor(
        [&] { return std::stoi(Global("once")) > once + 3 && std::stoi(Global("failing")) > failing + 3; }, 10000));
    EXPECT_EQ(control->ScriptTimers.size(), 2u);
    EXPECT_TRUE(Logged("ERROR: A script timer ran past the time budget 2 times: it is stopped."));
    // Two timers are still running and would go on firing after the test.
    control->ClearScriptTimers();
}

TEST_F(LuaScriptState, ATimerThatCreatesTimersAndStopsLeavesTheOthersRunning)
{
    CControlWindow* control = wxGetApp().GetControlWindow();
    // Creating a timer while the list is walked moves its records; the stop must still hit its own.
    EXPECT_EQ(Run("made = 0\n"
                  "Sorvandine_CreateTimer(20, function()\n"
                  "  for i = 1, 20 do Sorvandine_CreateTimer(60000, function() end) end\n"
                  "  made = made + 1\n"
                  "  return false\n"
                  "end)"),
              "");
    // Kept for comparing addresses only, as the record is gone once the timer stops. The twenty
    // others are created while it still exists, so none of them can have taken over its address.
    CScriptTimerInfo* first = control->ScriptTimers[0].get();
    EXPECT_TRUE(::Test::WaitFor([&] { return Global("made") == "1"; }, 5000));
    // 21 timers less the one that stopped itself. The loop below makes sure that the right one was
    // removed, and that the timers of the others were not stopped along with it.
    ASSERT_EQ(control->ScriptTimers.size(), 20u);
    for (const auto& info : control->ScriptTimers)
    {
        EXPECT_NE(info.get(), first);
        EXPECT_TRUE(info->timer->IsRunning());
    }
}

TEST_F(LuaScriptState, TimerIntervalsBelowTenMillisecondsBecomeTen)
{
    CControlWindow* control = wxGetApp().GetControlWindow();
    const struct
    {
        // Text and not a number, as it is pasted into the script: this way "0.5" and "-5" reach
        // the function just as a script would write them.
        const char* asked;
        int interval;
    } cases[] = {{"-5", 10}, {"0", 10}, {"0.5", 10}, {"9", 10}, {"10", 10}, {"11", 11}, {"250", 250}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(Run(std::string("Sorvandine_CreateTimer(") + c.asked + ", function() end)"), "");
        ASSERT_FALSE(control->ScriptTimers.empty());
        // The timers of the earlier cases stay in the list, so the one just created is the last.
        EXPECT_EQ(control->ScriptTimers.back()->timer->GetInterval(), c.interval) << c.asked;
        EXPECT_TRUE(control->ScriptTimers.back()->timer->IsRunning()) << c.asked;
    }
    control->ClearScriptTimers();
}

TEST_F(LuaScriptState, ATimerWhoseFunctionKeepsFailingLogsOneLineASecond)
{
    CControlWindow* control = wxGetApp().GetControlWindow();
    // With an interval of a minute the timer does not fire by itself here; the firings come from
    // the loop below. Level 0 keeps the place out of the message, so the line is the same as in
    // "failed".
    EXPECT_EQ(Run("failures = 0\n"
                  "Sorvandine_CreateTimer(60000, function() failures = failures + 1; error('tick failed', 0) end)"),
              "");
    ASSERT_EQ(control->ScriptTimers.size(), 1u);
    wxTimer& timer = *control->ScriptTimers[0]->timer;
    // The timer fires by hand at pinned clock times.
    struct ScopedNow
    {
        // An invalid time takes the override off again, so that later tests see the real clock.
        ~ScopedNow() { CUtil::SetNowOverride(wxInvalidDateTime); }
    } restore;
    const wxDateTime start(14, wxDateTime::Mar, 2024, 12, 0, 0);
    const std::string failed = "ERROR: Script timer callback failed: tick failed";
    struct Step
    {
        int afterMs; ///< clock time of the firings
        int firings;
        const char* line; ///< the line they log (after "failed"), or null for none
    };
    // A line opens a second in which further failures are only counted. At 0 ms the first of five
    // is logged and four are counted; three more at 500 ms make the 7 reported at 1000 ms. At 1999
    // ms only 999 ms have passed, so both are counted, and the firing at 2000 ms reports them. By
    // 60000 ms nothing is left to report and the line is plain.
    const Step steps[] = {
        {0, 5, ""},
        {500, 3, nullptr},
        {1000, 1, " (7 failures since the last line not logged)"},
        {1999, 2, nullptr},
        {2000, 1, " (2 failures since the last line not logged)"},
        {60000, 1, ""},
    };
    int firings = 0;
    for (const Step& step : steps)
    {
        // The clock stands still during a step, so all its firings happen at the same moment
        // however long the loop takes.
        CUtil::SetNowOverride(start + wxTimeSpan::Milliseconds(step.afterMs));
        const std::vector<std::string> before = log.Lines();
        for (int i = 0; i < step.firings; ++i)
        {
            // Calls the handler directly with an event for this timer, just as if it had run out.
            wxTimerEvent event(timer);
            control->OnScriptTimer(event);
        }
        firings += step.firings;
        std::vector<std::string> lines = log.Lines();
        // Cuts off what was logged before this step, leaving its own lines.
        lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(before.size()));
        const std::vector<std::string> expected =
            step.line ? std::vector<std::string>{failed + step.line} : std::vector<std::string>{};
        EXPECT_EQ(lines, expected) << "at " << step.afterMs << " ms";
    }
    // Holding back lines must not hold back calls: all 13 firings reached the function.
    EXPECT_EQ(Global("failures"), std::to_string(firings));
    EXPECT_EQ(control->ScriptTimers.size(), 1u) << "a failing function keeps its timer";
}

TEST_F(LuaScriptState, GlobalEventHandlersGetNilAndTheirData)
{
    CControlWindow* control = wxGetApp().GetControlWindow();
    // The first handler registers another one for the same event while the handlers are being run,
    // so the list grows during the walk. The empty third argument, the window name, makes the
    // handlers global.
    EXPECT_EQ(Run("Sorvandine_SetEventHandler(function(event, data)\n"
                  "  resumed = tostring(event) .. ':' .. data\n"
                  "  Sorvandine_SetEventHandler(function() late = true end, 1000, '')\n"
                  "end, 1000, '', 'wake')\n"
                  "Sorvandine_SetEventHandler(function() other = true end, 7, '')"),
              "");
    ASSERT_EQ(control->EventHandlers.size(), 2u);
    // Shows that the 1000 used in the script is SCRIPT_EVENT_RESUME.
    EXPECT_EQ(control->EventHandlers[0]->eventId, SCRIPT_EVENT_RESUME);
    EXPECT_EQ(control->EventHandlers[0]->data, wxS("wake"));

    control->RunEventHandlers(SCRIPT_EVENT_RESUME);
    // A window's name has no place in a global event, so the first argument is nil; the second is
    // the text given when the handler was set.
    EXPECT_EQ(Global("resumed"), "nil:wake");
    // The handler for event 7 must be left alone when another event is run.
    EXPECT_EQ(Global("other"), "nil");
    // Two handlers from the script and the one added during the run: running an event removes none
    // of them.
    EXPECT_EQ(control->EventHandlers.size(), 3u);
}

TEST_F(LuaScriptState, RefreshWaitsForTheRunningScript)
{
    CSorvandine& app = wxGetApp();
    // Compared again after the action: the same number means that the Lua state was not replaced
    // while its script was running.
    const unsigned serial = app.GetLuaStateSerial();
    // Refresh commands reach the control window's handler only while a script runs; afterwards they
    // are counted here instead of rebuilding the test's application.
    int whileRunning = 0, afterwards = 0;
    app.GetControlWindow()->Bind(
        wxEVT_CONTROL_COMMAND,
        [&](wxCommandEvent& event)
        {
            // Skip() passes the command on to the window's own handler, which has to notice the
            // running script and put the refresh off. Afterwards the command ends here.
            if (CLuaCallScope::IsActive())
            {
                ++whileRunning;
                event.Skip();
            }
            else
                ++afterwards;
        },
        ID_CMD_REFRESH);
    // The message box stands for any nested event loop a script can run.
    CMessageFunnel::Responder previous = CMessageFunnel::SetResponder(
        [](const MessageRequest&)
        {
            // Delivers the refresh command queued by the script while that script is still waiting
            // for the answer to its message. A refresh carried out now would take away the state
            // under the running function.
            wxTheApp->ProcessPendingEvents();
            return static_cast<int>(wxID_OK);
        });
    // The order matters: the refresh is asked for first, so that it is already waiting when the
    // message runs its events. "after" is set only if the script survives both calls.
    EXPECT_EQ(Run("function Act()\n"
                  "  Sorvandine_Refresh()\n"
                  "  Sorvandine_Message('Working', 4)\n"
                  "  after = 'done'\n"
                  "end"),
              "");
    const CAction act = MakeAction(wxS("Act"), {});
    app.RunFunction(&act);
    // The responder is shared by the whole process, so the earlier one is put back before anything
    // is checked.
    CMessageFunnel::SetResponder(previous);

    EXPECT_EQ(whileRunning, 1);
    EXPECT_EQ(app.GetLuaStateSerial(), serial); // the state the script ran in is still there
    EXPECT_EQ(Global("after"), "done");
    // The end of the call only queues the command again. It arrives with the next round of events,
    // well after the script has returned.
    EXPECT_EQ(afterwards, 0);
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(afterwards, 1); // asked again once the script had ended
}
