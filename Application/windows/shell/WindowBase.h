// Skin windows: CWindowBase, what every skin window has around its native window: identity and
// per-window settings, position and size, the visibility state with its fades, the three ways of
// putting a composed picture on the screen, click-through while hovered and one pending click action.
#pragma once

#include "windows/shell/SkinContext.h"
#include "windows/shell/WindowImplWin32.h"
#include "windows/shell/WindowSettings.h"
#include "windows/shell/WindowShape.h"

#include <wx/image.h>
#include <wx/timer.h>

#include <cstdint>
#include <memory>

class CAction;
class CItem;
class CSkin;
class wxMenu;

/// Posted by a window to itself in the "Copy" mode: integer 1 hides it, 2 grabs the background and draws.
wxDECLARE_EVENT(wxEVT_DELAYED_REDRAW, wxCommandEvent);

/// Visibility states.
enum WindowState
{
    WINDOW_STATE_SHOWN = 0,
    WINDOW_STATE_HIDDEN = 1,
    WINDOW_STATE_EMPTY = 2, ///< hidden by SmartWindows because no item has content
};

/// Values of the per-window setting TransparencyType.
enum TransparencyType
{
    TRANSPARENCY_COPY = 0,   ///< the screen under the window is grabbed and the picture drawn onto it
    TRANSPARENCY_REGION = 1, ///< the window is cut to the picture's alpha at the threshold
    TRANSPARENCY_NATIVE = 2, ///< per-pixel alpha (needs a compositor; else the region mode)
};

/// Timer ids of the skin windows (the control window uses 308 to 312).
enum WindowTimerId
{
    ID_TIMER_FADE_DELAY = 300,   ///< once: FadeDelay before a hover fade
    ID_TIMER_FADE = 301,         ///< every FADE_STEP_MS while a fade runs
    ID_TIMER_ALARM = 302,        ///< the alarm window's tick
    ID_TIMER_TIP_OPEN = 303,     ///< the tooltip window's open delay
    ID_TIMER_TIP_CHECK = 304,    ///< the tooltip window's check
    ID_TIMER_MOUSE_LEAVE = 305,  ///< every 100 ms while a click-through window is hovered
    ID_TIMER_CURSOR_CHECK = 306, ///< every second while the window believes the pointer inside
    ID_TIMER_LAYER_UPDATE = 307, ///< the container's layer timer, when a layer is due (at most every second)
    ID_TIMER_CLICK = 313,        ///< once: the delayed click action of a button
};

class CWindowBase : public wxEvtHandler
{
public:
    /// The window of a loaded skin (null: no skin, the skin name is empty), working with the skin's context
    /// (none: alone). Reads the per-window settings FadeDuration, TransparencyNormal, TransparencyMouseOver,
    /// ClickThrough and WindowPosition once, creates the hidden native window and starts the cursor check.
    CWindowBase(const wxString& id, CSkin* skin);
    /// The same for a window whose skin is known by name only (no skin object), working with context
    /// (which must outlive the window).
    CWindowBase(const wxString& id, const wxString& skinName, const CSkinContext& context);
    /// Destroys the native window first, then the timers and pictures.
    ~CWindowBase() override;

    /// Window id; a copy carries a dot and a copy number from 1.
    wxString Id;

    wxString GetSkinName() const;
    CSkin* GetSkin() const { return m_Skin; }
    /// The services the window works with; its items reach them through it.
    const CSkinContext& Context() const { return *m_Context; }
    /// The window's own per-window settings (by its skin name and id).
    CWindowSettings Settings() const { return CWindowSettings(*m_Context, m_SkinName, Id); }
    /// The stored position.
    wxPoint GetPosition() const { return m_Position; }
    /// Changes the stored position without moving the native window.
    void SetPosition(const wxPoint& position) { m_Position = position; }
    /// Size on the screen (the layout size scaled by WindowScale).
    wxSize GetSize() const { return m_Size; }
    wxRect GetRect() const { return wxRect(m_Position, m_Size); }
    /// Size the items are laid out and drawn at.
    wxSize GetLayoutSize() const { return m_LayoutSize; }
    /// Size the skin gives (-1: the items decide).
    void SetConfiguredSize(int width, int height) { m_ConfiguredSize = wxSize(width, height); }
    wxSize GetConfiguredSize() const { return m_ConfiguredSize; }
    /// Alpha values below the threshold are cut away in the "Region" mode (64 unless the skin says).
    void SetThreshold(int threshold) { m_Threshold = threshold; }
    int GetThreshold() const { return m_Threshold; }
    int GetState() const { return m_State; }
    /// The window's alpha now (0-255).
    int GetAlpha() const { return m_Alpha; }
    /// Whether a fade runs or waits for its delay.
    bool IsFading() const { return m_FadeTimer.IsRunning() || m_FadeDelayTimer.IsRunning(); }
    /// The native window.
    CWindowImplWin32* GetImpl() const { return m_Impl.get(); }
    /// Whether the cursor check runs (while the window believes the pointer inside).
    bool IsCursorCheckRunning() const { return m_CursorCheckTimer.IsRunning(); }
    /// The screen under the window as the "Copy" mode grabbed it (no pixels when there is none).
    const wxImage& GetCopiedBackground() const { return m_Background; }

