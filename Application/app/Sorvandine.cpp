// Composition root: the application object: folders, start-up, shut-down and the command line.
#include "app/Sorvandine.h"
#include "core/Action.h"
#include "core/Config.h"
#include "app/ControlWindow.h"
#include "app/ApplicationRequests.h"
#include "core/IPCServer.h"
#include "core/Log.h"
#include "core/MessageFunnel.h"
#include "core/Util.h"
#include "data/ComponentStore.h"
#include "data/LuaCall.h"
#include "data/PluginManager.h"
#include "data/QuickAdd.h"
#include "dialogs/CustomControls.h"
#include "dialogs/DialogMessage.h"
#include "dialogs/Dialogs.h"
#include "platform/FileAccess.h"
#include "platform/InstanceChannel.h"
#include "platform/NativeDialogs.h"
#include "platform/Process.h"
#include "windows/build/SkinManagerBuilder.h"
#include "skin/SkinArchiveFSHandler.h"
#include "windows/lists/ItemListTodo.h"
#include "windows/shell/WindowImplWin32.h"
#include "windows/build/WindowSet.h"
#include "windows/special/TrayIcon.h"
#include "windows/special/WindowAlarm.h"
#include "windows/shell/WindowContainer.h"
#include "windows/shell/WindowTooltip.h"
#include "CalendarHandler.h"

#include <wx/cmdline.h>
#include <wx/dialog.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/fileconf.h>
#include <wx/html/helpctrl.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/snglinst.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include <libical/ical.h>
extern "C"
{
#include <lua.h>
}

#include <algorithm>
#include <csignal>
#include <exception>
#include <new>

namespace
{
const wxString SETTINGS_FILE_NAME = wxString::FromAscii(CConfig::FILE_NAME);
const wxString LOG_FILE_NAME = wxS("sorvandine2.log");
/// How large the log grows before it moves aside to "sorvandine2.log.1" and a new one begins.
constexpr uint64_t LOG_MAX_BYTES = 10 * 1024 * 1024;

/// The dialog layouts, loaded in this order at start-up.
const char* const LAYOUT_FILES[] = {"event.xrs",   "todo.xrs",  "alarm.xrs", "manager.xrs",
                                    "options.xrs", "about.xrs", "print.xrs"};

/// Switches the toolkit's own logging off for a scope (operations whose failure we report ourselves).
class ToolkitLogOff
{
public:
    ToolkitLogOff() : m_Previous(wxLog::EnableLogging(false)) {}
    ~ToolkitLogOff() { wxLog::EnableLogging(m_Previous); }

private:
    bool m_Previous;
};

/// The error box of start-up (OK, error icon): its first line is the header.
void ShowStartupError(const wxString& text)
{
    CMessageFunnel::MessageBox(text, wxOK | wxICON_ERROR);
}

wxString MakeAbsolute(const wxString& path)
{
    wxFileName name(path);
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE);
    return name.GetFullPath();
}

/// What the component store reads of the settings: global values (no skin, no window).
StoreSettings StoreSettingsOf(const CConfig& config)
{
    StoreSettings settings;
    settings.hideFromAlarmAfterDays = config.HideFromAlarmAfterDays;
    settings.showTasksInCalendar = config.ShowTasksInCalendar.Get(wxEmptyString, wxEmptyString);
    settings.todoListHideCompleted = config.TodoListHideCompleted.Get(wxEmptyString, wxEmptyString);
    settings.todoListHideCanceled = config.TodoListHideCanceled.Get(wxEmptyString, wxEmptyString);
    return settings;
}

void OnTerminateSignal(int)
{
    // Delivered on the GUI thread by the toolkit, from whatever loop runs: end the main loop the normal
    // way, and close a question that waits for the user (start-up, which runs no main loop yet, sees the
    // request once the question returns and stops).
    Platform::RequestTermination();
    CDialogMessage::CloseAll();
    Platform::CloseNativeModalDialogs();
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
    if (wxTheApp) wxTheApp->ExitMainLoop();
}

