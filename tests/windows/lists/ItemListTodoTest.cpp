// Tests of the task list item in a skin window over a real store whose calendar is an iCalendar file of
// the plug-in: its rows (headers, separators, templates, layers), the progress bar drawn over a row, its
// menu and the menu context the commands act on, double click presets, and dragging a task (the threshold,
// the drop rule, the stored position and the group move written to the file), by events handed to the item
// and by real pointer input under a window manager.
#include "windows/lists/ItemListTodo.h"
#include "windows/build/SkinXMLTodoList.h"
#include "windows/FakeInput.h"
#include "windows/items/ItemGroup.h"
#include "windows/items/ItemGroupItem.h"
#include "windows/items/ItemImage.h"
#include "windows/shell/WindowContainer.h"
#include "windows/build/WindowSet.h"
#include "windows/WindowTestItems.h"
#include "windows/MonoFont.h"
#include "app/ControlWindow.h"
#include "app/Sorvandine.h"
#include "core/Config.h"
#include "core/MenuIds.h"
#include "core/Util.h"
#include "data/ComponentStore.h"
#include "platform/ScreenPixels.h"
#include "dialogs/ContextMenu.h"
#include "plugins/PluginTestSupport.h"
#include "skin/Appearance.h"
#include "skin/Element.h"
#include "skin/Skin.h"
#include "skin/SkinXMLTestSupport.h"
#include "support/PrivateDisplay.h"
#include "support/ScopedTimeZone.h"

#include <gtest/gtest.h>
#include <wx/font.h>
#include <wx/menu.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using PluginTest::Text;
using PluginTest::Value;

wxImage Picture(const wxColour& colour)
{
    wxImage picture = CUtil::CreateImage(8, 8, 255);
    picture.SetRGB(wxRect(0, 0, 8, 8), colour.Red(), colour.Green(), colour.Blue());
    return picture;
}

CAppearance* TodoLayer(const wxString& element, int position, std::array<int, 4> padding = {{0, 0, 0, 0}})
{
    auto* layer = new CAppearance();
    layer->element = element;
    layer->layer = position;
    layer->padding = padding;
    return layer;
}

/// The elements of a row's layers, in order, joined by ",".
std::string Elements(const CItemGroupItem& row)
{
    std::string text;
    for (const auto& layer : row.GetAppearances()) text += (text.empty() ? "" : ",") + Text(layer->element);
    return text;
}

wxMouseEvent MouseAt(const wxPoint& point)
{
    wxMouseEvent event(wxEVT_MOTION);
    event.SetPosition(point);
    return event;
}

/// The application's store with the calendar Home (an iCalendar file of the plug-in) and a window set with
/// the window "Tasks" of the skin "Test" holding the task list "tasks" (300 wide). Its templates: header 0,
/// item 1, completed 3 and high priority 7, each with the font "mono" (4 px of padding below the text) and
/// an icon of its own at layer 0 ("done" for completed); high priority adds "high" at layer 2, the list's
/// category Home adds "home" at layer 3; a separator "line". The clock stands at Monday 2 March 2026, 09:00.
class TodoListItemTest : public PluginTest::HandlerTest
{
protected:
    void SetUp() override
    {
        PluginTest::HandlerTest::SetUp();
        CUtil::SetNowOverride(Now());
        home = PluginTest::AddCalendar(store, wxS("Home"), m_File);
        ASSERT_NE(home, nullptr);
        config.DateFormat = wxS("%Y-%m-%d");
        config.TodoListHideComing.Set(wxS("Test"), wxS("tasks"), false);
        config.TodoListShowDueTime.Set(wxS("Test"), wxS("Tasks"), false);
        context.SetRequests(&editors);

        AddPicture(wxS("plain"), *wxLIGHT_GREY);
        AddPicture(wxS("done"), *wxGREEN);
        AddPicture(wxS("high"), *wxRED);
        AddPicture(wxS("home"), *wxYELLOW);
        AddPicture(wxS("bar"), *wxBLUE);
        AddPicture(wxS("line"), *wxBLACK);
        WindowTest::AddMonoFont(skin, wxS("mono"), 9);

        auto* set = new CWindowSet;
        wxGetApp().SetWindowSet(set);
        window = new CWindowContainer(wxS("Tasks"), WindowTest::InContext(skin, context));
        window->SetConfiguredSize(300, 400);
        set->Windows.emplace_back(window);
        list = new CItemListTodo(&skin, window);
        list->Id = wxS("tasks");
        list->Set(wxS("x1"), wxS("0"));
        list->Set(wxS("y1"), wxS("0"));
        list->Set(wxS("x2"), wxS("0"));
        list->Set(wxS("origin2"), wxS("TOP-RIGHT"));
        const std::pair<int, const wxChar*> templates[] = {
            {TODO_ROW_HEADER, wxS("plain")},
            {TODO_ROW_ITEM, wxS("plain")},
            {TODO_ROW_COMPLETED, wxS("done")},
            {TODO_ROW_HIGH_PRIORITY, wxS("plain")},
        };
        for (const auto& [index, icon] : templates)
        {
            auto* row = new CItemGroupItem(&skin, window);
            row->Id = wxString::Format(wxS("row%i"), index);
            list->SetTemplate(index, std::unique_ptr<CItemGroupItem>(row));
            list->GetAppearances().AddAt(index, TodoLayer(icon, 0));
            list->GetAppearances().AddAt(index, TodoLayer(wxS("mono"), 1, {{0, 0, 0, 4}}));
        }
        list->GetAppearances().AddAt(TODO_ROW_HIGH_PRIORITY, TodoLayer(wxS("high"), 2));
        list->GetCategories().AddByName(wxS("Home"), TodoLayer(wxS("home"), 3));
        auto* separator = new CItemImage(&skin, window);
        separator->Set(wxS("element"), wxS("line"));
        wxArrayInt padding;
        padding.Add(0, 4);
        padding[1] = 2;
        ASSERT_TRUE(list->SetSeparator(std::unique_ptr<CItemImage>(separator), padding));
        window->AddItem(std::unique_ptr<CItem>(list));
    }
    void TearDown() override
    {
        wxGetApp().SetWindowSet(nullptr);
        store.Clear(wxString(), true); // the handlers go before their library
        CUtil::SetNowOverride(wxInvalidDateTime);
    }

