// Tests of CSyncWorker on real threads, in real time: the host's thread queueing while the worker works
// the queues off, the service lock shared by the calendars of one plug-in, and Stop, which must end a
// worker within its handshake whatever it is doing. These are the tests the ThreadSanitizer run covers.
#include "FakeServices.h"
#include "SyncHttp.h"
#include "SyncTestHost.h"
#include "SyncTestSupport.h"
#include "SyncWorker.h"

#include <wx/thread.h>

#include <atomic>
#include <future>
#include <mutex>

using namespace SyncTest;

namespace
{
/// A worker thread whose service operations run the test's function; its passes come every 5 ms.
class CTestWorkerThread : public wxThread, public CSyncWorker
{
public:
    using Operation = std::function<int(const std::string& what, icalcomponent* component)>;

    CTestWorkerThread(CSyncCalendarHandler* handler, Operation operation, int pauseMs = 5)
        : wxThread(wxTHREAD_JOINABLE), m_Handler(handler), m_Operation(std::move(operation)), m_PauseMs(pauseMs)
    {
    }

    /// Creates and runs the thread.
    bool Begin() { return Create() == wxTHREAD_NO_ERROR && wxThread::Run() == wxTHREAD_NO_ERROR; }

    int Connect(COfflineStore*) override { return m_Operation("connect", nullptr); }
    int Disconnect() override { return 0; }
    int Synchronize(COfflineStore*, const icaltimetype&) override { return m_Operation("sync", nullptr); }
    int Upload(icalcomponent* component, COfflineStore*) override { return m_Operation("upload", component); }
    int Delete(icalcomponent* component) override { return m_Operation("delete", component); }

protected:
    ExitCode Entry() override
    {
        CSyncWorker::Run(m_Handler, 0, false);
        return nullptr;
    }
    void SleepFor(int) override { CSyncWorker::SleepFor(m_PauseMs); }

private:
    CSyncCalendarHandler* m_Handler;
    Operation m_Operation;
    int m_PauseMs;
};

wxArrayPtrVoid ThreadList(icalcomponent* component)
{
    wxArrayPtrVoid list;
    list.Add(component);
    return list;
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
} // namespace

// The host's thread queues changes while the worker takes them: every one reaches the service once and
// in order, and the offline copy holds them all.
TEST(SyncWorkerThreads, ChangesQueuedWhileTheWorkerRunsAllArriveInOrder)
{
    TempFolder folder;
    CSyncCalendarHandler handler(nullptr, L"Work", L"Sync Probe");
    handler.queueOffline = true;
    std::vector<std::string> uploaded; // the worker's alone until it has ended
    std::atomic<int> count{0};
    CTestWorkerThread worker(&handler,
                             [&](const std::string& what, icalcomponent* component)
                             {
                                 if (what == "upload")
                                 {
                                     uploaded.push_back(GetComponentUid(component));
                                     ++count;
                                 }
                                 return SYNC_OK;
                             });
    worker.SetOfflineFile(wxString::FromUTF8(folder.Path()), wxS("Probe-Work-Offline"), true);
    ASSERT_TRUE(worker.Begin());
    constexpr int ITEMS = 300;
    for (int i = 0; i < ITEMS; ++i)
    {
        handler.AddComponents(ThreadList(Event("item-" + std::to_string(i)).get()));
        if (i % 50 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(Eventually([&] { return count.load() == ITEMS; }));
    worker.Stop(&worker);
    ASSERT_EQ(uploaded.size(), static_cast<size_t>(ITEMS));
    for (int i = 0; i < ITEMS; ++i) EXPECT_EQ(uploaded[i], "item-" + std::to_string(i));
    COfflineStore file(wxFileName(wxString::FromUTF8(folder / "Probe-Work-Offline.ics")));
    EXPECT_EQ(file.GetCount(), static_cast<size_t>(ITEMS));
}

// Two calendars of one plug-in never talk to the service at the same time.
TEST(SyncWorkerThreads, OneCalendarOfAPlugInUsesTheServiceAtATime)
{
    CSyncCalendarHandler first(nullptr, L"First", L"Sync Probe"), second(nullptr, L"Second", L"Sync Probe");
    std::atomic<int> inService{0}, most{0}, done{0};
    const auto operation = [&](const std::string& what, icalcomponent*)
    {
        const int now = ++inService;
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now))
        {
        }
        if (what == "upload")
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ++done;
        }
        --inService;
        return SYNC_OK;
    };
    CTestWorkerThread a(&first, operation), b(&second, operation);
    for (int i = 0; i < 20; ++i)
    {
        first.AddComponents(ThreadList(Event("a" + std::to_string(i)).get()));
        second.AddComponents(ThreadList(Event("b" + std::to_string(i)).get()));
    }
    ASSERT_TRUE(a.Begin());
    ASSERT_TRUE(b.Begin());
    EXPECT_TRUE(Eventually([&] { return done.load() == 40; }));
    a.Stop(&a);
    b.Stop(&b);
    EXPECT_EQ(most.load(), 1);
}

