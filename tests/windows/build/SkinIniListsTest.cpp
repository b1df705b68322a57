// Tests of the legacy INI skin's list, alarm and tooltip parts on small INI files and pictures the tests
// write: the keys of the event list, the task list and the alarm window, the header the task list copies
// from an event list before it, the tooltip's balloon with its tail in every corner, a tooltip section met
// twice, and an event list window of a legacy skin activated in the settings showing a calendar's items.
#include "windows/build/SkinManagerBuilder.h"
#include "skin/LegacySkinFixture.h"
#include "skin/SkinTestSupport.h"
#include "windows/WindowTestItems.h"
#include "data/StoreTestSupport.h"

#include "core/Action.h"
#include "core/ConfigRecords.h"
#include "platform/ScreenPixels.h"
#include "skin/Appearance.h"
#include "skin/Element.h"
#include "skin/SkinIni.h"
#include "skin/SkinManager.h"
#include "support/PrivateDisplay.h"
#include "support/ScopedTimeZone.h"
#include "windows/items/ItemButton.h"
#include "windows/items/ItemGroupItem.h"
#include "windows/items/ItemImage.h"
#include "windows/lists/ItemListAlarm.h"
#include "windows/lists/ItemListEvent.h"
#include "windows/lists/ItemListTodo.h"
#include "windows/lists/ItemListTooltip.h"
#include "windows/ScreenProbe.h"
#include "windows/SkinActivation.h"
#include "windows/TestHost.h"
#include "windows/special/TrayIcon.h"
#include "windows/special/WindowAlarm.h"
#include "windows/build/WindowSet.h"
#include "windows/shell/WindowTooltip.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
using ::Test::Text;

using ListFixture = SkinTest::LegacySkinFolder;

/// "x1,y1,x2,y2,origin1,origin2" of an item.
std::string Corners(CItem* item)
{
    wxString text;
    // The second corner is counted from origin2. With BOTTOM-RIGHT an x2 of -20 therefore lies 20
    // inside the right edge, and "0,0,0,0" spans the whole area.
    for (const wxChar* key : {wxS("x1"), wxS("y1"), wxS("x2"), wxS("y2"), wxS("origin1"), wxS("origin2")})
        text += (text.empty() ? wxS("") : wxS(",")) + item->Get(key);
    return Text(text);
}

// Padding in the order of the array: index 0 is the left side, 1 lies above the row and 3 below
// it. The tests use this to see where an offset or a separation ended up.
std::string Padding(const CAppearance* layer)
{
    return std::to_string(layer->padding[0]) + "," + std::to_string(layer->padding[1]) + "," +
           std::to_string(layer->padding[2]) + "," + std::to_string(layer->padding[3]);
}

/// The single layer of a list's group.
const CAppearance* Layer(CItemList* list, int group)
{
    const CAppearanceArray layers = list->GetAppearances().GetVisible(group);
    // An EXPECT and not an ASSERT, since the function returns a value. An empty group gives null;
    // with several layers the failure is recorded and the first one is returned.
    EXPECT_EQ(layers.size(), 1u) << "group " << group;
    return layers.empty() ? nullptr : layers.front();
}

/// The items of a set by id, in order.
std::vector<std::string> Ids(const std::vector<CItem*>& items)
{
    // Comparing the result checks the order of the items as well as their presence, and no item
    // can be there unnoticed.
    std::vector<std::string> ids;
    for (const CItem* item : items) ids.push_back(Text(item->Id));
    return ids;
}

// Stops at the first item with the id. Null means either that there is no such item or that it is
// of another class, so callers assert on the result before using it.
template <class T> T* Find(const std::vector<CItem*>& items, const char* id)
{
    for (CItem* item : items)
        if (item->Id == wxString::FromUTF8(id)) return dynamic_cast<T*>(item);
    return nullptr;
}

class SkinIniListsTest : public ::testing::Test
{
protected:
    // Tests that change a setting, such as the maximum widths, pass this context to Read; the
    // others call Read without one.
    WindowTest::ScopedSettings m_Settings;
};
} // namespace

