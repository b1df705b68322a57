// Skin windows: the alarm window: its list of coming alarms, the tick that finds the due ones (when the
// next is due, at least every ten seconds), placing and showing, the alarm sound, dismissing and snoozing.
#include "windows/special/WindowAlarm.h"
#include "windows/special/AlarmDueTexts.h"
#include "windows/shell/WindowHost.h"
#include "windows/shell/WindowPlacement.h"
#include "core/Config.h"
#include "core/Log.h"
#include "core/ProgramPaths.h"
#include "core/Util.h"
#include "data/ComponentStore.h"
#include "data/SorvandineExports.h"
#include "platform/DisplayInfo.h"

#include <libical/ical.h>
#include <wx/filename.h>

#include <algorithm>

namespace
{
/// The first tick's delay, and the wait while something changed or a sound holds the audio device.
constexpr int ALARM_TICK_MS = 1000;
/// The longest wait between two ticks: a clock set forward or back (or a sleep of the computer, which the
/// timer does not count) is seen within it.
constexpr int64_t ALARM_LONGEST_WAIT_MS = 10 * 1000;
/// How often a shown alarm window is laid out and drawn again.
constexpr int64_t ALARM_REFRESH_MS = 60 * 1000;
/// The item property that keeps when the item's alarm was last acknowledged.
constexpr const char* LAST_ACK_PROPERTY = "X-SORVANDINE-LASTALARMACK";

int64_t ToMs(const wxDateTime& time) { return time.GetValue().GetValue(); }
wxDateTime FromMs(int64_t ms) { return wxDateTime(wxLongLong(ms)); }

/// The URL of the first ATTACH of the item's first VALARM when that alarm plays a sound; else empty.
wxString AlarmSound(icalcomponent* component)
{
    icalcomponent* alarm = icalcomponent_get_first_component(component, ICAL_VALARM_COMPONENT);
    if (!alarm) return wxString();
    icalproperty* action = icalcomponent_get_first_property(alarm, ICAL_ACTION_PROPERTY);
    if (!action || icalproperty_get_action(action) != ICAL_ACTION_AUDIO) return wxString();
    icalproperty* attach = icalcomponent_get_first_property(alarm, ICAL_ATTACH_PROPERTY);
    icalattach* value = attach ? icalproperty_get_attach(attach) : nullptr;
    if (!value || !icalattach_get_is_url(value)) return wxString();
    const char* url = icalattach_get_url(value);
    return url ? wxString::FromUTF8(url) : wxString();
}

bool EarlierFirst(const std::unique_ptr<AlarmEntry>& a, const std::unique_ptr<AlarmEntry>& b)
{
    return a->time < b->time;
}
} // namespace

CWindowAlarm::CWindowAlarm(CSkin* skin) : CWindowContainer(wxS("Alarm"), skin) { Init(); }

CWindowAlarm::CWindowAlarm(const CSkinContext& context) : CWindowContainer(wxS("Alarm"), wxString(), context)
{
    Init();
}

void CWindowAlarm::Init()
{
    // An alarm is never see-through, never lets clicks pass and, by default, stays above other windows.
    m_NormalAlpha = 255;
    m_MouseOverAlpha = 255;
    m_ClickThrough = false;
    const CConfig* config = Context().Settings();
    m_ZOrder = (!config || config->KeepAlarmOnTop) ? WINDOW_POSITION_ON_TOP : WINDOW_POSITION_NORMAL;
    m_AlarmTimer.SetOwner(this, ID_TIMER_ALARM);
    Bind(wxEVT_TIMER, &CWindowAlarm::OnTimer, this, ID_TIMER_ALARM);
    m_AlarmTimer.StartOnce(ALARM_TICK_MS);
    m_TickDue = ToMs(CUtil::Now()) + ALARM_TICK_MS;
}

CWindowAlarm::~CWindowAlarm()
{
    m_AlarmTimer.Stop();
    m_PendingAlarms.clear();
    StopSound();
}

