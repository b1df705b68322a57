// Tests of the legacy INI skin's clocks, pictures and buttons and of the windows it makes, on small INI files
// and pictures the tests write: positions by the signs of the keys, pictures centred on their keys, the
// "Window" key, the clock elements' numbering across reads, buttons' commands, independent clones per
// window, and a legacy skin activated in the settings showing its window on a display of its own.
#include "windows/build/SkinManagerBuilder.h"
#include "skin/LegacySkinFixture.h"
#include "skin/SkinTestSupport.h"
#include "windows/WindowTestItems.h"

#include "core/Action.h"
#include "core/ConfigRecords.h"
#include "platform/ScreenPixels.h"
#include "skin/Element.h"
#include "skin/SkinIni.h"
#include "skin/SkinManager.h"
#include "support/PrivateDisplay.h"
#include "windows/items/ItemButton.h"
#include "windows/items/ItemImage.h"
#include "windows/items/ItemTime.h"
#include "windows/special/TrayIcon.h"
#include "windows/special/WindowAlarm.h"
#include "windows/shell/WindowContainer.h"
#include "windows/build/WindowSet.h"
#include "windows/shell/WindowTooltip.h"
#include "windows/ScreenProbe.h"
#include "windows/SkinActivation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
using ::Test::Text;

using IniFixture = SkinTest::LegacySkinFolder;

/// "x1,y1,origin1" of an item.
std::string Place(CItem* item)
{
    // The attributes come back as text, so a test compares position and corner in one string, such
    // as "-5,10,TOP-RIGHT".
    return Text(item->Get(wxS("x1")) + "," + item->Get(wxS("y1")) + "," + item->Get(wxS("origin1")));
}

class SkinIniItemsTest : public ::testing::Test
{
protected:
    // The test framework builds a new fixture object for each test, so a variable that one test
    // writes through Config() does not stay in this member for the next.
    WindowTest::ScopedSettings m_Settings;
};
} // namespace

TEST_F(SkinIniItemsTest, NumberedSectionsCountNegativeKeysFromTheFarEdges)
{
    // The sign of X picks left or right and the sign of Y picks top or bottom; zero counts as
    // positive. Time1 with X=-5 and Y=10 is therefore held at TOP-RIGHT, and Time2 at 0,0 stays
    // TOP-LEFT. The numbers keep their sign in x1 and y1.
    IniFixture fixture("[Time1]\nX=-5\nY=10\n[Time2]\nX=0\nY=0\n[Time3]\nX=7\nY=-1\n[Time4]\nX=-3\nY=-4\n"
                       "[Button1]\nX=-20\nY=-30\n[Button2]\nX=20\nY=-30\n");
    auto skin = fixture.Read();
    const std::vector<CItem*>& items = skin->GetItems(CSkinIni::SET_CALENDAR);
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"/Time1", "-5,10,TOP-RIGHT"},    {"/Time2", "0,0,TOP-LEFT"},           {"/Time3", "7,-1,BOTTOM-LEFT"},
        {"/Time4", "-3,-4,BOTTOM-RIGHT"}, {"/Button1", "-20,-30,BOTTOM-RIGHT"}, {"/Button2", "20,-30,BOTTOM-LEFT"},
    };
    // This has to stop the test on a mismatch, because the loop indexes both lists with the same
    // i.
    ASSERT_EQ(items.size(), expected.size());
    for (size_t i = 0; i < items.size(); ++i)
    {
        // The id of a clock or button is a slash followed by its section's name.
        EXPECT_EQ(Text(items[i]->Id), expected[i].first);
        EXPECT_EQ(Place(items[i]), expected[i].second) << expected[i].first;
    }
}

