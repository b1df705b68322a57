// Tests of where windows go: the links a moved window keeps (the window it hangs below, the screen edges
// it touches), the stored position with the grow-upwards rule and the edges kept, the stack of windows
// never placed, centring and the alarm window, over two displays side by side with panels.
#include "windows/shell/WindowPlacement.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace WindowPlacement;

/// A 1280x1024 primary display with a 30-pixel panel at the bottom, and right of it a 1024x768 one
/// with a 24-pixel panel at the top.
::Test::FakeDisplays TwoDisplays()
{
    return ::Test::FakeDisplays({{wxRect(0, 0, 1280, 1024), wxRect(0, 0, 1280, 994), true},
                                 {wxRect(1280, 0, 1024, 768), wxRect(1280, 24, 1024, 744), false}});
}

std::string Text(const wxPoint& point) { return std::to_string(point.x) + "," + std::to_string(point.y); }
} // namespace

TEST(WindowPlacement, AMovedWindowHangsBelowTheWindowItsTopTouches)
{
    const wxRect above(100, 100, 200, 50); // bottom edge at y = 150
    struct Case
    {
        const char* name;
        wxRect moved;
        bool hangs;
    };
    const Case cases[] = {
        {"flush below", wxRect(100, 150, 200, 40), true},
        {"one pixel lower", wxRect(100, 151, 200, 40), true},
        {"two pixels lower", wxRect(100, 152, 200, 40), false},
        {"one pixel into it", wxRect(100, 149, 200, 40), true},
        {"shifted by the wider width", wxRect(300, 150, 100, 40), true},
        {"shifted past the wider width", wxRect(301, 150, 100, 40), false},
        {"shifted left by a wider own width", wxRect(-200, 150, 300, 40), true},
        {"beside it", wxRect(300, 100, 100, 50), false},
    };
    for (const Case& c : cases) EXPECT_EQ(HangsBelow(c.moved, above), c.hangs) << c.name;
}

TEST(WindowPlacement, ScreenEdgesNameTheWorkAreaEdgesOfTheDisplayOfTheBottomRightCorner)
{
    const auto displays = TwoDisplays();
    const int second = 1 << EDGE_DISPLAY_SHIFT;
    struct Case
    {
        const char* name;
        wxRect moved;
        int edges;
    };
    const Case cases[] = {
        {"top left of the first", wxRect(0, 0, 100, 100), EDGE_LEFT | EDGE_TOP},
        {"one pixel off still touches", wxRect(1, 1, 100, 100), EDGE_LEFT | EDGE_TOP},
        {"two pixels off does not", wxRect(2, 2, 100, 100), 0},
        {"on the panel's edge", wxRect(1180, 894, 100, 100), EDGE_RIGHT | EDGE_BOTTOM},
        {"under the second's panel", wxRect(2204, 24, 100, 100), second | EDGE_RIGHT | EDGE_TOP},
        {"across both: the bottom right decides", wxRect(1200, 24, 200, 100), second | EDGE_TOP},
        {"a corner off every display", wxRect(2250, 700, 100, 100), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ScreenEdges(c.moved, displays), c.edges) << c.name;
}

TEST(WindowPlacement, StoredPositionsFollowGrowUpwardsAndKeepToTheirEdges)
{
    const wxSize size(200, 100);
    // Growing upwards stores the bottom edge, so a taller window grows up from where the user put it.
    EXPECT_EQ(Text(ToStored(wxPoint(10, 300), size, true)), "10,400");
    EXPECT_EQ(Text(ToStored(wxPoint(10, 300), size, false)), "10,300");
    EXPECT_EQ(Text(FromStored(wxPoint(10, 400), wxSize(200, 150), true)), "10,250");
    EXPECT_EQ(Text(FromStored(wxPoint(10, 400), size, false)), "10,400");

    const auto displays = TwoDisplays();
    const int second = 1 << EDGE_DISPLAY_SHIFT;
    struct Case
    {
        const char* name;
        wxPoint position;
        int edges;
        const char* kept;
    };
    const Case cases[] = {
        {"no edges", wxPoint(50, 60), 0, "50,60"},
        {"left and top", wxPoint(50, 60), EDGE_LEFT | EDGE_TOP, "0,0"},
        {"right and bottom of the work area", wxPoint(50, 60), EDGE_RIGHT | EDGE_BOTTOM, "1079,893"},
        {"left wins over right", wxPoint(50, 60), EDGE_LEFT | EDGE_RIGHT, "0,60"},
        {"the second display's top under its panel", wxPoint(1500, 300), second | EDGE_TOP, "1500,24"},
        {"edges of another display change nothing", wxPoint(50, 60), second | EDGE_TOP, "50,60"},
        {"off every display", wxPoint(-500, 60), EDGE_LEFT, "-500,60"},
    };
    for (const Case& c : cases) EXPECT_EQ(Text(KeepToEdges(c.position, size, c.edges, displays)), c.kept) << c.name;
}

TEST(WindowPlacement, NewWindowsStackCentredAndTheAlarmCentresWithoutAStoredPlace)
{
    const auto displays = TwoDisplays();
    wxPoint next(0, 0);
    EXPECT_EQ(Text(Stack(wxSize(200, 100), next, displays)), "540,100");
    EXPECT_EQ(Text(Stack(wxSize(400, 50), next, displays)), "440,200");
    EXPECT_EQ(Text(next), "440,250");

    // Without a display at the origin nothing is stacked.
    const ::Test::FakeDisplays elsewhere({{wxRect(100, 100, 800, 600), wxRect(100, 100, 800, 600), true}});
    wxPoint untouched(0, 0);
    EXPECT_EQ(Text(Stack(wxSize(200, 100), untouched, elsewhere)), "0,0");
    EXPECT_EQ(Text(untouched), "0,0");

    // Centring uses the primary display, whichever is listed first.
    const ::Test::FakeDisplays secondPrimary({{wxRect(0, 0, 1280, 1024), wxRect(0, 0, 1280, 994), false},
                                              {wxRect(1280, 0, 1024, 768), wxRect(1280, 24, 1024, 744), true}});
    EXPECT_EQ(Text(Centred(wxPoint(7, 9), wxSize(200, 100), CENTER_BOTH, displays)), "540,462");
    EXPECT_EQ(Text(Centred(wxPoint(7, 9), wxSize(200, 100), CENTER_HORIZONTAL, secondPrimary)), "1692,9");
    EXPECT_EQ(Text(Centred(wxPoint(7, 9), wxSize(200, 100), CENTER_VERTICAL, secondPrimary)), "7,334");
    EXPECT_EQ(Text(AlarmPosition(false, wxPoint(), wxPoint(7, 9), wxSize(200, 100), displays)), "540,462");
}
