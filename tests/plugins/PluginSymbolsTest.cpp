// Tests of the plug-in boundary as the dynamic linker sees it: the program exports exactly the host
// functions of its export list, the iCalendar plug-in exactly its seven entry points, and every host
// function the plug-in needs is among the program's exports.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace
{
/// The dynamic symbols nm lists for the file with the option (names without version suffix).
std::set<std::string> DynamicSymbols(const wxString& file, const char* option)
{
    std::set<std::string> names;
    const std::string command = std::string("nm -D ") + option + " '" + std::string(file.utf8_str()) + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return names;
    char line[1024];
    while (fgets(line, sizeof line, pipe))
    {
        std::istringstream fields(line);
        std::string field, last;
        while (fields >> field) last = field;
        names.insert(last.substr(0, last.find('@')));
    }
    pclose(pipe);
    return names;
}

std::set<std::string> HostFunctions()
{
    std::set<std::string> names;
    std::ifstream list(std::string(SORVANDINE_TEST_SOURCE_DIR) + "/../Application/data/SorvandineExports.list");
    std::string line;
    while (std::getline(list, line))
        if (!line.empty() && line[0] != '#') names.insert(line);
    return names;
}

const wxString PROGRAM = ::Test::ProgramDir() + wxS("Sorvandine2");
const wxString PLUGIN = ::Test::ProgramDir() + wxS("plugins/IcsFilePlugin.so");
const wxString INI_PLUGIN = ::Test::ProgramDir() + wxS("plugins/KeyFilePlugin.so");
} // namespace

TEST(PluginSymbols, TheProgramExportsExactlyTheFourteenHostFunctions)
{
    const std::set<std::string> expected = HostFunctions();
    EXPECT_EQ(expected.size(), 14u);
    EXPECT_EQ(DynamicSymbols(PROGRAM, "--defined-only"), expected);
}

TEST(PluginSymbols, ThePluginExportsExactlyItsSevenEntryPoints)
{
    const std::set<std::string> expected = {"CreateCalendarHandler", "GetPluginAuthor",  "GetPluginName",
                                            "GetPluginSupportFlags", "GetPluginVersion", "Initialize",
                                            "Uninitialize"};
    for (const wxString& plugin : {PLUGIN, INI_PLUGIN})
        EXPECT_EQ(DynamicSymbols(plugin, "--defined-only"), expected) << plugin;
}

TEST(PluginSymbols, EveryHostFunctionThePluginCallsIsExported)
{
    const std::set<std::string> exported = HostFunctions();
    std::set<std::string> used;
    for (const std::string& name : DynamicSymbols(PLUGIN, "--undefined-only"))
        if (name.rfind("Sorvandine_", 0) == 0) used.insert(name);
    EXPECT_EQ(used, (std::set<std::string>{"Sorvandine_AddComponent", "Sorvandine_CreateGUID", "Sorvandine_GetPath",
                                           "Sorvandine_Log", "Sorvandine_Message", "Sorvandine_ReloadComponents"}));
    for (const std::string& name : used) EXPECT_EQ(exported.count(name), 1u) << name;
    // The importer only logs.
    std::set<std::string> usedByImporter;
    for (const std::string& name : DynamicSymbols(INI_PLUGIN, "--undefined-only"))
        if (name.rfind("Sorvandine_", 0) == 0) usedByImporter.insert(name);
    EXPECT_EQ(usedByImporter, std::set<std::string>{"Sorvandine_Log"});
}
