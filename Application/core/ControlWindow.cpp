// Application core: the hidden control window and its command events.
#include "core/ControlWindow.h"
#include "core/Log.h"

#include <wx/menu.h>

wxDEFINE_EVENT(wxEVT_CONTROL_COMMAND, wxCommandEvent);

CControlWindow::CControlWindow()
    : wxFrame(nullptr, wxID_ANY, wxS("Sorvandine2 Control"), wxDefaultPosition, wxSize(1, 1),
              wxFRAME_NO_TASKBAR | wxFRAME_TOOL_WINDOW)
{
    // Realized but never shown, so menus can pop up from it and events have a window to go to.
    Bind(wxEVT_CONTROL_COMMAND, &CControlWindow::OnControlCommand, this);
}

CControlWindow::~CControlWindow() = default;

void CControlWindow::CheckForUpdates() {}

wxMenu* CControlWindow::CreateMenu(CWindowBase*, const wxPoint&) { return new wxMenu; }

void CControlWindow::OnCommand(wxCommandEvent& event)
{
    LogDebug(wxS("CControlWindow::OnCommand(): menu command %d"), event.GetId());
}

void CControlWindow::OnControlCommand(wxCommandEvent& event)
{
    LogDebug(wxS("CControlWindow::OnControlCommand(): command %d"), event.GetId());
}
