// Calendar data: CComponentStore, every event and task of every calendar, with its day index.
// Additions arrive from any thread into a pending queue; the GUI thread commits them, and only
// committed entries are seen by the rest of the program.
#pragma once

#include <libical/ical.h>
#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/dynarray.h>
#include <wx/string.h>
#include <wx/thread.h>

#include "data/ComponentFilter.h"
#include "data/Recurrence.h"
#include "data/SorvandineExports.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CCalendarHandler;
class CPluginManager;
namespace StoreDetail
{
struct AlarmInputs;
struct AlarmContext;
} // namespace StoreDetail

// What an addition asks for: ComponentMode, in the exports header (plug-ins pass its bits).

/// What a day query collects (bits).
enum ItemSelection
{
    ALL_TODOS = 1,     ///< every to-do that passes the filter, whatever the day
    EVENTS_OF_DAY = 2, ///< the events that occur on the day
    TODOS_OF_DAY = 4,  ///< the to-dos shown on the day (not looked at with ALL_TODOS)
};

/// Whether the calendar is one of the list's.
inline bool HasCalendar(const std::vector<CCalendarHandler*>& calendars, const CCalendarHandler* calendar)
{
    return std::find(calendars.begin(), calendars.end(), calendar) != calendars.end();
}

/// What the store reads of a component again and again, read once.
struct EntrySchedule
{
    // The occurrence test: S = DTSTART (else the end), the end = DTEND for events, DUE for the others.
    // What every day query reads comes first.
    bool hasDate = false;   ///< S or the end exists
    bool dateOnly = false;  ///< S is a DATE value
    bool recurring = false; ///< has an RRULE
    int shift = 0;          ///< BYDAY weekday shift of a UTC start (Recurrence::WeekdayShift)
    int64_t startInstant = Recurrence::INVALID_INSTANT;
    int64_t lastInstant = Recurrence::INVALID_INSTANT; ///< GetRecurrenceEnd
    int64_t durationMs = 0;                            ///< end - S, exactly
    Recurrence::LocalTime start;                       ///< S in local time
    Recurrence::CivilDate startDate;                   ///< its date
    int durationDays = 0;                              ///< whole calendar days from S's date to the end's date
    Recurrence::Rule rule;
    std::vector<int> excludedDays; ///< local day numbers of the EXDATE values, sorted
    icalcomponent_kind kind = ICAL_NO_COMPONENT;

    // The order of day queries (CompareItems).
    bool hasDtstart = false;
    int64_t sortStart = 0; ///< DTSTART
    int sortMinute = 0;    ///< local hour * 60 + minute of DTSTART
    std::wstring titleKey; ///< the title, lower case

    // To-dos.
    bool showInCalendar = false; ///< X-SORVANDINE-SHOWINCALENDAR is "1"

    /// The item's categories (CUtil::GetTextProperties of CATEGORIES): lists and the calendar look their
    /// layers up by them for every item they show.
    wxArrayString categories;

    /// Reads the component; withOrder also reads the sort key.
    static void Read(icalcomponent* item, EntrySchedule& out, bool withOrder);
    bool IsExcludedDay(int day) const
    {
        return !excludedDays.empty() && std::binary_search(excludedDays.begin(), excludedDays.end(), day);
    }
};

/// What lists show of an item, read once: its title, its place and the times around them.
struct EntryTexts
{
    wxString title;           ///< CUtil::GetComponentTitle(item, false, false)
    wxString location;        ///< the text of the first LOCATION property; empty for none
    wxDateTime start;         ///< DTSTART as CUtil::IcalToDateTime reads it; invalid for none
    wxDateTime end;           ///< DTEND, or DTSTART plus DURATION, read the same way; invalid for neither
    bool startIsDate = false; ///< DTSTART is a DATE value
    bool hasEnd = false;      ///< the item has DTEND or DURATION (and the end is not a null time)
    bool endIsDate = false;   ///< the end is a DATE value
    bool endDiffers = false;  ///< the end exists and is not DTSTART
    bool titleTagged = false; ///< the title has a "[" (it may hold date tags)

    /// Reads the item (an event or a to-do in one walk over its properties; other kinds as libical
    /// reads them).
    static void Read(icalcomponent* item, EntryTexts& out);
};

