// Tests of the application object: the folder rule, GetPath, and the real program's start-up and
// shut-down in a child process (settings file, log, layouts, instance check, signals).
#include "app/Sorvandine.h"
#include "platform/Process.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <regex>
#include <sstream>
#include <thread>

#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using ::Test::TempDir;

// Runs the folder rule over a table of cases. An ini file beside the executable wins, even over a
// home with .config; next comes .config/.sorvandine2/ when .config exists, and else .sorvandine2/
// in the home itself. Log and backups follow the folder found this way unless their own option
// names another; the configuration option moves neither of them.
TEST(Folders, RuleTable)
{
    TempDir dir;
    const wxString program = dir / wxS("prog/");
    const wxString homeWithConfig = dir / wxS("home1/");
    const wxString homeBare = dir / wxS("home2/");
    const wxString programWithIni = dir / wxS("portable/");
    wxFileName::Mkdir(program, 0755, wxPATH_MKDIR_FULL);
    wxFileName::Mkdir(homeWithConfig + wxS(".config"), 0755, wxPATH_MKDIR_FULL);
    // This home is left without .config, which is what sends the rule to its last choice.
    wxFileName::Mkdir(homeBare, 0755, wxPATH_MKDIR_FULL);
    ::Test::WriteFile(programWithIni + wxS("sorvandine2.ini"), "");

    // The values stand in the order of ResolveFolders' arguments, then the three folders expected.
    // An empty text means that the option was not given.
    struct Case
    {
        const char* name;
        wxString program, home, log, backup, config;
        wxString expectConfig, expectLog, expectBackups;
    };
    // Overrides come with and without a closing slash, and the results carry exactly one: "logs"
    // becomes "logs/", while "bk/" stays "bk/".
    const Case cases[] = {
        {"ini beside the executable", programWithIni, homeWithConfig, "", "", "", programWithIni, programWithIni,
         programWithIni + wxS("backups/")},
        {".config present", program, homeWithConfig, "", "", "", homeWithConfig + wxS(".config/.sorvandine2/"),
         homeWithConfig + wxS(".config/.sorvandine2/"), homeWithConfig + wxS(".config/.sorvandine2/backups/")},
        {"no .config", program, homeBare, "", "", "", homeBare + wxS(".sorvandine2/"), homeBare + wxS(".sorvandine2/"),
         homeBare + wxS(".sorvandine2/backups/")},
        {"config moves only the configuration", program, homeBare, "", "", dir / wxS("elsewhere"),
         dir / wxS("elsewhere/"), homeBare + wxS(".sorvandine2/"), homeBare + wxS(".sorvandine2/backups/")},
        {"log and backup overrides", program, homeBare, dir / wxS("logs"), dir / wxS("bk/"), "",
         homeBare + wxS(".sorvandine2/"), dir / wxS("logs/"), dir / wxS("bk/")},
    };
    for (const Case& c : cases)
    {
        // The test makes home2/ but not the .sorvandine2 folder in it, so the folder examined
        // after the loop can only come from these calls.
        const ProgramFolders folders = CSorvandine::ResolveFolders(c.program, c.home, c.log, c.backup, c.config, true);
        EXPECT_EQ(folders.config, c.expectConfig) << c.name;
        EXPECT_EQ(folders.log, c.expectLog) << c.name;
        EXPECT_EQ(folders.backups, c.expectBackups) << c.name;
    }
    // The created configuration folder is private to the user.
    struct stat info;
    ASSERT_EQ(stat((homeBare + wxS(".sorvandine2")).fn_str(), &info), 0);
    // The mask drops the file type bits and keeps the nine permission bits, so the comparison is
    // with the permissions alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// Checks which base each kind of path has. The user's skins, the user's locale, configuration, log
// and backups come from the folders set here; the other kinds lie below the folder of the running
// executable, which is the test program's own.
TEST(Folders, GetPathKinds)
{
    CSorvandine& app = wxGetApp();
    app.SetFolders({wxS("/cfg/"), wxS("/logs/"), wxS("/bk/")});
    const wxString program = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath() + wxS("/");
    EXPECT_EQ(app.GetPath(PATH_PROGRAM), program);
    EXPECT_EQ(app.GetPath(PATH_RESOURCES), program + wxS("resources/"));
    EXPECT_EQ(app.GetPath(PATH_SKINS), program + wxS("skins/"));
    EXPECT_EQ(app.GetPath(PATH_USER_SKINS), wxS("/cfg/skins/"));
    EXPECT_EQ(app.GetPath(PATH_PLUGINS), program + wxS("plugins/"));
    EXPECT_EQ(app.GetPath(PATH_LOCALE), program + wxS("locale/"));
    EXPECT_EQ(app.GetPath(PATH_USER_LOCALE), wxS("/cfg/locale/"));
    EXPECT_EQ(app.GetPath(PATH_SCRIPTS), program + wxS("scripts/"));
    EXPECT_EQ(app.GetPath(PATH_CONFIG), wxS("/cfg/"));
    EXPECT_EQ(app.GetPath(PATH_LOG), wxS("/logs/"));
    EXPECT_EQ(app.GetPath(PATH_BACKUPS), wxS("/bk/"));
    // 11 and -1 name no kind and fall back to the program folder instead of failing.
    EXPECT_EQ(app.GetPath(11), program);
    EXPECT_EQ(app.GetPath(-1), program);
    // The application object is shared with the other tests of this process, so the made-up
    // folders must not stay. The checks above are expectations, not assertions, so this line is
    // reached even after one of them fails.
    app.SetFolders({});
}

// Crashes a forked child with the program's handler in place and examines it from the parent. The
// child must leave a record and still end by the original signal, so that whoever waits for the
// process sees the real cause and not an ordinary exit.
TEST(CrashRecord, FatalSignalWritesTheRecordAndEndsByThatSignal)
{
    TempDir dir;
    for (int sig : {SIGSEGV, SIGABRT})
    {
        // The crash has to happen in a child, since the signal would otherwise end the test
        // program with all its remaining tests.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
        {
            // The folder is set before the handler is installed, so a crash from then on already
            // has a place for its record.
            Platform::SetCrashReportFolder(dir.Path());
            Platform::InstallFatalSignalHandler(CSorvandine::ExceptionFilter);
            if (sig == SIGSEGV)
            {
                // The volatile target keeps the compiler from dropping the write through the null
                // pointer. If the write did not raise SIGSEGV, the abort below would end the child
                // and the signal check would fail.
                volatile int* nowhere = nullptr;
                *nowhere = 1;
            }
            abort();
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), sig);
        // Both passes use the same folder, so the second finds the first one's record there. The
        // signal number in the text shows that the record belongs to this crash.
        const std::string record = ::Test::ReadFile(dir / wxS("sorvandine2-crash.txt"));
        EXPECT_NE(record.find("crashed: signal " + std::to_string(sig)), std::string::npos) << record;
        EXPECT_NE(record.find("Backtrace:"), std::string::npos);
    }
}

