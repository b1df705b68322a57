// Platform layer: executable path, the fatal-signal crash record (in place of the Windows error
// reporting hook), the request to end and the opening of record files. The signal handlers only use
// async-signal-safe calls: write, open, fstat, ftruncate, fchmod, fcntl, backtrace_symbols_fd.
#include "platform/Process.h"

#include <errno.h>
#include <execinfo.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace
{
char g_crashPath[PATH_MAX] = "";
std::atomic<int> g_crashLogFd{-1};
std::atomic<bool> g_terminationRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the request to end is set inside a signal handler");

/// What handled SIGTERM and SIGINT before OnTerminationSignal (the toolkit's handler, which wakes its loop).
struct sigaction g_previousTerm, g_previousInt;

void OnTerminationSignal(int signal, siginfo_t* info, void* context)
{
    const int savedErrno = errno;
    g_terminationRequested.store(true, std::memory_order_relaxed);
    const struct sigaction& previous = signal == SIGTERM ? g_previousTerm : g_previousInt;
    if (previous.sa_flags & SA_SIGINFO)
    {
        if (previous.sa_sigaction) previous.sa_sigaction(signal, info, context);
    }
    else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN)
        previous.sa_handler(signal);
    errno = savedErrno;
}

/// Gives the calling thread a stack of its own for signal handlers (once per thread): a handler of a stack
/// overflow cannot run on the stack that overflowed.
void EnsureAlternateSignalStack()
{
    stack_t current;
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;
    // The handler formats the record and unwinds the stack: room for that, whatever the minimum says.
    const size_t size = std::max<size_t>(SIGSTKSZ, 64 * 1024);
    stack_t stack;
    stack.ss_sp = new char[size]; // kept for the life of the thread that may need it (never freed)
    stack.ss_size = size;
    stack.ss_flags = 0;
    sigaltstack(&stack, nullptr);
}

void WriteText(int fd, const char* text)
{
    if (fd >= 0) (void)!write(fd, text, strlen(text));
}

void WriteNumber(int fd, int value)
{
    char digits[16];
    int n = 0;
    unsigned v = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do
    {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v && n < 15);
    if (value < 0) WriteText(fd, "-");
    while (n)
    {
        char c[2] = {digits[--n], 0};
        WriteText(fd, c);
    }
}

void WriteRecord(int fd, int signal, void** frames, int count)
{
    WriteText(fd, "Sorvandine2 crashed: signal ");
    WriteNumber(fd, signal);
    WriteText(fd, " (");
    WriteText(fd, strsignal(signal)); // reads a static table; fine in practice for a dying process
    WriteText(fd, ")\nBacktrace:\n");
    backtrace_symbols_fd(frames, count, fd);
}

} // namespace

namespace Platform
{
void ReportFatalSignal(int signal)
{
    void* frames[64];
    const int count = backtrace(frames, 64);
    if (g_crashPath[0])
    {
        const int fd = OpenRecordFile(g_crashPath);
        if (fd >= 0)
        {
            WriteRecord(fd, signal, frames, count);
            close(fd);
        }
    }
    const int logFd = g_crashLogFd.load();
    if (logFd >= 0) WriteRecord(logFd, signal, frames, count);

    // End the process by the same signal, so a parent sees how it died.
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = SIG_DFL;
    sigaction(signal, &action, nullptr);
    sigset_t pending;
    sigemptyset(&pending);
    sigaddset(&pending, signal);
    sigprocmask(SIG_UNBLOCK, &pending, nullptr);
    raise(signal);
    _exit(128 + signal);
}

wxString ExecutablePath()
{
    char resolved[PATH_MAX];
    if (realpath("/proc/self/exe", resolved)) return wxString::FromUTF8(resolved);
    return wxEmptyString;
}

void InstallFatalSignalHandler(void (*handler)(int signal))
{
    // Make sure backtrace() has loaded its unwinder before a crash needs it.
    void* warmup[1];
    backtrace(warmup, 1);
    EnsureAlternateSignalStack();
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) sigaction(signal, &action, nullptr);
}

void SetCrashReportFolder(const wxString& folder)
{
    // The converted buffer lives in the string: keep the string alive while it is read.
    const wxString file = folder + wxS("sorvandine2-crash.txt");
    const wxScopedCharBuffer path = file.fn_str();
    if (path.length() < sizeof g_crashPath) strcpy(g_crashPath, path.data());
}

void SetCrashLogDescriptor(int fd) { g_crashLogFd.store(fd); }

int OpenRecordFile(const char* path)
{
    // Not emptied by the open itself: what sits at the name is checked first. O_NONBLOCK keeps a FIFO
    // planted there from blocking the open; a plain file ignores it.
    const int fd = open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) return -1;
    struct stat info;
    int error = 0;
    if (fstat(fd, &info) != 0)
        error = errno;
    else if (!S_ISREG(info.st_mode) || info.st_nlink != 1 || info.st_uid != geteuid())
        error = EPERM;
    else if (ftruncate(fd, 0) != 0 || fchmod(fd, 0600) != 0)
        error = errno;
    else
    {
        const int flags = fcntl(fd, F_GETFL);
        if (flags == -1 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) error = errno;
    }
    if (error)
    {
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

bool RotateRecordStream(FILE* file, const wxString& path, const wxString& previous)
{
    if (!file || fflush(file) != 0) return false;
    const wxScopedCharBuffer name = path.fn_str(), old = previous.fn_str();
    // The file goes to the previous name (the one there goes); the stream writes on into a new file at
    // the name, on the same descriptor, so whoever holds the descriptor (the crash record) follows.
    if (rename(name, old) != 0) return false;
    const int fd = OpenRecordFile(name);
    if (fd < 0) return false;
    const int target = fileno(file);
    const bool moved = dup3(fd, target, O_CLOEXEC) == target;
    close(fd);
    return moved && fseeko(file, 0, SEEK_SET) == 0;
}

FILE* OpenRecordStream(const wxString& path)
{
    const int fd = OpenRecordFile(path.fn_str());
    if (fd < 0) return nullptr;
    FILE* file = fdopen(fd, "w");
    if (!file)
    {
        const int error = errno;
        close(fd);
        errno = error;
    }
    return file;
}

void InstallTerminationHandler()
{
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_sigaction = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // Restarted calls: a write in progress when the signal comes completes (a save finishes first).
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    for (int signal : {SIGTERM, SIGINT})
    {
        struct sigaction& previous = signal == SIGTERM ? g_previousTerm : g_previousInt;
        struct sigaction current;
        if (sigaction(signal, nullptr, &current) != 0) continue;
        // Installed again (a second start-up in one process): keep what came before the first time.
        if ((current.sa_flags & SA_SIGINFO) && current.sa_sigaction == OnTerminationSignal) continue;
        // Stored before the handler that reads it is in place.
        previous = current;
        sigaction(signal, &action, nullptr);
    }
}

bool TerminationRequested() { return g_terminationRequested.load(std::memory_order_relaxed); }

void RequestTermination() { g_terminationRequested.store(true, std::memory_order_relaxed); }
} // namespace Platform
