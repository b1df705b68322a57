// Skin windows: the content of the event list (CEventListContent): records of the coming days from the
// store, their texts and order, and the relative day names of the headers.
#include "windows/lists/EventListContent.h"

#include "core/Config.h"
#include "core/Util.h"
#include "CalendarHandler.h"
#include "data/ComponentStore.h"
#include "windows/lists/EntryIndex.h"
#include "windows/shell/WindowBase.h"

#include <wx/intl.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <cstdint>
#include <deque>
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

/// Local time of day in seconds (0 for an invalid time).
int SecondsOfDay(const wxDateTime& time)
{
    if (!time.IsValid()) return 0;
    const wxDateTime::Tm tm = time.GetTm();
    return tm.hour * 3600 + tm.min * 60 + tm.sec;
}

/// The order of two texts ending in a 0 ignoring case, as CmpNoCase gives it, with ASCII letters
/// compared without a call per character.
int CompareNoCase(const wchar_t* x, const wchar_t* y)
{
    for (;; ++x, ++y)
    {
        wchar_t c = *x, d = *y;
        if (c == d)
        {
            if (!c) return 0;
            continue;
        }
        c = c < 128 ? (c >= 'A' && c <= 'Z' ? c + 32 : c) : static_cast<wchar_t>(towlower(c));
        d = d < 128 ? (d >= 'A' && d <= 'Z' ? d + 32 : d) : static_cast<wchar_t>(towlower(d));
        if (c != d) return c < d ? -1 : 1;
    }
}

wxDateTime Midnight(wxDateTime date)
{
    if (date.IsValid()) date.ResetTime();
    return date;
}

constexpr int64_t MS_PER_DAY = 86400000;
/// Characters a row text usually takes, with its 0: the block of texts starts with room for that many.
constexpr size_t TEXT_ROOM = 48;

/// A listed day: its start as a day-by-day walk makes it (CUtil::AddDays from today's midnight) and the
/// next day's.
struct ListedDay
{
    wxDateTime start;
    wxDateTime next;
    /// start is at 00:00 and next 24 hours later: no clock change between them, so that a time of the
    /// day reads as its distance from start. (After a change at midnight, the walk's days start at 01:00.)
    bool regular = false;

    bool Holds(const wxDateTime& time) const { return time.IsValid() && time >= start && time < next; }
    /// Midnight of the time's day: start for a time on this day (also for a start that is not 00:00, as
    /// the records' first and last days always were), else worked out.
    wxDateTime MidnightOf(const wxDateTime& time) const { return Holds(time) ? start : Midnight(time); }
    /// Midnight(time) exactly.
    wxDateTime TrueMidnightOf(const wxDateTime& time) const { return regular && Holds(time) ? start : Midnight(time); }
    /// SecondsOfDay, by subtraction for a time on a regular day.
    int SecondsOf(const wxDateTime& time) const
    {
        if (regular && Holds(time)) return static_cast<int>((time - start).GetMilliseconds().GetValue() / 1000);
        return SecondsOfDay(time);
    }
};

/// A record's place in the order of CompareEntries, in a few bytes: the text is read only on ties.
struct SortKey
{
    static constexpr int64_t NO_DAY = INT64_MAX; ///< a record without a day: after all others
    int64_t day;                                 ///< the record's Day
    int32_t time;                                ///< -1 all day, else SecondsOfDay
    uint32_t index;                              ///< of the record among those made
    uint32_t textAt;                             ///< its TextAt: the sort reads texts without the records
};

/// Moves source's values into target; the text is swapped, never copied.
void TakeRecord(EventListEntry& target, EventListEntry& source)
{
    target.Start = source.Start;
    target.End = source.End;
    target.Text.swap(source.Text);
    target.TextAt = source.TextAt;
    target.TextLength = source.TextLength;
    target.Day = source.Day;
    target.AllDay = source.AllDay;
    target.Entry = source.Entry;
    target.SecondsOfDay = source.SecondsOfDay;
}

