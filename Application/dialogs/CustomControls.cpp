// Dialogs: custom controls, registered as run-time classes so the layouts can name them.
#include "dialogs/CustomControls.h"
#include "core/Log.h"

#include <wx/dcclient.h>

wxIMPLEMENT_DYNAMIC_CLASS(CBitmapPanel, wxPanel);
wxIMPLEMENT_DYNAMIC_CLASS(CHoverButton, wxBitmapButton);
wxIMPLEMENT_DYNAMIC_CLASS(CHyperLink, wxHyperlinkCtrl);

CBitmapPanel::CBitmapPanel() { Bind(wxEVT_PAINT, &CBitmapPanel::OnPaint, this); }

void CBitmapPanel::SetBitmap(const wxBitmap& bitmap)
{
    m_Bitmap = bitmap;
    Refresh();
}

void CBitmapPanel::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    if (m_Bitmap.IsOk()) dc.DrawBitmap(m_Bitmap, 0, 0, true);
}

CHoverButton::CHoverButton() { SORVANDINE_NOT_BUILT_YET(); }
