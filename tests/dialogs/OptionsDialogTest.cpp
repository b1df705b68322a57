// Tests of the options dialog's frame and General page in a real dialog: page switching, OK (every value
// in the settings file before the refresh is asked for), Cancel and close (only the geometry), Reset, the
// help page of each page, the search over the advanced grid; the General page's controls from and back
// into the settings, the language list, the opacity labels, what the display cannot do, and the
// autostart entry in a private XDG_CONFIG_HOME.
#include "core/Commands.h"
#include "core/Config.h"
#include "core/CoreTestSupport.h"
#include "core/PathKind.h"
#include "core/ProgramPaths.h"
#include "core/Util.h"
#include "dialogs/ControlsTestSupport.h"
#include "dialogs/DialogOptions.h"
#include "dialogs/HoverButton.h"
#include "platform/Autostart.h"
#include "support/TestSupport.h"
#include "windows/shell/SkinContext.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/propgrid/propgrid.h>
#include <wx/radiobox.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <algorithm>
#include <string>
#include <vector>

namespace OptionsTest
{
/// A command the dialog sent to the program, with the settings file as it was when the command arrived.
struct SentCommand
{
    // The recorder listens to two event types, so an id alone would not tell a menu command from a
    // control command; Sent() compares both.
    wxEventType type;
    int id;
    wxString text;
    // Read inside the event handler, so it shows what was on disk at that moment. A test can thus
    // prove that the dialog wrote first and asked for the refresh second.
    std::string fileThen;
};

/// A settings file of the given content in a folder of its own (the configuration folder for the
/// scope), the settings read from it, a command target that records what reaches it, a private
/// XDG_CONFIG_HOME, and an options dialog over all of it, shown.
class OptionsFixture
{
public:
    // The temporary folder behind XDG_CONFIG_HOME is a member declared before the variable's
    // guard, so its path exists when the variable is set. Keep that order in the class, since
    // members are initialised as declared and not as listed here.
    explicit OptionsFixture(const std::string& file = std::string(), int capabilities = 0x77)
        : m_File(file), m_XdgHome("XDG_CONFIG_HOME", ::Test::Text(m_Xdg.Path()).c_str())
    {
        // Kept so that the destructor can put the program-wide folders back for the next test.
        m_Folders = CProgramPaths::GetFolders();
        ProgramFolders folders;
        folders.config = folders.log = m_File.Dir().Path();
        folders.backups = m_File.Dir() / wxS("backups/");
        // The private folders have to be in force before the settings are read and written below,
        // or the calls would run against the folders of the surrounding program.
        CProgramPaths::SetFolders(folders);
        config.ReadSettings();
        // Brings the file into the form the program itself writes before any dialog opens. The
        // Cancel test compares the file before and after a later WriteSettings(true), so without
        // this first write the program's own additions would look like changes made by the dialog.
        config.WriteSettings(true);
        // Install() hands back the object that was current before; the destructor installs it
        // again, because this one dies with the fixture.
        m_Previous = CConfig::Install(&config);
        context.SetSettings(&config);
        m_Target = new wxFrame(nullptr, wxID_ANY, wxS("commands"));
        // The lambda holds the fixture's address and is bound to the target frame, so the fixture
        // must stay where it is until that frame is destroyed.
        const auto record = [this](wxCommandEvent& event) {
            commands.push_back({event.GetEventType(), event.GetId(), event.GetString(), FileText()});
        };
        // One recorder serves both kinds: the refresh comes as a control command, the help request
        // as a menu command.
        m_Target->Bind(wxEVT_CONTROL_COMMAND, record);
        m_Target->Bind(wxEVT_MENU, record);
        context.SetCommandTarget(m_Target);
        m_Capabilities = capabilities;
    }
    // Takes things down in the reverse order of their use: the dialog first, as it works with the
    // context and the settings, then the command target, then the installed settings and the
    // folders.
    ~OptionsFixture()
    {
        // A dialog closed by its own buttons may still be waiting in the toolkit's list of windows
        // to delete, and is then left to it. Destroy() on a top-level window only queues the
        // deletion, hence the wait below until the weak reference turns null.
        if (dialog && !wxPendingDelete.Member(dialog.get())) dialog->Destroy();
        ::Test::WaitFor([&] { return !dialog; }, 5000);
        // The context must let go of the frame before the frame is destroyed on the next line.
        context.SetCommandTarget(nullptr);
        m_Target->Destroy();
        CConfig::Install(m_Previous);
        CProgramPaths::SetFolders(m_Folders);
    }

    // May be called again within one test, as the autostart test does, but only after the earlier
    // dialog has gone: the weak reference follows one dialog, and the destructor waits for that
    // one alone.
    void Open()
    {
        COptionsServices services;
        services.context = &context;
        services.capabilities = m_Capabilities;
        // Not deleted by the fixture directly: the toolkit frees a destroyed top-level window
        // later, and the weak reference then becomes null by itself.
        dialog = new CDialogOptions(services);
        dialog->Show();
    }