/// The store's record of one item in one stage (pending or committed).
struct ComponentEntry
{
    /// Takes the component over; the calendar list is copied.
    ComponentEntry(icalcomponent* component, const std::vector<CCalendarHandler*>& calendars, int mode);
    /// Frees the component (when the entry still holds one).
    ~ComponentEntry();
    ComponentEntry(const ComponentEntry&) = delete;
    ComponentEntry& operator=(const ComponentEntry&) = delete;

    icalcomponent* component;                 ///< the item, owned by the entry
    std::vector<CCalendarHandler*> calendars; ///< the calendars holding the item, in joining order; borrowed
    int mode;                                 ///< ComponentMode while pending; 0 in a committed entry outside a commit
    wxDateTime alarmTime;                     ///< when the next alarm is due; invalid when there is none
    int triggerOffset;                        ///< seconds of the first VALARM's TRIGGER (negative: before the start)
    wxDateTime alarmTarget;                   ///< start (or due) of the occurrence the alarm belongs to
    wxDateTime lastOccurrence;                ///< occurrence found by the latest day test; invalid without RRULE
    /// The UID the store keeps the entry under (the key of the entry's node, which moves between the
    /// store's maps with the entry); null for an entry outside a store.
    const wxString* key = nullptr;
    /// While pending: what the commit needs of the component, read when it was queued, while its
    /// properties were at hand. The day-index slots of an event (GetDayRange; daySlotsQueued is false
    /// for other items); whether the component has no alarm (no VALARM with a TRIGGER: its alarm
    /// fields then stay as they are), else what its alarm time depends on. Reset by the commit.
    int firstDaySlot = -1, lastDaySlot = -1;
    bool daySlotsQueued = false;
    bool withoutAlarm = false;
    std::unique_ptr<StoreDetail::AlarmInputs> queuedAlarm;

    /// Dates, rule and sort key of the component, worked out on first use and kept until the component
    /// is replaced. A committed component is never changed in place (callers change a copy and add
    /// it); whoever does change one must call ComponentChanged.
    const EntrySchedule& Schedule() const
    {
        if (!m_ScheduleRead) ReadSchedule();
        return m_Schedule;
    }
    /// What lists show of the component, kept as Schedule is.
    const EntryTexts& Texts() const
    {
        if (!m_TextsRead) ReadTexts();
        return m_Texts;
    }
    void ComponentChanged();
    /// A number of the component's content, unique in the process: a new one each time the component
    /// is replaced or changed. What a caller keeps of an item is good while the stamp is the same.
    uint64_t GetContentStamp() const { return m_ContentStamp; }
    /// Asks the processor for the memory a day test reads of Schedule: a walk over many entries, which
    /// lie all over the heap, asks for it a few entries ahead.
    void PrefetchSchedule() const
    {
        const char* at = reinterpret_cast<const char*>(&m_ScheduleRead);
        __builtin_prefetch(at);
        __builtin_prefetch(at + 64);
        __builtin_prefetch(at + 128);
    }

private:
    void ReadSchedule() const;
    void ReadTexts() const;
    mutable bool m_ScheduleRead = false;
    mutable bool m_TextsRead = false;
    uint64_t m_ContentStamp;
    mutable EntrySchedule m_Schedule; // kept inside the entry: day queries walk entries all over the heap
    mutable EntryTexts m_Texts;
};

/// The settings the store reads: the global values of HideFromAlarmAfterDays, ShowTasksInCalendar,
/// TodoListHideCompleted and TodoListHideCanceled. (WeekendDays comes through the date helpers'
/// settings, GetUtilSettings.)
struct StoreSettings
{
    int hideFromAlarmAfterDays = 7;
    bool showTasksInCalendar = false;
    bool todoListHideCompleted = false;
    bool todoListHideCanceled = false;
};

/// What the store tells the rest of the program (the composition root listens; tests may too).
class CComponentStoreListener
{
public:
    virtual ~CComponentStoreListener() = default;
    /// The alarm times changed (a commit, a clear): whoever rings alarms reads them again.
    virtual void AlarmsChanged() = 0;
    /// These items are gone for good: what is kept per item elsewhere (a custom task position, a
    /// snooze time, a pending alarm) goes too.
    virtual void ItemsDeleted(const wxArrayString& uids) = 0;
};

