// Skin model: CSkinManager finds the installed skins, describes them, loads the active ones into a
// window set and runs the user's scripts.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class CActiveWindow;
class CSkin;
class CSkinInfo;
class CTrayIcon;
class CWindowSet;
struct lua_State;

using CActiveWindowArray = std::vector<CActiveWindow*>;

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

    /// Builds the windows of the active list (records of the settings) into a new set, which the caller
    /// takes into a unique_ptr at once (the design's signature keeps the plain pointer). When the list names no installed skin, or no window but the alarm, tooltip and tray
    /// records, the user is told (a message box) and the first installed skin, or the skin found, is
    /// loaded with its default windows instead; that list replaces the settings' active windows, which
    /// deletes the records of windows. When the skins named make no window at all (a skin that does not
    /// read), the first skin that does, fallbackSkin first, is shown with its default windows: the user is
    /// told once per broken skin and session, and the settings keep their active windows, so the broken
    /// skin is shown again once it reads. The tray icon gets the skin of a "TrayIcon" record, or none.
    /// Null when no skin window could be made at all, or the program is asked to end (logged); the caller
    /// keeps its windows then.
    CWindowSet* LoadSkins(const CActiveWindowArray& windows, CTrayIcon* trayIcon,
                          const wxString& fallbackSkin = wxString());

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

    /// A new skin of that installed name, read for use: its description, then its
    /// elements, then its colours. Null when the name is not installed, no skin object can be made for
    /// it, or the description or elements do not read; the reason and "Initalization of skin" are logged.
    std::unique_ptr<CSkin> LoadSkin(const wxString& name) const;

    /// A new skin object for the file, not read yet: a ".zvskin" archive or a folder
    /// skin's "skin.xml" (endings compared ignoring case) give the skin.xml reader, a path ending in "ini"
    /// the legacy INI skin reader; anything else null.
    static std::unique_ptr<CSkin> CreateSkin(const wxString& path, const wxString& name);

private:
    /// A folder by the file it is on the disk (device, inode).
    using FolderIdentity = std::pair<uint64_t, uint64_t>;

    bool ScanFolder(const wxString& folder, std::set<FolderIdentity>& visited);
    /// Records of the alarm, tooltip and tray icon and of the default windows (else every window) of the
    /// skin, made into made; empty when the skin's description does not read.
    CActiveWindowArray DefaultRecords(const wxString& skin, std::vector<std::unique_ptr<CActiveWindow>>& made);
    /// The windows of the records, each skin read once, in a new set; its window list is empty when none
    /// could be made. The tray icon is set up only for a set with windows. Null once the program is asked
    /// to end.
    std::unique_ptr<CWindowSet> BuildSet(const CActiveWindowArray& records, CTrayIcon* trayIcon);
    /// Appends a new name (logging found with logged), or logs that the name is listed and gives it the
    /// path when replace says so for the listed path.
    void AddSkin(const wxString& name, const wxString& path, const wxString& found, const wxString& logged,
                 const wxString& entry, bool (*replace)(const wxString& listed, const wxString& path));

    wxArrayString m_SkinNames;
    wxArrayString m_SkinPaths;
    /// The broken skins the user was told about (once each).
    wxArrayString m_ReportedBroken;
};
