// Application core: CControlWindow, the hidden frame that is the program's command bus and clock:
// command events from every thread, the heartbeat and the other timers, script timers and global
// script event handlers, menus and hot keys.
#pragma once

#include "core/MenuIds.h"

#include <wx/datetime.h>
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/power.h>

#include <memory>
#include <vector>

class wxMenu;
class wxDisplayChangedEvent;
class CWindowBase;
class CDialogMessage;
class CResumeDetector;
class ComponentEntry;
class CDownloadThread;

/// The program's own command event type; the ids below say what to do.
wxDECLARE_EVENT(wxEVT_CONTROL_COMMAND, wxCommandEvent);

enum ControlCommandId
{
    ID_CMD_RUN_ACTION = 2000,        ///< client data: a CAction owned by the handler
    ID_CMD_REFRESH = 2001,
    ID_CMD_MESSAGE = 2002,           ///< string: header "\n" body; extra long: message style
    ID_CMD_INSTALL_FILE = 2003,      ///< string: file; integer: 1 when quiet
    ID_CMD_RELOAD_COMPONENTS = 2004, ///< string: calendar id, empty for every calendar
    ID_CMD_WRITE_SETTING = 2005,     ///< string: group ";" key ";" value
    ID_CMD_QUICK_ADD = 2006,         ///< string: quick-add text; integer: 1 when quiet
    ID_CMD_SCRIPT_DOWNLOAD = 2007,   ///< client data: the download thread
    ID_CMD_VERSION_CHECK = 2008,     ///< client data: the download thread
};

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

/// A timer created by a script.
struct CScriptTimerInfo
{
    std::unique_ptr<wxTimer> timer;
    int functionRef = 0;
    wxString data;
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

    /// Starts the background check for a newer version.
    void CheckForUpdates();

    /// The main menu for a window (null: the full main menu) at a point in window pixels; the caller
    /// deletes it.
    wxMenu* CreateMenu(CWindowBase* window, const wxPoint& point);
    /// Runs one menu command.
    void OnCommand(wxCommandEvent& event);

    /// Posts a command event to the GUI thread (safe from any thread).
    static void Post(const wxCommandEvent& event);

    void OnRunAction(wxCommandEvent& event);
    void OnRefresh(wxCommandEvent& event);
    void OnMessage(wxCommandEvent& event);
    void OnInstallFile(wxCommandEvent& event);
    void OnReloadComponents(wxCommandEvent& event);
    void OnWriteSetting(wxCommandEvent& event);
    void OnQuickAdd(wxCommandEvent& event);
    void OnDisplayChanged(wxDisplayChangedEvent& event);
#ifdef wxHAS_POWER_EVENTS
    void OnPowerResume(wxPowerEvent& event);
#endif
    void OnTimer(wxTimerEvent& event);
    void OnScriptTimer(wxTimerEvent& event);

    /// Registers the system-wide hot keys of the settings, and drops them again.
    void RegisterHotkeys();
    void UnregisterHotkeys();

    /// Starts the reload after a resume (ResumeDelay ms later; off when ResumeDelay <= 0).
    void StartResumeTimer();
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
    CDialogMessage* MessageDialog = nullptr;
    std::vector<std::unique_ptr<CScriptHandlerInfo>> EventHandlers;
    /// Script downloads not handled yet.
    std::vector<std::unique_ptr<CDownloadThread>> Downloads;
    int ScriptMenuChoice = 0;

private:
    wxTimer m_TickTimer;
    wxTimer m_RedrawTimer;
    wxTimer m_ResumeTimer;
    wxTimer m_TrayPopupTimer;
    std::unique_ptr<CResumeDetector> m_ResumeDetector;
};
