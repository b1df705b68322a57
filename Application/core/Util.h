// Application core: CUtil, the free helpers every subsystem shares (static functions only).
// Each topic has its own source file (Util<Topic>.cpp); the declarations are grouped here by topic.
#pragma once

#include <wx/string.h>
#include <wx/datetime.h>
#include <wx/gdicmn.h>

#include <memory>

class wxColour;
class wxImage;
class wxTopLevelWindow;
class CWindowBase;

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
    static void AdjustImage(wxImage& image, double hue, double saturation, double value, double brightness,
                            double contrast);
    /// Hue is added (wrapping once into 0 .. 1); saturation, value, brightness and contrast are clamped
    /// to -1 .. 1, 0 meaning no change, -1 the full way down and 1 the full way up. Alpha is kept.
    static wxColour AdjustColour(const wxColour& colour, double hue, double saturation, double value,
                                 double brightness, double contrast);
    /// Draws the source area into the destination area, clipped to both images, scaling when the sizes
    /// differ (quality 1: bicubic B-spline, else nearest neighbour).
    static void DrawImage(const wxImage& source, const wxRect& sourceArea, wxImage& destination,
                          const wxRect& destinationArea, int quality);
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

    // ---- Window geometry and screen placement (UtilGeometry.cpp) ---------------------------------
    /// Where to put a window so that at least minVisibleWidth x minVisibleHeight of it (or all of it when
    /// smaller) shows on some display. Acts only when the KeepOnScreen setting is on or force is set; the
    /// window's own position when it already shows enough somewhere, else the display needing the
    /// smallest move wins (the earlier one on a tie).
    static wxPoint KeepOnScreen(const wxRect& window, int minVisibleWidth, int minVisibleHeight, bool force);
    /// Top-left corner of the whole desktop: the smallest x and the smallest y of all displays, and
    /// never more than 0.
    static wxPoint GetScreenOrigin();
    /// A skin size scaled by the window's WindowScale percentage (screen size back to skin size when
    /// inverse), truncated toward zero.
    static wxSize ScaleSize(int width, int height, const CWindowBase* window, bool inverse);
    /// Sizes and places a dialog from its saved geometry (skin, name): centred on the primary display the
    /// first time, else at the saved place kept on screen and offset by 20 x cascade pixels.
    static void RestoreWindowGeometry(wxTopLevelWindow* window, const wxString& skin, const wxString& name,
                                      int cascade, int defaultWidth, int defaultHeight);
    /// Saves a dialog's position, size and maximized state under (skin, name); nothing while iconized,
    /// only the maximized flag while maximized.
    static void SaveWindowGeometry(const wxString& skin, const wxString& name, const wxTopLevelWindow* window);
};
