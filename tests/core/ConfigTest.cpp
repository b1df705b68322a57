// Tests of the settings object: defaults of an empty file, every global and per-window key through a
// write and a read, number and expansion rules, the deferred write, the reset, the crash marker, the
// language key, the settings dump and the grid filter.
#include "CoreTestSupport.h"
#include "core/Config.h"
#include "app/Sorvandine.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/language.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/advprops.h>

#include <cstdlib>
#include <variant>

namespace
{
using GlobalField = std::variant<int CConfig::*, bool CConfig::*, wxString CConfig::*>;
using WindowField =
    std::variant<CWindowSetting<int> CConfig::*, CWindowSetting<bool> CConfig::*, CWindowSetting<wxString> CConfig::*>;

// Turns a field's value into the text the settings file holds, so one table of strings can be
// checked against fields of three types. A bool becomes 1 or 0, an int its decimal digits, and a
// wxString passes through unchanged.
template <typename T> wxString ToText(const T& value)
{
    // The branch is picked at compile time and the others are dropped. That matters for the last
    // one: returning the value as it stands does not compile for a number.
    if constexpr (std::is_same_v<T, bool>)
        return value ? wxS("1") : wxS("0");
    else if constexpr (std::is_same_v<T, int>)
        return wxString::Format(wxS("%d"), value);
    else
        return value;
}

// The reverse of ToText for the table's own values. Text without a leading number gives 0, and for
// a bool any number other than 0 becomes true, so table entries must be plain numbers for int and
// bool fields.
template <typename T> T FromText(const wxString& text)
{
    if constexpr (std::is_same_v<T, wxString>)
        return text;
    else
        return static_cast<T>(wxAtoi(text));
}

// The variant remembers which type of field the pointer names. The visit applies that pointer to
// the given object, so one table row works with any CConfig instance.
wxString Get(const CConfig& config, const GlobalField& field)
{
    return std::visit([&](auto member) { return ToText(config.*member); }, field);
}

// Writes straight into the field and requests no write to the file; a test has to call
// WriteSettings itself.
void Set(CConfig& config, const GlobalField& field, const wxString& text)
{
    std::visit(
        [&](auto member)
        {
            using T = std::decay_t<decltype(config.*member)>;
            // T has to be the bare type: decltype of this expression is a reference, and without
            // the decay FromText would match neither wxString nor a plain number type.
            config.*member = FromText<T>(text);
        },
        field);
}

// Per-window variant of the lookup. Two empty names ask for the default value; a skin and a window
// name ask for that window's override, with the default as the answer when there is none.
wxString Get(const CConfig& config, const WindowField& field, const wxString& skin, const wxString& window)
{
    return std::visit([&](auto member) { return ToText((config.*member).Get(skin, window)); }, field);
}

// With empty names this changes the default, with a skin and a window it stores an override for
// that pair, which is how the write test fills both sections through one function.
void Set(CConfig& config, const WindowField& field, const wxString& skin, const wxString& window, const wxString& text)
{
    // Here the value type is taken from what the setting's Get returns, as the member itself is a
    // CWindowSetting and not a plain value.
    std::visit(
        [&](auto member)
        {
            using T = std::decay_t<decltype((config.*member).Get(skin, window))>;
            (config.*member).Set(skin, window, FromText<T>(text));
        },
        field);
}

// One row ties a key's name in the file to its field and to two values as text. The tests loop
// over the rows, so a new global setting needs one row here at the same position as in the
// settings list.
struct GlobalKey
{
    const char* key;
    // Pointer to member; the alternative held by the variant also fixes how the texts below are
    // converted.
    GlobalField field;
    const char* fallback; ///< the default as the file writes it
    // Must differ from the fallback, otherwise a key that is skipped by a read or a write would go
    // unnoticed. It must also survive a round trip unchanged, so no dollar sign, which a read may
    // expand.
    const char* other;    ///< some other value
};

// The pieces are joined by the compiler into one text, so each piece before the last has to end
// with a semicolon or two names would merge. The list holds 34 names, the count that the tests
// below expect.
const char* const DEFAULT_CATEGORIES =
    "Anniversary;Birthday;Business;Calls;Clients;Competition;Customer;Default;Exam;Favorites;Follow Up;Game;Gifts;"
    "Health;Holidays;Ideas;Important;Issues;Miscellaneous;Party;Personal;Projects;Public Holiday;School;Sport;Status;"
    "Suppliers;Travel;Trip;Urgent;TV;Vacation;Work;Medical";

// Every global value besides FirstRun, in the order of a full write.
const GlobalKey GLOBAL_KEYS[] = {
    {"CopyTransparencySleepTime", &CConfig::CopyTransparencySleepTime, "100", "7"},
    {"MaxTooltipWidth", &CConfig::MaxTooltipWidth, "400", "410"},
    {"MaxAlarmWidth", &CConfig::MaxAlarmWidth, "400", "420"},
    {"DefaultSizeX", &CConfig::DefaultSizeX, "200", "201"},
    {"DefaultSizeY", &CConfig::DefaultSizeY, "200", "202"},
    {"HideFromAlarmAfterDays", &CConfig::HideFromAlarmAfterDays, "7", "8"},
    {"Language", &CConfig::Language, "56", "87"},
    {"AdvancedSkin", &CConfig::AdvancedSkin, "0", "1"},
    {"ShowTrayIcon", &CConfig::ShowTrayIcon, "1", "0"},
    {"ShowDockIcon", &CConfig::ShowDockIcon, "1", "0"},
    {"FullMenus", &CConfig::FullMenus, "0", "1"},
    {"DisableShortcuts", &CConfig::DisableShortcuts, "0", "1"},
    {"ReadSkinCategories", &CConfig::ReadSkinCategories, "1", "0"},
    {"ShowInAllDesktops", &CConfig::ShowInAllDesktops, "1", "0"},
    {"EventsInTray", &CConfig::EventsInTray, "1", "0"},
    {"KeepOnScreen", &CConfig::KeepOnScreen, "1", "0"},
    {"AutomaticBackupCount", &CConfig::AutomaticBackupCount, "10", "0"},
    {"ShowDeleteConfirmations", &CConfig::ShowDeleteConfirmations, "1", "0"},
    {"CheckHiddenWindows", &CConfig::CheckHiddenWindows, "1", "0"},
    {"CreatePopupWindowsOnLinux", &CConfig::CreatePopupWindowsOnLinux, "0", "1"},
    {"TrayShowDuration", &CConfig::TrayShowDuration, "30000", "5000"},
    {"TooltipTodoItems", &CConfig::TooltipTodoItems, "-1", "31"},
    {"TooltipShowDelay", &CConfig::TooltipShowDelay, "1000", "250"},
    {"DateFormat", &CConfig::DateFormat, "", "%d.%m.%Y"},
    {"TooltipFormat", &CConfig::TooltipFormat, "Sorvandine", "Today %A"},
    {"TimeFormat", &CConfig::TimeFormat, "", "%H:%M"},
    {"SkinLanguage", &CConfig::SkinLanguage, "", "Deutsch"},
    {"DefaultEventTemplate", &CConfig::DefaultEventTemplate, "", "Meeting"},
    {"DefaultTodoTemplate", &CConfig::DefaultTodoTemplate, "", "Chore"},
    {"DefaultAlarmFile", &CConfig::DefaultAlarmFile, "resources/alarm.wav", "/usr/share/sounds/bell.ogg"},
    {"AlarmDefaultSnoozeTime", &CConfig::AlarmDefaultSnoozeTime, "60", "300"},
    {"KeepAlarmOnTop", &CConfig::KeepAlarmOnTop, "1", "0"},
    {"Categories", &CConfig::Categories, DEFAULT_CATEGORIES, "Work;Home"},
    {"SnoozeTimes", &CConfig::SnoozeTimes, "1;5;10;30;60;120", "2;4"},
    {"SelectedCategories", &CConfig::SelectedCategories, "", "Work"},
    {"SelectedCalendars", &CConfig::SelectedCalendars, "", "cal-1;cal-2"},
    {"PreviousLocations", &CConfig::PreviousLocations, "", "Office;Home"},
    {"ManagerEventColumns", &CConfig::ManagerEventColumns, "0,1,2,3,4,5,6,7,8", "1,0"},
    {"ManagerEventColumnSizes", &CConfig::ManagerEventColumnSizes, "", "80,90"},
    {"ManagerTodoColumns", &CConfig::ManagerTodoColumns, "0,1,2,3,4,5,6,7,8,9,10", "2,1"},
    {"ManagerTodoColumnSizes", &CConfig::ManagerTodoColumnSizes, "", "70,60"},
    {"ProxyServer", &CConfig::ProxyServer, "", "proxy.example:8080"},
    {"ProxyUser", &CConfig::ProxyUser, "", "someone"},
    {"ProxyPassword", &CConfig::ProxyPassword, "", "rs:c2VjcmV0"},
    {"ProxyType", &CConfig::ProxyType, "0", "2"},
    {"RetryIfProxyFails", &CConfig::RetryIfProxyFails, "0", "1"},
    {"CheckForUpdates", &CConfig::CheckForUpdates, "0", "1"},
    {"ResumeDelay", &CConfig::ResumeDelay, "3000", "0"},
    {"UpdateServer", &CConfig::UpdateServer, "http://download.sorvandine.invalid", "http://127.0.0.1:8080"},
};

// Same idea as GlobalKey for settings that can differ per skin and window. WeekendDays shows a
// combined value: 65 is 1 for Sunday plus 64 for Saturday, as the grid test below lists them.
struct WindowKey
{
    const char* key;
    WindowField field;
    // The value when neither the defaults section nor an override names the key.
    const char* builtIn;
    // Must differ from builtIn: the override test puts one value in the defaults and the other in
    // the override, and tells the two sources apart by it.
    const char* other;
};

// Every per-window setting, in the order of a full write.
const WindowKey WINDOW_KEYS[] = {
    {"WeekendDays", &CConfig::WeekendDays, "65", "1"},
    {"WeekNumberDelta", &CConfig::WeekNumberDelta, "0", "-1"},
    {"FirstWeekday", &CConfig::FirstWeekday, "1", "0"},
    {"SnapDistance", &CConfig::SnapDistance, "10", "4"},
    {"SnapCenter", &CConfig::SnapCenter, "0", "1"},
    {"CalendarWheelScroll", &CConfig::CalendarWheelScroll, "1", "3"},
    {"ListWheelScroll", &CConfig::ListWheelScroll, "10", "20"},
    {"ShowFullEventSummary", &CConfig::ShowFullEventSummary, "0", "1"},
    {"ShowFullTodoSummary", &CConfig::ShowFullTodoSummary, "0", "1"},
    {"SaveWindowPosition", &CConfig::SaveWindowPosition, "1", "0"},
    {"AddYears", &CConfig::AddYears, "1", "0"},
    {"SmartWindows", &CConfig::SmartWindows, "0", "1"},
    {"ClickThrough", &CConfig::ClickThrough, "0", "1"},
    {"LockWindows", &CConfig::LockWindows, "0", "1"},
    {"GrowUpwards", &CConfig::GrowUpwards, "0", "1"},
    {"CombineCalendarIcons", &CConfig::CombineCalendarIcons, "0", "2"},
    {"ShowTasksInCalendar", &CConfig::ShowTasksInCalendar, "0", "1"},
    {"DisableTextFormatting", &CConfig::DisableTextFormatting, "0", "1"},
    {"ShowTooltips", &CConfig::ShowTooltips, "1", "0"},
    {"TooltipShowDescription", &CConfig::TooltipShowDescription, "1", "0"},
    {"AlarmShowStartTime", &CConfig::AlarmShowStartTime, "1", "0"},
    {"AlarmShowEndTime", &CConfig::AlarmShowEndTime, "1", "0"},
    {"AlarmShowLocation", &CConfig::AlarmShowLocation, "1", "0"},
    {"AlarmShowCalendar", &CConfig::AlarmShowCalendar, "0", "1"},
    {"AlarmShowDueToEvent", &CConfig::AlarmShowDueToEvent, "1", "0"},
    {"AlarmSupportMozillaAlarms", &CConfig::AlarmSupportMozillaAlarms, "1", "0"},
    {"EventListShowStartTime", &CConfig::EventListShowStartTime, "1", "0"},
    {"EventListShowEndTime", &CConfig::EventListShowEndTime, "1", "0"},
    {"EventListShowLocation", &CConfig::EventListShowLocation, "1", "0"},
    {"EventListShowCalendar", &CConfig::EventListShowCalendar, "0", "1"},
    {"EventListHideDismissed", &CConfig::EventListHideDismissed, "0", "1"},
    {"EventListAgeFromStartOfWeek", &CConfig::EventListAgeFromStartOfWeek, "1", "0"},
    {"EventListGroupMultidayEvents", &CConfig::EventListGroupMultidayEvents, "0", "1"},
    {"EventListShowComingEvents", &CConfig::EventListShowComingEvents, "7", "14"},
    {"EventListHeaderFormat", &CConfig::EventListHeaderFormat, "", "%A %d"},
    {"TodoListShowDueTime", &CConfig::TodoListShowDueTime, "1", "0"},
    {"TodoListShowLocation", &CConfig::TodoListShowLocation, "1", "0"},
    {"TodoListShowCalendar", &CConfig::TodoListShowCalendar, "0", "1"},
    {"TransparencyType", &CConfig::TransparencyType, "2", "1"},
    {"WindowPosition", &CConfig::WindowPosition, "1", "3"},
    {"TooltipFadeDuration", &CConfig::TooltipFadeDuration, "250", "100"},
    {"FadeDuration", &CConfig::FadeDuration, "500", "300"},
    {"FadeDelay", &CConfig::FadeDelay, "0", "50"},
    {"TransparencyNormal", &CConfig::TransparencyNormal, "255", "200"},
    {"TransparencyMouseOver", &CConfig::TransparencyMouseOver, "255", "128"},
    {"WindowScale", &CConfig::WindowScale, "100", "150"},
    {"WindowVisible", &CConfig::WindowVisible, "1", "0"},
    {"UseWindowNames", &CConfig::UseWindowNames, "1", "0"},
    {"WindowPositionX", &CConfig::WindowPositionX, "-1", "12"},
    {"WindowPositionY", &CConfig::WindowPositionY, "-1", "34"},
    {"WindowSizeX", &CConfig::WindowSizeX, "-1", "640"},
    {"WindowSizeY", &CConfig::WindowSizeY, "-1", "480"},
    {"WindowMaximized", &CConfig::WindowMaximized, "0", "1"},
    {"DefaultPath", &CConfig::DefaultPath, "", "/home/someone/calendars"},
    {"LinkedWindow", &CConfig::LinkedWindow, "", "Calendar"},
    {"LinkedScreenEdge", &CConfig::LinkedScreenEdge, "0", "4"},
    {"TodoListSorting", &CConfig::TodoListSorting, "0", "2"},
    {"TodoListSorting2", &CConfig::TodoListSorting2, "0", "3"},
    {"TodoListHideCompleted", &CConfig::TodoListHideCompleted, "0", "1"},
    {"TodoListHideCanceled", &CConfig::TodoListHideCanceled, "0", "1"},
    {"TodoListHideComing", &CConfig::TodoListHideComing, "1", "0"},
    {"FontScale", &CConfig::FontScale, "100", "120"},
    {"CalendarFilter", &CConfig::CalendarFilter, "", "cal-1"},
    {"IncludedCategories", &CConfig::IncludedCategories, "", "Work"},
    {"ExcludedCategories", &CConfig::ExcludedCategories, "", "Party"},
};

// Copies the set into a sorted vector, so that a comparison does not depend on the order in which
// the set hands out its items.
std::vector<wxString> Sorted(const CConfig::CategorySet& set)
{
    std::vector<wxString> items(set.begin(), set.end());
    std::sort(items.begin(), items.end());
    return items;
}

// Gives a standard vector, which can be compared with a literal list in one expectation.
std::vector<int> ToVector(const wxArrayInt& array) { return std::vector<int>(array.begin(), array.end()); }
} // namespace

