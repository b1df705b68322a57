// Tests of the event list item in a skin window on the test display: its rows from the store (headers,
// separators, items), rows kept across a rebuild, the double click and the menu.
#include "data/StoreTestSupport.h"
#include "windows/build/SkinXMLBuilder.h"
#include "windows/WindowTestItems.h"

#include "windows/items/ItemGroup.h"
#include "windows/items/ItemImage.h"
#include "windows/lists/ItemListEvent.h"
#include "windows/TestHost.h"
#include "windows/shell/WindowTooltip.h"
#include "windows/MonoFont.h"
#include "core/MenuIds.h"
#include "skin/Appearance.h"
#include "skin/Element.h"
#include "skin/Skin.h"
#include "skin/SkinXML.h"
#include "core/LogLevel.h"

#include <gtest/gtest.h>
#include <wx/menu.h>

#include <memory>
#include <string>
#include <vector>

using namespace StoreTest;

namespace
{

/// Records what the list asks of the application for the scope: the editors it opens (a new event as "-"
/// with its day) and its menu contexts.
class HookRecorder : public WindowTest::RequestRecorder
{
public:
    explicit HookRecorder(CSkinContext& target) : m_Target(target), m_Previous(target.Requests())
    {
        target.SetRequests(this);
    }
    ~HookRecorder() override { m_Target.SetRequests(m_Previous); }
    void OpenEditor(ComponentEntry* entry, const wxDateTime* day) override { opened.push_back(Describe(entry, day)); }
    void NewEvent(const wxDateTime* day) override { opened.push_back(Describe(nullptr, day)); }
    void SetMenuContext(const wxString&, const wxString&, const std::vector<ComponentEntry*>& items,
                        const wxDateTime* day) override
    {
        context.push_back(Describe(items.empty() ? nullptr : items.front(), day, items.size()));
    }

    /// "uid|day" ("-" for none), with the number of items when more than one.
    static std::string Describe(ComponentEntry* entry, const wxDateTime* day, size_t count = 1)
    {
        std::string text = entry ? Text(CUtil::GetUID(entry->component)) : "-";
        text += "|" + (day ? Text(*day) : std::string("-"));
        if (count > 1) text += "|" + std::to_string(count);
        return text;
    }
    std::vector<std::string> opened, context;

private:
    CSkinContext& m_Target;
    CAppRequests* m_Previous;
};

/// Today is Wednesday 16 December 2026, noon, in Berlin. A skin with the font "mono" and a separator
/// picture "line"; a 300 x 400 window filled by the event list "events" (header template "header", item
/// template "item", both drawing their text in "mono" with 2 pixels of padding).
class ItemListEventTest : public ::testing::Test
{
protected:
    ItemListEventTest() : skin(wxS("Test")), window(wxS("Events"), WindowTest::InContext(skin, host.context))
    {
        UtilSettingValues values;
        values.timeFormat = wxS("%H:%M");
        utilSettings = std::make_unique<UtilSettingsOverride>(values);

        WindowTest::AddMonoFont(skin, wxS("mono"), 10);
        auto* line = new CElementBitmap(wxS("line"));
        wxImage picture = CUtil::CreateImage(8, 2, 255);
        line->SetSourceImage(picture);
        skin.AddElement(std::unique_ptr<CElement>(line), false);

        window.SetConfiguredSize(300, 400);
        list = new CItemListEvent(&skin, &window);
        list->Id = wxS("events");
        list->Set(wxS("x1"), wxS("0"));
        list->Set(wxS("y1"), wxS("0"));
        list->Set(wxS("x2"), wxS("0"));
        list->Set(wxS("y2"), wxS("0"));
        list->Set(wxS("origin2"), wxS("BOTTOM-RIGHT"));
        const wxChar* ids[] = {wxS("header"), wxS("item")};
        for (int index = 0; index < 2; ++index)
        {
            auto* row = new CItemGroupItem(&skin, nullptr);
            row->Id = ids[index];
            list->SetTemplate(index, std::unique_ptr<CItemGroupItem>(row));
            auto* layer = new CAppearance();
            layer->element = wxS("mono");
            layer->padding = {{2, 2, 2, 2}};
            list->GetAppearances().AddAt(index, layer);
        }
        auto* separator = new CItemImage(&skin, nullptr);
        separator->Set(wxS("element"), wxS("line"));
        wxArrayInt padding;
        for (int value : {0, 1, 0, 1}) padding.Add(value);
        list->SetSeparator(std::unique_ptr<CItemImage>(separator), padding);
        window.AddItem(std::unique_ptr<CItem>(list));
    }

