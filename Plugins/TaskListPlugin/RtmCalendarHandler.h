// Task list plug-in: CRtmCalendarHandler, one calendar of tasks on the task service. It holds the
// calendar's settings (List, PollFrequency, SuppressErrors, KeepOfflineCopy, LastSync in the group
// "Remember The Milk/<id>"; the token shared by every such calendar in "Remember The Milk"), offers them
// as four descriptors, has the program authorized on the GUI thread before its worker starts, and
// starts and stops the worker (CRtmThread).
#pragma once

#include "RtmSettings.h"
#include "SyncCalendarHandler.h"

class CPluginSetting;
class CRtmThread;

class CRtmCalendarHandler : public CSyncCalendarHandler
{
public:
    /// Reads the calendar's settings; queueOffline follows KeepOfflineCopy from now on.
    CRtmCalendarHandler(wxConfigBase* config, const wchar_t* id);
    /// Stops the worker first.
    ~CRtmCalendarHandler() override;

    /// A handler of the same calendar that reads its settings from the file and carries this one's flags
    /// and descriptor values.
    CCalendarHandler* Clone() override;
    /// Once enabled and not running: authorizes (boxes and the browser for a new account, on the GUI
    /// thread), then starts the worker with a copy of the settings and the token. Nothing when the
    /// authorization fails; the next start tries again.
    void Start(WXWidget parent) override;
    /// False stops the worker; true starts nothing.
    void SetEnabled(bool enable) override;
    CPluginSetting** GetSettings() override;
    void ApplySettings(CPluginSetting** settings) override;
    /// Authorizes a new account while the settings are shown (the result is not used).
    void OnShowSettings(CPluginSetting** settings) override;
    wxString GetSettingsHelp() override;

    /// Reads AuthToken (decoded) and the calendar's keys.
    void LoadSettings();
    /// Writes List, PollFrequency, SuppressErrors and KeepOfflineCopy.
    void SaveSettings();

    const RtmSettings& GetRtmSettings() const { return m_Settings; }
    bool IsRunning() const { return m_Thread != nullptr; }

private:
    void StopThread();
    wxString CalendarGroup() const;

    static constexpr int DESCRIPTOR_COUNT = 4;
    CPluginSetting* m_Descriptors[DESCRIPTOR_COUNT + 1];
    RtmSettings m_Settings;
    CRtmThread* m_Thread = nullptr;
};
