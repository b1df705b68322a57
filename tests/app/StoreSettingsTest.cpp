// Tests of the settings the application hands its component store: hidden alarms, tasks in the
// calendar and hidden finished tasks follow the settings file, in the test program's application
// object and in the real program.
#include "app/ProgramRun.h"
#include "data/StoreTestSupport.h"

#include "core/Config.h"

#include <gtest/gtest.h>

using namespace StoreTest;

namespace
{
// Checks by two routes that settings text reaches the component store. The first test works
// in-process: for each case it reads a settings text into a new configuration, hands that and a
// new store to the global application object, adds three tasks and an old event, and compares what
// the store returns. The second starts the program with a settings file and a script, and looks
// for the alarm's state in the log. Since the application object is shared, the fixture and the
// end of each case clear it.
std::vector<std::string> Uids(const std::vector<ComponentEntry*>& entries)
{
    std::vector<std::string> uids;
    for (const ComponentEntry* entry : entries) uids.push_back(CUtil::GetUID(entry->component).ToStdString());
    return uids;
}

class StoreSettingsTest : public StoreFixture
{
protected:
    // Also covers a test that leaves its loop early, so that no later test finds this one's store
    // or settings in the application object.
    ~StoreSettingsTest() override
    {
        wxGetApp().SetComponentStore(nullptr);
        wxGetApp().SetConfig(nullptr);
    }
};
} // namespace

TEST_F(StoreSettingsTest, TheApplicationsStoreFollowsTheSettingsFile)
{
    struct Case
    {
        const char* name;
        std::string file;
        // Listed in alphabetical order, because the test sorts the UIDs it gets before comparing.
        std::vector<std::string> tasksOfTheDay;
        bool oldAlarmShown;
    };
    const Case cases[] = {
        {"defaults", "", {}, false},
        {"tasks in the calendar", "[DefaultSettings]\nShowTasksInCalendar=1\n", {"cancelled", "done", "open"}, false},
        {"finished tasks hidden",
         "[DefaultSettings]\nShowTasksInCalendar=1\nTodoListHideCompleted=1\nTodoListHideCanceled=1\n",
         {"open"},
         false},
        {"only completed ones hidden",
         "[DefaultSettings]\nShowTasksInCalendar=1\nTodoListHideCompleted=1\n",
         {"cancelled", "open"},
         false},
        {"alarms of a month ago still shown", "[GlobalSettings]\nHideFromAlarmAfterDays=30\n", {}, true},
    };
    // Fixes the clock for all cases: the event of 4 March is then ten days old, and the tasks fall
    // on the day asked for.
    const ScopedNow now(Local(2024, 3, 14, 12));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CoreTest::ScopedConfig file(c.file);
        auto* config = new CConfig;
        config->ReadSettings();
        // The settings go in before the store is created, so the store can't start out with those
        // of an earlier case.
        wxGetApp().SetConfig(config);
        wxGetApp().SetComponentStore(new CComponentStore);
        CComponentStore& store = *wxGetApp().GetComponentStore();

        for (const char* task : {"UID:open\nSUMMARY:a", "UID:done\nSUMMARY:b\nSTATUS:COMPLETED",
                                 "UID:cancelled\nSUMMARY:c\nSTATUS:CANCELLED"})
            store.AddComponent(Todo(std::string(task) + "\nDTSTART:20240314T090000\nDUE:20240314T170000"),
                               Calendars({}), 0);
        // Ten days ago: within 30 days, beyond the 7 of the default.
        store.AddComponent(Event("UID:old\nDTSTART:20240304T100000\nBEGIN:VALARM\nACTION:DISPLAY\nTRIGGER:-PT15M\n"
                                 "END:VALARM"),
                           Calendars({}), 0);
        store.FlushComponents();

        std::vector<ComponentEntry*> tasks;
        store.GetItems(tasks, Local(2024, 3, 14), TODOS_OF_DAY, nullptr);
        std::vector<std::string> uids = Uids(tasks);
        std::sort(uids.begin(), uids.end());
        EXPECT_EQ(uids, c.tasksOfTheDay);
        // A hidden alarm shows as an invalid time: with the limit at 30 days the ten-day-old event
        // keeps a valid one, with the default it doesn't.
        EXPECT_EQ(store.FindComponent(wxS("old"))->alarmTime.IsValid(), c.oldAlarmShown);

        wxGetApp().SetComponentStore(nullptr);
        wxGetApp().SetConfig(nullptr);
    }
}

namespace
{
/// Stores an event with an alarm ten days ago at start-up; the commit works its alarm out.
const char* const OLD_ALARM_SCRIPT = R"(-- An event of ten days ago with an alarm.
local start = os.date("!%Y%m%dT%H%M%SZ", os.time() - 10 * 24 * 60 * 60)
Sorvandine_CreateComponent("BEGIN:VEVENT\r\nUID:ten-days-ago\r\nSUMMARY:Old\r\nDTSTART:" .. start ..
    "\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\nEND:VEVENT\r\n")
Sorvandine_FlushComponents()
)";
} // namespace

TEST(StoreSettings, TheRunningProgramHidesAlarmsAfterTheDaysOfItsSettingsFile)
{
    // Pairs each settings text with the log text expected: an invalid time when the alarm is
    // hidden, ticks when it is kept.
    const std::pair<const char*, const char*> cases[] = {
        {"", "] Alarm: Invalid time"},
        {"[GlobalSettings]\nHideFromAlarmAfterDays=30\n", "] Alarm: Ticks: "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        // Both files must be in place before Run, as the script does its work at start-up.
        ProgramRun run;
        ::Test::WriteFile(run.ConfigFolder() + wxS("sorvandine2.ini"), c.first);
        ::Test::WriteFile(run.Program() + wxS("scripts/old-alarm.lua"), OLD_ALARM_SCRIPT);
        bool started = false;
        run.Run({"--debug"}, "", SIGTERM, &started);
        ASSERT_TRUE(started) << run.Log();
        // The commit logs the alarm it worked out for the one item of the store.
        EXPECT_NE(run.Log().find(c.second), std::string::npos) << run.Log();
    }
}
