// Tests of CUtil's libical bridge: time conversions in two time zones, property readers and
// writers, X-properties, the last alarm acknowledgement, titles and link markup.
#include "core/Util.h"
#include "core/UtilSettings.h"
#include "IcalTestSupport.h"
#include "support/ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <ctime>

namespace
{
using CoreTest::Component;
using CoreTest::Event;
using CoreTest::Parse;

/// The instant of a UTC date and time (independent of the local zone).
wxDateTime Utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    // The fields of std::tm count years from 1900 and months from 0. timegm reads them as UTC,
    // where mktime would apply the zone under test. The seconds are widened to 64 bits before they
    // become milliseconds, and dates before 1970 come out negative.
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return wxDateTime(wxLongLong(int64_t(timegm(&tm)) * 1000));
}

std::string TimeText(const wxDateTime& date)
{
    // Stops at seconds, the finest step an iCalendar time can carry. Tests that also care about
    // milliseconds compare the dates themselves.
    return date.IsValid() ? date.Format(wxS("%Y-%m-%d %H:%M:%S")).ToStdString() : "invalid";
}

std::string IcalText(const icaltimetype& time)
{
    // The string returned by libical lies in a buffer it recycles, so it is copied into a
    // std::string right away. A null time gets its own word, to stand apart from a real value.
    return icaltime_is_null_time(time) ? "null" : icaltime_as_ical_string(time);
}

std::string Serialized(icalcomponent* component)
{
    // The _r variant returns memory owned by the caller, so the text is copied and then freed
    // here.
    char* text = icalcomponent_as_ical_string_r(component);
    std::string result = text;
    free(text);
    return result;
}

using Test::ChangeDays;
using Test::Local;

// Runs each TEST_P of this suite once per test zone. Utc gives instants that are the same in every
// zone, Local gives wall-clock times in the current one; a table uses whichever the rule under
// test is about.
class IcalConversion : public Test::ZonedTest
{
};
INSTANTIATE_TEST_SUITE_P(Zones, IcalConversion, ::testing::ValuesIn(Test::DATE_TEST_ZONES), Test::ZoneName);
} // namespace

TEST_P(IcalConversion, IcalToDateTimeGivesLocalTimeForEachKindOfValue)
{
    struct Case
    {
        const char* ical;
        wxDateTime expected;
    };
    const Case cases[] = {
        {"20250301", Local(2025, 3, 1)},            // DATE: local midnight
        {"20250301T120000Z", Utc(2025, 3, 1, 12)},  // UTC: that instant
        {"20250301T120000", Local(2025, 3, 1, 12)}, // floating: the same wall-clock time
        {"20250701T235959Z", Utc(2025, 7, 1, 23, 59, 59)},
        {"19690101T000000Z", Utc(1969, 1, 1)},    // before the time_t epoch
        {"21000301T060000Z", Utc(2100, 3, 1, 6)}, // far beyond 2038
        {"19600229", Local(1960, 2, 29)},
        {"19600701T120000", Local(1960, 7, 1, 12)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ical);
        // Both comparisons are needed: the text makes a failure readable, the dates below also
        // differ when only the milliseconds do.
        EXPECT_EQ(TimeText(CUtil::IcalToDateTime(icaltime_from_string(c.ical))), TimeText(c.expected));
        EXPECT_EQ(CUtil::IcalToDateTime(icaltime_from_string(c.ical)), c.expected);
    }
    EXPECT_FALSE(CUtil::IcalToDateTime(icaltime_null_time()).IsValid());
    icaltimetype impossible = icaltime_from_string("20250101T100000");
    // Set directly in the struct after parsing, so that the conversion meets a field out of range.
    // It must answer with an invalid date instead of rolling over into January 2026.
    impossible.month = 13;
    EXPECT_FALSE(CUtil::IcalToDateTime(impossible).IsValid());
    // 31 April must likewise be refused, not read as 1 May.
    impossible = icaltime_from_string("20250431");
    EXPECT_FALSE(CUtil::IcalToDateTime(impossible).IsValid());
}

