// Test support for the skin.xml reader: skins built in a temporary folder, as a folder skin or as a
// ".zvskin" archive, with "#" and "%" in their names so every location must be escaped.
#pragma once

#include "skin/SkinXML.h"
#include "windows/build/SkinXMLBuilder.h"
#include "support/TestSupport.h"

#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace SkinTest
{
/// Files of a skin: name relative to the skin's root -> bytes.
using Files = std::vector<std::pair<std::string, std::string>>;

enum class Kind
{
    Folder,
    Archive
};

inline const char* KindName(Kind kind) { return kind == Kind::Folder ? "folder" : "archive"; }

/// Writes a zip archive holding the files in order.
inline void WriteZip(const wxString& path, const Files& files)
{
    wxFFileOutputStream file(path);
    wxZipOutputStream zip(file);
    for (const auto& entry : files)
    {
        zip.PutNextEntry(wxString::FromUTF8(entry.first));
        zip.Write(entry.second.data(), entry.second.size());
    }
    zip.Close();
    file.Close();
}

/// A skin in a temporary folder: the folder "Folder #1 100%" or the archive "Zip #2 50%.zvskin" beside
/// other files of the test (Outside()).
class SkinFixture
{
public:
    SkinFixture(Kind kind, const Files& files) : m_Kind(kind)
    {
        if (kind == Kind::Folder)
        {
            const wxString folder = m_Dir / wxS("Folder #1 100%/");
            for (const auto& entry : files) Test::WriteFile(folder + wxString::FromUTF8(entry.first), entry.second);
            wxFileName::Mkdir(folder, 0755, wxPATH_MKDIR_FULL);
            m_SkinFile = folder + wxS("skin.xml");
        }
        else
        {
            m_SkinFile = m_Dir / wxS("Zip #2 50%.zvskin");
            WriteZip(m_SkinFile, files);
        }
    }

    /// A new reader of the skin (not read yet).
    std::unique_ptr<CSkinXMLBuilder> Make(const wxString& name = wxS("Fixture")) const
    {
        return std::make_unique<CSkinXMLBuilder>(m_SkinFile, name, m_Kind == Kind::Archive);
    }
    /// The skin.xml of a folder skin, or the archive.
    const wxString& SkinFile() const { return m_SkinFile; }
    /// Path of a file beside the skin (outside it): "../name" from the skin's root for folder skins.
    wxString Outside(const wxString& name) const { return m_Dir / name; }
    Kind GetKind() const { return m_Kind; }

private:
    Kind m_Kind;
    Test::TempDir m_Dir;
    wxString m_SkinFile;
};

/// A skin.xml document: the text between "<skin version=\"1\">" and "</skin>".
inline std::string SkinXml(const std::string& body) { return "<skin version=\"1\">" + body + "</skin>"; }
} // namespace SkinTest
