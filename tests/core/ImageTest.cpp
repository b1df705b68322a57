// Tests of the image operations: every result is compared pixel by pixel (colour and alpha) with values
// worked out by hand from the blending, scaling and rotation rules.
#include "core/Util.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/colour.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <vector>

namespace
{
struct Px
{
    int r, g, b, a;
    bool operator==(const Px& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
std::ostream& operator<<(std::ostream& out, const Px& p)
{
    return out << "(" << p.r << "," << p.g << "," << p.b << " a" << p.a << ")";
}

/// An image with an alpha plane from pixels in row order.
wxImage MakeImage(int width, int height, const std::vector<Px>& pixels)
{
    wxImage image(width, height, false);
    image.SetAlpha();
    for (int i = 0; i < width * height; ++i)
    {
        const Px& p = pixels.at(i);
        image.SetRGB(i % width, i / width, p.r, p.g, p.b);
        image.SetAlpha(i % width, i / width, p.a);
    }
    return image;
}

/// An image of one pixel value everywhere.
wxImage Filled(int width, int height, Px p) { return MakeImage(width, height, std::vector<Px>(width * height, p)); }

Px At(const wxImage& image, int x, int y)
{
    return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y), image.GetAlpha(x, y)};
}

std::vector<Px> Pixels(const wxImage& image)
{
    std::vector<Px> pixels;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) pixels.push_back(At(image, x, y));
    return pixels;
}

Px Blend(Px src, Px dst)
{
    unsigned char s[3] = {(unsigned char)src.r, (unsigned char)src.g, (unsigned char)src.b};
    unsigned char sa = (unsigned char)src.a;
    unsigned char d[3] = {(unsigned char)dst.r, (unsigned char)dst.g, (unsigned char)dst.b};
    unsigned char da = (unsigned char)dst.a;
    CUtil::BlendPixel(s, &sa, d, &da);
    return {d[0], d[1], d[2], da};
}

const Px BG{50, 60, 70, 255}; // opaque background of destinations
} // namespace

TEST(ImageBlend, OverRuleCases)
{
    struct Case
    {
        const char* name;
        Px src, dst, expected;
    };
    const Case cases[] = {
        // dst + ((src - dst) * s >> 8), arithmetic shift: -200 * 128 >> 8 = -100, -255 * 100 >> 8 = -100.
        {"half over opaque", {200, 100, 0, 128}, {0, 100, 200, 255}, {100, 100, 100, 255}},
        {"shift rounds toward minus infinity", {0, 0, 0, 100}, {255, 255, 255, 255}, {155, 155, 155, 255}},
        {"partly over partly: 100 + 100 - 39", {0, 0, 0, 100}, {0, 0, 0, 100}, {0, 0, 0, 161}},
        {"alpha 1 over alpha 1", {255, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 2}},
        {"opaque source replaces", {1, 2, 3, 255}, {200, 200, 200, 100}, {1, 2, 3, 255}},
        {"onto transparent copies", {9, 8, 7, 77}, {200, 200, 200, 0}, {9, 8, 7, 77}},
        {"transparent onto transparent copies too", {9, 8, 7, 0}, {200, 200, 200, 0}, {9, 8, 7, 0}},
        {"transparent source leaves destination", {9, 8, 7, 0}, {200, 100, 50, 30}, {200, 100, 50, 30}},
    };
    for (const Case& c : cases) EXPECT_EQ(Blend(c.src, c.dst), c.expected) << c.name;
}

TEST(ImageCrop, CopiesAreasThatFitAndNothingElse)
{
    std::vector<Px> pixels;
    for (int i = 0; i < 15; ++i) pixels.push_back({i, 100 + i, 200 - i, i * 17});
    const wxImage source = MakeImage(5, 3, pixels); // odd width and height

    std::unique_ptr<wxImage> whole = CUtil::CropImage(wxRect(0, 0, 5, 3), source);
    ASSERT_TRUE(whole->IsOk());
    EXPECT_EQ(Pixels(*whole), pixels);

    std::unique_ptr<wxImage> part = CUtil::CropImage(wxRect(1, 1, 3, 2), source);
    ASSERT_TRUE(part->IsOk());
    EXPECT_EQ(Pixels(*part), (std::vector<Px>{pixels[6], pixels[7], pixels[8], pixels[11], pixels[12], pixels[13]}));

    for (const wxRect& area : {wxRect(0, 0, 6, 3), wxRect(0, 0, 5, 4), wxRect(-1, 0, 2, 2), wxRect(4, 2, 2, 1),
                               wxRect(0, 0, 0, 3), wxRect(2, 1, -1, 1)})
    {
        std::unique_ptr<wxImage> none = CUtil::CropImage(area, source);
        ASSERT_TRUE(none);
        EXPECT_FALSE(none->IsOk()) << area.x << "," << area.y << " " << area.width << "x" << area.height;
    }
}

