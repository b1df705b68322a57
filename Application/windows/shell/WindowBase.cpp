// Skin windows: the common window behaviour: settings, geometry, showing and hiding with fades, the
// three transparency modes, click-through and the delayed click action.
#include "windows/shell/WindowBase.h"
#include "windows/shell/WindowHost.h"
#include "windows/shell/WindowPlacement.h"
#include "skin/Skin.h"
#include "core/Action.h"
#include "core/Commands.h"
#include "core/Log.h"
#include "core/Util.h"
#include "platform/DisplayInfo.h"

#include <wx/menu.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

wxDEFINE_EVENT(wxEVT_DELAYED_REDRAW, wxCommandEvent);

namespace
{
/// Interval of the fade timer.
constexpr int FADE_STEP_MS = 10;
/// Interval of the click-through watch.
constexpr int MOUSE_LEAVE_MS = 100;
/// Interval of the cursor check.
constexpr int CURSOR_CHECK_MS = 1000;
/// Delay of a button's click action, so a double click can cancel it.
constexpr int CLICK_DELAY_MS = 500;
/// WindowScale that leaves the picture as it is.
constexpr int FULL_SCALE = 100;

bool ModifierDown()
{
    const wxMouseState state = wxGetMouseState();
    return state.ControlDown() || state.ShiftDown() || state.AltDown();
}
} // namespace

CWindowBase::CWindowBase(const wxString& id, CSkin* skin)
    : Id(id), m_Context(skin && skin->GetContext() ? skin->GetContext() : &CSkinContext::Alone()),
      m_Impl(new CWindowImplWin32(this, m_Context)), m_Skin(skin), m_SkinName(skin ? skin->GetName() : wxString())
{
    Init();
}

CWindowBase::CWindowBase(const wxString& id, const wxString& skinName, const CSkinContext& context)
    : Id(id), m_Context(&context), m_Impl(new CWindowImplWin32(this, m_Context)), m_SkinName(skinName)
{
    Init();
}

void CWindowBase::Init()
{
    m_MouseLeaveTimer.SetOwner(this, ID_TIMER_MOUSE_LEAVE);
    m_FadeTimer.SetOwner(this, ID_TIMER_FADE);
    m_FadeDelayTimer.SetOwner(this, ID_TIMER_FADE_DELAY);
    m_CursorCheckTimer.SetOwner(this, ID_TIMER_CURSOR_CHECK);
    m_ClickTimer.SetOwner(this, ID_TIMER_CLICK);
    const CWindowSettings settings = Settings();
    m_FadeDuration = settings.FadeDuration();
    m_NormalAlpha = std::clamp(settings.TransparencyNormal(), 0, 255);
    m_MouseOverAlpha = std::clamp(settings.TransparencyMouseOver(), 0, 255);
    m_ClickThrough = settings.ClickThrough();
    m_ZOrder = settings.WindowPosition();
    Bind(wxEVT_ENTER_WINDOW, &CWindowBase::OnMouseEnter, this);
    Bind(wxEVT_LEAVE_WINDOW, &CWindowBase::OnMouseLeave, this);
    Bind(wxEVT_TIMER, &CWindowBase::OnTimer, this, ID_TIMER_FADE_DELAY, ID_TIMER_FADE);
    Bind(wxEVT_TIMER, &CWindowBase::OnTimer, this, ID_TIMER_MOUSE_LEAVE, ID_TIMER_CURSOR_CHECK);
    Bind(wxEVT_TIMER, &CWindowBase::OnTimer, this, ID_TIMER_CLICK);
    Bind(wxEVT_DELAYED_REDRAW, &CWindowBase::OnDelayedRedraw, this, 0);
    m_Impl->Create();
    // The cursor check runs while the window believes the pointer inside: only then has it a leave to
    // deliver, and a timer of every window ticking every second keeps an idle program awake.
    m_Impl->SetPointerInHandler(
        [this]
        {
            if (!m_CursorCheckTimer.IsRunning()) m_CursorCheckTimer.Start(CURSOR_CHECK_MS);
        });
}

CWindowBase::~CWindowBase()
{
    // The native window goes first: no event of it reaches a half-destroyed window.
    m_Impl.reset();
    m_ClickTimer.Stop();
    m_FadeTimer.Stop();
    m_FadeDelayTimer.Stop();
    m_MouseLeaveTimer.Stop();
    m_CursorCheckTimer.Stop();
    DeletePendingEvents();
}

