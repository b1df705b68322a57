// Tests of the day queries of a run of days (one walk for many days) and of the kept lists of shown days:
// a run gives, day by day, what the query of each single day gives, and a kept day is asked again after a
// change of the store.
#include "StoreTestSupport.h"
#include "data/DayItemsCache.h"

using namespace StoreTest;

namespace
{
/// The zone the zoned items are written in: Berlin's rules, so that the store's own zone and the item's
/// change their clocks on the same nights (31 March and 27 October 2024).
const char* const BERLIN =
    "BEGIN:VTIMEZONE\nTZID:Europe/Berlin\nBEGIN:STANDARD\nDTSTART:19701025T030000\n"
    "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\nTZOFFSETFROM:+0200\nTZOFFSETTO:+0100\nEND:STANDARD\n"
    "BEGIN:DAYLIGHT\nDTSTART:19700329T020000\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\nTZOFFSETFROM:+0100\n"
    "TZOFFSETTO:+0200\nEND:DAYLIGHT\nEND:VTIMEZONE\n";

// Most checks here compare two ways of asking the same store, so the expected values come from the
// single-day query and need not be listed for each day.
class DayRangeQueryTest : public StoreFixture
{
protected:
    CComponentStore store;
    NullHandler home{L"Home"}, work{L"Work"};

    /// Queues an item of the calendar Home (a refused one, such as an override, stays out) and commits.
    void Add(icalcomponent* comp) { Add(comp, {&home}); }
    // The result of AddComponent is not asserted, because a test may pass an item the store
    // refuses.
    void Add(icalcomponent* comp, std::initializer_list<CCalendarHandler*> calendars)
    {
        store.AddComponent(comp, Calendars(calendars), 0);
        store.FlushComponents();
    }
    /// Summaries of a list of entries, in order.
    static std::vector<std::string> Summaries(const std::vector<ComponentEntry*>& entries)
    {
        std::vector<std::string> out;
        for (ComponentEntry* entry : entries)
        {
            const char* summary = icalcomponent_get_summary(entry->component);
            // libical returns null for a component without SUMMARY; an empty string keeps the list
            // as long as the entries.
            out.push_back(summary ? summary : "");
        }
        return out;
    }
    /// What GetItems gives for the day.
    std::vector<std::string> Single(const wxDateTime& day, int selection, const ComponentFilter* filter)
    {
        // Besides the result, the query leaves the occurrence it found in each recurring entry.
        // ExpectRunMatchesDays depends on that side effect.
        std::vector<ComponentEntry*> entries;
        store.GetItems(entries, day, selection, filter);
        return Summaries(entries);
    }
    /// Checks every day of the run against the single-day query, and the occurrences the run gives
    /// against those the query leaves in the entries it tested; returns how many items the run found.
    size_t ExpectRunMatchesDays(const wxDateTime& first, int count, int selection, const ComponentFilter* filter,
                                const std::string& name)
    {
        std::vector<std::vector<ComponentEntry*>> run;
        store.GetItemsOfDays(run, first, count, selection, filter);
        EXPECT_EQ(run.size(), static_cast<size_t>(count)) << name;
        std::vector<std::vector<ComponentEntry*>> again;
        std::vector<std::vector<wxDateTime>> occurrences;
        // The same run is asked a second time with the optional output, to show that requesting
        // occurrences does not alter the lists.
        store.GetItemsOfDays(again, first, count, selection, filter, &occurrences);
        // This compares pointers, so both runs must hold the same entries in the same order, not
        // merely equal titles.
        EXPECT_EQ(again, run) << name << ": the occurrences change nothing else";
        EXPECT_EQ(occurrences.size(), run.size()) << name;
        size_t total = 0;
        wxDateTime day = first;
        // A wrong size has been reported by now without ending the function, so the loop also
        // stops at the size of the run. The day moves on together with the index, and the continue
        // below cannot skip that step.
        for (int i = 0; i < count && i < static_cast<int>(run.size()); ++i, CUtil::AddDays(day, 1))
        {
            // Single has to run before the inner loop: it sets lastOccurrence for this very day,
            // and the call for the next day overwrites it.
            EXPECT_EQ(Summaries(run[i]), Single(day, selection, filter)) << name << ", day " << Text(day);
            total += run[i].size();
            // Both sizes are checked before indexing, because the expectations above let the
            // function go on after a failure.
            if (i >= static_cast<int>(occurrences.size()) || occurrences[i].size() != run[i].size())
            {
                ADD_FAILURE() << name << ", day " << Text(day) << ": an occurrence for every item";
                continue;
            }
            for (size_t j = 0; j < run[i].size(); ++j)
            {
                // To-dos that ALL_TODOS takes are not tested against the day.
                const ComponentEntry* entry = run[i][j];
                // Their lastOccurrence may stem from an earlier query of another day, so comparing
                // it would say nothing about this run.
                if ((selection & ALL_TODOS) && icalcomponent_isa(entry->component) == ICAL_VTODO_COMPONENT) continue;
                // Compared as wall-clock times: which instant a time of the hour that repeats when the
                // clocks go back gets is the C library's guess, and its guess follows its earlier calls.
                const Recurrence::LocalTime got = Recurrence::ToLocal(occurrences[i][j]);
                // A one-off has no recorded occurrence, so the invalid time has to come out alike
                // on both sides.
                const Recurrence::LocalTime recorded = Recurrence::ToLocal(entry->lastOccurrence);
                EXPECT_TRUE(got == recorded)
                    << name << ", day " << Text(day) << ", " << Summaries({run[i][j]})[0] << ": "
                    << Text(occurrences[i][j]) << " against " << Text(entry->lastOccurrence);
            }
        }
        // Two empty results would match as well, so callers use the total to make sure that
        // something was compared.
        return total;
    }
};

using Names = std::vector<std::string>;
} // namespace

