// Tests of alarm times: the first VALARM's offset from the occurrence that is not yet acknowledged, on
// a pinned clock, for one-off items, series, to-dos, and calendars that suppress alarms.
#include "StoreTestSupport.h"

using namespace StoreTest;

namespace
{
// Checks how UpdateAlarm fills alarmTime, triggerOffset and alarmTarget from a component's VALARM,
// its calendars and the current time. Most tests go through AlarmAt, which pins the clock, builds
// an entry outside any store and returns the alarm as text, "invalid" when there is none. The
// remaining two build their entries themselves, one to look at the single fields under suppressing
// calendars, the other to let a store's commit compute the alarm. The clock must be pinned before
// the computation, because one item gives different alarms on different days.
class AlarmTest : public StoreFixture
{
protected:
    /// The alarm of a component with a VALARM of the trigger, computed at now.
    std::string AlarmAt(const wxDateTime& now, const char* kind, const std::string& lines,
                        const std::string& trigger = "TRIGGER:-PT15M")
    {
        // Must live until UpdateAlarm has run: the one-off of 4 March has an alarm when now is 10
        // March and none when now is 12 March.
        ScopedNow clock(now);
        icalcomponent* comp = Make(kind, "UID:a\n" + lines);
        icalcomponent_add_component(
            comp, icalcomponent_new_from_string(
                      ("BEGIN:VALARM\r\nACTION:DISPLAY\r\n" + trigger + "\r\nEND:VALARM\r\n").c_str()));
        ComponentEntry entry(comp, Calendars({}), 0);
        CComponentStore::UpdateAlarm(&entry);
        if (entry.alarmTime.IsValid())
        {
            // The target is the moment the trigger counts from, so taking the signed offset off
            // the alarm must give it back: 09:45 minus -900 seconds is 10:00, and 10:30 minus 1800
            // seconds is 10:00 too.
            EXPECT_EQ(entry.alarmTarget, entry.alarmTime - wxTimeSpan::Seconds(entry.triggerOffset));
        }
        return Text(entry.alarmTime);
    }
};
} // namespace

// Acknowledgements are written in UTC while the other times are local, one hour ahead in March:
// 08:50Z is 09:50, five minutes after the 09:45 alarm, so that occurrence is done and a series
// moves on to its next one. To-dos count from DUE, not from DTSTART: 17:00 less one hour gives
// 16:00.
TEST_F(AlarmTest, AlarmTimesOnAPinnedClock)
{
    struct Case
    {
        const char* name;
        wxDateTime now;
        const char* kind;
        std::string lines;
        const char* alarm;
        // Rows that leave the last member out get this default, which is why most of them expect
        // an alarm 15 minutes before the start.
        std::string trigger = "TRIGGER:-PT15M";
    };
    const std::string oneOff = "DTSTART:20240304T100000\nDTEND:20240304T110000";
    const std::vector<Case> cases = {
        {"one-off, before it", Local(2024, 3, 4, 8), "VEVENT", oneOff, "2024-03-04 09:45"},
        {"one-off, six days after", Local(2024, 3, 10, 9), "VEVENT", oneOff, "2024-03-04 09:45"},
        {"one-off, eight days after", Local(2024, 3, 12, 10), "VEVENT", oneOff, "invalid"},
        {"one-off, acknowledged at 09:50", Local(2024, 3, 4, 9, 55), "VEVENT",
         oneOff + "\nX-SORVANDINE-LASTALARMACK:20240304T085000Z", "invalid"},
        {"weekly, acknowledged last Monday", Local(2024, 3, 6, 12), "VEVENT",
         "DTSTART:20240101T100000\nRRULE:FREQ=WEEKLY;BYDAY=MO\nX-SORVANDINE-LASTALARMACK:20240304T085000Z",
         "2024-03-11 09:45"},
        {"daily, tomorrow excluded", Local(2024, 3, 4, 12), "VEVENT",
         "DTSTART:20240101T100000\nRRULE:FREQ=DAILY\nEXDATE:20240305T100000\nX-SORVANDINE-LASTALARMACK:"
         "20240304T085000Z",
         "2024-03-06 09:45"},
        {"series ended by COUNT", Local(2024, 3, 20, 12), "VEVENT", "DTSTART:20240301T100000\nRRULE:FREQ=DAILY;COUNT=3",
         "invalid"},
        {"series ended by UNTIL", Local(2024, 3, 20, 12), "VEVENT",
         "DTSTART:20240301T100000\nRRULE:FREQ=DAILY;UNTIL=20240305T100000Z", "invalid"},
        {"series starting in a month", Local(2024, 3, 1, 12), "VEVENT", "DTSTART:20240401T100000\nRRULE:FREQ=DAILY",
         "2024-04-01 09:45"},
        {"daily to-do alarms before its due", Local(2024, 3, 4, 8), "VTODO",
         "DTSTART:20240304T090000\nDUE:20240304T170000\nRRULE:FREQ=DAILY", "2024-03-04 16:00", "TRIGGER:-PT1H"},
        {"daily to-do, today's acknowledged", Local(2024, 3, 4, 16, 30), "VTODO",
         "DTSTART:20240304T090000\nDUE:20240304T170000\nRRULE:FREQ=DAILY\nX-SORVANDINE-LASTALARMACK:20240304T150500Z",
         "2024-03-05 16:00", "TRIGGER:-PT1H"},
        {"one-off to-do", Local(2024, 3, 4, 8), "VTODO", "DTSTART:20240304T090000\nDUE:20240304T170000",
         "2024-03-04 16:00", "TRIGGER:-PT1H"},
        {"absolute trigger counts as the start", Local(2024, 3, 4, 8), "VEVENT", oneOff, "2024-03-04 10:00",
         "TRIGGER;VALUE=DATE-TIME:20240304T080000Z"},
        {"trigger after the start", Local(2024, 3, 4, 8), "VEVENT", oneOff, "2024-03-04 10:30", "TRIGGER:PT30M"},
        // The next occurrence of an n-th weekday series is in the following month.
        {"second Tuesday, February's acknowledged", Local(2024, 2, 20, 12), "VEVENT",
         "DTSTART:20240109T100000\nRRULE:FREQ=MONTHLY;BYDAY=2TU\nX-SORVANDINE-LASTALARMACK:20240213T085000Z",
         "2024-03-12 09:45"},
        // Just after local midnight the weekday stays the series' own.
        {"weekly at 00:30, acknowledged", Local(2024, 3, 5, 12), "VEVENT",
         "DTSTART:20240304T003000\nRRULE:FREQ=WEEKLY;BYDAY=MO\nX-SORVANDINE-LASTALARMACK:20240303T232000Z",
         "2024-03-11 00:15"},
    };
    for (const Case& t : cases) EXPECT_EQ(AlarmAt(t.now, t.kind, t.lines, t.trigger), t.alarm) << t.name;
}

