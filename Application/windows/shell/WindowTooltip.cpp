// Skin windows: the tooltip window: when and where tips open, their checks and closing, and the mouse on
// the tip. The tips' texts are built by the tooltip list (lists/ItemListTooltipText.cpp).
#include "windows/shell/WindowTooltip.h"
#include "windows/shell/WindowHost.h"
#include "core/Config.h"
#include "core/Log.h"
#include "core/Util.h"
#include "platform/DisplayInfo.h"
#include "platform/NativeWindow.h"
#include "platform/StatusIcon.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
std::vector<CWindowTooltip*> g_tooltips; // alive now; GUI thread only
/// Popup menus open now (DisableAll not yet undone by EnableAll). Every tooltip window counts them among
/// its disables, one made while a menu is open and one reset by a redraw included.
int g_menusOpen = 0;

/// How far (in pixels, either way) the mouse may go from the point a tray tip opened at.
constexpr int TRAY_TIP_REACH = 16;
bool TipModifierDown()
{
    const wxMouseState state = wxGetMouseState();
    return state.ControlDown() || state.AltDown() || state.ShiftDown();
}

/// The default WindowPosition (stored without skin and window).
int DefaultWindowPosition(const CConfig* config)
{
    return config ? config->WindowPosition.Get(wxEmptyString, wxEmptyString) : WINDOW_POSITION_NORMAL;
}

wxPoint PointerPosition() { return Platform::CNativeWindow::GetPointerPosition(); }
} // namespace

CWindowTooltip::CWindowTooltip(const CSkinContext& context)
    : CWindowContainer(TOOLTIP_WINDOW_ID, wxEmptyString, context)
{
    Init();
}

CWindowTooltip::CWindowTooltip(CSkin* skin) : CWindowContainer(TOOLTIP_WINDOW_ID, skin) { Init(); }

void CWindowTooltip::Init()
{
    g_tooltips.push_back(this);
    m_DisableCount = -g_menusOpen;
    m_FadeDuration = Settings().TooltipFadeDuration();
    m_ZOrder = WINDOW_POSITION_ON_TOP;
    m_NormalAlpha = 255;
    m_MouseOverAlpha = 255;
    m_CheckInterval = ShowDelay();
    // A tip never takes the focus from the window the user works in.
    m_Impl->SetNoActivate();
    m_Impl->SetPopup();

    m_OpenTimer.SetOwner(this, ID_TIMER_TIP_OPEN);
    m_CheckTimer.SetOwner(this, ID_TIMER_TIP_CHECK);
    Bind(wxEVT_TIMER, &CWindowTooltip::OnTipTimer, this, ID_TIMER_TIP_OPEN, ID_TIMER_TIP_CHECK);
    // The mouse on the tip mostly belongs to the owner window: these replace the container's handlers.
    Unbind(wxEVT_LEFT_DOWN, &CWindowContainer::OnLeftDown, this);
    Unbind(wxEVT_LEFT_UP, &CWindowContainer::OnLeftUp, this);
    Unbind(wxEVT_LEFT_DCLICK, &CWindowContainer::OnLeftDClick, this);
    Unbind(wxEVT_MOTION, &CWindowContainer::OnMotion, this);
    Unbind(wxEVT_LEAVE_WINDOW, &CWindowContainer::OnLeaveWindow, this);
    Bind(wxEVT_LEFT_DOWN, &CWindowTooltip::OnTipLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CWindowTooltip::OnTipLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &CWindowTooltip::OnTipLeftDClick, this);
    Bind(wxEVT_MOTION, &CWindowTooltip::OnTipMotion, this);
    Bind(wxEVT_MOUSEWHEEL, &CWindowTooltip::OnTipWheel, this);
    Bind(wxEVT_LEAVE_WINDOW, [](wxMouseEvent&) {});
}

