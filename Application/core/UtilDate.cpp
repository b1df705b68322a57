// Application core: CUtil's date and time helpers: formatting by the settings or the locale, names,
// parsing of typed, skin and natural-language dates, date tags, day arithmetic, ordinals and the
// anniversary text.
#include "core/Util.h"
#include "core/Log.h"
#include "core/UtilSettings.h"

#include <wx/intl.h>
#include <wx/regex.h>
#include <wx/tokenzr.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <cwchar>

namespace
{
// wxTRANSLATE just marks these strings for the message catalog. The lookup happens in GetMonthName
// at call time, so the names follow the language in force then.
const char* const MONTH_NAMES[] = {wxTRANSLATE("January"), wxTRANSLATE("February"), wxTRANSLATE("March"),
                                   wxTRANSLATE("April"),   wxTRANSLATE("May"),      wxTRANSLATE("June"),
                                   wxTRANSLATE("July"),    wxTRANSLATE("August"),   wxTRANSLATE("September"),
                                   wxTRANSLATE("October"), wxTRANSLATE("November"), wxTRANSLATE("December")};
const char* const MONTH_ABBREVIATIONS[] = {wxTRANSLATE("Jan"), wxTRANSLATE("Feb"), wxTRANSLATE("Mar"),
                                           wxTRANSLATE("Apr"), wxTRANSLATE("May"), wxTRANSLATE("Jun"),
                                           wxTRANSLATE("Jul"), wxTRANSLATE("Aug"), wxTRANSLATE("Sep"),
                                           wxTRANSLATE("Oct"), wxTRANSLATE("Nov"), wxTRANSLATE("Dec")};
// Sunday comes first, as in wxDateTime's weekdays. IsWeekend numbers its bits in the same order.
const char* const WEEKDAY_NAMES[] = {wxTRANSLATE("Sunday"),    wxTRANSLATE("Monday"),   wxTRANSLATE("Tuesday"),
                                     wxTRANSLATE("Wednesday"), wxTRANSLATE("Thursday"), wxTRANSLATE("Friday"),
                                     wxTRANSLATE("Saturday")};
const char* const WEEKDAY_ABBREVIATIONS[] = {wxTRANSLATE("Sun"), wxTRANSLATE("Mon"), wxTRANSLATE("Tue"),
                                             wxTRANSLATE("Wed"), wxTRANSLATE("Thu"), wxTRANSLATE("Fri"),
                                             wxTRANSLATE("Sat")};

// Short and long weekday spellings in the order of the toolkit's weekdays (0 = Sunday), as the
// natural-date expression accepts them.
const wxChar* const NATURAL_WEEKDAYS[][2] = {{wxS("sun"), wxS("sunday")},   {wxS("mon"), wxS("monday")},
                                             {wxS("tue"), wxS("tuesday")},  {wxS("wed"), wxS("wednesday")},
                                             {wxS("thu"), wxS("thursday")}, {wxS("fri"), wxS("friday")},
                                             {wxS("sat"), wxS("saturday")}};

// The natural dates scripts pass: a numeric date, or today, tomorrow or a weekday name standing alone.
const wxChar* const NATURAL_DATE_EXPRESSION =
    wxS(R"re(((\d?\d)[/\.\-](\d?\d)[/\.\-]?(\d{0,4})|(?:[\., ]|^)today(?: |$)|(?: |^)tomorrow(?:[\., ]|$)|)re") wxS(
        R"re((?: |^)mon(?:day)?(?:[\., ]|$)|(?: |^)tue(?:sday)?(?:[\., ]|$)|(?: |^)wed(?:nesday)?(?:[\., ]|$)|)re")
        wxS(R"re((?: |^)thu(?:rsday)?(?:[\., ]|$)|(?: |^)fri(?:day)?(?:[\., ]|$)|(?: |^)sat(?:urday)?(?:[\., ]|$)|)re")
            wxS(R"re((?: |^)sun(?:day)?(?: |$)))re");

// Group 1 is the whole date expression, 2 and 3 are the two numbers and 4 is the year. The words
// sit in non-capturing groups; one more capturing group would make ParseNaturalDate return without
// a result until this count is changed too.
constexpr int NATURAL_DATE_MATCH_COUNT = 5; // the whole match and four groups
constexpr int MINUTES_PER_DAY = 1440;
// With the 365-day years of GetAnniversaryText, the first anniversary is named from day 265 after
// the start: (265 + 100) / 365 = 1.
constexpr int ANNIVERSARY_LEAD_DAYS = 100; // the coming anniversary's count shows this many days early

bool IsDayOfMonth(int day, int month, int year)
{
    // The month is tested first because the cast to wxDateTime::Month below is meaningful just for
    // 1 to 12. The year decides about 29 February: it exists in 2024, not in 2023.
    return month >= 1 && month <= 12 && day >= 1 &&
           day <= wxDateTime::GetNumberOfDays(wxDateTime::Month(month - 1), year);
}

/// Midnight of a day given by numbers; invalid when the day does not exist.
wxDateTime MakeDay(int day, int month, int year)
{
    if (!IsDayOfMonth(day, month, year)) return wxDateTime();
    return wxDateTime(wxDateTime::wxDateTime_t(day), wxDateTime::Month(month - 1), year);
}

/// The locale's time format with the seconds (and the separator before them) taken out.
wxString WithoutSeconds(wxString format)
{
    // These two composites contain the seconds without spelling out %S, so the loop below would
    // not find them. They are expanded first.
    format.Replace(wxS("%T"), wxS("%H:%M"));
    format.Replace(wxS("%r"), wxS("%I:%M %p"));
    for (const wxChar* seconds : {wxS("%OS"), wxS("%S")})
    {
        size_t pos;
        while ((pos = format.find(seconds)) != wxString::npos)
        {
            // In "%H:%M:%S" the match is at 6 and the colon before it moves start to 5, so three
            // characters go and "%H:%M" remains. A separator other than ":" or "." stays.
            size_t start = pos;
            if (start > 0 && wxString(wxS(":.")).Find(format[start - 1]) != wxNOT_FOUND) --start;
            format.erase(start, pos + wxStrlen(seconds) - start);
        }
    }
    return format;
}

wxString FormatBy(const wxDateTime& date, const wxString& setting, const wxString& localeFormat)
{
    // An invalid date or a missing format gives an empty string, so neither reaches
    // wxDateTime::Format.
    if (!date.IsValid()) return wxString();
    const wxString& format = setting.empty() ? localeFormat : setting;
    return format.empty() ? wxString() : date.Format(format);
}

/// The locale's designator ("%p") for an hour of the morning or the afternoon.
wxString DayPeriodDesignator(int hour)
{
    // The fields form a valid date, 1 January 2000; the hour is what selects the designator.
    // wcsftime returns length 0 for a locale without designators, and the result is then empty,
    // which ParseTime has to test for.
    std::tm tm{};
    tm.tm_year = 100;
    tm.tm_mday = 1;
    tm.tm_hour = hour;
    wchar_t buffer[64];
    const size_t length = std::wcsftime(buffer, 64, L"%p", &tm);
    return wxString(buffer, length);
}

} // namespace

