// Tests of reading the calendar node of skin.xml: its attributes, the layer groups of its sub-nodes and
// its own categories, read from small skins on disk.
#include "skin/SkinXMLTestSupport.h"
#include "windows/WindowTestItems.h"

#include "windows/lists/ItemCalendar.h"
#include "windows/shell/WindowContainer.h"
#include "core/LogLevel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using ::Test::Text;
} // namespace

// Writes each case as a one-window skin in a folder, reads it from disk, then compares the
// warnings and the values the calendar answers through Get. Just the pairs a case lists are
// checked, so a case proves nothing about the keys it leaves out.
TEST(SkinXMLCalendar, AttributesAndSubNodes)
{
    // Declared before the skins and windows below, so it is destroyed after them.
    WindowTest::ScopedSettings settings;
    struct Case
    {
        const char* name;
        std::string node; ///< the calendar node
        /// "key=value" pairs read back with Get.
        std::vector<std::string> keys;
        // The exact list the read must give, in order. A case that leaves it out demands no
        // warning at all, which is how the unknown sub-node in the last case is shown to pass
        // silently.
        std::vector<std::string> warnings = {};
    };
    // The value read back is often not the text written: keeptodayinplace 2 answers 0 because 1
    // alone turns it on, while events separate 3 answers 1.
    const Case cases[] = {
        {"defaults",
         "<calendar id=\"c\"/>",
         {"layout=GRID", "showmonth=0", "keeptodayinplace=0", "preshowcount=0", "postshowcount=0",
          "exdays.showpreexdays=1", "exdays.showpostexdays=1", "events.separate=0", "weekdays.abbreviate=1", "x1=0",
          "visible=1"}},
        {"free layout in lower case; coordinates padded to 62 values",
         "<calendar layout=\"free\" coords=\"5,5,20,5\"/>",
         {"layout=FREE", "coords=5,5,20,5" +
                             []
                             {
                                 std::string zeros;
                                 // Starts at 4 because the node writes four numbers itself: i runs
                                 // from 4 to 61 and adds 58 zeros, and 4 + 58 makes 62. A node
                                 // with more coordinates needs a later start.
                                 for (int i = 4; i < 62; ++i) zeros += ",0";
                                 return zeros;
                             }()}},
        {"an unknown layout warns and keeps the grid",
         "<calendar layout=\"circle\"/>",
         {"layout=GRID"},
         {"WARNING: No such layout: \"circle\"."}},
        {"keep today in place only at exactly 1; counts and months",
         "<calendar keeptodayinplace=\"2\" preshowcount=\"1\" postshowcount=\"2\" showmonth=\"-1\"/>",
         {"keeptodayinplace=0", "preshowcount=1", "postshowcount=2", "showmonth=-1"}},
        {"weekday names: 2 gives first letters without short names",
         "<calendar keeptodayinplace=\"1\"><weekdays abbreviate=\"2\"/></calendar>",
         {"keeptodayinplace=1", "weekdays.abbreviate=2"}},
        {"weekday names: 0 gives full names",
         "<calendar><weekdays abbreviate=\"0\"/></calendar>",
         {"weekdays.abbreviate=0"}},
        {"sub-node attributes",
         "<calendar><exdays showpreexdays=\"0\"/><events separate=\"3\"/></calendar>",
         {"exdays.showpreexdays=0", "exdays.showpostexdays=1", "events.separate=1"}},
        {"each group takes its node's layers (a single layer answers its keys)",
         "<calendar><today><appearance element=\"t\" layer=\"4\"/></today>"
         "<weeknums><appearance element=\"w\"/></weeknums><unknown/>"
         "<exweekends><appearance element=\"x\" priority=\"3\"/></exweekends></calendar>",
         {"today.element=t", "today.layer=4", "weeknums.element=w", "exweekends.priority=3"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SkinTest::SkinFixture fixture(SkinTest::Kind::Folder,
                                      {{"skin.xml", SkinTest::SkinXml("<window id=\"Main\">" + c.node + "</window>")}});
        auto skin = fixture.Make();
        ASSERT_TRUE(skin->Read(false));
        // Takes the skin as a raw pointer and is declared after it, so the window goes before the
        // skin it was built on.
        CWindowContainer window(wxS("Main"), skin.get());
        EXPECT_EQ(WindowTest::ReadMainItems(*skin, window), c.warnings);
        // The sub-nodes feed the calendar and add no items of their own. A failure here ends the
        // whole test, so the remaining cases do not run.
        ASSERT_EQ(window.Items.size(), 1u);
        auto* calendar = dynamic_cast<CItemCalendar*>(window.Items.front().get());
        ASSERT_NE(calendar, nullptr);
        for (const std::string& pair : c.keys)
        {
            // Splits at the first equals sign, so a value may hold more of them: "today.layer=4"
            // splits at 11 into the key "today.layer" and the value "4".
            const size_t equals = pair.find('=');
            EXPECT_EQ(Text(calendar->Get(wxString::FromUTF8(pair.substr(0, equals)))), pair.substr(equals + 1)) << pair;
        }
    }
}

// Covers what single keys cannot show: how many layers a group or a category holds, and in which
// order.
TEST(SkinXMLCalendar, RepeatedNodesAddToOneGroupAndCategoriesByName)
{
    WindowTest::ScopedSettings settings;
    SkinTest::SkinFixture fixture(
        SkinTest::Kind::Folder,
        {{"skin.xml", SkinTest::SkinXml("<window id=\"Main\"><calendar>"
                                        "<days><appearance element=\"first\"/></days>"
                                        "<days><appearance element=\"second\" layer=\"1\"/></days>"
                                        "<category id=\"Work\"><appearance element=\"w1\"/>"
                                        "<appearance element=\"w2\" layer=\"1\"/></category>"
                                        "<category><appearance element=\"none\"/></category>"
                                        "</calendar></window>")}});
    auto skin = fixture.Make();
    ASSERT_TRUE(skin->Read(false));
    CWindowContainer window(wxS("Main"), skin.get());
    const CSkinXML::CurrentWindow scope(*skin, wxS("Main"));
    // Calls the skin directly with the first child of the window node, so warnings are not
    // compared here as they are above.
    skin->ReadItems(&window, nullptr, skin->GetWindowNode(wxS("Main"))->GetChildren(), nullptr);
    ASSERT_EQ(window.Items.size(), 1u);
    auto* calendar = dynamic_cast<CItemCalendar*>(window.Items.front().get());
    ASSERT_NE(calendar, nullptr);
    std::vector<std::string> days;
    // Two separate days nodes must end up in one group. If the second replaced the first, just
    // "second" would be left.
    for (const CAppearance* layer : calendar->GetAppearances().GetVisible(CItemCalendar::GROUP_DAYS))
        days.push_back(Text(layer->element));
    EXPECT_EQ(days, (std::vector<std::string>{"first", "second"}));
    std::vector<std::string> work;
    // Both layers sit in one category node here, and the lookup by its id must give them in
    // written order.
    for (const CAppearance* layer : calendar->GetCategories().Find(wxS("Work"), nullptr))
        work.push_back(Text(layer->element));
    EXPECT_EQ(work, (std::vector<std::string>{"w1", "w2"}));
    EXPECT_EQ(calendar->GetCategories().Find(wxS(""), nullptr).size(), 1u);
}
