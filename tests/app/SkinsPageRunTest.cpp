// Tests of the options' Skins page in the real program on a desktop with a window manager, worked as a user
// works it: Options from the main menu, a click on the page bar's Skins button, the default skin's task
// window chosen in the active windows with the keys and removed, OK. After the program's refresh (no new
// start) the window is gone from the desktop and from the stored active windows; added back from the skins
// tree, it comes back at its stored place. Pictures of the page are kept in the build folder.
#include "app/ProgramDesktop.h"
#include "support/PrivateDisplay.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>

#include <string>

namespace
{
constexpr const char* SKINS_RUN_TASKS = "Todo List .:. Sorvandine2";
// Places on the Skins page in the dialog's inside, as the dialog opens at first (sized for the General
// page): the first row of the skins tree (the skin), the first row of the active windows (the Alarm
// group) and the add button between the trees.
const wxPoint SKINS_RUN_FIRST_SKIN(89, 90);
const wxPoint SKINS_RUN_FIRST_ACTIVE(350, 90);
const wxPoint SKINS_RUN_ADD(250, 177);

/// The active windows the settings file holds now, "skin/name," each.
std::string SkinsRunStoredActive(const ProgramRun& run)
{
    wxFileConfig file(wxEmptyString, wxEmptyString, run.ConfigFolder() + wxS("sorvandine2.ini"), wxEmptyString,
                      wxCONFIG_USE_LOCAL_FILE, wxConvAuto());
    std::string active;
    const long count = file.ReadLong(wxS("/ActiveSkins/Count"), 0);
    for (long i = 1; i <= count; ++i)
        active += (file.Read(wxString::Format(wxS("/ActiveSkins/Window%ld/Skin"), i)) + wxS("/") +
                   file.Read(wxString::Format(wxS("/ActiveSkins/Window%ld/Name"), i)) + wxS(","))
                      .utf8_string();
    return active;
}

/// What one pass through the Skins page did: the calendar window made again by the refresh after OK, and
/// the task window then (0 when it does not show).
struct SkinsRunPass
{
    bool dialog = false;
    bool page = false; ///< the page bar's Skins button pressed
    unsigned long calendar = 0;
    unsigned long tasks = 0;
    std::string stored;
};
} // namespace

