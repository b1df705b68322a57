// Dialogs: the manager's backup and restore, and the automatic daily backup.
#include "dialogs/Dialogs.h"
#include "core/Backup.h"
#include "core/Commands.h"
#include "core/Config.h"
#include "core/FileReplace.h"
#include "platform/FileAccess.h"
#include "core/Log.h"
#include "core/ProgramPaths.h"
#include "core/Util.h"
#include "data/ComponentStore.h"
#include "dialogs/DialogMessage.h"
#include "windows/shell/SkinContext.h"
#include "CalendarHandler.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <memory>

namespace
{
// Packs the settings file and the calendar files into a zip archive and writes them back from one.
// Both directions start from the same description of the files in use now: a backup takes it as
// the list of what to store, a restore uses it to decide where an entry may go. The menu handlers
// only ask for a path and pass it on, while the interactive and the automatic backup share one
// static writer. A restore handles the entries one after the other and reloads the settings in
// memory once all are done.
const wxString WILDCARD = wxS("Archive (*.zip)|*.zip");
/// A restored file larger than this is no settings or calendar file of ours.
constexpr size_t MAX_RESTORED_SIZE = 512 * 1024 * 1024;

BackupSource CurrentSource(const CComponentStore* store)
{
    BackupSource source;
    // The file name is appended without a separator, so the folder path has to end with one.
    source.configFolder = CProgramPaths::Get(PATH_CONFIG);
    source.settingsPath = source.configFolder + wxString::FromAscii(CConfig::FILE_NAME);
    // Without a store the source names the settings file alone.
    if (store)
        for (const auto& [id, handler] : store->GetCalendars())
            if (handler) source.calendars.emplace_back(id, handler->GetLocation());
    return source;
}

/// The entry's bytes; false when they cannot be read whole.
bool ReadEntry(wxZipInputStream& zip, const wxZipEntry& entry, std::string& bytes)
{
    bytes.clear();
    char chunk[65536];
    while (true)
    {
        // Reads from the entry the stream is positioned on, so this has to run before the next
        // GetNextEntry. An entry of 150000 bytes arrives as 65536, 65536 and 18928.
        zip.Read(chunk, sizeof(chunk));
        const size_t got = zip.LastRead();
        bytes.append(chunk, got);
        // Checked after each chunk, whatever size the entry claims, so memory use stays within one
        // chunk of the limit. On false, bytes may hold a partial file that the caller must not
        // write.
        if (bytes.size() > MAX_RESTORED_SIZE) return false;
        if (got == 0 || zip.Eof()) break;
    }
    // A negative size means the archive does not state one; then the stream state alone decides.
    // Otherwise the byte count must match exactly, so a shortened entry is refused.
    return zip.GetLastError() == wxSTREAM_EOF || zip.GetLastError() == wxSTREAM_NO_ERROR
               ? entry.GetSize() < 0 || bytes.size() == static_cast<size_t>(entry.GetSize())
               : false;
}
} // namespace

wxArrayString CDialogManager::CreateBackup(const CComponentStore* store, const wxString& zipPath)
{
    wxArrayString names;
    // Names collected before a failure are dropped, because callers take an empty list as the sign
    // of failure.
    if (!CBackup::Write(zipPath, CurrentSource(store), names)) names.clear();
    return names;
}

