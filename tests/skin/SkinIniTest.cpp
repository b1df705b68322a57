// Tests of the legacy INI skin reader on small INI files the tests write: which converter each section
// reaches and in what order, the information read and its list widths, the variables and the skin's
// description, a file in Windows-1252, and the value conversions (align codes, colours, font texts, bitmap
// strips kept inside the skin's folder, commands) and profiles.
#include "skin/LegacySkinFixture.h"
#include "windows/build/SkinManagerBuilder.h"
#include "windows/build/SkinIniBuilder.h"
#include "skin/SkinTestSupport.h"

#include "core/Action.h"
#include "core/CoreTestSupport.h"
#include "skin/Element.h"
#include "skin/SkinInfo.h"
#include "skin/SkinIni.h"
#include "skin/SkinManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace SkinTest;

namespace
{
using ::Test::Text;

/// An INI skin file written by the test (bytes as given) in a folder of its own.
using IniFixture = SkinTest::LegacySkinFolder;

/// The fixed parts a full read reaches, in order, as the converters report them (converted or not).
std::vector<std::string> ConvertedParts(const std::string& content, bool* result = nullptr)
{
    // The fixture is a local of this function, so its temporary folder lasts until the read below
    // is over. The skin from Make only holds the path and opens nothing before Read.
    IniFixture fixture(content);
    auto skin = fixture.Make();
    // The capture has to exist before Read runs, because the log lines are the one source for the
    // order of the parts.
    LogCapture log;
    const bool read = skin->Read(false);
    if (result) *result = read;
    std::vector<std::string> parts;
    // A part's name is the text between this marker and the next quote: a message containing: the
    // legacy "Days" part, gives Days. Changing the wording of that message in the converters
    // empties these lists.
    const std::string marker = "the legacy \"";
    for (const std::string& line : log.Messages())
    {
        const size_t at = line.find(marker);
        // Both pieces of the wording must be there, so other messages of the read, such as
        // warnings about values, add no part.
        if (at == std::string::npos || line.find("\" part") == std::string::npos) continue;
        const size_t start = at + marker.size();
        parts.push_back(line.substr(start, line.find('"', start) - start));
    }
    return parts;
}

// Puts one blank between parts and none at the ends, so that a whole order compares as a single
// text. An empty list gives an empty text, which is what the case with only unknown sections
// expects.
std::string Join(const std::vector<std::string>& parts)
{
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : " ") + part;
    return text;
}

// GoogleTest constructs this class anew for each test, so the settings member is set up before the
// test body and destroyed after it. FontTexts places settings of its own on top while a case runs.
class SkinIniTest : public SkinModelTest
{
protected:
    CoreTest::ScopedConfig m_Settings;
};
} // namespace

