// Tests of the skin object: element and colour registration and lookup, values by name, colours by name
// or components, variables with their instance suffixes and the settings, pictures made from downloaded
// bytes, and the built-in tray picture read from the resource archive.
#include "skin/SkinTestSupport.h"

#include "core/CoreTestSupport.h"
#include "core/ProgramPaths.h"
#include "skin/Color.h"
#include "skin/Element.h"
#include "skin/Skin.h"

#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <cstdio>

using namespace SkinTest;

namespace
{
// Exercises a skin as the holder of named elements, colours and variables, through the calls that
// add, change and look them up. The fixture gives each test a fresh skin and a log capture; a test
// changes the skin, then compares the values it answers with and the warnings it logged. The
// capture gathers messages over the whole test, so checks for an empty or exact log depend on the
// steps before them and must keep their place. Two tests reach beyond the skin: one stores
// variable values in the settings, the other writes a resource archive to disk.
class Skins : public SkinModelTest
{
protected:
    // The name matters to the variables test, which stores settings under "Shadow" and expects the
    // skin to find them.
    CSkin skin{wxS("Shadow")};
    LogCapture log;
};

// Gives the value through the "color" key, as text, so the colour is parsed the way Set does it;
// the caller passes the result on to AddColor.
std::unique_ptr<CColor> Colour(const wxString& name, const wxString& value)
{
    auto colour = std::make_unique<CColor>(name);
    colour->Set(wxS("color"), value);
    return colour;
}
} // namespace

TEST_F(Skins, ElementLookupIsExactAndWarnsOnlyForAMissingName)
{
    skin.AddElement(std::make_unique<CElementSolid>(wxS("Back")), false);
    EXPECT_NE(skin.GetElement(wxS("Back")), nullptr);
    // An empty name gives null without a warning, which is why the empty log is checked before the
    // lookup of "back".
    EXPECT_EQ(skin.GetElement(wxString()), nullptr);
    EXPECT_EQ(log.Text(), "");
    EXPECT_EQ(skin.GetElement(wxS("back")), nullptr);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"WARNING: The element cannot be found \"back\"."});
}

TEST_F(Skins, AnElementOfATakenNameIsDroppedUnlessReplaceIsSet)
{
    EXPECT_TRUE(skin.AddElement(std::make_unique<CElementSolid>(wxS("Back")), false));
    // The second element has another type, so the cast below tells which of the two the skin kept.
    EXPECT_FALSE(skin.AddElement(std::make_unique<CElementGradient>(wxS("Back")), false));
    EXPECT_NE(dynamic_cast<CElementSolid*>(skin.GetElement(wxS("Back"))), nullptr);
    EXPECT_TRUE(log.Has("WARNING: The element already exists \"Back\"."));

    EXPECT_TRUE(skin.AddElement(std::make_unique<CElementGradient>(wxS("Back")), true));
    EXPECT_NE(dynamic_cast<CElementGradient*>(skin.GetElement(wxS("Back"))), nullptr);

    // A null element is refused even with replace set, so it cannot clear an existing entry.
    EXPECT_FALSE(skin.AddElement(nullptr, true));
    EXPECT_TRUE(log.Has("WARNING: The element is NULL."));
    EXPECT_FALSE(skin.AddColor(nullptr));
    EXPECT_TRUE(log.Has("WARNING: The color is NULL."));
}

