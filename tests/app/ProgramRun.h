// Tests of the application core: one start of the real program, from a private copy of the program
// folder with a private home, with scripted answers to its questions.
#pragma once

#include "support/TestSupport.h"

#include <wx/filename.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

/// The number after a label in a report such as xwininfo's ("Absolute upper-left X:  120"); -1 when the
/// label is missing.
inline int ReportField(const std::string& report, const std::string& label)
{
    const size_t at = report.find(label);
    return at == std::string::npos ? -1 : std::atoi(report.c_str() + at + label.size());
}

/// One start of the real program from a private copy of the program folder, with a private home.
class ProgramRun
{
public:
    ProgramRun() : m_Program(::Test::MakeProgramCopy(m_Dir)), m_Home(m_Dir / wxS("home/"))
    {
        wxFileName::Mkdir(m_Home + wxS(".config"), 0755, wxPATH_MKDIR_FULL);
    }

    wxString Program() const { return m_Program; }
    wxString Home() const { return m_Home; }
    /// Where the settings and the log are looked for (the folder rule's answer unless changed).
    wxString ConfigFolder() const { return m_Config.empty() ? m_Home + wxS(".config/.sorvandine2/") : m_Config; }
    void SetConfigFolder(const wxString& folder) { m_Config = folder; }
    /// Where the log is looked for: the configuration folder unless changed (as the log option changes it).
    wxString LogFolder() const { return m_LogFolder.empty() ? ConfigFolder() : m_LogFolder; }
    void SetLogFolder(const wxString& folder) { m_LogFolder = folder; }
    wxString LogPath() const { return LogFolder() + wxS("sorvandine2.log"); }
    /// Questions show their real dialogs and wait for the user (no scripted answers).
    void UseRealDialogs() { m_RealDialogs = true; }
    /// The runtime folder the program is given ($XDG_RUNTIME_DIR); by default it has none, so that the
    /// runs of parallel tests never share one (the program then keeps its socket in the configuration folder).
    void SetRuntimeFolder(const wxString& folder) { m_Runtime = folder; }
    /// The X display the program runs on (by default the test's own).
    void SetDisplay(const std::string& name) { m_Display = name; }
    /// One more variable of the program's environment (an empty value with a name ending in "!" unsets it).
    void SetVariable(const std::string& name, const std::string& value) { m_Variables[name] = value; }
    /// Runs the program with at most this much memory: its address space limited by prlimit, or, in a
    /// build with AddressSanitizer (whose shadow memory needs an unlimited address space), its resident
    /// memory limited by the sanitizer, which ends it with a report beyond that.
    void SetMemoryLimit(size_t megabytes) { m_MemoryLimitMB = megabytes; }
    /// The environment the program runs with.
    std::map<std::string, std::string> Environment(const std::string& answers = "") const
    {
        std::map<std::string, std::string> env = {
            {"HOME", m_Home.ToStdString()},
            {m_RealDialogs ? "SORVANDINE2_TEST_ANSWERS!" : "SORVANDINE2_TEST_ANSWERS", m_RealDialogs ? "" : answers},
            {"SORVANDINE2_TEST_MESSAGES", MessagesPath().ToStdString()},
        };
        if (m_Runtime.empty())
            env["XDG_RUNTIME_DIR!"] = "";
        else
            env["XDG_RUNTIME_DIR"] = m_Runtime.ToStdString();
        if (!m_Display.empty()) env["DISPLAY"] = m_Display;
        for (const auto& variable : m_Variables) env[variable.first] = variable.second;
#ifdef __SANITIZE_ADDRESS__
        if (m_MemoryLimitMB)
        {
            const char* options = getenv("ASAN_OPTIONS");
            env["ASAN_OPTIONS"] = std::string(options && *options ? std::string(options) + ":" : "") +
                                  "hard_rss_limit_mb=" + std::to_string(m_MemoryLimitMB) +
                                  ":max_allocation_size_mb=" + std::to_string(m_MemoryLimitMB);
        }
#endif
        return env;
    }
    /// The command that starts the program (before its arguments): the executable, behind prlimit when a
    /// memory limit applies to it.
    std::vector<std::string> Command() const
    {
        std::vector<std::string> command;
#ifndef __SANITIZE_ADDRESS__
        if (m_MemoryLimitMB)
            command = {"/usr/bin/prlimit", "--as=" + std::to_string(m_MemoryLimitMB * 1024 * 1024), "--"};
#endif
        command.push_back((m_Program + wxS("Sorvandine2")).ToStdString());
        return command;
    }
    wxString MessagesPath() const { return m_Dir / wxS("messages.txt"); }
    std::string Log() const { return ::Test::ReadFile(LogPath()); }
    std::string Messages() const { return ::Test::ReadFile(MessagesPath()); }
    /// What the last run wrote to standard error.
    std::string Errors() const { return ::Test::ReadFile(m_Dir / wxS("stderr.txt")); }

    /// Starts the program; when its log or its standard error shows the text (by default the report of
    /// being started), calls beforeStop with its pid (when given) and sends stopSignal (0: let it run to its
    /// end). Waits at most 30 s for the end after
    /// that. A log file left by an earlier run is removed first; whatever else a test put at its name stays.
    ::Test::ProcessResult Run(const std::vector<std::string>& args, const std::string& answers, int stopSignal,
                              bool* started = nullptr, const std::string& until = "Sorvandine2 started",
                              const std::function<void(int pid)>& beforeStop = nullptr)
    {
        std::vector<std::string> argv = Command();
        argv.insert(argv.end(), args.begin(), args.end());
        const std::map<std::string, std::string> env = Environment(answers);
        struct stat info;
        if (lstat(LogPath().fn_str(), &info) == 0 && S_ISREG(info.st_mode)) wxRemoveFile(LogPath());
        wxRemoveFile(m_Dir / wxS("stderr.txt"));
        bool sawStart = false;
        auto result = ::Test::RunProcess(
            argv, env, 30000,
            [&](int pid)
            {
                if (!stopSignal) return;
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (std::chrono::steady_clock::now() < deadline)
                {
                    if (Log().find(until) != std::string::npos || Errors().find(until) != std::string::npos)
                    {
                        sawStart = true;
                        break;
                    }
                    int status;
                    if (waitpid(pid, &status, WNOHANG) == pid) return; // ended on its own (reaped: result lost)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
                if (beforeStop) beforeStop(pid);
                kill(pid, stopSignal);
            },
            m_Dir / wxS("stderr.txt"));
        if (started) *started = sawStart;
        return result;
    }

private:
    ::Test::TempDir m_Dir;
    wxString m_Program;
    wxString m_Home;
    wxString m_Config;
    wxString m_LogFolder;
    bool m_RealDialogs = false;
    wxString m_Runtime;
    std::string m_Display;
    std::map<std::string, std::string> m_Variables;
    size_t m_MemoryLimitMB = 0;
};
