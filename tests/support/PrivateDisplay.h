// Test support: an X display of a test's own (a virtual X server, with a window manager and a
// compositor where the test needs them), so window tests neither disturb nor are disturbed by tests on
// the shared display, and a way to run one test of this program on it.
#pragma once

#include "support/TestSupport.h"

#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace Test
{
class PrivateDisplay
{
public:
    enum Profile
    {
        BARE,       ///< the X server alone: no window manager, no compositor
        MANAGED,    ///< with a window manager (openbox)
        COMPOSITED, ///< with a window manager and a compositing manager (xcompmgr)
        TRAY,       ///< with a window manager and a notification area (trayer)
        DESKTOP,    ///< a user's desktop: a wallpaper (hsetroot), a window manager, a compositor and a tray
    };
    /// Starts the server on a free display number and the programs of the profile, and waits until they
    /// serve; Ready() says whether that worked.
    explicit PrivateDisplay(Profile profile);
    /// Ends the programs it started.
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    bool Ready() const { return m_Error.empty(); }
    const std::string& Error() const { return m_Error; }
    /// The display name, such as ":203".
    std::string Name() const { return ":" + std::to_string(m_Number); }

    struct Run
    {
        ProcessResult process;
        std::string errors; ///< what the test program wrote to standard error
        int testsRun = 0;   ///< tests the program ran (0 when the filter matched none)
        int failures = 0;
        bool Passed() const { return process.exited && process.exitCode == 0 && testsRun > 0 && failures == 0; }
    };
    /// Runs the tests of this program that the filter names (disabled ones too) on this display.
    Run RunTests(const std::string& filter, const std::map<std::string, std::string>& env = {}) const;

private:
    bool StartServer();
    pid_t Spawn(const std::vector<std::string>& argv);
    /// Runs a program to its end on the display; false (with the error set) when it fails.
    bool RunToEnd(const std::vector<std::string>& argv);
    bool WaitForRoot(const char* what);

    std::vector<pid_t> m_Children; ///< in start order
    int m_Number = -1;
    std::string m_Error;
};

/// Lines of a program's error output that tell of toolkit or X errors (warnings, criticals, failed
/// requests), one per line.
std::string ToolkitComplaints(const std::string& errors);

/// Runs the tests of the filter (disabled ones included) on a display of the profile of their own, and
/// fails the calling test unless they all pass without a complaint of the toolkit or the X server. For
/// tests that move the pointer or stack windows, which would disturb others on a shared display.
void ExpectPassOnDisplay(PrivateDisplay::Profile profile, const std::string& filter, bool checkComplaints = true);
} // namespace Test