TEST_F(SkinIniTest, SectionsReachTheirConvertersInOrder)
{
    struct Case
    {
        const char* what;
        const char* content;
        std::string parts;
    };
    // This is the order of a read that starts from the main section, whatever keys the section
    // holds. A new part must be added here at the position where its converter runs.
    const std::string all =
        "Background Year Month Days Today Weekdays Event WeekNumbers Todo ToolTip MessageBox EventList";
    // The second case shows the order at work: Today is met first but depends on the days, so Days
    // is reported before it, and the Days section further down adds nothing. After a main section
    // the opposite holds: a later Days section is converted again and stands at the end.
    const Case cases[] = {
        {"the single-section form converts every part from it", "[Sorvandine]\nDaysX=1\n", all},
        {"a later Days section is converted first for Today, and skipped when met",
         "[Today]\nTodayX=1\n[Weekdays]\n[Days]\nDaysX=3\n", "Days Today Weekdays"},
        {"after the main section a Days section converts the days again", "[Sorvandine]\n[Days]\nDaysEnable=1\n",
         all + " Days"},
        {"a second main section is ignored", "[Sorvandine]\n[Sorvandine]\n", all},
        {"a main section after Background is ignored", "[Background]\n[Sorvandine]\n[Month]\n", "Background Month"},
        {"names ignore case; ToolTip is no time section", "[tooltip]\n[EVENTLIST]\n[year]\n", "ToolTip EventList Year"},
        {"other sections are ignored", "[Unknown]\n[Calendar]\n", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Starts as false so that the check below passes only if the read really reported success.
        bool result = false;
        EXPECT_EQ(Join(ConvertedParts(c.content, &result)), c.parts);
        // Success does not depend on a converter having run: the case with only unknown sections
        // yields no parts and still reads as true.
        EXPECT_TRUE(result);
    }
}

TEST_F(SkinIniTest, ReadResultsAndVariables)
{
    struct Case
    {
        const char* what;
        const char* content;
        bool full;
        bool info;
    };
    // The two flags differ on purpose: a full read needs just one section of whatever name, while
    // an information read also needs a main or Background section to count the file as a skin.
    const Case cases[] = {
        {"any section makes a full read succeed, only a main or Background section an information read",
         "[Days]\n[Month]\n", true, false},
        {"an ignored section still counts for a full read", "[Unknown]\nX=1\n", true, false},
        {"a main section", "[Sorvandine]\n", true, true},
        {"a Background section", "; comment\n[Background]\n", true, true},
        {"no section at all", "X=1\nY=2\n", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        IniFixture fixture(c.content);
        EXPECT_EQ(fixture.Make()->Read(false), c.full);
        // A second skin object is made because the first has already been read; each kind of read
        // has to start from an unread skin.
        auto info = fixture.Make();
        EXPECT_EQ(info->Read(true), c.info);
        // The variables are defined whatever the read found.
        for (const auto& variable :
             {std::make_pair("Calendar", "Visible_month"), std::make_pair("Event List", "Eventlist_width"),
              std::make_pair("Todo List", "Todolist_width")})
            EXPECT_NE(info->FindVariable(variable.first, variable.second), nullptr) << variable.second;
    }

    // A file that does not open: a warning, nothing read, the list widths still defined.
    ::Test::TempDir dir;
    // The temporary folder is left empty, so this path is sure not to exist. The plain reader is
    // enough here, since no part gets converted.
    CSkinIni missing(dir / wxS("gone.ini"), wxS("X:gone.ini"));
    LogCapture log;
    EXPECT_FALSE(missing.Read(false));
    EXPECT_TRUE(log.Has("Unable to open file: " + Text(dir / wxS("gone.ini")))) << log.Text();
    // -1 is the default of a width for which no section was read, the same value that the case
    // without a list expects in InformationReadGivesWidthsWindowsAndFlags.
    EXPECT_EQ(Text(missing.GetVariable(wxS("Event List"), wxS("Eventlist_width"))), "-1");
    EXPECT_EQ(Text(missing.GetVariable(wxS("Todo List"), wxS("Todolist_width"))), "-1");
}

TEST_F(SkinIniTest, InformationReadGivesWidthsWindowsAndFlags)
{
    // Only the first and third margin add to a width: 5,0,7,0 gives 5 + 7 = 12. With a key of 150,
    // margins 10,0,10 give 20 and the key wins; with a key of 20, margins 30,1,40,1 give 70 and
    // the margins win.
    struct Case
    {
        const char* what;
        const char* content;
        const char* eventWidth;
        const char* todoWidth;
        const char* windows;
        int flags;
    };
    // A list's width is the larger of its key (default -1) and its margins (0 without any), so 0 once a
    // main section or the list's own section is read; a list of neither keeps -1.
    const Case cases[] = {
        {"margins without a width", "[Sorvandine]\nEventListBitmapMargins=5,0,7,0\n", "12", "0", "Calendar", 14},
        {"the larger of width and margins", "[Sorvandine]\nTodoW=150\nTodoBitmapMargins=10,0,10\n", "0", "150",
         "Calendar,Todo List", 14},
        {"margins wider than the width", "[Sorvandine]\nEventListW=20\nEventListBitmapMargins=30,1,40,1\n", "70", "0",
         "Calendar,Event List", 14},
        {"a message box gives the alarm window", "[Sorvandine]\nMessageBoxBitmapName=box.png\nTodoBitmapName=t.png\n",
         "0", "0", "Calendar,Todo List", 30},
        {"sections of their own", "[Background]\n[EventList]\nEventListW=99\n[Todo]\n[MessageBox]\n", "99", "0",
         "Calendar,Todo List,Event List", 30},
        {"no list at all", "[Background]\n", "-1", "-1", "Calendar", 14},
        {"a width that does not parse is the default", "[Sorvandine]\nEventListW=wide\n", "0", "0",
         "Calendar,Event List", 14},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        IniFixture fixture(c.content);
        auto skin = fixture.Make();
        ASSERT_TRUE(skin->Read(true));
        EXPECT_EQ(Text(skin->GetVariable(wxS("Event List"), wxS("Eventlist_width"))), c.eventWidth);
        EXPECT_EQ(Text(skin->GetVariable(wxS("Todo List"), wxS("Todolist_width"))), c.todoWidth);
        // GetInfo hands over an object that the caller must delete, hence the unique_ptr.
        std::unique_ptr<CSkinInfo> info(skin->GetInfo());
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(Text(wxJoin(info->WindowIds, ',')), c.windows);
        EXPECT_EQ(info->DefaultWindows, info->WindowIds);
        // The values 14 and 30 differ by the single bit 16, which is set in the two cases that
        // have a message box, once through a key of the main section and once through a section of
        // its own.
        EXPECT_EQ(info->Flags, c.flags);
        EXPECT_TRUE(info->Name.empty() && info->Author.empty() && info->AddonNames.empty());
        // The description carries copies of the variables.
        auto found = info->Variables.find(wxS("Event List"));
        ASSERT_NE(found, info->Variables.end());
    }
}

TEST_F(SkinIniTest, AlignCodes)
{
    // The code is a sum: 0, 1 or 2 for left, right or centre, plus 0, 16 or 32 for top, middle or
    // bottom, so 17 = 16 + 1 is middle right. Values outside this grid, such as 3, 48 and -1, fall
    // back to top left.
    const std::pair<int, int> cases[] = {{0, ALIGN_TOP_LEFT},     {1, ALIGN_TOP_RIGHT},     {2, ALIGN_TOP_CENTER},
                                         {16, ALIGN_CENTER_LEFT}, {17, ALIGN_CENTER_RIGHT}, {18, ALIGN_CENTER},
                                         {32, ALIGN_BOTTOM_LEFT}, {33, ALIGN_BOTTOM_RIGHT}, {34, ALIGN_BOTTOM_CENTER},
                                         {3, ALIGN_TOP_LEFT},     {48, ALIGN_TOP_LEFT},     {-1, ALIGN_TOP_LEFT}};
    for (const auto& c : cases) EXPECT_EQ(CSkinIni::ConvertAlign(c.first), c.second) << "code " << c.first;
}

TEST_F(SkinIniTest, HexadecimalColoursAreBlueGreenRed)
{
    // The digits are read as one number whose lowest byte is red. FF8000 has blue 255, green 128
    // and red 0, which gives 0,128,255 and an opaque alpha. Parsing stops at the first character
    // that is no digit, so 80ffx counts as 0080FF; a text without digits counts as 0, opaque
    // black.
    const std::pair<const char*, const char*> cases[] = {
        {"FF8000", "0,128,255,255"}, {"0000FF", "255,0,0,255"},  {"FF0000", "0,0,255,255"},  {"", "0,0,0,255"},
        {"zz", "0,0,0,255"},         {"80ffx", "255,128,0,255"}, {"102030", "48,32,16,255"},
    };
    for (const auto& c : cases) EXPECT_EQ(Text(CSkinIni::HexToColour(c.first)), c.second) << c.first;
}

TEST_F(SkinIniTest, FontTexts)
{
    struct Case
    {
        const char* text;
        int scale;
        bool made;
        int size, weight, style;
        bool underlined;
        const char* face;
    };
    // A positive size is taken as points and a negative one as pixels, at three quarters of a
    // point each and rounded down: -13 gives 9.75 and so 9, -16 gives 12. The scale applies on
    // top, 12 at 150 percent being 18. Weights 300, 400 and 700 become 91, 90 and 92, and 500
    // still counts as normal. Italic and underline need exactly 1, so 2 leaves them off. The face
    // is the last piece, however many come before it.
    const Case cases[] = {
        {"-13/0/0/0/700/1/0/0/0/3/2/1/34/Tahoma", 100, true, 9, 92, 93, false, "Tahoma"},
        {"12/0/0/0/400/0/1/0/0/0/0/0/0/Arial", 100, true, 12, 90, 90, true, "Arial"},
        {"12/0/0/0/400/0/1/0/0/0/0/0/0/Arial", 150, true, 18, 90, 90, true, "Arial"},
        {"-16/0/0/0/300/2/2/0/0/0/0/0/0/DejaVu Sans", 100, true, 12, 91, 90, false, "DejaVu Sans"},
        {"10/x/0/0/500/1/1/DejaVu Serif", 100, true, 10, 90, 93, true, "DejaVu Serif"},
        {"Arial", 100, false, 0, 0, 0, false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.scale));
        CConfig config;
        config.FontScale.Set(wxEmptyString, wxEmptyString, c.scale);
        // The scale is taken from the settings in force, so they must be in place before the font
        // element is created.
        ScopedSettings inForce(config);
        // The path need not exist, because this test never calls Read; the font element is built
        // from the text alone.
        CSkinIni skin(wxS("/nowhere/skin.ini"), wxS("X:skin.ini"));
        LogCapture log;
        EXPECT_EQ(skin.CreateFontElement(c.text, wxS("f")), c.made);
        // A refused text skips the lookup here, and the cast of a null pointer is simply null; the
        // branch below then checks that no half-made element was registered.
        auto* font = dynamic_cast<CElementFont*>(c.made ? skin.GetElement(wxS("f")) : nullptr);
        if (!c.made)
        {
            EXPECT_EQ(skin.GetElement(wxS("f")), nullptr);
            continue;
        }
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->GetSize(), c.size);
        EXPECT_EQ(font->GetWeight(), c.weight);
        EXPECT_EQ(font->GetStyle(), c.style);
        // The family is the same for each case, also for the first one, whose text carries 34 just
        // before the face.
        EXPECT_EQ(font->GetFamily(), 70);
        EXPECT_EQ(font->IsUnderlined(), c.underlined);
        EXPECT_EQ(Text(font->GetFaceName()), c.face);
    }
}

