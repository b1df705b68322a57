// Calendar data: quick add, a line of text made into an event or task.
#include "data/QuickAdd.h"
#include "core/ComponentTemplate.h"
#include "core/Config.h"
#include "core/Util.h"
#include "data/ComponentStore.h"

#include <wx/regex.h>

#include <algorithm>
#include <climits>

namespace
{
const wxString TIME_RANGE = wxS("(?: from)? ?(\\d?\\d):?(\\d\\d)? ?([ap]m)? ?(?:-|to) ?(\\d?\\d):?(\\d\\d)? "
                                "?([ap]m(?: |$))?(-)?");
const wxString SINGLE_TIME =
    wxS("(?: at)? ?(\\d?\\d):(\\d\\d) ?([ap]m(?: |$))?| at (\\d?\\d) ?([ap]m(?: |$))?|(\\d?\\d) ?([ap]m(?: |$))");
const wxString DATE =
    wxS("(?: on)?((\\d?\\d)[/\\.\\-](\\d?\\d)(?:[/\\.\\-](\\d{0,4}))?(?!\\d)(?![/\\.\\-]\\d)|(?:[\\., ]|^)today(?: |$)|"
        "(?: |^)tomorrow(?:[\\., ]|$)|(?: |^)mon(?:day)?(?:[\\., ]|$)|(?: |^)tue(?:sday)?(?:[\\., ]|$)|"
        "(?: |^)wed(?:nesday)?(?:[\\., ]|$)|(?: |^)thu(?:rsday)?(?:[\\., ]|$)|"
        "(?: |^)fri(?:day)?(?:[\\., ]|$)|(?: |^)sat(?:urday)?(?:[\\., ]|$)|(?: |^)sun(?:day)?(?: |$))");
const wxString MONTH_DATE = wxS("(\\d?\\d)?((?: |^)jan(?:uary)?(?: |$)|(?: |^)feb(?:ruary)?(?: |$)|"
                                "(?: |^)mar(?:ch)?(?: |$)|(?: |^)apr(?:il)?(?: |$)|(?: |^)may(?: |$)|"
                                "(?: |^)jun(?:e)?(?: |$)|(?: |^)jul(?:y)?(?: |$)|(?: |^)aug(?:ust)?(?: |$)|"
                                "(?: |^)sep(?:tember)?(?: |$)|(?: |^)oct(?:ober)?(?: |$)|(?: |^)nov(?:ember)?(?: |$)|"
                                "(?: |^)dec(?:ember)?(?: |$))(\\d{1,4})?");
const wxString DURATION = wxS("for (\\d+) (minute|hour|day)s?");

/// The longest duration taken, in minutes (a bigger number stays in the title).
constexpr long MAX_DURATION_MINUTES = 100L * 366 * 24 * 60;

const char* const WEEKDAYS[] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};
const char* const MONTHS[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};

/// The text as a decimal number; 0 when empty or not a number.
long Number(wxString text)
{
    long value = 0;
    return text.Trim(true).Trim(false).ToLong(&value) ? value : 0;
}

/// A year as written: one or two digits mean this century.
int WrittenYear(const wxString& text)
{
    const long year = Number(text);
    return text.length() <= 2 ? static_cast<int>(2000 + year) : static_cast<int>(year);
}

/// The last year a calendar file can hold: libical writes a later date as zeros.
constexpr int MAX_YEAR = 3000;

bool IsValidDate(int day, int month, int year)
{
    return year >= 1 && year <= MAX_YEAR && month >= 1 && month <= 12 && day >= 1 &&
           day <= wxDateTime::GetNumberOfDays(static_cast<wxDateTime::Month>(month - 1), year);
}

void SetDate(icaltimetype& time, int day, int month, int year)
{
    time.day = day;
    time.month = month;
    time.year = year;
}

