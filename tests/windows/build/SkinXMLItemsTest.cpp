// Tests of reading item nodes from skin.xml: the position forms, the picture and button attributes,
// which nodes make items and which are passed over or warned about, read from small skins on disk.
#include "skin/SkinXMLTestSupport.h"
#include "windows/WindowTestItems.h"

#include "windows/items/ItemButton.h"
#include "windows/items/ItemEdit.h"
#include "windows/items/ItemImage.h"
#include "windows/items/ItemMonth.h"
#include "windows/items/ItemText.h"
#include "windows/items/ItemTime.h"
#include "windows/items/ItemYear.h"
#include "windows/shell/WindowContainer.h"
#include "core/LogLevel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using ::Test::Text;

/// The item as "kind id key=value ..." with the keys every item has, then the picture's keys.
std::string Describe(CItem& item)
{
    // Anything that is not a button is labelled "image", so the label does not prove the item is a
    // picture. A case with another kind of item would need its own label here.
    const bool button = dynamic_cast<CItemButton*>(&item) != nullptr;
    std::string text = std::string(button ? "button" : "image") + " " + Text(item.Id);
    // The expected strings depend on this order of keys. A key with no value still prints, as in
    // "x2=", and an item without an id leaves two spaces after its kind.
    for (const char* key : {"x1", "y1", "x2", "y2", "w", "h", "origin1", "origin2", "visible"})
        text += std::string(" ") + key + "=" + Text(item.Get(key));
    // Comes from the item itself and not through Get. The cases expect -1 for pictures and 0 for
    // the button.
    text += " rate=" + std::to_string(item.GetUpdateRate());
    return text;
}
} // namespace

