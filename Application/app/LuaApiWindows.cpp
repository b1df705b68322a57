// Composition root: the script API's window functions: listing, showing and hiding windows, items and
// skin elements, window size and position, and script menus.
#include "app/LuaApi.h"
#include "app/LuaApiPrivate.h"

#include "core/Config.h"
#include "core/MenuIds.h"
#include "app/ControlWindow.h"
#include "app/Sorvandine.h"
#include "core/Util.h"
#include "dialogs/ContextMenu.h"
#include "skin/Skin.h"
#include "windows/build/WindowSet.h"
#include "windows/shell/Item.h"
#include "windows/shell/WindowContainer.h"

#include <memory>

namespace
{
/// The label that makes a script menu entry a separator (compared exactly).
const char* const MENU_SEPARATOR = "---";

/// Whether the window's WindowVisible setting is on.
bool IsVisibleSetting(const CWindowBase* window)
{
    const CConfig* config = window->Context().Settings();
    return config && config->WindowVisible.Get(window->GetSkinName(), window->Id);
}

/// Sets the window's WindowVisible setting and writes the settings at once.
void StoreVisibleSetting(const CWindowBase* window, bool visible)
{
    if (CConfig* config = window->Context().Settings())
    {
        config->WindowVisible.Set(window->GetSkinName(), window->Id, visible);
        config->WriteSettings(true);
    }
}

/// The skin of the current window set named exactly skinName; warns when there is none.
CSkin* FindSkinOrWarn(lua_State* L, const char* name, const wxString& skinName)
{
    CWindowSet* set = LuaApi::App(L).GetWindowSet();
    if (!set)
    {
        LuaApi::Warn(name, wxS("There is no current skin."));
        return nullptr;
    }
    CSkin* skin = set->FindSkin(skinName);
    if (!skin) LuaApi::Warn(name, wxS("The skin \"%s\" cannot be found. Is it active?"), skinName);
    return skin;
}

/// The script menu: its entries and the key each entry reports.
struct ScriptMenu
{
    std::unique_ptr<CContextMenu> menu = std::make_unique<CContextMenu>();
    std::vector<wxString> keys;
};

/// The text of a table key or value: a number formatted with "%g", a string as it is.
wxString KeyText(lua_State* L, int index)
{
    if (lua_isnumber(L, index)) return wxString::Format(wxS("%g"), static_cast<double>(lua_tonumber(L, index)));
    return lua_type(L, index) == LUA_TSTRING ? CUtil::FromUTF8(lua_tostring(L, index)) : wxString();
}

/// Fills the menu from the table at index, in the table's traversal order.
void BuildScriptMenu(lua_State* L, int table, ScriptMenu& script)
{
    lua_pushnil(L);
    while (lua_next(L, table) != 0)
    {
        const wxString key = KeyText(L, -2);
        const int type = lua_type(L, -1);
        const wxString label = type == LUA_TSTRING || type == LUA_TNUMBER ? KeyText(L, -1) : wxString();
        lua_pop(L, 1);
        LogDebug(wxS("Lua_ShowMenu(): %s - %s"), key, label);
        if (label == wxString::FromAscii(MENU_SEPARATOR))
        {
            script.menu->AppendSeparator();
            continue;
        }
        // Only the script range of menu ids reports a choice; later entries get ids no menu command
        // uses, so that choosing one can never run another command.
        const int index = static_cast<int>(script.keys.size());
        const int id = ID_MENU_SCRIPT_FIRST + index <= ID_MENU_SCRIPT_LAST ? ID_MENU_SCRIPT_FIRST + index : wxID_ANY;
        script.menu->Append(id, label);
        script.keys.push_back(key);
    }
}
} // namespace

