// Tests of the control window's menus and menu commands: the main menu of the tray icon and of a skin
// window with the item under the mouse, its calendars, windows and month submenus, and the commands
// acting on a real store, real settings and an iCalendar file.
#include "app/ControlWindow.h"
#include "app/Sorvandine.h"
#include "core/Config.h"
#include "core/Log.h"
#include "core/Util.h"
#include "data/PluginManager.h"
#include "dialogs/ContextMenu.h"
#include "dialogs/Dialogs.h"
#include "plugins/PluginTestSupport.h"
#include "windows/shell/AppRequests.h"
#include "windows/shell/Item.h"
#include "windows/special/TrayIcon.h"
#include "windows/shell/WindowHost.h"
#include "windows/special/WindowAlarm.h"
#include "windows/shell/WindowContainer.h"
#include "windows/build/WindowSet.h"

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/datectrl.h>
#include <wx/menu.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using PluginTest::Value;

/// A calendar that counts its starts and reloads and hands one item back on every reload.
class CountingHandler : public CCalendarHandler
{
public:
    explicit CountingHandler(const wchar_t* id) : CCalendarHandler(nullptr, id, L"Fixture") {}
    // Counts instead of starting anything, so a test can tell a start from a mere change of the
    // enabled flag.
    void Start(WXWidget) override { ++starts; }
    void Reload() override
    {
        ++reloads;
        // The UID carries the calendar's id, so Cal1 hands back from-Cal1 and a test can tell
        // which calendar was reloaded.
        const std::string text = "BEGIN:VEVENT\r\nUID:from-" + std::string(id.utf8_str()) +
                                 "\r\nDTSTART:20261201T100000\r\nSUMMARY:reloaded\r\nEND:VEVENT\r\n";
        std::vector<CCalendarHandler*> calendars = {this};
        // Adds without write back and does not flush. The item is found in the store only after
        // whoever asked for the reload commits it. The store takes over the new component.
        wxGetApp().GetComponentStore()->AddComponent(icalcomponent_new_from_string(text.c_str()), calendars, 0);
    }
    int starts = 0;
    int reloads = 0;
};

/// An item that draws nothing and has no menu of its own.
class PlainItem : public CItem
{
public:
    explicit PlainItem(const wxString& id) : CItem(nullptr, nullptr) { Id = id; }
    std::unique_ptr<CItem> Clone() const override { return std::make_unique<PlainItem>(*this); }
    wxRect Draw(wxImage&, bool) override { return wxRect(); }
};

/// An item with a menu of its own: it fills the control window's menu context as item menus do.
class ItemWithMenu : public CItem
{
public:
    ItemWithMenu(CControlWindow& control, const wxRect& rect) : CItem(nullptr, nullptr), m_Control(control)
    {
        Id = wxS("list");
        Rect = rect;
    }
    // Built anew rather than copied, so a clone starts with an empty list of asked points.
    std::unique_ptr<CItem> Clone() const override { return std::make_unique<ItemWithMenu>(m_Control, Rect); }
    wxRect Draw(wxImage&, bool) override { return wxRect(); }
    std::unique_ptr<wxMenu> CreateContextMenu(const wxPoint& point, wxString& title) override
    {
        // Keeps every point it was asked with, which lets the test check both the scaling and the
        // number of calls.
        asked.push_back(point);
        // The title becomes the label of the submenu when this menu is placed inside the main
        // menu, which Describe shows as "[Event]".
        title = wxS("Event");
        // The context is emptied because this menu stands for no stored entries; commands chosen
        // from it would find no item.
        m_Control.MenuItems.clear();
        auto menu = std::make_unique<wxMenu>();
        menu->Append(ID_MENU_EDIT_EVENT, wxS("Edit"));
        menu->Append(ID_MENU_DELETE_EVENT, wxS("Delete"));
        return menu;
    }
    std::vector<wxPoint> asked;

private:
    CControlWindow& m_Control;
};

/// One line per entry: "id label" (" *" ticked, " ~" greyed), "-" for a separator, "[title]" for a
/// submenu.
std::vector<std::string> Describe(const wxMenu& menu)
{
    std::vector<std::string> lines;
    for (const wxMenuItem* item : menu.GetMenuItems())
    {
        // Separators and submenus are sorted out first; of a submenu only the title is listed, not
        // its entries. Labels keep their raw form, with the key hint after a tab and a literal
        // ampersand doubled.
        if (item->IsSeparator())
            lines.push_back("-");
        else if (item->IsSubMenu())
            lines.push_back("[" + std::string(item->GetItemLabel().utf8_str()) + "]");
        else
            lines.push_back(std::to_string(item->GetId()) + " " + std::string(item->GetItemLabel().utf8_str()) +
                            (item->IsCheckable() && item->IsChecked() ? " *" : "") + (item->IsEnabled() ? "" : " ~"));
    }
    return lines;
}

/// The main menu's entries without an item menu or the debug entry.
const std::vector<std::string> MAIN_MENU = {
    "5014 About",     "5009 Help", "-",           "5002 New event",  "105 New task",   "-", "[Windows]", "[Calendars]",
    "[Choose month]", "-",         "103 Refresh", "5022 Options...", "108 Manager...",
};

