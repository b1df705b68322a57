// Tests of the month calendar item: the cells of its four layouts (by hit testing), the first day of the
// grid with today kept in place, ISO week numbers, which layers a day cell gets from its events, how icons
// flow in a cell, the day menu, double click and the mouse wheel.
#include "windows/lists/ItemCalendar.h"
#include "windows/TestHost.h"
#include "windows/WindowTestItems.h"
#include "windows/shell/WindowTooltip.h"
#include "data/StoreTestSupport.h"
#include "core/MenuIds.h"
#include "skin/Element.h"
#include "skin/Skin.h"

#include <gtest/gtest.h>
#include <wx/menu.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace StoreTest;

namespace
{
/// The application as the calendar sees it: the displayed month, the store, and what it was asked.
class CalendarHost : public WindowTest::ScopedHost, public WindowTest::RequestRecorder
{
public:
    // The base sets up the displayed month and the store first. Registering this object in the
    // body then makes the calendar's requests land in the overrides below, where the tests can
    // read them.
    CalendarHost(const wxDateTime& displayed, CComponentStore* componentStore) : ScopedHost(displayed, componentStore)
    {
        context.SetRequests(this);
    }
    void SetMenuContext(const wxString&, const wxString&, const std::vector<ComponentEntry*>& items,
                        const wxDateTime* day) override
    {
        // As the application does: without a day the previous one stays.
        if (day) menuDay = *day;
        // The items are replaced on each call, with or without a day, so a call with an empty list
        // clears what an earlier click left.
        menuItems = items;
    }
    // A call without a day is recorded as an invalid date, so the length of the list still counts
    // the calls.
    void NewEvent(const wxDateTime* day) override { editorDays.push_back(day ? *day : wxDateTime()); }

