// Skin windows: CWindowImplWin32, the native borderless top-level window behind every skin window
// (a GTK top-level here).
#pragma once

#include <wx/buffer.h>
#include <wx/frame.h>

/// Z-order values of the per-window setting WindowPosition.
enum WindowPosition
{
    WINDOW_POSITION_NORMAL = 0,
    WINDOW_POSITION_ON_TOP = 1,
    WINDOW_POSITION_ON_BOTTOM = 2,
    WINDOW_POSITION_ON_DESKTOP = 3,
};

class CWindowImplWin32 : public wxFrame
{
public:
    CWindowImplWin32(const wxString& title, const wxPoint& position, const wxSize& size);
    ~CWindowImplWin32() override;

    bool IsVisible() const { return IsShownOnScreen(); }
    /// Applies a WindowPosition z-order value: "on top" keeps the window above others; "on bottom" and
    /// "on desktop" lower it once (keeping it down and the desktop window type are not built yet).
    void SetZOrder(int position);
    /// Invalidates the rectangle (the whole window when null).
    void Refresh(bool erase, const wxRect* rect) override;

    /// The machine identifier (key material of values stored by earlier versions): built once per
    /// process under its lock, safe from any thread. Read its bytes; never copy or change the
    /// buffer object itself from another thread (its reference count is not atomic).
    static const wxMemoryBuffer& GetMachineID();
};
