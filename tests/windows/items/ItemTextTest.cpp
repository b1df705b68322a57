// Tests of the text, month and year items in skin windows on the test display: what they draw (checked
// pixel by pixel against the drawing helpers), links in their colours and states, and the month that the
// mouse wheel moves.
#include "windows/items/ItemMonth.h"
#include "windows/items/ItemText.h"
#include "windows/items/ItemYear.h"
#include "windows/TestHost.h"
#include "windows/WindowTestItems.h"
#include "windows/MonoFont.h"
#include "core/SkinKeywords.h"
#include "core/Util.h"
#include "skin/Element.h"
#include "skin/Skin.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using WindowTest::ScopedSettings;

namespace
{
// The fourth part is the alpha; the pixel helpers look only for the first three, here (0, 0, 255).
const wxChar* const BLUE_VALUE = wxS("0,0,255,255");
const wxChar* const RED_VALUE = wxS("255,0,0,255");

/// A skin with a fixed-width system font "font", and a window of it working with context, else with a
/// context of its own (the application's settings as they are now; the links opened recorded in requests).
struct SkinWindow
{
    // Without a context, Own() is called while the members are still being initialised, which
    // works only because of the order they are declared in. A context passed in is not owned and
    // has to outlive this object.
    explicit SkinWindow(const CSkinContext* context = nullptr)
        : skin(wxS("Test")), window(wxS("Main"), WindowTest::InContext(skin, context ? *context : Own()))
    {
        WindowTest::AddMonoFont(skin, wxS("font"), 12);
        // The window has the size of Canvas(), so a position in a drawn image is also the mouse
        // position to send to the window.
        window.SetConfiguredSize(400, 120);
    }
    CElementFont* Font() const { return dynamic_cast<CElementFont*>(skin.GetElement(wxS("font"))); }
    /// Adds the item with the properties and lays the window out.
    template <class T> T* Add(T* item, const std::vector<std::pair<const wxChar*, const wxChar*>>& properties)
    {
        // The properties are set before the item joins the window, so the layout already sees
        // them. The window then owns the item, and the pointer returned is valid only as long as
        // this SkinWindow.
        for (const auto& [key, value] : properties) item->Set(key, value);
        window.AddItem(std::unique_ptr<CItem>(item));
        // An EXPECT, because googletest's ASSERT macros return without a value and cannot be used
        // in a function that returns one.
        EXPECT_TRUE(window.Layout());
        return item;
    }
    /// Adds a blue text item with red links over (10, 10, 380, 40) in the font "font", showing text.
    CItemText* AddLinkText(const wxChar* text)
    {
        auto* item = new CItemText(&skin, &window);
        // Text and links get different pure colours so that a test can find either in a drawn
        // image by its colour alone, without knowing the widths of the letters.
        item->GetAppearance().linkColor = RED_VALUE;
        return Add(item, {{wxS("x1"), wxS("10")},
                          {wxS("y1"), wxS("10")},
                          {wxS("w"), wxS("380")},
                          {wxS("h"), wxS("40")},
                          {wxS("element"), wxS("font")},
                          {wxS("color"), BLUE_VALUE},
                          {wxS("text"), text}});
    }
    const CSkinContext& Own()
    {
        own.SetRequests(&requests);
        return own;
    }

