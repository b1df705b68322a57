// Composition root: installing dropped and opened files: skin and language packages, skin add-ons,
// and calendar files imported through the plug-ins.
#include "app/DropTarget.h"
#include "app/ArchiveFiles.h"
#include "app/Sorvandine.h"
#include "core/ArchivePath.h"
#include "core/Config.h"
#include "core/Log.h"
#include "core/MessageFunnel.h"
#include "data/ComponentStore.h"
#include "data/PluginManager.h"
#include "dialogs/DialogMessage.h"
#include "platform/FileAccess.h"
#include "CalendarHandler.h"
#include "SorvandineExports.h"

#include <wx/choicdlg.h>
#include <wx/ffile.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/tokenzr.h>
#include <wx/wfstream.h>

#include <libical/ical.h>

#include <memory>

namespace
{
/// The empty file that proves a target folder writable.
const wxString WRITE_PROBE = wxS("zvtmp");
/// The entry of an add-on that names its skin and the skin's version.
const wxString ADDON_SKIN_ENTRY = wxS("skin");

// Chosen from the file extension in InstallFile and decides what happens after the shared checks:
// a skin package is copied whole, an add-on is merged into an existing skin, and a language
// package is unpacked entry by entry. Files for the plug-ins never get a kind, because that branch
// returns before the value is used.
enum class PackageKind
{
    SKIN,
    ADDON,
    LANGUAGE,
};

// Sends plain questions and notices through the message funnel and returns the button chosen,
// which callers compare with wxYES.
int PlainBox(const wxString& text, long style) { return CMessageFunnel::MessageBox(text, style); }

/// Whether the zip archive holds a "skin.xml" at its root.
bool HasSkinDescription(const wxString& path)
{
    wxFFileInputStream file(path);
    if (!file.IsOk()) return false;
    wxZipInputStream zip(file);
    std::unique_ptr<wxZipEntry> entry;
    // The comma expression first takes the next entry, freeing the previous one, and then tests
    // it; a null entry ends the loop. Since the whole internal name is compared, "Skin.XML"
    // matches but "blue/skin.xml" doesn't.
    while (entry.reset(zip.GetNextEntry()), entry)
        if (entry->GetInternalName().CmpNoCase(wxS("skin.xml")) == 0) return true;
    return false;
}

/// The skin name and required version an add-on's "skin" entry gives (empty when it has none).
void ReadAddonSkin(const wxString& path, wxString& skin, wxString& version)
{
    wxFFileInputStream file(path);
    // An unreadable package leaves both results as the caller passed them, just like one without
    // the entry.
    if (!file.IsOk()) return;
    wxZipInputStream zip(file);
    std::unique_ptr<wxZipEntry> entry;
    while (entry.reset(zip.GetNextEntry()), entry)
    {
        if (entry->GetInternalName().CmpNoCase(ADDON_SKIN_ENTRY) != 0) continue;
        std::string bytes;
        ArchiveFiles::ReadEntry(zip, bytes);
        // The strtok mode skips empty lines, so "Blue\n\n1.2\n" gives "Blue" and "1.2". Bytes that
        // aren't valid UTF-8 convert to an empty string, which gives no lines and leaves both
        // results untouched.
        const wxArrayString lines =
            wxStringTokenize(wxString::FromUTF8(bytes.data(), bytes.size()), wxS("\n"), wxTOKEN_STRTOK);
        // Trimming both ends also removes the carriage return left by Windows line ends.
        if (lines.size() > 0) skin = wxString(lines[0]).Trim(true).Trim(false);
        if (lines.size() > 1) version = wxString(lines[1]).Trim(true).Trim(false);
        return;
    }
}

/// A skin name that is a plain file name (no folder, nothing that climbs).
bool IsPlainName(const wxString& name)
{
    // The name becomes part of a path in the skins folder. "Blue.v2" passes, while "../Blue", ".."
    // and an empty name are refused.
    return !name.empty() && !name.Contains(wxS("/")) && name != wxS(".") && name != wxS("..");
}

/// Unpacks a language package below folder; true once one entry was written.
bool UnpackLanguage(const wxString& package, const wxString& folder)
{
    wxFFileInputStream file(package);
    if (!file.IsOk()) return false;
    wxZipInputStream zip(file);
    bool written = false;
    std::unique_ptr<wxZipEntry> entry;
    while (entry.reset(zip.GetNextEntry()), entry)
    {
        wxString target;
        // The target path is worked out from the entry's name and the folder. An entry that would
        // land elsewhere is skipped and the rest of the package is still unpacked.
        if (!ArchiveEntryTarget(folder, entry->GetName(wxPATH_UNIX), target))
        {
            LogWarning(wxS("Skipped the archive entry %s: it would be written outside %s"), entry->GetName(), folder);
            continue;
        }
        if (entry->IsDir())
        {
            // Creates missing parents too; a folder alone doesn't count as a written entry.
            wxFileName::Mkdir(target, 0755, wxPATH_MKDIR_FULL);
            continue;
        }
        // Asked for each existing file; any answer but yes keeps that file and goes on with the
        // next entry.
        if (wxFileName::Exists(target) &&
            PlainBox(target + wxS("\n") + _("The above file already exists. Do you want to overwrite it?"),
                     wxYES_NO | wxICON_QUESTION) != wxYES)
            continue;
        if (ArchiveFiles::WriteEntry(zip, target))
            written = true;
        else
            LogWarning(wxS("Unable to extract %s from %s"), entry->GetName(), package);
    }
    // Partial success counts: with one entry skipped, one failed and one written, the result is
    // true.
    return written;
}

/// Copies the package byte for byte to target, replacing it whole; piece by piece, so a package of any
/// size costs the same memory.
bool CopyPackage(const wxString& package, const wxString& target)
{
    const wxFileName name(target);
    // The parent folder has to exist before the copy is put in place, so it is created here when
    // missing.
    if (!name.DirExists() && !wxFileName::Mkdir(name.GetPath(), 0755, wxPATH_MKDIR_FULL))
    {
        LogWarning(wxS("Unable to create the folder %s"), name.GetPath());
        return false;
    }
    wxString error;
    if (ReplaceFileWithCopy(target, package, error)) return true;
    LogWarning(wxS("%s"), error);
    return false;
}

/// Creates and deletes an empty file in the folder (made when missing); false when that fails.
bool FolderWritable(const wxString& folder)
{
    // Silences the toolkit's own log messages during the probe, as a failure is reported through
    // the return value.
    wxLogNull quiet;
    if (!wxFileName::DirExists(folder)) wxFileName::Mkdir(folder, 0755, wxPATH_MKDIR_FULL);
    const wxString probe = wxFileName(folder, WRITE_PROBE).GetFullPath();
    wxRemoveFile(probe); // a file left by an earlier probe (or a link planted there) goes first
    // Only a newly created file counts as proof. Any other result, including a leftover that
    // couldn't be removed, makes the folder count as not writable.
    const bool created = Platform::CreateNewPrivateFile(probe, nullptr, 0) == Platform::NewFileResult::CREATED;
    if (created) wxRemoveFile(probe);
    return created;
}
} // namespace