/// Checks the folders the program writes its settings, log and crash record into: each must be the user's
/// and writable by the user only (Platform::SecureOwnFolder). False, after telling the user, when one may
/// not be used; a folder that was tightened adds a warning for the log.
bool CheckOwnFolders(const wxArrayString& folders, wxArrayString& warnings)
{
    for (const wxString& folder : folders)
    {
        const Platform::FolderCheck check = Platform::SecureOwnFolder(folder);
        wxString refusal;
        switch (check.state)
        {
        case Platform::FolderState::PRIVATE:
        case Platform::FolderState::ABSENT: break;
        case Platform::FolderState::TIGHTENED:
            warnings.Add(wxString::Format(
                wxS("Group or others could write to the folder %s: its permissions are now 0700 (they were %04o)"),
                folder, check.mode));
            break;
        case Platform::FolderState::FOREIGN:
            refusal = wxString::Format(_("The folder\n\n%s\n\nbelongs to another user. Sorvandine keeps its "
                                         "settings and log only in a folder of your own."),
                                       folder);
            break;
        case Platform::FolderState::SHARED:
            refusal = wxString::Format(_("The folder\n\n%s\n\nis shared by all users. Sorvandine keeps its "
                                         "settings and log only in a folder of your own."),
                                       folder);
            break;
        case Platform::FolderState::FAILED:
            refusal =
                wxString::Format(_("Unable to use the folder:\n\n%s\n\n%s"), folder, wxSysErrorMsgStr(check.error));
            break;
        }
        if (!refusal.empty())
        {
            // The log is not open yet: the line goes to standard error.
            LogError(wxS("%s"), refusal);
            ShowStartupError(refusal);
            return false;
        }
    }
    return true;
}
} // namespace

std::function<std::unique_ptr<CIPCSender>()> CSorvandine::s_SenderFactory;

CSorvandine& wxGetApp() { return *static_cast<CSorvandine*>(wxApp::GetInstance()); }

void CSorvandine::LuaStateCloser::operator()(lua_State* state) const
{
    if (state) lua_close(state);
}

CSorvandine::CSorvandine() : m_Requests(std::make_unique<CApplicationRequests>(*this))
{
    // Questions asked below the dialogs (plug-in manager, links) show the program's own box.
    CDialogMessage::InstallPresenter();
    // The skin windows and the editors see the application through this; the settings and the command
    // target join it as they are made.
    m_SkinContext.SetHost(this);
    m_SkinContext.SetRequests(m_Requests.get());
}

CSorvandine::~CSorvandine()
{
    CComponentStore::SetSettingsSource(nullptr);
    CDialogMessage::UninstallPresenter();
    // Whatever a test left installed goes before the members it would call back into.
    if (m_ComponentStore) m_ComponentStore->SetListener(nullptr);
    // A command held for a start-up that did not complete still owns its action.
    if (m_PendingCommand && m_PendingCommand->GetId() == ID_CMD_RUN_ACTION)
        delete static_cast<CAction*>(m_PendingCommand->GetClientData());
    m_LuaState.reset();
    m_Locale.reset();
    icalmemory_free_ring();
    free_zone_directory();
}

ProgramFolders CSorvandine::ResolveFolders(const wxString& programFolder, const wxString& homeFolder,
                                           const wxString& logOption, const wxString& backupOption,
                                           const wxString& configOption, bool createFolder)
{
    ProgramFolders folders;
    const wxString program = CUtil::AddPathSeparator(programFolder);
    if (wxFileName::FileExists(program + SETTINGS_FILE_NAME))
        folders.config = program;
    else
    {
        const wxString home = CUtil::AddPathSeparator(wxExpandEnvVars(homeFolder.empty() ? program : homeFolder));
        const wxString base = wxFileName::DirExists(home + wxS(".config")) ? home + wxS(".config/") : home;
        folders.config = base + wxS(".sorvandine2");
        if (createFolder && !wxFileName::DirExists(folders.config))
        {
            ToolkitLogOff quiet;
            // Private to the user: it holds the password seed and enciphered passwords.
            wxFileName::Mkdir(folders.config, 0700);
        }
    }
    folders.log = folders.config;
    folders.backups = CUtil::AddPathSeparator(folders.config) + wxS("backups");
    if (!logOption.empty()) folders.log = logOption;
    if (!backupOption.empty()) folders.backups = backupOption;
    if (!configOption.empty()) folders.config = configOption;
    folders.config = CUtil::AddPathSeparator(folders.config);
    folders.log = CUtil::AddPathSeparator(folders.log);
    folders.backups = CUtil::AddPathSeparator(folders.backups);
    return folders;
}

