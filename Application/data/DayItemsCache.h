// Calendar data: CDayItemsCache, the day queries of a run of shown days kept between redraws. A month
// view asks for the same days at every redraw, and a month moved by the wheel shares its edge weeks with
// the month before; the lists are asked of the store again only after something they depend on changed.
#pragma once

#include "data/ComponentStore.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CDayItemsCache
{
public:
    using Items = std::vector<ComponentEntry*>;
    /// One day of a run: the instant of its start as the caller's day walk gives it, and its list.
    using Day = std::pair<int64_t, const Items*>;

    /// The lists of count days from first on, as CComponentStore::GetItemsOfDays gives them: the kept
    /// ones while the store's change count, the selection, the filter, the store's settings, the weekend
    /// days and the time zone are those they were found with, and one range query of the store for the
    /// days between the first and the last day not kept. The lists stay good until the next call or
    /// Clear; the entries they list belong to the store.
    std::vector<Day> Get(CComponentStore& store, const wxDateTime& first, int count, int selection,
                         const ComponentFilter& filter);
    /// Forgets every kept list.
    void Clear();
    /// Number of days kept now.
    size_t GetKeptDays() const { return m_Days.size(); }

private:
    /// What the kept lists were found with.
    struct Conditions
    {
        const CComponentStore* store = nullptr;
        uint64_t changeCount = 0;
        int selection = 0;
        ComponentFilter filter;
        StoreSettings settings;
        unsigned weekendDays = 0;
        std::string zone;
        bool zoneSet = false;

        bool operator==(const Conditions& other) const;
    };
    Conditions m_Conditions;
    /// The lists by the instant of the day asked for (the caller's midnights).
    std::map<int64_t, Items> m_Days;
};
