// Tests of the tooltip window on the test display: the corner a tip opens at against the work area, the
// tips' texts for events and to-dos, a tip freed while it waits for its delay, the wheel and presses on an
// open tip, and a tip that opens where the mouse rests on an item.
#include "windows/lists/ItemListTooltip.h"
#include "windows/items/ItemImage.h"
#include "windows/TestHost.h"
#include "windows/WindowTestItems.h"
#include "windows/shell/WindowTooltip.h"
#include "windows/FakeInput.h"
#include "data/ComponentStore.h"
#include "support/PrivateDisplay.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <libical/ical.h>

#include <memory>
#include <string>
#include <vector>

using WindowTest::ScopedSettings;

namespace
{
/// An item of owner with a skin tip over (0, 0, 100, 50).
CItemImage* AddTippedItem(CWindowContainer& owner)
{
    auto* item = new CItemImage(nullptr, &owner);
    for (const auto& [key, value] :
         std::vector<std::pair<const wxChar*, const wxChar*>>{{wxS("x1"), wxS("0")},
                                                              {wxS("y1"), wxS("0")},
                                                              {wxS("w"), wxS("100")},
                                                              {wxS("h"), wxS("50")},
                                                              {wxS("tooltipText"), wxS("Tip")}})
        item->Set(key, value);
    owner.AddItem(std::unique_ptr<CItem>(item));
    return item;
}
/// The tooltip window of the application and a window of 200 x 100 whose tips it shows.
class TooltipOfAWindow : public ::testing::Test
{
protected:
    TooltipOfAWindow()
    {
        tooltip.SetConfiguredSize(80, 30);
        host.tooltip = &tooltip;
        owner.SetConfiguredSize(200, 100);
    }

    ScopedSettings settings{"[DefaultSettings]\nTransparencyType=1\n"};
    WindowTest::ScopedHost host;
    CWindowTooltip tooltip{host.context};
    CWindowContainer owner{wxS("Main"), wxS("Test"), host.context};
};
} // namespace

TEST(TooltipPlacement, FlipsIntoTheWorkAreaAndShiftsTheTextWithTheMargins)
{
    const wxRect area(100, 100, 600, 400); // right edge 699, top 100
    const wxSize size(80, 30);
    const wxPoint offset(5, 7);
    wxArrayInt margins;
    for (int m : {2, 3, 10, 20}) margins.Add(m);
    struct Case
    {
        wxPoint point;
        int corner;
        wxPoint position;
        wxPoint shift;
    };
    const Case cases[] = {
        {{300, 300}, 1, {295, 277}, {0, 0}},  // room above and to the right
        {{650, 300}, 2, {575, 277}, {8, 0}},  // 650 + 80 passes the right edge
        {{619, 300}, 1, {614, 277}, {0, 0}},  // 619 + 80 = 699 just fits
        {{300, 110}, 3, {295, 117}, {0, 17}}, // 110 - 30 is above the top
        {{300, 130}, 1, {295, 107}, {0, 0}},  // 130 - 30 = 100 just fits
        {{650, 110}, 4, {575, 117}, {8, 17}}, // both
    };
    for (const Case& c : cases)
    {
        const TooltipPlacement placed = WindowPlacement::PlaceTip(area, c.point, size, offset, margins);
        EXPECT_EQ(placed.corner, c.corner) << c.point.x << "," << c.point.y;
        EXPECT_EQ(placed.position, c.position) << c.point.x << "," << c.point.y;
        EXPECT_EQ(placed.shift, c.shift) << c.point.x << "," << c.point.y;
    }
    // No display holds the point: the tip goes to it.
    const TooltipPlacement nowhere = WindowPlacement::PlaceTip(wxRect(), wxPoint(2000, -50), size, offset, margins);
    EXPECT_EQ(nowhere.corner, 1);
    EXPECT_EQ(nowhere.position, wxPoint(2000, -50));
}

