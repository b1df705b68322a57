// Window tests: pointer and key input made by the X server's test extension, as a user would make it.
#pragma once

#include <string>

struct _XDisplay;

namespace Test
{
/// Fake input on the display the test program runs on, through a connection of its own. Each call is
/// sent at once; the server stamps the events in the order they come.
class FakeInput
{
public:
    FakeInput();
    ~FakeInput();
    FakeInput(const FakeInput&) = delete;
    FakeInput& operator=(const FakeInput&) = delete;
    bool Ok() const { return m_Display != nullptr; }

    void MoveTo(int x, int y);
    /// Buttons: 1 left, 2 middle, 3 right, 4 and 5 the wheel.
    void Button(int button, bool press);
    void Click(int button);
    /// A key by its X key symbol name ("a", "F5", "Escape"), pressed and released.
    void Key(const std::string& name);

private:
    void Flush();
    ::_XDisplay* m_Display;
};
} // namespace Test
