// Tests of the process layer: record files that never write through a planted name, the folder check of
// the program's own folders, and the request to end set straight from SIGTERM and SIGINT.
#include "platform/FileAccess.h"
#include "platform/Process.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using ::Test::TempDir;

TEST(RecordFile, OpensOnlyAPlainFileOfOursAndEmptiesIt)
{
    struct Case
    {
        const char* name;
        void (*plant)(const wxString& path, const wxString& other); ///< what sits at the name before
        int error;                                                  ///< errno expected (0: opened)
    };
    const Case cases[] = {
        {"missing", [](const wxString&, const wxString&) {}, 0},
        {"earlier record", [](const wxString& path, const wxString&) { ::Test::WriteFile(path, "old record"); }, 0},
        {"link to another file",
         [](const wxString& path, const wxString& other) { symlink(other.fn_str(), path.fn_str()); }, ELOOP},
        {"dangling link",
         [](const wxString& path, const wxString& other) { symlink((other + wxS(".none")).fn_str(), path.fn_str()); },
         ELOOP},
        {"second name of another file",
         [](const wxString& path, const wxString& other) { link(other.fn_str(), path.fn_str()); }, EPERM},
        // Refused at once, without waiting for a reader.
        {"named pipe", [](const wxString& path, const wxString&) { mkfifo(path.fn_str(), 0600); }, ENXIO},
        {"folder", [](const wxString& path, const wxString&) { mkdir(path.fn_str(), 0700); }, EISDIR},
    };
    for (const Case& c : cases)
    {
        TempDir dir;
        const wxString path = dir / wxS("record.txt");
        const wxString other = dir / wxS("precious.txt");
        ::Test::WriteFile(other, "precious");
        c.plant(path, other);
        errno = 0;
        const int fd = Platform::OpenRecordFile(path.fn_str());
        if (c.error)
        {
            EXPECT_EQ(fd, -1) << c.name;
            EXPECT_EQ(errno, c.error) << c.name;
        }
        else
        {
            ASSERT_GE(fd, 0) << c.name;
            EXPECT_EQ(write(fd, "new", 3), 3);
            EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << c.name;
            close(fd);
            EXPECT_EQ(::Test::ReadFile(path), "new") << c.name;
            struct stat info;
            ASSERT_EQ(stat(path.fn_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 0077, 0u) << c.name;
        }
        EXPECT_EQ(::Test::ReadFile(other), "precious") << c.name;
    }
}

TEST(OwnFolder, TightensWhatOthersCanWriteAndReportsWhatItMayNotUse)
{
    struct Case
    {
        const char* name;
        unsigned mode; ///< 0: no folder at all
        Platform::FolderState state;
        unsigned modeAfter;
    };
    const Case cases[] = {
        {"private", 0700, Platform::FolderState::PRIVATE, 0700},
        {"readable by all", 0755, Platform::FolderState::PRIVATE, 0755},
        {"writable by the group", 0770, Platform::FolderState::TIGHTENED, 0700},
        {"writable by others", 0757, Platform::FolderState::TIGHTENED, 0700},
        {"shared like /tmp", 01777, Platform::FolderState::SHARED, 01777},
        {"missing", 0, Platform::FolderState::ABSENT, 0},
    };
    for (const Case& c : cases)
    {
        TempDir dir;
        const wxString folder = dir / wxS("own");
        if (c.mode)
        {
            ASSERT_EQ(mkdir(folder.fn_str(), 0700), 0);
            ASSERT_EQ(chmod(folder.fn_str(), c.mode), 0);
        }
        const Platform::FolderCheck check = Platform::SecureOwnFolder(folder);
        EXPECT_EQ(check.state, c.state) << c.name;
        if (!c.mode) continue;
        EXPECT_EQ(check.mode, c.mode) << c.name;
        struct stat info;
        ASSERT_EQ(stat(folder.fn_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.modeAfter) << c.name;
    }
    // A file where the folder should be is no folder either.
    TempDir dir;
    ::Test::WriteFile(dir / wxS("file"), "");
    EXPECT_EQ(Platform::SecureOwnFolder(dir / wxS("file")).state, Platform::FolderState::ABSENT);
}

namespace
{
volatile sig_atomic_t g_previousRuns = 0;
void PreviousHandler(int) { g_previousRuns = g_previousRuns + 1; }
} // namespace

TEST(TerminationHandler, SetsTheRequestAtOnceAndStillRunsThePreviousHandler)
{
    for (int sig : {SIGTERM, SIGINT})
    {
        // In a child: the request to end, once set, stays set for the whole process.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
        {
            struct sigaction previous = {};
            previous.sa_handler = PreviousHandler; // stands in for the toolkit's, which wakes its loop
            sigaction(sig, &previous, nullptr);
            Platform::InstallTerminationHandler();
            Platform::InstallTerminationHandler(); // a second start-up in one process changes nothing
            if (Platform::TerminationRequested()) _exit(10);
            raise(sig);
            if (!Platform::TerminationRequested()) _exit(11);
            _exit(g_previousRuns == 1 ? 0 : 12);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0) << "signal " << sig;
    }
}