    static wxDateTime Now() { return wxDateTime(2, wxDateTime::Mar, 2026, 9, 0, 0); }

    void AddPicture(const wxString& name, const wxColour& colour)
    {
        auto* element = new CElementBitmap(name);
        element->SetSourceImage(Picture(colour));
        skin.AddElement(std::unique_ptr<CElement>(element), false);
    }

    void AddTask(const std::string& lines)
    {
        ASSERT_TRUE(store.AddComponent(PluginTest::Make("VTODO", lines).release(), StoreTest(), MODE_WRITE));
        ASSERT_TRUE(store.FlushComponents());
    }
    std::vector<CCalendarHandler*> StoreTest() { return {home}; }

    /// Many tasks handed to the store at once (one write of the file).
    void AddTasks(const std::vector<std::string>& tasks)
    {
        for (const std::string& lines : tasks)
            ASSERT_TRUE(store.AddComponent(PluginTest::Make("VTODO", lines).release(), StoreTest(), MODE_WRITE));
        ASSERT_TRUE(store.FlushComponents());
    }

    /// The blue progress bar "bar" stretched over the whole row.
    void SetProgressBar()
    {
        auto bar = std::make_unique<CItemImage>(&skin, window);
        for (const auto& [key, value] : {std::pair<const wxChar*, const wxChar*>{wxS("element"), wxS("bar")},
                                         {wxS("scaling"), wxS("STRETCH")},
                                         {wxS("x1"), wxS("0")},
                                         {wxS("y1"), wxS("0")},
                                         {wxS("x2"), wxS("0")},
                                         {wxS("y2"), wxS("0")},
                                         {wxS("origin2"), wxS("BOTTOM-RIGHT")}})
            bar->Set(key, value);
        list->SetProgressBar(std::move(bar));
    }

    void SetOrders(int primary, int secondary)
    {
        config.SetTodoListSorting(wxS("Test"), wxS("tasks"), primary, true);
        config.SetTodoListSorting(wxS("Test"), wxS("tasks"), secondary, false);
    }

    /// Lays the window out, which rebuilds the list.
    void Build() { ASSERT_TRUE(window->Layout()); }

