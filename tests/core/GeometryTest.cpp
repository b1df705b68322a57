// Tests of window geometry and screen placement: keeping windows on fake monitor layouts, the desktop
// origin, per-window scaling, and dialogs' saved geometry with real windows (a private X server with a
// window manager for maximizing and iconizing).
#include "core/Util.h"
#include "core/Config.h"
#include "app/Sorvandine.h"
#include "support/TestSupport.h"
#include "windows/shell/WindowContainer.h"

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/frame.h>

#include <cstdlib>
#include <string>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using Screen = Test::FakeDisplays::Screen;

Screen Display(int x, int y, int width, int height, bool primary = false)
{
    return {wxRect(x, y, width, height), wxRect(x, y, width, height), primary};
}

/// The settings file with the given text as the global configuration for the scope.
class ScopedSettings
{
public:
    // The file must exist with its text before wxFileConfig is built, because that constructor
    // parses it. The new object is then made the global configuration before CConfig reads its
    // settings. m_Dir is already constructed when Path() is called here.
    explicit ScopedSettings(const std::string& text = "")
    {
        Test::WriteFile(Path(), text);
        m_Previous = wxConfigBase::Set(new wxFileConfig(wxEmptyString, wxEmptyString, Path(), wxEmptyString,
                                                        wxCONFIG_USE_LOCAL_FILE, wxConvAuto()));
        auto* config = new CConfig;
        config->ReadSettings();
        wxGetApp().SetConfig(config);
    }
    // Undoes the constructor in reverse. The application lets go of its CConfig while the
    // wxFileConfig is still global. Set then puts the previous configuration back and returns the
    // test's own one, which is deleted here. Deleting it may still flush to the file, which works
    // because m_Dir is destroyed only after this body.
    ~ScopedSettings()
    {
        wxGetApp().SetConfig(nullptr);
        delete wxConfigBase::Set(m_Previous);
    }
    wxString Path() const { return m_Dir / wxS("sorvandine2.ini"); }
    /// A stored value of the dialog "EventDialog" (-12345 when it has no override).
    long Saved(const wxString& key) const
    {
        // Asks the application's CConfig rather than parsing the file, so tests can check a value
        // before the deferred write. The marker for a missing value differs from -1, which is a
        // valid position.
        CConfig* config = wxGetApp().GetConfig();
        if (key == wxS("WindowMaximized"))
            return config->WindowMaximized.IsSet(wxS("Dialog"), wxS("EventDialog"))
                       ? config->WindowMaximized.Get(wxS("Dialog"), wxS("EventDialog"))
                       : -12345;
        const CWindowSetting<int>& setting = key == wxS("WindowPositionX")   ? config->WindowPositionX
                                             : key == wxS("WindowPositionY") ? config->WindowPositionY
                                             : key == wxS("WindowSizeX")     ? config->WindowSizeX
                                                                             : config->WindowSizeY;
        return setting.IsSet(wxS("Dialog"), wxS("EventDialog")) ? setting.Get(wxS("Dialog"), wxS("EventDialog"))
                                                                : -12345;
    }

private:
    Test::TempDir m_Dir;
    wxConfigBase* m_Previous = nullptr;
};

const std::string KEEP_ON = "[GlobalSettings]\nKeepOnScreen=1\n";
const std::string KEEP_OFF = "[GlobalSettings]\nKeepOnScreen=0\n";

/// Saved dialog geometry for skin "Dialog" and the given dialog name.
std::string SavedGeometry(const std::string& name, const std::string& lines)
{
    return "[OverriddenSettings/Dialog/" + name + "]\n" + lines;
}

/// A dialog-like top-level window with its designed size.
wxFrame* NewDialog(const wxSize& designed)
{
    return new wxFrame(nullptr, wxID_ANY, wxS("dialog"), wxDefaultPosition, designed);
}
} // namespace

