// Local calendar file plug-ins: MonitorThread, the thread that watches one calendar file for changes
// of its size made by other programs and asks its owner to reload the calendar when the size changes.
// It waits on the folder's change notifications (inotify) and a quit event (an eventfd) at once, so
// it sleeps until something happens and stops as soon as it is asked to.
//
// Self-contained on purpose: it depends on nothing of the program but the two callbacks it is given,
// so the same file serves the program and the iCalendar plug-in.
#pragma once

#include <wx/string.h>
#include <wx/thread.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

class MonitorThread : public wxThread
{
public:
    /// Asks the owner to reload the calendar (in the plug-in: Sorvandine_ReloadComponents with the
    /// handler's id). Called on the monitor thread with no lock of the monitor held.
    using ReloadFunction = std::function<void()>;
    /// Writes one log line; the level is a bit of the log mask (LOG_LEVEL_INFO, LOG_LEVEL_DEBUG).
    /// Called on the monitor thread and on the thread that calls QuitThread.
    using LogFunction = std::function<void(int level, const wxString& text)>;

    static constexpr int LOG_LEVEL_INFO = 0x4;
    static constexpr int LOG_LEVEL_DEBUG = 0x10;
    /// The size of a missing or unreadable file; differs from every real size.
    static constexpr uint64_t INVALID_SIZE = UINT64_MAX;

    /// A joinable thread for the file at the full path; not started (the owner calls Run). A null
    /// log function logs nothing.
    MonitorThread(const wxString& path, ReloadFunction reload, LogFunction log);
    /// Stops the thread first when the owner did not (QuitThread); then frees the quit event.
    ~MonitorThread() override;

    /// Reports nothing until Rearm: the owner is about to write the file itself.
    void Hold();
    /// Reports again, taking the file's current size as the last one seen, so that the owner's own
    /// write (done since Hold) causes no reload.
    void Rearm();
    /// Stops the thread: sets the quit flag and signals the quit event, waits at most 5 s for the
    /// loop to end and at most 5 s more for the thread to die (then kills it). Returns when the
    /// thread has ended or was killed; calling it again returns at once.
    void QuitThread();

    /// The file's size in bytes, or INVALID_SIZE when it is missing or cannot be examined.
    static uint64_t GetFileSize(const wxString& path);

protected:
    ExitCode Entry() override;

private:
    void Log(int level, const wxString& text) const;
    /// Compares the file's size with the last one seen (unless held); true when it changed.
    bool TakeSizeChange();
    bool QuitRequested();
    /// Joins the thread when its loop has ended.
    void JoinIfEnded();

    const wxString m_Path;
    const ReloadFunction m_Reload;
    const LogFunction m_Log;
    int m_QuitEvent; // eventfd; -1 when it could not be made (the loop then checks the flag each second)

    std::mutex m_StateLock; // guards m_Enabled and m_LastSize
    bool m_Enabled = true;
    uint64_t m_LastSize = 0;

    std::mutex m_QuitLock; // guards m_Quit
    bool m_Quit = false;

    std::mutex m_DoneMutex; // with m_DoneCondition: the stop handshake; guards m_Done
    std::condition_variable m_DoneCondition;
    bool m_Done = false;    // the loop has ended
    bool m_Stopped = false; // QuitThread has joined or killed the thread (owner thread only)
};