TEST_F(DayRangeQueryTest, RunGivesWhatEachDayGives)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> items; ///< VEVENT or VTODO texts without their UID (given in order)
        int year, month, day, days;     ///< the run
    };
    // Each run starts on a Monday and lasts 42 days, placed so that the special dates fall inside
    // it. The first goes from 1 January to 11 February: 11 January is a Thursday of the weekly
    // series but excluded, which leaves the one-off on that day. The run from 25 March contains
    // the clock change of 31 March, and the one from 14 October that of 27 October.
    const std::vector<Case> cases = {
        {"weekly series with excluded dates",
         {"BEGIN:VEVENT\nSUMMARY:weekly\nDTSTART:20240102T100000\nDURATION:PT1H\nRRULE:FREQ=WEEKLY;BYDAY=TU,TH\n"
          "EXDATE:20240111T100000\nEXDATE:20240123T100000\nEND:VEVENT",
          "BEGIN:VEVENT\nSUMMARY:one-off\nDTSTART:20240111T090000\nDTEND:20240111T093000\nEND:VEVENT"},
         2024,
         1,
         1,
         42},
        {"extra dates beside the rule",
         {"BEGIN:VEVENT\nSUMMARY:monthly\nDTSTART:20240315T080000\nRRULE:FREQ=MONTHLY\n"
          "RDATE:20240320T080000\nRDATE:20240402T080000\nEND:VEVENT",
          "BEGIN:VEVENT\nSUMMARY:dates only\nDTSTART:20240301T120000\nRDATE:20240310T120000\nEND:VEVENT"},
         2024,
         2,
         26,
         42},
        {"events of several days",
         {"BEGIN:VEVENT\nSUMMARY:trip\nDTSTART:20240228T180000\nDTEND:20240303T100000\nEND:VEVENT",
          "BEGIN:VEVENT\nSUMMARY:fortnight\nDTSTART:20240305T220000\nDTEND:20240307T020000\n"
          "RRULE:FREQ=WEEKLY;INTERVAL=2\nEND:VEVENT",
          "BEGIN:VEVENT\nSUMMARY:year long\nDTSTART:20231201T000000\nDTEND:20241215T000000\nEND:VEVENT"},
         2024,
         2,
         26,
         42},
        {"all-day items",
         {"BEGIN:VEVENT\nSUMMARY:holiday\nDTSTART;VALUE=DATE:20240501\nDTEND;VALUE=DATE:20240504\n"
          "RRULE:FREQ=YEARLY\nEND:VEVENT",
          "BEGIN:VEVENT\nSUMMARY:birthday\nDTSTART;VALUE=DATE:19800512\nRRULE:FREQ=YEARLY\nEND:VEVENT",
          "BEGIN:VEVENT\nSUMMARY:last day\nDTSTART;VALUE=DATE:20240131\nRRULE:FREQ=MONTHLY;BYMONTHDAY=-1\nEND:VEVENT"},
         2024,
         4,
         29,
         42},
        {"zoned and UTC series across daylight-saving changes",
         {std::string("BEGIN:VCALENDAR\n") + BERLIN +
              "BEGIN:VEVENT\nSUMMARY:zoned\nDTSTART;TZID=Europe/Berlin:20240301T013000\nDURATION:PT90M\n"
              "RRULE:FREQ=DAILY\nEND:VEVENT\nEND:VCALENDAR",
          "BEGIN:VEVENT\nSUMMARY:utc\nDTSTART:20240105T233000Z\nDURATION:PT1H\nRRULE:FREQ=WEEKLY;BYDAY=FR\n"
          "END:VEVENT",
          "BEGIN:VEVENT\nSUMMARY:night\nDTSTART:20240330T230000\nDTEND:20240331T040000\nEND:VEVENT"},
         2024,
         3,
         25,
         42},
        {"autumn change",
         {"BEGIN:VEVENT\nSUMMARY:early\nDTSTART:20241001T020000\nDURATION:PT2H\nRRULE:FREQ=DAILY;INTERVAL=3\n"
          "END:VEVENT",
          "BEGIN:VEVENT\nSUMMARY:utc\nDTSTART:20240901T003000Z\nDURATION:PT30M\nRRULE:FREQ=WEEKLY;BYDAY=SU\n"
          "END:VEVENT"},
         2024,
         10,
         14,
         42},
        {"an override of one occurrence beside its series",
         {"BEGIN:VEVENT\nSUMMARY:series\nDTSTART:20240603T090000\nDURATION:PT1H\nRRULE:FREQ=DAILY;COUNT=20\n"
          "END:VEVENT",
          "BEGIN:VEVENT\nSUMMARY:moved\nRECURRENCE-ID:20240605T090000\nDTSTART:20240606T150000\nEND:VEVENT"},
         2024,
         5,
         27,
         42},
        {"series with an end and a count",
         {"BEGIN:VEVENT\nSUMMARY:until\nDTSTART:20240701T100000\nRRULE:FREQ=DAILY;UNTIL=20240710T100000Z\n"
          "END:VEVENT",
          "BEGIN:VEVENT\nSUMMARY:count\nDTSTART:20240702T100000\nRRULE:FREQ=WEEKLY;COUNT=3;BYDAY=TU,FR\nEND:VEVENT",
          "BEGIN:VEVENT\nSUMMARY:second tuesday\nDTSTART:20240109T070000\nRRULE:FREQ=MONTHLY;BYDAY=2TU\nEND:VEVENT"},
         2024,
         6,
         24,
         42},
        {"to-dos beside events, sorted together",
         {"BEGIN:VTODO\nSUMMARY:due\nDUE:20240805T090000\nX-SORVANDINE-SHOWINCALENDAR:1\nEND:VTODO",
          "BEGIN:VTODO\nSUMMARY:daily task\nDTSTART:20240801T080000\nDUE:20240801T090000\nRRULE:FREQ=DAILY\n"
          "X-SORVANDINE-SHOWINCALENDAR:1\nEND:VTODO",
          "BEGIN:VTODO\nSUMMARY:hidden\nDUE:20240805T090000\nEND:VTODO",
          "BEGIN:VEVENT\nSUMMARY:Meeting\nDTSTART:20240805T090000\nEND:VEVENT",
          "BEGIN:VEVENT\nSUMMARY:meeting\nDTSTART:20240805T090000\nEND:VEVENT"},
         2024,
         7,
         29,
         42},
        {"a run across the turn of the year",
         {"BEGIN:VEVENT\nSUMMARY:new year\nDTSTART;VALUE=DATE:20200101\nRRULE:FREQ=YEARLY\nEND:VEVENT",
          "BEGIN:VEVENT\nSUMMARY:eve\nDTSTART:20241231T200000\nDTEND:20250101T020000\nEND:VEVENT"},
         2024,
         12,
         30,
         42},
    };
    for (const Case& t : cases)
    {
        // The cases share one store and their UIDs restart at item-1, so items left from the
        // previous case would clash with the new ones.
        store.Clear(wxString(), false);
        int uid = 0;
        for (const std::string& text : t.items)
        {
            std::string lines = text;
            // Every item gets a UID of its own right after its BEGIN line.
            const size_t begin = lines.rfind("BEGIN:V", lines.find("SUMMARY:"));
            // The search goes backwards from SUMMARY because the zoned text opens with
            // BEGIN:VCALENDAR and a time zone; a search from the front would put the UID into the
            // wrong component. For a plain "BEGIN:VEVENT" line the break is at index 12 and the
            // UID goes in at 13.
            const size_t line = lines.find('\n', begin);
            lines.insert(line + 1, "UID:item-" + std::to_string(++uid) + "\n");
            // iCalendar lines end in CR LF. The step of 2 passes both characters of the new
            // ending; a step of 1 would find the same line feed again and never finish.
            for (size_t at = 0; (at = lines.find('\n', at)) != std::string::npos; at += 2) lines.replace(at, 1, "\r\n");
            icalcomponent* comp = icalcomponent_new_from_string(lines.c_str());
            ASSERT_NE(comp, nullptr) << t.name;
            if (icalcomponent_isa(comp) == ICAL_VCALENDAR_COMPONENT)
            {
                // The zone stays with the item, so that its TZID is read by the zone's own rules.
                icalcomponent* inner = icalcomponent_get_first_real_component(comp);
                icalcomponent* zone = icalcomponent_get_first_component(comp, ICAL_VTIMEZONE_COMPONENT);
                // Both parts must be detached before the calendar is freed, since freeing a
                // component frees its children too, and a component has to leave its old parent
                // before it gets a new one.
                icalcomponent_remove_component(comp, inner);
                icalcomponent_remove_component(comp, zone);
                icalcomponent_add_component(inner, zone);
                icalcomponent_free(comp);
                comp = inner;
            }
            Add(comp);
        }
        const wxDateTime first = Local(t.year, t.month, t.day);
        const size_t found = ExpectRunMatchesDays(first, t.days, EVENTS_OF_DAY | TODOS_OF_DAY, nullptr, t.name);
        // Without this check a case whose dates miss the run would pass with nothing but empty
        // days.
        EXPECT_GT(found, 0u) << t.name << ": the run holds items";
        ExpectRunMatchesDays(first, t.days, EVENTS_OF_DAY, nullptr, t.name);
        // With ALL_TODOS a to-do is taken on every day of the run, whatever its due and its flag.
        ExpectRunMatchesDays(first, t.days, ALL_TODOS | EVENTS_OF_DAY, nullptr, t.name);
    }
}

