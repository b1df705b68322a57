// Skin items: CTextExtentCache, the sizes of texts already measured in a system font. Layouts measure the
// same texts again and again (every prefix a line is fitted with, the occurrences of a series, every
// redraw); measuring is by far the dearest step of a list's layout.
#pragma once

#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstddef>
#include <unordered_map>

class CTextExtentCache
{
public:
    /// At most this many sizes are kept; the next one empties the cache first.
    static constexpr size_t CAPACITY = 100000;

    /// The size kept for the text in the font, or null. Valid until the next Add or Clear.
    const wxSize* Find(const wxFont& font, const wxString& text) const;
    /// Keeps the size of the text in the font (and a copy of the font, whose shared data is the key).
    void Add(const wxFont& font, const wxString& text, const wxSize& size);
    void Clear();
    size_t GetCount() const { return m_Count; }

private:
    using Sizes = std::unordered_map<wxString, wxSize>;
    struct FontSizes
    {
        wxFont font; // holds the shared data the key points to
        Sizes sizes;
    };
    std::unordered_map<const wxObjectRefData*, FontSizes> m_Fonts;
    size_t m_Count = 0;
};
