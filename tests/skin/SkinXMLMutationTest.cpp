// Mutation run of the skin.xml reader: 2,000 byte-level mutations (fixed seed) of a skin.xml that uses
// every kind of node the reader handles. Each is read, described and expanded, its elements, colours and
// categories are created, its pictures loaded and the layers of its windows read; the run must end
// without a crash or a hang (the sanitizer run checks memory as well) and without a toolkit assertion.
#include "skin/SkinMutation.h"
#include "skin/SkinTestSupport.h"
#include "skin/SkinXMLTestSupport.h"

#include "core/CoreTestSupport.h"
#include "skin/Element.h"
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
    <bitmap id="Strip" file="img/strip.png" frames="3" opacity="%w%" hue="0.5" contrast="-0.2"/>
    <bitmapfont id="Digits" file="img/strip.png" alphabet="012" separation="-1" frames="1"/>
    <font id="Font" facename="DejaVu Sans" size="9" family="SWISS" style="ITALIC" weight="BOLD" line="UNDERLINE" uppercase=""/>
    <solid id="Solid" color="%c%,128"/>
    <gradient id="Fade" color1="0,0,0" color2="255,255,255,0" direction="VERTICAL"/>
  </elements>
  <colors><color id="Text" value="%c%"/><color id="Warm" rgba="240,150,120" hue="0.1" brightness="-0.2"/></colors>
  <categories>
    <category id="Birthday"><appearance target="1" element="Strip" layer="2" padding="1,2" offset="3"/></category>
    <category id="%w%"><appearance element="Font" color="Warm" align="BOTTOM-CENTER" effect="SHADOW"/><appearance/></category>
  </categories>
  <scripts><script file="a.lua"/></scripts>
  <tooltip id="tip"/><alarm id="alarm"/><trayicon id="tray"/>
  <window id="Main" default="1" width="%w%px" height="100% of %w%">
    <include file="window.xml"/>
    <text id="t" text="%missing% and %c%"/>
    <eventlist id="list"><item><appearance element="Font" color="Text" priority="3" showalways="1"/></item></eventlist>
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
        {"img/strip.png", SkinTest::PngBytes(SkinTest::PositionImage(24, 8))},
    };
    return files;
}

/// Characters that change the structure of a document more often than random bytes do.
const char SPECIAL[] = "<>/=\"'%&;!?-[]# \n\x00\xff\xc3";

/// Reads every attribute of the node and of everything below it.
void ExpandAll(const CSkinXML& reader, const wxXmlNode* node)
{
    for (const wxXmlAttribute* attribute = node->GetAttributes(); attribute; attribute = attribute->GetNext())
        reader.GetAttribute(node, attribute->GetName(), wxEmptyString);
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) ExpandAll(reader, child);
}

/// Reads the appearance layers of the node and of everything below it, and drops them.
void ReadAllAppearances(const CSkinXML& reader, const wxXmlNode* node)
{
    for (CAppearance* layer : reader.ReadAppearances(node)) delete layer;
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
        ReadAllAppearances(reader, child);
}

/// Loads the pictures of the skin's bitmap elements and measures with its bitmap fonts.
void UsePictures(CSkinXML& reader)
{
    for (const wxXmlNode* node : reader.GetElementNodes())
    {
        auto* bitmap = dynamic_cast<CElementBitmap*>(reader.GetElement(reader.GetAttribute(node, wxS("id"), wxS(""))));
        if (!bitmap) continue;
        for (int frame = 0; frame <= 3; ++frame) bitmap->HasFrame(frame);
        if (auto* font = dynamic_cast<CElementBitmapFont*>(bitmap)) font->GetTextExtent(wxS("2010"));
    }
}
} // namespace

TEST(SkinXMLMutation, TwoThousandMutatedDescriptionsReadWithoutHarm)
{
    SkinTest::InstallToolkitHandlers();
    CoreTest::ScopedConfig settings;
    SkinFixture skin(Kind::Folder, SkinFiles());
    std::mt19937 random(SEED);
    int read = 0, refused = 0;
    ::Test::LogCapture log(LOG_ERROR | LOG_WARNING);
    for (int i = 0; i < MUTATIONS; ++i)
    {
        ::Test::WriteFile(skin.SkinFile(), SkinTest::Mutate(FIXTURE, random, SPECIAL));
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
            ReadAllAppearances(*reader, reader->GetWindowNode(id));
        }
        reader->ReadElements();
        reader->ReadColors();
        reader->ReadCategories();
        UsePictures(*reader);
    }
    // The run covered both outcomes, so the walk itself met damaged documents.
    EXPECT_GT(read, MUTATIONS / 20);
    EXPECT_GT(refused, MUTATIONS / 20);
    EXPECT_FALSE(log.Has("Toolkit assertion failed")) << log.Text().substr(0, 4000);
}
