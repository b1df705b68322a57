// Crash test of the iCalendar handler's write path: a child process saves the calendar again and again
// and is killed (SIGKILL) at a random moment, hundreds of times. After every kill the file must parse
// and hold the whole calendar, either as it was before the interrupted save or as that save made it.
//
// The child is the small host IcsSaveLoop (fixtures/), which loads the built plug-in and saves the
// version of a counter item, reporting each finished save on its standard output.
#include "PluginTestSupport.h"

#include <gtest/gtest.h>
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
/// What the child reports before its first save.
constexpr int READY = -1;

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

/// Starts the saving child with its standard output on a pipe; the pid, or -1.
pid_t StartSaver(const wxString& file, int first, int& report)
{
    int channel[2];
    if (pipe(channel) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, channel[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, channel[0]);
    const std::string program = ICS_SAVE_LOOP;
    const std::string plugin = Text(::Test::ProgramDir() + wxS("plugins/IcsFilePlugin.so"));
    const std::string path = Text(file);
    const std::string version = std::to_string(first);
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(plugin.c_str()),
                    const_cast<char*>(path.c_str()), const_cast<char*>(version.c_str()), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(channel[1]);
    report = channel[0];
    return pid;
}

/// The test's calendar lives in memory (tmpfs) when the machine has one: the property under test is
/// about a killed process, not a power loss, and without a disk's flush times the kills come fast.
class IcsCrash : public HandlerTest
{
protected:
    void SetUp() override
    {
        HandlerTest::SetUp();
        char pattern[] = "/dev/shm/sorvandine-crashXXXXXX";
        if (mkdtemp(pattern)) m_memoryDir = wxString::FromUTF8(pattern);
        m_calendar = m_memoryDir.empty() ? m_file : m_memoryDir + wxS("/calendar.ics");
    }
    void TearDown() override
    {
        if (!m_memoryDir.empty()) wxFileName::Rmdir(m_memoryDir, wxPATH_RMDIR_RECURSIVE);
    }
    wxString m_memoryDir;
    wxString m_calendar;
};
} // namespace

TEST_F(IcsCrash, AKillAtAnyMomentLeavesTheOldOrTheNewCalendarWhole)
{
    ::Test::WriteFile(m_calendar, CalendarText(0));
    // The kill comes up to maxDelay after the child is ready. The bound follows the children's pace,
    // so that kills land anywhere in a save, about as often in a child's first save as after it.
    std::mt19937 random(20240305);
    double maxDelay = 2000; // microseconds

    int current = 0; // the version the file holds
    int killedInFirstSave = 0, killedLater = 0;
    for (int round = 0; round < KILLS; ++round)
    {
        int report = -1;
        const pid_t child = StartSaver(m_calendar, current + 1, report);
        ASSERT_GT(child, 0);
        int ready = 0;
        ASSERT_EQ(read(report, &ready, sizeof ready), static_cast<ssize_t>(sizeof ready)) << "round " << round;
        ASSERT_EQ(ready, READY);
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<long>(0, static_cast<long>(maxDelay))(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;

        int finished = current, version;
        while (read(report, &version, sizeof version) == sizeof version) finished = version;
        close(report);

        // The last save the child finished, or the one it was in the middle of.
        std::string problem;
        const int found = VersionOf(m_calendar, problem);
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
}
