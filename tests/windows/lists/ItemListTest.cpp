// Tests of the list base: rows copied from the templates and stacked down the list, rows kept for reuse by
// UID only for the template they were made from, lookup of a row's child by "id.n", the row's icons at
// their offsets before its text, separator rows, and new texts given to a built list in place.
#include "windows/WindowTestItems.h"

#include "windows/items/ItemGroupItem.h"
#include "windows/items/ItemImage.h"
#include "windows/lists/ItemList.h"
#include "windows/shell/WindowContainer.h"
#include "windows/MonoFont.h"
#include "core/SkinKeywords.h"
#include "core/Util.h"
#include "skin/Appearance.h"
#include "skin/Element.h"
#include "skin/Skin.h"

#include <gtest/gtest.h>
#include <wx/font.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using ::Test::BLUE;
using ::Test::GREEN;
using ::Test::RED;

/// An opaque picture of one colour.
wxImage Picture(int width, int height, const wxColour& colour)
{
    wxImage picture = CUtil::CreateImage(width, height, 255);
    picture.SetRGB(wxRect(0, 0, width, height), colour.Red(), colour.Green(), colour.Blue());
    return picture;
}

/// A skin with the icons "red16" (16x10), "green12" (12x10), the separator picture "line" (8x2, blue) and
/// the font "mono".
class ListSkin
{
public:
    ListSkin() : skin(wxS("Lists"))
    {
        AddPicture(wxS("red16"), Picture(16, 10, RED));
        AddPicture(wxS("green12"), Picture(12, 10, GREEN));
        AddPicture(wxS("line"), Picture(8, 2, BLUE));
        WindowTest::AddMonoFont(skin, wxS("mono"), 10);
    }
    CSkin skin;

private:
    void AddPicture(const wxString& name, const wxImage& picture)
    {
        auto* element = new CElementBitmap(name);
        element->SetSourceImage(picture);
        skin.AddElement(std::unique_ptr<CElement>(element), false);
    }
};

/// A layer drawing the element at the stack position (one layer per position survives the merge) with the
/// padding (left, top, right, bottom).
CAppearance* Layer(const wxString& element, int position, std::array<int, 4> padding = {{0, 0, 0, 0}}, int indent = 0)
{
    auto* layer = new CAppearance();
    layer->element = element;
    layer->layer = position;
    layer->padding = padding;
    layer->indent = indent;
    return layer;
}

/// Makes the list end at its parent's right edge (its rows need a known width).
void SpanParent(CItemList& list)
{
    list.Set(wxS("x2"), wxS("0"));
    list.Set(wxS("origin2"), wxS("TOP-RIGHT"));
}

/// A row template of that id holding one child item of the id childId.
CItemGroupItem* Template(CSkin* skin, const wxString& id, const wxString& childId)
{
    auto* row = new CItemGroupItem(skin, nullptr);
    row->Id = id;
    row->AddItem(std::unique_ptr<CItem>(
        (new WindowTest::BoxItem(nullptr, childId))
            ->With({{wxS("x1"), wxS("0")}, {wxS("y1"), wxS("0")}, {wxS("w"), wxS("4")}, {wxS("h"), wxS("4")}})));
    return row;
}

/// A list of two templates: 0 "header" (child "h") and 1 "item" (child "i"), each drawing a 16x10 icon
/// and a text layer with 1 pixel of padding above and 2 below, at x1, y1 of the list.
std::unique_ptr<CItemList> TwoTemplateList(CSkin* skin, int x = 0, int y = 0)
{
    auto list = std::make_unique<CItemList>(skin, nullptr, 2);
    list->Id = wxS("list");
    list->Set(wxS("x1"), wxString::Format(wxS("%i"), x));
    list->Set(wxS("y1"), wxString::Format(wxS("%i"), y));
    SpanParent(*list);
    list->SetTemplate(0, std::unique_ptr<CItemGroupItem>(Template(skin, wxS("header"), wxS("h"))));
    list->SetTemplate(1, std::unique_ptr<CItemGroupItem>(Template(skin, wxS("item"), wxS("i"))));
    for (int index = 0; index < 2; ++index)
    {
        list->GetAppearances().AddAt(index, Layer(wxS("red16"), 0));
        list->GetAppearances().AddAt(index, Layer(wxS("mono"), 1, {{0, 1, 0, 2}}));
    }
    return list;
}

