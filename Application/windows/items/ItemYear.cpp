// Skin items: the year item.
#include "windows/items/ItemYear.h"
#include "windows/items/ItemMonth.h"
#include "windows/items/ItemText.h"
#include "core/Log.h"
#include "core/SkinKeywords.h"
#include "core/Util.h"
#include "skin/Element.h"
#include "skin/Skin.h"

// Shows the year of the month the application displays, or of the month "showmonth" picks relative
// to it or outright. Create fills in a missing width or height from the font and the alignment,
// while Draw works the year out afresh each time, so no date is stored here. Parsing of
// "showmonth" is shared with CItemMonth and the appearance keys with CItemText.
CItemYear::CItemYear(CSkin* skin, CWindowContainer* window) : CItem(skin, window) {}

void CItemYear::Create()
{
    CItem::Create();
    Expression& w = m_Expressions[EXPR_W];
    Expression& h = m_Expressions[EXPR_H];
    if (w.given && h.given) return;
    wxSize size(0, 0);
    CElement* element = m_Skin ? m_Skin->GetElement(m_Appearance.element) : nullptr;
    // Four wide letters stand in for a four-digit year. Any other kind of element leaves the size
    // at (0, 0), so the missing sides become 0.
    if (auto* bitmapFont = dynamic_cast<CElementBitmapFont*>(element)) size = bitmapFont->GetTextExtent(wxS("XXXX"));
    const int align = m_Appearance.align;
    // The width counts only the part of the text to the right of the anchor point. For a text 40
    // wide that is 0 when right-aligned, 20 when centred and 40 when left-aligned.
    if (!w.given)
    {
        if (align & (ALIGN_TOP_RIGHT | ALIGN_CENTER_RIGHT | ALIGN_BOTTOM_RIGHT))
            w.value = 0;
        else if (align & (ALIGN_TOP_CENTER | ALIGN_CENTER | ALIGN_BOTTOM_CENTER))
            w.value = size.x / 2;
        else
            w.value = size.x;
        w.parsed = w.value;
        w.given = true;
    }
    // The same rule downwards: a text 16 high gives 0 for bottom, 8 for centre and 16 for top
    // alignment.
    if (!h.given)
    {
        if (align & (ALIGN_BOTTOM_LEFT | ALIGN_BOTTOM_CENTER | ALIGN_BOTTOM_RIGHT))
            h.value = 0;
        else if (align & (ALIGN_CENTER_LEFT | ALIGN_CENTER | ALIGN_CENTER_RIGHT))
            h.value = size.y / 2;
        else
            h.value = size.y;
        h.parsed = h.value;
        h.given = true;
    }
}

wxRect CItemYear::Draw(wxImage& target, bool)
{
    // An offset can cross into another year: with December 2024 displayed and an offset of 1, the
    // item shows 2025.
    const wxDateTime date =
        GetShowMonthDate(m_ShowMonth, m_ShowMonthAbsolute, CItemMonth::GetDisplayedMonth(Context()));
    const wxString text = wxString::Format(wxS("%i"), date.GetYear());
    CElement* element = m_Skin ? m_Skin->GetElement(m_Appearance.element) : nullptr;
    if (!element)
    {
        LogInfo(wxS("CItemYear::Draw(): Unable to find the element \"%s\""), m_Appearance.element);
        return wxRect();
    }
    // A rectangle without size makes the alignment work about the item's point.
    const wxRect corner(Rect.x, Rect.y, 0, 0);
    if (auto* bitmapFont = dynamic_cast<CElementBitmapFont*>(element))
        return DrawBitmapFontText(text, target, bitmapFont, m_Appearance.align, corner);
    if (auto* font = dynamic_cast<CElementFont*>(element))
        return DrawText(m_Skin, text, target, font, corner, &m_Appearance, 0);
    LogInfo(wxS("CItemYear::Draw(): Unsupported element \"%s\""), m_Appearance.element);
    return wxRect();
}

void CItemYear::Set(const wxString& key, const wxString& value)
{
    // Lowered once here, since the shared helper matches lower-case keys only; the base still gets
    // the key as written.
    const wxString k = key.Lower();
    if (k == wxS("showmonth"))
        CItemMonth::ParseShowMonth(value, m_ShowMonth, m_ShowMonthAbsolute);
    else if (!CItemText::SetAppearanceKey(m_Appearance, k, value))
    {
        CItem::Set(key, value);
        return;
    }
    SetDirty();
}

wxString CItemYear::Get(const wxString& key)
{
    const wxString k = key.Lower();
    wxString value;
    if (CItemText::GetAppearanceKey(m_Appearance, k, value)) return value;
    if (k == wxS("showmonth")) return CItemMonth::ShowMonthToString(m_ShowMonth, m_ShowMonthAbsolute);
    return CItem::Get(key);
}
