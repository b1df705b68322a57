// Tests of the edit fields over skin windows, in real windows on an X display of their own with a window
// manager: the test named after the profile starts the display and runs the disabled case of the same
// name there (a new process of this program). Input comes from the X server's test extension.
#include "windows/shell/Win32EditControl.h"
#include "windows/FakeInput.h"
#include "windows/shell/WindowImplWin32.h"
#include "windows/ScreenProbe.h"
#include "platform/ScreenPixels.h"
#include "support/PrivateDisplay.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/font.h>
#include <wx/image.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
void RunNativeEditOnDisplayCase(::Test::PrivateDisplay::Profile profile, const std::string& test)
{
    ::Test::ExpectPassOnDisplay(profile, "NativeEditOnDisplay.DISABLED_" + test);
}
} // namespace

/// A case run on a display of the profile: the test PROFILE.NAME runs NativeEditOnDisplay.DISABLED_NAME.
#define EDIT_DISPLAY_TEST(PROFILE, NAME)                                                                               \
    void NAME##OnDisplay();                                                                                            \
    TEST(PROFILE, NAME) { RunNativeEditOnDisplayCase(::Test::PrivateDisplay::PROFILE, #NAME); }                                      \
    TEST(NativeEditOnDisplay, DISABLED_##NAME) { NAME##OnDisplay(); }                                                  \
    void NAME##OnDisplay()

namespace
{
const wxColour RED(255, 0, 0), BLUE(0, 0, 255), WHITE(255, 255, 255), GREY(128, 128, 128), YELLOW(255, 255, 0);

/// Counts what the field tells its item, and the text at the last Enter.
struct Listener : CNativeEditListener
{
    void OnEnter() override
    {
        ++enters;
        textAtEnter = control ? control->GetText() : wxString();
    }
    void OnTextChanged() override { ++changes; }
    CNativeEditControl* control = nullptr;
    int enters = 0;
    int changes = 0;
    wxString textAtEnter;
};

/// A skin window's native window, shown at a place in one colour.
struct SkinWindow
{
    wxEvtHandler owner;
    std::unique_ptr<CWindowImplWin32> impl = std::make_unique<CWindowImplWin32>(&owner);

    SkinWindow(const wxRect& rect, const wxColour& colour)
    {
        EXPECT_TRUE(impl->Create());
        impl->SetSize(rect.GetSize());
        impl->Move(rect.GetPosition());
        wxImage picture(rect.width, rect.height);
        picture.SetRGB(wxRect(rect.GetSize()), colour.Red(), colour.Green(), colour.Blue());
        impl->SetBitmap(picture);
        impl->SetAlpha(false, 255);
        impl->Show(true);
    }
};

/// The edit field of an item over a window, as the item makes it.
struct Field
{
    Listener listener;
    std::unique_ptr<CNativeEditControl> control;

    Field(CWindowImplWin32& window, const wxRect& rect)
    {
        control.reset(window.CreateEditControl(rect, &listener));
        listener.control = control.get();
    }
    CWin32EditControl& Native() const { return dynamic_cast<CWin32EditControl&>(*control); }
    unsigned long Id() const { return Native().GetHandle(); }
};

Display* XDisplay() { return gdk_x11_get_default_xdisplay(); }

void SyncWithServer() { gdk_display_sync(gdk_display_get_default()); }

/// Where the X window shows on the screen (its top-left corner), or (-1, -1) when it does not exist.
wxPoint ScreenPosition(unsigned long id)
{
    GdkDisplay* display = gdk_display_get_default();
    gdk_x11_display_error_trap_push(display);
    int x = -1, y = -1;
    ::Window child = 0;
    const Bool ok = XTranslateCoordinates(XDisplay(), id, DefaultRootWindow(XDisplay()), 0, 0, &x, &y, &child);
    return gdk_x11_display_error_trap_pop(display) == 0 && ok ? wxPoint(x, y) : wxPoint(-1, -1);
}

/// Whether the X window exists and is mapped with all its ancestors.
bool Viewable(unsigned long id)
{
    GdkDisplay* display = gdk_display_get_default();
    gdk_x11_display_error_trap_push(display);
    XWindowAttributes attributes;
    const Status ok = XGetWindowAttributes(XDisplay(), id, &attributes);
    return gdk_x11_display_error_trap_pop(display) == 0 && ok && attributes.map_state == IsViewable;
}

bool Exists(unsigned long id)
{
    GdkDisplay* display = gdk_display_get_default();
    SyncWithServer();
    gdk_x11_display_error_trap_push(display);
    XWindowAttributes attributes;
    const Status ok = XGetWindowAttributes(XDisplay(), id, &attributes);
    return gdk_x11_display_error_trap_pop(display) == 0 && ok;
}

/// Waits until the keyboard focus is in the X window (or the toolkit's focus window inside it).
bool GetsFocus(unsigned long id)
{
    return ::Test::WaitFor(
        [&]
        {
            ::Window focus = 0, root = 0, parent = 0, *children = nullptr;
            int revert = 0;
            unsigned count = 0;
            XGetInputFocus(XDisplay(), &focus, &revert);
            if (focus == id) return true;
            if (focus <= PointerRoot || !XQueryTree(XDisplay(), focus, &root, &parent, &children, &count)) return false;
            if (children) XFree(children);
            return parent == id;
        },
        10000);
}

/// Where the X window is among the screen's windows, counted from the bottom (-1: not a child of the root).
int StackIndex(unsigned long id)
{
    SyncWithServer();
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    int index = -1;
    if (!XQueryTree(XDisplay(), DefaultRootWindow(XDisplay()), &root, &parent, &children, &count)) return index;
    for (unsigned i = 0; i < count; ++i)
        if (children[i] == id) index = static_cast<int>(i);
    if (children) XFree(children);
    return index;
}

wxSize SizeOf(unsigned long id)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(XDisplay(), id, &attributes) ? wxSize(attributes.width, attributes.height) : wxSize();
}

std::string ClassOf(unsigned long id)
{
    XClassHint hint = {nullptr, nullptr};
    if (!XGetClassHint(XDisplay(), id, &hint)) return "";
    const std::string name = hint.res_class ? hint.res_class : "";
    XFree(hint.res_name);
    XFree(hint.res_class);
    return name;
}

unsigned long TransientFor(unsigned long id)
{
    ::Window owner = 0;
    return XGetTransientForHint(XDisplay(), id, &owner) ? owner : 0;
}

/// The atoms (or cardinals) of a property of the window, by name.
std::vector<std::string> AtomProperty(unsigned long id, const char* property)
{
    std::vector<std::string> names;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(XDisplay(), id, XInternAtom(XDisplay(), property, False), 0, 64, False, AnyPropertyType,
                           &type, &format, &count, &after, &data) != Success)
        return names;
    for (unsigned long i = 0; data && i < count; ++i)
    {
        const unsigned long value = reinterpret_cast<unsigned long*>(data)[i];
        if (type == XA_ATOM)
        {
            char* name = XGetAtomName(XDisplay(), value);
            names.push_back(name ? name : "");
            XFree(name);
        }
        else
            names.push_back(std::to_string(static_cast<uint32_t>(value))); // 32-bit items come as longs
    }
    if (data) XFree(data);
    return names;
}

bool Contains(const std::vector<std::string>& values, const std::string& value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

/// Waits until the property of the window holds the value (or, with present false, does not).
bool PropertyShows(unsigned long id, const char* property, const std::string& value, bool present = true)
{
    return ::Test::WaitFor([&] { return Contains(AtomProperty(id, property), value) == present; }, 10000);
}

bool Near(const wxColour& a, unsigned char r, unsigned char g, unsigned char b, int tolerance)
{
    return std::abs(a.Red() - r) <= tolerance && std::abs(a.Green() - g) <= tolerance &&
           std::abs(a.Blue() - b) <= tolerance;
}

/// Pixels of the area of the screen within the tolerance of the colour, and the width of the columns
/// they span.
struct Coverage
{
    int pixels = 0;
    int width = 0;
};
Coverage CoverageOf(const wxRect& area, const wxColour& colour, int tolerance)
{
    const wxImage image = Platform::ReadScreenPixels(area);
    Coverage coverage;
    int left = image.GetWidth(), right = -1;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (Near(colour, image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y), tolerance))
            {
                ++coverage.pixels;
                left = std::min(left, x);
                right = std::max(right, x);
            }
    coverage.width = right >= left ? right - left + 1 : 0;
    return coverage;
}

/// Waits until the area shows some pixels of the colour (or none).
bool AreaShows(const wxRect& area, const wxColour& colour, bool some = true, int tolerance = 40)
{
    return ::Test::WaitFor([&] { return (CoverageOf(area, colour, tolerance).pixels > 0) == some; }, 10000);
}

using WindowTest::Probe;
using WindowTest::Screenshot;
using WindowTest::Shows;

/// The text entry inside the field's window.
GtkWidget* EntryOf(unsigned long id)
{
    GdkWindow* window = gdk_x11_window_lookup_for_display(gdk_display_get_default(), id);
    gpointer widget = nullptr;
    if (window) gdk_window_get_user_data(window, &widget);
    return widget ? gtk_bin_get_child(GTK_BIN(widget)) : nullptr;
}

wxFont DejaVu(int points) { return wxFont(wxFontInfo(points).FaceName("DejaVu Sans").Bold()); }
} // namespace

EDIT_DISPLAY_TEST(MANAGED, FieldFloatsOverItsWindowAndFollowsIt)
{
    SkinWindow window(wxRect(100, 500, 200, 60), GREY);
    Field field(*window.impl, wxRect(10, 20, 150, 30));
    ASSERT_NE(field.control, nullptr);
    field.control->SetColors(BLUE, RED, WHITE);
    const unsigned long id = field.Id();
    ASSERT_NE(id, 0u);

    // A utility window of its own class, owned by the skin window, at the window's place plus its offset.
    EXPECT_EQ(ClassOf(id), "SorvandineEditWindow");
    EXPECT_EQ(TransientFor(id), window.impl->GetHandle());
    EXPECT_TRUE(PropertyShows(id, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_UTILITY"));
    EXPECT_TRUE(::Test::WaitFor([&] { return ScreenPosition(id) == wxPoint(110, 520); }, 10000))
        << ScreenPosition(id).x << "," << ScreenPosition(id).y;
    EXPECT_TRUE(::Test::WaitFor([&] { return SizeOf(id) == wxSize(150, 30); }, 10000))
        << SizeOf(id).x << "x" << SizeOf(id).y;
    EXPECT_TRUE(Shows(wxPoint(115, 525), WHITE));
    EXPECT_TRUE(Shows(wxPoint(105, 505), GREY));
    Screenshot(wxRect(90, 490, 220, 80), "edit-field-over-window");

    // A move of the window takes the field along; so does a new rectangle.
    window.impl->Move(wxPoint(300, 200));
    EXPECT_TRUE(::Test::WaitFor([&] { return ScreenPosition(id) == wxPoint(310, 220); }, 10000))
        << ScreenPosition(id).x << "," << ScreenPosition(id).y;
    EXPECT_TRUE(Shows(wxPoint(315, 225), WHITE));
    EXPECT_TRUE(::Test::WaitFor([&] { return Probe(wxPoint(115, 525)) != WHITE; }, 10000)); // not left behind
    field.control->SetRect(wxRect(40, 5, 100, 30));
    EXPECT_TRUE(::Test::WaitFor([&] { return ScreenPosition(id) == wxPoint(340, 205); }, 10000));

    // The field shows only while both the item and the window want it.
    field.control->Show(false);
    EXPECT_TRUE(::Test::WaitFor([&] { return !Viewable(id); }, 10000));
    field.control->Show(true);
    EXPECT_TRUE(::Test::WaitFor([&] { return Viewable(id); }, 10000));
    window.impl->Show(false);
    EXPECT_TRUE(::Test::WaitFor([&] { return !Viewable(id); }, 10000));
    window.impl->Show(true);
    EXPECT_TRUE(::Test::WaitFor([&] { return Viewable(id); }, 10000));
    EXPECT_TRUE(::Test::WaitFor([&] { return ScreenPosition(id) == wxPoint(340, 205); }, 10000));

    // It is kept in the window's layer and takes the window's constant alpha.
    window.impl->SetZOrder(WINDOW_POSITION_ON_TOP);
    EXPECT_TRUE(PropertyShows(id, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE"));
    window.impl->SetZOrder(WINDOW_POSITION_ON_BOTTOM);
    EXPECT_TRUE(PropertyShows(id, "_NET_WM_STATE", "_NET_WM_STATE_BELOW"));
    EXPECT_TRUE(PropertyShows(id, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE", false));
    EXPECT_TRUE(Shows(wxPoint(345, 210), WHITE)); // still over its window
    window.impl->SetZOrder(WINDOW_POSITION_ON_DESKTOP);
    EXPECT_TRUE(PropertyShows(id, "_NET_WM_STATE", "_NET_WM_STATE_BELOW"));
    EXPECT_TRUE(Shows(wxPoint(345, 210), WHITE));
    EXPECT_TRUE(Shows(wxPoint(305, 235), GREY));
    window.impl->SetAlpha(true, 128);
    EXPECT_TRUE(PropertyShows(id, "_NET_WM_WINDOW_OPACITY", std::to_string(0x80808080u)))
        << ::testing::PrintToString(AtomProperty(id, "_NET_WM_WINDOW_OPACITY"));

    // Closing the window closes the field; the item still owns a control that does nothing.
    window.impl.reset();
    EXPECT_FALSE(Exists(id));
    EXPECT_EQ(field.Id(), 0u);
    field.control->SetText(wxS("after"));
    field.control->SetRect(wxRect(1, 1, 10, 10));
    field.control->Show(true);
    EXPECT_EQ(field.control->GetText(), wxS(""));
    field.control.reset();
}

EDIT_DISPLAY_TEST(MANAGED, TypingEnterAndTheHint)
{
    ::Test::FakeInput input;
    ASSERT_TRUE(input.Ok());
    SkinWindow window(wxRect(100, 100, 300, 100), GREY);
    const wxRect rect(20, 30, 260, 40);
    const wxRect onScreen(120, 130, 260, 40);
    Field field(*window.impl, rect);
    ASSERT_NE(field.control, nullptr);
    CNativeEditControl& edit = *field.control;
    // The item's order: text, hint, colours, font.
    edit.SetText(wxString());
    edit.SetHintText(wxS("Quick add"));
    edit.SetColors(BLUE, RED, WHITE);
    edit.SetFont(DejaVu(16));
    ASSERT_TRUE(::Test::WaitFor([&] { return Viewable(field.Id()); }, 10000));

    // Unfocused and empty: the hint in the hint colour, and no text for the item.
    EXPECT_TRUE(field.Native().IsHintShown());
    EXPECT_EQ(edit.GetText(), wxS(""));
    EXPECT_TRUE(AreaShows(onScreen, RED));
    EXPECT_TRUE(AreaShows(onScreen, BLUE, false));
    Screenshot(wxRect(100, 100, 300, 100), "edit-field-hint");
    EXPECT_EQ(field.listener.changes, 0);

    // Enter counts only from the focused field.
    GtkWidget* entry = EntryOf(field.Id());
    ASSERT_NE(entry, nullptr);
    gtk_widget_activate(entry);
    EXPECT_EQ(field.listener.enters, 0);

    // A click into the field takes the hint out, without a change; typed text shows in the text colour.
    input.MoveTo(onScreen.x + 100, onScreen.y + 20);
    input.Click(1);
    ASSERT_TRUE(::Test::WaitFor([&] { return !field.Native().IsHintShown(); }, 10000));
    EXPECT_TRUE(AreaShows(onScreen, RED, false));
    for (const char* key : {"a", "b", "c"}) input.Key(key);
    ASSERT_TRUE(::Test::WaitFor([&] { return field.listener.changes >= 3; }, 10000));
    EXPECT_EQ(edit.GetText(), wxS("abc"));
    EXPECT_TRUE(AreaShows(onScreen, BLUE));
    Screenshot(wxRect(100, 100, 300, 100), "edit-field-typed");

    // Enter: once, with the text.
    input.Key("Return");
    ASSERT_TRUE(::Test::WaitFor([&] { return field.listener.enters >= 1; }, 10000));
    EXPECT_EQ(field.listener.textAtEnter, wxS("abc"));
    input.Key("d");
    ASSERT_TRUE(::Test::WaitFor([&] { return field.listener.changes >= 4; }, 10000));
    EXPECT_EQ(field.listener.enters, 1);
    EXPECT_EQ(field.listener.changes, 4);

    // Emptied by the item while focused: no hint yet; once the focus leaves, the hint again, without a change.
    edit.SetText(wxString());
    EXPECT_EQ(field.listener.changes, 5);
    EXPECT_FALSE(field.Native().IsHintShown());
    input.MoveTo(110, 110);
    input.Click(1);
    ASSERT_TRUE(::Test::WaitFor([&] { return field.Native().IsHintShown(); }, 10000));
    EXPECT_TRUE(AreaShows(onScreen, RED));
    EXPECT_EQ(edit.GetText(), wxS(""));
    EXPECT_EQ(field.listener.changes, 5);

    // A text of the item's own takes the hint out, in the text colour; a new hint replaces a shown one.
    edit.SetText(wxS("Text"));
    EXPECT_FALSE(field.Native().IsHintShown());
    EXPECT_EQ(edit.GetText(), wxS("Text"));
    EXPECT_TRUE(AreaShows(onScreen, BLUE));
    EXPECT_TRUE(AreaShows(onScreen, RED, false));
    edit.SetText(wxString());
    EXPECT_TRUE(field.Native().IsHintShown());
    EXPECT_EQ(field.listener.changes, 7);
    edit.SetHintText(wxS("Other"));
    EXPECT_TRUE(field.Native().IsHintShown());
    edit.SetHintText(wxString());
    EXPECT_FALSE(field.Native().IsHintShown());
    EXPECT_TRUE(AreaShows(onScreen, RED, false));
    EXPECT_EQ(field.listener.changes, 7);
}

EDIT_DISPLAY_TEST(MANAGED, ColoursAndFontApply)
{
    SkinWindow window(wxRect(100, 100, 400, 100), GREY);
    const wxRect onScreen(110, 110, 380, 60);
    Field field(*window.impl, wxRect(10, 10, 380, 60));
    ASSERT_NE(field.control, nullptr);
    CNativeEditControl& edit = *field.control;
    edit.SetText(wxS("WWW"));
    edit.SetColors(BLUE, RED, WHITE);
    edit.SetFont(DejaVu(10));
    ASSERT_TRUE(AreaShows(onScreen, BLUE));
    EXPECT_TRUE(Shows(wxPoint(480, 160), WHITE));
    ASSERT_TRUE(::Test::WaitFor([&] { return CoverageOf(onScreen, BLUE, 40).width > 0; }, 10000));
    const Coverage small = CoverageOf(onScreen, BLUE, 40);

    // Twice the size: about twice as wide.
    edit.SetFont(DejaVu(20));
    EXPECT_TRUE(::Test::WaitFor([&] { return CoverageOf(onScreen, BLUE, 40).width > small.width * 3 / 2; }, 10000))
        << small.width << " -> " << CoverageOf(onScreen, BLUE, 40).width;
    Screenshot(wxRect(100, 100, 400, 100), "edit-field-font");

    // New colours replace the old ones.
    edit.SetColors(RED, BLUE, YELLOW);
    EXPECT_TRUE(Shows(wxPoint(480, 160), YELLOW));
    EXPECT_TRUE(AreaShows(onScreen, RED));
    EXPECT_TRUE(AreaShows(onScreen, BLUE, false));
}

EDIT_DISPLAY_TEST(MANAGED, TextBeyondTheLimitIsRefused)
{
    ::Test::FakeInput input;
    ASSERT_TRUE(input.Ok());
    SkinWindow window(wxRect(100, 100, 300, 60), GREY);
    Field field(*window.impl, wxRect(10, 10, 280, 40));
    ASSERT_NE(field.control, nullptr);
    CNativeEditControl& edit = *field.control;

    // A longer text of the item's own is cut to 4095 characters.
    edit.SetText(wxString(wxS('a'), 5000));
    EXPECT_EQ(edit.GetText(), wxString(wxS('a'), 4095));
    EXPECT_EQ(field.listener.changes, 1);

    // Typing stops at 4095 characters: z is refused, so w fits after the backspace.
    const wxString start(wxS('a'), 4093);
    edit.SetText(start);
    edit.SetColors(BLUE, RED, WHITE);
    ASSERT_TRUE(Shows(wxPoint(385, 145), WHITE));
    input.MoveTo(200, 130);
    input.Click(1);
    ASSERT_TRUE(GetsFocus(field.Id()));
    input.Key("End");
    input.Key("x");
    ASSERT_TRUE(::Test::WaitFor([&] { return field.listener.changes == 3; }, 10000));
    for (const char* key : {"y", "z", "BackSpace", "w"}) input.Key(key);
    EXPECT_TRUE(::Test::WaitFor([&] { return edit.GetText() == start + wxS("xw"); }, 10000))
        << edit.GetText().Right(5) << " " << edit.GetText().length();
    EXPECT_EQ(field.listener.changes, 2 + 4); // x, y, the backspace, w
}

EDIT_DISPLAY_TEST(BARE, FieldTakesTheKeyboardWithoutWindowManager)
{
    ::Test::FakeInput input;
    ASSERT_TRUE(input.Ok());
    SkinWindow window(wxRect(200, 300, 200, 50), GREY);
    Field field(*window.impl, wxRect(10, 10, 180, 30));
    ASSERT_NE(field.control, nullptr);
    field.control->SetColors(BLUE, RED, WHITE);
    ASSERT_TRUE(Shows(wxPoint(385, 335), WHITE)); // over its window, at its place
    EXPECT_EQ(ScreenPosition(field.Id()), wxPoint(210, 310));

    // The keyboard is with the skin window; nothing moves it on a click here but the field itself.
    window.impl->Raise(nullptr);
    ASSERT_TRUE(GetsFocus(window.impl->GetHandle()));
    input.MoveTo(300, 325);
    input.Click(1);
    ASSERT_TRUE(GetsFocus(field.Id()));
    for (const char* key : {"h", "i", "Return"}) input.Key(key);
    ASSERT_TRUE(::Test::WaitFor([&] { return field.listener.enters == 1; }, 10000));
    EXPECT_EQ(field.listener.textAtEnter, wxS("hi"));
    EXPECT_EQ(field.listener.changes, 2);
}

EDIT_DISPLAY_TEST(COMPOSITED, FieldTakesItsWindowsAlpha)
{
    // Over a blue window: the skin window at half alpha, and the field at half alpha over that.
    SkinWindow beneath(wxRect(50, 50, 400, 200), BLUE);
    SkinWindow window(wxRect(100, 100, 300, 100), GREY);
    Field field(*window.impl, wxRect(20, 20, 200, 40));
    ASSERT_NE(field.control, nullptr);
    field.control->SetColors(BLUE, RED, WHITE);
    ASSERT_TRUE(Shows(wxPoint(200, 150), WHITE));
    window.impl->SetAlpha(true, 128);
    const auto near = [](const wxPoint& point, const wxColour& colour) {
        return ::Test::WaitFor([&] { return Near(Probe(point), colour.Red(), colour.Green(), colour.Blue(), 6); },
                               10000);
    };
    EXPECT_TRUE(near(wxPoint(110, 110), wxColour(64, 64, 191))) << Probe(wxPoint(110, 110)).GetAsString().ToStdString();
    EXPECT_TRUE(near(wxPoint(200, 150), wxColour(159, 159, 223)))
        << Probe(wxPoint(200, 150)).GetAsString().ToStdString();
    Screenshot(wxRect(50, 50, 400, 200), "edit-field-alpha");
}

EDIT_DISPLAY_TEST(BARE, FieldStaysDirectlyOverItsWindowWithoutWindowManager)
{
    SkinWindow window(wxRect(100, 100, 200, 100), GREY);
    window.impl->SetZOrder(WINDOW_POSITION_ON_BOTTOM);
    Field field(*window.impl, wxRect(10, 10, 150, 30));
    ASSERT_NE(field.control, nullptr);
    SkinWindow other(wxRect(50, 50, 300, 200), BLUE);
    const unsigned long skin = window.impl->GetHandle(), edit = field.Id(), cover = other.impl->GetHandle();
    ASSERT_LT(StackIndex(edit), StackIndex(cover));

    // Raising a bottom window leaves it (and its field) under the others, the field right over it.
    window.impl->Raise(nullptr);
    EXPECT_EQ(StackIndex(edit), StackIndex(skin) + 1);
    EXPECT_LT(StackIndex(edit), StackIndex(cover));

    // On top, the field comes along and stays over its window.
    window.impl->SetZOrder(WINDOW_POSITION_ON_TOP);
    EXPECT_EQ(StackIndex(edit), StackIndex(skin) + 1);
    EXPECT_GT(StackIndex(skin), StackIndex(cover));
    other.impl->Raise(nullptr);
    window.impl->Raise(nullptr);
    EXPECT_EQ(StackIndex(edit), StackIndex(skin) + 1);
    EXPECT_GT(StackIndex(skin), StackIndex(cover));
}
