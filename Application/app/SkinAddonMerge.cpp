// Composition root: merging a skin add-on into a skin package: both are unpacked into a private
// temporary folder, the add-on's patches are applied with the patch tool, and the folder becomes the
// new package.
#include "app/ArchiveFiles.h"
#include "app/DropTarget.h"
#include "core/ArchivePath.h"
#include "core/DirTraverser.h"
#include "core/FileReplace.h"
#include "core/Log.h"
#include "core/MessageFunnel.h"
#include "platform/ChildProcess.h"

#include <wx/ffile.h>
#include <wx/intl.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>

#include <functional>
#include <memory>

namespace
{
wxString g_patchTool = wxS("patch");

/// Extension of the add-on's patch entries (compared without regard to case).
const wxString PATCH_EXTENSION = wxS("diff");

void Warn(const wxString& text) { CMessageFunnel::MessageBox(text, wxOK | wxICON_WARNING); }

/// Removes the temporary folder with everything below it at the end of the scope, whatever happened.
class TempFolder
{
public:
    TempFolder() : m_Path(Platform::MakePrivateTempFolder(wxS("ZV"))) {}
    ~TempFolder()
    {
        if (!m_Path.empty() && !Platform::RemoveTree(m_Path))
            LogWarning(wxS("Merge: Unable to remove the temporary folder %s"), m_Path);
    }
    const wxString& Path() const { return m_Path; }

private:
    wxString m_Path;
};

/// Runs once for each file entry written by Unpack (its entry name and path); false stops the walk.
using OnWritten = std::function<bool(const wxString& name, const wxString& path)>;

/// Unpacks the archive into folder. Entries whose names lead out of the folder are skipped with a
/// warning. False when the archive cannot be read or an entry cannot be written.
bool Unpack(const wxString& archive, const wxString& folder, const wxString& what, const OnWritten& onWritten)
{
    wxFFileInputStream file(archive);
    if (!file.IsOk())
    {
        LogWarning(wxS("Merge: Unable to extract the archive: %s"), archive);
        return false;
    }
    wxZipInputStream zip(file);
    std::unique_ptr<wxZipEntry> entry;
    while (entry.reset(zip.GetNextEntry()), entry)
    {
        const wxString name = entry->GetName(wxPATH_UNIX);
        LogDebug(wxS("Merge: Unzipping %s file: %s %i"), what, name, static_cast<int>(entry->GetSize()));
        wxString target;
        if (!ArchiveEntryTarget(folder, name, target))
        {
            LogWarning(wxS("Merge: Skipped the entry %s of %s: its name leads out of the skin"), name, archive);
            continue;
        }
        if (entry->IsDir())
        {
            wxFileName::Mkdir(target, 0700, wxPATH_MKDIR_FULL);
            continue;
        }
        if (!ArchiveFiles::WriteEntry(zip, target))
        {
            LogWarning(wxS("Merge: Unable to extract the archive: %s"), archive);
            return false;
        }
        if (onWritten && !onWritten(name, target)) return false;
    }
    if (zip.GetLastError() != wxSTREAM_EOF && zip.GetLastError() != wxSTREAM_NO_ERROR)
    {
        LogWarning(wxS("Merge: Unable to extract the archive: %s"), archive);
        return false;
    }
    return true;
}

/// The text between the first "<version>" and the first "</version>" of the skin description, trimmed;
/// false when there is no such text.
bool ReadSkinVersion(const wxString& folder, wxString& version)
{
    wxFFile file(folder + wxS("/skin.xml"), wxS("r"));
    wxString text;
    if (!file.IsOpened() || !file.ReadAll(&text, wxConvUTF8)) return false;
    const int start = text.Find(wxS("<version>"));
    const int end = text.Find(wxS("</version>"));
    if (start == wxNOT_FOUND || end == wxNOT_FOUND) return false;
    const size_t from = static_cast<size_t>(start) + wxStrlen(wxS("<version>"));
    version = end >= static_cast<int>(from) ? text.Mid(from, static_cast<size_t>(end) - from) : wxString();
    version.Trim(true).Trim(false);
    return true;
}

/// Applies one patch file of the folder to the file beside it with the patch tool.
bool ApplyPatch(const wxString& folder, const wxString& name, const wxString& patchPath)
{
    LogDebug(wxS("Merge: Merging file %s"), name);
    const wxString tool = Platform::FindProgram(g_patchTool);
    if (tool.empty())
    {
        LogWarning(wxS("Merge: Patch application not found! (%s)"), g_patchTool);
        return false;
    }
    const wxString patched = patchPath.Left(patchPath.length() - PATCH_EXTENSION.length() - 1);
    // Both files are absolute paths in the folder, and "--" ends the options: no name becomes one.
    const std::vector<wxString> argv = {tool,      wxS("-t"), wxS("--no-backup-if-mismatch"), wxS("-i"), patchPath,
                                        wxS("--"), patched};
    wxString line;
    for (const wxString& argument : argv) line += (line.empty() ? wxS("") : wxS(" ")) + argument;
    LogDebug(wxS("Merge: Patch: %s"), line);
    wxArrayString output;
    const int code = Platform::RunProgram(argv, folder, output);
    if (code != 0)
    {
        LogWarning(wxS("Merge: Unable to apply patch: %s"), patchPath);
        for (const wxString& text : output) LogVerbose(wxS("%s"), text);
        return false;
    }
    wxRemoveFile(patchPath);
    return true;
}

/// Packs every plain file below folder into a new archive that replaces output whole.
bool Pack(const wxString& folder, const wxString& output)
{
    wxArrayString files;
    CDirTraverser traverser(files, folder.length() + 1, false);
    wxDir dir(folder);
    if (!dir.IsOpened()) return false;
    dir.Traverse(traverser, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN | wxDIR_NO_FOLLOW);

    wxMemoryOutputStream memory;
    bool ok = true;
    {
        wxZipOutputStream zip(memory);
        for (const wxString& relative : files)
        {
            const wxString path = folder + wxS("/") + relative;
            // Only what the merge itself wrote: a link (which the patch tool might make) is left out.
            if (!Platform::IsPlainFile(path)) continue;
            LogDebug(wxS("Merge: Zipping: %s"), relative);
            wxFFileInputStream in(path, wxS("rb"));
            ok = ok && in.IsOk() && zip.PutNextEntry(relative, wxDateTime::Now());
            if (!ok) break;
            zip.Write(in);
            ok = zip.IsOk() && in.GetLastError() == wxSTREAM_EOF;
        }
        ok = zip.Close() && ok;
    }
    wxString error;
    if (!ok || !ReplaceFileContent(output, memory.GetOutputStreamBuffer()->GetBufferStart(), memory.GetSize(), error))
    {
        LogWarning(wxS("Merge: Unable to create the skin archive! (%s) %s"), output, error);
        return false;
    }
    return true;
}
} // namespace

