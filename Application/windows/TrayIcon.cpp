// Skin windows: the tray icon.
#include "windows/TrayIcon.h"
#include "core/Commands.h"
#include "windows/MenuSource.h"
#include "core/Log.h"
#include "core/MenuIds.h"

#include <wx/menu.h>

CTrayIcon::CTrayIcon()
{
    // Only ids in these two ranges reach OnMenu, so an entry whose id lies outside both is not
    // forwarded.
    Bind(wxEVT_MENU, &CTrayIcon::OnMenu, this, ID_MENU_COMMANDS_FIRST, ID_MENU_COMMANDS_LAST);
    Bind(wxEVT_MENU, &CTrayIcon::OnMenu, this, ID_MENU_STOCK_FIRST, ID_MENU_STOCK_LAST);
}

CTrayIcon::~CTrayIcon() { RemoveIcon(); }

void CTrayIcon::UpdateIcon(int, bool)
{
    SORVANDINE_NOT_BUILT_YET();
    if (IsIconInstalled()) RemoveIcon();
}

wxPoint CTrayIcon::GetIconPosition() const
{
    SORVANDINE_NOT_BUILT_YET();
    return wxPoint(-1, -1);
}

// Without a menu source the result is null and no menu is shown.
wxMenu* CTrayIcon::CreatePopupMenu()
{
    CMenuSource* source = CMenuSource::Get();
    return source ? source->CreateMenu(nullptr, wxPoint(0, 0)) : nullptr;
}

namespace
{
/// Makes handler receive the entries of the menu and of every submenu in it.
void SetMenuHandler(wxMenu* menu, wxEvtHandler* handler)
{
    menu->SetEventHandler(handler);
    // Submenus are separate wxMenu objects, so the handler is set on them too, recursively to any
    // depth.
    for (wxMenuItem* item : menu->GetMenuItems())
        if (wxMenu* submenu = item->GetSubMenu()) SetMenuHandler(submenu, handler);
}
} // namespace

bool CTrayIcon::PopupMenu(wxMenu* menu)
{
    wxWindow* target = CCommandTarget::Get();
    if (!menu || !target) return false;
    // The handler must be in place before the menu opens, because wxWindow::PopupMenu returns only
    // after the menu has closed.
    SetMenuHandler(menu, this);
    target->PopupMenu(menu);
    return true;
}

void CTrayIcon::OnMenu(wxCommandEvent& event) { CCommandTarget::Post(event); }