class CComponentStore
{
public:
    using ComponentMap = std::unordered_map<wxString, std::unique_ptr<ComponentEntry>>;
    using CalendarMap = std::unordered_map<wxString, std::unique_ptr<CCalendarHandler>>;
    using DaySlot = std::vector<ComponentEntry*>;
    static constexpr int DAY_SLOTS = 366;
    /// The slot of an event whose date is not a valid one: it is in no slot.
    static constexpr int NO_DAY_SLOT = -1;

    CComponentStore();
    /// Deletes every entry, component and calendar handler (which stops the plug-ins' threads).
    virtual ~CComponentStore();

    // ---- Entries and the pending queue ---------------------------------------------------------
    /// Queues an addition, deletion or move; any thread. The component belongs to the store from the
    /// call on (freed when refused); the list is copied. False when refused: an exception instance
    /// (RECURRENCE-ID) or a component without UID.
    bool AddComponent(icalcomponent* comp, const std::vector<CCalendarHandler*>& calendars, int mode);
    /// Merges a later copy of an item into the held one: MODE_OVERWRITE replaces it with its calendar
    /// list (the calendars that left go to dropped); otherwise the strictly newer copy (LAST-MODIFIED,
    /// else DTSTAMP) wins and the calendar lists are united. Deletes incoming in every case; true when
    /// incoming's component replaced existing's.
    static bool Merge(ComponentEntry* existing, std::unique_ptr<ComponentEntry> incoming,
                      std::vector<CCalendarHandler*>& dropped);
    /// The committed entry of the UID (exact), or null. GUI thread.
    ComponentEntry* FindComponent(const wxString& uid) const;
    /// The handler of the calendar id (exact), or null. GUI thread.
    CCalendarHandler* GetCalendar(const wxString& calendarId) const;
    /// Keeps the handler under the calendar id; a handler held under that id is deleted. The way
    /// CreateCalendar stores what the plug-in made. GUI thread.
    void AddCalendar(const wxString& calendarId, std::unique_ptr<CCalendarHandler> handler);
    /// Day-index slots of an event: from the local day of the year of DTSTART to that of its end
    /// (minus 1 each), wrapping from 365 to 0; all 366 for a series or an event of a year or more.
    /// An end that is not a valid date or lies before the start counts as the start; a start that is
    /// not a valid date (or lies outside the years 1 to 9999) gives NO_DAY_SLOT for both.
    static void GetDayRange(icalcomponent* comp, int& startSlot, int& endSlot);

    /// The committed entries (walked in the map's order by the alarm window, manager and scripts).
    const ComponentMap& GetComponents() const { return m_Committed; }
    /// The calendar handlers by id.
    const CalendarMap& GetCalendars() const { return m_Calendars; }
    /// The committed events that may occur on day of the year slot + 1, besides those of every day.
    const DaySlot& GetDaySlot(int slot) const { return m_DayIndex.at(slot); }
    /// The committed events that may occur on any day (series, events of a year or more): a day query
    /// tests them whatever the day, instead of finding each in all 366 slots.
    const DaySlot& GetEveryDayEvents() const { return m_EveryDay; }
    /// The committed to-dos in commit order.
    const std::vector<ComponentEntry*>& GetTodos() const { return m_Todos; }
    /// Number of queued entries (takes the lock).
    size_t GetPendingCount();
    /// The queued entry of the UID, or null. For inspection while no other thread queues.
    const ComponentEntry* FindPending(const wxString& uid);

    // ---- Commit ----------------------------------------------------------------------------------
    /// Applies the queue: deletions, moves, merges and new entries; indexes them, recomputes their
    /// alarms and has every writable calendar write its changed items (one AddComponents per calendar).
    /// GUI thread; holds the lock throughout. True when something changed and every calendar stored its
    /// part; false when nothing changed, or when a calendar could not store (its items stay here, the
    /// calendar has told the user and keeps them for its next write). changed, when given, tells whether
    /// something changed either way. A commit started from inside a running one (a modal loop in a
    /// handler call) returns false at once.
    bool FlushComponents(bool* changed = nullptr);
    /// calendarId empty: every entry (pending ones too) deleted, and the handlers too when
    /// deleteHandlers. Otherwise the calendar leaves every committed item, and items it alone held are
    /// deleted; its source is not told. The alarm window re-reads in both cases. GUI thread. Asked
    /// during a commit, it runs when the commit has ended.
    void Clear(const wxString& calendarId, bool deleteHandlers);
    /// A new handler from the calendar's plug-in stored under the id (one held under the id before is
    /// deleted, after leaving every entry); null when the plug-in cannot make one.
    CCalendarHandler* CreateCalendar(const wxString& calendarId, const wxString& pluginName);
    /// Takes the item off a calendar (null: every calendar of it); writable calendars are told unless
    /// fromSource. With removeEntry the entry goes when no calendar holds it any more, with its task
    /// position, snooze time and pending alarm. False when the UID is not committed.
    bool RemoveFromCalendar(const wxString& uid, CCalendarHandler* calendar, bool removeEntry, bool fromSource);
    /// RemoveFromCalendar(UID of comp, calendar, true, false); comp stays the caller's.
    bool RemoveComponent(icalcomponent* comp, CCalendarHandler* calendar);
    /// Deletes the items from their writable calendars (one RemoveComponents per calendar) and from the
    /// store, with their task positions, snooze times and pending alarms. True when one was deleted.
    bool DeleteComponents(const wxArrayString& uids);
    /// Takes a committed entry out of the day index (every slot and the events of every day) or the
    /// to-do array; silent when absent.
    void RemoveFromIndex(ComponentEntry* entry);

