// Dialogs: CRepeatRule, the editors' repeat values and their RRULE and EXDATE properties.
#include "dialogs/RepeatRule.h"
#include "core/Util.h"

#include <wx/intl.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cwchar>
#include <string>

namespace
{
/// libical's weekday codes are 1 (Sunday) to 7 (Saturday); BYDAY adds 8 times the position to them.
constexpr short REPEAT_BYDAY_POSITION_STEP = 8;
/// An RRULE's INTERVAL is a 16-bit field in libical.
constexpr int REPEAT_MAX_INTERVAL = SHRT_MAX;

/// pattern with each "%s" replaced by the next argument, in order. Catalog texts are never used as a
/// format, so a translation with a stray "%" cannot read past the arguments.
wxString FillRepeatLabel(const wxString& pattern, std::initializer_list<wxString> arguments)
{
    wxString result;
    auto next = arguments.begin();
    for (size_t i = 0; i < pattern.length(); ++i)
    {
        if (pattern[i] == '%' && i + 1 < pattern.length() && pattern[i + 1] == 's' && next != arguments.end())
        {
            result += *next++;
            ++i;
        }
        else
            result += pattern[i];
    }
    return result;
}

wxDateTime RepeatDayOf(const wxDateTime& date)
{
    wxDateTime day = date;
    if (day.IsValid()) day.ResetTime();
    return day;
}

/// The calendar day of the anchor in UTC as a local date (00:00).
wxDateTime RepeatUtcDayOf(const wxDateTime& anchor)
{
    const wxDateTime::Tm utc = anchor.GetTm(wxDateTime::TimeZone(wxDateTime::UTC));
    return wxDateTime(utc.mday, utc.mon, utc.year);
}

/// Days from the anchor's local date to its date in UTC: -1 east of Greenwich just after midnight, +1
/// west of it just before midnight, else 0. A DATE anchor has no instant and no shift.
int RepeatUtcShift(const wxDateTime& anchor, bool anchorIsDate)
{
    if (anchorIsDate || !anchor.IsValid()) return 0;
    return CUtil::DaysBetween(anchor, RepeatUtcDayOf(anchor));
}

bool RepeatSameDay(const wxDateTime& a, const wxDateTime& b)
{
    if (!a.IsValid() || !b.IsValid()) return a.IsValid() == b.IsValid();
    return a.IsSameDate(b);
}

/// An end date never lies before the anchor's day (the date picker is moved there).
wxDateTime RepeatFlooredUntil(const wxDateTime& until, const wxDateTime& anchorDay)
{
    if (until.IsValid() && anchorDay.IsValid() && RepeatDayOf(until) < anchorDay) return anchorDay;
    return RepeatDayOf(until);
}

/// Weekday code (1 Sunday to 7 Saturday) of a BYDAY entry, whatever its position.
int RepeatWeekdayCode(short entry) { return static_cast<int>(icalrecurrencetype_day_day_of_week(entry)); }

bool RepeatEntrySet(short entry) { return entry != ICAL_RECURRENCE_ARRAY_MAX; }

/// Whether the first five BYDAY entries are MO, TU, WE, TH and FR in this order.
bool RepeatStartsWithWorkdays(const icalrecurrencetype& rule)
{
    for (int i = 0; i < 5; ++i)
        if (!RepeatEntrySet(rule.by_day[i]) || RepeatWeekdayCode(rule.by_day[i]) != ICAL_MONDAY_WEEKDAY + i)
            return false;
    return true;
}

std::string RepeatPropertyText(icalproperty* property)
{
    char* text = icalproperty_as_ical_string_r(property); // the caller's, not libical's ring
    std::string result = text ? text : "";
    icalmemory_free_buffer(text);
    return result;
}

/// Every RRULE and EXDATE of the component, in its order.
std::vector<icalproperty*> RepeatRuleProperties(icalcomponent* component)
{
    std::vector<icalproperty*> found;
    for (icalproperty* property = icalcomponent_get_first_property(component, ICAL_ANY_PROPERTY); property;
         property = icalcomponent_get_next_property(component, ICAL_ANY_PROPERTY))
    {
        const icalproperty_kind kind = icalproperty_isa(property);
        if (kind == ICAL_RRULE_PROPERTY || kind == ICAL_EXDATE_PROPERTY) found.push_back(property);
    }
    return found;
}

void RemoveRepeatRuleProperties(icalcomponent* component)
{
    for (icalproperty* property : RepeatRuleProperties(component))
    {
        icalcomponent_remove_property(component, property);
        icalproperty_free(property);
    }
}
} // namespace

