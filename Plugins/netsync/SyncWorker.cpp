// Online calendars: the worker's run loop, its failure step and the end-of-thread handshake.
#include "SyncWorker.h"
#include "OfflineStore.h"
#include "SorvandineExports.h"

#include <wx/filefn.h>
#include <wx/thread.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <thread>

namespace
{
// How often a worker that waits for the service lock looks whether it should end.
constexpr auto SERVICE_LOCK_POLL = std::chrono::milliseconds(100);

/// The service lock: one calendar of a plug-in library talks to its service at a time. A worker asked
/// to end stops waiting for it. It has internal linkage, and each online plug-in compiles this file into
/// itself, so every plug-in has its own.
class CServiceLock
{
public:
    /// Waits until the lock is free and takes it; false (not taken) once the worker should end.
    bool Acquire(const CSyncWorker& worker)
    {
        std::unique_lock<std::mutex> lock(m_Lock);
        while (m_Held)
        {
            if (worker.IsQuitting()) return false;
            m_Free.wait_for(lock, SERVICE_LOCK_POLL);
        }
        m_Held = true;
        return true;
    }
    void Release()
    {
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            m_Held = false;
        }
        m_Free.notify_one();
    }

private:
    std::mutex m_Lock;
    std::condition_variable m_Free;
    bool m_Held = false;
};

CServiceLock g_serviceLock;

/// Holds the service lock for a scope.
class CServiceLockHold
{
public:
    explicit CServiceLockHold(const CSyncWorker& worker) : m_Held(g_serviceLock.Acquire(worker)) {}
    ~CServiceLockHold()
    {
        if (m_Held) g_serviceLock.Release();
    }
    CServiceLockHold(const CServiceLockHold&) = delete;
    CServiceLockHold& operator=(const CServiceLockHold&) = delete;
    bool IsHeld() const { return m_Held; }

private:
    bool m_Held;
};
// Stop's two waits.
constexpr auto STOP_HANDSHAKE_WAIT = std::chrono::milliseconds(5000);
constexpr auto STOP_THREAD_WAIT = std::chrono::milliseconds(5000);
constexpr auto STOP_THREAD_POLL = std::chrono::milliseconds(100);

/// Characters a file name cannot hold on every system the offline copy may be carried to.
const wchar_t* const UNSAFE_NAME_CHARACTERS = L"\\/:*?\"<>|";
} // namespace

struct CSyncWorker::RunState
{
    CSyncCalendarHandler* handler = nullptr;
    int pollMinutes = 0;
    int64_t intervalMs = 0;
    int64_t nextTime = 0; ///< the next poll and the next retry: one value for both
    icaltimetype lastSync = icaltime_null_time();
    bool waiting = false;
    bool quit = false; ///< the last value of quit read in this pass
    std::unique_ptr<COfflineStore> store;
};

CSyncWorker::CSyncWorker()
    : directConnection(false), retryDirect(false), keepOfflineCopy(false), m_Quit(false), m_Ended(false)
{
}

CSyncWorker::~CSyncWorker() = default;

void CSyncWorker::SetOfflineFile(const wxString& folder, const wxString& name, bool keep)
{
    wxString safe = name;
    for (const wchar_t* c = UNSAFE_NAME_CHARACTERS; *c; ++c) safe.Replace(wxString(*c), wxS("_"));
    wxFileName file(safe);
    file.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE, folder);
    file.SetExt(wxS("ics"));
    m_OfflineFile = file;
    keepOfflineCopy = keep;
    if (!keep && file.FileExists()) wxRemoveFile(file.GetFullPath());
}

int64_t CSyncWorker::GetClockMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

icaltimetype CSyncWorker::GetUtcNow()
{
    return icaltime_from_timet_with_zone(std::time(nullptr), 0, icaltimezone_get_utc_timezone());
}

void CSyncWorker::SleepFor(int ms)
{
    std::unique_lock<std::mutex> lock(m_Lock);
    m_Wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return IsQuitting(); });
}

void CSyncWorker::RequestStop()
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Quit.store(true, std::memory_order_release);
    }
    m_Wake.notify_all();
}