// Counts calendar days, not elapsed time, and is negative when to lies before from: 23:00 to 01:00
// the next night is 1. Both dates must be valid.
int CUtil::DaysBetween(const wxDateTime& from, const wxDateTime& to)
{
    wxDateTime fromDay(from), toDay(to);
    fromDay.ResetTime();
    toDay.ResetTime();
    // Thousandths of a day, then rounded to the nearest day: the 23- and 25-hour days of the
    // daylight-saving changes land on a whole day either way.
    const int64_t milliDays = (toDay - fromDay).GetMilliseconds().GetValue() / 86400;
    // A 23-hour day is 958 thousandths, and 0.958 + 0.5 rounds down to 1; a 25-hour day is 1041
    // and also gives 1. floor makes this hold for negative distances too: -0.958 + 0.5 gives -1,
    // where a plain cast would give 0.
    return int(std::floor(double(milliDays) * 0.001 + 0.5));
}

namespace
{
/// The distance a date tag names between date and reference; false for content without a keyword.
bool TagValue(const wxString& content, const wxDateTime& date, const wxDateTime& reference, int& value)
{
    // Just the start of the content is compared, so "days=20240101" matches as well as "days".
    // Weeks are whole ones (13 days give 1), while months and years compare calendar fields
    // without the day: 31 January to 1 February is one month. The distance has no sign, and value
    // stays untouched when false is returned.
    if (content.Left(4).CmpNoCase(wxS("days")) == 0)
        value = std::abs(CUtil::DaysBetween(date, reference));
    else if (content.Left(5).CmpNoCase(wxS("weeks")) == 0)
        value = std::abs(CUtil::DaysBetween(date, reference) / 7);
    else if (content.Left(6).CmpNoCase(wxS("months")) == 0)
        value = std::abs((reference.GetYear() - date.GetYear()) * 12 + (reference.GetMonth() - date.GetMonth()));
    else if (content.Left(5).CmpNoCase(wxS("years")) == 0)
        value = std::abs(reference.GetYear() - date.GetYear());
    else
        return false;
    return true;
}

} // namespace

