// Skin windows: the kept shape of the "Region" transparency mode.
#include "windows/shell/WindowShape.h"
#include "windows/shell/WindowImplWin32.h"

#include <wx/image.h>

void CWindowShape::Clear()
{
    m_Kept.clear();
    m_Size = wxSize();
    m_Threshold = -1;
    m_Region = wxRegion();
}

bool CWindowShape::Mark(const wxImage& picture, const wxRect& area)
{
    // Everything the loop reads in locals: the byte stores could alias it otherwise.
    const int width = m_Size.x, threshold = m_Threshold;
    const int left = area.x, count = area.width, top = area.y, bottom = area.y + area.height;
    uint8_t differs = 0;
    for (int y = top; y < bottom; ++y)
    {
        const unsigned char* alpha = picture.GetAlpha() + static_cast<size_t>(y) * width + left;
        uint8_t* kept = m_Kept.data() + static_cast<size_t>(y) * width + left;
        for (int x = 0; x < count; ++x)
        {
            const uint8_t now = alpha[x] >= threshold;
            differs |= now ^ kept[x];
            kept[x] = now;
        }
    }
    return differs != 0;
}

bool CWindowShape::Update(const wxImage& picture, int threshold, const wxRect* changed)
{
    if (!picture.IsOk() || !picture.HasAlpha())
    {
        // Nothing to keep: an opaque picture is cut to its rectangle, no picture not at all.
        Clear();
        m_Region = CWindowImplWin32::CreateShape(picture, threshold);
        return true;
    }
    const wxSize size = picture.GetSize();
    if (!changed || size != m_Size || threshold != m_Threshold || m_Kept.size() != static_cast<size_t>(size.x) * size.y)
    {
        m_Size = size;
        m_Threshold = threshold;
        m_Kept.assign(static_cast<size_t>(size.x) * size.y, 0);
        Mark(picture, wxRect(size));
        m_Region = CWindowImplWin32::CreateShape(picture, threshold);
        return true;
    }
    const wxRect area = wxRect(size).Intersect(*changed);
    if (area.IsEmpty() || !Mark(picture, area)) return false;
    // The region outside the area stays; inside it is made again.
    wxRegion region = m_Region;
    region.Subtract(area);
    region.Union(CWindowImplWin32::CreateShape(picture, threshold, area));
    m_Region = region;
    return true;
}