namespace LuaApi
{
std::vector<CWindowBase*> FindWindowsOrWarn(lua_State* L, const char* name, const wxString& windowName)
{
    std::vector<CWindowBase*> windows = App(L).FindWindows(windowName);
    if (windows.empty()) Warn(name, wxS("The window \"%s\" was not found."), windowName);
    return windows;
}

std::vector<CWindowBase*> FindNamedWindows(lua_State* L, const char* name, const wxString& windowName)
{
    if (WarnIf(name, windowName.empty(), wxS("The window parameter is missing."))) return {};
    return FindWindowsOrWarn(L, name, windowName);
}

CWindowBase* FindFirstWindow(lua_State* L, const char* name, const wxString& windowName)
{
    const std::vector<CWindowBase*> windows = FindNamedWindows(L, name, windowName);
    return windows.empty() ? nullptr : windows.front();
}

CWindowContainer* FindSingleWindow(lua_State* L, const char* name, const wxString& windowName)
{
    const std::vector<CWindowBase*> windows = App(L).FindWindows(windowName);
    if (windows.empty())
    {
        Warn(name, wxS("Unable to find window \"%s\"."), windowName);
        return nullptr;
    }
    if (windows.size() > 1)
    {
        Warn(name, wxS("Found more than one window called \"%s\"."), windowName);
        return nullptr;
    }
    return dynamic_cast<CWindowContainer*>(windows.front());
}
} // namespace LuaApi

using namespace LuaApi;

int Lua_GetWindows(lua_State* L)
{
    std::vector<wxString> names;
    if (CWindowSet* set = App(L).GetWindowSet())
        for (CWindowContainer* window : set->GetWindows())
            if (window) names.push_back(window->GetSkinName() + wxS("::") + window->Id);
    PushTextTable(L, names, 0);
    return 1;
}

int Lua_HideWindow(lua_State* L)
{
    for (CWindowBase* window : FindNamedWindows(L, "HideWindow", CheckText(L, 1)))
    {
        StoreVisibleSetting(window, false);
        window->Hide(false);
    }
    return 0;
}

int Lua_ShowWindow(lua_State* L)
{
    for (CWindowBase* window : FindNamedWindows(L, "ShowWindow", CheckText(L, 1)))
    {
        StoreVisibleSetting(window, true);
        window->Redraw(true, false);
        // A window hidden for having no content shows again when it gets some.
        if (window->GetState() != WINDOW_STATE_EMPTY) window->Show();
    }
    return 0;
}

int Lua_IsWindowVisible(lua_State* L)
{
    for (CWindowBase* window : FindNamedWindows(L, "IsWindowVisible", CheckText(L, 1)))
    {
        if (!IsVisibleSetting(window)) continue;
        lua_pushboolean(L, 1);
        return 1;
    }
    return 0;
}

int Lua_GetAllItems(lua_State* L)
{
    const wxString windowName = CheckText(L, 1);
    if (windowName.empty()) return 0;
    CWindowContainer* window = FindSingleWindow(L, "GetAllItems", windowName);
    if (!window) return 0;
    std::vector<wxString> ids;
    for (const auto& item : window->Items)
        if (item) ids.push_back(item->Id);
    PushTextTable(L, ids, 0);
    return 1;
}

namespace
{
/// The item that (window name, item id) names, with the API's warnings; null when there is none.
CItem* FindItemOrWarn(lua_State* L, const char* name, const wxString& windowName, const wxString& itemId,
                      const wxString& notFound)
{
    CWindowContainer* window = FindSingleWindow(L, name, windowName);
    if (!window) return nullptr;
    CItem* item = window->FindItem(itemId);
    if (!item) Warn(name, notFound, itemId, windowName);
    return item;
}
} // namespace

int Lua_GetItemValue(lua_State* L)
{
    const wxString windowName = CheckText(L, 1);
    const wxString itemId = CheckText(L, 2);
    const wxString key = CheckText(L, 3);
    if (WarnIf("GetItemValue", windowName.empty() || itemId.empty() || key.empty())) return 0;
    CItem* item =
        FindItemOrWarn(L, "GetItemValue", windowName, itemId, wxS("Unable to find item \"%s\" from window \"%s\"."));
    if (!item) return 0;
    PushText(L, item->Get(key));
    return 1;
}

