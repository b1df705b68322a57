// Tests of the legacy INI skin's calendar parts on small INI files and pictures the tests write: the days
// grid and how the weekday names and week numbers grow it, its weekend, today and event layers, the
// background modes, the weekday names' length rule, the month and year captions (a left-aligned month strip
// sizes its item), the warnings of parts that find no days, and the month each calendar window shows.
#include "skin/LegacySkinFixture.h"
#include "skin/SkinTestSupport.h"
#include "windows/WindowTestItems.h"

#include "skin/Element.h"
#include "skin/SkinIni.h"
#include "windows/lists/ItemCalendar.h"
#include "windows/items/ItemImage.h"
#include "windows/items/ItemMonth.h"
#include "windows/items/ItemYear.h"
#include "windows/shell/WindowContainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using ::Test::Text;

// The tests need this text to hold slashes: a font text without one, such as Arial, makes no
// element, as the last case of DaysLayersAndElements shows.
const char* const FONT = "-16/0/0/0/400/0/0/0/0/0/0/0/0/DejaVu Sans";

using IniFixture = SkinTest::LegacySkinFolder;

/// The items of the Calendar set with the id, in order.
std::vector<CItem*> WithId(const CSkinIniBuilder& skin, const wxString& id)
{
    // Collects the matches instead of stopping at the first, because a skin can hold two days
    // items, one from the main section and one from a Days section. Their order is kept, as the
    // event test asks which of them comes last.
    std::vector<CItem*> found;
    for (CItem* item : skin.GetItems(CSkinIni::SET_CALENDAR))
        if (item->Id == id) found.push_back(item);
    return found;
}

/// The single days item of the skin (a test failure when there is not exactly one).
CItemCalendar* Days(const CSkinIniBuilder& skin)
{
    const std::vector<CItem*> days = WithId(skin, wxS("days"));
    // ASSERT macros need a function that returns void, so a wrong count is recorded here as a
    // failure and null is returned. Callers assert on the pointer before they use it, which also
    // covers an item of another class with this id.
    EXPECT_EQ(days.size(), 1u);
    return days.size() == 1 ? dynamic_cast<CItemCalendar*>(days[0]) : nullptr;
}

/// "element/align/color/priority/layer" of every layer of a group of the calendar, joined by " + ".
std::string Layers(CItemCalendar* days, int group)
{
    std::string text;
    // A group without layers gives an empty text, which the cases write as "". The colour comes
    // out as red, green, blue, alpha, while the INI keys write blue first: FF8000 is blue 255,
    // green 128, red 0 and reads 0,128,255,255.
    for (const CAppearance* layer : days->GetAppearances().GetVisible(group))
        text += (text.empty() ? "" : " + ") + Text(layer->element) + "/" + Text(CUtil::AlignToString(layer->align)) +
                "/" + Text(layer->color) + "/" + std::to_string(layer->priority) + "/" + std::to_string(layer->layer);
    return text;
}

/// "x1,y1,w,h" of an item's keys.
std::string Box(CItem* item)
{
    // A key that is not set reads as empty text, so an item with a corner but no size gives
    // "200,4,,".
    return Text(item->Get(wxS("x1")) + "," + item->Get(wxS("y1")) + "," + item->Get(wxS("w")) + "," +
                item->Get(wxS("h")));
}

class SkinIniCalendarTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture object for each test, so variables that one test sets
    // through Config() go into settings of its own.
    WindowTest::ScopedSettings m_Settings;
};
} // namespace

