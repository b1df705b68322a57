// Calendar plug-ins: CPluginSetting, one setting a handler offers for editing. The host shows and edits
// the descriptors in place, so the field order is part of the plug-in contract.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

/// The kind of a setting, which names the value field that holds it.
namespace SettingType
{
enum : int
{
    INTEGER = 0,     ///< intValue
    TEXT = 1,        ///< textValue
    EMAIL = 2,       ///< textValue; the wizard needs an "@"
    FILE = 3,        ///< textValue; local paths only
    BOOL = 4,        ///< boolValue
    PASSWORD = 5,    ///< textValue, shown masked
    CHOICE = 6,      ///< intValue, an index into choices
    MULTICHOICE = 7, ///< selected, texts equal to entries of choices
};
} // namespace SettingType

/// A handler makes its descriptors when constructed, refills them in GetSettings and deletes them in its
/// destructor; the host writes edited values into them and never frees or keeps them.
class CPluginSetting
{
public:
    /// Texts and arrays empty; the handler sets type, intValue, boolValue and showInWizard.
    CPluginSetting();
    CPluginSetting(const CPluginSetting& other) = default;
    CPluginSetting& operator=(const CPluginSetting& other) = default;
    ~CPluginSetting();

    wxString label;         ///< caption, already translated by the plug-in
    int type;               ///< a SettingType value
    int intValue;           ///< INTEGER value, CHOICE index
    wxString textValue;     ///< TEXT, EMAIL, FILE, PASSWORD value
    wxArrayString choices;  ///< entries of a CHOICE or MULTICHOICE
    wxArrayString selected; ///< chosen entries of a MULTICHOICE
    bool boolValue;         ///< BOOL value
    bool showInWizard;      ///< the new-calendar wizard shows it; the options dialog shows all
};