    void Add(const std::string& lines)
    {
        ASSERT_TRUE(store.AddComponent(Event(lines), Calendars({&home}), 0));
        store.FlushComponents();
    }
    /// The rows' texts after a layout of the window ("" for a separator).
    std::vector<std::string> Rows()
    {
        EXPECT_TRUE(window.Layout());
        std::vector<std::string> texts;
        for (const auto& row : list->GetRows()) texts.push_back(Text(row->GetText()));
        return texts;
    }
    /// A double click of the left button at the point of the window.
    void DoubleClick(const wxPoint& point)
    {
        wxMouseEvent event(wxEVT_LEFT_DCLICK);
        event.SetPosition(point);
        window.ProcessEvent(event);
    }
    wxPoint CentreOf(size_t row) const { return list->GetRows().at(row)->GetTextRect().GetPosition() + wxPoint(4, 4); }

    // The toolkit keeps the local zone's offset from its first use for good: it is taken in the process's
    // own zone, before this test's.
    const long processOffset = wxDateTime::TimeZone(wxDateTime::Local).GetOffset();
    ::Test::ScopedTimeZone zone{"Europe/Berlin"};
    std::unique_ptr<UtilSettingsOverride> utilSettings;
    ScopedNow now{Local(2026, 12, 16, 12)};
    CComponentStore store;
    NullHandler home{L"Home"};
    WindowTest::ScopedHost host{wxDateTime(1, wxDateTime::Dec, 2026), &store};
    CSkin skin;
    CWindowContainer window;
    CItemListEvent* list = nullptr;
};

using Lines = std::vector<std::string>;
} // namespace

TEST_F(ItemListEventTest, RowsOfTheComingDaysUnderTheirHeaders)
{
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(list->GetContentState(), CONTENT_STATE_EMPTY);

    Add("UID:standup\nSUMMARY:Standup\nDTSTART:20261216T090000\nDTEND:20261216T093000");
    Add("UID:holiday\nSUMMARY:Holiday\nDTSTART;VALUE=DATE:20261216\nDTEND;VALUE=DATE:20261217");
    Add("UID:review\nSUMMARY:Review\nDTSTART:20261217T080000\nDTEND:20261217T090000");
    Add("UID:planning\nSUMMARY:Planning\nDTSTART:20261221T100000");
    Add("UID:later\nSUMMARY:Too far\nDTSTART:20261224T100000");
    EXPECT_EQ(Rows(), Lines({"Today", "Holiday", "09:00 - 09:30 Standup", "", "Tomorrow", "08:00 - 09:00 Review", "",
                             "Monday next week", "10:00 Planning"}));
    EXPECT_EQ(list->GetContentState(), CONTENT_STATE_SHOWN);

    const auto& rows = list->GetRows();
    std::vector<std::string> components;
    for (ComponentEntry* entry : list->GetRowComponents()) components.push_back(HookRecorder::Describe(entry, nullptr));
    EXPECT_EQ(components,
              Lines({"-|-", "holiday|-", "standup|-", "-|-", "-|-", "review|-", "-|-", "-|-", "planning|-"}));
    // Headers stand for their day; rows are stacked from the list's top down.
    EXPECT_EQ(rows[4]->GetData().GetType(), wxS("datetime"));
    EXPECT_EQ(rows[4]->GetData().GetDateTime(), Local(2026, 12, 17));
    EXPECT_EQ(rows[5]->GetDate(), Local(2026, 12, 17));
    EXPECT_EQ(rows[0]->Rect.y, 0);
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i]->Rect.y, rows[i - 1]->Rect.GetBottom() + 1) << i;
    // Scripts reach a row as the template's row id, ".", the row's index.
    EXPECT_EQ(list->FindItem(wxS("item.2.5")), rows[5].get());
    EXPECT_EQ(list->FindItem(wxS("header.1.7")), rows[7].get());
    EXPECT_EQ(list->FindItem(wxS("item.2.5"))->Get(wxS("Text")), wxS("08:00 - 09:00 Review"));

    // The rows draw their texts into the window's picture.
    wxImage picture = CUtil::CreateImage(300, 400, 0);
    list->Draw(picture, true);
    int inked = 0;
    const wxRect text = rows[5]->GetTextRect();
    for (int y = text.y; y <= text.GetBottom(); ++y)
        for (int x = text.x; x <= text.GetRight(); ++x) inked += picture.GetAlpha(x, y) > 0;
    EXPECT_GT(inked, 20);
}