TEST_F(SkinIniTest, Commands)
{
    struct Case
    {
        const char* command;
        const char* function; ///< null: no action
        const char* arguments;
    };
    // Next and previous turn their number into a signed, relative month, with 1 when it is
    // missing; further words and repeated blanks are dropped. ShowMonth passes its number
    // unsigned, and ShowCurrent ignores it and passes 0. A blank command is valid and gives an
    // action with an empty name, whereas an unknown one gives no action at all.
    const Case cases[] = {
        {"!SorvandineShowNext 3", "Global_ShowMonth", "+3"},
        {"!SorvandineShowNext", "Global_ShowMonth", "+1"},
        {"!sorvandineshowprev", "Global_ShowMonth", "-1"},
        {"!SorvandineShowPrev   2 extra", "Global_ShowMonth", "-2"},
        {"!SorvandineShowMonth", "Global_ShowMonth", ""},
        {"!SorvandineShowMonth 7", "Global_ShowMonth", "7"},
        {"!SorvandineShowCurrent 5", "Global_ShowMonth", "0"},
        {"!SorvandineShow", "Global_ShowWindow", ""},
        {"!SorvandineHide", "Global_HideWindow", ""},
        {"!SorvandineToggle", "Global_ToggleWindow", ""},
        {"!SorvandineShowCalendar", "Global_ShowWindow", "Calendar"},
        {"!SorvandineHideCalendar", "Global_HideWindow", "Calendar"},
        {"!SorvandineToggleCalendar", "Global_ToggleWindow", "Calendar"},
        {"!SorvandineShowEventList", "Global_ShowWindow", "Event List"},
        {"!SorvandineHideEventList", "Global_HideWindow", "Event List"},
        {"!SorvandineToggleEventList", "Global_ToggleWindow", "Event List"},
        {"!SorvandineShowTodo", "Global_ShowWindow", "Todo List"},
        {"!SorvandineHideTodo", "Global_HideWindow", "Todo List"},
        {"!SorvandineToggleTodo", "Global_ToggleWindow", "Todo List"},
        {"!SorvandineAbout", "Global_ShowAboutDialog", ""},
        {"!SorvandineEditTodo", "Global_ShowTodoDialog", ""},
        {"!SorvandineAddEvent", "Global_ShowEventDialog", ""},
        {"  ", "", ""},
        {"", "", ""},
        {"!SorvandineReboot now", nullptr, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("\"") + c.command + "\"");
        LogCapture log;
        // The action belongs to the caller, and is null for a command that is not known.
        std::unique_ptr<CAction> action(CSkinIni::ConvertCommand(c.command));
        const bool warned = log.Has(std::string("Unable to parse command \"") + c.command + "\".");
        // Checks both directions: an unknown command must be reported, and a known or blank one
        // must not be.
        EXPECT_EQ(warned, c.function == nullptr) << log.Text();
        if (!c.function)
        {
            EXPECT_EQ(action, nullptr);
            continue;
        }
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(Text(action->Name), c.function);
        // Joining an empty array gives an empty text, so an empty entry in the table also covers
        // an action without arguments.
        EXPECT_EQ(Text(wxJoin(action->Arguments, ',')), c.arguments);
        EXPECT_EQ(action->Values, action->Arguments);
    }
}

