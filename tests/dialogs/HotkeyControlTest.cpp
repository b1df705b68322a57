// Tests of the hot-key field: the names of keys and combinations, the virtual-key codes they are
// registered under, the field built from a layout, and the field in a real dialog on an X display of
// its own with a window manager, keys typed through the X server's test extension: what it captures and
// shows, the keys it consumes, and a captured combination stored in the settings, registered by the
// control window and run by a press of the keys.
#include "dialogs/HotkeyControl.h"
#include "dialogs/HotkeyControlXmlHandler.h"
#include "app/ControlWindow.h"
#include "app/Sorvandine.h"
#include "core/Config.h"
#include "data/LuaState.h"
#include "platform/GlobalHotkeys.h"
#include "core/CoreTestSupport.h"
#include "support/PrivateDisplay.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/fileconf.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>
#include <wx/xrc/xmlres.h>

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
constexpr int ALT = Platform::HOTKEY_ALT, CONTROL = Platform::HOTKEY_CONTROL, SHIFT = Platform::HOTKEY_SHIFT,
              WIN = Platform::HOTKEY_WIN;

CHotkeyInfo MakeHotkey(int keyCode, int modifiers)
{
    CHotkeyInfo hotkey;
    hotkey.keyCode = keyCode;
    hotkey.modifiers = modifiers;
    return hotkey;
}
} // namespace

