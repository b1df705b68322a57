// Application core: backup archives of the settings file and the local calendar files, the
// automatic backups with their rotation, and what a restore may write.
#pragma once

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/string.h>

#include <utility>
#include <vector>

/// What a backup saves.
struct BackupSource
{
    wxString settingsPath; ///< the settings file
    wxString configFolder; ///< relative calendar locations are taken from here
    /// Calendar id and the location its handler reports (empty: a calendar without a file).
    std::vector<std::pair<wxString, wxString>> calendars;
};

class CBackup
{
public:
    /// Every entry's comment starts with this, followed by the full path the file came from.
    static const wxString COMMENT_PREFIX; // "ZV:"
    /// Automatic backups carry this in their file names.
    static const wxString AUTOMATIC_NAME; // "Sorvandine2Backup"

    /// Writes the archive to zipPath: the settings file, then each calendar file (a file that cannot be
    /// read is left out with a warning). The file at zipPath is replaced only once the whole archive
    /// was written and closed without error; false (with a logged error) otherwise. names receives the
    /// stored file names (name and extension), the settings file's first.
    static bool Write(const wxString& zipPath, const BackupSource& source, wxArrayString& names);

    /// The automatic backup's file in folder for the day: "%Y%m%d-Sorvandine2Backup.zip".
    static wxString AutomaticPath(const wxString& folder, const wxDateTime& day);
    /// The age of an automatic backup's file name: the digits it starts with (0 when none).
    static unsigned long Age(const wxString& name);
    /// Deletes the oldest automatic backups of folder until at most keep remain.
    static void Prune(const wxString& folder, int keep);

    /// The file a restored entry with that comment may be written to, or empty when the comment names
    /// none of the files a backup holds: the settings file, a current calendar's file, or a file
    /// inside the configuration folder (by its real path too: no link on the way may lead outside). A link
    /// at the name is followed to the file it leads to, which is the one written; anything but a file
    /// there is refused.
    static wxString RestoreTarget(const wxString& comment, const BackupSource& source);
};