namespace
{
/// Recurses until the stack runs out (depth is never reached); each frame keeps a buffer alive.
__attribute__((noinline)) int RecurseDeeply(size_t depth, volatile char* previous)
{
    // The volatile buffer makes each call really take at least 512 bytes of stack, however the
    // compiler optimizes.
    volatile char frame[512];
    // Reading the caller's buffer through the pointer ties each frame to the one before it, so the
    // buffers cannot be merged into one.
    frame[0] = static_cast<char>(previous ? previous[0] + 1 : 0);
    if (depth == 0) return frame[0];
    // The addition happens after the inner call returns, so this is no tail call that could be
    // turned into a loop with constant stack use.
    return RecurseDeeply(depth - 1, frame) + frame[1];
}
} // namespace

// When the stack has run out, an ordinary handler has no room to run: the kernel needs a separate
// signal stack for it. The record and its backtrace show that the installed handler gets by in
// that state too.
TEST(CrashRecord, StackOverflowStillWritesTheRecord)
{
    TempDir dir;
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        Platform::SetCrashReportFolder(dir.Path());
        Platform::InstallFatalSignalHandler(CSorvandine::ExceptionFilter);
        // A small stack limit makes the overflow come soon.
        struct rlimit limit = {1 << 20, 1 << 20};
        // 1 << 20 is 1 MiB, so frames of at least 512 bytes fill it within 2048 calls. The limit
        // is set in the child only and leaves the parent's stack alone.
        setrlimit(RLIMIT_STACK, &limit);
        // -1 converted to size_t is the greatest depth, out of reach before the stack ends. _exit
        // would leave the child without running the exit handlers it inherited from the test
        // program.
        _exit(RecurseDeeply(static_cast<size_t>(-1), nullptr));
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    const std::string record = ::Test::ReadFile(dir / wxS("sorvandine2-crash.txt"));
    EXPECT_NE(record.find("crashed: signal " + std::to_string(SIGSEGV)), std::string::npos) << record;
    EXPECT_NE(record.find("Backtrace:"), std::string::npos) << record;
}

