// Calendar data: the script API. The 43 functions scripts call (globals "Sorvandine_<Name>", C
// functions Lua_<Name>), the script state with its text-only loaders, and the marker of running
// script calls. Everything here runs on the GUI thread.
//
// The Lua library is the C++ build: a Lua error unwinds the C++ frames of the API functions as an
// exception, so those functions hold everything they own in RAII objects and never catch (...).
#pragma once

#include <wx/string.h>

#include <functional>

struct lua_State;

/// Registers the 43 API functions as globals of L, in their fixed order.
void Lua_RegisterFunctions(lua_State* L);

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

// The API functions, in registration order. Each reads its arguments from L, pushes its results and
// returns their number; failed checks log a warning "Lua_<Name>(): ..." and return no value.
int Lua_Log(lua_State* L);
int Lua_Message(lua_State* L);
int Lua_GetDisplayDate(lua_State* L);
int Lua_SetDisplayDate(lua_State* L);
int Lua_Redraw(lua_State* L);
int Lua_Refresh(lua_State* L);
int Lua_Execute(lua_State* L);
int Lua_Version(lua_State* L);
int Lua_GetAlarmItems(lua_State* L);
int Lua_DismissAlarm(lua_State* L);
int Lua_SnoozeAlarm(lua_State* L);
int Lua_GetWindows(lua_State* L);
int Lua_HideWindow(lua_State* L);
int Lua_ShowWindow(lua_State* L);
int Lua_IsWindowVisible(lua_State* L);
int Lua_OpenDialog(lua_State* L);
int Lua_EnableCalendar(lua_State* L);
int Lua_GetAllItems(lua_State* L);
int Lua_GetItemValue(lua_State* L);
int Lua_SetItemValue(lua_State* L);
int Lua_GetElementValue(lua_State* L);
int Lua_SetElementValue(lua_State* L);
int Lua_QuickAdd(lua_State* L);
int Lua_GetOption(lua_State* L);
int Lua_SetOption(lua_State* L);
int Lua_GetVariable(lua_State* L);
int Lua_SetVariable(lua_State* L);
int Lua_CreateTimer(lua_State* L);
int Lua_Download(lua_State* L);
int Lua_DownloadElement(lua_State* L);
int Lua_SetEventHandler(lua_State* L);
int Lua_ConvertString(lua_State* L);
int Lua_GetString(lua_State* L);
int Lua_ShowMenu(lua_State* L);
int Lua_GetWindowSize(lua_State* L);
int Lua_GetWindowPosition(lua_State* L);
int Lua_SetWindowPosition(lua_State* L);
int Lua_ListAllComponents(lua_State* L);
int Lua_GetComponent(lua_State* L);
int Lua_DeleteComponent(lua_State* L);
int Lua_CreateComponent(lua_State* L);
int Lua_UpdateComponent(lua_State* L);
int Lua_FlushComponents(lua_State* L);
