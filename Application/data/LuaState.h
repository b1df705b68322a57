// Calendar data: the script state. A state with the standard libraries that loads source text only,
// its globals dump, the marker of running script calls and the watchdog that ends a call running too
// long. The script API (app/LuaApi.h) registers its functions into such a state; the call helper
// (LuaCall.h) calls into it. GUI thread only.
#pragma once

#include <wx/string.h>

#include <chrono>
#include <functional>

struct lua_State;

/// A new script state with the standard libraries, in which no precompiled chunk can be loaded:
/// load, loadstring, loadfile, dofile and the Lua-file searcher of require accept source text only.
/// Null when the library cannot make a state.
///
/// The state carries a watchdog (a count hook): a call from the program (CLuaCallScope) that has run
/// longer than the time budget, or any call once the process was asked to end
/// (Platform::TerminationRequested), is ended with a Lua error within its next thousand instructions,
/// and one line naming the script is logged. From then on the error is raised again at every
/// instruction until the call has unwound, so a script's pcall cannot keep it running, and xpcall
/// does not run the script's error handler for it; coroutines inherit the watchdog. Work inside a C
/// function (a long os.execute) is not interrupted; the call ends as soon as it runs script code again.
lua_State* Lua_CreateState();

/// How long one call from the program into a script may run (10 s unless set). The time spent waiting
/// for the user inside the call (CLuaWaitScope) does not count. Returns the previous budget.
std::chrono::milliseconds Lua_SetTimeBudget(std::chrono::milliseconds budget);

/// Whether the watchdog has ended the innermost running call because it ran past the time budget (not
/// because the program is ending). False outside a call.
bool Lua_CurrentCallOverran();

/// The clock the time budget is measured by; null restores the steady clock. Returns the previous one
/// (null for the steady clock). Tests make the time that passes during a call their own.
using LuaClock = std::chrono::steady_clock::time_point (*)();
LuaClock Lua_SetClock(LuaClock clock);

/// Loads source text as a chunk (pushes the function, returns 0) or refuses it (pushes the error
/// message, returns the error status); a precompiled chunk is always refused.
int Lua_LoadText(lua_State* L, const char* text, size_t size, const char* chunkName);
/// The same for a file (a first line starting with "#" is skipped, as the standalone interpreter does).
int Lua_LoadTextFile(lua_State* L, const wxString& path);

/// Logs every key of the global table at verbose level between two delimiter lines.
void Lua_DumpGlobals(lua_State* L);

/// Marks a call from the program into the script state for its lifetime (nesting allowed); the script
/// calls of LuaCall.h enter it. A script can run a nested event loop (a message box, a menu); while any
/// call runs, a refresh, which replaces the state and the windows the call may still use, waits until
/// the outermost call ended.
class CLuaCallScope
{
public:
    CLuaCallScope();
    ~CLuaCallScope();
    CLuaCallScope(const CLuaCallScope&) = delete;
    CLuaCallScope& operator=(const CLuaCallScope&) = delete;

    /// Whether a script call is running now.
    static bool IsActive();
    /// A number of the outermost call running now, the same for every call nested in it and different for
    /// each outermost call; 0 when none runs. What a script does many times in one call can be logged once.
    static unsigned long CurrentCall();
    /// Runs refresh once the outermost running call has ended (the one request waiting; a later
    /// request replaces it). The application passes how it asks for a refresh.
    static void DeferRefresh(std::function<void()> refresh);
};

/// Marks a wait for the user inside a script call (a modal message box, a menu) for its lifetime: the
/// time it takes does not count against the time budget of the running call. Nothing outside a call.
class CLuaWaitScope
{
public:
    CLuaWaitScope();
    ~CLuaWaitScope();
    CLuaWaitScope(const CLuaWaitScope&) = delete;
    CLuaWaitScope& operator=(const CLuaWaitScope&) = delete;

private:
    size_t m_Depth;
    std::chrono::steady_clock::time_point m_Start;
};
