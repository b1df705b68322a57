// Composition root: rebuilding the running program from the settings (plug-ins, calendars, language,
// skins, scripts) guarded by the crash marker, and the first-run defaults.
#include "core/Config.h"
#include "app/ControlWindow.h"
#include "core/Log.h"
#include "core/MessageFunnel.h"
#include "app/Sorvandine.h"
#include "core/Util.h"
#include "data/ComponentStore.h"
#include "app/LuaApi.h"
#include "data/PluginManager.h"
#include "dialogs/DialogMessage.h"
#include "platform/Process.h"
#include "skin/Skin.h"
#include "skin/SkinInfo.h"
#include "skin/SkinManager.h"
#include "windows/build/WindowSet.h"
#include "windows/shell/WindowContainer.h"
#include "CalendarHandler.h"
#include "PluginSetting.h"

#include <wx/config.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/propgrid/propgrid.h>
#include <wx/utils.h>

namespace
{
/// The crash marker: how far the last refresh got.
enum RefreshStep
{
    REFRESH_DONE = 0,
    REFRESH_LOADING_SKINS = 1,
    REFRESH_SKINS_LOADED = 2,
};

const wxString DEFAULT_SKIN = wxS("Shadow4");
const wxString ICS_PLUGIN = wxS("iCalendar Format");
const wxString INI_PLUGIN = wxS("Sorvandine Ini Format");
const wxString DEFAULT_CALENDAR_FILE = wxS("Default.ics");

/// Sets a flag for the scope.
class ScopedFlag
{
public:
    explicit ScopedFlag(bool& flag) : m_Flag(flag) { m_Flag = true; }
    ~ScopedFlag() { m_Flag = false; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& m_Flag;
};

/// Makes a folder the working folder for the scope.
class ScopedWorkingFolder
{
public:
    explicit ScopedWorkingFolder(const wxString& folder) : m_Previous(wxGetCwd()) { wxSetWorkingDirectory(folder); }
    ~ScopedWorkingFolder() { wxSetWorkingDirectory(m_Previous); }

private:
    wxString m_Previous;
};

} // namespace

void CSorvandine::ReloadCalendars()
{
    if (!m_Config || !m_ComponentStore) return;
    for (const wxString& id : m_Config->CalendarIds)
    {
        if (Platform::TerminationRequested()) break; // what was read is still committed below
        LogDebug(wxS("Calendar Handler: %s"), id);
        CCalendarHandler* handler = m_ComponentStore->GetCalendar(id);
        if (handler && handler->enabled && (m_PluginManager->GetCalendarFlags(handler) & PluginSupportFlags::READ))
            handler->Reload();
    }
    m_ComponentStore->FlushComponents();
}

void CSorvandine::RequestRefresh()
{
    if (m_Refreshing)
    {
        // A script loaded by this refresh would otherwise ask for the next one, for ever.
        LogDebug(wxS("Refresh asked for while refreshing: merged into the running refresh."));
        return;
    }
    CCommandTarget::Post(wxCommandEvent(wxEVT_CONTROL_COMMAND, ID_CMD_REFRESH));
}

bool CSorvandine::Refresh()
{
    // Requests made from here on are answered by this refresh (RequestRefresh).
    const ScopedFlag refreshing(m_Refreshing);
    CloseDialogs();
    m_ControlWindow->UnregisterHotkeys();
    m_ControlWindow->ClearScriptTimers();
    m_ControlWindow->ClearEventHandlers();
    m_ComponentStore->Clear(wxEmptyString, true);
    m_PluginManager->ScanPlugins();
    // A request to end stops the refresh between its steps. Once the crash marker is set, a stop on
    // request clears it: nothing crashed, and the next start must not ask about it.
    if (StopRequested()) return false;
    const auto stopWithMarker = []
    {
        CConfig::SetRefreshStep(REFRESH_DONE);
        return false;
    };

    const int marker = CConfig::GetRefreshStep();
    if (marker == REFRESH_SKINS_LOADED)
    {
        CDialogMessage dialog(m_ControlWindow.get(), wxID_ANY, wxS("Sorvandine"));
        dialog.AddButton(wxID_YES, _("&Reset"));
        dialog.AddButton(wxID_NO, _("&Keep"));
        dialog.AddMessage(wxICON_QUESTION, _("Startup error!"),
                          _("Sorvandine was not able to refresh the settings correctly. Do you want to reset all "
                            "settings and try again?"));
        if (dialog.ShowModal() == wxID_YES) CConfig::ResetSettings();
    }
    if (StopRequested()) return false;

    m_Locale.reset(); // the old locale restores the C library's before the new one is set up
    m_Locale = std::make_unique<wxLocale>();
    {
        wxLogNull quiet; // a language the system lacks is no error of ours
        m_Locale->Init(CConfig::ToToolkitLanguage(CConfig::GetLanguage()));
    }
    m_Locale->AddCatalog(wxS("sorvandine2"));

    m_Config->ReadSettings();
    if (StopRequested()) return false;

    if (!m_SkinManager->ScanSkins())
    {
        CMessageFunnel::MessageBox(wxString::Format(_("There are no skins in path:\n%s"), GetPath(PATH_SKINS)),
                                   wxOK | wxICON_ERROR);
        ReloadCalendars(); // the calendars were rebuilt: keep them working behind the old windows
        return false;
    }
    if (m_Config->FirstRun) SetDefaults(false);
    if (marker == REFRESH_LOADING_SKINS &&
        CDialogMessage::AskYesNo(m_ControlWindow.get(), _("Startup error!"),
                                 _("Sorvandine was not able to load the selected skin. Do you want to use the "
                                   "default skin instead?")) == wxID_YES)
        SetDefaults(true);
    if (StopRequested()) return false;

    CConfig::SetRefreshStep(REFRESH_LOADING_SKINS);
    std::unique_ptr<CWindowSet> windows(
        m_SkinManager->LoadSkins(m_Config->GetActiveWindowList(), m_TrayIcon.get(), DEFAULT_SKIN));
    if (!windows && StopRequested()) return stopWithMarker();
    if (!windows)
    {
        CMessageFunnel::MessageBox(_("Unable to load the skin. Check the log for more details."), wxOK | wxICON_ERROR);
        ReloadCalendars();
        return false;
    }
    CConfig::SetRefreshStep(REFRESH_SKINS_LOADED);
    SetWindowSet(windows.release());
    if (StopRequested()) return stopWithMarker();

    wxPropertyGrid::SetBoolChoices(_("Yes"), _("No"));
    const wxDateTime now = CUtil::Now();
    LogTime(LOG_INFO, wxS("Local Time:"), now, false);
    LogTime(LOG_INFO, wxS("  UTC Time:"), now, true);
    LogInfo(wxS("Paths:"));
    LogInfo(wxS("\tProgram: %s"), GetPath(PATH_PROGRAM));
    LogInfo(wxS("\tResources: %s"), GetPath(PATH_RESOURCES));
    LogInfo(wxS("\tSkins (program): %s"), GetPath(PATH_SKINS));
    LogInfo(wxS("\tSkins (config): %s"), GetPath(PATH_USER_SKINS));
    LogInfo(wxS("\tPlugins: %s"), GetPath(PATH_PLUGINS));
    LogInfo(wxS("\tLocale (program): %s"), GetPath(PATH_LOCALE));
    LogInfo(wxS("\tLocale (config): %s"), GetPath(PATH_USER_LOCALE));
    LogInfo(wxS("\tScripts: %s"), GetPath(PATH_SCRIPTS));
    LogInfo(wxS("\tConfig: %s"), m_SettingsPath);

    // Scripts load source text only (see Lua_CreateState).
    SetLuaState(Lua_CreateState());

    LogInfo(wxS("Available plugins:"));
    for (const auto& plugin : m_PluginManager->GetPlugins())
        LogInfo(wxS("\t%s (%i.%i.%i)"), plugin->name, plugin->version >> 28, (plugin->version >> 16) & 0xFF,
                plugin->version & 0xFFFF);
    CConfig::DumpSettings(m_SettingsPath);

    ReloadCalendars();
    if (StopRequested()) return stopWithMarker();

    if (m_LuaState)
    {
        lua_State* L = m_LuaState.get();
        Lua_RegisterFunctions(L, *this);
        {
            ScopedWorkingFolder programFolder(GetPath(PATH_PROGRAM));
            m_SkinManager->LoadScripts(L);
        }
        for (auto& skin : m_WindowSet->Skins)
        {
            if (!skin.second) continue; // a skin that failed to load
            skin.second->LoadScripts(L);
            skin.second->ReadCategories();
        }
        Lua_DumpGlobals(L);
    }
    if (StopRequested()) return stopWithMarker();

    m_ControlWindow->RegisterHotkeys();
    Redraw(true);
    for (const auto& window : m_WindowSet->Windows)
        if (window && window->OnCreate) RunFunction(window->OnCreate.get());
    CConfig::SetRefreshStep(REFRESH_DONE);
    return true;
}

void CSorvandine::SetDefaults(bool skinOnly)
{
    std::vector<CCalendarInfo*> calendars;
    CCalendarInfo calendar;
    std::unique_ptr<CCalendarHandler> handler;
    CPluginSetting** settings = nullptr;
    if (!skinOnly)
    {
        handler = m_PluginManager->CreateCalendarHandler(ICS_PLUGIN, _("Default"));
        if (handler)
        {
            calendar.name = _("Default");
            calendar.plugin = ICS_PLUGIN;
            calendar.handler = handler.get();
            settings = handler->GetSettings();
            // The calendar file: bare when the settings live beside the program (a portable install).
            if (settings && settings[0])
                settings[0]->textValue = GetPath(PATH_CONFIG) == GetPath(PATH_PROGRAM)
                                             ? DEFAULT_CALENDAR_FILE
                                             : GetPath(PATH_CONFIG) + DEFAULT_CALENDAR_FILE;
            calendars.push_back(&calendar);
        }
    }

    m_Config->TransparencyType.Set(wxEmptyString, wxEmptyString, 2);

    std::vector<std::unique_ptr<CActiveWindow>> active;
    if (std::unique_ptr<CSkinInfo> info = m_SkinManager->GetSkinInfo(DEFAULT_SKIN))
    {
        wxArrayString ids;
        ids.Add(wxS("Alarm"));
        ids.Add(wxS("Tooltip"));
        ids.Add(wxS("TrayIcon"));
        for (const wxString& id : info->DefaultWindows) ids.Add(id);
        for (const wxString& id : ids)
        {
            auto window = std::make_unique<CActiveWindow>();
            window->skin = DEFAULT_SKIN;
            window->name = id;
            active.push_back(std::move(window));
        }
    }

    if (!skinOnly)
    {
        m_Config->WriteSettings(true);
        m_Config->WriteCalendars(calendars);
        if (handler)
        {
            handler->ApplySettings(settings);
            // The new calendar starts as an empty file where the settings say, so the user finds it.
            wxFileName location(handler->GetLocation());
            location.MakeAbsolute(GetPath(PATH_CONFIG));
            if (!location.FileExists()) handler->AddComponents(wxArrayPtrVoid());
        }
    }
    std::vector<CActiveWindow*> activeList;
    for (const auto& window : active) activeList.push_back(window.get());
    m_Config->WriteActiveSkins(activeList);
    wxConfigBase::Get()->Flush();
    handler.reset();
    if (skinOnly) return;

    ImportOldVersionFiles();
    m_Config->ReadSettings();
}

void CSorvandine::ImportOldVersionFiles()
{
    wxString appData;
    // Only where an older version kept its files; most systems have no such folder at all.
    if (!wxGetEnv(wxS("APPDATA"), &appData) || appData.empty()) return;
    const wxString folder = CUtil::AddPathSeparator(appData) + wxS("Sorvandine");
    wxDir dir;
    {
        wxLogNull quiet;
        if (!wxDir::Exists(folder) || !dir.Open(folder))
        {
            LogWarning(wxS("Unable to scan folder: %s"), folder);
            return;
        }
    }
    LogDebug(wxS("Scanning folder for ini-files: %s"), folder);
    wxArrayString files;
    wxString name;
    for (bool more = dir.GetFirst(&name, wxS("*.ini"), wxDIR_FILES); more; more = dir.GetNext(&name))
    {
        LogDebug(wxS("Found file: %s"), name);
        if (name != wxS("Sorvandine.ini")) files.Add(CUtil::AddPathSeparator(folder) + name);
    }
    if (files.empty()) return;

    wxString question = _("Found these old Sorvandine files:\n\n");
    for (const wxString& file : files) question += file + wxS("\n");
    question += wxS("\n") + wxString(_("Do you want to import them?"));
    if (CMessageFunnel::MessageBox(question, wxYES_NO | wxICON_QUESTION) != wxYES) return;

    std::unique_ptr<CCalendarHandler> target = m_PluginManager->CreateCalendarHandler(ICS_PLUGIN, _("Default"));
    std::unique_ptr<CCalendarHandler> importer = m_PluginManager->CreateCalendarHandler(INI_PLUGIN, wxS("Dummy"));
    if (!target || !importer) return;
    for (const wxString& file : files)
    {
        wxArrayPtrVoid components;
        if (!importer->Import(components, file))
        {
            CMessageFunnel::MessageBox(wxString::Format(_("Import failed with file: \"%s\""), file),
                                       wxOK | wxICON_ERROR);
            continue;
        }
        const std::vector<CCalendarHandler*> targets = {target.get()};
        for (void* component : components) // the importer's list crosses the plug-in boundary untyped
            m_ComponentStore->AddComponent(static_cast<icalcomponent*>(component), targets,
                                           MODE_WRITE | MODE_OVERWRITE);
    }
    // The store only borrows the target: write its items, then let every entry go before the handler.
    m_ComponentStore->FlushComponents();
    m_ComponentStore->Clear(wxEmptyString, false);
}
