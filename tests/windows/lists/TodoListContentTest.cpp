// Tests of the task list's content as data, on a real store whose calendars are iCalendar files of the
// plug-in: the records of each sort order with their groups and headers, a task listed once per
// category, the hide options, the row template chain, the progress of a row, custom positions, and
// moving a task into another group (written to its file).
#include "windows/lists/TodoListContent.h"
#include "app/Sorvandine.h"
#include "core/Config.h"
#include "core/MenuIds.h"
#include "core/Util.h"
#include "data/ComponentStore.h"
#include "plugins/PluginTestSupport.h"
#include "support/ScopedTimeZone.h"
#include "windows/TestCatalog.h"

#include <gtest/gtest.h>
#include <wx/intl.h>
#include <wx/menu.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
using PluginTest::Text;
using PluginTest::Value;

/// Local date and time.
wxDateTime Local(int month, int day, int hour = 0, int minute = 0)
{
    // The enum wxDateTime::Month starts at 0 for January, so the month is passed less one:
    // Local(3, 2) is 2 March 2026. The year is fixed, and the time is read in the zone that holds
    // at the call.
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), static_cast<wxDateTime::Month>(month - 1), 2026,
                      static_cast<wxDateTime::wxDateTime_t>(hour), static_cast<wxDateTime::wxDateTime_t>(minute));
}

/// The store of the application with the calendars Home and Work, each an iCalendar file of the
/// plug-in. The clock stands at Monday 2 March 2026, 09:00 local time; dates show as "%Y-%m-%d".
class TodoListContentTest : public PluginTest::HandlerTest
{
protected:
    void SetUp() override
    {
        // The base goes first. A fatal failure in here keeps the test body from running, so the
        // bodies can use home and work without checking them.
        PluginTest::HandlerTest::SetUp();
        CUtil::SetNowOverride(Now());
        home = PluginTest::AddCalendar(store, wxS("Home"), m_File);
        work = PluginTest::AddCalendar(store, wxS("Work"), m_WorkFile);
        ASSERT_TRUE(home && work);
        config.DateFormat = wxS("%Y-%m-%d");
        // With these off a row's text is the bare summary and a task that starts later is listed.
        // Tests turn on what they examine.
        options.showLocation = false;
        options.showDueTime = false;
        options.hideComing = false;
    }
    void TearDown() override
    {
        // m_Plugins belongs to this class and m_App to the base, so the destructors would drop the
        // plug-in before the store. The explicit clear reverses that. After it home and work point
        // to nothing usable.
        store.Clear(wxString(), true); // the handlers go before their library
        // The override is static state of CUtil and outlives the fixture, so an invalid date is
        // set to keep this clock out of later tests.
        CUtil::SetNowOverride(wxInvalidDateTime);
    }

    // 09:00 in Berlin on this winter date is 08:00 UTC, which is why the stamps read from the
    // files begin with 20260302T08.
    static wxDateTime Now() { return Local(3, 2, 9, 0); }

    /// A task of the lines (UID first) in the calendars, written to their files by the commit.
    void AddTask(const std::string& lines, std::initializer_list<CCalendarHandler*> calendars = {})
    {
        // Without calendars given, the task goes to Home. The store gets the component by
        // release(), so nothing here frees it. The flush matters to tests that read the files
        // straight afterwards. A failed ASSERT leaves this helper but not the test that called it.
        std::vector<CCalendarHandler*> list(calendars);
        if (list.empty()) list.push_back(home);
        ASSERT_TRUE(store.AddComponent(PluginTest::Make("VTODO", lines).release(), list, MODE_WRITE));
        ASSERT_TRUE(store.FlushComponents());
    }

    /// The records as "header|title" (with the options' texts).
    std::vector<std::string> Rows()
    {
        // The records are built anew from the store and the present options at every call, so a
        // test changes an option and calls again. An order without groups gives an empty header
        // and rows such as "|Alpha". Under a custom order the call also hands out positions, so it
        // is not a pure read.
        std::vector<std::string> rows;
        for (const TodoListEntry& record : TodoList::BuildRecords(store, options, Now(), &config))
            rows.push_back(Text(record.HeaderText) + "|" + Text(record.Text));
        return rows;
    }

    /// The record of the title in the group (the first one when the group is empty).
    TodoListEntry Record(const std::string& title, const std::string& header = std::string())
    {
        // A task in two categories has two records, and the header tells them apart. The entry is
        // returned as a copy because the vector ends with the loop. A miss is recorded as a
        // failure that does not stop the test, and a default entry comes back.
        for (const TodoListEntry& record : TodoList::BuildRecords(store, options, Now(), &config))
            if (Text(record.Text) == title && (header.empty() || Text(record.HeaderText) == header)) return record;
        ADD_FAILURE() << "no record " << title << " under " << header;
        return TodoListEntry();
    }

