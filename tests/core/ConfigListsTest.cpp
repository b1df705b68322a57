// Tests of the calendars, hot keys, windows to show and skin variables in the settings file: reading
// (which creates the calendars' handlers through their plug-ins) and writing the lists back.
#include "core/Config.h"
#include "core/CoreTestSupport.h"
#include "app/Sorvandine.h"
#include "data/ComponentStore.h"
#include "CalendarHandler.h"

#include <gtest/gtest.h>
#include <wx/config.h>

namespace
{
/// Plug-ins "Fixture" (makes handlers) and "NoCreate" (does not), a store and a settings object on a
/// settings file with the given text.
class ConfigListsTest : public ::testing::Test
{
protected:
    explicit ConfigListsTest() = default;
    // Makes the given text the current settings and reads them. The store is installed before
    // ReadSettings because reading creates the calendar handlers, which the tests then fetch from
    // that store.
    void Open(const std::string& file)
    {
        // make_unique builds the new object before the old one is released, so a test that opens
        // more than once must reset settings itself first.
        settings = std::make_unique<CoreTest::ScopedConfig>(file);
        wxGetApp().SetComponentStore(new CComponentStore);
        wxGetApp().SetConfig(new CConfig);
        config = wxGetApp().GetConfig();
        config->ReadSettings();
    }
    ~ConfigListsTest() override
    {
        // The settings object goes before the store, and both go before the members: settings and
        // then plugins are destroyed only after this body has run.
        wxGetApp().SetConfig(nullptr);
        wxGetApp().SetComponentStore(nullptr);
    }
    /// The value at a full path of the configuration object ("<missing>" when absent).
    wxString Value(const wxString& path)
    {
        // Read returns false for an absent key, which keeps a missing key apart from one stored
        // with an empty value.
        wxString value;
        return wxConfigBase::Get()->Read(path, &value) ? value : wxString(wxS("<missing>"));
    }
    bool HasGroup(const wxString& path) { return wxConfigBase::Get()->HasGroup(path); }
    void ExpectAtRoot() { EXPECT_EQ(wxConfigBase::Get()->GetPath(), wxS("")) << "operations end at the root"; }

    ::Test::ScopedPlugins plugins{
        ::Test::ScopedPlugins::Files{{wxS("FixtureValid.so"), wxS("a.so")}, {wxS("FixtureNoCreate.so"), wxS("b.so")}}};
    std::unique_ptr<CoreTest::ScopedConfig> settings;
    // Borrowed from the application and set by Open; it must not be used after SetConfig(nullptr).
    CConfig* config = nullptr;
};

// Count is 3, but Calendar3 names the plug-in that makes no handler, so only two calendars are
// read. The NoCreate groups show what happens to data kept under a plug-in the calendar does not
// use. Home has no Enabled key, so a stray write to it can be noticed.
const std::string THREE_CALENDARS =
    "[Calendars]\nCount=3\n"
    "[Calendars/Calendar1]\nName=Home\nPlugin=Fixture\n"
    "[Calendars/Calendar2]\nName=Work\nPlugin=Fixture\nEnabled=0\nReadOnly=1\n"
    "SuppressAlarms=1\nVisualCategory=Business\n"
    "[Calendars/Calendar3]\nName=Lost\nPlugin=NoCreate\n"
    "[Fixture/Home]\nFile=home.ics\n[Fixture/Work]\nFile=work.ics\n"
    "[NoCreate/Work]\nKey=1\n[NoCreate/Home]\nKey=2\n"
    "[Hotkeys]\nCount=1\n[Hotkeys/Hotkey1]\nKeyCode=112\nModifier=3\nFunction=Hotkey_Show\n"
    "[ActiveSkins]\nCount=2\n[ActiveSkins/Window1]\nSkin=Shadow4\nName=Calendar\n"
    "[ActiveSkins/Window2]\nSkin=Shadow4\nName=Todo List\n";

// Builds the list WriteCalendars takes from the calendars that were read. Each id must have a
// handler in the store, since the pointer is used unchecked; a calendar without a handler, such as
// Lost, is not among the ids.
std::vector<CCalendarInfo> Infos(CConfig* config)
{
    std::vector<CCalendarInfo> infos;
    CComponentStore* store = wxGetApp().GetComponentStore();
    for (const wxString& id : config->CalendarIds)
    {
        CCalendarInfo info;
        info.name = id;
        info.handler = store->GetCalendar(id);
        info.plugin = info.handler->pluginName;
        info.enabled = info.handler->enabled;
        info.readOnly = info.handler->readOnly;
        info.suppressAlarms = info.handler->suppressAlarms;
        info.visualCategory = info.handler->visualCategory;
        infos.push_back(info);
    }
    return infos;
}

// The pointers lead into the given vector, so it must outlive the list and must not be resized in
// between. That is why a test erases entries before calling this.
std::vector<CCalendarInfo*> Pointers(std::vector<CCalendarInfo>& infos)
{
    std::vector<CCalendarInfo*> list;
    for (CCalendarInfo& info : infos) list.push_back(&info);
    return list;
}
} // namespace

