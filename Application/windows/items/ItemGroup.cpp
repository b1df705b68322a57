// Skin items: the group item (children on a canvas of their own) and the scroll group (a bar and thumb
// over content taller than the group).
#include "windows/items/ItemGroup.h"
#include "windows/shell/WindowImplWin32.h"
#include "core/Config.h"
#include "core/Log.h"
#include "core/SkinKeywords.h"
#include "core/Util.h"
#include "skin/Element.h"
#include "skin/Skin.h"

#include <wx/menu.h>

#include <algorithm>

// ---- CItemGroup ---------------------------------------------------------------------------------------

CItemGroup::CItemGroup(CSkin* skin, CWindowContainer* window) : CItem(skin, window) {}

CItemGroup::CItemGroup(const CItemGroup& other) : CItem(other), m_Canvas(other.m_Canvas)
{
    // The copied layer still lists the other group's children, which this group does not own. The
    // list is emptied and refilled with the clones, in the same order, since layout and searches
    // follow that order.
    m_Canvas.items.clear();
    for (const auto& child : other.m_Children)
    {
        std::unique_ptr<CItem> clone = child->Clone();
        clone->SetLayer(&m_Canvas);
        m_Canvas.items.push_back(clone.get());
        m_Children.push_back(std::move(clone));
    }
}

CItemGroup::~CItemGroup()
{
    // The children's tooltips may be shown by the tooltip window: they go before the canvas.
    m_Children.clear();
}

std::unique_ptr<CItem> CItemGroup::Clone() const { return std::make_unique<CItemGroup>(*this); }

void CItemGroup::AppendChild(std::unique_ptr<CItem> item)
{
    if (!item) return;
    // The raw pointer must be taken before the move empties item. The child is not tied to the
    // canvas here; SetRect does that.
    m_Canvas.items.push_back(item.get());
    m_Children.push_back(std::move(item));
}

void CItemGroup::Create()
{
    CItem::Create();
    for (const auto& child : m_Children) child->Create();
}

int CItemGroup::ResolveWidth()
{
    const int result = CItem::ResolveWidth();
    // The children are resolved for their own sake: the group's width is the base's result and
    // does not grow with them.
    for (const auto& child : m_Children) child->ResolveWidth();
    return result;
}

int CItemGroup::ResolveHeight()
{
    const int result = CItem::ResolveHeight();
    for (const auto& child : m_Children) child->ResolveHeight();
    return result;
}

int CItemGroup::ResolveX(int parentWidth, CItem* previous)
{
    const int result = CItem::ResolveX(parentWidth, previous);
    const Expression& x1 = m_Expressions[EXPR_X1];
    const Expression& x2 = m_Expressions[EXPR_X2];
    // While either edge is open the children are left alone, so they need another ResolveX call
    // once both are known.
    if (x1.resolved && x2.resolved)
    {
        CItem* last = nullptr;
        for (const auto& child : m_Children)
        {
            // The children get a width, not a position: edges at 10 and 110 give them 100. Each
            // also gets the sibling before it, null for the first, so the order of m_Children
            // matters.
            child->ResolveX(x2.value - x1.value, last);
            last = child.get();
        }
    }
    return result;
}

int CItemGroup::ResolveY(int parentHeight, CItem* previous)
{
    const int result = CItem::ResolveY(parentHeight, previous);
    const Expression& y1 = m_Expressions[EXPR_Y1];
    const Expression& y2 = m_Expressions[EXPR_Y2];
    if (y1.resolved && y2.resolved)
    {
        CItem* last = nullptr;
        for (const auto& child : m_Children)
        {
            child->ResolveY(y2.value - y1.value, last);
            last = child.get();
        }
    }
    return result;
}