TEST_F(DayRangeQueryTest, RunFollowsTheFilterAndTheToDoSettings)
{
    ScopedNow clock(Local(2024, 3, 5, 12));
    work.visualCategory = wxS("Work");
    Add(Event("UID:w\nSUMMARY:work series\nDTSTART:20240301T100000\nRRULE:FREQ=DAILY;INTERVAL=2"), {&work});
    Add(Event("UID:h\nSUMMARY:home\nDTSTART:20240304T100000\nCATEGORIES:Private"), {&home});
    // This event is held by both calendars, so it passes the calendar filter through Home and the
    // category filter through the visual category of Work.
    Add(Event("UID:b\nSUMMARY:both\nDTSTART:20240306T100000\nDTEND:20240308T100000"), {&home, &work});
    Add(Todo("UID:c\nSUMMARY:completed\nDUE:20240305T170000\nSTATUS:COMPLETED\nX-SORVANDINE-SHOWINCALENDAR:1"));
    Add(Todo("UID:x\nSUMMARY:cancelled\nDUE:20240306T170000\nSTATUS:CANCELLED\nX-SORVANDINE-SHOWINCALENDAR:1"));
    Add(Todo("UID:p\nSUMMARY:plain\nDUE:20240307T170000"));

    ComponentFilter byCalendar;
    byCalendar.calendars.Add(wxS("Home"));
    ComponentFilter byCategory;
    byCategory.includedCategories.Add(wxS("Work"));
    byCategory.excludedCategories.Add(wxS("Private"));
    StoreSettings hiding;
    hiding.todoListHideCompleted = true;
    hiding.todoListHideCanceled = true;
    hiding.showTasksInCalendar = true;

    const int selection = EVENTS_OF_DAY | TODOS_OF_DAY;
    // The default settings come first and the hiding ones second; each pair of settings and filter
    // must still find something in the 21 days from 26 February.
    for (const StoreSettings& settings : {StoreSettings(), hiding})
    {
        // Declared inside the loop, so the pinned settings end with each pass before the next ones
        // are set.
        ScopedStoreSettings pinned(settings);
        for (const ComponentFilter* filter : std::vector<const ComponentFilter*>{nullptr, &byCalendar, &byCategory})
            EXPECT_GT(ExpectRunMatchesDays(Local(2024, 2, 26), 21, selection, filter, "filtered"), 0u);
    }
    // Hidden by the settings in the run as on its day.
    ScopedStoreSettings pinned(hiding);
    std::vector<std::vector<ComponentEntry*>> run;
    store.GetItemsOfDays(run, Local(2024, 3, 5), 3, selection, nullptr);
    ASSERT_EQ(run.size(), 3u);
    // The series runs on 1, 3, 5 and 7 March. The completed to-do due on the 5th is left out.
    EXPECT_EQ(Summaries(run[0]), Names({"work series"}));
    // On 7 March "plain" shows through the setting and leads because it has no start. The other
    // two start at 10:00, so their titles decide.
    EXPECT_EQ(Summaries(run[2]), Names({"plain", "both", "work series"}));
}

