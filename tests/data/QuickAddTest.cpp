// Tests of quick add: lines of text made into events and tasks (kind, start, end or due, title) on a
// fixed day, out-of-range numbers left in the title, and the fields the "quickadd" template adds.
#include "core/ComponentTemplate.h"
#include "core/Config.h"
#include "core/Util.h"
#include "data/QuickAdd.h"
#include "support/ScopedTimeZone.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
/// The time of a date property as the user reads it: "2026-04-16" for a date, "2026-04-16 10:00" (local
/// time) for a date-time, "-" when the item has none.
std::string When(icalcomponent* item, icalproperty_kind kind)
{
    icalproperty* property = icalcomponent_get_first_property(item, kind);
    if (!property) return "-";
    const icaltimetype time = icalvalue_get_datetime(icalproperty_get_value(property));
    // A value stored in UTC or with a zone is brought to local time first, so the expected strings
    // in the tables are Berlin times.
    const wxDateTime local = CUtil::IcalToDateTime(time);
    // The format shows whether the item holds a date or a date-time: "party 12am" gives
    // "2026-04-16 00:00", while an all-day event on that day gives "2026-04-16".
    return local.Format(time.is_date ? wxS("%Y-%m-%d") : wxS("%Y-%m-%d %H:%M")).ToStdString();
}

std::string PropertyText(icalcomponent* item, icalproperty_kind kind)
{
    wxString text;
    return CUtil::GetTextProperty(item, kind, text) ? text.ToStdString() : "-";
}

/// The application's settings object, with its templates, for the test; the clock stands on Thursday
/// 16 April 2026, 09:30 in Berlin.
class QuickAddTest : public ::testing::Test
{
protected:
    // The members are constructed before this body runs, so the time zone is already Berlin's when
    // wxDateTime reads 09:30 as local time.
    QuickAddTest() { CUtil::SetNowOverride(wxDateTime(16, wxDateTime::Apr, 2026, 9, 30)); }
    // The override is static state of CUtil and would carry over into later tests if it were not
    // taken back.
    ~QuickAddTest() override { CUtil::SetNowOverride(wxInvalidDateTime); }

    ::Test::ScopedTimeZone zone{"Europe/Berlin"};
    ::Test::ScopedAppObjects app;
};

struct LineCase
{
    const char* line;
    const char* kind;  ///< "VEVENT" or "VTODO"
    const char* start; ///< DTSTART
    const char* end;   ///< DTEND of an event, DUE of a task
    const char* title;
};