TEST_F(SkinIniTest, BitmapStripsStayInsideTheSkinsFolder)
{
    IniFixture fixture("[Sorvandine]\n");
    // Strips whose pixels tell their column: 32 and 31 pieces of 2 x 4 pixels.
    SavePng(PositionImage(64, 4), fixture.Folder() + wxS("strip32.png"));
    SavePng(PositionImage(62, 4), fixture.Folder() + wxS("pics/strip31.png"));
    // The skin is deliberately not read: creating an element needs only the folder of the skin
    // file, and the names used below are free.
    auto skin = fixture.Make();
    struct Case
    {
        const char* name;
        int components;
        bool made;
        const char* kind;
        int lastFrame;  ///< the highest frame that holds a picture
        int firstPixel; ///< the red (column) of frame 1's first pixel
    };
    // 64 columns in 32 pieces are 2 wide; piece 0 is skipped, so frame 1 starts at column 2 and 31
    // frames remain. 62 columns in 31 pieces are also 2 wide, but nothing is skipped and frame 1
    // starts at column 0. Exactly 10 components make a digit font instead of a plain strip. The
    // path through pics goes up twice and so ends above the skin's folder, although it begins
    // inside it.
    const Case cases[] = {
        {"strip32.png", 32, true, "bitmap", 31, 2},         // piece 0 unused
        {"pics\\strip31.png  ", 31, true, "bitmap", 31, 0}, // a Windows separator, trailing blanks
        {"strip32.png", 10, true, "digits", -1, -1},
        {"strip32.png", 0, true, "bitmap", 0, -1}, // one frame at least: the picture itself
        {"   ", 1, false, "", -1, -1},
        {"../outside.png", 1, false, "", -1, -1},
        {"pics/../../outside.png", 1, false, "", -1, -1},
        {"/etc/passwd", 1, false, "", -1, -1},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(c.components));
        // Each case needs a name of its own, since a name already taken keeps its first element
        // and would hide the result of a later case. The check at the end relies on e0 being the
        // first case.
        const wxString element = wxString::Format(wxS("e%d"), n++);
        LogCapture log;
        EXPECT_EQ(skin->CreateBitmapElement(c.name, c.components, 4, element), c.made);
        if (!c.made)
        {
            EXPECT_EQ(skin->GetElement(element), nullptr);
            // A blank name means that no picture was asked for, so no message is required; the
            // remaining refusals must say why.
            if (wxString(c.name).Trim().Trim(false).empty()) continue;
            EXPECT_TRUE(log.Has("lies outside the skin")) << log.Text();
            continue;
        }
        auto* bitmap = dynamic_cast<CElementBitmap*>(skin->GetElement(element));
        ASSERT_NE(bitmap, nullptr);
        // The digit font derives from the plain bitmap, so the cast above succeeds for both kinds
        // and only this one tells them apart.
        auto* digits = dynamic_cast<CElementBitmapFont*>(bitmap);
        EXPECT_EQ(digits != nullptr, std::string(c.kind) == "digits");
        if (digits)
        {
            EXPECT_EQ(Text(digits->GetAlphabet()), "0123456789");
            EXPECT_EQ(digits->GetSeparation(), 4);
            // Ten cells of 6 x 4 pixels, drawn 4 pixels apart.
            EXPECT_EQ(digits->GetTextExtent(wxS("0")), wxSize(6, 4));
            // Two cells and one gap: 6 + 4 + 6 = 16. The cell width is 64 / 10 rounded down, and
            // the last 4 columns of the strip belong to no digit.
            EXPECT_EQ(digits->GetTextExtent(wxS("09")), wxSize(16, 4));
            continue;
        }
        EXPECT_TRUE(bitmap->HasFrame(c.lastFrame));
        EXPECT_FALSE(bitmap->HasFrame(c.lastFrame + 1));
        // A single picture is stored as frame 0 and has no frame 1 to look at, which the table
        // marks with -1.
        if (c.firstPixel >= 0)
        {
            const wxImage* frame = bitmap->GetImage(1);
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->GetWidth(), 2);
            EXPECT_EQ(frame->GetRed(0, 0), c.firstPixel);
        }
    }
    // A name registered twice keeps the first element.
    LogCapture log;
    // The call reports success although the name is taken, so true means that an element of this
    // name exists, not that it has the 5 frames asked for here.
    EXPECT_TRUE(skin->CreateBitmapElement(wxS("strip32.png"), 5, 0, wxS("e0")));
    EXPECT_EQ(dynamic_cast<CElementBitmap*>(skin->GetElement(wxS("e0")))->GetFrameCount(), 32);
}