    /// The settings grid of the Advanced page (id 0, like the dialog itself: found by its name).
    wxPropertyGrid* Grid()
    {
        // The Advanced page's grid (the Calendars page has a grid of its own).
        wxWindow* page = dialog ? dialog->GetPage(CDialogOptions::PAGE_ADVANCED) : nullptr;
        // Searching from the page and not from the dialog keeps the grid of the other page out of
        // the result.
        wxPropertyGrid* grid = page ? wxDynamicCast(page->FindWindow(wxS("wxPropertyGrid")), wxPropertyGrid) : nullptr;
        EXPECT_NE(grid, nullptr);
        return grid;
    }
    // Gives the control only if it is of class T; an id that exists but belongs to another class
    // gives null as well. The failed expectation is recorded but does not stop the test, so a
    // caller that cannot go on without the control needs an ASSERT of its own.
    template <typename T> T* Control(int id)
    {
        T* control = dialog ? wxDynamicCast(dialog->FindWindow(id), T) : nullptr;
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    /// Presses a button of the dialog as a click does.
    void Press(int id)
    {
        wxWindow* button = dialog->FindWindow(id);
        // ASSERT leaves only this helper. The test that called it is marked as failed but runs on.
        ASSERT_NE(button, nullptr) << id;
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        // The handlers have run when this returns, since ProcessEvent works at once, and a command
        // event climbs from the button to its parents if the button does not handle it. What the
        // dialog queues in turn arrives only during Settle().
        button->GetEventHandler()->ProcessEvent(click);
    }
    /// Moves a slider as the user's drag does.
    void Slide(int id, int value)
    {
        wxSlider* slider = Control<wxSlider>(id);
        ASSERT_NE(slider, nullptr);
        // Setting the value moves the slider but is no drag, so the scroll event is built and sent
        // by hand; the opacity label follows that event.
        slider->SetValue(value);
        wxScrollEvent scroll(wxEVT_SCROLL_THUMBTRACK, id, value);
        scroll.SetEventObject(slider);
        slider->GetEventHandler()->ProcessEvent(scroll);
    }
    /// Lets the queued commands arrive and the toolkit delete what was destroyed.
    void Settle()
    {
        ::Test::WaitFor([] { return false; }, 200);
    }
    std::string FileText() const { return ::Test::ReadFile(m_File.Path()); }
    // The key is the section's path and the name joined by slashes, as in
    // "DefaultSettings/TransparencyNormal". The value comes from the file and not from the
    // settings in memory.
    std::string OnDisk(const char* key) const { return ::Test::Text(m_File.OnDiskValue(wxString::FromAscii(key))); }
    const ::Test::TempDir& ConfigDir() const { return m_File.Dir(); }
    const ::Test::TempDir& XdgHome() const { return m_Xdg; }
    // Returns copies in order of arrival, so the result stays valid when a test clears the
    // recorded commands for its next round.
    std::vector<SentCommand> Sent(wxEventType type, int id) const
    {
        std::vector<SentCommand> found;
        for (const SentCommand& command : commands)
            if (command.type == type && command.id == id) found.push_back(command);
        return found;
    }

    // Declared before the settings object, so the folder and file are there first and are removed
    // after it is gone.
    CoreTest::ScopedConfig m_File;
    CConfig config;
    // Is given a plain pointer to config, so it has to stay declared after it and thereby be
    // destroyed before it.
    CSkinContext context;
    std::vector<SentCommand> commands;
    // Turns null when the toolkit has really deleted the dialog; the tests read "the dialog is
    // gone" from this.
    wxWeakRef<CDialogOptions> dialog;

private:
    ::Test::TempDir m_Xdg;
    ::Test::ScopedEnv m_XdgHome;
    ProgramFolders m_Folders;
    CConfig* m_Previous = nullptr;
    // Never shown. It is there only as a window that commands can be sent to.
    wxFrame* m_Target = nullptr;
    int m_Capabilities = 0x77;
};

/// The lines of text that differ between two versions of the settings file ("+line" added, "-line" gone).
std::vector<std::string> ChangedLines(const std::string& before, const std::string& after)
{
    // Splits at line ends. Text after the last line end is dropped, so "a\nb" gives only "a".
    const auto lines = [](const std::string& text)
    {
        std::vector<std::string> result;
        size_t start = 0;
        // The step moves start behind the line end just found and searches on from there. For
        // "ab\ncd\n" end is 2 and "ab" is taken, then start is 3 and end is 5 for "cd", then
        // nothing more is found.
        for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start = end + 1))
            result.push_back(text.substr(start, end - start));
        return result;
    };
    const std::vector<std::string> a = lines(before), b = lines(after);
    // Lines are compared as text without regard to position or section, so a line found anywhere
    // in the other version counts as kept. A changed value appears twice: from 1 to 2 gives
    // "-Key=1" and "+Key=2".
    std::vector<std::string> changes;
    for (const std::string& line : a)
        if (std::find(b.begin(), b.end(), line) == b.end()) changes.push_back("-" + line);
    for (const std::string& line : b)
        if (std::find(a.begin(), a.end(), line) == a.end()) changes.push_back("+" + line);
    return changes;
}
} // namespace OptionsTest

using namespace OptionsTest;

