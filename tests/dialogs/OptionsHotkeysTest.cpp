// Tests of the options dialog's Hotkeys page in a real dialog on an X display of its own with a window
// manager: the functions offered, the rows read from the settings, the buttons' states, adding, changing
// and removing rows with combinations typed into the field through the X server's test extension, and OK:
// the settings file holds the rows, a refresh is asked for, and once the refresh's hot-key steps ran the
// new combination runs its function while a removed one is no longer grabbed.
#include "dialogs/DialogOptions.h"
#include "dialogs/HotkeyControl.h"
#include "app/ControlWindow.h"
#include "app/Sorvandine.h"
#include "core/Commands.h"
#include "core/Config.h"
#include "data/LuaState.h"
#include "platform/GlobalHotkeys.h"
#include "core/CoreTestSupport.h"
#include "support/PrivateDisplay.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/fileconf.h>
#include <wx/listctrl.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
}

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int PAGE_CONTROL = Platform::HOTKEY_CONTROL, PAGE_ALT = Platform::HOTKEY_ALT;
enum
{
    LIST = 1300,
    FUNCTION = 1301,
    FIELD = 1302,
    CHANGE = 1303,
    ADD = 1304,
    REMOVE = 1305,
};

/// Key presses through a connection of the test's own; another program's grabs can be tried with it.
class PageKeyboard
{
public:
    PageKeyboard() : m_Display(XOpenDisplay(nullptr)) {}
    ~PageKeyboard()
    {
        if (m_Display) XCloseDisplay(m_Display);
    }
    bool Ok() const { return m_Display != nullptr; }
    /// Presses the keys in order and releases them in reverse order.
    bool Press(const std::vector<std::string>& keys)
    {
        for (const std::string& key : keys)
            if (!State(key, true)) return false;
        for (auto key = keys.rbegin(); key != keys.rend(); ++key) State(*key, false);
        return true;
    }
    /// Whether another program could grab Control and the key now (it cannot while this one holds it).
    bool CanGrabControl(const std::string& key)
    {
        const KeyCode code = XKeysymToKeycode(m_Display, XStringToKeysym(key.c_str()));
        s_Refused = false;
        XErrorHandler previous = XSetErrorHandler(&PageKeyboard::OnError);
        XGrabKey(m_Display, code, ControlMask, DefaultRootWindow(m_Display), False, GrabModeAsync, GrabModeAsync);
        XSync(m_Display, False);
        const bool granted = !s_Refused;
        XUngrabKey(m_Display, code, ControlMask, DefaultRootWindow(m_Display));
        XSync(m_Display, False);
        XSetErrorHandler(previous);
        return granted;
    }

private:
    bool State(const std::string& key, bool down)
    {
        const KeyCode code = XKeysymToKeycode(m_Display, XStringToKeysym(key.c_str()));
        if (code == 0) return false;
        XTestFakeKeyEvent(m_Display, code, down ? True : False, CurrentTime);
        XSync(m_Display, False);
        return true;
    }
    static int OnError(Display*, XErrorEvent* error)
    {
        if (error->error_code == BadAccess) s_Refused = true;
        return 0;
    }

    Display* m_Display;
    static bool s_Refused;
};
bool PageKeyboard::s_Refused = false;


