// Skin items: the list row: its icons and laid-out text in the layers its list gives it, its optional
// background, and the mouse states of the links in its text.
#include "windows/items/ItemGroupItem.h"
#include "windows/shell/AppRequests.h"
#include "windows/items/ItemTime.h"
#include "windows/shell/WindowImplWin32.h"
#include "core/Log.h"
#include "core/SkinKeywords.h"
#include "core/Util.h"
#include "skin/Element.h"
#include "skin/Skin.h"

#include <wx/cursor.h>

#include <algorithm>
#include <map>

namespace
{
/// The picture element of an icon layer (a bitmap that is not a bitmap font), or null.
CElementBitmap* IconElement(CSkin* skin, const CAppearance* layer)
{
    if (!skin || layer->element.empty()) return nullptr;
    CElement* element = skin->GetElement(layer->element);
    if (dynamic_cast<CElementBitmapFont*>(element)) return nullptr;
    return dynamic_cast<CElementBitmap*>(element);
}
} // namespace

CItemGroupItem::CItemGroupItem(CSkin* skin, CWindowContainer* window) : CItemGroup(skin, window) {}

// m_Date, m_Occurrence and m_Data are missing from the list, so they start at their defaults. The
// measured size comes along with the runs, so ResolveX does not measure the copy again unless its
// text changes.
CItemGroupItem::CItemGroupItem(const CItemGroupItem& other)
    : CItemGroup(other), m_Multiline(other.m_Multiline), m_TemplateIndex(other.m_TemplateIndex), m_UID(other.m_UID),
      m_Text(other.m_Text), m_MeasuredWidth(other.m_MeasuredWidth), m_MeasuredHeight(other.m_MeasuredHeight)
{
    for (const auto& layer : other.m_Appearances) m_Appearances.push_back(std::make_unique<CAppearance>(*layer));
    if (other.m_Background) m_Background = other.m_Background->Clone();
    // The copied runs point to the copy's own link records.
    std::map<const CTextLink*, CTextLink*> links;
    for (const auto& link : other.m_Links)
    {
        m_Links.push_back(std::make_unique<CTextLink>(*link));
        // Maps each old link to its copy. This has to be complete before the runs are copied
        // below, because they look their links up here.
        links[link.get()] = m_Links.back().get();
    }
    // tail points to the slot that takes the next run: first m_TextRuns, then the next member of
    // the run just added. The order is kept and the first run needs no special case.
    std::unique_ptr<CTextRun>* tail = &m_TextRuns;
    for (const CTextRun* run = other.m_TextRuns.get(); run; run = run->Next())
    {
        auto copy = std::make_unique<CTextRun>(run->text);
        copy->x = run->x;
        copy->y = run->y;
        copy->width = run->width;
        copy->height = run->height;
        copy->indent = run->indent;
        copy->endOfLine = run->endOfLine;
        // A link that is not among other.m_Links has no entry in the map; operator[] then gives
        // null, so the copy cannot point into the other row.
        copy->link = run->link ? links[run->link] : nullptr;
        *tail = std::move(copy);
        tail = &(*tail)->next;
    }
}

// Runs hold plain pointers to the link records, so the runs go first. Left to the members' own
// order, m_Links, declared after m_TextRuns, would be destroyed before them.
CItemGroupItem::~CItemGroupItem()
{
    m_TextRuns.reset();
    m_Links.clear();
}

std::unique_ptr<CItem> CItemGroupItem::Clone() const { return std::make_unique<CItemGroupItem>(*this); }

void CItemGroupItem::SetText(const wxString& text)
{
    // A measured width of 0 means "not measured yet", so the same text is kept only once it has a
    // layout. Otherwise everything is dropped, and the 0 set below makes ResolveX measure again.
    if (text == m_Text && m_MeasuredWidth != 0) return;
    m_Text = text;
    m_TextRuns.reset();
    m_Links.clear();
    m_MeasuredWidth = m_MeasuredHeight = 0;
}

// Looks at the direct children only, and only at those present now: a time item added later does
// not get the date from this call.
void CItemGroupItem::SetDate(const wxDateTime& date)
{
    m_Date = date;
    for (const auto& child : m_Children)
        if (auto* time = dynamic_cast<CItemTime*>(child.get())) time->SetFixedTime(date);
}

