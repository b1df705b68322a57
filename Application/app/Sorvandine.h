// Composition root: CSorvandine, the application object. Owns every long-lived object of the
// program, fixes its folders and runs start-up and shut-down.
#pragma once

#include "core/ConfigRecords.h"
#include "core/OwnedWindow.h"
#include "core/ProgramPaths.h"
#include "core/SettingsGridSource.h"
#include "data/ComponentStore.h"
#include "windows/build/SkinManagerBuilder.h"
#include "windows/shell/SkinContext.h"
#include "windows/shell/WindowHost.h"

#include <wx/app.h>
#include <wx/datetime.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <functional>
#include <memory>
#include <vector>

class CApplicationRequests;
class CConfig;
class CDisplayInfo;
class CSkinManager;
class CPluginManager;
class CControlWindow;
class CTrayIcon;
class CWindowSet;
class CIPCServer;
class CIPCSender;
class CAction;
class CWindowBase;
class CWindowTooltip;
class wxFFile;
class wxSingleInstanceChecker;
class wxLocale;
class wxHtmlHelpController;
class wxCommandEvent;
class wxCmdLineParser;
struct lua_State;

class CSorvandine : public wxApp,
                    private CComponentStoreListener,
                    private CCalendarProvider,
                    private CSettingsGridSource,
                    private CWindowHost
{
public:
    CSorvandine();
    ~CSorvandine() override;

    bool OnInit() override;
    int OnRun() override;
    int OnExit() override;
    void OnInitCmdLine(wxCmdLineParser& parser) override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;
    /// "--help": the options are listed and the program ends, successfully.
    bool OnCmdLineHelp(wxCmdLineParser& parser) override;
    /// An exception that escaped an event handler (too little memory, most likely): logged, and the main
    /// loop goes on. The interrupted handler has done part of its work at most.
    bool OnExceptionInMainLoop() override;
    /// One that escaped elsewhere (start-up, shut-down): logged before the program ends.
    void OnUnhandledException() override;
    /// Runs every event handler of the program: one that stops with an exception (too little memory, most
    /// likely) is logged as by OnExceptionInMainLoop, and the events after it are handled as usual. Pending
    /// events are handled outside the toolkit's own guard, so without this an exception there would end
    /// the program.
    void CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor, wxEvent& event) const override;

    /// Whether every argument of the command line is UTF-8 text, the only text the program reads there;
    /// false, after logging which one is not and that the program ends, otherwise.
    static bool CheckArguments(int argc, char** argv);

    /// The folder of the given kind with a trailing separator (CProgramPaths::Get).
    wxString GetPath(int kind) const { return CProgramPaths::Get(kind); }

    /// The folder rule: the settings file beside the executable wins, else home/.config/.sorvandine2 when
    /// home/.config exists, else home/.sorvandine2; then the log, backup and config options replace
    /// their folder verbatim (empty = not given). The configuration folder is created (mode 0700)
    /// when createFolder is true and the settings do not live beside the executable.
    static ProgramFolders ResolveFolders(const wxString& programFolder, const wxString& homeFolder,
                                         const wxString& logOption, const wxString& backupOption,
                                         const wxString& configOption, bool createFolder);

    /// Sets the configuration, log and backups folders (as the command line fixed them).
    void SetFolders(const ProgramFolders& folders) { CProgramPaths::SetFolders(folders); }

    /// Rebuilds calendars, skins, scripts and windows from the settings.
    bool Refresh();
    /// Asks for a refresh once the current work is done (posts ID_CMD_REFRESH). A request made while a
    /// refresh runs (by a script it loads, a window's OnCreate) is merged into that refresh.
    void RequestRefresh();
    /// Whether a refresh is running (a refresh command arriving meanwhile, in a nested event loop of
    /// it, is merged into it).
    bool IsRefreshing() const { return m_Refreshing; }
    void SetDefaults(bool skinOnly);
    /// Has every readable, enabled calendar of the settings hand its items to the store, and commits.
    void ReloadCalendars();

    /// Places, draws and shows or hides every skin window, each after the window it hangs below, and
    /// updates the tray icon, its tip and the alarm window; asks the user when nothing at all is left
    /// visible. refreshBackground also renews the desktop background the windows copy behind themselves.
    void Redraw(bool refreshBackground);
    /// Places, draws and shows or hides one window; its WindowVisible setting. nextPosition carries
    /// the stacking position of windows never placed from one call to the next (start at (0, 0)).
    bool PlaceWindow(CWindowBase* window, bool refreshBackground, wxPoint* nextPosition);
    /// The window of windows that window's LinkedWindow setting names ("skin::id", exact), or null.
    CWindowBase* GetLinkedWindow(const std::vector<CWindowBase*>& windows, CWindowBase* window) const;
    /// Recomputes LinkedWindow and LinkedScreenEdge of every visible window from where the windows are
    /// now (in memory only: the caller saves the settings).
    void UpdateWindowLinks() override;
    /// The windows of the current set a script names: "id", "id.n" (that copy only) or "skin::id"
    /// (skin and id ignoring case; an id without copy number also finds every copy), in set order.
    std::vector<CWindowBase*> FindWindows(const wxString& name) const;
    /// Calls the global script function the action names with the action's values; failures are
    /// logged. Nothing for a null action or without a script state.
    void RunFunction(const CAction* action);

    /// Moves the displayed month to the month of the given day (a day that a clock change moved to 23:00
    /// of the day before counts as the next day); nothing for an invalid date.
    void SetDisplayDate(const wxDateTime& date) override;
    /// Closes every open dialog: the message boxes, the about box, manager and options (deferred) and the
    /// event and task editors (at once), each once; hides the help window.
    void CloseDialogs();
    /// Registers the program's extra languages with the toolkit before any locale is made (once: a second
    /// call adds nothing).
    void AddCustomLanguages();
    /// The toolkit's language id of an extra language, by its language number in the settings (230-236).
    static int CustomLanguageId(int number);

    /// The program's handler of fatal signals, installed first thing at start-up: writes the crash
    /// record (Platform::ReportFatalSignal); the process then ends by that signal.
    [[noreturn]] static void ExceptionFilter(int signal);

    /// The path of the single-instance channel's socket for the configuration folder in force (empty, with
    /// a warning in the log, when there is no usable one).
    wxString InstanceSocketPath() const;
    /// What the command line sends its commands to a running instance with (null: the IPC client).
    static void SetSenderFactory(std::function<std::unique_ptr<CIPCSender>()> factory);
    /// The command the command line held for the end of start-up (null when none); the caller owns it,
    /// and the CAction of an ID_CMD_RUN_ACTION with it.
    std::unique_ptr<wxCommandEvent> TakePendingCommand();

    /// Put an object in place of the current one (which is deleted); the application owns it from
    /// then on. Start-up creates these itself; parts of the program that run without the full
    /// start-up (tests) install their own. A store set here reads its settings (StoreSettings) from
    /// the application's settings object.
    void SetConfig(CConfig* config);
    void SetPluginManager(CPluginManager* manager);
    void SetComponentStore(CComponentStore* store);
    void SetControlWindow(CControlWindow* window);
    void SetWindowSet(CWindowSet* set);
    void SetTrayIcon(CTrayIcon* icon);
    void SetLocale(wxLocale* locale);
    /// The displays the windows are placed on (null: the toolkit's); the caller keeps them alive while set.
    void SetDisplays(const CDisplayInfo* displays) { m_SkinContext.SetDisplays(displays); }
    /// Closes the current script state and installs the given one (null: none).
    void SetLuaState(lua_State* state);
    /// Changes with every SetLuaState: a registry reference made in one state is no use in another.
    unsigned GetLuaStateSerial() const { return m_LuaStateSerial; }

    CConfig* GetConfig() const { return m_Config.get(); }
    /// The services the skin windows, the tray icon and the editors work with: the settings, this
    /// application as their host, its requests, the displays and the control window as command target.
    const CSkinContext& GetSkinContext() const { return m_SkinContext; }
    CSkinManager* GetSkinManager() const { return m_SkinManager.get(); }
    CPluginManager* GetPluginManager() const { return m_PluginManager.get(); }
    CComponentStore* GetComponentStore() const override { return m_ComponentStore.get(); }
    CControlWindow* GetControlWindow() const { return m_ControlWindow.get(); }
    CTrayIcon* GetTrayIcon() const { return m_TrayIcon.get(); }
    const wxDateTime& GetDisplayDate() const override { return m_DisplayDate; }
    CWindowSet* GetWindowSet() const { return m_WindowSet.get(); }
    lua_State* GetLuaState() const override { return m_LuaState.get(); }
    bool IsRedrawing() const override { return m_Redrawing; }
    wxLocale* GetLocale() const { return m_Locale.get(); }
    /// The help book's viewer (null before start-up made it).
    wxHtmlHelpController* GetHelpController() const { return m_HelpController.get(); }

