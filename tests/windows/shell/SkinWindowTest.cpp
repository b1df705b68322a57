// Tests of skin windows on X displays of their own, driven by real input: dragging with snapping under a
// window manager, script handlers stopping a click, the saved position read back by the next start, the
// "Copy" mode's grabbed background and the fades (with a compositor, on the program's fake clock).
#include "windows/WindowTestItems.h"

#include "windows/FakeInput.h"
#include "windows/build/WindowSet.h"
#include "windows/ScreenProbe.h"
#include "core/Util.h"
#include "data/LuaState.h"
#include "platform/ScreenPixels.h"
#include "support/PrivateDisplay.h"
#include "support/TestSupport.h"

#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <lauxlib.h>
#include <lua.h>

#include <cstdlib>
#include <string>
#include <vector>

using WindowTest::BoxItem;
using WindowTest::ScopedSettings;

namespace
{
// Runs the DISABLED_ twin of a test on a private X display. The prefix keeps googletest from
// running that body in an ordinary run, where the profile's window manager or compositor could be
// missing. Each assertion returns from this void helper alone, which is enough because the calling
// test does nothing else.
void RunOnDisplay(::Test::PrivateDisplay::Profile profile, const std::string& test)
{
    ::Test::PrivateDisplay display(profile);
    ASSERT_TRUE(display.Ready()) << display.Error();
    // The filter must match the name that DISPLAY_TEST generates: NAME "FadesFollowTheClock"
    // becomes SkinWindowOnDisplay.DISABLED_FadesFollowTheClock.
    const ::Test::PrivateDisplay::Run run = display.RunTests("SkinWindowOnDisplay.DISABLED_" + test);
    // The number of tests run is in the message so that a name matching nothing can be told from a
    // failed check.
    EXPECT_TRUE(run.Passed()) << "ran " << run.testsRun << ", failed " << run.failures << "\n" << run.errors;
}
} // namespace