TEST_P(IcalConversion, FloatingTimesKeepTheirHourOnBothDaylightSavingChangeDays)
{
    const ChangeDays days = Changes();
    // The hours leave out 2 and 3, where the clock jumps. In New York 01:30 on the fall day occurs
    // twice, but both occurrences show the same hour and minute, and the expected value is built
    // from the same wall-clock time.
    for (const auto& [month, day] : {std::pair{days.springMonth, days.springDay}, {days.fallMonth, days.fallDay}})
        for (int hour : {0, 1, 4, 12, 23})
        {
            icaltimetype floating = icaltime_null_time();
            floating.year = 2025;
            floating.month = month;
            floating.day = day;
            floating.hour = hour;
            floating.minute = 30;
            const wxDateTime local = CUtil::IcalToDateTime(floating);
            SCOPED_TRACE(IcalText(floating));
            EXPECT_EQ(TimeText(local), TimeText(Local(2025, month, day, hour, 30)));
            EXPECT_EQ(local.GetHour(), hour);
            EXPECT_EQ(local.GetMinute(), 30);
        }

    // 02:30 does not exist on the spring day: it moves forward by the gap.
    icaltimetype inGap = icaltime_null_time();
    inGap.year = 2025;
    inGap.month = days.springMonth;
    inGap.day = days.springDay;
    inGap.hour = 2;
    inGap.minute = 30;
    EXPECT_EQ(TimeText(CUtil::IcalToDateTime(inGap)), TimeText(Local(2025, days.springMonth, days.springDay, 3, 30)));
}

TEST_P(IcalConversion, ZonedTimesConvertThroughTheirZone)
{
    // libical resolves the TZID against the calendar's own VTIMEZONE first, then its built-in zones.
    Component calendar = Parse("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
                               "BEGIN:VTIMEZONE\r\nTZID:Custom Plus Five\r\n"
                               "BEGIN:STANDARD\r\nDTSTART:19700101T000000\r\nTZOFFSETFROM:+0500\r\n"
                               "TZOFFSETTO:+0500\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
                               "BEGIN:VEVENT\r\nUID:a\r\nDTSTART;TZID=Custom Plus Five:20250301T090000\r\n"
                               "DTEND;TZID=America/New_York:20250301T090000\r\n"
                               "DUE;TZID=/freeassociation.sourceforge.net/Europe/Berlin:20250701T090000\r\n"
                               "DTSTAMP;TZID=Mars/Olympus_Mons:20250301T090000\r\n"
                               "END:VEVENT\r\nEND:VCALENDAR\r\n");
    // The event still belongs to the calendar and must not be freed or used after it. It also has
    // to stay inside the calendar for the custom zone to be found.
    icalcomponent* event = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT);
    ASSERT_NE(event, nullptr);
    struct Case
    {
        icalproperty_kind kind;
        wxDateTime expected;
    };
    // One property for each way a TZID can end: defined in the file, a plain built-in name,
    // libical's long form of one, and a name nobody knows. The last must still give a date, not
    // fail.
    const Case cases[] = {
        {ICAL_DTSTART_PROPERTY, Utc(2025, 3, 1, 4)},   // own VTIMEZONE, +05:00
        {ICAL_DTEND_PROPERTY, Utc(2025, 3, 1, 14)},    // New York in winter, -05:00
        {ICAL_DUE_PROPERTY, Utc(2025, 7, 1, 7)},       // Berlin in summer, +02:00, by libical's full id
        {ICAL_DTSTAMP_PROPERTY, Local(2025, 3, 1, 9)}, // unknown zone: read as floating
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(icalproperty_kind_to_string(c.kind));
        wxDateTime date;
        ASSERT_TRUE(CUtil::GetDateTimeProperty(event, c.kind, date));
        EXPECT_EQ(TimeText(date), TimeText(c.expected));
    }
    // The getters of libical fill in the zone as well.
    const wxDateTime dtend = CUtil::IcalToDateTime(icalcomponent_get_dtend(event));
    EXPECT_EQ(dtend, Utc(2025, 3, 1, 14));
    // The local hour depends on the zone of the run, so this figure is checked for Berlin alone.
    if (InBerlin())
    {
        EXPECT_EQ(dtend.GetHour(), 15); // 09:00 in New York is 15:00 in Berlin
    }
}

