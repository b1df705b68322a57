// Dialogs: the page bar's drawing.
#include "dialogs/BitmapPanel.h"
#include "dialogs/ResourceImage.h"

#include <wx/dcclient.h>

namespace
{
const wxString PANEL_CENTRE = wxS("res/button-bg-center.png");
const wxString PANEL_EDGE = wxS("res/button-bg-edge.png");

wxBitmap PanelBitmap(const wxString& entry)
{
    const wxImage image = CResourceImage::Load(entry);
    return image.IsOk() ? wxBitmap(image) : wxBitmap();
}
} // namespace

CBitmapPanel::CBitmapPanel() : m_Centre(PanelBitmap(PANEL_CENTRE)), m_Edge(PanelBitmap(PANEL_EDGE))
{
    // Painted whole by OnPaint: no erasing first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CBitmapPanel::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_SIZE, &CBitmapPanel::OnSize, this);
}

CBitmapPanel::CBitmapPanel(wxWindow* parent) : CBitmapPanel()
{
    Create(parent, PANEL_ID, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxS("panel"));
}

void CBitmapPanel::OnSize(wxSizeEvent& event)
{
    event.Skip(); // the panel's own layout
    // The edge moves with the right side: everything is drawn again, not only the uncovered strip.
    Refresh();
}

void CBitmapPanel::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const int width = GetClientSize().x;
    // What the pictures leave (a panel taller than they are, or pictures missing) shows the panel's colour.
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    if (m_Centre.IsOk() && m_Centre.GetWidth() > 0)
        for (int x = 0; x < width; x += m_Centre.GetWidth()) dc.DrawBitmap(m_Centre, x, 0, false);
    if (m_Edge.IsOk())
    {
        dc.DrawBitmap(m_Edge, 0, 0, false);
        dc.DrawBitmap(m_Edge, width - m_Edge.GetWidth(), 0, false);
    }
}