/// The application objects, a script state whose hot-key functions count their calls, and the options
/// dialog on its Hotkeys page.
class HotkeysPage
{
public:
    HotkeysPage()
    {
        wxGetApp().SetLuaState(Lua_CreateState());
        luaL_dostring(wxGetApp().GetLuaState(),
                      "calls = {}\n"
                      "for _, name in ipairs({'Show_Today', 'Mark', 'Zoom'}) do\n"
                      "  _G['Hotkey_' .. name] = function() calls[name] = (calls[name] or 0) + 1 end\n"
                      "end\n"
                      "hotkey_not_offered = function() end\n");
    }
    ~HotkeysPage()
    {
        Close();
        app.ControlWindow().UnregisterHotkeys();
        wxGetApp().SetLuaState(nullptr);
    }
    void Open()
    {
        COptionsServices services;
        services.context = &wxGetApp().GetSkinContext();
        dialog = new CDialogOptions(services);
        dialog->ShowPage(CDialogOptions::PAGE_HOTKEYS);
        dialog->Show();
        list = wxDynamicCast(dialog->FindWindow(LIST), wxListCtrl);
        choice = wxDynamicCast(dialog->FindWindow(FUNCTION), wxChoice);
        field = wxDynamicCast(dialog->FindWindow(FIELD), CHotkeyControl);
    }
    void Close()
    {
        if (dialog) dialog->Destroy();
        dialog = nullptr;
        ::Test::WaitFor([] { return false; }, 50);
    }
    /// The rows as "hot key | function".
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (long row = 0; row < list->GetItemCount(); ++row)
            rows.push_back(::Test::Text(list->GetItemText(row, 0) + wxS(" | ") + list->GetItemText(row, 1)));
        return rows;
    }
    /// Which of Add, Change and Remove are enabled, as "ACR" with "-" for a disabled one.
    std::string Buttons() const
    {
        std::string state;
        state += dialog->FindWindow(ADD)->IsEnabled() ? 'A' : '-';
        state += dialog->FindWindow(CHANGE)->IsEnabled() ? 'C' : '-';
        state += dialog->FindWindow(REMOVE)->IsEnabled() ? 'R' : '-';
        return state;
    }
    void Click(int id)
    {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(dialog->FindWindow(id));
        dialog->FindWindow(id)->GetEventHandler()->ProcessEvent(click);
    }
    void Select(long row) { list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED); }
    bool Choose(const wxString& label)
    {
        const int index = choice->FindString(label, true);
        choice->SetSelection(index);
        return index != wxNOT_FOUND;
    }
    /// Types the keys into the field (which gets the focus) and waits until it shows text.
    bool Type(PageKeyboard& keyboard, const std::vector<std::string>& keys, const std::string& text)
    {
        const bool focused = ::Test::WaitFor(
            [&]
            {
                if (!dialog->IsActive()) dialog->Raise();
                if (wxWindow::FindFocus() != field) field->SetFocus();
                return dialog->IsActive() && wxWindow::FindFocus() == field;
            },
            10000);
        if (!focused || !keyboard.Press(keys)) return false;
        return ::Test::WaitFor([&] { return ::Test::Text(field->GetValue()) == text; }, 10000);
    }
    int Calls(const char* name)
    {
        lua_State* L = wxGetApp().GetLuaState();
        lua_getglobal(L, "calls");
        lua_getfield(L, -1, name);
        const int count = static_cast<int>(lua_tointeger(L, -1));
        lua_pop(L, 2);
        return count;
    }
    /// What the refresh that OK asks for does with the hot keys: the old grabs go, the settings are read
    /// again, the new list is grabbed.
    void RefreshHotkeys()
    {
        app.ControlWindow().UnregisterHotkeys();
        app.Config().ReadSettings();
        app.ControlWindow().RegisterHotkeys();
    }

    CoreTest::ScopedConfig file;
    ::Test::ScopedAppObjects app;
    CDialogOptions* dialog = nullptr;
    wxListCtrl* list = nullptr;
    wxChoice* choice = nullptr;
    CHotkeyControl* field = nullptr;
};
} // namespace

TEST(OptionsHotkeys, ThePageEditsAndStoresHotKeysThatWorkAfterTheRefresh)
{
    ::Test::ExpectPassOnDisplay(::Test::PrivateDisplay::MANAGED, "OptionsHotkeysOnDisplay.DISABLED_*");
}