// Reads each case's nodes into a window, turns the items made into text with Describe and compares
// the whole list, so a missing, extra or reordered item fails as surely as a wrong attribute.
TEST(SkinXMLItems, NodesBecomeItemsWithTheirAttributes)
{
    WindowTest::ScopedSettings settings;
    struct Case
    {
        const char* name;
        std::string items; ///< the children of the window node
        // One Describe text per item, in the order of the nodes. An empty list means that the
        // nodes must make no item.
        std::vector<std::string> made;
        std::vector<std::string> warnings;
        /// Further keys of the first item as "key=value" (the picture's and the button's).
        std::vector<std::string> keys = {};
    };
    // What Describe gives after the id for a visible picture without a position. The cases that
    // change visibility or one coordinate spell the text out in full.
    const std::string at0 = "x1=0 y1=0 x2= y2= w= h= origin1=TOP-LEFT origin2=TOP-LEFT visible=1 rate=-1";
    // The first three cases fix how a position is chosen. Without x1, x and y answer as x1 and y1,
    // x2 is ignored and the one origin serves both corners: x 5 and y -6 give x1=5 y1=-6. With x1
    // written, it beats x, so 10 wins over 50, w is dropped and origin1 and origin2 are read
    // instead of origin. An x1 written empty counts as absent: x 50 gives x1=50, and the y1 of 3
    // is ignored, leaving 0.
    const Case cases[] = {
        {"size form with one origin",
         "<image id=\"a\" element=\"e\" x=\"5\" y=\"-6\" w=\"7\" h=\"8r\" origin=\"bottom-right\" x2=\"1\"/>",
         {"image a x1=5 y1=-6 x2= y2= w=7 h=8r origin1=BOTTOM-RIGHT origin2=BOTTOM-RIGHT visible=1 rate=-1"},
         {}},
        {"corner form wins over x and reads its own origins",
         "<image id=\"b\" element=\"e\" x1=\"10\" x=\"50\" y1=\"2\" x2=\"-3\" y2=\"4\" w=\"9\" origin=\"CENTER\" "
         "origin1=\"TOP-RIGHT\" origin2=\"center\"/>",
         {"image b x1=10 y1=2 x2=-3 y2=4 w= h= origin1=TOP-RIGHT origin2=CENTER visible=1 rate=-1"},
         {}},
        {"x1 written empty: the size form",
         "<image element=\"e\" x1=\"\" x=\"50\" y1=\"3\"/>",
         {"image  x1=50 y1=0 x2= y2= w= h= origin1=TOP-LEFT origin2=TOP-LEFT visible=1 rate=-1"},
         {}},
        {"no position at all",
         "<image id=\"c\" element=\"e\"/>",
         {"image c " + at0},
         {},
         {"scaling=STRETCH", "frame=0", "margins=0,0,0,0", "align=TOP-LEFT", "minsizefromimage=1", "maxsizefromimage=0",
          "element=e"}},
        {"visible 0 and yes hide, 2 shows",
         "<image id=\"v0\" element=\"e\" visible=\"0\"/><image id=\"vy\" element=\"e\" visible=\"yes\"/>"
         "<image id=\"v2\" element=\"e\" visible=\"2\"/>",
         {"image v0 x1=0 y1=0 x2= y2= w= h= origin1=TOP-LEFT origin2=TOP-LEFT visible=0 rate=-1",
          "image vy x1=0 y1=0 x2= y2= w= h= origin1=TOP-LEFT origin2=TOP-LEFT visible=0 rate=-1", "image v2 " + at0},
         {}},
        {"picture attributes; size flags on only at exactly 1",
         "<IMAGE id=\"p\" element=\"e\" scaling=\"tile\" frame=\"3\" margins=\"1,2,3,4\" tooltip=\"Tip\" "
         "minsizefromimage=\"2\" maxsizefromimage=\"1\" align=\"bottom-center\"/>",
         {"image p " + at0},
         {},
         {"scaling=TILE", "frame=3", "margins=1,2,3,4", "tooltip=Tip", "minsizefromimage=0", "maxsizefromimage=1",
          "align=BOTTOM-CENTER"}},
        {"margins that are not four numbers warn and stay",
         "<image id=\"m\" element=\"e\" margins=\"1,2,3\"/>",
         {"image m " + at0},
         {"WARNING: Unable to parse the margins for the item \"m\"."},
         {"margins=0,0,0,0"}},
        {"an image without element is dropped silently",
         "<image id=\"gone\"/><image id=\"empty\" element=\"\"/>",
         {},
         {}},
        {"a button without element stays; a later attribute of a slot wins; dblck spelling",
         "<button id=\"go\" action=\"First()\" leftaction=\"Second('a')\" dblcklaction=\"Twice(2)\" "
         "rightholdaction=\"Hold(1)\" middledblcklaction=\"Mid(m)\" middleaction=\"\"/>",
         {"button go x1=0 y1=0 x2= y2= w= h= origin1=TOP-LEFT origin2=TOP-LEFT visible=1 rate=0"},
         {},
         {"action=Second('a')", "leftdblclkaction=Twice('2')", "rightholdaction=Hold('1')",
          "middledblclkaction=Mid('m')", "middleaction=", "holdaction=", "element="}},
        {"unknown nodes and comments warn, owners' nodes pass, the walk goes on",
         "<category id=\"x\"/><!-- note --><appearance/><separator/><background/><header/><item/>"
         "<image id=\"after\" element=\"e\"/>",
         {"image after " + at0},
         {"WARNING: Unknown item \"category\".", "WARNING: Unknown item \"comment\"."}},
        {"attributes see the window's variables",
         "<image id=\"%name%\" element=\"e\" x=\"%left%\" w=\"%left%r\"/>",
         {"image Main x1=12 y1=0 x2= y2= w=12r h= origin1=TOP-LEFT origin2=TOP-LEFT visible=1 rate=-1"},
         {}},
    };
    // Each case gets its own skin and window, so no items or warnings carry over from one to the
    // next.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The two variables are in every case's skin, though just the last case uses them:
        // "%left%r" becomes "12r", and the id "%name%" becomes "Main".
        SkinTest::SkinFixture fixture(
            SkinTest::Kind::Folder,
            {{"skin.xml", SkinTest::SkinXml("<variables><variable name=\"left\" default=\"12\"/>"
                                            "<variable name=\"name\" default=\"Main\"/></variables>"
                                            "<window id=\"Main\">" +
                                            c.items + "</window>")}});
        auto skin = fixture.Make();
        ASSERT_TRUE(skin->Read(false));
        CWindowContainer window(wxS("Main"), skin.get());
        // Compared as a whole, so silence is tested too: category and the comment warn, while
        // appearance, separator, background, header and item pass without a word, as does an image
        // dropped for want of an element.
        EXPECT_EQ(WindowTest::ReadMainItems(*skin, window), c.warnings);
        std::vector<std::string> made;
        for (const auto& item : window.Items) made.push_back(Describe(*item));
        EXPECT_EQ(made, c.made);
        for (const std::string& pair : c.keys)
        {
            // front() on an empty vector is undefined, so a case that lists keys but made no item
            // must stop here.
            ASSERT_FALSE(window.Items.empty());
            const size_t equals = pair.find('=');
            // Asks the first item alone. Actions come back in a normal form with quoted arguments,
            // so Twice(2) is expected as Twice('2'). Where action and leftaction are both written
            // they share one slot, and the later one, Second('a'), is what "action" answers.
            EXPECT_EQ(Text(window.Items.front()->Get(wxString::FromUTF8(pair.substr(0, equals)))),
                      pair.substr(equals + 1))
                << pair;
        }
    }
}