TEST(ImageMirror, ReversesColumnsOrRowsWithTheirAlpha)
{
    const Px a{1, 2, 3, 0}, b{4, 5, 6, 10}, c{7, 8, 9, 255}, d{10, 11, 12, 128}, e{13, 14, 15, 1}, f{16, 17, 18, 2};
    const wxImage source = MakeImage(3, 2, {a, b, c, d, e, f});

    std::unique_ptr<wxImage> horizontal = CUtil::MirrorImage(true, source);
    EXPECT_EQ(Pixels(*horizontal), (std::vector<Px>{c, b, a, f, e, d}));
    std::unique_ptr<wxImage> vertical = CUtil::MirrorImage(false, source);
    EXPECT_EQ(Pixels(*vertical), (std::vector<Px>{d, e, f, a, b, c}));
}

TEST(ImageCopy, OwnsItsBuffers)
{
    wxImage source = MakeImage(3, 1, {{1, 2, 3, 4}, {5, 6, 7, 0}, {9, 10, 11, 255}});
    wxImage copy = CUtil::CopyImage(source);
    ASSERT_TRUE(copy.HasAlpha());
    EXPECT_EQ(Pixels(copy), Pixels(source));
    EXPECT_NE(copy.GetData(), source.GetData());
    copy.SetRGB(0, 0, 99, 99, 99);
    copy.SetAlpha(0, 0, 99);
    EXPECT_EQ(At(source, 0, 0), (Px{1, 2, 3, 4}));
}

TEST(ImageCreate, BlackWithTheGivenAlpha)
{
    const wxImage image = CUtil::CreateImage(3, 5, 7);
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetSize(), wxSize(3, 5));
    EXPECT_EQ(Pixels(image), std::vector<Px>(15, Px{0, 0, 0, 7}));
    EXPECT_FALSE(CUtil::CreateImage(0, 5, 255).IsOk());
}

TEST(ImageAlpha, MultiplyTruncatesAndClamps)
{
    struct Case
    {
        double factor;
        std::vector<int> before, after;
    };
    const Case cases[] = {
        {0.5, {255, 1, 0, 100}, {127, 0, 0, 50}},
        {2.0, {200, 100, 0, 127}, {255, 200, 0, 254}},
        {-1.0, {255, 10, 0, 1}, {0, 0, 0, 0}},
        {1.0, {255, 10, 0, 1}, {255, 10, 0, 1}},
    };
    for (const Case& c : cases)
    {
        wxImage image = CUtil::CreateImage(2, 2, 0);
        for (int i = 0; i < 4; ++i) image.SetAlpha(i % 2, i / 2, c.before[i]);
        CUtil::MultiplyAlpha(c.factor, image);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(image.GetAlpha(i % 2, i / 2), c.after[i]) << c.factor << " #" << i;
        EXPECT_EQ(image.GetRed(0, 0), 0);
    }
}

