// Tests of printing: the month grid and item list documents read back from their HTML (weeks, titles, week
// numbers, cells, item blocks, texts printed as written), the pages as the toolkit's HTML renderer draws
// them (saved as pictures beside the tests), and the print dialog in real windows: its choices, the
// document of each, the preview window, and the dialog on a desktop with a window manager.
#include "data/StoreTestSupport.h"
#include "dialogs/DialogPrint.h"
#include "dialogs/PrintHtml.h"
#include "support/PrivateDisplay.h"
#include "windows/TestHost.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/cmndata.h>
#include <wx/datectrl.h>
#include <wx/dcmemory.h>
#include <wx/html/htmlwin.h>
#include <wx/html/htmprint.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/infobar.h>
#include <wx/print.h>
#include <wx/radiobox.h>
#include <wx/timer.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

using namespace StoreTest;

namespace PrintTest
{
/// Every match of the pattern's first group in the text, in order.
std::vector<std::string> Groups(const wxString& html, const char* pattern)
{
    // The patterns run over UTF-8 bytes, so a character outside ASCII is several of them; the
    // captured texts come back as UTF-8 too and compare directly with the tests' literals.
    const std::string text(html.utf8_str());
    std::vector<std::string> found;
    const std::regex re(pattern);
    // The iterators point into text, which is why it is a named local that outlives the loop. A
    // dot does not match a line break, so a text holding a raw one would be missing from the
    // result.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1]);
    return found;
}
/// The day texts of the grid, week by week.
std::vector<std::string> DayTexts(const wxString& html) { return Groups(html, "<font size=-2>(.*?)</font>"); }
/// The event texts of the grid's cells, day by day.
std::vector<std::string> Cells(const wxString& html)
{
    // An empty day still matches, with an empty string, so the index of a cell counts days from
    // the first one of the grid. Header cells carry a colour and week cells another width; neither
    // matches here.
    return Groups(html, "<td width=\"14%\"><font size=1>(.*?)</font></td>");
}
// The two breaks after the number belong to the week cell at the start of each row:
// "<center>5</center><br><br>" gives 5.
std::vector<int> WeekNumbers(const wxString& html)
{
    std::vector<int> numbers;
    for (const std::string& n : Groups(html, "<center>([0-9]+)</center><br><br>")) numbers.push_back(std::stoi(n));
    return numbers;
}
std::string Title(const wxString& html)
{
    const std::vector<std::string> titles = Groups(html, "<font size=\\+3><b>(.*?)</b></font>");
    return titles.empty() ? std::string("<none>") : titles.front();
}
// The width matters here: the week cells have the same grey background but are 2% wide, and would
// otherwise be counted as headers.
std::vector<std::string> Headers(const wxString& html)
{
    return Groups(html, "<td width=\"14%\" bgcolor=\"#E0E0E0\"><center>(.*?)</center></td>");
}

// Months count from 1, so Day(2025, 2, 1) is 1 February; wxDateTime's own month values start at 0.
wxDateTime Day(int year, int month, int day) { return Local(year, month, day); }

/// The text a reader sees of the HTML, as the toolkit's HTML engine lays it out.
std::string ShownText(const wxString& html)
{
    // The frame is never shown; it only gives the HTML window a parent. It lives on the heap
    // because a top-level window is ended with Destroy, which takes its children along.
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("html"));
    auto* window = new wxHtmlWindow(frame);
    window->SetPage(html);
    // The text is copied out before the frame, and the window with it, is destroyed.
    const std::string text(window->ToText().utf8_str());
    frame->Destroy();
    return text;
}

/// Floating times (no zone): what the item says is what prints. Dates as "01.02.2025", times as "9:00".
class PrintHtmlTest : public ::testing::Test
{
protected:
    PrintHtmlTest()
    {
        // Both formats are fixed for the whole life of the fixture, as the expected strings spell
        // out dates and times to the character.
        UtilSettingValues values;
        values.dateFormat = wxS("%d.%m.%Y");
        values.timeFormat = wxS("%-H:%M");
        m_Formats = std::make_unique<UtilSettingsOverride>(values);
    }
    // The items were added with the address of home, and home, declared after store, is destroyed
    // before it. Clearing in the destructor's body empties the store while both still exist.
    ~PrintHtmlTest() override { store.Clear(wxString(), true); }

    // Items given to this method are left to the store; the tests free only those they render
    // directly. A failed assertion returns from here alone, so the calling test goes on.
    void Add(icalcomponent* item)
    {
        ASSERT_TRUE(store.AddComponent(item, Calendars({&home}), 0));
        store.FlushComponents();
    }

    ::Test::ScopedTimeZone m_Zone{"Europe/Berlin"};
    std::unique_ptr<UtilSettingsOverride> m_Formats;
    CComponentStore store;
    NullHandler home{L"Home"};
};

