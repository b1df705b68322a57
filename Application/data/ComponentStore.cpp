// Calendar data: the component store's entries, pending queue, merge rule, indexes and commit.
#include "data/ComponentStore.h"
#include "data/ComponentStorePrivate.h"

#include "CalendarHandler.h"
#include "core/Log.h"
#include "core/Util.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <mutex>
#include <unordered_set>

namespace
{
/// Every map of the store starts with room for this many entries.
constexpr size_t INITIAL_BUCKETS = 100;
/// The queue starts with room for the items of a large calendar loaded at start-up, at a low load
/// factor: each rehash on the way there would touch every queued entry again, and each UID whose
/// bucket is taken costs a look at an entry that has long left the processor's caches. Later queues
/// keep the room of the one before.
constexpr size_t PENDING_BUCKETS = 32768;
/// Days whose start the day queries remember: a few months of grids and the occurrences they find.
constexpr unsigned CLOCK_DAYS = 512;

std::atomic<uint64_t> g_changeStamps{0};
std::mutex g_settingsLock;
std::function<StoreSettings()> g_settingsSource;

/// The age of a copy: LAST-MODIFIED when it has a value, else DTSTAMP (null when missing).
icaltimetype CopyTime(icalcomponent* comp)
{
    icalproperty* modified = icalcomponent_get_first_property(comp, ICAL_LASTMODIFIED_PROPERTY);
    if (modified && icalproperty_get_value(modified)) return icalproperty_get_lastmodified(modified);
    return icalcomponent_get_dtstamp(comp);
}

/// Existing takes incoming's component and alarm fields; its last occurrence stays.
void TakeOver(ComponentEntry* existing, ComponentEntry* incoming)
{
    icalcomponent_free(existing->component);
    existing->component = incoming->component;
    incoming->component = nullptr;
    existing->mode = incoming->mode;
    existing->alarmTime = incoming->alarmTime;
    existing->triggerOffset = incoming->triggerOffset;
    existing->alarmTarget = incoming->alarmTarget;
    existing->firstDaySlot = incoming->firstDaySlot;
    existing->lastDaySlot = incoming->lastDaySlot;
    existing->daySlotsQueued = incoming->daySlotsQueued;
    existing->withoutAlarm = incoming->withoutAlarm;
    existing->queuedAlarm = std::move(incoming->queuedAlarm);
    existing->ComponentChanged();
}

int DaySlotOf(const Recurrence::LocalTime& local) { return local.day - Recurrence::DaysFromCivil(local.Year(), 1, 1); }

/// Rewrites the item's RRULE into the form the engine reads; start gives DTSTART when asked.
template <typename Start> void FixUpRule(icalproperty* prop, Start start)
{
    icalrecurrencetype rule = icalproperty_get_rrule(prop);
    const int interval = rule.interval < 1 ? 1 : rule.interval;
    if (rule.freq == ICAL_YEARLY_RECURRENCE && rule.by_day[0] != ICAL_RECURRENCE_ARRAY_MAX)
    {
        // The engine reads yearly weekday rules as monthly ones of twelve times the interval
        // (capped at what the 16-bit field holds).
        rule.freq = ICAL_MONTHLY_RECURRENCE;
        rule.interval = static_cast<short>(std::min(interval * 12, static_cast<int>(SHRT_MAX)));
        icalproperty_set_rrule(prop, rule);
    }
    else if (rule.freq == ICAL_WEEKLY_RECURRENCE && rule.by_day[0] == ICAL_RECURRENCE_ARRAY_MAX)
    {
        // The weekday of DTSTART as written (the UTC date of a UTC start), the frame in which the
        // occurrence test reads BYDAY.
        const icaltimetype dtstart = start();
        if (!icaltime_is_null_time(dtstart))
        {
            rule.interval = static_cast<short>(interval);
            rule.by_day[0] = static_cast<short>(icaltime_day_of_week(dtstart));
            rule.by_day[1] = ICAL_RECURRENCE_ARRAY_MAX;
            icalproperty_set_rrule(prop, rule);
        }
    }
}
} // namespace

// ---- ComponentEntry ------------------------------------------------------------------------------

ComponentEntry::ComponentEntry(icalcomponent* component, const std::vector<CCalendarHandler*>& calendars, int mode)
    : component(component), calendars(calendars), mode(mode), triggerOffset(0),
      m_ContentStamp(StoreDetail::NewChangeStamp())
{
}

void ComponentEntry::ComponentChanged()
{
    m_ScheduleRead = m_TextsRead = false;
    m_ContentStamp = StoreDetail::NewChangeStamp();
}

ComponentEntry::~ComponentEntry()
{
    if (component) icalcomponent_free(component);
}