/// Fills the template's recurrence into the rule (interval at least 1).
bool MakeRule(const CComponentTemplate& tmpl, const wxDateTime& start, bool allDay, icalrecurrencetype& rule)
{
    icalrecurrencetype_clear(&rule);
    rule.interval = static_cast<short>(tmpl.RepeatCount >= 1 && tmpl.RepeatCount <= SHRT_MAX ? tmpl.RepeatCount : 1);
    if (tmpl.RepeatEnd == 1) rule.count = tmpl.RepeatTimes;
    const wxDateTime utcStart = allDay ? start : start.ToUTC();
    switch (tmpl.RepeatType)
    {
    case 0: rule.freq = ICAL_DAILY_RECURRENCE; break;
    case 1:
    {
        rule.freq = ICAL_WEEKLY_RECURRENCE;
        // The days are chosen in local time; the rule runs on the UTC start, which may lie a day apart.
        const int shift = CComponentStore::DaysBetween(start, utcStart);
        int n = 0;
        for (int i = 0; i < 7; ++i)
            if (tmpl.WeeklyDays & (1 << i)) rule.by_day[n++] = static_cast<short>((i + shift + 7) % 7 + 1);
        break;
    }
    case 2:
    {
        rule.freq = ICAL_MONTHLY_RECURRENCE;
        const int weekday = start.GetWeekDay();
        const int week = (start.GetDay() - 1) / 7 + 1;
        switch (tmpl.MonthlySelection)
        {
        case 1: rule.by_day[0] = static_cast<short>(8 * week + weekday + 1); break;
        case 2: rule.by_day[0] = static_cast<short>(-(8 + weekday + 1)); break;
        case 3:
        case 4:
            for (int day = 0; day < 5; ++day) rule.by_day[day] = static_cast<short>(ICAL_MONDAY_WEEKDAY + day);
            rule.by_set_pos[0] = tmpl.MonthlySelection == 3 ? 1 : -1;
            break;
        case 5: rule.by_month_day[0] = -1; break;
        default: break;
        }
        break;
    }
    case 3:
        rule.freq = ICAL_YEARLY_RECURRENCE;
        rule.by_month_day[0] = static_cast<short>(utcStart.GetDay());
        rule.by_month[0] = static_cast<short>(utcStart.GetMonth() + 1);
        break;
    default: return false; // no frequency: no rule
    }
    return true;
}
} // namespace

bool CQuickAdd::ParseHour(wxString hourText, wxString minuteText, wxString ampm, icaltimetype* time)
{
    hourText.Trim(true).Trim(false);
    minuteText.Trim(true).Trim(false);
    ampm.Trim(true).Trim(false);
    long hour = Number(hourText);
    const long minute = Number(minuteText);
    if (ampm.CmpNoCase(wxS("am")) == 0)
    {
        if (hour == 12) hour = 0;
    }
    else if (ampm.CmpNoCase(wxS("pm")) == 0)
    {
        if (hour != 12) hour += 12;
    }
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return false;
    time->hour = static_cast<int>(hour);
    time->minute = static_cast<int>(minute);
    time->second = 0;
    time->is_date = 0;
    time->zone = nullptr;
    return true;
}

namespace
{
/// The tokenizer of a quick-add line: the line as the readers take pieces out of it. A reader looks for
/// its pattern, reads the groups of the match and takes the piece out only when they make a value; what
/// no reader took is the title.
class QuickAddTokens
{
public:
    explicit QuickAddTokens(wxString text) : m_Text(std::move(text)) {}

