// Tests of the alarm window on a fixed clock, with a real store whose calendar is an iCalendar file of
// the plug-in: alarms falling due at the tick, the window and its sound, dismissing (written back to
// the file), snoozing by every offered time, removing, and snoozes surviving a commit and a restart.
#include "windows/special/WindowAlarm.h"
#include "windows/build/WindowSet.h"
#include "windows/shell/WindowImplWin32.h"
#include "windows/WindowTestItems.h"
#include "core/Config.h"
#include "core/Util.h"
#include "data/ComponentStore.h"
#include "plugins/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using PluginTest::Value;

/// 2026-03-02 09:00:00 UTC, the test's "now".
wxDateTime At(int minute, int second = 0)
{
    wxDateTime time(2, wxDateTime::Mar, 2026, 9, 0, 0);
    time.MakeFromUTC();
    return time + wxTimeSpan(0, minute, second);
}

/// A mono 8-bit WAV of silence, long enough to still play while a test looks at it.
std::string SilentWav(int seconds)
{
    const uint32_t rate = 8000, size = rate * static_cast<uint32_t>(seconds);
    std::string wav;
    auto u32 = [&](uint32_t v)
    {
        for (int k = 0; k < 4; ++k) wav += static_cast<char>((v >> (8 * k)) & 0xFF);
    };
    auto u16 = [&](uint16_t v)
    {
        wav += static_cast<char>(v & 0xFF);
        wav += static_cast<char>(v >> 8);
    };
    wav += "RIFF";
    u32(36 + size);
    wav += "WAVEfmt ";
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(rate);
    u32(rate); // bytes per second
    u16(1);    // block size
    u16(8);    // bits
    wav += "data";
    u32(size);
    wav.append(size, static_cast<char>(0x80));
    return wav;
}

/// The application's store with one calendar of the iCalendar plug-in and a window set holding only
/// an alarm window (with one box item, so it has a size). The clock stands at 09:00 UTC and the
/// window's own timer is stopped: the test ticks.
class AlarmTest : public PluginTest::HandlerTest
{
protected:
    void SetUp() override
    {
        PluginTest::HandlerTest::SetUp();
        CUtil::SetNowOverride(At(0));
        home = PluginTest::AddCalendar(store, wxS("Home"), m_File);
        ASSERT_NE(home, nullptr);
        ::Test::WriteFile(m_Sound, SilentWav(60));
        config.DefaultAlarmFile = m_Dir / wxS("missing.wav");
        NewAlarmWindow();
    }
    void TearDown() override
    {
        wxGetApp().SetWindowSet(nullptr);
        store.Clear(wxString(), true); // the handlers go before their library
        CUtil::SetNowOverride(wxInvalidDateTime);
    }

    /// A new window set with a new alarm window (as a refresh or a restart makes), alarms read.
    void NewAlarmWindow()
    {
        auto* set = new CWindowSet;
        set->Alarm = std::make_unique<CWindowAlarm>(wxGetApp().GetSkinContext());
        alarm = set->Alarm.get();
        alarm->GetAlarmTimer().Stop();
        alarm->AddItem(std::unique_ptr<CItem>(
            (new WindowTest::BoxItem(alarm, wxS("box")))
                ->With({{wxS("x1"), wxS("0")}, {wxS("y1"), wxS("0")}, {wxS("w"), wxS("60")}, {wxS("h"), wxS("40")}})));
        wxGetApp().SetWindowSet(set);
        alarm->ReadAlarms();
    }

    /// An event at 09:00 + minutes whose audio alarm rings at its start, with an ATTACH when given;
    /// written to the file by the commit.
    void AddEvent(const std::string& uid, int minutes, const std::string& attach = std::string())
    {
        const wxString start = At(minutes).Format(wxS("%Y%m%dT%H%M%SZ"), wxDateTime::UTC);
        std::string lines = "UID:" + uid + "\nSUMMARY:Meeting " + uid + "\nDTSTART:" + PluginTest::Text(start) +
                            "\nDURATION:PT1H\nBEGIN:VALARM\nACTION:AUDIO\nTRIGGER:PT0S\n";
        if (!attach.empty()) lines += "ATTACH:" + attach + "\n";
        lines += "END:VALARM";
        std::vector<CCalendarHandler*> calendars = {home};
        PluginTest::ComponentPtr comp = PluginTest::Make("VEVENT", lines);
        store.AddComponent(comp.release(), calendars, MODE_WRITE);
        store.FlushComponents();
    }

