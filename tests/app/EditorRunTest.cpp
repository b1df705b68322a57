// Tests of the editors in the real program on a desktop with a window manager (openbox): a double click
// on an empty day of the default skin's calendar opens the event editor on that day, and the event typed
// there reaches the calendar's day mark, the event list and Default.ics; a task made from the task list's
// menu with a due date and a priority shows in the task list under its group. The lists' rows are read
// through the script API; pictures of the screen are kept in the build folder.
#include "app/OnlineRun.h"
#include "app/ProgramRun.h"
#include "app/ScreenshotPixels.h"
#include "support/PrivateDisplay.h"
#include "windows/lists/EventListContent.h"

#include <gtest/gtest.h>
#include <wx/colour.h>
#include <wx/datetime.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <chrono>
#include <string>

namespace
{
using ScreenshotPixels::Describe;
using ScreenshotPixels::Near;

/// Logs the rows of the event list and of the task list each time they change (every row's text, " | "
/// between rows, a header's text after "# "); the task list's rows come from its header and each of its
/// item templates.
const char* const ROWS_PROBE = R"(
local function Rows(window, templates)
  local texts = {}
  for i = 0, 40 do
    for _, template in ipairs(templates) do
      local text = Sorvandine_GetItemValue(window, template .. i, 'text')
      if text then
        if template == 'header.1.' then text = '# ' .. text end
        table.insert(texts, text)
        break
      end
    end
  end
  return table.concat(texts, ' | ')
end
local lastEvents, lastTasks
Sorvandine_CreateTimer(200, function()
  local events = Rows('Event List', {'header.1.', 'item.2.'})
  if events ~= lastEvents then
    lastEvents = events
    Sorvandine_Log('event rows: ' .. events)
  end
  local tasks = Rows('Todo List', {'header.1.', 'item.2.', 'overdue.3.', 'completed.4.', 'cancelled.5.', 'high.8.'})
  if tasks ~= lastTasks then
    lastTasks = tasks
    Sorvandine_Log('task rows: ' .. tasks)
  end
end)
)";

/// The last logged line that begins with the marker (its text after it), or "(missing)".
std::string LastLineAfter(const std::string& log, const std::string& marker)
{
    const size_t at = log.rfind(marker);
    return at == std::string::npos ? std::string("(missing)") : OnlineRun::LineAfter(log.substr(at), marker);
}

/// A nearly opaque pixel of the picture at or after from, row by row, and its colour.
wxPoint OpaquePixel(const wxImage& picture, const wxPoint& from, wxColour& colour)
{
    for (int y = from.y; y < picture.GetHeight(); ++y)
        for (int x = (y == from.y ? from.x : 0); x < picture.GetWidth(); ++x)
            if (picture.GetAlpha(x, y) >= 240)
            {
                colour = wxColour(picture.GetRed(x, y), picture.GetGreen(x, y), picture.GetBlue(x, y));
                return wxPoint(x, y);
            }
    return wxPoint(-1, -1);
}

std::string OnDisplay(const std::string& display, const std::string& command)
{
    return ::Test::CommandOutput("DISPLAY=" + display + " " + command + " 2>&1");
}

/// The screen rectangle of the managed window whose title begins with prefix; empty when none.
wxRect WindowStartingWith(const std::string& display, const std::string& prefix)
{
    const std::string id = OnDisplay(display, "xdotool search --onlyvisible --name '^" + prefix + "'");
    if (id.empty() || id.find_first_not_of("0123456789\n") != std::string::npos) return wxRect();
    const std::string report = OnDisplay(display, "xwininfo -id " + id.substr(0, id.find('\n')));
    return wxRect(ReportField(report, "Absolute upper-left X:"), ReportField(report, "Absolute upper-left Y:"),
                  ReportField(report, "Width:"), ReportField(report, "Height:"));
}

void Shoot(const std::string& display, const std::string& file)
{
    OnDisplay(display, "import -window root png:'" + file + "'");
}
} // namespace