int CSyncWorker::Run(CSyncCalendarHandler* handler, int pollMinutes, bool retry)
{
    RunState state;
    state.handler = handler;
    state.pollMinutes = pollMinutes;
    // In 64 bits: a poll frequency of more than 35,791 minutes overflows an int of milliseconds.
    state.intervalMs = static_cast<int64_t>(pollMinutes) * 60000;
    state.nextTime = GetClockMs() + state.intervalMs;
    retryDirect = retry;
    if (keepOfflineCopy) state.store = std::make_unique<COfflineStore>(m_OfflineFile);

    for (;;)
    {
        state.quit = IsQuitting();
        if (state.store)
        {
            if (!state.quit && handler && handler->GetQueueLength(false) > 0) ServeOfflineQueue(state);
            state.store->Write();
        }
        if (state.waiting && GetClockMs() < state.nextTime)
            SleepFor(PASS_PAUSE_MS);
        else
        {
            state.waiting = false;
            const int64_t now = GetClockMs();
            if (state.pollMinutes > 0 && now > state.nextTime)
            {
                state.nextTime = now + state.intervalMs;
                if (handler && !handler->HasOperation(true, SYNC_RELOAD))
                    handler->PushOperation(true, SYNC_RELOAD, nullptr);
            }
            if (!state.quit && handler && handler->GetQueueLength(true) > 0)
            {
                if (!ServeOnlineQueue(state)) continue; // not connected: the next pass comes at once
            }
            SleepFor(PASS_PAUSE_MS);
        }
        if (state.quit) break;
    }

    if (state.store)
    {
        // The offline copy is local and quick to update: the changes still queued for it go into the
        // file now, so that the user's last changes outlive the end of the thread. (Reloads are dropped:
        // nothing goes to the host from a handler that is being stopped.)
        state.quit = false;
        if (handler) ServeOfflineQueue(state);
        state.store.reset();
    }
    {
        std::lock_guard<std::mutex> lock(m_StopMutex);
        m_Ended = true;
    }
    m_StopCondition.notify_all();
    return 0;
}

void CSyncWorker::ServeOfflineQueue(RunState& state)
{
    const bool draining = IsQuitting();
    while (SyncOperationPtr operation = state.handler->PopOperation(false))
    {
        if (!draining)
        {
            state.quit = IsQuitting();
            if (state.quit)
            {
                state.handler->PushFrontOperation(false, std::move(operation));
                return;
            }
        }
        switch (operation->type)
        {
        case SYNC_RELOAD:
            // A handler that is being stopped takes no items any more; a reload changes nothing to keep.
            if (!draining) state.store->PushAll(state.handler);
            break;
        case SYNC_ADD: state.store->AddOrUpdate(operation->component); break;
        case SYNC_REMOVE: state.store->Remove(operation->component); break;
        default: break;
        }
    }
}

bool CSyncWorker::ServeOnlineQueue(RunState& state)
{
    // Another calendar of the plug-in may hold the lock for a long transfer: a worker asked to end
    // does not wait for it.
    const CServiceLockHold service(*this);
    if (!service.IsHeld())
    {
        state.quit = true;
        return true;
    }
    COfflineStore* store = state.store.get();
    if (Connect(store) == SYNC_SERVICE_FAILURE)
    {
        OnServiceFailure(state);
        return false;
    }
    while (SyncOperationPtr operation = state.handler->PopOperation(true))
    {
        state.quit = IsQuitting();
        if (state.quit)
        {
            // Put back rather than freed: the handler may be started again, and nothing is lost meanwhile.
            state.handler->PushFrontOperation(true, std::move(operation));
            break;
        }
        // The change may have been queued while this part ran: its offline record (queued before this
        // one) goes into the copy first, so that what the service answers is not overwritten by it later.
        if (state.store && state.handler->GetQueueLength(false) > 0) ServeOfflineQueue(state);
        int result = SYNC_OK;
        switch (operation->type)
        {
        case SYNC_RELOAD:
        {
            const icaltimetype started = GetUtcNow();
            result = Synchronize(store, state.lastSync);
            state.lastSync = started;
            break;
        }
        case SYNC_ADD: result = Upload(operation->component, store); break;
        case SYNC_REMOVE: result = Delete(operation->component); break;
        default: break;
        }
        if (result == SYNC_SERVICE_FAILURE)
        {
            state.handler->PushFrontOperation(true, std::move(operation));
            OnServiceFailure(state);
            break;
        }
    }
    Disconnect();
    return true;
}

void CSyncWorker::OnServiceFailure(RunState& state)
{
    directConnection = !directConnection;
    const int64_t now = GetClockMs();
    state.nextTime = directConnection && retryDirect ? now : now + RETRY_DELAY_MS;
    state.lastSync = icaltime_null_time();
    state.waiting = true;
}

void CSyncWorker::Stop(wxThread* thread)
{
    RequestStop();
    bool ended;
    {
        std::unique_lock<std::mutex> lock(m_StopMutex);
        ended = m_StopCondition.wait_for(lock, STOP_HANDSHAKE_WAIT, [this] { return m_Ended; });
    }
    if (!thread) return;
    if (!ended)
    {
        const auto deadline = std::chrono::steady_clock::now() + STOP_THREAD_WAIT;
        while (thread->IsRunning() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(STOP_THREAD_POLL);
        if (thread->IsRunning())
        {
            Sorvandine_Log(LOG_ERROR,
                           L"CSyncWorker::Stop(): The worker thread did not end within 10 seconds and was killed.");
            thread->Kill();
        }
    }
    // A joinable thread is joined, so that the caller may delete it at once.
    if (!thread->IsDetached()) thread->Wait();
}
