// Tests of the skin.xml reader's element, colour, category and appearance nodes, on skins built by the
// test as a folder and as an archive: the attribute tables with their defaults and lenient numbers, the
// font scale, duplicate names, pictures loaded through the skin's own locations, and the layers of
// categories.
#include "skin/SkinTestSupport.h"
#include "skin/SkinXMLTestSupport.h"

#include "core/CoreTestSupport.h"
#include "skin/Color.h"
#include "skin/Element.h"

#include <gtest/gtest.h>
#include <wx/font.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace SkinTest;

namespace
{
// Tests that loop over this list run their cases once on a skin folder and once on a skin archive,
// with the same expectations, so a difference between the two ways of reading shows as a failure
// of one kind only.
const Kind KINDS[] = {Kind::Folder, Kind::Archive};
using ::Test::WARNINGS_AND_ERRORS;

using ::Test::Text;

/// The kind of an element by its class, the most derived first (a bitmap font is also a bitmap).
std::string KindOf(const CElement* element)
{
    // A null pointer fails every cast below and would end as "element". Answering it first keeps a
    // missing element apart from one of an unlisted class.
    if (!element) return "none";
    if (dynamic_cast<const CElementBitmapFont*>(element)) return "bitmapfont";
    if (dynamic_cast<const CElementGradient*>(element)) return "gradient";
    if (dynamic_cast<const CElementSolid*>(element)) return "solid";
    if (dynamic_cast<const CElementBitmap*>(element)) return "bitmap";
    if (dynamic_cast<const CElementFont*>(element)) return "font";
    return "element";
}

/// A skin.xml whose variables are n = 3 and red = 255,0,0, with the given body.
std::string SkinWithVariables(const std::string& body)
{
    // The body follows the variables node as its sibling, so it must hold whole child nodes of the
    // skin. References are put in before values are read: color="%red%,40" becomes 255,0,0,40,
    // which has four components and needs no padding.
    return SkinXml("<variables><variable name=\"n\" default=\"3\"/><variable name=\"red\" default=\"255,0,0\"/>"
                   "</variables>" +
                   body);
}

/// A skin of the fixture read and its elements and colours created, or a failed assertion.
std::unique_ptr<CSkinXML> ReadSkin(const SkinFixture& fixture)
{
    // The document is read before its elements and colours, which are taken from it. The checks
    // are EXPECT rather than ASSERT because an ASSERT returns without a value and cannot stand in
    // a function that returns one. After a failure the caller therefore still receives the reader
    // and goes on with it.
    auto reader = fixture.Make();
    EXPECT_TRUE(reader->Read(false));
    EXPECT_TRUE(reader->ReadElements());
    EXPECT_TRUE(reader->ReadColors());
    return reader;
}

// One row of the element table. The texts are pointers to literals, so a row can be copied freely,
// but a text built at run time must not be put here.
struct ElementCase
{
    // The test finds the element by the id "e"; a row with another id would be looked up in vain.
    const char* node;                                        ///< one child of "elements", its id "e"
    // A name as KindOf returns it, so a row also fails when a more derived or a more basic class
    // is made.
    const char* kind;                                        ///< the class made; "none" for no element
    // Only the keys listed are checked. Rows of kind "none" must leave this empty, because there
    // is no element to ask.
    std::vector<std::pair<const char*, const char*>> values; ///< key -> what Get gives
};

// The rows fix how lenient the reading is. Numbers are taken from the start of the text, so "35%"
// gives 35 and "x" gives 0. Missing and empty can differ: a font without size has 10, one with
// size="" has 0, while an empty opacity still means 100. For color="red" the single component
// reads as 0 and three more are padded with 255, giving 0,255,255,255. A fifth component is kept.
const std::vector<ElementCase>& ElementCases()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid and the
    // second pass of the test over the other kind of skin uses the same rows.
    static const std::vector<ElementCase> cases = {
        // Bitmaps: frames at least 1, the adjustments only where written, opacity unless written empty.
        {"<bitmap id=\"e\" file=\"a.png\"/>",
         "bitmap",
         {{"frames", "1"},
          {"opacity", "100"},
          {"hue", "0.000000"},
          {"saturation", "0.000000"},
          {"value", "0.000000"},
          {"brightness", "0.000000"},
          {"contrast", "0.000000"}}},
        {"<bitmap id=\"e\" frames=\"0\"/>", "bitmap", {{"frames", "1"}, {"file", ""}}},
        {"<bitmap id=\"e\" frames=\"-3\"/>", "bitmap", {{"frames", "1"}}},
        {"<bitmap id=\"e\" frames=\"4\"/>", "bitmap", {{"frames", "4"}}},
        {"<bitmap id=\"e\" frames=\"4 frames\"/>", "bitmap", {{"frames", "4"}}},
        {"<bitmap id=\"e\" frames=\"four\"/>", "bitmap", {{"frames", "1"}}},
        {"<bitmap id=\"e\" frames=\"%n%\"/>", "bitmap", {{"frames", "3"}}},
        {"<BitMap id=\"e\" frames=\"2\"/>", "bitmap", {{"frames", "2"}}},
        {"<bitmap id=\"e\" opacity=\"50\"/>", "bitmap", {{"opacity", "50"}}},
        {"<bitmap id=\"e\" opacity=\"\"/>", "bitmap", {{"opacity", "100"}}},
        {"<bitmap id=\"e\" opacity=\"35%\"/>", "bitmap", {{"opacity", "35"}}},
        {"<bitmap id=\"e\" opacity=\"x\"/>", "bitmap", {{"opacity", "0"}}},
        {"<bitmap id=\"e\" hue=\"0.5\" saturation=\"-0.25\" value=\"1.5\" brightness=\"\" contrast=\"abc\"/>",
         "bitmap",
         {{"hue", "0.500000"},
          {"saturation", "-0.250000"},
          {"value", "1.500000"},
          {"brightness", "0.000000"},
          {"contrast", "0.000000"}}},
        // Bitmap fonts: the bitmap's attributes and their own.
        {"<bitmapfont id=\"e\" file=\"d.png\" alphabet=\"0123456789\"/>",
         "bitmapfont",
         {{"alphabet", "0123456789"}, {"separation", "0"}, {"frames", "1"}, {"opacity", "100"}}},
        {"<bitmapfont id=\"e\" alphabet=\" :%n%\" separation=\"-2\" frames=\"2\" opacity=\"35\" hue=\"0.25\"/>",
         "bitmapfont",
         {{"alphabet", " :3"}, {"separation", "-2"}, {"frames", "2"}, {"opacity", "35"}, {"hue", "0.250000"}}},
        // Fonts: keywords ignore case, anything else is the default without a message.
        {"<font id=\"e\"/>",
         "font",
         {{"face", ""},
          {"size", "10"},
          {"family", "70"},
          {"style", "90"},
          {"weight", "90"},
          {"underlined", "0"},
          {"strikethrough", "0"},
          {"uppercase", "0"}}},
        {"<font id=\"e\" facename=\"DejaVu Sans\" size=\"9\" family=\"swiss\" style=\"italic\" weight=\"bold\"/>",
         "font",
         {{"face", "DejaVu Sans"}, {"size", "9"}, {"family", "74"}, {"style", "93"}, {"weight", "92"}}},
        {"<font id=\"e\" family=\"DECORATIVE\"/>", "font", {{"family", "71"}}},
        {"<font id=\"e\" family=\"Roman\"/>", "font", {{"family", "72"}}},
        {"<font id=\"e\" family=\"script\"/>", "font", {{"family", "73"}}},
        {"<font id=\"e\" family=\"MODERN\"/>", "font", {{"family", "75"}}},
        {"<font id=\"e\" family=\"teletype\"/>", "font", {{"family", "76"}}},
        {"<font id=\"e\" family=\"Helvetica\"/>", "font", {{"family", "70"}}},
        {"<font id=\"e\" family=\"74\"/>", "font", {{"family", "70"}}},
        {"<font id=\"e\" style=\"SLANT\"/>", "font", {{"style", "94"}}},
        {"<font id=\"e\" style=\"oblique\"/>", "font", {{"style", "90"}}},
        {"<font id=\"e\" weight=\"Light\"/>", "font", {{"weight", "91"}}},
        {"<font id=\"e\" weight=\"700\"/>", "font", {{"weight", "90"}}},
        {"<font id=\"e\" line=\"UNDERLINE\"/>", "font", {{"underlined", "1"}, {"strikethrough", "0"}}},
        {"<font id=\"e\" line=\"strikethrough\"/>", "font", {{"underlined", "0"}, {"strikethrough", "1"}}},
        {"<font id=\"e\" line=\"both\"/>", "font", {{"underlined", "0"}, {"strikethrough", "0"}}},
        {"<font id=\"e\" uppercase=\"\"/>", "font", {{"uppercase", "1"}}},
        {"<font id=\"e\" uppercase=\"0\"/>", "font", {{"uppercase", "0"}}},
        {"<font id=\"e\" uppercase=\"no\"/>", "font", {{"uppercase", "1"}}},
        {"<font id=\"e\" size=\"12pt\"/>", "font", {{"size", "12"}}},
        {"<font id=\"e\" size=\"\"/>", "font", {{"size", "0"}}},
        // Solids and gradients: components padded with 255; a colour name is no colour here.
        {"<solid id=\"e\"/>", "solid", {{"color", "255,255,255,255"}}},
        {"<solid id=\"e\" color=\"255,0,0\"/>", "solid", {{"color", "255,0,0,255"}}},
        {"<solid id=\"e\" color=\"%red%,40\"/>", "solid", {{"color", "255,0,0,40"}}},
        {"<solid id=\"e\" color=\"1,2,3,4,5\"/>", "solid", {{"color", "1,2,3,4,5"}}},
        {"<solid id=\"e\" color=\"red\"/>", "solid", {{"color", "0,255,255,255"}}},
        {"<gradient id=\"e\"/>",
         "gradient",
         {{"color1", "0,0,0,255"}, {"color2", "255,255,255,255"}, {"direction", "HORIZONTAL"}}},
        {"<gradient id=\"e\" color1=\"255,0,0\" color2=\"0,0,255,128\" direction=\"vertical\"/>",
         "gradient",
         {{"color1", "255,0,0,255"}, {"color2", "0,0,255,128"}, {"direction", "vertical"}}},
        {"<gradient id=\"e\" direction=\"diagonal\"/>", "gradient", {{"direction", "diagonal"}}},
        // Nodes of other names are no elements.
        {"<image id=\"e\" file=\"a.png\"/>", "none", {}},
        {"<fonts id=\"e\"/>", "none", {}},
    };
    return cases;
}
} // namespace

