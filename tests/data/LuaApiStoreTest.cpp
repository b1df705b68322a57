// Tests of the script API's store functions against the real component store with calendars that
// record what they are asked: listing, reading, creating, replacing, deleting, committing, and
// switching a calendar on and off.
#include "data/LuaTestSupport.h"
#include "data/StoreTestSupport.h"

#include "core/Util.h"
#include "support/ScopedTimeZone.h"

#include <wx/config.h>
#include <wx/regex.h>

using namespace LuaTest;

namespace
{
// Parses one component and passes the new tree to the caller, which hands it to the store or to a
// handler's item list. Text that libical cannot read records a failure and quotes the text, but
// the test goes on with a null pointer because EXPECT does not stop it.
icalcomponent* Parse(const std::string& text)
{
    icalcomponent* component = icalcomponent_new_from_string(text.c_str());
    EXPECT_NE(component, nullptr) << text;
    return component;
}

// The start is pasted in as it stands. Without a trailing Z or a TZID it is a floating time:
// 20240315T100000 means ten o'clock on 15 March in whatever zone is set, and the fixture sets that
// zone to Berlin.
std::string Event(const std::string& uid, const std::string& start, const std::string& summary)
{
    return "BEGIN:VEVENT\nUID:" + uid + "\nDTSTAMP:20240101T000000Z\nDTSTART:" + start + "\nSUMMARY:" + summary +
           "\nEND:VEVENT\n";
}

// Seeds a store in which the two calendars overlap: A is in Home only, B is in both, and the task
// T is in Work only. A test can thus tell an action on one calendar from an action on every
// calendar of an item.
class LuaApiStore : public LuaFixture
{
protected:
    LuaApiStore()
    {
        store = wxGetApp().GetComponentStore();
        // The store receives these handlers as unique_ptr and owns them from then on. The raw
        // pointers are kept only to read the recorded calls, so they must not be used once the
        // store has been dropped.
        home = new RecordingHandler(L"Home");
        work = new RecordingHandler(L"Work");
        store->AddCalendar(wxS("Home"), std::unique_ptr<CCalendarHandler>(home));
        store->AddCalendar(wxS("Work"), std::unique_ptr<CCalendarHandler>(work));
        Add(Event("A", "20240315T100000", "Dentist"), {home});
        Add(Event("B", "20240316T090000", "Meeting"), {home, work});
        Add("BEGIN:VTODO\nUID:T\nDTSTAMP:20240101T000000Z\nSUMMARY:Report\nEND:VTODO\n", {work});
        // Commits the seeds, so that each test starts with items FindComponent can find. Clearing
        // the call lists afterwards drops whatever the set-up made the handlers record, which lets
        // tests compare a whole list with just their own calls.
        store->FlushComponents();
        home->calls.clear();
        work->calls.clear();
    }
    // A destructor's body runs before its members are destroyed, so the application lets go of the
    // store while the plug-in, the time zone and the fixed clock are still in place.
    ~LuaApiStore() override { wxGetApp().SetComponentStore(nullptr); } // before the plug-in goes

    void Add(const std::string& text, std::initializer_list<CCalendarHandler*> calendars)
    {
        // Mode 0 carries neither MODE_WRITE nor MODE_OVERWRITE, unlike the entries the script
        // functions queue.
        store->AddComponent(Parse(text), calendars, 0);
    }
    /// The ids of the calendars of a pending entry, joined with ",", or "<none>".
    std::string PendingCalendars(const wxString& uid)
    {
        const ComponentEntry* entry = store->FindPending(uid);
        if (!entry) return "<none>";
        std::string ids;
        for (const CCalendarHandler* calendar : entry->calendars)
            ids += (ids.empty() ? "" : ",") + calendar->id.ToStdString();
        return ids;
    }
    int PendingMode(const wxString& uid)
    {
        // Gives -1 when nothing is queued, so that a missing entry is not mistaken for one with
        // mode 0.
        const ComponentEntry* entry = store->FindPending(uid);
        return entry ? entry->mode : -1;
    }
    /// A Lua string literal of the text.
    static std::string Quote(const std::string& text) { return "[==[" + text + "]==]"; }

