// Tests of the options dialog's Calendars page in a real dialog: the calendars listed, the rows of each
// setting type, rows rebuilt when the plug-in changes its settings, a calendar added through the wizard,
// copied, removed and moved, OK's writes in their order, and a calendar whose plug-in is missing kept as
// it was.
#include "dialogs/CalendarDialogsSupport.h"
#include "core/ConfigRecords.h"
#include "dialogs/DialogOptions.h"
#include "dialogs/WizardCalendar.h"
#include "data/PluginManager.h"
#include "windows/TestHost.h"

#include <wx/listbox.h>
#include <wx/modalhook.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/weakref.h>

#include <cstdlib>

namespace
{
using namespace CalendarDialogTest;

// These ids must equal the ones the page gives its controls: List, Grid, Enabled and the button
// presses find each control by its id alone.
constexpr int PAGE_LIST = 1201, PAGE_ADD = 1202, PAGE_REMOVE = 1203, PAGE_COPY = 1205, PAGE_UP = 1206, PAGE_DOWN = 1207,
              PAGE_GRID = 115;

/// Saves a picture of the screen into the folder SORVANDINE2_SHOTS names, when it names one.
void CalendarShot(const char* name)
{
    const char* folder = std::getenv("SORVANDINE2_SHOTS");
    // An unset and an empty variable both end here, so an ordinary run neither spends the waiting
    // time nor starts the import command.
    if (!folder || !*folder) return;
    ::Test::WaitFor([] { return false; }, 400);
    ::Test::CommandOutput(std::string("import -window root '") + folder + "/" + name + ".png'");
}

/// The names of the plug-ins the application loaded, for the settings' removal of calendars' groups.
class LoadedPluginNames : public CCalendarProvider
{
public:
    // Only the plug-in names are wanted from this provider. The handlers are made through the
    // store in SetUp, so a request to create one here is refused.
    bool CreateCalendar(const CCalendarInfo&) override { return false; }
    wxArrayString GetPluginNames() const override
    {
        wxArrayString names;
        // Without a plug-in manager the list comes back empty instead of failing.
        if (CPluginManager* plugins = wxGetApp().GetPluginManager())
            for (const auto& plugin : plugins->GetPlugins()) names.Add(plugin->name);
        return names;
    }
};

// The settings file holds three calendars, but the store gets handlers for two of them. The gap
// between file and store is what the tests lean on: Lost must never show on the page and yet must
// come through every OK unchanged.
class CalendarsPage : public CalendarFixture
{
protected:
    // The order counts: the file is written and flushed first, then the snapshot of Lost is taken,
    // then the provider is set, and last the handlers are created, so that they find their
    // settings in place.
    void SetUp() override
    {
        wxConfigBase& config = m_Settings.Config();
        // Home, a calendar whose plug-in is missing, and Work, as a refresh read them.
        const struct
        {
            const wxChar* name;
            const wxChar* plugin;
        } calendars[] = {{wxS("Home"), SETTINGS_FIXTURE.wc_str()},
                         {wxS("Lost"), wxS("Missing")},
                         {wxS("Work"), SETTINGS_FIXTURE.wc_str()}};
        // This must match the number of entries in the array above, because FileCalendars reads
        // exactly as many groups as Count says.
        config.Write(wxS("/Calendars/Count"), 3L);
        long number = 0;
        for (const auto& calendar : calendars)
        {
            // The number goes up before it is used, so the groups run from Calendar1 to Calendar3.
            // Number 2 is therefore Lost, the one calendar written as read only and with the
            // category Travel.
            const wxString group = wxString::Format(wxS("/Calendars/Calendar%ld/"), ++number);
            config.Write(group + wxS("Name"), calendar.name);
            config.Write(group + wxS("Plugin"), calendar.plugin);
            config.Write(group + wxS("Enabled"), true);
            config.Write(group + wxS("ReadOnly"), number == 2);
            config.Write(group + wxS("SuppressAlarms"), false);
            config.Write(group + wxS("VisualCategory"), number == 2 ? wxS("Travel") : wxS(""));
        }
        // A calendar's own settings lie under its plug-in's name and then its own, here Missing
        // and Lost, apart from the numbered entry in the list.
        config.Write(wxS("/Missing/Lost/Account"), wxS("lost@example.org"));
        config.Write(wxS("/Missing/Lost/Token"), wxS("rs:c2VjcmV0"));
        config.Write(SETTINGS_FIXTURE + wxS("/Home/Title"), wxS("Home title"));
        config.Write(SETTINGS_FIXTURE + wxS("/Home/Secret"), wxS("pw"));
        // Two tags are stored, yet EachSettingTypeGetsItsRow expects just green in the row, so
        // purple stands for a stored value that the row does not show.
        config.Write(SETTINGS_FIXTURE + wxS("/Home/Tags"), wxS("purple;green"));
        config.Write(SETTINGS_FIXTURE + wxS("/Work/Title"), wxS("Work title"));
        config.Flush();
        m_LostBefore = FileGroup("Missing/Lost");
        // An empty snapshot would make the later comparisons pass even if the group had been lost,
        // so the set-up stops here in that case.
        ASSERT_NE(m_LostBefore, "");

        m_App.Config().SetCalendarProvider(&m_Provider);
        // Lost is left out on purpose: it gets no handler and no entry in CalendarIds, just as if
        // its plug-in could not be loaded.
        for (const wxChar* id : {wxS("Home"), wxS("Work")})
        {
            CCalendarHandler* handler = m_App.Store().CreateCalendar(id, SETTINGS_FIXTURE);
            ASSERT_NE(handler, nullptr);
            m_App.Config().CalendarIds.Add(id);
        }
        // These two values differ from the file, which has SuppressAlarms false for Home and no
        // category for Work. A test that sees true or Business thus knows that the value came from
        // the handler and not from the file.
        m_App.Store().GetCalendar(wxS("Home"))->suppressAlarms = true;
        m_App.Store().GetCalendar(wxS("Work"))->visualCategory = wxS("Business");
    }
    // OK may already have destroyed the dialog. The weak reference is null once it is deleted, and
    // the pending list tells whether it is waiting for deletion, so Destroy is not called twice.
    // The idle pass then deletes it, before the provider it may use is taken away.
    void TearDown() override
    {
        if (m_Dialog && !wxPendingDelete.Member(m_Dialog.get())) m_Dialog->Destroy();
        wxTheApp->ProcessIdle();
        m_App.Config().SetCalendarProvider(nullptr);
    }

