// Dialogs: the text link's look and its opening.
#include "dialogs/HyperLink.h"
#include "dialogs/LinkRoute.h"

#include <wx/dcclient.h>

namespace
{
constexpr int LINK_POINTS = 10;
const wxColour LINK_COLOUR(0, 0, 255);
const wxColour LINK_HOVER_COLOUR(128, 128, 255);

wxFont LinkFont() { return wxFont(wxFontInfo(LINK_POINTS).Family(wxFONTFAMILY_DEFAULT)); }
} // namespace

CHyperLink::CHyperLink(wxWindow* parent, int id, const wxString& label, const wxString& url)
{
    Create(parent, id, label, url);
}

bool CHyperLink::Create(wxWindow* parent, int id, const wxString& label, const wxString& url)
{
    if (!wxControl::Create(parent, id, wxDefaultPosition, wxDefaultSize, wxNO_BORDER, wxDefaultValidator, label))
        return false;
    SetLabel(label);
    m_URL = url.empty() ? label : url;
    {
        wxClientDC dc(this);
        dc.SetFont(LinkFont());
        m_Extent = dc.GetTextExtent(label);
    }
    SetInitialSize(m_Extent);
    SetForegroundColour(LINK_COLOUR);

    Bind(wxEVT_PAINT, &CHyperLink::OnPaint, this);
    Bind(wxEVT_ENTER_WINDOW, &CHyperLink::OnEnter, this);
    Bind(wxEVT_LEAVE_WINDOW, &CHyperLink::OnLeave, this);
    // Each press opens the link. The toolkit reports the second press of a double click as a double
    // click, and as a press too unless the double click was already queued.
    Bind(wxEVT_LEFT_DOWN, &CHyperLink::OnPress, this);
    Bind(wxEVT_LEFT_DCLICK, &CHyperLink::OnDoubleClick, this);
    return true;
}

void CHyperLink::OnEnter(wxMouseEvent& event)
{
    event.Skip();
    SetCursor(wxCursor(wxCURSOR_HAND));
    SetForegroundColour(LINK_HOVER_COLOUR);
    Refresh();
}

void CHyperLink::OnLeave(wxMouseEvent& event)
{
    event.Skip();
    SetCursor(wxNullCursor);
    SetForegroundColour(LINK_COLOUR);
    Refresh();
}

void CHyperLink::OnDoubleClick(wxMouseEvent& event)
{
    // The double click of a press already reported carries that press's time.
    if (event.GetTimestamp() != 0 && event.GetTimestamp() == m_LastPress)
    {
        event.Skip();
        return;
    }
    OnPress(event);
}

void CHyperLink::OnPress(wxMouseEvent& event)
{
    event.Skip();
    m_LastPress = event.GetTimestamp();
    // The address may come from a translation or a plug-in: only web and mail links are opened.
    OpenLinkOutside(m_URL);
}

void CHyperLink::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetFont(LinkFont());
    dc.SetTextForeground(GetForegroundColour());
    dc.SetBackgroundMode(wxTRANSPARENT);
    dc.DrawText(GetLabel(), 0, 0);
}
