// Tests of the skin window and its items on the test display: item positions, layout and layers,
// scaling, SmartWindows, variables, shortcut keys, snapping, mouse dispatch with script handlers,
// fades in the region mode and the delayed click action.
#include "windows/WindowTestItems.h"

#include "windows/shell/WindowHost.h"
#include "windows/build/WindowSet.h"
#include "core/Action.h"
#include "core/Commands.h"
#include "core/MenuIds.h"
#include "core/Util.h"
#include "data/LuaState.h"
#include "platform/ScreenPixels.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <lauxlib.h>
#include <lua.h>
#include <wx/frame.h>

#include <memory>
#include <string>
#include <vector>

using WindowTest::BoxItem;
using WindowTest::ScopedSettings;

namespace
{
using Properties = std::vector<std::pair<const wxChar*, const wxChar*>>;

// Writes a rectangle as "x,y wxh", for example "0,12 5x5", so that a failed comparison can be read
// directly.
std::string RectText(const wxRect& rect)
{
    return std::to_string(rect.x) + "," + std::to_string(rect.y) + " " + std::to_string(rect.width) + "x" +
           std::to_string(rect.height);
}

/// A window of items made from property lists, laid out.
struct LaidOut
{
    // A configured side of -1 is left for the items to decide. The size and the items must be in
    // place before Layout runs, and a test can read the results as soon as the object exists.
    explicit LaidOut(const std::vector<Properties>& items, wxSize configured = wxSize(-1, -1))
        : window(wxS("Main"), wxS("Test"), wxGetApp().GetSkinContext())
    {
        window.SetConfiguredSize(configured.x, configured.y);
        int n = 0;
        for (const Properties& properties : items)
        {
            // Items are named item0, item1 and so on in list order. The warnings of the layout use
            // these names, so the order matters to the expected texts.
            auto* item = new BoxItem(&window, wxString::Format(wxS("item%d"), n++));
            item->With(properties);
            window.AddItem(std::unique_ptr<CItem>(item));
        }
        // Kept for the test to check, since googletest's ASSERT macros cannot be used in a
        // constructor.
        laidOut = window.Layout();
    }
    // Joins the rectangles in item order with " | ", so that one comparison covers the whole
    // layout.
    std::string Rects() const
    {
        std::string text;
        for (const auto& item : window.Items) text += (text.empty() ? "" : " | ") + RectText(item->Rect);
        return text;
    }
    CWindowContainer window;
    bool laidOut;
};

using WindowTest::ActionRecorder;

// Delivers a timer tick at once, without a running timer or event loop. The id tells the window
// which of its timers fired.
void FireTimer(wxEvtHandler& window, int id)
{
    wxTimerEvent event;
    event.SetEventType(wxEVT_TIMER);
    event.SetId(id);
    window.ProcessEvent(event);
}

// Hands a mouse event straight to the window, in window coordinates. No pointer moves and no other
// window can take it.
void Send(wxEvtHandler& window, wxEventType type, int x, int y)
{
    wxMouseEvent event(type);
    event.SetPosition(wxPoint(x, y));
    window.ProcessEvent(event);
}
} // namespace

// Checks how position texts become rectangles. A number counts from an edge or the centre of the
// window, while one with an "r" counts from the item before. The last column names a line that
// must appear in the log; other lines are not looked at.
TEST(ItemPosition, ExpressionsResolveAsTheWindowLaysItOut)
{
    ScopedSettings settings;
    ::Test::LogCapture log;
    struct Case
    {
        const char* name;
        std::vector<Properties> items;
        // A side of -1 makes the layout work that size out from the items.
        wxSize configured;
        std::string rects;
        std::string warning; ///< a line the layout logs ("" none)
    };
    // In the 200 wide window x1 = -20 from the right is 200 - 20 = 180. Centred, -10 gives 100 -
    // 10 = 90 and 50 - 10 = 40, and the next item at 0r sits on the middle of 90 to 110, which is
    // 100. With the width unknown, x1 10 plus w 50 plus the 8 kept free on the right makes 68, and
    // then x2 = 68 - 8 = 60 agrees with the width of 50.
    const Case cases[] = {
        {"relative y1 from the previous top",
         {{{wxS("x1"), wxS("0")}, {wxS("y1"), wxS("0")}, {wxS("w"), wxS("100")}, {wxS("h"), wxS("20")}},
          {{wxS("y1"), wxS("12r")}, {wxS("w"), wxS("5")}, {wxS("h"), wxS("5")}}},
         {200, 100},
         "0,0 100x20 | 0,12 5x5",
         ""},
        {"relative y1 from the previous bottom",
         {{{wxS("x1"), wxS("0")}, {wxS("y1"), wxS("0")}, {wxS("w"), wxS("100")}, {wxS("h"), wxS("20")}},
          {{wxS("y1"), wxS("12r")}, {wxS("origin1"), wxS("BOTTOM-LEFT")}, {wxS("w"), wxS("5")}, {wxS("h"), wxS("5")}}},
         {200, 100},
         "0,0 100x20 | 0,32 5x5",
         ""},
        {"negative x1 from the right",
         {{{wxS("x1"), wxS("-20")}, {wxS("origin1"), wxS("TOP-RIGHT")}, {wxS("w"), wxS("15")}, {wxS("h"), wxS("5")}}},
         {200, 100},
         "180,0 15x5",
         ""},
        {"only a width", {{{wxS("w"), wxS("40")}}}, {200, 100}, "0,0 40x0", ""},
        {"x2 left of x1 gives width 0",
         {{{wxS("x1"), wxS("30")}, {wxS("x2"), wxS("10")}, {wxS("h"), wxS("5")}}},
         {200, 100},
         "30,0 0x5",
         ""},
        {"relative x1 on the first item",
         {{{wxS("x1"), wxS("7r")}, {wxS("w"), wxS("5")}, {wxS("h"), wxS("5")}}},
         {200, 100},
         "7,0 5x5",
         "The item \"item0\" has invalid x1 (7r)."},
        {"invisible item is empty at the origin",
         {{{wxS("x1"), wxS("50")}, {wxS("y1"), wxS("50")}, {wxS("w"), wxS("10")}, {wxS("visible"), wxS("0")}}},
         {200, 100},
         "0,0 0x0",
         ""},
        {"negative x2 makes room while the width is unknown, then resolves",
         {{{wxS("x1"), wxS("10")},
           {wxS("w"), wxS("50")},
           {wxS("x2"), wxS("-8")},
           {wxS("origin2"), wxS("TOP-RIGHT")},
           {wxS("h"), wxS("5")}}},
         {-1, 100},
         "10,0 50x5",
         "Window: \"Main\" calculated width on first pass: 68"},
        {"r alone and r12 are 0 relative",
         {{{wxS("x1"), wxS("20")}, {wxS("w"), wxS("10")}, {wxS("h"), wxS("10")}},
          {{wxS("x1"), wxS("r")}, {wxS("y1"), wxS("r12")}, {wxS("w"), wxS("3")}, {wxS("h"), wxS("3")}}},
         {200, 100},
         "20,0 10x10 | 20,0 3x3",
         ""},
        {"centre anchors of the parent and of the previous item",
         {{{wxS("x1"), wxS("-10")},
           {wxS("origin1"), wxS("CENTER")},
           {wxS("w"), wxS("20")},
           {wxS("h"), wxS("20")},
           {wxS("y1"), wxS("-10")}},
          {{wxS("x1"), wxS("0r")},
           {wxS("origin1"), wxS("CENTER")},
           {wxS("w"), wxS("1")},
           {wxS("h"), wxS("1")},
           {wxS("y1"), wxS("0r")}}},
         {200, 100},
         "90,40 20x20 | 100,50 1x1",
         ""},
        {"items decide the size: right and bottom edges",
         {{{wxS("x1"), wxS("5")}, {wxS("y1"), wxS("6")}, {wxS("x2"), wxS("45")}, {wxS("y2"), wxS("36")}}},
         {-1, -1},
         "5,6 40x30",
         "Window: Main Real size: 45,36"},
    };
    for (const Case& c : cases)
    {
        ::Test::LogCapture caseLog(LOG_ERROR | LOG_WARNING | LOG_INFO | LOG_VERBOSE | LOG_DEBUG);
        // Layout runs inside this constructor, so the log capture has to exist before it.
        LaidOut laidOut(c.items, c.configured);
        EXPECT_TRUE(laidOut.laidOut) << c.name;
        EXPECT_EQ(laidOut.Rects(), c.rects) << c.name;
        EXPECT_TRUE(c.warning.empty() || caseLog.Has(c.warning)) << c.name << "\n" << caseLog.Text();
    }
}

