// Skin windows: the content of the event list (CEventListContent): records of the coming days from the
// store, their texts and order, and the relative day names of the headers.
#include "windows/EventListContent.h"

#include "core/Config.h"
#include "core/Util.h"
#include "CalendarHandler.h"
#include "data/ComponentStore.h"
#include "windows/WindowBase.h"

#include <wx/intl.h>

#include <algorithm>
#include <unordered_map>

namespace
{
/// The template of the phrase around a day name ("%1" the name, "%2" the number of weeks).
const char* const PLAIN_NAME = "%1";

/// Literal text inside a date format: every "%" doubled, so that the formatting writes it as it stands.
wxString Literal(wxString text)
{
    text.Replace(wxS("%"), wxS("%%"));
    return text;
}

/// Number of days in the offsets first ... last (from a day of weekday start) that fall on weekday.
int CountWeekdays(int start, int first, int last, int weekday)
{
    if (last < first) return 0;
    // The first offset >= first landing on weekday.
    const int shift = (((weekday - start - first) % 7) + 7) % 7;
    const int hit = first + shift;
    return hit > last ? 0 : (last - hit) / 7 + 1;
}

/// The end of the component: DTEND, or DTSTART plus DURATION; a null time without either.
icaltimetype ComponentEnd(icalcomponent* component)
{
    if (!icalcomponent_get_first_property(component, ICAL_DTEND_PROPERTY) &&
        !icalcomponent_get_first_property(component, ICAL_DURATION_PROPERTY))
        return icaltime_null_time();
    return icalcomponent_get_dtend(component);
}

wxDateTime Midnight(wxDateTime date)
{
    if (date.IsValid()) date.ResetTime();
    return date;
}

/// The row text of the entry on the listed day (empty: no row).
wxString EntryText(ComponentEntry* entry, const icaltimetype& dtstart, const icaltimetype& end, const wxDateTime& start,
                   const wxDateTime& occurrenceEnd, const wxDateTime& day, const EventListSettings& settings)
{
    icalcomponent* component = entry->component;
    wxString text;
    if (settings.showStartTime && !dtstart.is_date)
    {
        text = CUtil::FormatTime(start);
        if (settings.showEndTime && !icaltime_is_null_time(end) && icaltime_compare(end, dtstart) != 0 &&
            occurrenceEnd.IsValid())
            text += wxS(" - ") + CUtil::FormatTime(occurrenceEnd);
        text += wxS(" ");
    }
    const wxString title = CUtil::GetComponentTitle(component, false, false);
    text += title;
    if (!title.empty() && settings.addYears) text += CComponentStore::GetAnniversaryText(entry, day);
    CUtil::ExpandDateTags(text, day);
    wxString location;
    if (settings.showLocation && CUtil::GetTextProperty(component, ICAL_LOCATION_PROPERTY, location) &&
        !location.empty())
        text += wxS(" (") + location + wxS(")");
    if (settings.showCalendar)
    {
        wxString names;
        for (void* calendar : entry->calendars)
        {
            if (!calendar) continue;
            if (!names.empty()) names += wxS(", ");
            names += static_cast<const CCalendarHandler*>(calendar)->id;
        }
        text += wxS(" [") + names + wxS("]");
    }
    return text;
}

/// Whether the entry's alarm was acknowledged for the occurrence that starts at start, listed on day:
/// acknowledged on or after the listed day, or at or after the alarm of this very occurrence (one that
/// began on an earlier day and is still going on).
bool IsDismissed(const ComponentEntry* entry, const wxDateTime& day, const wxDateTime& start)
{
    if (!entry->alarmTime.IsValid()) return false;
    const wxDateTime ack = CUtil::GetLastAlarmAck(entry->component);
    if (!ack.IsValid()) return false;
    return day < ack || (start.IsValid() && start + wxTimeSpan::Seconds(entry->triggerOffset) <= ack);
}
} // namespace

EventListSettings EventListSettings::Read(const wxString& skin, const wxString& window)
{
    EventListSettings values;
    const CConfig* config = CConfig::Get();
    if (!config) return values;
    values.showComingEvents = config->EventListShowComingEvents.Get(skin, window);
    values.groupMultidayEvents = config->EventListGroupMultidayEvents.Get(skin, window);
    values.hideDismissed = config->EventListHideDismissed.Get(skin, window);
    values.showStartTime = config->EventListShowStartTime.Get(skin, window);
    values.showEndTime = config->EventListShowEndTime.Get(skin, window);
    values.showLocation = config->EventListShowLocation.Get(skin, window);
    values.showCalendar = config->EventListShowCalendar.Get(skin, window);
    values.addYears = config->AddYears.Get(skin, window);
    values.showFullSummary = config->ShowFullEventSummary.Get(skin, window);
    values.headerFormat = config->EventListHeaderFormat.Get(skin, window);
    values.ageFromStartOfWeek = config->EventListAgeFromStartOfWeek.Get(skin, window);
    values.firstWeekday = config->FirstWeekday.Get(skin, window);
    values.calendarFilter = config->CalendarFilter.Get(skin, window);
    values.includedCategories = config->IncludedCategories.Get(skin, window);
    values.excludedCategories = config->ExcludedCategories.Get(skin, window);
    return values;
}

