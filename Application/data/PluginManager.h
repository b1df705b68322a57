// Calendar data: CPluginManager, the calendar plug-in libraries of the plugins folder: what each says
// about itself, loading on first use, creating calendar handlers, unloading.
#pragma once

#include <wx/filename.h>
#include <wx/string.h>

#include <map>
#include <memory>
#include <vector>

class CCalendarHandler;
class wxDynamicLibrary;

/// What the manager knows of one valid plug-in library.
struct PluginInfo
{
    wxFileName file;      ///< the library, absolute
    wxString name;        ///< GetPluginName: the key the plug-in is found by (case-sensitive)
    wxString author;      ///< GetPluginAuthor, empty when not exported
    int version = 0;      ///< (major << 28) | (minor << 16) | build, 0 when not exported
    int supportFlags = 0; ///< GetPluginSupportFlags, read again when the library is loaded for use
};

class CPluginManager
{
public:
    CPluginManager();
    /// Uninitializes and unloads every plug-in library.
    virtual ~CPluginManager();

    /// Unloads everything, then lists the valid libraries of the plugins folder (loading each only to
    /// ask it); warns once about invalid files. True when at least one valid library was found.
    bool ScanPlugins();
    /// The loaded library of the plug-in (loaded and initialized on first use), or null when unknown.
    wxDynamicLibrary* LoadPlugin(const wxString& pluginName);
    /// A new handler of the plug-in for the calendar, or null.
    std::unique_ptr<CCalendarHandler> CreateCalendarHandler(const wxString& pluginName, const wxString& calendarId);
    /// Support flags of the plug-in of that exact name; 0 when there is none.
    int GetSupportFlags(const wxString& pluginName) const;
    /// Support flags of the calendar's plug-in (0 for null or a plug-in not loaded), without WRITE
    /// for a read-only calendar.
    int GetCalendarFlags(const CCalendarHandler* handler) const;
    /// Uninitializes and unloads every library and forgets the plug-in list. Every handler of these
    /// libraries must have been deleted before.
    void UnloadAll();

    /// The valid plug-ins in scan order.
    const std::vector<std::unique_ptr<PluginInfo>>& GetPlugins() const { return m_Plugins; }

private:
    PluginInfo* FindPlugin(const wxString& name) const;

    std::vector<std::unique_ptr<PluginInfo>> m_Plugins;
    std::map<wxString, std::unique_ptr<wxDynamicLibrary>> m_Libraries;
};
