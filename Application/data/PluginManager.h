// Calendar data: CPluginManager, the plug-in libraries found in the plugins folder.
#pragma once

class CPluginManager
{
public:
    CPluginManager();
    /// Uninitializes and unloads every plug-in library.
    virtual ~CPluginManager();
};
