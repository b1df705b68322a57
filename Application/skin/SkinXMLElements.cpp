// Skin model: the skin.xml reader's element, colour, category and appearance nodes: which attribute
// sets which value of a drawing element, a named colour or an appearance layer, with its default.
#include "skin/SkinXML.h"
#include "skin/Color.h"
#include "skin/Element.h"
#include "core/Config.h"
#include "core/Log.h"
#include "core/Util.h"

namespace
{

// One row of a keyword table: KeywordValue compares text with an attribute's value and hands back
// value. The rows point at string literals, so they own nothing and stay valid for the whole run.
struct Keyword
{
    const wxChar* text;
    int value;
};

// "DEFAULT" has no row: that word, like a misspelt one, matches nothing and ends as the fallback
// CreateElement passes, FAMILY_DEFAULT.
const Keyword FONT_FAMILIES[] = {{wxS("DECORATIVE"), 71}, {wxS("ROMAN"), 72},  {wxS("SCRIPT"), 73},
                                 {wxS("SWISS"), 74},      {wxS("MODERN"), 75}, {wxS("TELETYPE"), 76}};
// "NORMAL" is left out here and in FONT_WEIGHTS for the same reason: the fallback already stands
// for it.
const Keyword FONT_STYLES[] = {{wxS("ITALIC"), 93}, {wxS("SLANT"), 94}};
const Keyword FONT_WEIGHTS[] = {{wxS("LIGHT"), 91}, {wxS("BOLD"), 92}};

/// The value of the keyword (ignoring case); fallback for any other text, without a message.
template <size_t N> int KeywordValue(const Keyword (&keywords)[N], const wxString& text, int fallback)
{
    // The array is taken by reference, so its length N comes from the table itself and a row can
    // be added without touching a count.
    for (const Keyword& keyword : keywords)
        if (text.CmpNoCase(keyword.text) == 0) return keyword.value;
    return fallback;
}

// Node names match in any case, so "Bitmap" and "bitmap" are the same kind; attribute names,
// looked up by GetAttribute, are case-sensitive.
bool IsNamed(const wxXmlNode* node, const wxChar* name) { return node->GetName().CmpNoCase(name) == 0; }

/// Comma-separated integers padded with pad to count values (more values stay).
wxArrayInt PaddedInts(const wxString& text, size_t count, int pad)
{
    wxArrayInt values = CUtil::StringToIntArray(text);
    while (values.size() < count) values.Add(pad);
    // Callers may index 0 to count - 1 without a check. With count 4 and pad 255, "10,20" becomes
    // 10, 20, 255, 255.
    return values;
}

/// The skin's font scale in percent: the FontScale setting every window of the skin starts from.
int FontScale(const wxString& skinName)
{
    const CConfig* config = CConfig::Get();
    // Without a configuration object the scale is 100, which leaves font sizes as the skin wrote
    // them.
    return config ? config->FontScale.Get(skinName, wxEmptyString) : 100;
}
} // namespace

// ---- Elements ----------------------------------------------------------------------------------

bool CSkinXML::ReadElements()
{
    // Looked up once before the loop, so one scale applies to every font of this pass.
    const int fontScale = FontScale(GetName());
    for (const wxXmlNode* node : m_ElementNodes)
        if (std::unique_ptr<CElement> element = CreateElement(node, fontScale)) AddElement(std::move(element), false);
    return true;
}

