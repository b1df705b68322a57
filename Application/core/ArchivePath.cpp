// Application core: archive entry names as paths below a folder.
#include "core/ArchivePath.h"

#include <wx/tokenzr.h>

#include <vector>

bool ArchiveEntryTarget(const wxString& root, const wxString& entryName, wxString& target)
{
    // Checked before splitting, because the tokenizer drops empty parts and a leading "/" would
    // vanish unnoticed.
    if (entryName.empty() || entryName[0] == '/') return false;
    std::vector<wxString> parts;
    for (const wxString& part : wxStringTokenize(entryName, wxS("/"), wxTOKEN_STRTOK))
    {
        if (part == wxS(".")) continue;
        if (part == wxS(".."))
        {
            // "a/../b" becomes "b", but "a/../../b" stops here at its second "..".
            if (parts.empty()) return false;
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    // Names such as "a/.." leave nothing to write; target stays untouched.
    if (parts.empty()) return false;
    target = root;
    if (!target.EndsWith(wxS("/"))) target += wxS("/");
    for (size_t i = 0; i < parts.size(); ++i) target += (i ? wxS("/") : wxS("")) + parts[i];
    return true;
}
