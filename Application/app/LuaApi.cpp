// Composition root: the script API: registration, the shared argument conventions, and the functions
// for logging, messages, the displayed date, alarms, dialogs, calendars, settings, skin variables,
// timers, downloads, global event handlers and texts. The window functions are in LuaApiWindows.cpp,
// the store functions in LuaApiStore.cpp.
#include "app/LuaApi.h"
#include "app/LuaApiPrivate.h"

#include "CalendarHandler.h"
#include "core/Config.h"
#include "core/ConfigGroup.h"
#include "core/MenuIds.h"
#include "app/ControlWindow.h"
#include "dialogs/DialogMessage.h"
#include "app/Sorvandine.h"
#include "core/Util.h"
#include "data/ComponentStore.h"
#include "platform/Desktop.h"
#include "skin/Skin.h"
#include "windows/build/WindowSet.h"
#include "windows/special/WindowAlarm.h"
#include "windows/shell/WindowContainer.h"

#include <wx/config.h>
#include <wx/intl.h>
#include <wx/strconv.h>

#include <climits>
#include <memory>
#include <cmath>

namespace
{

/// Menu commands Sorvandine_OpenDialog sends, by dialog name (compared without regard to case).
struct DialogCommand
{
    // Static literal, compared through CmpNoCase, so scripts may write "Event" or "EVENT" as well.
    const wxChar* name;
    // Sent as the id of a wxEVT_MENU event, so the dialog opens through the same handler as the
    // menu entry with that id.
    int menuId;
};
// Lua_OpenDialog walks this table and takes the first match; a further dialog needs only a row
// here and a menu handler for its id.
const DialogCommand DIALOG_COMMANDS[] = {
    {wxS("about"), wxID_ABOUT},        {wxS("event"), wxID_NEW},           {wxS("todo"), ID_MENU_NEW_TASK},
    {wxS("manager"), ID_MENU_MANAGER}, {wxS("options"), wxID_PREFERENCES},
};

// Looked up afresh on each call and only borrowed. Gives null when there is no window set or the
// set has no alarm window, so callers test the result.
CWindowAlarm* AlarmWindow(lua_State* L)
{
    CWindowSet* set = LuaApi::App(L).GetWindowSet();
    return set ? set->Alarm.get() : nullptr;
}

/// A registry reference to the function argument; released by whoever keeps it.
int ReferenceFunction(lua_State* L, int arg)
{
    // luaL_ref pops the value it stores, so a copy goes on top and the argument keeps its stack
    // position.
    lua_pushvalue(L, arg);
    // The registry entry keeps the function from being collected until someone calls luaL_unref
    // with this number.
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

/// The top-level group a script names ("GlobalSettings" and "/GlobalSettings" alike).
wxString TopLevelGroup(const wxString& group) { return group.StartsWith(wxS("/")) ? group : wxS("/") + group; }
} // namespace

// ---- Shared conventions ---------------------------------------------------------------------------

namespace LuaApi
{
// Works only while a closure made by Lua_RegisterFunctions is running, because the upvalue index
// refers to the running C function.
CSorvandine& App(lua_State* L) { return *static_cast<CSorvandine*>(lua_touserdata(L, lua_upvalueindex(1))); }

// Lua's string check also accepts numbers, so 5 arrives as "5". The length is not taken, so the
// text ends at the first zero byte.
wxString CheckText(lua_State* L, int arg) { return CUtil::FromUTF8(luaL_checklstring(L, arg, nullptr)); }

// Only an absent argument or nil selects the default; a table or a boolean still raises the
// argument error.
wxString OptText(lua_State* L, int arg) { return CUtil::FromUTF8(luaL_optlstring(L, arg, "", nullptr)); }

// Out-of-range numbers are limited rather than refused: 2.9 gives 2, -2.9 gives -2 and 1e12 gives
// INT_MAX.
int CheckInt(lua_State* L, int arg)
{
    const double number = luaL_checknumber(L, arg);
    // NaN fails both comparisons below and would reach the cast, which is undefined for it; hence
    // this test comes first.
    if (std::isnan(number)) return 0;
    // The limits are applied while the number is still a double, since converting a double outside
    // the int range is undefined behaviour.
    if (number >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (number <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(number);
}

void PushText(lua_State* L, const wxString& text)
{
    // The buffer is a named local so that its bytes stay valid until Lua has copied them. Passing
    // the length keeps embedded zero bytes.
    const wxScopedCharBuffer bytes = text.utf8_str();
    lua_pushlstring(L, bytes.data(), bytes.length());
}

// Leaves the table on top of the stack. With first = 0, three texts get the keys 0, 1 and 2, so
// ipairs in a script skips the first one; with first = 1 it visits all three.
void PushTextTable(lua_State* L, const std::vector<wxString>& texts, int first)
{
    // Sized in advance: array slots for the texts and one hash slot, which takes key 0 when
    // counting starts there.
    lua_createtable(L, static_cast<int>(texts.size()), 1);
    int key = first;
    for (const wxString& text : texts)
    {
        PushText(L, text);
        // Pops the text just pushed, which leaves the table on top again for the next round; -2 is
        // the table beneath the text.
        lua_rawseti(L, -2, key++);
    }
}

// The extern declaration in the private header gives this constant external linkage; without it a
// const at namespace scope would be local to this source file.
const wxChar* const MISSING_PARAMETER = wxS("Some parameter is missing");

// Hands the condition back so that a check, its warning and the early return fit in one if
// statement.
bool WarnIf(const char* name, bool failed, const wxString& warning)
{
    // The warning goes in as an argument of "%s", so a percent sign in it is not read as a format.
    if (failed) Warn(name, wxS("%s"), warning);
    return failed;
}
} // namespace LuaApi

using namespace LuaApi;

// ---- Registration ---------------------------------------------------------------------------------

void Lua_RegisterFunctions(lua_State* L, CSorvandine& app)
{
    // There is no closing null entry, because the loop below goes by the array's size;
    // luaL_register would need one.
    static const luaL_Reg functions[] = {
        {"Sorvandine_Log", Lua_Log},
        {"Sorvandine_Message", Lua_Message},
        {"Sorvandine_GetDisplayDate", Lua_GetDisplayDate},
        {"Sorvandine_SetDisplayDate", Lua_SetDisplayDate},
        {"Sorvandine_Redraw", Lua_Redraw},
        {"Sorvandine_Refresh", Lua_Refresh},
        {"Sorvandine_Execute", Lua_Execute},
        {"Sorvandine_Version", Lua_Version},
        {"Sorvandine_GetAlarmItems", Lua_GetAlarmItems},
        {"Sorvandine_DismissAlarm", Lua_DismissAlarm},
        {"Sorvandine_SnoozeAlarm", Lua_SnoozeAlarm},
        {"Sorvandine_GetWindows", Lua_GetWindows},
        {"Sorvandine_HideWindow", Lua_HideWindow},
        {"Sorvandine_ShowWindow", Lua_ShowWindow},
        {"Sorvandine_IsWindowVisible", Lua_IsWindowVisible},
        {"Sorvandine_OpenDialog", Lua_OpenDialog},
        {"Sorvandine_EnableCalendar", Lua_EnableCalendar},
        {"Sorvandine_GetAllItems", Lua_GetAllItems},
        {"Sorvandine_GetItemValue", Lua_GetItemValue},
        {"Sorvandine_SetItemValue", Lua_SetItemValue},
        {"Sorvandine_GetElementValue", Lua_GetElementValue},
        {"Sorvandine_SetElementValue", Lua_SetElementValue},
        {"Sorvandine_QuickAdd", Lua_QuickAdd},
        {"Sorvandine_GetOption", Lua_GetOption},
        {"Sorvandine_SetOption", Lua_SetOption},
        {"Sorvandine_GetVariable", Lua_GetVariable},
        {"Sorvandine_SetVariable", Lua_SetVariable},
        {"Sorvandine_CreateTimer", Lua_CreateTimer},
        {"Sorvandine_Download", Lua_Download},
        {"Sorvandine_DownloadElement", Lua_DownloadElement},
        {"Sorvandine_SetEventHandler", Lua_SetEventHandler},
        {"Sorvandine_ConvertString", Lua_ConvertString},
        {"Sorvandine_GetString", Lua_GetString},
        {"Sorvandine_ShowMenu", Lua_ShowMenu},
        {"Sorvandine_GetWindowSize", Lua_GetWindowSize},
        {"Sorvandine_GetWindowPosition", Lua_GetWindowPosition},
        {"Sorvandine_SetWindowPosition", Lua_SetWindowPosition},
        {"Sorvandine_ListAllComponents", Lua_ListAllComponents},
        {"Sorvandine_GetComponent", Lua_GetComponent},
        {"Sorvandine_DeleteComponent", Lua_DeleteComponent},
        {"Sorvandine_CreateComponent", Lua_CreateComponent},
        {"Sorvandine_UpdateComponent", Lua_UpdateComponent},
        {"Sorvandine_FlushComponents", Lua_FlushComponents},
    };
    if (!L) return;
    for (const luaL_Reg& function : functions)
    {
        // Every function finds the application through its upvalue, never through a global lookup.
        lua_pushlightuserdata(L, &app);
        // Takes the userdata off the stack as upvalue 1 and pushes the closure; lua_setfield then
        // pops that, so each round leaves the stack as it found it.
        lua_pushcclosure(L, function.func, 1);
        lua_setfield(L, LUA_GLOBALSINDEX, function.name);
    }
}

// ---- Logging, messages, date, program ---------------------------------------------------------------

int Lua_Log(lua_State* L)
{
    // The script's text is an argument, never the format, so "100%" is logged as written.
    LogInfo(wxS("%s"), CheckText(L, 1));
    return 0;
}

int Lua_Message(lua_State* L)
{
    const wxString text = CheckText(L, 1);
    int style = static_cast<int>(luaL_checkinteger(L, 2));
    // Scripts are written against the toolkit's box, which shows OK when the style names no button.
    if (!(style & (wxYES | wxNO | wxOK | wxCANCEL))) style |= wxOK;
    // Has to stand before ShowModal and live until it returns, since the wait is the modal loop
    // itself.
    const CLuaWaitScope waiting; // the user's time to answer is not the script's
    // The program's box, placed like one without a parent; the answer is the id of the button pressed.
    std::unique_ptr<CDialogMessage> box(CDialogMessage::Create(App(L).GetControlWindow(), style, text));
    lua_pushinteger(L, box->ShowModal());
    return 1;
}

int Lua_GetDisplayDate(lua_State* L)
{
    const wxDateTime& date = App(L).GetDisplayDate();
    // With no valid date the script receives no values, so all three of its variables become nil.
    if (!date.IsValid()) return 0;
    lua_pushinteger(L, date.GetDay());
    // Months count from 0, as in wxDateTime: March is 2. Lua_SetDisplayDate expects the same
    // numbering, so the values can be passed straight back.
    lua_pushinteger(L, static_cast<int>(date.GetMonth()));
    lua_pushinteger(L, date.GetYear());
    return 3;
}

// The month is tested before it is used to look up the month's length. For (29, 1, 2024) February
// has 29 days and the date is set; (29, 1, 2023) is ignored without a warning.
int Lua_SetDisplayDate(lua_State* L)
{
    const int day = CheckInt(L, 1);
    const int month = CheckInt(L, 2);
    const int year = CheckInt(L, 3);
    // An impossible date leaves the displayed month as it is.
    if (month < 0 || month > 11 || day < 1 ||
        day > wxDateTime::GetNumberOfDays(static_cast<wxDateTime::Month>(month), year))
        return 0;
    App(L).SetDisplayDate(
        wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), static_cast<wxDateTime::Month>(month), year));
    return 0;
}

int Lua_Redraw(lua_State* L)
{
    // Exactly 1 asks for the background; any other number, 2 included, counts as no.
    const bool refreshBackground = luaL_checkinteger(L, 1) == 1;
    const wxString windowName = OptText(L, 2);
    CSorvandine& app = App(L);
    if (windowName.empty())
    {
        app.Redraw(refreshBackground);
        return 0;
    }
    // One point serves the whole loop: every PlaceWindow call gets its address, so a position
    // written by one call is there for the next. Declared inside the loop it would start at (0, 0)
    // for each window.
    wxPoint nextPosition(0, 0);
    for (CWindowBase* window : FindWindowsOrWarn(L, "Redraw", windowName))
        app.PlaceWindow(window, refreshBackground, &nextPosition);
    return 0;
}

int Lua_Refresh(lua_State* L)
{
    App(L).RequestRefresh();
    return 0;
}

int Lua_Execute(lua_State* L)
{
    const wxString target = CheckText(L, 1);
    // The desktop's opener stands in for the default browser; it gets web, mail and file targets only.
    const wxString uri = CUtil::GetLinkOpenTarget(target);
    // An empty result means the target was refused. The warning quotes the script's own text,
    // because uri has nothing to show.
    if (uri.empty())
        Warn("Execute", wxS("Not opening the link \"%s\": only web, mail and file links are opened."), target);
    else
        Platform::OpenWithDesktop(uri);
    return 0;
}

int Lua_Version(lua_State* L)
{
    // The program's version and build, as the build gives them.
    lua_pushinteger(L, SORVANDINE_VERSION_MAJOR);
    lua_pushinteger(L, SORVANDINE_VERSION_MINOR);
    lua_pushinteger(L, SORVANDINE_VERSION_REVISION);
    lua_pushinteger(L, SORVANDINE_BUILD);
    return 4;
}

// ---- Alarms ---------------------------------------------------------------------------------------

int Lua_GetAlarmItems(lua_State* L)
{
    std::vector<wxString> uids;
    if (CWindowAlarm* alarm = AlarmWindow(L))
        for (const wxString& uid : alarm->GetDueAlarms()) uids.push_back(uid);
    // Keys start at 0. Without an alarm window the script still gets a table, an empty one, and
    // needs no nil check.
    PushTextTable(L, uids, 0);
    return 1;
}

int Lua_DismissAlarm(lua_State* L)
{
    const wxString uid = CheckText(L, 1);
    // An empty id is reported, whereas a missing alarm window below is passed over silently.
    if (WarnIf("DismissAlarm", uid.empty(), wxS("The GUID parameter is missing."))) return 0;
    if (CWindowAlarm* alarm = AlarmWindow(L)) alarm->DismissAlarm(uid);
    return 0;
}

int Lua_SnoozeAlarm(lua_State* L)
{
    const wxString uid = CheckText(L, 1);
    // Read before the id is checked, so a missing second argument raises a Lua error even when the
    // id is empty.
    int seconds = CheckInt(L, 2);
    if (WarnIf("SnoozeAlarm", uid.empty(), wxS("The GUID parameter is missing."))) return 0;
    // Zero or a negative number selects the default: the configured snooze time, or 60 seconds
    // when there are no settings. A value of 1 or more is used as given.
    if (seconds < 1) seconds = App(L).GetConfig() ? App(L).GetConfig()->AlarmDefaultSnoozeTime : 60;
    if (CWindowAlarm* alarm = AlarmWindow(L)) alarm->SnoozeAlarm(uid, wxTimeSpan::Seconds(seconds));
    return 0;
}

// ---- Dialogs, calendars, quick add ------------------------------------------------------------------

int Lua_OpenDialog(lua_State* L)
{
    const wxString name = CheckText(L, 1);
    if (WarnIf("OpenDialog", name.empty(), wxS("The dialog parameter is missing."))) return 0;
    for (const DialogCommand& command : DIALOG_COMMANDS)
    {
        if (name.CmpNoCase(command.name) != 0) continue;
        // The name is already recognised here, so a missing control window ends the call without
        // the "not found" warning.
        if (CControlWindow* control = App(L).GetControlWindow())
        {
            // A new event or task from a script gets no preset day.
            control->MenuDate = wxDateTime();
            wxCommandEvent event(wxEVT_MENU, command.menuId);
            event.SetEventObject(control);
            // Queued, not handled at once: wxWidgets keeps a clone, so the local event may go out
            // of scope, and the script continues before the dialog opens.
            control->GetEventHandler()->AddPendingEvent(event);
        }
        return 0;
    }
    Warn("OpenDialog", wxS("The dialog \"%s\" was not found."), name);
    return 0;
}

int Lua_EnableCalendar(lua_State* L)
{
    size_t length;
    const char* bytes = luaL_checklstring(L, 1, &length);
    const bool enable = luaL_checkinteger(L, 2) != 0;
    // This strict conversion gives an empty text for invalid UTF-8, which the next steps treat as
    // an unknown calendar.
    const wxString id = wxString::FromUTF8(bytes, length);
    CComponentStore* store = App(L).GetComponentStore();
    CCalendarHandler* handler = store && !id.empty() ? store->GetCalendar(id) : nullptr;
    // Also covers a missing store, since handler is null then; below this block store can be used
    // without a test.
    if (!handler)
    {
        // Shows the raw bytes decoded by the more lenient helper, because id is empty when the
        // strict conversion failed.
        Warn("EnableCalendar", wxS("Unable to find calendar %s."), CUtil::FromUTF8(bytes));
        return 0;
    }
    handler->SetEnabled(enable);
    if (CConfig* config = App(L).GetConfig()) config->WriteCalendarEnabled(id, enable);
    if (enable)
    {
        // The handler is marked enabled before it is started, and started before it is asked to
        // reload.
        handler->Start(nullptr);
        handler->Reload();
    }
    else
        store->Clear(id, false);
    // Shared by both branches, so the effects of enabling and of clearing are committed before the
    // script continues.
    store->FlushComponents();
    return 0;
}

int Lua_QuickAdd(lua_State* L)
{
    const wxString text = CheckText(L, 1);
    if (WarnIf("QuickAdd", text.empty())) return 0;
    wxCommandEvent event(wxEVT_CONTROL_COMMAND, ID_CMD_QUICK_ADD);
    event.SetString(text);
    // The text travels in a command event and its handler does the adding; the script gets no
    // result from this call.
    CCommandTarget::Post(event);
    return 0;
}

// ---- Settings and skin variables ------------------------------------------------------------------

int Lua_GetOption(lua_State* L)
{
    const wxString group = CheckText(L, 1);
    const wxString key = CheckText(L, 2);
    wxString value;
    // The false argument stops wxWidgets from creating a configuration object on demand; null then
    // means there are no settings to read.
    wxConfigBase* config = wxConfigBase::Get(false);
    if (WarnIf("GetOption", key.empty())) return 0;
    if (config)
    {
        // Has to live until Read is done, because the key is given relative to this group. An
        // empty group name becomes "/", the root.
        CConfigGroup inGroup(config, TopLevelGroup(group));
        value = config->Read(key, wxEmptyString);
    }
    // A missing key, a key with an empty value and missing settings all reach the script as the
    // same empty string.
    PushText(L, value);
    return 1;
}

int Lua_SetOption(lua_State* L)
{
    const wxString group = CheckText(L, 1);
    const wxString key = CheckText(L, 2);
    const wxString value = CheckText(L, 3);
    wxConfigBase* config = wxConfigBase::Get(false);
    // Only the key must be filled in: an empty value is written like any other, and an empty group
    // means the root.
    if (WarnIf("SetOption", key.empty())) return 0;
    if (config)
    {
        CConfigGroup inGroup(config, TopLevelGroup(group));
        config->Write(key, value);
    }
    return 0;
}

namespace
{
/// The skins of the current window set with that name (ignoring case), in the set's order.
std::vector<CSkin*> SkinsNamed(lua_State* L, const wxString& name)
{
    // Borrowed pointers: the window set owns the skins, so the list is meant for use within the
    // current call only.
    std::vector<CSkin*> skins;
    if (CWindowSet* set = App(L).GetWindowSet())
        for (const auto& skin : set->Skins)
            if (skin.second && skin.second->GetName().CmpNoCase(name) == 0) skins.push_back(skin.second.get());
    return skins;
}
} // namespace

int Lua_GetVariable(lua_State* L)
{
    const wxString skinName = CheckText(L, 1);
    const wxString windowId = CheckText(L, 2);
    const wxString variable = CheckText(L, 3);
    if (WarnIf("GetVariable", skinName.empty() || windowId.empty() || variable.empty())) return 0;
    const std::vector<CSkin*> skins = SkinsNamed(L, skinName);
    // Several skins can share a name; the first one answers. An unknown skin gives an empty string
    // and no warning.
    PushText(L, skins.empty() ? wxString() : skins.front()->GetVariable(windowId, variable));
    return 1;
}

int Lua_SetVariable(lua_State* L)
{
    const wxString skinName = CheckText(L, 1);
    const wxString windowId = CheckText(L, 2);
    const wxString variable = CheckText(L, 3);
    const wxString value = CheckText(L, 4);
    // The value is left out of this check, so a script can set a variable to the empty string.
    if (WarnIf("SetVariable", skinName.empty() || windowId.empty() || variable.empty())) return 0;
    // Writes to every skin of that name, while Lua_GetVariable reads just the first.
    for (CSkin* skin : SkinsNamed(L, skinName))
        skin->AddVariable(windowId, variable, value, wxEmptyString, wxEmptyString, false);
    return 0;
}

// ---- Timers, downloads, event handlers --------------------------------------------------------------

int Lua_CreateTimer(lua_State* L)
{
    const int interval = CheckInt(L, 1);
    // Checked before any reference is made, so the error it raises leaves nothing behind in the
    // registry.
    luaL_checktype(L, 2, LUA_TFUNCTION);
    const wxString data = OptText(L, 3);
    // The reference is created only when there is a control window to take it; from then on
    // releasing it is that window's task.
    if (CControlWindow* control = App(L).GetControlWindow())
        control->AddScriptTimer(interval, ReferenceFunction(L, 2), data);
    return 0;
}

int Lua_Download(lua_State* L)
{
    const wxString url = CheckText(L, 1);
    luaL_checktype(L, 2, LUA_TFUNCTION);
    const wxString data = OptText(L, 3);
    // Empty element and skin names mark a plain download; Lua_DownloadElement uses the same call
    // with both filled in.
    if (CControlWindow* control = App(L).GetControlWindow())
        control->StartDownload(url, ReferenceFunction(L, 2), wxEmptyString, wxEmptyString, data);
    return 0;
}

int Lua_DownloadElement(lua_State* L)
{
    const wxString url = CheckText(L, 1);
    luaL_checktype(L, 2, LUA_TFUNCTION);
    // Element and skin are required strings, unlike data: leaving one out raises a Lua error,
    // while an empty one is passed on as it is.
    const wxString element = CheckText(L, 3);
    const wxString skin = CheckText(L, 4);
    const wxString data = OptText(L, 5);
    if (CControlWindow* control = App(L).GetControlWindow())
        control->StartDownload(url, ReferenceFunction(L, 2), element, skin, data);
    return 0;
}

int Lua_SetEventHandler(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TFUNCTION);
    const int eventId = CheckInt(L, 2);
    // Required even for a global handler: the script passes "" to get one, as nil raises an error.
    const wxString windowName = CheckText(L, 3);
    const wxString data = OptText(L, 4);
    if (windowName.empty())
    {
        if (CControlWindow* control = App(L).GetControlWindow())
            control->AddEventHandler(ReferenceFunction(L, 1), eventId, data);
        return 0;
    }
    // A window handler needs exactly one match; none or several give a warning and null. A match
    // that is no CWindowContainer also gives null, without a warning.
    CWindowContainer* window = FindSingleWindow(L, "SetEventHandler", windowName);
    if (!window) return 0;
    // Made only after the window is known, so the return above has no reference to release.
    const int reference = ReferenceFunction(L, 1);
    // On success the window keeps the reference; when it declines, this function still holds it
    // and must release it.
    if (!window->SetEventHandler(eventId, reference, data)) luaL_unref(L, LUA_REGISTRYINDEX, reference);
    return 0;
}

// ---- Texts ----------------------------------------------------------------------------------------

int Lua_ConvertString(lua_State* L)
{
    size_t length;
    // Takes the bytes untouched with their length, because CheckText would already decode them as
    // UTF-8 and zero bytes may be part of the data.
    const char* bytes = luaL_checklstring(L, 1, &length);
    const wxString charset = CheckText(L, 2);
    if (WarnIf("ConvertString", length == 0 || charset.empty())) return 0;
    const wxCSConv converter(charset);
    // Decodes with the given charset and pushes UTF-8: the single byte E9 with "iso-8859-1"
    // becomes the two bytes C3 A9.
    PushText(L, wxString(bytes, converter, length));
    return 1;
}

int Lua_GetString(lua_State* L)
{
    const wxString text = CheckText(L, 1);
    wxLocale* locale = App(L).GetLocale();
    // Without a locale the text comes back unchanged. An empty text is not looked up, since
    // gettext catalogs keep their header under the empty key.
    PushText(L, locale && !text.empty() ? wxString(locale->GetString(text)) : text);
    return 1;
}
