// Tests of the online calendar plug-in "Google Calendar" as the program has it: its library, loaded from
// the program's plugins folder by this test program (the host), whose calendars' workers talk over TLS
// to the calendar service of the fake services (tests/fakes/routes_google.py). The service records
// every departure of a request from the form the plug-in must send; every test expects none.
#include "FakeServices.h"
#include "GoogleCalendarHandler.h"
#include "GoogleFake.h"
#include "LoadedSyncPlugin.h"
#include "PluginSetting.h"
#include "SyncTestHost.h"
#include "SyncTestSupport.h"

#include <wx/fileconf.h>
#include <wx/regex.h>

#include <cstdlib>

using namespace SyncTest;

namespace
{
const char* const ONLINE_CAL_LIBRARY = ONLINE_CAL_PLUGIN;
// A "+" and a non-ASCII letter: both must reach the login form encoded.
const std::string GOOGLE_EMAIL = "alice+cal@example.com";
const std::string GOOGLE_PASSWORD = "p\xC3\xA4ss w&rd=+%";
const std::string WORK_FEED = "/calendar/feeds/cal-1%40group.calendar.test/private/full";

/// Every byte as "%" and two lower-case hexadecimal digits.
std::string GooglePercentEncoded(const std::string& text)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text)
    {
        out += '%';
        out += hex[c >> 4];
        out += hex[c & 0xF];
    }
    return out;
}

/// The additions the host got with the mode, as components (UID and text in call order).
std::vector<HostCall> GoogleAdditions(const std::vector<HostCall>& calls, int mode)
{
    std::vector<HostCall> found;
    for (const HostCall& call : calls)
        if (call.kind == HostCall::ADD && call.mode == mode) found.push_back(call);
    return found;
}

bool GoogleAdded(const std::vector<HostCall>& calls, const std::string& uid, int mode)
{
    for (const HostCall& call : GoogleAdditions(calls, mode))
        if (call.uid == uid) return true;
    return false;
}

/// The requests the service got with the method.
std::vector<FakeRequest> GoogleRequests(const CFakeServices& fakes, const std::string& method)
{
    std::vector<FakeRequest> found;
    for (const FakeRequest& request : fakes.Log())
        if (request.method == method) found.push_back(request);
    return found;
}

/// The iCalendar line of the property kind in the component text ("" without), e.g. "SUMMARY:Lunch".
std::string GoogleLineOf(std::string text, const std::string& name)
{
    for (size_t fold = text.find("\r\n "); fold != std::string::npos; fold = text.find("\r\n ", fold))
        text.erase(fold, 3);
    const size_t at = text.find("\r\n" + name);
    if (at == std::string::npos) return "";
    return text.substr(at + 2, text.find("\r\n", at + 2) - at - 2);
}

wxArrayPtrVoid GoogleList(icalcomponent* component)
{
    wxArrayPtrVoid list;
    list.Add(component);
    return list;
}

/// "[time] " at the start of a message.
bool GoogleTimePrefixed(const std::string& text)
{
    return wxRegEx(wxS("^\\[[^]]+\\] Google Error!\n")).Matches(wxString::FromUTF8(text));
}
} // namespace

class GooglePlugin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Plugin.IsLoaded()) << ONLINE_CAL_LIBRARY;
        ASSERT_TRUE(m_Fakes.IsRunning());
        m_Fakes.Reset();
        m_Host.Reset();
        m_Host.SetPath(PATH_BACKUPS, wxString::FromUTF8(m_Folder / "backups"));
        // Read by the plug-in once, at its first request.
        setenv("SORVANDINE_GOOGLE_URL", m_Fakes.TlsOrigin().c_str(), 1);
        m_Token = m_Google.AddAccount(GOOGLE_EMAIL, GOOGLE_PASSWORD,
                                      {R"({"title": "Work", "offset": "+02:00"})", R"({"title": "Home"})"});
    }
    void TearDown() override
    {
        m_Fakes.Release();
        EXPECT_EQ(m_Google.Violations(), "");
    }

    /// A calendar's settings as the options dialog leaves them (the password stored encoded).
    void Configure(const wxString& id, const std::string& calendar, bool keepOffline,
                   const std::string& password = GOOGLE_PASSWORD, bool suppressErrors = false)
    {
        const wxString group = wxS("/Google Calendar/") + id + wxS("/");
        wxString stored = wxString::FromUTF8(password);
        Sorvandine_Encode(stored, true);
        m_Config.Write(group + wxS("Calendar"), wxString::FromUTF8(calendar));
        m_Config.Write(group + wxS("Email"), wxString::FromUTF8(GOOGLE_EMAIL));
        m_Config.Write(group + wxS("Password"), stored);
        m_Config.Write(group + wxS("KeepOfflineCopy"), keepOffline);
        m_Config.Write(group + wxS("SuppressErrors"), suppressErrors);
    }
    /// The calendar's handler, started, with the host's first reload asked.
    std::unique_ptr<CCalendarHandler> StartCalendar(const wxString& id)
    {
        auto handler = m_Plugin.Create(&m_Config, id.wc_str());
        EXPECT_NE(handler, nullptr);
        if (!handler) return handler;
        handler->Start(0);
        handler->Reload();
        return handler;
    }
    /// An event made at the service; its UID in the program (the entry id) and its short id there.
    std::pair<std::string, std::string> Seed(const std::string& members)
    {
        const std::string reply = m_Google.AddEvent(members);
        return {JsonText(reply, "id"), JsonText(reply, "event")};
    }
    bool WaitFor(const std::function<bool(const std::vector<HostCall>&)>& test) { return m_Host.WaitFor(test, 20000); }
    size_t Messages() const { return m_Host.Calls(HostCall::MESSAGE).size(); }

    TempFolder m_Folder;
    wxFileConfig m_Config{wxString(), wxString(), wxString::FromUTF8(m_Folder / "settings.ini"), wxString(),
                          wxCONFIG_USE_LOCAL_FILE};
    CFakeServices& m_Fakes = CFakeServices::Get();
    CGoogleFake m_Google{m_Fakes};
    CHostRecorder& m_Host = CHostRecorder::Get();
    CLoadedSyncPlugin m_Plugin{ONLINE_CAL_LIBRARY};
    std::string m_Token;
};

