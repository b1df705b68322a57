// Tests of the default skin's month calendar in the real program on a display with a compositor: a first
// run with events already in Default.ics shows them and today on the right cells, and an event another
// program appends to the file shows without a restart. The screen is read back from the display.
#include "app/ProgramRun.h"
#include "app/ScreenshotPixels.h"
#include "support/PrivateDisplay.h"

#include <gtest/gtest.h>
#include <wx/colour.h>
#include <wx/image.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace
{
using ScreenshotPixels::Describe;
using ScreenshotPixels::IcsDate;
using ScreenshotPixels::Near;

/// The number after a label in xwininfo's report, -1 when missing.
std::string Event(const std::string& uid, const wxDateTime& day, const std::string& category = "")
{
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:" + uid + "\r\nDTSTART;VALUE=DATE:" + IcsDate(day) +
           "\r\nDTEND;VALUE=DATE:" + IcsDate(day + wxDateSpan::Day()) + "\r\n" +
           (category.empty() ? "" : "CATEGORIES:" + category + "\r\n") + "END:VEVENT\r\n";
}

std::string Calendar(const std::string& events)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Calendar//EN\r\n" + events + "END:VCALENDAR\r\n";
}

/// A nearly opaque pixel (alpha 240 or more) of a picture and its colour: the first one at or after the point, row by row.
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
} // namespace

