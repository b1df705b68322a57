// Composition root: CDropTarget, the installer of dropped and opened files: skin packages, skin
// add-ons (merged into an installed skin with the patch tool), language packages, and calendar files
// that a plug-in imports.
#pragma once

#include <wx/dnd.h>
#include <wx/filename.h>

class CCalendarHandler;

class CDropTarget : public wxFileDropTarget
{
public:
    /// Installs or imports one file by its extension (".zvskin", ".zvskin-addon", ".zvlang"; a ".zip" is
    /// refused; anything else goes to the plug-ins that import files). quiet leaves out only the final
    /// success or failure message. True after an import a plug-in accepted, and after an installation
    /// whose outcome was shown.
    static bool InstallFile(const wxFileName& file, bool quiet);
    /// Imports the file's items with the importer into the calendars the user picks (asked only when
    /// more than one writable calendar exists). False only when the importer cannot read the file.
    static bool ImportFile(CCalendarHandler* importer, const wxString& file, wxWindow* parent, bool quiet);
    /// Merges the add-on into the skin package input and writes the result to output; true when the new
    /// archive was written whole and put in place. The merge works in a private temporary folder, which
    /// is removed in every case.
    static bool MergeSkinAddon(const wxFileName& addon, const wxFileName& input, const wxFileName& output,
                               const wxString& requiredVersion);

    /// The patch tool the merge starts: a path, or a name looked up in PATH ("patch" unless changed).
    static void SetPatchTool(const wxString& tool);
    static wxString GetPatchTool();

    /// The toolkit's drop callback: InstallFile for each file in order (not quiet); the last result.
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;
};
