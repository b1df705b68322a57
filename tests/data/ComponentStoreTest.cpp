// Tests of the component store's entries and queue: merge by age, refusals, rule fix-ups, the day
// index, the commit into the committed map, emptying, and additions from several threads.
#include "StoreTestSupport.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

using namespace StoreTest;

namespace
{
/// A calendar whose worker thread hands the store one last item while it stops, as a plug-in's monitor
/// thread may when its handler is deleted.
class LastWordHandler : public CCalendarHandler
{
public:
    // The item is built here and only handed over by the worker. The thread starts in the body,
    // after the lock, the condition and the flag have been initialised, so it cannot see them half
    // made.
    LastWordHandler(CComponentStore& store, const char* uid) : CCalendarHandler(nullptr, L"Home", L"Test")
    {
        icalcomponent* last = Event(std::string("UID:") + uid + "\nDTSTART:20240301T100000");
        m_Worker = std::thread(
            [this, &store, last]
            {
                std::unique_lock<std::mutex> lock(m_Lock);
                // The predicate covers wake-ups without a reason and a stop that was set before
                // the worker got as far as waiting.
                m_Wake.wait(lock, [this] { return m_Stopping; });
                // Happens while the handler is being destroyed: the destructor is blocked in join,
                // so the pointer to this handler is still valid now but not for much longer. The
                // store has to get rid of it.
                store.AddComponent(last, Calendars({this}), 0);
            });
    }
    // Sets the flag in a scope of its own, because the worker must take the lock again to leave
    // its wait; holding it during join would block both threads for good. The join keeps the
    // members alive until the worker is done, and a std::thread destroyed while joinable would end
    // the program.
    ~LastWordHandler() override
    {
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            m_Stopping = true;
        }
        m_Wake.notify_one();
        m_Worker.join();
    }

private:
    std::mutex m_Lock;
    std::condition_variable m_Wake;
    bool m_Stopping = false;
    std::thread m_Worker;
};

// Gives each test an empty store and three calendars that are plain members and are never
// registered with AddCalendar. The store therefore does not own them; tests about clearing or
// replacing calendars make handlers on the heap and hand those over.
class ComponentStoreTest : public StoreFixture
{
protected:
    CComponentStore store;
    NullHandler a{L"A"}, b{L"B"}, c{L"C"};

    /// Number of day slots that hold the entry (an event of every day counts for all of them).
    int SlotsHolding(const ComponentEntry* entry) const { return DaySlotsHolding(store, entry); }
    // Returns a marker for a missing entry, so a failed lookup shows up as a text mismatch. The
    // component needs a SUMMARY, as a null text cannot become a std::string.
    std::string Summary(const ComponentEntry* entry) const
    {
        return entry ? icalcomponent_get_summary(entry->component) : "<none>";
    }
};
} // namespace

// The first copy is queued for A with mode 3, the second for B with the row's mode. Whichever copy
// stays brings its own mode, so 3 means that the first one won. A copy's age is its LAST-MODIFIED,
// else its DTSTAMP: in the row where each is judged by itself, the first counts as 1 January
// despite a DTSTAMP of the 9th, and loses to 2 January. Overwrite skips the comparison, so a
// deletion without any date also wins.
TEST_F(ComponentStoreTest, TwoQueuedCopiesMergeByAgeAndUniteTheirCalendars)
{
    struct Case
    {
        const char* name;
        std::string first, second;
        int secondMode;
        const char* kept;
        int keptMode;
        std::vector<CCalendarHandler*> calendars;
    };
    const std::string uid = "UID:m1\n";
    const std::vector<Case> cases = {
        {"later LAST-MODIFIED wins",
         "SUMMARY:one\nLAST-MODIFIED:20240101T100000Z",
         "SUMMARY:two\nLAST-MODIFIED:20240102T100000Z",
         0,
         "two",
         0,
         {&a, &b}},
        {"earlier LAST-MODIFIED loses",
         "SUMMARY:one\nLAST-MODIFIED:20240102T100000Z",
         "SUMMARY:two\nLAST-MODIFIED:20240101T100000Z",
         1,
         "one",
         3,
         {&a, &b}},
        {"equal times keep the first",
         "SUMMARY:one\nLAST-MODIFIED:20240102T100000Z",
         "SUMMARY:two\nLAST-MODIFIED:20240102T100000Z",
         0,
         "one",
         3,
         {&a, &b}},
        {"DTSTAMP stands in for a missing LAST-MODIFIED",
         "SUMMARY:one\nDTSTAMP:20240105T100000Z",
         "SUMMARY:two\nLAST-MODIFIED:20240104T100000Z",
         0,
         "one",
         3,
         {&a, &b}},
        {"each copy is judged by itself",
         "SUMMARY:one\nLAST-MODIFIED:20240101T100000Z\nDTSTAMP:20240109T000000Z",
         "SUMMARY:two\nDTSTAMP:20240102T100000Z",
         0,
         "two",
         0,
         {&a, &b}},
        {"overwrite wins whatever its age and replaces the list",
         "SUMMARY:one\nLAST-MODIFIED:20240109T100000Z",
         "SUMMARY:two\nLAST-MODIFIED:20240101T100000Z",
         MODE_OVERWRITE,
         "two",
         MODE_OVERWRITE,
         {&b}},
        {"deletion with overwrite replaces a queued addition",
         "SUMMARY:one\nLAST-MODIFIED:20240109T100000Z",
         "SUMMARY:del",
         MODE_DELETE | MODE_OVERWRITE,
         "del",
         MODE_DELETE | MODE_OVERWRITE,
         {&b}},
    };
    for (const Case& t : cases)
    {
        SCOPED_TRACE(t.name);
        // The rows share one UID, so each needs a store of its own or it would merge with the row
        // before.
        CComponentStore fresh;
        ASSERT_TRUE(fresh.AddComponent(Event(uid + t.first), Calendars({&a}), 3));
        ASSERT_TRUE(fresh.AddComponent(Event(uid + t.second), Calendars({&b}), t.secondMode));
        EXPECT_EQ(fresh.GetPendingCount(), 1u);
        const ComponentEntry* queued = fresh.FindPending(wxS("m1"));
        ASSERT_NE(queued, nullptr);
        EXPECT_STREQ(icalcomponent_get_summary(queued->component), t.kept);
        EXPECT_EQ(queued->mode, t.keptMode);
        ASSERT_EQ(queued->calendars.size(), t.calendars.size());
        // The order counts too: calendars that join come after those already listed.
        for (size_t i = 0; i < t.calendars.size(); ++i) EXPECT_EQ(queued->calendars[i], t.calendars[i]);
    }
}

