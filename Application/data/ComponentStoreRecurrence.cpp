// Calendar data: recurrence and the occurrence test of the component store. The store does not expand
// rules into lists; it answers "which occurrence lies near this date", "which one follows" and "when
// does the series end" with the engine of Recurrence.h.
#include "data/ComponentStorePrivate.h"

#include "core/Log.h"
#include "core/Util.h"
#include "core/UtilSettings.h"

#include <algorithm>
#include <cwctype>

using namespace Recurrence;

namespace
{
/// The start value of the series as written: DTSTART, or DUE for a to-do without DTSTART.
icaltimetype SeriesStartValue(icalcomponent* item, const icaltimetype& start, const icaltimetype& due)
{
    // DTSTART is returned even when it is null if the item is no to-do, so callers still have to
    // test the result.
    return icaltime_is_null_time(start) && icalcomponent_isa(item) == ICAL_VTODO_COMPONENT ? due : start;
}
// Makes the same choice from the item itself; DUE is read only when it is needed.
icaltimetype SeriesStartValue(icalcomponent* item)
{
    const icaltimetype start = StoreDetail::ItemStart(item);
    if (icaltime_is_null_time(start) && icalcomponent_isa(item) == ICAL_VTODO_COMPONENT)
        return StoreDetail::ItemDue(item);
    return start;
}

/// Days or months of a COUNT end, or a value that puts the result out of range.
int Span(int64_t value) { return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value); }
} // namespace

// ---- Shared by the store's files ----------------------------------------------------------------

