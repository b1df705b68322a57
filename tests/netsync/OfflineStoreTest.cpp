// Tests of COfflineStore: the merge with a download, the file, and what reaches the host.
#include "SyncTestHost.h"
#include "SyncTestSupport.h"
#include "SyncWorker.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace SyncTest;

namespace
{
/// An item of a merge case: UID, SUMMARY and LAST-MODIFIED ("" for none).
struct MergeItem
{
    const char* uid;
    const char* summary;
    const char* modified;
};

/// The copy's items as "uid=summary", sorted.
std::set<std::string> CopyContents(const COfflineStore& store, const std::vector<std::string>& uids)
{
    std::set<std::string> contents;
    // A UID the copy does not hold is passed over, so the list may name more items than are held.
    // An item missing from the list goes unseen, which is why the merge table also checks
    // GetCount.
    for (const std::string& uid : uids)
        if (icalcomponent* held = store.Find(uid)) contents.insert(uid + "=" + SummaryOf(held));
    return contents;
}

/// A store of its own on a file of the folder, filled with the items.
std::unique_ptr<COfflineStore> StoreWith(const TempFolder& folder, const std::vector<MergeItem>& items)
{
    // The store writes unsaved changes when it is destroyed, so the folder has to outlive it:
    // declare the TempFolder before the store.
    auto store = std::make_unique<COfflineStore>(wxFileName(wxString::FromUTF8(folder / "Probe-Work-Offline.ics")));
    // The component made here dies at the end of the statement. That works because the store keeps
    // a clone of its own.
    for (const MergeItem& item : items) store->AddOrUpdate(Event(item.uid, item.summary, item.modified).get());
    return store;
}

// Noon UTC on 1 June 2024, the line between old and new in the merge cases: 20240501 lies before
// it, 20240602 after it, and the "at" item exactly on it.
const char* const LAST_SYNC = "20240601T120000Z";
} // namespace