TEST(ImageAdjust, ColourRules)
{
    struct Case
    {
        const char* name;
        wxColour in;
        double hue, saturation, value, brightness, contrast;
        wxColour expected;
    };
    const Case cases[] = {
        {"nothing", {12, 34, 56, 78}, 0, 0, 0, 0, 0, {12, 34, 56, 78}},
        {"brightness -1 is black, alpha kept", {200, 100, 50, 77}, 0, 0, 0, -1, 0, {0, 0, 0, 77}},
        {"brightness 1 is white", {200, 100, 50}, 0, 0, 0, 1, 0, {255, 255, 255}},
        {"brightness clamped to 1", {200, 100, 50}, 0, 0, 0, 3, 0, {255, 255, 255}},
        {"brightness -0.5 truncates", {201, 101, 51}, 0, 0, 0, -0.5, 0, {100, 50, 25}},
        {"contrast -1 is grey 128", {200, 100, 0}, 0, 0, 0, 0, -1, {128, 128, 128}},
        {"contrast 0.5", {200, 100, 50}, 0, 0, 0, 0, 0.5, {236, 86, 11}},
        {"contrast clamps at both ends", {200, 100, 10}, 0, 0, 0, 0, 1, {255, 72, 0}},
        // Brightness works on the unclamped contrast result: 272 -> 136, -108 -> -54 -> 0.
        {"contrast then darker", {200, 100, 10}, 0, 0, 0, -0.5, 1, {136, 36, 0}},
        // 0.5 * (255 - 272) + 272 = 263.5 -> 255; 0.5 * 183 + 72 = 163.5 -> 163; 0.5 * 363 - 108 = 73.5 -> 73.
        {"contrast then brighter", {200, 100, 10}, 0, 0, 0, 0.5, 1, {255, 163, 73}},
        {"value -1 is black", {200, 100, 50}, 0, 0, -1, 0, 0, {0, 0, 0}},
        {"value -0.5 halves", {120, 40, 0}, 0, 0, -0.5, 0, 0, {60, 20, 0}},
        {"value 1 is full value", {120, 40, 0}, 0, 0, 1, 0, 0, {255, 85, 0}},
        {"saturation -1 is grey of the value", {200, 100, 50}, 0, -1, 0, 0, 0, {200, 200, 200}},
        {"saturation -0.5 halfway to grey", {120, 40, 0}, 0, -0.5, 0, 0, 0, {120, 80, 60}},
        {"saturation 0.5 halfway to full", {120, 80, 60}, 0, 0.5, 0, 0, 0, {120, 60, 30}},
        {"saturation clamped to 1", {120, 80, 60}, 0, 7, 0, 0, 0, {120, 40, 0}},
        {"hue a third turns red green", {255, 0, 0}, 1.0 / 3, 0, 0, 0, 0, {0, 255, 0}},
        {"hue -0.5 wraps once", {255, 0, 0}, -0.5, 0, 0, 0, 0, {0, 255, 255}},
        {"hue landing on exactly 1 is red again", {0, 255, 255}, 0.5, 0, 0, 0, 0, {255, 0, 0}},
        {"hue is not clamped", {255, 0, 0}, 1 + 1.0 / 3, 0, 0, 0, 0, {0, 255, 0}},
        {"grey has no hue to turn", {90, 90, 90}, 0.25, 0, 0, 0, 0, {90, 90, 90}},
        {"hue then levels", {255, 0, 0}, 1.0 / 3, 0, 0, 0, -1, {128, 128, 128}},
    };
    for (const Case& c : cases)
    {
        const wxColour out = CUtil::AdjustColour(c.in, {c.hue, c.saturation, c.value, c.brightness, c.contrast});
        EXPECT_EQ(out.GetRGBA(), c.expected.GetRGBA())
            << c.name << ": got " << int(out.Red()) << "," << int(out.Green()) << "," << int(out.Blue()) << " a"
            << int(out.Alpha());
    }
}

TEST(ImageAdjust, ImageRunsTheColourRulesOnEveryPixelAndLeavesAlpha)
{
    const std::vector<Px> pixels = {{200, 100, 50, 0}, {120, 40, 0, 128}, {0, 255, 255, 255}};
    wxImage image = MakeImage(3, 1, pixels);
    CUtil::AdjustImage(image, {0.5, -0.5, 0, 0.25, 0.5});
    for (int x = 0; x < 3; ++x)
    {
        const Px& p = pixels[x];
        const wxColour expected = CUtil::AdjustColour(wxColour(p.r, p.g, p.b), {0.5, -0.5, 0, 0.25, 0.5});
        EXPECT_EQ(At(image, x, 0), (Px{expected.Red(), expected.Green(), expected.Blue(), p.a})) << x;
    }
    CUtil::AdjustImage(image, {0, 0, 0, -1, 0});
    EXPECT_EQ(Pixels(image), (std::vector<Px>{{0, 0, 0, 0}, {0, 0, 0, 128}, {0, 0, 0, 255}}));
}

TEST(ImageScale, BSplineWeights)
{
    EXPECT_DOUBLE_EQ(CUtil::BSplineWeight(0), 4.0 / 6);
    EXPECT_DOUBLE_EQ(CUtil::BSplineWeight(1), 1.0 / 6);
    EXPECT_DOUBLE_EQ(CUtil::BSplineWeight(-1), 1.0 / 6);
    EXPECT_DOUBLE_EQ(CUtil::BSplineWeight(0.5), 2.875 / 6);
    EXPECT_DOUBLE_EQ(CUtil::BSplineWeight(-1.5), 0.125 / 6);
    for (double x : {2.0, -2.0, 2.5, -3.0}) EXPECT_NEAR(CUtil::BSplineWeight(x), 0, 1e-12) << x;
    double sum = 0;
    for (int m = -1; m <= 2; ++m) sum += CUtil::BSplineWeight(m - 0.3);
    EXPECT_NEAR(sum, 1, 1e-12);
}

