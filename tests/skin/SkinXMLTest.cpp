// Tests of the skin.xml reader on skins built by the test, each as a folder and as an archive: reading
// and its failures, includes (order, depth, cycles, escapes), windows, variables and their expansion,
// file locations, add-ons, the skin's description, scripts, and the toolkit's log kept off the screen.
#include "skin/SkinTestSupport.h"
#include "skin/SkinXMLTestSupport.h"

#include "core/CoreTestSupport.h"
#include "core/Log.h"
#include "core/Util.h"
#include "data/LuaState.h"
#include "skin/SkinInfo.h"
#include "skin/SkinManager.h"

#include <gtest/gtest.h>
#include <wx/filesys.h>
#include <wx/log.h>

// The Lua headers are plain C without linkage guards of their own. Without this block their
// functions would be declared with C++ names and the program would not link.
extern "C"
{
#include <lauxlib.h>
#include <lua.h>
}

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace SkinTest;

namespace
{
using ::Test::ALL_LEVELS;
// Looping over both kinds puts the same Files list through the folder and the archive path of the
// reader, so a rule that holds for only one of them shows up as a failure naming the kind.
const Kind KINDS[] = {Kind::Folder, Kind::Archive};

using ::Test::Text;

/// The names of the nodes of a list, joined with ",".
std::string Names(const CXmlNodeList& nodes)
{
    std::string names;
    // A node without an id stands under its node name, which is how "include" and "script" come to
    // appear in expected lists. Only a missing id does this; an id that is present but empty is
    // used as it is.
    for (const wxXmlNode* node : nodes)
        names += (names.empty() ? "" : ",") + Text(node->GetAttribute(wxS("id"), node->GetName()));
    return names;
}

// Keeps the order of the array, so a comparison with the result checks order as well as content.
// An empty array gives "".
std::string Join(const wxArrayString& items)
{
    std::string text;
    for (const wxString& item : items) text += (text.empty() ? "" : ",") + Text(item);
    return text;
}

/// Whether a message (without its time stamp) of the capture starts with the text.
bool HasMessage(const ::Test::LogCapture& log, const std::string& text)
{
    const std::vector<std::string> messages = log.Messages();
    // rfind with start position 0 can match only at the very beginning, which makes it a prefix
    // test. Expected texts can therefore stop before parts that change from run to run, such as
    // the path after "Unable to open skin.xml from file: ".
    return std::any_of(messages.begin(), messages.end(),
                       [&](const std::string& message) { return message.rfind(text, 0) == 0; });
}

// One row of the table that ResultsAndMessages runs: the files of a skin, what reading them must
// return, and what the log must and must not hold.
struct ReadCase
{
    const char* what;
    Files files;
    // What Read(false) must return. It is separate from the log expectations because a warning
    // does not settle it: a bad version warns and still reads, a root of another name warns and
    // fails.
    bool result;
    std::vector<std::string> logged;    ///< messages that must appear (their beginnings)
    std::vector<std::string> notLogged; ///< texts no line may hold
};

// The name goes into the attribute unescaped, so it must not hold a double quote, "<" or "&".
// Spaces, "#", "%" and backslashes reach the reader as written, which the path tests rely on.
std::string Include(const std::string& file) { return "<include file=\"" + file + "\"/>"; }

/// A chain of n include files: skin.xml includes c1.xml, which includes c2.xml, ..., cn.xml holds a window.
Files IncludeChain(int n)
{
    // For n = 2 this gives three files: skin.xml including c1.xml, c1.xml with a "skin" root
    // including c2.xml, and c2.xml with the window as its root. n must be at least 1, or skin.xml
    // would name a c1.xml that is not in the list.
    Files files{{"skin.xml", SkinXml(Include("c1.xml"))}};
    for (int i = 1; i <= n; ++i)
        files.push_back({"c" + std::to_string(i) + ".xml",
                         i < n ? "<skin>" + Include("c" + std::to_string(i + 1) + ".xml") + "</skin>"
                               : std::string("<window id=\"Deep\"/>")});
    return files;
}

// Built at the first call and kept for the run, so the reference stays valid. Each row gives, in
// order, the label, the files, the result, the beginnings of messages that must appear and the
// texts that must not. Rows that forbid "WARNING" or "ERROR" check that a good skin is read
// quietly.
const std::vector<ReadCase>& ReadCases()
{
    // Several rows work as pairs around a limit. Sixteen nested includes pass and seventeen fail
    // at c17.xml; a file included twice side by side passes, while one that is still being read
    // when it is named again is a cycle. Cycles are found on the resolved path, so "sub/../a.xml"
    // counts as a.xml although the message quotes it as written. Window ids are compared with
    // their case, and a second "Calendar" is a duplicate even inside a group.
    static const std::vector<ReadCase> cases = {
        {"upper-case root", {{"skin.xml", "<SKIN version=\"1\"><window id=\"A\"/></SKIN>"}}, true, {}, {"WARNING"}},
        {"root of another name",
         {{"skin.xml", "<skins version=\"1\"/>"}},
         false,
         {"WARNING: Unable to find \"skin\"-node from the xml-file."},
         {}},
        {"version 0.9",
         {{"skin.xml", "<skin version=\"0.9\"/>"}},
         true,
         {"WARNING: The skin-node doesn't have the version (or it's incorrect)."},
         {}},
        {"no version",
         {{"skin.xml", "<skin/>"}},
         true,
         {"WARNING: The skin-node doesn't have the version (or it's incorrect)."},
         {}},
        {"version abc",
         {{"skin.xml", "<skin version=\"abc\"/>"}},
         true,
         {"WARNING: The skin-node doesn't have the version (or it's incorrect)."},
         {}},
        {"version 1", {{"skin.xml", "<skin version=\"1\"/>"}}, true, {}, {"WARNING"}},
        {"version 2.5", {{"skin.xml", "<skin version=\"2.5\"/>"}}, true, {}, {"WARNING"}},
        {"version through a variable",
         {{"skin.xml", "<skin version=\"%v%\"><variables><variable name=\"v\" default=\"3\"/></variables></skin>"}},
         true,
         {},
         {"WARNING"}},
        {"no skin.xml", {{"other.xml", "<skin/>"}}, false, {"ERROR: Unable to open skin.xml from file: "}, {}},
        {"damaged skin.xml",
         {{"skin.xml", "<skin version=\"1\"><window id=\"A\"></skin>"}},
         false,
         {"ERROR: Unable to read the file: skin.xml"},
         {}},
        {"attribute ID is not id",
         {{"skin.xml", SkinXml("<window ID=\"A\"/>")}},
         false,
         {"ERROR: Window doesn't have any id."},
         {}},
        {"slash in a window id",
         {{"skin.xml", SkinXml("<window id=\"A/B\"/>")}},
         false,
         {"ERROR: Window \"A/B\" contains an illegal character."},
         {}},
        {"two windows of one id",
         {{"skin.xml", SkinXml("<window id=\"Calendar\"/><group><window id=\"Calendar\"/></group>")}},
         false,
         {"ERROR: Window with id \"Calendar\" already exists."},
         {}},
        {"ids differing in case",
         {{"skin.xml", SkinXml("<window id=\"Calendar\"/><window id=\"calendar\"/>")}},
         true,
         {},
         {"ERROR"}},
        {"include that is missing",
         {{"skin.xml", SkinXml(Include("gone #1.xml"))}},
         false,
         {"ERROR: Failed to load the file \"gone #1.xml\"."},
         {}},
        {"include that is damaged",
         {{"skin.xml", SkinXml(Include("bad.xml"))}, {"bad.xml", "<elements><image id=\"a\"></elements>"}},
         false,
         {"Reading file bad.xml", "ERROR: Failed to parse the file \"bad.xml\"."},
         {}},
        {"include of itself",
         {{"skin.xml", SkinXml(Include("loop.xml"))}, {"loop.xml", "<skin>" + Include("./loop.xml") + "</skin>"}},
         false,
         {"ERROR: CSkinXML::ParseNodes(): The file \"./loop.xml\" includes itself"},
         {}},
        {"include cycle through two files",
         {{"skin.xml", SkinXml(Include("a.xml"))},
          {"a.xml", "<skin>" + Include("b.xml") + "</skin>"},
          {"b.xml", "<skin>" + Include("sub/../a.xml") + "</skin>"}},
         false,
         {"ERROR: CSkinXML::ParseNodes(): The file \"sub/../a.xml\" includes itself (through: a.xml,b.xml)."},
         {}},
        {"the same file included twice side by side",
         {{"skin.xml", SkinXml(Include("e.xml") + Include("e.xml"))}, {"e.xml", "<elements/>"}},
         true,
         {},
         {"ERROR"}},
        {"sixteen nested includes", IncludeChain(16), true, {}, {"ERROR"}},
        {"seventeen nested includes",
         IncludeChain(17),
         false,
         {"ERROR: CSkinXML::ParseNodes(): Includes nest deeper than 16 files at the file \"c17.xml\"."},
         {}},
        {"include climbing above the skin",
         {{"skin.xml", SkinXml(Include("../outside.xml"))}},
         false,
         {"WARNING: CSkinXML::GetFileURL(): The file \"../outside.xml\" lies outside the skin and is not opened.",
          "ERROR: Failed to load the file \"../outside.xml\"."},
         {"Reading file"}},
        {"include climbing above the skin with backslashes",
         {{"skin.xml", SkinXml(Include("img\\..\\..\\outside.xml"))}},
         false,
         {"WARNING: CSkinXML::GetFileURL(): The file \"img\\..\\..\\outside.xml\" lies outside the skin"},
         {"Reading file"}},
        {"include climbing and coming back in",
         {{"skin.xml", SkinXml(Include("img/../inside.xml"))}, {"inside.xml", "<window id=\"In\"/>"}},
         true,
         {"Reading file img/../inside.xml"},
         {"WARNING", "ERROR"}},
    };
    return cases;
}
} // namespace