wxString CUtil::FormatTime(const wxDateTime& date)
{
    // Seconds are stripped from the locale's format alone; a format from the settings is used as
    // it was entered.
    return FormatBy(date, GetUtilSettings().timeFormat, WithoutSeconds(wxLocale::GetInfo(wxLOCALE_TIME_FMT)));
}

wxString CUtil::FormatDate(const wxDateTime& date)
{
    return FormatBy(date, GetUtilSettings().dateFormat, wxLocale::GetInfo(wxLOCALE_LONG_DATE_FMT));
}

wxString CUtil::GetMonthName(int month, bool abbreviated)
{
    // Months count from 1 here, unlike wxDateTime::Month, which starts at 0.
    if (month < 1 || month > 12) return wxString();
    return wxGetTranslation((abbreviated ? MONTH_ABBREVIATIONS : MONTH_NAMES)[month - 1]);
}

wxString CUtil::GetWeekdayName(int weekday, bool abbreviated, bool firstLetterOnly, bool translate)
{
    if (weekday < 0 || weekday > 6) return wxString();
    wxString name = (abbreviated ? WEEKDAY_ABBREVIATIONS : WEEKDAY_NAMES)[weekday];
    // Translation comes before the cut to one letter, so that the letter is that of the translated
    // name.
    if (translate) name = wxGetTranslation(name);
    return firstLetterOnly ? name.Left(1) : name;
}

bool CUtil::IsWeekend(int weekday)
{
    if (weekday < 0 || weekday > 6) return false;
    // Bit n stands for weekday n, with Sunday as bit 0: a value of 65 (1 + 64) marks Sunday and
    // Saturday. The range check above keeps the shift count valid.
    return (GetUtilSettings().weekendDays >> weekday) & 1;
}

// The length selects the form: four characters are a year, eight are YYYYMMDD, and other text
// gives the fallback. One leading "=" is dropped before measuring.
wxDateTime CUtil::ParseDate(wxString text, const wxDateTime& fallback)
{
    if (text.length() > 1 && text[0] == '=') text.erase(0, 1);
    if (text.length() == 4)
    {
        // The year form borrows day, month and time from the fallback, so it needs a valid one:
        // "2025" with 10 May 2024 08:30 gives 10 May 2025 08:30.
        if (!fallback.IsValid()) return fallback;
        const int year = wxAtoi(text);
        const wxDateTime::Tm tm = fallback.GetTm();
        // 29 February of a year without it does not exist: the result is invalid then.
        if (!IsDayOfMonth(tm.mday, tm.mon + 1, year)) return wxDateTime();
        return wxDateTime(tm.mday, tm.mon, year, tm.hour, tm.min, tm.sec, tm.msec);
    }
    if (text.length() == 8)
    {
        // wxAtoi yields 0 for text that is no number, which the checks on year, month and day then
        // reject.
        const int year = wxAtoi(text.Mid(0, 4)), month = wxAtoi(text.Mid(4, 2)), day = wxAtoi(text.Mid(6, 2));
        if (year < 1 || !IsDayOfMonth(day, month, year))
        {
            LogWarning(wxS("Incorrect date format (YYYYMMDD): %s"), text);
            return fallback;
        }
        // A full date is set to noon instead of taking the fallback's time. DaysBetween drops the
        // time, so this does not affect day counts.
        return wxDateTime(wxDateTime::wxDateTime_t(day), wxDateTime::Month(month - 1), year, 12, 0, 0, 0);
    }
    return fallback;
}

