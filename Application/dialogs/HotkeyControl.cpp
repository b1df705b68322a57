// Dialogs: the hot-key field and the key names and virtual-key codes of hot keys.
#include "dialogs/HotkeyControl.h"
#include "core/Log.h"
#include "platform/GlobalHotkeys.h"

#include <wx/intl.h>

wxIMPLEMENT_DYNAMIC_CLASS(CHotkeyControl, wxTextCtrl);

// The key-code tables below go by ranges of the toolkit's codes: they must be the ones the settings
// were written with.
static_assert(WXK_END == 312 && WXK_DOWN == 317 && WXK_INSERT == 322, "toolkit key codes moved");
static_assert(WXK_NUMPAD0 == 324 && WXK_NUMPAD5 == 329 && WXK_NUMPAD9 == 333, "toolkit key codes moved");
static_assert(WXK_F1 == 340 && WXK_F24 == 363 && WXK_NUMLOCK == 364 && WXK_PAGEDOWN == 367, "toolkit key codes moved");
static_assert(WXK_NUMPAD_MULTIPLY == 387 && WXK_NUMPAD_DIVIDE == 392, "toolkit key codes moved");
static_assert(WXK_WINDOWS_LEFT == 393 && WXK_WINDOWS_RIGHT == 394, "toolkit key codes moved");

namespace
{
bool IsHotkeyWinKey(const wxKeyEvent& event)
{
    return event.GetKeyCode() == WXK_WINDOWS_LEFT || event.GetKeyCode() == WXK_WINDOWS_RIGHT ||
           Platform::IsWindowsKeySymbol(event.GetRawKeyCode());
}

/// Letters are kept as upper-case characters, as the virtual-key codes have them: a lower-case code
/// would pass ToVirtualKey unchanged and name a keypad or function key (0x61 is the keypad's 1).
int HotkeyLetterCase(int keyCode) { return keyCode >= 'a' && keyCode <= 'z' ? keyCode - 'a' + 'A' : keyCode; }
} // namespace

CHotkeyControl::CHotkeyControl() { BindHandlers(); }

CHotkeyControl::CHotkeyControl(wxWindow* parent, int id)
{
    BindHandlers();
    Create(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, wxS("text"));
}

void CHotkeyControl::BindHandlers()
{
    // A key press comes first as the character hook, which the dialog around would act on (Escape, its
    // accelerators) when the field let it go on: the field handles the press there, so no key-down
    // follows. A key-down sent on its own is handled alike.
    Bind(wxEVT_CHAR_HOOK, &CHotkeyControl::OnKeyDown, this);
    Bind(wxEVT_KEY_DOWN, &CHotkeyControl::OnKeyDown, this);
    Bind(wxEVT_KEY_UP, &CHotkeyControl::OnKeyUp, this);
    Bind(wxEVT_KILL_FOCUS, &CHotkeyControl::OnKillFocus, this);
    Bind(wxEVT_TEXT, &CHotkeyControl::OnText, this);
}

void CHotkeyControl::OnKeyDown(wxKeyEvent& event)
{
    // Never skipped: no character enters the field, and Tab or Enter neither move the focus nor press
    // the dialog's default button while the field captures.
    const int keyCode = HotkeyLetterCase(event.GetKeyCode());
    if (IsHotkeyWinKey(event))
    {
        m_WinHeld = true;
        return;
    }
    int modifiers = 0;
    if (event.AltDown()) modifiers |= Platform::HOTKEY_ALT;
    if (event.ControlDown()) modifiers |= Platform::HOTKEY_CONTROL;
    if (event.ShiftDown()) modifiers |= Platform::HOTKEY_SHIFT;
    if (m_WinHeld) modifiers |= Platform::HOTKEY_WIN;

    if ((keyCode == WXK_BACK || keyCode == WXK_DELETE) && modifiers == 0)
    {
        Clear();
        m_Hotkey.keyCode = 0;
        return;
    }
    CHotkeyInfo hotkey;
    hotkey.keyCode = keyCode;
    hotkey.modifiers = modifiers;
    const wxString text = GetHotkeyText(hotkey);
    if (text.empty()) return;
    m_Hotkey = hotkey;
    SetValue(text);
    SetInsertionPointEnd();
}

void CHotkeyControl::OnKeyUp(wxKeyEvent& event)
{
    if (IsHotkeyWinKey(event)) m_WinHeld = false;
}

void CHotkeyControl::OnKillFocus(wxFocusEvent& event)
{
    // A Windows key released while another window has the focus (a desktop that opens its overview on
    // it, say) never reports its key-up here: it must not stay held for the next combination.
    m_WinHeld = false;
    event.Skip();
}

void CHotkeyControl::OnText(wxCommandEvent& event)
{
    if (GetValue() == m_Shown)
    {
        event.Skip();
        return;
    }
    // Text from a paste, a drop or an input method is not a combination: it is put back once the
    // native field has finished changing, and its change is not reported.
    CallAfter(
        [this]
        {
            if (GetValue() != m_Shown) ChangeValue(m_Shown);
        });
}