void CDropTarget::SetPatchTool(const wxString& tool) { g_patchTool = tool; }
wxString CDropTarget::GetPatchTool() { return g_patchTool; }

bool CDropTarget::MergeSkinAddon(const wxFileName& addon, const wxFileName& input, const wxFileName& output,
                                 const wxString& requiredVersion)
{
    const TempFolder temp;
    if (temp.Path().empty())
    {
        Warn(_("Unable to create a temporary folder where to merge the addon."));
        return false;
    }
    const wxString& folder = temp.Path();
    LogDebug(wxS("Merging skin %s in folder %s"), addon.GetName(), folder);

    if (!Unpack(input.GetFullPath(), folder, wxS("skin"), nullptr)) return false;

    wxString version;
    if (!requiredVersion.empty() && ReadSkinVersion(folder, version) && version != requiredVersion)
    {
        Warn(wxString::Format(_("This skin addon is for version %s of the skin.\nThe installed version is %s."),
                              requiredVersion, version));
        return false;
    }
    const wxString marker = folder + wxS("/") + addon.GetFullName();
    if (wxFileName::Exists(marker))
    {
        Warn(_("The skin addon has been already applied to the skin.\nYou may apply the same addon only once to the "
               "skin."));
        return false;
    }
    if (!ArchiveFiles::WriteFile(marker, std::string())) return false;

    const auto patch = [&](const wxString& name, const wxString& path)
    {
        if (wxFileName(path).GetExt().CmpNoCase(PATCH_EXTENSION) != 0) return true;
        return ApplyPatch(folder, name, path);
    };
    if (!Unpack(addon.GetFullPath(), folder, wxS("addon"), patch)) return false;
    return Pack(folder, output.GetFullPath());
}