// Both parts take a seventh of the days' own size. The item grows by that much upwards or to the
// left, so its right and bottom edges stay where the Days section puts them.
TEST_F(SkinIniCalendarTest, WeekdayNamesAndWeekNumbersGrowTheDays)
{
    struct Case
    {
        const char* what;
        const char* sections;
        const char* box;
    };
    const std::string days = "[Days]\nDaysEnable=1\nDaysX=10\nDaysY=40\nDaysW=140\nDaysH=105\n";
    // The names add 105/7 = 15 above: y goes from 40 to 25 and the height from 105 to 120. The
    // numbers add 140/7 = 20 at the left: x goes from 10 to -10 and the width from 140 to 160. The
    // two parts change different axes, so with both of them the results simply combine.
    const Case cases[] = {
        {"the days alone", "", "10,40,140,105"},
        {"a row of names above", "[Weekdays]\nWeekdaysEnable=1\n", "10,25,140,120"},
        {"a column of numbers to the left", "[WeekNumbers]\nWeekNumbersEnable=1\n", "-10,40,160,105"},
        {"both", "[Weekdays]\nWeekdaysEnable=1\n[WeekNumbers]\nWeekNumbersEnable=1\n", "-10,25,160,120"},
        {"a disabled part grows nothing", "[Weekdays]\nWeekdaysEnable=2\n[WeekNumbers]\n", "10,40,140,105"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        IniFixture fixture(days + c.sections);
        auto skin = fixture.Read();
        CItemCalendar* calendar = Days(*skin);
        ASSERT_NE(calendar, nullptr);
        EXPECT_EQ(Box(calendar), c.box);
        // Both corners are counted from the top left, so growing to the left has to move x1 as
        // well as widen w.
        EXPECT_EQ(Text(calendar->Get(wxS("origin1")) + " " + calendar->Get(wxS("origin2"))), "TOP-LEFT TOP-LEFT");
    }

    // Divisions truncate toward zero, also for a negative corner: -7 - 20/7 = -9.
    IniFixture fixture("[Days]\nDaysEnable=1\nDaysX=-7\nDaysY=3\nDaysW=20\nDaysH=13\n"
                       "[WeekNumbers]\nWeekNumbersEnable=1\n[Weekdays]\nWeekdaysEnable=1\n");
    auto skin = fixture.Read();
    ASSERT_NE(Days(*skin), nullptr);
    // The width gains 20/7 = 2 and becomes 22. The row of names takes 13/7 = 1, so y is 3 - 1 = 2
    // and the height 13 + 1 = 14.
    EXPECT_EQ(Box(Days(*skin)), "-9,2,22,14");
}

// Each case is checked from two sides: the layers, which refer to an element by name, and the
// class of the element found under that name. Neither follows from the other, since a layer can
// name an element that does not exist.
TEST_F(SkinIniCalendarTest, DaysLayersAndElements)
{
    struct Case
    {
        const char* what;
        // A std::string because several cases are joined from the font line at run time; a plain
        // pointer into such a temporary would dangle once the table is built.
        std::string keys;
        const char* days;     ///< the layers of the days group
        const char* weekends; ///< the layers of the weekend group
        const char* element;  ///< the kind of "ini.days"
    };
    const std::string font = std::string("DaysFont=") + FONT + "\n";
    // The align codes are sums: 0, 1 or 2 for left, right or centre plus 0, 16 or 32 for top,
    // middle or bottom. So 18 = 16 + 2 is CENTER and 17 = 16 + 1 is CENTER-RIGHT. A colour may be
    // short: FF fills the lowest byte, which is red.
    const Case cases[] = {
        {"a font without a weekend colour: no weekend layer", font + "DaysFontColor=FF8000\nDaysAlign=18\n",
         "ini.days/CENTER/0,128,255,255/-1/0", "", "font"},
        {"a weekend colour: the same font in red", font + "DaysWeekendFontColor=FF\nDaysAlign=17\n",
         "ini.days/CENTER-RIGHT/0,0,0,255/-1/0", "ini.days/CENTER-RIGHT/255,0,0,255/-1/0", "font"},
        {"a digit strip and a weekend strip",
         "DaysRasterizer=BITMAP\nDaysBitmapName=digits.png\n"
         "DaysWeekendBitmapName=red.png\nDaysNumOfComponents=10\nDaysSeparation=2\nDaysWeekendFontColor=FF\n",
         "ini.days/TOP-LEFT/0,0,0,255/-1/0", "ini.weekends/TOP-LEFT/255,0,0,255/-1/0", "digits"},
        {"a strip of day pictures without a weekend strip",
         "DaysRasterizer=BITMAP\nDaysBitmapName=strip.png\nDaysNumOfComponents=32\nDaysWeekendFontColor=FF\n",
         "ini.days/TOP-LEFT/0,0,0,255/-1/0", "", "pictures"},
        {"\"Bitmap\" is no rasterizer: a font", "DaysRasterizer=Bitmap\nDaysBitmapName=digits.png\n" + font,
         "ini.days/TOP-LEFT/0,0,0,255/-1/0", "", "font"},
        {"a font text without a slash makes no element; the layer still names it", "DaysFont=Arial\n",
         "ini.days/TOP-LEFT/0,0,0,255/-1/0", "", "none"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        IniFixture fixture("[Days]\nDaysEnable=1\n" + c.keys);
        auto skin = fixture.Read();
        CItemCalendar* days = Days(*skin);
        ASSERT_NE(days, nullptr);
        EXPECT_EQ(Layers(days, CItemCalendar::GROUP_DAYS), c.days);
        // A weekend colour is enough for a font, whose weekend layer reuses ini.days. With
        // pictures the colour alone gives no layer; it takes a weekend strip too, which becomes
        // the element ini.weekends.
        EXPECT_EQ(Layers(days, CItemCalendar::GROUP_WEEKENDS), c.weekends);
        CElement* element = skin->GetElement(wxS("ini.days"));
        // Null has to be tested first: a dynamic_cast of null gives null again, so a missing
        // element would otherwise fall through to "other".
        const std::string kind = !element                                            ? "none"
                                 : dynamic_cast<CElementFont*>(element)              ? "font"
                                 : dynamic_cast<CElementBitmapFont*>(element)        ? "digits"
                                 : dynamic_cast<CElementBitmap*>(element) != nullptr ? "pictures"
                                                                                     : "other";
        EXPECT_EQ(kind, c.element);
        // DaysNumOfComponents decides between the two picture classes: the strip of 10 becomes a
        // digit font, the strip of 32 a bitmap with one frame for each component.
        if (auto* digits = dynamic_cast<CElementBitmapFont*>(element))
        {
            EXPECT_EQ(digits->GetSeparation(), 2);
            EXPECT_NE(dynamic_cast<CElementBitmapFont*>(skin->GetElement(wxS("ini.weekends"))), nullptr);
        }
        else if (auto* pictures = dynamic_cast<CElementBitmap*>(element))
        {
            EXPECT_EQ(pictures->GetFrameCount(), 32);
            // The strip has 32 frames for at most 31 days of a month, and the element carries the
            // flag that sets its first frame apart.
            EXPECT_TRUE(pictures->GetSkipFirst());
        }
    }
}

TEST_F(SkinIniCalendarTest, TodayAndEventLayersShareTheDaysLayerOnlyWhenAskedTo)
{
    struct Case
    {
        const char* ignore;
        const char* today;
        const char* event;
    };
    // By default today lies on layer 10 and the event on layer 5, apart from the days on layer 0.
    // An ignore key drops its own part to layer 0 and leaves the other where it was.
    // DaysIgnoreEvent=3 counts as set, unlike DaysEnable=2, which does not enable the days.
    const Case cases[] = {
        {"", "ini.today/BOTTOM-RIGHT/0,0,255,255/0/10", "ini.event/CENTER-LEFT/0,255,0,255/1/5"},
        {"DaysIgnoreToday=1\n", "ini.today/BOTTOM-RIGHT/0,0,255,255/0/0", "ini.event/CENTER-LEFT/0,255,0,255/1/5"},
        {"DaysIgnoreEvent=3\n", "ini.today/BOTTOM-RIGHT/0,0,255,255/0/10", "ini.event/CENTER-LEFT/0,255,0,255/1/0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ignore);
        // The ignore key has to come before the [Today] header, because a key belongs to the
        // section above it and these keys are read from Days.
        IniFixture fixture(std::string("[Days]\nDaysEnable=1\nDaysW=70\nDaysH=60\n") + c.ignore +
                           "[Today]\nTodayEnable=1\nTodayAlign=33\nTodayFontColor=FF0000\nTodayFont=" + FONT +
                           "\n[Event]\nEventEnable=1\nEventAlign=16\nEventFontColor=00FF00\n"
                           "EventRasterizer=BITMAP\nEventBitmapName=dot.png\nEventNumOfComponents=1\n");
        auto skin = fixture.Read();
        CItemCalendar* days = Days(*skin);
        ASSERT_NE(days, nullptr);
        EXPECT_EQ(Layers(days, CItemCalendar::GROUP_TODAY), c.today);
        EXPECT_EQ(Layers(days, CItemCalendar::GROUP_EVENTS), c.event);
        EXPECT_NE(dynamic_cast<CElementFont*>(skin->GetElement(wxS("ini.today"))), nullptr);
        auto* dot = dynamic_cast<CElementBitmap*>(skin->GetElement(wxS("ini.event")));
        ASSERT_NE(dot, nullptr);
        EXPECT_EQ(dot->GetFrameCount(), 1);
        // The today and event looks change neither the size of the days nor their own layers.
        EXPECT_EQ(Box(days), "0,0,70,60");
        // No colour, align or font is given for the days here, so this is also the look of a bare
        // Days section: black, top left, priority -1, layer 0.
        EXPECT_EQ(Layers(days, CItemCalendar::GROUP_DAYS), "ini.days/TOP-LEFT/0,0,0,255/-1/0");
    }

    // The weekday names and week numbers: a strip of seven, and a strip by the part's own count.
    IniFixture fixture("[Days]\nDaysEnable=1\n[Weekdays]\nWeekdaysEnable=1\nWeekdaysRasterizer=BITMAP\n"
                       "WeekdaysBitmapName=names.png\nWeekdaysAlign=2\nWeekdaysFontColor=FFFFFF\n"
                       "[WeekNumbers]\nWeekNumbersEnable=1\nWeekNumbersRasterizer=BITMAP\n"
                       "WeekNumbersBitmapName=digits.png\nWeekNumbersNumOfComponents=10\nWeekNumbersSeparation=3\n"
                       "WeekNumbersAlign=34\n");
    auto skin = fixture.Read();
    // The item must exist before the parts can add to it: names and numbers become layers in
    // groups of the days item and are no items of their own.
    CItemCalendar* days = Days(*skin);
    ASSERT_NE(days, nullptr);
    EXPECT_EQ(Layers(days, CItemCalendar::GROUP_WEEKDAYS), "ini.weekdays/TOP-CENTER/255,255,255,255/0/0");
    EXPECT_EQ(Layers(days, CItemCalendar::GROUP_WEEKNUMS), "ini.weeknumbers/BOTTOM-CENTER/0,0,0,255/0/0");
    auto* names = dynamic_cast<CElementBitmap*>(skin->GetElement(wxS("ini.weekdays")));
    ASSERT_NE(names, nullptr);
    // The INI text gives no count for the names, so the seven frames come from the conversion
    // itself. The week numbers do give one, and their 10 components make a digit font.
    EXPECT_EQ(names->GetFrameCount(), 7);
    auto* digits = dynamic_cast<CElementBitmapFont*>(skin->GetElement(wxS("ini.weeknumbers")));
    ASSERT_NE(digits, nullptr);
    EXPECT_EQ(digits->GetSeparation(), 3);
}

TEST_F(SkinIniCalendarTest, DaysLayoutAndEnable)
{
    // Codes 1 and 2 pick a layout; a missing key and codes outside that range, tried here with 3
    // and -1, fall back to the grid.
    const std::pair<const char*, const char*> layouts[] = {
        {"", "GRID"},
        {"DaysLayout=1\n", "HORIZONTAL"},
        {"DaysLayout=2\n", "VERTICAL"},
        {"DaysLayout=3\n", "GRID"},
        {"DaysLayout=-1\n", "GRID"},
    };
    for (const auto& c : layouts)
    {
        SCOPED_TRACE(c.first);
        IniFixture fixture(std::string("[Days]\nDaysEnable=1\n") + c.first);
        auto skin = fixture.Read();
        ASSERT_NE(Days(*skin), nullptr);
        EXPECT_EQ(Text(Days(*skin)->Get(wxS("layout"))), c.second);
    }

    // Only "DaysEnable" 1 makes the days; the rectangle then stays unknown to the parts that grow it.
    for (const char* enable : {"", "DaysEnable=0\n", "DaysEnable=2\n", "DaysEnable=yes\n"})
    {
        SCOPED_TRACE(enable);
        IniFixture fixture(std::string("[Days]\nDaysX=5\nDaysFont=") + FONT + "\n" + enable);
        auto skin = fixture.Read();
        EXPECT_TRUE(skin->GetItems(CSkinIni::SET_CALENDAR).empty());
        // DaysFont is given in this text, yet no font element appears: a section that is not
        // enabled makes neither items nor elements.
        EXPECT_EQ(skin->GetElement(wxS("ini.days")), nullptr);
    }
}

TEST_F(SkinIniCalendarTest, PartsWithoutDaysAreSkippedWithAWarning)
{
    struct Case
    {
        const char* section;
        const char* warning;
    };
    const Case cases[] = {
        {"[Weekdays]\nWeekdaysEnable=1\n", "Unable to create weekdays because the days cannot be found."},
        {"[WeekNumbers]\nWeekNumbersEnable=1\n", "Unable to create week numbers because the days cannot be found."},
        {"[Today]\nTodayEnable=1\n", "Unable to create today because the days cannot be found."},
        {"[Event]\nEventEnable=1\n", "Unable to create Event because the days cannot be found."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.section);
        // The days are converted first (here from a disabled "Days" section) and make nothing.
        IniFixture fixture(std::string(c.section) + "[Days]\nDaysEnable=0\n");
        // The capture has to be in place before Read, because the warnings are logged while the
        // skin is being read.
        SkinTest::LogCapture log;
        auto skin = fixture.Read();
        // The count must be exactly one, so a part that warned twice would fail as well. The text
        // is compared with its capitals: the event's warning says "Event" where the others use
        // lower case.
        EXPECT_EQ(log.Count(std::string("WARNING: ") + c.warning), 1u) << log.Text();
        EXPECT_TRUE(skin->GetItems(CSkinIni::SET_CALENDAR).empty());
    }

    // A disabled part says nothing.
    IniFixture fixture("[Today]\nTodayEnable=0\n[Event]\n");
    // Covers both ways of being disabled: Today has its key set to 0, Event has no key at all.
    SkinTest::LogCapture log;
    fixture.Read();
    EXPECT_FALSE(log.Has("cannot be found")) << log.Text();

    // The event part keeps its count, separation and align for the profiles also without days: a profile's
    // event picture is cut into that many frames.
    IniFixture profile("[Event]\nEventEnable=1\nEventNumOfComponents=32\nEventAlign=2\n"
                       "[Profile1]\nName=Work\nEventBitmapName=work.png\n");
    auto skin = profile.Read();
    // The profile's picture is stored under its file name, not under an "ini." name like the parts
    // of the calendar.
    auto* picture = dynamic_cast<CElementBitmap*>(skin->GetElement(wxS("work.png")));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetFrameCount(), 32);
    // The profile's Name becomes a category with one layer. That layer takes its align from
    // EventAlign=2 in the Event section, since the profile gives none.
    const CAppearanceArray layers = skin->GetCategories().Find(wxS("Work"), nullptr);
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0]->align, ALIGN_TOP_CENTER);
}

