// Tests of refresh and the first run through the real program: the settings file a first run writes,
// the crash marker's questions, and a user script that stores an event in the default calendar.
#include "app/ProgramRun.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>

namespace
{
/// The settings file as a restart would read it.
wxString Value(const wxString& settings, const wxString& key)
{
    // The path is given as the local file, no global file is named, and wxCONFIG_USE_LOCAL_FILE
    // selects the local one, so a value read here comes from this file alone. The object is built
    // anew on each call and therefore sees what the disk holds at that moment.
    wxFileConfig file(wxEmptyString, wxEmptyString, settings, wxEmptyString, wxCONFIG_USE_LOCAL_FILE, wxConvAuto());
    // wxFileConfig expands $NAME while reading unless told not to; a test must compare the text as
    // it is stored.
    file.SetExpandEnvVars(false);
    wxString value;
    // Read returns false for an absent key, so "<missing>" tells a key that was never written from
    // one stored with an empty value. The refresh tests rely on that for Calendars/Count.
    return file.Read(key, &value) ? value : wxString(wxS("<missing>"));
}

// In the raw string, \r\n stays a backslash sequence that Lua turns into the line breaks of the
// iCalendar text. tostring keeps the concatenation working when the call gives nil: the log then
// reads "created nil", which the test's search for "created {" does not match.
const char* const SCRIPT = R"(-- Stores one event in the default calendar at start-up.
local uid = Sorvandine_CreateComponent("BEGIN:VEVENT\r\nSUMMARY:Written by a script\r\nDTSTART:20261224T180000Z\r\nDTEND:20261224T190000Z\r\nEND:VEVENT\r\n", "Default")
Sorvandine_Log("created " .. tostring(uid))
Sorvandine_FlushComponents()
)";
} // namespace

// Makes a first start in two ways, without a settings file and with an empty one beside the
// executable. Both must end with the same stored values, so an empty file counts as a first run
// too; they differ in the folder and in how the calendar's file name is stored.
TEST(FirstRun, WritesTheDefaultCalendarSkinAndMarkers)
{
    for (const bool portable : {false, true})
    {
        ProgramRun run;
        wxString config = run.ConfigFolder();
        if (portable)
        {
            // Settings beside the executable: everything lives in the program folder.
            ::Test::WriteFile(run.Program() + wxS("sorvandine2.ini"), "");
            config = run.Program();
            run.SetConfigFolder(config);
        }
        bool started = false;
        // The settings are read only after Run has returned, so they are what the ended program
        // left behind. The assertion comes before them because every later check would fail along
        // with a start that failed.
        const auto result = run.Run({}, "", SIGTERM, &started);
        ASSERT_TRUE(started) << run.Log() << (portable ? " (portable)" : "");
        EXPECT_TRUE(result.exited);
        const wxString settings = config + wxS("sorvandine2.ini");
        EXPECT_EQ(Value(settings, wxS("Calendars/Count")), wxS("1"));
        EXPECT_EQ(Value(settings, wxS("Calendars/Calendar1/Name")), wxS("Default"));
        EXPECT_EQ(Value(settings, wxS("Calendars/Calendar1/Plugin")), wxS("iCalendar Format"));
        // The portable run stores the bare name, so the entry holds no folder that would go stale
        // when the program folder moves. The other run stores the whole path in the configuration
        // folder.
        EXPECT_EQ(Value(settings, wxS("iCalendar Format/Default/Filename")),
                  portable ? wxString(wxS("Default.ics")) : config + wxS("Default.ics"));
        EXPECT_EQ(Value(settings, wxS("DefaultSettings/TransparencyType")), wxS("2"));
        // FirstRun=0 keeps the next start from being a first run again. RefreshStep=0 is the value
        // a completed refresh leaves; the tests below write 1 or 2 there to play a refresh that
        // broke off.
        EXPECT_EQ(Value(settings, wxS("GlobalSettings/FirstRun")), wxS("0"));
        EXPECT_EQ(Value(settings, wxS("GlobalSettings/RefreshStep")), wxS("0"));
        EXPECT_EQ(Value(settings, wxS("ActiveSkins/Count")), wxS("6"));
        EXPECT_EQ(Value(settings, wxS("ActiveSkins/Window1/Name")), wxS("Alarm"));
        EXPECT_EQ(Value(settings, wxS("ActiveSkins/Window4/Skin")), wxS("Shadow4"));
        EXPECT_EQ(Value(settings, wxS("ActiveSkins/Window4/Name")), wxS("Calendar"));
        EXPECT_TRUE(run.Messages().empty()) << run.Messages();
        EXPECT_TRUE(wxFileName::FileExists(config + wxS("Default.ics"))) << "the calendar's file exists from the start";
    }
}