void CItemGroup::SetRect(const wxSize& parentSize)
{
    CItem::SetRect(parentSize);
    // Rebuilt from m_Children on every call, so repeated layouts do not pile up duplicate
    // pointers.
    m_Canvas.items.clear();
    for (const auto& child : m_Children)
    {
        // Only the size is passed on, which keeps the children's rectangles relative to the
        // group's corner. The tooltip, mouse and menu methods subtract that corner for the same
        // reason.
        child->SetRect(Rect.GetSize());
        child->SetLayer(&m_Canvas);
        m_Canvas.items.push_back(child.get());
    }
}

void CItemGroup::CreateTooltips()
{
    // Unlike ClearTooltips this leaves out the base: only the children make tooltips here, and
    // GetTooltip asks only them.
    for (const auto& child : m_Children) child->CreateTooltips();
}

void CItemGroup::ClearTooltips()
{
    CItem::ClearTooltips();
    for (const auto& child : m_Children) child->ClearTooltips();
}

CTooltip* CItemGroup::ChildTooltip(const wxPoint& point, int offsetY)
{
    // For a group at (50, 20), the point (60, 45) with an offset of 30 becomes (10, 55) in the
    // children's coordinates.
    const wxPoint relative(point.x - Rect.x, point.y - Rect.y + offsetY);
    for (const auto& child : m_Children)
        if (CTooltip* tooltip = child->GetTooltip(relative)) return tooltip;
    return nullptr;
}

CTooltip* CItemGroup::GetTooltip(const wxPoint& point) { return ChildTooltip(point, 0); }

void CItemGroup::DrawCanvas(const wxSize& size, bool full)
{
    // Starting from a new picture means that a child which moved or was hidden leaves no old
    // pixels behind.
    m_Canvas.image = CUtil::CreateImage(size.x, size.y, 0);
    for (const auto& child : m_Children)
        if (child->IsVisible()) child->Draw(m_Canvas.image, full);
    m_Canvas.dirty = false;
}

wxRect CItemGroup::Draw(wxImage& target, bool full)
{
    if (!m_Children.empty() && Rect.width > 0 && Rect.height > 0)
    {
        // The size test catches a group that was resized without its canvas being marked dirty.
        // Otherwise the picture from the last draw is reused and only copied.
        if (m_Canvas.dirty || full || m_Canvas.image.GetSize() != Rect.GetSize()) DrawCanvas(Rect.GetSize(), full);
        CUtil::DrawImage(m_Canvas.image, wxRect(Rect.GetSize()), target, Rect, 0);
    }
    return Rect;
}

EventResult CItemGroup::PassToChildren(wxMouseEvent& event, EventResult (CItem::*handler)(wxMouseEvent&),
                                       bool underPoint, int offsetY)
{
    // Works on a copy, so the caller's event keeps its own coordinates. CItemGroupScroll::OnLeftUp
    // depends on this, as it passes the same event on twice.
    wxMouseEvent relative(event);
    relative.SetPosition(wxPoint(event.GetX() - Rect.x, event.GetY() - Rect.y + offsetY));
    int result = EVENT_RESULT_NONE;
    for (const auto& child : m_Children)
    {
        if (!child->IsVisible()) continue;
        if (underPoint && !child->Rect.Contains(relative.GetPosition())) continue;
        // An answer does not stop the loop: later children still get the event, and the strongest
        // result is kept.
        result = std::max(result, static_cast<int>((child.get()->*handler)(relative)));
    }
    // The children draw into the canvas, not into the group's layer. That layer must be drawn
    // again too, or the changed canvas would not be copied onto it.
    if (result != EVENT_RESULT_NONE) SetDirty();
    return static_cast<EventResult>(result);
}

EventResult CItemGroup::OnMouseMove(wxMouseEvent& event)
{
    // Children away from the pointer get the move as well, which lets them notice that the mouse
    // has left them.
    return PassToChildren(event, &CItem::OnMouseMove, false, 0);
}

EventResult CItemGroup::OnLeftDown(wxMouseEvent& event) { return PassToChildren(event, &CItem::OnLeftDown, false, 0); }