// A calendar stopped while another calendar of the plug-in holds the service lock ends at once: it
// does not wait for the lock, and its queued operation stays queued.
TEST(SyncWorkerThreads, StopDoesNotWaitForTheServiceLockOfAnotherCalendar)
{
    CSyncCalendarHandler busy(nullptr, L"Busy", L"Sync Probe"), waiting(nullptr, L"Waiting", L"Sync Probe");
    std::promise<void> entered, release;
    std::shared_future<void> released = release.get_future().share();
    CTestWorkerThread holder(&busy,
                             [&](const std::string& what, icalcomponent*)
                             {
                                 if (what == "upload")
                                 {
                                     entered.set_value();
                                     released.wait_for(std::chrono::seconds(30));
                                 }
                                 return SYNC_OK;
                             });
    std::atomic<int> calls{0};
    CTestWorkerThread blocked(&waiting,
                              [&](const std::string&, icalcomponent*)
                              {
                                  ++calls;
                                  return SYNC_OK;
                              });
    busy.AddComponents(ThreadList(Event("slow").get()));
    ASSERT_TRUE(holder.Begin());
    ASSERT_EQ(entered.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    waiting.AddComponents(ThreadList(Event("queued").get()));
    ASSERT_TRUE(blocked.Begin());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto start = std::chrono::steady_clock::now();
    blocked.Stop(&blocked);
    EXPECT_LT(SecondsSince(start), 3.0);
    EXPECT_EQ(calls.load(), 0);
    EXPECT_EQ(Drain(waiting, true), (std::vector<std::string>{"add:queued"}));
    release.set_value();
    holder.Stop(&holder);
}

// A transfer that hangs (the server never answers) ends as soon as the worker is asked to stop: Stop
// returns well within its 5 s handshake, nothing is shown to the user, and the change stays queued.
TEST(SyncWorkerThreads, StopEndsATransferThatHangs)
{
    CFakeServices& fakes = CFakeServices::Get();
    ASSERT_TRUE(fakes.IsRunning());
    fakes.Reset();
    fakes.Fault("/hang", "hang");
    CHostRecorder::Get().Reset();
    CSyncCalendarHandler handler(nullptr, L"Work", L"Sync Probe");
    CTestWorkerThread* self = nullptr;
    CTestWorkerThread worker(
        &handler,
        [&](const std::string& what, icalcomponent*)
        {
            if (what != "upload") return static_cast<int>(SYNC_OK);
            CSyncRequest request(self);
            request.SetUrl(wxString::FromUTF8(fakes.TlsOrigin() + "/hang"));
            const int curlCode = request.Perform();
            const int result = JudgeTransfer(curlCode, request.GetStatus(), request.WasConnected());
            if (result != SYNC_OK && !IsSilentFailure(curlCode, request.WasConnected(), false, false))
                ReportSyncError(&handler, wxS("failed"), false);
            return result;
        },
        1000);
    self = &worker;
    handler.AddComponents(ThreadList(Event("change").get()));
    ASSERT_TRUE(worker.Begin());
    ASSERT_TRUE(fakes.WaitForRequests(1, 20000));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto start = std::chrono::steady_clock::now();
    worker.Stop(&worker);
    EXPECT_LT(SecondsSince(start), 5.0);
    EXPECT_TRUE(CHostRecorder::Get().Calls(HostCall::MESSAGE).empty());
    EXPECT_EQ(Drain(handler, true), (std::vector<std::string>{"add:change"}));
    fakes.Release();
}
