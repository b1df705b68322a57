// Tests of CUtil's date and time helpers, each run under Europe/Berlin and America/New_York:
// formatting by setting and locale, names, typed/skin/natural dates, date tags, day arithmetic
// across daylight-saving changes, ordinals and anniversary texts.
#include "core/Log.h"
#include "core/Util.h"
#include "core/UtilSettings.h"
#include "data/ComponentStore.h"
#include "CalendarHandler.h"
#include "CoreTestSupport.h"
#include "IcalTestSupport.h"
#include "support/ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace
{
// Turns a date into text so that a failed comparison prints something readable. The milliseconds
// are part of it, so a helper that drops or adds some is noticed, and an invalid date gets a word
// of its own because it has no fields to format.
std::string Text(const wxDateTime& date)
{
    return date.IsValid() ? date.Format(wxS("%Y-%m-%d %H:%M:%S.%l")).ToStdString() : "invalid";
}

/// Pins CUtil::Now for the scope.
class PinnedNow
{
public:
    explicit PinnedNow(const wxDateTime& now) { CUtil::SetNowOverride(now); }
    // Hands over an invalid date, not the pin that was there before, so a nested PinnedNow would
    // not bring back the outer one.
    ~PinnedNow() { CUtil::SetNowOverride(wxDateTime()); }
};

/// Switches the C library's locale for the scope; Available() is false when the system lacks it.
class ScopedLocale
{
public:
    // A null name only asks for the current locale. The answer is copied into a string at once,
    // because a later setlocale may overwrite the buffer it points to.
    explicit ScopedLocale(const char* name) : m_Previous(std::setlocale(LC_ALL, nullptr))
    {
        // A null result means the locale is not installed. The C library then leaves the current
        // one in force, so the destructor is harmless in that case too.
        m_Available = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ScopedLocale() { std::setlocale(LC_ALL, m_Previous.c_str()); }
    bool Available() const { return m_Available; }

private:
    std::string m_Previous;
    bool m_Available;
};

using Test::ChangeDays;
using Test::Local;

// Runs each TEST_P of this suite once per entry of DATE_TEST_ZONES. Expected values are built with
// Local, so the same table holds in both zones, and Changes() supplies the daylight-saving days
// that differ between them.
class DateFunctions : public Test::ZonedTest
{
};
INSTANTIATE_TEST_SUITE_P(Zones, DateFunctions, ::testing::ValuesIn(Test::DATE_TEST_ZONES), Test::ZoneName);

using CoreTest::Component;
using CoreTest::Event;
} // namespace

TEST_P(DateFunctions, FormatUsesTheSettingElseTheLocale)
{
    const wxDateTime date = Local(2025, 3, 1, 14, 5, 9);
    {
        // The pinned settings live only in this block. They must be gone before the locale cases
        // below, which expect the formats used when nothing is set.
        UtilSettingValues settings;
        settings.timeFormat = wxS("%H.%M h");
        // The doubled percent sign must come out as a single one, as in any strftime format.
        settings.dateFormat = wxS("%d.%m.%Y (%%)");
        UtilSettingsOverride pinned(settings);
        EXPECT_EQ(CUtil::FormatTime(date), wxS("14.05 h"));
        EXPECT_EQ(CUtil::FormatDate(date), wxS("01.03.2025 (%)"));
        EXPECT_EQ(CUtil::FormatTime(wxDateTime()), wxEmptyString);
    }
    struct Case
    {
        const char* locale;
        wxString time;
        wxString date;
    };
    // 1 March 2025 is a Saturday. The C locale pads the day with a space, hence the two blanks in
    // its date, and only the English locale writes 14:05 on the twelve-hour clock.
    const Case cases[] = {
        {"C.UTF-8", wxS("14:05"), wxS("Sat Mar  1 2025")},
        {"en_US.UTF-8", wxS("02:05 PM"), wxS("Sat 01 Mar 2025")},
        {"de_DE.UTF-8", wxS("14:05"), wxString::FromUTF8("Sa 01 M\xc3\xa4r 2025")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.locale);
        ScopedLocale locale(c.locale);
        // A missing locale counts as a failure instead of a silent skip, and the loop goes on so
        // that the other locales are still checked.
        if (!locale.Available())
        {
            ADD_FAILURE() << "locale missing: run tools/install-deps.sh";
            continue;
        }
        EXPECT_EQ(CUtil::FormatTime(date), c.time) << "the locale's time without seconds";
        EXPECT_EQ(CUtil::FormatDate(date), c.date);
    }
}

TEST_P(DateFunctions, FormattedTimesAndDatesParseBack)
{
    // The samples include midnight and half past noon, where twelve-hour clocks are easily
    // misread, the last minute of a year, a leap day and a day in summer time.
    const wxDateTime samples[] = {Local(2025, 1, 1, 0, 0), Local(2025, 3, 1, 12, 30), Local(2025, 12, 31, 23, 59),
                                  Local(2024, 2, 29, 7, 5), Local(2025, 7, 4, 19, 45)};
    for (const wxChar* format : {wxS("%H:%M"), wxS("%I:%M %p"), wxS("%H.%M"), wxS("%I%p")})
        for (const wxDateTime& sample : samples)
        {
            UtilSettingValues settings;
            settings.timeFormat = format;
            UtilSettingsOverride pinned(settings);
            const wxString typed = CUtil::FormatTime(sample);
            SCOPED_TRACE(typed.ToStdString());
            // None of the samples has hour 6 or minute 6, so a parser that leaves its argument
            // untouched cannot pass.
            wxDateTime parsed = Local(2000, 6, 6, 6, 6, 6);
            CUtil::ParseTime(parsed, typed);
            EXPECT_EQ(parsed.GetHour(), sample.GetHour());
            // Two digits are an hour alone.
            EXPECT_EQ(parsed.GetMinute(), wxString(format) == wxS("%I%p") ? 0 : sample.GetMinute());
        }

    // The date forms the parsers read: skins' YYYYMMDD and the natural dates of scripts.
    const PinnedNow now(Local(2024, 1, 1, 9));
    // With the clock pinned to the start of 2024 no sample lies in the past, though the year
    // written in each text would settle the matter anyway.
    for (const wxDateTime& sample : samples)
    {
        UtilSettingValues settings;
        settings.dateFormat = wxS("%Y%m%d");
        UtilSettingsOverride pinned(settings);
        // An eight-digit date is read as noon of that day, whatever time the sample had. The
        // invalid fallback makes a failed parse show up as "invalid" instead of a plausible date.
        EXPECT_EQ(Text(CUtil::ParseDate(CUtil::FormatDate(sample), wxDateTime())),
                  Text(wxDateTime(sample).ResetTime().SetHour(12)));
        // The separator decides the order: slashes mean month first, dots and dashes day first. 4
        // July 2025 is written as 04.07.2025, 07/04/2025 and 04-07-2025. The %e form pads a
        // one-digit day with a space, so the parser also has to accept leading blanks.
        for (const wxChar* format : {wxS("%d.%m.%Y"), wxS("%m/%d/%Y"), wxS("%d-%m-%Y"), wxS("%e.%m.%Y")})
        {
            settings.dateFormat = format;
            // A fresh override is made after each change of the format. It sits inside the outer
            // one and ends with each pass of the loop.
            UtilSettingsOverride natural(settings);
            wxDateTime parsed;
            CUtil::ParseNaturalDate(parsed, CUtil::FormatDate(sample));
            EXPECT_EQ(Text(parsed), Text(wxDateTime(sample).ResetTime())) << CUtil::FormatDate(sample);
        }
    }
}

TEST_P(DateFunctions, NamesAndWeekend)
{
    // Months count from 1 and weekdays from 0 for Sunday. Numbers outside 1 to 12 or 0 to 6 give
    // an empty string.
    EXPECT_EQ(CUtil::GetMonthName(1, false), wxS("January"));
    EXPECT_EQ(CUtil::GetMonthName(9, true), wxS("Sep"));
    EXPECT_EQ(CUtil::GetMonthName(5, true), wxS("May"));
    EXPECT_EQ(CUtil::GetMonthName(12, false), wxS("December"));
    EXPECT_EQ(CUtil::GetMonthName(0, false), wxEmptyString);
    EXPECT_EQ(CUtil::GetMonthName(13, true), wxEmptyString);

    EXPECT_EQ(CUtil::GetWeekdayName(0, false, false, true), wxS("Sunday"));
    EXPECT_EQ(CUtil::GetWeekdayName(3, true, false, false), wxS("Wed"));
    // The one-letter flag wins over the short-name flag: Saturday with both set is "S", not "Sat".
    EXPECT_EQ(CUtil::GetWeekdayName(4, false, true, true), wxS("T"));
    EXPECT_EQ(CUtil::GetWeekdayName(6, true, true, false), wxS("S"));
    EXPECT_EQ(CUtil::GetWeekdayName(-1, false, false, true), wxEmptyString);
    EXPECT_EQ(CUtil::GetWeekdayName(7, false, false, true), wxEmptyString);

    std::string weekend;
    // Nine answers in a row, for days -1 to 7, so the character at index i belongs to day i - 1.
    // The two ends are no weekdays and must be 0. The default 65 is 1 + 64, bits 0 and 6, which
    // puts the ones at indexes 1 and 7.
    for (int day = -1; day <= 7; ++day) weekend += CUtil::IsWeekend(day) ? '1' : '0';
    EXPECT_EQ(weekend, "010000010") << "default 65: Sunday and Saturday";
    UtilSettingValues settings;
    // Bit n stands for weekday n: 0x60 is 32 + 64, bits 5 and 6, so the ones move to indexes 6 and
    // 7.
    settings.weekendDays = 0x60; // Friday and Saturday
    UtilSettingsOverride pinned(settings);
    weekend.clear();
    for (int day = -1; day <= 7; ++day) weekend += CUtil::IsWeekend(day) ? '1' : '0';
    EXPECT_EQ(weekend, "000000110");
}

TEST_P(DateFunctions, ParseDateReadsYearsAndEightDigitDates)
{
    // Besides being the result for unreadable text, the fallback fills in what a bare year lacks:
    // "1970" becomes 3 March 1970 at 14:00. A full eight-digit date takes nothing from it and is
    // set to noon.
    const wxDateTime fallback = Local(2010, 3, 3, 14);
    struct Case
    {
        const wxChar* text;
        wxDateTime expected;
        bool warns;
    };
    // A leading "=" is skipped. A text of eight characters is taken as YYYYMMDD and is warned
    // about when it names no real day. Other lengths never warn: four characters are a year, of
    // which "12ab" yields 12, and the remaining ones give the fallback.
    const Case cases[] = {
        {wxS("=2025"), Local(2025, 3, 3, 14), false},
        {wxS("1970"), Local(1970, 3, 3, 14), false},
        {wxS("12ab"), Local(12, 3, 3, 14), false},
        {wxS("20250301"), Local(2025, 3, 1, 12), false},
        {wxS("=20241231"), Local(2024, 12, 31, 12), false},
        {wxS("19550615"), Local(1955, 6, 15, 12), false},
        {wxS("20251301"), fallback, true}, // month 13
        {wxS("20250001"), fallback, true},
        {wxS("20250132"), fallback, true},
        {wxS("20250230"), fallback, true}, // no 30 February
        {wxS("00000101"), fallback, true}, // year 0
        {wxS("="), fallback, false},
        {wxS(""), fallback, false},
        {wxS("202503"), fallback, false},
        {wxS("2025-03-01"), fallback, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // A new capture for each case, so that a warning from one case cannot be counted in the
        // next.
        CoreTest::LogCapture log;
        EXPECT_EQ(Text(CUtil::ParseDate(c.text, fallback)), Text(c.expected));
        std::vector<std::string> expectedLog;
        if (c.warns)
            expectedLog.push_back("WARNING: Incorrect date format (YYYYMMDD): " + wxString(c.text).ToStdString());
        EXPECT_EQ(log.Lines(), expectedLog);
    }
    {
        CoreTest::LogCapture log;
        // Without the "=" this is eight characters long, so it goes down the YYYYMMDD path and
        // fails there. The %s in it would be expanded or read stray memory if the text were passed
        // on as a format string.
        CUtil::ParseDate(wxS("=2025%s13"), fallback);
        EXPECT_EQ(log.Lines(), std::vector<std::string>{"WARNING: Incorrect date format (YYYYMMDD): 2025%s13"})
            << "the text is logged as written (after the \"=\"), never used as a format";
    }
    EXPECT_FALSE(CUtil::ParseDate(wxS("2025"), Local(2024, 2, 29, 8)).IsValid()) << "29 February 2025 does not exist";
    // A bare year needs a month and a day from the fallback, and an invalid fallback has none to
    // give.
    EXPECT_FALSE(CUtil::ParseDate(wxS("2025"), wxDateTime()).IsValid());
}

TEST_P(DateFunctions, ParseTimeSetsHourAndMinute)
{
    struct Case
    {
        const wxChar* text;
        int hour, minute;
    };
    // Digits without a separator are split by their number: "930" is 9:30, "1230" is 12:30, and of
    // "123456" only the first four count. One or two digits are an hour while they fit, else
    // minutes: "9" is 9:00, "25" is 0:25. Values too large are limited, so "99" gives 0:59 and
    // "2400" gives 23:00. With a marker, 12 AM is hour 0 and 12 PM stays 12.
    const Case cases[] = {
        {wxS("12:30 PM"), 12, 30}, {wxS("12:15 am"), 0, 15}, {wxS("7pm"), 19, 0},     {wxS("9"), 9, 0},
        {wxS("99"), 0, 59},        {wxS("123456"), 12, 34},  {wxS("930"), 9, 30},     {wxS("1230"), 12, 30},
        {wxS("25"), 0, 25},        {wxS(""), 0, 0},          {wxS("12 AM"), 0, 0},    {wxS("2359"), 23, 59},
        {wxS("2400"), 23, 0},      {wxS("11:45pm"), 23, 45}, {wxS("at 8.15"), 8, 15}, {wxS("7 PM"), 19, 0},
    };
    // The same table must hold in both locales, so AM and PM have to be recognised without help
    // from the locale.
    for (const char* localeName : {"C.UTF-8", "de_DE.UTF-8"}) // the second has no AM/PM designators
    {
        ScopedLocale locale(localeName);
        if (!locale.Available())
        {
            ADD_FAILURE() << localeName << " missing: run tools/install-deps.sh";
            continue;
        }
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(localeName) + " " + wxString(c.text).ToStdString());
            // The day, the 30 seconds and the 400 milliseconds are there to be preserved: only the
            // hour and the minute may change.
            wxDateTime time = Local(2025, 6, 15, 10, 20, 30, 400);
            CUtil::ParseTime(time, c.text);
            EXPECT_EQ(Text(time), Text(Local(2025, 6, 15, c.hour, c.minute, 30, 400)));
        }
    }
}