// Reads the first four digits of the text whatever stands between them, then applies a morning or
// afternoon mark. Text without digits counts as hour 0; the date and the seconds of time are left
// alone.
void CUtil::ParseTime(wxDateTime& time, const wxString& text)
{
    if (!time.IsValid()) return;
    const wxString am = DayPeriodDesignator(0), pm = DayPeriodDesignator(13);

    int value = 0, digits = 0;
    for (wxUniChar c : text)
        if (c >= '0' && c <= '9' && digits < 4)
        {
            value = value * 10 + int(c.GetValue() - '0');
            ++digits;
        }
    int hour = value, minute = 0;
    // Up to two digits below 24 are an hour; anything else is split as hours and minutes. "9:30"
    // becomes 930 and then 9 and 30, while "45" becomes 0:45. The digit count matters for leading
    // zeros: "005" has the value 5 but means 0:05.
    if (digits > 2 || value >= 24)
    {
        hour = value / 100;
        minute = value % 100;
    }

    const auto contains = [&text](const wxString& part) { return text.find(part) != wxString::npos; };
    // On the 12-hour clock 12 am is hour 0 and 12 pm stays 12. Hours already above 12 are not
    // shifted again, so "14:30 pm" remains 14:30.
    const auto morning = [&hour]
    {
        if (hour == 12) hour = 0;
    };
    const auto afternoon = [&hour]
    {
        if (hour < 12) hour += 12;
    };
    // The locale's own designators go before the English ones, and the first hit decides. The
    // empty tests are needed because find reports an empty string in any text, which would turn
    // each time into a morning one.
    if (!am.empty() && contains(am))
        morning();
    else if (!pm.empty() && contains(pm))
        afternoon();
    else if (contains(wxS("am")) || contains(wxS("AM")))
        morning();
    else if (contains(wxS("pm")) || contains(wxS("PM")))
        afternoon();

    // Values out of range are clamped, not rejected: "2575" gives 23:59.
    time.SetHour(wxDateTime::wxDateTime_t(std::min(hour, 23)));
    time.SetMinute(wxDateTime::wxDateTime_t(std::min(minute, 59)));
}

// Leaves out unchanged when the text holds no date. After a match out is overwritten, and it is
// invalid if a numeric date names a day that does not exist, so callers must check it.
void CUtil::ParseNaturalDate(wxDateTime& out, const wxString& text)
{
    static const wxRegEx expression(NATURAL_DATE_EXPRESSION, wxRE_ADVANCED | wxRE_ICASE);
    if (!expression.IsValid() || !expression.Matches(text) || expression.GetMatchCount() != NATURAL_DATE_MATCH_COUNT)
        return;

    // The word alternatives also take in the blank or mark next to the word. Both are removed
    // here, since the comparisons below need the bare word.
    wxString match = expression.GetMatch(text, 1);
    match.Trim(true).Trim(false);
    if (match.EndsWith(wxS(".")) || match.EndsWith(wxS(","))) match.RemoveLast();
    // The expression lets "today" follow a "." or ",": that mark is no part of the word.
    if (match.StartsWith(wxS(".")) || match.StartsWith(wxS(","))) match.erase(0, 1);

    const wxDateTime today = wxDateTime(CUtil::Now()).ResetTime();
    out = today;
    if (match.CmpNoCase(wxS("today")) == 0) return;
    if (match.CmpNoCase(wxS("tomorrow")) == 0)
    {
        AddDays(out, 1);
        return;
    }
    for (int weekday = 0; weekday < 7; ++weekday)
        if (match.CmpNoCase(NATURAL_WEEKDAYS[weekday][0]) == 0 || match.CmpNoCase(NATURAL_WEEKDAYS[weekday][1]) == 0)
        {
            // Adding 7 keeps the remainder from going negative: Wednesday (3) asked for on a
            // Friday (5) is (3 - 5 + 7) % 7 = 5 days ahead. Today's own weekday gives 0, meaning
            // today.
            AddDays(out, (weekday - today.GetWeekDay() + 7) % 7);
            return;
        }

    // A numeric date: month/day/year with "/", else day.month.year (or with "-").
    const int first = wxAtoi(expression.GetMatch(text, 2));
    const int second = wxAtoi(expression.GetMatch(text, 3));
    const wxString yearText = expression.GetMatch(text, 4);
    // "3/4" is 4 March, while "3.4" and "3-4" are 3 April.
    const bool monthFirst = match.Contains(wxS("/"));
    const int day = monthFirst ? second : first, month = monthFirst ? first : second;
    // Without a year the current one is tried first; on 10 May 2024 "3/4" gives 4 March 2024,
    // which is past and moves to 2025 below.
    const int year = yearText.empty() ? today.GetYear() : wxAtoi(yearText);
    out = MakeDay(day, month, year);
    // Only a day without its year means the next such day; a year in the text is taken as written.
    if (yearText.empty() && out.IsValid() && out < today) out += wxDateSpan::Year();
}