CWindowTooltip::~CWindowTooltip()
{
    m_OpenTimer.Stop();
    m_CheckTimer.Stop();
    m_CurrentTip = nullptr;
    m_TrayTip.reset();
    g_tooltips.erase(std::find(g_tooltips.begin(), g_tooltips.end(), this));
}

int CWindowTooltip::ShowDelay() const
{
    const CConfig* config = Context().Settings();
    return std::max(config ? static_cast<int>(config->TooltipShowDelay) : 1000, 1);
}

// ---- Enabling -----------------------------------------------------------------------------------------

void CWindowTooltip::DisableAll()
{
    ++g_menusOpen;
    for (CWindowTooltip* tip : g_tooltips) tip->Disable();
}

void CWindowTooltip::EnableAll()
{
    if (g_menusOpen > 0) --g_menusOpen;
    for (CWindowTooltip* tip : g_tooltips) tip->Enable(false);
}

void CWindowTooltip::Disable()
{
    m_OpenTimer.Stop();
    m_CheckTimer.Stop();
    Hide(true);
    m_CurrentTip = nullptr;
    --m_DisableCount;
}

void CWindowTooltip::Enable(bool reset)
{
    if (reset)
        m_DisableCount = -g_menusOpen;
    else if (m_DisableCount < 0)
        ++m_DisableCount;
}

void CWindowTooltip::CloseTip()
{
    m_OpenTimer.Stop();
    m_CheckTimer.Stop();
    Hide(false);
    m_CurrentTip = nullptr;
}

// ---- What the skin reader sets ------------------------------------------------------------------------

void CWindowTooltip::SetOffset(const wxPoint& offset)
{
    const wxSize scaled = ScaleSize(offset.x, offset.y, this, false);
    m_Offset = wxPoint(scaled.x, scaled.y);
}

void CWindowTooltip::SetListItem(CItem* item)
{
    if (!m_ListItem) m_ListItem = item;
}

void CWindowTooltip::SetBackground(std::unique_ptr<CItem> owned)
{
    if (m_Background || !owned) return;
    CItem* item = owned.get();
    m_Background = item;
    // Drawn first, under everything else.
    Items.insert(Items.begin(), std::move(owned));
    item->Set(wxS("frame"), wxS("1"));
    m_BackgroundMargins = CUtil::StringToIntArray(item->Get(wxS("margins")));
}

void CWindowTooltip::SetTrayTooltip(std::unique_ptr<CTooltip> tip)
{
    if (m_CurrentTip && m_CurrentTip == m_TrayTip.get()) CloseTip();
    m_TrayTip = std::move(tip);
}

// ---- Opening ------------------------------------------------------------------------------------------

void CWindowTooltip::OnMouseMove(CWindowContainer* window, wxMouseEvent& event)
{
    if (!IsEnabled() || TipModifierDown()) return;
    CTooltip* tip = nullptr;
    wxPoint point = event.GetPosition();
    if (window)
    {
        tip = window->GetTooltipAt(point);
        const wxSize scaled = ScaleSize(point.x, point.y, window, false);
        point = wxPoint(scaled.x, scaled.y);
    }
    else
    {
        const CConfig* config = Context().Settings();
        if (!config || config->EventsInTray) tip = m_TrayTip.get();
    }
    m_OpenPoint = point;
    m_CheckInterval = ShowDelay();

    if (tip && tip != m_CurrentTip)
    {
        if (m_CurrentTip && !m_CurrentTip->Owner)
            CloseTip(); // the tray tip gives way; the next move takes the new tip up
        else if (m_CurrentTip && !m_OpenTimer.IsRunning())
        {
            m_CurrentTip = tip;
            ShowTip(point); // from one shown tip to the next without the delay
        }
        else
        {
            m_CurrentTip = tip;
            m_OpenTimer.StartOnce(ShowDelay());
        }
    }
    else if (!tip && m_CurrentTip && m_CurrentTip->Owner)
    {
        CloseTip();
        LogDebug(wxS("Tooltip closed because mouse (%i, %i) is not inside the rect anymore."), point.x, point.y);
    }
}

