// Task list plug-in: the calendar handler, its settings and its worker's life.
#include "RtmCalendarHandler.h"
#include "PluginSetting.h"
#include "RtmClient.h"
#include "RtmThread.h"

#include <curl/curl.h>
#include <wx/config.h>
#include <wx/intl.h>

#include <memory>

// Keeps one calendar's settings in memory and in the configuration, and runs at most one worker
// thread for it. The constructor fills the settings from the program and the configuration; the
// settings dialog reads them through the descriptors and returns them to be saved. Starting
// authorizes first, takes the token from the configuration and then hands the settings to the
// worker. Disabling or destroying the handler stops that worker, after which it can be started
// anew.
const wchar_t* const RTM_PLUGIN_NAME = L"Remember The Milk";

CRtmCalendarHandler::CRtmCalendarHandler(wxConfigBase* config, const wchar_t* id)
    : CSyncCalendarHandler(config, id, RTM_PLUGIN_NAME)
{
    for (int i = 0; i < DESCRIPTOR_COUNT; ++i) m_Descriptors[i] = new CPluginSetting;
    // The extra last entry stays null and ends the list GetSettings returns; deleting it in the
    // destructor does nothing.
    m_Descriptors[DESCRIPTOR_COUNT] = nullptr;
    Sorvandine_GetProxyParameters(&m_Settings.proxy);
    // The returned string is owned here and may be null, in which case backupsFolder keeps its
    // default.
    std::unique_ptr<wxString> backups(Sorvandine_GetPath(PATH_BACKUPS));
    if (backups) m_Settings.backupsFolder = *backups;
    // libcurl counts these calls, so each handler's init is matched by one cleanup in its
    // destructor.
    curl_global_init(CURL_GLOBAL_ALL);
    LoadSettings();
    queueOffline = m_Settings.keepOfflineCopy;
}

CRtmCalendarHandler::~CRtmCalendarHandler()
{
    // The worker must end before the descriptors and libcurl's global state go away.
    StopThread();
    for (CPluginSetting* descriptor : m_Descriptors) delete descriptor;
    curl_global_cleanup();
}

// The leading slash makes the path absolute, whatever the configuration's current path: id "7"
// gives "/Remember The Milk/7/".
wxString CRtmCalendarHandler::CalendarGroup() const { return wxS("/") + pluginName + wxS("/") + id + wxS("/"); }

void CRtmCalendarHandler::LoadSettings()
{
    if (!config) return;
    wxString token = config->Read(wxS("/") + pluginName + wxS("/AuthToken"), wxString());
    // An older version stored the token in the clear.
    if (token.StartsWith(wxS("rs:"))) Sorvandine_Decode(token, true);
    m_Settings.authToken = token;
    const wxString group = CalendarGroup();
    m_Settings.list = config->Read(group + wxS("List"), wxString());
    m_Settings.pollFrequency = static_cast<int>(config->ReadLong(group + wxS("PollFrequency"), 0));
    m_Settings.suppressErrors = config->ReadBool(group + wxS("SuppressErrors"), false);
    m_Settings.keepOfflineCopy = config->ReadBool(group + wxS("KeepOfflineCopy"), false);
    m_Settings.lastSync = static_cast<int>(config->ReadLong(group + wxS("LastSync"), 0));
}

// LastSync and the token are not written here, so saving leaves their stored values alone.
void CRtmCalendarHandler::SaveSettings()
{
    if (!config) return;
    const wxString group = CalendarGroup();
    config->Write(group + wxS("List"), m_Settings.list);
    config->Write(group + wxS("PollFrequency"), m_Settings.pollFrequency);
    config->Write(group + wxS("SuppressErrors"), m_Settings.suppressErrors);
    config->Write(group + wxS("KeepOfflineCopy"), m_Settings.keepOfflineCopy);
}

