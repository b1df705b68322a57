// Platform layer: reading back what the screen shows (the fake transparency of windows that cannot use
// per-pixel alpha draws the desktop behind them).
#pragma once

#include <wx/gdicmn.h>
#include <wx/image.h>

namespace Platform
{
/// The pixels the screen shows now in the area (desktop coordinates), as an RGB image of the area's size
/// without an alpha plane; parts of the area beyond the screen are black. An empty image when the area is
/// empty or the screen cannot be read.
wxImage ReadScreenPixels(const wxRect& area);
} // namespace Platform