TEST_F(ItemListEventTest, ARebuildKeepsTheRowsOfItemsThatCameAgain)
{
    Add("UID:a\nSUMMARY:First\nDTSTART:20261216T090000");
    Add("UID:b\nSUMMARY:Second\nDTSTART:20261216T100000");
    Add("UID:c\nSUMMARY:Third\nDTSTART:20261217T100000");
    ASSERT_EQ(Rows(), Lines({"Today", "09:00 First", "10:00 Second", "", "Tomorrow", "10:00 Third"}));
    std::vector<const CItemGroupItem*> before;
    for (const auto& row : list->GetRows()) before.push_back(row.get());

    // One item changes: every item row comes again, the changed one with its new text.
    Add("UID:b\nSUMMARY:Second, moved\nDTSTART:20261216T100000\nLAST-MODIFIED:20261216T110000Z");
    ASSERT_EQ(Rows(), Lines({"Today", "09:00 First", "10:00 Second, moved", "", "Tomorrow", "10:00 Third"}));
    for (size_t i : {1, 2, 5}) EXPECT_EQ(list->GetRows()[i].get(), before[i]) << i;
}

TEST_F(ItemListEventTest, ARebuildKeepsTheRowOfEveryOccurrenceOfASeries)
{
    Add("UID:daily\nSUMMARY:Walk\nDTSTART:20261216T070000\nRRULE:FREQ=DAILY;COUNT=3");
    Add("UID:once\nSUMMARY:Call\nDTSTART:20261217T100000");
    ASSERT_EQ(Rows(),
              Lines({"Today", "07:00 Walk", "", "Tomorrow", "07:00 Walk", "10:00 Call", "", "Friday", "07:00 Walk"}));
    std::vector<const CItemGroupItem*> before;
    for (const auto& row : list->GetRows()) before.push_back(row.get());

    // Another item changes: each day's row of the series is the one that showed that day.
    Add("UID:once\nSUMMARY:Call back\nDTSTART:20261217T100000\nLAST-MODIFIED:20261216T110000Z");
    ASSERT_EQ(Rows(), Lines({"Today", "07:00 Walk", "", "Tomorrow", "07:00 Walk", "10:00 Call back", "", "Friday",
                             "07:00 Walk"}));
    const auto& rows = list->GetRows();
    for (size_t i : {1, 4, 5, 8})
    {
        EXPECT_EQ(rows[i].get(), before[i]) << i;
        EXPECT_EQ(rows[i]->GetDate(), rows[i]->GetOccurrence()) << i;
    }
    EXPECT_EQ(rows[4]->GetDate(), Local(2026, 12, 17));
}

