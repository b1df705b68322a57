// Skin items: the list base: row templates, the build helpers the list kinds share (rows kept for reuse by
// UID), the stacking of the rows, their drawing, input, tooltips and lookup by "id.n".
#include "windows/lists/ItemList.h"
#include "windows/lists/ItemListTooltip.h"
#include "windows/shell/WindowHost.h"
#include "windows/shell/WindowTooltip.h"
#include "core/Log.h"
#include "core/SkinKeywords.h"
#include "core/Util.h"
#include "data/ComponentStore.h"
#include "skin/Skin.h"

#include <algorithm>
#include <limits>
#include <string>
#include <tuple>

namespace
{
/// The item a row resolves after: a box along the list's width whose bottom is the row's top (the bottom
/// of the row above, made or not).
class CRowAnchor : public CItem
{
public:
    using CItem::CItem;
    std::unique_ptr<CItem> Clone() const override { return std::make_unique<CRowAnchor>(*this); }
    wxRect Draw(wxImage&, bool) override { return wxRect(); }
    // Gives the box no height: y1 and y2 are both y, so a row gets the same position from the
    // anchor's top as from its bottom. All four edges are marked given and resolved, so the anchor
    // needs no layout pass of its own.
    void SetBox(int x1, int x2, int y)
    {
        const int values[] = {x1, y, x2, y};
        const int edges[] = {EXPR_X1, EXPR_Y1, EXPR_X2, EXPR_Y2};
        for (int i = 0; i < 4; ++i)
        {
            Expression& edge = m_Expressions[edges[i]];
            edge.value = edge.parsed = values[i];
            edge.given = edge.resolved = true;
        }
    }
};
} // namespace

// The number of template slots is fixed here, a negative count giving none; SetTemplate fills the
// slots and refuses an index beyond them. The separator padding starts as four zeros.
CItemList::CItemList(CSkin* skin, CWindowContainer* window, int templateCount)
    : CItem(skin, window), m_RowTemplates(std::max(templateCount, 0)), m_SeparatorPadding(4, 0)
{
    // Rows of the previous build wait here for their UID; lists of a few hundred rows are usual.
    m_ReusableRows.reserve(100);
}

// Templates and separator are cloned, so the copy shares no item with the source. The built rows,
// their descriptions and the rows waiting for reuse are not taken over: a copy has no rows until
// it is built.
CItemList::CItemList(const CItemList& other)
    : CItem(other), m_RowsHeight(other.m_RowsHeight), m_MaxWidth(other.m_MaxWidth),
      m_RowTemplates(other.m_RowTemplates.size()), m_SeparatorPadding(other.m_SeparatorPadding),
      m_RowComponents(other.m_RowComponents)
{
    // An empty slot stays empty, so that each template keeps its index.
    for (size_t i = 0; i < other.m_RowTemplates.size(); ++i)
        if (other.m_RowTemplates[i]) m_RowTemplates[i] = CloneItem(*other.m_RowTemplates[i]);
    if (other.m_Separator) m_Separator = CloneItem(*other.m_Separator);
    m_Appearances = other.m_Appearances;
    m_Categories = other.m_Categories;
}

CItemList::~CItemList()
{
    m_Rows.clear();
    m_ReusableRows.clear();
    m_RowTemplates.clear();
}

std::unique_ptr<CItem> CItemList::Clone() const { return std::make_unique<CItemList>(*this); }

// ---- Templates and separator --------------------------------------------------------------------------