// Key names are matched without regard to case and origins are read back in capitals, but items
// are found by their exact name. An unknown key is logged and reads back as empty.
TEST(ItemKeys, CommonKeysByNameIgnoringCase)
{
    ScopedSettings settings;
    CWindowContainer window(wxS("Main"), wxS("Test"), wxGetApp().GetSkinContext());
    auto* item = new BoxItem(&window, wxS("clock"));
    window.AddItem(std::unique_ptr<CItem>(item));
    ::Test::LogCapture log;
    item->Set(wxS("X1"), wxS("12r"));
    item->Set(wxS("Origin2"), wxS("bottom-right"));
    item->Set(wxS("colour"), wxS("red"));
    // The value is kept as it was written, "12r", and not as a resolved number.
    EXPECT_EQ(item->Get(wxS("x1")), wxS("12r"));
    EXPECT_EQ(item->Get(wxS("ORIGIN2")), wxS("BOTTOM-RIGHT"));
    // Keys that were never set read back as their defaults.
    EXPECT_EQ(item->Get(wxS("origin1")), wxS("TOP-LEFT"));
    EXPECT_EQ(item->Get(wxS("visible")), wxS("1"));
    EXPECT_EQ(item->Get(wxS("colour")), wxS(""));
    EXPECT_TRUE(log.Has("WARNING: Unknown field (colour) for item (clock)."));
    EXPECT_EQ(window.FindItem(wxS("Clock")), nullptr);
    EXPECT_EQ(window.FindItem(wxS("clock")), item);

    // A known key marks the item's layer for drawing; the window draws it again.
    ASSERT_TRUE(window.Layout());
    window.Draw(true);
    // Drawing has to clear the mark first, or finding it set after the change would prove nothing.
    ASSERT_FALSE(item->GetLayer()->dirty);
    item->Set(wxS("w"), wxS("5"));
    EXPECT_TRUE(item->GetLayer()->dirty);
}

// Items share a layer when they are neighbours with the same rate. Rates 1000, 0, 1000 give three
// layers although two are equal, because joining the outer ones would change what is drawn over
// what.
TEST(WindowLayers, AdjacentItemsOfOneRateShareALayer)
{
    ScopedSettings settings;
    // At exactly 10:00:00 the next second and the next minute are a whole interval away, which
    // gives the round numbers in the table.
    CUtil::SetNowOverride(wxDateTime(17, wxDateTime::Dec, 2026, 10, 0, 0));
    const int64_t now = CUtil::Now().GetValue().GetValue();
    struct Case
    {
        const char* name;
        std::vector<int> rates;
        // A rate of -1 at the window leaves the items their own. At an item it means none is
        // given, and if the window has none either the layer is updated daily.
        int windowRate;
        std::vector<int> layerSizes;
        std::vector<int> intervals;
        // A layer that never updates has 0 as its time, so relative to now it shows as -now.
        std::vector<int64_t> nextUpdates; ///< relative to now
    };
    // From 10:00 to midnight is 14 hours, or 50400000 ms: the daily layer is due when the date
    // changes and not 24 hours after the layout.
    const int64_t toMidnight = wxDateTime(18, wxDateTime::Dec, 2026).GetValue().GetValue() - now;
    const Case cases[] = {
        {"1000, 0, 1000", {1000, 0, 1000}, -1, {1, 1, 1}, {1000, 0, 1000}, {1000, -now, 1000}},
        {"all never", {0, 0}, -1, {2}, {0}, {-now}},
        {"window rate overrides", {1000, 0, -1}, 60000, {3}, {60000}, {60000}},
        {"daily", {-1, -1, 500}, -1, {2, 1}, {86400000, 500}, {toMidnight, 500}},
    };
    for (const Case& c : cases)
    {
        CWindowContainer window(wxS("Main"), wxS("Test"), wxGetApp().GetSkinContext());
        window.SetConfiguredSize(50, 50);
        window.SetUpdateRate(c.windowRate);
        for (int rate : c.rates)
        {
            auto* item = new BoxItem(&window, wxS("i"));
            item->SetUpdateRate(rate);
            window.AddItem(std::unique_ptr<CItem>(item));
        }
        ASSERT_TRUE(window.Layout()) << c.name;
        std::vector<int> sizes, intervals;
        std::vector<int64_t> next;
        // The three lists grow together in layer order, so one place in each describes the same
        // layer.
        for (const auto& layer : window.GetLayers())
        {
            sizes.push_back(static_cast<int>(layer->items.size()));
            intervals.push_back(layer->interval);
            next.push_back(layer->nextUpdate - now);
            // A new layer has no picture yet and must be drawn the first time whatever its rate.
            EXPECT_TRUE(layer->dirty) << c.name;
        }
        EXPECT_EQ(sizes, c.layerSizes) << c.name;
        EXPECT_EQ(intervals, c.intervals) << c.name;
        EXPECT_EQ(next, c.nextUpdates) << c.name;
    }
    CUtil::SetNowOverride(wxDateTime());
}

