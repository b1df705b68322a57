// Test support: private X displays and running tests on them.
#include "support/PrivateDisplay.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Test
{
namespace
{
/// Display numbers tried, above those people and the test command pick by hand.
constexpr int FIRST_NUMBER = 200;
// Inclusive, so at most 201 numbers are tried.
constexpr int LAST_NUMBER = 400;
/// How long a program gets to come up (a bound against hanging, not a measure).
constexpr auto START_LIMIT = std::chrono::seconds(20);

// Uses lstat, so a dangling link also counts as an existing entry.
bool Exists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// Reads the integer after the first "key": in the JSON text, or gives -1 when the key is missing.
// The 3 covers two quotes and the colon: for tests, 5 + 3 skips the 8 characters of "tests": and
// atoi skips the space after it. The first match in a GoogleTest report is the total of the whole
// run, since the totals precede the suites.
int NumberAfter(const std::string& text, const std::string& key)
{
    const size_t at = text.find("\"" + key + "\":");
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + key.size() + 3);
}
} // namespace

// Each step that fails sets m_Error and ends the start-up, which is what Ready() looks at.
// Programs already started stay in m_Children and are ended by the destructor.
PrivateDisplay::PrivateDisplay(Profile profile)
{
    if (!StartServer()) return;
    if (profile == BARE) return;
    // A gradient from a calm blue-grey to a deep blue, set before the compositor that draws it starts.
    if (profile == DESKTOP &&
        !RunToEnd({"/usr/bin/hsetroot", "-add", "#1e3a4c", "-add", "#6b8f9c", "-gradient", "160"}))
        return;
    // Spawn() returns before the program is up, so each one is waited for by the mark it leaves on
    // the display before the next one starts.
    if (Spawn({"/usr/bin/openbox", "--sm-disable"}) < 0 || !WaitForRoot("_NET_SUPPORTING_WM_CHECK")) return;
    if ((profile == COMPOSITED || profile == DESKTOP) &&
        (Spawn({"/usr/bin/xcompmgr"}) < 0 || !WaitForRoot("_NET_WM_CM_S0")))
        return;
    if ((profile == TRAY || profile == DESKTOP) &&
        (Spawn({"/usr/bin/trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "120",
                "--heighttype", "pixel", "--height", "32"}) < 0 ||
         !WaitForRoot("_NET_SYSTEM_TRAY_S0")))
        return;
}

// Going backwards through the start order ends the server last, as StartServer() put it in first.
// Each child is reaped before the next one is signalled, so no client loses its display while it
// shuts down.
PrivateDisplay::~PrivateDisplay()
{
    // The clients first, the server last.
    for (auto pid = m_Children.rbegin(); pid != m_Children.rend(); ++pid)
    {
        kill(*pid, SIGTERM);
        int status = 0;
        waitpid(*pid, &status, 0);
    }
}

bool PrivateDisplay::StartServer()
{
    for (int number = FIRST_NUMBER; number <= LAST_NUMBER; ++number)
    {
        const std::string n = std::to_string(number);
        // A socket or a lock file alone is enough to skip the number, even when it was left behind
        // by a server that is gone.
        if (Exists("/tmp/.X11-unix/X" + n) || Exists("/tmp/.X" + n + "-lock")) continue;
        // The server writes its number to the pipe once it accepts connections; it ends at once when
        // another one took the number meanwhile.
        int ready[2];
        if (pipe(ready) != 0) break;
        const pid_t pid = fork();
        if (pid == 0)
        {
            close(ready[0]);
            // When the pipe already sits on descriptor 3, dup2 would change nothing and the close
            // would shut the very end the server needs.
            if (ready[1] != 3)
            {
                dup2(ready[1], 3);
                close(ready[1]);
            }
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            execl("/usr/bin/Xvfb", "Xvfb", (":" + n).c_str(), "-screen", "0", "1280x1024x24", "-dpi", "96", "-nolisten",
                  "tcp", "-displayfd", "3", static_cast<char*>(nullptr));
            // Reached only when the exec fails. _exit skips the exit handlers and stream buffers
            // copied from the test program; the pipe closes with the child, so the parent reads
            // its end at once.
            _exit(127);
        }
        // The parent must drop its own writing end, or read() would never report the end of the
        // pipe when the server dies.
        close(ready[1]);
        if (pid < 0)
        {
            close(ready[0]);
            break;
        }
        std::string answer;
        const auto deadline = std::chrono::steady_clock::now() + START_LIMIT;
        while (answer.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline)
        {
            pollfd wait = {ready[0], POLLIN, 0};
            if (poll(&wait, 1, 100) <= 0) continue;
            char buffer[16];
            const ssize_t got = read(ready[0], buffer, sizeof buffer);
            if (got <= 0) break; // the server ended
            answer.append(buffer, static_cast<size_t>(got));
        }
        close(ready[0]);
        // Only the full line counts: for number 203 the answer must be "203" and a newline. A
        // timeout or an early end leaves something else, and the child is then ended and reaped
        // before the next number is tried.
        if (answer == n + "\n")
        {
            m_Children.push_back(pid);
            m_Number = number;
            return true;
        }
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
    }
    m_Error = "no X server could be started";
    return false;
}

