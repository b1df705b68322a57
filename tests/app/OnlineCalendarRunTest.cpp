// Test of the real program with the online calendar plug-in: started with a settings file naming one
// calendar of the calendar service (the fake services of the netsync tests, over TLS), it shows the
// service's events in the default skin's event list, and an event a script adds goes up to the service.
// A picture of the screen is kept as build/tests/online-calendar-run.png.
#include "app/OnlineRun.h"
#include "support/PrivateDisplay.h"
#include "GoogleFake.h"
#include "core/Util.h"
#include "windows/lists/EventListContent.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using ::Test::Text;

wxDateTime OnlineDay(int days)
{
    wxDateTime day = wxDateTime::Today();
    CUtil::AddDays(day, days);
    return day;
}
/// The service's form of the local time days from today at hour, as a UTC time.
std::string OnlineStamp(int days, int hour)
{
    const wxDateTime local = OnlineDay(days) + wxTimeSpan::Hours(hour);
    return Text(local.Format(wxS("%Y-%m-%dT%H:%M:%S.000Z"), wxDateTime::UTC));
}
std::string OnlineDate(int days) { return Text(OnlineDay(days).Format(wxS("%Y-%m-%d"))); }
std::string OnlineRelative(int days)
{
    return Text(CEventListContent::FormatRelativeDate(OnlineDay(days), EventListSettings()));
}

} // namespace

TEST(OnlineCalendarRun, TheServicesEventsAreListedAndAScriptsEventGoesUp)
{
    ::Test::TempDir fakesFolder;
    SyncTest::CFakeServices::SetFolder(Text(fakesFolder.Path()) + "fakes");
    OnlineRun::FakesEnd fakesEnd;
    SyncTest::CFakeServices& fakes = SyncTest::CFakeServices::Get();
    ASSERT_TRUE(fakes.IsRunning());
    SyncTest::CGoogleFake google(fakes);
    const std::string email = "carol+work@example.com";
    const std::string password = "pass word & more";
    google.AddAccount(email, password, {R"({"title": "Home"})", R"({"title": "Team"})"});
    google.AddEvent(R"("calendar": "Team", "title": "Planning", "start": ")" + OnlineStamp(0, 12) + R"(", "end": ")" +
                    OnlineStamp(0, 13) + R"(")");
    google.AddEvent(R"("calendar": "Team", "title": "Offsite", "start": ")" + OnlineDate(2) + R"(", "end": ")" +
                    OnlineDate(3) + R"(")");
    google.AddEvent(R"("calendar": "Home", "title": "Not this calendar", "start": ")" + OnlineDate(1) +
                    R"(", "end": ")" + OnlineDate(2) + R"(")");

    ::Test::PrivateDisplay display(::Test::PrivateDisplay::COMPOSITED);
    ASSERT_TRUE(display.Ready()) << display.Error();
    ProgramRun run;
    run.SetDisplay(display.Name());
    OnlineRun::UseFakeServices(run, fakes, Text(fakesFolder.Path()) + "fakes/");
    wxFileName::Mkdir(run.ConfigFolder(), 0700, wxPATH_MKDIR_FULL);
    ::Test::WriteFile(run.ConfigFolder() + wxS("sorvandine2.ini"),
                      "[GlobalSettings]\nFirstRun=0\nTimeFormat=%H:%M\n" + OnlineRun::DefaultWindows() +
                          "[Calendars]\nCount=1\n"
                          "[Calendars/Calendar1]\nName=Team calendar\nPlugin=Google Calendar\nEnabled=1\n"
                          "[Google Calendar/Team calendar]\nCalendar=Team\nEmail=" +
                          email + "\nPassword=" + Text(OnlineRun::StoredPassword(run.ConfigFolder(), password)) +
                          "\nKeepOfflineCopy=0\n");
    // Reads the rows each second until the service's events are there, then adds an event for tomorrow
    // to the calendar and sends it.
    ::Test::WriteFile(run.Program() + wxS("scripts/probe.lua"),
                      "local function Rows()\n"
                      "  local texts = {}\n"
                      "  for i = 0, 20 do\n"
                      "    local text = Sorvandine_GetItemValue('Event List', 'header.1.' .. i, 'text')\n"
                      "                 or Sorvandine_GetItemValue('Event List', 'item.2.' .. i, 'text')\n"
                      "    if text then table.insert(texts, text) end\n"
                      "  end\n"
                      "  return table.concat(texts, ' | ')\n"
                      "end\n"
                      "local added = false\n"
                      "Sorvandine_CreateTimer(1000, function()\n"
                      "  local rows = Rows()\n"
                      "  if not added and string.find(rows, 'Offsite', 1, true) then\n"
                      "    added = true\n"
                      "    Sorvandine_Log('event list rows: ' .. rows)\n"
                      "    local uid = Sorvandine_CreateComponent('BEGIN:VEVENT\\r\\nUID:script-added\\r\\n"
                      "SUMMARY:Added by a script\\r\\nDTSTART;VALUE=DATE:" +
                          Text(OnlineDay(1).Format(wxS("%Y%m%d"))) +
                          "\\r\\nDTEND;VALUE=DATE:" + Text(OnlineDay(2).Format(wxS("%Y%m%d"))) +
                          "\\r\\nEND:VEVENT\\r\\n', 'Team calendar')\n"
                          "    Sorvandine_Log('script event: ' .. tostring(uid))\n"
                          "    Sorvandine_FlushComponents()\n"
                          "  end\n"
                          "end)\n");

    bool started = false;
    std::string arrived;
    const std::string picture = SORVANDINE_TEST_BINARY_DIR "/online-calendar-run.png";
    run.Run({}, "", SIGTERM, &started, "script event: ",
            [&](int)
            {
                // The upload runs on the calendar's worker: the program is stopped once the service has it.
                ::Test::WaitFor(
                    [&]
                    {
                        arrived = google.Events("Added by a script");
                        return arrived.find("Added by a script") != std::string::npos;
                    },
                    20000);
                std::system(("import -display " + display.Name() + " -window root " + picture).c_str());
            });
    ASSERT_TRUE(started) << run.Log();
    const std::string log = run.Log();
    EXPECT_EQ(OnlineRun::LineAfter(log, "event list rows: "),
              OnlineRelative(0) + " | 12:00 - 13:00 Planning | " + OnlineRelative(2) + " | Offsite");
    EXPECT_EQ(OnlineRun::LineAfter(log, "script event: "), "script-added");
    EXPECT_NE(arrived.find("Added by a script"), std::string::npos) << arrived << "\n" << log;
    EXPECT_NE(arrived.find(OnlineDate(1)), std::string::npos) << arrived;
    // Exactly one new event was sent, in the form the service expects, and no box was shown.
    size_t posts = 0;
    for (const SyncTest::FakeRequest& request : fakes.Log())
        if (request.method == "POST" && request.target.find("/calendar/feeds/") != std::string::npos) ++posts;
    EXPECT_EQ(posts, 1u);
    EXPECT_EQ(google.Violations(), "");
    EXPECT_TRUE(run.Messages().empty()) << run.Messages();
    EXPECT_EQ(log.find(password), std::string::npos);
}
