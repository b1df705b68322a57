// Task list plug-in: to-dos as the service's changes, its repeat texts and time stamps.
#include "RtmTaskChanges.h"
#include "RtmTask.h"
#include "SyncProperties.h"

namespace
{
// The service reads day and month names in English, whatever the program's language.
const wchar_t* const RTM_DAY_NAMES[] = {L"Sunday",   L"Monday", L"Tuesday", L"Wednesday",
                                        L"Thursday", L"Friday", L"Saturday"};
// Indexed by month - 1, so a month has to be checked for 1 to 12 before it is looked up.
const wchar_t* const RTM_MONTH_NAMES[] = {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                          L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};

/// The English name of a BYDAY entry's day of the week, or null for none.
const wchar_t* RtmDayName(short entry)
{
    // libical counts the days from Sunday as 1, so Monday is 2 and takes index 1. A value outside
    // 1 to 7 gives null instead of a read beyond the table.
    const int day = static_cast<int>(icalrecurrencetype_day_day_of_week(entry));
    return day >= 1 && day <= 7 ? RTM_DAY_NAMES[day - 1] : nullptr;
}

// libical ends a BY list with this marker when the list is not full. Entries behind the marker
// have no meaning, so callers check the indexes in order.
bool HasRtmEntry(const short* list, int index) { return list[index] != ICAL_RECURRENCE_ARRAY_MAX; }

/// Whether BYDAY begins with Monday to Friday, in that order (the weekday rules).
bool StartsWithWeekdays(const icalrecurrencetype& rule)
{
    // With i from 0 to 4 the expected day runs from Monday to Friday. The first missing or
    // different entry ends the check, and entries after the fifth are not looked at.
    for (int i = 0; i < 5; ++i)
    {
        if (!HasRtmEntry(rule.by_day, i) ||
            static_cast<int>(icalrecurrencetype_day_day_of_week(rule.by_day[i])) != ICAL_MONDAY_WEEKDAY + i)
            return false;
    }
    return true;
}

// Without BYDAY the text names a day of the month. With it, a single "last" day is tried first,
// then the weekday rules, and what is left is written as a position and a day name.
wxString MonthlyRepeatText(const icalrecurrencetype& rule, const icaltimetype& due)
{
    if (!HasRtmEntry(rule.by_day, 0))
    {
        // A rule without BYMONTHDAY repeats on the day of its first due date.
        const int day = HasRtmEntry(rule.by_month_day, 0) ? rule.by_month_day[0] : due.day;
        if (day == -1) return wxS("Every month on the last day");
        return wxString::Format(wxS("Every month on the %i"), day);
    }
    // The number in front of the day: 2 for "2TU", -1 for "-1FR" and 0 for a plain "TU".
    const int position = icalrecurrencetype_day_position(rule.by_day[0]);
    const wchar_t* day = RtmDayName(rule.by_day[0]);
    const wxString dayName = day ? wxString(day) : wxString();
    if (position == -1 && !HasRtmEntry(rule.by_day, 1))
        return wxString::Format(wxS("Every month on the last %s"), dayName);
    if (StartsWithWeekdays(rule))
    {
        // The first or last weekday can be given by BYSETPOS or by the position of the first
        // entry; either is accepted.
        const int setPosition = HasRtmEntry(rule.by_set_pos, 0) ? rule.by_set_pos[0] : 0;
        if (setPosition == 1 || position == 1) return wxS("month on the first weekday");
        if (setPosition == -1 || position == -1) return wxS("month on the last weekday");
        return wxString();
    }
    // "2TU" becomes "Every month on the 2 Tuesday".
    return wxString::Format(wxS("Every month on the %i %s"), position, dayName);
}

// Shared by the repeat text and the due date, so that both work from the same day.
icaltimetype RtmDueTime(icalcomponent* task) { return icalcomponent_get_due(task); }
} // namespace

// The year 0 passes, so an all-zero time counts as valid here. Callers combine this with
// IsNullRtmTime.
bool IsValidRtmTime(const icaltimetype& time) { return time.year >= 0 && time.year <= 3000; }

bool IsNullRtmTime(const icaltimetype& time)
{
    return !time.year && !time.month && !time.day && !time.hour && !time.minute && !time.second;
}

wxString FormatRtmTime(const icaltimetype& time)
{
    // A date without a time is written without one; CreateTaskChanges sets hasDueTime to "0" for
    // it.
    if (time.is_date) return wxString::Format(wxS("%04d-%02d-%02d"), time.year, time.month, time.day);
    wxString text = wxString::Format(wxS("%04d-%02d-%02dT%02d:%02d:%02dZ"), time.year, time.month, time.day, time.hour,
                                     time.minute, time.second);
    // The "Z" marks UTC, so it is taken off for a time in another zone or without one.
    if (!icaltime_is_utc(time)) text.RemoveLast();
    return text;
}

