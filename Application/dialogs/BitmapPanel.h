// Dialogs: CBitmapPanel, the background of the options dialog's page bar: a picture tiled across it with
// an edge picture at both ends.
#pragma once

#include <wx/bitmap.h>
#include <wx/panel.h>

class CBitmapPanel : public wxPanel
{
public:
    /// The window id and name the page bar is created with.
    static constexpr int PANEL_ID = 5108;

    /// For the toolkit's run-time class information (the layouts create the panel by class name and then
    /// call wxPanel::Create): the pictures are read here, so a panel made either way draws them.
    CBitmapPanel();
    /// The page bar: id 5108, tab traversal, window name "panel".
    explicit CBitmapPanel(wxWindow* parent);

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);

    wxBitmap m_Centre;
    wxBitmap m_Edge;

    wxDECLARE_DYNAMIC_CLASS(CBitmapPanel);
};