// The release is not limited to the child under the pointer, so one that was pressed hears of it
// even when the mouse has moved off.
EventResult CItemGroup::OnLeftUp(wxMouseEvent& event) { return PassToChildren(event, &CItem::OnLeftUp, false, 0); }

EventResult CItemGroup::OnLeftDClick(wxMouseEvent& event)
{
    return PassToChildren(event, &CItem::OnLeftDClick, true, 0);
}

std::unique_ptr<wxMenu> CItemGroup::ChildContextMenu(const wxPoint& point, wxString& title, int offsetY)
{
    const wxPoint relative(point.x - Rect.x, point.y - Rect.y + offsetY);
    // A child under the point that gives no menu does not end the search; a later one that
    // overlaps it may still answer.
    for (const auto& child : m_Children)
        if (child->Rect.Contains(relative))
            if (std::unique_ptr<wxMenu> menu = child->CreateContextMenu(relative, title)) return menu;
    return nullptr;
}

std::unique_ptr<wxMenu> CItemGroup::CreateContextMenu(const wxPoint& point, wxString& title)
{
    return ChildContextMenu(point, title, 0);
}

void CItemGroup::SetWindow(CWindowContainer* window)
{
    CItem::SetWindow(window);
    for (const auto& child : m_Children) child->SetWindow(window);
}

CItem* CItemGroup::FindItem(const wxString& id)
{
    // The group itself comes before its children, and each child searches its own subtree before
    // the next is asked, so with duplicate ids the first in that order is found.
    if (Id == id) return this;
    for (const auto& child : m_Children)
        if (CItem* found = child->FindItem(id)) return found;
    return nullptr;
}

int CItemGroup::GetContentState()
{
    int state = CONTENT_STATE_NONE;
    for (const auto& child : m_Children)
    {
        const int childState = child->GetContentState();
        // One shown child settles the answer. An empty one is only remembered, because a later
        // child may still be shown.
        if (childState == CONTENT_STATE_SHOWN) return CONTENT_STATE_SHOWN;
        if (childState == CONTENT_STATE_EMPTY) state = CONTENT_STATE_EMPTY;
    }
    return state;
}

void CItemGroup::RegisterToolTip(int dx, int dy)
{
    // The shifts add up through nested groups: a group at (50, 20) inside one at (10, 5) passes
    // (60, 25) to its children when the outer call starts at (0, 0).
    for (const auto& child : m_Children) child->RegisterToolTip(dx + Rect.x, dy + Rect.y);
}

// ---- CItemGroupScroll ---------------------------------------------------------------------------------

CItemGroupScroll::CItemGroupScroll(CSkin* skin, CWindowContainer* window)
    : CItemGroup(skin, window), m_BarMargins(4, 0), m_ThumbMargins(4, 0)
{
    m_UpdateRate = 0;
}

std::unique_ptr<CItem> CItemGroupScroll::Clone() const { return std::make_unique<CItemGroupScroll>(*this); }

const wxImage* CItemGroupScroll::GetBarImage() const
{
    auto* bitmap = dynamic_cast<CElementBitmap*>(m_Skin ? m_Skin->GetElement(m_BarElement) : nullptr);
    if (!bitmap)
    {
        LogInfo(wxS("Bar image is missing or incorrect type."));
        return nullptr;
    }
    return bitmap->PictureOf(0);
}

const wxImage* CItemGroupScroll::GetThumbImage() const
{
    auto* bitmap = dynamic_cast<CElementBitmap*>(m_Skin ? m_Skin->GetElement(m_ThumbElement) : nullptr);
    if (!bitmap)
    {
        LogInfo(wxS("Thumb image is missing or incorrect type."));
        return nullptr;
    }
    // A picture here serves every thumb state. Only without one does the state choose a frame:
    // mouse over tries 3, then 2, then 1.
    if (const wxImage* image = bitmap->PictureOf(0)) return image;
    // A strip numbers its frames from 1: normal, pressed, mouse over.
    for (int frame = m_ThumbState + 1; frame >= 1; --frame)
        if (bitmap->HasFrame(frame)) return bitmap->GetImage(frame);
    return nullptr;
}