TEST_F(ItemListEventTest, RowsMovedIntoThePictureDrawTheirText)
{
    Add("UID:a\nSUMMARY:First\nDTSTART:20261216T090000");
    Add("UID:b\nSUMMARY:Second\nDTSTART:20261217T100000");
    ASSERT_EQ(Rows(), Lines({"Today", "09:00 First", "", "Tomorrow", "10:00 Second"}));
    const auto& rows = list->GetRows();
    // The ink of the last row's text rectangle after drawing the list into a picture as tall as the
    // first row, once the rows moved up by the last row's offset: its text is drawn where it is now.
    auto inkOfLastRow = [&]()
    {
        wxImage picture = CUtil::CreateImage(300, rows[0]->Rect.height, 0);
        list->Draw(picture, true);
        const wxRect text = rows.back()->GetTextRect().Intersect(wxRect(picture.GetSize()));
        int inked = 0;
        for (int y = text.y; y <= text.GetBottom(); ++y)
            for (int x = text.x; x <= text.GetRight(); ++x) inked += picture.GetAlpha(x, y) > 0;
        return inked;
    };
    inkOfLastRow();
    list->Move(wxPoint(0, -rows.back()->Rect.y));
    ASSERT_EQ(rows.back()->Rect.y, 0);
    EXPECT_GT(inkOfLastRow(), 20);
}

TEST_F(ItemListEventTest, OnlyRowsInViewAreMadeAndTheOthersWhenTheyComeIntoView)
{
    CWindowTooltip tooltip(host.context);
    host.tooltip = &tooltip;
    // 60 events today: far more rows than the 400 pixels of the window show.
    for (int i = 0; i < 60; ++i)
    {
        char lines[128];
        snprintf(lines, sizeof lines, "UID:e%02d\nSUMMARY:Event %02d\nDTSTART:20261216T%02d%02d00", i, i, 8 + i / 6,
                 i % 6 * 10);
        Add(lines);
    }
    ASSERT_TRUE(window.Layout());
    ASSERT_EQ(list->GetRowCount(), 61u);
    wxImage picture = CUtil::CreateImage(300, 400, 0);
    list->Draw(picture, true);
    list->CreateTooltips();
    const CItemGroupItem* first = list->GetMadeRow(0);
    ASSERT_NE(first, nullptr);
    const int height = first->Rect.height;
    ASSERT_GT(height, 0);
    const size_t inView = static_cast<size_t>((400 + height - 1) / height);
    ASSERT_LT(inView + 1, 60u);
    for (size_t i = 0; i < inView; ++i)
    {
        const CItemGroupItem* row = list->GetMadeRow(i);
        ASSERT_NE(row, nullptr) << i;
        EXPECT_EQ(row->Rect, wxRect(0, static_cast<int>(i) * height, 300, height)) << i;
    }
    EXPECT_NE(list->GetMadeRow(inView), nullptr) << "a row of margin below the view";
    EXPECT_EQ(list->GetMadeRow(inView + 1), nullptr) << "below the view and its margin row";
    EXPECT_EQ(list->GetMadeRow(60), nullptr);
    EXPECT_EQ(list->GetRowsHeight(), 61 * height) << "rows not made count with the height of their kind";
    EXPECT_EQ(list->GetTooltips().size(), inView) << "a tip per item row made (the first is a header)";

    // Moved up as a scroll group moves its content: the last row comes into the picture, is made where
    // the stack puts it, draws its text, and gets its tip where it is.
    list->Move(wxPoint(0, -60 * height));
    list->Draw(picture, true);
    const CItemGroupItem* last = list->GetMadeRow(60);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->Rect, wxRect(0, 0, 300, height));
    EXPECT_EQ(last->GetText(), wxS("17:50 Event 59"));
    int inked = 0;
    const wxRect text = last->GetTextRect();
    for (int y = text.y; y <= text.GetBottom(); ++y)
        for (int x = text.x; x <= text.GetRight(); ++x) inked += picture.GetAlpha(x, y) > 0;
    EXPECT_GT(inked, 20);
    CTooltip* tip = list->GetTooltip(text.GetPosition() + wxPoint(2, 2));
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->Area, text);
    list->Move(wxPoint(0, 60 * height));

    // A script's lookup makes the row it names; the whole list stacks as one.
    EXPECT_EQ(list->FindItem(wxS("item.2.45"))->Get(wxS("Text")), wxS("15:20 Event 44"));
    const auto& rows = list->GetRows();
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i]->Rect.y, static_cast<int>(i) * height) << i;
    host.tooltip = nullptr;
}

