// Calendar data: CQuickAdd, which turns one line of text ("task call the bank tomorrow at 10am",
// "lunch friday from 12 to 1pm") into a new event or task carrying the user's "quickadd" template.
#pragma once

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/string.h>

#include <libical/ical.h>

class CConfig;

class CQuickAdd
{
public:
    /// The longest line a quick add takes, in characters (as many as its edit field holds); a longer one,
    /// from the command line, a later start or a script, is refused with a log line.
    static constexpr size_t MAX_TEXT_LENGTH = 4095;

    /// A new VEVENT or VTODO (owned by the caller) from the line: its kind, times, date and duration are
    /// recognised and cut out, the rest is the title. calendars receives the calendar ids the template
    /// names. Numbers that make no date or time (the 31st of April, hour 25, month 13) stay in the title.
    /// The current date comes from CUtil::Now, the template from settings (null: none).
    static icalcomponent* Parse(wxString text, wxArrayString* calendars, const CConfig* settings);

    /// Sets the time's hour and minute from the texts ("10", "30", "pm"; minute and am/pm may be empty)
    /// and makes it a local date-time. False, leaving the time as it was, when they make no time of day
    /// (an hour above 23 once am/pm is applied, a minute above 59).
    static bool ParseHour(wxString hour, wxString minute, wxString ampm, icaltimetype* time);

    /// A new VEVENT (event) or VTODO with a new UID, the fields of the template of that kind named
    /// templateName in settings (ignoring case; when there is one; its recurrence computed from start),
    /// DTSTAMP and LAST-MODIFIED. calendars receives the calendar ids the template names.
    static icalcomponent* CreateComponent(const CConfig* settings, bool event, const wxDateTime& start, bool allDay,
                                          wxArrayString* calendars, const wxString& templateName = wxS("quickadd"));
};
