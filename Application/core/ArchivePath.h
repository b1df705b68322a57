// Application core: where an entry of an archive (language package, skin add-on) may be written.
#pragma once

#include <wx/string.h>

/// The path below root (a folder, with or without a trailing separator) at which the archive entry
/// of that name belongs: "." parts dropped, ".." parts taken back within the name. False for an empty
/// name, an absolute one, or one that climbs out of root; "~" is an ordinary character. A folder
/// entry's target keeps no trailing separator.
bool ArchiveEntryTarget(const wxString& root, const wxString& entryName, wxString& target);