    /// The task of the uid as the file holds it now (null when absent).
    icalcomponent* FileItem(const std::string& uid, const wxString& file = wxString())
    {
        // The file is parsed again at each call, so the result shows what was written and not what
        // the store holds in memory. The returned pointer belongs to m_Parsed and dies at the next
        // call, also one made through FileCategories.
        m_Parsed = PluginTest::ParseFile(file.empty() ? m_File : file);
        for (icalcomponent* cal : PluginTest::Calendars(m_Parsed.get()))
            for (icalcomponent* child : PluginTest::Children(cal))
                if (Value(child, "UID") == uid) return child;
        return nullptr;
    }

    /// Every CATEGORIES value of the task in the file, in order, joined by ",".
    std::string FileCategories(const std::string& uid)
    {
        icalcomponent* item = FileItem(uid);
        // A marker that differs from "", which stands for a task that is there but has no
        // category.
        if (!item) return "<missing>";
        wxArrayString values;
        CUtil::GetTextProperties(item, ICAL_CATEGORIES_PROPERTY, values);
        // The NUL escape character turns escaping off in wxJoin, so a comma inside a value stays
        // as it is.
        return Text(wxJoin(values, wxS(','), wxS('\0')));
    }

    ::Test::ScopedTimeZone zone{"Europe/Berlin"};
    ::Test::ScopedPlugins m_Plugins{
        {{::Test::ProgramDir() + wxS("plugins/IcsFilePlugin.so"), wxS("IcsFilePlugin.so")}}};
    // References into the inherited application object: a position set through config is the one
    // BuildRecords sees.
    CConfig& config = m_App.Config();
    CComponentStore& store = m_App.Store();
    CCalendarHandler* home = nullptr;
    CCalendarHandler* work = nullptr;
    TodoListSettings options;
    const wxString m_WorkFile = m_Dir / wxS("work.ics");
    // Owns the tree of the last parsed file and so keeps the component returned by FileItem alive.
    PluginTest::ComponentPtr m_Parsed;
};

/// Three tasks that differ in every field an order groups by.
class TodoListOrders : public TodoListContentTest
{
protected:
    void SetUp() override
    {
        // Must come first, since AddTask needs the store and both calendars.
        TodoListContentTest::SetUp();
        // Alpha is in two categories and two calendars, so it shows up twice when either of them
        // is the primary order.
        AddTask("UID:a\nSUMMARY:Alpha\nCATEGORIES:Work,Home\nDUE:20260305T103000\nPRIORITY:2\n"
                "STATUS:NEEDS-ACTION\nLOCATION:Office",
                {home, work});
        // beta has no category, due date or location and so lands in the groups for missing
        // values. Its lower-case title, like the location "garden" below, tells a case-blind sort
        // from a plain one: by character codes "beta" would follow "Gamma".
        AddTask("UID:b\nSUMMARY:beta\nPRIORITY:5\nSTATUS:IN-PROCESS\nPERCENT-COMPLETE:40\nDTSTART:20260301T080000");
        AddTask("UID:c\nSUMMARY:Gamma\nCATEGORIES:Home\nDUE:20260303\nPRIORITY:9\nSTATUS:COMPLETED\n"
                "LOCATION:garden\nDTSTART:20260227T080000",
                {work});
    }
};

