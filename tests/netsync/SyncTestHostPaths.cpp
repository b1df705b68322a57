// Tests of the online plug-ins: the two path helpers of the program's text utilities that its encoding
// of stored values reaches through the program's folders. The file that holds them needs the script
// engine and the log, which the test host leaves out; these do what those do.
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