void CSorvandine::OnInitCmdLine(wxCmdLineParser& parser)
{
    static const wxCmdLineEntryDesc options[] = {
        {wxCMD_LINE_SWITCH, "h", "help", wxTRANSLATE("show this list of the options"), wxCMD_LINE_VAL_NONE,
         wxCMD_LINE_OPTION_HELP},
        {wxCMD_LINE_SWITCH, "m", "multiple", wxTRANSLATE("allow multiple instances"), wxCMD_LINE_VAL_STRING, 0},
        {wxCMD_LINE_OPTION, "i", "install", wxTRANSLATE("install a skin or a language"), wxCMD_LINE_VAL_STRING, 0},
        {wxCMD_LINE_OPTION, "I", "import", wxTRANSLATE("import the given file"), wxCMD_LINE_VAL_STRING, 0},
        {wxCMD_LINE_OPTION, "c", "config", wxTRANSLATE("path where the configuration file will be stored"),
         wxCMD_LINE_VAL_STRING, 0},
        {wxCMD_LINE_OPTION, "e", "execute", wxTRANSLATE("execute the given function in a script"),
         wxCMD_LINE_VAL_STRING, 0},
        {wxCMD_LINE_OPTION, "l", "log", wxTRANSLATE("path where the log file will be stored"), wxCMD_LINE_VAL_STRING,
         0},
        {wxCMD_LINE_OPTION, "b", "backup", wxTRANSLATE("path where the backups will be stored"), wxCMD_LINE_VAL_STRING,
         0},
        {wxCMD_LINE_OPTION, "a", "add", wxTRANSLATE("add event or task to the calendar"), wxCMD_LINE_VAL_STRING, 0},
        {wxCMD_LINE_SWITCH, nullptr, "verbose", wxTRANSLATE("enable verbose logging"), wxCMD_LINE_VAL_STRING, 0},
        {wxCMD_LINE_SWITCH, nullptr, "debug", wxTRANSLATE("enable debug logging"), wxCMD_LINE_VAL_STRING, 0},
        {wxCMD_LINE_SWITCH, nullptr, "quiet",
         wxTRANSLATE("don't show the messagebox after importing and installing files"), wxCMD_LINE_VAL_STRING, 0},
        {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0}};
    parser.SetSwitchChars(wxS("-"));
    parser.SetDesc(options);
}

wxString CSorvandine::InstanceSocketPath() const
{
    wxString failure;
    const wxString path = Platform::InstanceSocketPath(IPC_SERVICE_NAME, GetPath(PATH_CONFIG), &failure);
    if (path.empty()) LogWarning(wxS("No channel for the commands of later starts: %s"), failure);
    return path;
}

void CSorvandine::SetSenderFactory(std::function<std::unique_ptr<CIPCSender>()> factory)
{
    s_SenderFactory = std::move(factory);
}

std::unique_ptr<wxCommandEvent> CSorvandine::TakePendingCommand() { return std::move(m_PendingCommand); }

