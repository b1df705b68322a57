// Tests of the windows a skin.xml skin makes from its nodes: the window node's attributes, instances
// with their own variable scope, the tooltip and alarm nodes and the tray icon's element.
#include "skin/SkinTestSupport.h"
#include "skin/SkinXMLTestSupport.h"
#include "core/CoreTestSupport.h"

#include "core/Action.h"
#include "core/Config.h"
#include "skin/SkinXML.h"
#include "windows/items/ItemImage.h"
#include "windows/lists/ItemListAlarm.h"
#include "windows/lists/ItemListTooltip.h"
#include "windows/special/TrayIcon.h"
#include "windows/special/WindowAlarm.h"
#include "windows/shell/SkinContext.h"
#include "windows/shell/WindowContainer.h"
#include "windows/shell/WindowTooltip.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using ::Test::ALL_LEVELS;

using ::Test::Text;

/// What a window took from its node: "w x h, threshold, update rate, oncreate action" (or "none").
std::string Describe(const CWindowContainer& window)
{
    // Stays "none" when the window has no create action. In the cases below that covers a missing
    // attribute, an empty one, an unclosed quote and a bare name without brackets.
    std::string action = "none";
    if (const CAction* onCreate = window.GetOnCreate())
    {
        action = Text(onCreate->Name) + "(";
        // Values are joined by commas without quotes, so Start('a', #ID#) on Main reads
        // "Start(a,Main)". A value that itself holds a comma would look like two here.
        for (size_t i = 0; i < onCreate->Values.size(); ++i) action += (i ? "," : "") + Text(onCreate->Values[i]);
        action += ")";
    }
    // A dimension the node does not give shows as -1, so a node without attributes starts with
    // "-1x-1".
    return std::to_string(window.GetConfiguredSize().x) + "x" + std::to_string(window.GetConfiguredSize().y) + " t" +
           std::to_string(window.GetThreshold()) + " u" + std::to_string(window.GetUpdateRate()) + " " + action;
}

/// A folder skin read from the body, with the settings object in force.
class SkinNodesTest : public SkinTest::SkinModelTest
{
protected:
    // The context keeps working with m_Config itself, so a test can change a setting after
    // construction and before it creates a window, as the tooltip list test does with
    // MaxTooltipWidth.
    SkinNodesTest() { m_Context.SetSettings(&m_Config); }

    // Builds a folder skin whose skin.xml holds the body and hands it to the caller. Each call
    // replaces m_Fixture and with it the previous folder, so tests that loop read a new skin for
    // each case.
    std::unique_ptr<CSkinXMLBuilder> Read(const std::string& body)
    {
        m_Fixture = std::make_unique<SkinTest::SkinFixture>(SkinTest::Kind::Folder,
                                                            SkinTest::Files{{"skin.xml", SkinTest::SkinXml(body)}});
        // This name is visible in results: #WINDOW# becomes "Nodes::Main", and the user variable
        // set in the instance test is stored under "Nodes".
        auto skin = m_Fixture->Make(wxS("Nodes"));
        skin->SetContext(&m_Context);
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
        // in a function that returns the skin.
        EXPECT_TRUE(skin->Read(false));
        return skin;
    }

    // The order of these members matters. They are destroyed from last to first, so m_Context and
    // m_Settings, which were given m_Config, go before it does.
    CoreTest::ScopedConfig m_File;
    CConfig m_Config;
    SkinTest::ScopedSettings m_Settings{m_Config};
    /// What the windows the skin builds work with: the settings above.
    CSkinContext m_Context;
    std::unique_ptr<SkinTest::SkinFixture> m_Fixture;
};
} // namespace

