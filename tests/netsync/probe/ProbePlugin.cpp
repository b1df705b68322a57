// Test plug-in "Sync Probe": the seven entry points.
#include "CalendarHandler.h"
#include "ProbeHandler.h"

#include <libical/ical.h>

#include <new>

SORVANDINE_PLUGIN_EXPORT const wchar_t* GetPluginName() { return PROBE_PLUGIN_NAME; }

SORVANDINE_PLUGIN_EXPORT const wchar_t* GetPluginAuthor() { return L"Sorvandine developers <dev@sorvandine.invalid>"; }

SORVANDINE_PLUGIN_EXPORT int GetPluginVersion()
{
    return (PLUGIN_VERSION_MAJOR << 28) | (PLUGIN_VERSION_MINOR << 16) | SORVANDINE_BUILD;
}

SORVANDINE_PLUGIN_EXPORT int GetPluginSupportFlags()
{
    using namespace PluginSupportFlags;
    return READ | WRITE | EVENTS;
}

// libical's UTC zone is made here, on the GUI thread, before any worker asks for it; the toolkit and
// libical are the host's, so nothing else is set up or freed.
SORVANDINE_PLUGIN_EXPORT void Initialize(const wxString&, wxLocale*) { icaltimezone_get_utc_timezone(); }

SORVANDINE_PLUGIN_EXPORT void Uninitialize() {}

SORVANDINE_PLUGIN_EXPORT CCalendarHandler* CreateCalendarHandler(wxConfigBase* config, const wchar_t* id)
{
    return new (std::nothrow) CProbeHandler(config, id);
}
