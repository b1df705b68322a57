// Tests of a legacy INI skin in the real program on a display with a compositor: a skin of a background
// colour, a month grid of day numbers, a today bar and an event dot, activated in the settings, shows its
// calendar window with today and the day of an event from the calendar file on the right cells. The
// screen is read back from the display, and a picture of the window is kept in the build folder.
#include "app/ProgramRun.h"
#include "app/ScreenshotPixels.h"
#include "support/PrivateDisplay.h"

#include <gtest/gtest.h>
#include <wx/colour.h>
#include <wx/fileconf.h>
#include <wx/image.h>

#include <cstdlib>
#include <string>

namespace
{
using ScreenshotPixels::Describe;
using ScreenshotPixels::IcsDate;
using ScreenshotPixels::Near;

/// The number after a label in xwininfo's report, -1 when missing.
/// A calendar file with one all-day event on the day.
std::string Calendar(const wxDateTime& day)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Calendar//EN\r\nBEGIN:VEVENT\r\nUID:meeting\r\n"
           "SUMMARY:meeting\r\nDTSTART;VALUE=DATE:" +
           IcsDate(day) + "\r\nDTEND;VALUE=DATE:" + IcsDate(day + wxDateSpan::Day()) +
           "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

/// How many pixels of the area pass the test (the day numbers are drawn smoothed).
template <typename Test> int Count(const wxImage& image, const wxRect& area, Test test)
{
    int count = 0;
    for (int y = area.y; y < area.GetBottom() + 1; ++y)
        for (int x = area.x; x < area.GetRight() + 1; ++x)
            if (wxRect(image.GetSize()).Contains(x, y) &&
                test(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)))
                ++count;
    return count;
}

/// A one-colour picture written as PNG; with a border, only its outer two pixels are opaque.
void SavePicture(int width, int height, const wxColour& colour, const wxString& path, bool border = false)
{
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), colour.Red(), colour.Green(), colour.Blue());
    image.InitAlpha();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const bool edge = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
            image.SetAlpha(x, y, !border || edge ? 255 : 0);
        }
    ASSERT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_PNG)) << path.ToStdString();
}

// The skin: a dark blue window, the days in a 7 x 6 grid of 30 x 25 cells from (10, 40), white numbers and
// pink weekend numbers, a yellow frame around today's cell and a red dot at the bottom of an
// event's day, and the month's name above the grid. Colours are written blue, green, red.
const wxColour BACKGROUND(0, 32, 64), TODAY(255, 255, 0), EVENT(255, 0, 0);
const char* const SKIN = "[Background]\nBackgroundMode=3\nBackgroundSolidColor=402000\n"
                         "[Days]\nDaysEnable=1\nDaysX=10\nDaysY=40\nDaysW=210\nDaysH=150\nDaysAlign=18\n"
                         "DaysFont=-12/0/0/0/700/0/0/0/0/0/0/0/0/DejaVu Sans\nDaysFontColor=FFFFFF\n"
                         "DaysWeekendFontColor=8080FF\n"
                         "[Today]\nTodayEnable=1\nTodayRasterizer=BITMAP\nTodayBitmapName=img\\today.png\n"
                         "TodayNumOfComponents=1\nTodayAlign=0\n"
                         "[Event]\nEventEnable=1\nEventRasterizer=BITMAP\nEventBitmapName=img\\dot.png\n"
                         "EventNumOfComponents=1\nEventAlign=34\n"
                         "[Month]\nMonthEnable=1\nMonthX=10\nMonthY=8\nMonthFontColor=FFFFFF\n"
                         "MonthFont=-16/0/0/0/700/0/0/0/0/0/0/0/0/DejaVu Sans\n";
} // namespace

