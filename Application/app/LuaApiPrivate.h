// Composition root: what the script API's source files share: reading arguments, pushing results,
// the warning convention and the window lookups of the API.
#pragma once

#include "core/Log.h"

#include <wx/string.h>
#include <vector>

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
}

class CSorvandine;
class CWindowBase;
class CWindowContainer;

namespace LuaApi
{
/// The application the API functions were registered for: the light userdata every function carries as
/// its first upvalue.
CSorvandine& App(lua_State* L);

/// A required string argument as text: UTF-8, else the system code page (raises the library's
/// argument error when it is missing or no string).
wxString CheckText(lua_State* L, int arg);
/// An optional string argument as text; absent or nil gives an empty text.
wxString OptText(lua_State* L, int arg);
/// A required number argument as int (truncated toward zero, limited to the int range).
int CheckInt(lua_State* L, int arg);
/// Pushes the text as a UTF-8 string.
void PushText(lua_State* L, const wxString& text);
/// Pushes a new table holding the texts at keys first, first + 1, ... .
void PushTextTable(lua_State* L, const std::vector<wxString>& texts, int first);

/// Logs a warning of the API function name: "Lua_<name>(): " followed by the formatted text.
template <typename... Args> void Warn(const char* name, const wxString& format, Args&&... args)
{
    LogWarning(wxS("Lua_%s(): %s"), name, LogDetail::Format(format, std::forward<Args>(args)...));
}
/// The warning for an empty required string.
extern const wxChar* const MISSING_PARAMETER; // "Some parameter is missing"
/// When failed is true, warns with the text and gives true: the function then returns nothing.
bool WarnIf(const char* name, bool failed, const wxString& warning = MISSING_PARAMETER);

/// The windows the name finds (Sorvandine::FindWindows); warns "The window "%s" was not found." when
/// there is none.
std::vector<CWindowBase*> FindWindowsOrWarn(lua_State* L, const char* name, const wxString& windowName);
/// The single skin window the name finds; warns and gives null when none or several match.
CWindowContainer* FindSingleWindow(lua_State* L, const char* name, const wxString& windowName);
/// FindWindowsOrWarn, warning "The window parameter is missing." for an empty name.
std::vector<CWindowBase*> FindNamedWindows(lua_State* L, const char* name, const wxString& windowName);
/// The first window FindNamedWindows gives, or null.
CWindowBase* FindFirstWindow(lua_State* L, const char* name, const wxString& windowName);
} // namespace LuaApi
