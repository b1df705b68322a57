// Tests of the real program on a desktop as a user has it: a wallpaper, a window manager (openbox), a
// compositor and a notification area. With the default skin, the tray icon shows today's day, and the
// editor of a new event opens on top of the skin windows: the window manager stacks it above them and
// it covers the calendar where the two overlap. An event opened from the event list's menu and renamed
// keeps in its file what the editor does not show. The screen is read back from the display, and a
// picture of it is kept in the build folder.
#include "app/ProgramRun.h"
#include "support/PrivateDisplay.h"

#include <gtest/gtest.h>
#include <wx/colour.h>
#include <wx/datetime.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <libical/ical.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
/// The number after a label in xwininfo's report, -1 when missing.
/// The screen rectangle of a window from xwininfo's report of it.
wxRect Geometry(const std::string& report)
{
    return wxRect(ReportField(report, "Absolute upper-left X:"), ReportField(report, "Absolute upper-left Y:"),
                  ReportField(report, "Width:"), ReportField(report, "Height:"));
}

/// One display and what the test asks of it.
class Desktop
{
public:
    Desktop(const ::Test::PrivateDisplay& display, const wxString& shot) : m_Name(display.Name()), m_Shot(shot) {}

    std::string Run(const std::string& command) const
    {
        return ::Test::CommandOutput("DISPLAY=" + m_Name + " " + command + " 2>&1");
    }
    /// The client windows the window manager stacks, bottom first.
    std::vector<unsigned long> Stacking() const
    {
        const std::string text = Run("xprop -root _NET_CLIENT_LIST_STACKING");
        std::vector<unsigned long> ids;
        for (size_t at = text.find("0x"); at != std::string::npos; at = text.find("0x", at + 2))
            ids.push_back(std::strtoul(text.c_str() + at, nullptr, 16));
        return ids;
    }
    /// The managed window of that title, 0 when there is none.
    unsigned long Client(const std::string& title) const
    {
        for (unsigned long id : Stacking())
            if (Run("xprop -id " + std::to_string(id) + " WM_NAME").find("\"" + title + "\"") != std::string::npos)
                return id;
        return 0;
    }
    /// The managed window whose title begins with prefix, 0 when there is none.
    unsigned long ClientStartingWith(const std::string& prefix) const
    {
        for (unsigned long id : Stacking())
            if (Run("xprop -id " + std::to_string(id) + " WM_NAME").find("= \"" + prefix) != std::string::npos)
                return id;
        return 0;
    }
    unsigned long WaitForClient(const std::string& title) const
    {
        unsigned long id = 0;
        ::Test::WaitFor(
            [&]
            {
                id = Client(title);
                return id != 0;
            },
            15000);
        return id;
    }
    /// Where the window lies in the stacking order (0 at the bottom), -1 when it is not listed.
    int Level(unsigned long id) const
    {
        const std::vector<unsigned long> ids = Stacking();
        const auto found = std::find(ids.begin(), ids.end(), id);
        return found == ids.end() ? -1 : static_cast<int>(found - ids.begin());
    }
    wxRect GeometryOf(unsigned long id) const { return Geometry(Run("xwininfo -id " + std::to_string(id))); }
    /// The rectangle of the program's icon in the notification area (trayer's "panel"); empty when none.
    wxRect TrayIcon() const
    {
        std::istringstream tree(Run("xwininfo -tree -name panel"));
        for (std::string line; std::getline(tree, line);)
        {
            // 0x... "Sorvandine2": ("Sorvandine2" "Sorvandine2")  24x30+0+0  +1255+1
            const std::string name = "\"Sorvandine2\")";
            const size_t at = line.find(name);
            if (at == std::string::npos) continue;
            int width = 0, height = 0, rx = 0, ry = 0, x = 0, y = 0;
            if (std::sscanf(line.c_str() + at + name.size(), " %dx%d+%d+%d +%d+%d", &width, &height, &rx, &ry, &x,
                            &y) == 6)
                return wxRect(x, y, width, height);
        }
        return wxRect();
    }
    wxImage Grab() const
    {
        Run("import -window root png:'" + m_Shot.ToStdString() + "'");
        wxLogNull quiet;
        return wxImage(m_Shot);
    }

private:
    std::string m_Name;
    wxString m_Shot;
};

