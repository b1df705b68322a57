// Local calendar file plug-ins: the file-monitor thread over inotify, an eventfd and poll.
#include "FileMonitor.h"

#include <wx/filename.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <errno.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

namespace
{
constexpr int QUIT_WAIT_MS = 5000;  // for the loop to end after the quit event
constexpr int DEATH_WAIT_MS = 5000; // then for the thread to die before it is killed
constexpr int DEATH_POLL_MS = 100;
constexpr int NO_EVENTFD_WAKE_MS = 1000; // only without an eventfd: how often the quit flag is read

// Every change of a file's size in the folder shows as one of these: writes and truncation
// (IN_MODIFY), a file created or deleted, or renamed in or out (editors that save by writing a new
// file and renaming it over the old one). Which file changed does not matter: the size decides.
constexpr uint32_t WATCH_MASK = IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;

/// An inotify descriptor watching the file's folder, or -1 when the folder cannot be watched.
int WatchFolder(const wxString& path)
{
    wxString folder = wxFileName(path).GetPath();
    if (folder.empty()) folder = wxS(".");
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) return -1;
    if (inotify_add_watch(fd, folder.fn_str(), WATCH_MASK) < 0)
    {
        close(fd);
        return -1;
    }
    return fd;
}

/// Reads every queued notification; their content is not needed.
void Drain(int fd)
{
    alignas(inotify_event) char buffer[4096];
    for (;;)
    {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) continue;
        if (n < 0 && errno == EINTR) continue;
        return; // EAGAIN: the queue is empty
    }
}
} // namespace

MonitorThread::MonitorThread(const wxString& path, ReloadFunction reload, LogFunction log)
    : wxThread(wxTHREAD_JOINABLE), m_Path(path), m_Reload(std::move(reload)), m_Log(std::move(log)),
      m_QuitEvent(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
}

MonitorThread::~MonitorThread()
{
    QuitThread(); // nothing when the owner stopped it already
    Log(LOG_LEVEL_DEBUG, wxS("MonitorThread: Destructor"));
    if (m_QuitEvent >= 0) close(m_QuitEvent);
}

uint64_t MonitorThread::GetFileSize(const wxString& path)
{
    struct stat info;
    if (stat(path.fn_str(), &info) != 0) return INVALID_SIZE;
    return static_cast<uint64_t>(info.st_size);
}

void MonitorThread::Log(int level, const wxString& text) const
{
    if (m_Log) m_Log(level, text);
}

void MonitorThread::Hold()
{
    std::lock_guard<std::mutex> lock(m_StateLock);
    m_Enabled = false;
}

void MonitorThread::Rearm()
{
    std::lock_guard<std::mutex> lock(m_StateLock);
    m_Enabled = true;
    m_LastSize = GetFileSize(m_Path);
}

bool MonitorThread::TakeSizeChange()
{
    // The size is read under the lock, so a Hold that returned before the read is always seen:
    // the owner's write that follows a Hold can never be mistaken for an outside change.
    std::lock_guard<std::mutex> lock(m_StateLock);
    if (!m_Enabled) return false;
    const uint64_t size = GetFileSize(m_Path);
    if (size == m_LastSize) return false;
    m_LastSize = size;
    return true;
}

bool MonitorThread::QuitRequested()
{
    std::lock_guard<std::mutex> lock(m_QuitLock);
    return m_Quit;
}

wxThread::ExitCode MonitorThread::Entry()
{
    // The watch comes first, so no change between reading the size and watching can be lost.
    const int notify = WatchFolder(m_Path);
    {
        std::lock_guard<std::mutex> lock(m_StateLock);
        m_LastSize = GetFileSize(m_Path);
    }
    Log(LOG_LEVEL_INFO, wxString::Format(wxS("Monitoring file \"%s\""), m_Path));

    pollfd fds[2] = {{m_QuitEvent, POLLIN, 0}, {notify, POLLIN, 0}};
    const nfds_t count = notify >= 0 ? 2 : 1;
    const int timeout = m_QuitEvent >= 0 ? -1 : NO_EVENTFD_WAKE_MS;
    for (;;)
    {
        fds[0].revents = fds[1].revents = 0;
        const int ready = poll(fds, count, timeout);
        if (ready < 0)
        {
            if (errno != EINTR) wxMilliSleep(1);
            continue;
        }
        // The quit event wins when both are ready.
        if (ready == 0 || fds[0].revents)
        {
            uint64_t value;
            if (m_QuitEvent >= 0) (void)!read(m_QuitEvent, &value, sizeof value); // reset the event
            if (QuitRequested()) break;
            continue;
        }
        if (fds[1].revents & POLLIN)
        {
            Drain(notify);
            if (TakeSizeChange())
            {
                Log(LOG_LEVEL_INFO, wxString::Format(wxS("Noticed a change in file \"%s\""), m_Path));
                if (m_Reload) m_Reload();
            }
        }
        else if (fds[1].revents)
        {
            // The notification descriptor failed: go on waiting for the quit event alone.
            fds[1].fd = -1;
        }
    }
    if (notify >= 0) close(notify);
    Log(LOG_LEVEL_INFO, wxString::Format(wxS("Stopped monitoring file \"%s\""), m_Path));

    std::lock_guard<std::mutex> done(m_DoneMutex);
    Log(LOG_LEVEL_DEBUG, wxS("MonitorThread: Broadcast"));
    m_Done = true;
    m_DoneCondition.notify_all();
    return 0;
}

void MonitorThread::QuitThread()
{
    if (m_Stopped) return;
    Log(LOG_LEVEL_DEBUG, wxS("MonitorThread: QuitThread START"));
    bool done = false;
    if (!IsAlive())
        done = true; // never run, or already returned: nothing to wait for
    else
    {
        std::unique_lock<std::mutex> lock(m_DoneMutex);
        {
            std::lock_guard<std::mutex> quit(m_QuitLock);
            m_Quit = true;
            const uint64_t one = 1;
            if (m_QuitEvent >= 0) (void)!write(m_QuitEvent, &one, sizeof one);
        }
        Log(LOG_LEVEL_DEBUG, wxS("MonitorThread: Waiting to quit..."));
        done = m_DoneCondition.wait_for(lock, std::chrono::milliseconds(QUIT_WAIT_MS), [this] { return m_Done; });
        if (!done) Log(LOG_LEVEL_DEBUG, wxS("MonitorThread: Timeout"));
    }

    bool killed = false;
    if (!done)
    {
        wxStopWatch watch;
        while (IsAlive())
        {
            if (watch.Time() > DEATH_WAIT_MS)
            {
                Log(LOG_LEVEL_DEBUG, wxS("MonitorThread: Thread takes too much time to die -> kill it"));
                Kill();
                killed = true;
                break;
            }
            wxMilliSleep(DEATH_POLL_MS);
        }
    }
    if (!killed) JoinIfEnded();
    m_Stopped = true;
    Log(LOG_LEVEL_DEBUG, wxS("MonitorThread: QuitThread END"));
}

void MonitorThread::JoinIfEnded()
{
    bool ended;
    {
        std::lock_guard<std::mutex> lock(m_DoneMutex);
        ended = m_Done;
    }
    // After the broadcast the thread only returns from Entry, so the join is immediate. A thread
    // that never ran has nothing to join.
    if (ended) Wait();
    m_Stopped = ended;
}
