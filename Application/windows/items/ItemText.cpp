// Skin items: the text item (layout, drawing, links) and the appearance keys of the text-like items.
#include "windows/items/ItemText.h"
#include "windows/shell/AppRequests.h"
#include "windows/shell/WindowContainer.h"
#include "core/Log.h"
#include "core/Util.h"
#include "skin/Element.h"
#include "skin/Skin.h"

#include <wx/cursor.h>
#include <wx/intl.h>

// Shows a translated text and lets the mouse hover, press and open the links in it. For system
// fonts, ResolveX lays the text out once and stores the result in m_Runs, m_Links and m_TextSize;
// Draw, CreateTooltips and the mouse handlers then work from that stored layout, so it has to come
// first. Bitmap font text skips the layout and is drawn straight from the string, without links.
// The state of each link carries a click from one mouse event to the next.
CItemText::CItemText(CSkin* skin, CWindowContainer* window) : CItem(skin, window) {}

// m_TextSize is left at (0, 0) so that the copy's first ResolveX does a layout. The runs cannot be
// shared, because they point at links the other item owns.
CItemText::CItemText(const CItemText& other)
    : CItem(other), m_Appearance(other.m_Appearance), m_Text(other.m_Text), m_Lines(other.m_Lines)
{
}

CItemText::~CItemText()
{
    // Members are destroyed in reverse order of declaration, which would free m_Links before the
    // runs that point into it; hence the explicit order here.
    m_Runs.reset();
    m_Links.clear();
}

void CItemText::Create()
{
    CItem::Create();
    // A zero width is the mark ResolveX looks for before it lays out; the old runs and links stay
    // until then.
    m_TextSize = wxSize(0, 0);
}

int CItemText::ResolveX(int parentWidth, CItem* previous)
{
    // A parentWidth of -1 means the width is not known yet. Once a layout has given a width above
    // 0, later calls keep that layout.
    if (parentWidth != -1 && m_TextSize.x == 0)
    {
        const Expression& w = m_Expressions[EXPR_W];
        // The item's own width wins over the parent's. With no width given, a parent of 300 and
        // paddings of 10 and 5, the text wraps within 285.
        const int available = w.given ? w.value : parentWidth;
        CElement* element = m_Skin ? m_Skin->GetElement(m_Appearance.element) : nullptr;
        if (auto* font = dynamic_cast<CElementFont*>(element))
        {
            // Runs go before the links they point into. Both are dropped even for an empty text,
            // so nothing of an earlier layout remains.
            m_Runs.reset();
            m_Links.clear();
            if (!m_Text.empty())
                m_TextSize = LayoutText(wxGetTranslation(m_Text), m_Lines, font,
                                        available - m_Appearance.padding[0] - m_Appearance.padding[2], 0,
                                        m_Appearance.indent, m_Runs, m_Links, !FormattingDisabled());
        }
    }
    return CItem::ResolveX(parentWidth, previous);
}

wxRect CItemText::Draw(wxImage& target, bool)
{
    const wxString text = wxGetTranslation(m_Text);
    CElement* element = m_Skin ? m_Skin->GetElement(m_Appearance.element) : nullptr;
    if (!element)
    {
        LogInfo(wxS("CItemText::Draw(): Unable to find the element \"%s\""), m_Appearance.element);
        return wxRect();
    }
    // The rectangle has no size, so the text is aligned about the point (Rect.x, Rect.y).
    if (auto* bitmapFont = dynamic_cast<CElementBitmapFont*>(element))
        return DrawBitmapFontText(text, target, bitmapFont, m_Appearance.align, wxRect(Rect.x, Rect.y, 0, 0));
    // Draws the runs ResolveX stored; the string translated above serves only the bitmap font.
    if (auto* font = dynamic_cast<CElementFont*>(element))
        return DrawTextRuns(m_Skin, m_Runs.get(), target, font, Rect, &m_Appearance);
    LogInfo(wxS("CItemText::Draw(): Unsupported element \"%s\""), m_Appearance.element);
    return wxRect();
}

// ---- Links --------------------------------------------------------------------------------------------

CTextLink* CItemText::LinkAt(const wxPoint& point, bool& onText) const
{
    // This must match the placement used for drawing, or clicks would miss the links. With an
    // origin of (100, 50), a mouse at (130, 60) becomes (30, 10) in the layout. Before a layout
    // the size is (0, 0), which contains no point, so no link is found.
    const wxPoint origin = AlignRect(m_Appearance.align, wxRect(Rect.x, Rect.y, 0, 0), m_TextSize);
    const wxPoint relative = point - origin;
    onText = wxRect(m_TextSize).Contains(relative);
    return onText ? HitTestLinks(m_Runs.get(), relative) : nullptr;
}

