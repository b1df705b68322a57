// Skin windows: the native window of a skin window, its input as the toolkit's events and its picture.
#include "windows/shell/WindowImplWin32.h"
#include "windows/shell/NativeEditControl.h"
#include "windows/shell/SkinContext.h"
#include "windows/shell/Win32EditControl.h"
#include "core/Commands.h"
#include "core/Log.h"
#include "core/Util.h"
#include "platform/SoundPlayer.h"

#include <wx/bitmap.h>
#include <wx/image.h>

#include <algorithm>
#include <cstdlib>

namespace
{
/// The window class the window manager sees (WM_CLASS).
const char WINDOW_CLASS[] = "SorvandineWindow";
/// One wheel step, as the toolkit counts it.
constexpr int WHEEL_DELTA = 120;

// A double click wins over press, and a release passes false for both, which leaves the up event.
// Button numbers other than 1 and 2 count as the right button, so button 3 pressed once gives
// wxEVT_RIGHT_DOWN.
wxEventType ButtonEventType(int button, bool press, bool doubleClick)
{
    switch (button)
    {
    case 1: return doubleClick ? wxEVT_LEFT_DCLICK : press ? wxEVT_LEFT_DOWN : wxEVT_LEFT_UP;
    case 2: return doubleClick ? wxEVT_MIDDLE_DCLICK : press ? wxEVT_MIDDLE_DOWN : wxEVT_MIDDLE_UP;
    default: return doubleClick ? wxEVT_RIGHT_DCLICK : press ? wxEVT_RIGHT_DOWN : wxEVT_RIGHT_UP;
    }
}

/// Buttons and keys of an input event, as the toolkit's mouse event carries them.
void SetMouseState(wxMouseEvent& event, const Platform::NativeInput& input)
{
    // These flags tell what is held during the event, apart from the button its type names, so a
    // motion handler can read them too.
    event.SetLeftDown(input.left);
    event.SetMiddleDown(input.middle);
    event.SetRightDown(input.right);
    event.SetShiftDown(input.shift);
    event.SetControlDown(input.control);
    event.SetAltDown(input.alt);
}
} // namespace

// Positions without a stacking of their own fall back to NORMAL, so an unknown value never fails
// here.
Platform::Stacking CWindowImplWin32::StackingOf(int position)
{
    switch (position)
    {
    case WINDOW_POSITION_ON_TOP: return Platform::Stacking::ABOVE;
    case WINDOW_POSITION_ON_BOTTOM: return Platform::Stacking::BELOW;
    case WINDOW_POSITION_ON_DESKTOP: return Platform::Stacking::DESKTOP;
    default: return Platform::Stacking::NORMAL;
    }
}

// Only stores the pointers, which stay owned by the caller and may be null: Send and OnNativeDrop
// test them. There is no native window to show until Create succeeds.
CWindowImplWin32::CWindowImplWin32(wxEvtHandler* owner, const CSkinContext* context)
    : m_Owner(owner), m_Context(context), m_Window(*this)
{
}

CWindowImplWin32::~CWindowImplWin32()
{
    // The fields outlive the window in their items; they close with it.
    const std::vector<CNativeEditControl*> controls = std::move(m_EditControls);
    // The list is emptied before the controls are told, so one that calls RemoveEditControl from
    // OwnerClosed does not erase from the list being walked.
    m_EditControls.clear();
    for (CNativeEditControl* control : controls) control->OwnerClosed();
}

// May be called again: a window that exists already counts as success and is kept. On failure the
// object stays usable for another try.
bool CWindowImplWin32::Create()
{
    if (m_Window.IsCreated()) return true;
    if (m_Window.Create(WINDOW_CLASS)) return true;
    LogError(wxS("Unable to create the window: %s"), wxString(WINDOW_CLASS));
    return false;
}

