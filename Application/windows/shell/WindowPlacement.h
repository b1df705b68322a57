// Skin windows: where the windows go on the screen, in one place: snapping a dragged window to the others
// and to the work area, the links a window keeps (the window it hangs below, the screen edges it touches),
// its stored position and the grow-upwards rule, the stacking of windows never placed, centring, and where
// the alarm window and a tooltip go. Pure geometry over the displays given; the windows and the
// application read their settings and call these.
#pragma once

#include <wx/dynarray.h>
#include <wx/gdicmn.h>

class CDisplayInfo;

/// Where a tip goes beside its point.
struct TooltipPlacement
{
    /// 1 above right of the point, 2 above left, 3 below right, 4 below left.
    int corner = 1;
    /// Top-left corner of the tooltip window on the screen.
    wxPoint position;
    /// How far the text moves so that the margins follow the mirrored background.
    wxPoint shift;
};

namespace WindowPlacement
{
/// LinkedScreenEdge: bits 0-15 the edges, bits 16 and up the display's index.
constexpr int EDGE_LEFT = 1;
constexpr int EDGE_TOP = 2;
constexpr int EDGE_RIGHT = 4;
constexpr int EDGE_BOTTOM = 8;
constexpr int EDGE_DISPLAY_SHIFT = 16;

/// Directions of Centred (the design's numbers): horizontal 4, vertical 8, both 12.
constexpr int CENTER_HORIZONTAL = 4;
constexpr int CENTER_VERTICAL = 8;
constexpr int CENTER_BOTH = CENTER_HORIZONTAL | CENTER_VERTICAL;

/// Windows never placed are stacked from this height down.
constexpr int FIRST_STACK_Y = 100;
/// Edges closer than this many pixels touch (a window hangs below another, sits at a screen edge).
constexpr int LINK_DISTANCE = 1;

/// Where a window dragged to moving goes when it snaps to other (a window or a work area): each edge (and
/// with centre, the middle) within distance pixels of an edge of other that it overlaps along takes it.
wxPoint SnapTo(const wxRect& moving, const wxRect& other, int distance, bool centre);

/// Whether a window at moved hangs below one at above: its top edge touches the other's bottom edge and
/// they are no further apart sideways than the wider one is wide.
bool HangsBelow(const wxRect& moved, const wxRect& above);
/// The LinkedScreenEdge value of a window at moved: the display of its bottom-right pixel above
/// EDGE_DISPLAY_SHIFT and the edges of that display's work area it touches; 0 when either corner lies on
/// no display.
int ScreenEdges(const wxRect& moved, const CDisplayInfo& displays);

/// The position stored for a window at position: with grow upwards its bottom edge stays put, so the
/// bottom-left corner is stored.
wxPoint ToStored(const wxPoint& position, const wxSize& size, bool growUpwards);
/// The top-left corner of a window of size from its stored position (the inverse of ToStored).
wxPoint FromStored(const wxPoint& stored, const wxSize& size, bool growUpwards);
/// A window at position kept to the screen edges of its LinkedScreenEdge value: only when position lies on
/// the display the value names, the left or right and the top or bottom edges move it onto that display's
/// work area edge.
wxPoint KeepToEdges(const wxPoint& position, const wxSize& size, int edges, const CDisplayInfo& displays);
/// The place of a window never placed: centred on the display of the origin, at next's height (from
/// FIRST_STACK_Y on), and next moves below it. (0, 0) and next unchanged without such a display.
wxPoint Stack(const wxSize& size, wxPoint& next, const CDisplayInfo& displays);

/// position with the window of size centred on the primary display (else the first) in the directions
/// (CENTER_HORIZONTAL, CENTER_VERTICAL or both).
wxPoint Centred(const wxPoint& position, const wxSize& size, int direction, const CDisplayInfo& displays);
/// Where the alarm window goes: its stored position pulled onto a display (whatever the KeepOnScreen
/// setting), else centred.
wxPoint AlarmPosition(bool isStored, const wxPoint& stored, const wxPoint& position, const wxSize& size,
                      const CDisplayInfo& displays);
/// Where a window of size goes beside point within area (the work area of the point's display; an
/// empty area: corner 1 at the point, nothing shifted), at offset, with the text margins (left, top,
/// right, bottom).
TooltipPlacement PlaceTip(const wxRect& area, const wxPoint& point, const wxSize& size, const wxPoint& offset,
                          const wxArrayInt& margins);
} // namespace WindowPlacement
