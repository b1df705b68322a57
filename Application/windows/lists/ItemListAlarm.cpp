// Skin items: CItemListAlarm, the alarm window's list (rows of the due alarms, double click, menu).
#include "windows/lists/ItemListAlarm.h"
#include "windows/shell/AppRequests.h"

#include "CalendarHandler.h"
#include "core/Config.h"
#include "core/MenuIds.h"
#include "core/Util.h"
#include "data/ComponentStore.h"
#include "windows/lists/EventListContent.h"
#include "windows/lists/ItemListEvent.h"
#include "windows/special/WindowAlarm.h"
#include "windows/shell/WindowHost.h"

#include <libical/ical.h>
#include <wx/intl.h>
#include <wx/menu.h>

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace
{
constexpr int MINUTES_PER_DAY = 1440;

/// The per-window settings the list reads (the defaults without settings).
struct AlarmListSettings
{
    bool showStartTime = true;
    bool showEndTime = true;
    bool showLocation = true;
    bool showCalendar = false;
    bool showDueToEvent = true;
    bool addYears = true;
    bool showFullSummary = false;

    explicit AlarmListSettings(const CWindowBase* window)
    {
        if (!window) return;
        const CWindowSettings settings = window->Settings();
        showStartTime = settings.AlarmShowStartTime();
        showEndTime = settings.AlarmShowEndTime();
        showLocation = settings.AlarmShowLocation();
        showCalendar = settings.AlarmShowCalendar();
        showDueToEvent = settings.AlarmShowDueToEvent();
        addYears = settings.AddYears();
        showFullSummary = settings.ShowFullEventSummary();
    }
};

/// One due alarm while the rows are built.
struct AlarmListEntry
{
    wxDateTime Time;                 ///< the entry's alarm target; invalid when unset
    ComponentEntry* Entry = nullptr; ///< the store's entry, not owned
};

/// Time ascending; an invalid time after every valid one.
bool EarlierAlarmFirst(const AlarmListEntry& a, const AlarmListEntry& b)
{
    if (!a.Time.IsValid() || !b.Time.IsValid()) return a.Time.IsValid() && !b.Time.IsValid();
    return a.Time.IsEarlierThan(b.Time);
}

/// The end of the component (DTEND, or DTSTART plus DURATION); a null time without either.
icaltimetype ComponentEnd(icalcomponent* component)
{
    if (!icalcomponent_get_first_property(component, ICAL_DTEND_PROPERTY) &&
        !icalcomponent_get_first_property(component, ICAL_DURATION_PROPERTY))
        return icaltime_null_time();
    return icalcomponent_get_dtend(component);
}

/// The item row's text of a due alarm (empty: the alarm gets no rows).
wxString ItemText(const AlarmListEntry& record, const AlarmListSettings& settings)
{
    icalcomponent* component = record.Entry->component;
    wxString text;
    const icaltimetype start = icalcomponent_get_dtstart(component);
    if (settings.showStartTime && !icaltime_is_null_time(start) && !start.is_date)
    {
        text += CUtil::FormatTime(CUtil::IcalToDateTime(start));
        const icaltimetype end = ComponentEnd(component);
        if (settings.showEndTime && !icaltime_is_null_time(end) && icaltime_compare(end, start) != 0)
            text += wxS(" - ") + CUtil::FormatTime(CUtil::IcalToDateTime(end));
        text += wxS(' ');
    }
    const wxString title = CUtil::GetComponentTitle(component, false, false);
    text += title;
    if (!title.empty() && settings.addYears) text += CComponentStore::GetAnniversaryText(record.Entry, record.Time);
    CUtil::ExpandDateTags(text, record.Time);
    wxString location;
    if (settings.showLocation && CUtil::GetTextProperty(component, ICAL_LOCATION_PROPERTY, location) &&
        !location.empty())
        text += wxS(" (") + location + wxS(")");
    if (settings.showCalendar)
    {
        wxString names;
        for (const CCalendarHandler* calendar : record.Entry->calendars)
        {
            if (!calendar) continue;
            if (!names.empty()) names += wxS(", ");
            names += calendar->id;
        }
        text += wxS(" [") + names + wxS("]");
    }
    return text;
}

bool IsEvent(const ComponentEntry* entry)
{
    return entry && entry->component && icalcomponent_isa(entry->component) == ICAL_VEVENT_COMPONENT;
}

/// The header texts of one pass over the due alarms at one time. Hundreds of due alarms share few days and
/// few distances from now: each text is made once (the translations behind them are slow to look up).
class HeaderTexts
{
public:
    HeaderTexts(const CWindowBase* window, const wxDateTime& now, bool showDue)
        : m_Settings(EventListSettings::Read(window)), m_Now(now), m_ShowDue(showDue)
    {
    }

    /// What the relative day of the target is told apart by: its day (the default header names the day
    /// alone; a format of the user's may show the time as well). It stays while the target does.
    wxLongLong_t DayKey(const wxDateTime& target) const
    {
        const wxDateTime day = target.IsValid() && m_Settings.headerFormat.empty() ? target.GetDateOnly() : target;
        return day.IsValid() ? day.GetValue().GetValue() : 0;
    }

    /// The relative day of the target (of that DayKey) and, when shown, how far it is due or overdue.
    wxString For(const wxDateTime& target, wxLongLong_t dayKey, bool allDay)
    {
        auto relative = m_DayNames.find(dayKey);
        if (relative == m_DayNames.end())
            relative = m_DayNames.emplace(dayKey, CEventListContent::FormatRelativeDate(target, m_Settings)).first;
        if (!m_ShowDue) return relative->second;
        // The due text depends on the whole minutes between now and the target, and on allDay.
        const wxLongLong_t minutes = (target.GetValue() - m_Now.GetValue()).GetValue() / 1000 / 60;
        const auto key = std::make_tuple(minutes, allDay, target.IsEarlierThan(m_Now));
        auto due = m_DueTexts.find(key);
        if (due == m_DueTexts.end())
            due = m_DueTexts.emplace(key, CItemListAlarm::FormatDue(target, m_Now, allDay)).first;
        return relative->second + due->second;
    }

private:
    const EventListSettings m_Settings;
    const wxDateTime m_Now;
    const bool m_ShowDue;
    std::unordered_map<wxLongLong_t, wxString> m_DayNames;
    std::map<std::tuple<wxLongLong_t, bool, bool>, wxString> m_DueTexts;
};

/// " %i " and the unit word (nothing for 0).
wxString SpanPart(int n, const wxString& word)
{
    if (n == 0) return wxString();
    return wxString::Format(wxS(" %i "), n) + word;
}
} // namespace

