// Tests of day queries (selection, order, filters) and of the state of recurring to-dos.
#include "StoreTestSupport.h"

using namespace StoreTest;

namespace
{
// gtest builds a new fixture object for each test, so a test starts with an empty store and can
// reuse UIDs such as t1 or e1.
class DayQueryTest : public StoreFixture
{
protected:
    CComponentStore store;
    NullHandler home{L"Home"}, work{L"Work"}, plain{L"Plain"};

    // The tests do not free comp after handing it over here. A failed assertion ends Add alone,
    // not the test that called it.
    void Add(icalcomponent* comp, std::initializer_list<CCalendarHandler*> calendars = {})
    {
        ASSERT_TRUE(store.AddComponent(comp, Calendars(calendars), 0));
        // An added component waits in a queue until this commit, so a query made before it would
        // miss the item.
        store.FlushComponents();
    }
    /// Summaries of the query's result, in order.
    std::vector<std::string> Query(const wxDateTime& day, int selection, const ComponentFilter* filter = nullptr)
    {
        std::vector<ComponentEntry*> out;
        // The list starts empty, so what it holds afterwards is what this call found, and the
        // return value has to agree with that.
        const bool any = store.GetItems(out, day, selection, filter);
        EXPECT_EQ(any, !out.empty());
        std::vector<std::string> summaries;
        // libical returns a null pointer for a component without SUMMARY, which std::string cannot
        // take, so the items queried through this helper need a title.
        for (const ComponentEntry* item : out) summaries.push_back(icalcomponent_get_summary(item->component));
        return summaries;
    }
};

using Names = std::vector<std::string>;
} // namespace

TEST_F(DayQueryTest, SelectionsCollectEventsAndTodosSortedTogether)
{
    Add(Event("UID:e1\nSUMMARY:event\nDTSTART:20240304T100000\nDTEND:20240304T110000"));
    Add(Event("UID:e2\nSUMMARY:other day\nDTSTART:20240305T100000"));
    Add(Todo("UID:t1\nSUMMARY:shown todo\nDUE:20240304T090000\nX-SORVANDINE-SHOWINCALENDAR:1"));
    Add(Todo("UID:t2\nSUMMARY:later todo\nDUE:20240310T080000"));

    EXPECT_EQ(Query(Local(2024, 3, 4), EVENTS_OF_DAY), Names({"event"}));
    // The to-do has a due but no DTSTART, and items without a start come before those with one.
    EXPECT_EQ(Query(Local(2024, 3, 4), EVENTS_OF_DAY | TODOS_OF_DAY), Names({"shown todo", "event"}));
    EXPECT_EQ(Query(Local(2024, 3, 4), ALL_TODOS | EVENTS_OF_DAY | TODOS_OF_DAY),
              Names({"later todo", "shown todo", "event"}));
    EXPECT_TRUE(Query(Local(2024, 3, 6), EVENTS_OF_DAY).empty());

    // The result is appended to what the list held, and everything is sorted.
    std::vector<ComponentEntry*> out = {store.FindComponent(wxS("e2"))};
    store.GetItems(out, Local(2024, 3, 4), EVENTS_OF_DAY, nullptr);
    ASSERT_EQ(out.size(), 2u);
    // e2 was in the list before the call, yet e1 is now ahead of it: both start at 10:00 and
    // "event" sorts before "other day". Appending without a new sort would have left e2 in front.
    EXPECT_EQ(out[0], store.FindComponent(wxS("e1")));
}

TEST_F(DayQueryTest, TodosShowOnTheirDaysByTheirFlagOrTheSetting)
{
    Add(Todo("UID:t1\nSUMMARY:flagged\nDTSTART:20240304T090000\nDUE:20240306T090000\nX-SORVANDINE-SHOWINCALENDAR:1"));
    Add(Todo("UID:t2\nSUMMARY:plain\nDUE:20240305T090000"));
    Add(Todo("UID:t3\nSUMMARY:daily\nDTSTART:20240301T080000\nDUE:20240301T090000\nRRULE:FREQ=DAILY\nX-SORVANDINE-"
             "SHOWINCALENDAR:1"));

    // The flagged to-do covers 4 to 6 March, so it shows on the 5th between its start and its due.
    // The daily one comes first because 08:00 is earlier than 09:00.
    EXPECT_EQ(Query(Local(2024, 3, 5), TODOS_OF_DAY), Names({"daily", "flagged"}));
    EXPECT_EQ(Query(Local(2024, 3, 7), TODOS_OF_DAY), Names({"daily"}));
    StoreSettings settings;
    settings.showTasksInCalendar = true;
    // The settings are read when a query runs: the same stored items give another result from here
    // on, without being added again.
    ScopedStoreSettings pinned(settings);
    // The setting stands in for the missing flag of "plain", which leads the list because it has
    // no start.
    EXPECT_EQ(Query(Local(2024, 3, 5), TODOS_OF_DAY), Names({"plain", "daily", "flagged"}));
    EXPECT_EQ(Query(Local(2024, 3, 4), TODOS_OF_DAY), Names({"daily", "flagged"})) << "plain only on its due day";
}