bool CSorvandine::OnCmdLineParsed(wxCmdLineParser& parser)
{
    bool result = wxApp::OnCmdLineParsed(parser);
    m_AllowMultiple = parser.Found(wxS("m"));

    wxString logOption, backupOption, configOption;
    parser.Found(wxS("l"), &logOption);
    parser.Found(wxS("b"), &backupOption);
    parser.Found(wxS("c"), &configOption);
    const ProgramFolders folders = ResolveFolders(wxFileName(CUtil::GetExecutablePath()).GetPath(), wxGetHomeDir(),
                                                  logOption, backupOption, configOption, true);
    SetFolders(folders);

    m_QuietPrefix = parser.Found(wxS("quiet")) ? wxS("q") : wxS("");
    if (parser.Found(wxS("verbose"))) SetLogMask(GetLogMask() | LOG_VERBOSE);
    if (parser.Found(wxS("debug"))) SetLogMask(GetLogMask() | LOG_VERBOSE | LOG_DEBUG);

    wxString install, import, execute, add;
    const bool hasInstall = parser.Found(wxS("i"), &install);
    const bool hasImport = parser.Found(wxS("I"), &import);
    const bool hasExecute = parser.Found(wxS("e"), &execute);
    bool hasAdd = parser.Found(wxS("a"), &add);
    if (hasInstall) install = MakeAbsolute(install);
    if (hasImport) import = MakeAbsolute(import);
    if (!hasInstall && !hasImport && !hasExecute && !hasAdd) return result;
    // A quick add longer than its field takes is no line a person typed: refused here, wherever it would
    // have gone (the log is not open yet: the line goes to standard error).
    if (hasAdd && add.length() > CQuickAdd::MAX_TEXT_LENGTH)
    {
        LogError(wxS("The text to add has %lu characters; a quick add takes at most %lu: it is not added."),
                 static_cast<unsigned long>(add.length()), static_cast<unsigned long>(CQuickAdd::MAX_TEXT_LENGTH));
        hasAdd = false;
        add.clear();
    }

    // A running instance of this user takes the commands, in this order, and this process ends.
    std::unique_ptr<CIPCSender> client = s_SenderFactory ? s_SenderFactory() : std::make_unique<CIPCClient>();
    const wxString socket = InstanceSocketPath();
    if (!socket.empty() && client->Connect(wxS("localhost"), socket, IPC_TOPIC))
    {
        if (hasInstall) client->Execute(m_QuietPrefix + wxS("i") + install);
        if (hasImport) client->Execute(m_QuietPrefix + wxS("I") + import);
        if (hasExecute) client->Execute(m_QuietPrefix + wxS("e") + execute);
        if (hasAdd) client->Execute(m_QuietPrefix + wxS("a") + add);
        m_CommandsForwarded = true;
        return false;
    }

    // No running instance: hold the first command (install, import, execute, add) until start-up has
    // completed; the others are dropped.
    const int quiet = m_QuietPrefix.empty() ? 0 : 1;
    if (hasInstall || hasImport)
    {
        m_PendingCommand = std::make_unique<wxCommandEvent>(wxEVT_CONTROL_COMMAND, ID_CMD_INSTALL_FILE);
        m_PendingCommand->SetString(hasInstall ? install : import);
        m_PendingCommand->SetInt(quiet);
    }
    else if (hasExecute)
    {
        // An action text that does not parse holds nothing (the parser logs why).
        if (std::unique_ptr<CAction> action = CUtil::ParseAction(execute))
        {
            m_PendingCommand = std::make_unique<wxCommandEvent>(wxEVT_CONTROL_COMMAND, ID_CMD_RUN_ACTION);
            m_PendingCommand->SetClientData(action.release()); // the command's handler deletes it
            m_PendingCommand->SetInt(quiet);
        }
    }
    else if (hasAdd)
    {
        m_PendingCommand = std::make_unique<wxCommandEvent>(wxEVT_CONTROL_COMMAND, ID_CMD_QUICK_ADD);
        m_PendingCommand->SetString(add);
        m_PendingCommand->SetInt(quiet);
    }
    return result;
}

bool CSorvandine::Startup()
{
    InstallSignalHandlers();
    // The command line (folders, log mask, commands for a running instance).
    if (!wxApp::OnInit()) return false;
    InstallPictureReaders();
    wxArrayString folderWarnings;
    if (!SecureFolders(folderWarnings) || StopRequested()) return false;
    if (!CheckOtherInstance() || StopRequested()) return false;
    if (!OpenSettings()) return false;
    OpenLog(folderWarnings);
    if (StopRequested()) return false;
    if (!LoadResources() || StopRequested()) return false;
    CreateMainObjects();
    if (!Refresh() || StopRequested()) return false;
    AfterFirstRefresh();
    LogInfo(wxS("Sorvandine2 started"));
    return true;
}

void CSorvandine::InstallSignalHandlers()
{
    // A crash record for fatal signals; nothing is logged before this.
    Platform::InstallFatalSignalHandler(ExceptionFilter);
    InstallToolkitLogRouting();
    // The toolkit's handler wakes the main loop; ours, run first, makes the request visible at once to
    // start-up and long work, which run outside that loop.
    SetSignalHandler(SIGTERM, OnTerminateSignal);
    SetSignalHandler(SIGINT, OnTerminateSignal);
    // A file-size limit (ulimit -f) reached by a write would end the program in the middle of a save:
    // ignored, the write fails with EFBIG and the save reports it.
    std::signal(SIGXFSZ, SIG_IGN);
    Platform::InstallTerminationHandler();
}

void CSorvandine::InstallPictureReaders()
{
    // The first message box may come before the settings exist (a folder refused, another instance
    // running): its icons lie in the resource archive as PNG files, so the archive readers and the image
    // handlers come first. Skin archives are read by their own handler, which reads escaped entry names.
    CSkinArchiveFSHandler::InstallFileSystemHandlers();
    wxInitAllImageHandlers();
}