TEST_F(QuickAddTest, LinesBecomeItems)
{
    // A missing year follows from 16 April 2026. "1/2" is 2 January, already past, so it becomes
    // 2027, and "1.2" puts the day first and gives 1 February 2027. "apr 10" is past too but not
    // before 1 April, so it stays in 2026. A duration is added to the end where there is one: "9
    // to 10 for 1 hour" ends at 11:00. Two days from 31 December 3000 would reach the year 3001,
    // which is beyond the limit, so that duration stays in the title.
    const LineCase cases[] = {
        // Nothing recognised: an all-day event today; a task without dates.
        {"lunch", "VEVENT", "2026-04-16", "-", "lunch"},
        {"Task pay rent", "VTODO", "-", "-", "pay rent"},
        {"todo pay rent", "VTODO", "-", "-", "pay rent"},
        {"event todo list", "VEVENT", "2026-04-16", "-", "todo list"},
        {"taskforce meeting", "VEVENT", "2026-04-16", "-", "taskforce meeting"},
        // Times.
        {"task call the bank tomorrow at 10am", "VTODO", "-", "2026-04-17 10:00", "call the bank"},
        {"lunch friday from 12 to 1pm", "VEVENT", "2026-04-17 12:00", "2026-04-17 13:00", "lunch"},
        {"at 10 dentist", "VEVENT", "2026-04-16", "-", "at 10 dentist"},
        {"dentist at 10", "VEVENT", "2026-04-16 10:00", "-", "dentist"},
        {"party 10pm", "VEVENT", "2026-04-16 22:00", "-", "party"},
        {"party 12am", "VEVENT", "2026-04-16 00:00", "-", "party"},
        {"shift 9-5", "VEVENT", "2026-04-16 09:00", "2026-04-16 05:00", "shift"},
        {"review 14:45", "VEVENT", "2026-04-16 14:45", "-", "review"},
        {"task report 9 to 11 tomorrow", "VTODO", "2026-04-17 09:00", "2026-04-17 11:00", "report"},
        // Dates by numbers: "/" puts the month first; a date already past this year is next year's.
        {"meeting 10-12-2009", "VEVENT", "2009-12-10", "-", "meeting"},
        {"x 1/2", "VEVENT", "2027-01-02", "-", "x"},
        {"x 1.2", "VEVENT", "2027-02-01", "-", "x"},
        {"x 1.2.2008", "VEVENT", "2008-02-01", "-", "x"},
        {"x 1.2.09", "VEVENT", "2009-02-01", "-", "x"},
        {"x 20.4.", "VEVENT", "2026-04-20", "-", "x"},
        {"x 5/20 at 8:30pm", "VEVENT", "2026-05-20 20:30", "-", "x"},
        // Dates by words: today counts among the weekdays.
        {"x today", "VEVENT", "2026-04-16", "-", "x"},
        {"x monday", "VEVENT", "2026-04-20", "-", "x"},
        {"x thursday", "VEVENT", "2026-04-16", "-", "x"},
        {"x wed", "VEVENT", "2026-04-22", "-", "x"},
        // Dates by month names: compared with the first of this month.
        {"x jan 15", "VEVENT", "2027-01-15", "-", "x"},
        {"x 15 jan 2010", "VEVENT", "2010-01-15", "-", "x"},
        {"x apr 10", "VEVENT", "2026-04-10", "-", "x"},
        {"trip in may with Ann", "VEVENT", "2026-05-01", "-", "trip in with Ann"},
        // Durations, added to the end.
        {"call at 10:00 for 90 minutes", "VEVENT", "2026-04-16 10:00", "2026-04-16 11:30", "call"},
        {"x 9 to 10 for 1 hour", "VEVENT", "2026-04-16 09:00", "2026-04-16 11:00", "x"},
        {"x friday for 2 days", "VEVENT", "2026-04-17", "2026-04-19", "x"},
        {"x for 2 hours", "VEVENT", "2026-04-16", "2026-04-16 02:00", "x"},
        // Numbers that make no date or time stay in the title.
        {"x 31.4.", "VEVENT", "2026-04-16", "-", "x 31.4."},
        {"x 1.13.2026", "VEVENT", "2026-04-16", "-", "x 1.13.2026"},
        {"x 25:00", "VEVENT", "2026-04-16", "-", "x 25:00"},
        {"x 13pm", "VEVENT", "2026-04-16", "-", "x 13pm"},
        {"x 31 apr", "VEVENT", "2026-04-16", "-", "x 31 apr"},
        {"x 29.2.27", "VEVENT", "2026-04-16", "-", "x 29.2.27"},
        // ... and so do years a calendar file cannot hold, whole: no part of a longer number is a year.
        {"party on 1/1/99999", "VEVENT", "2026-04-16", "-", "party on 1/1/99999"},
        {"party on 1/1/9999", "VEVENT", "2026-04-16", "-", "party on 1/1/9999"},
        {"party on 1/1/20266", "VEVENT", "2026-04-16", "-", "party on 1/1/20266"},
        {"x 1.1.3000", "VEVENT", "3000-01-01", "-", "x"},
        {"x 1.1.3001", "VEVENT", "2026-04-16", "-", "x 1.1.3001"},
        {"x 31 dec 3000 for 2 days", "VEVENT", "3000-12-31", "-", "x for 2 days"},
        {"x jan 1 99999", "VEVENT", "2027-01-01", "-", "x 99999"},
        // Spaces left by the removed parts collapse.
        {"  buy   milk   tomorrow  ", "VEVENT", "2026-04-17", "-", "buy milk"},
    };
    for (const LineCase& c : cases)
    {
        SCOPED_TRACE(c.line);
        wxArrayString calendars;
        icalcomponent* item = CQuickAdd::Parse(wxString::FromUTF8(c.line), &calendars, wxGetApp().GetConfig());
        ASSERT_NE(item, nullptr);
        EXPECT_STREQ(icalcomponent_kind_to_string(icalcomponent_isa(item)), c.kind);
        EXPECT_EQ(When(item, ICAL_DTSTART_PROPERTY), c.start);
        // An event ends with DTEND, a task with DUE. The kind is made a std::string so that text
        // is compared, not pointers.
        EXPECT_EQ(When(item, std::string(c.kind) == "VEVENT" ? ICAL_DTEND_PROPERTY : ICAL_DUE_PROPERTY), c.end);
        EXPECT_EQ(PropertyText(item, ICAL_SUMMARY_PROPERTY), c.title);
        EXPECT_FALSE(CUtil::GetUID(item).empty());
        EXPECT_EQ(When(item, ICAL_DTSTAMP_PROPERTY), "2026-04-16 09:30");
        EXPECT_TRUE(calendars.empty()) << "no template, no calendars";
        icalcomponent_free(item);
    }
}

