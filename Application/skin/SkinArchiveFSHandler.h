// Skin model: CSkinArchiveFSHandler, the virtual file system's handler for the files inside skin archives.
#pragma once

#include <wx/filesys.h>

/// Opens "file:<archive>#zip:/<entry>" when the archive's name ends in ".zvskin" (any case), with both
/// parts escaped as CUtil::EscapeFileName does ("%" as "%25", "#" as "%23"). The toolkit's own archive
/// handler takes the entry part as it stands, so an entry whose name holds "%" or "#" could not be
/// reached through it. Entries are read in place from the archive, never extracted; nothing is cached,
/// so a reinstalled archive is read anew.
class CSkinArchiveFSHandler : public wxFileSystemHandler
{
public:
    CSkinArchiveFSHandler();
    ~CSkinArchiveFSHandler() override;

    bool CanOpen(const wxString& location) override;
    wxFSFile* OpenFile(wxFileSystem& fileSystem, const wxString& location) override;

    /// Adds one to the file system's handlers unless one is there already.
    static void Register();
    /// What start-up installs: the toolkit's archive handler for every archive but skin archives (the
    /// resource archive, other zip files), and one of these for skin archives. The file system asks
    /// every handler that can open a location until one opens it, and the toolkit's handler would take
    /// an escaped entry name literally ("a%23.png" for "a#.png"): so it never gets a skin archive's entry.
    static void InstallFileSystemHandlers();
};
