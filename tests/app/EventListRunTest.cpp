// Test of the real program's event list: a first run with a seeded default calendar shows the coming
// events in the default skin's event list, in order, and follows a change a script flushes. The rows are
// read through the script API; a picture of the screen is kept as build/tests/event-list-run.png.
#include "app/ProgramRun.h"
#include "support/PrivateDisplay.h"
#include "core/Util.h"
#include "windows/lists/EventListContent.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using ::Test::Text;

/// Today moved by days, at midnight.
wxDateTime Day(int days)
{
    wxDateTime day = wxDateTime::Today();
    CUtil::AddDays(day, days);
    return day;
}
std::string Date(int days) { return Text(Day(days).Format(wxS("%Y%m%d"))); }
std::string Time(int hour) { return Text(wxString::Format(wxS("%02i:00"), hour)); }
std::string Relative(int days) { return Text(CEventListContent::FormatRelativeDate(Day(days), EventListSettings())); }

std::string Event(const std::string& uid, const std::string& summary, const std::string& start,
                  const std::string& end = "")
{
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:" + summary + "\r\nDTSTART" + start + "\r\n" +
           (end.empty() ? "" : "DTEND" + end + "\r\n") + "END:VEVENT\r\n";
}

/// The text written as the body of a Lua string in single quotes: line ends as escapes.
std::string LuaText(std::string text)
{
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 4))
        text.replace(at, 2, "\\r\\n");
    return text;
}

/// The text after the marker up to the end of its line in the log, or "(missing)".
std::string LineAfter(const std::string& log, const std::string& marker)
{
    const size_t at = log.find(marker);
    if (at == std::string::npos) return "(missing)";
    const size_t start = at + marker.size();
    return log.substr(start, log.find('\n', start) - start);
}
} // namespace

TEST(EventListRun, AFirstRunListsTheSeededCalendarsComingEventsAndFollowsAFlush)
{
    ::Test::PrivateDisplay display(::Test::PrivateDisplay::COMPOSITED);
    ASSERT_TRUE(display.Ready()) << display.Error();
    ProgramRun run;
    run.SetDisplay(display.Name());
    // Times as the test writes them, whatever the locale's clock.
    ::Test::WriteFile(run.ConfigFolder() + wxS("sorvandine2.ini"), "[GlobalSettings]\nTimeFormat=%H:%M\n");
    ::Test::WriteFile(run.ConfigFolder() + wxS("Default.ics"),
                      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Sorvandine2 tests//EN\r\n" +
                          Event("lunch", "Team lunch", ":" + Date(0) + "T120000", ":" + Date(0) + "T130000") +
                          Event("holiday", "Holiday", ";VALUE=DATE:" + Date(0), ";VALUE=DATE:" + Date(1)) +
                          Event("dentist", "Dentist", ":" + Date(2) + "T090000") +
                          Event("far", "Far away", ":" + Date(20) + "T090000") +
                          Event("past", "Gone", ":" + Date(-2) + "T090000") + "END:VCALENDAR\r\n");
    // Reads the rows a second after start-up, adds an event for tomorrow and reads them again after the
    // next layouts.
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
                      "local ticks = 0\n"
                      "Sorvandine_CreateTimer(1000, function()\n"
                      "  ticks = ticks + 1\n"
                      "  if ticks == 2 then\n"
                      "    Sorvandine_Log('event list rows: ' .. Rows())\n"
                      "    Sorvandine_CreateComponent('" +
                          LuaText(Event("added", "Added by a script", ";VALUE=DATE:" + Date(1))) +
                          "', 'Default')\n"
                          "    Sorvandine_FlushComponents()\n"
                          "  elseif ticks == 4 then\n"
                          "    Sorvandine_Log('event list rows after the flush: ' .. Rows())\n"
                          "  end\n"
                          "end)\n");

    bool started = false;
    const std::string picture = SORVANDINE_TEST_BINARY_DIR "/event-list-run.png";
    run.Run({}, "", SIGTERM, &started, "event list rows after the flush: ",
            [&](int) { std::system(("import -display " + display.Name() + " -window root " + picture).c_str()); });
    ASSERT_TRUE(started) << run.Log();
    const std::string log = run.Log();
    const std::string lunch = Time(12) + " - " + Time(13) + " Team lunch";
    const std::string dentist = Time(9) + " Dentist";
    EXPECT_EQ(LineAfter(log, "event list rows: "),
              Relative(0) + " | Holiday | " + lunch + " | " + Relative(2) + " | " + dentist);
    EXPECT_EQ(LineAfter(log, "event list rows after the flush: "), Relative(0) + " | Holiday | " + lunch + " | " +
                                                                       Relative(1) + " | Added by a script | " +
                                                                       Relative(2) + " | " + dentist);
    EXPECT_TRUE(run.Messages().empty()) << run.Messages();
}
