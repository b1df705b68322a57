// Calendar data: the host functions exported to plug-ins.
#include "data/SorvandineExports.h"
#include "core/Log.h"

// Routes text to the log call for its level by exact match, so a combined 3 goes to debug.
extern "C" void Sorvandine_Log(int level, const wchar_t* text)
{
    // Null text is logged as an empty line.
    const wxString line(text ? text : L"");
    switch (level)
    {
    // Text is passed as an argument, so its "%" is never parsed as a format.
    case 1: LogError(wxS("%s"), line); break;
    case 2: LogWarning(wxS("%s"), line); break;
    case 4: LogInfo(wxS("%s"), line); break;
    case 8: LogVerbose(wxS("%s"), line); break;
    default: LogDebug(wxS("%s"), line); break;
    }
}
