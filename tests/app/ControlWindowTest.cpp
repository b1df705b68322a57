// Tests of the control window: commands posted from other threads, the heartbeat (commit, deferred
// settings write, day change), the resume path, the write-setting and message commands, and the menu
// command ranges it takes directly and through the tray icon.
#include "core/ComponentTemplate.h"
#include "core/Config.h"
#include "app/ControlWindow.h"
#include "core/CoreTestSupport.h"
#include "app/Sorvandine.h"
#include "core/Util.h"
#include "data/ComponentStore.h"
#include "data/PluginManager.h"
#include "dialogs/DialogMessage.h"
#include "platform/PowerMonitor.h"
#include "windows/special/TrayIcon.h"
#include "CalendarHandler.h"

#include <gtest/gtest.h>
#include <wx/config.h>

#include <algorithm>
#include <atomic>
#include <regex>
#include <string>
#include <thread>

namespace
{
/// A calendar of the readable fixture plug-in that counts its reloads and hands one item back.
class ReloadingHandler : public CCalendarHandler
{
public:
    explicit ReloadingHandler(const wchar_t* id) : CCalendarHandler(nullptr, id, L"Fixture") {}
    void Reload() override
    {
        // Counting comes first and the item is handed over afterwards, so a test can tell that a
        // reload took place from the counter alone and look the item up in the store separately.
        ++reloads;
        icalcomponent* event =
            icalcomponent_new_from_string("BEGIN:VEVENT\r\nUID:reloaded\r\nDTSTART:20241201T100000\r\n"
                                          "SUMMARY:back\r\nEND:VEVENT\r\n");
        std::vector<CCalendarHandler*> calendars = {this};
        // AddComponent queues the item, so it can be found in the store only after a commit. This
        // calendar is the single target in the list.
        wxGetApp().GetComponentStore()->AddComponent(event, calendars, 0);
    }
    // Counts up over the whole test; a test that checks several cases sets it back to 0 itself.
    int reloads = 0;
};

/// The application with a control window, a store with one calendar, and settings on a file of its own.
class ControlWindowTest : public ::testing::Test
{
protected:
    // The order matters: settings come first, then the store with its calendar, then the window
    // whose handlers work on both through the application object.
    ControlWindowTest()
    {
        wxGetApp().SetConfig(new CConfig);
        config = wxGetApp().GetConfig();
        config->ReadSettings();
        wxGetApp().SetComponentStore(new CComponentStore);
        store = wxGetApp().GetComponentStore();
        // The store owns the handler through the unique_ptr below. This raw pointer is kept so
        // that tests can change its state and read its counter, and it must not be used once the
        // store is gone.
        calendar = new ReloadingHandler(L"Home");
        store->AddCalendar(wxS("Home"), std::unique_ptr<CCalendarHandler>(calendar));
        // The store and the settings each keep their own list of calendars. The id must be in this
        // one as well, because quick add picks its default target in the order of CalendarIds.
        config->CalendarIds.Add(wxS("Home"));
        control = new CControlWindow;
        wxGetApp().SetControlWindow(control);
        control->GetTimer(TIMER_TICK).Stop(); // the tests tick by hand
        // The detector reads clockGap on each call instead of asking the system, so a test
        // simulates a sleep by assigning a larger number before the next Tick. The lambda holds
        // this, so the fixture must outlive the detector.
        control->SetResumeDetector(std::make_unique<CResumeDetector>([this] { return clockGap.load(); }));
    }
    // The body runs before the members are destroyed, so the window is let go while clockGap and
    // the settings file still exist. The steps reverse those of the constructor: window, store,
    // settings.
    ~ControlWindowTest() override
    {
        CUtil::SetNowOverride(wxInvalidDateTime);
        wxGetApp().SetControlWindow(nullptr);
        wxGetApp().SetComponentStore(nullptr);
        wxGetApp().SetConfig(nullptr);
        ::Test::WaitFor([] { return false; }, 50); // let the toolkit delete the window
    }
    // Compares with what the settings file holds, not with the CConfig object, so a value changed
    // in memory but not yet written gives false.
    bool OnDisk(const wxString& key, const wxString& value) { return settings.OnDiskValue(key) == value; }