    /// The item of the uid as the file holds it now (null when absent).
    icalcomponent* FileItem(const std::string& uid)
    {
        m_Parsed = PluginTest::ParseFile(m_File);
        for (icalcomponent* cal : PluginTest::Calendars(m_Parsed.get()))
            for (icalcomponent* child : PluginTest::Children(cal))
                if (Value(child, "UID") == uid) return child;
        return nullptr;
    }

    /// Moves the clock and ticks once.
    void TickAt(const wxDateTime& time)
    {
        CUtil::SetNowOverride(time);
        alarm->Tick();
    }

    std::vector<std::string> Due() const
    {
        std::vector<std::string> due;
        for (const wxString& uid : alarm->GetDueAlarms()) due.push_back(PluginTest::Text(uid));
        return due;
    }

    /// Deletes the item from its calendar and the store.
    bool Delete(const std::string& uid)
    {
        wxArrayString uids;
        uids.Add(wxString::FromUTF8(uid.c_str()));
        return store.DeleteComponents(uids);
    }

    /// How often the log holds the text so far.
    size_t LogCount(const std::string& text) const
    {
        const std::string log = m_Log.Text();
        size_t count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
        return count;
    }

    bool Playing() const { return CWindowImplWin32::IsSoundPlaying(alarm->GetSoundDevice()); }

    ::Test::ScopedPlugins m_Plugins{
        {{::Test::ProgramDir() + wxS("plugins/IcsFilePlugin.so"), wxS("IcsFilePlugin.so")}}};
    CConfig& config = m_App.Config();
    CComponentStore& store = m_App.Store();
    CCalendarHandler* home = nullptr;
    CWindowAlarm* alarm = nullptr;
    const wxString m_Sound = m_Dir / wxS("ring.wav");
    PluginTest::ComponentPtr m_Parsed;
};

TEST_F(AlarmTest, AlarmsFallDueAtTheirTickShowTheWindowAndKeepTheListOrder)
{
    AddEvent("late", 10);
    AddEvent("early", 5);
    ASSERT_EQ(alarm->GetPendingAlarms().size(), 2u) << "the commit rebuilt the list";
    EXPECT_EQ(alarm->GetPendingAlarms()[0]->uid, wxS("early"));

    struct Step
    {
        int minute;
        int second;
        std::vector<std::string> due;
    };
    const Step steps[] = {
        {0, 0, {}},
        {4, 59, {}},
        {5, 0, {"early"}},
        {9, 59, {"early"}},
        {10, 0, {"early", "late"}},
        {11, 0, {"early", "late"}},
    };
    for (const Step& step : steps)
    {
        TickAt(At(step.minute, step.second));
        EXPECT_EQ(Due(), step.due) << step.minute << ":" << step.second;
        EXPECT_EQ(alarm->IsShown(), !step.due.empty()) << step.minute << ":" << step.second;
    }
    // Shown, it is laid out again once a minute, on whole seconds.
    EXPECT_EQ(alarm->GetNextRefresh(), At(11).GetValue().GetValue() + 60 * 1000);
    EXPECT_EQ(alarm->GetDefaultSound(), m_Dir / wxS("missing.wav"));
}