/// How far the screen at the corner differs from the picture drawn over the background colour: the mean
/// difference per channel.
double Difference(const wxImage& screen, const wxPoint& corner, const wxImage& picture, const wxColour& background)
{
    long total = 0;
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
        {
            const int alpha = picture.HasAlpha() ? picture.GetAlpha(x, y) : 255;
            const auto over = [&](int value, int under) { return (value * alpha + under * (255 - alpha)) / 255; };
            total += std::abs(screen.GetRed(corner.x + x, corner.y + y) - over(picture.GetRed(x, y), background.Red()));
            total += std::abs(screen.GetGreen(corner.x + x, corner.y + y) -
                              over(picture.GetGreen(x, y), background.Green()));
            total +=
                std::abs(screen.GetBlue(corner.x + x, corner.y + y) - over(picture.GetBlue(x, y), background.Blue()));
        }
    return static_cast<double>(total) / (3.0 * picture.GetWidth() * picture.GetHeight());
}

/// The day (1 to 31) whose frame of the tray strip the icon on the screen shows best, wherever in the
/// icon's rectangle the frame lies; its difference in best.
int DayShown(const wxImage& screen, const wxRect& icon, const wxImage& strip, const wxColour& background, double& best)
{
    const int width = strip.GetWidth() / 31;
    int day = 0;
    best = 1e9;
    for (int d = 1; d <= 31; ++d)
    {
        const wxImage frame = strip.GetSubImage(wxRect((d - 1) * width, 0, width, strip.GetHeight()));
        for (int y = icon.y; y + frame.GetHeight() <= icon.GetBottom() + 1; ++y)
            for (int x = icon.x; x + frame.GetWidth() <= icon.GetRight() + 1; ++x)
            {
                const double difference = Difference(screen, wxPoint(x, y), frame, background);
                if (difference < best)
                {
                    best = difference;
                    day = d;
                }
            }
    }
    return day;
}
} // namespace

