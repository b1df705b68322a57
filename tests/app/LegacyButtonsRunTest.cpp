// Tests of an older INI skin's buttons in the real program, on a display with a window manager and a
// compositor: their legacy commands become actions of the program's global scripts. The next-month button
// moves the month the calendar shows, the hide button hides the calendar, the alarm window's button
// dismisses the due alarm, and a double click on the strip above the event list opens the editor. The
// pointer is moved and pressed by xdotool, the screen read back with import.
#include "app/ProgramRun.h"
#include "app/ScreenshotPixels.h"
#include "support/PrivateDisplay.h"

#include <gtest/gtest.h>
#include <wx/colour.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/image.h>

#include <cstdlib>
#include <string>

namespace
{
using ScreenshotPixels::Describe;
using ScreenshotPixels::Near;

/// The number after a label in xwininfo's report, -1 when missing.
/// A one-colour picture of one or more frames side by side, written as PNG.
void SavePicture(const wxString& path, int width, int height, const std::vector<wxColour>& frames)
{
    wxImage image(width * static_cast<int>(frames.size()), height);
    for (size_t i = 0; i < frames.size(); ++i)
        image.SetRGB(wxRect(width * static_cast<int>(i), 0, width, height), frames[i].Red(), frames[i].Green(),
                     frames[i].Blue());
    image.InitAlpha();
    ASSERT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_PNG)) << path.ToStdString();
}

/// The colour of the month strip's frame of a month (1 to 12).
wxColour MonthColour(int month) { return wxColour(20 * month, 240 - 20 * month, 60); }

/// The skin: a calendar of days on a dark background with the month as a picture strip, a next-month and a
/// hide button; an event list on a white picture below a strip of 24 pixels; an alarm window on a green
/// picture. Colours are written blue, green, red.
const char* const BUTTONS_SKIN =
    "[Background]\nBackgroundMode=3\nBackgroundSolidColor=402000\n"
    "[Days]\nDaysEnable=1\nDaysX=10\nDaysY=40\nDaysW=210\nDaysH=150\nDaysAlign=18\n"
    "DaysFont=-12/0/0/0/700/0/0/0/0/0/0/0/0/DejaVu Sans\nDaysFontColor=FFFFFF\n"
    "[Month]\nMonthEnable=1\nMonthX=10\nMonthY=8\nMonthRasterizer=BITMAP\n"
    "MonthBitmapName=img\\months.png\nMonthAlign=0\n"
    "[Button1]\nX=160\nY=8\nBitmapName=img\\next.png\nCommand=!SorvandineShowNext\n"
    "[Button2]\nX=190\nY=8\nBitmapName=img\\hide.png\nCommand=!SorvandineHideCalendar\n"
    "[EventList]\nEventListBitmapName=img\\white.png\nEventListBitmapMargins=4,4,4,4\n"
    "EventListTextMargins=10,24,10,10\n"
    "EventListFont=-12/0/0/0/400/0/0/0/0/0/0/0/0/DejaVu Sans\nEventListFontColor=000000\n"
    "[MessageBox]\nMessageBoxBitmapName=img\\box.png\nMessageBoxBitmapMargins=4,4,4,4\n"
    "MessageBoxTextMargins=10,10,10,10\n"
    "MessageBoxFont=-12/0/0/0/400/0/0/0/0/0/0/0/0/DejaVu Sans\nMessageBoxFontColor=000000\n";