/// A case run on a display of the profile: the test PROFILE.NAME runs SkinWindowOnDisplay.DISABLED_NAME.
#define DISPLAY_TEST(PROFILE, NAME)                                                                                    \
    void NAME##OnDisplay();                                                                                            \
    TEST(PROFILE, NAME) { RunOnDisplay(::Test::PrivateDisplay::PROFILE, #NAME); }                                      \
    TEST(SkinWindowOnDisplay, DISABLED_##NAME) { NAME##OnDisplay(); }                                                  \
    void NAME##OnDisplay()

namespace
{
/// A skin window of one opaque box item filling it, placed and shown, in the application's window set.
CWindowContainer* AddWindow(const wxString& id, const wxRect& rect, const wxColour& colour = *wxRED)
{
    // A window set must be in place before this is called, so tests declare a ScopedWindowSet
    // first.
    CWindowSet* set = wxGetApp().GetWindowSet();
    auto* window = new CWindowContainer(id, wxS("Test"), wxGetApp().GetSkinContext());
    window->SetConfiguredSize(rect.width, rect.height);
    auto* box = new BoxItem(window, wxS("box"), colour);
    box->Set(wxS("w"), wxString::Format(wxS("%d"), rect.width));
    box->Set(wxS("h"), wxString::Format(wxS("%d"), rect.height));
    window->AddItem(std::unique_ptr<CItem>(box));
    // From here the set holds the window and no test deletes it. The returned pointer, and those
    // taken from its Items, must not be used after the set is replaced.
    set->Windows.emplace_back(window);
    // EXPECT and not ASSERT, because googletest's ASSERT macros return without a value and this
    // function returns the window.
    EXPECT_TRUE(window->Layout());
    window->Move(rect.x, rect.y, false);
    window->Redraw(true, false);
    window->Show();
    return window;
}

/// The application's window set for the scope.
struct ScopedWindowSet
{
    // Declare this after ScopedSettings: locals are destroyed in reverse order, so the windows go
    // while their settings still exist.
    ScopedWindowSet() { wxGetApp().SetWindowSet(new CWindowSet); }
    ~ScopedWindowSet() { wxGetApp().SetWindowSet(nullptr); }
};

// Waits until the X server has processed the requests sent so far, so that a probe afterwards does
// not read the screen before them.
void Sync() { gdk_display_sync(gdk_display_get_default()); }

/// Lets the toolkit run for a moment (events of other programs arrive meanwhile).
void Pump()
{
    ::Test::WaitFor([] { return false; }, 50);
}

/// Drags with the left button from one screen point to another in steps, optionally holding a key.
void Drag(::Test::FakeInput& input, const wxPoint& from, const wxPoint& to, const std::string& holding = "")
{
    // The pointer arrives and its events are handled before anything is pressed, so the press
    // finds a window that already knows where the pointer is.
    input.MoveTo(from.x, from.y);
    Pump();
    // The key goes down before the button and comes up after it, so the modifier is held for the
    // whole drag, including the release.
    if (!holding.empty()) input.KeyState(holding, true);
    input.Button(1, true);
    Pump();
    const int steps = 10;
    for (int i = 1; i <= steps; ++i)
    {
        // Multiplying before dividing makes the last step land exactly on the target. From x 110
        // to 245 the first step is 110 + 135 * 1 / 10 = 123 and the tenth is 110 + 135 = 245.
        input.MoveTo(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
        Pump();
    }
    input.Button(1, false);
    if (!holding.empty()) input.KeyState(holding, false);
    Pump();
}

using WindowTest::Probe;
using WindowTest::Shows;

using ::Test::ColourText;

} // namespace

DISPLAY_TEST(MANAGED, DragSnapsToTheNeighbourUnlessShiftIsHeld)
{
    // The 5 px gap left by the drag is inside the snap distance of 10, so without Shift the right
    // edge goes from 295 to 300 and the left edge from 195 to 200.
    ScopedSettings settings("[DefaultSettings]\nTransparencyType=1\nSnapDistance=10\nSaveWindowPosition=0\n");
    ScopedWindowSet set;
    ::Test::FakeInput input;
    ASSERT_TRUE(input.Ok());
    struct Case
    {
        const char* name;
        const char* holding;
        int expectedX;
    };
    // The other window's left edge is at 300; the drag ends with a 5 px gap (right edge at 295).
    const Case cases[] = {{"snaps: the edges touch", "", 200}, {"Shift held: nothing snaps", "Shift_L", 195}};
    CWindowContainer* other = AddWindow(wxS("Other"), wxRect(300, 200, 100, 80), *wxBLUE);
    for (const Case& c : cases)
    {
        // The case name is part of the id because the window of the previous case stays in the
        // set, hidden.
        CWindowContainer* moving = AddWindow(wxString(wxS("Moving")) + c.name, wxRect(60, 200, 100, 80));
        // Input sent before the window is on the screen would miss it, so the test waits for both
        // colours, each read in the middle of its window.
        ASSERT_TRUE(Shows(wxPoint(110, 240), *wxRED)) << c.name;
        ASSERT_TRUE(Shows(wxPoint(350, 240), *wxBLUE)) << c.name;
        // Grab 50 px from the left edge; let go where the left edge is 195.
        Drag(input, wxPoint(110, 240), wxPoint(245, 240), c.holding);
        // The window manager and the X server take part in the drag, so its end is waited for and
        // not expected as soon as Drag returns.
        EXPECT_TRUE(::Test::WaitFor([&] { return !moving->IsDragging(); }, 10000)) << c.name;
        EXPECT_EQ(moving->GetPosition(), wxPoint(c.expectedX, 200)) << c.name;
        // The container keeps a position of its own beside that of the native window. Both must
        // have the snapped value, or a later move would start from the wrong place.
        EXPECT_EQ(moving->GetImpl()->GetPosition(), wxPoint(c.expectedX, 200)) << c.name;
        // A hidden window is not snapped to, so this one, though still in the set, cannot disturb
        // the next case.
        moving->Hide(true);
        Pump();
    }
    EXPECT_EQ(other->GetPosition(), wxPoint(300, 200));
}

// Real clicks go through a Lua handler first. Its answer false keeps the press from the box, while
// true and nil let it through. In none of the cases may the window start to drag.
DISPLAY_TEST(MANAGED, ScriptHandlerReturningFalseStopsTheClick)
{
    ScopedSettings settings("[DefaultSettings]\nTransparencyType=1\n");
    ScopedWindowSet set;
    lua_State* L = Lua_CreateState();
    wxGetApp().SetLuaState(L);
    ::Test::FakeInput input;
    CWindowContainer* window = AddWindow(wxS("Main"), wxRect(100, 100, 120, 60));
    auto* box = static_cast<BoxItem*>(window->Items.front().get());
    // An item that takes the press keeps the window from dragging. In the "false" case the box
    // never sees it, so there the script's answer alone has to prevent the drag.
    box->answer = EVENT_RESULT_HANDLED;
    ASSERT_TRUE(Shows(wxPoint(150, 130), *wxRED));
    struct Case
    {
        const char* result;
        size_t itemPresses;
    };
    const Case cases[] = {{"false", 0}, {"true", 1}, {"nil", 1}};
    // The clicks fall at x 155, 180 and 205, all inside the window, which reaches from 100 to 220.
    int x = 130;
    for (const Case& c : cases)
    {
        // Each click elsewhere, so that no two make a double click.
        x += 25;
        box->events.clear();
        // The chunk is a function that returns the handler. Calling it leaves the handler on the
        // Lua stack, and luaL_ref pops it into the registry and gives the number the window keeps.
        const std::string chunk =
            std::string("return function(e) clicks = (clicks or 0) + 1 lastX = e.x return ") + c.result + " end";
        ASSERT_EQ(luaL_loadstring(L, chunk.c_str()), 0);
        lua_call(L, 0, 1);
        // Event 0 is the left button going down.
        window->SetEventHandler(0, luaL_ref(L, LUA_REGISTRYINDEX), wxEmptyString);
        // Clears the counter, so that "clicks or 0" starts again from 0 and each case waits for
        // its own click.
        lua_pushnil(L);
        lua_setglobal(L, "clicks");
        input.MoveTo(x, 130);
        Pump();
        input.Click(1);
        // Reads the global afresh at each poll. While it is still nil lua_tointeger gives 0, and
        // the pop keeps the stack level however often the wait calls this.
        auto clicks = [&]
        {
            lua_getglobal(L, "clicks");
            const int n = static_cast<int>(lua_tointeger(L, -1));
            lua_pop(L, 1);
            return n;
        };
        // A click that reaches the box leaves at least two events, the press and the release,
        // hence the factor 2. With "false" the second condition holds from the start and just the
        // handler is waited for.
        EXPECT_TRUE(::Test::WaitFor([&] { return clicks() == 1 && box->events.size() >= c.itemPresses * 2; }, 10000))
            << c.result;
        // Gives a press that should have been stopped the time to arrive, or the count of 0 below
        // would prove little.
        Pump();
        size_t presses = 0;
        // rfind with position 0 tests for a prefix, since the recorded text goes on with the
        // coordinates. The bool adds 0 or 1.
        for (const std::string& event : box->events) presses += event.rfind("LeftDown", 0) == 0;
        EXPECT_EQ(presses, c.itemPresses) << c.result;
        lua_getglobal(L, "lastX");
        EXPECT_EQ(lua_tointeger(L, -1), x - 100) << c.result; // window coordinates
        lua_pop(L, 1);
        EXPECT_FALSE(window->IsDragging()) << c.result;
        EXPECT_EQ(window->GetPosition(), wxPoint(100, 100)) << c.result;
    }
    // The windows go first, while the Lua state that their handler references belong to is still
    // set.
    wxGetApp().SetWindowSet(nullptr);
    wxGetApp().SetLuaState(nullptr);
}

// Makes a full round: drag, write the settings file, read it into fresh settings and place a new
// window from it. With GrowUpwards the file holds the bottom edge, so writing and reading must
// convert in opposite ways to end at the same top-left.
DISPLAY_TEST(MANAGED, PositionSavedAfterAMoveIsReadBackByTheNextStart)
{
    struct Case
    {
        const char* name;
        std::string settings;
        int savedY; ///< WindowPositionY in the file
    };
    // Dragged by (+70, +40) from (100, 100): the top-left lands at (170, 140); the window is 80 high.
    const Case cases[] = {{"top edge", "", 140}, {"GrowUpwards keeps the bottom edge", "GrowUpwards=1\n", 220}};
    for (const Case& c : cases)
    {
        // With SnapDistance=0 no screen edge or window can pull the drop away from (170, 140).
        ScopedSettings settings("[DefaultSettings]\nTransparencyType=1\nSnapDistance=0\n" + c.settings);
        {
            // This inner scope is the first run of the program. Its set and window are gone before
            // the file is read, so nothing but the file carries the position over.
            ScopedWindowSet set;
            ::Test::FakeInput input;
            CWindowContainer* window = AddWindow(wxS("Main"), wxRect(100, 100, 120, 80));
            ASSERT_TRUE(Shows(wxPoint(150, 130), *wxRED)) << c.name;
            Drag(input, wxPoint(150, 130), wxPoint(220, 170));
            EXPECT_TRUE(::Test::WaitFor([&] { return window->GetPosition() == wxPoint(170, 140); }, 10000))
                << c.name << " at " << window->GetPosition().x << "," << window->GetPosition().y;
            EXPECT_TRUE(::Test::WaitFor([&] { return !window->IsDragging(); }, 10000));
            // Lets the events that follow the end of the drag be handled, so that the new position
            // is among the pending settings when they are written.
            Pump();
            // Shut-down writes what is pending.
            settings.Config().WritePendingSettings();
        }
        const wxString text = wxString::FromUTF8(::Test::ReadFile(settings.Path()).c_str());
        EXPECT_NE(text.Find(wxString::Format(wxS("WindowPositionY=%d"), c.savedY)), wxNOT_FOUND) << c.name << text;

        // The next start: settings read from the file, a new window placed by the application.
        settings.Reload();
        ScopedWindowSet set;
        auto* window = new CWindowContainer(wxS("Main"), wxS("Test"), wxGetApp().GetSkinContext());
        // The height is needed to turn a saved bottom edge back into a top: 220 - 80 = 140.
        window->SetConfiguredSize(120, 80);
        wxGetApp().GetWindowSet()->Windows.emplace_back(window);
        wxPoint next(0, 0);
        wxGetApp().PlaceWindow(window, false, &next);
        EXPECT_EQ(window->GetPosition(), wxPoint(170, 140)) << c.name;
    }
}

// In this mode the window is opaque and draws a picture of what lay beneath it under its items.
// The test follows that picture from the grab to the screen, then takes the real background away
// to show that the picture is what is seen.
DISPLAY_TEST(BARE, CopyModeShowsTheGrabbedBackgroundUnderTheWindow)
{
    ScopedSettings settings("[DefaultSettings]\nTransparencyType=0\n[GlobalSettings]\nCopyTransparencySleepTime=50\n");
    ScopedWindowSet set;
    // What lies beneath: a blue window.
    wxEvtHandler owner;
    // A bare native window with no container behind it. Its events go to the plain handler, which
    // must outlive it and is therefore declared first.
    CWindowImplWin32 beneath(&owner);
    ASSERT_TRUE(beneath.Create());
    beneath.SetSize(wxSize(300, 300));
    beneath.Move(wxPoint(50, 50));
    wxImage blue(300, 300);
    blue.SetRGB(wxRect(0, 0, 300, 300), 0, 0, 255);
    beneath.SetBitmap(blue);
    beneath.SetAlpha(false, 255);
    beneath.Show(true);
    // The blue must be on the screen before the grab, or the grab would take whatever the display
    // showed there before.
    ASSERT_TRUE(Shows(wxPoint(150, 150), *wxBLUE));

    // A window whose left half is a red item, its right half transparent.
    auto* window = new CWindowContainer(wxS("Main"), wxS("Test"), wxGetApp().GetSkinContext());
    window->SetConfiguredSize(100, 100);
    window->AddItem(std::unique_ptr<CItem>(
        (new BoxItem(window, wxS("half")))
            ->With({{wxS("x1"), wxS("0")}, {wxS("y1"), wxS("0")}, {wxS("w"), wxS("50")}, {wxS("h"), wxS("100")}})));
    // A green square right of it, placed relative to its right edge.
    window->AddItem(std::unique_ptr<CItem>((new BoxItem(window, wxS("square"), *wxGREEN))
                                               ->With({{wxS("x1"), wxS("10r")},
                                                       {wxS("origin1"), wxS("TOP-RIGHT")},
                                                       {wxS("y1"), wxS("10")},
                                                       {wxS("w"), wxS("20")},
                                                       {wxS("h"), wxS("20")}})));
    wxGetApp().GetWindowSet()->Windows.emplace_back(window);
    // Layout gives the window its size and the items their rectangles, which the grab and the
    // drawing need.
    ASSERT_TRUE(window->Layout());
    window->Move(100, 100, false);
    window->Show();
    window->Redraw(true, true); // hides, grabs what is beneath, draws and shows again
    // The grab happens while the window is hidden, so a copied background alone is not the end of
    // it: the window must also be shown again.
    EXPECT_TRUE(::Test::WaitFor([&] { return window->GetCopiedBackground().IsOk() && window->IsShown(); }, 10000));
    EXPECT_EQ(window->GetCopiedBackground().GetSize(), wxSize(100, 100));
    // Pixel (70, 50) of the copy is (170, 150) on the screen, inside the blue window and under the
    // transparent half.
    EXPECT_EQ(ColourText(wxColour(window->GetCopiedBackground().GetRed(70, 50),
                                  window->GetCopiedBackground().GetGreen(70, 50),
                                  window->GetCopiedBackground().GetBlue(70, 50))),
              ColourText(*wxBLUE));
    Sync();
    EXPECT_TRUE(Shows(wxPoint(125, 150), *wxRED)) << ColourText(Probe(wxPoint(125, 150)));
    EXPECT_TRUE(Shows(wxPoint(175, 150), *wxBLUE)) << ColourText(Probe(wxPoint(175, 150)));
    // The square starts 10 px right of the red item's edge, at 50 + 10 = 60, and is 20 px wide. On
    // the screen it covers x 160 to 180 and y 110 to 130, with this probe in its middle.
    EXPECT_TRUE(Shows(wxPoint(170, 120), *wxGREEN)) << ColourText(Probe(wxPoint(170, 120)));
    // The window is opaque: moving what lay beneath does not show through until the next grab.
    beneath.Show(false);
    // The server must have taken the blue window away and the events must have been handled, or
    // the probe could pass merely because nothing had changed yet.
    Sync();
    Pump();
    EXPECT_TRUE(Shows(wxPoint(175, 150), *wxBLUE)) << ColourText(Probe(wxPoint(175, 150)));
    // Runs when the variable names a file: saves a picture of the whole display for a person to
    // look at. The result of the command is not checked.
    if (const char* shot = std::getenv("SORVANDINE_SCREENSHOT"))
        std::system((std::string("import -window root ") + shot).c_str());
}

// Plays each case as a list of steps at given times, without waiting. The alpha follows from the
// clock and not from the number of ticks: 250 ms into a fade of 500 it is 255 * 250 / 500 = 127,
// cut down from 127.5, and late ticks leave the final value alone.
DISPLAY_TEST(COMPOSITED, FadesFollowTheClock)
{
    // Fades need per-pixel alpha. Without a compositor the windows would be in the region mode and
    // the alphas below would not come about.
    ASSERT_TRUE(CWindowImplWin32::GetCapabilities() & CAPABILITY_NATIVE_ALPHA);
    enum Step
    {
        SHOW,
        HIDE,
        ENTER,
        LEAVE,
        DELAY, ///< the fade delay timer fires
        TICK,  ///< the fade timer fires
    };
    struct Action
    {
        int at; ///< ms after the start
        Step step;
        // Alpha, state and shown are what must hold right after the step. A window that has just
        // begun to fade in is shown with alpha 0, and one hidden at once keeps alpha 255.
        int alpha;
        int state;
        bool shown;
    };
    // A new fade starts from the present alpha: hiding at 127 gives 63 after half the time. The
    // hover fade runs between the two settings, so halfway from 128 to 255 it is at 128 + 127 / 2
    // = 191.
    struct Case
    {
        const char* name;
        std::string settings;
        std::vector<Action> actions;
    };
    const int S = WINDOW_STATE_SHOWN, H = WINDOW_STATE_HIDDEN;
    const Case cases[] = {
        {"duration 0 shows and hides at once", "FadeDuration=0\n", {{0, SHOW, 255, S, true}, {0, HIDE, 255, H, false}}},
        {"duration 500",
         "FadeDuration=500\n",
         {{0, SHOW, 0, S, true},
          {250, TICK, 127, S, true},
          {499, TICK, 254, S, true},
          {500, TICK, 255, S, true},
          {900, TICK, 255, S, true},
          {1000, HIDE, 255, S, true},
          {1250, TICK, 127, S, true},
          {1500, TICK, 0, H, false}}},
        {"Hide during a fade-in fades out from where it is; Show fades in from 0",
         "FadeDuration=500\n",
         {{0, SHOW, 0, S, true},
          {250, TICK, 127, S, true},
          {250, HIDE, 127, S, true},
          {500, TICK, 63, S, true},
          {750, TICK, 0, H, false},
          {800, SHOW, 0, S, true},
          {1300, TICK, 255, S, true}}},
        {"hover fade stops at full opacity",
         "FadeDuration=500\nTransparencyNormal=128\nTransparencyMouseOver=255\n",
         {{0, SHOW, 0, S, true},
          {500, TICK, 128, S, true},
          {600, ENTER, 128, S, true},
          {600, DELAY, 128, S, true},
          {850, TICK, 191, S, true},
          {1100, TICK, 255, S, true},
          {5000, TICK, 255, S, true},
          {5000, LEAVE, 255, S, true},
          {5000, DELAY, 255, S, true},
          {5500, TICK, 128, S, true}}},
        {"a hover fade to 0 stops at 1",
         "FadeDuration=100\nTransparencyMouseOver=0\n",
         {{0, SHOW, 0, S, true},
          {100, TICK, 255, S, true},
          {100, ENTER, 255, S, true},
          {100, DELAY, 255, S, true},
          {200, TICK, 1, S, true}}},
    };
    const wxDateTime start(17, wxDateTime::Dec, 2026, 10, 0, 0);
    for (const Case& c : cases)
    {
        ScopedSettings settings("[DefaultSettings]\nTransparencyType=2\n" + c.settings);
        // A new window for each case, so that no fade or hover state is carried over.
        CWindowContainer window(wxS("Main"), wxS("Test"), wxGetApp().GetSkinContext());
        window.SetConfiguredSize(40, 40);
        ASSERT_TRUE(window.Layout());
        window.Move(10, 10, false);
        for (const Action& a : c.actions)
        {
            // The clock is set before the step because the handlers compute from the present time.
            // The loop never runs the toolkit, so the timer events made here are the ones that
            // drive the fades.
            CUtil::SetNowOverride(start + wxTimeSpan::Milliseconds(a.at));
            wxMouseEvent enter(wxEVT_ENTER_WINDOW), leave(wxEVT_LEAVE_WINDOW);
            wxTimerEvent timer;
            timer.SetEventType(wxEVT_TIMER);
            switch (a.step)
            {
            case SHOW: window.Show(); break;
            case HIDE: window.Hide(false); break;
            case ENTER: window.ProcessEvent(enter); break;
            case LEAVE: window.ProcessEvent(leave); break;
            case DELAY:
            case TICK:
                // Handlers are matched by event type and id. The two timers differ just in the id,
                // so it decides whether the delay ends or the fade moves on.
                timer.SetId(a.step == DELAY ? ID_TIMER_FADE_DELAY : ID_TIMER_FADE);
                window.ProcessEvent(timer);
                break;
            }
            EXPECT_EQ(window.GetAlpha(), a.alpha) << c.name << " at " << a.at;
            EXPECT_EQ(window.GetState(), a.state) << c.name << " at " << a.at;
            EXPECT_EQ(window.IsShown(), a.shown) << c.name << " at " << a.at;
        }
    }
    // An invalid date ends the override, so that tests run later in this process see the real time
    // again.
    CUtil::SetNowOverride(wxDateTime());
}

namespace
{
/// Counts the presses that reach a native window.
class PressCounter : public wxEvtHandler
{
public:
    // Reports each event as processed, so nothing is passed on to further handlers.
    bool ProcessEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_LEFT_DOWN) ++presses;
        return true;
    }
    int presses = 0;
};
} // namespace

// Follows the once-a-second check of the pointer through its life: not running at first, started
// by the pointer entering, and stopped by itself after it has left.
DISPLAY_TEST(BARE, TheCursorCheckRunsWhileThePointerIsInside)
{
    ScopedSettings settings("[DefaultSettings]\nTransparencyType=1\n");
    ScopedWindowSet set;
    ::Test::FakeInput input;
    // The pointer starts outside the place where the window will appear, or the window would be
    // entered the moment it is shown.
    input.MoveTo(10, 10);
    Pump();
    CWindowContainer* window = AddWindow(wxS("Main"), wxRect(100, 100, 100, 100));
    auto* box = static_cast<BoxItem*>(window->Items.front().get());
    ASSERT_TRUE(Shows(wxPoint(150, 150), *wxRED));
    Pump();
    EXPECT_FALSE(window->IsCursorCheckRunning()) << "no pointer inside: nothing to check every second";

    input.MoveTo(140, 140);
    Pump();
    input.MoveTo(150, 150);
    // Being inside is known once the server's event has arrived. The check is started by then, so
    // the next line needs no wait of its own.
    ASSERT_TRUE(::Test::WaitFor([&] { return window->GetImpl()->IsMouseInside(); }, 10000));
    EXPECT_TRUE(window->IsCursorCheckRunning());

    // Out again: the leave reaches the window, and the check stops at its next tick.
    input.MoveTo(400, 400);
    // The pointer at (400, 400) is (300, 300) from the window's corner at (100, 100), which is the
    // motion the box must get last.
    ASSERT_TRUE(::Test::WaitFor([&] { return !window->GetImpl()->IsMouseInside(); }, 10000));
    EXPECT_TRUE(::Test::WaitFor([&] { return !window->IsCursorCheckRunning(); }, 10000));
    // The items see the pointer go: a motion outside the window within a second of the leave.
    EXPECT_TRUE(::Test::WaitFor([&] { return !box->events.empty() && box->events.back() == "Move@300,300"; }, 10000))
        << (box->events.empty() ? std::string() : box->events.back());
    wxGetApp().SetWindowSet(nullptr);
}

// A click-through window must let clicks fall to what lies beneath even while hovered, and take
// them while Control is held. Both receivers count, so a click that went to the wrong one or to
// both is noticed.
DISPLAY_TEST(COMPOSITED, HoveredClickThroughWindowLetsClicksPassUnlessAModifierIsHeld)
{
    ScopedSettings settings("[DefaultSettings]\nTransparencyType=2\nClickThrough=1\nFadeDuration=0\n");
    ScopedWindowSet set;
    ::Test::FakeInput input;
    // Declared before the native window that sends its events here, so that it is destroyed after
    // it.
    PressCounter beneathOwner;
    CWindowImplWin32 beneath(&beneathOwner);
    ASSERT_TRUE(beneath.Create());
    beneath.SetSize(wxSize(300, 300));
    beneath.Move(wxPoint(50, 50));
    wxImage blue(300, 300);
    blue.SetRGB(wxRect(0, 0, 300, 300), 0, 0, 255);
    beneath.SetBitmap(blue);
    beneath.SetAlpha(false, 255);
    beneath.Show(true);
    ASSERT_TRUE(Shows(wxPoint(60, 60), *wxBLUE));

    CWindowContainer* window = AddWindow(wxS("Main"), wxRect(100, 100, 100, 100));
    auto* box = static_cast<BoxItem*>(window->Items.front().get());
    box->answer = EVENT_RESULT_HANDLED;
    // Puts the skin window directly above the blue one. Without it the stacking would be left to
    // chance and the red might never show.
    window->GetImpl()->Raise(&beneath);
    ASSERT_TRUE(Shows(wxPoint(150, 150), *wxRED));
    auto boxPresses = [&]
    {
        int n = 0;
        for (const std::string& event : box->events) n += event.rfind("LeftDown", 0) == 0;
        return n;
    };

    // Hovered: the click goes to the window beneath.
    input.MoveTo(140, 140);
    Pump();
    input.MoveTo(150, 150);
    Pump();
    input.Click(1);
    EXPECT_TRUE(::Test::WaitFor([&] { return beneathOwner.presses == 1; }, 10000)) << beneathOwner.presses;
    EXPECT_EQ(boxPresses(), 0);

    // Control held over it: the watch makes it clickable again.
    input.KeyState("Control_L", true);
    Pump();
    ::Test::WaitFor([] { return false; }, 300); // the watch looks every 100 ms
    // The pointer moves again after the change, so that the second click lands on a window that
    // already accepts input, and at another point than the first.
    input.MoveTo(160, 160);
    Pump();
    input.Click(1);
    EXPECT_TRUE(::Test::WaitFor([&] { return boxPresses() == 1; }, 10000)) << boxPresses();
    input.KeyState("Control_L", false);
    // The second click must not have gone through as well.
    EXPECT_EQ(beneathOwner.presses, 1);
    wxGetApp().SetWindowSet(nullptr);
}