TEST(HotkeyText, NamesCombinationsInTheOrderWinControlAltShiftKey)
{
    struct Case
    {
        int keyCode;
        int modifiers;
        const char* text; ///< empty: not acceptable
    };
    const Case cases[] = {
        // Letters (either case, each as itself) and digits.
        {'A', CONTROL, "Control + A"},
        {'Z', ALT, "Alt + Z"},
        {'q', CONTROL, "Control + q"},
        {'0', CONTROL, "Control + 0"},
        {'9', WIN, "Win + 9"},
        // Function keys F1 to F24.
        {WXK_F1, CONTROL, "Control + F1"},
        {WXK_F12, ALT, "Alt + F12"},
        {WXK_F24, CONTROL, "Control + F24"},
        // The named keys.
        {WXK_BACK, CONTROL, "Control + Back"},
        {WXK_TAB, CONTROL, "Control + Tab"},
        {WXK_RETURN, CONTROL, "Control + Return"},
        {WXK_ESCAPE, ALT, "Alt + Esc"},
        {WXK_SPACE, WIN, "Win + Space"},
        {WXK_DELETE, CONTROL, "Control + Delete"},
        {WXK_END, CONTROL, "Control + End"},
        {WXK_HOME, CONTROL, "Control + Home"},
        {WXK_LEFT, CONTROL, "Control + Left"},
        {WXK_UP, CONTROL, "Control + Up"},
        {WXK_RIGHT, CONTROL, "Control + Right"},
        {WXK_DOWN, CONTROL, "Control + Down"},
        {WXK_INSERT, CONTROL, "Control + Insert"},
        {WXK_NUMLOCK, CONTROL, "Control + NumLock"},
        {WXK_SCROLL, CONTROL, "Control + ScrollLock"},
        {WXK_PAGEUP, CONTROL, "Control + Page Up"},
        {WXK_PAGEDOWN, CONTROL, "Control + Page Down"},
        // The keypad: digits named as the main row's, and its operators.
        {WXK_NUMPAD0, CONTROL, "Control + 0"},
        {WXK_NUMPAD5, CONTROL, "Control + 5"},
        {WXK_NUMPAD9, CONTROL, "Control + 9"},
        {WXK_NUMPAD_MULTIPLY, CONTROL, "Control + *"},
        {WXK_NUMPAD_ADD, CONTROL, "Control + +"},
        {WXK_NUMPAD_SEPARATOR, CONTROL, "Control + ."},
        {WXK_NUMPAD_SUBTRACT, CONTROL, "Control + -"},
        {WXK_NUMPAD_DECIMAL, CONTROL, "Control + ,"},
        {WXK_NUMPAD_DIVIDE, CONTROL, "Control + /"},
        // Modifiers always in the same order, whatever the bits.
        {WXK_F12, WIN | CONTROL | ALT | SHIFT, "Win + Control + Alt + Shift + F12"},
        {WXK_PAGEDOWN, ALT | CONTROL, "Control + Alt + Page Down"},
        {'A', CONTROL | SHIFT, "Control + Shift + A"},
        {'A', SHIFT | ALT, "Alt + Shift + A"},
        {WXK_F1, WIN | CONTROL, "Win + Control + F1"},
        {'E', WIN | SHIFT, "Win + Shift + E"},
        // Not acceptable: no Win, Control or Alt, or a key without a name.
        {'A', 0, ""},
        {'A', SHIFT, ""},
        {WXK_F5, SHIFT, ""},
        {WXK_PAUSE, CONTROL, ""},
        {0, CONTROL, ""},
        {'!', CONTROL, ""},
        {WXK_WINDOWS_LEFT, CONTROL, ""},
        {WXK_CONTROL, CONTROL, ""},
        {WXK_NUMPAD_BEGIN, CONTROL, ""},
        {WXK_NUMPAD_HOME, CONTROL, ""},
        {WXK_MULTIPLY, CONTROL, ""}, // the toolkit's non-keypad code, which no key gives here
        {WXK_F24 + 1, 0, ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(::Test::Text(CHotkeyControl::GetHotkeyText(MakeHotkey(c.keyCode, c.modifiers))), c.text)
            << "key code " << c.keyCode << ", modifiers " << c.modifiers;
    }
    // Each name looked up is written to the debug log.
    ::Test::LogCapture log(::Test::ALL_LEVELS);
    EXPECT_EQ(CHotkeyControl::GetKeyText(WXK_NUMPAD5), wxS("5"));
    EXPECT_TRUE(log.Has("DEBUG: Hotkey code: 329")) << log.Text();
}

TEST(HotkeyText, ToVirtualKeyGivesTheCodesOfTheRegisteredKeys)
{
    struct Case
    {
        int keyCode;
        int virtualKey;
    };
    const Case cases[] = {
        // Letters, digits and the keys whose codes agree pass unchanged.
        {'A', 'A'},
        {'Z', 'Z'},
        {'0', '0'},
        {'5', 0x35},
        {WXK_BACK, 8},
        {WXK_TAB, 9},
        {WXK_RETURN, 13},
        {WXK_ESCAPE, 27},
        {WXK_SPACE, 32},
        // Named keys.
        {WXK_DELETE, 46},
        {WXK_END, 35},
        {WXK_HOME, 36},
        {WXK_LEFT, 37},
        {WXK_UP, 38},
        {WXK_RIGHT, 39},
        {WXK_DOWN, 40},
        {WXK_INSERT, 45},
        {WXK_NUMLOCK, 144},
        {WXK_SCROLL, 145},
        {WXK_PAGEUP, 33},
        {WXK_PAGEDOWN, 34},
        // The keypad: its own codes, not the main row's.
        {WXK_NUMPAD0, 96},
        {WXK_NUMPAD5, 101},
        {WXK_NUMPAD9, 105},
        {WXK_NUMPAD_MULTIPLY, 106},
        {WXK_NUMPAD_ADD, 107},
        {WXK_NUMPAD_SEPARATOR, 108},
        {WXK_NUMPAD_SUBTRACT, 109},
        {WXK_NUMPAD_DECIMAL, 110},
        {WXK_NUMPAD_DIVIDE, 111},
        // Function keys.
        {WXK_F1, 112},
        {WXK_F12, 123},
        {WXK_F24, 135},
        // Anything else unchanged.
        {WXK_PAUSE, WXK_PAUSE},
        {WXK_NUMPAD_BEGIN, WXK_NUMPAD_BEGIN},
        {0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(CHotkeyControl::ToVirtualKey(c.keyCode), c.virtualKey) << c.keyCode;
}

TEST(HotkeyField, IsBuiltFromALayoutByClassOrAsATextFieldsSubclass)
{
    // A resource object of the test's own, with the handlers the program installs.
    wxXmlResource resources(wxXRC_USE_LOCALE);
    resources.InitAllHandlers();
    resources.AddHandler(new CHotkeyControlXmlHandler);
    const char* layout = R"(<?xml version="1.0"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxPanel" name="HotkeyTestPanel">
    <object class="wxBoxSizer">
      <orient>wxVERTICAL</orient>
      <object class="sizeritem">
        <object class="CHotkeyControl" name="1302"><size>200,-1</size><tooltip>Press a combination</tooltip></object>
      </object>
      <object class="sizeritem">
        <object class="wxTextCtrl" name="1303" subclass="CHotkeyControl"/>
      </object>
    </object>
  </object>
</resource>)";
    wxStringInputStream input(wxString::FromUTF8(layout));
    auto* document = new wxXmlDocument(input);
    ASSERT_TRUE(document->IsOk());
    ASSERT_TRUE(resources.LoadDocument(document, wxS("hotkey-test")));

    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("Hot-key layout"), wxPoint(100, 100), wxSize(300, 120));
    wxPanel* panel = resources.LoadPanel(frame, wxS("HotkeyTestPanel"));
    ASSERT_NE(panel, nullptr);
    for (const char* name : {"1302", "1303"})
    {
        SCOPED_TRACE(name);
        auto* field = wxDynamicCast(panel->FindWindow(wxXmlResource::GetXRCID(name)), CHotkeyControl);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(::Test::Text(field->GetValue()), "");
        EXPECT_EQ(field->GetHotkey().keyCode, 0);
        EXPECT_EQ(field->GetHotkey().modifiers, 0);
    }
    EXPECT_EQ(panel->FindWindow(wxXmlResource::GetXRCID("1302"))->GetToolTipText(), wxS("Press a combination"));
    frame->Destroy();
    ::Test::WaitFor([] { return false; }, 50);
}

TEST(HotkeyField, TextFromAnywhereButItsOwnerIsPutBack)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("Hot-key text"), wxPoint(100, 100), wxSize(300, 120));
    auto* panel = new wxPanel(frame);
    auto* field = new CHotkeyControl(panel, 1302);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(field, 0, wxEXPAND | wxALL, 5);
    panel->SetSizer(sizer);
    std::vector<wxString> reported;
    panel->Bind(wxEVT_TEXT, [&](wxCommandEvent& event) { reported.push_back(event.GetString()); });
    frame->Show();

    // What the owner sets passes and is reported; what comes in otherwise (a paste, a drop, an input
    // method all write into the native field) goes again and is not.
    field->SetValue(wxS("Control + A"));
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(::Test::Text(reported.back()), "Control + A");
    const size_t before = reported.size();
    field->WriteText(wxS("pasted"));
    EXPECT_TRUE(::Test::WaitFor([&] { return field->GetValue().IsSameAs(wxS("Control + A")); }, 5000))
        << ::Test::Text(field->GetValue());
    ::Test::WaitFor([] { return false; }, 100);
    EXPECT_EQ(::Test::Text(field->GetValue()), "Control + A");
    EXPECT_EQ(reported.size(), before);

    field->Clear();
    EXPECT_EQ(::Test::Text(field->GetValue()), "");
    ASSERT_GT(reported.size(), before);
    EXPECT_EQ(::Test::Text(reported.back()), "");
    field->ChangeValue(wxS("Alt + B"));
    field->AppendText(wxS("x"));
    EXPECT_TRUE(::Test::WaitFor([&] { return field->GetValue().IsSameAs(wxS("Alt + B")); }, 5000))
        << ::Test::Text(field->GetValue());
    frame->Destroy();
    ::Test::WaitFor([] { return false; }, 50);
}