/// What a build makes of an entry once, however many days list it.
struct EntryFacts
{
    // What the store read of the item, copied: every record of the entry reads it, and the entry's
    // own memory lies somewhere else on the heap.
    wxDateTime start;      ///< EntryTexts::start
    wxDateTime end;        ///< EntryTexts::end
    const wxString* title; ///< EntryTexts::title
    bool startIsDate;      ///< EntryTexts::startIsDate
    bool endIsDate;        ///< EntryTexts::endIsDate
    bool endDiffers;       ///< EntryTexts::endDiffers
    bool anniversary;      ///< an item that counts years (its text may get one)
    bool dateTags;         ///< the title may hold date tags
    wxString tail;         ///< the location and calendar parts the settings ask for
};

/// The texts of one build: entries looked at once, times formatted once per time of day.
class TextCache
{
public:
    explicit TextCache(const EventListSettings& settings) : m_Settings(settings) { m_Times.reserve(64); }

    const EntryFacts& Facts(ComponentEntry* entry)
    {
        uint32_t& index = m_Index.Find(entry);
        if (index != CEntryIndex::NONE) return m_Entries[index];
        index = static_cast<uint32_t>(m_Entries.size());
        m_Entries.emplace_back();
        Read(entry, m_Entries.back());
        return m_Entries.back();
    }

    /// Appends the row text of the entry on the listed day (nothing: no row) to out, for the occurrence
    /// from start to end.
    void AppendText(std::wstring& out, ComponentEntry* entry, const EntryFacts& facts, const ListedDay& day,
                    const wxDateTime& start, const wxDateTime& end)
    {
        const size_t at = out.size();
        if (m_Settings.showStartTime && !facts.startIsDate)
        {
            Append(out, Time(day, start));
            if (m_Settings.showEndTime && facts.endDiffers && end.IsValid())
            {
                out += L" - ";
                Append(out, Time(day, end));
            }
            out += L' ';
        }
        Append(out, *facts.title);
        if (facts.anniversary || facts.dateTags)
        {
            // The few texts that change with the day go through a string.
            wxString text(out.data() + at, out.size() - at);
            if (facts.anniversary) text += CComponentStore::GetAnniversaryText(entry, day.start);
            if (facts.dateTags) CUtil::ExpandDateTags(text, day.start);
            out.resize(at);
            Append(out, text);
        }
        Append(out, facts.tail);
    }

private:
    /// The facts of an entry under the settings: whether it counts years and the tail of its texts.
    void Read(ComponentEntry* entry, EntryFacts& facts)
    {
        const EntryTexts& texts = entry->Texts();
        facts.start = texts.start;
        facts.end = texts.end;
        facts.title = &texts.title;
        facts.startIsDate = texts.startIsDate;
        facts.endIsDate = texts.endIsDate;
        facts.endDiffers = texts.endDiffers;
        // An anniversary text needs the item to count years: then it has one from a year after its start.
        facts.anniversary =
            m_Settings.addYears && !texts.title.empty() && texts.start.IsValid() && CComponentStore::CountsYears(entry);
        facts.dateTags = texts.titleTagged || facts.anniversary;
        if (m_Settings.showLocation && !texts.location.empty())
        {
            facts.tail.reserve(texts.location.length() + 3);
            facts.tail << wxS(" (") << texts.location << wxS(")");
        }
        if (m_Settings.showCalendar)
        {
            facts.tail += wxS(" [");
            bool first = true;
            for (void* calendar : entry->calendars)
            {
                if (!calendar) continue;
                if (!first) facts.tail += wxS(", ");
                facts.tail += static_cast<const CCalendarHandler*>(calendar)->id;
                first = false;
            }
            facts.tail += wxS("]");
        }
    }

    static void Append(std::wstring& out, const wxString& text) { out.append(text.wx_str(), text.length()); }

    /// CUtil::FormatTime, once per time of day.
    const wxString& Time(const ListedDay& day, const wxDateTime& time)
    {
        if (!time.IsValid()) return m_Invalid;
        const int seconds = day.SecondsOf(time);
        auto found = m_Times.find(seconds);
        if (found == m_Times.end()) found = m_Times.emplace(seconds, CUtil::FormatTime(time)).first;
        return found->second;
    }

    const EventListSettings& m_Settings;
    CEntryIndex m_Index;
    std::deque<EntryFacts> m_Entries; // each stays where it is
    std::unordered_map<int, wxString> m_Times;
    const wxString m_Invalid;
};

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

