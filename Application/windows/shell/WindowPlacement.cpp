// Skin windows: where the windows go on the screen (snapping, links, stored positions, stacking, the
// alarm window and tooltips).
#include "windows/shell/WindowPlacement.h"
#include "core/Util.h"
#include "platform/DisplayInfo.h"

#include <algorithm>
#include <cstdlib>

namespace WindowPlacement
{
// Both axes are tested against the original rectangle, so a horizontal snap never affects whether
// the vertical one applies. An axis with no candidate near enough keeps its coordinate.
wxPoint SnapTo(const wxRect& moving, const wxRect& other, int distance, bool centre)
{
    const int x = moving.x, y = moving.y, w = moving.width, h = moving.height;
    const int ox = other.x, oy = other.y, ow = other.width, oh = other.height;
    wxPoint result(x, y);
    // Each candidate is taken when it is near enough; a later one overrides an earlier one.
    auto take = [distance](int& target, int candidate, int gap)
    {
        // The comparison is strict, so a distance of 0 snaps nothing, not even edges already
        // aligned.
        if (std::abs(gap) < distance) target = candidate;
    };
    // Horizontal candidates count only when the two rectangles share at least one pixel row; a
    // window just touching from above or below does not.
    if (y + h - 1 >= oy && oy + oh - 1 >= y)
    {
        take(result.x, ox, ox - x);
        // The gap runs from the moving window's last pixel column to the other's first, hence the
        // + 1. With ox 100, w 30 and distance 10, x = 62 gives gap 9 and snaps to 70, while x = 61
        // gives 10 and stays.
        take(result.x, ox - w, ox - w - x + 1);
        take(result.x, ox + ow, ox + ow - x - 1);
        take(result.x, ox + ow - w, ox + ow - w - x);
        if (centre) take(result.x, ox + (ow / 2 - w / 2), ox + ow / 2 - w / 2 - x);
    }
    if (x + w - 1 >= ox && ox + ow - 1 >= x)
    {
        take(result.y, oy, oy - y);
        take(result.y, oy - h, oy - h - y + 1);
        take(result.y, oy + oh, oy + oh - y - 1);
        take(result.y, oy + oh - h, oy + oh - h - y);
        if (centre) take(result.y, oy + (oh / 2 - h / 2), oy + oh / 2 - h / 2 - y);
    }
    return result;
}

bool HangsBelow(const wxRect& moved, const wxRect& above)
{
    // The bottom here is y + height, the first row below the upper window: for y 100 and height
    // 50, a moved.y of 149 to 151 passes. The sideways test compares left edges.
    return std::abs(moved.y - (above.y + above.height)) <= LINK_DISTANCE &&
           std::abs(moved.x - above.x) <= std::max(moved.width, above.width);
}

int ScreenEdges(const wxRect& moved, const CDisplayInfo& displays)
{
    int edges = 0;
    const int topLeft = displays.GetFromPoint(moved.GetTopLeft());
    const int bottomRight = displays.GetFromPoint(moved.GetBottomRight());
    if (topLeft != wxNOT_FOUND && bottomRight != wxNOT_FOUND)
    {
        const wxRect area = displays.GetClientArea(static_cast<unsigned>(bottomRight));
        // A window at the left and top edges of display 1 gives 65536 + 1 + 2 = 65539. On display
        // 0 the index adds nothing, so touching no edge there gives 0 as well.
        edges = bottomRight << EDGE_DISPLAY_SHIFT;
        if (std::abs(area.x - moved.x) <= LINK_DISTANCE) edges |= EDGE_LEFT;
        if (std::abs(area.GetRight() - moved.GetRight()) <= LINK_DISTANCE) edges |= EDGE_RIGHT;
        if (std::abs(area.y - moved.y) <= LINK_DISTANCE) edges |= EDGE_TOP;
        if (std::abs(area.GetBottom() - moved.GetBottom()) <= LINK_DISTANCE) edges |= EDGE_BOTTOM;
    }
    return edges;
}

wxPoint ToStored(const wxPoint& position, const wxSize& size, bool growUpwards)
{
    // With growUpwards, y 100 and height 50 store 150; if the window is 80 high when restored,
    // FromStored gives 70 and the bottom is still at 150.
    return growUpwards ? wxPoint(position.x, position.y + size.y) : position;
}

wxPoint FromStored(const wxPoint& stored, const wxSize& size, bool growUpwards)
{
    return growUpwards ? wxPoint(stored.x, stored.y - size.y) : stored;
}

wxPoint KeepToEdges(const wxPoint& position, const wxSize& size, int edges, const CDisplayInfo& displays)
{
    wxPoint kept = position;
    const int display = displays.GetFromPoint(position);
    // The display is looked up from the top-left corner here, but ScreenEdges records that of the
    // bottom-right one, so a window spanning two displays is left where it is.
    if (edges == 0 || display == wxNOT_FOUND || display != (edges >> EDGE_DISPLAY_SHIFT)) return kept;
    const wxRect area = displays.GetClientArea(static_cast<unsigned>(display));
    // Left wins over right, and top over bottom, when a window as large as the work area has both
    // bits set.
    if (edges & EDGE_LEFT)
        kept.x = area.x;
    else if (edges & EDGE_RIGHT)
        kept.x = area.x + area.width - size.x - 1;
    if (edges & EDGE_TOP)
        kept.y = area.y;
    else if (edges & EDGE_BOTTOM)
        kept.y = area.y + area.height - size.y - 1;
    return kept;
}

wxPoint Stack(const wxSize& size, wxPoint& next, const CDisplayInfo& displays)
{
    const int display = displays.GetFromPoint(wxPoint(0, 0));
    if (display == wxNOT_FOUND) return wxPoint(0, 0);
    next.x = (displays.GetGeometry(static_cast<unsigned>(display)).width - size.x) / 2;
    // A y of 0 means stacking has not begun. The caller must pass the same next each time: heights
    // 50 and 80 land at 100 and 150 and leave 230.
    if (next.y == 0) next.y = FIRST_STACK_Y;
    const wxPoint position = next;
    next.y += size.y;
    return position;
}

wxPoint Centred(const wxPoint& position, const wxSize& size, int direction, const CDisplayInfo& displays)
{
    wxRect screen(0, 0, 0, 0);
    for (unsigned i = 0; i < displays.GetCount(); ++i)
        if (displays.IsPrimary(i)) screen = displays.GetGeometry(i);
    // Falls back to the first display when none is reported as primary.
    if (screen.IsEmpty() && displays.GetCount() > 0) screen = displays.GetGeometry(0);
    wxPoint centred = position;
    if (direction & CENTER_HORIZONTAL) centred.x = screen.x + (screen.width - size.x) / 2;
    if (direction & CENTER_VERTICAL) centred.y = screen.y + (screen.height - size.y) / 2;
    return centred;
}

wxPoint AlarmPosition(bool isStored, const wxPoint& stored, const wxPoint& position, const wxSize& size,
                      const CDisplayInfo& displays)
{
    if (isStored) return CUtil::KeepOnScreen(displays, wxRect(stored, size), size.x, size.y, true);
    // CENTER_BOTH replaces both coordinates, so position does not influence the result.
    return Centred(position, size, CENTER_BOTH, displays);
}

TooltipPlacement PlaceTip(const wxRect& area, const wxPoint& point, const wxSize& size, const wxPoint& offset,
                          const wxArrayInt& margins)
{
    TooltipPlacement placement;
    placement.position = point;
    if (area.IsEmpty()) return placement;
    const int w = size.x, h = size.y, ox = offset.x, oy = offset.y;
    // Margins absent from a short array count as 0.
    const auto margin = [&margins](size_t i) { return i < margins.size() ? margins[i] : 0; };
    const int l = margin(0), t = margin(1), r = margin(2), b = margin(3);
    // The tip flips to the left of the point when it would run past the area's last column: with
    // an area 1920 wide from 0, point.x 1800 and w 200, 1919 < 2000 flips it.
    const bool right = area.x + area.width - 1 < point.x + w;
    const bool top = point.y - h < area.y;
    placement.corner = 1 + (right ? 1 : 0) + (top ? 2 : 0);
    // The horizontal offset is mirrored with the side: for point.x 500, w 200 and ox 20, the tip
    // starts at 480, or when flipped at 320 and so ends at 520.
    placement.position.x = right ? point.x + ox - w : point.x - ox;
    placement.position.y = top ? point.y + oy : point.y - h + oy;
    // Flipping swaps the opposite margins, so left 10 and right 4 move the text by -6.
    placement.shift = wxPoint(right ? r - l : 0, top ? b - t : 0);
    return placement;
}
} // namespace WindowPlacement