// Unlike the parts before it, the days item can exist twice, and the event must not be drawn by
// both. In the second case Days stands after Event in the text and still gets the event layer, so
// the place in the file does not decide this.
TEST_F(SkinIniCalendarTest, EventLayersGoToTheLastDaysItem)
{
    struct Case
    {
        const char* what;
        const char* content;
        size_t daysItems;
    };
    const Case cases[] = {
        {"without a Days section the main section's days take the event",
         "[Sorvandine]\nDaysEnable=1\n[Event]\n"
         "EventEnable=1\n",
         1},
        {"a Days section converted before the event makes a second days item",
         "[Sorvandine]\nDaysEnable=1\n[Event]\nEventEnable=1\n[Days]\nDaysEnable=1\nDaysX=50\n", 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        IniFixture fixture(c.content);
        auto skin = fixture.Read();
        const std::vector<CItem*> days = WithId(*skin, wxS("days"));
        ASSERT_EQ(days.size(), c.daysItems);
        for (size_t i = 0; i < days.size(); ++i)
        {
            auto* calendar = dynamic_cast<CItemCalendar*>(days[i]);
            ASSERT_NE(calendar, nullptr);
            // With two items the first must have no event layer and the second must have one; with
            // a single item, that one is also the last.
            EXPECT_EQ(calendar->GetAppearances().HasVisible(CItemCalendar::GROUP_EVENTS), i + 1 == days.size())
                << "days item " << i;
        }
        // The x tells the two items apart: 50 comes from the Days section, while the main
        // section's item has no DaysX and gets 0.
        EXPECT_EQ(Text(days.back()->Get(wxS("x1"))), c.daysItems == 2 ? "50" : "0");
    }
}

TEST_F(SkinIniCalendarTest, BackgroundModes)
{
    struct Case
    {
        const char* keys;
        const char* scaling; ///< null: no background item
        const char* element; ///< "picture", or the colour of the solid element
    };
    // A missing mode and mode 0 tile the picture, and mode 2 stretches it. Mode 3 stretches a
    // solid colour, but a picture wins when one is named. A picture with mode 1, a colour with
    // mode 0 and mode 2 without a picture give no background at all.
    const Case cases[] = {
        {"BackgroundBitmapName=tile.png\n", "TILE", "picture"},
        {"BackgroundMode=0\nBackgroundBitmapName=tile.png\nBackgroundSolidColor=00FF00\n", "TILE", "picture"},
        {"BackgroundMode=2\nBackgroundBitmapName=tile.png\n", "STRETCH", "picture"},
        {"BackgroundMode=3\nBackgroundBitmapName=tile.png\nBackgroundSolidColor=00FF00\n", "STRETCH", "picture"},
        {"BackgroundMode=3\nBackgroundSolidColor=00FF00\n", "STRETCH", "0,255,0,255"},
        {"BackgroundMode=3\nBackgroundSolidColor=FF8000\n", "STRETCH", "0,128,255,255"},
        {"BackgroundMode=1\nBackgroundBitmapName=tile.png\n", nullptr, ""},
        {"BackgroundMode=0\nBackgroundSolidColor=00FF00\n", nullptr, ""},
        {"BackgroundMode=2\n", nullptr, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.keys);
        IniFixture fixture(std::string("[Background]\n") + c.keys);
        // The picture is saved for each case, also where the INI text does not name it, so a
        // missing background comes from the keys and not from a missing file.
        fixture.SavePicture(SkinTest::Filled(8, 8, {10, 20, 30, 255}), wxS("tile.png"));
        auto skin = fixture.Read();
        const std::vector<CItem*>& items = skin->GetItems(CSkinIni::SET_CALENDAR);
        if (!c.scaling)
        {
            EXPECT_TRUE(items.empty());
            // Without an item there must be no element left behind either.
            EXPECT_EQ(skin->GetElement(wxS("ini.background")), nullptr);
            continue;
        }
        ASSERT_EQ(items.size(), 1u);
        auto* image = dynamic_cast<CItemImage*>(items[0]);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(Text(image->Id), "background");
        EXPECT_EQ(Text(image->Get(wxS("scaling"))), c.scaling);
        EXPECT_EQ(Text(image->Get(wxS("element"))), "ini.background");
        // The picture spans the window: both corners at 0, the second counted from the bottom right.
        EXPECT_EQ(Text(image->Get(wxS("x1")) + "," + image->Get(wxS("y1")) + "," + image->Get(wxS("x2")) + "," +
                       image->Get(wxS("y2"))),
                  "0,0,0,0");
        EXPECT_EQ(Text(image->Get(wxS("origin1")) + " " + image->Get(wxS("origin2"))), "TOP-LEFT BOTTOM-RIGHT");
        CElement* element = skin->GetElement(wxS("ini.background"));
        auto* solid = dynamic_cast<CElementSolid*>(element);
        if (std::string(c.element) == "picture")
        {
            auto* picture = dynamic_cast<CElementBitmap*>(element);
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(solid, nullptr);
            const wxImage* frame = picture->GetImage(0);
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->GetSize(), wxSize(8, 8));
        }
        else
        {
            ASSERT_NE(solid, nullptr);
            const wxImage* pixel = solid->GetImage(0);
            ASSERT_NE(pixel, nullptr);
            EXPECT_EQ(pixel->GetSize(), wxSize(1, 1));
            // The expected text doubles as data: it is split into four numbers and compared with
            // the pixel. FF8000 has blue first, so it must give red 0, green 128, blue 255.
            const wxArrayInt rgba = CUtil::StringToIntArray(c.element);
            ASSERT_EQ(rgba.size(), 4u);
            EXPECT_EQ(SkinTest::At(*pixel, 0, 0), (SkinTest::Px{rgba[0], rgba[1], rgba[2], rgba[3]}));
            // The picture item draws the colour: a solid keeps no frames, its pixel serves frame 0.
            const wxImage* drawn = image->GetImage();
            ASSERT_NE(drawn, nullptr);
            EXPECT_EQ(SkinTest::At(*drawn, 0, 0), SkinTest::At(*pixel, 0, 0));
        }
    }

    // In the single-section form the background goes first, under everything else.
    IniFixture fixture("[Sorvandine]\nBackgroundMode=3\nDaysEnable=1\nMonthEnable=1\n");
    auto skin = fixture.Read();
    const std::vector<CItem*>& items = skin->GetItems(CSkinIni::SET_CALENDAR);
    // No colour is given here and mode 3 still makes a background, whereas mode 2 without a
    // picture above made none. The month comes before the days although its key stands after
    // theirs, so within one section the order of the keys does not matter.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(Text(items[0]->Id + " " + items[1]->Id + " " + items[2]->Id), "background month days");
}

