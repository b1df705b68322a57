// Skin items: the day cells of the month calendar: which layers one day gets (its own, today's and those of
// its events and tasks by calendar and category), and how the layers of every cell are drawn, several event
// icons of one cell flowing left to right and wrapping.
#include "windows/lists/ItemCalendar.h"
#include "windows/shell/WindowContainer.h"
#include "core/Config.h"
#include "core/Log.h"
#include "core/Util.h"
#include "data/ComponentStore.h"
#include "skin/Element.h"
#include "skin/Skin.h"

#include <algorithm>
#include <unordered_map>

namespace
{
// The time of day is left out, so 00:00 and 23:59 of one date match, while the same day and month
// of another year does not.
bool SameDay(const wxDateTime& a, const wxDateTime& b)
{
    return a.GetYear() == b.GetYear() && a.GetMonth() == b.GetMonth() && a.GetDay() == b.GetDay();
}

/// Whether no two layers of a sorted stack share their layer number and priority: then merging nothing into
/// the stack gives it back unchanged (every layer passed the same mask, and the sort has one order only).
bool DistinctKeys(const CAppearanceCopies& layers)
{
    // Comparing neighbours is enough because the stack is sorted: equal keys stand side by side.
    // An empty or one-layer stack counts as distinct.
    for (size_t i = 1; i < layers.size(); ++i)
        if (layers[i]->layer == layers[i - 1]->layer && layers[i]->priority == layers[i - 1]->priority) return false;
    return true;
}

/// Whether a layer of the stack lacks the ignore-default flag.
bool AnyWithoutIgnoreDefault(const CAppearanceCopies& layers)
{
    for (const auto& layer : layers)
        if (!layer->ignoreDefault) return true;
    return false;
}
} // namespace

// Works out one cell's layers and queues a record for each in m_DayRecords; nothing is painted
// here. DrawDayRecords must run after the cells are collected, since it sorts, thins out and
// places the records of the whole calendar together. Layers build up in steps: the day's own group
// with today's, then a stack from the day's items, then the two merged.
void CItemCalendar::CollectDay(const wxDateTime& day, const wxDateTime& shownMonth, wxImage&, const wxRect& cell)
{
    const wxString text = wxString::Format(wxS("%i"), day.GetDay());
    const bool inside = IsInMonth(day, shownMonth);
    const bool weekend = CUtil::IsWeekend(static_cast<int>(day.GetWeekDay()));
    int group = inside ? GROUP_DAYS : GROUP_EXDAYS;
    const int weekendGroup = inside ? GROUP_WEEKENDS : GROUP_EXWEEKENDS;
    // The weekend group replaces the plain day group instead of adding to it, and only when it has
    // something visible; otherwise a Saturday looks like a weekday.
    if (weekend && m_Appearances.HasVisible(weekendGroup)) group = weekendGroup;
    const CAppearanceArray base = m_Appearances.GetVisible(group);

    const CAppearanceArray events = m_Appearances.GetVisible(GROUP_EVENTS);
    // Every item's copy of the event layers must survive the merges of one cell; the flag stays set.
    if (m_SeparateEvents)
        for (CAppearance* layer : events) layer->showAlways = 1;

    // A valid m_PassNow takes the place of the clock, so cells collected with the same value agree
    // on which day is today, even across midnight.
    const CAppearanceArray today = SameDay(day, m_PassNow.IsValid() ? m_PassNow : CUtil::Now())
                                       ? m_Appearances.GetVisible(GROUP_TODAY)
                                       : CAppearanceArray();

    std::vector<ComponentEntry*> items;
    if (m_PassFilter)
        items = GetDayItems(day, *m_PassFilter);
    else
        items = GetDayItems(day, MakeFilter());

    CAppearanceCopies cellLayers = CAppearanceList::Merge(base, today, -1);
    if (!items.empty())
    {
        CAppearanceCopies stack;
        bool defaultNeeded = false;
        for (ComponentEntry* item : items)
        {
            // The item's layers: looked up once per pass when the pass keeps them.
            CAppearanceCopies fetched;
            // own points at whichever list holds the item's layers: the pass's cache, fetched or
            // separated. The latter two are declared at loop level so that they outlive the blocks
            // that fill them.
            const CAppearanceCopies* own = &fetched;
            if (m_PassLayers)
            {
                auto found = m_PassLayers->find(item);
                if (found == m_PassLayers->end())
                    found = m_PassLayers
                                ->emplace(item, m_Categories.GetForComponent(m_Skin, item, APPEARANCE_TARGET_CALENDAR))
                                .first;
                own = &found->second;
            }
            else
                fetched = m_Categories.GetForComponent(m_Skin, item, APPEARANCE_TARGET_CALENDAR);
            // An item asks for the default event layers when it has no layers of its own or at
            // least one without the flag. An item whose layers are all flagged does not.
            const bool needs = own->empty() || AnyWithoutIgnoreDefault(*own);
            defaultNeeded = defaultNeeded || needs;
            CAppearanceCopies separated;
            if (m_SeparateEvents && needs)
            {
                separated = CAppearanceList::Merge(CAppearanceList::Pointers(*own), events, -1);
                own = &separated;
            }
            if (own->empty() && DistinctKeys(stack)) continue; // merging nothing into it keeps it as it is
            // The old stack is lent to the merge as pointers and is replaced only once the result
            // is complete, so those pointers stay valid while they are read.
            stack = CAppearanceList::Merge(CAppearanceList::Pointers(*own), CAppearanceList::Pointers(stack),
                                           APPEARANCE_TARGET_CALENDAR);
        }
        // Without separate events the defaults join once per cell, after the items. With one fully
        // flagged item and one without layers, the second sets defaultNeeded, and the event layers
        // are merged in a single time.
        if (!m_SeparateEvents && (defaultNeeded || stack.empty() || AnyWithoutIgnoreDefault(stack)))
            stack = CAppearanceList::Merge(CAppearanceList::Pointers(stack), events, -1);
        cellLayers =
            CAppearanceList::Merge(CAppearanceList::Pointers(cellLayers), CAppearanceList::Pointers(stack), -1);
    }

    const int key = day.GetDayOfYear();
    for (auto& layer : cellLayers)
    {
        auto record = std::make_unique<CDayRecord>();
        record->text = text;
        record->dayOfMonth = day.GetDay();
        // Layer number in the upper bits, day of the year (1 to 366) in the lower 16: layer 2 on 1
        // February gives 2 * 65536 + 32 = 131104. Records with the same key share one flow of
        // icons. Days less than 365 days apart never have the same day number, so neighbouring
        // months do not mix.
        record->groupKey = (layer->layer << 16) | key;
        // The move empties layer, so the group key has to be computed before it.
        record->layer = std::move(layer);
        record->cell = cell;
        m_DayRecords.push_back(std::move(record));
    }
}