TEST_P(DateFunctions, ParseNaturalDateExamples)
{
    struct Case
    {
        const char* name;
        wxDateTime now;
        const wxChar* text;
        wxDateTime expected;
    };
    const wxDateTime monday = Local(2025, 6, 16, 15, 30); // a Monday afternoon
    // A value that no case expects as a parsed date. It separates the two ways to fail: a text
    // without a date leaves the output as it was, while a date that does not exist, such as 31
    // April, makes it invalid.
    const wxDateTime unchanged = Local(1999, 9, 9, 9, 9);
    // A weekday means its next occurrence, today included: Tuesday seen from Wednesday 18 June is
    // the 24th. Slashes put the month first, dots and dashes the day, so "12-25" asks for month 25
    // and is invalid. A date without a year moves to the next year once it has passed, but not on
    // the day itself. A written year is kept as it stands, even if past or short: "5/6/30" is the
    // year 30.
    const Case cases[] = {
        {"monday on a Monday is today", monday, wxS("monday"), Local(2025, 6, 16)},
        {"short weekday, any case", monday, wxS("Meet on MON"), Local(2025, 6, 16)},
        {"friday", monday, wxS("fri, 10am"), Local(2025, 6, 20)},
        {"sunday", monday, wxS("on sunday"), Local(2025, 6, 22)},
        {"tuesday is next week's from Wednesday", Local(2025, 6, 18), wxS("tue"), Local(2025, 6, 24)},
        {"today", monday, wxS("today"), Local(2025, 6, 16)},
        {"today inside a text", monday, wxS("call him TODAY please"), Local(2025, 6, 16)},
        {"today after a comma", monday, wxS("so,today"), Local(2025, 6, 16)},
        {"tomorrow with a comma", monday, wxS("tomorrow, 9:00"), Local(2025, 6, 17)},
        {"tomorrow at the end of a month", Local(2025, 6, 30, 23), wxS("tomorrow"), Local(2025, 7, 1)},
        {"1/2 is 2 January", Local(2025, 1, 1), wxS("1/2"), Local(2025, 1, 2)},
        {"1/2 once passed is next year", monday, wxS("1/2"), Local(2026, 1, 2)},
        {"1.2 is 1 February", Local(2025, 1, 1), wxS("1.2"), Local(2025, 2, 1)},
        {"1.2 once passed is next year", monday, wxS("1.2"), Local(2026, 2, 1)},
        {"24.12. on 25 December", Local(2025, 12, 25, 8), wxS("24.12."), Local(2026, 12, 24)},
        {"15.4. on 31 January", Local(2025, 1, 31, 8), wxS("15.4."), Local(2025, 4, 15)},
        {"today's date is not passed", monday, wxS("16.6."), Local(2025, 6, 16)},
        {"dashes", monday, wxS("3-4-2027"), Local(2027, 4, 3)},
        {"year as written", monday, wxS("1.2.2030"), Local(2030, 2, 1)},
        {"a passed year stays as written", monday, wxS("1.2.2020"), Local(2020, 2, 1)},
        {"a past day of this year named with its year", Local(2026, 12, 17, 9), wxS("1.1.2026"), Local(2026, 1, 1)},
        {"the same day without the year is next year's", Local(2026, 12, 17, 9), wxS("1.1."), Local(2027, 1, 1)},
        {"month first with a past year", Local(2025, 12, 25, 8), wxS("12/24/2025"), Local(2025, 12, 24)},
        {"dashes with a past year", monday, wxS("15-6-2025"), Local(2025, 6, 15)},
        {"a two-digit year stays short", monday, wxS("5/6/30"), Local(30, 5, 6)},
        {"31 April", monday, wxS("31.4."), wxDateTime()},
        {"29 February in a common year", monday, wxS("29.2."), wxDateTime()},
        {"month 25", monday, wxS("12-25"), wxDateTime()},
        {"no date", monday, wxS("next week"), unchanged},
        {"month is no weekday", monday, wxS("a month"), unchanged},
        {"weekday inside a word", monday, wxS("lemon"), unchanged},
        {"sunday does not take a stop", monday, wxS("sunday."), unchanged},
        {"empty", monday, wxS(""), unchanged},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PinnedNow now(c.now);
        wxDateTime out = unchanged;
        CUtil::ParseNaturalDate(out, c.text);
        EXPECT_EQ(Text(out), Text(c.expected));
    }
}