TEST(ImageDraw, EqualSizesBlendPixelByPixel)
{
    const Px a{255, 0, 0, 255}, b{0, 255, 0, 128}, c{0, 0, 255, 0}, d{100, 100, 100, 100}, e{10, 20, 30, 1},
        f{200, 0, 200, 255};
    const wxImage source = MakeImage(3, 2, {a, b, c, d, e, f});
    wxImage dest = Filled(5, 4, BG);
    CUtil::DrawImage(source, wxRect(0, 0, 3, 2), dest, wxRect(1, 1, 3, 2), 1);
    const std::vector<Px> row1 = {BG, a, Blend(b, BG), BG, BG};
    const std::vector<Px> row2 = {BG, Blend(d, BG), Blend(e, BG), f, BG};
    EXPECT_EQ(Pixels(dest),
              (std::vector<Px>{BG,      BG,      BG,      BG,      BG,      row1[0], row1[1], row1[2], row1[3], row1[4],
                               row2[0], row2[1], row2[2], row2[3], row2[4], BG,      BG,      BG,      BG,      BG}));
    // By hand: 50 + (-50 * 128 >> 8) = 25, 60 + (195 * 128 >> 8) = 157, 70 + (-70 * 128 >> 8) = 35.
    EXPECT_EQ(At(dest, 2, 1), (Px{25, 157, 35, 255}));
}

TEST(ImageDraw, EqualSizesClipToBothImages)
{
    // Source 3x3 with pixel value = its index; the areas hang over the edges of both images.
    std::vector<Px> pixels;
    for (int i = 0; i < 9; ++i) pixels.push_back({i, i, i, 255});
    const wxImage source = MakeImage(3, 3, pixels);
    struct Case
    {
        const char* name;
        wxRect sourceArea, destArea;
        std::vector<Px> expected; // destination 3x2 afterwards, BG where nothing was drawn
    };
    auto P = [&](int i) { return pixels[i]; };
    const Case cases[] = {
        {"destination left and above", {0, 0, 3, 3}, {-1, -1, 3, 3}, {P(4), P(5), BG, P(7), P(8), BG}},
        {"destination right and below", {0, 0, 3, 3}, {1, 1, 3, 3}, {BG, BG, BG, BG, P(0), P(1)}},
        {"source area left and above", {-1, -1, 3, 3}, {0, 0, 3, 3}, {BG, BG, BG, BG, P(0), P(1)}},
        {"source area right and below", {2, 1, 2, 2}, {0, 0, 2, 2}, {P(5), BG, BG, P(8), BG, BG}},
        {"both overhang", {-1, 1, 3, 3}, {1, -1, 3, 3}, {BG, BG, P(6), BG, BG, BG}},
        {"wholly outside", {0, 0, 3, 3}, {3, 0, 3, 3}, {BG, BG, BG, BG, BG, BG}},
        {"zero width", {0, 0, 0, 3}, {0, 0, 0, 3}, {BG, BG, BG, BG, BG, BG}},
    };
    for (const Case& c : cases)
    {
        wxImage dest = Filled(3, 2, BG);
        CUtil::DrawImage(source, c.sourceArea, dest, c.destArea, 0);
        EXPECT_EQ(Pixels(dest), c.expected) << c.name;
    }
}

TEST(ImageDraw, ScaledDrawingUsesTheScaledAlphaRule)
{
    // Unscaled: 100 + 100 - (10000 >> 8) = 161; scaled: max(100, 100) + (10000 >> 8) = 139.
    const wxImage source = Filled(2, 2, {0, 0, 0, 100});
    wxImage unscaled = Filled(2, 2, {0, 0, 0, 100});
    CUtil::DrawImage(source, wxRect(0, 0, 2, 2), unscaled, wxRect(0, 0, 2, 2), 0);
    EXPECT_EQ(At(unscaled, 1, 1).a, 161);
    for (int quality : {0, 1})
    {
        wxImage scaled = Filled(3, 3, {0, 0, 0, 100});
        CUtil::DrawImage(source, wxRect(0, 0, 2, 2), scaled, wxRect(0, 0, 3, 3), quality);
        EXPECT_EQ(Pixels(scaled), std::vector<Px>(9, Px{0, 0, 0, 139})) << quality;
    }
}

