// Skin windows: CWindowImplWin32 wraps a GTK toplevel, the native window of one skin window.
// It turns the window's input into the toolkit's events for its owner, shows the owner's picture
// (per-pixel alpha, a shape, or opaque), places and stacks the window, and carries the platform services
// the skin windows need (capability bits, alarm sound).
#pragma once

#include "platform/NativeWindow.h"

#include <wx/buffer.h>
#include <wx/cursor.h>
#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/region.h>
#include <wx/string.h>

#include <cstdint>
#include <string>
#include <functional>
#include <vector>

class wxImage;
class CNativeEditControl;
class CSkinContext;
class CNativeEditListener;

/// Z-order values of the per-window setting WindowPosition.
enum WindowPosition
{
    WINDOW_POSITION_ON_TOP = 0,     ///< kept above other windows
    WINDOW_POSITION_NORMAL = 1,     ///< an ordinary window
    WINDOW_POSITION_ON_BOTTOM = 2,  ///< kept below other windows; nothing raises it
    WINDOW_POSITION_ON_DESKTOP = 3, ///< part of the desktop (below everything, on every desktop)
};

/// What the native layer offers on this display (CWindowImplWin32::GetCapabilities).
enum WindowCapabilities
{
    CAPABILITY_NATIVE_ALPHA = 0x01,  ///< per-pixel alpha: TransparencyType "Native", fades
    CAPABILITY_COPY = 0x02,          ///< TransparencyType "Copy" (a copy of the screen under the window)
    CAPABILITY_REGION = 0x04,        ///< TransparencyType "Region" (a shape from the alpha mask)
    CAPABILITY_ALL_DESKTOPS = 0x08,  ///< the "Show in all desktops" option (not offered here)
    CAPABILITY_CLICK_THROUGH = 0x10, ///< clicks fall through a hovered "Native" window
    CAPABILITY_ON_DESKTOP = 0x20,    ///< WindowPosition 3
    CAPABILITY_ON_BOTTOM = 0x40,     ///< WindowPosition 2
    CAPABILITY_NATIVE_TEXT = 0x80,   ///< native text drawing (not offered here)
};

class CWindowImplWin32 : private Platform::CNativeWindowListener
{
public:
    /// owner (the skin window) receives every event of the window; it outlives this object. Files dropped
    /// on the window go to the command target of context (null: they are not taken).
    explicit CWindowImplWin32(wxEvtHandler* owner, const CSkinContext* context = nullptr);
    /// Destroys the window; the edit controls belong to their items and are not deleted, but closed.
    ~CWindowImplWin32();
    CWindowImplWin32(const CWindowImplWin32&) = delete;
    CWindowImplWin32& operator=(const CWindowImplWin32&) = delete;

    /// Makes the hidden native window; false (logged) when it could not be made, and every later call
    /// then does nothing.
    bool Create();
    /// The X window id, 0 when there is no window.
    unsigned long GetHandle() const { return m_Window.GetId(); }
    /// The platform's window, for the windows that float over this one.
    const Platform::CNativeWindow& GetNativeWindow() const { return m_Window; }

    // Input and pointer.
    /// Sends the owner a leave event when it believes the mouse is inside; the owner calls it when the
    /// cursor is seen outside the window.
    void CheckMouseLeave();
    /// Whether the window believes the pointer inside (it saw it come in and not leave since).
    bool IsMouseInside() const { return m_MouseInside; }
    /// Called (before the enter event goes to the owner) each time the window comes to believe the pointer
    /// inside.
    void SetPointerInHandler(std::function<void()> handler) { m_PointerIn = std::move(handler); }
    /// Keeps the cursor and shows it over the window at once (an empty cursor gives the default one).
    bool SetCursor(const wxCursor& cursor);
    void CaptureMouse();
    /// Releases the pointer capture, whichever window holds it.
    void ReleaseMouse();
    bool HasCapture() const;
    /// A new edit field at rect (relative to the window) that tells listener (may be null) of Enter and
    /// changes, and follows the window; null (logged) when none can be made. The caller owns it.
    CNativeEditControl* CreateEditControl(const wxRect& rect, CNativeEditListener* listener);
    /// The edit fields that follow the window (not owned); a field takes itself out when deleted.
    void AddEditControl(CNativeEditControl* control);
    void RemoveEditControl(CNativeEditControl* control);
    const std::vector<CNativeEditControl*>& GetEditControls() const { return m_EditControls; }
    /// What a drop of files hands over: each local file is installed, in order (as the application's
    /// own drop target does); other entries are left out.
    void OnDropFiles(const std::string& uriList);