CComponentStore* CWindowAlarm::GetStore() const { return Context().Store(); }

void CWindowAlarm::StopSound()
{
    CWindowImplWin32::StopSound(m_SoundDevice);
    m_SoundDevice = 0;
}

void CWindowAlarm::ReadAlarms()
{
    m_PendingAlarms.clear();
    m_DueIsStart = false;
    const CConfig* config = Context().Settings();
    if (CComponentStore* store = GetStore())
        for (const auto& [key, entry] : store->GetComponents())
        {
            if (!entry || !entry->component || !entry->alarmTime.IsValid()) continue;
            auto alarm = std::make_unique<AlarmEntry>();
            alarm->uid = CUtil::GetUID(entry->component);
            alarm->time = ToMs(entry->alarmTime);
            const wxDateTime snoozed = config ? config->GetAlarmSnoozeTime(alarm->uid) : wxDateTime();
            if (snoozed.IsValid() && ToMs(snoozed) > alarm->time)
            {
                alarm->time = ToMs(snoozed);
                LogTime(LOG_DEBUG, wxString::Format(wxS("Snoozed alarm for %s until "), alarm->uid), snoozed, false);
            }
            alarm->sound = AlarmSound(entry->component);
            LogTime(LOG_DEBUG, wxS("New alarm on "), FromMs(alarm->time), false);
            const auto at = std::upper_bound(m_PendingAlarms.begin(), m_PendingAlarms.end(), alarm, EarlierFirst);
            m_PendingAlarms.insert(at, std::move(alarm));
        }
    ScheduleTick();
    if (m_DefaultSound.empty())
    {
        wxFileName file(config ? config->DefaultAlarmFile : wxString(wxS("resources/alarm.wav")));
        file.MakeAbsolute(CProgramPaths::Get(PATH_PROGRAM));
        file.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_TILDE);
        m_DefaultSound = file.GetFullPath();
    }
}

void CWindowAlarm::RemoveAlarm(const wxString& uid)
{
    const auto found = std::find_if(m_PendingAlarms.begin(), m_PendingAlarms.end(),
                                    [&](const std::unique_ptr<AlarmEntry>& a) { return a->uid.IsSameAs(uid, false); });
    if (found != m_PendingAlarms.end()) m_PendingAlarms.erase(found);
    m_DueIsStart = false;
    ScheduleTick();
}

void CWindowAlarm::OnTimer(wxTimerEvent&)
{
    Tick();
    ScheduleTick(true);
}

int64_t CWindowAlarm::NextTickWait() const
{
    const bool soundHeld = m_SoundDevice != 0 || CWindowImplWin32::IsSoundDeviceOpen();
    if (m_Changed || !m_DueIsStart || soundHeld) return ALARM_TICK_MS;
    const int64_t now = ToMs(CUtil::Now());
    int64_t wait = ALARM_LONGEST_WAIT_MS;
    // The due alarms are the start of the list: the first one after them is the next to come due.
    if (m_DueAlarms.size() < m_PendingAlarms.size())
        wait = std::min(wait, m_PendingAlarms[m_DueAlarms.size()]->time - now);
    if (IsShown() && m_NextRefresh > 0) wait = std::min(wait, m_NextRefresh - now);
    return std::max<int64_t>(wait, 1);
}

void CWindowAlarm::ScheduleTick(bool restart)
{
    // A one-shot timer has stopped when it fired; else only a running timer is moved (one stopped from
    // outside stays stopped).
    if (!restart && !m_AlarmTimer.IsRunning()) return;
    const int64_t wait = NextTickWait();
    const int64_t due = ToMs(CUtil::Now()) + wait;
    // A change never puts off a tick already coming sooner (commits in a row would keep it away).
    if (!restart && m_TickDue > 0 && m_TickDue <= due) return;
    m_TickDue = due;
    m_AlarmTimer.StartOnce(static_cast<int>(wait));
}