TEST(OptionsDialog, ThePageBarShowsOnePageAtATimeWithItsButtonPressed)
{
    ControlsTest::ScopedResourceArchive archive;
    OptionsFixture options;
    options.Open();
    // Holds as long as nothing in this test closes the dialog; it would dangle afterwards.
    CDialogOptions& dialog = *options.dialog;
    EXPECT_EQ(dialog.GetName(), wxS("Options"));
    EXPECT_EQ(dialog.GetTitle(), wxS("Options .:. Sorvandine2"));
    EXPECT_EQ(dialog.GetShownPage(), CDialogOptions::PAGE_GENERAL);

    // General comes last because it is the page shown at the start. Pressed first, it would pass
    // without any switch having taken place.
    const struct
    {
        int button;
        CDialogOptions::Page page;
    } cases[] = {
        {ID_OPTIONS_PAGE_ADVANCED, CDialogOptions::PAGE_ADVANCED},
        {ID_OPTIONS_PAGE_CALENDARS, CDialogOptions::PAGE_CALENDARS},
        {ID_OPTIONS_PAGE_HOTKEYS, CDialogOptions::PAGE_HOTKEYS},
        {ID_OPTIONS_PAGE_SKINS, CDialogOptions::PAGE_SKINS},
        {ID_OPTIONS_PAGE_GENERAL, CDialogOptions::PAGE_GENERAL},
    };
    // Indexed by page number in the loop below, so the order must match the values of
    // CDialogOptions::Page and not the order of the cases above.
    const int buttons[] = {ID_OPTIONS_PAGE_GENERAL, ID_OPTIONS_PAGE_CALENDARS, ID_OPTIONS_PAGE_SKINS,
                           ID_OPTIONS_PAGE_HOTKEYS, ID_OPTIONS_PAGE_ADVANCED};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.button);
        // A click presses the button itself, then the dialog follows.
        CHoverButton* pressed = options.Control<CHoverButton>(c.button);
        ASSERT_NE(pressed, nullptr);
        // Press() sends only the button event, without the mouse input that would press the button
        // down, so the state is set here. Returning the previously pressed button to normal is
        // left to the dialog, which the inner loop checks.
        pressed->SetState(CHoverButton::STATE_PRESSED);
        options.Press(c.button);
        EXPECT_EQ(dialog.GetShownPage(), c.page);
        for (int page = 0; page < CDialogOptions::PAGE_COUNT; ++page)
        {
            EXPECT_EQ(dialog.GetPage(static_cast<CDialogOptions::Page>(page))->IsShown(), page == c.page) << page;
            EXPECT_EQ(options.Control<CHoverButton>(buttons[page])->GetState(),
                      page == c.page ? CHoverButton::STATE_PRESSED : CHoverButton::STATE_NORMAL)
                << page;
        }
    }
}

TEST(OptionsDialog, TheAdvancedPageWarnsWithinTheDialogsWidthAndItsSearchNarrowsTheGrid)
{
    OptionsFixture options;
    options.Open();
    // The size may take effect only after the window system has answered, hence the wait before
    // anything is measured.
    options.dialog->SetSize(640, 600);
    options.Press(ID_OPTIONS_PAGE_ADVANCED);
    ::Test::WaitFor([&] { return options.dialog->GetSize().x == 640; }, 2000);

    wxWindow* page = options.dialog->GetPage(CDialogOptions::PAGE_ADVANCED);
    // The warning is the page's first child.
    wxStaticText* warning = wxDynamicCast(page->GetChildren().GetFirst()->GetData(), wxStaticText);
    ASSERT_NE(warning, nullptr) << "no warning text";
    EXPECT_TRUE(warning->GetLabelText().StartsWith(wxS("IMPORTANT! Read the documentation")));
    // Wrapping a static text puts line breaks into its label, so at least one break shows that the
    // text was fitted to the width.
    EXPECT_GT(warning->GetLabel().Freq('\n'), 0) << "not wrapped";
    // At a width of 640 the text may take up to 640 - 20 + 2 = 622 pixels.
    EXPECT_LE(warning->GetBestSize().x, options.dialog->GetSize().x - 20 + 2);

    wxPropertyGrid* grid = options.Grid();
    wxTextCtrl* search = options.Control<wxTextCtrl>(ID_OPTIONS_SEARCH);
    ASSERT_TRUE(grid && search);
    // Names the rows that stand for a setting and can be seen. Category rows are skipped, so a
    // heading that stays above its matches does not distort the count.
    const auto visibleRows = [grid]
    {
        std::vector<wxString> names;
        for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_NORMAL); !it.AtEnd(); ++it)
            if (!(*it)->IsCategory() && (*it)->IsVisible()) names.push_back((*it)->GetName());
        return names;
    };
    // Taken before the first search, as the measure for "fewer" and for "everything again".
    const size_t all = visibleRows().size();
    // With a nearly empty grid the comparisons below would say little, so the test stops here if
    // the rows are not there.
    ASSERT_GT(all, 60u);
    // Each keystroke filters again; clearing the field shows everything.
    const struct
    {
        const char* text;
        const char* mustShow;
        bool fewer;
    } typed[] = {{"p", "ProxyServer", true},
                 {"pr", "ProxyServer", true},
                 {"proxy", "ProxyUser", true},
                 {"", "WeekendDays", false}};
    for (const auto& t : typed)
    {
        SCOPED_TRACE(t.text);
        // ChangeValue() sends no text event, unlike SetValue(), so the event built below is the
        // one that makes the dialog filter.
        search->ChangeValue(wxString::FromAscii(t.text));
        wxCommandEvent text(wxEVT_TEXT, ID_OPTIONS_SEARCH);
        text.SetEventObject(search);
        text.SetString(search->GetValue());
        search->GetEventHandler()->ProcessEvent(text);
        const std::vector<wxString> rows = visibleRows();
        EXPECT_NE(std::find(rows.begin(), rows.end(), wxString::FromAscii(t.mustShow)), rows.end());
        if (t.fewer)
        {
            EXPECT_LT(rows.size(), all);
            // A row may stay because of its label or its value. The typed texts are lower case
            // already, so only the grid's side is lowered before the comparison.
            for (const wxString& name : rows)
            {
                wxPGProperty* row = grid->GetPropertyByName(name);
                EXPECT_TRUE(row->GetLabel().Lower().Contains(wxString::FromAscii(t.text)) ||
                            row->GetValueAsString().Lower().Contains(wxString::FromAscii(t.text)))
                    << name;
            }
        }
        else
            EXPECT_EQ(rows.size(), all);
    }
}

