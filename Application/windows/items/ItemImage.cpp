// Skin items: CItemImage, a frame of a picture element drawn into the item's rectangle.
#include "windows/items/ItemImage.h"
#include "windows/shell/WindowContainer.h"
#include "core/Log.h"
#include "core/SkinKeywords.h"
#include "core/Util.h"
#include "skin/Element.h"
#include "skin/Skin.h"

#include <memory>

namespace
{
/// The picture element of that name, or null (element also null when the skin lacks it).
CElementBitmap* FindPicture(CSkin* skin, const wxString& name, CElement*& element)
{
    // The element is handed back separately so that GetImage can tell a missing element (both
    // null) from one of another kind (element set, result null).
    element = (skin && !name.empty()) ? skin->GetElement(name) : nullptr;
    return dynamic_cast<CElementBitmap*>(element);
}
} // namespace

CItemImage::CItemImage(CSkin* skin, CWindowContainer* window)
    : CItem(skin, window), m_Align(ALIGN_TOP_LEFT), m_Scaling(SCALING_NONE)
{
    // Adds the value 0 four times, one margin per side.
    m_Margins.Add(0, 4);
}

// Members are listed by hand, so a new key has to be added here too or clones lose it. m_ImageSize
// is left out and stays (0, 0) until Create.
CItemImage::CItemImage(const CItemImage& other)
    : CItem(other), m_Align(other.m_Align), m_Scaling(other.m_Scaling), m_Margins(other.m_Margins),
      m_Element(other.m_Element), m_Tooltip(other.m_Tooltip), m_TooltipHeader(other.m_TooltipHeader),
      m_TooltipText(other.m_TooltipText), m_Frame(other.m_Frame), m_MinSizeFromImage(other.m_MinSizeFromImage),
      m_MaxSizeFromImage(other.m_MaxSizeFromImage)
{
}

std::unique_ptr<CItem> CItemImage::Clone() const { return std::make_unique<CItemImage>(*this); }

void CItemImage::Create()
{
    CItem::Create();
    CElement* element = nullptr;
    if (CElementBitmap* picture = FindPicture(m_Skin, m_Element, element))
    {
        const wxImage* image = picture->PictureOf(m_Frame);
        // A frame without a picture of its own is measured by frame 0. GetImage has no such
        // fallback, so that frame takes up space but draws nothing.
        if (!image) image = picture->PictureOf(0);
        if (image) m_ImageSize = image->GetSize();
    }
    if (!m_MinSizeFromImage) return;
    const int sizes[2] = {m_ImageSize.x, m_ImageSize.y};
    for (int i = EXPR_W; i <= EXPR_H; ++i)
    {
        Expression& size = m_Expressions[i];
        // A size given in the skin wins, for width and height separately: with w "50", no h and a
        // picture of 32 x 16, the width stays 50 and the height becomes 16. The index i - EXPR_W
        // relies on EXPR_H following EXPR_W directly.
        if (!size.text.empty()) continue;
        size.value = size.parsed = sizes[i - EXPR_W];
        size.given = true;
    }
}

// Returns null without logging in two cases: no element name is set, or the picture element has no
// such frame. Draw calls this each time, so a wrong name is logged on each draw.
const wxImage* CItemImage::GetImage()
{
    CElement* element = nullptr;
    CElementBitmap* picture = FindPicture(m_Skin, m_Element, element);
    if (picture)
        if (const wxImage* image = picture->PictureOf(m_Frame)) return image;
    if (element && !picture)
        LogInfo(wxS("CItemImage::GetImage(): Unsupported element \"%s\""), m_Element);
    else if (!element && !m_Element.empty())
        LogInfo(wxS("CItemImage::GetImage(): Unable to find the element \"%s\""), m_Element);
    return nullptr;
}