// The measured size is kept here. Set the layers before the first layout: afterwards ResolveX does
// not measure with them until SetText brings a new text.
void CItemGroupItem::SetAppearances(CAppearanceCopies appearances) { m_Appearances = std::move(appearances); }

void CItemGroupItem::SetBackground(std::unique_ptr<CItem> background) { m_Background = std::move(background); }

namespace
{
// Accepts a null layer, so callers can pass the result of GetTextLayer without testing it; a font
// that is found in turn proves that the layer exists.
CElementFont* FontElement(CSkin* skin, const CAppearance* layer)
{
    if (!skin || !layer || layer->element.empty()) return nullptr;
    return dynamic_cast<CElementFont*>(skin->GetElement(layer->element));
}
} // namespace

CElementFont* CItemGroupItem::FontOf(const CAppearance* layer) const { return FontElement(m_Skin, layer); }

CAppearance* CItemGroupItem::TextLayerOf(CSkin* skin, const CAppearanceCopies& layers, bool background)
{
    // With a background the front layer counts even if it has no font, since it is then needed for
    // its padding rather than for text.
    if (background) return layers.empty() ? nullptr : layers.front().get();
    // Searched from the back: for the layers font A, icon, font B the result is font B, and for
    // font A, icon it is font A.
    for (auto it = layers.rbegin(); it != layers.rend(); ++it)
        if (FontElement(skin, it->get())) return it->get();
    return nullptr;
}

CAppearance* CItemGroupItem::GetTextLayer() const
{
    return TextLayerOf(m_Skin, m_Appearances, m_Background != nullptr);
}

wxSize CItemGroupItem::GetTextPadding() const
{
    const CAppearance* layer = GetTextLayer();
    if (!layer) return wxSize(0, 0);
    // Padding is ordered left, top, right, bottom: {4, 2, 6, 3} gives (10, 5).
    return wxSize(layer->padding[0] + layer->padding[2], layer->padding[1] + layer->padding[3]);
}

wxRect CItemGroupItem::GetTextRect() const
{
    const CAppearance* layer = GetTextLayer();
    if (!layer) return wxRect();
    // With padding {4, 2, 6, 3}, a row at (10, 20) of 200 x 30 has its text rectangle at (14, 22)
    // with 190 x 25. The size is not clamped, so padding larger than the row makes it negative.
    return wxRect(Rect.x + layer->padding[0], Rect.y + layer->padding[1],
                  Rect.width - layer->padding[0] - layer->padding[2],
                  Rect.height - layer->padding[1] - layer->padding[3]);
}

// ---- Layout -------------------------------------------------------------------------------------------

void CItemGroupItem::Create()
{
    if (m_Background)
    {
        // The background is placed through the same text keys a skin would use. Padding {4, 2, 6,
        // 3} becomes x1 "4r", y1 "2r", x2 "-6r" and y2 "-3"; without layers all four are 0.
        const std::array<int, 4> padding =
            m_Appearances.empty() ? std::array<int, 4>{{0, 0, 0, 0}} : m_Appearances.front()->padding;
        m_Background->Set(wxS("x1"), wxString::Format(wxS("%ir"), padding[0]));
        m_Background->Set(wxS("y1"), wxString::Format(wxS("%ir"), padding[1]));
        // Measured from the bottom of the row above; the first row of a list has the list above it, whose
        // bottom is not known before its rows are: that row's background starts at the list's top.
        const bool first = m_Origin1 == ALIGN_TOP_LEFT;
        m_Background->Set(wxS("origin1"), CUtil::AlignToString(first ? ALIGN_TOP_LEFT : ALIGN_BOTTOM_LEFT));
        m_Background->Set(wxS("x2"), wxString::Format(wxS("-%ir"), padding[2]));
        m_Background->Set(wxS("y2"), wxString::Format(wxS("-%i"), padding[3]));
        m_Background->Set(wxS("origin2"), CUtil::AlignToString(ALIGN_BOTTOM_RIGHT));
        // Create runs after the keys are set and before the size is read: a CItemImage takes an
        // empty width or height from its picture there.
        m_Background->Create();
        m_MeasuredWidth = m_Background->ResolveWidth();
        m_MeasuredHeight = m_Background->ResolveHeight();
    }
    CItemGroup::Create();
}