TEST_F(SkinIniItemsTest, PicturesAreCentredOnTheirKeysAfterTheCornerIsChosen)
{
    // The picture is 40 x 20, so half of it, 20 and 10, is taken from each key. Image1 goes from
    // 100,50 to 80,40, and Image3 from -100,-50 to -120,-60. Image4 has the corner TOP-RIGHT from
    // its own keys -5,31 and then moves to -25,21. Image5 has no file and so no size to halve; it
    // keeps 100,50.
    IniFixture fixture("[Image1]\nX=100\nY=50\nBitmapName=pic.png\n"
                       "[Image2]\nX=10\nY=5\nBitmapName=pic.png\n"
                       "[Image3]\nX=-100\nY=-50\nBitmapName=pic.png\n"
                       "[Image4]\nX=-5\nY=31\nBitmapName=pic.png\n"
                       "[Image5]\nX=100\nY=50\nBitmapName=missing.png\n"
                       "[Image6]\nEnable=0\nBitmapName=pic.png\n");
    // The file must be there before Read(), since its size goes into the positions the read works
    // out.
    fixture.SavePicture(SkinTest::Filled(40, 20, {255, 0, 0, 255}), wxS("pic.png"));
    auto skin = fixture.Read();
    const std::vector<CItem*>& items = skin->GetItems(CSkinIni::SET_CALENDAR);
    // A picture near the top-left corner stays counted from there: its centre is at (10, 5).
    const char* expected[] = {"80,40,TOP-LEFT", "-10,-5,TOP-LEFT", "-120,-60,BOTTOM-RIGHT", "-25,21,TOP-RIGHT",
                              "100,50,TOP-LEFT"};
    // Six sections give five items: Image6 has Enable=0 and is left out.
    ASSERT_EQ(items.size(), std::size(expected));
    for (size_t i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ(Place(items[i]), expected[i]) << "Image" << i + 1;
        // Pictures get no id, unlike clocks and buttons, so they can only be told apart by their
        // order and element.
        EXPECT_TRUE(items[i]->Id.empty());
        EXPECT_NE(dynamic_cast<CItemImage*>(items[i]), nullptr);
    }
    EXPECT_EQ(Text(items[0]->Get(wxS("element"))), "pic.png");
    // A picture whose file is missing still becomes an item and still names its element.
    EXPECT_EQ(Text(items[4]->Get(wxS("element"))), "missing.png");
    EXPECT_EQ(Text(items[0]->Get(wxS("scaling"))), "NONE");
}

TEST_F(SkinIniItemsTest, TheWindowKeyChoosesTheSet)
{
    // One value of the "Window" key and the sets it leads to. Clocks have a column of their own
    // because one value treats them differently.
    struct Case
    {
        int window;
        CSkinIni::ItemSet time;  ///< where a clock goes
        CSkinIni::ItemSet other; ///< where a picture or a button goes
    };
    // The values 0 to 3 name a set each. The unknown values 4 and -7 fall back to the calendar for
    // every kind of item. At 5 the kinds part: the clock lands in no set, while the picture and
    // the button still go to the calendar.
    const Case cases[] = {
        {0, CSkinIni::SET_CALENDAR, CSkinIni::SET_CALENDAR},  {1, CSkinIni::SET_TODO_LIST, CSkinIni::SET_TODO_LIST},
        {2, CSkinIni::SET_ALARM, CSkinIni::SET_ALARM},        {3, CSkinIni::SET_EVENT_LIST, CSkinIni::SET_EVENT_LIST},
        {4, CSkinIni::SET_CALENDAR, CSkinIni::SET_CALENDAR},  {5, CSkinIni::SET_NONE, CSkinIni::SET_CALENDAR},
        {-7, CSkinIni::SET_CALENDAR, CSkinIni::SET_CALENDAR},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("Window " + std::to_string(c.window));
        const std::string window = "Window=" + std::to_string(c.window) + "\n";
        // All three sections carry the same key. Their order in the file, clock, picture, button,
        // is also the order the strings below expect. The file a.png is never written, as an item
        // is made without it.
        IniFixture fixture("[Time1]\n" + window + "[Image1]\nBitmapName=a.png\n" + window + "[Button1]\n" + window);
        // The counter is shared by the whole run and other tests may have moved it, so only the
        // difference from this value is checked.
        const int first = CSkinIni::GetTimeElementCounter();
        auto skin = fixture.Read();
        // Every set is looked at, so an item that turns up in a second set as well fails the test.
        for (int set = 0; set < CSkinIni::SET_COUNT; ++set)
        {
            std::string kinds;
            for (CItem* item : skin->GetItems(static_cast<CSkinIni::ItemSet>(set)))
                kinds += dynamic_cast<CItemButton*>(item)  ? "button "
                         : dynamic_cast<CItemImage*>(item) ? "image "
                         : dynamic_cast<CItemTime*>(item)  ? "time "
                                                           : "other ";
            // For Window=1 the to-do set must read "time image button " and the others must be
            // empty. For Window=5 the calendar must read "image button " and no set may hold the
            // clock.
            const std::string want =
                std::string(set == c.time ? "time " : "") + (set == c.other ? "image button " : "");
            EXPECT_EQ(kinds, want) << "set " << set;
        }
        // A dropped clock has still taken its element's number.
        EXPECT_EQ(CSkinIni::GetTimeElementCounter(), first + 1);
    }
}