TEST(WindowTooltip, TheTrayTipOpensInTheCornerTheWorkAreaLeaves)
{
    ScopedSettings settings("[GlobalSettings]\nTooltipShowDelay=1\n[DefaultSettings]\nTransparencyType=1\n");
    ::Test::ScopedDisplays displays(settings.context, {{wxRect(0, 0, 1280, 1024), wxRect(100, 100, 600, 400), true}});
    CWindowTooltip tooltip(settings.context);
    tooltip.SetConfiguredSize(80, 30);
    tooltip.SetOffset(wxPoint(5, 7));
    auto* background = new CItemImage(nullptr, &tooltip);
    background->Set(wxS("margins"), wxS("1,2,3,4"));
    tooltip.SetBackground(std::unique_ptr<CItemImage>(background));
    ASSERT_EQ(tooltip.Items.front().get(), background);
    tooltip.SetTrayTooltip(std::make_unique<CTooltip>());
    struct Case
    {
        wxPoint point;
        int corner;
        wxPoint position;
        const wxChar* margins;
    };
    const Case cases[] = {
        {{300, 300}, 1, {295, 277}, wxS("1,2,3,4")},
        {{650, 300}, 2, {575, 277}, wxS("3,2,1,4")},
        {{300, 110}, 3, {295, 117}, wxS("1,4,3,2")},
        {{650, 110}, 4, {575, 117}, wxS("3,4,1,2")},
    };
    for (const Case& c : cases)
    {
        tooltip.OpenAt(c.point.x, c.point.y, 30000);
        ASSERT_TRUE(::Test::WaitFor([&] { return tooltip.IsShowing(tooltip.GetTrayTooltip()); }, 10000));
        EXPECT_EQ(tooltip.GetCorner(), c.corner);
        EXPECT_EQ(tooltip.GetPosition(), c.position);
        EXPECT_EQ(tooltip.GetImpl()->GetPosition(), c.position);
        EXPECT_TRUE(tooltip.GetImpl()->IsVisible());
        EXPECT_EQ(background->Get(wxS("frame")), wxString::Format(wxS("%i"), c.corner));
        EXPECT_EQ(background->Get(wxS("margins")), c.margins);
        tooltip.Disable();
        EXPECT_FALSE(tooltip.GetImpl()->IsVisible());
        tooltip.Enable(true);
    }
}

TEST_F(TooltipOfAWindow, ATipFreedWhileItWaitsIsNeverOpened)
{
    CItemImage* item = AddTippedItem(owner);
    ASSERT_TRUE(owner.Layout());
    owner.Draw(true);
    ASSERT_EQ(item->GetTooltips().size(), 1u);

    wxMouseEvent move(wxEVT_MOTION);
    move.SetPosition(wxPoint(10, 10));
    tooltip.OnMouseMove(&owner, move);
    ASSERT_TRUE(tooltip.IsOpening());
    ASSERT_TRUE(tooltip.IsCurrent(item->GetTooltips().front().get()));

    // A full redraw makes the item's tips anew: the waiting one goes, and the window forgets it.
    owner.Draw(true);
    EXPECT_EQ(tooltip.GetCurrentTip(), nullptr);
    EXPECT_FALSE(tooltip.IsOpening());
    EXPECT_TRUE(tooltip.IsEnabled());
    EXPECT_FALSE(tooltip.GetImpl()->IsVisible());

    // The new tip opens as usual.
    tooltip.OnMouseMove(&owner, move);
    EXPECT_TRUE(tooltip.IsCurrent(item->GetTooltips().front().get()));
}

TEST_F(TooltipOfAWindow, TheWheelAndPressesOnAnOpenTipReachTheItemsUnderIt)
{
    auto* box =
        (new WindowTest::BoxItem(&owner, wxS("box")))
            ->With({{wxS("x1"), wxS("0")}, {wxS("y1"), wxS("0")}, {wxS("w"), wxS("200")}, {wxS("h"), wxS("100")}});
    owner.AddItem(std::unique_ptr<CItem>(box));
    CItemImage* item = AddTippedItem(owner);
    ASSERT_TRUE(owner.Layout());
    owner.Move(300, 400, false);
    owner.Draw(true);

    wxMouseEvent move(wxEVT_MOTION);
    move.SetPosition(wxPoint(20, 20));
    tooltip.OnMouseMove(&owner, move);
    ASSERT_TRUE(tooltip.IsCurrent(item->GetTooltips().front().get()));
    tooltip.ShowTip(wxPoint(20, 20));
    box->events.clear();

    // A point of the tip is the owner's point under it.
    const wxPoint under = tooltip.GetPosition() + wxPoint(5, 25) - owner.GetPosition();
    ASSERT_TRUE(wxRect(0, 0, 200, 100).Contains(under)) << under.x << "," << under.y;
    const std::string at = std::to_string(under.x) + "," + std::to_string(under.y);
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.SetPosition(wxPoint(5, 25));
    tooltip.ProcessEvent(press);
    EXPECT_TRUE(tooltip.IsCurrent(item->GetTooltips().front().get()));
    // The wheel scrolls what lies under the tip, and the tip closes: its text no longer fits what is there.
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.SetPosition(wxPoint(5, 25));
    wheel.m_wheelRotation = -120;
    wheel.m_wheelDelta = 120;
    tooltip.ProcessEvent(wheel);
    EXPECT_EQ(tooltip.GetCurrentTip(), nullptr);
    EXPECT_EQ(box->events, (std::vector<std::string>{"LeftDown@" + at, "Wheel@" + at}));
}

