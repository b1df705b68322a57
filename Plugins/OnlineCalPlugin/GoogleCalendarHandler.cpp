// Online calendar plug-in: the handler's settings and its worker's life.
#include "GoogleCalendarHandler.h"
#include "GoogleThread.h"
#include "PluginSetting.h"
#include "core/ConfigGroup.h"

#include <wx/config.h>
#include <wx/intl.h>

#include <memory>

// Moves one calendar's settings between the configuration, the options descriptors and the worker
// thread. The constructor reads them into m_Settings, GetSettings copies them into the
// descriptors, and ApplySettings takes the edited descriptors back and writes them out. Start
// hands the worker its own copy, so later edits never touch data the thread is using. The m_Thread
// pointer doubles as the running flag, and StopThread is the one place that clears it, reached
// from SetEnabled and the destructor.
const wchar_t* const GOOGLE_PLUGIN_NAME = L"Google Calendar";

namespace
{
// The settings' keys, in the order the handler writes them.
const wchar_t* const KEY_CALENDAR = L"Calendar";
const wchar_t* const KEY_EMAIL = L"Email";
const wchar_t* const KEY_PASSWORD = L"Password";
const wchar_t* const KEY_POLL_FREQUENCY = L"PollFrequency";
const wchar_t* const KEY_SUPPRESS_ERRORS = L"SuppressErrors";
const wchar_t* const KEY_KEEP_OFFLINE_COPY = L"KeepOfflineCopy";
const wchar_t* const KEY_DEFAULT_ALARMS = L"defaultAlarms";
const wchar_t* const KEY_LAST_SYNC = L"LastSync";

/// The descriptors' rows: where each shows and which field it holds.
enum SettingRow
{
    // These values index both m_Descriptors and the rows table in GetSettings, so a new setting
    // needs the same position in both and a larger SETTING_COUNT. ROW_DEFAULT_ALARMS, the last, is
    // 6 with a count of 7.
    ROW_CALENDAR,
    ROW_EMAIL,
    ROW_PASSWORD,
    ROW_POLL_FREQUENCY,
    ROW_SUPPRESS_ERRORS,
    ROW_KEEP_OFFLINE_COPY,
    ROW_DEFAULT_ALARMS,
};
} // namespace

CGoogleCalendarHandler::CGoogleCalendarHandler(wxConfigBase* config, const wchar_t* id)
    : CSyncCalendarHandler(config, id, GOOGLE_PLUGIN_NAME)
{
    for (int i = 0; i < SETTING_COUNT; ++i) m_Descriptors[i] = new CPluginSetting;
    m_Descriptors[SETTING_COUNT] = nullptr;
    Sorvandine_GetProxyParameters(&m_Settings.proxy);
    // The returned string is owned here and freed at the end of the constructor; on null the
    // folder stays unset.
    const std::unique_ptr<wxString> backups(Sorvandine_GetPath(PATH_BACKUPS));
    if (backups) m_Settings.backupsFolder = wxFileName::DirName(*backups);
    ReadConfig();
    // Has to follow ReadConfig, since until then keepOfflineCopy holds only its default.
    queueOffline = m_Settings.keepOfflineCopy;
}

CGoogleCalendarHandler::~CGoogleCalendarHandler()
{
    // Comes before any member is destroyed, because the worker was given a pointer to this
    // handler.
    StopThread();
    // The loop also visits the null terminator, where delete does nothing.
    for (CPluginSetting* descriptor : m_Descriptors) delete descriptor;
}

void CGoogleCalendarHandler::ReadConfig()
{
    // Without a configuration the defaults of GoogleSettings stay in force.
    if (!config) return;
    // The two groups nest in this order: for the id "7" the keys below are read from "Google
    // Calendar/7". Both objects must live until the last read.
    CConfigGroup plugin(config, pluginName);
    CConfigGroup calendar(config, id);
    m_Settings.calendar = config->Read(KEY_CALENDAR, wxString());
    m_Settings.email = config->Read(KEY_EMAIL, wxString());
    m_Settings.password = config->Read(KEY_PASSWORD, wxString());
    m_Settings.pollFrequency = static_cast<int>(config->ReadLong(KEY_POLL_FREQUENCY, 0));
    m_Settings.suppressErrors = config->ReadBool(KEY_SUPPRESS_ERRORS, false);
    m_Settings.keepOfflineCopy = config->ReadBool(KEY_KEEP_OFFLINE_COPY, false);
    m_Settings.defaultAlarms = config->ReadBool(KEY_DEFAULT_ALARMS, false);
    m_Settings.lastSync = static_cast<int>(config->ReadLong(KEY_LAST_SYNC, 0));
}

void CGoogleCalendarHandler::WriteConfig()
{
    if (!config) return;
    CConfigGroup plugin(config, pluginName);
    CConfigGroup calendar(config, id);
    config->Write(KEY_CALENDAR, m_Settings.calendar);
    config->Write(KEY_EMAIL, m_Settings.email);
    config->Write(KEY_PASSWORD, m_Settings.password);
    config->Write(KEY_POLL_FREQUENCY, m_Settings.pollFrequency);
    config->Write(KEY_SUPPRESS_ERRORS, m_Settings.suppressErrors);
    config->Write(KEY_KEEP_OFFLINE_COPY, m_Settings.keepOfflineCopy);
    // LastSync is not written: m_Settings holds the value read at construction, which could
    // replace a newer one.
    config->Write(KEY_DEFAULT_ALARMS, m_Settings.defaultAlarms);
}