// Takes the queued records through sorting, optional thinning, placing and painting, and returns
// the union of the areas painted. A record dropped on the way only loses its layer and stays in
// the vector, which keeps the indexes steady; the later loops therefore test for a null layer.
wxRect CItemCalendar::DrawDayRecords(wxImage& image)
{
    // The order runs across cells: lower layers of the whole calendar are painted before higher
    // ones, which end up on top. Being stable, the sort leaves records of equal layer and priority
    // in the order they were collected.
    std::stable_sort(m_DayRecords.begin(), m_DayRecords.end(),
                     [](const std::unique_ptr<CDayRecord>& a, const std::unique_ptr<CDayRecord>& b)
                     {
                         if (a->layer->layer != b->layer->layer) return a->layer->layer < b->layer->layer;
                         return a->layer->priority < b->layer->priority;
                     });

    const int combine = Settings().CombineCalendarIcons();
    const size_t count = m_DayRecords.size();
    if (combine == 1)
    {
        // Duplicate icons of one cell are drawn once.
        for (size_t k = 0; k < count; ++k)
        {
            const CDayRecord& record = *m_DayRecords[k];
            if (!record.layer) continue;
            // Only later records are dropped, so the first in sorted order stays. Elements A, B, A
            // with priorities 1, 2, 3 leave the A of priority 1 and B.
            for (size_t l = k + 1; l < count; ++l)
            {
                CDayRecord& other = *m_DayRecords[l];
                if (other.layer && other.groupKey == record.groupKey && other.layer->layer == record.layer->layer &&
                    other.layer->element == record.layer->element)
                    other.layer.reset();
            }
        }
    }
    else if (combine == 2)
    {
        // Per cell and layer only the highest priority survives; of equal ones the first.
        for (size_t k = 0; k < count; ++k)
        {
            const CDayRecord& record = *m_DayRecords[k];
            if (!record.layer) continue;
            LogDebug(wxS("Priority: %s %i"), record.layer->element, record.layer->priority);
            // The search starts at 0 because a record also removes those sorted before it. With
            // priorities 1, 3, 3 the first removes nothing, the second removes both others, and
            // the third is then skipped as empty.
            for (size_t l = 0; l < count; ++l)
            {
                CDayRecord& other = *m_DayRecords[l];
                if (l == k || !other.layer || other.groupKey != record.groupKey ||
                    other.layer->layer != record.layer->layer || other.layer->priority > record.layer->priority)
                    continue;
                LogDebug(wxS("Priority: %s %i <> %s %i"), record.layer->element, record.layer->priority,
                         other.layer->element, other.layer->priority);
                other.layer.reset();
            }
        }
    }

    // The flow: one box per group key, growing as records are placed right of the last or wrapped below.
    struct Placed
    {
        int x = 0, y = 0;
        wxSize size;
    };
    std::unordered_map<int, wxSize> boxes(100);
    std::unordered_map<int, Placed> last(100);
    for (auto& owned : m_DayRecords)
    {
        CDayRecord& record = *owned;
        if (!record.layer) continue;
        const CAppearance& layer = *record.layer;
        const wxSize size = GetItemSize(m_Skin, &layer, record.text);
        const auto box = boxes.find(record.groupKey);
        int x = 0, y = 0;
        wxSize grown = size;
        if (box != boxes.end())
        {
            const Placed& previous = last[record.groupKey];
            grown = box->second;
            // An icon may stick out of the cell by up to about half its width before it wraps. In
            // a cell 40 wide with no offset, icons 16 wide go to x 0, 15 and 30 (8 + 15 + 16 - 1 =
            // 38 still fits); the fourth gives 53 and starts a new row at y 15. Neighbours overlap
            // by one pixel.
            if (layer.offset[0] + size.x / 2 + previous.x + previous.size.x - 1 > record.cell.width)
            {
                x = 0;
                y = box->second.y - 1;
                grown.y += size.y;
            }
            else
            {
                x = previous.x + previous.size.x - 1;
                y = previous.y;
                grown.x += size.x;
            }
        }
        // The same half-size rule downwards, but here the record is left out of the flow: box and
        // last stay unchanged, so the next record is measured against the same predecessor.
        if (layer.offset[1] + size.y / 2 + y >= record.cell.height) continue;
        record.offsetX = x;
        record.offsetY = y;
        boxes[record.groupKey] = grown;
        last[record.groupKey] = Placed{x, y, size};
    }

    wxRect drawn;
    // Painting needs a second pass because a group is aligned as one block, and its box has its
    // final size only after its last record is placed.
    for (auto& owned : m_DayRecords)
    {
        const CDayRecord& record = *owned;
        if (!record.layer) continue;
        const CAppearance& layer = *record.layer;
        const auto box = boxes.find(record.groupKey);
        const wxSize size = box != boxes.end() ? box->second : wxSize(0, 0);
        const wxPoint corner = AlignRect(layer.align, record.cell, size);
        const wxRect rect(corner.x + layer.offset[0] + record.offsetX, corner.y + layer.offset[1] + record.offsetY,
                          size.x, size.y);
        // The day of the month serves as the frame number, so a bitmap with several frames can
        // show a different picture for each day.
        const wxRect one = DrawItem(record.text, record.dayOfMonth, image, &layer, rect);
        if (!one.IsEmpty()) drawn = drawn.IsEmpty() ? one : drawn.Union(one);
    }
    // CollectDay only appends, so without this the next pass would paint the old records again.
    m_DayRecords.clear();
    return drawn;
}