void CItemList::SetTemplate(int index, std::unique_ptr<CItemGroupItem> owned)
{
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

// The first image stays for good: a later one is not taken, is destroyed on return, and the answer
// is false. The padding is independent of that and is replaced whenever four values come.
bool CItemList::SetSeparator(std::unique_ptr<CItemImage> image, const wxArrayInt& padding)
{
    bool taken = false;
    if (!m_Separator && image)
    {
        m_Separator = std::move(image);
        m_Separator->SetWindow(m_Window);
        taken = true;
    }
    if (padding.size() == 4) m_SeparatorPadding = padding;
    return taken;
}

// ---- The build ----------------------------------------------------------------------------------------

void CItemList::ClearRows()
{
    // Rows with a UID move to m_ReusableRows, where CreateRow looks for them during the next
    // build; separators and other rows without a UID are destroyed by the clear below. Rows still
    // waiting from an earlier build stay in the map.
    for (auto& row : m_Rows)
    {
        // Of several rows with one key the last one waits; the earlier ones go.
        if (row && !row->GetUID().empty())
            m_ReusableRows[ReuseKey(row->GetUID(), row->GetOccurrence())] = std::move(row);
    }
    m_Rows.clear();
    m_Descriptions.clear();
    m_DescriptionTexts.clear();
    m_DescriptionData.clear();
    m_RowTops.clear();
    m_TopsFinal = false;
    // These caches are keyed by the addresses of templates and description items. They must go
    // together with the descriptions, or a new item placed at an old address would be given the
    // font and height of the former one.
    m_KindHeights.clear();
    m_LayerFonts.clear();
    m_LastKind = LastKind();
    m_HasTooltip.clear();
}

// The occurrence is part of the key because a recurring item has one UID for several rows: a
// weekly item shown three times waits under three keys. A row without a valid occurrence takes the
// smallest tick value, which keeps it apart from the dated ones.
CItemList::ReuseKey::ReuseKey(const wxString& rowUID, const wxDateTime& occurrence)
    : uid(rowUID),
      ticks(occurrence.IsValid() ? occurrence.GetValue().GetValue() : std::numeric_limits<wxLongLong_t>::min())
{
}

// Takes the waiting row of this UID and occurrence if it came from the same template, else clones
// the template. Null when the slot is empty. The values below are set in both cases, since a
// reused row still carries those of its last build.
std::unique_ptr<CItemGroupItem> CItemList::CreateRow(int templateIndex, const wxString& uid,
                                                     const wxDateTime& occurrence)
{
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
            m_ReusableRows.erase(found);
        }
    }
    if (!row) row = CloneItem(*rowTemplate);
    row->SetTemplateIndex(templateIndex);
    row->SetUID(uid);
    row->SetOccurrence(occurrence);
    // The suffix is the one-based number of the template, not of the row: every row of template 0
    // with the Id "Row" is named "Row.1". FindItem tells rows apart by their index instead.
    row->Id = rowTemplate->Id + wxS('.') + wxString::FromAscii(std::to_string(templateIndex + 1).c_str());
    row->SetAppearances(CAppearanceList::Merge(m_Appearances.GetVisible(templateIndex), CAppearanceArray(), -1));
    return row;
}

// The separator image becomes the background of a row without text or UID, and the padding goes
// into the row's single layer. Null while the list has no separator.
std::unique_ptr<CItemGroupItem> CItemList::CreateSeparatorRow()
{
    if (!m_Separator) return nullptr;
    auto row = std::make_unique<CItemGroupItem>(m_Skin, m_Window);
    row->SetBackground(m_Separator->Clone());
    auto layer = std::make_unique<CAppearance>();
    // "separator.padding" accepts a list of any length, so both sizes bound the loop; sides
    // without a value keep the layer's default.
    for (size_t i = 0; i < layer->padding.size() && i < m_SeparatorPadding.size(); ++i)
        layer->padding[i] = m_SeparatorPadding[i];
    CAppearanceCopies layers;
    layers.push_back(std::move(layer));
    row->SetAppearances(std::move(layers));
    return row;
}

// Adds a row that is made already. It gets an empty description so that m_Rows and m_Descriptions
// keep the same indexes; m_RowComponents is not extended here, although CreateRowTooltip needs an
// entry there at the row's index.
void CItemList::AddRow(std::unique_ptr<CItemGroupItem> row)
{
    if (!row) return;
    row->SetWindow(m_Window);
    row->SetLayer(m_Layer);
    m_Rows.push_back(std::move(row));
    m_Descriptions.emplace_back();
}

// Adds a row that MakeRow builds only when it is needed; a negative templateIndex stands for a
// separator. Null, with nothing added, when there is no template or separator to build it from.
// The pointer returned goes into m_Descriptions and is valid only until that vector grows, so fill
// in the description before adding the next row.
CItemList::RowDescription* CItemList::AddRowDescription(int templateIndex, ComponentEntry* component)
{
    if (templateIndex < 0 ? !m_Separator : !GetTemplate(templateIndex)) return nullptr;
    m_Rows.emplace_back();
    m_RowComponents.push_back(component);
    RowDescription& description = m_Descriptions.emplace_back();
    description.templateIndex = templateIndex;
    return &description;
}