TEST_F(SkinIniItemsTest, ClocksTakeTheirElementFormatAndNumbering)
{
    // Time1 sets every key that is checked below, Time2 is a picture clock with no format, and
    // Time3 differs from it in the case of "bitmap" and in having a font. Time4 shows that
    // Enable=2 leaves a section out just as Enable=0 does.
    IniFixture fixture("[Time1]\nFont=-16/0/0/0/700/0/0/0/0/0/0/0/0/DejaVu Sans\nFontColor=FF8000\nAlign=17\n"
                       "Format=%H:%M\n"
                       "[Time2]\nRasterizer=BITMAP\nBitmapName=digits.png\nAlign=99\n"
                       "[Time3]\nRasterizer=bitmap\nBitmapName=digits.png\nFont=10/0/0/0/400/0/0/0/0/0/0/0/0/Serif\n"
                       "[Time4]\nEnable=2\n");
    fixture.SavePicture(SkinTest::PositionImage(100, 10), wxS("digits.png"));
    // Numbering goes on over the whole run: a second read (a refresh) continues where the first stopped.
    for (int read = 0; read < 2; ++read)
    {
        SCOPED_TRACE("read " + std::to_string(read + 1));
        // Read afresh in each round, because the first round has moved the counter on by three.
        const int first = CSkinIni::GetTimeElementCounter();
        auto skin = fixture.Read();
        const std::vector<CItem*>& items = skin->GetItems(CSkinIni::SET_CALENDAR);
        ASSERT_EQ(items.size(), 3u);
        // The disabled Time4 takes no number, unlike a clock that is dropped for its "Window" key.
        EXPECT_EQ(CSkinIni::GetTimeElementCounter(), first + 3);
        // If the counter stood at 7, the three clocks would use ini.time.7, ini.time.8 and
        // ini.time.9. The names differ between reads, so a test must not write them out as
        // constants.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(items[i]->Get(wxS("element")), wxString::Format(wxS("ini.time.%i"), first + i)) << i;
        auto* clock = dynamic_cast<CItemTime*>(items[0]);
        ASSERT_NE(clock, nullptr);
        EXPECT_EQ(Text(clock->GetFormat()), "%H:%M");
        // The key's hex digits are in the order blue, green, red: FF8000 gives red 0, green 128
        // and blue 255, with a full alpha of 255 added.
        EXPECT_EQ(Text(clock->Get(wxS("color"))), "0,128,255,255");
        EXPECT_EQ(Text(clock->Get(wxS("align"))), "CENTER-RIGHT");
        auto* font = dynamic_cast<CElementFont*>(skin->GetElement(clock->Get(wxS("element"))));
        ASSERT_NE(font, nullptr);
        // The height of -16 is in pixels and the size in points: 16 * 72 / 96 = 12.
        EXPECT_EQ(font->GetSize(), 12);
        // Without a format the clock shows nothing but is there.
        auto* digital = dynamic_cast<CItemTime*>(items[1]);
        ASSERT_NE(digital, nullptr);
        EXPECT_TRUE(digital->GetFormat().empty());
        // Align=99 is not a known value and falls back to TOP-LEFT.
        EXPECT_EQ(Text(digital->Get(wxS("align"))), "TOP-LEFT");
        auto* digits = dynamic_cast<CElementBitmapFont*>(skin->GetElement(digital->Get(wxS("element"))));
        ASSERT_NE(digits, nullptr);
        EXPECT_EQ(Text(digits->GetAlphabet()), "0123456789");
        // Only "BITMAP" as written makes a picture clock.
        EXPECT_NE(dynamic_cast<CElementFont*>(skin->GetElement(items[2]->Get(wxS("element")))), nullptr);
    }
}