TEST(DesktopRun, TheTrayShowsTodayAndANewEventOpensOverTheCalendar)
{
    wxInitAllImageHandlers();
    ::Test::PrivateDisplay display(::Test::PrivateDisplay::DESKTOP);
    ASSERT_TRUE(display.Ready()) << display.Error();
    ProgramRun run;
    run.SetDisplay(display.Name());
    Desktop desktop(display, run.Home() + wxS("screen.png"));
    wxImage strip(run.Program() + wxS("skins/Shadow4/img/trayicon.png"));
    ASSERT_TRUE(strip.IsOk());
    ASSERT_EQ(strip.GetWidth() % 31, 0);

    int trayDay = 0;
    double trayDifference = 0;
    wxRect icon;
    unsigned long editor = 0, calendar = 0;
    std::vector<unsigned long> skinWindows;
    std::vector<int> levels;
    wxRect overlap;
    int editorPixels = 0, calendarPixels = 0;
    wxImage screen;
    bool started = false;
    run.Run({}, "", SIGTERM, &started, "Sorvandine2 started",
            [&](int)
            {
                // The tray icon, once the notification area holds it at its size and it is drawn.
                const wxSize frame(strip.GetWidth() / 31, strip.GetHeight());
                ::Test::WaitFor(
                    [&]
                    {
                        icon = desktop.TrayIcon();
                        return icon.width >= frame.x && icon.height >= frame.y;
                    },
                    15000);
                calendar = desktop.WaitForClient("Calendar .:. Sorvandine2");
                for (const char* title :
                     {"Calendar .:. Sorvandine2", "Event List .:. Sorvandine2", "Todo List .:. Sorvandine2"})
                    skinWindows.push_back(desktop.WaitForClient(title));
                if (icon.width >= frame.x && icon.height >= frame.y)
                    ::Test::WaitFor(
                        [&]
                        {
                            screen = desktop.Grab();
                            if (!screen.IsOk()) return false;
                            // The notification area's own colour, left of the icon.
                            const wxColour background(screen.GetRed(icon.x - 4, icon.y + icon.height / 2),
                                                      screen.GetGreen(icon.x - 4, icon.y + icon.height / 2),
                                                      screen.GetBlue(icon.x - 4, icon.y + icon.height / 2));
                            trayDay = DayShown(screen, icon, strip, background, trayDifference);
                            return trayDay == wxDateTime::Now().GetDay();
                        },
                        10000);

                // "New event", as the main menu and the scripts open it, handed over by a second start.
                const std::vector<std::string> second = {(run.Program() + wxS("Sorvandine2")).ToStdString(), "-e",
                                                         "Sorvandine_OpenDialog(event)"};
                ::Test::RunProcess(second, run.Environment(), 20000);
                ::Test::WaitFor([&] { return (editor = desktop.ClientStartingWith("Event .:. ")) != 0; }, 15000);
                if (!editor || !calendar) return;
                // Put over the calendar, as a user might drag it: the stacking stays what it is.
                const wxRect onCalendar = desktop.GeometryOf(calendar);
                desktop.Run("xdotool windowmove " + std::to_string(editor) + " " + std::to_string(onCalendar.x + 40) +
                            " " + std::to_string(onCalendar.y + 60));
                ::Test::WaitFor([&] { return desktop.GeometryOf(editor).GetTopLeft() != wxPoint(-1, -1); }, 5000);
                ::Test::WaitFor(
                    [&]
                    {
                        overlap = desktop.GeometryOf(editor).Intersect(desktop.GeometryOf(calendar));
                        screen = desktop.Grab();
                        if (overlap.IsEmpty() || !screen.IsOk()) return false;
                        // The editor is light, the calendar's panel dark.
                        editorPixels = calendarPixels = 0;
                        for (int y = overlap.y; y <= overlap.GetBottom(); ++y)
                            for (int x = overlap.x; x <= overlap.GetRight(); ++x)
                            {
                                const int value = screen.GetRed(x, y) + screen.GetGreen(x, y) + screen.GetBlue(x, y);
                                editorPixels += value > 3 * 200;
                                calendarPixels += value < 3 * 60;
                            }
                        return editorPixels > overlap.width * overlap.height * 3 / 4;
                    },
                    10000);
                for (unsigned long id : skinWindows) levels.push_back(desktop.Level(id));
                levels.push_back(desktop.Level(editor));
            });
    ASSERT_TRUE(started) << run.Log();
    ASSERT_TRUE(screen.IsOk());
    // Kept for a person to look at.
    screen.SaveFile(wxString::FromUTF8(SORVANDINE_TEST_BINARY_DIR) + wxS("/desktop-editor.png"), wxBITMAP_TYPE_PNG);

    ASSERT_GE(icon.width, strip.GetWidth() / 31) << "no tray icon\n" << run.Log();
    EXPECT_EQ(trayDay, wxDateTime::Now().GetDay()) << "difference " << trayDifference;
    EXPECT_LT(trayDifference, 12.0);

    ASSERT_NE(editor, 0u) << "no editor\n" << run.Log();
    ASSERT_EQ(levels.size(), 4u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_GE(levels[i], 0) << "skin window " << i << " not managed";
        EXPECT_GT(levels[3], levels[i]) << "the editor lies below skin window " << i;
    }
    ASSERT_FALSE(overlap.IsEmpty());
    EXPECT_GT(editorPixels, overlap.width * overlap.height * 3 / 4)
        << "the calendar covers the editor: " << calendarPixels << " dark pixels of " << overlap.width * overlap.height;
}