// Appends the text to the one block all descriptions share and notes its place. "Call" and then
// "Pay" give offset 0 with length 4 and offset 5 with length 3; the terminator after each text is
// not counted in its length.
void CItemList::SetDescriptionText(RowDescription& description, const wxString& text)
{
    description.textAt = static_cast<uint32_t>(m_DescriptionTexts.size());
    description.textLength = static_cast<uint32_t>(text.length());
    m_DescriptionTexts.append(text.wx_str(), text.length());
    m_DescriptionTexts += L'\0';
}

void CItemList::SetDescriptionData(RowDescription& description, const wxVariant& data)
{
    description.hasData = true;
    // The index comes from the address, so the description must be an element of m_Descriptions
    // and not a copy. MakeRow looks the data up by the same index.
    m_DescriptionData[static_cast<size_t>(&description - m_Descriptions.data())] = data;
}

// The pairs must be sorted by row index, because texts and rows are walked together once. Of two
// texts for one row the first is used. A row whose text changes is destroyed, so pointers to it
// taken earlier become invalid.
void CItemList::ReplaceDescriptionTexts(const std::vector<std::pair<size_t, wxString>>& texts)
{
    if (texts.empty()) return;
    // The block is written again whole: changed texts appended at its end would make it grow for as long as
    // the rows are kept (a minute's texts every minute).
    std::wstring block;
    block.reserve(m_DescriptionTexts.size());
    auto next = texts.begin();
    for (size_t i = 0; i < m_Descriptions.size(); ++i)
    {
        RowDescription& description = m_Descriptions[i];
        while (next != texts.end() && next->first < i) ++next; // a separator or a row added made: no description text
        if (description.templateIndex < 0) continue;
        const bool replaced = next != texts.end() && next->first == i;
        const auto at = static_cast<uint32_t>(block.size());
        if (replaced)
        {
            const wxString& text = next->second;
            block.append(text.wx_str(), text.length());
            description.textLength = static_cast<uint32_t>(text.length());
            // The row shows its description's text from when it was made: it is made again when needed.
            m_Rows[i].reset();
            ++next;
        }
        else
            block.append(m_DescriptionTexts, description.textAt, description.textLength);
        block += L'\0';
        // Set only after the copy above, which still needs the old offset. Until the swap below
        // the offsets point into the new block while m_DescriptionTexts holds the old one, so no
        // text may be read in between.
        description.textAt = at;
    }
    m_DescriptionTexts.swap(block);
    SetDirty();
}

void CItemList::ReserveRows(size_t count)
{
    m_Rows.reserve(count);
    m_Descriptions.reserve(count);
    m_RowComponents.reserve(count);
}

// Builds the row from its description on first use and returns the same row afterwards. A row made
// late is taken through every stage the list has passed already (created, resolved in x, resolved
// in y, placed), so it ends up where it would be had it existed from the start. Null for an index
// out of range or when the template or separator is gone.
CItemGroupItem* CItemList::MakeRow(size_t index)
{
    if (index >= m_Rows.size()) return nullptr;
    if (m_Rows[index]) return m_Rows[index].get();
    const RowDescription& description = m_Descriptions[index];
    static const wxString none;
    std::unique_ptr<CItemGroupItem> made =
        description.templateIndex < 0
            ? CreateSeparatorRow()
            : CreateRow(description.templateIndex, description.item ? description.item->uid : none,
                        description.occurrence);
    if (!made) return nullptr;
    CItemGroupItem* row = made.get();
    // Layers of the item itself replace those CreateRow took from the list. They are copied
    // because the row owns its layers while the description keeps its own.
    if (description.item && !description.item->layers.empty())
    {
        CAppearanceCopies copies;
        copies.reserve(description.item->layers.size());
        for (const auto& layer : description.item->layers) copies.push_back(std::make_unique<CAppearance>(*layer));
        row->SetAppearances(std::move(copies));
    }
    if (description.multiline) row->SetMultiline(*description.multiline);
    if (description.templateIndex >= 0)
        row->SetText(wxString(m_DescriptionTexts.data() + description.textAt, description.textLength));
    if (description.hasData) row->SetData(m_DescriptionData[index]);
    // A row kept from the last build takes the date of this one, none included (a task without a due).
    if (description.templateIndex >= 0) row->SetDate(description.date);
    row->SetWindow(m_Window);
    row->SetLayer(m_Layer);
    // Stored before the steps below: RowHeight reads m_Rows[index], and with the slot still empty
    // it could call MakeRow for this same row again.
    m_Rows[index] = std::move(made);
    if (m_Created) PrepareRow(row, index);
    if (m_ResolvedX) ResolveRowX(row);
    // While ResolveY is still adding up the heights m_ResolvedY is false, so a row made for
    // measuring does not shift tops that are only half filled; ResolveY resolves it afterwards.
    if (m_ResolvedY && index + 1 < m_RowTops.size())
    {
        // A row whose height is not the one its kind gave moves the rows below it.
        const int delta = RowHeight(index) - (m_RowTops[index + 1] - m_RowTops[index]);
        if (delta != 0)
        {
            for (size_t below = index + 1; below < m_RowTops.size(); ++below) m_RowTops[below] += delta;
            m_RowsHeight += delta;
            if (m_Placed)
                for (size_t below = index + 1; below < m_Rows.size(); ++below)
                    if (m_Rows[below]) m_Rows[below]->Move(wxPoint(0, delta));
        }
        ResolveRowY(row, index);
    }
    if (m_Placed)
    {
        // Placed as the layout placed the list, then moved as far as the list moved since.
        row->SetRect(m_ParentSize);
        // If the layout put the list's y1 at 100 and Rect.y is 130 by now, the row moves down by
        // 30; x works the same way.
        row->Move(Rect.GetPosition() - wxPoint(m_Expressions[EXPR_X1].value, m_Expressions[EXPR_Y1].value));
    }
    return row;
}

