// Application core: the program's folders by kind. The command line fixes the configuration, log and
// backups folders once at start-up; the rest lie beside the executable or in the configuration folder.
#pragma once

#include <wx/string.h>

/// Folder kinds of CProgramPaths::Get (and CSorvandine::GetPath); the values are fixed (plug-ins pass
/// them through the host).
enum PathKind
{
    PATH_PROGRAM = 0,
    PATH_RESOURCES = 1,
    PATH_SKINS = 2,
    PATH_USER_SKINS = 3,
    PATH_PLUGINS = 4,
    PATH_LOCALE = 5,
    PATH_USER_LOCALE = 6,
    PATH_SCRIPTS = 7,
    PATH_CONFIG = 8,
    PATH_LOG = 9,
    PATH_BACKUPS = 10,
};

/// The configuration, log and backups folders as the folder rule fixes them (each ends with a separator).
struct ProgramFolders
{
    wxString config;
    wxString log;
    wxString backups;
};

class CProgramPaths
{
public:
    /// The folder of the given kind with a trailing separator; unknown kinds give the program folder.
    /// Safe from any thread.
    static wxString Get(int kind);
    /// Sets the configuration, log and backups folders (as the command line fixed them).
    static void SetFolders(const ProgramFolders& folders);
    static ProgramFolders GetFolders();
};