TEST(EditorRun, ADoubleClickedDayGetsTheEventTypedInItsEditor)
{
    wxInitAllImageHandlers();
    ::Test::PrivateDisplay display(::Test::PrivateDisplay::DESKTOP);
    ASSERT_TRUE(display.Ready()) << display.Error();
    ProgramRun run;
    run.SetDisplay(display.Name());
    ::Test::WriteFile(run.ConfigFolder() + wxS("sorvandine2.ini"), "[GlobalSettings]\nTimeFormat=%H:%M\n");
    ::Test::WriteFile(run.Program() + wxS("scripts/rows-probe.lua"), ROWS_PROBE);

    // Tomorrow, an empty day in the coming days the event list shows; in the next month the calendar is
    // moved there first.
    const wxDateTime today = wxDateTime::Today();
    const wxDateTime day = today + wxDateSpan::Day();
    const bool nextMonth = day.GetMonth() != today.GetMonth();
    const wxDateTime first(1, day.GetMonth(), day.GetYear());
    // The calendar item of the default skin: at (21, 52), 196 x 168, weekday names first: 7 columns of 28,
    // 7 rows of 24, weeks from Monday.
    const int lead = (static_cast<int>(first.GetWeekDay()) - 1 + 7) % 7;
    const int index = lead + day.GetDay() - 1;
    const wxRect cell(21 + (index % 7) * 28, 52 + (index / 7 + 1) * 24, 28, 24);
    wxImage dot(run.Program() + wxS("skins/Shadow4/img/event-dot.png"));
    ASSERT_TRUE(dot.IsOk());
    wxColour dotColour;
    const wxPoint dotPixel = OpaquePixel(dot, {2, 2}, dotColour);
    ASSERT_GE(dotPixel.x, 0);
    const wxPoint dotAt =
        wxPoint(cell.x + (cell.width - dot.GetWidth()) / 2, cell.GetBottom() + 1 - dot.GetHeight()) + dotPixel;

    const std::string title = "Picnic by the lake";
    const std::string shot = ::Test::Text(run.Home() + wxS("screen.png"));
    const std::string name = display.Name();
    wxRect calendar, editor;
    wxImage before, after;
    std::string editorTitle, saved;
    long long listMilliseconds = -1;
    bool started = false;
    run.Run({}, "", SIGTERM, &started, "Sorvandine2 started",
            [&](int)
            {
                ::Test::WaitFor(
                    [&] { return !(calendar = WindowStartingWith(name, "Calendar .:. Sorvandine2")).IsEmpty(); },
                    15000);
                if (calendar.IsEmpty()) return;
                if (nextMonth)
                {
                    OnDisplay(name, "xdotool mousemove " + std::to_string(calendar.x + 238 - 42 + 8) + " " +
                                        std::to_string(calendar.y + 20 + 8) + " click 1");
                    wxMilliSleep(500);
                }
                const auto grab = [&]
                {
                    Shoot(name, shot);
                    wxLogNull quiet;
                    wxImage screen(wxString::FromUTF8(shot.c_str()));
                    return screen.IsOk() ? screen.GetSubImage(wxRect(calendar.GetTopLeft(), wxSize(238, 238))) : screen;
                };
                before = grab();
                const wxPoint click = calendar.GetTopLeft() + cell.GetTopLeft() + wxPoint(cell.width / 2, 8);
                OnDisplay(name, "xdotool mousemove " + std::to_string(click.x) + " " + std::to_string(click.y) +
                                    " click --repeat 2 --delay 80 1");
                ::Test::WaitFor([&] { return !(editor = WindowStartingWith(name, "Event .:. ")).IsEmpty(); }, 15000);
                if (editor.IsEmpty()) return;
                editorTitle = OnDisplay(name, "xdotool search --onlyvisible --name '^Event .:. ' getwindowname");
                Shoot(name, SORVANDINE_TEST_BINARY_DIR "/editor-run-event.png");
                // The summary has the focus; Return is OK.
                OnDisplay(name, "xdotool type --delay 20 '" + title + "'");
                const auto pressed = std::chrono::steady_clock::now();
                OnDisplay(name, "xdotool key Return");
                ::Test::WaitFor(
                    [&]
                    {
                        if (LastLineAfter(run.Log(), "event rows: ").find(title) == std::string::npos) return false;
                        listMilliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                                               std::chrono::steady_clock::now() - pressed)
                                               .count();
                        return true;
                    },
                    10000);
                ::Test::WaitFor(
                    [&]
                    {
                        after = grab();
                        return after.IsOk() && Near(after, dotAt, dotColour);
                    },
                    5000);
                ::Test::WaitFor(
                    [&]
                    {
                        saved = ::Test::ReadFile(run.ConfigFolder() + wxS("Default.ics"));
                        return saved.find(title) != std::string::npos;
                    },
                    5000);
            });
    ASSERT_TRUE(started) << run.Log();
    ASSERT_FALSE(calendar.IsEmpty()) << "no calendar window\n" << run.Log();
    if (after.IsOk())
        after.SaveFile(wxString::FromUTF8(SORVANDINE_TEST_BINARY_DIR "/editor-run-calendar.png"), wxBITMAP_TYPE_PNG);
    ASSERT_FALSE(editor.IsEmpty()) << "no editor\n" << run.Log();
    EXPECT_NE(editorTitle.find(::Test::Text(day.Format(wxS("%Y")))), std::string::npos) << editorTitle;

    // The day had no mark before and has one now.
    ASSERT_TRUE(before.IsOk() && after.IsOk());
    EXPECT_FALSE(Near(before, dotAt, dotColour)) << Describe(before, dotAt);
    EXPECT_TRUE(Near(after, dotAt, dotColour)) << Describe(after, dotAt);
    // The event list shows it under tomorrow's header. An idle desktop shows it within 2 s of OK; a loaded
    // machine gets more room.
    const std::string rows = LastLineAfter(run.Log(), "event rows: ");
    const std::string header =
        "# " + ::Test::Text(CEventListContent::FormatRelativeDate(day, EventListSettings())) + " | ";
    ASSERT_NE(rows.find(title), std::string::npos) << rows;
    EXPECT_NE(rows.find(header), std::string::npos) << rows;
    EXPECT_LT(rows.find(header), rows.find(title)) << rows;
    EXPECT_GE(listMilliseconds, 0);
    EXPECT_LT(listMilliseconds, 5000);
    // Default.ics holds it on that day.
    EXPECT_NE(saved.find("SUMMARY:" + title), std::string::npos) << saved;
    EXPECT_NE(saved.find("DTSTART"), std::string::npos) << saved;
    EXPECT_TRUE(run.Messages().empty()) << run.Messages();
}