// Writes RefreshStep=1, as a run that ended while loading its skins would leave it, and answers
// yes. The active windows must then name the default skin, while the Calendars group, absent from
// the written file, must still be absent: this answer replaces the skin and resets nothing else.
TEST(Refresh, ACrashWhileLoadingSkinsOffersTheDefaultSkin)
{
    ProgramRun run;
    ::Test::WriteFile(run.ConfigFolder() + wxS("sorvandine2.ini"),
                      "[GlobalSettings]\nFirstRun=0\nRefreshStep=1\n[ActiveSkins]\nCount=1\n"
                      "[ActiveSkins/Window1]\nSkin=Missing\nName=Calendar\n");
    bool started = false;
    run.Run({}, "yes", SIGTERM, &started);
    ASSERT_TRUE(started) << run.Log();
    // A recorded message is one line of fields parted by tabs, and the last field is the answer
    // given: 5103 for the yes scripted here, 5104 for the no of the next test.
    EXPECT_NE(run.Messages().find(
                  "askyesno\tQuestion .:. Sorvandine2\tStartup error!\tSorvandine was not able to load the selected "
                  "skin. Do you want to use the default skin instead?\t5103"),
              std::string::npos)
        << run.Messages();
    const wxString settings = run.ConfigFolder() + wxS("sorvandine2.ini");
    EXPECT_EQ(Value(settings, wxS("ActiveSkins/Window1/Skin")), wxS("Shadow4")) << "the default skin's windows";
    EXPECT_EQ(Value(settings, wxS("Calendars/Count")), wxS("<missing>")) << "calendars untouched";
    EXPECT_EQ(Value(settings, wxS("GlobalSettings/RefreshStep")), wxS("0"));
}

// Uses MaxTooltipWidth as a probe. The written 123 is not the default, so after a yes it must read
// 400, and after a no still 123.
TEST(Refresh, ACrashAfterTheSkinsLoadedOffersAResetBeforeReadingAnything)
{
    for (const bool reset : {true, false})
    {
        // Each answer gets a run of its own, because a reset rewrites the settings file and the
        // second pass needs the crash marker in place again.
        ProgramRun run;
        ::Test::WriteFile(run.ConfigFolder() + wxS("sorvandine2.ini"),
                          "[GlobalSettings]\nFirstRun=0\nRefreshStep=2\nMaxTooltipWidth=123\n");
        bool started = false;
        run.Run({}, reset ? "yes" : "no", SIGTERM, &started);
        ASSERT_TRUE(started) << run.Log();
        EXPECT_NE(run.Messages().find(
                      "dialog\tQuestion .:. Sorvandine2\tStartup error!\tSorvandine was not able to refresh the "
                      "settings correctly. Do you want to reset all settings and try again?\t" +
                      std::string(reset ? "5103" : "5104")),
                  std::string::npos)
            << run.Messages();
        const wxString settings = run.ConfigFolder() + wxS("sorvandine2.ini");
        // A reset leads to a first run; keeping leaves the settings as they were.
        EXPECT_EQ(Value(settings, wxS("GlobalSettings/MaxTooltipWidth")), reset ? wxS("400") : wxS("123"));
        // After a reset, the first run creates one calendar. After a no, FirstRun=0 still holds,
        // so the program starts without adding a calendar and the key stays absent.
        EXPECT_EQ(Value(settings, wxS("Calendars/Count")), reset ? wxS("1") : wxS("<missing>"));
    }
}

// Writes no settings file, so the start is a first run that creates the default calendar, and the
// script then stores its event there. The calendar file is read after the program has ended.
TEST(Scripts, AnEventCreatedByAUserScriptReachesTheDefaultCalendarFile)
{
    ProgramRun run;
    ::Test::WriteFile(run.Program() + wxS("scripts/store.lua"), SCRIPT);
    bool started = false;
    run.Run({}, "", SIGTERM, &started);
    ASSERT_TRUE(started) << run.Log();
    EXPECT_NE(run.Log().find("created {"), std::string::npos) << run.Log();
    const std::string calendar = ::Test::ReadFile(run.ConfigFolder() + wxS("Default.ics"));
    EXPECT_NE(calendar.find("SUMMARY:Written by a script"), std::string::npos) << calendar;
    EXPECT_NE(calendar.find("BEGIN:VCALENDAR"), std::string::npos);
}

TEST(Refresh, ARefreshAskedForWhileRefreshingIsMergedIntoTheRunningOne)
{
    ProgramRun run;
    // Every load asks for a refresh twice; before, each asked-for refresh loaded the script again, which
    // asked again, for ever (and twice as often each time).
    ::Test::WriteFile(run.Program() + wxS("scripts/again.lua"), "Sorvandine_Log('refreshing script loaded')\n"
                                                                "Sorvandine_Refresh()\n"
                                                                "Sorvandine_Refresh()\n"
                                                                "function Mark() Sorvandine_Log('marked') end\n");
    // The command line's action is queued after the requests of the start-up refresh: when it has run,
    // a refresh they caused would have loaded the script again.
    bool marked = false;
    // Mark exists only once again.lua has been loaded, and Run waits for its "marked" line instead
    // of the usual start line.
    run.Run({"-e", "Mark()"}, "", SIGTERM, &marked, "marked");
    ASSERT_TRUE(marked) << run.Log();
    const std::string log = run.Log();
    // Cuts the log at the first "marked", so only loads up to that point count. The assertion
    // above guarantees the word is there; with npos, substr would take the whole log.
    const std::string beforeMark = log.substr(0, log.find("marked"));
    size_t loads = 0;
    for (size_t at = beforeMark.find("refreshing script loaded"); at != std::string::npos;
         at = beforeMark.find("refreshing script loaded", at + 1))
        ++loads;
    // One load is the start-up refresh itself. The script's two requests add none, since they
    // arrive while that refresh is still running.
    EXPECT_EQ(loads, 1u) << log;
}
