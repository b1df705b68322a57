// Window tests: the main menu pops up for real on the hidden control window, both as the tray icon shows
// it and at a point as the skin windows show it, and the entry the user picks with the keyboard reaches
// the control window's commands.
#include "app/ControlWindow.h"
#include "app/Sorvandine.h"
#include "support/PrivateDisplay.h"
#include "windows/FakeInput.h"
#include "windows/special/TrayIcon.h"

#include <gtest/gtest.h>
#include <wx/menu.h>

#include <string>

namespace
{
void RunMainMenuOnDisplayCase(const std::string& test)
{
    ::Test::ExpectPassOnDisplay(::Test::PrivateDisplay::BARE, "MainMenuOnDisplay.DISABLED_" + test);
}

/// Pops the main menu up by the given way and picks "Refresh" with the keyboard.
void ChooseRefresh(bool fromTray)
{
    ::Test::ScopedAppObjects app;
    ::Test::CommandRecorder commands(app.ControlWindow());
    CControlWindow& control = app.ControlWindow();
    ASSERT_FALSE(control.IsShown());
    CTrayIcon tray(wxGetApp().GetSkinContext());

    // Once the menu is on the screen (and holds the keyboard), the user walks up from its end past
    // "Exit", "Manager..." and "Options..." to "Refresh" and takes it.
    int opened = 0;
    ::Test::FakeInput input;
    ASSERT_TRUE(input.Ok());
    control.Bind(wxEVT_MENU_OPEN,
                 [&](wxMenuEvent& event)
                 {
                     event.Skip();
                     if (++opened > 1) return;
                     control.CallAfter(
                         [&]
                         {
                             for (int i = 0; i < 4; ++i) input.Key("Up");
                             input.Key("Return");
                         });
                 });
    std::unique_ptr<wxMenu> menu(control.CreateMenu(nullptr, wxPoint(0, 0)));
    ASSERT_NE(menu, nullptr);
    // Both return when the menu has closed.
    if (fromTray)
        ASSERT_TRUE(tray.PopupMenu(menu.get()));
    else
    {
        menu->SetEventHandler(control.GetEventHandler());
        ASSERT_TRUE(control.PopupMenu(menu.get(), wxPoint(300, 200)));
    }
    EXPECT_GT(opened, 0) << "the menu was on the screen";
    EXPECT_FALSE(control.IsShown()) << "the control window stays hidden";

    // The entry reaches the control window (through the tray icon's forwarding to its queue), which
    // posts the refresh.
    ASSERT_TRUE(::Test::WaitFor([&] { return commands.Count(ID_CMD_REFRESH) == 1; }, 10000));
}
} // namespace

TEST(MainMenu, PopsUpFromTheTrayIconOnTheHiddenControlWindow) { RunMainMenuOnDisplayCase("FromTheTrayIcon"); }
TEST(MainMenu, PopsUpAtAPointOfTheHiddenControlWindow) { RunMainMenuOnDisplayCase("AtAPoint"); }
TEST(MainMenuOnDisplay, DISABLED_FromTheTrayIcon) { ChooseRefresh(true); }
TEST(MainMenuOnDisplay, DISABLED_AtAPoint) { ChooseRefresh(false); }