int Lua_SetItemValue(lua_State* L)
{
    const wxString windowName = CheckText(L, 1);
    const wxString itemId = CheckText(L, 2);
    const wxString key = CheckText(L, 3);
    const wxString value = CheckText(L, 4);
    if (WarnIf("SetItemValue", windowName.empty() || itemId.empty() || key.empty())) return 0;
    if (CItem* item =
            FindItemOrWarn(L, "SetItemValue", windowName, itemId, wxS("Unable to find item %s from window \"%s\".")))
        item->Set(key, value);
    return 0;
}

int Lua_GetElementValue(lua_State* L)
{
    const wxString skinName = CheckText(L, 1);
    const wxString element = CheckText(L, 2);
    const wxString key = CheckText(L, 3);
    if (WarnIf("GetElementValue", skinName.empty() || element.empty() || key.empty())) return 0;
    CSkin* skin = FindSkinOrWarn(L, "GetElementValue", skinName);
    if (!skin) return 0;
    PushText(L, skin->Get(element, key));
    return 1;
}

int Lua_SetElementValue(lua_State* L)
{
    const wxString skinName = CheckText(L, 1);
    const wxString element = CheckText(L, 2);
    const wxString key = CheckText(L, 3);
    const wxString value = CheckText(L, 4);
    if (WarnIf("SetElementValue", skinName.empty() || element.empty() || key.empty())) return 0;
    if (CSkin* skin = FindSkinOrWarn(L, "SetElementValue", skinName)) skin->Set(element, key, value);
    return 0;
}

int Lua_ShowMenu(lua_State* L)
{
    const int x = CheckInt(L, 1);
    const int y = CheckInt(L, 2);
    luaL_checktype(L, 3, LUA_TTABLE);
    CControlWindow* control = App(L).GetControlWindow();
    ScriptMenu script;
    BuildScriptMenu(L, 3, script);

    wxString chosenKey;
    if (control)
    {
        control->ScriptMenuChoice = 0;
        const CLuaWaitScope waiting; // the user's time to choose is not the script's
        // (-1, -1) is the toolkit's default position: the mouse pointer.
        control->PopupMenu(script.menu.get(), x, y);
        const int chosen = control->ScriptMenuChoice;
        if (chosen != 0)
        {
            const int index = chosen - ID_MENU_SCRIPT_FIRST;
            if (index >= 0 && index < static_cast<int>(script.keys.size()))
                chosenKey = script.keys[static_cast<size_t>(index)];
            else
                Warn("ShowMenu", wxS("The chosen index (%i) is out of bounds."), index);
        }
    }
    script.menu.reset();
    PushText(L, chosenKey);
    return 1;
}

namespace
{
int PushPair(lua_State* L, int first, int second)
{
    lua_pushinteger(L, first);
    lua_pushinteger(L, second);
    return 2;
}
} // namespace

int Lua_GetWindowSize(lua_State* L)
{
    const CWindowBase* window = FindFirstWindow(L, "GetWindowSize", CheckText(L, 1));
    return window ? PushPair(L, window->GetSize().x, window->GetSize().y) : 0;
}

int Lua_GetWindowPosition(lua_State* L)
{
    const CWindowBase* window = FindFirstWindow(L, "GetWindowPosition", CheckText(L, 1));
    return window ? PushPair(L, window->GetPosition().x, window->GetPosition().y) : 0;
}

int Lua_SetWindowPosition(lua_State* L)
{
    const wxString windowName = CheckText(L, 1);
    const int x = CheckInt(L, 2);
    const int y = CheckInt(L, 3);
    CWindowBase* window = FindFirstWindow(L, "SetWindowPosition", windowName);
    if (!window) return 0;
    window->Move(x, y, false);
    // A window placed by a script hangs on nothing any more.
    if (CConfig* config = App(L).GetConfig())
    {
        config->LinkedScreenEdge.Set(window->GetSkinName(), window->Id, 0);
        config->LinkedWindow.Set(window->GetSkinName(), window->Id, wxEmptyString);
    }
    // Move event id 1: the window stores its position when SaveWindowPosition is on.
    wxMoveEvent moved(wxPoint(x, y), 1);
    window->ProcessEvent(moved);
    window->Redraw(true, true);
    return 0;
}