    ::Test::ScopedPlugins plugins{::Test::ScopedPlugins::Files{{wxS("FixtureValid.so"), wxS("fixture.so")}}};
    // Members are built before the constructor body runs, so the plug-in folder and the settings
    // file are in place when ReadSettings is called there.
    CoreTest::ScopedConfig settings;
    CConfig* config;
    CComponentStore* store;
    ReloadingHandler* calendar;
    CControlWindow* control;
    std::atomic<int64_t> clockGap{0};
};
} // namespace

TEST_F(ControlWindowTest, CommandsPostedFromAnotherThreadArriveOnTheGuiThreadInOrder)
{
    constexpr int count = 500;
    // Needs no lock: the handler that fills it runs while this thread waits in WaitFor, and the
    // posting thread never touches it.
    std::vector<int> received;
    bool allOnGuiThread = true;
    // 2009 belongs to the manager window; the control window itself ignores it.
    control->Bind(
        wxEVT_CONTROL_COMMAND,
        [&](wxCommandEvent& event)
        {
            received.push_back(event.GetInt());
            // Once false, the flag stays false, so a single event delivered on another thread is
            // enough to fail the test.
            allOnGuiThread = allOnGuiThread && wxThread::IsMain();
        },
        2009);
    std::thread poster(
        []
        {
            for (int i = 0; i < count; ++i)
            {
                wxCommandEvent event(wxEVT_CONTROL_COMMAND, 2009);
                // The loop number travels with the event, which lets the receiver check both
                // completeness and order.
                event.SetInt(i);
                CCommandTarget::Post(event);
            }
        });
    // The GUI thread is blocked here and handles no events, so posting must not wait for it. The
    // commands pile up in the queue until WaitFor runs the event loop.
    poster.join();
    // This has to be an ASSERT: with fewer than 500 entries the loop below would read past the end
    // of the vector.
    ASSERT_TRUE(::Test::WaitFor([&] { return received.size() == count; }, 10000));
    EXPECT_TRUE(allOnGuiThread);
    for (int i = 0; i < count; ++i) ASSERT_EQ(received[i], i);
}

TEST_F(ControlWindowTest, HeartbeatCommitsAndWritesSettingsOnceTheyStoppedChanging)
{
    icalcomponent* event =
        icalcomponent_new_from_string("BEGIN:VEVENT\r\nUID:queued\r\nDTSTART:20241201T100000\r\nEND:VEVENT\r\n");
    std::vector<CCalendarHandler*> calendars = {calendar};
    store->AddComponent(event, calendars, 0);
    control->Tick();
    EXPECT_NE(store->FindComponent(wxS("queued")), nullptr) << "the tick commits the queue";

    config->MaxTooltipWidth = 321;
    // With false the call merely registers a request; the file is left for a later tick to write.
    config->WriteSettings(false);
    control->Tick(); // remembers the request
    EXPECT_FALSE(OnDisk(wxS("GlobalSettings/MaxTooltipWidth"), wxS("321")));
    config->MaxTooltipWidth = 322; // another change during that second postpones the write
    config->WriteSettings(false);
    control->Tick();
    EXPECT_FALSE(OnDisk(wxS("GlobalSettings/MaxTooltipWidth"), wxS("322")));
    // No request came in between this tick and the one before, so the settings count as settled
    // and the latest value, 322, goes to the file.
    control->Tick();
    EXPECT_TRUE(OnDisk(wxS("GlobalSettings/MaxTooltipWidth"), wxS("322")));
    // After the write, the count of requests and the window's memory of it are both back at zero,
    // so the next change starts a new wait.
    EXPECT_EQ(config->GetPendingWrites(), 0);
    EXPECT_EQ(control->LastPendingWrites, 0);
}

