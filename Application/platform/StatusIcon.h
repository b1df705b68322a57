// Platform layer: the program's icon in the desktop's notification area (a GtkStatusIcon embedded by the
// tray host), with the input the toolkit's own tray class drops (right and double clicks, motion) and
// the icon's place on the screen; and which of the program's own top-level windows the pointer is over.
#pragma once

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

#include <memory>

namespace Platform
{
class CStatusIconListener
{
public:
    virtual ~CStatusIconListener() = default;
    /// A button (1 left, 2 middle, 3 right) went down over the icon; doubleClick for the second press of
    /// a double click (its first press was reported as a single one before).
    virtual void OnStatusIconPress(int button, bool doubleClick) = 0;
    /// A button was released over the icon.
    virtual void OnStatusIconRelease(int button) = 0;
    /// The pointer moved over the icon (screen coordinates).
    virtual void OnStatusIconMotion(const wxPoint& screen) = 0;
};

class CStatusIcon
{
public:
    /// Nothing is shown until Show; the listener outlives this object.
    explicit CStatusIcon(CStatusIconListener& listener);
    /// Takes the icon out of the notification area.
    ~CStatusIcon();
    CStatusIcon(const CStatusIcon&) = delete;
    CStatusIcon& operator=(const CStatusIcon&) = delete;

    /// Shows the picture (its alpha kept) with the tooltip text; replaces what was shown.
    void Show(const wxImage& picture, const wxString& tooltip);
    /// Takes the icon out of the notification area.
    void Hide();
    /// Whether the icon is meant to be shown (whether or not a tray host holds it).
    bool IsShown() const;
    /// Whether a tray host holds the icon now.
    bool IsEmbedded() const;
    /// The icon's rectangle on the screen; empty while no tray host holds it.
    wxRect GetGeometry() const;
    /// The tooltip text in force.
    wxString GetTooltip() const;
    /// Width and height of the picture in force (0 x 0 without one).
    wxSize GetPictureSize() const;

    /// What the toolkit code keeps (defined beside it).
    struct State;

private:
    std::unique_ptr<State> m_State;
};

/// The X window id of this program's top-level window under the pointer; 0 when the pointer is over
/// none of them (over another program's window or the bare desktop).
unsigned long GetToplevelAtPointer();
} // namespace Platform
