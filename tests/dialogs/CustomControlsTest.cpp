// Tests of the dialogs' shared controls in real windows: the pictures they read from the resource archive,
// the page bar's tiling, the hover button's states under the user's mouse, the text link, and the links of
// the HTML view (to the browser, the mail program, in place, or nowhere). The cases that move the pointer
// run on an X display of their own.
#include "dialogs/BitmapPanel.h"
#include "dialogs/ControlsTestSupport.h"
#include "dialogs/CustomControls.h"
#include "dialogs/HoverButton.h"
#include "dialogs/HtmlWindow.h"
#include "dialogs/HyperLink.h"
#include "dialogs/LinkRoute.h"
#include "dialogs/ResourceImage.h"
#include "platform/ScreenPixels.h"
#include "support/PrivateDisplay.h"
#include "support/TestSupport.h"
#include "windows/ScreenProbe.h"

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/html/htmlcell.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

using ControlsTest::Compose;
using ControlsTest::LargestDifference;
using ControlsTest::Rows;
using ControlsTest::ScopedOpener;
using ControlsTest::ScopedResourceArchive;

namespace
{
// The three button backgrounds are the states of one button, and the first test below requires
// them to be of one size.
const wxString NORMAL_BG = wxS("res/button-bg-normal.png");
const wxString HOVER_BG = wxS("res/button-bg-hover.png");
const wxString PRESSED_BG = wxS("res/button-bg-pressed.png");
const wxString PANEL_TILE = wxS("res/button-bg-center.png");
const wxString PANEL_EDGE = wxS("res/button-bg-edge.png");
const wxString GENERAL_ICON = wxS("res/button-general.png");
/// Rounding in the toolkit's blending, per channel.
constexpr int BLEND_TOLERANCE = 4;

/// How many handlers of the event type are bound to the handler.
int BoundHandlers(wxEvtHandler& handler, wxEventType type)
{
    // Counts what was bound at run time with Bind or Connect. Handlers from a static event table
    // are not in this list.
    int count = 0;
    size_t cookie;
    // The first call sets the cookie and the later ones move it on, so it needs no value of its
    // own before the loop.
    for (wxDynamicEventTableEntry* entry = handler.GetFirstDynamicEntry(cookie); entry;
         entry = handler.GetNextDynamicEntry(cookie))
        if (entry->m_eventType == type) ++count;
    return count;
}

/// What the screen shows of a window (empty when it cannot be read).
wxImage Shown(wxWindow* window)
{
    // The pixels are read from the screen and not from the window, so whatever covers the window
    // would be read instead. A child cannot be raised above other programs' windows, hence its
    // top-level window is.
    window->GetParent() ? wxGetTopLevelParent(window)->Raise() : window->Raise();
    return Platform::ReadScreenPixels(window->GetScreenRect());
}

/// Waits until the screen shows the expected picture of the window; the largest difference last seen.
int WaitUntilShown(wxWindow* window, const wxImage& expected, int top = 0, int height = -1)
{
    // Starts at the value for "not comparable", and goes back to it whenever the screen cannot be
    // read, so a window that never appeared fails the caller's check.
    int difference = 256;
    ::Test::WaitFor(
        [&]
        {
            const wxImage shown = Shown(window);
            // A negative height stands for the whole expected picture; top is then expected to be
            // 0.
            const int rows = height < 0 ? expected.GetHeight() : height;
            // Rows must stay inside the picture, so a window that is still too low is ruled out
            // before the cut. A wrong width needs no check here: LargestDifference answers 256 for
            // it.
            difference = shown.IsOk() && shown.GetHeight() >= top + rows
                             ? LargestDifference(Rows(shown, top, rows), Rows(expected, top, rows))
                             : 256;
            return difference <= BLEND_TOLERANCE;
        },
        5000);
    // After a timeout this is the last difference seen, so the failure message tells a slightly
    // wrong colour from a picture that is missing altogether.
    return difference;
}

/// The page bar as the panel should draw it at that width: the tile from the left, the edge at both ends.
wxImage ExpectedBar(int width, int height)
{
    // Needs the full archive in scope: the loop below steps by the tile's width, which must not be
    // zero.
    const wxImage tile = CResourceImage::Load(PANEL_TILE);
    const wxImage edge = CResourceImage::Load(PANEL_EDGE);
    wxImage bar(width, height);
    // A width of five tiles and 3 pixels takes six rounds; Compose drops all but the first 3
    // columns of the sixth tile.
    for (int x = 0; x < width; x += tile.GetWidth()) bar = Compose(bar, tile, x, 0);
    // The edges are blended over the finished tiles, so they have to come last. In a bar narrower
    // than two edges the right one lies over the left.
    bar = Compose(bar, edge, 0, 0);
    return Compose(bar, edge, width - edge.GetWidth(), 0);
}

void DestroyAndSettle(wxWindow* frame)
{
    // Destroy only queues a top-level window for deletion, which happens when the event loop is
    // idle. The controls inside belong to the frame and go with it, so the tests delete none of
    // them.
    frame->Destroy();
    ::Test::WaitFor([] { return false; }, 50); // let the toolkit delete the window
}
} // namespace

// ---- Pictures -----------------------------------------------------------------------------------------