std::vector<std::string> Concat(std::vector<std::string> lines, const std::vector<std::string>& more)
{
    // The first list is taken by value, so extending it leaves MAIN_MENU and the other shared
    // lists unchanged.
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

/// The application's settings, control window and store (the iCalendar plug-in's test fixture), a
/// window set with two skin windows, an alarm window and an empty slot, and calendars of its own.
class MenuTest : public PluginTest::HandlerTest
{
protected:
    MenuTest()
    {
        // The control window asks this function whether Shift is down, so a case decides it
        // through the shift member and no keyboard is involved.
        control.ShiftHeld = [this] { return shift; };
        auto* set = new CWindowSet;
        set->Windows.push_back(
            std::make_unique<CWindowContainer>(wxS("Calendar"), wxS("Skin"), wxGetApp().GetSkinContext()));
        // The empty slot keeps its position: the windows sit at 0, 2 and 3, so their menu entries
        // are 500, 502 and 503 with the hints Alt-1, Alt-3 and Alt-4.
        set->Windows.push_back(nullptr);
        set->Windows.push_back(
            std::make_unique<CWindowContainer>(wxS("Calendar.1"), wxS("Skin"), wxGetApp().GetSkinContext()));
        set->Windows.push_back(
            std::make_unique<CWindowContainer>(wxS("Todo & Notes"), wxS("Skin"), wxGetApp().GetSkinContext()));
        set->Alarm = std::make_unique<CWindowAlarm>(wxGetApp().GetSkinContext());
        wxGetApp().SetWindowSet(set);
        // Borrowed from the set. The containers are held by unique_ptr, so the address holds until
        // the destructor drops the set.
        window = set->Windows[0].get();
        auto item = std::make_unique<ItemWithMenu>(control, wxRect(40, 40, 20, 20));
        // Read before the move further down, after which the local pointer is empty.
        itemWithMenu = item.get();
        // The plain item covers 200 by 200 pixels and lies under the item with a menu, which
        // covers 40 to 59 in both directions. A point such as (70, 50) therefore hits an item, but
        // one that offers no menu.
        window->Items.push_back(std::make_unique<PlainItem>(wxS("behind"))); // no menu of its own
        window->Items.back()->Rect = wxRect(0, 0, 200, 200);
        window->Items.push_back(std::move(item));
    }
    ~MenuTest() override
    {
        // Both are settings of the application or the process, so they are undone while the base
        // fixture's application still exists. An invalid date ends the override of the clock.
        wxGetApp().SetWindowSet(nullptr);
        CUtil::SetNowOverride(wxInvalidDateTime);
    }

    /// Calendars in the settings file and the store: those with a handler get a counting one.
    void AddCalendars(int count, const std::vector<int>& withoutHandler = {}, const std::vector<int>& disabled = {})
    {
        auto contains = [](const std::vector<int>& list, int k)
        { return std::find(list.begin(), list.end(), k) != list.end(); };
        wxConfigBase* file = wxConfigBase::Get();
        // The file numbers its calendars from 1 while the lists here count from 0: k = 0 writes
        // /Calendars/Calendar1 with the name Cal1.
        file->Write(wxS("/Calendars/Count"), count);
        for (int k = 0; k < count; ++k)
        {
            const wxString id = wxString::Format(wxS("Cal%d"), k + 1);
            file->Write(wxString::Format(wxS("/Calendars/Calendar%d/Name"), k + 1), id);
            file->Write(wxString::Format(wxS("/Calendars/Calendar%d/Enabled"), k + 1), !contains(disabled, k));
            // Added before the check for a handler, so a calendar without one still takes up a
            // position.
            config.CalendarIds.Add(id);
            if (contains(withoutHandler, k)) continue;
            auto* handler = new CountingHandler(id.wc_str());
            handler->SetEnabled(!contains(disabled, k));
            store.AddCalendar(id, std::unique_ptr<CCalendarHandler>(handler));
            // Borrowed, as the store owns the handler. Calendars without one are skipped, so the
            // index here can differ from the position: with three calendars and {1} left out,
            // handlers[1] is Cal3.
            handlers.push_back(handler);
        }
    }

    /// Commits a component of property lines into the calendar (written into it with write back); its
    /// entry.
    ComponentEntry* AddItem(const char* kind, const std::string& lines, CCalendarHandler* calendar,
                            bool writeBack = false)
    {
        std::vector<CCalendarHandler*> calendars = {calendar};
        PluginTest::ComponentPtr comp = PluginTest::Make(kind, lines);
        // Read while comp still owns the component, because the next line gives it to the store.
        const wxString uid = CUtil::GetUID(comp.get());
        store.AddComponent(comp.release(), calendars, writeBack ? 1 : 0);
        // Commits what was added, so that the lookup by UID can find it. The result is null if it
        // did not get there, which is why callers check it before use.
        store.FlushComponents();
        return store.FindComponent(uid);
    }

    void Command(int id)
    {
        // Calls the handler directly, so the effect is there on return, unless the command itself
        // posts something.
        wxCommandEvent event(wxEVT_MENU, id);
        control.OnCommand(event);
    }

    std::unique_ptr<wxMenu> Menu(CWindowBase* on, const wxPoint& point)
    {
        // CreateMenu returns a plain pointer that the caller owns. A null window stands for the
        // tray icon.
        return std::unique_ptr<wxMenu>(control.CreateMenu(on, point));
    }

    // These three refer to the application of the base fixture, which is built before this class
    // and destroyed after it.
    CConfig& config = m_App.Config();
    CControlWindow& control = m_App.ControlWindow();
    CComponentStore& store = m_App.Store();
    // Points into the window set, as itemWithMenu below does, so neither may be used after a test
    // calls SetWindowSet(nullptr).
    CWindowContainer* window = nullptr;
    ItemWithMenu* itemWithMenu = nullptr;
    std::vector<CountingHandler*> handlers;
    bool shift = false;
};
} // namespace