wxString IcalPriorityToRtm(int priority)
{
    // Has to come before the next test, which would turn 0 into "3". After it, 1 to 4 give "3", 5
    // gives "2" and 6 to 9 give "1". A 7 therefore comes back from the service as 9.
    if (priority == 0) return wxS("0");
    if (priority < 5) return wxS("3");
    if (priority == 5) return wxS("2");
    return wxS("1");
}

// Writes the first RRULE as an English phrase for the service. Empty without a rule, and also
// without a usable due date, since a monthly rule may take its day from it.
wxString CreateRepeatText(icalcomponent* task)
{
    icalproperty* property = task ? icalcomponent_get_first_property(task, ICAL_RRULE_PROPERTY) : nullptr;
    if (!property) return wxString();
    const icalrecurrencetype rule = icalproperty_get_rrule(property);
    const icaltimetype due = RtmDueTime(task);
    if (IsNullRtmTime(due) || !IsValidRtmTime(due)) return wxString();

    wxString text;
    switch (rule.freq)
    {
    case ICAL_DAILY_RECURRENCE: text = wxString::Format(wxS("Every %i day"), rule.interval); break;
    case ICAL_WEEKLY_RECURRENCE:
        text = wxS("Every ");
        // The size limit is needed because a full list has no end marker. Monday and Wednesday
        // give "Every Monday Wednesday ".
        for (int i = 0; i < ICAL_BY_DAY_SIZE && HasRtmEntry(rule.by_day, i); ++i)
        {
            if (const wchar_t* day = RtmDayName(rule.by_day[i])) text << day << wxS(" ");
        }
        break;
    case ICAL_MONTHLY_RECURRENCE: text = MonthlyRepeatText(rule, due); break;
    case ICAL_YEARLY_RECURRENCE: text = wxString::Format(wxS("Every %i year"), rule.interval); break;
    default: break;
    }
    // The count takes precedence over an end date: an interval of 2 with a count of 5 gives "Every
    // 2 day for 5 times". The month is checked because it is used as a table index.
    if (rule.count != 0)
        text << wxString::Format(wxS(" for %i times"), rule.count);
    else if (!icaltime_is_null_time(rule.until) && rule.until.month >= 1 && rule.until.month <= 12)
        text << wxString::Format(wxS(" until %i %s %i"), rule.until.day, RTM_MONTH_NAMES[rule.until.month - 1],
                                 rule.until.year);
    return text;
}

void CreateTaskChanges(RtmTaskChanges& out, icalcomponent* task)
{
    // Resets the whole structure, so nothing of an earlier to-do is left in it, even when the task
    // is null.
    out = RtmTaskChanges();
    if (!task) return;
    const char* summary = icalcomponent_get_summary(task);
    out.name = summary ? wxString::FromUTF8(summary) : wxString();

    const icaltimetype due = RtmDueTime(task);
    if (IsValidRtmTime(due) && !IsNullRtmTime(due))
    {
        out.due = FormatRtmTime(due);
        out.hasDueTime = due.is_date ? wxS("0") : wxS("1");
    }
    if (icalcomponent_get_first_property(task, ICAL_DTSTART_PROPERTY))
    {
        const icaltimetype start = icalcomponent_get_dtstart(task);
        if (IsValidRtmTime(start) && !IsNullRtmTime(start))
        {
            out.start = FormatRtmTime(start);
            // Read together with the start date alone, because the id is of use only when a note
            // is going to be written.
            out.startNoteId = GetXPropertyText(task, wxString::FromUTF8(RTM_START_NOTE_PROPERTY));
        }
    }
    if (icalproperty* priority = icalcomponent_get_first_property(task, ICAL_PRIORITY_PROPERTY))
        out.priority = IcalPriorityToRtm(icalproperty_get_priority(priority));

    wxString tags;
    for (icalproperty* category = icalcomponent_get_first_property(task, ICAL_CATEGORIES_PROPERTY); category;
         category = icalcomponent_get_next_property(task, ICAL_CATEGORIES_PROPERTY))
    {
        const char* text = icalproperty_get_categories(category);
        wxString tag = text ? wxString::FromUTF8(text) : wxString();
        // Commas separate the tags and blanks become "_", so the categories "home work" and
        // "urgent" are sent as "home_work,urgent".
        tag.Replace(wxS(" "), wxS("_"));
        if (!tags.empty()) tags << wxS(",");
        tags << tag;
    }
    out.tags = tags;
    out.completed = icalcomponent_get_status(task) == ICAL_STATUS_COMPLETED;
    out.repeat = CreateRepeatText(task);
}
