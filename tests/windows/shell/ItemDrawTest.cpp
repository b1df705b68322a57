// Tests of the items' drawing helpers: placement by alignment, nine-part pictures, bitmap-font and
// system-font text (effects, link colours, strike-through) and the sizes items take, all drawn into real
// images with an alpha plane and checked pixel by pixel.
#include "windows/shell/Item.h"
#include "windows/shell/TextImageCache.h"
#include "core/LogLevel.h"
#include "core/SkinKeywords.h"
#include "core/Util.h"
#include "skin/Appearance.h"
#include "skin/Color.h"
#include "skin/Element.h"
#include "skin/Skin.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/imagpng.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
/// A transparent black image.
wxImage Canvas(int width, int height) { return CUtil::CreateImage(width, height, 0); }

/// A picture whose every pixel says where it lies: red = 8 x column, green = 8 x row, opaque.
wxImage CodedPicture(int width, int height)
{
    wxImage picture = CUtil::CreateImage(width, height, 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.SetRGB(x, y, x * 8, y * 8, 200);
    return picture;
}

/// The source pixel a pixel of a coded picture came from. A smoothed pixel (the B-spline keeps a linear
/// ramp linear) gives the pixel its sampling position lies in.
wxPoint SourceOf(const wxImage& image, int x, int y)
{
    return wxPoint(image.GetRed(x, y) / 8, image.GetGreen(x, y) / 8);
}

/// The nine parts of a picture as letters: a b c on the top row, d e f in the middle, g h i at the
/// bottom; "." where nothing was drawn.
std::string PartMap(const wxImage& image, const wxSize& picture, const wxArrayInt& margins)
{
    auto margin = [&margins](size_t i) { return i < margins.size() ? margins[i] : 0; };
    std::string map;
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            if (image.GetAlpha(x, y) == 0)
            {
                map += '.';
                continue;
            }
            const wxPoint source = SourceOf(image, x, y);
            const int column = source.x < margin(0) ? 0 : source.x < picture.x - margin(2) ? 1 : 2;
            const int row = source.y < margin(1) ? 0 : source.y < picture.y - margin(3) ? 1 : 2;
            map += static_cast<char>('a' + row * 3 + column);
        }
        map += '\n';
    }
    return map;
}

/// Where one of the nine parts is expected.
struct PartArea
{
    wxRect rect;
    char part;
};

/// The map of an image of the size on which the part areas are painted in order.
std::string ExpectedMap(const wxSize& size, const std::vector<PartArea>& areas)
{
    std::vector<std::string> rows(size.y, std::string(size.x, '.'));
    for (const PartArea& area : areas)
        for (int y = area.rect.y; y < area.rect.GetBottom() + 1; ++y)
            for (int x = area.rect.x; x < area.rect.GetRight() + 1; ++x)
                if (x >= 0 && y >= 0 && x < size.x && y < size.y) rows[y][x] = area.part;
    std::string map;
    for (const std::string& row : rows) map += row + '\n';
    return map;
}

wxArrayInt Margins(std::vector<int> values)
{
    wxArrayInt margins;
    for (int v : values) margins.Add(v);
    return margins;
}

/// Pixels of the image whose alpha is not 0.
int DrawnPixels(const wxImage& image)
{
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) count += image.GetAlpha(x, y) != 0;
    return count;
}

/// Smallest rectangle holding every drawn pixel (empty when none is).
wxRect DrawnBounds(const wxImage& image)
{
    wxRect bounds;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetAlpha(x, y) != 0)
                bounds = bounds.IsEmpty() ? wxRect(x, y, 1, 1) : bounds.Union(wxRect(x, y, 1, 1));
    return bounds;
}

/// A fixed-width font, so sizes depend on the machine's fonts as little as possible.
std::unique_ptr<CElementFont> MonoFont(int size)
{
    auto font = std::make_unique<CElementFont>(wxS("mono"));
    font->SetFaceName(wxS("DejaVu Sans Mono"));
    font->SetFamily(wxFONTFAMILY_TELETYPE);
    font->SetSize(size);
    return font;
}

CAppearance TextAppearance(const wxString& colour, int effect = EFFECT_NORMAL, const wxString& effectColour = wxS(""))
{
    CAppearance appearance;
    appearance.color = colour;
    appearance.effect = effect;
    if (!effectColour.empty()) appearance.effectColor = effectColour;
    return appearance;
}

/// Every distinct colour (r, g, b) of the drawn pixels, with the highest alpha seen for it.
std::map<unsigned long, int> Colours(const wxImage& image)
{
    std::map<unsigned long, int> colours;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            if (image.GetAlpha(x, y) == 0) continue;
            const unsigned long key = (image.GetRed(x, y) << 16) | (image.GetGreen(x, y) << 8) | image.GetBlue(x, y);
            colours[key] = std::max(colours[key], int(image.GetAlpha(x, y)));
        }
    return colours;
}

