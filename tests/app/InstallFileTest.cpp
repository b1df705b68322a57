// Tests of installing dropped and opened files: skin and language packages, skin add-ons merged with
// the patch tool, and calendar files imported through a plug-in, all with real files in a temporary
// configuration folder and the questions answered through the message funnel.
#include "CalendarHandler.h"
#include "app/ControlWindow.h"
#include "app/DropTarget.h"
#include "core/Commands.h"
#include "core/Config.h"
#include "core/Log.h"
#include "data/ComponentStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <algorithm>

namespace
{
using Entries = std::vector<std::pair<std::string, std::string>>;

/// Writes a zip archive with the entries (name, bytes) in order.
void Zip(const wxString& path, const Entries& entries)
{
    wxFileOutputStream file(path);
    // The archive stream writes into the file stream and is declared after it, so it is destroyed
    // first and never outlives its target.
    wxZipOutputStream zip(file);
    for (const auto& [name, bytes] : entries)
    {
        // The names go in as given, so a test can store an entry such as "../evil.txt" that points
        // out of its folder.
        zip.PutNextEntry(wxString::FromUTF8(name));
        zip.Write(bytes.data(), bytes.size());
    }
    // Closing writes the archive's directory behind the entries; without it the file could not be
    // read as a zip archive.
    zip.Close();
}

/// The entries of an archive (name, bytes), sorted by name; folder entries end in "/".
Entries Unzip(const wxString& path)
{
    Entries entries;
    wxFileInputStream file(path);
    wxZipInputStream zip(file);
    std::unique_ptr<wxZipEntry> entry;
    // GetNextEntry returns a new entry that the caller owns, and reset frees the one before it.
    // The comma makes the loop test the pointer, which is null after the last entry.
    while (entry.reset(zip.GetNextEntry()), entry)
    {
        std::string bytes;
        char chunk[4096];
        // Reads until a read yields nothing, so the entry's size need not be known beforehand. An
        // entry of 5000 bytes comes as 4096, then 904, then 0, and the final empty append changes
        // nothing.
        do
        {
            zip.Read(chunk, sizeof(chunk));
            bytes.append(chunk, zip.LastRead());
        } while (zip.LastRead() > 0);
        entries.emplace_back(std::string(entry->GetName(wxPATH_UNIX).utf8_str()) + (entry->IsDir() ? "/" : ""), bytes);
    }
    // Sorting makes the result independent of the order in the archive. An expected list must
    // therefore be written in byte order, with capitals before small letters:
    // "BlueFix.zvskin-addon" comes before "img/old.txt".
    std::sort(entries.begin(), entries.end());
    return entries;
}

/// The headers of the messages shown; for a plain message (its first line the header), the whole text.
std::vector<std::string> Shown(const ::Test::MessageRecorder& messages)
{
    std::vector<std::string> shown;
    for (const MessageRequest& request : messages.Messages())
    {
        wxString text = request.header.empty() ? request.text : request.header;
        // Only a messagebox with a text gets both parts, joined by a line break: header "A" and
        // text "B" give "A\nB". Without a text the header stands alone, and requests of another
        // kind show their header, or their text if they have no header.
        if (request.kind == wxS("messagebox") && !request.text.empty())
            text = request.header + wxS("\n") + request.text;
        shown.emplace_back(text.utf8_str());
    }
    return shown;
}

/// Every file and folder below a folder.
size_t CountBelow(const wxString& folder)
{
    wxArrayString all;
    // GetAllFiles walks through the folders but lists only the files in them, so an empty folder
    // would go unnoticed here. Hidden files count too.
    wxDir::GetAllFiles(folder, &all, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
    wxDir dir(folder);
    wxString name;
    // Adds one if there is at least one folder directly below, however many there are. The sum is
    // thus no exact count of folders, but it is 0 exactly when nothing is left, which is what the
    // tests compare with. A single empty folder gives 0 + 1 = 1.
    return all.size() + (dir.GetFirst(&name, wxEmptyString, wxDIR_DIRS | wxDIR_HIDDEN) ? 1 : 0);
}

// Gives each test a configuration folder (m_Dir), a folder for the packages to install (m_Source)
// and a folder for temporary files (m_Temp). The order of the members matters: m_Folder is built
// from the path of m_Dir, and the application objects and the log capture are destroyed before the
// folders they may still use.
class InstallFile : public ::testing::Test
{
protected:
    InstallFile()
    {
        // Kept before it is overwritten, because the variable belongs to the whole test process
        // and the destructor has to put it back.
        wxGetEnv(wxS("TMPDIR"), &m_PreviousTemp);
        // The merge's temporary folders go here, where the test sees whether they were removed.
        wxSetEnv(wxS("TMPDIR"), m_Temp.Path());
    }
    ~InstallFile() override
    {
        wxSetEnv(wxS("TMPDIR"), m_PreviousTemp);
        // The patch tool is a static setting that outlives the fixture. One test points it at a
        // path that does not exist, and without this reset the tests after it would have no tool.
        CDropTarget::SetPatchTool(wxS("patch"));
    }
    // The path ends in a slash, so callers append a file name directly.
    wxString Skins() const { return m_Dir / wxS("skins/"); }

    ::Test::TempDir m_Dir;
    ::Test::TempDir m_Source;
    ::Test::TempDir m_Temp;
    wxString m_PreviousTemp;
    ::Test::ScopedConfigFolder m_Folder{m_Dir.Path()};
    ::Test::ScopedAppObjects m_App;
    ::Test::LogCapture m_Log{LOG_ERROR | LOG_WARNING | LOG_INFO | LOG_DEBUG};
};

// The version here is what an add-on's version line is compared with: "1.0" is accepted and "2.0"
// is refused.
const char* const SKIN_XML = "<skin><version>1.0</version></skin>";
const char* const MAIN_LUA = "line one\nline two\n";
const char* const MAIN_LUA_PATCH = "--- main.lua\n+++ main.lua\n@@ -1,2 +1,2 @@\n line one\n-line two\n+line 2\n";
// The header names old.txt without a folder, while the add-on stores the patch as
// img/old.txt.DIFF. The folder of the file to patch can therefore come only from the entry's name.
const char* const OLD_TXT_PATCH = "--- old.txt\n+++ old.txt\n@@ -1 +1 @@\n-old\n+patched\n";
} // namespace

// The cases share one skins folder and build on each other: the first installs Skin.zvskin, and
// the next three need it to be there. Reordering them changes the expected messages.
TEST_F(InstallFile, SkinPackages)
{
    // The capitals in the extension are deliberate input: the package must still be recognised as
    // a skin, and it is installed under the small-letter name Skin.zvskin.
    Zip(m_Source / wxS("Skin.ZVSKIN"), {{"skin.xml", SKIN_XML}});
    // Here skin.xml lies in a folder instead of at the top of the archive, and the package is
    // refused for it.
    Zip(m_Source / wxS("Nested.zvskin"), {{"Nested/skin.xml", SKIN_XML}});
    Zip(m_Source / wxS("Archive.zip"), {{"skin.xml", SKIN_XML}});
    const std::string package = ::Test::ReadFile(m_Source / wxS("Skin.ZVSKIN"));
    struct Case
    {
        wxString file;
        bool quiet;
        std::vector<int> answers;
        // The expected return value is not a plain sign of success: the quiet replacement answered
        // with Yes expects false, just like the refused packages.
        bool result;
        std::vector<std::string> shown;
    } cases[] = {
        {m_Source / wxS("Skin.ZVSKIN"), false, {}, true, {"The skin was installed successfully!"}},
        // Installed already: replacing it is asked; No keeps it.
        {m_Source / wxS("Skin.ZVSKIN"),
         false,
         {wxNO},
         false,
         {"The skin \"Skin.zvskin\" already exists.\nDo you "
          "want to replace it?"}},
        {m_Source / wxS("Skin.ZVSKIN"),
         true,
         {wxYES},
         false,
         {"The skin \"Skin.zvskin\" already exists.\nDo you "
          "want to replace it?"}},
        {Skins() + wxS("Skin.zvskin"),
         false,
         {},
         false,
         {"Unable to copy the file. The source is the same as the destination."}},
        {m_Source / wxS("Nested.zvskin"), false, {}, false, {"Unable to install the skin!"}},
        {m_Source / wxS("Archive.zip"), false, {}, false, {"Zip archives cannot be imported to Sorvandine."}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.file.utf8_str()) + (c.quiet ? " quiet" : ""));
        ::Test::MessageRecorder messages(c.answers);
        EXPECT_EQ(CDropTarget::InstallFile(wxFileName(c.file), c.quiet), c.result);
        EXPECT_EQ(Shown(messages), c.shown);
        // Checked after every case, so a refusal, a replacement and a copy of the file onto itself
        // must all leave the complete package in place.
        EXPECT_EQ(::Test::ReadFile(Skins() + wxS("Skin.zvskin")), package);
    }
    EXPECT_FALSE(wxFileExists(Skins() + wxS("Nested.zvskin")));
    EXPECT_FALSE(wxFileExists(Skins() + wxS("zvtmp")));
}

