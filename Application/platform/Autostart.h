// Platform layer: starting the program with the user's desktop session. Our substitute for the Run key
// of the Windows registry is an XDG autostart entry, "$XDG_CONFIG_HOME/autostart/Sorvandine2.desktop"
// ("~/.config" when XDG_CONFIG_HOME is unset or not absolute), whose Exec line names the program,
// quoted by the desktop entry rules for Exec, so that any path (spaces, quotes, "%", "$") starts
// the same program and nothing in it is read as an argument, a field code or shell syntax.
#pragma once

#include <wx/string.h>

namespace Platform
{
/// The autostart entry's path.
wxString AutostartEntryPath();
/// Whether the session starts the program: the entry exists and is not switched off (Hidden=true, or
/// the GNOME switch X-GNOME-Autostart-enabled=false, as session settings write them).
bool IsAutostartOn();
/// Makes the session start program (an absolute path). An entry that is on stays as it is, whatever
/// program it names; one that is switched off is written again. Creates the autostart folder when it is
/// missing. False (the entry as it was) when the entry cannot be written.
bool SetAutostartOn(const wxString& program);
/// Removes the entry, and the one of the lower-case name "sorvandine2.desktop" that earlier builds
/// wrote. False when an entry exists and cannot be removed.
bool SetAutostartOff();
/// An Exec value that runs program with no arguments: the path in double quotes with `"`, `` ` ``, `$`
/// and `\` escaped, "%" doubled, then the string escapes of a desktop entry value (`\\`, `\n`, `\t`,
/// `\r`).
wxString QuoteExecValue(const wxString& program);
} // namespace Platform
