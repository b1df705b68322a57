// Skin model: CSkinManager finds the installed skins, describes and reads them and runs the user's
// scripts. Loading the active skins into a window set (CSkinManager::LoadSkins) is CSkinManagerBuilder's
// (windows/build).
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class CSkin;
class CSkinContext;
class CSkinInfo;
struct lua_State;

class CSkinManager
{
public:
    CSkinManager();
    virtual ~CSkinManager();

    /// Lists the skins of the program's and then the user's skins folder afresh; true when at least one
    /// was found.
    bool ScanSkins();
    /// The same with the two folders given.
    bool ScanSkins(const wxString& programFolder, const wxString& userFolder);
    /// Adds the skins below one folder (recursively) to the lists: ".zvskin" archives, folders holding a
    /// "skin.xml" and folders of older INI skins. A name already listed keeps its place; only its path
    /// may change (to a newer archive, or to a later folder skin or INI skin). Entries are taken in the
    /// order of their names ignoring case, so the result never depends on the order the system lists
    /// them in. A folder reached a second time (through a link) is not entered again. True when any
    /// skin was found.
    bool ScanFolder(const wxString& folder);

    /// The installed skins' names, and parallel to them the file each is read from.
    const wxArrayString& GetSkinNames() const { return m_SkinNames; }
    const wxArrayString& GetSkinPaths() const { return m_SkinPaths; }

    /// Runs every file of the scripts folder whose name holds ".lua" in L, in name order; failures are
    /// logged and the rest still run. Hidden files and folders are passed over. Precompiled chunks are
    /// refused: only source text is loaded. False when the folder cannot be read.
    bool LoadScripts(lua_State* L);

    /// The global names of L that begin with "Hotkey_", sorted: the script functions offered as hot-key
    /// actions. Keys of other types are passed over; the globals are left as they were.
    static wxArrayString GetHotkeyFunctions(lua_State* L);

    /// Description of an installed skin, or null when it is not installed (warned) or its
    /// description does not load (warned).
    std::unique_ptr<CSkinInfo> GetSkinInfo(const wxString& skinName);

    /// The services the windows of the skins loaded from now on work with (null: none); the manager hands
    /// it to every skin it loads.
    void SetContext(const CSkinContext* context) { m_Context = context; }
    const CSkinContext* GetContext() const { return m_Context; }

    /// A new skin of that installed name (made by NewSkin), read for use: its description, then its
    /// elements, then its colours. Null when the name is not installed, no skin object can be made for
    /// it, or the description or elements do not read; the reason and "Initalization of skin" are logged.
    std::unique_ptr<CSkin> LoadSkin(const wxString& name) const;

    /// A new skin object for the file, not read yet: a ".zvskin" archive or a folder
    /// skin's "skin.xml" (endings compared ignoring case) give the skin.xml reader, a path ending in "ini"
    /// the legacy INI skin reader; anything else null.
    static std::unique_ptr<CSkin> CreateSkin(const wxString& path, const wxString& name);

protected:
    /// The skin object LoadSkin reads: here CreateSkin's.
    virtual std::unique_ptr<CSkin> NewSkin(const wxString& path, const wxString& name) const;

    wxArrayString m_SkinNames;
    wxArrayString m_SkinPaths;

private:
    /// A folder by the file it is on the disk (device, inode).
    using FolderIdentity = std::pair<uint64_t, uint64_t>;

    bool ScanFolder(const wxString& folder, std::set<FolderIdentity>& visited);
    /// Appends a new name (logging found with logged), or logs that the name is listed and gives it the
    /// path when replace says so for the listed path.
    void AddSkin(const wxString& name, const wxString& path, const wxString& found, const wxString& logged,
                 const wxString& entry, bool (*replace)(const wxString& listed, const wxString& path));

    const CSkinContext* m_Context = nullptr;
};