TEST_F(InstallFile, LanguageEntriesStayInTheLocaleFolder)
{
    // The entries with ".." are chosen by where they would land. Seen from the locale folder,
    // "../evil.txt" is evil.txt in the configuration folder. In "de/../../../evil2.txt" the first
    // ".." only undoes "de" and the other two climb to the parent of the configuration folder. The
    // checks below look in exactly these places.
    Zip(m_Source / wxS("German.zvlang"), {{"de/sorvandine2.mo", "catalog"},
                                          {"../evil.txt", "evil"},
                                          {"de/../../../evil2.txt", "evil"},
                                          {"~/evil3.txt", "tilde"}});
    ::Test::MessageRecorder messages;
    // Skipped entries do not make the installation fail: the remaining ones are unpacked and the
    // success message is shown.
    EXPECT_TRUE(CDropTarget::InstallFile(wxFileName(m_Source / wxS("German.zvlang")), false));
    EXPECT_EQ(Shown(messages), std::vector<std::string>{"The language was installed successfully!"});
    EXPECT_EQ(::Test::ReadFile(m_Dir / wxS("locale/de/sorvandine2.mo")), "catalog");
    // "~" is a folder of that name inside, never the home folder.
    EXPECT_EQ(::Test::ReadFile(m_Dir / wxS("locale/~/evil3.txt")), "tilde");
    EXPECT_FALSE(wxFileExists(m_Dir / wxS("evil.txt")));
    EXPECT_FALSE(wxFileExists(m_Dir / wxS("../evil2.txt")));
    EXPECT_TRUE(m_Log.Has("WARNING: Skipped the archive entry ../evil.txt"));
}

