// Dialogs: reading pictures out of the resource archive.
#include "dialogs/ResourceImage.h"
#include "core/PathKind.h"
#include "core/ProgramPaths.h"
#include "core/Util.h"

#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/log.h>

#include <memory>

// Turns the name of an archive entry into a picture. Load passes the name through Location, opens
// the result with wxFileSystem and decodes the stream; nothing is kept, so each call reads the
// entry again.
const wxString CResourceImage::PROGRAM_ICON = wxS("res/icon-program.png");
const wxString CResourceImage::ICON_WARNING = wxS("res/icon-warning.png");
const wxString CResourceImage::ICON_ERROR = wxS("res/icon-error.png");
const wxString CResourceImage::ICON_QUESTION = wxS("res/icon-question.png");
const wxString CResourceImage::ICON_INFORMATION = wxS("res/icon-information.png");
const wxString CResourceImage::SPEAKER = wxS("res/speaker.png");

wxString CResourceImage::Location(const wxString& entry)
{
    wxFileName archive(CProgramPaths::Get(PATH_RESOURCES) + wxS("resources.zrc"));
    archive.MakeAbsolute();
    // The path is escaped because a plain '#' in a folder name would read as the start of the
    // "#zip:" part.
    return wxS("file:") + CUtil::EscapeFileName(archive.GetFullPath()) + wxS("#zip:/") + entry;
}

wxImage CResourceImage::Load(const wxString& entry, wxBitmapType type)
{
    wxLogNull quiet; // a missing archive or entry is no error to show: the picture stays empty
    wxFileSystem files;
    // Opening "#zip:" locations needs an archive handler registered with wxFileSystem beforehand.
    std::unique_ptr<wxFSFile> file(files.OpenFile(Location(entry)));
    wxImage image;
    if (file && file->GetStream()) image.LoadFile(*file->GetStream(), type);
    return image;
}