TEST_F(ControlWindowTest, ADayChangeMovesTheDisplayedMonthAndSchedulesAFullRedrawUnlessAtMidnight)
{
    // Today is the date the window last saw. Setting it to 30 November while the clock says 1
    // December makes the next tick find both a new day and a new month.
    control->Today = wxDateTime(30, wxDateTime::Nov, 2026, 10, 0, 0);
    CUtil::SetNowOverride(wxDateTime(1, wxDateTime::Dec, 2026, 10, 0, 0));
    control->Tick();
    EXPECT_EQ(wxGetApp().GetDisplayDate(), wxDateTime(1, wxDateTime::Dec, 2026));
    EXPECT_TRUE(control->GetTimer(TIMER_REDRAW).IsRunning());
    // Stopped by hand, so that a running timer after the next tick could only have been started by
    // that tick.
    control->GetTimer(TIMER_REDRAW).Stop();

    CUtil::SetNowOverride(wxDateTime(2, wxDateTime::Dec, 2026, 0, 0, 30)); // just after midnight
    control->Tick();
    EXPECT_EQ(control->Today.GetDay(), 2);
    // At 00:00:30 the day has changed, as Today shows, but no redraw is scheduled, unlike the
    // change noticed at 10:00.
    EXPECT_FALSE(control->GetTimer(TIMER_REDRAW).IsRunning());

    CUtil::SetNowOverride(wxDateTime(1, wxDateTime::Dec, 2026, 9, 0, 0)); // the clock set back a day
    // Going from the 2nd back to the 1st shows that a different day is what counts, not a later
    // one.
    control->Tick();
    EXPECT_EQ(control->Today.GetDay(), 1);
}

TEST_F(ControlWindowTest, AResumeSeenByTheHeartbeatReloadsTheCalendarsAfterTheDelay)
{
    config->ResumeDelay = 200;
    // With a gap of 0 the heartbeat sees no sleep, so the timer started further down is due to the
    // changed gap.
    control->Tick();
    EXPECT_FALSE(control->GetTimer(TIMER_RESUME).IsRunning());
    clockGap = 60 * 60 * 1000; // an hour asleep
    control->Tick();
    // The tick starts a one-time wait and does not reload by itself. The reload comes from the
    // timer event, which needs the event loop that WaitFor runs.
    ASSERT_TRUE(control->GetTimer(TIMER_RESUME).IsRunning());
    ASSERT_TRUE(::Test::WaitFor([&] { return calendar->reloads == 1; }, 5000));
    // The tick timer is stopped and the test calls no Tick after the reload, so the resume path
    // has to commit the queued item itself.
    EXPECT_NE(store->FindComponent(wxS("reloaded")), nullptr) << "the reload commits what the calendar handed back";

    config->ResumeDelay = 0; // switches the reload after a resume off
    // The gap grows from 3,600,000 to 7,200,000, so there is a second jump to notice and the delay
    // of 0 is what keeps the timer off.
    clockGap = 2 * 60 * 60 * 1000;
    control->Tick();
    EXPECT_FALSE(control->GetTimer(TIMER_RESUME).IsRunning());
}

TEST_F(ControlWindowTest, ReloadingNamesTheCalendarExactlyAndSkipsDisabledOnes)
{
    struct Case
    {
        wxString id;
        bool enabled;
        int reloads;
    };
    // An empty id addresses the calendars in general, while a given id must match in case too:
    // "home" does not reach "Home". A disabled calendar is passed over even when it is named
    // exactly.
    const Case cases[] = {{wxS(""), true, 1}, {wxS("Home"), true, 1}, {wxS("home"), true, 0}, {wxS("Home"), false, 0}};
    for (const Case& c : cases)
    {
        calendar->reloads = 0;
        calendar->SetEnabled(c.enabled);
        wxCommandEvent reload(wxEVT_CONTROL_COMMAND, ID_CMD_RELOAD_COMPONENTS);
        reload.SetString(c.id);
        // Calling the handler directly instead of posting the command means the counter can be
        // checked at once, without running the event loop.
        control->OnReloadComponents(reload);
        EXPECT_EQ(calendar->reloads, c.reloads) << c.id << " enabled " << c.enabled;
    }
}

