// Dialogs: the hot-key field, a text field that captures a key combination instead of text, and the
// names and virtual-key codes of the keys a hot key may use.
#pragma once

#include "core/ConfigRecords.h"

#include <wx/textctrl.h>

/// A text field that captures a key combination: every key pressed in it is consumed (Tab, Enter and
/// Escape included: the dialog around does not see them), and an acceptable combination is shown in words ("Control + Alt + F5") and kept. Backspace
/// or Delete alone empty it. The layouts create it by class ("CHotkeyControl", with
/// CHotkeyControlXmlHandler) or as a text field's subclass.
class CHotkeyControl : public wxTextCtrl
{
public:
    /// For the layouts, which call Create afterwards.
    CHotkeyControl();
    /// An empty field on parent, at the default place and size.
    CHotkeyControl(wxWindow* parent, int id);

    /// The combination captured last (key code 0 once Backspace or Delete emptied the field; the
    /// function is always empty: the caller supplies it).
    const CHotkeyInfo& GetHotkey() const { return m_Hotkey; }

    /// The text form of a hot key, the words in the order Win, Control, Alt, Shift, key; empty when the
    /// combination is not acceptable (no Win, Control or Alt, or a key without a name).
    static wxString GetHotkeyText(const CHotkeyInfo& hotkey);
    /// The name of one key by its toolkit key code, or empty when a hot key cannot use it.
    static wxString GetKeyText(int keyCode);
    /// The Windows virtual-key code the settings' key code is registered under (what the hot-key grabber
    /// reads); letters, digits and codes without a counterpart come back unchanged.
    static int ToVirtualKey(int keyCode);

    /// Empties the field (the owner's clear, which the text event reports).
    void Clear() override;

protected:
    /// Text set by the program passes; it becomes the text the field keeps.
    void DoSetValue(const wxString& value, int flags) override;

private:
    void BindHandlers();
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnText(wxCommandEvent& event);

    CHotkeyInfo m_Hotkey;
    /// A Windows (Super) key is down: the toolkit's modifier state does not tell it apart reliably.
    bool m_WinHeld = false;
    /// The text the field shows by its own or its owner's choice; anything else that reaches it (a paste,
    /// a drop, an input method) is put back.
    wxString m_Shown;

    wxDECLARE_DYNAMIC_CLASS(CHotkeyControl);
};
