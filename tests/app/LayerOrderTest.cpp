// Tests of the layer order: a source folder of the program includes only its own folder and the
// folders below it (platform, core, data, skin, windows, dialogs, app). The handler base the plug-ins
// share sits with the calendar data. Inside windows/ the sub-folders keep an order of their own (shell,
// items, special, lists, build), and only build/ reads skins. No source file defines methods of a class
// that a header of another folder declares.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
/// The layers, lowest first.
const std::vector<std::string> LAYERS = {"platform", "core", "data", "skin", "windows", "dialogs", "app"};
/// The sub-folders of windows/, lowest first: the window shell, the item kinds, the special windows, the
/// lists and calendar, and what builds windows from a skin.
const std::vector<std::string> ROOMS = {"shell", "items", "special", "lists", "build"};
/// The skin readers: inside windows/ only build/ includes them.
const std::vector<std::string> SKIN_READERS = {"skin/SkinXML.h", "skin/SkinIni.h", "skin/SkinManager.h",
                                               "skin/SkinInfo.h", "skin/SkinArchiveFSHandler.h"};

/// Folders outside Application/ whose headers the program includes by bare name, with their layer.
struct SharedFolder
{
    fs::path folder;
    std::string layer;
};

int IndexIn(const std::vector<std::string>& order, const std::string& name)
{
    const auto found = std::find(order.begin(), order.end(), name);
    return found == order.end() ? -1 : static_cast<int>(found - order.begin());
}

int LayerIndex(const std::string& layer) { return IndexIn(LAYERS, layer); }

/// The .h and .cpp files of a folder and of its sub-folders, in name order.
std::vector<fs::path> SourceFiles(const fs::path& folder)
{
    std::vector<fs::path> files;
    if (!fs::is_directory(folder)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
    {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".h" || extension == ".cpp")) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

/// The room of windows/ a path lies in ("windows/lists/ItemList.h" or a file under
/// Application/windows/lists), empty for any other path.
std::string RoomOf(const fs::path& relative)
{
    auto part = relative.begin();
    if (part == relative.end() || *part != "windows" || ++part == relative.end()) return std::string();
    return IndexIn(ROOMS, part->string()) >= 0 ? part->string() : std::string();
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
        for (const fs::path& file : SourceFiles(folder))
        {
            // The room of a file of windows/: its includes of other rooms run down their order too.
            const std::string room =
                layer == "windows" ? RoomOf(fs::path("windows") / fs::relative(file, folder)) : std::string();
            if (layer == "windows" && room.empty())
                violations.push_back(file.filename().string() + " (windows/ outside its sub-folders)");
            std::ifstream in(file);
            std::string line;
            std::smatch match;
            while (std::getline(in, line))
            {
                if (!std::regex_search(line, match, INCLUDE)) continue;
                const std::string include = match[1];
                const std::string target = TargetLayer(application, layer, file.parent_path(), shared, include);
                const std::string name = file.filename().string() + ": " + include;
                if (!target.empty() && LayerIndex(target) > LayerIndex(layer))
                    violations.push_back(name + " (" + layer + " -> " + target + ")");
                if (room.empty()) continue;
                const std::string targetRoom = RoomOf(include);
                if (!targetRoom.empty() && IndexIn(ROOMS, targetRoom) > IndexIn(ROOMS, room))
                    violations.push_back(name + " (windows/" + room + " -> windows/" + targetRoom + ")");
                if (room != "build" && IndexIn(SKIN_READERS, include) >= 0)
                    violations.push_back(name + " (windows/" + room + " reads skins)");
            }
        }
    }
    return violations;
}