    // The dialog is shown without a modal loop, so the test keeps control and can drive it. The
    // services point to members of the fixture, which outlive the dialog because TearDown destroys
    // it. The fixture keeps only a weak reference.
    CDialogOptions* Open()
    {
        m_Services.context = &m_Context;
        m_Services.plugins = wxGetApp().GetPluginManager();
        m_Dialog = new CDialogOptions(m_Services);
        m_Dialog->Show();
        m_Dialog->ShowPage(CDialogOptions::PAGE_CALENDARS);
        return m_Dialog;
    }
    // The cast gives null both when no window has the id and when it is of another class. The
    // first test asserts that List and Grid are not null; the others rely on it.
    wxListBox* List() { return wxDynamicCast(m_Dialog->FindWindow(PAGE_LIST), wxListBox); }
    wxPropertyGrid* Grid() { return wxDynamicCast(m_Dialog->FindWindow(PAGE_GRID), wxPropertyGrid); }
    wxArrayString Names() { return List()->GetStrings(); }
    // SetSelection sends no event when called from code, so the event a click would cause is built
    // and sent by hand. Without it the grid and the buttons would not follow the new selection.
    void Select(int row)
    {
        List()->SetSelection(row);
        wxCommandEvent selected(wxEVT_LISTBOX, PAGE_LIST);
        selected.SetEventObject(List());
        selected.SetInt(row);
        List()->GetEventHandler()->ProcessEvent(selected);
    }
    // Null means that the grid has no such row. Look the row up again after each Change instead of
    // keeping the pointer, since a rebuild replaces the rows.
    wxPGProperty* Row(const wxString& name) { return Grid()->GetPropertyByName(name); }
    /// Changes a row as the user does; the page hears of it. Pending rebuilds run afterwards.
    void Change(const wxString& name, const wxVariant& value)
    {
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_NE(Row(name), nullptr) << ::Test::Text(name);
        // ChangePropertyValue sends the grid's change event, which SetPropertyValue does not, and
        // so the page learns of the edit.
        Grid()->ChangePropertyValue(name, value);
        ::Test::WaitFor([] { return false; }, 100);
    }
    /// Presses Copy and answers the name prompt with each of the names in turn, as the user types them.
    void CopyAs(const std::vector<wxString>& names)
    {
        // A modal hook is asked before any modal dialog appears. Any result but wxID_NONE becomes
        // the result of ShowModal and the dialog is never shown, so the prompt can be answered
        // without a nested event loop.
        class Prompt : public wxModalDialogHook
        {
        public:
            Prompt(const std::vector<wxString>& names, std::vector<std::string>& proposed)
                : m_Names(names), m_Proposed(proposed)
            {
                // The hook is active for the lifetime of the local object, that is, until CopyAs
                // returns; the destructor takes it out again.
                Register();
            }
            ~Prompt() override { Unregister(); }
            int Enter(wxDialog* dialog) override
            {
                auto* prompt = dynamic_cast<wxTextEntryDialog*>(dialog);
                // Other dialogs are let through and open as usual.
                if (!prompt) return wxID_NONE;
                // The proposal is noted before it is overwritten, and also for a prompt that is
                // then cancelled.
                m_Proposed.push_back(::Test::Text(prompt->GetValue()));
                // When the names run out the prompt is cancelled, so a page that asks again after
                // a refused name comes to an end instead of asking forever.
                if (m_Next >= m_Names.size()) return wxID_CANCEL;
                prompt->SetValue(m_Names[m_Next++]);
                return wxID_OK;
            }
            void Exit(wxDialog*) override {}
            size_t m_Next = 0;

        private:
            std::vector<wxString> m_Names;
            std::vector<std::string>& m_Proposed;
        } prompt(names, m_Proposed);
        CalendarPress(m_Dialog, PAGE_COPY);
        // This proves that the prompt came at least once for each name. One prompt more would be
        // cancelled and show only in m_Proposed.
        EXPECT_EQ(prompt.m_Next, names.size());
    }
    bool Enabled(int id) { return m_Dialog->FindWindow(id)->IsEnabled(); }
    /// The calendars of the settings file in order: "name|plugin|enabled|readOnly|suppress|category".
    std::vector<std::string> FileCalendars()
    {
        std::vector<std::string> rows;
        wxConfigBase& config = m_Settings.Config();
        // A missing count reads as 0 and gives an empty list.
        const long count = config.Read(wxS("/Calendars/Count"), 0L);
        for (long i = 1; i <= count; ++i)
        {
            const wxString group = wxString::Format(wxS("/Calendars/Calendar%ld/"), i);
            // A question mark stands for a missing key, which keeps it apart from an empty value.
            // Booleans are read as text, so Home from SetUp gives "Home|Settings fixture|1|0|0|",
            // with nothing after the last bar for its empty category.
            rows.push_back(::Test::Text(config.Read(group + wxS("Name"), wxS("?")) + wxS("|") +
                                        config.Read(group + wxS("Plugin"), wxS("?")) + wxS("|") +
                                        config.Read(group + wxS("Enabled"), wxS("?")) + wxS("|") +
                                        config.Read(group + wxS("ReadOnly"), wxS("?")) + wxS("|") +
                                        config.Read(group + wxS("SuppressAlarms"), wxS("?")) + wxS("|") +
                                        config.Read(group + wxS("VisualCategory"), wxS("?"))));
        }
        return rows;
    }

