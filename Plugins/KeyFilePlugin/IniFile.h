// INI importer plug-in: CIniFile, the reader of the INI-style event and task files that earlier
// versions of the program kept: sections in file order, each a map from key to value.
#pragma once

#include <wx/hashmap.h>
#include <wx/string.h>

#include <vector>

WX_DECLARE_STRING_HASH_MAP(wxString, CIniValues);

/// One section: its name as written and its keys (case-sensitive, untrimmed).
struct CIniSection
{
    wxString name;
    CIniValues values;
    /// The value of the key, empty when the section lacks it.
    wxString Get(const wxString& key) const;
};

class CIniFile
{
public:
    /// Fills the reader from the file (UTF-8, or Windows-1252 when the bytes are not valid UTF-8).
    /// Afterwards loaded tells whether there was any text; a file that cannot be opened, or that holds
    /// a zero byte (not a text file at all), leaves the reader empty and Error() says why.
    void Read(const wxString& path);
    /// Fills the reader from text already decoded.
    void Parse(const wxString& text);

    bool loaded = false;
    std::vector<CIniSection> sections;

    /// Why the last Read found nothing to read (empty when it did).
    const wxString& Error() const { return m_Error; }

private:
    wxString m_Error;
};
