// Tests of the host functions the program exports to plug-ins: calls from many plug-in threads at once
// (components queued in the store, log lines whole, posted commands arriving on the GUI thread), the
// modal and posted message, settings written through the control window, folders as new strings the
// caller frees, identifiers, stored passwords and proxy settings, and the file dialog.
#include "PluginTestSupport.h"
#include "core/Config.h"
#include "app/ControlWindow.h"
#include "app/Sorvandine.h"
#include "data/SorvandineExports.h"
#include "dialogs/DialogMessage.h"
#include "windows/shell/WindowImplWin32.h"

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/modalhook.h>
#include <wx/regex.h>
#include <wx/timer.h>

#include <atomic>
#include <set>
#include <thread>

using namespace PluginTest;

namespace
{
/// A calendar that keeps nothing (the base behaviour).
class NullHandler : public CCalendarHandler
{
public:
    explicit NullHandler(const wchar_t* id) : CCalendarHandler(nullptr, id, L"Test") {}
};

// The tests call the exported Sorvandine_ functions as a plug-in would and look at the result in
// the store, the log, the settings, the posted commands or the recorded messages. Members are
// built in this order and destroyed in reverse: the temporary folder exists before the
// configuration folder is pointed at it and the program's objects are made, and it outlives them
// both. The recorder answers a modal message with Yes, so no test waits for a user. Work posted
// from other threads takes effect only when the GUI thread handles events, which the tests let
// happen with WaitFor.
class HostFunctions : public ::testing::Test
{
protected:
    ::Test::TempDir m_Dir;
    ::Test::ScopedConfigFolder m_ConfigFolder{m_Dir.Path()};
    ::Test::ScopedAppObjects m_App;
    ::Test::MessageRecorder m_Messages{{wxID_YES}};
    LogCapture m_Log;
    NullHandler m_Calendar{L"Plug-in calendar"};
};
} // namespace