void CItemGroupScroll::Create()
{
    CItemGroup::Create();
    m_ContentLaidOut = false;
}

// Goes past CItemGroup::ResolveX on purpose: the children need the width left beside the bar,
// which is worked out in ResolveY.
int CItemGroupScroll::ResolveX(int parentWidth, CItem* previous) { return CItem::ResolveX(parentWidth, previous); }

int CItemGroupScroll::ResolveY(int parentHeight, CItem* previous)
{
    const int result = CItem::ResolveY(parentHeight, previous);
    Expression& y1 = m_Expressions[EXPR_Y1];
    Expression& y2 = m_Expressions[EXPR_Y2];
    // The content is laid out once after each Create. Until both vertical edges are resolved the
    // flag stays unset, so a later call can still do it.
    if (!y1.resolved || !y2.resolved || m_ContentLaidOut) return result;
    m_ContentLaidOut = true;
    // Reads both horizontal edges without testing them, so ResolveX must have resolved them before
    // this point.
    const int width = m_Expressions[EXPR_X2].value - m_Expressions[EXPR_X1].value;
    const int height = y2.value - y1.value;

    m_ContentWidth = m_ContentHeight = -1;
    const wxImage* bar = GetBarImage();
    const wxImage* thumb = GetThumbImage();
    // The column fits the wider picture: a 12 pixel bar and a 16 pixel thumb in a 200 pixel group
    // leave 184 for the content. It is set aside even if everything turns out to fit, as the
    // height is not known yet.
    if (bar && thumb) m_BarWidth = std::max(bar->GetWidth(), thumb->GetWidth());
    m_ContentWidth = width - m_BarWidth;
    CItem* last = nullptr;
    for (const auto& child : m_Children)
    {
        child->ResolveX(m_ContentWidth, last);
        last = child.get();
    }
    int content = -1;
    last = nullptr;
    for (const auto& child : m_Children)
    {
        // This pass measures: -1 stands for a parent height not known yet, and the largest answer
        // becomes the content height, so 120 and 340 give 340.
        content = std::max(content, child->ResolveY(-1, last));
        last = child.get();
    }
    if (m_Children.empty() || content < 0)
    {
        LogWarning(wxS("ScrollGroup \"%s\" doesn't have any height. Using the default value."), Id);
        content = height;
    }
    // Keeps the height positive, which Draw requires before it shows any content.
    if (content == 0) content = 1;
    last = nullptr;
    for (const auto& child : m_Children)
    {
        // The second pass gives each child the real content height, which the measuring pass could
        // not supply.
        child->ResolveY(content, last);
        last = child.get();
    }
    m_ContentHeight = content;
    if (m_ShrinkToFit && content < height)
    {
        // With y1 at 40, a content of 120 in a group of 300 moves y2 to 160. The new edge is
        // returned in place of the base's result, which was worked out before the change.
        y2.value = y1.value + content;
        return y2.value;
    }
    return result;
}

void CItemGroupScroll::SetRect(const wxSize& parentSize)
{
    CItem::SetRect(parentSize);
    // Content shorter than the group counts as filling it, so it does not scroll, and a bar that
    // is shown anyway gets a thumb of full height.
    m_ContentHeight = std::max(m_ContentHeight, Rect.height);
    m_Canvas.items.clear();
    for (const auto& child : m_Children)
    {
        // The children are placed against the whole content, not the visible rectangle, so their
        // coordinates can run past the group's height.
        child->SetRect(wxSize(m_ContentWidth, m_ContentHeight));
        child->SetLayer(&m_Canvas);
        m_Canvas.items.push_back(child.get());
    }
}

