// Skin windows: CEntryIndex, a number kept per store entry for the length of one build of a list: open
// addressing in one block, for a build's few thousand lookups (a hash map's nodes cost more than the work
// the build does per entry).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct ComponentEntry;

class CEntryIndex
{
public:
    static constexpr uint32_t NONE = UINT32_MAX;

    CEntryIndex() { m_Slots.assign(1024, Slot{nullptr, NONE}); }
    /// The index kept for entry: NONE when it is new (the caller sets it before the next call).
    uint32_t& Find(const ComponentEntry* entry)
    {
        Slot& slot = m_Slots[At(entry)];
        if (slot.entry) return slot.index;
        if (++m_Count * 2 > m_Slots.size())
        {
            // Half full: twice the room.
            std::vector<Slot> old(m_Slots.size() * 2, Slot{nullptr, NONE});
            old.swap(m_Slots);
            for (const Slot& kept : old)
                if (kept.entry) m_Slots[At(kept.entry)] = kept;
        }
        Slot& added = m_Slots[At(entry)];
        added.entry = entry;
        return added.index;
    }

private:
    struct Slot
    {
        const ComponentEntry* entry;
        uint32_t index;
    };
    /// The slot that holds entry, else the free one where it goes.
    size_t At(const ComponentEntry* entry) const
    {
        const size_t mask = m_Slots.size() - 1;
        // Entries are at least 8-byte aligned: the low bits carry nothing.
        size_t at = ((reinterpret_cast<uintptr_t>(entry) >> 3) * 0x9E3779B97F4A7C15ull >> 32) & mask;
        while (m_Slots[at].entry && m_Slots[at].entry != entry) at = (at + 1) & mask;
        return at;
    }

    std::vector<Slot> m_Slots; ///< a power of two of them
    size_t m_Count = 0;
};
