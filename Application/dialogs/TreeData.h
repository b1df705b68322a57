// Dialogs: CTreeData, what an item of the options dialog's skin trees carries: one active skin window
// (its skin, window id, instance number and the settings the skin settings dialog edits) or, in the
// skins tree, only the window id of a skin's window.
#pragma once

#include "skin/SkinVariable.h"

#include <wx/arrstr.h>
#include <wx/hashmap.h>
#include <wx/treebase.h>

#include <vector>

class CTreeData : public wxTreeItemData
{
public:
    int instance = 0;         ///< 0 for the first or only window of its id, else its ".N" number
    wxString skin;            ///< skin name
    wxString window;          ///< window id without the instance number
    int scale = 100;          ///< WindowScale, percent
    bool visible = true;      ///< WindowVisible
    bool growUpwards = false; ///< GrowUpwards
    /// The window's visible skin variables, each a copy holding the value in force (its value field).
    /// Held by value: an item never points at records that another item or a closed dialog frees.
    std::vector<CSkinVariable> variables;
    wxStringToStringHashMap mouseActions; ///< mouse-action key -> action; only a tray window has entries
    wxArrayString calendarFilter;         ///< CalendarFilter, split at ";"
    wxArrayString includedCategories;     ///< IncludedCategories, split at ";"
    wxArrayString excludedCategories;     ///< ExcludedCategories, split at ";"

    /// The window's name in the settings: the id, and ".N" when the instance is not 0.
    wxString FullName() const { return instance ? wxString::Format(wxS("%s.%i"), window, instance) : window; }
};