// Runs one set of tasks through pairs of primary and secondary order; the primary gives the header
// and the order of the groups, the secondary the order within a group.
TEST_F(TodoListOrders, EachOrderSortsAndGroupsItsWay)
{
    struct Case
    {
        int primary;
        int secondary;
        std::vector<std::string> rows;
    };
    // Where groups follow a scale they keep its order and not that of their names: "Needs Action"
    // precedes "Completed", and "High Priority" comes before "Low Priority". Calendar with due
    // puts Gamma (3 March) before Alpha (5 March) in Work, the reverse of the alphabetical case.
    const Case cases[] = {
        {TODO_SORT_ALPHABETICAL, TODO_SORT_ALPHABETICAL, {"|Alpha", "|beta", "|Gamma"}},
        // A task in two categories is listed in both groups; the group without category comes last.
        {TODO_SORT_CATEGORY, TODO_SORT_ALPHABETICAL, {"Home|Alpha", "Home|Gamma", "Work|Alpha", "No category|beta"}},
        {TODO_SORT_DUE, TODO_SORT_ALPHABETICAL, {"2026-03-03|Gamma", "2026-03-05|Alpha", "Unknown|beta"}},
        {TODO_SORT_START, TODO_SORT_ALPHABETICAL, {"2026-02-27|Gamma", "2026-03-01|beta", "Unknown|Alpha"}},
        {TODO_SORT_STATUS, TODO_SORT_STATUS, {"Needs Action|Alpha", "In Progress|beta", "Completed|Gamma"}},
        {TODO_SORT_PRIORITY,
         TODO_SORT_ALPHABETICAL,
         {"High Priority|Alpha", "Medium Priority|beta", "Low Priority|Gamma"}},
        {TODO_SORT_LOCATION, TODO_SORT_ALPHABETICAL, {"garden|Gamma", "Office|Alpha", "No location|beta"}},
        // Calendars: beta only in Home, Gamma only in Work, Alpha in both.
        {TODO_SORT_CALENDAR, TODO_SORT_ALPHABETICAL, {"Home|Alpha", "Home|beta", "Work|Alpha", "Work|Gamma"}},
        // The secondary order sorts inside the groups: by due day, "Unknown" last.
        {TODO_SORT_CALENDAR, TODO_SORT_DUE, {"Home|Alpha", "Home|beta", "Work|Gamma", "Work|Alpha"}},
        {TODO_SORT_PRIORITY, TODO_SORT_STATUS, {"High Priority|Alpha", "Medium Priority|beta", "Low Priority|Gamma"}},
    };
    for (const Case& c : cases)
    {
        options.primary = c.primary;
        options.secondary = c.secondary;
        EXPECT_EQ(Rows(), c.rows) << "orders " << c.primary << "/" << c.secondary;
    }
}

// The header is a text for display, while GroupValue is what MoveToGroup takes as source and
// target, so its type and its form for "nothing" matter.
TEST_F(TodoListOrders, TheGroupValueIsTheStoredValueOfThePrimaryOrder)
{
    options.primary = TODO_SORT_PRIORITY;
    // Priority groups are numbered from high to low: 0 high, 1 medium, 2 low. Gamma's PRIORITY 9
    // gives 2.
    EXPECT_EQ(Record("Gamma").GroupValue.GetLong(), 2) << "low priority";
    options.primary = TODO_SORT_DUE;
    // Alpha is due at 10:30, but the group stands for the whole day and so holds midnight of 5
    // March.
    EXPECT_TRUE(Record("Alpha").GroupValue.GetDateTime().IsEqualTo(Local(3, 5))) << "the day, time cleared";
    // A missing date is a date variant holding an invalid date, unlike a missing category below,
    // which is a null variant. Code that handles group values has to accept both.
    EXPECT_FALSE(Record("beta").GroupValue.GetDateTime().IsValid());
    options.primary = TODO_SORT_CATEGORY;
    EXPECT_TRUE(Record("beta").GroupValue.IsNull()) << "no category: no value";
    // The header is needed here, as Alpha also has a record under Home, which comes first.
    EXPECT_EQ(Text(Record("Alpha", "Work").GroupValue.GetString()), "Work");
    options.primary = TODO_SORT_ALPHABETICAL;
    options.secondary = TODO_SORT_PRIORITY;
    EXPECT_TRUE(Record("Alpha").GroupValue.IsNull()) << "the secondary order sets no group";
}

// The parts follow the title in a fixed order: location in round brackets, then calendars, then
// the due day in square ones. A part without a value is left out with its brackets, as beta shows.
// Alpha's due time of 10:30 does not appear, just the day.
TEST_F(TodoListOrders, TheRowTextAddsLocationCalendarsAndDueAsTheOptionsAsk)
{
    options.showLocation = true;
    options.showCalendar = true;
    options.showDueTime = true;
    EXPECT_EQ(Rows(), (std::vector<std::string>{"|Alpha (Office) [Home, Work] [Due 2026-03-05]", "|beta [Home]",
                                                "|Gamma (garden) [Work] [Due 2026-03-03]"}));
}

