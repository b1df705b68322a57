// INI importer plug-in: the event and task sections of an older version's file become components.
#include "IniCalendarHandler.h"
#include "IniFile.h"
#include "SorvandineExports.h"
#include "core/CivilDate.h"

#include <wx/intl.h>

#include <climits>
#include <memory>

const wchar_t* const INI_PLUGIN_NAME = L"Sorvandine Ini Format";

namespace
{
/// Name of the first section of every event file.
const wxString HEADER_SECTION = wxS("Sorvandine");

/// FILETIME steps per second, and the seconds from 1601-01-01 to 1970-01-01.
constexpr uint64_t TICKS_PER_SECOND = 10000000;
constexpr int64_t SECONDS_1601_TO_1970 = 11644473600LL;

/// RecurrencyRepeatType values.
constexpr int REPEAT_COUNT = 1;
constexpr int REPEAT_UNTIL = 2;

/// RecurrencyType values.
enum RecurrencyType
{
    RECUR_DAILY = 1,
    RECUR_WEEKLY = 2,
    RECUR_YEARLY = 3,
    RECUR_MONTHLY = 4,
    RECUR_MONTHLY_NTH_WEEKDAY = 5,
    RECUR_MONTHLY_LAST_WEEKDAY = 6,
    RECUR_MONTHLY_LAST_DAY = 7,
    RECUR_MONTHLY_FIRST_WORKDAY = 8,
    RECUR_MONTHLY_LAST_WORKDAY = 9,
};

struct ComponentDeleter
{
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentDeleter>;

/// An integer value: -1 when missing or not entirely a number.
int ReadInt(const CIniSection& section, const wxString& key)
{
    long value;
    const wxString text = section.Get(key);
    if (text.empty() || !text.ToLong(&value) || value < INT_MIN || value > INT_MAX) return -1;
    return static_cast<int>(value);
}

/// The unsigned number at the start of the text (0 when there is none), saturated at the limit.
uint64_t LeadingNumber(const wxString& text, uint64_t limit)
{
    uint64_t value = 0;
    for (wxUniChar c : text)
    {
        if (c < '0' || c > '9') break;
        value = value * 10 + static_cast<uint64_t>(c.GetValue() - '0');
        if (value > limit) return limit;
    }
    return value;
}

/// A date value: the high and low halves of a FILETIME around ":"; false when absent (both halves 0).
bool ReadDate(const CIniSection& section, const wxString& key, IniDateTime& out)
{
    const wxString text = section.Get(key);
    const uint64_t high = LeadingNumber(text.BeforeFirst(':'), UINT32_MAX);
    const uint64_t low = text.Find(':') == wxNOT_FOUND ? 0 : LeadingNumber(text.AfterFirst(':'), UINT32_MAX);
    if (high == 0 && low == 0) return false;
    out = CIniCalendarHandler::FromFileTime(high << 32 | low);
    return true;
}

/// A floating (zone-less) time, or a date when allDay.
icaltimetype ToIcal(const IniDateTime& time, bool allDay)
{
    icaltimetype value = icaltime_null_time();
    value.year = time.year;
    value.month = time.month;
    value.day = time.day;
    if (allDay)
        value.is_date = 1;
    else
    {
        value.hour = time.hour;
        value.minute = time.minute;
        value.second = time.second;
    }
    return value;
}

/// libical's weekday of a day of the week counted from Sunday = 0.
icalrecurrencetype_weekday Weekday(int day) { return static_cast<icalrecurrencetype_weekday>(day + 1); }

/// libical's BYDAY value of a weekday with its position in the month (negative: from the end).
short EncodeDay(icalrecurrencetype_weekday weekday, int position)
{
    const int value = (position < 0 ? -position : position) * 8 + static_cast<int>(weekday);
    return static_cast<short>(position < 0 ? -value : value);
}

void SetWorkdays(icalrecurrencetype& rule)
{
    for (int day = 1; day <= 5; ++day) rule.by_day[day - 1] = static_cast<short>(Weekday(day));
    rule.by_day[5] = ICAL_RECURRENCE_ARRAY_MAX;
}

/// The repetition of a section that has RecurrencyType, or false when its type names none.
bool BuildRule(const CIniSection& section, int type, const IniDateTime* start, icalrecurrencetype& rule)
{
    icalrecurrencetype_clear(&rule);
    // A missing or broken frequency means every period.
    const int interval = ReadInt(section, wxS("RecurrencyFrequency"));
    rule.interval = static_cast<short>(interval < 1 || interval > SHRT_MAX ? 1 : interval);

    const int repeatType = ReadInt(section, wxS("RecurrencyRepeatType"));
    int count = 0;
    if (repeatType == REPEAT_COUNT)
        count = ReadInt(section, wxS("RecurrencyCount"));
    else if (repeatType == REPEAT_UNTIL)
    {
        IniDateTime until;
        if (ReadDate(section, wxS("RecurrencyUntil"), until)) rule.until = ToIcal(until, false);
    }

    switch (type)
    {
    case RECUR_DAILY: rule.freq = ICAL_DAILY_RECURRENCE; break;
    case RECUR_WEEKLY:
    {
        rule.freq = ICAL_WEEKLY_RECURRENCE;
        // A missing value (-1) sets every bit.
        const int days = ReadInt(section, wxS("RecurrencyDays"));
        int chosen = 0;
        for (int day = 0; day < 7; ++day)
            if (days & (1 << day)) rule.by_day[chosen++] = static_cast<short>(Weekday(day));
        rule.by_day[chosen] = ICAL_RECURRENCE_ARRAY_MAX;
        // The old count was of weeks; the rule counts occurrences.
        if (repeatType == REPEAT_COUNT) count = count > 0 && count <= INT_MAX / 7 ? count * chosen : 0;
        break;
    }
    case RECUR_YEARLY: rule.freq = ICAL_YEARLY_RECURRENCE; break;
    case RECUR_MONTHLY: rule.freq = ICAL_MONTHLY_RECURRENCE; break;
    case RECUR_MONTHLY_NTH_WEEKDAY:
    case RECUR_MONTHLY_LAST_WEEKDAY:
    {
        rule.freq = ICAL_MONTHLY_RECURRENCE;
        if (!start) return false; // no start date: no weekday to repeat on
        const int position = type == RECUR_MONTHLY_LAST_WEEKDAY ? -1 : (start->day - 1) / 7 + 1;
        rule.by_day[0] = EncodeDay(Weekday(start->weekday), position);
        rule.by_day[1] = ICAL_RECURRENCE_ARRAY_MAX;
        break;
    }
    case RECUR_MONTHLY_LAST_DAY:
        rule.freq = ICAL_MONTHLY_RECURRENCE;
        rule.by_month_day[0] = -1;
        rule.by_month_day[1] = ICAL_RECURRENCE_ARRAY_MAX;
        break;
    case RECUR_MONTHLY_FIRST_WORKDAY:
    case RECUR_MONTHLY_LAST_WORKDAY:
        rule.freq = ICAL_MONTHLY_RECURRENCE;
        SetWorkdays(rule);
        rule.by_set_pos[0] = static_cast<short>(type == RECUR_MONTHLY_FIRST_WORKDAY ? 1 : -1);
        rule.by_set_pos[1] = ICAL_RECURRENCE_ARRAY_MAX;
        break;
    default: return false; // a rule without frequency is no rule
    }
    // A missing or broken count means no end rather than a rule that never occurs.
    if (count > 0) rule.count = count;
    return true;
}

/// The category of a Profile, with the two old names that changed.
wxString Category(const wxString& profile)
{
    if (profile.CmpNoCase(wxS("Holiday")) == 0) return wxS("Holidays");
    if (profile.CmpNoCase(wxS("Phone Call")) == 0) return wxS("Calls");
    return profile;
}

void AddText(icalcomponent* comp, icalproperty* (*make)(const char*), const wxString& text)
{
    icalcomponent_add_property(comp, make(text.utf8_str()));
}

/// The event of a section that has StartTime.
ComponentPtr MakeEvent(const CIniSection& section)
{
    ComponentPtr event(icalcomponent_new(ICAL_VEVENT_COMPONENT));
    const bool allDay = ReadInt(section, wxS("AllDayEvent")) == 1;
    const wxString message = section.Get(wxS("Message"));
    if (!message.empty()) AddText(event.get(), icalproperty_new_description, message);
    IniDateTime start, end;
    const bool hasStart = ReadDate(section, wxS("StartTime"), start);
    if (hasStart) icalcomponent_add_property(event.get(), icalproperty_new_dtstart(ToIcal(start, allDay)));
    if (!section.Get(wxS("EndTime")).empty() && ReadDate(section, wxS("EndTime"), end))
        icalcomponent_add_property(event.get(), icalproperty_new_dtend(ToIcal(end, allDay)));
    const wxString header = section.Get(wxS("Header"));
    if (!header.empty()) AddText(event.get(), icalproperty_new_summary, header);
    const int alarm = ReadInt(section, wxS("Alarm"));
    if (alarm > 0)
    {
        icalcomponent* valarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
        icalcomponent_add_property(valarm, icalproperty_new_action(ICAL_ACTION_AUDIO));
        icaltriggertype trigger = icaltriggertype_from_int(-alarm);
        icalcomponent_add_property(valarm, icalproperty_new_trigger(trigger));
        icalcomponent_add_component(event.get(), valarm);
    }
    const int type = ReadInt(section, wxS("RecurrencyType"));
    icalrecurrencetype rule;
    if (type != -1 && BuildRule(section, type, hasStart ? &start : nullptr, rule))
        icalcomponent_add_property(event.get(), icalproperty_new_rrule(rule));
    return event;
}
} // namespace

CIniCalendarHandler::CIniCalendarHandler(wxConfigBase* config, const wchar_t* id, const wchar_t* pluginName)
    : CCalendarHandler(config, id, pluginName)
{
}

IniDateTime CIniCalendarHandler::FromFileTime(uint64_t ticks)
{
    const int64_t seconds = static_cast<int64_t>(ticks / TICKS_PER_SECOND) - SECONDS_1601_TO_1970;
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    if (rest < 0)
    {
        rest += 86400;
        --days;
    }
    IniDateTime time;
    CivilDate::CivilFromDays(days, time.year, time.month, time.day);
    time.hour = static_cast<int>(rest / 3600);
    time.minute = static_cast<int>(rest / 60 % 60);
    time.second = static_cast<int>(rest % 60);
    // 1970-01-01 was a Thursday.
    time.weekday = static_cast<int>(((days + 4) % 7 + 7) % 7);
    return time;
}

bool CIniCalendarHandler::Import(wxArrayPtrVoid& out, const wxString& file)
{
    CIniFile ini;
    ini.Read(file);
    if (!ini.loaded)
    {
        HandlerLog(this, LOG_WARNING, L"Unable to read the ini file \"%s\". %s", file.wc_str(), ini.Error().wc_str());
        return false;
    }
    if (ini.sections.empty()) return true;
    if (ini.sections.front().name != HEADER_SECTION)
    {
        HandlerLog(this, LOG_WARNING, L"This is not Sorvandine's events/todo file (or it's in old format).");
        return false;
    }

    // Built apart and handed over at the end: a file that fails half-way hands over nothing.
    std::vector<ComponentPtr> items;
    for (size_t i = 1; i < ini.sections.size(); ++i)
    {
        const CIniSection& section = ini.sections[i];
        if (section.Get(wxS("Deleted")) == wxS("1")) continue;
        const wxString guid = section.Get(wxS("GUID"));
        if (guid.empty())
        {
            HandlerLog(this, LOG_WARNING, L"Imported item does not have GUID -> Ignored.");
            continue;
        }

        ComponentPtr item;
        if (!section.Get(wxS("StartTime")).empty())
            item = MakeEvent(section);
        else
        {
            const int type = ReadInt(section, wxS("Type"));
            if (type == -1)
            {
                HandlerLog(this, LOG_WARNING, L"Unknown item: \"%s\".", guid.wc_str());
                continue;
            }
            const wxString message = section.Get(wxS("Message"));
            if (message.empty()) continue;
            item.reset(icalcomponent_new(ICAL_VTODO_COMPONENT));
            AddText(item.get(), icalproperty_new_summary, message);
            // A missing Checked reads as -1 and counts as done.
            if (ReadInt(section, wxS("Checked")) != 0 || type == 1)
                icalcomponent_add_property(item.get(), icalproperty_new_status(ICAL_STATUS_COMPLETED));
        }

        AddText(item.get(), icalproperty_new_uid, guid);
        const wxString profile = section.Get(wxS("Profile"));
        if (!profile.empty()) AddText(item.get(), icalproperty_new_categories, Category(profile));
        const int64_t stamp = static_cast<int64_t>(LeadingNumber(section.Get(wxS("TimeStamp")), INT32_MAX));
        if (stamp != 0)
        {
            const uint64_t ticks = static_cast<uint64_t>(stamp + SECONDS_1601_TO_1970) * TICKS_PER_SECOND;
            icalcomponent_add_property(item.get(), icalproperty_new_lastmodified(ToIcal(FromFileTime(ticks), false)));
        }
        items.push_back(std::move(item));
    }
    for (ComponentPtr& item : items) out.Add(item.release());
    return true;
}

bool CIniCalendarHandler::CanImport(const wxString& file) { return file.Right(3).Lower() == wxS("ini"); }

wxString CIniCalendarHandler::GetImportFilter() { return _("Sorvandine files (*.ini)|*.ini"); }