    /// The rows as "text/template index".
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (const auto& row : list->GetRows())
            rows.push_back(row->GetBackground() ? std::string("---")
                                                : Text(row->GetText()) + "/" + std::to_string(row->GetTemplateIndex()));
        return rows;
    }

    /// The row of the text (the first one after skip others of the same text).
    CItemGroupItem* Row(const std::string& text, int skip = 0) const
    {
        for (const auto& row : list->GetRows())
            if (Text(row->GetText()) == text && skip-- == 0) return row.get();
        ADD_FAILURE() << "no row " << text;
        return nullptr;
    }

    icalcomponent* FileItem(const std::string& uid)
    {
        m_Parsed = PluginTest::ParseFile(m_File);
        for (icalcomponent* cal : PluginTest::Calendars(m_Parsed.get()))
            for (icalcomponent* child : PluginTest::Children(cal))
                if (Value(child, "UID") == uid) return child;
        return nullptr;
    }

    struct Edit
    {
        ComponentEntry* entry;
        int field;
        wxString value;
    };
    /// Records the task editors the list opens into edits; its menus are the application's.
    class EditorRecorder : public WindowTest::RequestRecorder
    {
    public:
        explicit EditorRecorder(std::vector<Edit>& edits) : m_Edits(edits) {}
        void OpenEditor(ComponentEntry* entry, const wxDateTime*) override
        {
            m_Edits.push_back({entry, 0, wxS("<none>")});
        }
        void NewTask(int field, const wxVariant* value) override
        {
            m_Edits.push_back({nullptr, field, value ? value->MakeString() : wxString(wxS("<none>"))});
        }
        void SetMenuContext(const wxString& skin, const wxString& itemId, const std::vector<ComponentEntry*>& items,
                            const wxDateTime* date) override
        {
            App().SetMenuContext(skin, itemId, items, date);
        }
        std::unique_ptr<wxMenu> NewContextMenu() override { return App().NewContextMenu(); }

    private:
        static CAppRequests& App() { return *wxGetApp().GetSkinContext().Requests(); }
        std::vector<Edit>& m_Edits;
    };

    ::Test::ScopedTimeZone zone{"Europe/Berlin"};
    ::Test::ScopedPlugins m_Plugins{
        {{::Test::ProgramDir() + wxS("plugins/IcsFilePlugin.so"), wxS("IcsFilePlugin.so")}}};
    CConfig& config = m_App.Config();
    CComponentStore& store = m_App.Store();
    CCalendarHandler* home = nullptr;
    CSkin skin{wxS("Test")};
    CWindowContainer* window = nullptr;
    CItemListTodo* list = nullptr;
    std::vector<Edit> edits;
    EditorRecorder editors{edits};
    /// What the list's window works with: the application's store and settings, the recorder's requests.
    WindowTest::AppContext context;
    PluginTest::ComponentPtr m_Parsed;
};

TEST_F(TodoListItemTest, RowsComeInGroupsWithHeadersSeparatorsAndTheTemplateOfEachTask)
{
    Build();
    EXPECT_TRUE(list->GetRows().empty());
    EXPECT_EQ(list->GetContentState(), CONTENT_STATE_EMPTY);

    // Report: in Work and Home, high priority. Dishes: completed. Call: low priority and overdue, and the
    // list has neither of those templates.
    AddTask("UID:r\nSUMMARY:Report\nCATEGORIES:Work,Home\nPRIORITY:2");
    AddTask("UID:d\nSUMMARY:Dishes\nCATEGORIES:Home\nPRIORITY:2\nSTATUS:COMPLETED");
    AddTask("UID:c\nSUMMARY:Call\nPRIORITY:9\nDUE:20260301T100000");
    SetOrders(TODO_SORT_CATEGORY, TODO_SORT_ALPHABETICAL);
    Build();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Home/0", "Dishes/3", "Report/7", "---", "Work/0", "Report/7", "---",
                                                "No category/0", "Call/1"}));
    EXPECT_EQ(list->GetContentState(), CONTENT_STATE_SHOWN);
    EXPECT_EQ(Text(Row("Work")->GetData().GetString()), "Work") << "a header holds its group's value";
    EXPECT_TRUE(Row("No category")->GetData().IsNull());
    EXPECT_EQ(Text(Row("Report", 1)->GetData().GetString()), "Work") << "and so does each task row";
    EXPECT_EQ(Text(Row("Call")->GetUID()), "c");
    EXPECT_TRUE(Row("Call")->GetDate().IsEqualTo(wxDateTime(1, wxDateTime::Mar, 2026, 10, 0))) << "the due";

    // The completed task's layers: its template's, its category's and its priority's.
    EXPECT_EQ(Elements(*Row("Dishes")), "done,mono,high,home");
    EXPECT_EQ(Elements(*Row("Call")), "plain,mono");

    // Back to one alphabetical column, completed tasks hidden.
    SetOrders(TODO_SORT_ALPHABETICAL, TODO_SORT_ALPHABETICAL);
    config.TodoListHideCompleted.Set(wxS("Test"), wxS("tasks"), true);
    Build();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Call/1", "Report/7"}));
}

