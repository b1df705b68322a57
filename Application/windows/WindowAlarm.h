// Skin windows: CWindowAlarm, the alarm window with its list of coming and due alarms.
#pragma once

#include "windows/WindowContainer.h"
#include <wx/arrstr.h>
#include <wx/datetime.h>

class CWindowAlarm : public CWindowContainer
{
public:
    CWindowAlarm();
    ~CWindowAlarm() override;

    /// Rebuilds the list of coming alarms from the component store. Not built yet: the window keeps no
    /// such list and reads nothing.
    void ReadAlarms();
    /// Drops the pending alarm of that UID (compared without regard to case). Not built yet: there are no
    /// pending alarms to drop.
    void RemoveAlarm(const wxString& uid);
    /// UIDs of the alarms shown now (due and not dismissed).
    wxArrayString& GetDueAlarms() { return m_DueAlarms; }
    /// Acknowledges the due alarm of that UID in its item and takes it off the window. Not built yet: only
    /// takes the UID off the due list (hiding the window when the list is empty); the item is not touched.
    void DismissAlarm(const wxString& uid);
    /// Records the snooze in the settings and takes the UID off the due list.
    void SnoozeAlarm(const wxString& uid, wxTimeSpan span);
    /// Shows the window with due alarms (always with force), hides it with none.
    void Update(bool force);

private:
    wxArrayString m_DueAlarms;
};