// Checks one attribute at a time against the defaults of the rest, so a case that fails points at
// the attribute named in the trace.
TEST_F(SkinNodesTest, WindowNodeAttributes)
{
    struct Case
    {
        const char* attributes;
        const char* expected;
    };
    // Numbers are read leniently: "120px" gives 120 and "wide" gives 0, which differs from the -1
    // of an absent attribute. Variables are replaced as text before the number is read, so with
    // size 40 "%size%0" becomes "400" and not 40 followed by an error.
    const Case cases[] = {
        {"", "-1x-1 t64 u-1 none"},
        {"w=\"238\" h=\"120px\"", "238x120 t64 u-1 none"},
        {"w=\"wide\"", "0x-1 t64 u-1 none"},
        {"threshold=\"128\"", "-1x-1 t128 u-1 none"},
        {"updaterate=\"-1\"", "-1x-1 t64 u-1 none"},
        {"updaterate=\"0\"", "-1x-1 t64 u0 none"},
        {"updaterate=\"1000\"", "-1x-1 t64 u1000 none"},
        {"oncreate=\"Start('a', #ID#, #WINDOW#)\"", "-1x-1 t64 u-1 Start(a,Main,Nodes::Main)"},
        {"oncreate=\"\"", "-1x-1 t64 u-1 none"},
        {"oncreate=\"Start('a)\"", "-1x-1 t64 u-1 none"},
        {"oncreate=\"Start\"", "-1x-1 t64 u-1 none"},
        {"w=\"%size%\" h=\"%size%0\" threshold=\"%size%\"", "40x400 t40 u-1 none"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        // The variable is declared for each case although only the last one uses it, which keeps
        // the skins alike apart from the window's attributes.
        auto skin = Read("<variables><variable name=\"size\" default=\"40\"/></variables><window id=\"Main\" " +
                         std::string(c.attributes) + "/>");
        // CreateWindow returns a raw pointer that the caller must delete. Declared after the skin,
        // the window is destroyed first, while the skin it points to still exists.
        const std::unique_ptr<CWindowContainer> window(skin->CreateWindow(wxS("Main")));
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(Text(window->Id), "Main");
        EXPECT_EQ(window->GetSkin(), skin.get());
        EXPECT_EQ(Describe(*window), c.expected);
        // The window's id is in scope only while its node is read. If it stayed set, variables of
        // nodes read later would be looked up in this window's scope.
        EXPECT_TRUE(skin->GetCurrentWindowId().empty());
    }
}

// An instance id such as "Main.2" has no node of its own: it reads the node "Main", but with
// "Main.2" as the scope of variables and as the value of #ID#.
TEST_F(SkinNodesTest, InstancesReadTheNodeWithTheirOwnIdInScope)
{
    // The window's variable has a user value for the instance 2 only; global "size" is 10.
    auto skin = Read("<variables><variable name=\"size\" default=\"10\"/>"
                     "<variable name=\"size\" window=\"Main\" default=\"80\"/></variables>"
                     "<window id=\"Main\" w=\"%size%\" oncreate=\"Start(#ID#)\"/><window id=\"Other\" w=\"%size%\"/>");
    // Set after the skin was read and before any window exists. The 120 expected below therefore
    // shows that attributes are resolved when the window is created, not when the skin is read.
    CConfig::SetVariable(wxS("Nodes"), wxS("Main.2"), wxS("size"), wxS("120"));
    struct Case
    {
        const char* id;
        const char* expected;
    };
    // The same "%size%" gives three widths. Main.2 finds its user value 120, Main and Main.3 fall
    // back to the default 80 declared for the window Main, and Other, which has no variable of its
    // own, gets the global 10.
    const Case cases[] = {
        {"Main", "80x-1 t64 u-1 Start(Main)"},
        {"Main.2", "120x-1 t64 u-1 Start(Main.2)"},
        {"Main.3", "80x-1 t64 u-1 Start(Main.3)"},
        {"Other", "10x-1 t64 u-1 none"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        const std::unique_ptr<CWindowContainer> window(skin->CreateWindow(wxString::FromUTF8(c.id)));
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(Text(window->Id), c.id);
        EXPECT_EQ(Describe(*window), c.expected);
        EXPECT_TRUE(skin->GetCurrentWindowId().empty());
    }
}

// Each failure must return null, log its message exactly once and leave no window id in scope.
TEST_F(SkinNodesTest, WindowsThatCannotBeCreated)
{
    auto skin = Read("<window id=\"Main\"/>");
    struct Case
    {
        const char* id;
        const char* error;
    };
    // Window ids respect case, unlike node names, so "main" is not "Main". The suffix "x" does not
    // make an instance as "2" does, and the slash is refused with a message of its own before the
    // skin is said to lack the window.
    const Case cases[] = {
        {"main", "ERROR: Unable to create a window with id \"main\". The skin doesn't contain such."},
        {"Main.x", "ERROR: Unable to create a window with id \"Main.x\". The skin doesn't contain such."},
        {"Main/1", "ERROR: Window \"Main/1\" cannot be created because its name contains an illegal character."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        // A new capture for each case, so that the count of 1 cannot include a message of the case
        // before.
        SkinTest::LogCapture log;
        EXPECT_EQ(skin->CreateWindow(wxString::FromUTF8(c.id)), nullptr);
        EXPECT_EQ(log.Count(c.error), 1u) << log.Text();
        EXPECT_TRUE(skin->GetCurrentWindowId().empty());
    }
}

// The tooltip node shares the threshold with window nodes and adds an offset and text margins,
// which treat a wrong number of values differently.
TEST_F(SkinNodesTest, TooltipNode)
{
    struct Case
    {
        const char* attributes;
        int threshold;
        const char* offset;
        const char* margins;
        bool offsetWarning;
    };
    // An offset needs exactly two numbers. One, three or an empty string give 0,0 and a warning,
    // while an absent attribute gives 0,0 silently. Margins are filled up with zeros instead, so
    // "4,4" becomes 4,4,0,0 without a warning. With m at 3, "%m%,-%m%" is the text "3,-3".
    const Case cases[] = {
        {"", 64, "0,0", "0,0,0,0", false},
        {"threshold=\"128\" offset=\"12,16\" textmargins=\"16,12,16,16\"", 128, "12,16", "16,12,16,16", false},
        {"offset=\"5\"", 64, "0,0", "0,0,0,0", true},
        {"offset=\"1,2,3\"", 64, "0,0", "0,0,0,0", true},
        {"offset=\"\"", 64, "0,0", "0,0,0,0", true},
        {"textmargins=\"4,4\"", 64, "0,0", "4,4,0,0", false},
        {"offset=\"%m%,-%m%\" textmargins=\"%m%\"", 64, "3,-3", "3,0,0,0", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        // The tooltip's node is read with no window in scope: only the global "m" applies.
        auto skin = Read("<variables><variable name=\"m\" default=\"3\"/><variable name=\"m\" window=\"Tooltip\" "
                         "default=\"9\"/></variables><tooltip " +
                         std::string(c.attributes) + "/>");
        // Starts after the skin was read, so only what CreateTooltip logs is counted.
        SkinTest::LogCapture log;
        const std::unique_ptr<CWindowTooltip> window(skin->CreateTooltip());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetSkin(), skin.get());
        // No case gives a size, and the tooltip keeps -1 for both dimensions.
        EXPECT_EQ(window->GetConfiguredSize(), wxSize(-1, -1));
        EXPECT_EQ(window->GetThreshold(), c.threshold);
        EXPECT_EQ(Text(wxString::Format(wxS("%d,%d"), window->GetOffset().x, window->GetOffset().y)), c.offset);
        EXPECT_EQ(Text(CUtil::IntArrayToString(window->GetTextMargins())), c.margins);
        EXPECT_EQ(log.Count("WARNING: Unable to parse the offset for the tooltip."), c.offsetWarning ? 1u : 0u)
            << log.Text();
    }
    SkinTest::LogCapture log;
    // A skin without the node gives null quietly. The alarm differs: its absence is logged as an
    // error, as the alarm test below checks.
    EXPECT_EQ(Read("<window id=\"Main\"/>")->CreateTooltip(), nullptr);
    for (const std::string& line : log.Messages())
        EXPECT_EQ(line.find("ERROR"), std::string::npos) << "a skin without a tooltip is no error: " << line;
}

// The first background node becomes the tooltip's background item, and a second one is dropped
// without a message.
TEST_F(SkinNodesTest, TheTooltipsBackgroundComesFirstAndOnlyOnce)
{
    // Node names ignore case here as everywhere else in a skin.
    for (const char* name : {"background", "Background", "BACKGROUND"})
    {
        SCOPED_TRACE(name);
        const std::string node = name;
        // Both nodes use the same spelling, so the duplicate has to be recognised in each of the
        // three spellings too.
        auto skin = Read("<tooltip><" + node + " element=\"balloon\" margins=\"1,2,3,4\"/>" + "<" + node +
                         " element=\"other\"/></tooltip>");
        SkinTest::LogCapture log;
        const std::unique_ptr<CWindowTooltip> window(skin->CreateTooltip());
        ASSERT_NE(window, nullptr);
        // Not owned by the caller: it is the same object that the window's Items hold at the
        // front.
        CItem* background = window->GetBackground();
        ASSERT_NE(background, nullptr);
        ASSERT_FALSE(window->Items.empty());
        EXPECT_EQ(window->Items.front().get(), background);
        EXPECT_EQ(background->Get(wxS("element")), wxS("balloon"));
        EXPECT_EQ(background->Get(wxS("margins")), wxS("1,2,3,4"));
        // The node gives no frame, so this 1 is filled in by the code.
        EXPECT_EQ(background->Get(wxS("frame")), wxS("1"));
        // The second node must neither replace the first nor end up as an ordinary item behind it.
        EXPECT_EQ(window->Items.size(), 1u);
        EXPECT_EQ(log.Count("Unknown item"), 0u) << log.Text();
    }
}

TEST_F(SkinNodesTest, TooltipNodeListTakesHeaderAndItemInsideTheMarginsWithItsCategories)
{
    // Has to be set before CreateTooltip, since the list made there is expected to carry this
    // width.
    m_Config.MaxTooltipWidth = 250;
    // The row stands before the header on purpose: each template takes its role from the node's
    // name, not from its position. Only three margins are given, so the bottom one counts as 0.
    auto skin = Read("<tooltip textmargins=\"16,12,8\">"
                     "<background element=\"balloon\"/>"
                     "<item id=\"row\"><appearance element=\"small\"/></item>"
                     "<header id=\"head\"><appearance element=\"big\"/></header>"
                     "<category id=\"Work\"><appearance element=\"red\"/></category>"
                     "<separator element=\"line\" padding=\"1,2,3,4\"/></tooltip>");
    SkinTest::LogCapture log;
    const std::unique_ptr<CWindowTooltip> window(skin->CreateTooltip());
    ASSERT_NE(window, nullptr);
    // Five child nodes give two items, because the row, header, category and separator all go into
    // the one list.
    ASSERT_EQ(window->Items.size(), 2u) << "the background, then the list at its first row template";
    auto* list = dynamic_cast<CItemListTooltip*>(window->Items[1].get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(window->GetListItem(), list);
    ASSERT_NE(list->GetTemplate(CItemListTooltip::TEMPLATE_HEADER), nullptr);
    ASSERT_NE(list->GetTemplate(CItemListTooltip::TEMPLATE_ITEM), nullptr);
    EXPECT_EQ(Text(list->GetTemplate(CItemListTooltip::TEMPLATE_HEADER)->Id), "head");
    EXPECT_EQ(Text(list->GetTemplate(CItemListTooltip::TEMPLATE_ITEM)->Id), "row");
    EXPECT_EQ(Text(list->Get(wxS("header.element"))), "big");
    EXPECT_EQ(Text(list->Get(wxS("item.element"))), "small");
    EXPECT_EQ(list->GetCategories().Find(wxS("Work"), nullptr).size(), 1u);
    ASSERT_NE(list->GetSeparator(), nullptr);
    EXPECT_EQ(Text(CUtil::IntArrayToString(list->GetSeparatorPadding())), "1,2,3,4");
    EXPECT_EQ(list->GetMaxWidth(), 250);
    // The second corner is measured from the window's bottom right, so the right margin 8 becomes
    // x2 = -8 and the missing bottom margin becomes y2 = 0.
    const struct
    {
        const char* key;
        const char* value;
    } position[] = {{"x1", "16"}, {"y1", "12"}, {"x2", "-8"}, {"y2", "0"}, {"origin2", "BOTTOM-RIGHT"}};
    for (const auto& p : position) EXPECT_EQ(Text(list->Get(p.key)), p.value) << p.key;
    // The category is the list's, and the item reader does not know it.
    EXPECT_EQ(log.Count("WARNING: Unknown item \"category\"."), 1u) << log.Text();

    const std::unique_ptr<CWindowTooltip> bare(
        Read("<tooltip><separator element=\"line\"/></tooltip>")->CreateTooltip());
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(bare->Items.empty()) << "no row template: no list";
    EXPECT_EQ(bare->GetListItem(), nullptr);
}

// Alarm nodes are also found inside a window node, and of several the last in the document is
// used.
TEST_F(SkinNodesTest, AlarmNodeAndTheLastOneCounts)
{
    struct Case
    {
        const char* body;
        const char* expected;
    };
    // In the last case the first alarm asks for width 1, but the nested one follows it: "%w%" is 7
    // and h is 2, hence "7x2".
    const Case cases[] = {
        {"<alarm/>", "-1x-1 t64"},
        {"<alarm w=\"300\" h=\"176\" threshold=\"128\" textmargins=\"22,50,22,56\"/>", "300x176 t128"},
        {"<alarm w=\"1\"/><window id=\"Main\"><alarm w=\"%w%\" h=\"2\"/></window>", "7x2 t64"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.body);
        auto skin = Read("<variables><variable name=\"w\" default=\"7\"/></variables>" + std::string(c.body));
        const std::unique_ptr<CWindowAlarm> window(skin->CreateAlarm());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(std::to_string(window->GetConfiguredSize().x) + "x" + std::to_string(window->GetConfiguredSize().y) +
                      " t" + std::to_string(window->GetThreshold()),
                  c.expected);
    }
    SkinTest::LogCapture log;
    EXPECT_EQ(Read("<tooltip/>")->CreateAlarm(), nullptr);
    EXPECT_EQ(log.Count("ERROR: Unable to create the alarm window. The skin doesn't contain such."), 1u) << log.Text();
}

// The alarm's list is built like the tooltip's, but an ordinary item, the image, may stand before
// it and keeps its place in the order. The header comes first in the XML and must still become the
// header template.
TEST_F(SkinNodesTest, AlarmNodeListTakesItemAsTemplateZeroAndHeaderAsOneInsideTheMargins)
{
    auto skin = Read("<alarm w=\"300\" h=\"200\" textmargins=\"10,20,30\">"
                     "<image id=\"back\" element=\"e\" x=\"0\" y=\"0\"/>"
                     "<header id=\"head\"><appearance element=\"big\"/></header>"
                     "<item id=\"row\"><appearance element=\"small\"/></item>"
                     "<separator element=\"line\" padding=\"1,2,3,4\"/></alarm>");
    const std::unique_ptr<CWindowAlarm> window(skin->CreateAlarm());
    ASSERT_NE(window, nullptr);
    // The list takes the position of the header node, the first template met, and the row template
    // after it joins the same list.
    ASSERT_EQ(window->Items.size(), 2u) << "the picture, then the list at its first row template";
    auto* list = dynamic_cast<CItemListAlarm*>(window->Items[1].get());
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->GetTemplate(CItemListAlarm::TEMPLATE_ITEM), nullptr);
    ASSERT_NE(list->GetTemplate(CItemListAlarm::TEMPLATE_HEADER), nullptr);
    EXPECT_EQ(Text(list->GetTemplate(CItemListAlarm::TEMPLATE_ITEM)->Id), "row");
    EXPECT_EQ(Text(list->GetTemplate(CItemListAlarm::TEMPLATE_HEADER)->Id), "head");
    EXPECT_EQ(Text(list->Get(wxS("item.element"))), "small");
    EXPECT_EQ(Text(list->Get(wxS("header.element"))), "big");
    ASSERT_NE(list->GetSeparator(), nullptr);
    EXPECT_EQ(Text(CUtil::IntArrayToString(list->GetSeparatorPadding())), "1,2,3,4");
    // The margins, padded with 0, inset both corners from the window's edges.
    const struct
    {
        const char* key;
        const char* value;
    } position[] = {{"x1", "10"}, {"y1", "20"}, {"x2", "-30"}, {"y2", "0"}, {"origin2", "BOTTOM-RIGHT"}};
    for (const auto& p : position) EXPECT_EQ(Text(list->Get(p.key)), p.value) << p.key;

    // A separator alone does not call for a list, so the window is created empty.
    const std::unique_ptr<CWindowAlarm> bare(Read("<alarm><separator element=\"line\"/></alarm>")->CreateAlarm());
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(bare->Items.empty()) << "no row template: no list";
}

// As with alarms the last trayicon node counts, so "%tray%" gives "second" and not "first". A node
// without the attribute still sets the icon up, with an empty element name.
TEST_F(SkinNodesTest, TrayIconElement)
{
    struct Case
    {
        const char* body;
        const char* element;
    };
    const Case cases[] = {
        {"<trayicon element=\"days\"/>", "days"},
        {"<trayicon/>", ""},
        {"<trayicon element=\"first\"/><trayicon element=\"%tray%\"/>", "second"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.body);
        auto skin = Read("<variables><variable name=\"tray\" default=\"second\"/></variables>" + std::string(c.body));
        // The icon gets a context of its own, not the fixture's. Declared after the skin, it is
        // destroyed before the skin it points to.
        CTrayIcon tray(CSkinContext::Alone());
        skin->SetupTrayIcon(&tray);
        EXPECT_EQ(tray.GetSkin(), skin.get());
        EXPECT_EQ(Text(tray.GetElementName()), c.element);
    }
}
