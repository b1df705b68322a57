// Application core: what a calendar can do, from its plug-in's support flags.
#include "core/Util.h"
#include "app/Sorvandine.h"
#include "data/PluginManager.h"
#include "CalendarHandler.h"

int CUtil::GetCalendarFlags(const CCalendarHandler* handler)
{
    CPluginManager* manager = wxTheApp ? wxGetApp().GetPluginManager() : nullptr;
    if (!handler || !manager) return 0;
    int flags = manager->GetSupportFlags(handler->pluginName);
    if (handler->readOnly) flags &= ~PluginSupportFlags::WRITE;
    return flags;
}