TEST_F(SkinIniCalendarTest, WeekdayNamesCountOnlyByTheirLength)
{
    struct Case
    {
        const char* names; ///< null: no key
        bool shortNames;
        bool firstLetterOnly;
    };
    // The names themselves are not used, just the length of the whole text with its spaces. Up to
    // 13 characters means first letters and 28 or more full names, with abbreviations between. The
    // umlaut cases show the unit: seven groups of three letters and six spaces are 27 characters,
    // but 48 bytes in UTF-8, which would already count as full names.
    const Case cases[] = {
        {nullptr, true, false},                         // the calendar's defaults
        {"", true, false},                              // empty counts as absent
        {"Mon Tue Wed Thu Fri Sat Sun", true, false},   // 27: abbreviated
        {"M T W T F S S", true, true},                  // 13: first letters
        {"Mo Tu We Th Fr Sa Su", true, false},          // 20
        {"Mon. Tue. Wed. Thu. Fri. Sa.", false, false}, // 28: full names
        {"Monday Tuesday Wednesday Thursday", false, false},
        {"ÄÖÜ ÄÖÜ ÄÖÜ ÄÖÜ ÄÖÜ ÄÖÜ ÄÖÜ", true, false}, // characters, not bytes
        {"Ä Ö Ü Ä Ö Ü Ä", true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.names ? c.names : "(no key)");
        // Joining a null pointer to a std::string is undefined, so the key is added only for a
        // real text. An absent key and an empty one stay separate cases this way.
        IniFixture fixture(std::string("[Days]\nDaysEnable=1\n[Weekdays]\nWeekdaysEnable=1\n") +
                           (c.names ? std::string("WeekdayNames=") + c.names + "\n" : ""));
        auto skin = fixture.Read();
        CItemCalendar* days = Days(*skin);
        ASSERT_NE(days, nullptr);
        EXPECT_EQ(days->GetShortNames(), c.shortNames);
        EXPECT_EQ(days->GetFirstLetterOnly(), c.firstLetterOnly);
    }
}