TEST_F(QuickAddTest, ParseHourTable)
{
    struct Case
    {
        const char *hour, *minute, *ampm;
        bool taken;
        int expectHour, expectMinute;
    };
    // With "pm", 9 becomes 21 and 12 stays 12; with "am", 12 becomes 0. The hour 13 is valid alone
    // but not with "pm", and 24 and minute 60 are refused. A minute that is no number counts as 0,
    // and spaces around the parts are ignored.
    const Case cases[] = {
        {"10", "", "", true, 10, 0},      {" 9 ", "30", " pm ", true, 21, 30}, {"12", "", "am", true, 0, 0},
        {"12", "15", "PM", true, 12, 15}, {"0", "", "am", true, 0, 0},         {"13", "", "", true, 13, 0},
        {"13", "", "pm", false, 0, 0},    {"24", "", "", false, 0, 0},         {"9", "60", "", false, 0, 0},
        {"7", "x", "", true, 7, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.hour) + "|" + c.minute + "|" + c.ampm);
        // Starting from a plain date makes success visible: ParseHour has to turn it into a
        // date-time and leave the day alone.
        icaltimetype time = icaltime_from_string("20260416");
        ASSERT_TRUE(time.is_date);
        EXPECT_EQ(CQuickAdd::ParseHour(c.hour, c.minute, c.ampm, &time), c.taken);
        if (!c.taken)
        {
            EXPECT_TRUE(time.is_date) << "left as it was";
            continue;
        }
        EXPECT_FALSE(time.is_date);
        EXPECT_FALSE(icaltime_is_utc(time));
        EXPECT_EQ(time.hour, c.expectHour);
        EXPECT_EQ(time.minute, c.expectMinute);
        EXPECT_EQ(time.day, 16);
    }
}