// The winner's mode must replace the queued one, not be combined with it. A leftover MODE_DELETE
// would make the commit treat the newer item as a deletion, and it would never reach the store.
TEST_F(ComponentStoreTest, NewerAdditionReplacesQueuedDeletionWithoutOverwrite)
{
    store.AddComponent(Event("UID:d1\nLAST-MODIFIED:20240101T000000Z"), Calendars({&a}), MODE_DELETE);
    store.AddComponent(Event("UID:d1\nSUMMARY:kept\nLAST-MODIFIED:20240102T000000Z"), Calendars({&a}), MODE_WRITE);
    const ComponentEntry* queued = store.FindPending(wxS("d1"));
    ASSERT_NE(queued, nullptr);
    EXPECT_EQ(queued->mode, MODE_WRITE);
    EXPECT_TRUE(store.FlushComponents());
    EXPECT_NE(store.FindComponent(wxS("d1")), nullptr);
}

// Calls Merge directly to see what it reports: the calendars in the old list that the overwriting
// copy no longer names, in their old order. The commit needs them to tell those calendars about
// the removal.
TEST_F(ComponentStoreTest, OverwriteReportsTheCalendarsThatLeft)
{
    auto* existing = new ComponentEntry(Event("UID:o1\nSUMMARY:old"), Calendars({&a, &b, &c}), 0);
    auto incoming = std::make_unique<ComponentEntry>(Event("UID:o1\nSUMMARY:new"), Calendars({&b}), MODE_OVERWRITE);
    // Each of the two times is set on one side only, so the result tells where a field comes from:
    // the alarm belongs to the new component, the last occurrence to the entry that stays.
    incoming->alarmTime = Local(2024, 3, 1, 9);
    existing->lastOccurrence = Local(2024, 2, 1);
    std::vector<CCalendarHandler*> dropped;
    EXPECT_TRUE(CComponentStore::Merge(existing, std::move(incoming), dropped));
    ASSERT_EQ(dropped.size(), 2u);
    EXPECT_EQ(dropped[0], &a);
    EXPECT_EQ(dropped[1], &c);
    EXPECT_STREQ(icalcomponent_get_summary(existing->component), "new");
    EXPECT_EQ(existing->alarmTime, Local(2024, 3, 1, 9));
    EXPECT_EQ(existing->lastOccurrence, Local(2024, 2, 1)) << "the last occurrence stays";
    // Merge consumes the incoming entry through its unique_ptr, but the existing one never
    // belonged to a store and is freed by hand.
    delete existing;
}

// Three kinds of input are turned away with false: an exception of a series (RECURRENCE-ID), a
// component without a UID, which could not be filed under any key, and a null pointer. The first
// two also leave a log line.
TEST_F(ComponentStoreTest, RefusedComponentsLeaveTheQueueAlone)
{
    LogCapture log;
    EXPECT_FALSE(store.AddComponent(Event("UID:x1\nRECURRENCE-ID:20240101T100000Z"), Calendars({&a}), 0));
    EXPECT_TRUE(log.Has("Ignored exception in component x1."));
    EXPECT_FALSE(store.AddComponent(Event("SUMMARY:no uid"), Calendars({&a}), 0));
    EXPECT_TRUE(log.Has("The item doesn't have any UID."));
    EXPECT_FALSE(store.AddComponent(nullptr, Calendars({&a}), 0));
    EXPECT_EQ(store.GetPendingCount(), 0u);
}

