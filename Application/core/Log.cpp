// Application core: the log file writer, the level mask and the toolkit's log and assert routing.
#include "core/Log.h"
#include "platform/Process.h"

#include <wx/log.h>
#include <wx/time.h>
#include <wx/debug.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <mutex>
#include <string>

namespace
{
std::atomic<int> g_logMask{LOG_DEFAULT_MASK};
std::atomic<long long> g_logStart{0};

// The one log lock; a function-local static so it exists before any static initialiser logs.
std::mutex& LogLock()
{
    static std::mutex lock;
    return lock;
}
FILE* g_logFile = nullptr; // guarded by LogLock()
bool g_logFileSet = false; // guarded by LogLock(); until start-up sets the file, lines go to standard error
// The file's path and how large it may grow before it moves to "<path>.1" and a new one begins (0: no
// limit), and how much it holds; guarded by LogLock().
wxString g_logPath;
uint64_t g_logLimit = 0;
uint64_t g_logBytes = 0;

wxString ElapsedStamp()
{
    // Elapsed time is kept in 64 bits: 32 bits of milliseconds overflow after 24.8 days. Lines before
    // time zero is set (the command line's) show zero.
    const long long start = g_logStart.load();
    const long long ms = start ? wxGetLocalTimeMillis().GetValue() - start : 0;
    return wxString::Format(wxS("%lld:%02lld:%02lld.%03lld"), ms / 3600000, (ms / 60000) % 60, (ms / 1000) % 60,
                            ms % 1000);
}

/// The toolkit's log target: its messages become program log lines with our level prefixes (the
/// message alone: our line has its own time stamp, so none of the toolkit's is added).
class CToolkitLog : public wxLog
{
protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override
    {
        switch (level)
        {
        case wxLOG_FatalError:
        case wxLOG_Error: LogError(wxS("%s"), msg); break;
        case wxLOG_Warning: LogWarning(wxS("%s"), msg); break;
        case wxLOG_Debug:
        case wxLOG_Trace: LogDebug(wxS("%s"), msg); break;
        default: LogInfo(wxS("%s"), msg); break;
        }
    }
};

/// The qualified name in a compiler signature: what stands between the return type and the parameter
/// list, without "{anonymous}::" and without the template arguments listed after "[with".
wxString QualifiedName(const char* signature)
{
    std::string text(signature ? signature : "");
    const size_t with = text.find(" [with ");
    if (with != std::string::npos) text.erase(with);
    // The parameter list is the last parenthesised group (a type in it may hold parentheses too).
    size_t open = std::string::npos;
    const size_t close = text.rfind(')');
    for (size_t i = close == std::string::npos ? 0 : close + 1, depth = 0; i-- > 0;)
    {
        if (text[i] == ')')
            ++depth;
        else if (text[i] == '(' && --depth == 0)
        {
            open = i;
            break;
        }
    }
    if (open == std::string::npos) return wxString::FromUTF8(text);
    // The return type ends at the last space before the name that is not inside template arguments.
    size_t start = 0;
    for (size_t i = open, angles = 0; i-- > 0;)
    {
        if (text[i] == '>')
            ++angles;
        else if (text[i] == '<' && angles > 0)
            --angles;
        else if (text[i] == ' ' && angles == 0)
        {
            start = i + 1;
            break;
        }
    }
    std::string name = text.substr(start, open - start);
    const std::string anonymous = "{anonymous}::";
    for (size_t at; (at = name.find(anonymous)) != std::string::npos;) name.erase(at, anonymous.size());
    return wxString::FromUTF8(name);
}

void AssertToLog(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    LogError(wxS("Toolkit assertion failed in %s(%d) %s: %s %s"), file, line, func, cond, msg);
}
} // namespace

int GetLogMask() { return g_logMask.load(std::memory_order_relaxed); }
void SetLogMask(int mask) { g_logMask.store(mask); }

void SetLogStartTime() { g_logStart.store(wxGetLocalTimeMillis().GetValue()); }

void SetLogFile(FILE* file)
{
    std::lock_guard<std::mutex> guard(LogLock());
    g_logFile = file;
    g_logFileSet = true;
    g_logPath.clear();
    g_logLimit = 0;
    g_logBytes = 0;
}

void SetLogSizeLimit(const wxString& path, uint64_t maxBytes)
{
    std::lock_guard<std::mutex> guard(LogLock());
    g_logPath = path;
    g_logLimit = maxBytes;
    g_logBytes = 0;
}