TEST_F(DayQueryTest, HiddenCompletedTodosAndAReopenedSeries)
{
    // The pinned clock falls before the 17:00 dues of this day, so the expected results do not
    // depend on when the test runs.
    ScopedNow clock(Local(2024, 3, 5, 12));
    Add(Todo("UID:t1\nSUMMARY:done once\nDUE:20240305T170000\nSTATUS:COMPLETED\nX-SORVANDINE-SHOWINCALENDAR:1"));
    Add(Todo("UID:t2\nSUMMARY:cancelled\nDUE:20240305T170000\nSTATUS:CANCELLED\nX-SORVANDINE-SHOWINCALENDAR:1"));
    // A daily to-do completed yesterday: today's occurrence needs action.
    icalcomponent* daily =
        Todo("UID:t3\nSUMMARY:daily\nDTSTART:20240301T160000\nDUE:20240301T170000\nRRULE:FREQ=DAILY\n"
             "COMPLETED:20240303T160000Z\nX-SORVANDINE-SHOWINCALENDAR:1");
    // 16:00Z on 3 March is 17:00 local time, the due of that day's occurrence, so the one of 4
    // March is open. Completing it moves the due on to 5 March 17:00. The call works on the bare
    // component, before any store holds it.
    CComponentStore::SetTodoStatus(daily, ICAL_STATUS_COMPLETED, 0);
    EXPECT_EQ(Text(CComponentStore::GetTodoDue(daily)), "2024-03-05 17:00");
    EXPECT_EQ(CComponentStore::GetTodoStatus(daily), ICAL_STATUS_NEEDSACTION);
    Add(daily);

    // The two one-off to-dos have no start and are ordered by title; the daily one starts at 16:00
    // and follows them.
    EXPECT_EQ(Query(Local(2024, 3, 5), TODOS_OF_DAY), Names({"cancelled", "done once", "daily"}));
    StoreSettings settings;
    settings.todoListHideCompleted = true;
    settings.todoListHideCanceled = true;
    ScopedStoreSettings pinned(settings);
    // The daily to-do stays although it was completed before, because hiding goes by the state of
    // the open occurrence, which still needs action.
    EXPECT_EQ(Query(Local(2024, 3, 5), TODOS_OF_DAY), Names({"daily"}));
}

TEST_F(DayQueryTest, OrderByStartTimeOfDayAndTitle)
{
    Add(Event("UID:1\nSUMMARY:ten\nDTSTART:20240304T100000"));
    Add(Event("UID:2\nSUMMARY:nine\nDTSTART:20240304T090000"));
    Add(Event("UID:3\nSUMMARY:series at eight\nDTSTART:20230101T080000\nRRULE:FREQ=DAILY"));
    Add(Event("UID:4\nSUMMARY:Banana\nDTSTART:20240304T110000"));
    Add(Event("UID:5\nSUMMARY:apple\nDTSTART:20240304T110000"));
    // The items were added in another order, so the result shows the sort. At 11:00 the title
    // breaks the tie without regard to case: a plain byte comparison would put "Banana" before
    // "apple".
    EXPECT_EQ(Query(Local(2024, 3, 4), EVENTS_OF_DAY), Names({"series at eight", "nine", "ten", "apple", "Banana"}));
}

TEST_F(DayQueryTest, ItemsWithoutStartSortFirstByTitle)
{
    // The entries are built without a store, as the comparison needs nothing but the two entries.
    // The dues equal the start of the timed event, which shows that a due does not stand in for a
    // missing start.
    ComponentEntry timed(Event("UID:a\nSUMMARY:a\nDTSTART:20240304T090000"), Calendars({}), 0);
    ComponentEntry zulu(Todo("UID:b\nSUMMARY:Zulu\nDUE:20240304T090000"), Calendars({}), 0);
    ComponentEntry alpha(Todo("UID:c\nSUMMARY:alpha\nDUE:20240304T090000"), Calendars({}), 0);
    ComponentEntry* t = &timed;
    ComponentEntry* z = &zulu;
    ComponentEntry* a = &alpha;
    // CompareItems takes the addresses of entry pointers, the form in which qsort passes the
    // elements of a pointer array. By title alone "a" would come before "Zulu", so the missing
    // start decides here.
    EXPECT_LT(CComponentStore::CompareItems(&z, &t), 0);
    EXPECT_GT(CComponentStore::CompareItems(&t, &z), 0);
    // Both lack a start, so the title decides, again without regard to case: in byte order "Z"
    // would precede "a".
    EXPECT_LT(CComponentStore::CompareItems(&a, &z), 0);
    EXPECT_GT(CComponentStore::CompareItems(&z, &a), 0);
    EXPECT_EQ(CComponentStore::CompareItems(&a, &a), 0);
}