TEST(ImageDraw, NearestNeighbourScaling)
{
    const Px a{10, 0, 0, 255}, b{20, 0, 0, 0}, c{30, 0, 0, 128}, d{40, 0, 0, 255}, e{50, 0, 0, 1};
    const Px T{0, 0, 0, 0};
    // Up 2x1 -> 4x2: each source pixel becomes a 2x2 block (onto a transparent destination it is copied).
    {
        wxImage dest = Filled(4, 2, T);
        CUtil::DrawImage(MakeImage(2, 1, {a, c}), wxRect(0, 0, 2, 1), dest, wxRect(0, 0, 4, 2), 0);
        EXPECT_EQ(Pixels(dest), (std::vector<Px>{a, a, c, c, a, a, c, c}));
    }
    // Down 5x1 -> 2x1 takes columns 0 * 5 / 2 = 0 and 1 * 5 / 2 = 2.
    {
        wxImage dest = Filled(2, 1, T);
        CUtil::DrawImage(MakeImage(5, 1, {a, b, c, d, e}), wxRect(0, 0, 5, 1), dest, wxRect(0, 0, 2, 1), 0);
        EXPECT_EQ(Pixels(dest), (std::vector<Px>{a, c}));
    }
    // A source area hanging left of the source skips the samples outside it; a destination area hanging
    // over the right edge draws only its pixels inside. Area (-1, 0, 2, 1) -> (2, 0, 4, 1): columns
    // j * 2 / 4 - 1 = -1, -1, 0, 0; the last two fall outside the 3-wide destination.
    {
        wxImage dest = Filled(3, 1, BG);
        CUtil::DrawImage(MakeImage(2, 1, {a, d}), wxRect(-1, 0, 2, 1), dest, wxRect(1, 0, 4, 1), 0);
        EXPECT_EQ(Pixels(dest), (std::vector<Px>{BG, BG, BG}));
        CUtil::DrawImage(MakeImage(2, 1, {a, d}), wxRect(-1, 0, 2, 1), dest, wxRect(0, 0, 4, 1), 0);
        EXPECT_EQ(Pixels(dest), (std::vector<Px>{BG, BG, a}));
    }
    // Fully transparent source over an opaque destination leaves it.
    {
        wxImage dest = Filled(3, 3, BG);
        CUtil::DrawImage(Filled(2, 2, {255, 255, 255, 0}), wxRect(0, 0, 2, 2), dest, wxRect(0, 0, 3, 3), 0);
        EXPECT_EQ(Pixels(dest), std::vector<Px>(9, BG));
    }
}

TEST(ImageDraw, BicubicScaling)
{
    // 2x1 source (0 | 96 red, alpha 0 | 99) stretched to 4x1 onto a transparent destination (copied as
    // sampled). Column weights at sx = 0, 0.5, 1, 1.5 over columns 0 and 1 (clamped): 96 gets 1/6, 1/2,
    // 5/6 and 47/48: red 16, 48, 80, 94 (each + 0.5, truncated), green 5, 15, 25, 29.375 -> 29.
    const wxImage source = MakeImage(2, 1, {{0, 0, 0, 0}, {96, 30, 0, 99}});
    wxImage dest = Filled(4, 1, {0, 0, 0, 0});
    CUtil::DrawImage(source, wxRect(0, 0, 2, 1), dest, wxRect(0, 0, 4, 1), 1);
    // Alpha is truncated, not rounded: 16.5 -> 16, 49.5 -> 49, 82.5 -> 82, 96.94 -> 96.
    EXPECT_EQ(Pixels(dest), (std::vector<Px>{{16, 5, 0, 16}, {48, 15, 0, 49}, {80, 25, 0, 82}, {94, 29, 0, 96}}));

    // Samples come from the whole source, also outside the source area: area (1, 0, 1, 1) -> 2 pixels
    // reads column 0 with weight 1/6 at sx = 1.
    wxImage inner = Filled(2, 1, {0, 0, 0, 0});
    CUtil::DrawImage(source, wxRect(1, 0, 1, 1), inner, wxRect(0, 0, 2, 1), 1);
    EXPECT_EQ(At(inner, 0, 0), (Px{80, 25, 0, 82}));
}

TEST(ImageDraw, BicubicKeepsUniformImagesUniform)
{
    // Odd sizes both ways; every sample of a uniform source is that colour, opaque stays opaque.
    for (const Px colour : {Px{10, 200, 30, 255}, Px{255, 255, 255, 255}, Px{7, 8, 9, 77}})
    {
        for (const wxSize size : {wxSize(7, 5), wxSize(2, 1), wxSize(13, 11)})
        {
            // Also with a source area that starts left of and above the image (negative fractions).
            for (const wxRect area : {wxRect(0, 0, 3, 3), wxRect(-1, -1, 3, 2)})
            {
                wxImage dest = Filled(size.x, size.y, {0, 0, 0, 0});
                CUtil::DrawImage(Filled(3, 3, colour), area, dest, wxRect(wxPoint(0, 0), size), 1);
                EXPECT_EQ(Pixels(dest), std::vector<Px>(size.x * size.y, colour))
                    << colour << " " << size.x << " from " << area.x;
            }
        }
    }
}

