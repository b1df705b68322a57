// Composition root: CControlWindow, the hidden frame that is the program's command bus and clock:
// command events from every thread, the heartbeat and the other timers, script timers and global
// script event handlers, menus and hot keys.
#pragma once

#include "core/MenuIds.h"

#include <wx/datetime.h>
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/power.h>
#include <wx/weakref.h>

#include "dialogs/DialogMessage.h"

#include "core/Commands.h"
#include "data/LuaCall.h"

#include <functional>
#include <memory>
#include <vector>

class wxMenu;
class CContextMenu;
class wxDisplayChangedEvent;
class CWindowBase;
class CResumeDetector;
class ComponentEntry;
class CDownloadThread;
namespace Platform
{
class CGlobalHotkeys;
}

/// A system-wide hot key was pressed: the id is the hot key's position in the settings' list, the raw
/// flags the modifier bits (low 16 bits) and the virtual-key code (high 16 bits).
wxDECLARE_EVENT(wxEVT_GLOBAL_HOTKEY, wxKeyEvent);

/// The highest hot-key id the control window takes (so at most 1001 hot keys work).
constexpr int HOTKEY_LAST = 1000;

/// Timer ids of the control window (skin windows use 300-307 and 313).
enum ControlTimerId
{
    TIMER_TICK = 308,       ///< the one-second heartbeat
    TIMER_REDRAW = 309,     ///< delayed full redraw
    TIMER_SCRIPT = 310,     ///< one timer object per script timer
    TIMER_RESUME = 311,     ///< reload after resume
    TIMER_TRAY_POPUP = 312, ///< today's tooltip at the tray icon
};

/// The only global script event ever raised: the computer resumed from suspend.
constexpr int SCRIPT_EVENT_RESUME = 1000;

/// The shortest interval of a script timer: a shorter one (or none) would keep the GUI thread busy.
constexpr int SCRIPT_TIMER_MIN_INTERVAL_MS = 10;
/// A repeating script timer whose function is ended for running past the time budget this often is stopped.
constexpr int MAX_TIMER_OVERRUNS = 2;

/// A timer created by a script.
struct CScriptTimerInfo
{
    std::unique_ptr<wxTimer> timer;
    int functionRef = 0;
    wxString data;
    CLuaFailureLimit failures; ///< a function that keeps failing logs one line a second
};

/// A global script event handler.
struct CScriptHandlerInfo
{
    int eventId = 0;
    int functionRef = 0;
    wxString data;
};

class CControlWindow : public wxFrame
{
public:
    CControlWindow();
    ~CControlWindow() override;

    /// Starts the background check for a newer version when the setting CheckForUpdates asks for one
    /// (1 releases, 2 betas) at the setting UpdateServer; OnVersionChecked gets the answer.
    void CheckForUpdates();
    /// The answer of the version check: offers the web site when the server names a newer version.
    void OnVersionChecked(wxCommandEvent& event);

    /// The main menu for a window (null: the tray icon's full main menu) at a point in window pixels;
    /// the caller deletes it. With FullMenus off and Shift not held, the menu of the item under the
    /// point stands alone when the item has one; otherwise it is the main menu's last submenu.
    wxMenu* CreateMenu(CWindowBase* window, const wxPoint& point);
    /// The submenus of the main menu; the menu they are appended to owns them.
    CContextMenu* CreateCalendarsMenu();
    CContextMenu* CreateMonthMenu();
    CContextMenu* CreateWindowsMenu();
    /// Runs one menu command (ids ID_MENU_COMMANDS_FIRST-LAST and ID_MENU_STOCK_FIRST-LAST; ids that
    /// name no command do nothing). Item commands act on the menu context (MenuItems, MenuDate,
    /// MenuSkin, MenuWindow) that the item's menu left.
    void OnCommand(wxCommandEvent& event);
    /// Deletes every menu item, after one question listing them (ShowDeleteConfirmations).
    void DeleteItems();
    /// Deletes one item; for an occurrence of a series on MenuDate the user chooses this instance
    /// (an EXDATE), the whole series or nothing.
    void DeleteItem(ComponentEntry* entry);

    void OnRunAction(wxCommandEvent& event);
    void OnRefresh(wxCommandEvent& event);
    void OnMessage(wxCommandEvent& event);
    /// Installs or imports a dropped or opened file (CDropTarget::InstallFile; integer 1: quiet).
    void OnInstallFile(wxCommandEvent& event);
    void OnReloadComponents(wxCommandEvent& event);
    void OnWriteSetting(wxCommandEvent& event);
    /// Turns a quick-add text into an event or task and queues it for the calendars the "quickadd" template
    /// names (else the first one), among the enabled, writable ones; an error box when none can take it.
    void OnQuickAdd(wxCommandEvent& event);
    void OnDisplayChanged(wxDisplayChangedEvent& event);
#ifdef wxHAS_POWER_EVENTS
    void OnPowerResume(wxPowerEvent& event);
#endif
    void OnTimer(wxTimerEvent& event);
    void OnScriptTimer(wxTimerEvent& event);