TEST_F(MenuTest, TheMainMenuAndTheItemMenuByFullMenusShiftAndTheLogMask)
{
    const std::vector<std::string> itemMenu = {"118 Edit", "119 Delete"};
    const std::vector<std::string> exitOnly = {"-", "5006 Exit"};
    // With full menus or Shift the item's menu moves into the main menu as a submenu, in front of
    // the exit entry.
    const std::vector<std::string> withItem = Concat(Concat(MAIN_MENU, {"-", "[Event]"}), exitOnly);
    struct Case
    {
        const char* name;
        bool onWindow;
        wxPoint point;
        int scale;
        bool fullMenus;
        bool shiftHeld;
        bool debug;
        std::vector<std::string> expected;
    };
    // The scaled points land on the item after conversion: (100, 110) at 200 % becomes (50, 55),
    // and (25, 25) at 50 % becomes (50, 50). Taken as they are, both would miss the range of 40 to
    // 59.
    const Case cases[] = {
        {"tray icon", false, wxPoint(0, 0), 100, false, false, false, Concat(MAIN_MENU, exitOnly)},
        {"tray icon, debugging", false, wxPoint(0, 0), 100, false, false, true,
         Concat(MAIN_MENU, {"-", "120 Show debug log", "-", "5006 Exit"})},
        {"on the item", true, wxPoint(45, 50), 100, false, false, false, itemMenu},
        {"on the item, Shift held", true, wxPoint(45, 50), 100, false, true, false, withItem},
        {"on the item, FullMenus", true, wxPoint(45, 50), 100, true, false, false, withItem},
        {"on the item, FullMenus, debugging", true, wxPoint(45, 50), 100, true, false, true,
         Concat(MAIN_MENU, {"-", "[Event]", "-", "120 Show debug log", "-", "5006 Exit"})},
        {"beside the item", true, wxPoint(70, 50), 100, false, false, false, Concat(MAIN_MENU, exitOnly)},
        {"a window at 200 %: window pixels halved", true, wxPoint(100, 110), 200, false, false, false, itemMenu},
        {"a window at 50 %: window pixels doubled", true, wxPoint(25, 25), 50, false, false, false, itemMenu},
    };
    for (const Case& c : cases)
    {
        // Every case sets all the inputs, including those it leaves at their default, so nothing
        // carries over from the case before.
        config.FullMenus = c.fullMenus;
        shift = c.shiftHeld;
        config.WindowScale.Set(wxS("Skin"), wxS("Calendar"), c.scale);
        ::Test::LogCapture log(c.debug ? LOG_DEFAULT_MASK | LOG_DEBUG : LOG_DEFAULT_MASK);
        itemWithMenu->asked.clear();
        auto menu = Menu(c.onWindow ? window : nullptr, c.point);
        ASSERT_NE(menu, nullptr) << c.name;
        EXPECT_EQ(Describe(*menu), c.expected) << c.name;
        // The point is compared only where the item's menu stands alone. The expected list has a
        // single element, so a second question to the item would fail too.
        if (c.onWindow && c.expected == itemMenu)
        {
            EXPECT_EQ(itemWithMenu->asked,
                      std::vector<wxPoint>{wxPoint(c.point.x * 100 / c.scale, c.point.y * 100 / c.scale)})
                << c.name << ": the item is asked with the point in skin coordinates";
        }
    }
}

TEST_F(MenuTest, TwelveCalendarsGetTenKeyHintsTicksAndGreyedAllEntries)
{
    // The list counts from 0, so {1} switches off Cal2, the one line without a tick below.
    AddCalendars(12, {}, {1});
    auto menu = std::unique_ptr<CContextMenu>(control.CreateCalendarsMenu());
    std::vector<std::string> expected;
    for (int k = 0; k < 12; ++k)
    {
        std::string line = std::to_string(400 + k) + " Cal" + std::to_string(k + 1);
        // The first ten get a digit: k = 0 gives Ctrl-1, k = 9 gives Ctrl-0 through the remainder,
        // and from k = 10 on there is none.
        if (k < 10) line += "\tCtrl-" + std::to_string((k + 1) % 10);
        expected.push_back(line + (k == 1 ? "" : " *"));
    }
    // With one of twelve switched off, both entries still have something to do, so neither is
    // greyed.
    expected.insert(expected.end(), {"-", "498 Enable all calendars", "499 Disable all calendars"});
    EXPECT_EQ(Describe(*menu), expected);

    // Greying: every calendar on greys "Enable all", none on greys "Disable all"; a calendar without a
    // handler has no entry but keeps its number.
    struct Case
    {
        std::vector<int> disabled;
        std::vector<int> withoutHandler;
        std::vector<std::string> expected;
    };
    // In the last case Cal2 keeps number 401 and Ctrl-2 although it is the only calendar listed.
    // "Enable all" stays available there even though the calendar shown is ticked.
    const Case cases[] = {
        {{},
         {},
         {"400 Cal1\tCtrl-1 *", "401 Cal2\tCtrl-2 *", "-", "498 Enable all calendars ~", "499 Disable all calendars"}},
        {{0, 1},
         {},
         {"400 Cal1\tCtrl-1", "401 Cal2\tCtrl-2", "-", "498 Enable all calendars", "499 Disable all calendars ~"}},
        {{}, {0}, {"401 Cal2\tCtrl-2 *", "-", "498 Enable all calendars", "499 Disable all calendars"}},
    };
    for (const Case& c : cases)
    {
        // AddCalendars appends, so the ids, the borrowed pointers and the store's calendars are
        // emptied first; otherwise the second case would list calendars of the first. The pointers
        // go before the store clears what they point to.
        config.CalendarIds.clear();
        handlers.clear();
        store.Clear(wxString(), true);
        AddCalendars(2, c.withoutHandler, c.disabled);
        menu.reset(control.CreateCalendarsMenu());
        EXPECT_EQ(Describe(*menu), c.expected);
    }
}