unsigned long Rgb(int r, int g, int b) { return (r << 16) | (g << 8) | b; }

/// Whether every pixel of the row from x to x + width - 1 is drawn.
bool RowCovered(const wxImage& image, int y, int x, int width)
{
    for (int i = x; i < x + width; ++i)
        if (image.GetAlpha(i, y) == 0) return false;
    return true;
}

/// Rows of the box that are drawn from its left to its right edge.
int CoveredRows(const wxImage& image, const wxRect& box)
{
    int rows = 0;
    for (int y = box.y; y < box.GetBottom() + 1; ++y) rows += RowCovered(image, y, box.x + 1, box.width - 2);
    return rows;
}
} // namespace

TEST(ItemAlignRect, EveryCodeInsideAndAroundAnAnchor)
{
    struct Case
    {
        int align;
        wxPoint inside; // a 10 x 4 box in (0, 0, 21, 9)
        wxPoint around; // a 10 x 4 box around the anchor (100, 50)
    };
    const Case cases[] = {
        {ALIGN_TOP_LEFT, {0, 0}, {100, 50}},
        {ALIGN_TOP_CENTER, {5, 0}, {95, 50}},
        {ALIGN_TOP_RIGHT, {11, 0}, {90, 50}},
        {ALIGN_CENTER_LEFT, {0, 2}, {100, 48}},
        {ALIGN_CENTER, {5, 2}, {95, 48}},
        {ALIGN_CENTER_RIGHT, {11, 2}, {90, 48}},
        {ALIGN_BOTTOM_LEFT, {0, 5}, {100, 46}},
        {ALIGN_BOTTOM_CENTER, {5, 5}, {95, 46}},
        {ALIGN_BOTTOM_RIGHT, {11, 5}, {90, 46}},
        // Not one code: the rectangle's corner.
        {0, {0, 0}, {100, 50}},
        {ALIGN_TOP_LEFT | ALIGN_TOP_CENTER, {0, 0}, {100, 50}},
        {ALIGN_CENTER | ALIGN_BOTTOM_RIGHT, {0, 0}, {100, 50}},
        {2048, {0, 0}, {100, 50}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.align);
        EXPECT_EQ(CItem::AlignRect(c.align, wxRect(0, 0, 21, 9), wxSize(10, 4)), c.inside);
        EXPECT_EQ(CItem::AlignRect(c.align, wxRect(100, 50, 0, 0), wxSize(10, 4)), c.around);
    }
    // Halves truncate toward zero; a rectangle with only a width still places inside it.
    EXPECT_EQ(CItem::AlignRect(ALIGN_CENTER, wxRect(0, 0, 0, 0), wxSize(10, 4)), wxPoint(-5, -2));
    EXPECT_EQ(CItem::AlignRect(ALIGN_CENTER, wxRect(0, 0, 0, 0), wxSize(11, 5)), wxPoint(-5, -2));
    EXPECT_EQ(CItem::AlignRect(ALIGN_CENTER, wxRect(10, 10, 20, 0), wxSize(10, 4)), wxPoint(15, 8));
}

