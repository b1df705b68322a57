// Online calendars: CSyncCalendarHandler, the calendar-handler base of the online plug-ins. The host's
// requests (reload, store, delete) never reach a service on the host's thread: they become records in
// two first-in-first-out queues, one for the service and one for the calendar's offline copy, which
// the calendar's worker thread (CSyncWorker) empties. Compiled into each online plug-in (the CMake
// function sorvandine_use_netsync), whose symbols stay its own: two plug-ins never share this base's
// service lock or other state. Such a plug-in uses the host's translations and libical state as they
// are: its Initialize makes no wxLocale and its Uninitialize frees none of libical's process-wide data.
#pragma once

#include "CalendarHandler.h"
#include "OfflineStore.h"

#include <libical/ical.h>

#include <cstdarg>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>

/// What a queued record asks for.
enum SyncOperationType : int
{
    SYNC_RELOAD = 0, ///< read the whole calendar again (no component)
    SYNC_ADD = 1,    ///< add or update one item
    SYNC_REMOVE = 2, ///< delete one item
};

/// Results of the worker's service operations. Only SYNC_SERVICE_FAILURE keeps an operation queued.
enum SyncResult : int
{
    SYNC_OK = 0,
    SYNC_ERROR = static_cast<int>(0x80000001u),           ///< failed or impossible now: dropped
    SYNC_SERVICE_FAILURE = static_cast<int>(0x80000002u), ///< the service was not reached: kept, retried
    SYNC_BAD_REPLY = static_cast<int>(0x80000003u),       ///< the service answered unusably: dropped
};

/// One queued operation. It owns its component (null for SYNC_RELOAD): whoever holds the record frees
/// both by deleting it.
struct SyncOperation
{
    SyncOperation(int type, icalcomponent* component) : type(type), component(component) {}
    ~SyncOperation()
    {
        if (component) icalcomponent_free(component);
    }
    SyncOperation(const SyncOperation&) = delete;
    SyncOperation& operator=(const SyncOperation&) = delete;

    int type;                 ///< a SyncOperationType
    icalcomponent* component; ///< owned
};

using SyncOperationPtr = std::unique_ptr<SyncOperation>;

/// The handler base of both online plug-ins. The host calls Reload, AddComponents and RemoveComponents
/// on its GUI thread; the worker thread takes the records. Each queue access holds the lock for that one
/// operation only: never while a component is cloned, the service is called or the host is called.
class CSyncCalendarHandler : public CCalendarHandler
{
public:
    /// The base handler with both queues empty and queueOffline false.
    CSyncCalendarHandler(wxConfigBase* config, const wchar_t* id, const wchar_t* pluginName);
    /// Frees every record still queued, with its component. A derived handler has stopped its worker
    /// before this runs.
    ~CSyncCalendarHandler() override;

    /// Queues a reload for the service, and one for the offline copy when queueOffline is set.
    void Reload() override;
    /// Queues a clone of every listed item for the service (SYNC_ADD), and a second, separate clone for
    /// the offline copy when queueOffline is set (queued just before the first). A null element queues
    /// nothing; the list stays the caller's. Always true: the work is done later.
    bool AddComponents(const wxArrayPtrVoid& components) override;
    /// The same with SYNC_REMOVE.
    bool RemoveComponents(const wxArrayPtrVoid& components) override;

    /// Records in the service queue (online) or in the offline queue.
    size_t GetQueueLength(bool online) const;
    /// The oldest record of the queue, taken out of it (the caller's from now on); null when empty.
    SyncOperationPtr PopOperation(bool online);
    /// Whether a record of that SyncOperationType is in the queue.
    bool HasOperation(bool online, int type) const;
    /// Appends a new record owning the component. A type other than SYNC_RELOAD with a null component
    /// queues nothing.
    void PushOperation(bool online, int type, icalcomponent* component);
    /// Merges a download (online, gone: the caller's) into the calendar's offline copy and writes it,
    /// queues for the service what only the copy holds, takes from the host what was deleted online, and
    /// writes the time now as the calendar's LastSync; that time (seconds since 1970).
    int MergeOffline(COfflineStore& store, const SyncComponentMap& online, const SyncComponentList& gone,
                     bool incremental, int lastSync);
    /// Puts a record taken earlier back at the head of the queue (a null record does nothing).
    void PushFrontOperation(bool online, SyncOperationPtr operation);

    /// Every operation is also queued for the offline copy. Set once by the derived constructor from
    /// the calendar's KeepOfflineCopy setting.
    bool queueOffline;

private:
    void Queue(const wxArrayPtrVoid& components, int type);
    std::deque<SyncOperationPtr>& QueueOf(bool online) { return online ? m_OnlineQueue : m_OfflineQueue; }
    const std::deque<SyncOperationPtr>& QueueOf(bool online) const { return online ? m_OnlineQueue : m_OfflineQueue; }

    mutable std::mutex m_Lock; ///< guards both queues
    std::deque<SyncOperationPtr> m_OnlineQueue;
    std::deque<SyncOperationPtr> m_OfflineQueue;
};

/// Formats the message printf-style ("%s" a const wchar_t*, "%hs" a const char*), puts the calendar id
/// and ": " in front (nothing for a null handler) and hands the line to the host's log at the level.
/// The line is logged as it is: a "%" in the id or an argument stays a single "%".
void SyncLog(const CCalendarHandler* handler, int level, const wchar_t* format, ...);

/// Whether a line at the level would reach the log: lets callers skip costly debug lines.
bool SyncLogWanted(int level);