    // Members are constructed before the constructor's body runs, so the plug-in, the zone and the
    // clock are ready when the body adds the seeds.
    StoreTest::ScopedWritablePlugin plugin;
    ::Test::ScopedTimeZone zone{"Europe/Berlin"};
    // A fixed clock keeps the results independent of the day on which the tests run.
    StoreTest::ScopedNow now{StoreTest::Local(2024, 3, 1, 10)};
    CComponentStore* store;
    RecordingHandler* home;
    RecordingHandler* work;
};
} // namespace

// Calendar ids are matched here without regard to case. A nil or empty calendar means every
// calendar, and an empty or missing date means no restriction to a day.
TEST_F(LuaApiStore, ListAllComponentsByCalendarAndByDay)
{
    // The helper sorts the uids, so the expected strings do not depend on the order in which the
    // store lists its items. It also asserts that index 0 is unused: this table counts from 1.
    EXPECT_EQ(Run("local function list(...)\n"
                  "  local t = Sorvandine_ListAllComponents(...)\n"
                  "  assert(type(t) == 'table' and t[0] == nil)\n"
                  "  local uids = {}\n"
                  "  for i = 1, #t do uids[i] = t[i] end\n"
                  "  table.sort(uids)\n"
                  "  return table.concat(uids, ',')\n"
                  "end\n"
                  "all = list()\n"
                  "homeOnly = list('home')\n"
                  "workOnly = list('WORK', '')\n"
                  "day = list(nil, '15.3.2024')\n"
                  "dayAtWork = list('Work', '16.3.2024')\n"
                  "nothing = list('Elsewhere')\n"
                  "unparsable = list('', 'soon')"),
              "");
    EXPECT_EQ(Global("all"), "A,B,T");
    EXPECT_EQ(Global("homeOnly"), "A,B");
    EXPECT_EQ(Global("workOnly"), "B,T");
    EXPECT_EQ(Global("day"), "A");
    // Both filters must hold. T is in Work too, but it has no date and so drops out, which leaves
    // B.
    EXPECT_EQ(Global("dayAtWork"), "B");
    EXPECT_EQ(Global("nothing"), "");
    // A date that cannot be read gives an empty table and a warning; it does not fall back to
    // listing without a day.
    EXPECT_EQ(Global("unparsable"), "");
    EXPECT_TRUE(Logged("WARNING: Lua_ListAllComponents(): Unable to parse the date parameter: soon"));
}

TEST_F(LuaApiStore, GetComponentGivesTheItemsICalendarText)
{
    EXPECT_EQ(Run("text = Sorvandine_GetComponent('A')"), "");
    const std::string text = Global("text");
    // Searching backwards from position 0 can match only at the very start, so this checks a
    // prefix: the item comes without a VCALENDAR around it.
    EXPECT_EQ(text.rfind("BEGIN:VEVENT", 0), 0u) << text;
    EXPECT_NE(text.find("UID:A"), std::string::npos);
    EXPECT_NE(text.find("SUMMARY:Dentist"), std::string::npos);
}

