// Skin model: reading files inside skin archives through the virtual file system.
#include "skin/SkinArchiveFSHandler.h"

#include <wx/fs_arc.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <memory>

namespace
{
/// Handlers of this kind alive (the file system deletes its handlers at shut-down).
int g_handlers = 0;

const wxString SEPARATOR = wxS("#zip:");

/// Splits a location at the first "#zip:" (every "#" of the archive's own path is escaped); false when
/// it is not a location inside a skin archive.
bool Split(const wxString& location, wxString& archive, wxString& entry)
{
    const int separator = location.Find(SEPARATOR);
    if (separator == wxNOT_FOUND) return false;
    archive = location.Left(separator);
    if (!archive.StartsWith(wxS("file:")) || !archive.Lower().EndsWith(wxS(".zvskin"))) return false;
    entry = location.Mid(separator + SEPARATOR.length());
    while (entry.StartsWith(wxS("/"))) entry.erase(0, 1);
    return true;
}

/// The reverse of CUtil::EscapeFileName: "%23" is "#", "%25" is "%", every other text stays.
wxString Unescape(const wxString& text)
{
    wxString plain;
    plain.reserve(text.length());
    for (size_t i = 0; i < text.length(); ++i)
    {
        if (text[i] == '%' && i + 2 < text.length() && text[i + 1] == '2' && (text[i + 2] == '3' || text[i + 2] == '5'))
        {
            plain += text[i + 2] == '3' ? wxUniChar('#') : wxUniChar('%');
            i += 2;
            continue;
        }
        plain += text[i];
    }
    return plain;
}

/// The toolkit's archive handler, kept away from the entries of skin archives.
class ToolkitArchiveFSHandler : public wxArchiveFSHandler
{
public:
    bool CanOpen(const wxString& location) override
    {
        wxString archive, entry;
        return !Split(location, archive, entry) && wxArchiveFSHandler::CanOpen(location);
    }
};
} // namespace

CSkinArchiveFSHandler::CSkinArchiveFSHandler() { ++g_handlers; }

CSkinArchiveFSHandler::~CSkinArchiveFSHandler() { --g_handlers; }

void CSkinArchiveFSHandler::Register()
{
    if (g_handlers == 0) wxFileSystem::AddHandler(new CSkinArchiveFSHandler);
}

void CSkinArchiveFSHandler::InstallFileSystemHandlers()
{
    wxFileSystem::AddHandler(new ToolkitArchiveFSHandler);
    wxFileSystem::AddHandler(new CSkinArchiveFSHandler);
}

bool CSkinArchiveFSHandler::CanOpen(const wxString& location)
{
    wxString archive, entry;
    return Split(location, archive, entry);
}

wxFSFile* CSkinArchiveFSHandler::OpenFile(wxFileSystem&, const wxString& location)
{
    wxString archive, entry;
    if (!Split(location, archive, entry)) return nullptr;
    const wxString name = Unescape(entry);
    // The archive's path is a local file location: the toolkit undoes its escapes.
    auto file = std::make_unique<wxFFileInputStream>(wxFileSystem::URLToFileName(archive).GetFullPath());
    if (!file->IsOk()) return nullptr;
    auto zip = std::make_unique<wxZipInputStream>(file.release()); // owns the file stream from here
    for (std::unique_ptr<wxZipEntry> found(zip->GetNextEntry()); found; found.reset(zip->GetNextEntry()))
    {
        if (found->IsDir() || found->GetName(wxPATH_UNIX) != name) continue;
        // The archive stream now reads this entry's data.
        const wxDateTime modified = found->GetDateTime();
        return new wxFSFile(zip.release(), location, GetMimeTypeFromExt(name), wxEmptyString, modified);
    }
    return nullptr;
}
