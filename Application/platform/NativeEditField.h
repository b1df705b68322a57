// Platform layer: a one-line text field in an undecorated window of its own that floats over a native
// window (transient for it, in its window group), styled through the toolkit's CSS. It reports Enter,
// changes and focus to a listener; what the text means (hints included) is decided by its user.
#pragma once

#include "platform/NativeWindow.h"

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <memory>
#include <string>

class wxFont;

namespace Platform
{
class CNativeEditFieldListener
{
public:
    /// Enter was pressed in the focused field.
    virtual void OnFieldActivated() = 0;
    /// The field's text changed (typed, pasted, or set with notification).
    virtual void OnFieldChanged() = 0;
    /// The field got (true) or lost (false) the keyboard focus.
    virtual void OnFieldFocus(bool focused) = 0;

protected:
    ~CNativeEditFieldListener() = default;
};

class CNativeEditField
{
public:
    explicit CNativeEditField(CNativeEditFieldListener& listener);
    /// Destroys the field's window; no listener call follows.
    ~CNativeEditField();
    CNativeEditField(const CNativeEditField&) = delete;
    CNativeEditField& operator=(const CNativeEditField&) = delete;

    /// Makes the hidden field window of the given window class over the owner (which must be created),
    /// holding at most maxLength characters. False when it could not be made; every other call then
    /// does nothing. The field goes when the owner's window is destroyed.
    bool Create(const char* windowClass, const CNativeWindow& owner, int maxLength);
    bool IsCreated() const;
    /// Destroys the window now; the field is then as if never created.
    void Destroy();
    /// The X window id of the field's window, 0 when there is none.
    unsigned long GetId() const;

    /// Shows without taking the focus, or hides.
    void Show(bool show);
    bool IsVisible() const;
    /// Puts the field's window at a rectangle of the screen (at least 1 x 1; the toolkit may make it
    /// larger where the font needs more).
    void Place(const wxRect& screenRect);
    void Move(const wxPoint& screenPosition);
    /// Replaces the text (cut to the maximum length); notify says whether a change is reported.
    void SetText(const wxString& text, bool notify);
    wxString GetText() const;
    bool HasFocus() const;
    /// Colour of the text and the caret, and of the field's background.
    void SetColors(const wxColour& text, const wxColour& background);
    /// The font of the text; an invalid font gives the toolkit's own.
    void SetFont(const wxFont& font);
    /// Keeps the field among the windows as the owner is kept (a desktop owner's field is kept below
    /// the other windows) and directly over the owner.
    void SetStacking(Stacking stacking);
    /// The field's window as a whole, 0 (clear) to 255 (opaque).
    void SetOpacity(int alpha);

    /// What the field keeps (defined beside the toolkit code only).
    struct State;

private:
    std::unique_ptr<State> m_State;
};

/// The style sheet rules a field gets for the colours and the font (an invalid font: none).
std::string EditFieldStyle(const wxColour& text, const wxColour& background, const wxFont& font);
} // namespace Platform