TEST_F(ConfigListsTest, ReadingCreatesEachCalendarThroughItsPluginAndSkipsThoseWithout)
{
    ::Test::LogCapture log;
    // The log is captured before this call, since the warning about Lost is written while reading.
    Open(THREE_CALENDARS);
    EXPECT_EQ(config->CalendarIds, wxArrayString(wxSplit(wxS("Home,Work"), ',')));
    CCalendarHandler* work = wxGetApp().GetComponentStore()->GetCalendar(wxS("Work"));
    ASSERT_NE(work, nullptr);
    EXPECT_FALSE(work->enabled);
    EXPECT_TRUE(work->readOnly);
    EXPECT_TRUE(work->suppressAlarms);
    EXPECT_EQ(work->visualCategory, wxS("Business"));
    EXPECT_EQ(wxGetApp().GetComponentStore()->GetCalendar(wxS("Lost")), nullptr);
    EXPECT_NE(log.Text().find("WARNING: Unable to create handler for \"Lost\""), std::string::npos) << log.Text();

    // ASSERT ends the test if the size is wrong, so the indexing below stays in range.
    ASSERT_EQ(config->Hotkeys.size(), 1u);
    EXPECT_EQ(config->Hotkeys[0]->keyCode, 112);
    EXPECT_EQ(config->Hotkeys[0]->modifiers, 3);
    EXPECT_EQ(config->Hotkeys[0]->function, wxS("Hotkey_Show"));
    ASSERT_EQ(config->ActiveWindows.size(), 2u);
    EXPECT_EQ(config->ActiveWindows[1]->skin, wxS("Shadow4"));
    EXPECT_EQ(config->ActiveWindows[1]->name, wxS("Todo List"));
    ExpectAtRoot();
}

// Each row gives all three lists the same Count. With 2000000000 the read takes groups 1 and 2 and
// stops at the missing 3, so group 4 is not reached; with 1 it takes the first group only; with -5
// it takes none.
TEST_F(ConfigListsTest, ACountBeyondTheGroupsWrittenReadsOnlyTheGroupsUpToTheFirstGap)
{
    struct Case
    {
        const char* name;
        const char* count;                         ///< the Count of all three lists
        const char *calendars, *hotkeys, *windows; ///< the names read, comma-separated
    };
    // Each list has groups 1, 2 and 4 (3 is missing).
    const Case cases[] = {
        {"huge count", "2000000000", "Home,Work", "Hotkey_Show,Hotkey_Add", "Calendar,Todo List"},
        {"count below the groups", "1", "Home", "Hotkey_Show", "Calendar"},
        {"negative count", "-5", "", "", ""},
    };
    for (const Case& c : cases)
    {
        const std::string count = c.count;
        Open("[Calendars]\nCount=" + count +
             "\n[Calendars/Calendar1]\nName=Home\nPlugin=Fixture\n[Calendars/Calendar2]\nName=Work\nPlugin=Fixture\n"
             "[Calendars/Calendar4]\nName=Beyond\nPlugin=Fixture\n"
             "[Hotkeys]\nCount=" +
             count +
             "\n[Hotkeys/Hotkey1]\nFunction=Hotkey_Show\n[Hotkeys/Hotkey2]\nFunction=Hotkey_Add\n"
             "[Hotkeys/Hotkey4]\nFunction=Hotkey_Beyond\n"
             "[ActiveSkins]\nCount=" +
             count +
             "\n[ActiveSkins/Window1]\nSkin=Shadow4\nName=Calendar\n[ActiveSkins/Window2]\nSkin=Shadow4\nName=Todo "
             "List\n[ActiveSkins/Window4]\nSkin=Shadow4\nName=Beyond\n");
        wxArrayString hotkeys, windows;
        for (const auto& hotkey : config->Hotkeys) hotkeys.Add(hotkey->function);
        for (const auto& window : config->ActiveWindows) windows.Add(window->name);
        EXPECT_EQ(wxJoin(config->CalendarIds, ','), wxString(c.calendars)) << c.name;
        EXPECT_EQ(wxJoin(hotkeys, ','), wxString(c.hotkeys)) << c.name;
        EXPECT_EQ(wxJoin(windows, ','), wxString(c.windows)) << c.name;
        ExpectAtRoot();
        // Open runs once per row, so this row's objects go first, in the order the destructor
        // uses, and the settings file is released before the next one is made.
        wxGetApp().SetConfig(nullptr);
        wxGetApp().SetComponentStore(nullptr);
        settings.reset();
    }
}