TEST_F(TodoListOrders, HideOptionsAndFiltersLeaveTasksOut)
{
    // Gamma is the completed task among the three.
    options.hideCompleted = true;
    EXPECT_EQ(Rows(), (std::vector<std::string>{"|Alpha", "|beta"}));
    options.hideCompleted = false;
    AddTask("UID:d\nSUMMARY:Delta\nSTATUS:CANCELLED");
    AddTask("UID:e\nSUMMARY:Epsilon\nDTSTART:20260303T000000"); // starts tomorrow
    AddTask("UID:f\nSUMMARY:Phi\nDTSTART:20260302T230000");     // starts later today
    options.hideCanceled = true;
    options.hideComing = true;
    // Coming tasks are judged by day and not by the clock: at 09:00 Phi, which starts at 23:00
    // today, stays, while Epsilon, which starts at midnight tomorrow, goes. Gamma is back because
    // completed tasks are shown again.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"|Alpha", "|beta", "|Gamma", "|Phi"}));
    options.hideCanceled = false;
    options.hideComing = false;
    // The calendar filter leaves Alpha and Gamma, since the tasks added above went to Home by
    // default.
    options.filter.calendars = CUtil::StringToArray(wxS("Work"), wxS(";"));
    // One excluded category is enough to drop a task: Alpha goes because of Home although it is in
    // Work too. "Other" matches nothing.
    options.filter.excludedCategories = CUtil::StringToArray(wxS("Home;Other"), wxS(";"));
    EXPECT_TRUE(Rows().empty()) << "both Work tasks are in Home";
    // Has to be emptied before the next step, or the exclusion of Home would still drop both
    // tasks.
    options.filter.excludedCategories.clear();
    options.filter.includedCategories = CUtil::StringToArray(wxS("Home"), wxS(";"));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"|Alpha", "|Gamma"}));
}

// ChooseTemplate tries the status first, then an overdue due time, then the priority, then the
// plain item row, and takes the first that applies and that the list has a template for.
TEST_F(TodoListContentTest, TheTemplateChainFallsBackToWhatTheListHas)
{
    const std::set<int> all = {1, 2, 3, 4, 5, 6, 7};
    struct Case
    {
        const char* lines;
        std::set<int> templates;
        int expected;
    };
    // Completed with PRIORITY 2 but just the templates 1 and 7 falls through to the high priority
    // row. Priorities 1 to 4 count as high, 5 as medium, 6 to 9 as low and 0 as none. Overdue is
    // exact to the minute against 09:00: due 08:59 is overdue, 09:01 is not. Without the plain
    // item template the last case ends with no row at all.
    const Case cases[] = {
        {"STATUS:COMPLETED\nPRIORITY:2", all, TODO_ROW_COMPLETED},
        {"STATUS:COMPLETED\nPRIORITY:2", {1, 7}, TODO_ROW_HIGH_PRIORITY},
        {"STATUS:CANCELLED\nDUE:20260301T000000", all, TODO_ROW_CANCELLED},
        {"STATUS:CANCELLED\nDUE:20260301T000000", {1, 2}, TODO_ROW_ITEM},
        {"DUE:20260301T120000", all, TODO_ROW_OVERDUE},
        {"DUE:20260302T085900\nPRIORITY:5", all, TODO_ROW_OVERDUE},
        {"DUE:20260302T090100\nPRIORITY:5", all, TODO_ROW_MEDIUM_PRIORITY},
        {"DUE:20260301T120000", {1, 5, 6, 7}, TODO_ROW_ITEM},
        {"DUE:20260301T120000\nPRIORITY:5", {1, 5, 6, 7}, TODO_ROW_MEDIUM_PRIORITY},
        {"PRIORITY:9", all, TODO_ROW_LOW_PRIORITY},
        {"PRIORITY:6", {1}, TODO_ROW_ITEM},
        {"PRIORITY:4", all, TODO_ROW_HIGH_PRIORITY},
        {"PRIORITY:0", all, TODO_ROW_ITEM},
        {"PRIORITY:1", {0, 2, 3}, TODO_ROW_NONE},
    };
    for (const Case& c : cases)
    {
        PluginTest::ComponentPtr task = PluginTest::Make("VTODO", std::string("UID:t\n") + c.lines);
        // The choice asks about templates through a callback, so it is tested without a list
        // window; here the set of the case answers.
        const int chosen =
            TodoList::ChooseTemplate(task.get(), Now(), [&c](int index) { return c.templates.count(index) > 0; });
        EXPECT_EQ(chosen, c.expected) << c.lines;
    }
}