TEST_F(MenuTest, TheWindowsMenuNamesCopiesAndOffersShowAndHideAllOnlyWithTheTrayIcon)
{
    // Hidden before the first menu is built, so its entry is the one without a tick, and both
    // entries for all windows have something to do.
    config.WindowVisible.Set(wxS("Skin"), wxS("Calendar.1"), false);
    struct Case
    {
        bool tray;
        std::vector<std::string> expected;
    };
    const std::vector<std::string> windows = {"500 Calendar\tAlt-1 *", "502 Calendar.1\tAlt-3",
                                              "503 Todo && Notes\tAlt-4 *"};
    const Case cases[] = {
        {true, Concat(windows, {"-", "598 Show all windows", "599 Hide all windows"})},
        {false, windows},
    };
    for (const Case& c : cases)
    {
        config.ShowTrayIcon = c.tray;
        std::unique_ptr<CContextMenu> menu(control.CreateWindowsMenu());
        EXPECT_EQ(Describe(*menu), c.expected) << "tray " << c.tray;
    }

    config.ShowTrayIcon = true;
    // Together with Calendar.1 from above all three windows are hidden now, so "Hide all windows"
    // is greyed. The empty slot does not count as a visible window.
    for (const char* id : {"Calendar", "Todo & Notes"}) config.WindowVisible.Set(wxS("Skin"), id, false);
    std::unique_ptr<CContextMenu> menu(control.CreateWindowsMenu());
    EXPECT_EQ(Describe(*menu), Concat({"500 Calendar\tAlt-1", "502 Calendar.1\tAlt-3", "503 Todo && Notes\tAlt-4"},
                                      {"-", "598 Show all windows", "599 Hide all windows ~"}));

    wxGetApp().SetWindowSet(nullptr);
    // Without a window set the result is an empty menu and not a null pointer, so it can still be
    // passed to Describe. It lacks the entries for all windows as well, although the tray icon is
    // on.
    menu.reset(control.CreateWindowsMenu());
    EXPECT_EQ(Describe(*menu), std::vector<std::string>{});
}

TEST_F(MenuTest, TheMonthMenuNamesTheMonthsOfTheCurrentYear)
{
    // The years in the labels come from this date.
    control.Today = wxDateTime(17, wxDateTime::Dec, 2026);
    std::unique_ptr<CContextMenu> menu(control.CreateMonthMenu());
    const std::vector<std::string> lines = Describe(*menu);
    // GTK keeps the arrow keys for moving through the menu: it shows no hint for an arrow without a
    // modifier.
    const std::vector<std::string> start = {
        "130 Current Month\tHome",  "131 Next Month", "132 Prev Month", "133 Next Year", "134 Previous Year", "-",
        "135 January 2026\tCtrl-F1"};
    // Five commands, a separator and twelve months. Checked before the indexing below, where month
    // m stands at index 5 + m: July at 12, December at 17.
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 7), start);
    EXPECT_EQ(lines[12], "141 July 2026\tCtrl-F7");
    EXPECT_EQ(lines[17], "146 December 2026\tCtrl-F12");
}

TEST_F(MenuTest, TaskStatusCommandsStoreAChangedCopy)
{
    AddCalendars(1);
    struct Case
    {
        int id;
        const char* status;
        const char* percent;
    };
    // A progress command stands for its offset times ten percent: + 5 stores 50. At + 10 the task
    // has 100 percent but stays IN-PROCESS; only the completed command changes it to COMPLETED.
    const Case cases[] = {
        {ID_MENU_STATUS_COMPLETED, "COMPLETED", ""},        {ID_MENU_PROGRESS_FIRST + 5, "IN-PROCESS", "50"},
        {ID_MENU_PROGRESS_FIRST + 10, "IN-PROCESS", "100"}, {ID_MENU_STATUS_CANCELLED, "CANCELLED", ""},
        {ID_MENU_STATUS_NEEDS_ACTION, "NEEDS-ACTION", ""},
    };
    CUtil::SetNowOverride(wxDateTime(3, wxDateTime::Mar, 2026, 12, 0, 0));
    for (const Case& c : cases)
    {
        // Committed again under the same UID without a STATUS line, so each case starts from an
        // unmarked task and not from the result of the one before.
        ComponentEntry* entry = AddItem("VTODO", "UID:task\nSUMMARY:Task\nDUE:20260310T090000Z", handlers[0]);
        ASSERT_NE(entry, nullptr);
        control.MenuItems = {entry};
        Command(c.id);
        // Looked up again by UID, because the command puts a changed copy into the store and the
        // old entry pointer must not be relied on.
        ComponentEntry* stored = store.FindComponent(wxS("task"));
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(Value(stored->component, "STATUS"), c.status) << c.id;
        // An empty text means that the case makes no statement about the percentage.
        if (*c.percent)
        {
            EXPECT_EQ(Value(stored->component, "PERCENT-COMPLETE"), c.percent) << c.id;
        }
        EXPECT_FALSE(Value(stored->component, "LAST-MODIFIED").empty()) << c.id;
        // The changed copy still belongs to the one calendar it came from.
        EXPECT_EQ(stored->calendars.size(), 1u);
    }
    control.MenuItems.clear();
    Command(ID_MENU_STATUS_COMPLETED); // no item: nothing
    // NEEDS-ACTION is what the last case of the loop left behind, so a command that acted without
    // an item would show here as COMPLETED.
    EXPECT_EQ(Value(store.FindComponent(wxS("task"))->component, "STATUS"), "NEEDS-ACTION");
}

TEST_F(MenuTest, SortAndHideCommandsChangeTheTaskListsSettings)
{
    // Skin and window tell the commands which task list they belong to; the settings below are
    // read back under the same pair.
    control.MenuSkin = wxS("Skin");
    control.MenuWindow = wxS("Todo");
    Command(ID_MENU_SORT_FIRST + 2);
    Command(ID_MENU_SORT2_FIRST + 4);
    // The last argument selects the sort key: true reads the first one, false the second. The
    // value is the command's offset, so + 2 gives 2 and + 4 gives 4.
    EXPECT_EQ(config.GetTodoListSorting(wxS("Skin"), wxS("Todo"), true), 2);
    EXPECT_EQ(config.GetTodoListSorting(wxS("Skin"), wxS("Todo"), false), 4);
    EXPECT_GT(config.GetPendingWrites(), 0) << "written with the next heartbeats";

    // 156 and 179 change the default too, so a list without a value of its own follows; 178 only the list.
    struct Case
    {
        int id;
        // A pointer to a member, so that one loop body can check three different settings of the
        // same type.
        CWindowSetting<bool> CConfig::*setting;
        bool before;
        bool otherListFollows;
    };
    const Case cases[] = {
        {ID_MENU_HIDE_COMPLETED, &CConfig::TodoListHideCompleted, false, true},
        {ID_MENU_HIDE_CANCELED, &CConfig::TodoListHideCanceled, false, true},
        {ID_MENU_HIDE_COMING, &CConfig::TodoListHideComing, true, false},
    };
    for (const Case& c : cases)
    {
        CWindowSetting<bool>& setting = config.*c.setting;
        // Checks the starting value first; without that, the toggles below could not be judged.
        ASSERT_EQ(setting.Get(wxS("Skin"), wxS("Todo")), c.before) << c.id;
        Command(c.id);
        EXPECT_EQ(setting.Get(wxS("Skin"), wxS("Todo")), !c.before) << c.id;
        // The window Other has no value of its own, so it shows the default: it changes with the
        // commands that move the default too and stays put for the others.
        EXPECT_EQ(setting.Get(wxS("Skin"), wxS("Other")), c.otherListFollows ? !c.before : c.before) << c.id;
        // The second call has to bring the old value back, which shows that the command toggles
        // and does not just set.
        Command(c.id);
        EXPECT_EQ(setting.Get(wxS("Skin"), wxS("Todo")), c.before) << c.id;
    }
}