// The owner's handlers run before this returns and may change the state of this object, so callers
// must not rely on members they read before the call. Without an owner the event is dropped.
void CWindowImplWin32::Send(wxEvent& event)
{
    if (m_Owner) m_Owner->ProcessEvent(event);
}

void CWindowImplWin32::OnNativeInput(const Platform::NativeInput& input)
{
    // Numbers each input, so that OnMouseEvent can tell whether another one was handled while the
    // owner was busy with its event.
    ++m_CurrentInput;
    switch (input.kind)
    {
    case Platform::NativeInput::BUTTON_PRESS:
    case Platform::NativeInput::BUTTON_RELEASE:
    case Platform::NativeInput::MOTION: OnMouseEvent(input); break;
    case Platform::NativeInput::LEAVE: OnMouseLeave(); break;
    case Platform::NativeInput::WHEEL: OnMouseWheel(input); break;
    case Platform::NativeInput::KEY_PRESS:
    case Platform::NativeInput::KEY_RELEASE: OnKey(input); break;
    case Platform::NativeInput::MOVED: OnMove(wxPoint(input.x, input.y)); break;
    case Platform::NativeInput::CAPTURE_LOST:
    {
        wxMouseCaptureLostEvent event(0);
        Send(event);
        break;
    }
    }
}

// Sends up to two events for one input: the button or motion event first, then an enter event
// after a first motion or a context menu event after button 3 goes up.
void CWindowImplWin32::OnMouseEvent(const Platform::NativeInput& input)
{
    // Taken before Send. If this motion is input 7 and its handler lets input 8 through, the
    // numbers differ afterwards and the enter event is left out, as the motion is no longer the
    // latest news.
    const uint64_t current = m_CurrentInput;
    wxEventType type = wxEVT_MOTION;
    if (input.kind == Platform::NativeInput::BUTTON_PRESS)
    {
        // The second press of the same button, soon and close enough, is a double click; the press
        // after a double click starts afresh.
        const bool doubleClick =
            input.button == m_ClickButton &&
            input.time - m_ClickTime <= static_cast<uint32_t>(Platform::CNativeWindow::GetDoubleClickTime()) &&
            std::abs(input.x - m_ClickPoint.x) <= Platform::CNativeWindow::GetDoubleClickDistance() &&
            std::abs(input.y - m_ClickPoint.y) <= Platform::CNativeWindow::GetDoubleClickDistance();
        type = ButtonEventType(input.button, true, doubleClick);
        // Zero matches none of the buttons 1 to 3, so a double click cannot be the first half of
        // another. Four quick presses of button 1 on one spot give down, double click, down,
        // double click.
        m_ClickButton = doubleClick ? 0 : input.button;
        m_ClickTime = input.time;
        // The distance is measured on each axis apart and the limit itself still counts: with a
        // limit of 5, a second press 5 right and 5 down of this point is close enough.
        m_ClickPoint = wxPoint(input.x, input.y);
    }
    else if (input.kind == Platform::NativeInput::BUTTON_RELEASE)
        type = ButtonEventType(input.button, false, false);

    wxMouseEvent event(type);
    event.SetPosition(wxPoint(input.x, input.y));
    SetMouseState(event, input);
    event.SetTimestamp(input.time);
    Send(event);

    if (input.kind == Platform::NativeInput::MOTION && current == m_CurrentInput && !m_MouseInside)
    {
        // The first move into the window: the motion, then the enter.
        LogDebug(wxS("CWindowImplWin32::OnMouseEvent() mouse enter"));
        // The optional callback runs before the owner hears of the enter, and only when the
        // pointer was outside until now.
        if (m_PointerIn) m_PointerIn();
        // This event carries buttons and modifiers but no position; the motion sent just before
        // has the point.
        wxMouseEvent enter(wxEVT_ENTER_WINDOW);
        SetMouseState(enter, input);
        Send(enter);
        m_MouseInside = true;
    }
    // The menu a right click asks for comes after the button is up.
    if (input.kind == Platform::NativeInput::BUTTON_RELEASE && input.button == 3)
        OnContextMenu(wxPoint(input.screenX, input.screenY));
}