// A parentWidth of -1 means the width is not known yet: a row without background is then neither
// measured nor given a width. Otherwise its width becomes the measured width plus padding, for
// example 120 + 10 = 130, and it is set before the base class resolves the row.
int CItemGroupItem::ResolveX(int parentWidth, CItem* previous)
{
    if (m_Background)
        m_Background->ResolveX(parentWidth, previous);
    else if (parentWidth != -1)
    {
        // Once measured, the row keeps its line breaks even if a later call brings another parent
        // width. A row that measures 0 wide is measured again on each call.
        if (m_MeasuredWidth == 0)
        {
            const wxSize measured = Measure(parentWidth);
            m_MeasuredWidth = measured.x;
            m_MeasuredHeight = measured.y;
        }
        Expression& w = m_Expressions[EXPR_W];
        w.value = w.parsed = m_MeasuredWidth + GetTextPadding().x;
        w.given = true;
    }
    return CItemGroup::ResolveX(parentWidth, previous);
}

// ResolveX has to run first with a known width, because it fills m_MeasuredHeight; before that the
// height set here would be the vertical padding alone.
int CItemGroupItem::ResolveY(int parentHeight, CItem* previous)
{
    if (m_Background)
        m_Background->ResolveY(parentHeight, previous);
    else
    {
        Expression& h = m_Expressions[EXPR_H];
        h.value = h.parsed = m_MeasuredHeight + GetTextPadding().y;
        h.given = true;
    }
    return CItemGroup::ResolveY(parentHeight, previous);
}

void CItemGroupItem::SetRect(const wxSize& parentSize)
{
    // The background is held apart from m_Children, so each layout step, here as in ResolveX,
    // ResolveY and Move, has to be passed on to it explicitly. It gets the parent's size, as the
    // row itself does.
    if (m_Background) m_Background->SetRect(parentSize);
    CItemGroup::SetRect(parentSize);
}

void CItemGroupItem::Move(const wxPoint& offset)
{
    CItemGroup::Move(offset);
    if (m_Background) m_Background->Move(offset);
}

// Icons are added up first because the text layout needs the width they take. With a width of 300,
// side padding of 4 and 6 and two icons 16 wide, LayoutText gets 290 as the width and 32 for the
// icons. Without text or font the size is that of the icons.
wxSize CItemGroupItem::Measure(int width)
{
    int iconsWidth = 0;
    int iconHeight = 0;
    for (const auto& layer : m_Appearances)
        if (IconElement(m_Skin, layer.get()))
        {
            const wxSize size = GetItemSize(m_Skin, layer.get(), m_Text);
            iconsWidth += size.x;
            iconHeight = size.y;
        }
    const CAppearance* layer = GetTextLayer();
    CElementFont* font = FontOf(layer);
    if (font && !m_Text.empty())
    {
        // Runs are dropped before the links they point to; LayoutText then fills both anew.
        m_TextRuns.reset();
        m_Links.clear();
        return LayoutText(m_Text, m_Multiline ? 0 : 1, font, width - layer->padding[2] - layer->padding[0], iconsWidth,
                          layer->indent, m_TextRuns, m_Links, !FormattingDisabled());
    }
    return wxSize(iconsWidth, iconHeight);
}

// ---- Drawing ------------------------------------------------------------------------------------------

wxRect CItemGroupItem::DrawRow(wxImage& target)
{
    const CAppearance* textLayer = GetTextLayer();
    if (!textLayer) return wxRect();
    // A row with a background draws nothing else of its own. The returned rectangle stands for
    // text only, so it is empty although pixels were drawn.
    if (m_Background)
    {
        m_Background->Draw(target, true);
        return wxRect();
    }
    const wxRect textRect = GetTextRect();
    // A negative indent counts as 0 here, so the icons do not start left of the text rectangle.
    int x = textRect.x + std::max(textLayer->indent, 0);
    for (const auto& layer : m_Appearances)
    {
        CElementBitmap* bitmap = IconElement(m_Skin, layer.get());
        const wxImage* picture = bitmap ? bitmap->PictureOf(0) : nullptr;
        // A layer without a picture leaves no gap: x stays where it is.
        if (!picture) continue;
        wxRect area(x, textRect.y, textRect.width, textRect.height);
        // The offset shifts this picture only. x advances by the plain picture width, so with x at
        // 14 and icons 16 and 24 wide the second starts from 30 whatever the offset of the first.
        area.Offset(layer->offset[0], layer->offset[1]);
        DrawAlignedImage(target, *picture, ALIGN_TOP_LEFT, area, picture->GetSize());
        x += picture->GetWidth();
    }
    if (m_Text.empty()) return wxRect();
    return DrawItem(target);
}