TEST(ControlPictures, TheArchiveHoldsEveryPictureAndTheNormalButtonMatchesTheBar)
{
    // Has to stand before the first picture is loaded: until then the archive is not in the folder
    // the controls read.
    ScopedResourceArchive archive;
    const wxString names[] = {NORMAL_BG,
                              HOVER_BG,
                              PRESSED_BG,
                              PANEL_TILE,
                              PANEL_EDGE,
                              GENERAL_ICON,
                              wxS("res/button-calendars.png"),
                              wxS("res/button-skins.png"),
                              wxS("res/button-hotkeys.png"),
                              wxS("res/button-advanced.png")};
    for (const wxString& name : names) EXPECT_TRUE(CResourceImage::Load(name).IsOk()) << name;

    const wxImage normal = CResourceImage::Load(NORMAL_BG);
    // The button takes its size from the normal background alone, so a hover or pressed picture of
    // another size would be cut or leave a gap.
    for (const wxString& name : {HOVER_BG, PRESSED_BG})
        EXPECT_EQ(CResourceImage::Load(name).GetSize(), normal.GetSize()) << name;
    // The page bar holds its buttons 4 pixels from its edges: a normal button is the bar itself, so only
    // its icon and label show.
    const wxImage tile = CResourceImage::Load(PANEL_TILE);
    // The 8 are the 4 pixels above and the 4 below the button. This also keeps the rows cut from
    // the tile below, from 4 on, inside the tile.
    ASSERT_GE(tile.GetHeight(), normal.GetHeight() + 8);
    wxImage repeated(normal.GetWidth(), normal.GetHeight());
    for (int x = 0; x < normal.GetWidth(); x += tile.GetWidth())
        repeated = Compose(repeated, Rows(tile, 4, normal.GetHeight()), x, 0);
    // Laying the normal background over the bar's own rows must change nothing visible; the one
    // level allowed is for rounding in the blend.
    EXPECT_LE(LargestDifference(repeated, Compose(repeated, normal, 0, 0)), 1);
    // Icons fit above the label.
    for (const wxString& name : {GENERAL_ICON, wxString(wxS("res/button-advanced.png"))})
    {
        const wxImage icon = CResourceImage::Load(name);
        EXPECT_LT(icon.GetWidth(), normal.GetWidth()) << name;
        // Leaves at least 16 rows under the icon for the label.
        EXPECT_LE(icon.GetHeight(), normal.GetHeight() - 16) << name;
    }
}

TEST(ControlPictures, AMissingPictureIsEmptyAndSaysNothing)
{
    // The full archive is used on purpose: it is the entry that is missing here, not the whole
    // file.
    ScopedResourceArchive archive;
    ::Test::LogCapture log(::Test::ALL_LEVELS);
    const wxImage missing = CResourceImage::Load(wxS("res/no-such-picture.png"));
    EXPECT_FALSE(missing.IsOk());
    EXPECT_EQ(log.Text(), "");
}

// ---- Bitmap panel -------------------------------------------------------------------------------------

TEST(BitmapPanel, TilesTheCentreFromTheLeftWithTheEdgeAtBothEnds)
{
    ScopedResourceArchive archive;
    const int tileWidth = CResourceImage::Load(PANEL_TILE).GetWidth();
    const int height = CResourceImage::Load(PANEL_TILE).GetHeight();
    // One case is four pixels narrower than the tile and needs a width above zero. It also stops
    // the test here when the tile did not load, before ExpectedBar steps by its width.
    ASSERT_GT(tileWidth, 4);
    struct Case
    {
        const char* what;
        int width;
        bool byClass; // made as the layouts make it: by class name, then wxPanel::Create
    };
    // The widths put the right edge on a cut tile, on a tile's own end and over the left edge. The
    // two ways of making the panel are spread over them, since both must give the same picture.
    const Case cases[] = {
        {"several tiles, the last one cut", 5 * tileWidth + 3, false},
        {"exactly one tile", tileWidth, true},
        {"narrower than a tile: one tile, both edges overlapping", tileWidth - 4, false},
        {"by class name", 3 * tileWidth, true},
    };
    for (const Case& c : cases)
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("Page bar"), wxPoint(120, 120), wxSize(400, 150));
        // The frame's one child fills it: the bar sits on a page of its own size instead.
        auto* page = new wxPanel(frame);
        CBitmapPanel* panel = nullptr;
        if (c.byClass)
        {
            // Creation by name works only for a class registered with the toolkit's run-time type
            // information; otherwise the result is null, and the test stops before using it.
            panel = wxDynamicCast(wxCreateDynamicObject(wxS("CBitmapPanel")), CBitmapPanel);
            ASSERT_NE(panel, nullptr);
            ASSERT_TRUE(panel->Create(page, wxID_ANY, wxPoint(0, 0), wxSize(c.width, height)));
        }
        else
        {
            // This constructor takes just the parent and supplies the id, name and style itself,
            // which is why they are checked here and not for a panel made with Create.
            panel = new CBitmapPanel(page);
            EXPECT_EQ(panel->GetId(), 5108);
            EXPECT_EQ(panel->GetName(), wxS("panel"));
            EXPECT_TRUE(panel->HasFlag(wxTAB_TRAVERSAL));
            panel->SetSize(0, 0, c.width, height);
        }
        frame->Show();
        // Both ways of making the panel must end with one paint handler: with none the bar stays
        // blank, and two would mean that two steps of the creation each bound it.
        EXPECT_EQ(BoundHandlers(*panel, wxEVT_PAINT), 1) << c.what;
        EXPECT_LE(WaitUntilShown(panel, ExpectedBar(c.width, height)), BLEND_TOLERANCE) << c.what;

        // Grown, the panel draws again whole: the right edge moves along.
        if (c.width == tileWidth)
        {
            // From one tile to four and a column: five tiles are drawn, the last cut to 1 pixel.
            // If only the newly exposed part were painted, the old right edge would stay visible
            // inside the bar.
            panel->SetSize(0, 0, 4 * tileWidth + 1, height);
            EXPECT_LE(WaitUntilShown(panel, ExpectedBar(4 * tileWidth + 1, height)), BLEND_TOLERANCE) << c.what;
        }
        DestroyAndSettle(frame);
    }
}

// ---- Hover button: what does not need the pointer --------------------------------------------------------