void CWindowImplWin32::OnMouseLeave()
{
    LogDebug(wxS("CWindowImplWin32::OnMouseLeave()"));
    // Cleared before the owner is told, so a motion handled during the leave event counts as a new
    // entry.
    m_MouseInside = false;
    wxMouseEvent event(wxEVT_LEAVE_WINDOW);
    Send(event);
}

// Makes up for a leave that was not reported: the owner gets one only if the pointer was thought
// to be inside. A second call in a row sends nothing, as the flag is already cleared.
void CWindowImplWin32::CheckMouseLeave()
{
    const bool inside = m_MouseInside;
    m_MouseInside = false;
    if (!inside) return;
    wxMouseEvent event(wxEVT_LEAVE_WINDOW);
    Send(event);
}

void CWindowImplWin32::OnMouseWheel(const Platform::NativeInput& input)
{
    wxMouseEvent event(wxEVT_MOUSEWHEEL);
    event.SetPosition(wxPoint(input.x, input.y));
    // Handlers divide the rotation by the delta to get steps: 240 with a delta of 120 is two
    // steps.
    event.m_wheelRotation = input.wheel;
    event.m_wheelDelta = WHEEL_DELTA;
    event.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
    event.SetTimestamp(input.time);
    Send(event);
}

void CWindowImplWin32::OnKey(const Platform::NativeInput& input)
{
    wxKeyEvent event(input.kind == Platform::NativeInput::KEY_PRESS ? wxEVT_KEY_DOWN : wxEVT_KEY_UP);
    event.m_keyCode = input.keyCode;
    event.m_uniChar = input.unicode;
    event.m_rawCode = input.rawCode;
    event.m_rawFlags = input.rawFlags;
    event.SetShiftDown(input.shift);
    event.SetControlDown(input.control);
    event.SetAltDown(input.alt);
    event.SetTimestamp(input.time);
    // The input gives the pointer in screen coordinates, while a key event holds it relative to
    // the window.
    const wxPoint position = ScreenToClient(wxPoint(input.screenX, input.screenY));
    event.m_x = position.x;
    event.m_y = position.y;
    Send(event);
}

// Handles a move reported by the native window; the owner hears of it first, then the fields
// follow.
void CWindowImplWin32::OnMove(const wxPoint& position)
{
    wxMoveEvent event(position, 0);
    Send(event);
    // The loop walks the list itself, so FollowMove must not add or remove controls; the same
    // holds for the other Follow calls.
    for (CNativeEditControl* control : m_EditControls) control->FollowMove(position);
}

void CWindowImplWin32::OnContextMenu(const wxPoint& screenPosition)
{
    wxContextMenuEvent event(wxEVT_CONTEXT_MENU, 0, screenPosition);
    Send(event);
}

// Each dropped file becomes a command of its own, posted in the order of the list. Without a
// context the drop has no effect.
void CWindowImplWin32::OnNativeDrop(const std::vector<wxString>& files)
{
    for (const wxString& file : files)
    {
        wxCommandEvent install(wxEVT_CONTROL_COMMAND, ID_CMD_INSTALL_FILE);
        install.SetString(file);
        install.SetInt(0); // not quiet
        if (m_Context) m_Context->PostCommand(install);
    }
}

void CWindowImplWin32::OnDropFiles(const std::string& uriList) { m_Window.HandleUriList(uriList); }

// Answers true for an invalid cursor as well, which is stored and passed on like any other.
bool CWindowImplWin32::SetCursor(const wxCursor& cursor)
{
    LogDebug(wxS("SetCursor: %i"), cursor.IsOk() ? 1 : 0);
    m_Cursor = cursor;
    m_Window.SetCursor(cursor);
    return true;
}

void CWindowImplWin32::CaptureMouse() { m_Window.Grab(); }

