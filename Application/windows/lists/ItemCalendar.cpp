// Skin items: the month calendar's keys, the geometry of its four layouts and its mouse behaviour.
#include "windows/lists/ItemCalendar.h"
#include "windows/items/ItemMonth.h"
#include "windows/lists/ItemListTooltip.h"
#include "windows/shell/AppRequests.h"
#include "windows/shell/WindowContainer.h"
#include "windows/shell/WindowHost.h"
#include "windows/shell/WindowTooltip.h"
#include "core/Config.h"
#include "core/Log.h"
#include "core/MenuIds.h"
#include "core/Util.h"
#include "data/ComponentStore.h"
#include "data/DayItemsCache.h"

#include <wx/intl.h>
#include <wx/menu.h>

#include <libical/ical.h>

namespace
{
// The position in this array is the value kept in m_Layout, so the order has to match the LAYOUT_
// constants that Walk compares against. Set searches it by a fixed count of four, ignoring case,
// and Get uses m_Layout as a direct index; a new layout has to be added in all these places.
const wxChar* const LAYOUT_NAMES[] = {wxS("GRID"), wxS("HORIZONTAL"), wxS("VERTICAL"), wxS("FREE")};

/// The key prefixes of the appearance groups, in the order they are tested.
const struct
{
    // Written in lower case, because Set and Get lower the key before they compare. The match is
    // made at the start of the key, so "days." does not catch "exdays." or "weekdays.".
    const wxChar* prefix;
    int group;
} GROUP_PREFIXES[] = {
    {wxS("days."), CItemCalendar::GROUP_DAYS},         {wxS("exdays."), CItemCalendar::GROUP_EXDAYS},
    {wxS("weekends."), CItemCalendar::GROUP_WEEKENDS}, {wxS("exweekends."), CItemCalendar::GROUP_EXWEEKENDS},
    {wxS("events."), CItemCalendar::GROUP_EVENTS},     {wxS("today."), CItemCalendar::GROUP_TODAY},
    {wxS("weeknums."), CItemCalendar::GROUP_WEEKNUMS}, {wxS("weekdays."), CItemCalendar::GROUP_WEEKDAYS},
};

// Minutes in a week, 10080; GridFirstDay uses it to turn a time difference into week rows.
const int MINUTES_PER_WEEK = 7 * 24 * 60;
/// Items whose category layers the calendar keeps between passes at most (some months of a full store).
const size_t MAX_KEPT_LAYERS = 20000;

wxString Flag(bool on) { return on ? wxS("1") : wxS("0"); }

/// Floor division (the quotient rounded toward minus infinity).
int FloorDiv(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

/// Year * 100 + month (1-12) of a date.
int MonthKey(const wxDateTime& date) { return date.GetYear() * 100 + static_cast<int>(date.GetMonth()) + 1; }

/// Midnight of the date's day.
wxDateTime DayOf(const wxDateTime& date) { return wxDateTime(date.GetDay(), date.GetMonth(), date.GetYear()); }
} // namespace

CItemCalendar::CItemCalendar(CSkin* skin, CWindowContainer* window)
    : CItem(skin, window), m_DayCache(std::make_unique<CDayItemsCache>())
{
    m_ContentState = CONTENT_STATE_SHOWN;
}

// Only the settings are copied. The copy gets a day cache of its own, and the state of a pass, the
// kept layers and the noted tooltip cells start out empty. A new setting has to be added here too,
// or copies silently fall back to its default.
CItemCalendar::CItemCalendar(const CItemCalendar& other)
    : CItem(other), m_Layout(other.m_Layout), m_Coords(other.m_Coords), m_ShortNames(other.m_ShortNames),
      m_FirstLetterOnly(other.m_FirstLetterOnly), m_ShowMonth(other.m_ShowMonth),
      m_ShowMonthAbsolute(other.m_ShowMonthAbsolute), m_PreShowCount(other.m_PreShowCount),
      m_PostShowCount(other.m_PostShowCount), m_KeepTodayInPlace(other.m_KeepTodayInPlace),
      m_ShowPreExDays(other.m_ShowPreExDays), m_ShowPostExDays(other.m_ShowPostExDays),
      m_SeparateEvents(other.m_SeparateEvents), m_DayCache(std::make_unique<CDayItemsCache>())
{
    m_Appearances = other.m_Appearances;
    m_Categories = other.m_Categories;
}

// Defined here, where DayItemsCache.h is included, because the unique_ptr needs the complete type
// to destroy the cache.
CItemCalendar::~CItemCalendar() = default;

// Stores the two flags and nothing else; clearing the kept layers and marking the item dirty is
// done by Set after it calls this.
void CItemCalendar::SetAbbreviate(bool shortNames, bool firstLetterOnly)
{
    m_ShortNames = shortNames;
    m_FirstLetterOnly = firstLetterOnly;
}

// The month follows the displayed month of the context, moved or replaced by the showmonth
// setting. FetchPassDays and Walk both ask here, so the days fetched and the days walked belong to
// the same month.
wxDateTime CItemCalendar::GetShownMonth() const
{
    return GetShowMonthDate(m_ShowMonth, m_ShowMonthAbsolute, CItemMonth::GetDisplayedMonth(Context()));
}

// ---- Keys ------------------------------------------------------------------------------------------

void CItemCalendar::Set(const wxString& key, const wxString& value)
{
    // Keys are compared in lower case, but a key that nothing here claims goes on to CItem as it
    // was written.
    const wxString k = key.Lower();
    const bool on = CUtil::StringToInt(value) != 0;
    if (k == wxS("layout"))
    {
        // Stays at -1 when no name matches; the layout in use is then kept and Set returns before
        // anything is cleared or marked dirty.
        int layout = -1;
        for (int i = 0; i < 4; ++i)
            if (value.IsSameAs(LAYOUT_NAMES[i], false)) layout = i;
        if (layout < 0)
        {
            LogWarning(wxS("No such layout: \"%s\"."), value);
            return;
        }
        m_Layout = layout;
    }
    else if (k == wxS("coords"))
        m_Coords = CUtil::StringToIntArray(value);
    else if (k == wxS("showmonth"))
        CItemMonth::ParseShowMonth(value, m_ShowMonth, m_ShowMonthAbsolute);
    else if (k == wxS("preshowcount"))
        m_PreShowCount = CUtil::StringToInt(value);
    else if (k == wxS("postshowcount"))
        m_PostShowCount = CUtil::StringToInt(value);
    else if (k == wxS("keeptodayinplace"))
        m_KeepTodayInPlace = on;
    else if (k == wxS("exdays.showpreexdays"))
        m_ShowPreExDays = on;
    else if (k == wxS("exdays.showpostexdays"))
        m_ShowPostExDays = on;
    else if (k == wxS("events.separate"))
        m_SeparateEvents = on;
    else if (k == wxS("weekdays.abbreviate"))
    {
        // A bit mask: 1 asks for short names, 2 for the first letter only, and 3 sets both flags.
        const int n = CUtil::StringToInt(value);
        SetAbbreviate((n & 1) != 0, (n & 2) != 0);
    }
    else
    {
        // The exact keys above must be tested before this search, since "exdays.showpreexdays"
        // also begins with a group prefix and would otherwise end up among the appearance
        // settings.
        bool found = false;
        for (const auto& entry : GROUP_PREFIXES)
        {
            if (!k.StartsWith(entry.prefix)) continue;
            // The group sees only what follows the prefix, in lower case: "today.x" arrives as "x"
            // for GROUP_TODAY.
            m_Appearances.Set(entry.group, k.Mid(wxStrlen(entry.prefix)), value);
            found = true;
            break;
        }
        if (!found)
        {
            CItem::Set(key, value);
            return;
        }
    }
    m_KeptLayers.clear(); // the layers may change with any key
    SetDirty();
}

// Mirrors Set: exact keys first, then the group prefixes, then CItem with the key as written. The
// order matters for the same reason as there.
wxString CItemCalendar::Get(const wxString& key)
{
    const wxString k = key.Lower();
    if (k == wxS("layout")) return LAYOUT_NAMES[m_Layout];
    if (k == wxS("coords")) return CUtil::IntArrayToString(m_Coords);
    if (k == wxS("showmonth")) return CItemMonth::ShowMonthToString(m_ShowMonth, m_ShowMonthAbsolute);
    if (k == wxS("preshowcount")) return wxString::Format(wxS("%i"), m_PreShowCount);
    if (k == wxS("postshowcount")) return wxString::Format(wxS("%i"), m_PostShowCount);
    if (k == wxS("keeptodayinplace")) return Flag(m_KeepTodayInPlace);
    if (k == wxS("exdays.showpreexdays")) return Flag(m_ShowPreExDays);
    if (k == wxS("exdays.showpostexdays")) return Flag(m_ShowPostExDays);
    if (k == wxS("events.separate")) return Flag(m_SeparateEvents);
    if (k == wxS("weekdays.abbreviate")) return m_ShortNames ? wxS("1") : m_FirstLetterOnly ? wxS("2") : wxS("0");
    for (const auto& entry : GROUP_PREFIXES)
        if (k.StartsWith(entry.prefix)) return m_Appearances.Get(entry.group, k.Mid(wxStrlen(entry.prefix)));
    return CItem::Get(key);
}

// ---- Geometry --------------------------------------------------------------------------------------

wxDateTime CItemCalendar::GridFirstDay(const wxDateTime& shownMonth, int firstWeekday, int preShowCount,
                                       bool keepTodayInPlace, const wxDateTime& now)
{
    // The count starts from the very day of shownMonth, so callers have to pass the first of a
    // month. Without keepTodayInPlace the result is the start of the week holding that day, moved
    // back by preShowCount weeks.
    wxDateTime first = DayOf(shownMonth);
    const int weekday = static_cast<int>(first.GetWeekDay());
    // The second modulo keeps the step within 0 to 6 when the weekday lies before firstWeekday.
    // With weeks starting on Monday (1), a month that begins on Sunday (0) gives -1, then 6, so
    // the grid starts six days earlier. A month that begins on Wednesday (3) gives 2.
    CUtil::SubtractDays(first, ((weekday - firstWeekday) % 7 + 7) % 7);
    CUtil::SubtractDays(first, 7 * preShowCount);
    if (keepTodayInPlace && now.IsValid())
    {
        // Whole weeks from the first day to now, floored: for a month after today's the difference is
        // negative, and rounding it toward zero would put today a row too early.
        const int minutes = (now - first).GetMinutes();
        // For a grid starting on Monday 29 April and a now of noon on Saturday 20 April, the
        // difference is -8.5 days, which floors to -2 weeks. The grid then moves to Monday 15
        // April, the week that holds the 20th.
        const int weeks = FloorDiv(minutes, MINUTES_PER_WEEK);
        // Puts the week of now into row preShowCount, counted from 0. With one extra row before a
        // May grid, first is 22 April; on 15 May three whole weeks have passed, so first moves by
        // 3 - 1 = 2 weeks to 6 May and today falls in row 1.
        CUtil::AddDays(first, 7 * (weeks - preShowCount));
    }
    return first;
}

// Weeks are counted from Monday whatever first weekday the grid uses, so the number depends on
// which day of the row is passed in.
int CItemCalendar::IsoWeekNumber(const wxDateTime& date)
{
    return static_cast<int>(date.GetWeekOfYear(wxDateTime::Monday_First));
}

// The year is compared as well, so January of one year does not match January of the next.
bool CItemCalendar::IsInMonth(const wxDateTime& day, const wxDateTime& shownMonth)
{
    return day.GetYear() == shownMonth.GetYear() && day.GetMonth() == shownMonth.GetMonth();
}

// The skin name and window id select the settings. Without a configuration or a window the default
// filter applies. Draw and CreateTooltips build it anew for each pass, so they work with the
// settings of that moment.
ComponentFilter CItemCalendar::MakeFilter() const
{
    const CConfig* config = Context().Settings();
    if (!config || !m_Window) return ComponentFilter();
    return ComponentFilter::FromSettings(*config, m_Window->GetSkinName(), m_Window->Id);
}

std::vector<ComponentEntry*> CItemCalendar::GetDayItems(const wxDateTime& day, const ComponentFilter& filter) const
{
    // During a pass the days are already in m_PassDays, and filter is then not looked at: those
    // lists were made with the filter given to FetchPassDays. Outside a pass the map is empty and
    // the store is queried.
    const auto fetched = m_PassDays.find(Recurrence::InstantOf(day));
    if (fetched != m_PassDays.end()) return *fetched->second;
    std::vector<ComponentEntry*> items;
    const CWindowHost* host = Context().Host();
    CComponentStore* store = host ? host->GetComponentStore() : nullptr;
    // Without a host or a store a day simply has no items.
    if (!store) return items;
    store->GetItems(items, day, EVENTS_OF_DAY | TODOS_OF_DAY, &filter);
    return items;
}

// Has to name the same range that Walk goes through, otherwise cells would fall back to a store
// query each. It may include days that Walk later hides, such as those of neighbouring months.
void CItemCalendar::GetWalkedDays(const wxDateTime& shownMonth, wxDateTime& first, int& count) const
{
    if (m_Layout == LAYOUT_GRID)
    {
        // Six rows hold any month whatever weekday it starts on; the two counts add to that or
        // take away. One extra row before gives 7 rows and 49 days, while a sum of zero or less
        // gives no days, as in Walk.
        const int weekRows = 6 + m_PreShowCount + m_PostShowCount;
        const int firstWeekday = Settings().FirstWeekday();
        first = GridFirstDay(shownMonth, firstWeekday, m_PreShowCount, m_KeepTodayInPlace, CUtil::Now());
        count = weekRows > 0 ? 7 * weekRows : 0;
        return;
    }
    first = DayOf(shownMonth);
    count = std::min(31, static_cast<int>(wxDateTime::GetNumberOfDays(shownMonth.GetMonth(), shownMonth.GetYear())));
}

// Gets all days of the walk in one request and keys them by instant for GetDayItems and VisitCell.
// It has to run before Walk when drawing or noting tooltips, and the caller empties the map after
// the pass.
void CItemCalendar::FetchPassDays(const ComponentFilter& filter)
{
    // Cleared before the store is checked, so an early return leaves no days of an earlier pass
    // behind.
    m_PassDays.clear();
    const CWindowHost* host = Context().Host();
    CComponentStore* store = host ? host->GetComponentStore() : nullptr;
    if (!store) return;
    wxDateTime first;
    int count = 0;
    GetWalkedDays(GetShownMonth(), first, count);
    for (const CDayItemsCache::Day& day : m_DayCache->Get(*store, first, count, EVENTS_OF_DAY | TODOS_OF_DAY, filter))
        m_PassDays.emplace(day.first, day.second);
}

// Does the work of one visible day in the current mode. True means that the day under the point
// was found and stops the walk; drawing and tooltips return false so that the remaining days are
// visited too.
bool CItemCalendar::VisitCell(Mode mode, const wxDateTime& day, const wxDateTime& shownMonth, wxImage* image,
                              const wxRect& cell, const wxPoint& point, wxDateTime* hit)
{
    switch (mode)
    {
    case MODE_DRAW:
        if (image) CollectDay(day, shownMonth, *image, cell);
        return false;
    case MODE_TOOLTIP:
    {
        // Looks into the fetched list directly to avoid copying it just to see whether it is
        // empty. The fallback for a day that was not fetched dereferences m_PassFilter, so the
        // caller must set it before a tooltip walk.
        const auto fetched = m_PassDays.find(Recurrence::InstantOf(day));
        if (fetched != m_PassDays.end() ? !fetched->second->empty() : !GetDayItems(day, *m_PassFilter).empty())
            m_TipCells.push_back({day, cell, false});
        return false;
    }
    case MODE_HITTEST:
        if (!cell.Contains(point)) return false;
        if (hit) *hit = DayOf(day);
        return true;
    }
    return false;
}

// Drawing, tooltips and hit testing share this one walk, so a click or a tooltip meets exactly the
// cell that was drawn. The result is the union of the drawn areas and stays empty in the other two
// modes. New geometry belongs here rather than in one of the callers.
wxRect CItemCalendar::Walk(Mode mode, wxImage* image, const wxPoint& point, wxDateTime* hit)
{
    const CWindowSettings settings = Settings();
    const wxDateTime shownMonth = GetShownMonth();
    const bool draw = mode == MODE_DRAW && image;
    const bool names = m_Appearances.HasVisible(GROUP_WEEKDAYS);
    wxRect drawn;
    // Empty rectangles are ignored, and the first real one replaces the empty start value, so the
    // area does not stretch to a corner where nothing was drawn.
    const auto unite = [&drawn](const wxRect& rect)
    {
        if (rect.IsEmpty()) return;
        drawn = drawn.IsEmpty() ? rect : drawn.Union(rect);
    };
    const auto weekdayName = [this](int weekday)
    { return CUtil::GetWeekdayName(weekday, m_ShortNames, m_FirstLetterOnly, true); };

    if (m_Layout == LAYOUT_GRID)
    {
        const bool numbers = m_Appearances.HasVisible(GROUP_WEEKNUMS);
        const bool exDays = m_Appearances.HasVisible(GROUP_EXDAYS);
        // Week numbers take the leftmost column, which moves the days one column to the right and
        // makes all columns narrower.
        const int columns = numbers ? 8 : 7;
        const int weekRows = 6 + m_PreShowCount + m_PostShowCount;
        // A negative count that leaves no week row shows nothing.
        if (weekRows <= 0) return drawn;
        const int rows = weekRows + (names ? 1 : 0);
        // Whole pixels only: a width of 200 with 7 columns gives 28 each and leaves 4 pixels at
        // the right edge unused. The same holds for the rows at the bottom.
        const int columnWidth = Rect.width / columns;
        const int rowHeight = Rect.height / rows;
        const int firstWeekday = settings.FirstWeekday();
        const wxDateTime first =
            GridFirstDay(shownMonth, firstWeekday, m_PreShowCount, m_KeepTodayInPlace, CUtil::Now());
        const int firstColumn = numbers ? 1 : 0;
        const int firstRow = names ? 1 : 0;

        if (draw && names)
        {
            const CAppearanceArray layers = m_Appearances.GetVisible(GROUP_WEEKDAYS);
            for (int column = firstColumn; column < columns; ++column)
            {
                // Wraps around after Saturday: with weeks starting on Monday (1) the seventh day
                // column gives (1 + 6) % 7 = 0, Sunday. The number handed on with the name is one
                // higher, 1 for Sunday to 7 for Saturday.
                const int weekday = (firstWeekday + column - firstColumn) % 7;
                const wxRect cell(Rect.x + column * columnWidth, Rect.y, columnWidth, rowHeight);
                unite(DrawAppearances(weekdayName(weekday), weekday + 1, *image, layers, cell));
            }
        }
        if (draw && numbers)
        {
            const CAppearanceArray layers = m_Appearances.GetVisible(GROUP_WEEKNUMS);
            const int delta = settings.WeekNumberDelta();
            // Two dates run side by side: reference, shifted by the configured number of weeks,
            // yields the printed number, while rowStart stays on the real first day of the row and
            // decides where the numbers end.
            wxDateTime reference = first;
            CUtil::AddDays(reference, 7 * delta);
            wxDateTime rowStart = first;
            const bool allRows = exDays && m_ShowPostExDays;
            for (int row = firstRow; row < rows; ++row)
            {
                // On 31 December of a leap year the reference moves on to 1 January and stays a
                // day later for the rows that follow. Sunday 31 December 2000 would count as week
                // 52; 1 January 2001 gives week 1.
                if (reference.GetDayOfYear() == 366) CUtil::AddDays(reference, 1);
                const int number = IsoWeekNumber(reference);
                const wxRect cell(Rect.x, Rect.y + row * rowHeight, columnWidth, rowHeight);
                unite(DrawAppearances(wxString::Format(wxS("%i"), number), number, *image, layers, cell));
                CUtil::AddDays(reference, 7);
                CUtil::AddDays(rowStart, 7);
                // rowStart already points to the next row here. Unless days after the month are
                // shown, the numbers stop when that row begins in another month: for a May grid
                // starting on 29 April, the fifth step reaches 3 June, so five numbers are drawn.
                if (!allRows && rowStart.GetMonth() != shownMonth.GetMonth()) break;
            }
        }
        // Year and month in one number make the comparisons below hold across a year's end: 202412
        // is less than 202501.
        const int shown = MonthKey(shownMonth);
        // The day advances in the loop header together with the column, so hidden cells skipped by
        // continue still use up their date.
        wxDateTime day = first;
        for (int row = firstRow; row < rows; ++row)
            for (int column = firstColumn; column < columns; ++column, CUtil::AddDays(day, 1))
            {
                const int month = MonthKey(day);
                // With the outside days visible, a later month needs m_ShowPostExDays and an
                // earlier one m_ShowPreExDays; the shown month passes both tests. For 202405, a
                // day of 202404 fails only the second test when earlier days are off. A hidden day
                // is neither drawn nor hit and gets no tooltip.
                const bool visible = exDays
                                         ? (m_ShowPostExDays || month <= shown) && (m_ShowPreExDays || month >= shown)
                                         : month == shown;
                if (!visible) continue;
                const wxRect cell(Rect.x + column * columnWidth, Rect.y + row * rowHeight, columnWidth, rowHeight);
                if (VisitCell(mode, day, shownMonth, image, cell, point, hit)) return drawn;
            }
    }
    else
    {
        wxDateTime day = DayOf(shownMonth);
        const int monthDays = wxDateTime::GetNumberOfDays(shownMonth.GetMonth(), shownMonth.GetYear());
        // Fetched once ahead of the loop, as the same layers serve every day, and left empty when
        // no names are to be drawn.
        const CAppearanceArray nameLayers =
            names && draw ? m_Appearances.GetVisible(GROUP_WEEKDAYS) : CAppearanceArray();
        for (int i = 0; i < monthDays && i < 31; ++i, CUtil::AddDays(day, 1))
        {
            wxRect cell;
            wxRect nameCell;
            if (m_Layout == LAYOUT_VERTICAL)
            {
                // Always divided by 31, whatever the length of the month, so a day keeps its place
                // from month to month and the places after a shorter month stay blank. Names, when
                // visible, take the left half.
                const int rowHeight = Rect.height / 31;
                const int width = names ? Rect.width / 2 : Rect.width;
                const int y = Rect.y + i * rowHeight;
                nameCell = wxRect(Rect.x, y, width, rowHeight);
                cell = wxRect(names ? Rect.x + width : Rect.x, y, width, rowHeight);
            }
            else if (m_Layout == LAYOUT_HORIZONTAL)
            {
                // The same division by 31 as in the vertical layout, here across the width, with
                // the names in the upper half.
                const int columnWidth = Rect.width / 31;
                const int height = names ? Rect.height / 2 : Rect.height;
                const int x = Rect.x + i * columnWidth;
                nameCell = wxRect(x, Rect.y, columnWidth, height);
                cell = wxRect(x, names ? Rect.y + height : Rect.y, columnWidth, height);
            }
            else
            {
                // A day without a coordinate pair sits at the item's corner.
                const size_t at = 2 * static_cast<size_t>(i);
                // Pairs are offsets from the item's corner: the third day (i = 2) reads elements 4
                // and 5. Each cell has the full size of the item, so neighbouring cells can
                // overlap, and then the earlier day wins a hit test.
                const int x = at + 1 < m_Coords.size() ? m_Coords[at] : 0;
                const int y = at + 1 < m_Coords.size() ? m_Coords[at + 1] : 0;
                cell = wxRect(Rect.x + x, Rect.y + y, Rect.width, Rect.height);
            }
            // The free layout computes no name cell, so weekday names are left out there.
            if (draw && names && m_Layout != LAYOUT_FREE)
            {
                const int weekday = static_cast<int>(day.GetWeekDay());
                unite(DrawAppearances(weekdayName(weekday), weekday + 1, *image, nameLayers, nameCell));
            }
            if (VisitCell(mode, day, shownMonth, image, cell, point, hit)) return drawn;
        }
    }
    // VisitCell adds nothing to the drawn area itself; the part belonging to the days comes from
    // this call, which therefore has to follow the last visited cell.
    if (draw) unite(DrawDayRecords(*image));
    return drawn;
}

// Sets up the state of one pass, fetches the days, walks them and takes the state down again. The
// filter, the layer map and the time are reached through members during the walk and are valid
// only until it ends.
wxRect CItemCalendar::Draw(wxImage& target, bool)
{
    const ComponentFilter filter = MakeFilter();
    // The layers kept from earlier passes hold while the store has not changed: an item's category
    // layers follow from its component and calendars alone.
    const CWindowHost* host = Context().Host();
    const CComponentStore* store = host ? host->GetComponentStore() : nullptr;
    const uint64_t stamp = store ? store->GetChangeCount() : 0;
    // The limit is checked between passes only: a pass may grow the map beyond it, and the next
    // one then starts from an empty map.
    if (!store || stamp != m_KeptLayersStamp || m_KeptLayers.size() > MAX_KEPT_LAYERS) m_KeptLayers.clear();
    m_KeptLayersStamp = stamp;
    m_PassFilter = &filter;
    m_PassLayers = &m_KeptLayers;
    m_PassNow = CUtil::Now();
    FetchPassDays(filter);
    const wxRect drawn = Walk(MODE_DRAW, &target, wxPoint(), nullptr);
    // The filter is a local variable, so the pointer must not survive this call.
    m_PassFilter = nullptr;
    m_PassLayers = nullptr;
    m_PassNow = wxDateTime();
    m_PassDays.clear();
    // Without a store there is no change count that could tell when the layers go stale, so none
    // are kept.
    if (!store) m_KeptLayers.clear();
    return drawn;
}

// Only notes which cells have items; the tooltips themselves are made in GetTooltip when the mouse
// first reaches a cell. This spares a month of tooltips that may never be seen. Old cells are
// dropped first, even when there is no tooltip window.
void CItemCalendar::CreateTooltips()
{
    m_TipCells.clear();
    const CWindowHost* host = Context().Host();
    if (!host || !host->GetTooltipWindow()) return;
    const ComponentFilter filter = MakeFilter();
    // Needed by VisitCell in tooltip mode, and reset below because it points to a local variable.
    m_PassFilter = &filter;
    FetchPassDays(filter);
    Walk(MODE_TOOLTIP, nullptr, wxPoint(), nullptr);
    m_PassFilter = nullptr;
    m_PassDays.clear();
}

// The noted cells hold plain pointers to tooltips owned by m_Tooltips, so they must not outlive
// them.
void CItemCalendar::ClearTooltips()
{
    CItem::ClearTooltips();
    m_TipCells.clear();
}

CTooltip* CItemCalendar::GetTooltip(const wxPoint& point)
{
    // The first cell in the walk's order that holds the point and has a tooltip (cells of the free layout
    // may overlap).
    for (TipCell& tip : m_TipCells)
    {
        if (!tip.cell.Contains(point)) continue;
        // The flag is set before the attempt, so a day that yields no tooltip is not tried again
        // on each later call. The search then goes on to the next cell under the point, and
        // finally to the tooltip of the item itself.
        if (!tip.made)
        {
            tip.made = true;
            tip.tooltip = MakeDayTooltip(tip.day, tip.cell);
        }
        if (tip.tooltip) return tip.tooltip;
    }
    return CItem::GetTooltip(point);
}

// Runs outside a pass, when m_PassDays is empty, so GetDayItems asks the store with a fresh
// filter. Null means no tooltip window, no items or nothing created.
CTooltip* CItemCalendar::MakeDayTooltip(const wxDateTime& day, const wxRect& cell)
{
    const CWindowHost* host = Context().Host();
    if (!host || !host->GetTooltipWindow()) return nullptr;
    // The day's items now: a change of the store since the cells were noted redrew the calendar, which
    // noted them again.
    const std::vector<ComponentEntry*> entries = GetDayItems(day, MakeFilter());
    if (entries.empty()) return nullptr;
    std::unique_ptr<CTooltip> tip =
        CItemListTooltip::CreateTooltip(host->GetTooltipWindow(), entries, m_Window, cell, day);
    if (!tip) return nullptr;
    // m_Tooltips takes ownership. The returned pointer stays valid when further tooltips are
    // added, because only the unique_ptr may move, not the tooltip it holds.
    m_Tooltips.push_back(std::move(tip));
    return m_Tooltips.back().get();
}

// The date stays invalid when the point meets no visible day, for example on a weekday name, a
// week number or a hidden day of a neighbouring month. Callers have to check IsValid.
wxDateTime CItemCalendar::HitTest(const wxPoint& point)
{
    wxDateTime day;
    Walk(MODE_HITTEST, nullptr, point, &day);
    return day;
}

// ---- Mouse -----------------------------------------------------------------------------------------

EventResult CItemCalendar::OnMouseWheel(wxMouseEvent& event)
{
    const int months = Settings().CalendarWheelScroll();
    wxDateTime date = CItemMonth::GetDisplayedMonth(Context());
    // A positive rotation goes forward by the configured number of months, anything else back.
    // Adding months keeps the date within the target month: 31 January plus one month becomes the
    // last day of February.
    date += wxDateSpan::Months(event.GetWheelRotation() >= 1 ? months : -months);
    if (CWindowHost* host = Context().Host()) host->SetDisplayDate(date);
    // The displayed month is kept by the host and not by this item, so everything is updated.
    return EVENT_RESULT_UPDATE_ALL;
}

// Returns a menu only for a day with items. For a point off the days or an empty day it returns
// null, but the menu context is set in each case, so that a menu that follows works with the right
// day.
std::unique_ptr<wxMenu> CItemCalendar::CreateContextMenu(const wxPoint& point, wxString& title)
{
    const wxDateTime day = HitTest(point);
    CAppRequests* requests = Context().Requests();
    const wxString skin = m_Window ? m_Window->GetSkinName() : wxString();
    if (!day.IsValid())
    {
        // The main menu follows: its new event gets no day and no earlier day's items stay behind.
        if (requests) requests->SetMenuContext(skin, Id, {}, &day);
        return nullptr;
    }
    std::vector<ComponentEntry*> items = GetDayItems(day, MakeFilter());
    // Ids 200 + i and 300 + i run into the next command ranges past the hundredth item.
    if (items.size() > MAX_MENU_ITEMS) items.resize(MAX_MENU_ITEMS);
    // Set after the list was cut and before the empty check: the position in a command id then
    // matches the list handed over, and an empty day is still made known.
    if (requests) requests->SetMenuContext(skin, Id, items, &day);
    if (items.empty()) return nullptr;

    const bool plain = Settings().DisableTextFormatting();
    std::unique_ptr<wxMenu> menu = requests ? requests->NewContextMenu() : nullptr;
    // Without requests, or when they supply no menu, a plain one is used.
    if (!menu) menu = std::make_unique<wxMenu>();
    // Held by a plain pointer until AppendSubMenu below hands it over to the menu, which then
    // deletes it.
    auto* deleteMenu = new wxMenu;
    for (size_t i = 0; i < items.size(); ++i)
    {
        icalcomponent* component = items[i] ? items[i]->component : nullptr;
        // An entry without a component still gets a row, labelled "*Empty*". Skipping it would
        // shift nothing in the ids, but the item could no longer be reached from the menu.
        wxString label = component ? CUtil::GetComponentTitle(component, true, !plain) : wxString();
        if (label.empty()) label = _("*Empty*");
        const int index = static_cast<int>(i);
        menu->Append(ID_MENU_OPEN_ITEM_FIRST + index, wxString::Format(_("Edit \"%s\""), label));
        deleteMenu->Append(ID_MENU_DELETE_ITEM_FIRST + index, label);
    }
    deleteMenu->AppendSeparator();
    deleteMenu->Append(ID_MENU_DELETE_ITEMS, _("Delete all"));
    menu->AppendSeparator();
    menu->Append(wxID_NEW, _("New event"));
    menu->AppendSeparator();
    menu->AppendSubMenu(deleteMenu, _("Delete"));
    title = _("Events");
    return menu;
}

// A double click on a day with items opens its menu, one on an empty day starts a new event there,
// and one outside the days does nothing.
EventResult CItemCalendar::OnLeftDClick(wxMouseEvent& event)
{
    const wxPoint point = event.GetPosition();
    wxString title;
    std::unique_ptr<wxMenu> menu = CreateContextMenu(point, title);
    if (menu)
    {
        if (m_Window)
        {
            const wxSize scaled = CWindowBase::ScaleSize(point.x, point.y, m_Window, false);
            // PopupMenu returns only after the menu is closed and does not take ownership, so the
            // unique_ptr may release it afterwards.
            m_Window->PopupMenu(menu.get(), scaled.x, scaled.y);
        }
        return EVENT_RESULT_NONE;
    }
    // A null menu stands for both an empty day and a point off the days; the second hit test tells
    // them apart.
    const wxDateTime day = HitTest(point);
    if (day.IsValid())
        if (CAppRequests* requests = Context().Requests()) requests->NewEvent(&day);
    return EVENT_RESULT_NONE;
}
