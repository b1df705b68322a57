// Dialogs: the hover button's pictures, states and drawing.
#include "dialogs/HoverButton.h"
#include "dialogs/ResourceImage.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

namespace
{
/// The archive entries of the three backgrounds; the hover button's size is the normal one's.
const wxString BUTTON_BG_NORMAL = wxS("res/button-bg-normal.png");
const wxString BUTTON_BG_HOVER = wxS("res/button-bg-hover.png");
const wxString BUTTON_BG_PRESSED = wxS("res/button-bg-pressed.png");
/// How far the icon moves right and down while the button is pressed.
constexpr int PRESSED_SHIFT = 2;
constexpr int BUTTON_LABEL_POINTS = 8;

wxBitmap BitmapOf(const wxImage& image) { return image.IsOk() ? wxBitmap(image) : wxBitmap(); }

wxSize SizeOf(const wxBitmap& bitmap) { return bitmap.IsOk() ? bitmap.GetSize() : wxSize(0, 0); }
} // namespace

CHoverButton::CHoverButton() = default;

CHoverButton::CHoverButton(const wxString& label, wxWindow* parent, int id, const wxString& image)
{
    Create(label, parent, id, image);
}

bool CHoverButton::Create(const wxString& label, wxWindow* parent, int id, const wxString& image)
{
    if (!wxControl::Create(parent, id, wxDefaultPosition, wxDefaultSize, wxNO_BORDER, wxDefaultValidator, label))
        return false;
    // Every pixel is painted by OnPaint: no erasing first, so the button does not flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    const wxImage icon = CResourceImage::Load(image);
    m_Icon = BitmapOf(icon);
    m_DisabledIcon = icon.IsOk() ? wxBitmap(icon.ConvertToDisabled()) : wxBitmap();
    m_Normal = BitmapOf(CResourceImage::Load(BUTTON_BG_NORMAL));
    m_Hover = BitmapOf(CResourceImage::Load(BUTTON_BG_HOVER));
    m_Pressed = BitmapOf(CResourceImage::Load(BUTTON_BG_PRESSED));
    SetLabel(label);
    const wxSize size = SizeOf(m_Normal);
    SetInitialSize(size);
    SetMinSize(size);
    m_State = STATE_NORMAL;

    Bind(wxEVT_PAINT, &CHoverButton::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_ENTER_WINDOW, &CHoverButton::OnEnter, this);
    Bind(wxEVT_LEAVE_WINDOW, &CHoverButton::OnLeave, this);
    // Each press clicks once, a double click twice. The toolkit reports the second press of a double
    // click as a double click, and as a press too unless the double click was already queued.
    Bind(wxEVT_LEFT_DOWN, &CHoverButton::OnPress, this);
    Bind(wxEVT_LEFT_DCLICK, &CHoverButton::OnDoubleClick, this);
    return true;
}

void CHoverButton::SetState(int state)
{
    m_State = state;
    Refresh();
}

bool CHoverButton::Enable(bool enable)
{
    if (!wxControl::Enable(enable)) return false;
    // A disabled window gets no "mouse left" event: the hover look would stay.
    if (!enable && m_State == STATE_HOVER) m_State = STATE_NORMAL;
    Refresh();
    return true;
}

wxSize CHoverButton::DoGetBestSize() const { return SizeOf(m_Normal); }

void CHoverButton::OnEnter(wxMouseEvent& event)
{
    event.Skip();
    if (m_State == STATE_PRESSED || !IsEnabled()) return;
    m_State = STATE_HOVER;
    Refresh();
}

void CHoverButton::OnLeave(wxMouseEvent& event)
{
    event.Skip();
    if (m_State == STATE_PRESSED) return;
    m_State = STATE_NORMAL;
    Refresh();
}

void CHoverButton::OnDoubleClick(wxMouseEvent& event)
{
    // The double click of a press already reported carries that press's time.
    if (event.GetTimestamp() != 0 && event.GetTimestamp() == m_LastPress)
    {
        event.Skip();
        return;
    }
    OnPress(event);
}

void CHoverButton::OnPress(wxMouseEvent& event)
{
    event.Skip(); // the toolkit's own focus handling
    m_LastPress = event.GetTimestamp();
    if (!IsEnabled()) return;
    m_State = STATE_PRESSED;
    Refresh();
    // Clicked on the press, not on the release: the page changes as the button goes down.
    wxCommandEvent click(wxEVT_BUTTON, GetId());
    click.SetEventObject(this);
    ProcessWindowEvent(click);
}

void CHoverButton::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const wxBitmap& background = m_State == STATE_PRESSED ? m_Pressed : m_State == STATE_HOVER ? m_Hover : m_Normal;
    if (background.IsOk())
        dc.DrawBitmap(background, 0, 0, false);
    else
    {
        // Without its picture the button shows what lies behind it, not whatever the window held.
        dc.SetBackground(wxBrush(GetParent() ? GetParent()->GetBackgroundColour() : GetBackgroundColour()));
        dc.Clear();
    }
    const wxSize box = SizeOf(m_Normal);
    const wxBitmap& icon = IsEnabled() ? m_Icon : m_DisabledIcon;
    if (icon.IsOk())
    {
        const int shift = m_State == STATE_PRESSED ? PRESSED_SHIFT : 0;
        dc.DrawBitmap(icon, (box.x - icon.GetWidth()) / 2 + shift, shift, false);
    }
    const wxString label = GetLabel();
    if (label.empty()) return;
    dc.SetFont(wxFont(wxFontInfo(BUTTON_LABEL_POINTS).Family(wxFONTFAMILY_DEFAULT)));
    dc.SetTextForeground(IsEnabled() ? *wxBLACK : wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    const wxSize text = dc.GetTextExtent(label);
    dc.DrawText(label, (box.x - text.x) / 2, box.y - text.y);
}
