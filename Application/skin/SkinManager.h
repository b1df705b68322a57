// Skin model: CSkinManager finds the installed skins, loads the active ones and the user's scripts.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>
#include <vector>

class CActiveWindow;
class CSkin;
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
    /// when no skin could be loaded. Not built yet: a set of the listed skins that read (failures
    /// logged), without windows.
    CWindowSet* LoadSkins(const CActiveWindowArray& windows);

    /// Runs every ".lua" file of the scripts folder in L; failures are logged and the rest still run.
    /// Precompiled chunks are refused: only source text is loaded.
    bool LoadScripts(lua_State* L);

    /// Description of an installed skin (caller deletes), or null when it is not installed (warned) or its
    /// description does not load (warned). INI skins are not built yet (null).
    CSkinInfo* GetSkinInfo(const wxString& skinName);

    /// A new skin of that installed name, read for use (caller deletes): its description, then its
    /// elements, then its colours. Null when the name is not installed, no skin object can be made for
    /// it, or the description or elements do not read; the reason and "Initalization of skin" are logged.
    CSkin* LoadSkin(const wxString& name) const;

    /// A new skin object for the file (caller deletes), not read yet: a ".zvskin" archive or a folder
    /// skin's "skin.xml" (endings compared ignoring case) give the skin.xml reader; anything else null.
    /// The INI skin converter is not built yet (null).
    static CSkin* CreateSkin(const wxString& path, const wxString& name);

private:
    void ScanFolder(const wxString& folder);

    wxArrayString m_SkinNames;
    wxArrayString m_SkinPaths;
};
