// Calendar data: the plug-in manager.
#include "data/PluginManager.h"
#include "core/Log.h"

CPluginManager::CPluginManager() = default;
CPluginManager::~CPluginManager() { LogVerbose(wxS("Plug-ins unloaded")); }