void CWindowImplWin32::ReleaseMouse() { m_Window.Ungrab(); }

bool CWindowImplWin32::HasCapture() const { return m_Window.HasGrab(); }

// The control may be null and is then returned without being listed. The window only keeps track
// of it and does not delete it.
CNativeEditControl* CWindowImplWin32::CreateEditControl(const wxRect& rect, CNativeEditListener* listener)
{
    CNativeEditControl* control = CWin32EditControl::Create(rect, listener, this);
    AddEditControl(control);
    return control;
}

// A control is listed once at most; listed twice, it would get every follow call and OwnerClosed
// twice.
void CWindowImplWin32::AddEditControl(CNativeEditControl* control)
{
    if (control && std::find(m_EditControls.begin(), m_EditControls.end(), control) == m_EditControls.end())
        m_EditControls.push_back(control);
}

// Must be called before a listed control is deleted, since moves, shows and the destructor call
// through the stored pointers. An unlisted control changes nothing.
void CWindowImplWin32::RemoveEditControl(CNativeEditControl* control)
{
    m_EditControls.erase(std::remove(m_EditControls.begin(), m_EditControls.end(), control), m_EditControls.end());
}

void CWindowImplWin32::SetBitmap(const wxImage& image, const wxRect* changed)
{
    if (changed)
        m_Window.SetPicture(image, *changed);
    else
        m_Window.SetPicture(image);
}

// The fields are told only while layered is on, with alpha limited to a byte: 300 reaches them as
// 255. The native window gets the value as given.
void CWindowImplWin32::SetAlpha(bool layered, int alpha)
{
    m_Window.SetLayered(layered, alpha);
    if (!layered) return;
    for (CNativeEditControl* control : m_EditControls) control->FollowAlpha(std::clamp(alpha, 0, 255));
}

void CWindowImplWin32::SetShape(const wxRegion& region) { m_Window.SetShape(region); }

// An invalid image gives a region that is not ok, whereas an image with no pixel to keep gives one
// made from an empty rectangle, so a caller can tell the two apart.
wxRegion CWindowImplWin32::CreateShape(const wxImage& image, int threshold)
{
    if (!image.IsOk()) return wxRegion();
    return CreateShape(image, threshold, wxRect(image.GetSize()));
}

// Keeps the pixels whose alpha is at least threshold, within area only. The result stays in image
// coordinates and is not shifted to the corner of area. Without an alpha channel every pixel is
// kept.
wxRegion CWindowImplWin32::CreateShape(const wxImage& image, int threshold, const wxRect& area)
{
    if (!image.IsOk()) return wxRegion();
    // An area reaching past the image is cut: (90, 40) sized 20 by 20 on a 100 by 50 image leaves
    // 10 by 10. One wholly outside leaves nothing, and the row loop does not run.
    const wxRect part = wxRect(image.GetSize()).Intersect(area);
    if (!image.HasAlpha()) return part.IsEmpty() ? wxRegion(0, 0, 0, 0) : wxRegion(part);
    // One rectangle per run of kept pixels in a row; rows with the same runs as the row above make the
    // rectangles of that row taller instead (a shape has few distinct rows, and every union costs).
    std::vector<wxRect> runs;
    size_t previousRow = 0; // where the runs of the row above begin in runs
    const int width = image.GetWidth();
    const int left = part.x, right = part.x + part.width;
    for (int y = part.y; y < part.y + part.height; ++y)
    {
        // Alpha is one byte per pixel with no padding, so row y starts at y times the full image
        // width, even when part is narrower. The cast comes first to keep the product from
        // overflowing an int.
        const unsigned char* alpha = image.GetAlpha() + static_cast<size_t>(y) * width;
        const size_t rowStart = runs.size();
        int x = left;
        while (x < right)
        {
            while (x < right && alpha[x] < threshold) ++x;
            const int start = x;
            while (x < right && alpha[x] >= threshold) ++x;
            // With a threshold of 128, the alphas 0, 200, 255, 10, 130 from x = 0 give two runs: x
            // 1 with width 2, and x 4 with width 1.
            if (x > start) runs.emplace_back(start, y, x - start, 1);
        }
        const size_t count = runs.size() - rowStart;
        // The runs from previousRow up to rowStart belong to the row above, so their difference is
        // its count. Two empty rows compare equal with 0 runs each; an empty row after a filled
        // one moves previousRow to the end, so shapes on both sides of a gap are not joined.
        bool same = y > part.y && count == rowStart - previousRow;
        for (size_t i = 0; same && i < count; ++i)
            same = runs[previousRow + i].x == runs[rowStart + i].x &&
                   runs[previousRow + i].width == runs[rowStart + i].width &&
                   runs[previousRow + i].GetBottom() == y - 1;
        if (same)
        {
            // Rows 3, 4 and 5 with one run at x 2, width 6, end as a single rectangle of height 3:
            // row 3 adds it, and rows 4 and 5 each add one to the height. The row's own runs are
            // then dropped and previousRow stays, ready for the next row.
            for (size_t i = 0; i < count; ++i) ++runs[previousRow + i].height;
            runs.resize(rowStart);
        }
        else
            previousRow = rowStart;
    }
    wxRegion region;
    for (const wxRect& run : runs) region.Union(run);
    // A region nothing was added to is not ok, so a fully dropped picture is turned into the empty
    // rectangle here.
    return region.IsOk() ? region : wxRegion(0, 0, 0, 0);
}