TEST_F(TodoListItemTest, TheProgressBarCoversTheDonePartOfItsRow)
{
    SetProgressBar();
    EXPECT_EQ(Text(list->Get(wxS("progressbar.element"))), "bar");
    AddTask("UID:a\nSUMMARY:Half\nSTATUS:IN-PROCESS\nPERCENT-COMPLETE:40");
    AddTask("UID:b\nSUMMARY:Open\nSTATUS:NEEDS-ACTION\nPERCENT-COMPLETE:40");
    AddTask("UID:c\nSUMMARY:Over\nSTATUS:IN-PROCESS\nPERCENT-COMPLETE:150");
    AddTask("UID:d\nSUMMARY:Zero\nSTATUS:IN-PROCESS\nPERCENT-COMPLETE:0");
    Build();
    ASSERT_EQ(list->GetRows().size(), 4u);
    wxImage target = CUtil::CreateImage(300, 400, 0);
    list->Draw(target, true);
    struct Case
    {
        const char* row;
        double fraction;
    };
    for (const Case& c : {Case{"Half", 0.4}, Case{"Open", 0.0}, Case{"Over", 1.0}, Case{"Zero", 0.0}})
    {
        const wxRect rect = Row(c.row)->Rect;
        const int y = rect.GetBottom(); // below the text, inside its padding
        const int covered = static_cast<int>(rect.width * c.fraction);
        auto blue = [&](int x) { return target.GetBlue(x, y) == 255 && target.GetRed(x, y) == 0; };
        if (covered > 0)
        {
            EXPECT_TRUE(blue(rect.x + covered - 1)) << c.row;
        }
        if (covered < rect.width)
        {
            EXPECT_FALSE(blue(rect.x + std::max(covered, 0) + 1)) << c.row;
        }
    }
}