void CWindowTooltip::OpenAt(int x, int y, int duration)
{
    if (!IsEnabled()) return;
    if (!m_TrayTip)
    {
        LogDebug(wxS("CWindowTooltip::OpenAt(): there is no tray tip to open."));
        return;
    }
    // A window tip waiting for its delay keeps it.
    if (m_CurrentTip && m_CurrentTip != m_TrayTip.get() && m_OpenTimer.IsRunning()) return;
    m_CheckInterval = duration;
    m_OpenPoint = wxPoint(x, y);
    if (m_CurrentTip == m_TrayTip.get()) return;
    const bool shown = m_CurrentTip != nullptr;
    m_CurrentTip = m_TrayTip.get();
    if (shown)
        ShowTip(m_OpenPoint);
    else
        m_OpenTimer.StartOnce(ShowDelay());
}

void CWindowTooltip::ShowTip(const wxPoint& point)
{
    if (!m_CurrentTip || !IsEnabled())
    {
        LogDebug(wxS("Tooltip not shown because current tip = %p and count = %i"),
                 static_cast<const void*>(m_CurrentTip), m_DisableCount);
        return;
    }
    Layout();

    wxPoint p = point;
    if (m_CurrentTip->Owner)
    {
        p += m_CurrentTip->Owner->GetPosition();
        if (DefaultWindowPosition(Context().Settings()) == WINDOW_POSITION_ON_DESKTOP)
            p += CUtil::GetScreenOrigin(Context().Displays());
    }
    const CDisplayInfo& displays = Context().Displays();
    const int display = displays.GetFromPoint(p);
    const wxRect area = display == wxNOT_FOUND ? wxRect() : displays.GetClientArea(static_cast<unsigned>(display));
    const TooltipPlacement placement = WindowPlacement::PlaceTip(area, p, m_Size, m_Offset, m_TextMargins);
    m_Corner = placement.corner;

    if (m_ListItem) m_ListItem->Move(placement.shift);
    if (m_Background)
    {
        wxArrayInt margins = m_BackgroundMargins;
        if (margins.size() >= 4)
        {
            if (m_Corner == 2 || m_Corner == 4) std::swap(margins[0], margins[2]);
            if (m_Corner == 3 || m_Corner == 4) std::swap(margins[1], margins[3]);
            m_Background->Set(wxS("margins"), CUtil::IntArrayToString(margins));
        }
        m_Background->Set(wxS("frame"), wxString::Format(wxS("%i"), m_Corner));
    }

    const int mode = GetTransparencyMode();
    if (mode == TRANSPARENCY_COPY) Hide(false);
    Move(placement.position.x, placement.position.y, true);
    Redraw(true, true);
    UpdateZOrder();
    m_Impl->Raise(m_CurrentTip->Owner ? m_Impl.get() : nullptr);
    if (mode != TRANSPARENCY_COPY) Show();
    m_OpenTimer.Stop();
    m_CheckTimer.Start(m_CheckInterval);
}

// ---- Timers -------------------------------------------------------------------------------------------

void CWindowTooltip::OnTipTimer(wxTimerEvent& event)
{
    if (event.GetId() == ID_TIMER_TIP_OPEN)
    {
        const wxPoint cursor = PointerPosition();
        LogDebug(wxS("Opening tooltip on pos: %i %i (mouse on %i %i)"), m_OpenPoint.x, m_OpenPoint.y, cursor.x,
                 cursor.y);
        // A window tip opens only while the pointer is still over its window: a menu or an editor opened
        // meanwhile may cover the spot, and a tip always on top would then stand above the editor.
        const bool open =
            m_CurrentTip &&
            (m_CurrentTip->Owner ? PointerOverOwner() : cursor == m_OpenPoint || ShowDelay() < m_CheckInterval);
        if (open)
            ShowTip(m_OpenPoint);
        else
        {
            LogDebug(wxS("Tooltip not opened."));
            CloseTip();
        }
        return;
    }

    if (!m_CurrentTip || TipModifierDown()) return;
    if (m_CurrentTip->Owner)
    {
        if (PointerOverOwner()) return;
        CloseTip();
        LogDebug(wxS("Tooltip closed because mouse is outside the window."));
    }
    else if (const wxPoint cursor = PointerPosition();
             std::abs(cursor.x - m_OpenPoint.x) > TRAY_TIP_REACH || std::abs(cursor.y - m_OpenPoint.y) > TRAY_TIP_REACH)
    {
        CloseTip();
        LogDebug(wxS("Tooltip closed because mouse is not inside the tray (%i,%i %i,%i)."), m_OpenPoint.x,
                 m_OpenPoint.y, cursor.x, cursor.y);
    }
}

