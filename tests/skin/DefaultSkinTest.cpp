// Test of the default skin Shadow4 as the build leaves it in the program folder, read by the real reader
// as a refresh reads it: the description, the elements, the colours and the categories, then every
// picture loaded with its frames and every font made, without a single warning or error.
#include "skin/SkinTestSupport.h"

#include "core/CoreTestSupport.h"
#include "skin/Color.h"
#include "skin/Element.h"
#include "skin/SkinInfo.h"
#include "skin/SkinXML.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace SkinTest;

namespace
{
using ::Test::WARNINGS_AND_ERRORS;

using ::Test::Text;

/// Every node below node (itself included), depth-first.
void Collect(const wxXmlNode* node, std::vector<const wxXmlNode*>& nodes)
{
    if (!node || node->GetType() != wxXML_ELEMENT_NODE) return;
    nodes.push_back(node);
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) Collect(child, nodes);
}

/// The default skin read as the skin manager and the refresh read it.
class DefaultSkin : public SkinModelTest
{
protected:
    void SetUp() override
    {
        skin = std::make_unique<CSkinXML>(::Test::ProgramDir() + wxS("skins/Shadow4/skin.xml"), wxS("Shadow4"), false);
        ASSERT_TRUE(skin->Read(false)) << log.Text();
        ASSERT_TRUE(skin->ReadElements()) << log.Text();
        ASSERT_TRUE(skin->ReadColors()) << log.Text();
        skin->ReadCategories();
    }

    /// The ids of the element nodes of that kind (node name, lower case), in list order.
    std::vector<wxString> ElementIds(const wxString& kind) const
    {
        std::vector<wxString> ids;
        for (const wxXmlNode* node : skin->GetElementNodes())
            if (node->GetName().IsSameAs(kind, false)) ids.push_back(skin->GetAttribute(node, wxS("id"), wxS("")));
        return ids;
    }

    CoreTest::ScopedConfig m_Config; // the user's values of variables: none
    CConfig m_Settings;
    ScopedSettings m_InForce{m_Settings};
    ::Test::LogCapture log{WARNINGS_AND_ERRORS};
    std::unique_ptr<CSkinXML> skin;
};
} // namespace

TEST_F(DefaultSkin, EveryPictureLoadsWithItsFrames)
{
    int bitmaps = 0;
    for (const wxString& kind : {wxString(wxS("bitmap")), wxString(wxS("bitmapfont"))})
        for (const wxString& id : ElementIds(kind))
        {
            SCOPED_TRACE(Text(id));
            auto* bitmap = dynamic_cast<CElementBitmap*>(skin->GetElement(id));
            ASSERT_NE(bitmap, nullptr);
            ++bitmaps;
            const int frames = bitmap->GetFrameCount();
            if (frames == 1)
            {
                const wxImage* image = bitmap->GetImage(0);
                ASSERT_NE(image, nullptr);
                EXPECT_GT(image->GetWidth(), 0);
                EXPECT_GT(image->GetHeight(), 0);
                EXPECT_TRUE(image->HasAlpha());
                continue;
            }
            // A strip: frames 1 to N of one size, frame 0 empty.
            EXPECT_FALSE(bitmap->HasFrame(0));
            const wxImage* first = bitmap->GetImage(1);
            ASSERT_NE(first, nullptr);
            for (int frame = 1; frame <= frames; ++frame)
            {
                ASSERT_TRUE(bitmap->HasFrame(frame)) << frame;
                EXPECT_EQ(bitmap->GetImage(frame)->GetSize(), first->GetSize()) << frame;
            }
            EXPECT_FALSE(bitmap->HasFrame(frames + 1));
        }
    EXPECT_GE(bitmaps, 20) << "the skin's pictures";
    EXPECT_EQ(dynamic_cast<CElementBitmap*>(skin->GetElement(wxS("trayicon")))->GetFrameCount(), 31);
    EXPECT_EQ(dynamic_cast<CElementBitmap*>(skin->GetElement(wxS("button.prev")))->GetFrameCount(), 3);
    EXPECT_EQ(log.Text(), "");
}

