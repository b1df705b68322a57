// Test support: helpers shared by every test program.
#include "support/TestSupport.h"
#include "core/Log.h"
#include "core/Action.h"
#include "app/Sorvandine.h"
#include "data/PluginManager.h"
#include "core/Config.h"
#include "app/ControlWindow.h"
#include "app/Sorvandine.h"
#include "data/ComponentStore.h"
#include "windows/shell/SkinContext.h"

#include <wx/app.h>
#include <wx/window.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <signal.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Test
{
// Makes a new folder with a unique name, below /tmp or below the tests' build folder, and ends the
// program when that fails. m_Path ends with a slash, so a file name can be appended directly.
TempDir::TempDir(bool shortPath)
{
    wxString base = shortPath ? wxString(wxS("/tmp")) : wxString(wxS(SORVANDINE_TEST_BINARY_DIR)) + wxS("/tmp");
    wxFileName::Mkdir(base, 0755, wxPATH_MKDIR_FULL);
    std::string pattern = (base + wxS("/testXXXXXX")).ToStdString();
    // mkdtemp writes the final name over the six X characters, so it needs a writable buffer with
    // its own closing zero.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) std::abort();
    m_Path = wxString::FromUTF8(buffer.data()) + wxS("/");
}

TempDir::~TempDir()
{
    // Whatever lies inside (sockets too) goes; links are removed, never followed.
    std::error_code error;
    // With an error code the call reports a failure instead of throwing, which a destructor must
    // not do.
    std::filesystem::remove_all(m_Path.ToStdString(), error);
}

// A null value removes the variable for the scope. Whether it existed is kept apart from its text,
// so an empty variable comes back empty and a missing one goes missing again.
ScopedEnv::ScopedEnv(const char* name, const char* value) : m_Name(name)
{
    const char* previous = std::getenv(name);
    m_Had = previous != nullptr;
    // Copied before the change, since setenv may invalidate the pointer that getenv returned.
    if (previous) m_Previous = previous;
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

ScopedEnv::~ScopedEnv()
{
    if (m_Had)
        setenv(m_Name.c_str(), m_Previous.c_str(), 1);
    else
        unsetenv(m_Name.c_str());
}

// Waits without a limit until no other holder of the same name is left. The lock belongs to the
// opened file, so a second ProcessLock of that name in the same process would wait for the first
// one too.
ProcessLock::ProcessLock(const std::string& name)
{
    const std::string path = std::string(SORVANDINE_TEST_BINARY_DIR) + "/" + name + ".lock";
    // O_CLOEXEC keeps a program started meanwhile from inheriting the descriptor and holding the
    // lock after this object is gone.
    m_Fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_Fd >= 0) flock(m_Fd, LOCK_EX);
}

ProcessLock::~ProcessLock()
{
    if (m_Fd >= 0) close(m_Fd); // closing releases the lock
}

// Empties the application's plugin folder and fills it with the given files, under a lock shared
// between processes because the folder is shared too. Without install the folder is prepared but
// the application's plugin manager is left alone.
ScopedPlugins::ScopedPlugins(const Files& files, bool install)
    : m_Lock("plugins-folder"), m_Path(wxGetApp().GetPath(PATH_PLUGINS)), m_Installed(install)
{
    wxFileName::Rmdir(m_Path, wxPATH_RMDIR_RECURSIVE);
    wxFileName::Mkdir(m_Path, 0755, wxPATH_MKDIR_FULL);
    // Set before the scan, so it is already in place for whatever the scan loads; Calls() reads
    // the same file.
    wxSetEnv(wxS("SORVANDINE2_FIXTURE_LOG"), m_Log.Path() + wxS("calls.txt"));
    for (const auto& file : files) Copy(file.first, file.second);
    if (install)
    {
        wxGetApp().SetPluginManager(new CPluginManager);
        wxGetApp().GetPluginManager()->ScanPlugins();
    }
}

ScopedPlugins::~ScopedPlugins()
{
    // The manager is withdrawn before the files it scanned are deleted.
    if (m_Installed) wxGetApp().SetPluginManager(nullptr);
    wxFileName::Rmdir(m_Path, wxPATH_RMDIR_RECURSIVE);
    wxUnsetEnv(wxS("SORVANDINE2_FIXTURE_LOG"));
}

// A fixture that starts with a slash is taken as a full path; any other name is looked up in
// fixture-plugins of the build folder.
void ScopedPlugins::Copy(const wxString& fixture, const wxString& name)
{
    const wxString from = fixture.StartsWith(wxS("/"))
                              ? fixture
                              : wxString(wxS(SORVANDINE_TEST_BINARY_DIR)) + wxS("/fixture-plugins/") + fixture;
    wxCopyFile(from, m_Path + name);
}

void ScopedPlugins::Write(const wxString& name, const std::string& text) { WriteFile(m_Path + name, text); }

// Empty as long as nothing has written the file, because ReadFile() gives an empty text for a
// missing file.
std::string ScopedPlugins::Calls() const { return ReadFile(m_Log.Path() + wxS("calls.txt")); }

// Sends the log to a file in a temporary folder. The old mask is saved even when mask is -1, which
// means keep it, so the destructor can restore it in both cases.
LogCapture::LogCapture(int mask) : m_Mask(GetLogMask())
{
    m_File = fopen((m_Dir / wxS("test.log")).fn_str(), "w");
    SetLogFile(m_File);
    SetLogStartTime();
    if (mask != -1) SetLogMask(mask);
}

// Cuts each line after its first "] ", so "[stamp] text" becomes "text"; a line without that mark
// is kept whole.
std::vector<std::string> LogCapture::Messages() const
{
    std::vector<std::string> messages;
    for (const std::string& line : Lines())
    {
        const size_t stamp = line.find("] ");
        messages.push_back(stamp == std::string::npos ? line : line.substr(stamp + 2));
    }
    return messages;
}

LogCapture::~LogCapture()
{
    // The logger must let go of the file before fclose, or a later message would be written to a
    // closed stream.
    SetLogFile(nullptr);
    fclose(m_File);
    SetLogMask(m_Mask);
}

std::string LogCapture::Text() const { return ReadFile(m_Dir / wxS("test.log")); }

// Gives only lines that end with a newline: from "a\nb\nc" come a and b, while the unfinished c is
// left out.
std::vector<std::string> LogCapture::Lines() const
{
    std::vector<std::string> lines;
    const std::string text = Text();
    size_t start = 0, end;
    while ((end = text.find('\n', start)) != std::string::npos)
    {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Creates the missing folders of the path first and replaces an existing file. Binary mode keeps
// the bytes as given.
void WriteFile(const wxString& path, const std::string& text)
{
    wxFileName::Mkdir(wxFileName(path).GetPath(), 0755, wxPATH_MKDIR_FULL);
    std::ofstream out(path.ToStdString(), std::ios::binary | std::ios::trunc);
    out << text;
}

// A file that is missing or cannot be opened gives an empty text, just like an empty file.
std::string ReadFile(const wxString& path)
{
    std::ifstream in(path.ToStdString(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Answers messages in order: with two answers given, the third message gets the fallback. A
// fallback of -1 stands for none, and then the message is confirmed with the OK value of its kind,
// which differs between message boxes and dialogs.
MessageRecorder::MessageRecorder(std::vector<int> answers, int fallback)
    : m_Answers(std::move(answers)), m_Fallback(fallback)
{
    m_Previous = CMessageFunnel::SetResponder(
        [this](const MessageRequest& request)
        {
            m_Messages.push_back(request);
            // The message is already stored, so its own index is the size less one.
            const size_t index = m_Messages.size() - 1;
            if (index < m_Answers.size()) return m_Answers[index];
            if (m_Fallback != -1) return m_Fallback;
            return (request.kind == wxS("messagebox")) ? static_cast<int>(wxOK) : static_cast<int>(wxID_OK);
        });
}

// The responder holds a pointer to this object and must not outlive it. Nested recorders have to
// end in reverse order for the right one to come back.
MessageRecorder::~MessageRecorder() { CMessageFunnel::SetResponder(m_Previous); }

FakeDisplays::FakeDisplays(std::vector<Screen> screens) : m_Screens(std::move(screens)) {}
unsigned FakeDisplays::GetCount() const { return static_cast<unsigned>(m_Screens.size()); }
// The first screen in the list wins where screens overlap. Right and lower edges are outside: a
// screen at 0 with width 1920 holds x 1919 but not 1920.
int FakeDisplays::GetFromPoint(const wxPoint& point) const
{
    for (size_t i = 0; i < m_Screens.size(); ++i)
        if (m_Screens[i].geometry.Contains(point)) return static_cast<int>(i);
    return wxNOT_FOUND;
}
// Picks the screen that shares the largest area with the window. For a window of 800 x 600 at x
// 1620 on two screens of 1920 x 1080 side by side, the shares are 300 x 600 and 500 x 600, so the
// second screen is chosen.
int FakeDisplays::GetFromWindow(const wxWindow* window) const
{
    if (!window) return wxNOT_FOUND;
    const wxRect rect = window->GetScreenRect();
    int best = wxNOT_FOUND;
    long bestArea = 0;
    for (size_t i = 0; i < m_Screens.size(); ++i)
    {
        const wxRect common = m_Screens[i].geometry.Intersect(rect);
        const long area = static_cast<long>(common.GetWidth()) * common.GetHeight();
        // Strictly greater, so the earlier screen keeps a tie and a window that touches no screen
        // stays wxNOT_FOUND.
        if (area > bestArea)
        {
            bestArea = area;
            best = static_cast<int>(i);
        }
    }
    return best;
}
// at() throws for an index outside the list instead of reading past it, here and in the two
// methods below.
wxRect FakeDisplays::GetGeometry(unsigned index) const { return m_Screens.at(index).geometry; }
wxRect FakeDisplays::GetClientArea(unsigned index) const { return m_Screens.at(index).clientArea; }
bool FakeDisplays::IsPrimary(unsigned index) const { return m_Screens.at(index).primary; }

// The application is given a pointer to m_Displays, a member, so the destructor has to take it
// back. A null m_Context records that the application was changed and not a skin context.
ScopedDisplays::ScopedDisplays(std::vector<FakeDisplays::Screen> screens)
    : m_Displays(std::move(screens)), m_Context(nullptr)
{
    wxGetApp().SetDisplays(&m_Displays);
}
ScopedDisplays::ScopedDisplays(CSkinContext& context, std::vector<FakeDisplays::Screen> screens)
    : m_Displays(std::move(screens)), m_Context(&context)
{
    m_Context->SetDisplays(&m_Displays);
}
ScopedDisplays::~ScopedDisplays()
{
    if (m_Context)
        m_Context->SetDisplays(nullptr);
    else
        wxGetApp().SetDisplays(nullptr);
}

// The shell runs the command and only its standard output is returned. The exit status is dropped,
// and a command that could not be started gives an empty text.
std::string CommandOutput(const std::string& command)
{
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[4096];
        size_t read;
        while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, read);
        pclose(pipe);
    }
    return text;
}

// Runs a program and polls for its end. A failed fork returns the default result, and a program
// that cannot be executed looks like one that exited with code 127. argv[0] must be a path, as
// execv does not search PATH.
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                         int timeoutMs, const std::function<void(int pid)>& whileRunning, const wxString& errorFile)
{
    ProcessResult result;
    const pid_t pid = fork();
    if (pid < 0) return result;
    if (pid == 0)
    {
        if (!errorFile.empty())
        {
            const int fd = open(errorFile.fn_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) _exit(127);
            close(fd);
        }
        for (const auto& variable : env)
        {
            // A name ending in "!" with an empty value removes the variable: "DISPLAY!" unsets
            // DISPLAY. An empty value without the mark sets the variable to an empty text.
            if (variable.second.empty() && variable.first.back() == '!')
                unsetenv(variable.first.substr(0, variable.first.size() - 1).c_str());
            else
                setenv(variable.first.c_str(), variable.second.c_str(), 1);
        }
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    // Called on this thread before the waiting starts, so the time it takes is not counted in the
    // timeout.
    if (whileRunning) whileRunning(pid);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    for (;;)
    {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline)
        {
            // SIGKILL cannot be caught, so the blocking wait after it soon returns and no zombie
            // is left. Only timedOut is set then, not signaled.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            result.timedOut = true;
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFEXITED(status))
    {
        result.exited = true;
        result.exitCode = WEXITSTATUS(status);
    }
    else if (WIFSIGNALED(status))
    {
        result.signaled = true;
        result.signal = WTERMSIG(status);
    }
    return result;
}

wxString ProgramDir() { return wxString(wxS(SORVANDINE_PROGRAM_DIR)) + wxS("/"); }

// Copies hidden entries too and adds to whatever the target already holds. A source that cannot be
// opened leaves just the target folder.
void CopyTree(const wxString& from, const wxString& to)
{
    wxFileName::Mkdir(to, 0755, wxPATH_MKDIR_FULL);
    wxDir dir(from);
    if (!dir.IsOpened()) return;
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN); more; more = dir.GetNext(&name))
        wxCopyFile(from + wxS("/") + name, to + wxS("/") + name);
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_DIRS | wxDIR_HIDDEN); more; more = dir.GetNext(&name))
        CopyTree(from + wxS("/") + name, to + wxS("/") + name);
}