void ComponentEntry::ReadSchedule() const
{
    EntrySchedule::Read(component, m_Schedule, true);
    m_ScheduleRead = true;
}

void ComponentEntry::ReadTexts() const
{
    EntryTexts::Read(component, m_Texts);
    m_TextsRead = true;
}

void EntryTexts::Read(icalcomponent* item, EntryTexts& out)
{
    out = EntryTexts();
    icaltimetype dtstart, end;
    const icalcomponent_kind kind = icalcomponent_isa(item);
    if (kind == ICAL_VEVENT_COMPONENT || kind == ICAL_VTODO_COMPONENT)
    {
        // An event or a to-do: what lists show found in one walk over its properties.
        const StoreDetail::ItemProperties found = StoreDetail::ItemProperties::Of(item);
        dtstart = StoreDetail::ItemStart(item, found);
        end = found.dtend || found.duration ? StoreDetail::ItemEnd(item, found) : icaltime_null_time();
        out.title = CUtil::TitleOf(found.summary, found.description, false, false);
        CUtil::GetPropertyText(found.location, out.location);
    }
    else
    {
        // Anything else (an item inside a VCALENDAR) is read as libical reads it.
        dtstart = icalcomponent_get_dtstart(item);
        icalcomponent* inner = icalcomponent_get_inner(item);
        const bool ends = icalcomponent_get_first_property(inner, ICAL_DTEND_PROPERTY) ||
                          icalcomponent_get_first_property(inner, ICAL_DURATION_PROPERTY);
        end = ends ? icalcomponent_get_dtend(item) : icaltime_null_time();
        out.title = CUtil::GetComponentTitle(item, false, false);
        CUtil::GetPropertyText(icalcomponent_get_first_property(item, ICAL_LOCATION_PROPERTY), out.location);
    }
    out.titleTagged = out.title.find(wxS('[')) != wxString::npos;
    out.start = StoreDetail::TimeOf(dtstart);
    out.startIsDate = dtstart.is_date != 0;
    // A DTEND or DURATION for which libical gives no time (both of them, on an event) is no end.
    out.hasEnd = !icaltime_is_null_time(end);
    if (out.hasEnd) out.end = StoreDetail::TimeOf(end);
    out.endIsDate = end.is_date != 0;
    out.endDiffers = out.hasEnd && icaltime_compare(end, dtstart) != 0;
}

uint64_t StoreDetail::NewChangeStamp() { return ++g_changeStamps; }

// ---- CComponentStore -----------------------------------------------------------------------------

CComponentStore::CComponentStore()
    : m_Committed(INITIAL_BUCKETS), m_Pending(INITIAL_BUCKETS), m_Calendars(INITIAL_BUCKETS), m_Flushing(false),
      m_Clock(std::make_unique<Recurrence::LocalClock>(CLOCK_DAYS)),
      m_QueueClock(std::make_unique<Recurrence::LocalClock>(CLOCK_DAYS)), m_ChangeCount(StoreDetail::NewChangeStamp())
{
    m_Pending.rehash(PENDING_BUCKETS);
}

CComponentStore::~CComponentStore()
{
    Clear(wxEmptyString, true);
    LogVerbose(wxS("Component store deleted"));
}

StoreSettings CComponentStore::GetSettings()
{
    std::function<StoreSettings()> source;
    {
        std::lock_guard<std::mutex> guard(g_settingsLock);
        source = g_settingsSource;
    }
    return source ? source() : StoreSettings();
}

std::function<StoreSettings()> CComponentStore::SetSettingsSource(std::function<StoreSettings()> source)
{
    std::lock_guard<std::mutex> guard(g_settingsLock);
    std::swap(g_settingsSource, source);
    return source;
}