TEST_F(TodoListContentTest, TheProgressBarCoversTheDoneFraction)
{
    struct Case
    {
        const char* lines;
        double fraction;
    };
    // A completed task fills the bar whatever its percentage says. The percentage counts while the
    // task is in progress, so 50 on one that needs action gives 0.0, and a value over 100 is cut
    // to 1.0.
    const Case cases[] = {
        {"STATUS:COMPLETED", 1.0},
        {"STATUS:COMPLETED\nPERCENT-COMPLETE:30", 1.0},
        {"STATUS:IN-PROCESS\nPERCENT-COMPLETE:40", 0.4},
        {"STATUS:IN-PROCESS\nPERCENT-COMPLETE:150", 1.0},
        {"STATUS:IN-PROCESS\nPERCENT-COMPLETE:0", 0.0},
        {"STATUS:IN-PROCESS", 0.0},
        {"STATUS:NEEDS-ACTION\nPERCENT-COMPLETE:50", 0.0},
        {"STATUS:CANCELLED", 0.0},
    };
    for (const Case& c : cases)
    {
        PluginTest::ComponentPtr task = PluginTest::Make("VTODO", std::string("UID:t\n") + c.lines);
        EXPECT_DOUBLE_EQ(TodoList::ProgressFraction(task.get()), c.fraction) << c.lines;
    }
}

// Building records under a custom order, primary or secondary, gives each unplaced task the next
// free position and stores it.
TEST_F(TodoListContentTest, ACustomOrderGivesNewTasksPositionsAfterTheOthersAndWritesThem)
{
    AddTask("UID:first\nSUMMARY:Zulu");
    AddTask("UID:second\nSUMMARY:Alpha");
    AddTask("UID:third\nSUMMARY:Mike");
    // Placed before the first build, so the other two must take numbers after 0.
    config.SetCustomTodoPosition(0, wxS("third"));
    options.primary = TODO_SORT_CUSTOM;
    const std::vector<std::string> rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], "|Mike") << "the one placed comes first";
    EXPECT_EQ(config.GetCustomTodoPosition(wxS("third")), 0);
    // Compared as a set, because which of the two gets 1 and which 2 is left open.
    std::set<int> given = {config.GetCustomTodoPosition(wxS("first")), config.GetCustomTodoPosition(wxS("second"))};
    EXPECT_EQ(given, (std::set<int>{1, 2}));
    // The positions must be in the settings as well as in memory, under the task's UID.
    for (const char* uid : {"first", "second", "third"})
        EXPECT_EQ(Text(m_Settings.Read(wxString(wxS("/CustomTodoPositions/")) + uid)),
                  std::to_string(config.GetCustomTodoPosition(wxString::FromUTF8(uid))))
            << uid;

    // Without a custom order nothing is placed.
    AddTask("UID:fourth\nSUMMARY:Kilo");
    options.primary = TODO_SORT_CATEGORY;
    // Called for its side effect alone: no order is custom here, so the new task must stay at -1,
    // the value for a task not placed.
    Rows();
    EXPECT_EQ(config.GetCustomTodoPosition(wxS("fourth")), -1);
    // The positions 0 to 2 are taken, so the fourth task gets 3. None of the four has a category,
    // so they share one group and it comes last there.
    options.secondary = TODO_SORT_CUSTOM;
    EXPECT_EQ(Rows().back(), "No category|Kilo") << "secondary custom: the new one comes last in its group";
    EXPECT_EQ(config.GetCustomTodoPosition(wxS("fourth")), 3);
}

