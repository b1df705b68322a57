// Dialogs: CManagerItem, the cell texts and sort dates of one listed item.
#include "dialogs/ManagerItem.h"
#include "core/Util.h"
#include "data/ComponentStore.h"
#include "CalendarHandler.h"

#include <wx/intl.h>

#include <algorithm>

namespace
{
/// A time property of the item: its value as written (for its value type) and as a local time.
struct ItemTime
{
    icaltimetype source = icaltime_null_time();
    wxDateTime local; ///< invalid when the item has none or it is no valid date
};

ItemTime ReadTime(icalcomponent* item, icalproperty_kind kind)
{
    ItemTime time;
    icalproperty* property = icalcomponent_get_first_property(item, kind);
    if (!property) return time;
    time.source = icalvalue_get_datetime(icalproperty_get_value(property));
    if (!CUtil::GetDateTimeProperty(item, kind, time.local)) time.local = wxInvalidDateTime;
    return time;
}

/// A time the store has read already: valid, or none at all.
ItemTime Known(const wxDateTime& local, bool dateOnly)
{
    ItemTime time;
    if (!local.IsValid()) return time;
    time.local = local;
    time.source = icaltime_from_day_of_year(1, 2000); // any time that is not the null time
    time.source.is_date = dateOnly ? 1 : 0;
    return time;
}

/// DTSTART plus DURATION, written like DTSTART; the null time without both.
ItemTime StartPlusDuration(icalcomponent* item, const ItemTime& start)
{
    icalproperty* duration = icalcomponent_get_first_property(item, ICAL_DURATION_PROPERTY);
    if (!duration || icaltime_is_null_time(start.source) || !start.local.IsValid()) return ItemTime();
    ItemTime end = start;
    end.local += wxTimeSpan::Seconds(icaldurationtype_as_int(icalproperty_get_duration(duration)));
    return end;
}

wxString PropertyText(icalcomponent* item, icalproperty_kind kind)
{
    wxString text;
    CUtil::GetTextProperty(item, kind, text);
    return CUtil::RemoveLinkMarkup(text);
}

wxString RecurrenceText(icalcomponent* item)
{
    icalproperty* rule = icalcomponent_get_first_property(item, ICAL_RRULE_PROPERTY);
    if (!rule) return _("Single");
    switch (icalproperty_get_rrule(rule).freq)
    {
    case ICAL_DAILY_RECURRENCE: return _("Daily");
    case ICAL_WEEKLY_RECURRENCE: return _("Weekly");
    case ICAL_MONTHLY_RECURRENCE: return _("Monthly");
    case ICAL_YEARLY_RECURRENCE: return _("Yearly");
    default: return wxString();
    }
}

/// Seconds the first alarm's trigger lies from its anchor; false when the first VALARM is missing or
/// has no TRIGGER. An absolute trigger counts as no offset.
bool AlarmOffset(icalcomponent* item, int& seconds)
{
    icalcomponent* alarm = icalcomponent_get_first_component(item, ICAL_VALARM_COMPONENT);
    icalproperty* trigger = alarm ? icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY) : nullptr;
    if (!trigger) return false;
    const icaltriggertype value = icalproperty_get_trigger(trigger);
    seconds = icaltime_is_null_time(value.time) ? icaldurationtype_as_int(value.duration) : 0;
    return true;
}

wxString PriorityText(int priority)
{
    if (priority == 0) return _("None");
    if (priority < 5) return _("High");
    if (priority == 5) return _("Medium");
    return _("Low");
}

