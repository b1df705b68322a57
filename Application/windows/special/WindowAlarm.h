// Skin windows: CWindowAlarm, the window that rings alarms: it keeps the time-sorted list of coming
// alarms built from the component store, checks it every second, shows itself with the due ones, plays
// their sound and dismisses or snoozes single alarms.
#pragma once

#include "windows/shell/WindowContainer.h"
#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/timer.h>

#include <cstdint>
#include <memory>
#include <vector>

class CComponentStore;
class CSkin;

/// One coming alarm.
struct AlarmEntry
{
    /// When it is due, milliseconds since 1970 (UTC); -1 when unset.
    int64_t time = -1;
    /// UID of the event or to-do.
    wxString uid;
    /// The sound its audio alarm names (as written in the item); empty when it names none.
    wxString sound;
};

class CWindowAlarm : public CWindowContainer
{
public:
    /// The alarm window of a skin (null: a window without skin object). Opaque, never click-through,
    /// kept on top while KeepAlarmOnTop is on; its tick (timer 302) starts a second after.
    explicit CWindowAlarm(CSkin* skin);
    /// An alarm window without a skin, working with context (which outlives it).
    explicit CWindowAlarm(const CSkinContext& context);
    /// Stops the sound it plays.
    ~CWindowAlarm() override;

    /// Rebuilds the list of coming alarms from the committed items of the component store, each moved
    /// to its stored snooze time when that is later. The store calls it (through the application)
    /// after every commit and clear. The due list is left as it is: the next tick rebuilds it.
    void ReadAlarms();
    /// Drops the first coming alarm of that UID (compared without regard to case).
    void RemoveAlarm(const wxString& uid);
    /// UIDs of the alarms shown now, in the order of the coming list. The alarm list item of the skin
    /// reads it to draw one row per due alarm.
    wxArrayString& GetDueAlarms() { return m_DueAlarms; }
    /// The coming alarms, earliest first.
    const std::vector<std::unique_ptr<AlarmEntry>>& GetPendingAlarms() const { return m_PendingAlarms; }
    /// Acknowledges a due alarm: stops the sound, writes the acknowledgement time into the item and
    /// has the store write it back to its calendars, cancels a snooze of it and hides the window when
    /// nothing is due any more.
    void DismissAlarm(const wxString& uid);
    /// Moves the alarm to now + span (kept in the settings, so it survives a restart), stops the sound
    /// and takes it off the due list until then.
    void SnoozeAlarm(const wxString& uid, wxTimeSpan span);
    /// With due alarms and the window hidden (or force): lays it out, places it (at its stored position
    /// pulled onto a display, else centred), draws and shows it, and returns true. Without due alarms:
    /// hides it. false when nothing was laid out.
    bool Update(bool force);
    /// One tick of the alarm timer: the due list from the clock, the window and the sound when it
    /// changed, and once a minute while shown the relative times brought up to date (the headers' texts in
    /// place where the rows allow it, else a fresh layout).
    void Tick();

    /// Absolute path of the sound played when no due alarm names one; empty until the first ReadAlarms.
    const wxString& GetDefaultSound() const { return m_DefaultSound; }
    /// Id of the sound playing (CWindowImplWin32::PlaySound), 0 when none was started.
    int GetSoundDevice() const { return m_SoundDevice; }
    /// When the shown window is laid out again (ms since 1970, whole seconds); -1 before the first time.
    int64_t GetNextRefresh() const { return m_NextRefresh; }
    wxTimer& GetAlarmTimer() { return m_AlarmTimer; }
    /// How long (ms) the timer waits after a tick: a second while a change waits for the tick or a sound
    /// holds the audio device; else until the next alarm comes due or the shown window's refresh, at most
    /// ten seconds.
    int64_t NextTickWait() const;
    /// When the tick timer, while it runs, fires (ms since 1970 by the clock at its start).
    int64_t GetTickDue() const { return m_TickDue; }

private:
    void Init();
    void OnTimer(wxTimerEvent& event);
    /// Starts the tick timer once for the next tick (restart: also when it is not running).
    void ScheduleTick(bool restart = false);
    void StopSound();
    /// The alarm lists' header texts to the clock, drawn where they changed; false when the window must be
    /// laid out again for them instead.
    bool RefreshDueTexts();
    /// The store the alarms come from (the host's), or null.
    CComponentStore* GetStore() const;

    std::vector<std::unique_ptr<AlarmEntry>> m_PendingAlarms; ///< earliest first (the tick relies on it)
    wxArrayString m_DueAlarms;
    wxTimer m_AlarmTimer;
    wxString m_DefaultSound;
    /// The due list was changed by a dismiss or snooze: the next tick lays the window out again.
    bool m_Changed = false;
    /// The due list holds the start of the coming list as the last tick found it (nothing changed either
    /// list since).
    bool m_DueIsStart = false;
    /// The last layout gave the window no size: it is not tried again until the due list changes.
    bool m_Unshowable = false;
    int64_t m_NextRefresh = -1;
    /// When the running tick timer fires (ms since 1970 by the clock of its start); 0 before the first.
    int64_t m_TickDue = 0;
    int m_SoundDevice = 0;
};