// Puts a symbolic link where the record would go and then lets a child abort. The file the link
// points to must keep its text, and the child must still end by SIGABRT although it could not use
// the record's name.
TEST(CrashRecord, APlantedLinkIsNotFollowed)
{
    TempDir dir;
    const wxString target = dir / wxS("precious.txt");
    ::Test::WriteFile(target, "precious");
    ASSERT_EQ(symlink(target.fn_str(), (dir / wxS("sorvandine2-crash.txt")).fn_str()), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        Platform::SetCrashReportFolder(dir.Path());
        Platform::InstallFatalSignalHandler(CSorvandine::ExceptionFilter);
        abort();
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    EXPECT_EQ(::Test::ReadFile(target), "precious");
}

#include "app/ProgramRun.h"

namespace
{
// Matches a line such as "9:05:07 PM: [0:00:01.234] text" or "21:05:07: [0:00:01.234] text": the
// AM/PM part is optional because the form of the clock time depends on the locale.
const std::regex LOG_LINE(R"(^\d\d?:\d\d:\d\d( [AP]M)?: \[\d+:\d\d:\d\d\.\d\d\d\] .*$)");
} // namespace

// Stops a fresh first start once with SIGTERM and once with SIGINT. Both must lead through the
// ordinary shut-down: exit code 0 and the closing log lines in their order, not an end by the
// signal.
TEST(Startup, FirstStartCreatesSettingsAndLogAndEndsCleanlyOnSignals)
{
    for (int stopSignal : {SIGTERM, SIGINT})
    {
        ProgramRun run;
        bool started = false;
        const auto result = run.Run({"--verbose"}, "", stopSignal, &started);
        ASSERT_TRUE(started) << run.Log();
        EXPECT_TRUE(result.exited) << "signal " << result.signal;
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_TRUE(wxFileName::FileExists(run.ConfigFolder() + wxS("sorvandine2.ini")));
        const std::string log = run.Log();
        size_t start = 0, end;
        int lines = 0;
        while ((end = log.find('\n', start)) != std::string::npos)
        {
            const std::string line = log.substr(start, end - start);
            // The start moves on before the line is judged, so that a skipped line cannot hold the
            // loop in place.
            start = end + 1;
            // A message with a line break of its own continues on lines without a stamp.
            if (line.empty() || !isdigit(static_cast<unsigned char>(line[0]))) continue;
            EXPECT_TRUE(std::regex_match(line, LOG_LINE)) << line;
            ++lines;
        }
        // Requires a few stamped lines; a log without any would otherwise pass the loop above with
        // nothing checked.
        EXPECT_GE(lines, 3);
        // Shut-down order: every calendar handler goes with the store before the plug-in libraries.
        const size_t store = log.find("Component store deleted");
        const size_t plugins = log.find("Plug-ins unloaded");
        const size_t ended = log.find("Sorvandine2 ended");
        ASSERT_NE(store, std::string::npos);
        ASSERT_NE(plugins, std::string::npos);
        EXPECT_LT(store, plugins);
        EXPECT_LT(plugins, ended);
        EXPECT_TRUE(run.Messages().empty()) << run.Messages();
    }
}

// Uses a text that cannot be parsed to force a message at a time when there is no log file yet,
// and then checks that each message went to one place only: the early one to standard error, the
// later start line to the file.
TEST(Startup, LinesLoggedBeforeTheLogFileOpensGoToStandardError)
{
    // The command line is parsed before the log file exists; an execute text that does not parse is
    // reported while parsing.
    ProgramRun run;
    bool started = false;
    const auto result = run.Run({"--execute", "Unparsed call"}, "", SIGTERM, &started);
    ASSERT_TRUE(started) << run.Log();
    EXPECT_TRUE(result.exited);
    std::vector<std::string> early;
    std::istringstream errors(run.Errors());
    // Only lines in the log's own format are collected, because libraries may write to standard
    // error as well.
    for (std::string line; std::getline(errors, line);)
        if (std::regex_match(line, LOG_LINE)) early.push_back(line);
    ASSERT_FALSE(early.empty()) << run.Errors();
    EXPECT_TRUE(std::any_of(early.begin(), early.end(),
                            [](const std::string& line) { return line.find("Unparsed call") != std::string::npos; }))
        << run.Errors();
    // Once the file is open, lines go there only.
    EXPECT_EQ(run.Log().find("Unparsed call"), std::string::npos);
    EXPECT_NE(run.Log().find("Sorvandine2 started"), std::string::npos);
    EXPECT_EQ(run.Errors().find("Sorvandine2 started"), std::string::npos);
}

// Starts the program twice in the same folders, so both runs write to the same log path. The
// second log must hold one start line; with appending it would hold two.
TEST(Startup, LogIsTruncatedAtEveryStart)
{
    ProgramRun run;
    ASSERT_TRUE(run.Run({}, "", SIGTERM).exited);
    const std::string first = run.Log();
    ASSERT_TRUE(run.Run({}, "", SIGTERM).exited);
    const std::string second = run.Log();
    auto count = [](const std::string& text)
    {
        // Moving one character past a hit keeps the next search from finding the same place again.
        size_t n = 0, at = 0;
        while ((at = text.find("Sorvandine2 started", at)) != std::string::npos) ++n, ++at;
        return n;
    };
    EXPECT_EQ(count(first), 1u);
    EXPECT_EQ(count(second), 1u);
}

// A write beyond RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process; only when the
// signal is ignored or handled does the write fail with an error instead. The clean exit code
// shows that the program gets the error and goes on with its shut-down.
TEST(Startup, AFileSizeLimitMakesWritesFailInsteadOfEndingTheProgram)
{
    // Once started, the program may not grow any file beyond the size its log has: the lines of the
    // shut-down that follows cannot be written, and it still ends as usual.
    ProgramRun run;
    bool started = false;
    const auto result = run.Run({}, "", SIGTERM, &started, "Sorvandine2 started",
                                [&](int pid)
                                {
                                    struct stat log;
                                    ASSERT_EQ(stat(run.LogPath().fn_str(), &log), 0);
                                    // The soft limit equals the log's present size, so the next
                                    // byte appended is already too much. The hard limit stays
                                    // unlimited.
                                    const struct rlimit limit = {static_cast<rlim_t>(log.st_size), RLIM_INFINITY};
                                    // prlimit changes the limit of the running child from outside,
                                    // which setrlimit cannot do.
                                    ASSERT_EQ(prlimit(pid, RLIMIT_FSIZE, &limit, nullptr), 0);
                                });
    ASSERT_TRUE(started);
    EXPECT_TRUE(result.exited) << "signal " << result.signal;
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(run.Log().find("Sorvandine2 ended"), std::string::npos); // the limit held
}

// Sets two faults of the layout files side by side. A missing file is reported with the folder and
// ends the start with a non-zero code; a file that is present but not an archive lets the program
// start and end normally, without a message.
TEST(Startup, MissingLayoutEndsStartupDamagedOneDoesNot)
{
    {
        ProgramRun run;
        ASSERT_TRUE(wxRemoveFile(run.Program() + wxS("resources/options.xrs")));
        // No stop signal is passed, since the program is expected to end by itself.
        const auto result = run.Run({}, "", 0);
        EXPECT_TRUE(result.exited);
        EXPECT_NE(result.exitCode, 0);
        const std::string messages = run.Messages();
        EXPECT_NE(messages.find("messagebox\tError .:. Sorvandine2\tUnable to load resources from path:\t" +
                                (run.Program() + wxS("resources/")).ToStdString()),
                  std::string::npos)
            << messages;
    }
    {
        ProgramRun run;
        ::Test::WriteFile(run.Program() + wxS("resources/print.xrs"), "this is not a zip archive");
        bool started = false;
        const auto result = run.Run({}, "", SIGTERM, &started);
        EXPECT_TRUE(started);
        EXPECT_TRUE(result.exited);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_TRUE(run.Messages().empty()) << run.Messages();
    }
}

TEST(Startup, ReadOnlySettingsFileWarnsAndRuns)
{
    ProgramRun run;
    // As root every regular file is writable; a read-only kernel setting stands in for the settings file.
    const wxString config = run.Program() + wxS("../rocfg/");
    wxFileName::Mkdir(config, 0700, wxPATH_MKDIR_FULL);
    // The link gives the settings file's name a target that can be read but not written, even by
    // root. Changing the mode of a regular file would not do, because root passes permission
    // checks.
    ASSERT_EQ(symlink("/proc/sys/kernel/ostype", (config + wxS("sorvandine2.ini")).fn_str()), 0);
    // Checks the premise: if this file were writable here, the warning could not be expected.
    ASSERT_NE(access("/proc/sys/kernel/ostype", W_OK), 0);
    bool started = false;
    const auto result = run.Run({"-c", config.ToStdString()}, "", SIGTERM, &started);
    EXPECT_TRUE(started);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 0);
    const std::string messages = run.Messages();
    // The expected text holds a backslash and an n where the message has a line break, which is
    // how a message of several lines stays on one line of the messages file.
    EXPECT_NE(messages.find("The configuration file is not writable:\t" +
                            (config + wxS("sorvandine2.ini")).ToStdString() +
                            "\\n\\nMake sure that it has correct permissions.\\n\\nYou won't be able to store any "
                            "settings permanently."),
              std::string::npos)
        << messages;
}

