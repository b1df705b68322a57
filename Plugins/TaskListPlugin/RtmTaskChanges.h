// Task list plug-in: a VTODO as the values of the service's set-methods (name, due date, priority,
// recurrence, tags, start note, completion), each in the text form the method's parameter takes. The
// service has no document form of a task: an upload sends these one call at a time.
#pragma once

#include <libical/ical.h>
#include <wx/string.h>

/// What an upload sends of a to-do. Texts are empty unless the to-do has the value.
struct RtmTaskChanges
{
    wxString name;          ///< SUMMARY
    wxString due;           ///< the due time, FormatRtmTime (when valid and not null)
    wxString start;         ///< DTSTART, FormatRtmTime: the text of the start note
    wxString startNoteId;   ///< the start note to edit (read only with start); empty: add one
    wxString hasDueTime;    ///< with due: "1" for a time of day, "0" for a date
    wxString priority;      ///< "0", "1", "2" or "3" from PRIORITY; empty without one
    wxString repeat;        ///< CreateRepeatText
    wxString tags;          ///< the categories, blanks made "_", joined with ","
    bool completed = false; ///< STATUS is COMPLETED
};

/// Fills out from the to-do (out's earlier values are replaced).
void CreateTaskChanges(RtmTaskChanges& out, icalcomponent* task);

/// The service's repeat text of the to-do's first RRULE ("Every 2 day", "Every Monday Wednesday ",
/// "Every month on the last Friday", "month on the first weekday", "Every 1 year until 31 Dec 2010",
/// ...); empty without a rule or without a due time, which a repeating task needs on the service.
wxString CreateRepeatText(icalcomponent* task);

/// "YYYY-MM-DD" for a date; "YYYY-MM-DDTHH:MM:SSZ" for a UTC date-time, and the same without "Z" (the
/// wall-clock time, unconverted) for a floating or zoned one.
wxString FormatRtmTime(const icaltimetype& time);

/// Whether the time's year lies in 0 to 3000 (libical's flags are always 0 or 1 here).
bool IsValidRtmTime(const icaltimetype& time);
/// Whether year, month, day, hour, minute and second are all 0.
bool IsNullRtmTime(const icaltimetype& time);

/// The service's priority text of an iCalendar priority (0 "0"; 1 to 4 and below 0 "3"; 5 "2"; above "1").
wxString IcalPriorityToRtm(int priority);