    /// Whether the pattern occurs in what is left; its groups are then Group(n).
    bool Find(wxRegEx& pattern)
    {
        m_Pattern = &pattern;
        return pattern.Matches(m_Text) && pattern.GetMatch(&m_Start, &m_Length, 0);
    }
    /// Group n of the last match found (empty when it matched nothing).
    wxString Group(size_t n) const { return m_Pattern->GetMatch(m_Text, n); }
    /// Takes the last match out, leaving one space in its place (between words) or nothing.
    void Take(bool leaveSpace)
    {
        m_Text = m_Text.Left(m_Start) + (leaveSpace ? wxS(" ") : wxS("")) + m_Text.Mid(m_Start + m_Length);
    }
    /// Takes the word out when the line starts with it (ignoring case).
    bool TakeLeading(const wxString& word)
    {
        if (m_Text.Left(word.length()).Lower() != word) return false;
        m_Text.erase(0, word.length());
        return true;
    }
    /// What is left, single-spaced and trimmed.
    wxString Rest() const
    {
        wxString rest;
        for (const wxUniChar c : m_Text)
            if (c != ' ' || (!rest.empty() && !rest.EndsWith(wxS(" ")))) rest += c;
        return rest.Trim(true).Trim(false);
    }

private:
    wxString m_Text;
    wxRegEx* m_Pattern = nullptr;
    size_t m_Start = 0, m_Length = 0;
};

/// What the readers found: the kind, the start and end (a floating local time, or a date), and which
/// of them the line gave.
struct QuickAddFields
{
    QuickAddFields()
    {
        start.is_date = 1;
        end = start;
    }
    icaltimetype start = icaltime_null_time();
    icaltimetype end;
    bool event = true, startSet = false, endSet = false, dateSet = false;
    wxDateTime today = wxDateTime(CUtil::Now()).ResetTime();
};

constexpr int QUICK_ADD_FLAGS = wxRE_ADVANCED | wxRE_ICASE;

/// "event " or "todo " / "task " at the start: the kind (an event without either).
void ReadKind(QuickAddTokens& line, QuickAddFields& fields)
{
    if (line.TakeLeading(wxS("event "))) return;
    if (line.TakeLeading(wxS("todo ")) || line.TakeLeading(wxS("task "))) fields.event = false;
}

/// A time range "10-11", "from 9:30am to 1pm" (not when a "-" follows it: that is a date). True when
/// taken.
bool ReadTimeRange(QuickAddTokens& line, QuickAddFields& fields)
{
    wxRegEx range(TIME_RANGE, QUICK_ADD_FLAGS);
    if (!line.Find(range) || !line.Group(7).empty()) return false;
    icaltimetype from = fields.start, to = fields.end;
    if (!CQuickAdd::ParseHour(line.Group(1), line.Group(2), line.Group(3), &from) ||
        !CQuickAdd::ParseHour(line.Group(4), line.Group(5), line.Group(6), &to))
        return false;
    fields.start = from;
    fields.end = to;
    line.Take(true);
    fields.startSet = fields.endSet = true;
    return true;
}

/// A single time: "at 10:30", "10:30pm", "at 10", "10am".
void ReadSingleTime(QuickAddTokens& line, QuickAddFields& fields)
{
    wxRegEx single(SINGLE_TIME, QUICK_ADD_FLAGS);
    if (!line.Find(single)) return;
    wxString hour, minute, ampm;
    if (!line.Group(1).empty())
    {
        hour = line.Group(1);
        minute = line.Group(2);
        ampm = line.Group(3);
    }
    else if (!line.Group(4).empty())
    {
        hour = line.Group(4);
        ampm = line.Group(5);
    }
    else
    {
        hour = line.Group(6);
        ampm = line.Group(7);
    }
    if (CQuickAdd::ParseHour(hour, minute, ampm, &fields.start))
    {
        line.Take(true);
        fields.startSet = true;
    }
}

/// A date by numbers ("24.12", "12/24/2027": month first with slashes) or by a word (today, tomorrow,
/// a weekday: the next one, today included). A date without a year that has passed is next year's.
/// Year, month and day are set together, and a date that does not exist is not taken. True when taken.
bool ReadNumericDate(QuickAddTokens& line, QuickAddFields& fields)
{
    wxRegEx date(DATE, QUICK_ADD_FLAGS);
    if (!line.Find(date)) return false;
    const wxDateTime& today = fields.today;
    wxString word = line.Group(1).Trim(true).Trim(false);
    if (word.EndsWith(wxS(".")) || word.EndsWith(wxS(","))) word.RemoveLast();
    if (word.StartsWith(wxS(".")) || word.StartsWith(wxS(","))) word.erase(0, 1);
    word.MakeLower();
    wxDateTime day;
    if (word == wxS("today"))
        day = today;
    else if (word == wxS("tomorrow"))
        day = today + wxDateSpan::Day();
    else
    {
        for (int d = 0; d < 7; ++d)
            if (word.StartsWith(wxString::FromAscii(WEEKDAYS[d])))
                day = today + wxDateSpan::Days((d - static_cast<int>(today.GetWeekDay()) + 7) % 7);
        if (!day.IsValid())
        {
            const long first = Number(line.Group(2)), second = Number(line.Group(3));
            const wxString yearText = line.Group(4);
            const bool monthFirst = word.Find('/') != wxNOT_FOUND;
            const int dayNumber = static_cast<int>(monthFirst ? second : first);
            const int month = static_cast<int>(monthFirst ? first : second);
            int year = yearText.empty() ? today.GetYear() : WrittenYear(yearText);
            if (IsValidDate(dayNumber, month, year))
            {
                day = wxDateTime(dayNumber, static_cast<wxDateTime::Month>(month - 1), year);
                if (yearText.empty() && day < today)
                {
                    ++year;
                    day = IsValidDate(dayNumber, month, year)
                              ? wxDateTime(dayNumber, static_cast<wxDateTime::Month>(month - 1), year)
                              : wxDateTime();
                }
            }
        }
    }
    if (!day.IsValid()) return false;
    SetDate(fields.start, day.GetDay(), day.GetMonth() + 1, day.GetYear());
    line.Take(true);
    fields.dateSet = true;
    return true;
}

/// A date by month name ("24 dec", "december 24", "dec 2027"); a month named without a day is its first
/// day, and a month before this one without a year is next year's.
void ReadMonthDate(QuickAddTokens& line, QuickAddFields& fields)
{
    wxRegEx monthDate(MONTH_DATE, QUICK_ADD_FLAGS);
    if (!line.Find(monthDate)) return;
    const wxDateTime& today = fields.today;
    const wxString name = line.Group(2).Trim(true).Trim(false).Lower();
    int month = 1;
    for (int m = 0; m < 12; ++m)
        if (name.StartsWith(wxString::FromAscii(MONTHS[m]))) month = m + 1;
    const wxString beforeText = line.Group(1), afterText = line.Group(3);
    const long before = Number(beforeText), after = Number(afterText);
    int dayNumber = 0, year = today.GetYear();
    bool yearGiven = false;
    if (beforeText.empty() && after <= 31)
        dayNumber = static_cast<int>(after);
    else
    {
        dayNumber = static_cast<int>(before);
        if (after != 0)
        {
            year = WrittenYear(afterText);
            yearGiven = true;
        }
    }
    const bool dayWritten = !beforeText.empty() || (!afterText.empty() && !yearGiven);
    if (!dayWritten) dayNumber = 1;
    if (!IsValidDate(dayNumber, month, year)) return;
    wxDateTime day(dayNumber, static_cast<wxDateTime::Month>(month - 1), year);
    const wxDateTime firstOfMonth(1, today.GetMonth(), today.GetYear());
    if (!yearGiven && day < firstOfMonth)
        day = IsValidDate(dayNumber, month, year + 1)
                  ? wxDateTime(dayNumber, static_cast<wxDateTime::Month>(month - 1), year + 1)
                  : wxDateTime();
    if (!day.IsValid()) return;
    SetDate(fields.start, day.GetDay(), day.GetMonth() + 1, day.GetYear());
    // The expression takes the spaces around the month's name: one stays between the words.
    line.Take(true);
    fields.dateSet = true;
}

/// What the line left unsaid: today; an event without a time is all day; an end like the start.
void ApplyDefaults(QuickAddFields& fields)
{
    icaltimetype& start = fields.start;
    const wxDateTime& today = fields.today;
    if (!fields.dateSet)
    {
        if (fields.startSet)
            SetDate(start, today.GetDay(), today.GetMonth() + 1, today.GetYear());
        else
        {
            start = icaltime_null_time();
            start.is_date = 1;
            SetDate(start, today.GetDay(), today.GetMonth() + 1, today.GetYear());
            if (fields.event) fields.startSet = true;
        }
    }
    icaltimetype& end = fields.end;
    if (end.year == 0) SetDate(end, start.day, start.month, start.year);
    if (!fields.endSet && fields.startSet)
    {
        end.hour = start.hour;
        end.minute = start.minute;
        end.is_date = 0;
        start.zone = nullptr; // floating local time
    }
}

/// "for 30 minutes", "for 2 hours", "for 3 days": added to the end.
void ReadDuration(QuickAddTokens& line, QuickAddFields& fields)
{
    wxRegEx duration(DURATION, QUICK_ADD_FLAGS);
    if (!line.Find(duration)) return;
    long n = 0;
    const wxString unit = line.Group(2);
    const bool days = unit.CmpNoCase(wxS("day")) == 0, hours = unit.CmpNoCase(wxS("hour")) == 0;
    const long perUnit = days ? 24 * 60 : hours ? 60 : 1;
    if (!line.Group(1).ToLong(&n) || n > MAX_DURATION_MINUTES / perUnit) return;
    // In its own unit: a date (an all-day end) takes whole days only.
    icaldurationtype span = icaldurationtype_null_duration();
    (days ? span.days : hours ? span.hours : span.minutes) = static_cast<unsigned>(n);
    const icaltimetype later = icaltime_add(fields.end, span);
    // An end beyond the years a file holds leaves the duration in the title.
    if (later.year > MAX_YEAR) return;
    fields.end = later;
    line.Take(false);
    fields.endSet = fields.startSet = true;
}
} // namespace

