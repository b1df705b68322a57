// Tests of the script API: registration, the shared conventions, and the functions for logging,
// messages, the displayed date, the program, alarms, dialogs, settings, skin variables and texts.
#include "data/LuaTestSupport.h"

#include "core/Config.h"
#include "core/Util.h"
#include "data/ComponentStore.h"
#include "support/ScopedTimeZone.h"
#include "windows/special/WindowAlarm.h"

#include <libical/ical.h>
#include <wx/config.h>
#include <wx/intl.h>
#include <wx/utils.h>

#include <cstdint>
#include <string>

using namespace LuaTest;

namespace
{
/// The API in registration order, without the "Sorvandine_" prefix.
const char* const API_NAMES[] = {"Log",
                                 "Message",
                                 "GetDisplayDate",
                                 "SetDisplayDate",
                                 "Redraw",
                                 "Refresh",
                                 "Execute",
                                 "Version",
                                 "GetAlarmItems",
                                 "DismissAlarm",
                                 "SnoozeAlarm",
                                 "GetWindows",
                                 "HideWindow",
                                 "ShowWindow",
                                 "IsWindowVisible",
                                 "OpenDialog",
                                 "EnableCalendar",
                                 "GetAllItems",
                                 "GetItemValue",
                                 "SetItemValue",
                                 "GetElementValue",
                                 "SetElementValue",
                                 "QuickAdd",
                                 "GetOption",
                                 "SetOption",
                                 "GetVariable",
                                 "SetVariable",
                                 "CreateTimer",
                                 "Download",
                                 "DownloadElement",
                                 "SetEventHandler",
                                 "ConvertString",
                                 "GetString",
                                 "ShowMenu",
                                 "GetWindowSize",
                                 "GetWindowPosition",
                                 "SetWindowPosition",
                                 "ListAllComponents",
                                 "GetComponent",
                                 "DeleteComponent",
                                 "CreateComponent",
                                 "UpdateComponent",
                                 "FlushComponents"};

/// __newindex of a globals table: records the names in the order they are set.
int RecordGlobal(lua_State* L)
{
    // The upvalue is a bare pointer to the test's vector, which must therefore outlive every
    // assignment to a global in this state.
    auto* names = static_cast<std::vector<std::string>*>(lua_touserdata(L, lua_upvalueindex(1)));
    // Lua calls __newindex with the table, the key and the value at positions 1 to 3. The key has
    // to be a string, since lua_tostring gives null for a value it cannot convert.
    names->push_back(lua_tostring(L, 2));
    // Takes the key and the value from the stack and stores them without calling the metamethod
    // again; a normal assignment would recurse endlessly. As the name then exists, setting the
    // same global a second time would not be recorded.
    lua_rawset(L, 1);
    return 0;
}

// Makes a Lua string in single quotes without escaping anything, so the text must contain no quote
// and no backslash.
std::string Quoted(const std::string& text) { return "'" + text + "'"; }
} // namespace

// Uses a bare state of its own instead of the fixture, because the recording metatable has to be
// in place before the functions are registered.
TEST(LuaRegistration, RegistersTheFortyThreeFunctionsInOrder)
{
    // Guards the table of names itself: an entry lost there should fail as a wrong count, not as a
    // confusing difference in order.
    ASSERT_EQ(std::size(API_NAMES), 43u);
    lua_State* L = luaL_newstate();
    std::vector<std::string> names;
    lua_newtable(L);
    lua_pushlightuserdata(L, &names);
    lua_pushcclosure(L, RecordGlobal, 1);
    // Setting the field pops the closure, and the next call pops the metatable and attaches it to
    // the globals. From there on each new global passes through RecordGlobal.
    lua_setfield(L, -2, "__newindex");
    lua_setmetatable(L, LUA_GLOBALSINDEX);

    Lua_RegisterFunctions(L, wxGetApp());

    std::vector<std::string> expected;
    for (const char* name : API_NAMES) expected.push_back(std::string("Sorvandine_") + name);
    // Comparing whole vectors catches a missing, an additional and a misplaced name alike.
    EXPECT_EQ(names, expected);
    lua_close(L);
}

using LuaApiBasics = LuaFixture;

