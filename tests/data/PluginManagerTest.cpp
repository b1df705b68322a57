// Tests of the plug-in manager against fixture libraries: scanning, warnings, loading on first use,
// handler creation, duplicate names and unloading.
#include "data/PluginManager.h"
#include "app/Sorvandine.h"
#include "support/TestSupport.h"
#include "CalendarHandler.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include <memory>

namespace
{
using PluginFolder = ::Test::ScopedPlugins;

// Turns the manager's list into "file=name" strings in the manager's own order, so that one
// comparison checks which files were accepted, in what order, and what name was read from them.
std::vector<wxString> Names(const CPluginManager& manager)
{
    std::vector<wxString> names;
    for (const auto& plugin : manager.GetPlugins())
        names.push_back(plugin->file.GetFullName() + wxS("=") + plugin->name);
    return names;
}
} // namespace

TEST(PluginManager, ScanJudgesEveryFileAndWarnsOnce)
{
    PluginFolder folder({}, false);
    folder.Copy(wxS("FixtureValid.so"), wxS("a_valid.so"));
    folder.Copy(wxS("FixtureDuplicate.so"), wxS("b_duplicate.so"));
    folder.Copy(wxS("FixtureOldBuild.so"), wxS("c_old.so"));
    folder.Copy(wxS("FixtureNoCreate.so"), wxS("d_nocreate.so"));
    folder.Copy(wxS("FixtureNoName.so"), wxS("e_noname.so"));
    folder.Write(wxS("f_garbage.so"), "not a library");
    // This one is accepted although its name goes on after ".so", while UPPER.SO below is not even
    // considered.
    folder.Copy(wxS("FixtureValid.so"), wxS("g_valid.so.bak"));
    folder.Copy(wxS("FixtureValid.so"), wxS("UPPER.SO"));
    folder.Write(wxS("readme.txt"), "text");

    ::Test::MessageRecorder messages;
    ::Test::LogCapture log;
    CPluginManager manager;
    EXPECT_TRUE(manager.ScanPlugins());

    // Three files are absent because they were rejected: c_old, e_noname and f_garbage. A repeated
    // name or a missing create function is no ground for rejection here; it matters later, when a
    // handler or its flags are asked for.
    const std::vector<wxString> expected = {wxS("a_valid.so=Fixture"), wxS("b_duplicate.so=Fixture"),
                                            wxS("d_nocreate.so=NoCreate"), wxS("g_valid.so.bak=Fixture")};
    EXPECT_EQ(Names(manager), expected);
    const PluginInfo& first = *manager.GetPlugins().front();
    EXPECT_EQ(first.author, wxS("Fixture author"));
    // Three numbers are packed into one integer: 1 from bit 28 up, 4 from bit 16 up and the build
    // number below, which must stay under 65536 to keep the parts apart.
    EXPECT_EQ(first.version, (1 << 28) | (4 << 16) | SORVANDINE_BUILD);
    EXPECT_TRUE(first.file.IsAbsolute());

    // The three bad files share one message. The assertion ends the test if there is none, as the
    // next line indexes the list.
    ASSERT_EQ(messages.Messages().size(), 1u);
    const MessageRequest& warning = messages.Messages()[0];
    EXPECT_EQ(warning.kind, wxS("warning"));
    EXPECT_EQ(warning.header, wxS("Invalid plugins found!"));
    EXPECT_EQ(
        warning.text,
        wxString(wxS("The following files in Sorvandine's plugins\nfolder are invalid and should be removed:\n")) +
            wxS("\n") + folder.Path() + wxS("c_old.so") + wxS("\n") + folder.Path() + wxS("e_noname.so") + wxS("\n") +
            folder.Path() + wxS("f_garbage.so") +
            wxS("\n\nMake sure that all the plugins are from the same Sorvandine version."));
    const std::string text = log.Text();
    const std::string buildWarning = "WARNING: Invalid build number (" + std::to_string(FIXTURE_OLD_BUILD) + "<>" +
                                     std::to_string(SORVANDINE_BUILD) + ") in plugin: c_old.so";
    EXPECT_NE(text.find(buildWarning), std::string::npos) << text;
    EXPECT_NE(text.find("WARNING: Invalid plugin: e_noname.so"), std::string::npos);
    EXPECT_NE(text.find("WARNING: Invalid plugin: f_garbage.so"), std::string::npos);
    EXPECT_EQ(text.find("UPPER"), std::string::npos) << "a name without the exact extension is not looked at";
    EXPECT_EQ(folder.Calls(), "") << "scanning initializes nothing";
}

