// Application core: writing backup archives, rotating the automatic ones, and the restore's targets.
#include "core/Backup.h"
#include "core/FileReplace.h"
#include "core/Log.h"
#include "platform/FileAccess.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <map>

const wxString CBackup::COMMENT_PREFIX = wxS("ZV:");
const wxString CBackup::AUTOMATIC_NAME = wxS("Sorvandine2Backup");

namespace
{
wxString Absolute(const wxString& path, const wxString& base)
{
    wxFileName name(path);
    // "~" is not expanded: a path is what it says.
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE, base);
    return name.GetFullPath();
}

/// Copies one file into a new entry; false when the file cannot be opened or the entry not written.
bool AddFile(wxZipOutputStream& zip, const wxString& entryName, const wxString& path)
{
    wxFileInputStream in(path);
    if (!in.IsOk()) return false;
    auto* entry = new wxZipEntry(entryName, wxDateTime::Now());
    entry->SetComment(CBackup::COMMENT_PREFIX + path);
    if (!zip.PutNextEntry(entry)) return false;
    zip.Write(in);
    return zip.IsOk() && in.GetLastError() == wxSTREAM_EOF;
}
} // namespace

bool CBackup::Write(const wxString& zipPath, const BackupSource& source, wxArrayString& names)
{
    names.clear();
    wxMemoryOutputStream memory;
    bool ok = true;
    {
        wxZipOutputStream zip(memory);
        const wxFileName settings(source.settingsPath);
        if (AddFile(zip, settings.GetFullName(), source.settingsPath))
            names.Add(settings.GetFullName());
        else
        {
            LogError(wxS("Unable to store the settings file in the backup: %s"), source.settingsPath);
            ok = false;
        }
        for (const auto& [id, location] : source.calendars)
        {
            if (location.empty()) continue;
            const wxString path = Absolute(location, source.configFolder);
            const wxFileName file(path);
            if (!wxFileName::FileExists(path) || !AddFile(zip, id + wxS("/") + file.GetFullName(), path))
            {
                LogWarning(wxS("Unable to open file: %s"), path);
                continue;
            }
            names.Add(file.GetFullName());
        }
        ok = zip.Close() && ok;
    }
    if (!ok) return false;
    const wxStreamBuffer* buffer = memory.GetOutputStreamBuffer();
    wxString error;
    if (!ReplaceFileContent(zipPath, buffer->GetBufferStart(), memory.GetSize(), error))
    {
        LogError(wxS("%s"), error);
        return false;
    }
    return true;
}

wxString CBackup::AutomaticPath(const wxString& folder, const wxDateTime& day)
{
    wxFileName name(folder, day.Format(wxS("%Y%m%d-")) + AUTOMATIC_NAME, wxS("zip"));
    return name.GetFullPath();
}

unsigned long CBackup::Age(const wxString& name)
{
    unsigned long age = 0;
    for (wxUniChar c : name)
    {
        if (c < '0' || c > '9') break;
        age = age * 10 + static_cast<unsigned long>(c.GetValue() - '0');
    }
    return age;
}

void CBackup::Prune(const wxString& folder, int keep)
{
    wxDir dir;
    if (!wxDir::Exists(folder) || !dir.Open(folder))
    {
        LogError(wxS("Unable to read the backup folder."));
        return;
    }
    // By age; the same age twice keeps the later name.
    std::map<unsigned long, wxString> byAge;
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES); more; more = dir.GetNext(&name))
        if (name.Contains(AUTOMATIC_NAME)) byAge[Age(name)] = wxFileName(folder, name).GetFullPath();
    while (keep >= 0 && byAge.size() > static_cast<size_t>(keep))
    {
        const wxString oldest = byAge.begin()->second;
        byAge.erase(byAge.begin());
        wxRemoveFile(oldest);
        LogDebug(wxS("Removed backup file \"%s\""), oldest);
    }
}

wxString CBackup::RestoreTarget(const wxString& comment, const BackupSource& source)
{
    if (!comment.StartsWith(COMMENT_PREFIX)) return wxString();
    const wxString stored = comment.Mid(COMMENT_PREFIX.length());
    // Every path a backup stores is absolute.
    if (!wxFileName(stored).IsAbsolute() || wxFileName(stored).GetFullName().empty()) return wxString();
    const wxString target = Absolute(stored, wxS("/"));
    bool named = target == Absolute(source.settingsPath, source.configFolder);
    for (const auto& calendar : source.calendars)
        if (!calendar.second.empty() && target == Absolute(calendar.second, source.configFolder)) named = true;
    wxString folder = Absolute(source.configFolder, wxS("/"));
    if (!folder.EndsWith(wxS("/"))) folder += wxS("/");
    if (!named)
    {
        if (!target.StartsWith(folder) || target.length() <= folder.length()) return wxString();
        // Inside by its name is not enough: a link on the way may lead anywhere.
        if (!Platform::LiesInside(target, folder))
        {
            LogWarning(wxS("CBackup::RestoreTarget(): %s leads outside the configuration folder through a link: it is "
                           "not restored."),
                       target);
            return wxString();
        }
    }
    // A link at the name stays a link, as saves leave it: the file it leads to is the one replaced. Only a
    // file is ever replaced.
    const wxString written = Platform::ResolveLinks(target);
    if (wxFileName::Exists(written) && !wxFileName::FileExists(written))
    {
        LogWarning(wxS("CBackup::RestoreTarget(): %s is no file: it is not restored."), written);
        return wxString();
    }
    return written;
}