// Neither missing/ nor deeper/ exists, and the test does not make them. The program must name the
// file it could not create and end with a non-zero code instead of running without settings.
TEST(Startup, SettingsFileThatCannotBeCreatedEndsStartup)
{
    ProgramRun run;
    const wxString config = run.Program() + wxS("../missing/deeper/");
    const auto result = run.Run({"-c", config.ToStdString()}, "", 0);
    EXPECT_TRUE(result.exited);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(run.Messages().find("Unable to create configuration file:\t" + config.ToStdString() +
                                  "sorvandine2.ini\\n\\nMake sure that the folder has write permissions."),
              std::string::npos)
        << run.Messages();
}

// Runs three processes over one home. While the first is running, the second asks and is told no,
// so it must end with a non-zero code. The third is started with --multiple and must run without
// asking. The first is stopped last, so it is there during both.
TEST(Startup, SecondInstanceAsksAndNoEndsIt)
{
    ProgramRun run;
    ::Test::ProcessResult second, multiple;
    // Keep the first instance running while the others start.
    std::vector<std::string> argv = {(run.Program() + wxS("Sorvandine2")).ToStdString()};
    const std::map<std::string, std::string> baseEnv = {{"HOME", run.Home().ToStdString()}};
    // The callback runs while the first instance is alive, so everything that needs a running
    // instance happens inside it. Its time limit of 60 s has to cover the waits and runs nested in
    // it.
    auto firstRun = ::Test::RunProcess(
        argv, baseEnv, 60000,
        [&](int pid)
        {
            // An assertion inside the lambda leaves only the lambda; the checks after this run are
            // still made.
            ASSERT_TRUE(
                ::Test::WaitFor([&] { return run.Log().find("Sorvandine2 started") != std::string::npos; }, 20000));
            auto env = baseEnv;
            env["SORVANDINE2_TEST_MESSAGES"] = run.MessagesPath().ToStdString();
            env["SORVANDINE2_TEST_ANSWERS"] = "no";
            second = ::Test::RunProcess(argv, env, 20000);
            const std::string asked = ::Test::ReadFile(run.MessagesPath());
            EXPECT_NE(asked.find("askyesno\tQuestion .:. Sorvandine2\tDo you want to start another "
                                 "instance?\tSorvandine seems to be "
                                 "already running. You can start another instance by selecting 'Yes'.\t5104"),
                      std::string::npos)
                << asked;
            // Clears the second instance's question, so that the check for an empty file further
            // down speaks of the third instance alone.
            wxRemoveFile(run.MessagesPath());
            env["SORVANDINE2_TEST_ANSWERS"] = "";
            // The second instance logs into a folder of its own: it is stopped once it has started (a signal
            // before its handlers are in place would end it by that signal, however slow the machine).
            const wxString secondLog = run.Home() + wxS("second-log/");
            wxFileName::Mkdir(secondLog, 0700, wxPATH_MKDIR_FULL);
            for (const char* arg : {"--multiple", "-l"}) argv.push_back(arg);
            argv.push_back(secondLog.ToStdString());
            multiple = ::Test::RunProcess(
                argv, env, 30000,
                [&](int second)
                {
                    EXPECT_TRUE(::Test::WaitFor(
                        [&] {
                            return ::Test::ReadFile(secondLog + wxS("sorvandine2.log")).find("Sorvandine2 started") !=
                                   std::string::npos;
                        },
                        20000));
                    // This pid is the third instance's; the parameter hides the outer result of
                    // the same name.
                    kill(second, SIGTERM);
                });
            EXPECT_TRUE(::Test::ReadFile(run.MessagesPath()).empty()) << "multiple: no question";
            kill(pid, SIGTERM);
        });
    EXPECT_TRUE(second.exited);
    // Declining the question is not a successful start, so the exit code differs from that of an
    // ordinary end.
    EXPECT_NE(second.exitCode, 0);
    EXPECT_TRUE(multiple.exited);
    EXPECT_EQ(multiple.exitCode, 0);
    EXPECT_TRUE(firstRun.exited);
    EXPECT_EQ(firstRun.exitCode, 0);
}