TEST(ItemDrawImage, NinePartAreasLandInTheirRectangles)
{
    // The 30 x 30 picture with 10-pixel margins of every case, drawn at (5, 5) of a transparent canvas.
    struct Case
    {
        const char* name;
        int scaling;
        int align;
        wxSize rect;
        std::vector<int> margins;
        wxRect result;
        std::vector<PartArea> areas; // painted in order
    };
    const Case cases[] = {
        {"stretch 100 x 50",
         SCALING_STRETCH,
         ALIGN_TOP_LEFT,
         {100, 50},
         {10, 10, 10, 10},
         {5, 5, 100, 50},
         {{{5, 5, 10, 10}, 'a'},
          {{95, 5, 10, 10}, 'c'},
          {{5, 45, 10, 10}, 'g'},
          {{95, 45, 10, 10}, 'i'},
          {{15, 5, 80, 10}, 'b'},
          {{15, 45, 80, 10}, 'h'},
          {{5, 15, 10, 30}, 'd'},
          {{95, 15, 10, 30}, 'f'},
          {{15, 15, 80, 30}, 'e'}}},
        {"tile 55 x 30",
         SCALING_TILE,
         ALIGN_TOP_LEFT,
         {55, 30},
         {10, 10, 10, 10},
         {5, 5, 55, 30},
         {{{5, 5, 10, 10}, 'a'},
          {{50, 5, 10, 10}, 'c'},
          {{5, 25, 10, 10}, 'g'},
          {{50, 25, 10, 10}, 'i'},
          {{15, 5, 35, 10}, 'b'},
          {{15, 25, 35, 10}, 'h'},
          {{5, 15, 10, 10}, 'd'},
          {{50, 15, 10, 10}, 'f'},
          {{15, 15, 35, 10}, 'e'}}},
        // UNIFORM fits a 50 x 50 square in the middle of 100 x 50, then stretches into it.
        {"uniform with margins",
         SCALING_UNIFORM,
         ALIGN_CENTER,
         {100, 50},
         {10, 10, 10, 10},
         {30, 5, 50, 50},
         {{{30, 5, 10, 10}, 'a'},
          {{70, 5, 10, 10}, 'c'},
          {{30, 45, 10, 10}, 'g'},
          {{70, 45, 10, 10}, 'i'},
          {{40, 5, 30, 10}, 'b'},
          {{40, 45, 30, 10}, 'h'},
          {{30, 15, 10, 30}, 'd'},
          {{70, 15, 10, 30}, 'f'},
          {{40, 15, 30, 30}, 'e'}}},
        // Smaller than the margins: the corners only, overlapping in drawing order.
        {"smaller than the margins",
         SCALING_STRETCH,
         ALIGN_TOP_LEFT,
         {15, 15},
         {10, 10, 10, 10},
         {5, 5, 15, 15},
         {{{5, 5, 10, 10}, 'a'}, {{10, 5, 10, 10}, 'c'}, {{5, 10, 10, 10}, 'g'}, {{10, 10, 10, 10}, 'i'}}},
        // Missing margins count as 0: only left and top stay unscaled.
        {"two margins given",
         SCALING_STRETCH,
         ALIGN_TOP_LEFT,
         {60, 40},
         {10, 10},
         {5, 5, 60, 40},
         {{{5, 5, 10, 10}, 'a'}, {{15, 5, 50, 10}, 'b'}, {{5, 15, 10, 30}, 'd'}, {{15, 15, 50, 30}, 'e'}}},
        // Unscaled, placed by the alignment; the result is still the whole rectangle.
        {"none bottom-right",
         SCALING_NONE,
         ALIGN_BOTTOM_RIGHT,
         {100, 50},
         {10, 10, 10, 10},
         {5, 5, 100, 50},
         {{{75, 25, 10, 10}, 'a'},
          {{85, 25, 10, 10}, 'b'},
          {{95, 25, 10, 10}, 'c'},
          {{75, 35, 10, 10}, 'd'},
          {{85, 35, 10, 10}, 'e'},
          {{95, 35, 10, 10}, 'f'},
          {{75, 45, 10, 10}, 'g'},
          {{85, 45, 10, 10}, 'h'},
          {{95, 45, 10, 10}, 'i'}}},
    };
    const wxImage picture = CodedPicture(30, 30);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        wxImage target = Canvas(110, 60);
        const wxRect drawn =
            CItem::DrawImage(&picture, c.align, c.scaling, Margins(c.margins), target, wxRect(wxPoint(5, 5), c.rect));
        EXPECT_EQ(drawn, c.result);
        EXPECT_EQ(PartMap(target, picture.GetSize(), Margins(c.margins)), ExpectedMap(target.GetSize(), c.areas));
    }
}

TEST(ItemDrawImage, TilesRepeatFromTheStripStartAndCutTheLast)
{
    const wxImage picture = CodedPicture(30, 30);
    wxImage target = Canvas(70, 40);
    CItem::DrawImage(&picture, ALIGN_TOP_LEFT, SCALING_TILE, Margins({10, 10, 10, 10}), target, wxRect(5, 5, 55, 30));
    // The top edge is copied at x + 10, + 20, + 30 (10 wide each) and + 40 (5 wide), each from the strip's
    // left; the centre likewise, one row of tiles high.
    for (int copy = 0; copy < 4; ++copy)
    {
        const int width = copy < 3 ? 10 : 5;
        for (int i = 0; i < width; ++i)
        {
            const int x = 15 + copy * 10 + i;
            EXPECT_EQ(SourceOf(target, x, 7), wxPoint(10 + i, 2)) << "top edge, x " << x;
            EXPECT_EQ(SourceOf(target, x, 18), wxPoint(10 + i, 13)) << "centre, x " << x;
        }
    }
    // The right corner follows unscaled.
    EXPECT_EQ(SourceOf(target, 50, 5), wxPoint(20, 0));
    EXPECT_EQ(SourceOf(target, 59, 34), wxPoint(29, 29));
}