    LoadedPluginNames m_Provider;
    WindowTest::AppContext m_Context;
    COptionsServices m_Services;
    wxWeakRef<CDialogOptions> m_Dialog; ///< null once the dialog is deleted
    // The text of Lost's settings group as SetUp left it, compared again after OK.
    std::string m_LostBefore;
    std::vector<std::string> m_Proposed; ///< what the name prompt offered, each time it came
};

// With nothing selected only Add makes sense. With two calendars, row 0 can only go down and row 1
// can only go up.
TEST_F(CalendarsPage, ListsTheCalendarsWithHandlersAndStartsWithNothingSelected)
{
    Open();
    ASSERT_NE(List(), nullptr);
    ASSERT_NE(Grid(), nullptr);
    EXPECT_EQ(::Test::Text(wxJoin(Names(), ',')), "Home,Work");
    EXPECT_EQ(Grid()->GetName(), wxS("wxPropertyGrid"));
    EXPECT_FALSE(Grid()->IsEnabled());
    EXPECT_EQ(Grid()->GetRoot()->GetChildCount(), 0u);
    for (int id : {PAGE_REMOVE, PAGE_COPY, PAGE_UP, PAGE_DOWN}) EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(PAGE_ADD));

    Select(0);
    EXPECT_TRUE(Grid()->IsEnabled());
    EXPECT_TRUE(Enabled(PAGE_REMOVE) && Enabled(PAGE_COPY));
    EXPECT_FALSE(Enabled(PAGE_UP));
    EXPECT_TRUE(Enabled(PAGE_DOWN));
    Select(1);
    EXPECT_TRUE(Enabled(PAGE_UP));
    EXPECT_FALSE(Enabled(PAGE_DOWN));
    CalendarShot("calendars-page");
}