TEST_F(SkinIniCalendarTest, MonthAndYearCaptions)
{
    struct Case
    {
        const char* what;
        std::string keys;
        const char* size; ///< "w,h" of the month item
    };
    const std::string strip = "MonthRasterizer=BITMAP\nMonthBitmapName=months.png\n";
    // The strip is 1200 wide and holds twelve months, so one frame is 1200/12 = 100 wide and 50
    // high. The size depends on the code in the file and not on the resulting align: code 3 ends
    // up as TOP-LEFT like code 0, yet leaves w and h unset.
    const Case cases[] = {
        {"a left-aligned strip sizes the item by one frame", strip, "100,50"},
        {"explicitly left-aligned", strip + "MonthAlign=0\n", "100,50"},
        {"another align leaves the size open", strip + "MonthAlign=2\n", ","},
        {"an unknown align code is TOP-LEFT but sizes nothing", strip + "MonthAlign=3\n", ","},
        {"a missing strip sizes nothing", "MonthRasterizer=BITMAP\nMonthBitmapName=gone.png\n", ","},
        {"a font sizes nothing", std::string("MonthFont=") + FONT + "\n", ","},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        IniFixture fixture("[Month]\nMonthEnable=1\nMonthX=-5\nMonthY=(h/2)\nMonthFontColor=0000FF\n" + c.keys);
        // Saved for all cases; the one that names gone.png therefore fails to find its strip by
        // name, not because the folder is empty.
        fixture.SavePicture(SkinTest::PositionImage(1200, 50), wxS("months.png"));
        auto skin = fixture.Read();
        const std::vector<CItem*>& items = skin->GetItems(CSkinIni::SET_CALENDAR);
        ASSERT_EQ(items.size(), 1u);
        auto* month = dynamic_cast<CItemMonth*>(items[0]);
        ASSERT_NE(month, nullptr);
        EXPECT_EQ(Text(month->Id), "month");
        EXPECT_EQ(Text(month->Get(wxS("w")) + "," + month->Get(wxS("h"))), c.size);
        // The position keys pass as written.
        EXPECT_EQ(Text(month->Get(wxS("x1")) + " " + month->Get(wxS("y1"))), "-5 (h/2)");
        EXPECT_EQ(Text(month->Get(wxS("element"))), "ini.month");
        // 0000FF is pure red here, as the lowest byte of the colour is red.
        EXPECT_EQ(Text(month->Get(wxS("color"))), "255,0,0,255");
    }
    IniFixture strips("[Month]\nMonthEnable=1\nMonthAlign=18\n" + strip);
    auto skin = strips.Read();
    auto* months = dynamic_cast<CElementBitmap*>(skin->GetElement(wxS("ini.month")));
    ASSERT_NE(months, nullptr);
    // No MonthNumOfComponents is given; the twelve frames come from the conversion.
    EXPECT_EQ(months->GetFrameCount(), 12);
    EXPECT_EQ(Text(skin->GetItems(CSkinIni::SET_CALENDAR)[0]->Get(wxS("align"))), "CENTER");

    // The year: a digit strip with its separation, never sized by it; or a font.
    IniFixture year("[Year]\nYearEnable=1\nYearX=200\nYearY=4\nYearRasterizer=BITMAP\nYearBitmapName=digits.png\n"
                    "YearSeparation=-1\nYearAlign=1\nYearFontColor=00FF00\n"
                    "[Month]\nMonthEnable=0\n");
    year.SavePicture(SkinTest::PositionImage(100, 10), wxS("digits.png"));
    // This replaces the skin read before, so pointers taken from that one, such as months, must
    // not be used from here on.
    skin = year.Read();
    // The Month section with MonthEnable=0 adds nothing, which leaves the year as the single item.
    ASSERT_EQ(skin->GetItems(CSkinIni::SET_CALENDAR).size(), 1u);
    auto* caption = dynamic_cast<CItemYear*>(skin->GetItems(CSkinIni::SET_CALENDAR)[0]);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(Text(caption->Id), "year");
    EXPECT_EQ(Box(caption), "200,4,,");
    EXPECT_EQ(Text(caption->Get(wxS("align")) + " " + caption->Get(wxS("color"))), "TOP-RIGHT 0,255,0,255");
    auto* digits = dynamic_cast<CElementBitmapFont*>(skin->GetElement(wxS("ini.year")));
    ASSERT_NE(digits, nullptr);
    // A negative separation passes through unchanged and is not raised to 0.
    EXPECT_EQ(digits->GetSeparation(), -1);
    IniFixture fontYear(std::string("[Year]\nYearEnable=1\nYearFont=") + FONT + "\n");
    skin = fontYear.Read();
    EXPECT_NE(dynamic_cast<CElementFont*>(skin->GetElement(wxS("ini.year"))), nullptr);
}