// Paints at once, without records: the layers share the cell's rectangle and do not flow beside
// each other. Merging with an empty array yields the list of copies to paint.
wxRect CItemCalendar::DrawAppearances(const wxString& text, int frame, wxImage& image, const CAppearanceArray& layers,
                                      const wxRect& cell)
{
    wxRect drawn;
    const CAppearanceCopies merged = CAppearanceList::Merge(layers, CAppearanceArray(), -1);
    for (const auto& layer : merged)
    {
        const wxRect one = DrawItem(text, frame, image, layer.get(), cell);
        if (!one.IsEmpty()) drawn = drawn.IsEmpty() ? one : drawn.Union(one);
    }
    return drawn;
}

// The kind of element the layer names decides how it is painted: bitmap fonts and fonts write the
// text, a bitmap shows a frame and ignores the text. An empty rectangle means nothing was painted.
wxRect CItemCalendar::DrawItem(const wxString& text, int frame, wxImage& image, const CAppearance* layer,
                               const wxRect& rect)
{
    if (!layer) return wxRect();
    CElement* element = m_Skin ? m_Skin->GetElement(layer->element) : nullptr;
    if (!element)
    {
        LogInfo(wxS("CItemCalendar::DrawItem(): Unable to find the element \"%s\""), layer->element);
        return wxRect();
    }
    if (auto* bitmapFont = dynamic_cast<CElementBitmapFont*>(element))
        return DrawBitmapFontText(text, image, bitmapFont, layer->align, rect);
    if (auto* bitmap = dynamic_cast<CElementBitmap*>(element))
    {
        // A frame the bitmap lacks falls back to frame 0, so a single picture serves for any day.
        const wxImage* picture = bitmap->GetImage(bitmap->HasFrame(frame) ? frame : 0);
        if (!picture || !picture->IsOk()) return wxRect();
        return DrawAlignedImage(image, *picture, layer->align, rect, picture->GetSize());
    }
    if (auto* font = dynamic_cast<CElementFont*>(element)) return DrawText(m_Skin, text, image, font, rect, layer, 0);
    LogInfo(wxS("CItemCalendar::DrawItem(): Unsupported element \"%s\""), layer->element);
    return wxRect();
}
