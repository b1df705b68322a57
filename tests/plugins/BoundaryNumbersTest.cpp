// Tests of the numbers of the plug-in boundary: host and plug-ins take them from the one exports
// header, and plug-ins built earlier depend on their values, so each name keeps its number; the
// iCalendar plug-in carries the program's build.
#include "CalendarHandler.h"
#include "data/SorvandineExports.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/dynlib.h>

TEST(BoundaryNumbers, EveryNameKeepsItsValue)
{
    struct Number
    {
        const char* name;
        int value;
        int expected;
    };
    const Number numbers[] = {
        {"PATH_PROGRAM", PATH_PROGRAM, 0},
        {"PATH_RESOURCES", PATH_RESOURCES, 1},
        {"PATH_SKINS", PATH_SKINS, 2},
        {"PATH_USER_SKINS", PATH_USER_SKINS, 3},
        {"PATH_PLUGINS", PATH_PLUGINS, 4},
        {"PATH_LOCALE", PATH_LOCALE, 5},
        {"PATH_USER_LOCALE", PATH_USER_LOCALE, 6},
        {"PATH_SCRIPTS", PATH_SCRIPTS, 7},
        {"PATH_CONFIG", PATH_CONFIG, 8},
        {"PATH_LOG", PATH_LOG, 9},
        {"PATH_BACKUPS", PATH_BACKUPS, 10},
        {"LOG_ERROR", LOG_ERROR, 1},
        {"LOG_WARNING", LOG_WARNING, 2},
        {"LOG_INFO", LOG_INFO, 4},
        {"LOG_VERBOSE", LOG_VERBOSE, 8},
        {"LOG_DEBUG", LOG_DEBUG, 16},
        {"MODE_WRITE", MODE_WRITE, 0x1},
        {"MODE_OVERWRITE", MODE_OVERWRITE, 0x2},
        {"MODE_DELETE", MODE_DELETE, 0x4},
        {"MODE_MOVE", MODE_MOVE, 0x8},
        {"MODE_FROM_SOURCE", MODE_FROM_SOURCE, 0x8000},
        {"MessageStyle::YES", MessageStyle::YES, 0x2},
        {"MessageStyle::OK", MessageStyle::OK, 0x4},
        {"MessageStyle::NO", MessageStyle::NO, 0x8},
        {"MessageStyle::CANCEL", MessageStyle::CANCEL, 0x10},
        {"MessageStyle::ICON_WARNING", MessageStyle::ICON_WARNING, 0x100},
        {"MessageStyle::ICON_ERROR", MessageStyle::ICON_ERROR, 0x200},
        {"MessageStyle::ICON_QUESTION", MessageStyle::ICON_QUESTION, 0x400},
        {"MessageStyle::ICON_INFORMATION", MessageStyle::ICON_INFORMATION, 0x800},
        {"MessageStyle::ICON_MASK", MessageStyle::ICON_MASK, 0xF00},
    };
    for (const Number& number : numbers) EXPECT_EQ(number.value, number.expected) << number.name;
}

TEST(BoundaryNumbers, TheICalendarPluginCarriesTheProgramsBuild)
{
    wxDynamicLibrary plugin(::Test::ProgramDir() + wxS("plugins/IcsFilePlugin.so"), wxDL_NOW | wxDL_QUIET);
    ASSERT_TRUE(plugin.IsLoaded());
    auto version = reinterpret_cast<GetPluginVersionFunc>(plugin.GetSymbol(wxS("GetPluginVersion")));
    ASSERT_NE(version, nullptr);
    // Version 1.4 of the plug-in (its PRODID says so too), with the build of the program that loads it.
    EXPECT_EQ(version(), (1 << 28) | (4 << 16) | SORVANDINE_BUILD);
}