// Makes every row that is still only described, which is costly for a long list. An entry stays
// null where MakeRow cannot build the row.
const std::vector<std::unique_ptr<CItemGroupItem>>& CItemList::GetRows()
{
    for (size_t i = 0; i < m_Rows.size(); ++i) MakeRow(i);
    return m_Rows;
}

// Looks only at rows already made. Where text areas overlap the last row wins, which is also the
// one drawn last. The date is set as soon as a row is hit, even if the store no longer knows its
// UID and the answer is null; without a hit it is left alone.
ComponentEntry* CItemList::GetComponentAt(const wxPoint& point, wxDateTime& date) const
{
    const CItemGroupItem* hit = nullptr;
    for (const auto& row : m_Rows)
        if (row && row->GetTextRect().Contains(point)) hit = row.get();
    if (!hit) return nullptr;
    date = hit->GetDate();
    CWindowHost* host = Context().Host();
    CComponentStore* store = host ? host->GetComponentStore() : nullptr;
    return store ? store->FindComponent(hit->GetUID()) : nullptr;
}

// ---- Layout -------------------------------------------------------------------------------------------

void CItemList::PlaceRow(CItemGroupItem* row, int index)
{
    // Set at each preparation, since a reused row may have been first in the last build and fifth
    // in this one, and only the first row uses the top left origin.
    row->Set(wxS("x1"), wxS("0r"));
    row->Set(wxS("y1"), wxS("0r"));
    row->Set(wxS("origin1"), CUtil::AlignToString(index == 0 ? ALIGN_TOP_LEFT : ALIGN_BOTTOM_LEFT));
    row->Set(wxS("x2"), wxS("0r"));
    row->Set(wxS("y2"), wxS("0"));
    row->Set(wxS("origin2"), CUtil::AlignToString(ALIGN_BOTTOM_RIGHT));
}

// Must run before the row is measured or resolved. The variables are set on the window and not on
// the row, so each row has to be created before the next one is prepared. #COUNT# is the
// zero-based index among all rows, separators included.
void CItemList::PrepareRow(CItemGroupItem* row, size_t index)
{
    PlaceRow(row, static_cast<int>(index));
    // The row's children expand these for their own row while they are created.
    if (m_Window)
    {
        m_Window->SetVariable(wxS("#GUID#"), row->GetUID());
        m_Window->SetVariable(wxS("#COUNT#"), wxString::Format(wxS("%i"), static_cast<int>(index)));
        m_Window->SetVariable(wxS("#TEXT#"), row->GetText());
    }
    row->Create();
    row->ResolveWidth();
    row->ResolveHeight();
}

// One anchor serves all rows and is overwritten at each call, so a row must be resolved before the
// next anchor is asked for. The list's own x edges have to be resolved by then.
CItem* CItemList::AnchorAt(int y)
{
    if (!m_Anchor) m_Anchor = std::make_unique<CRowAnchor>(m_Skin, m_Window);
    static_cast<CRowAnchor*>(m_Anchor.get())->SetBox(m_Expressions[EXPR_X1].value, m_Expressions[EXPR_X2].value, y);
    return m_Anchor.get();
}

