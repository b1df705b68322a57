// Application core: CUtil, the free helpers every subsystem shares (static functions only).
// Each topic has its own source file (Util<Topic>.cpp); the declarations are grouped here by topic.
#pragma once

#include <wx/string.h>
#include <wx/datetime.h>
#include <wx/gdicmn.h>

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

    // ---- Images (UtilImage.cpp) ------------------------------------------------------------------

    // ---- Base64, random seed, machine identifier (UtilBase64.cpp) --------------------------------

    // ---- Window geometry and screen placement (UtilGeometry.cpp) ---------------------------------
};