// A yearly rule with a numbered weekday becomes a monthly one with twelve times the interval, so
// every 2 years turns into every 24 months. A weekly rule without BYDAY gets the weekday of its
// start, 6 March 2024 being a Wednesday; without a DTSTART there is nothing to take it from and
// the rule stays. In the last row 3000 times 12 is 36000, more than a signed 16-bit interval can
// hold, so it stops at 32767.
TEST_F(ComponentStoreTest, RulesAreFixedUpWhenQueued)
{
    struct Case
    {
        std::string lines;
        std::string rule; // expected RRULE after queueing
    };
    const std::vector<Case> cases = {
        {"DTSTART:20240512T100000\nRRULE:FREQ=YEARLY;BYMONTH=5;BYDAY=2SU",
         "FREQ=MONTHLY;INTERVAL=12;BYDAY=2SU;BYMONTH=5"},
        {"DTSTART:20240126T100000\nRRULE:FREQ=YEARLY;INTERVAL=2;BYDAY=-1FR", "FREQ=MONTHLY;INTERVAL=24;BYDAY=-1FR"},
        {"DTSTART:20240306T100000\nRRULE:FREQ=WEEKLY", "FREQ=WEEKLY;BYDAY=WE"},
        {"RRULE:FREQ=WEEKLY", "FREQ=WEEKLY"},
        // 23:30 UTC on Monday is Tuesday 01:30 in Berlin's summer: BYDAY takes the weekday as written.
        {"DTSTART:20240603T233000Z\nRRULE:FREQ=WEEKLY", "FREQ=WEEKLY;BYDAY=MO"},
        {"DTSTART:20240101T100000\nRRULE:FREQ=YEARLY;INTERVAL=3000;BYDAY=1MO", "FREQ=MONTHLY;INTERVAL=32767;BYDAY=1MO"},
    };
    int n = 0;
    for (const Case& t : cases)
    {
        SCOPED_TRACE(t.lines);
        // The rows share one store, so each gets its own UID and is not merged with the others.
        const wxString uid = wxString::Format(wxS("r%d"), n++);
        ASSERT_TRUE(store.AddComponent(Event("UID:" + std::string(uid.utf8_str()) + "\n" + t.lines), Calendars({}), 0));
        EXPECT_EQ(RuleText(store.FindPending(uid)->component), t.rule);
    }
}

// The fix-ups do not repair an interval of 0. Code that reads a rule from the queue or the store
// can therefore meet one and must not divide by it or step by it without a check.
TEST_F(ComponentStoreTest, ZeroIntervalIsQueuedUnchanged)
{
    ASSERT_TRUE(store.AddComponent(WithZeroInterval(Event("UID:z\nDTSTART:20240306T100000\nRRULE:FREQ=DAILY")),
                                   Calendars({}), 0));
    EXPECT_EQ(RuleText(store.FindPending(wxS("z"))->component), "FREQ=DAILY;INTERVAL=0");
}

// The filled-in BYDAY=MO is in the terms of the UTC start, so the search for occurrences has to
// work out the weekday there and convert afterwards. Comparing the rule with the local weekday
// would put the series on Mondays, a day early.
TEST_F(ComponentStoreTest, WeeklyRuleFilledInForUtcStartBeforeMidnightOccursOnTheLocalWeekday)
{
    // Monday 23:30 UTC is Tuesday 01:30 in Berlin (summer time): the series shows on Tuesdays.
    ASSERT_TRUE(store.AddComponent(Event("UID:w1\nSUMMARY:late\nDTSTART:20240603T233000Z\nDTEND:20240604T000000Z\n"
                                         "RRULE:FREQ=WEEKLY"),
                                   Calendars({&a}), 0));
    store.FlushComponents();
    icalcomponent* comp = store.FindComponent(wxS("w1"))->component;
    wxDateTime occurrence;
    for (int week = 0; week < 3; ++week)
    {
        // The days before and after are asked as well, 3 and 5 June in the first week, so that an
        // occurrence shifted by a day or shown twice is noticed.
        EXPECT_FALSE(CComponentStore::OccursOnDay(Local(2024, 6, 3 + 7 * week), comp, occurrence)) << week;
        EXPECT_TRUE(CComponentStore::OccursOnDay(Local(2024, 6, 4 + 7 * week), comp, occurrence)) << week;
        EXPECT_EQ(Text(occurrence), Text(Local(2024, 6, 4 + 7 * week, 1, 30)));
        EXPECT_FALSE(CComponentStore::OccursOnDay(Local(2024, 6, 5 + 7 * week), comp, occurrence)) << week;
    }
}

