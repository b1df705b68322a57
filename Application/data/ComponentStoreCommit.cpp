// Calendar data: committing the store's queue and keeping the calendars' sources in step: deletions,
// moves, merges, write-back through the handlers, removals, clearing and creating calendars.
#include "data/ComponentStore.h"
#include "data/ComponentStorePrivate.h"
#include "core/Log.h"
#include "core/Util.h"
#include "data/PluginManager.h"
#include "CalendarHandler.h"

#include <algorithm>
#include <map>
#include <unordered_set>

namespace
{
/// One list of components per calendar, in the order the calendars were first met.
class CalendarLists
{
public:
    void Add(CCalendarHandler* calendar, icalcomponent* component)
    {
        auto found = m_Index.find(calendar);
        if (found == m_Index.end())
        {
            found = m_Index.emplace(calendar, m_Lists.size()).first;
            m_Lists.emplace_back(calendar, wxArrayPtrVoid());
        }
        m_Lists[found->second].second.Add(component);
    }
    const std::vector<std::pair<CCalendarHandler*, wxArrayPtrVoid>>& Lists() const { return m_Lists; }

private:
    std::map<CCalendarHandler*, size_t> m_Index;
    std::vector<std::pair<CCalendarHandler*, wxArrayPtrVoid>> m_Lists;
};

wxArrayPtrVoid OneComponent(icalcomponent* component)
{
    wxArrayPtrVoid list;
    list.Add(component);
    return list;
}

} // namespace

bool CComponentStore::HasWriteSupport(const CCalendarHandler* calendar) const
{
    return m_Plugins && (m_Plugins->GetCalendarFlags(calendar) & PluginSupportFlags::WRITE) != 0;
}

void CComponentStore::ForgetItems(const wxArrayString& uids)
{
    if (m_Listener && !uids.empty()) m_Listener->ItemsDeleted(uids);
}

void CComponentStore::EraseEntry(const wxString& uid)
{
    auto found = m_Committed.find(uid);
    if (found == m_Committed.end()) return;
    RemoveFromIndex(found->second.get());
    m_Committed.erase(found);
}

void CComponentStore::RunDeferred()
{
    while (!m_Deferred.empty() && !m_Flushing)
    {
        std::function<void()> next = std::move(m_Deferred.front());
        m_Deferred.erase(m_Deferred.begin());
        next();
    }
}

