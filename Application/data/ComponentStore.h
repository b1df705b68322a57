// Calendar data: CComponentStore, every event and task of every calendar, with its day index.
#pragma once

#include <wx/datetime.h>

class CComponentStore
{
public:
    CComponentStore();
    /// Deletes every calendar handler (which stops the plug-ins' threads).
    virtual ~CComponentStore();

    /// Whole days from the date of from to the date of to, both taken at local midnight; negative when
    /// to is earlier. A day of 23 or 25 hours across a daylight-saving change counts as one day.
    static int DaysBetween(const wxDateTime& from, const wxDateTime& to);
};