TEST_F(InstallFile, AddonsAreMergedOnceIntoTheirSkin)
{
    // The skin is written straight into the folder here, not installed, so the folder has to exist
    // first.
    wxFileName::Mkdir(Skins(), 0755, wxPATH_MKDIR_FULL);
    Zip(Skins() + wxS("Blue.zvskin"), {{"skin.xml", SKIN_XML}, {"main.lua", MAIN_LUA}, {"img/old.txt", "old\n"}});
    // The "skin" entry names the skin to change and then its version; the blank line and the
    // spaces around the name must be ignored. The other entries cover an added file, a patch at
    // the top, a patch in a folder with its extension in capitals, and a name that leads out of
    // the skin.
    Zip(m_Source / wxS("BlueFix.zvskin-addon"), {{"skin", "\n Blue \n1.0\n"},
                                                 {"new.txt", "new"},
                                                 {"main.lua.diff", MAIN_LUA_PATCH},
                                                 {"img/old.txt.DIFF", OLD_TXT_PATCH},
                                                 {"../evil.txt", "evil"}});
    {
        ::Test::MessageRecorder messages;
        EXPECT_TRUE(CDropTarget::InstallFile(wxFileName(m_Source / wxS("BlueFix.zvskin-addon")), false));
        EXPECT_EQ(Shown(messages), std::vector<std::string>{"The addon was installed successfully!"});
    }
    // No folder entries, no patch files, no backups of patched files; the applied marker is there.
    const Entries merged = {{"BlueFix.zvskin-addon", ""},       {"img/old.txt", "patched\n"},
                            {"main.lua", "line one\nline 2\n"}, {"new.txt", "new"},
                            {"skin", "\n Blue \n1.0\n"},        {"skin.xml", SKIN_XML}};
    EXPECT_EQ(Unzip(Skins() + wxS("Blue.zvskin")), merged);
    EXPECT_FALSE(wxFileExists(m_Dir / wxS("evil.txt")));
    EXPECT_TRUE(m_Log.Has("WARNING: Merge: Skipped the entry ../evil.txt"));
    EXPECT_EQ(CountBelow(m_Temp.Path()), 0u);

    // Refused: applied again, for another version, or without the patch tool; the skin stays as it is.
    Zip(m_Source / wxS("Other.zvskin-addon"), {{"skin", "Blue\n2.0\n"}, {"x.txt", "x"}});
    // Without a version line no version is compared, so this add-on gets as far as the patch step
    // and fails there for want of the tool.
    Zip(m_Source / wxS("Third.zvskin-addon"), {{"skin", "Blue\n"}, {"main.lua.diff", MAIN_LUA_PATCH}});
    // The patch expects a line that main.lua does not contain, so the tool runs but cannot apply
    // it.
    Zip(m_Source / wxS("Stale.zvskin-addon"),
        {{"skin", "Blue\n"}, {"main.lua.diff", "--- main.lua\n+++ main.lua\n@@ -1 +1 @@\n-no such line\n+x\n"}});
    // As a path, this name would lead out of the skins folder. It must end as a skin that does not
    // exist.
    Zip(m_Source / wxS("Hostile.zvskin-addon"), {{"skin", "../../Blue\n"}, {"x.txt", "x"}});
    // The archive's bytes are compared, not its entries, so even a rewrite with the same content
    // would be noticed.
    const std::string before = ::Test::ReadFile(Skins() + wxS("Blue.zvskin"));
    struct Case
    {
        const char* addon;
        const char* patchTool;
        std::vector<std::string> shown;
    } cases[] = {
        {"BlueFix.zvskin-addon",
         "patch",
         {"The skin addon has been already applied to the skin.\nYou may apply the same addon only once to the skin.",
          "The addon installation failed!"}},
        {"Other.zvskin-addon",
         "patch",
         {"This skin addon is for version 2.0 of the skin.\nThe installed version is 1.0.",
          "The addon installation failed!"}},
        {"Third.zvskin-addon", "/nonexistent/patch", {"The addon installation failed!"}},
        {"Stale.zvskin-addon", "patch", {"The addon installation failed!"}},
        {"Hostile.zvskin-addon", "patch", {"The skin ../../Blue doesn't exist."}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.addon);
        // Set anew in each round, so the missing tool of one case does not carry over to the next.
        CDropTarget::SetPatchTool(wxString::FromUTF8(c.patchTool));
        ::Test::MessageRecorder messages;
        CDropTarget::InstallFile(wxFileName(m_Source / wxString::FromUTF8(c.addon)), false);
        EXPECT_EQ(Shown(messages), c.shown);
        EXPECT_EQ(::Test::ReadFile(Skins() + wxS("Blue.zvskin")), before);
        EXPECT_EQ(CountBelow(m_Temp.Path()), 0u);
    }
    // The missing tool and the patch that does not fit show the user the same message; only these
    // two log lines tell the causes apart.
    EXPECT_TRUE(m_Log.Has("WARNING: Merge: Patch application not found! (/nonexistent/patch)"));
    EXPECT_TRUE(m_Log.Has("WARNING: Merge: Unable to apply patch: "));
}

