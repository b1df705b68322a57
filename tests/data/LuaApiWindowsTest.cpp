// Tests of the script API's window functions against stand-in skin windows of an installed window
// set: listing, hiding and showing with the settings, items, skin elements, sizes and positions,
// window event handlers and placing by name.
#include "data/LuaTestSupport.h"

#include "skin/Element.h"
#include "windows/shell/Item.h"

using namespace LuaTest;

namespace
{
class LuaApiWindows : public LuaFixture
{
protected:
    LuaApiWindows()
    {
        calendar = new TestWindow(wxS("Calendar"), wxS("Shadow"));
        copy = new TestWindow(wxS("Calendar.1"), wxS("Shadow"));
        todo = new TestWindow(wxS("Todo"), wxS("Shadow"), wxSize(120, 80));
        other = new TestWindow(wxS("Calendar"), wxS("Other"));
        for (const wxChar* id : {wxS("Title"), wxS("List")})
        {
            // The raw pointer serves to fill in the values first; AddItem() then takes the item
            // over through the unique_ptr, so nothing here deletes it. Title goes in before List,
            // which makes them items 0 and 1.
            auto* item = new TestItem(todo, id);
            for (const auto& [key, value] : {std::pair{wxS("x1"), wxS("10")}, std::pair{wxS("y1"), wxS("20")},
                                             std::pair{wxS("w"), wxS("30")}, std::pair{wxS("h"), wxS("40")}})
                item->Set(key, value);
            todo->AddItem(std::unique_ptr<CItem>(item));
        }
        skin = new CSkin(wxS("Shadow"));
        skin->AddElement(std::make_unique<CElementBitmap>(wxS("Background")), false);
        set = InstallWindows({calendar, copy, nullptr, todo, other}, {skin});
    }

    TestWindow* calendar;
    TestWindow* copy;
    TestWindow* todo;
    TestWindow* other;
    CSkin* skin;
    CWindowSet* set;
};
} // namespace

TEST_F(LuaApiWindows, GetWindowsNumbersFromZeroInSetOrder)
{
    // The four names are picked by index because table.concat starts at 1 and would leave out key
    // 0. The loop at the end counts what a script finds that walks the list from 1: numbers 1, 2
    // and 3.
    EXPECT_EQ(Run("local windows = Sorvandine_GetWindows()\n"
                  "listed = table.concat({ windows[0], windows[1], windows[2], windows[3] }, ',')\n"
                  "afterLast = windows[4]\n"
                  "fromOne = 0\n"
                  "for i = 1, 10 do if windows[i] then fromOne = fromOne + 1 end end"),
              "");
    EXPECT_EQ(Global("listed"), "Shadow::Calendar,Shadow::Calendar.1,Shadow::Todo,Other::Calendar");
    EXPECT_EQ(Global("afterLast"), "nil");
    EXPECT_EQ(Global("fromOne"), "3"); // a loop from 1 misses the first window
}

TEST_F(LuaApiWindows, HideShowAndVisibilityFollowTheStoredSetting)
{
    const CConfig* config = wxGetApp().GetConfig();
    EXPECT_EQ(Run("assert(Sorvandine_IsWindowVisible('shadow::todo') == true)\n"
                  "Sorvandine_HideWindow('shadow::todo')\n"
                  "assert(select('#', Sorvandine_IsWindowVisible('Todo')) == 0, 'hidden gives nothing')"),
              "");
    // Hiding has to arrive in three places: the setting in memory, the state of the window and the
    // value written to disk. Showing is checked against the last two below.
    EXPECT_FALSE(config->WindowVisible.Get(wxS("Shadow"), wxS("Todo")));
    EXPECT_EQ(todo->GetState(), WINDOW_STATE_HIDDEN);
    EXPECT_EQ(settings.OnDiskValue(wxS("OverriddenSettings/Shadow/Todo/WindowVisible")), wxS("0"));

    EXPECT_EQ(Run("Sorvandine_ShowWindow('Todo')\nassert(Sorvandine_IsWindowVisible('Todo'))"), "");
    EXPECT_EQ(todo->GetState(), WINDOW_STATE_SHOWN);
    EXPECT_EQ(settings.OnDiskValue(wxS("OverriddenSettings/Shadow/Todo/WindowVisible")), wxS("1"));

    // A name without skin and copy number reaches every copy in every skin.
    EXPECT_EQ(Run("Sorvandine_HideWindow('CALENDAR')"), "");
    // Skin and Id are both needed here: two of the three windows have the Id "Calendar" and differ
    // only in their skin.
    for (const CWindowBase* window : {calendar, copy, other})
        EXPECT_FALSE(config->WindowVisible.Get(window->GetSkinName(), window->Id)) << window->Id;
    // One visible window of several is enough.
    EXPECT_EQ(Run("Sorvandine_ShowWindow('Other::Calendar')\nassert(Sorvandine_IsWindowVisible('Calendar'))"), "");

    // A window hidden for having no content is not shown, but its setting is on.
    copy->SetState(WINDOW_STATE_EMPTY);
    // The setting of this copy was turned off by HideWindow('CALENDAR') above, so the true read
    // below can only come from this call.
    EXPECT_EQ(Run("Sorvandine_ShowWindow('Calendar.1')"), "");
    EXPECT_EQ(copy->GetState(), WINDOW_STATE_EMPTY);
    EXPECT_TRUE(config->WindowVisible.Get(wxS("Shadow"), wxS("Calendar.1")));

    // An unknown name is no script error: Run() still gives an empty text and only a warning is
    // logged.
    EXPECT_EQ(Run("Sorvandine_ShowWindow('Nowhere')"), "");
    EXPECT_TRUE(Logged("WARNING: Lua_ShowWindow(): The window \"Nowhere\" was not found."));
}

