// Tests of the dialogs' shared controls: their fixtures.
#include "dialogs/ControlsTestSupport.h"
#include "core/PathKind.h"
#include "core/ProgramPaths.h"

#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/utils.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <cstdlib>

namespace ControlsTest
{
// The lock is the first member, so it is taken before the archive is written and let go only after
// the destructor's body has removed the file.
ScopedResourceArchive::ScopedResourceArchive(bool empty) : m_Lock("resources-folder")
{
    const wxString folder = CProgramPaths::Get(PATH_RESOURCES);
    wxFileName::Mkdir(folder, 0755, wxPATH_MKDIR_FULL);
    m_Path = folder + wxS("resources.zrc");
    if (empty)
    {
        // Closing a zip stream that got no entry still writes the archive's end record: the file
        // is an archive, but it lacks every picture.
        wxFFileOutputStream file(m_Path);
        wxZipOutputStream zip(file);
        zip.Close();
    }
    else
        wxCopyFile(::Test::ProgramDir() + wxS("resources/resources.zrc"), m_Path, true);
    // One archive handler for the whole program; it keeps the catalogue of the archive it read last,
    // which a new copy of the file makes stale.
    static wxArchiveFSHandler* handler = nullptr;
    if (!handler)
    {
        handler = new wxArchiveFSHandler;
        wxFileSystem::AddHandler(handler);
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    }
    // Runs in each scope, not just the first, so a test with the empty archive does not read
    // through the catalogue of a full one before it.
    handler->Cleanup();
}

ScopedResourceArchive::~ScopedResourceArchive() { wxRemoveFile(m_Path); }

ScopedOpener::ScopedOpener()
{
    // printf repeats its format for each argument: one address gives "1|[address]", while an
    // address split at a space would give "2|[first][second]".
    const wxString record = m_Bin / wxS("calls.txt");
    ::Test::WriteFile(m_Bin / wxS("xdg-open"), "#!/bin/sh\n{ printf '%s|' \"$#\"; printf '[%s]' \"$@\"; echo; } >> '" +
                                                   record.ToStdString() + "'\n");
    // Waits for chmod to end, because a link opened right after the constructor needs the script
    // to be executable.
    wxExecute(wxS("chmod +x ") + m_Bin / wxS("xdg-open"), wxEXEC_SYNC);
    wxGetEnv(wxS("PATH"), &m_Path);
    wxSetEnv(wxS("PATH"), m_Bin.Path() + wxS(":") + m_Path);
}

ScopedOpener::~ScopedOpener() { wxSetEnv(wxS("PATH"), m_Path); }

std::string ScopedOpener::Calls() const { return ::Test::ReadFile(m_Bin / wxS("calls.txt")); }

wxImage Compose(const wxImage& background, const wxImage& picture, int x, int y)
{
    wxImage out = background.Copy();
    if (out.HasAlpha()) out.ClearAlpha();
    for (int py = 0; py < picture.GetHeight(); ++py)
        for (int px = 0; px < picture.GetWidth(); ++px)
        {
            const int ox = x + px, oy = y + py;
            // Parts that hang over an edge are dropped, which lets a caller place the last tile of
            // a row without cutting it first.
            if (ox < 0 || oy < 0 || ox >= out.GetWidth() || oy >= out.GetHeight()) continue;
            const int a = picture.HasAlpha() ? picture.GetAlpha(px, py) : 255;
            // Adding 127 rounds to the nearest level: over 100, under 0 and alpha 130 give 13000 /
            // 255 = 50.98, which comes out as 51 and not 50.
            const auto blend = [a](int over, int under) { return (over * a + under * (255 - a) + 127) / 255; };
            out.SetRGB(ox, oy, blend(picture.GetRed(px, py), out.GetRed(ox, oy)),
                       blend(picture.GetGreen(px, py), out.GetGreen(ox, oy)),
                       blend(picture.GetBlue(px, py), out.GetBlue(ox, oy)));
        }
    return out;
}

int LargestDifference(const wxImage& a, const wxImage& b)
{
    // One more than two channel values can differ, so pictures that cannot be compared fail every
    // tolerance.
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize()) return 256;
    int largest = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            largest =
                std::max({largest, std::abs(a.GetRed(x, y) - b.GetRed(x, y)),
                          std::abs(a.GetGreen(x, y) - b.GetGreen(x, y)), std::abs(a.GetBlue(x, y) - b.GetBlue(x, y))});
    return largest;
}

wxImage Rows(const wxImage& image, int top, int height)
{
    return image.GetSubImage(wxRect(0, top, image.GetWidth(), height));
}
} // namespace ControlsTest