// The pointer moves: on a display of its own, so no other test's windows or pointer get in the way.
TEST(BARE, TooltipOpensWhereTheMouseRestsOnAnItem)
{
    ::Test::ExpectPassOnDisplay(::Test::PrivateDisplay::BARE, "WindowTooltipOnDisplay.DISABLED_*");
}

TEST(WindowTooltipOnDisplay, DISABLED_OpensWhereTheMouseRestsOnAnItem)
{
    ScopedSettings settings("[DefaultSettings]\nTransparencyType=1\n");
    ::Test::FakeInput input;
    ASSERT_TRUE(input.Ok());
    WindowTest::ScopedHost host;
    CWindowTooltip tooltip(host.context);
    tooltip.SetConfiguredSize(80, 30);
    host.tooltip = &tooltip;
    CWindowContainer owner(wxS("Main"), wxS("Test"), host.context);
    owner.SetConfiguredSize(200, 100);
    // Something opaque to point at (the region mode cuts the window to what is drawn).
    owner.AddItem(std::unique_ptr<CItem>(
        (new WindowTest::BoxItem(&owner, wxS("box")))
            ->With({{wxS("x1"), wxS("0")}, {wxS("y1"), wxS("0")}, {wxS("w"), wxS("200")}, {wxS("h"), wxS("100")}})));
    CItemImage* item = AddTippedItem(owner);
    ASSERT_TRUE(owner.Layout());
    owner.Move(300, 400, false);
    owner.Draw(true);
    owner.Show();
    ASSERT_TRUE(::Test::WaitFor([&] { return owner.GetImpl()->IsVisible(); }, 10000));
    ASSERT_EQ(item->GetTooltips().size(), 1u);

    // The mouse comes to rest 20 pixels into the item; after the show delay (1 s) the tip's bottom-left
    // corner lies at that point.
    input.MoveTo(10, 10);
    input.MoveTo(320, 420);
    ASSERT_TRUE(::Test::WaitFor([&] { return tooltip.IsShowing(item->GetTooltips().front().get()); }, 10000));
    EXPECT_EQ(tooltip.GetCorner(), 1);
    EXPECT_EQ(tooltip.GetPosition(), wxPoint(320, 390));
    EXPECT_TRUE(tooltip.GetImpl()->IsVisible());

    // Leaving the item's area closes it.
    input.MoveTo(320, 480);
    EXPECT_TRUE(::Test::WaitFor([&] { return tooltip.GetCurrentTip() == nullptr; }, 10000));

    // Back on the item it opens again; leaving the window for the bare desktop (no move reaches the
    // window then) closes it at the next check.
    input.MoveTo(330, 425);
    ASSERT_TRUE(::Test::WaitFor([&] { return tooltip.IsShowing(item->GetTooltips().front().get()); }, 10000));
    EXPECT_EQ(tooltip.GetPosition(), wxPoint(330, 395));
    input.MoveTo(5, 5);
    EXPECT_TRUE(::Test::WaitFor([&] { return tooltip.GetCurrentTip() == nullptr; }, 10000));
    EXPECT_FALSE(tooltip.GetImpl()->IsVisible());
    owner.Hide(true);
}

// ---- Texts --------------------------------------------------------------------------------------------