// Guards the other tests: they loop over the tables, so a setting missing from a table would
// silently go untested.
TEST(Config, TheTablesCoverEveryKey)
{
    // The settings object reads and writes by its key lists: the tables must name the same keys, in the
    // same order, each with its own field.
    std::vector<std::pair<std::string, GlobalField>> globals;
// The name is used twice, once as text and once as the member, so key and field in this list
// cannot disagree. The tables are written by hand and are checked against it.
#define SORVANDINE_LIST_GLOBAL(type, name, fallback) globals.emplace_back(#name, &CConfig::name);
    // The list macro takes two macros. Both get the same one, so each entry ends up in one vector
    // in the order of the list, whichever of the two it is expanded through.
    SORVANDINE_GLOBAL_SETTINGS(SORVANDINE_LIST_GLOBAL, SORVANDINE_LIST_GLOBAL)
#undef SORVANDINE_LIST_GLOBAL
    std::vector<std::pair<std::string, WindowField>> windows;
// The same macro technique for the per-window settings; its variant takes pointers to
// CWindowSetting members.
#define SORVANDINE_LIST_WINDOW_SETTING(type, name, fallback) windows.emplace_back(#name, &CConfig::name);
    SORVANDINE_WINDOW_SETTINGS(SORVANDINE_LIST_WINDOW_SETTING, SORVANDINE_LIST_WINDOW_SETTING)
#undef SORVANDINE_LIST_WINDOW_SETTING

    ASSERT_EQ(std::size(GLOBAL_KEYS), globals.size());
    // The size check before this loop is an ASSERT and ends the test on a mismatch, because the
    // index runs over the expanded list and would otherwise leave a shorter table.
    for (size_t i = 0; i < globals.size(); ++i)
    {
        // The right side is a std::string, so this compares the characters and not two pointers.
        EXPECT_EQ(GLOBAL_KEYS[i].key, globals[i].first) << "global key " << i;
        // Variants are equal when they hold the same alternative and the same member pointer. This
        // catches a row whose key is right but whose field was copied from a neighbour.
        EXPECT_TRUE(GLOBAL_KEYS[i].field == globals[i].second) << GLOBAL_KEYS[i].key;
    }
    ASSERT_EQ(std::size(WINDOW_KEYS), windows.size());
    // Relies on the size check above in the same way as the first loop.
    for (size_t i = 0; i < windows.size(); ++i)
    {
        EXPECT_EQ(WINDOW_KEYS[i].key, windows[i].first) << "per-window key " << i;
        EXPECT_TRUE(WINDOW_KEYS[i].field == windows[i].second) << WINDOW_KEYS[i].key;
    }
}

