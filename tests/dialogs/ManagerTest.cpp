// Tests of the manager window in a real window built from the program's layout, on a store with two
// calendars of the iCalendar plug-in: the cell texts and sort rules, the search over hidden columns,
// the column settings, the refresh that keeps the selected positions, opening an item, and the commands
// on the rows (menu states, delete, copy, move, categories, select all, export and import), read back
// from the store and from the calendars' files.
#include "app/DropTarget.h"
#include "app/Sorvandine.h"
#include "core/Commands.h"
#include "core/Config.h"
#include "core/Util.h"
#include "data/ComponentStore.h"
#include "dialogs/DialogDayRange.h"
#include "dialogs/DialogPrint.h"
#include "dialogs/Dialogs.h"
#include "dialogs/ManagerList.h"
#include "plugins/PluginTestSupport.h"
#include "dialogs/MultiChoiceAnswer.h"
#include "support/ScopedTimeZone.h"
#include "windows/TestHost.h"

#include <gtest/gtest.h>
#include <wx/calctrl.h>
#include <wx/checklst.h>
#include <wx/choicdlg.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <functional>
#include <string>
#include <vector>

namespace ManagerTesting
{
using PluginTest::Value;

// A moment in March 2026, the month in which these tests take place: March(5, 9, 45) is 5 March
// 2026, 09:45. The casts are there because wxDateTime takes its parts in a narrower type than int.
wxDateTime March(int day, int hour = 0, int minute = 0)
{
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), wxDateTime::Mar, 2026,
                      static_cast<wxDateTime::wxDateTime_t>(hour), static_cast<wxDateTime::wxDateTime_t>(minute));
}
// Expected texts are made with the CUtil formatters rather than spelled out, so the comparisons
// don't depend on how dates look on the machine that runs the tests.
wxString DateText(const wxDateTime& date) { return CUtil::FormatDate(date); }
wxString DateTimeText(const wxDateTime& date) { return CUtil::FormatDate(date) + wxS(" ") + CUtil::FormatTime(date); }

/// The store and settings of the application with two calendars of the iCalendar plug-in, "Home" and
/// "Work", each in its own file, on a fixed clock in UTC.
class ManagerTest : public PluginTest::HandlerTest
{
protected:
    // Brings settings, clock and calendars to a known state before a test opens a manager. The
    // clock stands at 2 March 2026, 09:17, shortly before the dates that the items use.
    void SetUp() override
    {
        PluginTest::HandlerTest::SetUp();
        // Lets a test see afterwards what was requested of the application, such as the count in
        // requests.saved that the delete test reads.
        context.SetRequests(&requests);
        CUtil::SetNowOverride(March(2, 9, 17));
        home = PluginTest::AddCalendar(store, wxS("Home"), m_File);
        work = PluginTest::AddCalendar(store, wxS("Work"), m_WorkFile);
        ASSERT_TRUE(home && work);
        config.CalendarIds.clear();
        config.CalendarIds.Add(wxS("Home"));
        config.CalendarIds.Add(wxS("Work"));
        config.ShowDeleteConfirmations = true;
        // Columns are listed in the order of their ids, so a position in the list equals the
        // column id: position 3 is the Summary. Tests that set other columns lose this equality
        // and have to count positions.
        config.ManagerEventColumns = wxS("0,1,2,3,4,5,6,7,8");
        config.ManagerEventColumnSizes.clear();
        config.ManagerTodoColumns = wxS("0,1,2,3,4,5,6,7,8,9,10");
        config.ManagerTodoColumnSizes.clear();
    }
    void TearDown() override
    {
        // Managers and editors left open by a test go first, while the store and settings they
        // work on still exist. Windows already marked for deletion are skipped, so that Destroy
        // isn't called on them twice.
        for (wxWindow* window : wxTopLevelWindows)
            if (!window->IsBeingDeleted() &&
                (window->GetName() == DIALOG_NAME_MANAGER || window->GetName() == DIALOG_NAME_EVENT ||
                 window->GetName() == DIALOG_NAME_TODO))
                window->Destroy();
        // An idle round deletes the windows whose destruction was put off. It has to come before
        // the store is cleared.
        wxTheApp->ProcessIdle();
        store.Clear(wxString(), true);
        // The overridden clock is static state of CUtil and would otherwise carry over into the
        // tests that run next.
        CUtil::SetNowOverride(wxInvalidDateTime);
    }

    // Parses the lines into a component and hands it to the store, which gets the raw pointer
    // through release(). The flush brings it into the calendar files, where FileUids can read it.
    // A failing assertion leaves this helper but not the calling test.
    void Add(const char* kind, const std::string& lines, std::vector<CCalendarHandler*> calendars)
    {
        PluginTest::ComponentPtr comp = PluginTest::Make(kind, lines);
        ASSERT_TRUE(store.AddComponent(comp.release(), calendars, MODE_WRITE));
        ASSERT_TRUE(store.FlushComponents());
    }

    // The window is created on the heap and not deleted by the caller: TearDown finds it by its
    // name. Tests that never import leave the importer empty.
    CDialogManager* Open(CDialogManager::Importer importer = CDialogManager::Importer())
    {
        auto* manager = new CDialogManager(context, std::move(importer));
        manager->Show();
        return manager;
    }

    /// The texts of a visible column, top to bottom.
    static std::vector<wxString> Column(const CDialogManager* manager, int column)
    {
        // The column is a position among the visible ones, not an id. With the columns "3,9",
        // position 0 is the Summary and position 1 the priority.
        std::vector<wxString> texts;
        for (long row = 0; row < manager->GetRowCount(); ++row) texts.push_back(manager->GetCellText(row, column));
        return texts;
    }
    // Adds rows to the selection and leaves the earlier ones selected, so a test that wants a
    // fresh selection clears it first with SetItemState on row -1. The menus are then brought up
    // to date explicitly, before a test reads their states.
    static void Select(CDialogManager* manager, std::initializer_list<long> rows)
    {
        for (long row : rows) manager->GetList()->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        manager->UpdateMenus();
    }
    static std::vector<long> Selected(const CDialogManager* manager) { return manager->GetList()->GetSelectedRows(); }
    // Sends the command straight to the window and waits for its handler, including a modal dialog
    // that the handler opens. Whether the menu entry is enabled isn't looked at.
    static void Menu(CDialogManager* manager, int id)
    {
        wxCommandEvent command(wxEVT_MENU, id);
        command.SetEventObject(manager);
        manager->GetEventHandler()->ProcessEvent(command);
    }
    /// The row whose Summary (a visible column of the default settings, position 3) is the text.
    static long RowOf(const CDialogManager* manager, const wxString& summary)
    {
        // Asks the row's item by column id, not the visible cell, so the result doesn't depend on
        // the column settings. With equal summaries the first row wins, and -1 means that no row
        // has the text.
        for (long row = 0; row < manager->GetRowCount(); ++row)
            if (manager->GetRowItem(row)->GetText(MANAGER_COLUMN_SUMMARY) == summary) return row;
        return -1;
    }