TEST(OptionsDialog, HelpOpensTheOptionsPageAtTheAnchorOfThePageShown)
{
    OptionsFixture options;
    options.Open();
    const struct
    {
        int button;
        const char* page;
    } cases[] = {
        {ID_OPTIONS_PAGE_GENERAL, "user/options.html#general"},
        {ID_OPTIONS_PAGE_CALENDARS, "user/options.html#calendars"},
        {ID_OPTIONS_PAGE_SKINS, "user/options.html#skins"},
        {ID_OPTIONS_PAGE_HOTKEYS, "user/options.html#hotkeys"},
        {ID_OPTIONS_PAGE_ADVANCED, "user/options.html#advanced"},
    };
    for (const auto& c : cases)
    {
        // Each round has to see its own request alone, or the count of one below would fail from
        // the second page on.
        options.commands.clear();
        options.Press(c.button);
        options.Press(wxID_HELP);
        options.Settle();
        const std::vector<SentCommand> help = options.Sent(wxEVT_MENU, wxID_HELP);
        // Must be an ASSERT, as the next line reads the first element.
        ASSERT_EQ(help.size(), 1u) << c.page;
        EXPECT_EQ(help[0].text, wxString::FromAscii(c.page));
        EXPECT_TRUE(options.dialog && options.dialog->IsShown()) << "the dialog stays open";
    }
}

TEST(OptionsDialog, OkWritesEveryValueBeforeItAsksForOneRefreshAndGoes)
{
    OptionsFixture options;
    options.Open();
    // The values set from here on differ in kind on purpose: slider, check box, choice, radio box,
    // grid row and window position each reach the file on a path of their own.
    options.Slide(1101, 128);
    options.Control<wxCheckBox>(1003)->SetValue(true); // SmartWindows
    // The index is also the stored number: Sunday is 0, so 3 ends up as FirstWeekday=3 in the
    // file.
    options.Control<wxChoice>(1001)->SetSelection(3);  // Wednesday
    options.Control<wxRadioBox>(1008)->SetSelection(0);
    wxPropertyGrid* grid = options.Grid();
    // Changes the value as a user's edit does, with validation and the change event, which a plain
    // SetPropertyValue() would leave out.
    grid->ChangePropertyValue(wxS("WeekNumberDelta"), 2);
    // Gives the dialog a geometry to store. Only the presence of its section is checked below, not
    // the coordinates.
    options.dialog->Move(70, 90);

    options.Press(wxID_OK);
    // Right after OK the dialog may be deleted, hidden or waiting for deletion; all three pass.
    // What must not be is a visible dialog that nobody is about to delete.
    EXPECT_FALSE(options.dialog && options.dialog->IsShown() && !wxPendingDelete.Member(options.dialog.get()));
    ::Test::WaitFor([&] { return !options.dialog; }, 5000);
    EXPECT_FALSE(options.dialog) << "the dialog is not gone";

    const std::vector<SentCommand> refresh = options.Sent(wxEVT_CONTROL_COMMAND, ID_CMD_REFRESH);
    // Several values on two pages were changed, and still one refresh has to cover them all.
    ASSERT_EQ(refresh.size(), 1u);
    // When the refresh arrives, the file holds the General page, the grid and the geometry.
    const std::string then = refresh[0].fileThen;
    for (const char* line : {"TransparencyNormal=128", "SmartWindows=1", "FirstWeekday=3", "WindowPosition=0",
                             "WeekNumberDelta=2", "[OverriddenSettings/Dialog/Options]"})
        EXPECT_NE(then.find(line), std::string::npos) << line << "\n" << then;
    // The settings in memory must have taken the value too, not just the file.
    EXPECT_EQ(options.config.TransparencyNormal.Get(wxString(), wxString()), 128);
}

TEST(OptionsDialog, OkWithoutChangesStillWritesAndRefreshes)
{
    // 200 is not the default, which is 255. A slider that failed to load its value would therefore
    // write something else over it and be noticed.
    OptionsFixture options("[GlobalSettings]\nEventsInTray=0\n[DefaultSettings]\nTransparencyNormal=200\n");
    options.Open();
    options.Press(wxID_OK);
    options.Settle();
    EXPECT_EQ(options.Sent(wxEVT_CONTROL_COMMAND, ID_CMD_REFRESH).size(), 1u);
    EXPECT_EQ(options.OnDisk("DefaultSettings/TransparencyNormal"), "200");
    EXPECT_EQ(options.OnDisk("GlobalSettings/EventsInTray"), "0");
}