    /// Registers the system-wide hot keys of the settings, hot key i under id i. A combination another
    /// program holds, one an earlier entry has, or one without a key is logged and does not work; without
    /// X11 one line says that there are no hot keys.
    void RegisterHotkeys();
    /// Drops every hot key RegisterHotkeys registered.
    void UnregisterHotkeys();
    /// Runs the script function of the pressed hot key (without arguments).
    void OnHotkey(wxKeyEvent& event);
    /// Puts another hot-key layer in place (tests: one of a session without X11); the old one's keys go.
    void SetHotkeyLayer(std::unique_ptr<Platform::CGlobalHotkeys> layer);
    /// The hot-key layer of the toolkit's display, posting wxEVT_GLOBAL_HOTKEY to this window.
    std::unique_ptr<Platform::CGlobalHotkeys> MakeHotkeyLayer(bool onDisplay);

    /// Starts the reload after a resume (ResumeDelay ms later; off when ResumeDelay <= 0).
    void StartResumeTimer();
    /// Starts a repeating script timer (an interval below SCRIPT_TIMER_MIN_INTERVAL_MS becomes that).
    void AddScriptTimer(int intervalMs, int functionRef, const wxString& data);
    void ClearScriptTimers();
    void AddEventHandler(int functionRef, int eventId, const wxString& data);
    void RunEventHandlers(int eventId);
    void ClearEventHandlers();
    /// Starts a script download; when it ends, the script's function gets the result (a skin
    /// element first becomes the image when element and skin are given). The reference is the
    /// control window's from now on.
    void StartDownload(const wxString& url, int functionRef, const wxString& element, const wxString& skin,
                       const wxString& data);
    void OnScriptDownload(wxCommandEvent& event);

    void SetMenuWindow(const wxString& window) { MenuWindow = window; }
    void SetMenuSkin(const wxString& skin) { MenuSkin = skin; }

    /// Replaces how a resume from suspend is noticed (tests inject the clock gap).
    void SetResumeDetector(std::unique_ptr<CResumeDetector> detector);
    /// The heartbeat's work, once (the tick timer calls it every second).
    void Tick();

    wxTimer& GetTimer(int id);

    std::vector<std::unique_ptr<CScriptTimerInfo>> ScriptTimers;
    std::vector<ComponentEntry*> MenuItems;
    wxDateTime MenuDate;
    wxString MenuWindow;
    wxString MenuSkin;
    wxDateTime Today;
    int LastPendingWrites = 0;
    bool FirstTick = true;
    /// The modeless box of posted messages. OK and Cancel hide it; the next message deletes it and opens a
    /// new one, and CDialogMessage::CloseAll destroys it (the reference then empties itself).
    wxWeakRef<CDialogMessage> MessageDialog;
    std::vector<std::unique_ptr<CScriptHandlerInfo>> EventHandlers;
    /// Script downloads still running or waiting for their result to be handed to the script.
    std::vector<std::unique_ptr<CDownloadThread>> Downloads;
    /// The running version check (null when none).
    std::unique_ptr<CDownloadThread> VersionCheck;
    int ScriptMenuChoice = 0;
    /// Whether the Shift key is held now (the toolkit's key state; tests put their own answer here).
    std::function<bool()> ShiftHeld;

protected:
    /// Every popup menu of the program opens on this hidden window; it is realized first.
    bool DoPopupMenu(wxMenu* menu, int x, int y) override;

private:
    /// Helpers of OnCommand, one per group of ids.
    void ToggleCalendars(int id);
    void ToggleWindows(int id);
    void SetMenuTodoStatus(int id);
    void ChooseMonth(int id);
    void ToggleTodoListSetting(int id);
    void SnoozeOrDismiss(int id);
    /// Shows the open top-level window of that name (raised, focused); false when there is none.
    static bool RaiseOpenDialog(const wxString& name);

    wxTimer m_TickTimer;
    wxTimer m_RedrawTimer;
    wxTimer m_ResumeTimer;
    wxTimer m_TrayPopupTimer;
    std::unique_ptr<CResumeDetector> m_ResumeDetector;
    std::unique_ptr<Platform::CGlobalHotkeys> m_Hotkeys;
};
