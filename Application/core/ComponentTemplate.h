// Application core: CComponentTemplate, one event or task template as the settings store it (the editors fill it).
#pragma once

#include <wx/string.h>

class CComponentTemplate
{
public:
    wxString Name;
    wxString Summary;
    wxString Location;
    wxString Description;
    bool Private = false;
    bool Busy = false;
    bool Alarm = false;
    int AlarmTime = 0;
    int AlarmChoise = 0;
    wxString AlarmFile;
    wxString Calendars;
    wxString Categories;
    bool AllDayEvent = false;
    bool StartDefined = false;
    bool DueDefined = false;
    bool ShowInCalendar = false;
    int Priority = 0;
    int Status = 0;
    int Progress = 0;
    bool Repeat = false;
    int RepeatCount = 0;
    int RepeatType = 0;
    int WeeklyDays = 0;
    int MonthlySelection = 0;
    int RepeatEnd = 0;
    int RepeatTimes = 0;
};