void CItemList::ResolveRowX(CItemGroupItem* row)
{
    const int width = m_Expressions[EXPR_X2].value - m_Expressions[EXPR_X1].value;
    row->ResolveX(width, AnchorAt(m_Expressions[EXPR_Y1].value));
}

void CItemList::ResolveRowY(CItemGroupItem* row, size_t index)
{
    const int top = m_Expressions[EXPR_Y1].value;
    // The row gets its own bottom as the parent height and its own top as the anchor. With the
    // list at y 10 and tops 0, 20, 45, row 1 is resolved between 30 and 55.
    row->ResolveY(top + m_RowTops[index + 1], AnchorAt(top + m_RowTops[index]));
}

// Answers from the made row if there is one, else from the height known for rows of the same kind,
// and makes the row only when neither helps. In a list of 300 one-line rows of one kind, a single
// row is built to learn the height of all.
int CItemList::RowHeight(size_t index)
{
    if (const CItemGroupItem* row = m_Rows[index].get()) return row->GetMeasuredSize().y + row->GetTextPadding().y;
    const RowDescription& description = m_Descriptions[index];
    const CItemGroupItem* rowTemplate =
        description.templateIndex >= 0 ? GetTemplate(description.templateIndex) : nullptr;
    const bool multiline = description.multiline ? *description.multiline : rowTemplate && rowTemplate->IsMultiline();
    // Rows that may wrap, and rows without text (as tall as their icons), are measured one by one; the
    // others are one line of their text font: rows of one template, font and padding are equally tall.
    std::tuple<int, const void*, int> kind(description.templateIndex, nullptr, 0);
    const bool measured = description.templateIndex >= 0 && (multiline || !description.textLength);
    const bool ownLayers = description.item && !description.item->layers.empty();
    // Identifies where the layers come from: the item if it has its own, else the template, so
    // rows of one template share a font lookup.
    const void* layersKey = ownLayers ? static_cast<const void*>(description.item.get()) : rowTemplate;
    // Neighbouring rows are often of one kind; this answers them without either map lookup.
    if (!measured && m_LastKind.templateIndex == description.templateIndex && m_LastKind.layers == layersKey)
        return m_LastKind.height;
    if (description.templateIndex >= 0 && !measured)
    {
        auto font = m_LayerFonts.find(layersKey);
        if (font == m_LayerFonts.end())
        {
            const CAppearanceCopies merged =
                ownLayers ? CAppearanceCopies()
                          : CAppearanceList::Merge(m_Appearances.GetVisible(description.templateIndex),
                                                   CAppearanceArray(), -1);
            const CAppearance* layer =
                CItemGroupItem::TextLayerOf(m_Skin, ownLayers ? description.item->layers : merged, false);
            const void* element = layer ? static_cast<const void*>(m_Skin->GetElement(layer->element)) : nullptr;
            // The element and the sum of two paddings are what the kind needs from a layer;
            // without a text layer they are null and 0. Separators skip this step and so all share
            // one kind.
            font = m_LayerFonts
                       .emplace(layersKey, std::make_pair(element, layer ? layer->padding[1] + layer->padding[3] : 0))
                       .first;
        }
        std::get<1>(kind) = font->second.first;
        std::get<2>(kind) = font->second.second;
    }
    if (!measured)
    {
        auto known = m_KindHeights.find(kind);
        if (known != m_KindHeights.end())
        {
            m_LastKind = {description.templateIndex, layersKey, known->second};
            return known->second;
        }
    }
    const CItemGroupItem* row = MakeRow(index);
    if (!row) return 0;
    const int height = row->GetMeasuredSize().y + row->GetTextPadding().y;
    // A height measured before the list's width is known is not kept, as it may not hold at the
    // final width. Until then each such row is made and measured by itself.
    if (!measured && m_ResolvedX) m_KindHeights.emplace(kind, height);
    return height;
}