TEST_F(SkinIniItemsTest, ButtonsRunTheirCommandAndShareTheirPicture)
{
    // The first command is known and takes a number; the second is not known, which must cost the
    // button its action but not its place in the skin.
    IniFixture fixture("[Button1]\nBitmapName=b.png\nCommand=!SorvandineShowNext 2\n"
                       "[Button2]\nBitmapName=b.png\nCommand=!SorvandineExplode\nX=4\n");
    fixture.SavePicture(SkinTest::PositionImage(30, 10), wxS("b.png"));
    // The capture has to exist before Read(), which is where both messages are written.
    SkinTest::LogCapture log;
    auto skin = fixture.Read();
    EXPECT_TRUE(log.Has("Unable to parse command \"!SorvandineExplode\".")) << log.Text();
    // Both buttons name b.png. The second one finds the element already there, which is logged
    // once, and both go on using the one picture.
    EXPECT_EQ(log.Count("WARNING: The element already exists \"b.png\"."), 1u) << log.Text();
    const std::vector<CItem*>& items = skin->GetItems(CSkinIni::SET_CALENDAR);
    ASSERT_EQ(items.size(), 2u);
    auto* first = dynamic_cast<CItemButton*>(items[0]);
    auto* second = dynamic_cast<CItemButton*>(items[1]);
    ASSERT_TRUE(first && second);
    ASSERT_NE(first->GetAction(CItemButton::LEFT_CLICK), nullptr);
    // ParseAction() hands over a new object, which the test must delete. The two actions are
    // separate objects, so they are compared by their text. The argument 2 of the command has
    // become +2.
    const std::unique_ptr<CAction> expected(CUtil::ParseAction(wxS("Global_ShowMonth(+2)")));
    EXPECT_EQ(Text(CUtil::ActionToString(first->GetAction(CItemButton::LEFT_CLICK))),
              Text(CUtil::ActionToString(expected.get())));
    EXPECT_EQ(second->GetAction(CItemButton::LEFT_CLICK), nullptr);
    // Three frames: normal, pressed, mouse over.
    auto* picture = dynamic_cast<CElementBitmap*>(skin->GetElement(wxS("b.png")));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetFrameCount(), 3);
    // A button is not centred as a picture is: X=4 stays 4 although b.png has a size. The missing
    // Y counts as 0.
    EXPECT_EQ(Place(second), "4,0,TOP-LEFT");
}

