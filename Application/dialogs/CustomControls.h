// Dialogs: the small custom controls that the dialog layouts create by class name (each registered with
// the toolkit's run-time class information in CustomControls.cpp), and the hot-key field.
#pragma once

#include "dialogs/BitmapPanel.h"
#include "dialogs/HoverButton.h"
#include "dialogs/HyperLink.h"

#include <wx/textctrl.h>

/// A text field that records a key combination. Not built yet: a plain text field.
class CHotkeyControl : public wxTextCtrl
{
public:
    CHotkeyControl();
    /// The Windows virtual-key code stored in the settings for a toolkit key code; other codes unchanged.
    static int ToVirtualKey(int keyCode);

private:
    wxDECLARE_DYNAMIC_CLASS(CHotkeyControl);
};
