// Skin items: the month item, and the "showmonth" key it shares with the year item.
#include "windows/items/ItemMonth.h"
#include "windows/items/ItemText.h"
#include "windows/shell/WindowContainer.h"
#include "windows/shell/WindowHost.h"
#include "core/Config.h"
#include "core/Log.h"
#include "core/Util.h"
#include "skin/Element.h"
#include "skin/Skin.h"

CItemMonth::CItemMonth(CSkin* skin, CWindowContainer* window) : CItem(skin, window) {}

// The sign decides the meaning: "3" is absolute, while "+3" and "-1" are relative to the displayed
// month. 0 is always relative. Blanks are stripped before the sign is looked for, so " +2" is
// relative as well.
void CItemMonth::ParseShowMonth(const wxString& value, int& showMonth, bool& absolute)
{
    showMonth = CUtil::StringToInt(value);
    const wxString text = value.Strip(wxString::both);
    absolute = showMonth != 0 && !text.StartsWith(wxS("+")) && !text.StartsWith(wxS("-"));
}

wxString CItemMonth::ShowMonthToString(int showMonth, bool absolute)
{
    // Writes the form ParseShowMonth reads back the same way: a relative 3 needs its plus, or "3"
    // would come back as absolute. Negative numbers carry their sign and 0 needs none.
    return wxString::Format(!absolute && showMonth > 0 ? wxS("+%i") : wxS("%i"), showMonth);
}

wxDateTime CItemMonth::GetDisplayedMonth(const CSkinContext& context)
{
    const CWindowHost* host = context.Host();
    if (host && host->GetDisplayDate().IsValid()) return host->GetDisplayDate();
    const wxDateTime now = CUtil::Now();
    // The fallback uses day 1, which every month has, so adding months to it is not cut short at a
    // month's end. A date from the host is returned with its own day.
    return wxDateTime(1, now.GetMonth(), now.GetYear());
}

wxDateTime CItemMonth::GetShownMonth() const
{
    return GetShowMonthDate(m_ShowMonth, m_ShowMonthAbsolute, GetDisplayedMonth(Context()));
}

wxRect CItemMonth::Draw(wxImage& target, bool)
{
    // wxDateTime counts months from 0, while names and frames count from 1: June is 5 there and 6
    // here.
    const int month = static_cast<int>(GetShownMonth().GetMonth()) + 1;
    CElement* element = m_Skin ? m_Skin->GetElement(m_Appearance.element) : nullptr;
    if (!element)
    {
        LogInfo(wxS("CItemMonth::Draw(): Unable to find the element \"%s\""), m_Appearance.element);
        return wxRect();
    }
    const wxString name = CUtil::GetMonthName(month, m_Abbreviate);
    // Text starts from the item's corner with a rectangle of no size; the picture further down is
    // aligned within the whole Rect.
    const wxRect corner(Rect.x, Rect.y, 0, 0);
    // Asked before the plain bitmap, so that a bitmap font that also passes as a CElementBitmap is
    // drawn as text and not as a picture.
    if (auto* bitmapFont = dynamic_cast<CElementBitmapFont*>(element))
        return DrawBitmapFontText(name, target, bitmapFont, m_Appearance.align, corner);
    if (auto* bitmap = dynamic_cast<CElementBitmap*>(element))
    {
        // One frame per month (1 to 12), or one picture for every month.
        const wxImage* picture = bitmap->PictureOf(month);
        if (!picture) picture = bitmap->PictureOf(0);
        if (!picture) return wxRect();
        return DrawAlignedImage(target, *picture, m_Appearance.align, Rect, picture->GetSize());
    }
    if (auto* font = dynamic_cast<CElementFont*>(element))
        return DrawText(m_Skin, name, target, font, corner, &m_Appearance, 0);
    LogInfo(wxS("CItemMonth::Draw(): Unsupported element \"%s\""), m_Appearance.element);
    return wxRect();
}

// Starts from the displayed month, not the shown one, so an item with showmonth "+1" does not add
// its own offset at each turn.
EventResult CItemMonth::OnMouseWheel(wxMouseEvent& event)
{
    const int months = Settings().CalendarWheelScroll();
    wxDateTime date = GetDisplayedMonth(Context());
    // Only the direction of the wheel counts, not how far it turned. wxDateSpan keeps the day
    // where it can: one month after 15 March is 15 April, but after 31 January it is the last day
    // of February.
    date += wxDateSpan::Months(event.GetWheelRotation() > 0 ? months : -months);
    if (CWindowHost* host = Context().Host()) host->SetDisplayDate(date);
    return EVENT_RESULT_UPDATE_ALL;
}

void CItemMonth::Set(const wxString& key, const wxString& value)
{
    const wxString k = key.Lower();
    if (k == wxS("abbreviate"))
        m_Abbreviate = CUtil::StringToInt(value) != 0;
    else if (k == wxS("showmonth"))
        ParseShowMonth(value, m_ShowMonth, m_ShowMonthAbsolute);
    else if (!CItemText::SetAppearanceKey(m_Appearance, k, value))
    {
        // Reached when neither this item nor the appearance knows the key; CItem gets it as
        // written, and SetDirty below is skipped.
        CItem::Set(key, value);
        return;
    }
    SetDirty();
}

wxString CItemMonth::Get(const wxString& key)
{
    const wxString k = key.Lower();
    wxString value;
    // Appearance keys are asked first; value is used only if the call reports that the key is one
    // of them.
    if (CItemText::GetAppearanceKey(m_Appearance, k, value)) return value;
    if (k == wxS("abbreviate")) return wxString::Format(wxS("%i"), m_Abbreviate ? 1 : 0);
    if (k == wxS("showmonth")) return ShowMonthToString(m_ShowMonth, m_ShowMonthAbsolute);
    return CItem::Get(key);
}