TEST_F(TodoListItemTest, ALongListMakesTheRowsInViewAndScrollsDrawsProgressAndDragsWhereItIsScrolled)
{
    // The list in a scroll group 200 pixels tall, as the default skin holds it.
    std::unique_ptr<CItem> owned = std::move(window->Items.back());
    window->Items.pop_back();
    auto ownedScroll = std::make_unique<CItemGroupScroll>(&skin, window);
    CItemGroupScroll* scroll = ownedScroll.get();
    scroll->Id = wxS("taskscroll");
    for (const auto& [key, value] : {std::pair<const wxChar*, const wxChar*>{wxS("x1"), wxS("0")},
                                     {wxS("y1"), wxS("0")},
                                     {wxS("x2"), wxS("0")},
                                     {wxS("y2"), wxS("200")},
                                     {wxS("origin2"), wxS("TOP-RIGHT")},
                                     {wxS("barelement"), wxS("line")},
                                     {wxS("thumbelement"), wxS("line")}})
        scroll->Set(key, value);
    scroll->AddItem(std::move(owned));
    window->AddItem(std::move(ownedScroll));
    SetProgressBar();

    // Twenty tasks of high priority, then twenty of low priority, in a custom order within each group;
    // every tenth is half done.
    std::vector<std::string> tasks;
    for (int i = 0; i < 40; ++i)
    {
        char lines[160];
        snprintf(lines, sizeof lines, "UID:t%02d\nSUMMARY:Task %02d\nPRIORITY:%d%s", i, i, i < 20 ? 1 : 9,
                 i % 10 == 0 ? "\nSTATUS:IN-PROCESS\nPERCENT-COMPLETE:50" : "");
        tasks.push_back(lines);
        config.SetCustomTodoPosition(i, wxString::Format(wxS("t%02d"), i));
    }
    AddTasks(tasks);
    SetOrders(TODO_SORT_PRIORITY, TODO_SORT_CUSTOM);
    Build();
    // A header, twenty tasks, a separator, a header, twenty tasks.
    ASSERT_EQ(list->GetRowCount(), 43u);
    wxImage target = CUtil::CreateImage(300, 400, 0);
    scroll->Draw(target, true);
    const CItemGroupItem* first = list->GetMadeRow(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetText(), wxS("Task 00"));
    const int height = first->Rect.height;
    ASSERT_GT(height, 0);
    ASSERT_LT(200 / height + 2, 30) << "the view holds far fewer rows than the list";
    EXPECT_NE(list->GetMadeRow(200 / height), nullptr) << "the last row in view";
    // Below the view only the first row of each kind not seen before is made, for its height (the
    // separator, the low group's header and its first task); the tasks after them are not.
    for (size_t i = 24; i < 43; ++i) EXPECT_EQ(list->GetMadeRow(i), nullptr) << i << " is out of view";
    EXPECT_GT(scroll->GetContentHeight(), 40 * height) << "rows not made count with the height of their kind";
    auto blueAt = [&](int x, int y) { return target.GetBlue(x, y) == 255 && target.GetRed(x, y) == 0; };
    EXPECT_TRUE(blueAt(10, first->Rect.GetBottom())) << "Task 00 is half done";

    // Wheel down to the end: the last rows are made where the stack puts them and draw their progress.
    for (int i = 0; i < 100; ++i)
    {
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.SetPosition(wxPoint(50, 50));
        wheel.m_wheelRotation = -120;
        if (scroll->OnMouseWheel(wheel) == EVENT_RESULT_NONE) break;
        target = CUtil::CreateImage(300, 400, 0);
        scroll->Draw(target, false);
    }
    const int offset = scroll->GetScrollOffset();
    ASSERT_GT(offset, 0);
    const CItemGroupItem* last = list->GetMadeRow(42);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetText(), wxS("Task 39"));
    EXPECT_EQ(last->Rect.GetBottom(), scroll->GetContentHeight() - 1) << "at the bottom of the stack";
    EXPECT_LE(last->Rect.GetBottom() - offset, 199) << "in view";
    EXPECT_GT(last->Rect.GetBottom() - offset, 199 - height) << "at the bottom of the view";
    const CItemGroupItem* thirty = Row("Task 30");
    ASSERT_NE(thirty, nullptr);
    const int thirtyOnScreen = thirty->Rect.y - offset;
    ASSERT_GE(thirtyOnScreen, 0);
    EXPECT_TRUE(blueAt(10, thirtyOnScreen + height - 1)) << "Task 30 is half done";
    EXPECT_FALSE(blueAt(thirty->Rect.width - 10, thirtyOnScreen + height - 1)) << "... and only half";
    EXPECT_FALSE(blueAt(10, thirtyOnScreen + 2 * height - 1)) << "Task 31 is not begun";

    // A drag in the scrolled list: Task 39 onto the upper half of Task 30 goes before it.
    auto mouse = [&](wxEventType type, const wxPoint& content)
    {
        wxMouseEvent event(type);
        event.SetPosition(content - wxPoint(0, offset));
        event.SetLeftDown(type != wxEVT_LEFT_UP);
        return event;
    };
    const wxPoint from = last->Rect.GetPosition() + wxPoint(20, height / 2);
    wxMouseEvent down = mouse(wxEVT_LEFT_DOWN, from);
    scroll->OnLeftDown(down);
    ASSERT_TRUE(list->IsPressed());
    wxMouseEvent away = mouse(wxEVT_MOTION, from + wxPoint(0, -8));
    scroll->OnMouseMove(away);
    ASSERT_TRUE(list->IsDragging());
    const wxPoint onto = thirty->Rect.GetPosition() + wxPoint(20, 1);
    wxMouseEvent over = mouse(wxEVT_MOTION, onto);
    scroll->OnMouseMove(over);
    target = CUtil::CreateImage(300, 400, 0);
    scroll->Draw(target, false);
    EXPECT_EQ(target.GetAlpha(250, thirtyOnScreen - 1), 128) << "the drop marker above Task 30, on the screen";
    wxMouseEvent up = mouse(wxEVT_LEFT_UP, onto);
    EXPECT_EQ(scroll->OnLeftUp(up), EVENT_RESULT_UPDATE_ALL);
    EXPECT_LT(config.GetCustomTodoPosition(wxS("t39")), config.GetCustomTodoPosition(wxS("t30")));
    EXPECT_GT(config.GetCustomTodoPosition(wxS("t39")), config.GetCustomTodoPosition(wxS("t29")));
    Build();
    const std::vector<std::string> rows = Rows();
    ASSERT_EQ(rows.size(), 43u);
    EXPECT_EQ(rows[32], "Task 29/1");
    EXPECT_EQ(rows[33], "Task 39/1");
    EXPECT_EQ(rows[34], "Task 30/1");
}

