// Skin items: CItemListEvent, the event list: one row per event occurrence of the coming days under
// header rows that name the days relatively ("Today", "Tomorrow", "Monday next week", ...). Rebuilt from
// the component store at every layout; a double click opens the event editor, the menu offers new, edit
// and delete.
#pragma once

#include "windows/lists/EventListContent.h"
#include "windows/lists/ItemListHeaded.h"

class CItemListEvent : public CItemListHeaded
{
public:
    /// The row templates: the header row and the item row.
    enum
    {
        TEMPLATE_HEADER = 0,
        TEMPLATE_ITEM = 1,
        TEMPLATE_COUNT = 2
    };
    /// The appearance target of the event list (the store's categories choose layers by it).
    static constexpr int APPEARANCE_TARGET = 2;

    CItemListEvent(CSkin* skin, CWindowContainer* window);
    CItemListEvent(const CItemListEvent& other) = default;
    std::unique_ptr<CItem> Clone() const override;

    /// Rebuilds the rows from the store of the window's context (no store: no rows): the records of the
    /// window's EventListShowComingEvents days, each under a header for its day (or its days), with a
    /// separator before every header but the first. Content state 2 with a record, else 1.
    void Create() override;
    /// On an item row: the editor of its event; on a header: a new event on its day; below the rows: a new
    /// event now. Always EVENT_RESULT_NONE.
    EventResult OnLeftDClick(wxMouseEvent& event) override;
    /// "New event", "Edit event" and "Delete event" (the last two only over a row whose event the store
    /// has); title "Event list".
    std::unique_ptr<wxMenu> CreateContextMenu(const wxPoint& point, wxString& title) override;

    /// The relative name of the day in the header format of the window (CEventListContent).
    static wxString FormatRelativeDate(const wxDateTime& date, const CWindowBase* window);
};