TEST(Config, AnEmptyFileGivesEveryDefault)
{
    // Has to exist before the read, as it installs the configuration object that the settings are
    // read from, and it must outlive the uses of it.
    CoreTest::ScopedConfig file;
    CConfig config;
    config.ReadSettings();
    // A missing FirstRun key counts as a first run.
    EXPECT_TRUE(config.FirstRun);
    EXPECT_EQ(config.GetPendingWrites(), 0);
    for (const GlobalKey& key : GLOBAL_KEYS) EXPECT_EQ(Get(config, key.field), wxString(key.fallback)) << key.key;
    for (const WindowKey& key : WINDOW_KEYS)
    {
        // Empty names read the default itself.
        EXPECT_EQ(Get(config, key.field, wxString(), wxString()), wxString(key.builtIn)) << key.key;
        // A skin and window that have no override must fall through to the same value.
        EXPECT_EQ(Get(config, key.field, wxS("AnySkin"), wxS("AnyWindow")), wxString(key.builtIn)) << key.key;
    }
    // The count shows that the list was split at each semicolon, and the names below that a space
    // inside a name, as in Follow Up, does not split it.
    EXPECT_EQ(config.GetCategories().size(), 34u);
    for (const char* category : {"Anniversary", "Follow Up", "Public Holiday", "TV", "Medical"})
        EXPECT_EQ(config.GetCategories().count(category), 1u) << category;
    // Derived from the SnoozeTimes default "1;5;10;30;60;120", not stored under a key of its own.
    EXPECT_EQ(ToVector(config.SnoozeMinutes), (std::vector<int>{1, 5, 10, 30, 60, 120}));
    EXPECT_TRUE(config.EventTemplates.empty());
    EXPECT_TRUE(config.TodoTemplates.empty());
}