TEST_F(CalendarsPage, EachSettingTypeGetsItsRow)
{
    Open();
    Select(0);
    EXPECT_TRUE(Row(wxS("Common")) && Row(wxS("Common"))->IsCategory());
    // The double negation passes when the row is ticked.
    EXPECT_FALSE(Row(wxS("Enabled"))->GetValue().GetBool() == false);
    // The file says false here; true is the value SetUp put on the handler.
    EXPECT_TRUE(Row(wxS("Suppress alarms"))->GetValue().GetBool());
    EXPECT_FALSE(Row(wxS("Read only"))->GetValue().GetBool());
    ASSERT_TRUE(Row(SETTINGS_FIXTURE) && Row(SETTINGS_FIXTURE)->IsCategory());

    // The values are the texts shown in the grid. Settings that SetUp did not write show their
    // defaults, and the two stars for Secret match the two characters of "pw".
    const struct
    {
        const wxChar* row;
        wxClassInfo* kind;
        const char* value;
    } rows[] = {
        {wxS("Title"), wxCLASSINFO(wxStringProperty), "Home title"},
        {wxS("Mail"), wxCLASSINFO(wxStringProperty), ""},
        {wxS("First file"), wxCLASSINFO(wxFileProperty), ""},
        {wxS("Second file"), wxCLASSINFO(wxFileProperty), ""},
        {wxS("Secret"), wxCLASSINFO(wxStringProperty), "**"},
        {wxS("Mode"), wxCLASSINFO(wxEnumProperty), "Simple"},
        {wxS("Level"), wxCLASSINFO(wxEnumProperty), "Low"},
        {wxS("Tags"), wxCLASSINFO(wxMultiChoiceProperty), "\"green\""},
        {wxS("Count"), wxCLASSINFO(wxIntProperty), "0"},
        {wxS("Flag"), wxCLASSINFO(wxBoolProperty), "False"},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(::Test::Text(r.row));
        wxPGProperty* row = Row(r.row);
        ASSERT_NE(row, nullptr);
        // IsKindOf also accepts a class derived from the expected one; on failure the message
        // names the actual class.
        EXPECT_TRUE(row->IsKindOf(r.kind)) << row->GetClassInfo()->GetClassName();
        EXPECT_EQ(row->GetParent(), Row(SETTINGS_FIXTURE));
        EXPECT_EQ(::Test::Text(row->GetValueAsString()), r.value);
    }
    // The password is masked: the row shows stars, the value stays.
    EXPECT_EQ(::Test::Text(Row(wxS("Secret"))->GetValue().GetString()), "pw");
    EXPECT_EQ(::Test::Text(Row(wxS("Title"))->GetValueAsString()), "Home title") << "only the password is masked";
    // Two levels belong to the mode at the start. The next test changes Mode and expects three.
    EXPECT_EQ(Row(wxS("Level"))->GetChoices().GetCount(), 2u);
}

