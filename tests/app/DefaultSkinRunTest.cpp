// Tests of a first run of the real program: the default skin's windows are made, named and shown on a
// display of the test's own, with a compositor and without one.
#include "app/ProgramRun.h"
#include "support/PrivateDisplay.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
/// The lines of xwininfo's tree of the display that name a window with the title.
std::vector<std::string> TreeLinesNaming(const std::string& tree, const std::string& title)
{
    std::vector<std::string> lines;
    std::istringstream in(tree);
    for (std::string line; std::getline(in, line);)
        if (line.find("\"" + title + "\"") != std::string::npos) lines.push_back(line);
    return lines;
}

/// The window id (hexadecimal, as xwininfo writes it) at the start of a tree line.
std::string WindowIdOf(const std::string& line)
{
    const size_t start = line.find("0x");
    return start == std::string::npos ? std::string() : line.substr(start, line.find(' ', start) - start);
}
} // namespace

TEST(DefaultSkinRun, AFirstRunShowsTheDefaultSkinsWindowsWithTheirTitles)
{
    for (const auto profile : {::Test::PrivateDisplay::BARE, ::Test::PrivateDisplay::COMPOSITED})
    {
        SCOPED_TRACE(profile == ::Test::PrivateDisplay::BARE ? "bare display" : "with a compositor");
        ::Test::PrivateDisplay display(profile);
        ASSERT_TRUE(display.Ready()) << display.Error();
        ProgramRun run;
        run.SetDisplay(display.Name());
        std::string tree;
        std::vector<std::string> states;
        const std::vector<std::string> titles = {"Calendar .:. Sorvandine2", "Event List .:. Sorvandine2",
                                                 "Todo List .:. Sorvandine2"};
        bool started = false;
        run.Run({}, "", SIGTERM, &started, "Sorvandine2 started",
                [&](int)
                {
                    tree = ::Test::CommandOutput("xwininfo -display " + display.Name() + " -root -tree");
                    for (const std::string& title : titles)
                    {
                        const std::vector<std::string> lines = TreeLinesNaming(tree, title);
                        states.push_back(lines.size() == 1
                                             ? ::Test::CommandOutput("xwininfo -display " + display.Name() + " -id " +
                                                                     WindowIdOf(lines.front()))
                                             : std::string());
                    }
                });
        ASSERT_TRUE(started) << run.Log();
        ASSERT_EQ(states.size(), titles.size());
        for (size_t i = 0; i < titles.size(); ++i)
        {
            SCOPED_TRACE(titles[i]);
            EXPECT_EQ(TreeLinesNaming(tree, titles[i]).size(), 1u) << tree;
            EXPECT_NE(states[i].find("Map State: IsViewable"), std::string::npos) << states[i];
            EXPECT_NE(states[i].find("Width: 238"), std::string::npos) << states[i];
        }
        EXPECT_EQ(TreeLinesNaming(tree, "Tooltip .:. Sorvandine2").size(), 1u) << tree;
        EXPECT_EQ(TreeLinesNaming(tree, "Alarm .:. Sorvandine2").size(), 1u) << tree;
        EXPECT_TRUE(run.Messages().empty()) << run.Messages();
    }
}