CCalendarHandler* CGoogleCalendarHandler::Clone()
{
    auto* clone = new CGoogleCalendarHandler(config, id.wc_str());
    clone->CopyFrom(*this);
    // Copies the objects, not the pointers, so each handler deletes its own descriptors.
    for (int i = 0; i < SETTING_COUNT; ++i) *clone->m_Descriptors[i] = *m_Descriptors[i];
    return clone;
}

void CGoogleCalendarHandler::Start(WXWidget)
{
    // A second call while the worker runs does nothing. To pass on changed settings, call
    // SetEnabled(false), SetEnabled(true) and then Start.
    if (!enabled || m_Thread) return;
    auto thread = std::make_unique<CGoogleThread>(this, std::make_unique<GoogleSettings>(m_Settings));
    wxThreadError error = thread->Create();
    if (error == wxTHREAD_NO_ERROR) error = thread->wxThread::Run();
    if (error != wxTHREAD_NO_ERROR)
    {
        SyncLog(this, LOG_ERROR, L"Unable to start the google thread (%i)", static_cast<int>(error));
        // The unique_ptr frees the thread object here, and m_Thread stays null, so Start can be
        // tried again.
        return;
    }
    m_Thread = thread.release();
}

void CGoogleCalendarHandler::SetEnabled(bool enable)
{
    enabled = enable;
    if (!enable) StopThread();
}

void CGoogleCalendarHandler::StopThread()
{
    if (!m_Thread) return;
    m_Thread->Stop(m_Thread);
    delete m_Thread;
    m_Thread = nullptr;
}

CPluginSetting** CGoogleCalendarHandler::GetSettings()
{
    const struct
    {
        wxString label;
        int type;
        bool inWizard;
    } rows[SETTING_COUNT] = {
        {_("Calendar"), SettingType::TEXT, true},
        {_("Email"), SettingType::EMAIL, true},
        {_("Password"), SettingType::PASSWORD, true},
        {_("Poll frequency"), SettingType::INTEGER, false},
        {_("Suppress errors"), SettingType::BOOL, false},
        {_("Keep offline copy"), SettingType::BOOL, false},
        {_("Use default Google Calendar alarms"), SettingType::BOOL, false},
    };
    for (int i = 0; i < SETTING_COUNT; ++i)
    {
        m_Descriptors[i]->label = rows[i].label;
        m_Descriptors[i]->type = rows[i].type;
        m_Descriptors[i]->showInWizard = rows[i].inWizard;
    }
    // Values are refilled on every call, so edits not yet taken by ApplySettings are overwritten.
    m_Descriptors[ROW_CALENDAR]->textValue = m_Settings.calendar;
    m_Descriptors[ROW_EMAIL]->textValue = m_Settings.email;
    m_Descriptors[ROW_PASSWORD]->textValue = m_Settings.password;
    m_Descriptors[ROW_POLL_FREQUENCY]->intValue = m_Settings.pollFrequency;
    m_Descriptors[ROW_SUPPRESS_ERRORS]->boolValue = m_Settings.suppressErrors;
    m_Descriptors[ROW_KEEP_OFFLINE_COPY]->boolValue = m_Settings.keepOfflineCopy;
    m_Descriptors[ROW_DEFAULT_ALARMS]->boolValue = m_Settings.defaultAlarms;
    return m_Descriptors;
}

void CGoogleCalendarHandler::ApplySettings(CPluginSetting** settings)
{
    // The list is a flag: the host edits the descriptors GetSettings handed out, which are these.
    if (settings)
    {
        // GetSettings must have filled the descriptors beforehand, otherwise their initial
        // contents would replace the current settings.
        CPluginSetting* const* values = m_Descriptors;
        m_Settings.calendar = values[ROW_CALENDAR]->textValue;
        m_Settings.email = values[ROW_EMAIL]->textValue;
        // The field shows the stored form: text that differs from it is a newly typed password.
        if (values[ROW_PASSWORD]->textValue != m_Settings.password)
        {
            // Encoded only when changed: an untouched field already holds the encoded form, and
            // encoding that again would spoil the stored password.
            m_Settings.password = values[ROW_PASSWORD]->textValue;
            Sorvandine_Encode(m_Settings.password, true);
        }
        m_Settings.pollFrequency = values[ROW_POLL_FREQUENCY]->intValue;
        m_Settings.suppressErrors = values[ROW_SUPPRESS_ERRORS]->boolValue;
        m_Settings.keepOfflineCopy = values[ROW_KEEP_OFFLINE_COPY]->boolValue;
        m_Settings.defaultAlarms = values[ROW_DEFAULT_ALARMS]->boolValue;
    }
    // Also runs for a null list, which saves the current settings unchanged.
    WriteConfig();
}

wxString CGoogleCalendarHandler::GetSettingsHelp()
{
    return _("Choose the name of the calendar, email and password for your Google account.\nYou can also leave the "
             "calendar field empty if you only have a one calendar.");
}