TEST_F(SkinIniListsTest, TheEventListWidthComesFromItsPictureAndItsKey)
{
    // Without a width key the list is as wide as its picture or its left and right margins
    // together, whichever is more: 10 + 12 = 22 stays below 180, while 100 + 120 = 220 exceeds it.
    // EventListW=250 gives 250. Without a picture the margins do not count, and the width is -1
    // unless the key is there.
    const struct
    {
        const char* keys;
        bool picture;
        const char* width;
    } cases[] = {
        {"EventListBitmapName=back.png\nEventListBitmapMargins=10,5,12,5\n", true, "180"},
        {"EventListBitmapName=back.png\nEventListBitmapMargins=10,5,12,5\nEventListW=250\n", true, "250"},
        {"EventListBitmapName=back.png\nEventListBitmapMargins=100,5,120,5\n", true, "220"},
        {"", false, "-1"},
        {"EventListBitmapMargins=10,5,12,5\n", false, "-1"},
        {"EventListW=90\n", false, "90"},
    };
    for (const auto& c : cases)
    {
        ListFixture fixture(std::string("[EventList]\n") + c.keys);
        // Saved in every case, so whether a background appears depends on the key that names the
        // picture and not on the file.
        fixture.SavePicture(SkinTest::PositionImage(180, 40), wxS("back.png"));
        auto skin = fixture.Read();
        // The width is not a property of an item here; it is kept as a variable of the "Event
        // List" window and read back from there.
        EXPECT_EQ(Text(skin->GetVariable(wxS("Event List"), wxS("Eventlist_width"))), c.width) << c.keys;
        const std::vector<CItem*>& items = skin->GetItems(CSkinIni::SET_EVENT_LIST);
        if (c.picture)
        {
            // The background must come first in the list, before the items that belong on top of
            // it.
            ASSERT_EQ(Ids(items), (std::vector<std::string>{"background", "list", "top.button"})) << c.keys;
            EXPECT_EQ(Corners(items[0]), "0,0,0,0,TOP-LEFT,BOTTOM-RIGHT");
            EXPECT_EQ(Text(items[0]->Get(wxS("scaling"))), "STRETCH");
            EXPECT_EQ(Text(items[0]->Get(wxS("element"))), "ini.eventlist.background");
        }
        else
            EXPECT_EQ(Ids(items), (std::vector<std::string>{"list", "top.button"})) << c.keys;
    }
}

TEST_F(SkinIniListsTest, TheEventListLiesInsideItsTextMarginsWithItsOffsetMovedOut)
{
    ListFixture fixture("[EventList]\nEventListHeaderItemOffset=-6,3\nEventListTextMargins=20,30,20,10\n"
                        "EventListFont=-13/0/0/0/700/0/0/0/0/0/0/0/0/DejaVu Sans\nEventListFontColor=FF8000\n"
                        "EventListSeparation=4\nEventListHeaderFont=-16/0/0/0/400/0/0/0/0/0/0/0/0/DejaVu Serif\n"
                        "EventListHeaderFontColor=0000FF\nEventListHeaderItemBitmapName=head.png\n"
                        "EventListHeaderItemAlign=18\n");
    fixture.SavePicture(SkinTest::PositionImage(8, 8), wxS("head.png"));
    auto skin = fixture.Read();
    const std::vector<CItem*>& items = skin->GetItems(CSkinIni::SET_EVENT_LIST);
    auto* list = Find<CItemListEvent>(items, "list");
    ASSERT_NE(list, nullptr);
    // The text margins are 20,30,20,10 and the header offset is -6,3. The negative x moves the
    // list's left edge out to 20 - 6 = 14; the right and bottom margins turn negative because they
    // are counted from the bottom right.
    EXPECT_EQ(Corners(list), "14,30,-20,-10,TOP-LEFT,BOTTOM-RIGHT");

    const CAppearance* item = Layer(list, CItemListEvent::TEMPLATE_ITEM);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(Text(item->element), "ini.eventlist.item.font");
    EXPECT_EQ(Text(item->color), Text(CSkinIni::HexToColour(wxS("FF8000"))));
    // The left padding of 6 undoes the move of the list, so the text starts at 14 + 6 = 20 again,
    // where the margin wants it. The 4 below the row is EventListSeparation.
    EXPECT_EQ(Padding(item), "6,0,0,4");
    EXPECT_NE(dynamic_cast<CElementFont*>(skin->GetElement(wxS("ini.eventlist.item.font"))), nullptr);

    const CAppearance* header = Layer(list, CItemListEvent::TEMPLATE_HEADER);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(Text(header->element), "ini.eventlist.header.font");
    EXPECT_EQ(Text(header->color), Text(CSkinIni::HexToColour(wxS("0000FF"))));
    EXPECT_EQ(Padding(header), "6,-1,0,0") << "the header's separation lies above it, -1 when not given";
    EXPECT_EQ(header->align, ALIGN_TOP_LEFT);

    CItemGroupItem* headerRow = list->GetTemplate(CItemListEvent::TEMPLATE_HEADER);
    ASSERT_NE(headerRow, nullptr);
    // The header's picture is a child of the row template and not a layer, so it has a position of
    // its own inside the row.
    ASSERT_EQ(headerRow->GetChildren().size(), 1u);
    CItem* picture = headerRow->GetChildren()[0].get();
    EXPECT_EQ(Text(picture->Id), "header.image");
    // Its x is 0 since the list has already moved by the -6; the offset's y of 3 is not negative
    // and stays with the picture.
    EXPECT_EQ(Corners(picture), "0,3,0,0,TOP-LEFT,BOTTOM-RIGHT");
    EXPECT_EQ(Text(picture->Get(wxS("align"))), "CENTER");
    EXPECT_EQ(Text(picture->Get(wxS("scaling"))), "NONE");
    EXPECT_EQ(Text(picture->Get(wxS("element"))), "ini.eventlist.header.image");
    ASSERT_NE(list->GetTemplate(CItemListEvent::TEMPLATE_ITEM), nullptr);
    // The item rows have a template too, but no item picture is named in the text, so that one is
    // empty.
    EXPECT_TRUE(list->GetTemplate(CItemListEvent::TEMPLATE_ITEM)->GetChildren().empty());

    auto* button = Find<CItemButton>(items, "top.button");
    ASSERT_NE(button, nullptr);
    // The second corner is counted from the top right, so the button covers the strip above the
    // list at full width, as high as the top text margin of 30.
    EXPECT_EQ(Corners(button), "0,0,0,30,TOP-LEFT,TOP-RIGHT");
    // The button has no element and serves only the double click, which opens the event dialog
    // without arguments. A single click there has no action.
    EXPECT_EQ(Text(button->Get(wxS("element"))), "");
    ASSERT_NE(button->GetAction(CItemButton::LEFT_DCLICK), nullptr);
    EXPECT_EQ(Text(button->GetAction(CItemButton::LEFT_DCLICK)->Name), "Global_ShowEventDialog");
    EXPECT_TRUE(button->GetAction(CItemButton::LEFT_DCLICK)->Arguments.empty());
    EXPECT_EQ(button->GetAction(CItemButton::LEFT_CLICK), nullptr);
}