TEST_F(InstallFile, AHostilePatchNameBecomesNoOption)
{
    wxFileName::Mkdir(Skins(), 0755, wxPATH_MKDIR_FULL);
    // The skin holds a file that is really called "-o", with the line "x". The patch turns it into
    // "y", so the new content shows that the name was taken as a file and not as an option.
    Zip(Skins() + wxS("Red.zvskin"), {{"skin.xml", SKIN_XML}, {"-o", "x\n"}});
    // A patch named like an option of the patch tool: "-o.diff" would write elsewhere if it were one.
    Zip(m_Source / wxS("Opt.zvskin-addon"), {{"skin", "Red\n"}, {"-o.diff", "--- -o\n+++ -o\n@@ -1 +1 @@\n-x\n+y\n"}});
    ::Test::MessageRecorder messages;
    EXPECT_TRUE(CDropTarget::InstallFile(wxFileName(m_Source / wxS("Opt.zvskin-addon")), false));
    EXPECT_EQ(Shown(messages), std::vector<std::string>{"The addon was installed successfully!"});
    const Entries merged = Unzip(Skins() + wxS("Red.zvskin"));
    // Looks for this one entry only, since the merge also adds others, such as the add-on's "skin"
    // entry.
    EXPECT_NE(std::find(merged.begin(), merged.end(), std::make_pair(std::string("-o"), std::string("y\n"))),
              merged.end());
    EXPECT_EQ(CountBelow(m_Temp.Path()), 0u);
}

