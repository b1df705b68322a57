// Tests of the iCalendar handler's file monitor: an outside change of the file asks the host for one
// reload of that calendar; the handler's own writes ask for none; switching the calendar off stops the
// monitor and on starts a new one; a write that could not replace the file keeps the monitor held.
//
// A change that must not cause a reload is followed by an outside append that must: the monitor handles
// notifications in order, so once the append's reload has come, a wrong earlier one would have come too.
#include "PluginTestSupport.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <chrono>
#include <fstream>
#include <thread>

using namespace PluginTest;

namespace
{
constexpr int WAIT_MS = 3000;
/// After the awaited reload, how long a wrong extra one is given to show up.
constexpr int SETTLE_MS = 300;

void Append(const wxString& path, const std::string& text)
{
    std::ofstream out(path.ToStdString(), std::ios::binary | std::ios::app);
    out << text;
}

/// What another program appends: a further calendar, so the file still reads whole.
std::string OutsideCalendar(int n)
{
    return Lines("BEGIN:VCALENDAR\nVERSION:2.0\nX-OUTSIDE:" + std::to_string(n) + "\nEND:VCALENDAR\n");
}

class IcsMonitor : public HandlerTest
{
protected:
    void SetUp() override
    {
        HandlerTest::SetUp();
        ::Test::WriteFile(m_File, Lines("BEGIN:VCALENDAR\nVERSION:2.0\nEND:VCALENDAR\n"));
    }

    /// Waits until the monitor has logged that it watches the file for the count-th time.
    bool Monitoring(int count)
    {
        const std::string line = "Work: Monitoring file \"" + Text(m_File) + "\"";
        return ::Test::WaitFor([&] { return m_Log.Count(line) >= count; }, WAIT_MS);
    }

    /// Reloads asked for so far, once the count-th one came and a further one had time to follow.
    size_t ReloadsAfter(size_t count)
    {
        ::Test::WaitFor([&] { return m_Commands.Count(ID_CMD_RELOAD_COMPONENTS) >= count; }, WAIT_MS);
        std::this_thread::sleep_for(std::chrono::milliseconds(SETTLE_MS));
        ::Test::WaitFor([] { return false; }, 50); // deliver whatever was posted meanwhile
        return m_Commands.Count(ID_CMD_RELOAD_COMPONENTS);
    }

    ComponentPtr Item(const std::string& uid)
    {
        return Make("VEVENT", "UID:" + uid + "\nDTSTAMP:20240102T000000Z\nDTSTART:20240305T120000Z\nSUMMARY:Item");
    }
};
} // namespace

TEST_F(IcsMonitor, AnOutsideChangeAsksForOneReloadAndOwnWritesForNone)
{
    auto handler = Handler(L"Work", m_File, true);
    handler->Start(0);
    ASSERT_TRUE(Monitoring(1));

    Append(m_File, OutsideCalendar(1));
    EXPECT_EQ(ReloadsAfter(1), 1u);
    const ::Test::RecordedCommand reload = m_Commands.Commands().at(0);
    EXPECT_EQ(reload.text, wxS("Work"));
    EXPECT_TRUE(reload.onGuiThread);

    // Writes, removals and a first item of another size: all the handler's own.
    auto first = Item("first");
    auto second = Item("second");
    handler->AddComponents(List({first.get()}));
    handler->AddComponents(List({second.get(), first.get()}));
    handler->RemoveComponents(List({first.get()}));
    std::this_thread::sleep_for(std::chrono::milliseconds(SETTLE_MS));
    Append(m_File, OutsideCalendar(2));
    EXPECT_EQ(ReloadsAfter(2), 2u);
}

TEST_F(IcsMonitor, SwitchingTheCalendarOffStopsTheMonitorAndOnStartsANewOne)
{
    auto handler = Handler(L"Work", m_File, true);
    handler->SetEnabled(false);
    handler->Start(0);
    // Not started while the calendar is off.
    std::this_thread::sleep_for(std::chrono::milliseconds(SETTLE_MS));
    EXPECT_EQ(m_Log.Count("Monitoring file"), 0);

    handler->SetEnabled(true);
    ASSERT_TRUE(Monitoring(1));
    handler->SetEnabled(false);
    EXPECT_EQ(m_Log.Count("Work: Stopped monitoring file \"" + Text(m_File) + "\""), 1);
    Append(m_File, OutsideCalendar(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(SETTLE_MS));
    ::Test::WaitFor([] { return false; }, 50);
    EXPECT_EQ(m_Commands.Count(ID_CMD_RELOAD_COMPONENTS), 0u);

    handler->SetEnabled(true);
    ASSERT_TRUE(Monitoring(2));
    Append(m_File, OutsideCalendar(2));
    EXPECT_EQ(ReloadsAfter(1), 1u);

    // Deleting the handler stops its monitor.
    handler.reset();
    EXPECT_EQ(m_Log.Count("Work: Stopped monitoring file \"" + Text(m_File) + "\""), 2);
}

TEST_F(IcsMonitor, AFileWithoutMonitorSettingIsNotWatched)
{
    auto handler = Handler(L"Work", m_File, false);
    handler->Start(0);
    Append(m_File, OutsideCalendar(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(SETTLE_MS));
    ::Test::WaitFor([] { return false; }, 50);
    EXPECT_EQ(m_Commands.Count(ID_CMD_RELOAD_COMPONENTS), 0u);
    EXPECT_EQ(m_Log.Count("Monitoring file"), 0);
}

TEST_F(IcsMonitor, AFailedWriteKeepsTheMonitorHeldUntilTheNextGoodWrite)
{
    auto handler = Handler(L"Work", m_File, true);
    handler->Start(0);
    ASSERT_TRUE(Monitoring(1));

    // The lock file that orders the writers cannot be made.
    ASSERT_TRUE(wxFileName::Mkdir(m_File + wxS(".lock")));
    auto item = Item("item");
    handler->AddComponents(List({item.get()}));
    ASSERT_TRUE(::Test::WaitFor([&] { return m_Commands.Count(ID_CMD_MESSAGE) == 1; }, WAIT_MS));
    Append(m_File, OutsideCalendar(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(SETTLE_MS));
    ::Test::WaitFor([] { return false; }, 50);
    EXPECT_EQ(m_Commands.Count(ID_CMD_RELOAD_COMPONENTS), 0u);

    ASSERT_TRUE(wxFileName::Rmdir(m_File + wxS(".lock")));
    handler->AddComponents(List({item.get()}));
    Append(m_File, OutsideCalendar(2));
    EXPECT_EQ(ReloadsAfter(1), 1u);
}
