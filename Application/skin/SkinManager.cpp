// Skin model: finding and describing the installed skins, reading one for use, the user's scripts and the
// hot-key functions they offer.
#include "skin/SkinManager.h"
#include "skin/SkinInfo.h"
#include "skin/SkinIni.h"
#include "skin/SkinXML.h"
#include "core/Log.h"
#include "core/ProgramPaths.h"
#include "core/Util.h"
#include "data/LuaState.h"
#include "data/LuaCall.h"
#include "platform/FileAccess.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>
#include <cstring>
#include <memory>

extern "C"
{
#include <lua.h>
#include <lauxlib.h>
}

namespace
{
const wxString SKIN_DESCRIPTION = wxS("skin.xml");
const wxString ARCHIVE_EXTENSION = wxS("zvskin");
const wxString INI_EXTENSION = wxS(".ini");

/// The entries of a folder (hidden ones included) by name ignoring case, equal names by their
/// characters: the order must not depend on the order the system lists them in.
wxArrayString SortedEntries(wxDir& dir, int flags)
{
    wxArrayString names;
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, flags); more; more = dir.GetNext(&name)) names.Add(name);
    std::sort(names.begin(), names.end(),
              [](const wxString& a, const wxString& b)
              {
                  const int order = a.CmpNoCase(b);
                  return order != 0 ? order < 0 : a.Cmp(b) < 0;
              });
    return names;
}

/// An archive replaces a listed skin of its name only when it is the newer file.
bool IsNewer(const wxString& listed, const wxString& path)
{
    wxLogNull quiet; // a listed file that went away meanwhile is simply older
    const wxDateTime mine = wxFileName(path).GetModificationTime();
    const wxDateTime theirs = wxFileName(listed).GetModificationTime();
    return mine.IsValid() && (!theirs.IsValid() || mine.IsLaterThan(theirs));
}

bool Always(const wxString&, const wxString&) { return true; }
} // namespace

CSkinManager::CSkinManager() = default;
CSkinManager::~CSkinManager() = default;

void CSkinManager::AddSkin(const wxString& name, const wxString& path, const wxString& found, const wxString& logged,
                           const wxString& entry, bool (*replace)(const wxString& listed, const wxString& path))
{
    const int listed = m_SkinNames.Index(name, true);
    if (listed == wxNOT_FOUND)
    {
        LogDebug(found, logged);
        m_SkinNames.Add(name);
        m_SkinPaths.Add(path);
        return;
    }
    LogDebug(wxS("The skin is already in the list: %s"), entry);
    if (replace(m_SkinPaths[listed], path)) m_SkinPaths[listed] = path;
}

bool CSkinManager::ScanFolder(const wxString& folder)
{
    std::set<FolderIdentity> visited;
    return ScanFolder(folder, visited);
}

bool CSkinManager::ScanFolder(const wxString& folder, std::set<FolderIdentity>& visited)
{
    LogDebug(wxS("Scanning folder for skins: %s"), folder);
    wxDir dir;
    {
        wxLogNull quiet; // a missing folder is no error of the toolkit's
        if (!wxDir::Exists(folder) || !dir.Open(folder)) return false;
    }
    // A link back to a folder above would otherwise be entered for ever.
    Platform::FileStamp stamp;
    int error = 0;
    if (Platform::StampFile(folder, stamp, error) && stamp.exists &&
        !visited.insert(FolderIdentity(stamp.device, stamp.inode)).second)
    {
        LogWarning(wxS("The folder \"%s\" was already scanned for skins: a link leads back to it."), folder);
        return false;
    }

    const wxString base = CUtil::AddPathSeparator(folder);
    bool foundAny = false;
    for (const wxString& entry : SortedEntries(dir, wxDIR_DEFAULT))
    {
        const wxString fullPath = base + entry;
        const wxFileName file(fullPath);
        const bool isFolder = wxFileName::DirExists(fullPath);
        bool found = false;
        if (file.GetExt().CmpNoCase(ARCHIVE_EXTENSION) == 0)
        {
            AddSkin(file.GetName(), fullPath, wxS("Found skin: %s"), entry, entry, IsNewer);
            found = true;
        }
        else if (isFolder && wxFileName::FileExists(fullPath + wxS("/") + SKIN_DESCRIPTION))
        {
            AddSkin(file.GetName(), fullPath + wxS("/") + SKIN_DESCRIPTION, wxS("Found uncompressed skin: %s"), entry,
                    entry, Always);
            found = true;
        }
        else if (isFolder)
        {
            wxArrayString legacy;
            wxDir inner;
            {
                wxLogNull quiet;
                if (inner.Open(fullPath))
                    for (const wxString& name : SortedEntries(inner, wxDIR_FILES | wxDIR_HIDDEN))
                        if (name.Lower().EndsWith(INI_EXTENSION)) legacy.Add(name);
            }
            for (const wxString& ini : legacy)
            {
                const wxString path = fullPath + wxS("/") + ini;
                AddSkin(entry + wxS(":") + ini, path, wxS("Found legacy skin: %s"), path, ini, Always);
            }
            found = !legacy.empty() || ScanFolder(fullPath, visited);
        }
        if (found)
            foundAny = true;
        else
            LogError(wxS("File/folder \"%s\" is not a Sorvandine skin."), fullPath);
    }
    return foundAny;
}