bool CWindowTooltip::PointerOverOwner() const
{
    const CWindowBase* owner = m_CurrentTip ? m_CurrentTip->Owner : nullptr;
    if (!owner) return false;
    const unsigned long under = Platform::GetToplevelAtPointer();
    return under == owner->GetImpl()->GetHandle() || under == m_Impl->GetHandle();
}

// ---- The mouse on the tip -----------------------------------------------------------------------------

CWindowContainer* CWindowTooltip::Owner() const
{
    return m_CurrentTip ? dynamic_cast<CWindowContainer*>(m_CurrentTip->Owner) : nullptr;
}

wxMouseEvent CWindowTooltip::ForOwner(const wxMouseEvent& event, const CWindowBase* owner) const
{
    wxMouseEvent copy(event);
    const wxPoint position = GetPosition() + event.GetPosition() - owner->GetPosition();
    copy.SetPosition(position);
    return copy;
}

void CWindowTooltip::OnTipMotion(wxMouseEvent& event)
{
    if (!m_CurrentTip) return;
    CWindowContainer* owner = Owner();
    if (TipModifierDown() || !owner)
    {
        CWindowContainer::OnMotion(event);
        return;
    }
    wxMouseEvent forwarded = ForOwner(event, owner);
    if (DefaultWindowPosition(Context().Settings()) == WINDOW_POSITION_ON_DESKTOP)
        forwarded.SetPosition(forwarded.GetPosition() - CUtil::GetScreenOrigin(Context().Displays()));
    owner->OnMotion(forwarded);
}

bool CWindowTooltip::PassOn(wxMouseEvent& event, void (CWindowContainer::*handler)(wxMouseEvent&))
{
    if (!m_CurrentTip) return false;
    CWindowContainer* owner = Owner();
    if (TipModifierDown() || !owner)
    {
        (this->*handler)(event);
        return false;
    }
    wxMouseEvent forwarded = ForOwner(event, owner);
    (owner->*handler)(forwarded);
    return true;
}

void CWindowTooltip::OnTipLeftDown(wxMouseEvent& event) { PassOn(event, &CWindowContainer::OnLeftDown); }

void CWindowTooltip::OnTipLeftUp(wxMouseEvent& event)
{
    if (!m_CurrentTip) return;
    CWindowContainer* owner = Owner();
    if (!owner)
    {
        CWindowContainer::OnLeftUp(event);
        CloseTip();
        return;
    }
    if (TipModifierDown())
    {
        CWindowContainer::OnLeftUp(event);
        return;
    }
    wxMouseEvent forwarded = ForOwner(event, owner);
    owner->OnLeftUp(forwarded);
}

void CWindowTooltip::OnTipWheel(wxMouseEvent& event)
{
    // A tip that opened under the pointer must not stop the list under it from scrolling; what it told
    // of has then moved away from the pointer.
    if (PassOn(event, &CWindowContainer::OnMouseWheel)) CloseTip();
}

void CWindowTooltip::OnTipLeftDClick(wxMouseEvent& event)
{
    CWindowContainer* owner = Owner();
    if (!owner) return;
    wxMouseEvent forwarded = ForOwner(event, owner);
    owner->OnLeftDClick(forwarded);
}
