// Tests of the tooltip window's list: the rows it makes for an item's tip, the tray tip and a tip without
// lines, rows left out by a missing template, a line's colour on both its rows, its keys, and a real hover
// on the test display that opens a tip with its rows.
#include "windows/lists/ItemListTooltip.h"
#include "windows/FakeInput.h"
#include "windows/MonoFont.h"
#include "windows/TestHost.h"
#include "windows/WindowTestItems.h"
#include "windows/shell/WindowTooltip.h"
#include "core/Util.h"
#include "data/ComponentStore.h"
#include "skin/Skin.h"
#include "support/PrivateDisplay.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <libical/ical.h>

#include <memory>
#include <string>
#include <vector>

using WindowTest::ScopedSettings;

namespace
{
/// One line of a tip: header, text and, when not empty, the colour of a layer the line carries.
struct Line
{
    const char* header;
    const char* text;
    const char* colour = "";
};

/// A layer drawing text in the font "mono" with the colour.
CAppearance* MonoLayer(const wxString& colour)
{
    auto* layer = new CAppearance;
    layer->element = wxS("mono");
    layer->color = colour;
    return layer;
}

/// An item whose whole rectangle is one tip with the given lines (made anew at every full draw).
class TipItem : public CItem
{
public:
    TipItem(CWindowContainer* window, std::vector<Line> lines) : CItem(nullptr, window), m_Lines(std::move(lines))
    {
        for (const auto& [key, value] : std::vector<std::pair<const wxChar*, const wxChar*>>{
                 {wxS("x1"), wxS("0")}, {wxS("y1"), wxS("0")}, {wxS("w"), wxS("100")}, {wxS("h"), wxS("50")}})
            Set(key, value);
    }
    std::unique_ptr<CItem> Clone() const override { return std::make_unique<TipItem>(*this); }
    wxRect Draw(wxImage&, bool) override { return wxRect(); }
    void CreateTooltips() override
    {
        ClearTooltips();
        auto tip = std::make_unique<CTooltip>(Rect, m_Window);
        for (const Line& line : m_Lines)
        {
            auto text = std::make_unique<CTooltipText>();
            text->Header = wxString::FromUTF8(line.header);
            text->Text = wxString::FromUTF8(line.text);
            if (*line.colour)
            {
                // As a category's layer comes: shown always and above the template's by its priority.
                std::unique_ptr<CAppearance> layer(MonoLayer(wxString::FromUTF8(line.colour)));
                layer->showAlways = 1;
                layer->priority = 50;
                text->Appearances.push_back(std::move(layer));
            }
            tip->Lines.push_back(std::move(text));
        }
        m_Tooltips.push_back(std::move(tip));
    }

private:
    std::vector<Line> m_Lines;
};

/// A tooltip window of a skin with the font "mono" holding a tooltip list whose header rows draw blue
/// and item rows black, with a separator; an owner window; the host knows the tooltip window.
class TooltipListTest : public ::testing::Test
{
protected:
    TooltipListTest()
    {
        WindowTest::AddMonoFont(skin, wxS("mono"), 10);
        tooltip = std::make_unique<CWindowTooltip>(WindowTest::InContext(skin, host.context));
        host.tooltip = tooltip.get();
        list = new CItemListTooltip(&skin, tooltip.get());
        list->Id = wxS("lines");
        for (const auto& [key, value] :
             std::vector<std::pair<const wxChar*, const wxChar*>>{{wxS("x1"), wxS("4")},
                                                                  {wxS("y1"), wxS("4")},
                                                                  {wxS("x2"), wxS("-4")},
                                                                  {wxS("y2"), wxS("-4")},
                                                                  {wxS("origin2"), wxS("BOTTOM-RIGHT")}})
            list->Set(key, value);
        list->SetMaxWidth(300);
        tooltip->AddItem(std::unique_ptr<CItem>(list));
        tooltip->SetListItem(list);
        owner = std::make_unique<CWindowContainer>(wxS("Main"), wxS("Test"), host.context);
        owner->SetConfiguredSize(200, 100);
    }
    ~TooltipListTest() override
    {
        tooltip->Disable();
        owner->Hide(true);
    }