    /// The UIDs of the items in the file, as it holds them now.
    std::vector<std::string> FileUids(const wxString& file)
    {
        // Parses the file again on each call, so the answer is what was written and not what the
        // store holds in memory. Time zone blocks are left out because they aren't items. Sorting
        // makes the result independent of the order in the file.
        std::vector<std::string> uids;
        PluginTest::ComponentPtr parsed = PluginTest::ParseFile(file);
        for (icalcomponent* cal : PluginTest::Calendars(parsed.get()))
            for (icalcomponent* child : PluginTest::Children(cal))
                if (icalcomponent_isa(child) != ICAL_VTIMEZONE_COMPONENT) uids.push_back(Value(child, "UID"));
        std::sort(uids.begin(), uids.end());
        return uids;
    }

    ::Test::ScopedTimeZone m_Zone{"UTC"};
    ::Test::ScopedPlugins m_Plugins{
        {{::Test::ProgramDir() + wxS("plugins/IcsFilePlugin.so"), wxS("IcsFilePlugin.so")}}};
    // Shorthands for the objects that the base fixture's application owns. The window under test
    // works on the same store and settings, so a change made through these references reaches it.
    CConfig& config = m_App.Config();
    CComponentStore& store = m_App.Store();
    CCalendarHandler* home = nullptr;
    CCalendarHandler* work = nullptr;
    // Lies in the directory of the base fixture, next to m_File, which serves Home.
    const wxString m_WorkFile = m_Dir / wxS("work.ics");
    WindowTest::AppContext context;
    WindowTest::RequestRecorder requests;
};
} // namespace ManagerTesting

using namespace ManagerTesting;

// Each table entry holds the source of an event, its calendars and the nine texts expected for it.
// The events are stored first, then one manager shows them together, and a task is added to prove
// that it stays out of the event view.
TEST_F(ManagerTest, EventCellsShowTheirDatesAlarmRecurrenceAndTextsByTheirRules)
{
    std::vector<CCalendarHandler*> onlyHome{home}, both{home, work};
    struct Row
    {
        std::string lines;
        std::vector<CCalendarHandler*> calendars;
        std::vector<wxString> cells; // column ids 0 to 8
    };
    // The times follow from the sources. An alarm 15 minutes before 10:00 shows 09:45, and a start
    // of 08:00 with PT2H ends at 10:00. The absolute trigger of 11:00 is shown as 12:00, the start
    // of its event.
    const std::vector<Row> rows = {
        // An all-day event of 10 and 11 March: its end shows its last day, without a time.
        {"UID:a\nSUMMARY:Fair\nDTSTART;VALUE=DATE:20260310\nDTEND;VALUE=DATE:20260312",
         onlyHome,
         {DateText(March(10)), DateText(March(11)), "", "Fair", "", "Single", "", "Home", ""}},
        // A timed event with an alarm, categories (translated, joined), links removed, a description's
        // line breaks as blanks, in two calendars.
        {"UID:b\nSUMMARY:See [[http://x.org][the dentist]]\nDTSTART:20260305T100000Z\nDTEND:20260305T113000Z\n"
         "LOCATION:Main street\nDESCRIPTION:Bring\\nthe card\nCATEGORIES:Health\nCATEGORIES:Errands\n"
         "RRULE:FREQ=WEEKLY\nBEGIN:VALARM\nACTION:DISPLAY\nTRIGGER:-PT15M\nEND:VALARM",
         both,
         {DateTimeText(March(5, 10)), DateTimeText(March(5, 11, 30)), DateTimeText(March(5, 9, 45)), "See the dentist",
          "Health; Errands", "Weekly", "Main street", "Home; Work", "Bring the card"}},
        // DURATION in place of DTEND; an hourly rule names no frequency; an alarm without TRIGGER shows
        // none, and the columns after it keep their texts.
        {"UID:c\nSUMMARY:Pulse\nDTSTART:20260306T080000Z\nDURATION:PT2H\nRRULE:FREQ=HOURLY;COUNT=3\n"
         "LOCATION:Lab\nBEGIN:VALARM\nACTION:DISPLAY\nEND:VALARM",
         onlyHome,
         {DateTimeText(March(6, 8)), DateTimeText(March(6, 10)), "", "Pulse", "", "", "Lab", "Home", ""}},
        // An absolute trigger counts as the start; no end at all.
        {"UID:d\nSUMMARY:Call\nDTSTART:20260307T120000Z\nRRULE:FREQ=DAILY\n"
         "BEGIN:VALARM\nACTION:DISPLAY\nTRIGGER;VALUE=DATE-TIME:20260307T110000Z\nEND:VALARM",
         onlyHome,
         {DateTimeText(March(7, 12)), "", DateTimeText(March(7, 12)), "Call", "", "Daily", "", "Home", ""}},
    };
    for (const Row& row : rows) Add("VEVENT", row.lines, row.calendars);
    Add("VTODO", "UID:t\nSUMMARY:A task", {home});

    CDialogManager* manager = Open();
    ASSERT_EQ(manager->GetTitle(), wxS("Manager .:. Sorvandine2"));
    ASSERT_EQ(manager->GetRowCount(), 4) << "the events only";
    ASSERT_EQ(manager->GetList()->GetColumnCount(), 9);
    wxListItem title;
    // The mask selects what GetColumn fills in; without it the title would stay empty.
    title.SetMask(wxLIST_MASK_TEXT);
    manager->GetList()->GetColumn(1, title);
    EXPECT_EQ(title.GetText(), wxS("End"));
    for (const Row& row : rows)
    {
        // The rows are found by their summary because the list sorts by start. Fair, the first
        // entry of the table, starts on 10 March and therefore comes after the others in the
        // window.
        const long at = RowOf(manager, row.cells[3]);
        ASSERT_GE(at, 0) << row.lines;
        for (int column = 0; column < 9; ++column)
            EXPECT_EQ(manager->GetCellText(at, column), row.cells[static_cast<size_t>(column)])
                << row.lines << "\ncolumn " << column;
    }
}

