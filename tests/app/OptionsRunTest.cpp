// Tests of the options dialog in the real program on a user's desktop (a wallpaper, openbox, a compositor):
// opened from the main menu, its opacity slider moved, opened again (the same dialog comes back with the
// slider where it was) and OK pressed: the skin windows come back from the refresh with the new opacity,
// and the settings file holds the value. Pictures of the screen are kept in the build folder.
#include "app/ProgramDesktop.h"
#include "app/ProgramRun.h"
#include "support/PrivateDisplay.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/image.h>
#include <wx/log.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace
{
/// The mean brightness of the screen inside the rectangle.
double OptionsRunBrightness(const wxImage& screen, const wxRect& rect)
{
    double total = 0;
    int count = 0;
    for (int y = rect.y; y < rect.GetBottom(); y += 2)
        for (int x = rect.x; x < rect.GetRight(); x += 2)
        {
            total += screen.GetRed(x, y) + screen.GetGreen(x, y) + screen.GetBlue(x, y);
            ++count;
        }
    return count ? total / (3.0 * count) : 0;
}
} // namespace

TEST(OptionsRun, TheOpacityChosenInTheOptionsReachesTheSkinWindowsAndTheSettingsFile)
{
    wxInitAllImageHandlers();
    ::Test::PrivateDisplay display(::Test::PrivateDisplay::DESKTOP);
    ASSERT_TRUE(display.Ready()) << display.Error();
    ProgramRun run;
    run.SetDisplay(display.Name());
    // The autostart entry stays in the private home whatever the box says.
    run.SetVariable("XDG_CONFIG_HOME", (run.Home() + wxS(".config")).ToStdString());
    ProgramDesktop desktop(display.Name());
    const wxString screen = run.Home() + wxS("screen.png");
    const wxString folder = wxString::FromUTF8(SORVANDINE_TEST_BINARY_DIR) + wxS("/");

    unsigned long calendar = 0, dialog = 0, refreshed = 0;
    int dialogs = 0;
    bool sameDialog = false;
    wxRect calendarRect;
    double before = 0, after = 0, opacityBefore = 0, opacityAfter = 0;
    wxImage general, shown;
    bool started = false;
    run.Run({}, "", SIGTERM, &started, "Sorvandine2 started",
            [&](int)
            {
                calendar = desktop.WaitForClient("Calendar .:. Sorvandine2");
                if (!calendar) return;
                calendarRect = desktop.Geometry(calendar);
                ::Test::WaitFor([] { return false; }, 1000); // drawn
                const wxImage first = desktop.Grab(screen);
                if (first.IsOk()) before = OptionsRunBrightness(first, calendarRect);
                opacityBefore = desktop.Opacity(calendar);

                // The main menu (Shift: not the menu of the day under the mouse), then "Options...".
                // The pointer goes to a part of the calendar window that the open dialog leaves free.
                const auto openMenu = [&](const wxRect& client)
                {
                    // The dialog with the window manager's frame round its client area.
                    wxRect dialogRect = client;
                    if (!dialogRect.IsEmpty())
                        dialogRect = wxRect(client.x - 10, client.y - 40, client.width + 20, client.height + 50);
                    wxPoint at(calendarRect.x + calendarRect.width / 2, calendarRect.y + calendarRect.height / 2);
                    if (dialogRect.Contains(at))
                    {
                        if (dialogRect.y > calendarRect.y + 8)
                            at.y = (calendarRect.y + dialogRect.y) / 2;
                        else if (dialogRect.GetBottom() < calendarRect.GetBottom() - 8)
                            at.y = (dialogRect.GetBottom() + calendarRect.GetBottom()) / 2;
                        else if (dialogRect.x > calendarRect.x + 8)
                            at.x = (calendarRect.x + dialogRect.x) / 2;
                        else
                            at.x = (dialogRect.GetRight() + calendarRect.GetRight()) / 2;
                    }
                    desktop.Run("xdotool mousemove " + std::to_string(at.x) + " " + std::to_string(at.y));
                    desktop.Run("xdotool keydown shift click 3 keyup shift");
                    ::Test::WaitFor([] { return false; }, 800);
                    desktop.Run("xdotool key Down Down Down Down Down Down Down Down Down Return");
                    ::Test::WaitFor([] { return false; }, 1000);
                };
                openMenu(wxRect());
                dialog = desktop.WaitForClient("Options .:. Sorvandine2");
                if (!dialog) return;
                ::Test::WaitFor([] { return false; }, 1500);
                general = desktop.Grab(screen);

                // A click halfway along the opacity slider takes its thumb there (the first slider, below
                // the Windows box's check boxes), then OK at the bottom right.
                const wxRect inside = desktop.Geometry(dialog);
                desktop.Run("xdotool mousemove " + std::to_string(inside.x + 315) + " " +
                            std::to_string(inside.y + 472) + " click 1");
                ::Test::WaitFor([] { return false; }, 500);

                // Options again from the main menu: the open dialog comes back, the slider where it was.
                openMenu(inside);
                dialogs = desktop.Count("Options .:. Sorvandine2");
                sameDialog = desktop.Client("Options .:. Sorvandine2") == dialog;
                desktop.Run("xdotool mousemove " + std::to_string(inside.GetRight() - 148) + " " +
                            std::to_string(inside.GetBottom() - 28) + " click 1");

                // The refresh makes the skin windows again.
                refreshed = desktop.WaitForClient("Calendar .:. Sorvandine2", calendar);
                if (!refreshed) return;
                ::Test::WaitFor([&] { return desktop.Opacity(refreshed) < 0.95; }, 10000);
                ::Test::WaitFor([] { return false; }, 1000);
                opacityAfter = desktop.Opacity(refreshed);
                shown = desktop.Grab(screen);
                if (shown.IsOk()) after = OptionsRunBrightness(shown, desktop.Geometry(refreshed));
            });
    ASSERT_TRUE(started) << run.Log();
    if (general.IsOk()) general.SaveFile(folder + wxS("options-run-general.png"), wxBITMAP_TYPE_PNG);
    if (shown.IsOk()) shown.SaveFile(folder + wxS("options-run-after.png"), wxBITMAP_TYPE_PNG);
    ASSERT_NE(calendar, 0u) << run.Log();
    ASSERT_NE(dialog, 0u) << "the options dialog did not open\n" << run.Log();
    EXPECT_EQ(dialogs, 1) << "a second options command opened another dialog";
    EXPECT_TRUE(sameDialog);
    ASSERT_NE(refreshed, 0u) << "no refresh after OK\n" << run.Log();

    wxFileConfig settings(wxEmptyString, wxEmptyString, run.ConfigFolder() + wxS("sorvandine2.ini"), wxEmptyString,
                          wxCONFIG_USE_LOCAL_FILE);
    long stored = -1;
    ASSERT_TRUE(settings.Read(wxS("DefaultSettings/TransparencyNormal"), &stored));
    EXPECT_GT(stored, 40);
    EXPECT_LT(stored, 215);
    EXPECT_NEAR(opacityBefore, 1.0, 0.01);
    EXPECT_NEAR(opacityAfter, stored / 255.0, 0.02);
    // The dark calendar lets the lighter wallpaper through.
    EXPECT_GT(after, before + 10) << "before " << before << ", after " << after;
}
