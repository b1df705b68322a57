// Skin items: CTextExtentCache, the sizes of texts already measured in a system font. Layouts measure the
// same texts again and again (every prefix a line is fitted with, the occurrences of a series, every
// redraw); measuring is by far the dearest step of a list's layout.
#pragma once

#include "windows/shell/FontKeyedCache.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstddef>

class CTextExtentCache : public CFontKeyedCache<wxString, wxSize>
{
public:
    /// At most this many sizes are kept; the next one empties the cache first.
    static constexpr size_t CAPACITY = 100000;

    CTextExtentCache() : CFontKeyedCache(CAPACITY) {}
    size_t GetCount() const { return GetCost(); }
};