/// An event in two minutes whose alarm rang ten minutes before it: due at start-up.
std::string CalendarWithADueAlarm()
{
    const wxDateTime start = wxDateTime::UNow() + wxTimeSpan::Minutes(2);
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Calendar//EN\r\n"
           "BEGIN:VEVENT\r\nUID:due-alarm\r\nSUMMARY:Dentist\r\nDTSTART:" +
           start.Format(wxS("%Y%m%dT%H%M%SZ"), wxDateTime::UTC).ToStdString() +
           "\r\nDURATION:PT30M\r\n"
           "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Dentist\r\nTRIGGER:-PT10M\r\nEND:VALARM\r\n"
           "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

/// One display and what the test asks of it.
class Screen
{
public:
    Screen(const ::Test::PrivateDisplay& display, const wxString& shot) : m_Name(display.Name()), m_Shot(shot) {}

    /// xwininfo's report of the window of that title.
    std::string Report(const std::string& title) const
    {
        return ::Test::CommandOutput("xwininfo -display " + m_Name + " -name '" + title + "' 2>&1");
    }
    bool Viewable(const std::string& title) const { return Report(title).find("IsViewable") != std::string::npos; }
    /// Waits until the window of that title is shown (or, with shown false, is not); its rectangle.
    wxRect WaitFor(const std::string& title, bool shown = true) const
    {
        std::string report;
        ::Test::WaitFor(
            [&]
            {
                report = Report(title);
                return (report.find("IsViewable") != std::string::npos) == shown;
            },
            10000);
        return wxRect(ReportField(report, "Absolute upper-left X:"), ReportField(report, "Absolute upper-left Y:"),
                      ReportField(report, "Width:"), ReportField(report, "Height:"));
    }
    /// The whole screen.
    wxImage Grab() const
    {
        std::system(("import -display " + m_Name + " -window root png:'" + m_Shot.ToStdString() + "'").c_str());
        wxLogNull quiet;
        return wxImage(m_Shot);
    }
    /// Waits until the screen shows the colour at the point.
    bool Shows(const wxPoint& point, const wxColour& colour) const
    {
        return ::Test::WaitFor([&] { return Near(Grab(), point, colour, 8); }, 10000);
    }
    void Click(const wxPoint& point, int clicks = 1) const
    {
        ::Test::CommandOutput("DISPLAY=" + m_Name + " xdotool mousemove --sync " + std::to_string(point.x) + " " +
                              std::to_string(point.y) + " click --repeat " + std::to_string(clicks) + " --delay 120 1");
    }

private:
    std::string m_Name;
    wxString m_Shot;
};
} // namespace