bool CComponentStore::FlushComponents(bool* changedOut)
{
    bool changed = false;
    bool stored = true; // every calendar stored what it was given
    if (changedOut) *changedOut = false;
    {
        wxCriticalSectionLocker locker(m_Lock);
        // A commit further up this thread's stack (a modal loop inside a handler call) is still running.
        if (m_Flushing) return false;
        m_Flushing = true;
        if (m_Pending.empty())
        {
            m_Flushing = false;
            return false;
        }

        // The queue is taken out of the map: an addition made on this thread meanwhile (for example
        // from a handler's modal message) lands in the next commit instead of changing this walk.
        ComponentMap queue(m_Pending.bucket_count());
        queue.swap(m_Pending);
        CalendarLists writeBack;
        std::unique_ptr<StoreDetail::AlarmContext> alarms; // made for the first item with an alarm
        // A new entry joins the indexes.
        auto addNew = [&](ComponentEntry* entry, const wxString& uid, int mode)
        {
            if (GetLogMask() & LOG_DEBUG) // the title is worked out for the log alone
                LogDebug(wxS("The component \"%s\" %s is a new one. Added it to the data structures."),
                         CUtil::GetComponentTitle(entry->component, false, true).Left(10), uid);
            changed = true;
            entry->mode = mode;
            IndexEntry(entry);
        };
        // The end of every committed entry's turn: its writes, its alarm.
        auto finish = [&](ComponentEntry* committed)
        {
            if (committed->mode & MODE_WRITE)
                for (CCalendarHandler* handler : committed->calendars)
                {
                    if (HasWriteSupport(handler)) writeBack.Add(handler, committed->component);
                }
            if (!committed->withoutAlarm)
            {
                if (!alarms) alarms = std::make_unique<StoreDetail::AlarmContext>();
                UpdateAlarm(committed, *alarms);
            }
            committed->withoutAlarm = false;
            committed->queuedAlarm.reset();
            committed->mode = 0;
        };

        if (m_Committed.empty())
        {
            // Nothing is committed yet (start-up, everything cleared): the queue becomes the committed
            // map whole instead of entry by entry. Its UIDs are unique, so every addition is new, and a
            // deletion or a move finds no item to act on.
            m_Committed.swap(queue);
            for (auto next = m_Committed.begin(); next != m_Committed.end();)
            {
                // Nodes and entries lie all over the heap: while one entry is worked on, the next
                // entry and the node after it are asked for.
                const auto ahead = std::next(next);
                if (ahead != m_Committed.end())
                {
                    const char* coming = reinterpret_cast<const char*>(ahead->second.get());
                    __builtin_prefetch(coming);
                    __builtin_prefetch(coming + 64);
                    const auto further = std::next(ahead);
                    if (further != m_Committed.end()) __builtin_prefetch(&*further);
                }
                ComponentEntry* entry = next->second.get();
                const int mode = entry->mode;
                if (mode & (MODE_DELETE | MODE_MOVE))
                {
                    if (mode & MODE_DELETE)
                        changed = true;
                    else
                        LogWarning(wxS("Unable to move the component %s since it's cannot be found"), next->first);
                    next = m_Committed.erase(next);
                    continue;
                }
                addNew(entry, next->first, mode);
                finish(entry);
                ++next;
            }
        }
        else
        {
            m_Committed.reserve(m_Committed.size() + queue.size()); // one rehash at most, not one per doubling
        }
        for (auto next = queue.begin(); next != queue.end();)
        {
            ComponentMap::node_type node = queue.extract(next++);
            const wxString& uid = node.key(); // the UID of the component: AddComponent keyed it so
            const ComponentEntry* pending = node.mapped().get();
            const int mode = pending->mode;

            if (mode & MODE_DELETE)
            {
                if (pending->calendars.empty())
                    RemoveFromCalendarNow(uid, nullptr, true, false);
                else
                    for (CCalendarHandler* calendar : pending->calendars)
                        RemoveFromCalendarNow(uid, calendar, true, (mode & MODE_FROM_SOURCE) != 0);
                changed = true;
                continue;
            }

            ComponentEntry* committed;
            if (mode & MODE_MOVE)
            {
                committed = FindComponent(uid);
                if (!committed)
                {
                    LogWarning(wxS("Unable to move the component %s since it's cannot be found"), uid);
                    continue;
                }
                const std::vector<CCalendarHandler*> leaving = committed->calendars;
                for (CCalendarHandler* calendar : leaving)
                    if (!HasCalendar(pending->calendars, calendar)) RemoveFromCalendarNow(uid, calendar, false, false);
                committed->calendars = pending->calendars;
                committed->mode = MODE_WRITE; // the content of a move request is not taken
                changed = true;
            }
            else
            {
                // A new UID's node goes into the committed map as it is; a known UID gets its node back.
                auto added = m_Committed.insert(std::move(node));
                committed = added.position->second.get();
                if (added.inserted)
                {
                    addNew(committed, added.position->first, mode);
                }
                else
                {
                    const wxString& knownUid = added.position->first;
                    if (icalcomponent_isa(committed->component) == ICAL_VTODO_COMPONENT &&
                        std::find(m_Todos.begin(), m_Todos.end(), committed) == m_Todos.end())
                        LogWarning(wxS("Todo item %s was not found from the sorted array!"), knownUid);
                    RemoveFromIndex(committed);
                    std::vector<CCalendarHandler*> dropped;
                    changed = Merge(committed, std::move(added.node.mapped()), dropped) || changed;
                    for (CCalendarHandler* handler : dropped)
                    {
                        if (HasWriteSupport(handler))
                            stored = handler->RemoveComponents(OneComponent(committed->component)) && stored;
                    }
                    committed->mode = mode;
                    IndexEntry(committed);
                }
            }
            finish(committed);
        }

        // One write per calendar and commit, with every item it must store.
        for (const auto& list : writeBack.Lists()) stored = list.first->AddComponents(list.second) && stored;

        m_Flushing = false;
        m_ChangeCount = StoreDetail::NewChangeStamp(); // moves and merges change entries in place
        NotifyAlarmWindow();
    }
    RunDeferred();
    if (changedOut) *changedOut = changed;
    return changed && stored;
}

bool CComponentStore::RemoveFromCalendar(const wxString& uid, CCalendarHandler* calendar, bool removeEntry,
                                         bool fromSource)
{
    if (m_Flushing)
    {
        // Asked from inside a handler call of the running commit: removing now would change what it walks.
        m_Deferred.push_back([=] { RemoveFromCalendarNow(uid, calendar, removeEntry, fromSource); });
        return FindComponent(uid) != nullptr;
    }
    return RemoveFromCalendarNow(uid, calendar, removeEntry, fromSource);
}

