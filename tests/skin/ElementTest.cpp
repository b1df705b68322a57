// Tests of the drawing elements: bitmaps read through the virtual file system and cut into frames, the
// language placeholder, opacity and adjustment, bitmap-font metrics and drawing, gradients, solids, fonts,
// the key tables and the cache drops; and that a damaged picture never reaches the toolkit's own log target.
#include "skin/SkinTestSupport.h"

#include "skin/Element.h"

#include <wx/intl.h>

#include <memory>

using namespace SkinTest;

namespace
{
class Elements : public SkinModelTest
{
protected:
    PictureDir dir;
    LogCapture log;
};

/// A bitmap element of the location with the frame count and skip-first flag.
std::unique_ptr<CElementBitmap> Bitmap(const wxString& location, int frames = 1, bool skipFirst = false)
{
    auto element = std::make_unique<CElementBitmap>(wxS("Strip"));
    element->Set(wxS("file"), location);
    element->Set(wxS("frames"), wxString::Format(wxS("%i"), frames));
    element->SetSkipFirst(skipFirst);
    return element;
}
} // namespace

TEST_F(Elements, StripsAreCutAlongTheLongerSideIntoFramesCountedFromOne)
{
    struct Case
    {
        const char* name;
        int width, height, frames;
        bool skipFirst;
        int lastFrame;      ///< the highest frame number that exists (frame lastFrame + 1 does not)
        wxSize frameSize;   ///< of every frame from 1 to lastFrame (of frame 0 for a single picture)
        wxPoint lastOrigin; ///< where the last frame lies in the strip
        std::string error;  ///< the one error logged while loading, if any
    };
    const Case cases[] = {
        {"single picture is frame 0", 40, 20, 1, false, 0, {40, 20}, {0, 0}, ""},
        {"90x30 side by side", 90, 30, 3, false, 3, {30, 30}, {60, 0}, ""},
        {"64x64 square is cut top to bottom", 64, 64, 2, false, 2, {64, 32}, {0, 32}, ""},
        {"10x40 upright", 10, 40, 4, false, 4, {10, 10}, {0, 30}, ""},
        {"100x10 does not divide by 3",
         100,
         10,
         3,
         false,
         3,
         {33, 10},
         {66, 0},
         "has illegal width (100). Unable to divide it to 3 frames."},
        {"10x50 does not divide by 4",
         10,
         50,
         4,
         false,
         4,
         {10, 12},
         {0, 36},
         "has illegal height (50). Unable to divide it to 4 frames."},
        {"32 pieces with the first skipped", 320, 10, 32, true, 31, {10, 10}, {310, 0}, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture caseLog;
        const wxString location = dir.Save(PositionImage(c.width, c.height), wxS("strip.png"));
        auto element = Bitmap(location, c.frames, c.skipFirst);

        if (c.frames == 1)
        {
            ASSERT_NE(element->GetImage(0), nullptr);
            EXPECT_EQ(element->GetImage(0)->GetSize(), c.frameSize);
            EXPECT_FALSE(element->HasFrame(1));
            EXPECT_EQ(element->PictureOf(1), nullptr); // a stored picture does not stand for other frames
            continue;
        }
        // Frame 0 of a strip exists but holds nothing, silently.
        EXPECT_FALSE(element->HasFrame(0));
        EXPECT_EQ(element->GetImage(0), nullptr);
        for (int frame = 1; frame <= c.lastFrame; ++frame)
        {
            ASSERT_TRUE(element->HasFrame(frame)) << frame;
            const wxImage* image = element->GetImage(frame);
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->GetSize(), c.frameSize) << frame;
        }
        // Each frame is the piece of the strip where the position pattern says.
        const wxImage* last = element->GetImage(c.lastFrame);
        EXPECT_EQ(At(*last, 0, 0), (Px{c.lastOrigin.x % 256, c.lastOrigin.y % 256, 7, 255}));
        const int firstPiece = c.skipFirst ? 1 : 0;
        const wxPoint firstOrigin =
            c.width > c.height ? wxPoint(firstPiece * c.frameSize.x, 0) : wxPoint(0, firstPiece * c.frameSize.y);
        EXPECT_EQ(At(*element->GetImage(1), 0, 0), (Px{firstOrigin.x % 256, firstOrigin.y % 256, 7, 255}));

        EXPECT_FALSE(element->HasFrame(c.lastFrame + 1));
        EXPECT_EQ(element->GetImage(c.lastFrame + 1), nullptr);
        std::vector<std::string> expected;
        if (!c.error.empty()) expected.push_back("ERROR: Bitmap \"" + location.ToStdString() + "\" " + c.error);
        expected.push_back("ERROR: Bitmap (Strip) with frame " + std::to_string(c.lastFrame + 1) +
                           " couldn't be found.");
        EXPECT_EQ(caseLog.Messages(), expected);
    }
}