bool CSkinManager::ScanSkins()
{
    return ScanSkins(CProgramPaths::Get(PATH_SKINS), CProgramPaths::Get(PATH_USER_SKINS));
}

bool CSkinManager::ScanSkins(const wxString& programFolder, const wxString& userFolder)
{
    m_SkinNames.Clear();
    m_SkinPaths.Clear();
    // One set for both: the user's folder may be (or link to) the program's.
    std::set<FolderIdentity> visited;
    const bool program = ScanFolder(programFolder, visited);
    const bool user = ScanFolder(userFolder, visited);
    return program || user;
}

bool CSkinManager::LoadScripts(lua_State* L)
{
    const wxString folder = CProgramPaths::Get(PATH_SCRIPTS);
    wxDir dir;
    {
        wxLogNull quiet; // a missing folder is no error of the toolkit's
        if (!L || !wxDir::Exists(folder) || !dir.Open(folder)) return false;
    }
    LogDebug(wxS("Scanning folder for scripts: %s"), folder);
    wxArrayString files;
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES); more; more = dir.GetNext(&name))
        if (name.Contains(wxS(".lua"))) files.Add(name);
    files.Sort();
    for (const wxString& file : files)
    {
        LogDebug(wxS("Found file: %s"), file);
        const wxString path = folder + file;
        // Source text only: a precompiled chunk is refused (Lua 5.1 does not verify bytecode).
        if (Lua_LoadTextFile(L, path) != 0)
        {
            LogError(wxS("Unable to load script \"%s\"\n%s"), path, CUtil::FromUTF8(lua_tostring(L, -1)));
            lua_pop(L, 1);
            continue;
        }
        Lua_CallTop(L, wxS("Unable to parse script \"") + path + wxS("\": "));
    }
    return true;
}

wxArrayString CSkinManager::GetHotkeyFunctions(lua_State* L)
{
    static const char PREFIX[] = "Hotkey_";
    wxArrayString functions;
    if (!L) return functions;
    lua_pushnil(L);
    while (lua_next(L, LUA_GLOBALSINDEX) != 0)
    {
        // Only a real string key is read: converting a number key in place would derail lua_next.
        if (lua_type(L, -2) == LUA_TSTRING)
        {
            size_t length = 0;
            const char* key = lua_tolstring(L, -2, &length);
            if (length >= sizeof PREFIX - 1 && std::memcmp(key, PREFIX, sizeof PREFIX - 1) == 0)
                functions.Add(CUtil::FromUTF8(key));
        }
        lua_pop(L, 1); // the value; the key stays for the next step
    }
    functions.Sort();
    return functions;
}

std::unique_ptr<CSkin> CSkinManager::CreateSkin(const wxString& path, const wxString& name)
{
    const wxString lower = path.Lower();
    if (lower.EndsWith(wxS("zvskin"))) return std::make_unique<CSkinXML>(path, name, true);
    if (lower.EndsWith(wxS("xml"))) return std::make_unique<CSkinXML>(path, name, false);
    if (lower.EndsWith(wxS("ini"))) return std::make_unique<CSkinIni>(path, name);
    return nullptr;
}

std::unique_ptr<CSkin> CSkinManager::NewSkin(const wxString& path, const wxString& name) const
{
    return CreateSkin(path, name);
}

std::unique_ptr<CSkin> CSkinManager::LoadSkin(const wxString& name) const
{
    std::unique_ptr<CSkin> skin;
    const int index = m_SkinNames.Index(name, true);
    if (index != wxNOT_FOUND) skin = NewSkin(m_SkinPaths[index], name);
    if (skin) skin->SetContext(m_Context);
    if (skin && !skin->Read(false))
    {
        LogError(wxS("Loading of skin \"%s\" failed."), name);
        skin.reset();
    }
    if (skin && !skin->ReadElements())
    {
        LogError(wxS("Reading elements of skin \"%s\" failed."), name);
        skin.reset();
    }
    if (!skin)
    {
        LogError(wxS("Initalization of skin \"%s\" failed."), name);
        return nullptr;
    }
    skin->ReadColors(); // a skin without colours is still a skin
    LogDebug(wxS("Skin \"%s\" read ok."), name);
    return skin;
}

std::unique_ptr<CSkinInfo> CSkinManager::GetSkinInfo(const wxString& skinName)
{
    LogDebug(wxS("Info for skin: %s"), skinName);
    const int index = m_SkinNames.Index(skinName, true);
    if (index == wxNOT_FOUND)
    {
        LogWarning(wxS("Unable to find skin: %s"), skinName);
        return nullptr;
    }
    std::unique_ptr<CSkin> skin = CreateSkin(m_SkinPaths[index], skinName);
    if (!skin) return nullptr;
    if (!skin->Read(true))
    {
        LogWarning(wxS("Loading the skin %s failed."), skinName);
        return nullptr;
    }
    return skin->GetInfo();
}
