// Tests of the new-calendar wizard in a real window: the types offered, the settings page built from the
// plug-in's descriptors, what Back and Next keep, a new handler for a new type, the checks of the file,
// e-mail and name fields, Browse, and the settings written under the temporary id removed at the end.
#include "dialogs/CalendarDialogsSupport.h"
#include "core/ConfigRecords.h"
#include "dialogs/WizardCalendar.h"

#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

#include <memory>

namespace
{
using namespace CalendarDialogTest;

// Drives the wizard mostly without a modal loop: the tests choose a type, move with ShowPage,
// which runs the same page checks as the buttons, and fill the fields directly. Settings, messages
// and the plug-in's recorded calls come from the base fixture and add up over the whole test.
class CalendarWizard : public CalendarFixture
{
protected:
    // Two of the program's plug-ins join the fixture plug-in, so that there is a second type to
    // change to and one that the list of types must leave out.
    CalendarWizard() : CalendarFixture({wxS("IcsFilePlugin.so"), wxS("KeyFilePlugin.so")}) {}

    // The wizard has no parent window. The calendars are those whose names are taken; they are
    // passed as pointers, so the tests declare them before the wizard.
    std::unique_ptr<CWizardCalendar> Make(const std::vector<CCalendarInfo*>& calendars = {})
    {
        return std::make_unique<CWizardCalendar>(nullptr, wxGetApp().GetPluginManager(), &m_App.Config(), calendars);
    }
    static void Choose(CWizardCalendar& wizard, const wxString& plugin)
    {
        // The position in the list of names is also the position in the radio box. A failed check
        // ends this helper alone, not the calling test.
        const int index = wizard.GetTypePage()->GetPluginNames().Index(plugin);
        ASSERT_NE(index, wxNOT_FOUND) << ::Test::Text(plugin);
        // SetSelection sends no event, so the choice takes effect when the wizard moves on to the
        // settings page.
        wizard.GetTypePage()->GetRadioBox()->SetSelection(index);
    }
    /// The text field of the index-th setting shown.
    static wxTextCtrl* Field(CWizardCalendar& wizard, size_t index)
    {
        const auto& controls = wizard.GetSettingsPage()->GetControls();
        // Null for an index past the end as well as for a control that is no text field. The modal
        // tests rely on this to wait until the settings page has been built.
        return index < controls.size() ? dynamic_cast<wxTextCtrl*>(controls[index]) : nullptr;
    }
    /// Fills the fixture's settings page with values that pass its checks.
    static void FillValid(CWizardCalendar& wizard)
    {
        // The indexes follow the order of the plug-in's settings: title, e-mail address, two files
        // and password. The tests read the title and the password back from the handler later.
        Field(wizard, 0)->SetValue(wxS("Team"));
        Field(wizard, 1)->SetValue(wxS("team@example.org"));
        Field(wizard, 2)->SetValue(wxS("/tmp/one.ics"));
        Field(wizard, 3)->SetValue(wxS("/tmp/two.ics"));
        Field(wizard, 4)->SetValue(wxS("hush"));
    }
    bool GroupExists(const wxString& group) { return m_Settings.Config().HasGroup(group); }
    std::vector<wxString> MessageTexts() const
    {
        std::vector<wxString> texts;
        for (const MessageRequest& message : m_Messages.Messages())
            texts.push_back(message.text.empty() ? message.header : message.header + wxS("\n") + message.text);
        return texts;
    }
};

// The page's controls are held in the order of the plug-in's settings, and that order is what the
// other tests use to find a field by its index.
TEST_F(CalendarWizard, OffersThePluginsThatReadAndBuildsTheFixturesSettingsInOrder)
{
    auto wizard = Make();
    const wxArrayString& names = wizard->GetTypePage()->GetPluginNames();
    EXPECT_NE(names.Index(wxS("iCalendar Format")), wxNOT_FOUND);
    EXPECT_NE(names.Index(SETTINGS_FIXTURE), wxNOT_FOUND);
    EXPECT_EQ(names.Index(wxS("Sorvandine Ini Format")), wxNOT_FOUND) << "the importer cannot read calendars";
    EXPECT_EQ(wizard->GetTypePage()->GetRadioBox()->GetCount(), names.size());

    Choose(*wizard, SETTINGS_FIXTURE);
    // The second argument says that the move is forward. Moving forward from the type page creates
    // the handler and builds the controls; the result is false when a page refuses the move.
    ASSERT_TRUE(wizard->ShowPage(wizard->GetSettingsPage(), true));
    CCalendarHandler* handler = wizard->GetSettingsPage()->GetHandler();
    ASSERT_NE(handler, nullptr);
    // A temporary id, used until the name page supplies the real one.
    EXPECT_EQ(::Test::Text(handler->id), "Dummy");
    EXPECT_EQ(Calls("start"), std::vector<std::string>{"start Dummy"});

    // One entry per setting marked for the wizard: text, e-mail, two files, password, two choices and a
    // multiple choice, which has no control here.
    const auto& controls = wizard->GetSettingsPage()->GetControls();
    ASSERT_EQ(controls.size(), 8u);
    for (size_t i = 0; i < 5; ++i) EXPECT_NE(Field(*wizard, i), nullptr) << i;
    EXPECT_TRUE(Field(*wizard, 4)->HasFlag(wxTE_PASSWORD));
    EXPECT_FALSE(Field(*wizard, 0)->HasFlag(wxTE_PASSWORD));
    auto* mode = dynamic_cast<wxComboBox*>(controls[5]);
    auto* level = dynamic_cast<wxComboBox*>(controls[6]);
    ASSERT_NE(mode, nullptr);
    ASSERT_NE(level, nullptr);
    // A choice's id is derived from its position among the settings: the sixth setting has index
    // 5, hence ID_FIRST_CHOICE + 5. The page can thus tell from an event which setting changed.
    EXPECT_EQ(mode->GetId(), CWizardPageCalendarCustom::ID_FIRST_CHOICE + 5);
    EXPECT_EQ(mode->GetSelection(), 0);
    // The multiple choice keeps an empty place in the list, so that the indexes of controls and
    // settings stay equal. Code that walks the list has to expect null.
    EXPECT_EQ(controls[7], nullptr);

    wizard->Destroy();
}

// One choice can decide what another offers. Changing the first must be reported to the plug-in,
// after which the entries and selections of both are taken from its settings again.
TEST_F(CalendarWizard, AChoiceChangeReachesThePluginAndEveryChoiceIsRefilled)
{
    auto wizard = Make();
    Choose(*wizard, SETTINGS_FIXTURE);
    ASSERT_TRUE(wizard->ShowPage(wizard->GetSettingsPage(), true));
    const auto& controls = wizard->GetSettingsPage()->GetControls();
    auto* mode = dynamic_cast<wxComboBox*>(controls[5]);
    auto* level = dynamic_cast<wxComboBox*>(controls[6]);
    ASSERT_TRUE(mode && level);
    EXPECT_EQ(level->GetCount(), 2u);
    mode->SetSelection(1);
    // Setting the selection from code sends no event, so the one that a user's click would cause
    // is built and sent by hand.
    wxCommandEvent changed(wxEVT_COMBOBOX, mode->GetId());
    changed.SetEventObject(mode);
    changed.SetInt(1);
    mode->GetEventHandler()->ProcessEvent(changed);
    // The plug-in is told the name of the changed setting, and just once: refilling the boxes must
    // not count as another change.
    EXPECT_EQ(Calls("changed"), std::vector<std::string>{"changed Dummy Mode"});
    // The box had two entries before the change and has three now. It is still the same control,
    // so a refill has to keep the controls and replace their contents.
    ASSERT_EQ(level->GetCount(), 3u);
    EXPECT_EQ(::Test::Text(level->GetString(0)), "Quiet");
    EXPECT_EQ(level->GetSelection(), 2) << "the value the plug-in chose";
    EXPECT_EQ(mode->GetSelection(), 1);

    // Leaving forward takes the choices' indexes into the settings that are applied.
    Field(*wizard, 1)->SetValue(wxS("a@b"));
    // The checks run on the way forward. "a@b" is enough for the e-mail check, and the file fields
    // may stay empty.
    ASSERT_TRUE(wizard->ShowPage(wizard->GetNamePage(), true));
    CPluginSetting** settings = wizard->GetSettingsPage()->GetHandler()->GetSettings();
    EXPECT_EQ(settings[5]->intValue, 1);
    EXPECT_EQ(settings[6]->intValue, 2);
    wizard->Destroy();
}

// The handler belongs to the chosen type. Going back and forth with the same type keeps the
// handler and what was typed, while another type deletes the handler and starts with empty fields.
TEST_F(CalendarWizard, BackAndNextKeepTheFieldsAndAnotherTypeMakesANewHandler)
{
    auto wizard = Make();
    Choose(*wizard, SETTINGS_FIXTURE);
    ASSERT_TRUE(wizard->ShowPage(wizard->GetSettingsPage(), true));
    CCalendarHandler* first = wizard->GetSettingsPage()->GetHandler();
    Field(*wizard, 0)->SetValue(wxS("Typed"));
    ASSERT_TRUE(wizard->ShowPage(wizard->GetTypePage(), false));
    ASSERT_TRUE(wizard->ShowPage(wizard->GetSettingsPage(), true));
    // The same pointer, so the page neither made a new handler nor lost the text.
    EXPECT_EQ(wizard->GetSettingsPage()->GetHandler(), first);
    ASSERT_NE(Field(*wizard, 0), nullptr);
    EXPECT_EQ(::Test::Text(Field(*wizard, 0)->GetValue()), "Typed");
    EXPECT_TRUE(Calls("delete").empty());

    ASSERT_TRUE(wizard->ShowPage(wizard->GetTypePage(), false));
    Choose(*wizard, wxS("iCalendar Format"));
    ASSERT_TRUE(wizard->ShowPage(wizard->GetSettingsPage(), true));
    EXPECT_EQ(Calls("delete"), std::vector<std::string>{"delete Dummy"}) << "the first handler goes";
    CCalendarHandler* second = wizard->GetSettingsPage()->GetHandler();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(::Test::Text(second->pluginName), "iCalendar Format");
    for (wxWindow* control : wizard->GetSettingsPage()->GetControls())
        if (auto* field = dynamic_cast<wxTextCtrl*>(control)) EXPECT_TRUE(field->IsEmpty());
    wizard->Destroy();
}

TEST_F(CalendarWizard, TheSettingsChecksStopAtTheFirstFaultAndApplyNothing)
{
    const struct
    {
        size_t field;
        const wxChar* text;
        const char* message; // empty: accepted
    } cases[] = {
        {2, wxS("http://example.org/cal.ics"), "Only local files can be defined as the file name."},
        {3, wxS("\\\\server\\share\\cal.ics"), "It's not possible to use UNC paths as the file name."},
        {1, wxS("nobody.example.org"), "You need to enter a full email address."},
        {2, wxS("/home/user/cal.ics"), ""},
        {2, wxS("C:\\calendars\\cal.ics"), ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::Test::Text(c.text));
        // The messages and the plug-in's calls add up over the cases, so both are compared with
        // their counts from before the move.
        const size_t before = m_Messages.Messages().size();
        const size_t applied = Calls("apply").size();
        auto wizard = Make();
        Choose(*wizard, SETTINGS_FIXTURE);
        ASSERT_TRUE(wizard->ShowPage(wizard->GetSettingsPage(), true));
        FillValid(*wizard);
        Field(*wizard, c.field)->SetValue(c.text);
        const bool moved = wizard->ShowPage(wizard->GetNamePage(), true);
        // An empty message stands for an accepted value, so the move must succeed exactly when the
        // text is empty.
        EXPECT_EQ(moved, !*c.message);
        if (*c.message)
        {
            ASSERT_EQ(m_Messages.Messages().size(), before + 1);
            const MessageRequest& shown = m_Messages.Messages().back();
            EXPECT_EQ(::Test::Text(shown.caption), "Sorvandine");
            EXPECT_EQ(shown.style, wxOK | wxICON_EXCLAMATION);
            EXPECT_EQ(::Test::Text(shown.header), c.message);
            EXPECT_EQ(Calls("apply").size(), applied) << "nothing applied";
        }
        else
        {
            EXPECT_EQ(m_Messages.Messages().size(), before);
            // A successful move applies the settings once.
            EXPECT_EQ(Calls("apply").size(), applied + 1);
        }
        wizard->Destroy();
    }
}

// Name checks run when the last page is left. "home" clashes with "Home", so case is ignored in
// the comparison, while a backslash or a dot inside a name is accepted.
TEST_F(CalendarWizard, TheNameChecks)
{
    CCalendarInfo home;
    home.name = wxS("Home");
    const struct
    {
        const wxChar* name;
        const char* message; // empty: accepted
    } cases[] = {
        {wxS("home"), "The calendar with the same name already exists."},
        {wxS(""), "You need to give some name for the calendar."},
        {wxS("Work/Private"), "It's not allowed to use the '/'-character in the name."},
        {wxS(".."), "The names \".\" and \"..\" can't be used."},
        {wxS("."), "The names \".\" and \"..\" can't be used."},
        {wxS(" Work"), "The name can't begin or end with a blank."},
        {wxS("Work "), "The name can't begin or end with a blank."},
        {wxS("Work\tPlace"), "The name can't contain control characters."},
        {wxS("Work\\Private"), ""},
        {wxS("Work.2"), ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::Test::Text(c.name));
        const size_t before = m_Messages.Messages().size();
        auto wizard = Make({&home});
        Choose(*wizard, SETTINGS_FIXTURE);
        ASSERT_TRUE(wizard->ShowPage(wizard->GetSettingsPage(), true));
        FillValid(*wizard);
        ASSERT_TRUE(wizard->ShowPage(wizard->GetNamePage(), true));
        wizard->GetNamePage()->GetNameField()->SetValue(c.name);
        // Finish: the page changing forward from the last page, as the wizard sends it.
        wxWizardEvent finish(wxEVT_WIZARD_PAGE_CHANGING, wizard->GetId(), true, wizard->GetNamePage());
        finish.SetEventObject(wizard.get());
        wizard->GetNamePage()->GetEventHandler()->ProcessEvent(finish);
        // A check refuses the name by vetoing the event, which keeps the wizard on its page.
        EXPECT_EQ(finish.IsAllowed(), !*c.message);
        if (*c.message)
        {
            ASSERT_EQ(m_Messages.Messages().size(), before + 1);
            EXPECT_EQ(::Test::Text(m_Messages.Messages().back().header), c.message);
            // A refused name must leave the temporary id in place; an accepted one becomes the
            // handler's id.
            EXPECT_EQ(::Test::Text(wizard->GetSettingsPage()->GetHandler()->id), "Dummy");
        }
        else
            EXPECT_EQ(wizard->GetSettingsPage()->GetHandler()->id, c.name);
        wizard->Destroy();
    }
}

// Runs the wizard as a user does, with its own buttons and modal loop. The settings are stored
// under the temporary id on the way, and at the end the handler alone carries them, under its
// final name.
TEST_F(CalendarWizard, FinishingHandsOverTheNamedHandlerAndLeavesNoTemporaryGroup)
{
    auto wizard = Make();
    bool finished = false;
    // Run returns when the wizard closes, so the steps work from a timer inside its loop. A step
    // that returns false is tried again at the next tick.
    CalendarWhileModal([&] { finished = wizard->Run(); },
                       {[&]
                        {
                            Choose(*wizard, SETTINGS_FIXTURE);
                            CalendarPress(wizard.get(), wxID_FORWARD);
                            return true;
                        },
                        [&]
                        {
                            // The password field is the last text field of the page; once it
                            // exists, the others can be filled too.
                            if (!Field(*wizard, 4)) return false;
                            FillValid(*wizard);
                            CalendarPress(wizard.get(), wxID_FORWARD);
                            return true;
                        },
                        [&]
                        {
                            if (wizard->GetCurrentPage() != wizard->GetNamePage()) return false;
                            // The settings were applied under the temporary id, so far.
                            EXPECT_TRUE(GroupExists(SETTINGS_FIXTURE + wxS("/Dummy")));
                            wizard->GetNamePage()->GetNameField()->SetValue(wxS("Team"));
                            CalendarPress(wizard.get(), wxID_FORWARD);
                            return true;
                        }});
    EXPECT_TRUE(finished);
    // After Run the handler belongs to the caller. It goes at the end of the test at the latest,
    // while the plug-in library that holds its code is still loaded.
    std::unique_ptr<CCalendarHandler> handler(wizard->GetHandler());
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(::Test::Text(handler->id), "Team");
    EXPECT_FALSE(GroupExists(SETTINGS_FIXTURE + wxS("/Dummy")));
    // The plug-in's own group is gone as well: finishing has not yet written anything under
    // "Team".
    EXPECT_FALSE(GroupExists(SETTINGS_FIXTURE));
    // The values reached the handler: a list it gives now holds them.
    CPluginSetting** settings = handler->GetSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(::Test::Text(settings[0]->textValue), "Team");
    EXPECT_EQ(::Test::Text(settings[4]->textValue), "hush");
    // Deletes the wizard while the handler is still held, to show that the wizard does not take
    // the handler with it.
    wizard.reset();
    EXPECT_TRUE(Calls("delete").empty()) << "the caller owns the handler";
}

// Cancelling comes after the settings were applied, when the temporary group has already been
// written and must be removed again.
TEST_F(CalendarWizard, CancellingAfterTheSettingsLeavesNoTemporaryGroupAndTheCallerDeletesTheHandler)
{
    auto wizard = Make();
    // Starts as true, so that the false expected below has to come from Run.
    bool finished = true;
    CalendarWhileModal([&] { finished = wizard->Run(); }, {[&]
                                                           {
                                                               Choose(*wizard, SETTINGS_FIXTURE);
                                                               CalendarPress(wizard.get(), wxID_FORWARD);
                                                               return true;
                                                           },
                                                           [&]
                                                           {
                                                               if (!Field(*wizard, 4)) return false;
                                                               FillValid(*wizard);
                                                               CalendarPress(wizard.get(), wxID_FORWARD);
                                                               return true;
                                                           },
                                                           [&]
                                                           {
                                                               if (wizard->GetCurrentPage() != wizard->GetNamePage())
                                                                   return false;
                                                               CalendarPress(wizard.get(), wxID_CANCEL);
                                                               return true;
                                                           }});
    EXPECT_FALSE(finished);
    EXPECT_FALSE(GroupExists(SETTINGS_FIXTURE + wxS("/Dummy")));
    // A cancelled wizard still gives out its handler, and a caller that ignores it would leak it.
    CCalendarHandler* handler = wizard->GetHandler();
    ASSERT_NE(handler, nullptr);
    delete handler;
    // One deletion, under the temporary id, since no name was accepted.
    EXPECT_EQ(Calls("delete"), std::vector<std::string>{"delete Dummy"});
}

// The temporary id must not meet an existing calendar's, as its group is overwritten by the wizard
// and then removed. "dummy" differs from "Dummy" in case alone but still counts as taken, so the
// wizard moves on to "Dummy2".
TEST_F(CalendarWizard, ACalendarNamedDummyKeepsItsSettings)
{
    m_Settings.Config().Write(SETTINGS_FIXTURE + wxS("/Dummy/Title"), wxS("Mine"));
    CCalendarInfo dummy;
    dummy.name = wxS("dummy");
    auto wizard = Make({&dummy});
    Choose(*wizard, SETTINGS_FIXTURE);
    ASSERT_TRUE(wizard->ShowPage(wizard->GetSettingsPage(), true));
    EXPECT_EQ(::Test::Text(wizard->GetSettingsPage()->GetHandler()->id), "Dummy2");
    FillValid(*wizard);
    // Applies the settings, so from here on there is a temporary group that has to be cleared
    // away.
    ASSERT_TRUE(wizard->ShowPage(wizard->GetNamePage(), true));
    wizard->Destroy();
    // The wizard ends here by neither Finish nor Cancel, and it has to be gone before the groups
    // are checked: the cleaning up must work on this way out too.
    wizard.reset();
    EXPECT_EQ(::Test::Text(m_Settings.Read(SETTINGS_FIXTURE + wxS("/Dummy/Title"))), "Mine");
    EXPECT_FALSE(GroupExists(SETTINGS_FIXTURE + wxS("/Dummy2")));
}

TEST_F(CalendarWizard, BrowseFillsEveryFileField)
{
    const wxString chosen = m_Dir / wxS("chosen.ics");
    ::Test::WriteFile(chosen, "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    auto wizard = Make();
    Choose(*wizard, SETTINGS_FIXTURE);
    wizard->Show();
    ASSERT_TRUE(wizard->ShowPage(wizard->GetSettingsPage(), true));
    // The user picks the file in the file dialog, which is shown and answered once it shows the choice.
    class Picker : public wxModalDialogHook
    {
    public:
        Picker() { Register(); }
        ~Picker() override { Unregister(); }
        int Enter(wxDialog* dialog) override
        {
            if (auto* files = dynamic_cast<wxFileDialog*>(dialog)) shown = files;
            // wxID_NONE lets the dialog open as usual. Another value would be returned from
            // ShowModal at once, without the dialog being shown.
            return wxID_NONE;
        }
        void Exit(wxDialog* dialog) override
        {
            // Forgets the dialog as it closes, so that the steps do not use a pointer to a window
            // that may be gone.
            if (dialog == shown) shown = nullptr;
        }
        wxFileDialog* shown = nullptr;
    } picker;
    int ticks = 0;
    bool answered = false;
    CalendarWhileModal([&] { CalendarPress(wizard->GetSettingsPage(), CWizardPageCalendarCustom::ID_BROWSE); },
                       {[&]
                        {
                            // EndModal in the next step needs a dialog whose modal loop is
                            // running, hence the wait for IsModal.
                            if (!picker.shown || !picker.shown->IsModal()) return false;
                            // The file dialog may take over the path with a delay, so the answer
                            // is left to the next step.
                            picker.shown->SetPath(chosen);
                            return true;
                        },
                        [&]
                        {
                            // The dialog has closed by itself; answered stays false and the
                            // assertion after the loop reports it.
                            if (!picker.shown) return true;
                            // Waits until the dialog reports the chosen path, but gives up at the
                            // 150th try, after about 9 seconds with a tick of 60 ms.
                            if (picker.shown->GetPath() != chosen && ++ticks < 150) return false;
                            answered = picker.shown->GetPath() == chosen;
                            // The dialog is closed in either case, or the call that opened it
                            // would not return. Cancel after giving up leaves the fields alone and
                            // lets the test fail with a clear message.
                            picker.shown->EndModal(answered ? wxID_OK : wxID_CANCEL);
                            return true;
                        }});
    ASSERT_TRUE(answered) << "the file dialog never showed the chosen file";
    EXPECT_EQ(Field(*wizard, 2)->GetValue(), chosen);
    // One choice fills both file fields, though the button was pressed once.
    EXPECT_EQ(Field(*wizard, 3)->GetValue(), chosen);
    EXPECT_TRUE(Field(*wizard, 0)->IsEmpty()) << "only the file fields";
    // Browse also stores a default path under the key "CalendarFile".
    EXPECT_EQ(m_App.Config().GetDefaultPath(wxS("CalendarFile")), m_Dir.Path().BeforeLast('/'));
    wizard->Destroy();
}
} // namespace
