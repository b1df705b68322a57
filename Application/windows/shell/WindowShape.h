// Skin windows: CWindowShape, the shape a window is cut to in the "Region" transparency mode, kept from
// one draw to the next so that a redraw of a part only looks at that part.
#pragma once

#include <wx/gdicmn.h>
#include <wx/region.h>

#include <cstdint>
#include <vector>

class wxImage;

class CWindowShape
{
public:
    /// Brings the shape up to date with picture (the pixels whose alpha is at least threshold). With
    /// changed (picture coordinates) and a shape of the same size and threshold, only that part is looked
    /// at, and the region is only rebuilt there when the kept pixels in it changed; else from scratch.
    /// True when the region changed (it must be handed to the window again).
    bool Update(const wxImage& picture, int threshold, const wxRect* changed);
    /// The shape of the last picture: a region without data before the first one.
    const wxRegion& GetRegion() const { return m_Region; }
    /// Forgets the shape: the next Update builds it from scratch.
    void Clear();

private:
    /// Marks the kept pixels of area in m_Kept; true when any mark changed.
    bool Mark(const wxImage& picture, const wxRect& area);

    /// One byte per pixel of the last picture: 1 where it was kept.
    std::vector<uint8_t> m_Kept;
    wxSize m_Size;
    int m_Threshold = -1;
    wxRegion m_Region;
};