TEST_F(Elements, MoreFramesThanPixelsAreCutToOnePixelEach)
{
    // A skin may write any count: the strip gives at most one frame per pixel of its length, at once.
    const wxString location = dir.Save(PositionImage(20, 10), wxS("narrow.png"));
    for (const int frames : {30, 2000000000})
    {
        SCOPED_TRACE(frames);
        ::Test::LogCapture lines(LOG_ERROR | LOG_WARNING);
        auto element = Bitmap(location, frames);
        EXPECT_FALSE(element->HasFrame(0)) << "frame 0 of a strip holds nothing";
        for (int frame = 1; frame <= 20; ++frame)
        {
            ASSERT_TRUE(element->HasFrame(frame)) << frame;
            const wxImage* picture = element->GetImage(frame);
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(picture->GetSize(), wxSize(1, 10));
            EXPECT_EQ(At(*picture, 0, 9), (Px{frame - 1, 9, 7, 255})) << frame;
        }
        EXPECT_FALSE(element->HasFrame(21));
        EXPECT_EQ(lines.Messages(), std::vector<std::string>{"ERROR: Bitmap \"" + location.ToStdString() +
                                                             "\" has illegal width (20). Unable to divide it to " +
                                                             std::to_string(frames) + " frames."});
    }
    EXPECT_FALSE(log.Has("assert")) << log.Text();
}

TEST_F(Elements, LoadFailuresAreLoggedAndRetriedOnEveryRequest)
{
    CElementBitmap noFile(wxS("NoFile"));
    EXPECT_EQ(noFile.GetImage(0), nullptr);
    EXPECT_EQ(noFile.GetImage(0), nullptr);
    EXPECT_EQ(log.Count("ERROR: Bitmap is missing a filename."), 2u);
    EXPECT_EQ(log.Count("ERROR: Bitmap (NoFile) with frame 0 couldn't be found."), 2u);

    const wxString missing = FileLocation(dir / wxS("missing.png"));
    auto element = Bitmap(missing);
    EXPECT_EQ(element->GetImage(0), nullptr);
    EXPECT_TRUE(log.Has("ERROR: Unable to open file: " + missing.ToStdString()));
    // The file appears: the next request loads it.
    dir.Save(Filled(3, 2, {1, 2, 3, 255}), wxS("missing.png"));
    ASSERT_NE(element->GetImage(0), nullptr);
    EXPECT_EQ(element->GetImage(0)->GetSize(), wxSize(3, 2));
}

TEST_F(Elements, ADamagedPictureGivesALogLineAndNeverReachesTheToolkitsOwnTarget)
{
    ::Test::WriteFile(dir / wxS("broken.png"), std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, 'x'));
    ScopedRecordingLog toolkit; // stands in for the toolkit's target that shows messages in a box
    auto element = Bitmap(FileLocation(dir / wxS("broken.png")));
    EXPECT_EQ(element->GetImage(0), nullptr);
    wxLog::FlushActive();
    EXPECT_TRUE(toolkit.Log().messages.empty()) << toolkit.Log().messages.front();
    EXPECT_TRUE(toolkit.IsActive());
    EXPECT_TRUE(log.Has("ERROR: Unable to create bitmap: " + FileLocation(dir / wxS("broken.png")).ToStdString()));
    // The toolkit's own complaint arrived in the program log too.
    EXPECT_GT(log.Messages().size(), 2u) << log.Text();
}

