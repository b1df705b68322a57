// Calendar data: the one way the program calls into the script state. Actions, script timers, global
// and window event handlers, download callbacks, loaded script files: every call goes through these
// functions, which run it protected, inside the call scope (CLuaCallScope), and log its failure.
//
// Ownership: the caller keeps the state, the registry reference and the callables; a call takes
// nothing over and releases nothing (a download's reference, say, is still the caller's to unref).
// The stack is balanced: after the call, success or failure, it holds what it held before (for
// Lua_CallTop: less the function).
//
// Arguments are pushed by a callable, results read by another; both run inside the protected call,
// so a Lua error they raise is reported like one of the function itself. A Lua function may keep the
// stack up to LUA_MINSTACK (20) slots without checking: a callable that pushes more calls
// lua_checkstack first. A callable must not throw anything but Lua errors; code that may throw C++
// exceptions of its own runs before the call.
//
// Errors: a failed call (a Lua error in the function or a callable, a name that is no function, too
// little memory) logs one error line, the given failure text followed by the Lua error message, and
// returns false. Nothing is shown to the user. A call that repeats (a script timer) can pass a failure
// limit, which keeps its failures to one line a second.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <functional>

struct lua_State;

/// Pushes the arguments of a script call onto L and gives their number.
using LuaPushArguments = std::function<int(lua_State* L)>;
/// Reads the results of a successful script call: they are at the top of L, the last one at -1. The
/// call pops them afterwards; the reader leaves the stack as it found it.
using LuaReadResults = std::function<void(lua_State* L)>;

/// The failure lines of one repeating call: at most one a second (by CUtil::Now); the next line logged
/// says how many failures in between were not.
class CLuaFailureLimit
{
public:
    /// Whether a failure now gets its line; one that does not is counted.
    bool Admit();
    /// The failures not logged since the last line, cleared.
    int TakeUnlogged();
    /// How many of the calls were ended for running past the time budget.
    int Overruns() const { return m_Overruns; }
    void CountOverrun() { ++m_Overruns; }

private:
    wxDateTime m_LastLine;
    int m_Unlogged = 0;
    int m_Overruns = 0;
};

/// Calls the global function of that name (UTF-8) with the arguments. A lookup that raises (a script
/// guarding its globals with a metatable) fails the call like any other error. A failure logs
/// "Running function "<name>" failed: <message>". Null L does nothing and gives false.
bool Lua_CallGlobal(lua_State* L, const wxString& name, const LuaPushArguments& arguments = nullptr, int results = 0,
                    const LuaReadResults& readResults = nullptr);

/// Calls the function held by a reference into the registry (luaL_ref(L, LUA_REGISTRYINDEX)); a
/// failure logs failure (e.g. "Script timer callback failed: ") followed by the message, as far as
/// limit (if given) lets it. Null L does nothing and gives false.
bool Lua_CallReference(lua_State* L, int reference, const wxString& failure,
                       const LuaPushArguments& arguments = nullptr, int results = 0,
                       const LuaReadResults& readResults = nullptr, CLuaFailureLimit* limit = nullptr);

/// Calls the function on top of L (a chunk just loaded, say) and pops it, whatever the outcome; a
/// failure logs failure followed by the message.
bool Lua_CallTop(lua_State* L, const wxString& failure, const LuaPushArguments& arguments = nullptr, int results = 0,
                 const LuaReadResults& readResults = nullptr);
