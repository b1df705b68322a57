// Tests of the hot keys in a real run of the program on an X display of its own: the combinations of the
// settings run their functions, and after the settings' list changed a refresh (as the options dialog's
// OK asks for) grabs the new list and lets the old combinations go, without a restart.
#include "app/ProgramRun.h"
#include "support/PrivateDisplay.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <string>
#include <vector>

namespace
{
/// The user's script: one function counts its presses in the log; the other rewrites the hot-key list
/// (Control+F9 moves to Control+F10, the second entry goes) and refreshes, as OK in the options does.
const char* const HOTKEY_SCRIPT = R"(presses = 0
function Hotkey_Mark()
  presses = presses + 1
  Sorvandine_Log("mark pressed " .. presses)
end
function Hotkey_Move()
  Sorvandine_SetOption("Hotkeys", "Count", "1")
  Sorvandine_SetOption("Hotkeys/Hotkey1", "KeyCode", "349")
  Sorvandine_SetOption("Hotkeys/Hotkey1", "Modifier", "2")
  Sorvandine_SetOption("Hotkeys/Hotkey1", "Function", "Hotkey_Mark")
  Sorvandine_Log("hot keys moved")
  Sorvandine_Refresh()
end
)";

size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

/// Presses a combination through the X server's test extension.
bool PressOnDisplay(const std::vector<KeySym>& keys)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    for (KeySym key : keys) XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), True, CurrentTime);
    for (auto key = keys.rbegin(); key != keys.rend(); ++key)
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, *key), False, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}
} // namespace

TEST(HotkeyRefreshRun, ARefreshGrabsTheNewListAndDropsTheOld)
{
    ::Test::ExpectPassOnDisplay(::Test::PrivateDisplay::BARE, "HotkeyRefreshRunOnDisplay.DISABLED_*", false);
}

TEST(HotkeyRefreshRunOnDisplay, DISABLED_ARefreshGrabsTheNewListAndDropsTheOld)
{
    ProgramRun run;
    // Control+F9 runs Hotkey_Mark, Control+F8 Hotkey_Move.
    ::Test::WriteFile(run.ConfigFolder() + wxS("sorvandine2.ini"),
                      "[Hotkeys]\nCount=2\n[Hotkeys/Hotkey1]\nKeyCode=348\nModifier=2\nFunction=Hotkey_Mark\n"
                      "[Hotkeys/Hotkey2]\nKeyCode=347\nModifier=2\nFunction=Hotkey_Move\n");
    ::Test::WriteFile(run.Program() + wxS("scripts/hotkeys.lua"), HOTKEY_SCRIPT);
    bool marked = false, moved = false, refreshed = false, afterwards = false;
    const ::Test::ProcessResult result =
        run.Run({"--debug"}, "", SIGTERM, nullptr, "Sorvandine2 started",
                [&](int)
                {
                    const auto logged = [&](const std::string& text, size_t times)
                    { return ::Test::WaitFor([&] { return Occurrences(run.Log(), text) >= times; }, 20000); };
                    marked = PressOnDisplay({XK_Control_L, XK_F9}) && logged("mark pressed 1", 1);
                    moved = PressOnDisplay({XK_Control_L, XK_F8}) && logged("hot keys moved", 1);
                    // The refresh registers the list again: Hotkey_Mark now on F10 (key code 349), nothing else.
                    refreshed = logged("Registering hot key 0: Hotkey_Mark (modifiers 2, key code 349)", 1);
                    // Control+F9 and Control+F8 are gone; Control+F10, pressed after them, runs Hotkey_Mark (the
                    // script state is new, so its count starts again).
                    afterwards = PressOnDisplay({XK_Control_L, XK_F9}) && PressOnDisplay({XK_Control_L, XK_F8}) &&
                                 PressOnDisplay({XK_Control_L, XK_F10}) && logged("mark pressed 1", 2);
                });
    EXPECT_TRUE(marked) << run.Log();
    EXPECT_TRUE(moved) << run.Log();
    EXPECT_TRUE(refreshed) << run.Log();
    EXPECT_TRUE(afterwards) << run.Log();
    const std::string log = run.Log();
    EXPECT_EQ(Occurrences(log, "hot keys moved"), 1u) << log;
    EXPECT_EQ(Occurrences(log, "mark pressed 2"), 0u) << log;
    EXPECT_EQ(Occurrences(log, "Registering hot key 1"), 1u) << "only the first list had a second entry\n" << log;
    EXPECT_TRUE(result.exited) << log;
}