TEST_F(DayQueryTest, FiltersByCalendarAndCategory)
{
    work.visualCategory = wxS("Work");
    // With an included list set, an item has to match it to pass; matching no excluded category is
    // not enough, as the case without any category shows.
    ComponentFilter categories;
    categories.includedCategories.Add(wxS("Work"));
    categories.excludedCategories.Add(wxS("Private"));
    ComponentFilter calendars;
    calendars.calendars.Add(wxS("Home"));

    struct Case
    {
        const char* name;
        std::string lines;
        std::vector<CCalendarHandler*> held;
        bool passCategories, passCalendars;
    };
    // The visual category of a calendar outranks the item's own: in the first case "Work" passes
    // although the item says "Private", which is excluded. Of several CATEGORIES lines one match
    // is enough, and so is one listed calendar among those that hold the item.
    const std::vector<Case> cases = {
        {"visual category decides first", "CATEGORIES:Private", {&work}, true, false},
        {"excluded category", "CATEGORIES:Private", {&plain}, false, false},
        {"no category at all", "", {&plain}, false, false},
        {"included category", "CATEGORIES:Other\nCATEGORIES:Work", {&home}, true, true},
        {"one of its calendars is listed", "", {&work, &home}, true, true},
    };
    for (const Case& t : cases)
    {
        ComponentEntry entry(Event("UID:f\n" + t.lines), t.held, 0);
        EXPECT_EQ(CComponentStore::MatchesFilter(&categories, &entry), t.passCategories) << t.name;
        EXPECT_EQ(CComponentStore::MatchesFilter(&calendars, &entry), t.passCalendars) << t.name;
        // A null filter lets every case pass, including those that both filters reject.
        EXPECT_TRUE(CComponentStore::MatchesFilter(nullptr, &entry));
    }

    // This item has no category of its own and passes the category filter through the visual
    // category of its calendar.
    Add(Event("UID:w\nSUMMARY:work\nDTSTART:20240304T100000"), {&work});
    Add(Event("UID:h\nSUMMARY:home\nDTSTART:20240304T100000\nCATEGORIES:Private"), {&home});
    EXPECT_EQ(Query(Local(2024, 3, 4), EVENTS_OF_DAY, &categories), Names({"work"}));
    EXPECT_EQ(Query(Local(2024, 3, 4), EVENTS_OF_DAY, &calendars), Names({"home"}));
}

TEST_F(DayQueryTest, QueryRecordsTheOccurrenceFound)
{
    Add(Event("UID:s\nSUMMARY:s\nDTSTART:20240301T100000\nRRULE:FREQ=DAILY;INTERVAL=2"));
    Add(Event("UID:o\nSUMMARY:o\nDTSTART:20240303T100000"));
    // The call is made for its side effect on the entries; the titles it returns are not needed.
    Query(Local(2024, 3, 3), EVENTS_OF_DAY);
    // Every second day from 1 March gives 1 and 3 March, so the recorded start is the second
    // occurrence. The one-off found on the same day records nothing.
    EXPECT_EQ(Text(store.FindComponent(wxS("s"))->lastOccurrence), "2024-03-03 10:00");
    EXPECT_FALSE(store.FindComponent(wxS("o"))->lastOccurrence.IsValid());
}

