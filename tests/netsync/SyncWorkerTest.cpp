// Tests of CSyncWorker::Run in virtual time: the clock, the UTC time and the pauses are the test's, so
// a minute of retries or an hour of polls runs in milliseconds. The service operations are scripted and
// write what they were asked, with the time, into a trace.
#include "SyncTestHost.h"
#include "SyncTestSupport.h"
#include "SyncWorker.h"

#include <deque>
#include <map>

using namespace SyncTest;

namespace
{
constexpr time_t VIRTUAL_EPOCH = 1717243200; // 2024-06-01 12:00:00 UTC, the virtual clock's 0

class CScriptedWorker : public CSyncWorker
{
public:
    /// Results the operations give in turn ("Connect", "Synchronize", "Upload", "Delete"); SYNC_OK
    /// when none is left.
    std::map<std::string, std::deque<int>> results;
    /// Called after every pause with the number of pauses so far.
    std::function<void(int)> onPause;
    /// Ends the loop after this many pauses.
    int maxPauses = 100;
    int64_t clock = 0;
    int pauses = 0;
    std::vector<std::string> trace;
    CSyncCalendarHandler* handler = nullptr;

    int Connect(COfflineStore* store) override
    {
        Note("Connect" + std::string(store ? " store" : ""));
        return Next("Connect");
    }
    int Disconnect() override
    {
        Note("Disconnect");
        return 0;
    }
    int Synchronize(COfflineStore*, const icaltimetype& lastSync) override
    {
        Note("Synchronize since " +
             (icaltime_is_null_time(lastSync) ? std::string("null") : std::to_string(VirtualSeconds(lastSync))));
        return Next("Synchronize");
    }
    int Upload(icalcomponent* component, COfflineStore*) override
    {
        Note("Upload " + GetComponentUid(component));
        return Next("Upload");
    }
    int Delete(icalcomponent* component) override
    {
        Note("Delete " + GetComponentUid(component));
        return Next("Delete");
    }

    /// The trace lines of one operation kind, without the others.
    std::vector<std::string> Only(const std::string& prefix) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : trace)
            if (line.find(" " + prefix) != std::string::npos) lines.push_back(line);
        return lines;
    }
    bool Direct() const { return directConnection; }

protected:
    int64_t GetClockMs() override { return clock; }
    icaltimetype GetUtcNow() override
    {
        return icaltime_from_timet_with_zone(VIRTUAL_EPOCH + clock / 1000, 0, icaltimezone_get_utc_timezone());
    }
    void SleepFor(int ms) override
    {
        clock += ms;
        ++pauses;
        if (onPause) onPause(pauses);
        if (pauses >= maxPauses) RequestStop();
    }

private:
    static int64_t VirtualSeconds(const icaltimetype& time)
    {
        return static_cast<int64_t>(icaltime_as_timet_with_zone(time, icaltimezone_get_utc_timezone())) - VIRTUAL_EPOCH;
    }
    void Note(const std::string& what)
    {
        trace.push_back(std::to_string(clock / 1000) + "s" + (directConnection ? " direct " : " ") + what);
    }
    int Next(const std::string& operation)
    {
        std::deque<int>& queue = results[operation];
        if (queue.empty()) return SYNC_OK;
        const int result = queue.front();
        queue.pop_front();
        return result;
    }
};

wxArrayPtrVoid WorkerList(std::initializer_list<icalcomponent*> components)
{
    wxArrayPtrVoid list;
    for (icalcomponent* component : components) list.Add(component);
    return list;
}

/// A handler with the items queued for adding (and, with offline, for the offline copy too).
std::unique_ptr<CSyncCalendarHandler> HandlerWithItems(std::initializer_list<const char*> uids, bool offline = false)
{
    auto handler = std::make_unique<CSyncCalendarHandler>(nullptr, L"Work", L"Sync Probe");
    handler->queueOffline = offline;
    for (const char* uid : uids) handler->AddComponents(WorkerList({Event(uid).get()}));
    return handler;
}

using Trace = std::vector<std::string>;
} // namespace