// Follows two items, one with its own uid and a calendar, the other with neither, from the queue
// to the commit.
TEST_F(LuaApiStore, CreateComponentQueuesTheItemForItsCalendar)
{
    EXPECT_EQ(Run("given = Sorvandine_CreateComponent(" + Quote(Event("N1", "20240320T080000", "Gym")) + ", 'Home')\n" +
                  "fresh = Sorvandine_CreateComponent(" +
                  Quote("BEGIN:VTODO\nDTSTAMP:20240101T000000Z\nSUMMARY:Call back\nEND:VTODO\n") + ")"),
              "");
    EXPECT_EQ(Global("given"), "N1");
    EXPECT_EQ(PendingMode(wxS("N1")), MODE_WRITE | MODE_OVERWRITE);
    EXPECT_EQ(PendingCalendars(wxS("N1")), "Home");
    const wxString fresh = wxString::FromUTF8(Global("fresh"));
    // The text had no UID, so one was generated: braces around lowercase hexadecimal groups of 8,
    // 4, 4, 4 and 12 digits.
    EXPECT_TRUE(wxRegEx(wxS("^\\{[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}\\}$")).Matches(fresh)) << fresh;
    EXPECT_EQ(PendingCalendars(fresh), "");
    // The generated uid must also be written into the component itself, not just returned and used
    // as the key of the entry.
    EXPECT_EQ(CUtil::GetUID(const_cast<icalcomponent*>(store->FindPending(fresh)->component)), fresh);

    // The flush reports whether there was anything to commit: the first call empties the queue, so
    // the second returns false.
    EXPECT_EQ(Run("assert(Sorvandine_FlushComponents() == true)\nassert(Sorvandine_FlushComponents() == false)"), "");
    ASSERT_NE(store->FindComponent(wxS("N1")), nullptr);
    // The item created without a calendar has no handler to be written to, so N1 for Home is the
    // one call recorded.
    EXPECT_EQ(home->calls, (std::vector<std::string>{"Add N1"}));
    EXPECT_TRUE(work->calls.empty());
}

TEST_F(LuaApiStore, CreateComponentTakesTheFirstItemOutOfACalendar)
{
    // The time zone stands before the events, so taking the first child of the calendar would give
    // the wrong component; the function has to skip on to the first event.
    const std::string calendar = "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Test//EN\n"
                                 "BEGIN:VTIMEZONE\nTZID:Europe/Berlin\nBEGIN:STANDARD\nDTSTART:19701025T030000\n"
                                 "TZOFFSETFROM:+0200\nTZOFFSETTO:+0100\nEND:STANDARD\nEND:VTIMEZONE\n" +
                                 Event("N2", "20240321T080000", "First") + Event("N3", "20240322T080000", "Second") +
                                 "END:VCALENDAR\n";
    EXPECT_EQ(Run("uid = Sorvandine_CreateComponent(" + Quote(calendar) + ")"), "");
    EXPECT_EQ(Global("uid"), "N2");
    const ComponentEntry* pending = store->FindPending(wxS("N2"));
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(icalcomponent_isa(pending->component), ICAL_VEVENT_COMPONENT);
    // N3 is dropped rather than queued along with N2.
    EXPECT_EQ(store->GetPendingCount(), 1u);
}

TEST_F(LuaApiStore, CreateComponentRefusalsReturnNothing)
{
    struct Case
    {
        std::string arguments;
        std::string warning; // empty: the store's own refusal
    };
    // Text that cannot be parsed and a calendar without items end in the same warning. An unknown
    // calendar refuses the whole item instead of creating it without one. The last case carries a
    // RECURRENCE-ID, which makes it an exception to a series, and the store turns it down.
    const Case cases[] = {
        {Quote("not an iCalendar text"), "Lua_CreateComponent(): The text does not hold an iCalendar component."},
        {Quote("BEGIN:VCALENDAR\nVERSION:2.0\nEND:VCALENDAR\n"),
         "Lua_CreateComponent(): The text does not hold an iCalendar component."},
        {Quote(Event("N4", "20240320T080000", "Gym")) + ", 'Nope'",
         "Lua_CreateComponent(): Unable to find the calendar: Nope"},
        {Quote("BEGIN:VEVENT\nUID:N5\nRECURRENCE-ID:20240320T080000\nDTSTART:20240320T090000\nEND:VEVENT\n"),
         "Ignored exception in component N5."},
    };
    for (const Case& c : cases)
    {
        // Counting with select tells no return value at all from a returned nil, which a plain
        // comparison would not.
        EXPECT_EQ(Run("assert(select('#', Sorvandine_CreateComponent(" + c.arguments + ")) == 0)"), "") << c.arguments;
        EXPECT_TRUE(Logged(c.warning)) << c.warning;
    }
    EXPECT_EQ(store->GetPendingCount(), 0u);
}

