// Skin model: finding skins, loading the active ones and running the user's scripts.
#include "skin/SkinManager.h"
#include "skin/SkinInfo.h"
#include "skin/SkinXML.h"
#include "core/Log.h"
#include "core/ProgramPaths.h"
#include "core/Util.h"
#include "data/LuaState.h"
#include "data/LuaCall.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <memory>

extern "C"
{
#include <lua.h>
#include <lauxlib.h>
}

CSkinManager::CSkinManager() = default;
CSkinManager::~CSkinManager() = default;

void CSkinManager::ScanFolder(const wxString& folder)
{
    wxDir dir(folder);
    if (!dir.IsOpened()) return;
    wxString name;
    for (bool more = dir.GetFirst(&name); more; more = dir.GetNext(&name))
    {
        const wxFileName path(folder, name);
        const wxString ext = path.GetExt().Lower();
        const bool isFolder = wxFileName::DirExists(path.GetFullPath());
        const wxString description = path.GetFullPath() + wxS("/skin.xml");
        if (isFolder && wxFileName::FileExists(description))
        {
            // A folder skin is read from its description.
            m_SkinNames.Add(path.GetName());
            m_SkinPaths.Add(description);
        }
        else if ((isFolder && wxFileName::FileExists(path.GetFullPath() + wxS("/skin.ini"))) || ext == wxS("zvskin") ||
                 ext == wxS("zip"))
        {
            m_SkinNames.Add(path.GetName());
            m_SkinPaths.Add(path.GetFullPath());
        }
    }
}

bool CSkinManager::ScanSkins()
{
    m_SkinNames.Clear();
    m_SkinPaths.Clear();
    ScanFolder(CProgramPaths::Get(PATH_SKINS));
    const size_t programSkins = m_SkinNames.size();
    ScanFolder(CProgramPaths::Get(PATH_USER_SKINS));
    return programSkins > 0 || m_SkinNames.size() > programSkins;
}

bool CSkinManager::LoadScripts(lua_State* L)
{
    const wxString folder = CProgramPaths::Get(PATH_SCRIPTS);
    wxDir dir(folder);
    if (!L || !dir.IsOpened()) return false;
    wxArrayString files;
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES); more; more = dir.GetNext(&name))
        if (name.Contains(wxS(".lua"))) files.Add(name);
    files.Sort();
    for (const wxString& file : files)
    {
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

CSkin* CSkinManager::CreateSkin(const wxString& path, const wxString& name)
{
    const wxString lower = path.Lower();
    if (lower.EndsWith(wxS("zvskin"))) return new CSkinXML(path, name, true);
    if (lower.EndsWith(wxS("xml"))) return new CSkinXML(path, name, false);
    if (lower.EndsWith(wxS("ini")))
    {
        SORVANDINE_NOT_BUILT_YET(); // the INI skin converter
        return nullptr;
    }
    return nullptr;
}

CSkin* CSkinManager::LoadSkin(const wxString& name) const
{
    std::unique_ptr<CSkin> skin;
    const int index = m_SkinNames.Index(name, true);
    if (index != wxNOT_FOUND) skin.reset(CreateSkin(m_SkinPaths[index], name));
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
    return skin.release();
}

CSkinInfo* CSkinManager::GetSkinInfo(const wxString& skinName)
{
    LogDebug(wxS("Info for skin: %s"), skinName);
    const int index = m_SkinNames.Index(skinName, true);
    if (index == wxNOT_FOUND)
    {
        LogWarning(wxS("Unable to find skin: %s"), skinName);
        return nullptr;
    }
    std::unique_ptr<CSkin> skin(CreateSkin(m_SkinPaths[index], skinName));
    if (!skin) return nullptr;
    if (!skin->Read(true))
    {
        LogWarning(wxS("Loading the skin %s failed."), skinName);
        return nullptr;
    }
    return skin->GetInfo();
}