// Each row becomes a skin of its own. Reading it must be silent, even for nodes that make no
// element; the message comes only when a missing element is looked up.
TEST(SkinXMLElements, AttributeTable)
{
    // This is a plain TEST, so the constructor of SkinModelTest does not run for it. A repeated
    // call returns at once through the flag in InstallToolkitHandlers.
    SkinTest::InstallToolkitHandlers();
    CoreTest::ScopedConfig settings; // where the user's values of variables are looked up
    for (const Kind kind : KINDS)
        for (const ElementCase& c : ElementCases())
        {
            // All rows share the assertions below, so without this trace a failure would not tell
            // which node or which kind of skin it belongs to.
            SCOPED_TRACE(std::string(c.node) + " (" + KindName(kind) + ")");
            // The XML comment is a second child beside the node under test. It must produce
            // neither an element nor a message.
            SkinFixture fixture(kind, {{"skin.xml", SkinWithVariables(std::string("<elements>") + c.node +
                                                                      "<!-- passed over --></elements>")}});
            // Declared outside the block so that it outlives the first log capture. Messages of
            // reading and messages of looking up are thus gathered by two separate captures.
            std::unique_ptr<CSkinXML> reader;
            {
                ::Test::LogCapture log(WARNINGS_AND_ERRORS);
                reader = ReadSkin(fixture);
                EXPECT_EQ(log.Text(), "") << "reading the elements logs nothing";
            }
            ::Test::LogCapture lookups(WARNINGS_AND_ERRORS);
            // This lookup is made for the "none" rows as well, and it is the call that has to log
            // for them.
            CElement* element = reader->GetElement(wxS("e"));
            // A mismatch leaves the whole test, so the later rows do not run. Going on could call
            // Get on a null element.
            ASSERT_EQ(KindOf(element), c.kind);
            // For a "none" row the element is null here, but its list of values is empty, so the
            // loop body is not entered.
            for (const auto& value : c.values)
                EXPECT_EQ(Text(element->Get(wxString::FromUTF8(value.first))), value.second) << value.first;
            // Checks both directions at once: a found element leaves the log empty, and a missing
            // one must leave a warning or an error there.
            EXPECT_EQ(lookups.Text().empty(), element != nullptr) << lookups.Text();
        }
}

