// Tests of the general list (rows by the keys "list.n.field", their cap, progress bars cut to the row's
// percentage, tooltips), the calendar list (calendars by the settings' order, filter and enabled flag) and
// the reading of the group and list nodes of skin.xml.
#include "windows/WindowTestItems.h"

#include "windows/items/ItemGroup.h"
#include "windows/items/ItemImage.h"
#include "windows/lists/ItemListGeneral.h"
#include "windows/MonoFont.h"
#include "core/Config.h"
#include "core/LogLevel.h"
#include "core/Util.h"
#include "data/ComponentStore.h"
#include "skin/Element.h"
#include "skin/Skin.h"
#include "skin/SkinXMLTestSupport.h"
#include "support/TestSupport.h"

#include "CalendarHandler.h"

#include "data/LuaState.h"

#include <gtest/gtest.h>
#include <wx/font.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
/// A skin with the solid picture "green" and the font "mono".
class GeneralSkin
{
public:
    // The picture is filled with pure green at alpha 255, so a test can tell its pixels from an
    // untouched transparent target by colour and alpha alone. The raw pointers stay usable here
    // because the picture is filled before the skin takes ownership of the element.
    GeneralSkin() : skin(wxS("General"))
    {
        auto* green = new CElementBitmap(wxS("green"));
        wxImage picture = CUtil::CreateImage(4, 4, 255);
        picture.SetRGB(wxRect(0, 0, 4, 4), 0, 255, 0);
        green->SetSourceImage(picture);
        skin.AddElement(std::unique_ptr<CElement>(green), false);
        WindowTest::AddMonoFont(skin, wxS("mono"), 10);
    }
    // Tests pass this member's address to their lists, so a GeneralSkin has to be declared before
    // the lists that use it. Locals are destroyed in reverse order, which lets the lists go first.
    CSkin skin;
};

/// A general list at (0, 0) spanning a 200 wide parent, with header and item templates in "mono".
std::unique_ptr<CItemListGeneral> GeneralList(CSkin* skin)
{
    // The list has no parent window, so nothing lays it out by itself: a test has to call Place
    // before it looks at rows or draws.
    auto list = std::make_unique<CItemListGeneral>(skin, nullptr);
    list->Id = wxS("list");
    // The right edge is tied to the parent's right edge at distance 0, so the width follows
    // whatever Place is given. No height is set; it comes from the rows, and a list without
    // entries ends up 0 high.
    list->Set(wxS("x2"), wxS("0"));
    list->Set(wxS("origin2"), wxS("TOP-RIGHT"));
    // One index ties a template to its layers: 0 is the header with row id "h", 1 the item with
    // row id "i". A template and its layer must be added under the same index, or the row would be
    // drawn with the other kind's appearance.
    for (int index = 0; index < 2; ++index)
    {
        auto* row = new CItemGroupItem(skin, nullptr);
        row->Id = index == 0 ? wxS("h") : wxS("i");
        list->SetTemplate(index, std::unique_ptr<CItemGroupItem>(row));
        auto* layer = new CAppearance();
        layer->element = wxS("mono");
        list->GetAppearances().AddAt(index, layer);
    }
    return list;
}

// Does by hand the layout a window would do, in a fixed order: create, sizes, positions, then the
// final rectangle within the given parent size. Tests call it again after changing keys, before
// they read the rows.
void Place(CItem& item, int width = 200, int height = 300)
{
    item.Create();
    item.ResolveWidth();
    item.ResolveHeight();
    item.ResolveX(width, nullptr);
    item.ResolveY(height, nullptr);
    item.SetRect(wxSize(width, height));
}

using ::Test::Text;
} // namespace