TEST_F(SkinIniTest, ProfilesAddLayersToTheirCategory)
{
    IniFixture fixture("[Profile1]\nName=Work\nEventIconName=work.png\nPriority=3\n"
                       "[Profile2]\nName=Home\nEventIconName=home.png\nEventListFontColor=0000FF\n"
                       "ToolTipFontColor=00FF00\nEventBitmapName=ev.png\n"
                       "[Profile3]\nName=Sport\nEventBitmapName=ev.png\nEventDrawAlways=1\nPriority=-2\n");
    auto skin = fixture.Make();
    ASSERT_TRUE(skin->Read(false));
    struct Layer
    {
        int target, layer, priority, showAlways;
        const char* element;
        const char* color;
    };
    // A layer whose profile key sets no colour keeps the one of a freshly made appearance; the
    // table marks this with null, so a change of that default needs no change here.
    const wxString defaultColor = CAppearance().color;
    // Layer numbers run on from profile to profile, separately for each kind: icons get 20 and 21,
    // event bitmaps 5 and 6. Within Home the order is icon, tooltip, bitmap, event list, not the
    // order of the keys. One event list colour makes two layers, for targets 2 and 4. Colours are
    // blue, green, red in the file, so 0000FF becomes 255,0,0,255. A missing priority is 0 and a
    // negative one is kept.
    const std::vector<std::pair<const char*, std::vector<Layer>>> expected = {
        {"Work", {{-1, 20, 3, 1, "work.png", nullptr}}},
        {"Home",
         {{-1, 21, 0, 1, "home.png", nullptr},
          {16, 0, 0, 0, "ini.tooltip.font", "0,255,0,255"},
          {1, 5, 0, 0, "ev.png", nullptr},
          {2, 0, 0, 0, "ini.eventlist.item.font", "255,0,0,255"},
          {4, 0, 0, 0, "ini.eventlist.item.font", "255,0,0,255"}}},
        {"Sport", {{1, 6, -2, 0, "ev.png", nullptr}}},
    };
    for (const auto& category : expected)
    {
        SCOPED_TRACE(category.first);
        const CAppearanceArray layers = skin->GetCategories().Find(category.first, nullptr);
        // Has to stop the test on a mismatch, because the loop indexes the expected layers by the
        // number of layers found.
        ASSERT_EQ(layers.size(), category.second.size());
        for (size_t i = 0; i < layers.size(); ++i)
        {
            const Layer& want = category.second[i];
            EXPECT_EQ(layers[i]->target, want.target) << i;
            EXPECT_EQ(layers[i]->layer, want.layer) << i;
            EXPECT_EQ(layers[i]->priority, want.priority) << i;
            EXPECT_EQ(layers[i]->showAlways, want.showAlways) << i;
            EXPECT_EQ(layers[i]->align, ALIGN_TOP_LEFT) << i;
            EXPECT_EQ(Text(layers[i]->element), want.element) << i;
            EXPECT_EQ(Text(layers[i]->color), want.color ? want.color : Text(defaultColor)) << i;
        }
    }
    // The pictures the profiles name are elements of the skin, each registered once.
    for (const wxChar* name : {wxS("work.png"), wxS("home.png"), wxS("ev.png")})
        EXPECT_NE(dynamic_cast<CElementBitmap*>(skin->GetElement(name)), nullptr) << Text(name);
}