// The cases run in sequence on the same two tasks, and each source value is what an earlier case
// left behind, so they can't be reordered or removed singly.
TEST_F(TodoListContentTest, MoveToGroupRewritesTheFieldOfThePrimaryOrderInTheFile)
{
    AddTask("UID:m\nSUMMARY:Move me\nCATEGORIES:Home\nDUE:20260302T103000\nDTSTART:20260301T081500\n"
            "PRIORITY:2\nLOCATION:Office\nSTATUS:NEEDS-ACTION");
    AddTask("UID:n\nSUMMARY:No dates\nPRIORITY:3");
    const wxVariant none;
    struct Case
    {
        const char* name;
        const char* uid;
        int order;
        wxVariant src;
        wxVariant dst;
        const char* property;
        std::string expected; ///< the property's value in the file afterwards, "" when absent
    };
    // A priority group is written as one representative number: high to low writes 9, medium 5,
    // none 0. A new day keeps the time of day: due 10:30 in Berlin moved to 5 March becomes 09:30
    // UTC. A task without a due date gets local midnight, which is 23:00 UTC on 4 March. Moving to
    // an empty value removes the property.
    const Case cases[] = {
        {"low priority", "m", TODO_SORT_PRIORITY, wxVariant(0L), wxVariant(2L), "PRIORITY", "9"},
        {"no priority", "m", TODO_SORT_PRIORITY, wxVariant(2L), wxVariant(3L), "PRIORITY", "0"},
        {"medium priority", "m", TODO_SORT_PRIORITY, wxVariant(3L), wxVariant(1L), "PRIORITY", "5"},
        {"due Thursday", "m", TODO_SORT_DUE, wxVariant(Local(3, 2)), wxVariant(Local(3, 5)), "DUE", "20260305T093000Z"},
        {"due unknown", "m", TODO_SORT_DUE, wxVariant(Local(3, 5)), wxVariant(wxDateTime()), "DUE", ""},
        {"start Friday", "m", TODO_SORT_START, wxVariant(Local(3, 1)), wxVariant(Local(3, 6)), "DTSTART",
         "20260306T071500Z"},
        {"a drop without due lands at midnight", "n", TODO_SORT_DUE, wxVariant(wxDateTime()), wxVariant(Local(3, 5)),
         "DUE", "20260304T230000Z"},
        {"in progress", "m", TODO_SORT_STATUS, wxVariant(0L), wxVariant(1L), "STATUS", "IN-PROCESS"},
        {"cancelled", "m", TODO_SORT_STATUS, wxVariant(1L), wxVariant(3L), "STATUS", "CANCELLED"},
        {"location", "m", TODO_SORT_LOCATION, wxVariant(wxS("Office")), wxVariant(wxS("Garden")), "LOCATION", "Garden"},
        {"no location", "m", TODO_SORT_LOCATION, wxVariant(wxS("Garden")), wxVariant(wxString()), "LOCATION", ""},
        {"category", "m", TODO_SORT_CATEGORY, wxVariant(wxS("Home")), wxVariant(wxS("Work")), "CATEGORIES", "Work"},
        {"no category", "m", TODO_SORT_CATEGORY, wxVariant(wxS("Work")), wxVariant(wxString()), "CATEGORIES", ""},
        {"from no category", "m", TODO_SORT_CATEGORY, none, wxVariant(wxS("Errands")), "CATEGORIES", "Errands"},
    };
    for (const Case& c : cases)
    {
        // The clock runs a minute ahead of the one the tasks were added under, so the stamp
        // 080100Z can come from a move but not from AddTask.
        CUtil::SetNowOverride(Now() + wxTimeSpan::Minutes(1));
        EXPECT_TRUE(TodoList::MoveToGroup(store, c.order, wxString::FromUTF8(c.uid), c.src, c.dst)) << c.name;
        icalcomponent* item = FileItem(c.uid);
        // Fatal, because the checks below read from the component.
        ASSERT_NE(item, nullptr) << c.name;
        EXPECT_EQ(Value(item, c.property), c.expected) << c.name;
        EXPECT_EQ(Value(item, "LAST-MODIFIED"), "20260302T080100Z") << c.name;
        CUtil::SetNowOverride(Now());
    }
}

// MoveToGroup returns false when it changes nothing: for orders that have no field to write, for
// equal source and target, and for an unknown UID.
TEST_F(TodoListContentTest, MoveToGroupLeavesTheTaskAloneWhenNothingWouldChange)
{
    AddTask("UID:s\nSUMMARY:Stay\nCATEGORIES:Home\nPRIORITY:5\nLOCATION:Office\nDUE:20260305T103000");
    // Taken after AddTask has flushed, so the comparison at the end covers the whole text of the
    // file.
    const std::string before = ::Test::ReadFile(m_File);
    struct Case
    {
        const char* name;
        int order;
        wxVariant src;
        wxVariant dst;
    };
    // Alphabetical and custom orders refuse even with different values. Texts are compared without
    // regard to case, so a drop from "Office" on "OFFICE" does not rewrite the location.
    const Case cases[] = {
        {"alphabetical", TODO_SORT_ALPHABETICAL, wxVariant(wxS("a")), wxVariant(wxS("b"))},
        {"custom", TODO_SORT_CUSTOM, wxVariant(1L), wxVariant(2L)},
        {"same category ignoring case", TODO_SORT_CATEGORY, wxVariant(wxS("Home")), wxVariant(wxS("home"))},
        {"same day", TODO_SORT_DUE, wxVariant(Local(3, 5)), wxVariant(Local(3, 5))},
        {"same priority group", TODO_SORT_PRIORITY, wxVariant(1L), wxVariant(1L)},
        {"same location", TODO_SORT_LOCATION, wxVariant(wxS("Office")), wxVariant(wxS("OFFICE"))},
        {"same calendar", TODO_SORT_CALENDAR, wxVariant(wxS("Home")), wxVariant(wxS("home"))},
    };
    for (const Case& c : cases) EXPECT_FALSE(TodoList::MoveToGroup(store, c.order, wxS("s"), c.src, c.dst)) << c.name;
    EXPECT_FALSE(TodoList::MoveToGroup(store, TODO_SORT_PRIORITY, wxS("gone"), wxVariant(1L), wxVariant(2L)));
    EXPECT_EQ(::Test::ReadFile(m_File), before);
}