// Checks the same list from inside a script, in the state the fixture prepares.
TEST_F(LuaApiBasics, ScriptSeesAllFunctions)
{
    std::string list;
    for (const char* name : API_NAMES) list += Quoted(name) + ", ";
    // Lua accepts the comma left after the last name. The first loop finds missing functions; the
    // count over all globals then finds any that carry the prefix but are not in the list.
    EXPECT_EQ(Run("local names = { " + list +
                  "}\n"
                  "assert(#names == 43)\n"
                  "for _, name in ipairs(names) do\n"
                  "  assert(type(_G['Sorvandine_' .. name]) == 'function', name)\n"
                  "end\n"
                  "local count = 0\n"
                  "for key in pairs(_G) do\n"
                  "  if type(key) == 'string' and key:find('^Sorvandine_') then count = count + 1 end\n"
                  "end\n"
                  "assert(count == 43, count)\n"),
              "");
}

// A failed check is not a Lua error: the script runs on, the call gives no value and the log names
// the function. Wrong argument types are handled differently, as the next test shows.
TEST_F(LuaApiBasics, FailedChecksWarnWithTheFunctionNameAndReturnNothing)
{
    struct Case
    {
        std::string call;
        std::string warning;
    };
    // The cases cover empty parameters as well as names that lead nowhere. The calendar with the
    // umlaut shows that UTF-8 from the script arrives intact in the log. Its hexadecimal escape
    // ends only because the h after it is no hexadecimal digit; a letter from a to f there would
    // be read as part of the escape.
    const Case cases[] = {
        {"Sorvandine_DismissAlarm('')", "Lua_DismissAlarm(): The GUID parameter is missing."},
        {"Sorvandine_SnoozeAlarm('', 10)", "Lua_SnoozeAlarm(): The GUID parameter is missing."},
        {"Sorvandine_UpdateComponent('')", "Lua_UpdateComponent(): The uid parameter is missing."},
        {"Sorvandine_CreateComponent('')", "Lua_CreateComponent(): The uid parameter is missing."},
        {"Sorvandine_GetComponent('')", "Lua_GetComponent(): The uid parameter is missing."},
        {"Sorvandine_DeleteComponent('')", "Lua_DeleteComponent(): The uid parameter is missing."},
        {"Sorvandine_QuickAdd('')", "Lua_QuickAdd(): Some parameter is missing"},
        {"Sorvandine_ConvertString('', 'UTF-8')", "Lua_ConvertString(): Some parameter is missing"},
        {"Sorvandine_ConvertString('abc', '')", "Lua_ConvertString(): Some parameter is missing"},
        {"Sorvandine_GetVariable('Skin', '', 'Name')", "Lua_GetVariable(): Some parameter is missing"},
        {"Sorvandine_GetItemValue('Window', '', 'x1')", "Lua_GetItemValue(): Some parameter is missing"},
        {"Sorvandine_OpenDialog('')", "Lua_OpenDialog(): The dialog parameter is missing."},
        {"Sorvandine_OpenDialog('Calendar')", "Lua_OpenDialog(): The dialog \"Calendar\" was not found."},
        {"Sorvandine_HideWindow('')", "Lua_HideWindow(): The window parameter is missing."},
        {"Sorvandine_GetWindowSize('Nowhere')", "Lua_GetWindowSize(): The window \"Nowhere\" was not found."},
        {"Sorvandine_GetElementValue('Skin', 'Back', 'x')", "Lua_GetElementValue(): There is no current skin."},
        {"Sorvandine_EnableCalendar('N\xc3\xa4he', 1)", "Lua_EnableCalendar(): Unable to find calendar N\xc3\xa4he."},
        {"Sorvandine_GetComponent('{none}')", "Lua_GetComponent(): The component cannot be found."},
    };
    for (const Case& c : cases)
    {
        // With select the test sees the difference between returning nothing and returning nil.
        // Run gives an empty string when the script ended without an error, which includes the
        // assert inside it.
        EXPECT_EQ(Run("assert(select('#', " + c.call + ") == 0, 'returned a value')"), "") << c.call;
        EXPECT_TRUE(Logged("WARNING: " + c.warning)) << c.call;
    }
}

