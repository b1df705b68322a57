// Skin windows: the tray icon.
#include "windows/TrayIcon.h"
#include "app/ControlWindow.h"
#include "app/Sorvandine.h"
#include "core/MenuIds.h"

#include <wx/menu.h>

CTrayIcon::CTrayIcon()
{
    Bind(wxEVT_MENU, &CTrayIcon::OnMenu, this, ID_MENU_COMMANDS_FIRST, ID_MENU_COMMANDS_LAST);
    Bind(wxEVT_MENU, &CTrayIcon::OnMenu, this, ID_MENU_STOCK_FIRST, ID_MENU_STOCK_LAST);
}

CTrayIcon::~CTrayIcon() { RemoveIcon(); }

void CTrayIcon::UpdateIcon(int, bool)
{
    // Without a skin tray image there is nothing to show.
    if (IsIconInstalled()) RemoveIcon();
}

wxPoint CTrayIcon::GetIconPosition() const { return wxPoint(-1, -1); }

wxMenu* CTrayIcon::CreatePopupMenu()
{
    CControlWindow* control = wxGetApp().GetControlWindow();
    return control ? control->CreateMenu(nullptr, wxPoint(0, 0)) : nullptr;
}

void CTrayIcon::OnMenu(wxCommandEvent& event)
{
    if (CControlWindow* control = wxGetApp().GetControlWindow()) control->GetEventHandler()->AddPendingEvent(event);
}