TEST_F(TodoListContentTest, MoveToGroupMovesBetweenCalendarsButNeverIntoNone)
{
    AddTask("UID:c\nSUMMARY:Calendar task");
    // The source is given as "home" while the calendar is named "Home": the calendar to leave is
    // found whatever the case.
    EXPECT_TRUE(
        TodoList::MoveToGroup(store, TODO_SORT_CALENDAR, wxS("c"), wxVariant(wxS("home")), wxVariant(wxS("Work"))));
    // Without a file name FileItem reads the file of Home.
    EXPECT_EQ(FileItem("c"), nullptr) << "it left Home";
    EXPECT_NE(FileItem("c", m_WorkFile), nullptr) << "it is in Work";

    // The group of tasks without calendars: the move would take the task out of Work and put it nowhere.
    EXPECT_FALSE(
        TodoList::MoveToGroup(store, TODO_SORT_CALENDAR, wxS("c"), wxVariant(wxS("Work")), wxVariant(wxString())));
    EXPECT_NE(FileItem("c", m_WorkFile), nullptr) << "the task stays in its file";
    ASSERT_NE(store.FindComponent(wxS("c")), nullptr);
    // The file alone would not show a change made in memory, so the store's own entry must still
    // name one calendar too.
    EXPECT_EQ(store.FindComponent(wxS("c"))->calendars.size(), 1u);
}

