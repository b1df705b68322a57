// Application core: CUtil, the free helpers every subsystem shares (static functions only).
// Each topic has its own source file (Util<Topic>.cpp); the declarations are grouped here by topic.
#pragma once

#include <wx/string.h>
#include <wx/datetime.h>
#include <wx/gdicmn.h>
#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/colour.h>

class CAction;
struct CTextLink;
struct lua_State;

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
    /// Appends the path separator unless the text already ends in "/" or "\\"; an empty text becomes
    /// the separator alone.
    static wxString AddPathSeparator(const wxString& path);
    /// Full path of the running executable (resolved once, then cached).
    static wxString GetExecutablePath();

    // Skin keywords (values in core/SkinKeywords.h). Reading ignores case; an unknown keyword or value
    // logs a warning and gives the fall-back (TOP-LEFT, NONE, NORMAL; empty text when writing).
    static int StringToAlign(const wxString& text);
    static wxString AlignToString(int align);
    static int StringToScaling(const wxString& text);
    static wxString ScalingToString(int scaling);
    static int StringToEffect(const wxString& text);
    static wxString EffectToString(int effect);

    /// Comma-separated integers; every piece gives a value (0 when it has no number), so "5,,7," is
    /// 5, 0, 7, 0. An empty text gives an empty array.
    static wxArrayInt StringToIntArray(const wxString& text);
    /// The values written with "%i", joined with ",".
    static wxString IntArrayToString(const wxArrayInt& values);
    /// Splits at every character of delimiters, keeping only the non-empty pieces in order.
    static wxArrayString StringToArray(const wxString& text, const wxString& delimiters);
    /// Joins with ";", writing the separator only after a non-empty text so far.
    static wxString ArrayToString(const wxArrayString& items);
    /// "r,g,b[,a]"; missing components are 255, each value taken modulo 256; empty: opaque white.
    static wxColour StringToColour(const wxString& text);
    /// "%i,%i,%i,%i" of red, green, blue and alpha.
    static wxString ColourToString(const wxColour& colour);
    /// A number with a decimal point or comma, whatever the C locale's separator; 0 when none.
    static double StringToDouble(wxString text);

    /// "Name.12" gives base "Name" and 12; a text without a dot followed only by digits stays whole, 0.
    static void SplitNameNumber(const wxString& name, wxString& base, int* number);
    /// 0 when the names without their numeric suffixes are equal, ignoring case.
    static int CompareNamesWithoutNumber(const wxString& first, const wxString& second);
    /// Every "/" as "_#FS#_" (and back): keeps UIDs and names from splitting settings paths.
    static wxString EscapeSlashes(wxString text);
    static wxString UnescapeSlashes(wxString text);
    /// "%" as "%25", then "#" as "%23", for file names inside virtual-file-system locations.
    static wxString EscapeFileName(wxString fileName);
    /// The toolkit's bitmap type by extension (png, jpg/jpeg, bmp, ico); any other lets it guess.
    static wxBitmapType GetImageType(const wxString& fileName);

    /// A new UID text: a random version-4 GUID, its 16 bytes in memory order in the form
    /// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" with lower-case digits.
    static wxString CreateGUID();
    /// UTF-8 bytes as text; bytes that are not valid UTF-8 are read as Windows-1252. Null: empty.
    static wxString FromUTF8(const char* bytes);

    /// The translated label of a hot-key script function ("Hotkey_Show_All" -> "Show All").
    static wxString GetHotkeyLabel(const wxString& function);
    /// What the desktop opener is given for a link target: http, https, mailto and file URIs pass
    /// unchanged, a local path becomes a file URI; any other scheme gives an empty text (refused).
    static wxString GetLinkOpenTarget(const wxString& target);
    /// Opens the link's target with the desktop's handler; a missing local file in an existing folder
    /// may be created first after a question. Null does nothing.
    static void OpenLink(const CTextLink* link);
    /// Logs the script stack at debug level, bottom to top.
    static void DumpLuaStack(lua_State* L);
    /// true when |value - target| <= tolerance.
    static bool IsNear(int value, int target, int tolerance);

    // ---- Action strings (Action.cpp) -------------------------------------------------------------
    /// The action of a text "Name(arg, 'arg', \"arg\")"; null for an empty text or a parse error
    /// (logged). The caller owns the result.
    static CAction* ParseAction(const wxString& text);
    /// Name('arg1','arg2'); empty for null.
    static wxString ActionToString(const CAction* action);
    /// A copy, or null for null.
    static CAction* CloneAction(const CAction* action);

    // ---- Dates and times (UtilDate.cpp) ----------------------------------------------------------

    // ---- iCalendar properties (UtilIcal.cpp) -----------------------------------------------------

    // ---- Images (UtilImage.cpp) ------------------------------------------------------------------

    // ---- Base64, random seed, machine identifier (UtilBase64.cpp) --------------------------------

    // ---- Window geometry and screen placement (UtilGeometry.cpp) ---------------------------------
};