void CWindowAlarm::Tick()
{
    // A sound that ended lets the audio device go: an open device keeps a thread of the audio library (and
    // the sound server) busy mixing silence for as long as the program runs.
    if (m_SoundDevice != 0 && !CWindowImplWin32::IsSoundPlaying(m_SoundDevice)) StopSound();
    if (m_SoundDevice == 0) CWindowImplWin32::ReleaseSoundDevice();

    const int64_t now = ToMs(CUtil::Now());
    const size_t before = m_DueAlarms.size();
    // The due alarms are the start of the time-ordered list. While the list is as the last tick found it,
    // only the alarms at the edge of that start are looked at (a calendar read for the first time may have
    // thousands of alarms due at once); the due list is written again only when it differs.
    size_t due = 0;
    if (m_DueIsStart)
    {
        due = before;
        while (due < m_PendingAlarms.size() && m_PendingAlarms[due]->time <= now) ++due;
        while (due > 0 && m_PendingAlarms[due - 1]->time > now) --due; // the clock went back
    }
    else
    {
        while (due < m_PendingAlarms.size() && m_PendingAlarms[due]->time <= now) ++due;
        for (size_t i = 0; i < due && i < before; ++i)
            if (m_DueAlarms[i] != m_PendingAlarms[i]->uid)
            {
                m_DueAlarms.Clear();
                break;
            }
    }
    if (due != m_DueAlarms.size())
    {
        m_DueAlarms.Clear();
        m_DueAlarms.reserve(due);
        for (size_t i = 0; i < due; ++i) m_DueAlarms.Add(m_PendingAlarms[i]->uid);
    }
    m_DueIsStart = true;
    if (Update(m_Changed || m_DueAlarms.size() != before))
    {
        wxString sound;
        for (size_t i = 0; i < due && sound.empty(); ++i) sound = m_PendingAlarms[i]->sound;
        // Only a local file plays: a sound the item names elsewhere gives way to the default one.
        const wxString file = CWindowImplWin32::ChooseSound(sound, m_DefaultSound);
        if (!file.empty())
        {
            StopSound();
            m_SoundDevice = CWindowImplWin32::PlaySound(file);
        }
        m_NextRefresh = now + ALARM_REFRESH_MS;
    }
    else if (IsShown() && now >= m_NextRefresh)
    {
        if (!RefreshDueTexts())
        {
            Layout();
            Redraw(true, false);
        }
        UpdateZOrder();
        m_NextRefresh = now + ALARM_REFRESH_MS;
    }
    if (m_NextRefresh > 0) m_NextRefresh -= m_NextRefresh % 1000;
}

bool CWindowAlarm::RefreshDueTexts()
{
    // A window sized by its rows may take another width with other texts.
    if (m_ConfiguredSize.x < 1) return false;
    bool changed = false;
    for (const auto& item : Items)
    {
        auto* list = dynamic_cast<CAlarmDueTexts*>(item.get());
        if (!list) continue;
        switch (list->RefreshDueTexts())
        {
        case CAlarmDueTexts::Result::REBUILD: return false;
        case CAlarmDueTexts::Result::CHANGED: changed = true; break;
        case CAlarmDueTexts::Result::KEPT: break;
        }
    }
    if (changed) Redraw(false, false);
    return true;
}

bool CWindowAlarm::Update(bool force)
{
    if (m_DueAlarms.empty())
    {
        m_Unshowable = false;
        if (IsShown()) Hide(false);
        return false;
    }
    if (!force && (IsShown() || m_Unshowable)) return false;
    m_Unshowable = !Layout();
    if (m_Unshowable)
    {
        // Nothing to show (a skin without items, no display): the alarm still sounds and stays due.
        LogWarning(wxS("CWindowAlarm::Update(): The alarm window has no size; the alarm only sounds."));
    }
    else
    {
        const CConfig* config = Context().Settings();
        const wxString skin = GetSkinName();
        const bool stored = config && config->WindowPositionX.IsSet(skin, Id);
        const wxPoint position = WindowPlacement::AlarmPosition(
            stored, stored ? config->GetWindowPosition(skin, Id) : wxPoint(), m_Position, m_Size, Context().Displays());
        Move(position.x, position.y, true);
        UpdateZOrder();
        Redraw(true, true);
        // In the "Copy" mode the delayed redraw shows the window once it has the background.
        if (GetTransparencyMode() != TRANSPARENCY_COPY) Show();
    }
    m_Changed = false;
    return true;
}

