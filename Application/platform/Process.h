// Platform layer: process facts (executable path, login name), process-ending signals and the files
// that record what happened (the log, the crash record).
#pragma once

#include <wx/string.h>

#include <cstdio>

namespace Platform
{
/// Real path of the running executable (/proc/self/exe resolved).
wxString ExecutablePath();

/// Makes handler the handler of the fatal signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT), reset to the
/// default before it runs. It runs on a stack of its own (made for the calling thread), so a stack overflow
/// of that thread still leaves a crash record. The handler may only make async-signal-safe calls, such as
/// ReportFatalSignal.
void InstallFatalSignalHandler(void (*handler)(int signal));
/// Writes the crash record of the signal (its number and name, a backtrace) into the crash folder and the
/// open log, then ends the process by the same signal. Async-signal-safe.
[[noreturn]] void ReportFatalSignal(int signal);
/// Folder (with trailing separator) that receives "sorvandine2-crash.txt"; set once the log folder is known.
void SetCrashReportFolder(const wxString& folder);
/// File descriptor of the open log file that the crash record is appended to as well (-1: none).
void SetCrashLogDescriptor(int fd);

/// Opens a record file (the log, the crash record) for writing from its start: created when missing,
/// emptied, readable and writable by its owner only. A link at that name is never followed and anything
/// but a plain file of ours with one name is refused, so a planted name cannot turn the write on another
/// file. Close-on-exec. Returns the descriptor, or -1 with errno set (ELOOP: a link; ENXIO: a named pipe;
/// EISDIR: a folder; EPERM: not a plain file of ours with one name). Async-signal-safe.
int OpenRecordFile(const char* path);
/// OpenRecordFile as a stream opened for writing; null on failure (errno set).
FILE* OpenRecordStream(const wxString& path);
/// Moves the record file at path, which file writes, to previous (replacing what is there) and has file
/// write on into a new record file at path (OpenRecordFile), through the same descriptor. False when a
/// step failed: file then still writes to one of the two.
bool RotateRecordStream(FILE* file, const wxString& path, const wxString& previous);

/// Makes SIGTERM and SIGINT set the request to end at once, from any thread, then run what handled them
/// before (install the toolkit's handler first: it wakes the main loop, which ends it). Async-signal-safe.
void InstallTerminationHandler();

/// True once the process was asked to end (SIGTERM, SIGINT or RequestTermination). Long work polls it so the
/// program ends within a few seconds at any moment, start-up included. Async-signal-safe.
bool TerminationRequested();
/// Marks the process as asked to end. Async-signal-safe.
void RequestTermination();
} // namespace Platform
