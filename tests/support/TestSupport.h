// Test support: temporary folders, recorded message boxes, a fake display layout and a runner for
// the real program in a child process.
#pragma once

#include "core/LogLevel.h"
#include "core/MessageFunnel.h"
#include "platform/DisplayInfo.h"

class CSkinContext;

#include <wx/buffer.h>
#include <wx/colour.h>
#include <wx/event.h>
#include <wx/string.h>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CConfig;
class CControlWindow;
class CComponentStore;

namespace Test
{
/// A fresh folder below the test binary folder, removed with its content at the end of the scope. With
/// shortPath it lies directly below /tmp instead, private to the user: for socket paths, which have a
/// length limit whatever the checkout's depth.
class TempDir
{
public:
    explicit TempDir(bool shortPath = false);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    /// The folder with a trailing "/".
    const wxString& Path() const { return m_Path; }
    /// Path of a file or folder below it.
    wxString operator/(const wxString& name) const { return m_Path + name; }

private:
    wxString m_Path;
};

/// Sets (or, for null, unsets) an environment variable for the scope.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_Name;
    bool m_Had;
    std::string m_Previous;
};

/// Serialises tests in different processes that share one resource (e.g. the test program's plugins
/// folder): holds an exclusive lock on a named lock file for the scope.
class ProcessLock
{
public:
    explicit ProcessLock(const std::string& name);
    ~ProcessLock();
    ProcessLock(const ProcessLock&) = delete;
    ProcessLock& operator=(const ProcessLock&) = delete;

private:
    int m_Fd;
};

/// The test program's plugins folder, filled with fixture plug-in libraries for the scope (and
/// emptied afterwards), under a lock shared by every test program. With install set, a plug-in manager
/// that has scanned the folder becomes the application's. Initialize/Uninitialize calls of the fixtures
/// are recorded (Calls()).
class ScopedPlugins
{
public:
    /// files: fixture library name (or an absolute path) -> name in the plugins folder.
    using Files = std::vector<std::pair<wxString, wxString>>;
    explicit ScopedPlugins(const Files& files, bool install = true);
    ~ScopedPlugins();
    ScopedPlugins(const ScopedPlugins&) = delete;
    ScopedPlugins& operator=(const ScopedPlugins&) = delete;
    /// Copies one more fixture library in (or writes text under a name).
    void Copy(const wxString& fixture, const wxString& name);
    void Write(const wxString& name, const std::string& text);
    const wxString& Path() const { return m_Path; }
    std::string Calls() const;

private:
    ProcessLock m_Lock;
    wxString m_Path;
    TempDir m_Log;
    bool m_Installed;
};

/// Points the program log at a temporary file for the scope (restoring the mask afterwards).
class LogCapture
{
public:
    /// Logs with the given mask meanwhile (-1: the mask in force).
    explicit LogCapture(int mask = -1);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    /// The lines written so far, without line ends.
    std::vector<std::string> Lines() const;
    /// The messages written so far: the lines without their time stamps.
    std::vector<std::string> Messages() const;
    /// The whole text written so far.
    std::string Text() const;
    /// Whether some line contains the text.
    bool Has(const std::string& text) const { return Text().find(text) != std::string::npos; }

private:
    TempDir m_Dir;
    FILE* m_File;
    int m_Mask;
};

/// Log masks the tests capture with.
constexpr int ALL_LEVELS = LOG_ERROR | LOG_WARNING | LOG_INFO | LOG_DEBUG;
constexpr int WARNINGS_AND_ERRORS = LOG_ERROR | LOG_WARNING;

/// Plain colours that pictures of the tests are drawn in.
inline const wxColour RED(255, 0, 0), GREEN(0, 255, 0), BLUE(0, 0, 255), GREY(128, 128, 128);

/// A text as UTF-8, for messages and comparisons.
inline std::string Text(const wxString& text) { return std::string(text.utf8_str()); }
/// A colour as "rgb(r, g, b)".
inline std::string ColourText(const wxColour& colour) { return colour.GetAsString(wxC2S_CSS_SYNTAX).ToStdString(); }

/// Writes text (UTF-8) into a file, creating folders on the way.
void WriteFile(const wxString& path, const std::string& text);
/// Reads a whole file as UTF-8; empty when missing.
std::string ReadFile(const wxString& path);

/// Answers every message box with the given answers in order (then the fallback) and records them.
class MessageRecorder
{
public:
    explicit MessageRecorder(std::vector<int> answers = {}, int fallback = -1);
    ~MessageRecorder();
    const std::vector<MessageRequest>& Messages() const { return m_Messages; }

private:
    std::vector<int> m_Answers;
    int m_Fallback;
    std::vector<MessageRequest> m_Messages;
    CMessageFunnel::Responder m_Previous;
};