TEST(HoverButton, TakesItsSizeFromTheNormalBackgroundAndItsNameFromTheLabel)
{
    ScopedResourceArchive archive;
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("Hover button"), wxPoint(120, 120), wxSize(300, 200));
    auto* button = new CHoverButton(wxS("General"), new wxPanel(frame), 109, GENERAL_ICON);
    const wxSize normal = CResourceImage::Load(NORMAL_BG).GetSize();
    // The panel around the button has no sizer and the frame is not shown, so nothing but the
    // button itself can have set these sizes.
    EXPECT_EQ(button->GetBestSize(), normal);
    EXPECT_EQ(button->GetMinSize(), normal);
    EXPECT_EQ(button->GetSize(), normal);
    EXPECT_EQ(button->GetName(), wxS("General"));
    EXPECT_EQ(button->GetLabel(), wxS("General"));
    EXPECT_EQ(button->GetId(), 109);
    EXPECT_EQ(button->GetState(), CHoverButton::STATE_NORMAL);
    EXPECT_NE(wxDynamicCast(wxCreateDynamicObject(wxS("CHoverButton")), CHoverButton), nullptr);
    DestroyAndSettle(frame);
}

TEST(HoverButton, WithoutItsPicturesHasNoSizeAndStillClicks)
{
    // With true the archive holds no entry, so the backgrounds and the icon all fail to load.
    ScopedResourceArchive archive(true);
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("Hover button"), wxPoint(120, 120), wxSize(300, 200));
    auto* button = new CHoverButton(wxS("General"), new wxPanel(frame), 110, GENERAL_ICON);
    EXPECT_EQ(button->GetBestSize(), wxSize(0, 0));
    int clicks = 0;
    // The click is a command event and travels up from the button through its panel to the frame.
    // The comparison adds 1 for this button's id and 0 for another.
    frame->Bind(wxEVT_BUTTON, [&](wxCommandEvent& event) { clicks += event.GetId() == 110; });
    // A button of no size cannot be hit by a real pointer, so the press is handed to its handlers
    // directly. They have run when ProcessEvent returns, so the checks need no wait.
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    button->GetEventHandler()->ProcessEvent(press);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->GetState(), CHoverButton::STATE_PRESSED);
    frame->Show();
    ::Test::WaitFor([] { return false; }, 100); // painted without pictures: no crash, no toolkit warning
    DestroyAndSettle(frame);
}

TEST(HoverButton, ADoubleClickClicksTwiceHoweverTheToolkitReportsIt)
{
    ScopedResourceArchive archive;
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("Hover button"), wxPoint(120, 120), wxSize(300, 200));
    auto* button = new CHoverButton(wxS("Skins"), new wxPanel(frame), 111, GENERAL_ICON);
    int clicks = 0;
    frame->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++clicks; });
    // One mouse event as the toolkit would deliver it. The time is what tells a second report of
    // one press from a new press.
    struct Report
    {
        wxEventType type;
        long time;
    };
    struct Case
    {
        const char* what;
        std::vector<Report> reports;
        int clicks;
    };
    // In the first case the double click carries the time of the press before it, 1200, and is
    // that same press: three reports, two clicks. In the second it comes 200 ms after the only
    // other press and counts itself. In the last both times are 0, which means no time is known,
    // so equal values must not be taken for a repeat.
    const Case cases[] = {
        {"the second press reported twice",
         {{wxEVT_LEFT_DOWN, 1000}, {wxEVT_LEFT_DOWN, 1200}, {wxEVT_LEFT_DCLICK, 1200}},
         2},
        {"the second press as a double click only", {{wxEVT_LEFT_DOWN, 2000}, {wxEVT_LEFT_DCLICK, 2200}}, 2},
        {"two presses", {{wxEVT_LEFT_DOWN, 3000}, {wxEVT_LEFT_DOWN, 3900}}, 2},
        {"a double click without a time", {{wxEVT_LEFT_DOWN, 0}, {wxEVT_LEFT_DCLICK, 0}}, 2},
    };
    for (const Case& c : cases)
    {
        clicks = 0;
        for (const Report& report : c.reports)
        {
            // The press and the double click go through the button's ordinary event handling, so
            // the order of the reports is exactly the order in the table.
            wxMouseEvent event(report.type);
            event.SetTimestamp(report.time);
            event.SetEventObject(button);
            button->GetEventHandler()->ProcessEvent(event);
        }
        EXPECT_EQ(clicks, c.clicks) << c.what;
        EXPECT_EQ(button->GetState(), CHoverButton::STATE_PRESSED) << c.what;
        // A press leaves the button pressed. Without this reset the state check of the next case
        // would pass on what the case before it left behind.
        button->SetState(CHoverButton::STATE_NORMAL);
    }
    DestroyAndSettle(frame);
}

// ---- Text link: what does not need the pointer -----------------------------------------------------------

TEST(HyperLink, TakesTheLabelAsItsAddressWhenGivenNoneAndMeasuresItInTenPoints)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("Link"), wxPoint(120, 120), wxSize(300, 200));
    // An empty address makes the link fall back on its label.
    auto* bare = new CHyperLink(frame, wxID_ANY, wxS("https://example.org/skins"), wxEmptyString);
    auto* named = new CHyperLink(frame, wxID_ANY, wxS("Get more skins..."), wxS("https://example.org/more"));
    EXPECT_EQ(bare->GetURL(), wxS("https://example.org/skins"));
    EXPECT_EQ(named->GetURL(), wxS("https://example.org/more"));
    EXPECT_EQ(named->GetName(), wxS("Get more skins..."));
    // The same font is measured independently of the link, on a window of the same screen. The
    // sizes must be equal, so the link adds no margin around its text.
    wxClientDC dc(frame);
    dc.SetFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_DEFAULT)));
    EXPECT_EQ(named->GetBestSize(), dc.GetTextExtent(wxS("Get more skins...")));
    EXPECT_EQ(named->GetForegroundColour(), wxColour(0, 0, 255));
    EXPECT_NE(wxDynamicCast(wxCreateDynamicObject(wxS("CHyperLink")), CHyperLink), nullptr);
    DestroyAndSettle(frame);
}

// ---- Link routing -------------------------------------------------------------------------------------