int CItemGroupScroll::GetScrollOffset() const
{
    // A group without height shows no bar and never scrolls.
    if (Rect.height <= 0) return 0;
    // Turns thumb travel into content rows: with a height of 200, a content of 800 and the thumb
    // at 50, the offset is 800 * 50 / 200 = 200.
    return m_ContentHeight * m_ThumbPosition / Rect.height;
}

int CItemGroupScroll::ClampThumb(int position) const
{
    // The lower bound is applied last, so a thumb as tall as the group stays at 0. For a height of
    // 200 and a thumb of 50, 170 becomes 150 and -5 becomes 0.
    return std::max(0, std::min(position, Rect.height - m_ThumbRect.height));
}

wxRect CItemGroupScroll::Draw(wxImage& target, bool full)
{
    const int width = Rect.width;
    const int height = Rect.height;
    const wxImage* bar = nullptr;
    const wxImage* thumb = nullptr;
    // The pictures are fetched only when a bar is due, so a group that needs none does not log
    // missing elements at each draw.
    if (height > 0 && (m_ShowScrollbarAlways || height < m_ContentHeight))
    {
        bar = GetBarImage();
        thumb = GetThumbImage();
    }
    if (bar && thumb)
    {
        // The middle of the bar column, on which both pictures are centred. In a 200 pixel group
        // at x 0 with a 16 pixel column it is 192, so a 12 pixel bar starts at 186.
        const int column = Rect.x + width - m_BarWidth + m_BarWidth / 2;
        DrawImage(bar, ALIGN_TOP_LEFT, m_BarScaling, m_BarMargins, target,
                  wxRect(column - bar->GetWidth() / 2, Rect.y, bar->GetWidth(), height));
        // The thumb takes the share of the height that is in view: 200 * 200 / 800 = 50. The next
        // line keeps it no shorter than its picture and no taller than the group.
        int thumbHeight = height * height / std::max(m_ContentHeight, 1);
        thumbHeight = std::min(std::max(thumbHeight, thumb->GetHeight()), height);
        // The thumb may have grown since the last draw, for instance after the content got
        // shorter, so its position is pulled back to keep it inside the group.
        if (m_ThumbPosition + thumbHeight > height)
        {
            m_ThumbPosition = height - thumbHeight;
            if (m_ThumbPosition < 1) m_ThumbPosition = 0;
        }
        m_ThumbRect = wxRect(column - thumb->GetWidth() / 2, Rect.y + m_ThumbPosition, thumb->GetWidth(), thumbHeight);
        DrawImage(thumb, ALIGN_TOP_LEFT, m_ThumbScaling, m_ThumbMargins, target, m_ThumbRect);
    }
    else
    {
        // Without a bar there is no way to scroll back, so the content returns to its top.
        m_ThumbPosition = 0;
        if (height <= 0) m_ThumbRect = wxRect();
    }
    if (m_ContentWidth > 0 && m_ContentHeight > 0 && height > 0)
    {
        // The canvas holds only the part in view: the content moves up by the offset while it draws, so
        // that a long list makes and draws only the rows in view.
        const int offset = GetScrollOffset();
        const wxSize view(m_ContentWidth, height);
        // Scrolling alone changes no child, so the offset is compared as well. Its initial -1
        // matches no real offset and forces the first draw.
        if (m_Canvas.dirty || full || m_Canvas.image.GetSize() != view || offset != m_CanvasOffset)
        {
            for (const auto& child : m_Children) child->Move(wxPoint(0, -offset));
            DrawCanvas(view, full);
            // The shift must be undone: the mouse, menu and tooltip methods add the offset
            // themselves, and a child left moved would have it counted twice.
            for (const auto& child : m_Children) child->Move(wxPoint(0, offset));
            m_CanvasOffset = offset;
        }
        const wxRect shown(0, 0, std::min(width - m_BarWidth, view.x), height);
        if (shown.width > 0 && shown.height > 0)
            CUtil::DrawImage(m_Canvas.image, shown, target, wxRect(Rect.x, Rect.y, shown.width, shown.height), 0);
    }
    return Rect;
}

