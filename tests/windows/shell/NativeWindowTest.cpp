// Tests of the native skin window in real windows. Each case runs on an X display of its own, with a
// window manager and a compositor where it needs them: the test named after the profile starts the
// display and runs the disabled case of the same name there (a new process of this program).
#include "windows/shell/WindowImplWin32.h"
#include "windows/FakeInput.h"
#include "windows/shell/WindowContainer.h"
#include "windows/ScreenProbe.h"
#include "core/Commands.h"
#include "platform/ScreenPixels.h"
#include "support/PrivateDisplay.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/colour.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
void RunNativeWindowOnDisplayCase(::Test::PrivateDisplay::Profile profile, const std::string& test)
{
    ::Test::ExpectPassOnDisplay(profile, "NativeWindowOnDisplay.DISABLED_" + test);
}
} // namespace

/// A case run on a display of the profile: the test PROFILE.NAME runs NativeWindowOnDisplay.DISABLED_NAME.
#define DISPLAY_TEST(PROFILE, NAME)                                                                                    \
    void NAME##OnDisplay();                                                                                            \
    TEST(PROFILE, NAME) { RunNativeWindowOnDisplayCase(::Test::PrivateDisplay::PROFILE, #NAME); }                      \
    TEST(NativeWindowOnDisplay, DISABLED_##NAME) { NAME##OnDisplay(); }                                                \
    void NAME##OnDisplay()

namespace
{
/// One event the owner of a native window received.
struct Received
{
    wxEventType type;
    wxPoint position;
    int keyCode = 0;
    int wheel = 0;
};

/// The owner of a native window: records every event handed to it.
class Recorder : public wxEvtHandler
{
public:
    bool ProcessEvent(wxEvent& event) override
    {
        Received received{event.GetEventType(), wxDefaultPosition};
        if (auto* mouse = dynamic_cast<wxMouseEvent*>(&event))
        {
            received.position = mouse->GetPosition();
            received.wheel = mouse->GetWheelRotation();
        }
        else if (auto* key = dynamic_cast<wxKeyEvent*>(&event))
            received.keyCode = key->GetKeyCode();
        else if (auto* menu = dynamic_cast<wxContextMenuEvent*>(&event))
            received.position = menu->GetPosition();
        else if (auto* move = dynamic_cast<wxMoveEvent*>(&event))
            received.position = move->GetPosition();
        events.push_back(received);
        return true;
    }

    std::vector<Received> events;

    /// The events of these types, in order, by name.
    std::string Names(const std::vector<wxEventType>& types) const
    {
        std::string names;
        for (const Received& event : events)
            for (wxEventType type : types)
                if (event.type == type) names += (names.empty() ? "" : " ") + Name(type);
        return names;
    }
    bool Has(wxEventType type) const
    {
        for (const Received& event : events)
            if (event.type == type) return true;
        return false;
    }
    size_t Count(wxEventType type) const
    {
        size_t count = 0;
        for (const Received& event : events) count += event.type == type;
        return count;
    }

    static std::string Name(wxEventType type)
    {
        static const std::vector<std::pair<wxEventType, const char*>> NAMES = {
            {wxEVT_LEFT_DOWN, "LEFT_DOWN"},
            {wxEVT_LEFT_UP, "LEFT_UP"},
            {wxEVT_LEFT_DCLICK, "LEFT_DCLICK"},
            {wxEVT_RIGHT_DOWN, "RIGHT_DOWN"},
            {wxEVT_RIGHT_UP, "RIGHT_UP"},
            {wxEVT_RIGHT_DCLICK, "RIGHT_DCLICK"},
            {wxEVT_MIDDLE_DOWN, "MIDDLE_DOWN"},
            {wxEVT_MIDDLE_UP, "MIDDLE_UP"},
            {wxEVT_MOTION, "MOTION"},
            {wxEVT_ENTER_WINDOW, "ENTER"},
            {wxEVT_LEAVE_WINDOW, "LEAVE"},
            {wxEVT_MOUSEWHEEL, "WHEEL"},
            {wxEVT_CONTEXT_MENU, "CONTEXT_MENU"},
            {wxEVT_KEY_DOWN, "KEY_DOWN"},
            {wxEVT_KEY_UP, "KEY_UP"},
            {wxEVT_MOVE, "MOVE"},
            {wxEVT_MOUSE_CAPTURE_LOST, "LOST"},
        };
        for (const auto& name : NAMES)
            if (name.first == type) return name.second;
        return "OTHER";
    }
};

const std::vector<wxEventType> BUTTONS = {wxEVT_LEFT_DOWN,   wxEVT_LEFT_UP,   wxEVT_LEFT_DCLICK,
                                          wxEVT_RIGHT_DOWN,  wxEVT_RIGHT_UP,  wxEVT_RIGHT_DCLICK,
                                          wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_CONTEXT_MENU};

wxImage Solid(int width, int height, const wxColour& colour, int alpha = -1)
{
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), colour.Red(), colour.Green(), colour.Blue());
    if (alpha >= 0)
    {
        image.InitAlpha();
        std::fill(image.GetAlpha(), image.GetAlpha() + width * height, static_cast<unsigned char>(alpha));
    }
    return image;
}

using WindowTest::Probe;

bool Near(const wxColour& a, const wxColour& b, int tolerance)
{
    return std::abs(a.Red() - b.Red()) <= tolerance && std::abs(a.Green() - b.Green()) <= tolerance &&
           std::abs(a.Blue() - b.Blue()) <= tolerance;
}

using ::Test::ColourText;

/// Waits until the screen shows the colour at the point (within the tolerance).
bool ScreenShows(const wxPoint& point, const wxColour& colour, int tolerance = 0)
{
    return ::Test::WaitFor([&] { return Near(Probe(point), colour, tolerance); }, 10000);
}

/// A native window with an owner that records, shown at a place with a picture.
struct Window
{
    Recorder owner;
    CWindowImplWin32 impl;

    /// Files dropped on the window go to the command target of context (null: nowhere).
    Window(const wxRect& rect, const wxImage& picture, bool layered = false, int alpha = 255,
           const CSkinContext* context = nullptr)
        : impl(&owner, context)
    {
        EXPECT_TRUE(impl.Create());
        impl.SetSize(rect.GetSize());
        impl.Move(rect.GetPosition());
        impl.SetBitmap(picture);
        impl.SetAlpha(layered, alpha);
        impl.Show(true);
        owner.events.clear();
    }
    wxPoint Centre() const { return impl.GetPosition() + impl.GetSize() / 2; }
};

/// Waits until the X server has handled the requests of this program (input of another program comes after).
void SyncWithXServer() { gdk_display_sync(gdk_display_get_default()); }

/// Runs the toolkit until an event of that type reached the owner.
bool Receives(const Recorder& owner, wxEventType type, size_t count = 1)
{
    return ::Test::WaitFor([&] { return owner.Count(type) >= count; }, 10000);
}

/// Every input event sent before now has been handled: a last move within the window has arrived.
void Settle(::Test::FakeInput& input, Window& window, const wxPoint& point)
{
    const size_t before = window.owner.Count(wxEVT_MOTION);
    input.MoveTo(point.x, point.y);
    EXPECT_TRUE(Receives(window.owner, wxEVT_MOTION, before + 1));
}

/// What xprop says of the window's properties.
std::string XProp(unsigned long window, const std::string& properties)
{
    return ::Test::CommandOutput("xprop -id " + std::to_string(window) + " " + properties + " 2>&1");
}

bool XPropShows(unsigned long window, const std::string& properties, const std::string& text, bool present = true)
{
    return ::Test::WaitFor([&] { return (XProp(window, properties).find(text) != std::string::npos) == present; },
                           10000);
}

const wxColour RED(255, 0, 0), GREEN(0, 255, 0), BLUE(0, 0, 255), BLACK(0, 0, 0);
} // namespace

// Capability bits: what each display really offers.
DISPLAY_TEST(BARE, CapabilitiesWithoutManagerOrCompositor)
{
    EXPECT_EQ(CWindowImplWin32::GetCapabilities(), CAPABILITY_COPY | CAPABILITY_REGION);
}

DISPLAY_TEST(MANAGED, CapabilitiesWithManagerWithoutCompositor)
{
    EXPECT_EQ(CWindowImplWin32::GetCapabilities(),
              CAPABILITY_COPY | CAPABILITY_REGION | CAPABILITY_ON_DESKTOP | CAPABILITY_ON_BOTTOM);
}

DISPLAY_TEST(COMPOSITED, CapabilitiesWithManagerAndCompositor) { EXPECT_EQ(CWindowImplWin32::GetCapabilities(), 0x77); }

// Drawing.
DISPLAY_TEST(COMPOSITED, HalfTransparentPictureBlendsWithWhatIsBeneath)
{
    Window background(wxRect(100, 100, 400, 300), Solid(400, 300, BLUE));
    ASSERT_TRUE(ScreenShows(background.Centre(), BLUE));
    // Per-pixel alpha: red at 50 % over blue.
    Window picture(wxRect(200, 150, 120, 80), Solid(120, 80, RED, 128), true, 255);
    picture.impl.SetZOrder(WINDOW_POSITION_ON_TOP);
    const wxColour blended(128, 0, 127);
    EXPECT_TRUE(ScreenShows(picture.Centre(), blended, 2))
        << ColourText(Probe(picture.Centre())) << " at " << picture.Centre().x << "," << picture.Centre().y;

    // The window alpha: an opaque picture at window alpha 128 looks the same.
    picture.impl.SetBitmap(Solid(120, 80, RED));
    picture.impl.SetAlpha(true, 128);
    EXPECT_TRUE(ScreenShows(picture.Centre(), blended, 2))
        << ColourText(Probe(picture.Centre())) << " at " << picture.Centre().x << "," << picture.Centre().y;
    // Fading out to 0 leaves only the background; the alpha alone changes.
    picture.impl.SetAlpha(true, 0);
    EXPECT_TRUE(ScreenShows(picture.Centre(), BLUE, 2))
        << ColourText(Probe(picture.Centre())) << " at " << picture.Centre().x << "," << picture.Centre().y;
    picture.impl.SetAlpha(true, 255);
    EXPECT_TRUE(ScreenShows(picture.Centre(), RED, 2))
        << ColourText(Probe(picture.Centre())) << " at " << picture.Centre().x << "," << picture.Centre().y;
}

DISPLAY_TEST(BARE, OpaqueWindowShowsThePremultipliedPicture)
{
    // Without the layered mode a picture with alpha looks as it would over black.
    wxImage image = Solid(80, 60, wxColour(200, 100, 50), 128);
    Window window(wxRect(50, 60, 80, 60), image);
    EXPECT_TRUE(ScreenShows(window.Centre(), wxColour(100, 50, 25))) << ColourText(Probe(window.Centre()));
}

DISPLAY_TEST(BARE, ChangedPartsOfAPictureAreAllThatIsTakenOver)
{
    // The caller says where a picture differs from the last one: only there is it taken over, and the
    // parts of two pictures handed over before the next draw both show.
    Window window(wxRect(50, 60, 90, 60), Solid(90, 60, BLUE));
    ASSERT_TRUE(ScreenShows(window.Centre(), BLUE));
    const wxRect left(0, 0, 30, 60), right(60, 0, 30, 60);
    window.impl.SetBitmap(Solid(90, 60, RED), &left);
    window.impl.SetBitmap(Solid(90, 60, GREEN), &right);
    window.impl.SetAlpha(false, 255);
    const wxPoint origin = window.impl.GetPosition();
    EXPECT_TRUE(ScreenShows(origin + wxPoint(15, 30), RED)) << ColourText(Probe(origin + wxPoint(15, 30)));
    EXPECT_TRUE(ScreenShows(origin + wxPoint(75, 30), GREEN)) << ColourText(Probe(origin + wxPoint(75, 30)));
    EXPECT_TRUE(ScreenShows(origin + wxPoint(45, 30), BLUE)) << ColourText(Probe(origin + wxPoint(45, 30)));
    // Without a part the whole picture is taken over.
    window.impl.SetBitmap(Solid(90, 60, RED));
    window.impl.SetAlpha(false, 255);
    EXPECT_TRUE(ScreenShows(origin + wxPoint(45, 30), RED)) << ColourText(Probe(origin + wxPoint(45, 30)));
    EXPECT_TRUE(ScreenShows(origin + wxPoint(75, 30), RED)) << ColourText(Probe(origin + wxPoint(75, 30)));
}

DISPLAY_TEST(BARE, ShapeCutsAtTheAlphaThreshold)
{
    Window background(wxRect(0, 0, 400, 300), Solid(400, 300, BLUE));
    ASSERT_TRUE(ScreenShows(wxPoint(200, 150), BLUE));
    // Columns 0-29 at alpha 63, 30-59 at alpha 64: the threshold 64 keeps the second half only.
    wxImage image = Solid(60, 40, GREEN, 63);
    for (int y = 0; y < 40; ++y)
        for (int x = 30; x < 60; ++x) image.SetAlpha(x, y, 64);
    Window shaped(wxRect(100, 100, 60, 40), Solid(60, 40, GREEN));
    shaped.impl.SetShape(CWindowImplWin32::CreateShape(image, 64));
    EXPECT_TRUE(ScreenShows(wxPoint(130, 120), GREEN)) << ColourText(Probe(wxPoint(130, 120)));
    EXPECT_TRUE(ScreenShows(wxPoint(159, 139), GREEN)) << ColourText(Probe(wxPoint(159, 139)));
    EXPECT_TRUE(ScreenShows(wxPoint(129, 120), BLUE)) << ColourText(Probe(wxPoint(129, 120)));
    EXPECT_TRUE(ScreenShows(wxPoint(100, 100), BLUE)) << ColourText(Probe(wxPoint(100, 100)));

    // A region without data removes the shape again.
    shaped.impl.SetShape(wxRegion());
    EXPECT_TRUE(ScreenShows(wxPoint(100, 100), GREEN)) << ColourText(Probe(wxPoint(100, 100)));
}

TEST(NativeWindowShape, HoldsExactlyThePixelsAtOrAboveTheThreshold)
{
    // Rows that repeat the row above, rows that differ (also only in place), an empty row and rows of two
    // runs.
    const int width = 12, height = 10;
    wxImage image = Solid(width, height, GREEN, 0);
    auto keep = [&](int y, int from, int to)
    {
        for (int x = from; x < to; ++x) image.SetAlpha(x, y, 200);
    };
    for (int y = 0; y < 3; ++y) keep(y, 2, 8);
    keep(3, 2, 9);
    keep(4, 0, 3);
    keep(4, 6, 12);
    keep(5, 0, 3);
    keep(5, 6, 12);
    keep(6, 3, 5);
    keep(7, 7, 9); // as wide as the row above, elsewhere
    keep(8, 5, 6);
    keep(9, 5, 6);
    image.SetAlpha(0, 9, 63); // just below the threshold
    const wxRegion shape = CWindowImplWin32::CreateShape(image, 64);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            EXPECT_EQ(shape.Contains(x, y) == wxInRegion, image.GetAlpha(x, y) >= 64) << x << "," << y;
}

// Stacking.
DISPLAY_TEST(MANAGED, ZOrderShowsInTheWindowManagerState)
{
    Window window(wxRect(100, 100, 50, 50), Solid(50, 50, RED));
    const unsigned long id = window.impl.GetHandle();
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(XPropShows(id, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"));

    window.impl.SetZOrder(WINDOW_POSITION_ON_TOP);
    EXPECT_TRUE(XPropShows(id, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE")) << XProp(id, "_NET_WM_STATE");
    window.impl.SetZOrder(WINDOW_POSITION_ON_BOTTOM);
    EXPECT_TRUE(XPropShows(id, "_NET_WM_STATE", "_NET_WM_STATE_BELOW")) << XProp(id, "_NET_WM_STATE");
    EXPECT_TRUE(XPropShows(id, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE", false)) << XProp(id, "_NET_WM_STATE");
    EXPECT_EQ(window.impl.GetZOrder(), WINDOW_POSITION_ON_BOTTOM);

    window.impl.SetZOrder(WINDOW_POSITION_ON_DESKTOP);
    EXPECT_TRUE(XPropShows(id, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DESKTOP"))
        << XProp(id, "_NET_WM_WINDOW_TYPE");
    // On every desktop: sticky, or (as this manager says it of desktop windows) on desktop 0xFFFFFFFF.
    const auto everywhere = [&]
    {
        const std::string state = XProp(id, "_NET_WM_STATE _NET_WM_DESKTOP");
        return state.find("_NET_WM_STATE_STICKY") != std::string::npos ||
               state.find("_NET_WM_DESKTOP(CARDINAL) = 4294967295") != std::string::npos;
    };
    EXPECT_TRUE(::Test::WaitFor(everywhere, 10000)) << XProp(id, "_NET_WM_STATE _NET_WM_DESKTOP");
    EXPECT_TRUE(window.impl.IsVisible());

    window.impl.SetZOrder(WINDOW_POSITION_NORMAL);
    // Mapped again twice, the window keeps the place asked for.
    EXPECT_EQ(window.impl.GetPosition(), wxPoint(100, 100));
    EXPECT_TRUE(XPropShows(id, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL"))
        << XProp(id, "_NET_WM_WINDOW_TYPE");
    EXPECT_TRUE(XPropShows(id, "_NET_WM_STATE", "_NET_WM_STATE_BELOW", false)) << XProp(id, "_NET_WM_STATE");
}

namespace
{
/// The X window ids of _NET_CLIENT_LIST_STACKING, bottom first (empty when the manager sets none).
std::vector<unsigned long> ClientStacking()
{
    const std::string text = ::Test::CommandOutput("xprop -root _NET_CLIENT_LIST_STACKING 2>&1");
    std::vector<unsigned long> ids;
    for (size_t at = text.find("0x"); at != std::string::npos; at = text.find("0x", at + 2))
        ids.push_back(std::strtoul(text.c_str() + at, nullptr, 16));
    return ids;
}

/// Where the window lies in the manager's stacking order (0 at the bottom), -1 when it is not listed.
int StackingIndex(unsigned long id)
{
    const std::vector<unsigned long> ids = ClientStacking();
    const auto found = std::find(ids.begin(), ids.end(), id);
    return found == ids.end() ? -1 : static_cast<int>(found - ids.begin());
}

/// Whether the manager stacks the first window above the second (both listed).
bool StackedAbove(unsigned long upper, unsigned long lower)
{
    return ::Test::WaitFor(
        [&]
        {
            const int a = StackingIndex(upper), b = StackingIndex(lower);
            return a >= 0 && b >= 0 && a > b;
        },
        10000);
}

/// The X window id of the managed window of that class or title (0 when the manager lists none).
unsigned long ManagedWindow(const std::string& property, const std::string& value)
{
    for (unsigned long id : ClientStacking())
        if (XProp(id, property).find("\"" + value + "\"") != std::string::npos) return id;
    return 0;
}

/// Waits until the manager lists the window of that title; its id.
unsigned long WaitForManaged(const std::string& title)
{
    unsigned long id = 0;
    ::Test::WaitFor(
        [&]
        {
            id = ManagedWindow("_NET_WM_NAME", title);
            return id != 0;
        },
        10000);
    return id;
}

/// The window of another program: xlogo at the rectangle; ended with the object.
class OtherProgram
{
public:
    explicit OtherProgram(const wxRect& rect)
    {
        const std::string geometry = std::to_string(rect.width) + "x" + std::to_string(rect.height) + "+" +
                                     std::to_string(rect.x) + "+" + std::to_string(rect.y);
        m_Pid = fork();
        if (m_Pid == 0)
        {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            execl("/usr/bin/xlogo", "xlogo", "-geometry", geometry.c_str(), "-bg", "white", "-fg", "white",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        ::Test::WaitFor(
            [&]
            {
                m_Id = ManagedWindow("WM_CLASS", "xlogo");
                return m_Id != 0;
            },
            10000);
    }
    ~OtherProgram()
    {
        if (m_Pid <= 0) return;
        kill(m_Pid, SIGTERM);
        int status = 0;
        waitpid(m_Pid, &status, 0);
    }
    unsigned long Id() const { return m_Id; }

private:
    pid_t m_Pid = -1;
    unsigned long m_Id = 0;
};
} // namespace

// The program's editors and dialogs open on top of its skin windows, whatever stacking these keep
// against other programs' windows.
DISPLAY_TEST(MANAGED, TheProgramsWindowsOpenOverSkinWindowsThatKeepTheirPlaceAmongOthers)
{
    struct Case
    {
        int position;
        const char* name;
    };
    const Case cases[] = {{WINDOW_POSITION_NORMAL, "normal"},
                          {WINDOW_POSITION_ON_TOP, "on top"},
                          {WINDOW_POSITION_ON_BOTTOM, "on the bottom"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Another program's window first, then a skin window over the same place.
        OtherProgram other(wxRect(60, 60, 200, 200));
        ASSERT_NE(other.Id(), 0u);
        Window skin(wxRect(100, 100, 200, 200), Solid(200, 200, RED));
        skin.impl.SetZOrder(c.position);
        const unsigned long skinId = skin.impl.GetHandle();
        ASSERT_TRUE(::Test::WaitFor([&] { return StackingIndex(skinId) >= 0; }, 10000));
        if (c.position == WINDOW_POSITION_ON_BOTTOM)
            EXPECT_TRUE(StackedAbove(other.Id(), skinId));
        else
            EXPECT_TRUE(StackedAbove(skinId, other.Id()));

        // The user clicks the skin window where no other window covers it, and an editor (a frame of its
        // own) and a dialog open over it, shown and raised as the program opens them.
        ::Test::FakeInput input;
        ASSERT_TRUE(input.Ok());
        input.MoveTo(290, 290);
        input.Click(1);
        ASSERT_TRUE(Receives(skin.owner, wxEVT_LEFT_UP));
        auto* editor = new wxFrame(nullptr, wxID_ANY, wxS("Editor"), wxPoint(150, 150), wxSize(240, 200));
        auto* panel = new wxPanel(editor);
        panel->SetBackgroundColour(GREEN);
        editor->Show();
        editor->Raise();
        const unsigned long editorId = WaitForManaged("Editor");
        ASSERT_NE(editorId, 0u);
        EXPECT_TRUE(StackedAbove(editorId, skinId)) << XProp(editorId, "WM_TRANSIENT_FOR");
        ASSERT_TRUE(::Test::WaitFor([&] { return panel->GetSize().x > 100 && panel->GetSize().y > 100; }, 10000));
        const wxRect overlap =
            wxRect(panel->GetScreenPosition(), panel->GetSize()).Intersect(wxRect(100, 100, 200, 200));
        ASSERT_FALSE(overlap.IsEmpty());
        const wxPoint probe = overlap.GetTopLeft() + overlap.GetSize() / 2;
        EXPECT_TRUE(ScreenShows(probe, GREEN)) << ColourText(Probe(probe));

        auto* dialog = new wxDialog(nullptr, wxID_ANY, wxS("Message"), wxPoint(120, 120), wxSize(160, 120));
        dialog->Show();
        dialog->Raise();
        const unsigned long dialogId = WaitForManaged("Message");
        ASSERT_NE(dialogId, 0u);
        EXPECT_TRUE(StackedAbove(dialogId, skinId));
        dialog->Destroy();

        // A skin window shown again (or raised) keeps the editor above it.
        skin.impl.Show(false);
        skin.impl.Show(true);
        skin.impl.Raise(nullptr);
        SyncWithXServer();
        EXPECT_TRUE(StackedAbove(editorId, skinId));
        EXPECT_TRUE(ScreenShows(probe, GREEN)) << ColourText(Probe(probe));
        editor->Destroy();
        ::Test::WaitFor([&] { return StackingIndex(editorId) < 0 && StackingIndex(dialogId) < 0; }, 10000);
    }
}

// The tooltip window pops up over the program's editors too.
DISPLAY_TEST(MANAGED, APopupWindowComesOverTheProgramsEditors)
{
    Window skin(wxRect(100, 100, 200, 200), Solid(200, 200, RED));
    auto* editor = new wxFrame(nullptr, wxID_ANY, wxS("Editor"), wxPoint(150, 150), wxSize(240, 200));
    editor->Show();
    const unsigned long editorId = WaitForManaged("Editor");
    ASSERT_NE(editorId, 0u);
    Window tip(wxRect(200, 200, 60, 30), Solid(60, 30, BLUE));
    tip.impl.SetNoActivate();
    tip.impl.SetPopup();
    tip.impl.Show(true);
    tip.impl.Raise(&tip.impl);
    const unsigned long tipId = tip.impl.GetHandle();
    EXPECT_TRUE(XPropShows(tipId, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_UTILITY"))
        << XProp(tipId, "_NET_WM_WINDOW_TYPE");
    EXPECT_TRUE(StackedAbove(tipId, editorId));
    EXPECT_TRUE(ScreenShows(wxPoint(230, 215), BLUE)) << ColourText(Probe(wxPoint(230, 215)));
    editor->Destroy();
}

DISPLAY_TEST(BARE, ZOrderWithoutWindowManager)
{
    // Nothing keeps the order here: the window is put in place once, and a bottom window is not raised.
    Window bottom(wxRect(100, 100, 100, 100), Solid(100, 100, RED));
    bottom.impl.SetZOrder(WINDOW_POSITION_ON_BOTTOM);
    Window other(wxRect(150, 150, 100, 100), Solid(100, 100, BLUE));
    const wxPoint overlap(175, 175);
    EXPECT_TRUE(ScreenShows(overlap, BLUE));
    bottom.impl.Raise(nullptr);
    EXPECT_TRUE(ScreenShows(wxPoint(199, 199), BLUE)) << ColourText(Probe(wxPoint(199, 199)));
    // On top at once.
    bottom.impl.SetZOrder(WINDOW_POSITION_ON_TOP);
    EXPECT_TRUE(ScreenShows(overlap, RED)) << ColourText(Probe(overlap));
    // The other values change the state without complaint; the desktop falls back to a normal window.
    bottom.impl.SetZOrder(WINDOW_POSITION_ON_DESKTOP);
    bottom.impl.SetZOrder(WINDOW_POSITION_NORMAL);
    bottom.impl.SetZOrder(7);
    EXPECT_EQ(bottom.impl.GetZOrder(), 7);
    EXPECT_TRUE(bottom.impl.IsVisible());
    other.impl.Raise(&bottom.impl);
    EXPECT_TRUE(ScreenShows(overlap, BLUE)) << ColourText(Probe(overlap));
}

// Input.
DISPLAY_TEST(BARE, DoubleClickGivesDownUpDoubleClickUp)
{
    ::Test::FakeInput input;
    ASSERT_TRUE(input.Ok());
    Window window(wxRect(100, 100, 80, 60), Solid(80, 60, RED));
    ASSERT_TRUE(ScreenShows(window.Centre(), RED));
    input.MoveTo(140, 130);
    ASSERT_TRUE(Receives(window.owner, wxEVT_ENTER_WINDOW));
    // The first move into the window: the motion first, then the enter, at (0, 0).
    ASSERT_GE(window.owner.events.size(), 2u);
    EXPECT_EQ(window.owner.events[0].type, wxEVT_MOTION);
    EXPECT_EQ(window.owner.events[0].position, wxPoint(40, 30));
    EXPECT_EQ(window.owner.events[1].type, wxEVT_ENTER_WINDOW);
    EXPECT_EQ(window.owner.events[1].position, wxPoint(0, 0));

    input.Click(1);
    input.Click(1);
    Settle(input, window, wxPoint(141, 130));
    EXPECT_EQ(window.owner.Names(BUTTONS), "LEFT_DOWN LEFT_UP LEFT_DCLICK LEFT_UP");
    EXPECT_EQ(window.owner.Count(wxEVT_ENTER_WINDOW), 1u);

    // A third press starts afresh; the right button has its own double click and its menu after the up.
    window.owner.events.clear();
    input.Click(1);
    input.Click(3);
    input.Click(3);
    Settle(input, window, wxPoint(140, 130));
    EXPECT_EQ(window.owner.Names(BUTTONS),
              "LEFT_DOWN LEFT_UP RIGHT_DOWN RIGHT_UP CONTEXT_MENU RIGHT_DCLICK RIGHT_UP CONTEXT_MENU");
    for (const Received& event : window.owner.events)
        if (event.type == wxEVT_CONTEXT_MENU)
        {
            EXPECT_EQ(event.position, wxPoint(141, 130)); // on the screen
        }

    // Leaving gives one leave; coming back gives the enter again.
    input.MoveTo(10, 10);
    EXPECT_TRUE(Receives(window.owner, wxEVT_LEAVE_WINDOW));
    input.MoveTo(150, 140);
    EXPECT_TRUE(Receives(window.owner, wxEVT_ENTER_WINDOW));
}

DISPLAY_TEST(BARE, ClickThroughReachesTheWindowBeneath)
{
    ::Test::FakeInput input;
    ASSERT_TRUE(input.Ok());
    Window beneath(wxRect(100, 100, 100, 100), Solid(100, 100, BLUE));
    Window above(wxRect(120, 120, 60, 60), Solid(60, 60, RED));
    ASSERT_TRUE(ScreenShows(wxPoint(150, 150), RED));
    above.impl.SetClickThrough(true);
    SyncWithXServer();
    input.MoveTo(150, 150);
    input.Click(1);
    EXPECT_TRUE(Receives(beneath.owner, wxEVT_LEFT_UP));
    EXPECT_EQ(beneath.owner.Names(BUTTONS), "LEFT_DOWN LEFT_UP");
    EXPECT_EQ(above.owner.Names(BUTTONS), "");
    EXPECT_TRUE(Probe(wxPoint(150, 150)) == RED); // still seen

    // Switched off, the window takes the clicks again.
    above.impl.SetClickThrough(false);
    SyncWithXServer();
    input.Click(1);
    EXPECT_TRUE(Receives(above.owner, wxEVT_LEFT_UP));
    EXPECT_EQ(beneath.owner.Count(wxEVT_LEFT_UP), 1u);
}

DISPLAY_TEST(BARE, WheelKeysMovesAndCapture)
{
    ::Test::FakeInput input;
    ASSERT_TRUE(input.Ok());
    Window window(wxRect(200, 200, 80, 60), Solid(80, 60, GREEN));
    ASSERT_TRUE(ScreenShows(window.Centre(), GREEN));
    input.MoveTo(210, 220);
    ASSERT_TRUE(Receives(window.owner, wxEVT_ENTER_WINDOW));

    // Wheel steps of 120 at the pointer.
    input.Click(4);
    input.Click(5);
    ASSERT_TRUE(Receives(window.owner, wxEVT_MOUSEWHEEL, 2));
    std::vector<int> steps;
    for (const Received& event : window.owner.events)
        if (event.type == wxEVT_MOUSEWHEEL)
        {
            steps.push_back(event.wheel);
            EXPECT_EQ(event.position, wxPoint(10, 20));
        }
    EXPECT_EQ(steps, (std::vector<int>{120, -120}));

    // Keys reach the activated window through the key table.
    window.impl.Raise(nullptr);
    for (const char* key : {"F5", "a", "Escape", "KP_Enter"}) input.Key(key);
    ASSERT_TRUE(Receives(window.owner, wxEVT_KEY_UP, 4));
    std::vector<int> down, up;
    for (const Received& event : window.owner.events)
        if (event.type == wxEVT_KEY_DOWN)
            down.push_back(event.keyCode);
        else if (event.type == wxEVT_KEY_UP)
            up.push_back(event.keyCode);
    const std::vector<int> codes = {WXK_F5, 'A', WXK_ESCAPE, WXK_NUMPAD_ENTER};
    EXPECT_EQ(down, codes);
    EXPECT_EQ(up, codes);

    // A move of the program's own gives one move event at once; the server's answer adds none.
    window.owner.events.clear();
    EXPECT_EQ(window.impl.Move(wxPoint(300, 250)), wxPoint(300, 250));
    EXPECT_EQ(window.owner.Names({wxEVT_MOVE}), "MOVE");
    EXPECT_EQ(window.owner.events.back().position, wxPoint(300, 250));
    EXPECT_TRUE(ScreenShows(wxPoint(301, 251), GREEN));
    ::Test::WaitFor([] { return false; }, 100);
    EXPECT_EQ(window.owner.Count(wxEVT_MOVE), 1u);
    EXPECT_EQ(window.impl.GetPosition(), wxPoint(300, 250));
    EXPECT_EQ(window.impl.ClientToScreen(wxPoint(5, 6)), wxPoint(305, 256));
    EXPECT_EQ(window.impl.SetSize(wxSize(0, -3)), wxSize(1, 1));

    // The capture: lost when the window goes away from the screen.
    window.impl.SetSize(wxSize(80, 60));
    window.impl.CaptureMouse();
    EXPECT_TRUE(window.impl.HasCapture());
    window.impl.Show(false);
    input.MoveTo(505, 505); // the toolkit learns of the lost capture with the next event
    EXPECT_TRUE(Receives(window.owner, wxEVT_MOUSE_CAPTURE_LOST));
    EXPECT_FALSE(window.impl.HasCapture());
    window.impl.ReleaseMouse();
    EXPECT_FALSE(window.impl.HasCapture());
}

DISPLAY_TEST(BARE, ShowHideTitleClassAndTooltip)
{
    Recorder owner;
    CWindowImplWin32 impl(&owner);
    ASSERT_TRUE(impl.Create());
    impl.SetSize(wxSize(100, 80));
    impl.Move(wxPoint(300, 300));
    impl.SetBitmap(Solid(100, 80, RED));
    impl.SetAlpha(false, 255);
    // Show and Hide tell whether the visibility changed.
    EXPECT_FALSE(impl.IsVisible());
    EXPECT_FALSE(impl.Show(false));
    EXPECT_TRUE(impl.Show(true));
    EXPECT_FALSE(impl.Show(true));
    EXPECT_TRUE(impl.IsVisible());
    EXPECT_TRUE(ScreenShows(wxPoint(350, 340), RED));
    EXPECT_TRUE(impl.Show(false));
    EXPECT_FALSE(impl.IsVisible());
    EXPECT_TRUE(impl.Show(true));
    EXPECT_TRUE(ScreenShows(wxPoint(350, 340), RED));

    impl.SetTitle(wxS("Calendar .:. Sorvandine2"));
    const std::string properties = XProp(impl.GetHandle(), "WM_CLASS _NET_WM_NAME _NET_WM_WINDOW_TYPE _NET_WM_STATE");
    EXPECT_NE(properties.find("WM_CLASS(STRING) = \"SorvandineWindow\", \"SorvandineWindow\""), std::string::npos)
        << properties;
    EXPECT_NE(properties.find("\"Calendar .:. Sorvandine2\""), std::string::npos) << properties;
    EXPECT_NE(properties.find("_NET_WM_WINDOW_TYPE_NORMAL"), std::string::npos) << properties;
    EXPECT_NE(properties.find("_NET_WM_STATE_SKIP_PAGER"), std::string::npos) << properties;

    // A tooltip over a rectangle of the window shows its text when the pointer rests there.
    EXPECT_TRUE(impl.AddToolTip(wxS("Older tip"), wxRect(10, 10, 30, 20)));
    EXPECT_TRUE(impl.AddToolTip(wxS("Day tip"), wxRect(10, 10, 30, 20)));
    ::Test::FakeInput input;
    input.MoveTo(320, 320);
    input.MoveTo(321, 321);
    const auto tipShown = []
    {
        std::string found;
        GList* windows = gtk_window_list_toplevels();
        for (GList* item = windows; item; item = item->next)
        {
            GtkWidget* widget = GTK_WIDGET(item->data);
            if (!gtk_widget_get_visible(widget) || gtk_window_get_window_type(GTK_WINDOW(widget)) != GTK_WINDOW_POPUP)
                continue;
            std::vector<GtkWidget*> pending = {widget};
            while (!pending.empty())
            {
                GtkWidget* current = pending.back();
                pending.pop_back();
                if (GTK_IS_LABEL(current)) found += gtk_label_get_text(GTK_LABEL(current));
                if (GTK_IS_CONTAINER(current))
                {
                    GList* children = gtk_container_get_children(GTK_CONTAINER(current));
                    for (GList* child = children; child; child = child->next)
                        pending.push_back(GTK_WIDGET(child->data));
                    g_list_free(children);
                }
            }
        }
        g_list_free(windows);
        return found;
    };
    EXPECT_TRUE(::Test::WaitFor([&] { return tipShown() == "Day tip"; }, 10000)) << tipShown();

    CWindowImplWin32 uncreated(&owner);
    EXPECT_FALSE(uncreated.AddToolTip(wxS("tip"), wxRect(0, 0, 5, 5)));
    EXPECT_FALSE(uncreated.Show(true));
    EXPECT_EQ(uncreated.GetHandle(), 0u);
}

DISPLAY_TEST(BARE, ContainerTitleIsItsIdAndTheProgramName)
{
    CWindowContainer window(wxS("Calendar"), wxS("Shadow"), CSkinContext::Alone());
    ASSERT_NE(window.GetImpl()->GetHandle(), 0u);
    window.GetImpl()->Show(true);
    EXPECT_TRUE(XPropShows(window.GetImpl()->GetHandle(), "_NET_WM_NAME", "\"Calendar .:. Sorvandine2\""))
        << XProp(window.GetImpl()->GetHandle(), "_NET_WM_NAME");
}

namespace
{
void OnDragBegin(GtkWidget*, GdkDragContext* context, gpointer drag) { *static_cast<GdkDragContext**>(drag) = context; }

void OnDragDataGet(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer uriList)
{
    const char* text = static_cast<const char*>(uriList);
    gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8, reinterpret_cast<const guchar*>(text),
                           static_cast<gint>(std::strlen(text)));
}
} // namespace

// A real drag from another window: the local files of its list are installed, in order.
DISPLAY_TEST(BARE, DroppedLocalFilesAreInstalled)
{
    ::Test::FakeInput input;
    ASSERT_TRUE(input.Ok());
    // The drag source: a plain toolkit window offering a list of three URIs, one of them not local.
    static const char URIS[] = "file:///tmp/first.zvskin\r\nhttp://example.com/second.ics\r\nfile:///tmp/third.ics\r\n";
    GtkWidget* source = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_move(GTK_WINDOW(source), 20, 20);
    gtk_window_resize(GTK_WINDOW(source), 60, 60);
    static const GtkTargetEntry URI_LIST = {const_cast<gchar*>("text/uri-list"), 0, 0};
    gtk_drag_source_set(source, GDK_BUTTON1_MASK, &URI_LIST, 1, GDK_ACTION_COPY);
    g_signal_connect(source, "drag-data-get", G_CALLBACK(OnDragDataGet), const_cast<char*>(URIS));
    gtk_widget_show(source);

    std::vector<wxString> installed;
    wxFrame* bus = new wxFrame(nullptr, wxID_ANY, wxS("commands"));
    CSkinContext context;
    context.SetCommandTarget(bus);
    Window target(wxRect(300, 300, 100, 100), Solid(100, 100, RED), false, 255, &context);
    ASSERT_TRUE(ScreenShows(wxPoint(350, 350), RED));
    bus->Bind(
        wxEVT_CONTROL_COMMAND, [&](wxCommandEvent& event) { installed.push_back(event.GetString()); },
        ID_CMD_INSTALL_FILE);

    GdkDragContext* drag = nullptr;
    g_signal_connect(source, "drag-begin", G_CALLBACK(OnDragBegin), &drag);
    input.MoveTo(50, 50);
    input.Button(1, true);
    // Moved as a hand moves, until the drag begins; then over the target until it accepts the drop.
    for (int step = 1; step <= 20 && !drag; ++step)
    {
        input.MoveTo(50 + step * 4, 50 + step * 4);
        ::Test::WaitFor([&] { return drag != nullptr; }, 100);
    }
    ASSERT_NE(drag, nullptr);
    const auto accepted = [&] { return gdk_drag_context_get_selected_action(drag) == GDK_ACTION_COPY; };
    for (int step = 0; step <= 10 && !accepted(); ++step)
    {
        input.MoveTo(330 + step * 3, 330 + step * 3);
        ::Test::WaitFor(accepted, 200);
    }
    ASSERT_TRUE(accepted());
    input.Button(1, false);
    EXPECT_TRUE(::Test::WaitFor([&] { return installed.size() >= 2; }, 10000));
    ::Test::WaitFor([] { return false; }, 100); // nothing more comes
    EXPECT_EQ(installed, (std::vector<wxString>{wxS("/tmp/first.zvskin"), wxS("/tmp/third.ics")}));

    context.SetCommandTarget(nullptr);
    bus->Destroy();
    gtk_widget_destroy(source);
}