TEST(PluginManager, HandlersComeFromTheFirstPluginOfANameAndLibrariesLoadOncePerScan)
{
    PluginFolder folder({}, false);
    folder.Copy(wxS("FixtureValid.so"), wxS("a_valid.so"));
    folder.Copy(wxS("FixtureDuplicate.so"), wxS("b_duplicate.so"));
    folder.Copy(wxS("FixtureNoCreate.so"), wxS("d_nocreate.so"));
    ::Test::MessageRecorder messages;
    ::Test::LogCapture log;
    CPluginManager manager;
    ASSERT_TRUE(manager.ScanPlugins());
    EXPECT_TRUE(messages.Messages().empty());

    EXPECT_EQ(manager.GetSupportFlags(wxS("Fixture")), 0x63) << "the first of two plug-ins named alike wins";
    EXPECT_EQ(manager.GetSupportFlags(wxS("fixture")), 0) << "names compare exactly";
    EXPECT_EQ(manager.GetSupportFlags(wxS("Unknown")), 0);

    // Two rounds create the same handlers, with a rescan between them. Two handlers of one plug-in
    // cause a single "init" line per round, and the rescan uninitializes the libraries, so the
    // second round has to initialize them again.
    for (int scan = 1; scan <= 2; ++scan)
    {
        std::unique_ptr<CCalendarHandler> one = manager.CreateCalendarHandler(wxS("Fixture"), wxS("Work"));
        std::unique_ptr<CCalendarHandler> two = manager.CreateCalendarHandler(wxS("Fixture"), wxS("Home"));
        ASSERT_TRUE(one && two);
        EXPECT_EQ(one->id, wxS("Work"));
        EXPECT_EQ(one->pluginName, wxS("Fixture"));
        EXPECT_EQ(two->id, wxS("Home"));
        // NoCreate is initialized before the absent export is noticed, so it leaves an "init"
        // line; Missing matches no plug-in and leaves none.
        EXPECT_EQ(manager.CreateCalendarHandler(wxS("NoCreate"), wxS("x")), nullptr);
        EXPECT_EQ(manager.CreateCalendarHandler(wxS("Missing"), wxS("x")), nullptr);
        // The handlers run code from the plug-in's library, so they have to be destroyed before
        // the rescan or UnloadAll takes that library away.
        one.reset();
        two.reset();
        // The second round is ended by UnloadAll instead, so both ways of unloading show up in the
        // recorded calls.
        if (scan == 1)
        {
            ASSERT_TRUE(manager.ScanPlugins());
        }
    }
    manager.UnloadAll();
    EXPECT_EQ(folder.Calls(), "init Fixture\ninit NoCreate\nuninit Fixture\nuninit NoCreate\n"
                              "init Fixture\ninit NoCreate\nuninit Fixture\nuninit NoCreate\n");
    const std::string text = log.Text();
    EXPECT_NE(text.find("The plugin NoCreate doesn't export CreateCalendarHandler()."), std::string::npos) << text;
    EXPECT_NE(text.find("Unable to load plugin: Missing"), std::string::npos);
}

TEST(PluginManager, MissingFolderFindsNothingQuietly)
{
    PluginFolder folder({}, false);
    wxFileName::Rmdir(folder.Path(), wxPATH_RMDIR_RECURSIVE);
    ::Test::MessageRecorder messages;
    CPluginManager manager;
    // False reports the missing folder; the first test gets true although three of its files were
    // rejected.
    EXPECT_FALSE(manager.ScanPlugins());
    EXPECT_TRUE(manager.GetPlugins().empty());
    EXPECT_TRUE(messages.Messages().empty());
}