TEST(SkinXMLRead, ResultsAndMessages)
{
    CoreTest::ScopedConfig settings; // where the user's values of variables are looked up
    for (const Kind kind : KINDS)
        for (const ReadCase& c : ReadCases())
        {
            // A fresh skin for each row and kind. outside.xml is then written for every row, so
            // the rows that climb out of the skin are refused while their target really exists;
            // otherwise a plain missing file would give the same result.
            SkinFixture skin(kind, c.files);
            ::Test::WriteFile(skin.Outside(wxS("outside.xml")), "<window id=\"Outside\"/>");
            ::Test::LogCapture log(ALL_LEVELS);
            // Made after the capture has begun, so that messages from making the reader would be
            // caught along with those from reading.
            auto reader = skin.Make();
            EXPECT_EQ(reader->Read(false), c.result) << c.what << " (" << KindName(kind) << ")\n" << log.Text();
            for (const std::string& text : c.logged)
                EXPECT_TRUE(HasMessage(log, text)) << c.what << " (" << KindName(kind) << "): " << text << "\n"
                                                   << log.Text();
            for (const std::string& text : c.notLogged)
                EXPECT_FALSE(log.Has(text)) << c.what << " (" << KindName(kind) << "): " << text << "\n" << log.Text();
            // Holds for the failing rows too: the line is written before the outcome of the
            // reading is known.
            EXPECT_TRUE(HasMessage(log, "Reading skin ")) << c.what;
            // Checked on every row, not just the climbing ones. The window of outside.xml must not
            // get in whatever else the skin does.
            EXPECT_EQ(reader->GetWindowNode(wxS("Outside")), nullptr) << c.what;
        }
}

TEST(SkinXMLRead, AbsolutePathsAreRefusedLikeMissingFiles)
{
    for (const Kind kind : KINDS)
    {
        ::Test::TempDir elsewhere;
        // Lies in a folder of its own, apart from the one the fixture builds the skin in.
        const wxString target = elsewhere / wxS("abs.xml");
        ::Test::WriteFile(target, "<window id=\"Stolen\"/>");
        // Without this the test could pass for the wrong reason, since an include of an unreadable
        // file fails as well.
        ASSERT_TRUE(wxFileName::IsFileReadable(target));
        // The same file as an absolute path and as a "file:" location, then a drive path and a
        // path with a leading backslash. The last two need no existing file, because the refusal
        // is decided from the text of the path.
        const wxString paths[] = {target, wxS("file:") + target, wxS("C:\\abs.xml"), wxS("\\abs.xml")};
        for (const wxString& path : paths)
        {
            SkinFixture skin(kind, {{"skin.xml", SkinXml(Include(Text(path)))}});
            ::Test::LogCapture log(ALL_LEVELS);
            auto reader = skin.Make();
            EXPECT_FALSE(reader->Read(false)) << Text(path);
            // This message tells a refused path from a missing file. The next check then asks for
            // the ordinary load failure as well, so the include fails in the same way for both.
            EXPECT_TRUE(log.Has("lies outside the skin and is not opened")) << log.Text();
            EXPECT_TRUE(HasMessage(log, "ERROR: Failed to load the file \"" + Text(path) + "\".")) << log.Text();
            EXPECT_EQ(reader->GetWindowNode(wxS("Stolen")), nullptr);
        }
    }
}