// Starts a program on this display and notes it for the destructor. A negative result means that
// fork failed; a program that cannot be executed shows only later, as exit code 127 in RunToEnd()
// or as a timeout in WaitForRoot().
pid_t PrivateDisplay::Spawn(const std::vector<std::string>& argv)
{
    const pid_t pid = fork();
    if (pid == 0)
    {
        // Set in the child only, so the test program keeps its own DISPLAY.
        setenv("DISPLAY", Name().c_str(), 1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    if (pid < 0)
        m_Error = "could not start " + argv[0];
    else
        m_Children.push_back(pid);
    return pid;
}

bool PrivateDisplay::RunToEnd(const std::vector<std::string>& argv)
{
    const pid_t pid = Spawn(argv);
    if (pid < 0) return false;
    // Spawn() has just added it at the end. If it stayed, the destructor would signal a process
    // number that was already reaped and may belong to another process by then.
    m_Children.pop_back(); // ended here, not at the end
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        m_Error = argv[0] + " failed";
        return false;
    }
    return true;
}

// Polls about every 20 ms until the mark appears, for at most START_LIMIT, over a connection of
// its own that is closed on both outcomes.
bool PrivateDisplay::WaitForRoot(const char* what)
{
    // A property on the root window (window manager) or a selection owner (compositor, tray host).
    Display* display = XOpenDisplay(Name().c_str());
    if (!display)
    {
        m_Error = "cannot open " + Name();
        return false;
    }
    // False creates the atom when it does not exist yet, so the wait can begin before the program
    // has named it.
    const Atom atom = XInternAtom(display, what, False);
    // 12 and 18 are the lengths of the prefixes, so the screen number at the end of the name is
    // not compared.
    const bool selection =
        std::strncmp(what, "_NET_WM_CM_S", 12) == 0 || std::strncmp(what, "_NET_SYSTEM_TRAY_S", 18) == 0;
    const auto deadline = std::chrono::steady_clock::now() + START_LIMIT;
    bool found = false;
    while (!found && std::chrono::steady_clock::now() < deadline)
    {
        if (selection)
            found = XGetSelectionOwner(display, atom) != None;
        else
        {
            Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            // Asks for a single item; only a property of type WINDOW with exactly one value counts
            // as set.
            if (XGetWindowProperty(display, DefaultRootWindow(display), atom, 0, 1, False, XA_WINDOW, &type, &format,
                                   &count, &after, &data) == Success)
                found = type == XA_WINDOW && count == 1;
            if (data) XFree(data);
        }
        if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XCloseDisplay(display);
    if (!found) m_Error = std::string("nothing set ") + what + " on " + Name();
    return found;
}

// Starts this same executable again with the filter and reads the totals from its JSON report. A
// run that never started keeps testsRun at 0, and a missing report gives -1, so Passed() is false
// in both cases.
PrivateDisplay::Run PrivateDisplay::RunTests(const std::string& filter,
                                             const std::map<std::string, std::string>& env) const
{
    Run run;
    if (!Ready()) return run;
    // readlink does not end the text with a zero; the cleared array and the byte held back do.
    char self[PATH_MAX] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return run;
    TempDir temp;
    const std::string report = (temp / wxS("report.json")).ToStdString();
    std::map<std::string, std::string> variables = env;
    // Set after copying env, so this display wins over a DISPLAY of the caller.
    variables["DISPLAY"] = Name();
    run.process = RunProcess(
        {self, "--gtest_filter=" + filter, "--gtest_also_run_disabled_tests", "--gtest_output=json:" + report},
        variables, 120000, nullptr, temp / wxS("errors.txt"));
    // Both files must be read here, as the temporary folder goes when the function returns.
    run.errors = ReadFile(temp / wxS("errors.txt"));
    const std::string json = ReadFile(wxString::FromUTF8(report.c_str()));
    run.testsRun = NumberAfter(json, "tests");
    run.failures = NumberAfter(json, "failures");
    return run;
}

std::string ToolkitComplaints(const std::string& errors)
{
    std::istringstream lines(errors);
    std::string line, found;
    while (std::getline(lines, line))
    {
        // Said by every test program: the test main starts the toolkit after the toolkit's own start-up.
        if (line.find("gtk_disable_setlocale() must be called before gtk_init()") != std::string::npos) continue;
        // The break keeps a line with several marks from being added more than once.
        for (const char* mark : {"WARNING", "CRITICAL", "X Window System error", "BadWindow", "BadMatch", "BadValue"})
            if (line.find(mark) != std::string::npos)
            {
                found += line + "\n";
                break;
            }
    }
    return found;
}
void ExpectPassOnDisplay(PrivateDisplay::Profile profile, const std::string& filter, bool checkComplaints)
{
    PrivateDisplay display(profile);
    // ASSERT_TRUE returns from this function only; the caller goes on with its test marked as
    // failed.
    ASSERT_TRUE(display.Ready()) << display.Error();
    const PrivateDisplay::Run run = display.RunTests(filter);
    EXPECT_TRUE(run.Passed()) << "ran " << run.testsRun << ", failed " << run.failures << "\n" << run.errors;
    if (checkComplaints) EXPECT_EQ(ToolkitComplaints(run.errors), "");
}
} // namespace Test