bool CDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& files)
{
    bool result = false;
    // Each file is tried even when an earlier one failed, and each result overwrites the one
    // before.
    for (const wxString& file : files) result = InstallFile(wxFileName(file), false);
    return result;
}

// Runs in stages: the extension picks the kind and target folder, the shared checks compare source
// with target and probe the folder, and then the package is merged, unpacked or copied. Files with
// other extensions leave early through ImportFile. Refusals before the final message return false
// and show their own box even when quiet is set.
bool CDropTarget::InstallFile(const wxFileName& file, bool quiet)
{
    CSorvandine& app = wxGetApp();
    // Starts with the bare name only; the branch for the extension adds the folder and the new
    // extension.
    wxFileName target(wxEmptyString, file.GetName(), wxEmptyString);
    PackageKind kind;
    wxString kindWord;
    const wxString extension = file.GetExt().Lower();
    if (extension == wxS("zvskin"))
    {
        kind = PackageKind::SKIN;
        kindWord = _("skin");
        target.SetPath(app.GetPath(PATH_USER_SKINS));
        target.SetExt(wxS("zvskin"));
    }
    else if (extension == wxS("zvskin-addon"))
    {
        kind = PackageKind::ADDON;
        kindWord = _("addon");
        target.SetPath(app.GetPath(PATH_USER_SKINS));
        // The target is the skin to be changed, not the add-on, so "Blue.zvskin-addon" points at
        // "Blue.zvskin" unless its "skin" entry names another.
        target.SetExt(wxS("zvskin"));
    }
    else if (extension == wxS("zvlang"))
    {
        kind = PackageKind::LANGUAGE;
        kindWord = _("language");
        target.SetPath(app.GetPath(PATH_USER_LOCALE));
        target.SetExt(wxS("zvlang"));
    }
    else if (extension == wxS("zip"))
    {
        CDialogMessage::ShowError(nullptr, _("Zip archives cannot be imported to Sorvandine."),
                                  _("If you downloaded a .zvskin or .zvlang file and your\nweb browser changed the "
                                    "extension to .zip you can rename\nthe file back to the way it was and import it "
                                    "again."));
        return false;
    }
    else
    {
        // Anything else is offered to the plug-ins that import files.
        CPluginManager* plugins = app.GetPluginManager();
        // Without a plug-in manager the loop is skipped and the file is reported as unknown.
        if (plugins)
            for (const auto& plugin : plugins->GetPlugins())
            {
                if (!(plugin->supportFlags & PluginSupportFlags::IMPORT)) continue;
                std::unique_ptr<CCalendarHandler> importer =
                    plugins->CreateCalendarHandler(plugin->name, wxEmptyString);
                if (!importer || !importer->CanImport(file.GetFullPath())) continue;
                // True ends the search even if nothing was stored, for instance when the user
                // picked no calendar. False means this importer couldn't read the file, so the
                // next plug-in gets its turn.
                if (ImportFile(importer.get(), file.GetFullPath(), nullptr, quiet)) return true;
            }
        CDialogMessage::ShowError(nullptr, wxString::Format(_("Unknown file \"%s\"."), file.GetFullPath()),
                                  _("The file cannot be imported into Sorvandine."));
        return false;
    }

    // Catches a package opened from the very folder it would be installed to, before anything is
    // written there.
    if (file.SameAs(target))
    {
        PlainBox(_("Unable to copy the file. The source is the same as the destination."), wxOK | wxICON_ERROR);
        return false;
    }
    LogDebug(wxS("Install %s to %s"), file.GetFullPath(), target.GetFullPath());
    // Probed before any question is asked, so the user isn't asked to confirm a replacement that
    // can't be written.
    if (!FolderWritable(target.GetPath()))
    {
        CDialogMessage::ShowError(nullptr,
                                  wxString::Format(_("Unable to install the file \"%s\"."), target.GetFullPath()),
                                  _("The folder does not have write permissions."));
        return false;
    }

    bool success = false;
    if (kind == PackageKind::ADDON)
    {
        LogDebug(wxS("Skin for merge: %s"), target.GetFullPath());
        wxString skin, version;
        ReadAddonSkin(file.GetFullPath(), skin, version);
        // Without a skin name in the add-on, the target keeps the add-on's own file name.
        if (!skin.empty())
        {
            // The add-on names the skin; it must stay a name in the skins folder.
            if (!IsPlainName(skin))
            {
                LogWarning(wxS("The addon %s names no skin file: %s"), file.GetFullPath(), skin);
                CDialogMessage::ShowError(nullptr, wxString::Format(_("The skin %s doesn't exist."), skin),
                                          _("Unable to merge the addon."));
                return false;
            }
            target.SetName(skin);
            LogDebug(wxS("Target skin: %s"), skin);
        }
        // Fixed before the input is chosen: the merged skin goes to the user's folder even when
        // the shipped copy is the one read.
        const wxFileName output = target;
        wxFileName shipped(app.GetPath(PATH_SKINS), target.GetFullName());
        // Looks in the user's folder first. If only the shipped skin exists it becomes the input,
        // and if neither exists the add-on has nothing to merge into.
        if (target.FileExists())
        {
            // A newer copy in the program's folder (an update of the program) is the one to change.
            const wxFileName& input =
                shipped.FileExists() && shipped.GetModificationTime() > target.GetModificationTime() ? shipped : target;
            success = MergeSkinAddon(file, input, output, version);
        }
        else if (shipped.FileExists())
            success = MergeSkinAddon(file, shipped, output, version);
        else
        {
            CDialogMessage::ShowError(nullptr, wxString::Format(_("The skin %s doesn't exist."), target.GetName()),
                                      _("Unable to merge the addon."));
            return false;
        }
    }
    else
    {
        if (target.FileExists() &&
            PlainBox(wxString::Format(_("The %s \"%s\" already exists.\nDo you want to replace it?"), kindWord,
                                      target.GetFullName()),
                     wxYES_NO | wxICON_QUESTION) != wxYES)
            return false;
        if (kind == PackageKind::LANGUAGE)
            success = UnpackLanguage(file.GetFullPath(), target.GetPath());
        else
        {
            // Tested before the copy, so an archive without a description can't replace a skin
            // that is already installed.
            if (!HasSkinDescription(file.GetFullPath()))
            {
                CDialogMessage::ShowError(nullptr, _("Unable to install the skin!"),
                                          _("The skin doesn't contain the \"skin.xml\" file. Are you sure this is an "
                                            "xml format Sorvandine skin?"));
                return false;
            }
            success = CopyPackage(file.GetFullPath(), target.GetFullPath());
        }
    }

    if (quiet) return false;
    if (success)
        CDialogMessage::ShowInformation(nullptr, wxString::Format(_("The %s was installed successfully!"), kindWord),
                                        _("Please refresh (or restart) Sorvandine to see the changes."));
    else
        CDialogMessage::ShowError(nullptr, wxString::Format(_("The %s installation failed!"), kindWord), wxEmptyString);
    return true;
}