TEST(ItemDrawImage, UniformKeepsTheAspectAndEqualSizeCopiesUnscaled)
{
    // A 100 x 50 picture into 40 x 40, centred: (0, 10, 40, 20) relative to the rectangle.
    wxImage wide = CUtil::CreateImage(100, 50, 255);
    wxImage target = Canvas(60, 60);
    const wxRect drawn =
        CItem::DrawImage(&wide, ALIGN_CENTER, SCALING_UNIFORM, wxArrayInt(), target, wxRect(10, 10, 40, 40));
    EXPECT_EQ(drawn, wxRect(10, 20, 40, 20));
    EXPECT_EQ(DrawnBounds(target), wxRect(10, 20, 40, 20));
    EXPECT_EQ(DrawnPixels(target), 40 * 20);

    // A rectangle the picture's size: one unscaled copy, every pixel from its own place.
    const wxImage picture = CodedPicture(30, 30);
    for (int scaling : {SCALING_STRETCH, SCALING_TILE, SCALING_UNIFORM})
    {
        SCOPED_TRACE(scaling);
        wxImage copy = Canvas(40, 40);
        EXPECT_EQ(
            CItem::DrawImage(&picture, ALIGN_CENTER, scaling, Margins({10, 10, 10, 10}), copy, wxRect(3, 4, 30, 30)),
            wxRect(3, 4, 30, 30));
        bool exact = true;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x) exact = exact && SourceOf(copy, x + 3, y + 4) == wxPoint(x, y);
        EXPECT_TRUE(exact);
        EXPECT_EQ(DrawnPixels(copy), 30 * 30);
    }

    // No picture, or an empty one: nothing drawn, an empty result.
    wxImage untouched = Canvas(20, 20);
    const wxImage empty;
    EXPECT_EQ(CItem::DrawImage(nullptr, ALIGN_TOP_LEFT, SCALING_STRETCH, wxArrayInt(), untouched, wxRect(0, 0, 20, 20)),
              wxRect());
    EXPECT_EQ(CItem::DrawImage(&empty, ALIGN_TOP_LEFT, SCALING_STRETCH, wxArrayInt(), untouched, wxRect(0, 0, 20, 20)),
              wxRect());
    EXPECT_EQ(DrawnPixels(untouched), 0);
}

TEST(ItemDrawImage, AlignedImageDrawsTheAreaUnscaled)
{
    const wxImage picture = CodedPicture(30, 30);
    wxImage target = Canvas(50, 50);
    const wxRect box =
        CItem::DrawAlignedImage(target, picture, ALIGN_BOTTOM_CENTER, wxRect(0, 0, 50, 50), wxSize(12, 8));
    EXPECT_EQ(box, wxRect(19, 42, 12, 8));
    EXPECT_EQ(DrawnBounds(target), box);
    EXPECT_EQ(SourceOf(target, 19, 42), wxPoint(0, 0));
    EXPECT_EQ(SourceOf(target, 30, 49), wxPoint(11, 7));
}

TEST(ItemBitmapFontText, GlyphsArePlacedByTheAlignment)
{
    // Two 4 x 6 cells side by side: "A" red, "B" green; one pixel between characters.
    wxImage strip = CUtil::CreateImage(8, 6, 255);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) strip.SetRGB(x, y, x < 4 ? 255 : 0, x < 4 ? 0 : 255, 0);
    CElementBitmapFont font(wxS("digits"));
    font.SetSourceImage(strip);
    font.SetAlphabet(wxS("AB"));
    font.SetSeparation(1);

    struct Case
    {
        int align;
        wxRect rect;
        wxRect box;
    };
    const Case cases[] = {
        {ALIGN_TOP_LEFT, {2, 3, 30, 20}, {2, 3, 9, 6}},
        {ALIGN_CENTER, {0, 0, 21, 10}, {6, 2, 9, 6}},
        {ALIGN_BOTTOM_RIGHT, {0, 0, 30, 20}, {21, 14, 9, 6}},
        {ALIGN_CENTER_RIGHT, {25, 10, 0, 0}, {16, 7, 9, 6}}, // an anchor: the text ends at x1
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.align);
        wxImage target = Canvas(32, 22);
        EXPECT_EQ(CItem::DrawBitmapFontText(wxS("BA"), target, &font, c.align, c.rect), c.box);
        const int x = c.box.x, y = c.box.y;
        // "B" (green), the gap, then "A" (red).
        EXPECT_EQ(target.GetGreen(x, y), 255);
        EXPECT_EQ(target.GetRed(x + 3, y + 5), 0);
        EXPECT_EQ(target.GetAlpha(x + 4, y + 2), 0);
        EXPECT_EQ(target.GetRed(x + 5, y), 255);
        EXPECT_EQ(target.GetRed(x + 8, y + 5), 255);
        EXPECT_EQ(DrawnPixels(target), 2 * 4 * 6);
        EXPECT_EQ(DrawnBounds(target), c.box);
    }
    wxImage target = Canvas(10, 10);
    EXPECT_EQ(CItem::DrawBitmapFontText(wxS("AB"), target, nullptr, ALIGN_TOP_LEFT, wxRect(0, 0, 10, 10)), wxRect());
}