TEST_F(AlarmTest, TheTickWaitsForTheNextAlarmOrRefreshAtMostTenSecondsAndASecondAfterAChange)
{
    // A new window ticks once, a second after it was made; the fixture's window was stopped.
    {
        CWindowAlarm fresh(wxGetApp().GetSkinContext());
        EXPECT_TRUE(fresh.GetAlarmTimer().IsRunning());
        EXPECT_TRUE(fresh.GetAlarmTimer().IsOneShot());
        EXPECT_EQ(fresh.GetAlarmTimer().GetInterval(), 1000);
    }
    AddEvent("a", 5);
    AddEvent("b", 30);
    EXPECT_EQ(alarm->NextTickWait(), 1000) << "the commit changed the coming list: the next tick looks at once";
    struct Step
    {
        int minute;
        int second;
        int64_t wait;
        const char* what;
    };
    const Step steps[] = {
        {0, 0, 10000, "nothing due for minutes: the longest wait"},
        {4, 57, 3000, "until the alarm"},
        {5, 0, 10000, "shown; the next alarm and the refresh are far"},
        {5, 55, 5000, "until the refresh of the shown window"},
        {6, 0, 10000, "refreshed"},
        {29, 58, 2000, "until the second alarm"},
    };
    for (const Step& step : steps)
    {
        TickAt(At(step.minute, step.second));
        EXPECT_EQ(alarm->NextTickWait(), step.wait) << step.what;
    }

    // A snooze changes the due list: the next tick comes within a second. The timer, when it fires,
    // starts again once for the wait.
    alarm->SnoozeAlarm(wxS("a"), wxTimeSpan::Minutes(5));
    EXPECT_EQ(alarm->NextTickWait(), 1000);
    wxTimerEvent fired;
    fired.SetEventType(wxEVT_TIMER);
    fired.SetId(ID_TIMER_ALARM);
    alarm->ProcessEvent(fired);
    EXPECT_TRUE(alarm->GetAlarmTimer().IsRunning());
    EXPECT_TRUE(alarm->GetAlarmTimer().IsOneShot());
    EXPECT_EQ(alarm->GetAlarmTimer().GetInterval(), 2000) << "b is due at 09:30 (the snooze ends at 09:34:58)";
    // A commit while the timer waits brings the tick forward to a second.
    AddEvent("c", 40);
    EXPECT_EQ(alarm->GetAlarmTimer().GetInterval(), 1000);
    const int64_t due = At(29, 59).GetValue().GetValue();
    EXPECT_EQ(alarm->GetTickDue(), due);
    // Commits in a row never put the coming tick off.
    CUtil::SetNowOverride(At(29, 58) + wxTimeSpan::Milliseconds(600));
    AddEvent("d", 50);
    EXPECT_EQ(alarm->GetTickDue(), due);
    alarm->GetAlarmTimer().Stop();
}

