// Skin model: CSkinInfo, the description of an installed skin.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

class CSkinInfo
{
public:
    wxString Name;
    wxString Path;
    /// Ids of the windows the skin shows by default, in the order of its description.
    wxArrayString DefaultWindows;
};