void CWindowImplWin32::Refresh(bool, const wxRect* rect) { m_Window.Invalidate(rect); }

// The fields follow what the window reports after the call, not what was asked for.
bool CWindowImplWin32::Show(bool show)
{
    const bool changed = m_Window.Show(show);
    for (CNativeEditControl* control : m_EditControls) control->FollowShow(m_Window.IsVisible());
    return changed;
}

bool CWindowImplWin32::IsVisible() const { return m_Window.IsVisible(); }

// Of other, only whether it is given matters; its place is not read. The fields then go on top,
// else they take the window's own position.
void CWindowImplWin32::Raise(const CWindowImplWin32* other)
{
    m_Window.Raise(!m_NoActivate, other != nullptr);
    // A window manager keeps the fields over their window; without one they are raised after it.
    for (CNativeEditControl* control : m_EditControls)
        control->FollowZOrder(other ? WINDOW_POSITION_ON_TOP : m_WindowPosition);
}

void CWindowImplWin32::SetZOrder(int position)
{
    // Only SetZOrder changes the place of a bottom window: it is "normal" while the change is made.
    m_WindowPosition = WINDOW_POSITION_NORMAL;
    // The range test relies on the order of the position constants. A value outside it leaves the
    // stacking alone but is still passed to the fields and stored.
    if (position >= WINDOW_POSITION_ON_TOP && position <= WINDOW_POSITION_ON_DESKTOP)
        m_Window.SetStacking(StackingOf(position));
    for (CNativeEditControl* control : m_EditControls) control->FollowZOrder(position);
    m_WindowPosition = position;
}

// Returns where the window ended up, which may differ from the point asked for. The fields follow
// in any case, but the owner gets a move event only when the position changed.
wxPoint CWindowImplWin32::Move(const wxPoint& position)
{
    // Screen coordinates here start at the top-left of the whole screen, also for windows on the
    // desktop, so the point is used as it is.
    const wxPoint before = m_Window.GetPosition();
    const wxPoint now = m_Window.Move(position);
    for (CNativeEditControl* control : m_EditControls) control->FollowMove(now);
    if (now != before)
    {
        wxMoveEvent event(now, 0);
        Send(event);
    }
    return now;
}

wxSize CWindowImplWin32::SetSize(const wxSize& size) { return m_Window.Resize(size); }