    // The order of these members matters. The window's initialiser may call Own(), which uses
    // requests and own, so both must be built first; in destruction the window goes first, while
    // the skin and the context it works with still exist.
    WindowTest::RequestRecorder requests;
    WindowTest::AppContext own;
    CSkin skin;
    CWindowContainer window;
};

wxImage Canvas() { return CUtil::CreateImage(400, 120, 0); }

// Each call draws on a new transparent canvas, so nothing is left over from an earlier state and
// two results can be compared with SamePicture.
wxImage DrawnBy(CItem& item)
{
    wxImage image = Canvas();
    item.Draw(image, true);
    return image;
}

/// Drawn pixels of exactly that colour (r, g, b), any alpha.
int PixelsOf(const wxImage& image, int r, int g, int b)
{
    // The whole condition is a bool that adds 0 or 1. The match is exact, so a pixel of (127, 0,
    // 0) is not counted as (255, 0, 0); the pressed link's check depends on that.
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            count += image.GetAlpha(x, y) != 0 && image.GetRed(x, y) == r && image.GetGreen(x, y) == g &&
                     image.GetBlue(x, y) == b;
    return count;
}

/// Smallest rectangle of the pixels of that colour.
wxRect BoundsOf(const wxImage& image, int r, int g, int b)
{
    // The rectangle starts empty and is replaced by the first match, then grown by each further
    // one: pixels at (3,4) and (5,4) give (3, 4, 3, 1). It stays empty when the colour does not
    // occur, which the tests query with IsEmpty.
    wxRect bounds;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetAlpha(x, y) != 0 && image.GetRed(x, y) == r && image.GetGreen(x, y) == g &&
                image.GetBlue(x, y) == b)
                bounds = bounds.IsEmpty() ? wxRect(x, y, 1, 1) : bounds.Union(wxRect(x, y, 1, 1));
    return bounds;
}

/// Whether two pictures are the same pixel for pixel (colour where drawn, and alpha).
bool SamePicture(const wxImage& a, const wxImage& b)
{
    // The sizes must agree before the loops, which run over the size of a and read b at the same
    // points.
    if (a.GetSize() != b.GetSize()) return false;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
        {
            if (a.GetAlpha(x, y) != b.GetAlpha(x, y)) return false;
            // Colours are compared only where the pixel is not transparent; what is stored under
            // alpha 0 cannot be seen and may differ.
            if (a.GetAlpha(x, y) && (a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                                     a.GetBlue(x, y) != b.GetBlue(x, y)))
                return false;
        }
    return true;
}

void Send(wxEvtHandler& window, wxEventType type, const wxPoint& at, int rotation = 0)
{
    // ProcessEvent handles the event before it returns, so a test can check the result on its next
    // line. The wheel delta of 120 makes a rotation of 120 one notch; other events leave the
    // rotation at 0.
    wxMouseEvent event(type);
    event.SetPosition(at);
    event.m_wheelRotation = rotation;
    event.m_wheelDelta = 120;
    window.ProcessEvent(event);
}

wxPoint Centre(const wxRect& rect) { return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2); }
} // namespace

// The test takes one link through hover, leaving, press and release. The first drawing gives both
// the mouse positions and the picture that the later drawings are measured against.
TEST(ItemText, PlainTextAndLinksInTheirColoursWithHoverAndPress)
{
    ScopedSettings settings("[DefaultSettings]\nLockWindows=1\n"); // a press beside a link drags nothing
    SkinWindow w;
    CItemText* item = w.AddLinkText(wxS("Visit http://example.com now"));
    ASSERT_EQ(item->GetLinks().size(), 1u);
    EXPECT_EQ(item->GetLinks()[0]->target, wxS("http://example.com"));

    // Text in its colour, the link in the link colour, right of the text's start.
    const wxImage normal = DrawnBy(*item);
    // "Visit" and "now" are both blue, so these bounds span the link as well. Only their left edge
    // is a sure place on plain text, which is why text.x + 2 is used below for a point off the
    // link.
    const wxRect text = BoundsOf(normal, 0, 0, 255);
    const wxRect link = BoundsOf(normal, 255, 0, 0);
    ASSERT_FALSE(text.IsEmpty());
    ASSERT_FALSE(link.IsEmpty());
    EXPECT_GE(text.x, 10);
    EXPECT_GT(link.x, text.x);
    // The item starts at x 10 and is 380 wide, so 390 is the first column beyond it.
    EXPECT_LT(link.GetRight(), 390);

    // The mouse over the link: state 2, drawn underlined (more of the link colour); off it, back to 1.
    Send(w.window, wxEVT_MOTION, Centre(link));
    EXPECT_EQ(item->GetLinks()[0]->state, 2);
    const wxImage hover = DrawnBy(*item);
    EXPECT_GT(PixelsOf(hover, 255, 0, 0), PixelsOf(normal, 255, 0, 0));
    // Unchanged bounds of the blue text show that underlining the link moves nothing around it.
    EXPECT_EQ(BoundsOf(hover, 0, 0, 255), text);
    Send(w.window, wxEVT_MOTION, wxPoint(text.x + 2, Centre(link).y));
    EXPECT_EQ(item->GetLinks()[0]->state, 1);
    EXPECT_TRUE(SamePicture(DrawnBy(*item), normal));

    // Pressed: half the link colour.
    Send(w.window, wxEVT_LEFT_DOWN, Centre(link));
    EXPECT_EQ(item->GetLinks()[0]->state, 3);
    const wxImage pressed = DrawnBy(*item);
    // Half of 255 in whole numbers is 127. That no pixel of full red remains shows that all of the
    // link changes colour, its underline included.
    EXPECT_GT(PixelsOf(pressed, 127, 0, 0), 0);
    EXPECT_EQ(PixelsOf(pressed, 255, 0, 0), 0);
    Send(w.window, wxEVT_LEFT_UP, Centre(link));
    // The release opens the link exactly once. Its state then goes to 2, not 1, because the mouse
    // is still over it.
    EXPECT_EQ(w.requests.links, std::vector<wxString>{wxS("http://example.com")});
    EXPECT_EQ(item->GetLinks()[0]->state, 2);
}