TEST_F(GooglePlugin, ExportsItsNameVersionFlagsAndExactlySevenSymbols)
{
    const auto name = m_Plugin.Function<GetPluginNameFunc>("GetPluginName");
    const auto version = m_Plugin.Function<GetPluginVersionFunc>("GetPluginVersion");
    const auto flags = m_Plugin.Function<GetPluginSupportFlagsFunc>("GetPluginSupportFlags");
    const auto author = m_Plugin.Function<GetPluginAuthorFunc>("GetPluginAuthor");
    ASSERT_TRUE(name && version && flags && author);
    EXPECT_EQ(std::wstring(name()), L"Google Calendar");
    EXPECT_EQ(version(), 0x1002004B) << "1.2, build 75";
    EXPECT_EQ(flags(), 0x23) << "read, write, events";
    EXPECT_EQ(std::wstring(author()).rfind(L"Vexmoor (", 0), 0u);

    std::set<std::string> defined;
    for (const auto& [type, symbol] : DynamicSymbolsOf(ONLINE_CAL_LIBRARY, "--defined-only"))
    {
        defined.insert(symbol);
        EXPECT_NE(type, 'u') << symbol;
    }
    EXPECT_EQ(defined,
              (std::set<std::string>{"CreateCalendarHandler", "GetPluginAuthor", "GetPluginName",
                                     "GetPluginSupportFlags", "GetPluginVersion", "Initialize", "Uninitialize"}));
    std::set<std::string> hostFunctions;
    std::ifstream list(std::string(NETSYNC_SOURCE_DIR) + "/../../Application/data/SorvandineExports.list");
    for (std::string line; std::getline(list, line);)
        if (!line.empty() && line[0] != '#') hostFunctions.insert(line);
    for (const auto& entry : DynamicSymbolsOf(ONLINE_CAL_LIBRARY, "--undefined-only"))
    {
        if (entry.second.rfind("Sorvandine_", 0) == 0)
        {
            EXPECT_EQ(hostFunctions.count(entry.second), 1u) << entry.second;
        }
    }
}

// The settings go to the options dialog and back: a password field left alone keeps its stored form, a
// new one is stored encoded; a clone carries the values shown; only an enabled handler's Start runs a
// worker.
TEST_F(GooglePlugin, SettingsRoundTripAndThePasswordIsEncodedOnlyWhenChanged)
{
    auto fresh = m_Plugin.Create(&m_Config, L"Fresh");
    ASSERT_NE(fresh, nullptr);
    CPluginSetting** rows = fresh->GetSettings();
    const struct
    {
        const wchar_t* label;
        int type;
        bool inWizard;
    } expected[] = {{L"Calendar", SettingType::TEXT, true},
                    {L"Email", SettingType::EMAIL, true},
                    {L"Password", SettingType::PASSWORD, true},
                    {L"Poll frequency", SettingType::INTEGER, false},
                    {L"Suppress errors", SettingType::BOOL, false},
                    {L"Keep offline copy", SettingType::BOOL, false},
                    {L"Use default Google Calendar alarms", SettingType::BOOL, false}};
    for (int i = 0; i < 7; ++i)
    {
        ASSERT_NE(rows[i], nullptr);
        EXPECT_EQ(rows[i]->label, expected[i].label);
        EXPECT_EQ(rows[i]->type, expected[i].type);
        EXPECT_EQ(rows[i]->showInWizard, expected[i].inWizard);
    }
    EXPECT_EQ(rows[7], nullptr);
    EXPECT_EQ(rows[3]->intValue, 0) << "a fresh calendar never polls";
    EXPECT_TRUE(fresh->GetSettingsHelp().StartsWith(wxS("Choose the name of the calendar, email and password")));

    rows[0]->textValue = wxS("Work");
    rows[1]->textValue = wxS("bob@example.com");
    rows[2]->textValue = wxS("first secret");
    rows[3]->intValue = 15;
    rows[4]->boolValue = true;
    rows[6]->boolValue = true;
    fresh->ApplySettings(rows);
    m_Config.Flush();
    const std::string written = ReadText(m_Folder / "settings.ini");
    const size_t group = written.find("[Google\\ Calendar/Fresh]\n");
    ASSERT_NE(group, std::string::npos) << written;
    const wxRegEx keys(wxS("Calendar=Work\nEmail=bob@example.com\nPassword=(rs:[^\n]+)\nPollFrequency=15\n"
                           "SuppressErrors=1\nKeepOfflineCopy=0\ndefaultAlarms=1\n"));
    ASSERT_TRUE(keys.Matches(wxString::FromUTF8(written.substr(group)))) << written;
    const wxString stored = keys.GetMatch(wxString::FromUTF8(written.substr(group)), 1);
    wxString decoded = stored;
    Sorvandine_Decode(decoded, true);
    EXPECT_EQ(decoded, wxS("first secret"));
    EXPECT_EQ(written.find("LastSync"), std::string::npos) << "written only by the worker";

    // The dialog shows the stored form: applied unchanged, it stays as it is.
    rows = fresh->GetSettings();
    EXPECT_EQ(rows[2]->textValue, stored);
    rows[3]->intValue = 30;
    fresh->ApplySettings(rows);
    EXPECT_EQ(m_Config.Read(wxS("/Google Calendar/Fresh/Password")), stored);
    EXPECT_EQ(m_Config.ReadLong(wxS("/Google Calendar/Fresh/PollFrequency"), 0), 30);
    rows[2]->textValue = wxS("second secret");
    fresh->ApplySettings(rows);
    wxString changed = m_Config.Read(wxS("/Google Calendar/Fresh/Password"));
    EXPECT_NE(changed, stored);
    Sorvandine_Decode(changed, true);
    EXPECT_EQ(changed, wxS("second secret"));

    // A clone reads its own settings and carries the values the dialog shows, which it then applies.
    rows = fresh->GetSettings();
    rows[0]->textValue = wxS("Home");
    std::unique_ptr<CCalendarHandler> clone(fresh->Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->id, wxS("Fresh"));
    EXPECT_EQ(clone->pluginName, wxS("Google Calendar"));
    EXPECT_EQ(m_Config.Read(wxS("/Google Calendar/Fresh/Calendar")), wxS("Work"));
    clone->ApplySettings(reinterpret_cast<CPluginSetting**>(1)); // a flag: the clone's own descriptors
    EXPECT_EQ(m_Config.Read(wxS("/Google Calendar/Fresh/Calendar")), wxS("Home"));

    // Only Start runs a worker, and only for an enabled handler.
    auto* google = static_cast<CGoogleCalendarHandler*>(fresh.get());
    fresh->SetEnabled(false);
    fresh->Start(0);
    EXPECT_FALSE(google->IsRunning());
    fresh->SetEnabled(true);
    EXPECT_FALSE(google->IsRunning());
    fresh->Start(0);
    EXPECT_TRUE(google->IsRunning());
    fresh->SetEnabled(false);
    EXPECT_FALSE(google->IsRunning());
}