TEST_F(SkinIniCalendarTest, EachCalendarWindowShowsTheMonthOfItsVariable)
{
    IniFixture fixture("[Days]\nDaysEnable=1\nDaysW=70\nDaysH=60\n[Month]\nMonthEnable=1\n[Year]\nYearEnable=1\n");
    auto skin = fixture.Read();
    ASSERT_EQ(skin->GetItems(CSkinIni::SET_CALENDAR).size(), 3u);
    struct Case
    {
        const char* window;
        const char* value; ///< null: the variable's default
        const char* shown;
    };
    // The variable is passed on as text: "+1" keeps its sign and does not become "1". A value that
    // is no number, such as "many", gives "0", the same as an unset variable.
    const Case cases[] = {
        {"Calendar", nullptr, "0"}, {"Calendar.2", "3", "3"},    {"Calendar.3", "+1", "+1"},
        {"Calendar.4", "-1", "-1"}, {"Calendar.5", "many", "0"},
    };
    // The variables are written for all windows before the first window is made. A window that
    // read its neighbour's variable would then show a wrong month: "Calendar" must stay at "0"
    // although "Calendar.2" already holds 3.
    for (const Case& c : cases)
        if (c.value) m_Settings.Config().SetVariable(wxS("Legacy:skin.ini"), c.window, wxS("Visible_month"), c.value);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.window);
        std::unique_ptr<CWindowContainer> window(skin->CreateWindow(c.window));
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->Items.size(), 3u);
        // The month reaches each of the three items, so the grid and both captions of a window
        // agree.
        for (const auto& item : window->Items) EXPECT_EQ(Text(item->Get(wxS("showmonth"))), c.shown) << Text(item->Id);
        // The clone is the window's own: its layers are copies.
        auto* days = dynamic_cast<CItemCalendar*>(window->Items[0].get());
        ASSERT_NE(days, nullptr);
        EXPECT_NE(days, skin->GetItems(CSkinIni::SET_CALENDAR)[0]);
        // The arrays hold pointers, so being unequal means that the layers are other objects, even
        // though they look the same.
        EXPECT_NE(days->GetAppearances().GetVisible(CItemCalendar::GROUP_DAYS),
                  Days(*skin)->GetAppearances().GetVisible(CItemCalendar::GROUP_DAYS));
    }
}