TEST_F(TodoListItemTest, TheMenuLeavesItsContextForTheCommandsWhichWriteTheFile)
{
    AddTask("UID:r\nSUMMARY:Report\nPRIORITY:2\nDUE:20260305T103000");
    SetOrders(TODO_SORT_DUE, TODO_SORT_PRIORITY);
    Build();
    CControlWindow& control = m_App.ControlWindow();
    const wxRect text = Row("Report")->GetTextRect();
    wxString title;
    std::unique_ptr<wxMenu> menu = list->CreateContextMenu(text.GetPosition() + wxPoint(2, 2), title);
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(dynamic_cast<CContextMenu*>(menu.get()), nullptr) << "the program's own kind of menu";
    EXPECT_EQ(Text(title), "Todo list");
    ASSERT_EQ(control.MenuItems.size(), 1u);
    EXPECT_EQ(control.MenuItems[0], store.FindComponent(wxS("r")));
    EXPECT_EQ(Text(control.MenuSkin), "Test");
    EXPECT_EQ(Text(control.MenuWindow), "tasks") << "the commands change this list's settings";
    EXPECT_TRUE(control.MenuDate.IsEqualTo(wxDateTime(5, wxDateTime::Mar, 2026, 10, 30)));
    EXPECT_TRUE(menu->FindItem(ID_MENU_SORT_FIRST + TODO_SORT_DUE)->IsChecked());
    EXPECT_TRUE(menu->FindItem(ID_MENU_EDIT_TASK)->IsEnabled());

    // The commands act on that context: completing the task writes it to its file.
    wxCommandEvent complete(wxEVT_MENU, ID_MENU_STATUS_COMPLETED);
    control.GetEventHandler()->ProcessEvent(complete);
    ASSERT_NE(FileItem("r"), nullptr);
    EXPECT_EQ(Value(FileItem("r"), "STATUS"), "COMPLETED");
    wxCommandEvent sort(wxEVT_MENU, ID_MENU_SORT_FIRST + TODO_SORT_PRIORITY);
    control.GetEventHandler()->ProcessEvent(sort);
    EXPECT_EQ(config.GetTodoListSorting(wxS("Test"), wxS("tasks"), true), TODO_SORT_PRIORITY);

    // Below the rows: no task, no status entries, nothing to edit or delete; the date stays.
    menu = list->CreateContextMenu(wxPoint(150, 390), title);
    EXPECT_TRUE(control.MenuItems.empty());
    EXPECT_EQ(menu->FindItem(ID_MENU_STATUS_NEEDS_ACTION), nullptr);
    EXPECT_FALSE(menu->FindItem(ID_MENU_EDIT_TASK)->IsEnabled());
    EXPECT_FALSE(menu->FindItem(ID_MENU_DELETE_TASK)->IsEnabled());
    EXPECT_TRUE(control.MenuDate.IsEqualTo(wxDateTime(5, wxDateTime::Mar, 2026, 10, 30)));
}

TEST_F(TodoListItemTest, ADoubleClickEditsTheTaskOrStartsOnePresetFromTheGroup)
{
    AddTask("UID:r\nSUMMARY:Report\nCATEGORIES:Work");
    SetOrders(TODO_SORT_CATEGORY, TODO_SORT_ALPHABETICAL);
    Build();
    struct Case
    {
        const char* name;
        wxPoint point;
        ComponentEntry* entry;
        int field;
        const char* value;
    };
    const wxPoint inHeader = Row("Work")->GetTextRect().GetPosition() + wxPoint(2, 2);
    const wxPoint inTask = Row("Report")->GetTextRect().GetPosition() + wxPoint(2, 2);
    const Case cases[] = {
        {"the header of Work", inHeader, nullptr, TODO_SORT_CATEGORY, "Work"},
        {"the task", inTask, store.FindComponent(wxS("r")), 0, "<none>"},
        {"below the rows", wxPoint(150, 390), nullptr, TODO_SORT_CATEGORY, "<none>"},
    };
    for (const Case& c : cases)
    {
        edits.clear();
        wxMouseEvent event = MouseAt(c.point);
        EXPECT_EQ(list->OnLeftDClick(event), EVENT_RESULT_NONE) << c.name;
        ASSERT_EQ(edits.size(), 1u) << c.name;
        EXPECT_EQ(edits[0].entry, c.entry) << c.name;
        EXPECT_EQ(edits[0].field, c.field) << c.name;
        EXPECT_EQ(Text(edits[0].value), c.value) << c.name;
    }
}

