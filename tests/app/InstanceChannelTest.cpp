// Tests of the single-instance channel with the real program: a second start hands its commands to
// the running one, in order, and ends; a stale socket does not stop the server; a process of another
// user is refused at either end (through the ends' injectable user check).
#include "app/ControlWindow.h"
#include "core/Commands.h"
#include "core/IPCServer.h"
#include "platform/InstanceChannel.h"
#include "support/TestSupport.h"
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
/// Leaves a socket file nobody listens on at path (as a program that ended without removing it does).
bool MakeStaleSocket(const wxString& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = path.ToStdString();
    if (fd < 0 || name.size() >= sizeof address.sun_path) return false;
    name.copy(address.sun_path, name.size());
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return bound;
}

/// Whether the child has ended (it is not reaped: its result stays for whoever waits for it).
using ::Test::ChildEnded;

size_t Find(const std::string& text, const std::string& what) { return text.find(what); }
} // namespace

TEST(InstanceChannel, SecondStartHandsItsCommandsToTheFirstAndEnds)
{
    struct Case
    {
        const char* name;
        bool runtimeFolder; ///< the socket in $XDG_RUNTIME_DIR, else in the configuration folder
        bool staleSocket;   ///< a socket file left by an earlier run sits at the path
    };
    const Case cases[] = {
        {"socket in the configuration folder", false, false},
        {"socket in the runtime folder", true, false},
        {"a stale socket at the path", false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ProgramRun run;
        ::Test::TempDir folder(true);
        ASSERT_FALSE(folder.Path().empty());
        wxString socket;
        std::vector<std::string> options = {"--debug"};
        if (c.runtimeFolder)
        {
            ASSERT_EQ(chmod(folder.Path().fn_str(), 0700), 0);
            run.SetRuntimeFolder(folder.Path());
            socket = folder.Path() + wxS("zv-ipc");
        }
        else
        {
            // A short configuration folder, given to both starts (the log stays in the folder of the rule).
            run.SetLogFolder(run.ConfigFolder());
            run.SetConfigFolder(folder.Path() + wxS("cfg/"));
            ASSERT_TRUE(wxFileName::Mkdir(run.ConfigFolder(), 0700, wxPATH_MKDIR_FULL));
            options = {"--debug", "-c", run.ConfigFolder().ToStdString()};
            socket = run.ConfigFolder() + wxS("ipc/zv-ipc");
        }
        if (c.staleSocket)
        {
            ASSERT_TRUE(wxFileName::Mkdir(run.ConfigFolder() + wxS("ipc"), 0700, wxPATH_MKDIR_FULL));
            ASSERT_TRUE(MakeStaleSocket(socket));
        }

        ::Test::ProcessResult second;
        std::string secondErrors;
        bool started = false;
        const auto first =
            run.Run(options, "", SIGTERM, &started, "Sorvandine2 started",
                    [&](int)
                    {
                        std::vector<std::string> argv = {(run.Program() + wxS("Sorvandine2")).ToStdString()};
                        argv.insert(argv.end(), options.begin(), options.end());
                        for (const char* arg : {"--quiet", "-i", "f.zvskin", "-a", "standup tomorrow at 9"})
                            argv.push_back(arg);
                        const wxString errors = run.Home() + wxS("second-stderr.txt");
                        second = ::Test::RunProcess(argv, run.Environment(), 20000, nullptr, errors);
                        secondErrors = ::Test::ReadFile(errors);
                        // The quick add reaches the calendar file with the next heartbeat.
                        EXPECT_TRUE(::Test::WaitFor(
                            [&] {
                                return Find(::Test::ReadFile(run.ConfigFolder() + wxS("Default.ics")),
                                            "SUMMARY:standup") != std::string::npos;
                            },
                            20000))
                            << run.Log();

                        // Only a process of the same user is taken as the running instance.
                        CIPCClient stranger([](unsigned long uid) { return uid != getuid(); });
                        EXPECT_FALSE(stranger.Connect(wxS("localhost"), socket, IPC_TOPIC));
                        CIPCClient same;
                        EXPECT_TRUE(same.Connect(wxS("localhost"), socket, IPC_TOPIC));
                        EXPECT_FALSE(same.Connect(wxS("localhost"), socket, wxS("Another topic")));
                    });
        ASSERT_TRUE(started) << run.Log() << run.Errors();
        EXPECT_TRUE(first.exited && first.exitCode == 0);
        // The second start ended by itself, successfully, without asking about a second instance.
        EXPECT_TRUE(second.exited) << secondErrors;
        EXPECT_EQ(second.exitCode, 0) << secondErrors;
        // The only message is the first instance's answer to installing a file that is no skin (quiet
        // keeps only the box after a successful install away).
        const std::string messages = run.Messages();
        EXPECT_EQ(messages.find("another instance"), std::string::npos) << messages;
        EXPECT_NE(messages.find("Unable to install the skin!"), std::string::npos) << messages;

        // Both commands arrived, quiet, in the order install, add.
        const std::string log = run.Log();
        const std::string cwd = wxGetCwd().ToStdString();
        const size_t install = Find(log, "CIPCConnection::OnExecute(): qi" + cwd + "/f.zvskin\n");
        const size_t add = Find(log, "CIPCConnection::OnExecute(): qastandup tomorrow at 9\n");
        EXPECT_NE(install, std::string::npos) << log;
        EXPECT_NE(add, std::string::npos) << log;
        EXPECT_LT(install, add) << log;
        EXPECT_NE(Find(log, "listening at " + socket.ToStdString()), std::string::npos) << log;
        // The socket is the user's only, and goes with the server.
        EXPECT_FALSE(wxFileName::Exists(socket));
    }
}

TEST(InstanceChannel, OnlyAProcessOfTheSameUserIsServed)
{
    struct Case
    {
        const char* name;
        IPCPeerCheck check;
        bool delivered;
    };
    const Case cases[] = {
        {"the same user", SameUserOnly(), true},
        {"another user", [](unsigned long uid) { return uid != getuid(); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ::Test::ScopedAppObjects app;
        ::Test::CommandRecorder recorder(app.ControlWindow());
        ::Test::LogCapture log(0x1F);
        ::Test::TempDir folder(true);
        ASSERT_EQ(chmod(folder.Path().fn_str(), 0700), 0);
        CIPCServer server(c.check);
        ASSERT_TRUE(server.Create(folder.Path() + wxS("zv-ipc")));

        if (c.delivered)
        {
            // The real program starts as a later start would, with this process's server as the running one.
            ProgramRun run;
            run.SetRuntimeFolder(folder.Path());
            const auto client = ::Test::RunProcess(
                {(run.Program() + wxS("Sorvandine2")).ToStdString(), "-a", "hello 100%s"}, run.Environment(), 20000,
                [&](int pid) { EXPECT_TRUE(::Test::WaitFor([&] { return ChildEnded(pid); }, 15000)); });
            EXPECT_TRUE(client.exited && client.exitCode == 0);
            ASSERT_TRUE(::Test::WaitFor([&] { return recorder.Count(ID_CMD_QUICK_ADD) > 0; }, 10000)) << log.Text();
            const auto commands = recorder.Commands();
            ASSERT_EQ(commands.size(), 1u);
            EXPECT_EQ(commands[0].id, ID_CMD_QUICK_ADD);
            EXPECT_EQ(commands[0].text, wxS("hello 100%s"));
            EXPECT_EQ(commands[0].integer, 0);
            continue;
        }
        // A process the server does not take is refused before anything of it is read: its client learns
        // that no instance serves it.
        bool connected = true;
        std::atomic<bool> done{false};
        std::thread client(
            [&]
            {
                CIPCClient stranger;
                connected = stranger.Connect(wxS("localhost"), folder.Path() + wxS("zv-ipc"), IPC_TOPIC) &&
                            stranger.Execute(wxS("aintruder"));
                done = true;
            });
        EXPECT_TRUE(::Test::WaitFor([&] { return done.load(); }, 15000));
        client.join();
        EXPECT_FALSE(connected);
        EXPECT_TRUE(log.Has("refused a connection from a process of another user")) << log.Text();
        EXPECT_TRUE(recorder.Commands().empty());
        EXPECT_EQ(server.ConnectionCount(), 0u);
    }
}

TEST(InstanceChannel, ASecondServerLeavesTheRunningOnesSocketAlone)
{
    // As an instance started with "multiple" does: the socket stays the first one's, also after the
    // second has gone.
    ::Test::TempDir folder(true);
    ASSERT_EQ(chmod(folder.Path().fn_str(), 0700), 0);
    const wxString path = folder.Path() + wxS("zv-ipc");
    ::Test::LogCapture log;
    CIPCServer first;
    ASSERT_TRUE(first.Create(path));
    {
        CIPCServer second;
        EXPECT_FALSE(second.Create(path));
    }
    EXPECT_TRUE(log.Has("Another instance serves the commands of later starts at " + path.ToStdString())) << log.Text();
    EXPECT_EQ(Platform::ProbeSocket(path), Platform::SocketState::ANSWERING);
    // Something that is no socket is never removed to make room.
    const wxString file = folder.Path() + wxS("file");
    ::Test::WriteFile(file, "keep");
    CIPCServer third;
    EXPECT_FALSE(third.Create(file));
    EXPECT_EQ(::Test::ReadFile(file), "keep");
}

TEST(InstanceChannel, AddWithoutARunningInstanceAddsOnceStarted)
{
    struct Case
    {
        const char* text;
        const char* summary; ///< the line the calendar file must hold
    };
    // Numbers that make no date a calendar file can hold stay in the title; no date of zeros is written.
    const Case cases[] = {
        {"standup tomorrow at 9", "SUMMARY:standup"},
        {"party on 1/1/99999", "SUMMARY:party on 1/1/99999"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        ProgramRun run;
        bool started = false;
        const wxString calendar = run.ConfigFolder() + wxS("Default.ics");
        const auto result =
            run.Run({"-a", c.text}, "", SIGTERM, &started, "Sorvandine2 started",
                    [&](int)
                    {
                        EXPECT_TRUE(::Test::WaitFor(
                            [&] { return Find(::Test::ReadFile(calendar), "SUMMARY:") != std::string::npos; }, 20000));
                    });
        EXPECT_TRUE(started) << run.Log();
        EXPECT_TRUE(result.exited && result.exitCode == 0);
        const std::string written = ::Test::ReadFile(calendar);
        EXPECT_NE(Find(written, std::string(c.summary) + "\r\n"), std::string::npos) << written;
        EXPECT_EQ(Find(written, "00000000"), std::string::npos) << written;
    }
}
