// Tests of what the application gives the event lists: the control window's menu context.
#include "app/ControlWindow.h"
#include "app/EventListHooks.h"
#include "app/Sorvandine.h"
#include "data/ComponentStore.h"

#include <gtest/gtest.h>
#include <libical/ical.h>

// Calls the same hook twice on one control window, so the second call shows which parts of the
// context are replaced and which carry over from the first.
TEST(EventListHooks, MenuContextTakesTheItemsAndADayWhenGiven)
{
    auto* control = new CControlWindow;
    wxGetApp().SetControlWindow(control);
    const EventListHooks hooks = MakeEventListHooks();
    ASSERT_TRUE(hooks.setMenuContext && hooks.openEditor && hooks.newMenu);

    ComponentEntry entry(icalcomponent_new_from_string("BEGIN:VEVENT\r\nUID:a\r\nEND:VEVENT\r\n"),
                         std::vector<CCalendarHandler*>(), 0);
    const wxDateTime day(17, wxDateTime::Dec, 2026);
    hooks.setMenuContext({&entry}, &day);
    EXPECT_EQ(control->MenuItems, std::vector<ComponentEntry*>({&entry}));
    EXPECT_EQ(control->MenuDate, day);

    // An empty list replaces the items of the call before, while a null day leaves the date alone:
    // MenuDate is still 17 December 2026.
    hooks.setMenuContext({}, nullptr);
    EXPECT_TRUE(control->MenuItems.empty());
    EXPECT_EQ(control->MenuDate, day);
    wxGetApp().SetControlWindow(nullptr);
}