// The steps run in order on one list, so each starts from the entries the earlier ones left.
// Moving or removing a step can change the count expected by those after it.
TEST(ItemListGeneral, KeysFillTheEntriesWithinTheCap)
{
    GeneralSkin skin;
    auto list = GeneralList(&skin.skin);
    struct Step
    {
        const char* action; ///< "set" or "get"
        const wxChar* key;
        const wxChar* value; ///< the value set, or the answer expected
        std::string warning; ///< the warning logged ("" none)
        int entries;         ///< entries afterwards
    };
    // Writing row 3 first creates rows 1 and 2 as well, empty, so the count is 3 at once. Reading
    // past the end (row 4) warns and adds nothing, and so does writing an unknown field to row 5.
    // A number is read from its leading digits, so "2x" becomes 2. Row 10000 is the last one
    // accepted; 10001 is refused and the count stays 10000.
    const Step steps[] = {
        {"set", wxS("list.3.text"), wxS("third"), "", 3},
        {"get", wxS("LIST.3.TEXT"), wxS("third"), "", 3},
        {"get", wxS("list.1.text"), wxS(""), "", 3},
        {"get", wxS("list"), wxS("3"), "", 3},
        {"set", wxS("list.2.type"), wxS("2x"), "", 3},
        {"get", wxS("list.2.type"), wxS("2"), "", 3},
        {"set", wxS("list.1.tooltipHeader"), wxS("Head"), "", 3},
        {"get", wxS("list.1.tooltipheader"), wxS("Head"), "", 3},
        {"set", wxS("list.1.progress"), wxS("40"), "", 3},
        {"get", wxS("list.1.progress"), wxS("40"), "", 3},
        {"set", wxS("list.1.callback"), wxS("f"), "", 3},
        {"get", wxS("list.4.text"), wxS(""), "Too large position in field: list.4.text", 3},
        {"get", wxS("list.0.text"), wxS(""), "Incorrect position in field: list.0.text", 3},
        {"set", wxS("list.x.text"), wxS("a"), "Incorrect position in field: list.x.text", 3},
        {"set", wxS("list.5.colour"), wxS("red"), "Unknown item (colour) in field: list.5.colour", 3},
        {"get", wxS("list.1.colour"), wxS(""), "Unknown item (colour) in field: list.1.colour", 3},
        // A row number beyond the cap would make the list allocate without bound.
        {"set", wxS("list.100000000.text"), wxS("far"), "Too large position in field: list.100000000.text", 3},
        {"set", wxS("list.10000.text"), wxS("last"), "", 10000},
        {"set", wxS("list.10001.text"), wxS("over"), "Too large position in field: list.10001.text", 10000},
        {"set", wxS("list"), wxS(""), "", 0},
    };
    // The log capture is created inside the loop, so a warning is charged to the step that caused
    // it and a step without an expected warning must log nothing.
    for (const Step& step : steps)
    {
        SCOPED_TRACE(Text(step.key));
        ::Test::LogCapture log(LOG_WARNING);
        // The action is turned into a string first, because comparing two char pointers would
        // compare addresses and not text.
        if (std::string(step.action) == "set")
            list->Set(step.key, step.value);
        else
            EXPECT_EQ(list->Get(step.key), step.value);
        const std::vector<std::string> warnings = log.Messages();
        // Taking front() of the list is fine in the message: it is evaluated when the check fails,
        // and then there is at least one warning.
        if (step.warning.empty())
            EXPECT_TRUE(warnings.empty()) << warnings.front();
        else
            EXPECT_EQ(warnings, std::vector<std::string>{"WARNING: " + step.warning});
        EXPECT_EQ(list->GetEntries().size(), static_cast<size_t>(step.entries));
    }
}

// Each CLuaCallScope stands for one script call, and the warning for rows past the cap is given
// once within it. The scope must sit inside the outer loop; a single scope around both rounds
// would not show that the next call warns again.
TEST(ItemListGeneral, RowsPastTheCapAreToldOncePerScriptCall)
{
    GeneralSkin skin;
    auto list = GeneralList(&skin.skin);
    ::Test::LogCapture log(LOG_WARNING);
    // As a script does that fills the list in a loop: two calls, each writing 2,000 rows past the cap.
    for (int call = 0; call < 2; ++call)
    {
        // Of the 3,000 rows written per call, 9001 to 10000 are within the cap and 10001 to 12000
        // beyond it.
        CLuaCallScope scope;
        for (int n = 9001; n <= 12000; ++n) list->Set(wxString::Format(wxS("list.%d.text"), n), wxS("row"));
    }
    // Both warnings name row 10001, the first one refused in each call; the 1,999 refusals after
    // it stay silent.
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"WARNING: Too large position in field: list.10001.text",
                                                        "WARNING: Too large position in field: list.10001.text"}));
    EXPECT_EQ(list->GetEntries().size(), 10000u);
}