// The scaled size is size * scale / 100 with the fraction cut off. The size is read as leniently
// as in the element table, so text that is no number gives 0 at any scale.
TEST(SkinXMLElements, FontSizesAreScaledByTheSkinsFontScale)
{
    CoreTest::ScopedConfig settings;
    struct Case
    {
        // In percent, stored as the font scale that holds for all windows.
        int scale;
        // The size attribute as written in the skin, not yet a number.
        const char* size;
        const char* expected;
    };
    // 125% of 10 is 12.5 and gives 12; 150% of 9 is 13.5 and gives 13. 50% of -9 is -4.5 and gives
    // -4, so the cut goes towards zero and not down to -5. 29% of 100 must be exactly 29:
    // multiplying by 0.29 in floating point gives slightly less than 29, which would be cut to 28.
    const Case cases[] = {
        {100, "10", "10"}, {125, "10", "12"}, {95, "10", "9"}, {150, "9", "13"},
        {29, "100", "29"}, {50, "-9", "-4"},  {200, "", "0"},  {150, "abc", "0"},
    };
    // Used only after the loop, when no scale of the cases is in force any more. The font "g" has
    // no size, so it shows the default.
    SkinFixture fixture(Kind::Folder, {{"skin.xml", SkinXml("<elements><font id=\"f\" size=\"10\"/>"
                                                            "<font id=\"g\"/></elements>")}});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.scale) + "% of " + c.size);
        // The size is part of the document, so every case needs a skin of its own.
        SkinFixture sized(Kind::Folder, {{"skin.xml", SkinXml(std::string("<elements><font id=\"f\" size=\"") + c.size +
                                                              "\"/></elements>")}});
        // Must be declared before the ScopedSettings below. Locals are destroyed in reverse order,
        // so the previous settings are back in force before this object goes away.
        CConfig config;
        // An override for one window of the skin does not count: the skin reads the value of every window.
        config.FontScale.Set(wxEmptyString, wxEmptyString, c.scale);
        // If this value were taken, the first case would give 40 instead of 10.
        config.FontScale.Set(wxS("Fixture"), wxS("Main"), 400);
        // Holds to the end of this pass, so both the reading and the lookup below happen with the
        // case's scale.
        ScopedSettings inForce(config);
        auto reader = ReadSkin(sized);
        EXPECT_EQ(Text(reader->Get(wxS("f"), wxS("size"))), c.expected);
    }
    // Without a settings object the scale is 100; the default size is 10.
    auto reader = ReadSkin(fixture);
    EXPECT_EQ(reader->Get(wxS("f"), wxS("size")), wxS("10"));
    // The attribute is missing here, which gives 10; an empty attribute would give 0, as the case
    // with scale 200 shows.
    EXPECT_EQ(reader->Get(wxS("g"), wxS("size")), wxS("10"));
}