namespace
{
/// Keys pressed through a connection of the test's own, by X key symbol name.
class HotkeyKeyboard
{
public:
    HotkeyKeyboard() : m_Display(XOpenDisplay(nullptr)) {}
    ~HotkeyKeyboard()
    {
        if (m_Display) XCloseDisplay(m_Display);
    }
    bool Ok() const { return m_Display != nullptr; }
    /// Presses the keys in order and releases them in reverse order; false when a key is not on the
    /// keyboard.
    bool Press(const std::vector<std::string>& keys)
    {
        for (const std::string& key : keys)
            if (!State(key, true)) return false;
        for (auto key = keys.rbegin(); key != keys.rend(); ++key) State(*key, false);
        return true;
    }
    bool State(const std::string& key, bool down)
    {
        const KeyCode code = XKeysymToKeycode(m_Display, XStringToKeysym(key.c_str()));
        if (code == 0) return false;
        XTestFakeKeyEvent(m_Display, code, down ? True : False, CurrentTime);
        XSync(m_Display, False);
        return true;
    }

private:
    Display* m_Display;
};

/// Counts the key presses and releases that reach a window before its handlers see them, so a test knows when a press
/// it made has been handled, whatever the handlers did with it.
class HotkeyKeyCounter : public wxEventFilter
{
public:
    explicit HotkeyKeyCounter(wxWindow* window) : m_Window(window) { wxEvtHandler::AddFilter(this); }
    ~HotkeyKeyCounter() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventObject() == m_Window)
        {
            // A press is reported as the character hook first; a key-down follows unless that was handled.
            if (event.GetEventType() == wxEVT_CHAR_HOOK) ++downs;
            if (event.GetEventType() == wxEVT_KEY_UP) ++ups;
        }
        return Event_Skip;
    }
    int downs = 0, ups = 0;