// Type 1 makes a header row and type 2 a separator; an entry whose type was not set, such as entry
// 3, becomes an item row. Tooltips are looked up by row position, so an entry that yields no row
// shifts the pairing of the rows after it.
TEST(ItemListGeneral, EntriesBecomeRowsOfTheirTypes)
{
    GeneralSkin skin;
    auto list = GeneralList(&skin.skin);
    list->Set(wxS("list.1.type"), wxS("1"));
    list->Set(wxS("list.1.text"), wxS("Header"));
    list->Set(wxS("list.2.type"), wxS("2"));
    list->Set(wxS("list.3.text"), wxS("Item"));
    list->Set(wxS("list.3.tooltipText"), wxS("Tip"));
    Place(*list);
    // No separator picture: no row for entry 2, and the item row pairs with entry 2 by position.
    ASSERT_EQ(list->GetRows().size(), 2u);
    EXPECT_EQ(list->GetRows()[0]->Id, wxS("h.1"));
    EXPECT_EQ(list->GetRows()[0]->GetText(), wxS("Header"));
    EXPECT_EQ(list->GetRows()[1]->Id, wxS("i.2"));
    EXPECT_FALSE(list->GetRows()[1]->IsMultiline());
    EXPECT_GT(list->GetRows()[1]->Rect.y, 0);
    list->CreateTooltips();
    EXPECT_TRUE(list->GetTooltips().empty()) << "entry 2 (the one row 1 pairs with) has no tooltip";

    // With type 0 entry 2 gets a row although it has no text. Rows and entries now line up one to
    // one, so the third row finds the tooltip of entry 3.
    list->Set(wxS("list.2.type"), wxS("0"));
    Place(*list);
    ASSERT_EQ(list->GetRows().size(), 3u);
    list->CreateTooltips();
    ASSERT_EQ(list->GetTooltips().size(), 1u);
    EXPECT_EQ(list->GetTooltips()[0]->Area, list->GetRows()[2]->GetTextRect());
    EXPECT_EQ(list->GetTooltips()[0]->Lines[0]->Text, wxS("Tip"));

    list->Set(wxS("list"), wxS(""));
    Place(*list);
    EXPECT_TRUE(list->GetRows().empty());
    EXPECT_EQ(list->Rect.height, 0);
}

// The bar is 80 wide, and its drawn width is 80 * progress / 100: 50 gives 40, and 150 gives 120,
// so a value over 100 draws past the configured width and is not held at 80.
TEST(ItemListGeneral, ProgressBarIsCutToTheRowsPercentage)
{
    GeneralSkin skin;
    const struct
    {
        const wxChar* progress;
        int drawnWidth;
    } cases[] = {{wxS("50"), 40}, {wxS("150"), 120}, {wxS("0"), 0}};
    for (const auto& c : cases)
    {
        auto list = GeneralList(&skin.skin);
        // The 4 x 4 picture is stretched over the 80 x 4 bar. Without a picture larger than its
        // source the cut could not be measured in steps this fine.
        auto* bar = new CItemImage(&skin.skin, nullptr);
        bar->Set(wxS("element"), wxS("green"));
        bar->Set(wxS("scaling"), wxS("STRETCH"));
        bar->Set(wxS("x1"), wxS("10"));
        bar->Set(wxS("y1"), wxS("0"));
        bar->Set(wxS("w"), wxS("80"));
        bar->Set(wxS("h"), wxS("4"));
        list->SetProgressBar(std::unique_ptr<CItemImage>(bar));
        list->Set(wxS("list.1.text"), wxS("Row"));
        list->Set(wxS("list.2.text"), wxS("Row"));
        list->Set(wxS("list.2.progress"), c.progress);
        Place(*list, 300);
        // The target starts fully transparent, so an alpha of 255 means that something was painted
        // there.
        wxImage target = CUtil::CreateImage(300, 100, 0);
        list->Draw(target, true);
        // The bar of row 1 (the second row) inside that row, from x 10.
        const int y = list->GetRows()[1]->Rect.y + 2;
        // Counts green pixels along one line, 2 pixels down in the 4 pixel high bar. The scan runs
        // to the right edge of the target and not just to x 90, so that the bar of 150 percent,
        // which ends at x 130, is counted whole.
        int width = 0;
        for (int x = 10; x < 300; ++x)
            if (target.GetAlpha(x, y) == 255 && target.GetGreen(x, y) == 255 && target.GetRed(x, y) == 0) ++width;
        EXPECT_EQ(width, c.drawnWidth) << Text(c.progress);
        // The first row had no progress set; x 12 lies inside the bar's range, so a bar drawn
        // there by mistake would be hit.
        EXPECT_EQ(target.GetAlpha(12, list->GetRows()[0]->Rect.y + 2) == 255 &&
                      target.GetGreen(12, list->GetRows()[0]->Rect.y + 2) == 255,
                  false)
            << "no bar for a row without progress";
    }
}