TEST(ItemSystemText, EffectsGrowTheSizeAndDrawTheirMasks)
{
    auto font = MonoFont(20);
    const wxSize plain = CItem::GetTextExtent(wxS("Hil"), font.get(), nullptr);
    ASSERT_GT(plain.x, 0);
    ASSERT_GT(plain.y, 0);

    struct Case
    {
        int effect;
        int extra;
    };
    const Case cases[] = {{EFFECT_NORMAL, 0}, {EFFECT_SHADOW, 1}, {EFFECT_BORDER, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.effect);
        // Opaque white text; a half-transparent blue effect.
        const CAppearance appearance = TextAppearance(wxS("255,255,255,255"), c.effect, wxS("0,0,255,128"));
        EXPECT_EQ(CItem::GetTextExtent(wxS("Hil"), font.get(), &appearance), plain + wxSize(c.extra, c.extra));

        wxImage target = Canvas(plain.x + 20, plain.y + 20);
        const wxRect box =
            CItem::DrawText(nullptr, wxS("Hil"), target, font.get(), wxRect(10, 10, 0, 0), &appearance, 0);
        EXPECT_EQ(box, wxRect(wxPoint(10, 10), plain + wxSize(c.extra, c.extra)));
        EXPECT_TRUE(box.Contains(DrawnBounds(target)));

        // The glyphs' cores are opaque text colour; effect pixels carry the effect colour at the effect's
        // alpha and lie next to glyph pixels (BORDER diagonally around them, SHADOW one down and right).
        std::set<std::pair<int, int>> glyph, outline;
        for (int y = 0; y < target.GetHeight(); ++y)
            for (int x = 0; x < target.GetWidth(); ++x)
            {
                if (target.GetAlpha(x, y) == 0) continue;
                if (target.GetRed(x, y) == 255 && target.GetAlpha(x, y) == 255) glyph.insert({x, y});
                if (c.effect != EFFECT_NORMAL && target.GetRed(x, y) == 0 && target.GetBlue(x, y) == 255)
                {
                    // Anti-aliased edges of the effect copies are more transparent, never less.
                    EXPECT_LE(target.GetAlpha(x, y), 128) << x << "," << y;
                    if (target.GetAlpha(x, y) == 128) outline.insert({x, y});
                }
            }
        EXPECT_GT(glyph.size(), 20u);
        if (c.effect == EFFECT_NORMAL)
        {
            // No effect: every pixel drawn is text colour, only its alpha varies at the edges.
            EXPECT_EQ(Colours(target).size(), 1u);
            continue;
        }
        EXPECT_GT(outline.size(), 10u);
        for (const auto& p : outline)
        {
            bool next = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                {
                    if (c.effect == EFFECT_SHADOW && (dx != -1 || dy != -1)) continue;
                    if (c.effect == EFFECT_BORDER && (dx == 0 || dy == 0)) continue;
                    next = next || target.GetRed(p.first + dx, p.second + dy) > 0;
                }
            EXPECT_TRUE(next) << "effect pixel " << p.first << "," << p.second << " away from the text";
        }
    }
}

TEST(ItemSystemText, TextDrawnAgainInTheSameLookIsTheSamePicture)
{
    auto font = MonoFont(16);
    // Looks that differ only in colour or effect each get their own picture; a text drawn again in a
    // look comes out as the first time.
    const CAppearance looks[] = {
        TextAppearance(wxS("255,255,255,255")),
        TextAppearance(wxS("255,0,0,255")),
        TextAppearance(wxS("255,255,255,128")),
        TextAppearance(wxS("255,255,255,255"), EFFECT_SHADOW, wxS("0,0,255,255")),
        TextAppearance(wxS("255,255,255,255"), EFFECT_SHADOW, wxS("0,255,0,255")),
    };
    std::vector<std::vector<unsigned char>> firsts;
    for (const CAppearance& look : looks)
    {
        std::vector<unsigned char> pixels[2];
        for (auto& drawn : pixels)
        {
            wxImage target = Canvas(80, 30);
            CItem::DrawText(nullptr, wxS("Kept"), target, font.get(), wxRect(2, 2, 0, 0), &look, 0);
            const size_t count = static_cast<size_t>(target.GetWidth() * target.GetHeight());
            drawn.assign(target.GetData(), target.GetData() + count * 3);
            drawn.insert(drawn.end(), target.GetAlpha(), target.GetAlpha() + count);
        }
        EXPECT_EQ(pixels[0], pixels[1]) << look.color << " " << look.effectColor;
        for (const auto& other : firsts) EXPECT_NE(pixels[0], other) << look.color << " " << look.effectColor;
        firsts.push_back(pixels[0]);
    }
}