namespace
{
/// A writable calendar of the fixture plug-in "Fixture" that records what it is asked to store.
class StoringCalendar : public CCalendarHandler
{
public:
    explicit StoringCalendar(const wchar_t* id) : CCalendarHandler(nullptr, id, L"Fixture") {}
    // Counts the components and reports success without keeping the pointers, so the test can tell
    // how many items reached the calendar.
    bool AddComponents(const wxArrayPtrVoid& components) override
    {
        stored += components.size();
        return true;
    }
    size_t stored = 0;
};
} // namespace

TEST_F(InstallFile, CalendarFilesAreImportedThroughAPlugin)
{
    ::Test::ScopedPlugins plugins({{::Test::ProgramDir() + wxS("plugins/KeyFilePlugin.so"), wxS("KeyFilePlugin.so")},
                                   {wxS("FixtureValid.so"), wxS("fixture.so")}});
    ::Test::WriteFile(m_Source / wxS("old.ini"),
                      "[Sorvandine]\n[A]\nGUID=a\nStartTime=31079577:1211486208\nHeader=One\n"
                      "[B]\nGUID=b\nType=0\nMessage=Two\n");
    ::Test::WriteFile(m_Source / wxS("broken.ini"), "[Events]\n[A]\nGUID=a\n");
    ::Test::WriteFile(m_Source / wxS("notes.xyz"), "text");
    {
        // No calendar can store the items yet.
        ::Test::MessageRecorder messages;
        // The return value is true although the message reports a failed import; the files that no
        // plug-in recognises give false further down.
        EXPECT_TRUE(CDropTarget::InstallFile(wxFileName(m_Source / wxS("old.ini")), false));
        EXPECT_EQ(Shown(messages), std::vector<std::string>{"Import failed.\nThere are no calendars available that "
                                                            "are able to store the item."});
    }
    // The store takes ownership in the next line. The plain pointer is kept to read the counter
    // later and is valid as long as the store keeps the calendar.
    auto* home = new StoringCalendar(L"Home");
    m_App.Store().AddCalendar(wxS("Home"), std::unique_ptr<CCalendarHandler>(home));
    m_App.Config().CalendarIds.Add(wxS("Home"));
    struct Case
    {
        const char* file;
        bool result;
        std::vector<std::string> shown;
    } cases[] = {
        {"old.ini", true, {"Imported 2 items successfully."}},
        {"broken.ini", false, {"Unknown file \"" + std::string((m_Source / wxS("broken.ini")).utf8_str()) + "\"."}},
        {"notes.xyz", false, {"Unknown file \"" + std::string((m_Source / wxS("notes.xyz")).utf8_str()) + "\"."}},
    };
    // With a single writable calendar no question comes up: the result message is the only one.
    // The ini file without the [Sorvandine] section is as unknown as the file with a foreign
    // extension.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        ::Test::MessageRecorder messages;
        EXPECT_EQ(CDropTarget::InstallFile(wxFileName(m_Source / wxString::FromUTF8(c.file)), false), c.result);
        EXPECT_EQ(Shown(messages), c.shown);
    }
    // The two items of old.ini were stored once: neither the attempt without a calendar nor the
    // refused files added any.
    EXPECT_EQ(home->stored, 2u);
    EXPECT_NE(m_App.Store().FindComponent(wxS("a")), nullptr);

    // With two writable calendars the user picks; picking none imports nothing.
    auto* work = new StoringCalendar(L"Work");
    m_App.Store().AddCalendar(wxS("Work"), std::unique_ptr<CCalendarHandler>(work));
    m_App.Config().CalendarIds.Add(wxS("Work"));
    ::Test::MessageRecorder messages({wxID_CANCEL});
    // Cancelling the choice still returns true, as the failed import above does.
    EXPECT_TRUE(CDropTarget::InstallFile(wxFileName(m_Source / wxS("old.ini")), false));
    EXPECT_EQ(Shown(messages), (std::vector<std::string>{"Select the calendars for the imported items:",
                                                         "You need to select at least one calendar for the imported "
                                                         "events"}));
    EXPECT_EQ(work->stored, 0u);
}