TEST_F(Skins, ColoursResolveByNameElseAsComponents)
{
    EXPECT_TRUE(skin.AddColor(Colour(wxS("Text"), wxS("1,2,3,4"))));
    {
        // A capture of its own limits the check to messages from the second AddColor.
        LogCapture quiet;
        EXPECT_TRUE(skin.AddColor(Colour(wxS("Text"), wxS("200,100,50,128")))); // replaces silently
        EXPECT_EQ(quiet.Text(), "");
    }
    // Components that are absent become 255 and one that cannot be read becomes 0: "10,20,30" gets
    // alpha 255, the empty text gives 255 four times, and "text" gives 0 for its one unreadable
    // part and 255 for the other three.
    const struct
    {
        const wxChar* text;
        wxColour expected;
    } cases[] = {
        {wxS("Text"), wxColour(200, 100, 50, 128)},
        {wxS("10,20,30"), wxColour(10, 20, 30, 255)},
        {wxS(""), wxColour(255, 255, 255, 255)},
        {wxS("text"), wxColour(0, 255, 255, 255)}, // names are exact: read as components
    };
    for (const auto& c : cases)
        EXPECT_EQ(CUtil::ColourToString(skin.GetColor(c.text)), CUtil::ColourToString(c.expected)) << c.text;

    // The name answers with the adjusted value, so a change through Set shows at the next lookup.
    skin.Set(wxS("Text"), wxS("hue"), wxS("0.5"));
    // The expected colour comes from the same AdjustColour call, so this checks that the hue
    // reaches the first of the five adjustments, not the arithmetic. The check that it differs
    // from the base colour keeps the test from passing when nothing is adjusted.
    const wxColour adjusted = CUtil::AdjustColour(wxColour(200, 100, 50, 128), {0.5, 0, 0, 0, 0});
    EXPECT_EQ(CUtil::ColourToString(skin.GetColor(wxS("Text"))), CUtil::ColourToString(adjusted));
    EXPECT_NE(adjusted, wxColour(200, 100, 50, 128));
    // "color" answers with the adjusted colour rather than the text that was set, and "hue" comes
    // back with six decimals.
    EXPECT_EQ(skin.Get(wxS("Text"), wxS("color")), CUtil::ColourToString(adjusted));
    EXPECT_EQ(skin.Get(wxS("Text"), wxS("hue")), wxS("0.500000"));
    EXPECT_EQ(adjusted.Alpha(), 128);
}

TEST_F(Skins, ValuesByNameReachElementsThenColoursAndWarnOtherwise)
{
    // With an element and a colour of the same name, the element is asked first and the colour is
    // out of reach of Set and Get.
    skin.AddElement(std::make_unique<CElementSolid>(wxS("Both")), false);
    skin.AddColor(Colour(wxS("Both"), wxS("9,9,9")));
    skin.AddColor(Colour(wxS("Ink"), wxS("9,9,9")));

    skin.Set(wxS("Both"), wxS("color"), wxS("1,2,3"));
    EXPECT_EQ(skin.Get(wxS("Both"), wxS("color")), wxS("1,2,3,255")); // the element's key
    EXPECT_EQ(skin.GetColor(wxS("Both")), wxColour(9, 9, 9, 255));    // the colour stays
    EXPECT_EQ(log.Text(), "");

    // A colour-only name first misses the element lookup, which warns once.
    skin.Set(wxS("Ink"), wxS("color"), wxS("7,8,9"));
    EXPECT_EQ(skin.GetColor(wxS("Ink")), wxColour(7, 8, 9, 255));
    // Counted after both Set and GetColor: the one warning is from Set, and GetColor adds none for
    // a colour's name.
    EXPECT_EQ(log.Count("WARNING: The element cannot be found \"Ink\"."), 1u);

    // An unknown name is no hard failure: Get answers with an empty text and Set has no effect,
    // each with its own warning.
    EXPECT_EQ(skin.Get(wxS("None"), wxS("color")), wxS(""));
    skin.Set(wxS("None"), wxS("color"), wxS("1"));
    EXPECT_TRUE(log.Has("WARNING: CSkin::Get(): Unknown element or color: None"));
    EXPECT_TRUE(log.Has("WARNING: CSkin::Set(): Unknown element or color: None"));

    // Here the name is known and the field is not, so the warnings come from the colour instead of
    // the skin.
    skin.Set(wxS("Ink"), wxS("shade"), wxS("1"));
    EXPECT_EQ(skin.Get(wxS("Ink"), wxS("shade")), wxS(""));
    EXPECT_TRUE(log.Has("WARNING: CColor::Set(): Unknown field: shade"));
    EXPECT_TRUE(log.Has("WARNING: CColor::Get(): Unknown field: shade"));
}