/// A display layout for placement tests.
class FakeDisplays : public CDisplayInfo
{
public:
    struct Screen
    {
        wxRect geometry;
        wxRect clientArea;
        bool primary;
    };
    explicit FakeDisplays(std::vector<Screen> screens);
    unsigned GetCount() const override;
    int GetFromPoint(const wxPoint& point) const override;
    int GetFromWindow(const wxWindow* window) const override;
    wxRect GetGeometry(unsigned index) const override;
    wxRect GetClientArea(unsigned index) const override;
    bool IsPrimary(unsigned index) const override;

private:
    std::vector<Screen> m_Screens;
};

/// A fake display layout the windows of a context (the application's, unless another is given) are placed
/// on for the scope; the toolkit's displays again afterwards.
class ScopedDisplays
{
public:
    explicit ScopedDisplays(std::vector<FakeDisplays::Screen> screens);
    ScopedDisplays(CSkinContext& context, std::vector<FakeDisplays::Screen> screens);
    ~ScopedDisplays();
    ScopedDisplays(const ScopedDisplays&) = delete;
    ScopedDisplays& operator=(const ScopedDisplays&) = delete;
    const FakeDisplays& Displays() const { return m_Displays; }

private:
    FakeDisplays m_Displays;
    CSkinContext* m_Context;
};

/// Result of a child process.
/// Whether the child process has ended (it stays waitable: its status is not collected).
bool ChildEnded(int pid);

struct ProcessResult
{
    bool exited = false; ///< ended by exit()
    int exitCode = -1;
    bool signaled = false; ///< ended by a signal
    int signal = 0;
    bool timedOut = false; ///< killed after the time limit
};

/// Runs a program with arguments and extra environment; waits at most timeoutMs. With a non-null
/// whileRunning, calls it with the child's pid once started (e.g. to send a signal), then waits. With
/// an errorFile, the child's standard error goes into that file.
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                         int timeoutMs, const std::function<void(int pid)>& whileRunning = nullptr,
                         const wxString& errorFile = wxString());

/// What a shell command wrote to its standard output (empty when it could not start).
std::string CommandOutput(const std::string& command);

/// Folder of the built program (executable beside resources/, plugins/, ...).
wxString ProgramDir();
/// Copies a folder with everything below it.
void CopyTree(const wxString& from, const wxString& to);
/// A copy of the program folder that a test may change, its executable (hard-linked or copied) the program
/// as the tests start it (program/ScriptedProgramMain.cpp).
wxString MakeProgramCopy(const TempDir& dir);

/// Waits until pred() is true or timeoutMs passed, running the toolkit's pending events meanwhile.
bool WaitFor(const std::function<bool()>& pred, int timeoutMs);

/// A byte buffer holding the bytes of the string, and the bytes of a buffer as a string.
wxMemoryBuffer Buffer(const std::string& bytes);
std::string BytesOf(const wxMemoryBuffer& buffer);

/// Makes the given folder the application's configuration, log and backups folder for the scope.
class ScopedConfigFolder
{
public:
    explicit ScopedConfigFolder(const wxString& folder);
    ~ScopedConfigFolder();
    ScopedConfigFolder(const ScopedConfigFolder&) = delete;
    ScopedConfigFolder& operator=(const ScopedConfigFolder&) = delete;

private:
    wxString m_Config, m_Log, m_Backups;
};

/// Gives the application object what start-up would make for the host functions: a settings object
/// with its defaults, the control window (its heartbeat stopped, so nothing commits behind the test's
/// back) and an empty component store, owned by the application until the end of the scope.
class ScopedAppObjects
{
public:
    ScopedAppObjects();
    ~ScopedAppObjects();
    ScopedAppObjects(const ScopedAppObjects&) = delete;
    ScopedAppObjects& operator=(const ScopedAppObjects&) = delete;

    CConfig& Config() { return *m_Config; }
    CControlWindow& ControlWindow() { return *m_Window; }
    CComponentStore& Store() { return *m_Store; }

private:
    CConfig* m_Config;
    CControlWindow* m_Window;
    CComponentStore* m_Store;
};

/// One command event that reached the control window.
struct RecordedCommand
{
    int id = 0;
    wxString text;  ///< the event's string
    long extra = 0; ///< the event's extra long
    bool onGuiThread = false;
    int integer = 0; ///< the event's integer
    wxString action; ///< the name of the CAction a run-action command carries
};

/// Records the command events that reach the control window, in arrival order. With passOn the
/// control window handles them afterwards as usual; otherwise they stop here.
class CommandRecorder : public wxEvtHandler
{
public:
    explicit CommandRecorder(CControlWindow& window, bool passOn = false);
    ~CommandRecorder() override;

    std::vector<RecordedCommand> Commands() const;
    /// How many commands with that id arrived so far.
    size_t Count(int id) const;

private:
    void OnCommand(wxCommandEvent& event);

    CControlWindow& m_Window;
    bool m_PassOn;
    mutable std::mutex m_Lock;
    std::vector<RecordedCommand> m_Commands;
};
} // namespace Test