// The half-open range of rows that meet the heights from top up to but not including bottom,
// counted from the list's top. For tops 0, 20, 40, 60 and the span 20 to 41 it is {1, 3}, rows 1
// and 2. The searches need ascending tops; when the tops do not match the rows, every row is
// returned.
std::pair<size_t, size_t> CItemList::RowsWithin(int top, int bottom) const
{
    if (m_RowTops.size() != m_Rows.size() + 1) return {0, m_Rows.size()};
    // The first row ending below top, and the first row starting at or below bottom.
    const auto first = std::upper_bound(m_RowTops.begin() + 1, m_RowTops.end(), top);
    const auto last = std::lower_bound(m_RowTops.begin(), m_RowTops.end() - 1, bottom);
    const size_t begin = static_cast<size_t>(first - (m_RowTops.begin() + 1));
    // The maximum keeps the range empty rather than reversed when nothing lies in the span.
    return {begin, std::max(begin, static_cast<size_t>(last - m_RowTops.begin()))};
}

void CItemList::Create()
{
    CItem::Create();
    m_Created = true;
    // All positions start over: until the next ResolveX, ResolveY and SetRect, MakeRow only
    // creates rows and does not place them.
    m_ResolvedX = m_ResolvedY = m_Placed = m_TopsFinal = false;
    m_RowTops.clear();
    bool unmade = false;
    for (size_t i = 0; i < m_Rows.size(); ++i)
    {
        if (m_Rows[i])
            PrepareRow(m_Rows[i].get(), i);
        else
            unmade = true;
    }
    // Rows made later may still take a kept row: those wait until the first draw.
    if (!unmade) m_ReusableRows.clear();
}

// With a parentWidth of -1 and a maximum width set, the list finds its width from its content, for
// which every row has to be made and measured. Otherwise only rows that exist already are
// resolved.
int CItemList::ResolveX(int parentWidth, CItem* previous)
{
    int measured = 0;
    if (parentWidth == -1 && m_MaxWidth != -1)
    {
        int widest = 0;
        for (size_t i = 0; i < m_Rows.size(); ++i)
            if (CItemGroupItem* row = MakeRow(i))
                widest = std::max(widest, row->Measure(m_MaxWidth).x + row->GetTextPadding().x);
        // Turns the widest row into the parent width it needs: 180 with x1 at 10 and x2 at -10
        // gives 200.
        parentWidth = widest + m_Expressions[EXPR_X1].value - m_Expressions[EXPR_X2].value;
        measured = parentWidth;
    }
    const int result = CItem::ResolveX(parentWidth, previous);
    const Expression& x1 = m_Expressions[EXPR_X1];
    const Expression& x2 = m_Expressions[EXPR_X2];
    if (x1.resolved && x2.resolved)
    {
        m_ResolvedX = true;
        for (size_t i = 0; i < m_Rows.size(); ++i)
            if (m_Rows[i]) ResolveRowX(m_Rows[i].get());
    }
    return std::max(measured, result);
}

// Computes the top of each row, resolves the rows already made and, when y2 is not resolved, makes
// the list as tall as its rows. Until y1 is resolved nothing happens beyond the base's work, and a
// later pass has to call it again.
int CItemList::ResolveY(int parentHeight, CItem* previous)
{
    const int result = CItem::ResolveY(parentHeight, previous);
    Expression& y1 = m_Expressions[EXPR_Y1];
    Expression& y2 = m_Expressions[EXPR_Y2];
    if (!y1.resolved) return result;
    // The heights first (a row made for its height is resolved with the others below); once the rows
    // were measured at the list's width, further passes of the layout find the same heights.
    if (!m_TopsFinal)
    {
        m_ResolvedY = false;
        // One entry more than there are rows: the last holds the total height, so the bottom of
        // row i is always entry i + 1.
        m_RowTops.assign(m_Rows.size() + 1, 0);
        int top = 0;
        for (size_t i = 0; i < m_Rows.size(); ++i)
        {
            m_RowTops[i] = top;
            top += RowHeight(i);
        }
        m_RowTops[m_Rows.size()] = top;
        m_RowsHeight = top;
        // Heights found before the width was resolved are provisional, and the next pass measures
        // again.
        m_TopsFinal = m_ResolvedX;
    }
    m_ResolvedY = true;
    for (size_t i = 0; i < m_Rows.size(); ++i)
        if (m_Rows[i]) ResolveRowY(m_Rows[i].get(), i);
    if (!y2.resolved)
    {
        y2.value = y1.value + m_RowsHeight;
        y2.given = y2.resolved = true;
        // y2 takes the reference of y1 along with its value, so both edges refer to the same
        // thing.
        y2.relative = y1.relative;
        y2.anchor = y1.anchor;
    }
    // A negative offset of the bottom edge is added to the height needed: an edge at 190 with an
    // offset of -10 asks for 200.
    return y2.value - (y2.parsed < 0 ? y2.parsed : 0);
}