EventListSettings EventListSettings::Read(const CConfig* config, const wxString& skin, const wxString& window)
{
    EventListSettings values;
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
    values.filter = ComponentFilter::FromSettings(*config, skin, window);
    return values;
}

EventListSettings EventListSettings::Read(const CWindowBase* window)
{
    return window ? Read(window->Context().Settings(), window->GetSkinName(), window->Id) : EventListSettings();
}

std::vector<EventListEntry> CEventListContent::Build(CComponentStore& store, const wxDateTime& today,
                                                     const EventListSettings& settings)
{
    std::wstring texts;
    std::vector<EventListEntry> records = Build(store, today, settings, texts);
    for (EventListEntry& record : records) record.Text.assign(texts.data() + record.TextAt, record.TextLength);
    return records;
}

std::vector<EventListEntry> CEventListContent::Build(CComponentStore& store, const wxDateTime& today,
                                                     const EventListSettings& settings, std::wstring& texts)
{
    texts.clear();
    std::vector<EventListEntry> records;
    if (!today.IsValid() || settings.showComingEvents <= 0) return records;
    const ComponentFilter& filter = settings.filter;
    // An empty filter lets everything through: the run then spares itself the verdicts.
    const bool filtered = !filter.IsEmpty();

    // The listed days as a day-by-day walk makes them, one AddDays at a time, and their items.
    const int count = settings.showComingEvents;
    std::vector<ListedDay> days(static_cast<size_t>(count));
    wxDateTime walk = Midnight(today);
    for (ListedDay& listed : days)
    {
        listed.start = walk;
        CUtil::AddDays(walk, 1);
        listed.next = walk;
        const wxDateTime::Tm tm = listed.start.GetTm();
        listed.regular = (listed.next - listed.start).GetMilliseconds() == wxLongLong(MS_PER_DAY) && tm.hour == 0 &&
                         tm.min == 0 && tm.sec == 0 && tm.msec == 0;
    }
    std::vector<std::vector<ComponentEntry*>> items;
    std::vector<std::vector<wxDateTime>> occurrences;
    // Each day's items in the store's order would be sorted again below: the sort below ends with that order.
    store.GetItemsOfDays(items, days.front().start, count, EVENTS_OF_DAY, filtered ? &filter : nullptr, &occurrences,
                         false);
    size_t total = 0;
    for (const auto& list : items) total += list.size();

    // With grouping: the days under which each entry was listed already.
    std::unordered_multimap<const ComponentEntry*, wxDateTime> listed;
    TextCache cache(settings);
    std::vector<EventListEntry> made;
    made.reserve(total);
    texts.reserve(total * TEXT_ROOM);
    for (size_t i = 0; i < days.size(); ++i)
    {
        const ListedDay& day = days[i];
        for (size_t j = 0; j < items[i].size(); ++j)
        {
            ComponentEntry* entry = items[i][j];
            const wxDateTime& occurrence = occurrences[i][j];
            if (settings.groupMultidayEvents)
            {
                // Already listed: a one-off event, or the occurrence that began on a listed record's day.
                const wxDateTime occurrenceDay = day.TrueMidnightOf(occurrence);
                const auto range = listed.equal_range(entry);
                if (std::any_of(range.first, range.second,
                                [&](const auto& seen)
                                { return !occurrenceDay.IsValid() || seen.second == occurrenceDay; }))
                    continue;
            }
            const EntryFacts& facts = cache.Facts(entry);
            wxDateTime start = facts.start;
            wxDateTime finish = facts.end;
            if (occurrence.IsValid())
            {
                const wxTimeSpan length = finish.IsValid() && start.IsValid() ? finish - start : wxTimeSpan();
                start = occurrence;
                finish = start + length;
            }
            if (settings.hideDismissed && IsDismissed(entry, day.start, start)) continue;

            const size_t textAt = texts.size();
            cache.AppendText(texts, entry, facts, day, start, finish);
            if (texts.size() == textAt) continue;
            made.emplace_back();
            EventListEntry& record = made.back();
            record.Start = day.MidnightOf(start);
            if (!finish.IsValid())
                record.End = record.Start;
            else
            {
                // The exclusive end of an all-day event: its last day is the day before.
                if (facts.endIsDate)
                {
                    if (day.regular && finish == day.next)
                        finish = day.start; // the day before, as AddDays makes it
                    else
                        CUtil::SubtractDays(finish, 1);
                }
                record.End = day.MidnightOf(finish);
                if (record.Start.IsValid() && record.End < record.Start) record.End = record.Start;
            }
            record.SecondsOfDay = day.SecondsOf(start);
            record.TextAt = textAt;
            record.TextLength = texts.size() - textAt;
            texts += L'\0';
            record.Day = settings.groupMultidayEvents ? record.Start : day.start;
            record.AllDay = facts.startIsDate;
            record.Entry = entry;
            if (settings.groupMultidayEvents) listed.emplace(entry, record.Day);
        }
    }

    // Sorted through small keys in the order CompareEntries gives.
    std::vector<SortKey> order;
    order.reserve(made.size());
    for (size_t i = 0; i < made.size(); ++i)
    {
        const EventListEntry& record = made[i];
        SortKey key;
        key.day = record.Day.IsValid() ? record.Day.GetValue().GetValue() : SortKey::NO_DAY;
        key.time = record.AllDay ? -1 : record.SecondsOfDay;
        key.index = static_cast<uint32_t>(i);
        key.textAt = static_cast<uint32_t>(record.TextAt);
        order.push_back(key);
    }
    // By day and time first: most records differ there, and integers compare fast. Then each run of
    // records on the same day at the same time by text; records CompareEntries holds equal keep the order
    // of the days' lists in the store's order (the order of the day queries, then the order the walk
    // found them in): as a stable sort of those lists.
    std::sort(order.begin(), order.end(),
              [](const SortKey& a, const SortKey& b)
              {
                  if (a.day != b.day) return a.day < b.day;
                  if (a.day != SortKey::NO_DAY && a.time != b.time) return a.time < b.time;
                  return a.index < b.index;
              });
    size_t shared = 0; // the start all texts of the run have in common (mostly their times)
    const wchar_t* block = texts.data();
    const auto byText = [&made, &shared, block](const SortKey& a, const SortKey& b)
    {
        const int text = CompareNoCase(block + a.textAt + shared, block + b.textAt + shared);
        if (text != 0) return text < 0;
        ComponentEntry* first = made[a.index].Entry;
        ComponentEntry* second = made[b.index].Entry;
        const int store = CComponentStore::CompareItems(&first, &second);
        if (store != 0) return store < 0;
        return a.index < b.index;
    };
    for (auto run = order.begin(); run != order.end();)
    {
        auto end = run + 1;
        while (end != order.end() && end->day == run->day && end->time == run->time) ++end;
        if (end - run > 1 && run->day != SortKey::NO_DAY)
        {
            const wchar_t* first = block + run->textAt;
            shared = std::wcslen(first);
            for (auto other = run + 1; other != end && shared; ++other)
            {
                const wchar_t* text = block + other->textAt;
                size_t same = 0;
                // A shorter text stops the walk at its closing 0, which no character of first matches.
                while (same < shared && first[same] == text[same]) ++same;
                shared = same;
            }
            std::sort(run, end, byText);
        }
        run = end;
    }
    // Each record into its place, along the cycles of the order.
    for (size_t i = 0; i < order.size(); ++i)
    {
        if (order[i].index == i) continue;
        EventListEntry held;
        TakeRecord(held, made[i]);
        size_t at = i;
        for (;;)
        {
            const size_t from = order[at].index;
            order[at].index = static_cast<uint32_t>(at);
            if (from == i)
            {
                TakeRecord(made[at], held);
                break;
            }
            TakeRecord(made[at], made[from]);
            at = from;
        }
    }
    return made;
}

int CEventListContent::CompareEntries(const EventListEntry& a, const EventListEntry& b)
{
    if (a.Day.IsValid() != b.Day.IsValid()) return a.Day.IsValid() ? -1 : 1;
    if (!a.Day.IsValid()) return 0;
    if (a.Day != b.Day) return a.Day < b.Day ? -1 : 1;
    if (a.AllDay != b.AllDay) return a.AllDay ? -1 : 1;
    if (!a.AllDay && a.SecondsOfDay != b.SecondsOfDay) return a.SecondsOfDay < b.SecondsOfDay ? -1 : 1;
    return CompareNoCase(a.Text.wc_str(), b.Text.wc_str());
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