TEST_F(SkinIniTest, AFileThatIsNotUtf8IsReadAsWindows1252)
{
    // "Café" and "Müll" in Windows-1252 bytes, then the same names in UTF-8.
    const struct
    {
        const char* what;
        // A hexadecimal escape in C++ takes in all hexadecimal digits that follow it, so a byte
        // written this way must be followed by another kind of character, as the l in Müll is;
        // otherwise the literal has to be split.
        std::string content;
    } cases[] = {
        {"Windows-1252", "[Profile\xE9]\nName=Caf\xE9\nEventIconName=M\xFCll.png\n"},
        {"UTF-8", "[Profile\xC3\xA9]\nName=Caf\xC3\xA9\nEventIconName=M\xC3\xBCll.png\n"},
        {"UTF-8 after a byte-order mark",
         "\xEF\xBB\xBF[Profile]\r\nName=Caf\xC3\xA9\r\nEventIconName=M\xC3\xBCll.png\r\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        IniFixture fixture(c.content);
        auto skin = fixture.Make();
        // Also proves that the byte-order mark is dropped: left in place, it would stand before
        // the bracket of the file's only section, and a file without a section does not read.
        ASSERT_TRUE(skin->Read(false));
        // The same name is looked up for each encoding, so bytes decoded the wrong way show up as
        // a category with no layers. In the first case E9 is followed by a bracket or a line end,
        // which is not valid UTF-8 and forces the other encoding.
        const CAppearanceArray layers = skin->GetCategories().Find(wxString::FromUTF8("Caf\xC3\xA9"), nullptr);
        ASSERT_EQ(layers.size(), 1u);
        EXPECT_EQ(Text(layers[0]->element), "M\xC3\xBCll.png");
    }
}

TEST_F(SkinIniTest, TheSkinManagerDescribesAndLoadsAScannedLegacySkin)
{
    ::Test::TempDir dir;
    ::Test::WriteFile(dir / wxS("user/Old/clock.ini"), "[Sorvandine]\nTodoW=120\n[Time1]\nX=1\n");
    ::Test::WriteFile(dir / wxS("user/Old/empty.ini"), "no sections here\n");
    // Gives the scan a program folder that exists but holds no skins, so whatever it finds comes
    // from the user folder. Skins are then addressed as folder, colon, file name.
    wxFileName::Mkdir(dir / wxS("program"), 0755, wxPATH_MKDIR_FULL);
    CSkinManagerBuilder manager;
    ASSERT_TRUE(manager.ScanSkins(dir / wxS("program"), dir / wxS("user")));

    std::unique_ptr<CSkinInfo> info(manager.GetSkinInfo(wxS("Old:clock.ini")));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(Text(wxJoin(info->WindowIds, ',')), "Calendar,Todo List");
    // There is no message box in this file, so no flag beyond these three is set.
    EXPECT_EQ(info->Flags, SKIN_INFO_INI | SKIN_INFO_TOOLTIP | SKIN_INFO_TRAYICON);
    const auto todo = info->Variables.find(wxS("Todo List"));
    ASSERT_NE(todo, info->Variables.end());

    // A file without sections is no skin, described or loaded.
    LogCapture log;
    // The description fails for the same reason as in ReadResultsAndVariables: without a main or
    // Background section the information read returns false.
    EXPECT_EQ(manager.GetSkinInfo(wxS("Old:empty.ini")), nullptr);
    EXPECT_EQ(manager.LoadSkin(wxS("Old:empty.ini")), nullptr);
    EXPECT_TRUE(log.Has("Loading of skin \"Old:empty.ini\" failed.")) << log.Text();
    std::unique_ptr<CSkin> loaded(manager.LoadSkin(wxS("Old:clock.ini")));
    // Must be an assertion, since the static_cast in the next check is valid only for this type.
    ASSERT_NE(dynamic_cast<CSkinIniBuilder*>(loaded.get()), nullptr);
    // The one item comes from the Time1 section, which shows that loading reads the skin in full
    // and does not stop at its description.
    EXPECT_EQ(static_cast<CSkinIniBuilder*>(loaded.get())->GetItems(CSkinIni::SET_CALENDAR).size(), 1u);
}
