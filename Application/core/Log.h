// Application core: the process-wide log ("sorvandine2.log"), its level mask and line format.
#pragma once

#include "core/LogLevel.h"

#include <wx/string.h>
#include <wx/datetime.h>
#include <cstdint>
#include <cstdio>
#include <utility>

class wxLog;

/// The mask starts with errors, warnings and information; only the command line changes it.
constexpr int LOG_DEFAULT_MASK = LOG_ERROR | LOG_WARNING | LOG_INFO;

int GetLogMask();
void SetLogMask(int mask);

/// Writes one line "<time of day>: [h:mm:ss.mmm] <prefix><text>" under the log lock and flushes it:
/// to standard error (the toolkit's log target) until SetLogFile is first called, then to the file
/// set; nothing while no file is set.
void LogLine(const wxString& prefix, const wxString& text);

/// Stores time zero of the elapsed stamp.
void SetLogStartTime();

/// Logs label and a description of when (ticks, date, time, DST) if mask matches the log mask.
void LogTime(int mask, const wxString& label, const wxDateTime& when, bool utc);

/// The open file the log writes to from now on, or null to stop logging (also what a failed open of
/// the log file leaves). Taking it away happens under the lock, so lines from other threads written
/// afterwards are dropped, never written to a closed file.
void SetLogFile(FILE* file);
/// Opens the log file at path for writing from its start, for SetLogFile. A link at that name is never
/// followed and a file that is not a plain file of this user is never written (Platform::OpenRecordFile).
/// Null on failure, with the reason in reason.
FILE* OpenLogFile(const wxString& path, wxString* reason);
/// Whether a log file is set.
bool IsLogOpen();
/// The log file set is the file at path: once it holds maxBytes, it is moved to "<path>.1" (replacing the
/// file there) and the log goes on in a new file at path (Platform::RotateRecordStream), so the log never
/// takes more than twice maxBytes. When the file cannot be moved, it stops taking lines. Until the next
/// SetLogFile.
void SetLogSizeLimit(const wxString& path, uint64_t maxBytes);

namespace LogDetail
{
inline wxString Format(const wxString& format) { return wxString::Format(format); }
template <typename... Args> wxString Format(const wxString& format, Args&&... args)
{
    return wxString::Format(format, std::forward<Args>(args)...);
}
} // namespace LogDetail

// The five level functions take a printf-style format. Outside text is never the format: pass it as
// an argument of "%s". A level whose bit is off costs one mask test.
template <typename... Args> void LogError(const wxString& format, Args&&... args)
{
    if (GetLogMask() & LOG_ERROR) LogLine(wxS("ERROR: "), LogDetail::Format(format, std::forward<Args>(args)...));
}
template <typename... Args> void LogWarning(const wxString& format, Args&&... args)
{
    if (GetLogMask() & LOG_WARNING) LogLine(wxS("WARNING: "), LogDetail::Format(format, std::forward<Args>(args)...));
}
template <typename... Args> void LogInfo(const wxString& format, Args&&... args)
{
    if (GetLogMask() & LOG_INFO) LogLine(wxEmptyString, LogDetail::Format(format, std::forward<Args>(args)...));
}
template <typename... Args> void LogVerbose(const wxString& format, Args&&... args)
{
    if (GetLogMask() & LOG_VERBOSE) LogLine(wxEmptyString, LogDetail::Format(format, std::forward<Args>(args)...));
}
template <typename... Args> void LogDebug(const wxString& format, Args&&... args)
{
    if (GetLogMask() & LOG_DEBUG) LogLine(wxS("DEBUG: "), LogDetail::Format(format, std::forward<Args>(args)...));
}

/// Marks a function that waits for a later step of the program: one in the body of each such function,
/// so that a search for the name finds every one. It logs "<Class::Function>: not built yet" at debug level.
#define SORVANDINE_NOT_BUILT_YET() LogNotBuiltYet(__PRETTY_FUNCTION__)

/// The debug line of the marker. signature is the compiler's full signature of the function ("virtual void
/// CSkin::LoadScripts(lua_State*)"); the line names it by its qualified name only ("CSkin::LoadScripts").
void LogNotBuiltYet(const char* signature);

/// Routes the toolkit's own log messages into the program log and replaces its assert dialog with a
/// log line, so nothing of the toolkit can open a modal window behind the program's back.
void InstallToolkitLogRouting();

class wxLog;

/// For its lifetime the toolkit's log messages go into the program log and its asserts become log lines,
/// whatever target and handler were active; those come back afterwards. Reading outside data (skins,
/// archives) runs inside one, so a damaged file can never make the toolkit open a message box.
class CToolkitLogScope
{
public:
    CToolkitLogScope();
    ~CToolkitLogScope();
    CToolkitLogScope(const CToolkitLogScope&) = delete;
    CToolkitLogScope& operator=(const CToolkitLogScope&) = delete;

private:
    wxLog* m_PreviousTarget;
    void (*m_PreviousAssertHandler)(const wxString&, int, const wxString&, const wxString&, const wxString&);
};