TEST_F(SkinIniListsTest, AnOffsetThatIsNotNegativeStaysInTheRowPicture)
{
    ListFixture fixture("[Todo]\nTodoItemOffset=5,-2\nTodoTextMargins=3,4\nTodoItemBitmapName=tick.png\n"
                        "TodoItemAlign=33\nTodoFontColor=00FF00\n");
    fixture.SavePicture(SkinTest::PositionImage(8, 8), wxS("tick.png"));
    auto skin = fixture.Read();
    const std::vector<CItem*>& items = skin->GetItems(CSkinIni::SET_TODO_LIST);
    ASSERT_EQ(Ids(items), (std::vector<std::string>{"list", "top.button"}));
    auto* list = Find<CItemListTodo>(items, "list");
    ASSERT_NE(list, nullptr);
    // Two margins are enough, the missing right and bottom ones count as 0. The offset's x of 5 is
    // not negative, so the list stays at its margin of 3 and needs no left padding.
    EXPECT_EQ(Corners(list), "3,4,0,0,TOP-LEFT,BOTTOM-RIGHT");
    const CAppearance* item = Layer(list, TODO_ROW_ITEM);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(Text(item->element), "ini.todo.item.font");
    EXPECT_EQ(Padding(item), "0,0,0,-1") << "no separation key: -1 below each row";
    CItemGroupItem* row = list->GetTemplate(TODO_ROW_ITEM);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->GetChildren().size(), 1u);
    CItem* tick = row->GetChildren()[0].get();
    EXPECT_EQ(Text(tick->Id), "item.image");
    // The 5 goes to the picture. The negative y of the offset is raised to 0 and, unlike a
    // negative x, does not move the list, whose top stays at the margin of 4.
    EXPECT_EQ(Corners(tick), "5,0,0,0,TOP-LEFT,BOTTOM-RIGHT");
    // 33 = 32 + 1, bottom plus right.
    EXPECT_EQ(Text(tick->Get(wxS("align"))), "BOTTOM-RIGHT");
    EXPECT_EQ(Text(tick->Get(wxS("element"))), "ini.todo.image");
    auto* button = Find<CItemButton>(items, "top.button");
    ASSERT_NE(button, nullptr);
    // As in the event list, the button is as high as the top text margin, here 4.
    EXPECT_EQ(Corners(button), "0,0,0,4,TOP-LEFT,TOP-RIGHT");
    ASSERT_NE(button->GetAction(CItemButton::LEFT_DCLICK), nullptr);
    EXPECT_EQ(Text(button->GetAction(CItemButton::LEFT_DCLICK)->Name), "Global_ShowTodoDialog");
    // Without a picture name the row stays empty, whatever the align says.
    ListFixture bare("[Todo]\nTodoItemAlign=33\nTodoW=120\nTodoSeparation=2\n");
    auto plain = bare.Read();
    auto* plainList = Find<CItemListTodo>(plain->GetItems(CSkinIni::SET_TODO_LIST), "list");
    ASSERT_NE(plainList, nullptr);
    ASSERT_NE(plainList->GetTemplate(TODO_ROW_ITEM), nullptr);
    EXPECT_TRUE(plainList->GetTemplate(TODO_ROW_ITEM)->GetChildren().empty());
    // A given separation replaces the -1 that stands below the rows without the key.
    EXPECT_EQ(Padding(Layer(plainList, TODO_ROW_ITEM)), "0,0,0,2");
    EXPECT_EQ(Text(plain->GetVariable(wxS("Todo List"), wxS("Todolist_width"))), "120");
}