TEST(SkinsPageRun, ATaskWindowSwitchedOffIsGoneAndSwitchedOnComesBackAtItsPlace)
{
    ::Test::PrivateDisplay display(::Test::PrivateDisplay::MANAGED);
    ASSERT_TRUE(display.Ready()) << display.Error();
    ProgramRun run;
    run.SetDisplay(display.Name());
    ::Test::WriteFile(run.ConfigFolder() + wxS("sorvandine2.ini"),
                      "[GlobalSettings]\nFirstRun=0\nAdvancedSkin=1\n[ActiveSkins]\nCount=6\n"
                      "[ActiveSkins/Window1]\nSkin=Shadow4\nName=Alarm\n"
                      "[ActiveSkins/Window2]\nSkin=Shadow4\nName=Tooltip\n"
                      "[ActiveSkins/Window3]\nSkin=Shadow4\nName=TrayIcon\n"
                      "[ActiveSkins/Window4]\nSkin=Shadow4\nName=Calendar\n"
                      "[ActiveSkins/Window5]\nSkin=Shadow4\nName=Event List\n"
                      "[ActiveSkins/Window6]\nSkin=Shadow4\nName=Todo List\n"
                      "[OverriddenSettings/Shadow4/Todo List]\nWindowPositionX=610\nWindowPositionY=330\n");
    ProgramDesktop desktop(display.Name());

    unsigned long calendar = 0, tasks = 0;
    wxRect tasksBefore, tasksAfter;
    SkinsRunPass off, on;
    bool goneStays = false;
    // Options from the main menu, the Skins page from the page bar, the keys on the page, OK; then waits for
    // the refresh to make the calendar window again and looks for the task window.
    const auto pass = [&](SkinsRunPass& result, const std::string& name, const wxPoint& tree, const std::string& keys,
                          const wxPoint& button, bool tasksShown)
    {
        const unsigned long dialog = desktop.OpenOptions(calendar);
        if (!dialog) return;
        result.dialog = true;
        result.page = desktop.PressPageButton(dialog, ProgramDesktop::PAGE_SKINS);
        if (!result.page) return;
        desktop.Shot(name + "-page");
        desktop.Click(dialog, tree);
        desktop.Run("xdotool key --delay 120 " + keys);
        if (button != wxDefaultPosition) desktop.Click(dialog, button);
        desktop.Shot(name + "-changed");
        desktop.Keys(dialog, "alt+o");
        result.calendar = desktop.WaitForClient(ProgramDesktop::CALENDAR_TITLE, calendar);
        if (!result.calendar) return;
        calendar = result.calendar;
        // The refresh shows the skin's windows together; the task window comes with the calendar or not at all.
        ::Test::WaitFor([&] { return (desktop.Client(SKINS_RUN_TASKS) != 0) == tasksShown; }, 10000);
        ProgramDesktop::Settle(1500);
        result.tasks = desktop.Client(SKINS_RUN_TASKS);
        result.stored = SkinsRunStoredActive(run);
        desktop.Shot(name + "-desktop");
    };

    bool started = false;
    run.Run({}, "", SIGTERM, &started, "Sorvandine2 started",
            [&](int)
            {
                calendar = desktop.WaitForClient(ProgramDesktop::CALENDAR_TITLE);
                tasks = calendar ? desktop.WaitForClient(SKINS_RUN_TASKS) : 0;
                if (!tasks) return;
                tasksBefore = desktop.Geometry(tasks);
                ProgramDesktop::Settle(1000); // drawn

                // Off: a click in the active windows, End chooses the last of them (the task window), Delete
                // removes it.
                pass(off, "skins-run-off", SKINS_RUN_FIRST_ACTIVE, "End Delete", wxDefaultPosition, false);
                if (!off.calendar) return;
                // Still gone a while later: not a window on its way.
                ProgramDesktop::Settle(2000);
                goneStays = desktop.Client(SKINS_RUN_TASKS) == 0;

                // On: a click on the skin in the skins tree, Right opens it, End chooses its last window (the
                // task window), and the add button adds it.
                pass(on, "skins-run-on", SKINS_RUN_FIRST_SKIN, "Right End", SKINS_RUN_ADD, true);
                if (on.tasks) tasksAfter = desktop.Geometry(on.tasks);
            });
    ASSERT_TRUE(started) << run.Log();
    ASSERT_NE(tasks, 0u) << "no task window at first\n" << run.Log();
    EXPECT_EQ(tasksBefore.GetPosition(), wxPoint(610, 330));

    ASSERT_TRUE(off.dialog) << "the options dialog did not open\n" << run.Log();
    ASSERT_TRUE(off.page) << "the Skins button did not show pressed";
    ASSERT_NE(off.calendar, 0u) << "no refresh after OK\n" << run.Log();
    EXPECT_EQ(off.tasks, 0u) << "the task window still shows after the refresh";
    EXPECT_TRUE(goneStays);
    EXPECT_EQ(off.stored, "Shadow4/Alarm,Shadow4/Tooltip,Shadow4/TrayIcon,Shadow4/Calendar,Shadow4/Event List,");

    ASSERT_TRUE(on.dialog) << "the options dialog did not open again\n" << run.Log();
    ASSERT_TRUE(on.page) << "the Skins button did not show pressed";
    ASSERT_NE(on.calendar, 0u) << "no refresh after the second OK\n" << run.Log();
    ASSERT_NE(on.tasks, 0u) << "the task window did not come back\n" << run.Log();
    EXPECT_EQ(tasksAfter.GetPosition(), tasksBefore.GetPosition());
    EXPECT_EQ(on.stored, "Shadow4/Alarm,Shadow4/Tooltip,Shadow4/TrayIcon,Shadow4/Calendar,Shadow4/Event List,"
                         "Shadow4/Todo List,");
    EXPECT_TRUE(run.Messages().empty()) << run.Messages();
}
