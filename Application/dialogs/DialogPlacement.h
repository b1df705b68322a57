// Dialogs: CDialogPlacement, which keeps a dialog where the program placed it when a window manager
// places it anew as it maps it.
#pragma once

class wxTopLevelWindow;

class CDialogPlacement
{
public:
    /// From now on, when window is shown, the first move the window manager makes within a short time
    /// is undone, so that the window lies where the program put it before showing it (openbox puts a
    /// dialog without a parent into its own free spot, the screen's top-left corner on an empty desktop).
    /// A later move, the user's own, is left alone.
    static void KeepOnShow(wxTopLevelWindow* window);
};