TEST_F(MenuTest, SnoozeTakesTheNthPositiveTimeAndNeedsExactlyOneItem)
{
    AddCalendars(1);
    config.SnoozeTimes = wxS("0;5;10");
    config.SnoozeMinutes.clear();
    // The zero is not offered as a snooze time and is skipped in the count: the first command
    // means 5, the second 10, and the third finds nothing.
    for (int minutes : {0, 5, 10}) config.SnoozeMinutes.Add(minutes);
    ComponentEntry* entry = AddItem("VEVENT", "UID:alarm\nDTSTART:20261217T120000Z", handlers[0]);
    ComponentEntry* other = AddItem("VEVENT", "UID:other\nDTSTART:20261217T120000Z", handlers[0]);
    const wxDateTime now(17, wxDateTime::Dec, 2026, 11, 0, 0);
    CUtil::SetNowOverride(now);
    struct Case
    {
        int id;
        int items;
        int minutes; ///< -1: not snoozed
    };
    const Case cases[] = {
        {ID_MENU_SNOOZE_FIRST, 1, 5},  {ID_MENU_SNOOZE_FIRST + 1, 1, 10}, {ID_MENU_SNOOZE_FIRST + 2, 1, -1},
        {ID_MENU_SNOOZE_FIRST, 2, -1}, {ID_MENU_SNOOZE_FIRST, 0, -1},
    };
    for (const Case& c : cases)
    {
        // An invalid time clears the snooze of the case before, so a case that expects none cannot
        // see an old one.
        config.SetAlarmSnoozeTime(wxInvalidDateTime, wxS("alarm"));
        control.MenuItems.clear();
        if (c.items > 0) control.MenuItems.push_back(entry);
        if (c.items > 1) control.MenuItems.push_back(other);
        Command(c.id);
        const wxDateTime until = config.GetAlarmSnoozeTime(wxS("alarm"));
        if (c.minutes < 0)
            EXPECT_FALSE(until.IsValid()) << c.id << " with " << c.items;
        else
            EXPECT_EQ(until, now + wxTimeSpan::Minutes(c.minutes)) << c.id;
    }
}

TEST_F(MenuTest, CalendarTogglesStartAndReloadOrClearAndAreStored)
{
    // Position 1 has no handler, so handlers[0] is Cal1 and handlers[1] is Cal3, while the menu
    // commands and the settings file still count three calendars.
    AddCalendars(3, {1});
    ASSERT_NE(AddItem("VEVENT", "UID:held\nDTSTART:20261201T100000Z", handlers[0]), nullptr);
    // Reads the stored value by the file's numbering, from 1. A missing entry would read as
    // enabled, but AddCalendars writes one for each calendar.
    const auto enabledOnDisk = [](int position)
    { return wxConfigBase::Get()->ReadBool(wxString::Format(wxS("/Calendars/Calendar%d/Enabled"), position), true); };

    Command(ID_MENU_CALENDAR_FIRST); // off: its items leave the store
    EXPECT_FALSE(handlers[0]->enabled);
    EXPECT_FALSE(enabledOnDisk(1));
    EXPECT_EQ(store.FindComponent(wxS("held")), nullptr);
    // Switching off must not reload: the fixture's reload would put an item back into the store.
    EXPECT_EQ(handlers[0]->reloads, 0);

    Command(ID_MENU_CALENDAR_FIRST); // on: started, reloaded and committed
    EXPECT_TRUE(handlers[0]->enabled);
    EXPECT_TRUE(enabledOnDisk(1));
    EXPECT_EQ(handlers[0]->starts, 1);
    EXPECT_EQ(handlers[0]->reloads, 1);
    EXPECT_NE(store.FindComponent(wxS("from-Cal1")), nullptr);

    Command(ID_MENU_CALENDAR_FIRST + 1); // the position without a handler: nothing
    Command(ID_MENU_DISABLE_ALL_CALENDARS);
    EXPECT_FALSE(handlers[0]->enabled);
    EXPECT_FALSE(handlers[1]->enabled);
    // Position 3 in the file is Cal3, handlers[1] here; the gap does not shift what is written.
    EXPECT_FALSE(enabledOnDisk(3));
    EXPECT_TRUE(store.GetComponents().empty());

    Command(ID_MENU_ENABLE_ALL_CALENDARS);
    EXPECT_TRUE(handlers[0]->enabled && handlers[1]->enabled);
    EXPECT_TRUE(enabledOnDisk(1) && enabledOnDisk(3));
    // Its first reload in this test, since it was enabled from the start and has only now been off
    // and on again.
    EXPECT_EQ(handlers[1]->reloads, 1);
    EXPECT_NE(store.FindComponent(wxS("from-Cal3")), nullptr);
}