// Slots count the days of the start's and end's own year from 0, so 1 March 2024 is 31 + 29 = 60.
// An end below the start means that the range runs over the turn of the year: 30 December 2023 to
// 2 January is 363 to 1. A series takes the whole circle, from its start to the slot just before
// it, as in 60 to 59. An all-day DTEND is exclusive, yet 1 March to 1 March a year later still
// fills the circle.
TEST_F(ComponentStoreTest, DayRangeCoversTheDaysOfTheEvent)
{
    struct Case
    {
        std::string lines;
        int start, end;
    };
    const std::vector<Case> cases = {
        {"DTSTART:20240301T100000\nDTEND:20240301T110000", 60, 60},
        {"DTSTART:20240301T100000\nDURATION:P2D", 60, 62},
        {"DTSTART:20231230T100000\nDTEND:20240102T100000", 363, 1},
        {"DTSTART:20240301T100000", 60, 60},
        {"DTSTART:20240301T100000\nDTEND:20240301T110000\nRRULE:FREQ=YEARLY", 60, 59},
        // An event of a year or more is in every slot, so every day it covers finds it.
        {"DTSTART;VALUE=DATE:20240101\nDTEND;VALUE=DATE:20250601", 0, 365},
        {"DTSTART;VALUE=DATE:20240301\nDTEND;VALUE=DATE:20250301", 60, 59},
    };
    for (const Case& t : cases)
    {
        SCOPED_TRACE(t.lines);
        icalcomponent* comp = Event("UID:g\n" + t.lines);
        // Values that are no slot, so a range that was not written fails the comparison.
        int start = -1, end = -1;
        CComponentStore::GetDayRange(comp, start, end);
        EXPECT_EQ(start, t.start);
        EXPECT_EQ(end, t.end);
        // GetDayRange only reads the component, and no store or entry has taken it over, so the
        // test frees it.
        icalcomponent_free(comp);
    }
}

// An invalid start leaves an event without slots, occurrences or alarm, but the item itself is
// still held. An invalid or negative end costs only the length: the event keeps its start day and
// its alarm. Endless durations fill all 366 slots, and GetItems must still refuse the day before
// the start, as a slot says nothing about the year. The to-do rows expect 0 slots in any case,
// since only events are indexed by day.
TEST_F(ComponentStoreTest, InvalidDatesGetNoDaySlotAndHugeDurationsAreClamped)
{
    // Each item is committed with an alarm and looked for on a few days; none of it may misbehave.
    ScopedNow now(Local(2024, 3, 1, 8));
    struct Case
    {
        const char* name;
        const char* kind;
        std::string lines;
        int slots; ///< day slots holding an event
        std::vector<wxDateTime> shownOn, notShownOn;
        const char* alarm;
    };
    const std::vector<Case> cases = {
        {"month 13",
         "VEVENT",
         "DTSTART:20241301T100000\nDTEND:20241301T110000",
         0,
         {},
         {Local(2024, 12, 31), Local(2025, 1, 1)},
         "invalid"},
        {"30 February",
         "VEVENT",
         "DTSTART;VALUE=DATE:20240230\nDTEND;VALUE=DATE:20240301",
         0,
         {},
         {Local(2024, 2, 29), Local(2024, 3, 1)},
         "invalid"},
        {"hour 99",
         "VEVENT",
         "DTSTART:20240301T990000Z\nDTEND:20240302T010000Z",
         0,
         {},
         {Local(2024, 3, 1), Local(2024, 3, 2)},
         "invalid"},
        {"year 0", "VEVENT", "DTSTART:00000101T100000\nDTEND:00000101T110000", 0, {}, {Local(2024, 1, 1)}, "invalid"},
        {"year 0, a series",
         "VEVENT",
         "DTSTART:00000301T100000\nRRULE:FREQ=YEARLY",
         0,
         {},
         {Local(2024, 3, 1)},
         "invalid"},
        {"an invalid end: the start day alone",
         "VEVENT",
         "DTSTART:20240301T100000\nDTEND:20240399T000000",
         1,
         {Local(2024, 3, 1)},
         {Local(2024, 3, 2)},
         "2024-03-01 09:45"},
        {"a huge duration lasts to the last day",
         "VEVENT",
         "DTSTART:20240301T100000Z\nDURATION:P99999999W",
         366,
         {Local(2024, 3, 1), Local(2024, 12, 31), Local(2031, 7, 15), Local(9999, 12, 30)},
         {Local(2024, 2, 29)},
         "2024-03-01 10:45"},
        {"a huge duration of an all-day series",
         "VEVENT",
         "DTSTART;VALUE=DATE:20240301\nDURATION:P99999999W\nRRULE:FREQ=YEARLY",
         366,
         {Local(2024, 3, 1), Local(2024, 12, 31), Local(2025, 3, 1)},
         {Local(2024, 2, 29)},
         "2024-02-29 23:45"},
        {"a huge negative duration: the start day alone",
         "VEVENT",
         "DTSTART:20240301T000000\nDURATION:-P99999999W",
         1,
         {Local(2024, 3, 1)},
         {Local(2024, 2, 29), Local(2024, 3, 2)},
         "2024-02-29 23:45"},
        {"a to-do series due in month 13",
         "VTODO",
         "DUE:20241301T100000\nRRULE:FREQ=DAILY\nX-SORVANDINE-SHOWINCALENDAR:1",
         0,
         {},
         {Local(2024, 3, 1), Local(2025, 1, 1)},
         "invalid"},
        {"a to-do due at hour 99",
         "VTODO",
         "DTSTART:20240301T080000\nDUE:20240301T990000\nX-SORVANDINE-SHOWINCALENDAR:1",
         0,
         {Local(2024, 3, 1)},
         {Local(2024, 2, 29)},
         "invalid"},
    };
    for (const Case& t : cases)
    {
        SCOPED_TRACE(t.name);
        CComponentStore fresh;
        // The same alarm is added to each row. It counts from the local start, so 10:00Z is 11:00
        // and gives 10:45, and an all-day item of 1 March gives 23:45 on the day before.
        icalcomponent* comp = Make(t.kind, "UID:u\nSUMMARY:item\n" + t.lines +
                                               "\nBEGIN:VALARM\nACTION:DISPLAY\nTRIGGER:-PT15M\nEND:VALARM");
        ASSERT_TRUE(fresh.AddComponent(comp, Calendars({&a}), 0));
        fresh.FlushComponents();
        const ComponentEntry* entry = fresh.FindComponent(wxS("u"));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(DaySlotsHolding(fresh, entry), t.slots);
        EXPECT_EQ(Text(entry->alarmTime), t.alarm);
        // The store holds a single item, so a true result can only mean this one. Events and
        // to-dos are both asked for, which lets the same check serve either kind.
        auto shown = [&fresh](const wxDateTime& day)
        {
            std::vector<ComponentEntry*> out;
            return fresh.GetItems(out, day, EVENTS_OF_DAY | TODOS_OF_DAY, nullptr);
        };
        for (const wxDateTime& day : t.shownOn) EXPECT_TRUE(shown(day)) << Text(day);
        for (const wxDateTime& day : t.notShownOn) EXPECT_FALSE(shown(day)) << Text(day);
    }
}

