// Tests of reading item nodes from skin.xml: the position forms, the picture and button attributes,
// which nodes make items and which are passed over or warned about, read from small skins on disk.
#include "skin/SkinXMLTestSupport.h"
#include "windows/WindowTestItems.h"

#include "windows/ItemButton.h"
#include "windows/ItemImage.h"
#include "windows/WindowContainer.h"
#include "core/LogLevel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Expectations are plain UTF-8 strings. The temporary buffer lives until the returned string has
// copied it.
std::string Text(const wxString& text) { return text.utf8_str().data(); }

/// The item as "kind id key=value ..." with the keys every item has, then the picture's keys.
std::string Describe(CItem& item)
{
    // Whatever is not a button is labelled "image", so the kind in the text tells just these two
    // apart.
    const bool button = dynamic_cast<CItemButton*>(&item) != nullptr;
    std::string text = std::string(button ? "button" : "image") + " " + Text(item.Id);
    // Values come from Get, so they show what the item reports, not what the XML said. An empty
    // value still prints its key ("x2="), and an empty id leaves two spaces, as in "image  x1=50".
    for (const char* key : {"x1", "y1", "x2", "y2", "w", "h", "origin1", "origin2", "visible"})
        text += std::string(" ") + key + "=" + Text(item.Get(key));
    text += " rate=" + std::to_string(item.GetUpdateRate());
    return text;
}
} // namespace

// Each case puts its nodes into a fresh skin, reads them into an empty window, then compares the
// warnings, the described items and, where given, further keys of the first item.
TEST(SkinXMLItems, NodesBecomeItemsWithTheirAttributes)
{
    // Declared before the loop so that these empty settings outlive every skin and window made in
    // it.
    WindowTest::ScopedSettings settings;
    struct Case
    {
        const char* name;
        std::string items; ///< the children of the window node
        // Expected descriptions in the order of the window's items; an empty list demands that no
        // item is made.
        std::vector<std::string> made;
        // Compared as a whole, so an empty list demands silence and not merely that nothing is
        // checked.
        std::vector<std::string> warnings;
        /// Further keys of the first item as "key=value" (the picture's and the button's).
        std::vector<std::string> keys = {};
    };
    // The tail of a description for an image with no position of its own. Buttons can't share it:
    // they report rate=0, so their cases spell the text out.
    const std::string at0 = "x1=0 y1=0 x2= y2= w= h= origin1=TOP-LEFT origin2=TOP-LEFT visible=1 rate=-1";
    // A filled x1 selects the corner form, where x, w and origin are ignored: x1="10" x="50" w="9"
    // gives x1=10 and an empty w. Otherwise the size form reads x, y, w, h and copies the one
    // origin to both corners; there x1="" x="50" y1="3" gives x1=50 but y1=0, because y1 isn't
    // looked at.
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
        {"kinds not available yet make no item and do not warn",
         "<text id=\"t\" element=\"f\"/><month/><year/><time/><edit/><group><image element=\"e\"/></group>"
         "<scrollgroup/><calendar/><list/><eventlist/><todolist/><calendarlist/><button id=\"last\"/>",
         {"button last x1=0 y1=0 x2= y2= w= h= origin1=TOP-LEFT origin2=TOP-LEFT visible=1 rate=0"},
         {}},
        {"attributes see the window's variables",
         "<image id=\"%name%\" element=\"e\" x=\"%left%\" w=\"%left%r\"/>",
         {"image Main x1=12 y1=0 x2= y2= w=12r h= origin1=TOP-LEFT origin2=TOP-LEFT visible=1 rate=-1"},
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The two variables serve the last case: "%left%r" becomes "12r" and "%name%" becomes
        // "Main". The other cases don't refer to them.
        SkinTest::SkinFixture fixture(
            SkinTest::Kind::Folder,
            {{"skin.xml", SkinTest::SkinXml("<variables><variable name=\"left\" default=\"12\"/>"
                                            "<variable name=\"name\" default=\"Main\"/></variables>"
                                            "<window id=\"Main\">" +
                                            c.items + "</window>")}});
        auto skin = fixture.Make();
        // The window node can be looked up only after the skin is read. A failed ASSERT leaves the
        // whole test, so the remaining cases don't run.
        ASSERT_TRUE(skin->Read(false));
        wxXmlNode* node = skin->GetWindowNode(wxS("Main"));
        ASSERT_NE(node, nullptr);
        // The window gets a plain pointer to the skin; declared after it, the window is destroyed
        // first.
        CWindowContainer window(wxS("Main"), skin.get());
        {
            ::Test::LogCapture log(LOG_ERROR | LOG_WARNING);
            // Lasts for the block, as the log capture does, so that the reader works on "Main" and
            // only lines logged while reading the items are compared, not those of the skin's own
            // loading.
            const CSkinXML::CurrentWindow scope(*skin, wxS("Main"));
            // GetChildren gives the first child; the reader goes on from there through its
            // siblings.
            skin->ReadItems(&window, nullptr, node->GetChildren(), nullptr);
            // EXPECT rather than ASSERT: with wrong warnings the items are still compared and the
            // later cases still run.
            EXPECT_EQ(log.Messages(), c.warnings);
        }
        std::vector<std::string> made;
        for (const auto& item : window.Items) made.push_back(Describe(*item));
        EXPECT_EQ(made, c.made);
        for (const std::string& pair : c.keys)
        {
            // An empty window has no front item to ask, so the test stops here instead of reading
            // past the end.
            ASSERT_FALSE(window.Items.empty());
            // The first '=' splits the pair, so "action=Second('a')" asks for "action" and expects
            // "Second('a')", while "middleaction=" expects an empty value.
            const size_t equals = pair.find('=');
            EXPECT_EQ(Text(window.Items.front()->Get(wxString::FromUTF8(pair.substr(0, equals)))),
                      pair.substr(equals + 1))
                << pair;
        }
    }
}