TEST_F(DayRangeQueryTest, RunLeavesTheRecordedOccurrence)
{
    Add(Event("UID:s\nSUMMARY:s\nDTSTART:20240301T100000\nRRULE:FREQ=DAILY"));
    // This records the occurrence of 3 March, the value that the run below has to leave alone.
    Single(Local(2024, 3, 3), EVENTS_OF_DAY, nullptr);
    std::vector<std::vector<ComponentEntry*>> run;
    // The series has an occurrence on each of these five days, so a run that recorded what it
    // finds would change the entry. Callers that need the occurrences pass the extra output list
    // instead.
    store.GetItemsOfDays(run, Local(2024, 3, 10), 5, EVENTS_OF_DAY, nullptr);
    EXPECT_EQ(Text(store.FindComponent(wxS("s"))->lastOccurrence), "2024-03-03 10:00");
    // The list still holds the five days of the previous run. It ends up empty, so a run replaces
    // the contents, unlike GetItems, which appends.
    store.GetItemsOfDays(run, Local(2024, 3, 10), 0, EVENTS_OF_DAY, nullptr);
    EXPECT_TRUE(run.empty());
}

TEST_F(DayRangeQueryTest, EveryChangeOfTheStoreCounts)
{
    // The helper asks for a different count, not for a certain step, so one change may raise it by
    // more than one. The changes build on each other: the copy, the move and the removal need "a"
    // to be there, and the deletion needs "b".
    auto grows = [this](const std::function<void()>& change, const char* name)
    {
        const uint64_t before = store.GetChangeCount();
        change();
        EXPECT_NE(store.GetChangeCount(), before) << name;
    };
    grows([this] { Add(Event("UID:a\nSUMMARY:a\nDTSTART:20240301T100000")); }, "an addition");
    // The UID is that of the stored item, and LAST-MODIFIED marks this copy as the newer one.
    grows([this] { Add(Event("UID:a\nSUMMARY:a2\nDTSTART:20240302T100000\nLAST-MODIFIED:20240301T000000Z")); },
          "a newer copy");
    grows([this] { store.AddComponent(Event("UID:a"), Calendars({&work}), MODE_MOVE), store.FlushComponents(); },
          "a move");
    grows([this] { store.RemoveFromCalendar(wxS("a"), nullptr, true, true); }, "a removal");
    grows([this] { Add(Event("UID:b\nSUMMARY:b\nDTSTART:20240301T100000")); }, "another addition");
    grows([this] { store.DeleteComponents(wxArrayString(1, wxS("b"))); }, "a deletion");
    grows([this] { store.Clear(wxString(), false); }, "a clear");
    CComponentStore other;
    // A kept list can therefore be matched to its store by the count alone, even when one store
    // takes the place of another.
    EXPECT_NE(other.GetChangeCount(), store.GetChangeCount()) << "a new store never shares a count";
}