TEST_P(DateFunctions, NaturalDatesOnChangeDaysAreMidnight)
{
    const ChangeDays changes = Changes();
    // The clock is set to the evening before each change, so "tomorrow" is a day of 23 or 25
    // hours. Its midnight lies before the change and must come out exactly, not an hour to either
    // side.
    for (const wxDateTime& dayBefore : {Local(2025, changes.springMonth, changes.springDay - 1, 22),
                                        Local(2025, changes.fallMonth, changes.fallDay - 1, 22)})
    {
        PinnedNow now(dayBefore);
        wxDateTime out;
        CUtil::ParseNaturalDate(out, wxS("tomorrow"));
        // GetMonth counts from 0 and Local from 1, hence the added 1. Adding 1 to the day stays
        // within the month, because it leads back to the change day itself.
        EXPECT_EQ(Text(out), Text(Local(2025, dayBefore.GetMonth() + 1, dayBefore.GetDay() + 1)));
        EXPECT_EQ(out.GetHour(), 0);
    }
}

TEST_P(DateFunctions, ExpandDateTags)
{
    const wxDateTime now = Local(2025, 6, 16, 15, 30);
    const PinnedNow pinned(now);
    const ChangeDays changes = Changes();
    struct Case
    {
        const wxChar* text;
        wxDateTime date;
        const wxChar* expected;
    };
    // A bare tag counts between the date and the pinned now, in either direction; a tag with "="
    // counts from the day it names. Days are calendar days: 16 June 15:30 to 19 June 01:00 is less
    // than 72 hours but gives 3. Weeks are whole ones, 20 / 7 = 2. Months and years are
    // differences of calendar numbers: August 2024 to June 2025 is 12 + 6 - 8 = 10, though the
    // tenth month is not complete.
    const Case cases[] = {
        {wxS("Born [years=1970]"), Local(2025, 4, 2), wxS("Born 55")},
        {wxS("[weeks]"), Local(2025, 7, 6, 8), wxS("2")},   // 20 days from now
        {wxS("[weeks]"), Local(2025, 5, 27, 23), wxS("2")}, // 20 days ago
        {wxS("[hours]"), Local(2025, 7, 6), wxS("[hours]")},
        {wxS("[Days] left"), Local(2025, 6, 19, 1), wxS("3 left")},
        {wxS("[DAYS=20250101]"), Local(2025, 3, 1, 18), wxS("59")},
        {wxS("[days]"), Local(2025, 6, 16, 0), wxS("0")},
        {wxS("[months]"), Local(2024, 8, 31), wxS("10")},
        {wxS("[months=2024]"), Local(2025, 3, 15), wxS("12")},
        {wxS("[years]"), Local(2030, 1, 1), wxS("5")},
        {wxS("[days] and [weeks] and [months]"), Local(2025, 6, 30), wxS("14 and 2 and 0")},
        {wxS("[[days]]"), Local(2025, 6, 20), wxS("[4]")},
        {wxS("a]b [days"), Local(2025, 6, 20), wxS("a]b [days")},
        {wxS("[x] [days]"), Local(2025, 6, 20), wxS("[x] 4")},
        {wxS("[years=2025] born"), Local(2024, 2, 29), wxS("[years=2025] born")}, // no 29 February 2025
        {wxS("[days=20251340]"), Local(2025, 6, 20), wxS("0")},                   // bad date: the day itself
        {wxS("[days=20250101]"), Local(2025, changes.fallMonth, changes.fallDay, 12),
         InBerlin() ? wxS("298") : wxS("305")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        wxString text = c.text;
        const wxString& result = CUtil::ExpandDateTags(text, c.date);
        // The text is changed in place, and the returned reference is the argument itself, not a
        // copy.
        EXPECT_EQ(&result, &text);
        EXPECT_EQ(text, c.expected);
    }
    // Without a valid date there is nothing to count, so even a tag with its own start year stays
    // as written.
    wxString untouched = wxS("[days] [years=1970]");
    CUtil::ExpandDateTags(untouched, wxDateTime());
    EXPECT_EQ(untouched, wxS("[days] [years=1970]"));
}

TEST_P(DateFunctions, AddDaysKeepsTheWallClockTime)
{
    const ChangeDays changes = Changes();
    const int spring = changes.springDay, fall = changes.fallDay;
    struct Case
    {
        wxDateTime start;
        int days;
        wxDateTime expected;
    };
    // Worked example for the long step back: 731 of the 800 days lead from 10 May 2025 to 10 May
    // 2023, with 29 February 2024 on the way, and the other 69 lead to 2 March. The 1960 case
    // crosses a leap day too, and lies before the epoch: 29 days reach 29 February, the 30th
    // reaches 1 March.
    const Case cases[] = {
        {Local(2025, 1, 31, 10, 15), 1, Local(2025, 2, 1, 10, 15)},
        {Local(2024, 3, 1, 8, 0, 0, 250), -1, Local(2024, 2, 29, 8, 0, 0, 250)},
        {Local(2025, 3, 1, 8), -1, Local(2025, 2, 28, 8)},
        {Local(2025, 12, 31, 23, 59, 59), 1, Local(2026, 1, 1, 23, 59, 59)},
        {Local(2025, 1, 1, 12), -1, Local(2024, 12, 31, 12)},
        {Local(2024, 1, 15, 9), 366 + 365, Local(2026, 1, 15, 9)},
        {Local(2025, 5, 10, 9), -800, Local(2023, 3, 2, 9)},
        {Local(1960, 1, 31, 6), 30, Local(1960, 3, 1, 6)},
        {Local(2025, 6, 15, 10, 15), 0, Local(2025, 6, 15, 10, 15)},
        // Across the changes the time of day stays, though the day is 23 or 25 hours long.
        {Local(2025, changes.springMonth, spring - 1, 10), 1, Local(2025, changes.springMonth, spring, 10)},
        {Local(2025, changes.springMonth, spring - 1, 1, 30), 1, Local(2025, changes.springMonth, spring, 1, 30)},
        {Local(2025, changes.fallMonth, fall + 1, 10), -1, Local(2025, changes.fallMonth, fall, 10)},
        {Local(2025, changes.fallMonth, fall - 1, 1, 30), 2, Local(2025, changes.fallMonth, fall + 1, 1, 30)},
        // 02:30 does not exist on the spring day: it becomes 03:30, the next days are 02:30 again.
        {Local(2025, changes.springMonth, spring - 1, 2, 30), 1, Local(2025, changes.springMonth, spring, 3, 30)},
        {Local(2025, changes.springMonth, spring - 1, 2, 30), 2, Local(2025, changes.springMonth, spring + 1, 2, 30)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Text(c.start) + " + " + std::to_string(c.days));
        wxDateTime date = c.start;
        CUtil::AddDays(date, c.days);
        EXPECT_EQ(Text(date), Text(c.expected));
        wxDateTime back = c.start;
        // Subtracting the negated number must give the same instant as adding, so both directions
        // share the same rules at the daylight-saving changes.
        CUtil::SubtractDays(back, -c.days);
        EXPECT_EQ(back, date);
    }
    {
        // The debug level is added to the mask because the note about a skipped hour is expected
        // at that level.
        CoreTest::LogCapture log(LOG_DEFAULT_MASK | LOG_DEBUG);
        wxDateTime inGap = Local(2025, changes.springMonth, spring - 1, 2, 30);
        CUtil::AddDays(inGap, 1);
        EXPECT_EQ(inGap.GetHour(), 3);
        const std::vector<std::string> lines = log.Lines();
        // An assertion, not an expectation, since the next line reads the first element.
        ASSERT_EQ(lines.size(), 1u);
        // A search from the right that may start only at position 0 tests for a prefix. The rest
        // of the line is left open.
        EXPECT_EQ(lines[0].rfind("CUtil::AddDays: DST problem. ", 0), 0u) << lines[0];
    }
    wxDateTime invalid;
    // An invalid date has no day to move and must stay invalid.
    CUtil::AddDays(invalid, 3);
    EXPECT_FALSE(invalid.IsValid());
}

TEST(DateTexts, Ordinals)
{
    // The last digit picks the ending unless the last two digits are 11, 12 or 13: 21 is "21st"
    // and 101 "101st", but 11 and 111 take "th".
    const std::pair<int, const wxChar*> cases[] = {
        {1, wxS("1st")},     {2, wxS("2nd")},   {3, wxS("3rd")},     {4, wxS("4th")},
        {11, wxS("11th")},   {12, wxS("12th")}, {13, wxS("13th")},   {21, wxS("21st")},
        {22, wxS("22nd")},   {23, wxS("23rd")}, {101, wxS("101st")}, {111, wxS("111th")},
        {112, wxS("112th")}, {0, wxS("0th")},   {20, wxS("20th")},   {1000, wxS("1000th")},
    };
    for (const auto& [n, expected] : cases) EXPECT_EQ(CUtil::GetOrdinal(n), expected) << n;
}

TEST_P(DateFunctions, AnniversaryTextCountsTheComingAnniversary)
{
    const std::string start = "DTSTART;VALUE=DATE:19900310\r\n";
    const wxDateTime born = Local(1990, 3, 10);
    // Steps whole years from 10 March 1990 first and days after that, so the day count starts at
    // an anniversary: after(30, 300) is 10 March 2020 plus 300 days, 4 January 2021.
    const auto after = [&born](int years, int days)
    {
        wxDateTime day = born + wxDateSpan::Years(years);
        CUtil::AddDays(day, days);
        return day;
    };
    const wxArrayString noCalendars;
    wxArrayString birthdayCalendar;
    birthdayCalendar.Add(wxS("Work"));
    birthdayCalendar.Add(wxS("Birthday"));
    // Differs from the name above only in its first letter. An item's own category is compared
    // without regard to case, a calendar's category exactly.
    wxArrayString lowerCaseCalendar;
    lowerCaseCalendar.Add(wxS("birthday"));

    struct Case
    {
        const char* name;
        std::string lines;
        // Only a reference, so the arrays have to be declared before the table and outlive it.
        const wxArrayString& calendars;
        wxDateTime day;
        const wxChar* expected;
    };
    // The number turns to the coming anniversary 100 days ahead: 265 days after the start is 100
    // days before 10 March 1991 and already gives the 1st, while one day earlier there is still
    // nothing to count. At 30 years and 200 days the next one is 165 days off, so it stays the
    // 30th.
    const Case cases[] = {
        {"30 years 300 days: the coming 31st", start + "CATEGORIES:Birthday\r\n", noCalendars, after(30, 300),
         wxS(" (31st)")},
        {"30 years 200 days: still the 30th", start + "CATEGORIES:Birthday\r\n", noCalendars, after(30, 200),
         wxS(" (30th)")},
        {"on the day", start + "CATEGORIES:Anniversary\r\n", noCalendars, after(22, 0), wxS(" (22nd)")},
        {"264 days after the start", start + "CATEGORIES:Birthday\r\n", noCalendars, after(0, 264), wxS("")},
        {"265 days after the start", start + "CATEGORIES:Birthday\r\n", noCalendars, after(0, 265), wxS(" (1st)")},
        {"category case-insensitive", start + "CATEGORIES:Work,BIRTHDAY\r\n", noCalendars, after(10, 0),
         wxS(" (10th)")},
        {"calendar category", start, birthdayCalendar, after(3, 0), wxS(" (3rd)")},
        {"calendar category is exact", start, lowerCaseCalendar, after(3, 0), wxS("")},
        {"neither", start + "CATEGORIES:Work\r\n", noCalendars, after(3, 0), wxS("")},
        {"no start", "CATEGORIES:Birthday\r\n", noCalendars, after(3, 0), wxS("")},
        {"before the start", start + "CATEGORIES:Birthday\r\n", noCalendars, after(-2, 0), wxS("")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Component item = Event(c.lines);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(CUtil::GetAnniversaryText(item.get(), c.calendars, c.day), c.expected);
    }
    // Without an item the answer is an empty text, even with a valid day.
    EXPECT_EQ(CUtil::GetAnniversaryText(nullptr, noCalendars, after(3, 0)), wxEmptyString);
}

TEST_P(DateFunctions, AnniversaryTextOfAStoreEntryUsesItsCalendars)
{
    // The calendars are passed on by pointer, so the handlers are declared before the entry and
    // live longer than it does.
    CCalendarHandler work(nullptr, L"work", L"IcsFilePlugin");
    work.visualCategory = wxS("Work");
    CCalendarHandler birthdays(nullptr, L"birthdays", L"IcsFilePlugin");
    birthdays.visualCategory = wxS("Birthday");
    std::vector<CCalendarHandler*> calendars = {&work};
    const wxDateTime day = Local(2025, 3, 10, 12);

    // The event has no CATEGORIES, so only the category of a calendar can turn it into a birthday.
    ComponentEntry entry(icalcomponent_new_from_string("BEGIN:VEVENT\r\nUID:e\r\nDTSTART;VALUE=DATE:20000310\r\n"
                                                       "END:VEVENT\r\n"),
                         calendars, 0);
    EXPECT_EQ(CComponentStore::GetAnniversaryText(&entry, day), wxEmptyString);
    // The second calendar is enough: the category may come from any calendar of the entry, not
    // just the first. From 2000 to 2025 makes the 25th.
    entry.calendars.push_back(&birthdays);
    EXPECT_EQ(CComponentStore::GetAnniversaryText(&entry, day), wxS(" (25th)"));
    EXPECT_EQ(CComponentStore::GetAnniversaryText(nullptr, day), wxEmptyString);
}