// Replaces tags such as "[days]" or "[years=2000]" in place and returns the same string. With date
// 11 January 2024, "[days=20240101]" becomes "10". Tags without a known keyword stay as text.
wxString& CUtil::ExpandDateTags(wxString& text, const wxDateTime& date)
{
    if (!date.IsValid()) return text;
    size_t tagStart = wxString::npos;
    size_t pos = 0;
    while (pos < text.length())
    {
        const wxUniChar c = text[pos];
        if (c == '[')
        {
            // A newer "[" replaces an open one, so in "[[days]" the first bracket remains as text.
            tagStart = pos++;
            continue;
        }
        if (c != ']' || tagStart == wxString::npos)
        {
            ++pos;
            continue;
        }
        const wxString content = text.Mid(tagStart + 1, pos - tagStart - 1);
        wxDateTime reference = CUtil::Now();
        const int equals = content.Find('=');
        // The tag's date is its fallback here: "[years=2000]" is measured from the same day in
        // 2000, and a value that cannot be read gives date itself, hence a distance of 0. An
        // invalid result leaves the tag unexpanded.
        if (equals != wxNOT_FOUND) reference = ParseDate(content.Mid(equals + 1), date);
        int value = 0;
        if (reference.IsValid() && TagValue(content, date, reference, value))
        {
            const wxString number = wxString::Format(wxS("%i"), value);
            text.replace(tagStart, pos + 1 - tagStart, number);
            // The replacement changes the length of the text, so scanning resumes right behind the
            // inserted number.
            pos = tagStart + number.length();
        }
        else
        {
            ++pos;
        }
        // Every tag closes at its first "]": a later "]" needs a new "[".
        tagStart = wxString::npos;
    }
    return text;
}

// Counts in calendar fields instead of adding 24-hour spans, so the clock time survives a
// daylight-saving change. days may be negative.
void CUtil::AddDays(wxDateTime& date, int days)
{
    if (!date.IsValid() || days == 0) return;
    const wxDateTime::Tm tm = date.GetTm();
    int day = tm.mday + days;
    int month = tm.mon;
    int year = tm.year;
    // 31 January 2024 plus 30 days starts as day 61: less 31 it is 30 February, less 29 it is 1
    // March.
    while (day > wxDateTime::GetNumberOfDays(wxDateTime::Month(month), year))
    {
        day -= wxDateTime::GetNumberOfDays(wxDateTime::Month(month), year);
        if (++month > wxDateTime::Dec)
        {
            month = wxDateTime::Jan;
            ++year;
        }
    }
    while (day < 1)
    {
        // Going back, the month changes first, since it is the length of the earlier month that is
        // added: 1 March 2024 less one day is day 0, then 0 + 29 in February.
        if (--month < wxDateTime::Jan)
        {
            month = wxDateTime::Dec;
            --year;
        }
        day += wxDateTime::GetNumberOfDays(wxDateTime::Month(month), year);
    }
    date.Set(wxDateTime::wxDateTime_t(day), wxDateTime::Month(month), year, tm.hour, tm.min, tm.sec, tm.msec);
    // A wall-clock time inside a daylight-saving gap does not exist: the toolkit has already moved
    // it forward by the gap (02:30 becomes 03:30), which is the result wanted.
    if (date.GetHour() != tm.hour) LogTime(LOG_DEBUG, wxS("CUtil::AddDays: DST problem. "), date, false);
}

