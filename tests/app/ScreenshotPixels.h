// Tests of the real program on a display: the pixels of a screenshot, and the dates its seeded
// calendars use.
#pragma once

#include <wx/colour.h>
#include <wx/datetime.h>
#include <wx/gdicmn.h>
#include <wx/image.h>

#include <cstdlib>
#include <string>

namespace ScreenshotPixels
{
/// The day as an iCalendar DATE value.
inline std::string IcsDate(const wxDateTime& day) { return day.Format(wxS("%Y%m%d")).ToStdString(); }

/// Whether the picture's pixel is the colour within the tolerance per channel (false outside it).
inline bool Near(const wxImage& image, const wxPoint& point, const wxColour& colour, int tolerance = 24)
{
    if (!wxRect(image.GetSize()).Contains(point)) return false;
    return std::abs(image.GetRed(point.x, point.y) - colour.Red()) <= tolerance &&
           std::abs(image.GetGreen(point.x, point.y) - colour.Green()) <= tolerance &&
           std::abs(image.GetBlue(point.x, point.y) - colour.Blue()) <= tolerance;
}

/// "r,g,b" of the pixel, or "outside", for failure messages.
inline std::string Describe(const wxImage& image, const wxPoint& point)
{
    if (!wxRect(image.GetSize()).Contains(point)) return "outside";
    return std::to_string(image.GetRed(point.x, point.y)) + "," + std::to_string(image.GetGreen(point.x, point.y)) +
           "," + std::to_string(image.GetBlue(point.x, point.y));
}
} // namespace ScreenshotPixels
