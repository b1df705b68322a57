// Dialogs: CDialogManager, the manager of all events and tasks.
#pragma once

#include <wx/arrstr.h>
#include <wx/frame.h>

class CComponentStore;
class CSkinContext;

/// Window name by which the open manager is found.
#define DIALOG_NAME_MANAGER wxS("Manager")

/// The manager's menu commands of backup and restore.
enum ManagerMenuId
{
    ID_MANAGER_BACKUP = 1008,
    ID_MANAGER_RESTORE = 1009,
};

/// The manager of all events and tasks. Not built yet: an empty frame, with its backup and restore.
class CDialogManager : public wxFrame
{
public:
    /// The manager of the items of context's store (context outlives the manager).
    explicit CDialogManager(const CSkinContext& context);

    /// Writes a backup archive of the settings file and every calendar file of store (null: none) to
    /// zipPath; the stored file names (the settings file's first), empty when the archive could not be
    /// written whole.
    static wxArrayString CreateBackup(const CComponentStore* store, const wxString& zipPath);
    /// Menu command 1008: asks for a path, makes the backup there and says what it holds.
    void OnBackup(wxCommandEvent& event);
    /// Makes the backup at zipPath and tells the user what it holds (or that it failed).
    void Backup(const wxString& zipPath);
    /// Menu command 1009: asks for a backup archive and restores it.
    void OnRestore(wxCommandEvent& event);
    /// Writes the archive's files back where they came from (asking before it overwrites one); only the
    /// settings file, the current calendars' files and files inside the configuration folder are
    /// written, any other entry is listed as unknown. After a restore the settings are read back from
    /// the disk, the program refreshes and the manager closes.
    void Restore(const wxString& zipPath);
    /// Makes the day's automatic backup of the settings and store's calendars in folder after deleting the
    /// oldest ones, so that count remain besides it; true when the day's archive was written.
    static bool AutomaticBackup(const CComponentStore* store, const wxString& folder, int count);

private:
    const CSkinContext& m_Context;
};