TEST(LegacyButtonsRun, ConvertedCommandsRunTheProgramsGlobalScripts)
{
    wxInitAllImageHandlers();
    ::Test::PrivateDisplay display(::Test::PrivateDisplay::COMPOSITED);
    ASSERT_TRUE(display.Ready()) << display.Error();
    ProgramRun run;
    run.SetDisplay(display.Name());

    const wxString folder = run.ConfigFolder() + wxS("skins/Buttons/");
    ::Test::WriteFile(folder + wxS("skin.ini"), BUTTONS_SKIN);
    wxFileName::Mkdir(folder + wxS("img"), 0755, wxPATH_MKDIR_FULL);
    std::vector<wxColour> months;
    for (int month = 1; month <= 12; ++month) months.push_back(MonthColour(month));
    SavePicture(folder + wxS("img/months.png"), 40, 16, months);
    const std::vector<wxColour> buttonFrames(3, wxColour(250, 250, 250));
    SavePicture(folder + wxS("img/next.png"), 20, 20, buttonFrames);
    SavePicture(folder + wxS("img/hide.png"), 20, 20, buttonFrames);
    SavePicture(folder + wxS("img/white.png"), 240, 120, {*wxWHITE});
    SavePicture(folder + wxS("img/box.png"), 200, 80, {wxColour(40, 160, 60)});

    // A first run sets up the calendar file; then the legacy skin's alarm, tray icon, calendar and event list
    // are the active windows.
    bool started = false;
    run.Run({}, "", SIGTERM, &started);
    ASSERT_TRUE(started) << run.Log();
    const wxString ics = run.ConfigFolder() + wxS("Default.ics");
    ::Test::WriteFile(ics, CalendarWithADueAlarm());
    {
        wxFileConfig settings(wxEmptyString, wxEmptyString, run.ConfigFolder() + wxS("sorvandine2.ini"), wxEmptyString,
                              wxCONFIG_USE_LOCAL_FILE);
        settings.DeleteGroup(wxS("/ActiveSkins"));
        const wxChar* const windows[] = {wxS("Alarm"), wxS("TrayIcon"), wxS("Calendar"), wxS("Event List")};
        settings.Write(wxS("/ActiveSkins/Count"), static_cast<int>(WXSIZEOF(windows)));
        for (size_t i = 0; i < WXSIZEOF(windows); ++i)
        {
            const wxString group = wxString::Format(wxS("/ActiveSkins/Window%d/"), static_cast<int>(i + 1));
            settings.Write(group + wxS("Skin"), wxS("Buttons:skin.ini"));
            settings.Write(group + wxS("Name"), windows[i]);
        }
        ASSERT_TRUE(settings.Flush());
    }

    const wxDateTime now = wxDateTime::Now();
    const int thisMonth = static_cast<int>(now.GetMonth()) + 1;
    const int nextMonth = thisMonth % 12 + 1;
    Screen screen(display, run.Home() + wxS("screen.png"));
    std::string before, afterNext, alarmGone, calendarHidden, editor, ack;
    started = false;
    run.Run({}, "", SIGTERM, &started, "Sorvandine2 started",
            [&](int)
            {
                // The alarm window shows the due alarm; its button dismisses it and the window goes.
                const wxRect alarm = screen.WaitFor("Alarm .:. Sorvandine2");
                if (alarm.width > 0)
                {
                    screen.Click(alarm.GetTopLeft() + alarm.GetSize() / 2);
                    screen.WaitFor("Alarm .:. Sorvandine2", false);
                    alarmGone = screen.Viewable("Alarm .:. Sorvandine2") ? "shown" : "gone";
                    ::Test::WaitFor(
                        [&]
                        {
                            ack = ::Test::ReadFile(ics);
                            return ack.find("X-SORVANDINE-LASTALARMACK") != std::string::npos;
                        },
                        10000);
                }

                // The month strip shows this month; the next-month button moves it on.
                const wxRect calendar = screen.WaitFor("Calendar .:. Sorvandine2");
                if (calendar.width < 1) return;
                const wxPoint monthPixel = calendar.GetTopLeft() + wxPoint(30, 16);
                before = screen.Shows(monthPixel, MonthColour(thisMonth)) ? "this month"
                                                                          : Describe(screen.Grab(), monthPixel);
                screen.Click(calendar.GetTopLeft() + wxPoint(170, 18));
                afterNext = screen.Shows(monthPixel, MonthColour(nextMonth)) ? "next month"
                                                                             : Describe(screen.Grab(), monthPixel);

                // The hide button hides the calendar window.
                screen.Click(calendar.GetTopLeft() + wxPoint(200, 18));
                screen.WaitFor("Calendar .:. Sorvandine2", false);
                calendarHidden = screen.Viewable("Calendar .:. Sorvandine2") ? "shown" : "hidden";

                // A double click on the strip above the event list opens the editor of a new event.
                const wxRect list = screen.WaitFor("Event List .:. Sorvandine2");
                if (list.width < 1) return;
                screen.Click(list.GetTopLeft() + wxPoint(list.width / 2, 10), 2);
                // Its title begins with "Event .:. " and goes on with the day.
                editor = ::Test::WaitFor(
                             [&]
                             {
                                 return !::Test::CommandOutput(
                                             "DISPLAY=" + display.Name() +
                                             " xdotool search --onlyvisible --name '^Event [.]:[.] ' 2>/dev/null")
                                             .empty();
                             },
                             15000)
                             ? "open"
                             : "none";
            });
    ASSERT_TRUE(started) << run.Log();
    EXPECT_EQ(alarmGone, "gone") << run.Log();
    EXPECT_NE(ack.find("X-SORVANDINE-LASTALARMACK"), std::string::npos) << ack;
    EXPECT_EQ(before, "this month");
    EXPECT_EQ(afterNext, "next month");
    EXPECT_EQ(calendarHidden, "hidden");
    EXPECT_EQ(editor, "open");
    EXPECT_EQ(run.Log().find("Running function"), std::string::npos) << run.Log();
    // The hidden calendar stays hidden: the script stored it in the settings.
    const std::string settings = ::Test::ReadFile(run.ConfigFolder() + wxS("sorvandine2.ini"));
    EXPECT_NE(settings.find("WindowVisible=0"), std::string::npos) << settings;
}