bool CComponentStore::AddComponent(icalcomponent* comp, const std::vector<CCalendarHandler*>& calendars, int mode)
{
    if (!comp) return false;
    // An event or a to-do (nearly every item) has what the store reads of it found in one walk over
    // its properties; other kinds (a VCALENDAR around an item) are read as libical reads them.
    const icalcomponent_kind kind = icalcomponent_isa(comp);
    const bool item = kind == ICAL_VEVENT_COMPONENT || kind == ICAL_VTODO_COMPONENT;
    StoreDetail::ItemProperties found;
    if (item)
        found = StoreDetail::ItemProperties::Of(comp);
    else
    {
        found.recurrenceId = icalcomponent_get_first_property(comp, ICAL_RECURRENCEID_PROPERTY);
        found.rrule = icalcomponent_get_first_property(comp, ICAL_RRULE_PROPERTY);
    }
    if (found.recurrenceId)
    {
        // Overridden occurrences are not kept: the series shows them as its rule gives them.
        LogWarning(wxS("Ignored exception in component %s."), CUtil::GetUID(comp));
        icalcomponent_free(comp);
        return false;
    }

    // The lock also guards the queue's clock.
    wxCriticalSectionLocker locker(m_Lock);
    auto entry = std::make_unique<ComponentEntry>(comp, calendars, mode);
    if (found.rrule)
        FixUpRule(found.rrule,
                  [&] { return item ? StoreDetail::ItemStart(comp, found) : StoreDetail::ItemStart(comp); });

    const char* uidText = found.uid ? icalproperty_get_uid(found.uid) : nullptr;
    if (uidText) __builtin_prefetch(uidText); // read once the day range is known
    // The commit indexes the item much later, when a large calendar has long pushed its properties
    // out of the processor's caches: what it needs of them is read now.
    if (!(mode & (MODE_DELETE | MODE_MOVE)))
    {
        if (kind == ICAL_VEVENT_COMPONENT)
        {
            m_QueueClock->CheckZone();
            StoreDetail::DayRange(StoreDetail::ItemStart(comp, found), StoreDetail::ItemEnd(comp, found),
                                  found.rrule != nullptr, *m_QueueClock, entry->firstDaySlot, entry->lastDaySlot);
            entry->daySlotsQueued = true;
        }
        int offset;
        entry->withoutAlarm = !StoreDetail::TriggerOffset(comp, offset);
        if (!entry->withoutAlarm)
        {
            entry->queuedAlarm = std::make_unique<StoreDetail::AlarmInputs>();
            StoreDetail::AlarmInputs::Read(comp, item ? &found : nullptr, *entry->queuedAlarm);
            entry->queuedAlarm->offset = offset;
        }
    }

    wxString uid = item ? CUtil::FromUTF8(uidText) : CUtil::GetUID(comp);
    if (uid.empty())
    {
        LogWarning(wxS("The item doesn't have any UID."));
        return false; // the entry frees the component
    }
    auto queued = m_Pending.try_emplace(std::move(uid)); // the key is taken only when it is new
    if (!queued.second)
    {
        std::vector<CCalendarHandler*> dropped; // the commit works them out against the committed entry
        Merge(queued.first->second.get(), std::move(entry), dropped);
    }
    else
    {
        queued.first->second = std::move(entry);
        queued.first->second->key = &queued.first->first;
    }
    return true;
}

bool CComponentStore::Merge(ComponentEntry* existing, std::unique_ptr<ComponentEntry> incoming,
                            std::vector<CCalendarHandler*>& dropped)
{
    LogDebug(wxS("Merging component %s"), CUtil::GetUID(existing->component));

    if (incoming->mode & MODE_OVERWRITE)
    {
        TakeOver(existing, incoming.get());
        LogDebug(wxS("The existing component was overwritten with the new component."));
        for (CCalendarHandler* calendar : existing->calendars)
        {
            if (!HasCalendar(incoming->calendars, calendar)) dropped.push_back(calendar);
        }
        existing->calendars = incoming->calendars;
        return true;
    }

    bool replaced = false;
    if (icaltime_compare(CopyTime(existing->component), CopyTime(incoming->component)) == -1)
    {
        TakeOver(existing, incoming.get());
        LogDebug(wxS("The existing component was replaced with the new one."));
        replaced = true;
    }
    else
    {
        LogDebug(wxS("The new component is older -> do nothing."));
    }
    for (CCalendarHandler* calendar : incoming->calendars)
    {
        if (!HasCalendar(existing->calendars, calendar)) existing->calendars.push_back(calendar);
    }
    return replaced; // incoming goes here, with its component when that was not taken
}

ComponentEntry* CComponentStore::FindComponent(const wxString& uid) const
{
    auto found = m_Committed.find(uid);
    return found == m_Committed.end() ? nullptr : found->second.get();
}

CCalendarHandler* CComponentStore::GetCalendar(const wxString& calendarId) const
{
    auto found = m_Calendars.find(calendarId);
    return found == m_Calendars.end() ? nullptr : found->second.get();
}

void CComponentStore::AddCalendar(const wxString& calendarId, std::unique_ptr<CCalendarHandler> handler)
{
    std::unique_ptr<CCalendarHandler>& held = m_Calendars[calendarId];
    if (held == handler)
    {
        (void)handler.release(); // the handler held already: it keeps one owner
        return;
    }
    // The entries leave the old handler; a filter by calendar sees the new one.
    m_ChangeCount = StoreDetail::NewChangeStamp();
    if (held)
    {
        // The handler that goes stops its threads first (one may queue a last item while it stops);
        // then no entry may keep pointing to it.
        const CCalendarHandler* old = held.get();
        held.reset();
        auto forget = [old](ComponentMap& map)
        {
            for (auto& item : map)
            {
                std::vector<CCalendarHandler*>& calendars = item.second->calendars;
                const auto at = std::find(calendars.begin(), calendars.end(), old);
                if (at != calendars.end()) calendars.erase(at);
            }
        };
        forget(m_Committed);
        wxCriticalSectionLocker locker(m_Lock);
        forget(m_Pending);
    }
    held = std::move(handler);
}