wxString MakeProgramCopy(const TempDir& dir)
{
    const wxString target = dir / wxS("program/");
    wxFileName::Mkdir(target, 0755, wxPATH_MKDIR_FULL);
    // The program's own start with the tests' way of answering its questions (program/).
    const wxString exe = wxS(SORVANDINE_SCRIPTED_PROGRAM);
    // A hard link works only within one file system, hence the copy as the other way. The link
    // shares its contents with the built program, so a test must not write into it.
    if (link(exe.fn_str(), (target + wxS("Sorvandine2")).fn_str()) != 0)
    {
        wxCopyFile(exe, target + wxS("Sorvandine2"));
        chmod((target + wxS("Sorvandine2")).fn_str(), 0755);
    }
    for (const wxString folder : {wxS("resources"), wxS("skins"), wxS("plugins"), wxS("scripts"), wxS("locale")})
        CopyTree(ProgramDir() + folder, target + folder);
    return target;
}

// The condition is tested before the clock, so one that already holds succeeds even with a timeout
// of 0. The deadline is looked at only between rounds, and a slow handler can overrun it.
bool WaitFor(const std::function<bool()>& pred, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!pred())
    {
        if (std::chrono::steady_clock::now() > deadline) return false;
        if (wxTheApp)
        {
            // Without this, events queued for this thread would not be handled while it waits.
            // Their handlers run inside this call and may change what the caller holds.
            wxTheApp->ProcessPendingEvents();
            wxYield();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

wxMemoryBuffer Buffer(const std::string& bytes)
{
    wxMemoryBuffer buffer;
    buffer.AppendData(bytes.data(), bytes.size());
    return buffer;
}

// The length is passed along, so zero bytes inside the buffer survive.
std::string BytesOf(const wxMemoryBuffer& buffer)
{
    return std::string(static_cast<const char*>(buffer.GetData()), buffer.GetDataLen());
}

// Points the configuration, log and backup folders at one folder and remembers all three for the
// destructor.
ScopedConfigFolder::ScopedConfigFolder(const wxString& folder)
    : m_Config(wxGetApp().GetPath(PATH_CONFIG)), m_Log(wxGetApp().GetPath(PATH_LOG)),
      m_Backups(wxGetApp().GetPath(PATH_BACKUPS))
{
    wxGetApp().SetFolders({folder, folder, folder});
}

ScopedConfigFolder::~ScopedConfigFolder() { wxGetApp().SetFolders({m_Config, m_Log, m_Backups}); }

ScopedAppObjects::ScopedAppObjects() : m_Config(new CConfig), m_Window(new CControlWindow), m_Store(new CComponentStore)
{
    // Stopped so that periodic ticks do not run in the middle of a test.
    m_Window->GetTimer(TIMER_TICK).Stop();
    CSorvandine& app = wxGetApp();
    app.SetConfig(m_Config);
    app.SetControlWindow(m_Window);
    app.SetComponentStore(m_Store);
}

ScopedAppObjects::~ScopedAppObjects()
{
    // The application deletes them; events still queued for the window are dropped with it.
    CSorvandine& app = wxGetApp();
    // Taken down in the reverse order of the constructor, with the configuration last.
    app.SetComponentStore(nullptr);
    app.SetControlWindow(nullptr);
    app.SetConfig(nullptr);
}

CommandRecorder::CommandRecorder(CControlWindow& window, bool passOn) : m_Window(window), m_PassOn(passOn)
{
    Bind(wxEVT_CONTROL_COMMAND, &CommandRecorder::OnCommand, this);
    // A pushed handler stands in front of the window's own, so the recorder sees each command
    // first.
    m_Window.PushEventHandler(this);
}

// Takes out this handler wherever it stands in the chain. The window must still exist here, so the
// recorder has to end before it.
CommandRecorder::~CommandRecorder() { m_Window.RemoveEventHandler(this); }

void CommandRecorder::OnCommand(wxCommandEvent& event)
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        // The client data is read as an action for this one command only; for others its type is
        // not known here. The name is copied, so the record does not depend on how long the action
        // lives.
        const auto* action =
            event.GetId() == ID_CMD_RUN_ACTION ? static_cast<CAction*>(event.GetClientData()) : nullptr;
        m_Commands.push_back({event.GetId(), event.GetString(), event.GetExtraLong(), wxIsMainThread(), event.GetInt(),
                              action ? action->Name : wxString()});
    }
    // Skip lets the event go on to the window; without it the command ends here. The lock is
    // released by then.
    if (m_PassOn) event.Skip();
}

// Returns a copy made under the lock, so commands that arrive later do not disturb the caller.
std::vector<RecordedCommand> CommandRecorder::Commands() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Commands;
}

size_t CommandRecorder::Count(int id) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    size_t count = 0;
    for (const RecordedCommand& command : m_Commands)
        if (command.id == id) ++count;
    return count;
}

// Tells whether a child has ended without reaping it: WNOWAIT leaves its status for a later
// waitpid, such as the one in RunProcess().
bool ChildEnded(int pid)
{
    siginfo_t info{};
    // With WNOHANG, waitid also returns 0 while the child still runs, and si_pid is then 0; the
    // comparison tells the two apart. A process that is not a child gives false.
    return waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}
} // namespace Test