// The login sends the form as the service expects it (both the address and the password encoded byte by
// byte), takes the token from the last of the reply's three lines and never logs it; the calendar list
// and the feed carry it.
TEST_F(GooglePlugin, TheLoginTakesTheTokenWhichNoLogLineShows)
{
    const auto lunch = Seed(R"("calendar": "Work", "title": "Lunch", "start": "2030-03-01T10:00:00.000Z",)"
                            R"( "end": "2030-03-01T11:00:00.000Z")");
    Configure(wxS("Work"), "Work", false);
    auto handler = StartCalendar(wxS("Work"));
    ASSERT_TRUE(WaitFor([&](const std::vector<HostCall>& calls) { return GoogleAdded(calls, lunch.first, 0); }));
    EXPECT_TRUE(Eventually([&] { return m_Host.CountLog("Work: Read 1 events from calendar: Work") == 1; }));
    handler.reset();

    const std::vector<FakeRequest> log = m_Fakes.Log();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0].method + " " + log[0].target, "POST /accounts/ClientLogin");
    EXPECT_EQ(log[0].body, "Email=" + GooglePercentEncoded(GOOGLE_EMAIL) +
                               "&Passwd=" + GooglePercentEncoded(GOOGLE_PASSWORD) +
                               "&source=Vexmoor-Sorvandine-1.0&service=cl&accountType=hosted_or_google");
    EXPECT_EQ(log[0].Header("Authorization"), "<none>");
    EXPECT_EQ(log[1].method + " " + log[1].target, "GET /calendar/feeds/" + GOOGLE_EMAIL);
    EXPECT_EQ(log[2].method + " " + log[2].target, "GET " + WORK_FEED + "?max-results=100000");
    for (size_t i = 1; i < log.size(); ++i) EXPECT_EQ(log[i].Header("Authorization"), "GoogleLogin auth=" + m_Token);

    ASSERT_FALSE(m_Token.empty());
    for (const std::string& line : m_Host.LogLines())
    {
        EXPECT_EQ(line.find(m_Token), std::string::npos) << line;
        EXPECT_EQ(line.find("SID="), std::string::npos) << line;
    }
    const std::vector<HostCall> added = GoogleAdditions(m_Host.Calls(), 0);
    ASSERT_EQ(added.size(), 1u);
    // The service answers in the calendar's zone (+02:00): the event is the same instant in UTC.
    EXPECT_EQ(GoogleLineOf(added[0].text, "DTSTART"), "DTSTART:20300301T100000Z");
    EXPECT_EQ(GoogleLineOf(added[0].text, "X-SORVANDINE-GOOGLE-EDIT"),
              "X-SORVANDINE-GOOGLE-EDIT:Work|" + JsonText(m_Google.Events("Lunch"), "edit"));
    EXPECT_EQ(Messages(), 0u);
}