namespace StoreDetail
{
// One bit for each weekday; the mask 0x7F drops whatever lies above bit 6.
WeekendMask WeekendDays()
{
    // CUtil::IsWeekend(d) for d = 0 to 6, with the settings read once.
    return static_cast<WeekendMask>(GetUtilSettings().weekendDays) & 0x7Fu;
}

// An EXDATE removes by calendar day: its time of day plays no part in the comparison.
bool IsExcludedDay(icalcomponent* item, int day)
{
    for (icalproperty* p = icalcomponent_get_first_property(item, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(item, ICAL_EXDATE_PROPERTY))
    {
        // Converted to local time before the day is taken, so an EXDATE written in UTC counts for
        // the local day it falls on.
        const LocalTime excluded = ToLocal(StoreDetail::TimeOf(icalproperty_get_exdate(p)));
        if (excluded.IsValid() && excluded.day == day) return true;
    }
    return false;
}

// Reads the first RRULE only. Without one, rule is left untouched, so the caller must test the
// result before using it. The property returned still belongs to the item.
icalproperty* ReadRule(icalcomponent* item, icalrecurrencetype& rule)
{
    icalproperty* prop = icalcomponent_get_first_property(item, ICAL_RRULE_PROPERTY);
    if (prop) rule = icalproperty_get_rrule(prop);
    return prop;
}

// Differs from SeriesStartValue in its test: a to-do falls back to DUE when DTSTART is invalid,
// not only when it is null.
icaltimetype WeekdayFrameStart(icalcomponent* item)
{
    icaltimetype t = StoreDetail::ItemStart(item);
    if (icalcomponent_isa(item) == ICAL_VTODO_COMPONENT && !icaltime_is_valid_time(t)) t = StoreDetail::ItemDue(item);
    return t;
}

// BYDAY names weekdays as the item writes them, while the engine works in local time. Monday 23:00
// UTC is already Tuesday 01:00 at UTC+2, so the written start is compared with the same moment in
// local time.
int ItemWeekdayShift(icalcomponent* item)
{
    const icaltimetype t = SeriesStartValue(item);
    return WeekdayShift(t, ToLocal(StoreDetail::TimeOf(t)));
}

// The end is found by stepping one calendar day and converting again, not by adding 24 hours: a
// day on which the clocks change lasts 23 or 25. It is computed from local, which therefore has to
// be initialised before it.
Day::Day(const wxDateTime& day, LocalClock& clock)
    : local(ToLocal(day)), start(InstantOf(day)), end(clock.ToInstant(AddDays(local, 1)))
{
    if (local.IsValid()) date = CivilDate::Of(local.day);
}

// The cheap comparisons come first, so the rule is evaluated only for days within the series. For
// an item that does not recur, occurrence stays invalid even when the result is true. For a series
// it may be set although the result is false, so callers must go by the result.
bool OccursOnDay(const EntrySchedule& s, icalcomponent* item, const Day& day, WeekendMask weekend, LocalClock& clock,
                 wxDateTime& occurrence)
{
    occurrence = wxDateTime();
    if (!s.hasDate || !day.local.IsValid()) return false;
    if (s.startInstant >= day.end) return false;
    // The end is exclusive: an event from 22:00 to 00:00 does not reach the next day. The last
    // comparison keeps an item of zero length that starts exactly as the day does. INVALID_INSTANT
    // means there is no upper bound.
    if (s.lastInstant != INVALID_INSTANT && day.start >= s.lastInstant && day.start != s.startInstant) return false;
    if (!s.recurring) return true;

    const LocalTime found = FindOccurrence(s.rule, s.shift, s.start, s.startDate, day.local, day.date, weekend);
    const int64_t occurrenceStart = clock.ToInstant(found);
    occurrence = DateTimeOf(occurrenceStart);
    int64_t occurrenceEnd = INVALID_INSTANT;
    if (occurrenceStart == INVALID_INSTANT)
    {
        LogError(wxS("Invalid recurrence in component %s"), CUtil::GetUID(item));
        return false;
    }
    // An all-day series lasts whole calendar days; any other lasts exactly as long as its first time.
    occurrenceEnd =
        s.dateOnly ? clock.ToInstant(AddDaysClamped(found, s.durationDays)) : occurrenceStart + s.durationMs;
    // Tested against the day the occurrence starts, not the day asked about. If a three-day
    // occurrence starting on the 10th is excluded, it is gone from the 11th and 12th too.
    if (s.IsExcludedDay(found.day)) return false;
    // Both intervals are half open; the equality lets an occurrence of zero length count on the
    // day whose start it shares.
    return occurrenceEnd != INVALID_INSTANT && occurrenceStart < day.end &&
           (day.start < occurrenceEnd || day.start == occurrenceStart);
}
} // namespace StoreDetail

// Resets out first, so one object can be reused for many items. Without withOrder the sorting
// fields keep their defaults, which is enough for the occurrence test.
void EntrySchedule::Read(icalcomponent* item, EntrySchedule& out, bool withOrder)
{
    out = EntrySchedule();
    out.kind = icalcomponent_isa(item);

    const icaltimetype dtstart = StoreDetail::ItemStart(item);
    const icaltimetype end =
        out.kind == ICAL_VEVENT_COMPONENT ? StoreDetail::ItemEnd(item) : StoreDetail::ItemDue(item);
    // Without DTSTART the end also serves as the start, which gives a to-do with only DUE a length
    // of zero.
    const icaltimetype first = icaltime_is_null_time(dtstart) ? end : dtstart;
    if (!icaltime_is_null_time(first))
    {
        const wxDateTime start = StoreDetail::TimeOf(first);
        const wxDateTime endTime = icaltime_is_null_time(end) ? start : StoreDetail::TimeOf(end);
        out.dateOnly = first.is_date != 0;
        out.start = ToLocal(start);
        // A start that is no valid date (month 13, year 0) is on no day.
        out.hasDate = out.start.IsValid();
        if (out.hasDate) out.startDate = CivilDate::Of(out.start.day);
        out.startInstant = InstantOf(start);
        if (out.hasDate && endTime.IsValid())
        {
            // An end beyond the years there are (a huge DURATION) is clamped to their first or last moment.
            LocalTime endLocal = ToLocal(endTime);
            int64_t endInstant = InstantOf(endTime);
            if (!endLocal.IsValid())
            {
                endLocal = ToLocalClamped(endTime);
                endInstant = InstantOf(ToDateTime(endLocal));
            }
            // Both lengths are kept because they differ when the clocks change: an all-day event
            // from the 1st to the 3rd is 2 days, but may be 47 or 49 hours. OccursOnDay picks one
            // by dateOnly.
            out.durationMs = endInstant - out.startInstant;
            out.durationDays = endLocal.day - out.start.day;
        }
    }

    // Left uninitialised; it may be read only inside the branch where ReadRule found a rule.
    icalrecurrencetype rule;
    if (StoreDetail::ReadRule(item, rule))
    {
        out.recurring = true;
        out.rule = Rule::From(rule);
        out.shift = StoreDetail::ItemWeekdayShift(item);
    }
    // Set for single items too, where it is simply the item's own end.
    out.lastInstant = InstantOf(CComponentStore::GetRecurrenceEnd(item));

    for (icalproperty* p = icalcomponent_get_first_property(item, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(item, ICAL_EXDATE_PROPERTY))
    {
        const LocalTime excluded = ToLocal(StoreDetail::TimeOf(icalproperty_get_exdate(p)));
        if (excluded.IsValid()) out.excludedDays.push_back(excluded.day);
    }
    // EXDATEs may stand in any order in the item; duplicates are kept.
    std::sort(out.excludedDays.begin(), out.excludedDays.end());
    CUtil::GetTextProperties(item, ICAL_CATEGORIES_PROPERTY, out.categories);

    out.showInCalendar = CUtil::GetXProperty(item, "X-SORVANDINE-SHOWINCALENDAR").IsSameAs(wxS("1"), false);

    if (!withOrder) return;
    // Not the same as hasDate: a to-do with only DUE has a date but no DTSTART, and its sortStart
    // and sortMinute stay at their defaults.
    out.hasDtstart = !icaltime_is_null_time(dtstart);
    if (out.hasDtstart)
    {
        const wxDateTime start = StoreDetail::TimeOf(dtstart);
        const LocalTime local = ToLocal(start);
        out.sortStart = InstantOf(start);
        // Minutes since local midnight: 14:30 gives 14 * 60 + 30 = 870.
        out.sortMinute = local.Hour() * 60 + local.Minute();
    }
    const wxString title = CUtil::GetComponentTitle(item, false, true);
    // Lowered once here, so that titles can be compared without regard to case and without folding
    // them each time.
    out.titleKey.reserve(title.length());
    for (wxUniChar c : title)
        out.titleKey.push_back(static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c.GetValue()))));
}