TEST_F(AlarmTest, TheDueListFollowsTheClockBackAndTheListsRebuilds)
{
    AddEvent("a", 5);
    AddEvent("b", 10);
    AddEvent("c", 15);
    TickAt(At(12));
    EXPECT_EQ(Due(), (std::vector<std::string>{"a", "b"}));
    TickAt(At(6)); // the clock set back
    EXPECT_EQ(Due(), std::vector<std::string>{"a"});
    EXPECT_TRUE(alarm->IsShown());
    TickAt(At(1));
    EXPECT_TRUE(Due().empty());
    EXPECT_FALSE(alarm->IsShown());

    // A commit rebuilds the coming list: an alarm moved earlier is due at once, one moved later is not.
    TickAt(At(16));
    EXPECT_EQ(Due(), (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_TRUE(Delete("b"));
    AddEvent("b", 20);
    AddEvent("d", 3);
    TickAt(At(16, 1));
    EXPECT_EQ(Due(), (std::vector<std::string>{"d", "a", "c"}));
}

TEST_F(AlarmTest, TheSoundIsTheFirstLocalAttachmentElseTheDefaultAndNeverAUrl)
{
    const std::string local = PluginTest::Text(wxS("file://") + m_Sound);
    struct Case
    {
        const char* name;
        std::string attach;
        bool defaultExists;
        bool plays;
        bool refused; ///< a warning says the named sound is not a local file
    };
    const Case cases[] = {
        {"no attachment, default sound", "", true, true, false},
        {"no attachment, default missing", "", false, false, false},
        {"local attachment", local, false, true, false},
        {"web attachment, default missing", "http://127.0.0.1:9/ring.wav", false, false, true},
        {"web attachment, default sound", "https://127.0.0.1:9/ring.wav", true, true, true},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        const std::string uid = "sound-" + std::to_string(++n);
        CUtil::SetNowOverride(At(0));
        config.DefaultAlarmFile = c.defaultExists ? m_Sound : m_Dir / wxS("missing.wav");
        NewAlarmWindow(); // the default sound is fixed per window
        AddEvent(uid, 1, c.attach);
        const size_t refusals = LogCount("is not a local file");
        TickAt(At(1));
        ASSERT_EQ(Due(), std::vector<std::string>{uid}) << c.name;
        EXPECT_EQ(Playing(), c.plays) << c.name;
        EXPECT_EQ(LogCount("is not a local file") - refusals, c.refused ? 1u : 0u) << c.name;
        EXPECT_TRUE(Delete(uid)) << c.name;
    }
}

TEST_F(AlarmTest, TheSoundRestartsWhenTheDueListChangesAndStopsOnDismiss)
{
    config.DefaultAlarmFile = m_Sound;
    NewAlarmWindow();
    AddEvent("first", 1);
    AddEvent("second", 2);
    TickAt(At(1));
    const int firstSound = alarm->GetSoundDevice();
    ASSERT_TRUE(Playing());
    TickAt(At(1, 30));
    EXPECT_EQ(alarm->GetSoundDevice(), firstSound) << "nothing changed: the sound plays on";
    TickAt(At(2));
    EXPECT_NE(alarm->GetSoundDevice(), firstSound) << "a new alarm restarts the sound";
    EXPECT_FALSE(CWindowImplWin32::IsSoundPlaying(firstSound));
    EXPECT_TRUE(Playing());

    alarm->DismissAlarm(wxS("first"));
    EXPECT_EQ(alarm->GetSoundDevice(), 0);
    EXPECT_EQ(Due(), std::vector<std::string>{"second"});
    TickAt(At(2, 1));
    EXPECT_TRUE(Playing()) << "the smaller due list shows and sounds again";
    EXPECT_TRUE(alarm->IsShown());
}

TEST_F(AlarmTest, TheAudioDeviceGoesOnceTheSoundEndedAndOpensAgainForTheNextAlarm)
{
    ::Test::WriteFile(m_Dir / wxS("short.wav"), SilentWav(1));
    config.DefaultAlarmFile = m_Dir / wxS("short.wav");
    NewAlarmWindow();
    AddEvent("first", 1);
    AddEvent("second", 3);
    TickAt(At(1));
    ASSERT_TRUE(Playing());
    TickAt(At(1, 1));
    EXPECT_TRUE(CWindowImplWin32::IsSoundDeviceOpen()) << "kept while the sound plays";
    ASSERT_TRUE(::Test::WaitFor([&] { return !Playing(); }, 20000));
    TickAt(At(1, 30));
    EXPECT_FALSE(CWindowImplWin32::IsSoundDeviceOpen()) << "an open device mixes silence for ever";
    EXPECT_EQ(alarm->GetSoundDevice(), 0);
    EXPECT_EQ(Due(), std::vector<std::string>{"first"}) << "the alarm stays due";
    EXPECT_TRUE(alarm->IsShown());
    TickAt(At(3));
    EXPECT_TRUE(Playing()) << "the next alarm opens the device again";
    EXPECT_TRUE(CWindowImplWin32::IsSoundDeviceOpen());
}

TEST_F(AlarmTest, DismissWritesTheAcknowledgementToTheFileAndTheAlarmStaysAway)
{
    AddEvent("meeting", 5);
    ASSERT_NE(FileItem("meeting"), nullptr);
    EXPECT_EQ(Value(FileItem("meeting"), "X-SORVANDINE-LASTALARMACK"), "");
    TickAt(At(5));
    ASSERT_EQ(Due(), std::vector<std::string>{"meeting"});
    config.SetAlarmSnoozeTime(At(30), wxS("meeting")); // a snooze left over goes with the dismissal

    TickAt(At(6, 15));
    alarm->DismissAlarm(wxS("meeting"));
    EXPECT_TRUE(Due().empty());
    EXPECT_FALSE(config.GetAlarmSnoozeTime(wxS("meeting")).IsValid());
    icalcomponent* written = FileItem("meeting");
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(Value(written, "X-SORVANDINE-LASTALARMACK"), "20260302T090615Z");
    EXPECT_EQ(Value(written, "LAST-MODIFIED"), "20260302T090615Z");
    EXPECT_TRUE(alarm->GetPendingAlarms().empty()) << "the flush rebuilt the list without the acknowledged alarm";
    for (int minute : {7, 30, 59})
    {
        TickAt(At(minute));
        EXPECT_TRUE(Due().empty()) << minute;
    }
    EXPECT_FALSE(alarm->IsShown());

    // A due uid the store does not hold only leaves the window.
    alarm->GetDueAlarms().Add(wxS("stranger"));
    alarm->DismissAlarm(wxS("stranger"));
    EXPECT_TRUE(Due().empty());
}

TEST_F(AlarmTest, SnoozeByEveryOfferedTimeBringsTheAlarmBackThenAndSurvivesACommitAndARestart)
{
    config.DefaultAlarmFile = m_Sound;
    NewAlarmWindow();
    // The times the snooze menu offers (the setting SnoozeTimes).
    std::vector<int> offered;
    for (const wxString& piece : CUtil::StringToArray(config.SnoozeTimes, wxS(";")))
    {
        long minutes = 0;
        ASSERT_TRUE(piece.ToLong(&minutes)) << PluginTest::Text(piece);
        offered.push_back(static_cast<int>(minutes));
    }
    ASSERT_FALSE(offered.empty());
    int n = 0;
    for (int minutes : offered)
    {
        const std::string name = "snooze-" + std::to_string(++n);
        const wxString uid = wxString::FromUTF8(name.c_str());
        CUtil::SetNowOverride(At(0));
        AddEvent(name, 0);
        TickAt(At(0));
        ASSERT_EQ(Due(), std::vector<std::string>{name}) << minutes;

        alarm->SnoozeAlarm(uid, wxTimeSpan::Minutes(minutes));
        EXPECT_EQ(alarm->GetSoundDevice(), 0) << minutes;
        EXPECT_EQ(config.GetAlarmSnoozeTime(uid), At(minutes)) << minutes;
        TickAt(At(0, 1));
        EXPECT_TRUE(Due().empty()) << minutes;
        EXPECT_FALSE(alarm->IsShown()) << minutes;

        AddEvent("other-" + name, 24 * 60); // a commit rebuilds the list
        NewAlarmWindow();                   // and so does a restart
        TickAt(At(minutes) - wxTimeSpan::Second());
        EXPECT_TRUE(Due().empty()) << minutes;
        TickAt(At(minutes));
        EXPECT_EQ(Due(), std::vector<std::string>{name}) << minutes;
        EXPECT_TRUE(alarm->IsShown()) << minutes;
        EXPECT_TRUE(Playing()) << minutes;

        alarm->DismissAlarm(uid);
        EXPECT_FALSE(config.GetAlarmSnoozeTime(uid).IsValid()) << minutes;
    }
}

TEST_F(AlarmTest, AStoredSnoozeEarlierThanTheAlarmIsIgnored)
{
    config.SetAlarmSnoozeTime(At(1), wxS("later"));
    AddEvent("later", 20);
    ASSERT_EQ(alarm->GetPendingAlarms().size(), 1u);
    EXPECT_EQ(alarm->GetPendingAlarms()[0]->time, At(20).GetValue().GetValue());
}

TEST_F(AlarmTest, RemoveAlarmDropsTheFirstEntryOfTheUidIgnoringCaseAndDeletionRemovesIt)
{
    AddEvent("Alpha", 5);
    AddEvent("Beta", 6);
    AddEvent("Gamma", 7);
    struct Case
    {
        const wxChar* uid;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {wxS("nobody"), {"Alpha", "Beta", "Gamma"}},
        {wxS("BETA"), {"Alpha", "Gamma"}},
        {wxS("alpha"), {"Gamma"}},
    };
    auto pending = [&]
    {
        std::vector<std::string> uids;
        for (const auto& entry : alarm->GetPendingAlarms()) uids.push_back(PluginTest::Text(entry->uid));
        return uids;
    };
    for (const Case& c : cases)
    {
        alarm->RemoveAlarm(c.uid);
        EXPECT_EQ(pending(), c.left) << PluginTest::Text(c.uid);
    }
    // Deleting an item from the store takes its alarm off as well.
    alarm->ReadAlarms();
    ASSERT_EQ(pending().size(), 3u);
    ASSERT_TRUE(Delete("Beta"));
    EXPECT_EQ(pending(), (std::vector<std::string>{"Alpha", "Gamma"}));
    TickAt(At(10));
    EXPECT_EQ(Due(), (std::vector<std::string>{"Alpha", "Gamma"}));
}

TEST_F(AlarmTest, TheWindowOpensCentredOrAtItsStoredPlacePulledOntoADisplay)
{
    ::Test::ScopedDisplays displays({{wxRect(0, 0, 1280, 1024), wxRect(0, 0, 1280, 1024), true}});
    AddEvent("placed", 1);
    struct Case
    {
        bool stored;
        wxPoint position;
        wxPoint expected;
    };
    const Case cases[] = {
        {false, wxPoint(), wxPoint((1280 - 60) / 2, (1024 - 40) / 2)}, // no stored place: centred
        {true, wxPoint(100, 200), wxPoint(100, 200)},
        {true, wxPoint(2000, 10), wxDefaultPosition}, // off the display: only pulled fully onto it
    };
    for (const Case& c : cases)
    {
        if (c.stored) config.SetWindowPosition(wxString(), wxS("Alarm"), c.position);
        NewAlarmWindow();
        TickAt(At(1));
        ASSERT_TRUE(alarm->IsShown());
        EXPECT_EQ(alarm->GetSize(), wxSize(60, 40));
        EXPECT_TRUE(wxRect(0, 0, 1280, 1024).Contains(alarm->GetRect())) << c.position.x << "," << c.position.y;
        if (c.expected != wxDefaultPosition)
        {
            EXPECT_EQ(alarm->GetPosition(), c.expected) << c.position.x << "," << c.position.y;
        }
    }
}
} // namespace