wxString CWindowBase::GetSkinName() const { return m_Skin ? m_Skin->GetName() : m_SkinName; }

wxSize CWindowBase::ScaleSize(int width, int height, const CWindowBase* window, bool inverse)
{
    // Without a window nothing names a skin: the built-in scale leaves the size as it is.
    return window ? CUtil::ScaleSize(width, height, window->GetScale(), inverse) : wxSize(width, height);
}

int CWindowBase::GetScale() const
{
    const int scale = Settings().WindowScale();
    // A scale of zero or below has no sensible size: such a window stays unscaled.
    return scale < 1 ? FULL_SCALE : scale;
}

int CWindowBase::GetTransparencyMode() const
{
    const int mode = Settings().TransparencyType();
    if (mode == TRANSPARENCY_COPY) return TRANSPARENCY_COPY;
    if (mode == TRANSPARENCY_NATIVE && (CWindowImplWin32::GetCapabilities() & CAPABILITY_NATIVE_ALPHA))
        return TRANSPARENCY_NATIVE;
    return TRANSPARENCY_REGION;
}

bool CWindowBase::CanFade() const { return GetTransparencyMode() == TRANSPARENCY_NATIVE; }

int64_t CWindowBase::NowMs() { return CUtil::Now().GetValue().GetValue(); }

// ---- Geometry ---------------------------------------------------------------------------------------

void CWindowBase::Move(int x, int y, bool useActual)
{
    const wxPoint actual = m_Impl->Move(wxPoint(x, y));
    m_Position = useActual ? actual : wxPoint(x, y);
}

void CWindowBase::SetSize(const wxSize& size)
{
    m_Impl->SetSize(size);
    m_Size = size;
}

void CWindowBase::Center(int direction)
{
    const wxPoint position = WindowPlacement::Centred(m_Position, m_Size, direction, Context().Displays());
    Move(position.x, position.y, true);
}

void CWindowBase::UpdateZOrder() { m_Impl->SetZOrder(m_ZOrder); }

bool CWindowBase::IsShown() const { return m_Impl->IsVisible(); }

void CWindowBase::PopupMenu(wxMenu* menu, int x, int y)
{
    wxWindow* target = Context().CommandTarget();
    if (!menu || !target) return;
    // Its commands go where every command goes; the hidden control window shows it (a menu needs a
    // toolkit window, which the skin window is not).
    menu->SetEventHandler(target->GetEventHandler());
    target->PopupMenu(menu, target->ScreenToClient(ClientToScreen(wxPoint(x, y))));
}

void CWindowBase::RefreshWindow(bool erase, const wxRect* rect) { m_Impl->Refresh(erase, rect); }
void CWindowBase::ShowNative(bool show) { m_Impl->Show(show); }
wxPoint CWindowBase::ClientToScreen(const wxPoint& point) const { return point + m_Position; }
wxPoint CWindowBase::ScreenToClient(const wxPoint& point) const { return point - m_Position; }
void CWindowBase::SetTitle(const wxString& title) { m_Impl->SetTitle(title); }

// ---- Snapping ---------------------------------------------------------------------------------------

wxPoint CWindowBase::Snap(const wxRect& moving) const
{
    const int distance = Settings().SnapDistance();
    CWindowHost* host = Context().Host();
    if (ModifierDown() || distance < 1 || (host && host->IsRedrawing()) || moving.width <= 0 || moving.height <= 0)
        return moving.GetTopLeft();
    wxRect snapped = moving;
    if (host)
        for (const CWindowBase* other : host->GetSkinWindows())
        {
            if (!other || other == this || !other->IsShown()) continue;
            snapped.SetTopLeft(SnapTo(snapped, other->GetRect()));
        }
    // The task bar of other systems is one of the panels here: the work area leaves them out.
    const CDisplayInfo& displays = Context().Displays();
    const int display = displays.GetFromPoint(snapped.GetTopLeft());
    if (display != wxNOT_FOUND)
    {
        // Inside the work area its edges align with the window's (the candidates of aligned edges).
        snapped.SetTopLeft(SnapTo(snapped, displays.GetClientArea(static_cast<unsigned>(display))));
    }
    return snapped.GetTopLeft();
}

wxPoint CWindowBase::SnapTo(const wxRect& moving, const wxRect& other) const
{
    const CWindowSettings settings = Settings();
    return WindowPlacement::SnapTo(moving, other, settings.SnapDistance(), settings.SnapCenter());
}

// ---- Showing, hiding and fades ----------------------------------------------------------------------

