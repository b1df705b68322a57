// Tests of the system-wide hot keys: combinations grabbed on the root window of a display of the
// test's own, pressed there through the X server's test extension (so no other test's keys mix in):
// once per press, with NumLock on too; a duplicate runs only the first; a shortened list leaves the old
// combinations dead; a combination another program holds is reported in use. Without X11 one log line
// says there are none.
#include "app/ControlWindow.h"
#include "app/Sorvandine.h"
#include "core/Config.h"
#include "data/LuaState.h"
#include "platform/GlobalHotkeys.h"
#include "support/PrivateDisplay.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
}

#include <algorithm>
#include <memory>
#include <string>

namespace
{
/// Key presses through a connection of the test's own, which can also hold a grab as another program.
class Keyboard
{
public:
    Keyboard() : m_Display(XOpenDisplay(nullptr)) {}
    ~Keyboard()
    {
        if (m_Display) XCloseDisplay(m_Display);
    }
    bool Ok() const { return m_Display != nullptr; }
    /// Presses the keys in order and releases them in reverse order.
    void Press(std::initializer_list<KeySym> keys)
    {
        for (KeySym key : keys) XTestFakeKeyEvent(m_Display, XKeysymToKeycode(m_Display, key), True, CurrentTime);
        for (auto key = std::rbegin(keys); key != std::rend(keys); ++key)
            XTestFakeKeyEvent(m_Display, XKeysymToKeycode(m_Display, *key), False, CurrentTime);
        XSync(m_Display, False);
    }
    /// Grabs Control and the key on the root window, as another program holding it would.
    void Grab(KeySym key)
    {
        XGrabKey(m_Display, XKeysymToKeycode(m_Display, key), ControlMask, DefaultRootWindow(m_Display), False,
                 GrabModeAsync, GrabModeAsync);
        XSync(m_Display, False);
    }

private:
    Display* m_Display;
};

/// The application with a control window, settings and a script state whose hot-key functions count
/// their calls.
class HotkeyFixture
{
public:
    HotkeyFixture()
    {
        wxGetApp().SetLuaState(Lua_CreateState());
        luaL_dostring(wxGetApp().GetLuaState(),
                      "calls = {}\n"
                      "for _, name in ipairs({'A', 'B', 'C', 'G'}) do\n"
                      "  _G['Hotkey_' .. name] = function() calls[name] = (calls[name] or 0) + 1 end\n"
                      "end\n");
    }
    ~HotkeyFixture()
    {
        app.ControlWindow().UnregisterHotkeys();
        wxGetApp().SetLuaState(nullptr);
    }
    void Add(int keyCode, int modifiers, const char* function)
    {
        auto hotkey = std::make_unique<CHotkeyInfo>();
        hotkey->keyCode = keyCode;
        hotkey->modifiers = modifiers;
        hotkey->function = function;
        app.Config().Hotkeys.push_back(std::move(hotkey));
    }
    /// How often the hot-key function of that name ran.
    int Calls(const char* name)
    {
        lua_State* L = wxGetApp().GetLuaState();
        lua_getglobal(L, "calls");
        lua_getfield(L, -1, name);
        const int calls = static_cast<int>(lua_tointeger(L, -1));
        lua_pop(L, 2);
        return calls;
    }

    ::Test::ScopedAppObjects app;
};

void RunHotkeyOnDisplayCase(const std::string& test)
{
    ::Test::ExpectPassOnDisplay(::Test::PrivateDisplay::BARE, "HotkeyOnDisplay.DISABLED_" + test, false);
}
} // namespace

TEST(Hotkeys, GrabbedOnTheRootWindow) { RunHotkeyOnDisplayCase("GrabbedOnTheRootWindow"); }

