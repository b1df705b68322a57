// Calendar data: the plug-in manager.
#include "data/PluginManager.h"

CPluginManager::CPluginManager() = default;
CPluginManager::~CPluginManager() = default;