TEST_F(MenuTest, WindowTogglesChangeWindowVisibleAndSkipEmptySlots)
{
    const auto visible = [&](const char* id) { return config.WindowVisible.Get(wxS("Skin"), id); };
    // With no tray icon here, hiding every window would ask whether that was meant (and show them again).
    config.CheckHiddenWindows = false;
    // The offset is the slot in the window set, so + 2 is Calendar.1, the third slot.
    Command(ID_MENU_WINDOW_FIRST + 2);
    EXPECT_FALSE(visible("Calendar.1"));
    EXPECT_TRUE(visible("Calendar"));
    Command(ID_MENU_WINDOW_FIRST + 1); // the empty slot
    Command(ID_MENU_HIDE_ALL_WINDOWS);
    EXPECT_FALSE(visible("Calendar") || visible("Calendar.1") || visible("Todo & Notes"));
    // Read from the settings directly to show that the change was stored. The "?" would appear if
    // the entry were missing, so it cannot be confused with a stored 0.
    EXPECT_EQ(wxConfigBase::Get()->Read(wxS("/OverriddenSettings/Skin/Calendar/WindowVisible"), wxS("?")), wxS("0"));
    Command(ID_MENU_SHOW_ALL_WINDOWS);
    EXPECT_TRUE(visible("Calendar") && visible("Calendar.1") && visible("Todo & Notes"));
}

TEST_F(MenuTest, MonthCommandsMoveTheDisplayedMonth)
{
    CUtil::SetNowOverride(wxDateTime(10, wxDateTime::Feb, 2026, 12, 0, 0));
    struct Case
    {
        int id;
        wxDateTime expected;
    };
    // The month command takes its year from the clock, 2026, while the next and previous commands
    // start from the displayed May 2024.
    const Case cases[] = {
        {ID_MENU_MONTH_FIRST + 2, wxDateTime(1, wxDateTime::Mar, 2026)}, // the current year, not the shown one
        {ID_MENU_CURRENT_MONTH, wxDateTime(1, wxDateTime::Feb, 2026)},
        {ID_MENU_NEXT_MONTH, wxDateTime(1, wxDateTime::Jun, 2024)},
        {ID_MENU_PREV_MONTH, wxDateTime(1, wxDateTime::Apr, 2024)},
        {ID_MENU_NEXT_YEAR, wxDateTime(1, wxDateTime::May, 2025)},
        {ID_MENU_PREV_YEAR, wxDateTime(1, wxDateTime::May, 2023)},
    };
    for (const Case& c : cases)
    {
        // Set back for each case. April and June have no 31st, so stepping from this day must not
        // spill into another month; the expected date is the first of the month throughout.
        wxGetApp().SetDisplayDate(wxDateTime(31, wxDateTime::May, 2024));
        Command(c.id);
        EXPECT_EQ(wxGetApp().GetDisplayDate(), c.expected) << c.id;
    }
}

TEST_F(MenuTest, RefreshIsPostedAndExitEndsTheMainLoop)
{
    Command(ID_MENU_REFRESH);
    // The command only posts its request, so the check waits for the event to arrive, for at most
    // five seconds.
    ASSERT_TRUE(::Test::WaitFor([&] { return m_Commands.Count(ID_CMD_REFRESH) == 1; }, 5000));

    // The exit command, chosen while the main loop runs, ends it.
    bool chosen = false;
    // Queued before the loop starts and run once it handles events. MainLoop below returns only
    // when the exit command has ended it, so reaching the check after it is part of the test.
    wxTheApp->CallAfter(
        [&]
        {
            chosen = true;
            Command(wxID_EXIT);
        });
    wxTheApp->MainLoop();
    EXPECT_TRUE(chosen);
}

TEST_F(MenuTest, DeletingOneInstanceOfASeriesWritesAnExdateAndTheWholeSeriesGoesOrStays)
{
    // The calendar comes from the plug-in manager, which tells the store that it can write.
    ::Test::ScopedPlugins plugins{{{::Test::ProgramDir() + wxS("plugins/IcsFilePlugin.so"), wxS("IcsFilePlugin.so")}}};
    ASSERT_EQ(wxGetApp().GetPluginManager()->GetPlugins().size(), 1u);
    // Locals are destroyed in reverse order, so this guard, declared after the plug-ins, acts
    // before they go, even when a failed ASSERT leaves the test early.
    struct HandlersGoFirst
    {
        CComponentStore& store;
        ~HandlersGoFirst() { store.Clear(wxString(), true); } // before their library is unloaded
    } handlersGoFirst{store};
    CCalendarHandler* home = PluginTest::AddCalendar(store, wxS("Home"), m_File);
    ASSERT_NE(home, nullptr);
    const auto fileItem = [&](const char* uid) -> icalcomponent*
    {
        // Static, so the parsed tree outlives the call that returns a pointer into it. The next
        // call replaces the tree, so a pointer is good only until then.
        static PluginTest::ComponentPtr parsed;
        parsed = PluginTest::ParseFile(m_File);
        for (icalcomponent* cal : PluginTest::Calendars(parsed.get()))
            for (icalcomponent* child : PluginTest::Children(cal))
                if (Value(child, "UID") == uid) return child;
        return nullptr;
    };
    const auto count = [](icalcomponent* comp, icalproperty_kind kind)
    { return comp ? icalcomponent_count_properties(comp, kind) : -1; };

    struct Case
    {
        const char* kind;
        int answer;
        int exdates; ///< -1: the item left the file
        bool completed;
    };
    // Yes removes the one instance by an EXDATE, No removes the whole series, and Cancel changes
    // nothing. For a task, Yes also writes a COMPLETED property.
    const Case cases[] = {
        {"VEVENT", wxID_YES, 1, false},    {"VTODO", wxID_YES, 1, true},     {"VEVENT", wxID_NO, -1, false},
        {"VEVENT", wxID_CANCEL, 0, false}, {"VTODO", wxID_CANCEL, 0, false},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        // A new UID for each case, because items that a case keeps remain in the file and must not
        // be taken for the next one.
        const std::string uid = "series-" + std::to_string(++n);
        ComponentEntry* entry =
            AddItem(c.kind,
                    "UID:" + uid + "\nSUMMARY:Weekly\nDTSTART:20260105T090000Z\n" +
                        (std::string(c.kind) == "VTODO" ? "DUE:20260105T100000Z\n" : "") + "RRULE:FREQ=WEEKLY",
                    home, true);
        ASSERT_NE(entry, nullptr);
        ASSERT_NE(fileItem(uid.c_str()), nullptr) << "written by the commit";
        control.MenuItems = {entry};
        // The series starts on 5 January and repeats weekly, so the 12th is its second instance.
        // This is the date that the EXDATE has to name.
        control.MenuDate = wxDateTime(12, wxDateTime::Jan, 2026);
        ::Test::MessageRecorder answers({c.answer});
        // The offset picks the entry of MenuItems, here the first and only one.
        Command(ID_MENU_DELETE_ITEM_FIRST);
        ASSERT_EQ(answers.Messages().size(), 1u) << uid;
        EXPECT_EQ(answers.Messages()[0].header, wxS("Do you want to delete this item?"));
        EXPECT_NE(answers.Messages()[0].text.Find(wxS("Weekly")), wxNOT_FOUND);

        // Parsed anew from the file, so the checks below see what was really written and not what
        // the store holds.
        icalcomponent* written = fileItem(uid.c_str());
        if (c.exdates < 0)
        {
            EXPECT_EQ(written, nullptr) << uid;
            EXPECT_EQ(store.FindComponent(uid), nullptr) << uid;
            EXPECT_TRUE(control.MenuItems.empty()) << "the menu context forgets the deleted entry";
            // With the item gone there are no properties left to compare.
            continue;
        }
        ASSERT_NE(written, nullptr) << uid;
        EXPECT_EQ(count(written, ICAL_EXDATE_PROPERTY), c.exdates) << uid;
        if (c.exdates)
        {
            EXPECT_EQ(Value(written, "EXDATE"), "20260112") << uid;
        }
        EXPECT_EQ(count(written, ICAL_COMPLETED_PROPERTY), c.completed ? 1 : 0) << uid;
    }
}