// With no other instance to hand the action to, the program has to start and run it itself. Mark
// is defined by a file in the scripts folder, so the action can only work after the scripts have
// been loaded.
TEST(Startup, ExecuteWithoutARunningInstanceRunsTheActionOnceStarted)
{
    struct Case
    {
        std::string action;
        std::string waitFor; ///< the log line the run waits for
        bool marked;         ///< whether the script function ran
    };
    // The first action has one argument in single and one in double quotes, and both must reach
    // the function without their quotes: "marked from the command line twice". The second has no
    // parentheses and so is no call.
    const Case cases[] = {
        {"Mark('from the command line', \"twice\")", "marked from the command line twice", true},
        // A text that does not parse holds nothing (the log is not open yet to say why); the program
        // starts all the same.
        {"Mark", "Sorvandine2 started", false},
    };
    for (const Case& c : cases)
    {
        ProgramRun run;
        ::Test::WriteFile(run.Program() + wxS("scripts/mark.lua"),
                          "function Mark(what, how) Sorvandine_Log('marked ' .. what .. ' ' .. how) end\n");
        bool seen = false;
        run.Run({"-e", c.action}, "", SIGTERM, &seen, c.waitFor);
        const std::string log = run.Log();
        EXPECT_TRUE(seen) << c.action << "\n" << log;
        // The function logs "marked " with a space after it; for the unparsed action, that text
        // must be absent although the script file was loaded.
        EXPECT_EQ(log.find("marked ") != std::string::npos, c.marked) << c.action << "\n" << log;
    }
}

namespace
{
/// Writes the settings file into the run's configuration folder (made private to the user).
void WriteSettings(const ProgramRun& run, const std::string& text)
{
    // Mode 0700 is what the program itself asks of the folder, so no run prepared here sets off
    // the warning about folders that others can write to.
    wxFileName::Mkdir(run.ConfigFolder(), 0700, wxPATH_MKDIR_FULL);
    ::Test::WriteFile(run.ConfigFolder() + wxS("sorvandine2.ini"), text);
}

/// Lists whose Count runs far beyond the groups written: two calendars, one hot key, two windows.
const std::string HUGE_COUNTS = "[GlobalSettings]\nFirstRun=0\n"
                                "[Calendars]\nCount=2000000000\n"
                                "[Calendars/Calendar1]\nName=Home\nPlugin=iCalendar Format\n"
                                "[Calendars/Calendar2]\nName=Work\nPlugin=iCalendar Format\n"
                                "[Hotkeys]\nCount=2000000000\n"
                                "[Hotkeys/Hotkey1]\nKeyCode=112\nModifier=3\nFunction=Hotkey_Show\n"
                                "[ActiveSkins]\nCount=2000000000\n"
                                "[ActiveSkins/Window1]\nSkin=Shadow4\nName=Calendar\n"
                                "[ActiveSkins/Window2]\nSkin=Shadow4\nName=Todo List\n";

/// The names of the calendars the log shows being read ("Calendar Handler: <name>" lines, debug level).
std::vector<std::string> CalendarsRead(const std::string& log)
{
    // Static, so the expression is compiled once and not on each call.
    static const std::regex HANDLER(R"(DEBUG: Calendar Handler: (.*))");
    std::vector<std::string> names;
    std::istringstream lines(log);
    std::smatch match;
    for (std::string line; std::getline(lines, line);)
        if (std::regex_search(line, match, HANDLER)) names.push_back(match[1]);
    return names;
}

std::string Octal(unsigned mode)
{
    // Four octal digits and the closing zero need five characters. Zero padding gives a fixed
    // width, as the log prints modes: 0700 becomes "0700" and 01777 becomes "1777".
    char text[8];
    snprintf(text, sizeof text, "%04o", mode);
    return text;
}

bool IsEmptyFolder(const wxString& folder)
{
    std::error_code error;
    // The error code form does not throw. A folder that is missing or cannot be read sets the
    // error and gives false, so it never passes as an empty one.
    return std::filesystem::is_empty(folder.ToStdString(), error) && !error;
}
} // namespace