FILE* OpenLogFile(const wxString& path, wxString* reason)
{
    FILE* file = Platform::OpenRecordStream(path);
    if (!file && reason)
    {
        const int error = errno;
        if (error == ELOOP)
            *reason = wxS("it is a symbolic link");
        else if (error == ENXIO)
            *reason = wxS("it is a named pipe");
        else if (error == EPERM)
            *reason = wxS("it is not a plain file of this user");
        else
            *reason = wxSysErrorMsgStr(error);
    }
    return file;
}

bool IsLogOpen()
{
    std::lock_guard<std::mutex> guard(LogLock());
    return g_logFile != nullptr;
}

void LogLine(const wxString& prefix, const wxString& text)
{
    std::lock_guard<std::mutex> guard(LogLock());
    // Before the log file exists (the command line is parsed first), the toolkit's log target has the
    // line: standard error, in the same line format.
    FILE* out = g_logFileSet ? g_logFile : stderr;
    if (!out) return;
    char clock[64];
    const time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    if (strftime(clock, sizeof clock, "%X", &local) == 0) clock[0] = '\0';
    const wxString line = wxString::Format(wxS("[%s] %s%s"), ElapsedStamp(), prefix, text);
    const wxScopedCharBuffer utf8 = line.utf8_str();
    const int written = fprintf(out, "%s: %s\n", clock, utf8.data());
    fflush(out);
    if (out != g_logFile || g_logLimit == 0 || written <= 0) return;
    g_logBytes += static_cast<uint64_t>(written);
    if (g_logBytes < g_logLimit) return;
    // The file has reached its limit: it becomes the previous one and a new one begins.
    const wxString previous = g_logPath + wxS(".1");
    if (!Platform::RotateRecordStream(out, g_logPath, previous))
    {
        // The file cannot move: it stops growing instead.
        fprintf(out, "%s: [%s] ERROR: The log reached %llu bytes and cannot be moved to %s: no further lines.\n", clock,
                ElapsedStamp().utf8_str().data(), static_cast<unsigned long long>(g_logLimit),
                previous.utf8_str().data());
        fflush(out);
        g_logFile = nullptr;
        return;
    }
    g_logBytes = 0;
    const int header = fprintf(out, "%s: [%s] The log goes on here; the lines before are in %s\n", clock,
                               ElapsedStamp().utf8_str().data(), previous.utf8_str().data());
    fflush(out);
    if (header > 0) g_logBytes = static_cast<uint64_t>(header);
}

void LogTime(int mask, const wxString& label, const wxDateTime& when, bool utc)
{
    if (!(mask & GetLogMask())) return;
    if (!when.IsValid())
    {
        LogLine(wxEmptyString, wxString::Format(wxS("%s Invalid time"), label));
        return;
    }
    const wxDateTime::TimeZone tz(utc ? wxDateTime::UTC : wxDateTime::Local);
    const wxString time = when.Format(wxS("%H:%M:%S"), tz);
    const wxString date = when.Format(wxS("%d-%m-%Y"), tz);
    const wxLongLong ticks = when.GetValue() / 1000;
    const int ticksValue = (ticks >= 0 && ticks <= 2147483646) ? static_cast<int>(ticks.GetValue()) : -1;
    const wxString dst = when.IsDST() == 1 ? wxS("Yes") : wxS("No");
    LogLine(wxEmptyString,
            wxString::Format(wxS("%s Ticks: %i Date: %s Time: %s DST: %s"), label, ticksValue, date, time, dst));
}

void LogNotBuiltYet(const char* signature)
{
    if (GetLogMask() & LOG_DEBUG) LogDebug(wxS("%s: not built yet"), QualifiedName(signature));
}

void InstallToolkitLogRouting()
{
    delete wxLog::SetActiveTarget(new CToolkitLog);
    wxSetAssertHandler(AssertToLog);
}

CToolkitLogScope::CToolkitLogScope()
    : m_PreviousTarget(wxLog::SetActiveTarget(new CToolkitLog)),
      m_PreviousAssertHandler(wxSetAssertHandler(AssertToLog))
{
}

CToolkitLogScope::~CToolkitLogScope()
{
    wxSetAssertHandler(m_PreviousAssertHandler);
    delete wxLog::SetActiveTarget(m_PreviousTarget);
}
