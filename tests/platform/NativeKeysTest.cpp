// Tests of the key table of the native window: X key symbols to the toolkit's key codes.
#include "platform/NativeWindow.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <wx/defs.h>

// Runs a table of X key symbols through KeyCodeFromKeyval and compares the codes. Both cases of a
// letter give the upper-case code, keypad keys keep codes of their own (keypad Enter is not
// WXK_RETURN), and a symbol the function doesn't know gives 0.
TEST(NativeKeys, KeySymbolsGiveTheToolkitsKeyCodes)
{
    struct Case
    {
        unsigned keyval;
        int code;
    };
    // The modifier rows mix left and right keys because the expected Shift, Control and Alt codes
    // name no side: Control_R gives plain WXK_CONTROL.
    const Case cases[] = {
        {GDK_KEY_a, 'A'},
        {GDK_KEY_A, 'A'},
        {GDK_KEY_z, 'Z'},
        {GDK_KEY_1, '1'},
        {GDK_KEY_space, ' '},
        {GDK_KEY_comma, ','},
        {GDK_KEY_Return, WXK_RETURN},
        {GDK_KEY_Escape, WXK_ESCAPE},
        {GDK_KEY_BackSpace, WXK_BACK},
        {GDK_KEY_Tab, WXK_TAB},
        {GDK_KEY_Delete, WXK_DELETE},
        {GDK_KEY_Insert, WXK_INSERT},
        {GDK_KEY_Home, WXK_HOME},
        {GDK_KEY_End, WXK_END},
        {GDK_KEY_Left, WXK_LEFT},
        {GDK_KEY_Right, WXK_RIGHT},
        {GDK_KEY_Up, WXK_UP},
        {GDK_KEY_Down, WXK_DOWN},
        {GDK_KEY_Page_Up, WXK_PAGEUP},
        {GDK_KEY_Page_Down, WXK_PAGEDOWN},
        {GDK_KEY_F1, WXK_F1},
        {GDK_KEY_F12, WXK_F12},
        {GDK_KEY_F24, WXK_F24},
        {GDK_KEY_KP_Enter, WXK_NUMPAD_ENTER},
        {GDK_KEY_KP_0, WXK_NUMPAD0},
        {GDK_KEY_KP_9, WXK_NUMPAD9},
        {GDK_KEY_KP_Add, WXK_NUMPAD_ADD},
        {GDK_KEY_Shift_L, WXK_SHIFT},
        {GDK_KEY_Control_R, WXK_CONTROL},
        {GDK_KEY_Alt_L, WXK_ALT},
        {GDK_KEY_Super_L, WXK_WINDOWS_LEFT},
        {GDK_KEY_Menu, WXK_MENU},
        {GDK_KEY_Caps_Lock, WXK_CAPITAL},
        // Not in the table: the caller falls back to the key's character.
        {GDK_KEY_EuroSign, 0},
        {GDK_KEY_adiaeresis, 0},
        {0, 0},
    };
    // A failure prints the symbol as a decimal number, 97 for GDK_KEY_a, and the loop goes on to
    // the next row.
    for (const Case& test : cases) EXPECT_EQ(Platform::KeyCodeFromKeyval(test.keyval), test.code) << test.keyval;
}
