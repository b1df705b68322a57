// Window tests: fake input through XTest.
#include "windows/FakeInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace Test
{
FakeInput::FakeInput() : m_Display(XOpenDisplay(nullptr)) {}

FakeInput::~FakeInput()
{
    if (m_Display) XCloseDisplay(m_Display);
}

void FakeInput::Flush()
{
    // XSync sends the buffered requests and waits until the server has handled them; False leaves
    // events already queued on this connection in place.
    if (m_Display) XSync(m_Display, False);
}

void FakeInput::MoveTo(int x, int y)
{
    if (!m_Display) return;
    // Screen -1 stands for the screen the pointer is on now; x and y are absolute positions on its
    // root window.
    XTestFakeMotionEvent(m_Display, -1, x, y, CurrentTime);
    Flush();
}

void FakeInput::Button(int button, bool press)
{
    if (!m_Display) return;
    XTestFakeButtonEvent(m_Display, static_cast<unsigned>(button), press ? True : False, CurrentTime);
    Flush();
}

void FakeInput::Click(int button)
{
    Button(button, true);
    Button(button, false);
}

void FakeInput::Key(const std::string& name)
{
    if (!m_Display) return;
    const KeyCode code = XKeysymToKeycode(m_Display, XStringToKeysym(name.c_str()));
    // Keycode 0 means no key carries the symbol: nothing is sent.
    if (code == 0) return;
    XTestFakeKeyEvent(m_Display, code, True, CurrentTime);
    XTestFakeKeyEvent(m_Display, code, False, CurrentTime);
    Flush();
}
} // namespace Test