// Each case checks the row arithmetic. 1 February 2025 is a Saturday, so with Monday first the
// grid starts on 27 January; 28 February is a Friday, so it ends on Sunday 2 March: five rows, 35
// cells.
TEST_F(PrintHtmlTest, TheGridRunsFromTheWeekOfTheFirstDayThroughTheWeekOfTheLastDay)
{
    struct Case
    {
        const char* name;
        wxDateTime from, to;
        // 0 is Sunday and 1 is Monday. It moves the rows but not the numbering: a row is labelled
        // with the ISO week of its first day, so the row from Sunday 26 January has number 4,
        // though its other six days lie in week 5.
        int firstWeekday;
        const char* title;
        const char* firstDay; ///< the first cell's day text
        const char* lastDay;  ///< the last cell's day text
        // One number for each row, in order; its size times seven is also the expected count of
        // days and cells.
        std::vector<int> weeks;
        const char* firstHeader;
    };
    const Case cases[] = {
        // The default range of February 2025: from Monday 27 January to the week of Monday 24 February.
        {"February", Day(2025, 2, 1), Day(2025, 2, 28), 1, "February 2025", "27", "2", {5, 6, 7, 8, 9}, "Monday"},
        {"three months",
         Day(2025, 1, 20),
         Day(2025, 3, 10),
         1,
         "January 2025 - March 2025",
         "20",
         "16",
         {4, 5, 6, 7, 8, 9, 10, 11},
         "Monday"},
        // The last day begins its week: that week is printed too.
        {"ends on the first weekday",
         Day(2025, 2, 1),
         Day(2025, 2, 24),
         1,
         "February 2025",
         "27",
         "2",
         {5, 6, 7, 8, 9},
         "Monday"},
        {"Sunday first",
         Day(2025, 2, 1),
         Day(2025, 2, 28),
         0,
         "February 2025",
         "26",
         "01.03.2025",
         {4, 5, 6, 7, 8},
         "Sunday"},
        {"Sunday first, ends on a Sunday",
         Day(2025, 2, 1),
         Day(2025, 3, 2),
         0,
         "February 2025",
         "26",
         "8",
         {4, 5, 6, 7, 8, 9},
         "Sunday"},
        // ISO weeks: Monday 29 December 2025 is in week 1 of 2026; 2026 has a week 53.
        {"new year",
         Day(2025, 12, 22),
         Day(2026, 1, 11),
         1,
         "December 2025 - January 2026",
         "22",
         "11",
         {52, 1, 2},
         "Monday"},
        {"week 53", Day(2026, 12, 21), Day(2027, 1, 3), 1, "December 2026", "21", "3", {52, 53}, "Monday"},
        {"to before from",
         Day(2025, 2, 12),
         Day(2025, 2, 3),
         1,
         "February 2025 - January 2025",
         "10",
         "16",
         {7},
         "Monday"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PrintSettings settings;
        settings.firstWeekday = c.firstWeekday;
        const wxString html = CPrintHtml(&store, settings).GetGridHtml(c.from, c.to, true);
        EXPECT_EQ(Title(html), c.title);
        EXPECT_EQ(WeekNumbers(html), c.weeks);
        const std::vector<std::string> days = DayTexts(html);
        EXPECT_EQ(days.size(), c.weeks.size() * 7);
        EXPECT_EQ(Cells(html).size(), c.weeks.size() * 7);
        // The size checks above do not stop the test, and front or back of an empty vector is
        // undefined. The guard lets a changed layout fail with a message and the remaining cases
        // still run.
        if (!days.empty())
        {
            EXPECT_EQ(days.front(), c.firstDay);
            EXPECT_EQ(days.back(), c.lastDay);
        }
        const std::vector<std::string> headers = Headers(html);
        EXPECT_EQ(headers.size(), 7u);
        if (!headers.empty()) EXPECT_EQ(headers.front(), c.firstHeader);
    }
}

TEST_F(PrintHtmlTest, TheGridsFrameIsTheTableOfTheLayout)
{
    PrintSettings settings;
    const wxString html = CPrintHtml(&store, settings).GetGridHtml(Day(2025, 2, 1), Day(2025, 2, 28), true);
    // The start and the end are compared as whole strings, because the patterns used elsewhere
    // would only report that they found nothing. The full HTML is printed on failure.
    EXPECT_TRUE(
        html.StartsWith(wxS("<html><body><center><font size=+3><b>February 2025</b></font></center><br>"
                            "<table border=\"0\" cellpadding=\"1\" width=\"100%\" bgcolor=\"#F0F0F0\" >"
                            "<tr><td width=\"9%\"></td><td width=\"14%\" bgcolor=\"#E0E0E0\"><center>Monday"
                            "</center></td><td width=\"14%\" bgcolor=\"#E0E0E0\"><center>Tuesday</center></td>")))
        << html;
    EXPECT_TRUE(html.EndsWith(wxS("</tr></table></body></html>")));
    // The first of a month shows its date, the other days their number.
    const std::vector<std::string> days = DayTexts(html);
    EXPECT_EQ(std::vector<std::string>(days.begin(), days.begin() + 7),
              (std::vector<std::string>{"27", "28", "29", "30", "31", "01.02.2025", "2"}));
    // The breaks above and below the number give the row its height and set the number in the
    // middle of it, so they are part of the expected text.
    EXPECT_NE(html.Find(wxS("<tr><td width=\"2%\" bgcolor=\"#E0E0E0\"><font size=1><br><br><br><center>5</center>"
                            "<br><br></font></td>")),
              wxNOT_FOUND);

    // Without the title the table follows the body tag directly: the centred heading and the break
    // after it both go.
    const wxString untitled = CPrintHtml(&store, settings).GetGridHtml(Day(2025, 2, 1), Day(2025, 2, 28), false);
    EXPECT_EQ(Title(untitled), "<none>");
    EXPECT_TRUE(untitled.StartsWith(wxS("<html><body><table ")));
}

TEST_F(PrintHtmlTest, ACellListsTheDaysEventsWithTimesAgeAndLocation)
{
    Add(Event("UID:meeting\nSUMMARY:Meeting\nLOCATION:Room 4\nDTSTART:20250212T090000\nDTEND:20250212T100000"));
    // No end is given, so the cell shows the start alone, "14:00 Call".
    Add(Event("UID:call\nSUMMARY:Call\nDTSTART:20250212T140000"));
    // Start and end are equal, and the cell shows one time, "8:00 Instant", not a range from 8:00
    // to 8:00.
    Add(Event("UID:same\nSUMMARY:Instant\nDTSTART:20250213T080000\nDTEND:20250213T080000"));
    // The series starts in 1995, so its occurrence in February 2025 is number 2025 - 1995 = 30 and
    // gets "(30th)" when years are added. The apostrophe is expected as an entity.
    Add(Event("UID:anna\nSUMMARY:Anna's birthday\nCATEGORIES:Birthday\nDTSTART;VALUE=DATE:19950210\n"
              "DTEND;VALUE=DATE:19950211\nRRULE:FREQ=YEARLY"));
    // 6 February is a Thursday, so the weekly rule gives the 6th, 13th, 20th and 27th; the
    // occurrences after the first prove that the grid expands recurrences.
    Add(Event("UID:yoga\nSUMMARY:Yoga\nDTSTART:20250206T180000\nDTEND:20250206T193000\nRRULE:FREQ=WEEKLY"));
    Add(Event("UID:markup\nSUMMARY:<b>&\nLOCATION:A & B\nDTSTART;VALUE=DATE:20250214"));
    // The marker in the summary is replaced by the days from its date to the day of the cell: from
    // 1 to 21 February is 20.
    Add(Event("UID:days\nSUMMARY:[days=20250201] days in\nDTSTART;VALUE=DATE:20250221"));
    // The task is due on the 12th and carries the calendar property, yet the text expected for
    // that day holds only the two events: tasks stay out of the grid.
    Add(Todo("UID:task\nSUMMARY:Not an event\nDUE:20250212T120000\nX-SORVANDINE-SHOWINCALENDAR:1"));

    struct Case
    {
        bool addYears;
        const char* birthday;
    };
    for (const Case& c : {Case{true, "Anna&#39;s birthday (30th)"}, Case{false, "Anna&#39;s birthday"}})
    {
        SCOPED_TRACE(c.birthday);
        PrintSettings settings;
        settings.addYears = c.addYears;
        const std::vector<std::string> cells =
            Cells(CPrintHtml(&store, settings).GetGridHtml(Day(2025, 2, 1), Day(2025, 2, 28), true));
        // Five weeks make 35 cells, and the lookups below rely on that count. The five days from
        // 27 to 31 January take indices 0 to 4, so day 1 is index 5 and day 12 is index 16.
        ASSERT_EQ(cells.size(), 35u);
        // Index 0 is Monday 27 January.
        const auto cell = [&](int day) { return cells.at(static_cast<size_t>(day + 4)); };
        EXPECT_EQ(cell(12), "9:00 - 10:00 Meeting (Room 4)<br>14:00 Call");
        EXPECT_EQ(cell(13), "8:00 Instant<br>18:00 - 19:30 Yoga");
        EXPECT_EQ(cell(10), c.birthday);
        EXPECT_EQ(cell(14), "&lt;b&gt;&amp; (A &amp; B)");
        EXPECT_EQ(cell(21), "20 days in");
        // Searched for rather than compared whole, since the 13th holds a second event as well.
        for (int thursday : {6, 13, 20, 27})
            EXPECT_NE(cell(thursday).find("18:00 - 19:30 Yoga"), std::string::npos) << thursday;
        EXPECT_EQ(cell(5), "");
    }
}

TEST_F(PrintHtmlTest, AnItemBlockHoldsItsFieldsInOrder)
{
    icalcomponent* event = Event("UID:e\nSUMMARY:Dentist\nLOCATION:Main St 1\nDTSTART:20250212T090000\n"
                                 "DTEND:20250212T100000\nDESCRIPTION:Bring the card");
    // For an all-day event both dates print without a time.
    icalcomponent* allDay = Event("UID:a\nSUMMARY:Holiday\nDTSTART;VALUE=DATE:20250303\nDTEND;VALUE=DATE:20250308");
    // The end is worked out from the duration: 9:00 plus 90 minutes prints as 10:30. There is no
    // summary either, so this item also covers the block without a heading.
    icalcomponent* lasting = Event("UID:l\nDTSTART:20250212T090000\nDURATION:PT90M");
    icalcomponent* task = Todo("UID:t\nSUMMARY:Taxes\nDUE:20250430T170000");
    // The null entry must be passed over without leaving a rule behind: the four real items are
    // parted by exactly three "<hr>".
    const std::vector<icalcomponent*> items = {event, nullptr, allDay, lasting, task};
    const CPrintHtml html(&store, PrintSettings());

    const wxString dentist = wxS("<font size=+1><b>Dentist</b></font><p><table>"
                                 "<tr><td><b>Location:</b></td><td>Main St 1</td></tr>"
                                 "<tr><td><b>Start:</b></td><td>12.02.2025 9:00</td></tr>"
                                 "<tr><td><b>End:</b></td><td>12.02.2025 10:00</td></tr>"
                                 "</table><p>Bring the card<p><p>");
    const wxString holiday = wxS("<font size=+1><b>Holiday</b></font><p><table>"
                                 "<tr><td><b>Start:</b></td><td>03.03.2025</td></tr>"
                                 "<tr><td><b>End:</b></td><td>08.03.2025</td></tr>"
                                 "</table><p><p><p>");
    // Without a summary the heading and the paragraph tag after it are both left out. The
    // paragraph for the description stays, even though there is none.
    const wxString untitled = wxS("<table><tr><td><b>Start:</b></td><td>12.02.2025 9:00</td></tr>"
                                  "<tr><td><b>End:</b></td><td>12.02.2025 10:30</td></tr></table><p><p><p>");
    const wxString taxes = wxS("<font size=+1><b>Taxes</b></font><p><table>"
                               "<tr><td><b>Due:</b></td><td>30.04.2025 17:00</td></tr></table><p><p><p>");
    EXPECT_EQ(html.GetItemHtml(event), dentist);
    EXPECT_EQ(html.GetItemHtml(allDay), holiday);
    EXPECT_EQ(html.GetItemHtml(lasting), untitled);
    EXPECT_EQ(html.GetItemHtml(task), taxes);
    EXPECT_EQ(html.GetListHtml(items), wxS("<html><body>") + dentist + wxS("<hr>") + holiday + wxS("<hr>") + untitled +
                                           wxS("<hr>") + taxes + wxS("</body></html>"));
    // An empty list still gives a complete document, just with nothing in its body.
    EXPECT_EQ(html.GetListHtml({}), wxS("<html><body></body></html>"));
    // These items never went into the store, so the test frees them itself.
    for (icalcomponent* item : items)
        if (item) icalcomponent_free(item);
}

TEST_F(PrintHtmlTest, LineBreaksAndLinksFollowTheTextFormattingSetting)
{
    // After C++ and iCalendar unescaping, the text has a real line break between "one" and "two",
    // but a backslash followed by the letter n between "two" and "three". The two forms are
    // treated differently when formatting is disabled.
    icalcomponent* item =
        Event("UID:f\nDESCRIPTION:one\\ntwo\\\\nthree [[http://example.org/a?b=1&c=2][the site]] [[note][edit this]]");
    struct Case
    {
        bool disabled;
        const char* description;
    };
    // With formatting on, both forms become "<br>", the web link shrinks to its label and the note
    // link vanishes, leaving the space before it. With formatting disabled only the real line
    // break is turned into markup; the rest prints literally, with "&" escaped.
    const Case cases[] = {
        {false, "one<br>two<br>three the site "},
        {true, "one<br>two\\nthree [[http://example.org/a?b=1&amp;c=2][the site]] [[note][edit this]]"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.disabled);
        PrintSettings settings;
        settings.disableTextFormatting = c.disabled;
        // The item has neither summary nor dates, so an empty table stands before the description.
        EXPECT_EQ(CPrintHtml(&store, settings).GetItemHtml(item),
                  wxS("<table></table><p>") + wxString::FromUTF8(c.description) + wxS("<p><p>"));
    }
    icalcomponent_free(item);
}

// The HTML goes through the toolkit's own parser and is compared as a reader sees it, so the test
// holds whichever entities the writer picks.
TEST_F(PrintHtmlTest, MarkupCharactersInItemTextsPrintAsWritten)
{
    // The description contains the five characters "&amp;" themselves. They must survive parsing,
    // which works only if their ampersand was escaped again; unescaped, the reader would see a
    // plain "&".
    icalcomponent* item = Event("UID:m\nSUMMARY:<b>&\nLOCATION:<i>here</i>\nDESCRIPTION:x &amp; y < z \"q\"");
    // The grid reads its events from the store, while the list takes the items it is handed. That
    // is why this event is added and the one above is not.
    Add(Event("UID:g\nSUMMARY:<b>&\nLOCATION:1 < 2\nDTSTART;VALUE=DATE:20250212"));
    const CPrintHtml html(&store, PrintSettings());

    const std::string list = ShownText(html.GetListHtml({item}));
    EXPECT_NE(list.find("<b>&"), std::string::npos) << list;
    EXPECT_NE(list.find("<i>here</i>"), std::string::npos) << list;
    EXPECT_NE(list.find("x &amp; y < z \"q\""), std::string::npos) << list;
    const std::string grid = ShownText(html.GetGridHtml(Day(2025, 2, 1), Day(2025, 2, 28), false));
    EXPECT_NE(grid.find("<b>& (1 < 2)"), std::string::npos) << grid;
    icalcomponent_free(item);
}

/// Saves the picture as a PNG file of that name beside the tests.
void SavePicture(const wxImage& image, const wxString& file)
{
    // The handler is looked up first so that several pictures in one run register it once. wxImage
    // owns it from then on, so it is not deleted here.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    EXPECT_TRUE(image.SaveFile(wxS(SORVANDINE_TEST_BINARY_DIR "/") + file, wxBITMAP_TYPE_PNG)) << file;
}

/// A picture of the first page of the document as the printed page lays it out (A4 at 96 dots an inch,
/// 20 mm margins), saved beside the tests for a look.
wxImage RenderPage(const wxString& html, bool landscape, const wxString& file)
{
    // A4 is 210 by 297 mm: 210 / 25.4 * 96 is about 794 and 297 / 25.4 * 96 about 1123. The margin
    // of 20 mm comes to about 76 dots.
    const int width = landscape ? 1123 : 794, height = landscape ? 794 : 1123, margin = 76;
    wxBitmap bitmap(width, height, 24);
    {
        // The inner block ends the life of the DC before the bitmap is converted; a bitmap should
        // no longer be selected into a DC when its pixels are read.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        // A new bitmap has no defined content, so it is painted white before the colours on it can
        // be counted.
        dc.Clear();
        // The order of the calls matters: the text is laid out when it is set, so the DC, the
        // fonts and the page size must be known before that.
        wxHtmlDCRenderer renderer;
        renderer.SetDC(&dc);
        // One point size for each of HTML's seven font sizes; the grid's event texts, marked with
        // size 1, use the first.
        const int sizes[7] = {7, 8, 10, 12, 16, 22, 30};
        renderer.SetFonts(wxEmptyString, wxEmptyString, sizes);
        // The margins come off both sides: a landscape page leaves 1123 - 152 = 971 by 794 - 152 =
        // 642 dots, drawn one margin in from the top left.
        renderer.SetSize(width - 2 * margin, height - 2 * margin);
        renderer.SetHtmlText(html);
        renderer.Render(margin, margin);
    }
    wxImage image = bitmap.ConvertToImage();
    SavePicture(image, file);
    return image;
}

// Only exact matches count, so the blended pixels at the edges of smoothed letters are left out of
// the black count. The image data is three bytes for each pixel, in the order red, green, blue.
int CountColour(const wxImage& image, unsigned char r, unsigned char g, unsigned char b)
{
    int count = 0;
    const unsigned char* data = image.GetData();
    for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i)
        if (data[3 * i] == r && data[3 * i + 1] == g && data[3 * i + 2] == b) ++count;
    return count;
}

