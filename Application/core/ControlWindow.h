// Application core: CControlWindow, the hidden frame that receives the program's command events,
// menu commands, timers and hot keys, and runs them on the GUI thread.
#pragma once

#include <wx/frame.h>
#include <wx/event.h>

class wxMenu;
class CWindowBase;

/// The program's own command event type; the ids below say what to do.
wxDECLARE_EVENT(wxEVT_CONTROL_COMMAND, wxCommandEvent);

enum ControlCommandId
{
    ID_CMD_RUN_ACTION = 2000,   ///< client data: a CAction owned by the handler
    ID_CMD_REFRESH = 2001,
    ID_CMD_SHOW_MESSAGE = 2002, ///< show a message without blocking the poster
    ID_CMD_INSTALL_FILE = 2003, ///< string: file; integer: 1 when quiet
    ID_CMD_RELOAD = 2004,       ///< reload calendars
    ID_CMD_WRITE_SETTING = 2005,
    ID_CMD_QUICK_ADD = 2006,    ///< string: quick-add text; integer: 1 when quiet
    ID_CMD_DOWNLOAD_DONE = 2007,
    ID_CMD_VERSION_CHECK = 2008,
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

private:
    void OnControlCommand(wxCommandEvent& event);
};