TEST_F(SkinIniItemsTest, EveryWindowGetsItsOwnClones)
{
    // Button1 and Image1 have no "Window" key and go to the calendar, Time1 goes to the event list
    // and Image2 to the alarm. The main section adds list parts of its own to the windows checked
    // further down.
    IniFixture fixture("[Sorvandine]\nEventListW=10\n"
                       "[Button1]\nBitmapName=b.png\nCommand=!SorvandineAbout\n[Image1]\nBitmapName=b.png\n"
                       "[Time1]\nWindow=3\n[Image2]\nWindow=2\nBitmapName=b.png\n");
    fixture.SavePicture(SkinTest::PositionImage(30, 10), wxS("b.png"));
    auto skin = fixture.Read();
    const std::vector<CItem*>& templates = skin->GetItems(CSkinIni::SET_CALENDAR);
    ASSERT_EQ(templates.size(), 2u);
    // A suffix such as ".2" makes another instance from the same set, and the window keeps the
    // full name as its id.
    std::unique_ptr<CWindowContainer> one(skin->CreateWindow(wxS("Calendar")));
    std::unique_ptr<CWindowContainer> two(skin->CreateWindow(wxS("Calendar.2")));
    ASSERT_TRUE(one && two);
    EXPECT_EQ(Text(two->Id), "Calendar.2");
    for (CWindowContainer* window : {one.get(), two.get()})
    {
        ASSERT_EQ(window->Items.size(), 2u);
        // A calendar has no width setting, so both sides stay at -1, which means not set.
        EXPECT_EQ(window->GetConfiguredSize(), wxSize(-1, -1));
        for (size_t i = 0; i < 2; ++i)
        {
            EXPECT_NE(window->Items[i].get(), templates[i]);
            EXPECT_EQ(window->Items[i]->GetWindow(), window);
            EXPECT_EQ(Place(window->Items[i].get()), Place(templates[i]));
        }
        // The button's action is a copy of its own.
        auto* button = dynamic_cast<CItemButton*>(window->Items[0].get());
        ASSERT_NE(button, nullptr);
        EXPECT_NE(button->GetAction(CItemButton::LEFT_CLICK),
                  static_cast<CItemButton*>(templates[0])->GetAction(CItemButton::LEFT_CLICK));
        EXPECT_EQ(Text(button->GetAction(CItemButton::LEFT_CLICK)->Name), "Global_ShowAboutDialog");
    }
    EXPECT_NE(one->Items[0].get(), two->Items[0].get());
    // Changing one window's item leaves the other window and the template alone.
    one->Items[1]->Set(wxS("x1"), wxS("77"));
    // Image1 has no X key, so "0" is the value it was read with; the 77 must not show here.
    EXPECT_EQ(Text(two->Items[1]->Get(wxS("x1"))), "0");
    EXPECT_EQ(Text(templates[1]->Get(wxS("x1"))), "0");
    one.reset();
    // The template is read again after the first window and its clones are gone, which would fail
    // if a window deleted the templates or shared their data.
    EXPECT_EQ(Text(templates[1]->Get(wxS("element"))), "b.png");

    // The main section's list parts come first, then the numbered sections' items for their windows.
    std::unique_ptr<CWindowContainer> events(skin->CreateWindow(wxS("Event List")));
    ASSERT_NE(events, nullptr);
    ASSERT_EQ(events->Items.size(), 3u);
    EXPECT_EQ(Text(events->Items[0]->Id), "list");
    EXPECT_NE(dynamic_cast<CItemTime*>(events->Items[2].get()), nullptr);
    std::unique_ptr<CWindowContainer> todo(skin->CreateWindow(wxS("Todo List")));
    ASSERT_NE(todo, nullptr);
    // No numbered section asks for Window=1, so these two items are the main section's alone.
    EXPECT_EQ(todo->Items.size(), 2u);
    std::unique_ptr<CWindowAlarm> alarm(skin->CreateAlarm());
    ASSERT_NE(alarm, nullptr);
    // The main section's parts fill the first three places, and Image2 follows them as the fourth.
    ASSERT_EQ(alarm->Items.size(), 4u);
    EXPECT_EQ(Text(alarm->Items[2]->Id), "dismiss");
    EXPECT_EQ(Text(alarm->Items[3]->Get(wxS("element"))), "b.png");
    // The main section makes the tooltip's background and list too.
    std::unique_ptr<CWindowTooltip> tooltip(skin->CreateTooltip());
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(tooltip->Items.size(), 2u);

    SkinTest::LogCapture log;
    // An unknown name gives a null pointer and a logged message. Window names are matched with
    // their case, so "calendar" is as unknown as "Clock".
    EXPECT_EQ(skin->CreateWindow(wxS("Clock")), nullptr);
    EXPECT_EQ(skin->CreateWindow(wxS("calendar")), nullptr);
    EXPECT_TRUE(log.Has("Unable to create window \"Clock\".")) << log.Text();
    EXPECT_TRUE(log.Has("Unable to create window \"calendar\".")) << log.Text();
}