TEST_F(InstallFile, ADroppedFileReachesTheInstallerThroughTheControlWindow)
{
    Zip(m_Source / wxS("Green.zvskin"), {{"skin.xml", SKIN_XML}});
    ::Test::MessageRecorder messages;
    // What a skin window posts for every dropped file; 1 asks for no closing message.
    wxCommandEvent install(wxEVT_CONTROL_COMMAND, ID_CMD_INSTALL_FILE);
    install.SetString(m_Source / wxS("Green.zvskin"));
    install.SetInt(1);
    // The installation runs later, from the event. If the event could not be posted, going on
    // would only wait out the ten seconds below.
    ASSERT_TRUE(CCommandTarget::Post(install));
    EXPECT_TRUE(::Test::WaitFor([&] { return wxFileExists(Skins() + wxS("Green.zvskin")); }, 10000));
    // The wait ends as soon as the name exists, so this also checks that the file is complete by
    // then.
    EXPECT_EQ(::Test::ReadFile(Skins() + wxS("Green.zvskin")), ::Test::ReadFile(m_Source / wxS("Green.zvskin")));
    EXPECT_TRUE(messages.Messages().empty());
}

#include "app/ProgramRun.h"

#include <zlib.h>

#include <fcntl.h>
#include <unistd.h>