TEST_F(HostFunctions, PluginThreadsQueueComponentsLogAndPostToTheGuiThread)
{
    ::Test::CommandRecorder commands(m_App.ControlWindow());
    // Without the second argument, which later tests give as true, the commands are only recorded
    // and not carried out; that is why no message box has appeared by the end of this test.
    constexpr int THREADS = 8;
    constexpr int CALLS = 40;
    // 8 threads with 40 calls each make 320 calls of every function.
    constexpr size_t TOTAL = THREADS * CALLS;
    std::atomic<int> messageResults{0};
    // One tag for each call, such as "t3-17". It serves as UID, log text, reload text, setting key
    // and message text, so each trace left behind can be matched to the call that made it.
    std::set<std::string> tags;
    for (int t = 0; t < THREADS; ++t)
        for (int i = 0; i < CALLS; ++i) tags.insert("t" + std::to_string(t) + "-" + std::to_string(i));

    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back(
            [this, t, &messageResults]
            {
                for (int i = 0; i < CALLS; ++i)
                {
                    const wxString tag = wxString::Format(wxS("t%d-%d"), t, i);
                    // The component is handed over with release: from here on it belongs to the
                    // host, and the thread must not free it.
                    Sorvandine_AddComponent(Make("VEVENT", "UID:" + Text(tag) + "\nSUMMARY:Threaded").release(),
                                            &m_Calendar, MODE_WRITE);
                    // Level 4 is LOG_INFO. The "%d" has no argument, so the line is right only if
                    // the host doesn't take the text for a format.
                    Sorvandine_Log(4, (wxS("Line ") + tag + wxS(" 100%d")).wc_str());
                    Sorvandine_ReloadComponents(tag);
                    Sorvandine_WriteSetting(wxS("Group"), wxS("Key") + tag, wxS("Value"));
                    // 0x804 is the OK button (0x4) with the information icon (0x800). A posted
                    // message returns 0 without waiting for a button, so the sum over all threads
                    // stays 0.
                    messageResults += Sorvandine_Message(tag, 0x804, true);
                }
            });
    // The GUI thread takes the events while the threads are still posting.
    const bool allArrived = ::Test::WaitFor(
        [&]
        {
            return commands.Count(ID_CMD_RELOAD_COMPONENTS) == TOTAL && commands.Count(ID_CMD_WRITE_SETTING) == TOTAL &&
                   commands.Count(ID_CMD_MESSAGE) == TOTAL;
        },
        20000);
    for (std::thread& thread : threads) thread.join();
    // Checked only after the join: an assertion that left the test while threads were still
    // joinable would end the whole program.
    ASSERT_TRUE(allArrived);
    EXPECT_EQ(messageResults, 0);

    // Components go straight into the store from the calling thread, without a posted command, so
    // all of them are there once the threads have ended.
    EXPECT_EQ(m_App.Store().GetPendingCount(), TOTAL);
    for (const std::string& tag : tags)
    {
        const ComponentEntry* entry = m_App.Store().FindPending(wxString::FromUTF8(tag));
        ASSERT_NE(entry, nullptr) << tag;
        EXPECT_EQ(entry->mode, MODE_WRITE);
        ASSERT_EQ(entry->calendars.size(), 1u);
        EXPECT_EQ(entry->calendars[0], &m_Calendar);
    }

    // A set hides duplicates, but together with the exact totals above, a set equal to the tags
    // means that each call arrived exactly once.
    std::set<std::string> reloads, settings, messages;
    for (const ::Test::RecordedCommand& command : commands.Commands())
    {
        // The calls came from eight other threads; the commands must still be handled on the GUI
        // thread.
        EXPECT_TRUE(command.onGuiThread);
        if (command.id == ID_CMD_RELOAD_COMPONENTS) reloads.insert(Text(command.text));
        if (command.id == ID_CMD_WRITE_SETTING) settings.insert(Text(command.text));
        if (command.id == ID_CMD_MESSAGE)
        {
            messages.insert(Text(command.text));
            EXPECT_EQ(command.extra, 0x804);
        }
    }
    EXPECT_EQ(reloads, tags);
    EXPECT_EQ(messages, tags);
    std::set<std::string> expectedSettings;
    // A setting travels as one text with its parts joined by semicolons, for example
    // "Group;Keyt3-17;Value".
    for (const std::string& tag : tags) expectedSettings.insert("Group;Key" + tag + ";Value");
    EXPECT_EQ(settings, expectedSettings);

    // Every log line whole, once; the "%d" in the text is text.
    for (const std::string& tag : tags) EXPECT_EQ(m_Log.Count("] Line " + tag + " 100%d\n"), 1) << tag;
    EXPECT_TRUE(m_Messages.Messages().empty());
}

TEST_F(HostFunctions, AdditionsAndRemovalsQueueWithTheirModes)
{
    Sorvandine_RemoveComponent(Make("VTODO", "UID:gone").release(), &m_Calendar);
    // Refused by the store (an overridden occurrence, no UID): freed, nothing queued.
    Sorvandine_AddComponent(Make("VEVENT", "UID:series\nRECURRENCE-ID:20240305T120000Z").release(), &m_Calendar, 0);
    Sorvandine_AddComponent(Make("VEVENT", "SUMMARY:No UID").release(), &m_Calendar, 0);

    EXPECT_EQ(m_App.Store().GetPendingCount(), 1u);
    const ComponentEntry* removal = m_App.Store().FindPending(wxS("gone"));
    ASSERT_NE(removal, nullptr);
    // A removal is an entry too: its mode is 0x4 | 0x2, so 0x6, and its calendar list names the
    // calendar to remove from.
    EXPECT_EQ(removal->mode, MODE_DELETE | MODE_OVERWRITE);
    ASSERT_EQ(removal->calendars.size(), 1u);
    EXPECT_EQ(removal->calendars[0], &m_Calendar);
}