// A refused login is told once, in one box that begins with the time; the calendar's later work is not
// told again (it cannot be done without a login), also with an offline copy.
TEST_F(GooglePlugin, AForbiddenLoginGivesOneBox)
{
    Configure(wxS("Work"), "Work", true, "wrong password");
    auto handler = StartCalendar(wxS("Work"));
    ASSERT_TRUE(WaitFor(
        [](const std::vector<HostCall>& calls) {
            return std::any_of(calls.begin(), calls.end(),
                               [](const HostCall& c) { return c.kind == HostCall::MESSAGE; });
        }));
    // Two more passes of the worker.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    handler.reset();
    const std::vector<HostCall> messages = m_Host.Calls(HostCall::MESSAGE);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(GoogleTimePrefixed(messages[0].text)) << messages[0].text;
    EXPECT_NE(
        messages[0].text.find("] Google Error!\nUnable to authenticate to Google.\nServer returned result: (0) 403 "
                              "Forbidden.\nError=BadAuthentication "),
        std::string::npos)
        << messages[0].text;
    EXPECT_EQ(messages[0].mode, 0x104);
    EXPECT_TRUE(messages[0].async);
    EXPECT_EQ(m_Fakes.Log().size(), 1u) << "only the login reached the service";
}

// The Calendar setting picks the calendar by its title, the first one when empty; a name the account
// does not have, or an address pasted as the name, lists the titles (also with errors suppressed).
TEST_F(GooglePlugin, TheCalendarSettingChoosesACalendarOrListsTheTitles)
{
    const auto inWork = Seed(R"("calendar": "Work", "title": "In Work", "start": "2030-03-01", "end": "2030-03-02")");
    const auto inHome = Seed(R"("calendar": "Home", "title": "In Home", "start": "2030-03-01", "end": "2030-03-02")");
    const struct
    {
        std::string setting;
        std::string uid;     ///< the event that must arrive, or ""
        std::string message; ///< the box's text after the time, or ""
    } cases[] = {
        {"", inWork.first, ""},
        {"Home", inHome.first, ""},
        {"work", "", "Google Error!\nUnable to find the chosen calendar.\n\nAvailable calendars are:\nWork\nHome\n"},
        {"https://www.google.com/calendar/feeds/work", "",
         "Google Error!\nIt seems that you have entered an url as the calendar name.\nYou need to use one of the names "
         "below instead:\nWork\nHome\n"},
    };
    int number = 0;
    for (const auto& c : cases)
    {
        m_Host.Reset();
        m_Host.SetPath(PATH_BACKUPS, wxString::FromUTF8(m_Folder / "backups"));
        const wxString id = wxString::Format(wxS("C%d"), ++number);
        Configure(id, c.setting, false, GOOGLE_PASSWORD, true);
        auto handler = StartCalendar(id);
        if (!c.uid.empty())
        {
            EXPECT_TRUE(WaitFor([&](const std::vector<HostCall>& calls) { return GoogleAdded(calls, c.uid, 0); }))
                << c.setting;
            EXPECT_EQ(GoogleAdditions(m_Host.Calls(), 0).size(), 1u) << c.setting;
            continue;
        }
        ASSERT_TRUE(WaitFor(
            [](const std::vector<HostCall>& calls)
            {
                return std::any_of(calls.begin(), calls.end(),
                                   [](const HostCall& call) { return call.kind == HostCall::MESSAGE; });
            }));
        handler.reset();
        const std::vector<HostCall> messages = m_Host.Calls(HostCall::MESSAGE);
        ASSERT_EQ(messages.size(), 1u) << c.setting;
        EXPECT_TRUE(GoogleTimePrefixed(messages[0].text)) << messages[0].text;
        EXPECT_EQ(messages[0].text.substr(messages[0].text.find("] ") + 2), c.message);
        EXPECT_TRUE(GoogleAdditions(m_Host.Calls(), 0).empty());
    }
}

// A service that redirects to a session: the request is sent again with the session id, and later requests
// carry it (a feed's query with "&", an edit address with "?"); a new session replaces the old one in the
// address. The retried request's answer stands alone, and an upload is sent whole again.
TEST_F(GooglePlugin, ASessionRedirectAddsItsIdToTheRetryAndToLaterRequests)
{
    const auto lunch = Seed(R"("calendar": "Work", "title": "Lunch", "start": "2030-03-01", "end": "2030-03-02")");
    m_Google.Session("abc123");
    Configure(wxS("Work"), "Work", false);
    wxFileName::Mkdir(wxString::FromUTF8(m_Folder / "backups"), 0700, wxPATH_MKDIR_FULL);
    auto handler = StartCalendar(wxS("Work"));
    ASSERT_TRUE(WaitFor([&](const std::vector<HostCall>& calls) { return GoogleAdded(calls, lunch.first, 0); }));
    // The download's answer alone was read, and dumped (the debug level is on).
    const std::string dump = ReadText(m_Folder / "backups/GoogleDump.xml");
    EXPECT_EQ(dump.rfind("<?xml", 0), 0u) << dump.substr(0, 300);

    // A new event goes to the feed with the session; its answer comes back.
    handler->AddComponents(GoogleList(Event("{00000000-0000-4000-8000-000000000001}", "Added").get()));
    ASSERT_TRUE(
        WaitFor([](const std::vector<HostCall>& calls) { return !GoogleAdditions(calls, MODE_OVERWRITE).empty(); }));
    const HostCall created = GoogleAdditions(m_Host.Calls(), MODE_OVERWRITE)[0];
    // The service moves to another session: the change is sent again, whole, with the new one.
    m_Google.Session("def456");
    Component change(icalcomponent_new_from_string(created.text.c_str()));
    icalcomponent_set_summary(change.get(), "Added and changed");
    handler->AddComponents(GoogleList(change.get()));
    ASSERT_TRUE(
        WaitFor([](const std::vector<HostCall>& calls) { return GoogleAdditions(calls, MODE_OVERWRITE).size() == 2; }));
    EXPECT_EQ(GoogleAdditions(m_Host.Calls(), MODE_OVERWRITE)[1].summary, "Added and changed");
    handler.reset();

    std::vector<std::string> asked;
    for (const FakeRequest& request : m_Fakes.Log())
        if (request.target.rfind("/calendar/feeds/cal-", 0) == 0)
            asked.push_back(request.method + " " + request.target);
    const std::string edit = "/calendar/feeds/cal-1%40group.calendar.test/private/full/" +
                             JsonText(m_Google.Events("Added and changed"), "event") + "/1";
    EXPECT_EQ(asked,
              (std::vector<std::string>{"GET " + WORK_FEED + "?max-results=100000",
                                        "GET " + WORK_FEED + "?max-results=100000&gsessionid=abc123",
                                        "POST " + WORK_FEED + "?gsessionid=abc123",
                                        "PUT " + edit + "?gsessionid=abc123", "PUT " + edit + "?gsessionid=def456"}));
    EXPECT_EQ(m_Host.CountLog("Work: Retry with url " + m_Fakes.TlsOrigin() + WORK_FEED +
                              "?max-results=100000&gsessionid=abc123"),
              1);
    EXPECT_EQ(Messages(), 0u);
}

