// Calendar data: day queries, filters, sorting and the state of recurring to-dos. A recurring to-do is
// completed one occurrence at a time: its current due, start and status follow from COMPLETED.
#include "data/ComponentStorePrivate.h"

#include "CalendarHandler.h"
#include "core/Util.h"

#include <algorithm>
#include <unordered_map>

using namespace Recurrence;

namespace
{
/// A walk to the open occurrence of a to-do ends here even when every step moved forward.
constexpr int MAX_DUE_STEPS = 100000;
/// How many entries ahead a walk over the day index asks for an entry's schedule.
constexpr size_t PREFETCH_AHEAD = 6;

int CompareTitles(const EntrySchedule& a, const EntrySchedule& b)
{
    const int r = a.titleKey.compare(b.titleKey);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

int CompareSchedules(const EntrySchedule& a, const EntrySchedule& b)
{
    // Items without DTSTART come first, among themselves by title, so that the order is a strict weak
    // order and the sort well defined.
    if (!a.hasDtstart || !b.hasDtstart)
    {
        if (a.hasDtstart != b.hasDtstart) return a.hasDtstart ? 1 : -1;
        return CompareTitles(a, b);
    }
    if (!a.recurring && !b.recurring)
    {
        if (a.sortStart != b.sortStart) return a.sortStart < b.sortStart ? -1 : 1;
        return CompareTitles(a, b);
    }
    // A series start says nothing of the day shown: compare the times of day.
    const int r = a.sortMinute - b.sortMinute;
    return r != 0 ? r : CompareTitles(a, b);
}
} // namespace

bool CComponentStore::GetItems(std::vector<ComponentEntry*>& out, const wxDateTime& day, int selection,
                               const ComponentFilter* filter)
{
    const StoreSettings settings = GetSettings();
    const WeekendMask weekend = StoreDetail::WeekendDays();
    LocalClock& clock = *m_Clock;
    clock.CheckZone();
    const StoreDetail::Day tested(day, clock);

    // Collected with their read data, sorted, then written back into out.
    std::vector<std::pair<const EntrySchedule*, ComponentEntry*>> items;
    items.reserve(out.size() + 64);
    for (ComponentEntry* item : out) items.emplace_back(&item->Schedule(), item);
    auto take = [&items, filter](ComponentEntry* entry, const EntrySchedule& schedule)
    {
        if (!filter || MatchesFilter(filter, entry)) items.emplace_back(&schedule, entry);
    };

    if (selection & ALL_TODOS)
    {
        for (ComponentEntry* entry : m_Todos) take(entry, entry->Schedule());
    }
    else if (selection & TODOS_OF_DAY)
    {
        for (ComponentEntry* entry : m_Todos)
        {
            const EntrySchedule& schedule = entry->Schedule();
            if (!schedule.showInCalendar && !settings.showTasksInCalendar) continue;
            if (!StoreDetail::OccursOnDay(schedule, entry->component, tested, weekend, clock, entry->lastOccurrence))
                continue;
            const icalproperty_status status = GetTodoStatus(entry->component);
            if ((settings.todoListHideCompleted && status == ICAL_STATUS_COMPLETED) ||
                (settings.todoListHideCanceled && status == ICAL_STATUS_CANCELLED))
                continue;
            take(entry, schedule);
        }
    }
    if ((selection & EVENTS_OF_DAY) && tested.local.IsValid())
    {
        const int slot = tested.local.day - DaysFromCivil(tested.date.year, 1, 1);
        for (const DaySlot* candidates : {&m_DayIndex[slot], &m_EveryDay})
        {
            const size_t count = candidates->size();
            for (size_t i = 0; i < count; ++i)
            {
                // The candidates lie all over the heap: ask for the entries and their read data ahead.
                if (i + 8 < count)
                {
                    const char* ahead = reinterpret_cast<const char*>((*candidates)[i + 8]);
                    __builtin_prefetch(ahead);
                    __builtin_prefetch(ahead + 64);
                    __builtin_prefetch(ahead + 128);
                    __builtin_prefetch(ahead + 192);
                }
                ComponentEntry* entry = (*candidates)[i];
                const EntrySchedule& schedule = entry->Schedule();
                if (StoreDetail::OccursOnDay(schedule, entry->component, tested, weekend, clock, entry->lastOccurrence))
                    take(entry, schedule);
            }
        }
    }

    // A stable merge sort: well defined whatever the order of equal items, and it never reads outside
    // the array even where the time-of-day rule and the start rule disagree.
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return CompareSchedules(*a.first, *b.first) < 0; });
    out.clear();
    out.reserve(items.size());
    for (const auto& item : items) out.push_back(item.second);
    return !out.empty();
}