// A font's weight has two faces: the number that Get hands out and the weight of the toolkit font.
// The test holds both fixed, and the upper-case keywords in the skin show that the path from
// attribute to font ignores case.
TEST(SkinXMLElements, LegacyWeightsGiveTheToolkitsFontAndReadBackAsWritten)
{
    CoreTest::ScopedConfig settings;
    SkinFixture fixture(Kind::Archive, {{"skin.xml", SkinXml("<elements>"
                                                             "<font id=\"bold\" facename=\"DejaVu Sans\" "
                                                             "size=\"9\" weight=\"BOLD\" style=\"ITALIC\"/>"
                                                             "<font id=\"light\" weight=\"light\"/>"
                                                             "<font id=\"normal\" family=\"SWISS\"/>"
                                                             "</elements>")}});
    auto reader = ReadSkin(fixture);
    // The two expected values are kept apart on purpose: 92 has to become wxFONTWEIGHT_BOLD in the
    // font and must still read back as 92.
    struct Case
    {
        const char* id;
        const char* written;
        wxFontWeight weight;
    };
    const Case cases[] = {
        {"bold", "92", wxFONTWEIGHT_BOLD}, {"light", "91", wxFONTWEIGHT_LIGHT}, {"normal", "90", wxFONTWEIGHT_NORMAL}};
    for (const Case& c : cases)
    {
        // The cast gives null both for a missing element and for one of another class, so the
        // assertion after it covers either failure.
        auto* font = dynamic_cast<CElementFont*>(reader->GetElement(wxString::FromUTF8(c.id)));
        ASSERT_NE(font, nullptr) << c.id;
        EXPECT_EQ(Text(font->Get(wxS("weight"))), c.written) << c.id;
        // Weight, style and size may only be asked of a valid font, hence an ASSERT that leaves
        // the test before the questions below.
        ASSERT_TRUE(font->GetFont().IsOk()) << c.id;
        EXPECT_EQ(font->GetFont().GetWeight(), c.weight) << c.id;
    }
    // Not checked for null again, because the loop has already asserted that "bold" is a font
    // element.
    auto* bold = dynamic_cast<CElementFont*>(reader->GetElement(wxS("bold")));
    EXPECT_EQ(bold->GetFont().GetStyle(), wxFONTSTYLE_ITALIC);
    EXPECT_EQ(bold->GetFont().GetPointSize(), 9);
}

// Names are unique over all elements of the skin, whatever their class and whichever document they
// come from. A later element of a taken name is dropped with a warning, and the first one keeps
// both its class and its attributes.
TEST(SkinXMLElements, TheFirstElementOfANameStaysInListOrder)
{
    CoreTest::ScopedConfig settings;
    // The include comes first, so its element is the first of the name; a font may not replace a bitmap.
    const Files files = {
        {"skin.xml", SkinXml("<include file=\"first.xml\"/><elements><bitmap id=\"a\" file=\"second.png\"/>"
                             "<font id=\"a\"/><solid id=\"b\" color=\"1,2,3\"/><solid id=\"b\" color=\"4,5,6\"/>"
                             "</elements>")},
        {"first.xml", "<elements><bitmap id=\"a\" file=\"first.png\"/></elements>"},
    };
    for (const Kind kind : KINDS)
    {
        SCOPED_TRACE(KindName(kind));
        SkinFixture fixture(kind, files);
        ::Test::LogCapture log(WARNINGS_AND_ERRORS);
        auto reader = ReadSkin(fixture);
        // Tells that the font named "a" was refused, while the file checked next tells which of
        // the two bitmaps was kept.
        EXPECT_EQ(KindOf(reader->GetElement(wxS("a"))), "bitmap");
        EXPECT_EQ(reader->Get(wxS("a"), wxS("file")), reader->GetFileURL(wxS("first.png")));
        // The first solid stays, its three components padded with 255; the second would give
        // 4,5,6,255.
        EXPECT_EQ(reader->Get(wxS("b"), wxS("color")), wxS("1,2,3,255"));
        const std::vector<std::string> messages = log.Messages();
        // Two refusals for "a": the bitmap with second.png and the font. The comparison is with
        // whole messages, so the level prefix belongs to the text.
        EXPECT_EQ(
            std::count(messages.begin(), messages.end(), std::string("WARNING: The element already exists \"a\".")), 2)
            << log.Text();
        // Here both elements stand in the same elements node, so the rule holds within one
        // document too.
        EXPECT_TRUE(log.Has("WARNING: The element already exists \"b\".")) << log.Text();
    }
}

