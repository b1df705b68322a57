// Calendar data: ComponentFilter, what a day query lets through by calendar and category, and how a
// window's settings make one.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

class CConfig;

/// The caller's filter of a day query (CComponentStore::GetItems and the like). Ids and category names compare exactly.
struct ComponentFilter
{
    wxArrayString calendars;          ///< when not empty, one of the item's calendars must be listed
    wxArrayString excludedCategories; ///< categories that hide an item
    wxArrayString includedCategories; ///< when not empty, the item must have one of them

    /// The filter a window's settings ask for: its CalendarFilter, ExcludedCategories and
    /// IncludedCategories, each a list separated by ";" (empty pieces dropped).
    static ComponentFilter FromSettings(const CConfig& config, const wxString& skin, const wxString& window);
    /// Whether it lets every item through.
    bool IsEmpty() const { return calendars.empty() && excludedCategories.empty() && includedCategories.empty(); }
};