private:
    /// Start-up in its fixed order (the steps below, then the first refresh); false ends the program.
    bool Startup();
    // The steps of start-up, in their order. Those answering false end start-up.
    /// Fatal signals leave a crash record; SIGTERM and SIGINT become stop requests.
    void InstallSignalHandlers();
    /// The archive and image handlers, so that any message box of start-up shows its pictures.
    void InstallPictureReaders();
    /// The folders of the settings, the log and the crash record made the user's own; what was tightened
    /// goes into warnings (logged once the log is open).
    bool SecureFolders(wxArrayString& warnings);
    /// Another instance of the user's running: the user decides whether this one goes on.
    bool CheckOtherInstance();
    /// The settings file (made when missing) and the settings object with its defaults.
    bool OpenSettings();
    /// The log file, then the folder warnings into it.
    void OpenLog(const wxArrayString& folderWarnings);
    /// Translations, layout handlers, the help book, the dialog layouts and the time zones.
    bool LoadResources();
    /// The displayed month, then the control window, the managers, the store, the tray icon and the
    /// instance channel.
    void CreateMainObjects();
    /// After the first refresh: the update check, the command held from the command line, the backup.
    void AfterFirstRefresh();
    /// Shut-down in its fixed order; safe to run after a start-up that stopped half-way, and twice.
    void Shutdown();
    /// True once the program was asked to end (SIGTERM, SIGINT): start-up and refresh stop between their
    /// steps then. Logs that it stops, once.
    bool StopRequested();
    // What the store tells the windows and the settings.
    void AlarmsChanged() override;
    void ItemsDeleted(const wxArrayString& uids) override;
    // How the settings' calendar list becomes handlers in the store.
    bool CreateCalendar(const CCalendarInfo& calendar) override;
    wxArrayString GetPluginNames() const override;
    // What the advanced settings grid asks of the skins, the display and the password cipher.
    wxArrayString GetSkinLanguages() const override;
    int GetWindowCapabilities() const override;
    wxString EncipherPassword(const wxString& password) const override;
    // What the skin windows ask of the application.
    std::vector<CWindowBase*> GetSkinWindows() const override;
    CWindowTooltip* GetTooltipWindow() const override;
    void RedrawAll() override { Redraw(false); }
    /// Tells the user (once a session per calendar) that the plug-in a calendar needs is not there.
    void ReportMissingPlugin(const CCalendarInfo& calendar);

    /// Offers to import the event files an older version left in %APPDATA%.
    void ImportOldVersionFiles();

    /// Closes a script state.
    struct LuaStateCloser
    {
        void operator()(lua_State* state) const;
    };

    std::unique_ptr<CApplicationRequests> m_Requests;
    CSkinContext m_SkinContext;
    std::unique_ptr<CConfig> m_Config;
    std::unique_ptr<CSkinManagerBuilder> m_SkinManager;
    std::unique_ptr<CPluginManager> m_PluginManager;
    std::unique_ptr<CComponentStore> m_ComponentStore;
    WindowPtr<CControlWindow> m_ControlWindow;
    std::unique_ptr<CTrayIcon> m_TrayIcon;
    std::unique_ptr<wxFFile> m_LogFile;
    wxDateTime m_DisplayDate;
    std::unique_ptr<wxSingleInstanceChecker> m_InstanceChecker;
    std::unique_ptr<CWindowSet> m_WindowSet;
    bool m_AllowMultiple = false;
    std::unique_ptr<lua_State, LuaStateCloser> m_LuaState;
    unsigned m_LuaStateSerial = 0;
    wxString m_SettingsPath;
    bool m_Redrawing = false;
    /// Redraws begun so far, and whether a redraw after a commit waits in the queue.
    unsigned m_RedrawsBegun = 0;
    bool m_RedrawPosted = false;
    bool m_Refreshing = false;
    /// Calendars whose missing plug-in the user has been told about in this session.
    wxArrayString m_MissingPluginReported;
    bool m_StopLogged = false;
    std::unique_ptr<wxLocale> m_Locale;
    std::unique_ptr<wxHtmlHelpController> m_HelpController;
    std::unique_ptr<CIPCServer> m_IPCServer;
    std::unique_ptr<wxCommandEvent> m_PendingCommand;

    wxString m_QuietPrefix;
    /// The command line handed its commands to a running instance: this process ends at once, successfully.
    bool m_CommandsForwarded = false;
    /// "--help" listed the options: nothing else runs.
    bool m_HelpShown = false;
    static std::function<std::unique_ptr<CIPCSender>()> s_SenderFactory;
};

wxDECLARE_APP(CSorvandine);