wxString StatusText(icalcomponent* item)
{
    switch (CComponentStore::GetTodoStatus(item))
    {
    case ICAL_STATUS_COMPLETED:
    {
        wxString text = _("Completed");
        wxDateTime completed;
        if (CUtil::GetDateTimeProperty(item, ICAL_COMPLETED_PROPERTY, completed))
            text += wxString::Format(wxS(" (%s)"), completed.Format(wxS("%x")));
        return text;
    }
    case ICAL_STATUS_CANCELLED: return _("Cancelled");
    case ICAL_STATUS_INPROCESS:
    {
        int percent = 0;
        CUtil::GetIntProperty(item, ICAL_PERCENTCOMPLETE_PROPERTY, percent);
        return _("In Progress") + wxString::Format(wxS(" (%i%%)"), percent);
    }
    default: return _("Needs Action");
    }
}
} // namespace

CManagerItem::CManagerItem(const ComponentEntry& entry, bool task, CManagerDateTexts& dateTexts)
    : m_Uid(entry.key ? *entry.key : CUtil::GetUID(entry.component)),
      m_Texts(task ? MANAGER_TODO_COLUMNS : MANAGER_EVENT_COLUMNS), m_Dates(m_Texts.size(), wxInvalidDateTime)
{
    m_Stamp = entry.GetContentStamp();
    m_Calendars.assign(entry.calendars.begin(), entry.calendars.end());
    icalcomponent* item = entry.component;
    if (!item) return;

    // The start and an event's end as the store read them once for the item (kept while it is unchanged).
    const EntryTexts& read = entry.Texts();
    const ItemTime start = Known(read.start, read.startIsDate);
    m_Texts[MANAGER_COLUMN_START] = FormatItemDate(start.source, start.local, dateTexts);
    m_Dates[MANAGER_COLUMN_START] = start.local;

    // The end of an event, or the due of a task; the alarm's anchor is the start, or the due as written.
    ItemTime end;
    ItemTime anchor = start;
    if (task)
    {
        anchor = ReadTime(item, ICAL_DUE_PROPERTY);
        end = icalcomponent_get_first_property(item, ICAL_DUE_PROPERTY) ? anchor : StartPlusDuration(item, start);
    }
    else
    {
        if (read.hasEnd) end = Known(read.end, read.endIsDate);
        // An all-day event's end is exclusive: its last day is the one before.
        if (end.source.is_date && end.local.IsValid()) CUtil::AddDays(end.local, -1);
    }
    m_Texts[MANAGER_COLUMN_END] = FormatItemDate(end.source, end.local, dateTexts);
    m_Dates[MANAGER_COLUMN_END] = end.local;

    int offset = 0;
    if (anchor.local.IsValid() && AlarmOffset(item, offset))
    {
        const wxDateTime alarm = anchor.local + wxTimeSpan::Seconds(offset);
        m_Texts[MANAGER_COLUMN_ALARM] = FormatItemDate(anchor.source, alarm, dateTexts);
        m_Dates[MANAGER_COLUMN_ALARM] = alarm;
    }

    m_Texts[MANAGER_COLUMN_SUMMARY] = PropertyText(item, ICAL_SUMMARY_PROPERTY);
    wxArrayString categories;
    CUtil::GetTextProperties(item, ICAL_CATEGORIES_PROPERTY, categories);
    wxString joined;
    for (const wxString& category : categories)
        joined += (joined.empty() ? wxString() : wxString(wxS("; "))) +
                  (category.empty() ? category : wxString(wxGetTranslation(category)));
    m_Texts[MANAGER_COLUMN_CATEGORIES] = joined;
    m_Texts[MANAGER_COLUMN_RECURRING] = RecurrenceText(item);
    m_Texts[MANAGER_COLUMN_LOCATION] = PropertyText(item, ICAL_LOCATION_PROPERTY);
    wxString calendars;
    for (const CCalendarHandler* calendar : entry.calendars)
        if (calendar) calendars += (calendars.empty() ? wxString() : wxString(wxS("; "))) + calendar->id;
    m_Texts[MANAGER_COLUMN_CALENDARS] = calendars;
    wxString description = PropertyText(item, ICAL_DESCRIPTION_PROPERTY);
    description.Replace(wxS("\n"), wxS(" "));
    m_Texts[MANAGER_COLUMN_DESCRIPTION] = description;

    if (task)
    {
        int priority = 0;
        if (CUtil::GetIntProperty(item, ICAL_PRIORITY_PROPERTY, priority))
        {
            m_Texts[MANAGER_COLUMN_PRIORITY] = PriorityText(priority);
            // Sorted as days from now, with "none" (0) after the lowest priority.
            wxDateTime due = CUtil::Now();
            CUtil::AddDays(due, priority == 0 ? 10 : priority);
            m_Dates[MANAGER_COLUMN_PRIORITY] = due;
        }
        m_Texts[MANAGER_COLUMN_STATUS] = StatusText(item);
    }
}

