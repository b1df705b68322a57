// Skin items: the list base: row templates, the build helpers the list kinds share (rows kept for reuse by
// UID), the stacking of the rows, their drawing, input, tooltips and lookup by "id.n".
#include "windows/ItemList.h"
#include "windows/WindowHost.h"
#include "windows/WindowTooltip.h"
#include "core/Log.h"
#include "core/SkinKeywords.h"
#include "core/Util.h"
#include "data/ComponentStore.h"

#include <algorithm>
#include <limits>
#include <string>

// Builds a list's rows from numbered templates and keeps them across rebuilds. A build starts with
// ClearRows, which parks the rows that have a UID; CreateRow then takes a parked row back or
// clones a template, and AddRow hands it to the list. Create places and creates the rows in order
// and drops the parked ones nobody claimed. The resolve steps chain each row to the one before it,
// and drawing, input, tooltips and lookup all work on that same row vector, where a row's index is
// also its number.
CItemList::CItemList(CSkin* skin, CWindowContainer* window, int templateCount)
    : CItem(skin, window), m_RowTemplates(std::max(templateCount, 0)), m_SeparatorPadding(4, 0)
{
    // Rows of the previous build wait here for their UID; lists of a few hundred rows are usual.
    m_ReusableRows.reserve(100);
}

// Templates and separator are cloned because each list owns its own. The rows themselves are not
// copied, so the copy has none until it is built.
CItemList::CItemList(const CItemList& other)
    : CItem(other), m_RowsHeight(other.m_RowsHeight), m_MaxWidth(other.m_MaxWidth),
      m_RowTemplates(other.m_RowTemplates.size()), m_SeparatorPadding(other.m_SeparatorPadding),
      m_RowComponents(other.m_RowComponents)
{
    // Empty slots stay empty, so a template keeps its index in the copy.
    for (size_t i = 0; i < other.m_RowTemplates.size(); ++i)
        if (other.m_RowTemplates[i])
            m_RowTemplates[i].reset(static_cast<CItemGroupItem*>(other.m_RowTemplates[i]->Clone()));
    if (other.m_Separator) m_Separator.reset(static_cast<CItemImage*>(other.m_Separator->Clone()));
    m_Appearances = other.m_Appearances;
    m_Categories = other.m_Categories;
}

CItemList::~CItemList()
{
    // Rows go before the templates, whatever order the members are declared in.
    m_Rows.clear();
    m_ReusableRows.clear();
    m_RowTemplates.clear();
}

CItem* CItemList::Clone() const { return new CItemList(*this); }

// ---- Templates and separator --------------------------------------------------------------------------

void CItemList::SetTemplate(int index, CItemGroupItem* row)
{
    // Ownership is taken before the index check, so a row with a bad index is deleted on return. A
    // null row empties the slot.
    std::unique_ptr<CItemGroupItem> owned(row);
    if (index < 0 || index >= static_cast<int>(m_RowTemplates.size()))
    {
        LogWarning(wxS("The list \"%s\" has no row template %i."), Id, index);
        return;
    }
    if (owned) owned->SetWindow(m_Window);
    m_RowTemplates[index] = std::move(owned);
}

CItemGroupItem* CItemList::GetTemplate(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_RowTemplates.size())) return nullptr;
    return m_RowTemplates[index].get();
}

bool CItemList::SetSeparator(CItemImage* image, const wxArrayInt& padding)
{
    // The result says who owns the image: true means the list took it, false leaves it with the
    // caller. The first separator stays; a later call can still change the padding, if it has
    // exactly four values.
    bool taken = false;
    if (!m_Separator && image)
    {
        m_Separator.reset(image);
        m_Separator->SetWindow(m_Window);
        taken = true;
    }
    if (padding.size() == 4) m_SeparatorPadding = padding;
    return taken;
}

// ---- The build ----------------------------------------------------------------------------------------