TEST(SkinXMLRead, IncludedNodesTakeTheirPlaceInDocumentOrder)
{
    // The include stands between the elements holding A and D, so B and C must land between them,
    // and W0 and c0 ahead of W1 and c1. The space, "#" and "%" in the file name make the lookup go
    // through the escaping of locations on the way.
    const Files files = {
        {"skin.xml", SkinXml("<elements><image id=\"A\"/></elements>" + Include("parts/more #1%.xml") +
                             "<window id=\"W1\" default=\"1\"/><elements><image id=\"D\"/></elements>" +
                             "<colors><color id=\"c1\"/></colors>")},
        {"parts/more #1%.xml", "<skin><elements><image id=\"B\"/><!-- a comment --><image id=\"C\"/></elements>"
                               "<window id=\"W0\" default=\"1\"/><colors><color id=\"c0\"/></colors>"
                               "<scripts><script file=\"s.lua\"/></scripts>"
                               "<categories><category id=\"k\"/></categories></skin>"},
    };
    for (const Kind kind : KINDS)
    {
        SkinFixture skin(kind, files);
        ::Test::LogCapture log;
        auto reader = skin.Make();
        ASSERT_TRUE(reader->Read(false)) << log.Text();
        // The XML comment between B and C is a child of "elements" too, and must not be listed.
        EXPECT_EQ(Names(reader->GetElementNodes()), "A,B,C,D") << KindName(kind);
        EXPECT_EQ(Names(reader->GetColorNodes()), "c0,c1");
        // The script node has no id, so Names() falls back to its node name.
        EXPECT_EQ(Names(reader->GetScriptNodes()), "script");
        EXPECT_EQ(Names(reader->GetCategoryNodes()), "k");
        EXPECT_EQ(Join(reader->GetWindowIds()), "W0,W1");
        std::unique_ptr<CSkinInfo> info(reader->GetInfo());
        // Both windows are marked as default, one of them in the included file, so the list shows
        // that the marks are gathered across files and not replaced by the last one.
        EXPECT_EQ(Join(info->DefaultWindows), "W0,W1") << "default windows in document order";
        // The included root lives on as the include node's only child.
        const wxXmlNode* include = reader->GetWindowNode(wxS("W0"))->GetParent()->GetParent();
        // The two steps up from W0 lead first to the "skin" root of the included file and then to
        // the include node holding it.
        EXPECT_EQ(include->GetName(), wxS("include"));
        EXPECT_EQ(include->GetChildren()->GetName(), wxS("skin"));
        EXPECT_EQ(include->GetChildren()->GetNext(), nullptr);
    }
}

TEST(SkinXMLRead, IncludesInsideWindowsAndElementsTakeEffect)
{
    CoreTest::ScopedConfig settings; // where the user's values of variables are looked up
    // "Main" comes before "elements", so FromWindow is met first. Lone is absent from the expected
    // list: the root of single.xml is a bare image, and elements are gathered from the children of
    // an "elements" node.
    const Files files = {
        {"skin.xml",
         SkinXml("<window id=\"Main\"><text id=\"t\"/>" + Include("window part.xml") + "</window>" +
                 "<elements><image id=\"A\"/>" + Include("list.xml") + Include("single.xml") + "</elements>")},
        {"window part.xml", "<skin><variables><variable name=\"size\" default=\"12\"/></variables>"
                            "<elements><image id=\"FromWindow\"/></elements><window id=\"Side\"/></skin>"},
        {"list.xml", "<elements><image id=\"L1\"/><image id=\"L2\"/></elements>"},
        {"single.xml", "<image id=\"Lone\"/>"},
    };
    for (const Kind kind : KINDS)
    {
        SkinFixture skin(kind, files);
        ::Test::LogCapture log;
        auto reader = skin.Make();
        ASSERT_TRUE(reader->Read(false)) << log.Text();
        // The children of "elements" are listed when it is met, the include nodes among them (the element
        // reader passes them over); what the includes bring follows as the walk goes into them.
        EXPECT_EQ(Names(reader->GetElementNodes()), "FromWindow,A,include,include,L1,L2") << KindName(kind);
        // Side is a window of its own although its file is included from inside Main.
        EXPECT_EQ(Join(reader->GetWindowIds()), "Main,Side");
        // The definition sits within Main's include but has no window attribute, so it is global
        // and is found with an empty window id.
        EXPECT_EQ(reader->GetVariable(wxEmptyString, wxS("size")), wxS("12"));
        // The window keeps the include node among its children; its content is not the window's.
        const wxXmlNode* main = reader->GetWindowNode(wxS("Main"));
        EXPECT_EQ(main->GetChildren()->GetName(), wxS("text"));
        EXPECT_EQ(main->GetChildren()->GetNext()->GetName(), wxS("include"));
    }
}

TEST(SkinXMLRead, TooltipTrayAndAlarmNodesAreTheLastMet)
{
    // The second tooltip is nested deeper but comes later in the document, so it replaces the
    // first. Depth plays no part. TrayIcon is written in mixed case to show that the case of this
    // node name does not matter.
    SkinFixture skin(Kind::Folder, {{"skin.xml", SkinXml("<tooltip id=\"1\"/><g><tooltip id=\"2\"/><alarm id=\"3\"/>"
                                                         "<TrayIcon id=\"4\"/></g>")}});
    auto reader = skin.Make();
    ASSERT_TRUE(reader->Read(false));
    EXPECT_EQ(reader->GetTooltipNode()->GetAttribute(wxS("id")), wxS("2"));
    EXPECT_EQ(reader->GetAlarmNode()->GetAttribute(wxS("id")), wxS("3"));
    EXPECT_EQ(reader->GetTrayIconNode()->GetAttribute(wxS("id")), wxS("4"));
}

