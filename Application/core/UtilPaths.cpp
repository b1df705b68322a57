// Application core: the path helpers of the text utilities. They stand alone (no script engine, no log),
// so the online plug-ins' test host, which encodes stored values as the program does, links them too.
#include "core/Util.h"
#include "platform/Process.h"

#include <wx/filename.h>

wxString CUtil::AddPathSeparator(const wxString& path)
{
    if (path.EndsWith(wxS("/")) || path.EndsWith(wxS("\\"))) return path;
    return path + wxFileName::GetPathSeparator();
}

wxString CUtil::GetExecutablePath()
{
    static const wxString cached = Platform::ExecutablePath();
    return cached;
}