// Sorts out foreign nodes first, then builds the element in the branch for its name, giving each
// absent attribute its default. The result belongs to the caller; ReadElements treats null as
// "nothing to add".
std::unique_ptr<CElement> CSkinXML::CreateElement(const wxXmlNode* node, int fontScale) const
{
    const bool isBitmapFont = IsNamed(node, wxS("bitmapfont"));
    if (!isBitmapFont && !IsNamed(node, wxS("bitmap")) && !IsNamed(node, wxS("font")) && !IsNamed(node, wxS("solid")) &&
        !IsNamed(node, wxS("gradient")))
        return nullptr; // a node of another name (an include, say) is no element
    const wxString id = GetAttribute(node, wxS("id"), wxEmptyString);
    if (isBitmapFont || IsNamed(node, wxS("bitmap")))
    {
        // Both kinds are held through the CElementBitmap pointer, so file, frame count and effects
        // are set by the same lines; only separation and alphabet need the derived type.
        std::unique_ptr<CElementBitmap> bitmap(isBitmapFont ? new CElementBitmapFont(id) : new CElementBitmap(id));
        // An empty name stays empty, so the element reports a missing file rather than the skin's folder.
        const wxString file = GetAttribute(node, wxS("file"), wxEmptyString);
        // GetFileURL gives an empty text for a path it refuses, so such a bitmap gets an empty
        // file name too.
        if (!file.empty()) bitmap->SetFile(GetFileURL(file));
        bitmap->SetFrameCount(CUtil::StringToInt(GetAttribute(node, wxS("frames"), wxEmptyString)));
        if (isBitmapFont)
        {
            // The static cast is valid only because isBitmapFont also chose the type created
            // above; keep the two conditions the same.
            auto* font = static_cast<CElementBitmapFont*>(bitmap.get());
            font->SetSeparation(CUtil::StringToInt(GetAttribute(node, wxS("separation"), wxS("0"))));
            font->SetAlphabet(GetAttribute(node, wxS("alphabet"), wxEmptyString));
        }
        ReadBitmapEffects(bitmap.get(), node);
        return bitmap;
    }
    if (IsNamed(node, wxS("font")))
    {
        auto font = std::make_unique<CElementFont>(id);
        font->SetFaceName(GetAttribute(node, wxS("facename"), wxEmptyString));
        // FontScale percent of the size, truncated toward zero; in integers, so 29 % of 100 is 29.
        const int size = CUtil::StringToInt(GetAttribute(node, wxS("size"), wxS("10")));
        // The cast widens the scale before the multiplication, so the product cannot overflow an
        // int. A scale of 150 and a size of 15 give 2250 / 100 = 22.
        font->SetSize(static_cast<int>(static_cast<long long>(fontScale) * size / 100));
        font->SetFamily(KeywordValue(FONT_FAMILIES, GetAttribute(node, wxS("family"), wxS("DEFAULT")),
                                     CElementFont::FAMILY_DEFAULT));
        font->SetStyle(
            KeywordValue(FONT_STYLES, GetAttribute(node, wxS("style"), wxS("NORMAL")), CElementFont::STYLE_NORMAL));
        font->SetWeight(
            KeywordValue(FONT_WEIGHTS, GetAttribute(node, wxS("weight"), wxS("NORMAL")), CElementFont::WEIGHT_NORMAL));
        // One attribute carries both line styles, so a font gets underline or strikethrough but
        // not both; any other text turns both off.
        const wxString line = GetAttribute(node, wxS("line"), wxS("NOLINE"));
        font->SetUnderlined(line.CmpNoCase(wxS("UNDERLINE")) == 0);
        font->SetStrikethrough(line.CmpNoCase(wxS("STRIKETHROUGH")) == 0);
        // Only "0" turns upper case off: an empty value turns it on.
        font->SetUppercase(GetAttribute(node, wxS("uppercase"), wxS("0")) != wxS("0"));
        return font;
    }
    if (IsNamed(node, wxS("solid")))
    {
        auto solid = std::make_unique<CElementSolid>(id);
        // A colour written with three numbers gets 255 as its fourth: "255,0,0" becomes 255, 0, 0,
        // 255.
        solid->SetColor(PaddedInts(GetAttribute(node, wxS("color"), wxS("255,255,255,255")), 4, 255));
        return solid;
    }
    if (IsNamed(node, wxS("gradient")))
    {
        auto gradient = std::make_unique<CElementGradient>(id);
        // The default texts apply only when the attribute is absent. A short value is filled with
        // 255, not from its default: color1="10" gives 10, 255, 255, 255, not 10, 0, 0, 255.
        gradient->SetColors(PaddedInts(GetAttribute(node, wxS("color1"), wxS("0,0,0,255")), 4, 255),
                            PaddedInts(GetAttribute(node, wxS("color2"), wxS("255,255,255,255")), 4, 255));
        gradient->SetDirection(GetAttribute(node, wxS("direction"), wxS("HORIZONTAL")));
        return gradient;
    }
    return nullptr;
}

void CSkinXML::ReadBitmapEffects(CElementBitmap* bitmap, const wxXmlNode* node) const
{
    if (!bitmap || !node) return;
    // An absent "opacity" reads as "100" and is set, replacing what the bitmap had; only
    // opacity="" leaves the bitmap's opacity alone.
    const wxString opacity = GetAttribute(node, wxS("opacity"), wxS("100"));
    if (!opacity.empty()) bitmap->SetOpacity(CUtil::StringToInt(opacity));
    // The colour adjustments are set only when written non-empty.
    for (const wxChar* adjustment : ColourAdjustment::KEYS)
    {
        // With an empty default, an absent adjustment and one written empty look the same, and
        // both are passed over.
        const wxString value = GetAttribute(node, adjustment, wxEmptyString);
        if (!value.empty()) bitmap->Set(adjustment, value);
    }
}

// ---- Colours -----------------------------------------------------------------------------------