TEST(ItemText, TextFormattingSwitchedOffInTheSettingsLeavesMarkupAndAddressesAsText)
{
    for (const bool disabled : {false, true})
    {
        // The settings have to be in place before the SkinWindow is built, since its own context
        // takes them as they are at that moment. The run without the switch shows that the same
        // text does give a link otherwise.
        ScopedSettings settings(disabled ? "[DefaultSettings]\nDisableTextFormatting=1\n" : "");
        SkinWindow w;
        CItemText* item = w.AddLinkText(wxS("Visit http://example.com now"));
        EXPECT_EQ(item->GetLinks().size(), disabled ? 0u : 1u) << disabled;
        EXPECT_EQ(BoundsOf(DrawnBy(*item), 255, 0, 0).IsEmpty(), disabled) << "the link colour only for a link";
    }
}

TEST(ItemText, ALinksTooltipShowsItsTarget)
{
    SkinWindow w;
    // In this markup the first pair of inner brackets holds the target and the second the text
    // shown. The tooltip must give the target, which the drawn text does not reveal.
    CItemText* item = w.AddLinkText(wxS("See [[http://x.org][the site]] now"));
    item->CreateTooltips();
    ASSERT_EQ(item->GetTooltips().size(), 1u);
    const CTooltip& tip = *item->GetTooltips().front();
    ASSERT_EQ(tip.Lines.size(), 1u);
    EXPECT_EQ(tip.Lines.front()->Text, wxS("http://x.org"));
    EXPECT_EQ(tip.Owner, &w.window);
    // Its area is where the link is drawn.
    const wxRect link = BoundsOf(DrawnBy(*item), 255, 0, 0);
    ASSERT_FALSE(link.IsEmpty());
    EXPECT_TRUE(tip.Contains(Centre(link)));
    // The item begins at x 10, so x 12 lies on "See", before the link. At the link's own height
    // this shows that the area does not cover the whole line.
    EXPECT_FALSE(tip.Contains(wxPoint(12, Centre(link).y)));
}

