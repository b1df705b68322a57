// Dialogs: custom controls, registered as run-time classes so the layouts can name them. The
// registrations stay together in this file, which the program always links (the control window uses the
// hot-key codes): a layout names a class, it never references its code, and a registration alone in a
// file of the static library nobody references would be left out of the program.
#include "dialogs/CustomControls.h"
#include "core/Log.h"

wxIMPLEMENT_DYNAMIC_CLASS(CBitmapPanel, wxPanel);
wxIMPLEMENT_DYNAMIC_CLASS(CHotkeyControl, wxTextCtrl);
wxIMPLEMENT_DYNAMIC_CLASS(CHoverButton, wxControl);
wxIMPLEMENT_DYNAMIC_CLASS(CHyperLink, wxControl);

CHotkeyControl::CHotkeyControl() { SORVANDINE_NOT_BUILT_YET(); }

int CHotkeyControl::ToVirtualKey(int keyCode)
{
    // Virtual-key codes are what the settings store for hot keys.
    if (keyCode >= WXK_F1 && keyCode <= WXK_F24) return 0x70 + (keyCode - WXK_F1);
    if (keyCode >= WXK_NUMPAD0 && keyCode <= WXK_NUMPAD9) return 0x60 + (keyCode - WXK_NUMPAD0);
    switch (keyCode)
    {
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE: return 0x2E;
    case WXK_INSERT:
    case WXK_NUMPAD_INSERT: return 0x2D;
    case WXK_END:
    case WXK_NUMPAD_END: return 0x23;
    case WXK_HOME:
    case WXK_NUMPAD_HOME: return 0x24;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT: return 0x25;
    case WXK_UP:
    case WXK_NUMPAD_UP: return 0x26;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT: return 0x27;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN: return 0x28;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP: return 0x21;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN: return 0x22;
    case WXK_NUMLOCK: return 0x90;
    case WXK_SCROLL: return 0x91;
    case WXK_MULTIPLY:
    case WXK_NUMPAD_MULTIPLY: return 0x6A;
    case WXK_ADD:
    case WXK_NUMPAD_ADD: return 0x6B;
    case WXK_SEPARATOR:
    case WXK_NUMPAD_SEPARATOR: return 0x6C;
    case WXK_SUBTRACT:
    case WXK_NUMPAD_SUBTRACT: return 0x6D;
    case WXK_DECIMAL:
    case WXK_NUMPAD_DECIMAL: return 0x6E;
    case WXK_DIVIDE:
    case WXK_NUMPAD_DIVIDE: return 0x6F;
    default: return keyCode;
    }
}
