// Skin model: CSkinVariable, one variable a skin defines, and CSkinVariableMap, the variables of a skin
// (or of a skin's description) by window id and name.
#pragma once

#include <wx/string.h>

#include <memory>
#include <unordered_map>

/// One variable definition as the skin wrote it. The settings hold the user's values; this record holds
/// what the skin offers.
class CSkinVariable
{
public:
    bool hidden = false;  ///< not offered in the skin settings dialog
    wxString skin;        ///< empty when made by a skin; the options page may name the skin here
    wxString window;      ///< empty when made by a skin; the options page may name the window here
    wxString name;        ///< as written in the skin
    wxString value;       ///< the default value, used while the settings hold none
    wxString values;      ///< the values the skin offers, kept as written
    wxString description; ///< the skin's description of the variable
};

/// Variables of one window by exact (case-sensitive) name.
using CSkinWindowVariables = std::unordered_map<wxString, std::unique_ptr<CSkinVariable>>;
/// Window id -> its variables; window id "" holds the skin-wide ones. The map owns every record.
using CSkinVariableMap = std::unordered_map<wxString, CSkinWindowVariables>;
