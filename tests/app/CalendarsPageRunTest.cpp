// Tests of the real program on a desktop with a window manager: a calendar added on the options dialog's
// Calendars page (Options from the main menu, the page from the page bar) through the new-calendar wizard
// (a new local file in a folder of the test's own), with the mouse and the keyboard as a user works the
// dialogs, is there at once after OK: a script adds an event to it and the event lands in its file, and
// the main menu's calendar list has it. Pictures of the wizard's pages, of the page and of the menu are
// kept in the build folder.
#include "app/ProgramDesktop.h"
#include "support/PrivateDisplay.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/filename.h>

#include <string>

TEST(CalendarsPageRun, ACalendarAddedThroughTheWizardWorksAtOnceAfterOk)
{
    ::Test::PrivateDisplay display(::Test::PrivateDisplay::DESKTOP);
    ASSERT_TRUE(display.Ready()) << display.Error();
    ProgramRun run;
    run.SetDisplay(display.Name());
    ProgramDesktop desktop(display.Name());
    ::Test::TempDir folder;
    const wxString file = folder / wxS("trips.ics");

    // Each second, once the calendar "Trips" exists: an event for it (the refresh after OK starts a new
    // script state, which tries until then).
    ::Test::WriteFile(run.Program() + wxS("scripts/probe.lua"),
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
                      "  end\n"
                      "end)\n");

    bool started = false;
    bool optionsSeen = false, pageShown = false, wizardSeen = false, finished = false, refreshed = false;
    std::string saved;
    run.Run({}, "", SIGTERM, &started, "Sorvandine2 started",
            [&](int)
            {
                unsigned long calendar = desktop.WaitForClient(ProgramDesktop::CALENDAR_TITLE);
                if (!calendar) return;
                ProgramDesktop::Settle(1000); // drawn
                const unsigned long options = desktop.OpenOptions(calendar);
                if (!options) return;
                optionsSeen = true;
                pageShown = desktop.PressPageButton(options, ProgramDesktop::PAGE_CALENDARS);
                if (!pageShown) return;
                desktop.Shot("calendars-run-page");
                desktop.Keys(options, "alt+a");
                const unsigned long wizard = desktop.WaitForClient("Create a new calendar");
                if (!wizard) return;
                wizardSeen = true;
                desktop.Shot("calendars-run-wizard-type");
                // The iCalendar files come first among the types; Next, then the file name (the field has
                // the focus), Next, the name and Finish.
                desktop.Keys(wizard, "alt+n");
                ProgramDesktop::Settle(1000);
                desktop.Type(wizard, ::Test::Text(file));
                desktop.Shot("calendars-run-wizard-settings");
                desktop.Keys(wizard, "alt+n");
                ProgramDesktop::Settle(1000);
                desktop.Type(wizard, "Trips");
                desktop.Shot("calendars-run-wizard-name");
                desktop.Keys(wizard, "alt+f");
                ProgramDesktop::Settle(1000);
                desktop.Shot("calendars-run-added");
                desktop.Keys(options, "alt+o");
                finished = ::Test::WaitFor(
                    [&]
                    {
                        saved = ::Test::ReadFile(file);
                        return saved.find("Train to the coast") != std::string::npos;
                    },
                    20000);

                // The main menu's Calendars list (its sixth entry), opened after the refresh: the first
                // calendar, then the new one, which a Return switches off.
                calendar = desktop.WaitForClient(ProgramDesktop::CALENDAR_TITLE, calendar);
                refreshed = calendar != 0;
                if (!refreshed) return;
                desktop.MainMenu(calendar, "Down Down Down Down Down Down Right Down");
                desktop.Shot("calendars-run-menu");
                desktop.Run("xdotool key Return");
                ProgramDesktop::Settle(1500);
            });
    ASSERT_TRUE(started) << run.Log();
    ASSERT_TRUE(optionsSeen) << "the options dialog did not open\n" << run.Log();
    ASSERT_TRUE(pageShown) << "the Calendars button did not show pressed";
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
    // The menu's second calendar was the new one: the entry chosen there switched it off, and it alone.
    ASSERT_TRUE(refreshed) << run.Log();
    wxFileConfig stored(wxEmptyString, wxEmptyString, run.ConfigFolder() + wxS("sorvandine2.ini"), wxEmptyString,
                        wxCONFIG_USE_LOCAL_FILE, wxConvAuto());
    const long count = stored.ReadLong(wxS("/Calendars/Count"), 0);
    std::string enabled;
    for (long i = 1; i <= count; ++i)
    {
        const wxString group = wxString::Format(wxS("/Calendars/Calendar%ld/"), i);
        enabled += (stored.Read(group + wxS("Name")) + wxS("=") +
                    (stored.ReadBool(group + wxS("Enabled"), true) ? wxS("on,") : wxS("off,")))
                       .utf8_string();
    }
    EXPECT_EQ(enabled, "Default=on,Trips=off,") << settings;
    EXPECT_TRUE(run.Messages().empty()) << run.Messages();
}