void CItemList::ClearRows()
{
    for (auto& row : m_Rows)
    {
        // Of several rows with one key the last one waits; the earlier ones go.
        if (!row->GetUID().empty()) m_ReusableRows[ReuseKey(row->GetUID(), row->GetOccurrence())] = std::move(row);
    }
    // This destroys the rows without a UID; the slots of the parked rows are already null.
    m_Rows.clear();
}

// The occurrence is part of the key so that the rows of a recurring item don't replace each other.
// An invalid date has no readable value, so it becomes the lowest number, and undated rows with
// one UID share a key.
CItemList::ReuseKey::ReuseKey(const wxString& rowUID, const wxDateTime& occurrence)
    : uid(rowUID),
      ticks(occurrence.IsValid() ? occurrence.GetValue().GetValue() : std::numeric_limits<wxLongLong_t>::min())
{
}

CItemGroupItem* CItemList::CreateRow(int templateIndex, const wxString& uid, const wxDateTime& occurrence)
{
    // The caller owns the returned row until it passes it to AddRow. A bad index or an empty slot
    // gives null.
    const CItemGroupItem* rowTemplate = GetTemplate(templateIndex);
    if (!rowTemplate) return nullptr;
    std::unique_ptr<CItemGroupItem> row;
    if (!uid.empty())
    {
        auto found = m_ReusableRows.find(ReuseKey(uid, occurrence));
        // A row made from another template (an item that turned overdue, a task completed since) has
        // that template's children: it is not reused, and goes at the end of the build.
        if (found != m_ReusableRows.end() && found->second->GetTemplateIndex() == templateIndex)
        {
            row = std::move(found->second);
            // The emptied entry must go, so that a second row with the same key in this build is
            // cloned instead of receiving a null pointer.
            m_ReusableRows.erase(found);
        }
    }
    if (!row) row.reset(static_cast<CItemGroupItem*>(rowTemplate->Clone()));
    // Everything from here on is set on reused rows too, so they pick up the current appearances.
    row->SetTemplateIndex(templateIndex);
    row->SetUID(uid);
    row->SetOccurrence(occurrence);
    // The suffix is the template number counted from 1: template 0 with the Id "event" gives
    // "event.1". It is not the row number that FindItem expects.
    row->Id = rowTemplate->Id + wxS('.') + wxString::FromAscii(std::to_string(templateIndex + 1).c_str());
    row->SetAppearances(CAppearanceList::Merge(m_Appearances.GetVisible(templateIndex), CAppearanceArray(), -1));
    return row.release();
}

CItemGroupItem* CItemList::CreateSeparatorRow()
{
    if (!m_Separator) return nullptr;
    auto* row = new CItemGroupItem(m_Skin, m_Window);
    row->SetBackground(m_Separator->Clone());
    auto layer = std::make_unique<CAppearance>();
    // Both sizes are checked because Set can store a separator padding of any length; sides
    // without a value keep the appearance's default.
    for (size_t i = 0; i < layer->padding.size() && i < m_SeparatorPadding.size(); ++i)
        layer->padding[i] = m_SeparatorPadding[i];
    CAppearanceCopies layers;
    layers.push_back(std::move(layer));
    row->SetAppearances(std::move(layers));
    return row;
}

void CItemList::AddRow(CItemGroupItem* row)
{
    // Takes ownership. Null is ignored, so the result of CreateRow or CreateSeparatorRow can be
    // passed on unchecked.
    if (!row) return;
    row->SetWindow(m_Window);
    row->SetLayer(m_Layer);
    m_Rows.emplace_back(row);
}

ComponentEntry* CItemList::GetComponentAt(const wxPoint& point, wxDateTime& date) const
{
    const CItemGroupItem* hit = nullptr;
    // The search doesn't stop at the first hit: where rows overlap, the last one wins, which is
    // also the one drawn last.
    for (const auto& row : m_Rows)
        if (row->GetTextRect().Contains(point)) hit = row.get();
    if (!hit) return nullptr;
    // The date is set as soon as a row is hit, even if the store no longer finds its component;
    // without a hit it stays untouched.
    date = hit->GetDate();
    CWindowHost* host = CWindowHost::Get();
    CComponentStore* store = host ? host->GetComponentStore() : nullptr;
    return store ? store->FindComponent(hit->GetUID()) : nullptr;
}

