// Platform layer: what the program asks of the displays (count, geometry, work areas), behind a small
// interface so placement code can be tested against any monitor layout.
#pragma once

#include <wx/gdicmn.h>

class wxWindow;

class CDisplayInfo
{
public:
    virtual ~CDisplayInfo() = default;
    virtual unsigned GetCount() const = 0;
    /// Index of the display containing the point, or wxNOT_FOUND (-1).
    virtual int GetFromPoint(const wxPoint& point) const = 0;
    /// Index of the display showing most of the window, or wxNOT_FOUND.
    virtual int GetFromWindow(const wxWindow* window) const = 0;
    /// Whole area of the display.
    virtual wxRect GetGeometry(unsigned index) const = 0;
    /// Area not covered by panels and docks.
    virtual wxRect GetClientArea(unsigned index) const = 0;
    virtual bool IsPrimary(unsigned index) const = 0;

    /// The toolkit's displays (an object without state of its own: it asks the toolkit every time).
    static const CDisplayInfo& Toolkit();
};