TEST(LinkRouting, OnlyWebMailAndInPageLinksAreRouted)
{
    struct Case
    {
        const wchar_t* target;
        LinkRoute route;
    };
    const Case cases[] = {
        {L"http://example.org/", LinkRoute::Browser},
        {L"https://example.org/a?b=c#d", LinkRoute::Browser},
        {L"HTTPS://EXAMPLE.ORG/", LinkRoute::Browser}, // schemes ignore case
        {L"mailto:someone@example.org", LinkRoute::Mail},
        {L"MailTo:someone@example.org?subject=Hi", LinkRoute::Mail},
        {L"#general", LinkRoute::InPage},
        {L"#", LinkRoute::Refused},
        {L"", LinkRoute::Refused},
        {L"http://", LinkRoute::Refused},
        {L"http:///etc/passwd", LinkRoute::Refused},
        {L"mailto:", LinkRoute::Refused},
        {L"file:///etc/passwd", LinkRoute::Refused},
        {L"javascript:alert(1)", LinkRoute::Refused},
        {L"other.html", LinkRoute::Refused},
        {L"../user/options.html#general", LinkRoute::Refused},
        {L"/usr/bin/xterm", LinkRoute::Refused},
        {L"ftp://example.org/", LinkRoute::Refused},
        {L"data:text/html,hello", LinkRoute::Refused},
        {L"--help", LinkRoute::Refused},
        {L"http://example.org/a b", LinkRoute::Refused},      // a space
        {L"https://example.org/\nx", LinkRoute::Refused},     // a line break
        {L"https://example.org/\u0085x", LinkRoute::Refused}, // a C1 control
        {L"https://example.org/\u00a0x", LinkRoute::Refused}, // a no-break space
        {L"https://exämple.org/päge", LinkRoute::Browser},    // letters beyond ASCII are fine
    };
    for (const Case& c : cases) EXPECT_EQ(RouteOfLink(c.target), c.route) << wxString(c.target).utf8_string();
}

TEST(LinkRouting, RefusedLinksNeverReachTheOpenerAndAreLoggedWithoutTheirControls)
{
    // Has to be in place before a link is opened, since the opener is looked up on PATH.
    ScopedOpener opener;
    ::Test::LogCapture log(::Test::ALL_LEVELS);
    EXPECT_FALSE(OpenLinkOutside(wxS("javascript:alert(1)")));
    EXPECT_FALSE(OpenLinkOutside(wxS("https://example.org/\nWARNING: forged")));
    EXPECT_TRUE(OpenLinkOutside(wxS("mailto:someone@example.org")));
    // The opener is a process of its own and writes its record some time after OpenLinkOutside has
    // returned.
    ASSERT_TRUE(::Test::WaitFor([&] { return !opener.Calls().empty(); }, 10000));
    ::Test::WaitFor([] { return false; }, 300); // a second call, if any, would land meanwhile
    // The whole record is compared, so a refused link that slipped through would show, and so
    // would an address handed over as more than one argument.
    EXPECT_EQ(opener.Calls(), "1|[mailto:someone@example.org]\n");
    EXPECT_TRUE(log.Has("Not opening the link \"javascript:alert(1)\""));
    EXPECT_TRUE(log.Has("Not opening the link \"https://example.org/?WARNING: forged\""));
    // The line break in the address did not start a line of its own in the log.
    for (const std::string& line : log.Lines())
    {
        if (line.find("forged") != std::string::npos)
        {
            EXPECT_NE(line.find("Not opening the link"), std::string::npos) << line;
        }
    }
}

// ---- HTML view: fonts ---------------------------------------------------------------------------------

namespace
{
/// The first word cell of the page whose text is word, or null.
const wxHtmlCell* FindWord(wxHtmlWindow& html, const wxString& word)
{
    // Null until a page has been set. The cells belong to the page, so a pointer found here is
    // good only until the next SetPage.
    wxHtmlContainerCell* root = html.GetInternalRepresentation();
    if (!root) return nullptr;
    // Visits the cells without children in page order; containers have no text of their own to
    // compare. Given no selection, ConvertToText returns the cell's whole text.
    for (wxHtmlTerminalCellsInterator i(root->GetFirstTerminal(), root->GetLastTerminal()); i; ++i)
        if (i->ConvertToText(nullptr) == word) return *i;
    return nullptr;
}
} // namespace

TEST(HtmlView, HtmlFontSizesOneToSevenAreTheSystemsPointSizes)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("HTML"), wxPoint(120, 120), wxSize(600, 400));
    auto* html =
        new CHtmlWindow(frame, 1000, wxDefaultPosition, wxSize(580, 380), wxHW_SCROLLBAR_AUTO, wxS("HtmlWindow"));
    wxString page = wxS("<html><body>");
    const int points[] = {7, 8, 10, 12, 16, 22, 30};
    // Each size gets a word of its own, so that FindWord can tell them apart, and the spaces
    // between them make each word a separate cell.
    for (int size = 1; size <= 7; ++size) page += wxString::Format(wxS("<font size=\"%d\">Word%d</font> "), size, size);
    html->SetPage(page + wxS("</body></html>"));
    frame->Show();
    wxClientDC dc(html);
    for (int size = 1; size <= 7; ++size)
    {
        const wxString word = wxString::Format(wxS("Word%d"), size);
        const wxHtmlCell* cell = FindWord(*html, word);
        ASSERT_NE(cell, nullptr) << size;
        // HTML sizes start at 1 and the array at 0: size 5 is points[4], which is 16 points.
        dc.SetFont(wxFont(wxFontInfo(points[size - 1]).Family(wxFONTFAMILY_DEFAULT)));
        // The font is judged by the width it gives the word, with 2 pixels for rounding.
        // Neighbouring sizes differ by more in the larger fonts than in the smallest.
        EXPECT_NEAR(cell->GetWidth(), dc.GetTextExtent(word).x, 2) << "size " << size;
    }
    DestroyAndSettle(frame);
}

