// Application core: typed reads and writes of settings values and the escaping of group names.
#include "core/ConfigAccess.h"
#include "core/Util.h"

#include <climits>
#include <cwchar>

namespace
{
// One escape stands for one dot. ToGroupName and FromGroupName must both use this text, or stored
// group names no longer map back.
const wxString DOT_ESCAPE = wxS("_#DOT#_");

// Sets value only when it returns true, which is why both callers can pass an uninitialised int
// and read it on success alone.
bool ParseInt(wxConfigBase* config, const wxString& key, int& value)
{
    wxString text;
    if (!config->Read(key, &text)) return false;
    // ToLong must consume the whole text, so a trailing blank would fail it; " 12 " is read as 12.
    text.Trim(true).Trim(false);
    long number;
    // The range test matters where long has 64 bits: 3000000000 parses there but is refused
    // instead of being cut down by the cast.
    if (!text.ToLong(&number, 10) || number < INT_MIN || number > INT_MAX) return false;
    value = static_cast<int>(number);
    return true;
}
} // namespace

namespace ConfigValue
{
int Read(wxConfigBase* config, const wxString& key, int fallback)
{
    int value;
    return ParseInt(config, key, value) ? value : fallback;
}

bool Read(wxConfigBase* config, const wxString& key, bool fallback)
{
    int value;
    // Numbers such as 2 or -1 count as true, while a text such as "yes" is no number and gives the
    // fallback.
    return ParseInt(config, key, value) ? value != 0 : fallback;
}

wxString Read(wxConfigBase* config, const wxString& key, const wxString& fallback)
{
    return config->Read(key, fallback);
}

int LeadingInt(const wxString& text)
{
    return static_cast<int>(std::wcstol(static_cast<const wchar_t*>(text.wc_str()), nullptr, 10));
}

void Write(wxConfigBase* config, const wxString& key, int value) { config->Write(key, static_cast<long>(value)); }

void Write(wxConfigBase* config, const wxString& key, bool value) { config->Write(key, value ? 1L : 0L); }

void Write(wxConfigBase* config, const wxString& key, const wxString& value) { config->Write(key, value); }

wxString ToGroupName(const wxString& name)
{
    // Only the whole names are special: "a.b" keeps its dot.
    if (name == wxS(".") || name == wxS(".."))
    {
        wxString escaped;
        // One escape for each dot, so ".." becomes "_#DOT#__#DOT#_", which FromGroupName compares
        // against as two escapes in a row.
        for (size_t i = 0; i < name.length(); ++i) escaped += DOT_ESCAPE;
        return escaped;
    }
    return CUtil::EscapeSlashes(name);
}

wxString FromGroupName(const wxString& group)
{
    if (group == DOT_ESCAPE) return wxS(".");
    if (group == DOT_ESCAPE + DOT_ESCAPE) return wxS("..");
    return CUtil::UnescapeSlashes(group);
}

wxArrayString GroupNames(wxConfigBase* config)
{
    wxArrayString names;
    wxString name;
    long cookie;
    for (bool more = config->GetFirstGroup(name, cookie); more; more = config->GetNextGroup(name, cookie))
        names.Add(name);
    return names;
}

wxArrayString EntryNames(wxConfigBase* config)
{
    wxArrayString names;
    wxString name;
    long cookie;
    for (bool more = config->GetFirstEntry(name, cookie); more; more = config->GetNextEntry(name, cookie))
        names.Add(name);
    return names;
}
} // namespace ConfigValue