void CItemText::CreateTooltips()
{
    // Runs store positions relative to the layout, so the aligned origin is added to each. Without
    // a layout there are no runs and no tooltips are made.
    const wxPoint origin = AlignRect(m_Appearance.align, wxRect(Rect.x, Rect.y, 0, 0), m_TextSize);
    for (const CTextRun* run = m_Runs.get(); run; run = run->Next())
    {
        if (!run->link || run->link->target.empty()) continue;
        auto tooltip =
            std::make_unique<CTooltip>(wxRect(origin.x + run->x, origin.y + run->y, run->width, run->height), m_Window);
        auto line = std::make_unique<CTooltipText>();
        line->Text = run->link->target;
        tooltip->Lines.push_back(std::move(line));
        m_Tooltips.push_back(std::move(tooltip));
    }
}

void CItemText::SetCursor(bool hand)
{
    if (m_Window && m_Window->GetImpl())
        m_Window->GetImpl()->SetCursor(hand ? wxCursor(wxCURSOR_HAND) : wxCursor(wxCURSOR_ARROW));
}

EventResult CItemText::OnMouseMove(wxMouseEvent& event)
{
    bool onText = false;
    CTextLink* under = LinkAt(event.GetPosition(), onText);
    bool changed = false;
    // Only an idle link (state 1) turns to hover. A pressed one (3) keeps its state while the
    // mouse moves over it, so that the release still opens it.
    if (under && under->state == 1)
    {
        under->state = 2;
        changed = true;
    }
    // Leaving a link also cancels its press: pressed (3), dragged off (1), dragged back (2), and
    // the release then finds no state 3 and opens nothing.
    for (const auto& link : m_Links)
        if (link.get() != under && link->state != 1)
        {
            link->state = 1;
            changed = true;
        }
    // The cursor and the redraw are touched only on a change of state, not on each movement.
    if (!changed) return EVENT_RESULT_NONE;
    SetCursor(under != nullptr);
    SetDirty();
    return EVENT_RESULT_REDRAW_CHANGED;
}

EventResult CItemText::OnLeftDown(wxMouseEvent& event)
{
    bool onText = false;
    CTextLink* link = LinkAt(event.GetPosition(), onText);
    if (!link || link->state == 3) return EVENT_RESULT_NONE;
    link->state = 3;
    SetDirty();
    return EVENT_RESULT_REDRAW_CHANGED;
}

EventResult CItemText::OnLeftUp(wxMouseEvent& event)
{
    bool onText = false;
    CTextLink* link = LinkAt(event.GetPosition(), onText);
    // Opens only when the press began on this same link and the mouse did not leave it in between.
    if (!link || link->state != 3) return EVENT_RESULT_NONE;
    // The opener may show a question: the link's state is set before it runs.
    link->state = 2;
    SetDirty();
    // The opener gets a copy, so it does not depend on m_Links, which a new layout would clear
    // while it runs. The link itself is not used after the call.
    const CTextLink copy = *link;
    if (CAppRequests* requests = Context().Requests()) requests->OpenLink(&copy);
    return EVENT_RESULT_REDRAW_CHANGED;
}

// ---- Values by key ------------------------------------------------------------------------------------

bool CItemText::SetAppearanceKey(CAppearance& appearance, const wxString& key, const wxString& value)
{
    if (key == wxS("element"))
        appearance.element = value;
    else if (key == wxS("color"))
        appearance.color = value;
    else if (key == wxS("align"))
        appearance.align = CUtil::StringToAlign(value);
    else if (key == wxS("effect"))
        appearance.effect = CUtil::StringToEffect(value);
    else if (key == wxS("effectcolor"))
        appearance.effectColor = value;
    else
        return false;
    return true;
}

bool CItemText::GetAppearanceKey(const CAppearance& appearance, const wxString& key, wxString& value)
{
    if (key == wxS("element"))
        value = appearance.element;
    else if (key == wxS("color"))
        value = appearance.color;
    else if (key == wxS("align"))
        value = CUtil::AlignToString(appearance.align);
    else if (key == wxS("effect"))
        value = CUtil::EffectToString(appearance.effect);
    else if (key == wxS("effectcolor"))
        value = appearance.effectColor;
    else
        return false;
    return true;
}

void CItemText::Set(const wxString& key, const wxString& value)
{
    const wxString k = key.Lower();
    if (k == wxS("text"))
        m_Text = value;
    else if (k == wxS("lines"))
        m_Lines = CUtil::StringToInt(value);
    else if (!SetAppearanceKey(m_Appearance, k, value))
    {
        // The base gets the key as it was written, not the lowered one, and this item does not
        // mark itself dirty for it.
        CItem::Set(key, value);
        return;
    }
    SetDirty();
}

wxString CItemText::Get(const wxString& key)
{
    const wxString k = key.Lower();
    wxString value;
    if (GetAppearanceKey(m_Appearance, k, value)) return value;
    if (k == wxS("text")) return m_Text;
    if (k == wxS("lines")) return wxString::Format(wxS("%i"), m_Lines);
    return CItem::Get(key);
}