void CComponentStore::GetItemsOfDays(std::vector<std::vector<ComponentEntry*>>& out, const wxDateTime& first, int count,
                                     int selection, const ComponentFilter* filter,
                                     std::vector<std::vector<wxDateTime>>* occurrences, bool inOrder)
{
    out.assign(static_cast<size_t>(std::max(count, 0)), std::vector<ComponentEntry*>());
    if (occurrences) occurrences->assign(out.size(), std::vector<wxDateTime>());
    if (count <= 0) return;
    const StoreSettings settings = GetSettings();
    const WeekendMask weekend = StoreDetail::WeekendDays();
    LocalClock& clock = *m_Clock;
    clock.CheckZone();

    // The days as a caller of GetItems walks them, one AddDays at a time.
    std::vector<StoreDetail::Day> days;
    days.reserve(static_cast<size_t>(count));
    wxDateTime next = first;
    for (int i = 0; i < count; ++i, CUtil::AddDays(next, 1)) days.emplace_back(next, clock);
    // What no day of the run can hold: items starting at or after its last end.
    int64_t runEnd = INVALID_INSTANT;
    for (const StoreDetail::Day& day : days)
        if (day.local.IsValid()) runEnd = std::max(runEnd, day.end);

    struct Item
    {
        const EntrySchedule* schedule;
        ComponentEntry* entry;
        wxDateTime occurrence;
    };
    using Found = std::vector<Item>;
    std::vector<Found> found(days.size());
    wxDateTime occurrence; // GetItems records it in the entry; the run leaves the entries alone
    // An entry's filter verdict, asked once for the run and only of an entry found on some day.
    auto passes = [filter](ComponentEntry* entry, int& verdict)
    {
        if (verdict < 0) verdict = !filter || MatchesFilter(filter, entry) ? 1 : 0;
        return verdict == 1;
    };

    if (selection & ALL_TODOS)
    {
        for (ComponentEntry* entry : m_Todos)
        {
            int verdict = -1;
            if (!passes(entry, verdict)) continue;
            for (Found& day : found) day.push_back({&entry->Schedule(), entry, wxDateTime()});
        }
    }
    else if (selection & TODOS_OF_DAY)
    {
        for (ComponentEntry* entry : m_Todos)
        {
            const EntrySchedule& schedule = entry->Schedule();
            if (!schedule.showInCalendar && !settings.showTasksInCalendar) continue;
            int hidden = -1; // the hide settings' verdict, read once
            int verdict = -1;
            for (size_t i = 0; i < days.size(); ++i)
            {
                if (!StoreDetail::OccursOnDay(schedule, entry->component, days[i], weekend, clock, occurrence))
                    continue;
                if (hidden < 0)
                {
                    const icalproperty_status status = GetTodoStatus(entry->component);
                    hidden = (settings.todoListHideCompleted && status == ICAL_STATUS_COMPLETED) ||
                             (settings.todoListHideCanceled && status == ICAL_STATUS_CANCELLED);
                }
                if (hidden || !passes(entry, verdict)) break;
                found[i].push_back({&schedule, entry, occurrence});
            }
        }
    }
    if (selection & EVENTS_OF_DAY)
    {
        // Each day's slot first, as GetItems reads them; an event of several days is tested on each.
        std::unordered_map<ComponentEntry*, int> verdicts;
        for (size_t i = 0; i < days.size(); ++i)
        {
            const StoreDetail::Day& day = days[i];
            if (!day.local.IsValid()) continue;
            const DaySlot& entries = m_DayIndex[day.local.day - DaysFromCivil(day.date.year, 1, 1)];
            for (size_t j = 0; j < entries.size(); ++j)
            {
                ComponentEntry* entry = entries[j];
                if (j + PREFETCH_AHEAD < entries.size()) entries[j + PREFETCH_AHEAD]->PrefetchSchedule();
                const EntrySchedule& schedule = entry->Schedule();
                if (!StoreDetail::OccursOnDay(schedule, entry->component, day, weekend, clock, occurrence)) continue;
                if (!filter || passes(entry, verdicts.emplace(entry, -1).first->second))
                    found[i].push_back({&schedule, entry, occurrence});
            }
        }
        // Then the events of every day, each looked at once for the whole run.
        for (size_t j = 0; j < m_EveryDay.size(); ++j)
        {
            ComponentEntry* entry = m_EveryDay[j];
            if (j + PREFETCH_AHEAD < m_EveryDay.size()) m_EveryDay[j + PREFETCH_AHEAD]->PrefetchSchedule();
            const EntrySchedule& schedule = entry->Schedule();
            if (!schedule.hasDate || schedule.startInstant >= runEnd) continue;
            int verdict = -1;
            for (size_t i = 0; i < days.size(); ++i)
            {
                if (!days[i].local.IsValid() ||
                    !StoreDetail::OccursOnDay(schedule, entry->component, days[i], weekend, clock, occurrence))
                    continue;
                if (!passes(entry, verdict)) break;
                found[i].push_back({&schedule, entry, occurrence});
            }
        }
    }

    for (size_t i = 0; i < days.size(); ++i)
    {
        Found& items = found[i];
        if (inOrder)
            std::stable_sort(items.begin(), items.end(),
                             [](const Item& a, const Item& b)
                             { return CompareSchedules(*a.schedule, *b.schedule) < 0; });
        std::vector<ComponentEntry*>& list = out[i];
        list.reserve(items.size());
        for (const Item& item : items) list.push_back(item.entry);
        if (!occurrences) continue;
        std::vector<wxDateTime>& times = (*occurrences)[i];
        times.reserve(items.size());
        for (const Item& item : items) times.push_back(item.occurrence);
    }
}