CRepeatRule::CRepeatRule() = default;
CRepeatRule::~CRepeatRule() = default;

const wxString& CRepeatRule::GetMonthlyLabel(int choice) const
{
    static const wxString none;
    return choice >= 0 && choice < RepeatValues::MONTHLY_CHOICES ? m_MonthlyLabels[static_cast<size_t>(choice)] : none;
}

void CRepeatRule::SetAnchor(const wxDateTime& anchor)
{
    if (!anchor.IsValid()) return;
    const int d = anchor.GetDay();
    const int w = static_cast<int>(anchor.GetWeekDay());
    const int n = wxDateTime::GetNumberOfDays(anchor.GetMonth(), anchor.GetYear());
    m_AnchorWeekday = w;
    m_Values.weekdays[static_cast<size_t>(w)] = true;

    const wxString weekdayName = CUtil::GetWeekdayName(w, false, false, true);
    static const char* const POSITIONS[] = {wxTRANSLATE("first"), wxTRANSLATE("second"), wxTRANSLATE("third"),
                                            wxTRANSLATE("fourth"), wxTRANSLATE("fifth")};
    const wxString position = wxGetTranslation(POSITIONS[std::min((d - 1) / 7, 4)]);
    auto weekend = [w](int offset) { return CUtil::IsWeekend(((w + offset) % 7 + 7) % 7); };
    const bool workday = !weekend(0);

    m_MonthlyMask = 0;
    m_MonthlyLabels = {};
    auto offer = [this](int choice, bool applies, const wxString& label)
    {
        m_MonthlyLabels[static_cast<size_t>(choice)] = label;
        if (applies) m_MonthlyMask |= 1 << choice;
    };
    offer(RepeatValues::MONTHLY_DAY, true, FillRepeatLabel(_("On the %s day of the month"), {CUtil::GetOrdinal(d)}));
    offer(RepeatValues::MONTHLY_NTH_WEEKDAY, true,
          FillRepeatLabel(_("On the %s %s of the month"), {position, weekdayName}));
    offer(RepeatValues::MONTHLY_LAST_WEEKDAY, n - d < 7,
          FillRepeatLabel(_("On the last %s of the month"), {weekdayName}));
    offer(RepeatValues::MONTHLY_FIRST_WORKDAY,
          workday && (d == 1 || (d == 2 && weekend(-1)) || (d == 3 && weekend(-1) && weekend(-2))),
          _("On the first weekday of the month"));
    offer(RepeatValues::MONTHLY_LAST_WORKDAY,
          workday && (d == n || (d == n - 1 && weekend(1)) || (d == n - 2 && weekend(1) && weekend(2))),
          _("On the last weekday of the month"));
    offer(RepeatValues::MONTHLY_LAST_DAY, d == n, _("On the last day of the month"));

    const wxDateTime anchorDay = RepeatDayOf(anchor);
    if (!m_Values.until.IsValid() || RepeatDayOf(m_Values.until) < anchorDay) m_Values.until = anchorDay;
}

