// Skin windows: CWindowHost, what the skin windows need to know of the application above them: the script
// state, the other windows, the tooltip window, the redraw of every window, the links between windows, the
// month shown and the component store. The composition root implements it and puts it in the windows'
// context (CSkinContext); without a host the windows work alone (no scripts, no snapping to others, no
// tooltips, no links, no alarms, and the month shown is the current one).
#pragma once

#include <vector>

class CComponentStore;
class CWindowBase;
class wxDateTime;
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
    /// The first day of the month the application shows (what month, year and calendar items follow).
    virtual const wxDateTime& GetDisplayDate() const = 0;
    /// Makes the month of date the one the application shows (an invalid date changes nothing).
    virtual void SetDisplayDate(const wxDateTime& date) = 0;
    /// The component store the lists read and the alarm window rings from; null: none.
    virtual CComponentStore* GetComponentStore() const { return nullptr; }
    /// Recomputes which window hangs below which and which screen edges each touches, after a window
    /// moved; the window saves the settings afterwards.
    virtual void UpdateWindowLinks() {}
};