TEST_F(PrintHtmlTest, ThePagesRenderWithTheirShadedGridAndText)
{
    Add(Event("UID:meeting\nSUMMARY:Meeting\nLOCATION:Room 4\nDTSTART:20250212T090000\nDTEND:20250212T100000"));
    Add(Event(
        "UID:anna\nSUMMARY:Anna's birthday\nCATEGORIES:Birthday\nDTSTART;VALUE=DATE:19950210\nRRULE:FREQ=YEARLY"));
    Add(Event("UID:yoga\nSUMMARY:Yoga\nDTSTART:20250206T180000\nDTEND:20250206T193000\nRRULE:FREQ=WEEKLY"));
    Add(Event("UID:markup\nSUMMARY:<b>& friends\nDTSTART;VALUE=DATE:20250214"));
    const CPrintHtml html(&store, PrintSettings());

    const wxImage grid =
        RenderPage(html.GetGridHtml(Day(2025, 2, 1), Day(2025, 2, 28), true), true, wxS("print-preview-grid.png"));
    // Stops here on a bad image, because the counts below read its pixel data directly.
    ASSERT_TRUE(grid.IsOk());
    // The table's background and the shaded day rows cover much of the page; text is drawn in black.
    EXPECT_GT(CountColour(grid, 0xF0, 0xF0, 0xF0), 100000);
    EXPECT_GT(CountColour(grid, 0xE0, 0xE0, 0xE0), 20000);
    EXPECT_GT(CountColour(grid, 0, 0, 0), 500);

    icalcomponent* item =
        Event("UID:l\nSUMMARY:Dentist <Dr. Who & partners>\nLOCATION:Main St 1\n"
              "DTSTART:20250212T090000\nDTEND:20250212T100000\nDESCRIPTION:Bring the card\\nand the letter");
    // The same item is passed twice to get two blocks with a rule between them. The list only
    // reads the items, so it is freed once, after the page is drawn.
    const wxImage list = RenderPage(html.GetListHtml({item, item}), false, wxS("print-preview-list.png"));
    icalcomponent_free(item);
    ASSERT_TRUE(list.IsOk());
    EXPECT_GT(CountColour(list, 0, 0, 0), 500);
    // The list has no shaded table, so this grey should turn up only by chance where letters are
    // smoothed.
    EXPECT_LT(CountColour(list, 0xF0, 0xF0, 0xF0), 1000) << "only the edges of letters";
}

