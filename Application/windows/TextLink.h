// Skin windows and items: CTextLink, one clickable link in a laid-out text (owned by its item).
#pragma once

#include <wx/string.h>

struct CTextLink
{
    /// 1 normal, 2 mouse over, 3 pressed.
    int state = 1;
    /// What CUtil::OpenLink opens: a URL, a "mailto:" address or a file.
    wxString target;
};
