// Platform layer: process facts (executable path, login name) and process-ending signals.
#pragma once

#include <wx/string.h>

namespace Platform
{
/// Real path of the running executable (/proc/self/exe resolved).
wxString ExecutablePath();

/// Installs the handler of fatal signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT): it writes a crash
/// record into the crash folder and the open log, then ends the process by the same signal.
void InstallFatalSignalHandler();
/// Folder (with trailing separator) that receives "sorvandine2-crash.txt"; set once the log folder is known.
void SetCrashReportFolder(const wxString& folder);
/// File descriptor of the open log file that the crash record is appended to as well (-1: none).
void SetCrashLogDescriptor(int fd);
} // namespace Platform