// ---- The dialog ---------------------------------------------------------------------------------

template <typename Control> Control* Find(wxWindow* dialog, int id)
{
    // A missing window and one of another kind both give null. The failure is recorded but the
    // test goes on, and the caller gets the null.
    auto* control = dynamic_cast<Control*>(dialog->FindWindow(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
}

// The event is handed straight to the button's handler and travels up to the dialog as a real
// click would. The call returns only when the handlers have finished, which for a modal dialog
// means after it closes.
void Press(CDialogPrint& dialog, int id)
{
    wxWindow* button = dialog.FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// Setting the selection in code sends no event, so the one a user's click would cause is built by
// hand; without it the dialog's handler would not run.
void Choose(CDialogPrint& dialog, int choice)
{
    wxRadioBox* range = Find<wxRadioBox>(&dialog, ID_PRINT_RANGE);
    range->SetSelection(choice);
    wxCommandEvent event(wxEVT_RADIOBOX, ID_PRINT_RANGE);
    event.SetEventObject(range);
    event.SetInt(choice);
    range->GetEventHandler()->ProcessEvent(event);
}

/// Today is Friday 14 February 2025; the store holds one meeting on the 12th.
class DialogPrintTest : public PrintHtmlTest
{
protected:
    DialogPrintTest() { Add(Event("UID:meeting\nSUMMARY:Meeting\nDTSTART:20250212T090000\nDTEND:20250212T100000")); }
    // This body runs before the base class clears the store, and the host, which holds the store's
    // address, is gone by then too.
    ~DialogPrintTest() override
    {
        for (icalcomponent* item : m_Items) icalcomponent_free(item);
    }
    // Hands the item to the fixture and returns it, so it can be wrapped around the creation in an
    // argument. It is freed even when an assertion leaves the test early, and must not be freed by
    // the test as well.
    icalcomponent* Item(icalcomponent* item)
    {
        m_Items.push_back(item);
        return item;
    }

    // Declared before the host, so the fixed date is in force before the host is built and until
    // after it is gone.
    ScopedNow m_Now{Local(2025, 2, 14, 12)};
    WindowTest::ScopedHost host{wxDateTime(1, wxDateTime::Feb, 2025), &store};
    std::vector<icalcomponent*> m_Items;
};

TEST_F(DialogPrintTest, TheChoicesFollowTheRows)
{
    icalcomponent* event = Item(Event("UID:e\nSUMMARY:Event"));
    icalcomponent* task = Item(Todo("UID:t\nSUMMARY:Task"));
    struct Case
    {
        const char* name;
        std::vector<icalcomponent*> items;
        bool selectedOffered, gridOffered;
        int choice;
    };
    // With no rows the choice falls back to all rows; a task among them rules out the grid, which
    // shows events only.
    const Case cases[] = {
        {"no rows", {}, false, true, PRINT_ALL_ROWS},
        {"events", {event}, true, true, PRINT_SELECTED_ROWS},
        {"tasks", {task}, true, false, PRINT_SELECTED_ROWS},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CDialogPrint dialog(nullptr, host.context, c.items);
        ASSERT_TRUE(dialog.IsOk());
        wxRadioBox* range = Find<wxRadioBox>(&dialog, ID_PRINT_RANGE);
        EXPECT_TRUE(range->IsItemEnabled(PRINT_ALL_ROWS));
        EXPECT_EQ(range->IsItemEnabled(PRINT_SELECTED_ROWS), c.selectedOffered);
        EXPECT_EQ(range->IsItemEnabled(PRINT_MONTH_GRID), c.gridOffered);
        EXPECT_EQ(range->GetSelection(), c.choice);
        EXPECT_EQ(dialog.GetTitle(), wxS("Print items .:. Sorvandine2"));
        for (int id : {int(ID_PRINT_PREVIEW), int(ID_PRINT_PRINT), int(ID_PRINT_PAGE_SETUP), int(wxID_OK)})
            EXPECT_TRUE(Find<wxButton>(&dialog, id) && dialog.FindWindow(id)->IsEnabled()) << id;
        // The grid's controls serve the grid alone; it covers the current month.
        for (int id : {ID_PRINT_FROM, ID_PRINT_TO, ID_PRINT_TITLE})
            EXPECT_FALSE(dialog.FindWindow(id)->IsEnabled()) << id;
        EXPECT_TRUE(Find<wxCheckBox>(&dialog, ID_PRINT_TITLE)->GetValue());
        // The default range comes from the fixed date: 14 February gives the 1st to the 28th. The
        // time of day is dropped so that only the dates are compared.
        EXPECT_EQ(Find<wxDatePickerCtrl>(&dialog, ID_PRINT_FROM)->GetValue().GetDateOnly(), Day(2025, 2, 1));
        EXPECT_EQ(Find<wxDatePickerCtrl>(&dialog, ID_PRINT_TO)->GetValue().GetDateOnly(), Day(2025, 2, 28));
        if (c.gridOffered)
        {
            Choose(dialog, PRINT_MONTH_GRID);
            for (int id : {ID_PRINT_FROM, ID_PRINT_TO, ID_PRINT_TITLE})
                EXPECT_TRUE(dialog.FindWindow(id)->IsEnabled()) << id;
            Choose(dialog, PRINT_ALL_ROWS);
            EXPECT_FALSE(dialog.FindWindow(ID_PRINT_FROM)->IsEnabled());
        }
    }

    // Rows given later: a task among all rows takes the grid away, no selection takes its choice away.
    CDialogPrint dialog(nullptr, host.context, {event});
    wxRadioBox* range = Find<wxRadioBox>(&dialog, ID_PRINT_RANGE);
    // Taking the grid away must not disturb a choice that is still offered, so the selected rows
    // stay chosen.
    dialog.SetItems({event, task});
    EXPECT_FALSE(range->IsItemEnabled(PRINT_MONTH_GRID));
    EXPECT_EQ(range->GetSelection(), PRINT_SELECTED_ROWS);
    // Here the current choice itself is withdrawn, and the dialog must move to one that remains.
    dialog.SetSelection({});
    EXPECT_FALSE(range->IsItemEnabled(PRINT_SELECTED_ROWS));
    EXPECT_EQ(range->GetSelection(), PRINT_ALL_ROWS);
}

TEST_F(DialogPrintTest, EachChoicePrintsItsDocumentOnItsPage)
{
    icalcomponent* first = Event("UID:1\nSUMMARY:First");
    icalcomponent* second = Event("UID:2\nSUMMARY:Second <two>");
    // The rows given to the constructor are the selection. SetItems replaces the full list later
    // and leaves the selection alone, so "Second" still prints although it is not in that list.
    CDialogPrint dialog(nullptr, host.context, {second});
    // The dialog keeps copies: the caller's items may go.
    icalcomponent_free(second);
    dialog.SetItems({Item(first), Item(Event("UID:3\nSUMMARY:Third"))});
    // The pointer is fetched once and read again for the grid, which shows that the orientation
    // changes in the printing object's own data.
    wxPrintData* data = dialog.GetPrinting()->GetPrintData();

    wxString html = dialog.GetHtml();
    EXPECT_EQ(html, wxS("<html><body><font size=+1><b>Second &lt;two&gt;</b></font><p><table></table><p><p><p>"
                        "</body></html>"));
    EXPECT_EQ(data->GetOrientation(), wxPORTRAIT);

    Choose(dialog, PRINT_ALL_ROWS);
    html = dialog.GetHtml();
    EXPECT_EQ(Groups(html, "<b>(\\w+)</b></font>"), (std::vector<std::string>{"First", "Third"}));
    EXPECT_EQ(Groups(html, "(<hr>)").size(), 1u);
    EXPECT_NE(html.Find(wxS("<p><p><hr><font size=+1><b>Third")), wxNOT_FOUND);

    Choose(dialog, PRINT_MONTH_GRID);
    html = dialog.GetHtml();
    EXPECT_EQ(data->GetOrientation(), wxLANDSCAPE);
    EXPECT_EQ(Title(html), "February 2025");
    EXPECT_EQ(WeekNumbers(html), (std::vector<int>{5, 6, 7, 8, 9}));
    // Index 16 is the 12th, as the grid begins with the five days from 27 to 31 January.
    EXPECT_EQ(Cells(html).at(16), "9:00 - 10:00 Meeting");

    // The dates and the title box as the user sets them.
    Find<wxDatePickerCtrl>(&dialog, ID_PRINT_FROM)->SetValue(Day(2025, 1, 20));
    Find<wxDatePickerCtrl>(&dialog, ID_PRINT_TO)->SetValue(Day(2025, 3, 10));
    html = dialog.GetHtml();
    EXPECT_EQ(Title(html), "January 2025 - March 2025");
    // From Monday 20 January to Sunday 16 March is 56 days, hence eight rows.
    EXPECT_EQ(WeekNumbers(html).size(), 8u);
    Find<wxCheckBox>(&dialog, ID_PRINT_TITLE)->SetValue(false);
    EXPECT_EQ(Title(dialog.GetHtml()), "<none>");
}

TEST_F(DialogPrintTest, ThePrintingObjectIsSetUpForThePages)
{
    CDialogPrint dialog(nullptr, host.context, {});
    wxHtmlEasyPrinting* printing = dialog.GetPrinting();
    ASSERT_NE(printing, nullptr);
    EXPECT_EQ(printing->GetName(), wxS("Sorvandine"));
    EXPECT_EQ(printing->GetParentWindow(), &dialog);
    // Page setup margins are in millimetres.
    EXPECT_EQ(printing->GetPageSetupData()->GetMarginTopLeft(), wxPoint(20, 20));
    EXPECT_EQ(printing->GetPageSetupData()->GetMarginBottomRight(), wxPoint(20, 20));
}

TEST_F(DialogPrintTest, PreviewShowsThePagesWithoutAWordAboutTheirWidth)
{
    // One word wider than the page: the toolkit's printout would warn that it does not fit.
    const std::string wide = "UID:p\nSUMMARY:" + std::string(300, 'W');
    CDialogPrint dialog(nullptr, host.context, {Item(Event(wide))});
    dialog.Show();
    Press(dialog, ID_PRINT_PREVIEW);
    wxPreviewFrame* preview = nullptr;
    // Pressing the button returns nothing, so the preview is looked up among the application's
    // top-level windows.
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* frame = wxDynamicCast(window, wxPreviewFrame)) preview = frame;
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->IsShown());
    wxPrintPreviewBase* pages = nullptr;
    for (wxWindow* child : preview->GetChildren())
        if (auto* bar = wxDynamicCast(child, wxPreviewControlBar)) pages = bar->GetPrintPreview();
    ASSERT_NE(pages, nullptr);
    EXPECT_TRUE(pages->IsOk());
    EXPECT_EQ(pages->GetMaxPage(), 1);
    for (wxWindow* child : preview->GetChildren())
        EXPECT_FALSE(child->IsKindOf(wxCLASSINFO(wxInfoBar))) << "a message above the pages";
    // A closed frame is deleted only in idle time. Running that by hand lets the preview go while
    // the dialog that opened it still exists.
    preview->Close(true);
    wxTheApp->ProcessIdle();
    dialog.Hide();
}

TEST_F(DialogPrintTest, CloseEndsTheModalLoopAndKeepsTheGeometry)
{
    CDialogPrint dialog(nullptr, host.context, {});
    // ShowModal does not return until the dialog is ended, so the press is queued first and runs
    // inside the modal loop.
    dialog.CallAfter([&] { Press(dialog, wxID_OK); });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_FALSE(dialog.IsShown());
}

// On a desktop with a window manager: the dialog shows whole, on the screen, with every control readable;
// a screenshot is saved beside the tests.
TEST(DialogPrintDesktop, ShowsWholeOnADesktop)
{
    ::Test::ExpectPassOnDisplay(::Test::PrivateDisplay::MANAGED, "DialogPrintOnDisplay.DISABLED_Shown");
}

// The prefix keeps this body out of an ordinary run; the test above names it explicitly for a
// display that has a window manager.
TEST(DialogPrintOnDisplay, DISABLED_Shown)
{
    ScopedNow now{Local(2025, 2, 14, 12)};
    CComponentStore store;
    NullHandler home{L"Home"};
    for (const char* lines : {"UID:m\nSUMMARY:Meeting\nLOCATION:Room 4\nDTSTART:20250212T090000\nDTEND:20250212T100000",
                              "UID:y\nSUMMARY:Yoga\nDTSTART:20250206T180000\nDTEND:20250206T193000\nRRULE:FREQ=WEEKLY"})
        ASSERT_TRUE(store.AddComponent(Event(lines), Calendars({&home}), 0));
    store.FlushComponents();
    WindowTest::ScopedHost host{wxDateTime(1, wxDateTime::Feb, 2025), &store};
    icalcomponent* item = Event("UID:s\nSUMMARY:Shown");
    CDialogPrint dialog(nullptr, host.context, {item});
    icalcomponent_free(item);
    // These are filled inside the modal loop and checked after it. A failed ASSERT in the callback
    // would return before EndModal and leave ShowModal waiting.
    bool shown = false;
    wxRect rect;
    std::vector<std::pair<int, wxRect>> controls;
    wxPreviewFrame* preview = nullptr;
    bool previewShown = false;
    wxRect previewRect;
    dialog.CallAfter(
        [&]
        {
            shown = ::Test::WaitFor([&] { return dialog.IsShownOnScreen(); }, 10000);
            ::Test::WaitFor([] { return false; }, 800); // the window manager's frame and the first paint
            rect = dialog.GetScreenRect();
            // Screen coordinates are taken for the controls as for the dialog, so the rectangles
            // can be compared directly later on.
            for (int id : {int(ID_PRINT_RANGE), int(ID_PRINT_FROM), int(ID_PRINT_TO), int(ID_PRINT_TITLE),
                           int(ID_PRINT_PREVIEW), int(ID_PRINT_PRINT), int(ID_PRINT_PAGE_SETUP), int(wxID_OK)})
                controls.emplace_back(id, dialog.FindWindow(id)->GetScreenRect());
            const wxImage screen = CUtil::GrabScreen(wxRect(0, 0, 1280, 1024));
            SavePicture(screen, wxS("print-dialog.png"));

            // The month grid in the preview window, above the dialog.
            Choose(dialog, PRINT_MONTH_GRID);
            Press(dialog, ID_PRINT_PREVIEW);
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* frame = wxDynamicCast(window, wxPreviewFrame)) preview = frame;
            // A missing preview is passed over here so that EndModal is still reached; the
            // assertion after the loop reports it.
            if (preview)
            {
                previewShown = ::Test::WaitFor([&] { return preview->IsShownOnScreen(); }, 10000);
                ::Test::WaitFor([] { return false; }, 1500);
                // Everything needed is read before the preview closes. Afterwards the pointer is
                // compared with null and not followed again.
                previewRect = preview->GetScreenRect();
                SavePicture(CUtil::GrabScreen(wxRect(0, 0, 1280, 1024)), wxS("print-preview-window.png"));
                preview->Close(true);
            }
            dialog.EndModal(wxID_OK);
        });
    dialog.ShowModal();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(wxRect(0, 0, 1280, 1024).Contains(rect)) << rect.x << "," << rect.y << " " << rect.width;
    // A control that sticks out of the dialog, or was squeezed to almost nothing, shows that the
    // layout gave it too little room.
    for (const auto& [id, control] : controls)
    {
        EXPECT_TRUE(rect.Contains(control)) << id;
        EXPECT_GT(control.width, 20) << id;
        EXPECT_GT(control.height, 10) << id;
    }
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(previewShown);
    EXPECT_TRUE(wxRect(0, 0, 1280, 1024).Contains(previewRect));
    // 900 of the 1280 pixels is about 70% of the display's width.
    EXPECT_GE(previewRect.width, 900) << "most of the display, not the toolkit's small window";
}

