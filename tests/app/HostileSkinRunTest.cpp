// Tests of the real program with skins made to hang or crash a reader that believes them, and with skins
// that simply do not load. With a memory limit, each must start (showing the skin, or the first skin that
// loads when it does not), and a request to end must end it within 5 s, also in the middle of reading the
// skin. A skin that does not load is reported once, stays in the settings, and is shown again once mended.
#include "app/ProgramRun.h"
#include "skin/HostileSkins.h"
#include "skin/SkinTestSupport.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <signal.h>
#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;

/// Four times what the program needs to show the default skin.
constexpr size_t MEMORY_LIMIT_MB = 1536;
/// How long a request to end may take, whatever the program is doing.
constexpr auto END_WITHIN = std::chrono::seconds(5);

/// One hostile skin: written into the user's skins folder and made the only active one.
struct HostileSkin
{
    // Names the entry in SCOPED_TRACE, so a failure inside the loops tells which skin it belongs
    // to.
    const char* name;
    // Takes the skins folder with its trailing slash, since the writers append their folder or
    // file name to it directly.
    std::function<void(const wxString& skins)> write;
    // An INI skin is named by folder and file with a colon between, as Legacy:cal.ini; an archive
    // goes without its extension, so Bomb.zvskin is Bomb.
    std::string skin;    ///< its name in the settings
    std::string window;  ///< the window the settings name
    // RunWithSkin waits for this text when asked to end the program during reading, so it has to
    // be logged before the costly part of the skin is over.
    std::string reading; ///< a line logged while the skin is being read
    std::string logged;  ///< what the start must log
    bool loads;          ///< it shows (else the default skin is shown instead, with one message)
};

// Adds a back.png of 8 x 8 pixels to every folder skin, so the descriptions can refer to it
// without listing it. It is written last and replaces an entry of that name in files.
void WriteFolderSkin(const wxString& folder, const SkinTest::Files& files)
{
    // The image handlers have to be there before PngBytes encodes a picture.
    SkinTest::InstallToolkitHandlers();
    const std::string back = SkinTest::PngBytes(SkinTest::PositionImage(8, 8));
    for (const auto& file : files) ::Test::WriteFile(folder + wxString::FromUTF8(file.first), file.second);
    ::Test::WriteFile(folder + wxS("back.png"), back);
}

// Writes the whole settings file anew, so anything set there before is gone. Count=1 goes with the
// single Window1 group.
void Activate(const ProgramRun& run, const std::string& skin, const std::string& window)
{
    ::Test::WriteFile(run.ConfigFolder() + wxS("sorvandine2.ini"),
                      "[GlobalSettings]\nFirstRun=0\n[ActiveSkins]\nCount=1\n[ActiveSkins/Window1]\nSkin=" + skin +
                          "\nName=" + window + "\n");
}

// Reads the settings back from the disk after a run, so it shows what the program left there and
// not what the test remembers. A missing key gives an empty string, which equals no skin name used
// here.
std::string ActiveSkin(const ProgramRun& run)
{
    wxFileConfig file(wxEmptyString, wxEmptyString, run.ConfigFolder() + wxS("sorvandine2.ini"), wxEmptyString,
                      wxCONFIG_USE_LOCAL_FILE, wxConvAuto());
    return file.Read(wxS("ActiveSkins/Window1/Skin")).ToStdString();
}