// Checks three columns of the task view, at positions 1, 9 and 10 of the full column list. The
// sources vary one at a time what a task can leave out.
TEST_F(ManagerTest, TaskCellsShowDueStatusAndPriority)
{
    struct Row
    {
        std::string lines;
        wxString due, priority, status;
    };
    // Without DUE the end is worked out from start and duration: 08:00 plus PT1H gives 09:00. A
    // priority of 0 reads "None", while a missing one leaves the cell empty. The status gets the
    // completion date or the percentage in brackets when the task has one, and a task without
    // STATUS counts as "Needs Action".
    const std::vector<Row> rows = {
        {"UID:1\nSUMMARY:one\nDUE:20260310T170000Z\nPRIORITY:0\nSTATUS:COMPLETED", DateTimeText(March(10, 17)), "None",
         "Completed"},
        {"UID:2\nSUMMARY:two\nDUE;VALUE=DATE:20260311\nPRIORITY:1\nSTATUS:COMPLETED\nCOMPLETED:20260309T120000Z",
         DateText(March(11)), "High", "Completed (" + March(9, 12).Format(wxS("%x")) + ")"},
        {"UID:3\nSUMMARY:three\nDTSTART:20260312T080000Z\nDURATION:PT1H\nPRIORITY:5\nSTATUS:IN-PROCESS\n"
         "PERCENT-COMPLETE:40",
         DateTimeText(March(12, 9)), "Medium", "In Progress (40%)"},
        {"UID:4\nSUMMARY:four\nPRIORITY:9\nSTATUS:CANCELLED", "", "Low", "Cancelled"},
        {"UID:5\nSUMMARY:five", "", "", "Needs Action"},
    };
    for (const Row& row : rows) Add("VTODO", row.lines, {home});
    CDialogManager* manager = Open();
    // A new manager shows events, so the view has to be switched before the tasks can be counted.
    manager->ShowTasks(true);
    ASSERT_EQ(manager->GetRowCount(), 5);
    ASSERT_EQ(manager->GetList()->GetColumnCount(), 11);
    wxListItem title;
    title.SetMask(wxLIST_MASK_TEXT);
    manager->GetList()->GetColumn(1, title);
    EXPECT_EQ(title.GetText(), wxS("Due"));
    wxMenuBar* bar = manager->GetMenuBar();
    // Switching the view also renames the second menu and its first entry. GetLabelText strips the
    // mnemonic marks before the comparison.
    EXPECT_EQ(wxMenuItem::GetLabelText(bar->GetMenuLabel(1)), wxS("Todo"));
    EXPECT_EQ(bar->GetMenu(1)->FindItemByPosition(0)->GetItemLabelText(), wxS("New Todo..."));
    for (const Row& row : rows)
    {
        // Reads the summary back out of the source lines, which saves a further field in the
        // table. The temporary component lives until the end of the whole expression, so the
        // pointer taken from it is good during the call.
        const long at = RowOf(manager, Value(PluginTest::Make("VTODO", row.lines).get(), "SUMMARY"));
        ASSERT_GE(at, 0);
        EXPECT_EQ(manager->GetCellText(at, 1), row.due) << row.lines;
        EXPECT_EQ(manager->GetCellText(at, 9), row.priority) << row.lines;
        EXPECT_EQ(manager->GetCellText(at, 10), row.status) << row.lines;
    }
}

// Both views are filled before the manager opens. The items are added out of order, so a list that
// wasn't sorted at all would fail the checks.
TEST_F(ManagerTest, SortingPutsMissingDatesFirstCountsPriorityNoneAsTenAndIgnoresCase)
{
    for (const char* lines :
         {"UID:p0\nSUMMARY:zero\nPRIORITY:0", "UID:p9\nSUMMARY:nine\nPRIORITY:9", "UID:pn\nSUMMARY:unset",
          "UID:p1\nSUMMARY:one\nPRIORITY:1", "UID:p2\nSUMMARY:two\nPRIORITY:2"})
        Add("VTODO", lines, {home});
    for (const char* lines :
         {"UID:e1\nSUMMARY:beta\nDTSTART:20260305T100000Z", "UID:e2\nSUMMARY:Alpha",
          "UID:e3\nSUMMARY:ALPHA\nDTSTART:20260301T100000Z", "UID:e4\nSUMMARY:gamma\nDTSTART:20260303T100000Z"})
        Add("VEVENT", lines, {home});
    // Leaves the task view two columns, Summary at position 0 and priority at position 1.
    // SortByColumn and Column below take these positions, not the ids 3 and 9.
    config.ManagerTodoColumns = wxS("3,9");
    CDialogManager* manager = Open();

    // Events: a fill sorts by the first column (Start) ascending, the event without a start first.
    EXPECT_EQ(manager->GetSortState(), 1);
    // "Alpha" has no start and leads; the others follow with 1, 3 and 5 March.
    EXPECT_EQ(Column(manager, 3), (std::vector<wxString>{"Alpha", "ALPHA", "gamma", "beta"}));
    // The sort state packs two facts into one number: its size is the column position plus one,
    // its sign the direction. So 1 is the first column ascending, -1 the same descending, and 4
    // the column at position 3 ascending. The added one is needed because zero has no sign.
    manager->SortByColumn(0);
    EXPECT_EQ(manager->GetSortState(), -1) << "the same header again reverses";
    EXPECT_EQ(Column(manager, 3), (std::vector<wxString>{"beta", "gamma", "ALPHA", "Alpha"}));
    manager->SortByColumn(3);
    EXPECT_EQ(manager->GetSortState(), 4) << "another header sorts ascending";
    // "Alpha" and "ALPHA" are equal to the sort, so either may come first. The first two are
    // therefore compared in lower case, which leaves their order open.
    std::vector<wxString> summaries = Column(manager, 3);
    EXPECT_EQ(summaries[0].Lower(), wxS("alpha"));
    EXPECT_EQ(summaries[1].Lower(), wxS("alpha")) << "summaries that differ in case only are equal";
    EXPECT_EQ(summaries[2], wxS("beta"));
    EXPECT_EQ(summaries[3], wxS("gamma"));

    // Tasks by priority: none first, then 1, 2, 9, then 0 (as 10).
    manager->ShowTasks(true);
    // A missing priority ranks below 1 and the value 0 ranks as 10, which puts it behind 9.
    manager->SortByColumn(1);
    EXPECT_EQ(Column(manager, 0), (std::vector<wxString>{"unset", "one", "two", "nine", "zero"}));
    // Reversing turns the whole list round, including the task without a priority, which now comes
    // last instead of keeping its place at the top.
    manager->SortByColumn(1);
    EXPECT_EQ(Column(manager, 0), (std::vector<wxString>{"zero", "nine", "two", "one", "unset"}));
}