    /// The row templates the skin gives (header blue, item black) and the separator picture.
    void AddTemplates(bool header, bool item)
    {
        const struct
        {
            bool wanted;
            int index;
            const wxChar* id;
            const wxChar* colour;
        } templates[] = {{header, CItemListTooltip::TEMPLATE_HEADER, wxS("head"), wxS("0,0,255,255")},
                         {item, CItemListTooltip::TEMPLATE_ITEM, wxS("row"), wxS("0,0,0,255")}};
        for (const auto& t : templates)
        {
            if (!t.wanted) continue;
            auto* row = new CItemGroupItem(&skin, nullptr);
            row->Id = t.id;
            list->SetTemplate(t.index, std::unique_ptr<CItemGroupItem>(row));
            list->GetAppearances().AddAt(t.index, MonoLayer(t.colour));
        }
        wxArrayInt padding(4, 1);
        EXPECT_TRUE(list->SetSeparator(std::make_unique<CItemImage>(&skin, tooltip.get()), padding));
    }

    /// Makes a tip with the lines current: an item's tip (the mouse over the owner's item) or the tray tip.
    void OpenTip(bool itemTip, const std::vector<Line>& lines)
    {
        if (itemTip)
        {
            owner->AddItem(std::make_unique<TipItem>(owner.get(), lines));
            ASSERT_TRUE(owner->Layout());
            owner->Draw(true);
            wxMouseEvent move(wxEVT_MOTION);
            move.SetPosition(wxPoint(10, 10));
            tooltip->OnMouseMove(owner.get(), move);
        }
        else
        {
            auto tip = std::make_unique<CTooltip>();
            for (const Line& line : lines)
            {
                auto text = std::make_unique<CTooltipText>();
                text->Header = wxString::FromUTF8(line.header);
                text->Text = wxString::FromUTF8(line.text);
                tip->Lines.push_back(std::move(text));
            }
            tooltip->SetTrayTooltip(std::move(tip));
            tooltip->OpenAt(300, 300, 30000);
        }
        ASSERT_NE(tooltip->GetCurrentTip(), nullptr);
    }

    /// The rows as "<row id> <text>", a separator as "-", joined by "|".
    std::string Rows() const
    {
        std::string rows;
        for (const auto& row : list->GetRows())
        {
            if (!rows.empty()) rows += "|";
            rows += row->GetBackground() ? std::string("-") : (row->Id + wxS(" ") + row->GetText()).utf8_string();
        }
        return rows;
    }

    ScopedSettings settings{"[DefaultSettings]\nTransparencyType=1\n"};
    CSkin skin{wxS("Test")};
    WindowTest::ScopedHost host;
    std::unique_ptr<CWindowTooltip> tooltip;
    std::unique_ptr<CWindowContainer> owner;
    CItemListTooltip* list = nullptr; ///< owned by the tooltip window
};

struct RowsCase
{
    const char* name;
    bool header, item; ///< the templates the skin gives
    bool itemTip;      ///< an item's tip, else the tray tip
    std::vector<Line> lines;
    const char* rows;
};

class TooltipListRows : public TooltipListTest, public ::testing::WithParamInterface<RowsCase>
{
};
} // namespace

TEST_P(TooltipListRows, FromTheCurrentTip)
{
    const RowsCase& c = GetParam();
    AddTemplates(c.header, c.item);
    OpenTip(c.itemTip, c.lines);
    list->Create();
    EXPECT_EQ(Rows(), c.rows);
    EXPECT_TRUE(list->GetRowComponents().empty());
    // Rebuilt for the next tip, the rows of the previous one go.
    tooltip->Disable();
    tooltip->Enable(true);
    list->Create();
    EXPECT_EQ(Rows(), "") << "no current tip: no rows";
}

INSTANTIATE_TEST_SUITE_P(
    Tips, TooltipListRows,
    ::testing::Values(
        RowsCase{"TrayWithoutLines", true, true, false, {}, "head.1 Sorvandine|row.2 No events today."},
        RowsCase{"TrayWithLines",
                 true,
                 true,
                 false,
                 {{"10:00 Lunch", "with Ann"}, {"Call", ""}},
                 "head.1 Today's events:|row.2 10:00 Lunch|row.2 Call"},
        RowsCase{"ItemTipWithThreeLines",
                 true,
                 true,
                 true,
                 {{"A", "one"}, {"B", "two"}, {"C", "three"}},
                 "head.1 A|row.2 one|-|head.1 B|row.2 two|-|head.1 C|row.2 three"},
        RowsCase{"ItemTipWithoutLines", true, true, true, {}, "head.1 Sorvandine|row.2 No events today."},
        // A template the skin leaves out suppresses its rows only.
        RowsCase{
            "TrayWithoutHeaderTemplate", false, true, false, {{"Lunch", ""}, {"Call", ""}}, "row.2 Lunch|row.2 Call"},
        RowsCase{"TrayWithoutItemTemplate", true, false, false, {{"Lunch", ""}}, "head.1 Today's events:"},
        RowsCase{
            "ItemTipWithoutHeaderTemplate", false, true, true, {{"A", "one"}, {"B", "two"}}, "row.2 one|-|row.2 two"},
        RowsCase{"ItemTipWithoutItemTemplate", true, false, true, {{"A", "one"}, {"B", "two"}}, "head.1 A|-|head.1 B"},
        RowsCase{"EmptyTipWithoutItemTemplate", true, false, false, {}, "head.1 Sorvandine"}),
    [](const ::testing::TestParamInfo<RowsCase>& info) { return std::string(info.param.name); });

