// Application core: how the settings code walks and reads the toolkit's configuration object: a
// guard that enters a group and returns to where it started, typed reads with the file's rules for
// numbers, and the group names made of outside names.
#pragma once

#include "core/ConfigGroup.h"

#include <wx/arrstr.h>
#include <wx/confbase.h>
#include <wx/string.h>

/// Switches the expansion of environment variables in read strings off for a scope (texts that
/// carry "%" codes for formatting).
class CConfigNoExpansion
{
public:
    explicit CConfigNoExpansion(wxConfigBase* config) : m_Config(config), m_Previous(config->IsExpandingEnvVars())
    {
        m_Config->SetExpandEnvVars(false);
    }
    ~CConfigNoExpansion() { m_Config->SetExpandEnvVars(m_Previous); }
    CConfigNoExpansion(const CConfigNoExpansion&) = delete;
    CConfigNoExpansion& operator=(const CConfigNoExpansion&) = delete;

private:
    wxConfigBase* m_Config;
    bool m_Previous;
};

namespace ConfigValue
{
/// The key's value when present and valid, else fallback. A number must be a whole decimal number
/// (within 32 bits); a bool is a number, 0 being false.
int Read(wxConfigBase* config, const wxString& key, int fallback);
bool Read(wxConfigBase* config, const wxString& key, bool fallback);
wxString Read(wxConfigBase* config, const wxString& key, const wxString& fallback);

/// The value of the text's leading sign and digits after leading white space; 0 when there are none
/// (the lenient reading of task positions and snooze minutes).
int LeadingInt(const wxString& text);

/// Ints in decimal, bools as 1 or 0, texts unchanged.
void Write(wxConfigBase* config, const wxString& key, int value);
void Write(wxConfigBase* config, const wxString& key, bool value);
void Write(wxConfigBase* config, const wxString& key, const wxString& value);

/// An outside name (template, skin, window) as one group name: "/" written as "_#FS#_", and the
/// names "." and ".." written with "_#DOT#_", so that none of them nests or climbs groups.
wxString ToGroupName(const wxString& name);
/// The reverse of ToGroupName.
wxString FromGroupName(const wxString& group);

/// The names of the subgroups of the current group, in the toolkit's order.
wxArrayString GroupNames(wxConfigBase* config);
/// The names of the entries of the current group, in the toolkit's order.
wxArrayString EntryNames(wxConfigBase* config);
} // namespace ConfigValue