TEST(HotkeyOnDisplay, DISABLED_GrabbedOnTheRootWindow)
{
    constexpr int CONTROL = Platform::HOTKEY_CONTROL;
    HotkeyFixture hotkeys;
    Keyboard keyboard;
    ASSERT_TRUE(keyboard.Ok());
    ::Test::LogCapture log(0x1F);
    keyboard.Grab(XK_g); // another program holds Control+G
    hotkeys.Add('D', CONTROL, "Hotkey_A");
    hotkeys.Add('D', CONTROL, "Hotkey_B"); // the same combination again
    hotkeys.Add('E', CONTROL, "Hotkey_C");
    hotkeys.Add('G', CONTROL, "Hotkey_G");
    CControlWindow& control = hotkeys.app.ControlWindow();
    control.RegisterHotkeys();
    EXPECT_TRUE(log.Has("The hot key of B is the same as an earlier one's")) << log.Text();
    EXPECT_TRUE(log.Has("The hot key of G is in use by another program.")) << log.Text();

    // Each press runs the first entry's function once, with the lock keys in any state.
    struct Press
    {
        const char* name;
        std::initializer_list<KeySym> keys;
        int a, c; ///< calls of A and C after it
    };
    const Press presses[] = {
        {"Control+D", {XK_Control_L, XK_d}, 1, 0},
        {"Control+D again", {XK_Control_L, XK_d}, 2, 0},
        {"Control+E", {XK_Control_L, XK_e}, 2, 1},
    };
    for (const Press& press : presses)
    {
        SCOPED_TRACE(press.name);
        keyboard.Press(press.keys);
        EXPECT_TRUE(
            ::Test::WaitFor([&] { return hotkeys.Calls("A") == press.a && hotkeys.Calls("C") == press.c; }, 10000));
    }
    keyboard.Press({XK_Num_Lock});
    keyboard.Press({XK_Control_L, XK_d});
    EXPECT_TRUE(::Test::WaitFor([&] { return hotkeys.Calls("A") == 3; }, 10000)) << "NumLock on";
    keyboard.Press({XK_Num_Lock});
    keyboard.Press({XK_Caps_Lock});
    keyboard.Press({XK_Control_L, XK_d});
    EXPECT_TRUE(::Test::WaitFor([&] { return hotkeys.Calls("A") == 4; }, 10000)) << "CapsLock on";
    keyboard.Press({XK_Caps_Lock});
    EXPECT_EQ(hotkeys.Calls("B"), 0);
    EXPECT_EQ(hotkeys.Calls("G"), 0);
    EXPECT_TRUE(log.Has("Hotkey flags: " + std::to_string(('D' << 16) | CONTROL))) << log.Text();

    // The list cut to its first entry, as a refresh does it: Control+E no longer reaches the program. Its
    // press comes before the next Control+D, so it would have run before that one's function.
    control.UnregisterHotkeys();
    hotkeys.app.Config().Hotkeys.resize(1);
    control.RegisterHotkeys();
    keyboard.Press({XK_Control_L, XK_e});
    keyboard.Press({XK_Control_L, XK_d});
    EXPECT_TRUE(::Test::WaitFor([&] { return hotkeys.Calls("A") == 5; }, 10000));
    EXPECT_EQ(hotkeys.Calls("C"), 1);
}

TEST(Hotkeys, WithoutX11OneLineSaysThereAreNone)
{
    HotkeyFixture hotkeys;
    ::Test::LogCapture log;
    hotkeys.Add('D', Platform::HOTKEY_CONTROL, "Hotkey_A");
    hotkeys.Add('E', Platform::HOTKEY_ALT, "Hotkey_C");
    CControlWindow& control = hotkeys.app.ControlWindow();
    control.SetHotkeyLayer(control.MakeHotkeyLayer(false));
    control.RegisterHotkeys();
    const auto lines = log.Messages();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line)
                            { return line.find("hot keys need an X11 display") != std::string::npos; }),
              1)
        << log.Text();
    EXPECT_TRUE(log.Has("the 2 hot keys of the settings do not work in this session.")) << log.Text();
}
