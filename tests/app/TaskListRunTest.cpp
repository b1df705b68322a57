// Test of the real program with both online plug-ins: a settings file with a task calendar whose token is
// stored and a calendar of the calendar service, the services' stand-ins (tests/fakes) running, and the
// program shows the account's tasks in the default skin's task list and the calendar's events in its
// event list, and keeps both in their calendars' offline copies. The task plug-in is the one built with
// the stand-in's dummy key and secret. A picture of the screen is kept as build/tests/task-list-run.png.
#include "app/OnlineRun.h"
#include "support/PrivateDisplay.h"
#include "GoogleFake.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <string>

namespace
{
using ::Test::Text;
} // namespace

TEST(TaskListRun, WithTheCalendarPlugInTheTasksAndEventsShowAndStayInTheOfflineCopies)
{
    ::Test::TempDir fakeFolder;
    SyncTest::CFakeServices::SetFolder(Text(fakeFolder.Path()));
    OnlineRun::FakesEnd fakesEnd;
    SyncTest::CFakeServices& fakes = SyncTest::CFakeServices::Get();
    ASSERT_TRUE(fakes.IsRunning());
    fakes.Plain("POST", "/fake-rtm/reset", "{}");
    fakes.Plain("POST", "/fake-rtm/setup",
                "{\"api_key\": \"" RTM_TEST_API_KEY "\", \"secret\": \"" RTM_TEST_SHARED_SECRET "\", "
                "\"tokens\": [\"goodtoken\"], \"lists\": [{\"id\": \"1\", \"name\": \"Inbox\"}], \"series\": ["
                "{\"id\": \"100\", \"list_id\": \"1\", \"name\": \"Buy milk\", \"tasks\": [{\"id\": \"101\"}]},"
                "{\"id\": \"200\", \"list_id\": \"1\", \"name\": \"Write the report\", "
                "\"tasks\": [{\"id\": \"201\", \"priority\": \"1\"}]}]}");
    SyncTest::CGoogleFake google(fakes);
    const std::string email = "dave@example.com";
    const std::string password = "calendar password";
    google.AddAccount(email, password, {R"({"title": "Team"})"});
    const wxDateTime today = wxDateTime::Today();
    const wxDateTime tomorrow = today + wxDateSpan::Day();
    google.AddEvent(R"("calendar": "Team", "title": "Review", "start": ")" + Text(today.Format(wxS("%Y-%m-%d"))) +
                    R"(", "end": ")" + Text(tomorrow.Format(wxS("%Y-%m-%d"))) + R"(")");

    ::Test::PrivateDisplay display(::Test::PrivateDisplay::COMPOSITED);
    ASSERT_TRUE(display.Ready()) << display.Error();
    ProgramRun run;
    run.SetDisplay(display.Name());
    ASSERT_TRUE(wxCopyFile(wxString::FromUTF8(RTM_TEST_PLUGIN), run.Program() + wxS("plugins/TaskListPlugin.so")));
    OnlineRun::UseFakeServices(run, fakes, Text(fakeFolder.Path()));
    wxFileName::Mkdir(run.ConfigFolder(), 0700, wxPATH_MKDIR_FULL);
    ::Test::WriteFile(run.ConfigFolder() + wxS("sorvandine2.ini"),
                      "[GlobalSettings]\nFirstRun=0\n" + OnlineRun::DefaultWindows() +
                          "[Calendars]\nCount=2\n"
                          "[Calendars/Calendar1]\nName=Tasks\nPlugin=Remember The Milk\n"
                          "[Calendars/Calendar2]\nName=Team calendar\nPlugin=Google Calendar\nEnabled=1\n"
                          "[Remember The Milk]\nAuthToken=goodtoken\n"
                          "[Remember The Milk/Tasks]\nKeepOfflineCopy=1\n"
                          "[Google Calendar/Team calendar]\nCalendar=Team\nEmail=" +
                          email + "\nPassword=" + Text(OnlineRun::StoredPassword(run.ConfigFolder(), password)) +
                          "\nKeepOfflineCopy=1\n");
    // Reads both lists' rows once both downloads have reached the store (the template rows are named by
    // their template and index, "item.1.0", "high.2.0", ...).
    ::Test::WriteFile(run.Program() + wxS("scripts/probe.lua"),
                      "local function Rows(window, names)\n"
                      "  local texts = {}\n"
                      "  for _, name in ipairs(names) do\n"
                      "    for t = 0, 8 do\n"
                      "      for i = 0, 10 do\n"
                      "        local text = Sorvandine_GetItemValue(window, name .. '.' .. t .. '.' .. i, 'text')\n"
                      "        if text then table.insert(texts, text) end\n"
                      "      end\n"
                      "    end\n"
                      "  end\n"
                      "  table.sort(texts)\n"
                      "  return table.concat(texts, ' | ')\n"
                      "end\n"
                      "Sorvandine_CreateTimer(1000, function()\n"
                      "  local tasks = Rows('Todo List', {'item', 'high', 'overdue'})\n"
                      "  local events = Rows('Event List', {'item'})\n"
                      "  if tasks:find('Write the report', 1, true) and tasks:find('Buy milk', 1, true)\n"
                      "     and events:find('Review', 1, true) then\n"
                      "    Sorvandine_Log('event list rows: ' .. events)\n"
                      "    Sorvandine_Log('task list rows: ' .. tasks)\n"
                      "  end\n"
                      "end)\n");

    bool started = false;
    const std::string picture = SORVANDINE_TEST_BINARY_DIR "/task-list-run.png";
    run.Run({}, "", SIGTERM, &started, "task list rows: ",
            [&](int) { std::system(("import -display " + display.Name() + " -window root " + picture).c_str()); });
    ASSERT_TRUE(started) << run.Log();
    const std::string log = run.Log();
    EXPECT_NE(log.find("Tasks: Read 2 tasks from calendar: Tasks"), std::string::npos) << log;
    EXPECT_EQ(OnlineRun::LineAfter(log, "task list rows: "), "Buy milk | Write the report");
    EXPECT_NE(OnlineRun::LineAfter(log, "event list rows: ").find("Review"), std::string::npos) << log;
    // The token stored in the clear was checked and is kept encoded from now on.
    const std::string settings = ::Test::ReadFile(run.ConfigFolder() + wxS("sorvandine2.ini"));
    EXPECT_NE(settings.find("AuthToken=rs:"), std::string::npos) << settings;
    const std::string offline =
        ::Test::ReadFile(run.ConfigFolder() + wxS("backups/Remember The Milk-Tasks-Offline.ics"));
    EXPECT_NE(offline.find("UID:1:100:101"), std::string::npos) << offline;
    EXPECT_NE(offline.find("UID:1:200:201"), std::string::npos) << offline;
    EXPECT_NE(offline.find("SUMMARY:Write the report"), std::string::npos) << offline;
    const std::string calendarCopy =
        ::Test::ReadFile(run.ConfigFolder() + wxS("backups/Google Calendar-Team calendar-Offline.ics"));
    EXPECT_NE(calendarCopy.find("SUMMARY:Review"), std::string::npos) << calendarCopy;
    EXPECT_TRUE(run.Messages().empty()) << run.Messages();
    EXPECT_EQ(log.find(password), std::string::npos);
    // Every call was signed, encoded, ordered and spaced as the task service wants, and every request
    // had the form the calendar service wants.
    EXPECT_EQ(fakes.Plain("GET", "/fake-rtm/violations"), "");
    EXPECT_EQ(google.Violations(), "");
}
