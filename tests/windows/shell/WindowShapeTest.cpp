// Tests of the kept window shape: a shape brought up to date part by part is the one made from scratch.
#include "windows/shell/WindowShape.h"
#include "windows/shell/WindowImplWin32.h"
#include "core/Util.h"

#include <gtest/gtest.h>
#include <wx/image.h>

namespace
{
/// Alpha of a picture of circles of several sizes; seed moves them.
unsigned char Pattern(int x, int y, int seed)
{
    const int cx = (x + seed) % 37 - 18, cy = (y + seed * 3) % 29 - 14;
    const int distance = cx * cx + cy * cy;
    return static_cast<unsigned char>(distance < 100 ? 255 : distance < 180 ? 64 : distance < 250 ? 63 : 0);
}

void Paint(wxImage& picture, const wxRect& area, int seed)
{
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x) picture.SetAlpha(x, y, Pattern(x, y, seed));
}
} // namespace

TEST(WindowShape, UpdatingAPartGivesTheShapeMadeFromScratch)
{
    struct Case
    {
        const char* name;
        wxRect changed; // repainted with another pattern
        int seed;
        bool differs; // whether the kept pixels in it change
    };
    const Case cases[] = {
        {"inside", {40, 30, 50, 40}, 7, true},
        {"at the edges", {0, 100, 200, 50}, 11, true},
        {"hanging over the picture", {170, -10, 60, 40}, 5, true},
        {"the same pattern again", {40, 30, 50, 40}, 0, false},
        {"alpha changed, but not across the threshold", {0, 0, 200, 150}, 0, false},
    };
    for (const Case& c : cases)
    {
        wxImage picture = CUtil::CreateImage(200, 150, 0);
        Paint(picture, wxRect(picture.GetSize()), 0);
        CWindowShape shape;
        ASSERT_TRUE(shape.Update(picture, 64, nullptr)) << c.name;
        const wxRegion before = shape.GetRegion();

        Paint(picture, c.changed.Intersect(wxRect(picture.GetSize())), c.seed);
        if (!c.differs)
        {
            // Above or below the threshold as before: the alpha may move without changing the shape.
            for (int i = 0; i < 200 * 150; ++i)
                picture.GetAlpha()[i] = picture.GetAlpha()[i] >= 64 ? 200 : picture.GetAlpha()[i] / 2;
        }
        EXPECT_EQ(shape.Update(picture, 64, &c.changed), c.differs) << c.name;
        const wxRegion scratch = CWindowImplWin32::CreateShape(picture, 64);
        EXPECT_TRUE(shape.GetRegion().IsEqual(scratch)) << c.name;
        EXPECT_EQ(shape.GetRegion().IsEqual(before), !c.differs) << c.name;
    }
}

TEST(WindowShape, AnotherSizeOrThresholdIsMadeFromScratch)
{
    wxImage picture = CUtil::CreateImage(120, 80, 0);
    Paint(picture, wxRect(picture.GetSize()), 3);
    CWindowShape shape;
    shape.Update(picture, 64, nullptr);
    // Only a part is named, but the threshold differs: every pixel counts again.
    const wxRect part(0, 0, 10, 10);
    EXPECT_TRUE(shape.Update(picture, 255, &part));
    EXPECT_TRUE(shape.GetRegion().IsEqual(CWindowImplWin32::CreateShape(picture, 255)));
    wxImage larger = CUtil::CreateImage(150, 90, 0);
    Paint(larger, wxRect(larger.GetSize()), 9);
    EXPECT_TRUE(shape.Update(larger, 255, &part));
    EXPECT_TRUE(shape.GetRegion().IsEqual(CWindowImplWin32::CreateShape(larger, 255)));
}