// The first commit fills an empty store and the later one, with e3, adds to a filled store; both
// ways must set key, mode and index alike. The journal entry is held and can be found by its UID,
// but it appears in neither the day slots nor the to-do list.
TEST_F(ComponentStoreTest, CommitIndexesEventsByDayAndTodosInOrder)
{
    store.AddComponent(Event("UID:e1\nDTSTART:20231230T100000\nDTEND:20240102T100000"), Calendars({&a}), MODE_WRITE);
    store.AddComponent(Event("UID:e2\nDTSTART:20240301T100000\nRRULE:FREQ=DAILY"), Calendars({&a}), 0);
    store.AddComponent(Todo("UID:t1\nDUE:20240301T100000"), Calendars({&a}), 0);
    store.AddComponent(Make("VJOURNAL", "UID:j1\nDTSTART:20240301T100000"), Calendars({&a}), 0);
    EXPECT_TRUE(store.FlushComponents());
    EXPECT_EQ(store.GetPendingCount(), 0u);
    EXPECT_EQ(store.GetComponents().size(), 4u);

    const ComponentEntry* span = store.FindComponent(wxS("e1"));
    ASSERT_NE(span, nullptr);
    // Queued with MODE_WRITE, but the mode is a request to the commit and is cleared once carried
    // out.
    EXPECT_EQ(span->mode, 0);
    // Five slots for four days: 363 and 364 are the last two days of 2023, 0 and 1 the first two
    // of 2024. Slot 365 lies between them and belongs to the range, although 2023 has no such day.
    EXPECT_EQ(SlotsHolding(span), 5);
    for (int slot : {363, 364, 365, 0, 1})
        EXPECT_EQ(std::count(store.GetDaySlot(slot).begin(), store.GetDaySlot(slot).end(), span), 1) << slot;
    EXPECT_EQ(SlotsHolding(store.FindComponent(wxS("e2"))), 366);
    ASSERT_EQ(store.GetTodos().size(), 1u);
    EXPECT_EQ(store.GetTodos()[0], store.FindComponent(wxS("t1")));
    EXPECT_EQ(SlotsHolding(store.FindComponent(wxS("j1"))), 0);
    // Each entry knows the UID it is kept under, whichever way the commit took it in.
    store.AddComponent(Event("UID:e3\nDTSTART:20240301T100000"), Calendars({&a}), 0);
    EXPECT_TRUE(store.FlushComponents());
    for (const wxString uid : {wxS("e1"), wxS("e2"), wxS("t1"), wxS("j1"), wxS("e3")})
    {
        const ComponentEntry* entry = store.FindComponent(uid);
        ASSERT_NE(entry, nullptr) << uid;
        ASSERT_NE(entry->key, nullptr) << uid;
        EXPECT_EQ(*entry->key, uid);
    }

    EXPECT_FALSE(store.FlushComponents()) << "an empty queue changes nothing";
}

