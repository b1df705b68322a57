// Calendar data: the script state. A state with the standard libraries that loads source text only,
// its globals dump, and the marker of running script calls. The script API (app/LuaApi.h) registers
// its functions into such a state; the call helper (LuaCall.h) calls into it. GUI thread only.
#pragma once

#include <wx/string.h>

#include <functional>

struct lua_State;

/// A new script state with the standard libraries, in which no precompiled chunk can be loaded:
/// load, loadstring, loadfile, dofile and the Lua-file searcher of require accept source text only.
/// Null when the library cannot make a state.
lua_State* Lua_CreateState();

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
    /// Runs refresh once the outermost running call has ended (the one request waiting; a later
    /// request replaces it). The application passes how it asks for a refresh.
    static void DeferRefresh(std::function<void()> refresh);
};
