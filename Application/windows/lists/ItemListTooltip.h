// Skin items: CItemListTooltip, the list inside the tooltip window: the lines of the tip the window opens,
// a header and a text row per line for an item's tip, "Today's events:" over one row per line for the
// tray tip, and the program's name over "No events today." for a tip without lines.
#pragma once

#include "windows/lists/ItemList.h"

#include <memory>
#include <vector>

class CTooltip;
class CWindowTooltip;
struct ComponentEntry;

class CItemListTooltip : public CItemList
{
public:
    /// The row templates: 0 the header row, 1 the item row.
    enum
    {
        TEMPLATE_HEADER = 0,
        TEMPLATE_ITEM = 1,
        TEMPLATE_COUNT = 2
    };

    CItemListTooltip(CSkin* skin, CWindowContainer* window);
    CItemListTooltip(const CItemListTooltip& other) = default;
    std::unique_ptr<CItem> Clone() const override;

    /// Rebuilds the rows from the current tip of the application's tooltip window (no window or no tip:
    /// no rows). A template the skin leaves out suppresses its rows; the others are still made.
    void Create() override;
    /// The rows show a tip themselves: they make no tips of their own.
    void CreateTooltips() override;
    /// "header.<layer key>" and "item.<layer key>" (prefixes in any case); the rest goes to the list base.
    void Set(const wxString& key, const wxString& value) override;
    wxString Get(const wxString& key) override;

    /// A new tip over area of owner (null, with an empty area: the tray tip), with one entry per component
    /// entry (in their order) as seen on day: the header is the times, summary, age, location and calendars
    /// as the settings ask, the text the description and for to-dos the lines TooltipTodoItems chooses; the
    /// lines take the layers of the categories of the tooltip window's list. Null without entries.
    static std::unique_ptr<CTooltip> CreateTooltip(const CWindowTooltip* tooltipWindow,
                                                   const std::vector<ComponentEntry*>& entries, CWindowBase* owner,
                                                   const wxRect& area, const wxDateTime& day);

private:
    void AddTipRows(const CTooltip& tip);
    void AddTrayRows(const CTooltip& tip);
    void AddEmptyTipRows();
};