TEST_F(TodoListContentTest, TranslatedCategoriesShowTranslatedButMoveByTheirStoredName)
{
    ::Test::TempDir catalogs;
    ::Test::WriteFile(
        catalogs / wxS("de/LC_MESSAGES/sorvandine2.mo"),
        CatalogTest::MessageCatalog("nplurals=2; plural=(n != 1);", {{"Work", "Arbeit"}, {"Home", "Zuhause"}}));
    // The search path has to be known before AddCatalog looks for the file below "de/LC_MESSAGES".
    wxLocale::AddCatalogLookupPathPrefix(catalogs.Path());
    auto* locale = new wxLocale;
    locale->Init(wxLANGUAGE_GERMAN, wxLOCALE_DONT_LOAD_DEFAULT);
    ASSERT_TRUE(locale->AddCatalog(wxS("sorvandine2")));
    // The application is given the locale here and drops it by the null call below. Between the
    // two calls there are no fatal assertions in this body, which would skip the reset and leave
    // later tests in German.
    wxGetApp().SetLocale(locale);

    AddTask("UID:w\nSUMMARY:Report\nCATEGORIES:Work");
    AddTask("UID:h\nSUMMARY:Dishes\nCATEGORIES:Home");
    options.primary = TODO_SORT_CATEGORY;
    // The groups sort by the translated names: "Arbeit" comes before "Zuhause", although the
    // stored "Work" would follow "Home".
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Arbeit|Report", "Zuhause|Dishes"}));
    const TodoListEntry source = Record("Report");
    const TodoListEntry target = Record("Dishes");
    EXPECT_EQ(Text(source.GroupValue.GetString()), "Work");
    // The values passed on are those of the two records, as in a drop of one row on another's
    // group.
    EXPECT_TRUE(TodoList::MoveToGroup(store, TODO_SORT_CATEGORY, wxS("w"), source.GroupValue, target.GroupValue));
    wxGetApp().SetLocale(nullptr);
    // "Zuhause" here would mean that a translation had been written to the file.
    EXPECT_EQ(FileCategories("w"), "Home");
}
// Checks the menu's entries by id for each state of the options and of the task beneath it,
// without the store or a window.
TEST(TodoListMenu, TheMenuChecksTheOrdersTheHideOptionsAndTheTaskStatus)
{
    struct Case
    {
        const char* name;
        int primary;
        int secondary;
        const char* task; ///< property lines; null: no task under the menu
        std::vector<int> checked;
        std::vector<int> disabled; ///< of the ids 180 to 197 and 106, 107
    };
    // Alphabetical and custom as primary orders form no groups, so the whole secondary choice is
    // disabled, and none of its entries is checked.
    const std::vector<int> allSecondary = {189, 190, 191, 192, 193, 194, 195, 196, 197, 106, 107};
    // Ids 180 to 188 are the primary orders and 189 to 197 the secondary ones in the same
    // sequence, nine higher. The secondary twin of the primary is disabled: category is 181, so
    // 190 is. If both orders are equal, alphabetical (189) is checked instead. Progress has a step
    // of ten per id from 158: 40 percent is 162 and 100 is 168, while 150 checks none.
    const Case cases[] = {
        {"alphabetical, no task", TODO_SORT_ALPHABETICAL, TODO_SORT_DUE, nullptr, {180, 178}, allSecondary},
        {"custom, no task", TODO_SORT_CUSTOM, TODO_SORT_DUE, nullptr, {188, 178}, allSecondary},
        {"equal orders fall back",
         TODO_SORT_CATEGORY,
         TODO_SORT_CATEGORY,
         "STATUS:NEEDS-ACTION",
         {181, 189, 157, 178},
         {190}},
        {"due then priority, in progress",
         TODO_SORT_DUE,
         TODO_SORT_PRIORITY,
         "STATUS:IN-PROCESS\nPERCENT-COMPLETE:40",
         {182, 194, 162, 178},
         {191}},
        {"full progress",
         TODO_SORT_STATUS,
         TODO_SORT_CUSTOM,
         "STATUS:IN-PROCESS\nPERCENT-COMPLETE:100",
         {184, 197, 168, 178},
         {193}},
        {"progress out of range",
         TODO_SORT_STATUS,
         TODO_SORT_DUE,
         "STATUS:IN-PROCESS\nPERCENT-COMPLETE:150",
         {184, 191, 178},
         {193}},
        {"completed", TODO_SORT_PRIORITY, TODO_SORT_ALPHABETICAL, "STATUS:COMPLETED", {185, 189, 169, 178}, {194}},
        {"cancelled", TODO_SORT_PRIORITY, TODO_SORT_ALPHABETICAL, "STATUS:CANCELLED", {185, 189, 170, 178}, {194}},
    };
    // Ids named in no list of a case are checked too: they must be unchecked and enabled.
    std::vector<int> ids = {105, 106, 107, 156, 157, 169, 170, 178, 179};
    for (int id = 158; id <= 168; ++id) ids.push_back(id);
    for (int id = 180; id <= 197; ++id) ids.push_back(id);
    for (const Case& c : cases)
    {
        TodoListSettings options;
        options.primary = c.primary;
        options.secondary = c.secondary;
        PluginTest::ComponentPtr task;
        // Stays null for the cases without a task, and that null is what tells AppendMenuEntries
        // to leave the status entries out.
        if (c.task) task = PluginTest::Make("VTODO", std::string("UID:t\n") + c.task);
        wxMenu menu;
        TodoList::AppendMenuEntries(menu, options, task.get());
        for (int id : ids)
        {
            wxMenuItem* item = menu.FindItem(id);
            // The range spans the status entries and the progress steps between them. 156 lies
            // outside it, so it must exist without a task too.
            const bool statusEntry = id >= 157 && id <= 170;
            if (statusEntry && !c.task)
            {
                EXPECT_EQ(item, nullptr) << c.name << ": no status entries without a task, " << id;
                continue;
            }
            // Stops the test here, since the checks that follow use the item.
            ASSERT_NE(item, nullptr) << c.name << " " << id;
            const bool checked = std::find(c.checked.begin(), c.checked.end(), id) != c.checked.end();
            const bool disabled = std::find(c.disabled.begin(), c.disabled.end(), id) != c.disabled.end();
            // A plain entry has no check mark to ask for, so just its enabled state is compared.
            if (item->IsCheckable())
            {
                EXPECT_EQ(item->IsChecked(), checked) << c.name << " " << id;
            }
            EXPECT_EQ(item->IsEnabled(), !disabled) << c.name << " " << id;
        }
    }
    // The three options don't share one value, so an entry tied to the wrong one can show. They
    // need no task, hence the null.
    TodoListSettings hidden;
    hidden.hideCompleted = true;
    hidden.hideCanceled = true;
    hidden.hideComing = false;
    wxMenu menu;
    TodoList::AppendMenuEntries(menu, hidden, nullptr);
    EXPECT_TRUE(menu.FindItem(ID_MENU_HIDE_COMPLETED)->IsChecked());
    EXPECT_TRUE(menu.FindItem(ID_MENU_HIDE_CANCELED)->IsChecked());
    EXPECT_FALSE(menu.FindItem(ID_MENU_HIDE_COMING)->IsChecked());
}
} // namespace