TEST(Config, EveryGlobalKeyIsReadIntoItsField)
{
    // The tables leave FirstRun out, so it is set here by hand.
    std::string text = "[GlobalSettings]\nFirstRun=0\n";
    // One line per row, such as MaxTooltipWidth=410. As no value equals its default, a key that is
    // not read shows up below.
    for (const GlobalKey& key : GLOBAL_KEYS) text += std::string(key.key) + "=" + key.other + "\n";
    CoreTest::ScopedConfig file(text);
    CConfig config;
    config.ReadSettings();
    EXPECT_FALSE(config.FirstRun);
    for (const GlobalKey& key : GLOBAL_KEYS) EXPECT_EQ(Get(config, key.field), wxString(key.other)) << key.key;
    // The derived lists must follow the text that was read: "Work;Home" gives two categories in
    // place of the 34 defaults.
    EXPECT_EQ(Sorted(config.GetCategories()), (std::vector<wxString>{"Home", "Work"}));
    EXPECT_EQ(ToVector(config.SnoozeMinutes), (std::vector<int>{2, 4}));
}

TEST(Config, AFullWriteStoresEveryGlobalKeyAndFirstRunAsFalse)
{
    CoreTest::ScopedConfig file;
    CConfig config;
    for (const GlobalKey& key : GLOBAL_KEYS) Set(config, key.field, wxString(key.other));
    // True writes at once, without waiting for a heartbeat.
    config.WriteSettings(true);
    EXPECT_TRUE(config.FirstRun) << "the field keeps its value";
    // OnDiskValue opens the file a second time, so this proves that the value reached the disk and
    // not just the configuration object in memory.
    EXPECT_EQ(file.OnDiskValue(wxS("GlobalSettings/FirstRun")), wxS("0"));
    for (const GlobalKey& key : GLOBAL_KEYS)
        EXPECT_EQ(file.OnDiskValue(wxString(wxS("GlobalSettings/")) + key.key), wxString(key.other)) << key.key;

    // And a new object reads all of it back.
    CConfig reread;
    // The write stored FirstRun as 0, so the new object no longer sees a first run although the
    // writing object still has true.
    reread.ReadSettings();
    EXPECT_FALSE(reread.FirstRun);
    for (const GlobalKey& key : GLOBAL_KEYS) EXPECT_EQ(Get(reread, key.field), wxString(key.other)) << key.key;
}

