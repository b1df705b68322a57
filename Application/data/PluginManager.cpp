// Calendar data: scanning, loading and unloading the calendar plug-in libraries.
#include "data/PluginManager.h"
#include "core/Log.h"
#include "core/ProgramPaths.h"
#include "core/Util.h"
#include "core/MessageFunnel.h"
#include "CalendarHandler.h"

#include <wx/config.h>
#include <wx/dir.h>
#include <wx/dynlib.h>
#include <wx/intl.h>
#include <wx/log.h>

namespace
{
/// Every plug-in must be built for this build of the program.
constexpr int PROGRAM_BUILD = SORVANDINE_BUILD;
/// Shared libraries on this platform; the test is a case-sensitive substring of the file name.
const wxString PLUGIN_EXTENSION = wxS(".so");

// Func has to be a function pointer type matching what the plug-in really exports, as the cast
// checks nothing. Null stands both for a library that did not load and for a missing export, so
// callers can test the result alone. HasSymbol is asked first because GetSymbol logs an error for
// a name it cannot find.
template <typename Func> Func Export(wxDynamicLibrary& library, const char* name)
{
    if (!library.IsLoaded() || !library.HasSymbol(name)) return nullptr;
    return reinterpret_cast<Func>(library.GetSymbol(name));
}

/// Loads a library with immediate binding; the toolkit's own error popups stay off (we report).
bool LoadLibrary(wxDynamicLibrary& library, const wxString& path)
{
    wxLogNull quiet;
    // wxDL_VERBATIM keeps wxWidgets from adding a prefix or extension to the path, which already
    // holds the complete file name.
    return library.Load(path, wxDL_NOW | wxDL_VERBATIM | wxDL_QUIET);
}
} // namespace

CPluginManager::CPluginManager() = default;

CPluginManager::~CPluginManager()
{
    // Destroying the members alone would unload the libraries without calling their Uninitialize,
    // so this has to run first.
    UnloadAll();
    LogVerbose(wxS("Plug-ins unloaded"));
}

// A linear search where the first match wins. The pointer belongs to m_Plugins and dangles once
// UnloadAll has cleared the list.
PluginInfo* CPluginManager::FindPlugin(const wxString& name) const
{
    for (const auto& plugin : m_Plugins)
        if (plugin->name == name) return plugin.get();
    return nullptr;
}

bool CPluginManager::ScanPlugins()
{
    // Done before the folder is looked at, so a missing folder leaves an empty list and not the
    // result of the previous scan.
    UnloadAll();
    const wxString folder = CProgramPaths::Get(PATH_PLUGINS);
    wxDir dir;
    {
        wxLogNull quiet;
        if (!wxDir::Exists(folder) || !dir.Open(folder)) return false;
    }
    LogDebug(wxS("Scanning folder for plugins: %s"), folder);

    bool found = false;
    bool buildDiffers = false;
    wxArrayString invalid;
    // Name order, so which of two plug-ins with the same name wins does not depend on the file system.
    wxArrayString names;
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES); more; more = dir.GetNext(&name)) names.Add(name);
    names.Sort();
    for (const wxString& name : names)
    {
        if (!name.Contains(PLUGIN_EXTENSION)) continue;
        LogDebug(wxS("Found file: %s"), name);
        auto info = std::make_unique<PluginInfo>();
        info->file = wxFileName(name);
        info->file.MakeAbsolute(folder);

        wxDynamicLibrary library;
        bool candidate = false;
        if (LoadLibrary(library, info->file.GetFullPath()))
        {
            // This export is what makes a library a plug-in. A file that does not load or lacks it
            // stays no candidate and is listed as invalid below.
            if (auto getName = Export<GetPluginNameFunc>(library, "GetPluginName"))
            {
                candidate = true;
                info->name = getName();
                if (auto getAuthor = Export<GetPluginAuthorFunc>(library, "GetPluginAuthor"))
                    info->author = getAuthor();
                if (auto getVersion = Export<GetPluginVersionFunc>(library, "GetPluginVersion"))
                    info->version = getVersion();
                if (auto getFlags = Export<GetPluginSupportFlagsFunc>(library, "GetPluginSupportFlags"))
                    info->supportFlags = getFlags();
            }
        }
        // The build is the low 16 bits of the version: 0x10020007 is major 1, minor 2, build 7. A
        // plug-in without GetPluginVersion counts as build 0.
        if (candidate && (info->version & 0xFFFF) == PROGRAM_BUILD)
        {
            m_Plugins.push_back(std::move(info));
            found = true;
        }
        else if (candidate)
        {
            LogWarning(wxS("Invalid build number (%i<>%i) in plugin: %s"), info->version & 0xFFFF, PROGRAM_BUILD, name);
            invalid.Add(name);
            buildDiffers = true;
        }
        else
        {
            LogWarning(wxS("Invalid plugin: %s"), name);
            invalid.Add(name);
        }
        // The name and author were copied into wxStrings above, so nothing in info points into the
        // library. Initialize was not called during the scan, so no Uninitialize is due here.
        if (library.IsLoaded()) library.Unload();
    }

    if (!invalid.empty())
    {
        wxString text = _("The following files in Sorvandine's plugins\nfolder are invalid and should be removed:\n");
        for (const wxString& file : invalid) text += wxS("\n") + folder + file;
        if (buildDiffers) text += _("\n\nMake sure that all the plugins are from the same Sorvandine version.");
        CMessageFunnel::ShowWarning(_("Invalid plugins found!"), text);
    }
    return found;
}