void CUtil::SubtractDays(wxDateTime& date, int days) { AddDays(date, -days); }

wxString CUtil::GetOrdinal(int n)
{
    const wxString number = wxString::Format(wxS("%i"), n);
    // The first pattern whose digits end the number wins, so the teens must precede the single
    // digits, in translations too: with "1st" in front, 11 would become "11st". With this order
    // 111 gives "111th" and 21 gives "21st".
    const wxArrayString patterns =
        wxStringTokenize(wxGetTranslation(wxS("11th;12th;13th;1st;2nd;3rd")), wxS(";"), wxTOKEN_STRTOK);
    for (const wxString& pattern : patterns)
    {
        wxString digits;
        for (wxUniChar c : pattern)
            if (c >= '0' && c <= '9') digits += c;
        // A pattern without digits is skipped, because any number ends with an empty string.
        if (!digits.empty() && digits.length() <= number.length() && number.EndsWith(digits))
        {
            wxString ordinal = pattern;
            ordinal.Replace(digits, number);
            return ordinal;
        }
    }
    // The catalog's text only places the number: filled by replacement, never used as a format.
    wxString ordinal = wxGetTranslation(wxS("%ith"));
    ordinal.Replace(wxS("%i"), number);
    return ordinal;
}

bool CUtil::IsAnniversaryCategory(const wxString& category, bool ofCalendar)
{
    if (category.empty()) return false;
    static const wxString KINDS[] = {wxS(wxTRANSLATE("Birthday")), wxS(wxTRANSLATE("Anniversary"))};
    // The English names must match exactly. Their translations match regardless of case, but just
    // for a component's own categories, not for those of a calendar.
    for (const wxString& kind : KINDS)
        if (category == kind || (!ofCalendar && category.CmpNoCase(wxGetTranslation(kind)) == 0)) return true;
    return false;
}

wxString CUtil::GetAnniversaryText(icalcomponent* component, const wxArrayString& calendarCategories,
                                   const wxDateTime& day)
{
    if (!component || !day.IsValid()) return wxString();
    wxArrayString categories;
    GetTextProperties(component, ICAL_CATEGORIES_PROPERTY, categories);
    bool counts = false;
    for (const wxString& category : categories)
        if (IsAnniversaryCategory(category)) counts = true;
    // The calendar's categories are consulted when none of the component's own marks an
    // anniversary.
    if (!counts)
        for (const wxString& category : calendarCategories)
            if (IsAnniversaryCategory(category, true)) counts = true;
    if (!counts) return wxString();

    const icaltimetype dtstart = icalcomponent_get_dtstart(component);
    if (icaltime_is_null_time(dtstart)) return wxString();
    const wxDateTime start = IcalToDateTime(dtstart);
    if (!start.IsValid()) return wxString();

    const int64_t minutes = (day - start).GetMilliseconds().GetValue() / 1000 / 60;
    const int64_t wholeDays = minutes / MINUTES_PER_DAY;
    // From 1 June 2000 to 1 June 2024 there are 8766 days; (8766 + 100) / 365 is 24, giving "
    // (24th)". Days before the start, or fewer than 265 after it, give no text.
    const int64_t years = (wholeDays + ANNIVERSARY_LEAD_DAYS) / 365;
    if (years < 1) return wxString();
    wxString text = wxGetTranslation(wxS(" (%1)"));
    // A translation may use %1 for the ordinal, %2 for the plain number, or both.
    text.Replace(wxS("%1"), GetOrdinal(int(years)));
    text.Replace(wxS("%2"), wxString::Format(wxS("%i"), int(years)));
    return text;
}
