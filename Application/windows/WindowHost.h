// Skin windows: CWindowHost, what the skin windows need of the application above them: the script state,
// the other windows, the tooltip window, the redraw of every window and the links between windows. The
// composition root installs itself; without a host the windows work alone (no scripts, no snapping to
// others, no tooltips, no links).
#pragma once

#include <vector>

class CWindowBase;
class CWindowTooltip;
struct lua_State;

class CWindowHost
{
public:
    virtual ~CWindowHost() = default;

    /// The script state the window event handlers live in, or null.
    virtual lua_State* GetLuaState() const = 0;
    /// Every skin window of the current set (for snapping), in set order; empty slots left out.
    virtual std::vector<CWindowBase*> GetSkinWindows() const = 0;
    /// The tooltip window of the current set, or null.
    virtual CWindowTooltip* GetTooltipWindow() const = 0;
    /// Whether the application is redrawing every window now.
    virtual bool IsRedrawing() const = 0;
    /// Redraws every skin window (an item answered EVENT_RESULT_UPDATE_ALL).
    virtual void RedrawAll() = 0;
    /// Recomputes which window hangs below which and which screen edges each touches, after a window
    /// moved; the window saves the settings afterwards.
    virtual void UpdateWindowLinks() = 0;

    /// The host in force (null: none); Set returns the previous one. GUI thread only.
    static CWindowHost* Get();
    static CWindowHost* Set(CWindowHost* host);
};