// A redirect that names no session is followed.
TEST_F(GooglePlugin, ARedirectWithoutASessionIsFollowed)
{
    const auto lunch = Seed(R"("calendar": "Work", "title": "Lunch", "start": "2030-03-01", "end": "2030-03-02")");
    m_Google.Redirect(true);
    Configure(wxS("Work"), "Work", false);
    auto handler = StartCalendar(wxS("Work"));
    ASSERT_TRUE(WaitFor([&](const std::vector<HostCall>& calls) { return GoogleAdded(calls, lunch.first, 0); }));
    handler.reset();
    std::vector<std::string> asked;
    for (const FakeRequest& request : GoogleRequests(m_Fakes, "GET"))
        if (request.target.rfind(WORK_FEED, 0) == 0) asked.push_back(request.target);
    EXPECT_EQ(asked, (std::vector<std::string>{WORK_FEED + "?max-results=100000", WORK_FEED + "?max-results=100000",
                                               WORK_FEED + "?max-results=100000&redirected=1"}));
    EXPECT_EQ(m_Host.CountLog("Work: The gsessionid was not found from the redirect."), 1);
    EXPECT_EQ(Messages(), 0u);
}

// The first download takes everything into the host and the offline copy and notes the time; the next one
// asks for the changes since then: an event deleted at the service leaves the host, and the occurrences
// of a series that were changed or cancelled leave the series.
TEST_F(GooglePlugin, AFirstDownloadTakesEverythingAndTheNextOneTheChanges)
{
    const auto single = Seed(R"("calendar": "Work", "title": "Single", "start": "2030-03-01T10:00:00.000Z",)"
                             R"( "end": "2030-03-01T11:00:00.000Z")");
    const auto weekly =
        Seed(R"("calendar": "Work", "title": "Weekly", "recurrence": )"
             R"("DTSTART;TZID=Europe/Helsinki:20300301T100000\r\nDTEND;TZID=Europe/Helsinki:)"
             R"(20300301T110000\r\nRRULE:FREQ=WEEKLY\r\n", "reminders": [{"minutes": 30, "method": "alert"}])");
    const auto doomed = Seed(R"("calendar": "Work", "title": "Doomed", "start": "2030-03-02", "end": "2030-03-03")");
    Configure(wxS("Work"), "Work", true);
    auto handler = StartCalendar(wxS("Work"));
    ASSERT_TRUE(WaitFor(
        [&](const std::vector<HostCall>& calls)
        {
            return GoogleAdded(calls, single.first, 0) && GoogleAdded(calls, weekly.first, 0) &&
                   GoogleAdded(calls, doomed.first, 0);
        }));
    const auto lastSyncWritten = [](const std::vector<HostCall>& calls)
    {
        int count = 0;
        for (const HostCall& call : calls)
            if (call.kind == HostCall::WRITE_SETTING && call.text.rfind("Google Calendar/Work;LastSync;", 0) == 0)
                ++count;
        return count;
    };
    EXPECT_EQ(lastSyncWritten(m_Host.Calls()), 1);
    COfflineStore copy(wxFileName(wxString::FromUTF8(m_Folder / "backups/Google Calendar-Work-Offline.ics")));
    EXPECT_EQ(copy.GetCount(), 3u);
    EXPECT_EQ(GoogleRequests(m_Fakes, "GET").back().target, WORK_FEED + "?max-results=100000");
    const std::vector<HostCall> first = GoogleAdditions(m_Host.Calls(), 0);
    for (const HostCall& call : first)
    {
        if (call.uid == weekly.first)
        {
            EXPECT_EQ(GoogleLineOf(call.text, "RRULE"), "RRULE:FREQ=WEEKLY");
        }
    }

    // At the service: one event deleted, one occurrence of the series moved, one cancelled. The next
    // download comes at least a second after the first began.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    m_Google.Delete(doomed.second);
    const auto moved = Seed(R"("calendar": "Work", "title": "Weekly, later", "start": "2030-03-08T12:00:00.000Z",)"
                            R"( "end": "2030-03-08T13:00:00.000Z", "original": {"event": ")" +
                            weekly.second + R"(", "start": "2030-03-08T08:00:00.000Z"})");
    const auto cancelled = Seed(R"("calendar": "Work", "title": "Weekly", "start": "2030-03-15T08:00:00.000Z",)"
                                R"( "end": "2030-03-15T09:00:00.000Z", "status": "canceled", "original": {"event": ")" +
                                weekly.second + R"(", "start": "2030-03-15T08:00:00.000Z"})");
    m_Host.Reset();
    m_Host.SetPath(PATH_BACKUPS, wxString::FromUTF8(m_Folder / "backups"));
    handler->Reload();
    // The offline copy comes first, as it was; then the changes.
    const auto seriesFromTheService = [&](const std::vector<HostCall>& calls)
    {
        const std::vector<HostCall> additions = GoogleAdditions(calls, 0);
        const HostCall* last = nullptr;
        for (const HostCall& call : additions)
            if (call.uid == weekly.first) last = &call;
        return last && last->text.find("EXDATE") != std::string::npos ? last->text : std::string();
    };
    ASSERT_TRUE(WaitFor(
        [&](const std::vector<HostCall>& calls)
        {
            return GoogleAdded(calls, doomed.first, 0x8004) && GoogleAdded(calls, cancelled.first, 0x8004) &&
                   GoogleAdded(calls, moved.first, 0) && !seriesFromTheService(calls).empty();
        }));
    EXPECT_TRUE(Eventually([&] { return lastSyncWritten(m_Host.Calls()) == 1; }));
    handler.reset();

    const wxRegEx incremental(
        wxString::FromUTF8(WORK_FEED) +
        wxS("\\?max-results=100000&updated-min=[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\\.000Z$"));
    EXPECT_TRUE(incremental.Matches(wxString::FromUTF8(GoogleRequests(m_Fakes, "GET").back().target)))
        << GoogleRequests(m_Fakes, "GET").back().target;
    const std::string series = seriesFromTheService(m_Host.Calls());
    EXPECT_NE(series.find("\r\nEXDATE:20300308T080000Z\r\n"), std::string::npos) << series;
    EXPECT_NE(series.find("\r\nEXDATE:20300315T080000Z\r\n"), std::string::npos) << series;
    COfflineStore after(wxFileName(wxString::FromUTF8(m_Folder / "backups/Google Calendar-Work-Offline.ics")));
    EXPECT_EQ(after.Find(doomed.first), nullptr);
    EXPECT_NE(after.Find(moved.first), nullptr);
    EXPECT_EQ(Messages(), 0u);
}

