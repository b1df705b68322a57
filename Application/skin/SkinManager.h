// Skin model: CSkinManager finds the installed skins, loads the active ones and the user's scripts.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>
#include <vector>

class CActiveWindow;
class CSkinInfo;
class CWindowSet;
struct lua_State;

using CActiveWindowArray = std::vector<CActiveWindow*>;

class CSkinManager
{
public:
    CSkinManager();
    virtual ~CSkinManager();

    /// Lists the skins of the program's and then the user's skins folder (archives, folders with a
    /// "skin.xml", older INI skins); true when at least one was found.
    bool ScanSkins();

    /// Loads the listed skins and creates their windows; a new set owned by the caller, null only
    /// when no skin could be loaded. Not built yet: an empty set (no skins, no windows).
    CWindowSet* LoadSkins(const CActiveWindowArray& windows);

    /// Runs every ".lua" file of the scripts folder in L; failures are logged and the rest still run.
    /// Precompiled chunks are refused: only source text is loaded.
    bool LoadScripts(lua_State* L);

    /// Description of an installed skin (caller deletes), or null when it is not installed or its
    /// description does not load. Built for skin folders with a "skin.xml"; not built yet for archives
    /// and INI skins (null).
    CSkinInfo* GetSkinInfo(const wxString& skinName);

private:
    void ScanFolder(const wxString& folder);

    wxArrayString m_SkinNames;
    wxArrayString m_SkinPaths;
};
