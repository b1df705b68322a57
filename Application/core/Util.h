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
    // The machine identifier itself is CWindowImplWin32::GetMachineID (windows/WindowImplWin32.h).
    /// The bytes as standard Base64 text with "=" padding and no line breaks; empty for no bytes.
    static wxString EncodeBase64(const wxMemoryBuffer& data);
    /// The bytes of a Base64 text (its UTF-8 form). Never fails: malformed text gives whatever its
    /// groups of four characters give, text shorter than one group gives no bytes.
    static wxMemoryBuffer DecodeBase64(const wxString& text);
    /// The 4 bytes of the installation's seed file "randomseed" in the configuration folder; empty
    /// when the file is missing, shorter than 4 bytes or unreadable. Only the first 4 bytes count.
    static wxMemoryBuffer ReadRandomSeed();
    /// Creates the seed file with 4 bytes from the system's random source (owner-only, never
    /// replacing a valid seed: when another caller created it first, its seed is returned). Empty
    /// when no seed could be made or written.
    static wxMemoryBuffer CreateRandomSeed();

    // ---- Window geometry and screen placement (UtilGeometry.cpp) ---------------------------------
};