TEST_F(SkinIniItemsTest, ListWindowsTakeTheirWidthFromTheVariable)
{
    IniFixture fixture("[Sorvandine]\n[EventList]\nEventListW=180\n[Todo]\nTodoW=abc\n");
    // The information read measures the keys (the full read, the list pictures too).
    auto info = std::make_unique<CSkinIniBuilder>(fixture.Path(), wxS("Legacy:skin.ini"));
    ASSERT_TRUE(info->Read(true));
    // The width from the file is the default of a variable, which the settings can override for
    // each window.
    EXPECT_EQ(Text(info->GetVariable(wxS("Event List"), wxS("Eventlist_width"))), "180");
    std::unique_ptr<CWindowContainer> events(info->CreateWindow(wxS("Event List")));
    ASSERT_NE(events, nullptr);
    // Only the width is configured; the height stays at -1.
    EXPECT_EQ(events->GetConfiguredSize(), wxSize(180, -1));
    // A user's value for one instance counts for that instance only; one that is no number gives 0.
    m_Settings.Config().SetVariable(wxS("Legacy:skin.ini"), wxS("Event List.2"), wxS("Eventlist_width"), wxS("250"));
    // The settings are looked up when a window is created, not when the skin is read, so values
    // written after Read() still count. The skin name here has to be the one the builder was
    // given.
    m_Settings.Config().SetVariable(wxS("Legacy:skin.ini"), wxS("Todo List"), wxS("Todolist_width"), wxS("wide"));
    std::unique_ptr<CWindowContainer> second(info->CreateWindow(wxS("Event List.2")));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetConfiguredSize(), wxSize(250, -1));
    std::unique_ptr<CWindowContainer> todo(info->CreateWindow(wxS("Todo List")));
    ASSERT_NE(todo, nullptr);
    // Text that is no number gives a width of 0 and not the unset -1.
    EXPECT_EQ(todo->GetConfiguredSize(), wxSize(0, -1));
}

// ---- On a display of its own ---------------------------------------------------------------------

namespace
{
using WindowTest::Probe;
using WindowTest::Screenshot;
using WindowTest::Shows;

/// How many pixels of the screen area are mostly green (the clock's text, drawn smoothed).
int GreenPixels(const wxRect& area)
{
    // Smoothed text mixes green with the blue behind it, and the blue limit decides: a pixel needs
    // about 69 percent green, as 255 * 0.31 is just under 80. Pure blue and pure red never count.
    return WindowTest::CountPixels(area, [](int r, int g, int b) { return g > 150 && r < 80 && b < 80; });
}
} // namespace

TEST(SkinIniOnDisplay, ALegacySkinShowsItsCalendarWindow)
{
    ::Test::PrivateDisplay display(::Test::PrivateDisplay::BARE);
    ASSERT_TRUE(display.Ready()) << display.Error();
    // The test is started by name, so this string must be changed along with the test's own name.
    const ::Test::PrivateDisplay::Run run = display.RunTests("SkinIniShown.DISABLED_ClockAndPicture");
    EXPECT_TRUE(run.Passed()) << "ran " << run.testsRun << ", failed " << run.failures << "\n" << run.errors;
}

