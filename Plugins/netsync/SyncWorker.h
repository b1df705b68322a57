// Online calendars: CSyncWorker, the run loop of an online calendar's worker thread. Once a second it
// applies the offline queue to the calendar's offline copy, queues a full reload every poll interval and
// works off the service queue while it holds the plug-in's service lock. A service that cannot be
// reached keeps the failed operation at the head of its queue; the next try comes after 60 s, or at
// once without the proxy when RetryIfProxyFails is set. Asked to end, the worker lets the running
// operation finish, puts the next one back at the head of its queue and writes the changes still queued
// for the offline copy into it. A plug-in's thread class derives from wxThread and from this class (call
// wxThread::Run and CSyncWorker::Run by their full names): its Entry calls Run, and it implements the
// five service operations.
#pragma once

#include "SyncCalendarHandler.h"

#include <libical/ical.h>
#include <wx/filename.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class COfflineStore;
class wxThread;

class CSyncWorker
{
public:
    CSyncWorker();
    virtual ~CSyncWorker();
    CSyncWorker(const CSyncWorker&) = delete;
    CSyncWorker& operator=(const CSyncWorker&) = delete;

    // The service operations, each returning a SyncResult. None of them takes the component.
    /// Makes the service usable (log in, find the calendar); store is null without an offline copy.
    virtual int Connect(COfflineStore* store) = 0;
    /// Ends what Connect began; the result is not read.
    virtual int Disconnect() = 0;
    /// Reads the whole calendar (only what changed since lastSync unless it is the null time), merges it
    /// with the offline copy and hands it to the host.
    virtual int Synchronize(COfflineStore* store, const icaltimetype& lastSync) = 0;
    /// Creates or updates the item at the service.
    virtual int Upload(icalcomponent* component, COfflineStore* store) = 0;
    /// Deletes the item at the service.
    virtual int Delete(icalcomponent* component) = 0;

    /// Names the offline copy: name (with \ / : * ? " < > | made "_") made absolute against folder, with
    /// the extension "ics". When keep is false the file is deleted and the worker keeps no copy.
    void SetOfflineFile(const wxString& folder, const wxString& name, bool keep);
    const wxFileName& GetOfflineFile() const { return m_OfflineFile; }

    /// The loop; returns 0 once Stop asked it to end. pollMinutes 0 or less: no polling.
    int Run(CSyncCalendarHandler* handler, int pollMinutes, bool retryDirect);

    /// Called on the GUI thread: asks the loop to end and waits up to 5 s for it to say it ended, then up
    /// to 5 s more for the thread to finish; a thread still running then is killed (logged). When it
    /// returns, the thread has ended and may be deleted. A transfer in progress ends at once when asked,
    /// and the service lock is never waited for once the loop should end: the first wait is enough.
    void Stop(wxThread* thread);
    /// Asks the loop to end without waiting (Stop's first step).
    void RequestStop();
    /// Whether the loop has been asked to end. Safe from any thread.
    bool IsQuitting() const { return m_Quit.load(std::memory_order_acquire); }

    /// The offline part's and the online part's pauses and retries, in milliseconds.
    static constexpr int PASS_PAUSE_MS = 1000;
    static constexpr int RETRY_DELAY_MS = 60000;

protected:
    // The clock, the time and the pause of the loop; tests replace them to run the loop in virtual time.
    /// The local clock in milliseconds (monotonic).
    virtual int64_t GetClockMs();
    /// The current UTC time, the start of a synchronisation.
    virtual icaltimetype GetUtcNow();
    /// Sleeps up to ms; returns early when the loop is asked to end.
    virtual void SleepFor(int ms);

    /// Requests bypass the proxy while this and retryDirect are both set; flips on every service failure.
    bool directConnection;
    /// RetryIfProxyFails, stored by Run at its start.
    bool retryDirect;
    /// KeepOfflineCopy, stored by SetOfflineFile.
    bool keepOfflineCopy;

private:
    struct RunState;
    void ServeOfflineQueue(RunState& state);
    /// False when Connect did not reach the service: the next pass then comes at once.
    bool ServeOnlineQueue(RunState& state);
    void OnServiceFailure(RunState& state);

    mutable std::mutex m_Lock; ///< with m_Wake: wakes a pause when the loop is asked to end
    std::condition_variable m_Wake;
    std::atomic<bool> m_Quit;
    std::mutex m_StopMutex; ///< with m_StopCondition: the end-of-loop handshake
    std::condition_variable m_StopCondition;
    bool m_Ended;
    wxFileName m_OfflineFile;
};
