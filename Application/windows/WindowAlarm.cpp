// Skin windows: the alarm window.
#include "windows/WindowAlarm.h"
#include "core/Config.h"
#include "core/Log.h"
#include "core/Util.h"

CWindowAlarm::CWindowAlarm() : CWindowContainer(wxS("Alarm"), wxEmptyString) {}
CWindowAlarm::~CWindowAlarm() = default;

void CWindowAlarm::ReadAlarms() { SORVANDINE_NOT_BUILT_YET(); }

void CWindowAlarm::RemoveAlarm(const wxString&) { SORVANDINE_NOT_BUILT_YET(); }

void CWindowAlarm::DismissAlarm(const wxString& uid)
{
    SORVANDINE_NOT_BUILT_YET();
    m_DueAlarms.Remove(uid);
    if (m_DueAlarms.empty()) Hide(false);
}

void CWindowAlarm::SnoozeAlarm(const wxString& uid, wxTimeSpan span)
{
    if (CConfig* config = CConfig::Get()) config->SetAlarmSnoozeTime(CUtil::Now() + span, uid);
    if (m_DueAlarms.Index(uid) != wxNOT_FOUND) m_DueAlarms.Remove(uid);
    if (m_DueAlarms.empty()) Hide(false);
}

void CWindowAlarm::Update(bool force)
{
    if (m_DueAlarms.empty())
        Hide(false);
    else if (force || GetState() != WINDOW_STATE_SHOWN)
        Show();
}
