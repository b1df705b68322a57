// Dialogs: the small custom controls that the dialog layouts create by class name.
#pragma once

#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/bmpbuttn.h>
#include <wx/hyperlink.h>

/// A panel that draws one bitmap.
class CBitmapPanel : public wxPanel
{
public:
    /// Draws its bitmap from the start (the layouts create it by class, then call Create).
    CBitmapPanel();
    /// Replaces the bitmap and repaints.
    void SetBitmap(const wxBitmap& bitmap);

private:
    void OnPaint(wxPaintEvent& event);
    wxBitmap m_Bitmap;
    wxDECLARE_DYNAMIC_CLASS(CBitmapPanel);
};

/// A bitmap button that changes its picture under the mouse. Not built yet: a plain bitmap button.
class CHoverButton : public wxBitmapButton
{
public:
    CHoverButton();

private:
    wxDECLARE_DYNAMIC_CLASS(CHoverButton);
};

/// A clickable link label.
class CHyperLink : public wxHyperlinkCtrl
{
public:
    CHyperLink() = default;

private:
    wxDECLARE_DYNAMIC_CLASS(CHyperLink);
};
