// Tests of calendar files whose items carry dates no calendar has (month 13, 30 February, hour 99,
// year 0) or durations beyond any date: the iCalendar plug-in loads them, the store commits them, and
// day queries over them run, all without undefined behaviour (the plug-in tests also run under the
// sanitizers).
#include "PluginTestSupport.h"
#include "data/ComponentStore.h"
#include "support/ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace PluginTest;

namespace
{
/// The items of the file, each with an alarm; a zone defined in the file and one left to the built-in zones.
std::string InvalidDatesFixture()
{
    const std::string alarm = "BEGIN:VALARM\nACTION:DISPLAY\nTRIGGER:-PT15M\nEND:VALARM\n";
    auto item = [&alarm](const char* kind, const char* uid, const std::string& lines)
    {
        return std::string("BEGIN:") + kind + "\nUID:" + uid + "\nDTSTAMP:20240101T000000Z\n" + lines + "\n" + alarm +
               "END:" + kind + "\n";
    };
    return Lines("BEGIN:VCALENDAR\nPRODID:-//Elsewhere//Calendar 1//EN\nVERSION:2.0\n"
                 "BEGIN:VTIMEZONE\nTZID:Europe/Berlin\nBEGIN:STANDARD\nDTSTART:19701025T030000\n"
                 "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\nTZOFFSETFROM:+0200\nTZOFFSETTO:+0100\nEND:STANDARD\n"
                 "BEGIN:DAYLIGHT\nDTSTART:19700329T020000\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\n"
                 "TZOFFSETFROM:+0100\nTZOFFSETTO:+0200\nEND:DAYLIGHT\nEND:VTIMEZONE\n" +
                 item("VEVENT", "month13", "DTSTART;TZID=Europe/Berlin:20241301T100000\nRRULE:FREQ=WEEKLY") +
                 item("VEVENT", "feb30", "DTSTART;VALUE=DATE:20240230\nDTEND;VALUE=DATE:20240301") +
                 item("VEVENT", "hour99", "DTSTART:20240301T990000Z\nDTEND:20240302T010000Z") +
                 item("VEVENT", "year0", "DTSTART;TZID=America/New_York:00000301T100000\nRRULE:FREQ=YEARLY") +
                 item("VEVENT", "huge", "DTSTART;TZID=Europe/Berlin:20240301T100000\nDURATION:P99999999W") +
                 item("VTODO", "todo13", "DUE:20241301T100000\nRRULE:FREQ=DAILY\nX-SORVANDINE-SHOWINCALENDAR:1") +
                 item("VEVENT", "plain",
                      "DTSTART;TZID=Europe/Berlin:20240301T100000\nDTEND;TZID=Europe/Berlin:"
                      "20240301T110000") +
                 "END:VCALENDAR\n");
}

class IcsInvalidDates : public HandlerTest
{
protected:
    ::Test::ScopedTimeZone m_Zone{"Europe/Berlin"};

    /// Number of day slots holding the committed item.
    int Slots(const char* uid)
    {
        const ComponentEntry* entry = m_App.Store().FindComponent(wxString::FromUTF8(uid));
        EXPECT_NE(entry, nullptr) << uid;
        // An event of every day is kept once for all the slots.
        const CComponentStore& store = m_App.Store();
        int slots =
            static_cast<int>(std::count(store.GetEveryDayEvents().begin(), store.GetEveryDayEvents().end(), entry)) *
            CComponentStore::DAY_SLOTS;
        for (int s = 0; s < CComponentStore::DAY_SLOTS; ++s)
            slots += std::count(store.GetDaySlot(s).begin(), store.GetDaySlot(s).end(), entry);
        return slots;
    }
    /// The UIDs of the events and to-dos shown on the day, sorted.
    std::vector<std::string> Shown(const wxDateTime& day)
    {
        std::vector<ComponentEntry*> out;
        m_App.Store().GetItems(out, day, EVENTS_OF_DAY | TODOS_OF_DAY, nullptr);
        std::vector<std::string> uids;
        for (const ComponentEntry* item : out) uids.push_back(Value(item->component, "UID"));
        std::sort(uids.begin(), uids.end());
        return uids;
    }
};

wxDateTime Day(int year, int month, int day)
{
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), static_cast<wxDateTime::Month>(month - 1), year);
}
} // namespace

TEST_F(IcsInvalidDates, ItemsWithInvalidDatesLoadWithoutADaySlotAndHugeDurationsAreClamped)
{
    ::Test::WriteFile(m_File, InvalidDatesFixture());
    auto handler = Handler(L"Work", m_File);
    handler->Reload();
    EXPECT_EQ(m_App.Store().GetPendingCount(), 7u);
    EXPECT_TRUE(m_App.Store().FlushComponents());
    EXPECT_EQ(m_App.Store().GetComponents().size(), 7u);

    for (const char* uid : {"month13", "feb30", "hour99", "year0"}) EXPECT_EQ(Slots(uid), 0) << uid;
    EXPECT_EQ(Slots("huge"), CComponentStore::DAY_SLOTS);
    EXPECT_EQ(Slots("plain"), 1);
    EXPECT_FALSE(m_App.Store().FindComponent(wxS("month13"))->alarmTime.IsValid());

    using Uids = std::vector<std::string>;
    EXPECT_EQ(Shown(Day(2024, 2, 29)), Uids{});
    EXPECT_EQ(Shown(Day(2024, 3, 1)), (Uids{"huge", "plain"}));
    EXPECT_EQ(Shown(Day(2024, 3, 2)), Uids{"huge"});
    EXPECT_EQ(Shown(Day(2025, 1, 1)), Uids{"huge"});
    EXPECT_EQ(Shown(Day(9999, 12, 30)), Uids{"huge"});
}
