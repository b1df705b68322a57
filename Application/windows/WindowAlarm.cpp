// Skin windows: the alarm window: its list of coming alarms, the one-second tick that finds the due
// ones, placing and showing, the alarm sound, dismissing and snoozing.
#include "windows/WindowAlarm.h"
#include "windows/WindowHost.h"
#include "core/Config.h"
#include "core/Log.h"
#include "core/ProgramPaths.h"
#include "core/Util.h"
#include "data/ComponentStore.h"
#include "data/SorvandineExports.h"

#include <libical/ical.h>
#include <wx/filename.h>

#include <algorithm>

namespace
{
/// Interval of the alarm tick.
constexpr int ALARM_TICK_MS = 1000;
/// How often a shown alarm window is laid out and drawn again.
constexpr int64_t ALARM_REFRESH_MS = 60 * 1000;
/// Center in both directions (horizontal 4 | vertical 8).
constexpr int CENTER_BOTH = 12;
/// The item property that keeps when the item's alarm was last acknowledged.
constexpr const char* LAST_ACK_PROPERTY = "X-SORVANDINE-LASTALARMACK";

// Milliseconds since the epoch as a plain integer, so that times can be compared and added to
// directly; FromMs is the inverse.
int64_t ToMs(const wxDateTime& time) { return time.GetValue().GetValue(); }
wxDateTime FromMs(int64_t ms) { return wxDateTime(wxLongLong(ms)); }

/// The URL of the first ATTACH of the item's first VALARM when that alarm plays a sound; else empty.
wxString AlarmSound(icalcomponent* component)
{
    // Later VALARMs are not looked at: if the first one is a DISPLAY alarm, the result is empty
    // even when the second is an AUDIO one.
    icalcomponent* alarm = icalcomponent_get_first_component(component, ICAL_VALARM_COMPONENT);
    if (!alarm) return wxString();
    icalproperty* action = icalcomponent_get_first_property(alarm, ICAL_ACTION_PROPERTY);
    if (!action || icalproperty_get_action(action) != ICAL_ACTION_AUDIO) return wxString();
    icalproperty* attach = icalcomponent_get_first_property(alarm, ICAL_ATTACH_PROPERTY);
    icalattach* value = attach ? icalproperty_get_attach(attach) : nullptr;
    // An attachment that carries its data inline has no URL and counts as no sound.
    if (!value || !icalattach_get_is_url(value)) return wxString();
    const char* url = icalattach_get_url(value);
    return url ? wxString::FromUTF8(url) : wxString();
}

// Strict comparison on time alone, as the sorted list needs; entries with equal times count as
// equivalent.
bool EarlierFirst(const std::unique_ptr<AlarmEntry>& a, const std::unique_ptr<AlarmEntry>& b)
{
    return a->time < b->time;
}
} // namespace

CWindowAlarm::CWindowAlarm(CSkin* skin) : CWindowContainer(wxS("Alarm"), skin)
{
    // An alarm is never see-through, never lets clicks pass and, by default, stays above other windows.
    m_NormalAlpha = 255;
    m_MouseOverAlpha = 255;
    m_ClickThrough = false;
    const CConfig* config = CConfig::Get();
    // Without a configuration the window goes on top, the same as with KeepAlarmOnTop set.
    m_ZOrder = (!config || config->KeepAlarmOnTop) ? WINDOW_POSITION_ON_TOP : WINDOW_POSITION_NORMAL;
    m_AlarmTimer.SetOwner(this, ID_TIMER_ALARM);
    Bind(wxEVT_TIMER, &CWindowAlarm::OnTimer, this, ID_TIMER_ALARM);
    // Ticks run from construction on, whether or not the window is shown; until ReadAlarms has
    // filled the pending list they find nothing due.
    m_AlarmTimer.Start(ALARM_TICK_MS);
}

CWindowAlarm::~CWindowAlarm()
{
    // The timer stops first, so no further tick works on a window being taken down.
    m_AlarmTimer.Stop();
    m_PendingAlarms.clear();
    StopSound();
}

// Null when there is no window host; callers check for it.
CComponentStore* CWindowAlarm::GetStore()
{
    CWindowHost* host = CWindowHost::Get();
    return host ? host->GetComponentStore() : nullptr;
}

void CWindowAlarm::StopSound()
{
    CWindowImplWin32::StopSound(m_SoundDevice);
    // Zero stands for no sound playing, so a later stop does not reuse the old device id.
    m_SoundDevice = 0;
}