// Counts the draws of a ticking and a still item. A tick draws the layer that is due, a full
// redraw draws the still one too, and each layer's picture is no larger than its items need.
TEST(WindowLayers, TheTimerRedrawsOnlyDueLayersAndCropsThem)
{
    ScopedSettings settings("[DefaultSettings]\nTransparencyType=1\n");
    CUtil::SetNowOverride(wxDateTime(17, wxDateTime::Dec, 2026, 10, 0, 0));
    CWindowContainer window(wxS("Main"), wxS("Test"), wxGetApp().GetSkinContext());
    auto* clock =
        (new BoxItem(&window, wxS("clock")))
            ->With({{wxS("x1"), wxS("10")}, {wxS("y1"), wxS("10")}, {wxS("w"), wxS("20")}, {wxS("h"), wxS("20")}});
    clock->SetUpdateRate(1000);
    auto* still = (new BoxItem(&window, wxS("still")))->With({{wxS("w"), wxS("60")}, {wxS("h"), wxS("40")}});
    still->SetUpdateRate(0);
    window.AddItem(std::unique_ptr<CItem>(clock));
    window.AddItem(std::unique_ptr<CItem>(still));
    ASSERT_TRUE(window.Layout());
    // No size is configured, so the larger item decides: 60 wide and 40 high.
    EXPECT_EQ(window.GetSize(), wxSize(60, 40));
    // Draws both items even without the full flag, since new layers are dirty.
    window.Draw(false);
    EXPECT_EQ(clock->draws, 1);
    EXPECT_EQ(still->draws, 1);
    const CWindowLayer& first = *window.GetLayers()[0];
    EXPECT_EQ(RectText(first.rect), "10,10 20x20");
    // The picture has the size of the layer's rectangle and not of the 60 by 40 window.
    EXPECT_EQ(first.image.GetSize(), wxSize(20, 20));

    FireTimer(window, ID_TIMER_LAYER_UPDATE); // not due yet
    EXPECT_EQ(clock->draws, 1);
    // The layer was due at 10:00:01, so at 10:00:03 it is overdue.
    CUtil::SetNowOverride(wxDateTime(17, wxDateTime::Dec, 2026, 10, 0, 3));
    FireTimer(window, ID_TIMER_LAYER_UPDATE); // three seconds late: one interval a tick
    EXPECT_EQ(clock->draws, 2);
    EXPECT_EQ(still->draws, 1);
    window.Redraw(true, false);
    // A full redraw also takes the layer whose rate is 0, which no tick would draw.
    EXPECT_EQ(still->draws, 2);
    CUtil::SetNowOverride(wxDateTime());
}

// The timer is set for the layer due first, so a window that never changes does not wake the
// program at all. The second part follows one window through a tick, a leaving pointer and the
// wait after it.
TEST(WindowLayers, TheTimerWakesWhenALayerIsDueNotEverySecond)
{
    ScopedSettings settings("[DefaultSettings]\nTransparencyType=1\n");
    auto at = [](int hour, int minute, int second)
    { CUtil::SetNowOverride(wxDateTime(17, wxDateTime::Dec, 2026, hour, minute, second)); };
    // At 20 seconds past the minute a clock of minutes has 60 - 20 = 40 seconds to wait, so
    // waiting a full interval would show up as 60000.
    at(10, 0, 20);
    struct Case
    {
        const char* name;
        std::vector<int> rates;
        int wait; ///< ms the timer waits after the layout; 0: it does not run
    };
    // With several rates the shortest wait wins: 40000 and 1000 give 1000. The daily layer is 14
    // hours away, but the wait is cut to 60000.
    const Case cases[] = {
        {"nothing ever changes", {0, 0}, 0},
        {"a clock of seconds", {0, 1000}, 1000},
        {"a clock of minutes waits for the next minute", {60000, 0}, 40000},
        {"with one of seconds", {60000, 1000}, 1000},
        {"daily at midnight: looks again within a minute", {-1}, 60000},
        {"every five seconds", {5000}, 5000},
    };
    for (const Case& c : cases)
    {
        CWindowContainer window(wxS("Main"), wxS("Test"), wxGetApp().GetSkinContext());
        window.SetConfiguredSize(50, 50);
        for (int rate : c.rates)
        {
            auto item = std::make_unique<BoxItem>(&window, wxS("i"));
            item->SetUpdateRate(rate);
            window.AddItem(std::move(item));
        }
        ASSERT_TRUE(window.Layout()) << c.name;
        EXPECT_EQ(window.GetLayerTimer().IsRunning(), c.wait != 0) << c.name;
        if (c.wait) EXPECT_EQ(window.GetLayerTimer().GetInterval(), c.wait) << c.name;
        // The wait differs from tick to tick, so the timer fires once and is set anew each time.
        EXPECT_TRUE(!c.wait || window.GetLayerTimer().IsOneShot()) << c.name;
    }

    // The minutes clock: after its tick at the minute, a whole minute; a pointer that left the window
    // has its fake motion sent within a second, and then the minute is waited for again.
    CWindowContainer window(wxS("Main"), wxS("Test"), wxGetApp().GetSkinContext());
    window.SetConfiguredSize(50, 50);
    auto* clock = new BoxItem(&window, wxS("clock"));
    clock->SetUpdateRate(60000);
    window.AddItem(std::unique_ptr<CItem>(clock));
    ASSERT_TRUE(window.Layout());
    // The first draw, counted as 1 below, takes away the dirty mark of the new layer.
    window.Draw(false);
    at(10, 1, 0);
    FireTimer(window, ID_TIMER_LAYER_UPDATE);
    // The tick came exactly when the layer was due, so it draws.
    EXPECT_EQ(clock->draws, 2);
    EXPECT_EQ(window.GetLayerTimer().GetInterval(), 60000);
    at(10, 1, 5);
    // The position is far outside the 50 by 50 window, as for a pointer that is really gone. It
    // was in the middle of a minute's wait, which must now be cut short.
    Send(window, wxEVT_LEAVE_WINDOW, 500, 500);
    EXPECT_EQ(window.GetLayerTimer().GetInterval(), 1000) << "the fake motion goes at the next tick";
    at(10, 1, 6);
    FireTimer(window, ID_TIMER_LAYER_UPDATE);
    // This tick came for the pointer and not for the layer, so nothing is drawn.
    EXPECT_EQ(clock->draws, 2);
    // At 10:01:06 the next minute is 54 seconds away. The early tick must not move the layer's own
    // time.
    EXPECT_EQ(window.GetLayerTimer().GetInterval(), 54000);
    CUtil::SetNowOverride(wxDateTime());
}