void CWindowBase::Show()
{
    if (m_State == WINDOW_STATE_SHOWN && m_Alpha == m_NormalAlpha)
    {
        m_Impl->Show(true);
        m_Impl->Raise(nullptr);
        return;
    }
    if (CanFade() && m_FadeDuration >= 1)
    {
        m_FadeDelayTimer.Stop();
        m_FadeTimer.Stop();
        m_FadeTarget = m_NormalAlpha;
        m_FadeStart = 0;
        m_Alpha = 0;
        m_Impl->SetAlpha(true, 0);
        m_Impl->Show(true);
        m_State = WINDOW_STATE_SHOWN;
        m_FadeStartTime = NowMs();
        m_FadeTimer.Start(FADE_STEP_MS);
        return;
    }
    m_Alpha = m_NormalAlpha;
    // The last picture may have gone out with alpha 0 (drawn while hidden): it must not stay invisible
    // until the next draw.
    if (CanFade()) m_Impl->SetAlpha(true, m_Alpha);
    m_Impl->Show(true);
    m_State = WINDOW_STATE_SHOWN;
    LogDebug(wxS("Window %s shown (%i, %i, %i, %i)"), Id, m_Position.x, m_Position.y, m_Size.x, m_Size.y);
}

void CWindowBase::Hide(bool immediately)
{
    if (m_State == WINDOW_STATE_HIDDEN && !m_Impl->IsVisible()) return;
    if (immediately)
    {
        m_State = WINDOW_STATE_HIDDEN;
        m_Impl->Show(false);
        return;
    }
    if (m_State == WINDOW_STATE_EMPTY)
    {
        m_FadeTimer.Stop();
        m_FadeDelayTimer.Stop();
        m_State = WINDOW_STATE_HIDDEN;
        m_Impl->Show(false);
        LogDebug(wxS("Window %s hidden (was already though...)"), Id);
        return;
    }
    if (CanFade() && m_FadeDuration > 0)
    {
        m_FadeTimer.Stop();
        m_FadeStart = m_Alpha;
        m_FadeTarget = 0;
        m_FadeStartTime = NowMs();
        m_FadeTimer.Start(FADE_STEP_MS);
        LogDebug(wxS("Window %s will be hidden after the fade"), Id);
        return;
    }
    m_State = WINDOW_STATE_HIDDEN;
    m_Impl->Show(false);
    LogDebug(wxS("Window %s hidden"), Id);
}

void CWindowBase::FadeStep()
{
    const double remaining = m_FadeDuration - static_cast<double>(NowMs() - m_FadeStartTime);
    if (remaining <= 0)
    {
        m_FadeTimer.Stop();
        m_Alpha = m_FadeTarget;
        if (m_FadeTarget == 0)
        {
            m_State = WINDOW_STATE_HIDDEN;
            m_Impl->Show(false);
        }
    }
    else
    {
        const double alpha = m_FadeStart + (m_FadeTarget - m_FadeStart) * (1.0 - remaining / m_FadeDuration);
        m_Alpha = static_cast<int>(std::clamp(alpha, 0.0, 255.0));
    }
    // Only where the window has per-pixel alpha: elsewhere layered alpha would cut the window away.
    if (CanFade()) m_Impl->SetAlpha(true, m_Alpha);
}

void CWindowBase::StartHoverFade(int target)
{
    m_FadeTimer.Stop();
    m_FadeDelayTimer.Stop();
    m_FadeStart = m_Alpha;
    // A hover fade never reaches 0, so it never hides the window.
    m_FadeTarget = std::max(target, 1);
    const int delay = Settings().FadeDelay();
    m_FadeDelayTimer.StartOnce(std::max(delay, 1));
}

void CWindowBase::OnMouseEnter(wxMouseEvent&)
{
    // Hover fades change the layered alpha, which only the "Native" mode shows.
    const bool modifier = ModifierDown();
    if (!modifier && m_NormalAlpha != m_MouseOverAlpha && CanFade()) StartHoverFade(m_MouseOverAlpha);
    if (CanFade() && m_ClickThrough)
    {
        if (!modifier) m_Impl->SetClickThrough(true);
        m_MouseLeaveTimer.Start(MOUSE_LEAVE_MS);
    }
}

void CWindowBase::OnMouseLeave(wxMouseEvent&)
{
    if (m_MouseLeaveTimer.IsRunning() || m_NormalAlpha == m_MouseOverAlpha || !CanFade()) return;
    StartHoverFade(m_NormalAlpha);
}