TEST(Config, EveryPerWindowKeyIsReadAndWrittenWithItsOverrides)
{
    // The values are swapped on purpose: the defaults section gets the other value and the
    // override gets the built-in one. SnapDistance is then 4 by default and 10 for Skin/Win, so
    // each result tells where it came from.
    std::string defaults = "[DefaultSettings]\n", overrides = "[OverriddenSettings/Skin/Win]\n";
    for (const WindowKey& key : WINDOW_KEYS)
    {
        defaults += std::string(key.key) + "=" + key.other + "\n";
        overrides += std::string(key.key) + "=" + key.builtIn + "\n";
    }
    CoreTest::ScopedConfig file(defaults + overrides);
    CConfig config;
    config.ReadSettings();
    for (const WindowKey& key : WINDOW_KEYS)
    {
        EXPECT_EQ(Get(config, key.field, wxString(), wxString()), wxString(key.other)) << key.key;
        // The names differ in case from the section Skin/Win, so this also checks that overrides
        // are found regardless of case.
        EXPECT_EQ(Get(config, key.field, wxS("skin"), wxS("WIN")), wxString(key.builtIn)) << key.key;
        // The window name alone is not enough: under another skin the default applies.
        EXPECT_EQ(Get(config, key.field, wxS("Other"), wxS("Win")), wxString(key.other)) << key.key;
    }

    // Replaces the first file as the global configuration for the rest of the test. The two are
    // destroyed in reverse order, so each puts back the object that it found.
    CoreTest::ScopedConfig empty;
    CConfig written;
    for (const WindowKey& key : WINDOW_KEYS)
    {
        Set(written, key.field, wxString(), wxString(), wxString(key.other));
        // The dot in the window name must stay part of a single group name and not start a new
        // level.
        Set(written, key.field, wxS("Shadow4"), wxS("Calendar.2"), wxString(key.builtIn));
    }
    written.WriteSettings(true);
    for (const WindowKey& key : WINDOW_KEYS)
    {
        EXPECT_EQ(empty.OnDiskValue(wxString(wxS("DefaultSettings/")) + key.key), wxString(key.other)) << key.key;
        // The override equals the built-in value but must still be stored, because the default has
        // been changed; SnapDistance needs its 10 here beside a default of 4.
        EXPECT_EQ(empty.OnDiskValue(wxString(wxS("OverriddenSettings/Shadow4/Calendar.2/")) + key.key),
                  wxString(key.builtIn))
            << key.key;
    }
}

TEST(Config, NumbersThatDoNotParseKeepTheDefault)
{
    // One case per rule: no number, a number with a tail, a number too large for an int, blanks
    // around a number, a word for a bool, a bool other than 0 or 1, and a negative number.
    CoreTest::ScopedConfig file("[GlobalSettings]\nMaxTooltipWidth=abc\nMaxAlarmWidth=12abc\nDefaultSizeX=99999999999\n"
                                "DefaultSizeY= 250 \nShowTrayIcon=yes\nAdvancedSkin=7\nTooltipTodoItems=-5\n");
    CConfig config;
    config.ReadSettings();
    EXPECT_EQ(config.MaxTooltipWidth, 400);
    // The whole text has to be a number; the leading 12 is not taken.
    EXPECT_EQ(config.MaxAlarmWidth, 400);
    // 99999999999 is beyond a 32-bit int and leaves the default, neither cut off nor clamped.
    EXPECT_EQ(config.DefaultSizeX, 200);
    EXPECT_EQ(config.DefaultSizeY, 250);
    EXPECT_TRUE(config.ShowTrayIcon);
    EXPECT_TRUE(config.AdvancedSkin) << "any number other than 0 is true";
    // A negative number is taken as it is, with no lower limit applied.
    EXPECT_EQ(config.TooltipTodoItems, -5);
}

TEST(Config, FormatKeysAreReadWithoutEnvironmentExpansion)
{
    // Has to be set before the read, since that is when the configuration object replaces
    // variables.
    setenv("SORVANDINE_TEST_SOUNDS", "/opt/sounds", 1);
    // The format keys and the ordinary keys use the same variable, in both spellings, so that the
    // results differ just by how the key is read.
    CoreTest::ScopedConfig file(
        "[GlobalSettings]\nTimeFormat=%H:%M $SORVANDINE_TEST_SOUNDS\n"
        "DateFormat=${SORVANDINE_TEST_SOUNDS} %d\nTooltipFormat=$SORVANDINE_TEST_SOUNDS\n"
        "DefaultAlarmFile=$SORVANDINE_TEST_SOUNDS/bell.wav\nProxyUser=${SORVANDINE_TEST_SOUNDS}\n"
        "[DefaultSettings]\nEventListHeaderFormat=%A $SORVANDINE_TEST_SOUNDS\n"
        "CalendarFilter=$SORVANDINE_TEST_SOUNDS\n");
    CConfig config;
    config.ReadSettings();
    // Can go before the checks: the fields already hold their final text and are not expanded
    // again.
    unsetenv("SORVANDINE_TEST_SOUNDS");
    EXPECT_EQ(config.TimeFormat, wxS("%H:%M $SORVANDINE_TEST_SOUNDS"));
    EXPECT_EQ(config.DateFormat, wxS("${SORVANDINE_TEST_SOUNDS} %d"));
    EXPECT_EQ(config.TooltipFormat, wxS("$SORVANDINE_TEST_SOUNDS"));
    EXPECT_EQ(config.EventListHeaderFormat.Get(wxString(), wxString()), wxS("%A $SORVANDINE_TEST_SOUNDS"));
    // An ordinary path key is expanded, which lets a user write it relative to a variable.
    EXPECT_EQ(config.DefaultAlarmFile, wxS("/opt/sounds/bell.wav"));
    EXPECT_EQ(config.ProxyUser, wxS("/opt/sounds"));
    EXPECT_EQ(config.CalendarFilter.Get(wxString(), wxString()), wxS("/opt/sounds"));
    // The switch belongs to the shared configuration object, so leaving it off after the format
    // keys would change later reads by others.
    EXPECT_TRUE(wxConfigBase::Get()->IsExpandingEnvVars()) << "expansion is on again afterwards";
    // Reads with relative key names depend on the current path, so it has to be back at the root.
    EXPECT_EQ(wxConfigBase::Get()->GetPath(), wxString()) << "the root is current again";
}