TEST_F(LuaApiWindows, SizeAndPositionOfTheFirstWindowFound)
{
    CConfig* config = wxGetApp().GetConfig();
    // Both links get a value first, so that the 0 and the empty text read further down prove that
    // setting a position cleared them.
    config->LinkedScreenEdge.Set(wxS("Shadow"), wxS("Todo"), 5);
    config->LinkedWindow.Set(wxS("Shadow"), wxS("Todo"), wxS("Shadow::Calendar"));
    std::vector<std::pair<int, wxPoint>> moves;
    todo->Bind(wxEVT_MOVE,
               [&](wxMoveEvent& event)
               {
                   // The id is kept with the position because the check below looks for a move
                   // event with id 1. Skip() lets the window handle the event as usual.
                   moves.emplace_back(event.GetId(), event.GetPosition());
                   event.Skip();
               });

    // 'Calendar' fits three windows and is still answered, with the size of the first. firstWidth
    // takes the width alone; the height, the second result, is dropped.
    EXPECT_EQ(Run("width, height = Sorvandine_GetWindowSize('Todo')\n"
                  "Sorvandine_SetWindowPosition('Shadow::Todo', 120, 240)\n"
                  "x, y = Sorvandine_GetWindowPosition('todo')\n"
                  "firstWidth = Sorvandine_GetWindowSize('Calendar')"),
              "");
    EXPECT_EQ(Global("width") + "x" + Global("height"), "120x80");
    EXPECT_EQ(Global("x") + "," + Global("y"), "120,240");
    EXPECT_EQ(Global("firstWidth"), "100");
    EXPECT_EQ(todo->GetPosition(), wxPoint(120, 240));
    EXPECT_EQ(config->LinkedScreenEdge.Get(wxS("Shadow"), wxS("Todo")), 0);
    EXPECT_EQ(config->LinkedWindow.Get(wxS("Shadow"), wxS("Todo")), wxS(""));
    // One event with id 1 and the new position is enough. Other moves may be in the list as well,
    // so neither their number nor their order is checked.
    const bool sentMoveOne =
        std::any_of(moves.begin(), moves.end(),
                    [](const auto& move) { return move.first == 1 && move.second == wxPoint(120, 240); });
    EXPECT_TRUE(sentMoveOne);

    // An empty name counts as a missing parameter and has its own warning, apart from that for a
    // name which fits no window.
    EXPECT_EQ(Run("assert(select('#', Sorvandine_GetWindowPosition('')) == 0)"), "");
    EXPECT_TRUE(Logged("WARNING: Lua_GetWindowPosition(): The window parameter is missing."));
}