TEST(SkinXMLVariables, ExpansionTable)
{
    // The section name is made of the skin's name and the window's id. The value is stored for
    // "Main.3" alone, so "Main" and "Main.2" must still see the default.
    CoreTest::ScopedConfig settings("[Variables/Fixture/Main.3]\nboth=stored\n");
    // "twice" is defined two times and the later definition wins. "derived" is built from an
    // earlier variable: "%w%0" with w = 80 gives 800. "only" exists for Main and has no global
    // counterpart.
    const Files files = {{"skin.xml", SkinXml("<variables>"
                                              "<variable name=\"w\" default=\"80\"/>"
                                              "<variable name=\"both\" default=\"global\"/>"
                                              "<variable name=\"both\" window=\"Main\" default=\"window\"/>"
                                              "<variable name=\"only\" window=\"Main\" default=\"mine\"/>"
                                              "<variable name=\"empty\" default=\"\"/>"
                                              "<variable name=\"twice\" default=\"old\"/>"
                                              "<variable name=\"twice\" default=\"new\"/>"
                                              "<variable name=\"derived\" default=\"%w%0\"/>"
                                              "</variables><window id=\"Main\"/>")}};
    struct Case
    {
        const char* text;
        const char* window;
        const char* expected;
    };
    // A known name is replaced together with both its signs. An unknown one stays, but a closing
    // "%" at the very end of the text is dropped: "%x%" gives "%x" while "a%x%b" is unchanged. A
    // variable with an empty value counts as unknown, and names keep their case, so "%W%" is not
    // w. A window's own value goes before the global one, "Main.2" uses the definitions of "Main",
    // and a value stored for the exact window id beats both.
    const Case cases[] = {
        {"%w%px", "", "80px"},
        {"100% of %w%", "", "100% of 80"},
        {"50%", "", "50%"},
        {"a%b", "", "a%b"},
        {"%x%", "", "%x"},
        {"a%x%b", "", "a%x%b"},
        {"%x%%w%", "", "%x%80"},
        {"%w%%w%", "", "8080"},
        {"%%", "", "%"},
        {"%empty%!", "", "%empty%!"},
        {"%twice%", "", "new"},
        {"%derived%", "", "800"},
        {"%both%", "", "global"},
        {"%both%", "Main", "window"},
        {"%both%", "Main.2", "window"},
        {"%both%", "Main.3", "stored"},
        {"%only%", "", "%only"},
        {"%only%", "Main", "mine"},
        {"%w%", "Main", "80"},
        {"%W%", "", "%W"},
        {"", "", ""},
        {"plain", "Main", "plain"},
    };
    for (const Kind kind : KINDS)
    {
        SkinFixture skin(kind, files);
        auto reader = skin.Make();
        ASSERT_TRUE(reader->Read(false));
        for (const Case& c : cases)
        {
            // Sets the window whose variables count for as long as the object lives. Made inside
            // the loop so that each row starts with its own window and none is carried over.
            CSkinXML::CurrentWindow scope(*reader, wxString::FromUTF8(c.window));
            wxString text = wxString::FromUTF8(c.text);
            // Changes the text in place, which is why the row's text was copied first.
            reader->ExpandVariables(text);
            EXPECT_EQ(Text(text), c.expected) << c.text << " in window \"" << c.window << "\"";
        }
        EXPECT_EQ(reader->GetCurrentWindowId(), wxEmptyString) << "the scope ends with its object";
    }
}

TEST(SkinXMLVariables, AttributesAreExpandedAndDefinitionsKeptWhole)
{
    CoreTest::ScopedConfig settings; // where the user's values of variables are looked up
    // The order of definitions matters here: "unit" stands before "w", whose description uses
    // both. "yes" and "lead" probe how a hidden value that is not a clean number is read, and the
    // nameless variable must be dropped without failing the skin.
    const Files files = {
        {"skin.xml", SkinXml("<variables>"
                             "<variable name=\"unit\" default=\"px\"/>"
                             "<variable name=\"w\" default=\"80\" description=\"Width in %unit%, %w%\" "
                             "values=\"80;100\" hidden=\"1\"/>"
                             "<variable name=\"yes\" hidden=\"yes\"/>"
                             "<variable name=\"lead\" hidden=\"2abc\"/>"
                             "<variable name=\"\" default=\"nameless\"/>"
                             "<variable name=\"local\" window=\"Main\" default=\"1\"/>"
                             "</variables>"
                             "<window id=\"Main\" empty=\"\" width=\"%w%\"/>")}};
    SkinFixture skin(Kind::Archive, files);
    auto reader = skin.Make();
    ASSERT_TRUE(reader->Read(false));
    const wxXmlNode* main = reader->GetWindowNode(wxS("Main"));
    EXPECT_EQ(reader->GetAttribute(main, wxS("width"), wxS("0")), wxS("80"));
    // The fallback is for a missing attribute. One that is present and empty keeps its empty
    // value.
    EXPECT_EQ(reader->GetAttribute(main, wxS("empty"), wxS("fallback")), wxS("")) << "present but empty";
    EXPECT_EQ(reader->GetAttribute(main, wxS("height"), wxS("%w%")), wxS("80")) << "the default is expanded too";
    EXPECT_EQ(reader->GetAttribute(main, wxS("Width"), wxS("none")), wxS("none")) << "attribute names keep their case";

    std::unique_ptr<CSkinInfo> info(reader->GetInfo());
    // Variables is keyed by window id and then by name, with "" as the key of the global ones. The
    // reference leads into data reached through info, so info has to outlive it.
    const CSkinVariable& w = *info->Variables[wxS("")][wxS("w")];
    EXPECT_EQ(w.name, wxS("w"));
    EXPECT_EQ(w.value, wxS("80"));
    // When this description is expanded, "unit" is known and "w" is not yet. "%unit%" becomes
    // "px", and "%w%" at the end of the text loses just its closing sign, as unknown names do in
    // ExpansionTable.
    EXPECT_EQ(w.description, wxS("Width in px, %w")) << "a variable is known from its definition on";
    EXPECT_EQ(w.values, wxS("80;100"));
    EXPECT_TRUE(w.hidden);
    EXPECT_FALSE(info->Variables[wxS("")][wxS("yes")]->hidden) << "no leading digits: 0";
    // The leading digits of "2abc" give 2, and a value other than 0 hides the variable.
    EXPECT_TRUE(info->Variables[wxS("")][wxS("lead")]->hidden);
    // count() is used because the [] operator would itself add the missing entry.
    EXPECT_EQ(info->Variables[wxS("")].count(wxS("")), 0u) << "a nameless variable is not kept";
    EXPECT_EQ(info->Variables[wxS("Main")][wxS("local")]->value, wxS("1"));
}

