// Application core: path and text helpers of CUtil.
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