// The copy is made while the task list is converted, so the event list has to exist by then.
// Changing the order in which the sections are converted would change these results.
TEST_F(SkinIniListsTest, TheTaskListCopiesTheHeaderOnlyOfAnEventListBeforeIt)
{
    const char* const eventList = "[EventList]\nEventListHeaderFontColor=0000FF\nEventListHeaderSeparation=7\n"
                                  "EventListHeaderItemBitmapName=head.png\nEventListHeaderItemOffset=-4,2\n";
    const char* const todo = "[Todo]\nTodoFontColor=00FF00\n";
    // Just the first case has an event list section ahead of the tasks. With the sections swapped,
    // with both lists in the main section, or without any event list, the task list gets no
    // header.
    const struct
    {
        std::string content;
        bool header;
    } cases[] = {
        {std::string(eventList) + todo, true},
        {std::string(todo) + eventList, false},
        {"[Sorvandine]\nEventListHeaderFontColor=0000FF\nEventListHeaderItemBitmapName=head.png\n", false},
        {todo, false},
    };
    for (const auto& c : cases)
    {
        ListFixture fixture(c.content);
        fixture.SavePicture(SkinTest::PositionImage(8, 8), wxS("head.png"));
        auto skin = fixture.Read();
        auto* list = Find<CItemListTodo>(skin->GetItems(CSkinIni::SET_TODO_LIST), "list");
        // The list itself must be there in each case, also in the main section's form, which has
        // no task keys. Only its header may be missing.
        ASSERT_NE(list, nullptr) << c.content;
        if (!c.header)
        {
            // Template and layer go together: a task list without a copied header has neither of
            // them.
            EXPECT_EQ(list->GetTemplate(TODO_ROW_HEADER), nullptr) << c.content;
            EXPECT_FALSE(list->GetAppearances().HasVisible(TODO_ROW_HEADER)) << c.content;
            continue;
        }
        auto* events = Find<CItemListEvent>(skin->GetItems(CSkinIni::SET_EVENT_LIST), "list");
        ASSERT_NE(events, nullptr);
        CItemGroupItem* original = events->GetTemplate(CItemListEvent::TEMPLATE_HEADER);
        CItemGroupItem* copy = list->GetTemplate(TODO_ROW_HEADER);
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, original) << "a copy of its own";
        ASSERT_EQ(copy->GetChildren().size(), 1u);
        // The children are copied as well. If both rows shared the picture, two lists would hold
        // the same item.
        EXPECT_NE(copy->GetChildren()[0].get(), original->GetChildren()[0].get());
        EXPECT_EQ(Corners(copy->GetChildren()[0].get()), "0,2,0,0,TOP-LEFT,BOTTOM-RIGHT");
        // The header layer's look, and of its padding only what lies below it.
        const CAppearance* layer = Layer(list, TODO_ROW_HEADER);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(Text(layer->element), "ini.eventlist.header.font");
        EXPECT_EQ(Text(layer->color), Text(CSkinIni::HexToColour(wxS("0000FF"))));
        // The event header has 4 at the left, from the offset of -4, and 7 above it, from the
        // separation. Both are dropped in the copy, and what lies below is 0, so nothing remains.
        EXPECT_EQ(Padding(layer), "0,0,0,0");
        EXPECT_EQ(Padding(Layer(events, CItemListEvent::TEMPLATE_HEADER)), "4,7,0,0");
        // The task list's own item layer is untouched.
        EXPECT_EQ(Text(Layer(list, TODO_ROW_ITEM)->color), Text(CSkinIni::HexToColour(wxS("00FF00"))));
    }
}