// A file attribute is turned into a location when the element is read, and Get gives that
// location, not the text of the skin. Paths are taken relative to the skin and may not leave it.
TEST(SkinXMLElements, BitmapFilesAreTheSkinsOwnLocations)
{
    CoreTest::ScopedConfig settings;
    for (const Kind kind : KINDS)
    {
        SCOPED_TRACE(KindName(kind));
        // The lone percent sign in "50%" opens no variable reference and must reach the location
        // as part of the name.
        SkinFixture fixture(kind, {{"skin.xml", SkinXml("<elements>"
                                                        "<bitmap id=\"in\" file=\"img/a #1 50%.png\"/>"
                                                        "<bitmap id=\"back\" file=\"img\\..\\b.png\"/>"
                                                        "<bitmapfont id=\"out\" file=\"../x.png\"/>"
                                                        "<bitmap id=\"none\" file=\"\"/>"
                                                        "</elements>")}});
        ::Test::LogCapture log(WARNINGS_AND_ERRORS);
        auto reader = ReadSkin(fixture);
        const wxString in = reader->Get(wxS("in"), wxS("file"));
        EXPECT_EQ(in, reader->GetFileURL(wxS("img/a #1 50%.png")));
        // Comparing with GetFileURL alone would not notice an escape missing in both. This checks
        // the escaped text itself: "#" becomes %23, "%" becomes %25 and the space stays. Only the
        // end is compared, as the front depends on where the fixture put the skin.
        EXPECT_TRUE(in.EndsWith(wxS("img/a %231 50%25.png"))) << Text(in);
        // Backslashes count as separators and ".." is resolved before the test for being inside,
        // so img\..\b.png is simply b.png and is accepted.
        EXPECT_EQ(reader->Get(wxS("back"), wxS("file")), reader->GetFileURL(wxS("b.png")));
        // A file outside the skin is refused when it is read: the element has no file.
        EXPECT_TRUE(log.Has("WARNING: CSkinXML::GetFileURL(): The file \"../x.png\" lies outside the skin"))
            << log.Text();
        EXPECT_EQ(reader->Get(wxS("out"), wxS("file")), wxS(""));
        EXPECT_EQ(reader->Get(wxS("none"), wxS("file")), wxS(""));
        // The cast also succeeds for the bitmap font, which is a bitmap. Asking for the picture is
        // what logs the error checked next, so the two lines must keep their order.
        EXPECT_EQ(dynamic_cast<CElementBitmap*>(reader->GetElement(wxS("out")))->GetImage(0), nullptr);
        EXPECT_TRUE(log.Has("ERROR: Bitmap is missing a filename.")) << log.Text();
    }
}

// Goes the whole way from attributes to pixels: the picture is found by its escaped location, cut
// into frames, adjusted and handed out. The skin and the pictures are the same for both kinds, and
// nothing may be logged on the way.
TEST(SkinXMLElements, PicturesLoadFromTheSkinWithTheirFramesAndAdjustments)
{
    SkinTest::InstallToolkitHandlers();
    CoreTest::ScopedConfig settings;
    CConfig config;
    config.SkinLanguage = wxS("German"); // there is no German picture: the English one is used
    ScopedSettings inForce(config);
    const Files files = {
        {"skin.xml",
         SkinXml("<variables><variable name=\"alpha\" default=\"50\"/></variables><elements>"
                 "<bitmap id=\"strip\" file=\"img/strip #1 50%.png\" frames=\"3\" opacity=\"%alpha%\"/>"
                 "<bitmapfont id=\"digits\" file=\"img/digits.png\" alphabet=\"0123456789\" separation=\"2\"/>"
                 "<bitmap id=\"flag\" file=\"img/%L.png\"/>"
                 "</elements>")},
        {"img/strip #1 50%.png", PngBytes(Filled(90, 30, {10, 20, 30, 200}))},
        {"img/digits.png", PngBytes(PositionImage(100, 12))},
        {"img/English.png", PngBytes(Filled(2, 2, {0, 0, 255, 255}))},
    };
    for (const Kind kind : KINDS)
    {
        SCOPED_TRACE(KindName(kind));
        SkinFixture fixture(kind, files);
        ::Test::LogCapture log(WARNINGS_AND_ERRORS);
        auto reader = ReadSkin(fixture);
        auto* strip = dynamic_cast<CElementBitmap*>(reader->GetElement(wxS("strip")));
        ASSERT_NE(strip, nullptr);
        // In a bitmap of several frames the count starts at 1, so 3 frames are 1, 2 and 3.
        EXPECT_FALSE(strip->HasFrame(0));
        for (int frame = 1; frame <= 3; ++frame)
        {
            const wxImage* image = strip->GetImage(frame);
            ASSERT_NE(image, nullptr) << frame;
            // The strip is 90 by 30 with 3 frames side by side, so each frame is 30 wide and keeps
            // the full height.
            EXPECT_EQ(image->GetSize(), wxSize(30, 30));
            // The source has alpha 200 and the opacity is 50 percent, so 200 * 50 / 100 = 100,
            // while the colour stays as it was. The pixel is the last one of the frame, at its
            // lower right corner.
            EXPECT_EQ(At(*image, 29, 29), (Px{10, 20, 30, 100})) << "opacity 50 halves the alpha";
        }
        auto* digits = dynamic_cast<CElementBitmapFont*>(reader->GetElement(wxS("digits")));
        ASSERT_NE(digits, nullptr);
        // The picture is 100 wide for an alphabet of 10 characters, so one cell is 10 wide. Five
        // characters and the four gaps of 2 between them make 5 * 10 + 4 * 2 = 58. The colon is
        // not in the alphabet but takes the room of a cell all the same.
        EXPECT_EQ(digits->GetTextExtent(wxS("12:30")), wxSize(58, 12));
        auto* flag = dynamic_cast<CElementBitmap*>(reader->GetElement(wxS("flag")));
        // This bitmap has no frames attribute, and frame 0 gives its whole picture.
        ASSERT_NE(flag->GetImage(0), nullptr);
        EXPECT_EQ(At(*flag->GetImage(0), 0, 0), (Px{0, 0, 255, 255}));
        // The "%L" is already replaced when Get answers, so the location names the picture really
        // used and not the language asked for.
        EXPECT_EQ(flag->Get(wxS("file")), reader->GetFileURL(wxS("img/English.png")));
        EXPECT_EQ(log.Text(), "");
    }
}

