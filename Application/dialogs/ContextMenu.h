// Dialogs: CContextMenu, the program's popup menu; while one exists tooltips stay closed.
#pragma once

#include <wx/menu.h>

/// Every popup menu of the program (the main and item menus, the script's menus, the editors' template
/// menu) is one of these. Creating one closes any open skin tip and keeps tips closed until it is deleted;
/// menus nest, so a submenu that is a CContextMenu too keeps them closed until both are gone.
class CContextMenu : public wxMenu
{
public:
    /// A menu without title; closes the skin tip and quiets every tooltip window.
    CContextMenu();
    /// Undoes the construction's quieting.
    ~CContextMenu() override;
    /// Number of context menus alive now.
    static int GetOpenCount();
};