TEST_F(LuaApiBasics, WrongArgumentKindsRaiseTheLibrarysArgumentError)
{
    // Each expected text is only a part of the message, because Lua puts the position in the
    // script before it and the type it got behind it.
    const std::pair<std::string, std::string> cases[] = {
        {"Sorvandine_EnableCalendar('Home', true)", "bad argument #2 to 'Sorvandine_EnableCalendar' (number expected"},
        {"Sorvandine_CreateTimer(100)", "bad argument #2 to 'Sorvandine_CreateTimer' (function expected"},
        {"Sorvandine_ShowMenu(0, 0, 'menu')", "bad argument #3 to 'Sorvandine_ShowMenu' (table expected"},
        {"Sorvandine_Log()", "bad argument #1 to 'Sorvandine_Log' (string expected"},
        {"Sorvandine_SetDisplayDate(1, 2)", "bad argument #3 to 'Sorvandine_SetDisplayDate' (number expected"},
    };
    // The second Run sits in the failure message, which GoogleTest builds only when the check
    // fails, so normally each script runs once.
    for (const auto& c : cases)
        EXPECT_NE(Run(c.first).find(c.second), std::string::npos) << c.first << ": " << Run(c.first);
    // The state goes on working after the errors unwound the API's frames.
    EXPECT_EQ(Run("assert(Sorvandine_Version() == 2)"), "");
}

// The log text must not be used as a format string. If it were, %s and %d would ask for arguments
// that do not exist and %% would shrink to a single percent sign.
TEST_F(LuaApiBasics, LogWritesTheTextUnchangedAndVersionIsFixed)
{
    EXPECT_EQ(Run("Sorvandine_Log('100% sure: %s %d %%')\n"
                  "major, minor, revision, build = Sorvandine_Version()"),
              "");
    EXPECT_TRUE(Logged("100% sure: %s %d %%"));
    // Joining the four numbers checks their order too: two swapped values would give another
    // string.
    EXPECT_EQ(Global("major") + "." + Global("minor") + "." + Global("revision") + "." + Global("build"),
              std::to_string(SORVANDINE_VERSION_MAJOR) + "." + std::to_string(SORVANDINE_VERSION_MINOR) + "." +
                  std::to_string(SORVANDINE_VERSION_REVISION) + "." + std::to_string(SORVANDINE_BUILD));
}

TEST_F(LuaApiBasics, MessageShowsTheProgramsBoxAndReturnsThePressedButton)
{
    ::Test::MessageRecorder messages({wxID_YES});
    // The style is passed to the script as a plain number made from the wxWidgets flags, and the
    // answer comes back as the id of the button. The recorder answers with Yes, so no real box has
    // to be clicked.
    EXPECT_EQ(Run("answer = Sorvandine_Message('Keep going?', " + std::to_string(wxYES_NO | wxICON_QUESTION) + ")"),
              "");
    EXPECT_EQ(Global("answer"), std::to_string(wxID_YES));
    ASSERT_EQ(messages.Messages().size(), 1u);
    // The script gives no caption; it follows from the question icon. The script's text appears as
    // the header and leaves the body of the box empty.
    EXPECT_EQ(messages.Messages()[0].caption, wxS("Question .:. Sorvandine2"));
    EXPECT_EQ(messages.Messages()[0].header, wxS("Keep going?"));
    EXPECT_EQ(messages.Messages()[0].text, wxS(""));
    EXPECT_EQ(messages.Messages()[0].style, wxYES_NO | wxICON_QUESTION);
}

// Scripts count months from 0, so March is 2. The displayed date stands for a whole month, which
// is why the 15th at 10:30 comes back as day 1.
TEST_F(LuaApiBasics, DisplayDateIsTheFirstOfTheMonthWithMonthsFromZero)
{
    CSorvandine& app = wxGetApp();
    app.SetDisplayDate(wxDateTime(15, wxDateTime::Mar, 2024, 10, 30));
    EXPECT_EQ(Run("day, month, year = Sorvandine_GetDisplayDate()"), "");
    EXPECT_EQ(Global("day") + "." + Global("month") + "." + Global("year"), "1.2.2024");

    struct Case
    {
        const char* arguments;
        const char* shown; // the displayed month afterwards
    };
    // The cases run one after the other on the same date, so their order matters. The first shows
    // December 2025. The second truncates to day 15, month 5 and year 2024 and shows June. The
    // last two are refused, so June 2024 must still be there.
    const Case cases[] = {
        {"31, 11, 2025", "2025-12-01"},
        {"15.7, 5.9, 2024.2", "2024-06-01"}, // numbers are truncated
        {"31, 1, 2025", "2024-06-01"},       // 31 February: the month stays
        {"1, 12, 2025", "2024-06-01"},       // month 12 does not exist
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Run(std::string("Sorvandine_SetDisplayDate(") + c.arguments + ")"), "");
        EXPECT_EQ(app.GetDisplayDate().Format(wxS("%Y-%m-%d")).ToStdString(), c.shown) << c.arguments;
        // The time of day is cut off as well, also after a refused date.
        EXPECT_EQ(app.GetDisplayDate().GetHour(), 0);
    }
}

