// Application core: window geometry and screen placement: keeping windows reachable when displays
// change, the saved position and size of dialogs, the per-window scale of skin sizes, and the top-left
// corner of the whole desktop. Displays are the caller's, settings come from the settings object.
#include "core/Util.h"
#include "core/Config.h"
#include "platform/DisplayInfo.h"

#include <wx/toplevel.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
// The per-window settings used here, by their keys. Every read and write of settings in this file goes
// through the four functions below, which use the settings object (its full write would put back
// anything written around it into the file).
const wxString KEY_SCALE = wxS("WindowScale");
const wxString KEY_POSITION_X = wxS("WindowPositionX");
const wxString KEY_POSITION_Y = wxS("WindowPositionY");
const wxString KEY_SIZE_X = wxS("WindowSizeX");
const wxString KEY_SIZE_Y = wxS("WindowSizeY");
const wxString KEY_MAXIMIZED = wxS("WindowMaximized");

constexpr int UNSET = -1;         ///< saved position or size: never saved
constexpr int FULL_SCALE = 100;   ///< WindowScale in percent that leaves sizes alone
constexpr int NO_MOVE = -1000000; ///< "no move needed" in KeepOnScreen, below every real move
constexpr int DIALOG_MIN_VISIBLE = 100;
constexpr int CASCADE_STEP = 20;
constexpr int SHORT_DIALOG = 150;        ///< a dialog lower than this without a default size ...
constexpr int SHORT_DIALOG_HEIGHT = 300; ///< ... opens this high

CConfig* Settings() { return CConfig::Get(); }

/// The per-window setting of that key in the settings object.
CWindowSetting<int>* IntSetting(CConfig* config, const wxString& key)
{
    if (key == KEY_SCALE) return &config->WindowScale;
    if (key == KEY_POSITION_X) return &config->WindowPositionX;
    if (key == KEY_POSITION_Y) return &config->WindowPositionY;
    if (key == KEY_SIZE_X) return &config->WindowSizeX;
    if (key == KEY_SIZE_Y) return &config->WindowSizeY;
    return nullptr;
}

/// A per-window setting for (skin, window) as the settings object holds it; builtIn before there is
/// one. An empty window name gives the default value.
long ReadWindowSetting(const wxString& key, const wxString& skin, const wxString& window, long builtIn)
{
    CConfig* config = Settings();
    if (!config) return builtIn;
    if (key == KEY_MAXIMIZED) return config->WindowMaximized.Get(skin, window) ? 1 : 0;
    CWindowSetting<int>* setting = IntSetting(config, key);
    return setting ? setting->Get(skin, window) : builtIn;
}

/// Stores an override of a per-window setting for (skin, window) in the settings object.
void WriteWindowSetting(const wxString& key, const wxString& skin, const wxString& window, long value)
{
    CConfig* config = Settings();
    if (!config) return;
    if (key == KEY_MAXIMIZED)
        config->WindowMaximized.Set(skin, window, value != 0);
    else if (CWindowSetting<int>* setting = IntSetting(config, key))
        setting->Set(skin, window, static_cast<int>(value));
}

/// Asks for the deferred write that takes the values to the settings file.
void CommitSettings()
{
    if (CConfig* config = Settings()) config->WriteSettings(false);
}

bool KeepOnScreenSetting()
{
    CConfig* config = Settings();
    return config ? config->KeepOnScreen : true;
}

/// The primary display's rectangle (the first display when none is marked primary).
wxRect PrimaryScreen(const CDisplayInfo& displays)
{
    if (displays.GetCount() == 0) return wxRect(wxPoint(0, 0), wxGetDisplaySize());
    for (unsigned i = 0; i < displays.GetCount(); ++i)
        if (displays.IsPrimary(i)) return displays.GetGeometry(i);
    return displays.GetGeometry(0);
}

