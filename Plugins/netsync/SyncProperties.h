// Online calendars: helpers that add properties to the components the online plug-ins build from
// their services' replies, and read back the X properties they keep there.
#pragma once

#include <libical/ical.h>
#include <wx/string.h>

/// Adds an X property named name (its UTF-8) with an X value holding the UTF-8 of value.
void AddXProperty(icalcomponent* component, const wxString& name, const wxString& value);
/// Adds a property of the libical kind with a TEXT value holding the UTF-8 of text.
void AddTextProperty(icalcomponent* component, int kind, const wxString& text);
/// Adds a property of the libical kind with a DATE-TIME value of time.
void AddDateTimeProperty(icalcomponent* component, int kind, const icaltimetype& time);
/// The value text of the first X property named name (exactly, case-sensitive); empty when there is none
/// or that first one has no value.
wxString GetXPropertyText(icalcomponent* component, const wxString& name);