// The expected points follow one rule per axis: at least the minimum size, or the whole window if
// it is smaller, has to show on a display. On a display 1920 wide at 0, a window 300 wide with a
// minimum of 100 may lie from 0 + 100 - 300 = -200 to 1919 - 100 = 1819. A window outside this
// range moves just to its nearer end; one inside stays where it is.
TEST(GeometryKeepOnScreen, Placement)
{
    const std::vector<Screen> single = {Display(0, 0, 1920, 1080, true)};
    // Side by side, the right one lower and smaller.
    const std::vector<Screen> sideBySide = {Display(0, 0, 1920, 1080, true), Display(1920, 0, 1280, 1024)};
    const std::vector<Screen> stacked = {Display(0, 0, 1920, 1080, true), Display(0, 1080, 1920, 1080)};
    // A smaller display left of and lower than the primary one.
    const std::vector<Screen> leftNegative = {Display(0, 0, 1920, 1080, true), Display(-1280, 200, 1280, 1024)};
    // Two displays with a gap between them; in either order.
    const std::vector<Screen> gap = {Display(0, 0, 1000, 1000, true), Display(0, 2000, 1000, 1000)};
    // The window at y 1400 goes up 501 to 899 or down 500 to 1900. The expectations treat these as
    // equal, since a move down counts one more than the change in y. The display listed first then
    // wins, so swapping the two changes the result.
    const std::vector<Screen> gapSwapped = {gap[1], gap[0]};
    // The second display needs one larger move, the first two moves of which the larger is larger still.
    const std::vector<Screen> worstMove = {Display(0, 0, 1000, 1000, true), Display(1400, 0, 1000, 2000)};

    struct Case
    {
        const char* name;
        const std::vector<Screen>& displays;
        std::string settings;
        wxRect window;
        // How much of the window has to show, capped by the window's own size: 50 wide with a
        // minimum of 100 gives 1919 - 50 = 1869, and a window of size 0 is a point that may reach
        // the last column, 1919.
        int minWidth, minHeight;
        bool force;
        wxPoint expected;
    };
    const std::vector<Screen> none;
    // With several displays, the move onto each is worked out, and the display whose larger axis
    // move is smallest wins. In the worstMove case the second display needs 150 to the right, the
    // first 251 left and 401 up, so the second is taken.
    const Case cases[] = {
        {"wholly on screen stays", single, KEEP_ON, {100, 100, 300, 200}, 100, 100, true, {100, 100}},
        {"partly off but enough shows", single, KEEP_ON, {1800, -80, 300, 200}, 100, 100, false, {1800, -80}},
        {"too far right", single, KEEP_ON, {5000, 300, 300, 200}, 100, 100, false, {1819, 300}},
        {"just too far right", single, KEEP_ON, {1820, 300, 300, 200}, 100, 100, false, {1819, 300}},
        {"above the top edge", single, KEEP_ON, {100, -500, 300, 200}, 100, 100, false, {100, -100}},
        {"left and below", single, KEEP_ON, {-900, 1500, 300, 200}, 100, 100, false, {-200, 979}},
        {"smaller than the minimum comes fully on", single, KEEP_ON, {1900, 0, 50, 40}, 100, 100, false, {1869, 0}},
        {"setting off leaves it", single, KEEP_OFF, {5000, -500, 300, 200}, 100, 100, false, {5000, -500}},
        {"setting off but forced", single, KEEP_OFF, {5000, 300, 300, 200}, 100, 100, true, {1819, 300}},
        {"setting missing counts as on", single, "", {5000, 300, 300, 200}, 100, 100, false, {1819, 300}},
        {"a point off screen comes onto the edge", single, KEEP_ON, {2000, 500, 0, 0}, 20, 0, true, {1919, 500}},
        {"a point on screen", single, KEEP_ON, {100, 100, 0, 0}, 20, 0, true, {100, 100}},
        {"on the second of two", sideBySide, KEEP_ON, {2500, 500, 300, 200}, 100, 100, false, {2500, 500}},
        {"across the seam", sideBySide, KEEP_ON, {1850, 500, 300, 200}, 100, 100, false, {1850, 500}},
        // Below the shorter right display: 177 up onto it beats 681 left and 121 up onto the primary.
        {"below the shorter display", sideBySide, KEEP_ON, {2500, 1100, 300, 200}, 100, 100, false, {2500, 923}},
        {"right of both", sideBySide, KEEP_ON, {4000, 100, 300, 200}, 100, 100, false, {3099, 100}},
        {"on the lower of stacked", stacked, KEEP_ON, {100, 1500, 300, 200}, 100, 100, false, {100, 1500}},
        {"below stacked", stacked, KEEP_ON, {100, 2300, 300, 200}, 100, 100, false, {100, 2059}},
        {"on the negative display", leftNegative, KEEP_ON, {-1000, 500, 300, 200}, 100, 100, false, {-1000, 500}},
        {"left of the negative display", leftNegative, KEEP_ON, {-2000, 300, 400, 300}, 100, 100, false, {-1580, 300}},
        // 501 down onto the lower left display beats 801 right and 301 down onto the primary.
        {"above the negative display", leftNegative, KEEP_ON, {-1000, -400, 300, 200}, 100, 100, false, {-1000, 100}},
        {"equal moves keep the first display", gap, KEEP_ON, {100, 1400, 200, 200}, 100, 100, false, {100, 899}},
        {"equal moves, other order", gapSwapped, KEEP_ON, {100, 1400, 200, 200}, 100, 100, false, {100, 1900}},
        {"smallest largest move wins", worstMove, KEEP_ON, {1150, 1300, 200, 200}, 100, 100, false, {1300, 1300}},
        {"no display leaves it", none, KEEP_ON, {5000, 5000, 300, 200}, 100, 100, true, {5000, 5000}},
    };
    for (const Case& c : cases)
    {
        ScopedSettings settings(c.settings);
        ::Test::ScopedDisplays displays(c.displays);
        EXPECT_EQ(CUtil::KeepOnScreen(displays.Displays(), c.window, c.minWidth, c.minHeight, c.force), c.expected)
            << c.name;
    }
}

