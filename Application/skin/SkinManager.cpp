// Skin model: finding skins, loading the active ones and running the user's scripts.
#include "skin/SkinManager.h"
#include "skin/SkinInfo.h"
#include "core/Log.h"
#include "core/ProgramPaths.h"
#include "core/Util.h"
#include "data/LuaState.h"
#include "data/LuaCall.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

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
        const bool isFolderSkin = wxFileName::DirExists(path.GetFullPath()) &&
                                  (wxFileName::FileExists(path.GetFullPath() + wxS("/skin.xml")) ||
                                   wxFileName::FileExists(path.GetFullPath() + wxS("/skin.ini")));
        if (isFolderSkin || ext == wxS("zvskin") || ext == wxS("zip"))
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

namespace
{
/// Collects the ids of the "window" nodes below node marked default, in document order.
void CollectWindows(const wxXmlNode* node, CSkinInfo& info)
{
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE) continue;
        if (child->GetName().IsSameAs(wxS("window"), false))
        {
            const wxString id = child->GetAttribute(wxS("id"), wxEmptyString);
            if (!id.empty() && child->GetAttribute(wxS("default"), wxS("0")) == wxS("1")) info.DefaultWindows.Add(id);
        }
        CollectWindows(child, info);
    }
}
} // namespace

CSkinInfo* CSkinManager::GetSkinInfo(const wxString& skinName)
{
    const int index = m_SkinNames.Index(skinName, false);
    if (index == wxNOT_FOUND) return nullptr;
    const wxString description = m_SkinPaths[index] + wxS("/skin.xml");
    if (!wxFileName::FileExists(description))
    {
        SORVANDINE_NOT_BUILT_YET(); // an archive or an INI skin
        return nullptr;
    }
    wxXmlDocument document;
    {
        wxLogNull quiet; // a skin that does not load is reported by its caller
        if (!document.Load(description) || !document.GetRoot()) return nullptr;
    }
    auto* info = new CSkinInfo;
    info->Name = skinName;
    info->Path = m_SkinPaths[index];
    CollectWindows(document.GetRoot(), *info);
    return info;
}