void CRepeatRule::Read(icalcomponent* component, const wxDateTime* anchor, bool anchorIsDate)
{
    const wxDateTime readAnchor = anchor ? *anchor : wxDateTime();
    icalproperty* rrule = component ? icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY) : nullptr;
    bool shown = true;
    if (rrule)
    {
        const icalrecurrencetype rule = icalproperty_get_rrule(rrule);
        RepeatValues& v = m_Values;
        switch (rule.freq)
        {
        case ICAL_DAILY_RECURRENCE:
            v.repeats = true;
            v.type = RepeatValues::DAILY;
            break;
        case ICAL_WEEKLY_RECURRENCE:
        {
            v.repeats = true;
            v.type = RepeatValues::WEEKLY;
            // BYDAY was written in the frame of DTSTART, which is UTC for a timed item.
            const int shift = RepeatUtcShift(readAnchor, anchorIsDate);
            for (int i = 0; i < ICAL_BY_DAY_SIZE && RepeatEntrySet(rule.by_day[i]); ++i)
            {
                const int code = RepeatWeekdayCode(rule.by_day[i]);
                if (code >= 1 && code <= 7) v.weekdays[static_cast<size_t>(((code - 1 - shift) % 7 + 7) % 7)] = true;
            }
            break;
        }
        case ICAL_MONTHLY_RECURRENCE:
            v.repeats = true;
            v.type = RepeatValues::MONTHLY;
            if (!RepeatEntrySet(rule.by_day[0]))
                v.monthly = rule.by_month_day[0] == -1 ? RepeatValues::MONTHLY_LAST_DAY : RepeatValues::MONTHLY_DAY;
            else if (icalrecurrencetype_day_position(rule.by_day[0]) == -1 && !RepeatEntrySet(rule.by_day[1]))
                v.monthly = RepeatValues::MONTHLY_LAST_WEEKDAY;
            else if (RepeatStartsWithWorkdays(rule))
            {
                const int firstPosition = icalrecurrencetype_day_position(rule.by_day[0]);
                if (rule.by_set_pos[0] == 1 || firstPosition == 1)
                    v.monthly = RepeatValues::MONTHLY_FIRST_WORKDAY;
                else if (rule.by_set_pos[0] == -1 || firstPosition == -1)
                    v.monthly = RepeatValues::MONTHLY_LAST_WORKDAY;
            }
            else
                v.monthly = RepeatValues::MONTHLY_NTH_WEEKDAY;
            break;
        case ICAL_YEARLY_RECURRENCE:
            v.repeats = true;
            v.type = RepeatValues::YEARLY;
            break;
        default:
            // Seconds, minutes and hours: a rule the editor cannot show opens as not repeating.
            v.repeats = false;
            shown = false;
            break;
        }
        v.interval = wxString::Format(wxS("%d"), static_cast<int>(rule.interval));
        if (rule.count != 0)
        {
            v.end = RepeatValues::END_COUNT;
            v.count = wxString::Format(wxS("%d"), rule.count);
        }
        else if (icaltime_is_null_time(rule.until))
            v.end = RepeatValues::END_NEVER;
        else
        {
            v.end = RepeatValues::END_DATE;
            v.until = RepeatDayOf(CUtil::IcalToDateTime(rule.until));
        }
    }

    m_Values.exceptions.clear();
    if (component)
    {
        std::vector<wxDateTime> dates;
        CUtil::GetDateTimeProperties(component, ICAL_EXDATE_PROPERTY, dates);
        for (const wxDateTime& date : dates)
            if (date.IsValid()) m_Values.exceptions.push_back(date);
    }

    m_ReadKept = shown;
    m_ReadValues = m_Values;
    m_ReadAnchor = readAnchor;
    m_ReadAnchorIsDate = anchorIsDate;
    m_ReadProperties.clear();
    if (component && shown)
        for (icalproperty* property : RepeatRuleProperties(component))
            m_ReadProperties.emplace_back(icalproperty_new_clone(property));
}