void CItemList::SetRect(const wxSize& parentSize)
{
    CItem::SetRect(parentSize);
    // Kept for rows made later, which MakeRow places with the same size.
    m_ParentSize = parentSize;
    m_Placed = true;
    for (const auto& row : m_Rows)
        if (row) row->SetRect(parentSize);
}

// Rows not made yet need no note of the offset: MakeRow derives it from how far Rect has left the
// resolved edges.
void CItemList::Move(const wxPoint& offset)
{
    CItem::Move(offset);
    for (const auto& row : m_Rows)
        if (row) row->Move(offset);
}

// Templates and separator are included because later rows are cloned from them. Rows waiting for
// reuse are left out; MakeRow gives them the window when it takes them.
void CItemList::SetWindow(CWindowContainer* window)
{
    CItem::SetWindow(window);
    if (m_Anchor) m_Anchor->SetWindow(window);
    for (const auto& row : m_Rows)
        if (row) row->SetWindow(window);
    for (const auto& row : m_RowTemplates)
        if (row) row->SetWindow(window);
    if (m_Separator) m_Separator->SetWindow(window);
}

// Templates are not told, since AddRow and MakeRow set the layer on every row they add.
void CItemList::SetLayer(CWindowLayer* layer)
{
    CItem::SetLayer(layer);
    for (const auto& row : m_Rows)
        if (row) row->SetLayer(layer);
}

// ---- Drawing, input, tooltips -------------------------------------------------------------------------

wxRect CItemList::Draw(wxImage& target, bool full)
{
    wxRect drawn;
    size_t first = 0, last = m_Rows.size();
    const bool placed = m_Placed && m_ResolvedY;
    if (placed)
    {
        // The rows that meet the target, and one more on each side (icons may reach past their row).
        std::tie(first, last) = RowsWithin(-Rect.y, target.GetHeight() - Rect.y);
        if (first > 0) --first;
        if (last < m_Rows.size()) ++last;
    }
    for (size_t i = first; i < last; ++i)
    {
        // A placed list makes rows as they come into view; one that is not placed draws only those
        // that exist.
        CItemGroupItem* row = placed ? MakeRow(i) : m_Rows[i].get();
        if (row) drawn.Union(DrawListRow(target, i, *row, full));
    }
    // Rows still waiting after a draw are given up. A row made later, by scrolling for instance,
    // is then cloned from its template.
    m_ReusableRows.clear();
    return drawn;
}

wxRect CItemList::DrawListRow(wxImage& target, size_t, CItemGroupItem& row, bool full)
{
    wxRect drawn = row.Draw(target, full);
    drawn.Union(row.DrawRow(target));
    return drawn;
}

namespace
{
/// The largest answer of the visible rows to the handler.
template <typename Rows>
int AskRows(const Rows& rows, wxMouseEvent& event, EventResult (CItem::*handler)(wxMouseEvent&))
{
    // Every visible row gets the event, with no stop at the first answer, and the largest result
    // counts, so the numeric order of the EventResult values is their priority. Rows not made yet
    // are not asked.
    int result = EVENT_RESULT_NONE;
    for (const auto& row : rows)
        if (row && row->IsVisible()) result = std::max(result, static_cast<int>((row.get()->*handler)(event)));
    return result;
}
} // namespace