void CDialogManager::OnBackup(wxCommandEvent&)
{
    wxFileDialog dialog(this, _("Choose the backup path"), wxEmptyString,
                        wxDateTime::Now().Format(wxS("Sorvandine2 backup %Y-%m-%d.zip")), WILDCARD,
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return;
    Backup(dialog.GetPath());
}

void CDialogManager::Backup(const wxString& zipPath)
{
    const wxArrayString names = CreateBackup(m_Context.Store(), zipPath);
    if (names.empty())
    {
        CDialogMessage::ShowError(this, _("Write error!"), _("Unable to create the backup file."));
        return;
    }
    wxString text = _("The backup contains these files:");
    text += wxS("\n");
    // An archive without any name containing ".ics" still counts as a success, but the user is
    // warned that it holds no calendars.
    bool calendarFile = false;
    for (const wxString& name : names)
    {
        text += name + wxS("\n");
        calendarFile = calendarFile || name.Contains(wxS(".ics"));
    }
    if (!calendarFile)
        text += wxS("\n") + wxString(_("Warning! The backup file does not contain any iCalendar files. If you have "
                                       "any locally stored events or tasks you need to backup them manually."));
    CDialogMessage::ShowInformation(this, _("Backup was successful."), text);
}

void CDialogManager::OnRestore(wxCommandEvent&)
{
    wxFileDialog dialog(this, _("Choose the backup path"), wxEmptyString, wxEmptyString, WILDCARD,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return;
    Restore(dialog.GetPath());
}

void CDialogManager::Restore(const wxString& zipPath)
{
    wxFileInputStream file(zipPath);
    if (!file.IsOk())
    {
        CDialogMessage::ShowError(this, _("Restore error!"), wxString::Format(_("Unable to read %s"), zipPath));
        return;
    }
    // Taken once before anything is overwritten, so all entries are matched against the same set
    // of paths.
    const BackupSource source = CurrentSource(m_Context.Store());
    wxZipInputStream zip(file);
    bool success = true;
    bool settingsRestored = false;
    wxString unknown;
    std::unique_ptr<wxZipEntry> entry;
    // GetNextEntry hands over ownership of the entry and gives null at the end, which ends the
    // loop. It also skips whatever was left unread of the entry before.
    while (entry.reset(zip.GetNextEntry()), entry)
    {
        // The origin is looked up by the entry's comment, not its name. Directories and entries
        // without a permitted target end up in the list of unknown files.
        const wxString target = entry->IsDir() ? wxString() : CBackup::RestoreTarget(entry->GetComment(), source);
        if (target.empty())
        {
            unknown += entry->GetName() + wxS("\n");
            continue;
        }
        // Declining keeps the present file and does not count as a problem; the loop goes on with
        // the next entry.
        if (wxFileName::Exists(target) &&
            CDialogMessage::AskYesNo(this, _("Do you want to overwrite the file?"),
                                     wxString(_("The file already exists:")) + wxS("\n") + target) != wxID_YES)
            continue;
        std::string bytes;
        wxString error;
        // The old file stays whole unless the new one was read and written whole.
        if (!ReadEntry(zip, *entry, bytes))
            error = wxS("the archive's copy is damaged");
        else if (ReplaceFileContent(target, bytes.data(), bytes.size(), error))
        {
            // The target is the file a link at the settings' name leads to, when there is one.
            settingsRestored = settingsRestored || wxFileName(target).SameAs(wxFileName(source.settingsPath)) ||
                               wxFileName(target).SameAs(wxFileName(Platform::ResolveLinks(source.settingsPath)));
            continue;
        }
        // Reached by a damaged entry as well as by a failed write. The remaining entries are still
        // tried, and the final message reports the problems.
        LogWarning(wxS("Unable to restore %s: %s"), target, error);
        CDialogMessage::ShowWarning(
            this, _("Restore error!"),
            wxString::Format(
                _("Unable to restore the file:\n%s\n\nYou need to extract the file manually from the backup archive."),
                target));
        success = false;
    }
    // The settings in memory would be written over the restored file at the next write.
    if (settingsRestored && !CConfig::ReloadFromFile(source.settingsPath))
        LogError(wxS("Unable to read the restored settings file %s"), source.settingsPath);
    if (!unknown.empty())
    {
        CDialogMessage::ShowWarning(this, _("The archive contains unknown files:"), unknown.Strip(wxString::trailing));
        return;
    }
    if (success)
        CDialogMessage::ShowInformation(this, _("Restore was successful."), wxEmptyString);
    else
        CDialogMessage::ShowWarning(this, _("There were problems during the restore."), wxEmptyString);
    m_Context.PostCommand(wxCommandEvent(wxEVT_CONTROL_COMMAND, ID_CMD_REFRESH));
    CUtil::SaveWindowGeometry(DIALOG_GEOMETRY_SKIN, GetName(), this);
    // The rows were read before the files were replaced, so the window does not stay open with
    // them.
    Close();
}

bool CDialogManager::AutomaticBackup(const CComponentStore* store, const wxString& folder, int count)
{
    // A count below 1 turns the whole step off: no folder is made and no old archive is deleted.
    if (count < 1) return false;
    // Mkdir creates only the last folder of the path here, so its parent must exist. Mode 0700
    // keeps the folder to its owner on Unix-like systems.
    if (!wxFileName::DirExists(folder) && !wxFileName::Mkdir(folder, 0700))
    {
        LogError(wxS("Unable to read the backup folder."));
        return false;
    }
    CBackup::Prune(folder, count);
    const wxString path = CBackup::AutomaticPath(folder, wxDateTime::Now());
    // Success needs both the list of stored names and the file itself on the disk.
    if (CreateBackup(store, path).empty() || !wxFileName::FileExists(path))
    {
        LogError(wxS("Unable to create backup file \"%s\""), path);
        return false;
    }
    LogInfo(wxS("Created backup file \"%s\""), path);
    return true;
}
