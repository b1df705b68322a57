// Tests of Sorvandine_ShowMenu: a real popup menu on the control window, chosen with the keyboard
// (through the X server's test extension) once the menu is open.
#include "data/LuaTestSupport.h"
#include "dialogs/ContextMenu.h"

#include <wx/timer.h>
#include <wx/uiaction.h>

#include <memory>

using namespace LuaTest;

namespace
{
/// Presses the keys in the next popup menu of the window once it is open. A menu still open after a
/// while is closed, so that a lost key fails the test instead of hanging it.
class MenuDriver
{
public:
    MenuDriver(wxWindow* window, std::vector<int> keys) : m_Window(window), m_Keys(std::move(keys))
    {
        m_Window->Bind(wxEVT_MENU_OPEN, &MenuDriver::OnOpen, this);
        m_Timer.Bind(wxEVT_TIMER,
                     [this](wxTimerEvent&)
                     {
                         wxUIActionSimulator simulator;
                         for (int key : m_Keys) simulator.Char(key);
                     });
        m_Watchdog.Bind(wxEVT_TIMER, [](wxTimerEvent&) { wxUIActionSimulator().Char(WXK_ESCAPE); });
        m_Watchdog.Start(15000);
    }
    ~MenuDriver() { m_Window->Unbind(wxEVT_MENU_OPEN, &MenuDriver::OnOpen, this); }

private:
    void OnOpen(wxMenuEvent& event)
    {
        event.Skip();
        if (!m_Timer.IsRunning()) m_Timer.StartOnce(150); // the menu takes the keyboard once mapped
    }

    wxWindow* m_Window;
    std::vector<int> m_Keys;
    wxTimer m_Timer;
    wxTimer m_Watchdog;
};

/// Down n times, then Return: chooses entry n.
std::vector<int> Entry(int n)
{
    std::vector<int> keys(static_cast<size_t>(n), WXK_DOWN);
    keys.push_back(WXK_RETURN);
    return keys;
}

class ShowMenu : public LuaFixture
{
protected:
    // Popup menus grab the keyboard of the one display all tests share, and the simulated keys go
    // to whoever holds it: one keyboard test at a time.
    ::Test::ProcessLock keyboard{"x-keyboard"};

    /// Runs the call while the keys choose in its menu; the script's result.
    std::string Choose(const std::string& call, const std::vector<int>& keys)
    {
        MenuDriver driver(wxGetApp().GetControlWindow(), keys);
        const std::string error = Run("chosen = " + call);
        EXPECT_EQ(error, "");
        lua_getglobal(L, "chosen");
        const std::string result = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "<no string>";
        lua_pop(L, 1);
        return result;
    }
};
} // namespace

TEST_F(ShowMenu, ReturnsTheKeyOfTheChosenEntry)
{
    const std::string list = "Sorvandine_ShowMenu(10, 10, { 'First', 'Second', 'Third' })";
    EXPECT_EQ(Choose(list, Entry(1)), "1");
    EXPECT_EQ(Choose(list, Entry(3)), "3");
    EXPECT_EQ(Choose(list, {WXK_ESCAPE}), ""); // closed without a choice
    EXPECT_TRUE(Logged("DEBUG: Lua_ShowMenu(): 2 - Second"));
    // The menu is gone once the function returned: tooltips may show again.
    EXPECT_EQ(CContextMenu::GetOpenCount(), 0);
}

TEST_F(ShowMenu, SeparatorsTakeNoEntryAndKeysKeepTheirText)
{
    // "---" separates; the second entry is the table's third value, reported by its own key.
    EXPECT_EQ(Choose("Sorvandine_ShowMenu(-1, -1, { 'Open', '---', 'Close' })", Entry(2)), "3");
    // A numeric string key counts as a number, formatted with %g.
    EXPECT_EQ(Choose("Sorvandine_ShowMenu(5, 5, { ['2.50'] = 'Half' })", Entry(1)), "2.5");
    EXPECT_EQ(Choose("Sorvandine_ShowMenu(5, 5, { open = 'Open' })", Entry(1)), "open");
}

TEST_F(ShowMenu, OnlyTheFirstHundredEntriesCanBeReported)
{
    const std::string call = "Sorvandine_ShowMenu(0, 0, (function()\n"
                             "  local t = {}\n"
                             "  for i = 1, 101 do t[i] = 'Entry ' .. i end\n"
                             "  return t\n"
                             "end)())";
    // End goes to the last entry.
    EXPECT_EQ(Choose(call, {WXK_END, WXK_UP, WXK_RETURN}), "100");
    EXPECT_EQ(Choose(call, {WXK_END, WXK_RETURN}), "");
}