TEST_F(ConfigListsTest, RemovingACalendarDeletesItsGroupsOfEveryPluginAndRenumbers)
{
    Open(THREE_CALENDARS);
    std::vector<CCalendarInfo> infos = Infos(config);
    infos.erase(infos.begin()); // "Home" goes
    // Work moves from Calendar2 to Calendar1 and takes its keys along. Count falls from 3 to 1
    // because Lost, having no handler, is not in the list either.
    config->WriteCalendars(Pointers(infos));
    EXPECT_FALSE(HasGroup(wxS("/Fixture/Home")));
    EXPECT_FALSE(HasGroup(wxS("/NoCreate/Home")));
    EXPECT_EQ(Value(wxS("/Fixture/Work/File")), wxS("work.ics"));
    EXPECT_EQ(Value(wxS("/NoCreate/Work/Key")), wxS("1"));
    EXPECT_EQ(Value(wxS("/Calendars/Count")), wxS("1"));
    EXPECT_EQ(Value(wxS("/Calendars/Calendar1/Name")), wxS("Work"));
    EXPECT_EQ(Value(wxS("/Calendars/Calendar1/Plugin")), wxS("Fixture"));
    EXPECT_EQ(Value(wxS("/Calendars/Calendar1/ReadOnly")), wxS("1"));
    EXPECT_EQ(Value(wxS("/Calendars/Calendar1/VisualCategory")), wxS("Business"));
    EXPECT_FALSE(HasGroup(wxS("/Calendars/Calendar2")));
    ExpectAtRoot();
}

TEST_F(ConfigListsTest, ACalendarKeptUnderAnotherCaseKeepsItsGroups)
{
    Open(THREE_CALENDARS);
    std::vector<CCalendarInfo> infos = Infos(config);
    // The comparison of the new names with the stored ones has to ignore case; otherwise Home
    // would count as removed and its plug-in groups would be deleted.
    infos[0].name = wxS("HOME");
    config->WriteCalendars(Pointers(infos));
    EXPECT_EQ(Value(wxS("/Fixture/Home/File")), wxS("home.ics"));
    EXPECT_EQ(Value(wxS("/Calendars/Count")), wxS("2"));
}

TEST_F(ConfigListsTest, EnablingFindsTheCalendarByItsExactName)
{
    Open(THREE_CALENDARS);
    // Here case matters, unlike in the comparison WriteCalendars makes: "work" matches no
    // calendar, so the stored 0 stays.
    config->WriteCalendarEnabled(wxS("work"), true);
    EXPECT_EQ(Value(wxS("/Calendars/Calendar2/Enabled")), wxS("0"));
    config->WriteCalendarEnabled(wxS("Work"), true);
    EXPECT_EQ(Value(wxS("/Calendars/Calendar2/Enabled")), wxS("1"));
    config->WriteCalendarEnabled(wxS("Nowhere"), false);
    // An unknown name must not fall back to another calendar. Calendar1 had no Enabled key to
    // begin with, so a write to it would show here.
    EXPECT_EQ(Value(wxS("/Calendars/Calendar1/Enabled")), wxS("<missing>"));
    ExpectAtRoot();
}

TEST_F(ConfigListsTest, HotkeysAndWindowsAreRewrittenAsAWhole)
{
    Open(THREE_CALENDARS);
    CHotkeyInfo key;
    key.keyCode = 65;
    key.modifiers = 2;
    key.function = wxS("Hotkey_Add");
    // The list holds the address of a local variable, so the call must neither delete the object
    // nor keep the pointer.
    config->WriteHotkeys({&key});
    EXPECT_EQ(Value(wxS("/Hotkeys/Count")), wxS("1"));
    EXPECT_EQ(Value(wxS("/Hotkeys/Hotkey1/Function")), wxS("Hotkey_Add"));
    EXPECT_EQ(config->Hotkeys[0]->function, wxS("Hotkey_Show")) << "memory changes with the next read";

    CActiveWindow window;
    window.skin = wxS("Other");
    window.name = wxS("Clock");
    config->WriteActiveSkins({&window});
    EXPECT_EQ(Value(wxS("/ActiveSkins/Count")), wxS("1"));
    EXPECT_FALSE(HasGroup(wxS("/ActiveSkins/Window2")));
    // Unlike the hot keys, the windows in memory change with the write itself: two become one with
    // no read in between.
    ASSERT_EQ(config->ActiveWindows.size(), 1u);
    EXPECT_EQ(config->ActiveWindows[0]->name, wxS("Clock"));
    ExpectAtRoot();
}

TEST_F(ConfigListsTest, VariablesLiveBelowTheSkinAndOptionallyTheWindow)
{
    Open("");
    CConfig::SetVariable(wxS("Shadow4"), wxEmptyString, wxS("Width"), wxS("80"));
    // The same variable name one level deeper, below the window's own group, so it must leave the
    // skin's 80 untouched.
    CConfig::SetVariable(wxS("Shadow4"), wxS("Calendar"), wxS("Width"), wxS("120"));
    EXPECT_EQ(Value(wxS("/Variables/Shadow4/Width")), wxS("80"));
    EXPECT_EQ(CConfig::GetVariable(wxS("Shadow4"), wxEmptyString, wxS("Width")), wxS("80"));
    EXPECT_EQ(CConfig::GetVariable(wxS("Shadow4"), wxS("Calendar"), wxS("Width")), wxS("120"));
    // A variable not set for a window reads as empty; it does not fall back to the skin's 80.
    EXPECT_EQ(CConfig::GetVariable(wxS("Shadow4"), wxS("Clock"), wxS("Width")), wxS(""));
    ExpectAtRoot();
}