bool CRepeatRule::SameRule(const RepeatValues& a, const RepeatValues& b, int anchorWeekday, const wxDateTime& anchorDay)
{
    if (a.repeats != b.repeats || a.exceptions.size() != b.exceptions.size()) return false;
    for (size_t i = 0; i < a.exceptions.size(); ++i)
        if (!RepeatSameDay(a.exceptions[i], b.exceptions[i])) return false;
    if (!a.repeats) return true;
    if (a.type != b.type || a.end != b.end) return false;
    if (LeadingNumber(a.interval, 1, REPEAT_MAX_INTERVAL) != LeadingNumber(b.interval, 1, REPEAT_MAX_INTERVAL))
        return false;
    if (a.type == RepeatValues::WEEKLY)
        for (size_t i = 0; i < 7; ++i)
        {
            const bool anchorDayOfWeek = static_cast<int>(i) == anchorWeekday;
            if ((a.weekdays[i] || anchorDayOfWeek) != (b.weekdays[i] || anchorDayOfWeek)) return false;
        }
    if (a.type == RepeatValues::MONTHLY &&
        std::max<int>(a.monthly, RepeatValues::MONTHLY_DAY) != std::max<int>(b.monthly, RepeatValues::MONTHLY_DAY))
        return false;
    if (a.end == RepeatValues::END_COUNT && LeadingNumber(a.count, 0, INT_MAX) != LeadingNumber(b.count, 0, INT_MAX))
        return false;
    if (a.end == RepeatValues::END_DATE &&
        !RepeatSameDay(RepeatFlooredUntil(a.until, anchorDay), RepeatFlooredUntil(b.until, anchorDay)))
        return false;
    return true;
}

void CRepeatRule::Write(icalcomponent* component, const wxDateTime& anchor, bool anchorIsDate) const
{
    if (!component) return;
    const bool sameAnchor =
        anchorIsDate == m_ReadAnchorIsDate &&
        (anchorIsDate ? RepeatSameDay(anchor, m_ReadAnchor)
                      : (anchor.IsValid() == m_ReadAnchor.IsValid() &&
                         (!anchor.IsValid() || anchor.GetValue() / 60000 == m_ReadAnchor.GetValue() / 60000)));
    const int weekday = anchor.IsValid() ? static_cast<int>(anchor.GetWeekDay()) : -1;
    if (!m_ReadKept || !sameAnchor || !SameRule(m_Values, m_ReadValues, weekday, RepeatDayOf(anchor)))
    {
        WriteRule(component, anchor, anchorIsDate);
        return;
    }
    // Nothing of the rule changed: the item keeps the rule as it was read, parts the editor does not
    // show included. Properties already equal stay where they are in the item.
    const std::vector<icalproperty*> current = RepeatRuleProperties(component);
    bool equal = current.size() == m_ReadProperties.size();
    for (size_t i = 0; equal && i < current.size(); ++i)
        equal = RepeatPropertyText(current[i]) == RepeatPropertyText(m_ReadProperties[i].get());
    if (equal) return;
    RemoveRepeatRuleProperties(component);
    for (const OwnedProperty& property : m_ReadProperties)
        icalcomponent_add_property(component, icalproperty_new_clone(property.get()));
}