TEST(SkinXMLFiles, LocationsTable)
{
    // Folder skins: the folder of skin.xml and the path joined with "/"; archives: a zip location.
    // "%" and "#" are escaped in both parts.
    struct Case
    {
        // The path as a skin would write it, relative to the skin's own root.
        const char* path;
        const char* expected; ///< after the skin's own part; null: refused
    };
    // Backslashes become slashes, "." and doubled slashes vanish and ".." is resolved before the
    // check, so "img/../bg.png" is accepted and "img/../../bg.png", one step above the skin, is
    // not. Escaping comes on top: "50%.png" becomes "50%25.png", and a file really named "%23.png"
    // becomes "%2523.png", so that unescaping gives back its name and not "#.png".
    const Case cases[] = {
        {"img/bg.png", "img/bg.png"},
        {"img\\bg.png", "img/bg.png"},
        {"./img//bg.png", "img/bg.png"},
        {"img/../bg.png", "bg.png"},
        {"a #1/50%.png", "a %231/50%25.png"},
        {"%23.png", "%2523.png"},
        {"../bg.png", nullptr},
        {"img/../../bg.png", nullptr},
        {"..\\bg.png", nullptr},
        {"/etc/passwd", nullptr},
        {"\\bg.png", nullptr},
        {"C:\\bg.png", nullptr},
        {"file:/etc/passwd", nullptr},
        {"http://example.invalid/a.png", nullptr},
    };
    for (const Kind kind : KINDS)
    {
        // None of the pictures in the table exist and the skin is never read. GetFileURL works
        // from the path and the location of the skin alone.
        SkinFixture skin(kind, {{"skin.xml", SkinXml("")}});
        auto reader = skin.Make();
        // For a folder, the prefix is its escaped path and a slash. For an archive, it is a
        // "file:" location of the archive followed by "#zip:/", after which the entry name goes.
        // An unescaped "#" in the archive's own name would be taken for that separator.
        const wxString prefix = kind == Kind::Folder
                                    ? CUtil::EscapeFileName(wxFileName(skin.SkinFile()).GetPath()) + wxS("/")
                                    : wxS("file:") + CUtil::EscapeFileName(skin.SkinFile()) + wxS("#zip:/");
        // The expected prefix is built with the program's own escaping, so it is compared here
        // with spellings written out by hand. This also makes sure that the fixture's names hold a
        // "#" and a "%" to escape.
        EXPECT_TRUE(
            prefix.EndsWith(kind == Kind::Folder ? wxS("/Folder %231 100%25/") : wxS("/Zip %232 50%25.zvskin#zip:/")))
            << Text(prefix);
        for (const Case& c : cases)
        {
            ::Test::LogCapture log;
            const wxString url = reader->GetFileURL(wxString::FromUTF8(c.path));
            if (c.expected)
            {
                EXPECT_EQ(Text(url), Text(prefix) + c.expected) << c.path << " (" << KindName(kind) << ")";
                // An accepted path must be quiet; the refused ones must log. Together the two
                // branches keep the warning tied to the refusal.
                EXPECT_FALSE(log.Has("WARNING")) << c.path;
            }
            else
            {
                // Callers see a refusal as an empty location.
                EXPECT_EQ(url, wxEmptyString) << c.path << " (" << KindName(kind) << ")";
                EXPECT_TRUE(log.Has("lies outside the skin")) << c.path;
            }
        }
    }
}

TEST(SkinXMLFiles, FilesWithEscapedNamesOpenInPlace)
{
    // With the toolkit's own archive handler installed as start-up installs it: an escaped entry name
    // must never be taken literally ("b#.txt" is not the entry "b%23.txt").
    SkinTest::InstallToolkitHandlers();
    for (const Kind kind : KINDS)
    {
        SkinFixture skin(kind, {{"skin.xml", SkinXml("")},
                                {"img/a #1 100%.txt", "first"},
                                {"b%23.txt", "second"},
                                {"sub dir/c.txt", "third"}});
        ::Test::WriteFile(skin.Outside(wxS("secret.txt")), "outside");
        auto reader = skin.Make();
        struct Case
        {
            const char* path;
            // The content also tells which file was opened, so finding the wrong entry fails as
            // clearly as finding none.
            const char* content; ///< null: cannot be opened
        };
        // The location of "b#.txt" is "b%23.txt", which is the literal name of another file in the
        // skin. A handler that skipped the unescaping would open that one and return "second". The
        // file "b%23.txt" itself is reached through "b%2523.txt". secret.txt exists outside the
        // skin, so only the refusal keeps it shut.
        const Case cases[] = {{"img/a #1 100%.txt", "first"}, {"img\\a #1 100%.txt", "first"},
                              {"b%23.txt", "second"},         {"sub dir/../b%23.txt", "second"},
                              {"sub dir/c.txt", "third"},     {"b#.txt", nullptr},
                              {"../secret.txt", nullptr},     {"missing.txt", nullptr}};
        for (const Case& c : cases)
        {
            std::unique_ptr<wxFSFile> file = reader->OpenFile(wxString::FromUTF8(c.path));
            if (!c.content)
            {
                EXPECT_FALSE(file) << c.path << " (" << KindName(kind) << ")";
                continue;
            }
            // Stops the test here, since the stream is used right after.
            ASSERT_TRUE(file) << c.path << " (" << KindName(kind) << ")";
            // Filled with zeros and read one byte short, so the text is terminated whatever its
            // length. The contents in the table must stay under 32 characters.
            char buffer[32] = {};
            file->GetStream()->Read(buffer, sizeof buffer - 1);
            EXPECT_STREQ(buffer, c.content) << c.path;
        }
    }
}

