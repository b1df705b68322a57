// Crash test of the iCalendar handler's write path: a child process saves the calendar again and again
// and is killed (SIGKILL) at a random moment, hundreds of times. After every kill the file must parse
// and hold the whole calendar, either as it was before the interrupted save or as that save made it.
//
// The children come from the small host IcsSaveLoop (fixtures/), which loads the built plug-in once and
// forks a child for each round; the child saves versions of a counter item, reporting each finished
// save.
#include "PluginTestSupport.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace PluginTest;

namespace
{
constexpr int KILLS = 200;
/// Items every version of the calendar holds besides the counter.
constexpr int BASE_ITEMS = 100;
/// What the child reports before its first save (then its pid), and the helper once the child ended
/// (then 1 when a SIGKILL ended it).
constexpr int READY = -1;
constexpr int ENDED = -2;

/// The calendar at a version: the base items and the counter.
std::string CalendarText(int version)
{
    std::string text = "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Test//EN\n";
    for (int i = 0; i < BASE_ITEMS; ++i)
        text += "BEGIN:VEVENT\nUID:base-" + std::to_string(i) + "\nDTSTAMP:20240102T000000Z\n" +
                "DTSTART:20240305T120000Z\nSUMMARY:Base item " + std::to_string(i) +
                "\nDESCRIPTION:A line long enough to make the file a realistic size for one calendar\nEND:VEVENT\n";
    text += "BEGIN:VTODO\nUID:counter\nDTSTAMP:20240102T000000Z\nSUMMARY:" + std::to_string(version) + "\nEND:VTODO\n";
    return Lines(text + "END:VCALENDAR\n");
}

/// The counter's version when the file holds the whole calendar, else -1 (with the reason).
int VersionOf(const wxString& path, std::string& problem)
{
    ComponentPtr root = ParseFile(path);
    const auto calendars = Calendars(root.get());
    if (calendars.size() != 1)
    {
        problem = "calendars: " + std::to_string(calendars.size());
        return -1;
    }
    int base = 0, version = -1;
    for (icalcomponent* item : Children(calendars[0]))
    {
        const std::string uid = Value(item, "UID");
        if (uid == "counter")
            version = std::stoi(Value(item, "SUMMARY"));
        else if (uid == "base-" + std::to_string(base) && Value(item, "SUMMARY") == "Base item " + std::to_string(base))
            ++base;
    }
    if (base != BASE_ITEMS) problem = "base items: " + std::to_string(base);
    return base == BASE_ITEMS ? version : -1;
}

/// The helper that forks the saving children, with a pipe to its input and one from its output.
class SaverHost
{
public:
    explicit SaverHost(const wxString& file)
    {
        int input[2], output[2];
        if (pipe(input) != 0 || pipe(output) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, input[1]);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        const std::string program = ICS_SAVE_LOOP;
        const std::string plugin = Text(::Test::ProgramDir() + wxS("plugins/IcsFilePlugin.so"));
        const std::string path = Text(file);
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(plugin.c_str()),
                        const_cast<char*>(path.c_str()), nullptr};
        if (posix_spawn(&m_Pid, argv[0], &actions, nullptr, argv, environ) != 0) m_Pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(input[0]);
        close(output[1]);
        m_Input = input[1];
        m_Output = output[0];
    }
    ~SaverHost()
    {
        close(m_Input); // the helper ends at the end of its input
        close(m_Output);
        if (m_Pid > 0) waitpid(m_Pid, nullptr, 0);
    }
    bool IsRunning() const { return m_Pid > 0; }
    /// Asks for a child that saves from version first on; its pid once it is ready, or -1.
    pid_t StartChild(int first)
    {
        if (write(m_Input, &first, sizeof first) != sizeof first) return -1;
        int ready[2];
        if (!Read(ready[0]) || ready[0] != READY || !Read(ready[1])) return -1;
        return ready[1];
    }
    /// Reads the child's reports up to its end: the last version it finished (or none) and whether a
    /// SIGKILL ended it.
    bool WaitForEnd(int& lastFinished, bool& killed)
    {
        int value;
        while (Read(value))
        {
            if (value != ENDED)
            {
                lastFinished = value;
                continue;
            }
            int signal;
            if (!Read(signal)) return false;
            killed = signal == 1;
            return true;
        }
        return false;
    }

private:
    bool Read(int& value) { return read(m_Output, &value, sizeof value) == sizeof value; }

    pid_t m_Pid = -1;
    int m_Input = -1;
    int m_Output = -1;
};

/// The test's calendar lives in memory (tmpfs) when the machine has one: the property under test is
/// about a killed process, not a power loss, and without a disk's flush times the kills come fast.
class IcsCrash : public HandlerTest
{
protected:
    void SetUp() override
    {
        HandlerTest::SetUp();
        char pattern[] = "/dev/shm/sorvandine-crashXXXXXX";
        if (mkdtemp(pattern)) m_MemoryDir = wxString::FromUTF8(pattern);
        m_Calendar = m_MemoryDir.empty() ? m_File : m_MemoryDir + wxS("/calendar.ics");
    }
    void TearDown() override
    {
        if (!m_MemoryDir.empty()) wxFileName::Rmdir(m_MemoryDir, wxPATH_RMDIR_RECURSIVE);
    }
    wxString m_MemoryDir;
    wxString m_Calendar;
};
} // namespace

TEST_F(IcsCrash, AKillAtAnyMomentLeavesTheOldOrTheNewCalendarWhole)
{
    ::Test::WriteFile(m_Calendar, CalendarText(0));
    // The kill comes up to maxDelay after the child is ready. The bound follows the children's pace,
    // so that kills land anywhere in a save, about as often in a child's first save as after it.
    std::mt19937 random(20240305);
    double maxDelay = 2000; // microseconds

    SaverHost saver(m_Calendar);
    ASSERT_TRUE(saver.IsRunning());
    int current = 0; // the version the file holds
    int killedInFirstSave = 0, killedLater = 0;
    for (int round = 0; round < KILLS; ++round)
    {
        const pid_t child = saver.StartChild(current + 1);
        ASSERT_GT(child, 0) << "round " << round;
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<long>(0, static_cast<long>(maxDelay))(random)));
        kill(child, SIGKILL);
        int finished = current;
        bool killed = false;
        ASSERT_TRUE(saver.WaitForEnd(finished, killed)) << "round " << round;
        ASSERT_TRUE(killed) << "round " << round;

        // The last save the child finished, or the one it was in the middle of.
        std::string problem;
        const int found = VersionOf(m_Calendar, problem);
        ASSERT_TRUE(found == finished || found == finished + 1)
            << "round " << round << ": found " << found << " after " << finished << " " << problem;
        if (finished == current)
        {
            ++killedInFirstSave;
            maxDelay *= 1.25;
        }
        else
        {
            ++killedLater;
            maxDelay /= 1.25;
        }
        current = found;
    }
    // The kills hit first saves in progress as well as children that had finished saves.
    EXPECT_GT(killedInFirstSave, KILLS / 5);
    EXPECT_GT(killedLater, KILLS / 5);

    // What killed saves left behind goes with the next save.
    auto handler = Handler(L"Work", m_Calendar);
    EXPECT_TRUE(handler->AddComponents(wxArrayPtrVoid()));
    wxArrayString leftovers;
    wxDir::GetAllFiles(wxFileName(m_Calendar).GetPath(), &leftovers, wxS("calendar.ics.*"), wxDIR_FILES);
    EXPECT_EQ(leftovers.size(), 1u) << "the lock file alone";
    std::string problem;
    EXPECT_EQ(VersionOf(m_Calendar, problem), current) << problem;
}