TEST(OptionsDialog, CancelAndTheCloseBoxWriteOnlyTheGeometry)
{
    // A new fixture for each way out, so the second round starts from an untouched file and no
    // recorded commands.
    for (const bool closeBox : {false, true})
    {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        OptionsFixture options;
        options.Open();
        // Taken after the dialog has opened and before anything is changed, so the comparison
        // covers just the edits and the way out.
        const std::string before = options.FileText();
        options.Slide(1101, 40);
        options.Control<wxCheckBox>(1005)->SetValue(true);
        options.Grid()->ChangePropertyValue(wxS("WeekNumberDelta"), 3);
        options.Control<wxCheckBox>(1006)->SetValue(true); // autostart: not written either
        options.dialog->Move(120, 80);
        if (closeBox)
            options.dialog->Close();
        else
            options.Press(wxID_CANCEL);
        options.Settle();
        // Catches edits that the dialog put into the settings in memory without saving them: they
        // would reach the file with this write.
        options.config.WriteSettings(true); // what the heartbeat would write later
        EXPECT_FALSE(options.dialog);
        EXPECT_TRUE(options.commands.empty());
        for (const std::string& change : ChangedLines(before, options.FileText()))
        {
            // rfind(x, 0) == 0 means "starts with x". Only added lines are let through, so a
            // setting that changed or vanished fails by its "-" line. X and Y are spelled out
            // because "WindowPosition=" without them is a setting of the General page, which must
            // not change here.
            const bool geometry = change == "+[OverriddenSettings]" || change == "+[OverriddenSettings/Dialog]" ||
                                  change == "+[OverriddenSettings/Dialog/Options]" ||
                                  change.rfind("+WindowPositionX=", 0) == 0 ||
                                  change.rfind("+WindowPositionY=", 0) == 0 || change.rfind("+WindowSize", 0) == 0 ||
                                  change.rfind("+WindowMaximized", 0) == 0;
            EXPECT_TRUE(geometry) << change;
        }
        // Without this, a dialog that wrote nothing at all would pass, since the loop above would
        // find no change to object to.
        EXPECT_NE(options.FileText().find("[OverriddenSettings/Dialog/Options]"), std::string::npos);
        // 255 is the default; the 40 from the slider must not have reached the settings in memory.
        EXPECT_EQ(options.config.TransparencyNormal.Get(wxString(), wxString()), 255);
        EXPECT_FALSE(wxFileExists(Platform::AutostartEntryPath()));
    }
}

TEST(OptionsDialog, ResetAsksThenEmptiesTheSettingsRefreshesAndGoesWithoutTheGeometry)
{
    // FirstRun=0 is there so that finding it true at the end proves the values from the file are
    // gone.
    OptionsFixture options("[GlobalSettings]\nFirstRun=0\nEventsInTray=0\n");
    options.Open();
    options.Slide(1101, 90);
    {
        ::Test::MessageRecorder no({wxID_NO});
        options.Press(ID_OPTIONS_RESET);
        // The recorder answers in place of the user, here with No, and lasts to the end of its
        // block. The second block uses another one that answers Yes.
        ASSERT_EQ(no.Messages().size(), 1u);
        EXPECT_EQ(no.Messages()[0].header, wxS("Do you want to reset all settings?"));
        EXPECT_TRUE(no.Messages()[0].text.StartsWith(wxS("This will reset all settings to default values.")));
    }
    // Gives a close or a command sent by mistake the time to show before the checks below look for
    // it.
    options.Settle();
    // An ASSERT, because the next check reads a control of this dialog.
    ASSERT_TRUE(options.dialog) << "No keeps the dialog";
    EXPECT_EQ(options.Control<wxSlider>(1101)->GetValue(), 90) << "and its pending changes";
    EXPECT_TRUE(options.commands.empty());
    EXPECT_EQ(options.OnDisk("GlobalSettings/EventsInTray"), "0");

    {
        ::Test::MessageRecorder yes({wxID_YES});
        options.Press(ID_OPTIONS_RESET);
    }
    options.Settle();
    EXPECT_FALSE(options.dialog);
    EXPECT_EQ(options.Sent(wxEVT_CONTROL_COMMAND, ID_CMD_REFRESH).size(), 1u);
    // Entirely empty also means that the closing dialog did not add its geometry after the reset,
    // as it does on OK and Cancel.
    EXPECT_EQ(options.FileText(), "");
    EXPECT_TRUE(options.config.FirstRun);
}

TEST(OptionsGeneralPage, TheControlsShowTheSettingsOfWindowsWithoutAnOverrideAndOkWritesThemBack)
{
    // The section for a single window contradicts the defaults on purpose, with 12 against 100 and
    // 0 against 1, so a control that read the override would show the wrong value.
    OptionsFixture options("[GlobalSettings]\nEventsInTray=0\n"
                           "[DefaultSettings]\nAddYears=0\nSmartWindows=1\nLockWindows=1\nClickThrough=1\n"
                           "FirstWeekday=0\nWindowPosition=2\nTransparencyNormal=100\nTransparencyMouseOver=30\n"
                           "[OverriddenSettings/Skin/Calendar]\nTransparencyNormal=12\nLockWindows=0\n");
    options.Open();
    // Boxes 1009 and 1010 stand for the two settings given as 0, and 1003 to 1005 for the three
    // given as 1, so both states of a box are covered.
    EXPECT_FALSE(options.Control<wxCheckBox>(1009)->GetValue());
    EXPECT_FALSE(options.Control<wxCheckBox>(1010)->GetValue());
    EXPECT_TRUE(options.Control<wxCheckBox>(1003)->GetValue());
    EXPECT_TRUE(options.Control<wxCheckBox>(1005)->GetValue());
    EXPECT_TRUE(options.Control<wxCheckBox>(1004)->GetValue());
    EXPECT_TRUE(options.Control<wxCheckBox>(1004)->IsEnabled());
    wxChoice* weekdays = options.Control<wxChoice>(1001);
    ASSERT_EQ(weekdays->GetCount(), 7u);
    EXPECT_EQ(weekdays->GetString(0), wxS("Sunday"));
    EXPECT_EQ(weekdays->GetString(6), wxS("Saturday"));
    EXPECT_EQ(weekdays->GetSelection(), 0);
    EXPECT_EQ(options.Control<wxRadioBox>(1008)->GetSelection(), 2);
    EXPECT_EQ(options.Control<wxSlider>(1101)->GetValue(), 100);
    // The normal opacity cannot go below 1, while the one under the mouse can go down to 0.
    EXPECT_EQ(options.Control<wxSlider>(1101)->GetMin(), 1);
    EXPECT_EQ(options.Control<wxSlider>(1103)->GetValue(), 30);
    EXPECT_EQ(options.Control<wxSlider>(1103)->GetMin(), 0);
    // The share of 255 is rounded to the nearest percent: 100 is 39.2 and shows 39%, 30 is 11.8
    // and shows 12%, where cutting off would give 11%.
    EXPECT_EQ(options.Control<wxStaticText>(1102)->GetLabel(), wxS("39%"));
    EXPECT_EQ(options.Control<wxStaticText>(1104)->GetLabel(), wxS("12%"));

    options.Control<wxCheckBox>(1009)->SetValue(true);
    options.Control<wxCheckBox>(1010)->SetValue(true);
    // Only this slider is moved. The other one must write its 100 back unchanged.
    options.Slide(1103, 255);
    options.Press(wxID_OK);
    options.Settle();
    EXPECT_EQ(options.OnDisk("GlobalSettings/EventsInTray"), "1");
    EXPECT_EQ(options.OnDisk("DefaultSettings/AddYears"), "1");
    EXPECT_EQ(options.OnDisk("DefaultSettings/TransparencyMouseOver"), "255");
    EXPECT_EQ(options.OnDisk("DefaultSettings/TransparencyNormal"), "100");
    EXPECT_EQ(options.OnDisk("DefaultSettings/WindowPosition"), "2");
    EXPECT_EQ(options.OnDisk("DefaultSettings/ClickThrough"), "1");
    // A single window's own values stay.
    EXPECT_EQ(options.OnDisk("OverriddenSettings/Skin/Calendar/TransparencyNormal"), "12");
    // OK writes the values for all windows and must leave the override as it was, although the
    // page shows 1 for the same setting.
    EXPECT_EQ(options.OnDisk("OverriddenSettings/Skin/Calendar/LockWindows"), "0");
}