// Twelve March is eight days after the item, a distance at which the table above expects no alarm;
// with the limit raised to 10 it is still reported, and at eleven days it is gone.
TEST_F(AlarmTest, HideFromAlarmAfterDaysComesFromTheSettings)
{
    StoreSettings settings;
    settings.hideFromAlarmAfterDays = 10;
    ScopedStoreSettings pinned(settings);
    EXPECT_EQ(AlarmAt(Local(2024, 3, 12, 10), "VEVENT", "DTSTART:20240304T100000"), "2024-03-04 09:45");
    EXPECT_EQ(AlarmAt(Local(2024, 3, 15, 10), "VEVENT", "DTSTART:20240304T100000"), "invalid");
}

// A to-do's alarm hangs on its DUE, so a DTSTART alone gives nothing to count from; the result is
// an invalid time and a log line.
TEST_F(AlarmTest, ItemWithoutItsDateLogsAndHasNoAlarm)
{
    LogCapture log;
    EXPECT_EQ(AlarmAt(Local(2024, 3, 4, 8), "VTODO", "DTSTART:20240304T090000"), "invalid");
    EXPECT_TRUE(log.Has("Unable to define alarm because the component doesn't have the alarm time."));
}

TEST_F(AlarmTest, CalendarsThatSuppressAlarmsLeaveTheFieldsAlone)
{
    ScopedNow clock(Local(2024, 3, 4, 8));
    NullHandler quiet(L"Quiet"), loud(L"Loud");
    quiet.suppressAlarms = true;
    const std::string lines =
        "UID:s\nDTSTART:20240304T100000\nBEGIN:VALARM\nACTION:DISPLAY\nTRIGGER:-PT15M\nEND:VALARM";

    ComponentEntry suppressed(Event(lines), Calendars({&quiet}), 0);
    // A marker date that the computation could not produce. Finding it afterwards shows that the
    // fields were neither computed nor reset.
    suppressed.alarmTime = Local(2020, 1, 1);
    CComponentStore::UpdateAlarm(&suppressed);
    EXPECT_EQ(suppressed.alarmTime, Local(2020, 1, 1));
    EXPECT_EQ(suppressed.triggerOffset, 0);

    // One calendar that does not suppress alarms is enough for the item to get its alarm, so
    // suppression needs the agreement of all its calendars.
    ComponentEntry mixed(Event(lines), Calendars({&quiet, &loud}), 0);
    CComponentStore::UpdateAlarm(&mixed);
    EXPECT_EQ(Text(mixed.alarmTime), "2024-03-04 09:45");
    EXPECT_EQ(mixed.triggerOffset, -900);
    EXPECT_EQ(Text(mixed.alarmTarget), "2024-03-04 10:00");

    ComponentEntry noAlarm(Event("UID:n\nDTSTART:20240304T100000"), Calendars({&loud}), 0);
    CComponentStore::UpdateAlarm(&noAlarm);
    EXPECT_FALSE(noAlarm.alarmTime.IsValid());
    CComponentStore::UpdateAlarm(nullptr);
}

// UpdateAlarm is not called here: the alarm must come out of FlushComponents, five minutes before
// 10:00.
TEST_F(AlarmTest, CommitComputesTheAlarm)
{
    ScopedNow clock(Local(2024, 3, 4, 8));
    CComponentStore store;
    store.AddComponent(Event("UID:c\nDTSTART:20240304T100000\nBEGIN:VALARM\nACTION:DISPLAY\nTRIGGER:-PT5M\nEND:VALARM"),
                       Calendars({}), 0);
    store.FlushComponents();
    EXPECT_EQ(Text(store.FindComponent(wxS("c"))->alarmTime), "2024-03-04 09:55");
}
