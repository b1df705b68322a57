// Dialogs: CResourceImage, the pictures of the resource archive "resources.zrc" (message icons, the
// speaker, the program's icon) that the dialogs show.
#pragma once

#include <wx/image.h>
#include <wx/string.h>

class CResourceImage
{
public:
    /// The archive of the resources folder as a location of the toolkit's virtual file system: "file:"
    /// + the escaped full path of "resources.zrc" + "#zip:/" + entry ("res/speaker.png").
    static wxString Location(const wxString& entry);
    /// The entry decoded as an image of that type (PNG unless told otherwise; wxBITMAP_TYPE_ANY guesses);
    /// an invalid image when the archive or the entry cannot be read or decoded. Nothing is reported:
    /// a missing picture leaves its place empty.
    static wxImage Load(const wxString& entry, wxBitmapType type = wxBITMAP_TYPE_PNG);

    /// The archive's entries the program names (below "res/").
    static const wxString PROGRAM_ICON;
    static const wxString ICON_WARNING;
    static const wxString ICON_ERROR;
    static const wxString ICON_QUESTION;
    static const wxString ICON_INFORMATION;
    static const wxString SPEAKER;
};