TEST_P(IcalConversion, DateTimeToIcalWritesUtcOrTheLocalDay)
{
    struct Case
    {
        wxDateTime date;
        bool dateOnly;
        const char* expected;
    };
    // Milliseconds are cut towards the past, not towards zero: one millisecond before 1970 is
    // 23:59:59 on 31 December 1969. A date-only value takes the local day. In Berlin 00:30 on 1
    // March is still 28 February in UTC, in New York 23:30 is already 2 March, and both must write
    // 20250301.
    const Case cases[] = {
        {Utc(2025, 3, 1, 12) + wxTimeSpan::Milliseconds(750), false, "20250301T120000Z"}, // ms dropped
        {Utc(1960, 7, 1, 12) + wxTimeSpan::Milliseconds(750), false, "19600701T120000Z"},
        {Utc(1970, 1, 1) - wxTimeSpan::Milliseconds(1), false, "19691231T235959Z"},
        {Utc(2100, 12, 31, 23, 59, 59), false, "21001231T235959Z"},
        {Local(2025, 3, 1, 0, 30), true, "20250301"}, // the local day, whatever the UTC day is
        {Local(2025, 3, 1, 23, 30), true, "20250301"},
        {Local(1960, 7, 1, 23, 30), true, "19600701"},
        {wxDateTime(), false, "null"},
        {wxDateTime(), true, "null"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        const icaltimetype time = CUtil::DateTimeToIcal(c.date, c.dateOnly);
        EXPECT_EQ(IcalText(time), c.expected);
        // A null time has no kind, so the two flags are checked for valid dates only.
        if (!c.date.IsValid()) continue;
        EXPECT_EQ(time.is_date != 0, c.dateOnly);
        EXPECT_EQ(icaltime_is_utc(time) != 0, !c.dateOnly);
    }
}

TEST_P(IcalConversion, RoundTripsKeepTheInstantOrTheDay)
{
    const ChangeDays days = Changes();
    // The times on the change days avoid the hour that is skipped and the one that occurs twice,
    // so each names exactly one instant. They hold no milliseconds, since those would be lost on
    // the way.
    const wxDateTime samples[] = {
        Local(2025, days.springMonth, days.springDay, 1, 30),
        Local(2025, days.springMonth, days.springDay, 3, 30),
        Local(2025, days.fallMonth, days.fallDay, 0, 30),
        Local(2025, days.fallMonth, days.fallDay, 23, 59, 59),
        Local(2024, 2, 29, 12),
        Local(1955, 5, 5, 5, 5, 5),
        Local(2050, 8, 1, 18, 45),
    };
    for (const wxDateTime& sample : samples)
    {
        SCOPED_TRACE(TimeText(sample));
        EXPECT_EQ(CUtil::IcalToDateTime(CUtil::DateTimeToIcal(sample, false)), sample);
        // A date-only value keeps nothing but the day, so it comes back as local midnight.
        EXPECT_EQ(CUtil::IcalToDateTime(CUtil::DateTimeToIcal(sample, true)), wxDateTime(sample).ResetTime());
    }
}

TEST_P(IcalConversion, DateTimePropertiesAreWrittenAsUtcOrDateAndReadBack)
{
    // Starts with a DTSTART of its own, to show that writing replaces the property instead of
    // adding a second one.
    Component event = Event("DTSTART:20200101T000000Z\r\n");
    const wxDateTime start = Local(2025, 6, 15, 9, 30);
    CUtil::SetDateTimeProperty(event.get(), ICAL_DTSTART_PROPERTY, &start, false);
    const wxDateTime due = Local(2025, 6, 20, 17, 0);
    CUtil::SetDateTimeProperty(event.get(), ICAL_DUE_PROPERTY, &due, true);

    const std::string text = Serialized(event.get());
    // The expected text is computed, because the UTC hour depends on the zone: 09:30 in June is
    // 07:30Z from Berlin and 13:30Z from New York. The DUE date below is a local day and can be
    // written out.
    EXPECT_NE(text.find("DTSTART:" + IcalText(CUtil::DateTimeToIcal(start, false))), std::string::npos) << text;
    EXPECT_NE(text.find("DUE;VALUE=DATE:20250620"), std::string::npos) << text;
    EXPECT_EQ(text.find("20200101"), std::string::npos) << "the old DTSTART is replaced: " << text;

    wxDateTime read;
    ASSERT_TRUE(CUtil::GetDateTimeProperty(event.get(), ICAL_DTSTART_PROPERTY, read));
    EXPECT_EQ(read, start);
    ASSERT_TRUE(CUtil::GetDateTimeProperty(event.get(), ICAL_DUE_PROPERTY, read));
    EXPECT_EQ(read, Local(2025, 6, 20));

    // A null pointer or an invalid date only removes.
    const wxDateTime invalid;
    CUtil::SetDateTimeProperty(event.get(), ICAL_DTSTART_PROPERTY, &invalid, false);
    CUtil::SetDateTimeProperty(event.get(), ICAL_DUE_PROPERTY, nullptr, true);
    EXPECT_EQ(icalcomponent_count_properties(event.get(), ICAL_DTSTART_PROPERTY), 0);
    EXPECT_EQ(icalcomponent_count_properties(event.get(), ICAL_DUE_PROPERTY), 0);
    // Loaded with a known value first, so that the check after the failed read can tell whether it
    // was overwritten.
    read = start;
    EXPECT_FALSE(CUtil::GetDateTimeProperty(event.get(), ICAL_DTSTART_PROPERTY, read));
    EXPECT_EQ(read, start) << "a failed read leaves the output alone";
}

TEST_P(IcalConversion, GetDateTimePropertiesCollectsEveryConvertibleValue)
{
    Component event = Event("EXDATE:20250302T090000Z\r\n"
                            "EXDATE;VALUE=DATE:20250303\r\n"
                            "EXDATE;TZID=America/New_York:20250304T090000\r\n"
                            "EXDATE:20250305T090000\r\n");
    // The list is not empty at the start, to show that the results are added behind what it holds.
    std::vector<wxDateTime> dates{Local(2000, 1, 1)};
    // The four values cover UTC, a plain date, a named zone and floating time, and come back in
    // file order. New York is still on winter time on 4 March, so 09:00 there is 14:00 UTC.
    CUtil::GetDateTimeProperties(event.get(), ICAL_EXDATE_PROPERTY, dates);
    ASSERT_EQ(dates.size(), 5u);
    EXPECT_EQ(dates[0], Local(2000, 1, 1)) << "appends, keeps what was there";
    EXPECT_EQ(dates[1], Utc(2025, 3, 2, 9));
    EXPECT_EQ(dates[2], Local(2025, 3, 3));
    EXPECT_EQ(dates[3], Utc(2025, 3, 4, 14));
    EXPECT_EQ(dates[4], Local(2025, 3, 5, 9));

    std::vector<wxDateTime> none;
    CUtil::GetDateTimeProperties(event.get(), ICAL_RDATE_PROPERTY, none);
    EXPECT_TRUE(none.empty());
}

TEST(IcalProperties, TextPropertiesAreReplacedAndReadAsUtf8)
{
    // Two summaries show which one is read and which one is replaced. The single byte \xe9 is no
    // valid UTF-8, so the location takes the fallback path.
    Component event = Event("SUMMARY:first\r\nSUMMARY:second\r\nLOCATION:Caf\xe9\r\nPRIORITY:5\r\n");
    wxString text;
    ASSERT_TRUE(CUtil::GetTextProperty(event.get(), ICAL_SUMMARY_PROPERTY, text));
    EXPECT_EQ(text, wxS("first"));
    ASSERT_TRUE(CUtil::GetTextProperty(event.get(), ICAL_LOCATION_PROPERTY, text));
    EXPECT_EQ(text, wxString::FromUTF8("Caf\xc3\xa9")) << "bytes that are not UTF-8 are read as Windows-1252";

    // Holds letters of two and three bytes in UTF-8 as well as a comma and a semicolon, which
    // iCalendar text escapes. All of it must be read back unchanged.
    const wxString greeting = wxString::FromUTF8("Gr\xc3\xbc\xc3\x9f"
                                                 "e \xe2\x82\xac, ok; [x]");
    // The first summary is removed and the new one goes to the end, which is why "second" comes
    // first in the list read below.
    CUtil::SetTextProperty(event.get(), ICAL_SUMMARY_PROPERTY, greeting);
    wxArrayString summaries;
    CUtil::GetTextProperties(event.get(), ICAL_SUMMARY_PROPERTY, summaries);
    ASSERT_EQ(summaries.size(), 2u) << "only the first is replaced";
    EXPECT_EQ(summaries[0], wxS("second"));
    EXPECT_EQ(summaries[1], greeting);

    // Setting an empty text removes the property and leaves no empty one behind.
    CUtil::SetTextProperty(event.get(), ICAL_LOCATION_PROPERTY, wxEmptyString);
    EXPECT_EQ(icalcomponent_count_properties(event.get(), ICAL_LOCATION_PROPERTY), 0);
    text = wxS("untouched");
    EXPECT_FALSE(CUtil::GetTextProperty(event.get(), ICAL_LOCATION_PROPERTY, text));
    // The event does have a PRIORITY, so this fails on the type of its value and not because it is
    // missing.
    EXPECT_FALSE(CUtil::GetTextProperty(event.get(), ICAL_PRIORITY_PROPERTY, text)) << "an INTEGER is no text";
    EXPECT_EQ(text, wxS("untouched"));

    // A kind libical cannot make a property of adds nothing.
    CUtil::SetTextProperty(event.get(), ICAL_NO_PROPERTY, wxS("x"));
    // The four are the UID, the two summaries and the priority. The location was removed above.
    EXPECT_EQ(icalcomponent_count_properties(event.get(), ICAL_ANY_PROPERTY), 4);
}

TEST(IcalProperties, TextListsReplaceEveryPropertyOfTheKind)
{
    // A comma list counts as separate values, so the two lines give three categories, added behind
    // the one already in the array.
    Component event = Event("CATEGORIES:Work,Birthday\r\nCATEGORIES:Old\r\n");
    wxArrayString categories;
    categories.Add(wxS("kept"));
    CUtil::GetTextProperties(event.get(), ICAL_CATEGORIES_PROPERTY, categories);
    EXPECT_EQ(wxJoin(categories, '|'), wxS("kept|Work|Birthday|Old"));

    wxArrayString replacement;
    // The empty string is expected to be left out. The comma in the last name belongs to the name,
    // so it must not split into two categories when read back.
    for (const wxChar* s : {wxS("A"), wxS(""), wxS("B, with comma")}) replacement.Add(s);
    CUtil::SetTextProperties(event.get(), ICAL_CATEGORIES_PROPERTY, replacement);
    // Reading only adds to the array, so the old names have to be cleared first.
    categories.clear();
    CUtil::GetTextProperties(event.get(), ICAL_CATEGORIES_PROPERTY, categories);
    EXPECT_EQ(wxJoin(categories, '|'), wxS("A|B, with comma"));

    // An empty list still removes what was there, which makes it the way to delete all categories.
    CUtil::SetTextProperties(event.get(), ICAL_CATEGORIES_PROPERTY, wxArrayString());
    EXPECT_EQ(icalcomponent_count_properties(event.get(), ICAL_CATEGORIES_PROPERTY), 0);
}

TEST(IcalProperties, IntegerPropertiesAndUid)
{
    Component event = Event("PRIORITY:3\r\nSUMMARY:7\r\n");
    int value = -1;
    ASSERT_TRUE(CUtil::GetIntProperty(event.get(), ICAL_PRIORITY_PROPERTY, value));
    EXPECT_EQ(value, 3);
    EXPECT_FALSE(CUtil::GetIntProperty(event.get(), ICAL_SUMMARY_PROPERTY, value)) << "TEXT is no INTEGER";
    EXPECT_FALSE(CUtil::GetIntProperty(event.get(), ICAL_PERCENTCOMPLETE_PROPERTY, value));
    EXPECT_EQ(value, 3);

    // The value is passed by pointer so that null can mean "remove". Zero could not serve for
    // that, being a valid number.
    const int percent = 40;
    CUtil::SetIntProperty(event.get(), ICAL_PERCENTCOMPLETE_PROPERTY, &percent);
    // Writing the same value again must replace the first property, so the count stays at 1.
    CUtil::SetIntProperty(event.get(), ICAL_PERCENTCOMPLETE_PROPERTY, &percent);
    EXPECT_EQ(icalcomponent_count_properties(event.get(), ICAL_PERCENTCOMPLETE_PROPERTY), 1);
    ASSERT_TRUE(CUtil::GetIntProperty(event.get(), ICAL_PERCENTCOMPLETE_PROPERTY, value));
    EXPECT_EQ(value, 40);
    CUtil::SetIntProperty(event.get(), ICAL_PRIORITY_PROPERTY, nullptr);
    EXPECT_EQ(icalcomponent_count_properties(event.get(), ICAL_PRIORITY_PROPERTY), 0);

    EXPECT_EQ(CUtil::GetUID(event.get()), wxS("{event}"));
    Component calendar = Parse("BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nUID:{inner}\r\nEND:VTODO\r\nEND:VCALENDAR\r\n");
    // A calendar without a UID of its own answers with that of the component inside it.
    EXPECT_EQ(CUtil::GetUID(calendar.get()), wxS("{inner}"));
    // The temporary component lives until the end of the statement, long enough for its UID to be
    // read. Without a UID the answer is an empty string.
    EXPECT_EQ(CUtil::GetUID(Parse("BEGIN:VEVENT\r\nSUMMARY:x\r\nEND:VEVENT\r\n").get()), wxEmptyString);
}

TEST(IcalProperties, XPropertiesAreFoundByExactName)
{
    Component event = Event("X-SORVANDINE-READONLY:TRUE\r\nX-Sorvandine-Mixed:lower\r\n"
                            "X-SORVANDINE-LASTALARMACK;VALUE=DATE-TIME:20250301T120000Z\r\n");
    EXPECT_NE(CUtil::FindXProperty(event.get(), "X-SORVANDINE-READONLY"), nullptr);
    EXPECT_EQ(CUtil::FindXProperty(event.get(), "X-SORVANDINE-MIXED"), nullptr) << "names are case-sensitive";
    EXPECT_EQ(CUtil::FindXProperty(event.get(), "X-SORVANDINE"), nullptr) << "no prefix match";
    EXPECT_EQ(CUtil::GetXProperty(event.get(), "X-Sorvandine-Mixed"), wxS("lower"));
    EXPECT_EQ(CUtil::GetXProperty(event.get(), "X-MISSING"), wxEmptyString);
    EXPECT_EQ(CUtil::GetXProperty(event.get(), "X-SORVANDINE-LASTALARMACK"), wxEmptyString)
        << "a DATE-TIME value has no X text";

    const wxString value = wxString::FromUTF8("\xc3\xa4;b,c");
    // Adds without looking for an existing property of that name. The new one goes behind it, so a
    // lookup by name still finds the old value.
    CUtil::AddXProperty(event.get(), "X-SORVANDINE-READONLY", value);
    int count = 0;
    for (icalproperty* p = icalcomponent_get_first_property(event.get(), ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(event.get(), ICAL_X_PROPERTY))
        count += std::string(icalproperty_get_x_name(p)) == "X-SORVANDINE-READONLY";
    EXPECT_EQ(count, 2) << "adding keeps the existing one";
    EXPECT_EQ(CUtil::GetXProperty(event.get(), "X-SORVANDINE-READONLY"), wxS("TRUE")) << "the first one wins";

    // A round trip through text, since the semicolon and the comma in the value could be lost or
    // split only there.
    Component reparsed = Parse(Serialized(event.get()));
    wxArrayString values;
    // Skips X-properties whose value is of another kind: the acknowledgement is a DATE-TIME and
    // has no X text to read.
    for (icalproperty* p = icalcomponent_get_first_property(reparsed.get(), ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(reparsed.get(), ICAL_X_PROPERTY))
        if (icalproperty_get_value(p) && icalvalue_isa(icalproperty_get_value(p)) == ICAL_X_VALUE)
            values.Add(wxString::FromUTF8(icalvalue_get_x(icalproperty_get_value(p))));
    EXPECT_NE(values.Index(value), wxNOT_FOUND) << "the value survives writing and reading";
}

TEST_P(IcalConversion, LastAlarmAckReadsOwnThenMozillaAcknowledgement)
{
    struct Case
    {
        const char* name;
        std::string lines;
        bool mozilla;
        wxDateTime expected;
    };
    // The acknowledgement sits inside the alarm here, not on the event itself, so finding it takes
    // a look into the sub-components.
    const std::string mozillaOnAlarm = "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT5M\r\n"
                                       "X-MOZ-LASTACK:20250302T080000Z\r\nEND:VALARM\r\n";
    // The order is own property, Mozilla's on the item, then Mozilla's on an alarm, and the first
    // readable one wins even if a later one holds a newer time. An own value that is no time is
    // passed over, so the search goes on to Mozilla's. With the setting off, Mozilla's are ignored
    // altogether.
    const Case cases[] = {
        {"neither", "", true, wxDateTime()},
        {"own text", "X-SORVANDINE-LASTALARMACK:20250301T120000Z\r\n", true, Utc(2025, 3, 1, 12)},
        {"own floating", "X-SORVANDINE-LASTALARMACK:20250301T120000\r\n", true, Local(2025, 3, 1, 12)},
        {"own DATE-TIME", "X-SORVANDINE-LASTALARMACK;VALUE=DATE-TIME:20250301T130000Z\r\n", true, Utc(2025, 3, 1, 13)},
        {"own beats Mozilla", "X-SORVANDINE-LASTALARMACK:20250301T120000Z\r\nX-MOZ-LASTACK:20250309T000000Z\r\n", true,
         Utc(2025, 3, 1, 12)},
        {"Mozilla on item", "X-MOZ-LASTACK:20250303T080000Z\r\n" + mozillaOnAlarm, true, Utc(2025, 3, 3, 8)},
        {"Mozilla on alarm", mozillaOnAlarm, true, Utc(2025, 3, 2, 8)},
        {"Mozilla setting off", mozillaOnAlarm, false, wxDateTime()},
        {"unreadable own text", "X-SORVANDINE-LASTALARMACK:yesterday\r\n" + mozillaOnAlarm, true, Utc(2025, 3, 2, 8)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UtilSettingValues settings;
        settings.alarmSupportMozillaAlarms = c.mozilla;
        UtilSettingsOverride pinned(settings);
        Component event = Event(c.lines);
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(TimeText(CUtil::GetLastAlarmAck(event.get())), TimeText(c.expected));
    }
}

TEST(IcalProperties, ComponentTitle)
{
    const std::string long150(150, 'x');
    // 97 characters and three dots make 100, the longest a shortened title gets. A text of exactly
    // 100 characters is left whole, as the case with the y's shows.
    const wxString cut = wxString(97, 'x') + wxS("...");
    struct Case
    {
        std::string lines;
        bool forMenu, removeLinks;
        wxString expected;
    };
    // In a menu a single "&" would mark the next letter as a shortcut, so it is doubled there and
    // nowhere else. The description is used only when there is no summary. A removed "edit" link
    // leaves nothing, hence the blank at the end of the expected text.
    const Case cases[] = {
        {"SUMMARY:Tom & Jerry\r\n", true, false, wxS("Tom && Jerry")},
        {"SUMMARY:Tom & Jerry\r\n", false, false, wxS("Tom & Jerry")},
        {"SUMMARY:" + long150 + "\r\n", false, false, wxString(long150)}, // a summary stays whole
        {"SUMMARY:" + long150 + "\r\n", true, false, cut},                // but not in a menu
        {"DESCRIPTION:" + long150 + "\r\n", false, false, cut},           // a description is cut
        {"DESCRIPTION:" + std::string(100, 'y') + "\r\n", false, false, wxString(100, 'y')},
        {"SUMMARY:See [[notes.txt][Notes]] & [[x][edit]]\r\n", true, true, wxS("See Notes && ")},
        {"SUMMARY:See [[notes.txt][Notes]]\r\n", false, false, wxS("See [[notes.txt][Notes]]")},
        {"SUMMARY:Title\r\nDESCRIPTION:Body\r\n", false, false, wxS("Title")},
        {"", false, false, wxEmptyString},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lines);
        Component event = Event(c.lines);
        EXPECT_EQ(CUtil::GetComponentTitle(event.get(), c.forMenu, c.removeLinks), c.expected);
    }
    // No component gives an empty title, whatever the flags.
    EXPECT_EQ(CUtil::GetComponentTitle(nullptr, true, true), wxEmptyString);
}

TEST(IcalProperties, RemoveLinkMarkupLeavesTheVisiblePart)
{
    struct Case
    {
        const wxChar* text;
        const wxChar* expected;
    };
    // A link shows its label, or its target when it has none. An empty label shows nothing, and so
    // does one that begins with "edit", even "editing notes". Markup that never closes, or closes
    // without having opened, stays as it is. In "[[[x]]]" the link starts at the second bracket,
    // so the outer pair remains and gives "[x]".
    const Case cases[] = {
        {wxS("[[target]]"), wxS("target")},
        {wxS("Read [[file.txt][Notes]] now"), wxS("Read Notes now")},
        {wxS("a[[x][edit]]b"), wxS("ab")},
        {wxS("[[x][editing notes]]"), wxS("")},
        {wxS("[[a]] and [[b][B]] and [[c]]"), wxS("a and B and c")},
        {wxS("[[outer [[inner]]"), wxS("[[outer inner")}, // a later "[[" restarts the link
        {wxS("no [[end"), wxS("no [[end")},
        {wxS("stray ]] and ][ here"), wxS("stray ]] and ][ here")},
        {wxS("[[a]]]]"), wxS("a]]")},
        {wxS("[[]]"), wxS("")},
        {wxS("[[x][]]"), wxS("")},
        {wxS("[[[x]]]"), wxS("[x]")},
        {wxS("["), wxS("[")},
        {wxS(""), wxS("")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        wxString text = c.text;
        const wxString& result = CUtil::RemoveLinkMarkup(text);
        // The text is edited in place, and the returned reference is the argument itself.
        EXPECT_EQ(&result, &text);
        EXPECT_EQ(text, c.expected);
    }
}
