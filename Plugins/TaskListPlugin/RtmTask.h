// Task list plug-in: a task of the service (a "taskseries" element of its XML) as a VTODO, and the UID
// that names the task on the service ("list:taskseries:task"), split again whenever the task is changed
// or deleted. A UID that does not split (one the program made) marks a task the service does not have.
#pragma once

#include <libical/ical.h>
#include <wx/string.h>

class CCalendarHandler;
class wxXmlNode;

/// The X property that keeps the id of the task's start note: the service has no start date, so the
/// plug-in keeps DTSTART in a note titled "ZV:start".
extern const char* const RTM_START_NOTE_PROPERTY; // "X-SORVANDINE-RTM-START-NOTE-ID"

/// A new VTODO (the caller's) made of the taskseries of the list: CREATED, LAST-MODIFIED, SUMMARY, a
/// CATEGORIES per tag ("_" made blanks), DTSTART and the note's id from the first note with content when
/// it is a start note, RRULE, then DUE, COMPLETED and PRIORITY of each task element, and the UID of the
/// list, the series and the last task. Null (two error lines of the handler) when an id is missing.
icalcomponent* ParseRtmTask(const wxXmlNode* taskseries, const wxString& listId, CCalendarHandler* logTo);

/// Splits the to-do's UID into its three ids (the task id keeps any further ":"). False without a
/// to-do (silently), without UID or with a UID of fewer than three parts (an error line each).
bool ParseTaskUid(icalcomponent* task, wxString& listId, wxString& taskseriesId, wxString& taskId,
                  CCalendarHandler* logTo);

/// The iCalendar priority of the service's ("1" 9, "2" 5, "3" 1, anything else 0).
int RtmPriorityToIcal(const wxString& priority);