// Items are laid out in unscaled units, and the scale is applied to the window as a whole. That is
// why the layout size and the window size are checked separately.
TEST(WindowLayout, SizeScaleAndDefaults)
{
    ::Test::LogCapture log;
    struct Case
    {
        const char* name;
        std::string settings;
        std::vector<Properties> items;
        wxSize configured;
        wxSize layout;
        wxSize window;
    };
    // At 150 percent 201 becomes 301, cut down from 301.5, and 100 becomes 150.
    const Case cases[] = {
        {"scale 150", "[DefaultSettings]\nWindowScale=150\n", {}, {201, 100}, {201, 100}, {301, 150}},
        {"scale 0 is taken as 100", "[DefaultSettings]\nWindowScale=0\n", {}, {201, 100}, {201, 100}, {201, 100}},
        {"negative scale is taken as 100",
         "[DefaultSettings]\nWindowScale=-50\n",
         {},
         {201, 100},
         {201, 100},
         {201, 100}},
        {"no items and no size: the default size",
         "[GlobalSettings]\nDefaultSizeX=120\nDefaultSizeY=80\n",
         {},
         {-1, -1},
         {120, 80},
         {120, 80}},
    };
    for (const Case& c : cases)
    {
        // The settings have to be in place before the window is made and laid out, since the scale
        // and the default size come from them.
        ScopedSettings settings(c.settings);
        LaidOut laidOut(c.items, c.configured);
        EXPECT_TRUE(laidOut.laidOut) << c.name;
        EXPECT_EQ(laidOut.window.GetLayoutSize(), c.layout) << c.name;
        EXPECT_EQ(laidOut.window.GetSize(), c.window) << c.name;
        // The native window must have the scaled size too, or part of the picture would be cut off
        // or left empty.
        EXPECT_EQ(laidOut.window.GetImpl()->GetSize(), c.window) << c.name;
    }
    // This comes from the last case, which has neither items nor a size. The capture was opened
    // before the loop for that reason.
    EXPECT_TRUE(log.Has("WARNING: Window \"Main\" doesn't have any width. Using the default value."));
}

// Walks through the states of a smart window: shown, empty when its content is gone, shown again
// when it returns, and hidden for good once it is hidden on request while empty.
TEST(WindowSmart, EmptyContentHidesTheWindowAndContentShowsItAgain)
{
    ScopedSettings settings("[DefaultSettings]\nSmartWindows=1\nTransparencyType=1\n");
    CWindowContainer window(wxS("Main"), wxS("Test"), wxGetApp().GetSkinContext());
    window.SetConfiguredSize(40, 40);
    auto* list = new BoxItem(&window, wxS("list"));
    auto* text = new BoxItem(&window, wxS("text"));
    list->contentState = CONTENT_STATE_EMPTY;
    // This item reports no content state and so has no say. The window still goes away when the
    // list alone is empty.
    text->contentState = CONTENT_STATE_NONE;
    window.AddItem(std::unique_ptr<CItem>(text));
    window.AddItem(std::unique_ptr<CItem>(list));
    ASSERT_TRUE(window.Layout());
    window.Show();
    ASSERT_EQ(window.GetState(), WINDOW_STATE_SHOWN);
    // The content is asked for during drawing, so the state does not change before a draw.
    window.Draw(true);
    EXPECT_EQ(window.GetState(), WINDOW_STATE_EMPTY);
    EXPECT_FALSE(window.IsShown());
    list->contentState = CONTENT_STATE_SHOWN;
    // A window in the empty state must still be drawn when asked, as this is how it finds out that
    // there is content again.
    window.Draw(false);
    EXPECT_EQ(window.GetState(), WINDOW_STATE_SHOWN);
    EXPECT_TRUE(window.IsShown());

    // Hiding an empty window makes it hidden for good: content no longer brings it back.
    list->contentState = CONTENT_STATE_EMPTY;
    window.Draw(false);
    ASSERT_EQ(window.GetState(), WINDOW_STATE_EMPTY);
    ::Test::LogCapture log(LOG_DEBUG | LOG_VERBOSE | LOG_INFO);
    window.Hide(false);
    // The window was already off the screen, yet the state changes from empty to hidden. That
    // difference decides whether the next draw may show it.
    EXPECT_EQ(window.GetState(), WINDOW_STATE_HIDDEN);
    EXPECT_TRUE(log.Has("Window Main hidden (was already though...)"));
    list->contentState = CONTENT_STATE_SHOWN;
    window.Draw(false);
    EXPECT_EQ(window.GetState(), WINDOW_STATE_HIDDEN);
}

// Follows the "#NAME#" variables: the window's own names are put into the creation action, an item
// adds its name, and an item's action is expanded on a copy when posted.
TEST(WindowVariables, OnCreateAndActionsSeeTheWindowsNames)
{
    ScopedSettings settings;
    CWindowContainer window(wxS("Main.2"), wxS("Shadow"), settings.context);
    std::unique_ptr<CAction> parsed(CUtil::ParseAction(wxS("Start('#WINDOW#', '#ID#', '#SKIN#', '#window#', 'x')")));
    // No call to expand follows, so the values read next show that handing the action over has
    // already expanded them. The small-letter "#window#" stays as it is: names are matched by
    // case.
    window.SetOnCreate(std::unique_ptr<CAction>(parsed.release()));
    EXPECT_EQ(window.GetOnCreate()->Values,
              wxArrayString(5, std::vector<wxString>{wxS("Shadow::Main.2"), wxS("Main.2"), wxS("Shadow"),
                                                     wxS("#window#"), wxS("x")}
                                   .data()));
    auto* item = new BoxItem(&window, wxS("Button"));
    window.AddItem(std::unique_ptr<CItem>(item));
    item->Create(); // sets "#ID#"
    window.SetVariable(wxS("#TEXT#"), wxS("hello"));
    // Now "#ID#" is the item's name "Button" and no longer "Main.2", as the item set it last.
    // "#NONE#" was never set and is left standing.
    std::unique_ptr<CAction> action(CUtil::ParseAction(wxS("Click(#ID#, #TEXT#, #WINDOW#, #SKIN#, #NONE#)")));
    // Changes the values of the action it is given, unlike PostAction further down.
    window.ExpandVariables(action.get());
    EXPECT_EQ(CUtil::ArrayToString(action->Values).ToStdString(), "Button;hello;Shadow::Main.2;Shadow;#NONE#");

    // Items post their actions: a copy with the values expanded, run later by the command target.
    ActionRecorder recorder(settings.context);
    std::unique_ptr<CAction> click(CUtil::ParseAction(wxS("Click(#ID#, #TEXT#)")));
    ASSERT_TRUE(window.PostAction(click.get()));
    EXPECT_EQ(CUtil::ArrayToString(click->Values).ToStdString(), "#ID#;#TEXT#"); // the item's own stays
    EXPECT_EQ(recorder.Values(), std::vector<std::string>{"Button;hello"});
}