struct BuiltRow
{
    int templateIndex;
    const wxChar* uid;
    const wxChar* text;
};

/// One build as the list kinds make it, then the layout of a 200x400 parent.
void Build(CItemList& list, const std::vector<BuiltRow>& rows)
{
    list.ClearRows();
    list.GetRowComponents().clear();
    for (const BuiltRow& spec : rows)
    {
        std::unique_ptr<CItemGroupItem> row = list.CreateRow(spec.templateIndex, spec.uid);
        if (!row) continue;
        row->SetText(spec.text);
        list.AddRow(std::move(row));
        list.GetRowComponents().push_back(nullptr);
    }
    list.Create();
    list.ResolveWidth();
    list.ResolveHeight();
    list.ResolveX(200, nullptr);
    list.ResolveY(400, nullptr);
    list.SetRect(wxSize(200, 400));
}

/// One build from row descriptions (rows made when needed), as the long lists make it, then the layout of a
/// 200x400 parent.
void BuildDescriptions(CItemList& list, const std::vector<BuiltRow>& rows)
{
    list.ClearRows();
    list.GetRowComponents().clear();
    for (const BuiltRow& row : rows)
        if (CItemList::RowDescription* description = list.AddRowDescription(row.templateIndex, nullptr))
            list.SetDescriptionText(*description, row.text);
    list.Create();
    list.ResolveWidth();
    list.ResolveHeight();
    list.ResolveX(200, nullptr);
    list.ResolveY(400, nullptr);
    list.SetRect(wxSize(200, 400));
}

/// The marker a test leaves in a row's data ("" for none).
std::string Marker(const CItemGroupItem* row)
{
    return row->GetData().IsNull() ? std::string() : row->GetData().GetString().ToStdString();
}
} // namespace

TEST(ItemList, RowsStackDownFromTheListAndGiveItItsHeight)
{
    ListSkin skin;
    auto list = TwoTemplateList(&skin.skin, 3, 5);
    Build(*list, {{0, wxS(""), wxS("")}, {1, wxS(""), wxS("")}, {1, wxS(""), wxS("")}});
    ASSERT_EQ(list->GetRows().size(), 3u);
    // Each row: a 10 pixel icon and 1 + 2 pixels of padding.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(list->GetRows()[i]->Rect, wxRect(3, 5 + 13 * i, 197, 13)) << "row " << i;
    EXPECT_EQ(list->GetRowsHeight(), 39);
    EXPECT_EQ(list->Rect, wxRect(3, 5, 197, 39));
    EXPECT_EQ(list->GetRows()[0]->Id, wxS("header.1"));
    EXPECT_EQ(list->GetRows()[2]->Id, wxS("item.2"));

    Build(*list, {});
    EXPECT_TRUE(list->GetRows().empty());
    EXPECT_EQ(list->Rect.height, 0);
}

TEST(ItemList, ListWithoutTheTemplateMakesNoRowForIt)
{
    ListSkin skin;
    CItemList list(&skin.skin, nullptr, 2);
    list.SetTemplate(1, std::unique_ptr<CItemGroupItem>(Template(&skin.skin, wxS("item"), wxS("i"))));
    EXPECT_EQ(list.CreateRow(0, wxS("a")), nullptr);
    EXPECT_EQ(list.CreateSeparatorRow(), nullptr);
    std::unique_ptr<CItemGroupItem> row(list.CreateRow(1, wxS("a")));
    ASSERT_NE(row, nullptr);
    EXPECT_NE(row->FindItem(wxS("i")), nullptr);
}

