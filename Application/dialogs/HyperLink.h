// Dialogs: CHyperLink, a text link of the dialogs ("Get more skins..."): blue text that lightens under the
// mouse and opens its address in the user's browser when pressed.
#pragma once

#include <wx/control.h>

class CHyperLink : public wxControl
{
public:
    /// For the toolkit's run-time class information; Create makes the window.
    CHyperLink() = default;
    /// A link showing label that opens url, or the label itself when url is empty. Its size is the label's
    /// extent in the link's font.
    CHyperLink(wxWindow* parent, int id, const wxString& label, const wxString& url);
    bool Create(wxWindow* parent, int id, const wxString& label, const wxString& url);

    const wxString& GetURL() const { return m_URL; }

protected:
    wxSize DoGetBestSize() const override { return m_Extent; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnEnter(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnPress(wxMouseEvent& event);
    void OnDoubleClick(wxMouseEvent& event);

    wxSize m_Extent;
    wxString m_URL;
    long m_LastPress = 0; ///< time stamp of the last press

    wxDECLARE_DYNAMIC_CLASS(CHyperLink);
};
