// Application core: reading the settings file back into the configuration object in memory.
#include "core/Config.h"

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/wfstream.h>

namespace
{
/// Copies every entry and group below the current path of from into to (same path).
void CopyGroup(wxConfigBase& from, wxConfigBase& to)
{
    wxString name, value;
    long index;
    for (bool more = from.GetFirstEntry(name, index); more; more = from.GetNextEntry(name, index))
        if (from.Read(name, &value)) to.Write(name, value);
    // The names are collected before descending: the recursion moves the path of from, while the
    // enumeration belongs to the group that is current.
    wxArrayString groups;
    for (bool more = from.GetFirstGroup(name, index); more; more = from.GetNextGroup(name, index)) groups.Add(name);
    for (const wxString& group : groups)
    {
        const wxString fromPath = from.GetPath(), toPath = to.GetPath();
        from.SetPath(group);
        to.SetPath(group);
        CopyGroup(from, to);
        // At the root GetPath may give an empty string, so the root is named explicitly.
        from.SetPath(fromPath.empty() ? wxS("/") : fromPath);
        to.SetPath(toPath.empty() ? wxS("/") : toPath);
    }
}
} // namespace

bool CConfig::ReloadFromFile(const wxString& path)
{
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config) return false;
    wxFileInputStream in(path);
    // Leaving here, before anything is deleted, keeps the settings in memory when the file cannot
    // be opened.
    if (!in.IsOk()) return false;
    wxFileConfig fresh(in, wxConvAuto());
    // Expansion is off on both sides, so a value holding a variable reference is copied as
    // written, not as its expanded text.
    fresh.SetExpandEnvVars(false);
    const bool expand = config->IsExpandingEnvVars();
    config->SetExpandEnvVars(false);
    config->SetPath(wxS("/"));
    wxString name;
    long index;
    // Deleting during the enumeration would upset its index, so all names are gathered first.
    wxArrayString groups, entries;
    for (bool more = config->GetFirstGroup(name, index); more; more = config->GetNextGroup(name, index))
        groups.Add(name);
    for (bool more = config->GetFirstEntry(name, index); more; more = config->GetNextEntry(name, index))
        entries.Add(name);
    for (const wxString& group : groups) config->DeleteGroup(group);
    for (const wxString& entry : entries) config->DeleteEntry(entry, false);
    fresh.SetPath(wxS("/"));
    CopyGroup(fresh, *config);
    // The path ends at the root, not where the caller had it.
    config->SetPath(wxS("/"));
    config->SetExpandEnvVars(expand);
    return true;
}
