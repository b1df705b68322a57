// Skin windows: the edit field of an edit item over its skin window. The hint is text put into the
// field in the hint colour while the field is empty and unfocused; it is never the user's text.
#include "windows/shell/Win32EditControl.h"
#include "windows/shell/WindowImplWin32.h"
#include "core/Log.h"

#include <wx/font.h>
#include <wx/settings.h>

#include <memory>

namespace
{
/// The window class the window manager sees (WM_CLASS).
const char EDIT_WINDOW_CLASS[] = "SorvandineEditWindow";
/// Longest text a field holds, in characters.
constexpr int MAX_TEXT_LENGTH = 4095;
} // namespace

// Drives one native field from two sides: the item sets text, hint, colours and rectangle, and the
// skin window's Follow calls pass on its position, stacking, alpha and visibility. Hint and user
// text share the same field, so m_HintShown decides what GetText returns and which colour applies.
// Create must succeed before the control is used, and OwnerClosed cuts the tie to the window.
CWin32EditControl::CWin32EditControl(CWindowImplWin32* owner)
    : m_Owner(owner), m_Field(*this), m_TextColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT)),
      m_HintColour(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT)),
      m_BackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW))
{
}

CWin32EditControl::~CWin32EditControl()
{
    // The owner is null after OwnerClosed, so a control that outlives its window leaves the
    // window's list alone.
    if (m_Owner) m_Owner->RemoveEditControl(this);
}

CNativeEditControl* CWin32EditControl::Create(const wxRect& rect, CNativeEditListener* listener,
                                              CWindowImplWin32* owner)
{
    std::unique_ptr<CWin32EditControl> control(new CWin32EditControl(owner));
    // On failure the unique_ptr deletes the control, and its destructor still calls
    // RemoveEditControl on a non-null owner.
    if (!control->CreateWindows(rect, listener)) return nullptr;
    return control.release();
}

bool CWin32EditControl::CreateWindows(const wxRect& rect, CNativeEditListener* listener)
{
    m_Rect = rect;
    m_Listener = listener;
    if (!m_Owner || !m_Field.Create(EDIT_WINDOW_CLASS, m_Owner->GetNativeWindow(), MAX_TEXT_LENGTH))
    {
        LogError(wxS("Unable to create the edit control: %s"), wxString(EDIT_WINDOW_CLASS));
        return false;
    }
    // The field is placed in screen coordinates: a window at (100, 50) and a rect at (10, 20) put
    // it at (110, 70).
    m_Field.Place(wxRect(m_Owner->GetPosition() + rect.GetPosition(), rect.GetSize()));
    ApplyColors();
    m_Field.SetStacking(CWindowImplWin32::StackingOf(m_Owner->GetZOrder()));
    // FollowShow reports later changes, so the window's present state has to be read here.
    m_WindowShown = m_Owner->IsVisible();
    UpdateVisibility();
    return true;
}

void CWin32EditControl::Show(bool show)
{
    m_Shown = show;
    UpdateVisibility();
}

// Both flags are kept apart so that Show(true) under a hidden window takes effect once
// FollowShow(true) arrives.
void CWin32EditControl::UpdateVisibility() { m_Field.Show(m_Shown && m_WindowShown); }

void CWin32EditControl::SetRect(wxRect rect)
{
    m_Rect = rect;
    if (m_Owner) m_Field.Place(wxRect(m_Owner->GetPosition() + rect.GetPosition(), rect.GetSize()));
}

void CWin32EditControl::SetText(wxString text)
{
    if (!text.empty())
    {
        if (m_HintShown)
        {
            // The flag changes before ApplyColors, which picks the colour by it; otherwise the
            // user's text would appear in the hint colour.
            m_HintShown = false;
            ApplyColors();
        }
        m_Field.SetText(text, true);
        return;
    }
    if (m_HintShown) return; // empty already
    m_Field.SetText(text, true);
    // An emptied field gets its hint back at once, unless the user is in it; then OnFieldFocus
    // does so on leaving.
    ShowHintIfEmpty(m_Field.HasFocus());
}

void CWin32EditControl::SetHintText(wxString text)
{
    m_HintText = text;
    if (!m_HintShown)
    {
        ShowHintIfEmpty(m_Field.HasFocus());
        return;
    }
    // The hint in the field is replaced, or taken out when there is none any more.
    if (!text.empty())
    {
        // Hint texts go in with false, the user's with true, because swapping a hint is no text
        // change for the listener.
        m_Field.SetText(text, false);
        return;
    }
    m_HintShown = false;
    m_Field.SetText(wxString(), false);
    ApplyColors();
}

wxString CWin32EditControl::GetText() { return m_HintShown ? wxString() : m_Field.GetText(); }

void CWin32EditControl::SetColors(wxColour text, wxColour hint, wxColour background)
{
    m_TextColour = text;
    m_HintColour = hint;
    m_BackgroundColour = background;
    ApplyColors();
}

void CWin32EditControl::ApplyColors()
{
    m_Field.SetColors(m_HintShown ? m_HintColour : m_TextColour, m_BackgroundColour);
}

void CWin32EditControl::SetFont(const wxFont& font) { m_Field.SetFont(font); }

void CWin32EditControl::FollowMove(const wxPoint& windowPosition)
{
    m_Field.Move(windowPosition + m_Rect.GetPosition());
}

void CWin32EditControl::FollowZOrder(int windowPosition)
{
    // A value outside this range leaves the stacking as it was.
    if (windowPosition >= WINDOW_POSITION_ON_TOP && windowPosition <= WINDOW_POSITION_ON_DESKTOP)
        m_Field.SetStacking(CWindowImplWin32::StackingOf(windowPosition));
}

void CWin32EditControl::FollowAlpha(int alpha) { m_Field.SetOpacity(alpha); }

void CWin32EditControl::FollowShow(bool windowShown)
{
    m_WindowShown = windowShown;
    UpdateVisibility();
}

void CWin32EditControl::OwnerClosed()
{
    // From here on SetRect merely records the rectangle, and the destructor skips the window.
    m_Owner = nullptr;
    m_WindowShown = false;
    m_Field.Destroy();
}

void CWin32EditControl::ShowHintIfEmpty(bool focused)
{
    // m_HintShown is tested before the field's text, since a hint already in place would read as
    // content.
    if (m_HintText.empty() || m_HintShown || focused || !m_Field.GetText().empty()) return;
    // Set before the text goes in, so GetText never returns the hint as the user's text.
    m_HintShown = true;
    m_Field.SetText(m_HintText, false);
    ApplyColors();
}

void CWin32EditControl::OnFieldActivated()
{
    if (m_Listener) m_Listener->OnEnter();
}

void CWin32EditControl::OnFieldChanged()
{
    if (m_Listener) m_Listener->OnTextChanged();
}

void CWin32EditControl::OnFieldFocus(bool focused)
{
    if (!focused)
    {
        ShowHintIfEmpty(false);
        return;
    }
    if (!m_HintShown) return;
    m_HintShown = false;
    // Typing starts in an empty field; without this the user's characters would be added to the
    // hint.
    m_Field.SetText(wxString(), false);
    ApplyColors();
}
