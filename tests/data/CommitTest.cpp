// Tests of committing the store's queue: write-back and removal through the calendars' handlers,
// deletions, moves, merges, read-only calendars, the settings' leftovers of deleted items, and calls
// that arrive from inside a handler while a commit runs.
#include "core/Config.h"
#include "core/CoreTestSupport.h"
#include "app/Sorvandine.h"
#include "data/PluginManager.h"
#include "StoreTestSupport.h"

#include <wx/filename.h>

using namespace StoreTest;

namespace
{
/// A calendar of the fixture plug-in "Fixture" (which reads and writes) that records what it is told.
class RecordingHandler : public CCalendarHandler
{
public:
    explicit RecordingHandler(const wchar_t* id) : CCalendarHandler(nullptr, id, L"Fixture") {}
    bool AddComponents(const wxArrayPtrVoid& components) override
    {
        // Recorded before onAdd runs, so the log already holds this call when the callback goes
        // back into the store.
        calls.push_back("add " + List(components));
        if (onAdd) onAdd();
        return stores;
    }
    bool RemoveComponents(const wxArrayPtrVoid& components) override
    {
        calls.push_back("remove " + List(components));
        return stores;
    }
    // Joins the UIDs with commas in the order received, with none in front, so n items give n - 1
    // commas; the test of fifty items counts on that.
    static std::string List(const wxArrayPtrVoid& components)
    {
        std::string text;
        for (void* comp : components)
            text +=
                (text.empty() ? "" : ",") + std::string(CUtil::GetUID(static_cast<icalcomponent*>(comp)).utf8_str());
        return text;
    }
    // One element for each call of the handler, not for each item, so the size shows how often the
    // store wrote.
    std::vector<std::string> calls;
    // Runs inside AddComponents, while the store's commit is still waiting for the result; empty
    // by default.
    std::function<void()> onAdd;
    bool stores = true; ///< what AddComponents and RemoveComponents report
};

/// The store with two recording calendars A and B of a plug-in that can write, installed in the
/// application with a settings object on a file of its own.
class CommitTest : public StoreFixture
{
protected:
    // The members are constructed before this body runs, so the plug-in and the settings file are
    // in place when the CConfig is made. The calendars pass to the store by unique_ptr; a and b
    // only observe them and are valid for as long as the store keeps the handlers.
    CommitTest()
    {
        wxGetApp().SetConfig(new CConfig);
        store = new CComponentStore;
        wxGetApp().SetComponentStore(store);
        a = new RecordingHandler(L"A");
        b = new RecordingHandler(L"B");
        store->AddCalendar(wxS("A"), std::unique_ptr<CCalendarHandler>(a));
        store->AddCalendar(wxS("B"), std::unique_ptr<CCalendarHandler>(b));
    }
    ~CommitTest() override
    {
        // The store goes first, while the settings are still installed, in the reverse order of
        // the constructor.
        wxGetApp().SetComponentStore(nullptr);
        wxGetApp().SetConfig(nullptr);
    }

    /// Commits an item held by the given calendars and forgets what the handlers were told so far.
    void Hold(const std::string& lines, std::initializer_list<CCalendarHandler*> calendars)
    {
        // Mode 0 asks for no write-back, so the item is simply held. The logs are emptied
        // afterwards, and a test's expectations then cover just its own steps.
        store->AddComponent(Event(lines), Calendars(calendars), 0);
        store->FlushComponents();
        a->calls.clear();
        b->calls.clear();
    }
    // Returns a copy, which stays usable when a later commit changes or drops the entry. An
    // unknown UID gives an empty list, the same as an item without calendars, so tests of removal
    // look the item up as well.
    std::vector<CCalendarHandler*> CalendarsOf(const char* uid)
    {
        const ComponentEntry* entry = store->FindComponent(wxString::FromUTF8(uid));
        return entry ? entry->calendars : std::vector<CCalendarHandler*>();
    }

    ScopedWritablePlugin plugin;
    CoreTest::ScopedConfig settingsFile;
    CComponentStore* store;
    RecordingHandler* a;
    RecordingHandler* b;
    using Calls = std::vector<std::string>;
};
} // namespace