// Draws the runs stored by the last Measure and lays nothing out itself, so after SetText a layout
// has to come before drawing.
wxRect CItemGroupItem::DrawItem(wxImage& target)
{
    const CAppearance* layer = GetTextLayer();
    CElementFont* font = FontOf(layer);
    if (!font)
    {
        LogInfo(wxS("CItemGroupItem::DrawItem(): Unable to find the element \"%s\""),
                layer ? layer->element : wxString());
        return wxRect();
    }
    return DrawTextRuns(m_Skin, m_TextRuns.get(), target, font, GetTextRect(), layer);
}

// ---- Links --------------------------------------------------------------------------------------------

CTextLink* CItemGroupItem::LinkAt(const wxPoint& point) const
{
    const wxRect textRect = GetTextRect();
    // Runs are placed relative to the text rectangle's corner: with that corner at (14, 22), the
    // point (50, 30) is tested as (36, 8).
    return HitTestLinks(m_TextRuns.get(), point - textRect.GetTopLeft());
}

void CItemGroupItem::SetCursor(bool hand)
{
    if (m_Window && m_Window->GetImpl())
        m_Window->GetImpl()->SetCursor(hand ? wxCursor(wxCURSOR_HAND) : wxCursor(wxCURSOR_ARROW));
}

// Link states are 1 for normal, 2 for under the mouse and 3 for pressed. Only a link in state 1
// turns to 2 here, so a pressed link stays pressed while the mouse moves over it.
EventResult CItemGroupItem::OnMouseMove(wxMouseEvent& event)
{
    int result = EVENT_RESULT_NONE;
    const bool inside = Rect.Contains(event.GetPosition());
    CTextLink* under = inside ? LinkAt(event.GetPosition()) : nullptr;
    if (under && under->state == 1)
    {
        under->state = 2;
        SetCursor(true);
        result = EVENT_RESULT_REDRAW_CHANGED;
    }
    bool reset = false;
    // Every link the mouse is not on goes back to 1, a pressed one too. Dragging off a link thus
    // cancels the press, and OnLeftUp will not open it.
    for (const auto& link : m_Links)
        if (link.get() != under && link->state != 1)
        {
            link->state = 1;
            reset = true;
        }
    if (reset)
    {
        // When the mouse goes straight from one link to another the hand set above must stay, so
        // the arrow returns only if no link is under it.
        if (!under) SetCursor(false);
        result = EVENT_RESULT_REDRAW_CHANGED;
    }
    if (result != EVENT_RESULT_NONE) SetDirty();
    // The children get the event even when a link changed. Taking the larger value relies on the
    // EventResult values being ordered from weak to strong.
    return static_cast<EventResult>(std::max(result, static_cast<int>(CItemGroup::OnMouseMove(event))));
}

EventResult CItemGroupItem::OnLeftDown(wxMouseEvent& event)
{
    if (!Rect.Contains(event.GetPosition())) return EVENT_RESULT_NONE;
    CTextLink* link = LinkAt(event.GetPosition());
    // A press on a link ends here and does not reach the children.
    if (link && link->state != 3)
    {
        link->state = 3;
        SetDirty();
        return EVENT_RESULT_REDRAW_CHANGED;
    }
    return CItemGroup::OnLeftDown(event);
}

EventResult CItemGroupItem::OnLeftUp(wxMouseEvent& event)
{
    if (!Rect.Contains(event.GetPosition())) return EVENT_RESULT_NONE;
    CTextLink* link = LinkAt(event.GetPosition());
    // State 3 means that the press was on this same link and the mouse has not moved off it since,
    // so a release alone opens nothing.
    if (link && link->state == 3)
    {
        // The opener may show a question: the state is set before it runs.
        link->state = 2;
        SetDirty();
        // The request gets a copy because the row may be given a new text or layout while the
        // opener runs, which frees the records in m_Links. Nothing of the row is touched after the
        // call.
        const CTextLink copy = *link;
        if (CAppRequests* requests = Context().Requests()) requests->OpenLink(&copy);
        return EVENT_RESULT_REDRAW_CHANGED;
    }
    return CItemGroup::OnLeftUp(event);
}

wxString CItemGroupItem::Get(const wxString& key)
{
    if (key.IsSameAs(wxS("text"), false)) return m_Text;
    return CItemGroup::Get(key);
}