// Other code may hold a pointer to a committed entry, so a merge must change the entry itself and
// not put another in its place. The same pointer is followed through an older copy, which only
// adds its calendar, and through a newer one that changes the kind of the item.
TEST_F(ComponentStoreTest, CommitMergesIntoTheCommittedEntryInPlace)
{
    store.AddComponent(Event("UID:p1\nSUMMARY:first\nDTSTART:20240301T100000\nLAST-MODIFIED:20240101T000000Z"),
                       Calendars({&a}), 0);
    store.FlushComponents();
    ComponentEntry* entry = store.FindComponent(wxS("p1"));
    ASSERT_NE(entry, nullptr);
    // Read before the merges, so a title kept from this call would be noticed when it is asked for
    // again after the newer copy.
    EXPECT_EQ(entry->Texts().title, wxS("first"));

    // Older copy: kept, but its calendar joins.
    store.AddComponent(Event("UID:p1\nSUMMARY:older\nDTSTART:20240301T100000\nLAST-MODIFIED:20231201T000000Z"),
                       Calendars({&b}), 0);
    EXPECT_FALSE(store.FlushComponents());
    EXPECT_EQ(Summary(store.FindComponent(wxS("p1"))), "first");
    EXPECT_EQ(entry->calendars.size(), 2u);

    // Newer copy that turns the event into a to-do: same entry, other index.
    store.AddComponent(Todo("UID:p1\nSUMMARY:todo\nDUE:20240301T100000\nLAST-MODIFIED:20240201T000000Z"),
                       Calendars({&a}), 0);
    EXPECT_TRUE(store.FlushComponents());
    EXPECT_EQ(store.FindComponent(wxS("p1")), entry);
    EXPECT_EQ(Summary(entry), "todo");
    EXPECT_EQ(entry->Texts().title, wxS("todo")); // what lists show is read again
    ASSERT_NE(entry->key, nullptr);
    EXPECT_EQ(*entry->key, wxS("p1"));
    // The old kind decides which index the entry must leave, the new one which it joins. If it
    // stayed in its day slot, the to-do would also turn up among the events of 1 March.
    EXPECT_EQ(SlotsHolding(entry), 0);
    ASSERT_EQ(store.GetTodos().size(), 1u);
    EXPECT_EQ(store.GetTodos()[0], entry);
}

// Either source is enough: the fourth item has an unrelated category of its own and counts through
// its calendar. The item's categories match in any case, as ANNIVERSARY shows, whereas the
// calendar's must be spelled exactly, so "birthday" does not count.
TEST_F(ComponentStoreTest, AnItemCountsYearsByItsCategoriesOrItsCalendarsVisualCategory)
{
    NullHandler birthdays{L"Birthdays"};
    birthdays.visualCategory = wxS("Birthday");
    NullHandler lowerCase{L"Lower"};
    lowerCase.visualCategory = wxS("birthday"); // a calendar's category counts only as it stands
    const struct
    {
        const char* categories;
        CCalendarHandler* calendar;
        bool counts;
    } cases[] = {
        {"", &a, false},
        {"CATEGORIES:Work,Birthday\n", &a, true},
        {"CATEGORIES:ANNIVERSARY\n", &a, true},
        {"CATEGORIES:Holiday\n", &birthdays, true},
        {"", &lowerCase, false},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        // One store serves all rows, so the UIDs run from y1 to y5 to keep the items apart.
        const std::string uid = "y" + std::to_string(++n);
        store.AddComponent(Event("UID:" + uid + "\nSUMMARY:Ann\nDTSTART;VALUE=DATE:20000301\n" + c.categories),
                           Calendars({c.calendar}), 0);
        store.FlushComponents();
        const ComponentEntry* entry = store.FindComponent(wxString(uid));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(CComponentStore::CountsYears(entry), c.counts) << uid;
        // The text agrees: 24 years on 2024-03-01.
        const wxString text = CComponentStore::GetAnniversaryText(entry, wxDateTime(1, wxDateTime::Mar, 2024));
        // CountsYears and the text must agree for each item: a text without the flag, or the flag
        // without a text, fails here.
        EXPECT_EQ(!text.empty(), c.counts) << uid;
        if (c.counts)
        {
            EXPECT_NE(text.Find(wxS("24")), wxNOT_FOUND) << uid;
        }
    }
    EXPECT_FALSE(CComponentStore::CountsYears(nullptr));
}