// ---- Layout -------------------------------------------------------------------------------------------

void CItemList::PlaceRow(CItemGroupItem* row, int index)
{
    row->Set(wxS("x1"), wxS("0r"));
    row->Set(wxS("y1"), wxS("0r"));
    // The first row hangs from the top of the list, each later one from the bottom of the row
    // before it. This matches the chain that ResolveX and ResolveY pass along.
    row->Set(wxS("origin1"), CUtil::AlignToString(index == 0 ? ALIGN_TOP_LEFT : ALIGN_BOTTOM_LEFT));
    row->Set(wxS("x2"), wxS("0r"));
    row->Set(wxS("y2"), wxS("0"));
    row->Set(wxS("origin2"), CUtil::AlignToString(ALIGN_BOTTOM_RIGHT));
}

void CItemList::Create()
{
    CItem::Create();
    for (size_t i = 0; i < m_Rows.size(); ++i)
    {
        CItemGroupItem* row = m_Rows[i].get();
        PlaceRow(row, static_cast<int>(i));
        // The row's children expand these for their own row while they are created.
        if (m_Window)
        {
            m_Window->SetVariable(wxS("#GUID#"), row->GetUID());
            // Counts from 0, as the row numbers in FindItem do, and includes separator rows.
            m_Window->SetVariable(wxS("#COUNT#"), wxString::Format(wxS("%i"), static_cast<int>(i)));
            m_Window->SetVariable(wxS("#TEXT#"), row->GetText());
        }
        row->Create();
        row->ResolveWidth();
        row->ResolveHeight();
    }
    // Parked rows that no CreateRow call claimed are destroyed here, so all rows of a build must
    // be created before this runs.
    m_ReusableRows.clear();
}

int CItemList::ResolveX(int parentWidth, CItem* previous)
{
    int measured = 0;
    // With no parent width but a maximum width, the list is sized by its widest row. For a row of
    // 100 with x1 at 5 and x2 at -5, the parent width becomes 100 + 5 + 5 = 110.
    if (parentWidth == -1 && m_MaxWidth != -1)
    {
        int widest = 0;
        for (const auto& row : m_Rows) widest = std::max(widest, row->Measure(m_MaxWidth).x + row->GetTextPadding().x);
        parentWidth = widest + m_Expressions[EXPR_X1].value - m_Expressions[EXPR_X2].value;
        measured = parentWidth;
    }
    const int result = CItem::ResolveX(parentWidth, previous);
    const Expression& x1 = m_Expressions[EXPR_X1];
    const Expression& x2 = m_Expressions[EXPR_X2];
    // The rows need the list's final width, so they wait until both edges are known.
    if (x1.resolved && x2.resolved)
    {
        CItem* last = this;
        for (const auto& row : m_Rows)
        {
            row->ResolveX(x2.value - x1.value, last);
            last = row.get();
        }
    }
    // Reports at least the width measured from the rows, even when the base class answers with
    // less.
    return std::max(measured, result);
}

int CItemList::ResolveY(int parentHeight, CItem* previous)
{
    const int result = CItem::ResolveY(parentHeight, previous);
    Expression& y1 = m_Expressions[EXPR_Y1];
    Expression& y2 = m_Expressions[EXPR_Y2];
    if (!y1.resolved) return result;
    // Restarted on each call, so that repeated layouts don't add up.
    m_RowsHeight = 0;
    CItem* last = this;
    for (const auto& row : m_Rows)
    {
        // The height is added before the call, so a row receives its own bottom edge: with y1 at
        // 10 and rows of 20 and 30, the calls get 30 and 60.
        m_RowsHeight += row->GetMeasuredSize().y + row->GetTextPadding().y;
        row->ResolveY(y1.value + m_RowsHeight, last);
        last = row.get();
    }
    if (!y2.resolved)
    {
        // Without a bottom edge of its own the list ends where its rows end, at 60 in that
        // example. The edge copies y1's relative flag and anchor because its value is counted from
        // y1.
        y2.value = y1.value + m_RowsHeight;
        y2.given = y2.resolved = true;
        y2.relative = y1.relative;
        y2.anchor = y1.anchor;
    }
    // A negative y2 is added back as space below the list: a value of 60 with -5 parsed returns
    // 65.
    return y2.value - (y2.parsed < 0 ? y2.parsed : 0);
}

