// Skin items: what every item has: the common keys, the position expressions and their resolution, the
// tooltip areas and the layer it marks dirty.
#include "windows/shell/Item.h"
#include "windows/shell/WindowContainer.h"
#include "windows/shell/WindowHost.h"
#include "windows/shell/WindowTooltip.h"
#include "core/Log.h"
#include "core/SkinKeywords.h"
#include "core/Util.h"

#include <wx/menu.h>

#include <cstdlib>

namespace
{
/// Anchors of an edge.
constexpr int ANCHOR_NEAR = 0;
constexpr int ANCHOR_CENTRE = 1;
constexpr int ANCHOR_FAR = 2;

/// The column of an Align code (tested near, centre, far; the last match wins).
int ColumnOf(int align)
{
    // A value with none of the nine Align bits stays near, the same as TOP-LEFT.
    int anchor = ANCHOR_NEAR;
    if (align & (ALIGN_TOP_LEFT | ALIGN_CENTER_LEFT | ALIGN_BOTTOM_LEFT)) anchor = ANCHOR_NEAR;
    if (align & (ALIGN_TOP_CENTER | ALIGN_CENTER | ALIGN_BOTTOM_CENTER)) anchor = ANCHOR_CENTRE;
    if (align & (ALIGN_TOP_RIGHT | ALIGN_CENTER_RIGHT | ALIGN_BOTTOM_RIGHT)) anchor = ANCHOR_FAR;
    return anchor;
}

/// The row of an Align code.
int RowOf(int align)
{
    // Same scheme as ColumnOf, so one code gives both anchors: ALIGN_BOTTOM_CENTER is column 1
    // (centre) for the x edge and row 2 (far) for the y edge.
    int anchor = ANCHOR_NEAR;
    if (align & (ALIGN_TOP_LEFT | ALIGN_TOP_CENTER | ALIGN_TOP_RIGHT)) anchor = ANCHOR_NEAR;
    if (align & (ALIGN_CENTER_LEFT | ALIGN_CENTER | ALIGN_CENTER_RIGHT)) anchor = ANCHOR_CENTRE;
    if (align & (ALIGN_BOTTOM_LEFT | ALIGN_BOTTOM_CENTER | ALIGN_BOTTOM_RIGHT)) anchor = ANCHOR_FAR;
    return anchor;
}

/// Keys of the six expressions, in the order of the expression indexes.
const wxChar* const EXPRESSION_KEYS[] = {wxS("x1"), wxS("y1"), wxS("x2"), wxS("y2"), wxS("w"), wxS("h")};

/// The expression index of a lower-case key, -1 for another key.
int ExpressionIndex(const wxString& key)
{
    // The position found here also indexes m_Expressions, so the table must stay in the order of
    // the EXPR_ enum. The comparison is case-sensitive; Set and Get lower the key first.
    for (int i = 0; i < static_cast<int>(WXSIZEOF(EXPRESSION_KEYS)); ++i)
        if (key == EXPRESSION_KEYS[i]) return i;
    return -1;
}
} // namespace

CItem::CItem(CSkin* skin, CWindowContainer* window) : m_Skin(skin), m_Window(window) {}

// Written out by hand so that m_Tooltips stays empty in the copy; a field added to the class must
// be added here too. The copy shares the skin, window and layer pointers, so until SetLayer is
// called its SetDirty marks the layer of the source item.
CItem::CItem(const CItem& other)
    : Id(other.Id), Rect(other.Rect), m_Skin(other.m_Skin), m_Window(other.m_Window), m_Layer(other.m_Layer),
      m_UpdateRate(other.m_UpdateRate), m_Visible(other.m_Visible), m_ContentState(other.m_ContentState),
      m_Origin1(other.m_Origin1), m_Origin2(other.m_Origin2)
{
    // The resolved flags come along, so ResolveAxis skips the edges the source had already
    // resolved until Create resets them.
    for (int i = 0; i < EXPR_COUNT; ++i) m_Expressions[i] = other.m_Expressions[i];
}

CItem::~CItem()
{
    // Inside this destructor the call reaches CItem's own version, never an override. It goes
    // through the window for the tooltip window, so the window must still be alive.
    ClearTooltips();
    // The window may still hold the item's action for a delayed click: it must not outlive the item.
    if (m_Window) m_Window->CancelDelayedAction(this);
}