TEST_F(QuickAddTest, TemplateFieldsAndRecurrence)
{
    struct Case
    {
        const char* name;
        bool task;
        std::function<void(CComponentTemplate&)> fill;
        const char* line;
        std::vector<std::string> lines; ///< lines the item's text must hold
        int interval;                   ///< of its RRULE (0: no RRULE)
        const char* calendars;
    };
    const Case cases[] = {
        {"event, weekly on Monday and Wednesday, interval 0 taken as 1",
         false,
         [](CComponentTemplate& t)
         {
             t.Summary = "from the template";
             t.Location = "Room 1";
             t.Busy = true;
             t.Private = true;
             t.Alarm = true;
             t.AlarmTime = 15;
             t.AlarmFile = "/sounds/ding.wav";
             // The empty part between the semicolons is dropped, as is the one after the last
             // semicolon in Calendars.
             t.Categories = "a;;b";
             t.Calendars = "Home;Work;";
             t.Repeat = true;
             t.RepeatType = 1;
             // The bits count the weekdays from Sunday as bit 0: 2 | 8 sets bits 1 and 3, Monday
             // and Wednesday.
             t.WeeklyDays = 2 | 8;
         },
         "standup at 9:15",
         {"SUMMARY:standup", "LOCATION:Room 1", "TRANSP:OPAQUE", "CLASS:PRIVATE", "ACTION:AUDIO", "TRIGGER:-PT15M",
          "ATTACH:/sounds/ding.wav", "CATEGORIES:a", "CATEGORIES:b", "RRULE:FREQ=WEEKLY;BYDAY=MO,WE"},
         1,
         "Home,Work"},
        {"event late in the evening: the weekdays follow the UTC start",
         false,
         [](CComponentTemplate& t)
         {
             t.Repeat = true;
             t.RepeatType = 1;
             t.RepeatCount = 2;
             // 00:30 on Thursday in Berlin is 22:30 UTC on Wednesday, so the Thursday bit has to
             // come out as BYDAY=WE to match the start in UTC.
             t.WeeklyDays = 1 << 4; // Thursday
         },
         "call 0:30",
         {"TRANSP:TRANSPARENT", "CLASS:PUBLIC", "RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=WE"},
         2,
         ""},
        {"task, monthly on the third Thursday, five times",
         true,
         [](CComponentTemplate& t)
         {
             // Priority and Status are not the values written to the item: 2 becomes PRIORITY:5,
             // and 1 becomes STATUS:IN-PROCESS.
             t.Priority = 2;
             t.Status = 1;
             t.Progress = 40;
             t.ShowInCalendar = true;
             t.Alarm = true;
             t.AlarmTime = 2;
             // With 2 here, AlarmTime counts days instead of the minutes of the first case, so 2
             // gives -P2D.
             t.AlarmChoise = 2;
             t.Repeat = true;
             t.RepeatType = 2;
             // The weekday and its number come from the item's date: 16 April 2026 is the third
             // Thursday of its month, after the 2nd and the 9th.
             t.MonthlySelection = 1;
             t.RepeatEnd = 1;
             t.RepeatTimes = 5;
         },
         "task pay at 8am",
         {"PRIORITY:5", "STATUS:IN-PROCESS", "PERCENT-COMPLETE:40", "X-SORVANDINE-SHOWINCALENDAR:1", "TRIGGER:-P2D",
          "RRULE:FREQ=MONTHLY;COUNT=5;BYDAY=3TH"},
         1,
         ""},
        {"task, last working day, priority 0 written",
         true,
         [](CComponentTemplate& t)
         {
             t.Repeat = true;
             t.RepeatType = 2;
             t.MonthlySelection = 4;
         },
         "task close books",
         {"PRIORITY:0", "STATUS:NEEDS-ACTION", "RRULE:FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1"},
         1,
         ""},
        {"yearly on the start's day",
         false,
         [](CComponentTemplate& t)
         {
             t.Repeat = true;
             // The line "birthday 3.5." gives 3 May, and the rule takes its day and month from
             // there.
             t.RepeatType = 3;
         },
         "birthday 3.5.",
         {"RRULE:FREQ=YEARLY;BYMONTHDAY=3;BYMONTH=5"},
         1,
         ""},
        {"no frequency: no rule",
         false,
         [](CComponentTemplate& t)
         {
             t.Repeat = true;
             t.RepeatType = 7;
         },
         "x",
         {"SUMMARY:x"},
         0,
         ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto tmpl = std::make_unique<CComponentTemplate>();
        tmpl->Name = wxS("QuickAdd");
        c.fill(*tmpl);
        // Events and tasks have separate template maps, so the template has to go into the one for
        // the kind of the typed line.
        auto& templates = c.task ? app.Config().TodoTemplates : app.Config().EventTemplates;
        templates.clear();
        // The template is filed under this lower-case key, whatever the case of its Name. The map
        // takes ownership, so tmpl is empty afterwards.
        templates[wxS("quickadd")] = std::move(tmpl);
        wxArrayString calendars;
        icalcomponent* item = CQuickAdd::Parse(wxString::FromUTF8(c.line), &calendars, &app.Config());
        ASSERT_NE(item, nullptr);
        // libical returns the text in a temporary buffer of its own, so it is copied here and not
        // freed.
        const std::string text = icalcomponent_as_ical_string(item);
        // The line end is part of the search, so "CATEGORIES:a" cannot match a longer value.
        // libical folds lines over 75 octets, so a longer expected line would not be found.
        for (const std::string& line : c.lines)
            EXPECT_NE(text.find(line + "\r\n"), std::string::npos) << line << "\n" << text;
        icalproperty* rrule = icalcomponent_get_first_property(item, ICAL_RRULE_PROPERTY);
        // libical reads a rule without INTERVAL as interval 1, so 0 can stand for a missing rule.
        EXPECT_EQ(rrule ? icalproperty_get_rrule(rrule).interval : 0, c.interval) << text;
        EXPECT_EQ(wxJoin(calendars, ',').ToStdString(), c.calendars);
        icalcomponent_free(item);
        templates.clear();
    }
}
} // namespace