TEST_F(HostFunctions, LogLevelsAndTextsPassUnchanged)
{
    // Only 1 and 2 give a level word of their own, and 4 and 8 give none. Any other number here, a
    // sum of levels or a negative one included, is written as debug.
    const std::pair<int, const char*> cases[] = {
        {1, "ERROR: "}, {2, "WARNING: "}, {4, ""},         {8, ""},
        {0, "DEBUG: "}, {3, "DEBUG: "},   {16, "DEBUG: "}, {-1, "DEBUG: "},
    };
    for (const auto& c : cases)
    {
        // Format turns each "%%" into "%", so level 3 gives "level 3: 100%s done %n". The host
        // must write these leftover specifiers as they are.
        const wxString text = wxString::Format(wxS("level %d: 100%%s done %%n"), c.first);
        Sorvandine_Log(c.first, text.wc_str());
        EXPECT_EQ(m_Log.Count(std::string("] ") + c.second + Text(text) + "\n"), 1) << c.first;
    }
    EXPECT_EQ(Sorvandine_GetLogLevel(), GetLogMask());
    // Changes the mask to show that the function reports the current value and not one remembered
    // earlier.
    SetLogMask(LOG_ERROR);
    EXPECT_EQ(Sorvandine_GetLogLevel(), LOG_ERROR);

    // The plug-ins' own log function: the id first, "%s" takes a wide string, a "%" in the id is text.
    SetLogMask(LOG_ERROR | LOG_WARNING | LOG_INFO | LOG_VERBOSE | LOG_DEBUG);
    NullHandler odd(L"100% sure");
    HandlerLog(&odd, 2, L"File \"%s\" has %i items", L"/tmp/a b.ics", 3);
    EXPECT_EQ(m_Log.Count("] WARNING: 100% sure: File \"/tmp/a b.ics\" has 3 items\n"), 1);
}

TEST_F(HostFunctions, AModalMessageReturnsThePressedButton)
{
    // With false as the last argument the call waits for the answer. The first line of the text
    // becomes the header and the rest the body.
    const int pressed = Sorvandine_Message(wxS("Question?\nReally do it?"), wxYES | wxNO | wxICON_QUESTION, false);
    EXPECT_EQ(pressed, wxID_YES);
    ASSERT_EQ(m_Messages.Messages().size(), 1u);
    EXPECT_EQ(m_Messages.Messages()[0].kind, wxS("dialog"));
    EXPECT_EQ(m_Messages.Messages()[0].header, wxS("Question?"));
    EXPECT_EQ(m_Messages.Messages()[0].text, wxS("Really do it?"));
    EXPECT_EQ(m_Messages.Messages()[0].style, wxYES | wxNO | wxICON_QUESTION);
    EXPECT_EQ(CDialogMessage::GetOpenCount(), 0);
}

TEST_F(HostFunctions, APostedMessageIsShownByTheControlWindowWithoutWaiting)
{
    ::Test::CommandRecorder commands(m_App.ControlWindow(), true);
    // 0x204 is the OK button (0x4) with the error icon (0x200). The call only posts a command, so
    // no message is recorded until events are handled.
    EXPECT_EQ(Sorvandine_Message(wxS("Write Error!\nSomething failed."), 0x204, true), 0);
    EXPECT_TRUE(m_Messages.Messages().empty());
    ASSERT_TRUE(::Test::WaitFor([&] { return !m_Messages.Messages().empty(); }, 3000));
    EXPECT_EQ(m_Messages.Messages()[0].kind, wxS("modeless"));
    EXPECT_EQ(m_Messages.Messages()[0].header, wxS("Write Error!"));
    EXPECT_EQ(m_Messages.Messages()[0].text, wxS("Something failed."));
    // Masked with 0xF00 to compare the icon alone, whatever other style bits the box has been
    // given.
    EXPECT_EQ(m_Messages.Messages()[0].style & 0xF00, wxICON_ERROR);
    // A modeless box stays open until it is closed, and would otherwise still count as open in a
    // later test.
    CDialogMessage::CloseAll();
}

