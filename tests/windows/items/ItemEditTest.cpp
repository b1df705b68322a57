// Tests of the edit item in a real skin window on an X display of its own with a window manager: typed
// text, Enter and change actions posted with "#TEXT#" as a plain value, visibility and the configured
// text coming back at every layout. The test named after the profile starts the display and runs the
// disabled case of the same name there (a new process of this program). Input comes from the X server's
// test extension.
#include "windows/items/ItemEdit.h"
#include "windows/FakeInput.h"
#include "windows/shell/Win32EditControl.h"
#include "windows/WindowTestItems.h"
#include "core/Action.h"
#include "core/Commands.h"
#include "core/MenuIds.h"
#include "core/Util.h"
#include "platform/ScreenPixels.h"
#include "skin/Element.h"
#include "skin/Skin.h"
#include "support/PrivateDisplay.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

// After the test framework: the X headers define None and Bool.
#include <gdk/gdkx.h>

#include <memory>
#include <string>
#include <vector>

using WindowTest::ScopedSettings;

namespace
{
void RunItemEditOnDisplayCase(::Test::PrivateDisplay::Profile profile, const std::string& test)
{
    ::Test::ExpectPassOnDisplay(profile, "ItemEditOnDisplay.DISABLED_" + test);
}
} // namespace