CCalendarHandler* CRtmCalendarHandler::Clone()
{
    auto clone = new CRtmCalendarHandler(config, id.wc_str());
    clone->CopyFrom(*this);
    // Copies the values, not the pointers: each handler deletes its own descriptors.
    for (int i = 0; i < DESCRIPTOR_COUNT; ++i) *clone->m_Descriptors[i] = *m_Descriptors[i];
    return clone;
}

void CRtmCalendarHandler::Start(WXWidget)
{
    if (!enabled || m_Thread) return;
    {
        // The client borrows this handler and its settings, and is gone before the worker is
        // created.
        CRtmClient client(this, &m_Settings, false);
        if (!client.Authorize()) return;
    }
    if (config)
    {
        // Authorize writes the token to the configuration only, so m_Settings may still hold an
        // older one.
        wxString token = config->Read(wxS("/") + pluginName + wxS("/AuthToken"), wxString());
        if (token.StartsWith(wxS("rs:"))) Sorvandine_Decode(token, true);
        m_Settings.authToken = token;
    }
    auto thread = std::make_unique<CRtmThread>(this, m_Settings);
    const wxThreadError created = thread->Create();
    // Run is tried only after Create succeeded, so error holds the first failure.
    const wxThreadError error = created != wxTHREAD_NO_ERROR ? created : thread->wxThread::Run();
    if (error != wxTHREAD_NO_ERROR)
    {
        SyncLog(this, LOG_ERROR, L"Unable to start the RTM thread (%i)", static_cast<int>(error));
        return;
    }
    // From here StopThread deletes the thread; on the failure path above, the unique_ptr does.
    m_Thread = thread.release();
}

void CRtmCalendarHandler::SetEnabled(bool enable)
{
    enabled = enable;
    if (!enable) StopThread();
}

void CRtmCalendarHandler::StopThread()
{
    // Makes a repeated stop harmless, such as disabling followed by destruction.
    if (!m_Thread) return;
    m_Thread->Stop(m_Thread);
    delete m_Thread;
    // Null marks the worker as not running, which lets Start create another.
    m_Thread = nullptr;
}

CPluginSetting** CRtmCalendarHandler::GetSettings()
{
    // The row order is fixed: the indexes 0 to 3 below and in ApplySettings rely on it.
    const struct
    {
        wxString label;
        int type;
        bool inWizard;
    } rows[DESCRIPTOR_COUNT] = {{_("List"), SettingType::TEXT, true},
                                {_("Poll frequency"), SettingType::INTEGER, false},
                                {_("Suppress errors"), SettingType::BOOL, false},
                                {_("Keep offline copy"), SettingType::BOOL, false}};
    for (int i = 0; i < DESCRIPTOR_COUNT; ++i)
    {
        m_Descriptors[i]->label = rows[i].label;
        m_Descriptors[i]->type = rows[i].type;
        m_Descriptors[i]->showInWizard = rows[i].inWizard;
    }
    m_Descriptors[0]->textValue = m_Settings.list;
    m_Descriptors[1]->intValue = m_Settings.pollFrequency;
    m_Descriptors[2]->boolValue = m_Settings.suppressErrors;
    m_Descriptors[3]->boolValue = m_Settings.keepOfflineCopy;
    return m_Descriptors;
}

void CRtmCalendarHandler::ApplySettings(CPluginSetting** settings)
{
    // With null the current settings are kept and still saved.
    if (settings)
    {
        m_Settings.list = settings[0]->textValue;
        m_Settings.pollFrequency = settings[1]->intValue;
        m_Settings.suppressErrors = settings[2]->boolValue;
        m_Settings.keepOfflineCopy = settings[3]->boolValue;
    }
    SaveSettings();
}

void CRtmCalendarHandler::OnShowSettings(CPluginSetting**)
{
    // A token gained here reaches m_Settings when Start reads it back.
    CRtmClient client(this, &m_Settings, false);
    client.Authorize();
}

wxString CRtmCalendarHandler::GetSettingsHelp()
{
    return _("Choose the name of the task list from the Remember The Milk. You can also leave the field empty if "
             "you want to get all your lists.");
}