    // ---- Recurrence ----------------------------------------------------------------------------
    /// Whole days from the date of from to the date of to, both taken at local midnight; negative when
    /// to is earlier. A day of 23 or 25 hours across a daylight-saving change counts as one day.
    static int DaysBetween(const wxDateTime& from, const wxDateTime& to);
    /// Whether an EXDATE value falls on the same local date as date.
    static bool IsExcludedDate(icalcomponent* item, const wxDateTime& date);
    /// End of the item or of its series; invalid when the series runs for ever.
    static wxDateTime GetRecurrenceEnd(icalcomponent* item);
    /// The candidate occurrence start for target; invalid when the rule gives none. It need not lie on
    /// target's day.
    static wxDateTime FindOccurrence(icalcomponent* item, const icalrecurrencetype& rule, const wxDateTime& seriesStart,
                                     const wxDateTime& target);
    /// The occurrence start after current; invalid for frequencies it does not handle. seriesWeekday is
    /// libical's weekday (1 = Sunday) of the series start as written. A result not after current ends
    /// the caller's walk.
    static wxDateTime GetNextOccurrence(icalcomponent* item, const icalrecurrencetype& rule, const wxDateTime& current,
                                        int seriesWeekday, bool dateOnly);
    /// Whether the item, or an occurrence of its series, overlaps the day that starts at day.
    /// occurrence receives the occurrence found (invalid without RRULE).
    static bool OccursOnDay(const wxDateTime& day, icalcomponent* item, wxDateTime& occurrence);

    // ---- Alarms --------------------------------------------------------------------------------
    /// Recomputes the entry's alarm time, trigger offset and alarm target from its first VALARM.
    static void UpdateAlarm(ComponentEntry* entry);
    /// The alarm instant of the earliest occurrence whose alarm is not before the last
    /// acknowledgement (or HideFromAlarmAfterDays ago); invalid when there is none.
    static wxDateTime GetAlarmTime(icalcomponent* item, int triggerOffset);