TEST_F(Skins, VariablesAreDefinedPerWindowAndValuedPerInstance)
{
    CoreTest::ScopedConfig settings;
    // The arguments are window, name, default value, description, choices and the hidden flag. The
    // empty window is a separate scope: its "grey" is not a fallback for windows that lack the
    // variable, as the "Side" row shows.
    skin.AddVariable(wxS("Main"), wxS("Accent"), wxS("red"), wxS("Colour of the title"), wxS("Red:red;blue"), false);
    skin.AddVariable(wxString(), wxS("Accent"), wxS("grey"), wxString(), wxString(), true);
    // Stored values are keyed by skin, full window name and variable. The "green" under another
    // skin must not show up here.
    CConfig::SetVariable(wxS("Shadow"), wxS("Main.2"), wxS("Accent"), wxS("blue"));
    CConfig::SetVariable(wxS("Shadow"), wxS("Main.4"), wxS("Accent"), wxString());
    CConfig::SetVariable(wxS("Other"), wxS("Main"), wxS("Accent"), wxS("green"));

    // A numeric suffix is dropped to find the definition but kept to find the stored value:
    // "Main.2" uses the definition of "Main" and the setting of "Main.2", giving "blue", while
    // "Main.3" has no setting and falls back to "red".
    const struct
    {
        const wxChar* window;
        const wxChar* name;
        const wxChar* expected;
    } cases[] = {
        {wxS("Main"), wxS("Accent"), wxS("red")},    // the default: no value for this skin's Main
        {wxS("Main.2"), wxS("Accent"), wxS("blue")}, // Main's definition, the value of Main.2
        {wxS("Main.3"), wxS("Accent"), wxS("red")},
        {wxS("Main.4"), wxS("Accent"), wxS("red")}, // an empty stored value counts as none
        {wxS("Main.x"), wxS("Accent"), wxS("")},    // not an instance suffix: no such window
        {wxS("Main."), wxS("Accent"), wxS("")},
        {wxS("Main"), wxS("accent"), wxS("")}, // names are exact
        {wxS(""), wxS("Accent"), wxS("grey")},
        {wxS("Side"), wxS("Accent"), wxS("")},
    };
    for (const auto& c : cases) EXPECT_EQ(skin.GetVariable(c.window, c.name), c.expected) << c.window << " " << c.name;

    // A redefinition replaces the record.
    skin.AddVariable(wxS("Main"), wxS("Accent"), wxS("black"), wxString(), wxString(), false);
    // Main.3 has no stored value, so the new default shows through; Main.2 would still answer with
    // its stored "blue".
    EXPECT_EQ(skin.GetVariable(wxS("Main.3"), wxS("Accent")), wxS("black"));
    // The old description is gone, so the new record replaces the old one whole instead of being
    // merged with it.
    EXPECT_EQ(skin.FindVariable(wxS("Main"), wxS("Accent"))->description, wxS(""));
}

TEST_F(Skins, CopiedVariablesCarryEveryFieldAndStandAlone)
{
    skin.AddVariable(wxS("Main"), wxS("Size"), wxS("10"), wxS("Text size"), wxS("8;10;12"), true);
    skin.AddVariable(wxString(), wxS("Theme"), wxS("dark"), wxString(), wxString(), false);
    CSkinVariableMap copy;
    CSkin::CopyVariables(skin.GetVariables(), copy);
    CSkin::CopyVariables(skin.GetVariables(), copy); // a second copy replaces the first
    // Counts windows, not variables: "Main" and the empty window, with one variable each.
    ASSERT_EQ(copy.size(), 2u);
    const CSkinVariable& size = *copy.at(wxS("Main")).at(wxS("Size"));
    EXPECT_TRUE(size.hidden);
    // The skin and window fields stay empty in the record; the window "Main" is known only from
    // the key it is stored under.
    EXPECT_EQ(size.skin, wxS(""));
    EXPECT_EQ(size.window, wxS(""));
    EXPECT_EQ(size.name, wxS("Size"));
    EXPECT_EQ(size.value, wxS("10"));
    EXPECT_EQ(size.values, wxS("8;10;12"));
    EXPECT_EQ(size.description, wxS("Text size"));
    EXPECT_NE(&size, skin.FindVariable(wxS("Main"), wxS("Size")));
    EXPECT_EQ(copy.at(wxString()).at(wxS("Theme"))->value, wxS("dark"));

    // Writing to the copy must not reach the skin's own record, which holds only if the records
    // themselves are copied and not shared.
    copy.at(wxS("Main")).at(wxS("Size"))->skin = wxS("Shadow");
    EXPECT_EQ(skin.FindVariable(wxS("Main"), wxS("Size"))->skin, wxS(""));
    CSkin::DeleteVariables(copy);
    EXPECT_TRUE(copy.empty());
}