TEST_F(DayQueryTest, CompletingRecurringTodos)
{
    // Completing on 1 March writes the due of the open occurrence; the next one is due a day later.
    {
        ScopedNow clock(Local(2024, 3, 1, 12));
        icalcomponent* daily = Todo("UID:d\nDUE:20240301T170000\nRRULE:FREQ=DAILY");
        CComponentStore::SetTodoStatus(daily, ICAL_STATUS_COMPLETED, 0);
        wxDateTime completed;
        ASSERT_TRUE(CUtil::GetDateTimeProperty(daily, ICAL_COMPLETED_PROPERTY, completed));
        // The due of the occurrence is written, not the pinned time of 12:00, so that COMPLETED
        // tells which occurrence was done.
        EXPECT_EQ(Text(completed), "2024-03-01 17:00");
        EXPECT_EQ(Text(CComponentStore::GetTodoDue(daily)), "2024-03-02 17:00");
        icalcomponent_free(daily);
    }
    // What libical reports for a to-do without STATUS.
    const icalproperty_status NO_STATUS = static_cast<icalproperty_status>(0);
    struct Case
    {
        const char* name;
        std::string lines;
        const char* due;
        const char* start;
        icalproperty_status status;
    };
    // The expected dues follow one rule: COMPLETED settles the first occurrence due at or after
    // it, and the next one is open. Local time is an hour ahead of UTC in March, so in the first
    // case 17:00Z is 18:00, past the due of 1 March; it settles 2 March and leaves 3 March open.
    // In the second, 08:00Z is exactly the 09:00 due of 3 March, so 4 March is next.
    const std::vector<Case> cases = {
        {"completed by another program after its due",
         "DUE:20240301T170000\nRRULE:FREQ=DAILY\nSTATUS:COMPLETED\nCOMPLETED:20240301T170000Z", "2024-03-03 17:00",
         "invalid", ICAL_STATUS_NEEDSACTION},
        {"start moves with the due",
         "DTSTART:20240301T090000\nDUE:20240303T090000\nRRULE:FREQ=DAILY\nCOMPLETED:20240303T080000Z",
         "2024-03-04 09:00", "2024-03-02 09:00", NO_STATUS},
        {"completed after its last occurrence",
         "DUE:20240301T170000\nRRULE:FREQ=DAILY;UNTIL=20240303T170000Z\nSTATUS:COMPLETED\n"
         "COMPLETED:20240310T100000Z",
         "invalid", "invalid", ICAL_STATUS_COMPLETED},
        {"one-off keeps its dates",
         "DTSTART:20240301T090000\nDUE:20240303T090000\nSTATUS:COMPLETED\nCOMPLETED:20240310T100000Z",
         "2024-03-03 09:00", "2024-03-01 09:00", ICAL_STATUS_COMPLETED},
        {"weekly, open occurrence next week",
         "DTSTART:20240304T090000\nDUE:20240304T170000\nRRULE:FREQ=WEEKLY;BYDAY=MO\n"
         "COMPLETED:20240304T160000Z",
         "2024-03-11 17:00", "2024-03-11 09:00", NO_STATUS},
        {"no due", "DTSTART:20240301T090000\nRRULE:FREQ=DAILY\nCOMPLETED:20240303T080000Z", "invalid",
         "2024-03-01 09:00", NO_STATUS},
    };
    for (const Case& t : cases)
    {
        icalcomponent* todo = Todo("UID:t\n" + t.lines);
        EXPECT_EQ(Text(CComponentStore::GetTodoDue(todo)), t.due) << t.name;
        // A case with "invalid" as its start makes no statement about GetTodoStart.
        if (std::string(t.start) != "invalid")
        {
            EXPECT_EQ(Text(CComponentStore::GetTodoStart(todo)), t.start) << t.name;
        }
        EXPECT_EQ(CComponentStore::GetTodoStatus(todo), t.status) << t.name;
        icalcomponent_free(todo);
    }
}

TEST_F(DayQueryTest, SettingOtherStatuses)
{
    // Hour, minute and second are all set, so that the completion time can be compared exactly at
    // the end.
    ScopedNow clock(Local(2024, 3, 1, 12, 30, 15));
    icalcomponent* todo = Todo("UID:s\nDUE:20240301T170000\nCOMPLETED:20240228T100000Z");
    CComponentStore::SetTodoStatus(todo, ICAL_STATUS_INPROCESS, 40);
    EXPECT_EQ(icalcomponent_get_status(todo), ICAL_STATUS_INPROCESS);
    int percent = 0;
    ASSERT_TRUE(CUtil::GetIntProperty(todo, ICAL_PERCENTCOMPLETE_PROPERTY, percent));
    EXPECT_EQ(percent, 40);

    // The percentage passed with this status is not stored: the 40 of the previous call remains,
    // not 90.
    CComponentStore::SetTodoStatus(todo, ICAL_STATUS_NEEDSACTION, 90);
    EXPECT_EQ(icalcomponent_get_status(todo), ICAL_STATUS_NEEDSACTION);
    wxDateTime completed;
    EXPECT_TRUE(CUtil::GetDateTimeProperty(todo, ICAL_COMPLETED_PROPERTY, completed)) << "COMPLETED stays";
    ASSERT_TRUE(CUtil::GetIntProperty(todo, ICAL_PERCENTCOMPLETE_PROPERTY, percent));
    EXPECT_EQ(percent, 40);

    // The to-do does not recur, so the current time is written rather than its due of 17:00, and
    // it replaces the COMPLETED of 28 February.
    CComponentStore::SetTodoStatus(todo, ICAL_STATUS_COMPLETED, 0);
    ASSERT_TRUE(CUtil::GetDateTimeProperty(todo, ICAL_COMPLETED_PROPERTY, completed));
    EXPECT_EQ(completed, Local(2024, 3, 1, 12, 30, 15)) << "a one-off completes now, in whole seconds";
    icalcomponent_free(todo);
}