TEST(HtmlView, FetchesNothingButLocalFilesArchivesAndMemory)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("HTML"), wxPoint(120, 120), wxSize(300, 200));
    auto* html = new CHtmlWindow(frame);
    struct Case
    {
        const char* url;
        wxHtmlOpeningStatus status;
    };
    // The decision rests on the scheme in either case of letters, and a name without a scheme
    // counts as local. The "#zip:" address is a picture inside an archive on the disk.
    const Case cases[] = {
        {"http://example.org/logo.png", wxHTML_BLOCK},
        {"https://example.org/logo.png", wxHTML_BLOCK},
        {"ftp://example.org/logo.png", wxHTML_BLOCK},
        {"HTTP://example.org/logo.png", wxHTML_BLOCK},
        {"file:/opt/Sorvandine2/resources/resources.zrc#zip:/res/logo.png", wxHTML_OPEN},
        {"memory:about.html", wxHTML_OPEN},
        {"logo.png", wxHTML_OPEN},
    };
    // The method is asked directly, so the test itself fetches nothing. No redirect string is
    // passed, so the answer has to come as the status alone.
    for (const Case& c : cases) EXPECT_EQ(html->OnOpeningURL(wxHTML_URL_IMAGE, c.url, nullptr), c.status) << c.url;
    DestroyAndSettle(frame);
}

// ---- Under the user's pointer, on a display of their own ----------------------------------------------

namespace
{
/// A case run on a bare X display of its own: the test NAME runs ControlsOnDisplay.DISABLED_NAME.
void RunControlsOnDisplay(const std::string& name)
{
    ::Test::ExpectPassOnDisplay(::Test::PrivateDisplay::BARE, "ControlsOnDisplay.DISABLED_" + name);
}

/// Counts the raw mouse events a window gets, before the window's own handlers see them.
struct MouseEvents
{
    // Handlers bound last run first, so this has to be made after the window has bound its own.
    // The handlers keep this object's address: it must not be copied or moved in their place.
    explicit MouseEvents(wxWindow* window)
    {
        for (const wxEventTypeTag<wxMouseEvent>& type :
             {wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP})
            window->Bind(type,
                         [this](wxMouseEvent& event)
                         {
                             // A type not seen before starts at 0 in the map.
                             ++counts[event.GetEventType()];
                             // Passes the event on. Without this the counter would swallow it and
                             // the control under test would never react.
                             event.Skip();
                         });
    }
    std::map<wxEventType, int> counts;
};

/// The page bar of the options dialog: five buttons on the bar, the first pressed, and a link below.
struct PageBar
{
    PageBar()
    {
        // The whole page is built before the frame is shown, so the first thing on the screen is
        // already the finished layout.
        frame = new wxFrame(nullptr, wxID_ANY, wxS("Options .:. Sorvandine2"), wxPoint(60, 60), wxSize(520, 200));
        auto* content = new wxPanel(frame);
        bar = new CBitmapPanel(content);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        const wxChar* pages[][2] = {{wxS("General"), wxS("general")},
                                    {wxS("Calendars"), wxS("calendars")},
                                    {wxS("Skins"), wxS("skins")},
                                    {wxS("Hotkeys"), wxS("hotkeys")},
                                    {wxS("Advanced"), wxS("advanced")}};
        // The buttons get the ids 109 to 113 in the order of the table.
        int id = 109;
        for (const auto& page : pages)
        {
            auto* button =
                new CHoverButton(page[0], bar, id++, wxString(wxS("res/button-")) + page[1] + wxS(".png"));
            // The border of 4 on all sides makes the bar 8 pixels higher than a button, which is
            // the room the picture test asks of the tile. Neighbouring buttons stand 8 pixels
            // apart.
            row->Add(button, 0, wxALL, 4);
            buttons.push_back(button);
        }
        bar->SetSizer(row);
        link = new CHyperLink(content, wxID_ANY, wxS("Get more languages..."), wxS("https://example.org/languages"));
        auto* column = new wxBoxSizer(wxVERTICAL);
        // Stretches the bar over the full width of the page, beyond its last button; the link
        // below keeps its own size.
        column->Add(bar, 0, wxEXPAND);
        column->Add(link, 0, wxALL, 12);
        content->SetSizer(column);
        frame->Layout();
        // Only one button is set by hand; the others stay normal until the pointer reaches them.
        buttons.front()->SetState(CHoverButton::STATE_PRESSED);
        frame->Show();
        // The tests turn window positions into screen positions for the pointer, and those are
        // right only once the frame is on the screen. The waits below see to that and leave time
        // for the first paint.
        frame->Raise();
        ::Test::WaitFor([&] { return frame->IsShownOnScreen(); }, 5000);
        ::Test::WaitFor([] { return false; }, 200);
    }
    // The frame owns the bar, the buttons and the link, so the pointers below are dead after this.
    ~PageBar() { DestroyAndSettle(frame); }

    wxFrame* frame;
    CBitmapPanel* bar;
    std::vector<CHoverButton*> buttons;
    CHyperLink* link;
};

// Taken afresh from the screen on each call, so it holds even if the window has moved since.
wxPoint CentreOnScreen(wxWindow* window) { return window->GetScreenRect().GetPosition() + window->GetSize() / 2; }

/// The top band (background and icon) the button should show in a state.
wxImage ExpectedButtonTop(int state, const wxString& icon)
{
    const wxImage normal = CResourceImage::Load(NORMAL_BG);
    // The states are plain numbers here as in the test tables: 1 pressed, 2 hovered, anything else
    // normal.
    const wxImage background = CResourceImage::Load(state == 1 ? PRESSED_BG : state == 2 ? HOVER_BG : NORMAL_BG);
    const wxImage picture = CResourceImage::Load(icon);
    const int shift = state == 1 ? 2 : 0;
    // The icon is centred across the button and starts at its top. With a background 100 wide and
    // an icon 32 wide it stands at (34, 0), and at (36, 2) when pressed. The label is not drawn,
    // so callers compare only the rows above it.
    return Compose(background, picture, (normal.GetWidth() - picture.GetWidth()) / 2 + shift, shift);
}

/// The columns of the label's darkest pixels in the button's bottom band: (first, last), or (-1, -1).
std::pair<int, int> LabelColumns(const wxImage& shown, int band)
{
    // Goes through the columns from left to right, so the first dark one is the label's start and
    // the last one found its end. Dark means that the three channels add up to less than 200 of
    // 765. Both stay -1 when the band has no such pixel.
    int first = -1, last = -1;
    for (int x = 0; x < shown.GetWidth(); ++x)
        for (int y = shown.GetHeight() - band; y < shown.GetHeight(); ++y)
            if (shown.GetRed(x, y) + shown.GetGreen(x, y) + shown.GetBlue(x, y) < 200)
            {
                if (first < 0) first = x;
                last = x;
                // One dark pixel settles the column.
                break;
            }
    return {first, last};
}
} // namespace