// The script passes only the new text. The item to replace is found by the uid inside it, and the
// calendars are taken over from the committed item, so B stays in both.
TEST_F(LuaApiStore, UpdateComponentReplacesACommittedItemInItsCalendars)
{
    EXPECT_EQ(Run("Sorvandine_UpdateComponent(" + Quote(Event("B", "20240316T110000", "Meeting moved")) + ")\n" +
                  "Sorvandine_UpdateComponent(" + Quote(Event("Z", "20240316T110000", "Unknown")) + ")\n" +
                  "Sorvandine_UpdateComponent('garbage')"),
              "");
    EXPECT_EQ(PendingMode(wxS("B")), MODE_WRITE | MODE_OVERWRITE);
    EXPECT_EQ(PendingCalendars(wxS("B")), "Home,Work");
    // An update never creates: a uid the store does not hold leaves nothing queued.
    EXPECT_EQ(PendingCalendars(wxS("Z")), "<none>");
    EXPECT_TRUE(Logged("WARNING: Lua_UpdateComponent(): The component doesn't exist."));
    EXPECT_TRUE(Logged("WARNING: Lua_UpdateComponent(): The text does not hold an iCalendar component."));

    EXPECT_EQ(Run("assert(Sorvandine_FlushComponents())"), "");
    wxString summary;
    CUtil::GetTextProperty(store->FindComponent(wxS("B"))->component, ICAL_SUMMARY_PROPERTY, summary);
    EXPECT_EQ(summary, wxS("Meeting moved"));
    // Each handler sees a replacement as one Add, with no Remove before it.
    EXPECT_EQ(home->calls, (std::vector<std::string>{"Add B"}));
    EXPECT_EQ(work->calls, (std::vector<std::string>{"Add B"}));
}

TEST_F(LuaApiStore, DeleteComponentQueuesARemovalFromTheNamedOrEveryCalendar)
{
    EXPECT_EQ(Run("Sorvandine_DeleteComponent('B')\n"
                  "Sorvandine_DeleteComponent('A', 'Work')\n"
                  "Sorvandine_DeleteComponent('T', '')\n"
                  "Sorvandine_DeleteComponent('Z')"),
              "");
    for (const wxChar* uid : {wxS("A"), wxS("B"), wxS("T")})
    {
        // A deletion is a pending entry like any other and takes effect at the flush.
        EXPECT_EQ(PendingMode(uid), MODE_DELETE | MODE_OVERWRITE) << uid;
        // The store gets its own copy; the committed item stays untouched until the commit.
        EXPECT_NE(store->FindPending(uid)->component, store->FindComponent(uid)->component);
    }
    EXPECT_EQ(PendingCalendars(wxS("B")), "Home,Work");
    // The named calendar is queued as given, although A is only in Home. For T the empty name acts
    // like a missing one and gives the calendars of the item itself.
    EXPECT_EQ(PendingCalendars(wxS("A")), "Work");
    EXPECT_EQ(PendingCalendars(wxS("T")), "Work");
    EXPECT_TRUE(Logged("WARNING: Lua_DeleteComponent(): The component doesn't exist."));

    // The commit removes B and T from every calendar holding them; A is not in Work and stays.
    EXPECT_EQ(Run("assert(Sorvandine_FlushComponents() == true)"), "");
    EXPECT_EQ(store->FindComponent(wxS("B")), nullptr);
    EXPECT_EQ(store->FindComponent(wxS("T")), nullptr);
    ASSERT_NE(store->FindComponent(wxS("A")), nullptr);
    EXPECT_EQ(home->calls, (std::vector<std::string>{"Remove B"}));
    // Sorts a copy, because the order in which B and T are removed is not part of what is tested.
    std::vector<std::string> workCalls = work->calls;
    std::sort(workCalls.begin(), workCalls.end());
    EXPECT_EQ(workCalls, (std::vector<std::string>{"Remove B", "Remove T"}));
}