// The write mode must be used up by the first commit. If it stayed on the entry or the queue were
// not emptied, the three further commits would add more "add w" calls or index the item twice.
TEST_F(CommitTest, AnEmptyQueueChangesNothing)
{
    // Written once by its commit; the heartbeat's later commits find the queue empty.
    store->AddComponent(Event("UID:w\nDTSTART:20240301T100000"), Calendars({a, b}), MODE_WRITE);
    EXPECT_TRUE(store->FlushComponents());
    EXPECT_EQ(a->calls, Calls({"add w"}));
    const ComponentEntry* entry = store->FindComponent(wxS("w"));
    for (int tick = 0; tick < 3; ++tick) EXPECT_FALSE(store->FlushComponents());
    EXPECT_EQ(a->calls, Calls({"add w"})) << "nothing written again";
    EXPECT_EQ(b->calls, Calls({"add w"}));
    EXPECT_EQ(store->FindComponent(wxS("w")), entry);
    EXPECT_EQ(CalendarsOf("w"), std::vector<CCalendarHandler*>({a, b}));
    std::vector<ComponentEntry*> day;
    EXPECT_TRUE(store->GetItems(day, Local(2024, 3, 1), EVENTS_OF_DAY, nullptr));
    EXPECT_EQ(day.size(), 1u) << "indexed once";
}