private:
    wxWindow* m_Window;
};

/// A dialog as the Hotkeys page will hold the field: the field, another text field and a default button.
class HotkeyDialog
{
public:
    HotkeyDialog()
    {
        dialog = new wxDialog(nullptr, wxID_ANY, wxS("Hotkeys"), wxPoint(100, 100), wxSize(360, 160));
        field = new CHotkeyControl(dialog, 1302);
        other = new wxTextCtrl(dialog, wxID_ANY);
        button = new wxButton(dialog, wxID_OK, wxS("OK"));
        button->SetDefault();
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(field, 0, wxEXPAND | wxALL, 8);
        sizer->Add(other, 0, wxEXPAND | wxALL, 8);
        sizer->Add(button, 0, wxALIGN_RIGHT | wxALL, 8);
        dialog->SetSizer(sizer);
        // Modeless, so the test's own loop runs; OK would end a modal one.
        button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ++clicks; });
        dialog->Bind(wxEVT_TEXT,
                     [this](wxCommandEvent& event)
                     {
                         if (event.GetEventObject() == field) reported.push_back(event.GetString());
                     });
        dialog->Show();
    }
    ~HotkeyDialog()
    {
        dialog->Destroy();
        ::Test::WaitFor([] { return false; }, 50);
    }
    /// Gives window the keyboard focus in an active dialog.
    bool Focus(wxWindow* window)
    {
        return ::Test::WaitFor(
            [&]
            {
                if (!dialog->IsActive()) dialog->Raise();
                if (wxWindow::FindFocus() != window) window->SetFocus();
                return dialog->IsActive() && wxWindow::FindFocus() == window;
            },
            10000);
    }
    /// Presses the keys in window (which has the focus) and waits until it has handled every press and
    /// release.
    bool Type(HotkeyKeyboard& keyboard, wxWindow* window, const std::vector<std::string>& keys)
    {
        HotkeyKeyCounter counter(window);
        const int count = static_cast<int>(keys.size());
        if (!keyboard.Press(keys)) return false;
        return ::Test::WaitFor([&] { return counter.downs >= count && counter.ups >= count; }, 10000);
    }

    wxDialog* dialog;
    CHotkeyControl* field;
    wxTextCtrl* other;
    wxButton* button;
    int clicks = 0;
    std::vector<wxString> reported; ///< the field's texts as its text events reported them
};

