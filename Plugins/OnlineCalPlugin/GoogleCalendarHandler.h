// Online calendar plug-in: CGoogleCalendarHandler, one calendar of a Google account. It keeps the
// calendar's settings (read from the group "Google Calendar/<id>" of the host's settings), offers them
// to the options dialog and the new-calendar wizard, and starts and stops the calendar's worker thread
// (CGoogleThread), which gets a copy of them: a change reaches a running worker only when the handler is
// made or started again.
#pragma once

#include "SorvandineExports.h"
#include "SyncCalendarHandler.h"

#include <wx/filename.h>
#include <wx/string.h>

class CGoogleThread;
class CPluginSetting;

/// The plug-in's name: its identity in the host and the group of its settings.
extern const wchar_t* const GOOGLE_PLUGIN_NAME; // "Google Calendar"

/// The settings of one calendar; the worker thread owns a copy of its own.
struct GoogleSettings
{
    wxString calendar;            ///< Calendar: the title of the calendar to use; empty: the account's first
    wxString email;               ///< Email: the account
    wxString password;            ///< Password: as stored (Sorvandine_Encode's form)
    int pollFrequency = 0;        ///< PollFrequency: minutes between polls; 0 or less: none
    bool suppressErrors = false;  ///< SuppressErrors: failures go to the log instead of message boxes
    bool keepOfflineCopy = false; ///< KeepOfflineCopy
    int lastSync = 0;             ///< LastSync: seconds since 1970 of the last download merged offline
    ProxyParameters proxy;        ///< the program's proxy settings (the password still encoded)
    wxFileName backupsFolder;     ///< the offline copy's and the debug dump's folder
    bool defaultAlarms = false;   ///< defaultAlarms: events without alarm get the calendar's defaults
};

class CGoogleCalendarHandler : public CSyncCalendarHandler
{
public:
    /// Reads the calendar's settings, the proxy and the backups folder; queueOffline follows
    /// KeepOfflineCopy from here on.
    CGoogleCalendarHandler(wxConfigBase* config, const wchar_t* id);
    /// Stops the worker first (bounded: see CSyncWorker::Stop).
    ~CGoogleCalendarHandler() override;

    /// A handler that reads its own settings and carries this one's flags and descriptor values.
    CCalendarHandler* Clone() override;
    /// Starts the worker with a copy of the settings, when enabled and not running yet.
    void Start(WXWidget parent) override;
    /// Stores the flag; off stops the worker (on starts nothing: Start does).
    void SetEnabled(bool enable) override;
    /// Calendar, Email, Password, Poll frequency, Suppress errors, Keep offline copy and Use default
    /// Google Calendar alarms, filled from the current settings (the first three shown in the wizard).
    CPluginSetting** GetSettings() override;
    /// With a non-null list (a flag), takes the values of the descriptors GetSettings handed out (a
    /// password field left as it was keeps the stored form, a new one is stored encoded); then writes
    /// every key but LastSync.
    void ApplySettings(CPluginSetting** settings) override;
    wxString GetSettingsHelp() override;

    const GoogleSettings& GetGoogleSettings() const { return m_Settings; }
    /// Whether the worker runs.
    bool IsRunning() const { return m_Thread != nullptr; }

private:
    void ReadConfig();
    void WriteConfig();
    void StopThread();

    static constexpr int SETTING_COUNT = 7;
    CPluginSetting* m_Descriptors[SETTING_COUNT + 1]; ///< owned, null-terminated
    GoogleSettings m_Settings;
    CGoogleThread* m_Thread = nullptr; ///< owned while it runs
};