// Runs in two parts: first several windows that differ in their column settings, then one window
// with Summary and Start, in which the other columns are hidden but still searched.
TEST_F(ManagerTest, SearchMatchesHiddenColumnsAndTheColumnSettingsChooseOrderAndWidths)
{
    // The texts searched for below are spread over the description, the location and the calendar
    // name, so a match tells which hidden column was read.
    Add("VEVENT", "UID:a\nSUMMARY:Review\nDTSTART:20260305T100000Z\nDESCRIPTION:quarterly numbers", {home});
    Add("VEVENT", "UID:b\nSUMMARY:Lunch\nDTSTART:20260306T100000Z\nLOCATION:Quay", {home});
    Add("VEVENT", "UID:c\nSUMMARY:Walk\nDTSTART:20260307T100000Z", {work});

    struct Case
    {
        const char* columns;
        const char* sizes;
        std::vector<int> ids;
        std::vector<int> widths;
    };
    // Widths are handed out after the unusable ids have been dropped. In "3,42,-1,0" the ids 3 and
    // 0 remain and take 120 and 60, and the 50 is left over. A column for which no width is given
    // gets 80.
    const Case cases[] = {
        {"3,0", "200", {3, 0}, {200, 80}},
        {"3,42,-1,0", "120,60,50", {3, 0}, {120, 60}}, // ids out of range are left out
        {"8", "", {8}, {80}},
    };
    for (const Case& c : cases)
    {
        config.ManagerEventColumns = c.columns;
        config.ManagerEventColumnSizes = c.sizes;
        CDialogManager* manager = Open();
        EXPECT_EQ(manager->GetColumns(), c.ids) << c.columns;
        ASSERT_EQ(manager->GetList()->GetColumnCount(), static_cast<int>(c.widths.size())) << c.columns;
        for (size_t i = 0; i < c.widths.size(); ++i)
            EXPECT_EQ(manager->GetList()->GetColumnWidth(static_cast<int>(i)), c.widths[i]) << c.columns << " " << i;
        // The window is really gone before the next round, so that the next manager starts from
        // the changed settings and no older one is left beside it.
        manager->Destroy();
        wxTheApp->ProcessIdle();
    }

    config.ManagerEventColumns = wxS("3,0");
    config.ManagerEventColumnSizes = wxS("200");
    CDialogManager* manager = Open();
    // The widths come back in the form in which the settings store them, with the default of 80
    // filled in for the second column.
    EXPECT_EQ(manager->GetColumnWidths(), wxS("200,80"));
    auto* search = wxDynamicCast(manager->FindWindow(ID_MANAGER_SEARCH), wxTextCtrl);
    ASSERT_NE(search, nullptr);
    struct Search
    {
        const char* text;
        std::vector<wxString> summaries;
    };
    // Matching ignores case and looks anywhere in the text: "ARTERL" is found in "quarterly", and
    // "qua" in both "Quay" and "quarterly". The results are in order of Summary because that is
    // the first column here, and a fill sorts by the first column.
    const Search searches[] = {
        {"ARTERL", {"Review"}},            // inside a word of the hidden Description
        {"qua", {"Lunch", "Review"}},      // the hidden Location and Description
        {"work", {"Walk"}},                // the hidden Calendars column
        {"", {"Lunch", "Review", "Walk"}}, // nothing typed: every row, by Summary
        {"nothing like it", {}},
    };
    for (const Search& s : searches)
    {
        // SetValue sends the text event, unlike ChangeValue, so the filter runs just as it does
        // while the user types.
        search->SetValue(s.text); // the change event filters
        EXPECT_EQ(Column(manager, 0), s.summaries) << s.text;
    }

    // A resize that ends stores the widths in the settings (the file is written later).
    manager->GetList()->SetColumnWidth(1, 140);
    // Setting a width from code isn't a drag by the user, so the event that ends such a drag is
    // sent by hand.
    wxListEvent drag(wxEVT_LIST_COL_END_DRAG, ID_MANAGER_LIST);
    drag.SetEventObject(manager->GetList());
    manager->GetList()->GetEventHandler()->ProcessEvent(drag);
    // Lets whatever the handler has queued run before the settings are read.
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(config.ManagerEventColumnSizes, wxS("200,140"));
    EXPECT_EQ(config.ManagerEventColumns, wxS("3,0")) << "the order is never written";
}

// Tests the path by which other windows announce a change: the store is altered behind the
// manager's back, then a refresh command is posted to it.
TEST_F(ManagerTest, TheRefreshCommandKeepsTheSelectedPositionsAndTheSort)
{
    // Row 0 starts on 10 March and Row 5 on 15 March, so the number in the summary follows the
    // order of the starts.
    for (int i = 0; i < 6; ++i)
        Add("VEVENT",
            "UID:r" + std::to_string(i) + "\nSUMMARY:Row " + std::to_string(i) + "\nDTSTART:202603" +
                std::to_string(10 + i) + "T100000Z",
            {home});
    CDialogManager* manager = Open();
    // The fill has already sorted by this column ascending, so one more call reverses it. The rows
    // then hold r5, r4, r3, r2, r1, r0.
    manager->SortByColumn(0); // descending by start: Row 5 first
    Select(manager, {1, 3});
    ASSERT_EQ(manager->GetRowItem(1)->GetUid(), wxS("r4"));

    // An editor saves an item that sorts to the top and renames another, then tells the manager.
    Add("VEVENT", "UID:new\nSUMMARY:Latest\nDTSTART:20260330T100000Z", {home});
    // The UID is already in the store, hence MODE_OVERWRITE. The start stays at 10 March, so the
    // renamed item keeps the last row and just its text changes.
    ASSERT_TRUE(
        store.AddComponent(PluginTest::Make("VEVENT", "UID:r0\nSUMMARY:Renamed\nDTSTART:20260310T100000Z").release(),
                           {home}, MODE_WRITE | MODE_OVERWRITE));
    ASSERT_TRUE(store.FlushComponents());
    // The manager is looked up by its window name, as a sender without a pointer to it would do.
    // The event is queued as a copy, and nothing happens until the pending events are processed.
    wxWindow::FindWindowByName(DIALOG_NAME_MANAGER)
        ->GetEventHandler()
        ->AddPendingEvent(wxCommandEvent(wxEVT_CONTROL_COMMAND, ID_CMD_MANAGER_REFRESH));
    wxTheApp->ProcessPendingEvents();

    EXPECT_EQ(manager->GetRowCount(), 7);
    EXPECT_EQ(manager->GetSortState(), -1) << "the sort stays";
    EXPECT_EQ(manager->GetCellText(0, 3), wxS("Latest"));
    // The new item at the top pushes the others down by one. Rows 1 and 3, which held r4 and r2,
    // now hold r5 and r3, and they stay selected.
    EXPECT_EQ(Selected(manager), (std::vector<long>{1, 3})) << "positions, not items";
    EXPECT_EQ(manager->GetRowItem(1)->GetUid(), wxS("r5"));
    EXPECT_EQ(manager->GetCellText(6, 3), wxS("Renamed")) << "a changed item is read again";
    EXPECT_EQ(manager->GetCellText(5, 3), wxS("Row 1")) << "an unchanged one keeps its texts";
}