EventListSettings EventListSettings::Read(const CWindowBase* window)
{
    return window ? Read(window->GetSkinName(), window->Id) : EventListSettings();
}

std::vector<EventListEntry> CEventListContent::Build(CComponentStore& store, const wxDateTime& today,
                                                     const EventListSettings& settings)
{
    std::vector<EventListEntry> records;
    if (!today.IsValid()) return records;
    ComponentFilter filter;
    filter.calendars = CUtil::StringToArray(settings.calendarFilter, wxS(";"));
    filter.includedCategories = CUtil::StringToArray(settings.includedCategories, wxS(";"));
    filter.excludedCategories = CUtil::StringToArray(settings.excludedCategories, wxS(";"));

    // With grouping: the days under which each entry was listed already.
    std::unordered_multimap<const ComponentEntry*, wxDateTime> listed;
    wxDateTime day = Midnight(today);
    wxArrayPtrVoid items;
    for (int done = 0; done < settings.showComingEvents; ++done, CUtil::AddDays(day, 1))
    {
        items.clear();
        store.GetItems(items, day, EVENTS_OF_DAY, &filter);
        for (void* item : items)
        {
            auto* entry = static_cast<ComponentEntry*>(item);
            if (settings.groupMultidayEvents)
            {
                // Already listed: a one-off event, or the occurrence that began on a listed record's day.
                const wxDateTime occurrenceDay = Midnight(entry->lastOccurrence);
                const auto range = listed.equal_range(entry);
                if (std::any_of(range.first, range.second,
                                [&](const auto& seen)
                                { return !occurrenceDay.IsValid() || seen.second == occurrenceDay; }))
                    continue;
            }
            icalcomponent* component = entry->component;
            const icaltimetype dtstart = icalcomponent_get_dtstart(component);
            const icaltimetype end = ComponentEnd(component);
            wxDateTime start = CUtil::IcalToDateTime(dtstart);
            wxDateTime finish = CUtil::IcalToDateTime(end);
            if (entry->lastOccurrence.IsValid())
            {
                const wxTimeSpan length = finish.IsValid() && start.IsValid() ? finish - start : wxTimeSpan();
                start = entry->lastOccurrence;
                finish = start + length;
            }
            if (settings.hideDismissed && IsDismissed(entry, day, start)) continue;

            const wxString text = EntryText(entry, dtstart, end, start, finish, day, settings);
            if (text.empty()) continue;
            EventListEntry record;
            record.Start = Midnight(start);
            if (!finish.IsValid())
                record.End = record.Start;
            else
            {
                // The exclusive end of an all-day event: its last day is the day before.
                if (end.is_date) CUtil::SubtractDays(finish, 1);
                record.End = Midnight(finish);
                if (record.Start.IsValid() && record.End < record.Start) record.End = record.Start;
            }
            record.SecondsOfDay =
                start.IsValid() ? start.GetHour() * 3600 + start.GetMinute() * 60 + start.GetSecond() : 0;
            record.Text = text;
            record.Day = settings.groupMultidayEvents ? record.Start : day;
            record.AllDay = dtstart.is_date != 0;
            record.Entry = entry;
            if (settings.groupMultidayEvents) listed.emplace(entry, record.Day);
            records.push_back(std::move(record));
        }
    }
    std::sort(records.begin(), records.end(),
              [](const EventListEntry& a, const EventListEntry& b) { return CompareEntries(a, b) < 0; });
    return records;
}

int CEventListContent::CompareEntries(const EventListEntry& a, const EventListEntry& b)
{
    if (a.Day.IsValid() != b.Day.IsValid()) return a.Day.IsValid() ? -1 : 1;
    if (!a.Day.IsValid()) return 0;
    if (a.Day != b.Day) return a.Day < b.Day ? -1 : 1;
    if (a.AllDay != b.AllDay) return a.AllDay ? -1 : 1;
    if (!a.AllDay && a.SecondsOfDay != b.SecondsOfDay) return a.SecondsOfDay < b.SecondsOfDay ? -1 : 1;
    return a.Text.CmpNoCase(b.Text);
}