TEST_F(DefaultSkin, DigitFontsAndFontsAreUsable)
{
    const std::vector<wxString> digitFonts = ElementIds(wxS("bitmapfont"));
    ASSERT_FALSE(digitFonts.empty());
    for (const wxString& id : digitFonts)
    {
        auto* digits = dynamic_cast<CElementBitmapFont*>(skin->GetElement(id));
        ASSERT_NE(digits, nullptr) << Text(id);
        EXPECT_EQ(digits->GetAlphabet(), wxS("0123456789")) << Text(id);
        // The strip divides into the alphabet's cells, and a two-digit day draws something.
        const wxImage* strip = digits->GetImage(0);
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->GetWidth() % 10, 0) << Text(id);
        const wxSize extent = digits->GetTextExtent(wxS("31"));
        EXPECT_EQ(extent, wxSize(strip->GetWidth() / 10 * 2, strip->GetHeight())) << Text(id);
        wxImage target = CUtil::CreateImage(extent.x, extent.y, 0);
        digits->DrawText(target, 0, 0, wxS("31"));
        int visible = 0;
        for (int y = 0; y < extent.y; ++y)
            for (int x = 0; x < extent.x; ++x) visible += target.GetAlpha(x, y) > 0 ? 1 : 0;
        EXPECT_GT(visible, 0) << Text(id);
    }
    const std::vector<wxString> fonts = ElementIds(wxS("font"));
    ASSERT_FALSE(fonts.empty());
    for (const wxString& id : fonts)
    {
        auto* font = dynamic_cast<CElementFont*>(skin->GetElement(id));
        ASSERT_NE(font, nullptr) << Text(id);
        EXPECT_TRUE(font->GetFont().IsOk()) << Text(id);
        EXPECT_GT(font->GetSize(), 0) << Text(id);
    }
    EXPECT_EQ(skin->Get(wxS("font.bold"), wxS("weight")), wxS("92"));
    EXPECT_EQ(skin->Get(wxS("font.small"), wxS("uppercase")), wxS("1"));
    EXPECT_EQ(skin->Get(wxS("font.struck"), wxS("strikethrough")), wxS("1"));
    EXPECT_EQ(log.Text(), "");
}

TEST_F(DefaultSkin, WindowsCategoryVariableAndColoursAreThere)
{
    std::unique_ptr<CSkinInfo> info(skin->GetInfo());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(Text(wxJoin(info->DefaultWindows, ',')), "Calendar,Event List,Todo List");
    for (const wxString& id : info->DefaultWindows) EXPECT_NE(skin->GetWindowNode(id), nullptr) << Text(id);
    EXPECT_NE(skin->GetTooltipNode(), nullptr);
    EXPECT_NE(skin->GetAlarmNode(), nullptr);
    EXPECT_NE(skin->GetTrayIconNode(), nullptr);

    // The variable, and the element opacity that refers to it.
    const CSkinVariable* opacity = skin->FindVariable(wxEmptyString, wxS("PanelOpacity"));
    ASSERT_NE(opacity, nullptr);
    EXPECT_EQ(opacity->value, wxS("88"));
    EXPECT_EQ(skin->Get(wxS("panel"), wxS("opacity")), wxS("88"));

    // The category, with layers for the calendar and for the lists.
    const CAppearanceArray birthday = skin->GetCategories().Find(wxS("Birthday"), nullptr);
    ASSERT_EQ(birthday.size(), 2u);
    EXPECT_EQ(birthday[0]->target, APPEARANCE_TARGET_CALENDAR);
    EXPECT_EQ(birthday[1]->target & APPEARANCE_TARGET_EVENT_LIST, APPEARANCE_TARGET_EVENT_LIST);
    EXPECT_EQ(skin->GetColor(birthday[1]->color), skin->GetColor(wxS("rose")));

    // Every named colour resolves to the colour it was given (the skin adjusts none).
    for (const wxXmlNode* node : skin->GetColorNodes())
    {
        const wxString id = skin->GetAttribute(node, wxS("id"), wxS(""));
        EXPECT_EQ(skin->GetColor(id), CUtil::StringToColour(skin->GetAttribute(node, wxS("rgba"), wxS(""))))
            << Text(id);
    }
    EXPECT_EQ(log.Text(), "");
}

TEST_F(DefaultSkin, EveryAppearanceNamesAnElementOfTheSkin)
{
    // What the window readers will ask of the skin: the layers of every node that may hold them.
    std::vector<const wxXmlNode*> nodes;
    for (const wxString& id : skin->GetWindowIds()) Collect(skin->GetWindowNode(id), nodes);
    Collect(skin->GetTooltipNode(), nodes);
    Collect(skin->GetAlarmNode(), nodes);
    for (const wxXmlNode* category : skin->GetCategoryNodes()) Collect(category, nodes);
    std::set<wxString> colors;
    for (const wxXmlNode* node : skin->GetColorNodes()) colors.insert(skin->GetAttribute(node, wxS("id"), wxS("")));
    int layers = 0;
    for (const wxXmlNode* node : nodes)
        for (CAppearance* layer : skin->ReadAppearances(node))
        {
            std::unique_ptr<CAppearance> owned(layer);
            ++layers;
            EXPECT_NE(skin->GetElement(layer->element), nullptr) << Text(layer->element);
            for (const wxString& color : {layer->color, layer->linkColor, layer->effectColor})
                EXPECT_TRUE(color.Contains(wxS(",")) || colors.count(color)) << Text(color);
        }
    EXPECT_GT(layers, 20);
    EXPECT_EQ(log.Text(), "");
}
