// Platform layer: system-wide hot keys on the X11 root window.
#include "platform/GlobalHotkeys.h"

#include <gdk/gdk.h>
#include <gdk/gdkx.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace Platform
{
namespace
{
/// Virtual-key codes (as the settings store them) that are not a letter, a digit or a function key, and
/// their X key symbols.
struct VirtualKey
{
    int code;
    KeySym keysym;
};

// Searched in order by ToKeysym, and only for codes outside its letter, digit, keypad digit and
// function key ranges.
const VirtualKey VIRTUAL_KEYS[] = {
    {0x08, XK_BackSpace},   {0x09, XK_Tab},         {0x0D, XK_Return},       {0x13, XK_Pause},
    {0x1B, XK_Escape},      {0x20, XK_space},       {0x21, XK_Prior},        {0x22, XK_Next},
    {0x23, XK_End},         {0x24, XK_Home},        {0x25, XK_Left},         {0x26, XK_Up},
    {0x27, XK_Right},       {0x28, XK_Down},        {0x2C, XK_Print},        {0x2D, XK_Insert},
    {0x2E, XK_Delete},      {0x6A, XK_KP_Multiply}, {0x6B, XK_KP_Add},       {0x6C, XK_KP_Separator},
    {0x6D, XK_KP_Subtract}, {0x6E, XK_KP_Decimal},  {0x6F, XK_KP_Divide},    {0x90, XK_Num_Lock},
    {0x91, XK_Scroll_Lock}, {0xBA, XK_semicolon},   {0xBB, XK_equal},        {0xBC, XK_comma},
    {0xBD, XK_minus},       {0xBE, XK_period},      {0xBF, XK_slash},        {0xC0, XK_grave},
    {0xDB, XK_bracketleft}, {0xDC, XK_backslash},   {0xDD, XK_bracketright}, {0xDE, XK_apostrophe},
};

// Each range runs in the same order in both numberings, so the distance from its first code
// carries over: 0x74 is 4 past 0x70 and gives XK_F1 + 4, which is F5. A code with no match gives
// NoSymbol, which Register turns into INVALID.
KeySym ToKeysym(int code)
{
    if (code >= 'A' && code <= 'Z') return XK_a + (code - 'A');
    if (code >= '0' && code <= '9') return XK_0 + (code - '0');
    if (code >= 0x60 && code <= 0x69) return XK_KP_0 + (code - 0x60);
    if (code >= 0x70 && code <= 0x87) return XK_F1 + (code - 0x70);
    for (const VirtualKey& key : VIRTUAL_KEYS)
        if (key.code == code) return key.keysym;
    return NoSymbol;
}

} // namespace

bool IsWindowsKeySymbol(unsigned long rawKeyCode) { return rawKeyCode == XK_Super_L || rawKeyCode == XK_Super_R; }

/// The GDK event filter: every X event passes it before GDK translates it.
struct HotkeyFilter
{
    static GdkFilterReturn Filter(GdkXEvent* xevent, GdkEvent*, gpointer self)
    {
        return static_cast<CGlobalHotkeys*>(self)->TakeEvent(xevent) ? GDK_FILTER_REMOVE : GDK_FILTER_CONTINUE;
    }
};

namespace
{
::Display* XDisplayOf(void* display) { return GDK_DISPLAY_XDISPLAY(static_cast<GdkDisplay*>(display)); }

/// The modifier mask NumLock sets on this server (usually Mod2).
unsigned NumLockMask(::Display* display)
{
    unsigned mask = 0;
    XModifierKeymap* map = XGetModifierMapping(display);
    const KeyCode numLock = XKeysymToKeycode(display, XK_Num_Lock);
    // The map holds eight rows of max_keypermod key codes, with unused slots set to 0, so a
    // missing NumLock key (code 0) must not be searched for. A find in row 4 gives 1 << 4, which
    // is Mod2Mask.
    if (map && numLock)
        for (int modifier = 0; modifier < 8; ++modifier)
            for (int k = 0; k < map->max_keypermod; ++k)
                if (map->modifiermap[modifier * map->max_keypermod + k] == numLock) mask = 1u << modifier;
    if (map) XFreeModifiermap(map);
    return mask;
}
} // namespace

CGlobalHotkeys::CGlobalHotkeys(Handler handler, bool onDisplay) : m_Handler(std::move(handler))
{
    GdkDisplay* display = gdk_display_get_default();
    // m_Display stays null here, which makes Register answer UNAVAILABLE and leaves the destructor
    // nothing to undo.
    if (!onDisplay || !display || !GDK_IS_X11_DISPLAY(display)) return;
    m_Display = display;
    const unsigned numLock = NumLockMask(XDisplayOf(m_Display));
    // The last entry must stay the union of both lock bits, because TakeEvent uses m_LockMasks[3]
    // to strip them.
    const unsigned locks[4] = {0, LockMask, numLock, LockMask | numLock};
    for (int i = 0; i < 4; ++i) m_LockMasks[i] = locks[i];
    // The null window makes the filter see the events of all windows. Removal needs the same
    // function and data pointer, so the destructor repeats both.
    gdk_window_add_filter(nullptr, &HotkeyFilter::Filter, this);
}

CGlobalHotkeys::~CGlobalHotkeys()
{
    if (!m_Display) return;
    UnregisterAll();
    gdk_window_remove_filter(nullptr, &HotkeyFilter::Filter, this);
}

HotkeyResult CGlobalHotkeys::Register(int id, int modifiers, int virtualKey)
{
    if (!m_Display) return HotkeyResult::UNAVAILABLE;
    // Without this, giving an id its own combination again would count as DUPLICATE. The old
    // combination is gone even when the new one is then refused.
    Unregister(id);
    ::Display* display = XDisplayOf(m_Display);
    const KeySym keysym = ToKeysym(virtualKey);
    const KeyCode keycode = keysym == NoSymbol ? 0 : XKeysymToKeycode(display, keysym);
    if (keycode == 0) return HotkeyResult::INVALID;
    unsigned mask = 0;
    if (modifiers & HOTKEY_ALT) mask |= Mod1Mask;
    if (modifiers & HOTKEY_CONTROL) mask |= ControlMask;
    if (modifiers & HOTKEY_SHIFT) mask |= ShiftMask;
    if (modifiers & HOTKEY_WIN) mask |= Mod4Mask;
    // X lets one client grab the same key twice without an error, so a clash between our own ids
    // has to be found here. Key codes are compared, so two virtual keys on one physical key clash
    // too.
    for (const auto& [other, grab] : m_Grabs)
        if (grab.keycode == keycode && grab.modifiers == mask) return HotkeyResult::DUPLICATE;

    // Control+Shift+F5 has modifiers 6 and code 0x74, so its flags are 0x740006.
    const Grab grab{keycode, mask, (static_cast<unsigned long>(virtualKey) << 16) | (modifiers & 0xFFFF)};
    GdkDisplay* gdkDisplay = static_cast<GdkDisplay*>(m_Display);
    // A refused grab arrives as an asynchronous X error, which would end the program if GDK had no
    // trap set.
    gdk_x11_display_error_trap_push(gdkDisplay);
    // X matches a grab's modifiers exactly, hence one grab for each lock state.
    for (unsigned locks : m_LockMasks)
        XGrabKey(display, keycode, mask | locks, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync);
    // Waits until the server has handled the grabs, so their errors fall inside the trap.
    XSync(display, False);
    if (gdk_x11_display_error_trap_pop(gdkDisplay) != 0)
    {
        // Another client holds at least one of the variants (BadAccess): give back those we got.
        Ungrab(grab);
        return HotkeyResult::IN_USE;
    }
    // Stored only after every variant was granted, so a failed attempt leaves no entry for
    // TakeEvent to match.
    m_Grabs[id] = grab;
    return HotkeyResult::REGISTERED;
}

void CGlobalHotkeys::Unregister(int id)
{
    auto found = m_Grabs.find(id);
    if (found == m_Grabs.end()) return;
    // Copied because erasing the entry would leave a reference dangling.
    const Grab grab = found->second;
    m_Grabs.erase(found);
    Ungrab(grab);
}

void CGlobalHotkeys::UnregisterAll()
{
    while (!m_Grabs.empty()) Unregister(m_Grabs.begin()->first);
}

void CGlobalHotkeys::Ungrab(const Grab& grab)
{
    ::Display* display = XDisplayOf(m_Display);
    GdkDisplay* gdkDisplay = static_cast<GdkDisplay*>(m_Display);
    gdk_x11_display_error_trap_push(gdkDisplay);
    for (unsigned locks : m_LockMasks)
        XUngrabKey(display, grab.keycode, grab.modifiers | locks, DefaultRootWindow(display));
    XSync(display, False);
    gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
}

bool CGlobalHotkeys::TakeEvent(const void* xevent)
{
    const XEvent* event = static_cast<const XEvent*>(xevent);
    if (event->type != KeyPress && event->type != KeyRelease) return false;
    ::Display* display = XDisplayOf(m_Display);
    if (event->xkey.window != DefaultRootWindow(display)) return false;
    // Drops the lock bits and unrelated ones such as mouse buttons. Control+Alt with CapsLock and
    // NumLock on Mod2 arrives as 0x1E and becomes 0x0C, the mask Register stored.
    const unsigned state = event->xkey.state & ~m_LockMasks[3] & (ShiftMask | ControlMask | Mod1Mask | Mod4Mask);
    for (const auto& [id, grab] : m_Grabs)
        if (grab.keycode == event->xkey.keycode && grab.modifiers == state)
        {
            // The loop is left right after the call, so a handler that changes the registrations
            // does not upset the iteration. Releases are swallowed without a call.
            if (event->type == KeyPress && m_Handler) m_Handler(id, grab.flags);
            return true;
        }
    return false;
}
} // namespace Platform
