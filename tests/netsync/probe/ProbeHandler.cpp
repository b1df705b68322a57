// Test plug-in "Sync Probe": the handler, its settings and its worker's life.
#include "ProbeHandler.h"
#include "PluginSetting.h"
#include "ProbeThread.h"

#include <wx/config.h>

// Connects one probe calendar to its saved settings and owns the worker that syncs it. The
// constructor loads the settings, Start copies them into a new worker, and StopThread ends that
// worker on disabling or destruction. GetSettings and ApplySettings exchange the editable values
// through four descriptors whose order both must share.
const wchar_t* const PROBE_PLUGIN_NAME = L"Sync Probe";

CProbeHandler::CProbeHandler(wxConfigBase* config, const wchar_t* id)
    : CSyncCalendarHandler(config, id, PROBE_PLUGIN_NAME)
{
    // The fifth entry stays null and ends the list that GetSettings returns. The handler keeps
    // ownership of the descriptors, so callers must not delete them.
    for (int i = 0; i < 4; ++i) m_Descriptors[i] = new CPluginSetting;
    m_Descriptors[4] = nullptr;
    Sorvandine_GetProxyParameters(&settings.proxy);
    std::unique_ptr<wxString> backups(Sorvandine_GetPath(PATH_BACKUPS));
    settings.backupsFolder = *backups;
    ReadConfig();
    // Must follow ReadConfig, as the flag is still false before it.
    queueOffline = settings.keepOfflineCopy;
}

CProbeHandler::~CProbeHandler()
{
    // The worker holds a plain pointer to this handler, so it has to be gone before any member is.
    StopThread();
    for (CPluginSetting* descriptor : m_Descriptors) delete descriptor;
}

// With id 7 the origin is read from "/Sync Probe/7/Origin". Absent keys give an empty text, 0 or
// false; without a config the defaults of ProbeSettings remain.
void CProbeHandler::ReadConfig()
{
    if (!config) return;
    const wxString group = wxS("/") + pluginName + wxS("/") + id + wxS("/");
    settings.origin = config->Read(group + wxS("Origin"), wxString());
    settings.pollFrequency = config->ReadLong(group + wxS("PollFrequency"), 0);
    settings.keepOfflineCopy = config->ReadBool(group + wxS("KeepOfflineCopy"), false);
    settings.suppressErrors = config->ReadBool(group + wxS("SuppressErrors"), false);
    settings.lastSync = config->ReadLong(group + wxS("LastSync"), 0);
}

void CProbeHandler::Start(WXWidget)
{
    // m_Thread stays set until StopThread clears it, so a repeated Start creates no second worker.
    if (!enabled || m_Thread) return;
    auto thread = std::make_unique<CProbeThread>(this, settings);
    const wxThreadError error = thread->Create();
    // Both bases of the worker have a Run, hence the qualified call. On failure the unique_ptr
    // deletes the thread and m_Thread stays null, so Start can be tried again.
    if (error != wxTHREAD_NO_ERROR || thread->wxThread::Run() != wxTHREAD_NO_ERROR)
    {
        SyncLog(this, LOG_ERROR, L"Unable to start the probe thread (%i)", static_cast<int>(error));
        return;
    }
    m_Thread = thread.release();
}

void CProbeHandler::SetEnabled(bool enable)
{
    enabled = enable;
    if (!enable) StopThread();
}

void CProbeHandler::StopThread()
{
    if (!m_Thread) return;
    m_Thread->Stop(m_Thread);
    delete m_Thread;
    m_Thread = nullptr;
}

CPluginSetting** CProbeHandler::GetSettings()
{
    const struct
    {
        const wchar_t* label;
        int type;
    } rows[] = {{L"Origin", SettingType::TEXT},
                {L"Poll frequency", SettingType::INTEGER},
                {L"Keep offline copy", SettingType::BOOL},
                {L"Suppress errors", SettingType::BOOL}};
    for (int i = 0; i < 4; ++i)
    {
        m_Descriptors[i]->label = rows[i].label;
        m_Descriptors[i]->type = rows[i].type;
    }
    m_Descriptors[0]->textValue = settings.origin;
    m_Descriptors[1]->intValue = settings.pollFrequency;
    m_Descriptors[2]->boolValue = settings.keepOfflineCopy;
    m_Descriptors[3]->boolValue = settings.suppressErrors;
    return m_Descriptors;
}

// Null values skip the copying but still save the current settings. A running worker keeps the
// copy it was started with. LastSync is left out because the worker writes it itself.
void CProbeHandler::ApplySettings(CPluginSetting** values)
{
    if (values)
    {
        settings.origin = values[0]->textValue;
        settings.pollFrequency = values[1]->intValue;
        settings.keepOfflineCopy = values[2]->boolValue;
        settings.suppressErrors = values[3]->boolValue;
    }
    if (!config) return;
    const wxString group = wxS("/") + pluginName + wxS("/") + id + wxS("/");
    config->Write(group + wxS("Origin"), settings.origin);
    config->Write(group + wxS("PollFrequency"), settings.pollFrequency);
    config->Write(group + wxS("KeepOfflineCopy"), settings.keepOfflineCopy);
    config->Write(group + wxS("SuppressErrors"), settings.suppressErrors);
}