// The lambdas run after this function has returned, so they capture the pictures by value; a
// reference to strip or tile would dangle.
std::vector<HostileSkin> HostileSkins()
{
    SkinTest::InstallToolkitHandlers();
    const std::string strip = SkinTest::PngBytes(SkinTest::PositionImage(24, 8));
    const std::string tile = SkinTest::PngBytes(SkinTest::PositionImage(3, 3));
    return {
        {"includes that fan out",
         [](const wxString& skins) { WriteFolderSkin(skins + wxS("FanOut/"), SkinTest::IncludeFanOut()); }, "FanOut",
         "Main", "Reading file f1.xml", "The skin includes more than 256 files", false},
        {"a picture tiled over 2,000,000 by 2,000,000 pixels",
         [tile](const wxString& skins) {
             WriteFolderSkin(skins + wxS("Tiles/"), {{"skin.xml", SkinTest::HugeTile()}, {"tile.png", tile}});
         },
         "Tiles", "Main", "Creating window \"Main\"", "Creating window \"Main\"", true},
        {"a description that unpacks to 1 GB",
         [](const wxString& skins)
         {
             // The archive is written straight into the skins folder, so the folder is made first,
             // with its parents.
             wxFileName::Mkdir(skins, 0755, wxPATH_MKDIR_FULL);
             SkinTest::WriteExpandingArchive(skins + wxS("Bomb.zvskin"), 1024, {});
         },
         "Bomb", "Main", "Bomb.zvskin", "The file \"skin.xml\" of the skin is larger than 8 MB", false},
        {"a strip cut into two billion frames",
         [strip](const wxString& skins) {
             // The strip is 24 pixels wide, far too few for 2000000000 frames. The failed division
             // is only logged: the window is still created, hence loads is true.
             WriteFolderSkin(skins + wxS("Frames/"), {{"skin.xml", SkinTest::HugeFrameCount()}, {"strip.png", strip}});
         },
         "Frames", "Main", "Creating window \"Main\"", "Unable to divide it to 2000000000 frames.", true},
        {"an INI skin cutting its days into two billion frames",
         [strip](const wxString& skins)
         {
             ::Test::WriteFile(skins + wxS("Legacy/cal.ini"),
                               "[Sorvandine]\r\nDaysEnable=1\r\nDaysRasterizer=BITMAP\r\nDaysBitmapName=strip.png\r\n"
                               "DaysNumOfComponents=2000000000\r\n");
             ::Test::WriteFile(skins + wxS("Legacy/strip.png"), strip);
         },
         "Legacy:cal.ini", "Calendar", "Creating window \"Calendar\"", "Unable to divide it to 2000000000 frames.",
         true},
        {"items nested 10,000 deep",
         [](const wxString& skins) {
             // 10000 levels are far beyond the 64 that the expected log line names. The skin still
             // counts as loaded, as the limit concerns the items and not the whole description.
             WriteFolderSkin(skins + wxS("Nested/"), {{"skin.xml", SkinTest::DeepGroups(10000)}});
         },
         "Nested", "Main", "Creating window \"Main\"", "Items nest deeper than 64 levels in the window \"Main\"", true},
        {"a picture of 400 megapixels",
         [](const wxString& skins)
         {
             // 20000 x 20000 gives the 400000000 pixels of the expected log line, over its limit
             // of 64000000. Only the picture is refused; the window still shows.
             WriteFolderSkin(skins + wxS("Huge/"),
                             {{"skin.xml", SkinTest::HostileWindow("<image element=\"Huge\"/>",
                                                                   "<bitmap id=\"Huge\" file=\"huge.png\"/>")},
                              {"huge.png", SkinTest::HugePng(20000, 20000)}});
         },
         "Huge", "Main", "Creating window \"Main\"",
         "it has 400000000 pixels, more than the 64000000 a picture may have", true},
    };
}

/// Runs the program with the skin active; with reading set, the request to end comes as soon as the skin
/// is being read, else once the program has started. Returns how long the end took after the request.
Clock::duration RunWithSkin(ProgramRun& run, const HostileSkin& skin, bool reading, bool* started)
{
    // Set only in the callback. Without it the value stays at the clock's epoch and the returned
    // duration says nothing about the end, which is why the callers check started too.
    Clock::time_point asked;
    const auto result = run.Run({"--debug"}, "", SIGTERM, started, reading ? skin.reading : "Sorvandine2 started",
                                [&](int) { asked = Clock::now(); });
    // Taken after Run has returned, so it covers everything from the callback to the program's end
    // as Run sees it.
    const Clock::duration took = Clock::now() - asked;
    // An EXPECT, because the ASSERT macros return without a value and cannot stand in a function
    // that returns one. Ending by a signal or with another exit code fails here, even when it was
    // quick.
    EXPECT_TRUE(result.exited && result.exitCode == 0) << run.Errors() << run.Log().substr(0, 4000);
    return took;
}
} // namespace

