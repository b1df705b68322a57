// Application core: CConfigGroup, the one guard for entering a group of the toolkit's configuration
// object. Header only: the plug-ins, which write their own groups of the host's settings, use it too.
#pragma once

#include <wx/confbase.h>
#include <wx/string.h>

/// Enters the group name (relative to the current path, or absolute when it starts with "/") and
/// returns to the previous path when it ends: also when the group was deleted meanwhile, and also when
/// a Lua error unwinds the scope (the script library is built as C++, so its errors run destructors).
/// An empty name stays where it is.
class CConfigGroup
{
public:
    CConfigGroup(wxConfigBase* config, const wxString& name) : m_Config(config), m_Previous(config->GetPath())
    {
        if (!name.empty()) m_Config->SetPath(name);
    }
    ~CConfigGroup() { m_Config->SetPath(m_Previous.empty() ? wxString(wxS("/")) : m_Previous); }
    CConfigGroup(const CConfigGroup&) = delete;
    CConfigGroup& operator=(const CConfigGroup&) = delete;

private:
    wxConfigBase* m_Config;
    wxString m_Previous;
};