TEST_F(SkinIniListsTest, TheAlarmWindowEndsWithAButtonThatDismissesEverything)
{
    // Set before Read, because the alarm list takes its maximum width from the settings while the
    // skin is converted.
    m_Settings.Config().MaxAlarmWidth = 321;
    // Missing keys give zeros here: the rows of the alarm have no separation by default, where the
    // event and task lists use -1. Two bitmap margins, 4,6, are filled up to 4,6,0,0.
    const struct
    {
        const char* keys;
        const char* padding;
        const char* margins;
    } cases[] = {
        {"", "0,0,0,0", "0,0,0,0"},
        {"MessageBoxBitmapName=box.png\nMessageBoxBitmapMargins=4,6\nMessageBoxTextMargins=8,9,10,11\n"
         "MessageBoxSeparation=3\nMessageBoxFontColor=C0FFFF\n",
         "0,0,0,3", "4,6,0,0"},
    };
    for (const auto& c : cases)
    {
        ListFixture fixture(std::string("[MessageBox]\n") + c.keys);
        fixture.SavePicture(SkinTest::PositionImage(30, 30), wxS("box.png"));
        // The context has to be passed on, otherwise the width of 321 set above would not reach
        // the skin.
        auto skin = fixture.Read(&m_Settings.context);
        const std::vector<CItem*>& items = skin->GetItems(CSkinIni::SET_ALARM);
        // The background is there also without a picture.
        ASSERT_EQ(Ids(items), (std::vector<std::string>{"background", "list", "dismiss"})) << c.keys;
        EXPECT_EQ(Text(items[0]->Get(wxS("element"))), "ini.alarm");
        EXPECT_EQ(Text(items[0]->Get(wxS("scaling"))), "STRETCH");
        EXPECT_EQ(Text(items[0]->Get(wxS("margins"))), c.margins) << "padded to four values";
        auto* list = dynamic_cast<CItemListAlarm*>(items[1]);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetMaxWidth(), 321);
        const CAppearance* layer = Layer(list, CItemListAlarm::TEMPLATE_ITEM);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(Text(layer->element), "ini.alarm.font");
        EXPECT_EQ(Padding(layer), c.padding);
        ASSERT_NE(list->GetTemplate(CItemListAlarm::TEMPLATE_ITEM), nullptr);
        // The alarm list has a single kind of row, so no header template may exist.
        EXPECT_EQ(list->GetTemplate(CItemListAlarm::TEMPLATE_HEADER), nullptr);

        auto* dismiss = dynamic_cast<CItemButton*>(items[2]);
        ASSERT_NE(dismiss, nullptr);
        // The button spans the whole window from corner to corner and comes last among the items,
        // after the background and the list.
        EXPECT_EQ(Corners(dismiss), "0,0,0,0,TOP-LEFT,BOTTOM-RIGHT");
        EXPECT_EQ(Text(dismiss->Get(wxS("scaling"))), "TILE");
        ASSERT_NE(dismiss->GetAction(CItemButton::LEFT_CLICK), nullptr);
        EXPECT_EQ(Text(dismiss->GetAction(CItemButton::LEFT_CLICK)->Name), "Global_DismissAll");
        auto* transparent = dynamic_cast<CElementBitmap*>(skin->GetElement(wxS("ini.alarm.button")));
        ASSERT_NE(transparent, nullptr);
        // The picture comes from the resource archive and not from the skin's folder. Only the end
        // of the path is compared, because the part before it depends on where the archive lies.
        EXPECT_TRUE(transparent->GetFile().EndsWith(wxS("resources.zrc#zip:/res/transparent.png")))
            << Text(transparent->GetFile());
    }
    ListFixture fixture("[MessageBox]\nMessageBoxTextMargins=8,9,10,11\n");
    auto skin = fixture.Read();
    // The right and bottom margins of 10 and 11 come out negative, as they are counted from the
    // bottom right.
    EXPECT_EQ(Corners(skin->GetItems(CSkinIni::SET_ALARM)[1]), "8,9,-10,-11,TOP-LEFT,BOTTOM-RIGHT");
    // The window belongs to the caller and has its own three items, in the same order as the
    // skin's set.
    std::unique_ptr<CWindowAlarm> alarm(skin->CreateAlarm());
    ASSERT_NE(alarm, nullptr);
    ASSERT_EQ(alarm->Items.size(), 3u);
    EXPECT_EQ(Text(alarm->Items.back()->Id), "dismiss");
}