TEST(LegacySkinRun, ALegacySkinActivatedInTheSettingsShowsItsCalendar)
{
    wxInitAllImageHandlers();
    ::Test::PrivateDisplay display(::Test::PrivateDisplay::COMPOSITED);
    ASSERT_TRUE(display.Ready()) << display.Error();
    ProgramRun run;
    run.SetDisplay(display.Name());

    // Days of this month other than today: one with an event, and a working day without.
    const wxDateTime now = wxDateTime::Now();
    const wxDateTime first(1, now.GetMonth(), now.GetYear());
    const wxDateTime eventDay = first + wxDateSpan::Days(now.GetDay() == 3 ? 3 : 2);
    wxDateTime plainDay = first + wxDateSpan::Days(7);
    while (plainDay.GetDay() == now.GetDay() || plainDay.GetWeekDay() == wxDateTime::Sat ||
           plainDay.GetWeekDay() == wxDateTime::Sun)
        plainDay += wxDateSpan::Day();
    ::Test::WriteFile(run.ConfigFolder() + wxS("Default.ics"), Calendar(eventDay));

    const wxString folder = run.ConfigFolder() + wxS("skins/Legacy/");
    ::Test::WriteFile(folder + wxS("cal.ini"), SKIN);
    wxFileName::Mkdir(folder + wxS("img"), 0755, wxPATH_MKDIR_FULL);
    SavePicture(30, 25, TODAY, folder + wxS("img/today.png"), true);
    SavePicture(10, 4, EVENT, folder + wxS("img/dot.png"));

    // A first run sets up the default calendar on the file; then only the legacy calendar is active.
    bool started = false;
    run.Run({}, "", SIGTERM, &started);
    ASSERT_TRUE(started) << run.Log();
    {
        wxFileConfig settings(wxEmptyString, wxEmptyString, run.ConfigFolder() + wxS("sorvandine2.ini"), wxEmptyString,
                              wxCONFIG_USE_LOCAL_FILE);
        settings.DeleteGroup(wxS("/ActiveSkins"));
        settings.Write(wxS("/ActiveSkins/Count"), 1);
        settings.Write(wxS("/ActiveSkins/Window1/Skin"), wxS("Legacy:cal.ini"));
        settings.Write(wxS("/ActiveSkins/Window1/Name"), wxS("Calendar"));
        ASSERT_TRUE(settings.Flush());
    }

    // Monday first: the cell of a day of this month.
    const int lead = (static_cast<int>(first.GetWeekDay()) - 1 + 7) % 7;
    const auto cellOf = [&](const wxDateTime& day)
    {
        const int index = lead + day.GetDay() - 1;
        return wxRect(10 + (index % 7) * 30, 40 + (index / 7) * 25, 30, 25);
    };
    // The top edge of today's frame, and the bottom middle of a cell where the event's dot lies.
    const auto barOf = [&](const wxRect& cell) { return cell.GetTopLeft() + wxPoint(15, 1); };
    const auto dotOf = [&](const wxRect& cell) { return cell.GetTopLeft() + wxPoint(15, 23); };

    const wxString shot = run.Home() + wxS("screen.png");
    wxImage picture;
    std::string report;
    started = false;
    run.Run({}, "", SIGTERM, &started, "Sorvandine2 started",
            [&](int)
            {
                ::Test::WaitFor(
                    [&]
                    {
                        report = ::Test::CommandOutput("xwininfo -display " + display.Name() +
                                                       " -name 'Calendar .:. Sorvandine2'");
                        return report.find("IsViewable") != std::string::npos;
                    },
                    10000);
                const wxRect window(ReportField(report, "Absolute upper-left X:"), ReportField(report, "Absolute upper-left Y:"),
                                    ReportField(report, "Width:"), ReportField(report, "Height:"));
                if (window.x < 0 || window.width < 1 || window.height < 1) return;
                // Waits until the event's dot shows: the calendar has been drawn with the file's events.
                ::Test::WaitFor(
                    [&]
                    {
                        std::system(
                            ("import -display " + display.Name() + " -window root png:'" + shot.ToStdString() + "'")
                                .c_str());
                        wxImage screen(shot);
                        if (!screen.IsOk()) return false;
                        picture = screen.GetSubImage(window);
                        return Near(picture, dotOf(cellOf(eventDay)), EVENT);
                    },
                    10000);
            });
    ASSERT_TRUE(started) << run.Log();
    ASSERT_NE(report.find("IsViewable"), std::string::npos) << "no calendar window\n" << run.Log();
    ASSERT_TRUE(picture.IsOk()) << report;
    // Kept for a person to look at.
    picture.SaveFile(wxString::FromUTF8(SORVANDINE_TEST_BINARY_DIR) + wxS("/legacy-calendar.png"), wxBITMAP_TYPE_PNG);

    // The window is as large as its days, and the background fills it.
    EXPECT_EQ(picture.GetSize(), wxSize(220, 190));
    for (const wxPoint& corner : {wxPoint(2, 2), wxPoint(217, 187), wxPoint(200, 20)})
        EXPECT_TRUE(Near(picture, corner, BACKGROUND)) << Describe(picture, corner);
    EXPECT_TRUE(Near(picture, dotOf(cellOf(eventDay)), EVENT)) << Describe(picture, dotOf(cellOf(eventDay)));
    EXPECT_TRUE(Near(picture, barOf(cellOf(now)), TODAY)) << Describe(picture, barOf(cellOf(now)));
    EXPECT_TRUE(Near(picture, dotOf(cellOf(plainDay)), BACKGROUND)) << Describe(picture, dotOf(cellOf(plainDay)));
    EXPECT_TRUE(Near(picture, barOf(cellOf(plainDay)), BACKGROUND)) << Describe(picture, barOf(cellOf(plainDay)));
    EXPECT_TRUE(Near(picture, barOf(cellOf(eventDay)), BACKGROUND)) << Describe(picture, barOf(cellOf(eventDay)));

    // White numbers on weekdays, pink ones on weekends (Saturday is the sixth column).
    const auto white = [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; };
    const auto pink = [](int r, int g, int b) { return r > 180 && g > 70 && g < 170 && b > 70 && b < 170; };
    const wxRect weekday = cellOf(plainDay);
    const wxRect saturday(10 + 5 * 30, 40 + 25, 30, 25);
    EXPECT_GT(Count(picture, weekday, white), 5);
    EXPECT_EQ(Count(picture, weekday, pink), 0);
    EXPECT_GT(Count(picture, saturday, pink), 5);
    EXPECT_EQ(Count(picture, saturday, white), 0);
    // The month's name above the grid.
    EXPECT_GT(Count(picture, wxRect(10, 8, 120, 28), white), 20);
}