TEST_F(TodoListItemTest, ADragStartsPastFivePixelsAndADropReordersAndMovesTheTaskIntoTheTargetGroup)
{
    AddTask("UID:a\nSUMMARY:Alpha\nPRIORITY:1");
    AddTask("UID:b\nSUMMARY:Beta\nPRIORITY:9");
    AddTask("UID:c\nSUMMARY:Gamma\nPRIORITY:9");
    SetOrders(TODO_SORT_PRIORITY, TODO_SORT_CUSTOM);
    config.SetCustomTodoPosition(0, wxS("a"));
    config.SetCustomTodoPosition(1, wxS("b"));
    config.SetCustomTodoPosition(2, wxS("c"));
    Build();
    ASSERT_EQ(Rows(),
              (std::vector<std::string>{"High Priority/0", "Alpha/7", "---", "Low Priority/0", "Beta/1", "Gamma/1"}));
    wxImage target = CUtil::CreateImage(300, 400, 0);
    const wxRect alpha = Row("Alpha")->Rect;
    const wxPoint press = alpha.GetPosition() + wxPoint(10, alpha.height / 2);
    wxMouseEvent down = MouseAt(press);
    EXPECT_EQ(list->OnLeftDown(down), EVENT_RESULT_REDRAW);
    EXPECT_TRUE(list->IsPressed());
    wxMouseEvent five = MouseAt(press + wxPoint(5, -5));
    list->OnMouseMove(five);
    EXPECT_FALSE(list->IsDragging()) << "exactly five pixels";
    wxMouseEvent six = MouseAt(press + wxPoint(0, 6));
    EXPECT_EQ(list->OnMouseMove(six), EVENT_RESULT_REDRAW_CHANGED);
    EXPECT_TRUE(list->IsDragging());

    // Onto the lower half of Gamma: after it, in the low priority group.
    const wxRect gamma = Row("Gamma")->Rect;
    wxMouseEvent over = MouseAt(wxPoint(gamma.x + 10, gamma.GetBottom()));
    list->OnMouseMove(over);
    list->Draw(target, true);
    EXPECT_EQ(target.GetAlpha(gamma.x + 1, gamma.GetBottom()), 128) << "the drop marker below the row";
    wxMouseEvent up = MouseAt(over.GetPosition());
    EXPECT_EQ(list->OnLeftUp(up), EVENT_RESULT_UPDATE_ALL);
    EXPECT_FALSE(list->IsDragging());
    EXPECT_FALSE(list->IsPressed());
    EXPECT_EQ(config.GetCustomTodoPosition(wxS("a")), 3);
    EXPECT_EQ(Text(m_Settings.Read(wxS("/CustomTodoPositions/a"))), "3");
    ASSERT_NE(FileItem("a"), nullptr);
    EXPECT_EQ(Value(FileItem("a"), "PRIORITY"), "9") << "moved into the low priority group";
    Build();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Low Priority/0", "Beta/1", "Gamma/1", "Alpha/1"}));

    // A drop on the dragged row itself stores nothing.
    const std::string before = ::Test::ReadFile(m_File);
    const wxRect beta = Row("Beta")->Rect;
    wxMouseEvent again = MouseAt(beta.GetPosition() + wxPoint(10, 2));
    list->OnLeftDown(again);
    wxMouseEvent away = MouseAt(again.GetPosition() + wxPoint(0, -7));
    list->OnMouseMove(away);
    wxMouseEvent back = MouseAt(again.GetPosition());
    list->OnMouseMove(back);
    list->Draw(target, true);
    EXPECT_EQ(list->OnLeftUp(back), EVENT_RESULT_REDRAW_CHANGED);
    EXPECT_EQ(::Test::ReadFile(m_File), before);
    EXPECT_EQ(config.GetCustomTodoPosition(wxS("b")), 1);
}

TEST(SkinXMLTodoList, TheNodeGivesTheEightTemplatesCategoriesSeparatorAndProgressBar)
{
    WindowTest::ScopedSettings settings;
    SkinTest::SkinFixture fixture(
        SkinTest::Kind::Folder,
        {{"skin.xml",
          SkinTest::SkinXml("<window id=\"Main\"><todolist id=\"tasks\" x1=\"3\">"
                            "<header id=\"hd\"><appearance element=\"f\"/></header>"
                            "<item id=\"it\"><appearance element=\"f\"/><text id=\"t\" element=\"f\"/></item>"
                            "<LowPriorityItem id=\"low\"><appearance element=\"f\" color=\"1,2,3\"/></LowPriorityItem>"
                            "<highpriorityitem id=\"high\"/>"
                            "<category id=\"Work\"><appearance element=\"w\"/></category>"
                            "<separator element=\"sep\" padding=\"2,2\"/>"
                            "<progressbar element=\"\"/></todolist></window>")}});
    auto skin = fixture.Make();
    ASSERT_TRUE(skin->Read(false));
    CWindowContainer window(wxS("Main"), WindowTest::InContext(*skin, settings.context));
    EXPECT_TRUE(WindowTest::ReadMainItems(*skin, window, LOG_ERROR | LOG_WARNING | LOG_INFO).empty())
        << "a bar without element goes without a word";
    ASSERT_EQ(window.Items.size(), 1u);
    auto* list = dynamic_cast<CItemListTodo*>(window.Items[0].get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Text(list->Id), "tasks");
    EXPECT_EQ(Text(list->Get(wxS("x1"))), "3");
    const std::vector<std::string> expected = {"hd", "it", "", "", "", "low", "", "high"};
    for (int index = 0; index < TODO_ROW_TEMPLATES; ++index)
    {
        const CItemGroupItem* row = list->GetTemplate(index);
        EXPECT_EQ(row ? Text(row->Id) : std::string(), expected[index]) << index;
    }
    EXPECT_EQ(list->GetTemplate(TODO_ROW_ITEM)->GetChildren().size(), 1u);
    EXPECT_EQ(Text(list->Get(wxS("lowpriorityitem.color"))), "1,2,3");
    list->Set(wxS("Header.Color"), wxS("9,9,9"));
    EXPECT_EQ(Text(list->Get(wxS("header.color"))), "9,9,9");
    EXPECT_EQ(list->GetCategories().Find(wxS("Work"), nullptr).size(), 1u);
    ASSERT_NE(list->GetSeparator(), nullptr);
    EXPECT_EQ(Text(list->Get(wxS("separator.padding"))), "0,0,0,0") << "two values are not a padding";
    EXPECT_EQ(list->GetProgressBar(), nullptr);
}