void CHotkeyControl::Clear() { SetValue(wxString()); }

void CHotkeyControl::DoSetValue(const wxString& value, int flags)
{
    m_Shown = value;
    wxTextCtrl::DoSetValue(value, flags);
}

wxString CHotkeyControl::GetHotkeyText(const CHotkeyInfo& hotkey)
{
    wxString text;
    const auto append = [&text](const wxString& word)
    {
        if (!text.empty()) text += wxS(" + ");
        text += word;
    };
    if (hotkey.modifiers & Platform::HOTKEY_WIN) append(_("Win"));
    if (hotkey.modifiers & Platform::HOTKEY_CONTROL) append(_("Control"));
    if (hotkey.modifiers & Platform::HOTKEY_ALT) append(_("Alt"));
    // Shift counts only beside another modifier: Shift and a key alone is typing.
    if ((hotkey.modifiers & Platform::HOTKEY_SHIFT) && !text.empty()) append(_("Shift"));
    if (text.empty()) return wxString();
    const wxString key = GetKeyText(hotkey.keyCode);
    if (key.empty()) return wxString();
    append(key);
    return text;
}

wxString CHotkeyControl::GetKeyText(int keyCode)
{
    LogDebug(wxS("Hotkey code: %i"), keyCode);
    if ((keyCode >= 'A' && keyCode <= 'Z') || (keyCode >= 'a' && keyCode <= 'z') || (keyCode >= '0' && keyCode <= '9'))
        return wxString(static_cast<wxChar>(keyCode));
    if (keyCode >= WXK_F1 && keyCode <= WXK_F24) return wxString::Format(wxS("F%i"), keyCode - WXK_F1 + 1);
    if (keyCode >= WXK_NUMPAD0 && keyCode <= WXK_NUMPAD9)
        return wxString(static_cast<wxChar>('0' + keyCode - WXK_NUMPAD0));
    switch (keyCode)
    {
    case WXK_BACK: return _("Back");
    case WXK_TAB: return _("Tab");
    case WXK_RETURN: return _("Return");
    case WXK_ESCAPE: return _("Esc");
    case WXK_SPACE: return _("Space");
    case WXK_DELETE: return _("Delete");
    case WXK_END: return _("End");
    case WXK_HOME: return _("Home");
    case WXK_LEFT: return _("Left");
    case WXK_UP: return _("Up");
    case WXK_RIGHT: return _("Right");
    case WXK_DOWN: return _("Down");
    case WXK_INSERT: return _("Insert");
    case WXK_NUMLOCK: return _("NumLock");
    case WXK_SCROLL: return _("ScrollLock");
    case WXK_PAGEUP: return _("Page Up");
    case WXK_PAGEDOWN: return _("Page Down");
    case WXK_NUMPAD_MULTIPLY: return wxS("*");
    case WXK_NUMPAD_ADD: return wxS("+");
    case WXK_NUMPAD_SEPARATOR: return wxS(".");
    case WXK_NUMPAD_SUBTRACT: return wxS("-");
    case WXK_NUMPAD_DECIMAL: return wxS(",");
    case WXK_NUMPAD_DIVIDE: return wxS("/");
    default: return wxString();
    }
}

int CHotkeyControl::ToVirtualKey(int keyCode)
{
    // Virtual-key codes of the keys a hot key can name (Backspace, Tab, Return, Escape and Space have
    // the same code in both).
    constexpr int VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_NUMPAD0 = 0x60,
                  VK_MULTIPLY = 0x6A, VK_F1 = 0x70, VK_NUMLOCK = 0x90, VK_SCROLL = 0x91;
    if (keyCode >= WXK_END && keyCode <= WXK_DOWN) return VK_END + (keyCode - WXK_END);
    if (keyCode >= WXK_NUMPAD0 && keyCode <= WXK_NUMPAD9) return VK_NUMPAD0 + (keyCode - WXK_NUMPAD0);
    if (keyCode >= WXK_F1 && keyCode <= WXK_F24) return VK_F1 + (keyCode - WXK_F1);
    if (keyCode >= WXK_NUMPAD_MULTIPLY && keyCode <= WXK_NUMPAD_DIVIDE)
        return VK_MULTIPLY + (keyCode - WXK_NUMPAD_MULTIPLY);
    switch (keyCode)
    {
    case WXK_DELETE: return VK_DELETE;
    case WXK_INSERT: return VK_INSERT;
    case WXK_NUMLOCK: return VK_NUMLOCK;
    case WXK_SCROLL: return VK_SCROLL;
    case WXK_PAGEUP: return VK_PRIOR;
    case WXK_PAGEDOWN: return VK_NEXT;
    default: return keyCode;
    }
}
