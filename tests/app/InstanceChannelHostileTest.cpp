// Tests of the single-instance channel against what any local program of the user can send the running
// instance: forged lengths, random bytes, oversized frames, text that is not UTF-8, silent and slow
// peers, a flood of connections and oversized quick adds. The real program runs with a memory limit; after
// each case it must still take a real command at once, and a request to end must still end it quickly.
#include "core/IPCServer.h"
#include "support/TestSupport.h"
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;

/// The program's memory limit: four times what it needs to show the default skin, far below what a length
/// read from the channel and believed would take.
constexpr size_t MEMORY_LIMIT_MB = 1536;

/// A client that speaks the channel's framing only as far as a case wants: raw bytes on the socket.
class RawClient
{
public:
    explicit RawClient(const wxString& path)
    {
        m_Fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string name = path.ToStdString();
        name.copy(address.sun_path, sizeof address.sun_path - 1);
        if (m_Fd >= 0 && connect(m_Fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        {
            close(m_Fd);
            m_Fd = -1;
        }
    }
    ~RawClient()
    {
        if (m_Fd >= 0) close(m_Fd);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool Connected() const { return m_Fd >= 0; }
    /// Sends what the socket takes of the bytes (a dropped connection takes no more).
    void Send(const std::string& bytes)
    {
        size_t done = 0;
        while (m_Fd >= 0 && done < bytes.size())
        {
            const ssize_t n = send(m_Fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return;
            done += static_cast<size_t>(n);
        }
    }
    /// One answer byte, 0 when none came within timeoutMs or the server closed the connection.
    char Answer(int timeoutMs)
    {
        timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
        setsockopt(m_Fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        char answer = 0;
        return recv(m_Fd, &answer, 1, 0) == 1 ? answer : 0;
    }
    /// Whether the server has closed the connection (waits at most timeoutMs for it).
    bool Closed(int timeoutMs)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Clock::now() < deadline)
        {
            timeval limit{0, 100000};
            setsockopt(m_Fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            char byte;
            const ssize_t n = recv(m_Fd, &byte, 1, 0);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) return true;
        }
        return false;
    }

private:
    int m_Fd = -1;
};

std::string Length(uint32_t length)
{
    return {static_cast<char>(length >> 24), static_cast<char>(length >> 16), static_cast<char>(length >> 8),
            static_cast<char>(length)};
}

std::string Hello() { return IPCFrame("Sorvandine2"); }

using ::Test::ChildEnded;

/// A real client's quick add: connected, taken, and answered in time.
bool RealCommand(const wxString& socket, const wxString& text)
{
    CIPCClient client;
    return client.Connect(wxS("localhost"), socket, IPC_TOPIC) && client.Execute(wxS("a") + text);
}
} // namespace

TEST(InstanceChannel, HostileClientsNeitherHurtNorStallTheRunningInstance)
{
    ProgramRun run;
    ::Test::TempDir folder(true);
    ASSERT_EQ(chmod(folder.Path().fn_str(), 0700), 0);
    run.SetRuntimeFolder(folder.Path());
    run.SetMemoryLimit(MEMORY_LIMIT_MB);
    const wxString socket = folder.Path() + wxS("zv-ipc");
    const wxString calendar = run.ConfigFolder() + wxS("Default.ics");

    struct Case
    {
        const char* name;
        std::function<void()> act;
        const char* logged; ///< what the running instance logs of it
    };
    const std::string longAdd(5000, 'x');
    const std::vector<Case> cases = {
        {"eleven bytes: a forged length where the topic belongs",
         [&]
         {
             RawClient client(socket);
             client.Send(Length(0xFFFFFFF0u) + "Sorvand");
             EXPECT_TRUE(client.Closed(10000));
         },
         "announced a topic of 4294967280 bytes"},
        {"a forged length where a command belongs",
         [&]
         {
             RawClient client(socket);
             client.Send(Hello());
             EXPECT_EQ(client.Answer(10000), IPC_ACCEPTED);
             client.Send(Length(0x7FFFFFFFu) + "aparty");
             EXPECT_TRUE(client.Closed(10000));
         },
         "announced a command of 2147483647 bytes"},
        {"random bytes",
         [&]
         {
             std::mt19937 random(35);
             std::string noise(64 * 1024, '\0');
             for (char& byte : noise) byte = static_cast<char>(random());
             RawClient client(socket);
             client.Send(noise);
             EXPECT_TRUE(client.Closed(10000));
         },
         "the connection is dropped"},
        {"a command of 100 MB",
         [&]
         {
             RawClient client(socket);
             client.Send(Hello());
             EXPECT_EQ(client.Answer(10000), IPC_ACCEPTED);
             client.Send(Length(100u * 1024 * 1024) + "a" + std::string(1024 * 1024, 'x'));
             EXPECT_TRUE(client.Closed(10000));
         },
         "announced a command of 104857600 bytes"},
        {"a text that is not UTF-8",
         [&]
         {
             RawClient client(socket);
             client.Send(Hello());
             EXPECT_EQ(client.Answer(10000), IPC_ACCEPTED);
             client.Send(IPCFrame("aparty \xff\xfe at 9"));
             EXPECT_TRUE(client.Closed(10000));
         },
         "the client sent a text that is not UTF-8"},
        {"a peer that connects and says nothing",
         [&]
         {
             RawClient client(socket);
             EXPECT_TRUE(client.Closed(20000));
         },
         "the client named no topic in time"},
        {"a peer that sends a frame one byte a second",
         [&]
         {
             RawClient client(socket);
             client.Send(Hello());
             EXPECT_EQ(client.Answer(10000), IPC_ACCEPTED);
             const std::string frame = IPCFrame("aslow party at 9 with a long title");
             bool closed = false;
             for (size_t i = 0; i < frame.size() && !closed; ++i)
             {
                 client.Send(frame.substr(i, 1));
                 closed = client.Closed(1000);
             }
             EXPECT_TRUE(closed);
         },
         "the client began a frame and did not finish it in time"},
        {"more connections than are served at once",
         [&]
         {
             std::vector<std::unique_ptr<RawClient>> clients;
             for (int i = 0; i < 3 * static_cast<int>(IPC_MAX_CONNECTIONS); ++i)
                 clients.push_back(std::make_unique<RawClient>(socket));
             EXPECT_TRUE(clients.back()->Closed(5000)) << "refused at once";
             // Those taken are dropped once they have said nothing for long enough.
             EXPECT_TRUE(clients.front()->Closed(20000));
         },
         "connections are open already: one more is refused"},
        {"a quick add longer than its field takes",
         [&] { EXPECT_TRUE(RealCommand(socket, wxString(longAdd))) << "the channel takes it; quick add does not"; },
         "A quick add of 5000 characters was refused"},
        {"a later start with a quick add longer than its field takes",
         [&]
         {
             const std::vector<std::string> argv = {(run.Program() + wxS("Sorvandine2")).ToStdString(), "-a",
                                                    std::string(100000, 'y')};
             const wxString errors = run.Home() + wxS("later-stderr.txt");
             const auto later = ::Test::RunProcess(argv, run.Environment(), 20000, nullptr, errors);
             EXPECT_TRUE(later.exited && later.exitCode == 0);
             EXPECT_NE(::Test::ReadFile(errors).find("a quick add takes at most 4095: it is not added"),
                       std::string::npos)
                 << ::Test::ReadFile(errors);
         },
         ""},
    };

    bool started = false;
    Clock::time_point stopAsked;
    const auto result = run.Run(
        {"--debug"}, "", SIGTERM, &started, "Sorvandine2 started",
        [&](int pid)
        {
            int probe = 0;
            for (const Case& c : cases)
            {
                SCOPED_TRACE(c.name);
                c.act();
                if (*c.logged)
                    EXPECT_TRUE(::Test::WaitFor([&] { return run.Log().find(c.logged) != std::string::npos; }, 20000))
                        << run.Log().substr(0, 20000);
                ASSERT_FALSE(ChildEnded(pid)) << run.Log().substr(0, 20000) << run.Errors();
                // The instance still takes a real command at once.
                const wxString text = wxString::Format(wxS("probe%d"), ++probe);
                const Clock::time_point before = Clock::now();
                EXPECT_TRUE(RealCommand(socket, text));
                EXPECT_LT(Clock::now() - before, std::chrono::seconds(5));
            }
            // Every probe reaches the calendar with the heartbeat.
            EXPECT_TRUE(::Test::WaitFor(
                [&] {
                    return ::Test::ReadFile(calendar).find(wxString::Format(wxS("probe%d"), probe).ToStdString()) !=
                           std::string::npos;
                },
                20000));
            stopAsked = Clock::now();
        });
    ASSERT_TRUE(started) << run.Log() << run.Errors();
    EXPECT_TRUE(result.exited && result.exitCode == 0) << run.Errors();
    EXPECT_LT(Clock::now() - stopAsked, std::chrono::seconds(5)) << "a request to end ends it at once";

    const std::string written = ::Test::ReadFile(calendar);
    EXPECT_NE(written.find("SUMMARY:probe1"), std::string::npos) << written;
    EXPECT_EQ(written.find("party"), std::string::npos) << "nothing of a bad frame was taken";
    EXPECT_EQ(written.find(longAdd), std::string::npos);
    EXPECT_EQ(written.find("yyyyyyyy"), std::string::npos);
    // The debug lines name what came, cut short.
    const std::string log = run.Log();
    EXPECT_NE(log.find("... (5001 characters)"), std::string::npos) << log.substr(0, 20000);
    EXPECT_EQ(log.find(longAdd), std::string::npos);
}