// Rebuilds the pending list from scratch, sorted by time. The due list is left alone; the next
// Tick derives it from the new entries.
void CWindowAlarm::ReadAlarms()
{
    m_PendingAlarms.clear();
    const CConfig* config = CConfig::Get();
    if (CComponentStore* store = GetStore())
        for (const auto& [key, entry] : store->GetComponents())
        {
            if (!entry || !entry->component || !entry->alarmTime.IsValid()) continue;
            auto alarm = std::make_unique<AlarmEntry>();
            alarm->uid = CUtil::GetUID(entry->component);
            alarm->time = ToMs(entry->alarmTime);
            const wxDateTime snoozed = config ? config->GetAlarmSnoozeTime(alarm->uid) : wxDateTime();
            // A snooze counts only if it is later than the item's own alarm. With an alarm at
            // 9:00, a snooze until 9:10 moves it to 9:10, while a leftover one until 8:50 is
            // ignored.
            if (snoozed.IsValid() && ToMs(snoozed) > alarm->time)
            {
                alarm->time = ToMs(snoozed);
                LogTime(LOG_DEBUG, wxString::Format(wxS("Snoozed alarm for %s until "), alarm->uid), snoozed, false);
            }
            alarm->sound = AlarmSound(entry->component);
            LogTime(LOG_DEBUG, wxS("New alarm on "), FromMs(alarm->time), false);
            // upper_bound puts an entry behind those with the same time, so the list stays sorted
            // and ties keep the store's order.
            const auto at = std::upper_bound(m_PendingAlarms.begin(), m_PendingAlarms.end(), alarm, EarlierFirst);
            m_PendingAlarms.insert(at, std::move(alarm));
        }
    // Worked out once and then kept: later reads skip this while the path is not empty. A relative
    // file name is resolved against the program directory, not the current one.
    if (m_DefaultSound.empty())
    {
        wxFileName file(config ? config->DefaultAlarmFile : wxString(wxS("resources/alarm.wav")));
        file.MakeAbsolute(CProgramPaths::Get(PATH_PROGRAM));
        file.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_TILDE);
        m_DefaultSound = file.GetFullPath();
    }
}

// Takes out the first match only. If that alarm is showing, it leaves the due list at the next
// Tick, which rebuilds that list from the pending one.
void CWindowAlarm::RemoveAlarm(const wxString& uid)
{
    const auto found = std::find_if(m_PendingAlarms.begin(), m_PendingAlarms.end(),
                                    [&](const std::unique_ptr<AlarmEntry>& a) { return a->uid.IsSameAs(uid, false); });
    if (found != m_PendingAlarms.end()) m_PendingAlarms.erase(found);
}

void CWindowAlarm::OnTimer(wxTimerEvent&) { Tick(); }

// Rebuilds the due list from the pending alarms, then lets Update decide whether the window has to
// be presented anew. The sound starts only when it does, so an unchanged set of alarms does not
// restart it every second.
void CWindowAlarm::Tick()
{
    const int64_t now = ToMs(CUtil::Now());
    // The old count is taken before clearing; a different count afterwards, say 1 becoming 2 when
    // another alarm comes due, forces an update.
    const size_t before = m_DueAlarms.size();
    m_DueAlarms.Clear();
    wxString sound;
    for (const auto& alarm : m_PendingAlarms)
    {
        if (alarm->time > now) continue;
        m_DueAlarms.Add(alarm->uid);
        // The list runs from earliest to latest, so the earliest due alarm that names a sound
        // decides which one is tried.
        if (sound.empty()) sound = alarm->sound;
    }
    if (Update(m_Changed || m_DueAlarms.size() != before))
    {
        // Only a local file plays: a sound the item names elsewhere gives way to the default one.
        const wxString file = CWindowImplWin32::ChooseSound(sound, m_DefaultSound);
        if (!file.empty())
        {
            // The previous sound ends first, since m_SoundDevice holds just one device and would
            // lose track of it.
            StopSound();
            m_SoundDevice = CWindowImplWin32::PlaySound(file);
        }
        m_NextRefresh = now + ALARM_REFRESH_MS;
    }
    else if (IsShown() && now >= m_NextRefresh)
    {
        Layout();
        UpdateZOrder();
        Redraw(true, false);
        m_NextRefresh = now + ALARM_REFRESH_MS;
    }
    // Rounds down to a whole second so that a slightly early tick still counts. A refresh at
    // 120350 ms sets the next to 180350, cut to 180000; a tick at 180340 then refreshes instead of
    // waiting for the one after. Repeating this on a rounded value changes nothing.
    if (m_NextRefresh > 0) m_NextRefresh -= m_NextRefresh % 1000;
}