TEST(CalendarRun, TheDefaultCalendarShowsEventDaysAndTodayAndFollowsTheFile)
{
    wxInitAllImageHandlers();
    ::Test::PrivateDisplay display(::Test::PrivateDisplay::COMPOSITED);
    ASSERT_TRUE(display.Ready()) << display.Error();
    ProgramRun run;
    run.SetDisplay(display.Name());

    // Days of this month other than today: two with events from the start, one appended later, one plain.
    const wxDateTime now = wxDateTime::Now();
    const wxDateTime first(1, now.GetMonth(), now.GetYear());
    const auto dayOfMonth = [&](int preferred)
    {
        int day = preferred == now.GetDay() ? preferred + 1 : preferred;
        return first + wxDateSpan::Days(day - 1);
    };
    const wxDateTime eventDay = dayOfMonth(3), secondDay = dayOfMonth(20), appendedDay = dayOfMonth(11),
                     plainDay = dayOfMonth(8), birthday = dayOfMonth(25);
    const wxString ics = run.ConfigFolder() + wxS("Default.ics");
    const std::string events =
        Event("first", eventDay) + Event("second", secondDay) + Event("party", birthday, "Birthday");
    ::Test::WriteFile(ics, Calendar(events));

    // The calendar item of Shadow4: at (21, 52), 196 x 168, with weekday names: 7 columns of 28, 7 rows of 24.
    const int firstWeekday = 1;
    const int lead = (static_cast<int>(first.GetWeekDay()) - firstWeekday + 7) % 7;
    const auto cellOf = [&](const wxDateTime& day)
    {
        const int index = lead + day.GetDay() - 1;
        return wxRect(21 + (index % 7) * 28, 52 + (index / 7 + 1) * 24, 28, 24);
    };
    const wxString imageFolder = run.Program() + wxS("skins/Shadow4/img/");
    wxImage dot(imageFolder + wxS("event-dot.png")), rose(imageFolder + wxS("event-dot-rose.png")),
        today(imageFolder + wxS("today.png"));
    ASSERT_TRUE(dot.IsOk() && rose.IsOk() && today.IsOk());
    ASSERT_EQ(rose.GetSize(), dot.GetSize());
    // The dot is 6 x 6 at the bottom centre of its cell; the today picture at the top left, under the digits
    // (8 x 12 each), so probe it below them.
    wxColour dotColour, roseColour, todayColour;
    const wxPoint dotPixel = OpaquePixel(dot, {2, 2}, dotColour);
    roseColour = wxColour(rose.GetRed(dotPixel.x, dotPixel.y), rose.GetGreen(dotPixel.x, dotPixel.y),
                          rose.GetBlue(dotPixel.x, dotPixel.y));
    const wxPoint todayPixel = OpaquePixel(today, {4, 14}, todayColour);
    ASSERT_GE(dotPixel.x, 0);
    ASSERT_GE(todayPixel.x, 0);
    const auto dotAt = [&](const wxRect& cell)
    { return wxPoint(cell.x + (cell.width - dot.GetWidth()) / 2, cell.GetBottom() + 1 - dot.GetHeight()) + dotPixel; };
    const auto todayAt = [&](const wxRect& cell) { return cell.GetTopLeft() + todayPixel; };

    const wxString shot = run.Home() + wxS("screen.png");
    const std::string artefact = std::string(SORVANDINE_TEST_BINARY_DIR) + "/calendar-grid.png";
    wxPoint origin(-1, -1);
    const auto grab = [&]
    {
        std::system(("import -display " + display.Name() + " -window root png:'" + shot.ToStdString() + "'").c_str());
        wxImage screen(shot);
        if (!screen.IsOk()) return screen;
        return screen.GetSubImage(wxRect(origin, wxSize(238, 238)));
    };
    // Finds the calendar window and waits until it shows the first event's dot; the window's picture.
    const auto shown = [&]
    {
        std::string report;
        ::Test::WaitFor(
            [&]
            {
                report =
                    ::Test::CommandOutput("xwininfo -display " + display.Name() + " -name 'Calendar .:. Sorvandine2'");
                return report.find("IsViewable") != std::string::npos;
            },
            10000);
        origin = wxPoint(ReportField(report, "Absolute upper-left X:"), ReportField(report, "Absolute upper-left Y:"));
        wxImage picture;
        if (origin.x < 0) return picture;
        ::Test::WaitFor(
            [&]
            {
                picture = grab();
                return picture.IsOk() && Near(picture, dotAt(cellOf(eventDay)), dotColour);
            },
            10000);
        return picture;
    };

    // A first run shows the file's events and today.
    wxImage before, after;
    bool started = false;
    run.Run({}, "", SIGTERM, &started, "Sorvandine2 started", [&](int) { before = shown(); });
    ASSERT_TRUE(started) << run.Log();
    ASSERT_GE(origin.x, 0) << "no calendar window";
    ASSERT_TRUE(before.IsOk());
    before.SaveFile(wxString::FromUTF8(artefact), wxBITMAP_TYPE_PNG);
    EXPECT_TRUE(Near(before, dotAt(cellOf(eventDay)), dotColour)) << Describe(before, dotAt(cellOf(eventDay)));
    EXPECT_TRUE(Near(before, dotAt(cellOf(secondDay)), dotColour)) << Describe(before, dotAt(cellOf(secondDay)));
    EXPECT_FALSE(Near(before, dotAt(cellOf(plainDay)), dotColour)) << Describe(before, dotAt(cellOf(plainDay)));
    EXPECT_FALSE(Near(before, dotAt(cellOf(appendedDay)), dotColour)) << "not in the file yet";
    // The skin's category gives its own dot.
    EXPECT_TRUE(Near(before, dotAt(cellOf(birthday)), roseColour)) << Describe(before, dotAt(cellOf(birthday)));
    EXPECT_FALSE(Near(before, dotAt(cellOf(birthday)), dotColour));
    EXPECT_TRUE(Near(before, todayAt(cellOf(now)), todayColour)) << Describe(before, todayAt(cellOf(now)));
    EXPECT_FALSE(Near(before, todayAt(cellOf(plainDay)), todayColour)) << Describe(before, todayAt(cellOf(plainDay)));

    // With the calendar's file watched, another program appends an event: the cell follows within 3 s.
    const wxString settingsFile = run.ConfigFolder() + wxS("sorvandine2.ini");
    std::string settings = ::Test::ReadFile(settingsFile);
    const size_t monitor = settings.find("Monitor=0");
    ASSERT_NE(monitor, std::string::npos) << settings;
    settings.replace(monitor, 9, "Monitor=1");
    ::Test::WriteFile(settingsFile, settings);
    started = false;
    run.Run({}, "", SIGTERM, &started, "Sorvandine2 started",
            [&](int)
            {
                if (!shown().IsOk()) return;
                ::Test::WriteFile(ics, Calendar(events + Event("appended", appendedDay)));
                ::Test::WaitFor(
                    [&]
                    {
                        after = grab();
                        return after.IsOk() && Near(after, dotAt(cellOf(appendedDay)), dotColour);
                    },
                    3000);
            });
    ASSERT_TRUE(started) << run.Log();
    ASSERT_TRUE(after.IsOk()) << run.Log();
    EXPECT_TRUE(Near(after, dotAt(cellOf(appendedDay)), dotColour))
        << Describe(after, dotAt(cellOf(appendedDay))) << "\n"
        << run.Log();
    EXPECT_TRUE(Near(after, dotAt(cellOf(eventDay)), dotColour));
}
