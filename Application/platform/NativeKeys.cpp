// Platform layer: the table from X key symbols to the toolkit's key codes, as the skin windows get them.
#include "platform/NativeWindow.h"

#include <wx/defs.h>

#include <gdk/gdkkeysyms.h>

namespace Platform
{
namespace
{
// Translates an X key symbol into the wxWidgets key code, or into 0 when it knows none. Printable
// ASCII is computed directly, and other symbols are looked up in a constant table by linear
// search. The table holds no printable ASCII symbol, so the two steps cannot disagree. No state is
// kept, and modifiers are not an input. The native window's key handler calls it for presses and
// releases alike and replaces a 0 with the character or the raw symbol.
struct KeyEntry
{
    unsigned keyval;
    // Must not be 0, because KeyCodeFromKeyval returns 0 for a symbol that has no entry.
    int code;
};

// Several symbols may share a code, such as both Shift keys or Return and Linefeed, so the table
// cannot be reversed. Keypad keys keep codes of their own: KP_Enter differs from Return. Each
// symbol is listed once, so the order of the rows does not affect the result.
const KeyEntry KEYS[] = {
    {GDK_KEY_BackSpace, WXK_BACK},
    {GDK_KEY_Tab, WXK_TAB},
    {GDK_KEY_Linefeed, WXK_RETURN},
    {GDK_KEY_Clear, WXK_CLEAR},
    {GDK_KEY_Return, WXK_RETURN},
    {GDK_KEY_Pause, WXK_PAUSE},
    {GDK_KEY_Scroll_Lock, WXK_SCROLL},
    {GDK_KEY_Escape, WXK_ESCAPE},
    {GDK_KEY_Home, WXK_HOME},
    {GDK_KEY_Left, WXK_LEFT},
    {GDK_KEY_Up, WXK_UP},
    {GDK_KEY_Right, WXK_RIGHT},
    {GDK_KEY_Down, WXK_DOWN},
    {GDK_KEY_Page_Up, WXK_PAGEUP},
    {GDK_KEY_Page_Down, WXK_PAGEDOWN},
    {GDK_KEY_End, WXK_END},
    {GDK_KEY_Begin, WXK_HOME},
    {GDK_KEY_Select, WXK_SELECT},
    {GDK_KEY_Print, WXK_PRINT},
    {GDK_KEY_Execute, WXK_EXECUTE},
    {GDK_KEY_Insert, WXK_INSERT},
    {GDK_KEY_Menu, WXK_MENU},
    {GDK_KEY_Cancel, WXK_CANCEL},
    {GDK_KEY_Help, WXK_HELP},
    {GDK_KEY_Break, WXK_CANCEL},
    {GDK_KEY_Num_Lock, WXK_NUMLOCK},
    {GDK_KEY_KP_Space, WXK_NUMPAD_SPACE},
    {GDK_KEY_KP_Tab, WXK_NUMPAD_TAB},
    {GDK_KEY_KP_Enter, WXK_NUMPAD_ENTER},
    {GDK_KEY_KP_F1, WXK_NUMPAD_F1},
    {GDK_KEY_KP_F2, WXK_NUMPAD_F2},
    {GDK_KEY_KP_F3, WXK_NUMPAD_F3},
    {GDK_KEY_KP_F4, WXK_NUMPAD_F4},
    {GDK_KEY_KP_Home, WXK_NUMPAD_HOME},
    {GDK_KEY_KP_Left, WXK_NUMPAD_LEFT},
    {GDK_KEY_KP_Up, WXK_NUMPAD_UP},
    {GDK_KEY_KP_Right, WXK_NUMPAD_RIGHT},
    {GDK_KEY_KP_Down, WXK_NUMPAD_DOWN},
    {GDK_KEY_KP_Page_Up, WXK_NUMPAD_PAGEUP},
    {GDK_KEY_KP_Page_Down, WXK_NUMPAD_PAGEDOWN},
    {GDK_KEY_KP_End, WXK_NUMPAD_END},
    {GDK_KEY_KP_Begin, WXK_NUMPAD_BEGIN},
    {GDK_KEY_KP_Insert, WXK_NUMPAD_INSERT},
    {GDK_KEY_KP_Delete, WXK_NUMPAD_DELETE},
    {GDK_KEY_KP_Multiply, WXK_NUMPAD_MULTIPLY},
    {GDK_KEY_KP_Add, WXK_NUMPAD_ADD},
    {GDK_KEY_KP_Separator, WXK_NUMPAD_SEPARATOR},
    {GDK_KEY_KP_Subtract, WXK_NUMPAD_SUBTRACT},
    {GDK_KEY_KP_Decimal, WXK_NUMPAD_DECIMAL},
    {GDK_KEY_KP_Divide, WXK_NUMPAD_DIVIDE},
    {GDK_KEY_KP_0, WXK_NUMPAD0},
    {GDK_KEY_KP_1, WXK_NUMPAD1},
    {GDK_KEY_KP_2, WXK_NUMPAD2},
    {GDK_KEY_KP_3, WXK_NUMPAD3},
    {GDK_KEY_KP_4, WXK_NUMPAD4},
    {GDK_KEY_KP_5, WXK_NUMPAD5},
    {GDK_KEY_KP_6, WXK_NUMPAD6},
    {GDK_KEY_KP_7, WXK_NUMPAD7},
    {GDK_KEY_KP_8, WXK_NUMPAD8},
    {GDK_KEY_KP_9, WXK_NUMPAD9},
    {GDK_KEY_KP_Equal, WXK_NUMPAD_EQUAL},
    {GDK_KEY_F1, WXK_F1},
    {GDK_KEY_F2, WXK_F2},
    {GDK_KEY_F3, WXK_F3},
    {GDK_KEY_F4, WXK_F4},
    {GDK_KEY_F5, WXK_F5},
    {GDK_KEY_F6, WXK_F6},
    {GDK_KEY_F7, WXK_F7},
    {GDK_KEY_F8, WXK_F8},
    {GDK_KEY_F9, WXK_F9},
    {GDK_KEY_F10, WXK_F10},
    {GDK_KEY_F11, WXK_F11},
    {GDK_KEY_F12, WXK_F12},
    {GDK_KEY_F13, WXK_F13},
    {GDK_KEY_F14, WXK_F14},
    {GDK_KEY_F15, WXK_F15},
    {GDK_KEY_F16, WXK_F16},
    {GDK_KEY_F17, WXK_F17},
    {GDK_KEY_F18, WXK_F18},
    {GDK_KEY_F19, WXK_F19},
    {GDK_KEY_F20, WXK_F20},
    {GDK_KEY_F21, WXK_F21},
    {GDK_KEY_F22, WXK_F22},
    {GDK_KEY_F23, WXK_F23},
    {GDK_KEY_F24, WXK_F24},
    {GDK_KEY_Shift_L, WXK_SHIFT},
    {GDK_KEY_Shift_R, WXK_SHIFT},
    {GDK_KEY_Control_L, WXK_CONTROL},
    {GDK_KEY_Control_R, WXK_CONTROL},
    {GDK_KEY_Caps_Lock, WXK_CAPITAL},
    {GDK_KEY_Meta_L, WXK_ALT},
    {GDK_KEY_Meta_R, WXK_ALT},
    {GDK_KEY_Alt_L, WXK_ALT},
    {GDK_KEY_Alt_R, WXK_ALT},
    {GDK_KEY_Super_L, WXK_WINDOWS_LEFT},
    {GDK_KEY_Super_R, WXK_WINDOWS_RIGHT},
    {GDK_KEY_Delete, WXK_DELETE},
};
} // namespace

// The cast works because X symbols for printable ASCII equal the character codes. For q the offset
// from a is 16, and 16 + 65 gives 81, the code of Q. Only letters are folded: a shifted digit
// arrives as its own symbol, so an exclamation mark gives 33 and not the digit's code.
int KeyCodeFromKeyval(unsigned keyval)
{
    // Printable ASCII keys are their character, letters in upper case whatever the shift state.
    if (keyval >= GDK_KEY_space && keyval <= GDK_KEY_asciitilde)
        return keyval >= GDK_KEY_a && keyval <= GDK_KEY_z ? static_cast<int>(keyval - GDK_KEY_a + 'A')
                                                          : static_cast<int>(keyval);
    // The first match wins, so a second row for the same symbol would have no effect.
    for (const KeyEntry& entry : KEYS)
        if (entry.keyval == keyval) return entry.code;
    // Characters beyond ASCII end here: é is symbol 233 and returns 0, and OnKey then takes its
    // Unicode value, also 233, as the key code.
    return 0;
}
} // namespace Platform