bool CSorvandine::SecureFolders(wxArrayString& warnings)
{
    // The folders of the settings, the log and the crash record: the user's own, writable by the user
    // only, or a link planted in them could turn the program's writes on other files.
    wxArrayString folders;
    folders.Add(GetPath(PATH_CONFIG));
    if (GetPath(PATH_LOG) != GetPath(PATH_CONFIG)) folders.Add(GetPath(PATH_LOG));
    if (!CheckOwnFolders(folders, warnings)) return false;
    Platform::SetCrashReportFolder(GetPath(PATH_LOG));
    return true;
}

bool CSorvandine::CheckOtherInstance()
{
    // One instance per user unless "multiple" was given.
    if (m_AllowMultiple) return true;
    ToolkitLogOff quiet;
    m_InstanceChecker = std::make_unique<wxSingleInstanceChecker>();
    const bool created =
        m_InstanceChecker->Create(wxString::Format(wxS("Sorvandine2-%s"), wxGetUserId()), GetPath(PATH_CONFIG));
    if (created && m_InstanceChecker->IsAnotherRunning())
    {
        m_InstanceChecker.reset();
        if (CDialogMessage::AskYesNo(nullptr, _("Do you want to start another instance?"),
                                     _("Sorvandine seems to be already running. You can start another instance "
                                       "by selecting 'Yes'.")) == wxID_NO)
            return false;
    }
    return true;
}

bool CSorvandine::OpenSettings()
{
    // The settings file (a link at its name is used as it is, but never made by creating its target).
    m_SettingsPath = GetPath(PATH_CONFIG) + SETTINGS_FILE_NAME;
    if (!wxFileName::FileExists(m_SettingsPath)) Platform::CreateNewPrivateFile(m_SettingsPath, nullptr, 0);
    if (!wxFileName::FileExists(m_SettingsPath))
    {
        ShowStartupError(wxString::Format(
            _("Unable to create configuration file:\n\n%s\n\nMake sure that the folder has write permissions."),
            m_SettingsPath));
        return false;
    }

    // Log time zero, the date country, the configuration object.
    SetLogStartTime();
    wxDateTime::SetCountry(wxDateTime::Country_Default);
    delete wxConfigBase::Set(new wxFileConfig(wxEmptyString, wxEmptyString, m_SettingsPath, wxEmptyString,
                                              wxCONFIG_USE_LOCAL_FILE, wxConvAuto()));

    // A settings file we cannot write: warn and keep settings in memory only.
    if (!wxFileName::IsFileWritable(m_SettingsPath))
    {
        ShowStartupError(wxString::Format(_("The configuration file is not writable:\n\n%s\n\nMake sure that it has "
                                            "correct permissions."),
                                          m_SettingsPath) +
                         wxS("\n\n") + _("You won't be able to store any settings permanently."));
    }

    // The settings object with its built-in defaults (the refresh reads the file).
    SetConfig(new CConfig);
    return true;
}

void CSorvandine::OpenLog(const wxArrayString& folderWarnings)
{
    // The log file, truncated at every start.
    const wxString logPath = GetPath(PATH_LOG) + LOG_FILE_NAME;
    wxString logFailure;
    if (FILE* file = OpenLogFile(logPath, &logFailure))
    {
        m_LogFile = std::make_unique<wxFFile>();
        m_LogFile->Attach(file, logPath);
        SetLogFile(file);
        SetLogSizeLimit(logPath, LOG_MAX_BYTES);
        Platform::SetCrashLogDescriptor(fileno(file));
    }
    else
    {
        // No log at all from here on: the lines of the command line (and this one) went to standard
        // error only.
        LogError(wxS("Unable to open the log file %s: %s"), logPath, logFailure);
        SetLogFile(nullptr);
        wxLog::EnableLogging(false);
    }
    for (const wxString& warning : folderWarnings) LogWarning(wxS("%s"), warning);
}