TEST_F(ControlWindowTest, WriteSettingNeedsExactlyThreeParts)
{
    ::Test::LogCapture log;
    struct Case
    {
        const char* text;
        const char* path;
        const char* expected;
    };
    // The parts are group, key and value. "Group;;value" has two separators but an empty key, so
    // it is refused like the four parts of "A;B;C;D", and nothing is stored under the path where a
    // careless split would have put it.
    const Case cases[] = {
        {"Plugin/Cal;Token;abc", "/Plugin/Cal/Token", "abc"},
        {"Group;;value", "/Group/value", "<missing>"},
        {"A;B;C;D", "/A/B", "<missing>"},
    };
    for (const Case& c : cases)
    {
        wxCommandEvent write(wxEVT_CONTROL_COMMAND, ID_CMD_WRITE_SETTING);
        write.SetString(c.text);
        control->OnWriteSetting(write);
        wxString value;
        // Read returns false for an absent key, and "<missing>" then stands in, so a refused write
        // differs from a stored empty value.
        EXPECT_EQ(wxConfigBase::Get()->Read(c.path, &value) ? value : wxString(wxS("<missing>")), c.expected) << c.text;
        // The configuration object is shared and has a current path. The handler must leave it at
        // the root, or relative keys used elsewhere would land in the wrong group.
        EXPECT_EQ(wxConfigBase::Get()->GetPath(), wxS(""));
    }
    EXPECT_NE(log.Text().find("The setting doesn't contain all components: A;B;C;D"), std::string::npos);
}

