// Skin items: the sizes of texts already measured, by font and text.
#include "windows/TextExtentCache.h"

const wxSize* CTextExtentCache::Find(const wxFont& font, const wxString& text) const
{
    const auto fontSizes = m_Fonts.find(font.GetRefData());
    if (fontSizes == m_Fonts.end()) return nullptr;
    const auto size = fontSizes->second.sizes.find(text);
    return size == fontSizes->second.sizes.end() ? nullptr : &size->second;
}

void CTextExtentCache::Add(const wxFont& font, const wxString& text, const wxSize& size)
{
    // A font without shared data (not made) cannot be told apart from another: nothing is kept.
    if (!font.GetRefData()) return;
    if (m_Count >= CAPACITY) Clear();
    FontSizes& fontSizes = m_Fonts[font.GetRefData()];
    if (!fontSizes.font.IsOk()) fontSizes.font = font;
    if (fontSizes.sizes.emplace(text, size).second) ++m_Count;
}

void CTextExtentCache::Clear()
{
    m_Fonts.clear();
    m_Count = 0;
}