// The UID is looked for inside the VCALENDAR, so the item can be found, but the index goes by the
// outer component, which is neither an event nor a to-do.
TEST_F(ComponentStoreTest, WrappedEventIsCommittedUnderItsInnerUidButNotIndexed)
{
    icalcomponent* wrapper = icalcomponent_new_vcalendar();
    icalcomponent_add_component(wrapper, Event("UID:inner\nDTSTART:20240301T100000"));
    ASSERT_TRUE(store.AddComponent(wrapper, Calendars({&a}), 0));
    store.FlushComponents();
    const ComponentEntry* entry = store.FindComponent(wxS("inner"));
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->key, nullptr);
    EXPECT_EQ(*entry->key, wxS("inner"));
    EXPECT_EQ(SlotsHolding(entry), 0);
    EXPECT_TRUE(store.GetTodos().empty());
}

TEST_F(ComponentStoreTest, ClearingOneCalendarDropsOnlyWhatItAloneHeld)
{
    // Ownership goes to the store two lines below; the raw pointers stay valid because the clear
    // further down keeps the handlers.
    auto* home = new NullHandler(L"Home");
    auto* work = new NullHandler(L"Work");
    store.AddCalendar(wxS("Home"), std::unique_ptr<CCalendarHandler>(home));
    store.AddCalendar(wxS("Work"), std::unique_ptr<CCalendarHandler>(work));
    store.AddComponent(Event("UID:h\nDTSTART:20240301T100000\nRRULE:FREQ=DAILY"), Calendars({home}), 0);
    store.AddComponent(Event("UID:hw\nDTSTART:20240301T100000"), Calendars({home, work}), 0);
    store.AddComponent(Todo("UID:ht\nDUE:20240301T100000"), Calendars({home}), 0);
    store.FlushComponents();
    // A queued addition is committed first.
    store.AddComponent(Event("UID:w\nDTSTART:20240301T100000"), Calendars({work}), 0);

    // Home is taken off every item, and those left without a calendar go. h and ht belonged to
    // Home alone; hw stays with Work. The item w, still in the queue, must come through as well.
    store.Clear(wxS("Home"), false);
    EXPECT_EQ(store.FindComponent(wxS("h")), nullptr);
    EXPECT_EQ(store.FindComponent(wxS("ht")), nullptr);
    EXPECT_TRUE(store.GetTodos().empty());
    const ComponentEntry* shared = store.FindComponent(wxS("hw"));
    ASSERT_NE(shared, nullptr);
    ASSERT_EQ(shared->calendars.size(), 1u);
    EXPECT_EQ(shared->calendars[0], work);
    EXPECT_NE(store.FindComponent(wxS("w")), nullptr);
    // Slot 60 is 1 March: hw and the newly committed w are left, while the daily series h, which
    // covered this slot too, is gone.
    EXPECT_EQ(store.GetDaySlot(60).size(), 2u);
    EXPECT_EQ(store.GetCalendar(wxS("Home")), home) << "the handler stays";

    LogCapture log;
    store.Clear(wxS("Nowhere"), false);
    EXPECT_TRUE(log.Has("The handler for calendar \"Nowhere\" was not found"));
}

// An empty name means the whole store, including items that belong to no calendar and those still
// queued. Unlike the clear of one calendar, this one discards the queue. The second argument
// decides about the handlers: false keeps them, true removes them.
TEST_F(ComponentStoreTest, ClearingEverythingEmptiesQueueAndIndexes)
{
    store.AddCalendar(wxS("Home"), std::make_unique<NullHandler>(L"Home"));
    store.AddComponent(Event("UID:e\nDTSTART:20240301T100000\nRRULE:FREQ=DAILY"), Calendars({}), 0);
    store.AddComponent(Todo("UID:t\nDUE:20240301T100000"), Calendars({}), 0);
    store.FlushComponents();
    store.AddComponent(Event("UID:queued\nDTSTART:20240301T100000"), Calendars({}), 0);

    store.Clear(wxEmptyString, false);
    EXPECT_TRUE(store.GetComponents().empty());
    EXPECT_TRUE(store.GetTodos().empty());
    EXPECT_EQ(store.GetPendingCount(), 0u);
    for (int s = 0; s < CComponentStore::DAY_SLOTS; ++s) EXPECT_TRUE(store.GetDaySlot(s).empty());
    EXPECT_TRUE(store.GetEveryDayEvents().empty());
    EXPECT_NE(store.GetCalendar(wxS("Home")), nullptr);
    store.Clear(wxEmptyString, true);
    EXPECT_TRUE(store.GetCalendars().empty());
}