// ---- Colours -----------------------------------------------------------------------------------

TEST(SkinXMLColors, AttributeTable)
{
    CoreTest::ScopedConfig settings;
    // The expected colours are worked out with CUtil::AdjustColour from these bases. The table
    // thus tests that each attribute reaches its own place in the order hue, saturation, value,
    // brightness, contrast, and not the arithmetic of the adjustment.
    const wxColour black(0, 0, 0, 255);
    const wxColour base(200, 100, 50, 255);
    struct Case
    {
        const char* nodes; ///< children of "colors" defining the colour "c"
        // A wxString, unlike the other columns, because some rows compute it when the table is
        // built.
        wxString color;    ///< what Get("color") gives: the adjusted colour
        std::vector<std::pair<const char*, const char*>> values;
    };
    // Node names ignore case but must otherwise match: in the last row "colour" is passed over and
    // "Color" is taken, so the result is 3,3,3,255.
    const Case cases[] = {
        {"<color id=\"c\" rgba=\"10,20,30\"/>", wxS("10,20,30,255"), {{"hue", "0.000000"}}},
        {"<color id=\"c\" rgba=\"10,20,30,40\"/>", wxS("10,20,30,40"), {}},
        {"<color id=\"c\" rgba=\"%red%\"/>", wxS("255,0,0,255"), {}},
        // Without rgba (or with it empty) the colour keeps its constructed base, opaque black.
        {"<color id=\"c\"/>", wxS("0,0,0,255"), {}},
        {"<color id=\"c\" rgba=\"\"/>", wxS("0,0,0,255"), {}},
        {"<color id=\"c\" hue=\"0.5\"/>",
         CUtil::ColourToString(CUtil::AdjustColour(black, {0.5, 0, 0, 0, 0})),
         {{"hue", "0.500000"}}},
        {"<color id=\"c\" brightness=\"0.5\"/>",
         CUtil::ColourToString(CUtil::AdjustColour(black, {0, 0, 0, 0.5, 0})),
         {{"brightness", "0.500000"}}},
        {"<color id=\"c\" rgba=\"200,100,50\" hue=\"0.25\" saturation=\"-0.5\" value=\"0.1\" brightness=\"\" "
         "contrast=\"0.2\"/>",
         CUtil::ColourToString(CUtil::AdjustColour(base, {0.25, -0.5, 0.1, 0, 0.2})),
         {{"hue", "0.250000"},
          {"saturation", "-0.500000"},
          {"value", "0.100000"},
          {"brightness", "0.000000"},
          {"contrast", "0.200000"}}},
        // Of two colours of one name the later is used; nodes of other names are passed over.
        {"<color id=\"c\" rgba=\"1,1,1\"/><color id=\"c\" rgba=\"2,2,2\"/>", wxS("2,2,2,255"), {}},
        {"<color id=\"c\" rgba=\"1,1,1\"/><colour id=\"c\" rgba=\"2,2,2\"/><Color id=\"c\" rgba=\"3,3,3\"/>",
         wxS("3,3,3,255"),
         {}},
    };
    for (const Kind kind : KINDS)
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.nodes) + " (" + KindName(kind) + ")");
            SkinFixture fixture(kind,
                                {{"skin.xml", SkinWithVariables(std::string("<colors>") + c.nodes + "</colors>")}});
            ::Test::LogCapture log(WARNINGS_AND_ERRORS);
            // The capture is already active, so the rows with two colours of one name also show
            // that replacing a colour is silent, unlike a repeated element.
            auto reader = ReadSkin(fixture);
            EXPECT_EQ(log.Text(), "");
            // Through the colour lookup the items use, and by key as the scripts read it.
            EXPECT_EQ(CUtil::ColourToString(reader->GetColor(wxS("c"))), c.color);
            // These are the adjustments as written, with six decimals. The rgba text of the skin
            // is not given back; "color" is the colour after adjustment.
            for (const auto& value : c.values)
                EXPECT_EQ(Text(reader->Get(wxS("c"), wxString::FromUTF8(value.first))), value.second) << value.first;
        }
    // The adjustment did change the colour of the case with every adjustment.
    EXPECT_NE(CUtil::ColourToString(CUtil::AdjustColour(base, {0.25, -0.5, 0.1, 0, 0.2})), wxS("200,100,50,255"));
}

// ---- Appearances and categories ------------------------------------------------------------------

namespace
{
using Fields = std::map<std::string, std::string>;

// The comma goes before every value but the first, so {1,2} gives "1,2" and a count of 0 gives an
// empty text.
std::string Ints(const int* values, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i) text += (i ? "," : "") + std::to_string(values[i]);
    return text;
}

// Turns a layer into a map of texts so that a single comparison covers all the listed fields. A
// field changed by mistake fails as well, and the failure prints the whole map. A field added to
// the layer is checked only once it is added here and to DefaultFields.
Fields FieldsOf(const CAppearance& layer)
{
    // Numbers are written as stored, so ignoredefault="2" has to arrive as 2 and not be reduced to
    // 1.
    return {{"target", std::to_string(layer.target)},
            {"priority", std::to_string(layer.priority)},
            {"visible", std::to_string(layer.visible)},
            {"showalways", std::to_string(layer.showAlways)},
            {"ignoredefault", std::to_string(layer.ignoreDefault)},
            {"element", Text(layer.element)},
            {"align", std::to_string(layer.align)},
            {"color", Text(layer.color)},
            {"linkcolor", Text(layer.linkColor)},
            {"effect", std::to_string(layer.effect)},
            {"effectcolor", Text(layer.effectColor)},
            {"padding", Ints(layer.padding.data(), layer.padding.size())},
            {"offset", Ints(layer.offset.data(), layer.offset.size())},
            {"layer", std::to_string(layer.layer)},
            {"indent", std::to_string(layer.indent)}};
}