void CItemList::SetRect(const wxSize& parentSize)
{
    CItem::SetRect(parentSize);
    // Rows get the same parent size as the list, not the size of the list.
    for (const auto& row : m_Rows) row->SetRect(parentSize);
}

void CItemList::Move(const wxPoint& offset)
{
    CItem::Move(offset);
    for (const auto& row : m_Rows) row->Move(offset);
}

void CItemList::SetWindow(CWindowContainer* window)
{
    CItem::SetWindow(window);
    // Parked rows are left out; they receive the window when AddRow takes them in again.
    for (const auto& row : m_Rows) row->SetWindow(window);
    for (const auto& row : m_RowTemplates)
        if (row) row->SetWindow(window);
    if (m_Separator) m_Separator->SetWindow(window);
}

void CItemList::SetLayer(CWindowLayer* layer)
{
    CItem::SetLayer(layer);
    for (const auto& row : m_Rows) row->SetLayer(layer);
}

// ---- Drawing, input, tooltips -------------------------------------------------------------------------

wxRect CItemList::Draw(wxImage& target, bool full)
{
    wxRect drawn;
    for (const auto& row : m_Rows)
    {
        // The union starts from an empty rectangle, which adds nothing, so a list without rows
        // reports an empty area.
        drawn.Union(row->Draw(target, full));
        drawn.Union(row->DrawRow(target));
    }
    return drawn;
}

namespace
{
/// The largest answer of the visible rows to the handler.
template <typename Rows>
int AskRows(const Rows& rows, wxMouseEvent& event, EventResult (CItem::*handler)(wxMouseEvent&))
{
    // Every visible row gets the event, even after another has answered, so a row the mouse has
    // just left hears of the move too. The highest result value wins.
    int result = EVENT_RESULT_NONE;
    for (const auto& row : rows)
        if (row->IsVisible()) result = std::max(result, static_cast<int>((row.get()->*handler)(event)));
    return result;
}
} // namespace

EventResult CItemList::OnMouseMove(wxMouseEvent& event)
{
    const int result = AskRows(m_Rows, event, &CItem::OnMouseMove);
    // The list is marked for redrawing only when a row reacted, so idle mouse moves cost no
    // redraw. The button handlers below follow the same rule.
    if (result != EVENT_RESULT_NONE) SetDirty();
    return static_cast<EventResult>(result);
}

EventResult CItemList::OnLeftDown(wxMouseEvent& event)
{
    const int result = AskRows(m_Rows, event, &CItem::OnLeftDown);
    if (result != EVENT_RESULT_NONE) SetDirty();
    return static_cast<EventResult>(result);
}

EventResult CItemList::OnLeftUp(wxMouseEvent& event)
{
    const int result = AskRows(m_Rows, event, &CItem::OnLeftUp);
    if (result != EVENT_RESULT_NONE) SetDirty();
    return static_cast<EventResult>(result);
}

EventResult CItemList::OnLeftDClick(wxMouseEvent& event)
{
    const int result = AskRows(m_Rows, event, &CItem::OnLeftDClick);
    if (result != EVENT_RESULT_NONE) SetDirty();
    return static_cast<EventResult>(result);
}

