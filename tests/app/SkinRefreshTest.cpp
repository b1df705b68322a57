// Tests of the active skins at a refresh of the real program: the skins the settings name are read
// (folder and archive skins of the user's skins folder) with their elements, their scripts run in the
// program's script state with their variables and elements reachable, and a skin that does not read is
// reported once.
#include "app/ProgramRun.h"
#include "skin/SkinXMLTestSupport.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>

// Activates four windows over three skins: one in a folder, one in an archive and one whose
// description does not read. Each good skin's script logs its variable and its font size, so a
// single log line shows that the description, the elements and the script of that skin all
// arrived.
TEST(SkinRefresh, ActiveSkinsAreReadWithTheirElementsAndTheirScriptsRun)
{
    ProgramRun run;
    const wxString skins = run.ConfigFolder() + wxS("skins/");
    const std::string description =
        "<skin version=\"1\"><variables><variable name=\"greeting\" window=\"Main\" default=\"hello\"/>"
        "</variables><scripts><script file=\"lua/hello #1.lua\"/></scripts>"
        "<elements><font id=\"label\" size=\"10\"/></elements>"
        "<window id=\"Main\"/></skin>";
    // The element's size shows that the elements were read when the skin was loaded, with the font scale
    // of the settings.
    const std::string script = "Sorvandine_Log('skin script of ' .. SKIN .. ': ' .. "
                               "tostring(Sorvandine_GetVariable(SKIN, 'Main', 'greeting')) .. ' ' .. "
                               "tostring(Sorvandine_GetElementValue(SKIN, 'label', 'size')))";
    ::Test::WriteFile(skins + wxS("Mine/skin.xml"), description);
    ::Test::WriteFile(skins + wxS("Mine/lua/hello #1.lua"), "SKIN = 'Mine'\n" + script);
    // The archive holds the same description and the same script body as the folder skin; only the
    // SKIN assignment in front differs, and it names the skin the following calls ask about. The
    // space, the percent sign and the # in the names check that they pass through file and archive
    // lookup unchanged.
    SkinTest::WriteZip(skins + wxS("Packed 100%.zvskin"),
                       {{"skin.xml", description}, {"lua/hello #1.lua", "SKIN = 'Packed 100%'\n" + script}});
    ::Test::WriteFile(skins + wxS("Broken/skin.xml"), "<skin version=\"1\"><window/></skin>");
    ::Test::WriteFile(run.ConfigFolder() + wxS("sorvandine2.ini"),
                      "[GlobalSettings]\nFirstRun=0\n[DefaultSettings]\nFontScale=150\n[ActiveSkins]\nCount=4\n"
                      "[ActiveSkins/Window1]\nSkin=Mine\nName=Main\n"
                      "[ActiveSkins/Window2]\nSkin=Packed 100%\nName=Main\n"
                      "[ActiveSkins/Window3]\nSkin=Broken\nName=Main\n"
                      "[ActiveSkins/Window4]\nSkin=Broken\nName=Other\n");
    bool started = false;
    run.Run({}, "", SIGTERM, &started);
    ASSERT_TRUE(started) << run.Log();
    const std::string log = run.Log();
    // The font size 10 of the description at FontScale=150 gives 10 * 150 / 100 = 15. An unscaled
    // element would log 10.
    EXPECT_NE(log.find("skin script of Mine: hello 15"), std::string::npos) << log;
    EXPECT_NE(log.find("skin script of Packed 100%: hello 15"), std::string::npos) << log;
    const std::string failed = "ERROR: Initalization of skin \"Broken\" failed.";
    ASSERT_NE(log.find("ERROR: Loading of skin \"Broken\" failed."), std::string::npos) << log;
    ASSERT_NE(log.find(failed), std::string::npos) << log;
    // Two active windows name the skin Broken, so a second attempt would log the line again. The
    // search starts one character after the first hit and must find nothing; the assertion above
    // makes sure there is a first hit.
    EXPECT_EQ(log.find(failed, log.find(failed) + 1), std::string::npos) << "a skin that failed is tried once";
    EXPECT_TRUE(run.Messages().empty()) << run.Messages();
}

// Both active windows name a skin that is not installed. The program must report it once, store
// the first available skin's windows in place of the list and open them in the same run.
TEST(SkinRefresh, AnActiveListOfSkinsNoLongerInstalledFallsBackToTheFirstSkinAndIsRewritten)
{
    ProgramRun run;
    const wxString settings = run.ConfigFolder() + wxS("sorvandine2.ini");
    ::Test::WriteFile(settings, "[GlobalSettings]\nFirstRun=0\n[ActiveSkins]\nCount=2\n"
                                "[ActiveSkins/Window1]\nSkin=Gone\nName=Calendar\n"
                                "[ActiveSkins/Window2]\nSkin=Gone\nName=Alarm\n");
    bool started = false;
    run.Run({"--debug"}, "", SIGTERM, &started);
    ASSERT_TRUE(started) << run.Log();
    // rfind with position 0 matches only at the very start, so this is a prefix test: the recorded
    // answer after the last tab is left open.
    EXPECT_EQ(
        run.Messages().rfind("messagebox\tWarning .:. Sorvandine2\tThe skin doesn't exist.\tClick OK to load the first "
                             "available skin.\t",
                             0),
        0u)
        << run.Messages();
    // Each message ends with a line break, so when the first break is also the last character
    // there is just one message.
    EXPECT_EQ(run.Messages().find('\n'), run.Messages().size() - 1) << "one message";
    wxFileConfig file(wxEmptyString, wxEmptyString, settings, wxEmptyString, wxCONFIG_USE_LOCAL_FILE, wxConvAuto());
    std::string active;
    // A missing Count reads as 0 and leaves the text empty, which fails the prefix check below.
    // Entries are joined as "skin/name," in their stored order.
    for (long i = 1; i <= file.ReadLong(wxS("ActiveSkins/Count"), 0); ++i)
        active += (file.Read(wxString::Format(wxS("ActiveSkins/Window%ld/Skin"), i)) + wxS("/") +
                   file.Read(wxString::Format(wxS("ActiveSkins/Window%ld/Name"), i)) + wxS(","))
                      .ToStdString();
    EXPECT_EQ(active.rfind("Shadow4/Alarm,Shadow4/Tooltip,Shadow4/TrayIcon,Shadow4/", 0), 0u) << active;
    const std::string log = run.Log();
    // The line is logged at debug level, hence --debug above. It shows that the rewritten list was
    // used at once, not only stored for the next start.
    EXPECT_NE(log.find("DEBUG: Creating window \"Calendar\"."), std::string::npos) << log;
    EXPECT_EQ(log.find("Unable to load the skin"), std::string::npos) << log;
}