// Each axis takes the smallest left or top edge on its own, starting from 0. The result may
// therefore be a corner that no display has: x -1280 from one display and y -1080 from another
// give (-1280, -1080). A lone display at (100, 50) still gives (0, 0), and so does an empty list.
TEST(GeometryScreenOrigin, SmallestCornerOfAllDisplays)
{
    struct Case
    {
        const char* name;
        std::vector<Screen> displays;
        wxPoint expected;
    };
    const Case cases[] = {
        {"single", {Display(0, 0, 1920, 1080, true)}, {0, 0}},
        {"right of the primary", {Display(0, 0, 1920, 1080, true), Display(1920, 0, 1280, 1024)}, {0, 0}},
        {"left of the primary", {Display(0, 0, 1920, 1080, true), Display(-1280, 200, 1280, 1024)}, {-1280, 0}},
        {"above the primary", {Display(0, 0, 1920, 1080, true), Display(300, -1080, 1920, 1080)}, {0, -1080}},
        {"left and above on different displays",
         {Display(-1280, 200, 1280, 1024), Display(0, 0, 1920, 1080, true), Display(300, -1080, 1920, 1080)},
         {-1280, -1080}},
        {"never beyond 0", {Display(100, 50, 800, 600, true)}, {0, 0}},
        {"no display", {}, {0, 0}},
    };
    for (const Case& c : cases)
    {
        ::Test::ScopedDisplays displays(c.displays);
        EXPECT_EQ(CUtil::GetScreenOrigin(displays.Displays()), c.expected) << c.name;
    }
}