TEST(EditorRun, ATaskMadeFromTheTaskListsMenuShowsInItsGroup)
{
    wxInitAllImageHandlers();
    ::Test::PrivateDisplay display(::Test::PrivateDisplay::DESKTOP);
    ASSERT_TRUE(display.Ready()) << display.Error();
    ProgramRun run;
    run.SetDisplay(display.Name());
    // The task list grouped by priority; a task already there to open the list's menu on.
    ::Test::WriteFile(run.ConfigFolder() + wxS("sorvandine2.ini"),
                      "[GlobalSettings]\nTimeFormat=%H:%M\n[DefaultSettings]\nTodoListSorting=5\n");
    ::Test::WriteFile(run.ConfigFolder() + wxS("Default.ics"),
                      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Sorvandine2 tests//EN\r\nBEGIN:VTODO\r\n"
                      "UID:chore\r\nSUMMARY:Existing chore\r\nEND:VTODO\r\nEND:VCALENDAR\r\n");
    ::Test::WriteFile(run.Program() + wxS("scripts/rows-probe.lua"), ROWS_PROBE);

    const std::string title = "Water the plants";
    const std::string name = display.Name();
    wxRect list, editor;
    std::string before, saved;
    bool started = false;
    run.Run({}, "", SIGTERM, &started, "Sorvandine2 started",
            [&](int)
            {
                ::Test::WaitFor(
                    [&] { return !(list = WindowStartingWith(name, "Todo List .:. Sorvandine2")).IsEmpty(); }, 15000);
                ::Test::WaitFor(
                    [&]
                    {
                        before = LastLineAfter(run.Log(), "task rows: ");
                        return before.find("Existing chore") != std::string::npos;
                    },
                    10000);
                if (list.IsEmpty()) return;
                // The list's menu on the task's row: the two orders, the task's four states, then "New task".
                OnDisplay(name, "xdotool mousemove " + std::to_string(list.x + 110) + " " +
                                    std::to_string(list.y + 76) + " click 3");
                wxMilliSleep(700);
                OnDisplay(name, "xdotool key Down Down Down Down Down Down Down Return");
                ::Test::WaitFor([&] { return !(editor = WindowStartingWith(name, "Todo .:. ")).IsEmpty(); }, 15000);
                if (editor.IsEmpty()) return;
                const auto at = [&](int x, int y)
                { return std::to_string(editor.x + x) + " " + std::to_string(editor.y + y); };
                OnDisplay(name, "xdotool type --delay 20 '" + title + "'");
                // The due time (the layout ticks the due date for a new task), then the priority "High".
                OnDisplay(name, "xdotool mousemove " + at(255, 164) + " click 1");
                OnDisplay(name, "xdotool key ctrl+a");
                OnDisplay(name, "xdotool type --delay 20 '18:00'");
                OnDisplay(name, "xdotool mousemove " + at(145, 203) + " click 1");
                OnDisplay(name, "xdotool key alt+Down");
                wxMilliSleep(500);
                OnDisplay(name, "xdotool key Down Down Down Return");
                wxMilliSleep(300);
                Shoot(name, SORVANDINE_TEST_BINARY_DIR "/editor-run-task.png");
                OnDisplay(name, "xdotool key Return");
                ::Test::WaitFor(
                    [&] { return LastLineAfter(run.Log(), "task rows: ").find(title) != std::string::npos; }, 10000);
                ::Test::WaitFor(
                    [&]
                    {
                        saved = ::Test::ReadFile(run.ConfigFolder() + wxS("Default.ics"));
                        return saved.find(title) != std::string::npos;
                    },
                    5000);
                Shoot(name, SORVANDINE_TEST_BINARY_DIR "/editor-run-task-list.png");
            });
    ASSERT_TRUE(started) << run.Log();
    ASSERT_FALSE(list.IsEmpty()) << "no task list\n" << run.Log();
    ASSERT_FALSE(editor.IsEmpty()) << "no task editor\n" << run.Log();
    // Under a header of its own priority, apart from the task without one.
    const std::string rows = LastLineAfter(run.Log(), "task rows: ");
    const size_t row = rows.find(title);
    ASSERT_NE(row, std::string::npos) << rows;
    const size_t header = rows.rfind("# ", row);
    ASSERT_NE(header, std::string::npos) << rows;
    EXPECT_EQ(rows.find(" | ", header), row - 3) << "the task's row follows its header: " << rows;
    const std::string group = rows.substr(header, rows.find("# ", row) - header);
    EXPECT_EQ(group.find("Existing chore"), std::string::npos) << "a task without a priority in its group: " << rows;
    // The file holds its due time and priority.
    EXPECT_NE(saved.find("PRIORITY:1\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("DUE:"), std::string::npos) << saved;
    EXPECT_TRUE(run.Messages().empty()) << run.Messages();
}

TEST(EditorRun, NoRowTipOpensAboveAnEditorOpenedFromTheRowsMenu)
{
    // The row's menu opens an editor; once the menu is gone the pointer still rests where it was, over
    // the list under the editor, where no tip of the row may open above the editor.
    ::Test::PrivateDisplay display(::Test::PrivateDisplay::DESKTOP);
    ASSERT_TRUE(display.Ready()) << display.Error();
    ProgramRun run;
    run.SetDisplay(display.Name());
    ::Test::WriteFile(
        run.ConfigFolder() + wxS("sorvandine2.ini"),
        "[GlobalSettings]\nTimeFormat=%H:%M\nTooltipShowDelay=300\n[DefaultSettings]\nTodoListSorting=5\n");
    ::Test::WriteFile(run.ConfigFolder() + wxS("Default.ics"),
                      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Sorvandine2 tests//EN\r\nBEGIN:VTODO\r\n"
                      "UID:chore\r\nSUMMARY:Existing chore\r\nEND:VTODO\r\nEND:VCALENDAR\r\n");
    ::Test::WriteFile(run.Program() + wxS("scripts/rows-probe.lua"), ROWS_PROBE);

    const std::string name = display.Name();
    wxRect list, editor, tip;
    run.Run({"--debug"}, "", SIGTERM, nullptr, "Sorvandine2 started",
            [&](int)
            {
                ::Test::WaitFor(
                    [&] { return !(list = WindowStartingWith(name, "Todo List .:. Sorvandine2")).IsEmpty(); }, 15000);
                ::Test::WaitFor(
                    [&] { return LastLineAfter(run.Log(), "task rows: ").find("Existing chore") != std::string::npos; },
                    10000);
                if (list.IsEmpty()) return;
                OnDisplay(name, "xdotool mousemove " + std::to_string(list.x + 110) + " " +
                                    std::to_string(list.y + 76) + " click 3");
                wxMilliSleep(700);
                OnDisplay(name, "xdotool key Down Down Down Down Down Down Down Return");
                ::Test::WaitFor([&] { return !(editor = WindowStartingWith(name, "Todo .:. ")).IsEmpty(); }, 15000);
                if (editor.IsEmpty()) return;
                // Several show delays and tip checks pass with the pointer where it was; the tip window is
                // found by its title.
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
                while (std::chrono::steady_clock::now() < deadline && tip.IsEmpty())
                {
                    tip = WindowStartingWith(name, "Tooltip .:. ");
                    wxMilliSleep(100);
                }
                Shoot(name, SORVANDINE_TEST_BINARY_DIR "/editor-run-menu-tip.png");
            });
    ASSERT_FALSE(list.IsEmpty()) << "no task list\n" << run.Log();
    ASSERT_FALSE(editor.IsEmpty()) << "no task editor\n" << run.Log();
    EXPECT_TRUE(tip.IsEmpty()) << "a tip at " << tip.x << "," << tip.y << " above the editor at " << editor.x << ","
                               << editor.y << "\n"
                               << run.Log();
}