TEST_F(LuaApiBasics, ExecuteHandsWebMailAndFileTargetsToTheDesktopOpener)
{
    // A stand-in opener early in PATH records what it was given.
    ::Test::TempDir bin;
    const wxString record = bin / wxS("opened.txt");
    ::Test::WriteFile(bin / wxS("xdg-open"), "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + record.ToStdString() + "'\n");
    // Runs synchronously, so the script is executable before anything tries to start it.
    wxExecute(wxString::Format(wxS("chmod +x %s"), bin / wxS("xdg-open")), wxEXEC_SYNC);
    wxString path;
    wxGetEnv(wxS("PATH"), &path);
    // The new directory goes to the front, so its xdg-open is found before an installed one, while
    // the shell tools that the script needs can still be found behind it.
    wxSetEnv(wxS("PATH"), bin.Path() + wxS(":") + path);

    EXPECT_EQ(Run("Sorvandine_Execute('javascript:alert(1)')\n"
                  "Sorvandine_Execute('https://example.org/a?b=c')"),
              "");
    // The opener runs as a separate process, so its output may appear only after the script has
    // returned. The wait ends at the first content or after five seconds.
    EXPECT_TRUE(::Test::WaitFor([&] { return !::Test::ReadFile(record).empty(); }, 5000));
    // The environment belongs to the whole process, so PATH is restored before the remaining
    // checks. The wait above uses EXPECT and not ASSERT, so this line is reached even if nothing
    // was recorded.
    wxSetEnv(wxS("PATH"), path);
    // The javascript target was tried first. Had it been passed on as well, the file would hold
    // more than this one line.
    EXPECT_EQ(::Test::ReadFile(record), "https://example.org/a?b=c\n");
    EXPECT_TRUE(Logged("WARNING: Lua_Execute(): Not opening the link \"javascript:alert(1)\""));
}

TEST_F(LuaApiBasics, RefreshAndQuickAddArePostedToTheControlWindow)
{
    std::vector<std::pair<int, wxString>> posted;
    CControlWindow* control = wxGetApp().GetControlWindow();
    // The handler does not call Skip, so the event ends here and the window's own refresh or quick
    // add does not run. Handlers bound at run time are asked before those in a static event table.
    auto record = [&](wxCommandEvent& event) { posted.emplace_back(event.GetId(), event.GetString()); };
    control->Bind(wxEVT_CONTROL_COMMAND, record, ID_CMD_REFRESH);
    control->Bind(wxEVT_CONTROL_COMMAND, record, ID_CMD_QUICK_ADD);

    EXPECT_EQ(Run("Sorvandine_Refresh()\nSorvandine_QuickAdd('Lunch tomorrow 12:00')"), "");
    EXPECT_TRUE(posted.empty()); // nothing runs inside the script
    // Posted events wait in a queue until they are processed. Handling them here shows both that
    // the functions return at once and that the order of the calls is kept.
    wxTheApp->ProcessPendingEvents();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].first, ID_CMD_REFRESH);
    EXPECT_EQ(posted[1].first, ID_CMD_QUICK_ADD);
    EXPECT_EQ(posted[1].second, wxS("Lunch tomorrow 12:00"));
}

// Dialog names are compared without regard to case, and each stands for the menu command that a
// user would choose.
TEST_F(LuaApiBasics, OpenDialogPostsItsMenuCommandWithoutAPresetDay)
{
    CControlWindow* control = wxGetApp().GetControlWindow();
    std::vector<int> commands;
    control->Bind(wxEVT_MENU,
                  [&](wxCommandEvent& event)
                  {
                      commands.push_back(event.GetId());
                      // Lets the event go on to the window's own handlers; this one only notes the
                      // id.
                      event.Skip();
                  });
    // Imitates the day left behind by an earlier menu. If it stayed, a new event opened by the
    // script would start with that day.
    control->MenuDate = wxDateTime(3, wxDateTime::May, 2024);
    EXPECT_EQ(Run("for _, name in ipairs({ 'About', 'event', 'TODO', 'Manager', 'options' }) do\n"
                  "  Sorvandine_OpenDialog(name)\n"
                  "end"),
              "");
    // Checked before the events are processed, so it is the script function itself that clears the
    // day, not the handling of the command.
    EXPECT_FALSE(control->MenuDate.IsValid());
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(commands, (std::vector<int>{wxID_ABOUT, wxID_NEW, ID_MENU_NEW_TASK, ID_MENU_MANAGER, wxID_PREFERENCES}));
}