// Reads the file into a list of components, finds the calendars that can take them, lets the user
// choose if there are several, and passes each item to the store. Once the file was read the
// result is true, even if no calendar was available or chosen, which keeps InstallFile from trying
// another plug-in.
bool CDropTarget::ImportFile(CCalendarHandler* importer, const wxString& file, wxWindow* parent, bool quiet)
{
    // Must be declared before the guard below, which keeps a reference to it: locals are destroyed
    // in reverse order, so the list still exists when the guard runs.
    wxArrayPtrVoid items;
    if (!importer || !importer->Import(items, file)) return false;
    // The items are the caller's until the store takes them.
    struct Items
    {
        wxArrayPtrVoid& list;
        ~Items()
        {
            // Covers the early returns, where the list still holds all the items.
            for (void* item : list) icalcomponent_free(static_cast<icalcomponent*>(item));
        }
    } owned{items};

    CSorvandine& app = wxGetApp();
    CComponentStore* store = app.GetComponentStore();
    CConfig* config = app.GetConfig();
    CPluginManager* plugins = app.GetPluginManager();
    wxArrayString ids;
    std::vector<CCalendarHandler*> writable;
    // If one of the three is missing, the list of writable calendars stays empty and the user gets
    // the message about missing calendars.
    if (store && config && plugins)
        for (const wxString& id : config->CalendarIds)
        {
            CCalendarHandler* handler = store->GetCalendar(id);
            // A calendar qualifies only if it is known to the store, enabled and flagged as
            // writable.
            if (handler && handler->enabled && (plugins->GetCalendarFlags(handler) & PluginSupportFlags::WRITE))
            {
                // Both lists grow together, so an index in the dialog's list of ids is also the
                // index of its handler.
                ids.Add(id);
                writable.push_back(handler);
            }
        }
    if (writable.empty())
    {
        PlainBox(_("Import failed.\n\nThere are no calendars available that are able to store the item."),
                 wxOK | wxICON_WARNING);
        return true;
    }
    std::vector<CCalendarHandler*> targets;
    if (writable.size() == 1)
        targets = writable;
    else
    {
        wxMultiChoiceDialog dialog(parent, _("Select the calendars for the imported items:"), _("Calendars"), ids);
        // Through the funnel, so that a scripted run answers it; an answer that did not show the dialog
        // chose nothing.
        MessageRequest request;
        request.kind = wxS("dialog");
        request.caption = dialog.GetTitle();
        request.text = _("Select the calendars for the imported items:");
        request.style = wxOK | wxCANCEL;
        // With three writable calendars and the first and third ticked, the selections 0 and 2
        // pick those two handlers. Any answer but OK leaves the targets empty.
        if (CMessageFunnel::Show(request, false, [&] { return dialog.ShowModal(); }) == wxID_OK)
            for (int index : dialog.GetSelections()) targets.push_back(writable[static_cast<size_t>(index)]);
    }
    // Reached both by cancelling and by confirming with nothing ticked. The guard frees the items
    // on return.
    if (targets.empty())
    {
        PlainBox(_("You need to select at least one calendar for the imported events"), wxOK | wxICON_WARNING);
        return true;
    }
    int added = 0;
    // Iterates by reference so that clearing an item changes the list itself and not a copy of the
    // pointer.
    for (void*& item : items)
    {
        // The store owns the item from the call on, whatever it answers.
        icalcomponent* component = static_cast<icalcomponent*>(item);
        // Cleared before the call, so the guard no longer holds a component that now belongs to
        // the store.
        item = nullptr;
        // Items the store turns down are left out of the count, so the message can name fewer than
        // the file held.
        if (store->AddComponent(component, targets, MODE_WRITE | MODE_OVERWRITE)) ++added;
    }
    if (!quiet) PlainBox(wxString::Format(_("Imported %i items successfully."), added), wxOK | wxICON_INFORMATION);
    bool changed = false;
    // Done once after the loop, so an import of many items causes one flush and at most one
    // redraw.
    store->FlushComponents(&changed);
    if (changed) app.Redraw(false);
    return true;
}
