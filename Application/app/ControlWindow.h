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
#include "windows/MenuSource.h"

#include <memory>
#include <vector>

class wxMenu;
class wxDisplayChangedEvent;
class CWindowBase;
class CResumeDetector;
class ComponentEntry;
class CDownloadThread;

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

class CControlWindow : public wxFrame, public CMenuSource
{
public:
    CControlWindow();
    ~CControlWindow() override;

    /// The background check for a newer version (setting CheckForUpdates) with its answer, command
    /// ID_CMD_VERSION_CHECK. Not built yet: starts nothing.
    void CheckForUpdates();

    /// The main menu for a window (null: the full main menu) at a point in window pixels; the caller
    /// deletes it. Not built yet: an empty menu.
    wxMenu* CreateMenu(CWindowBase* window, const wxPoint& point) override;
    /// Runs one menu command. Built for script menus only: it records which entry of a script menu was
    /// chosen; any other command is dropped.
    void OnCommand(wxCommandEvent& event);

    void OnRunAction(wxCommandEvent& event);
    void OnRefresh(wxCommandEvent& event);
    void OnMessage(wxCommandEvent& event);
    /// Installs or imports a dropped or opened file. Not built yet: logs a warning and drops the file.
    void OnInstallFile(wxCommandEvent& event);
    void OnReloadComponents(wxCommandEvent& event);
    void OnWriteSetting(wxCommandEvent& event);
    /// Turns a quick-add text into an event or task. Not built yet: logs a warning and drops the text.
    void OnQuickAdd(wxCommandEvent& event);
    void OnDisplayChanged(wxDisplayChangedEvent& event);
#ifdef wxHAS_POWER_EVENTS
    void OnPowerResume(wxPowerEvent& event);
#endif
    void OnTimer(wxTimerEvent& event);
    void OnScriptTimer(wxTimerEvent& event);

    /// Registers the system-wide hot keys of the settings. Not built yet: registers none and warns when
    /// the settings list any.
    void RegisterHotkeys();
    /// Drops the hot keys RegisterHotkeys registered. Not built yet: there are none to drop.
    void UnregisterHotkeys();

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
    /// The modeless box of posted messages; it deletes itself when closed, which empties this reference.
    wxWeakRef<CDialogMessage> MessageDialog;
    std::vector<std::unique_ptr<CScriptHandlerInfo>> EventHandlers;
    /// Script downloads still running or waiting for their result to be handed to the script.
    std::vector<std::unique_ptr<CDownloadThread>> Downloads;
    int ScriptMenuChoice = 0;

private:
    wxTimer m_TickTimer;
    wxTimer m_RedrawTimer;
    wxTimer m_ResumeTimer;
    wxTimer m_TrayPopupTimer;
    std::unique_ptr<CResumeDetector> m_ResumeDetector;
};