TEST_F(LuaApiBasics, OptionsReadAndWriteTheSettingsFileObjectAndKeepItsGroup)
{
    wxConfigBase* config = wxConfigBase::Get();
    // Puts the shared object into an unusual group. Options must not be looked up relative to it,
    // and the functions have to leave it as they found it.
    config->SetPath(wxS("/Somewhere/Else"));
    EXPECT_EQ(Run("Sorvandine_SetOption('GlobalSettings', 'TrayShowDuration', '5')\n"
                  "Sorvandine_SetOption('Scripts', 'Note', '')\n"
                  "duration = Sorvandine_GetOption('GlobalSettings', 'TrayShowDuration')\n"
                  "missing = Sorvandine_GetOption('GlobalSettings', 'NoSuchKey')"),
              "");
    EXPECT_EQ(config->GetPath(), wxS("/Somewhere/Else"));
    // Back to the root, because the configuration object is shared and other code may use relative
    // paths.
    config->SetPath(wxS("/"));
    EXPECT_EQ(Global("duration"), "5");
    EXPECT_EQ(Global("missing"), "");
    // An empty value is still written as an entry, so it differs from a key that does not exist,
    // although a script reads empty text for both.
    EXPECT_TRUE(config->HasEntry(wxS("/Scripts/Note")));
    // Neither flushed to disk nor taken into the settings object.
    EXPECT_EQ(settings.OnDiskValue(wxS("GlobalSettings/TrayShowDuration")), wxS("<missing>"));
    // The settings object keeps the number it already had. Writing an option changes only the
    // wxConfig entry, so the program does not pick it up from this call.
    EXPECT_EQ(wxGetApp().GetConfig()->TrayShowDuration, 30000);
}

// Skins are found by name without regard to case, so 'shadow', 'SHADOW' and 'Shadow' reach the
// same one, and the second skin shows that nothing leaks into another.
TEST_F(LuaApiBasics, VariablesGoToEverySkinOfTheNameIgnoringCase)
{
    InstallWindows({}, {new CSkin(wxS("Shadow")), new CSkin(wxS("Other"))});
    EXPECT_EQ(Run("Sorvandine_SetVariable('shadow', 'Calendar', 'Colour', 'red')\n"
                  "colour = Sorvandine_GetVariable('SHADOW', 'Calendar', 'Colour')\n"
                  "copy = Sorvandine_GetVariable('Shadow', 'Calendar.2', 'Colour')\n"
                  "other = Sorvandine_GetVariable('Other', 'Calendar', 'Colour')\n"
                  "unknown = Sorvandine_GetVariable('Nope', 'Calendar', 'Colour')"),
              "");
    EXPECT_EQ(Global("colour"), "red");
    EXPECT_EQ(Global("copy"), "red");
    EXPECT_EQ(Global("other"), "");
    // A skin that does not exist gives empty text and not an error.
    EXPECT_EQ(Global("unknown"), "");
}

TEST_F(LuaApiBasics, AVariableGivesTheUsersStoredValueBeforeItsDefault)
{
    InstallWindows({}, {new CSkin(wxS("Shadow"))});
    // The user's values are stored under skin, window and variable and are kept apart from the
    // defaults that the script sets below. They are written first, so setting a default later must
    // not replace them.
    CConfig::SetVariable(wxS("Shadow"), wxS("Calendar"), wxS("Colour"), wxS("blue"));
    CConfig::SetVariable(wxS("Shadow"), wxS("Calendar.2"), wxS("Colour"), wxS("green"));
    CConfig::SetVariable(wxS("Shadow"), wxS("Calendar"), wxS("Width"), wxEmptyString);
    CConfig::SetVariable(wxS("Shadow"), wxS("Calendar"), wxS("Undefined"), wxS("stored"));
    // Stops the test on failure, because each case below relies on these two defaults.
    ASSERT_EQ(Run("Sorvandine_SetVariable('Shadow', 'Calendar', 'Colour', 'red')\n"
                  "Sorvandine_SetVariable('Shadow', 'Calendar', 'Width', '80')"),
              "");
    struct Case
    {
        const char* window;
        const char* variable;
        const char* expected;
    };
    // The lookup takes the value stored for exactly this window, and otherwise the skin's default
    // for the original window. 'Calendar.3' therefore gives red and not blue: what the user stored
    // for 'Calendar' does not pass to its copies.
    const Case cases[] = {
        {"Calendar", "Colour", "blue"},    // stored wins over the default
        {"Calendar.2", "Colour", "green"}, // a copy has its own stored value
        {"Calendar.3", "Colour", "red"},   // a copy without one gets the default
        {"Calendar", "Width", "80"},       // an empty stored value counts as none
        {"Calendar", "Undefined", ""},     // stored but never defined by the skin
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(
            Run(std::string("value = Sorvandine_GetVariable('Shadow', '") + c.window + "', '" + c.variable + "')"), "");
        EXPECT_EQ(Global("value"), c.expected) << c.window << " " << c.variable;
    }
}