void CWindowAlarm::DismissAlarm(const wxString& uid)
{
    StopSound();
    if (m_DueAlarms.Index(uid, true) != wxNOT_FOUND)
    {
        CComponentStore* store = GetStore();
        ComponentEntry* entry = store ? store->FindComponent(uid) : nullptr;
        if (entry && entry->component)
        {
            icalcomponent* component = entry->component;
            if (icalproperty* old = CUtil::FindXProperty(component, LAST_ACK_PROPERTY))
            {
                icalcomponent_remove_property(component, old);
                icalproperty_free(old);
            }
            const wxDateTime now = CUtil::Now();
            const icaltimetype ack = CUtil::DateTimeToIcal(now, false);
            CUtil::AddXProperty(component, LAST_ACK_PROPERTY, wxString::FromUTF8(icaltime_as_ical_string(ack)));
            CUtil::SetDateTimeProperty(component, ICAL_LASTMODIFIED_PROPERTY, &now, false);
            // The commit recomputes the item's alarm from the acknowledgement and rebuilds this list.
            const std::vector<CCalendarHandler*> calendars = entry->calendars;
            store->AddComponent(icalcomponent_new_clone(component), calendars, MODE_WRITE | MODE_OVERWRITE);
            store->FlushComponents();
        }
        else
        {
            // Nothing will move the alarm on: it must not come back at the next tick.
            const auto found = std::find_if(m_PendingAlarms.begin(), m_PendingAlarms.end(),
                                            [&](const std::unique_ptr<AlarmEntry>& a) { return a->uid == uid; });
            if (found != m_PendingAlarms.end()) m_PendingAlarms.erase(found);
        }
        m_DueAlarms.Remove(uid);
        m_DueIsStart = false;
        m_Changed = true;
    }
    if (CConfig* config = Context().Settings())
        if (config->SetAlarmSnoozeTime(wxInvalidDateTime, uid)) config->WriteAlarmSnoozeTimes();
    if (m_DueAlarms.empty())
    {
        Hide(false);
        m_Changed = false;
    }
    ScheduleTick();
}

void CWindowAlarm::SnoozeAlarm(const wxString& uid, wxTimeSpan span)
{
    StopSound();
    const wxDateTime until = CUtil::Now() + span;
    CComponentStore* store = GetStore();
    if (ComponentEntry* entry = store ? store->FindComponent(uid) : nullptr)
    {
        entry->alarmTime = until;
        if (CConfig* config = Context().Settings())
        {
            config->SetAlarmSnoozeTime(until, uid);
            config->WriteAlarmSnoozeTimes();
        }
        LogTime(LOG_DEBUG, wxS("Snoozed until:"), until, false);
    }
    if (m_DueAlarms.Index(uid, true) != wxNOT_FOUND) m_DueAlarms.Remove(uid);
    m_DueIsStart = false;
    m_Changed = true;
    const auto found = std::find_if(m_PendingAlarms.begin(), m_PendingAlarms.end(),
                                    [&](const std::unique_ptr<AlarmEntry>& a) { return a->uid == uid; });
    if (found != m_PendingAlarms.end())
    {
        (*found)->time = ToMs(until);
        std::stable_sort(m_PendingAlarms.begin(), m_PendingAlarms.end(), EarlierFirst);
    }
    if (m_DueAlarms.empty())
    {
        Hide(false);
        m_Changed = false;
    }
    ScheduleTick();
}
