// Platform layer: the native top-level window behind every skin window (an undecorated GTK toplevel of
// its own, beside the toolkit's windows and inside its main loop). It reports raw input to a listener
// and offers drawing, shaping, placement and stacking; what the input means is decided by its user.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class wxCursor;
class wxImage;
class wxRegion;

namespace Platform
{
/// What the display offers now (asked afresh on every call).
struct DisplayFeatures
{
    bool composited = false;    ///< a compositing manager runs and a visual with alpha exists
    bool shapes = false;        ///< windows can be cut to a shape
    bool inputShapes = false;   ///< input can be cut away from a window (click-through)
    bool windowManager = false; ///< a window manager following the EWMH conventions runs
    bool stateAbove = false;    ///< ... and keeps windows above others on request
    bool stateBelow = false;    ///< ... and below others
    bool stateSticky = false;   ///< ... and on every desktop
    bool typeDesktop = false;   ///< ... and knows desktop windows
};
DisplayFeatures GetDisplayFeatures();

/// One input event of a native window, before any interpretation (no double clicks, no enter).
struct NativeInput
{
    enum Kind
    {
        BUTTON_PRESS,
        BUTTON_RELEASE,
        MOTION,
        LEAVE, ///< the pointer left the window (crossings caused by grabs are not reported)
        WHEEL,
        KEY_PRESS,
        KEY_RELEASE,
        MOVED,        ///< the window manager or the server put the window at (x, y) of the screen
        CAPTURE_LOST, ///< a pointer grab of the window was broken
    };
    Kind kind = MOTION;
    int x = 0, y = 0;             ///< window coordinates (MOVED: screen coordinates of the window)
    int screenX = 0, screenY = 0; ///< the pointer on the screen
    int button = 0;               ///< BUTTON_*: 1 left, 2 middle, 3 right
    /// Buttons held after the event and the modifier keys held.
    bool left = false, middle = false, right = false, shift = false, control = false, alt = false;
    int wheel = 0;                      ///< WHEEL: +120 for a step away from the user, -120 towards
    int keyCode = 0;                    ///< KEY_*: the toolkit's key code (see KeyCodeFromKeyval)
    unsigned rawCode = 0, rawFlags = 0; ///< KEY_*: key symbol and hardware key code
    wchar_t unicode = 0;                ///< KEY_*: the character of the key, 0 for none
    uint32_t time = 0;                  ///< server time stamp in ms (wraps around)
};

class CNativeWindowListener
{
public:
    /// Called on the GUI thread for every input event, synchronously from the main loop.
    virtual void OnNativeInput(const NativeInput& input) = 0;
    /// Local files dropped on the window, in the order of the drop.
    virtual void OnNativeDrop(const std::vector<wxString>& files) = 0;

protected:
    ~CNativeWindowListener() = default;
};

/// Stacking of a window among the others.
enum class Stacking
{
    ABOVE,   ///< kept above normal windows
    NORMAL,  ///< an ordinary window
    BELOW,   ///< kept below normal windows and not raised
    DESKTOP, ///< part of the desktop: below everything, on every desktop
};

class CNativeWindow
{
public:
    explicit CNativeWindow(CNativeWindowListener& listener);
    /// Destroys the window; no listener call follows.
    ~CNativeWindow();
    CNativeWindow(const CNativeWindow&) = delete;
    CNativeWindow& operator=(const CNativeWindow&) = delete;

    /// Makes the hidden, undecorated, realized toplevel of the given window class (with an alpha
    /// visual when the display is composited now). False when it could not be made; every other call
    /// then does nothing.
    bool Create(const char* windowClass);
    bool IsCreated() const;
    /// The X window id, 0 before Create.
    unsigned long GetId() const;
    /// The toolkit's window (a GtkWidget*, null before Create), for platform code of windows that belong
    /// to this one.
    void* GetToolkitWindow() const;

    /// Keeps a copy of the picture (premultiplied when it has alpha) for the next Present and for
    /// every redraw the server asks for.
    void SetPicture(const wxImage& image);
    /// The same for a picture that differs from the last one only inside changed (picture coordinates):
    /// when the last one had the same size, only that part is converted and sent to the server.
    void SetPicture(const wxImage& image, const wxRect& changed);
    /// Layered: the picture's alpha counts and the window as a whole has the given alpha (0-255);
    /// not layered: the picture is drawn over black, the window opaque. Draws a new picture at once.
    void SetLayered(bool layered, int alpha);
    /// Draws the picture now (a copy kept on the server, uploaded when it changed).
    void Present();
    /// Asks for a redraw of the area (the whole window when null) from the main loop.
    void Invalidate(const wxRect* area);
    /// Cuts the window to the region; an invalid region (no data) removes the shape.
    void SetShape(const wxRegion& region);
    /// An empty input shape: clicks fall through to the window beneath.
    void SetClickThrough(bool on);

    /// Shows without taking the focus, or hides; true when the visibility changed.
    bool Show(bool show);
    bool IsVisible() const;
    /// Raises the window and gives it the focus (activate), and/or keeps it above others.
    void Raise(bool activate, bool keepAbove);
    void SetStacking(Stacking stacking);
    /// A window that pops up over the program's others (a tooltip): a helper window, which a window
    /// manager keeps above the program's windows. Skin windows are not (the default): the program's
    /// editors and dialogs come on top of them, whatever their stacking.
    void SetPopup(bool popup);
    /// Moves the window; the position asked for stands until the window manager reports another.
    wxPoint Move(const wxPoint& position);
    /// Sizes the window (at least 1 x 1); the size asked for stands until the server reports another.
    wxSize Resize(const wxSize& size);
    wxPoint GetPosition() const;
    wxSize GetSize() const;

    void SetTitle(const wxString& title);
    /// A tooltip for a rectangle of the window (window coordinates); later ones win where they overlap.
    void AddToolTip(const wxString& text, const wxRect& area);
    /// The pointer shape over the window; an invalid cursor gives the default one.
    void SetCursor(const wxCursor& cursor);
    /// Pointer grab: every pointer event goes to this window until released or broken.
    bool Grab();
    /// Releases the pointer grab, whichever window holds it.
    void Ungrab();
    bool HasGrab() const;

    /// What a drop hands over: a text/uri-list; its local files go to the listener.
    void HandleUriList(const std::string& uriList);

    /// The pointer on the screen.
    static wxPoint GetPointerPosition();
    /// Largest time (ms) and distance (px) between the presses of a double click, from the desktop's
    /// settings.
    static int GetDoubleClickTime();
    static int GetDoubleClickDistance();

    /// What the window keeps (defined beside the toolkit code only).
    struct State;

private:
    std::unique_ptr<State> m_State;
};

/// The toolkit's key code (a WXK_ value, or the upper-case character of a letter or digit key) of a
/// key symbol; 0 for a symbol the table does not know.
int KeyCodeFromKeyval(unsigned keyval);

/// The local files of a text/uri-list (RFC 2483), in order: file: URIs without a host or for this
/// machine; comments, other schemes and other hosts are left out.
std::vector<wxString> LocalPathsFromUriList(const std::string& uriList);

/// The path of a regular local file named by an absolute path or a file: URI of this machine; empty
/// for anything else (other schemes, relative names, other hosts, folders, missing files).
wxString LocalRegularFile(const wxString& name);
} // namespace Platform