TEST_F(LuaApiBasics, AlarmFunctionsReachTheAlarmWindow)
{
    ::Test::ScopedTimeZone zone("Europe/Berlin");
    const wxDateTime now(10, wxDateTime::Jan, 2024, 9, 0);
    // Fixes the time for the snooze calculation, which counts from now. It is reset straight after
    // the script, before the checks, so that a failing one cannot leave the fixed time behind for
    // other tests.
    CUtil::SetNowOverride(now);
    EXPECT_EQ(Run("assert(next(Sorvandine_GetAlarmItems()) == nil)"), ""); // no window set: empty table
    CWindowSet* set = InstallWindows({});
    // The window set starts without an alarm window, so one is created here and given four due
    // alarms, whose order decides their index in the script's table.
    set->Alarm = std::make_unique<CWindowAlarm>(wxGetApp().GetSkinContext());
    for (const wxChar* uid : {wxS("a"), wxS("b"), wxS("c"), wxS("d")}) set->Alarm->GetDueAlarms().Add(uid);
    // Five minutes, used when a script passes a snooze time of 0.
    wxGetApp().GetConfig()->AlarmDefaultSnoozeTime = 300;
    // A snooze is kept for items of the store only.
    for (const std::string uid : {"c", "d"})
    {
        const std::string text = "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTART:20240110T100000Z\r\nEND:VEVENT\r\n";
        // The items belong to no calendar: being in the store is enough for a snooze to be kept.
        // They must also be committed, which the flush after the loop does. The alarms a and b
        // need no item, since one stays and the other is only dismissed.
        ASSERT_TRUE(wxGetApp().GetComponentStore()->AddComponent(icalcomponent_new_from_string(text.c_str()),
                                                                 std::vector<CCalendarHandler*>(), 0));
    }
    wxGetApp().GetComponentStore()->FlushComponents();

    // This table counts from 0, so four alarms are at 0 to 3, unlike the lists of components,
    // which start at 1.
    EXPECT_EQ(Run("items = Sorvandine_GetAlarmItems()\n"
                  "first, last = items[0], items[3]\n"
                  "Sorvandine_DismissAlarm('b')\n"
                  "Sorvandine_SnoozeAlarm('c', 0)\n"
                  "Sorvandine_SnoozeAlarm('d', 90.9)"),
              "");
    CUtil::SetNowOverride(wxDateTime());
    EXPECT_EQ(Global("first") + Global("last"), "ad");
    // Dismissing removes b, and snoozing takes c and d out of the due alarms too, so just a is
    // left.
    ASSERT_EQ(set->Alarm->GetDueAlarms().size(), 1u);
    EXPECT_EQ(set->Alarm->GetDueAlarms()[0], wxS("a"));
    const CConfig* config = wxGetApp().GetConfig();
    // Snoozing for 0 seconds takes the default: 9:00 plus 300 seconds is 9:05. For d the 90.9 is
    // truncated to 90 seconds, which gives 9:01:30.
    EXPECT_EQ(config->GetAlarmSnoozeTime(wxS("c")), now + wxTimeSpan::Seconds(300));
    EXPECT_EQ(config->GetAlarmSnoozeTime(wxS("d")), now + wxTimeSpan::Seconds(90));
}