TEST_F(TooltipListTest, ALinesColourDrawsTheTextOfBothItsRows)
{
    AddTemplates(true, true);
    OpenTip(true, {{"Red", "all red", "255,0,0,255"}, {"Plain", "no colour of its own"}});
    ASSERT_TRUE(tooltip->Layout());
    const auto& rows = list->GetRows();
    ASSERT_EQ(rows.size(), 5u) << Rows();
    for (size_t i : {0u, 1u})
    {
        ASSERT_NE(rows[i]->GetTextLayer(), nullptr);
        EXPECT_EQ(rows[i]->GetTextLayer()->color, "255,0,0,255") << i;
    }
    // A line without a colour of its own: the header's template colour, which its text follows too.
    EXPECT_EQ(rows[3]->GetTextLayer()->color, "0,0,255,255");
    EXPECT_EQ(rows[4]->GetTextLayer()->color, "0,0,255,255");

    // Drawn, every pixel of the first line's two rows is red.
    wxImage image = CUtil::CreateImage(tooltip->GetSize().x, tooltip->GetSize().y, 0);
    list->Draw(image, true);
    for (size_t i : {0u, 1u})
    {
        const wxRect area = rows[i]->Rect.Intersect(wxRect(image.GetSize()));
        int red = 0, other = 0;
        for (int y = area.y; y <= area.GetBottom(); ++y)
            for (int x = area.x; x <= area.GetRight(); ++x)
            {
                if (!image.GetAlpha(x, y)) continue;
                (image.GetRed(x, y) > 0 && image.GetGreen(x, y) == 0 && image.GetBlue(x, y) == 0 ? red : other)++;
            }
        EXPECT_GT(red, 0) << "row " << i;
        EXPECT_EQ(other, 0) << "row " << i;
    }
}

TEST_F(TooltipListTest, HeaderAndItemKeysReachTheirLayers)
{
    AddTemplates(true, true);
    struct Case
    {
        const wxChar* key;
        const wxChar* value;
        int group;
    };
    const Case cases[] = {
        {wxS("header.color"), wxS("1,2,3,255"), CItemListTooltip::TEMPLATE_HEADER},
        {wxS("HEADER.Color"), wxS("4,5,6,255"), CItemListTooltip::TEMPLATE_HEADER},
        {wxS("item.color"), wxS("7,8,9,255"), CItemListTooltip::TEMPLATE_ITEM},
        {wxS("Item.color"), wxS("9,9,9,255"), CItemListTooltip::TEMPLATE_ITEM},
    };
    for (const Case& c : cases)
    {
        list->Set(c.key, c.value);
        EXPECT_EQ(list->Get(c.key), c.value) << c.key;
        EXPECT_EQ(list->GetAppearances().Get(c.group, wxS("color")), c.value) << c.key;
    }
    // Other keys are the list's own.
    list->Set(wxS("separator.padding"), wxS("1,2"));
    EXPECT_EQ(list->Get(wxS("separator.padding")), wxS("1,2"));
    EXPECT_EQ(list->Get(wxS("x1")), wxS("4"));

    // A copy is a tooltip list with its own templates and layers.
    std::unique_ptr<CItem> copy = list->Clone();
    auto* clone = dynamic_cast<CItemListTooltip*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->Get(wxS("item.color")), wxS("9,9,9,255"));
    ASSERT_NE(clone->GetTemplate(CItemListTooltip::TEMPLATE_HEADER), nullptr);
    EXPECT_NE(clone->GetTemplate(CItemListTooltip::TEMPLATE_HEADER),
              list->GetTemplate(CItemListTooltip::TEMPLATE_HEADER));
    clone->Set(wxS("item.color"), wxS("1,1,1,255"));
    EXPECT_EQ(list->Get(wxS("item.color")), wxS("9,9,9,255"));
}

// The pointer moves: on a display of its own, so no other test's windows or pointer get in the way.
TEST(BARE, TooltipListAHoverOnAnItemShowsItsLinesAsRows)
{
    ::Test::ExpectPassOnDisplay(::Test::PrivateDisplay::BARE, "TooltipListTest.DISABLED_*");
}

