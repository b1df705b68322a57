// Tests of the real program on a desktop with a window manager: a calendar added on the options dialog's
// Calendars page through the new-calendar wizard (a new local file in a folder of the test's own),
// with the keyboard as a user works the dialogs, is there at once after OK: a script adds an event to it
// and the event lands in its file. Pictures of the wizard's pages and of the page are kept in the build
// folder.
#include "app/ProgramRun.h"
#include "support/PrivateDisplay.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <string>
#include <vector>

namespace
{
/// The display of the run and what the test asks of it with the X tools.
class CalendarsRunDisplay
{
public:
    explicit CalendarsRunDisplay(const std::string& name) : m_Name(name) {}
    std::string Run(const std::string& command) const
    {
        return ::Test::CommandOutput("DISPLAY=" + m_Name + " " + command + " 2>&1");
    }
    /// The managed window of that title, 0 when there is none (waits up to 15 s).
    unsigned long WaitForWindow(const std::string& title) const
    {
        unsigned long id = 0;
        ::Test::WaitFor(
            [&]
            {
                const std::string found = Run("xdotool search --onlyvisible --name '^" + title + "$'");
                id = std::strtoul(found.c_str(), nullptr, 10);
                return id != 0;
            },
            15000);
        return id;
    }
    /// Gives the window the focus and sends the keys (xdotool key names, separated by blanks).
    void Keys(unsigned long window, const std::string& keys) const
    {
        Run("xdotool windowactivate --sync " + std::to_string(window));
        wxMilliSleep(300);
        Run("xdotool key --clearmodifiers --delay 120 " + keys);
    }
    void Type(unsigned long window, const std::string& text) const
    {
        Run("xdotool windowactivate --sync " + std::to_string(window));
        Run("xdotool type --delay 30 '" + text + "'");
    }
    void Shot(const std::string& name) const
    {
        wxMilliSleep(400);
        Run("import -window root '" SORVANDINE_TEST_BINARY_DIR "/" + name + ".png'");
    }

private:
    std::string m_Name;
};
} // namespace

TEST(CalendarsPageRun, ACalendarAddedThroughTheWizardWorksAtOnceAfterOk)
{
    ::Test::PrivateDisplay display(::Test::PrivateDisplay::DESKTOP);
    ASSERT_TRUE(display.Ready()) << display.Error();
    ProgramRun run;
    run.SetDisplay(display.Name());
    run.SetVariable("SORVANDINE2_TEST_OPTIONS_PAGE", "calendars");
    CalendarsRunDisplay desktop(display.Name());
    ::Test::TempDir folder;
    const wxString file = folder / wxS("trips.ics");

    // Each second: an event for the calendar "Trips" once it exists; until then, the options dialog, once
    // per script state (the refresh after OK starts a new one).
    ::Test::WriteFile(run.Program() + wxS("scripts/probe.lua"),
                      "local opened = false\n"
                      "local done = false\n"
                      "Sorvandine_CreateTimer(1000, function()\n"
                      "  if done then return end\n"
                      "  local uid = Sorvandine_CreateComponent('BEGIN:VEVENT\\r\\nUID:trip-1\\r\\n"
                      "SUMMARY:Train to the coast\\r\\nDTSTART;VALUE=DATE:20270105\\r\\n"
                      "DTEND;VALUE=DATE:20270106\\r\\nEND:VEVENT\\r\\n', 'Trips')\n"
                      "  if uid then\n"
                      "    done = true\n"
                      "    Sorvandine_FlushComponents()\n"
                      "    Sorvandine_Log('added to Trips: ' .. uid)\n"
                      "  elseif not opened then\n"
                      "    opened = true\n"
                      "    Sorvandine_OpenDialog('options')\n"
                      "  end\n"
                      "end)\n");

    bool started = false;
    bool wizardSeen = false, finished = false;
    std::string saved;
    run.Run({}, "", SIGTERM, &started, "Sorvandine2 started",
            [&](int)
            {
                const unsigned long options = desktop.WaitForWindow("Options .:. Sorvandine2");
                if (!options) return;
                desktop.Shot("calendars-run-page");
                desktop.Keys(options, "alt+a");
                const unsigned long wizard = desktop.WaitForWindow("Create a new calendar");
                if (!wizard) return;
                wizardSeen = true;
                desktop.Shot("calendars-run-wizard-type");
                // The iCalendar files come first among the types; Next, then the file name (the field has
                // the focus), Next, the name and Finish.
                desktop.Keys(wizard, "alt+n");
                wxMilliSleep(1500);
                desktop.Type(wizard, ::Test::Text(file));
                desktop.Shot("calendars-run-wizard-settings");
                desktop.Keys(wizard, "alt+n");
                wxMilliSleep(1500);
                desktop.Type(wizard, "Trips");
                desktop.Shot("calendars-run-wizard-name");
                desktop.Keys(wizard, "alt+f");
                wxMilliSleep(1500);
                desktop.Shot("calendars-run-added");
                desktop.Keys(options, "alt+o");
                finished = ::Test::WaitFor(
                    [&]
                    {
                        saved = ::Test::ReadFile(file);
                        return saved.find("Train to the coast") != std::string::npos;
                    },
                    20000);
            });
    ASSERT_TRUE(started) << run.Log();
    ASSERT_TRUE(wizardSeen) << run.Log();
    EXPECT_TRUE(finished) << saved << "\n" << run.Log();
    EXPECT_NE(run.Log().find("added to Trips: trip-1"), std::string::npos) << run.Log();
    EXPECT_NE(saved.find("UID:trip-1"), std::string::npos) << saved;
    // The new calendar is in the settings with its file, and the wizard's temporary group is gone.
    const std::string settings = ::Test::ReadFile(run.ConfigFolder() + wxS("sorvandine2.ini"));
    EXPECT_NE(settings.find("Name=Trips"), std::string::npos) << settings;
    EXPECT_NE(settings.find("[iCalendar\\ Format/Trips]\nFilename=" + ::Test::Text(file)), std::string::npos)
        << settings;
    EXPECT_EQ(settings.find("Dummy"), std::string::npos) << settings;
    EXPECT_TRUE(run.Messages().empty()) << run.Messages();
}