CItemListAlarm::CItemListAlarm(CSkin* skin, CWindowContainer* window)
    : CItemListHeaded(skin, window, TEMPLATE_COUNT, TEMPLATE_HEADER, TEMPLATE_ITEM)
{
}

CItemListAlarm::CItemListAlarm(const CItemListAlarm& other) : CItemListHeaded(other) {}

std::unique_ptr<CItem> CItemListAlarm::Clone() const { return std::make_unique<CItemListAlarm>(*this); }

wxString CItemListAlarm::FormatSpan(int minutes, bool allDay, bool overdue)
{
    if (allDay && !overdue) minutes += MINUTES_PER_DAY - 1; // a part of a day ahead counts as a day
    const int days = minutes / MINUTES_PER_DAY;
    wxString span = SpanPart(days, wxPLURAL("day", "days", days));
    if (!allDay)
    {
        const int hours = (minutes / 60) % 24;
        const int rest = minutes % 60;
        span += SpanPart(hours, wxPLURAL("hour", "hours", hours));
        span += SpanPart(rest, wxPLURAL("minute", "minutes", rest));
    }
    return span.Trim(false);
}

wxString CItemListAlarm::FormatDue(const wxDateTime& target, const wxDateTime& now, bool allDay)
{
    const wxLongLong difference = target.GetValue() - now.GetValue();
    // Milliseconds to seconds to minutes, each step truncating toward zero.
    int minutes = static_cast<int>(difference.GetValue() / 1000 / 60);
    const bool overdue = difference < 0;
    if (overdue) minutes = -minutes;
    const wxString format = overdue ? _(" (Overdue %s)") : _(" (Due in %s)");
    wxString text = format;
    text.Replace(wxS("%s"), FormatSpan(minutes, allDay, overdue));
    return text;
}

wxString CItemListAlarm::FormatSnooze(int minutes)
{
    const int days = minutes / MINUTES_PER_DAY;
    const int hours = (minutes / 60) % 24;
    const int rest = minutes % 60;
    const std::pair<int, wxString> units[] = {{days, wxPLURAL("day", "days", days)},
                                              {hours, wxPLURAL("hour", "hours", hours)},
                                              {rest, wxPLURAL("minute", "minutes", rest)}};
    wxString label = _("Snooze ");
    bool first = true;
    for (const auto& unit : units)
    {
        if (unit.first == 0) continue;
        if (!first) label += wxS(' ');
        label += wxString::Format(_("%i %s"), unit.first, unit.second);
        first = false;
    }
    return label;
}