// The DISABLED_ prefix keeps the case below out of an ordinary run, where it would move the user's
// own pointer. This test starts it by name on a separate display.
TEST(HoverButton, FollowsThePointerAndClicksOncePerPress) { RunControlsOnDisplay("HoverButtonStates"); }

TEST(ControlsOnDisplay, DISABLED_HoverButtonStates)
{
    // Declared before the page: the buttons load their pictures from it, and the page is destroyed
    // first.
    ScopedResourceArchive archive;
    PageBar page;
    CHoverButton* button = page.buttons[2]; // "Skins"
    const wxString icon = wxS("res/button-skins.png");
    MouseEvents raw(button);
    int clicks = 0;
    page.frame->Bind(wxEVT_BUTTON, [&](wxCommandEvent& event) { clicks += event.GetId() == button->GetId(); });
    wxUIActionSimulator input;
    const wxPoint over = CentreOnScreen(button);
    // To the right of the link and below it, so that the pointer rests on neither the link nor a
    // button.
    const wxPoint away = page.link->GetScreenRect().GetBottomRight() + wxPoint(40, 10);
    // The rows under the lowest point the icon reaches, which is its height and the 2 pixels it
    // moves down when pressed. The label is looked for there without meeting the icon.
    const int band = button->GetSize().y - CResourceImage::Load(icon).GetHeight() - 2;

    enum Step
    {
        ENTER,
        LEAVE,
        PRESS,
        RELEASE,
        RESET, // the owner shows another page
        DOUBLE_CLICK,
    };
    struct Case
    {
        const char* what;
        Step step;
        int state;
        int clicks;
    };
    // The cases are one story and cannot be reordered: each starts where the one before ended, and
    // clicks is the running total. States are 0 normal, 1 pressed and 2 hovered. After the reset
    // the button stays normal with the pointer still on it, and hovers again only when the pointer
    // leaves and returns.
    const Case cases[] = {
        {"the pointer comes", ENTER, 2, 0},
        {"the pointer goes", LEAVE, 0, 0},
        {"back again", ENTER, 2, 0},
        {"pressed: clicks on the press", PRESS, 1, 1},
        {"released: no second click", RELEASE, 1, 1},
        {"leaves while pressed: stays pressed", LEAVE, 1, 1},
        {"comes back pressed: stays pressed", ENTER, 1, 1},
        {"the owner resets it under the pointer", RESET, 0, 1},
        {"leaves after the reset", LEAVE, 0, 1},
        {"hovered once more", ENTER, 2, 1},
        {"a double click: one click per press", DOUBLE_CLICK, 1, 3},
    };
    std::pair<int, int> normalLabel{-1, -1};
    for (const Case& c : cases)
    {
        // Taken before the input is sent, so that an event which arrives at once is still counted
        // as new.
        const std::map<wxEventType, int> before = raw.counts;
        wxEventType awaited = wxEVT_NULL;
        int more = 1;
        switch (c.step)
        {
        case ENTER:
            input.MouseMove(over);
            awaited = wxEVT_ENTER_WINDOW;
            break;
        case LEAVE:
            input.MouseMove(away);
            awaited = wxEVT_LEAVE_WINDOW;
            break;
        case PRESS:
            input.MouseDown();
            awaited = wxEVT_LEFT_DOWN;
            break;
        case RELEASE:
            input.MouseUp();
            awaited = wxEVT_LEFT_UP;
            break;
        // No input is sent, so there is no event to wait for and awaited stays null.
        case RESET: button->SetState(CHoverButton::STATE_NORMAL); break;
        case DOUBLE_CLICK:
            input.MouseDblClick();
            // The second press may be reported as a double click, which the counter does not
            // count. The button is released twice in either case, so two releases mark the end of
            // the input.
            awaited = wxEVT_LEFT_UP;
            more = 2;
            break;
        }
        if (awaited != wxEVT_NULL)
        {
            // The number of awaited events since the snapshot. A type that has not occurred yet is
            // not in the map and counts as 0.
            const auto seen = [&]
            {
                const auto now = raw.counts.find(awaited);
                const auto then = before.find(awaited);
                return (now == raw.counts.end() ? 0 : now->second) - (then == before.end() ? 0 : then->second);
            };
            ASSERT_TRUE(::Test::WaitFor([&] { return seen() >= more; }, 10000)) << c.what;
        }
        ::Test::WaitFor([] { return false; }, 50); // a double click's late part, if any
        EXPECT_EQ(button->GetState(), c.state) << c.what;
        EXPECT_EQ(clicks, c.clicks) << c.what;

        // What the user sees: the state's background, the icon 2 px further right and down when pressed,
        // the label in place whatever the state.
        const wxImage expected = ExpectedButtonTop(c.state, icon);
        // Compares the rows down to the label's band, as the expected picture has no label.
        EXPECT_LE(WaitUntilShown(button, expected, 0, expected.GetHeight() - band), BLEND_TOLERANCE) << c.what;
        const std::pair<int, int> label = LabelColumns(Shown(button), band);
        EXPECT_GE(label.first, 0) << c.what;
        // The first step sets the measure for all the later ones, so a label that moved with the
        // pressed icon would fail there.
        if (normalLabel.first < 0) normalLabel = label;
        EXPECT_EQ(label, normalLabel) << c.what;
    }
    // Centred under the icon.
    EXPECT_NEAR(normalLabel.first + normalLabel.second, button->GetSize().x - 1, 3);
    // The other buttons kept their own states: the first shows its page.
    EXPECT_EQ(page.buttons[0]->GetState(), CHoverButton::STATE_PRESSED);
    // The pointer crossed the bar on its way and may have passed other buttons; none may be left
    // in the hover look.
    EXPECT_EQ(page.buttons[1]->GetState(), CHoverButton::STATE_NORMAL);

    WindowTest::Screenshot(page.frame->GetScreenRect(), "page-bar");
}