TEST_F(TooltipListTest, DISABLED_AHoverOnAnItemShowsItsLinesAsRows)
{
    ::Test::FakeInput input;
    ASSERT_TRUE(input.Ok());
    AddTemplates(true, true);
    // Something opaque to point at (the region mode cuts the window to what is drawn).
    owner->AddItem(std::unique_ptr<CItem>(
        (new WindowTest::BoxItem(owner.get(), wxS("box")))
            ->With({{wxS("x1"), wxS("0")}, {wxS("y1"), wxS("0")}, {wxS("w"), wxS("200")}, {wxS("h"), wxS("100")}})));
    auto* item = new TipItem(owner.get(), {{"09:00 Standup", "room 2"}, {"Lunch", "with Ann"}});
    owner->AddItem(std::unique_ptr<CItem>(item));
    ASSERT_TRUE(owner->Layout());
    owner->Move(300, 400, false);
    owner->Draw(true);
    owner->Show();
    ASSERT_TRUE(::Test::WaitFor([&] { return owner->GetImpl()->IsVisible(); }, 10000));
    ASSERT_EQ(item->GetTooltips().size(), 1u);

    input.MoveTo(10, 10);
    input.MoveTo(320, 420);
    ASSERT_TRUE(::Test::WaitFor([&] { return tooltip->IsShowing(item->GetTooltips().front().get()); }, 10000));
    EXPECT_TRUE(tooltip->GetImpl()->IsVisible());
    EXPECT_EQ(Rows(), "head.1 09:00 Standup|row.2 room 2|-|head.1 Lunch|row.2 with Ann");

    // The window holds the rows inside the list's margins, one under the other.
    const auto& rows = list->GetRows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0]->Rect.GetTopLeft(), wxPoint(4, 4));
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_EQ(rows[i]->Rect.y, rows[i - 1]->Rect.GetBottom() + 1) << "row " << i;
    EXPECT_EQ(tooltip->GetSize().y, rows.back()->Rect.GetBottom() + 1 + 4);
    // The widest line, "09:00 Standup", is 13 characters of the fixed-width font.
    EXPECT_GT(tooltip->GetSize().x, 13 * 7);
    EXPECT_EQ(tooltip->GetPosition(), wxPoint(320, 420 - tooltip->GetSize().y));

    input.MoveTo(5, 5);
    EXPECT_TRUE(::Test::WaitFor([&] { return tooltip->GetCurrentTip() == nullptr; }, 10000));
}

TEST_F(TooltipListTest, TipsOfItemsTakeTheListsLayersOfTheirCategories)
{
    AddTemplates(true, true);
    list->GetCategories().AddArrayByName(wxS("Work"), {MonoLayer(wxS("255,0,0,255"))});
    const auto entry = [](const char* properties)
    {
        const std::string text =
            std::string("BEGIN:VEVENT\r\nUID:x\r\nDTSTART:20261217T100000\r\n") + properties + "END:VEVENT\r\n";
        return std::make_unique<ComponentEntry>(icalcomponent_new_from_string(text.c_str()),
                                                std::vector<CCalendarHandler*>(), 0);
    };
    const auto work = entry("SUMMARY:Report\r\nCATEGORIES:Work\r\n");
    const auto home = entry("SUMMARY:Garden\r\nCATEGORIES:Home\r\n");
    const std::vector<ComponentEntry*> entries = {work.get(), home.get()};
    const wxDateTime day(17, wxDateTime::Dec, 2026);

    std::unique_ptr<CTooltip> tip =
        CItemListTooltip::CreateTooltip(tooltip.get(), entries, owner.get(), wxRect(0, 0, 10, 10), day);
    ASSERT_NE(tip, nullptr);
    ASSERT_EQ(tip->Lines.size(), 2u);
    ASSERT_EQ(tip->Lines[0]->Appearances.size(), 1u);
    EXPECT_EQ(tip->Lines[0]->Appearances[0]->color, wxS("255,0,0,255"));
    EXPECT_EQ(tip->Lines[0]->Appearances[0]->showAlways, 1);
    EXPECT_TRUE(tip->Lines[1]->Appearances.empty()) << "no layers for Home";

    // Without the tooltip window (or its list) the lines carry no layers.
    std::unique_ptr<CTooltip> bare = CItemListTooltip::CreateTooltip(nullptr, entries, owner.get(), wxRect(), day);
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(bare->Lines[0]->Appearances.empty());
}
