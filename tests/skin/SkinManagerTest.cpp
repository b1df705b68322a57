// Tests of the skin manager's list of installed skins: the program's and the user's skins folders built
// in a temporary folder (archives, folder skins, folders of INI skins, nested folders, stray files,
// duplicates in both folders, links that lead back up), and the hot-key functions of a script state.
#include "skin/SkinTestSupport.h"
#include "skin/SkinXMLTestSupport.h"

#include "core/Log.h"
#include "skin/SkinManager.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

// Builds small folder trees on disk, lets the skin manager scan them, and compares the outcome as
// text. A test describes its tree as a list of SkinEntry values, SkinFolders makes the tree, and
// Listed joins the manager's names and paths into one line with the temporary folder cut out, so
// expectations can be written as "p/..." and "u/...". The folders must outlive the scan and the
// listing, since both work with paths inside them. The last test needs no folders: it runs a
// script in a bare Lua state and asks for its hot-key functions.
extern "C"
{
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace SkinTest;

namespace
{
using ::Test::ALL_LEVELS;

using ::Test::Text;

/// One thing to put below the temporary folder ("p/" is the program's skins folder, "u/" the user's).
struct SkinEntry
{
    enum Type
    {
        FILE,    ///< a file with some text
        ARCHIVE, ///< a skin archive holding a skin.xml
        LINK,    ///< a symbolic link to target (relative to the link's folder)
    };
    Type type;
    std::string path;
    std::string target; ///< LINK only
    // A larger age means an older file, so an entry of age 200 is older than one of age 100.
    int age = 0;        ///< seconds before a fixed time, for the modification time (0: left as made)
};

SkinEntry FileEntry(const std::string& path, int age = 0) { return {SkinEntry::FILE, path, "", age}; }
SkinEntry ArchiveEntry(const std::string& path, int age = 0) { return {SkinEntry::ARCHIVE, path, "", age}; }
SkinEntry LinkEntry(const std::string& path, const std::string& target) { return {SkinEntry::LINK, path, target, 0}; }

/// The two skins folders in a temporary folder, made from entries in the order given.
class SkinFolders
{
public:
    // Both skins folders are made before the entries, so a case that fills only one of them still
    // scans an existing, empty other one.
    explicit SkinFolders(const std::vector<SkinEntry>& entries)
    {
        wxFileName::Mkdir(m_Dir / wxS("p"), 0755, wxPATH_MKDIR_FULL);
        wxFileName::Mkdir(m_Dir / wxS("u"), 0755, wxPATH_MKDIR_FULL);
        const wxDateTime base(1, wxDateTime::Jan, 2020, 12, 0, 0);
        // The order of the entries is the order of making, which lets a case create "b" before "a"
        // and show that the listing does not follow it. A link may name a target that does not
        // exist yet, because symlink does not check it.
        for (const SkinEntry& entry : entries)
        {
            const wxString path = m_Dir / wxString::FromUTF8(entry.path);
            // Makes the missing parents too: "p/Outer/Middle/Inner/skin.xml" brings three folders
            // into being without entries of their own.
            wxFileName::Mkdir(wxFileName(path).GetPath(), 0755, wxPATH_MKDIR_FULL);
            // A FILE gets the same XML text whatever its name, even "a.INI" or "notes.txt", so the
            // cases here turn on names and places rather than on contents.
            if (entry.type == SkinEntry::FILE)
                ::Test::WriteFile(path, "<skin version=\"1\"/>");
            else if (entry.type == SkinEntry::ARCHIVE)
                WriteZip(path, {{"skin.xml", "<skin version=\"1\"/>"}});
            else
                EXPECT_EQ(symlink(entry.target.c_str(), path.fn_str()), 0) << entry.path;
            if (entry.age)
            {
                // Counting back from a fixed moment keeps the age difference independent of how
                // fast the files are made: age 200 gives 11:56:40 and age 100 gives 11:58:20.
                const wxDateTime time = base - wxTimeSpan::Seconds(entry.age);
                EXPECT_TRUE(wxFileName(path).SetTimes(&time, &time, nullptr)) << entry.path;
            }
        }
    }
    // The program's folder is handed over without a closing slash and the user's with one; the
    // expected paths have a single slash after "p" and "u" either way.
    wxString Program() const { return m_Dir / wxS("p"); }
    wxString User() const { return m_Dir / wxS("u/"); }
    /// The text with the temporary folder's path left out.
    std::string Relative(const wxString& text) const
    {
        // Replace changes the string in place, hence the copy.
        wxString relative = text;
        relative.Replace(m_Dir.Path(), wxEmptyString);
        return Text(relative);
    }

private:
    ::Test::TempDir m_Dir;
};

/// "name=path" of every listed skin, in list order, joined with " | ".
std::string Listed(const CSkinManager& manager, const SkinFolders& folders)
{
    // Names and paths are parallel lists: the path at index i belongs to the name at index i.
    std::string text;
    for (size_t i = 0; i < manager.GetSkinNames().size(); ++i)
        text += (text.empty() ? "" : " | ") + Text(manager.GetSkinNames()[i]) + "=" +
                folders.Relative(manager.GetSkinPaths()[i]);
    return text;
}
} // namespace

TEST(SkinManagerScan, ListsTheSkinsOfBothFolders)
{
    InstallToolkitHandlers();
    struct Case
    {
        const char* what;
        std::vector<SkinEntry> entries;
        bool found;
        // Compared as a whole, so a missing skin, an extra one or a wrong order fails the case,
        // whereas messages need only be present among others.
        std::string listed;
        /// Log messages (time stamps left out, the temporary folder's path too) that must be there.
        std::vector<std::string> messages;
    };
    // For a name in both folders, two archives are decided by time: the user's wins at age 100
    // against 200 and loses at 200 against 100. A folder skin wins even when older, as
    // "u/Same/skin.xml" at 200 does against an archive at 100. The three looping links all resolve
    // to "p", which has been scanned by the time they are met.
    const Case cases[] = {
        {"the three kinds",
         {ArchiveEntry("p/Packed.zvskin"), FileEntry("p/Plain.skin/skin.xml"), FileEntry("p/Old/b.ini"), FileEntry("p/Old/a.INI"),
          FileEntry("p/Old/readme.txt")},
         true,
         "Old:a.INI=p/Old/a.INI | Old:b.ini=p/Old/b.ini | Packed=p/Packed.zvskin | Plain=p/Plain.skin/skin.xml",
         {"DEBUG: Scanning folder for skins: p", "DEBUG: Found skin: Packed.zvskin",
          "DEBUG: Found uncompressed skin: Plain.skin", "DEBUG: Found legacy skin: p/Old/a.INI"}},
        {"names ignoring case, whatever the order of making",
         {ArchiveEntry("p/b.zvskin"), FileEntry("p/C/skin.xml"), ArchiveEntry("p/a2.ZVSKIN"), ArchiveEntry("p/A.zvskin"),
          ArchiveEntry("p/.Hidden.zvskin")},
         true,
         ".Hidden=p/.Hidden.zvskin | A=p/A.zvskin | a2=p/a2.ZVSKIN | b=p/b.zvskin | C=p/C/skin.xml",
         {}},
        {"a skin found below folders that are none; stray file and empty folder",
         {FileEntry("p/Outer/Middle/Inner/skin.xml"), FileEntry("p/notes.txt"), FileEntry("p/Empty/Deeper/readme")},
         true,
         "Inner=p/Outer/Middle/Inner/skin.xml",
         {"ERROR: File/folder \"p/notes.txt\" is not a Sorvandine skin.",
          "ERROR: File/folder \"p/Empty/Deeper/readme\" is not a Sorvandine skin.",
          "ERROR: File/folder \"p/Empty/Deeper\" is not a Sorvandine skin.",
          "ERROR: File/folder \"p/Empty\" is not a Sorvandine skin."}},
        {"nothing but a stray file", {FileEntry("u/notes.txt")}, false, "", {}},
        {"the user's newer archive takes the place of the program's",
         {ArchiveEntry("p/Same.zvskin", 200), ArchiveEntry("p/Zed.zvskin"), ArchiveEntry("u/Same.zvskin", 100)},
         true,
         "Same=u/Same.zvskin | Zed=p/Zed.zvskin",
         {"DEBUG: The skin is already in the list: Same.zvskin"}},
        {"an older archive of the user's does not",
         {ArchiveEntry("p/Same.zvskin", 100), ArchiveEntry("u/Same.zvskin", 200)},
         true,
         "Same=p/Same.zvskin",
         {"DEBUG: The skin is already in the list: Same.zvskin"}},
        {"a folder skin of the user's always takes the place, INI skins too",
         {ArchiveEntry("p/Same.zvskin", 100), FileEntry("u/Same/skin.xml", 200), FileEntry("p/Old/a.ini"), FileEntry("u/Old/a.ini")},
         true,
         "Old:a.ini=u/Old/a.ini | Same=u/Same/skin.xml",
         {"DEBUG: The skin is already in the list: Same", "DEBUG: The skin is already in the list: a.ini"}},
        {"links that lead back up end",
         {FileEntry("p/Real/skin.xml"), LinkEntry("p/Loop", "."), LinkEntry("p/Nest/Back", ".."), LinkEntry("u/Program", "../p")},
         true,
         "Real=p/Real/skin.xml",
         {"WARNING: The folder \"p/Loop\" was already scanned for skins: a link leads back to it.",
          "WARNING: The folder \"p/Nest/Back\" was already scanned for skins: a link leads back to it.",
          "WARNING: The folder \"u/Program\" was already scanned for skins: a link leads back to it.",
          "ERROR: File/folder \"p/Loop\" is not a Sorvandine skin."}},
        {"a link to a skin elsewhere is a skin",
         {FileEntry("elsewhere/Far/skin.xml"), LinkEntry("u/Near", "../elsewhere/Far")},
         true,
         "Near=u/Near/skin.xml",
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new tree and a new manager for each case keep one case's skins out of the next one's
        // list.
        const SkinFolders folders(c.entries);
        ::Test::LogCapture log(ALL_LEVELS);
        CSkinManager manager;
        EXPECT_EQ(manager.ScanSkins(folders.Program(), folders.User()), c.found);
        EXPECT_EQ(Listed(manager, folders), c.listed);
        // The captured messages hold the temporary folder's full path, so they are shortened like
        // the listing before the search.
        std::vector<std::string> messages;
        for (const std::string& message : log.Messages())
            messages.push_back(folders.Relative(wxString::FromUTF8(message)));
        for (const std::string& message : c.messages)
            EXPECT_NE(std::find(messages.begin(), messages.end(), message), messages.end()) << message << "\n"
                                                                                            << log.Text();
    }
}

TEST(SkinManagerScan, ASecondScanStartsAfresh)
{
    const SkinFolders first({ArchiveEntry("p/One.zvskin")});
    const SkinFolders second({ArchiveEntry("u/Two.zvskin")});
    CSkinManager manager;
    ASSERT_TRUE(manager.ScanSkins(first.Program(), first.User()));
    // The first tree's user folder exists but is empty, and the second argument names no folder.
    // The scan must return false and also drop "One" from the scan before.
    EXPECT_FALSE(manager.ScanSkins(first.User(), first.User() + wxS("missing/")));
    EXPECT_TRUE(manager.GetSkinNames().empty());
    // A scan that found nothing must not keep the same manager from finding skins later.
    ASSERT_TRUE(manager.ScanSkins(second.Program(), second.User()));
    EXPECT_EQ(Listed(manager, second), "Two=u/Two.zvskin");
}

TEST(SkinManagerScripts, HotkeyFunctionsAreTheSortedGlobalsOfThatPrefix)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    // The script writes through _G, which the base library provides, so the libraries are opened
    // first. The number, boolean and function keys check that keys which are not strings are
    // passed over; turning a number key into a string in place would upset a lua_next walk.
    ASSERT_EQ(luaL_dostring(L, "function Hotkey_B() end\n"
                               "function Hotkey_A() end\n"
                               "function hotkey_C() end\n"
                               "Other = 1\n"
                               "Hotkey_ = 'a value counts too'\n"
                               "_G[1] = 'Hotkey_number key'\n"
                               "_G[2.5] = 'x'\n"
                               "_G[true] = 'y'\n"
                               "_G[Hotkey_A] = 'a function key'\n"),
              0)
        << lua_tostring(L, -1);
    // Taken after the script has run, so the later comparison shows whether GetHotkeyFunctions
    // leaves the stack as it found it.
    const int top = lua_gettop(L);
    const wxArrayString functions = CSkinManager::GetHotkeyFunctions(L);
    std::string listed;
    for (const wxString& name : functions) listed += Text(name) + ",";
    // Hotkey_B was defined before Hotkey_A, so this order comes from sorting. The bare prefix
    // counts as a match though its value is a string, and hotkey_C is left out because the prefix
    // is matched by case.
    EXPECT_EQ(listed, "Hotkey_,Hotkey_A,Hotkey_B,");
    EXPECT_EQ(lua_gettop(L), top);
    lua_close(L);
}