namespace
{
/// The bicubic sample of the source at (sx, sy) worked out directly: 4 x 4 pixels (clamped to the image)
/// weighted in double precision, colour rounded half up, alpha truncated.
Px BicubicSample(const wxImage& source, double sx, double sy)
{
    double sum[4] = {0, 0, 0, 0};
    const double wholeX = std::floor(sx), wholeY = std::floor(sy);
    for (int m = -1; m <= 2; ++m)
        for (int n = -1; n <= 2; ++n)
        {
            const double weight = CUtil::BSplineWeight(m - (sy - wholeY)) * CUtil::BSplineWeight(n - (sx - wholeX));
            const int y = std::clamp(static_cast<int>(wholeY) + m, 0, source.GetHeight() - 1);
            const int x = std::clamp(static_cast<int>(wholeX) + n, 0, source.GetWidth() - 1);
            const Px p = At(source, x, y);
            sum[0] += weight * p.r;
            sum[1] += weight * p.g;
            sum[2] += weight * p.b;
            sum[3] += weight * p.a;
        }
    auto byte = [](double value) { return std::clamp(static_cast<int>(value + 1e-9), 0, 255); };
    return {byte(sum[0] + 0.5), byte(sum[1] + 0.5), byte(sum[2] + 0.5), byte(sum[3])};
}

/// The largest difference of any channel between two images of one size.
int WorstDifference(const wxImage& a, const wxImage& b)
{
    int worst = 0;
    const std::vector<Px> pa = Pixels(a), pb = Pixels(b);
    for (size_t i = 0; i < pa.size(); ++i)
        worst = std::max({worst, std::abs(pa[i].r - pb[i].r), std::abs(pa[i].g - pb[i].g), std::abs(pa[i].b - pb[i].b),
                          std::abs(pa[i].a - pb[i].a)});
    return worst;
}
} // namespace

TEST(ImageDraw, BicubicScalingMatchesTheSamplesWorkedOutDirectly)
{
    // Pictures with hard edges between opaque, half-transparent and clear parts, and one of noise.
    const int width = 23, height = 17;
    std::vector<Px> edges, noise;
    unsigned seed = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            edges.push_back(x < 8 ? Px{250, 10, 10, 255} : y < 6 ? Px{20, 200, 40, 128} : Px{0, 0, 0, 0});
            seed = seed * 1103515245 + 12345;
            noise.push_back(
                {int(seed >> 8) & 255, int(seed >> 16) & 255, int(seed >> 20) & 255, int(seed >> 24) & 255});
        }
    struct Case
    {
        const char* name;
        wxRect sourceArea;
        wxSize size;
    };
    const Case cases[] = {
        {"150 percent", {0, 0, width, height}, {34, 25}},
        {"133 percent", {0, 0, width, height}, {30, 22}},
        {"twice", {0, 0, width, height}, {46, 34}},
        {"half", {0, 0, width, height}, {11, 8}},
        {"a part, hanging over the left edge", {-2, 3, 12, 9}, {19, 14}},
    };
    for (const auto& picture : {edges, noise})
    {
        const wxImage source = MakeImage(width, height, picture);
        for (const Case& c : cases)
        {
            wxImage expected = Filled(c.size.x, c.size.y, {0, 0, 0, 0});
            const double xStep = double(c.sourceArea.width) / c.size.x, yStep = double(c.sourceArea.height) / c.size.y;
            for (int y = 0; y < c.size.y; ++y)
                for (int x = 0; x < c.size.x; ++x)
                {
                    const Px p = BicubicSample(source, x * xStep + c.sourceArea.x, y * yStep + c.sourceArea.y);
                    expected.SetRGB(x, y, p.r, p.g, p.b);
                    expected.SetAlpha(x, y, static_cast<unsigned char>(p.a));
                }
            // Drawn onto transparent pixels the samples are copied; the scaler's sums may differ from the
            // direct ones in the last bit.
            wxImage drawn = Filled(c.size.x, c.size.y, {0, 0, 0, 0});
            CUtil::DrawImage(source, c.sourceArea, drawn, wxRect(c.size), 1);
            EXPECT_LE(WorstDifference(drawn, expected), 1) << c.name;
            // Replacing gives the same whatever the destination held.
            wxImage replaced = Filled(c.size.x, c.size.y, BG);
            CUtil::ScaleImage(source, c.sourceArea, replaced, wxRect(c.size));
            EXPECT_EQ(Pixels(replaced), Pixels(drawn)) << c.name;
        }
    }
}