TEST(OptionsGeneralPage, EachOpacityLabelShowsItsSlidersShareOf255)
{
    OptionsFixture options;
    options.Open();
    // 191 tells rounding from cutting off: 191 of 255 is 74.9, shown as 75%. At the low end 1 is
    // 0.4 and shows 0%, though the slider is not at zero.
    const struct
    {
        int slider;
        int label;
        int value;
        const char* shown;
    } cases[] = {
        {1101, 1102, 1, "0%"},   {1101, 1102, 128, "50%"},  {1101, 1102, 255, "100%"}, {1103, 1104, 0, "0%"},
        {1103, 1104, 64, "25%"}, {1103, 1104, 255, "100%"}, {1101, 1102, 191, "75%"},
    };
    for (const auto& c : cases)
    {
        options.Slide(c.slider, c.value);
        EXPECT_EQ(options.Control<wxStaticText>(c.label)->GetLabel(), wxString::FromAscii(c.shown))
            << c.slider << " at " << c.value;
    }
}

TEST(OptionsGeneralPage, WhatTheWindowLayerCannotDoIsGreyedAndStoredAsOff)
{
    // Both the capabilities and TransparencyType decide. The first and fourth rows have the same
    // capabilities, yet type 1 takes away click-through and opacity; the second row keeps type 2
    // and loses click-through and the last two positions, but not opacity.
    const struct
    {
        int capabilities;
        int transparencyType;
        bool clickThrough, onBottom, onDesktop, opacity;
    } cases[] = {
        {0x77, 2, true, true, true, true},   {0x07, 2, false, false, false, true}, {0x7F, 2, true, true, true, true},
        {0x77, 1, false, true, true, false}, {0x67, 0, false, true, true, false},  {0x17, 2, true, false, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "capabilities " << c.capabilities << " type " << c.transparencyType);
        // The file asks for click-through and for opacities other than 255, so a value stored as
        // off can be told from one that was merely kept.
        OptionsFixture options("[DefaultSettings]\nTransparencyType=" + std::to_string(c.transparencyType) +
                                   "\nClickThrough=1\nTransparencyNormal=80\nTransparencyMouseOver=20\n",
                               c.capabilities);
        options.Open();
        wxCheckBox* clickThrough = options.Control<wxCheckBox>(1004);
        EXPECT_EQ(clickThrough->IsEnabled(), c.clickThrough);
        // The box is unticked when it is greyed, although the file says 1.
        EXPECT_EQ(clickThrough->GetValue(), c.clickThrough);
        wxRadioBox* position = options.Control<wxRadioBox>(1008);
        // The first two positions stay available in all the cases; only the last two depend on the
        // capabilities.
        EXPECT_TRUE(position->IsItemEnabled(0));
        EXPECT_TRUE(position->IsItemEnabled(1));
        EXPECT_EQ(position->IsItemEnabled(2), c.onBottom);
        EXPECT_EQ(position->IsItemEnabled(3), c.onDesktop);
        for (int id : {1101, 1102, 1103, 1104}) EXPECT_EQ(options.dialog->FindWindow(id)->IsEnabled(), c.opacity) << id;

        options.Press(wxID_OK);
        options.Settle();
        EXPECT_EQ(options.OnDisk("DefaultSettings/ClickThrough"), c.clickThrough ? "1" : "0");
        // Pressing OK without touching anything replaces 80 by 255 where opacity is not available,
        // so the file ends up saying fully opaque.
        EXPECT_EQ(options.OnDisk("DefaultSettings/TransparencyNormal"), c.opacity ? "80" : "255");
        EXPECT_EQ(options.OnDisk("DefaultSettings/TransparencyMouseOver"), c.opacity ? "20" : "255");
    }
}