// The return value and the out parameter answer different questions: here the commit returns false
// because B could not store, while changed is true because the item did enter the store. An empty
// queue also returns false, and only changed tells the two apart.
TEST_F(CommitTest, ACalendarThatCannotStoreMakesTheCommitFailAndTheItemStays)
{
    b->stores = false;
    store->AddComponent(Event("UID:w\nDTSTART:20240301T100000"), Calendars({a, b}), MODE_WRITE);
    bool changed = false;
    EXPECT_FALSE(store->FlushComponents(&changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(a->calls, Calls({"add w"}));
    EXPECT_EQ(b->calls, Calls({"add w"}));
    EXPECT_EQ(CalendarsOf("w"), std::vector<CCalendarHandler*>({a, b})) << "still listed";

    // The next commit that both calendars store succeeds; an empty one reports no change.
    b->stores = true;
    store->AddComponent(Event("UID:v\nDTSTART:20240302T100000"), Calendars({b}), MODE_WRITE);
    EXPECT_TRUE(store->FlushComponents(&changed));
    EXPECT_TRUE(changed);
    // The variable still holds true from the commit before, so this also shows that the call
    // resets it.
    EXPECT_FALSE(store->FlushComponents(&changed));
    EXPECT_FALSE(changed);
}

// With MODE_FROM_SOURCE the calendar already knows of the deletion, so A gets no remove call. B
// still holds the item, and what the settings keep for it may go only with the item itself.
TEST_F(CommitTest, ADeletionReportedByTheSourceTakesOnlyThatCalendarOffTheItem)
{
    Hold("UID:x\nDTSTART:20240301T100000", {a, b});
    wxGetApp().GetConfig()->SetAlarmSnoozeTime(Local(2024, 3, 1, 9), wxS("x"));
    store->AddComponent(Event("UID:x"), Calendars({a}), MODE_DELETE | MODE_FROM_SOURCE);
    EXPECT_TRUE(store->FlushComponents());
    EXPECT_EQ(a->calls, Calls());
    EXPECT_EQ(CalendarsOf("x"), std::vector<CCalendarHandler*>({b}));
    EXPECT_TRUE(wxGetApp().GetConfig()->GetAlarmSnoozeTime(wxS("x")).IsValid()) << "the item stays, so does its snooze";
}

// A read-only calendar cannot carry out the deletion, so it also stays in the item's list;
// dropping it there would hide an item that the calendar still has.
TEST_F(CommitTest, ADeletionThroughAReadOnlyCalendarChangesNothing)
{
    Hold("UID:x\nDTSTART:20240301T100000", {a, b});
    a->readOnly = true;
    store->AddComponent(Event("UID:x"), Calendars({a}), MODE_DELETE | MODE_OVERWRITE);
    store->FlushComponents();
    EXPECT_EQ(a->calls, Calls());
    EXPECT_EQ(b->calls, Calls());
    EXPECT_EQ(CalendarsOf("x"), std::vector<CCalendarHandler*>({a, b}));
}

// An empty calendar list means the whole item. Both handlers are told, and the snooze time, the
// custom to-do position (-1 means none) and the day index must not keep anything under the UID.
TEST_F(CommitTest, ADeletionWithoutCalendarsTellsEveryWritableCalendarAndForgetsTheItem)
{
    Hold("UID:x\nDTSTART:20240301T100000", {a, b});
    CConfig* config = wxGetApp().GetConfig();
    config->SetAlarmSnoozeTime(Local(2024, 3, 1, 9), wxS("x"));
    config->SetCustomTodoPosition(0, wxS("x"));
    store->AddComponent(Event("UID:x"), {}, MODE_DELETE | MODE_OVERWRITE);
    EXPECT_TRUE(store->FlushComponents());
    EXPECT_EQ(a->calls, Calls({"remove x"}));
    EXPECT_EQ(b->calls, Calls({"remove x"}));
    EXPECT_EQ(store->FindComponent(wxS("x")), nullptr);
    EXPECT_FALSE(config->GetAlarmSnoozeTime(wxS("x")).IsValid());
    EXPECT_EQ(config->GetCustomTodoPosition(wxS("x")), -1);
    for (int slot = 0; slot < CComponentStore::DAY_SLOTS; ++slot) EXPECT_TRUE(store->GetDaySlot(slot).empty());
    EXPECT_TRUE(store->GetEveryDayEvents().empty());
}

// A move changes where the item is kept, not what it says: the summary sent with it is discarded
// and the held component is what B receives. A is told to remove, although the request names only
// B.
TEST_F(CommitTest, AMoveRemovesFromTheOldCalendarAndWritesTheHeldCopyToTheNewOne)
{
    Hold("UID:x\nSUMMARY:held\nDTSTART:20240301T100000", {a});
    store->AddComponent(Event("UID:x\nSUMMARY:sent with the move"), Calendars({b}), MODE_MOVE | MODE_WRITE);
    EXPECT_TRUE(store->FlushComponents());
    EXPECT_EQ(a->calls, Calls({"remove x"}));
    EXPECT_EQ(b->calls, Calls({"add x"}));
    EXPECT_EQ(CalendarsOf("x"), std::vector<CCalendarHandler*>({b}));
    EXPECT_STREQ(icalcomponent_get_summary(store->FindComponent(wxS("x"))->component), "held");
}

// MODE_OVERWRITE replaces the calendar list instead of uniting it, so {a, b} becomes {a}, and B
// has to be told to remove its copy or the item would remain there.
TEST_F(CommitTest, AnOverwritingCopyWithFewerCalendarsRemovesItFromTheOthers)
{
    Hold("UID:x\nDTSTART:20240301T100000", {a, b});
    store->AddComponent(Event("UID:x\nSUMMARY:new\nDTSTART:20240302T100000"), Calendars({a}),
                        MODE_WRITE | MODE_OVERWRITE);
    EXPECT_TRUE(store->FlushComponents());
    EXPECT_EQ(a->calls, Calls({"add x"}));
    EXPECT_EQ(b->calls, Calls({"remove x"}));
    EXPECT_EQ(CalendarsOf("x"), std::vector<CCalendarHandler*>({a}));
}

// Without MODE_OVERWRITE the lists unite to A and B even though the incoming copy loses by its
// LAST-MODIFIED. Both calendars are then written with the newer copy, while the return value is
// false because the held component was not replaced.
TEST_F(CommitTest, AnOlderCopyKeepsTheHeldOneWhichIsWrittenToTheUnitedCalendars)
{
    Hold("UID:x\nSUMMARY:newer\nLAST-MODIFIED:20240301T100000Z\nDTSTART:20240301T100000", {a});
    store->AddComponent(Event("UID:x\nSUMMARY:older\nLAST-MODIFIED:20240201T100000Z\nDTSTART:20240301T100000"),
                        Calendars({b}), MODE_WRITE);
    EXPECT_FALSE(store->FlushComponents()) << "nothing replaced";
    EXPECT_STREQ(icalcomponent_get_summary(store->FindComponent(wxS("x"))->component), "newer");
    EXPECT_EQ(a->calls, Calls({"add x"}));
    EXPECT_EQ(b->calls, Calls({"add x"}));
}

// The item names both calendars, but the write request reaches only the one that is not read-only.
TEST_F(CommitTest, ReadOnlyCalendarsAreNeverWritten)
{
    b->readOnly = true;
    store->AddComponent(Event("UID:x\nDTSTART:20240301T100000"), Calendars({a, b}), MODE_WRITE);
    store->FlushComponents();
    EXPECT_EQ(a->calls, Calls({"add x"}));
    EXPECT_EQ(b->calls, Calls());
}

// Items are gathered by calendar before the handler is called, so fifty additions make a single
// call; 49 commas stand for 50 UIDs.
TEST_F(CommitTest, FiftyItemsForOneCalendarMakeOneWrite)
{
    for (int i = 0; i < 50; ++i)
        store->AddComponent(Event("UID:item" + std::to_string(i) + "\nDTSTART:20240301T100000"), Calendars({a}),
                            MODE_WRITE);
    EXPECT_TRUE(store->FlushComponents());
    ASSERT_EQ(a->calls.size(), 1u);
    EXPECT_EQ(std::count(a->calls[0].begin(), a->calls[0].end(), ','), 49);
}

TEST_F(CommitTest, DeletionsAndMovesOfUnknownItemsAreDroppedWhetherTheStoreIsEmptyOrNot)
{
    // The first commit of an empty store takes its queue over whole; a later one entry by entry.
    for (const bool holding : {false, true})
    {
        SCOPED_TRACE(holding ? "store holding an item" : "empty store");
        if (holding) Hold("UID:held\nDTSTART:20240301T100000", {a});
        LogCapture log;
        store->AddComponent(Event("UID:new\nDTSTART:20240302T100000\nDTEND:20240303T100000"), Calendars({a}),
                            MODE_WRITE);
        store->AddComponent(Event("UID:gone"), Calendars({a}), MODE_DELETE | MODE_OVERWRITE);
        store->AddComponent(Event("UID:lost\nDTSTART:20240302T100000"), Calendars({b}), MODE_MOVE | MODE_WRITE);
        // Still true, because the new item went in; the dropped deletion and move do not make the
        // commit fail, and neither calendar hears of them.
        EXPECT_TRUE(store->FlushComponents());
        EXPECT_EQ(a->calls, Calls({"add new"}));
        EXPECT_EQ(b->calls, Calls());
        EXPECT_TRUE(log.Has("Unable to move the component lost since it's cannot be found"));
        // With the held item there are two, without it only the new one.
        EXPECT_EQ(store->GetComponents().size(), holding ? 2u : 1u);
        ASSERT_NE(store->FindComponent(wxS("new")), nullptr);
        EXPECT_EQ(store->FindComponent(wxS("gone")), nullptr);
        EXPECT_EQ(store->FindComponent(wxS("lost")), nullptr);
        const ComponentEntry* added = store->FindComponent(wxS("new"));
        EXPECT_EQ(added->mode, 0);
        // 2 and 3 March: the 62nd and 63rd day of 2024.
        for (int slot = 0; slot < CComponentStore::DAY_SLOTS; ++slot)
        {
            const CComponentStore::DaySlot& day = store->GetDaySlot(slot);
            EXPECT_EQ(std::count(day.begin(), day.end(), added), slot == 61 || slot == 62 ? 1 : 0) << slot;
        }
        // Empties the store but keeps the handlers, so the second pass can use A and B again and
        // fills the store through its own Hold.
        store->Clear(wxEmptyString, false);
        a->calls.clear();
        b->calls.clear();
    }
}

// The callback runs in the middle of a commit. A nested commit must refuse with false, and the
// other requests must wait, since carrying them out at once would change entries and lists the
// running commit still works on.
TEST_F(CommitTest, ChangesAskedForFromInsideAHandlerCallWaitForTheCommitToEnd)
{
    Hold("UID:gone\nDTSTART:20240301T100000", {b});
    Hold("UID:alsogone\nDTSTART:20240301T100000", {b});
    // Starts as true, so the later check for false also proves that the callback ran.
    bool nestedCommit = true;
    a->onAdd = [&]
    {
        // What a modal message's event loop could deliver while the handler writes.
        a->onAdd = nullptr;
        nestedCommit = store->FlushComponents();
        store->AddComponent(Event("UID:later\nDTSTART:20240305T100000"), Calendars({b}), 0);
        store->DeleteComponents(wxArrayString(1, wxS("gone")));
        store->RemoveFromCalendar(wxS("alsogone"), b, true, false);
        store->Clear(wxS("A"), false);
    };
    // All of these belong to A, whose write triggers the callback; the clear of A requested there
    // must then take them out again once the commit is over.
    for (int i = 0; i < 20; ++i)
        store->AddComponent(Event("UID:w" + std::to_string(i) + "\nDTSTART:20240301T100000"), Calendars({a}),
                            MODE_WRITE);
    EXPECT_TRUE(store->FlushComponents());
    EXPECT_FALSE(nestedCommit);
    EXPECT_EQ(store->FindComponent(wxS("gone")), nullptr);
    EXPECT_EQ(store->FindComponent(wxS("alsogone")), nullptr);
    EXPECT_EQ(store->FindComponent(wxS("w0")), nullptr) << "the clear of A ran after the commit";
    // The addition missed this commit's walk; the clear that ran afterwards committed it first.
    EXPECT_EQ(store->GetPendingCount(), 0u);
    EXPECT_NE(store->FindComponent(wxS("later")), nullptr);
}

// The entry holds raw pointers to its calendars, so the old handler has to be taken off the item
// before it is deleted. The new one under the same id does not inherit its place: x is left with B
// alone.
TEST_F(CommitTest, ReplacingACalendarDeletesTheOldHandlerAfterItLeftEveryItem)
{
    Hold("UID:x\nDTSTART:20240301T100000", {a, b});
    store->AddCalendar(wxS("A"), std::make_unique<RecordingHandler>(L"A"));
    EXPECT_EQ(CalendarsOf("x"), std::vector<CCalendarHandler*>({b}));
    a = nullptr; // deleted by the store
}