TEST(ImageDraw, ScalingAWindowSizedPictureStaysWithinOneStepOfTheDirectSamples)
{
    // A picture as wide as a window: long rows go through the vector loops of the scaler, not only their
    // tails. Opaque, half-transparent and clear blocks with hard edges, and a gradient of alpha.
    const int width = 160, height = 120;
    std::vector<Px> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            if ((x / 13 + y / 11) % 3 == 0)
                pixels.push_back({255, (x * 5) & 255, 0, 255});
            else if ((x / 13 + y / 11) % 3 == 1)
                pixels.push_back({0, 90, (y * 7) & 255, 128});
            else
                pixels.push_back({x & 255, y & 255, 200, (x + y) & 255});
        }
    const wxImage source = MakeImage(width, height, pixels);
    for (const wxSize size : {wxSize(240, 180), wxSize(213, 159), wxSize(80, 60)})
    {
        wxImage expected = Filled(size.x, size.y, {0, 0, 0, 0});
        const double xStep = double(width) / size.x, yStep = double(height) / size.y;
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
            {
                const Px p = BicubicSample(source, x * xStep, y * yStep);
                expected.SetRGB(x, y, p.r, p.g, p.b);
                expected.SetAlpha(x, y, static_cast<unsigned char>(p.a));
            }
        wxImage scaled = Filled(size.x, size.y, BG);
        CUtil::ScaleImage(source, wxRect(0, 0, width, height), scaled, wxRect(size));
        EXPECT_LE(WorstDifference(scaled, expected), 1) << size.x << "x" << size.y;
    }
}

TEST(ImageRotate, ZeroAngleIsAPlainOverDraw)
{
    const Px a{255, 0, 0, 255}, b{0, 255, 0, 128}, c{0, 0, 255, 0}, d{100, 100, 100, 100}, e{10, 20, 30, 1},
        f{200, 0, 200, 255};
    const wxImage source = MakeImage(3, 2, {a, b, c, d, e, f});
    for (int quality : {0, 1})
    {
        wxImage dest = Filled(6, 4, BG);
        // Centre (1, 1) lands on (3, 2): the source's top-left goes to (2, 1).
        const wxRect covered = CUtil::RotateImage(0, source, wxPoint(1, 1), dest, wxPoint(3, 2), quality);
        EXPECT_EQ(covered, wxRect(2, 1, 4, 3)) << quality; // one wider and higher than the source
        std::vector<Px> expected(24, BG);
        const Px drawn[6] = {a, Blend(b, BG), BG, Blend(d, BG), Blend(e, BG), f};
        for (int i = 0; i < 6; ++i) expected[(1 + i / 3) * 6 + 2 + i % 3] = drawn[i];
        EXPECT_EQ(Pixels(dest), expected) << quality;
    }
}

TEST(ImageRotate, ClipsToTheDestination)
{
    const Px a{1, 1, 1, 255}, b{2, 2, 2, 255}, c{3, 3, 3, 255}, d{4, 4, 4, 255};
    const wxImage source = MakeImage(2, 2, {a, b, c, d});
    for (int quality : {0, 1})
    {
        // Top-left at (-1, -1): only d shows at (0, 0). Top-left at (1, 1) of a 2x2: only a at (1, 1).
        wxImage dest = Filled(2, 2, BG);
        CUtil::RotateImage(0, source, wxPoint(0, 0), dest, wxPoint(-1, -1), quality);
        EXPECT_EQ(Pixels(dest), (std::vector<Px>{d, BG, BG, BG})) << quality;
        dest = Filled(2, 2, BG);
        const wxRect covered = CUtil::RotateImage(0, source, wxPoint(0, 0), dest, wxPoint(1, 1), quality);
        EXPECT_EQ(Pixels(dest), (std::vector<Px>{BG, BG, BG, a})) << quality;
        EXPECT_EQ(covered, wxRect(1, 1, 3, 3));
    }
}

TEST(ImageRotate, QuarterTurnNearest)
{
    // A positive angle turns x toward y (clockwise on screen): the row a b c about its first pixel
    // becomes a column going down.
    const Px a{10, 0, 0, 255}, b{20, 0, 0, 255}, c{30, 0, 0, 128};
    const wxImage source = MakeImage(3, 1, {a, b, c});
    wxImage dest = Filled(4, 5, BG);
    const wxRect covered = CUtil::RotateImage(M_PI / 2, source, wxPoint(0, 0), dest, wxPoint(2, 1), 0);
    std::vector<Px> expected(20, BG);
    expected[1 * 4 + 2] = a;
    expected[2 * 4 + 2] = b;
    expected[3 * 4 + 2] = Blend(c, BG);
    EXPECT_EQ(Pixels(dest), expected);
    // The exact box is x -1 .. 0, y 0 .. 3 (plus the offset (2, 1)); rounding dust may add a pixel.
    EXPECT_TRUE(covered.Contains(wxRect(1, 1, 2, 4)));
    EXPECT_LE(covered.width, 3);
    EXPECT_LE(covered.height, 5);
}