void CComponentStore::GetDayRange(icalcomponent* comp, int& startSlot, int& endSlot)
{
    Recurrence::LocalClock clock;
    StoreDetail::DayRange(StoreDetail::ItemStart(comp), StoreDetail::ItemEnd(comp),
                          icalcomponent_get_first_property(comp, ICAL_RRULE_PROPERTY) != nullptr, clock, startSlot,
                          endSlot);
}

void StoreDetail::DayRange(const icaltimetype& dtstart, const icaltimetype& end, bool recurring,
                           Recurrence::LocalClock& clock, int& startSlot, int& endSlot)
{
    constexpr int SLOTS = CComponentStore::DAY_SLOTS;
    const icaltimetype start = icaltime_is_null_time(dtstart) ? end : dtstart;
    if (icaltime_is_null_time(start))
    {
        startSlot = endSlot = 0;
        return;
    }
    const Recurrence::LocalTime startTime = clock.ToLocal(TimeOf(start));
    if (!startTime.IsValid())
    {
        // Month 13, 30 February, hour 99, year 0: a date no calendar has is on no day.
        startSlot = endSlot = CComponentStore::NO_DAY_SLOT;
        return;
    }
    startSlot = DaySlotOf(startTime);
    if (recurring)
    {
        // A series may occur on any day.
        endSlot = (startSlot + SLOTS - 1) % SLOTS;
        return;
    }
    endSlot = startSlot;
    if (!icaltime_is_null_time(end))
    {
        // An invalid end, or one before the start, leaves the start's day alone; a huge DURATION ends on
        // the last day there is.
        const wxDateTime endDate = TimeOf(end);
        Recurrence::LocalTime endTime = clock.ToLocal(endDate);
        if (!endTime.IsValid()) endTime = Recurrence::ToLocalClamped(endDate);
        if (!endTime.IsValid() || endTime < startTime) return;
        endSlot = DaySlotOf(endTime);
        // A slot stands for its day in every year, so an event of a year or more belongs in all of them.
        if (endTime.day - startTime.day >= SLOTS - 1) endSlot = (startSlot + SLOTS - 1) % SLOTS;
    }
}

size_t CComponentStore::GetPendingCount()
{
    wxCriticalSectionLocker locker(m_Lock);
    return m_Pending.size();
}

const ComponentEntry* CComponentStore::FindPending(const wxString& uid)
{
    wxCriticalSectionLocker locker(m_Lock);
    auto found = m_Pending.find(uid);
    return found == m_Pending.end() ? nullptr : found->second.get();
}

void CComponentStore::IndexEntry(ComponentEntry* entry)
{
    m_ChangeCount = StoreDetail::NewChangeStamp();
    // Day slots worked out when the entry was queued stand for an event.
    const bool queuedSlots = entry->daySlotsQueued;
    switch (queuedSlots ? ICAL_VEVENT_COMPONENT : icalcomponent_isa(entry->component))
    {
    case ICAL_VEVENT_COMPONENT:
    {
        int slot = entry->firstDaySlot, last = entry->lastDaySlot;
        if (!queuedSlots) GetDayRange(entry->component, slot, last);
        entry->firstDaySlot = entry->lastDaySlot = NO_DAY_SLOT;
        entry->daySlotsQueued = false;
        if (slot == NO_DAY_SLOT) break;
        if (last == (slot + DAY_SLOTS - 1) % DAY_SLOTS)
        {
            m_EveryDay.push_back(entry);
            break;
        }
        for (;; slot = (slot + 1) % DAY_SLOTS)
        {
            m_DayIndex[slot].push_back(entry);
            if (slot == last) break;
        }
        break;
    }
    case ICAL_VTODO_COMPONENT: m_Todos.push_back(entry); break;
    default: break;
    }
}

void CComponentStore::RemoveFromIndex(ComponentEntry* entry)
{
    m_ChangeCount = StoreDetail::NewChangeStamp();
    if (icalcomponent_isa(entry->component) == ICAL_VTODO_COMPONENT)
    {
        m_Todos.erase(std::remove(m_Todos.begin(), m_Todos.end(), entry), m_Todos.end());
        return;
    }
    auto drop = [entry](DaySlot& slot) { slot.erase(std::remove(slot.begin(), slot.end(), entry), slot.end()); };
    drop(m_EveryDay);
    for (DaySlot& slot : m_DayIndex) drop(slot);
}

void CComponentStore::NotifyAlarmWindow()
{
    if (m_Listener) m_Listener->AlarmsChanged();
}