    /// CUtil::ScaleSize for the window's skin and id (the default value for null).
    static wxSize ScaleSize(int width, int height, const CWindowBase* window, bool inverse);
    /// The WindowScale of the window in percent; a value below 1 counts as 100.
    int GetScale() const;
    /// TransparencyType of the window, with "Native" falling back to "Region" where the display offers
    /// no per-pixel alpha.
    int GetTransparencyMode() const;

    /// What everybody calls to draw the window: in the "Copy" mode it first decides whether the
    /// background must be grabbed again; otherwise it is Draw.
    virtual void Redraw(bool full, bool refreshBackground) = 0;
    /// Composes the window's picture (every layer when full) and puts it on the screen.
    virtual void Draw(bool full) = 0;

    /// Moves the native window (and its edit fields); the stored position becomes the one the native
    /// window reports when useActual, else (x, y).
    virtual void Move(int x, int y, bool useActual);
    /// Sets the native size and stores it.
    void SetSize(const wxSize& size);
    /// Centres the window on the primary display: horizontally (4), vertically (8) or both (12).
    void Center(int direction);
    /// Applies the stored z-order (WindowPosition) to the native window.
    void UpdateZOrder();
    /// Whether the native window is visible (differs from the state during a fade-out).
    bool IsShown() const;

    /// Where a window dragged to the rectangle moving lands: snapped against the other visible skin
    /// windows and the work area, unless a modifier key is held, SnapDistance is below 1 or the
    /// application redraws.
    wxPoint Snap(const wxRect& moving) const;
    /// The top-left corner of moving snapped against other (at SnapDistance, with SnapCenter).
    wxPoint SnapTo(const wxRect& moving, const wxRect& other) const;

    /// Shows the menu at a window point through the command target (the hidden control window).
    void PopupMenu(wxMenu* menu, int x, int y);

    // Single calls to the native window.
    void RefreshWindow(bool erase, const wxRect* rect = nullptr);
    void ShowNative(bool show);
    wxPoint ClientToScreen(const wxPoint& point) const;
    wxPoint ScreenToClient(const wxPoint& point) const;
    void SetTitle(const wxString& title);

    /// Shows the window, fading in where the mode allows.
    virtual void Show();
    /// Hides the window: at once when immediately, else fading out where the mode allows.
    virtual void Hide(bool immediately);

    /// The picture scaled to the window size (bicubic). Only the part that changed is scaled again when
    /// the previous picture had the same sizes: the result is the same as scaling the whole. rescaled,
    /// when given, receives the part of the result that was made afresh (window coordinates).
    const wxImage& ScalePicture(const wxImage& image, const wxRect* changed, wxRect* rescaled = nullptr);
    /// Puts a composed picture (of the layout size, with alpha) on the screen by TransparencyType.
    /// changed (layout coordinates) says where it differs from the previous picture; null: anywhere.
    void SetTransparency(wxImage& image, const wxRect* changed = nullptr);

    /// Remembers the action of owner (a button; not owned) and runs a copy of it after 500 ms unless it
    /// is cancelled first. One action at a time: a new one replaces the pending one.
    void SetDelayedAction(const CAction* action, const CItem* owner);
    /// Forgets the pending action and stops its timer.
    void CancelDelayedAction();
    /// Forgets the pending action when owner set it (an item that goes away or replaces its action).
    void CancelDelayedAction(const CItem* owner);
    const CAction* GetDelayedAction() const { return m_DelayedAction; }

    void OnMouseEnter(wxMouseEvent& event);
    void OnMouseLeave(wxMouseEvent& event);

protected:
    void OnTimer(wxTimerEvent& event);
    void OnDelayedRedraw(wxCommandEvent& event);
    /// One step of the running fade at the current time.
    void FadeStep();
    /// Starts the hover fade toward target after FadeDelay.
    void StartHoverFade(int target);
    /// Whether fades and the "Native" mode are available: TransparencyType 2 and per-pixel alpha.
    bool CanFade() const;
    /// Milliseconds since 1970 by the program's clock.
    static int64_t NowMs();

    const CSkinContext* m_Context;
    std::unique_ptr<CWindowImplWin32> m_Impl;
    CSkin* m_Skin = nullptr;
    wxString m_SkinName;
    wxSize m_Size;
    wxPoint m_Position;
    int m_Threshold = 64;
    wxSize m_LayoutSize;
    wxSize m_ConfiguredSize{-1, -1};
    wxImage m_Background;
    /// The last picture scaled to the window size, and the layout size it was scaled from.
    wxImage m_Scaled;
    wxSize m_ScaledFrom;
    /// The shape of the "Region" mode as the window has it (window coordinates).
    CWindowShape m_Shape;
    int m_State = WINDOW_STATE_HIDDEN;
    bool m_ClickThrough = false;
    int m_ZOrder = WINDOW_POSITION_NORMAL;
    int m_Alpha = 0;
    int m_FadeTarget = 0;
    int m_FadeStart = 0;
    int m_FadeDuration = 500;
    int m_NormalAlpha = 255;
    int m_MouseOverAlpha = 255;
    wxTimer m_MouseLeaveTimer;
    wxTimer m_FadeTimer;
    wxTimer m_FadeDelayTimer;
    wxTimer m_CursorCheckTimer;
    wxTimer m_ClickTimer;
    int64_t m_FadeStartTime = 0;
    const CAction* m_DelayedAction = nullptr;
    const CItem* m_DelayedActionOwner = nullptr;

private:
    void Init();
};
