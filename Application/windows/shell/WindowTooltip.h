// Skin windows: CWindowTooltip, the one tooltip window of a window set: it shows the lines of one tip at a
// time, an item's area in a skin window (its owner) or the tray tip of today's events, decides when a tip
// opens (after the show delay, once the mouse rests), where (beside the point, flipped into the display's
// work area) and when it closes, and forwards clicks on the tip to the owner. The tips' texts come from the
// tooltip list (CItemListTooltip::CreateTooltip).
#pragma once

#include "windows/shell/Tooltip.h"
#include "windows/shell/WindowContainer.h"
#include "windows/shell/WindowPlacement.h"
#include <wx/datetime.h>
#include <wx/dynarray.h>
#include <wx/timer.h>
#include <memory>
#include <vector>

/// The id of the tooltip window, whose per-window settings it reads.
constexpr const wxChar* TOOLTIP_WINDOW_ID = wxS("Tooltip");

class CWindowTooltip : public CWindowContainer
{
public:
    /// A tooltip window without a skin, working with context (which outlives it).
    explicit CWindowTooltip(const CSkinContext& context);
    /// The tooltip window of a loaded skin: always on top, opaque, never activated, fading by the
    /// TooltipFadeDuration of the window "Tooltip".
    explicit CWindowTooltip(CSkin* skin);
    /// Deletes the pending tray tip.
    ~CWindowTooltip() override;

    /// Stops both timers, hides the window at once, forgets the current tip and counts one disable.
    void Disable();
    /// Undoes one disable, or with reset forgets the window's own disables: the count goes back to 0, less
    /// one for each popup menu open now.
    void Enable(bool reset);
    /// Tips open only while the count is 0 or more.
    bool IsEnabled() const { return m_DisableCount >= 0; }
    /// Disable or Enable(false) on every tooltip window alive now, for a popup menu opening or closing: no
    /// tip opens while a menu is open, in a tooltip window made meanwhile or reset meanwhile neither.
    static void DisableAll();
    static void EnableAll();

    /// The tip opening or shown (not owned), null while none is.
    const CTooltip* GetCurrentTip() const { return m_CurrentTip; }
    /// Whether tip is the one opening or shown: its owner must close it before deleting it.
    bool IsCurrent(const CTooltip* tip) const { return tip && tip == m_CurrentTip; }
    /// Whether the window shows that tip now (its delay is over).
    bool IsShowing(const CTooltip* tip) const { return IsCurrent(tip) && m_CheckTimer.IsRunning(); }
    /// Whether a tip waits for its show delay.
    bool IsOpening() const { return m_CurrentTip && m_OpenTimer.IsRunning(); }
    /// The corner the last tip opened at (1 to 4; 0 before the first).
    int GetCorner() const { return m_Corner; }

    /// Deletes the pending tray tip and keeps this one; the caller disables the window first.
    void SetTrayTooltip(std::unique_ptr<CTooltip> tip);
    const CTooltip* GetTrayTooltip() const { return m_TrayTip.get(); }

    /// The mouse moved: over window (the event in its layout coordinates) or, for a null window, over
    /// the tray icon (the event at the cursor's screen position). Starts, switches or closes tips.
    void OnMouseMove(CWindowContainer* window, wxMouseEvent& event);
    /// Opens the pending tray tip at a screen point and keeps it duration milliseconds while the mouse
    /// stays near; nothing while disabled or while a window tip waits for its delay.
    void OpenAt(int x, int y, int duration);
    /// Shows the current tip at the point: window coordinates of its owner, screen ones for the tray.
    void ShowTip(const wxPoint& point);

    /// Where a tip opens relative to the point it is opened at (stored scaled by WindowScale).
    void SetOffset(const wxPoint& offset);
    wxPoint GetOffset() const { return m_Offset; }
    /// Space kept free around the tip's text: left, top, right, bottom.
    void SetTextMargins(const wxArrayInt& margins) { m_TextMargins = margins; }
    const wxArrayInt& GetTextMargins() const { return m_TextMargins; }
    /// The item that draws the current tip's lines (one of the window's items); only the first call
    /// counts.
    void SetListItem(CItem* item);
    CItem* GetListItem() const { return m_ListItem; }
    /// The background picture (a picture item), which the window takes over as its first item; its frame
    /// follows the corner and its margins are mirrored with it. Only the first call counts.
    void SetBackground(std::unique_ptr<CItem> item);
    CItem* GetBackground() const { return m_Background; }

private:
    void Init();
    /// Stops both timers, hides the window and forgets the current tip.
    void CloseTip();
    void OnTipTimer(wxTimerEvent& event);
    void OnTipMotion(wxMouseEvent& event);
    void OnTipLeftDown(wxMouseEvent& event);
    void OnTipLeftUp(wxMouseEvent& event);
    void OnTipLeftDClick(wxMouseEvent& event);
    void OnTipWheel(wxMouseEvent& event);
    /// With a tip open: the event to the tip's owner at the point under it (true), or with a modifier
    /// held or a tip of no window, to the tip window itself (false, as without a tip).
    bool PassOn(wxMouseEvent& event, void (CWindowContainer::*handler)(wxMouseEvent&));
    /// Whether the topmost window under the pointer is the current window tip's owner or the tip itself
    /// (false for the tray tip and for none).
    bool PointerOverOwner() const;
    /// The owner window of the current window tip, null for none or the tray tip.
    CWindowContainer* Owner() const;
    /// A copy of the event moved into the owner's window coordinates.
    wxMouseEvent ForOwner(const wxMouseEvent& event, const CWindowBase* owner) const;
    int ShowDelay() const;

    wxTimer m_OpenTimer;
    wxTimer m_CheckTimer;
    wxPoint m_OpenPoint;
    int m_CheckInterval = 1000;
    int m_DisableCount = 0;
    wxArrayInt m_TextMargins = wxArrayInt(4, 0);
    wxArrayInt m_BackgroundMargins;
    wxPoint m_Offset;
    CItem* m_Background = nullptr;
    CItem* m_ListItem = nullptr;
    CTooltip* m_CurrentTip = nullptr;
    std::unique_ptr<CTooltip> m_TrayTip;
    int m_Corner = 0;
};