TEST_F(LuaApiStore, DeleteComponentThroughACalendarThatDoesNotExistWarnsAndDeletesNothing)
{
    // A mistyped id (ids compare exactly) must not fall back to every calendar of the item.
    EXPECT_EQ(Run("Sorvandine_DeleteComponent('B', 'Nope')\n"
                  "Sorvandine_DeleteComponent('T', 'work')\n"
                  "committed = Sorvandine_FlushComponents()"),
              "");
    // False shows that neither call left anything in the queue. Unlike the listing, which accepts
    // 'WORK', deleting does not take 'work' for Work.
    EXPECT_EQ(Global("committed"), "false");
    EXPECT_TRUE(Logged("WARNING: Lua_DeleteComponent(): Unable to find the calendar: Nope"));
    EXPECT_TRUE(Logged("WARNING: Lua_DeleteComponent(): Unable to find the calendar: work"));
    for (const wxChar* uid : {wxS("B"), wxS("T")})
    {
        EXPECT_EQ(store->FindPending(uid), nullptr) << uid;
        EXPECT_NE(store->FindComponent(uid), nullptr) << uid;
    }
    const ComponentEntry* shared = store->FindComponent(wxS("B"));
    ASSERT_NE(shared, nullptr);
    // B is still in both calendars, so the refused call did not detach it from one of them either.
    EXPECT_EQ(shared->calendars.size(), 2u);
    EXPECT_TRUE(home->calls.empty());
    EXPECT_TRUE(work->calls.empty());
}

TEST_F(LuaApiStore, EnableCalendarSwitchesTheHandlerTheSettingAndTheItems)
{
    wxConfigBase* config = wxConfigBase::Get();
    // The settings number the calendars in another order than the store received them. Home is
    // Calendar2 here, so the entry has to be found by its Name and not by position.
    config->Write(wxS("/Calendars/Calendar1/Name"), wxS("Work"));
    config->Write(wxS("/Calendars/Calendar2/Name"), wxS("Home"));
    // This is what the handler delivers when it is reloaded later on; A has to come back from
    // here.
    home->items = {Parse(Event("A", "20240315T100000", "Dentist"))};

    EXPECT_EQ(Run("Sorvandine_EnableCalendar('Home', 0)"), "");
    EXPECT_EQ(home->calls, (std::vector<std::string>{"SetEnabled(0)"}));
    // The default passed is the opposite of the expected value, so a missing entry fails the check
    // as well. The check after switching on does the same with false.
    EXPECT_FALSE(config->ReadBool(wxS("/Calendars/Calendar2/Enabled"), true));
    EXPECT_FALSE(config->HasEntry(wxS("/Calendars/Calendar1/Enabled")));
    // A was only in Home and disappears with it, while B stays in the store with Work as its one
    // remaining calendar.
    EXPECT_EQ(store->FindComponent(wxS("A")), nullptr);
    ASSERT_NE(store->FindComponent(wxS("B")), nullptr);
    EXPECT_EQ(store->FindComponent(wxS("B"))->calendars.size(), 1u);

    home->calls.clear();
    // Any number other than zero switches on: 2 reaches the handler as 1. The handler is enabled
    // first, then started, then reloaded.
    EXPECT_EQ(Run("Sorvandine_EnableCalendar('Home', 2)"), "");
    EXPECT_EQ(home->calls, (std::vector<std::string>{"SetEnabled(1)", "Start", "Reload"}));
    EXPECT_TRUE(config->ReadBool(wxS("/Calendars/Calendar2/Enabled"), false));
    EXPECT_NE(store->FindComponent(wxS("A")), nullptr); // reloaded and committed

    EXPECT_EQ(Run("Sorvandine_EnableCalendar('home', 1)"), ""); // ids compare exactly
    EXPECT_TRUE(Logged("WARNING: Lua_EnableCalendar(): Unable to find calendar home."));
    EXPECT_TRUE(work->calls.empty());
}