/// The fields of a layer that names only its element.
const Fields& DefaultFields()
{
    // The element is "e" because the table's test writes that name; the other values apply when
    // their attributes are missing.
    static const Fields fields = {{"target", "-1"},
                                  {"priority", "0"},
                                  {"visible", "1"},
                                  {"showalways", "0"},
                                  {"ignoredefault", "0"},
                                  {"element", "e"},
                                  {"align", "32"},
                                  {"color", "255,255,255,255"},
                                  {"linkcolor", "200,200,255,255"},
                                  {"effect", "0"},
                                  {"effectcolor", "0,0,0,255"},
                                  {"padding", "0,0,0,0"},
                                  {"offset", "0,0"},
                                  {"layer", "0"},
                                  {"indent", "0"}};
    return fields;
}

/// Owns the layers ReadAppearances hands over.
struct OwnedLayers
{
    // Takes over the raw pointers and deletes the layers at the end of the scope, also when an
    // ASSERT leaves the test early. Build only one from an array, since a second would delete the
    // same layers again.
    explicit OwnedLayers(const CAppearanceArray& layers)
    {
        for (CAppearance* layer : layers) owned.emplace_back(layer);
    }
    // In the order of the array, on which the test of the document order relies.
    std::vector<std::unique_ptr<CAppearance>> owned;
};
} // namespace

// Each row names only what differs from the defaults and is compared with the complete set of
// fields, so an attribute that disturbs another one is noticed.
TEST(SkinXMLAppearances, AttributeTable)
{
    CoreTest::ScopedConfig settings;
    struct Case
    {
        const char* attributes; ///< of an appearance whose element is "e"
        Fields changed;         ///< the fields that differ from the defaults
        const char* warning;    ///< logged, or null for nothing
    };
    // Missing and unreadable differ here too: without target the field is -1, with target="" it is
    // 0. Lists fill from the front and drop what is too much, so padding="1,2,3,4,5" keeps
    // 1,2,3,4, and the empty first part of offset=",7" counts as 0. An unknown align gives 1, the
    // value of TOP-LEFT, and not the default 32.
    const Case cases[] = {
        {"", {}, nullptr},
        {"target=\"6\" priority=\"-5\" visible=\"0\" showalways=\"1\" ignoredefault=\"2\" layer=\"3\" indent=\"12\"",
         {{"target", "6"},
          {"priority", "-5"},
          {"visible", "0"},
          {"showalways", "1"},
          {"ignoredefault", "2"},
          {"layer", "3"},
          {"indent", "12"}},
         nullptr},
        {"target=\"\" priority=\"high\" layer=\"2nd\"", {{"target", "0"}, {"priority", "0"}, {"layer", "2"}}, nullptr},
        {"padding=\"3\" offset=\"2\"", {{"padding", "3,0,0,0"}, {"offset", "2,0"}}, nullptr},
        {"padding=\"1,2,3,4,5\" offset=\"-1,-2,-3\"", {{"padding", "1,2,3,4"}, {"offset", "-1,-2"}}, nullptr},
        {"padding=\"\" offset=\",7\"", {{"offset", "0,7"}}, nullptr},
        {"align=\"bottom-center\"", {{"align", "512"}}, nullptr},
        {"align=\"TOP-LEFT\"", {{"align", "1"}}, nullptr},
        {"align=\"sideways\"", {{"align", "1"}}, "WARNING: Unknown align: sideways"},
        {"effect=\"shadow\" effectcolor=\"shadowcolor\"", {{"effect", "1"}, {"effectcolor", "shadowcolor"}}, nullptr},
        {"effect=\"BORDER\"", {{"effect", "2"}}, nullptr},
        {"effect=\"glow\"", {{"effect", "0"}}, "WARNING: Unknown effect: glow"},
        // Colours stay texts (names or components), resolved when drawn.
        {"color=\"text\" linkcolor=\"%red%\"", {{"color", "text"}, {"linkcolor", "255,0,0"}}, nullptr},
        {"color=\"\"", {{"color", ""}}, nullptr},
    };
    for (const Kind kind : KINDS)
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.attributes) + " (" + KindName(kind) + ")");
            // The row's attributes are added after element="e", so the empty row is a valid node
            // that shows the defaults alone.
            SkinFixture fixture(kind, {{"skin.xml", SkinWithVariables(std::string("<categories><category id=\"k\">"
                                                                                  "<appearance element=\"e\" ") +
                                                                      c.attributes + "/></category></categories>")}});
            // ReadElements is not called and the skin defines no element "e". A layer keeps the
            // name as text, so it can be read without the element.
            auto reader = fixture.Make();
            ASSERT_TRUE(reader->Read(false));
            // Calling front() on an empty list is undefined, so the test must stop here if the
            // category was not found.
            ASSERT_EQ(reader->GetCategoryNodes().size(), 1u);
            ::Test::LogCapture log(WARNINGS_AND_ERRORS);
            OwnedLayers layers(reader->ReadAppearances(reader->GetCategoryNodes().front()));
            ASSERT_EQ(layers.owned.size(), 1u);
            // A copy, since the defaults are shared by all rows; the row's changes are then
            // written over it.
            Fields expected = DefaultFields();
            for (const auto& field : c.changed) expected[field.first] = field.second;
            EXPECT_EQ(FieldsOf(*layers.owned.front()), expected);
            if (c.warning)
                EXPECT_TRUE(log.Has(c.warning)) << log.Text();
            else
                EXPECT_EQ(log.Text(), "");
        }
}