void CItemGroupScroll::SetCapture(bool capture)
{
    CWindowImplWin32* impl = m_Window ? m_Window->GetImpl() : nullptr;
    if (!impl) return;
    if (capture)
        impl->CaptureMouse();
    else if (impl->HasCapture())
        impl->ReleaseMouse();
}

EventResult CItemGroupScroll::OnMouseMove(wxMouseEvent& event)
{
    // Once the button is no longer down, a move counts as plain hovering even if m_Dragging is
    // still set.
    if (m_Dragging && event.LeftIsDown())
    {
        // Measured from where the drag began, not from the last move, so clamping does not build
        // up an error: start 50, pressed at y 120, now at y 150 gives 80.
        const int position = ClampThumb(m_DragStartPosition + event.GetY() - m_DragStart.y);
        if (position == m_ThumbPosition) return EVENT_RESULT_NONE;
        m_ThumbPosition = position;
        SetDirty();
        return EVENT_RESULT_REDRAW_CHANGED;
    }
    int result = EVENT_RESULT_NONE;
    if (m_ThumbRect.Contains(event.GetPosition()))
    {
        if (m_ThumbState != 2)
        {
            m_ThumbState = 2;
            SetDirty();
            return EVENT_RESULT_REDRAW_CHANGED;
        }
    }
    else if (m_ThumbState != 0)
    {
        m_ThumbState = 0;
        SetDirty();
        result = EVENT_RESULT_REDRAW_CHANGED;
    }
    // Combines both results, so the redraw for a thumb the mouse has just left is not lost when no
    // child answers.
    return static_cast<EventResult>(
        std::max(result, static_cast<int>(PassToChildren(event, &CItem::OnMouseMove, false, GetScrollOffset()))));
}

EventResult CItemGroupScroll::OnLeftDown(wxMouseEvent& event)
{
    const wxPoint point = event.GetPosition();
    if (!m_ThumbRect.IsEmpty() && m_ThumbRect.Contains(point))
    {
        // With the mouse captured, the drag goes on while the pointer is outside the window;
        // OnLeftUp lets it go.
        SetCapture(true);
        m_DragStartPosition = m_ThumbPosition;
        m_DragStart = point;
        m_Dragging = true;
        m_ThumbState = 1;
        SetDirty();
        return EVENT_RESULT_REDRAW_CHANGED;
    }
    const wxRect track(m_ThumbRect.x, Rect.y, m_ThumbRect.width, Rect.height);
    // Reached only beside the thumb, since a hit on it has returned above. In a group at y 100
    // with a 50 pixel thumb, a click at y 180 asks for position 180 - 25 - 100 = 55.
    if (!m_ThumbRect.IsEmpty() && track.Contains(point))
    {
        // The thumb centres on the click.
        m_ThumbPosition = ClampThumb(point.y - m_ThumbRect.height / 2 - Rect.y);
        SetDirty();
        return EVENT_RESULT_REDRAW_CHANGED;
    }
    return PassToChildren(event, &CItem::OnLeftDown, false, GetScrollOffset());
}

EventResult CItemGroupScroll::OnLeftUp(wxMouseEvent& event)
{
    SetCapture(false);
    // Must come before the OnMouseMove call below, which then takes its hover path and turns the
    // pressed thumb into mouse over or normal. The children therefore get a move before the
    // release.
    m_Dragging = false;
    const int hover = OnMouseMove(event);
    const int children = PassToChildren(event, &CItem::OnLeftUp, false, GetScrollOffset());
    return static_cast<EventResult>(std::max(hover, children));
}

EventResult CItemGroupScroll::OnLeftDClick(wxMouseEvent& event)
{
    return PassToChildren(event, &CItem::OnLeftDClick, true, GetScrollOffset());
}

