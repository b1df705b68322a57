// Application core: CSorvandine, the application object. Owns every long-lived object of the
// program, fixes its folders and runs start-up and shut-down.
#pragma once

#include "data/SorvandineExports.h"

#include <wx/app.h>
#include <wx/datetime.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <vector>

class CConfig;
class CSkinManager;
class CPluginManager;
class CComponentStore;
class CControlWindow;
class CTrayIcon;
class CWindowSet;
class CIPCServer;
class CAction;
class CWindowBase;
class wxFFile;
class wxSingleInstanceChecker;
class wxLocale;
class wxHtmlHelpController;
class wxCommandEvent;
class wxCmdLineParser;
struct lua_State;

// Folder kinds of GetPath: PathKind, in the exports header (plug-ins pass them through the host).

/// The configuration, log and backups folders as the folder rule fixes them (each ends with a separator).
struct ProgramFolders
{
    wxString config;
    wxString log;
    wxString backups;
};

class CSorvandine : public wxApp
{
public:
    CSorvandine();
    ~CSorvandine() override;

    bool OnInit() override;
    int OnExit() override;
    void OnInitCmdLine(wxCmdLineParser& parser) override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;

    /// The folder of the given kind with a trailing separator; unknown kinds give the program folder.
    wxString GetPath(int kind) const;

    /// The folder rule: the settings file beside the executable wins, else home/.config/.sorvandine2 when
    /// home/.config exists, else home/.sorvandine2; then the log, backup and config options replace
    /// their folder verbatim (empty = not given). The configuration folder is created (mode 0700)
    /// when createFolder is true and the settings do not live beside the executable.
    static ProgramFolders ResolveFolders(const wxString& programFolder, const wxString& homeFolder,
                                         const wxString& logOption, const wxString& backupOption,
                                         const wxString& configOption, bool createFolder);

    /// Sets the configuration, log and backups folders (as the command line fixed them).
    void SetFolders(const ProgramFolders& folders);

    /// Rebuilds calendars, skins, scripts and windows from the settings.
    bool Refresh();
    void SetDefaults(bool skinOnly);
    /// Has every readable, enabled calendar of the settings hand its items to the store, and commits.
    void ReloadCalendars();

    /// Redraws every skin window (fully when full).
    void Redraw(bool full);
    /// Places, draws and shows or hides one window; its WindowVisible setting. nextPosition carries
    /// the stacking position of windows never placed from one call to the next (start at (0, 0)).
    bool PlaceWindow(CWindowBase* window, bool refreshBackground, wxPoint* nextPosition);
    /// The window of windows that window's LinkedWindow setting names ("skin::id", exact), or null.
    CWindowBase* GetLinkedWindow(const std::vector<CWindowBase*>& windows, CWindowBase* window) const;
    /// The windows of the current set a script names: "id", "id.n" (that copy only) or "skin::id"
    /// (skin and id ignoring case; an id without copy number also finds every copy), in set order.
    std::vector<CWindowBase*> FindWindows(const wxString& name) const;
    /// Calls the global script function the action names with the action's values; failures are
    /// logged. Nothing for a null action or without a script state.
    void RunFunction(const CAction* action);

    /// Moves the displayed month to the month of the given day.
    void SetDisplayDate(const wxDateTime& date);
    void CloseDialogs();
    void AddCustomLanguages();

    /// Writes the crash record of a fatal signal; the process then ends by that signal.
    static void ExceptionFilter(int signal);

    /// Put an owned object in place of the current one (which is deleted). Start-up creates these
    /// itself; parts of the program that run without the full start-up (tests) install their own.
    void SetConfig(CConfig* config);
    void SetPluginManager(CPluginManager* manager);
    void SetComponentStore(CComponentStore* store);
    void SetControlWindow(CControlWindow* window);
    void SetWindowSet(CWindowSet* set);
    void SetLocale(wxLocale* locale);
    /// Closes the current script state and installs the given one (null: none).
    void SetLuaState(lua_State* state);
    /// Changes with every SetLuaState: a registry reference made in one state is no use in another.
    unsigned GetLuaStateSerial() const { return m_LuaStateSerial; }

    CConfig* GetConfig() const { return m_Config; }
    CSkinManager* GetSkinManager() const { return m_SkinManager; }
    CPluginManager* GetPluginManager() const { return m_PluginManager; }
    CComponentStore* GetComponentStore() const { return m_ComponentStore; }
    CControlWindow* GetControlWindow() const { return m_ControlWindow; }
    CTrayIcon* GetTrayIcon() const { return m_TrayIcon; }
    const wxDateTime& GetDisplayDate() const { return m_DisplayDate; }
    CWindowSet* GetWindowSet() const { return m_WindowSet; }
    lua_State* GetLuaState() const { return m_LuaState; }
    bool IsRedrawing() const { return m_Redrawing; }
    wxLocale* GetLocale() const { return m_Locale; }
    const wxString& GetSettingsPath() const { return m_SettingsPath; }

private:
    /// Start-up in its fixed order; false ends the program.
    bool Startup();
    /// Shut-down in its fixed order; safe to run after a start-up that stopped half-way, and twice.
    void Shutdown();
    /// Offers to import the event files an older version left in %APPDATA%.
    void ImportOldVersionFiles();

    /// Deletes the object and clears the pointer, in the order OnExit needs.
    template <typename T> static void Release(T*& object)
    {
        delete object;
        object = nullptr;
    }

    CConfig* m_Config;
    CSkinManager* m_SkinManager;
    CPluginManager* m_PluginManager;
    CComponentStore* m_ComponentStore;
    CControlWindow* m_ControlWindow;
    CTrayIcon* m_TrayIcon;
    wxFFile* m_LogFile;
    wxDateTime m_DisplayDate;
    wxSingleInstanceChecker* m_InstanceChecker;
    CWindowSet* m_WindowSet;
    bool m_AllowMultiple;
    lua_State* m_LuaState;
    unsigned m_LuaStateSerial = 0;
    wxString m_LogFolder;
    wxString m_BackupFolder;
    wxString m_ConfigFolder;
    wxString m_SettingsPath;
    bool m_Redrawing;
    wxLocale* m_Locale;
    wxHtmlHelpController* m_HelpController;
    CIPCServer* m_IPCServer;
    wxCommandEvent* m_PendingCommand;

    wxString m_QuietPrefix;
};

wxDECLARE_APP(CSorvandine);