TEST_F(CalendarsPage, ChangesReachTheSettingsAndTheRowsFollowThePlugin)
{
    Open();
    Select(0);
    Change(wxS("Title"), wxS("Renamed"));
    // Exactly one call for one edit: the plug-in hears of the change at once, before OK.
    EXPECT_EQ(Calls("changed"), std::vector<std::string>{"changed Home Title"});
    Change(wxS("Mode"), 1L);
    // The plug-in offered other levels and chose one: the rows were built again from the settings.
    ASSERT_NE(Row(wxS("Level")), nullptr);
    // There were two choices before Mode changed. The level the plug-in chose, shown as "Louder",
    // is stored as 2 at OK.
    EXPECT_EQ(Row(wxS("Level"))->GetChoices().GetCount(), 3u);
    EXPECT_EQ(::Test::Text(Row(wxS("Level"))->GetValueAsString()), "Louder");
    EXPECT_EQ(::Test::Text(Row(wxS("Title"))->GetValueAsString()), "Renamed") << "edits survive the rebuild";
    // The order of the array is kept in the file, where the tags are joined as "red;blue".
    wxArrayString tags;
    tags.Add(wxS("red"));
    tags.Add(wxS("blue"));
    Change(wxS("Tags"), tags);
    Change(wxS("Flag"), true);
    Change(wxS("Count"), 7L);
    Change(wxS("Read only"), true);
    Change(wxS("Visual category"), wxS("My own"));
    // Home still has edits that are not saved when the selection moves to Work. The checks after
    // OK show that both calendars' edits are written, not just those of the one shown.
    Select(1);
    Change(wxS("Visual category"), wxS("Travel"));
    CalendarPress(m_Dialog, wxID_OK);

    EXPECT_EQ(::Test::Text(m_Settings.Read(SETTINGS_FIXTURE + wxS("/Home/Title"))), "Renamed");
    EXPECT_EQ(::Test::Text(m_Settings.Read(SETTINGS_FIXTURE + wxS("/Home/Mode"))), "1");
    EXPECT_EQ(::Test::Text(m_Settings.Read(SETTINGS_FIXTURE + wxS("/Home/Level"))), "2");
    EXPECT_EQ(::Test::Text(m_Settings.Read(SETTINGS_FIXTURE + wxS("/Home/Tags"))), "red;blue");
    EXPECT_EQ(::Test::Text(m_Settings.Read(SETTINGS_FIXTURE + wxS("/Home/Flag"))), "1");
    EXPECT_EQ(::Test::Text(m_Settings.Read(SETTINGS_FIXTURE + wxS("/Home/Count"))), "7");
    EXPECT_EQ(::Test::Text(m_Settings.Read(SETTINGS_FIXTURE + wxS("/Home/Secret"))), "pw");
    // In Home's entry the first 1 is Enabled as it was, the second is Read only from the edit, and
    // the third is the suppressed alarms from the handler. Lost keeps its second place.
    const std::vector<std::string> expected = {"Home|Settings fixture|1|1|1|My own", "Lost|Missing|1|1|0|Travel",
                                               "Work|Settings fixture|1|0|0|Travel"};
    EXPECT_EQ(FileCalendars(), expected);
}

TEST_F(CalendarsPage, OkWritesTheListFirstThenEachHandlerInRowOrderAndKeepsTheUnloadedCalendar)
{
    Open();
    Select(1);
    CalendarPress(m_Dialog, PAGE_UP);
    EXPECT_EQ(::Test::Text(wxJoin(Names(), ',')), "Work,Home");
    // The selection follows the calendar that moved, so Up is now disabled for it.
    EXPECT_EQ(List()->GetSelection(), 0);
    EXPECT_FALSE(Enabled(PAGE_UP));
    // Down and then Up cancel each other out, so the order must be the same as after the first Up.
    CalendarPress(m_Dialog, PAGE_DOWN);
    CalendarPress(m_Dialog, PAGE_UP);
    EXPECT_EQ(::Test::Text(wxJoin(Names(), ',')), "Work,Home");
    CalendarPress(m_Dialog, wxID_OK);

    // The word "listed" records that the calendar was already in the written list when its handler
    // was applied. Handlers are applied in the order of the rows, and Lost, having none, does not
    // appear.
    const std::vector<std::string> applied = {"apply Work listed", "apply Home listed"};
    EXPECT_EQ(Calls("apply"), applied);
    // The moved calendars trade places around Lost: Work takes the first place and Home the third,
    // while Lost stays second.
    const std::vector<std::string> expected = {"Work|Settings fixture|1|0|0|Business", "Lost|Missing|1|1|0|Travel",
                                               "Home|Settings fixture|1|0|1|"};
    EXPECT_EQ(FileCalendars(), expected);
    EXPECT_EQ(FileGroup("Missing/Lost"), m_LostBefore) << "the settings of a calendar not loaded stay as they were";
    EXPECT_TRUE(Calls("delete").empty()) << "the store's handlers are not the dialog's";
}

