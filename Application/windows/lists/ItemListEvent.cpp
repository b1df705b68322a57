// Skin items: CItemListEvent, the event list (rows from the coming days' records, double click, menu).
#include "windows/lists/ItemListEvent.h"
#include "windows/shell/AppRequests.h"

#include "core/MenuIds.h"
#include "core/Util.h"
#include "data/ComponentStore.h"
#include "windows/lists/EntryIndex.h"
#include "windows/shell/WindowContainer.h"
#include "windows/shell/WindowHost.h"

#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/variant.h>

#include <memory>

// Builds the rows of the event list from the coming days' records and answers the mouse on them.
// Create has CEventListContent write the texts of the records into one block and gives each item
// row only the position and length of its text there, while the occurrences of one entry share a
// single RowItem. The handlers don't keep pointers from the build: OnLeftDClick takes the UID of
// the row under the mouse and looks it up in the store again, so an event that has gone meanwhile
// is simply not found.
CItemListEvent::CItemListEvent(CSkin* skin, CWindowContainer* window)
    : CItemListHeaded(skin, window, TEMPLATE_COUNT, TEMPLATE_HEADER, TEMPLATE_ITEM)
{
}

std::unique_ptr<CItem> CItemListEvent::Clone() const { return std::make_unique<CItemListEvent>(*this); }

wxString CItemListEvent::FormatRelativeDate(const wxDateTime& date, const CWindowBase* window)
{
    return CEventListContent::FormatRelativeDate(date, window);
}

void CItemListEvent::Create()
{
    ClearRows();
    m_RowComponents.clear();
    const EventListSettings settings = EventListSettings::Read(m_Window);
    CComponentStore* store = Context().Store();
    std::vector<EventListEntry> records;
    // The rows' texts stay in the block the build wrote them into.
    if (store) records = CEventListContent::Build(*store, CUtil::Now(), settings, DescriptionTexts());

    // The rows are made when they come into view; an item's UID and layers are worked out once, the
    // occurrences of a series share them.
    CEntryIndex itemIndex;
    std::vector<std::shared_ptr<const RowItem>> items;
    // This pass asks NeedsHeader the same question as the loop below, so the reservation covers
    // the rows to come: 5 records under 2 headers reserve 5 + 2 * 2 = 9 places for at most 8 rows,
    // the first header having no separator.
    size_t headers = 0;
    for (size_t i = 0; i < records.size(); ++i)
        headers += CEventListContent::NeedsHeader(i ? &records[i - 1] : nullptr, records[i], settings);
    // A header, and a separator before every header but the first.
    ReserveRows(records.size() + 2 * headers);
    const EventListEntry* previous = nullptr;
    for (EventListEntry& record : records)
    {
        if (CEventListContent::NeedsHeader(previous, record, settings))
        {
            if (!m_Rows.empty()) AddSeparatorRow();
            if (RowDescription* header = AddRowDescription(TEMPLATE_HEADER, nullptr))
            {
                SetDescriptionText(*header, CEventListContent::FormatEventDate(record, settings));
                // The day stored here is what OnLeftDClick later recognises a header by and starts
                // the new event on.
                SetDescriptionData(*header, wxVariant(record.Day));
                header->date = record.Day;
            }
        }
        // Set before the item row can be skipped, so that the next record is compared with its
        // direct neighbour, as in the counting pass.
        previous = &record;

        RowDescription* row = AddRowDescription(TEMPLATE_ITEM, record.Entry);
        if (!row) continue;
        // A reference into the index: the number assigned below is stored for later occurrences.
        // The first of three occurrences of a series stores, say, 0, and the other two read 0 and
        // reuse items[0].
        uint32_t& at = itemIndex.Find(record.Entry);
        if (at == CEntryIndex::NONE)
        {
            at = static_cast<uint32_t>(items.size());
            auto made = std::make_shared<RowItem>();
            made->uid = record.Entry->key ? *record.Entry->key : CUtil::GetUID(record.Entry->component);
            // Items without category layers (most) keep the template's.
            const CAppearanceCopies categories = m_Categories.GetForComponent(m_Skin, record.Entry, APPEARANCE_TARGET);
            if (!categories.empty())
                made->layers = CAppearanceList::Merge(m_Appearances.GetVisible(TEMPLATE_ITEM),
                                                      CAppearanceList::Pointers(categories), -1);
            items.push_back(std::move(made));
        }
        row->item = items[at];
        row->occurrence = record.Day;
        row->textAt = static_cast<uint32_t>(record.TextAt);
        row->textLength = static_cast<uint32_t>(record.TextLength);
        row->date = record.Day;
        row->multiline = settings.showFullSummary;
    }
    // The state follows the records and not the rows made from them.
    m_ContentState = records.empty() ? CONTENT_STATE_EMPTY : CONTENT_STATE_SHOWN;
    CItemList::Create();
}

EventResult CItemListEvent::OnLeftDClick(wxMouseEvent& event)
{
    const CItemGroupItem* hit = GetRowAt(event.GetPosition());
    CAppRequests* requests = Context().Requests();
    if (!requests) return EVENT_RESULT_NONE;
    if (!hit)
    {
        const wxDateTime now = CUtil::Now();
        requests->NewEvent(&now);
        return EVENT_RESULT_NONE;
    }
    // A header has no event in the store, so the lookup gives null and the type of the row's data
    // decides. Without that test GetDateTime would be asked of rows that carry no date.
    ComponentEntry* entry = FindStoreEntry(hit->GetUID());
    if (entry)
        requests->OpenEditor(entry, nullptr);
    else if (hit->GetData().GetType() == wxS("datetime"))
    {
        const wxDateTime day = hit->GetData().GetDateTime();
        requests->NewEvent(&day);
    }
    return EVENT_RESULT_NONE;
}

std::unique_ptr<wxMenu> CItemListEvent::CreateContextMenu(const wxPoint& point, wxString& title)
{
    wxDateTime day;
    ComponentEntry* entry = GetComponentAt(point, day);
    std::vector<ComponentEntry*> items;
    if (entry) items.push_back(entry);
    // Also called with an empty list, so that a menu opened beside the events doesn't act on the
    // items of an earlier one. The day is passed only together with an entry.
    SetMenuContext(items, entry && day.IsValid() ? &day : nullptr);

    std::unique_ptr<wxMenu> menu = NewMenu();
    menu->Append(wxID_NEW, _("New event"));
    menu->Append(ID_MENU_EDIT_EVENT, _("Edit event"));
    menu->Append(ID_MENU_DELETE_EVENT, _("Delete event"));
    menu->Enable(ID_MENU_EDIT_EVENT, entry != nullptr);
    menu->Enable(ID_MENU_DELETE_EVENT, entry != nullptr);
    title = _("Event list");
    return menu;
}