// Covers how the number of selected rows drives the menus, then the keys: Ctrl+A in the list and
// Escape for the window.
TEST_F(ManagerTest, MenuStatesFollowTheSelectionAndControlASelectsEveryRow)
{
    for (int i = 0; i < 3; ++i)
        Add("VEVENT", "UID:m" + std::to_string(i) + "\nSUMMARY:Item " + std::to_string(i), {home});
    CDialogManager* manager = Open();
    wxMenuBar* bar = manager->GetMenuBar();
    // Writes the states as seven digits, 1 for enabled, in the order Delete, Edit, Copy, Move,
    // Categories, New, Print. The last two don't depend on the selection, and the second digit,
    // Edit, needs exactly one row.
    auto states = [&]
    {
        std::string text;
        for (int id : {ID_MANAGER_DELETE, ID_MANAGER_EDIT, ID_MANAGER_COPY, ID_MANAGER_MOVE, ID_MANAGER_CATEGORIES,
                       ID_MANAGER_NEW, ID_MANAGER_PRINT})
            text += bar->IsEnabled(id) ? "1" : "0";
        return text;
    };
    EXPECT_EQ(states(), "0000011") << "nothing selected";
    Select(manager, {1});
    EXPECT_EQ(states(), "1111111") << "one row";
    // Select adds to the selection, so row 1 is still selected and this makes two rows.
    Select(manager, {2});
    EXPECT_EQ(states(), "1011111") << "two rows: no Edit";

    wxWindow* keys = manager->GetList()->GetKeyWindow();
    ASSERT_NE(keys, manager->GetList()) << "the list's rows area takes the keys";
    // Builds the key event by hand and sends it to the part of the list that receives key presses.
    // The handler has finished when the call returns.
    auto press = [&](int code, bool control)
    {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = code;
        key.SetControlDown(control);
        key.SetEventObject(keys);
        keys->GetEventHandler()->ProcessEvent(key);
    };
    // Row -1 stands for the whole list, so this clears the selection that is left from above.
    manager->GetList()->SetItemState(-1, 0, wxLIST_STATE_SELECTED);
    press('A', false);
    EXPECT_TRUE(Selected(manager).empty()) << "the plain A selects nothing";
    press('A', true);
    EXPECT_EQ(Selected(manager), (std::vector<long>{0, 1, 2}));
    EXPECT_EQ(states(), "1011111");

    // Escape closes the window.
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    // Escape goes through the character hook, which a window gets ahead of the ordinary key
    // events, so it is sent to the manager itself and not to the list.
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(manager);
    manager->GetEventHandler()->ProcessEvent(escape);
    wxTheApp->ProcessIdle();
    // A closed window may remain in this list while its deletion is pending, so being marked for
    // deletion counts as closed.
    for (wxWindow* window : wxTopLevelWindows)
        EXPECT_FALSE(window->GetName() == DIALOG_NAME_MANAGER && !window->IsBeingDeleted());
}

// Walks through three deletions: refused, confirmed, and made with the Delete key while
// confirmations are off.
TEST_F(ManagerTest, DeleteAsksWhenConfirmationsAreOnAndRemovesWholeSeriesFromTheFile)
{
    Add("VEVENT", "UID:keep\nSUMMARY:Keep\nDTSTART:20260305T100000Z", {home});
    Add("VEVENT", "UID:series\nSUMMARY:Series\nDTSTART:20260306T100000Z\nRRULE:FREQ=DAILY;COUNT=9", {home});
    // Stored in both calendars, so that its deletion can be checked in two files.
    Add("VEVENT", "UID:single\nSUMMARY:Single\nDTSTART:20260307T100000Z", {home, work});
    CDialogManager* manager = Open();

    Select(manager, {RowOf(manager, wxS("Series"))});
    {
        ::Test::MessageRecorder answers({wxNO});
        Menu(manager, ID_MANAGER_DELETE);
        ASSERT_EQ(answers.Messages().size(), 1u);
        // Text and header are joined, so the check holds whichever of the two carries the
        // question.
        EXPECT_EQ(answers.Messages()[0].text + answers.Messages()[0].header,
                  wxS("Do you want to delete the selected item(s)?"));
    }
    // The refused deletion leaves the row selected, so the same command can be given again below
    // without another Select.
    EXPECT_EQ(manager->GetRowCount(), 3) << "No keeps everything";
    EXPECT_NE(store.FindComponent(wxS("series")), nullptr);
    {
        ::Test::MessageRecorder answers({wxYES});
        Menu(manager, ID_MANAGER_DELETE);
        EXPECT_EQ(answers.Messages().size(), 1u);
    }
    EXPECT_EQ(manager->GetRowCount(), 2);
    EXPECT_EQ(store.FindComponent(wxS("series")), nullptr) << "the whole series";
    // One recurring event is one item in the file, so deleting it takes its nine days away at
    // once. The other two UIDs are untouched.
    EXPECT_EQ(FileUids(m_File), (std::vector<std::string>{"keep", "single"}));
    EXPECT_GE(requests.saved, 1) << "the windows are redrawn";

    // Without confirmations the Delete key deletes at once.
    config.ShowDeleteConfirmations = false;
    // The Delete key acts on the selection, so anything left from the first deletion is cleared
    // before the next row is chosen.
    manager->GetList()->SetItemState(-1, 0, wxLIST_STATE_SELECTED);
    Select(manager, {RowOf(manager, wxS("Single"))});
    ::Test::MessageRecorder answers;
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_DELETE;
    manager->GetList()->GetKeyWindow()->GetEventHandler()->ProcessEvent(key);
    EXPECT_TRUE(answers.Messages().empty());
    EXPECT_EQ(Column(manager, 3), (std::vector<wxString>{"Keep"}));
    EXPECT_EQ(FileUids(m_File), (std::vector<std::string>{"keep"}));
    // The item was stored in both calendars and has to disappear from both files, not just from
    // one.
    EXPECT_TRUE(FileUids(m_WorkFile).empty());
}