TEST_F(ItemListEventTest, TipsAreMadeOnlyForItemsTheStoreStillHolds)
{
    CWindowTooltip tooltip(host.context);
    host.tooltip = &tooltip;
    Add("UID:a\nSUMMARY:First\nDTSTART:20261216T090000");
    Add("UID:b\nSUMMARY:Second\nDTSTART:20261216T100000");
    ASSERT_EQ(Rows(), Lines({"Today", "09:00 First", "10:00 Second"}));
    list->CreateTooltips();
    ASSERT_EQ(list->GetTooltips().size(), 2u);

    // The store lets go of an item before the list is built again: its row makes no tip.
    wxArrayString gone;
    gone.Add(wxS("b"));
    ASSERT_TRUE(store.DeleteComponents(gone));
    list->ClearTooltips();
    list->CreateTooltips();
    ASSERT_EQ(list->GetTooltips().size(), 1u);
    EXPECT_EQ(list->GetTooltips()[0]->Area, list->GetRows()[1]->GetTextRect());
    host.tooltip = nullptr;
}

TEST_F(ItemListEventTest, DoubleClickOpensTheEditor)
{
    HookRecorder hooks(host.context);
    Add("UID:review\nSUMMARY:Review\nDTSTART:20261217T080000\nDTEND:20261217T090000");
    ASSERT_EQ(Rows(), Lines({"Tomorrow", "08:00 - 09:00 Review"}));

    DoubleClick(CentreOf(1)); // the item
    DoubleClick(CentreOf(0)); // its header: a new event on that day
    const wxRect& last = list->GetRows().back()->Rect;
    DoubleClick(wxPoint(10, last.GetBottom() + 5)); // below the rows, inside the list: a new event now
    EXPECT_EQ(hooks.opened, Lines({"review|-", "-|2026-12-17 00:00", "-|2026-12-16 12:00"}));
}

TEST_F(ItemListEventTest, MenuOverARowActsOnItsEvent)
{
    HookRecorder hooks(host.context);
    Add("UID:review\nSUMMARY:Review\nDTSTART:20261217T080000\nDTEND:20261217T090000");
    ASSERT_EQ(Rows(), Lines({"Tomorrow", "08:00 - 09:00 Review"}));

    for (size_t row : {1, 0})
    {
        wxString title;
        std::unique_ptr<wxMenu> menu = list->CreateContextMenu(CentreOf(row), title);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(title, wxS("Event list"));
        ASSERT_EQ(menu->GetMenuItemCount(), 3u);
        EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabelText(), wxS("New event"));
        EXPECT_TRUE(menu->IsEnabled(wxID_NEW));
        EXPECT_EQ(menu->IsEnabled(ID_MENU_EDIT_EVENT), row == 1) << row;
        EXPECT_EQ(menu->IsEnabled(ID_MENU_DELETE_EVENT), row == 1) << row;
    }
    // Over the item: its event and its day; over the header: no event, and the day stays as it was.
    EXPECT_EQ(hooks.context, Lines({"review|2026-12-17 00:00", "-|-"}));
}

TEST_F(ItemListEventTest, HeaderAndItemKeysReachTheirLayers)
{
    list->Set(wxS("Item.padding"), wxS("1,2,3,4"));
    EXPECT_EQ(list->Get(wxS("item.padding")), wxS("1,2,3,4"));
    EXPECT_EQ(list->Get(wxS("header.padding")), wxS("2,2,2,2"));
    Add("UID:a\nSUMMARY:First\nDTSTART:20261216T090000");
    ASSERT_EQ(Rows(), Lines({"Today", "09:00 First"}));
    const auto& row = list->GetRows()[1];
    EXPECT_EQ(row->GetTextRect().x - row->Rect.x, 1);
    EXPECT_EQ(row->GetTextRect().y - row->Rect.y, 2);
}

