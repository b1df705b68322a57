// Skin windows: CWin32EditControl wraps the platform's floating text field (a GTK entry in a window of
// its own over the skin window) as the edit field of one edit item: colours, font, the hint, the
// notifications, and following its skin window.
#pragma once

#include "windows/shell/NativeEditControl.h"
#include "platform/NativeEditField.h"

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class CWindowImplWin32;

class CWin32EditControl : public CNativeEditControl, private Platform::CNativeEditFieldListener
{
public:
    /// A field for the owner's window at rect (relative to the window), telling listener (may be null);
    /// null (logged) when the field could not be made. The caller owns the result.
    static CNativeEditControl* Create(const wxRect& rect, CNativeEditListener* listener, CWindowImplWin32* owner);
    /// Takes the field out of its window's list and closes it.
    ~CWin32EditControl() override;
    CWin32EditControl(const CWin32EditControl&) = delete;
    CWin32EditControl& operator=(const CWin32EditControl&) = delete;

    void Show(bool show) override;
    void SetRect(wxRect rect) override;
    void SetText(wxString text) override;
    void SetHintText(wxString text) override;
    wxString GetText() override;
    void SetColors(wxColour text, wxColour hint, wxColour background) override;
    void SetFont(const wxFont& font) override;
    void FollowMove(const wxPoint& windowPosition) override;
    void FollowZOrder(int windowPosition) override;
    void FollowAlpha(int alpha) override;
    void FollowShow(bool windowShown) override;
    void OwnerClosed() override;

    /// The X window id of the field's window, 0 when there is none.
    unsigned long GetHandle() const { return m_Field.GetId(); }
    /// Whether the hint is in the field now.
    bool IsHintShown() const { return m_HintShown; }

private:
    explicit CWin32EditControl(CWindowImplWin32* owner);
    bool CreateWindows(const wxRect& rect, CNativeEditListener* listener);
    /// Puts the hint in when there is one, the field is empty and not focused.
    void ShowHintIfEmpty(bool focused);
    void ApplyColors();
    void UpdateVisibility();

    void OnFieldActivated() override;
    void OnFieldChanged() override;
    void OnFieldFocus(bool focused) override;

    CWindowImplWin32* m_Owner;
    Platform::CNativeEditField m_Field;
    /// The field's rectangle relative to the skin window.
    wxRect m_Rect;
    CNativeEditListener* m_Listener = nullptr;
    wxColour m_TextColour;
    wxColour m_HintColour;
    wxColour m_BackgroundColour;
    wxString m_HintText;
    bool m_HintShown = false;
    /// Shown as the item asks (a new field is), and whether the skin window shows.
    bool m_Shown = true;
    bool m_WindowShown = false;
};