    // Picture.
    /// The window's picture: premultiplied when the image has alpha, else opaque. changed, when given,
    /// is where it differs from the last picture (only that part is taken over).
    void SetBitmap(const wxImage& image, const wxRect* changed = nullptr);
    /// layered: the picture's alpha times the window alpha (0-255), where a compositor runs; not
    /// layered: the picture opaque. Shows a new picture at once.
    void SetAlpha(bool layered, int alpha);
    /// Cuts the window to the region; a region without data removes the shape.
    void SetShape(const wxRegion& region);
    /// The shape of the Region mode: the pixels whose alpha is at least threshold (all of an image
    /// without alpha); with an area, only the pixels inside it (image coordinates).
    static wxRegion CreateShape(const wxImage& image, int threshold);
    static wxRegion CreateShape(const wxImage& image, int threshold, const wxRect& area);
    /// Redraws the window (or the rectangle) from its picture in the main loop.
    void Refresh(bool erase, const wxRect* rect = nullptr);

    // Visibility, stacking, geometry.
    /// Shows without activating, or hides, with the edit fields; true when the visibility changed.
    bool Show(bool show);
    bool IsVisible() const;
    /// Activates the window (unless told not to) and, when other is given, keeps it on top; the edit
    /// fields stay over it.
    void Raise(const CWindowImplWin32* other);
    /// From now on Raise does not activate (the tooltip window, after its first showing).
    void SetNoActivate() { m_NoActivate = true; }
    /// A window that pops up over the program's others (the tooltip): the window manager keeps it above
    /// them, where it keeps the program's editors and dialogs above every other skin window.
    void SetPopup() { m_Window.SetPopup(true); }
    /// Applies a WindowPosition value (other values change nothing); edit fields follow.
    void SetZOrder(int position);
    /// The platform's stacking for a WindowPosition value (NORMAL for other values).
    static Platform::Stacking StackingOf(int position);
    int GetZOrder() const { return m_WindowPosition; }
    /// Moves the window and its edit fields to a screen point; returns the window's position.
    wxPoint Move(const wxPoint& position);
    /// Sizes the window (at least 1 x 1); returns its size.
    wxSize SetSize(const wxSize& size);
    wxPoint GetPosition() const { return m_Window.GetPosition(); }
    wxSize GetSize() const { return m_Window.GetSize(); }
    wxPoint ScreenToClient(const wxPoint& point) const { return point - GetPosition(); }
    wxPoint ClientToScreen(const wxPoint& point) const { return point + GetPosition(); }
    /// other is not null and is the same native window.
    bool IsSameWindow(const CWindowImplWin32* other) const;
    /// Clicks fall through the window to the one beneath.
    void SetClickThrough(bool on);
    void SetTitle(const wxString& title);
    /// A native tooltip for a rectangle of the window; false without a window.
    bool AddToolTip(const wxString& text, const wxRect& rect);

    // Platform services.
    /// The WindowCapabilities this display offers now.
    static int GetCapabilities();
    /// File extension of calendar plug-ins.
    static wxString GetLibraryExtension() { return wxS(".so"); }
    static wxString GetPathSeparator() { return wxS("/"); }
    /// Starts playing a local sound file (an absolute path or a file: URI of a regular file); the
    /// sound's id, or 0 when it does not play (anything else is refused, never fetched).
    static int PlaySound(const wxString& file);
    /// Stops a sound of PlaySound; nothing for 0.
    static void StopSound(int id);
    /// Whether the sound of that id still plays.
    static bool IsSoundPlaying(int id);
    /// Stops every sound and closes the audio device (at exit).
    static void CloseSound();
    /// Closes the audio device when no sound plays (the next sound opens it again); true when it did.
    static bool ReleaseSoundDevice();
    /// Whether the audio device is open.
    static bool IsSoundDeviceOpen();
    /// The sound to play for a sound named by calendar data (an alarm's attachment): the name when it
    /// is a local file PlaySound takes, else (logged) the fallback.
    static wxString ChooseSound(const wxString& named, const wxString& fallback);
    /// The machine identifier (key material of values stored by earlier versions): built once per
    /// process under its lock, safe from any thread. Read its bytes; never copy or change the
    /// buffer object itself from another thread (its reference count is not atomic).
    static const wxMemoryBuffer& GetMachineID();

private:
    void OnNativeInput(const Platform::NativeInput& input) override;
    void OnNativeDrop(const std::vector<wxString>& files) override;
    void OnMouseEvent(const Platform::NativeInput& input);
    void OnMouseLeave();
    void OnMouseWheel(const Platform::NativeInput& input);
    void OnKey(const Platform::NativeInput& input);
    void OnMove(const wxPoint& position);
    void OnContextMenu(const wxPoint& screenPosition);
    void Send(wxEvent& event);

    wxEvtHandler* m_Owner;
    const CSkinContext* m_Context;
    Platform::CNativeWindow m_Window;
    /// Number of the input event being handled; an event handled inside the owner's handler changes it.
    uint64_t m_CurrentInput = 0;
    std::vector<CNativeEditControl*> m_EditControls;
    wxCursor m_Cursor;
    bool m_MouseInside = false;
    std::function<void()> m_PointerIn;
    int m_WindowPosition = WINDOW_POSITION_NORMAL;
    bool m_NoActivate = false;
    /// The last press that may start a double click: button (0 none), time, place.
    int m_ClickButton = 0;
    uint32_t m_ClickTime = 0;
    wxPoint m_ClickPoint;
};
