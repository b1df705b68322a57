// Tests of the application core: the display a real program runs on, worked as a user works it, with the
// X tools: its managed windows by title, clicks and keys, the main menu of a skin window, the options
// dialog and its page bar, and pictures of the screen.
#pragma once

#include "app/ProgramRun.h"

#include <wx/image.h>
#include <wx/log.h>

#include <cstdlib>
#include <string>

/// The display of a program run, and a user's hands on it.
class ProgramDesktop
{
public:
    /// The options dialog's page bar: buttons of this size side by side from its left, this far apart
    /// from each other and from the bar's edges (the page bar at the top of the dialog's inside).
    static constexpr int PAGE_BUTTON_WIDTH = 84;
    static constexpr int PAGE_BUTTON_HEIGHT = 60;
    static constexpr int PAGE_BUTTON_BORDER = 4;
    /// The page buttons in their order on the bar.
    enum PageButton
    {
        PAGE_GENERAL,
        PAGE_CALENDARS,
        PAGE_SKINS,
        PAGE_HOTKEYS,
        PAGE_ADVANCED
    };
    static constexpr const char* OPTIONS_TITLE = "Options .:. Sorvandine2";
    static constexpr const char* CALENDAR_TITLE = "Calendar .:. Sorvandine2";

    explicit ProgramDesktop(const std::string& display) : m_Name(display) {}

