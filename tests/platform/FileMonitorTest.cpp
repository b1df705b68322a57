// Tests of the file-monitor thread: an outside change of the file's size asks for one reload; the
// owner's own write between Hold and Rearm, a rewrite of the same size and changes of other files
// in the folder ask for none; it stops quickly.
//
// A change that must not cause a reload is followed by an outside append that must: the monitor
// handles notifications in order, so when the append's reload has come, a reload for the earlier
// change would have come before it. The count is then exactly one.
#include "platform/FileMonitor.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int RELOAD_WAIT_MS = 3000;
/// After the reload that was waited for, how long a second (wrong) one is given to show up.
constexpr int SETTLE_MS = 300;

void Append(const wxString& path, const std::string& text)
{
    std::ofstream out(path.ToStdString(), std::ios::binary | std::ios::app);
    out << text;
}

class FileMonitor : public ::testing::Test
{
protected:
    void SetUp() override { ::Test::WriteFile(m_File, "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n"); }
    void TearDown() override
    {
        // As its owner will: stop it, then delete it (while the log it writes to still exists).
        if (m_Monitor) m_Monitor->QuitThread();
        m_Monitor.reset();
    }

    /// Starts the monitor and waits until it watches the folder.
    void Start(const wxString& file)
    {
        m_Monitor = std::make_unique<MonitorThread>(
            file, [this] { ++m_Reloads; },
            [this](int level, const wxString& text)
            {
                std::lock_guard<std::mutex> lock(m_LogLock);
                m_Log.push_back({level, text});
            });
        ASSERT_EQ(m_Monitor->Run(), wxTHREAD_NO_ERROR);
        ASSERT_TRUE(::Test::WaitFor([this] { return Logged(wxS("Monitoring file \"") + m_File + wxS("\"")); }, 3000));
    }

    bool Logged(const wxString& text)
    {
        std::lock_guard<std::mutex> lock(m_LogLock);
        for (const auto& line : m_Log)
            if (line.second == text) return true;
        return false;
    }

    /// Waits for the first reload, then gives a second one time to appear.
    int ReloadsAfterFirst()
    {
        ::Test::WaitFor([this] { return m_Reloads > 0; }, RELOAD_WAIT_MS);
        std::this_thread::sleep_for(std::chrono::milliseconds(SETTLE_MS));
        return m_Reloads;
    }

    /// An outside append after a change that must not count: exactly the append's reload.
    int ReloadsWithControlAppend()
    {
        Append(m_File, "X-CONTROL:1\r\n");
        return ReloadsAfterFirst();
    }

    ::Test::TempDir m_Dir;
    const wxString m_File = m_Dir / wxS("calendar.ics");
    std::unique_ptr<MonitorThread> m_Monitor;
    std::atomic<int> m_Reloads{0};
    std::mutex m_LogLock;
    std::vector<std::pair<int, wxString>> m_Log;
};
} // namespace

TEST_F(FileMonitor, AnOutsideAppendGivesExactlyOneReload)
{
    Start(m_File);
    Append(m_File, "BEGIN:VEVENT\r\nEND:VEVENT\r\n");
    EXPECT_EQ(ReloadsAfterFirst(), 1);
    EXPECT_TRUE(Logged(wxS("Noticed a change in file \"") + m_File + wxS("\"")));
}

TEST_F(FileMonitor, TheOwnersWriteBetweenHoldAndRearmGivesNone)
{
    Start(m_File);
    m_Monitor->Hold();
    Append(m_File, "BEGIN:VEVENT\r\nUID:own\r\nEND:VEVENT\r\n");
    // Give the monitor time to see the write while it is held, as it would during a long write.
    std::this_thread::sleep_for(std::chrono::milliseconds(SETTLE_MS));
    m_Monitor->Rearm();
    EXPECT_EQ(ReloadsWithControlAppend(), 1);
}

TEST_F(FileMonitor, ASameSizeRewriteGivesNone)
{
    Start(m_File);
    // New content written over the old in place. (A writer that truncates first passes through
    // another size on the way, and that is a change the monitor reports.)
    const std::string content = ::Test::ReadFile(m_File);
    {
        std::fstream out(m_File.ToStdString(), std::ios::in | std::ios::out | std::ios::binary);
        out << std::string(content.size(), 'x');
    }
    ASSERT_EQ(::Test::ReadFile(m_File), std::string(content.size(), 'x'));
    EXPECT_EQ(ReloadsWithControlAppend(), 1);
}

TEST_F(FileMonitor, AChangeOfAnotherFileInTheFolderGivesNone)
{
    Start(m_File);
    ::Test::WriteFile(m_Dir / wxS("other.ics"), "something else entirely");
    Append(m_Dir / wxS("other.ics"), " and more");
    EXPECT_EQ(ReloadsWithControlAppend(), 1);
}

TEST_F(FileMonitor, AFileSavedByRenamingANewOneOverItIsNoticed)
{
    Start(m_File);
    ::Test::WriteFile(m_Dir / wxS("calendar.ics.new"), "BEGIN:VCALENDAR\r\nX-NEW:1\r\nEND:VCALENDAR\r\n");
    ASSERT_EQ(std::rename((m_Dir / wxS("calendar.ics.new")).fn_str(), m_File.fn_str()), 0);
    EXPECT_EQ(ReloadsAfterFirst(), 1);
}

TEST_F(FileMonitor, AFileThatAppearsLaterIsNoticed)
{
    wxRemoveFile(m_File);
    Start(m_File);
    ::Test::WriteFile(m_File, "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    // Created empty, then written: one or two reloads, depending on when the monitor looks.
    EXPECT_TRUE(::Test::WaitFor([this] { return m_Reloads > 0; }, RELOAD_WAIT_MS));
}

TEST_F(FileMonitor, QuitThreadReturnsPromptlyAndOnlyOnce)
{
    Start(m_File);
    const auto start = std::chrono::steady_clock::now();
    m_Monitor->QuitThread();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::milliseconds(1500));
    EXPECT_FALSE(m_Monitor->IsAlive());
    EXPECT_TRUE(Logged(wxS("Stopped monitoring file \"") + m_File + wxS("\"")));
    EXPECT_TRUE(Logged(wxS("MonitorThread: QuitThread END")));
    EXPECT_FALSE(Logged(wxS("MonitorThread: Timeout")));

    // A stopped monitor stops again at once and reports nothing more.
    const auto again = std::chrono::steady_clock::now();
    m_Monitor->QuitThread();
    EXPECT_LT(std::chrono::steady_clock::now() - again, std::chrono::milliseconds(1500));
    Append(m_File, "late\r\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(SETTLE_MS));
    EXPECT_EQ(m_Reloads, 0);
}

TEST_F(FileMonitor, DeletingARunningMonitorStopsItFirst)
{
    Start(m_File);
    m_Monitor.reset();
    EXPECT_TRUE(Logged(wxS("Stopped monitoring file \"") + m_File + wxS("\"")));
    EXPECT_TRUE(Logged(wxS("MonitorThread: Destructor")));
}

TEST_F(FileMonitor, AMonitorThatNeverRanStopsAtOnce)
{
    MonitorThread monitor(
        m_File, [this] { ++m_Reloads; }, nullptr);
    const auto start = std::chrono::steady_clock::now();
    monitor.QuitThread();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
}
