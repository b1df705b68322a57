// Skin windows: the native window.
#include "windows/WindowImplWin32.h"
#include "core/Util.h"

// Creates a parentless, borderless frame kept off the taskbar, and maps z-order settings onto
// toolkit style flags.
CWindowImplWin32::CWindowImplWin32(const wxString& title, const wxPoint& position, const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, title, position, size, wxFRAME_NO_TASKBAR | wxBORDER_NONE)
{
}

CWindowImplWin32::~CWindowImplWin32() = default;

void CWindowImplWin32::SetZOrder(int position)
{
    // The flag is cleared first, so going from on top to normal drops it; the other style bits
    // stay as they are.
    long style = GetWindowStyleFlag() & ~wxSTAY_ON_TOP;
    if (position == WINDOW_POSITION_ON_TOP) style |= wxSTAY_ON_TOP;
    SetWindowStyleFlag(style);
    if (position == WINDOW_POSITION_ON_BOTTOM || position == WINDOW_POSITION_ON_DESKTOP) Lower();
}

void CWindowImplWin32::Refresh(bool erase, const wxRect* rect) { wxFrame::Refresh(erase, rect); }

const wxMemoryBuffer& CWindowImplWin32::GetMachineID() { return CUtil::GetMachineID(); }