    // Invalid until a call brings a day. A caller that wants to wipe it has to pass a pointer to
    // an invalid date, since a null pointer leaves it as it was.
    wxDateTime menuDay;
    std::vector<ComponentEntry*> menuItems;
    std::vector<wxDateTime> editorDays;
};

/// An opaque picture of one colour.
wxImage Solid(int width, int height, const wxColour& colour)
{
    // The third argument fills the alpha channel. SetRGB below changes the colour bytes and leaves
    // that opacity alone.
    wxImage image = CUtil::CreateImage(width, height, 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.SetRGB(x, y, colour.Red(), colour.Green(), colour.Blue());
    return image;
}

// Fields not set here keep the defaults of CAppearance. A test that needs ignoreDefault or
// showAlways sets it on the returned layer before handing it on.
CAppearance* Layer(const wxString& element, int layer, int priority = 0)
{
    auto* appearance = new CAppearance;
    appearance->element = element;
    appearance->layer = layer;
    appearance->priority = priority;
    return appearance;
}

// Gives a missing day a printable value, so that tables can expect "none" beside real dates and
// wxDateTime is not asked to format an invalid date.
std::string Day(const wxDateTime& date)
{
    return date.IsValid() ? date.Format(wxS("%Y-%m-%d")).ToStdString() : std::string("none");
}

/// A skin of one-colour pictures, a window, a store and a calendar in it over a pinned clock.
class ItemCalendarTest : public StoreFixture
{
protected:
    // The window takes its context from the host and its pictures from the skin, so both must be
    // built before it; the order of the members at the end of the class sees to that.
    ItemCalendarTest() : skin(wxS("Test")), window(wxS("Main"), WindowTest::InContext(skin, host.context))
    {
        // Each picture has a colour of its own, so a single pixel of a drawn calendar tells which
        // layer is on top there.
        for (const auto& [name, colour] : std::map<wxString, wxColour>{{wxS("day"), wxColour(10, 10, 10)},
                                                                       {wxS("exday"), wxColour(20, 20, 20)},
                                                                       {wxS("weekend"), wxColour(30, 30, 30)},
                                                                       {wxS("today"), wxColour(40, 40, 40)},
                                                                       {wxS("event"), wxColour(50, 50, 50)},
                                                                       {wxS("red"), *wxRED},
                                                                       {wxS("green"), *wxGREEN},
                                                                       {wxS("blue"), *wxBLUE}})
        {
            auto* element = new CElementBitmap(name);
            element->SetSourceImage(Solid(16, 16, colour));
            skin.AddElement(std::unique_ptr<CElement>(element), false);
        }
        // The window owns the calendar once it is added. The raw pointer is kept for the tests and
        // stays good as long as the window holds the item.
        calendar = new CItemCalendar(&skin, &window);
        // Without weekday names or week numbers this divides evenly into 7 columns and 6 rows of
        // 30 pixels, which is where the click points in the tests come from.
        calendar->Rect = wxRect(0, 0, 210, 180);
        window.AddItem(std::unique_ptr<CItem>(calendar));
    }

    void Add(icalcomponent* comp)
    {
        // A failed ASSERT leaves this helper and not the test that called it, so the test runs on
        // without the item and its own checks fail as well.
        ASSERT_TRUE(store.AddComponent(comp, {}, 0));
        store.FlushComponents();
    }
    /// A layer of the calendar's own category name.
    void Category(const wxString& name, CAppearance* layer) { calendar->GetCategories().AddByName(name, layer); }

    /// "element/layer/priority" of each record collected for the day.
    std::vector<std::string> Collected(const wxDateTime& day, const wxDateTime& shown)
    {
        // The records stay in the calendar between CollectDay and DrawDayRecords. They are read in
        // between, and the drawing at the end empties them, so that the next call starts with
        // none.
        wxImage image = CUtil::CreateImage(210, 180, 0);
        calendar->CollectDay(day, shown, image, wxRect(0, 0, 30, 30));
        std::vector<std::string> out;
        // The priority is the one in the record, after any bonus: a category layer made with 5
        // reads as 55 for a one-off event.
        for (const auto& record : calendar->GetDayRecords())
            out.push_back(record->layer->element.ToStdString() + "/" + std::to_string(record->layer->layer) + "/" +
                          std::to_string(record->layer->priority));
        calendar->DrawDayRecords(image);
        return out;
    }

    // Members are built in this order and destroyed in reverse. The clock is pinned before the
    // store and the host exist, and the window with its items goes before the skin, host and store
    // it refers to.
    ScopedNow clock{Local(2024, 3, 15, 10)}; // a Friday
    CComponentStore store;
    CalendarHost host{Local(2024, 3, 1), &store};
    CSkin skin;
    CWindowContainer window;
    CItemCalendar* calendar;
};

using Strings = std::vector<std::string>;
} // namespace

// A point becomes a cell by whole division. (150, 30) is column 5, row 1, so 12 days after 26
// February: 9 March. One pixel higher is row 0, 2 March. With names and numbers there are 8
// columns of 26 and 7 rows of 25, and the first column and row hold no days, so x = 130 is the
// fifth day column, Friday 1 March.
TEST_F(ItemCalendarTest, CellsOfEachLayoutByHitTest)
{
    struct Case
    {
        const char* what;
        // Settings applied in the order given. In the free layout, coords holds x,y pairs from day
        // 1 on. The sixth number ends the pair of day 3, at (300, 0), which is hit although it
        // lies beyond the item's width of 210.
        std::vector<std::pair<const wxChar*, const wxChar*>> keys;
        // Each flag puts one layer into a group. The layer's presence is what makes room for the
        // names or the numbers, or lets days outside the month be hit.
        bool names, numbers, exDays;
        wxPoint point;
        // Where several days share a place the first is expected: with only day 1 placed by
        // coords, days 2 to 31 are all at the corner and the hit is 2 March.
        const char* day;
    };
    // March 2024 starts on a Friday; with Monday first the grid starts on 26 February. The item is 210 x 180.
    const Case cases[] = {
        {"grid: 7 x 6 cells of 30", {}, false, false, false, {120, 0}, "2024-03-01"},
        {"grid: left and top edges inside", {}, false, false, false, {150, 30}, "2024-03-09"},
        {"grid: right and bottom edges outside", {}, false, false, false, {150, 29}, "2024-03-02"},
        {"grid: no ex-day layer hides February", {}, false, false, false, {0, 0}, "none"},
        {"grid: ex-days shown", {}, false, false, true, {0, 0}, "2024-02-26"},
        {"grid: pre-days off", {{wxS("exdays.showpreexdays"), wxS("0")}}, false, false, true, {0, 0}, "none"},
        {"grid: post-days off", {{wxS("exdays.showpostexdays"), wxS("0")}}, false, false, true, {179, 179}, "none"},
        {"grid: names and numbers, 8 x 7", {}, true, true, false, {26, 25}, "none"},
        {"grid: names and numbers, first day cell", {}, true, true, false, {26 * 5, 25}, "2024-03-01"},
        {"grid: one week before", {{wxS("preshowcount"), wxS("1")}}, false, false, false, {120, 26}, "2024-03-01"},
        {"vertical: 31 rows of 5",
         {{wxS("layout"), wxS("VERTICAL")}},
         false,
         false,
         false,
         {200, 5 * 14},
         "2024-03-15"},
        {"vertical: names take the left half", {{wxS("layout"), wxS("vertical")}}, true, false, false, {10, 0}, "none"},
        {"vertical: right half", {{wxS("layout"), wxS("vertical")}}, true, false, false, {105, 0}, "2024-03-01"},
        {"horizontal: 31 columns of 6",
         {{wxS("layout"), wxS("HORIZONTAL")}},
         false,
         false,
         false,
         {6 * 30, 0},
         "2024-03-31"},
        {"horizontal: names on top", {{wxS("layout"), wxS("HORIZONTAL")}}, true, false, false, {0, 90}, "2024-03-01"},
        {"free: coordinates per day",
         {{wxS("layout"), wxS("FREE")}, {wxS("coords"), wxS("500,500,1000,1000,300,0")}},
         false,
         false,
         false,
         {305, 5},
         "2024-03-03"},
        {"free: days without a pair at the corner",
         {{wxS("layout"), wxS("FREE")}, {wxS("coords"), wxS("500,500")}},
         false,
         false,
         false,
         {5, 5},
         "2024-03-02"},
    };
    for (const Case& c : cases)
    {
        // A new item for each case, as keys and layers would otherwise carry over from one case to
        // the next. The earlier items stay in the window but are not asked.
        auto* item = new CItemCalendar(&skin, &window);
        item->Rect = wxRect(0, 0, 210, 180);
        window.AddItem(std::unique_ptr<CItem>(item));
        for (const auto& [key, value] : c.keys) item->Set(key, value);
        if (c.names) item->GetAppearances().AddAt(CItemCalendar::GROUP_WEEKDAYS, Layer(wxS("day"), 0));
        if (c.numbers) item->GetAppearances().AddAt(CItemCalendar::GROUP_WEEKNUMS, Layer(wxS("day"), 0));
        if (c.exDays) item->GetAppearances().AddAt(CItemCalendar::GROUP_EXDAYS, Layer(wxS("exday"), 0));
        // Nothing has been drawn at this point: the hit test has to work out the layout from the
        // rectangle, the keys and the layers by itself.
        EXPECT_EQ(Day(item->HitTest(c.point)), c.day) << c.what;
    }
}

TEST_F(ItemCalendarTest, TodayKeptInItsRowForEveryMonth)
{
    // Today is Friday 15 March 2024: its week starts on Monday 11 March.
    const wxDateTime now = CUtil::Now();
    // Months before, at and after today's are tried, because the month shown must make no
    // difference when today is kept in place.
    for (int pre : {0, 1, 2})
        for (int month : {1, 2, 3, 4, 5, 8, 12})
        {
            // The arguments are the shown month, the first weekday (1 for Monday, 0 for Sunday),
            // the weeks shown before, whether today keeps its row, and the current time.
            const wxDateTime first = CItemCalendar::GridFirstDay(Local(2024, month, 1), 1, pre, true, now);
            wxDateTime expected = Local(2024, 3, 11);
            // Changes the date in place. With two weeks before, 11 March goes back 14 days to 26
            // February.
            CUtil::SubtractDays(expected, 7 * pre);
            EXPECT_EQ(Day(first), Day(expected)) << "month " << month << ", " << pre << " weeks before";
        }
    // Without it, the grid follows the month.
    EXPECT_EQ(Day(CItemCalendar::GridFirstDay(Local(2024, 5, 1), 1, 0, false, now)), "2024-04-29");
    // 1 September 2024 is a Sunday, so with weeks starting on Sunday the grid would begin on that
    // very day; the one week before moves it to 25 August.
    EXPECT_EQ(Day(CItemCalendar::GridFirstDay(Local(2024, 9, 1), 0, 1, false, now)), "2024-08-25");

    // In the item: today stays in the first row when a later month is shown.
    calendar->Set(wxS("keeptodayinplace"), wxS("1"));
    // 15 March lies outside the June shown below, so without an ex-day layer the hit test would
    // return no day for it.
    calendar->GetAppearances().AddAt(CItemCalendar::GROUP_EXDAYS, Layer(wxS("exday"), 0));
    host.SetDisplayDate(Local(2024, 6, 1));
    // Column 4 of a row that starts on Monday 11 March is Friday the 15th.
    EXPECT_EQ(Day(calendar->HitTest({4 * 30 + 1, 1})), "2024-03-15");
}

// An ISO week belongs to the year that holds its Thursday. Monday 28 December 2020 has its
// Thursday on the 31st and is in week 53, as is Sunday 3 January 2021. Monday 30 December 2024 has
// its Thursday on 2 January 2025 and is in week 1.
TEST(ItemCalendarWeeks, IsoWeekNumbersAtYearEnds)
{
    const struct
    {
        int year, month, day, week;
    } cases[] = {
        {2020, 12, 27, 52}, {2020, 12, 28, 53}, {2021, 1, 3, 53}, {2021, 1, 4, 1},    {2019, 12, 30, 1},
        {2024, 12, 29, 52}, {2024, 12, 30, 1},  {2026, 1, 1, 1},  {2026, 12, 31, 53}, {2027, 1, 3, 53},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CItemCalendar::IsoWeekNumber(Local(c.year, c.month, c.day)), c.week)
            << c.year << "-" << c.month << "-" << c.day;
}

TEST_F(ItemCalendarTest, WeekNumbersStopAfterTheMonthWithoutExDays)
{
    // One week before March with no ex-day layer: the first row is empty, and as March does not start
    // on a Monday the numbers stop after that row. With ex-days every row is numbered.
    auto* green = dynamic_cast<CElementBitmap*>(skin.GetElement(wxS("green")));
    // Without the picture no row could come out as numbered, and the failure below would point at
    // the week logic instead.
    ASSERT_NE(green, nullptr);
    calendar->Set(wxS("preshowcount"), wxS("1"));
    calendar->GetAppearances().AddAt(CItemCalendar::GROUP_WEEKNUMS, Layer(wxS("green"), 0));
    // 8 columns of 26 and 7 rows of 25.
    const auto numbered = [&]
    {
        wxImage image = CUtil::CreateImage(210, 180, 0);
        calendar->Draw(image, true);
        std::string rows;
        // Looks one pixel inside the number column of each row. The alpha is tested first, because
        // an undrawn pixel of the blank image has no meaningful colour.
        for (int row = 0; row < 7; ++row)
            rows += image.GetAlpha(1, row * 25 + 1) && image.GetGreen(1, row * 25 + 1) == 255 ? '#' : '.';
        return rows;
    };
    EXPECT_EQ(numbered(), "#......");
    calendar->GetAppearances().AddAt(CItemCalendar::GROUP_EXDAYS, Layer(wxS("exday"), 0));
    EXPECT_EQ(numbered(), "#######");
}

TEST_F(ItemCalendarTest, DayLayersMerged)
{
    auto& groups = calendar->GetAppearances();
    // The four day backgrounds share layer 1, so one of them is left for each day, while events on
    // layer 2 come on top of it.
    groups.AddAt(CItemCalendar::GROUP_DAYS, Layer(wxS("day"), 1));
    groups.AddAt(CItemCalendar::GROUP_EXDAYS, Layer(wxS("exday"), 1));
    groups.AddAt(CItemCalendar::GROUP_WEEKENDS, Layer(wxS("weekend"), 1));
    // The priority of 10 lets today win over the plain day layer, which has 0 on the same layer
    // number.
    groups.AddAt(CItemCalendar::GROUP_TODAY, Layer(wxS("today"), 1, 10));
    groups.AddAt(CItemCalendar::GROUP_EVENTS, Layer(wxS("event"), 2));
    auto* ignoring = Layer(wxS("red"), 2, 5);
    // A day whose event is in this category gets the category's layer without the default event
    // layer.
    ignoring->ignoreDefault = 1;
    Category(wxS("Quiet"), ignoring);
    Category(wxS("Low"), Layer(wxS("green"), 2, 1));
    Category(wxS("High"), Layer(wxS("blue"), 2, 7));
    Add(Event("UID:plain\nSUMMARY:plain\nDTSTART:20240305T100000"));
    Add(Event("UID:quiet\nSUMMARY:quiet\nDTSTART:20240306T100000\nCATEGORIES:Quiet"));
    // This and the next event fall on the same day and their layers share number 2. With the bonus
    // they have 51 and 57, so the blue one remains.
    Add(Event("UID:low\nSUMMARY:low\nDTSTART:20240307T100000\nCATEGORIES:Low"));
    Add(Event("UID:high\nSUMMARY:high\nDTSTART:20240307T110000\nCATEGORIES:High"));
    Add(Event("UID:sat\nSUMMARY:on saturday\nDTSTART:20240316T100000\nCATEGORIES:Quiet"));

    const wxDateTime march = Local(2024, 3, 1);
    // Recurrence bonus: a one-off item adds 50 to its layers.
    const struct
    {
        const char* what;
        wxDateTime day;
        Strings layers;
    } cases[] = {
        {"plain day", Local(2024, 3, 4), {"day/1/0"}},
        {"weekend", Local(2024, 3, 9), {"weekend/1/0"}},
        {"today over the day", Local(2024, 3, 15), {"today/1/10"}},
        {"outside the month", Local(2024, 2, 27), {"exday/1/0"}},
        {"two months away is outside", Local(2024, 1, 10), {"exday/1/0"}},
        {"a year away is outside", Local(2025, 3, 10), {"exday/1/0"}},
        {"event without category: the default", Local(2024, 3, 5), {"day/1/0", "event/2/0"}},
        {"ignore-default category only", Local(2024, 3, 6), {"day/1/0", "red/2/55"}},
        {"higher priority of one layer wins, default lost to it", Local(2024, 3, 7), {"day/1/0", "blue/2/57"}},
        {"weekend with a category", Local(2024, 3, 16), {"weekend/1/0", "red/2/55"}},
    };
    // The shown month is March 2024 throughout. The case of March 2025 needs the year compared
    // too, as the month number alone would take it for a day inside.
    for (const auto& c : cases) EXPECT_EQ(Collected(c.day, march), c.layers) << c.what;
}

TEST_F(ItemCalendarTest, SeparateEventsGiveEveryItemItsLayers)
{
    calendar->GetAppearances().AddAt(CItemCalendar::GROUP_EVENTS, Layer(wxS("event"), 2));
    Add(Event("UID:a\nSUMMARY:a\nDTSTART:20240305T100000"));
    Add(Event("UID:b\nSUMMARY:b\nDTSTART:20240305T110000"));
    const wxDateTime march = Local(2024, 3, 1);
    // Both events bring the same default layer, which is merged into one record.
    EXPECT_EQ(Collected(Local(2024, 3, 5), march), Strings({"event/2/0"}));
    EXPECT_EQ(calendar->Get(wxS("events.showalways")), "0");
    // Besides separating the events, this sets showAlways on the events layer, and that flag is
    // what gives each item a record of its own.
    calendar->Set(wxS("events.separate"), wxS("1"));
    EXPECT_EQ(Collected(Local(2024, 3, 5), march), Strings({"event/2/0", "event/2/0"}));
    // The flag stays on the layer after separation is turned off.
    calendar->Set(wxS("events.separate"), wxS("0"));
    EXPECT_EQ(calendar->Get(wxS("events.showalways")), "1");
}

TEST_F(ItemCalendarTest, ThreeIconsFlowAndWrapInACell)
{
    for (const wxChar* name : {wxS("Red"), wxS("Green"), wxS("Blue")})
    {
        // The priority follows the first letter: 1 for red, 2 for green, 3 for blue. It sets the
        // drawing order, and the lower-case name picks the picture.
        auto* layer = Layer(wxString(name).Lower(), 2, name[0] == 'R' ? 1 : name[0] == 'G' ? 2 : 3);
        // All three layers have number 2, so without this flag the one of highest priority, blue,
        // would be the only one left.
        layer->showAlways = 1;
        Category(name, layer);
    }
    Add(Event("UID:r\nSUMMARY:r\nDTSTART:20240305T100000\nCATEGORIES:Red"));
    Add(Event("UID:g\nSUMMARY:g\nDTSTART:20240305T110000\nCATEGORIES:Green"));
    Add(Event("UID:b\nSUMMARY:b\nDTSTART:20240305T120000\nCATEGORIES:Blue"));

    // Larger than the 30-pixel cell, so that the part of an icon that sticks out of the cell can
    // be seen.
    wxImage image = CUtil::CreateImage(60, 60, 0);
    calendar->CollectDay(Local(2024, 3, 5), Local(2024, 3, 1), image, wxRect(0, 0, 30, 30));
    // The result encloses everything drawn: the second icon starts at 15 and is 16 wide, which
    // makes 31 in each direction.
    EXPECT_EQ(calendar->DrawDayRecords(image), wxRect(0, 0, 31, 31));
    const auto colour = [&image](int x, int y)
    {
        if (!image.GetAlpha(x, y)) return std::string("none");
        const wxColour c(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
        return c == *wxRED     ? std::string("red")
               : c == *wxGREEN ? std::string("green")
               : c == *wxBLUE  ? "blue"
                               : "other";
    };
    // Lowest priority first: red at (0, 0), green at (15, 0) over red's last column, blue wrapped to (0, 15).
    EXPECT_EQ(colour(0, 0), "red");
    EXPECT_EQ(colour(14, 0), "red");
    EXPECT_EQ(colour(15, 0), "green");
    EXPECT_EQ(colour(30, 0), "green");
    EXPECT_EQ(colour(0, 15), "blue");
    EXPECT_EQ(colour(15, 30), "blue");
    EXPECT_EQ(colour(15, 15), "blue") << "drawn last over green's corner";
    // Green covers rows 0 to 15 and blue columns 0 to 15, so this is the first pixel on the
    // diagonal that no icon reaches.
    EXPECT_EQ(colour(16, 16), "none");
    EXPECT_EQ(colour(31, 31), "none");
    EXPECT_TRUE(calendar->GetDayRecords().empty());
}

TEST_F(ItemCalendarTest, DayMenuListsAtMostAHundredItems)
{
    // One event more than the menu takes. Counting from 1000 gives all the titles the same number
    // of digits.
    for (int i = 0; i < 101; ++i)
        Add(Event("UID:e" + std::to_string(i) + "\nSUMMARY:event " + std::to_string(1000 + i) +
                  "\nDTSTART:20240305T100000"));
    wxString title;
    // 5 March is in row 1, column 1.
    std::unique_ptr<wxMenu> menu = calendar->CreateContextMenu({31, 31}, title);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(title, "Events");
    EXPECT_EQ(Day(host.menuDay), "2024-03-05");
    // The limit keeps the ids apart: a 101st edit entry would get the first id plus 100, which
    // already stands for deleting item 0.
    ASSERT_EQ(host.menuItems.size(), 100u);
    EXPECT_EQ(menu->FindItemByPosition(99)->GetId(), ID_MENU_OPEN_ITEM_FIRST + 99);
    EXPECT_TRUE(menu->FindItemByPosition(100)->IsSeparator());
    // Id 200 + 100 is the one that deletes item 0.
    EXPECT_EQ(menu->FindItem(ID_MENU_OPEN_ITEM_FIRST + 100)->GetItemLabelText(), "event 1000");
    EXPECT_EQ(menu->FindItem(ID_MENU_OPEN_ITEM_FIRST)->GetItemLabelText(), "Edit \"event 1000\"");
    wxMenuItem* deleteAll = menu->FindItem(ID_MENU_DELETE_ITEMS);
    ASSERT_NE(deleteAll, nullptr);
    // FindItem also searches submenus and FindItemByPosition does not. The delete entries are
    // found here by id, yet the whole "Delete" submenu counts as one item below: 100 edits, two
    // separators, "New event" and "Delete" make 104.
    EXPECT_NE(menu->FindItem(ID_MENU_DELETE_ITEM_FIRST + 99), nullptr);
    EXPECT_NE(menu->FindItem(wxID_NEW), nullptr);
    // Menu order: the edits, a separator, "New event", a separator, "Delete".
    EXPECT_EQ(menu->GetMenuItemCount(), 104u);
    EXPECT_EQ(menu->FindItemByPosition(103)->GetItemLabelText(), "Delete");
}

TEST_F(ItemCalendarTest, ARightClickBesideTheDaysLeavesNoMenuDayBehind)
{
    Add(Event("UID:e\nSUMMARY:busy\nDTSTART:20240305T100000"));
    wxString title;
    // This first click fills the host's day and items; the second one has to undo both.
    std::unique_ptr<wxMenu> menu = calendar->CreateContextMenu({31, 31}, title);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(Day(host.menuDay), "2024-03-05");
    ASSERT_EQ(host.menuItems.size(), 1u);
    // The main menu that follows must not offer a new event on 5 March, nor act on its items.
    EXPECT_EQ(calendar->CreateContextMenu({0, 0}, title), nullptr) << "no day there";
    // The host ignores a null day, so this holds only if the calendar hands over an invalid date
    // when no day is hit.
    EXPECT_FALSE(host.menuDay.IsValid());
    EXPECT_TRUE(host.menuItems.empty());
}

TEST_F(ItemCalendarTest, DayWithoutItemsHasNoMenuAndDoubleClickOpensTheEditor)
{
    Add(Event("UID:e\nSUMMARY:busy\nDTSTART:20240305T100000"));
    wxString title;
    EXPECT_EQ(calendar->CreateContextMenu({0, 0}, title), nullptr) << "no day there";
    EXPECT_FALSE(host.menuDay.IsValid());
    EXPECT_EQ(calendar->CreateContextMenu({61, 31}, title), nullptr) << "6 March has no items";
    // The day is reported even though no menu came back, while the item list goes out empty.
    EXPECT_EQ(Day(host.menuDay), "2024-03-06");
    EXPECT_TRUE(host.menuItems.empty());

    wxMouseEvent click(wxEVT_LEFT_DCLICK);
    click.SetPosition({61, 31});
    EXPECT_EQ(calendar->OnLeftDClick(click), EVENT_RESULT_NONE);
    click.SetPosition({31, 31});
    calendar->OnLeftDClick(click);
    // This is the cell of 26 February, hidden because there is no ex-day layer, so the click hits
    // no day.
    click.SetPosition({1, 1});
    calendar->OnLeftDClick(click);
    ASSERT_EQ(host.editorDays.size(), 1u) << "a day with items shows its menu; no day, nothing";
    EXPECT_EQ(Day(host.editorDays[0]), "2024-03-06");
}

TEST_F(ItemCalendarTest, ShownDaysWithItemsGetTooltips)
{
    Add(Event("UID:a\nSUMMARY:first\nDTSTART:20240305T100000"));
    Add(Event("UID:b\nSUMMARY:second\nDTSTART:20240305T110000"));
    // The day has an item, so what keeps it from getting a tip is its hidden cell and not an empty
    // list.
    Add(Event("UID:c\nSUMMARY:hidden\nDTSTART:20240226T110000")); // an ex-day, not shown
    Add(Event("UID:d\nSUMMARY:later\nDTSTART:20240331T090000"));
    calendar->CreateTooltips();
    EXPECT_TRUE(calendar->GetTooltips().empty()) << "no tooltip window";

    // A local object, while the host keeps a plain pointer to it: the pointer has to be reset
    // before the test ends.
    CWindowTooltip tooltips(host.context);
    host.tooltip = &tooltips;
    calendar->CreateTooltips();
    EXPECT_TRUE(calendar->GetTooltips().empty()) << "a day's tip is made when the pointer first rests on it";
    auto describe = [&](const CTooltip* tip)
    {
        if (!tip) return std::string("none");
        std::string text = std::to_string(tip->Area.x) + "," + std::to_string(tip->Area.y) + ":";
        for (const auto& line : tip->Lines) text += " " + line->Header.ToStdString();
        // Checked on every tip that is described, so a tip made for another window fails wherever
        // it turns up.
        EXPECT_EQ(tip->Owner, &window);
        return text;
    };
    // 5 March in row 1, column 1; 31 March in row 5, column 6; each entry headed by its time and title. The
    // 26 February cell (row 0, column 0) and days without items have none.
    std::vector<std::string> tips;
    // 31 March is 34 days after 26 February, four full rows and six columns, hence a cell at (180,
    // 120). The last point is in the same cell as the first and must get the tip already made,
    // which is why two tips are counted below.
    for (const wxPoint& point : {wxPoint(35, 35), wxPoint(185, 125), wxPoint(5, 5), wxPoint(65, 35), wxPoint(50, 40)})
        tips.push_back(describe(calendar->GetTooltip(point)));
    EXPECT_EQ(tips, Strings({"30,30: 10:00 first 11:00 second", "180,120: 09:00 later", "none", "none",
                             "30,30: 10:00 first 11:00 second"}));
    EXPECT_EQ(calendar->GetTooltips().size(), 2u) << "each made once";

    // A later item shows in the next round of tips, which the redraw after the commit starts.
    Add(Event("UID:e\nSUMMARY:added\nDTSTART:20240305T120000"));
    // The old tip still lists two events. It has to be dropped before the next request, or the
    // cell would return it as it is.
    calendar->ClearTooltips();
    EXPECT_TRUE(calendar->GetTooltips().empty());
    calendar->CreateTooltips();
    EXPECT_EQ(describe(calendar->GetTooltip(wxPoint(35, 35))), "30,30: 10:00 first 11:00 second 12:00 added");
    // The tips are cleared while the tooltip window is still set and alive, and after that the
    // host lets go of it.
    calendar->ClearTooltips();
    host.tooltip = nullptr;
}

TEST_F(ItemCalendarTest, WheelMovesTheDisplayedMonth)
{
    // The sign of the rotation decides, not its size: 1 moves a whole month forward just as 120
    // does, and 0 counts as backward. Each case starts from the month the one before left, going
    // from March to April, May, April and back to March.
    const struct
    {
        int rotation;
        const char* month;
    } cases[] = {{120, "2024-04-01"}, {1, "2024-05-01"}, {0, "2024-04-01"}, {-120, "2024-03-01"}};
    for (const auto& c : cases)
    {
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        // wxMouseEvent has no setter for the rotation, so the public member is written directly.
        wheel.m_wheelRotation = c.rotation;
        EXPECT_EQ(calendar->OnMouseWheel(wheel), EVENT_RESULT_UPDATE_ALL);
        EXPECT_EQ(Day(host.GetDisplayDate()), c.month) << c.rotation;
    }
}

TEST_F(ItemCalendarTest, KeysAndCopies)
{
    // The order matters for the layout: the unknown name "circle" leaves the value alone, so it
    // reads back the "FREE" of the case before. Out of range, 3 becomes 1 for the abbreviation,
    // and text that is no number becomes 0 for the week count.
    const struct
    {
        const wxChar* key;
        const wxChar* value;
        const char* read;
    } cases[] = {
        {wxS("layout"), wxS("free"), "FREE"},
        {wxS("layout"), wxS("circle"), "FREE"},
        {wxS("showmonth"), wxS("2"), "2"},
        {wxS("showmonth"), wxS("+2"), "+2"},
        {wxS("showmonth"), wxS("-1"), "-1"},
        {wxS("weekdays.abbreviate"), wxS("3"), "1"},
        {wxS("weekdays.abbreviate"), wxS("2"), "2"},
        {wxS("weekdays.abbreviate"), wxS("0"), "0"},
        {wxS("exdays.showpreexdays"), wxS("0"), "0"},
        {wxS("preshowcount"), wxS("x"), "0"},
        {wxS("coords"), wxS("1,2,3"), "1,2,3"},
    };
    for (const auto& c : cases)
    {
        calendar->Set(c.key, c.value);
        EXPECT_EQ(calendar->Get(c.key), c.read) << c.key << "=" << c.value;
    }
    calendar->GetAppearances().AddAt(CItemCalendar::GROUP_TODAY, Layer(wxS("today"), 0));
    calendar->Set(wxS("today.element"), wxS("red"));
    std::unique_ptr<CItem> copy = calendar->Clone();
    // Changing the original after the copy shows that the clone has layers of its own; with shared
    // ones it would read "blue".
    calendar->Set(wxS("today.element"), wxS("blue"));
    EXPECT_EQ(copy->Get(wxS("today.element")), "red");
    EXPECT_EQ(copy->Get(wxS("layout")), "FREE");
    EXPECT_EQ(copy->GetContentState(), CONTENT_STATE_SHOWN);
}

TEST_F(ItemCalendarTest, ADrawShowsWhatCommitsChangedSinceTheLastDraw)
{
    auto& groups = calendar->GetAppearances();
    groups.AddAt(CItemCalendar::GROUP_DAYS, Layer(wxS("day"), 1));
    groups.AddAt(CItemCalendar::GROUP_EVENTS, Layer(wxS("event"), 2));
    Category(wxS("Red"), Layer(wxS("red"), 2, 1));
    // An event on the neighbouring day, so the first case shows that a store with items leaves the
    // cell of 5 March plain.
    Add(Event("UID:other\nSUMMARY:other\nDTSTART:20240304T100000"));
    // 5 March is in row 1, column 1 of the grid from Monday 26 February: its cell is at (30, 30).
    const auto shown = [this]
    {
        // A blank image for each call, so that a colour left from an earlier draw cannot pass for
        // a new one.
        wxImage image = CUtil::CreateImage(210, 180, 0);
        calendar->Draw(image, true);
        const wxColour c(image.GetRed(32, 32), image.GetGreen(32, 32), image.GetBlue(32, 32));
        // A colour that fits no layer is returned as CSS text, so a failed check shows what was
        // really drawn.
        return c == wxColour(10, 10, 10)   ? std::string("day")
               : c == wxColour(50, 50, 50) ? std::string("event")
               : c == *wxRED               ? std::string("red")
                                           : c.GetAsString(wxC2S_CSS_SYNTAX).ToStdString();
    };
    const struct
    {
        const char* change;
        // Each commit builds on the store as the previous cases left it, so the cases cannot be
        // reordered. The changes to one event reuse its UID with a later LAST-MODIFIED. The weekly
        // series starts on 20 February and reaches 5 March with its third occurrence.
        std::function<void()> commit;
        const char* cell;
    } cases[] = {
        {"nothing on the day", [] {}, "day"},
        {"an event added", [this] { Add(Event("UID:e\nSUMMARY:e\nDTSTART:20240305T100000")); }, "event"},
        {"the event given a category",
         [this]
         { Add(Event("UID:e\nSUMMARY:e\nDTSTART:20240305T100000\nCATEGORIES:Red\nLAST-MODIFIED:20240301T000000Z")); },
         "red"},
        {"the event moved away",
         [this] { Add(Event("UID:e\nSUMMARY:e\nDTSTART:20240306T100000\nLAST-MODIFIED:20240302T000000Z")); }, "day"},
        {"a series over the day",
         [this] { Add(Event("UID:s\nSUMMARY:s\nDTSTART:20240220T100000\nRRULE:FREQ=WEEKLY")); }, "event"},
        {"the series deleted", [this] { store.DeleteComponents(wxArrayString(1, wxS("s"))); }, "day"},
    };
    for (const auto& c : cases)
    {
        c.commit();
        EXPECT_EQ(shown(), c.cell) << c.change;
        // No commit lies between the two draws, so whatever the calendar keeps from the first must
        // give the same cell again.
        EXPECT_EQ(shown(), c.cell) << c.change << ", drawn again";
    }
}