TEST_F(Skins, APictureFromBytesKeepsItsSourceWhenAScriptChangesIt)
{
    // The alpha of -1 asks for a picture without an alpha plane, so the opaque 255 read back below
    // was added by the skin.
    wxImage picture = Filled(4, 2, {50, 60, 70, -1});
    skin.CreateImage(::Test::Buffer(PngBytes(picture)), wxS("http://example.org/logo.png?size=2"), wxS("Logo"));
    auto* logo = dynamic_cast<CElementBitmap*>(skin.GetElement(wxS("Logo")));
    ASSERT_NE(logo, nullptr);
    // The address passed to CreateImage does not become the element's "file", so the picture has
    // to be kept in memory to survive the key changes below.
    EXPECT_EQ(logo->Get(wxS("file")), wxS(""));
    ASSERT_NE(logo->GetImage(0), nullptr);
    EXPECT_EQ(logo->GetImage(0)->GetSize(), wxSize(4, 2));
    EXPECT_EQ(At(*logo->GetImage(0), 3, 1), (Px{50, 60, 70, 255})); // an alpha plane was added, opaque

    // Any bitmap key drops the frames; they are cut again from the kept picture.
    skin.Set(wxS("Logo"), wxS("opacity"), wxS("50"));
    ASSERT_NE(logo->GetImage(0), nullptr);
    // Opacity 50 takes the alpha of 255 to 127.5, and the fraction is dropped.
    EXPECT_EQ(At(*logo->GetImage(0), 0, 0), (Px{50, 60, 70, 127}));
    skin.Set(wxS("Logo"), wxS("frames"), wxS("2"));
    ASSERT_TRUE(logo->HasFrame(2));
    // The 4 x 2 picture is cut across its width into two frames of 2 x 2. Frames count from 1, so
    // 2 is the last.
    EXPECT_EQ(logo->GetImage(2)->GetSize(), wxSize(2, 2));
    EXPECT_FALSE(log.Has("Bitmap is missing a filename.")) << log.Text();

    // Bytes that do not decode change nothing.
    skin.CreateImage(::Test::Buffer("not a picture"), wxS("logo.png"), wxS("Logo"));
    EXPECT_TRUE(log.Has("WARNING: Unable to create the image: Logo"));
    // The same pointer as before shows that the failed call did not touch the registered element.
    EXPECT_EQ(skin.GetElement(wxS("Logo")), logo);

    // A new picture replaces the element of that name.
    skin.CreateImage(::Test::Buffer(PngBytes(Filled(1, 1, {1, 1, 1, 9}))), wxS("dot"), wxS("Logo"));
    // The element is looked up again because logo pointed to the one just replaced.
    auto* dot = dynamic_cast<CElementBitmap*>(skin.GetElement(wxS("Logo")));
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(At(*dot->GetImage(0), 0, 0), (Px{1, 1, 1, 9}));
}

TEST_F(Skins, ADamagedDownloadNeverReachesTheToolkitsOwnTarget)
{
    ScopedRecordingLog toolkit;
    // The PNG signature followed by junk gets the data taken for a PNG, so the failure comes while
    // decoding rather than when the format is recognised.
    skin.CreateImage(::Test::Buffer(std::string("\x89PNG\r\n\x1a\n", 8) + std::string(40, 'z')), wxS("a.png"),
                     wxS("Logo"));
    // wxLog targets can hold messages back; flushing first makes the check for an empty list
    // meaningful.
    wxLog::FlushActive();
    EXPECT_TRUE(toolkit.Log().messages.empty()) << toolkit.Log().messages.front();
    EXPECT_TRUE(log.Has("WARNING: Unable to create the image: Logo"));
    EXPECT_EQ(skin.GetElement(wxS("Logo")), nullptr);
}

