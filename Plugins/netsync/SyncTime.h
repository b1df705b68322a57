// Online calendars: ParseDateTime, the reader of the services' ISO 8601 time stamps, shared by both
// online plug-ins (the calendar service's entries and the task service's tasks).
#pragma once

#include <libical/ical.h>
#include <wx/string.h>

class CCalendarHandler;

/// The time of a stamp such as "2009-03-01", "2009-03-01T23:00:00Z", "2009-03-01T23:00:00.000Z" or
/// "2008-01-01T01:30:00.000+02:00": a date (10 to 18 characters) or a UTC date-time, an offset from
/// character 23 on subtracted ("+") or added ("-" and anything else but "Z"). Characters are read at
/// fixed places; the separators are never looked at. Never fails: text shorter than 10 characters gives
/// the null time, and it and an offset without its sign are logged ("Unknown time format: %s") as errors
/// of the handler (none for a null one).
icaltimetype ParseDateTime(const wxString& text, const CCalendarHandler* logTo);