TEST_F(SkinIniListsTest, TheBalloonHasItsTailAtTheCornerOfEachFrame)
{
    ListFixture fixture("[ToolTip]\nToolTipBGColor=FFFFC0\nToolTipFont=-12/0/0/0/400/0/0/0/0/0/0/0/0/DejaVu Sans\n");
    auto skin = fixture.Read();
    auto* balloon = dynamic_cast<CElementBitmap*>(skin->GetElement(wxS("ini.tooltip")));
    ASSERT_NE(balloon, nullptr);
    // The frames of the balloon are numbered from 1, one for each corner the tail can have, so
    // frame 0 must be absent.
    EXPECT_FALSE(balloon->HasFrame(0));
    // Inside the tail and on the side the tail is not: each frame has the tail at one corner.
    const struct
    {
        int frame;
        wxPoint tail, noTail;
    } cases[] = {
        {1, {12, 34}, {37, 34}},
        {2, {37, 34}, {12, 34}},
        {3, {12, 5}, {37, 5}},
        {4, {37, 5}, {12, 5}},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(balloon->HasFrame(c.frame)) << c.frame;
        const wxImage* picture = balloon->GetImage(c.frame);
        ASSERT_NE(picture, nullptr);
        ASSERT_EQ(picture->GetSize(), wxSize(50, 40));
        // wxImage::GetAlpha may be called only on an image with an alpha channel, so this has to
        // stop the test before the reads below.
        ASSERT_TRUE(picture->HasAlpha());
        EXPECT_EQ(picture->GetAlpha(c.tail.x, c.tail.y), 255) << "frame " << c.frame;
        // The colour FFFFC0 has blue first: blue 255, green 255 and red C0 = 192.
        EXPECT_EQ(SkinTest::At(*picture, c.tail.x, c.tail.y), (SkinTest::Px{192, 255, 255, 255})) << c.frame;
        EXPECT_EQ(picture->GetAlpha(c.noTail.x, c.noTail.y), 0) << "frame " << c.frame;
        // The body is filled with the colour; the outer corners are round, so transparent.
        const int bodyY = c.frame <= 2 ? 15 : 24;
        EXPECT_EQ(SkinTest::At(*picture, 25, bodyY), (SkinTest::Px{192, 255, 255, 255})) << c.frame;
        // The corners are taken on the side without the tail, which is row 0 for frames 1 and 2
        // and row 39 for the others.
        EXPECT_EQ(picture->GetAlpha(0, c.frame <= 2 ? 0 : 39), 0) << c.frame;
        EXPECT_EQ(picture->GetAlpha(49, c.frame <= 2 ? 0 : 39), 0) << c.frame;
        // The outline is black.
        EXPECT_EQ(SkinTest::At(*picture, 25, c.frame <= 2 ? 0 : 39), (SkinTest::Px{0, 0, 0, 255})) << c.frame;
    }
    const std::vector<CItem*>& items = skin->GetItems(CSkinIni::SET_TOOLTIP);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(Text(items[0]->Id), "background");
    EXPECT_EQ(Corners(items[0]), "0,0,0,0,TOP-LEFT,BOTTOM-RIGHT");
    // The wide left margin keeps the tail out of the part of the picture that is stretched.
    EXPECT_EQ(Text(items[0]->Get(wxS("margins"))), "25,10,10,20");
    EXPECT_EQ(Text(items[0]->Get(wxS("element"))), "ini.tooltip");
    EXPECT_NE(dynamic_cast<CElementFont*>(skin->GetElement(wxS("ini.tooltip.font"))), nullptr);
}

// ---- On a display of its own ---------------------------------------------------------------------

namespace
{
/// How many pixels of the screen area are mostly blue (the rows' text, drawn smoothed).
int BluePixels(const wxRect& area)
{
    // The limits leave room for smoothing but count no other colour of the window: white fails on
    // its red and green of 255, and so does the red of the headers. A pixel blended half with
    // white, about 128,128,255, is not counted either.
    return WindowTest::CountPixels(area, [](int r, int g, int b) { return b > 150 && r < 100 && g < 100; });
}

using WindowTest::Screenshot;
} // namespace

// Runs the test below on a private display, so that its windows and screen reads do not depend on
// the desktop of the machine.
TEST(SkinIniListsOnDisplay, ALegacyEventListShowsTheCalendarsItems)
{
    ::Test::PrivateDisplay display(::Test::PrivateDisplay::BARE);
    ASSERT_TRUE(display.Ready()) << display.Error();
    // The name must match the suite and the test below exactly. If one is renamed, this text has
    // to follow.
    const ::Test::PrivateDisplay::Run run = display.RunTests("SkinIniListsShown.DISABLED_EventList");
    // The message carries the counts and the error output of that run, as its own failures are not
    // reported here directly.
    EXPECT_TRUE(run.Passed()) << "ran " << run.testsRun << ", failed " << run.failures << "\n" << run.errors;
}