wxRect CItemImage::Draw(wxImage& target, bool)
{
    const wxImage* picture = GetImage();
    if (!picture) return wxRect();
    // Both sides must fit. With maxsizefromimage on, a picture of 32 x 16 is drawn unscaled in 100
    // x 20, while in 100 x 10 m_Scaling applies. The size compared is the one Create measured, not
    // that of a frame set since.
    const bool holdsPicture = Rect.width >= m_ImageSize.x && Rect.height >= m_ImageSize.y;
    const int scaling = (m_MaxSizeFromImage && holdsPicture) ? SCALING_NONE : m_Scaling;
    return DrawImage(picture, m_Align, scaling, m_Margins, target, Rect);
}

// Takes Rect as it is now, so the layout must be finished. Each call appends to m_Tooltips without
// removing an earlier tooltip.
void CItemImage::CreateTooltips()
{
    if (m_TooltipHeader.empty() && m_TooltipText.empty()) return;
    auto tooltip = std::make_unique<CTooltip>(Rect, m_Window);
    auto line = std::make_unique<CTooltipText>();
    line->Header = m_TooltipHeader;
    line->Text = m_TooltipText;
    tooltip->Lines.push_back(std::move(line));
    m_Tooltips.push_back(std::move(tooltip));
}

void CItemImage::RegisterToolTip(int dx, int dy)
{
    if (m_Tooltip.empty() || !m_Window) return;
    // The offset goes to a copy, so Rect keeps its own coordinates for drawing and hit tests.
    wxRect area = Rect;
    area.Offset(dx, dy);
    m_Window->AddToolTip(m_Tooltip, area);
}

// Keys are matched in any case of letters. A new element or frame shows at the next draw, but the
// picture size and a width or height taken from it stay as they are until Create runs again.
void CItemImage::Set(const wxString& key, const wxString& value)
{
    const wxString k = key.Lower();
    if (k == wxS("align"))
        m_Align = CUtil::StringToAlign(value);
    else if (k == wxS("scaling"))
        m_Scaling = CUtil::StringToScaling(value);
    else if (k == wxS("margins"))
        m_Margins = CUtil::StringToIntArray(value);
    else if (k == wxS("element"))
        m_Element = value;
    else if (k == wxS("tooltip"))
        m_Tooltip = value;
    else if (k == wxS("tooltipheader"))
        m_TooltipHeader = value;
    else if (k == wxS("tooltiptext"))
        m_TooltipText = value;
    else if (k == wxS("frame"))
        m_Frame = CUtil::StringToInt(value);
    else if (k == wxS("minsizefromimage"))
        m_MinSizeFromImage = CUtil::StringToInt(value) != 0;
    else if (k == wxS("maxsizefromimage"))
        m_MaxSizeFromImage = CUtil::StringToInt(value) != 0;
    else
    {
        // CItem gets the key as it was written, and marking the item dirty is left to it.
        CItem::Set(key, value);
        return;
    }
    SetDirty();
}

wxString CItemImage::Get(const wxString& key)
{
    const wxString k = key.Lower();
    if (k == wxS("align")) return CUtil::AlignToString(m_Align);
    if (k == wxS("scaling")) return CUtil::ScalingToString(m_Scaling);
    if (k == wxS("margins")) return CUtil::IntArrayToString(m_Margins);
    if (k == wxS("element")) return m_Element;
    if (k == wxS("tooltip")) return m_Tooltip;
    if (k == wxS("tooltipheader")) return m_TooltipHeader;
    if (k == wxS("tooltiptext")) return m_TooltipText;
    if (k == wxS("frame")) return wxString::Format(wxS("%i"), m_Frame);
    // Flags are stored as bool, so a value set as "5" reads back as "1".
    if (k == wxS("minsizefromimage")) return wxString::Format(wxS("%i"), m_MinSizeFromImage ? 1 : 0);
    if (k == wxS("maxsizefromimage")) return wxString::Format(wxS("%i"), m_MaxSizeFromImage ? 1 : 0);
    return CItem::Get(key);
}