// Each skin gets a ProgramRun of its own, so neither settings nor messages of one reach the next.
TEST(HostileSkinRun, EachStartsWithinItsMemoryAndEndsOnRequestAtOnce)
{
    for (const HostileSkin& skin : HostileSkins())
    {
        SCOPED_TRACE(skin.name);
        ProgramRun run;
        run.SetMemoryLimit(MEMORY_LIMIT_MB);
        skin.write(run.ConfigFolder() + wxS("skins/"));
        Activate(run, skin.skin, skin.window);
        bool started = false;
        EXPECT_LT(RunWithSkin(run, skin, false, &started), END_WITHIN);
        // Without a start the checks below have nothing to look at. The ASSERT leaves the whole
        // test, so the skins after this one are not run.
        ASSERT_TRUE(started) << run.Log().substr(0, 8000) << run.Errors();
        const std::string log = run.Log();
        EXPECT_NE(log.find(skin.logged), std::string::npos) << log.substr(0, 8000);
        const std::string messages = run.Messages();
        // A skin that loads with parts refused must not bother the user, so its troubles stand in
        // the log alone. For one that does not load, such as FanOut, the message has to name it
        // and the default skin's Calendar window has to appear.
        if (skin.loads)
            EXPECT_TRUE(messages.empty()) << messages;
        else
        {
            EXPECT_NE(messages.find("Unable to load the skin \"" + skin.skin + "\""), std::string::npos) << messages;
            EXPECT_NE(log.find("Creating window \"Calendar\""), std::string::npos) << "the default skin's windows";
        }
        // Falling back to the default skin must not be written to the settings, or the user's
        // choice would be lost.
        EXPECT_EQ(ActiveSkin(run), skin.skin) << "the settings keep the skin";
    }
}

TEST(HostileSkinRun, ARequestToEndWhileTheSkinIsReadEndsTheProgramAtOnce)
{
    for (const HostileSkin& skin : HostileSkins())
    {
        SCOPED_TRACE(skin.name);
        ProgramRun run;
        run.SetMemoryLimit(MEMORY_LIMIT_MB);
        skin.write(run.ConfigFolder() + wxS("skins/"));
        Activate(run, skin.skin, skin.window);
        bool started = false;
        // With reading set, started means that the skin's reading line was seen, not that the
        // program finished starting.
        EXPECT_LT(RunWithSkin(run, skin, true, &started), END_WITHIN);
        // Shows that the request really came during the reading; otherwise a quick end would prove
        // nothing. An EXPECT lets the remaining skins run.
        EXPECT_TRUE(started) << "the line read while reading the skin: " << skin.reading << "\n"
                             << run.Log().substr(0, 8000);
    }
}

