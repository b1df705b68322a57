// Platform layer: system-wide hot keys. On X11 each key combination is grabbed on the root window
// (once per NumLock/CapsLock state, so the locks do not matter) and a GDK event filter reports its
// presses; a session without X11 (Wayland) has none.
#pragma once

#include <functional>
#include <map>

namespace Platform
{
/// Modifier bits of a hot key: 1 Alt, 2 Control, 4 Shift, 8 the Windows (Super) key.
enum HotkeyModifier
{
    HOTKEY_ALT = 1,
    HOTKEY_CONTROL = 2,
    HOTKEY_SHIFT = 4,
    HOTKEY_WIN = 8,
};

enum class HotkeyResult
{
    REGISTERED,
    IN_USE,      ///< another program holds the combination
    DUPLICATE,   ///< an earlier id of ours has it; the earlier one stays
    INVALID,     ///< no key of the keyboard has that virtual-key code
    UNAVAILABLE, ///< no X11 display (a Wayland session)
};

/// Whether a key event's raw key code (the X key symbol the toolkit passes on) is a Windows (Super) key:
/// the toolkit's own key code calls those keys Alt.
bool IsWindowsKeySymbol(unsigned long rawKeyCode);

class CGlobalHotkeys
{
public:
    /// Called on the GUI thread, inside the toolkit's event dispatch, for each press of a registered
    /// combination: the id and the flags (the modifier bits in the low 16 bits, the virtual-key code in
    /// the high 16 bits). It should only post work for later.
    using Handler = std::function<void(int id, unsigned long flags)>;

    /// Hot keys on the toolkit's display; onDisplay false makes the layer of a session without X11.
    explicit CGlobalHotkeys(Handler handler, bool onDisplay = true);
    /// Drops every registration.
    ~CGlobalHotkeys();
    CGlobalHotkeys(const CGlobalHotkeys&) = delete;
    CGlobalHotkeys& operator=(const CGlobalHotkeys&) = delete;

    /// Whether the session has system-wide hot keys at all (an X11 display).
    bool Available() const { return m_Display != nullptr; }
    /// Registers the combination of a virtual-key code and modifier bits under id (an id in use is
    /// dropped first).
    HotkeyResult Register(int id, int modifiers, int virtualKey);
    /// Drops the registration of id; nothing when there is none.
    void Unregister(int id);
    /// Drops every registration.
    void UnregisterAll();

private:
    struct Grab
    {
        unsigned keycode;
        unsigned modifiers; ///< X modifier mask without the lock bits
        unsigned long flags;
    };
    friend struct HotkeyFilter;
    /// Whether the X event is a press or release of a registered combination (a press runs the handler).
    bool TakeEvent(const void* xevent);
    void Ungrab(const Grab& grab);

    Handler m_Handler;
    void* m_Display = nullptr; ///< the GdkDisplay, null without X11
    unsigned m_LockMasks[4] = {};
    std::map<int, Grab> m_Grabs;
};
} // namespace Platform