TEST(SkinXMLEventList, TheDefaultSkinsEventListShowsTheStoresComingEvents)
{
    WindowTest::ScopedSettings settings;
    wxDateTime::TimeZone(wxDateTime::Local).GetOffset(); // taken in the process's zone (see the fixture)
    ::Test::ScopedTimeZone zone("Europe/Berlin");
    ScopedNow now(Local(2026, 12, 16, 12));
    CComponentStore store;
    NullHandler home(L"Home");
    WindowTest::ScopedHost host;
    host.store = &store;
    for (const char* lines :
         {"UID:a\nSUMMARY:Lunch\nDTSTART:20261216T120000", "UID:b\nSUMMARY:Dentist\nDTSTART:20261218T150000"})
        ASSERT_TRUE(store.AddComponent(Event(lines), Calendars({&home}), 0));
    store.FlushComponents();

    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxInitAllImageHandlers();
    ::Test::LogCapture log(LOG_ERROR | LOG_WARNING);
    CSkinXMLBuilder skin(::Test::ProgramDir() + wxS("skins/Shadow4/skin.xml"), wxS("Shadow4"), false);
    ASSERT_TRUE(skin.Read(false));
    ASSERT_TRUE(skin.ReadElements());
    ASSERT_TRUE(skin.ReadColors());
    skin.ReadCategories();
    skin.SetContext(&host.context);
    const std::unique_ptr<CWindowContainer> window(skin.CreateWindow(wxS("Event List")));
    ASSERT_NE(window, nullptr);
    auto* list = dynamic_cast<CItemListEvent*>(window->FindItem(wxS("events")));
    ASSERT_NE(list, nullptr);
    // The list scrolls inside the panel, so a long one never draws over the quick-add field.
    auto* scroll = dynamic_cast<CItemGroupScroll*>(window->FindItem(wxS("eventscroll")));
    ASSERT_NE(scroll, nullptr);
    for (const wxChar* key : {wxS("barelement"), wxS("thumbelement")})
    {
        auto* picture = dynamic_cast<CElementBitmap*>(skin.GetElement(scroll->Get(key)));
        ASSERT_NE(picture, nullptr) << key;
        EXPECT_NE(picture->PictureOf(0), nullptr) << key;
    }
    ASSERT_NE(list->GetTemplate(CItemListEvent::TEMPLATE_HEADER), nullptr);
    EXPECT_EQ(list->GetTemplate(CItemListEvent::TEMPLATE_HEADER)->Id, wxS("header"));
    ASSERT_NE(list->GetTemplate(CItemListEvent::TEMPLATE_ITEM), nullptr);
    EXPECT_EQ(list->GetAppearances().GetVisible(CItemListEvent::TEMPLATE_ITEM).size(), 2u) << "the bullet and the text";
    ASSERT_NE(list->GetSeparator(), nullptr);
    EXPECT_EQ(list->Get(wxS("separator.padding")), wxS("2,3,2,3"));

    ASSERT_TRUE(window->Layout());
    std::vector<std::string> texts;
    for (const auto& row : list->GetRows()) texts.push_back(Text(row->GetText()));
    const std::string lunch = Text(CUtil::FormatTime(Local(2026, 12, 16, 12))) + " Lunch";
    const std::string dentist = Text(CUtil::FormatTime(Local(2026, 12, 18, 15))) + " Dentist";
    EXPECT_EQ(texts, Lines({"Today", lunch, "", "Friday", dentist}));
    // The item rows show the bullet before their text.
    const auto& row = list->GetRows()[1];
    EXPECT_GT(row->GetTextRect().width, 0);
    EXPECT_GT(row->GetMeasuredSize().y, 0);
    EXPECT_TRUE(log.Messages().empty()) << log.Text();
}