namespace
{
/// Posts a message command to the control window, as any thread would.
void PostMessage(const wxString& text)
{
    wxCommandEvent message(wxEVT_CONTROL_COMMAND, ID_CMD_MESSAGE);
    // The first line of the text becomes the header of the box and the rest its body.
    message.SetString(text);
    // The button and icon flags travel in the event's extra long, beside the text.
    message.SetExtraLong(wxOK | wxICON_WARNING);
    CCommandTarget::Post(message);
}

/// Presses the box's button the way a click does: the button's own command event.
void PressOk(CDialogMessage* box)
{
    wxWindow* button = box->FindWindow(wxID_OK);
    // A failed ASSERT leaves this helper only; the calling test goes on after it.
    ASSERT_NE(button, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
    click.SetEventObject(button);
    // The event is handled before the call returns, so the caller can check the effect on the box
    // right away.
    button->GetEventHandler()->ProcessEvent(click);
}
} // namespace

TEST_F(ControlWindowTest, ABurstOfMessagesGrowsOneBox)
{
    ::Test::MessageRecorder recorder;
    // No event is handled while the loop posts, so all ten messages are waiting when the event
    // loop starts.
    for (int i = 0; i < 10; ++i) PostMessage(wxString::Format(wxS("Header %d\nBody"), i));
    ASSERT_TRUE(::Test::WaitFor([&] { return control->MessageDialog && control->MessageDialog->IsShown(); }, 5000));
    ::Test::WaitFor([] { return false; }, 200);
    // The pause before this check leaves time for a late message to open a second box, which would
    // otherwise go unnoticed.
    EXPECT_EQ(CDialogMessage::GetOpenCount(), 1);
    EXPECT_EQ(recorder.Messages().size(), 1u) << "one box shown";
    wxGetApp().CloseDialogs();
    // Closing leaves the deletion to the event loop, so the test waits until the box is really
    // gone before the next one starts.
    ASSERT_TRUE(::Test::WaitFor([] { return CDialogMessage::GetOpenCount() == 0; }, 5000));
}

TEST_F(ControlWindowTest, AMessageAfterTheBoxWentOpensANewOne)
{
    ::Test::MessageRecorder recorder;
    const auto shownHeaders = [&]
    {
        std::vector<wxString> headers;
        for (const MessageRequest& request : recorder.Messages()) headers.push_back(request.header);
        return headers;
    };
    PostMessage(wxS("First\nBody"));
    ASSERT_TRUE(::Test::WaitFor([&] { return CDialogMessage::GetOpenCount() == 1; }, 5000));

    // The user presses OK: the box is hidden, and the next message replaces it with a box of its own.
    wxWeakRef<CDialogMessage> first = control->MessageDialog.get();
    PressOk(control->MessageDialog);
    // The box is hidden but still exists at this point, which is why the weak reference can be
    // followed.
    EXPECT_FALSE(first->IsShown());
    PostMessage(wxS("Second\nBody"));
    ASSERT_TRUE(::Test::WaitFor([&] { return recorder.Messages().size() == 2; }, 5000));
    // The weak reference turns null when its window is destroyed, so this proves deletion and not
    // just hiding.
    EXPECT_FALSE(first) << "the hidden box is deleted";
    EXPECT_EQ(CDialogMessage::GetOpenCount(), 1);

    // The user closes it and a message follows at once: the message must not go into the hidden box.
    PressOk(control->MessageDialog);
    // Posted without running the event loop after the click, so the hidden box may still be the
    // one the window refers to when the message arrives.
    PostMessage(wxS("Third\nBody"));
    ASSERT_TRUE(::Test::WaitFor([&] { return recorder.Messages().size() == 3; }, 5000));

    // The refresh closes every box (CloseDialogs); the message after it opens a new one again.
    wxGetApp().CloseDialogs();
    ASSERT_TRUE(::Test::WaitFor([] { return CDialogMessage::GetOpenCount() == 0; }, 5000));
    PostMessage(wxS("Fourth\nBody"));
    ASSERT_TRUE(::Test::WaitFor([&] { return recorder.Messages().size() == 4; }, 5000));
    ::Test::WaitFor([] { return false; }, 200);
    EXPECT_EQ(CDialogMessage::GetOpenCount(), 1);
    // Four messages, each sent after the previous box was dismissed, open four boxes, while ten in
    // one burst open one.
    EXPECT_EQ(shownHeaders(), (std::vector<wxString>{wxS("First"), wxS("Second"), wxS("Third"), wxS("Fourth")}));
    // The reference can be null, so it is checked before the next line follows it.
    ASSERT_TRUE(control->MessageDialog);
    EXPECT_TRUE(control->MessageDialog->IsShown());

    wxGetApp().CloseDialogs();
    ASSERT_TRUE(::Test::WaitFor([] { return CDialogMessage::GetOpenCount() == 0; }, 5000));
}

TEST_F(ControlWindowTest, MenuCommandsOfBothRangesArriveDirectlyAndThroughTheTrayIcon)
{
    ::Test::LogCapture log(LOG_DEFAULT_MASK | LOG_DEBUG);
    CTrayIcon tray(wxGetApp().GetSkinContext());
    // Ids that name no command, at the edges of the two ranges; 999 is a script menu's last entry.
    const std::pair<int, bool> cases[] = {
        {ID_MENU_COMMANDS_FIRST - 1, false}, {ID_MENU_COMMANDS_FIRST, true}, {ID_MENU_COMMANDS_LAST + 1, false},
        {ID_MENU_STOCK_FIRST - 1, false},    {ID_MENU_STOCK_FIRST, true},    {ID_MENU_STOCK_LAST, true},
        {ID_MENU_STOCK_LAST + 1, false},
    };
    // The handler's debug lines naming the id as a whole number.
    auto handled = [&](int id)
    {
        // The id must have no digit on either side: looking for 50 finds neither 150 nor 501. The
        // end of the line is allowed after it, because the id may be the last thing logged.
        const std::regex naming("CControlWindow::OnCommand.*[^0-9]" + std::to_string(id) + "([^0-9].*)?$");
        const std::vector<std::string> lines = log.Messages();
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return std::regex_search(line, naming); });
    };
    for (const auto& [id, expected] : cases)
    {
        wxCommandEvent direct(wxEVT_MENU, id);
        control->GetEventHandler()->ProcessEvent(direct);
        // The log is not emptied between the two routes, so the count adds up: 1 after the direct
        // event and 2 after the one through the tray icon, or 0 both times for an id outside the
        // ranges.
        EXPECT_EQ(handled(id), expected ? 1 : 0) << "directly: " << id;
        wxCommandEvent forwarded(wxEVT_MENU, id);
        tray.ProcessEvent(forwarded);
        // Whatever the tray icon queued for the control window is handled here; without this call
        // the log could be read too early.
        wxTheApp->ProcessPendingEvents();
        EXPECT_EQ(handled(id), expected ? 2 : 0) << "through the tray icon: " << id;
    }
    wxEvtHandler* const receivers[] = {control->GetEventHandler(), &tray};
    for (wxEvtHandler* handler : receivers)
    {
        // Reset for each receiver, or the choice left by the control window would make the tray
        // icon's turn pass without doing anything.
        control->ScriptMenuChoice = 0;
        wxCommandEvent script(wxEVT_MENU, ID_MENU_SCRIPT_LAST);
        handler->ProcessEvent(script);
        wxTheApp->ProcessPendingEvents();
        EXPECT_EQ(control->ScriptMenuChoice, ID_MENU_SCRIPT_LAST);
    }
}