    std::string Run(const std::string& command) const
    {
        return ::Test::CommandOutput("DISPLAY=" + m_Name + " " + command + " 2>&1");
    }
    /// The managed window of that title, 0 when there is none.
    unsigned long Client(const std::string& title) const
    {
        const std::string text = Run("xprop -root _NET_CLIENT_LIST");
        for (size_t at = text.find("0x"); at != std::string::npos; at = text.find("0x", at + 2))
        {
            const unsigned long id = std::strtoul(text.c_str() + at, nullptr, 16);
            if (Run("xprop -id " + std::to_string(id) + " WM_NAME").find("\"" + title + "\"") != std::string::npos)
                return id;
        }
        return 0;
    }
    /// How many managed windows have that title.
    int Count(const std::string& title) const
    {
        const std::string text = Run("xprop -root _NET_CLIENT_LIST");
        int count = 0;
        for (size_t at = text.find("0x"); at != std::string::npos; at = text.find("0x", at + 2))
            count += Run("xprop -id " + std::to_string(std::strtoul(text.c_str() + at, nullptr, 16)) + " WM_NAME")
                         .find("\"" + title + "\"") != std::string::npos;
        return count;
    }
    /// The window's opacity property as a share of 1 (1 when it has none).
    double Opacity(unsigned long id) const
    {
        const std::string text = Run("xprop -id " + std::to_string(id) + " _NET_WM_WINDOW_OPACITY");
        const size_t at = text.find("= ");
        if (at == std::string::npos) return 1.0;
        return std::strtod(text.c_str() + at + 2, nullptr) / 4294967295.0;
    }
    /// The whole screen as a picture, read back through the file given.
    wxImage Grab(const wxString& file) const
    {
        Run("import -window root png:'" + file.ToStdString() + "'");
        wxLogNull quiet;
        return wxImage(file);
    }
    /// The managed window of that title other than `other` once there is one (waits up to 20 s), else 0.
    unsigned long WaitForClient(const std::string& title, unsigned long other = 0) const
    {
        unsigned long id = 0;
        ::Test::WaitFor(
            [&]
            {
                id = Client(title);
                return id != 0 && id != other;
            },
            20000);
        return id == other ? 0 : id;
    }
    /// The window's place and size on the screen (its inside, without the window manager's frame).
    wxRect Geometry(unsigned long id) const
    {
        const std::string report = Run("xwininfo -id " + std::to_string(id));
        return wxRect(ReportField(report, "Absolute upper-left X:"), ReportField(report, "Absolute upper-left Y:"),
                      ReportField(report, "Width:"), ReportField(report, "Height:"));
    }
    /// A left click at that point of the window's inside.
    void Click(unsigned long window, const wxPoint& point) const
    {
        const wxRect inside = Geometry(window);
        Run("xdotool mousemove --sync " + std::to_string(inside.x + point.x) + " " +
            std::to_string(inside.y + point.y) + " click 1");
        Settle(500);
    }
    /// Gives the window the focus and sends the keys (xdotool key names, separated by blanks).
    void Keys(unsigned long window, const std::string& keys) const
    {
        Run("xdotool windowactivate --sync " + std::to_string(window));
        Settle(300);
        Run("xdotool key --clearmodifiers --delay 120 " + keys);
        Settle(500);
    }
    void Type(unsigned long window, const std::string& text) const
    {
        Run("xdotool windowactivate --sync " + std::to_string(window));
        Run("xdotool type --delay 30 '" + text + "'");
    }
    /// Opens the main menu of the skin window (a right click with Shift held, so that it is not the menu of
    /// the item under the mouse) and walks it with the keys, from its first entry.
    void MainMenu(unsigned long window, const std::string& keys) const
    {
        const wxRect rect = Geometry(window);
        Run("xdotool mousemove --sync " + std::to_string(rect.x + rect.width / 2) + " " +
            std::to_string(rect.y + rect.height / 2));
        Run("xdotool keydown shift click 3 keyup shift");
        Settle(800);
        Run("xdotool key --delay 120 " + keys);
        Settle(800);
    }
    /// "Options..." from the main menu of the skin window; the dialog once it shows, else 0.
    unsigned long OpenOptions(unsigned long window) const
    {
        MainMenu(window, "Down Down Down Down Down Down Down Down Down Return");
        const unsigned long dialog = WaitForClient(OPTIONS_TITLE);
        if (dialog) Settle(1000); // laid out and drawn
        return dialog;
    }
    /// A click on a button of the options dialog's page bar, until the button shows pressed (a click that
    /// came before the dialog settled in its place is given again); false when it never does.
    bool PressPageButton(unsigned long dialog, PageButton button) const
    {
        const int step = PAGE_BUTTON_WIDTH + 2 * PAGE_BUTTON_BORDER;
        const wxPoint corner(PAGE_BUTTON_BORDER + button * step, PAGE_BUTTON_BORDER);
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            Click(dialog, corner + wxSize(PAGE_BUTTON_WIDTH / 2, PAGE_BUTTON_HEIGHT / 2));
            if (::Test::WaitFor([&] { return PageButtonPressed(dialog, corner); }, 5000))
            {
                Settle(500); // the page drawn
                return true;
            }
        }
        return false;
    }
    /// A picture of the whole screen in the build folder of the tests.
    void Shot(const std::string& name) const
    {
        Settle(400);
        Run("import -window root '" SORVANDINE_TEST_BINARY_DIR "/" + name + ".png'");
    }
    /// Waits this long for what cannot be awaited as a condition (a menu opening, a repaint).
    static void Settle(int milliseconds)
    {
        ::Test::WaitFor([] { return false; }, milliseconds);
    }

private:
    /// Whether the page button at that corner of the dialog's inside shows its pressed background: at the
    /// left of its label, the pressed picture's green tint, which neither the normal picture (light grey)
    /// nor the hover one (a paler tint, red above 210) has.
    bool PageButtonPressed(unsigned long dialog, const wxPoint& corner) const
    {
        const wxRect inside = Geometry(dialog);
        const std::string pixel = Run("import -window root -crop 1x1+" + std::to_string(inside.x + corner.x + 3) + "+" +
                                      std::to_string(inside.y + corner.y + 40) + " -depth 8 txt:-");
        // The last line reads "0,0: (195,230,227)  #C3E6E3  srgb(...)".
        const size_t at = pixel.find(": (");
        if (at == std::string::npos) return false;
        char* end = nullptr;
        const long red = std::strtol(pixel.c_str() + at + 3, &end, 10);
        const long green = std::strtol(end + 1, nullptr, 10);
        return red < 206 && green - red > 25;
    }

    std::string m_Name;
};