// Every rule of the merge, one case a row: what goes up to the service, what leaves the copy, and what
// the copy holds afterwards.
TEST(OfflineStore, MergeTable)
{
    struct Case
    {
        const char* name;
        std::vector<MergeItem> offline;
        // Left empty in a full download, this is a case of its own: even an item from January,
        // long before the last sync, is sent up instead of being taken for deleted online.
        std::vector<MergeItem> online;
        std::vector<const char*> cancelled;
        // In a full download an item missing online means something: it was deleted there, or it
        // was made offline. An incremental download holds only changes, so a missing item proves
        // nothing; "old" from January then stays in the copy and is in neither result list.
        bool incremental;
        // The results are compared as sets, so a row fixes which items are listed but not their
        // order.
        std::set<std::string> toOnline;
        std::set<std::string> toRemove;
        std::set<std::string> copy; ///< uid=summary of every item the copy holds afterwards
    } cases[] = {
        {"newer offline goes to the service",
         {{"a", "offline", "20240602T000000Z"}},
         {{"a", "online", "20240601T000000Z"}},
         {},
         false,
         {"a"},
         {},
         {"a=offline"}},
        {"equal times move nothing",
         {{"a", "offline", "20240601T000000Z"}},
         {{"a", "online", "20240601T000000Z"}},
         {},
         false,
         {},
         {},
         {"a=offline"}},
        {"newer online replaces the copy's",
         {{"a", "offline", "20240601T000000Z"}},
         {{"a", "online", "20240602T000000Z"}},
         {},
         false,
         {},
         {},
         {"a=online"}},
        {"offline-only and older than the last sync: deleted online",
         {{"old", "gone", "20240501T000000Z"}},
         {{"b", "other", "20240501T000000Z"}},
         {},
         false,
         {},
         {"old"},
         {"b=other"}},
        {"offline-only and modified at the last sync: sent up",
         {{"at", "kept", LAST_SYNC}},
         {{"b", "other", "20240501T000000Z"}},
         {},
         false,
         {"at"},
         {},
         {"at=kept", "b=other"}},
        {"offline-only and newer than the last sync: sent up",
         {{"new", "made offline", "20240602T000000Z"}},
         {{"b", "other", "20240501T000000Z"}},
         {},
         false,
         {"new"},
         {},
         {"new=made offline", "b=other"}},
        {"offline-only without LAST-MODIFIED: sent up",
         {{"bare", "no time", ""}},
         {{"b", "other", "20240501T000000Z"}},
         {},
         false,
         {"bare"},
         {},
         {"bare=no time", "b=other"}},
        {"an empty download sends everything up, old or not",
         {{"old", "x", "20240101T000000Z"}, {"bare", "y", ""}, {"new", "z", "20240602T000000Z"}},
         {},
         {},
         false,
         {"old", "bare", "new"},
         {},
         {"old=x", "bare=y", "new=z"}},
        {"online-only items join the copy", {}, {{"b", "online", "20240501T000000Z"}}, {}, false, {}, {}, {"b=online"}},
        {"incremental: offline-only and newer offline items stay, nothing goes up or away",
         {{"old", "x", "20240101T000000Z"}, {"a", "offline", "20240603T000000Z"}},
         {{"a", "online", "20240602T000000Z"}},
         {},
         true,
         {},
         {},
         {"old=x", "a=offline"}},
        {"incremental: newer online still replaces the copy's",
         {{"a", "offline", "20240601T000000Z"}},
         {{"a", "online", "20240602T000000Z"}},
         {},
         true,
         {},
         {},
         {"a=online"}},
        {"cancelled items leave the copy, in full and incremental downloads alike",
         {{"c", "cancelled", "20240601T000000Z"}, {"d", "stays", "20240601T000000Z"}},
         {{"d", "stays", "20240601T000000Z"}},
         {"c", "unknown"},
         true,
         {},
         {},
         {"d=stays"}},
    };
    for (const Case& test : cases)
    {
        // The recorder is shared by the whole test program, so what earlier rows and tests logged
        // is cleared first.
        CHostRecorder::Get().Reset();
        TempFolder folder;
        auto store = StoreWith(folder, test.offline);
        // The map and the list below hold plain pointers; this vector owns the components and has
        // to live until the checks after the merge are done.
        std::vector<Component> owned;
        SyncComponentMap online;
        for (const MergeItem& item : test.online)
        {
            owned.push_back(Event(item.uid, item.summary, item.modified));
            online[item.uid] = owned.back().get();
        }
        SyncComponentList cancelled;
        for (const char* uid : test.cancelled)
        {
            // No LAST-MODIFIED is given, because a cancellation goes by UID alone: "c" leaves the
            // copy although its held item has a time and the cancelled one has none.
            owned.push_back(Event(uid, "cancelled"));
            cancelled.push_back(owned.back().get());
        }
        // The time limit is strict. "old" of 1 May is before noon on 1 June and goes to the
        // removal list, while "at", modified at that very second, is not older and is sent up.
        store->Merge(online, cancelled, test.incremental, Seconds(LAST_SYNC));

        std::set<std::string> toOnline, toRemove;
        for (const std::string& uid : Uids(store->GetToOnline())) toOnline.insert(uid);
        for (const std::string& uid : Uids(store->GetToRemove())) toRemove.insert(uid);
        EXPECT_EQ(toOnline, test.toOnline) << test.name;
        EXPECT_EQ(toRemove, test.toRemove) << test.name;
        // Holds the UIDs used in the rows above. A row with a new UID needs it added here, or
        // CopyContents will not see that item.
        std::vector<std::string> every = {"a", "b", "c", "d", "old", "new", "at", "bare", "unknown"};
        EXPECT_EQ(CopyContents(*store, every), test.copy) << test.name;
        // Catches an item the copy holds under a UID that the list above does not name.
        EXPECT_EQ(store->GetCount(), test.copy.size()) << test.name;
        // The clones sent up are the store's own, never the download's.
        for (icalcomponent* item : store->GetToOnline())
            for (const auto& entry : online) EXPECT_NE(item, entry.second) << test.name;
    }
}