// ---- The store's recurrence functions -----------------------------------------------------------

bool CComponentStore::IsExcludedDate(icalcomponent* item, const wxDateTime& date)
{
    const LocalTime day = ToLocal(date);
    return day.IsValid() && StoreDetail::IsExcludedDay(item, day.day);
}

wxDateTime CComponentStore::GetRecurrenceEnd(icalcomponent* item) { return StoreDetail::RecurrenceEnd(item, nullptr); }

// Gives the exclusive end of the whole series, or an invalid date if it has none. With found, the
// properties come from an earlier walk over the item; with null they are looked up here.
wxDateTime StoreDetail::RecurrenceEnd(icalcomponent* item, const ItemProperties* found)
{
    const icaltimetype dtstart = found ? ItemStart(item, *found) : ItemStart(item);
    const icaltimetype due = found ? ItemDue(item, *found) : ItemDue(item);
    wxDateTime end;
    const icaltimetype dtend = found ? ItemEnd(item, *found) : ItemEnd(item);
    // From here to the rule, end is the end of the first occurrence: DTEND, else DUE, else
    // DTSTART.
    if (!icaltime_is_null_time(dtend))
    {
        end = StoreDetail::TimeOf(dtend);
    }
    else
    {
        end = StoreDetail::TimeOf(icaltime_is_null_time(due) ? dtstart : due);
        // A date without an end lasts its whole day.
        if (end.IsValid() && ToLocal(end).ms == 0) end += wxTimeSpan::Hours(24);
    }

    icalproperty* ruleProperty = found ? found->rrule : icalcomponent_get_first_property(item, ICAL_RRULE_PROPERTY);
    if (!ruleProperty) return end;
    const Rule rule = Rule::From(icalproperty_get_rrule(ruleProperty));
    // Held in 64 bits so that the products below cannot overflow before Span limits them to int.
    const int64_t n = rule.interval;
    if (rule.count != 0)
    {
        const LocalTime local = ToLocal(end);
        switch (rule.freq)
        {
        // COUNT includes the first occurrence, hence count - 1: 5 times every 2 days ends (5 - 1)
        // * 2 = 8 days after the first end.
        case ICAL_DAILY_RECURRENCE: return ToDateTime(AddDays(local, Span((rule.count - 1) * n)));
        case ICAL_WEEKLY_RECURRENCE:
        {
            // Count the BYDAY weekdays from the series start, then add the length of one occurrence.
            const icaltimetype startValue = SeriesStartValue(item, dtstart, due);
            const wxDateTime start = icaltime_is_null_time(startValue) ? end : StoreDetail::TimeOf(startValue);
            const LocalTime last = LastWeeklyOccurrence(rule, WeekdayShift(startValue, ToLocal(start)), ToLocal(start));
            const wxDateTime lastStart = ToDateTime(last);
            if (!lastStart.IsValid() || !end.IsValid()) return wxDateTime();
            return lastStart + (end - start);
        }
        // With COUNT 3, INTERVAL 1 and a first end on 15 January, (3 - 1) * 1 + 1 = 3 months lead
        // to April, so the bound is 1 April and the March occurrence lies before it.
        case ICAL_MONTHLY_RECURRENCE:
            // The first day of the month after the last occurrence's month: a bound, not the exact end.
            return ToDateTime(WithDayOfMonth(AddMonths(local, Span((rule.count - 1) * n + 1)), 1));
        case ICAL_YEARLY_RECURRENCE: return ToDateTime(AddYears(local, Span((rule.count - 1) * n)));
        default: return end;
        }
    }
    if (icaltime_is_null_time(rule.until)) return wxDateTime(); // the series runs for ever
    // UNTIL counts as a whole local day: 20 June 09:00 gives 21 June 00:00. OccursOnDay treats
    // that as exclusive, so the 20th is still tested and the 21st is not.
    const LocalTime until = ToLocal(StoreDetail::TimeOf(rule.until));
    return until.IsValid() ? ToDateTime(LocalTime{until.day + 1, 0}) : wxDateTime();
}

