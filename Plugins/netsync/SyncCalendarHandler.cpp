// Online calendars: the two queues of CSyncCalendarHandler and the plug-ins' log wrapper.
#include "SyncCalendarHandler.h"
#include "SorvandineExports.h"

#include <algorithm>
#include <ctime>

CSyncCalendarHandler::CSyncCalendarHandler(wxConfigBase* config, const wchar_t* id, const wchar_t* pluginName)
    : CCalendarHandler(config, id, pluginName), queueOffline(false)
{
}

CSyncCalendarHandler::~CSyncCalendarHandler()
{
    // The records leave the queues under the lock; their components are freed after it.
    std::deque<SyncOperationPtr> online, offline;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        online.swap(m_OnlineQueue);
        offline.swap(m_OfflineQueue);
    }
}

void CSyncCalendarHandler::Reload()
{
    PushOperation(true, SYNC_RELOAD, nullptr);
    if (queueOffline) PushOperation(false, SYNC_RELOAD, nullptr);
}

bool CSyncCalendarHandler::AddComponents(const wxArrayPtrVoid& components)
{
    Queue(components, SYNC_ADD);
    return true;
}

bool CSyncCalendarHandler::RemoveComponents(const wxArrayPtrVoid& components)
{
    Queue(components, SYNC_REMOVE);
    return true;
}

void CSyncCalendarHandler::Queue(const wxArrayPtrVoid& components, int type)
{
    for (size_t i = 0; i < components.GetCount(); ++i)
    {
        icalcomponent* component = static_cast<icalcomponent*>(components[i]);
        if (!component) continue;
        // Each clone is made outside the lock; the lock covers one append. The offline record is queued
        // first: a worker that takes the online one finds it queued already (see CSyncWorker).
        if (queueOffline) PushOperation(false, type, icalcomponent_new_clone(component));
        PushOperation(true, type, icalcomponent_new_clone(component));
    }
}

size_t CSyncCalendarHandler::GetQueueLength(bool online) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return QueueOf(online).size();
}

SyncOperationPtr CSyncCalendarHandler::PopOperation(bool online)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    std::deque<SyncOperationPtr>& queue = QueueOf(online);
    if (queue.empty()) return nullptr;
    SyncOperationPtr operation = std::move(queue.front());
    queue.pop_front();
    return operation;
}

bool CSyncCalendarHandler::HasOperation(bool online, int type) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    const std::deque<SyncOperationPtr>& queue = QueueOf(online);
    return std::any_of(queue.begin(), queue.end(), [type](const SyncOperationPtr& op) { return op->type == type; });
}

void CSyncCalendarHandler::PushOperation(bool online, int type, icalcomponent* component)
{
    if (type != SYNC_RELOAD && !component) return;
    // Made before the lock is taken, so that a failing allocation cannot leave it held.
    auto operation = std::make_unique<SyncOperation>(type, component);
    std::lock_guard<std::mutex> lock(m_Lock);
    QueueOf(online).push_back(std::move(operation));
}

void CSyncCalendarHandler::PushFrontOperation(bool online, SyncOperationPtr operation)
{
    if (!operation) return;
    std::lock_guard<std::mutex> lock(m_Lock);
    QueueOf(online).push_front(std::move(operation));
}

void SyncLog(const CCalendarHandler* handler, int level, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    HandlerLogV(handler, level, format, args);
    va_end(args);
}

bool SyncLogWanted(int level)
{
    // Levels other than the four named bits count as debug, as the host's log treats them.
    const int bit = level == LOG_ERROR || level == LOG_WARNING || level == LOG_INFO || level == LOG_VERBOSE
                        ? level
                        : static_cast<int>(LOG_DEBUG);
    return (Sorvandine_GetLogLevel() & bit) != 0;
}

int CSyncCalendarHandler::MergeOffline(COfflineStore& store, const SyncComponentMap& online,
                                       const SyncComponentList& gone, bool incremental, int lastSync)
{
    store.Merge(online, gone, incremental, lastSync);
    store.Write();
    // Sent up in this pass, after what was queued already.
    for (icalcomponent* item : store.GetToOnline()) PushOperation(true, SYNC_ADD, icalcomponent_new_clone(item));
    for (icalcomponent* item : store.GetToRemove())
        Sorvandine_AddComponent(icalcomponent_new_clone(item), this, MODE_DELETE | MODE_OVERWRITE | MODE_FROM_SOURCE);
    const int now = static_cast<int>(std::time(nullptr));
    Sorvandine_WriteSetting(pluginName + wxS("/") + id, wxS("LastSync"), wxString::Format(wxS("%i"), now));
    SyncLog(this, LOG_DEBUG, L"Online and offline synced on %i", now);
    return now;
}