TEST(Config, CategoriesAndSnoozeMinutesComeFromTheirLists)
{
    // Both lists contain empty entries, and the snooze list also has entries that are not clean
    // numbers.
    CoreTest::ScopedConfig file("[GlobalSettings]\nCategories=Work;;Home;\nSnoozeTimes=5;x;10;;3m\n");
    CConfig config;
    config.ReadSettings();
    EXPECT_EQ(Sorted(config.GetCategories()), (std::vector<wxString>{"Home", "Work"}));
    // Empty entries are dropped, but x stays as 0 and 3m counts as 3. This is more lenient than a
    // plain number setting, where 12abc is refused as a whole.
    EXPECT_EQ(ToVector(config.SnoozeMinutes), (std::vector<int>{5, 0, 10, 3}));

    // A second read starts from the defaults again.
    wxConfigBase::Get()->DeleteGroup(wxS("GlobalSettings"));
    // The lists must be replaced and not extended: otherwise Home would make 35 categories, and
    // the four old minutes would come on top of the six defaults.
    config.ReadSettings();
    EXPECT_EQ(config.GetCategories().size(), 34u);
    EXPECT_EQ(ToVector(config.SnoozeMinutes), (std::vector<int>{1, 5, 10, 30, 60, 120}));
}

TEST(Config, TheHeartbeatWritesAfterOneQuietTick)
{
    CoreTest::ScopedConfig file;
    CConfig config;
    // The caller keeps the count seen at the previous tick; OnHeartbeat compares it with the
    // pending count and updates it.
    int last = 0;

    // Three requests within a second: the next tick remembers 3, the tick after writes.
    for (int width : {401, 402, 403})
    {
        config.MaxTooltipWidth = width;
        // False just raises the pending count; the fields are saved later with the values they
        // have then.
        config.WriteSettings(false);
    }
    EXPECT_EQ(config.GetPendingWrites(), 3);
    // The count is 3 and the remembered value 0, so requests came in since the last tick and the
    // write waits.
    EXPECT_FALSE(config.OnHeartbeat(last));
    EXPECT_EQ(last, 3);
    EXPECT_EQ(file.OnDiskValue(wxS("GlobalSettings/MaxTooltipWidth")), wxS("<missing>"));

    // One more request between the ticks postpones the write by one tick.
    config.MaxTooltipWidth = 404;
    config.WriteSettings(false);
    // Now 4 against 3, so the wait starts over with 4 remembered.
    EXPECT_FALSE(config.OnHeartbeat(last));
    EXPECT_EQ(last, 4);
    EXPECT_EQ(file.OnDiskValue(wxS("GlobalSettings/MaxTooltipWidth")), wxS("<missing>"));

    // 4 against 4 means a quiet interval: the write happens, and both counts return to 0.
    EXPECT_TRUE(config.OnHeartbeat(last));
    EXPECT_EQ(last, 0);
    EXPECT_EQ(config.GetPendingWrites(), 0);
    // The newest value is stored, although it was set after the first three requests.
    EXPECT_EQ(file.OnDiskValue(wxS("GlobalSettings/MaxTooltipWidth")), wxS("404"));

    // Nothing pending: the ticks stay quiet.
    config.MaxTooltipWidth = 405;
    // The field has changed, but without a request both counts are 0 and equal, which must not be
    // taken for a quiet interval that is due for a write.
    EXPECT_FALSE(config.OnHeartbeat(last));
    EXPECT_FALSE(config.OnHeartbeat(last));
    EXPECT_EQ(file.OnDiskValue(wxS("GlobalSettings/MaxTooltipWidth")), wxS("404"));
}

TEST(Config, AnImmediateWriteClearsPendingRequests)
{
    CoreTest::ScopedConfig file;
    CConfig config;
    int last = 0;
    config.WriteSettings(false);
    config.WriteSettings(false);
    EXPECT_FALSE(config.OnHeartbeat(last));
    EXPECT_EQ(last, 2);
    // Covers the two deferred requests as well, so the count drops to 0 while the caller's
    // remembered 2 stays behind.
    config.WriteSettings(true);
    EXPECT_EQ(config.GetPendingWrites(), 0);
    // 0 against 2 differs, but nothing is pending: the tick brings the remembered value to 0 and
    // writes nothing.
    EXPECT_FALSE(config.OnHeartbeat(last));
    EXPECT_EQ(last, 0);
    EXPECT_FALSE(config.OnHeartbeat(last));

    // A read also clears the count.
    config.WriteSettings(false);
    // The fields now come from the file, so the earlier request has nothing left to save.
    config.ReadSettings();
    EXPECT_EQ(config.GetPendingWrites(), 0);
}

