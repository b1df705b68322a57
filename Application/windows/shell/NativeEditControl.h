// Skin windows: CNativeEditControl, a single-line text field laid over a skin window for an edit item,
// as the item and the window's native layer see it.
#pragma once

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxFont;

/// What an edit field tells its item; the item reads the text with CNativeEditControl::GetText.
class CNativeEditListener
{
public:
    /// Enter was pressed while the field had the keyboard focus.
    virtual void OnEnter() = 0;
    /// The field's text changed: typed, or replaced by SetText. Putting the hint in or taking it out is
    /// no change.
    virtual void OnTextChanged() = 0;

protected:
    ~CNativeEditListener() = default;
};

class CNativeEditControl
{
public:
    /// Takes the control out of its window's list (see CWindowImplWin32::RemoveEditControl).
    virtual ~CNativeEditControl() = default;

    virtual void Show(bool show) = 0;
    /// The field's rectangle relative to the skin window's top-left corner.
    virtual void SetRect(wxRect rect) = 0;
    /// Replaces the text (at most 4095 characters are kept); a text that is not empty takes the hint out.
    virtual void SetText(wxString text) = 0;
    /// Shown in the hint colour while the field is empty and not focused.
    virtual void SetHintText(wxString text) = 0;
    /// The user's text: empty while the hint shows.
    virtual wxString GetText() = 0;
    virtual void SetColors(wxColour text, wxColour hint, wxColour background) = 0;
    virtual void SetFont(const wxFont& font) = 0;

    // The field follows its skin window; the window's native layer calls these.
    /// The skin window moved to this screen position: the field goes to it plus its own offset.
    virtual void FollowMove(const wxPoint& windowPosition) = 0;
    /// The skin window got this WindowPosition value: the field stays directly over it.
    virtual void FollowZOrder(int windowPosition) = 0;
    /// The skin window's constant alpha (0-255) in layered mode.
    virtual void FollowAlpha(int alpha) = 0;
    /// The skin window was shown or hidden: the field shows only while its window does.
    virtual void FollowShow(bool windowShown) = 0;
    /// The skin window is being destroyed: the field closes and follows nothing from now on.
    virtual void OwnerClosed() = 0;
};