TEST(SkinXMLInfo, AddonsAreTheArchiveEntriesOfThatExtension)
{
    // Only the first and the fourth entry below skin.xml's line count: the extension is compared
    // with its case and must end the name, while the depth of the entry does not matter.
    const Files files = {{"skin.xml", SkinXml("")},
                         {"one.zvskin-addon", "patch"},
                         {"three.ZVSKIN-ADDON", "other case"},
                         {"x/two #2.zvskin-addon", "patch"},
                         {"one.zvskin-addon.txt", "no"}};
    SkinFixture archive(Kind::Archive, files);
    // Called on a reader that has not read skin.xml: the list comes from the entries of the
    // archive and not from the description.
    EXPECT_EQ(Join(archive.Make()->GetAddons()), "one.zvskin-addon,x/two #2.zvskin-addon");
    SkinFixture folder(Kind::Folder, files);
    EXPECT_TRUE(folder.Make()->GetAddons().empty()) << "a folder skin has no add-ons";

    // An archive whose name does not end in ".zvskin" exactly is not searched.
    ::Test::TempDir dir;
    const wxString upper = dir / wxS("Skin.ZVSKIN");
    WriteZip(upper, files);
    // The reader is told that the skin is zipped, so the empty list comes from the spelling of the
    // file's ending and not from treating it as a folder.
    EXPECT_TRUE(CSkinXML(upper, wxS("Upper"), true).GetAddons().empty());

    auto reader = archive.Make();
    ASSERT_TRUE(reader->Read(false));
    std::unique_ptr<CSkinInfo> info(reader->GetInfo());
    // GetInfo has to hand on the same list, with names as they stand in the archive and not as
    // escaped locations.
    EXPECT_EQ(Join(info->AddonNames), "one.zvskin-addon,x/two #2.zvskin-addon");
}

TEST(SkinXMLInfo, FlagsTextsAndWindows)
{
    CoreTest::ScopedConfig settings; // where the user's values of variables are looked up
    struct Case
    {
        const char* what;
        std::string body;
        int flags;
    };
    // The flags add up. The bare skin has 9, a tooltip adds 4 (13) and an alarm adds 16, giving 29
    // with both and 25 with the alarm alone. The last row shows that the alarm counts at any
    // depth.
    const Case cases[] = {
        {"bare", "", 9},
        {"tooltip", "<tooltip/>", 13},
        {"tooltip and alarm", "<tooltip/><alarm/>", 29},
        {"alarm deep inside", "<group><alarm/></group>", 25},
    };
    for (const Kind kind : KINDS)
        for (const Case& c : cases)
        {
            SkinFixture skin(kind, {{"skin.xml", SkinXml(c.body)}});
            auto reader = skin.Make();
            ASSERT_TRUE(reader->Read(false));
            std::unique_ptr<CSkinInfo> info(reader->GetInfo());
            EXPECT_EQ(info->Flags, c.flags) << c.what << " (" << KindName(kind) << ")";
            // A skin without an "info" node is valid; its texts are empty and the description is
            // still made.
            EXPECT_EQ(info->Version, wxEmptyString);
            EXPECT_EQ(info->Screenshot, wxEmptyString);
            EXPECT_TRUE(info->WindowIds.empty());
        }

    // Each value hides a trap: a variable in the author, an XML comment ahead of the comment's
    // text, a backslash in the screenshot path, and three ways of writing the default mark.
    // more.xml brings a second author, which must not replace the one of skin.xml, and a window,
    // which must be added.
    const Files files = {
        {"skin.xml",
         SkinXml("<info><version>1.2</version><author>A %w% B</author><email>a@b.invalid</email>"
                 "<homepage>https://example.invalid/</homepage><comment><!-- note -->Calm</comment>"
                 "<screenshot>shots\\big #1.png</screenshot></info>"
                 "<variables><variable name=\"w\" default=\"9\"/><variable name=\"d\" default=\"1\"/></variables>"
                 "<window id=\"Zeta\" default=\"1\"/><window id=\"Alpha\" default=\"yes\"/>"
                 "<window id=\"Mid\" default=\"%d%\"/>" +
                 Include("more.xml"))},
        {"more.xml", "<skin><info><author>Not seen</author></info><window id=\"Beta\" default=\"1\"/></skin>"}};
    for (const Kind kind : KINDS)
    {
        SkinFixture skin(kind, files);
        auto reader = skin.Make(wxS("Described"));
        // Read with true here and with false elsewhere; the description has to be complete in this
        // mode too.
        ASSERT_TRUE(reader->Read(true));
        std::unique_ptr<CSkinInfo> info(reader->GetInfo());
        EXPECT_EQ(info->Name, wxS("Described"));
        EXPECT_EQ(info->Version, wxS("1.2"));
        EXPECT_EQ(info->Author, wxS("A %w% B")) << "no expansion in the description";
        EXPECT_EQ(info->Email, wxS("a@b.invalid"));
        EXPECT_EQ(info->Homepage, wxS("https://example.invalid/"));
        EXPECT_EQ(info->Comment, wxS("Calm"));
        // The screenshot is kept as a full location and not as the path written in the skin. The
        // backslash and the slash spelling have to give the same one.
        EXPECT_EQ(info->Screenshot, reader->GetFileURL(wxS("shots/big #1.png")));
        EXPECT_TRUE(info->Screenshot.EndsWith(wxS("shots/big %231.png"))) << Text(info->Screenshot);
        // Document order, not sorted: Zeta stays ahead of Alpha, and Beta comes last because its
        // include does.
        EXPECT_EQ(Join(info->WindowIds), "Zeta,Alpha,Mid,Beta");
        // Alpha is left out since "yes" is no number. Mid is in because "%d%" is expanded to "1"
        // before it is judged.
        EXPECT_EQ(Join(info->DefaultWindows), "Zeta,Mid,Beta");
        EXPECT_EQ(info->Flags, 9);
        EXPECT_EQ(info->Variables[wxS("")].size(), 2u);
    }
}

TEST(SkinXMLInfo, LanguagesInDocumentOrder)
{
    // A nameless language is passed over. The list inside the window counts as well, and its child
    // is named "l" to show that the name of the child node is not looked at.
    SkinFixture skin(Kind::Folder,
                     {{"skin.xml", SkinXml("<languages><language name=\"fi\"/><language name=\"\"/></languages>"
                                           "<window id=\"W\"><languages><l name=\"de\"/></languages></window>")}});
    auto reader = skin.Make();
    ASSERT_TRUE(reader->Read(false));
    ASSERT_NE(reader->GetLanguages(), nullptr);
    EXPECT_EQ(Join(*reader->GetLanguages()), "fi,de");
}