std::unique_ptr<wxMenu> CItemGroupScroll::CreateContextMenu(const wxPoint& point, wxString& title)
{
    return ChildContextMenu(point, title, GetScrollOffset());
}

CTooltip* CItemGroupScroll::GetTooltip(const wxPoint& point)
{
    // Content scrolled out of view still has rectangles above and below the group; without this
    // test a point outside could find the tooltip of a hidden row.
    if (point.y < Rect.y || point.y >= Rect.y + Rect.height) return nullptr;
    return ChildTooltip(point, GetScrollOffset());
}

EventResult CItemGroupScroll::OnMouseWheel(wxMouseEvent& event)
{
    const int height = Rect.height;
    if (height <= 0 || height >= m_ContentHeight) return EVENT_RESULT_NONE;
    const int lines = Settings().ListWheelScroll();
    // Converts a distance in the content into thumb travel: 60 rows of an 800 row content in a 200
    // pixel group are 200 * 60 / 800 = 15. The minimum of 1 keeps the wheel working for very long
    // content, where the division gives 0.
    const int step = std::max(1, height * lines / m_ContentHeight);
    // Turning the wheel towards the user gives a negative rotation and moves the thumb down.
    const int position = event.GetWheelRotation() < 1 ? m_ThumbPosition + step : m_ThumbPosition - step;
    m_ThumbPosition = ClampThumb(position);
    SetDirty();
    return EVENT_RESULT_REDRAW_CHANGED;
}

void CItemGroupScroll::Set(const wxString& key, const wxString& value)
{
    const wxString k = key.Lower();
    if (k == wxS("showscrollbaraways"))
        m_ShowScrollbarAlways = CUtil::StringToInt(value) != 0;
    else if (k == wxS("shrinktofit"))
        m_ShrinkToFit = CUtil::StringToInt(value) != 0;
    else if (k == wxS("barelement"))
        m_BarElement = value;
    else if (k == wxS("thumbelement"))
        m_ThumbElement = value;
    else if (k == wxS("barscaling"))
        m_BarScaling = CUtil::StringToScaling(value);
    else if (k == wxS("thumbscaling"))
        m_ThumbScaling = CUtil::StringToScaling(value);
    else if (k == wxS("barmargins"))
        m_BarMargins = CUtil::StringToIntArray(value);
    else if (k == wxS("thumbmargins"))
        m_ThumbMargins = CUtil::StringToIntArray(value);
    else
    {
        // Gets the key as the caller wrote it, and returns before the SetDirty below, which is
        // meant for this class's own keys.
        CItem::Set(key, value);
        return;
    }
    // The next draw picks up new elements, scalings and margins. The column width and the
    // shrinking are worked out in ResolveY, so changes that affect them wait for the layout after
    // the next Create.
    SetDirty();
}

wxString CItemGroupScroll::Get(const wxString& key)
{
    const wxString k = key.Lower();
    // Flags read back as 1 or 0, a form that Set accepts again.
    if (k == wxS("showscrollbaraways")) return wxString::Format(wxS("%i"), m_ShowScrollbarAlways ? 1 : 0);
    if (k == wxS("shrinktofit")) return wxString::Format(wxS("%i"), m_ShrinkToFit ? 1 : 0);
    if (k == wxS("barelement")) return m_BarElement;
    if (k == wxS("thumbelement")) return m_ThumbElement;
    if (k == wxS("barscaling")) return CUtil::ScalingToString(m_BarScaling);
    if (k == wxS("thumbscaling")) return CUtil::ScalingToString(m_ThumbScaling);
    if (k == wxS("barmargins")) return CUtil::IntArrayToString(m_BarMargins);
    if (k == wxS("thumbmargins")) return CUtil::IntArrayToString(m_ThumbMargins);
    return CItem::Get(key);
}
