// Application core: CUtil, the free helpers every subsystem shares (static functions only).
// Each topic has its own source file (Util<Topic>.cpp); the declarations are grouped here by topic.
#pragma once

#include "core/ColourAdjustment.h"

#include <wx/string.h>
#include <wx/datetime.h>
#include <wx/gdicmn.h>
#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/colour.h>

#include <libical/ical.h>

#include <cstdint>
#include <memory>
#include <vector>

class CDisplayInfo;
class CAction;
struct CTextLink;
struct lua_State;
class wxImage;
class wxInputStream;
class wxTopLevelWindow;

/// The skin name under which the dialogs keep their geometry (RestoreWindowGeometry, SaveWindowGeometry).
#define DIALOG_GEOMETRY_SKIN wxS("Dialog")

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

    /// The leading base-10 number of the text (sign allowed, white space before it skipped); 0 when the
    /// text does not start with one ("12px" is 12, "px" is 0).
    static int StringToInt(const wxString& text);
    /// "1" when the text reads as a non-zero number, else "0" (a skin's flag attribute as a setting).
    static wxString FlagText(const wxString& text);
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
    /// Text as an HTML page shows it literally, in the body or inside a quoted attribute value.
    static wxString EscapeHtml(const wxString& text);
    /// The toolkit's bitmap type by extension (png, jpg/jpeg, bmp, ico); any other lets it guess.
    static wxBitmapType GetImageType(const wxString& fileName);
    /// The most pixels a picture may have to be decoded: 64 megapixels, some 256 MB once decoded.
    static constexpr uint64_t MAX_PICTURE_PIXELS = 64ull * 1000 * 1000;
    /// Decodes a picture of that type (wxBITMAP_TYPE_ANY: the kind the toolkit recognises in the bytes)
    /// from the stream, which is read to at most maxBytes. Only a picture whose headers claim at most
    /// MAX_PICTURE_PIXELS (PicturePixels) is decoded. False, with the reason in why, when the stream holds
    /// more bytes, the headers claim more pixels or cannot be read, or the bytes do not decode.
    static bool DecodePicture(wxInputStream& stream, wxBitmapType type, size_t maxBytes, wxImage& image, wxString& why);

    /// A new UID text: a random version-4 GUID, its 16 bytes in memory order in the form
    /// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" with lower-case digits.
    static wxString CreateGUID();
    /// UTF-8 bytes as text; bytes that are not valid UTF-8 are read as Windows-1252. Null: empty.
    static wxString FromUTF8(const char* bytes);
    /// Outside text as a log line shows it: a text longer than maxLength characters is cut there and
    /// followed by "... (N characters)", so a huge value can neither fill the log nor stall its writing.
    static wxString ShortenForLog(const wxString& text, size_t maxLength = 200);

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
    /// (logged).
    static std::unique_ptr<CAction> ParseAction(const wxString& text);
    /// Name('arg1','arg2'); empty for null.
    static wxString ActionToString(const CAction* action);
    /// A copy, or null for null.
    static std::unique_ptr<CAction> CloneAction(const CAction* action);

    // ---- Dates and times (UtilDate.cpp) ----------------------------------------------------------
    // Dates are local times. Formats and the weekend come from the settings (GetUtilSettings).

    /// Time of day in the TimeFormat setting, else in the locale's time format without seconds.
    static wxString FormatTime(const wxDateTime& date);
    /// Date in the DateFormat setting, else in the locale's long date format.
    static wxString FormatDate(const wxDateTime& date);
    /// Translated name of month 1 (January) to 12; empty for other numbers.
    static wxString GetMonthName(int month, bool abbreviated);
    /// Name of weekday 0 (Sunday) to 6, translated when asked, or only its first character; empty
    /// for other numbers.
    static wxString GetWeekdayName(int weekday, bool abbreviated, bool firstLetterOnly, bool translate);
    /// Whether weekday (0 = Sunday) is a weekend day by the WeekendDays setting.
    static bool IsWeekend(int weekday);
    /// The "YYYY" (fallback in that year) and "YYYYMMDD" (that day at noon) forms skins write, an
    /// optional leading "=" dropped; the fallback for any other text. An impossible eight-digit date
    /// logs a warning and gives the fallback.
    static wxDateTime ParseDate(wxString text, const wxDateTime& fallback);
    /// Sets hour and minute from a typed time ("930", "12:30 PM", "7pm"); the date stays.
    static void ParseTime(wxDateTime& time, const wxString& text);
    /// Reads "today", "tomorrow", a weekday name (the next such day, today included) or a numeric
    /// date ("d.m.[y]", "d-m-[y]", "m/d/[y]"; without a year, a day already past means next year) into
    /// out at 00:00; out stays unchanged when nothing matches and is invalid for an impossible day.
    static void ParseNaturalDate(wxDateTime& out, const wxString& text);
    /// Replaces each tag [days], [weeks], [months], [years] (optionally "=YYYY" or "=YYYYMMDD" after
    /// the keyword for a reference other than now) by the distance between date and the reference.
    static wxString& ExpandDateTags(wxString& text, const wxDateTime& date);
    /// Adds calendar days (negative: earlier), keeping the wall-clock time; a time that falls into a
    /// daylight-saving gap moves forward by the gap.
    static void AddDays(wxDateTime& date, int days);
    /// AddDays with the negated count.
    static void SubtractDays(wxDateTime& date, int days);
    /// Whole days from the date of from to the date of to (negative when to is earlier); the days of
    /// a daylight-saving change count as one day each.
    static int DaysBetween(const wxDateTime& from, const wxDateTime& to);
    /// Translated ordinal ("1st", "12th", "22nd").
    static wxString GetOrdinal(int n);
    /// " (30th)" for a birthday or anniversary in its 30th year on day (counted from 100 days
    /// before the anniversary), else empty. The item counts by a CATEGORIES value, else by the
    /// visual category of a calendar holding it (calendarCategories, in order).
    static wxString GetAnniversaryText(icalcomponent* component, const wxArrayString& calendarCategories,
                                       const wxDateTime& day);
    /// Whether a CATEGORIES value makes its item count years: "Birthday" or "Anniversary", also as the
    /// catalog translates them (without regard to case). A calendar's visual category (ofCalendar)
    /// counts only as it stands.
    static bool IsAnniversaryCategory(const wxString& category, bool ofCalendar = false);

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
    /// The two halves of GetLastAlarmAck, so that a component can be read on any thread and the
    /// setting applied later on the GUI thread. ReadAlarmAcks reads "X-SORVANDINE-LASTALARMACK" into
    /// own and, only when that is missing, "X-MOZ-LASTACK" of the component (else of its first VALARM)
    /// into mozilla; null where absent. withoutX: the caller knows that the component itself has no
    /// X-property (only its VALARM is looked at). LastAlarmAckOf gives what GetLastAlarmAck would with
    /// the setting AlarmSupportMozillaAlarms given.
    static void ReadAlarmAcks(icalcomponent* component, icaltimetype& own, icaltimetype& mozilla,
                              bool withoutX = false);
    static wxDateTime LastAlarmAckOf(const icaltimetype& own, const icaltimetype& mozilla, bool mozillaAcks);
    /// Display title: SUMMARY, else DESCRIPTION (cut to 97 characters and "..." beyond 100); for a
    /// menu cut the same way with every "&" doubled.
    static wxString GetComponentTitle(icalcomponent* component, bool forMenu, bool removeLinks);
    /// GetComponentTitle of a component whose first SUMMARY and DESCRIPTION properties are these (null
    /// for none): for a caller that walked the properties already.
    static wxString TitleOf(icalproperty* summary, icalproperty* description, bool forMenu, bool removeLinks);
    /// The text of a text, URI, address or X property; false for another value or none.
    static bool GetPropertyText(icalproperty* property, wxString& out);
    /// Replaces each link [[target]] by its target and [[target][label]] by its label; a link whose
    /// label begins with the translated "edit" disappears. Returns the same string.
    static wxString& RemoveLinkMarkup(wxString& text);

    // ---- Images (UtilImage.cpp) ------------------------------------------------------------------
    // Images are RGB (3 bytes a pixel, rows top to bottom) with a separate alpha plane (0 transparent,
    // 255 opaque). Unless said otherwise every image handed in must have an alpha plane.

    /// Copy of the area of the source; an empty image when the area does not lie wholly inside it.
    static std::unique_ptr<wxImage> CropImage(const wxRect& area, const wxImage& source);
    /// Mirror image of the source: left to right when horizontally, else top to bottom.
    static std::unique_ptr<wxImage> MirrorImage(bool horizontally, const wxImage& source);
    /// Copy with its own RGB and alpha buffers (no alpha plane when the source has none).
    static wxImage CopyImage(const wxImage& source);
    /// Black image of the size whose every alpha byte is the given value.
    static wxImage CreateImage(int width, int height, unsigned char alpha);
    /// The screen pixels of the area (desktop coordinates), alpha 255.
    static wxImage GrabScreen(const wxRect& area);
    /// Every alpha byte becomes factor x alpha, truncated and clamped to 0 .. 255.
    static void MultiplyAlpha(double factor, wxImage& image);
    /// Colour adjustment of every pixel (see AdjustColour); the alpha plane is not touched.
    static void AdjustImage(wxImage& image, const ColourAdjustment& adjustment);
    /// The colour changed as the record says (ColourAdjustment). Alpha is kept.
    static wxColour AdjustColour(const wxColour& colour, const ColourAdjustment& adjustment);
    /// Draws the source area into the destination area, clipped to both images, scaling when the sizes
    /// differ (quality 1: bicubic B-spline, else nearest neighbour).
    static void DrawImage(const wxImage& source, const wxRect& sourceArea, wxImage& destination,
                          const wxRect& destinationArea, int quality);
    /// Puts the source area, sampled with the bicubic B-spline (even at equal sizes), into the destination
    /// area, replacing its pixels: what a scaling DrawImage of quality 1 gives onto fully transparent
    /// pixels, without clearing them first. Clipped to the destination image.
    static void ScaleImage(const wxImage& source, const wxRect& sourceArea, wxImage& destination,
                           const wxRect& destinationArea);
    /// Draws the whole source rotated by angle (radians) about centre (source coordinates) so that the
    /// centre lands on position in the destination (quality 1: four-pixel interpolation, else nearest).
    /// Returns the destination rectangle the rotated source covers.
    static wxRect RotateImage(double angle, const wxImage& source, const wxPoint& centre, wxImage& destination,
                              const wxPoint& position, int quality);
    /// Puts one source pixel over one destination pixel (integer "over" blending, shifts by 8).
    static void BlendPixel(const unsigned char* sourceRGB, const unsigned char* sourceAlpha,
                           unsigned char* destinationRGB, unsigned char* destinationAlpha);
    /// Cubic B-spline weight: 4/6 at 0, 1/6 at +-1, 0 from +-2 on.
    static double BSplineWeight(double x);

    // ---- Base64, random seed, machine identifier (UtilBase64.cpp) --------------------------------
    /// The bytes that identify this computer (key material of stored passwords), made once; the
    /// same buffer for the whole process, safe from any thread. CWindowImplWin32::GetMachineID.
    static const wxMemoryBuffer& GetMachineID();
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
    /// Where to put a window so that at least minVisibleWidth x minVisibleHeight of it (or all of it when
    /// smaller) shows on some display. Acts only when the KeepOnScreen setting is on or force is set; the
    /// window's own position when it already shows enough somewhere, else the display needing the
    /// smallest move wins (the earlier one on a tie).
    static wxPoint KeepOnScreen(const CDisplayInfo& displays, const wxRect& window, int minVisibleWidth,
                                int minVisibleHeight, bool force);
    /// Top-left corner of the whole desktop: the smallest x and the smallest y of all displays, and
    /// never more than 0.
    static wxPoint GetScreenOrigin(const CDisplayInfo& displays);
    /// A skin size scaled by the WindowScale percentage of the skin's window (screen size back to skin
    /// size when inverse), truncated toward zero; an empty skin and window take the default value.
    static wxSize ScaleSize(int width, int height, const wxString& skin, const wxString& window, bool inverse);
    /// A size scaled by scale percent (back when inverse), truncated toward zero; a scale of 100 or below
    /// 1 leaves it as it is.
    static wxSize ScaleSize(int width, int height, long scale, bool inverse);
    /// Sizes and places a dialog from its saved geometry (skin, name): centred on the primary display the
    /// first time, else at the saved place kept on screen and offset by 20 x cascade pixels.
    static void RestoreWindowGeometry(const CDisplayInfo& displays, wxTopLevelWindow* window, const wxString& skin,
                                      const wxString& name, int cascade, int defaultWidth, int defaultHeight);
    /// Saves a dialog's position, size and maximized state under (skin, name); nothing while iconized,
    /// only the maximized flag while maximized.
    static void SaveWindowGeometry(const wxString& skin, const wxString& name, const wxTopLevelWindow* window);
};