bool CEventListContent::NeedsHeader(const EventListEntry* previous, const EventListEntry& record,
                                    const EventListSettings& settings)
{
    if (!previous) return true;
    if (settings.groupMultidayEvents) return previous->Start != record.Start || previous->End != record.End;
    return previous->Day != record.Day;
}

wxString CEventListContent::FormatEventDate(const EventListEntry& record, const EventListSettings& settings)
{
    if (settings.groupMultidayEvents && record.End != record.Start)
        return FormatRelativeDate(record.Start, settings) + wxS(" - ") + FormatRelativeDate(record.End, settings);
    return FormatRelativeDate(record.Day, settings);
}

wxString CEventListContent::FormatRelativeDate(const wxDateTime& date, const CWindowBase* window)
{
    return FormatRelativeDate(date, EventListSettings::Read(window));
}

wxString CEventListContent::FormatRelativeDate(const wxDateTime& date, const EventListSettings& settings)
{
    if (!date.IsValid()) return wxString();
    wxString name;
    wxString phrase = PLAIN_NAME;
    const wxDateTime today = Midnight(CUtil::Now());
    const int days = CComponentStore::DaysBetween(today, date);
    if (days == 0)
        name = _("Today");
    else if (days == 1)
        name = _("Tomorrow");
    else if (days == -1)
        name = _("Yesterday");

    // Weeks: how many first days of the week lie after today up to the date (before: between the date
    // and today, both left out, counted negative).
    const int firstWeekday = ((settings.firstWeekday % 7) + 7) % 7;
    const int todayWeekday = today.GetWeekDay();
    int weeks = 0;
    if (days > 0)
        weeks = CountWeekdays(todayWeekday, 1, days, firstWeekday);
    else if (days < 0)
        weeks = -CountWeekdays(todayWeekday, days + 1, -1, firstWeekday);

    const int weekday = date.GetWeekDay();
    const wxString weekdayName = CUtil::GetWeekdayName(weekday, false, false, true);
    // The weekday name in the catalog's plural form for count (the phrase says "in N weeks").
    auto pluralName = [weekday](int count)
    {
        const wxString untranslated = CUtil::GetWeekdayName(weekday, false, false, false);
        return wxGetTranslation(untranslated, untranslated, static_cast<unsigned>(count));
    };
    auto inWeeks = [&](int count)
    {
        phrase = _("%1 in %2 weeks");
        phrase.Replace(wxS("%2"), wxString::Format(wxS("%i"), count));
        name = pluralName(count);
    };
    auto weeksAgo = [&](int count)
    {
        phrase = _("%1 %2 weeks ago");
        phrase.Replace(wxS("%2"), wxString::Format(wxS("%i"), count));
        name = pluralName(count);
    };

    if (settings.ageFromStartOfWeek)
    {
        if (weeks == 0)
        {
            if (name.empty())
            {
                name = weekdayName;
                if (days < 0) phrase = _("Last %1");
            }
        }
        else if (weeks == 1)
        {
            phrase = _("%1 next week");
            name = weekdayName;
        }
        else if (weeks == -1)
        {
            phrase = _("%1 last week");
            name = weekdayName;
        }
        else if (weeks >= 2)
            inWeeks(weeks);
        else
            weeksAgo(-weeks);
    }
    else if (days >= -6 && days <= -1)
    {
        if (name.empty())
        {
            phrase = _("Last %1");
            name = weekdayName;
        }
    }
    else if (days <= -7 && weeks == -1)
    {
        if (name.empty())
        {
            phrase = _("%1 last week");
            name = weekdayName;
        }
    }
    else if (days < -7)
        weeksAgo(-weeks);
    else if (days == -7 || (days >= 0 && days <= 6))
    {
        if (name.empty()) name = weekdayName;
    }
    else if (days <= 13 && weeks <= 1)
    {
        phrase = _("%1 next week");
        name = weekdayName;
    }
    else
        inWeeks(weeks);

    // The name and the phrase are text, not date codes: they go into the format with their "%" doubled.
    wxString format = settings.headerFormat;
    if (format.empty())
    {
        format = phrase;
        format.Replace(PLAIN_NAME, name);
        format = Literal(format);
    }
    else
    {
        format.Replace(wxS("%D"), wxString::Format(wxS("%i"), days));
        format.Replace(wxS("%HS"), Literal(name));
        wxString bare = phrase;
        bare.Replace(wxS("%s "), wxString());
        format.Replace(wxS("%HE"), Literal(bare));
    }
    return date.Format(format);
}