// ScaleSize multiplies by the percentage, or divides by it when inverse is set, and truncates
// toward zero both ways: 33 at 150 percent is 49.5 and becomes 49, and 49 back is 32.67 and
// becomes 32. A size scaled there and back can therefore shrink by one.
TEST(GeometryScale, WindowScaleOfTheWindow)
{
    // The default of 200 differs from the built-in 100, so the cases can tell them apart: the
    // unreadable override falls back to 100, not to 200, while a window without an override gets
    // 200.
    ScopedSettings settings("[DefaultSettings]\nWindowScale=200\n"
                            "[OverriddenSettings/Shadow4/Calendar]\nWindowScale=150\n"
                            "[OverriddenSettings/Shadow4/Clock]\nWindowScale=100\n"
                            "[OverriddenSettings/Shadow4/Broken]\nWindowScale=abc\n"
                            "[OverriddenSettings/Shadow4/Zero]\nWindowScale=0\n");
    const CWindowContainer calendar(wxS("Calendar"), wxS("Shadow4"), wxGetApp().GetSkinContext());
    const CWindowContainer clock(wxS("Clock"), wxS("Shadow4"), wxGetApp().GetSkinContext());
    const CWindowContainer other(wxS("Calendar"), wxS("Other"), wxGetApp().GetSkinContext());
    const CWindowContainer broken(wxS("Broken"), wxS("Shadow4"), wxGetApp().GetSkinContext());
    // With a scale of 0 the inverse direction would divide by zero, so such a scale has to leave
    // the size as it is.
    const CWindowContainer zero(wxS("Zero"), wxS("Shadow4"), wxGetApp().GetSkinContext());
    struct Case
    {
        const char* name;
        const CWindowBase* window;
        wxSize size;
        bool inverse;
        wxSize expected;
    };
    const Case cases[] = {
        {"150 percent truncates", &calendar, {100, 33}, false, {150, 49}},
        {"inverse truncates", &calendar, {151, 49}, true, {100, 32}},
        {"negative sizes truncate toward zero", &calendar, {-33, -1}, false, {-49, -1}},
        {"override of 100 leaves it", &clock, {123, 45}, false, {123, 45}},
        {"the default value elsewhere", &other, {100, 33}, false, {200, 66}},
        {"without a window (no settings) the size stays", nullptr, {100, 33}, true, {100, 33}},
        {"unreadable override is the built-in 100", &broken, {123, 45}, false, {123, 45}},
        {"zero scale leaves sizes alone", &zero, {123, 45}, true, {123, 45}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CWindowBase::ScaleSize(c.size.x, c.size.y, c.window, c.inverse), c.expected) << c.name;
}

// With no saved geometry the frame is centred as (display - size) / 2 on each axis: (1280 - 400) /
// 2 = 440 and (1024 - 300) / 2 = 362. The difference is halved as a whole, so a default height of
// 401 gives 623 / 2 = 311, where 512 - 200 would give 312.
TEST(GeometryDialog, FirstOpeningIsCentredOnThePrimaryDisplay)
{
    struct Case
    {
        const char* name;
        std::string settings;
        wxSize designed;
        wxSize defaults;
        wxRect expected;
    };
    // A default size counts only when both numbers are non-zero, and it then replaces the designed
    // size. Otherwise a designed height of 120 is raised to 300, while 160 is kept. A saved size
    // is ignored when no position is saved with it.
    const Case cases[] = {
        {"designed too low opens 300 high", "", {400, 120}, {0, 0}, {440, 362, 400, 300}},
        {"designed high enough keeps its size", "", {400, 160}, {0, 0}, {440, 432, 400, 160}},
        {"default size, integer halves", "", {400, 120}, {500, 401}, {390, 311, 500, 401}},
        {"one default of zero ignores both", "", {400, 160}, {500, 0}, {440, 432, 400, 160}},
        {"a saved size without a position",
         SavedGeometry("EventDialog", "WindowSizeX=600\nWindowSizeY=500\n"),
         {400, 160},
         {0, 0},
         {440, 432, 400, 160}},
    };
    // The primary display is the second one; the first lies left of it.
    ::Test::ScopedDisplays displays({Display(-1280, 0, 1280, 1024), Display(0, 0, 1280, 1024, true)});
    for (const Case& c : cases)
    {
        ScopedSettings settings(c.settings);
        wxFrame* dialog = NewDialog(c.designed);
        // The cascade count of 3 must have no effect here: the expected rectangles are exactly
        // centred, so only saved positions are cascaded.
        CUtil::RestoreWindowGeometry(displays.Displays(), dialog, wxS("Dialog"), wxS("EventDialog"), 3, c.defaults.x,
                                     c.defaults.y);
        EXPECT_EQ(dialog->GetRect(), c.expected) << c.name;
        dialog->Show();
        EXPECT_TRUE(::Test::WaitFor([&] { return dialog->GetScreenPosition() == c.expected.GetPosition(); }, 3000))
            << c.name << ": shown at " << dialog->GetScreenPosition().x << "," << dialog->GetScreenPosition().y;
        dialog->Destroy();
    }
}

TEST(GeometryDialog, PrimaryDisplayAwayFromTheOrigin)
{
    ::Test::ScopedDisplays displays({Display(0, 0, 1280, 1024), Display(1280, 100, 1920, 1080, true)});
    ScopedSettings settings;
    wxFrame* dialog = NewDialog(wxSize(400, 200));
    CUtil::RestoreWindowGeometry(displays.Displays(), dialog, wxS("Dialog"), wxS("TodoDialog"), 0, 0, 0);
    // The centring offsets (1920 - 400) / 2 = 760 and (1080 - 200) / 2 = 440 are added to the
    // primary display's corner, giving (2040, 540).
    EXPECT_EQ(dialog->GetRect(), wxRect(1280 + 760, 100 + 440, 400, 200));
    dialog->Destroy();
}

// A saved geometry is first pulled onto the screen and then shifted by 20 pixels per cascade step
// on both axes. A saved x of 5000 becomes 1279 - 100 = 1179, and one step makes it 1199. The shift
// comes after the check, so the window is not pulled back a second time.
TEST(GeometryDialog, SavedGeometryIsKeptOnScreenAndCascaded)
{
    struct Case
    {
        const char* name;
        std::string settings;
        int cascade;
        wxRect expected;
    };
    const std::string saved = "WindowPositionX=100\nWindowPositionY=120\nWindowSizeX=420\nWindowSizeY=310\n";
    const std::string offRight = "WindowPositionX=5000\nWindowPositionY=120\nWindowSizeX=420\nWindowSizeY=310\n";
    // A position without any saved size is ignored and the dialog is centred at (440, 432). If
    // only the height is missing, the designed 160 is used. The y of -1 has its own case because
    // wxWidgets uses -1 as its default coordinate, so it could be mistaken for an unset position.
    const Case cases[] = {
        {"as saved", KEEP_ON + SavedGeometry("EventDialog", saved), 0, {100, 120, 420, 310}},
        {"cascaded twice", KEEP_ON + SavedGeometry("EventDialog", saved), 2, {140, 160, 420, 310}},
        {"pulled back from the right", KEEP_ON + SavedGeometry("EventDialog", offRight), 0, {1179, 120, 420, 310}},
        {"pulled back, then cascaded", KEEP_ON + SavedGeometry("EventDialog", offRight), 1, {1199, 140, 420, 310}},
        {"left off screen when the setting is off",
         KEEP_OFF + SavedGeometry("EventDialog", offRight),
         0,
         {5000, 120, 420, 310}},
        {"a saved position without a size counts as nothing saved",
         KEEP_ON + SavedGeometry("EventDialog", "WindowPositionX=50\nWindowPositionY=70\n"),
         0,
         {440, 432, 400, 160}},
        {"a saved width without a height keeps the designed height",
         KEEP_ON + SavedGeometry("EventDialog", "WindowPositionX=50\nWindowPositionY=70\nWindowSizeX=420\n"),
         0,
         {50, 70, 420, 160}},
        {"a saved y of -1 is a position like any other",
         KEEP_ON + SavedGeometry("EventDialog", "WindowPositionX=50\nWindowPositionY=-1\nWindowSizeX=420\n"
                                                "WindowSizeY=310\n"),
         0,
         {50, -1, 420, 310}},
        {"another dialog's geometry is not used",
         KEEP_ON + SavedGeometry("TodoDialog", saved),
         0,
         {440, 432, 400, 160}},
    };
    ::Test::ScopedDisplays displays({Display(0, 0, 1280, 1024, true)});
    for (const Case& c : cases)
    {
        ScopedSettings settings(c.settings);
        wxFrame* dialog = NewDialog(wxSize(400, 160));
        CUtil::RestoreWindowGeometry(displays.Displays(), dialog, wxS("Dialog"), wxS("EventDialog"), c.cascade, 0, 0);
        EXPECT_EQ(dialog->GetRect(), c.expected) << c.name;
        EXPECT_FALSE(dialog->IsMaximized()) << c.name;
        dialog->Destroy();
    }
}

TEST(GeometryDialog, SavesPositionAndSizeAndRestoresThem)
{
    ::Test::ScopedDisplays displays({Display(0, 0, 1280, 1024, true)});
    // The stored flag starts as 1 so that the 0 read back later proves that saving an ordinary
    // window clears it.
    ScopedSettings settings(SavedGeometry("EventDialog", "WindowMaximized=1\n"));
    wxFrame* dialog = NewDialog(wxSize(420, 310));
    dialog->SetSize(130, 140, 420, 310);
    dialog->Show();
    ASSERT_TRUE(::Test::WaitFor([&] { return dialog->GetScreenPosition() == wxPoint(130, 140); }, 3000));
    CUtil::SaveWindowGeometry(wxS("Dialog"), wxS("EventDialog"), dialog);
    dialog->Destroy();

    EXPECT_EQ(settings.Saved(wxS("WindowPositionX")), 130);
    EXPECT_EQ(settings.Saved(wxS("WindowPositionY")), 140);
    EXPECT_EQ(settings.Saved(wxS("WindowSizeX")), 420);
    EXPECT_EQ(settings.Saved(wxS("WindowSizeY")), 310);
    EXPECT_EQ(settings.Saved(wxS("WindowMaximized")), 0);
    // The values reach the file with the deferred write the heartbeat performs.
    EXPECT_EQ(wxGetApp().GetConfig()->GetPendingWrites(), 1);
    wxGetApp().GetConfig()->WriteSettings(true);
    const std::string file = ::Test::ReadFile(settings.Path());
    EXPECT_NE(file.find("[OverriddenSettings/Dialog/EventDialog]"), std::string::npos) << file;
    EXPECT_NE(file.find("WindowPositionX=130\n"), std::string::npos) << file;
    EXPECT_NE(file.find("WindowSizeY=310\n"), std::string::npos) << file;
    EXPECT_NE(file.find("WindowMaximized=0\n"), std::string::npos) << file;

    // Its designed size differs from the saved one, so 420 x 310 can only come from the settings
    // just stored.
    wxFrame* reopened = NewDialog(wxSize(200, 100));
    CUtil::RestoreWindowGeometry(displays.Displays(), reopened, wxS("Dialog"), wxS("EventDialog"), 0, 0, 0);
    EXPECT_EQ(reopened->GetRect(), wxRect(130, 140, 420, 310));
    reopened->Destroy();
}

// ---- Behaviour that needs a window manager ------------------------------------------------------
// Maximizing and iconizing happen only when a window manager carries them out. The tests below run in
// a child process on a private X server with openbox; in the normal run they are skipped.

namespace
{
// Only its presence is tested, not its value. It marks the process started on the private display,
// and so decides whether the GeometryManagedDialog tests run or skip.
const char* const MANAGED_ENV = "SORVANDINE_TEST_MANAGED_DISPLAY";

/// A private X server with openbox running on it, stopped at the end of the scope.
class ManagedDisplay
{
public:
    // Starts the server, learns its display number, starts the manager and waits for it. A failure
    // on the way is not reported here: it leaves m_Ready false, and the test checks Ready().
    ManagedDisplay()
    {
        int fds[2];
        if (pipe(fds) != 0) return;
        m_Server = fork();
        if (m_Server == 0)
        {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            // With -displayfd the server picks a free display number itself and writes it to the
            // pipe once it is ready, so no fixed number can clash. The write end stays open across
            // exec because pipe() sets no close-on-exec flag.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            // Reached only when exec fails. _exit ends the forked copy at once, without running
            // the parent program's exit handlers or its remaining tests.
            _exit(127);
        }
        // The parent has to close its own copy of the write end. Otherwise the loop below would
        // see no end of file when the server dies, and would wait out the 10 seconds of poll
        // instead.
        close(fds[1]);
        std::string number;
        pollfd reading{fds[0], POLLIN, 0};
        char c;
        while (poll(&reading, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return;
        m_Name = ":" + number;

        m_Manager = fork();
        if (m_Manager == 0)
        {
            setenv("DISPLAY", m_Name.c_str(), 1);
            execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            _exit(127);
        }
        // Ready once the manager announces itself on the root window.
        for (int i = 0; i < 100 && !m_Ready; ++i)
        {
            // The shell returns grep's status, so 0 means that the root window names a check
            // window. Without this wait a maximize request could be sent before anyone handles it.
            // Up to 100 tries with a pause of 0.1 seconds allow about 10 seconds, plus the time of
            // the probes.
            const ::Test::ProcessResult check =
                ::Test::RunProcess({"/bin/sh", "-c", "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'"},
                                   {{"DISPLAY", m_Name}}, 5000);
            m_Ready = check.exited && check.exitCode == 0;
            if (!m_Ready) usleep(100000);
        }
    }
    ~ManagedDisplay()
    {
        for (pid_t pid : {m_Manager, m_Server})
        {
            // Skips a process that was never started or whose fork failed. The check is essential,
            // because kill with -1 would signal every process the user may signal.
            if (pid <= 0) continue;
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    bool Ready() const { return m_Ready; }
    const std::string& Name() const { return m_Name; }

private:
    pid_t m_Server = -1;
    pid_t m_Manager = -1;
    std::string m_Name;
    bool m_Ready = false;
};

bool InManagedChild() { return std::getenv(MANAGED_ENV) != nullptr; }
} // namespace

TEST(GeometryDialog, MaximizedAndIconizedWithAWindowManager)
{
    if (InManagedChild()) GTEST_SKIP() << "this is the child run";
    ManagedDisplay display;
    ASSERT_TRUE(display.Ready()) << "no private X server with openbox";
    // The toolkit binds to its display when the program starts, so this test runs the same
    // executable again with DISPLAY changed. The filter picks the GeometryManagedDialog tests
    // alone, and GDK_BACKEND keeps GTK on X11 even where Wayland is available. The display object
    // has to live until RunProcess returns.
    const ::Test::ProcessResult child =
        ::Test::RunProcess({"/proc/self/exe", "--gtest_filter=GeometryManagedDialog.*"},
                           {{"DISPLAY", display.Name()}, {"GDK_BACKEND", "x11"}, {MANAGED_ENV, "1"}}, 120000);
    EXPECT_TRUE(child.exited && child.exitCode == 0) << "the managed-window tests failed (see their output above)";
}

TEST(GeometryManagedDialog, RestoresTheMaximizedState)
{
    if (!InManagedChild()) GTEST_SKIP() << "runs on a private X server with a window manager";
    ::Test::ScopedDisplays displays({Display(0, 0, 1280, 1024, true)});
    ScopedSettings settings(SavedGeometry("EventDialog", "WindowPositionX=100\nWindowPositionY=120\n"
                                                         "WindowSizeX=420\nWindowSizeY=310\nWindowMaximized=1\n"));
    wxFrame* dialog = NewDialog(wxSize(400, 160));
    CUtil::RestoreWindowGeometry(displays.Displays(), dialog, wxS("Dialog"), wxS("EventDialog"), 0, 0, 0);
    dialog->Show();
    // The manager carries out the maximizing some time after Show(), so the state is polled for
    // rather than read once.
    EXPECT_TRUE(::Test::WaitFor([&] { return dialog->IsMaximized(); }, 5000));
    dialog->Destroy();
}

TEST(GeometryManagedDialog, MaximizedStoresOnlyTheFlag)
{
    if (!InManagedChild()) GTEST_SKIP() << "runs on a private X server with a window manager";
    ScopedSettings settings(SavedGeometry("EventDialog", "WindowPositionX=100\nWindowPositionY=120\n"
                                                         "WindowSizeX=420\nWindowSizeY=310\nWindowMaximized=0\n"));
    wxFrame* dialog = NewDialog(wxSize(400, 160));
    dialog->Show();
    dialog->Maximize();
    // Waits for the size as well as the state, since the two can arrive separately. Once the frame
    // is wider than 420, a save that stored the current size would be noticed below.
    ASSERT_TRUE(::Test::WaitFor([&] { return dialog->IsMaximized() && dialog->GetSize().x > 420; }, 5000));
    CUtil::SaveWindowGeometry(wxS("Dialog"), wxS("EventDialog"), dialog);
    dialog->Destroy();

    EXPECT_EQ(settings.Saved(wxS("WindowMaximized")), 1);
    EXPECT_EQ(settings.Saved(wxS("WindowPositionX")), 100);
    EXPECT_EQ(settings.Saved(wxS("WindowSizeX")), 420);
    wxGetApp().GetConfig()->WriteSettings(true); // the heartbeat's deferred write
    EXPECT_NE(::Test::ReadFile(settings.Path()).find("WindowMaximized=1\n"), std::string::npos);
}

TEST(GeometryManagedDialog, IconizedSavesNothing)
{
    if (!InManagedChild()) GTEST_SKIP() << "runs on a private X server with a window manager";
    // The stored values are ones that an ordinary save of this frame would change: x from 100 to
    // 300 and the flag from 1 to 0. The width has no value, so a save would also replace its
    // -12345.
    const std::string before = SavedGeometry("EventDialog", "WindowPositionX=100\nWindowMaximized=1\n");
    ScopedSettings settings(before);
    wxFrame* dialog = NewDialog(wxSize(400, 160));
    dialog->SetSize(300, 200, 400, 160);
    dialog->Show();
    dialog->Iconize();
    ASSERT_TRUE(::Test::WaitFor([&] { return dialog->IsIconized(); }, 5000));
    CUtil::SaveWindowGeometry(wxS("Dialog"), wxS("EventDialog"), dialog);
    dialog->Destroy();

    EXPECT_EQ(settings.Saved(wxS("WindowPositionX")), 100);
    EXPECT_EQ(settings.Saved(wxS("WindowMaximized")), 1);
    EXPECT_EQ(settings.Saved(wxS("WindowSizeX")), -12345);
    EXPECT_EQ(::Test::ReadFile(settings.Path()), before);
}
