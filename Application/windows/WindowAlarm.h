// Skin windows: CWindowAlarm, the alarm window with its list of coming and due alarms.
#pragma once

#include "windows/WindowBase.h"
#include <wx/timer.h>

class CWindowAlarm : public CWindowBase
{
public:
    CWindowAlarm();
    ~CWindowAlarm() override;

    /// Rebuilds the list of coming alarms from the component store.
    void ReadAlarms();
    /// Drops the pending alarm of that UID (compared without regard to case).
    void RemoveAlarm(const wxString& uid);
    /// UIDs of the alarms shown now (due and not dismissed).
    wxArrayString& GetDueAlarms() { return m_DueAlarms; }
    void DismissAlarm(const wxString& uid);
    void SnoozeAlarm(const wxString& uid, wxTimeSpan span);
    /// Shows the window with due alarms (always with force), hides it with none.
    void Update(bool force);

private:
    wxArrayString m_DueAlarms;
};