// Checks the table of keys by the static function first, then that a real key event takes the same
// way to the command target.
TEST(WindowKeys, ShortcutsSelectMenuCommands)
{
    struct Case
    {
        int key;
        bool control, alt, shift;
        // The command, or 0 when the key means nothing with these modifiers.
        int command;
    };
    // Ranges are counted from their first key: Control with F1 gives 135 and with F12 135 + 11 =
    // 146. Control with 1 gives 400, with 9 400 + 8 = 408, also when Alt is held, and Alt alone
    // with 3 gives 502. The digit 0 has no command.
    const Case cases[] = {
        {WXK_HOME, false, false, false, ID_MENU_CURRENT_MONTH},
        {WXK_LEFT, true, false, false, ID_MENU_PREV_MONTH},
        {WXK_RIGHT, false, false, true, ID_MENU_NEXT_MONTH},
        {WXK_UP, false, false, false, ID_MENU_NEXT_YEAR},
        {WXK_DOWN, false, true, false, ID_MENU_PREV_YEAR},
        {WXK_F1, false, false, false, wxID_HELP},
        {WXK_F1, false, true, false, 0},
        {WXK_F1, true, false, false, 135},
        {WXK_F12, true, false, false, 146},
        {'1', true, false, false, 400},
        {'9', true, true, false, 408},
        {'3', false, true, false, 502},
        {'0', true, false, false, 0},
        {'5', false, false, false, 0},
        {'A', true, false, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CWindowContainer::GetShortcutCommand(c.key, c.control, c.alt, c.shift), c.command) << c.key;

    // A key released over the window reaches the command target, unless shortcuts are off.
    for (const bool disabled : {false, true})
    {
        ScopedSettings settings(disabled ? "[GlobalSettings]\nDisableShortcuts=1\n" : "");
        ActionRecorder recorder(settings.context);
        CWindowContainer window(wxS("Main"), wxS("Test"), settings.context);
        // The key is acted on when it is released, so a key-up event is sent.
        wxKeyEvent key(wxEVT_KEY_UP);
        key.m_keyCode = WXK_LEFT;
        window.ProcessEvent(key);
        EXPECT_EQ(recorder.commands, disabled ? std::vector<int>{} : std::vector<int>{ID_MENU_PREV_MONTH});
    }
}

// Calls the snapping arithmetic with bare rectangles, so the windows need no layout or place on
// the screen. They are there for their settings, and the second one alone also snaps centres.
TEST(WindowSnap, EdgesSnapWithinTheDistance)
{
    ScopedSettings settings("[DefaultSettings]\nSnapDistance=10\n"
                            "[OverriddenSettings/Test/Centred]\nSnapCenter=1\n");
    CWindowContainer window(wxS("Main"), wxS("Test"), wxGetApp().GetSkinContext());
    CWindowContainer centred(wxS("Centred"), wxS("Test"), wxGetApp().GetSkinContext());
    const wxRect other(300, 300, 100, 100);
    struct Case
    {
        const char* name;
        const CWindowContainer* window;
        wxRect moving;
        wxPoint snapped;
    };
    // Each direction is decided on its own. A right edge at 195 + 100 = 295 is 5 from 300 and
    // moves; one at 290 is exactly 10 away and does not, so the limit itself is outside. The
    // centre 328 + 20 = 348 is 2 from 350 and moves the window to 330, while vertically 340 is 10
    // from 350 and stays.
    const Case cases[] = {
        {"5 px left of the other: right edge touches", &window, {195, 320, 100, 50}, {200, 320}},
        {"5 px right of the other: left edge touches", &window, {405, 320, 100, 50}, {400, 320}},
        {"left edges aligned", &window, {306, 320, 50, 50}, {300, 320}},
        {"3 px above, overlapping horizontally: bottom touches, left stays", &window, {320, 197, 50, 100}, {320, 200}},
        {"far away: nothing", &window, {0, 0, 50, 50}, {0, 0}},
        {"exactly the distance: nothing", &window, {190, 320, 100, 50}, {190, 320}},
        {"centres with SnapCenter", &centred, {328, 320, 40, 40}, {330, 320}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.window->SnapTo(c.moving, other), c.snapped) << c.name;
}

// A press goes to the script handler first and then to the items, unless the handler returns
// false. A number, nil or an error counts as letting it through, so a broken script cannot make a
// window dead to the mouse.
TEST(WindowInput, ItemsAnswerAndScriptHandlersComeFirst)
{
    // The scale of 200 makes the two coordinate systems tell apart: the handler gets the window
    // point 10,12 and the items get 5,6. LockWindows keeps the press from starting a drag.
    ScopedSettings settings("[DefaultSettings]\nTransparencyType=1\nLockWindows=1\nWindowScale=200\n");
    lua_State* L = Lua_CreateState();
    ASSERT_NE(L, nullptr);
    wxGetApp().SetLuaState(L);
    CWindowContainer window(wxS("Main"), wxS("Test"), wxGetApp().GetSkinContext());
    auto* button = (new BoxItem(&window, wxS("button")))->With({{wxS("w"), wxS("20")}, {wxS("h"), wxS("20")}});
    auto* other = (new BoxItem(&window, wxS("other")))
                      ->With({{wxS("x1"), wxS("30")}, {wxS("w"), wxS("20")}, {wxS("h"), wxS("20")}});
    // This answer asks for a redraw but does not end the dispatch, so the second item must still
    // get the press.
    button->answer = EVENT_RESULT_REDRAW;
    window.AddItem(std::unique_ptr<CItem>(button));
    window.AddItem(std::unique_ptr<CItem>(other));
    ASSERT_TRUE(window.Layout());

    struct Case
    {
        const char* name;
        const char* handler; ///< Lua function body of the left-down handler ("" none)
        std::vector<std::string> buttonEvents;
        std::string seen; ///< what the handler saw
        bool fails = false;
    };
    const Case cases[] = {
        {"no handler: every item, in layout coordinates", "", {"LeftDown@5,6"}, ""},
        {"false stops the items",
         "seen = e.x .. ',' .. e.y .. ',' .. e.button .. ',' .. w .. ',' .. d return false",
         {},
         "10,12,1,Test::Main,data"},
        {"nil lets them see it", "return nil", {"LeftDown@5,6"}, ""},
        {"a number lets them see it", "return 0", {"LeftDown@5,6"}, ""},
        {"an error is logged and lets them see it", "error('broken')", {"LeftDown@5,6"}, "", true},
    };
    for (const Case& c : cases)
    {
        button->events.clear();
        other->events.clear();
        // Stays -1 when the case has no handler, which also removes the handler of the previous
        // case.
        int reference = -1;
        if (*c.handler)
        {
            // The handler takes the event, the window's name and the data text that was given when
            // it was set.
            const std::string chunk = std::string("return function(e, w, d) ") + c.handler + " end";
            ASSERT_EQ(luaL_loadstring(L, chunk.c_str()), 0);
            lua_call(L, 0, 1);
            reference = luaL_ref(L, LUA_REGISTRYINDEX);
        }
        window.SetEventHandler(0, reference, wxS("data"));
        // Cleared before each press, so a value left by an earlier case cannot pass for a new one.
        lua_pushnil(L);
        lua_setglobal(L, "seen");
        ::Test::LogCapture log;
        Send(window, wxEVT_LEFT_DOWN, 10, 12);
        EXPECT_EQ(button->events, c.buttonEvents) << c.name;
        // The press lies outside this item, which reaches from 30 to 50, yet it is told as well:
        // items get the event wherever it falls and judge the position themselves.
        EXPECT_EQ(other->events.size(), c.buttonEvents.size()) << c.name;
        lua_getglobal(L, "seen");
        EXPECT_EQ(std::string(lua_isstring(L, -1) ? lua_tostring(L, -1) : ""), c.seen) << c.name;
        lua_pop(L, 1);
        EXPECT_EQ(log.Has("ERROR: Script event callback failed: "), c.fails) << c.name << log.Text();
        // The call must leave nothing on the Lua stack, not even the message of a failed handler,
        // or the stack would grow with each event.
        EXPECT_EQ(lua_gettop(L), 0) << c.name;
    }
    EXPECT_FALSE(window.IsDragging()); // windows are locked
    wxGetApp().SetLuaState(nullptr);
}

// A handler that returns false keeps an event from the items, but the window must still do its own
// part for the release. Otherwise the window would go on following the pointer with the button up.
TEST(WindowInput, ADragEndsWithTheButtonWhateverTheScriptAnswers)
{
    ScopedSettings settings("[DefaultSettings]\nTransparencyType=1\n");
    lua_State* L = Lua_CreateState();
    ASSERT_NE(L, nullptr);
    wxGetApp().SetLuaState(L);
    CWindowContainer window(wxS("Main"), wxS("Test"), wxGetApp().GetSkinContext());
    window.SetConfiguredSize(50, 50);
    ASSERT_TRUE(window.Layout());
    ASSERT_EQ(luaL_loadstring(L, "return function() return false end"), 0);
    lua_call(L, 0, 1);
    window.SetEventHandler(1, luaL_ref(L, LUA_REGISTRYINDEX), wxEmptyString); // left up
    // There is no item to take the press and the windows are not locked, so it begins a drag.
    Send(window, wxEVT_LEFT_DOWN, 10, 10);
    EXPECT_TRUE(window.IsDragging());
    Send(window, wxEVT_LEFT_UP, 10, 10);
    EXPECT_FALSE(window.IsDragging());
    // A capture left behind would keep sending the mouse to this window.
    EXPECT_FALSE(window.GetImpl()->HasCapture());
    wxGetApp().SetLuaState(nullptr);
}

// A right button going up is followed by a request for the context menu, which must be dropped
// when an item has used the click. The window remembers this in a flag between the two events.
TEST(WindowInput, RightUpUsedByAnItemSuppressesTheContextMenu)
{
    ScopedSettings settings("[DefaultSettings]\nTransparencyType=1\n");
    WindowTest::RequestRecorder requests; // no main menu: it only counts the asks
    settings.context.SetRequests(&requests);
    CWindowContainer window(wxS("Main"), wxS("Test"), settings.context);
    auto* item = (new BoxItem(&window, wxS("list")))->With({{wxS("w"), wxS("20")}, {wxS("h"), wxS("20")}});
    window.AddItem(std::unique_ptr<CItem>(item));
    ASSERT_TRUE(window.Layout());
    struct Case
    {
        EventResult answer;
        int menus;
    };
    // Answer 1 leaves the flag as the previous right up set it.
    const Case cases[] = {{EVENT_RESULT_REDRAW, 0},
                          {EVENT_RESULT_HANDLED, 0},
                          {EVENT_RESULT_NONE, 1},
                          {EVENT_RESULT_HANDLED, 1},
                          {EVENT_RESULT_UPDATE, 0}};
    // The recorder's count is never reset, so the expected value is a running sum: 0, 0, 1, 2, 2.
    int expected = 0;
    // The order of the cases matters. The second finds the flag set by the first and gives no
    // menu, while the fourth finds it cleared by the third and, with the same answer, gives one.
    for (const Case& c : cases)
    {
        item->answer = c.answer;
        Send(window, wxEVT_RIGHT_UP, 5, 5);
        // Sent by hand, since a made-up mouse event does not cause the toolkit to send one.
        wxContextMenuEvent menu(wxEVT_CONTEXT_MENU, 0, wxPoint(5, 5));
        window.ProcessEvent(menu);
        expected += c.menus;
        EXPECT_EQ(requests.mainMenus, expected) << static_cast<int>(c.answer);
    }
}

TEST(WindowFade, HoverFadesLeaveRegionWindowsAlone)
{
    // Without per-pixel alpha (no compositor here) a window is in the region mode whatever it asks for.
    ScopedSettings settings("[DefaultSettings]\nTransparencyType=2\nTransparencyMouseOver=100\nFadeDuration=500\n");
    // Makes sure the test is about the region mode. With a compositor the same settings would make
    // the hover fade start.
    ASSERT_FALSE(CWindowImplWin32::GetCapabilities() & CAPABILITY_NATIVE_ALPHA);
    CUtil::SetNowOverride(wxDateTime(17, wxDateTime::Dec, 2026, 10, 0, 0));
    CWindowContainer window(wxS("Main"), wxS("Test"), wxGetApp().GetSkinContext());
    window.SetConfiguredSize(30, 30);
    ASSERT_TRUE(window.Layout());
    window.Show();
    // Shown at full opacity at once, although a duration of 500 is set.
    ASSERT_EQ(window.GetAlpha(), 255);
    ASSERT_FALSE(window.IsFading());
    wxMouseEvent enter(wxEVT_ENTER_WINDOW), leave(wxEVT_LEAVE_WINDOW);
    window.ProcessEvent(enter);
    EXPECT_FALSE(window.IsFading());
    window.ProcessEvent(leave);
    EXPECT_FALSE(window.IsFading());
    EXPECT_EQ(window.GetAlpha(), 255);
    EXPECT_TRUE(window.IsShown());
    CUtil::SetNowOverride(wxDateTime());
}

// The window keeps a bare pointer to the action of a button until the click timer fires. The test
// covers the ways this ends: the tick, a cancel by the right item and the deletion of the button.
TEST(WindowDelayedAction, RunsACopyOnceAndNeverOutlivesItsButton)
{
    ScopedSettings settings("[DefaultSettings]\nTransparencyType=1\n");
    ActionRecorder recorder(settings.context);
    CWindowContainer window(wxS("Main"), wxS("Test"), settings.context);
    auto* button = new BoxItem(&window, wxS("button"));
    window.AddItem(std::unique_ptr<CItem>(button));
    std::unique_ptr<CAction> action(CUtil::ParseAction(wxS("Hold('a')")));

    // Fires once: a copy is posted and the pointer forgotten.
    window.SetDelayedAction(action.get(), button);
    FireTimer(window, ID_TIMER_CLICK);
    EXPECT_EQ(window.GetDelayedAction(), nullptr);
    // A second tick finds no action and must post nothing.
    FireTimer(window, ID_TIMER_CLICK);
    EXPECT_EQ(recorder.Actions(), std::vector<std::string>{"Hold('a')"});

    // Cancelled by another item: nothing happens; by its own: forgotten.
    BoxItem stranger(&window, wxS("stranger"));
    window.SetDelayedAction(action.get(), button);
    window.CancelDelayedAction(&stranger);
    EXPECT_EQ(window.GetDelayedAction(), action.get());
    window.CancelDelayedAction(button);
    EXPECT_EQ(window.GetDelayedAction(), nullptr);

    // The button deleted during the delay (list rows are rebuilt at every layout): nothing runs.
    window.SetDelayedAction(action.get(), button);
    // Deleting the button has to make the window forget the action. It is freed on the next line,
    // and a tick that still used the pointer would read freed memory.
    window.Items.clear();
    action.reset();
    FireTimer(window, ID_TIMER_CLICK);
    // Still the single action from the first part.
    EXPECT_EQ(recorder.Actions().size(), 1u);
}

// To save time just the changed part of a picture can be scaled again. The result must equal
// scaling the whole, for a visible seam would remain otherwise.
TEST(WindowScalePicture, RescalingThePartThatChangedGivesTheWholeScaled)
{
    struct Case
    {
        const char* name;
        wxSize layout;
        int scale;
        // The changed part in layout coordinates, before scaling.
        wxRect changed;
    };
    // The sizes decide whether a part can be scaled alone: 600 to 400 is 3 to 2 and 399 to 300 is
    // 133 to 100, so the pattern repeats. 301 to 201 cannot be reduced, so there the whole picture
    // is done.
    const Case cases[] = {
        {"150 percent, inside", {400, 300}, 150, {100, 120, 40, 50}},
        {"150 percent, at the edges", {400, 300}, 150, {0, 250, 400, 50}},
        {"133 percent", {300, 200}, 133, {37, 11, 23, 60}},
        {"no common pattern: the whole", {201, 100}, 150, {50, 50, 10, 10}},
        {"shrinking to 50 percent", {400, 300}, 50, {201, 99, 30, 30}},
    };
    for (const Case& c : cases)
    {
        ScopedSettings settings("[DefaultSettings]\nWindowScale=" + std::to_string(c.scale) + "\n");
        CWindowContainer window(wxS("Main"), wxS("Test"), wxGetApp().GetSkinContext());
        window.SetConfiguredSize(c.layout.x, c.layout.y);
        ASSERT_TRUE(window.Layout()) << c.name;
        wxImage picture = CUtil::CreateImage(c.layout.x, c.layout.y, 0);
        // Fills an area with a pattern in which neighbouring pixels differ in colour and alpha, so
        // that a shift by one pixel would show. Another seed changes the pixels without moving the
        // pattern.
        auto paint = [&](const wxRect& area, int seed)
        {
            // GetBottom is the last row inside the rectangle, hence the + 1.
            for (int y = area.y; y < area.GetBottom() + 1; ++y)
                for (int x = area.x; x < area.GetRight() + 1; ++x)
                {
                    picture.SetRGB(x, y, (x * 7 + seed) & 255, (y * 13 + seed) & 255, (x * y + seed) & 255);
                    picture.SetAlpha(x, y, static_cast<unsigned char>((x + y * 3 + seed) & 255));
                }
        };
        paint(wxRect(c.layout), 0);
        // The first call scales everything and gives the later one a picture to renew in part.
        window.ScalePicture(picture, nullptr);
        paint(c.changed, 101);
        // Copied because the next call may write into the same picture, and then the comparison
        // would be of one picture with itself.
        const wxImage partial = CUtil::CopyImage(window.ScalePicture(picture, &c.changed));
        const wxImage whole = CUtil::CopyImage(window.ScalePicture(picture, nullptr));
        // An ASSERT, since the loop below uses the size of one picture to index both.
        ASSERT_EQ(partial.GetSize(), window.GetSize()) << c.name;
        int worst = 0;
        const size_t pixels = static_cast<size_t>(whole.GetWidth()) * whole.GetHeight();
        for (size_t i = 0; i < pixels; ++i)
        {
            worst = std::max(worst, std::abs(partial.GetAlpha()[i] - whole.GetAlpha()[i]));
            for (int k = 0; k < 3; ++k)
                worst = std::max(worst, std::abs(partial.GetData()[i * 3 + k] - whole.GetData()[i * 3 + k]));
        }
        // The part maps as the whole does: the same taps and weights give the same sums.
        EXPECT_EQ(worst, 0) << c.name;
    }
}

namespace
{
/// Fills its rectangle with a colour (and its alpha) the test may change.
class PaintItem : public CItem
{
public:
    // The rectangle is set through the same text keys that a skin uses, so the layout computes it
    // as for other items. The rate decides which layer the item gets into.
    PaintItem(CWindowContainer* window, const wxRect& rect, const wxColour& paint, int rate)
        : CItem(nullptr, window), colour(paint)
    {
        Set(wxS("x1"), wxString::Format(wxS("%d"), rect.x));
        Set(wxS("y1"), wxString::Format(wxS("%d"), rect.y));
        Set(wxS("w"), wxString::Format(wxS("%d"), rect.width));
        Set(wxS("h"), wxString::Format(wxS("%d"), rect.height));
        SetUpdateRate(rate);
    }
    std::unique_ptr<CItem> Clone() const override { return std::make_unique<PaintItem>(*this); }
    wxRect Draw(wxImage& target, bool) override
    {
        // Cut to the target, so that an item reaching beyond the picture cannot write outside it.
        const wxRect area = Rect.Intersect(wxRect(target.GetSize()));
        for (int y = area.y; y < area.GetBottom() + 1; ++y)
            for (int x = area.x; x < area.GetRight() + 1; ++x)
            {
                // Replaces the pixel with colour and alpha and does not blend. What lies below
                // comes in when the layers are put together.
                target.SetRGB(x, y, colour.Red(), colour.Green(), colour.Blue());
                target.SetAlpha(x, y, colour.Alpha());
            }
        // Tells the caller which part of the picture was touched.
        return area;
    }
    wxColour colour;
};
} // namespace

// Builds the same picture in two ways, by changing one layer of a drawn window and by drawing a
// window in its final colours, and compares them on the screen. A difference means that the
// partial way left old pixels or put the layers together wrongly.
TEST(WindowDraw, RedrawingOneLayerShowsWhatAFullDrawShows)
{
    const wxColour before(200, 50, 50, 128), after(30, 200, 90, 200);
    for (int scale : {100, 150})
    {
        ScopedSettings settings("[DefaultSettings]\nTransparencyType=1\nWindowScale=" + std::to_string(scale) + "\n");
        // Three layers: a background, a half-transparent box that changes, and a box over part of it.
        auto make = [&](const wxPoint& position, const wxColour& middle, PaintItem*& changing)
        {
            // The rates 0, 1000 and 0 keep the items in three layers. The last box covers x 50 to
            // 80 and y 30 to 50, so it lies over a corner of the changing one, which covers x 20
            // to 60 and y 15 to 45.
            auto window = std::make_unique<CWindowContainer>(wxS("Main"), wxS("Test"), wxGetApp().GetSkinContext());
            window->AddItem(
                std::make_unique<PaintItem>(window.get(), wxRect(0, 0, 90, 60), wxColour(40, 80, 120, 255), 0));
            // The window owns the item; the reference parameter hands the test a pointer to change
            // its colour later.
            changing = new PaintItem(window.get(), wxRect(20, 15, 40, 30), middle, 1000);
            window->AddItem(std::unique_ptr<CItem>(changing));
            window->AddItem(
                std::make_unique<PaintItem>(window.get(), wxRect(50, 30, 30, 20), wxColour(250, 250, 0, 160), 0));
            EXPECT_TRUE(window->Layout());
            window->Move(position.x, position.y, false);
            window->Show();
            return window;
        };
        PaintItem* partlyChanging = nullptr;
        PaintItem* wholeChanging = nullptr;
        auto partly = make(wxPoint(10, 10), before, partlyChanging);
        partly->Draw(true);
        ASSERT_EQ(partly->GetLayers().size(), 3u);
        partlyChanging->colour = after;
        // The colour is a plain field and not a key, so the layer does not learn of the change and
        // is marked by hand.
        partly->GetLayers()[1]->dirty = true;
        partly->Draw(false);
        // Placed at x 300, clear of the first window, which even at 150 percent ends at 10 + 135 =
        // 145.
        auto whole = make(wxPoint(300, 10), after, wholeChanging);
        whole->Draw(true);

        // The part rescaled alone may round differently in the last bit from the whole.
        int worst = 0;
        const wxSize size = partly->GetSize();
        const bool same = ::Test::WaitFor(
            [&]
            {
                const wxImage a = Platform::ReadScreenPixels(wxRect(wxPoint(10, 10), size));
                const wxImage b = Platform::ReadScreenPixels(wxRect(wxPoint(300, 10), size));
                // The screen could not be read this time; the wait tries again.
                if (!a.IsOk() || !b.IsOk()) return false;
                // Starts over at each try, or a difference seen before the windows were painted
                // would never go away.
                worst = 0;
                for (int i = 0; i < size.x * size.y * 3; ++i)
                    worst = std::max(worst, std::abs(a.GetData()[i] - b.GetData()[i]));
                // Something was drawn: the background colour shows in a corner.
                return worst <= 1 && a.GetBlue(0, 0) > 0;
            },
            5000);
        EXPECT_TRUE(same) << scale << ": worst difference " << worst;
    }
}

// Snapping against the windows of the set and the screen together, on a made-up display whose work
// area reaches from y 24 to 1000.
TEST(WindowSnap, SnapsToShownWindowsOfTheSetAndTheWorkArea)
{
    ::Test::ScopedDisplays displays({{wxRect(0, 0, 1280, 1024), wxRect(0, 24, 1280, 976), true}});
    struct Case
    {
        const char* name;
        std::string settings;
        wxRect moving;
        wxPoint snapped;
    };
    // The hidden window would be 5 px away (595 + 100 = 695, against 700) and is passed over. At
    // the top, 30 goes to 24. At the bottom, 945 + 50 = 995 goes to 1000, which puts the window at
    // 950.
    const Case cases[] = {
        {"beside the shown window", "", {195, 420, 100, 50}, {200, 420}},
        {"the hidden window is not there", "", {595, 420, 100, 50}, {595, 420}},
        {"work area top below the panel", "", {600, 30, 100, 50}, {600, 24}},
        {"work area bottom", "", {600, 945, 100, 50}, {600, 950}},
        {"both: the window, then the work area", "", {195, 945, 100, 50}, {200, 950}},
        {"SnapDistance 0: nothing", "[DefaultSettings]\nSnapDistance=0\n", {195, 945, 100, 50}, {195, 945}},
    };
    for (const Case& c : cases)
    {
        ScopedSettings settings("[DefaultSettings]\nTransparencyType=1\n" + c.settings);
        // Each case gets a new set, so that the windows of the one before are not snapped to.
        wxGetApp().SetWindowSet(new CWindowSet);
        auto add = [](const wxString& id, const wxRect& rect, bool shown)
        {
            auto* window = new CWindowContainer(id, wxS("Test"), wxGetApp().GetSkinContext());
            window->SetConfiguredSize(rect.width, rect.height);
            window->Layout();
            window->Move(rect.x, rect.y, false);
            // Both kinds of window are in the set and laid out; being shown is the one thing that
            // differs.
            if (shown) window->Show();
            wxGetApp().GetWindowSet()->Windows.emplace_back(window);
            return window;
        };
        CWindowContainer* moving = add(wxS("Moving"), c.moving, true);
        add(wxS("Shown"), wxRect(300, 400, 100, 600), true);
        add(wxS("Hidden"), wxRect(700, 400, 100, 100), false);
        EXPECT_EQ(moving->Snap(c.moving), c.snapped) << c.name;
        // The windows go before the settings of this case do, and none is left for the next test.
        wxGetApp().SetWindowSet(nullptr);
    }
}
