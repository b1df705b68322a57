// Online calendar plug-in "Google Calendar": the seven entry points the host looks up by name.
#include "CalendarHandler.h"
#include "GoogleCalendarHandler.h"

#include <libical/ical.h>

#include <new>

SORVANDINE_PLUGIN_EXPORT const wchar_t* GetPluginName() { return GOOGLE_PLUGIN_NAME; }

SORVANDINE_PLUGIN_EXPORT const wchar_t* GetPluginAuthor() { return L"Vexmoor (dev@sorvandine.invalid)"; }

// The plug-in's version (1.2) and the program's build, as the build gives them.
SORVANDINE_PLUGIN_EXPORT int GetPluginVersion()
{
    return (PLUGIN_VERSION_MAJOR << 28) | (PLUGIN_VERSION_MINOR << 16) | SORVANDINE_BUILD;
}

SORVANDINE_PLUGIN_EXPORT int GetPluginSupportFlags()
{
    using namespace PluginSupportFlags;
    return READ | WRITE | EVENTS;
}

// The toolkit, its translations and libical are the host's, shared by every module of the process:
// the plug-in makes no locale of its own and neither sets nor frees libical's process-wide state. It
// only makes sure, on the GUI thread and before any worker runs, that the UTC zone and the table of
// built-in zones (which the events' TZIDs are looked up in) are loaded.
SORVANDINE_PLUGIN_EXPORT void Initialize(const wxString&, wxLocale*)
{
    icaltimezone_get_utc_timezone();
    icaltimezone_get_builtin_timezones();
}

SORVANDINE_PLUGIN_EXPORT void Uninitialize() {}

SORVANDINE_PLUGIN_EXPORT CCalendarHandler* CreateCalendarHandler(wxConfigBase* config, const wchar_t* id)
{
    return new (std::nothrow) CGoogleCalendarHandler(config, id);
}