TEST_F(MenuTest, DeletingAOneOffItemOrSeveralAsksOnlyWithConfirmationsOn)
{
    AddCalendars(1);
    struct Case
    {
        int id;
        int items;
        bool confirm;
        // -1 stands where no question is expected, so that there is no answer to give.
        int answer;
        bool deleted;
    };
    const Case cases[] = {
        {ID_MENU_DELETE_EVENT, 1, true, wxID_NO, false},  {ID_MENU_DELETE_EVENT, 1, true, wxID_YES, true},
        {ID_MENU_DELETE_EVENT, 1, false, -1, true},       {ID_MENU_DELETE_ITEMS, 2, true, wxID_NO, false},
        {ID_MENU_DELETE_ITEMS, 2, true, wxID_YES, true},  {ID_MENU_DELETE_ITEMS, 2, false, -1, true},
        {ID_MENU_DELETE_ITEMS, 0, true, wxID_YES, false}, // nothing to delete: no question
    };
    for (const Case& c : cases)
    {
        // Rebuilt from fresh commits, because a case that deleted its items leaves nothing for the
        // next one to use.
        control.MenuItems.clear();
        for (int i = 0; i < c.items; ++i)
            control.MenuItems.push_back(AddItem("VEVENT",
                                                "UID:one-" + std::to_string(i) + "\nSUMMARY:One " + std::to_string(i) +
                                                    "\nDTSTART:20260105T090000Z",
                                                handlers[0]));
        control.MenuDate = wxDateTime(5, wxDateTime::Jan, 2026);
        config.ShowDeleteConfirmations = c.confirm;
        ::Test::MessageRecorder answers({c.answer});
        Command(c.id);
        // One question covers all the items together, so two items still give one message.
        EXPECT_EQ(answers.Messages().size(), c.confirm && c.items > 0 ? 1u : 0u) << c.id;
        if (c.confirm && c.items == 2)
        {
            // The question lists the summary of each item on a line of its own, in the order of
            // the menu context.
            EXPECT_EQ(answers.Messages()[0].text, wxS("One 0\nOne 1\n"));
        }
        for (int i = 0; i < c.items; ++i)
            EXPECT_EQ(store.FindComponent(wxString::Format(wxS("one-%d"), i)) == nullptr, c.deleted)
                << c.id << " " << i;
        EXPECT_EQ(control.MenuItems.empty(), c.deleted || c.items == 0) << "deleted entries leave the menu context";
        // A second delete of the same menu finds nothing to delete and asks nothing.
        ::Test::MessageRecorder again({wxID_YES});
        // Run with the menu context the first deletion left behind; if that still held entries,
        // this call would act on deleted ones.
        if (c.deleted) Command(c.id);
        EXPECT_TRUE(again.Messages().empty());
    }
}

namespace
{
/// The open top-level windows of that name that are not on their way out.
std::vector<wxWindow*> OpenWindows(const wxString& name)
{
    std::vector<wxWindow*> found;
    for (wxWindow* window : wxTopLevelWindows)
        if (window->GetName() == name && !window->IsBeingDeleted() && !wxPendingDelete.Member(window))
            found.push_back(window);
    return found;
}

void CloseAll(const wxString& name)
{
    // OpenWindows returns a copy, so destroying cannot disturb the loop. The wait that follows has
    // a condition that never holds: it runs its full 50 milliseconds, in which the toolkit can
    // delete the windows.
    for (wxWindow* window : OpenWindows(name)) window->Destroy();
    ::Test::WaitFor([&] { return false; }, 50);
}
} // namespace