/// The classes (and structs) that the headers of the folders define, by name, with the folder of the
/// header (relative to its root, e.g. "windows/lists"). Forward declarations do not count.
std::map<std::string, std::string> DeclaringFolders(const std::vector<std::pair<fs::path, fs::path>>& roots)
{
    static const std::regex CLASS(R"re(^\s*(?:class|struct)\s+(C\w+)\b[^;]*$)re");
    std::map<std::string, std::string> folders;
    for (const auto& [root, folder] : roots)
        for (const fs::path& file : SourceFiles(folder))
        {
            if (file.extension() != ".h") continue;
            std::ifstream in(file);
            std::string line;
            std::smatch match;
            while (std::getline(in, line))
                if (std::regex_search(line, match, CLASS))
                    folders.emplace(match[1], fs::relative(file.parent_path(), root).generic_string());
        }
    return folders;
}

/// Every definition of a member of a class (CName::...) in a source file of another folder than the
/// header that declares the class, as "file: CName (folder -> folder)", once per file and class.
std::vector<std::string> FindForeignDefinitions(const fs::path& application, const std::vector<SharedFolder>& shared)
{
    std::vector<std::pair<fs::path, fs::path>> roots;
    for (const std::string& layer : LAYERS) roots.emplace_back(application, application / layer);
    for (const SharedFolder& folder : shared) roots.emplace_back(folder.folder.parent_path(), folder.folder);
    const std::map<std::string, std::string> declared = DeclaringFolders(roots);

    // A definition starts at the line's beginning: an optional return type, then "CName::" (nested
    // names allowed) and the member's name followed by "(" or, for static data, "=" or "{".
    static const std::regex DEFINITION(R"re(^(?:[\w:<>,*&]+\s+)*(C\w+)::(?:\w+::)*~?\w+\s*(?:\(|=|\{))re");
    std::vector<std::string> violations;
    for (const auto& [root, folder] : roots)
        for (const fs::path& file : SourceFiles(folder))
        {
            if (file.extension() != ".cpp") continue;
            const std::string here = fs::relative(file.parent_path(), root).generic_string();
            std::set<std::string> reported;
            std::ifstream in(file);
            std::string line;
            std::smatch match;
            while (std::getline(in, line))
            {
                if (!std::regex_search(line, match, DEFINITION)) continue;
                const auto found = declared.find(match[1]);
                if (found == declared.end() || found->second == here || !reported.insert(match[1]).second) continue;
                violations.push_back(file.filename().string() + ": " + match[1].str() + " (" + here + " -> " +
                                     found->second + ")");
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

TEST(LayerOrder, EveryClassIsDefinedInTheFolderOfItsHeader)
{
    const fs::path source = fs::path(SORVANDINE_TEST_SOURCE_DIR).parent_path();
    ASSERT_TRUE(fs::is_directory(source / "Application" / "core"));
    const std::vector<std::string> violations =
        FindForeignDefinitions(source / "Application", {{source / "Plugins" / "common", "data"}});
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
    Write(application / "windows" / "shell" / "Window.h", "#pragma once\n");
    Write(application / "app" / "App.cpp", "#include \"windows/shell/Window.h\"\n#include \"data/Store.h\"\n");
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

TEST(LayerOrder, AnIncludeAgainstTheOrderOfTheWindowFoldersIsReported)
{
    ::Test::TempDir temp;
    const fs::path application = fs::path(temp.Path().ToStdString()) / "Application";
    const fs::path windows = application / "windows";
    Write(application / "skin" / "Skin.h", "#pragma once\n");
    Write(application / "skin" / "SkinXML.h", "#include \"skin/Skin.h\"\n");
    Write(windows / "shell" / "Window.h", "#include \"skin/Skin.h\"\n#include \"Shape.h\"\n");
    Write(windows / "shell" / "Shape.h", "#pragma once\n");
    Write(windows / "items" / "Image.h", "#include \"windows/shell/Window.h\"\n");
    Write(windows / "special" / "Alarm.h", "#include \"windows/shell/Window.h\"\n");
    Write(windows / "lists" / "List.h", "#include \"windows/items/Image.h\"\n#include \"windows/special/Alarm.h\"\n");
    Write(windows / "build" / "Builder.cpp", "#include \"skin/SkinXML.h\"\n#include \"windows/lists/List.h\"\n");
    EXPECT_EQ(Join(FindLayerViolations(application, {})), "");

    // An item that includes a list, the shell that includes an item, a list that reads the skin's
    // description, and a file left in windows/ outside the sub-folders.
    Write(windows / "items" / "Text.cpp", "#include \"windows/items/Image.h\"\n#include \"windows/lists/List.h\"\n");
    Write(windows / "shell" / "Window.cpp", "#include \"Window.h\"\n#include \"windows/items/Image.h\"\n");
    Write(windows / "lists" / "Calendar.cpp", "#include \"skin/Skin.h\"\n#include \"skin/SkinXML.h\"\n");
    Write(windows / "Loose.h", "#pragma once\n");
    EXPECT_EQ(Join(FindLayerViolations(application, {})),
              "Loose.h (windows/ outside its sub-folders)\n"
              "Text.cpp: windows/lists/List.h (windows/items -> windows/lists)\n"
              "Calendar.cpp: skin/SkinXML.h (windows/lists reads skins)\n"
              "Window.cpp: windows/items/Image.h (windows/shell -> windows/items)\n");
}

TEST(LayerOrder, AMethodDefinedOutsideTheFolderOfItsClassIsReported)
{
    ::Test::TempDir temp;
    const fs::path root(temp.Path().ToStdString());
    const fs::path application = root / "Application";
    const fs::path shared = root / "common";
    Write(application / "skin" / "Skin.h",
          "class CSkin\n{\n};\nclass CSkinXML : public CSkin\n{\n    class CurrentWindow\n    {\n    };\n};\n");
    Write(application / "skin" / "Skin.cpp", "CSkinXML::CSkinXML() {}\nbool CSkinXML::Read(bool "
                                             "infoOnly)\n{\n}\nCSkinXML::CurrentWindow::~CurrentWindow() {}\n");
    Write(application / "windows" / "lists" / "List.h", "struct CListRow\n{\n};\nclass CItemList;\n");
    Write(application / "windows" / "lists" / "List.cpp", "const int CListRow::LIMIT = 3;\n");
    Write(shared / "Handler.h", "class CHandler\n{\n};\n");
    Write(shared / "Handler.cpp", "CHandler::~CHandler() = default;\n");
    // Calls, qualified names in bodies and types of free functions are no definitions.
    Write(application / "app" / "App.cpp",
          "CSkinXML::CurrentWindow Make();\nvoid Run()\n{\n    CSkinXML::Read(true);\n    x = CListRow::LIMIT;\n}\n");
    const std::vector<SharedFolder> folders = {{shared, "data"}};
    EXPECT_EQ(Join(FindForeignDefinitions(application, folders)), "");

    Write(application / "windows" / "build" / "SkinXMLWindows.cpp",
          "CWindow* CSkinXML::CreateWindow(const wxString& id)\n{\n}\nvoid CSkinXML::ReadItems() {}\n");
    // A base skin's window factory beside the builders is still the skin's.
    Write(application / "windows" / "build" / "SkinWindows.cpp",
          "std::unique_ptr<CWindowContainer> CSkin::CreateWindow(const wxString&) { return nullptr; }\n");
    Write(application / "windows" / "shell" / "Row.cpp", "int CListRow::Height() const { return 1; }\n");
    Write(application / "data" / "Store.cpp", "CHandler::CHandler() {}\n");
    Write(application / "app" / "Refresh.cpp", "CSkinXML::CurrentWindow::CurrentWindow(CSkinXML& skin) {}\n");
    EXPECT_EQ(Join(FindForeignDefinitions(application, folders)),
              "Store.cpp: CHandler (data -> common)\n"
              "SkinWindows.cpp: CSkin (windows/build -> skin)\n"
              "SkinXMLWindows.cpp: CSkinXML (windows/build -> skin)\n"
              "Row.cpp: CListRow (windows/shell -> windows/lists)\n"
              "Refresh.cpp: CSkinXML (app -> skin)\n");
}