// Each count is 2000000000, while at most two groups are written per list. Reading must stop at
// the groups that exist; a loop or an allocation going by the count would not be done in the time
// a start may take.
TEST(Startup, HugeListCountsReadOnlyTheGroupsWritten)
{
    ProgramRun run;
    WriteSettings(run, HUGE_COUNTS);
    bool started = false;
    const auto result = run.Run({"--debug"}, "", SIGTERM, &started);
    // The failure text is cut to 4000 characters, because a run that did follow the counts could
    // log a huge number of lines.
    ASSERT_TRUE(started) << run.Log().substr(0, 4000);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 0);
    const std::string log = run.Log();
    // Compares the whole list, so a missing name, an additional empty one or a changed order would
    // each fail.
    EXPECT_EQ(CalendarsRead(log), (std::vector<std::string>{"Home", "Work"})) << log;
    // One hot key registered, the one written.
    EXPECT_NE(log.find("DEBUG: Registering hot key 0: Hotkey_Show (modifiers 3, key code 112)"), std::string::npos)
        << log;
    // The log numbers hot keys from 0, so Hotkey1 is number 0 and a number 1 would be a group that
    // nobody wrote.
    EXPECT_EQ(log.find("DEBUG: Registering hot key 1:"), std::string::npos) << log;
}

// Sends SIGTERM at moments when start-up is busy or blocked: reading long lists, waiting in the
// program's own question, waiting in a toolkit box and running a script that does not return. In
// each case the program must get free and go through its usual shut-down.
TEST(Startup, SigtermDuringStartupEndsTheProgram)
{
    struct Case
    {
        const char* name;
        std::string settings;
        std::function<void(ProgramRun&)> prepare; ///< what else the run needs (may be empty)
        std::string until;                        ///< the log line after which SIGTERM comes
    };
    // Questions wait for a user who never answers: the real dialogs, no scripted answers.
    const auto realDialogs = [](ProgramRun& run) { run.UseRealDialogs(); };
    // The until text marks the moment to be tested. It must be logged before the program blocks,
    // since the signal is sent once the line has been seen.
    const Case cases[] = {
        {"lists with huge counts", HUGE_COUNTS, nullptr, "Debugging enabled"},
        // The marker of a refresh that crashed after loading the skins: start-up asks what to do (the
        // program's own box).
        {"a question waits for the user", "[GlobalSettings]\nFirstRun=0\nRefreshStep=2\n", realDialogs,
         "waits for an answer"},
        // A missing dialog layout: start-up reports it in the toolkit's box before it ends.
        {"a toolkit box waits for the user", "",
         [](ProgramRun& run)
         {
             run.UseRealDialogs();
             wxRemoveFile(run.Program() + wxS("resources/about.xrs"));
         },
         "waits for an answer"},
        // A script of the scripts folder that never returns from its load (its time budget is far away).
        {"a script loops for ever at load", "",
         [](ProgramRun& run)
         {
             ::Test::WriteFile(run.Program() + wxS("scripts/loop.lua"),
                               "Sorvandine_Log('looping for ever')\nwhile true do end\n");
         },
         "looping for ever"},
    };
    for (const Case& c : cases)
    {
        ProgramRun run;
        // A nullptr in the table makes an empty std::function, and calling that would throw.
        if (c.prepare) c.prepare(run);
        // An empty text still creates the file, so those cases start with an empty settings file
        // and not with none.
        WriteSettings(run, c.settings);
        bool reached = false;
        const auto result = run.Run({"--debug"}, "", SIGTERM, &reached, c.until);
        EXPECT_TRUE(reached) << c.name << "\n" << run.Log().substr(0, 4000);
        // A liveness check, not a measure of speed: the bound (30 s) is far beyond what ending needs.
        EXPECT_FALSE(result.timedOut) << c.name;
        EXPECT_TRUE(result.exited) << c.name << ": signal " << result.signal;
        // 0 is expected even with the missing layout, which by itself ends the program with a
        // non-zero code: here the signal ends it while the box is still open.
        EXPECT_EQ(result.exitCode, 0) << c.name;
        EXPECT_NE(run.Log().find("Sorvandine2 ended"), std::string::npos) << c.name << "\n" << run.Log();
    }
}

