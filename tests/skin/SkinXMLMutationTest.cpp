// Mutation run of the skin.xml reader: 2,000 byte-level mutations (fixed seed) of a skin.xml that uses
// every kind of node the reader handles. Each is read, described and expanded; the run must end without
// a crash or a hang (the sanitizer run checks memory as well) and without a toolkit assertion.
#include "skin/SkinXMLTestSupport.h"

#include "core/CoreTestSupport.h"
#include "skin/SkinInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

using namespace SkinTest;

namespace
{
constexpr int MUTATIONS = 2000;
constexpr unsigned SEED = 20130613u;

const char* const FIXTURE = R"(<?xml version="1.0" encoding="UTF-8"?>
<skin version="1.5">
  <info><version>2</version><author>Fixture %w%</author><screenshot>shot.png</screenshot></info>
  <variables>
    <variable name="w" default="80" values="80;120" description="Width" hidden="0"/>
    <variable name="c" window="Main" default="10,20,30" />
    <variable name="loop" default="%loop%%w%"/>
  </variables>
  <themes><theme name="Dark" default="1" window="Main"/></themes>
  <languages><language name="fi"/><language name="de"/></languages>
  <include file="parts.xml"/>
  <elements>
    <image id="Back" file="img/back.png" margins="4,4,4,4"/>
    <include file="more.xml"/>
  </elements>
  <colors><color id="Text" value="%c%"/></colors>
  <scripts><script file="a.lua"/></scripts>
  <tooltip id="tip"/><alarm id="alarm"/><trayicon id="tray"/>
  <window id="Main" default="1" width="%w%px" height="100% of %w%">
    <include file="window.xml"/>
    <text id="t" text="%missing% and %c%"/>
  </window>
  <window id="Second" default="0"/>
</skin>
)";

const Files& SkinFiles()
{
    static const Files files = {
        {"skin.xml", FIXTURE},
        {"parts.xml", "<skin><window id=\"FromPart\"/><include file=\"more.xml\"/></skin>"},
        {"more.xml", "<elements><image id=\"More\"/></elements>"},
        {"window.xml", "<variables><variable name=\"inner\" default=\"1\"/></variables>"},
        {"a.lua", "x = 1"},
    };
    return files;
}

/// Characters that change the structure of a document more often than random bytes do.
const char SPECIAL[] = "<>/=\"'%&;!?-[]# \n\x00\xff\xc3";

/// One to four mutations of the text: a flipped bit, a replaced, inserted or removed byte, a removed or
/// duplicated run of bytes.
std::string Mutate(std::string text, std::mt19937& random)
{
    const int count = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < count && !text.empty(); ++i)
    {
        const size_t at = random() % text.size();
        const size_t length = 1 + random() % std::min<size_t>(24, text.size() - at);
        const char special = SPECIAL[random() % (sizeof SPECIAL - 1)];
        switch (random() % 7)
        {
        case 0: text[at] = static_cast<char>(text[at] ^ (1 << (random() % 8))); break;
        case 1: text[at] = special; break;
        case 2: text.insert(at, 1, special); break;
        case 3: text[at] = static_cast<char>(random() % 256); break;
        case 4: text.erase(at, length); break;
        case 5: text.insert(at, text.substr(at, length)); break;
        default: text.insert(random() % text.size(), text.substr(at, length)); break;
        }
    }
    return text;
}

/// Reads every attribute of the node and of everything below it.
void ExpandAll(const CSkinXML& reader, const wxXmlNode* node)
{
    for (const wxXmlAttribute* attribute = node->GetAttributes(); attribute; attribute = attribute->GetNext())
        reader.GetAttribute(node, attribute->GetName(), wxEmptyString);
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) ExpandAll(reader, child);
}
} // namespace

TEST(SkinXMLMutation, TwoThousandMutatedDescriptionsReadWithoutHarm)
{
    CoreTest::ScopedConfig settings;
    SkinFixture skin(Kind::Folder, SkinFiles());
    std::mt19937 random(SEED);
    int read = 0, refused = 0;
    ::Test::LogCapture log(LOG_ERROR | LOG_WARNING);
    for (int i = 0; i < MUTATIONS; ++i)
    {
        ::Test::WriteFile(skin.SkinFile(), Mutate(FIXTURE, random));
        auto reader = skin.Make();
        if (!reader->Read(false))
        {
            ++refused;
            continue;
        }
        ++read;
        std::unique_ptr<CSkinInfo> info(reader->GetInfo());
        ASSERT_NE(info, nullptr);
        ASSERT_NE(reader->GetLanguages(), nullptr);
        // What the window reader will do: expand every attribute of every window node in its scope.
        for (const wxString& id : reader->GetWindowIds())
        {
            CSkinXML::CurrentWindow scope(*reader, id);
            ExpandAll(*reader, reader->GetWindowNode(id));
        }
    }
    // The run covered both outcomes, so the walk itself met damaged documents.
    EXPECT_GT(read, MUTATIONS / 20);
    EXPECT_GT(refused, MUTATIONS / 20);
    EXPECT_FALSE(log.Has("Toolkit assertion failed")) << log.Text().substr(0, 4000);
}