TEST_F(CalendarsPage, RemovingDropsTheCalendarAndItsSettingsAtOk)
{
    Open();
    Select(1);
    CalendarPress(m_Dialog, PAGE_REMOVE);
    EXPECT_EQ(::Test::Text(wxJoin(Names(), ',')), "Home");
    // Removing leaves nothing selected, so the grid is disabled until a row is chosen again.
    EXPECT_FALSE(Grid()->IsEnabled());
    Select(0);
    EXPECT_FALSE(Enabled(PAGE_UP));
    EXPECT_FALSE(Enabled(PAGE_DOWN)) << "one calendar cannot move";
    CalendarPress(m_Dialog, wxID_OK);
    // Lost moves from the third row of the old count to a list of two, still behind Home. It must
    // not be dropped along with Work.
    const std::vector<std::string> expected = {"Home|Settings fixture|1|0|1|", "Lost|Missing|1|1|0|Travel"};
    EXPECT_EQ(FileCalendars(), expected);
    EXPECT_FALSE(m_Settings.Config().HasGroup(SETTINGS_FIXTURE + wxS("/Work")));
    EXPECT_EQ(FileGroup("Missing/Lost"), m_LostBefore);
}

TEST_F(CalendarsPage, ACopyCarriesTheValuesEditedSoFarUnderANewName)
{
    Open();
    Select(0);
    // None of these edits is saved yet, so a copy that shows them must have taken them from the
    // page and not from the file.
    Change(wxS("Title"), wxS("Not applied yet"));
    Change(wxS("Read only"), true);
    Change(wxS("Visual category"), wxS("Travel"));
    // "home" is taken (names compare without case), so the prompt comes again; then a free name.
    CopyAs({wxS("home"), wxS("Home copy")});
    // The second prompt starts with the refused name, so the user can correct it instead of typing
    // it anew.
    const std::vector<std::string> proposed = {"Copy of Home", "home"};
    EXPECT_EQ(m_Proposed, proposed);
    // The list grows across calls of CopyAs, so it is emptied once it has been checked.
    m_Proposed.clear();
    ASSERT_EQ(m_Messages.Messages().size(), 1u);
    EXPECT_EQ(::Test::Text(m_Messages.Messages()[0].header), "Choose another name.");
    EXPECT_EQ(::Test::Text(m_Messages.Messages()[0].text), "A calendar called \"home\" already exists.");
    EXPECT_EQ(::Test::Text(wxJoin(Names(), ',')), "Home,Work,Home copy");
    EXPECT_EQ(List()->GetSelection(), 2);
    EXPECT_EQ(::Test::Text(Row(wxS("Title"))->GetValueAsString()), "Not applied yet");
    EXPECT_TRUE(Row(wxS("Read only"))->GetValue().GetBool());
    EXPECT_TRUE(Row(wxS("Suppress alarms"))->GetValue().GetBool());
    EXPECT_EQ(::Test::Text(Row(wxS("Visual category"))->GetValueAsString()), "") << "a copy starts without";

    // Names that cannot be used: an error each, and no copy.
    for (const wxChar* name : {wxS("a/b"), wxS(".."), wxS("")})
    {
        SCOPED_TRACE(::Test::Text(name));
        // The messages add up over the whole test, so each name is checked against the count just
        // before it.
        const size_t before = m_Messages.Messages().size();
        CopyAs({name});
        ASSERT_EQ(m_Messages.Messages().size(), before + 1);
        EXPECT_EQ(::Test::Text(m_Messages.Messages().back().header), "Unable to create the calendar!");
        EXPECT_EQ(Names().size(), 3u);
    }
    // Message 0 is the name already taken, so 1 belongs to "a/b", 2 to ".." and 3 to the empty
    // name.
    EXPECT_EQ(::Test::Text(m_Messages.Messages()[1].text), "It's not allowed to use the '/'-character in the name.");
    EXPECT_EQ(::Test::Text(m_Messages.Messages()[3].text), "You must give a name for the calendar.");

    CalendarPress(m_Dialog, wxID_OK);
    EXPECT_EQ(::Test::Text(m_Settings.Read(SETTINGS_FIXTURE + wxS("/Home copy/Title"))), "Not applied yet");
    EXPECT_EQ(::Test::Text(m_Settings.Read(SETTINGS_FIXTURE + wxS("/Home/Title"))), "Not applied yet");
    // The copy takes enabled, read only and suppressed alarms from the source, but its category is
    // empty although Home was set to Travel.
    EXPECT_EQ(FileCalendars().back(), "Home copy|Settings fixture|1|1|1|");
    // The closed dialog is deleted in idle time, and the handler it owns for the copy goes with
    // it. Without this call the delete might not be recorded yet.
    wxTheApp->ProcessIdle();
    EXPECT_EQ(Calls("delete"), std::vector<std::string>{"delete Home copy"}) << "the dialog's own handler goes";
}