bool CSorvandine::LoadResources()
{
    LogDebug(wxS("Debugging enabled"));

    // Translation catalogs: the program's first, then the user's.
    wxLocale::AddCatalogLookupPathPrefix(GetPath(PATH_LOCALE));
    wxLocale::AddCatalogLookupPathPrefix(GetPath(PATH_USER_LOCALE));
    AddCustomLanguages();

    // The layout handlers (the archive and image handlers came first, with InstallPictureReaders).
    wxXmlResource::Get()->InitAllHandlers();
    RegisterDialogControls();

    // The help book.
    m_HelpController = std::make_unique<wxHtmlHelpController>();
    const wxString helpBook = GetPath(PATH_PROGRAM) + wxS("sorvandine2.htb");
    if (wxFileName::FileExists(helpBook))
        m_HelpController->AddBook(wxFileName(helpBook), false);
    else
        LogVerbose(wxS("No help book at %s"), helpBook);

    // The dialog layouts: only a missing file ends start-up, once the time zones are set up too.
    bool layoutMissing = false;
    for (const char* layout : LAYOUT_FILES)
    {
        const wxString path = MakeAbsolute(GetPath(PATH_RESOURCES) + wxString::FromAscii(layout));
        if (!wxFileName::FileExists(path)) layoutMissing = true;
        if (!wxXmlResource::Get()->Load(path)) LogWarning(wxS("Unable to load the dialog layout %s"), path);
    }
    // The editors find their pictures beside their layouts.
    CDialogComponent::LoadLayouts(GetPath(PATH_RESOURCES));

    // Time-zone data for libical.
    {
        wxString zones = GetPath(PATH_RESOURCES);
        zones.RemoveLast();
        set_zone_directory(zones.fn_str());
        icaltimezone_get_builtin_timezones();
    }

    if (layoutMissing)
    {
        ShowStartupError(wxString::Format(_("Unable to load resources from path:\n%s"), GetPath(PATH_RESOURCES)));
        return false;
    }
    return true;
}

void CSorvandine::CreateMainObjects()
{
    // The displayed month.
    SetDisplayDate(CUtil::Now());
    LogTime(LOG_DEBUG, wxS("Display month:"), m_DisplayDate, false);

    // The main objects, in this order.
    SetControlWindow(new CControlWindow);
    m_SkinManager = std::make_unique<CSkinManagerBuilder>();
    m_SkinManager->SetContext(&m_SkinContext);
    SetPluginManager(new CPluginManager);
    SetComponentStore(new CComponentStore);
    m_TrayIcon = std::make_unique<CTrayIcon>(m_SkinContext);
    m_IPCServer = std::make_unique<CIPCServer>();
    if (const wxString socket = InstanceSocketPath(); !socket.empty()) m_IPCServer->Create(socket);
}

void CSorvandine::AfterFirstRefresh()
{
    m_ControlWindow->CheckForUpdates();

    // A command held from the command line runs once the main loop starts.
    if (m_PendingCommand)
    {
        CCommandTarget::Post(*m_PendingCommand);
        m_PendingCommand.reset();
    }

    if (m_Config->AutomaticBackupCount >= 1)
        CDialogManager::AutomaticBackup(m_ComponentStore.get(), GetPath(PATH_BACKUPS), m_Config->AutomaticBackupCount);
}

bool CSorvandine::OnCmdLineHelp(wxCmdLineParser& parser)
{
    parser.Usage();
    m_HelpShown = true;
    return false;
}

bool CSorvandine::OnInit()
{
    // A start-up stopped by a request to end, one whose commands went to the running instance, or one
    // that only listed the options is no failure: OnRun ends at once and OnExit releases what was made.
    if (Startup() || Platform::TerminationRequested() || m_CommandsForwarded || m_HelpShown) return true;
    // The toolkit calls no OnExit after a failed start-up: release what was made, in the same order.
    Shutdown();
    return false;
}

int CSorvandine::OnRun()
{
    // A request to end during start-up was seen by start-up, maybe not by the main loop (the toolkit's
    // wake-up may have been taken by a question's loop): never enter the loop then.
    if (Platform::TerminationRequested() || m_CommandsForwarded || m_HelpShown) return 0;
    return wxApp::OnRun();
}

bool CSorvandine::StopRequested()
{
    if (!Platform::TerminationRequested()) return false;
    if (!m_StopLogged) LogInfo(wxS("Stopped early: the program was asked to end"));
    m_StopLogged = true;
    return true;
}

int CSorvandine::OnExit()
{
    Shutdown();
    wxApp::OnExit();
    return 0;
}