TEST_F(ControlWindowTest, ACalendarWhosePluginIsMissingIsShownToTheUserOnceASession)
{
    // A plug-in that is there but makes no handler is no missing one: the log says why.
    plugins.Copy(wxS("FixtureNoCreate.so"), wxS("nocreate.so"));
    // The second plug-in was copied into the folder just now, so the manager has to look again
    // before the settings name it.
    wxGetApp().GetPluginManager()->ScanPlugins();
    // The names are the run's own: the application object, and what it was told, outlive the test.
    static int runs = 0;
    // The tag joins the process id and a run number, such as 4711-1 and then 4711-2. A name
    // reported once in the session is not reported again, so a repeated run needs fresh names.
    const wxString tag = wxString::Format(wxS("%lu-%d"), wxGetProcessId(), ++runs);
    const wxString work = wxS("Work ") + tag, club = wxS("Club ") + tag;
    // Two calendars need a plug-in that is not there, one has a working plug-in and one has a
    // plug-in that makes no handler. Only the two with "Gone" may lead to a message.
    const std::pair<wxString, wxString> calendars[] = {
        {work, wxS("Gone")},
        {wxS("Home ") + tag, wxS("Fixture")},
        {wxS("Odd ") + tag, wxS("NoCreate")},
        {club, wxS("Gone")},
    };
    wxConfigBase* file = wxConfigBase::Get();
    file->Write(wxS("/Calendars/Count"), static_cast<long>(std::size(calendars)));
    for (size_t i = 0; i < std::size(calendars); ++i)
    {
        // The groups are numbered from 1, so four entries give Calendar1 to Calendar4, matching
        // the Count written above.
        const wxString group = wxString::Format(wxS("/Calendars/Calendar%zu/"), i + 1);
        file->Write(group + wxS("Name"), calendars[i].first);
        file->Write(group + wxS("Plugin"), calendars[i].second);
    }

    ::Test::MessageRecorder recorder;
    std::vector<wxString> posted;
    // A handler bound at run time is called before those of the window's event table, so it sees
    // each message command first and must skip it for the box to appear.
    control->Bind(
        wxEVT_CONTROL_COMMAND,
        [&](wxCommandEvent& event)
        {
            posted.push_back(event.GetString());
            event.Skip(); // on to the box of posted messages
        },
        ID_CMD_MESSAGE);
    const auto message = [](const wxString& calendar)
    {
        return wxS("Calendar not available\nThe calendar \"") + calendar +
               wxS("\" needs the plugin \"Gone\", which is not in the plugins folder:\n") +
               wxGetApp().GetPath(PATH_PLUGINS) +
               wxS("\nThe calendar is kept in the settings but not shown until the plugin is back.");
    };

    // Reading the settings again (as every refresh does) tells nothing new; a message posted after it
    // shows that nothing more is on its way.
    for (int read = 0; read < 3; ++read) config->ReadSettings();
    // Messages arrive in the order they were posted, so once the marker is here, whatever the
    // three reads posted has arrived too.
    PostMessage(wxS("Marker\nBody"));
    ASSERT_TRUE(::Test::WaitFor([&] { return !posted.empty() && posted.back().StartsWith(wxS("Marker")); }, 5000));
    // The whole list is compared, which covers the order of the settings, the single report for
    // each calendar and the silence about the "Home" and "Odd" ones.
    EXPECT_EQ(posted, (std::vector<wxString>{message(work), message(club), wxS("Marker\nBody")}));
    ASSERT_FALSE(recorder.Messages().empty());
    EXPECT_EQ(recorder.Messages()[0].kind, wxS("modeless"));
    EXPECT_EQ(recorder.Messages()[0].header, wxS("Calendar not available"));
    // Element 1 is the "Home" calendar, the one whose plug-in gave a handler. Reading the settings
    // rebuilds the list, so the id added by the fixture is gone as well.
    EXPECT_EQ(config->CalendarIds, wxArrayString(1, &calendars[1].first));

    wxGetApp().CloseDialogs();
    ASSERT_TRUE(::Test::WaitFor([] { return CDialogMessage::GetOpenCount() == 0; }, 5000));
}