TEST_F(LuaApiWindows, ItemsOfExactlyOneWindow)
{
    // Item lists start at 0 as the window list does. Unlike the size functions, the item functions
    // refuse a name that fits several windows: 'Calendar' returns no values here, just as an empty
    // or unknown name does.
    EXPECT_EQ(Run("local items = Sorvandine_GetAllItems('Shadow::Todo')\n"
                  "listed = items[0] .. ',' .. items[1]\n"
                  "width = Sorvandine_GetItemValue('Todo', 'Title', 'w')\n"
                  "Sorvandine_SetItemValue('Todo', 'List', 'w', '44')\n"
                  "assert(select('#', Sorvandine_GetAllItems('')) == 0)\n"
                  "assert(select('#', Sorvandine_GetAllItems('Calendar')) == 0)\n"
                  "assert(select('#', Sorvandine_GetAllItems('Nowhere')) == 0)\n"
                  "assert(select('#', Sorvandine_GetItemValue('Todo', 'Clock', 'w')) == 0)\n"
                  "Sorvandine_SetItemValue('Todo', 'Clock', 'w', '1')"),
              "");
    EXPECT_EQ(Global("listed"), "Title,List");
    EXPECT_EQ(Global("width"), "30");
    // Items[1] is List, the second item the fixture adds. Its "w" was 30, so 44 comes from the
    // script.
    EXPECT_EQ(todo->Items[1]->Get(wxS("w")), wxS("44"));
    // The texts must match letter for letter: the warning for setting a value has no quotes round
    // Clock, the one for reading has.
    for (const char* warning : {"Lua_GetAllItems(): Found more than one window called \"Calendar\".",
                                "Lua_GetAllItems(): Unable to find window \"Nowhere\".",
                                "Lua_GetItemValue(): Unable to find item \"Clock\" from window \"Todo\".",
                                "Lua_SetItemValue(): Unable to find item Clock from window \"Todo\"."})
        EXPECT_TRUE(Logged(warning)) << warning;
    EXPECT_FALSE(Logged("Lua_GetAllItems(): Unable to find window \"\"."));
}

TEST_F(LuaApiWindows, ElementsOfASkinByItsExactName)
{
    // Names of values ignore case: "File" is read back as 'file' and "Opacity" as "opacity". Names
    // of skins do not: 'shadow' finds nothing although Shadow is there.
    EXPECT_EQ(Run("Sorvandine_SetElementValue('Shadow', 'Background', 'Opacity', '40')\n"
                  "Sorvandine_SetElementValue('Shadow', 'Background', 'File', 'back.png')\n"
                  "image = Sorvandine_GetElementValue('Shadow', 'Background', 'file')\n"
                  "assert(select('#', Sorvandine_GetElementValue('shadow', 'Background', 'File')) == 0)"),
              "");
    EXPECT_EQ(Global("image"), "back.png");
    EXPECT_EQ(skin->Get(wxS("Background"), wxS("opacity")), wxS("40"));
    EXPECT_TRUE(Logged("WARNING: Lua_GetElementValue(): The skin \"shadow\" cannot be found. Is it active?"));
}

TEST_F(LuaApiWindows, WindowEventHandlersNeedExactlyOneWindow)
{
    // One call that works and two that are refused: the id 13 already draws the warning, and
    // 'Calendar' fits three windows. Neither refusal raises an error in the script.
    EXPECT_EQ(Run("Sorvandine_SetEventHandler(function() end, 3, 'Todo', 'data')\n"
                  "Sorvandine_SetEventHandler(function() end, 13, 'Todo')\n"
                  "Sorvandine_SetEventHandler(function() end, 3, 'Calendar')"),
              "");
    // A window without a handler for an event gives -1, otherwise the value is a key into Lua's
    // registry.
    EXPECT_NE(todo->GetEventHandler(3), -1);
    EXPECT_EQ(calendar->GetEventHandler(3), -1);
    EXPECT_TRUE(Logged("WARNING: The event id (13) is larger than maximum (13)"));
    EXPECT_TRUE(Logged("WARNING: Lua_SetEventHandler(): Found more than one window called \"Calendar\"."));
    // The stored reference is the script's function.
    lua_rawgeti(L, LUA_REGISTRYINDEX, todo->GetEventHandler(3));
    EXPECT_EQ(lua_type(L, -1), LUA_TFUNCTION);
    lua_pop(L, 1);
}

TEST_F(LuaApiWindows, RedrawWithANamePlacesTheWindowsFound)
{
    ::Test::ScopedDisplays displays({{wxRect(0, 0, 1280, 1024), wxRect(0, 0, 1280, 1000), true}});
    // The pinned display makes the positions predictable: a window 100 wide on 1280 is centred at
    // x = (1280 - 100) / 2 = 590. Each further window lies 50 below the one before, in set order.
    EXPECT_EQ(Run("Sorvandine_Redraw(0, 'Calendar')\nSorvandine_Redraw(1, 'Nowhere')"), "");
    // Never placed before: centred and stacked from y = 100 with one position for all of them.
    EXPECT_EQ(calendar->GetPosition(), wxPoint(590, 100));
    EXPECT_EQ(copy->GetPosition(), wxPoint(590, 150));
    EXPECT_EQ(other->GetPosition(), wxPoint(590, 200));
    EXPECT_EQ(todo->GetPosition(), wxPoint(0, 0));
    EXPECT_TRUE(Logged("WARNING: Lua_Redraw(): The window \"Nowhere\" was not found."));
}