// An operation the service could not take goes back to the head of the queue, before the ones behind
// it, and they all go up in their order at the retry a minute later.
TEST(SyncWorker, AFailedOperationIsPutBackAtTheHeadAndRetriedAfterAMinute)
{
    auto handler = HandlerWithItems({"a", "b", "c"});
    CScriptedWorker worker;
    worker.results["Upload"] = {SYNC_OK, SYNC_SERVICE_FAILURE};
    worker.maxPauses = 65;
    worker.onPause = [&](int pause)
    {
        if (pause != 1) return;
        EXPECT_EQ(Drain(*handler, true), (Trace{"add:b", "add:c"}));
        handler->AddComponents(WorkerList({Event("b").get(), Event("c").get()}));
    };
    EXPECT_EQ(worker.Run(handler.get(), 0, false), 0);
    EXPECT_EQ(worker.trace,
              (Trace{"0s Connect", "0s Upload a", "0s Upload b", "0s direct Disconnect", "60s direct Connect",
                     "60s direct Upload b", "60s direct Upload c", "60s direct Disconnect"}));
    EXPECT_EQ(handler->GetQueueLength(true), 0u);
}

// A failure from Connect keeps every queued operation; errors other than an unreachable service drop
// the operation.
TEST(SyncWorker, ConnectFailuresKeepEverythingAndOtherErrorsDrop)
{
    auto handler = HandlerWithItems({"a", "b", "c"});
    CScriptedWorker worker;
    worker.results["Connect"] = {SYNC_SERVICE_FAILURE, SYNC_BAD_REPLY};
    worker.results["Upload"] = {SYNC_ERROR, SYNC_BAD_REPLY};
    worker.maxPauses = 3;
    worker.onPause = [&](int pause)
    {
        if (pause != 1) return;
        EXPECT_EQ(handler->GetQueueLength(true), 3u);
        worker.clock = 60000; // the retry is due
    };
    worker.Run(handler.get(), 0, false);
    EXPECT_EQ(worker.trace, (Trace{"0s Connect", "60s direct Connect", "60s direct Upload a", "60s direct Upload b",
                                   "60s direct Upload c", "60s direct Disconnect"}));
    EXPECT_EQ(handler->GetQueueLength(true), 0u);
}

// With RetryIfProxyFails the first failure is retried at once without the proxy; a second one waits a
// minute and goes through the proxy again. Without it, every retry waits a minute.
TEST(SyncWorker, ADirectRetryComesAtOnceThenAMinuteLater)
{
    struct Case
    {
        bool retryDirect;
        Trace connects;
    } cases[] = {
        {true, {"0s Connect", "0s direct Connect", "60s Connect", "60s direct Connect", "120s Connect"}},
        {false, {"0s Connect", "60s direct Connect", "120s Connect", "180s direct Connect", "240s Connect"}},
    };
    for (const Case& test : cases)
    {
        auto handler = HandlerWithItems({"a"});
        CScriptedWorker worker;
        worker.results["Connect"] = {SYNC_SERVICE_FAILURE, SYNC_SERVICE_FAILURE, SYNC_SERVICE_FAILURE,
                                     SYNC_SERVICE_FAILURE};
        worker.maxPauses = 250;
        worker.Run(handler.get(), 0, test.retryDirect);
        EXPECT_EQ(worker.Only("Connect"), test.connects) << test.retryDirect;
        EXPECT_EQ(worker.Only("Upload").size(), 1u) << test.retryDirect;
    }
}

// While a retry is awaited, the passes go on every second and the user's changes reach the offline
// copy within a second; the service is not asked before the retry time.
TEST(SyncWorker, TheOfflineQueueIsServedWhileARetryIsAwaited)
{
    TempFolder folder;
    auto handler = HandlerWithItems({}, true);
    CScriptedWorker worker;
    worker.SetOfflineFile(wxString::FromUTF8(folder.Path()), wxS("Probe-Work-Offline"), true);
    const std::string file = folder / "Probe-Work-Offline.ics";
    worker.results["Connect"] = {SYNC_SERVICE_FAILURE, SYNC_SERVICE_FAILURE};
    handler->Reload();
    worker.maxPauses = 40;
    bool seenInFile = false;
    worker.onPause = [&](int pause)
    {
        if (pause == 5) handler->AddComponents(WorkerList({Event("offline-item", "Made while offline").get()}));
        if (pause == 6) seenInFile = ReadText(file).find("UID:offline-item") != std::string::npos;
    };
    worker.Run(handler.get(), 0, false);
    EXPECT_TRUE(seenInFile) << "the change reached the file in the pass after it was made";
    EXPECT_EQ(worker.Only("Connect"), (Trace{"0s Connect store"}));
    EXPECT_EQ(Drain(*handler, true), (Trace{"reload", "add:offline-item"}));
}