bool CComponentStore::RemoveFromCalendarNow(const wxString& uid, CCalendarHandler* calendar, bool removeEntry,
                                            bool fromSource)
{
    ComponentEntry* entry = FindComponent(uid);
    if (!entry) return false;

    m_ChangeCount = StoreDetail::NewChangeStamp(); // its calendars change, or it goes
    for (size_t i = 0; i < entry->calendars.size(); ++i)
    {
        CCalendarHandler* handler = entry->calendars[i];
        if (!HasWriteSupport(handler) || (calendar && handler != calendar)) continue;
        if (!fromSource) handler->RemoveComponents(OneComponent(entry->component));
        if (calendar)
        {
            entry->calendars.erase(entry->calendars.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    if (!removeEntry || (calendar && !entry->calendars.empty())) return true;
    EraseEntry(uid);
    ForgetItems(wxArrayString(1, &uid));
    return true;
}

bool CComponentStore::RemoveComponent(icalcomponent* comp, CCalendarHandler* calendar)
{
    return RemoveFromCalendar(CUtil::GetUID(comp), calendar, true, false);
}

bool CComponentStore::DeleteComponents(const wxArrayString& uids)
{
    if (m_Flushing)
    {
        // Deleting now would free entries the running commit still walks.
        m_Deferred.push_back([this, uids] { DeleteComponents(uids); });
        return std::any_of(uids.begin(), uids.end(), [this](const wxString& uid) { return FindComponent(uid); });
    }
    CalendarLists removals;
    for (const wxString& uid : uids)
        if (ComponentEntry* entry = FindComponent(uid))
            for (CCalendarHandler* calendar : entry->calendars) removals.Add(calendar, entry->component);
    for (const auto& list : removals.Lists())
        if (HasWriteSupport(list.first)) list.first->RemoveComponents(list.second);

    bool deleted = false;
    for (const wxString& uid : uids)
    {
        if (FindComponent(uid))
        {
            EraseEntry(uid);
            deleted = true;
        }
    }
    // Even an item the store no longer holds keeps no position, snooze or alarm: a deleted item must
    // not ring later.
    ForgetItems(uids);
    return deleted;
}

void CComponentStore::Clear(const wxString& calendarId, bool deleteHandlers)
{
    if (m_Flushing)
    {
        // The running commit walks the entries and calls the handlers: clear once it has ended.
        m_Deferred.push_back([this, calendarId, deleteHandlers] { Clear(calendarId, deleteHandlers); });
        return;
    }
    if (!calendarId.empty())
    {
        FlushComponents();
        CCalendarHandler* handler = GetCalendar(calendarId);
        if (!handler)
            LogWarning(wxS("The handler for calendar \"%s\" was not found"), calendarId);
        else
        {
            std::unordered_set<ComponentEntry*> doomed;
            for (auto& item : m_Committed)
            {
                ComponentEntry* entry = item.second.get();
                std::vector<CCalendarHandler*>& calendars = entry->calendars;
                const auto at = std::find(calendars.begin(), calendars.end(), handler);
                if (at == calendars.end()) continue;
                if (calendars.size() == 1)
                    doomed.insert(entry);
                else
                    calendars.erase(at);
            }
            if (!doomed.empty())
            {
                // One pass over the indexes for all of them: an event may sit in many day slots.
                auto isDoomed = [&doomed](ComponentEntry* entry) { return doomed.count(entry) != 0; };
                m_EveryDay.erase(std::remove_if(m_EveryDay.begin(), m_EveryDay.end(), isDoomed), m_EveryDay.end());
                for (DaySlot& slot : m_DayIndex)
                    slot.erase(std::remove_if(slot.begin(), slot.end(), isDoomed), slot.end());
                m_Todos.erase(std::remove_if(m_Todos.begin(), m_Todos.end(), isDoomed), m_Todos.end());
                for (auto it = m_Committed.begin(); it != m_Committed.end();)
                    it = doomed.count(it->second.get()) ? m_Committed.erase(it) : std::next(it);
            }
        }
    }
    else
    {
        m_Committed.clear();
        for (DaySlot& slot : m_DayIndex) DaySlot().swap(slot);
        DaySlot().swap(m_EveryDay);
        m_Todos.clear();
        // The handlers stop their threads first: one may queue a last item while it stops. The queue is
        // emptied afterwards, so no entry is left pointing to a deleted handler.
        if (deleteHandlers) m_Calendars.clear();
        wxCriticalSectionLocker locker(m_Lock);
        m_Pending.clear();
    }
    m_ChangeCount = StoreDetail::NewChangeStamp();
    NotifyAlarmWindow();
}

CCalendarHandler* CComponentStore::CreateCalendar(const wxString& calendarId, const wxString& pluginName)
{
    std::unique_ptr<CCalendarHandler> made =
        m_Plugins ? m_Plugins->CreateCalendarHandler(pluginName, calendarId) : nullptr;
    CCalendarHandler* handler = made.get();
    if (made) AddCalendar(calendarId, std::move(made)); // a handler held under the id goes (with its threads)
    return handler;
}