TEST(Config, ShutDownPerformsAPendingWriteOnly)
{
    CoreTest::ScopedConfig file;
    CConfig config;
    config.ShowTrayIcon = false;
    // A changed field alone is not enough; the count is 0, so the call leaves the file alone.
    config.WritePendingSettings();
    EXPECT_EQ(file.OnDiskValue(wxS("GlobalSettings/ShowTrayIcon")), wxS("<missing>")) << "nothing was pending";

    config.WriteSettings(false);
    // With one request pending it writes at once and does not wait for a quiet tick, as there may
    // be none left at shutdown.
    config.WritePendingSettings();
    EXPECT_EQ(file.OnDiskValue(wxS("GlobalSettings/ShowTrayIcon")), wxS("0"));
    EXPECT_EQ(config.GetPendingWrites(), 0);
}

TEST(Config, TheRefreshStepIsFlushedAtOnceWithWhatWasWrittenBefore)
{
    CoreTest::ScopedConfig file;
    // Static, so the step can be read before any CConfig exists; a missing key gives 0.
    EXPECT_EQ(CConfig::GetRefreshStep(), 0);
    CConfig config;
    // Leaves one deferred request open, to show below that storing the step does not use it up.
    config.WriteSettings(false);
    file.Config()->Write(wxS("Calendars/Count"), 3L); // written by another part, not flushed yet
    {
        // The step is logged at debug level, so the mask needs that bit for the line to be
        // captured.
        CoreTest::LogCapture log(LOG_DEFAULT_MASK | LOG_DEBUG);
        CConfig::SetRefreshStep(2);
        EXPECT_EQ(log.Lines(), (std::vector<std::string>{"DEBUG: Refresh step 2"}));
    }
    EXPECT_EQ(file.OnDiskValue(wxS("GlobalSettings/RefreshStep")), wxS("2"));
    // The flush covers the whole configuration object, so values that others wrote to it before
    // reach the disk together with the step.
    EXPECT_EQ(file.OnDiskValue(wxS("Calendars/Count")), wxS("3"));
    EXPECT_EQ(CConfig::GetRefreshStep(), 2);
    EXPECT_EQ(config.GetPendingWrites(), 1) << "the deferred count is not touched";
    // The current path is shared with the other users of the object and must be the root again.
    EXPECT_EQ(file.Config()->GetPath(), wxString());
}

TEST(Config, TheLanguageKeyUsesTheFilesNumbering)
{
    {
        CoreTest::ScopedConfig file;
        // GetLanguage reads the key itself without a CConfig. The block ends the empty file's
        // scope before the next file is installed.
        EXPECT_EQ(CConfig::GetLanguage(), 56);
    }
    CoreTest::ScopedConfig file("[GlobalSettings]\nLanguage=87\n");
    EXPECT_EQ(CConfig::GetLanguage(), 87);

    // Pairs of a number in the file and the toolkit's constant. The last two are numbers that
    // stand for no language and fall back to the default language.
    const std::pair<int, int> table[] = {
        {0, wxLANGUAGE_DEFAULT},      {56, wxLANGUAGE_ENGLISH}, {57, wxLANGUAGE_ENGLISH_UK},
        {58, wxLANGUAGE_ENGLISH_US},  {78, wxLANGUAGE_FRENCH},  {87, wxLANGUAGE_GERMAN},
        {52, wxLANGUAGE_CZECH},       {42, wxLANGUAGE_CATALAN}, {-1, wxLANGUAGE_DEFAULT},
        {100000, wxLANGUAGE_DEFAULT},
    };
    for (const auto& [number, language] : table) EXPECT_EQ(CConfig::ToToolkitLanguage(number), language) << number;
    EXPECT_EQ(CConfig::FromToolkitLanguage(wxLANGUAGE_GERMAN), 87);
    EXPECT_EQ(CConfig::FromToolkitLanguage(wxLANGUAGE_ENGLISH), 56);
    EXPECT_EQ(CConfig::FromToolkitLanguage(wxLANGUAGE_ENGLISH_US), 58);
    // Every number the table knows comes back from its language (synonyms give the first number).
    for (int number = 0; number < 240; ++number)
    {
        // Unknown numbers give the default language and are skipped; 0 is kept, because there the
        // default is the real meaning.
        const int language = CConfig::ToToolkitLanguage(number);
        if (language == wxLANGUAGE_DEFAULT && number != 0) continue;
        // Compares languages and not numbers: when two numbers share a language, the way back
        // gives the first of them, which must still lead to the same language.
        EXPECT_EQ(CConfig::ToToolkitLanguage(CConfig::FromToolkitLanguage(language)), language) << number;
    }
}

TEST(Config, ResetDeletesEverythingAndLeavesAnEmptyFile)
{
    // The Calendars group is not part of the CConfig fields, so it shows that the reset clears the
    // whole file.
    CoreTest::ScopedConfig file("[GlobalSettings]\nFirstRun=0\nMaxTooltipWidth=500\n[Calendars]\nCount=1\n");
    // The application object is shared by the tests, so its three folders are kept here and put
    // back right after the reset.
    const ProgramFolders previous{wxGetApp().GetPath(PATH_CONFIG), wxGetApp().GetPath(PATH_LOG),
                                  wxGetApp().GetPath(PATH_BACKUPS)};
    // Points the program at the temporary folder, so that a reset which works in the program's
    // folders finds the test's own.
    wxGetApp().SetFolders(ProgramFolders{file.Dir().Path(), file.Dir().Path(), file.Dir().Path()});
    CConfig::ResetSettings();
    wxGetApp().SetFolders(previous);

    EXPECT_TRUE(wxFileName::FileExists(file.Path()));
    EXPECT_EQ(::Test::ReadFile(file.Path()), "");
    // The object in memory has to be emptied along with the file, or the old groups would still be
    // read from it.
    EXPECT_FALSE(file.Config()->HasGroup(wxS("GlobalSettings")));
    CConfig config;
    config.ReadSettings();
    EXPECT_TRUE(config.FirstRun);
    EXPECT_EQ(config.MaxTooltipWidth, 400);
}