void CWindowBase::OnTimer(wxTimerEvent& event)
{
    switch (event.GetId())
    {
    case ID_TIMER_FADE: FadeStep(); break;
    case ID_TIMER_FADE_DELAY:
        // A window being hidden keeps its fade-out.
        if (m_State == WINDOW_STATE_SHOWN)
        {
            m_FadeStartTime = NowMs();
            m_FadeTimer.Start(FADE_STEP_MS);
        }
        break;
    case ID_TIMER_MOUSE_LEAVE:
    {
        if (GetRect().Contains(wxGetMousePosition()))
        {
            if (ModifierDown()) m_Impl->SetClickThrough(false);
            break;
        }
        m_MouseLeaveTimer.Stop();
        m_Impl->SetClickThrough(false);
        wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
        OnMouseLeave(leave);
        break;
    }
    case ID_TIMER_CURSOR_CHECK:
        if (m_Impl->IsMouseInside() && !GetRect().Contains(wxGetMousePosition())) m_Impl->CheckMouseLeave();
        if (!m_Impl->IsMouseInside()) m_CursorCheckTimer.Stop(); // until the pointer comes in again
        break;
    case ID_TIMER_CLICK:
    {
        // The action belongs to its item, which may go at any time after this: run a copy, forget it.
        const CAction* action = m_DelayedAction;
        m_DelayedAction = nullptr;
        m_DelayedActionOwner = nullptr;
        if (!action) break;
        wxCommandEvent run(wxEVT_CONTROL_COMMAND, ID_CMD_RUN_ACTION);
        auto* copy = new CAction(*action);
        run.SetClientData(copy);
        if (!Context().PostCommand(run)) delete copy;
        break;
    }
    default: event.Skip();
    }
}

// ---- Delayed click action ---------------------------------------------------------------------------

void CWindowBase::SetDelayedAction(const CAction* action, const CItem* owner)
{
    m_DelayedAction = action;
    m_DelayedActionOwner = owner;
    m_ClickTimer.StartOnce(CLICK_DELAY_MS);
}

void CWindowBase::CancelDelayedAction()
{
    m_DelayedAction = nullptr;
    m_DelayedActionOwner = nullptr;
    m_ClickTimer.Stop();
}

void CWindowBase::CancelDelayedAction(const CItem* owner)
{
    if (owner && m_DelayedActionOwner == owner) CancelDelayedAction();
}

// ---- Putting the picture on the screen --------------------------------------------------------------

namespace
{
/// Reach of the bicubic filter in source pixels.
constexpr int FILTER_REACH = 2;

/// The destination span [d0, d1) of a scaling from length L to W that covers every pixel the source span
/// [c0, c1) reaches, and its source span [s0, s1): both start and end on the pattern of the scaling (a
/// multiple of W / gcd and L / gcd), so the part maps exactly as it does in the whole.
void ScaledSpan(int c0, int c1, int L, int W, int& d0, int& d1, int& s0, int& s1)
{
    int a = L, b = W;
    while (b)
    {
        const int t = a % b;
        a = b;
        b = t;
    }
    const int64_t q = L / a, p = W / a;
    const int64_t from = std::max<int64_t>(0, (static_cast<int64_t>(c0) - FILTER_REACH) * W / L);
    const int64_t to = std::min<int64_t>(W, ((static_cast<int64_t>(c1) + FILTER_REACH) * W + L - 1) / L);
    const int64_t first = from / p, last = std::min<int64_t>(a, (to + p - 1) / p);
    d0 = static_cast<int>(first * p);
    d1 = static_cast<int>(last * p);
    s0 = static_cast<int>(first * q);
    s1 = static_cast<int>(last * q);
}
} // namespace

