// Dialogs: reading the controls' pictures from the resource archive.
#include "dialogs/ResourceImage.h"
#include "core/PathKind.h"
#include "core/ProgramPaths.h"
#include "core/Util.h"

#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/log.h>

#include <memory>

namespace
{
const wxString RESOURCE_ARCHIVE_NAME = wxS("resources.zrc");
} // namespace

wxString ResourceImageLocation(const wxString& entry)
{
    wxFileName archive(CProgramPaths::Get(PATH_RESOURCES) + RESOURCE_ARCHIVE_NAME);
    archive.MakeAbsolute();
    return wxS("file:") + CUtil::EscapeFileName(archive.GetFullPath()) + wxS("#zip:/") + entry;
}

wxImage LoadResourceImage(const wxString& entry)
{
    wxLogNull quiet; // a missing picture is no error worth a word: the control draws without it
    wxFileSystem fs;
    const std::unique_ptr<wxFSFile> file(fs.OpenFile(ResourceImageLocation(entry)));
    wxImage image;
    if (file && file->GetStream()) image.LoadFile(*file->GetStream(), wxBITMAP_TYPE_PNG);
    return image.IsOk() ? image : wxImage();
}
