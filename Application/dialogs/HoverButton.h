// Dialogs: CHoverButton, the picture button of the options dialog's page bar: a background for normal,
// mouse over and pressed, the button's icon above its label.
#pragma once

#include <wx/bitmap.h>
#include <wx/control.h>

class CHoverButton : public wxControl
{
public:
    /// The states SetState takes and GetState reports.
    enum State
    {
        STATE_NORMAL = 0,
        STATE_PRESSED = 1,
        STATE_HOVER = 2,
    };

    /// For the toolkit's run-time class information; Create makes the window.
    CHoverButton();
    /// A button with the label drawn under the icon (also its window name) and the icon read from the
    /// resource archive at image ("res/button-general.png"). Its size is the normal background's.
    CHoverButton(const wxString& label, wxWindow* parent, int id, const wxString& image);
    bool Create(const wxString& label, wxWindow* parent, int id, const wxString& image);

    /// Shows the state and redraws. A pressed button stays pressed until its owner sets another state:
    /// the options dialog shows the page in view this way.
    void SetState(int state);
    int GetState() const { return m_State; }

    /// A disabled button draws its icon and label greyed and forgets the mouse over it.
    bool Enable(bool enable = true) override;

protected:
    wxSize DoGetBestSize() const override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnEnter(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnPress(wxMouseEvent& event);
    void OnDoubleClick(wxMouseEvent& event);

    wxBitmap m_Icon;
    wxBitmap m_DisabledIcon;
    wxBitmap m_Normal;
    wxBitmap m_Hover;
    wxBitmap m_Pressed;
    int m_State = STATE_NORMAL;
    long m_LastPress = 0; ///< time stamp of the last press

    wxDECLARE_DYNAMIC_CLASS(CHoverButton);
};