wxDynamicLibrary* CPluginManager::LoadPlugin(const wxString& pluginName)
{
    // A library that failed to load is found here too, so it is not tried again until UnloadAll
    // empties the map.
    auto loaded = m_Libraries.find(pluginName);
    if (loaded != m_Libraries.end()) return loaded->second.get();
    PluginInfo* info = FindPlugin(pluginName);
    if (!info) return nullptr;

    // Entered even when loading fails: later lookups of its exports then fail.
    auto library = std::make_unique<wxDynamicLibrary>();
    LoadLibrary(*library, info->file.GetFullPath());
    // Taken before the move below empties the unique_ptr; the library object itself stays where it
    // is.
    wxDynamicLibrary* result = library.get();
    m_Libraries[pluginName] = std::move(library);
    // Runs once per load, since later calls return from the map lookup above.
    if (auto initialize = Export<InitializeFunc>(*result, "Initialize"))
        initialize(CUtil::GetExecutablePath(), wxGetLocale()); // the application's current locale
    // Asked after Initialize, so the answer may differ from the scan's. Without the export the
    // scanned flags stay.
    if (auto getFlags = Export<GetPluginSupportFlagsFunc>(*result, "GetPluginSupportFlags"))
        info->supportFlags = getFlags();
    return result;
}

std::unique_ptr<CCalendarHandler> CPluginManager::CreateCalendarHandler(const wxString& pluginName,
                                                                        const wxString& calendarId)
{
    wxDynamicLibrary* library = LoadPlugin(pluginName);
    if (!library)
    {
        LogInfo(wxS("%s"), wxS("Unable to load plugin: ") + pluginName);
        return nullptr;
    }
    // A library that failed to load arrives here as a non-null pointer, and Export then gives
    // null, so that case ends in the message below as well.
    auto create = Export<CreateCalendarHandlerFunc>(*library, "CreateCalendarHandler");
    if (!create)
    {
        LogInfo(wxS("%s"), wxS("The plugin ") + pluginName + wxS(" doesn't export CreateCalendarHandler()."));
        return nullptr;
    }
    // The plug-in's export hands the new handler over as a plain pointer (its side of the boundary).
    return std::unique_ptr<CCalendarHandler>(create(wxConfigBase::Get(), calendarId.wc_str()));
}

int CPluginManager::GetSupportFlags(const wxString& pluginName) const
{
    const PluginInfo* info = FindPlugin(pluginName);
    return info ? info->supportFlags : 0;
}

void CPluginManager::UnloadAll()
{
    m_Plugins.clear();
    for (auto& library : m_Libraries)
    {
        // Has to come before Unload, while the plug-in's code is still mapped. For a library that
        // never loaded Export gives null and both steps are skipped.
        if (auto uninitialize = Export<UninitializeFunc>(*library.second, "Uninitialize")) uninitialize();
        if (library.second->IsLoaded()) library.second->Unload();
    }
    m_Libraries.clear();
}

int CPluginManager::GetCalendarFlags(const CCalendarHandler* handler) const
{
    if (!handler) return 0;
    // Looked up by name in the scanned list, which does not load the library.
    int flags = GetSupportFlags(handler->pluginName);
    // Clears the WRITE bit and leaves the other flags as the plug-in reported them.
    if (handler->readOnly) flags &= ~PluginSupportFlags::WRITE;
    return flags;
}