TEST(HoverButton, ADisabledButtonIgnoresThePointerAndLooksDisabled) { RunControlsOnDisplay("DisabledHoverButton"); }

TEST(ControlsOnDisplay, DISABLED_DisabledHoverButton)
{
    ScopedResourceArchive archive;
    PageBar page;
    CHoverButton* button = page.buttons[3];
    int clicks = 0;
    page.frame->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++clicks; });
    wxUIActionSimulator input;
    input.MouseMove(CentreOnScreen(button));
    // The button must really be hovered before it is disabled, or there would be no hover look to
    // take away.
    ASSERT_TRUE(::Test::WaitFor([&] { return button->GetState() == CHoverButton::STATE_HOVER; }, 10000));
    // Kept for the comparison at the end, because the enabled look is gone after the next step.
    const wxImage enabled = Shown(button);

    // Disabled under the pointer: the hover look goes at once (no "left" event comes to a disabled window).
    button->Disable();
    // Checked without a wait: Disable itself has to change the state, before any event is handled.
    EXPECT_EQ(button->GetState(), CHoverButton::STATE_NORMAL);
    // Pressed, left and entered again: the enabled neighbour seeing the pointer come and go marks that
    // the input before it has arrived.
    CHoverButton* neighbour = page.buttons[4];
    // The enabled neighbour seeing the pointer come marks that the input sent before has arrived. (A move
    // that overtakes the end of a press's grab is not reported to the window it enters: the pointer goes
    // out and in again until the neighbour sees it.)
    const wxPoint outside = page.link->GetScreenRect().GetBottomRight() + wxPoint(40, 10);
    // Answers whether the neighbour is hovered in the end, so that each caller can stop the test.
    // It returns at once if that is already so, and gives up after 20 tries of half a second.
    const auto enterNeighbour = [&]
    {
        for (int attempt = 0; attempt < 20 && neighbour->GetState() != CHoverButton::STATE_HOVER; ++attempt)
        {
            input.MouseMove(outside);
            input.MouseMove(CentreOnScreen(neighbour));
            ::Test::WaitFor([&] { return neighbour->GetState() == CHoverButton::STATE_HOVER; }, 500);
        }
        return neighbour->GetState() == CHoverButton::STATE_HOVER;
    };
    // The pointer is still on the disabled button, so this click is aimed at it.
    input.MouseClick();
    ASSERT_TRUE(enterNeighbour());
    input.MouseMove(CentreOnScreen(button));
    // The neighbour going back to normal shows that the pointer has left it for the disabled
    // button, which reports nothing itself.
    ASSERT_TRUE(::Test::WaitFor([&] { return neighbour->GetState() == CHoverButton::STATE_NORMAL; }, 10000));
    EXPECT_EQ(button->GetState(), CHoverButton::STATE_NORMAL);
    input.MouseClick();
    ASSERT_TRUE(enterNeighbour());
    // The frame counts clicks from any button. Both clicks were sent before the neighbour last
    // reacted, so they have been handled by now and a click they caused would be in the count.
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button->GetState(), CHoverButton::STATE_NORMAL);

    // Greyed: the icon's ink is lighter than when enabled.
    const auto darkest = [](const wxImage& image)
    {
        // White, the lightest sum of three channels, so that the first pixel already lowers it.
        int least = 3 * 255;
        // Only the upper half is searched, which keeps the label's text out of the comparison.
        for (int y = 0; y < image.GetHeight() / 2; ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                least = std::min(least, image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y));
        return least;
    };
    ASSERT_TRUE(enabled.IsOk());
    // 60 over three channels is 20 levels each, well above the rounding in the blend. The screen
    // is read again until then, since the greyed button is painted some time after Disable.
    EXPECT_TRUE(::Test::WaitFor([&] { return darkest(Shown(button)) > darkest(enabled) + 60; }, 5000))
        << darkest(Shown(button)) << " against " << darkest(enabled);
}

TEST(HyperLink, LightensUnderThePointerAndOpensItsAddressWhenPressed) { RunControlsOnDisplay("HyperLink"); }