// With polling on, one reload is queued every interval, never a second while one waits; the first
// comes one full interval after the start.
TEST(SyncWorker, PollingQueuesOneReloadPerInterval)
{
    auto handler = HandlerWithItems({});
    CScriptedWorker worker;
    worker.maxPauses = 10 * 60;
    worker.Run(handler.get(), 2, false);
    const Trace syncs = worker.Only("Synchronize");
    ASSERT_EQ(syncs.size(), 4u) << ::testing::PrintToString(worker.trace);
    EXPECT_EQ(syncs.front(), "121s Synchronize since null");
    // An unreachable service does not pile reloads up: one waits, however many intervals pass.
    auto unreachable = HandlerWithItems({});
    CScriptedWorker failing;
    failing.results["Connect"] = std::deque<int>(100, SYNC_SERVICE_FAILURE);
    failing.maxPauses = 30 * 60;
    failing.Run(unreachable.get(), 1, false);
    EXPECT_EQ(Drain(*unreachable, true), (Trace{"reload"}));
    EXPECT_GE(failing.Only("Connect").size(), 20u);
}

// pollMinutes of 0 or below polls never; a frequency too large for an int of milliseconds does not
// wrap around into a poll at once.
TEST(SyncWorker, NoPollingWithoutAFrequencyAndNoOverflowWithAHugeOne)
{
    for (int minutes : {0, -5, 36000, 2000000})
    {
        auto handler = HandlerWithItems({});
        CScriptedWorker worker;
        worker.maxPauses = 200;
        worker.Run(handler.get(), minutes, false);
        EXPECT_TRUE(worker.trace.empty()) << minutes << ": " << ::testing::PrintToString(worker.trace);
    }
}

// The first synchronisation and the first after any failure download everything (lastSync is null);
// the others ask for what changed since the previous one started.
TEST(SyncWorker, AFailureMakesTheNextSynchronisationAFullOne)
{
    auto handler = HandlerWithItems({});
    CScriptedWorker worker;
    worker.results["Synchronize"] = {SYNC_OK, SYNC_SERVICE_FAILURE, SYNC_OK, SYNC_OK};
    worker.maxPauses = 300;
    handler->Reload();
    worker.Run(handler.get(), 1, false);
    const Trace syncs = worker.Only("Synchronize");
    ASSERT_GE(syncs.size(), 4u);
    EXPECT_EQ(syncs[0], "0s Synchronize since null");
    EXPECT_EQ(syncs[1], "61s Synchronize since 0");
    EXPECT_EQ(syncs[2], "121s direct Synchronize since null"); // the reload put back, a minute later
    // The retry time is also the poll time: the poll that was due meanwhile follows in the next pass.
    EXPECT_EQ(syncs[3], "122s direct Synchronize since 121");
}

// The first pass with an offline copy and the host's first reload: the copy goes to the host first,
// then the service is asked.
TEST(SyncWorker, TheOfflineReloadComesBeforeTheOnlineOne)
{
    CHostRecorder::Get().Reset();
    TempFolder folder;
    {
        COfflineStore seed(wxFileName(wxString::FromUTF8(folder / "Probe-Work-Offline.ics")));
        seed.AddOrUpdate(Event("kept").get());
    }
    auto handler = HandlerWithItems({}, true);
    handler->Reload();
    class CReloadOrderWorker : public CScriptedWorker
    {
    public:
        size_t addsAtConnect = 0;
        int Connect(COfflineStore* store) override
        {
            addsAtConnect = CHostRecorder::Get().Calls(HostCall::ADD).size();
            return CScriptedWorker::Connect(store);
        }
    } worker;
    worker.SetOfflineFile(wxString::FromUTF8(folder.Path()), wxS("Probe-Work-Offline"), true);
    worker.maxPauses = 1;
    worker.Run(handler.get(), 0, false);
    EXPECT_EQ(worker.addsAtConnect, 1u);
    EXPECT_EQ(worker.trace, (Trace{"0s Connect store", "0s Synchronize since null", "0s Disconnect"}));
}