TEST(Config, TheDumpMasksSecretsAndLogsOtherLinesAsTheyAre)
{
    // Mixes keys that must be masked with near misses. TimeFormat contains %s to check that a line
    // is not used as a format string, and there is an empty line, which the dump drops.
    CoreTest::ScopedConfig file("[GlobalSettings]\nProxyPassword=rs:abc\nTimeFormat=%H:%M %s\n\n"
                                "[OnlineCalPlugin/cal-1]\nAuthToken=zzz\nFrob=1234\nClientSecret=s3\n"
                                "Comment=user Password=x\nCategories=Secret Santa\n");
    {
        CoreTest::LogCapture log(LOG_DEFAULT_MASK | LOG_VERBOSE | LOG_DEBUG);
        CConfig::DumpSettings(file.Path());
        // A masked line keeps its key and loses the whole value. Frob is masked although its name
        // gives no hint, and Comment because of the Password= inside its value; the word Secret
        // alone in the value of Categories does not hide it.
        EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                                   "--------SETTINGS--------",
                                   "[GlobalSettings]",
                                   "ProxyPassword=<REMOVED FROM LOG>",
                                   "TimeFormat=%H:%M %s",
                                   "[OnlineCalPlugin/cal-1]",
                                   "AuthToken=<REMOVED FROM LOG>",
                                   "Frob=<REMOVED FROM LOG>",
                                   "ClientSecret=<REMOVED FROM LOG>",
                                   "Comment=<REMOVED FROM LOG>",
                                   "Categories=Secret Santa",
                                   "------------------------",
                               }));
    }
    {
        // Without the debug bit not even the two frame lines are logged.
        CoreTest::LogCapture log(LOG_DEFAULT_MASK | LOG_VERBOSE);
        CConfig::DumpSettings(file.Path());
        EXPECT_TRUE(log.Lines().empty()) << "only with the debug bit";
    }
    {
        CoreTest::LogCapture log(LOG_DEFAULT_MASK | LOG_VERBOSE | LOG_DEBUG);
        // A file that does not exist gives an empty dump between the frame lines and no error
        // message.
        CConfig::DumpSettings(file.Dir() / wxS("missing.ini"));
        EXPECT_EQ(log.Lines(), (std::vector<std::string>{"--------SETTINGS--------", "------------------------"}));
    }
}

TEST(Config, TheGridFilterMatchesLabelsAndValuesIgnoringCase)
{
    // The frame owns the grid and the grid owns its properties, so the raw pointers need no
    // delete; destroying the frame at the end releases them all.
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxS("Filter"), wxDefaultPosition, wxSize(400, 400));
    auto* grid = new wxPropertyGrid(frame, wxID_ANY);
    wxPGProperty* general = grid->Append(new wxPropertyCategory(wxS("General")));
    wxPGProperty* time = grid->Append(new wxStringProperty(wxS("Time format"), wxPG_LABEL, wxS("%H:%M")));
    wxPGProperty* snap = grid->Append(new wxIntProperty(wxS("Snap distance"), wxPG_LABEL, 10));
    wxPGChoices days;
    days.Add(wxS("Sunday"), 1);
    days.Add(wxS("Saturday"), 64);
    // 65 is 1 plus 64, so both days are set. The property makes a child row for each choice, which
    // the loop below needs.
    wxPGProperty* weekend = grid->Append(new wxFlagsProperty(wxS("Weekend days"), wxPG_LABEL, days, 65));
    wxPGProperty* network = grid->Append(new wxPropertyCategory(wxS("Network")));
    // The value contains "snap" and the label does not, while for Snap distance it is the other
    // way round; one search text thus checks both places.
    wxPGProperty* proxy = grid->Append(new wxStringProperty(wxS("Proxy server"), wxPG_LABEL, wxS("SNAP.example")));
    frame->Show();

    auto shown = [&](wxPGProperty* property) { return !property->HasFlag(wxPG_PROP_HIDDEN); };
    // The expected visibility of the four rows after filtering by the text.
    struct Case
    {
        const char* text;
        bool time, snap, weekend, proxy;
    };
    // Besides the first case: "%h" finds the value %H:%M and shows that a percent sign is matched
    // literally, "days" finds a label, "nothing" hides the four rows, and the empty text brings
    // them all back.
    const Case cases[] = {
        {"SNAP", false, true, false, true}, // label of one, value of the other
        {"%h", true, false, false, false},       {"days", false, false, true, false},
        {"nothing", false, false, false, false}, {"", true, true, true, true},
    };
    for (const Case& c : cases)
    {
        // The grid is not reset between the cases, so each starts from what the last one hid.
        // After SNAP has hidden the time row, "%h" must show it again.
        CConfig::FilterPropertyGrid(grid, wxString(c.text));
        EXPECT_EQ(shown(time), c.time) << c.text;
        EXPECT_EQ(shown(snap), c.snap) << c.text;
        EXPECT_EQ(shown(weekend), c.weekend) << c.text;
        EXPECT_EQ(shown(proxy), c.proxy) << c.text;
        EXPECT_TRUE(shown(general) && shown(network)) << "categories stay: " << c.text;
        // Hiding and showing reach the children of a row.
        for (unsigned i = 0; i < weekend->GetChildCount(); ++i) EXPECT_EQ(shown(weekend->Item(i)), c.weekend) << c.text;
    }
    // A top-level window is destroyed this way and not by delete, so that the toolkit can finish
    // its pending events first.
    frame->Destroy();
}
