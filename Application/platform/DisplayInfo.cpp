// Platform layer: the display interface over the toolkit's display enumeration.
#include "platform/DisplayInfo.h"

#include <wx/display.h>
#include <wx/window.h>

namespace
{
// Forwards each display query to wxDisplay and keeps no state between calls; callers reach the one
// shared instance through Toolkit().
class CToolkitDisplays : public CDisplayInfo
{
public:
    unsigned GetCount() const override { return wxDisplay::GetCount(); }
    int GetFromPoint(const wxPoint& point) const override { return wxDisplay::GetFromPoint(point); }
    int GetFromWindow(const wxWindow* window) const override
    {
        return window ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
    }
    // The index must be below GetCount(): a wxNOT_FOUND (-1) passed on unchecked turns into a huge
    // unsigned value.
    wxRect GetGeometry(unsigned index) const override { return wxDisplay(index).GetGeometry(); }
    wxRect GetClientArea(unsigned index) const override { return wxDisplay(index).GetClientArea(); }
    bool IsPrimary(unsigned index) const override { return wxDisplay(index).IsPrimary(); }
};

} // namespace

const CDisplayInfo& CDisplayInfo::Toolkit()
{
    // Built on the first call and kept until the program exits, so callers may hold on to the
    // reference.
    static const CToolkitDisplays toolkit;
    return toolkit;
}