const wxImage& CWindowBase::ScalePicture(const wxImage& image, const wxRect* changed, wxRect* rescaled)
{
    const wxSize from = image.GetSize();
    wxRect unused;
    wxRect& made = rescaled ? *rescaled : unused;
    made = wxRect(m_Size);
    if (!changed || !m_Scaled.IsOk() || m_Scaled.GetSize() != m_Size || m_ScaledFrom != from)
    {
        // Every pixel is written: the buffer of the last picture serves when nobody else holds it.
        if (!m_Scaled.IsOk() || m_Scaled.GetSize() != m_Size || !m_Scaled.HasAlpha() ||
            m_Scaled.GetRefData()->GetRefCount() != 1)
            m_Scaled = CUtil::CreateImage(m_Size.x, m_Size.y, 0);
        m_ScaledFrom = from;
        CUtil::ScaleImage(image, wxRect(from), m_Scaled, wxRect(m_Size));
        return m_Scaled;
    }
    made = wxRect();
    if (changed->width <= 0 || changed->height <= 0) return m_Scaled;
    int dx0, dx1, sx0, sx1, dy0, dy1, sy0, sy1;
    ScaledSpan(changed->x, changed->x + changed->width, from.x, m_Size.x, dx0, dx1, sx0, sx1);
    ScaledSpan(changed->y, changed->y + changed->height, from.y, m_Size.y, dy0, dy1, sy0, sy1);
    if (m_Scaled.GetRefData()->GetRefCount() != 1) m_Scaled = CUtil::CopyImage(m_Scaled);
    made = wxRect(dx0, dy0, dx1 - dx0, dy1 - dy0);
    CUtil::ScaleImage(image, wxRect(sx0, sy0, sx1 - sx0, sy1 - sy0), m_Scaled, made);
    return m_Scaled;
}

void CWindowBase::SetTransparency(wxImage& image, const wxRect* changed)
{
    const int scale = GetScale();
    const int mode = GetTransparencyMode();
    // Where the picture on the screen changes (window coordinates): only there is it taken over.
    wxRect shown;
    auto scaled = [&]() -> wxImage
    {
        if (changed) shown = *changed;
        if (scale == FULL_SCALE || !image.IsOk() || image.GetSize() == m_Size) return image;
        return ScalePicture(image, changed, &shown);
    };
    // The picture goes first: SetAlpha shows it at once (one upload to the display per draw).
    if (mode != TRANSPARENCY_REGION) m_Shape.Clear();
    if (mode == TRANSPARENCY_NATIVE)
    {
        m_Impl->SetShape(wxRegion());
        const wxImage picture = scaled();
        m_Impl->SetBitmap(picture, changed ? &shown : nullptr);
        m_Impl->SetAlpha(true, m_Alpha);
        return;
    }
    if (mode == TRANSPARENCY_REGION)
    {
        const wxImage picture = scaled();
        m_Impl->SetBitmap(picture, changed ? &shown : nullptr);
        // The shape is only looked at where the picture changed, and handed over when it differs.
        if (m_Shape.Update(picture, m_Threshold, changed ? &shown : nullptr)) m_Impl->SetShape(m_Shape.GetRegion());
        m_Impl->SetAlpha(false, m_Alpha);
        return;
    }
    m_Impl->SetShape(wxRegion());
    if (!m_Background.IsOk())
    {
        m_Background = CUtil::GrabScreen(wxRect(m_Position, m_Size));
        LogDebug(wxS("CWindowBase::SetTransparency() Background copied (%i, %i, %i, %i)"), m_Position.x, m_Position.y,
                 m_Size.x, m_Size.y);
    }
    wxImage composed = CUtil::CopyImage(m_Background);
    if (composed.IsOk() && !composed.HasAlpha()) composed.InitAlpha();
    const wxRect source = scale != FULL_SCALE ? wxRect(m_LayoutSize) : wxRect(m_Size);
    if (image.IsOk() && image.HasAlpha() && composed.IsOk())
        CUtil::DrawImage(image, source, composed, wxRect(m_Size), 1);
    m_Impl->SetBitmap(composed.IsOk() ? composed : image);
    m_Impl->SetAlpha(false, m_Alpha);
}

void CWindowBase::OnDelayedRedraw(wxCommandEvent& event)
{
    LogDebug(wxS("OnDelayedRedraw(%i) : %s"), event.GetInt(), Id);
    if (event.GetInt() == 1)
    {
        LogDebug(wxS("Window %s hidden for delayed redraw."), Id);
        m_Impl->Show(false);
        wxCommandEvent next(wxEVT_DELAYED_REDRAW, 0);
        next.SetInt(2);
        wxPostEvent(this, next);
    }
    else if (event.GetInt() == 2)
    {
        const CConfig* config = Context().Settings();
        const int sleep = config ? config->CopyTransparencySleepTime : 100;
        if (sleep > 0) wxMilliSleep(static_cast<unsigned long>(sleep));
        Draw(true);
        const bool visible = Settings().WindowVisible();
        if (visible && m_State != WINDOW_STATE_EMPTY)
        {
            m_Impl->Show(true);
            UpdateZOrder();
        }
    }
}
