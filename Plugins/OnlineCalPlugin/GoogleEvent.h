// Online calendar plug-in: the two mappings between the service's Atom event entries (with the Google
// data elements) and VEVENTs, and the time texts the service reads. An entry becomes a VEVENT with the
// service's edit address, status and original event in X properties of the program's own; a VEVENT
// becomes the element tree an upload sends. Both directions name the program's extended properties
// with one constant.
#pragma once

#include <libical/ical.h>
#include <wx/string.h>

#include <string>
#include <vector>

class CCalendarHandler;
class CXmlEntryNode;
class wxXmlNode;

/// The Google data namespace ("GD"): the service's attribute values are this followed by "#...".
extern const wchar_t* const GOOGLE_DATA_NS; // "http://schemas.google.com/g/2005"
/// The Atom namespace of an entry's root.
extern const wchar_t* const ATOM_NS; // "http://www.w3.org/2005/Atom"
/// The names of the program's two extended properties: the categories and the last alarm
/// acknowledgement.
extern const wchar_t* const EXTENDED_CATEGORIES; // the program's schema "#categ"
extern const wchar_t* const EXTENDED_ALARM_ACK;  // the program's schema "#ack"

/// The program's X properties of an event that came from the service.
extern const char* const X_GOOGLE_EDIT;     // "X-SORVANDINE-GOOGLE-EDIT": calendar title "|" edit address
extern const char* const X_GOOGLE_STATUS;   // "X-SORVANDINE-GOOGLE-STATUS": the event status value
extern const char* const X_GOOGLE_ORIGINAL; // "X-SORVANDINE-GOOGLE-ORIGINAL": the recurring event's id
extern const char* const X_GOOGLE_EXDATE;   // "X-SORVANDINE-GOOGLE-EXDATE": the replaced occurrence's start
extern const char* const X_LAST_ALARM_ACK;  // "X-SORVANDINE-LASTALARMACK"

/// A new VEVENT (the caller's) from an entry element (as CXmlEntryReader reads it): its children in
/// document order become properties, the UID (the entry's id, as it is) last. Null, with error lines through logTo, when the
/// entry has no id or no usable time (a gd:when with two readable times, or a gd:recurrence line).
/// calendarName (the title of the synchronised calendar) goes before the "|" of the edit property.
icalcomponent* ParseGoogleEvent(const CXmlEntryNode* entry, CCalendarHandler* logTo, const wxString& calendarName);
/// The names of the entry's children ParseGoogleEvent reads (as written, prefix included): a reader may
/// leave the others out of the tree.
const std::vector<std::string>& GoogleEntryChildNames();
/// Adds a VALARM (ACTION AUDIO) whose TRIGGER lies the reminder's minutes (default 0) before the start.
void ParseGoogleReminder(icalcomponent* event, const CXmlEntryNode* reminder);

/// A new entry element (the caller's: the root of the document an upload sends) with the event's fields
/// in the service's order. An event without UID is logged as an error; the tree is made all the same.
/// defaultAlarms: an event without VALARM gets an empty reminder, which stands for the calendar's
/// default alarms at the service.
wxXmlNode* CreateGoogleEntry(icalcomponent* event, CCalendarHandler* logTo, bool defaultAlarms);
/// Appends at most one gd:reminder to parent: the first VALARM's trigger in minutes before the start,
/// or (without VALARM) an empty one when defaultAlarms is set.
void AddGoogleReminder(icalcomponent* event, wxXmlNode* parent, bool defaultAlarms);
/// "YYYY-MM-DD" for a date, "YYYY-MM-DDTHH:MM:SS.000Z" for a UTC date-time; a floating or zoned time
/// is written as its wall-clock time without the "Z".
wxString FormatGoogleTime(const icaltimetype& time);
/// The address a changed event is sent to, from its X-SORVANDINE-GOOGLE-EDIT: the part after the
/// first "|" when the part before it is exactly calendarName (else a warning and empty: the event
/// belongs to another calendar), the whole value when it holds no "|"; empty without the property.
wxString GetEditUrl(icalcomponent* event, const wxString& calendarName, CCalendarHandler* logTo);
