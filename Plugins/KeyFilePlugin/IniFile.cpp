// INI importer plug-in: the reader of the older versions' INI event and task files.
#include "IniFile.h"

#include <wx/file.h>
#include <wx/intl.h>
#include <wx/strconv.h>

#include <cstring>

namespace
{
/// Files larger than this are no event files of an older version: nothing it wrote came near.
constexpr wxFileOffset MAX_FILE_SIZE = 64 * 1024 * 1024;

/// A value's escapes: backslash n is a newline, then two backslashes are one.
wxString Unescape(const wxString& value)
{
    wxString text = value;
    text.Replace(wxS("\\n"), wxS("\n"));
    text.Replace(wxS("\\\\"), wxS("\\"));
    return text;
}
} // namespace

wxString CIniSection::Get(const wxString& key) const
{
    const auto found = values.find(key);
    return found == values.end() ? wxString() : found->second;
}

void CIniFile::Read(const wxString& path)
{
    sections.clear();
    loaded = false;
    m_Error.clear();

    wxFile file;
    if (!wxFile::Exists(path) || !file.Open(path, wxFile::read))
    {
        m_Error = _("The file cannot be opened.");
        return;
    }
    const wxFileOffset length = file.Length();
    if (length < 0 || length > MAX_FILE_SIZE)
    {
        m_Error = _("The file is too large.");
        return;
    }
    std::string bytes(static_cast<size_t>(length), '\0');
    if (length > 0 && file.Read(&bytes[0], bytes.size()) != static_cast<ssize_t>(bytes.size()))
    {
        m_Error = _("The file cannot be read.");
        return;
    }
    if (bytes.find('\0') != std::string::npos)
    {
        m_Error = _("The file is not a text file.");
        return;
    }
    // A byte-order mark is no part of the first line.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    if (text.empty() && !bytes.empty()) text = wxString(bytes.data(), wxCSConv(wxFONTENCODING_CP1252), bytes.size());
    Parse(text);
    if (!loaded) m_Error = _("The file is empty.");
}

void CIniFile::Parse(const wxString& text)
{
    sections.clear();
    loaded = !text.empty();
    if (!loaded) return;

    bool started = false;
    CIniSection current;
    size_t start = 0;
    while (start < text.length())
    {
        size_t end = text.find_first_of(wxS("\r\n"), start);
        if (end == wxString::npos) end = text.length();
        const wxString line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;

        if (line[0] == '[')
        {
            if (started) sections.push_back(std::move(current));
            current = CIniSection();
            current.name = line.length() >= 2 ? line.substr(1, line.length() - 2) : wxString();
            started = true;
        }
        else if (line[0] == ';')
            continue;
        else
        {
            const size_t equals = line.find('=');
            if (equals == wxString::npos || !started || equals + 1 >= line.length()) continue;
            current.values[line.substr(0, equals)] = Unescape(line.substr(equals + 1));
        }
    }
    if (started) sections.push_back(std::move(current));
}