TEST_F(CalendarsPage, ACopyWithAShorterOrLongerListTakesTheValuesBothHave)
{
    Open();
    Select(0);
    Change(wxS("Title"), wxS("Edited"));
    Change(wxS("Secret"), wxS("edited secret"));
    // The copy's list ends after three settings: the values stop there.
    CopyAs({wxS("Short copy")});
    ASSERT_EQ(Names().size(), 3u);
    EXPECT_EQ(::Test::Text(Row(wxS("Title"))->GetValueAsString()), "Edited");
    // Secret comes after the first three settings, so the short copy has no row for it and the
    // edited secret is not carried over.
    EXPECT_EQ(Row(wxS("Secret")), nullptr);
    // Copied back from the short list: the first three settings come from it, the rest are the copy's own.
    Change(wxS("Title"), wxS("From the short one"));
    CopyAs({wxS("Long again")});
    ASSERT_EQ(Names().size(), 4u);
    EXPECT_EQ(::Test::Text(Row(wxS("Title"))->GetValueAsString()), "From the short one");
    ASSERT_NE(Row(wxS("Secret")), nullptr);
    // The edited secret was lost on the way through the short list, so "pw" is expected and not
    // the text typed into Home.
    EXPECT_EQ(::Test::Text(Row(wxS("Secret"))->GetValue().GetString()), "pw") << "the source's handler holds pw";
}