TEST(OptionsGeneralPage, LanguagesComeFromTheCatalogFoldersByTheToolkitsTable)
{
    ::Test::TempDir program, user;
    // Each name tests a rule: "cz" is not in the toolkit's table and is reported, ".hidden" is
    // passed over without a warning, and "en" is listed besides the English that is there anyway.
    for (const char* folder : {"de", "cz", ".hidden", "en", "fr_FR"}) wxMkdir(program / wxString::FromAscii(folder));
    for (const char* folder : {"de", "it", "xx_YY"}) wxMkdir(user / wxString::FromAscii(folder));
    ::Test::WriteFile(user / wxS("es"), "a file, not a catalog folder");
    ::Test::LogCapture log(::Test::WARNINGS_AND_ERRORS);
    const std::vector<CDialogOptions::LanguageEntry> entries =
        CDialogOptions::ListLanguages(program.Path(), user.Path());

    // English leads without needing a folder, then come de, en and fr_FR from the program's
    // folder, then it from the user's. The user's de adds nothing because the program's is listed
    // already, and the plain file "es" is no catalog.
    const std::vector<int> expected = {wxLANGUAGE_ENGLISH, wxLANGUAGE_GERMAN, wxLANGUAGE_ENGLISH,
                                       wxLANGUAGE_FRENCH_FRANCE, wxLANGUAGE_ITALIAN};
    std::vector<int> ids;
    for (const auto& entry : entries) ids.push_back(entry.language);
    EXPECT_EQ(ids, expected);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0].name, wxS("English"));
    EXPECT_EQ(entries[1].name, wxLocale::GetLanguageInfo(wxLANGUAGE_GERMAN)->Description);
    // Compared as a whole, so a warning about the hidden folder, the file or the repeated "de"
    // would fail here.
    EXPECT_EQ(log.Messages(),
              (std::vector<std::string>{"WARNING: Unsupported language: cz", "WARNING: Unsupported language: xx_YY"}));

    // Folders that cannot be read give English alone.
    const auto none = CDialogOptions::ListLanguages(program / wxS("missing/"), wxS("/nonexistent/locale/"));
    // Must hold before the first entry is read.
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].language, wxLANGUAGE_ENGLISH);
}

TEST(OptionsGeneralPage, TheLanguageChoiceListsTheUsersCatalogsAndStoresTheSettingsNumber)
{
    OptionsFixture options("[GlobalSettings]\nLanguage=7\n");
    // Made before Open(), so that the catalogs exist when the dialog fills its list. The full flag
    // also creates the "locale" folder above them.
    for (const char* folder : {"it", "de"})
        wxFileName::Mkdir(options.ConfigDir() / wxS("locale/") + folder, 0755, wxPATH_MKDIR_FULL);
    options.Open();
    wxChoice* languages = options.Control<wxChoice>(1007);
    ASSERT_NE(languages, nullptr);
    // The test program runs without a locale of its own: nothing matches, so "English" is chosen.
    ASSERT_GE(languages->GetCount(), 3u);
    EXPECT_EQ(languages->GetString(0), wxS("English"));
    EXPECT_NE(languages->FindString(wxLocale::GetLanguageInfo(wxLANGUAGE_ITALIAN)->Description), wxNOT_FOUND);
    EXPECT_EQ(languages->GetSelection(), 0);
    options.Press(wxID_OK);
    options.Settle();
    // The file holds the settings' own number for a language, 56 for English, and no longer the 7
    // it started with: what is stored is the entry chosen in the list.
    EXPECT_EQ(options.OnDisk("GlobalSettings/Language"), "56");

    // Opened while the first fixture is still alive. It saves that one's folders and settings as
    // the previous ones, and being declared later it is destroyed first, so both are put back in
    // the right order.
    OptionsFixture again;
    wxFileName::Mkdir(again.ConfigDir() / wxS("locale/de"), 0755, wxPATH_MKDIR_FULL);
    again.Open();
    wxChoice* choice = again.Control<wxChoice>(1007);
    // Found by its description, because its place in the list depends on which catalogs are
    // present.
    choice->SetSelection(choice->FindString(wxLocale::GetLanguageInfo(wxLANGUAGE_GERMAN)->Description));
    again.Press(wxID_OK);
    again.Settle();
    EXPECT_EQ(again.OnDisk("GlobalSettings/Language"), std::to_string(CConfig::FromToolkitLanguage(wxLANGUAGE_GERMAN)));
    // Guards the line above, which would also pass if the conversion gave English's number for
    // German.
    EXPECT_NE(again.OnDisk("GlobalSettings/Language"), "56");
}