// Asked to end while operations wait: the running one finishes, the next one goes back to the head of
// its queue unrun (the handler may start again), and what waits for the offline copy still reaches the
// file before the thread ends.
TEST(SyncWorker, QuittingPutsTheNextOperationBackAndKeepsTheOfflineChanges)
{
    TempFolder folder;
    auto handler = HandlerWithItems({"a", "b", "c"});
    // The first upload is running when the host queues two changes for the offline copy and the
    // handler is stopped.
    class CStoppingWorker : public CScriptedWorker
    {
    public:
        CSyncCalendarHandler* target = nullptr;
        int Upload(icalcomponent* component, COfflineStore* store) override
        {
            target->PushOperation(false, SYNC_ADD, icalcomponent_new_clone(Event("late-1").get()));
            target->PushOperation(false, SYNC_RELOAD, nullptr);
            target->PushOperation(false, SYNC_ADD, icalcomponent_new_clone(Event("late-2").get()));
            RequestStop();
            return CScriptedWorker::Upload(component, store);
        }
    } worker;
    worker.target = handler.get();
    worker.SetOfflineFile(wxString::FromUTF8(folder.Path()), wxS("Probe-Work-Offline"), true);
    CHostRecorder::Get().Reset();
    worker.Run(handler.get(), 0, false);
    EXPECT_EQ(worker.trace, (Trace{"0s Connect store", "0s Upload a", "0s Disconnect"}));
    EXPECT_TRUE(CHostRecorder::Get().Calls(HostCall::ADD).empty()) << "a stopping handler gets no items";
    EXPECT_EQ(Drain(*handler, true), (Trace{"add:b", "add:c"}));
    EXPECT_EQ(handler->GetQueueLength(false), 0u);
    COfflineStore file(wxFileName(wxString::FromUTF8(folder / "Probe-Work-Offline.ics")));
    EXPECT_NE(file.Find("late-1"), nullptr);
    EXPECT_NE(file.Find("late-2"), nullptr);
}

// A change the host makes while the worker talks to the service: its offline record reaches the copy
// before the service's answer to its upload does, so the copy ends with the answer (an item the service
// renamed does not come back into the copy under its old UID).
TEST(SyncWorker, TheServicesAnswerIsNotOverwrittenByTheChangeItAnswers)
{
    TempFolder folder;
    auto handler = HandlerWithItems({"first"}, true);
    class CAnsweringWorker : public CScriptedWorker
    {
    public:
        int Upload(icalcomponent* component, COfflineStore* store) override
        {
            const std::string uid = GetComponentUid(component);
            if (uid == "first")
                handler->AddComponents(WorkerList({Event("second", "Typed by the user").get()}));
            else if (store)
            {
                // The service stores the new item under an id of its own.
                store->Remove(component);
                store->AddOrUpdate(Event("service-id", "Stored by the service").get());
            }
            return CScriptedWorker::Upload(component, store);
        }
    } worker;
    worker.handler = handler.get();
    worker.SetOfflineFile(wxString::FromUTF8(folder.Path()), wxS("Probe-Work-Offline"), true);
    worker.maxPauses = 3;
    worker.Run(handler.get(), 0, false);
    EXPECT_EQ(worker.Only("Upload"), (Trace{"0s Upload first", "0s Upload second"}));
    COfflineStore file(wxFileName(wxString::FromUTF8(folder / "Probe-Work-Offline.ics")));
    EXPECT_EQ(SummaryOf(file.Find("service-id")), "Stored by the service");
    EXPECT_EQ(file.Find("second"), nullptr);
    EXPECT_NE(file.Find("first"), nullptr);
}