icalcomponent* CQuickAdd::Parse(wxString text, wxArrayString* calendars, const CConfig* settings)
{
    QuickAddTokens line(std::move(text));
    QuickAddFields fields;
    ReadKind(line, fields);
    if (!ReadTimeRange(line, fields)) ReadSingleTime(line, fields);
    if (!ReadNumericDate(line, fields)) ReadMonthDate(line, fields);
    ApplyDefaults(fields);
    ReadDuration(line, fields);
    const wxString title = line.Rest();

    // The item: an event has its start (and end); a task its due time, or a start and a due time.
    const icaltimetype& start = fields.start;
    const icaltimetype& end = fields.end;
    const bool allDay = start.is_date != 0;
    const wxDateTime startTime = CUtil::IcalToDateTime(start);
    icalcomponent* item = CreateComponent(settings, fields.event, startTime, allDay, calendars);
    CUtil::SetTextProperty(item, ICAL_SUMMARY_PROPERTY, title);
    const wxDateTime endTime = CUtil::IcalToDateTime(end);
    const bool endAllDay = end.is_date != 0;
    if (fields.event)
    {
        CUtil::SetDateTimeProperty(item, ICAL_DTSTART_PROPERTY, &startTime, allDay);
        if (fields.endSet) CUtil::SetDateTimeProperty(item, ICAL_DTEND_PROPERTY, &endTime, endAllDay);
    }
    else if (fields.startSet || fields.dateSet)
    {
        if (fields.endSet)
        {
            CUtil::SetDateTimeProperty(item, ICAL_DTSTART_PROPERTY, &startTime, allDay);
            CUtil::SetDateTimeProperty(item, ICAL_DUE_PROPERTY, &endTime, endAllDay);
        }
        else
            CUtil::SetDateTimeProperty(item, ICAL_DUE_PROPERTY, &startTime, allDay);
    }
    return item;
}