TEST(ControlsOnDisplay, DISABLED_HyperLink)
{
    ScopedResourceArchive archive;
    ScopedOpener opener;
    PageBar page;
    CHyperLink* link = page.link;
    MouseEvents raw(link);
    wxUIActionSimulator input;
    input.MouseMove(CentreOnScreen(link));
    ASSERT_TRUE(::Test::WaitFor([&] { return raw.counts[wxEVT_ENTER_WINDOW] > 0; }, 10000));
    // The counter passes the event on to the link within the same dispatch, so the new colour is
    // already set once the count has gone up.
    EXPECT_EQ(link->GetForegroundColour(), wxColour(128, 128, 255));
    EXPECT_EQ(link->GetCursor().IsOk() ? 1 : 0, 1);
    // Its text shows in the light colour.
    const auto showsColour = [&](const wxColour& colour)
    {
        // The match is exact. Smoothed letters have many blended pixels at their rims, so a
        // handful of pure ones is enough to show the colour.
        return WindowTest::CountPixels(link->GetScreenRect(), [&](int r, int g, int b)
                                       { return r == colour.Red() && g == colour.Green() && b == colour.Blue(); }) > 5;
    };
    EXPECT_TRUE(::Test::WaitFor([&] { return showsColour(wxColour(128, 128, 255)); }, 5000));

    input.MouseClick();
    ASSERT_TRUE(::Test::WaitFor([&] { return !opener.Calls().empty(); }, 10000));
    // The leave is awaited after the press has reached the opener, so the colour is checked on a
    // link that has been used.
    input.MouseMove(page.link->GetScreenRect().GetBottomRight() + wxPoint(40, 10));
    ASSERT_TRUE(::Test::WaitFor([&] { return raw.counts[wxEVT_LEAVE_WINDOW] > 0; }, 10000));
    EXPECT_EQ(link->GetForegroundColour(), wxColour(0, 0, 255));
    EXPECT_TRUE(::Test::WaitFor([&] { return showsColour(wxColour(0, 0, 255)); }, 5000));
    // Compared last, after press, release and leave: one full click must have opened the address
    // once, as a single argument.
    EXPECT_EQ(opener.Calls(), "1|[https://example.org/languages]\n");
}

TEST(HtmlView, RoutesClickedLinksToTheBrowserTheMailProgramThePageOrNowhere) { RunControlsOnDisplay("HtmlLinks"); }

TEST(ControlsOnDisplay, DISABLED_HtmlLinks)
{
    ScopedOpener opener;
    ::Test::LogCapture log(::Test::ALL_LEVELS);
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("About .:. Sorvandine2"), wxPoint(60, 60), wxSize(420, 320));
    auto* html = new CHtmlWindow(frame, 1000, wxDefaultPosition, wxDefaultSize, wxHW_SCROLLBAR_AUTO, wxS("HtmlWindow"));
    frame->Show();
    ::Test::WaitFor([&] { return frame->IsShownOnScreen(); }, 5000);
    wxUIActionSimulator input;

    enum Outcome
    {
        OPENED,   // the opener gets the target; the page stays
        SCROLLED, // the page moves to its anchor
        REFUSED,  // a log line, nothing else
    };
    struct Case
    {
        const char* target;
        Outcome outcome;
    };
    // The order does not matter here: each case sets its page anew, and the scrolling one is
    // followed by others that must start at the top.
    const Case cases[] = {
        {"http://example.org/news", OPENED},
        {"https://example.org/skins", OPENED},
        {"mailto:someone@example.org", OPENED},
        {"#far", SCROLLED},
        {"file:///etc/hostname", REFUSED},
        {"javascript:alert(1)", REFUSED},
        {"other.html", REFUSED},
    };
    wxString filler;
    // Makes the page much taller than the window, so that the anchor at its end is out of sight
    // and following it has to scroll.
    for (int i = 0; i < 120; ++i) filler += wxString::Format(wxS("<p>Line %d of the page</p>"), i);
    // The opener's record grows over all the cases, so it is compared with a running total and not
    // with 1.
    size_t opened = 0;
    for (const Case& c : cases)
    {
        const wxString target = wxString::FromUTF8(c.target);
        const wxString page = wxS("<html><body><p><a href=\"") + target + wxS("\">Follow</a> this link.</p>") + filler +
                              wxS("<p><a name=\"far\">Far</a> down the page.</p></body></html>");
        html->SetPage(page);
        // Puts the view at the top whatever the case before did; the checks below take a position
        // above 0 as proof of a jump.
        html->Scroll(0, 0);
        const wxString text = html->ToText();
        const wxHtmlCell* word = FindWord(*html, wxS("Follow"));
        ASSERT_NE(word, nullptr) << c.target;
        // The cell's position counts from the top of the page. It is first moved by the scroll
        // offset, then to the screen, and the half width and height aim at the middle of the word.
        const wxPoint at = html->ClientToScreen(
            html->CalcScrolledPosition(word->GetAbsPos() + wxPoint(word->GetWidth() / 2, word->GetHeight() / 2)));
        input.MouseMove(at);
        input.MouseClick();

        switch (c.outcome)
        {
        case OPENED:
            ++opened;
            // Waits for exactly the expected number of lines, one for each link opened so far.
            EXPECT_TRUE(::Test::WaitFor(
                [&]
                {
                    const std::string calls = opener.Calls();
                    return std::count(calls.begin(), calls.end(), '\n') == static_cast<long>(opened);
                },
                10000))
                << c.target;
            EXPECT_NE(opener.Calls().find("1|[" + std::string(c.target) + "]\n"), std::string::npos) << c.target;
            break;
        case SCROLLED:
            EXPECT_TRUE(::Test::WaitFor([&] { return html->GetViewStart().y > 0; }, 10000)) << c.target;
            break;
        case REFUSED:
            // Earlier refusals stay in the log, but each refused target in the table is different,
            // so this finds the line of the present case.
            EXPECT_TRUE(::Test::WaitFor(
                [&] { return log.Has("Not opening the link \"" + std::string(c.target) + "\""); }, 10000))
                << c.target;
            break;
        }
        // Only an in-page link moves the page; the page shown is the same one.
        if (c.outcome != SCROLLED)
        {
            EXPECT_EQ(html->GetViewStart().y, 0) << c.target;
        }
        // The page was set from a string and has no address. If the view had loaded a link's
        // target, such as "other.html", its address would stand here.
        EXPECT_EQ(html->GetOpenedPage(), wxEmptyString) << c.target;
        EXPECT_EQ(html->ToText(), text) << c.target;
    }
    ::Test::WaitFor([] { return false; }, 300);
    // Counted again after a pause: an in-page or refused link that reached the opener late would
    // make more than the three lines of the opened ones.
    const std::string calls = opener.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), '\n'), static_cast<long>(opened)) << calls;
    DestroyAndSettle(frame);
}
