// Application core: CDirTraverser, which collects the paths below a folder relative to it.
#pragma once

#include <wx/arrstr.h>
#include <wx/dir.h>

class CDirTraverser : public wxDirTraverser
{
public:
    /// Collects into list (the caller's) either the files or the folders, each path without its first cut
    /// characters (the root folder's path and its separator): files at the front of the list, so that it
    /// ends up in the reverse of the walk order; folders at the end, parents before their children.
    CDirTraverser(wxArrayString& list, size_t cut, bool folders) : m_List(list), m_Cut(cut), m_Folders(folders) {}

    wxDirTraverseResult OnFile(const wxString& filename) override
    {
        if (!m_Folders) m_List.Insert(filename.Mid(m_Cut), 0);
        return wxDIR_CONTINUE;
    }
    wxDirTraverseResult OnDir(const wxString& dirname) override
    {
        if (m_Folders) m_List.Add(dirname.Mid(m_Cut));
        return wxDIR_CONTINUE;
    }

private:
    wxArrayString& m_List;
    size_t m_Cut;
    bool m_Folders;
};
