// Tests of the program's popup menu and the skin tooltips: no tip opens while a menu exists, nested menus
// (a submenu open in its menu) and tooltip windows made or reset meanwhile included; the real popup runs
// on an X display of its own, driven from the keyboard.
#include "dialogs/ContextMenu.h"
#include "support/PrivateDisplay.h"
#include "support/TestSupport.h"
#include "windows/shell/SkinContext.h"
#include "windows/shell/Tooltip.h"
#include "windows/shell/WindowTooltip.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <memory>
#include <string>

namespace
{
/// Whether a tray tip would start opening in the tooltip window now.
bool TipWouldOpen(CWindowTooltip& tooltip)
{
    if (!tooltip.GetTrayTooltip()) tooltip.SetTrayTooltip(std::make_unique<CTooltip>());
    tooltip.OpenAt(200, 200, 1000);
    const bool opening = tooltip.GetCurrentTip() != nullptr;
    tooltip.Disable(); // closes it again
    tooltip.Enable(false);
    return opening;
}
} // namespace

TEST(ContextMenu, NestedMenusKeepEveryTooltipWindowQuietUntilTheLastIsGone)
{
    CWindowTooltip before(CSkinContext::Alone());
    ASSERT_TRUE(before.IsEnabled());
    ASSERT_TRUE(TipWouldOpen(before));

    auto menu = std::make_unique<CContextMenu>();
    auto* submenu = new CContextMenu;
    submenu->Append(wxID_ANY, wxS("Inner"));
    menu->AppendSubMenu(submenu, wxS("Outer"));
    EXPECT_EQ(CContextMenu::GetOpenCount(), 2);
    EXPECT_FALSE(before.IsEnabled());
    EXPECT_FALSE(TipWouldOpen(before));

    // A redraw resets the tooltip window's own disables: the menus' stay.
    before.Enable(true);
    EXPECT_FALSE(before.IsEnabled());
    // A tooltip window made while the menus are open (a refresh) is quiet too.
    CWindowTooltip during(CSkinContext::Alone());
    EXPECT_FALSE(during.IsEnabled());
    EXPECT_FALSE(TipWouldOpen(during));

    // The submenu goes with its menu.
    menu.reset();
    EXPECT_EQ(CContextMenu::GetOpenCount(), 0);
    for (CWindowTooltip* tooltip : {&before, &during})
    {
        EXPECT_TRUE(tooltip->IsEnabled());
        EXPECT_TRUE(TipWouldOpen(*tooltip));
    }

    // And the next menu quiets both again: neither counts a menu it never saw.
    {
        CContextMenu next;
        EXPECT_FALSE(before.IsEnabled());
        EXPECT_FALSE(during.IsEnabled());
    }
    EXPECT_TRUE(before.IsEnabled());
    EXPECT_TRUE(during.IsEnabled());
}

TEST(ContextMenu, ATooltipWindowsOwnDisableOutlivesAMenu)
{
    CWindowTooltip tooltip(CSkinContext::Alone());
    tooltip.Disable(); // a to-do list dragging an item, say
    {
        CContextMenu menu;
        EXPECT_FALSE(tooltip.IsEnabled());
    }
    EXPECT_FALSE(tooltip.IsEnabled()) << "the window's own disable is still in force";
    tooltip.Enable(false);
    EXPECT_TRUE(tooltip.IsEnabled());
}

TEST(ContextMenu, APoppedUpSubmenuKeepsTheTooltipsQuiet)
{
    ::Test::ExpectPassOnDisplay(::Test::PrivateDisplay::BARE, "ContextMenuOnDisplay.DISABLED_NestedPopup");
}

TEST(ContextMenuOnDisplay, DISABLED_NestedPopup)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("Menu"), wxPoint(50, 50), wxSize(300, 200));
    frame->Show();
    ::Test::WaitFor([&] { return frame->IsShownOnScreen(); }, 5000);
    CWindowTooltip tooltip(CSkinContext::Alone());

    auto* menu = new CContextMenu;
    auto* submenu = new CContextMenu;
    const int inner = wxWindow::NewControlId();
    submenu->Append(inner, wxS("Inner entry"));
    menu->AppendSubMenu(submenu, wxS("Outer"));
    menu->Append(wxWindow::NewControlId(), wxS("Other entry"));

    // Down selects "Outer", Right opens the submenu; once it is on the screen the checks run, then
    // Return takes its entry, which closes both.
    int opened = 0;
    bool submenuShown = false, quietWhileOpen = false, quietAfterReset = false, newWindowQuiet = false;
    int chosen = 0;
    wxUIActionSimulator input;
    frame->Bind(wxEVT_MENU_OPEN,
                [&](wxMenuEvent& event)
                {
                    event.Skip();
                    ++opened;
                    if (event.GetMenu() == submenu && !submenuShown)
                    {
                        submenuShown = true;
                        frame->CallAfter(
                            [&]
                            {
                                quietWhileOpen = !tooltip.IsEnabled() && !TipWouldOpen(tooltip);
                                tooltip.Enable(true); // the heartbeat's redraw meanwhile
                                quietAfterReset = !tooltip.IsEnabled();
                                CWindowTooltip made(CSkinContext::Alone());
                                newWindowQuiet = !made.IsEnabled();
                                input.Char(WXK_RETURN);
                            });
                    }
                    else if (opened == 1)
                        frame->CallAfter(
                            [&]
                            {
                                wxMilliSleep(150); // the menu takes the keyboard once mapped
                                input.Char(WXK_DOWN);
                                input.Char(WXK_RIGHT);
                            });
                });
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent& event) { chosen = event.GetId(); });
    // A lost key must fail the test, not hang it.
    wxTimer watchdog;
    watchdog.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { input.Char(WXK_ESCAPE); });
    watchdog.Start(15000);
    frame->PopupMenu(menu, wxPoint(20, 20));
    watchdog.Stop();

    EXPECT_TRUE(submenuShown);
    EXPECT_TRUE(quietWhileOpen);
    EXPECT_TRUE(quietAfterReset);
    EXPECT_TRUE(newWindowQuiet);
    ::Test::WaitFor([&] { return chosen != 0; }, 5000);
    EXPECT_EQ(chosen, inner);
    // Closed but not yet deleted: the menu still exists, so tips stay quiet until it goes.
    EXPECT_FALSE(tooltip.IsEnabled());
    delete menu;
    EXPECT_TRUE(tooltip.IsEnabled());
    EXPECT_TRUE(TipWouldOpen(tooltip));
    frame->Destroy();
    ::Test::WaitFor([] { return false; }, 50);
}
