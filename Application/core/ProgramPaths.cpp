// Application core: the program's folders.
#include "core/ProgramPaths.h"
#include "core/Util.h"

#include <wx/filename.h>

#include <mutex>

namespace
{
// Builds folder paths on request from two roots: the executable's directory and a shared record of
// configured folders. SetFolders replaces that record and GetFolders copies it out, both under one
// lock. Get works on such a copy, so SetFolders has to run before the configured kinds are asked
// for.
std::mutex g_foldersLock;
ProgramFolders g_folders; // guarded: plug-in threads ask for folders too
} // namespace

wxString CProgramPaths::Get(int kind)
{
    const wxString program = CUtil::AddPathSeparator(wxFileName(CUtil::GetExecutablePath()).GetPath());
    const ProgramFolders folders = GetFolders();
    switch (kind)
    {
    case PATH_RESOURCES: return CUtil::AddPathSeparator(program + wxS("resources"));
    case PATH_SKINS: return CUtil::AddPathSeparator(program + wxS("skins"));
    // The name is appended directly, so config must already end with a separator: "/a/cfg/" gives
    // "/a/cfg/skins/", but "/a/cfg" would give "/a/cfgskins/".
    case PATH_USER_SKINS: return CUtil::AddPathSeparator(folders.config + wxS("skins"));
    case PATH_PLUGINS: return CUtil::AddPathSeparator(program + wxS("plugins"));
    case PATH_LOCALE: return CUtil::AddPathSeparator(program + wxS("locale"));
    case PATH_USER_LOCALE: return CUtil::AddPathSeparator(folders.config + wxS("locale"));
    case PATH_SCRIPTS: return CUtil::AddPathSeparator(program + wxS("scripts"));
    case PATH_CONFIG: return CUtil::AddPathSeparator(folders.config);
    // Returned as stored, so the trailing separator must come from SetFolders' caller.
    case PATH_LOG: return folders.log;
    case PATH_BACKUPS: return folders.backups;
    default: return program;
    }
}

void CProgramPaths::SetFolders(const ProgramFolders& folders)
{
    std::lock_guard<std::mutex> guard(g_foldersLock);
    g_folders = folders;
}

ProgramFolders CProgramPaths::GetFolders()
{
    std::lock_guard<std::mutex> guard(g_foldersLock);
    // The copy is made before the guard unlocks, so callers never hold a reference to the shared
    // record.
    return g_folders;
}