std::string Keys(const std::vector<std::string>& keys)
{
    std::string text;
    for (const std::string& key : keys) text += (text.empty() ? "" : "+") + key;
    return text;
}

} // namespace

// The cases below run on one display of their own with a window manager (a new process of this program):
// they type on the keyboard and grab keys on the root window, which would disturb other tests.
TEST(HotkeyField, CapturesTypedKeysInARealDialogAndTheirHotKeysRun)
{
    ::Test::ExpectPassOnDisplay(::Test::PrivateDisplay::MANAGED, "HotkeyFieldOnDisplay.DISABLED_*");
}

TEST(HotkeyFieldOnDisplay, DISABLED_CapturesWhatIsTyped)
{
    HotkeyKeyboard keyboard;
    ASSERT_TRUE(keyboard.Ok());
    HotkeyDialog w;
    ASSERT_TRUE(w.Focus(w.field));

    struct Case
    {
        std::vector<std::string> keys;
        const char* text; ///< the field's text afterwards
        int keyCode, modifiers;
    };
    const Case cases[] = {
        // Shift and a key is typing: nothing changes; nor does a plain key.
        {{"Shift_L", "a"}, "", 0, 0},
        {{"b"}, "", 0, 0},
        {{"Control_L", "Shift_L", "a"}, "Control + Shift + A", 'A', CONTROL | SHIFT},
        // The words come in their order, not in the order the keys went down.
        {{"Alt_L", "Control_L", "Next"}, "Control + Alt + Page Down", WXK_PAGEDOWN, CONTROL | ALT},
        // A key without a name leaves the last combination (Control+Pause gives Break here).
        {{"Control_L", "Pause"}, "Control + Alt + Page Down", WXK_PAGEDOWN, CONTROL | ALT},
        // The Windows key, held across the combination; released, it drops out of the next one.
        {{"Super_L", "Control_L", "F1"}, "Win + Control + F1", WXK_F1, WIN | CONTROL},
        {{"Control_L", "F2"}, "Control + F2", WXK_F2, CONTROL},
        {{"Super_L", "Up"}, "Win + Up", WXK_UP, WIN},
        // Backspace or Delete alone empty the field and the key code, not the modifiers.
        {{"BackSpace"}, "", 0, WIN},
        {{"Control_L", "BackSpace"}, "Control + Back", WXK_BACK, CONTROL},
        {{"Delete"}, "", 0, CONTROL},
        {{"Alt_L", "Delete"}, "Alt + Delete", WXK_DELETE, ALT},
        // Tab, Enter and Escape are consumed alone and named with a modifier.
        {{"Tab"}, "Alt + Delete", WXK_DELETE, ALT},
        {{"Return"}, "Alt + Delete", WXK_DELETE, ALT},
        {{"Escape"}, "Alt + Delete", WXK_DELETE, ALT},
        {{"Control_L", "Tab"}, "Control + Tab", WXK_TAB, CONTROL},
        {{"Control_L", "Return"}, "Control + Return", WXK_RETURN, CONTROL},
        {{"Control_L", "space"}, "Control + Space", WXK_SPACE, CONTROL},
        {{"Control_L", "Shift_L", "1"}, "Control + Shift + 1", '1', CONTROL | SHIFT},
        {{"Alt_L", "Home"}, "Alt + Home", WXK_HOME, ALT},
        {{"Control_L", "Scroll_Lock"}, "Control + ScrollLock", WXK_SCROLL, CONTROL},
        // The keypad with NumLock on: its 5 reads as the main row's but keeps its own code.
        {{"Num_Lock"}, "Control + ScrollLock", WXK_SCROLL, CONTROL},
        {{"Control_L", "KP_5"}, "Control + 5", WXK_NUMPAD5, CONTROL},
        {{"Control_L", "5"}, "Control + 5", '5', CONTROL},
        {{"Control_L", "KP_Add"}, "Control + +", WXK_NUMPAD_ADD, CONTROL},
        {{"Control_L", "KP_Decimal"}, "Control + ,", WXK_NUMPAD_DECIMAL, CONTROL},
        {{"Num_Lock"}, "Control + ,", WXK_NUMPAD_DECIMAL, CONTROL},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Keys(c.keys));
        ASSERT_TRUE(w.Type(keyboard, w.field, c.keys));
        EXPECT_EQ(::Test::Text(w.field->GetValue()), c.text);
        EXPECT_EQ(w.field->GetHotkey().keyCode, c.keyCode);
        EXPECT_EQ(w.field->GetHotkey().modifiers, c.modifiers);
        EXPECT_TRUE(w.field->GetHotkey().function.empty());
        // The owner hears of every change of the text.
        if (!w.reported.empty())
        {
            EXPECT_EQ(::Test::Text(w.reported.back()), c.text);
        }
        // Nothing the field consumed moved the focus, pressed the default button or closed the dialog.
        EXPECT_EQ(wxWindow::FindFocus(), w.field);
        EXPECT_EQ(w.clicks, 0);
    }
    EXPECT_TRUE(w.dialog->IsShown()) << "Escape did not reach the dialog";

    // The same keys in a plain text field do move the focus and press the default button: the dialog
    // would have let them through.
    ASSERT_TRUE(w.Focus(w.other));
    ASSERT_TRUE(w.Type(keyboard, w.other, {"Return"}));
    EXPECT_TRUE(::Test::WaitFor([&] { return w.clicks == 1; }, 10000));
    ASSERT_TRUE(keyboard.Press({"Tab"})); // its release reaches the next window
    EXPECT_TRUE(::Test::WaitFor([&] { return wxWindow::FindFocus() != w.other; }, 10000));
}

