// Test plug-in "Sync Probe": an online calendar on the netsync base whose service is the local fake
// services. It is built like the online plug-ins (hidden symbols, seven exports, the netsync base
// compiled in) and keeps to their patterns: the handler queues, its worker talks to the service,
// merges downloads with the offline copy and hands the results to the host. Its service:
//   GET    ORIGIN/probe/connect          (Connect)
//   GET    ORIGIN/probe/items[?since=T]  (Synchronize: a VCALENDAR of VEVENTs; STATUS:CANCELLED ones
//                                         are deletions)
//   PUT    ORIGIN/probe/items/UID        (Upload: the VEVENT; the reply is the stored VEVENT)
//   DELETE ORIGIN/probe/items/UID        (Delete)
#pragma once

#include "SorvandineExports.h"
#include "SyncCalendarHandler.h"

#include <wx/string.h>

#include <memory>

class CPluginSetting;
class CProbeThread;

/// The plug-in's name: its identity and the group of its settings.
extern const wchar_t* const PROBE_PLUGIN_NAME; // "Sync Probe"

/// The settings of one probe calendar, copied into its worker when it starts.
struct ProbeSettings
{
    wxString origin;       ///< Origin: where the service is ("https://127.0.0.1:port")
    int pollFrequency = 0; ///< PollFrequency, minutes
    bool keepOfflineCopy = false;
    bool suppressErrors = false;
    int lastSync = 0; ///< LastSync, seconds since 1970
    ProxyParameters proxy;
    wxString backupsFolder;
};

class CProbeHandler : public CSyncCalendarHandler
{
public:
    CProbeHandler(wxConfigBase* config, const wchar_t* id);
    /// Stops the worker first.
    ~CProbeHandler() override;

    void Start(WXWidget parent) override;
    void SetEnabled(bool enable) override;
    CPluginSetting** GetSettings() override;
    void ApplySettings(CPluginSetting** settings) override;

    ProbeSettings settings;

private:
    void StopThread();
    void ReadConfig();

    CPluginSetting* m_Descriptors[5];
    CProbeThread* m_Thread = nullptr;
};
