// Skin items: CItemCalendar, the month calendar: the day cells of one month in one of four layouts, with
// weekday names and ISO week numbers, the day's events drawn into its cell, day tooltips, the day menu,
// the month moved by the mouse wheel and a new event by double click. The per-day layers and their
// drawing are in CalendarDay.cpp.
#pragma once

#include "windows/shell/Item.h"
#include "skin/Appearance.h"

#include <memory>
#include <unordered_map>
#include <vector>

class CDayItemsCache;
struct ComponentEntry;
struct ComponentFilter;

/// One layer to draw in one day cell during a draw pass.
struct CDayRecord
{
    wxString text;                      ///< the day of the month, "%i"
    int dayOfMonth = 0;                 ///< 1-31; also the frame a picture layer draws
    std::unique_ptr<CAppearance> layer; ///< owned copy; null once dropped by CombineCalendarIcons
    wxRect cell;
    int groupKey = 0;             ///< (layer number << 16) | day of the year: records of one key share one flow box
    int offsetX = 0, offsetY = 0; ///< place inside the flow box
};

class CItemCalendar : public CItem
{
public:
    /// The layouts, as the "layout" key names them.
    enum Layout
    {
        LAYOUT_GRID = 0,
        LAYOUT_HORIZONTAL = 1,
        LAYOUT_VERTICAL = 2,
        LAYOUT_FREE = 3,
    };
    /// The fixed appearance groups, in key-prefix order of the table below.
    enum Group
    {
        GROUP_DAYS = 0,
        GROUP_EXDAYS = 1,
        GROUP_WEEKENDS = 2,
        GROUP_EXWEEKENDS = 3,
        GROUP_TODAY = 4,
        GROUP_EVENTS = 5,
        GROUP_WEEKDAYS = 6,
        GROUP_WEEKNUMS = 7,
        GROUP_COUNT = 8,
    };
    /// Ids 200 + i and 300 + i of the day menu address at most this many items of one day.
    static constexpr size_t MAX_MENU_ITEMS = 100;

    CItemCalendar(CSkin* skin, CWindowContainer* window);
    /// Copies every property and both appearance lists deeply; the day records start empty.
    CItemCalendar(const CItemCalendar& other);
    ~CItemCalendar() override;
    std::unique_ptr<CItem> Clone() const override { return std::make_unique<CItemCalendar>(*this); }

    /// Draws the weekday names, week numbers and day cells of the current layout; the union drawn.
    wxRect Draw(wxImage& target, bool full) override;
    /// Notes the shown day cells that have items; each gets its tooltip when it is first asked for (a
    /// month of a large calendar holds hundreds of items, and the pointer visits few days).
    void CreateTooltips() override;
    /// Forgets the tooltips and the day cells noted for them.
    void ClearTooltips() override;
    /// The tooltip of the day cell at the point, made now when the cell has items and has none yet.
    CTooltip* GetTooltip(const wxPoint& point) override;
    /// Moves the displayed month by the window's CalendarWheelScroll months (a rotation below 1 back).
    EventResult OnMouseWheel(wxMouseEvent& event) override;
    /// The day menu when the day has items, else the new-event editor for the day under the point.
    EventResult OnLeftDClick(wxMouseEvent& event) override;
    /// The day menu of the day under the point, or null; sets the menu context to
    /// that day and its items, or, with no day under the point, to no day and no items.
    std::unique_ptr<wxMenu> CreateContextMenu(const wxPoint& point, wxString& title) override;
    /// A calendar always has content.
    int GetContentState() override { return CONTENT_STATE_SHOWN; }

    /// The date of the shown day cell holding the point (left and top edges inside), else invalid.
    wxDateTime HitTest(const wxPoint& point);

    void SetAbbreviate(bool shortNames, bool firstLetterOnly);
    bool GetShortNames() const { return m_ShortNames; }
    bool GetFirstLetterOnly() const { return m_FirstLetterOnly; }
    /// "layout", "coords", "showmonth", "preshowcount", "postshowcount", "keeptodayinplace", and the eight
    /// group prefixes with a layer key (plus "exdays.showpreexdays", "exdays.showpostexdays",
    /// "events.separate", "weekdays.abbreviate"); others go to the base.
    void Set(const wxString& key, const wxString& value) override;
    wxString Get(const wxString& key) override;

    CAppearanceList& GetAppearances() { return m_Appearances; }
    CAppearanceList& GetCategories() { return m_Categories; }
    int GetLayout() const { return m_Layout; }
    const wxArrayInt& GetCoords() const { return m_Coords; }
    /// The first day of the month shown now.
    wxDateTime GetShownMonth() const;