TEST(ItemText, AReleaseOnThePressedLinkOpensIt)
{
    ScopedSettings settings("[DefaultSettings]\nLockWindows=1\n"); // a press beside a link drags nothing
    SkinWindow w;
    CItemText* item = w.AddLinkText(wxS("Write to mailto:a@b.example today"));
    const wxImage normal = DrawnBy(*item);
    const wxPoint onLink = Centre(BoundsOf(normal, 255, 0, 0));
    // This point is at the same height as the link's centre, so the cases differ only in whether
    // the mouse is on the link.
    const wxPoint onText(BoundsOf(normal, 0, 0, 255).x + 2, onLink.y);
    // A reference to the recorder's own list, so clearing it at the start of a case really resets
    // what was recorded.
    std::vector<wxString>& opened = w.requests.links;

    struct Case
    {
        const char* name;
        wxPoint press, release;
        bool opens;
    };
    // Only a press and a release on the same link open it. The point (395,115) is inside the
    // 400x120 window but outside the item, which covers x 10 to 389 and y 10 to 49.
    const Case cases[] = {
        {"press and release on the link", onLink, onLink, true},
        {"press on the link, release on the text", onLink, onText, false},
        {"press on the text, release on the link", onText, onLink, false},
        {"press and release off the text", wxPoint(395, 115), wxPoint(395, 115), false},
    };
    for (const Case& c : cases)
    {
        opened.clear();
        // The mouse is moved to the place first, as a real one would be, so the link is already in
        // its hover state when the press arrives.
        Send(w.window, wxEVT_MOTION, c.press);
        Send(w.window, wxEVT_LEFT_DOWN, c.press);
        Send(w.window, wxEVT_LEFT_UP, c.release);
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.name;
        // EXPECT_EQ does not stop the test, so an empty list has to be ruled out before its first
        // entry is read.
        if (c.opens && !opened.empty())
        {
            EXPECT_EQ(opened[0], wxS("mailto:a@b.example")) << c.name;
        }
        Send(w.window, wxEVT_MOTION, wxPoint(395, 115));
        Send(w.window, wxEVT_LEFT_DOWN, wxPoint(395, 115)); // a pressed link left over is released by the next
        Send(w.window, wxEVT_LEFT_UP, wxPoint(395, 115));
        // The states are set back by hand as well, so every case starts with its link in state 1
        // whatever the one before did.
        for (const auto& link : item->GetLinks()) link->state = 1;
    }
}

TEST(ItemText, LinesLimitTheParagraphsShownAndKeysReadBack)
{
    ScopedSettings settings;
    struct Case
    {
        const wxChar* lines;
        int shownLines;
    };
    // Zero means no limit, so all three paragraphs show, and 5 is more than there are and also
    // gives 3. The case "1" must stay first, because the height of one line is taken from it.
    const Case cases[] = {{wxS("1"), 1}, {wxS("0"), 3}, {wxS("2"), 2}, {wxS("5"), 3}};
    int lineHeight = 0;
    for (const Case& c : cases)
    {
        SkinWindow w;
        auto* item = w.Add(new CItemText(&w.skin, &w.window), {{wxS("w"), wxS("300")},
                                                               {wxS("h"), wxS("80")},
                                                               {wxS("element"), wxS("font")},
                                                               {wxS("LINES"), c.lines},
                                                               {wxS("text"), wxS("one\ntwo\nthree")}});
        // Measured once, from the single line of the first case; every later height has to be a
        // multiple of it.
        if (!lineHeight) lineHeight = item->GetTextSize().y;
        ASSERT_GT(lineHeight, 5);
        EXPECT_EQ(item->GetTextSize().y, c.shownLines * lineHeight) << c.lines;
        EXPECT_EQ(item->Get(wxS("lines")), c.lines);
        // Drawn: as many rows of text as lines, no more.
        const wxRect drawn = BoundsOf(DrawnBy(*item), 0, 0, 0);
        // No y is set, so the text starts at the top and its last row tells how many lines were
        // drawn. For two lines of height 15, the lowest black pixel has to lie from 15 to 29.
        EXPECT_LT(drawn.GetBottom(), c.shownLines * lineHeight) << c.lines;
        EXPECT_GE(drawn.GetBottom(), (c.shownLines - 1) * lineHeight) << c.lines;
    }
    // Keys are stored and read back without a skin or a window. They are set in capitals and read
    // in small letters, which shows that their case does not matter.
    CItemText item(nullptr, nullptr);
    const std::pair<const wxChar*, const wxChar*> keys[] = {
        {wxS("element"), wxS("font")},  {wxS("color"), wxS("1,2,3,4")},   {wxS("align"), wxS("CENTER")},
        {wxS("effect"), wxS("SHADOW")}, {wxS("effectcolor"), wxS("red")}, {wxS("text"), wxS("Hi")}};
    for (const auto& [key, value] : keys)
    {
        item.Set(wxString(key).Upper(), value);
        EXPECT_EQ(item.Get(key), value) << key;
    }
}