TEST(OptionsGeneralPage, TheAutostartBoxWritesAndRemovesTheSessionsEntry)
{
    OptionsFixture options;
    const wxString entry = options.XdgHome() / wxS("autostart/Sorvandine2.desktop");
    // The path has to follow the private XDG_CONFIG_HOME; otherwise the test would write to the
    // real autostart folder of whoever runs it.
    EXPECT_EQ(Platform::AutostartEntryPath(), entry);
    options.Open();
    EXPECT_FALSE(options.Control<wxCheckBox>(1006)->GetValue());
    options.Control<wxCheckBox>(1006)->SetValue(true);
    options.Press(wxID_OK);
    options.Settle();
    const std::string text = ::Test::ReadFile(entry);
    EXPECT_NE(text.find("[Desktop Entry]\n"), std::string::npos);
    EXPECT_NE(text.find("Type=Application\n"), std::string::npos);
    // The entry must name the running program, here the test itself, with its path quoted as an
    // Exec value.
    EXPECT_NE(text.find("Exec=" + ::Test::Text(Platform::QuoteExecValue(CUtil::GetExecutablePath())) + "\n"),
              std::string::npos)
        << text;

    // Opened again, the box shows the entry; an entry naming another copy of the program stays as it is.
    ::Test::WriteFile(entry, "[Desktop Entry]\nType=Application\nName=Sorvandine2\nExec=\"/opt/other/Sorvandine2\"\n");
    // The first dialog has been deleted during Settle(), so the fixture can follow a new one.
    options.Open();
    EXPECT_TRUE(options.Control<wxCheckBox>(1006)->GetValue());
    // The box is ticked and stays ticked, so OK has nothing to switch and must not put its own
    // path into the entry.
    options.Press(wxID_OK);
    options.Settle();
    EXPECT_NE(::Test::ReadFile(entry).find("Exec=\"/opt/other/Sorvandine2\""), std::string::npos);

    // Switched off: the entry goes, and with it the one of the lower-case name.
    ::Test::WriteFile(options.XdgHome() / wxS("autostart/sorvandine2.desktop"), "[Desktop Entry]\n");
    ::Test::WriteFile(options.XdgHome() / wxS("autostart/other.desktop"), "[Desktop Entry]\n");
    options.Open();
    options.Control<wxCheckBox>(1006)->SetValue(false);
    options.Press(wxID_OK);
    options.Settle();
    EXPECT_FALSE(wxFileExists(entry));
    EXPECT_FALSE(wxFileExists(options.XdgHome() / wxS("autostart/sorvandine2.desktop")));
    // Removal goes by the two names of the program and not by folder, so the entry of another
    // program survives.
    EXPECT_TRUE(wxFileExists(options.XdgHome() / wxS("autostart/other.desktop")));
}

TEST(Autostart, AnEntrySwitchedOffBySessionSettingsCountsAsOffAndIsWrittenAgain)
{
    ::Test::TempDir xdg;
    ::Test::ScopedEnv home("XDG_CONFIG_HOME", ::Test::Text(xdg.Path()).c_str());
    const wxString entry = xdg / wxS("autostart/Sorvandine2.desktop");
    // An entry counts as off by Hidden=true or by the GNOME key set to false. In the last case
    // Hidden stands in another group of the file and has no effect on the entry itself.
    const struct
    {
        const char* text;
        bool on;
    } cases[] = {
        {"[Desktop Entry]\nExec=x\n", true},
        {"[Desktop Entry]\nExec=x\nHidden=true\n", false},
        {"[Desktop Entry]\nExec=x\nX-GNOME-Autostart-enabled=false\n", false},
        {"[Desktop Entry]\nExec=x\n[Desktop Action new]\nHidden=true\n", true},
    };
    for (const auto& c : cases)
    {
        ::Test::WriteFile(entry, c.text);
        EXPECT_EQ(Platform::IsAutostartOn(), c.on) << c.text;
        ASSERT_TRUE(Platform::SetAutostartOn(wxS("/usr/bin/Sorvandine2")));
        EXPECT_TRUE(Platform::IsAutostartOn());
        // Switching on writes only where the entry was off. The first case is on already and keeps
        // "Exec=x", so the new path is not found; the second was off, is written again and has it.
        EXPECT_EQ(::Test::ReadFile(entry).find("Exec=\"/usr/bin/Sorvandine2\"") != std::string::npos, !c.on) << c.text;
    }
    ASSERT_TRUE(Platform::SetAutostartOff());
    EXPECT_FALSE(Platform::IsAutostartOn());
    EXPECT_TRUE(Platform::SetAutostartOff()) << "nothing to remove is no failure";

    // An unset or relative XDG_CONFIG_HOME means ~/.config.
    ::Test::ScopedEnv relative("XDG_CONFIG_HOME", "relative/config");
    // A relative value is ignored and not resolved against the current folder. The guard above
    // overlays the one at the top of the test, which comes back into force as the scope ends.
    EXPECT_EQ(Platform::AutostartEntryPath(), wxFileName::GetHomeDir() + wxS("/.config/autostart/Sorvandine2.desktop"));
}

TEST(Autostart, TheExecLineQuotesThePathAsTheDesktopEntryRulesAsk)
{
    // The right column is in raw strings, so it shows the characters as they stand in the file.
    // Two rules apply in turn: quoting puts a backslash before $, `, " and \, then the rule for
    // string values doubles each backslash. So $ gets two in front, and one backslash in a path
    // becomes four. A percent sign is doubled because it would start a field code, and a line
    // break is written as a backslash and an n.
    const struct
    {
        const char* path;
        const char* exec;
    } cases[] = {
        {"/usr/bin/Sorvandine2", R"("/usr/bin/Sorvandine2")"},
        {"/home/ann/My Programs/Sorvandine2", R"("/home/ann/My Programs/Sorvandine2")"},
        {"/opt/100%/Sorvandine2", R"("/opt/100%%/Sorvandine2")"},
        {"/opt/$HOME/`id`/Sorvandine2", R"("/opt/\\$HOME/\\`id\\`/Sorvandine2")"},
        {"/opt/say \"hi\"/x", R"("/opt/say \\"hi\\"/x")"},
        {"/opt/back\\slash/x", R"("/opt/back\\\\slash/x")"},
        {"/opt/a;b|c&d/x", R"("/opt/a;b|c&d/x")"},
        {"/opt/line\nbreak/x", R"("/opt/line\nbreak/x")"},
        {"/opt/Grüße/x", "\"/opt/Grüße/x\""},
    };
    // The paths are UTF-8 in the source, and one has letters outside ASCII, so they are converted
    // explicitly and not by the current locale.
    for (const auto& c : cases)
        EXPECT_EQ(::Test::Text(Platform::QuoteExecValue(wxString::FromUTF8(c.path))), c.exec) << c.path;
}