icalcomponent* CQuickAdd::CreateComponent(const CConfig* settings, bool event, const wxDateTime& start, bool allDay,
                                          wxArrayString* calendars, const wxString& templateName)
{
    if (calendars) calendars->clear();
    icalcomponent* item = icalcomponent_new(event ? ICAL_VEVENT_COMPONENT : ICAL_VTODO_COMPONENT);
    icalcomponent_add_property(item, icalproperty_new_uid(CUtil::CreateGUID().utf8_str()));

    const CComponentTemplate* tmpl = nullptr;
    if (settings)
    {
        const auto& templates = event ? settings->EventTemplates : settings->TodoTemplates;
        if (auto found = templates.find(templateName.Lower()); found != templates.end()) tmpl = found->second.get();
    }
    if (tmpl)
    {
        if (!tmpl->Summary.empty()) CUtil::SetTextProperty(item, ICAL_SUMMARY_PROPERTY, tmpl->Summary);
        if (!tmpl->Location.empty()) CUtil::SetTextProperty(item, ICAL_LOCATION_PROPERTY, tmpl->Location);
        if (!tmpl->Description.empty()) CUtil::SetTextProperty(item, ICAL_DESCRIPTION_PROPERTY, tmpl->Description);
        icalcomponent_add_property(item,
                                   icalproperty_new_transp(tmpl->Busy ? ICAL_TRANSP_OPAQUE : ICAL_TRANSP_TRANSPARENT));
        icalcomponent_add_property(item,
                                   icalproperty_new_class(tmpl->Private ? ICAL_CLASS_PRIVATE : ICAL_CLASS_PUBLIC));
        if (tmpl->Alarm)
        {
            icalcomponent* alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
            icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_AUDIO));
            icaldurationtype before = icaldurationtype_null_duration();
            before.is_neg = 1;
            const unsigned amount = static_cast<unsigned>(std::max(tmpl->AlarmTime, 0));
            if (tmpl->AlarmChoise == 1)
                before.hours = amount;
            else if (tmpl->AlarmChoise == 2)
                before.days = amount;
            else
                before.minutes = amount;
            icaltriggertype trigger{};
            trigger.time = icaltime_null_time();
            trigger.duration = before;
            icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
            if (!tmpl->AlarmFile.empty())
            {
                icalattach* attach = icalattach_new_from_url(tmpl->AlarmFile.utf8_str());
                icalcomponent_add_property(alarm, icalproperty_new_attach(attach));
                icalattach_unref(attach);
            }
            icalcomponent_add_component(item, alarm);
        }
        if (!event)
        {
            const int priority = tmpl->Priority == 1 ? 9 : tmpl->Priority == 2 ? 5 : tmpl->Priority == 3 ? 1 : 0;
            icalcomponent_add_property(item, icalproperty_new_priority(priority));
            icalproperty_status status = ICAL_STATUS_NEEDSACTION;
            if (tmpl->Status == 1)
                status = ICAL_STATUS_INPROCESS;
            else if (tmpl->Status == 2)
                status = ICAL_STATUS_COMPLETED;
            else if (tmpl->Status == 3)
                status = ICAL_STATUS_CANCELLED;
            CComponentStore::SetTodoStatus(item, status, tmpl->Progress);
            if (tmpl->ShowInCalendar) CUtil::AddXProperty(item, "X-SORVANDINE-SHOWINCALENDAR", wxS("1"));
        }
        CUtil::SetTextProperties(item, ICAL_CATEGORIES_PROPERTY, CUtil::StringToArray(tmpl->Categories, wxS(";")));
        icalrecurrencetype rule;
        if (tmpl->Repeat && MakeRule(*tmpl, start, allDay, rule))
            icalcomponent_add_property(item, icalproperty_new_rrule(rule));
        if (calendars) *calendars = CUtil::StringToArray(tmpl->Calendars, wxS(";"));
    }
    const wxDateTime now = CUtil::Now();
    CUtil::SetDateTimeProperty(item, ICAL_DTSTAMP_PROPERTY, &now, false);
    CUtil::SetDateTimeProperty(item, ICAL_LASTMODIFIED_PROPERTY, &now, false);
    return item;
}