TEST_F(Elements, TheLanguagePlaceholderPrefersTheSkinLanguageThenEnglish)
{
    dir.Save(Filled(2, 2, {255, 0, 0, 255}), wxS("flag_German.png"));
    dir.Save(Filled(2, 2, {0, 0, 255, 255}), wxS("flag_English.png"));
    const wxString pattern = FileLocation(dir / wxS("flag_%L.png"));
    ASSERT_TRUE(pattern.Contains(wxS("%25L")));

    struct Case
    {
        const char* name;
        bool settings;
        wxString skinLanguage;
        int language; ///< the toolkit's language of the Language setting
        wxString loaded;
        Px colour;
    };
    const Case cases[] = {
        {"skin language", true, wxS("German"), wxLANGUAGE_FRENCH, wxS("German"), {255, 0, 0, 255}},
        {"program language", true, wxString(), wxLANGUAGE_GERMAN, wxS("German"), {255, 0, 0, 255}},
        {"no such picture", true, wxS("Finnish"), wxLANGUAGE_GERMAN, wxS("English"), {0, 0, 255, 255}},
        {"no settings", false, wxString(), wxLANGUAGE_GERMAN, wxS("English"), {0, 0, 255, 255}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CConfig config;
        config.SkinLanguage = c.skinLanguage;
        config.Language = CConfig::FromToolkitLanguage(c.language);
        std::unique_ptr<ScopedSettings> settings(c.settings ? new ScopedSettings(config) : nullptr);
        auto element = Bitmap(pattern);
        const wxImage* image = element->GetImage(0);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(At(*image, 1, 1), c.colour);
        // The name that was loaded stays the element's file.
        EXPECT_EQ(element->Get(wxS("file")), FileLocation(dir / (wxS("flag_") + c.loaded + wxS(".png"))));
    }
}

TEST_F(Elements, OpacityMultipliesAlphaAfterAnAlphaPlaneIsAddedThenTheColoursAreAdjusted)
{
    wxImage picture = Filled(3, 1, {100, 150, 200, -1}); // no alpha plane: fully opaque once loaded
    const wxString opaque = dir.Save(picture, wxS("opaque.png"));
    wxImage translucent = Filled(3, 1, {100, 150, 200, 255});
    translucent.SetAlpha(0, 0, 200);
    translucent.SetAlpha(1, 0, 7);
    const wxString mixed = dir.Save(translucent, wxS("mixed.png"));

    struct Case
    {
        const wxString& location;
        int opacity;
        std::vector<int> alpha;
    };
    const Case cases[] = {
        {opaque, 100, {255, 255, 255}}, {opaque, 50, {127, 127, 127}}, {mixed, 50, {100, 3, 127}},
        {mixed, 100, {200, 7, 255}},    {mixed, 0, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        auto element = Bitmap(c.location);
        element->Set(wxS("Opacity"), wxString::Format(wxS("%i"), c.opacity));
        const wxImage* image = element->GetImage(0);
        ASSERT_NE(image, nullptr);
        for (int x = 0; x < 3; ++x) EXPECT_EQ(image->GetAlpha(x, 0), c.alpha[x]) << c.opacity << " pixel " << x;
        EXPECT_EQ(element->Get(wxS("opacity")), wxString::Format(wxS("%i"), c.opacity));
    }

    // The colour adjustment is the one CUtil applies; alpha stays as the opacity left it.
    auto adjusted = Bitmap(opaque);
    adjusted->Set(wxS("hue"), wxS("0.25"));
    adjusted->Set(wxS("brightness"), wxS("0.2"));
    adjusted->Set(wxS("opacity"), wxS("50"));
    wxImage expected = Filled(3, 1, {100, 150, 200, 127});
    CUtil::AdjustImage(expected, {0.25, 0, 0, 0.2, 0});
    ASSERT_NE(adjusted->GetImage(0), nullptr);
    EXPECT_EQ(At(*adjusted->GetImage(0), 2, 0), At(expected, 2, 0));
    EXPECT_NE(At(*adjusted->GetImage(0), 2, 0), (Px{100, 150, 200, 127}));
    EXPECT_EQ(adjusted->Get(wxS("HUE")), wxS("0.250000"));
    EXPECT_EQ(adjusted->Get(wxS("brightness")), wxS("0.200000"));
}

TEST_F(Elements, KnownKeysDropTheLoadedFramesUnknownKeysKeepThem)
{
    const wxString location = dir.Save(Filled(2, 2, {10, 10, 10, 255}), wxS("pic.png"));
    auto element = Bitmap(location);
    ASSERT_NE(element->GetImage(0), nullptr);
    // The file changes on disk: only a reload shows it.
    dir.Save(Filled(2, 2, {90, 90, 90, 255}), wxS("pic.png"));

    element->Set(wxS("shine"), wxS("1"));
    EXPECT_TRUE(log.Has("WARNING: CElement::Set(): Unknown field: shine"));
    EXPECT_EQ(element->Get(wxS("shine")), wxS(""));
    EXPECT_TRUE(log.Has("WARNING: CElement::Get(): Unknown field: shine"));
    EXPECT_EQ(At(*element->GetImage(0), 0, 0), (Px{10, 10, 10, 255}));

    for (const wxChar* key : {wxS("hue"), wxS("saturation"), wxS("value"), wxS("brightness"), wxS("contrast")})
    {
        element->Set(key, wxS("0"));
        EXPECT_EQ(element->Get(key), wxS("0.000000")) << key;
    }
    EXPECT_EQ(At(*element->GetImage(0), 0, 0), (Px{90, 90, 90, 255}));

    // Frame counts below 1 count as 1.
    element->Set(wxS("frames"), wxS("-4"));
    EXPECT_EQ(element->Get(wxS("frames")), wxS("1"));
    element->Set(wxS("frames"), wxS("3 frames"));
    EXPECT_EQ(element->Get(wxS("frames")), wxS("3"));
}

TEST_F(Elements, ABitmapFontMeasuresAndDrawsItsCells)
{
    // Ten 10 x 12 cells; cell i is coloured (20 i, 100, 0).
    wxImage strip = CUtil::CreateImage(100, 12, 255);
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 12; ++y) strip.SetRGB(x, y, (x / 10) * 20, 100, 0);
    const wxString horizontal = dir.Save(strip, wxS("digits.png"));
    const wxString vertical = dir.Save(strip.Rotate90(), wxS("digits-upright.png"));

    for (const wxString& location : {horizontal, vertical})
    {
        CElementBitmapFont font(wxS("Digits"));
        font.Set(wxS("file"), location);
        font.Set(wxS("alphabet"), wxS("0123456789"));
        font.Set(wxS("separation"), wxS("2"));
        const bool upright = location == vertical;
        const wxSize cell = upright ? wxSize(12, 10) : wxSize(10, 12);
        EXPECT_EQ(font.GetTextExtent(wxS("12:30")), wxSize(5 * cell.x + 4 * 2, cell.y));
        if (upright) continue; // a rotated strip has rotated cells: the measure is what matters

        wxImage target = CUtil::CreateImage(70, 14, 0);
        EXPECT_EQ(font.DrawText(target, 1, 2, wxS("12:30")), wxRect(1, 2, 58, 12));
        // Character i starts at 1 + 12 i; the colon is not in the alphabet and leaves its place empty.
        const struct
        {
            int x;
            Px colour;
        } expected[] = {
            {1, {20, 100, 0, 255}}, {10, {20, 100, 0, 255}}, {11, {0, 0, 0, 0}},      {13, {40, 100, 0, 255}},
            {25, {0, 0, 0, 0}},     {34, {0, 0, 0, 0}},      {37, {60, 100, 0, 255}}, {49, {0, 100, 0, 255}},
            {58, {0, 100, 0, 255}}, {59, {0, 0, 0, 0}},
        };
        for (const auto& e : expected) EXPECT_EQ(At(target, e.x, 5), e.colour) << "x " << e.x;
        EXPECT_EQ(At(target, 5, 1), (Px{0, 0, 0, 0})); // above the text
        EXPECT_EQ(At(target, 5, 13), (Px{20, 100, 0, 255}));
    }

    // Without an alphabet nothing is drawn; the width is only the separations.
    CElementBitmapFont empty(wxS("Empty"));
    empty.Set(wxS("file"), horizontal);
    empty.Set(wxS("separation"), wxS("3"));
    wxImage target = CUtil::CreateImage(20, 20, 0);
    EXPECT_EQ(empty.DrawText(target, 4, 4, wxS("12")), wxRect(0, 0, 0, 0));
    EXPECT_EQ(empty.GetTextExtent(wxS("123")), wxSize(6, 0));
    EXPECT_EQ(empty.Get(wxS("separation")), wxS("3"));
    EXPECT_EQ(empty.Get(wxS("file")), horizontal);
}

TEST_F(Elements, GradientsStepInIntegersFromTheFirstColourToTheSecond)
{
    CElementGradient gradient(wxS("Fade"));
    gradient.Set(wxS("color1"), wxS("0,0,0,255"));
    gradient.Set(wxS("color2"), wxS("255,255,255,255"));
    gradient.Set(wxS("direction"), wxS("horizontal"));
    const wxImage* image = gradient.GetImage(7);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetSize(), wxSize(256, 1));
    const struct
    {
        int pixel;
        Px colour;
    } cases[] = {{0, {0, 0, 0, 255}}, {1, {1, 1, 1, 255}}, {128, {128, 128, 128, 255}}, {255, {255, 255, 255, 255}}};
    for (const auto& c : cases) EXPECT_EQ(At(*image, c.pixel, 0), c.colour) << c.pixel;

    // A new colour changes the next drawing; truncation toward zero for a falling component.
    gradient.Set(wxS("COLOR1"), wxS("200,10"));
    image = gradient.GetImage(0);
    EXPECT_EQ(gradient.Get(wxS("color1")), wxS("200,10,255,255"));
    EXPECT_EQ(At(*image, 0, 0), (Px{200, 10, 255, 255}));
    EXPECT_EQ(At(*image, 1, 0), (Px{200, 10, 255, 255})); // 200 + 55 * 1 / 255 = 200
    EXPECT_EQ(At(*image, 128, 0), (Px{227, 132, 255, 255}));
    EXPECT_FALSE(gradient.HasFrame(0)); // gradients store no frames: callers use frame 0, their picture
    EXPECT_EQ(gradient.PictureOf(5), gradient.GetImage(0));

    gradient.Set(wxS("direction"), wxS("VERTICAL"));
    EXPECT_EQ(gradient.GetImage(0)->GetSize(), wxSize(1, 256));
    EXPECT_EQ(log.Text(), "");
    gradient.Set(wxS("direction"), wxS("diagonal"));
    EXPECT_EQ(gradient.GetImage(0)->GetSize(), wxSize(1, 256));
    EXPECT_TRUE(log.Has("ERROR: Unknown direction (diagonal) for gradient (Fade)"));
    EXPECT_EQ(gradient.Get(wxS("direction")), wxS("diagonal"));
}