bool CComponentStore::MatchesFilter(const ComponentFilter* filter, ComponentEntry* entry)
{
    if (!filter) return true;
    if (!filter->calendars.empty())
    {
        bool listed = false;
        for (const CCalendarHandler* calendar : entry->calendars)
            listed = listed || filter->calendars.Index(calendar->id) != wxNOT_FOUND;
        if (!listed) return false;
    }
    if (filter->excludedCategories.empty() && filter->includedCategories.empty()) return true;

    // The first category found in either list decides; a calendar's visual category comes first.
    // A verdict: 1 shows the item, 0 hides it, -1 leaves it to the next category.
    auto verdict = [filter](const wxString& category)
    {
        if (category.empty()) return -1;
        if (filter->excludedCategories.Index(category) != wxNOT_FOUND) return 0;
        return filter->includedCategories.Index(category) != wxNOT_FOUND ? 1 : -1;
    };
    for (const CCalendarHandler* calendar : entry->calendars)
    {
        const int decided = verdict(calendar->visualCategory);
        if (decided != -1) return decided == 1;
    }
    for (icalproperty* p = icalcomponent_get_first_property(entry->component, ICAL_CATEGORIES_PROPERTY); p;
         p = icalcomponent_get_next_property(entry->component, ICAL_CATEGORIES_PROPERTY))
    {
        icalvalue* value = icalproperty_get_value(p);
        const char* text = value ? icalvalue_as_ical_string(value) : nullptr;
        const int decided = verdict(text ? wxString::FromUTF8(text) : wxString());
        if (decided != -1) return decided == 1;
    }
    return filter->includedCategories.empty();
}

int CComponentStore::CompareItems(ComponentEntry** a, ComponentEntry** b)
{
    return CompareSchedules((*a)->Schedule(), (*b)->Schedule());
}