TEST_F(HostFunctions, APostedMessageAfterADismissedBoxOrARefreshOpensANewBox)
{
    CControlWindow& control = m_App.ControlWindow();
    // Posts a message and waits until exactly one more has been recorded, so each step below
    // starts only after the message before it has been shown.
    const auto post = [&](const wxString& text)
    {
        const size_t before = m_Messages.Messages().size();
        EXPECT_EQ(Sorvandine_Message(text, wxOK | wxICON_WARNING, true), 0);
        return ::Test::WaitFor([&] { return m_Messages.Messages().size() == before + 1; }, 5000);
    };
    // Imitates a click: the event names the button as its source and is processed at once, before
    // the call returns.
    const auto press = [](CDialogMessage* box, int id)
    {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(box->FindWindow(id));
        box->FindWindow(id)->GetEventHandler()->ProcessEvent(click);
    };

    ASSERT_TRUE(post(wxS("First\nShown")));
    // A weak reference becomes null when the window is deleted, so the test can watch the box go
    // without keeping it alive.
    wxWeakRef<CDialogMessage> first = control.MessageDialog.get();
    ASSERT_TRUE(first);
    // Dismissed: OK hides the box, and the next message replaces it.
    press(first, wxID_OK);
    ASSERT_TRUE(post(wxS("Second\nAfter OK")));
    // The first box is already deleted here; it isn't kept hidden beside its successor.
    EXPECT_FALSE(first);
    ASSERT_TRUE(control.MessageDialog);
    EXPECT_TRUE(control.MessageDialog->IsShown());

    // A refresh closes the dialogs: the control window forgets its box, CloseAll destroys it.
    wxWeakRef<CDialogMessage> second = control.MessageDialog.get();
    wxGetApp().CloseDialogs();
    ASSERT_TRUE(post(wxS("Third\nAfter a refresh")));
    // Waited for, since the closed box is deleted later, while events are handled, and may outlast
    // the next message.
    EXPECT_TRUE(::Test::WaitFor([&] { return !second; }, 5000));
    ASSERT_TRUE(control.MessageDialog);
    EXPECT_TRUE(control.MessageDialog->IsShown());

    // CloseAll alone (a request to end) leaves the control window's reference to a box the toolkit is
    // about to delete: the next message must neither use nor delete that box itself.
    wxWeakRef<CDialogMessage> third = control.MessageDialog.get();
    CDialogMessage::CloseAll();
    ASSERT_TRUE(post(wxS("Fourth\nAfter CloseAll")));
    EXPECT_TRUE(::Test::WaitFor([&] { return !third; }, 5000));
    ASSERT_TRUE(control.MessageDialog);
    EXPECT_TRUE(control.MessageDialog->IsShown());
    // Four boxes were opened, and only the last is still there.
    EXPECT_EQ(CDialogMessage::GetOpenCount(), 1);

    std::vector<wxString> headers;
    for (const MessageRequest& request : m_Messages.Messages()) headers.push_back(request.header);
    // Four separate headers in posting order: no message was lost, shown twice or added to an
    // earlier box.
    EXPECT_EQ(headers, (std::vector<wxString>{wxS("First"), wxS("Second"), wxS("Third"), wxS("Fourth")}));
    wxGetApp().CloseDialogs();
    EXPECT_TRUE(::Test::WaitFor([] { return CDialogMessage::GetOpenCount() == 0; }, 5000));
}

TEST_F(HostFunctions, AWrittenSettingReachesTheSettingsFileThroughTheGuiThread)
{
    ScopedSettings settings(m_Dir / wxS("settings.ini"));
    ::Test::CommandRecorder commands(m_App.ControlWindow(), true);
    // Arrives as "Online/Account;Token;abc" and is stored under the path /Online/Account/Token.
    Sorvandine_WriteSetting(wxS("Online/Account"), wxS("Token"), wxS("abc"));
    // Refused on the GUI thread: a ";" inside a part, an empty value.
    Sorvandine_WriteSetting(wxS("Online/Account"), wxS("Other"), wxS("a;b"));
    Sorvandine_WriteSetting(wxS("Online/Account"), wxS("Empty"), wxEmptyString);
    // All three calls post a command, the refused ones too: the parts are checked only when the
    // GUI thread takes the command. "Online/Account;Other;a;b" would split into four parts instead
    // of three.
    ASSERT_TRUE(::Test::WaitFor([&] { return commands.Count(ID_CMD_WRITE_SETTING) == 3; }, 3000));
    EXPECT_EQ(settings.Read(wxS("/Online/Account/Token")), wxS("abc"));
    EXPECT_EQ(settings.Read(wxS("/Online/Account/Other")), wxS("<missing>"));
    EXPECT_EQ(settings.Read(wxS("/Online/Account/Empty")), wxS("<missing>"));
    // One warning for each refused setting.
    EXPECT_EQ(m_Log.Count("WARNING: The setting doesn't contain all components"), 2);
}