TEST(ItemMonth, NamesByShowMonthMatchTheTextDrawn)
{
    ScopedSettings settings;
    WindowTest::ScopedHost host(wxDateTime(1, wxDateTime::Dec, 2009));
    EXPECT_EQ(CUtil::GetMonthName(1, false), wxS("January"));
    struct Case
    {
        const wxChar* showMonth;
        const wxChar* abbreviate;
        int month;
        int year;
        const wxChar* readBack;
    };
    // A signed value counts from the displayed month and may cross into another year: "+1" from
    // December 2009 is January 2010. An unsigned 1 to 12 names a month of the displayed year, so
    // "3" is March 2009, and "0" is the displayed month itself. The sign must survive being read
    // back, as "+1" and "1" differ.
    const Case cases[] = {
        {wxS("+1"), wxS("0"), 1, 2010, wxS("+1")},  {wxS("0"), wxS("0"), 12, 2009, wxS("0")},
        {wxS("-1"), wxS("1"), 11, 2009, wxS("-1")}, {wxS("3"), wxS("0"), 3, 2009, wxS("3")},
        {wxS("+2"), wxS("1"), 2, 2010, wxS("+2")},  {wxS("5"), wxS("0"), 5, 2009, wxS("5")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(wxString(c.showMonth).ToStdString());
        // The host's context gives the items the displayed date of December 2009; the SkinWindow's
        // own context is not used here.
        SkinWindow w(&host.context);
        auto* month = w.Add(new CItemMonth(&w.skin, &w.window), {{wxS("x1"), wxS("5")},
                                                                 {wxS("y1"), wxS("5")},
                                                                 {wxS("w"), wxS("200")},
                                                                 {wxS("h"), wxS("30")},
                                                                 {wxS("element"), wxS("font")},
                                                                 {wxS("color"), BLUE_VALUE},
                                                                 {wxS("abbreviate"), c.abbreviate},
                                                                 {wxS("showmonth"), c.showMonth}});
        auto* year = w.Add(new CItemYear(&w.skin, &w.window), {{wxS("x1"), wxS("5")},
                                                               {wxS("y1"), wxS("50")},
                                                               {wxS("w"), wxS("200")},
                                                               {wxS("h"), wxS("30")},
                                                               {wxS("element"), wxS("font")},
                                                               {wxS("color"), RED_VALUE},
                                                               {wxS("showmonth"), c.showMonth}});
        EXPECT_EQ(month->Get(wxS("showmonth")), c.readBack);
        EXPECT_EQ(year->Get(wxS("showmonth")), c.readBack);

        // The expected pictures are made with CItem::DrawText in the same font and colour and at
        // the same corner as the items. The comparison is thus exact, yet does not depend on how
        // the system draws its letters.
        CAppearance blue, red;
        blue.color = BLUE_VALUE;
        red.color = RED_VALUE;
        wxImage expected = Canvas();
        CItem::DrawText(&w.skin, CUtil::GetMonthName(c.month, *c.abbreviate == '1'), expected, w.Font(),
                        wxRect(5, 5, 0, 0), &blue, 0);
        EXPECT_TRUE(SamePicture(DrawnBy(*month), expected));
        wxImage expectedYear = Canvas();
        // The year follows the same "showmonth" value as the month, so it has to roll over with
        // it: "+2" from December 2009 gives 2010.
        CItem::DrawText(&w.skin, wxString::Format(wxS("%i"), c.year), expectedYear, w.Font(), wxRect(5, 50, 0, 0), &red,
                        0);
        EXPECT_TRUE(SamePicture(DrawnBy(*year), expectedYear));
    }
}

TEST(ItemMonth, PicturesShowTheMonthsFrameOrTheSinglePicture)
{
    ScopedSettings settings;
    WindowTest::ScopedHost host(wxDateTime(1, wxDateTime::Mar, 2011));
    SkinWindow w(&host.context);
    // Twelve frames side by side, frame m filled with red 20 x m.
    wxImage strip = CUtil::CreateImage(12 * 8, 6, 255);
    // Months count from 1 and columns from 0, hence m - 1: March fills columns 16 to 23 with red
    // 60. The steps of 20 keep all frames distinct and end at 240, within a byte.
    for (int m = 1; m <= 12; ++m) strip.SetRGB(wxRect((m - 1) * 8, 0, 8, 6), m * 20, 0, 0);
    auto* months = new CElementBitmap(wxS("months"));
    months->SetSourceImage(strip);
    months->SetFrameCount(12);
    w.skin.AddElement(std::unique_ptr<CElement>(months), false);
    // No frame count is set here, so this one picture has to serve for every month.
    auto* single = new CElementBitmap(wxS("single"));
    wxImage one = CUtil::CreateImage(8, 6, 255);
    one.SetRGB(wxRect(0, 0, 8, 6), 0, 200, 0);
    single->SetSourceImage(one);
    w.skin.AddElement(std::unique_ptr<CElement>(single), false);

    struct Case
    {
        const wxChar* element;
        const wxChar* showMonth;
        wxColour colour;
    };
    // From the displayed March, "0" is frame 3 with red 60, "+9" is December with 240, and "1" is
    // January with 20.
    const Case cases[] = {
        {wxS("months"), wxS("0"), wxColour(60, 0, 0)},  {wxS("months"), wxS("+9"), wxColour(240, 0, 0)},
        {wxS("months"), wxS("1"), wxColour(20, 0, 0)},  {wxS("single"), wxS("0"), wxColour(0, 200, 0)},
        {wxS("single"), wxS("7"), wxColour(0, 200, 0)},
    };
    // One item serves all the cases without a new layout. That works because w and h fix its
    // rectangle, whichever element is set later.
    auto* item = w.Add(new CItemMonth(&w.skin, &w.window), {{wxS("x1"), wxS("20")},
                                                            {wxS("y1"), wxS("20")},
                                                            {wxS("w"), wxS("30")},
                                                            {wxS("h"), wxS("20")},
                                                            {wxS("align"), wxS("CENTER")}});
    for (const Case& c : cases)
    {
        item->Set(wxS("element"), c.element);
        item->Set(wxS("showmonth"), c.showMonth);
        const wxImage image = DrawnBy(*item);
        // Centred in (20, 20, 30, 20): the 8 x 6 picture at (31, 27).
        EXPECT_EQ(BoundsOf(image, c.colour.Red(), c.colour.Green(), c.colour.Blue()), wxRect(31, 27, 8, 6))
            << c.element << " " << c.showMonth;
        // 8 x 6 is 48 pixels, so the bounds checked above are completely filled, and no
        // neighbouring frame shows through.
        EXPECT_EQ(PixelsOf(image, c.colour.Red(), c.colour.Green(), c.colour.Blue()), 48) << c.element;
    }
}

TEST(ItemMonth, TheWheelMovesTheDisplayedMonthOfEveryWindow)
{
    struct Case
    {
        const char* settings;
        int rotation;
        wxDateTime::Month month;
        int year;
    };
    // A positive rotation moves forward in time and a negative one back, by CalendarWheelScroll
    // months or by one if it is not set. The amount of rotation does not multiply this: 240 with a
    // setting of 12 moves from December 2009 to December 2010, not 2011. The overriding section is
    // named after the skin "Test" and its window "Main".
    const Case cases[] = {
        {"", 120, wxDateTime::Jan, 2010},
        {"", -120, wxDateTime::Nov, 2009},
        {"[DefaultSettings]\nCalendarWheelScroll=3\n", -120, wxDateTime::Sep, 2009},
        {"[OverriddenSettings/Test/Main]\nCalendarWheelScroll=12\n", 240, wxDateTime::Dec, 2010},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.settings);
        ScopedSettings settings(c.settings);
        WindowTest::ScopedHost host(wxDateTime(1, wxDateTime::Dec, 2009));
        SkinWindow w(&host.context);
        w.Add(new CItemMonth(&w.skin, &w.window), {{wxS("x1"), wxS("0")},
                                                   {wxS("y1"), wxS("0")},
                                                   {wxS("w"), wxS("100")},
                                                   {wxS("h"), wxS("30")},
                                                   {wxS("element"), wxS("font")}});
        // The item ends at x 99, so 150 is beside it but still within the window.
        Send(w.window, wxEVT_MOUSEWHEEL, wxPoint(150, 15), c.rotation); // beside the item: nothing
        EXPECT_EQ(host.GetDisplayDate(), wxDateTime(1, wxDateTime::Dec, 2009));
        Send(w.window, wxEVT_MOUSEWHEEL, wxPoint(50, 15), c.rotation);
        EXPECT_EQ(host.GetDisplayDate(), wxDateTime(1, c.month, c.year));
        // The count covers both wheel events, so it also shows that the one beside the item asked
        // for no redraw.
        EXPECT_EQ(host.redraws, 1);
    }
}