TEST_F(CalendarsPage, ACalendarAddedThroughTheWizardIsWrittenAtOk)
{
    Open();
    // Set by the first step below and used by the later ones, which run while the wizard is open
    // inside the press of Add.
    CWizardCalendar* wizard = nullptr;
    const auto field = [&](size_t index)
    {
        const auto& controls = wizard->GetSettingsPage()->GetControls();
        // Null for an index past the end and for a control that is not a text field. The second
        // step uses this to find out whether the settings page has been filled.
        return index < controls.size() ? dynamic_cast<wxTextCtrl*>(controls[index]) : nullptr;
    };
    CalendarWhileModal([&] { CalendarPress(m_Dialog, PAGE_ADD); },
                       {[&]
                        {
                            wizard = CalendarOpenWindow<CWizardCalendar>();
                            // A step returns false while the window or page it needs is not ready,
                            // and acts only once it is.
                            if (!wizard || !wizard->IsModal()) return false;
                            // The radio button is found by the plug-in's name, because its place
                            // depends on which plug-ins are loaded.
                            const int index = wizard->GetTypePage()->GetPluginNames().Index(SETTINGS_FIXTURE);
                            EXPECT_NE(index, wxNOT_FOUND);
                            wizard->GetTypePage()->GetRadioBox()->SetSelection(index);
                            CalendarShot("wizard-type");
                            CalendarPress(wizard, wxID_FORWARD);
                            return true;
                        },
                        [&]
                        {
                            // Field 4 is the last one needed, so once it exists the earlier ones
                            // do too. Field 3 is left as it is.
                            if (!field(4)) return false;
                            field(0)->SetValue(wxS("Team"));
                            field(1)->SetValue(wxS("team@example.org"));
                            field(2)->SetValue(m_Dir / wxS("team.ics"));
                            field(4)->SetValue(wxS("hush"));
                            CalendarShot("wizard-settings");
                            CalendarPress(wizard, wxID_FORWARD);
                            return true;
                        },
                        [&]
                        {
                            if (wizard->GetCurrentPage() != wizard->GetNamePage()) return false;
                            // A name the page's calendar that is not shown already has.
                            wizard->GetNamePage()->GetNameField()->SetValue(wxS("lost"));
                            CalendarPress(wizard, wxID_FORWARD);
                            return true;
                        },
                        [&]
                        {
                            // The refused name must leave the wizard on the name page, where a
                            // free name can then be given.
                            if (wizard->GetCurrentPage() != wizard->GetNamePage()) return false;
                            wizard->GetNamePage()->GetNameField()->SetValue(wxS("Team"));
                            CalendarShot("wizard-name");
                            CalendarPress(wizard, wxID_FORWARD);
                            return true;
                        }});
    ASSERT_EQ(m_Messages.Messages().size(), 1u);
    EXPECT_EQ(::Test::Text(m_Messages.Messages()[0].header), "The calendar with the same name already exists.");
    EXPECT_EQ(::Test::Text(wxJoin(Names(), ',')), "Home,Work,Team");
    EXPECT_EQ(List()->GetSelection(), 2);
    EXPECT_EQ(::Test::Text(Row(wxS("Title"))->GetValueAsString()), "Team");
    EXPECT_TRUE(Row(wxS("Enabled"))->GetValue().GetBool());
    // The wizard's handler works under the name Dummy until the calendar gets its own, and no
    // settings group of that name may remain.
    EXPECT_FALSE(m_Settings.Config().HasGroup(SETTINGS_FIXTURE + wxS("/Dummy")));
    CalendarShot("calendars-page-added");

    CalendarPress(m_Dialog, wxID_OK);
    // Dummy was applied while the wizard ran, before the calendar was in any list. The other three
    // come from OK, in the order of the rows.
    const std::vector<std::string> applied = {"apply Dummy unlisted", "apply Home listed", "apply Work listed",
                                              "apply Team listed"};
    EXPECT_EQ(Calls("apply"), applied);
    EXPECT_EQ(FileCalendars().back(), "Team|Settings fixture|1|0|0|");
    EXPECT_EQ(::Test::Text(m_Settings.Read(SETTINGS_FIXTURE + wxS("/Team/Mail"))), "team@example.org");
    EXPECT_FALSE(m_Settings.Config().HasGroup(SETTINGS_FIXTURE + wxS("/Dummy")));
    wxTheApp->ProcessIdle();
    // Only the handler made by the wizard belongs to the dialog. Those of Home and Work belong to
    // the store and must not appear here.
    EXPECT_EQ(Calls("delete"), std::vector<std::string>{"delete Team"});
}

// The wizard is cancelled on the settings page, before a name is given, so its handler is still
// called Dummy when it is deleted. The delete is expected at once, with the options dialog still
// open.
TEST_F(CalendarsPage, CancellingTheWizardAddsNothingAndDeletesItsHandler)
{
    Open();
    CalendarWhileModal([&] { CalendarPress(m_Dialog, PAGE_ADD); },
                       {[&]
                        {
                            // Each step looks the wizard up again, so no pointer is carried from
                            // one step to the next.
                            auto* wizard = CalendarOpenWindow<CWizardCalendar>();
                            if (!wizard || !wizard->IsModal()) return false;
                            wizard->GetTypePage()->GetRadioBox()->SetSelection(
                                wizard->GetTypePage()->GetPluginNames().Index(SETTINGS_FIXTURE));
                            CalendarPress(wizard, wxID_FORWARD);
                            return true;
                        },
                        [&]
                        {
                            auto* wizard = CalendarOpenWindow<CWizardCalendar>();
                            if (!wizard || wizard->GetCurrentPage() != wizard->GetSettingsPage()) return false;
                            CalendarPress(wizard, wxID_CANCEL);
                            return true;
                        }});
    EXPECT_EQ(Names().size(), 2u);
    EXPECT_EQ(Calls("delete"), std::vector<std::string>{"delete Dummy"});
}
} // namespace