void CItemList::CreateTooltips()
{
    CWindowHost* host = CWindowHost::Get();
    if (!host || !host->GetTooltipWindow()) return;
    CComponentStore* store = host->GetComponentStore();
    // Rows and components are paired by index, so m_RowComponents must follow the order of the
    // rows, with null for a row that gets no tooltip. The shorter of the two sets the limit.
    for (size_t i = 0; i < m_Rows.size() && i < m_RowComponents.size(); ++i)
    {
        // The store may have let go of the row's item since the rows were built: it is looked up again.
        ComponentEntry* entry = m_RowComponents[i] && store ? store->FindComponent(m_Rows[i]->GetUID()) : nullptr;
        if (!entry) continue;
        wxArrayPtrVoid entries;
        entries.Add(entry);
        // The row's rectangle is read at this moment, so the rows must have been laid out before.
        std::unique_ptr<CTooltip> tooltip(CWindowTooltip::CreateTooltip(
            host->GetTooltipWindow(), entries, m_Window, m_Rows[i]->GetTextRect(), m_Rows[i]->GetDate()));
        if (!tooltip) continue;
        m_Tooltips.push_back(std::move(tooltip));
    }
}

// ---- Lookup and values --------------------------------------------------------------------------------

CItem* CItemList::FindItem(const wxString& id)
{
    // The last dot separates the row number, so the part before it may contain dots: "event.12"
    // asks row 12 for "event".
    const int dot = id.Find(wxS('.'), true);
    if (dot != wxNOT_FOUND)
    {
        const wxString number = id.Mid(dot + 1);
        long n = -1;
        // ToLong would also accept a sign or leading spaces; only plain digits count as a row
        // number.
        const bool digits = !number.empty() && number.find_first_not_of(wxS("0123456789")) == wxString::npos;
        if (digits && number.ToLong(&n, 10) && n >= 0 && n < static_cast<long>(m_Rows.size()))
            return m_Rows[n]->FindItem(id.Left(dot));
    }
    // Also reached when the suffix is no valid row number, so a list whose own Id contains a dot
    // can still be found.
    return Id == id ? this : nullptr;
}

void CItemList::Set(const wxString& key, const wxString& value)
{
    static const wxString prefix = wxS("separator.");
    if (key.Lower().StartsWith(prefix))
    {
        const wxString rest = key.Mid(prefix.length());
        if (rest.IsSameAs(wxS("padding"), false))
        {
            // Any number of values is stored here, unlike in SetSeparator; CreateSeparatorRow
            // copes with short and long arrays.
            m_SeparatorPadding = CUtil::StringToIntArray(value);
            SetDirty();
            return;
        }
        // Without a separator the key goes on to the base class with its prefix intact.
        if (m_Separator)
        {
            m_Separator->Set(rest, value);
            return;
        }
    }
    CItem::Set(key, value);
}

wxString CItemList::Get(const wxString& key)
{
    static const wxString prefix = wxS("separator.");
    if (key.Lower().StartsWith(prefix))
    {
        const wxString rest = key.Mid(prefix.length());
        if (rest.IsSameAs(wxS("padding"), false)) return CUtil::IntArrayToString(m_SeparatorPadding);
        if (m_Separator) return m_Separator->Get(rest);
    }
    return CItem::Get(key);
}

bool CItemList::AfterPrefix(const wxString& key, const wxString& prefix, wxString& rest)
{
    // Case is ignored, and something must follow the prefix: the bare prefix is no match. On
    // false, rest is left unchanged.
    if (key.length() <= prefix.length() || !key.Left(prefix.length()).IsSameAs(prefix, false)) return false;
    rest = key.Mid(prefix.length());
    return true;
}

bool CItemList::SetPartKey(const wxString& key, const wxString& value, std::initializer_list<PartPrefix> parts)
{
    wxString rest;
    // The first matching prefix wins, so a longer prefix must be listed before a shorter one that
    // it begins with. False tells the caller to handle the key itself.
    for (const PartPrefix& part : parts)
        if (AfterPrefix(key, part.prefix, rest))
        {
            m_Appearances.Set(part.part, rest, value);
            return true;
        }
    return false;
}

bool CItemList::GetPartKey(const wxString& key, std::initializer_list<PartPrefix> parts, wxString& value) const
{
    // Matches in the same order as SetPartKey, so the same part list reads back what was set;
    // value changes only on a match.
    wxString rest;
    for (const PartPrefix& part : parts)
        if (AfterPrefix(key, part.prefix, rest))
        {
            value = m_Appearances.Get(part.part, rest);
            return true;
        }
    return false;
}