TEST(ItemList, RowsAreReusedByUidOnlyForTheirOwnTemplate)
{
    ListSkin skin;
    struct Case
    {
        const char* name;
        std::vector<BuiltRow> first;
        std::vector<BuiltRow> second;
        /// Per row of the second build: the marker it carries ("" for a new row) and its child.
        std::vector<std::pair<std::string, const wxChar*>> expected;
    };
    const Case cases[] = {
        {"the same UID and template keep the row",
         {{1, wxS("a"), wxS("A")}, {1, wxS("b"), wxS("B")}},
         {{1, wxS("b"), wxS("B")}, {1, wxS("a"), wxS("A")}},
         {{"row1", wxS("i")}, {"row0", wxS("i")}}},
        {"another template for the UID: a new row with that template's children",
         {{1, wxS("a"), wxS("A")}},
         {{0, wxS("a"), wxS("A")}},
         {{"", wxS("h")}}},
        {"a UID that does not come again is not handed to a row of another UID",
         {{1, wxS("a"), wxS("A")}},
         {{1, wxS("c"), wxS("C")}},
         {{"", wxS("i")}}},
        {"of two rows with one UID the last is kept, once",
         {{1, wxS("a"), wxS("A")}, {1, wxS("a"), wxS("A")}},
         {{1, wxS("a"), wxS("A")}, {1, wxS("a"), wxS("A")}},
         {{"row1", wxS("i")}, {"", wxS("i")}}},
        {"rows without UID are never reused", {{1, wxS(""), wxS("A")}}, {{1, wxS(""), wxS("A")}}, {{"", wxS("i")}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto list = TwoTemplateList(&skin.skin);
        Build(*list, c.first);
        for (size_t i = 0; i < list->GetRows().size(); ++i)
            list->GetRows()[i]->SetData(wxVariant(wxString::Format(wxS("row%zu"), i)));
        Build(*list, c.second);
        ASSERT_EQ(list->GetRows().size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            const CItemGroupItem* row = list->GetRows()[i].get();
            EXPECT_EQ(Marker(row), c.expected[i].first) << "row " << i;
            EXPECT_NE(const_cast<CItemGroupItem*>(row)->FindItem(c.expected[i].second), nullptr) << "row " << i;
            const wxString other = c.expected[i].second == wxString(wxS("h")) ? wxS("i") : wxS("h");
            EXPECT_EQ(const_cast<CItemGroupItem*>(row)->FindItem(other), nullptr) << "row " << i;
        }
        EXPECT_EQ(list->GetReusableCount(), 0u);
    }
}

TEST(ItemList, FindsAChildOfRowNByIdDotN)
{
    ListSkin skin;
    auto list = TwoTemplateList(&skin.skin);
    Build(*list, {{1, wxS("a"), wxS("A")}, {1, wxS("b"), wxS("B")}, {1, wxS("c"), wxS("C")}});
    const struct
    {
        const wxChar* name;
        CItem* expected;
    } cases[] = {
        {wxS("i.2"), list->GetRows()[2]->GetChildren()[0].get()},
        {wxS("i.0"), list->GetRows()[0]->GetChildren()[0].get()},
        {wxS("item.2.1"), list->GetRows()[1].get()},
        {wxS("i.3"), nullptr},
        {wxS("i.x"), nullptr},
        {wxS("i.-1"), nullptr},
        {wxS("list"), list.get()},
        {wxS("List"), nullptr},
    };
    for (const auto& c : cases) EXPECT_EQ(list->FindItem(c.name), c.expected) << c.name;
    // A list whose own id ends in a row number beyond its rows is found by that id.
    list->Id = wxS("list.3");
    EXPECT_EQ(list->FindItem(wxS("list.3")), list.get());
}

TEST(ItemList, RowDrawsItsIconsAtTheirOffsetsBeforeItsText)
{
    ListSkin skin;
    CItemList list(&skin.skin, nullptr, 2);
    SpanParent(list);
    list.SetTemplate(1, std::make_unique<CItemGroupItem>(&skin.skin, nullptr));
    list.GetAppearances().AddAt(1, Layer(wxS("red16"), 0));
    list.GetAppearances().AddAt(1, Layer(wxS("green12"), 1));
    list.GetAppearances().AddAt(1, Layer(wxS("mono"), 2, {{3, 0, 0, 0}}, 4));
    Build(list, {{1, wxS("a"), wxS("Text")}});
    ASSERT_EQ(list.GetRows().size(), 1u);
    const CItemGroupItem* row = list.GetRows()[0].get();
    EXPECT_EQ(row->GetTextRect().x, 3);
    ASSERT_NE(row->GetTextRuns(), nullptr);
    EXPECT_GE(row->GetTextRuns()->x, 28) << "the text starts after the icons";

    wxImage target = CUtil::CreateImage(200, 40, 0);
    list.Draw(target, true);
    // Icons at text x + 4 (16 wide) and text x + 20 (12 wide).
    const struct
    {
        int x;
        wxColour colour;
    } probes[] = {{7, RED}, {22, RED}, {23, GREEN}, {34, GREEN}};
    for (const auto& probe : probes)
    {
        EXPECT_EQ(target.GetAlpha(probe.x, 5), 255) << probe.x;
        EXPECT_EQ(wxColour(target.GetRed(probe.x, 5), target.GetGreen(probe.x, 5), target.GetBlue(probe.x, 5)),
                  probe.colour)
            << probe.x;
    }
    EXPECT_EQ(target.GetAlpha(6, 5), 0) << "nothing in the indent";
}

TEST(ItemList, SeparatorRowsStretchThePictureInsideThePadding)
{
    ListSkin skin;
    CItemList list(&skin.skin, nullptr, 2);
    SpanParent(list);
    auto* separator = new CItemImage(&skin.skin, nullptr);
    separator->Set(wxS("element"), wxS("line"));
    separator->Set(wxS("scaling"), wxS("STRETCH"));
    wxArrayInt padding;
    for (int value : {2, 3, 4, 5}) padding.Add(value);
    EXPECT_TRUE(list.SetSeparator(std::unique_ptr<CItemImage>(separator), padding));
    auto second = std::make_unique<CItemImage>(&skin.skin, nullptr);
    wxArrayInt two;
    two.Add(7);
    two.Add(7);
    EXPECT_FALSE(list.SetSeparator(std::move(second), two)) << "the first separator counts";
    EXPECT_EQ(list.Get(wxS("separator.padding")), wxS("2,3,4,5"));

    list.ClearRows();
    list.AddRow(std::unique_ptr<CItemGroupItem>(list.CreateSeparatorRow()));
    list.Create();
    list.ResolveWidth();
    list.ResolveHeight();
    list.ResolveX(100, nullptr);
    list.ResolveY(100, nullptr);
    list.SetRect(wxSize(100, 100));
    const CItemGroupItem* row = list.GetRows()[0].get();
    EXPECT_EQ(row->GetBackground()->Get(wxS("x1")), wxS("2r"));
    EXPECT_EQ(row->GetBackground()->Get(wxS("y2")), wxS("-5"));
    EXPECT_EQ(row->Rect, wxRect(0, 0, 100, 10));
    EXPECT_EQ(row->GetBackground()->Rect, wxRect(2, 3, 94, 2));
    wxImage target = CUtil::CreateImage(100, 20, 0);
    list.Draw(target, true);
    EXPECT_EQ(target.GetAlpha(1, 3), 0);
    EXPECT_EQ(target.GetAlpha(2, 3), 255);
    EXPECT_EQ(target.GetBlue(95, 4), 255);
    EXPECT_EQ(target.GetAlpha(96, 4), 0);

    list.Set(wxS("Separator.Padding"), wxS("1,1"));
    EXPECT_EQ(list.Get(wxS("separator.padding")), wxS("1,1")) << "the key takes any number of values";
}

namespace
{
/// The first run of the row that shows a link, or null.
const CTextRun* LinkRun(const CItemGroupItem& row)
{
    for (const CTextRun* run = row.GetTextRuns(); run; run = run->Next())
        if (run->link) return run;
    return nullptr;
}

wxMouseEvent MouseAt(wxEventType type, const wxPoint& point)
{
    wxMouseEvent event(type);
    event.SetPosition(point);
    return event;
}
} // namespace

TEST(ItemList, RowLinksFollowTheMouseAndOpenOnlyWhenReleasedOnThem)
{
    ListSkin skin;
    // The rows open links through the requests of their window's context.
    WindowTest::RequestRecorder requests;
    CSkinContext context;
    context.SetRequests(&requests);
    CWindowContainer window(wxS("Main"), wxS("Test"), context);
    const std::vector<wxString>& opened = requests.links;
    CItemList list(&skin.skin, &window, 2);
    SpanParent(list);
    list.SetTemplate(1, std::make_unique<CItemGroupItem>(&skin.skin, nullptr));
    list.GetAppearances().AddAt(1, Layer(wxS("mono"), 0, {{2, 2, 2, 2}}));
    Build(list, {{1, wxS("a"), wxS("Go http://example.com/x now")}});
    CItemGroupItem& row = *list.GetRows()[0];
    const CTextRun* run = LinkRun(row);
    ASSERT_NE(run, nullptr);
    const CTextLink* link = run->link;
    const wxPoint onLink = row.GetTextRect().GetTopLeft() + wxPoint(run->x + 2, run->y + 2);
    const wxPoint onText = row.GetTextRect().GetTopLeft() + wxPoint(1, run->y + 2);
    ASSERT_EQ(CItem::HitTestLinks(row.GetTextRuns(), onText - row.GetTextRect().GetTopLeft()), nullptr);

    wxMouseEvent over = MouseAt(wxEVT_MOTION, onLink);
    EXPECT_EQ(list.OnMouseMove(over), EVENT_RESULT_REDRAW_CHANGED);
    EXPECT_EQ(link->state, 2);
    wxMouseEvent away = MouseAt(wxEVT_MOTION, onText);
    EXPECT_EQ(list.OnMouseMove(away), EVENT_RESULT_REDRAW_CHANGED);
    EXPECT_EQ(link->state, 1) << "from the link to plain text";

    wxMouseEvent press = MouseAt(wxEVT_LEFT_DOWN, onLink);
    EXPECT_EQ(list.OnLeftDown(press), EVENT_RESULT_REDRAW_CHANGED);
    EXPECT_EQ(link->state, 3);
    wxMouseEvent releaseElsewhere = MouseAt(wxEVT_LEFT_UP, onText);
    list.OnLeftUp(releaseElsewhere);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(link->state, 3) << "pressed until the mouse moves off it";
    list.OnMouseMove(away);
    EXPECT_EQ(link->state, 1);

    list.OnLeftDown(press);
    wxMouseEvent release = MouseAt(wxEVT_LEFT_UP, onLink);
    EXPECT_EQ(list.OnLeftUp(release), EVENT_RESULT_REDRAW_CHANGED);
    EXPECT_EQ(opened, std::vector<wxString>{wxS("http://example.com/x")});
    EXPECT_EQ(link->state, 2);
}

TEST(ItemList, RowWithoutMultilineMeasuresOnlyItsFirstLine)
{
    ListSkin skin;
    CItemGroupItem row(&skin.skin, nullptr);
    CAppearanceCopies layers;
    layers.emplace_back(Layer(wxS("mono"), 0));
    row.SetAppearances(std::move(layers));
    row.SetText(wxS("first\nsecond"));
    const int twoLines = row.Measure(300).y;
    row.SetMultiline(false);
    const int oneLine = row.Measure(300).y;
    EXPECT_GT(oneLine, 0);
    EXPECT_EQ(twoLines, 2 * oneLine);
    int runs = 0;
    for (const CTextRun* run = row.GetTextRuns(); run; run = run->Next()) ++runs;
    EXPECT_EQ(runs, 1);
}

TEST(ItemList, MaxWidthSizesAListWhoseParentWidthIsNotKnown)
{
    ListSkin skin;
    CItemList list(&skin.skin, nullptr, 2);
    list.Set(wxS("x1"), wxS("5"));
    list.SetTemplate(1, std::make_unique<CItemGroupItem>(&skin.skin, nullptr));
    list.GetAppearances().AddAt(1, Layer(wxS("mono"), 0, {{3, 0, 4, 0}}));
    list.ClearRows();
    for (const wxChar* text : {wxS("ab"), wxS("abcdef"), wxS("abcd")})
    {
        std::unique_ptr<CItemGroupItem> row = list.CreateRow(1, wxEmptyString);
        row->SetText(text);
        list.AddRow(std::move(row));
    }
    list.Create();
    list.ResolveWidth();
    list.ResolveHeight();
    EXPECT_EQ(list.ResolveX(-1, nullptr), 0) << "no MaxWidth: no width of its own";
    const int widest = list.GetRows()[1]->Measure(200).x;
    EXPECT_EQ(
        widest,
        CItem::GetTextExtent(wxS("abcdef"), static_cast<CElementFont*>(skin.skin.GetElement(wxS("mono"))), nullptr).x);
    list.SetMaxWidth(200);
    list.Create();
    // The widest row with its padding, plus the list's x1 less its x2 (0 here).
    EXPECT_EQ(list.ResolveX(-1, nullptr), widest + 7 + 5);
}

TEST(ItemList, NewDescriptionTextsReachMadeAndUnmadeRowsInPlaceAndKeepTheTextBlockSmall)
{
    ListSkin skin;
    auto list = TwoTemplateList(&skin.skin, 3, 5);
    // Rows of one line: the layout makes the first row of each kind for its height, and no other.
    for (int index : {0, 1}) list->GetTemplate(index)->SetMultiline(false);
    CWindowLayer layer;
    list->SetLayer(&layer);
    BuildDescriptions(*list, {{0, wxS(""), wxS("Monday")},
                              {1, wxS(""), wxS("one")},
                              {1, wxS(""), wxS("two")},
                              {0, wxS(""), wxS("Tuesday")},
                              {1, wxS(""), wxS("three")}});
    ASSERT_NE(list->GetMadeRow(0), nullptr);
    ASSERT_EQ(list->GetMadeRow(3), nullptr);
    layer.dirty = false;

    list->ReplaceDescriptionTexts({{0, wxS("Mon")}, {3, wxS("Tuesday, later")}});
    EXPECT_TRUE(layer.dirty);
    std::vector<wxString> texts;
    std::vector<wxRect> rects;
    for (const auto& row : list->GetRows())
    {
        texts.push_back(row->GetText());
        rects.push_back(row->Rect);
    }
    EXPECT_EQ(texts, (std::vector<wxString>{wxS("Mon"), wxS("one"), wxS("two"), wxS("Tuesday, later"), wxS("three")}));
    // Where a list built with those texts puts its rows.
    auto fresh = TwoTemplateList(&skin.skin, 3, 5);
    for (int index : {0, 1}) fresh->GetTemplate(index)->SetMultiline(false);
    BuildDescriptions(*fresh, {{0, wxS(""), wxS("Mon")},
                               {1, wxS(""), wxS("one")},
                               {1, wxS(""), wxS("two")},
                               {0, wxS(""), wxS("Tuesday, later")},
                               {1, wxS(""), wxS("three")}});
    for (size_t i = 0; i < rects.size(); ++i) EXPECT_EQ(rects[i], fresh->GetRows().at(i)->Rect) << "row " << i;

    // A list kept for hours takes new texts every minute: the block holds each row's text once.
    for (int minute = 0; minute < 200; ++minute)
        list->ReplaceDescriptionTexts({{0, wxString::Format(wxS("%i minutes"), minute)}, {4, wxS("three")}});
    size_t expected = 0;
    for (const auto& row : list->GetRows()) expected += row->GetText().length() + 1;
    EXPECT_EQ(list->DescriptionTexts().size(), expected);
    EXPECT_EQ(list->GetRows().at(0)->GetText(), wxS("199 minutes"));
    list->SetLayer(nullptr);
}