void CItemListAlarm::Create()
{
    ClearRows();
    m_RowComponents.clear();
    const AlarmListSettings settings(m_Window);
    CComponentStore* store = Context().Store();
    auto* alarm = dynamic_cast<CWindowAlarm*>(m_Window);

    std::vector<AlarmListEntry> records;
    if (store && alarm)
        for (const wxString& uid : alarm->GetDueAlarms())
            if (ComponentEntry* entry = store->FindComponent(uid)) records.push_back({entry->alarmTarget, entry});
    std::stable_sort(records.begin(), records.end(), EarlierAlarmFirst);

    // The rows are made when they come into view: a calendar read for the first time may have thousands
    // of alarms due at once. While the window shows, the headers' texts follow the clock (RefreshDueTexts).
    const wxDateTime now = CUtil::Now();
    m_BuiltDay = now.GetDateOnly();
    m_DueHeaders.clear();
    HeaderTexts headerTexts(m_Window, now, settings.showDueToEvent);
    ReserveRows(3 * records.size());
    bool first = true;
    for (const AlarmListEntry& record : records)
    {
        icalcomponent* component = record.Entry->component;
        if (!component) continue;
        if (!first) AddSeparatorRow();
        first = false;
        const wxString text = ItemText(record, settings);
        if (text.empty()) continue;
        const wxString uid = record.Entry->key ? *record.Entry->key : CUtil::GetUID(component);

        if (RowDescription* header = AddRowDescription(TEMPLATE_HEADER, nullptr))
        {
            const bool task = icalcomponent_isa(component) == ICAL_VTODO_COMPONENT;
            const icaltimetype reference =
                task ? icalcomponent_get_due(component) : icalcomponent_get_dtstart(component);
            const bool allDay = reference.is_date != 0;
            const wxDateTime target = record.Time.IsValid() ? record.Time : CUtil::IcalToDateTime(reference);
            auto item = std::make_shared<RowItem>();
            item->uid = uid; // in the template's layers
            header->item = std::move(item);
            const wxLongLong_t dayKey = headerTexts.DayKey(target);
            SetDescriptionText(*header, headerTexts.For(target, dayKey, allDay));
            header->date = now;
            m_DueHeaders.push_back({GetRowCount() - 1, target, dayKey, allDay});
        }

        if (RowDescription* row = AddRowDescription(TEMPLATE_ITEM, record.Entry))
        {
            auto item = std::make_shared<RowItem>();
            item->uid = uid;
            // Items without category layers (most) keep the template's.
            const CAppearanceCopies categories = m_Categories.GetForComponent(m_Skin, record.Entry, APPEARANCE_TARGET);
            if (!categories.empty())
                item->layers = CAppearanceList::Merge(m_Appearances.GetVisible(TEMPLATE_ITEM),
                                                      CAppearanceList::Pointers(categories), -1);
            row->item = std::move(item);
            row->multiline = settings.showFullSummary;
            SetDescriptionText(*row, text);
            row->date = now;
        }
    }
    CItemList::Create();
}

CAlarmDueTexts::Result CItemListAlarm::RefreshDueTexts()
{
    const wxDateTime now = CUtil::Now();
    if (!m_BuiltDay.IsValid() || now.GetDateOnly() != m_BuiltDay) return Result::REBUILD;
    if (m_DueHeaders.empty()) return Result::KEPT;
    // A header that takes another number of lines moves the rows below it when it is made again, but a list
    // as tall as its rows would have to change its own height.
    if (m_Expressions[EXPR_Y2].text.empty() && m_Expressions[EXPR_H].text.empty()) return Result::REBUILD;
    HeaderTexts headerTexts(m_Window, now, AlarmListSettings(m_Window).showDueToEvent);
    std::vector<std::pair<size_t, wxString>> changed;
    for (const DueHeader& header : m_DueHeaders)
    {
        if (header.row >= m_Descriptions.size() || m_Descriptions[header.row].templateIndex != TEMPLATE_HEADER)
            return Result::REBUILD;
        const RowDescription& description = m_Descriptions[header.row];
        wxString text = headerTexts.For(header.target, header.dayKey, header.allDay);
        if (m_DescriptionTexts.compare(description.textAt, description.textLength, text.wx_str(), text.length()) != 0)
            changed.emplace_back(header.row, std::move(text));
    }
    if (changed.empty()) return Result::KEPT;
    ReplaceDescriptionTexts(changed);
    return Result::CHANGED;
}

EventResult CItemListAlarm::OnLeftDClick(wxMouseEvent& event)
{
    const CItemGroupItem* hit = GetRowAt(event.GetPosition());
    CAppRequests* requests = Context().Requests();
    if (!hit || !requests) return EVENT_RESULT_NONE;
    ComponentEntry* entry = FindStoreEntry(hit->GetUID());
    if (entry && entry->component) requests->OpenEditor(entry, nullptr);
    return EVENT_RESULT_NONE;
}

std::unique_ptr<wxMenu> CItemListAlarm::CreateContextMenu(const wxPoint& point, wxString& title)
{
    SetMenuContext({}, nullptr);
    wxDateTime date;
    ComponentEntry* entry = GetComponentAt(point, date);
    if (!entry) return nullptr;
    SetMenuContext({entry}, date.IsValid() ? &date : nullptr);
    if (!entry->component) return nullptr;

    std::unique_ptr<wxMenu> menu = NewMenu();
    menu->Append(ID_MENU_DISMISS_ALARM, _("Dismiss"));
    menu->AppendSeparator();
    int id = ID_MENU_SNOOZE_FIRST;
    if (const CConfig* config = Context().Settings())
        for (int minutes : config->SnoozeMinutes)
            if (minutes > 0 && id <= ID_MENU_SNOOZE_LAST) menu->Append(id++, FormatSnooze(minutes));
    menu->AppendSeparator();
    const bool event = IsEvent(entry);
    menu->Append(event ? ID_MENU_EDIT_EVENT : ID_MENU_EDIT_TASK, _("Edit..."));
    menu->AppendSeparator();
    menu->Append(event ? ID_MENU_DELETE_EVENT : ID_MENU_DELETE_TASK, _("Delete"));
    title = _("Alarm");
    return menu;
}