// Checks the kind of each item made as well as its keys, since several kinds share keys such as
// element and color. The window is laid out before any key is read.
TEST(SkinXMLItems, TextLikeTimeAndEditNodes)
{
    WindowTest::ScopedSettings settings;
    struct Case
    {
        const char* name;
        std::string items; ///< the children of the window node
        /// Per item made: its kind, then "key=value" pairs read back with Get.
        std::vector<std::pair<std::string, std::vector<std::string>>> made;
        // Left out by the cases that must read without a warning. The case with missing elements
        // expects four, one per node, and no items.
        std::vector<std::string> warnings = {};
    };
    // Shared by the month, year, time and text cases, so a changed default for one kind alone has
    // to be taken out of this list. The edit has colour keys of its own and does not use it.
    const std::vector<std::string> textDefaults = {"color=255,255,255,255", "align=BOTTOM-RIGHT", "effect=NORMAL",
                                                   "effectcolor=0,0,0,255"};
    // Joins the shared defaults with the pairs of one kind. The keys are taken by value, so
    // textDefaults itself stays as it is for the next case: its 4 pairs and the 5 of the month
    // defaults give 9 to check.
    auto with = [](std::vector<std::string> keys, std::initializer_list<std::string> more)
    {
        keys.insert(keys.end(), more);
        return keys;
    };
    // Several values are chosen to show a conversion. For abbreviate, 3 gives 1 and 2 gives 0,
    // because just an odd number turns it on. A showmonth of "+1" keeps its sign when read back. A
    // remainder of "3600x" gives 3600, the digits before the letter. The format "%H:%M" must come
    // back untouched although "%font%" in the same node expands to f.
    const Case cases[] = {
        {"month defaults",
         "<month id=\"m\" element=\"f\"/>",
         {{"month", with(textDefaults, {"element=f", "showmonth=0", "abbreviate=0", "x1=0", "visible=1"})}}},
        {"month attributes; abbreviate on only when odd; showmonth absolute without sign",
         "<month element=\"f\" color=\"1,2,3\" showmonth=\"3\" align=\"top-left\" effect=\"shadow\" "
         "effectcolor=\"9,9,9\" abbreviate=\"3\"/><month element=\"f\" showmonth=\"+1\" abbreviate=\"2\"/>"
         "<month element=\"f\" showmonth=\"-1\"/>",
         {{"month",
           {"color=1,2,3", "showmonth=3", "align=TOP-LEFT", "effect=SHADOW", "effectcolor=9,9,9", "abbreviate=1"}},
          {"month", {"showmonth=+1", "abbreviate=0"}},
          {"month", {"showmonth=-1"}}}},
        {"year defaults and attributes",
         "<year id=\"y\" element=\"f\"/><year element=\"g\" showmonth=\"1\" color=\"4,5,6\" "
         "align=\"center\" effect=\"border\" effectcolor=\"7,7,7\"/>",
         {{"year", with(textDefaults, {"element=f", "showmonth=0"})},
          {"year", {"element=g", "showmonth=1", "color=4,5,6", "align=CENTER", "effect=BORDER", "effectcolor=7,7,7"}}}},
        {"time defaults",
         "<time id=\"t\" element=\"f\"/>",
         {{"time",
           with(textDefaults, {"element=f", "format=%X", "dst=1", "remainder=60", "cx=0", "cy=0", "antialias=1"})}}},
        {"time attributes; variables expand",
         "<time element=\"%font%\" format=\"%H:%M\" timezone=\"+02:00\" dst=\"0\" remainder=\"3600x\" "
         "cx=\"4\" cy=\"5\" antialias=\"0\" align=\"top-right\" effectcolor=\"1,1,1\"/>",
         {{"time",
           {"element=f", "format=%H:%M", "timezone=+02:00", "dst=0", "remainder=3600", "cx=4", "cy=5", "antialias=0",
            "align=TOP-RIGHT", "effectcolor=1,1,1"}}}},
        {"text defaults and attributes",
         "<text id=\"x\" element=\"f\"/><text element=\"f\" text=\"Hello %font%\" lines=\"2\" "
         "color=\"0,0,0\" effect=\"shadow\"/>",
         {{"text", with(textDefaults, {"element=f", "text=", "lines=0"})},
          {"text", {"text=Hello f", "lines=2", "color=0,0,0", "effect=SHADOW"}}}},
        {"text-like items without element warn and are dropped",
         "<month id=\"a\"/><year id=\"b\" element=\"\"/><time id=\"c\"/><text id=\"d\"/>",
         {},
         {"WARNING: The month with id \"a\" doesn't have an element.",
          "WARNING: The year with id \"b\" doesn't have an element.",
          "WARNING: The time with id \"c\" doesn't have an element.",
          "WARNING: The text with id \"d\" doesn't have an element."}},
        {"edit defaults",
         "<edit id=\"e\" w=\"100\" h=\"20\"/>",
         {{"edit", {"text=", "element=", "textcolor=0,0,0", "bgcolor=255,255,255", "action=", "updateaction="}}}},
        {"edit attributes; changeaction is the update action",
         "<edit id=\"e\" w=\"100\" h=\"20\" text=\"Buy %font%\" infotext=\"Add\" action=\"Add(#TEXT#)\" "
         "changeaction=\"Changed(1)\" textcolor=\"1,2,3\" infocolor=\"4,5,6\" bgcolor=\"7,8,9\"/>",
         {{"edit",
           {"text=Buy f", "textcolor=1,2,3", "bgcolor=7,8,9", "action=Add('#TEXT#')", "updateaction=Changed('1')"}}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The variable font expands to f, which is why element "%font%" reads back as f and "Buy
        // %font%" as "Buy f".
        SkinTest::SkinFixture fixture(
            SkinTest::Kind::Folder,
            {{"skin.xml", SkinTest::SkinXml("<variables><variable name=\"font\" default=\"f\"/></variables>"
                                            "<window id=\"Main\">" +
                                            c.items + "</window>")}});
        auto skin = fixture.Make();
        ASSERT_TRUE(skin->Read(false));
        CWindowContainer window(wxS("Main"), skin.get());
        EXPECT_EQ(WindowTest::ReadMainItems(*skin, window), c.warnings);
        // Must hold before the loop below, which uses one index for both lists. It also proves
        // that the text-like nodes without an element made nothing.
        ASSERT_EQ(window.Items.size(), c.made.size());
        // The edit's own keys read back once its field exists: lay the window out.
        window.SetConfiguredSize(200, 100);
        // Also asked of the window whose nodes were all dropped, so layout must succeed with no
        // items. The size set above leaves room for the 100 by 20 edit.
        ASSERT_TRUE(window.Layout());
        for (size_t i = 0; i < c.made.size(); ++i)
        {
            CItem& item = *window.Items[i];
            const std::string& kind = c.made[i].first;
            // The last branch takes any other word as an edit, so a misspelt kind in a case would
            // be checked against CItemEdit. A new kind needs its own branch before it.
            const bool right = kind == "month"  ? dynamic_cast<CItemMonth*>(&item) != nullptr
                               : kind == "year" ? dynamic_cast<CItemYear*>(&item) != nullptr
                               : kind == "time" ? dynamic_cast<CItemTime*>(&item) != nullptr
                               : kind == "text" ? dynamic_cast<CItemText*>(&item) != nullptr
                                                : dynamic_cast<CItemEdit*>(&item) != nullptr;
            // Does not stop the test, so the keys of an item of the wrong kind are still compared
            // and reported.
            EXPECT_TRUE(right) << kind << " at " << i;
            for (const std::string& pair : c.made[i].second)
            {
                // The first equals sign ends the key, so "format=%H:%M" splits at 6 and the rest
                // is compared unchanged.
                const size_t equals = pair.find('=');
                EXPECT_EQ(Text(item.Get(wxString::FromUTF8(pair.substr(0, equals)))), pair.substr(equals + 1))
                    << kind << " " << pair;
            }
        }
    }
}