    // ---- Day queries and to-do state -----------------------------------------------------------
    /// Appends the selected entries to out (not emptied first) and sorts all of out. True when out is
    /// not empty. GUI thread.
    bool GetItems(std::vector<ComponentEntry*>& out, const wxDateTime& day, int selection,
                  const ComponentFilter* filter);
    /// The day queries of count days in one walk over the day index: out[i] becomes the list GetItems
    /// gives for the day first + i days (CUtil::AddDays) with the same selection and filter, starting
    /// empty. Each recurring item's read data, filter and to-do state are looked at once for the whole
    /// run; unlike GetItems it leaves the entries' lastOccurrence as it is. When occurrences is given,
    /// (*occurrences)[i][j] becomes the occurrence the day test found for out[i][j], what GetItems would
    /// leave in its lastOccurrence (invalid without RRULE, and for a to-do ALL_TODOS takes untested).
    /// GUI thread.
    /// With inOrder false each day's list is left in the order the walk found its items (a caller that
    /// sorts everything again saves the sort by CompareItems).
    void GetItemsOfDays(std::vector<std::vector<ComponentEntry*>>& out, const wxDateTime& first, int count,
                        int selection, const ComponentFilter* filter,
                        std::vector<std::vector<wxDateTime>>* occurrences = nullptr, bool inOrder = true);
    /// Grows with every change of what a day query may find or of its order (a commit, a removal, a
    /// clear, a calendar replaced): a result kept from a query is good while the count is the same.
    uint64_t GetChangeCount() const { return m_ChangeCount; }
    /// Whether the entry passes the filter (always without one).
    static bool MatchesFilter(const ComponentFilter* filter, ComponentEntry* entry);
    /// Order of day queries: items without DTSTART first (by title); two one-off items by start;
    /// otherwise by time of day; ties by title without regard to case.
    static int CompareItems(ComponentEntry** a, ComponentEntry** b);
    /// Due date of the occurrence open now (a completed occurrence of a series moves it on); invalid
    /// without DUE.
    static wxDateTime GetTodoDue(icalcomponent* item);
    /// Start date moved by as much as the due; invalid without DTSTART.
    static wxDateTime GetTodoStart(icalcomponent* item);
    /// STATUS, except that a completed series whose next occurrence is open needs action.
    static icalproperty_status GetTodoStatus(icalcomponent* item);
    /// Sets STATUS; IN-PROCESS also PERCENT-COMPLETE; COMPLETED also COMPLETED (now, or for a series the
    /// due of the occurrence being completed).
    static void SetTodoStatus(icalcomponent* item, icalproperty_status status, int percent);
    /// CUtil::GetAnniversaryText for a store entry, whose calendars' visual categories count; empty
    /// for null.
    static wxString GetAnniversaryText(const ComponentEntry* entry, const wxDateTime& day);
    /// Whether the entry counts years: one of its categories or one of its calendars' visual categories
    /// is a birthday or an anniversary (GetAnniversaryText then has a text for its days a year and more
    /// after its start). False for null.
    static bool CountsYears(const ComponentEntry* entry);

    // ---- Collaborators -------------------------------------------------------------------------
    /// The plug-ins that make calendars and say what each can do (null: none; nothing is created and
    /// no calendar is written to). Not owned.
    void SetPluginManager(CPluginManager* plugins) { m_Plugins = plugins; }
    CPluginManager* GetPluginManager() const { return m_Plugins; }
    /// Who hears of alarm changes and deleted items (null: nobody). Not owned.
    void SetListener(CComponentStoreListener* listener) { m_Listener = listener; }

    // ---- Settings ------------------------------------------------------------------------------
    /// The settings in force: what the source gives, built-in defaults without one.
    static StoreSettings GetSettings();
    /// Sets where the settings come from (the application's settings object, a test's values);
    /// returns the source it replaces.
    static std::function<StoreSettings()> SetSettingsSource(std::function<StoreSettings()> source);

private:
    /// UpdateAlarm within the alarms of one commit.
    static void UpdateAlarm(ComponentEntry* entry, StoreDetail::AlarmContext& context);
    void IndexEntry(ComponentEntry* entry);
    void NotifyAlarmWindow();
    /// Whether the calendar may be asked to write or remove items.
    bool HasWriteSupport(const CCalendarHandler* calendar) const;
    /// Tells the listener that the items are gone for good.
    void ForgetItems(const wxArrayString& uids);
    /// Deletes a committed entry with its component, out of the indexes.
    void EraseEntry(const wxString& uid);
    /// RemoveFromCalendar without the deferral (the commit's own removals).
    bool RemoveFromCalendarNow(const wxString& uid, CCalendarHandler* calendar, bool removeEntry, bool fromSource);
    /// Runs the requests that arrived while a commit was running.
    void RunDeferred();

    wxCriticalSection m_Lock; ///< re-entrant; guards the pending map, and the whole of a commit
    ComponentMap m_Committed;
    ComponentMap m_Pending;
    std::array<DaySlot, DAY_SLOTS> m_DayIndex;
    DaySlot m_EveryDay;
    std::vector<ComponentEntry*> m_Todos;
    CalendarMap m_Calendars;
    bool m_Flushing;
    /// Removals and clears asked for from inside a commit (they would change what it walks).
    std::vector<std::function<void()>> m_Deferred;
    std::unique_ptr<Recurrence::LocalClock> m_Clock;      ///< the day queries' local-time conversions
    std::unique_ptr<Recurrence::LocalClock> m_QueueClock; ///< AddComponent's, under the lock
    CPluginManager* m_Plugins = nullptr;
    CComponentStoreListener* m_Listener = nullptr;
    uint64_t m_ChangeCount; ///< see GetChangeCount
};