TEST_F(Elements, SolidsAreOnePixelOfTheirColour)
{
    CElementSolid solid(wxS("Back"));
    ASSERT_NE(solid.GetImage(0), nullptr);
    EXPECT_EQ(At(*solid.GetImage(0), 0, 0), (Px{0, 0, 0, 255})); // never set: opaque black
    solid.Set(wxS("color"), wxS("10,20,30"));
    ASSERT_NE(solid.GetImage(3), nullptr);
    EXPECT_EQ(solid.GetImage(3)->GetSize(), wxSize(1, 1));
    EXPECT_EQ(At(*solid.GetImage(3), 0, 0), (Px{10, 20, 30, 255}));
    EXPECT_EQ(solid.Get(wxS("Color")), wxS("10,20,30,255"));
    // Inherited keys are stored but do not change the picture.
    solid.Set(wxS("opacity"), wxS("10"));
    EXPECT_EQ(solid.Get(wxS("opacity")), wxS("10"));
    EXPECT_EQ(At(*solid.GetImage(0), 0, 0), (Px{10, 20, 30, 255}));
    EXPECT_FALSE(solid.HasFrame(0));
    ASSERT_NE(solid.PictureOf(4), nullptr);
    EXPECT_EQ(At(*solid.PictureOf(4), 0, 0), (Px{10, 20, 30, 255}));
}