// Only direct children named appearance, in any case, count. The text node and the group are
// passed over silently, and the appearance nested in the group is not reached.
TEST(SkinXMLAppearances, OnlyAppearanceChildrenWithAnElementBecomeLayersInOrder)
{
    CoreTest::ScopedConfig settings;
    SkinFixture fixture(Kind::Folder, {{"skin.xml", SkinXml("<window id=\"W\"><header>"
                                                            "<appearance element=\"one\" layer=\"5\"/>"
                                                            "<text id=\"t\" element=\"no layer\"/>"
                                                            "<APPEARANCE element=\"two\"/>"
                                                            "<appearance color=\"1,2,3\"/>"
                                                            "<group><appearance element=\"nested\"/></group>"
                                                            "<appearance element=\"three\" layer=\"1\"/>"
                                                            "</header></window>")}});
    auto reader = fixture.Make();
    ASSERT_TRUE(reader->Read(false));
    const wxXmlNode* header = CSkinXML::FindChild(reader->GetWindowNode(wxS("W")), wxS("header"));
    ::Test::LogCapture log(WARNINGS_AND_ERRORS);
    OwnedLayers layers(reader->ReadAppearances(header));
    std::string elements;
    // Sorting by layer would give two,three,one, as the layers are 5, 0 and 1.
    for (const auto& layer : layers.owned) elements += (elements.empty() ? "" : ",") + Text(layer->element);
    EXPECT_EQ(elements, "one,two,three") << "document order, not sorted by layer";
    // The whole list is compared, so the appearance without an element causes exactly one message
    // and the other skipped nodes cause none.
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"WARNING: The appearance node doesn't have any element."});
    // A null node gives an empty list, so a caller may pass on the result of a search that found
    // nothing.
    EXPECT_TRUE(reader->ReadAppearances(nullptr).empty());
}

// A category is known by its id alone: the node called "anything" counts, its id is filled in from
// a variable, and a second Birthday from the included document adds to the first.
TEST(SkinXMLCategories, CategoriesCollectTheirLayersByName)
{
    CoreTest::ScopedConfig settings;
    const Files files = {
        {"skin.xml", SkinXml("<variables><variable name=\"kind\" default=\"Holiday\"/></variables>"
                             "<categories>"
                             "<category id=\"Birthday\"><appearance element=\"cake\" target=\"1\" layer=\"2\"/>"
                             "<note/><appearance element=\"rose\" target=\"30\" layer=\"1\"/></category>"
                             "<category id=\"Empty\"><appearance/><appearance element=\"\"/></category>"
                             "<category id=\"Bare\"/>"
                             "<anything id=\"%kind%\"><appearance element=\"sun\"/></anything>"
                             "</categories>" +
                             std::string("<include file=\"more.xml\"/>"))},
        {"more.xml", "<categories><category id=\"Birthday\"><appearance element=\"candle\"/></category>"
                     "</categories>"},
    };
    for (const Kind kind : KINDS)
    {
        SCOPED_TRACE(KindName(kind));
        SkinFixture fixture(kind, files);
        auto reader = fixture.Make();
        ASSERT_TRUE(reader->Read(false));
        ::Test::LogCapture log(WARNINGS_AND_ERRORS);
        // The reader keeps the ownership; this is only a view of it as the base class.
        CSkin* skin = reader.get();
        skin->ReadCategories();
        const std::vector<std::string> messages = log.Messages();
        // Both come from the category "Empty": a missing element attribute and an empty one are
        // treated alike. "Bare" has no children and causes no message.
        EXPECT_EQ(std::count(messages.begin(), messages.end(),
                             std::string("WARNING: The appearance node doesn't have any element.")),
                  2);
        const CAppearanceList& categories = reader->GetCategories();
        wxArrayString names = categories.GetNames();
        // Sorted so that the comparison does not depend on the order in which the names are
        // listed.
        names.Sort();
        EXPECT_EQ(Text(wxJoin(names, ',')), "Birthday,Holiday") << "a category without a layer adds nothing";
        std::string birthday;
        for (const CAppearance* layer : categories.Find(wxS("Birthday"), nullptr))
            birthday += (birthday.empty() ? "" : ",") + Text(layer->element) + "/" + std::to_string(layer->target);
        // The cake stays before the rose although its layer number is higher, and the candle comes
        // last because its document is included after the categories. It has no target, hence -1.
        EXPECT_EQ(birthday, "cake/1,rose/30,candle/-1") << "layers of one name append in list order";
        // Found under the value of the variable, so "%kind%" was replaced before the layers were
        // filed by name.
        ASSERT_EQ(categories.Find(wxS("Holiday"), nullptr).size(), 1u);
    }
}