// ---- Real pointer input under a window manager ----------------------------------------------------------

void RunTodoListItemOnDisplayCase(const std::string& test)
{
    ::Test::ExpectPassOnDisplay(::Test::PrivateDisplay::MANAGED, "TodoListItemOnDisplay.DISABLED_" + test, false);
}

class TodoListItemOnDisplay : public TodoListItemTest
{
};

TEST(MANAGED, APointerDragOfSixPixelsReordersTheTasks)
{
    RunTodoListItemOnDisplayCase("APointerDragOfSixPixelsReordersTheTasks");
}

TEST_F(TodoListItemOnDisplay, DISABLED_APointerDragOfSixPixelsReordersTheTasks)
{
    ::Test::FakeInput input;
    ASSERT_TRUE(input.Ok());
    AddTask("UID:a\nSUMMARY:Alpha\nCATEGORIES:Home");
    AddTask("UID:b\nSUMMARY:Beta\nCATEGORIES:Work");
    SetOrders(TODO_SORT_CATEGORY, TODO_SORT_CUSTOM);
    Build();
    // An opaque backdrop under the list, so that the whole window takes the pointer whatever its shape.
    auto* backdrop = new WindowTest::BoxItem(window, wxS("backdrop"), *wxWHITE);
    backdrop->With({{wxS("x1"), wxS("0")}, {wxS("y1"), wxS("0")}, {wxS("w"), wxS("300")}, {wxS("h"), wxS("400")}});
    window->Items.insert(window->Items.begin(), std::unique_ptr<CItem>(backdrop));
    Build();
    ASSERT_EQ(Rows(), (std::vector<std::string>{"Home/0", "Alpha/1", "---", "Work/0", "Beta/1"}));
    // Stored where it is shown: the program's redraw after each commit places windows from the settings.
    config.SetWindowPosition(window->GetSkinName(), window->Id, wxPoint(100, 100));
    window->Move(100, 100, false);
    window->Redraw(true, false);
    window->Show();
    // The header's icon (light grey) shows at the list's top-left corner.
    ASSERT_TRUE(::Test::WaitFor(
        [&]
        {
            const wxImage pixel = Platform::ReadScreenPixels(wxRect(102, 102, 1, 1));
            return pixel.IsOk() && pixel.GetRed(0, 0) == wxLIGHT_GREY->Red() &&
                   pixel.GetBlue(0, 0) == wxLIGHT_GREY->Blue();
        },
        10000));

    // Press on Beta, go 6 px down (a drag), then up onto the upper half of Alpha and let go: Beta comes
    // before Alpha and into the group Home.
    const wxRect beta = Row("Beta")->Rect;
    const wxRect alpha = Row("Alpha")->Rect;
    const wxPoint from = wxPoint(100, 100) + beta.GetPosition() + wxPoint(20, beta.height / 2);
    input.MoveTo(from.x, from.y);
    ::Test::WaitFor([] { return false; }, 100);
    input.Button(1, true);
    ASSERT_TRUE(::Test::WaitFor([&] { return list->IsPressed(); }, 10000));
    input.MoveTo(from.x, from.y + 6);
    ASSERT_TRUE(::Test::WaitFor([&] { return list->IsDragging(); }, 10000));
    const wxPoint to = wxPoint(100, 100) + alpha.GetPosition() + wxPoint(20, 1);
    input.MoveTo(to.x, to.y);
    ::Test::WaitFor([] { return false; }, 300);
    input.Button(1, false);
    ASSERT_TRUE(::Test::WaitFor([&] { return !list->IsPressed(); }, 10000));
    EXPECT_FALSE(list->IsDragging());
    EXPECT_LT(config.GetCustomTodoPosition(wxS("b")), config.GetCustomTodoPosition(wxS("a")));
    EXPECT_NE(m_Settings.Read(wxS("/CustomTodoPositions/b")), wxS("<missing>"));
    ASSERT_NE(FileItem("b"), nullptr);
    EXPECT_EQ(Value(FileItem("b"), "CATEGORIES"), "Home");
    ASSERT_TRUE(::Test::WaitFor(
        [&] {
            return Rows() == std::vector<std::string>{"Home/0", "Beta/1", "Alpha/1"};
        },
        10000))
        << "the windows were redrawn and the list rebuilt";
}
} // namespace
