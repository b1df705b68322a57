// Tests of the layer order: a source folder of the program includes only its own folder and the
// folders below it (platform, core, data, skin, windows, dialogs, app). The handler base the plug-ins
// share sits with the calendar data.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
/// The layers, lowest first.
const std::vector<std::string> LAYERS = {"platform", "core", "data", "skin", "windows", "dialogs", "app"};

/// Folders outside Application/ whose headers the program includes by bare name, with their layer.
struct SharedFolder
{
    fs::path folder;
    std::string layer;
};

int LayerIndex(const std::string& layer)
{
    const auto found = std::find(LAYERS.begin(), LAYERS.end(), layer);
    return found == LAYERS.end() ? -1 : static_cast<int>(found - LAYERS.begin());
}

/// The layer an include names: "folder/..." names that folder; a bare name is found beside the file,
/// then in the shared folders. Empty for a file of no layer (a system or library header).
std::string TargetLayer(const fs::path& application, const std::string& sourceLayer, const fs::path& sourceFolder,
                        const std::vector<SharedFolder>& shared, const std::string& include)
{
    const size_t slash = include.find('/');
    if (slash != std::string::npos)
    {
        const std::string folder = include.substr(0, slash);
        return LayerIndex(folder) >= 0 && fs::exists(application / include) ? folder : std::string();
    }
    if (fs::exists(sourceFolder / include)) return sourceLayer;
    for (const SharedFolder& candidate : shared)
        if (fs::exists(candidate.folder / include)) return candidate.layer;
    return std::string();
}

/// Every include of the tree that runs against the order, as "file: include (layer -> layer)".
std::vector<std::string> FindLayerViolations(const fs::path& application, const std::vector<SharedFolder>& shared)
{
    std::vector<std::pair<fs::path, std::string>> folders;
    for (const std::string& layer : LAYERS) folders.emplace_back(application / layer, layer);
    for (const SharedFolder& folder : shared) folders.emplace_back(folder.folder, folder.layer);

    static const std::regex INCLUDE(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> violations;
    for (const auto& [folder, layer] : folders)
    {
        if (!fs::is_directory(folder)) continue;
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder))
        {
            const std::string extension = entry.path().extension().string();
            if (entry.is_regular_file() && (extension == ".h" || extension == ".cpp")) files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files)
        {
            std::ifstream in(file);
            std::string line;
            std::smatch match;
            while (std::getline(in, line))
            {
                if (!std::regex_search(line, match, INCLUDE)) continue;
                const std::string target = TargetLayer(application, layer, folder, shared, match[1]);
                if (!target.empty() && LayerIndex(target) > LayerIndex(layer))
                    violations.push_back(file.filename().string() + ": " + match[1].str() + " (" + layer + " -> " +
                                         target + ")");
            }
        }
    }
    return violations;
}

std::string Join(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

void Write(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}
} // namespace

TEST(LayerOrder, EveryIncludeOfTheProgramRunsDownTheLayers)
{
    const fs::path source = fs::path(SORVANDINE_TEST_SOURCE_DIR).parent_path();
    ASSERT_TRUE(fs::is_directory(source / "Application" / "core"));
    const std::vector<std::string> violations =
        FindLayerViolations(source / "Application", {{source / "Plugins" / "common", "data"}});
    EXPECT_TRUE(violations.empty()) << Join(violations);
}

TEST(LayerOrder, AnIncludeAgainstTheOrderIsReported)
{
    ::Test::TempDir temp;
    const fs::path root(temp.Path().ToStdString());
    const fs::path application = root / "Application";
    const fs::path shared = root / "common";
    Write(application / "platform" / "Files.h", "#pragma once\n");
    Write(application / "core" / "Log.h", "#include \"platform/Files.h\"\n#include <wx/string.h>\n");
    Write(application / "data" / "Store.h", "#include \"core/Log.h\"\n#include \"Handler.h\"\n");
    Write(shared / "Handler.h", "#include \"Exports.h\"\n");
    Write(application / "data" / "Exports.h", "#pragma once\n");
    Write(application / "windows" / "Window.h", "#pragma once\n");
    Write(application / "app" / "App.cpp", "#include \"windows/Window.h\"\n#include \"data/Store.h\"\n");
    const std::vector<SharedFolder> folders = {{shared, "data"}};
    EXPECT_EQ(Join(FindLayerViolations(application, folders)), "");

    // Each of these runs up the order: by folder, by a bare name found beside the file or in a shared
    // folder of a higher layer, and from inside the shared folder.
    Write(application / "core" / "Config.cpp", "#include \"core/Log.h\"\n  #  include \"data/Store.h\"\n");
    Write(application / "platform" / "Bad.cpp", "#include \"Files.h\"\n#include \"core/Log.h\"\n");
    Write(application / "skin" / "Skin.h", "#pragma once\n");
    Write(shared / "Skinned.h", "#include \"skin/Skin.h\"\n");
    EXPECT_EQ(Join(FindLayerViolations(application, folders)), "Bad.cpp: core/Log.h (platform -> core)\n"
                                                               "Config.cpp: data/Store.h (core -> data)\n"
                                                               "Skinned.h: skin/Skin.h (data -> skin)\n");
}