// The handler queues an item that names itself while its destructor runs, so cleaning the queue
// before the deletion is not enough. The store has to deal with what arrives during it, or the
// next commit would follow a pointer to a deleted handler.
TEST_F(ComponentStoreTest, NothingQueuedByAStoppingHandlerOutlivesIt)
{
    // Emptying the store with its handlers, and replacing a handler under its id, both delete a handler.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"clear with the handlers", [this] { store.Clear(wxEmptyString, true); }},
        {"handler replaced", [this] { store.AddCalendar(wxS("Home"), std::make_unique<NullHandler>(L"Home")); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        auto* stopping = new LastWordHandler(store, "last-word");
        const void* gone = stopping; // compared, never followed
        // A missing entry counts as not referring to the handler, so the store may either drop the
        // late item or keep it without the calendar.
        const auto refersToGone = [gone](const ComponentEntry* entry) {
            return entry && std::find(entry->calendars.begin(), entry->calendars.end(), gone) != entry->calendars.end();
        };
        store.AddCalendar(wxS("Home"), std::unique_ptr<CCalendarHandler>(stopping));
        // The old handler is deleted inside this call, and with it comes the last AddComponent
        // from the worker thread.
        c.second();
        EXPECT_FALSE(refersToGone(store.FindPending(wxS("last-word")))) << "no queued item of the deleted handler";
        // The commit reads the calendars of every queued item (AddressSanitizer catches a freed one).
        store.FlushComponents();
        EXPECT_FALSE(refersToGone(store.FindComponent(wxS("last-word"))));
        // Removes the replacement handler and any late item, so the next pass starts with an empty
        // store.
        store.Clear(wxEmptyString, true);
    }
}

// The committed item e and the queued item f both lose the old handler. f stays in the queue with
// an empty list: losing its last calendar by replacement does not discard an item, unlike clearing
// that calendar.
TEST_F(ComponentStoreTest, ReplacedCalendarLeavesEveryEntry)
{
    auto* first = new NullHandler(L"Home");
    store.AddCalendar(wxS("Home"), std::unique_ptr<CCalendarHandler>(first));
    store.AddComponent(Event("UID:e\nDTSTART:20240301T100000"), Calendars({first, &a}), 0);
    store.FlushComponents();
    store.AddComponent(Event("UID:f\nDTSTART:20240301T100000"), Calendars({first}), 0);
    // Deletes the first handler, so from here on its pointer must not be followed.
    store.AddCalendar(wxS("Home"), std::make_unique<NullHandler>(L"Home"));
    ASSERT_EQ(store.FindComponent(wxS("e"))->calendars.size(), 1u);
    EXPECT_EQ(store.FindComponent(wxS("e"))->calendars[0], &a);
    EXPECT_TRUE(store.FindPending(wxS("f"))->calendars.empty());
}

// The outcome must not depend on how additions and commits interleave. Copies of one UID may meet
// in the queue or in the committed map, and both merges follow the same rule: the latest
// LAST-MODIFIED wins and the calendars unite. Thread 3 writes the date 20240104, the latest of the
// four, so its summary t3 is expected on each item.
TEST_F(ComponentStoreTest, ThreadsAddingOverlappingItemsWhileTheMainThreadCommits)
{
    constexpr int THREADS = 4;
    constexpr int ITEMS = 1000;
    std::atomic<int> running{THREADS};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < ITEMS; ++i)
                {
                    // Every thread adds the same UIDs; the later LAST-MODIFIED decides which copy stays.
                    const std::string lines = "UID:s" + std::to_string(i) + "\nSUMMARY:t" + std::to_string(t) +
                                              "\nDTSTART:20240301T100000\nLAST-MODIFIED:2024010" +
                                              std::to_string(1 + t) + "T000000Z" +
                                              (i % 3 == 0 ? "\nRRULE:FREQ=WEEKLY" : "");
                    // Odd threads name A and even ones B, so each item must end up with exactly
                    // two calendars, however often its copies were merged.
                    store.AddComponent(Event(lines), Calendars({t % 2 ? &a : &b}), 0);
                }
                // Comes after the thread's last addition, so once the count is 0 the queue
                // receives nothing more.
                --running;
            });
    }
    int commits = 0;
    while (running > 0)
    {
        store.FlushComponents();
        ++commits;
    }
    for (std::thread& thread : threads) thread.join();
    // Picks up what the threads added after the last commit of the loop had taken its queue.
    store.FlushComponents();

    EXPECT_GT(commits, 0);
    EXPECT_EQ(store.GetPendingCount(), 0u);
    ASSERT_EQ(store.GetComponents().size(), static_cast<size_t>(ITEMS));
    std::set<const ComponentEntry*> seen;
    for (int i = 0; i < ITEMS; ++i)
    {
        const ComponentEntry* entry = store.FindComponent(wxString::Format(wxS("s%d"), i));
        ASSERT_NE(entry, nullptr) << i;
        // Two UIDs that led to the same entry would fail the insertion.
        EXPECT_TRUE(seen.insert(entry).second);
        EXPECT_EQ(Summary(entry), "t3") << "the newest copy wins";
        EXPECT_EQ(entry->calendars.size(), 2u);
        // Every third item is a weekly series and fills all 366 slots; the others lie on 1 March
        // alone. A replaced copy that left its place in the index behind would raise the count.
        EXPECT_EQ(SlotsHolding(entry), i % 3 == 0 ? 366 : 1) << i;
    }
}