bool CSkinXML::ReadColors()
{
    for (const wxXmlNode* node : m_ColorNodes)
        if (IsNamed(node, wxS("color"))) AddColor(CreateColor(node));
    return true;
}

// Does not check the node's name itself; ReadColors does so before calling. A node without "id"
// yields a colour with an empty name.
std::unique_ptr<CColor> CSkinXML::CreateColor(const wxXmlNode* node) const
{
    auto color = std::make_unique<CColor>(GetAttribute(node, wxS("id"), wxEmptyString));
    // Each value is set only when written; the adjusted colour follows every one.
    const wxString rgba = GetAttribute(node, wxS("rgba"), wxEmptyString);
    // The attribute is called "rgba" but the key that Set takes is "color".
    if (!rgba.empty()) color->Set(wxS("color"), rgba);
    // The colour adjustments are set only when written non-empty.
    for (const wxChar* adjustment : ColourAdjustment::KEYS)
    {
        const wxString value = GetAttribute(node, adjustment, wxEmptyString);
        if (!value.empty()) color->Set(adjustment, value);
    }
    return color;
}

// ---- Categories and appearances ------------------------------------------------------------------

void CSkinXML::ReadCategories()
{
    for (const wxXmlNode* node : m_CategoryNodes)
    {
        // The array holds raw pointers that ReadAppearances allocated. They are passed on to
        // m_Categories and not deleted here.
        const CAppearanceArray layers = ReadAppearances(node);
        if (!layers.empty()) m_Categories.AddArrayByName(GetAttribute(node, wxS("id"), wxEmptyString), layers);
    }
}

CAppearanceArray CSkinXML::ReadAppearances(const wxXmlNode* node) const
{
    CAppearanceArray layers;
    if (!node) return layers;
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
    {
        // Only direct children count, and the type test drops text and comment nodes between them.
        if (child->GetType() != wxXML_ELEMENT_NODE || !IsNamed(child, wxS("appearance"))) continue;
        auto layer = std::make_unique<CAppearance>();
        layer->target = CUtil::StringToInt(GetAttribute(child, wxS("target"), wxS("-1")));
        layer->priority = CUtil::StringToInt(GetAttribute(child, wxS("priority"), wxS("0")));
        layer->visible = CUtil::StringToInt(GetAttribute(child, wxS("visible"), wxS("1")));
        layer->showAlways = CUtil::StringToInt(GetAttribute(child, wxS("showalways"), wxS("0")));
        layer->ignoreDefault = CUtil::StringToInt(GetAttribute(child, wxS("ignoredefault"), wxS("0")));
        layer->element = GetAttribute(child, wxS("element"), wxEmptyString);
        layer->align = CUtil::StringToAlign(GetAttribute(child, wxS("align"), wxS("CENTER")));
        // The three colours stay as text in the layer; unlike a solid's colour they are not split
        // into numbers here.
        layer->color = GetAttribute(child, wxS("color"), wxS("255,255,255,255"));
        layer->linkColor = GetAttribute(child, wxS("linkcolor"), wxS("200,200,255,255"));
        layer->effect = CUtil::StringToEffect(GetAttribute(child, wxS("effect"), wxS("NORMAL")));
        layer->effectColor = GetAttribute(child, wxS("effectcolor"), wxS("0,0,0,255"));
        // Missing sides become 0 and the first number is not repeated: "5" gives 5, 0, 0, 0. The
        // loop below runs to the size of layer->padding, so the count given here must not be
        // smaller than that.
        const wxArrayInt padding = PaddedInts(GetAttribute(child, wxS("padding"), wxS("0,0,0,0")), 4, 0);
        for (size_t i = 0; i < layer->padding.size(); ++i) layer->padding[i] = padding[i];
        // Same rule with two values: "7" gives 7, 0, and numbers beyond the size of layer->offset
        // are ignored.
        const wxArrayInt offset = PaddedInts(GetAttribute(child, wxS("offset"), wxS("0,0")), 2, 0);
        for (size_t i = 0; i < layer->offset.size(); ++i) layer->offset[i] = offset[i];
        layer->layer = CUtil::StringToInt(GetAttribute(child, wxS("layer"), wxS("0")));
        layer->indent = CUtil::StringToInt(GetAttribute(child, wxS("indent"), wxS("0")));
        // Tests the value after variable expansion, so a reference that expands to nothing also
        // drops the layer. The unique_ptr frees the layer on continue.
        if (layer->element.empty())
        {
            LogWarning(wxS("The appearance node doesn't have any element."));
            continue;
        }
        // release() ends the unique_ptr's ownership; from here the layer lives on as a raw pointer
        // in the returned array.
        layers.push_back(layer.release());
    }
    return layers;
}