wxDateTime CComponentStore::FindOccurrence(icalcomponent* item, const icalrecurrencetype& rule,
                                           const wxDateTime& seriesStart, const wxDateTime& target)
{
    const LocalTime start = ToLocal(seriesStart);
    const int shift = WeekdayShift(StoreDetail::WeekdayFrameStart(item), start);
    // The qualifier is needed: inside this member the plain name would find the member itself.
    return ToDateTime(
        Recurrence::FindOccurrence(Rule::From(rule), shift, start, ToLocal(target), StoreDetail::WeekendDays()));
}

wxDateTime CComponentStore::GetNextOccurrence(icalcomponent* item, const icalrecurrencetype& rule,
                                              const wxDateTime& current, int seriesWeekday, bool dateOnly)
{
    // A plain date has no zone, so its weekday cannot move between the written and the local time.
    const int shift = dateOnly ? 0 : StoreDetail::ItemWeekdayShift(item);
    return ToDateTime(
        NextOccurrence(Rule::From(rule), shift, ToLocal(current), seriesWeekday, StoreDetail::WeekendDays()));
}

// Reads the complete schedule for a single question. Code that tests many days of one item can
// read it once and call StoreDetail::OccursOnDay for each.
bool CComponentStore::OccursOnDay(const wxDateTime& day, icalcomponent* item, wxDateTime& occurrence)
{
    EntrySchedule schedule;
    EntrySchedule::Read(item, schedule, false);
    LocalClock clock;
    const StoreDetail::Day tested(day, clock);
    return StoreDetail::OccursOnDay(schedule, item, tested, StoreDetail::WeekendDays(), clock, occurrence);
}
