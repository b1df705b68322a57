// Test support: temporary folders, recorded message boxes, a fake display layout and a runner for
// the real program in a child process.
#pragma once

#include "core/MessageFunnel.h"
#include "platform/DisplayInfo.h"

#include <wx/buffer.h>
#include <wx/string.h>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Test
{
/// A fresh folder below the test binary folder, removed with its content at the end of the scope.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    /// The folder with a trailing "/".
    const wxString& Path() const { return m_path; }
    /// Path of a file or folder below it.
    wxString operator/(const wxString& name) const { return m_path + name; }

private:
    wxString m_path;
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
    int m_fd;
};

/// Points the program log at a temporary file for the scope (restoring the mask afterwards).
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    /// The lines written so far, without line ends.
    std::vector<std::string> Lines() const;
    /// The whole text written so far.
    std::string Text() const;

private:
    TempDir m_dir;
    FILE* m_file;
    int m_mask;
};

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
    const std::vector<MessageRequest>& Messages() const { return m_messages; }

private:
    std::vector<int> m_answers;
    int m_fallback;
    std::vector<MessageRequest> m_messages;
    CMessageFunnel::Responder m_previous;
};

/// A display layout for placement tests; installed while the object lives.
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
    std::vector<Screen> m_screens;
};

/// Installs a fake display layout for the scope.
class ScopedDisplays
{
public:
    explicit ScopedDisplays(std::vector<FakeDisplays::Screen> screens);
    ~ScopedDisplays();

private:
    std::unique_ptr<CDisplayInfo> m_previous;
};

/// Result of a child process.
struct ProcessResult
{
    bool exited = false;    ///< ended by exit()
    int exitCode = -1;
    bool signaled = false;  ///< ended by a signal
    int signal = 0;
    bool timedOut = false;  ///< killed after the time limit
};

/// Runs a program with arguments and extra environment; waits at most timeoutMs. With a non-null
/// whileRunning, calls it with the child's pid once started (e.g. to send a signal), then waits.
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                         int timeoutMs, const std::function<void(int pid)>& whileRunning = nullptr);

/// Folder of the built program (executable beside resources/, plugins/, ...).
wxString ProgramDir();
/// Copies a folder with everything below it.
void CopyTree(const wxString& from, const wxString& to);
/// A copy of the program folder (the executable hard-linked or copied) that a test may change.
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
    wxString m_config, m_log, m_backups;
};
} // namespace Test