TEST_F(ControlWindowTest, QuickAddGoesToTheTemplatesCalendarsOrTheFirstWritableOne)
{
    auto* work = new ReloadingHandler(L"Work");
    store->AddCalendar(wxS("Work"), std::unique_ptr<CCalendarHandler>(work));
    // Added after "Home", so "Work" is the second choice when no template names a calendar.
    config->CalendarIds.Add(wxS("Work"));
    struct Case
    {
        const char* name;
        const char* templateCalendars; ///< null: no template
        bool homeReadOnly, workEnabled;
        const char* target; ///< "" when the item is refused
    };
    // Without a template the ids are tried in order: a read-only Home leads to Work, and with Work
    // disabled too the item is refused. A template limits the choice: the unknown "Nope" is
    // skipped in favour of Work, but a template naming just the read-only Home is refused although
    // Work could take the item.
    const Case cases[] = {
        {"no template: the first calendar of the settings", nullptr, false, true, "Home"},
        {"the template's calendars that exist", "Nope;Work", false, true, "Work"},
        {"a read-only calendar is passed over", nullptr, true, true, "Work"},
        {"no writable calendar left", nullptr, true, false, ""},
        {"the template names only calendars that cannot take it", "Home", true, true, ""},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both flags are set in each case, because the two calendars live on through the whole
        // loop.
        calendar->readOnly = c.homeReadOnly;
        work->SetEnabled(c.workEnabled);
        config->EventTemplates.clear();
        if (c.templateCalendars)
        {
            auto tmpl = std::make_unique<CComponentTemplate>();
            tmpl->Name = wxS("quickadd");
            tmpl->Calendars = c.templateCalendars;
            config->EventTemplates[wxS("quickadd")] = std::move(tmpl);
        }
        ::Test::MessageRecorder messages;
        // Titles run from "lunch 1" to "lunch 5". Items of earlier cases stay in the store, so a
        // repeated title could match an old one.
        const wxString title = wxString::Format(wxS("lunch %i"), ++n);
        wxCommandEvent event(wxEVT_CONTROL_COMMAND, ID_CMD_QUICK_ADD);
        event.SetString(title + wxS(" tomorrow at 12:30"));
        control->OnQuickAdd(event);
        // The handler only queues the item, and no tick runs here, so the queue is committed by
        // hand before the search.
        store->FlushComponents();

        const ComponentEntry* added = nullptr;
        for (const auto& [uid, entry] : store->GetComponents())
        {
            wxString summary;
            // The uid is made while the item is created and is unknown here, so the summary
            // identifies it. It must equal the title alone, which also shows that "tomorrow at
            // 12:30" was taken out of the text.
            if (CUtil::GetTextProperty(entry->component, ICAL_SUMMARY_PROPERTY, summary) && summary == title)
                added = entry.get();
        }
        // An empty target means refusal: nothing may be stored, and exactly one error must be
        // shown.
        if (!*c.target)
        {
            EXPECT_EQ(added, nullptr);
            ASSERT_EQ(messages.Messages().size(), 1u);
            EXPECT_EQ(messages.Messages()[0].kind, wxS("error"));
            EXPECT_EQ(messages.Messages()[0].header, wxS("Create Error!"));
            EXPECT_EQ(messages.Messages()[0].text, wxS("Unable to select the target calendar for the item."));
            continue;
        }
        ASSERT_NE(added, nullptr);
        ASSERT_EQ(added->calendars.size(), 1u);
        EXPECT_EQ(added->calendars[0]->id, wxString::FromUTF8(c.target));
        EXPECT_TRUE(messages.Messages().empty());
    }
    config->EventTemplates.clear();
}
