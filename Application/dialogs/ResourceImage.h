// Dialogs: pictures of the resource archive "resources.zrc", read through the toolkit's virtual file system.
#pragma once

#include <wx/image.h>
#include <wx/string.h>

/// The entry's picture from the resource archive in the resources folder, decoded as PNG. entry is the
/// path inside the archive ("res/button-bg-normal.png"). A picture that cannot be opened or decoded
/// comes back empty (not IsOk(), zero size) without a message: the controls then draw nothing for it.
wxImage LoadResourceImage(const wxString& entry);

/// The location the toolkit's file system opens for an entry of the resource archive.
wxString ResourceImageLocation(const wxString& entry);