TEST_F(HostFunctions, FoldersComeAsNewStringsTheCallerDeletes)
{
    // 0 to 10 are the numbers from PATH_PROGRAM to PATH_BACKUPS.
    for (int kind = 0; kind <= 10; ++kind)
    {
        wxString* first = Sorvandine_GetPath(kind);
        wxString* second = Sorvandine_GetPath(kind);
        ASSERT_NE(first, nullptr);
        EXPECT_NE(first, second);
        EXPECT_EQ(*first, wxGetApp().GetPath(kind));
        EXPECT_TRUE(first->EndsWith(wxS("/"))) << kind;
        // Changes one string in place to show that neither the second string nor the program's own
        // path shares it.
        first->Append(wxS("changed"));
        EXPECT_EQ(*second, wxGetApp().GetPath(kind));
        delete first;
        delete second;
    }
    // 8 is PATH_CONFIG, which the fixture has pointed at the temporary folder.
    std::unique_ptr<wxString> config(Sorvandine_GetPath(8));
    EXPECT_EQ(*config, m_Dir.Path());
}

TEST_F(HostFunctions, IdentifiersAndMachineId)
{
    wxString first, second;
    Sorvandine_CreateGUID(first);
    Sorvandine_CreateGUID(second);
    // Braces around lower-case hexadecimal digits in groups of 8, 4, 4, 4 and 12.
    const wxRegEx guid(wxS("^\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}$"));
    EXPECT_TRUE(guid.Matches(first)) << first;
    EXPECT_NE(first, second);

    const wxMemoryBuffer* id = Sorvandine_GetMachineID();
    ASSERT_NE(id, nullptr);
    // The same address on each call: unlike the path strings, this buffer belongs to the program,
    // and the caller must not delete it.
    EXPECT_EQ(id, Sorvandine_GetMachineID());
    EXPECT_EQ(id, &CWindowImplWin32::GetMachineID());
    EXPECT_GT(id->GetDataLen(), 0u);
}

TEST_F(HostFunctions, StoredPasswordsRoundTripThroughEncodeAndDecode)
{
    // Besides plain letters, the texts cover characters beyond ASCII and the semicolon and percent
    // sign, which have a meaning in settings and formats.
    const wxString texts[] = {wxS("secret"), wxString::FromUTF8("pässwörd ✓"), wxS("a;b%c d")};
    for (bool encipher : {true, false})
        for (const wxString& text : texts)
        {
            wxString stored = text;
            // Both functions change the string they are given, so the test works on a copy.
            // Decoding gets the same flag as encoding, and the "rs:" prefix is there with either
            // value.
            Sorvandine_Encode(stored, encipher);
            EXPECT_TRUE(stored.StartsWith(wxS("rs:"))) << stored;
            EXPECT_NE(stored, text);
            Sorvandine_Decode(stored, encipher);
            EXPECT_EQ(stored, text) << encipher;
        }
    // Encoding has left its seed file in the configuration folder.
    EXPECT_TRUE(wxFileName::FileExists(m_Dir / wxS("randomseed")));
    // An empty password stays empty both ways and gets no prefix.
    wxString empty;
    Sorvandine_Encode(empty, true);
    EXPECT_EQ(empty, wxS(""));
    Sorvandine_Decode(empty, true);
    EXPECT_EQ(empty, wxS(""));
}

