// Tests of per-window settings: the lookup order, setting defaults and overrides, reading overrides
// from the file (names in any case, values that do not parse) and writing them.
#include "CoreTestSupport.h"
#include "core/Config.h"
#include "core/WindowSetting.h"

#include <gtest/gtest.h>

// Checks how a CWindowSetting keeps one default value plus overrides for pairs of skin and window,
// and how both travel to and from the configuration file. Init names the key and sets the built-in
// default, so it comes before Read, Set and Write; Read then replaces the default and adds
// overrides from the file. Get tries the exact pair, then the window without a skin, then the
// default, while IsSet looks at the exact pair only. Tests that touch the file first create a
// ScopedConfig, whose content the settings read and write. The last test goes through CConfig,
// whose helpers store their values in such settings.
TEST(WindowSetting, LookupTakesExactSkinAndWindowThenTheWindowThenTheDefault)
{
    CoreTest::ScopedConfig file("[DefaultSettings]\nWeekendDays=1\n[OverriddenSettings/Shadow4/Calendar]\n"
                                "WeekendDays=65\n");
    CWindowSetting<int> setting;
    // The built-in default, 65, differs from the stored default, 1. The rows expecting 1 therefore
    // show that Read replaced it, and the rows expecting 65 that the override was found.
    setting.Init(wxS("WeekendDays"), 65);
    setting.Read();
    struct Case
    {
        const char* skin;
        const char* window;
        int expected;
    };
    // Skin and window must both match, ignoring case. A number suffix belongs to the window name
    // here, so "Calendar.2" does not share the override of "Calendar" and gets the default 1.
    const Case cases[] = {
        {"Shadow4", "Calendar", 65},
        {"shadow4", "CALENDAR", 65},
        {"Other", "Calendar", 1},
        {"Shadow4", "", 1},
        {"", "", 1},
        {"Shadow4", "Calendar.2", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(setting.Get(wxString(c.skin), wxString(c.window)), c.expected) << c.skin << "/" << c.window;
    EXPECT_TRUE(setting.IsSet(wxS("SHADOW4"), wxS("calendar")));
    EXPECT_EQ(file.Config()->GetPath(), wxString()) << "the root is current again";
}

TEST(WindowSetting, AnOverrideWithoutSkinServesEverySkinOfThatWindow)
{
    CWindowSetting<int> setting;
    setting.Init(wxS("FirstWeekday"), 1);
    setting.Set(wxString(), wxS("Calendar"), 2);
    EXPECT_EQ(setting.Get(wxS("AnySkin"), wxS("Calendar")), 2);
    EXPECT_EQ(setting.Get(wxS("AnySkin"), wxS("List")), 1);
    EXPECT_FALSE(setting.IsSet(wxS("AnySkin"), wxS("Calendar"))) << "the fallback is no override of the pair";

    // Zero is a value like any other: it must win over the 2 of the fallback and not be taken for
    // "no override".
    setting.Set(wxS("AnySkin"), wxS("Calendar"), 0);
    EXPECT_EQ(setting.Get(wxS("anyskin"), wxS("calendar")), 0) << "the exact pair wins";
    EXPECT_EQ(setting.Get(wxS("Other"), wxS("Calendar")), 2);
    EXPECT_TRUE(setting.IsSet(wxS("AnySkin"), wxS("Calendar")));
}

TEST(WindowSetting, SettingWithoutAWindowChangesTheDefaultOnly)
{
    CWindowSetting<bool> setting;
    setting.Init(wxS("ShowTooltips"), true);
    // Equal to the default at this moment, yet it must be stored as an override: the next call
    // turns the default to false, and Clock has to stay true.
    setting.Set(wxS("Skin"), wxS("Clock"), true);
    // Without a window the skin is ignored and the default itself changes, for every skin.
    setting.Set(wxS("IgnoredSkin"), wxString(), false);
    EXPECT_FALSE(setting.Get(wxS("Skin"), wxS("Calendar")));
    EXPECT_FALSE(setting.Get(wxString(), wxString()));
    EXPECT_TRUE(setting.Get(wxS("Skin"), wxS("Clock")));
    EXPECT_FALSE(setting.IsSet(wxS("IgnoredSkin"), wxString()));

    // Setting an override to the default keeps it; only Init drops overrides.
    setting.Set(wxS("Skin"), wxS("Clock"), false);
    EXPECT_TRUE(setting.IsSet(wxS("Skin"), wxS("Clock")));
    setting.Init(wxS("ShowTooltips"), true);
    EXPECT_FALSE(setting.IsSet(wxS("Skin"), wxS("Clock")));
    // This true comes from the default that Init has just set again, no longer from an override.
    EXPECT_TRUE(setting.Get(wxS("Skin"), wxS("Clock")));
}

TEST(WindowSetting, StoredTextsThatDoNotParseGiveTheBuiltInDefault)
{
    CoreTest::ScopedConfig file("[DefaultSettings]\nSnapDistance=20\nSnapCenter=maybe\n"
                                "[OverriddenSettings/Skin/Win]\nSnapDistance=abc\nSnapCenter=1\n"
                                "[OverriddenSettings/Skin/Other]\nFadeDelay=5\n");
    // Three values are in play: 10 built in, 20 stored as the default and the unreadable "abc" for
    // one window. The unreadable override falls back to 10, not to 20.
    CWindowSetting<int> distance;
    distance.Init(wxS("SnapDistance"), 10);
    distance.Read();
    EXPECT_EQ(distance.Get(wxString(), wxString()), 20);
    EXPECT_EQ(distance.Get(wxS("Skin"), wxS("Win")), 10) << "the built-in default, not the default value";
    EXPECT_FALSE(distance.IsSet(wxS("Skin"), wxS("Other"))) << "a window group without the key has no override";

    CWindowSetting<bool> center;
    center.Init(wxS("SnapCenter"), false);
    center.Read();
    // The stored default "maybe" does not parse either, so the built-in false stays.
    EXPECT_FALSE(center.Get(wxString(), wxString()));
    EXPECT_TRUE(center.Get(wxS("Skin"), wxS("Win")));
}

TEST(WindowSetting, WriteStoresTheDefaultAndEveryOverride)
{
    CoreTest::ScopedConfig file;
    CWindowSetting<wxString> setting;
    setting.Init(wxS("CalendarFilter"), wxString());
    setting.Set(wxS("Skin"), wxS("List"), wxS("cal-1;cal-2"));
    setting.Set(wxS("Skin/Variant"), wxS("a/b"), wxS("cal-3"));
    setting.Write();
    // The values are compared with the file on disk, so pending changes have to be written out
    // first.
    file.Config()->Flush();
    // An absent key would read as "<missing>", so the empty text shows that the key itself was
    // written.
    EXPECT_EQ(file.OnDiskValue(wxS("DefaultSettings/CalendarFilter")), wxString()) << "written even when default";
    EXPECT_EQ(file.OnDiskValue(wxS("OverriddenSettings/Skin/List/CalendarFilter")), wxS("cal-1;cal-2"));
    // A slash separates groups in a configuration path. Unescaped, "Skin/Variant" would become two
    // nested groups, and the levels for skin and window could no longer be told apart.
    EXPECT_EQ(file.OnDiskValue(wxS("OverriddenSettings/Skin_#FS#_Variant/a_#FS#_b/CalendarFilter")), wxS("cal-3"));

    // A slash in a skin or window name survives the file.
    CWindowSetting<wxString> reread;
    // A second object holds none of the values set above, so what it returns must come from Read,
    // with the names unescaped again.
    reread.Init(wxS("CalendarFilter"), wxString());
    reread.Read();
    EXPECT_EQ(reread.Get(wxS("Skin/Variant"), wxS("a/b")), wxS("cal-3"));
    EXPECT_EQ(reread.Get(wxS("Skin"), wxS("List")), wxS("cal-1;cal-2"));
    EXPECT_EQ(file.Config()->GetPath(), wxString());
}

TEST(WindowSetting, ConfigHelpersReachTheirSettings)
{
    CoreTest::ScopedConfig file;
    CConfig config;
    config.SetWindowPosition(wxS("Skin"), wxS("Calendar"), wxPoint(10, 20));
    config.SetWindowSize(wxS("Dialog"), wxS("Manager"), wxSize(640, 480));
    config.SetTodoListSorting(wxS("Skin"), wxS("Tasks"), 3, true);
    // The last argument chooses between two separate sort orders, so this 5 must not replace the 3
    // stored just before.
    config.SetTodoListSorting(wxS("Skin"), wxS("Tasks"), 5, false);
    // A default path is kept as an override too, with "Path" in place of the skin and the kind of
    // file in place of the window, as the group checked below shows.
    config.SetDefaultPath(wxS("CalendarFile"), wxS("/home/someone/calendars"));

    EXPECT_EQ(config.GetWindowPosition(wxS("skin"), wxS("calendar")), wxPoint(10, 20));
    // A window without a stored position gets -1 for both coordinates, the values wxWidgets uses
    // for "no position given".
    EXPECT_EQ(config.GetWindowPosition(wxS("Skin"), wxS("Other")), wxPoint(-1, -1));
    EXPECT_EQ(config.GetWindowSize(wxS("Dialog"), wxS("Manager")), wxSize(640, 480));
    // Width and height live in separate settings, so the width can be read directly from its own.
    EXPECT_EQ(config.WindowSizeX.Get(wxS("Dialog"), wxS("Manager")), 640);
    EXPECT_EQ(config.GetTodoListSorting(wxS("Skin"), wxS("Tasks"), true), 3);
    EXPECT_EQ(config.GetTodoListSorting(wxS("Skin"), wxS("Tasks"), false), 5);
    EXPECT_EQ(config.GetDefaultPath(wxS("CalendarFile")), wxS("/home/someone/calendars"));
    EXPECT_EQ(config.GetDefaultPath(wxS("AlarmFile")), wxString());

    EXPECT_EQ(file.OnDiskValue(wxS("OverriddenSettings/Path/CalendarFile/DefaultPath")), wxS("<missing>"))
        << "the helpers write nothing";
    // Until this call the values exist in memory only; afterwards they are found on disk without a
    // separate flush by the test.
    config.WriteSettings(true);
    EXPECT_EQ(file.OnDiskValue(wxS("OverriddenSettings/Path/CalendarFile/DefaultPath")),
              wxS("/home/someone/calendars"));
    // The second sort order has its own key, with a 2 at the end of the name.
    EXPECT_EQ(file.OnDiskValue(wxS("OverriddenSettings/Skin/Tasks/TodoListSorting2")), wxS("5"));
}
