// Platform layer: running an outside program to its end, and private working folders.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

namespace Platform
{
/// Runs the program (argv[0], a path or a name looked up in PATH) with exactly these arguments (no
/// shell), standard input from /dev/null, in the folder workingFolder, and waits for it. output receives
/// what it wrote to standard output and standard error, line by line. The exit code, or -1 when it
/// could not be started or did not exit normally.
int RunProgram(const std::vector<wxString>& argv, const wxString& workingFolder, wxArrayString& output);

/// The full path of the program of that name in PATH (or the path itself when it names an executable
/// file); empty when there is none.
wxString FindProgram(const wxString& name);

/// A new folder in the system's temporary folder, readable and writable by its owner only, whose name
/// starts with prefix; empty on failure.
wxString MakePrivateTempFolder(const wxString& prefix);
/// Removes the folder with everything below it, never following a link (a link is removed itself).
bool RemoveTree(const wxString& folder);
/// Whether the path names a plain file itself (not a link, folder or device).
bool IsPlainFile(const wxString& path);
} // namespace Platform
