// Skin items: CItemListAlarm, the list inside the alarm window: for every due alarm a header row that
// names the day of the item relatively and says how far it is due or overdue, and an item row with its
// times, title, location and calendars. A double click opens the item's editor; the menu dismisses,
// snoozes, edits or deletes.
#pragma once

#include "windows/lists/ItemListHeaded.h"
#include "windows/special/AlarmDueTexts.h"

#include <wx/datetime.h>

#include <vector>

class CItemListAlarm : public CItemListHeaded, public CAlarmDueTexts
{
public:
    /// The row templates, in the order of the other lists: the header row, then the item row.
    enum
    {
        TEMPLATE_HEADER = 0,
        TEMPLATE_ITEM = 1,
        TEMPLATE_COUNT = 2
    };
    /// The appearance target of the alarm list (the store's categories choose layers by it).
    static constexpr int APPEARANCE_TARGET = 8;

    CItemListAlarm(CSkin* skin, CWindowContainer* window);
    /// Copies the list's settings; the copy starts without rows (and so without headers to refresh).
    CItemListAlarm(const CItemListAlarm& other);
    std::unique_ptr<CItem> Clone() const override;

    /// Rebuilds the rows from the due list of the alarm window the list lies in (none: no rows), the
    /// earliest alarm target first: per alarm a separator (but before the first), a header and an item
    /// row. Alarms of items the store does not know and items without text get no rows.
    void Create() override;
    /// Brings the header rows' relative days and due spans to the clock without building the rows again
    /// (the shown window's refresh once a minute, when only the spans moved on): changed headers are made
    /// again when drawn, and one that takes another number of lines then moves the rows below it. REBUILD
    /// when the list is as tall as its rows (no y2 or h), or the day changed since the build (the item rows'
    /// date tags count days).
    Result RefreshDueTexts() override;
    /// On a row of a known item: its editor. Always EVENT_RESULT_NONE.
    EventResult OnLeftDClick(wxMouseEvent& event) override;
    /// Over a row of a known item: "Dismiss", the snooze times (ids from ID_MENU_SNOOZE_FIRST, one per
    /// positive configured time), "Edit..." and "Delete" of the event or task; title "Alarm". Elsewhere
    /// null.
    std::unique_ptr<wxMenu> CreateContextMenu(const wxPoint& point, wxString& title) override;

    /// The span of a number of minutes as the header shows it: days, hours and minutes that are not 0
    /// ("1 day 2 hours"); for an all-day item whole days only, a part of a day counting as a day when
    /// it lies ahead (not overdue). Empty below a minute (or a day).
    static wxString FormatSpan(int minutes, bool allDay, bool overdue);
    /// " (Due in <span>)" or, when target lies before now, " (Overdue <span>)".
    static wxString FormatDue(const wxDateTime& target, const wxDateTime& now, bool allDay);
    /// "Snooze " and the days, hours and minutes of the time ("Snooze 1 hour 30 minutes").
    static wxString FormatSnooze(int minutes);

private:
    /// A header row of the build and what its text is made of.
    struct DueHeader
    {
        size_t row;          ///< the row index
        wxDateTime target;   ///< the alarm's target (invalid: none)
        wxLongLong_t dayKey; ///< what its relative day is told apart by (the day's start, or the target)
        bool allDay;         ///< the item's start (or due) is a date
    };
    std::vector<DueHeader> m_DueHeaders;
    wxDateTime m_BuiltDay; ///< the day of the last build (midnight)
};