// The DISABLED_ prefix makes GoogleTest skip this test in an ordinary run; it is started by the
// test above, which provides the display.
TEST(SkinIniListsShown, DISABLED_EventList)
{
    SkinTest::InstallToolkitHandlers();
    WindowTest::ScopedSettings settings("[DefaultSettings]\nTransparencyType=1\nSaveWindowPosition=0\n");
    wxDateTime::TimeZone(wxDateTime::Local).GetOffset(); // the toolkit keeps the process's first zone
    ::Test::ScopedTimeZone zone("Europe/Berlin");
    // The clock is fixed at noon on Wednesday, 16 December 2026. That is what turns the first
    // event's header into "Today" and the one of the 18th into "Friday".
    StoreTest::ScopedNow now(StoreTest::Local(2026, 12, 16, 12));
    CComponentStore store;
    StoreTest::NullHandler home(L"Home");
    for (const char* lines :
         {"UID:a\nSUMMARY:Lunch with Ann\nDTSTART:20261216T120000", "UID:b\nSUMMARY:Dentist\nDTSTART:20261218T150000"})
        ASSERT_TRUE(store.AddComponent(StoreTest::Event(lines), StoreTest::Calendars({&home}), 0));
    // Both events are flushed into the store before the host is given it.
    store.FlushComponents();
    WindowTest::ScopedHost host(wxDateTime(1, wxDateTime::Dec, 2026), &store);

    // A legacy event list on a white picture 240 wide: blue rows inside margins of 10, red headers.
    ::Test::TempDir dir;
    ::Test::WriteFile(dir / wxS("user/Legacy/lists.ini"),
                      "[EventList]\nEventListBitmapName=white.png\nEventListBitmapMargins=4,4,4,4\n"
                      "EventListTextMargins=10,10,10,10\n"
                      "EventListFont=-14/0/0/0/400/0/0/0/0/0/0/0/0/DejaVu Sans\nEventListFontColor=FF0000\n"
                      "EventListSeparation=2\n"
                      "EventListHeaderFont=-14/0/0/0/700/0/0/0/0/0/0/0/0/DejaVu Sans\n"
                      "EventListHeaderFontColor=0000FF\n");
    // The picture's width of 240 becomes the window's width, as the bitmap margins of 4 + 4 are
    // far less.
    SkinTest::SavePng(SkinTest::Filled(240, 40, {255, 255, 255, 255}), dir / wxS("user/Legacy/white.png"));

    CSkinManagerBuilder manager;
    manager.SetContext(&host.context);
    CTrayIcon tray(host.context);
    // The skin is named by its folder and its INI file, "Legacy:lists.ini", and the window by the
    // same "Event List" that holds the width variable.
    CWindowContainer* window =
        WindowTest::LoadOnlyWindow(dir, settings, manager, tray, wxS("Legacy:lists.ini"), wxS("Event List"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Text(window->Id), "Event List");
    // The rows and the size are read after this, since it is the layout that arranges the list for
    // the events in the store.
    ASSERT_TRUE(window->Layout());
    auto* list = dynamic_cast<CItemListEvent*>(window->FindItem(wxS("list")));
    ASSERT_NE(list, nullptr);
    std::vector<std::string> rows;
    for (const auto& row : list->GetRows()) rows.push_back(Text(row->GetText()));
    // The time goes through the program's own formatting, so the expected text follows the time
    // format in use and not a fixed one.
    const std::string lunch = Text(CUtil::FormatTime(StoreTest::Local(2026, 12, 16, 12))) + " Lunch with Ann";
    const std::string dentist = Text(CUtil::FormatTime(StoreTest::Local(2026, 12, 18, 15))) + " Dentist";
    // A header stands before the events of each day, which puts the headers at 0 and 2 and the
    // events at 1 and 3. The pixel check below relies on these indexes.
    EXPECT_EQ(rows, (std::vector<std::string>{"Today", lunch, "Friday", dentist}));
    EXPECT_EQ(window->GetSize().x, 240);

    // With the window at 100,100 a point inside it is found on the screen by adding 100 to both
    // coordinates.
    window->Move(100, 100, false);
    window->Redraw(true, false);
    window->Show();
    const wxSize size = window->GetSize();
    // The picture is 40 high, so the window must have grown to hold its four rows.
    ASSERT_GT(size.y, 40);
    // The margins stay white; each item row shows blue text where the list places it.
    EXPECT_TRUE(::Test::WaitFor([&] { return WindowTest::Shows(wxPoint(104, 104), *wxWHITE); }, 10000))
        << WindowTest::Probe(wxPoint(104, 104)).GetAsString().ToStdString();
    for (size_t index : {size_t(1), size_t(3)})
    {
        const wxRect row = list->GetRows()[index]->GetTextRect();
        const wxRect onScreen(100 + row.x, 100 + row.y, row.width, row.height);
        // A small number is enough to prove that text was drawn, without depending on the exact
        // shape of the letters.
        EXPECT_GT(BluePixels(onScreen), 20) << "row " << index;
    }
    // The strip above the list is as high as the top text margin, so blue in it would mean that a
    // row was placed too high.
    EXPECT_EQ(BluePixels(wxRect(100, 100, 240, 10)), 0);
    // Takes in 10 pixels around the window on every side: from 90, and 240 + 20 = 260 wide.
    Screenshot(wxRect(90, 90, 260, size.y + 20), "legacy-event-list");
    // The application object outlives this test, so its window set is cleared while the manager
    // and the host still exist.
    wxGetApp().SetWindowSet(nullptr);
}

TEST_F(SkinIniListsTest, ATooltipConvertedTwiceKeepsOnlyTheLaterOne)
{
    // The main section converts every part, the tooltip's own section then converts it again.
    ListFixture fixture("[Sorvandine]\nToolTipBGColor=0000FF\n[ToolTip]\nToolTipBGColor=00FF00\n");
    auto skin = fixture.Read();
    // The second conversion replaces the first one's items; keeping both would give four. A
    // calendar with days in both places behaves differently and keeps two days items.
    EXPECT_EQ(Ids(skin->GetItems(CSkinIni::SET_TOOLTIP)), (std::vector<std::string>{"background", "list"}));
    std::unique_ptr<CWindowTooltip> tooltip(skin->CreateTooltip());
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(tooltip->Items.size(), 2u);
}

TEST_F(SkinIniListsTest, TheTooltipWindowShowsItsListOnTheBalloon)
{
    // Must be set before Read, like the alarm's width; the copy made for the window is checked
    // against it at the end.
    m_Settings.Config().MaxTooltipWidth = 234;
    ListFixture fixture("[ToolTip]\nToolTipFont=-12/0/0/0/400/0/0/0/0/0/0/0/0/DejaVu Sans\nToolTipFontColor=0080FF\n");
    auto skin = fixture.Read(&m_Settings.context);
    const std::vector<CItem*>& items = skin->GetItems(CSkinIni::SET_TOOLTIP);
    ASSERT_EQ(Ids(items), (std::vector<std::string>{"background", "list"}));
    auto* list = dynamic_cast<CItemListTooltip*>(items[1]);
    ASSERT_NE(list, nullptr);
    // No text margins are given, so these are the defaults. The larger distance at the bottom fits
    // the balloon's first frame, which has its tail there.
    EXPECT_EQ(Corners(list), "5,5,-5,-15,TOP-LEFT,BOTTOM-RIGHT");
    const wxString color = CSkinIni::HexToColour(wxS("0080FF"));
    // Headers and items share one font and colour and differ just in the space of 5 below an item.
    const struct
    {
        int group;
        const char* padding;
    } groups[] = {{CItemListTooltip::TEMPLATE_HEADER, "0,0,0,0"}, {CItemListTooltip::TEMPLATE_ITEM, "0,0,0,5"}};
    for (const auto& group : groups)
    {
        const CAppearance* layer = Layer(list, group.group);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(Text(layer->element), "ini.tooltip.font");
        EXPECT_EQ(Text(layer->color), Text(color));
        EXPECT_EQ(Padding(layer), group.padding) << group.group;
        ASSERT_NE(list->GetTemplate(group.group), nullptr);
        EXPECT_TRUE(list->GetTemplate(group.group)->GetChildren().empty());
    }

    std::unique_ptr<CWindowTooltip> tooltip(skin->CreateTooltip());
    ASSERT_NE(tooltip, nullptr);
    ASSERT_EQ(tooltip->Items.size(), 2u);
    // The balloon lies first, at the frame of the first corner; the list over it draws the tip's lines.
    EXPECT_EQ(tooltip->GetBackground(), tooltip->Items[0].get());
    EXPECT_EQ(Text(tooltip->Items[0]->Get(wxS("frame"))), "1");
    EXPECT_EQ(tooltip->Items[0]->GetWindow(), tooltip.get());
    // The window gets copies of the skin's items, here and for the list below, so another window
    // can be made from the same skin.
    EXPECT_NE(tooltip->Items[0].get(), items[0]);
    auto* shown = dynamic_cast<CItemListTooltip*>(tooltip->GetListItem());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown, tooltip->Items[1].get());
    EXPECT_NE(shown, list);
    // The copy must carry the maximum width along, as it was set on the skin's list during the
    // conversion.
    EXPECT_EQ(shown->GetMaxWidth(), 234);
    EXPECT_EQ(tooltip->GetOffset(), wxPoint(10, 0));
}