// A cancelled item the copy does not hold is only logged; a second merge frees the first one's results.
TEST(OfflineStore, MergeLogsWhatItDoesAtTheDebugLevel)
{
    CHostRecorder::Get().Reset();
    TempFolder folder;
    auto store = StoreWith(folder, {{"old", "x", "20240101T000000Z"}});
    Component other = Event("b", "other", "20240501T000000Z");
    Component gone = Event("unknown", "cancelled");
    // "old" is held only offline and is older than the last sync, "b" is only online, and
    // "unknown" is cancelled without being held, so one merge reaches each of the messages checked
    // below.
    store->Merge({{"b", other.get()}}, {gone.get()}, false, Seconds(LAST_SYNC));
    EXPECT_EQ(CHostRecorder::Get().CountLog("Probe-Work-Offline: 1 items in the online calendar"), 1);
    EXPECT_EQ(CHostRecorder::Get().CountLog("Probe-Work-Offline: 1 items in the offline calendar"), 1);
    EXPECT_EQ(CHostRecorder::Get().CountLog("The component was created before the last sync"), 1);
    EXPECT_EQ(CHostRecorder::Get().CountLog("Removed component was not found from offline file: \"unknown\""), 1);
    EXPECT_EQ(store->GetToRemove().size(), 1u);
    // An empty incremental merge adds no results of its own, so an empty list afterwards shows
    // that the first merge's "old" was dropped. Pointers taken from the result lists must not be
    // used past the next merge.
    store->Merge({}, {}, true, 0);
    EXPECT_TRUE(store->GetToRemove().empty());

    // With the debug level off, a merge logs nothing at all.
    CHostRecorder::Get().Reset();
    // Leaves out the debug bit only. The merge below again cancels an item that is not held, which
    // would be logged if debug were on.
    CHostRecorder::Get().SetLogMask(LOG_ERROR | LOG_WARNING | LOG_INFO);
    store->Merge({{"b", other.get()}}, {gone.get()}, false, 0);
    EXPECT_TRUE(CHostRecorder::Get().LogLines().empty());
    CHostRecorder::Get().Reset();
}

// After a merge that removed items, a reload from the copy hands only the remaining ones to the host.
TEST(OfflineStore, PushAllHandsTheRemainingItemsToTheHost)
{
    CHostRecorder::Get().Reset();
    TempFolder folder;
    auto store = StoreWith(folder, {{"old", "x", "20240101T000000Z"}, {"kept", "y", "20240602T000000Z"}});
    Component other = Event("b", "other", "20240501T000000Z");
    // "old" predates the last sync and is dropped, "kept" is newer and stays, and "b" joins from
    // the download, which leaves two items to push.
    store->Merge({{"b", other.get()}}, {}, false, Seconds(LAST_SYNC));
    CSyncCalendarHandler handler(nullptr, L"Work", L"Sync Probe");
    store->PushAll(&handler);
    std::set<std::string> pushed;
    for (const HostCall& call : CHostRecorder::Get().Calls(HostCall::ADD))
    {
        EXPECT_EQ(call.mode, 0);
        EXPECT_EQ(call.calendar, &handler);
        pushed.insert(call.uid);
    }
    EXPECT_EQ(pushed, (std::set<std::string>{"kept", "b"}));
}