TEST(DesktopRun, AnEventEditedFromTheEventListKeepsWhatTheEditorDoesNotShow)
{
    wxInitAllImageHandlers();
    ::Test::PrivateDisplay display(::Test::PrivateDisplay::DESKTOP);
    ASSERT_TRUE(display.Ready()) << display.Error();
    ProgramRun run;
    run.SetDisplay(display.Name());
    Desktop desktop(display, run.Home() + wxS("screen.png"));
    // The default calendar of a first run, with a day of events: whichever row the click meets, its event
    // carries a property and an attendee the editor does not show.
    const std::string tomorrow = ::Test::Text((wxDateTime::Today() + wxDateSpan::Day()).Format(wxS("%Y%m%d")));
    std::string calendar = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Sorvandine2 tests//EN\r\n";
    for (int i = 0; i < 14; ++i)
        calendar += "BEGIN:VEVENT\r\nUID:row-" + std::to_string(i) + "\r\nSUMMARY:Meeting " + std::to_string(i) +
                    "\r\nDTSTART:" + tomorrow + "T" + (i < 2 ? "0" : "") + std::to_string(8 + i) +
                    "3000\r\nX-ELSEWHERE-ROOM:Blue " + std::to_string(i) +
                    "\r\nATTENDEE;CN=Ann:mailto:ann@example.org\r\nEND:VEVENT\r\n";
    calendar += "END:VCALENDAR\r\n";
    ::Test::WriteFile(run.ConfigFolder() + wxS("Default.ics"), calendar);

    unsigned long editor = 0;
    std::vector<int> levels;
    wxImage screen;
    bool started = false;
    std::string saved;
    run.Run({}, "", SIGTERM, &started, "Sorvandine2 started",
            [&](int)
            {
                std::vector<unsigned long> skinWindows;
                for (const char* title :
                     {"Calendar .:. Sorvandine2", "Event List .:. Sorvandine2", "Todo List .:. Sorvandine2"})
                    skinWindows.push_back(desktop.WaitForClient(title));
                const wxRect list = desktop.GeometryOf(skinWindows[1]);
                if (list.IsEmpty()) return;
                // The event list's menu on a row below the day's header, then its "Edit event".
                for (int attempt = 0; attempt < 3 && !editor; ++attempt)
                {
                    desktop.Run("xdotool mousemove " + std::to_string(list.x + list.width / 2) + " " +
                                std::to_string(list.y + list.height / 2 + attempt * 7) + " click 3");
                    wxMilliSleep(700);
                    desktop.Run("xdotool key Down Down Return");
                    ::Test::WaitFor([&] { return (editor = desktop.ClientStartingWith("Event .:. ")) != 0; }, 8000);
                }
                if (!editor) return;
                for (unsigned long id : skinWindows) levels.push_back(desktop.Level(id));
                levels.push_back(desktop.Level(editor));
                screen = desktop.Grab();
                // The summary has the focus: a new title typed over it, and Return for OK.
                desktop.Run("xdotool key ctrl+a");
                desktop.Run("xdotool type --delay 20 'Renamed by the user'");
                desktop.Run("xdotool key Return");
                ::Test::WaitFor(
                    [&]
                    {
                        saved = ::Test::ReadFile(run.ConfigFolder() + wxS("Default.ics"));
                        return saved.find("Renamed by the user") != std::string::npos;
                    },
                    10000);
            });
    ASSERT_TRUE(started) << run.Log();
    if (screen.IsOk())
        screen.SaveFile(wxString::FromUTF8(SORVANDINE_TEST_BINARY_DIR) + wxS("/desktop-event-editor.png"),
                        wxBITMAP_TYPE_PNG);
    ASSERT_NE(editor, 0u) << "no editor\n" << run.Log();
    ASSERT_EQ(levels.size(), 4u);
    for (size_t i = 0; i < 3; ++i) EXPECT_GT(levels[3], levels[i]) << "the editor lies below skin window " << i;

    // The file holds the new summary on the event edited, and everything the editor does not show.
    std::unique_ptr<icalcomponent, void (*)(icalcomponent*)> parsed(icalparser_parse_string(saved.c_str()),
                                                                    icalcomponent_free);
    ASSERT_NE(parsed, nullptr);
    int renamed = 0;
    for (icalcomponent* event = icalcomponent_get_first_component(parsed.get(), ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(parsed.get(), ICAL_VEVENT_COMPONENT))
    {
        const std::string uid = icalcomponent_get_uid(event);
        const std::string summary = icalcomponent_get_summary(event);
        if (summary == "Renamed by the user")
            ++renamed;
        else
            EXPECT_EQ(summary, "Meeting " + uid.substr(4)) << uid;
        icalproperty* room = icalcomponent_get_first_property(event, ICAL_X_PROPERTY);
        ASSERT_NE(room, nullptr) << uid;
        EXPECT_STREQ(icalproperty_get_x_name(room), "X-ELSEWHERE-ROOM");
        EXPECT_EQ(std::string(icalproperty_get_x(room)), "Blue " + uid.substr(4));
        icalproperty* attendee = icalcomponent_get_first_property(event, ICAL_ATTENDEE_PROPERTY);
        ASSERT_NE(attendee, nullptr) << uid;
        EXPECT_STREQ(icalproperty_get_attendee(attendee), "mailto:ann@example.org");
        EXPECT_EQ(icalproperty_count_parameters(attendee), 1) << uid;
    }
    EXPECT_EQ(renamed, 1) << saved;
}

TEST(DesktopRun, AMessageOfTheRunningProgramOpensRightOfAndBelowTheScreensCentre)
{
    ::Test::PrivateDisplay display(::Test::PrivateDisplay::MANAGED);
    ASSERT_TRUE(display.Ready()) << display.Error();
    ProgramRun run;
    run.SetDisplay(display.Name());
    Desktop desktop(display, run.Home() + wxS("screen.png"));
    run.UseRealDialogs();
    const wxString notASkin = run.Home() + wxS("not-a-skin.zvskin");
    ::Test::WriteFile(notASkin, "x\n");

    wxRect box, screen;
    bool started = false;
    run.Run({}, "", SIGTERM, &started, "Sorvandine2 started",
            [&](int)
            {
                desktop.WaitForClient("Calendar .:. Sorvandine2");
                screen = Geometry(desktop.Run("xwininfo -root"));
                // The running program's answer to a file that is no skin, handed over by a second start: its
                // box has the hidden control window as parent, which the window manager would place it by.
                ::Test::RunProcess({(run.Program() + wxS("Sorvandine2")).ToStdString(), "-i", notASkin.ToStdString()},
                                   run.Environment(), 20000);
                const unsigned long id = desktop.WaitForClient("Error .:. Sorvandine2");
                if (!id) return;
                ::Test::WaitFor(
                    [&]
                    {
                        box = desktop.GeometryOf(id);
                        const wxPoint middle(box.x + box.width / 2, box.y + box.height / 2);
                        return std::abs(middle.x - screen.width / 2 - 20) <= 40 &&
                               std::abs(middle.y - screen.height / 2 - 20) <= 40;
                    },
                    5000);
            });
    ASSERT_TRUE(started) << run.Log() << run.Errors();
    ASSERT_FALSE(box.IsEmpty()) << "no message box\n" << run.Log();
    ASSERT_FALSE(screen.IsEmpty());
    const wxPoint middle(box.x + box.width / 2, box.y + box.height / 2);
    EXPECT_NEAR(middle.x, screen.width / 2 + 20, 40) << "box at " << box.x << "," << box.y;
    EXPECT_NEAR(middle.y, screen.height / 2 + 20, 40) << "box at " << box.x << "," << box.y;
}

TEST(DesktopRun, TheQuestionOfASecondStartOpensCentredWithItsIcons)
{
    // The question comes before the settings and the log exist: the box must still show the program's
    // window icon and the question's picture, and open where every other box of the program opens.
    wxInitAllImageHandlers();
    const wxImage question(wxS(SORVANDINE_TEST_SOURCE_DIR "/../resources/res/icon-question.png"));
    ASSERT_TRUE(question.IsOk());
    ::Test::PrivateDisplay display(::Test::PrivateDisplay::MANAGED);
    ASSERT_TRUE(display.Ready()) << display.Error();
    ProgramRun run;
    run.SetDisplay(display.Name());
    Desktop desktop(display, run.Home() + wxS("screen.png"));
    run.UseRealDialogs();

    wxRect box, screen;
    std::string windowIcon;
    wxImage shot;
    ::Test::ProcessResult second;
    bool started = false;
    run.Run({}, "", SIGTERM, &started, "Sorvandine2 started",
            [&](int)
            {
                desktop.WaitForClient("Calendar .:. Sorvandine2");
                screen = Geometry(desktop.Run("xwininfo -root"));
                second = ::Test::RunProcess(
                    run.Command(), run.Environment(), 30000,
                    [&](int pid)
                    {
                        const unsigned long id = desktop.WaitForClient("Question .:. Sorvandine2");
                        if (id)
                        {
                            // Placed once mapped: wait until it settles at the centre (+20 px for the one box).
                            ::Test::WaitFor(
                                [&]
                                {
                                    box = desktop.GeometryOf(id);
                                    const wxPoint middle(box.x + box.width / 2, box.y + box.height / 2);
                                    return std::abs(middle.x - screen.width / 2 - 20) <= 40 &&
                                           std::abs(middle.y - screen.height / 2 - 20) <= 40;
                                },
                                5000);
                            windowIcon = desktop.Run("xprop -id " + std::to_string(id) +
                                                     " -f _NET_WM_ICON 32c ' = $0+' _NET_WM_ICON");
                            wxMilliSleep(300); // the box's first paint
                            shot = desktop.Grab();
                        }
                        kill(pid, SIGTERM);
                    });
            });
    ASSERT_TRUE(started) << run.Log() << run.Errors();
    EXPECT_TRUE(second.exited);
    ASSERT_FALSE(box.IsEmpty()) << "no question box\n" << run.Messages();
    const wxPoint middle(box.x + box.width / 2, box.y + box.height / 2);
    EXPECT_NEAR(middle.x, screen.width / 2 + 20, 40) << "box at " << box.x << "," << box.y;
    EXPECT_NEAR(middle.y, screen.height / 2 + 20, 40) << "box at " << box.x << "," << box.y;
    // The program's icon as the window's icon (not the toolkit's stand-in): the property's first picture
    // (width, height, then one ARGB number per pixel) is the archive's program icon.
    const wxImage program(wxS(SORVANDINE_TEST_SOURCE_DIR "/../resources/res/icon-program.png"));
    ASSERT_TRUE(program.IsOk());
    std::vector<unsigned long> numbers;
    if (const size_t at = windowIcon.find("= "); at != std::string::npos)
        for (const char* p = windowIcon.c_str() + at + 2; *p;)
        {
            char* end = nullptr;
            numbers.push_back(std::strtoul(p, &end, 10));
            if (end == p) break;
            p = end;
            while (*p == ',' || *p == ' ' || *p == '\n' || *p == '\t') ++p;
        }
    ASSERT_GE(numbers.size(), 2u) << windowIcon.substr(0, 200);
    ASSERT_EQ(numbers[0], static_cast<unsigned long>(program.GetWidth())) << windowIcon.substr(0, 200);
    ASSERT_EQ(numbers[1], static_cast<unsigned long>(program.GetHeight()));
    ASSERT_GE(numbers.size(), 2u + numbers[0] * numbers[1]);
    long iconDifference = 0;
    for (int y = 0; y < program.GetHeight(); ++y)
        for (int x = 0; x < program.GetWidth(); ++x)
        {
            const unsigned long argb = numbers[2 + static_cast<size_t>(y * program.GetWidth() + x)];
            const int alpha = program.HasAlpha() ? program.GetAlpha(x, y) : 255;
            iconDifference += std::abs(static_cast<int>((argb >> 24) & 0xFF) - alpha);
            if (alpha > 0)
                iconDifference += std::abs(static_cast<int>((argb >> 16) & 0xFF) - program.GetRed(x, y)) +
                                  std::abs(static_cast<int>((argb >> 8) & 0xFF) - program.GetGreen(x, y)) +
                                  std::abs(static_cast<int>(argb & 0xFF) - program.GetBlue(x, y));
        }
    EXPECT_LT(static_cast<double>(iconDifference) / (4.0 * program.GetWidth() * program.GetHeight()), 4.0)
        << "the window's icon is not the program's";

    // The question's picture at the left of the box, drawn over the box's own background.
    ASSERT_TRUE(shot.IsOk());
    const wxRect inside = box.Intersect(wxRect(0, 0, shot.GetWidth(), shot.GetHeight()));
    ASSERT_GE(inside.width, question.GetWidth() + 10);
    ASSERT_GE(inside.height, question.GetHeight() + 10);
    const wxColour background(shot.GetRed(inside.GetRight() - 3, inside.y + 3),
                              shot.GetGreen(inside.GetRight() - 3, inside.y + 3),
                              shot.GetBlue(inside.GetRight() - 3, inside.y + 3));
    double best = 1e9;
    for (int y = inside.y; y + question.GetHeight() <= inside.GetBottom() + 1; ++y)
        for (int x = inside.x; x < inside.x + 40 && x + question.GetWidth() <= inside.GetRight() + 1; ++x)
            best = std::min(best, Difference(shot, wxPoint(x, y), question, background));
    EXPECT_LT(best, 8.0) << "the question's picture is not in the box's left part";
    // Kept with the window manager's frame around it.
    const wxRect framed = wxRect(box).Inflate(30).Intersect(wxRect(0, 0, shot.GetWidth(), shot.GetHeight()));
    shot.GetSubImage(framed).SaveFile(wxString::FromUTF8(SORVANDINE_TEST_BINARY_DIR) + wxS("/desktop-question.png"),
                                      wxBITMAP_TYPE_PNG);
}

TEST(DesktopRun, TheMainMenusManagerListsTheDefaultCalendarAndADoubleClickOpensTheEditor)
{
    wxInitAllImageHandlers();
    ::Test::PrivateDisplay display(::Test::PrivateDisplay::DESKTOP);
    ASSERT_TRUE(display.Ready()) << display.Error();
    ProgramRun run;
    run.SetDisplay(display.Name());
    Desktop desktop(display, run.Home() + wxS("screen.png"));
    // The default calendar of a first run with a few events, all on one day, so that whichever row the
    // click meets, its editor names that day.
    const wxDateTime day = wxDateTime::Today() + wxDateSpan::Days(3);
    const std::string date = ::Test::Text(day.Format(wxS("%Y%m%d")));
    std::string calendar = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Sorvandine2 tests//EN\r\n";
    for (int i = 0; i < 12; ++i)
        calendar += "BEGIN:VEVENT\r\nUID:managed-" + std::to_string(i) + "\r\nSUMMARY:Planning " + std::to_string(i) +
                    "\r\nLOCATION:Room " + std::to_string(i) + "\r\nDTSTART:" + date + "T" + (i < 2 ? "0" : "") +
                    std::to_string(8 + i) + "0000\r\nDURATION:PT45M\r\nEND:VEVENT\r\n";
    calendar += "END:VCALENDAR\r\n";
    ::Test::WriteFile(run.ConfigFolder() + wxS("Default.ics"), calendar);

    unsigned long manager = 0, editor = 0;
    std::string editorTitle;
    wxImage listed, opened;
    bool started = false;
    run.Run({}, "", SIGTERM, &started, "Sorvandine2 started",
            [&](int)
            {
                desktop.WaitForClient("Calendar .:. Sorvandine2");
                // The main menu's Manager, as the scripts open it, handed over by a second start.
                const std::vector<std::string> second = {(run.Program() + wxS("Sorvandine2")).ToStdString(), "-e",
                                                         "Sorvandine_OpenDialog(manager)"};
                ::Test::RunProcess(second, run.Environment(), 20000);
                manager = desktop.WaitForClient("Manager .:. Sorvandine2");
                if (!manager) return;
                desktop.Run("xdotool windowactivate --sync " + std::to_string(manager));
                wxMilliSleep(700);
                listed = desktop.Grab();
                // A double click on a row of the list (below the search field and the column headers).
                const wxRect frame = desktop.GeometryOf(manager);
                for (int y = 130; y <= 190 && !editor; y += 20)
                {
                    desktop.Run("xdotool mousemove " + std::to_string(frame.x + 150) + " " +
                                std::to_string(frame.y + y) + " click --repeat 2 --delay 80 1");
                    ::Test::WaitFor([&] { return (editor = desktop.ClientStartingWith("Event .:. ")) != 0; }, 4000);
                }
                if (!editor) return;
                editorTitle = desktop.Run("xprop -id " + std::to_string(editor) + " WM_NAME");
                wxMilliSleep(500);
                opened = desktop.Grab();
            });
    ASSERT_TRUE(started) << run.Log();
    // Kept for a person to look at.
    if (listed.IsOk())
        listed.SaveFile(wxString::FromUTF8(SORVANDINE_TEST_BINARY_DIR) + wxS("/desktop-manager.png"), wxBITMAP_TYPE_PNG);
    if (opened.IsOk())
        opened.SaveFile(wxString::FromUTF8(SORVANDINE_TEST_BINARY_DIR) + wxS("/desktop-manager-editor.png"),
                        wxBITMAP_TYPE_PNG);
    ASSERT_NE(manager, 0u) << "no manager\n" << run.Log();
    ASSERT_NE(editor, 0u) << "a double click opened no editor\n" << run.Log();
    EXPECT_NE(editorTitle.find(::Test::Text(day.Format(wxS("%d %b %Y")))), std::string::npos) << editorTitle;
}
