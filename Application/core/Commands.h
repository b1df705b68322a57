// Application core: the program's command events and the one way to post them. Every layer and
// every thread asks for work on the GUI thread by posting one of these; the control window (in the
// composition root) registers itself as their target, so nothing below it needs to know it.
#pragma once

#include <wx/event.h>
#include <wx/window.h>

/// The program's own command event type; the ids below say what to do.
wxDECLARE_EVENT(wxEVT_CONTROL_COMMAND, wxCommandEvent);

enum ControlCommandId
{
    ID_CMD_RUN_ACTION = 2000, ///< client data: a CAction owned by the handler
    ID_CMD_REFRESH = 2001,
    ID_CMD_MESSAGE = 2002,           ///< string: header "\n" body; extra long: message style
    ID_CMD_INSTALL_FILE = 2003,      ///< string: file; integer: 1 when quiet
    ID_CMD_RELOAD_COMPONENTS = 2004, ///< string: calendar id, empty for every calendar
    ID_CMD_WRITE_SETTING = 2005,     ///< string: group ";" key ";" value
    ID_CMD_QUICK_ADD = 2006,         ///< string: quick-add text; integer: 1 when quiet
    ID_CMD_SCRIPT_DOWNLOAD = 2007,   ///< client data: the download thread
    ID_CMD_VERSION_CHECK = 2008,     ///< client data: the download thread
};

class CCommandTarget
{
public:
    /// Queues a copy of the event for the registered target (safe from any thread); without a target
    /// the event is dropped and false returned. Client data of a dropped event stays the caller's.
    static bool Post(const wxCommandEvent& event);

    /// Makes window the target of every later post (its current event handler, so handlers pushed
    /// onto it see the commands first); null detaches it (the target must detach before it is
    /// destroyed). Returns the previous target.
    static wxWindow* Set(wxWindow* window);
    static wxWindow* Get();
};
