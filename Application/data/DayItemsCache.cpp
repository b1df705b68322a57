// Calendar data: the day queries of shown days kept until the store or what the queries read changes.
#include "data/DayItemsCache.h"

#include "core/Util.h"
#include "core/UtilSettings.h"

#include <cstdlib>

namespace
{
/// Days kept at most: some months of grids. Beyond it everything is dropped and the run asked again.
constexpr size_t MAX_KEPT_DAYS = 400;

bool SameStrings(const wxArrayString& a, const wxArrayString& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

bool SameSettings(const StoreSettings& a, const StoreSettings& b)
{
    return a.hideFromAlarmAfterDays == b.hideFromAlarmAfterDays && a.showTasksInCalendar == b.showTasksInCalendar &&
           a.todoListHideCompleted == b.todoListHideCompleted && a.todoListHideCanceled == b.todoListHideCanceled;
}
} // namespace

bool CDayItemsCache::Conditions::operator==(const Conditions& other) const
{
    return store == other.store && changeCount == other.changeCount && selection == other.selection &&
           SameStrings(filter.calendars, other.filter.calendars) &&
           SameStrings(filter.excludedCategories, other.filter.excludedCategories) &&
           SameStrings(filter.includedCategories, other.filter.includedCategories) &&
           SameSettings(settings, other.settings) && weekendDays == other.weekendDays && zone == other.zone &&
           zoneSet == other.zoneSet;
}

std::vector<CDayItemsCache::Day> CDayItemsCache::Get(CComponentStore& store, const wxDateTime& first, int count,
                                                     int selection, const ComponentFilter& filter)
{
    std::vector<Day> lists;
    if (count <= 0) return lists;

    Conditions now;
    now.store = &store;
    now.changeCount = store.GetChangeCount();
    now.selection = selection;
    now.settings = CComponentStore::GetSettings();
    now.weekendDays = static_cast<unsigned>(GetUtilSettings().weekendDays);
    const char* zone = std::getenv("TZ");
    now.zoneSet = zone != nullptr;
    now.zone = zone ? zone : "";
    // The filter is compared last: the cheap fields tell most changes.
    now.filter = filter;
    if (!(now == m_Conditions) || m_Days.size() + static_cast<size_t>(count) > MAX_KEPT_DAYS)
    {
        m_Days.clear();
        m_Conditions = std::move(now);
    }

    // The days asked for, and the first and last of them not kept.
    std::vector<int64_t> keys;
    keys.reserve(static_cast<size_t>(count));
    int firstMissing = -1, lastMissing = -1;
    wxDateTime day = first;
    for (int i = 0; i < count; ++i, CUtil::AddDays(day, 1))
    {
        keys.push_back(Recurrence::InstantOf(day));
        if (m_Days.count(keys.back())) continue;
        if (firstMissing < 0) firstMissing = i;
        lastMissing = i;
    }
    if (firstMissing >= 0)
    {
        wxDateTime from = first;
        CUtil::AddDays(from, firstMissing);
        std::vector<Items> found;
        store.GetItemsOfDays(found, from, lastMissing - firstMissing + 1, selection, &m_Conditions.filter);
        for (size_t i = 0; i < found.size(); ++i)
            m_Days[keys[static_cast<size_t>(firstMissing) + i]] = std::move(found[i]);
    }
    lists.reserve(keys.size());
    for (int64_t key : keys) lists.emplace_back(key, &m_Days[key]);
    return lists;
}

void CDayItemsCache::Clear()
{
    m_Days.clear();
    m_Conditions = Conditions();
}