TEST_F(Elements, FontsAreMadeOnFirstUseAndAgainAfterAChange)
{
    CElementFont font(wxS("Text"));
    EXPECT_EQ(font.Get(wxS("size")), wxS("8"));
    EXPECT_EQ(font.GetFont().GetPointSize(), 8);
    font.Set(wxS("size"), wxS("13"));
    EXPECT_EQ(font.GetFont().GetPointSize(), 13);

    // Legacy weights are read back as written; the font gets the toolkit's weight.
    font.Set(wxS("weight"), wxS("92"));
    font.Set(wxS("style"), wxS("93"));
    font.Set(wxS("underlined"), wxS("5"));
    font.Set(wxS("face"), wxS("DejaVu Sans"));
    const wxFont& made = font.GetFont();
    EXPECT_EQ(made.GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(made.GetStyle(), wxFONTSTYLE_ITALIC);
    EXPECT_TRUE(made.GetUnderlined());
    EXPECT_EQ(made.GetFaceName(), wxS("DejaVu Sans"));
    EXPECT_EQ(font.Get(wxS("weight")), wxS("92"));
    EXPECT_EQ(font.Get(wxS("underlined")), wxS("1"));
    EXPECT_EQ(font.Get(wxS("FACE")), wxS("DejaVu Sans"));
    font.Set(wxS("weight"), wxS("91"));
    EXPECT_EQ(font.GetFont().GetWeight(), wxFONTWEIGHT_LIGHT);

    // Upper case and strike-through belong to the drawing items, not to the font.
    font.Set(wxS("uppercase"), wxS("1"));
    font.Set(wxS("strikethrough"), wxS("0"));
    EXPECT_TRUE(font.IsUppercase());
    EXPECT_EQ(font.Get(wxS("strikethrough")), wxS("0"));
    font.Set(wxS("family"), wxS("75"));
    font.Set(wxS("encoding"), wxS("0"));
    EXPECT_EQ(font.Get(wxS("family")), wxS("75"));
    EXPECT_TRUE(font.GetFont().IsOk());

    font.Set(wxS("colour"), wxS("red"));
    EXPECT_TRUE(log.Has("WARNING: CElement::Set(): Unknown field: colour"));
}