bool CWindowImplWin32::IsSameWindow(const CWindowImplWin32* other) const
{
    // Handle 0 means no native window, so two objects that were not created yet are not taken for
    // the same one.
    return other && (other == this || (GetHandle() != 0 && other->GetHandle() == GetHandle()));
}

void CWindowImplWin32::SetClickThrough(bool on) { m_Window.SetClickThrough(on); }

void CWindowImplWin32::SetTitle(const wxString& title) { m_Window.SetTitle(title); }

// The window must exist first: before Create the text is not kept, and false tells the caller so.
bool CWindowImplWin32::AddToolTip(const wxString& text, const wxRect& rect)
{
    if (!m_Window.IsCreated()) return false;
    m_Window.AddToolTip(text, rect);
    return true;
}

// Combines one bit per feature. Click-through needs compositing as well as input shapes, so a
// display with input shapes alone does not get it.
int CWindowImplWin32::GetCapabilities()
{
    const Platform::DisplayFeatures features = Platform::GetDisplayFeatures();
    int capabilities = CAPABILITY_COPY; // the screen can always be read
    if (features.composited) capabilities |= CAPABILITY_NATIVE_ALPHA;
    if (features.shapes) capabilities |= CAPABILITY_REGION;
    if (features.composited && features.inputShapes) capabilities |= CAPABILITY_CLICK_THROUGH;
    if (features.typeDesktop) capabilities |= CAPABILITY_ON_DESKTOP;
    if (features.stateBelow) capabilities |= CAPABILITY_ON_BOTTOM;
    return capabilities;
}

// Returns an id for StopSound and IsSoundPlaying, or 0 when nothing plays.
int CWindowImplWin32::PlaySound(const wxString& file)
{
    const wxString path = Platform::LocalRegularFile(file);
    if (path.empty())
    {
        LogWarning(wxS("CWindowImplWin32::PlaySound(): Not a local sound file: %s"), file);
        return 0;
    }
    // Read before the attempt, so the warning appears only when this call is the one that finds
    // the device missing.
    const bool wasUnavailable = Platform::IsAudioUnavailable();
    std::string error;
    const int id = Platform::PlaySoundFile(std::string(path.fn_str()), &error);
    if (id != 0) return id;
    if (Platform::IsAudioUnavailable())
    {
        // Said once: without a device every alarm is silent.
        if (!wasUnavailable)
            LogWarning(wxS("CWindowImplWin32::PlaySound(): No audio device, alarms stay silent: %s"),
                       wxString::FromUTF8(error.c_str()));
        return 0;
    }
    LogDebug(wxS("CWindowImplWin32::PlaySound() open failed: %s"), wxString::FromUTF8(error.c_str()));
    return 0;
}

void CWindowImplWin32::StopSound(int id)
{
    // 0 is what PlaySound gives on failure, so its result can be passed here unchecked.
    if (id != 0) Platform::StopSoundFile(id);
}

bool CWindowImplWin32::IsSoundPlaying(int id) { return id != 0 && Platform::IsSoundPlaying(id); }

void CWindowImplWin32::CloseSound() { Platform::CloseAudio(); }

bool CWindowImplWin32::ReleaseSoundDevice() { return Platform::CloseAudioWhenSilent(); }

bool CWindowImplWin32::IsSoundDeviceOpen() { return Platform::IsAudioOpen(); }

// An empty name means the fallback, without a warning. A usable name is returned as written, not
// as the resolved path. The fallback itself is not tested here; PlaySound does that when it is
// played.
wxString CWindowImplWin32::ChooseSound(const wxString& named, const wxString& fallback)
{
    if (named.empty() || !Platform::LocalRegularFile(named).empty()) return named.empty() ? fallback : named;
    LogWarning(wxS("CWindowImplWin32::ChooseSound(): The sound \"%s\" is not a local file; the default sound plays."),
               named);
    return fallback;
}

const wxMemoryBuffer& CWindowImplWin32::GetMachineID() { return CUtil::GetMachineID(); }