// Puts a symbolic link in the log's place before the start. The program must refuse to write
// through it, say so on standard error, since it has no log file to say it in, and leave both the
// link and its target as they were.
TEST(Startup, APlantedLogLinkLeavesItsTargetUnchanged)
{
    ProgramRun run;
    // The program would create this folder itself, but the link has to lie in it before the start.
    wxFileName::Mkdir(run.ConfigFolder(), 0700, wxPATH_MKDIR_FULL);
    const wxString target = run.Home() + wxS("precious.txt");
    ::Test::WriteFile(target, "precious\n");
    ASSERT_EQ(symlink(target.fn_str(), run.LogPath().fn_str()), 0);
    // The run waits for the refusal message and not for the start line, which is why no started
    // flag is passed.
    const auto result = run.Run({}, "", SIGTERM, nullptr, "Unable to open the log file");
    EXPECT_TRUE(result.exited) << "signal " << result.signal;
    EXPECT_EQ(::Test::ReadFile(target), "precious\n");
    struct stat info;
    // lstat describes the link itself; stat would follow it and report the regular file behind it.
    // This way the check notices a link that was replaced by a new log file.
    ASSERT_EQ(lstat(run.LogPath().fn_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_NE(run.Errors().find("ERROR: Unable to open the log file " + run.LogPath().ToStdString() +
                                ": it is a symbolic link"),
              std::string::npos)
        << run.Errors();
}

// Gives the folder's owner full rights and adds write permission for the group (0775, 0770) or for
// others (0757). The program must take those rights away, note the old and the new mode in the
// log, and start as usual.
TEST(Startup, FoldersOthersCanWriteToAreTightenedWithAWarning)
{
    struct Case
    {
        const char* name;
        std::string option; ///< the command-line option that names the folder (none: the usual folder)
        unsigned mode;
    };
    const Case cases[] = {
        {"configuration folder", "", 0775},
        {"log folder given", "-l", 0757},
        {"configuration folder given", "-c", 0770},
    };
    for (const Case& c : cases)
    {
        ProgramRun run;
        std::vector<std::string> args;
        wxString folder = run.ConfigFolder();
        if (!c.option.empty())
        {
            folder = run.Home() + wxS("given/");
            args = {c.option, folder.ToStdString()};
            // The log follows the log option only; the configuration option moves the settings alone.
            run.SetLogFolder(c.option == "-l" ? folder : run.ConfigFolder());
            if (c.option == "-c") run.SetConfigFolder(folder);
        }
        wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
        // The mode is set in a separate step, because mkdir applies the process's umask and would
        // usually drop the very write bits the case needs.
        ASSERT_EQ(chmod(folder.fn_str(), c.mode), 0);
        bool started = false;
        const auto result = run.Run(args, "", SIGTERM, &started);
        EXPECT_TRUE(started) << c.name << "\n" << run.Errors();
        EXPECT_TRUE(result.exited) << c.name;
        EXPECT_EQ(result.exitCode, 0) << c.name;
        struct stat info;
        ASSERT_EQ(stat(folder.fn_str(), &info), 0);
        // 07777 takes in the set-id and sticky bits as well, so the comparison also fails if one
        // of those were left on.
        EXPECT_EQ(Octal(info.st_mode & 07777), "0700") << c.name;
        EXPECT_NE(run.Log().find("WARNING: Group or others could write to the folder " + folder.ToStdString() +
                                 ": its permissions are now 0700 (they were " + Octal(c.mode) + ")"),
                  std::string::npos)
            << c.name << "\n"
            << run.Log();
    }
}

// Covers the folders that the program does not tighten but refuses: those of another owner,
// whatever their mode, and one of the user's own that is shared by all. The start must end with
// the reason in a box and on standard error, and the folder must be untouched.
TEST(Startup, AFolderOfAnotherUserOrSharedByAllIsRefused)
{
    // Only root may give a folder away with chown, so without it the cases cannot be set up.
    if (geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
    const struct passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    struct Case
    {
        const char* name;
        std::string option; ///< the command-line option that names the folder (none: the usual folder)
        uid_t owner;
        unsigned mode;
        std::string reason;
    };
    const std::string foreign = "belongs to another user. Sorvandine keeps its settings and log only in a folder of "
                                "your own.";
    // 01777 is the mode of a shared folder such as /tmp: writable by everybody, with the sticky
    // bit. The folder is the user's own, yet it is refused, whereas 0757 without the sticky bit is
    // tightened in the test above.
    const Case cases[] = {
        {"configuration folder of another user", "", nobody->pw_uid, 0700, foreign},
        {"configuration folder given, of another user", "-c", nobody->pw_uid, 0755, foreign},
        {"log folder given, of another user", "-l", nobody->pw_uid, 0700, foreign},
        {"log folder given, shared by all", "-l", geteuid(), 01777,
         "is shared by all users. Sorvandine keeps its settings and log only in a folder of your own."},
    };
    for (const Case& c : cases)
    {
        ProgramRun run;
        std::vector<std::string> args;
        wxString folder = run.ConfigFolder();
        if (!c.option.empty())
        {
            folder = run.Home() + wxS("given/");
            args = {c.option, folder.ToStdString()};
        }
        wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
        ASSERT_EQ(chmod(folder.fn_str(), c.mode), 0);
        // A group of -1 leaves the group unchanged.
        ASSERT_EQ(chown(folder.fn_str(), c.owner, static_cast<gid_t>(-1)), 0);
        const auto result = run.Run(args, "", 0);
        EXPECT_TRUE(result.exited) << c.name;
        EXPECT_NE(result.exitCode, 0) << c.name;
        const std::string text = "The folder\t" + folder.ToStdString() + "\\n\\n" + c.reason;
        EXPECT_NE(run.Messages().find("messagebox\tError .:. Sorvandine2\t" + text), std::string::npos)
            << c.name << "\n"
            << run.Messages();
        EXPECT_NE(run.Errors().find("ERROR: The folder"), std::string::npos) << c.name << "\n" << run.Errors();
        // Nothing was written into it, and it was left as it was.
        EXPECT_TRUE(IsEmptyFolder(folder)) << c.name;
        struct stat info;
        ASSERT_EQ(stat(folder.fn_str(), &info), 0);
        // Compares with the mode of the case and not with 0700: a refused folder must not be
        // tightened on the way.
        EXPECT_EQ(Octal(info.st_mode & 07777), Octal(c.mode)) << c.name;
    }
}

// Runs command lines that end the program before it starts anything. Help gives 0 and lists the
// options; a value that is not UTF-8 gives 255 and a message naming the option as it was typed,
// long or short.
TEST(Startup, HelpListsTheOptionsAndACommandLineThatIsNotTextSaysWhyItEnds)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
        std::vector<std::string> errors; ///< what standard error must hold
    };
    // The byte e9 opens a sequence of three bytes in UTF-8, but a space or a full stop follows, so
    // neither value is valid text. "caf\xe9 at 10" counts 10 bytes, the number the message must
    // give. An exit code of 255 is what a parent sees for -1, as only the low eight bits are
    // passed on.
    const Case cases[] = {
        {"--help", {"--help"}, 0, {"--multiple", "--install", "--import", "--config", "--execute", "--add", "--quiet"}},
        {"-h", {"-h"}, 0, {"--help", "--debug"}},
        {"a quick add in another encoding",
         {"--add", "caf\xe9 at 10"},
         255,
         {"The value of --add on the command line is not UTF-8 text (10 bytes): Sorvandine2 ends."}},
        {"a file name in another encoding",
         {"--quiet", "-i", "caf\xe9.zvskin"},
         255,
         {"The value of -i on the command"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ProgramRun run;
        const auto result = run.Run(c.args, "", 0);
        EXPECT_TRUE(result.exited);
        EXPECT_EQ(result.exitCode, c.exitCode);
        for (const std::string& text : c.errors) EXPECT_NE(run.Errors().find(text), std::string::npos) << run.Errors();
        // Nothing was started: no settings, no log.
        EXPECT_FALSE(wxFileName::FileExists(run.ConfigFolder() + wxS("sorvandine2.ini")));
        EXPECT_TRUE(run.Messages().empty()) << run.Messages();
    }
}

// Queues two events whose handler throws on the first. The exception must end up in the log and
// must not leave ProcessPendingEvents, and the second event must still be delivered.
TEST(Startup, AnExceptionInAnEventHandlerIsLoggedAndTheEventsAfterItRun)
{
    ::Test::LogCapture log;
    wxEvtHandler handler;
    int handled = 0;
    handler.Bind(wxEVT_COMMAND_BUTTON_CLICKED,
                 [&](wxCommandEvent& event)
                 {
                     ++handled;
                     if (event.GetId() == 1) throw std::bad_alloc();
                 });
    // QueueEvent takes ownership of the event and only stores it; no handler runs before the
    // pending events are processed below.
    handler.QueueEvent(new wxCommandEvent(wxEVT_COMMAND_BUTTON_CLICKED, 1));
    handler.QueueEvent(new wxCommandEvent(wxEVT_COMMAND_BUTTON_CLICKED, 2));
    // As the main loop handles pending events: outside the toolkit's own guard.
    EXPECT_NO_THROW(wxTheApp->ProcessPendingEvents());
    // The counter rises before the throw, so the first event counts too, and 2 means that the
    // second one arrived after the exception.
    EXPECT_EQ(handled, 2);
    EXPECT_TRUE(log.Has("An event handler stopped with an exception: too little memory (std::bad_alloc). The program "
                        "goes on."))
        << log.Text();
}

TEST(Startup, TheLogMovesAsideAtItsSizeLimitAndGoesOnInANewFile)
{
    // A script that logs some 22 MB at start-up: the log holds 10 MB at most, the 10 MB before it in the
    // previous file.
    ProgramRun run;
    ::Test::WriteFile(run.Program() + wxS("scripts/flood.lua"),
                      "for i = 1, 200000 do Sorvandine_Log('line ' .. i .. ' ' .. string.rep('x', 80)) end\n"
                      "Sorvandine_Log('flood done')\n");
    bool started = false;
    const auto result = run.Run({}, "", SIGTERM, &started);
    ASSERT_TRUE(started) << run.Errors();
    EXPECT_TRUE(result.exited && result.exitCode == 0);
    // The log is moved to its own name with ".1" added, in the same folder.
    const wxString previous = run.LogPath() + wxS(".1");
    const std::string log = run.Log();
    const std::string before = ::Test::ReadFile(previous);
    constexpr size_t LIMIT = 10 * 1024 * 1024;
    // The 4096 bytes leave room for the line that crosses the limit, as the size is not cut
    // exactly at 10 * 1024 * 1024 = 10485760 bytes.
    EXPECT_LE(log.size(), LIMIT + 4096);
    // The moved file must have reached the limit, so a move that came too early would fail here.
    EXPECT_GE(before.size(), LIMIT);
    EXPECT_LE(before.size(), LIMIT + 4096);
    // The new file says where the lines before are, and the program's lines go on in it.
    EXPECT_NE(log.find("The log goes on here; the lines before are in " + previous.ToStdString()), std::string::npos);
    EXPECT_NE(log.find("flood done"), std::string::npos);
    EXPECT_NE(log.find("Sorvandine2 ended"), std::string::npos);
    EXPECT_NE(log.find("line 200000 "), std::string::npos);
    // The moved file and the new one are the user's only, as the log always is.
    struct stat info;
    ASSERT_EQ(stat(previous.fn_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(run.LogPath().fn_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}
