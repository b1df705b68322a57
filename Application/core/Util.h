// Application core: CUtil, the free helpers every subsystem shares (static functions only).
// Each topic has its own source file (Util<Topic>.cpp); the declarations are grouped here by topic.
#pragma once

#include <wx/string.h>
#include <wx/datetime.h>
#include <wx/gdicmn.h>
#include <wx/arrstr.h>

#include <libical/ical.h>

#include <vector>

class CUtil
{
public:
    CUtil() = delete;

    // ---- Clock ---------------------------------------------------------------------------------
    /// The current local time. Everything that asks "what time is it" goes through here, so tests
    /// can pin the clock.
    static wxDateTime Now();
    /// Pins Now() to the given time; an invalid time returns to the real clock.
    static void SetNowOverride(const wxDateTime& now);

    // ---- Paths and text (UtilText.cpp) -----------------------------------------------------------
    /// Appends the path separator unless the text already ends in one.
    static wxString AddPathSeparator(const wxString& path);
    /// Full path of the running executable (resolved once, then cached).
    static wxString GetExecutablePath();

    // ---- Action strings (Action.cpp) -------------------------------------------------------------

    // ---- Dates and times (UtilDate.cpp) ----------------------------------------------------------

    // ---- iCalendar properties (UtilIcal.cpp) -----------------------------------------------------
    // Texts cross to libical as UTF-8 and are read back as UTF-8 (the system code page when the bytes
    // are not valid UTF-8). Dates cross only through IcalToDateTime and DateTimeToIcal.

    /// Local time of an iCalendar time; invalid for a null (or impossible) time. A DATE is local
    /// midnight of that day, a floating time keeps its wall-clock value, a UTC time and a time in a
    /// zone libical knows (the zone field, see GetDateTimeProperty) denote that instant.
    static wxDateTime IcalToDateTime(const icaltimetype& time);
    /// With dateOnly a DATE of the local day; otherwise a UTC date-time (milliseconds dropped). An
    /// invalid date gives the null time.
    static icaltimetype DateTimeToIcal(const wxDateTime& date, bool dateOnly);
    /// The component's UID (a VCALENDAR's inner component's), empty when none.
    static wxString GetUID(icalcomponent* component);
    /// Text of the first property of the kind; false when there is none or it has no text value.
    static bool GetTextProperty(icalcomponent* component, icalproperty_kind kind, wxString& out);
    /// Appends the text of every property of the kind that has one, in order.
    static void GetTextProperties(icalcomponent* component, icalproperty_kind kind, wxArrayString& out);
    /// Replaces the first property of the kind by a TEXT property; an empty text only removes.
    static void SetTextProperty(icalcomponent* component, icalproperty_kind kind, const wxString& text);
    /// Replaces every property of the kind by one TEXT property per non-empty string, in order.
    static void SetTextProperties(icalcomponent* component, icalproperty_kind kind, const wxArrayString& texts);
    /// INTEGER value of the first property of the kind; false when there is none.
    static bool GetIntProperty(icalcomponent* component, icalproperty_kind kind, int& out);
    /// Replaces the first property of the kind by an INTEGER property; null only removes.
    static void SetIntProperty(icalcomponent* component, icalproperty_kind kind, const int* value);
    /// Local time of the first property of the kind; true when it converts to a valid date. A TZID
    /// parameter is resolved against the VTIMEZONEs around the component, then libical's zones.
    static bool GetDateTimeProperty(icalcomponent* component, icalproperty_kind kind, wxDateTime& out);
    /// Appends the local time of every property of the kind that converts to a valid date, in order.
    static void GetDateTimeProperties(icalcomponent* component, icalproperty_kind kind, std::vector<wxDateTime>& out);
    /// Replaces the first property of the kind by the converted date (see DateTimeToIcal); a null
    /// pointer or an invalid date only removes.
    static void SetDateTimeProperty(icalcomponent* component, icalproperty_kind kind, const wxDateTime* date,
                                    bool dateOnly);
    /// The first X-property whose name equals name exactly (case-sensitive), or null.
    static icalproperty* FindXProperty(icalcomponent* component, const char* name);
    /// The X value text of that X-property; empty when there is none.
    static wxString GetXProperty(icalcomponent* component, const char* name);
    /// Adds an X-property with an X value; existing ones of that name stay.
    static void AddXProperty(icalcomponent* component, const char* name, const wxString& value);
    /// When the item's alarm was last acknowledged ("X-SORVANDINE-LASTALARMACK", else, with the
    /// setting AlarmSupportMozillaAlarms on, "X-MOZ-LASTACK"); invalid when never.
    static wxDateTime GetLastAlarmAck(icalcomponent* component);
    /// Display title: SUMMARY, else DESCRIPTION (cut to 97 characters and "..." beyond 100); for a
    /// menu cut the same way with every "&" doubled.
    static wxString GetComponentTitle(icalcomponent* component, bool forMenu, bool removeLinks);
    /// Replaces each link [[target]] by its target and [[target][label]] by its label; a link whose
    /// label begins with the translated "edit" disappears. Returns the same string.
    static wxString& RemoveLinkMarkup(wxString& text);

    // ---- Images (UtilImage.cpp) ------------------------------------------------------------------

    // ---- Base64, random seed, machine identifier (UtilBase64.cpp) --------------------------------

    // ---- Window geometry and screen placement (UtilGeometry.cpp) ---------------------------------
};