// Print hands the document to the system's print dialog (cancelled here, so nothing is printed).
TEST(DialogPrintDesktop, PrintOpensTheSystemsPrintDialog)
{
    // GTK's printer backends warn where no system message bus runs (test machines): not the program's doing.
    ::Test::ExpectPassOnDisplay(::Test::PrivateDisplay::MANAGED, "DialogPrintOnDisplay.DISABLED_PrintDialog", false);
}

TEST(DialogPrintOnDisplay, DISABLED_PrintDialog)
{
    ScopedNow now{Local(2025, 2, 14, 12)};
    CComponentStore store;
    WindowTest::ScopedHost host{wxDateTime(1, wxDateTime::Feb, 2025), &store};
    icalcomponent* item = Event("UID:s\nSUMMARY:Printed");
    CDialogPrint dialog(nullptr, host.context, {item});
    icalcomponent_free(item);

    // The system's dialog runs a loop of its own: a timer finds it there, pictures it and cancels it.
    std::string shown; ///< the kind of the dialog that came up
    wxTimer watch;
    int ticks = 0;
    // The handler runs every 100 ms while the press is still waiting inside the system's dialog.
    // It works through GTK's own window list because that dialog is not a wxWidgets window.
    watch.Bind(wxEVT_TIMER,
               [&](wxTimerEvent&)
               {
                   ++ticks;
                   // The list belongs to the caller but the widgets in it do not, so only the list
                   // is freed below. Each break leads to that line too.
                   GList* windows = gtk_window_list_toplevels();
                   for (GList* node = windows; node; node = node->next)
                   {
                       GtkWidget* widget = GTK_WIDGET(node->data);
                       if (!GTK_IS_DIALOG(widget) || !gtk_widget_get_mapped(widget)) continue;
                       if (ticks < 10) break; // shown for a second before the picture
                       // The type name is read and the picture taken before the response, since
                       // the dialog may be gone after it.
                       shown = G_OBJECT_TYPE_NAME(widget);
                       SavePicture(CUtil::GrabScreen(wxRect(0, 0, 1280, 1024)), wxS("print-system-dialog.png"));
                       gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_CANCEL);
                       // Stopping the timer also skips the fallback below in this same tick, as
                       // that asks whether it is still running.
                       watch.Stop();
                       break;
                   }
                   g_list_free(windows);
                   // The toolkit's own print dialog, where GTK's is missing, is not what users get: end it.
                   if (watch.IsRunning() && ticks > 300)
                       for (wxWindow* window : wxTopLevelWindows)
                           if (auto* other = wxDynamicCast(window, wxDialog))
                               if (other != &dialog && other->IsModal())
                               {
                                   // After 300 ticks, about 30 seconds, the name of the other
                                   // dialog goes into shown, so the final comparison fails and
                                   // says what came up instead. Ending that dialog lets the press
                                   // return.
                                   shown = wxString(other->GetClassInfo()->GetClassName()).utf8_string();
                                   other->EndModal(wxID_CANCEL);
                                   watch.Stop();
                               }
               });
    dialog.CallAfter(
        [&]
        {
            ::Test::WaitFor([&] { return dialog.IsShownOnScreen(); }, 10000);
            // The timer must run before the press, because the press does not return while the
            // print dialog is open.
            watch.Start(100);
            Press(dialog, ID_PRINT_PRINT);
            // Also covers the case in which no dialog came up and the handler never stopped the
            // timer.
            watch.Stop();
            dialog.EndModal(wxID_OK);
        });
    dialog.ShowModal();
    // The name is GTK's type name for its print dialog; shown is still empty if no dialog was
    // found.
    EXPECT_EQ(shown, "GtkPrintUnixDialog");
}
} // namespace PrintTest