TEST(OptionsHotkeysOnDisplay, DISABLED_RowsButtonsAndOK)
{
    PageKeyboard keyboard;
    ASSERT_TRUE(keyboard.Ok());
    HotkeysPage page;
    // The settings hold a hot key whose function no script has any more.
    {
        CHotkeyInfo stored;
        stored.keyCode = WXK_F11;
        stored.modifiers = PAGE_CONTROL | PAGE_ALT;
        stored.function = wxS("Hotkey_Gone_Away");
        page.app.Config().WriteHotkeys({&stored});
        page.app.Config().ReadSettings();
    }
    ::Test::CommandRecorder commands(page.app.ControlWindow());
    page.Open();
    ASSERT_NE(page.list, nullptr);
    ASSERT_NE(page.choice, nullptr);
    ASSERT_NE(page.field, nullptr) << "the layout's field is replaced by the hot-key field";
    EXPECT_EQ(page.dialog->GetShownPage(), CDialogOptions::PAGE_HOTKEYS);
    // The field takes the place of the layout's: beside the function choice's group, not over the list.
    EXPECT_EQ(page.field->GetParent(), page.choice->GetParent());
    EXPECT_FALSE(page.field->GetScreenRect().Intersects(page.list->GetScreenRect()));
    EXPECT_TRUE(page.field->IsShownOnScreen());

    // Only the global functions named Hotkey_..., sorted by name, each by its label.
    ASSERT_EQ(page.choice->GetCount(), 3u);
    EXPECT_EQ(::Test::Text(page.choice->GetString(0)), "Mark");
    EXPECT_EQ(::Test::Text(page.choice->GetString(1)), "Show Today");
    EXPECT_EQ(::Test::Text(page.choice->GetString(2)), "Zoom");
    EXPECT_EQ(page.choice->GetSelection(), 0);
    wxListItem column0, column1;
    ASSERT_TRUE(page.list->GetColumn(0, column0) && page.list->GetColumn(1, column1));
    EXPECT_EQ(::Test::Text(column0.GetText() + wxS("/") + column1.GetText()), "Hotkey/Function");
    EXPECT_EQ(page.Rows(), std::vector<std::string>{"Control + Alt + F11 | Gone Away"});

    // Each step and the rows and buttons after it.
    struct Step
    {
        const char* what;
        std::function<bool()> act;
        std::vector<std::string> rows;
        const char* buttons;
    };
    const std::vector<Step> steps = {
        {"nothing typed, nothing selected", [] { return true; }, {"Control + Alt + F11 | Gone Away"}, "---"},
        {"a combination typed",
         [&] {
             return page.Type(keyboard, {"Control_L", "F9"}, "Control + F9");
         },
         {"Control + Alt + F11 | Gone Away"},
         "A--"},
        {"added with Mark",
         [&]
         {
             page.Click(ADD);
             return true;
         },
         {"Control + Alt + F11 | Gone Away", "Control + F9 | Mark"},
         "---"},
        {"the same combination for Zoom",
         [&] {
             return page.Type(keyboard, {"Control_L", "F9"}, "Control + F9") && page.Choose(wxS("Zoom"));
         },
         {"Control + Alt + F11 | Gone Away", "Control + F9 | Mark"},
         "A--"},
        {"added again",
         [&]
         {
             page.Click(ADD);
             return true;
         },
         {"Control + Alt + F11 | Gone Away", "Control + F9 | Mark", "Control + F9 | Zoom"},
         "---"},
        {"the first row selected",
         [&]
         {
             page.Select(0);
             return true;
         },
         {"Control + Alt + F11 | Gone Away", "Control + F9 | Mark", "Control + F9 | Zoom"},
         "--R"},
        {"removed",
         [&]
         {
             page.Click(REMOVE);
             return true;
         },
         {"Control + F9 | Mark", "Control + F9 | Zoom"},
         "---"},
        {"the last row selected and a combination typed",
         [&]
         {
             page.Select(1);
             return page.Type(keyboard, {"Control_L", "F10"}, "Control + F10");
         },
         {"Control + F9 | Mark", "Control + F9 | Zoom"},
         "ACR"},
        {"changed to Show Today",
         [&]
         {
             page.Choose(wxS("Show Today"));
             page.Click(CHANGE);
             return true;
         },
         {"Control + F9 | Mark", "Control + F10 | Show Today"},
         "--R"},
        {"a combination some row has, added for Zoom",
         [&]
         {
             page.Choose(wxS("Zoom"));
             if (!page.Type(keyboard, {"Control_L", "F9"}, "Control + F9")) return false;
             page.Click(ADD);
             return true;
         },
         {"Control + F9 | Mark", "Control + F10 | Show Today", "Control + F9 | Zoom"},
         "--R"},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        ASSERT_TRUE(step.act());
        EXPECT_TRUE(::Test::WaitFor([&] { return page.Buttons() == step.buttons; }, 5000)) << page.Buttons();
        EXPECT_EQ(page.Rows(), step.rows);
    }
    EXPECT_EQ(::Test::Text(page.field->GetValue()), "") << "adding and changing clear the field";

    // Nothing reaches the settings before OK.
    EXPECT_EQ(page.file.Text().find("Hotkey_Mark"), std::string::npos);
    page.Click(wxID_OK);
    page.dialog = nullptr; // OK destroys it
    EXPECT_TRUE(::Test::WaitFor([&] { return commands.Count(ID_CMD_REFRESH) == 1; }, 10000));
    const std::string text = page.file.Text();
    EXPECT_NE(text.find("[Hotkeys]\nCount=3\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[Hotkeys/Hotkey1]\nKeyCode=" + std::to_string(WXK_F9) + "\nModifier=2\nFunction=Hotkey_Mark"),
              std::string::npos)
        << text;
    EXPECT_NE(
        text.find("[Hotkeys/Hotkey2]\nKeyCode=" + std::to_string(WXK_F10) + "\nModifier=2\nFunction=Hotkey_Show_Today"),
        std::string::npos)
        << text;
    // Both rows of one combination are stored.
    EXPECT_NE(text.find("[Hotkeys/Hotkey3]\nKeyCode=" + std::to_string(WXK_F9) + "\nModifier=2\nFunction=Hotkey_Zoom"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Hotkey_Gone_Away"), std::string::npos) << text;

    // After the refresh the keys run their functions, with no restart (of one combination, the first row's).
    page.RefreshHotkeys();
    ASSERT_TRUE(keyboard.Press({"Control_L", "F9"}));
    EXPECT_TRUE(::Test::WaitFor([&] { return page.Calls("Mark") == 1; }, 10000));
    ASSERT_TRUE(keyboard.Press({"Control_L", "F10"}));
    EXPECT_TRUE(::Test::WaitFor([&] { return page.Calls("Show_Today") == 1; }, 10000));
    EXPECT_FALSE(keyboard.CanGrabControl("F9")) << "the program holds Control+F9";

    // Opened again, the page shows the stored rows; removing those of Control+F9 and OK drop its grab.
    page.Open();
    EXPECT_EQ(page.Rows(),
              (std::vector<std::string>{"Control + F9 | Mark", "Control + F10 | Show Today", "Control + F9 | Zoom"}));
    page.Select(0);
    page.Click(REMOVE);
    page.Select(1);
    page.Click(REMOVE);
    EXPECT_EQ(page.Rows(), std::vector<std::string>{"Control + F10 | Show Today"});
    page.Click(wxID_OK);
    page.dialog = nullptr;
    EXPECT_TRUE(::Test::WaitFor([&] { return commands.Count(ID_CMD_REFRESH) == 2; }, 10000));
    page.RefreshHotkeys();
    EXPECT_TRUE(keyboard.CanGrabControl("F9")) << "Control+F9 is free again";
    // A press of the removed combination runs nothing; the one kept still runs (and, pressed after it,
    // shows that the first press has been handled).
    ASSERT_TRUE(keyboard.Press({"Control_L", "F9"}));
    ASSERT_TRUE(keyboard.Press({"Control_L", "F10"}));
    EXPECT_TRUE(::Test::WaitFor([&] { return page.Calls("Show_Today") == 2; }, 10000));
    EXPECT_EQ(page.Calls("Mark"), 1);
    EXPECT_EQ(page.Calls("Zoom"), 0);
}

TEST(OptionsHotkeysOnDisplay, DISABLED_CancelKeepsTheSettingsAndNoFunctionsMeansNoRows)
{
    PageKeyboard keyboard;
    ASSERT_TRUE(keyboard.Ok());
    HotkeysPage page;
    ::Test::CommandRecorder commands(page.app.ControlWindow());
    // No script offers a hot-key function: a combination can be typed but not bound to anything.
    wxGetApp().SetLuaState(Lua_CreateState());
    page.Open();
    EXPECT_EQ(page.choice->GetCount(), 0u);
    EXPECT_FALSE(page.choice->IsEnabled());
    ASSERT_TRUE(page.Type(keyboard, {"Control_L", "F9"}, "Control + F9"));
    EXPECT_EQ(page.Buttons(), "---");
    page.Click(ADD);
    EXPECT_TRUE(page.Rows().empty());
    // Cancel writes nothing and asks for no refresh.
    page.Click(wxID_CANCEL);
    page.dialog = nullptr;
    ::Test::WaitFor([] { return false; }, 200);
    EXPECT_EQ(commands.Count(ID_CMD_REFRESH), 0u);
    EXPECT_EQ(page.file.Text().find("[Hotkeys]"), std::string::npos);
}