// A new event goes to the feed and comes back under the service's id, keeping every field the service
// carries; a change goes to its edit address over HTTPS; a deletion asks nothing more of the host.
TEST_F(GooglePlugin, ANewEventIsPostedChangedByPutAndDeleted)
{
    Configure(wxS("Work"), "Work", false);
    auto handler = StartCalendar(wxS("Work"));
    ASSERT_TRUE(Eventually([&] { return m_Host.CountLog("Work: Read 0 events from calendar: Work") == 1; }));

    const std::string uid = "{11111111-2222-4333-8444-555555555555}";
    const Component event(icalcomponent_new_from_string(
        ("BEGIN:VEVENT\r\nUID:" + uid +
         "\r\nDTSTAMP:20300101T000000Z\r\nSUMMARY:Team lunch\r\nDESCRIPTION:Two\\nlines\r\nLOCATION:Main street 1\r\n"
         "DTSTART:20300301T100000Z\r\nDTEND:20300301T113000Z\r\nCATEGORIES:Work\r\nCATEGORIES:Food\r\nCLASS:PRIVATE\r\n"
         "TRANSP:TRANSPARENT\r\nX-SORVANDINE-LASTALARMACK:20300301T094500Z\r\n"
         "BEGIN:VALARM\r\nACTION:AUDIO\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\nEND:VEVENT\r\n")
            .c_str()));
    handler->AddComponents(GoogleList(event.get()));
    ASSERT_TRUE(
        WaitFor([](const std::vector<HostCall>& calls) { return !GoogleAdditions(calls, MODE_OVERWRITE).empty(); }));
    const std::vector<HostCall> removed = m_Host.Calls(HostCall::REMOVE);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].uid, uid);
    const HostCall created = GoogleAdditions(m_Host.Calls(), MODE_OVERWRITE)[0];
    const std::string stored = m_Google.Events("Team lunch");
    EXPECT_EQ(created.uid, JsonText(stored, "id"));
    EXPECT_EQ(created.uid.rfind("http://127.0.0.1:", 0), 0u);
    char* sentText = icalcomponent_as_ical_string_r(event.get());
    const std::string sent = sentText;
    icalmemory_free_buffer(sentText);
    for (const char* name : {"SUMMARY", "DESCRIPTION", "LOCATION", "DTSTART", "DTEND", "CATEGORIES:Work",
                             "CATEGORIES:Food", "CLASS", "TRANSP", "X-SORVANDINE-LASTALARMACK", "TRIGGER"})
        EXPECT_EQ(GoogleLineOf(created.text, name), GoogleLineOf(sent, name)) << name;
    const FakeRequest post = GoogleRequests(m_Fakes, "POST").back();
    EXPECT_EQ(post.target, WORK_FEED);
    EXPECT_EQ(post.Header("Content-Type"), "application/atom+xml");
    EXPECT_EQ(post.body.rfind("<entry xmlns=\"http://www.w3.org/2005/Atom\"", 0), 0u) << post.body.substr(0, 80);

    // The service's copy, changed in the program.
    Component change(icalcomponent_new_from_string(created.text.c_str()));
    icalcomponent_set_summary(change.get(), "Team lunch, later");
    handler->AddComponents(GoogleList(change.get()));
    ASSERT_TRUE(
        WaitFor([](const std::vector<HostCall>& calls) { return GoogleAdditions(calls, MODE_OVERWRITE).size() == 2; }));
    const std::string event1 = JsonText(stored, "event");
    const std::vector<FakeRequest> puts = GoogleRequests(m_Fakes, "PUT");
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_EQ(puts[0].port, "tls") << "the edit address's http:// went as https://";
    EXPECT_EQ(puts[0].target, WORK_FEED + "/" + event1 + "/1");
    EXPECT_EQ(JsonText(m_Google.Events("Team lunch, later"), "event"), event1);

    const size_t hostCalls = m_Host.Calls(HostCall::ADD).size() + m_Host.Calls(HostCall::REMOVE).size();
    Component latest(icalcomponent_new_from_string(GoogleAdditions(m_Host.Calls(), MODE_OVERWRITE)[1].text.c_str()));
    handler->RemoveComponents(GoogleList(latest.get()));
    // The results of the login, the list, the download, the POST, the PUT and the DELETE.
    ASSERT_TRUE(Eventually([&] { return m_Host.CountLog("Work: Result: ") == 6; }));
    handler.reset();
    const std::vector<FakeRequest> deletes = GoogleRequests(m_Fakes, "DELETE");
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].target, WORK_FEED + "/" + event1 + "/2");
    EXPECT_NE(m_Google.Events("Team lunch, later").find("\"deleted\": true"), std::string::npos);
    EXPECT_EQ(m_Host.Calls(HostCall::ADD).size() + m_Host.Calls(HostCall::REMOVE).size(), hostCalls);
    EXPECT_EQ(Messages(), 0u);
}