// The DISABLED_ prefix keeps this out of a normal run, where it would meet whatever display is
// there; the test above starts it on a private one.
TEST(SkinIniShown, DISABLED_ClockAndPicture)
{
    SkinTest::InstallToolkitHandlers();
    WindowTest::ScopedSettings settings("[DefaultSettings]\nTransparencyType=1\nSaveWindowPosition=0\n");
    ::Test::TempDir dir;
    // A legacy folder in the user's skins: a blue background 160 x 60 (centred on its keys), a red square
    // on it left and a green clock right; the clock is a point that the background holds.
    ::Test::WriteFile(dir / wxS("user/Legacy/clock.ini"),
                      "[Image1]\nX=80\nY=30\nBitmapName=blue.png\n"
                      "[Image2]\nX=20\nY=30\nBitmapName=red.png\n"
                      "[Time1]\nX=60\nY=10\nFont=-20/0/0/0/700/0/0/0/0/0/0/0/0/DejaVu Sans\nFontColor=00FF00\n"
                      "Format=88\n");
    // Centred on 80,30, the 160 x 60 background starts exactly at 0,0. The 20 x 20 square centred
    // on 20,30 covers 10,20 up to 30,40.
    SkinTest::SavePng(SkinTest::Filled(160, 60, {0, 0, 255, 255}), dir / wxS("user/Legacy/blue.png"));
    SkinTest::SavePng(SkinTest::Filled(20, 20, {255, 0, 0, 255}), dir / wxS("user/Legacy/red.png"));

    CSkinManagerBuilder manager;
    CTrayIcon tray(settings.context);
    CWindowContainer* window =
        WindowTest::LoadOnlyWindow(dir, settings, manager, tray, wxS("Legacy:clock.ini"), wxS("Calendar"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Text(window->Id), "Calendar");
    ASSERT_TRUE(window->Layout());
    // The background alone sets the size; the clock adds nothing to it, as it counts as a point
    // inside.
    EXPECT_EQ(window->GetSize(), wxSize(160, 60));
    // From here on a screen position is the position in the window plus 100 on both axes.
    window->Move(100, 100, false);
    window->Redraw(true, false);
    window->Show();

    // This is the centre of the red square, 20,30 in the window. The next point, 111,121, lies one
    // pixel inside its corner, and 105,105 and 255,155 lie outside it near opposite corners of the
    // background.
    EXPECT_TRUE(Shows(wxPoint(120, 130), *wxRED)) << Probe(wxPoint(120, 130)).GetAsString().ToStdString();
    EXPECT_TRUE(Shows(wxPoint(111, 121), *wxRED));
    EXPECT_TRUE(Shows(wxPoint(105, 105), *wxBLUE));
    EXPECT_TRUE(Shows(wxPoint(255, 155), *wxBLUE));
    // The clock's text lies right of its point, on the background.
    const wxRect clockArea(160, 110, 100, 40);
    // The area begins at the clock's point, 60,10 in the window, and runs to the right edge. What
    // is drawn may reach the screen late, so the count is repeated for up to ten seconds.
    EXPECT_TRUE(::Test::WaitFor([&] { return GreenPixels(clockArea) > 20; }, 10000)) << GreenPixels(clockArea);
    // Checked once the text is known to be on the screen; before that, a count of zero would prove
    // nothing.
    EXPECT_EQ(GreenPixels(wxRect(100, 100, 60, 60)), 0);
    Screenshot(wxRect(90, 90, 180, 80), "legacy-skin-calendar");
    // The application lets go of its window set while the manager, the tray icon and the settings
    // still exist, as these locals are destroyed when the test returns. The window pointer must
    // not be used after this.
    wxGetApp().SetWindowSet(nullptr);
}

TEST_F(SkinIniItemsTest, ARepeatedSectionIsConvertedEachTimeWithAllItsKeys)
{
    // The reader sees one section of the two (names ignore case); the list of sections keeps both.
    IniFixture fixture("[Time1]\nX=5\nFormat=%M\n[Image1]\nBitmapName=a.png\n[time1]\nY=-3\n");
    ::Test::LogCapture log(LOG_ERROR | LOG_WARNING);
    auto skin = fixture.Read();
    const std::vector<CItem*>& items = skin->GetItems(CSkinIni::SET_CALENDAR);
    // Both clock sections and the picture between them count, in the order of the file, so the
    // clocks are at 0 and 2.
    ASSERT_EQ(items.size(), 3u);
    // X=5 comes from the first section and Y=-3 from the second, and both clocks get the two
    // together. The negative Y puts them at the bottom.
    EXPECT_EQ(Place(items[0]), "5,-3,BOTTOM-LEFT");
    EXPECT_EQ(Place(items[2]), "5,-3,BOTTOM-LEFT");
    // The format is written only in the first section, yet the clock of the second one has it too.
    EXPECT_EQ(Text(static_cast<CItemTime*>(items[2])->GetFormat()), "%M");
    // The id keeps the spelling of its own heading, so the two clocks differ in case.
    EXPECT_EQ(Text(items[2]->Id), "/time1");
    EXPECT_FALSE(log.Has("Toolkit assertion failed")) << log.Text();
}
