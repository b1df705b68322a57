// Online calendars: the reader of the services' ISO 8601 time stamps, compiled into both online
// plug-ins ("2009-03-01", "2009-03-01T10:00:00.000Z", "2009-03-01T12:00:00.000+02:00").
#pragma once

#include <libical/ical.h>
#include <wx/string.h>

#include <string_view>

class CCalendarHandler;

/// Reads a time stamp by the length of the text and the character at position 23:
///  - under 10 characters: logged as an unknown format (at LOG_ERROR, through logTo); the null time;
///  - 10 to 18: a date (year 0-3, month 5-6, day 8-9);
///  - 19 to 23, or "Z" at 23: a UTC date-time (hour 11-12, minute 14-15, second 17-18; the rest ignored);
///  - 24 to 28 without "Z" at 23: logged as unknown, then the UTC date-time without an offset;
///  - 29 and more: "+hh:mm" at 23 is subtracted, "-hh:mm" added (any other character is logged as
///    unknown and added as "-" is), giving UTC; libical's addition carries into the date.
/// The characters between the numbers are never looked at, and a number that does not read is what the
/// decimal conversion makes of it. A date-time is UTC; a date has no zone. Never fails.
icaltimetype ParseDateTime(const wxString& text, CCalendarHandler* logTo);
/// The same, of a UTF-8 text (the services' XML as it is read), without building a string first.
icaltimetype ParseDateTime(std::string_view utf8, CCalendarHandler* logTo);