// Settings and store disagree on purpose: the settings list Work, Home, Gone, while the store gets
// Home before Work and has no Gone. The expected order can therefore come from the settings alone.
TEST(ItemListCalendar, ListsTheStoresCalendarsByTheSettingsAndTheirState)
{
    ::Test::ScopedAppObjects app;
    GeneralSkin skin;
    for (const wchar_t* id : {L"Work", L"Home", L"Gone"}) app.Config().CalendarIds.Add(id);
    for (const wchar_t* id : {L"Home", L"Work"})
    {
        auto* handler = new CCalendarHandler(nullptr, id, L"Fixture");
        // Work is the one enabled calendar. The flag is set before the store takes ownership of
        // the handler.
        handler->enabled = std::wstring(id) == L"Work";
        app.Store().AddCalendar(id, std::unique_ptr<CCalendarHandler>(handler));
    }
    struct Case
    {
        const char* name;
        bool inactiveTemplate;
        const wxChar* filter;
        std::vector<std::string> rows; ///< "id text"
    };
    // The number in a row id is not the row's position: Home keeps the id "n.2" when the filter
    // leaves it as the single row.
    const Case cases[] = {
        {"settings order, the template by the enabled flag", true, wxS(""), {"a.1 Work", "n.2 Home"}},
        {"without an inactive template a disabled calendar is not listed", false, wxS(""), {"a.1 Work"}},
        {"the filter names the calendars shown; a missing one has no row", true, wxS(";Home;Gone;"), {"n.2 Home"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        app.Config().CalendarFilter.Set(wxString(), wxString(), c.filter);
        // A window of the application: the list reads its settings and store.
        CWindowContainer window(wxS("Main"), wxS("Test"), wxGetApp().GetSkinContext());
        CItemListCalendar list(&skin.skin, &window);
        list.Set(wxS("x2"), wxS("0"));
        list.Set(wxS("origin2"), wxS("TOP-RIGHT"));
        // Leaving out index 1 gives a list without an inactive template, which is what drops the
        // disabled Home in the second case.
        for (int index = 0; index < (c.inactiveTemplate ? 2 : 1); ++index)
        {
            auto* row = new CItemGroupItem(&skin.skin, nullptr);
            row->Id = index == 0 ? wxS("a") : wxS("n");
            list.SetTemplate(index, std::unique_ptr<CItemGroupItem>(row));
            auto* layer = new CAppearance();
            layer->element = wxS("mono");
            list.GetAppearances().AddAt(index, layer);
        }
        Place(list);
        std::vector<std::string> rows;
        for (const auto& row : list.GetRows()) rows.push_back(Text(row->Id + wxS(" ") + row->GetText()));
        EXPECT_EQ(rows, c.rows);
        for (const auto& row : list.GetRows()) EXPECT_FALSE(row->IsMultiline());
    }
    // Empties the filter again, which the last case had set to Home and Gone.
    app.Config().CalendarFilter.Set(wxString(), wxString(), wxString());
    {
        // Layer keys of the two templates.
        CItemListCalendar list(&skin.skin, nullptr);
        // Just index 1 gets a layer, so the key "inactive" has to reach the second template's
        // layers to be stored and read back. The key's case does not matter, and no window is
        // needed since nothing is laid out.
        list.GetAppearances().AddAt(1, new CAppearance());
        list.Set(wxS("Inactive.color"), wxS("1,2,3"));
        EXPECT_EQ(list.Get(wxS("inactive.color")), wxS("1,2,3"));
    }
}

// The XML carries odd values and repeated nodes deliberately: margins with three numbers, flags of
// 7 and 2, and two nodes each for item, separator and progressbar. The checks below tell which
// value or node wins.
TEST(SkinXMLLists, GroupAndListNodesBecomeItemsWithTheirParts)
{
    WindowTest::ScopedSettings settings;
    SkinTest::SkinFixture fixture(
        SkinTest::Kind::Folder,
        {{"skin.xml",
          SkinTest::SkinXml(
              "<window id=\"Main\">"
              "<group id=\"g\" x=\"1\" y=\"2\" w=\"30\" h=\"40\"><image id=\"gi\" element=\"e\"/>"
              "<group id=\"inner\"><image id=\"deep\" element=\"e\"/></group></group>"
              "<scrollgroup id=\"s\" w=\"50\" h=\"50\" barelement=\"bar\" barmargins=\"1,2,3\" shrinktofit=\"7\">"
              "<image id=\"si\" element=\"e\"/></scrollgroup>"
              "<list id=\"l\" multiline=\"2\">"
              "<header id=\"hd\"><appearance element=\"f\"/><text id=\"t\" element=\"f\"/></header>"
              "<item id=\"first\"/><item id=\"it\"><appearance element=\"f\"/><appearance element=\"g\"/>"
              "<image id=\"ic\" element=\"e\"/></item>"
              "<separator element=\"sep\" padding=\"1,2,3,4\"/><separator element=\"other\" padding=\"5,5\"/>"
              "<progressbar element=\"\"/><progressbar element=\"pb\"/></list>"
              "<calendarlist id=\"c\"><active id=\"on\"/></calendarlist>"
              "</window>")}});
    auto skin = fixture.Make();
    ASSERT_TRUE(skin->Read(false));
    CWindowContainer window(wxS("Main"), skin.get());
    // The comparison is exact, so it also shows that reading the nodes logs nothing else, for
    // instance about the picture and font names they use.
    EXPECT_EQ(WindowTest::ReadMainItems(*skin, window),
              std::vector<std::string>{"WARNING: Unable to parse the margins for the bar \"s\"."});
    std::vector<std::string> ids;
    for (const auto& item : window.Items) ids.push_back(Text(item->Id));
    EXPECT_EQ(ids, (std::vector<std::string>{"g", "s", "l", "c"}));

    auto* group = dynamic_cast<CItemGroup*>(window.Items[0].get());
    ASSERT_NE(group, nullptr);
    // The two children are the image "gi" and the group "inner"; "deep" belongs to "inner" and is
    // reached by the window's search through both levels.
    ASSERT_EQ(group->GetChildren().size(), 2u);
    EXPECT_NE(window.FindItem(wxS("deep")), nullptr) << "a group inside a group nests";
    // The attribute x is stored under the key x1.
    EXPECT_EQ(group->Get(wxS("x1")), wxS("1"));

    auto* scroll = dynamic_cast<CItemGroupScroll*>(window.Items[1].get());
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->GetChildren().size(), 1u);
    // Three margins are not enough, so the value is dropped as a whole and the margins stay 0
    // instead of becoming 1,2,3,0.
    EXPECT_EQ(scroll->Get(wxS("barmargins")), wxS("0,0,0,0"));
    EXPECT_EQ(scroll->Get(wxS("barscaling")), wxS("STRETCH"));
    // The flag reads back as 1 for any of its tested non-zero input, here 7.
    EXPECT_EQ(scroll->Get(wxS("shrinktofit")), wxS("1"));

    auto* list = dynamic_cast<CItemListGeneral*>(window.Items[2].get());
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->IsMultiline());
    ASSERT_NE(list->GetTemplate(0), nullptr);
    EXPECT_EQ(list->GetTemplate(0)->Id, wxS("hd"));
    // The single child is the text "t": the appearance node inside the header goes to the list's
    // layers for index 0, not to the template's children.
    EXPECT_EQ(list->GetTemplate(0)->GetChildren().size(), 1u);
    ASSERT_NE(list->GetTemplate(1), nullptr);
    EXPECT_EQ(list->GetTemplate(1)->Id, wxS("it")) << "a later template of an index replaces the earlier";
    EXPECT_EQ(list->GetTemplate(1)->GetChildren().size(), 1u);
    EXPECT_EQ(list->GetAppearances().GetVisible(0).size(), 1u);
    // Both layers come from the item "it".
    EXPECT_EQ(list->GetAppearances().GetVisible(1).size(), 2u);
    ASSERT_NE(list->GetSeparator(), nullptr);
    EXPECT_EQ(list->GetSeparator()->Get(wxS("element")), wxS("sep")) << "the first separator counts";
    // The padding comes from the same node as the picture, so the second separator's "5,5" has no
    // effect.
    EXPECT_EQ(list->Get(wxS("separator.padding")), wxS("1,2,3,4"));
    ASSERT_NE(list->GetProgressBar(), nullptr);
    EXPECT_EQ(list->Get(wxS("progressbar.element")), wxS("pb"));

    auto* calendars = dynamic_cast<CItemListCalendar*>(window.Items[3].get());
    ASSERT_NE(calendars, nullptr);
    ASSERT_NE(calendars->GetTemplate(0), nullptr);
    EXPECT_EQ(calendars->GetTemplate(0)->Id, wxS("on"));
    // The node has no inactive part, so the second template stays null; a list in this state
    // leaves disabled calendars out.
    EXPECT_EQ(calendars->GetTemplate(1), nullptr);
}