bool CManagerItem::SortsByDate(int column)
{
    return column == MANAGER_COLUMN_START || column == MANAGER_COLUMN_END || column == MANAGER_COLUMN_ALARM ||
           column == MANAGER_COLUMN_PRIORITY;
}

wxString CManagerItem::FormatItemDate(const icaltimetype& source, const wxDateTime& date)
{
    CManagerDateTexts texts;
    return FormatItemDate(source, date, texts);
}

wxString CManagerItem::FormatItemDate(const icaltimetype& source, const wxDateTime& date, CManagerDateTexts& texts)
{
    if (icaltime_is_null_time(source) || !date.IsValid()) return wxString();
    return texts.Format(date, source.is_date);
}

const wxString& CManagerDateTexts::Format(const wxDateTime& date, bool dateOnly)
{
    m_Text.clear();
    if (!date.IsValid()) return m_Text;
    const wxDateTime::Tm parts = date.GetTm();
    const long day = (static_cast<long>(parts.year) * 12 + parts.mon) * 32 + parts.mday;
    auto found = m_Dates.find(day);
    if (found == m_Dates.end()) found = m_Dates.emplace(day, CUtil::FormatDate(date)).first;
    if (dateOnly) return found->second;
    const long second = (parts.hour * 60L + parts.min) * 60 + parts.sec;
    auto time = m_Times.find(second);
    if (time == m_Times.end()) time = m_Times.emplace(second, CUtil::FormatTime(date)).first;
    m_Text.reserve(found->second.size() + 1 + time->second.size());
    m_Text += found->second;
    m_Text += wxS(' ');
    m_Text += time->second;
    return m_Text;
}

const wxString& CManagerItem::GetText(int column) const
{
    static const wxString none;
    return column >= 0 && static_cast<size_t>(column) < m_Texts.size() ? m_Texts[static_cast<size_t>(column)] : none;
}

const wxDateTime& CManagerItem::GetDate(int column) const
{
    return column >= 0 && static_cast<size_t>(column) < m_Dates.size() ? m_Dates[static_cast<size_t>(column)]
                                                                       : wxDefaultDateTime;
}

bool CManagerItem::Shows(const ComponentEntry& entry) const
{
    return entry.GetContentStamp() == m_Stamp &&
           std::equal(m_Calendars.begin(), m_Calendars.end(), entry.calendars.begin(), entry.calendars.end());
}

void CManagerItem::SetText(int column, const wxString& text)
{
    if (column < 0 || static_cast<size_t>(column) >= m_Texts.size()) return;
    m_Texts[static_cast<size_t>(column)] = text;
    m_SearchKeyMade = false;
}

bool CManagerItem::Matches(const wxString& lowerText) const
{
    if (lowerText.empty()) return true;
    // The key holds one text a line: a search text without a line break matches within one text only.
    if (lowerText.find(wxS('\n')) != wxString::npos) return false;
    if (!m_SearchKeyMade)
    {
        m_SearchKey.clear();
        for (const wxString& text : m_Texts)
        {
            wxString line = text.Lower();
            line.Replace(wxS("\n"), wxS(" "));
            m_SearchKey += line;
            m_SearchKey += wxS('\n');
        }
        m_SearchKeyMade = true;
    }
    return m_SearchKey.find(lowerText) != wxString::npos;
}