EventResult CItemList::OnMouseMove(wxMouseEvent& event)
{
    const int result = AskRows(m_Rows, event, &CItem::OnMouseMove);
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

// Makes tooltips for the existing rows only and leaves the others to GetTooltip. Without a tooltip
// window nothing is noted, so GetTooltip does not try either.
void CItemList::CreateTooltips()
{
    CWindowHost* host = Context().Host();
    if (!host || !host->GetTooltipWindow()) return;
    m_TooltipsWanted = true;
    m_HasTooltip.assign(m_Rows.size(), false);
    for (size_t i = 0; i < m_Rows.size(); ++i)
        if (m_Rows[i]) CreateRowTooltip(i);
}

void CItemList::CreateRowTooltip(size_t index)
{
    CWindowHost* host = Context().Host();
    if (!host || !host->GetTooltipWindow() || index >= m_HasTooltip.size() || index >= m_RowComponents.size()) return;
    // Marked before the attempt: a row without an entry in the store, such as a separator, is then
    // not tried again at each move of the pointer.
    m_HasTooltip[index] = true;
    const CItemGroupItem* row = m_Rows[index].get();
    CComponentStore* store = host->GetComponentStore();
    // The store may have let go of the row's item since the rows were built: it is looked up again.
    ComponentEntry* entry = row && m_RowComponents[index] && store ? store->FindComponent(row->GetUID()) : nullptr;
    if (!entry) return;
    std::unique_ptr<CTooltip> tooltip = CItemListTooltip::CreateTooltip(host->GetTooltipWindow(), {entry}, m_Window,
                                                                        row->GetTextRect(), row->GetDate());
    if (tooltip) m_Tooltips.push_back(std::move(tooltip));
}

void CItemList::ClearTooltips()
{
    CItem::ClearTooltips();
    m_TooltipsWanted = false;
    m_HasTooltip.clear();
}

CTooltip* CItemList::GetTooltip(const wxPoint& point)
{
    if (m_TooltipsWanted)
    {
        // Only the rows at the point's height can hold it (every row while the rows are not placed).
        size_t first = 0, last = m_Rows.size();
        // A span one pixel high: the point at y 75 in a list at y 30 asks for the rows within 45
        // to 46.
        if (m_Placed && m_ResolvedY) std::tie(first, last) = RowsWithin(point.y - Rect.y, point.y - Rect.y + 1);
        for (size_t i = first; i < last && i < m_HasTooltip.size(); ++i)
            if (m_Rows[i] && !m_HasTooltip[i] && m_Rows[i]->GetTextRect().Contains(point)) CreateRowTooltip(i);
    }
    return CItem::GetTooltip(point);
}

// ---- Lookup and values --------------------------------------------------------------------------------

CItem* CItemList::FindItem(const wxString& id)
{
    // Splits at the last dot, so "Tasks.Icon.12" asks the row with the zero-based index 12 for
    // "Tasks.Icon". The row is made if necessary, and its answer is final even when it is null.
    const int dot = id.Find(wxS('.'), true);
    if (dot != wxNOT_FOUND)
    {
        const wxString number = id.Mid(dot + 1);
        long n = -1;
        // ToLong would also accept a sign or leading blanks; only plain digits count as a row
        // number, and other ids are compared whole below.
        const bool digits = !number.empty() && number.find_first_not_of(wxS("0123456789")) == wxString::npos;
        if (digits && number.ToLong(&n, 10) && n >= 0 && n < static_cast<long>(m_Rows.size()))
            if (CItemGroupItem* row = MakeRow(static_cast<size_t>(n))) return row->FindItem(id.Left(dot));
    }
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
            m_SeparatorPadding = CUtil::StringToIntArray(value);
            SetDirty();
            return;
        }
        // Without a separator, its keys other than the padding go on to the base under their full
        // name.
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

// Compares without regard to case and hands back the remainder as written: "Title.Color" with
// "title." gives "Color". A key that is just the prefix does not match, and rest is then left
// unchanged.
bool CItemList::AfterPrefix(const wxString& key, const wxString& prefix, wxString& rest)
{
    if (key.length() <= prefix.length() || !key.Left(prefix.length()).IsSameAs(prefix, false)) return false;
    rest = key.Mid(prefix.length());
    return true;
}

// The first matching prefix takes the key, so a prefix that begins like a shorter one has to stand
// before it. True says that a prefix matched, not that the value was accepted.
bool CItemList::SetPartKey(const wxString& key, const wxString& value, std::initializer_list<PartPrefix> parts)
{
    wxString rest;
    for (const PartPrefix& part : parts)
        if (AfterPrefix(key, part.prefix, rest))
        {
            m_Appearances.Set(part.part, rest, value);
            return true;
        }
    return false;
}

// The counterpart of SetPartKey, with the same order of matching; value is left unchanged when no
// prefix fits.
bool CItemList::GetPartKey(const wxString& key, std::initializer_list<PartPrefix> parts, wxString& value) const
{
    wxString rest;
    for (const PartPrefix& part : parts)
        if (AfterPrefix(key, part.prefix, rest))
        {
            value = m_Appearances.Get(part.part, rest);
            return true;
        }
    return false;
}