// A change made from an old version of the event is refused by the service: one box, and the change is
// dropped rather than tried again.
TEST_F(GooglePlugin, AStaleVersionGivesOneBoxAndTheChangeIsDropped)
{
    const auto lunch = Seed(R"("calendar": "Work", "title": "Lunch", "start": "2030-03-01", "end": "2030-03-02")");
    Configure(wxS("Work"), "Work", false);
    auto handler = StartCalendar(wxS("Work"));
    ASSERT_TRUE(WaitFor([&](const std::vector<HostCall>& calls) { return GoogleAdded(calls, lunch.first, 0); }));
    m_Google.Change(lunch.second, R"("title": "Changed at the service")");
    Component change(icalcomponent_new_from_string(GoogleAdditions(m_Host.Calls(), 0)[0].text.c_str()));
    icalcomponent_set_summary(change.get(), "Changed in the program");
    handler->AddComponents(GoogleList(change.get()));
    ASSERT_TRUE(WaitFor(
        [](const std::vector<HostCall>& calls) {
            return std::any_of(calls.begin(), calls.end(),
                               [](const HostCall& c) { return c.kind == HostCall::MESSAGE; });
        }));
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    EXPECT_EQ(static_cast<CSyncCalendarHandler*>(handler.get())->GetQueueLength(true), 0u);
    handler.reset();
    const std::vector<HostCall> messages = m_Host.Calls(HostCall::MESSAGE);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(GoogleTimePrefixed(messages[0].text)) << messages[0].text;
    EXPECT_NE(messages[0].text.find("Unable to upload the event.\nServer returned result: (0) 409 Conflict.\n"),
              std::string::npos)
        << messages[0].text;
    EXPECT_EQ(GoogleRequests(m_Fakes, "PUT").size(), 1u);
    EXPECT_TRUE(GoogleAdditions(m_Host.Calls(), MODE_OVERWRITE).empty());
    EXPECT_NE(m_Google.Events("Changed at the service").find("\"version\": 2"), std::string::npos);
}

// An entry that does not read, or has no id, costs only itself: the other events arrive, and the user is
// told once that the events could not all be read.
TEST_F(GooglePlugin, ABrokenEntryCostsOnlyThatEntry)
{
    const auto first = Seed(R"("calendar": "Work", "title": "First", "start": "2030-03-01", "end": "2030-03-02")");
    const auto second = Seed(R"("calendar": "Work", "title": "Second", "start": "2030-03-03", "end": "2030-03-04")");
    m_Google.FeedFault("bad-entry");
    m_Google.FeedFault("missing-id");
    Configure(wxS("Work"), "Work", false);
    auto handler = StartCalendar(wxS("Work"));
    ASSERT_TRUE(WaitFor(
        [&](const std::vector<HostCall>& calls)
        {
            return GoogleAdded(calls, first.first, 0) && GoogleAdded(calls, second.first, 0) &&
                   std::any_of(calls.begin(), calls.end(),
                               [](const HostCall& c) { return c.kind == HostCall::MESSAGE; });
        }));
    handler.reset();
    const std::vector<HostCall> messages = m_Host.Calls(HostCall::MESSAGE);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(GoogleTimePrefixed(messages[0].text)) << messages[0].text;
    EXPECT_EQ(messages[0].text.substr(messages[0].text.find("] ") + 2), "Google Error!\nUnable to parse the events.");
    EXPECT_EQ(GoogleAdditions(m_Host.Calls(), 0).size(), 2u);
    EXPECT_EQ(m_Host.CountLog("Work: Unable to parse the <entry>."), 1);
    EXPECT_EQ(m_Host.CountLog("Work: Unable to create the event because the ID is missing."), 1);
}