/// A case run on a display of the profile: the test PROFILE.NAME runs ItemEditOnDisplay.DISABLED_NAME.
#define ITEM_EDIT_DISPLAY_TEST(PROFILE, NAME)                                                                          \
    void NAME##OnDisplay();                                                                                            \
    TEST(PROFILE, NAME) { RunItemEditOnDisplayCase(::Test::PrivateDisplay::PROFILE, #NAME); }                          \
    TEST(ItemEditOnDisplay, DISABLED_##NAME) { NAME##OnDisplay(); }                                                    \
    void NAME##OnDisplay()

namespace
{
using WindowTest::ActionRecorder;

/// A skin with a font and colours, and a shown window of it holding one edit item.
struct EditWindow
{
    explicit EditWindow(const CSkinContext& context)
        : skin(wxS("Test")), window(wxS("Main"), WindowTest::InContext(skin, context))
    {
        auto* font = new CElementFont(wxS("font"));
        font->SetFaceName(wxS("DejaVu Sans"));
        font->SetSize(14);
        skin.AddElement(std::unique_ptr<CElement>(font), false);
        window.SetConfiguredSize(300, 60);
        item = new CItemEdit(&skin, &window);
        item->Id = wxS("quick");
        item->Set(wxS("x1"), wxS("10"));
        item->Set(wxS("y1"), wxS("10"));
        item->Set(wxS("w"), wxS("280"));
        item->Set(wxS("h"), wxS("40"));
        item->SetText(wxS(""));
        item->SetInfoText(wxS("Quick add"));
        item->SetElement(wxS("font"));
        item->SetTextColor(wxS("0,0,255"));
        item->SetInfoColor(wxS("255,0,0"));
        item->SetBgColor(wxS("255,255,255"));
        item->SetAction(CUtil::ParseAction(wxS("Add('#TEXT#', #ID#, 'fixed')")));
        item->SetUpdateAction(CUtil::ParseAction(wxS("Changed(#TEXT#)")));
        window.AddItem(std::unique_ptr<CItem>(item));
    }
    /// Lays out, places and draws the window (the field follows).
    void Show()
    {
        ASSERT_TRUE(window.Layout());
        window.Move(100, 100, false);
        window.Show();
        window.Redraw(true, false);
    }
    CWin32EditControl* Field() const { return dynamic_cast<CWin32EditControl*>(item->GetControl()); }

    CSkin skin;
    CWindowContainer window;
    CItemEdit* item;
};

/// Whether the X window exists and is mapped with all its ancestors.
bool Viewable(unsigned long id)
{
    GdkDisplay* display = gdk_display_get_default();
    gdk_x11_display_error_trap_push(display);
    XWindowAttributes attributes;
    const Status ok = XGetWindowAttributes(gdk_x11_get_default_xdisplay(), id, &attributes);
    return gdk_x11_display_error_trap_pop(display) == 0 && ok && attributes.map_state == IsViewable;
}

/// Where the X window shows on the screen (its top-left corner), or (-1, -1) when it does not exist.
wxPoint ScreenPosition(unsigned long id)
{
    GdkDisplay* display = gdk_display_get_default();
    Display* x = gdk_x11_get_default_xdisplay();
    gdk_x11_display_error_trap_push(display);
    int left = -1, top = -1;
    ::Window child = 0;
    const Bool ok = XTranslateCoordinates(x, id, DefaultRootWindow(x), 0, 0, &left, &top, &child);
    return gdk_x11_display_error_trap_pop(display) == 0 && ok ? wxPoint(left, top) : wxPoint(-1, -1);
}

std::string PixelText(const wxPoint& point)
{
    const wxImage pixel = Platform::ReadScreenPixels(wxRect(point, wxSize(1, 1)));
    if (!pixel.IsOk()) return "none";
    return std::to_string(pixel.GetRed(0, 0)) + "," + std::to_string(pixel.GetGreen(0, 0)) + "," +
           std::to_string(pixel.GetBlue(0, 0));
}

std::vector<wxString> Values(std::initializer_list<const wxChar*> values)
{
    std::vector<wxString> list;
    for (const wxChar* value : values) list.push_back(value);
    return list;
}
} // namespace

ITEM_EDIT_DISPLAY_TEST(MANAGED, EnterAndChangesPostTheTypedTextAsAValue)
{
    ScopedSettings settings;
    ::Test::FakeInput input;
    ASSERT_TRUE(input.Ok());
    ActionRecorder recorder(settings.context);
    EditWindow w(settings.context);

    // Before the first layout there is no field: keys are neither set nor read.
    w.item->Set(wxS("bgcolor"), wxS("1,2,3"));
    EXPECT_EQ(w.item->Get(wxS("bgcolor")), wxS(""));
    EXPECT_EQ(w.item->Get(wxS("element")), wxS(""));
    w.Show();
    ASSERT_NE(w.Field(), nullptr);
    const unsigned long id = w.Field()->GetHandle();
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(::Test::WaitFor([&] { return Viewable(id); }, 10000));
    EXPECT_EQ(w.item->Get(wxS("bgcolor")), wxS("255,255,255"));
    EXPECT_TRUE(w.Field()->IsHintShown());
    EXPECT_EQ(w.item->Get(wxS("text")), wxS(""));

    ASSERT_TRUE(::Test::WaitFor([&] { return ScreenPosition(id) == wxPoint(110, 110); }, 10000))
        << ScreenPosition(id).x << "," << ScreenPosition(id).y << " window "
        << ScreenPosition(w.window.GetImpl()->GetHandle()).x << "," << ScreenPosition(w.window.GetImpl()->GetHandle()).y
        << " item " << w.item->Rect.x << "," << w.item->Rect.y << " " << w.item->Rect.width;

    // Every typed change posts the change action with the text so far; the hint going is no change.
    // The click goes to the field once the screen shows it there (its white background).
    const wxPoint inField(100 + 150, 100 + 30);
    ASSERT_TRUE(::Test::WaitFor(
        [&]
        {
            const wxImage pixel = Platform::ReadScreenPixels(wxRect(inField, wxSize(1, 1)));
            return pixel.IsOk() && pixel.GetRed(0, 0) == 255 && pixel.GetGreen(0, 0) == 255 &&
                   pixel.GetBlue(0, 0) == 255;
        },
        10000))
        << PixelText(inField) << " viewable " << Viewable(id);
    input.MoveTo(inField.x, inField.y);
    input.Click(1);
    ASSERT_TRUE(::Test::WaitFor([&] { return !w.Field()->IsHintShown(); }, 10000));
    for (const char* key : {"a", "b", "c"}) input.Key(key);
    ASSERT_TRUE(::Test::WaitFor([&] { return recorder.Of(wxS("Changed")).size() >= 3; }, 10000));
    EXPECT_EQ(w.item->Get(wxS("text")), wxS("abc"));
    const auto changes = recorder.Of(wxS("Changed"));
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].values, Values({wxS("a")}));
    EXPECT_EQ(changes[2].values, Values({wxS("abc")}));

    // Enter: exactly one action, "#TEXT#" and "#ID#" given as values, the other argument as written.
    input.Key("Return");
    ASSERT_TRUE(::Test::WaitFor([&] { return !recorder.Of(wxS("Add")).empty(); }, 10000));
    EXPECT_EQ(recorder.Of(wxS("Add")).size(), 1u);
    EXPECT_EQ(recorder.Of(wxS("Add"))[0].values, Values({wxS("abc"), wxS("quick"), wxS("fixed")}));
    EXPECT_EQ(w.item->Get(wxS("action")), wxS("Add('#TEXT#','#ID#','fixed')"));

    // Quotes, brackets, backslashes and "%" signs reach the action as typed, as one value.
    recorder.Clear();
    for (const char* key : {"BackSpace", "BackSpace", "BackSpace"}) input.Key(key);
    input.Key("a");
    input.KeyState("Shift_L", true);
    for (const char* key : {"apostrophe", "5", "9"}) input.Key(key);
    input.KeyState("Shift_L", false);
    for (const char* key : {"s", "apostrophe", "backslash"}) input.Key(key);
    const wxString typed = wxS("a\"%(s'\\");
    ASSERT_TRUE(::Test::WaitFor([&] { return w.item->Get(wxS("text")) == typed; }, 10000)) << w.item->Get(wxS("text"));
    input.Key("Return");
    ASSERT_TRUE(::Test::WaitFor([&] { return !recorder.Of(wxS("Add")).empty(); }, 10000));
    EXPECT_EQ(recorder.Of(wxS("Add"))[0].values, std::vector<wxString>({typed, wxS("quick"), wxS("fixed")}));
    EXPECT_EQ(recorder.Of(wxS("Changed")).back().values, std::vector<wxString>({typed}));

    // A layout puts the configured text back, not what was typed.
    w.item->Set(wxS("text"), wxS("configured"));
    EXPECT_EQ(w.item->Get(wxS("text")), wxS("configured"));
    input.Key("End");
    input.Key("x");
    ASSERT_TRUE(::Test::WaitFor([&] { return w.item->Get(wxS("text")) == wxS("configuredx"); }, 10000));
    ASSERT_TRUE(w.window.Layout());
    w.window.Redraw(true, false);
    EXPECT_EQ(w.item->Get(wxS("text")), wxS("configured"));

    // Hidden: the field goes and Enter posts nothing.
    recorder.Clear();
    w.item->Set(wxS("visible"), wxS("0"));
    ASSERT_TRUE(::Test::WaitFor([&] { return !Viewable(id); }, 10000));
    w.item->OnEnter();
    EXPECT_TRUE(recorder.Of(wxS("Add")).empty());
}