wxDateTime CComponentStore::GetTodoDue(icalcomponent* item)
{
    const icaltimetype dueValue = StoreDetail::ItemDue(item);
    if (icaltime_is_null_time(dueValue)) return wxDateTime();
    const wxDateTime due = CUtil::IcalToDateTime(dueValue);
    icalrecurrencetype ical;
    wxDateTime completed;
    if (!StoreDetail::ReadRule(item, ical) || !CUtil::GetDateTimeProperty(item, ICAL_COMPLETED_PROPERTY, completed))
        return due;

    const Rule rule = Rule::From(ical);
    const WeekendMask weekend = StoreDetail::WeekendDays();
    const int shift = StoreDetail::ItemWeekdayShift(item);
    const LocalTime dueLocal = ToLocal(due);
    const int seriesWeekday = ((dueLocal.Weekday() - shift) % 7 + 7) % 7 + 1;
    const int64_t last = InstantOf(GetRecurrenceEnd(item));
    // The first occurrence due on or after the day after the completed one.
    const int64_t limit = InstantOf(completed) + MS_PER_DAY - 1000;
    LocalTime candidate = Recurrence::FindOccurrence(rule, shift, dueLocal, ToLocal(completed), weekend);
    if (!candidate.IsValid()) return due;

    // A candidate already past the series end has no occurrence before it: a series completed after
    // its end has no open occurrence (and stays completed).
    LocalClock clock;
    LocalTime previous;
    for (int step = 0; step < MAX_DUE_STEPS; ++step)
    {
        const int64_t at = clock.ToInstant(candidate);
        if (at == INVALID_INSTANT) return wxDateTime();
        if (last != INVALID_INSTANT && at >= last) return ToDateTime(previous);
        previous = candidate;
        if (!StoreDetail::IsExcludedDay(item, candidate.day) && at >= limit) return DateTimeOf(at);
        const LocalTime next = NextOccurrence(rule, dueValue.is_date ? 0 : shift, candidate, seriesWeekday, weekend);
        if (!next.IsValid() || !(candidate < next)) return wxDateTime();
        candidate = next;
    }
    return wxDateTime();
}

wxDateTime CComponentStore::GetTodoStart(icalcomponent* item)
{
    const icaltimetype startValue = StoreDetail::ItemStart(item);
    if (icaltime_is_null_time(startValue)) return wxDateTime();
    const wxDateTime start = CUtil::IcalToDateTime(startValue);
    const icaltimetype dueValue = StoreDetail::ItemDue(item);
    if (!icaltime_is_null_time(dueValue))
    {
        const wxDateTime due = CUtil::IcalToDateTime(dueValue);
        const wxDateTime current = GetTodoDue(item);
        if (current.IsValid() && due.IsValid() && start.IsValid()) return current + (start - due);
    }
    return start;
}

icalproperty_status CComponentStore::GetTodoStatus(icalcomponent* item)
{
    const icalproperty_status status = icalcomponent_get_status(item);
    if (status == ICAL_STATUS_COMPLETED && icalcomponent_get_first_property(item, ICAL_RRULE_PROPERTY))
    {
        const wxDateTime current = GetTodoDue(item);
        wxDateTime completed;
        if (current.IsValid() && CUtil::GetDateTimeProperty(item, ICAL_COMPLETED_PROPERTY, completed) &&
            current.IsLaterThan(completed))
            return ICAL_STATUS_NEEDSACTION; // the next occurrence is open
    }
    return status;
}

void CComponentStore::SetTodoStatus(icalcomponent* item, icalproperty_status status, int percent)
{
    icalcomponent_set_status(item, status);
    if (status == ICAL_STATUS_INPROCESS)
    {
        CUtil::SetIntProperty(item, ICAL_PERCENTCOMPLETE_PROPERTY, &percent);
    }
    else if (status == ICAL_STATUS_COMPLETED)
    {
        // A series completes the occurrence that is open, not the moment of the click.
        wxDateTime completed = CUtil::Now();
        completed.SetMillisecond(0);
        if (icalcomponent_get_first_property(item, ICAL_RRULE_PROPERTY)) completed = GetTodoDue(item);
        CUtil::SetDateTimeProperty(item, ICAL_COMPLETED_PROPERTY, &completed, false);
    }
}

wxString CComponentStore::GetAnniversaryText(const ComponentEntry* entry, const wxDateTime& day)
{
    if (!CountsYears(entry)) return wxString();
    wxArrayString calendarCategories;
    for (const CCalendarHandler* calendar : entry->calendars)
        if (calendar) calendarCategories.Add(calendar->visualCategory);
    return CUtil::GetAnniversaryText(entry->component, calendarCategories, day);
}

bool CComponentStore::CountsYears(const ComponentEntry* entry)
{
    if (!entry) return false;
    for (const wxString& category : entry->Schedule().categories)
        if (CUtil::IsAnniversaryCategory(category)) return true;
    for (const CCalendarHandler* calendar : entry->calendars)
        if (calendar && CUtil::IsAnniversaryCategory(calendar->visualCategory, true)) return true;
    return false;
}