TEST_F(LuaApiBasics, ConvertStringDecodesTheNamedCharacterSet)
{
    // The doubled backslashes leave decimal escapes for Lua, so the script holds raw single bytes
    // that are not valid UTF-8. The result is UTF-8, where each of these characters takes two
    // bytes: 228 in ISO-8859-1 becomes c3 a4.
    EXPECT_EQ(Run("latin = Sorvandine_ConvertString('\\228\\246\\223', 'ISO-8859-1')\n"
                  "cyrillic = Sorvandine_ConvertString('\\207\\240\\232', 'windows-1251')"),
              "");
    EXPECT_EQ(Global("latin"), "\xc3\xa4\xc3\xb6\xc3\x9f");
    EXPECT_EQ(Global("cyrillic"), "\xd0\x9f\xd1\x80\xd0\xb8");
}

namespace
{
/// A message catalog file (GNU .mo) holding the given translations, with a UTF-8 header.
std::string MessageCatalog(std::vector<std::pair<std::string, std::string>> entries)
{
    // The translation of the empty string is the header of the catalog and names its character
    // set. The format wants the originals sorted, and the empty one sorts first; the caller has to
    // pass the others in order.
    entries.insert(entries.begin(), {"", "Content-Type: text/plain; charset=UTF-8\n"});
    const uint32_t count = static_cast<uint32_t>(entries.size());
    // The header takes seven 32-bit numbers, 28 bytes, and each string has 8 bytes in each table.
    // With the header entry and one translation the tables start at 28 and 44, and the strings at
    // 60.
    const uint32_t originals = 28, translations = originals + 8 * count;
    uint32_t offset = translations + 8 * count;
    std::string strings;
    // Writes the number in the byte order of the machine; readers of the format recognise the
    // order from the magic number at the start.
    auto put = [](std::string& out, uint32_t value) { out.append(reinterpret_cast<const char*>(&value), 4); };
    std::string originalTable, translationTable;
    for (const auto& entry : entries)
        for (auto* pair : {&entry.first, &entry.second})
        {
            // Compares addresses, not texts, so an entry whose translation equals its original
            // still goes into the right table.
            std::string& table = pair == &entry.first ? originalTable : translationTable;
            // The length leaves out the closing zero byte, while the offset moves past it. In the
            // example with "Today", the empty original is at 60, the 40 bytes of the header at 61,
            // "Today" at 102 and "Heute" at 108.
            put(table, static_cast<uint32_t>(pair->size()));
            put(table, offset);
            strings += *pair + '\0';
            offset += static_cast<uint32_t>(pair->size() + 1);
        }
    std::string file;
    // Magic number, revision, number of strings, the two table positions, then the size and
    // position of the hash table. There is no hash table, so its size is 0 and its position is the
    // end of the file, 114 in the example.
    for (uint32_t value : {0x950412deu, 0u, count, originals, translations, 0u, offset}) put(file, value);
    // The parts must follow in just this order, because the offsets were calculated for it.
    return file + originalTable + translationTable + strings;
}
} // namespace

TEST_F(LuaApiBasics, GetStringTranslatesThroughTheApplicationsLocale)
{
    EXPECT_EQ(Run("plain = Sorvandine_GetString('Today')"), ""); // no locale: the text itself
    EXPECT_EQ(Global("plain"), "Today");

    ::Test::TempDir catalogs;
    ::Test::WriteFile(catalogs / wxS("de/LC_MESSAGES/sorvandine2.mo"), MessageCatalog({{"Today", "Heute"}}));
    // wxWidgets looks below this directory for the language and LC_MESSAGES, which is why the
    // catalog was written to that subdirectory.
    wxLocale::AddCatalogLookupPathPrefix(catalogs.Path());
    auto* locale = new wxLocale;
    // The flag keeps wxWidgets from loading its own standard catalog, so a translation can come
    // only from the file made above.
    locale->Init(wxLANGUAGE_GERMAN, wxLOCALE_DONT_LOAD_DEFAULT);
    ASSERT_TRUE(locale->AddCatalog(wxS("sorvandine2")));
    wxGetApp().SetLocale(locale);
    const std::string result = Run("today = Sorvandine_GetString('Today')\n"
                                   "other = Sorvandine_GetString('Tomorrow')");
    // Takes the locale away again before the checks, so that a failing one does not leave German
    // texts to later tests. The results are already stored in the Lua state.
    wxGetApp().SetLocale(nullptr);
    EXPECT_EQ(result, "");
    EXPECT_EQ(Global("today"), "Heute");
    // A text without a translation comes back unchanged, just as it does without a locale.
    EXPECT_EQ(Global("other"), "Tomorrow");
}