// What is stored and what is refused, and how a removal of an unknown item is told.
TEST(OfflineStore, AddOrUpdateAndRemoveKeepOneItemPerUid)
{
    CHostRecorder::Get().Reset();
    TempFolder folder;
    COfflineStore store(wxFileName(wxString::FromUTF8(folder / "Probe-Work-Offline.ics")));
    EXPECT_FALSE(store.IsDirty());
    // Items are keyed by UID, so one without a UID is refused with a log line and does not mark
    // the copy as changed.
    store.AddOrUpdate(EventWithoutUid().get());
    EXPECT_EQ(CHostRecorder::Get().CountLog("Probe-Work-Offline: The UID is missing from the component."), 1);
    EXPECT_FALSE(store.IsDirty());
    EXPECT_EQ(store.GetCount(), 0u);

    Component first = Event("a", "first");
    store.AddOrUpdate(first.get());
    // The later call replaces the held item under the same UID. Neither component has a
    // LAST-MODIFIED, so no newer time is needed for that; comparing times is left to Merge.
    store.AddOrUpdate(Event("a", "second").get());
    EXPECT_EQ(store.GetCount(), 1u);
    EXPECT_EQ(SummaryOf(store.Find("a")), "second");
    // The held item is a clone, so the caller keeps ownership of what it passed in.
    EXPECT_NE(store.Find("a"), first.get());
    EXPECT_TRUE(store.IsDirty());

    // Writing clears the changed flag, so that the flag seen after the next removal can only come
    // from that removal.
    ASSERT_TRUE(store.Write());
    EXPECT_FALSE(store.IsDirty());
    store.Remove(Event("nobody").get());
    EXPECT_EQ(CHostRecorder::Get().CountLog("Probe-Work-Offline: Unable to find component: nobody"), 1);
    EXPECT_TRUE(store.IsDirty()); // a removal counts as a change even when nothing was held
    // Removal goes by UID and not by pointer: "first" was not the held component, yet the item
    // called "second" leaves the copy.
    store.Remove(first.get());
    EXPECT_EQ(store.GetCount(), 0u);
    store.Remove(EventWithoutUid().get());
    // The recorder was not reset in between: one line came from AddOrUpdate above and one from
    // Remove here.
    EXPECT_EQ(CHostRecorder::Get().CountLog("The UID is missing from the component."), 2);
}