void CRepeatRule::WriteRule(icalcomponent* component, const wxDateTime& anchor, bool anchorIsDate) const
{
    RemoveRepeatRuleProperties(component);
    const RepeatValues& v = m_Values;
    if (!v.repeats) return;

    icalrecurrencetype rule;
    icalrecurrencetype_clear(&rule);
    // INTERVAL must be positive in a calendar file: nothing typed, 0 or less is every period.
    rule.interval = static_cast<short>(LeadingNumber(v.interval, 1, REPEAT_MAX_INTERVAL));
    if (v.end == RepeatValues::END_COUNT)
        rule.count = LeadingNumber(v.count, 0, INT_MAX); // 0: no COUNT, the rule never ends
    else if (v.end == RepeatValues::END_DATE && v.until.IsValid())
        rule.until = CUtil::DateTimeToIcal(v.until, true);

    const bool anchored = anchor.IsValid();
    const int d = anchored ? anchor.GetDay() : 1;
    const int w = anchored ? static_cast<int>(anchor.GetWeekDay()) : 0;
    switch (v.type)
    {
    case RepeatValues::DAILY: rule.freq = ICAL_DAILY_RECURRENCE; break;
    case RepeatValues::WEEKLY:
    {
        rule.freq = ICAL_WEEKLY_RECURRENCE;
        // DTSTART of a timed item is written in UTC, and the days follow it.
        const int shift = RepeatUtcShift(anchor, anchorIsDate);
        int at = 0;
        for (int i = 0; i < 7; ++i)
            if (v.weekdays[static_cast<size_t>(i)]) rule.by_day[at++] = static_cast<short>((i + shift + 7) % 7 + 1);
        break;
    }
    case RepeatValues::MONTHLY:
        rule.freq = ICAL_MONTHLY_RECURRENCE;
        // The monthly choices stay in the local frame: the store reads them against the local start.
        switch (anchored ? v.monthly : RepeatValues::MONTHLY_DAY)
        {
        case RepeatValues::MONTHLY_NTH_WEEKDAY:
            rule.by_day[0] = static_cast<short>((w + 1) + REPEAT_BYDAY_POSITION_STEP * ((d - 1) / 7 + 1));
            break;
        case RepeatValues::MONTHLY_LAST_WEEKDAY:
            rule.by_day[0] = static_cast<short>(-((w + 1) + REPEAT_BYDAY_POSITION_STEP));
            break;
        case RepeatValues::MONTHLY_FIRST_WORKDAY:
        case RepeatValues::MONTHLY_LAST_WORKDAY:
            for (int i = 0; i < 5; ++i) rule.by_day[i] = static_cast<short>(ICAL_MONDAY_WEEKDAY + i);
            rule.by_set_pos[0] = static_cast<short>(v.monthly == RepeatValues::MONTHLY_FIRST_WORKDAY ? 1 : -1);
            break;
        case RepeatValues::MONTHLY_LAST_DAY: rule.by_month_day[0] = -1; break;
        default: break; // the day of DTSTART
        }
        break;
    case RepeatValues::YEARLY:
    {
        rule.freq = ICAL_YEARLY_RECURRENCE;
        if (!anchored) break;
        const wxDateTime day = anchorIsDate ? anchor : RepeatUtcDayOf(anchor);
        rule.by_month_day[0] = static_cast<short>(day.GetDay());
        rule.by_month[0] = static_cast<short>(day.GetMonth() + 1);
        break;
    }
    default:
        // No repeat type chosen: a rule without a frequency means nothing to a calendar, so none is
        // written (and no exceptions without it).
        return;
    }
    icalcomponent_add_property(component, icalproperty_new_rrule(rule));
    for (const wxDateTime& date : v.exceptions)
        if (date.IsValid())
            icalcomponent_add_property(component, icalproperty_new_exdate(CUtil::DateTimeToIcal(date, true)));
}

wxString CRepeatRule::FormatException(const wxDateTime& date)
{
    if (!date.IsValid()) return wxString();
    wxString format = wxLocale::GetInfo(wxLOCALE_LONG_DATE_FMT);
    if (format.empty()) format = wxS("%x");
    return date.Format(format);
}

int CRepeatRule::LeadingNumber(const wxString& text, int low, int high)
{
    const std::wstring wide = text.ToStdWstring();
    const wchar_t* start = wide.c_str();
    wchar_t* end = nullptr;
    const long long value = std::wcstoll(start, &end, 10); // saturates at its own limits
    const long long number = end == start ? 0 : value;
    return static_cast<int>(std::clamp<long long>(number, low, high));
}
