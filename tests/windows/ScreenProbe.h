// Window tests on a display: what the screen shows at a point, read back from the X server.
#pragma once

#include "platform/ScreenPixels.h"
#include "support/TestSupport.h"

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/image.h>

#include <cstdlib>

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

/// How many pixels of the screen area the test accepts (0 when the area cannot be read).
template <typename Accept> int CountPixels(const wxRect& area, Accept accept)
{
    const wxImage image = Platform::ReadScreenPixels(area);
    int count = 0;
    for (int y = 0; image.IsOk() && y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (accept(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y))) ++count;
    return count;
}

/// Keeps a picture of the area for a person to look at, when SORVANDINE_SCREENSHOTS names a folder.
inline void Screenshot(const wxRect& area, const char* name)
{
    const char* folder = std::getenv("SORVANDINE_SCREENSHOTS");
    if (!folder || !*folder) return;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    Platform::ReadScreenPixels(area).SaveFile(wxString::FromUTF8(folder) + "/" + name + ".png", wxBITMAP_TYPE_PNG);
}
} // namespace WindowTest
