// Skin items: CFontKeyedCache, what was worked out for a text in a system font (its size, its picture),
// kept by font and key up to a total cost. The font's shared data tells fonts apart; a copy of the font
// keeps that data alive while values are kept for it.
#pragma once

#include <wx/font.h>

#include <cstddef>
#include <functional>
#include <unordered_map>

template <typename Key, typename Value, typename Hash = std::hash<Key>> class CFontKeyedCache
{
public:
    /// A value whose cost would take the kept cost past capacity empties the cache first.
    explicit CFontKeyedCache(size_t capacity) : m_Capacity(capacity) {}

    /// The value kept for the key in the font, or null. Valid until the next Add or Clear.
    const Value* Find(const wxFont& font, const Key& key) const
    {
        const auto fontValues = m_Fonts.find(font.GetRefData());
        if (fontValues == m_Fonts.end()) return nullptr;
        const auto value = fontValues->second.values.find(key);
        return value == fontValues->second.values.end() ? nullptr : &value->second;
    }
    /// Keeps the value of the key in the font at the cost (a key kept already keeps its value).
    void Add(const wxFont& font, const Key& key, const Value& value, size_t cost = 1)
    {
        // A font without shared data (not made) cannot be told apart from another: nothing is kept.
        if (!font.GetRefData()) return;
        if (m_Cost + cost > m_Capacity) Clear();
        FontValues& fontValues = m_Fonts[font.GetRefData()];
        if (!fontValues.font.IsOk()) fontValues.font = font;
        if (fontValues.values.emplace(key, value).second) m_Cost += cost;
    }
    void Clear()
    {
        m_Fonts.clear();
        m_Cost = 0;
    }
    /// The cost of the values kept.
    size_t GetCost() const { return m_Cost; }

private:
    struct FontValues
    {
        wxFont font; // holds the shared data the key points to
        std::unordered_map<Key, Value, Hash> values;
    };
    std::unordered_map<const wxObjectRefData*, FontValues> m_Fonts;
    size_t m_Capacity;
    size_t m_Cost = 0;
};