TEST_F(Skins, TheDefaultTrayIconIsMadeOnceFromTheResourceArchive)
{
    // The resource archive of this test program, made here: 31 frames of 3 x 2, frame n coloured (n, 0, 0).
    ::Test::ProcessLock lock("resources-folder");
    // The archive lies at a fixed path that other test processes could use too, so the lock is
    // taken before the folder is touched and held until the archive is removed.
    const wxString folder = CProgramPaths::Get(PATH_RESOURCES);
    wxFileName::Mkdir(folder, 0755, wxPATH_MKDIR_FULL);
    const wxString archive = folder + wxS("resources.zrc");
    wxImage strip = CUtil::CreateImage(31 * 3, 2, 255);
    // Three columns share one red value: x 0 to 2 give 1, x 42 to 44 give 15, and x 90 to 92 give
    // 31.
    for (int x = 0; x < 31 * 3; ++x)
        for (int y = 0; y < 2; ++y) strip.SetRGB(x, y, x / 3 + 1, 0, 0);
    {
        // The streams live in a scope of their own so that the archive is complete and closed
        // before the skin reads it.
        wxFFileOutputStream file(archive);
        wxZipOutputStream zip(file);
        zip.PutNextEntry(wxS("res/trayicon.png"));
        const std::string png = PngBytes(strip);
        zip.Write(png.data(), png.size());
        ASSERT_TRUE(zip.Close());
    }

    EXPECT_EQ(skin.CreateDefaultTrayIcon(), wxS("default.trayicon"));
    EXPECT_EQ(log.Text(), "");
    // The second call returns the same name but its element is refused as a duplicate, hence the
    // single warning. The log must be checked empty before it.
    EXPECT_EQ(skin.CreateDefaultTrayIcon(), wxS("default.trayicon"));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"WARNING: The element already exists \"default.trayicon\"."});

    auto* icon = dynamic_cast<CElementBitmap*>(skin.GetElement(wxS("default.trayicon")));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->Get(wxS("file")), wxS("file:") + CUtil::EscapeFileName(archive) + wxS("#zip:/res/trayicon.png"));
    EXPECT_EQ(icon->Get(wxS("frames")), wxS("31"));
    // The first, a middle and the last frame; the red value equals the frame number, so a cut that
    // is off by one frame would show.
    for (int day : {1, 15, 31})
    {
        ASSERT_TRUE(icon->HasFrame(day)) << day;
        EXPECT_EQ(icon->GetImage(day)->GetSize(), wxSize(3, 2));
        EXPECT_EQ(At(*icon->GetImage(day), 1, 1), (Px{day, 0, 0, 255})) << day;
    }
    EXPECT_FALSE(icon->HasFrame(32));
    std::remove(archive.fn_str());
}

TEST_F(Skins, AColourSetByAReaderIsAdjustedOnUpdate)
{
    CColor colour(wxS("Title"));
    EXPECT_EQ(colour.Get(wxS("color")), wxS("0,0,0,255"));
    colour.SetBaseColour(wxColour(40, 80, 120, 200));
    colour.SetAdjustment({0, 0, 0, 0.5, 0});
    // The setters leave the visible colour alone, so it is still the initial opaque black until
    // Update is called.
    EXPECT_EQ(colour.GetColour(), wxColour(0, 0, 0, 255)); // the reader sets what it has, then updates once
    colour.Update();
    EXPECT_EQ(colour.GetColour(), CUtil::AdjustColour(wxColour(40, 80, 120, 200), {0, 0, 0, 0.5, 0}));
    EXPECT_NE(colour.GetColour(), wxColour(40, 80, 120, 200));
    // The 0.5 given as the fourth adjustment is read back under this key.
    EXPECT_EQ(colour.Get(wxS("Brightness")), wxS("0.500000"));
    EXPECT_EQ(colour.Get(wxS("color")), CUtil::ColourToString(colour.GetColour()));
}
