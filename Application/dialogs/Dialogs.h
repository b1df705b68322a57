// Dialogs: the modeless top-level dialogs the core finds by window name and opens.
#pragma once

#include <wx/frame.h>
#include <wx/datetime.h>
#include <wx/variant.h>

#include <functional>

class ComponentEntry;
class CComponentStore;
class CComponentTemplate;

/// Window names by which open dialogs are found.
#define DIALOG_NAME_ABOUT wxS("About")
#define DIALOG_NAME_MANAGER wxS("Manager")
#define DIALOG_NAME_OPTIONS wxS("Options")
#define DIALOG_NAME_EVENT wxS("EventDialog")
#define DIALOG_NAME_TODO wxS("TodoDialog")

/// The event and task editors' common part. The editors are not built yet: today each is an empty frame
/// found by its window name.
class CDialogComponent : public wxFrame
{
public:
    CDialogComponent(const wxString& name, ComponentEntry* entry);
    /// A new template filled from the editor's controls, named name (the caller takes it). Not built
    /// yet: only the name is filled in.
    CComponentTemplate* CreateTemplate(const wxString& name);
    /// Sets the editor's controls from a template. Not built yet: sets nothing.
    void ApplyTemplate(const CComponentTemplate& componentTemplate);

protected:
    ComponentEntry* m_Entry;
};

class CDialogEvent : public CDialogComponent
{
public:
    CDialogEvent(ComponentEntry* entry, const wxDateTime* day);
};

class CDialogTodo : public CDialogComponent
{
public:
    CDialogTodo(ComponentEntry* entry, int presetField, const wxVariant* presetValue);
};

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
    CDialogManager();

    /// Where backups find the calendars: the application's component store (null: none).
    static void SetStoreSource(std::function<CComponentStore*()> source);
    /// Writes a backup archive of the settings file and every calendar file to zipPath; the stored file
    /// names (the settings file's first), empty when the archive could not be written whole.
    static wxArrayString CreateBackup(const wxString& zipPath);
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
    /// Makes the day's automatic backup in folder after deleting the oldest ones, so that count remain
    /// besides it; true when the day's archive was written.
    static bool AutomaticBackup(const wxString& folder, int count);
};

/// The options dialog. Not built yet: an empty frame.
class CDialogOptions : public wxFrame
{
public:
    CDialogOptions();
};

/// The about box. Not built yet: an empty frame.
class CDialogAbout : public wxFrame
{
public:
    CDialogAbout();
};