TEST(TextImageCache, KeepsPicturesUpToItsPixelsThenStartsAgain)
{
    CTextImageCache cache;
    const wxFont font(wxFontInfo(12).Family(wxFONTFAMILY_TELETYPE));
    const wxImage picture(700, 700);
    std::vector<CTextImageCache::Look> looks;
    for (int i = 0; i < 5; ++i)
        looks.emplace_back(wxString::Format(wxS("text %i"), i), *wxWHITE, *wxBLACK, EFFECT_NORMAL, false);
    for (int i = 0; i < 4; ++i) cache.Add(font, looks[i], picture);
    EXPECT_EQ(cache.GetPixels(), 4u * 700 * 700);
    EXPECT_NE(cache.Find(font, looks[0]), nullptr);
    EXPECT_EQ(cache.Find(font, CTextImageCache::Look(wxS("text 0"), *wxRED, *wxBLACK, EFFECT_NORMAL, false)), nullptr)
        << "another colour is another look";
    EXPECT_EQ(cache.Find(wxFont(wxFontInfo(13)), looks[0]), nullptr) << "another font";
    // The fifth would pass the limit: the cache starts again with it.
    cache.Add(font, looks[4], picture);
    EXPECT_EQ(cache.GetPixels(), 700u * 700);
    EXPECT_EQ(cache.Find(font, looks[0]), nullptr);
    EXPECT_NE(cache.Find(font, looks[4]), nullptr);
    // A picture of more than a quarter of the limit is never kept.
    cache.Add(font, looks[0], wxImage(1000, 1000));
    EXPECT_EQ(cache.Find(font, looks[0]), nullptr);
}

TEST(ItemSystemText, LinkStatesChooseColourAndUnderline)
{
    auto font = MonoFont(14);
    CSkin skin(wxS("links"));
    auto* named = new CColor(wxS("Ink"));
    named->SetBaseColour(wxColour(10, 20, 30, 200));
    named->Update();
    skin.AddColor(std::unique_ptr<CColor>(named));

    CAppearance appearance = TextAppearance(wxS("Ink"));
    appearance.linkColor = wxS("200,100,50,180");
    struct Case
    {
        int state;
        unsigned long colour;
        int alpha; // of the glyphs' cores
        bool underlined;
    };
    const Case cases[] = {
        {0, Rgb(10, 20, 30), 200, false},
        {1, Rgb(200, 100, 50), 180, false},
        {2, Rgb(200, 100, 50), 180, true},
        {3, Rgb(100, 50, 25), 255, true}, // pressed: half the link colour, opaque
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.state);
        wxImage target = Canvas(120, 40);
        const wxRect box =
            CItem::DrawText(&skin, wxS("a a"), target, font.get(), wxRect(5, 5, 0, 0), &appearance, c.state);
        ASSERT_FALSE(box.IsEmpty());
        const auto colours = Colours(target);
        ASSERT_EQ(colours.size(), 1u);
        EXPECT_EQ(colours.begin()->first, c.colour);
        EXPECT_EQ(colours.begin()->second, c.alpha);
        // Only an underline covers the space between the letters.
        EXPECT_EQ(CoveredRows(target, box) > 0, c.underlined);
    }
    // The element itself stays without underline.
    EXPECT_FALSE(font->IsUnderlined());
}

