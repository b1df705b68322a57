// Tests of the iCalendar handler's saves against other processes and a full disk: two programs that
// save into one calendar at once, another program that appends to the file while saves run, and a
// file-size limit that makes a save fail. Each saving process is the small host IcsSaveLoop
// (fixtures/), which loads the built plug-in as the program does.
#include "PluginTestSupport.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace PluginTest;

namespace
{
constexpr int ITEMS_PER_PROGRAM = 150;

/// One run of IcsSaveLoop in a saving mode: its standard output comes through a pipe, line by line;
/// its standard error goes into a file.
class SavingProgram
{
public:
    SavingProgram(const wxString& file, const std::vector<std::string>& mode, const wxString& errorFile)
    {
        int output[2];
        if (pipe(output) != 0) return;
        const std::string errors = Text(errorFile);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> args = {ICS_SAVE_LOOP, Text(::Test::ProgramDir() + wxS("plugins/IcsFilePlugin.so")),
                                         Text(file)};
        args.insert(args.end(), mode.begin(), mode.end());
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(&arg[0]);
        argv.push_back(nullptr);
        if (posix_spawn(&m_Pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_Pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(output[1]);
        m_Output = fdopen(output[0], "r");
    }
    ~SavingProgram()
    {
        if (m_Pid > 0 && !m_Ended)
        {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, nullptr, 0);
        }
        if (m_Output) fclose(m_Output);
    }
    pid_t Pid() const { return m_Pid; }
    /// The next line it wrote (without the line end); false at the end of its output.
    bool ReadLine(std::string& line)
    {
        char buffer[256];
        if (!m_Output || !fgets(buffer, sizeof buffer, m_Output)) return false;
        line = buffer;
        if (!line.empty() && line.back() == '\n') line.pop_back();
        m_Lines.push_back(line);
        return true;
    }
    /// Reads its output to the end and waits for it; its exit code, or -1 when it did not exit.
    int Finish()
    {
        std::string line;
        while (ReadLine(line))
        {
        }
        if (!m_Ended && m_Pid > 0) Reap(0);
        return m_ExitCode;
    }
    /// Takes the status of the program; true when it has ended (nothing is waited for with WNOHANG).
    bool Reap(int options, int* stopped = nullptr)
    {
        int status = 0;
        const pid_t done = waitpid(m_Pid, &status, options);
        if (done != m_Pid) return false;
        if (WIFSTOPPED(status))
        {
            if (stopped) *stopped = 1;
            return false;
        }
        m_Ended = true;
        m_ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return true;
    }
    bool Ended() const { return m_Ended; }
    const std::vector<std::string>& Lines() const { return m_Lines; }

private:
    pid_t m_Pid = -1;
    FILE* m_Output = nullptr;
    bool m_Ended = false;
    int m_ExitCode = -1;
    std::vector<std::string> m_Lines;
};

/// How often each UID occurs among the items of the file's calendars.
std::map<std::string, int> UidCounts(const wxString& path)
{
    std::map<std::string, int> counts;
    ComponentPtr root = ParseFile(path);
    for (icalcomponent* calendar : Calendars(root.get()))
        for (icalcomponent* item : Children(calendar, ICAL_VEVENT_COMPONENT)) ++counts[Value(item, "UID")];
    return counts;
}

/// The UIDs PREFIX-0 to PREFIX-(count - 1).
std::vector<std::string> Numbered(const std::string& prefix, int count)
{
    std::vector<std::string> uids;
    for (int i = 0; i < count; ++i) uids.push_back(prefix + "-" + std::to_string(i));
    return uids;
}

/// A calendar of one item, "base".
std::string BaseCalendar()
{
    return Lines("BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Test//EN\nBEGIN:VEVENT\nUID:base\n"
                 "DTSTAMP:20240102T000000Z\nDTSTART:20240305T120000Z\nSUMMARY:Base\nEND:VEVENT\nEND:VCALENDAR\n");
}

/// What another program appends to the file: a calendar of its own with one new event.
std::string OutsideCalendar(const std::string& uid)
{
    return Lines("BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Outside//EN\nBEGIN:VEVENT\nUID:" + uid +
                 "\nDTSTAMP:20240102T000000Z\nDTSTART:20240306T120000Z\nSUMMARY:Outside\nEND:VEVENT\nEND:VCALENDAR\n");
}

/// The files beside calendar.ics whose names begin with its name, other than its lock file: what a
/// save left behind.
std::vector<std::string> Leftovers(const wxString& folder)
{
    std::vector<std::string> names;
    wxDir dir(folder);
    wxString name;
    for (bool found = dir.GetFirst(&name, wxS("calendar.ics?*")); found; found = dir.GetNext(&name))
        if (name != wxS("calendar.ics.lock")) names.push_back(Text(name));
    return names;
}

class IcsSaveSafety : public HandlerTest
{
};
} // namespace

TEST_F(IcsSaveSafety, TwoProgramsSavingIntoOneCalendarKeepEveryItem)
{
    ::Test::WriteFile(m_File, BaseCalendar());
    SavingProgram first(m_File, {"save", "first", std::to_string(ITEMS_PER_PROGRAM)}, m_Dir / wxS("first.err"));
    SavingProgram second(m_File, {"save", "second", std::to_string(ITEMS_PER_PROGRAM)}, m_Dir / wxS("second.err"));
    ASSERT_GT(first.Pid(), 0);
    ASSERT_GT(second.Pid(), 0);
    EXPECT_EQ(first.Finish(), 0) << ::Test::ReadFile(m_Dir / wxS("first.err"));
    EXPECT_EQ(second.Finish(), 0) << ::Test::ReadFile(m_Dir / wxS("second.err"));

    std::map<std::string, int> expected = {{"base", 1}};
    for (const char* prefix : {"first", "second"})
        for (const std::string& uid : Numbered(prefix, ITEMS_PER_PROGRAM)) expected[uid] = 1;
    const std::map<std::string, int> found = UidCounts(m_File);
    EXPECT_EQ(found.size(), expected.size());
    EXPECT_TRUE(found == expected);
    EXPECT_EQ(Leftovers(m_Dir.Path()), std::vector<std::string>());
}

TEST_F(IcsSaveSafety, AnotherProgramAppendingDuringSavesLosesNothing)
{
    ::Test::WriteFile(m_File, BaseCalendar());
    SavingProgram saver(m_File, {"save", "saved", std::to_string(ITEMS_PER_PROGRAM)}, m_Dir / wxS("saver.err"));
    ASSERT_GT(saver.Pid(), 0);

    // After each finished save the saver is stopped at a random moment of its next one, and the other
    // program appends a calendar of its own to the file while the saver stands still; then it goes on.
    // The appending program knows nothing of the saver: it takes no lock.
    std::mt19937 random(20240306);
    int appended = 0;
    std::string line;
    while (!saver.Ended() && saver.ReadLine(line))
    {
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
        if (kill(saver.Pid(), SIGSTOP) != 0) break;
        int stopped = 0;
        if (saver.Reap(WUNTRACED, &stopped) || !stopped) break; // it ended before the stop
        const std::string text = OutsideCalendar("outside-" + std::to_string(appended));
        const int fd = open(Text(m_File).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        close(fd);
        ++appended;
        kill(saver.Pid(), SIGCONT);
    }
    EXPECT_EQ(saver.Finish(), 0) << ::Test::ReadFile(m_Dir / wxS("saver.err"));
    EXPECT_GT(appended, 0);

    std::map<std::string, int> expected = {{"base", 1}};
    for (const std::string& uid : Numbered("saved", ITEMS_PER_PROGRAM)) expected[uid] = 1;
    for (const std::string& uid : Numbered("outside", appended)) expected[uid] = 1;
    const std::map<std::string, int> found = UidCounts(m_File);
    EXPECT_EQ(found.size(), expected.size()) << appended << " appended";
    EXPECT_TRUE(found == expected);
    EXPECT_EQ(Leftovers(m_Dir.Path()), std::vector<std::string>());
}

TEST_F(IcsSaveSafety, ASaveBeyondTheFileSizeLimitFailsAndTheNextSaveWritesItsItem)
{
    // The limit lets the calendar be read and a small calendar be written, not the large item.
    ::Test::WriteFile(m_File, BaseCalendar());
    SavingProgram limited(m_File, {"limited", "limited", "4096"}, m_Dir / wxS("limited.err"));
    ASSERT_GT(limited.Pid(), 0);
    limited.Finish();
    EXPECT_EQ(limited.Lines(), (std::vector<std::string>{"saved limited-big failed", "saved limited-small ok"}));

    // One message, naming the step that failed and the system's reason.
    std::istringstream errors(::Test::ReadFile(m_Dir / wxS("limited.err")));
    std::vector<std::string> messages;
    for (std::string line; std::getline(errors, line);)
        if (line.compare(0, 9, "message: ") == 0) messages.push_back(line);
    EXPECT_EQ(messages,
              std::vector<std::string>{"message: Write Error!|Unable to write the temporary copy of the file \"" +
                                       Text(m_File) + "\".|File too large"});
    // No partial copy is left behind, and the item that could not be saved came with the next save.
    EXPECT_EQ(Leftovers(m_Dir.Path()), std::vector<std::string>());
    EXPECT_EQ(UidCounts(m_File), (std::map<std::string, int>{{"base", 1}, {"limited-big", 1}, {"limited-small", 1}}));
}

TEST_F(IcsSaveSafety, ASaveThatOtherProgramsKeptChangingTheFileForIsTriedAgainLater)
{
    ::Test::WriteFile(m_File, BaseCalendar());
    auto handler = Handler(L"Work", m_File);
    handler->Reload();
    // Other programs change the file without pause (here: its time, each change a time of its own), so
    // the attempts of the save find it changed since they read it. A scheduler that holds all of them
    // back for an attempt lets that one succeed: the save then needs no retry, and says nothing.
    std::atomic<bool> changing{true};
    std::atomic<long> changes{0};
    std::vector<std::thread> others;
    for (int i = 0; i < 3; ++i)
        others.emplace_back(
            [&]
            {
                const std::string path = Text(m_File);
                while (changing)
                {
                    const long n = ++changes;
                    const timespec times[2] = {{n / 1000, (n % 1000) * 1000000}, {n / 1000, (n % 1000) * 1000000}};
                    utimensat(AT_FDCWD, path.c_str(), times, 0);
                }
            });
    while (changes < 100) std::this_thread::yield();
    auto item = Make("VEVENT", "UID:later\nDTSTAMP:20240102T000000Z\nDTSTART:20240307T120000Z\nSUMMARY:Later");
    const bool saved = handler->AddComponents(List({item.get()}));
    changing = false;
    for (std::thread& other : others) other.join();
    // The change reaches the file whatever happened: at once, or a moment later without another save.
    ASSERT_TRUE(::Test::WaitFor([&] { return ::Test::ReadFile(m_File).find("UID:later") != std::string::npos; }, 10000))
        << m_Log.Text();
    EXPECT_NE(::Test::ReadFile(m_File).find("UID:base"), std::string::npos);
    EXPECT_EQ(Leftovers(m_Dir.Path()), std::vector<std::string>());
    if (saved)
    {
        EXPECT_EQ(m_Commands.Count(ID_CMD_MESSAGE), 0u);
        return;
    }
    // It gave up: the user was told once, and the retry wrote it.
    EXPECT_EQ(m_Commands.Count(ID_CMD_MESSAGE), 1u);
    EXPECT_TRUE(m_Log.Has("Other programs changed the file")) << m_Log.Text();
    EXPECT_TRUE(m_Log.Has("were written to \"" + Text(m_File) + "\" on a later attempt")) << m_Log.Text();
}