TEST(ImageRotate, EighthTurnInterpolates)
{
    // Source 2x2 rotated by 45 degrees about (0, 0), which lands on (3, 1). Destination point (0, 1)
    // reads the source at (0.7071, 0.7071): squared distances 1, 0.5858, 0.1716, 0.5858 to (0,0), (1,0),
    // (1,1), (0,1); weights 1, 1.7071, 5.8284, 1.7071 (sum 10.2426).
    const Px p00{0, 10, 0, 0}, p10{100, 20, 0, 100}, p01{100, 20, 0, 100}, p11{200, 30, 0, 200};
    const wxImage source = MakeImage(2, 2, {p00, p10, p01, p11});
    wxImage dest = Filled(6, 5, {0, 0, 0, 0});
    const wxRect covered = CUtil::RotateImage(M_PI / 4, source, wxPoint(0, 0), dest, wxPoint(3, 1), 1);
    // Corners go to (0, 0), (1.41, 1.41), (-1.41, 1.41), (0, 2.83): x -2 .. 2, y 0 .. 3.
    EXPECT_EQ(covered, wxRect(1, 1, 5, 4));
    // Red 1507.1 / 10.2426 = 147, green 253.1 / 10.2426 = 24, alpha 147; mixed into the transparent
    // destination with the case-1 arithmetic: 147 * 147 >> 8 = 84, 24 * 147 >> 8 = 13, alpha 147.
    EXPECT_EQ(At(dest, 3, 2), (Px{84, 13, 0, 147}));
    // Destination point (0, 0) hits source pixel (0, 0) exactly: over rule, copied onto transparent.
    EXPECT_EQ(At(dest, 3, 1), p00);
    // Destination point (1, 1) reads (1.41, 0), beyond width - 0.75: untouched.
    EXPECT_EQ(At(dest, 4, 2), (Px{0, 0, 0, 0}));
}

TEST(ImageRotate, TransparentSourceOverOpaqueLeavesItAlone)
{
    wxImage dest = Filled(5, 5, BG);
    for (int quality : {0, 1})
        CUtil::RotateImage(0.3, Filled(3, 3, {255, 255, 255, 0}), wxPoint(1, 1), dest, wxPoint(2, 2), quality);
    EXPECT_EQ(Pixels(dest), std::vector<Px>(25, BG));
}

TEST(ImageScreen, GrabsWhatTheScreenShowsNow)
{
    // A borderless window of one colour at an unusual place; a grab of a spot inside it shows that colour,
    // and a later grab shows the colour it has then (no stale copy of an earlier grab).
    const wxRect where(1137, 911, 40, 30);
    const wxRect spot(where.x + 10, where.y + 8, 5, 3);
    CUtil::GrabScreen(spot);
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxS("grab"), where.GetPosition(), where.GetSize(), wxBORDER_NONE);
    wxImage grabbed;
    auto showsColour = [&](const wxColour& colour)
    {
        frame->SetBackgroundColour(colour);
        frame->Refresh();
        return ::Test::WaitFor(
            [&]
            {
                grabbed = CUtil::GrabScreen(spot);
                return grabbed.IsOk() && At(grabbed, 0, 0) == (Px{colour.Red(), colour.Green(), colour.Blue(), 255});
            },
            5000);
    };
    frame->Show();
    const bool first = showsColour(wxColour(10, 200, 30));
    EXPECT_EQ(grabbed.GetSize(), spot.GetSize());
    EXPECT_EQ(Pixels(grabbed), std::vector<Px>(15, Px{10, 200, 30, 255}));
    const bool second = showsColour(wxColour(200, 20, 90));
    frame->Destroy();
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);

    // Beyond the screen's edge (1280 x 1024) the grab is black, still opaque.
    const wxImage edge = CUtil::GrabScreen(wxRect(1278, 1022, 4, 4));
    ASSERT_EQ(edge.GetSize(), wxSize(4, 4));
    EXPECT_EQ(At(edge, 3, 3), (Px{0, 0, 0, 255}));
    EXPECT_EQ(At(edge, 2, 0), (Px{0, 0, 0, 255}));
    EXPECT_FALSE(CUtil::GrabScreen(wxRect(0, 0, 0, 5)).IsOk());
}