int TruncateToInt(double value)
{
    return static_cast<int>(std::clamp(std::trunc(value), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}
} // namespace

wxPoint CUtil::KeepOnScreen(const CDisplayInfo& displays, const wxRect& window, int minVisibleWidth,
                            int minVisibleHeight, bool force)
{
    const wxPoint own = window.GetPosition();
    if (!force && !KeepOnScreenSetting()) return own;

    const int x = window.x, y = window.y, width = window.width, height = window.height;
    const int visW = std::min(width, minVisibleWidth);
    const int visH = std::min(height, minVisibleHeight);
    int best = NO_MOVE;
    wxPoint result = own;

    for (unsigned i = 0; i < displays.GetCount(); ++i)
    {
        const wxRect d = displays.GetGeometry(i);
        const int lastX = d.x + d.width - 1, lastY = d.y + d.height - 1;
        if (y + visH <= lastY && y + height - visH - 1 >= d.y && x + visW <= lastX && x + width - visW - 1 >= d.x)
            return own;

        // The move onto this display; dx and dy are negative distances, NO_MOVE when not needed.
        wxPoint candidate = own;
        int dx = NO_MOVE, dy = NO_MOVE;
        const int tooLow = lastY - y - visH;
        if (tooLow > NO_MOVE && tooLow < 0)
        {
            dy = tooLow;
            candidate.y = lastY - visH;
        }
        const int tooFarRight = lastX - x - visW;
        if (tooFarRight > NO_MOVE && tooFarRight < 0)
        {
            dx = tooFarRight;
            candidate.x = lastX - visW;
        }
        const int tooHigh = y + height - 1 - d.y - visH;
        if (tooHigh < 0 && tooHigh > dy)
        {
            dy = tooHigh;
            candidate.y = d.y + visH - height;
        }
        const int tooFarLeft = x + width - 1 - d.x - visW;
        if (tooFarLeft < 0 && tooFarLeft > dx)
        {
            dx = tooFarLeft;
            candidate.x = d.x + visW - width;
        }

        // The larger of the two moves counts; the display with the smallest one wins.
        int score = NO_MOVE;
        if (dx != NO_MOVE && dy != NO_MOVE)
            score = std::min(dx, dy);
        else if (dx != NO_MOVE)
            score = dx;
        else if (dy != NO_MOVE)
            score = dy;
        if (score > best)
        {
            best = score;
            result = candidate;
        }
    }
    return result;
}

wxPoint CUtil::GetScreenOrigin(const CDisplayInfo& displays)
{
    wxPoint origin(0, 0);
    for (unsigned i = 0; i < displays.GetCount(); ++i)
    {
        const wxRect geometry = displays.GetGeometry(i);
        origin.x = std::min(origin.x, geometry.x);
        origin.y = std::min(origin.y, geometry.y);
    }
    return origin;
}

wxSize CUtil::ScaleSize(int width, int height, const wxString& skin, const wxString& window, bool inverse)
{
    return ScaleSize(width, height, ReadWindowSetting(KEY_SCALE, skin, window, FULL_SCALE), inverse);
}

wxSize CUtil::ScaleSize(int width, int height, long scale, bool inverse)
{
    // A scale of zero or below has no inverse and no sensible size: such a window stays unscaled.
    if (scale == FULL_SCALE || scale <= 0) return wxSize(width, height);
    double factor = scale * 0.01;
    if (inverse) factor = 1.0 / factor;
    return wxSize(TruncateToInt(width * factor), TruncateToInt(height * factor));
}

void CUtil::RestoreWindowGeometry(const CDisplayInfo& displays, wxTopLevelWindow* window, const wxString& skin,
                                  const wxString& name, int cascade, int defaultWidth, int defaultHeight)
{
    if (!window) return;
    const int width = ReadWindowSetting(KEY_SIZE_X, skin, name, UNSET);
    const int height = ReadWindowSetting(KEY_SIZE_Y, skin, name, UNSET);
    const int x = ReadWindowSetting(KEY_POSITION_X, skin, name, UNSET);
    const int y = ReadWindowSetting(KEY_POSITION_Y, skin, name, UNSET);
    const bool maximized = ReadWindowSetting(KEY_MAXIMIZED, skin, name, 0) != 0;

    if ((width == UNSET && height == UNSET) || x == UNSET)
    {
        wxSize size = window->GetSize();
        if (defaultWidth != 0 && defaultHeight != 0)
            size = wxSize(defaultWidth, defaultHeight);
        else if (size.y < SHORT_DIALOG)
            size.y = SHORT_DIALOG_HEIGHT;
        const wxRect screen = PrimaryScreen(displays);
        window->SetSize(screen.x + (screen.width - size.x) / 2, screen.y + (screen.height - size.y) / 2, size.x,
                        size.y);
    }
    else
    {
        // Partly unset values are used as they are: a size of -1 keeps the window's own size.
        const wxPoint place =
            KeepOnScreen(displays, wxRect(x, y, width, height), DIALOG_MIN_VISIBLE, DIALOG_MIN_VISIBLE, false);
        window->SetSize(place.x + CASCADE_STEP * cascade, place.y + CASCADE_STEP * cascade, width, height,
                        wxSIZE_ALLOW_MINUS_ONE);
    }
    if (maximized) window->Maximize();
}

void CUtil::SaveWindowGeometry(const wxString& skin, const wxString& name, const wxTopLevelWindow* window)
{
    if (!window || window->IsIconized()) return;
    if (window->IsMaximized())
    {
        // The normal position and size stay as they were saved before.
        WriteWindowSetting(KEY_MAXIMIZED, skin, name, 1);
    }
    else
    {
        const wxRect rect = window->GetRect();
        WriteWindowSetting(KEY_POSITION_X, skin, name, rect.x);
        WriteWindowSetting(KEY_POSITION_Y, skin, name, rect.y);
        WriteWindowSetting(KEY_SIZE_X, skin, name, rect.width);
        WriteWindowSetting(KEY_SIZE_Y, skin, name, rect.height);
        WriteWindowSetting(KEY_MAXIMIZED, skin, name, 0);
    }
    CommitSettings();
}