TEST_F(DayRangeQueryTest, KeptDaysAreAskedAgainAfterAChange)
{
    Add(Event("UID:s\nSUMMARY:series\nDTSTART:20240301T100000\nRRULE:FREQ=WEEKLY"));
    Add(Event("UID:o\nSUMMARY:once\nDTSTART:20240306T100000"));
    CDayItemsCache kept;
    const ComponentFilter none;
    const int selection = EVENTS_OF_DAY | TODOS_OF_DAY;
    // The index counts days from 1 March, so 5 means 6 March. The titles are copied out within the
    // expression, while the returned lists still exist.
    auto day = [&](int index)
    { return Summaries(*kept.Get(store, Local(2024, 3, 1), 14, selection, none)[index].second); };

    EXPECT_EQ(day(0), Names({"series"}));
    EXPECT_EQ(day(5), Names({"once"}));

    // A commit that changes the day: the day is asked again.
    Add(Event("UID:n\nSUMMARY:new\nDTSTART:20240306T080000"));
    // The day was kept with one item; the new one starts at 08:00 and goes before the one at
    // 10:00.
    EXPECT_EQ(day(5), Names({"new", "once"}));
    store.DeleteComponents(wxArrayString(1, wxS("o")));
    EXPECT_EQ(day(5), Names({"new"}));
    // The newer copy moves the weekly series from Friday 1 March to Saturday 2 March, so one day
    // has to lose it and another has to gain it.
    Add(Event("UID:s\nSUMMARY:moved series\nDTSTART:20240302T100000\nRRULE:FREQ=WEEKLY\n"
              "LAST-MODIFIED:20240301T000000Z"));
    EXPECT_EQ(day(0), Names());
    EXPECT_EQ(day(1), Names({"moved series"}));

    // A run that overlaps the kept days asks only for the others, and gives what the days give.
    const std::vector<CDayItemsCache::Day> later = kept.Get(store, Local(2024, 3, 8), 14, selection, none);
    ASSERT_EQ(later.size(), 14u);
    // The days 1 to 14 March are kept and 8 to 21 March are asked for. Seven days overlap, so 14 +
    // 7 = 21 remain, each kept once.
    EXPECT_EQ(kept.GetKeptDays(), 21u);
    // Index 1 is 9 March, a day kept before, and index 8 is 16 March, a new one. Both are
    // Saturdays of the moved series.
    EXPECT_EQ(Summaries(*later[1].second), Names({"moved series"}));
    EXPECT_EQ(Summaries(*later[8].second), Names({"moved series"}));
    EXPECT_EQ(later[8].first, Recurrence::InstantOf(Local(2024, 3, 16))) << "each list comes with its day";

    // The settings, the filter and the zone are what the lists were found with.
    Add(Todo("UID:t\nSUMMARY:task\nDUE:20240306T120000"));
    // The to-do has no flag and the setting is off, so the day is asked again but looks the same.
    EXPECT_EQ(day(5), Names({"new"}));
    {
        StoreSettings shown;
        shown.showTasksInCalendar = true;
        ScopedStoreSettings pinned(shown);
        // The store has not changed since the last call; the setting alone makes the kept list
        // outdated.
        EXPECT_EQ(day(5), Names({"task", "new"}));
    }
    // The earlier settings are back after the block, and the list found with the others must not
    // be reused.
    EXPECT_EQ(day(5), Names({"new"}));
    ComponentFilter onlyWork;
    onlyWork.calendars.Add(wxS("Work"));
    // The items belong to Home, so none passes. A day without items still comes with a list, an
    // empty one.
    EXPECT_TRUE(kept.Get(store, Local(2024, 3, 1), 14, selection, onlyWork)[5].second->empty());
    {
        ::Test::ScopedTimeZone tokyo("Asia/Tokyo");
        // The change of filter dropped the days kept before, which leaves the 14 just asked for.
        // The new zone alone drops nothing; the next call of Get notices it.
        EXPECT_EQ(kept.GetKeptDays(), 14u);
        kept.Get(store, Local(2024, 3, 1), 7, selection, onlyWork);
        EXPECT_EQ(kept.GetKeptDays(), 7u) << "a new zone drops what was kept";
    }
    kept.Clear();
    EXPECT_EQ(kept.GetKeptDays(), 0u);
}