void CSorvandine::Shutdown()
{
    CloseDialogs();
    m_IPCServer.reset();
    if (m_HelpController)
    {
        m_HelpController->Quit();
        m_HelpController.reset();
    }
    m_TrayIcon.reset();
    SetWindowSet(nullptr);
    CWindowImplWin32::CloseSound(); // after the alarm window, which stops its sound
    // The store (and every calendar handler with its threads) goes before the plug-in libraries.
    SetComponentStore(nullptr);
    m_SkinManager.reset();
    SetPluginManager(nullptr);
    // A change made in the last second before quitting still waits for its deferred write.
    if (m_Config) m_Config->WritePendingSettings();
    delete wxConfigBase::Set(nullptr);
    if (m_Config) LogInfo(wxS("Sorvandine2 ended"));
    if (m_LogFile)
    {
        SetLogFile(nullptr);
        Platform::SetCrashLogDescriptor(-1);
        m_LogFile.reset();
    }
    SetConfig(nullptr);
    SetControlWindow(nullptr);
    m_InstanceChecker.reset();
}

void CSorvandine::SetConfig(CConfig* config)
{
    if (config == m_Config.get()) return;
    CConfig::Install(config);
    m_SkinContext.SetSettings(config);
    if (config)
    {
        config->SetCalendarProvider(this);
        config->SetSettingsGridSource(this);
    }
    m_Config.reset(config);
}

void CSorvandine::SetPluginManager(CPluginManager* manager)
{
    if (manager == m_PluginManager.get()) return;
    if (m_ComponentStore) m_ComponentStore->SetPluginManager(manager);
    m_PluginManager.reset(manager);
}

void CSorvandine::SetComponentStore(CComponentStore* store)
{
    if (store == m_ComponentStore.get()) return;
    if (store)
    {
        store->SetPluginManager(m_PluginManager.get());
        store->SetListener(this);
        // The store reads the settings object in force whenever it asks (on the GUI thread, as the
        // settings object requires), so every read of the settings file and every change reaches it.
        CComponentStore::SetSettingsSource([this] { return m_Config ? StoreSettingsOf(*m_Config) : StoreSettings(); });
    }
    m_ComponentStore.reset(store);
}

void CSorvandine::AlarmsChanged()
{
    if (m_WindowSet && m_WindowSet->Alarm) m_WindowSet->Alarm->ReadAlarms();
    // Every commit changes what the lists and calendars show, whoever flushed: the windows are drawn
    // again once the commit (and what made it) has ended, once for all commits until then, and not at all
    // when a redraw began meanwhile (the heartbeat and the menu commands redraw after their commits).
    if (m_RedrawPosted) return;
    m_RedrawPosted = true;
    const unsigned begun = m_RedrawsBegun;
    CallAfter(
        [this, begun]
        {
            m_RedrawPosted = false;
            if (m_RedrawsBegun == begun) Redraw(false);
        });
}

void CSorvandine::ItemsDeleted(const wxArrayString& uids)
{
    bool positions = false, snoozes = false;
    CWindowAlarm* alarm = m_WindowSet ? m_WindowSet->Alarm.get() : nullptr;
    for (const wxString& uid : uids)
    {
        if (m_Config)
        {
            positions = m_Config->RemoveCustomTodoPosition(uid) || positions;
            snoozes = m_Config->SetAlarmSnoozeTime(wxInvalidDateTime, uid) || snoozes;
        }
        if (alarm) alarm->RemoveAlarm(uid);
    }
    if (positions) m_Config->WriteCustomTodoPositions();
    if (snoozes) m_Config->WriteAlarmSnoozeTimes();
}

bool CSorvandine::CreateCalendar(const CCalendarInfo& calendar)
{
    CCalendarHandler* handler =
        m_ComponentStore ? m_ComponentStore->CreateCalendar(calendar.name, calendar.plugin) : nullptr;
    if (!handler)
    {
        ReportMissingPlugin(calendar);
        return false;
    }
    handler->SetEnabled(calendar.enabled);
    handler->readOnly = calendar.readOnly;
    handler->suppressAlarms = calendar.suppressAlarms;
    handler->visualCategory = calendar.visualCategory;
    handler->Start(0);
    return true;
}