TEST(HostileSkinRun, ASkinThatDoesNotLoadGivesWayToTheDefaultSkinUntilItIsMended)
{
    const std::string good = SkinTest::HostileWindow("");
    struct Case
    {
        const char* name;
        std::string skin;
        std::string window;
        std::function<void(const wxString& skins)> breakIt;
        std::function<void(const wxString& skins)> mend;
    };
    // The three helpers return functions that run later, in the loop over the cases. The inner
    // lambdas copy what they use, since the helpers' parameters are gone by then.
    auto folderSkin = [&](const char* folder, const std::string& description)
    {
        return [=](const wxString& skins) {
            WriteFolderSkin(skins + wxString::FromUTF8(folder) + wxS("/"), {{"skin.xml", description}});
        };
    };
    // Writes one file with the given bytes at any path under the skins folder, so it serves the
    // INI skin in Plain/cal.ini as well as the archives.
    auto archive = [&](const char* file, const std::string& bytes)
    { return [=](const wxString& skins) { ::Test::WriteFile(skins + wxString::FromUTF8(file), bytes); }; };
    // Packs back.png beside the description, as WriteFolderSkin does for folders, so the same
    // description works in both forms.
    auto goodArchive = [&](const char* file)
    {
        return [=](const wxString& skins)
        {
            SkinTest::WriteZip(skins + wxString::FromUTF8(file),
                               {{"skin.xml", good}, {"back.png", SkinTest::PngBytes(SkinTest::PositionImage(8, 8))}});
        };
    };
    // In each case breakIt and mend write to the same path, so mending replaces the broken file
    // and the skin keeps its name in the settings.
    const std::vector<Case> cases = {
        {"malformed XML", "Malformed", "Main", folderSkin("Malformed", "<skin version=\"1\"><window id=\"Main\">"),
         folderSkin("Malformed", good)},
        {"an include loop", "Loop", "Main",
         folderSkin("Loop", SkinTest::SkinXml("<include file=\"skin.xml\"/><window id=\"Main\"/>")),
         folderSkin("Loop", good)},
        {"an empty archive", "Empty", "Main", archive("Empty.zvskin", ""), goodArchive("Empty.zvskin")},
        {"an archive that is no zip", "NotZip", "Main", archive("NotZip.zvskin", "this is no archive\n"),
         goodArchive("NotZip.zvskin")},
        {"an empty INI skin", "Plain:cal.ini", "Calendar", archive("Plain/cal.ini", ""),
         archive("Plain/cal.ini", "[Sorvandine]\r\nDaysEnable=1\r\nBackgroundMode=3\r\n")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // One ProgramRun serves all three starts of a case, so the settings and the messages file
        // carry over from start to start.
        ProgramRun run;
        const wxString skins = run.ConfigFolder() + wxS("skins/");
        c.breakIt(skins);
        Activate(run, c.skin, c.window);
        // Every start until it is mended shows the default skin; the user is told at each start, once.
        for (int start = 0; start < 2; ++start)
        {
            bool started = false;
            const auto result = run.Run({"--debug"}, "", SIGTERM, &started);
            ASSERT_TRUE(started) << run.Log().substr(0, 8000) << run.Errors();
            EXPECT_TRUE(result.exited && result.exitCode == 0);
            const std::string messages = run.Messages();
            EXPECT_NE(messages.find("Unable to load the skin \"" + c.skin + "\""), std::string::npos) << messages;
            // The messages of both starts gather in one file, one line each: 1 line after the
            // first start, 2 after the second. A second report within one start would break the
            // count.
            EXPECT_EQ(std::count(messages.begin(), messages.end(), '\n'), start + 1) << messages;
            EXPECT_NE(run.Log().find("Creating window \"Calendar\""), std::string::npos) << "the default skin";
            EXPECT_EQ(ActiveSkin(run), c.skin);
        }
        // Mended, it is back, without a word.
        c.mend(skins);
        // The two lines of the broken starts are still in the file. Without removing it, the check
        // for no messages below would fail on them.
        wxRemoveFile(run.MessagesPath());
        bool started = false;
        run.Run({"--debug"}, "", SIGTERM, &started);
        ASSERT_TRUE(started) << run.Log().substr(0, 8000);
        EXPECT_TRUE(run.Messages().empty()) << run.Messages();
        // For the INI case this window is Calendar, a name the default skin uses too, so there the
        // empty messages are what tells the mended skin from the fallback.
        EXPECT_NE(run.Log().find("Creating window \"" + c.window + "\""), std::string::npos)
            << run.Log().substr(0, 8000);
        EXPECT_EQ(ActiveSkin(run), c.skin);
    }
}

TEST(HostileSkinRun, AFolderSkinNeverReadsAFileALinkLeadsOutside)
{
    ProgramRun run;
    const wxString skins = run.ConfigFolder() + wxS("skins/");
    // The skin lists two scripts, one a plain file and one a link made below. The plain one shows
    // that scripts of this skin do run, so the other's silence has a meaning.
    WriteFolderSkin(
        skins + wxS("Linked/"),
        {{"skin.xml", SkinTest::SkinXml("<scripts><script file=\"inside.lua\"/><script file=\"outside.lua\"/>"
                                        "</scripts><elements><bitmap id=\"Back\" file=\"back.png\"/>"
                                        "</elements><window id=\"Main\" default=\"1\" w=\"200\" h=\"100\">"
                                        "<image element=\"Back\"/></window>")},
         {"inside.lua", "Sorvandine_Log('inside ran')"}});
    ::Test::WriteFile(run.Home() + wxS("elsewhere.lua"), "Sorvandine_Log('outside ran')");
    // The link needs the Linked folder, which WriteFolderSkin has made by now. Its target lies in
    // the home folder, outside the skin.
    ASSERT_EQ(symlink((run.Home() + wxS("elsewhere.lua")).fn_str(), (skins + wxS("Linked/outside.lua")).fn_str()), 0);
    Activate(run, "Linked", "Main");
    bool started = false;
    run.Run({}, "", SIGTERM, &started);
    ASSERT_TRUE(started) << run.Log();
    const std::string log = run.Log();
    EXPECT_NE(log.find("inside ran"), std::string::npos) << log;
    // The script's own text must be absent and the refusal present: the first alone would also
    // hold if the script had merely not been found.
    EXPECT_EQ(log.find("outside ran"), std::string::npos) << log;
    EXPECT_NE(log.find("The file \"outside.lua\" leads outside the skin through a link and is not opened."),
              std::string::npos)
        << log;
}