TEST_F(MenuTest, EditorCommandsOpenTheEditorOfTheItemsKind)
{
    AddCalendars(1);
    ComponentEntry* event = AddItem("VEVENT", "UID:e\nDTSTART:20260105T090000Z", handlers[0]);
    ComponentEntry* task = AddItem("VTODO", "UID:t\nDUE:20260105T090000Z", handlers[0]);
    ComponentEntry* fixedEvent =
        AddItem("VEVENT", "UID:fe\nDTSTART:20260105T090000Z\nX-SORVANDINE-READONLY:1", handlers[0]);
    ComponentEntry* fixedTask = AddItem("VTODO", "UID:ft\nX-SORVANDINE-READONLY:1", handlers[0]);
    struct Case
    {
        int id;
        std::vector<ComponentEntry*> items;
        const wxChar* opens; ///< null: nothing
        size_t warnings = 0;
    };
    // The offset picks the item: with an event and a task, + 1 opens the task editor and + 2 lies
    // past the end and opens nothing. The edit command for events opens an editor even without an
    // item.
    const Case cases[] = {
        {ID_MENU_OPEN_ITEM_FIRST, {event, task}, DIALOG_NAME_EVENT},
        {ID_MENU_OPEN_ITEM_FIRST + 1, {event, task}, DIALOG_NAME_TODO},
        {ID_MENU_OPEN_ITEM_FIRST + 2, {event, task}, nullptr},
        {ID_MENU_EDIT_EVENT, {}, DIALOG_NAME_EVENT},
        {ID_MENU_EDIT_TASK, {task}, DIALOG_NAME_TODO},
        {ID_MENU_NEW_TASK, {}, DIALOG_NAME_TODO},
        {wxID_NEW, {}, DIALOG_NAME_EVENT},
        // A read-only item: a warning and no editor, whichever command opens it.
        {ID_MENU_OPEN_ITEM_FIRST, {fixedEvent}, nullptr, 1},
        {ID_MENU_OPEN_ITEM_FIRST + 1, {event, fixedTask}, nullptr, 1},
        {ID_MENU_EDIT_EVENT, {fixedEvent}, nullptr, 1},
        {ID_MENU_EDIT_TASK, {fixedTask}, nullptr, 1},
    };
    for (const Case& c : cases)
    {
        control.MenuItems = c.items;
        ::Test::MessageRecorder messages;
        Command(c.id);
        EXPECT_EQ(messages.Messages().size(), c.warnings) << c.id;
        // Turned into a string so that the comparisons go by text and not by address; null becomes
        // an empty string that equals neither name.
        const wxString opens = c.opens ? c.opens : wxS("");
        EXPECT_EQ(OpenWindows(DIALOG_NAME_EVENT).size(), opens == DIALOG_NAME_EVENT ? 1u : 0u) << c.id;
        // Both kinds are counted in each case, so an extra editor of the wrong kind fails as well.
        EXPECT_EQ(OpenWindows(DIALOG_NAME_TODO).size(), opens == DIALOG_NAME_TODO ? 1u : 0u) << c.id;
        CloseAll(DIALOG_NAME_EVENT);
        CloseAll(DIALOG_NAME_TODO);
    }
}

TEST_F(MenuTest, NewEventFromTheTrayMenuIsForNowNotForADayAnEarlierMenuLeftBehind)
{
    AddCalendars(1);
    const wxDateTime now(18, wxDateTime::Mar, 2026, 9, 30);
    CUtil::SetNowOverride(now);
    const wxDateTime dayMenu(3, wxDateTime::Feb, 2026);
    struct Case
    {
        const wxChar* rightClickAction;
        wxDateTime opensOn; ///< the day the new event's start date shows
    };
    // A right click that runs the skin's own action leaves the menu context alone.
    const Case cases[] = {{wxS(""), now}, {wxS("OnTrayRight"), dayMenu}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rightClickAction);
        CConfig::SetVariable(wxS(""), wxS("TrayIcon"), wxS("RightClickAction"), c.rightClickAction);
        // A calendar's day menu was the last one opened.
        std::vector<ComponentEntry*> none;
        // Leaves 3 February in the menu context, the day that a new event would otherwise take
        // over.
        wxGetApp().GetSkinContext().Requests()->SetMenuContext(wxS("Skin"), wxS("calendar"), none, &dayMenu);
        CTrayIcon tray(wxGetApp().GetSkinContext());
        // With an empty action the right click belongs to the main menu and the leftover day is
        // dropped. With the skin's own action the context stays, so the event opens on 3 February.
        tray.OnRightDown();
        Command(wxID_NEW); // "New event" of the main menu that opens on the release
        const std::vector<wxWindow*> editors = OpenWindows(DIALOG_NAME_EVENT);
        ASSERT_EQ(editors.size(), 1u);
        // Yields null if the control is missing or of another kind, which is checked before it is
        // used.
        auto* start = dynamic_cast<wxDatePickerCtrl*>(editors[0]->FindWindow(ID_EDITOR_START_DATE));
        ASSERT_NE(start, nullptr);
        // Compares the day alone, since the picker holds no time while now carries 9:30.
        EXPECT_EQ(start->GetValue().FormatISODate(), c.opensOn.FormatISODate());
        CloseAll(DIALOG_NAME_EVENT);
    }
}

TEST_F(MenuTest, TheManagerOptionsAndAboutOpenOnceAndAWindowOnItsWayOutIsNotRaised)
{
    const std::pair<int, const wxChar*> cases[] = {{ID_MENU_MANAGER, DIALOG_NAME_MANAGER},
                                                   {wxID_PREFERENCES, DIALOG_NAME_OPTIONS},
                                                   {wxID_ABOUT, DIALOG_NAME_ABOUT}};
    for (const auto& [id, name] : cases)
    {
        Command(id);
        const std::vector<wxWindow*> first = OpenWindows(name);
        ASSERT_EQ(first.size(), 1u) << name;
        Command(id); // raised, not opened again
        // The same pointer in a list of one: the second command has neither opened another window
        // nor replaced the first.
        EXPECT_EQ(OpenWindows(name), first) << name;
        EXPECT_TRUE(first[0]->IsShown()) << name;

        // Closed by the user, the window waits for the toolkit to delete it: the command opens a new one.
        first[0]->Destroy();
        Command(id);
        const std::vector<wxWindow*> second = OpenWindows(name);
        ASSERT_EQ(second.size(), 1u) << name;
        // The first window is still waiting for its deletion, so its address is taken and a
        // different pointer really means a new window.
        EXPECT_NE(second[0], first[0]) << name;
        CloseAll(name);
    }
}