void CItem::SetDirty()
{
    if (m_Layer) m_Layer->dirty = true;
}

// ---- Resolution ---------------------------------------------------------------------------------------

void CItem::Create()
{
    // Only the text survives: values derived or resolved in an earlier layout would otherwise pass
    // for given ones. A text changed by Set therefore takes effect at the next Create.
    for (Expression& expression : m_Expressions)
    {
        const wxString text = expression.text;
        expression = Expression();
        expression.text = text;
    }
    if (m_Visible)
    {
        for (Expression& expression : m_Expressions)
        {
            expression.given = !expression.text.empty();
            expression.value = expression.parsed = CUtil::StringToInt(expression.text);
            // Only a lower-case "r" counts, anywhere in the text.
            expression.relative = expression.text.Find(wxS('r')) != wxNOT_FOUND;
        }
        m_Expressions[EXPR_X1].anchor = ColumnOf(m_Origin1);
        m_Expressions[EXPR_Y1].anchor = RowOf(m_Origin1);
        m_Expressions[EXPR_X2].anchor = ColumnOf(m_Origin2);
        m_Expressions[EXPR_Y2].anchor = RowOf(m_Origin2);
        // A size is a length, not a place, so an "r" in w or h has no meaning.
        for (int i = EXPR_W; i <= EXPR_H; ++i) m_Expressions[i].relative = false;
    }
    else
    {
        // An invisible item is the empty rectangle at (0, 0): it adds nothing to the window's size.
        for (int i = EXPR_X1; i <= EXPR_Y2; ++i) m_Expressions[i].given = true;
    }
    // Each Create overwrites the variable, so among the items of one window it names the one
    // created last.
    if (m_Window) m_Window->SetVariable(wxS("#ID#"), Id);
}

int CItem::ResolveSize(int first, int second, int size)
{
    // Works on offsets as Create read them, so it must run before the edges are resolved. With x1
    // "10" from the centre, w "50" and a parent of 200, x2 becomes offset 60 and later resolves to
    // 160; taken from the resolved x1 of 110, it would end at 260.
    Expression& x1 = m_Expressions[first];
    Expression& x2 = m_Expressions[second];
    Expression& w = m_Expressions[size];
    if (w.given && x1.given && !x2.given)
    {
        x2.value = x2.parsed = x1.value + w.value;
        x2.given = true;
        x2.relative = x1.relative;
        x2.anchor = x1.anchor;
    }
    // The difference of two offsets is a length only when both count from the same origin. For x1
    // "10" near and x2 "-10" far the width depends on the parent, so w stays not given. When all
    // three are given nothing is derived, and SetRect measures from x1 to x2.
    if (!w.given && x1.given && x2.given && x1.anchor == x2.anchor && x1.relative == x2.relative)
    {
        w.value = w.parsed = x2.value - x1.value;
        w.given = true;
    }
    return w.value;
}

int CItem::ResolveWidth() { return ResolveSize(EXPR_X1, EXPR_X2, EXPR_W); }
int CItem::ResolveHeight() { return ResolveSize(EXPR_Y1, EXPR_Y2, EXPR_H); }

bool CItem::ResolveEdge(Expression& edge, int parentSize, const CItem* previous, int first, int second)
{
    if (!edge.relative)
    {
        // A near edge needs no parent; the others wait for a call with a known size. In a parent
        // 200 wide, "10" resolves to 10 near, 110 centre and 210 far, and "-10" far to 190.
        if (edge.anchor == ANCHOR_NEAR)
            edge.value = edge.parsed;
        else if (parentSize != -1)
            edge.value = edge.parsed + (edge.anchor == ANCHOR_CENTRE ? parentSize / 2 : parentSize);
        else
            return false;
        edge.resolved = true;
        return true;
    }
    // The first item of a list has nothing to measure from, so its relative edge stays unresolved.
    if (!previous) return false;
    const Expression& p1 = previous->m_Expressions[first];
    const Expression& p2 = previous->m_Expressions[second];
    // Near needs only the start of the previous item, centre and far need both its edges. After an
    // item from 20 to 80, an offset of 5 gives 25 near, 55 centre and 85 far.
    if (edge.anchor == ANCHOR_NEAR)
    {
        if (!p1.resolved) return false;
        edge.value = p1.value + edge.parsed;
    }
    else
    {
        if (!p1.resolved || !p2.resolved) return false;
        edge.value = edge.parsed + (edge.anchor == ANCHOR_CENTRE ? p1.value + (p2.value - p1.value) / 2 : p2.value);
    }
    edge.resolved = true;
    return true;
}