TEST(HotkeyFieldOnDisplay, DISABLED_ForgetsTheWindowsKeyReleasedElsewhere)
{
    HotkeyKeyboard keyboard;
    ASSERT_TRUE(keyboard.Ok());
    HotkeyDialog w;
    ASSERT_TRUE(w.Focus(w.field));
    // The Windows key goes down in the field and comes up while another window has the focus.
    {
        HotkeyKeyCounter counter(w.field);
        ASSERT_TRUE(keyboard.State("Super_L", true));
        ASSERT_TRUE(::Test::WaitFor([&] { return counter.downs == 1; }, 10000));
    }
    ASSERT_TRUE(w.Focus(w.other));
    {
        HotkeyKeyCounter counter(w.other);
        ASSERT_TRUE(keyboard.State("Super_L", false));
        ASSERT_TRUE(::Test::WaitFor([&] { return counter.ups == 1; }, 10000));
    }
    ASSERT_TRUE(w.Focus(w.field));
    ASSERT_TRUE(w.Type(keyboard, w.field, {"Control_L", "F3"}));
    EXPECT_EQ(::Test::Text(w.field->GetValue()), "Control + F3");
    EXPECT_EQ(w.field->GetHotkey().modifiers, CONTROL);
}

TEST(HotkeyFieldOnDisplay, DISABLED_ACapturedCombinationIsStoredRegisteredAndRuns)
{
    HotkeyKeyboard keyboard;
    ASSERT_TRUE(keyboard.Ok());
    CoreTest::ScopedConfig file;
    ::Test::ScopedAppObjects app;
    wxGetApp().SetLuaState(Lua_CreateState());
    luaL_dostring(wxGetApp().GetLuaState(), "calls = {}\n"
                                            "for i = 1, 8 do\n"
                                            "  _G['Hotkey_' .. i] = function() calls[i] = (calls[i] or 0) + 1 end\n"
                                            "end\n");
    const auto calls = [](int i)
    {
        lua_State* L = wxGetApp().GetLuaState();
        lua_getglobal(L, "calls");
        lua_rawgeti(L, -1, i);
        const int count = static_cast<int>(lua_tointeger(L, -1));
        lua_pop(L, 2);
        return count;
    };

    // Each combination is captured in the field, then given a function, as the Hotkeys page does.
    struct Case
    {
        std::vector<std::string> keys;
        const char* text;
    };
    const std::vector<Case> cases = {
        {{"Control_L", "Shift_L", "a"}, "Control + Shift + A"},
        {{"Alt_L", "Control_L", "Next"}, "Control + Alt + Page Down"},
        {{"Super_L", "Control_L", "F1"}, "Win + Control + F1"},
        {{"Control_L", "KP_5"}, "Control + 5"},
        {{"Control_L", "Return"}, "Control + Return"},
        {{"Alt_L", "Home"}, "Alt + Home"},
        {{"Control_L", "KP_Divide"}, "Control + /"},
        {{"Control_L", "Scroll_Lock"}, "Control + ScrollLock"},
    };
    std::vector<CHotkeyInfo> captured;
    {
        HotkeyDialog w;
        ASSERT_TRUE(w.Focus(w.field));
        ASSERT_TRUE(w.Type(keyboard, w.field, {"Num_Lock"}));
        for (const Case& c : cases)
        {
            SCOPED_TRACE(Keys(c.keys));
            ASSERT_TRUE(w.Type(keyboard, w.field, c.keys));
            ASSERT_EQ(::Test::Text(w.field->GetValue()), c.text);
            captured.push_back(w.field->GetHotkey());
            captured.back().function = wxString::Format(wxS("Hotkey_%zu"), captured.size());
        }
    }

    // Stored, read back and shown again as the field showed it.
    std::vector<CHotkeyInfo*> list;
    for (CHotkeyInfo& hotkey : captured) list.push_back(&hotkey);
    app.Config().WriteHotkeys(list);
    EXPECT_NE(file.Text().find("KeyCode=329\nModifier=2\nFunction=Hotkey_4"), std::string::npos) << file.Text();
    app.Config().ReadSettings();
    ASSERT_EQ(app.Config().Hotkeys.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(::Test::Text(CHotkeyControl::GetHotkeyText(*app.Config().Hotkeys[i])), cases[i].text) << i;

    // Registered without a complaint; a press of the keys runs its function and no other.
    {
        ::Test::LogCapture log(::Test::WARNINGS_AND_ERRORS);
        app.ControlWindow().RegisterHotkeys();
        EXPECT_EQ(log.Text(), "");
    }
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(Keys(cases[i].keys));
        ASSERT_TRUE(keyboard.Press(cases[i].keys));
        EXPECT_TRUE(::Test::WaitFor([&] { return calls(static_cast<int>(i) + 1) == 1; }, 10000));
        for (size_t other = 0; other < cases.size(); ++other)
        {
            if (other != i)
            {
                EXPECT_EQ(calls(static_cast<int>(other) + 1), other < i ? 1 : 0) << other;
            }
        }
    }
    // The keypad's 5 is grabbed, not the main row's: Control+5 runs nothing. The next press of the
    // keypad's shows the main row's would have come first.
    ASSERT_TRUE(keyboard.Press({"Control_L", "5"}));
    ASSERT_TRUE(keyboard.Press({"Control_L", "KP_5"}));
    EXPECT_TRUE(::Test::WaitFor([&] { return calls(4) == 2; }, 10000));
    for (int i = 1; i <= static_cast<int>(cases.size()); ++i)
    {
        if (i != 4)
        {
            EXPECT_EQ(calls(i), 1) << i;
        }
    }
    ASSERT_TRUE(keyboard.Press({"Num_Lock"}));
    app.ControlWindow().UnregisterHotkeys();
    wxGetApp().SetLuaState(nullptr);
}