namespace
{
/// A script state of the program's kind for the test's scope.
struct ScriptState
{
    ScriptState() : L(Lua_CreateState()) {}
    // Closes the state together with everything the scripts left in it, so a ScriptState must not
    // be copied: the second destructor would close it again.
    ~ScriptState() { lua_close(L); }
    // Reads a global as text and leaves the Lua stack as it was. An unset global gives "nil"; a
    // value that Lua does not turn into text, such as a table or a function, gives "?".
    std::string Global(const char* name)
    {
        lua_getglobal(L, name);
        const char* value = lua_isnil(L, -1) ? "nil" : lua_tostring(L, -1);
        // Copied before the pop: the characters belong to Lua, which may free them once the value
        // is off the stack.
        std::string text = value ? value : "?";
        lua_pop(L, 1);
        return text;
    }
    lua_State* L;
};

// Writer callback for lua_dump, which hands over the chunk in pieces. target is the string given
// to lua_dump as its last argument.
int CollectBytes(lua_State*, const void* data, size_t size, void* target)
{
    // Appended by size, since compiled code holds zero bytes and would be cut short as a C string.
    static_cast<std::string*>(target)->append(static_cast<const char*>(data), size);
    // 0 lets the dump go on; another value would end it.
    return 0;
}

/// The precompiled form of a chunk, as luac would write it.
std::string Bytecode(lua_State* L, const char* source)
{
    std::string bytes;
    // Compiles the source and pushes it as a function without running it, so making the bytecode
    // does not set the global that the test later expects to be unset.
    EXPECT_EQ(luaL_loadstring(L, source), 0);
    lua_dump(L, CollectBytes, &bytes);
    // lua_dump leaves the function on the stack, so it is removed here.
    lua_pop(L, 1);
    return bytes;
}
} // namespace

TEST(SkinXMLScripts, EachScriptRunsOrIsLoggedAndTheNextStillRuns)
{
    for (const Kind kind : KINDS)
    {
        // A new state for each kind. Globals set by the folder skin would otherwise let the
        // archive skin pass without running anything.
        ScriptState state;
        ASSERT_NE(state.L, nullptr);
        // The good scripts stand first and last, with the failing ones between. The first joins
        // "2" and "function" into "2function", which needs the string and os libraries. The last
        // copies that global, so it shows both that the failures did not end the run and that the
        // scripts share one state. It sits in a window under a node named "any", so place and
        // child name do not matter.
        const Files files = {
            {"skin.xml",
             SkinXml("<scripts><script file=\"scripts/first #1.lua\"/><script file=\"\"/>"
                     "<script file=\"missing.lua\"/><script file=\"broken.lua\"/><script file=\"fails.lua\"/>"
                     "<script file=\"compiled.lua\"/><script file=\"../outside.lua\"/></scripts>"
                     "<window id=\"W\"><scripts><any file=\"last%.lua\"/></scripts></window>")},
            {"scripts/first #1.lua", "first = string.format('%d', 1 + 1) .. type(os.time)"},
            {"broken.lua", "this is not lua"},
            {"fails.lua", "error('stopped here')"},
            {"compiled.lua", Bytecode(state.L, "compiled = 'ran'")},
            {"last%.lua", "last = first"},
        };
        SkinFixture skin(kind, files);
        ::Test::WriteFile(skin.Outside(wxS("outside.lua")), "outside = 'ran'");
        auto reader = skin.Make();
        ASSERT_TRUE(reader->Read(false));
        // Taken just before the call, to be compared after it: each failed load or run pushes an
        // error message, which the loader has to remove again.
        const int top = lua_gettop(state.L);
        ::Test::LogCapture log(ALL_LEVELS);
        reader->LoadScripts(state.L);
        const std::string where = KindName(kind);
        EXPECT_EQ(lua_gettop(state.L), top) << "the stack is left as it was";
        EXPECT_EQ(state.Global("first"), "2function") << where << "\n" << log.Text();
        EXPECT_EQ(state.Global("last"), "2function") << "a failing script does not stop the next";
        // The bytecode is valid and would set the global if it were run, so an unset global proves
        // the refusal.
        EXPECT_EQ(state.Global("compiled"), "nil") << "precompiled chunks never run";
        // outside.lua was written next to the skin and would run if the path were followed.
        EXPECT_EQ(state.Global("outside"), "nil");
        EXPECT_TRUE(HasMessage(log, "ERROR: Unable to open file \"missing.lua\"")) << log.Text();
        EXPECT_TRUE(HasMessage(log, "ERROR: Unable to load script \"broken.lua\"")) << log.Text();
        // Lua's own form for a chunk loaded from a string under a given name. It lets the author
        // of a skin see the file and the line of the error.
        EXPECT_TRUE(log.Has("[string \"broken.lua\"]:1:")) << log.Text();
        EXPECT_TRUE(
            HasMessage(log, "ERROR: Unable to parse script \"fails.lua\": [string \"fails.lua\"]:1: stopped here"))
            << log.Text();
        EXPECT_TRUE(HasMessage(log, "ERROR: Unable to load script \"compiled.lua\"")) << log.Text();
        EXPECT_TRUE(log.Has("precompiled chunks are not accepted")) << log.Text();
        EXPECT_TRUE(HasMessage(log, "ERROR: Unable to open file \"../outside.lua\"")) << log.Text();
        EXPECT_FALSE(log.Has("Unable to open file \"\"")) << "an empty file attribute is passed over";
    }
}

namespace
{
/// A toolkit log target that only records: standing in for the toolkit's default target, which would
/// show the messages in a dialog.
class RecordingToolkitLog : public wxLog
{
public:
    // What reached the toolkit's default output. It has to stay empty, as each entry would have
    // been a dialog for the user.
    std::vector<wxString> messages;

protected:
    // wxLog calls this with the finished text of a message. The level is dropped, since a message
    // of whatever level counts as a failure here.
    void DoLogTextAtLevel(wxLogLevel, const wxString& message) override { messages.push_back(message); }
};

// Global because an assertion handler is a plain function and has no way to carry data of its own.
// The test clears it before each case.
std::vector<wxString> g_asserts;
// Stands in for the toolkit's handler and returns, so the run goes on after a failed assertion and
// the test can report its condition.
void RecordAssert(const wxString&, int, const wxString&, const wxString& condition, const wxString&)
{
    g_asserts.push_back(condition);
}
} // namespace