// Copy and Move differ in what happens to the old calendar: after Copy the item is in Home and
// Work, after Move just in Work. Both files are read to tell the two apart.
TEST_F(ManagerTest, CopyAddsTheOtherCalendarAndMoveLeavesOnlyIt)
{
    Add("VEVENT", "UID:x\nSUMMARY:Trip\nDTSTART:20260305T100000Z\nDTSTAMP:20260101T000000Z", {home});
    Add("VEVENT", "UID:y\nSUMMARY:Stay\nDTSTART:20260306T100000Z\nDTSTAMP:20260101T000000Z", {home});
    CDialogManager* manager = Open();
    Select(manager, {RowOf(manager, wxS("Trip"))});
    {
        ::Test::MessageRecorder messages;
        ::Test::MultiChoiceAnswer choice({wxS("Work")});
        // The answer object stands in for the user at the calendar choice and picks Work. The
        // offer includes Home too, although the item is already there.
        Menu(manager, ID_MANAGER_COPY);
        EXPECT_TRUE(choice.answered);
        EXPECT_EQ(choice.offered, (std::vector<wxString>{"Home", "Work"}));
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].header, wxS("Operation finished!"));
        EXPECT_EQ(messages.Messages()[0].text, wxS("Copied 1 items to these calendars:\nWork\n"));
    }
    EXPECT_EQ(FileUids(m_File), (std::vector<std::string>{"x", "y"}));
    // The copy keeps its UID. It is the same item with a second calendar, which is why the manager
    // goes on showing one row for it, with both names.
    EXPECT_EQ(FileUids(m_WorkFile), (std::vector<std::string>{"x"}));
    EXPECT_EQ(manager->GetCellText(RowOf(manager, wxS("Trip")), 7), wxS("Home; Work"));
    EXPECT_EQ(Selected(manager).size(), 1u) << "the selection stays";

    // Without this the first item would still be selected and would be moved along with the
    // second.
    manager->GetList()->SetItemState(-1, 0, wxLIST_STATE_SELECTED);
    Select(manager, {RowOf(manager, wxS("Stay"))});
    {
        ::Test::MessageRecorder messages;
        ::Test::MultiChoiceAnswer choice({wxS("Work")});
        Menu(manager, ID_MANAGER_MOVE);
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].text, wxS("Moved 1 items to these calendars:\nWork\n"));
    }
    // "x" stays in Home because it was copied, while "y" was moved and is gone from here.
    EXPECT_EQ(FileUids(m_File), (std::vector<std::string>{"x"})) << "home's file no longer holds the moved item";
    EXPECT_EQ(FileUids(m_WorkFile), (std::vector<std::string>{"x", "y"}));

    // Cancel, and OK without a calendar, say the same.
    for (bool cancel : {true, false})
    {
        ::Test::MessageRecorder messages;
        ::Test::MultiChoiceAnswer choice({}, cancel);
        // Neither round chooses a calendar: the first cancels the choice, the second confirms it
        // empty. Both have to end in the same message and leave the items alone.
        Menu(manager, ID_MANAGER_COPY);
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].text, wxS("You need to select at least one calendar for the events."));
    }
    // Tasks cannot go where no calendar takes them... but both calendars take tasks; a disabled one is
    // no candidate.
    work->SetEnabled(false);
    // With both calendars disabled there is nothing to offer, so no answer for a choice is set up
    // here. The command has to stop at the message.
    home->SetEnabled(false);
    {
        ::Test::MessageRecorder messages;
        Menu(manager, ID_MANAGER_COPY);
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].text,
                  wxS("There are no calendars available that are able to store the items."));
    }
    // Puts the calendars back as the fixture made them.
    work->SetEnabled(true);
    home->SetEnabled(true);
}

// Goes through the three ways of leaving the category choice: cancelled, confirmed with names, and
// confirmed empty. After each one the file is read, because an empty choice and a cancelled one
// must not be confused.
TEST_F(ManagerTest, CategoriesAreSetAndClearedInTheFileAndCancelChangesNothing)
{
    // The offered names are those the settings file holds.
    config.Categories = wxS("Zeta;Business;Holiday");
    // Writing the settings and reading them back makes sure that the file holds these names, since
    // the offer is taken from there.
    config.WriteSettings(true);
    config.ReadSettings();
    // "Old" isn't among the configured names, so it isn't offered, and it shows later that a new
    // choice replaces the former categories instead of adding to them.
    Add("VEVENT", "UID:c1\nSUMMARY:One\nCATEGORIES:Old\nDTSTAMP:20260101T000000Z", {home});
    Add("VEVENT", "UID:c2\nSUMMARY:Two\nDTSTAMP:20260101T000000Z", {home});
    CDialogManager* manager = Open();
    Select(manager, {0, 1});
    // Reads an item's categories from the file and joins them with a bar. An item that isn't found
    // gives "<missing>", which keeps it apart from an item without categories, whose text is
    // empty.
    auto categories = [&](const char* uid)
    {
        PluginTest::ComponentPtr parsed = PluginTest::ParseFile(m_File);
        for (icalcomponent* cal : PluginTest::Calendars(parsed.get()))
            for (icalcomponent* child : PluginTest::Children(cal))
                if (Value(child, "UID") == uid)
                {
                    wxArrayString names;
                    CUtil::GetTextProperties(child, ICAL_CATEGORIES_PROPERTY, names);
                    return wxJoin(names, '|');
                }
        return wxString(wxS("<missing>"));
    };
    {
        ::Test::MultiChoiceAnswer choice({wxS("Holiday"), wxS("Business")}, true);
        // Names are prepared for the choice even though it is cancelled, so an unchanged file
        // shows that they were ignored.
        Menu(manager, ID_MANAGER_CATEGORIES);
        EXPECT_TRUE(choice.answered);
    }
    EXPECT_EQ(categories("c1"), wxS("Old")) << "Cancel";
    {
        ::Test::MultiChoiceAnswer choice({wxS("Holiday"), wxS("Business")});
        Menu(manager, ID_MANAGER_CATEGORIES);
        ASSERT_TRUE(choice.answered);
        // The names are offered in alphabetical order, although the settings list Zeta first.
        EXPECT_EQ(choice.offered, (std::vector<wxString>{"Business", "Holiday", "Zeta"}));
    }
    // The stored order is that of the offer, not the order in which the test named its choice.
    // Both selected items get the same categories.
    EXPECT_EQ(categories("c1"), wxS("Business|Holiday"));
    EXPECT_EQ(categories("c2"), wxS("Business|Holiday"));
    EXPECT_EQ(manager->GetCellText(0, 4), wxS("Business; Holiday"));
    {
        ::Test::MultiChoiceAnswer choice({});
        // Confirmed without a name. In contrast to the cancelled choice above, this has to reach
        // the file.
        Menu(manager, ID_MANAGER_CATEGORIES);
    }
    EXPECT_EQ(categories("c1"), wxString()) << "OK with nothing chosen removes them all";
    EXPECT_EQ(categories("c2"), wxString());
}