// With RetryIfProxyFails, a proxy that cannot be reached costs no box: the next pass goes direct.
TEST_F(GooglePlugin, AProxyThatCannotBeReachedIsBypassedWithoutABox)
{
    const auto lunch = Seed(R"("calendar": "Work", "title": "Lunch", "start": "2030-03-01", "end": "2030-03-02")");
    ProxyParameters proxy;
    proxy.server = wxString::Format(wxS("127.0.0.1:%d"), CFakeServices::ClosedPort());
    proxy.retryDirect = true;
    m_Host.SetProxy(proxy);
    // The program's own proxy setting applies to the service's address too (the test process keeps
    // libcurl's proxies away from 127.0.0.1 otherwise).
    unsetenv("NO_PROXY");
    Configure(wxS("Work"), "Work", false);
    auto handler = StartCalendar(wxS("Work"));
    ASSERT_TRUE(WaitFor([&](const std::vector<HostCall>& calls) { return GoogleAdded(calls, lunch.first, 0); }));
    handler.reset();
    setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    EXPECT_EQ(m_Host.CountLog("Work: Result: (7) 0 Couldn't connect to the server."), 1)
        << ::testing::PrintToString(m_Host.LogLines());
    EXPECT_EQ(Messages(), 0u);
    EXPECT_EQ(m_Fakes.Log()[0].target, "/accounts/ClientLogin") << "the direct login";
}

// Items only in the offline copy: one changed after the last synchronisation goes up to the service, one
// older was deleted online and leaves the host.
TEST_F(GooglePlugin, OfflineOnlyItemsGoUpOrLeaveByTheirAge)
{
    const auto online = Seed(R"("calendar": "Work", "title": "Online", "start": "2030-03-01", "end": "2030-03-02")");
    wxFileName::Mkdir(wxString::FromUTF8(m_Folder / "backups"), 0700, wxPATH_MKDIR_FULL);
    std::ofstream(m_Folder / "backups/Google Calendar-Work-Offline.ics")
        << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Sorvandine/OfflineFile//EN\r\n"
           "BEGIN:VEVENT\r\nUID:{fresh}\r\nSUMMARY:Made offline\r\nDTSTART:20300305T100000Z\r\n"
           "LAST-MODIFIED:20300102T000000Z\r\nEND:VEVENT\r\n"
           "BEGIN:VEVENT\r\nUID:{stale}\r\nSUMMARY:Deleted online\r\nDTSTART:20300306T100000Z\r\n"
           "LAST-MODIFIED:20200101T000000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    Configure(wxS("Work"), "Work", true);
    m_Config.Write(wxS("/Google Calendar/Work/LastSync"), static_cast<long>(Seconds("20250101T000000Z")));
    auto handler = StartCalendar(wxS("Work"));
    ASSERT_TRUE(WaitFor(
        [&](const std::vector<HostCall>& calls)
        {
            return GoogleAdded(calls, "{stale}", 0x8006) && GoogleAdded(calls, online.first, 0) &&
                   !GoogleAdditions(calls, MODE_OVERWRITE).empty();
        }));
    handler.reset();
    EXPECT_EQ(GoogleAdditions(m_Host.Calls(), MODE_OVERWRITE)[0].summary, "Made offline");
    const std::vector<HostCall> removed = m_Host.Calls(HostCall::REMOVE);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].uid, "{fresh}");
    EXPECT_EQ(GoogleRequests(m_Fakes, "POST").size(), 2u) << "the login and the fresh item";
    EXPECT_EQ(m_Google.Events("Deleted online"), "[]");
    COfflineStore copy(wxFileName(wxString::FromUTF8(m_Folder / "backups/Google Calendar-Work-Offline.ics")));
    EXPECT_EQ(copy.Find("{stale}"), nullptr);
    EXPECT_EQ(copy.Find("{fresh}"), nullptr);
    EXPECT_NE(copy.Find(JsonText(m_Google.Events("Made offline"), "id")), nullptr);
}

// The edit address comes with the item (an imported file or a copy can carry one) and would get the
// login token: one that lies elsewhere than the service's origin is not used. A change is then made as a
// new event of the calendar, and a deletion sends nothing.
TEST_F(GooglePlugin, AnEditAddressOfAnotherOriginGetsNoRequest)
{
    Configure(wxS("Work"), "Work", false);
    auto handler = StartCalendar(wxS("Work"));
    ASSERT_TRUE(Eventually([&] { return m_Host.CountLog("Work: Read 0 events from calendar: Work") == 1; }));
    // The same server under another name: a request there would be seen.
    const std::string elsewhere = "http://localhost:" + std::to_string(m_Fakes.Port("tls")) + WORK_FEED + "/ev1/1";
    Component event = Event("{22222222-0000-4000-8000-000000000000}", "Imported");
    AddXProperty(event.get(), "X-SORVANDINE-GOOGLE-EDIT", wxString::FromUTF8("Work|" + elsewhere));
    handler->AddComponents(GoogleList(event.get()));
    ASSERT_TRUE(
        WaitFor([](const std::vector<HostCall>& calls) { return !GoogleAdditions(calls, MODE_OVERWRITE).empty(); }));
    handler->RemoveComponents(GoogleList(event.get()));
    ASSERT_TRUE(Eventually(
        [&] {
            return m_Host.CountLog("Work: Unable to delete the event since the Google path is missing from it.") == 1;
        }));
    handler.reset();
    for (const FakeRequest& request : m_Fakes.Log())
    {
        EXPECT_EQ(request.Header("Host").rfind("127.0.0.1:", 0), 0u) << request.method << " " << request.target;
        EXPECT_NE(request.method, "PUT");
        EXPECT_NE(request.method, "DELETE");
    }
    EXPECT_EQ(GoogleRequests(m_Fakes, "POST").back().target, WORK_FEED);
    EXPECT_EQ(m_Host.CountLog("Work: The calendar in the edit url does not match https://localhost:" +
                              std::to_string(m_Fakes.Port("tls")) + " - " + m_Fakes.TlsOrigin() +
                              ". Creating a new event..."),
              2);
}