    // ---- The per-day half (CalendarDay.cpp) ------------------------------------------------------
    /// Appends the records of one shown day cell: its base, today and event layers merged.
    void CollectDay(const wxDateTime& day, const wxDateTime& shownMonth, wxImage& image, const wxRect& cell);
    /// Sorts, combines, flows, draws and deletes every collected record; the union drawn.
    wxRect DrawDayRecords(wxImage& image);
    /// Draws a text or picture with a list of layers in a cell (weekday names, week numbers).
    wxRect DrawAppearances(const wxString& text, int frame, wxImage& image, const CAppearanceArray& layers,
                           const wxRect& cell);
    /// Draws one layer: a bitmap font or a font draws the text, a bitmap the frame (else its frame 0).
    wxRect DrawItem(const wxString& text, int frame, wxImage& image, const CAppearance* layer, const wxRect& rect);
    /// The records collected and not drawn yet.
    const std::vector<std::unique_ptr<CDayRecord>>& GetDayRecords() const { return m_DayRecords; }

    // ---- Geometry helpers (no state) ---------------------------------------------------------------
    /// The first day of a GRID: the week start on or before the month's first day, preShowCount weeks
    /// earlier; with keepTodayInPlace moved so that now's week is row preShowCount of the week rows.
    static wxDateTime GridFirstDay(const wxDateTime& shownMonth, int firstWeekday, int preShowCount,
                                   bool keepTodayInPlace, const wxDateTime& now);
    /// ISO 8601 week number (weeks start on Monday, week 1 holds the year's first Thursday).
    static int IsoWeekNumber(const wxDateTime& date);
    /// Whether day lies in the month of shownMonth (year and month both equal).
    static bool IsInMonth(const wxDateTime& day, const wxDateTime& shownMonth);

private:
    /// What one walk over the cells of the layout does.
    enum Mode
    {
        MODE_DRAW,
        MODE_TOOLTIP,
        MODE_HITTEST,
    };
    /// Walks the cells of the current layout in mode; a hit test stores the day found in hit.
    wxRect Walk(Mode mode, wxImage* image, const wxPoint& point, wxDateTime* hit);
    /// One shown cell in mode; true ends the walk (a hit).
    bool VisitCell(Mode mode, const wxDateTime& day, const wxDateTime& shownMonth, wxImage* image, const wxRect& cell,
                   const wxPoint& point, wxDateTime* hit);
    /// The window's CalendarFilter, ExcludedCategories and IncludedCategories.
    ComponentFilter MakeFilter() const;
    /// The day's events and to-dos through the filter, in store order.
    std::vector<ComponentEntry*> GetDayItems(const wxDateTime& day, const ComponentFilter& filter) const;
    /// The first of the days a walk of the current layout passes, and how many it passes.
    void GetWalkedDays(const wxDateTime& shownMonth, wxDateTime& first, int& count) const;
    /// Fetches the items of every day the walk passes for the pass running now (from the kept lists).
    void FetchPassDays(const ComponentFilter& filter);
    /// The tooltip of the day's items for the cell, added to the item's tooltips; null when none.
    CTooltip* MakeDayTooltip(const wxDateTime& day, const wxRect& cell);

    int m_Layout = LAYOUT_GRID;
    wxArrayInt m_Coords;
    bool m_ShortNames = true;
    bool m_FirstLetterOnly = false;
    int m_ShowMonth = 0;
    bool m_ShowMonthAbsolute = false;
    int m_PreShowCount = 0;
    int m_PostShowCount = 0;
    bool m_KeepTodayInPlace = false;
    bool m_ShowPreExDays = true;
    bool m_ShowPostExDays = true;
    bool m_SeparateEvents = false;
    std::vector<std::unique_ptr<CDayRecord>> m_DayRecords;
    CAppearanceList m_Appearances;
    CAppearanceList m_Categories;
    /// The filter of the draw pass running now (read once per pass), else null.
    const ComponentFilter* m_PassFilter = nullptr;
    /// The category layers of each item met in the draw pass running now (a recurring item meets many
    /// cells), else null.
    std::unordered_map<const ComponentEntry*, CAppearanceCopies>* m_PassLayers = nullptr;
    /// The items of the days of the pass running now, by the instant of the day; empty outside a pass.
    std::unordered_map<int64_t, const std::vector<ComponentEntry*>*> m_PassDays;
    /// The day lists kept between passes, until the store or the filter changes.
    std::unique_ptr<CDayItemsCache> m_DayCache;
    /// The category layers of the items met by the draw passes, kept until the store changes (its change
    /// count then) or a key of the calendar is set.
    std::unordered_map<const ComponentEntry*, CAppearanceCopies> m_KeptLayers;
    uint64_t m_KeptLayersStamp = 0;
    /// The time of the draw pass running now (which day is today), else invalid.
    wxDateTime m_PassNow;
    /// A shown day cell with items, noted by CreateTooltips, and whether its tooltip was made.
    struct TipCell
    {
        wxDateTime day;
        wxRect cell;
        bool made = false;
        CTooltip* tooltip = nullptr; ///< one of m_Tooltips once made; null when the day gave none
    };
    std::vector<TipCell> m_TipCells;
};
