// Tests of what the application answers the skin windows: the control window's menu context.
#include "app/ControlWindow.h"
#include "app/Sorvandine.h"
#include "data/ComponentStore.h"
#include "windows/shell/AppRequests.h"

#include <gtest/gtest.h>
#include <libical/ical.h>

// Runs one requests object through a full context, a partial one, a cleared date and no control
// window; each step relies on the state the previous one left.
TEST(ApplicationRequests, MenuContextTakesTheItemsAndADayWhenGiven)
{
    auto* control = new CControlWindow;
    wxGetApp().SetControlWindow(control);
    CAppRequests* requests = wxGetApp().GetSkinContext().Requests();
    ASSERT_NE(requests, nullptr);

    // The menu context holds this entry's address, not a copy, so the entry has to outlive every
    // check of MenuItems.
    ComponentEntry entry(icalcomponent_new_from_string("BEGIN:VEVENT\r\nUID:a\r\nEND:VEVENT\r\n"),
                         std::vector<CCalendarHandler*>(), 0);
    const wxDateTime day(17, wxDateTime::Dec, 2026);
    requests->SetMenuContext(wxS("Skin"), wxS("events"), {&entry}, &day);
    EXPECT_EQ(control->MenuItems, std::vector<ComponentEntry*>({&entry}));
    EXPECT_EQ(control->MenuDate, day);
    EXPECT_EQ(control->MenuSkin, wxS("Skin"));
    EXPECT_EQ(control->MenuWindow, wxS("events"));

    // An empty item list replaces the old items, whereas a null day changes nothing, so 17
    // December 2026 survives this call.
    requests->SetMenuContext(wxS("Other"), wxS("tasks"), {}, nullptr);
    EXPECT_TRUE(control->MenuItems.empty());
    EXPECT_EQ(control->MenuDate, day) << "without a day the previous one stays";
    EXPECT_EQ(control->MenuWindow, wxS("tasks"));

    // Since a null day keeps the date, clearing it takes this separate call.
    requests->ForgetMenuDate();
    EXPECT_FALSE(control->MenuDate.IsValid());
    wxGetApp().SetControlWindow(nullptr);
    // Without a control window nothing is kept, and nothing breaks.
    requests->SetMenuContext(wxS("Skin"), wxS("events"), {&entry}, &day);
    requests->ForgetMenuDate();
    // With no control window registered, the caller gets a null menu and must check for it.
    EXPECT_EQ(requests->CreateMainMenu(nullptr, wxPoint(0, 0)), nullptr);
}
