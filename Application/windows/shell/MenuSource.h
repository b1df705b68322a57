// Skin windows: CMenuSource, where skin windows and the tray icon get the program's main menu. The
// composition root installs the control window as the source; its commands go to the command target.
#pragma once

#include <wx/gdicmn.h>

class wxMenu;
class CWindowBase;

class CMenuSource
{
public:
    virtual ~CMenuSource() = default;
    /// The main menu for a window (null: the full main menu) at a point in window pixels; the caller
    /// owns it.
    virtual wxMenu* CreateMenu(CWindowBase* window, const wxPoint& point) = 0;

    /// The source in force (null: no menus); Set returns the previous one. GUI thread only.
    static CMenuSource* Get();
    static CMenuSource* Set(CMenuSource* source);
};