TEST(ItemYear, ABitmapFontSizesOnlyWhatLiesBesideTheCorner)
{
    ScopedSettings settings;
    WindowTest::ScopedHost host(wxDateTime(1, wxDateTime::Jun, 2024));
    struct Case
    {
        const wxChar* align;
        wxSize size;
    };
    // The alignment places the text around the corner (x1, y1), and only the part to the right of
    // it and below it counts as size. With a text of 24x9, TOP-LEFT keeps all of it, CENTER half
    // in whole numbers, 12x4, while RIGHT leaves no width and BOTTOM no height.
    const Case cases[] = {
        {wxS("TOP-LEFT"), {24, 9}},      {wxS("TOP-RIGHT"), {0, 9}},    {wxS("CENTER"), {12, 4}},
        {wxS("BOTTOM-CENTER"), {12, 0}}, {wxS("CENTER-RIGHT"), {0, 4}},
    };
    for (const Case& c : cases)
    {
        SkinWindow w(&host.context);
        // Eleven 6 x 9 cells: the digits and "X".
        auto* digits = new CElementBitmapFont(wxS("digits"));
        // Eleven cells of 6 columns make 66. The alphabet set next names them from left to right,
        // so its length has to match the number of cells.
        digits->SetSourceImage(CUtil::CreateImage(66, 9, 255));
        digits->SetAlphabet(wxS("0123456789X"));
        w.skin.AddElement(std::unique_ptr<CElement>(digits), false);
        // Four characters of 6 columns give 24, the width of any four-digit year in this font, and
        // so the base of the sizes in the table.
        ASSERT_EQ(digits->GetTextExtent(wxS("XXXX")), wxSize(24, 9));
        auto* year = w.Add(new CItemYear(&w.skin, &w.window), {{wxS("x1"), wxS("100")},
                                                               {wxS("y1"), wxS("50")},
                                                               {wxS("element"), wxS("digits")},
                                                               {wxS("align"), c.align}});
        EXPECT_EQ(year->Rect, wxRect(wxPoint(100, 50), c.size)) << c.align;
        // The year is drawn around the corner whatever the size.
        wxImage image = Canvas();
        // Draw answers the full extent of the text, even where the item's own rectangle has no
        // width or height. The corner at (100, 50) leaves room on the canvas on every side of it.
        EXPECT_EQ(year->Draw(image, true).GetSize(), wxSize(24, 9)) << c.align;
    }
}
