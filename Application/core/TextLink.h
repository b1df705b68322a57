// Application core: CTextLink, one clickable link in a laid-out text (the items own theirs; CUtil::OpenLink opens it).
#pragma once

#include <wx/string.h>

struct CTextLink
{
    /// 1 normal, 2 mouse over, 3 pressed.
    int state = 1;
    /// What CUtil::OpenLink opens: a URL, a "mailto:" address or a file.
    wxString target;
};
