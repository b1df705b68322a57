// Platform layer: the XDG autostart entry of the program.
#include "platform/Autostart.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/ffile.h>
#include <wx/textfile.h>
#include <wx/utils.h>

namespace
{
const wxString AUTOSTART_ENTRY_NAME = wxS("Sorvandine2.desktop");
/// The name earlier builds used: removed with the entry, never written.
const wxString AUTOSTART_OLD_ENTRY_NAME = wxS("sorvandine2.desktop");

wxString AutostartFolder()
{
    wxString config;
    if (!wxGetEnv(wxS("XDG_CONFIG_HOME"), &config) || !wxFileName(config).IsAbsolute())
        config = wxFileName::GetHomeDir() + wxS("/.config");
    if (!config.EndsWith(wxS("/"))) config += wxS("/");
    return config + wxS("autostart/");
}

/// Whether the entry's main group switches it off.
bool IsAutostartSwitchedOff(const wxString& path)
{
    wxTextFile file;
    if (!file.Open(path, wxConvUTF8)) return false;
    bool inMain = false;
    for (wxString line = file.GetFirstLine(); !file.Eof() || !line.empty(); line = file.GetNextLine())
    {
        line.Trim(true).Trim(false);
        if (line.StartsWith(wxS("[")))
            inMain = line == wxS("[Desktop Entry]");
        else if (inMain)
        {
            wxString key = line.BeforeFirst('='), value = line.AfterFirst('=');
            key.Trim(true);
            value.Trim(false);
            if ((key == wxS("Hidden") && value == wxS("true")) ||
                (key == wxS("X-GNOME-Autostart-enabled") && value == wxS("false")))
                return true;
        }
        if (file.Eof()) break;
    }
    return false;
}

bool RemoveAutostartEntry(const wxString& path)
{
    if (!wxFileName::Exists(path, wxFILE_EXISTS_REGULAR | wxFILE_EXISTS_SYMLINK)) return true;
    return wxRemoveFile(path);
}
} // namespace

namespace Platform
{
wxString AutostartEntryPath() { return AutostartFolder() + AUTOSTART_ENTRY_NAME; }

bool IsAutostartOn()
{
    const wxString path = AutostartEntryPath();
    return wxFileName::FileExists(path) && !IsAutostartSwitchedOff(path);
}

bool SetAutostartOn(const wxString& program)
{
    if (IsAutostartOn()) return true;
    const wxString folder = AutostartFolder();
    if (!wxFileName::DirExists(folder) && !wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL)) return false;

    const wxString text = wxS("[Desktop Entry]\n") wxS("Type=Application\n") wxS("Name=Sorvandine2\n")
                              wxS("Comment=Desktop calendar and to-do list\n") wxS("Exec=") +
                          QuoteExecValue(program) +
                          wxS("\n") wxS("Terminal=false\n") wxS("X-GNOME-Autostart-enabled=true\n");
    // A whole file or none: written beside the entry, then renamed over it.
    const wxString path = AutostartEntryPath();
    const wxString partial = path + wxS(".new");
    {
        wxFFile file(partial, wxS("w"));
        if (!file.IsOpened()) return false;
        const wxScopedCharBuffer utf8 = text.utf8_str();
        const bool written = file.Write(utf8.data(), utf8.length()) == utf8.length();
        if (!file.Close() || !written)
        {
            wxRemoveFile(partial);
            return false;
        }
    }
    if (!wxRenameFile(partial, path, true))
    {
        wxRemoveFile(partial);
        return false;
    }
    return true;
}

bool SetAutostartOff()
{
    const bool removed = RemoveAutostartEntry(AutostartEntryPath());
    return RemoveAutostartEntry(AutostartFolder() + AUTOSTART_OLD_ENTRY_NAME) && removed;
}

wxString QuoteExecValue(const wxString& program)
{
    // The Exec rules: one argument in double quotes, the four characters special inside them escaped by a
    // backslash, and "%" doubled so that it is no field code.
    wxString quoted = wxS("\"");
    for (const wxUniChar c : program)
    {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        else if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += '"';
    // Then the escapes of every string value of the file.
    wxString value;
    for (const wxUniChar c : quoted)
    {
        if (c == '\\')
            value += wxS("\\\\");
        else if (c == '\n')
            value += wxS("\\n");
        else if (c == '\t')
            value += wxS("\\t");
        else if (c == '\r')
            value += wxS("\\r");
        else
            value += c;
    }
    return value;
}
} // namespace Platform
