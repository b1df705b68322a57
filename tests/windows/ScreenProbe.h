// Window tests on a display: what the screen shows at a point, read back from the X server.
#pragma once

#include "platform/ScreenPixels.h"
#include "support/TestSupport.h"

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/image.h>

namespace WindowTest
{
/// The colour of the screen at the point (invalid when it cannot be read).
inline wxColour Probe(const wxPoint& point)
{
    const wxImage pixel = Platform::ReadScreenPixels(wxRect(point, wxSize(1, 1)));
    return pixel.IsOk() ? wxColour(pixel.GetRed(0, 0), pixel.GetGreen(0, 0), pixel.GetBlue(0, 0)) : wxColour();
}

/// Waits until the screen shows the colour at the point.
inline bool Shows(const wxPoint& point, const wxColour& colour)
{
    return ::Test::WaitFor([&] { return Probe(point) == colour; }, 10000);
}
} // namespace WindowTest
