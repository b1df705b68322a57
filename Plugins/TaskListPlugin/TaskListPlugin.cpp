// Task list plug-in: the seven entry points the host looks up by name.
#include "CalendarHandler.h"
#include "RtmCalendarHandler.h"

#include <libical/ical.h>

#include <new>

SORVANDINE_PLUGIN_EXPORT const wchar_t* GetPluginName() { return RTM_PLUGIN_NAME; }

SORVANDINE_PLUGIN_EXPORT const wchar_t* GetPluginAuthor() { return L"Vexmoor (dev@sorvandine.invalid)"; }

// The plug-in's version and the program's build, as the build gives them.
SORVANDINE_PLUGIN_EXPORT int GetPluginVersion()
{
    return (PLUGIN_VERSION_MAJOR << 28) | (PLUGIN_VERSION_MINOR << 16) | SORVANDINE_BUILD;
}

SORVANDINE_PLUGIN_EXPORT int GetPluginSupportFlags()
{
    using namespace PluginSupportFlags;
    return READ | WRITE | TASKS;
}

// The toolkit, its translations and libical are the host's, shared by every module of the process: the
// plug-in makes no locale of its own and neither sets nor frees libical's process-wide state. It only
// makes sure libical's UTC zone exists, on the GUI thread, before any worker of it asks for it.
SORVANDINE_PLUGIN_EXPORT void Initialize(const wxString&, wxLocale*) { icaltimezone_get_utc_timezone(); }

SORVANDINE_PLUGIN_EXPORT void Uninitialize() {}

SORVANDINE_PLUGIN_EXPORT CCalendarHandler* CreateCalendarHandler(wxConfigBase* config, const wchar_t* id)
{
    return new (std::nothrow) CRtmCalendarHandler(config, id);
}