TEST_F(HostFunctions, ProxyParametersComeFromTheSettingsWithThePasswordStillEncoded)
{
    CConfig& config = m_App.Config();
    config.ProxyServer = wxS("proxy.example:3128");
    config.ProxyUser = wxS("alice");
    config.ProxyPassword = wxS("typed secret");
    // Stored encoded, as the host function hands it on unchanged: a plug-in has to decode the
    // password itself, with true as here.
    Sorvandine_Encode(config.ProxyPassword, true);
    config.ProxyType = 2;
    config.RetryIfProxyFails = true;
    config.WriteSettings(false); // as every change of the settings asks

    ProxyParameters parameters;
    Sorvandine_GetProxyParameters(&parameters);
    EXPECT_EQ(parameters.server, wxS("proxy.example:3128"));
    EXPECT_EQ(parameters.user, wxS("alice"));
    EXPECT_EQ(parameters.password, config.ProxyPassword);
    EXPECT_EQ(parameters.type, 2);
    EXPECT_TRUE(parameters.retryDirect);
    Sorvandine_Decode(parameters.password, true);
    EXPECT_EQ(parameters.password, wxS("typed secret"));
    Sorvandine_GetProxyParameters(nullptr); // nothing happens
}

namespace
{
// One full set of proxy settings. The password isn't listed because it is derived from the user
// name, "first" giving "first-password".
struct ProxySet
{
    const wchar_t* server;
    const wchar_t* user;
    int type;
    bool retryDirect;
};

// Writes the five settings one after the other, so between the first and the last assignment the
// configuration holds a mixture of two sets.
void SetProxy(CConfig& config, const ProxySet& set)
{
    config.ProxyServer = set.server;
    config.ProxyUser = set.user;
    config.ProxyPassword = wxString(set.user) + wxS("-password");
    config.ProxyType = set.type;
    config.RetryIfProxyFails = set.retryDirect;
}

/// The proxy parameters as a plug-in's own thread gets them.
ProxyParameters OnPluginThread()
{
    ProxyParameters parameters;
    // Joined before the function returns, since the thread writes into a local variable of its
    // caller.
    std::thread([&parameters] { Sorvandine_GetProxyParameters(&parameters); }).join();
    return parameters;
}

// True only if all five values belong to the given set, so a mixture of two sets matches neither.
bool Is(const ProxyParameters& parameters, const ProxySet& set)
{
    return parameters.server == set.server && parameters.user == set.user &&
           parameters.password == wxString(set.user) + wxS("-password") && parameters.type == set.type &&
           parameters.retryDirect == set.retryDirect;
}
} // namespace

TEST_F(HostFunctions, APluginThreadGetsTheProxySettingsOfTheLastChangeWhole)
{
    // The two sets differ in every field, so a single value from the wrong one is noticed.
    const ProxySet first{L"first.example:3128", L"first", 0, false};
    const ProxySet second{L"second.example:1080", L"second", 2, true};
    CConfig& config = m_App.Config();
    SetProxy(config, first);
    config.WriteSettings(false);
    EXPECT_TRUE(Is(OnPluginThread(), first));

    // A change the GUI thread is still making is not seen; once it asks for the write, all of it is.
    SetProxy(config, second);
    // Plug-in threads get a copy that WriteSettings brings up to date, not the fields themselves:
    // setting these changes nothing for them yet.
    EXPECT_TRUE(Is(OnPluginThread(), first));
    config.WriteSettings(false);
    EXPECT_TRUE(Is(OnPluginThread(), second));

    // A plug-in thread that reads all the while the settings change gets one whole set every time.
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0}, mixed{0};
    std::thread reader(
        [&]
        {
            while (!stop)
            {
                ProxyParameters parameters;
                Sorvandine_GetProxyParameters(&parameters);
                if (!Is(parameters, first) && !Is(parameters, second)) ++mixed;
                ++reads;
            }
        });
    // Runs for at least 2000 changes and until the reader has made 100 reads, so a reader that
    // starts late still gets its chance to meet a change.
    for (int i = 0; i < 2000 || reads < 100; ++i)
    {
        SetProxy(config, i % 2 ? first : second);
        config.WriteSettings(false);
    }
    // Must come before the join, as the reader loops until it sees this flag.
    stop = true;
    reader.join();
    EXPECT_EQ(mixed, 0) << "of " << reads << " reads";
}