// The file: its calendar's head, its items, read back into the same set of UIDs; a missing file, time
// zones and a second item of one UID.
TEST(OfflineStore, TheFileReadsBackIntoTheSameItems)
{
    CHostRecorder::Get().Reset();
    TempFolder folder;
    // The backups folder does not exist yet, so Write has to make it.
    const std::string path = folder / "backups/Probe-Work-Offline.ics";
    {
        COfflineStore store(wxFileName(wxString::FromUTF8(path)));
        EXPECT_EQ(CHostRecorder::Get().CountLog("The offline file doesn't exist."), 1);
        for (const char* uid : {"one", "two", "three"}) store.AddOrUpdate(Event(uid, std::string("Item ") + uid).get());
        // Per cent signs and non-ASCII letters would come back damaged if the text were used as a
        // format string or converted to another encoding on the way.
        store.AddOrUpdate(Event("with % and ü", "Ünïcode %s").get());
        ASSERT_TRUE(store.Write());
        EXPECT_EQ(CHostRecorder::Get().CountLog("Writing offline file \"" + path + "\""), 1);
    }
    struct stat info;
    ASSERT_EQ(stat((folder / "backups").c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "a missing folder is made for the user alone";
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const std::string text = ReadText(path);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It also fixes the order of the head lines and their CRLF endings.
    EXPECT_EQ(text.rfind("BEGIN:VCALENDAR\r\nPRODID:-//Sorvandine/OfflineFile//EN\r\nVERSION:2.0\r\nMETHOD:PUBLISH\r\n"
                         "BEGIN:VEVENT\r\n",
                         0),
              0u)
        << text;

    COfflineStore again(wxFileName(wxString::FromUTF8(path)));
    // Two, because the first store logged the same line before it found the file missing.
    EXPECT_EQ(CHostRecorder::Get().CountLog("Reading offline file \"" + path + "\""), 2);
    EXPECT_EQ(again.GetCount(), 4u);
    EXPECT_EQ(SummaryOf(again.Find("two")), "Item two");
    EXPECT_EQ(SummaryOf(again.Find("with % and ü")), "Ünïcode %s");
    // Loading does not count as a change, so this store has nothing to write when it goes and
    // leaves the hand-made file below alone.
    EXPECT_FALSE(again.IsDirty());

    // Written by hand: a time zone (no UID) is skipped, and of two items with one UID the later stays.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTIMEZONE\r\nTZID:Europe/Helsinki\r\nBEGIN:STANDARD\r\n"
           "DTSTART:19701025T040000\r\nTZOFFSETFROM:+0300\r\nTZOFFSETTO:+0200\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
           "BEGIN:VTODO\r\nUID:x\r\nSUMMARY:earlier\r\nEND:VTODO\r\nBEGIN:VTODO\r\nUID:x\r\nSUMMARY:later\r\n"
           "END:VTODO\r\nEND:VCALENDAR\r\n";
    COfflineStore handMade(wxFileName(wxString::FromUTF8(path)));
    // Three components are in the file: the time zone is skipped and the two tasks share the UID
    // "x", which leaves one.
    EXPECT_EQ(handMade.GetCount(), 1u);
    EXPECT_EQ(SummaryOf(handMade.Find("x")), "later");
}

// A write that fails keeps the old file whole and the copy changed, so that a later write saves it.
TEST(OfflineStore, AFailedWriteKeepsTheOldFileAndTheChange)
{
    struct Case
    {
        const char* name;
        std::function<bool(const TempFolder&)> block; ///< makes writes fail; false: cannot here
        // Has to lift the block completely, since the same store writes again afterwards and the
        // folder must be deleted.
        std::function<void(const TempFolder&)> unblock;
    } cases[] = {
        {"a read-only folder",
         [](const TempFolder& folder) { return geteuid() != 0 && chmod(folder.Path().c_str(), 0500) == 0; },
         [](const TempFolder& folder) { chmod(folder.Path().c_str(), 0700); }},
        {"a full disk (a file size limit)",
         [](const TempFolder&)
         {
             // By default this signal ends the process when a write passes the limit. Ignored, it
             // lets the write fail with an error that the store can handle.
             signal(SIGXFSZ, SIG_IGN);
             rlimit limit{};
             getrlimit(RLIMIT_FSIZE, &limit);
             // Only the soft limit is lowered, so it can be raised again without privileges. The
             // twenty summaries of 40 characters alone take 800 bytes, well over 300.
             limit.rlim_cur = 300;
             return setrlimit(RLIMIT_FSIZE, &limit) == 0;
         },
         [](const TempFolder&)
         {
             rlimit limit{};
             getrlimit(RLIMIT_FSIZE, &limit);
             limit.rlim_cur = limit.rlim_max;
             setrlimit(RLIMIT_FSIZE, &limit);
         }},
    };
    for (const Case& test : cases)
    {
        CHostRecorder::Get().Reset();
        TempFolder folder;
        const std::string path = folder / "Probe-Work-Offline.ics";
        COfflineStore store(wxFileName(wxString::FromUTF8(path)));
        store.AddOrUpdate(Event("first").get());
        ASSERT_TRUE(store.Write()) << test.name;
        // Taken after a good write, this is the content that the failed writes must leave byte for
        // byte.
        const std::string before = ReadText(path);

        for (int i = 0; i < 20; ++i) store.AddOrUpdate(Event("more-" + std::to_string(i), std::string(40, 'x')).get());
        // The superuser passes permission checks, so a read-only folder would not stop the write
        // and the case is skipped.
        if (!test.block(folder))
        {
            std::cout << "Skipped for " << test.name << ": not possible for this user\n";
            continue;
        }
        // Results are kept in variables and checked after unblock, because the size limit holds
        // for the whole process and would also hit a test report written to a file.
        const bool written = store.Write();
        const bool retried = store.Write(); // unchanged since: not tried again so soon
        test.unblock(folder);
        EXPECT_FALSE(written) << test.name;
        EXPECT_FALSE(retried) << test.name;
        EXPECT_TRUE(store.IsDirty()) << test.name;
        EXPECT_EQ(ReadText(path), before) << test.name;
        // One message for two calls of Write shows that the second returned false without trying
        // the file again.
        EXPECT_EQ(CHostRecorder::Get().CountLog("Unable to write the offline file"), 1) << test.name;
        wxArrayString leftovers;
        wxDir::GetAllFiles(wxString::FromUTF8(folder.Path()), &leftovers);
        EXPECT_EQ(leftovers.size(), 1u) << test.name << ": no half-written copy stays beside the file";

        // The next change is written with everything before it.
        store.AddOrUpdate(Event("last").get());
        EXPECT_TRUE(store.Write()) << test.name;
        EXPECT_FALSE(store.IsDirty()) << test.name;
        COfflineStore again(wxFileName(wxString::FromUTF8(path)));
        // The first item, the twenty added before the failure and the last one make 22. The file
        // was read while the old store was still alive, so its destructor had no part in this.
        EXPECT_EQ(again.GetCount(), 22u) << test.name;
    }
}

// The store writes what is left unwritten when it goes.
TEST(OfflineStore, TheDestructorWritesAChangedCopy)
{
    TempFolder folder;
    const std::string path = folder / "Probe-Work-Offline.ics";
    {
        // Write is not called in this block, so only the destructor can have put the item on disk.
        COfflineStore store(wxFileName(wxString::FromUTF8(path)));
        store.AddOrUpdate(Event("a").get());
    }
    COfflineStore again(wxFileName(wxString::FromUTF8(path)));
    EXPECT_NE(again.Find("a"), nullptr);
}

TEST(OfflineStore, IsNewerComparesLastModifiedAndMissingIsOldest)
{
    Component early = Event("a", "", "20240101T000000Z");
    Component late = Event("a", "", "20240102T000000Z");
    Component none = Event("a");
    EXPECT_TRUE(COfflineStore::IsNewer(late.get(), early.get()));
    EXPECT_FALSE(COfflineStore::IsNewer(early.get(), late.get()));
    // Equal times are not newer in either direction, which is why the merge moves nothing when
    // both sides carry the same LAST-MODIFIED.
    EXPECT_FALSE(COfflineStore::IsNewer(late.get(), late.get()));
    EXPECT_TRUE(COfflineStore::IsNewer(early.get(), none.get()));
    EXPECT_FALSE(COfflineStore::IsNewer(none.get(), early.get()));
    EXPECT_FALSE(COfflineStore::IsNewer(none.get(), none.get()));
}

// The worker names the offline copy in the backups folder; without KeepOfflineCopy the file goes.
TEST(OfflineStore, TheWorkerNamesTheFileAndDeletesItWhenNoCopyIsKept)
{
    // The overrides do nothing but report success; the test needs an object it can create, to
    // reach the file naming in CSyncWorker.
    class NamingWorker : public CSyncWorker
    {
    public:
        int Connect(COfflineStore*) override { return SYNC_OK; }
        int Disconnect() override { return 0; }
        int Synchronize(COfflineStore*, const icaltimetype&) override { return SYNC_OK; }
        int Upload(icalcomponent*, COfflineStore*) override { return SYNC_OK; }
        int Delete(icalcomponent*) override { return SYNC_OK; }
    };
    TempFolder folder;
    const wxString backups = wxString::FromUTF8(folder.Path()) + wxS("/");
    NamingWorker worker;
    worker.SetOfflineFile(backups, wxS("Google Calendar-Work/Home: \"a|b\" <c>?*\\-Offline"), true);
    EXPECT_EQ(worker.GetOfflineFile().GetFullPath(),
              backups + wxS("Google Calendar-Work_Home_ _a_b_ _c____-Offline.ics"));

    worker.SetOfflineFile(backups, wxS("Google Calendar-Work-Offline"), true);
    const std::string path = folder / "Google Calendar-Work-Offline.ics";
    EXPECT_EQ(worker.GetOfflineFile().GetFullPath(), wxString::FromUTF8(path));
    // The stream is a temporary and closes at the end of the statement, so the file is complete on
    // disk before the next worker is told to drop it.
    std::ofstream(path) << "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n";
    NamingWorker other;
    // The deletion happens in this call itself, with no connection or synchronization needed
    // first.
    other.SetOfflineFile(backups, wxS("Google Calendar-Work-Offline"), false);
    EXPECT_FALSE(FileExists(path));
    other.SetOfflineFile(backups, wxS("Google Calendar-Work-Offline"), false); // nothing there: no harm
}