TEST(SkinXMLToolkitLog, DamagedFilesGiveLogLinesNotDialogs)
{
    // One damaged file is skin.xml itself and the other is reached through an include, so both
    // places where the reader parses a document are covered.
    const std::vector<std::pair<const char*, Files>> damaged = {
        {"skin.xml", {{"skin.xml", "<skin version=\"1\"><window id=\"A\"></skin>"}}},
        {"include", {{"skin.xml", SkinXml(Include("part.xml"))}, {"part.xml", "<skin><<"}}},
    };
    for (const Kind kind : KINDS)
        for (const auto& c : damaged)
        {
            SkinFixture skin(kind, c.second);
            auto* recorder = new RecordingToolkitLog;
            // The toolkit keeps the raw pointer and gives back the one in force before. The test
            // therefore owns both, and has to put the old one back before it deletes the recorder.
            wxLog* previous = wxLog::SetActiveTarget(recorder);
            const wxAssertHandler_t previousAssert = wxSetAssertHandler(RecordAssert);
            g_asserts.clear();
            {
                ::Test::LogCapture log(ALL_LEVELS);
                // The reader is a temporary and is gone by the end of this statement, so whatever
                // it does to the toolkit's log has to be undone by then.
                EXPECT_FALSE(skin.Make()->Read(false));
                // The parser's own complaint is not lost by being kept off the screen: it has to
                // turn up in the program log.
                EXPECT_TRUE(log.Has("ERROR: XML parsing error")) << c.first << "\n" << log.Text();
            }
            EXPECT_EQ(wxLog::GetActiveTarget(), recorder) << "the target in force before comes back";
            // Both are restored before the checks below, so a failure reported there runs under
            // the normal handlers.
            wxSetAssertHandler(previousAssert);
            wxLog::SetActiveTarget(previous);
            // The text after << is evaluated just when the check fails, so front() is not called
            // on an empty list.
            EXPECT_TRUE(recorder->messages.empty())
                << c.first << " (" << KindName(kind) << "): " << Text(recorder->messages.front());
            EXPECT_TRUE(g_asserts.empty());
            delete recorder;
        }

    // A damaged archive: its own error goes into the program log too.
    ::Test::TempDir dir;
    // The file starts with the signature of a zip entry and goes on with text, so it looks like an
    // archive at first and fails once it is read further.
    const wxString archive = dir / wxS("Broken.zvskin");
    ::Test::WriteFile(archive, "PK\x03\x04 this is no zip archive at all");
    auto* recorder = new RecordingToolkitLog;
    wxLog* previous = wxLog::SetActiveTarget(recorder);
    {
        ::Test::LogCapture log(ALL_LEVELS);
        CSkinXML reader(archive, wxS("Broken"), true);
        EXPECT_FALSE(reader.Read(false));
        EXPECT_TRUE(HasMessage(log, "ERROR: Unable to open skin.xml from file: ")) << log.Text();
        // Listing the entries of the damaged archive gives an empty list instead of failing.
        EXPECT_TRUE(reader.GetAddons().empty());
    }
    wxLog::SetActiveTarget(previous);
    EXPECT_TRUE(recorder->messages.empty()) << Text(recorder->messages.front());
    delete recorder;
}

TEST(SkinManagerSkins, CreateSkinChoosesTheReaderByEnding)
{
    struct Case
    {
        const char* path;
        bool reader;
        bool zipped;
    };
    // None of these files exist: the choice rests on the path alone. The endings are matched
    // without regard to case, and a folder without skin.xml at its end is not taken.
    const Case cases[] = {{"/s/A.zvskin", true, true},    {"/s/A.ZVSKIN", true, true},
                          {"/s/F/skin.xml", true, false}, {"/s/F/skin.XML", true, false},
                          {"/s/F/old.ini", false, false}, {"/s/A.zip", false, false},
                          {"/s/F", false, false}};
    for (const Case& c : cases)
    {
        std::unique_ptr<CSkin> skin(CSkinManager::CreateSkin(wxString::FromUTF8(c.path), wxS("Name")));
        // Gives null for a skin of another class and also for no skin at all, so the rows marked
        // false accept both.
        auto* reader = dynamic_cast<CSkinXML*>(skin.get());
        EXPECT_EQ(reader != nullptr, c.reader) << c.path;
        if (reader)
        {
            EXPECT_EQ(reader->IsZipped(), c.zipped) << c.path;
            EXPECT_EQ(reader->GetName(), wxS("Name"));
        }
    }
}

TEST(SkinManagerSkins, InfoOfFolderAndArchiveSkins)
{
    ::Test::TempDir config;
    ::Test::ScopedConfigFolder folders(config.Path());
    // B stands before A so that sorted names would be noticed. The tooltip raises the flags from
    // the bare 9 to the 13 expected below.
    const std::string body = SkinXml("<info><author>Someone</author></info><tooltip/>"
                                     "<window id=\"B\" default=\"1\"/><window id=\"A\" default=\"1\"/>");
    ::Test::WriteFile(config / wxS("skins/Plain #1.skin/skin.xml"), body);
    // Next to this archive and the folder skin stands a third one whose window has no id. It is
    // found by the scan and fails only when it is read.
    WriteZip(config / wxS("skins/Packed 100%.zvskin"), {{"skin.xml", body}, {"x.zvskin-addon", ""}});
    ::Test::WriteFile(config / wxS("skins/Broken/skin.xml"), "<skin><window/></skin>");

    CSkinManager manager;
    // Has to come first, since GetSkinInfo looks names up among the skins found here. The damaged
    // skin does not make the scan fail.
    ASSERT_TRUE(manager.ScanSkins());
    // Names as the manager gives them: without the ".skin" or ".zvskin" ending, and with "#" and
    // "%" unescaped.
    for (const char* name : {"Plain #1", "Packed 100%"})
    {
        ::Test::LogCapture log(ALL_LEVELS);
        // The caller owns the description.
        std::unique_ptr<CSkinInfo> info(manager.GetSkinInfo(wxString::FromUTF8(name)));
        ASSERT_NE(info, nullptr) << name << "\n" << log.Text();
        EXPECT_TRUE(HasMessage(log, std::string("DEBUG: Info for skin: ") + name));
        EXPECT_EQ(info->Author, wxS("Someone"));
        EXPECT_EQ(Join(info->DefaultWindows), "B,A");
        EXPECT_EQ(info->Flags, 13);
    }
    ::Test::LogCapture log(ALL_LEVELS);
    // Null stands for a skin that is known but cannot be read, and also for an unknown name as
    // below. Only the logged warning tells the two apart.
    EXPECT_EQ(manager.GetSkinInfo(wxS("Broken")), nullptr);
    EXPECT_TRUE(HasMessage(log, "WARNING: Loading the skin Broken failed.")) << log.Text();
    EXPECT_EQ(manager.GetSkinInfo(wxS("plain #1")), nullptr) << "names compare exactly";
    EXPECT_TRUE(HasMessage(log, "WARNING: Unable to find skin: plain #1")) << log.Text();
}