namespace
{
/// Watches for the file dialog the host function shows and ends it from a timer inside its modal
/// loop, after looking at it, with the given button (and for OK a chosen file).
class FileDialogDriver : public wxModalDialogHook
{
public:
    // Registers itself, so a driver has to exist before the host function is called; that call
    // returns only when the dialog ends, and the timer is what ends it.
    FileDialogDriver(int button, const wxString& path) : m_Button(button), m_Path(path)
    {
        Register();
        m_Timer.Bind(wxEVT_TIMER,
                     [this](wxTimerEvent&)
                     {
                         // Ticks before the dialog is in its modal loop do nothing, as EndModal
                         // needs a dialog that is running modally.
                         if (!m_Dialog || !m_Dialog->IsModal()) return;
                         if (!m_Looked)
                         {
                             m_Looked = true;
                             wildcard = m_Dialog->GetWildcard();
                             message = m_Dialog->GetMessage();
                             style = m_Dialog->GetWindowStyle();
                             if (!m_Path.empty()) m_Dialog->SetPath(m_Path);
                         }
                         // The native dialog selects a file once it has read its folder, a few ticks later.
                         if (!m_Path.empty() && m_Dialog->GetPath() != m_Path && ++m_Ticks < 100) return;
                         // Stopped first, so that no further tick can end the dialog a second
                         // time.
                         m_Timer.Stop();
                         m_Dialog->EndModal(m_Button);
                     });
        m_Timer.Start(50);
    }
    ~FileDialogDriver() override { Unregister(); }

    wxString wildcard, message;
    long style = 0;

protected:
    int Enter(wxDialog* dialog) override
    {
        // Any other kind of dialog gives null here and is then left alone by the timer.
        m_Dialog = dynamic_cast<wxFileDialog*>(dialog);
        return wxID_NONE; // shown as usual
    }
    // Forgotten as soon as the modal loop ends, because the dialog may be destroyed after that.
    void Exit(wxDialog*) override { m_Dialog = nullptr; }

private:
    int m_Button;
    wxString m_Path;
    wxFileDialog* m_Dialog = nullptr;
    bool m_Looked = false;
    int m_Ticks = 0;
    wxTimer m_Timer;
};
} // namespace

TEST_F(HostFunctions, TheFileDialogOffersTheGivenFilterAndCancellingGivesNull)
{
    FileDialogDriver driver(wxID_CANCEL, wxEmptyString);
    // The chosen path comes as a new string that the caller owns, so it is held in a unique_ptr;
    // cancelling gives null.
    std::unique_ptr<wxString> chosen(
        Sorvandine_ShowFileDialog(nullptr, wxFD_OPEN | wxFD_FILE_MUST_EXIST, L"iCalendar files (*.ics)|*.ics"));
    EXPECT_EQ(chosen, nullptr);
    EXPECT_EQ(driver.wildcard, wxS("iCalendar files (*.ics)|*.ics"));
    EXPECT_EQ(driver.message, wxS("Select a file"));
    EXPECT_TRUE(driver.style & wxFD_FILE_MUST_EXIST);
}

TEST_F(HostFunctions, TheFileDialogGivesTheChosenPath)
{
    const wxString file = m_Dir / wxS("chosen.ics");
    ::Test::WriteFile(file, "x");
    // The file was written first, because the driver waits until the dialog reports exactly this
    // path before it presses OK.
    FileDialogDriver driver(wxID_OK, file);
    std::unique_ptr<wxString> chosen(Sorvandine_ShowFileDialog(nullptr, wxFD_OPEN, L"All files (*)|*"));
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(*chosen, file);
}