void CSorvandine::ReportMissingPlugin(const CCalendarInfo& calendar)
{
    if (!m_PluginManager || m_MissingPluginReported.Index(calendar.name) != wxNOT_FOUND) return;
    const auto& plugins = m_PluginManager->GetPlugins();
    if (std::any_of(plugins.begin(), plugins.end(),
                    [&](const auto& plugin) { return plugin->name == calendar.plugin; }))
        return; // there, but it made no handler: the log says why
    m_MissingPluginReported.Add(calendar.name);
    // Beside the plug-ins' own calendar messages, in the box of posted messages.
    wxCommandEvent message(wxEVT_CONTROL_COMMAND, ID_CMD_MESSAGE);
    message.SetString(wxString(_("Calendar not available")) + wxS("\n") +
                      wxString::Format(_("The calendar \"%s\" needs the plugin \"%s\", which is not in the plugins "
                                         "folder:\n%s\nThe calendar is kept in the settings but not shown until "
                                         "the plugin is back."),
                                       calendar.name, calendar.plugin, GetPath(PATH_PLUGINS)));
    message.SetExtraLong(wxOK | wxICON_WARNING);
    CCommandTarget::Post(message);
}

wxArrayString CSorvandine::GetPluginNames() const
{
    wxArrayString names;
    if (m_PluginManager)
        for (const auto& plugin : m_PluginManager->GetPlugins()) names.Add(plugin->name);
    return names;
}

void CSorvandine::SetControlWindow(CControlWindow* window)
{
    if (window == m_ControlWindow.get()) return;
    // Posts from other threads go to the new window from now on, and never to a destroyed one.
    CCommandTarget::Set(window);
    m_SkinContext.SetCommandTarget(window);
    m_ControlWindow.reset(window);
}

void CSorvandine::SetWindowSet(CWindowSet* set)
{
    if (set == m_WindowSet.get()) return;
    m_WindowSet.reset(set);
}

void CSorvandine::SetLocale(wxLocale* locale)
{
    if (locale == m_Locale.get()) return;
    m_Locale.reset(locale);
}

void CSorvandine::SetLuaState(lua_State* state)
{
    if (state == m_LuaState.get()) return;
    m_LuaState.reset(state);
    ++m_LuaStateSerial;
}

void CSorvandine::RunFunction(const CAction* action)
{
    if (!action || !m_LuaState) return;
    Lua_CallGlobal(m_LuaState.get(), action->Name,
                   [action](lua_State* L)
                   {
                       for (const wxString& value : action->Values)
                       {
                           const wxScopedCharBuffer text = value.utf8_str();
                           lua_pushlstring(L, text.data(), text.length());
                       }
                       return static_cast<int>(action->Values.size());
                   });
}

void CSorvandine::ExceptionFilter(int signal) { Platform::ReportFatalSignal(signal); }

namespace
{
/// What the exception being handled is, for the log.
wxString CurrentExceptionText()
{
    try
    {
        throw;
    }
    catch (const std::bad_alloc&)
    {
        return wxS("too little memory (std::bad_alloc)");
    }
    catch (const std::exception& error)
    {
        return wxString::FromUTF8(error.what());
    }
    catch (...)
    {
        return wxS("an exception of an unknown type");
    }
}
} // namespace

bool CSorvandine::OnExceptionInMainLoop()
{
    LogError(wxS("An event handler stopped with an exception: %s. The program goes on."), CurrentExceptionText());
    return true;
}

void CSorvandine::CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor, wxEvent& event) const
{
    try
    {
        wxApp::CallEventHandler(handler, functor, event);
    }
    catch (...)
    {
        LogError(wxS("An event handler stopped with an exception: %s. The program goes on."), CurrentExceptionText());
    }
}

void CSorvandine::OnUnhandledException()
{
    LogError(wxS("The program stopped with an exception: %s"), CurrentExceptionText());
}

bool CSorvandine::CheckArguments(int argc, char** argv)
{
    for (int i = 1; i < argc && argv[i]; ++i)
    {
        const size_t length = strlen(argv[i]);
        if (length == 0 || !wxString::FromUTF8(argv[i], length).empty()) continue;
        // The toolkit would leave the argument out, and an option before it would take the next one.
        const wxString option = i > 1 ? wxString::FromUTF8(argv[i - 1]) : wxString();
        const wxString what = option.StartsWith(wxS("-")) ? wxString::Format(wxS("The value of %s"), option)
                                                          : wxString::Format(wxS("Argument %d"), i);
        LogError(wxS("%s on the command line is not UTF-8 text (%lu bytes): Sorvandine2 ends."), what,
                 static_cast<unsigned long>(length));
        return false;
    }
    return true;
}