// Exports to files, reads them back by UID and then imports the first one, so the import works on
// what the export produced.
TEST_F(ManagerTest, ExportWritesTheSelectedRowsOrEveryShownRowAndImportAddsToTheChosenCalendar)
{
    // Items x0 to x3 are "Blue", x4 to x9 "Red". The starts rise with the number, so in the
    // default sort row i holds item xi.
    for (int i = 0; i < 10; ++i)
        Add("VEVENT",
            "UID:x" + std::to_string(i) + "\nSUMMARY:" + (i < 4 ? "Blue " : "Red ") + std::to_string(i) +
                "\nDTSTART:202603" + std::to_string(10 + i) + "T100000Z",
            {home});
    // The manager doesn't know how to import by itself: it calls the function it is given here,
    // which passes the work on to the drop target's import.
    CDialogManager* manager = Open([](CCalendarHandler* handler, const wxString& file, wxWindow* parent)
                                   { return CDropTarget::ImportFile(handler, file, parent, false); });
    // Import and Export are the first two entries of the first menu, each with one submenu entry
    // per plug-in that can do it. One plug-in is loaded, so each has a single entry, and the index
    // 0 passed to Export and Import below means that plug-in.
    wxMenu* fileMenu = manager->GetMenuBar()->GetMenu(0);
    wxMenu* importMenu = fileMenu->FindItemByPosition(0)->GetSubMenu();
    wxMenu* exportMenu = fileMenu->FindItemByPosition(1)->GetSubMenu();
    ASSERT_TRUE(importMenu && exportMenu);
    ASSERT_EQ(importMenu->GetMenuItemCount(), 1u);
    ASSERT_EQ(exportMenu->GetMenuItemCount(), 1u);
    EXPECT_EQ(importMenu->FindItemByPosition(0)->GetId(), ID_MANAGER_IMPORT_FIRST);
    EXPECT_EQ(exportMenu->FindItemByPosition(0)->GetId(), ID_MANAGER_EXPORT_FIRST);
    EXPECT_EQ(importMenu->FindItemByPosition(0)->GetItemLabelText(), wxS("iCalendar Format"));

    const wxString two = m_Dir / wxS("two.ics");
    // Rows 2 and 7 are the items x2 and x7, one blue and one red. The selection decides what is
    // exported, not the search.
    Select(manager, {2, 7});
    {
        ::Test::MessageRecorder messages;
        EXPECT_TRUE(manager->Export(0, two));
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].header + messages.Messages()[0].text, wxS("Exported 2 events successfully."));
    }
    EXPECT_EQ(FileUids(two), (std::vector<std::string>{"x2", "x7"}));

    // Nothing selected: the rows the search lets through, not the whole store.
    manager->GetList()->SetItemState(-1, 0, wxLIST_STATE_SELECTED);
    // The lower-case text finds the four "Blue" summaries. With no row selected, the export falls
    // back to the rows that are still shown.
    wxDynamicCast(manager->FindWindow(ID_MANAGER_SEARCH), wxTextCtrl)->SetValue(wxS("blue"));
    const wxString blue = m_Dir / wxS("blue.ics");
    EXPECT_TRUE(manager->Export(0, blue));
    EXPECT_EQ(FileUids(blue), (std::vector<std::string>{"x0", "x1", "x2", "x3"}));

    // The exported file imported into Work (the choice is asked: two calendars can take it).
    wxDynamicCast(manager->FindWindow(ID_MANAGER_SEARCH), wxTextCtrl)->SetValue(wxString());
    // Takes Home off the settings' list of calendars before the import. The items in the file came
    // from Home and are expected in the file of Work.
    config.CalendarIds.Remove(wxS("Home"));
    store.Clear(wxS("Work"), false);
    {
        ::Test::MessageRecorder messages;
        manager->Import(0, two);
    }
    EXPECT_EQ(FileUids(m_WorkFile), (std::vector<std::string>{"x2", "x7"}));
    // An import replaces the item's calendars by the chosen ones; the list shows it at once.
    EXPECT_EQ(manager->GetCellText(RowOf(manager, wxS("Red 7")), 7), wxS("Work")) << "the list is read again";

    // A file the importer cannot read.
    ::Test::MessageRecorder messages;
    // No file of this name was created, so the import has to fail. The last message is the one
    // compared, which allows others to come before it.
    manager->Import(0, m_Dir / wxS("missing.ics"));
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_EQ(messages.Messages().back().header + messages.Messages().back().text, wxS("Import failed!"));
}

// Covers three ways to an editor: activating a row, the Edit command, and opening a row whose item
// no longer exists.
TEST_F(ManagerTest, ADoubleClickedRowOpensItsEditorAndNewFollowsTheView)
{
    Add("VEVENT", "UID:ev\nSUMMARY:Concert\nDTSTART:20260305T200000Z", {home});
    Add("VTODO", "UID:td\nSUMMARY:Tickets", {home});
    CDialogManager* manager = Open();
    // The event that the list sends on a double click, made by hand. The handler takes the row
    // from m_itemIndex.
    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, ID_MANAGER_LIST);
    activated.m_itemIndex = 0;
    activated.SetEventObject(manager->GetList());
    manager->GetList()->GetEventHandler()->ProcessEvent(activated);
    // The editor is found by its window name. The cast gives null both when no such window exists
    // and when it is of another class, and the assertion covers the two cases.
    auto* editor = dynamic_cast<CDialogComponent*>(wxWindow::FindWindowByName(DIALOG_NAME_EVENT));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetUid(), wxS("ev"));
    EXPECT_TRUE(editor->IsShown());

    // The editor's Save tells the open manager, which shows the new summary.
    wxDynamicCast(editor->FindWindow(ID_EDITOR_SUMMARY), wxTextCtrl)->SetValue(wxS("Opera"));
    // Saving is given as the editor's own menu command. The manager learns of it through a queued
    // event, so the pending events have to run before its cell is read.
    wxCommandEvent save(wxEVT_MENU, ID_EDITOR_MENU_SAVE);
    save.SetEventObject(editor);
    editor->GetEventHandler()->ProcessEvent(save);
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(manager->GetCellText(0, 3), wxS("Opera"));

    manager->ShowTasks(true);
    // The task view holds one row, so row 0 is "Tickets". Edit needs exactly one selected row.
    Select(manager, {0});
    Menu(manager, ID_MANAGER_EDIT);
    auto* task = dynamic_cast<CDialogComponent*>(wxWindow::FindWindowByName(DIALOG_NAME_TODO));
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->GetUid(), wxS("td"));

    // A row whose item has left the store opens nothing.
    task->Destroy();
    wxTheApp->ProcessIdle();
    // Deletes in the store directly and doesn't tell the manager, whose list therefore still has
    // the row. OpenRow has to cope with an item that can't be found any more.
    store.DeleteComponents(wxArrayString(1, wxS("td")));
    manager->OpenRow(0);
    EXPECT_EQ(wxWindow::FindWindowByName(DIALOG_NAME_TODO), nullptr);
}

