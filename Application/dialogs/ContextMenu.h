// Dialogs: CContextMenu, the program's popup menu; while one exists tooltips stay closed.
#pragma once

#include <wx/menu.h>

class CContextMenu : public wxMenu
{
public:
    CContextMenu();
    ~CContextMenu() override;
    /// Number of context menus alive now.
    static int GetOpenCount();
};