TEST(ItemSystemText, StrikethroughUppercaseAndAlignment)
{
    auto font = MonoFont(14);
    const CAppearance appearance = TextAppearance(wxS("0,0,0,255"));
    wxImage plain = Canvas(120, 40);
    const wxRect plainBox = CItem::DrawText(nullptr, wxS("a a"), plain, font.get(), wxRect(0, 0, 0, 0), &appearance, 0);
    EXPECT_EQ(CoveredRows(plain, plainBox), 0);

    font->SetStrikethrough(true);
    wxImage struck = Canvas(120, 40);
    const wxRect box = CItem::DrawText(nullptr, wxS("a a"), struck, font.get(), wxRect(0, 0, 0, 0), &appearance, 0);
    EXPECT_TRUE(RowCovered(struck, box.y + box.height / 2, box.x, box.width));
    font->SetStrikethrough(false);

    font->SetUppercase(true);
    EXPECT_EQ(CItem::GetTextExtent(wxS("abc"), font.get(), nullptr),
              CItem::GetTextExtent(wxS("ABC"), MonoFont(14).get(), nullptr));
    wxImage upper = Canvas(120, 40), capitals = Canvas(120, 40);
    CItem::DrawText(nullptr, wxS("abc"), upper, font.get(), wxRect(0, 0, 0, 0), &appearance, 0);
    CItem::DrawText(nullptr, wxS("ABC"), capitals, MonoFont(14).get(), wxRect(0, 0, 0, 0), &appearance, 0);
    EXPECT_TRUE(upper.IsOk() && std::equal(upper.GetAlpha(), upper.GetAlpha() + 120 * 40, capitals.GetAlpha()));
    font->SetUppercase(false);

    // Right-aligned in a rectangle: the text ends at its right edge; around an anchor it ends at x1.
    CAppearance right = appearance;
    right.align = ALIGN_BOTTOM_RIGHT;
    wxImage target = Canvas(120, 40);
    const wxRect placed = CItem::DrawText(nullptr, wxS("abc"), target, font.get(), wxRect(0, 0, 100, 30), &right, 0);
    EXPECT_EQ(placed.GetRight() + 1, 100);
    EXPECT_EQ(placed.GetBottom() + 1, 30);
    right.align = ALIGN_CENTER_RIGHT;
    EXPECT_EQ(CItem::DrawText(nullptr, wxS("abc"), target, font.get(), wxRect(90, 20, 0, 0), &right, 0).GetRight() + 1,
              90);

    // Nothing to draw.
    wxImage untouched = Canvas(20, 20);
    EXPECT_EQ(CItem::DrawText(nullptr, wxS("abc"), untouched, font.get(), wxRect(0, 0, 20, 20), nullptr, 0), wxRect());
    EXPECT_EQ(CItem::DrawText(nullptr, wxS(""), untouched, font.get(), wxRect(0, 0, 20, 20), &appearance, 0), wxRect());
    EXPECT_EQ(DrawnPixels(untouched), 0);
}

