// Composition root: the script API. The 43 functions scripts call (globals "Sorvandine_<Name>", C
// functions Lua_<Name>); they reach the store, the windows, the dialogs and the application (given to them
// as an upvalue), so they live above all of them. The state they run in is data/LuaState.h. Everything here runs on the GUI
// thread.
//
// The Lua library is the C++ build: a Lua error unwinds the C++ frames of the API functions as an
// exception, so those functions hold everything they own in RAII objects and never catch (...).
#pragma once

#include "data/LuaState.h"

class CSorvandine;

/// Registers the 43 API functions as globals of L, in their fixed order; each carries app (which outlives
/// the state) as its first upvalue and acts on it.
void Lua_RegisterFunctions(lua_State* L, CSorvandine& app);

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
