// Skin model: CSkinInfo, the description of an installed skin (made by a skin reader's GetInfo).
#pragma once

#include "skin/Skin.h"

#include <wx/arrstr.h>
#include <wx/string.h>

/// What a skin description holds besides its windows (bits of CSkinInfo::Flags).
enum SkinInfoFlags
{
    SKIN_INFO_XML = 1,      ///< a skin.xml skin (folder or archive)
    SKIN_INFO_INI = 2,      ///< a legacy INI skin
    SKIN_INFO_TOOLTIP = 4,  ///< has a tooltip window
    SKIN_INFO_TRAYICON = 8, ///< has a tray image (always: the built-in one serves otherwise)
    SKIN_INFO_ALARM = 16,   ///< has an alarm window
};

class CSkinInfo
{
public:
    wxString Name; ///< as the skin manager lists the skin
    wxString Path; ///< the file the skin manager reads the skin from
    wxString Version;
    wxString Author;
    wxString Email;
    wxString Homepage;
    /// Virtual-file-system location of the skin's screenshot; empty when it names none.
    wxString Screenshot;
    wxString Comment;
    /// Every window the skin defines, in the order of its description.
    wxArrayString WindowIds;
    /// Ids of the windows the skin shows by default, in the order of its description.
    wxArrayString DefaultWindows;
    /// Names of the add-ons inside a skin archive, in archive order.
    wxArrayString AddonNames;
    /// A copy of the skin's variable definitions.
    CSkinVariableMap Variables;
    int Flags = 0; ///< SkinInfoFlags
};