TEST(ItemSize, ByElementKind)
{
    CSkin skin(wxS("sizes"));
    auto* picture = new CElementBitmap(wxS("picture"));
    picture->SetSourceImage(CUtil::CreateImage(17, 9, 255));
    skin.AddElement(std::unique_ptr<CElement>(picture), false);
    auto* strip = new CElementBitmap(wxS("strip"));
    strip->SetSourceImage(CUtil::CreateImage(30, 8, 255));
    strip->SetFrameCount(3);
    skin.AddElement(std::unique_ptr<CElement>(strip), false);
    auto* digits = new CElementBitmapFont(wxS("digits"));
    digits->SetSourceImage(CUtil::CreateImage(40, 7, 255));
    digits->SetAlphabet(wxS("0123456789"));
    skin.AddElement(std::unique_ptr<CElement>(digits), false);
    auto* solid = new CElementSolid(wxS("solid"));
    skin.AddElement(std::unique_ptr<CElement>(solid), false);
    auto font = MonoFont(12);
    const wxSize textSize = CItem::GetTextExtent(wxS("Size"), font.get(), nullptr);
    skin.AddElement(std::move(font), false);
    skin.AddElement(std::make_unique<CElement>(wxS("plain")), false);

    struct Case
    {
        const char* element; // null: no appearance
        int effect;
        const char* text;
        wxSize size;
        const char* logged; // an info line, or null
    };
    const Case cases[] = {
        {nullptr, 0, "x", {0, 0}, nullptr},
        {"", 0, "x", {0, 0}, nullptr},
        {"missing", 0, "x", {0, 0}, "CItem::GetItemSize(): Unable to find the element \"missing\""},
        {"picture", 0, "whatever", {17, 9}, nullptr},
        {"strip", 0, "2", {10, 8}, nullptr}, // no frame 0: the text names the frame
        {"strip", 0, "7", {0, 0}, nullptr},
        {"strip", 0, "two", {0, 0}, nullptr},
        {"digits", 0, "123", {12, 7}, nullptr},
        {"solid", 0, "x", {1, 1}, nullptr},
        {"mono", 0, "Size", textSize, nullptr},
        {"mono", EFFECT_BORDER, "Size", textSize + wxSize(2, 2), nullptr},
        {"plain", 0, "x", {0, 0}, "CItem::GetItemSize(): Unsupported element \"plain\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.element ? c.element : "(no appearance)");
        ::Test::LogCapture log(LOG_ERROR | LOG_WARNING | LOG_INFO);
        CAppearance appearance;
        appearance.element = c.element ? c.element : "";
        appearance.effect = c.effect;
        EXPECT_EQ(CItem::GetItemSize(&skin, c.element ? &appearance : nullptr, wxString::FromUTF8(c.text)), c.size);
        const std::string expected = c.logged ? c.logged : "CItem::GetItemSize()";
        EXPECT_EQ(log.Has(expected), c.logged != nullptr) << log.Text();
    }
}

TEST(ItemShowMonth, AbsoluteAndRelativeMonths)
{
    const wxDateTime july(15, wxDateTime::Jul, 2009, 14, 30);
    struct Case
    {
        int showMonth;
        bool absolute;
        wxDateTime expected;
    };
    const Case cases[] = {
        {3, true, wxDateTime(1, wxDateTime::Mar, 2009)},   {1, true, wxDateTime(1, wxDateTime::Jan, 2009)},
        {12, true, wxDateTime(1, wxDateTime::Dec, 2009)},  {-1, false, wxDateTime(1, wxDateTime::Jun, 2009)},
        {0, false, wxDateTime(1, wxDateTime::Jul, 2009)},  {6, false, wxDateTime(1, wxDateTime::Jan, 2010)},
        {-7, false, wxDateTime(1, wxDateTime::Dec, 2008)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.showMonth);
        EXPECT_EQ(CItem::GetShowMonthDate(c.showMonth, c.absolute, july).Format(wxS("%Y-%m-%d %H:%M:%S")),
                  c.expected.Format(wxS("%Y-%m-%d %H:%M:%S")));
    }
}

TEST(ItemDrawSample, TextsWithEffectsAndANinePartFrame)
{
    // A sample picture for the eye: a nine-part frame (stretched and tiled) with texts in every effect, and
    // a laid-out text with markup, links, wrapping and an ellipsis below.
    wxImage frame = CUtil::CreateImage(24, 24, 255);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
        {
            const bool edge = x < 6 || y < 6 || x >= 18 || y >= 18;
            const bool stripe = (x + y) % 4 < 2;
            frame.SetRGB(x, y, edge ? (stripe ? 40 : 70) : 235, edge ? (stripe ? 90 : 120) : 240, edge ? 160 : 250);
        }
    wxImage target = CUtil::CreateImage(420, 340, 0);
    const wxArrayInt margins = Margins({6, 6, 6, 6});
    EXPECT_EQ(CItem::DrawImage(&frame, ALIGN_TOP_LEFT, SCALING_STRETCH, margins, target, wxRect(0, 0, 200, 200)),
              wxRect(0, 0, 200, 200));
    EXPECT_EQ(CItem::DrawImage(&frame, ALIGN_TOP_LEFT, SCALING_TILE, margins, target, wxRect(210, 0, 210, 200)),
              wxRect(210, 0, 210, 200));

    CSkin skin(wxS("sample"));
    auto font = MonoFont(14);
    CAppearance normal = TextAppearance(wxS("20,20,60,255"));
    CAppearance shadow = TextAppearance(wxS("255,255,255,255"), EFFECT_SHADOW, wxS("0,0,0,200"));
    CAppearance border = TextAppearance(wxS("255,230,80,255"), EFFECT_BORDER, wxS("120,0,0,255"));
    CAppearance link = TextAppearance(wxS("0,0,0,255"));
    link.linkColor = wxS("0,80,200,255");
    const wxString text = wxS("Sorvandine 12:45");
    for (int column = 0; column < 2; ++column)
    {
        const int x = 20 + column * 210;
        EXPECT_FALSE(CItem::DrawText(&skin, text, target, font.get(), wxRect(x, 20, 0, 0), &normal, 0).IsEmpty());
        EXPECT_FALSE(CItem::DrawText(&skin, text, target, font.get(), wxRect(x, 60, 0, 0), &shadow, 0).IsEmpty());
        EXPECT_FALSE(CItem::DrawText(&skin, text, target, font.get(), wxRect(x, 100, 0, 0), &border, 0).IsEmpty());
        EXPECT_FALSE(CItem::DrawText(&skin, wxS("a link"), target, font.get(), wxRect(x, 140, 0, 0), &link, 2 + column)
                         .IsEmpty());
    }
    EXPECT_EQ(CItem::DrawImage(&frame, ALIGN_TOP_LEFT, SCALING_STRETCH, margins, target, wxRect(0, 210, 420, 130)),
              wxRect(0, 210, 420, 130));
    auto small = MonoFont(10);
    std::unique_ptr<CTextRun> runs;
    CTextLinks links;
    CItem::LayoutText(
        wxS("#Plan the trip, see http://example.com/trip and write to anna@example.com.\n##Book the train\n")
            wxS("*Pack [[http://example.com/list][the list]]\n>Remember the tickets, the passports, the ")
                wxS("maps and the charger for the camera"),
        5, small.get(), 390, 0, 0, runs, links);
    links.at(1)->state = 2;
    const wxRect block = CItem::DrawTextRuns(&skin, runs.get(), target, small.get(), wxRect(15, 222, 390, 110), &link);
    EXPECT_TRUE(wxRect(15, 222, 390, 110).Contains(block));
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    const wxString path = wxString(SORVANDINE_TEST_BINARY_DIR) + wxS("/item-draw-sample.png");
    EXPECT_TRUE(target.SaveFile(path, wxBITMAP_TYPE_PNG));
    EXPECT_TRUE(wxFileName::FileExists(path));
}