// Returns true when the due alarms were presented anew, which is Tick's cue to play the sound;
// that includes the case where the layout failed. False means nothing is due or nothing needed
// doing.
bool CWindowAlarm::Update(bool force)
{
    if (m_DueAlarms.empty())
    {
        // With nothing due the failed layout is forgotten, so the next alarm gets a fresh try.
        m_Unshowable = false;
        if (IsShown()) Hide(false);
        return false;
    }
    // m_Unshowable stands in for IsShown when the layout failed. Without it each tick would try
    // again, return true and restart the sound.
    if (!force && (IsShown() || m_Unshowable)) return false;
    // Layout comes before placing, because the position below is worked out with m_Size.
    m_Unshowable = !Layout();
    if (m_Unshowable)
    {
        // Nothing to show (a skin without items, no display): the alarm still sounds and stays due.
        LogWarning(wxS("CWindowAlarm::Update(): The alarm window has no size; the alarm only sounds."));
    }
    else
    {
        const CConfig* config = CConfig::Get();
        const wxString skin = GetSkinName();
        if (config && config->WindowPositionX.IsSet(skin, Id))
        {
            const wxPoint stored = config->GetWindowPosition(skin, Id);
            const wxPoint position = CUtil::KeepOnScreen(wxRect(stored, m_Size), m_Size.x, m_Size.y, true);
            Move(position.x, position.y, true);
        }
        else
            Center(CENTER_BOTH);
        UpdateZOrder();
        Redraw(true, true);
        // In the "Copy" mode the delayed redraw shows the window once it has the background.
        if (GetTransparencyMode() != TRANSPARENCY_COPY) Show();
    }
    m_Changed = false;
    return true;
}

// Writes the acknowledgement into the item and commits it, clears any snooze, and takes the UID
// off the window. For a UID that is not due, only the sound and the snooze are affected.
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
            // The old acknowledgement goes first so that the item does not gather one per
            // dismissal. Removing a property only detaches it, so it has to be freed here.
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
            // The store is given a clone, separate from the component the entry holds, and the
            // calendars were copied beforehand, so neither argument relies on the entry surviving
            // the call.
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
        // The UID is already gone from the due list, so the next Tick sees equal counts; this flag
        // is what makes it lay out the remaining alarms again.
        m_Changed = true;
    }
    // An invalid time clears the snooze, and the settings are written only if the call returns
    // true.
    if (CConfig* config = CConfig::Get())
        if (config->SetAlarmSnoozeTime(wxInvalidDateTime, uid)) config->WriteAlarmSnoozeTimes();
    // Hides at once instead of waiting for the next tick, and drops the change flag because no
    // alarm is left to redraw.
    if (m_DueAlarms.empty())
    {
        Hide(false);
        m_Changed = false;
    }
}

void CWindowAlarm::SnoozeAlarm(const wxString& uid, wxTimeSpan span)
{
    StopSound();
    // The span counts from now, not from the alarm's time: a 9:00 alarm snoozed at 9:03 for ten
    // minutes is due again at 9:13.
    const wxDateTime until = CUtil::Now() + span;
    CComponentStore* store = GetStore();
    if (ComponentEntry* entry = store ? store->FindComponent(uid) : nullptr)
    {
        // The new time goes into the store's entry as well as the settings, so a later ReadAlarms
        // does not bring back the earlier one.
        entry->alarmTime = until;
        if (CConfig* config = CConfig::Get())
        {
            config->SetAlarmSnoozeTime(until, uid);
            config->WriteAlarmSnoozeTimes();
        }
        LogTime(LOG_DEBUG, wxS("Snoozed until:"), until, false);
    }
    if (m_DueAlarms.Index(uid, true) != wxNOT_FOUND) m_DueAlarms.Remove(uid);
    m_Changed = true;
    // The pending entry has to move too, since Tick would otherwise find it still due a second
    // later and put it back on the window.
    const auto found = std::find_if(m_PendingAlarms.begin(), m_PendingAlarms.end(),
                                    [&](const std::unique_ptr<AlarmEntry>& a) { return a->uid == uid; });
    if (found != m_PendingAlarms.end())
    {
        (*found)->time = ToMs(until);
        // Changing the time in place can break the order that ReadAlarms and Tick rely on, so the
        // list is sorted again; equal times keep their order.
        std::stable_sort(m_PendingAlarms.begin(), m_PendingAlarms.end(), EarlierFirst);
    }
    if (m_DueAlarms.empty())
    {
        Hide(false);
        m_Changed = false;
    }
}