int CItem::ResolveAxis(int parentSize, CItem* previous, int first, int second, int size)
{
    Expression& x1 = m_Expressions[first];
    Expression& x2 = m_Expressions[second];
    const Expression& w = m_Expressions[size];
    // Resolved edges are skipped, so the method can be called again once the parent size is known
    // and fills in only what is left. Success is read from the flag, not from the return value.
    if (!x1.resolved) ResolveEdge(x1, parentSize, previous, first, second);
    if (!x1.resolved) return 0;
    // Stays 0 when x2 was resolved before this call: the extent is reported by the call that
    // resolves the edge.
    int result = 0;
    if (!x2.resolved && x2.given)
    {
        ResolveEdge(x2, parentSize, previous, first, second);
        result = x2.value;
    }
    if (w.given && !x2.resolved)
    {
        // Not resolved yet: the far edge as far as the size says; a negative distance from the far
        // side of the parent is room the parent must have beyond it.
        x2.value = x1.value + w.value;
        // With x1 at 10, w 100 and x2 "-20" from the far side, the edge is put at 110 and the
        // parent must be 130 wide. The edge is not marked resolved, so a later call can still
        // place it from the real parent size.
        return x2.value + (x2.parsed < 0 ? -x2.parsed : 0);
    }
    return result;
}

int CItem::ResolveX(int parentWidth, CItem* previous)
{
    return ResolveAxis(parentWidth, previous, EXPR_X1, EXPR_X2, EXPR_W);
}

int CItem::ResolveY(int parentHeight, CItem* previous)
{
    return ResolveAxis(parentHeight, previous, EXPR_Y1, EXPR_Y2, EXPR_H);
}

void CItem::SetRect(const wxSize&)
{
    const Expression& x1 = m_Expressions[EXPR_X1];
    const Expression& y1 = m_Expressions[EXPR_Y1];
    const Expression& x2 = m_Expressions[EXPR_X2];
    const Expression& y2 = m_Expressions[EXPR_Y2];
    // Only x1 and y1 are checked: an unresolved far edge may still hold the place ResolveAxis
    // worked out from the size.
    if (!x1.resolved) LogWarning(wxS("The item \"%s\" has invalid x1 (%s)."), Id, x1.text);
    if (!y1.resolved) LogWarning(wxS("The item \"%s\" has invalid y1 (%s)."), Id, y1.text);
    // Edges in reverse order give an empty size, not a negative one: x1 50 and x2 30 make width 0.
    Rect = wxRect(x1.value, y1.value, std::max(x2.value - x1.value, 0), std::max(y2.value - y1.value, 0));
    // Comes after Rect is set, since overrides register the tooltip for the item's place.
    RegisterToolTip(0, 0);
}

// The expressions keep their values, so an item resolved against this one later still measures
// from the place before the move.
void CItem::Move(const wxPoint& offset) { Rect.Offset(offset); }

const CSkinContext& CItem::Context() const { return m_Window ? m_Window->Context() : CSkinContext::Alone(); }

CWindowSettings CItem::Settings() const
{
    static const wxString noName;
    return m_Window ? m_Window->Settings() : CWindowSettings(CSkinContext::Alone(), noName, noName);
}

// ---- Tooltips -----------------------------------------------------------------------------------------

void CItem::CreateTooltips() {}

void CItem::ClearTooltips()
{
    // The host, its tooltip window or both may be missing; the areas are deleted all the same.
    CWindowHost* host = Context().Host();
    CWindowTooltip* tooltipWindow = host ? host->GetTooltipWindow() : nullptr;
    for (const auto& tooltip : m_Tooltips)
        if (tooltipWindow && tooltipWindow->IsCurrent(tooltip.get())) tooltipWindow->Disable();
    // Deleted only after the loop, because the tooltip window is asked about each area by its
    // pointer.
    m_Tooltips.clear();
    if (tooltipWindow) tooltipWindow->Enable(true);
}