// The print command blocks in a modal dialog, so a timer does the work of the user: it reads the
// dialog, changes the choice and closes it, and the checks follow once the command has returned.
TEST_F(ManagerTest, PrintOffersTheSelectedRowsAndAllRowsInTheModalPrintDialog)
{
    for (int i = 0; i < 5; ++i)
        Add("VEVENT",
            "UID:p" + std::to_string(i) + "\nSUMMARY:Print row " + std::to_string(i) + "\nDTSTART:202603" +
                std::to_string(10 + i) + "T100000Z",
            {home});
    CDialogManager* manager = Open();
    // After the reversal row r holds "Print row" with the number 4 - r.
    manager->SortByColumn(0); // descending by start: rows 1 and 3 hold "Print row 3" and "Print row 1"
    Select(manager, {1, 3});

    // Which of the five summaries the document names, in the order of the rows.
    auto named = [](const wxString& html)
    {
        // The "<" after the number ties the match to the end of the text, where the next tag
        // begins. The loop counts down, so the numbers come out from 4 to 0 wherever they stand in
        // the document.
        std::vector<wxString> names;
        for (int i = 4; i >= 0; --i)
            if (html.Contains(wxString::Format(wxS("Print row %d<"), i)))
                names.push_back(wxString::Format(wxS("%d"), i));
        return names;
    };
    // These are filled by the timer while the dialog is open and checked after it has closed. The
    // dialog and its controls no longer exist by then.
    bool seen = false;
    int selectedChoice = -1;
    bool selectedOffered = false;
    wxString selectedHtml, allHtml;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER,
               [&](wxTimerEvent&)
               {
                   // The modal dialog runs its own event loop, in which the timer keeps firing.
                   // Until the dialog is up the loop finds nothing and the next tick tries again;
                   // seen and Stop keep the dialog from being handled twice.
                   for (wxWindow* window : wxTopLevelWindows)
                       if (auto* dialog = dynamic_cast<CDialogPrint*>(window); dialog && dialog->IsModal() && !seen)
                       {
                           seen = true;
                           timer.Stop();
                           auto* range = wxDynamicCast(dialog->FindWindow(ID_PRINT_RANGE), wxRadioBox);
                           if (range)
                           {
                               // The initial state has to be read before the selection is changed
                               // further down.
                               selectedChoice = range->GetSelection();
                               selectedOffered = range->IsItemEnabled(PRINT_SELECTED_ROWS);
                               selectedHtml = dialog->GetHtml();
                               // SetSelection sends no event, so the document is asked for again
                               // after it and not taken from a notification.
                               range->SetSelection(PRINT_ALL_ROWS);
                               allHtml = dialog->GetHtml();
                           }
                           // Close, as the user presses it.
                           wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
                           // The button press is sent to the dialog, whose handling of it ends the
                           // modal loop and lets the menu command return.
                           press.SetEventObject(dialog->FindWindow(wxID_OK));
                           dialog->GetEventHandler()->ProcessEvent(press);
                       }
               });
    timer.Start(50);
    Menu(manager, ID_MANAGER_PRINT); // returns once the modal dialog has closed
    // Needed for the case in which no dialog appeared, since the timer would then still be
    // running.
    timer.Stop();

    ASSERT_TRUE(seen) << "no modal print dialog";
    EXPECT_EQ(selectedChoice, PRINT_SELECTED_ROWS) << "the selection is what is printed first";
    EXPECT_TRUE(selectedOffered);
    // Rows 1 and 3 hold the numbers 3 and 1.
    EXPECT_EQ(named(selectedHtml), (std::vector<wxString>{wxS("3"), wxS("1")})) << selectedHtml;
    EXPECT_EQ(named(allHtml), (std::vector<wxString>{wxS("4"), wxS("3"), wxS("2"), wxS("1"), wxS("0")})) << allHtml;
    for (wxWindow* window : wxTopLevelWindows)
        EXPECT_EQ(dynamic_cast<CDialogPrint*>(window), nullptr) << "the print dialog is gone";
}

// Two parts without the fixture: the dialog's first values on a fixed clock, then an export that
// asks for a range before it starts.
TEST(ManagerDayRange, OpensOnTodayAndAYearLaterAndCancelStopsTheExport)
{
    // With today at 15 March 2025 the range must end on 15 March 2026. The inner block closes the
    // dialog before the clock is given back.
    CUtil::SetNowOverride(wxDateTime(15, wxDateTime::Mar, 2025, 12, 0));
    {
        CDialogDayRange dialog(nullptr, wxID_ANY, wxString());
        EXPECT_EQ(dialog.GetTitle(), wxS("Select the day range .:. Sorvandine2"));
        EXPECT_EQ(dialog.GetFrom().Format(wxS("%Y-%m-%d")), wxS("2025-03-15"));
        EXPECT_EQ(dialog.GetTo().Format(wxS("%Y-%m-%d")), wxS("2026-03-15"));
        EXPECT_NE(dialog.FindWindow(wxID_OK), nullptr);
        EXPECT_NE(dialog.FindWindow(wxID_CANCEL), nullptr);
    }
    CUtil::SetNowOverride(wxInvalidDateTime);

    // A plug-in that exports only single instances: the range is asked first; Cancel writes nothing,
    // OK goes on to its (failing) export.
    ::Test::TempDir dir;
    ::Test::ScopedAppObjects app;
    ::Test::ScopedPlugins plugins(
        ::Test::ScopedPlugins::Files{{wxS("FixtureRangeExport.so"), wxS("FixtureRangeExport.so")}});
    WindowTest::AppContext context;
    auto* manager = new CDialogManager(context);
    // Makes sure that index 0, used by the export below, stands for the fixture plug-in.
    ASSERT_EQ(manager->GetExporterCount(), 1u);
    EXPECT_EQ(manager->GetImporterCount(), 0u);
    for (int answer : {wxID_CANCEL, wxID_OK})
    {
        bool shown = false;
        wxTimer timer;
        // Export blocks while the range is asked for, so the timer answers in its place: EndModal
        // makes the dialog return the given button.
        timer.Bind(wxEVT_TIMER,
                   [&](wxTimerEvent&)
                   {
                       for (wxWindow* window : wxTopLevelWindows)
                           if (auto* range = dynamic_cast<CDialogDayRange*>(window); range && range->IsModal())
                           {
                               shown = true;
                               timer.Stop();
                               range->EndModal(answer);
                           }
                   });
        timer.Start(50);
        ::Test::MessageRecorder messages;
        // Both answers lead to false, for different reasons: after Cancel the export isn't
        // started, after OK the plug-in's export fails. The messages checked below tell the two
        // apart.
        EXPECT_FALSE(manager->Export(0, dir / wxS("out.ics")));
        EXPECT_TRUE(shown);
        if (answer == wxID_CANCEL)
            EXPECT_TRUE(messages.Messages().empty()) << "Cancel stops the export";
        else
        {
            ASSERT_EQ(messages.Messages().size(), 1u);
            EXPECT_EQ(messages.Messages()[0].header + messages.Messages()[0].text, wxS("Export failed!"));
        }
    }
    // No fixture cleans up here, so the window is destroyed and deleted while the context and the
    // plug-ins, declared before it, still exist.
    manager->Destroy();
    wxTheApp->ProcessIdle();
}

// Whether a calendar is online is decided by the name of its plug-in, which has to match exactly:
// the lower-case spelling in the last entry doesn't count.
TEST(ManagerOnline, CalendarsOfTheOnlineServicesAreOnlineAndLocalFilesAreNot)
{
    const struct
    {
        const wchar_t* plugin;
        bool online;
    } cases[] = {
        {L"Google Calendar", true},   {L"Remember The Milk", true},      {L"Network Shared Calendar", true},
        {L"iCalendar Format", false}, {L"Sorvandine Ini Format", false}, {L"google calendar", false},
    };
    for (const auto& c : cases)
    {
        // The calendar is built directly from a plug-in name, without a store or a loaded plug-in.
        // Its own name is the same in each round, so the plug-in name is what makes the
        // difference.
        CCalendarHandler calendar(nullptr, L"Cal", c.plugin);
        EXPECT_EQ(CDialogManager::IsOnlineCalendar(calendar), c.online) << ::Test::Text(c.plugin);
    }
}
