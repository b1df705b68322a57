// Skin windows: CWindowTooltip, the tooltip window of days and items.
#pragma once

#include "windows/Tooltip.h"
#include "windows/WindowContainer.h"
#include <wx/dynarray.h>
#include <memory>

class CWindowTooltip : public CWindowContainer
{
public:
    CWindowTooltip();
    /// The tooltip window of a loaded skin.
    explicit CWindowTooltip(CSkin* skin);
    ~CWindowTooltip() override;

    /// Closes an open tip at once and counts one disable.
    void Disable();
    /// Undoes one disable, or with reset sets the count back to 0.
    void Enable(bool reset);
    /// Tips show only while the count is 0 or more.
    bool IsEnabled() const { return m_DisableCount >= 0; }
    /// Disable or Enable(false) on every tooltip window alive now (a popup menu keeps them closed).
    static void DisableAll();
    static void EnableAll();

    /// Whether the window shows that tip now. Not built yet: the window shows no item tips, so false.
    bool IsShowing(const CTooltip* tip) const { return tip && tip == m_ShownTip; }
    /// A new tip (the caller owns it) with one entry per item of entries (ComponentEntry*, in their
    /// order) whose text is the item's summary.
    static CTooltip* CreateTooltip(const wxArrayPtrVoid& entries);
    /// Takes ownership and replaces the pending tray tip.
    void SetTrayTooltip(CTooltip* tip);
    /// Opens the pending tip at a screen point for duration milliseconds; nothing while disabled. Not
    /// built yet: only moves the (hidden) window to the point when a tip is pending.
    void OpenAt(int x, int y, int duration);

    /// Where a tip opens relative to the point it is opened at.
    void SetOffset(const wxPoint& offset) { m_Offset = offset; }
    wxPoint GetOffset() const { return m_Offset; }
    /// Space kept free around the tip's text: left, top, right, bottom.
    void SetTextMargins(const wxArrayInt& margins) { m_TextMargins = margins; }
    const wxArrayInt& GetTextMargins() const { return m_TextMargins; }

private:
    int m_DisableCount = 0;
    wxPoint m_Offset;
    wxArrayInt m_TextMargins = wxArrayInt(4, 0);
    std::unique_ptr<CTooltip> m_TrayTip;
    /// The item tip shown now (not owned), null while none is.
    const CTooltip* m_ShownTip = nullptr;
};