CTooltip* CItem::GetTooltip(const wxPoint& point)
{
    // Where areas overlap, the one added first wins. The list keeps ownership, so the pointer is
    // good only until ClearTooltips.
    for (const auto& tooltip : m_Tooltips)
        if (tooltip->Contains(point)) return tooltip.get();
    return nullptr;
}

// ---- Input --------------------------------------------------------------------------------------------

EventResult CItem::OnMouseMove(wxMouseEvent&) { return EVENT_RESULT_NONE; }
EventResult CItem::OnLeftDown(wxMouseEvent&) { return EVENT_RESULT_NONE; }
EventResult CItem::OnLeftUp(wxMouseEvent&) { return EVENT_RESULT_NONE; }
EventResult CItem::OnLeftDClick(wxMouseEvent&) { return EVENT_RESULT_NONE; }
EventResult CItem::OnRightDown(wxMouseEvent&) { return EVENT_RESULT_NONE; }
EventResult CItem::OnRightUp(wxMouseEvent&) { return EVENT_RESULT_NONE; }
EventResult CItem::OnRightDClick(wxMouseEvent&) { return EVENT_RESULT_NONE; }
EventResult CItem::OnMiddleDown(wxMouseEvent&) { return EVENT_RESULT_NONE; }
EventResult CItem::OnMiddleUp(wxMouseEvent&) { return EVENT_RESULT_NONE; }
EventResult CItem::OnMiddleDClick(wxMouseEvent&) { return EVENT_RESULT_NONE; }
EventResult CItem::OnMouseWheel(wxMouseEvent&) { return EVENT_RESULT_NONE; }

std::unique_ptr<wxMenu> CItem::CreateContextMenu(const wxPoint&, wxString&) { return nullptr; }

// ---- Relations ----------------------------------------------------------------------------------------

void CItem::SetWindow(CWindowContainer* window)
{
    // The old window would otherwise keep an action for this item that the destructor, knowing
    // only the new window, could not cancel. Setting the same window again leaves a pending action
    // alone.
    if (m_Window && m_Window != window) m_Window->CancelDelayedAction(this);
    m_Window = window;
}

void CItem::SetLayer(CWindowLayer* layer) { m_Layer = layer; }

CItem* CItem::FindItem(const wxString& id) { return Id == id ? this : nullptr; }

int CItem::GetContentState() { return m_ContentState; }

void CItem::RegisterToolTip(int, int) {}

// ---- Values by key ------------------------------------------------------------------------------------

void CItem::Set(const wxString& key, const wxString& value)
{
    const wxString k = key.Lower();
    const int expression = ExpressionIndex(k);
    if (expression >= 0)
        m_Expressions[expression].text = value;
    else if (k == wxS("origin1"))
        m_Origin1 = CUtil::StringToAlign(value);
    else if (k == wxS("origin2"))
        m_Origin2 = CUtil::StringToAlign(value);
    else if (k == wxS("visible"))
        m_Visible = CUtil::StringToInt(value) != 0;
    else
    {
        LogWarning(wxS("Unknown field (%s) for item (%s)."), key, Id);
        // Leaves before SetDirty, so an unknown key causes no redraw.
        return;
    }
    SetDirty();
}

wxString CItem::Get(const wxString& key)
{
    const wxString k = key.Lower();
    const int expression = ExpressionIndex(k);
    // Gives the text as set, not the resolved place: an x2 derived from x1 and w still reads as
    // empty.
    if (expression >= 0) return m_Expressions[expression].text;
    if (k == wxS("origin1")) return CUtil::AlignToString(m_Origin1);
    if (k == wxS("origin2")) return CUtil::AlignToString(m_Origin2);
    // Normalised to 1 or 0, whatever non-zero number was set.
    if (k == wxS("visible")) return wxString::Format(wxS("%i"), m_Visible ? 1 : 0);
    LogWarning(wxS("Unknown field (%s) for item (%s)."), key, Id);
    return wxEmptyString;
}