namespace
{
/// The tip's entries for components given as iCalendar text, as header and text pairs.
std::vector<std::pair<std::string, std::string>> TipTexts(const std::vector<std::string>& components)
{
    std::vector<std::unique_ptr<ComponentEntry>> owned;
    std::vector<ComponentEntry*> entries;
    for (const std::string& text : components)
    {
        icalcomponent* component = icalcomponent_new_from_string(text.c_str());
        EXPECT_NE(component, nullptr) << text;
        owned.push_back(std::make_unique<ComponentEntry>(component, std::vector<CCalendarHandler*>(), 0));
        entries.push_back(owned.back().get());
    }
    // The tip of a window of the application: the texts follow the application's settings.
    CWindowContainer owner(wxS("Main"), wxS("Test"), wxGetApp().GetSkinContext());
    std::unique_ptr<CTooltip> tip =
        CItemListTooltip::CreateTooltip(nullptr, entries, &owner, wxRect(), wxDateTime(17, wxDateTime::Dec, 2026));
    std::vector<std::pair<std::string, std::string>> texts;
    if (!tip) return texts;
    for (const auto& line : tip->Lines) texts.emplace_back(line->Header.utf8_string(), line->Text.utf8_string());
    return texts;
}

std::string Event(const std::string& properties) { return "BEGIN:VEVENT\r\nUID:e\r\n" + properties + "END:VEVENT\r\n"; }

std::string Todo(const std::string& properties) { return "BEGIN:VTODO\r\nUID:t\r\n" + properties + "END:VTODO\r\n"; }
} // namespace

TEST(TooltipTexts, EventsAndTodosAsTheSettingsAsk)
{
    struct Case
    {
        const char* global;   ///< more keys of [GlobalSettings]
        const char* defaults; ///< keys of [DefaultSettings]
        std::string component;
        std::string header;
        std::string text;
    };
    const Case cases[] = {
        {"", "", Event("DTSTART:20261217T100000\r\nDTEND:20261217T113000\r\nSUMMARY:Meeting\r\nLOCATION:Room 4\r\n"),
         "10:00 - 11:30 Meeting (Room 4)", ""},
        // The same start and end: only the start.
        {"", "", Event("DTSTART:20261217T100000\r\nDTEND:20261217T100000\r\nSUMMARY:Call\r\n"), "10:00 Call", ""},
        // A whole day has no times; the description loses its carriage returns.
        {"", "", Event("DTSTART;VALUE=DATE:20261217\r\nSUMMARY:Trip\r\nDESCRIPTION:one\\r\\ntwo\r\n"), "Trip",
         "one\ntwo"},
        {"", "EventListShowLocation=0\n", Event("DTSTART;VALUE=DATE:20261217\r\nSUMMARY:Trip\r\nLOCATION:Away\r\n"),
         "Trip", ""},
        {"", "", Event("DTSTART;VALUE=DATE:20261217\r\n"), "*Empty*", ""},
        {"", "TooltipShowDescription=0\n",
         Event("DTSTART;VALUE=DATE:20261217\r\nSUMMARY:Trip\r\nDESCRIPTION:hidden\r\n"), "Trip", ""},
        // Due and priority only.
        {"TooltipTodoItems=6\n", "",
         Todo("SUMMARY:Report\r\nDTSTART:20261215T080000\r\nDUE:20261220T090000\r\nPRIORITY:1\r\nSTATUS:NEEDS-"
              "ACTION\r\nCATEGORIES:Work\r\n"),
         "Report", "Due: 2026-12-20 09:00\nPriority: High"},
        {"TooltipTodoItems=8\n", "",
         Todo("SUMMARY:Paint\r\nDESCRIPTION:walls\r\nSTATUS:IN-PROCESS\r\nPERCENT-COMPLETE:40\r\n"), "Paint",
         "walls\nStatus: In Progress (40 %)"},
        {"TooltipTodoItems=17\n", "",
         Todo("SUMMARY:Plan\r\nDTSTART:20261215T080000\r\nCATEGORIES:Work\r\nCATEGORIES:Home\r\nPRIORITY:5\r\n"),
         "Plan", "Start: 2026-12-15 08:00\nCategory: Work, Home"},
    };
    for (const Case& c : cases)
    {
        ScopedSettings settings(std::string("[GlobalSettings]\nTimeFormat=%H:%M\nDateFormat=%Y-%m-%d\n") + c.global +
                                "[DefaultSettings]\n" + c.defaults);
        const auto texts = TipTexts({c.component});
        ASSERT_EQ(texts.size(), 1u) << c.component;
        EXPECT_EQ(texts[0].first, c.header) << c.component;
        EXPECT_EQ(texts[0].second, c.text) << c.component;
    }
    EXPECT_TRUE(TipTexts({}).empty());
    EXPECT_EQ(TipTexts({Event("SUMMARY:a\r\n"), Todo("SUMMARY:b\r\n")}).size(), 2u);
}