namespace
{
/// A skin package of a little over size bytes that takes almost no room on the disk: its skin.xml, then a
/// stored entry of zeros kept as a hole of the file, then the archive's directory.
void WriteSparsePackage(const wxString& path, uint32_t size)
{
    const std::string description = "<skin version=\"1\"><window id=\"Main\"/></skin>";
    // The lowest byte comes first and higher bits are cut off. The braces matter: in parentheses
    // the two characters would be read as a count and a fill character. For example,
    // le32(0x04034b50) gives the bytes 50 4b 03 04.
    auto le16 = [](uint32_t v) { return std::string{static_cast<char>(v), static_cast<char>(v >> 8)}; };
    auto le32 = [&](uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); };
    auto crcOf = [](const char* data, size_t length)
    { return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(length))); };
    const std::string zeros(1 << 20, '\0');
    uLong zerosCrc = 0;
    // Computes the checksum in pieces of 1 MB, the last one shortened to what remains, so that the
    // zeros are never held in memory as a whole; 512 MB take 512 rounds. Sizes and offsets in this
    // format are 32-bit numbers, so the package has to stay below 4 GB.
    for (uint32_t done = 0; done < size; done += static_cast<uint32_t>(zeros.size()))
        zerosCrc = crc32(zerosCrc, reinterpret_cast<const Bytef*>(zeros.data()),
                         static_cast<uInt>(std::min<size_t>(zeros.size(), size - done)));
    struct Entry
    {
        std::string name;
        uint32_t crc, size, offset;
    };
    const Entry entries[] = {
        {"skin.xml", crcOf(description.data(), description.size()), static_cast<uint32_t>(description.size()), 0},
        {"big.bin", static_cast<uint32_t>(zerosCrc), size, 0}};
    // Header in front of an entry's data. The size appears twice, as the compressed and the
    // uncompressed size, which are equal because the entries are stored without compression.
    auto local = [&](const Entry& e)
    {
        return le32(0x04034b50) + le16(20) + le16(0) + le16(0) + le16(0) + le16(0x21) + le32(e.crc) + le32(e.size) +
               le32(e.size) + le16(static_cast<uint32_t>(e.name.size())) + le16(0) + e.name;
    };
    const int fd = open(path.fn_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // A failed ASSERT leaves the function with a plain return, so the function must return void.
    ASSERT_GE(fd, 0);
    Entry placed[2] = {entries[0], entries[1]};
    std::string head = local(placed[0]) + description;
    // The second header starts where the first entry ends: 30 bytes of header, 8 of name and 44 of
    // description put it at 82. It has to be noted before that header is appended.
    placed[1].offset = static_cast<uint32_t>(head.size());
    head += local(placed[1]);
    ASSERT_EQ(write(fd, head.data(), head.size()), static_cast<ssize_t>(head.size()));
    // With the second header's 37 bytes the head is 119 bytes long, so for 512 MB the directory
    // begins at 119 + 536870912 = 536871031.
    const off_t directory = static_cast<off_t>(head.size()) + size; // the zeros: a hole
    std::string central;
    for (const Entry& e : placed)
        central += le32(0x02014b50) + le16(20) + le16(20) + le16(0) + le16(0) + le16(0) + le16(0x21) + le32(e.crc) +
                   le32(e.size) + le32(e.size) + le16(static_cast<uint32_t>(e.name.size())) + le16(0) + le16(0) +
                   le16(0) + le16(0) + le32(0) + le32(e.offset) + e.name;
    const std::string end = le32(0x06054b50) + le16(0) + le16(0) + le16(2) + le16(2) +
                            le32(static_cast<uint32_t>(central.size())) + le32(static_cast<uint32_t>(directory)) +
                            le16(0);
    const std::string tail = central + end;
    // Writing past the end leaves a gap that reads as zeros, matching the checksum computed above,
    // while the file system need not store it.
    ASSERT_EQ(pwrite(fd, tail.data(), tail.size(), directory), static_cast<ssize_t>(tail.size()));
    close(fd);
}
} // namespace

TEST(InstallFileRun, APackageLargerThanTheFreeMemoryIsCopiedPieceByPiece)
{
    // 512 MB in a program limited to 768 MB of address space, of which it needs some 450 MB to run.
    ProgramRun run;
    // About 318 MB remain beside what the program itself needs, so reading the package of 512 MB
    // into memory as a whole would fail.
    run.SetMemoryLimit(768);
    ::Test::TempDir dir;
    const wxString package = dir / wxS("Big.zvskin");
    constexpr uint32_t SIZE = 512u * 1024 * 1024;
    WriteSparsePackage(package, SIZE);
    // The size reported includes the hole, so it is the full length that the copy must reach.
    const wxULongLong expected = wxFileName(package).GetSize();
    const wxString installed = run.ConfigFolder() + wxS("skins/Big.zvskin");
    bool started = false;
    const auto result = run.Run(
        {"--quiet", "-i", package.ToStdString()}, "", SIGTERM, &started, "Sorvandine2 started",
        [&](int)
        {
            // Existence alone would not do, because a copy still being written has the name but
            // not yet the length.
            EXPECT_TRUE(::Test::WaitFor(
                [&] { return wxFileName::FileExists(installed) && wxFileName(installed).GetSize() == expected; },
                60000))
                << run.Log();
        });
    ASSERT_TRUE(started) << run.Log() << run.Errors();
    EXPECT_TRUE(result.exited && result.exitCode == 0) << run.Errors();
    // The installer's error texts, such as "Unable to install the skin!" and "Unable to copy the
    // file.", share these words, so one search covers them.
    EXPECT_EQ(run.Log().find("Unable to"), std::string::npos) << run.Log();
    // Nothing of the copy is left beside it.
    wxArrayString left;
    // The default flags include hidden files and subfolders, so a leftover under such a name would
    // be counted too. The one file expected is Big.zvskin itself.
    wxDir::GetAllFiles(run.ConfigFolder() + wxS("skins"), &left);
    EXPECT_EQ(left.size(), 1u);
}
