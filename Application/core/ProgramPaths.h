// Application core: the program's folders by kind. The command line fixes the configuration, log and
// backups folders once at start-up; the rest lie beside the executable or in the configuration folder.
#pragma once

#include "core/PathKind.h"

#include <wx/string.h>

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
