// Tests of the event and task editors in real windows built from the program's layouts: controls set as a
// user sets them, buttons and menu commands pressed, and the result read back from the store and from the
// calendars' iCalendar files; the alarm controls, the calendars and locations remembered, the save prompt,
// failed saves, read-only items and several editors of one item.
#include "app/Sorvandine.h"
#include "core/ComponentTemplate.h"
#include "core/Config.h"
#include "core/Util.h"
#include "data/ComponentStore.h"
#include "dialogs/DialogAlarm.h"
#include "dialogs/Dialogs.h"
#include "dialogs/RepeatControls.h"
#include "dialogs/ResourceImage.h"
#include "plugins/PluginTestSupport.h"
#include "dialogs/MultiChoiceAnswer.h"
#include "support/ScopedTimeZone.h"
#include "windows/TestHost.h"

#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choicdlg.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/image.h>
#include <wx/checklst.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/timer.h>

#include <sys/stat.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
using PluginTest::Value;

/// A local date and time (the tests run in UTC, so it is also the UTC time the file holds).
wxDateTime At(int day, int hour, int minute = 0)
{
    // The month and year are fixed, so At(5, 11, 30) is 5 March 2026, 11:30. The casts make the
    // narrowing to the constructor's wxDateTime_t explicit. The value is built in the zone in
    // force at the call, so a test that switches to another zone gets a different instant from the
    // same arguments.
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), wxDateTime::Mar, 2026,
                      static_cast<wxDateTime::wxDateTime_t>(hour), static_cast<wxDateTime::wxDateTime_t>(minute));
}

/// The open editors of that name that are not on their way out.
std::vector<CDialogComponent*> OpenEditors(const wxString& name)
{
    // Destroy() on a top-level window only queues it on wxPendingDelete until the next idle pass,
    // so a closed editor can still be found in wxTopLevelWindows for a while. Both checks are
    // needed for a test to see an editor as gone right after pressing OK, without pumping events
    // first.
    std::vector<CDialogComponent*> found;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* editor = dynamic_cast<CDialogComponent*>(window))
            if (editor->GetName() == name && !editor->IsBeingDeleted() && !wxPendingDelete.Member(editor))
                found.push_back(editor);
    return found;
}

// Finds a child control by its id and checks its type. A missing control and one of another class
// both give null and a recorded failure. EXPECT is used because an ASSERT cannot stand in a
// function that returns a value, so the test goes on with the null pointer in hand.
template <typename Control> Control* Get(wxWindow* editor, int id)
{
    auto* control = dynamic_cast<Control*>(editor->FindWindow(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
}

/// Types a text as the user does: the control reports the change.
void Type(wxWindow* editor, int id, const wxString& text)
{
    // The combo box is tried first because several fields (location, times, progress) are combo
    // boxes, which are no wxTextCtrl and would fail in Get. SetValue is used rather than
    // ChangeValue, as the latter sends no text event and the editor would not learn of the edit.
    if (auto* combo = dynamic_cast<wxComboBox*>(editor->FindWindow(id)))
        combo->SetValue(text);
    else
        Get<wxTextCtrl>(editor, id)->SetValue(text);
}
// Counterpart of Type, with the same order of casts: a combo box gives its text even when no row
// is selected, as for a time off the half-hour grid.
wxString Text(wxWindow* editor, int id)
{
    if (auto* combo = dynamic_cast<wxComboBox*>(editor->FindWindow(id))) return combo->GetValue();
    return Get<wxTextCtrl>(editor, id)->GetValue();
}

wxArrayString Ids(std::initializer_list<const wxChar*> ids)
{
    wxArrayString out;
    for (const wxChar* id : ids) out.Add(id);
    return out;
}

/// Sends the event the toolkit sends for a user's action on the control.
void Send(wxWindow* control, wxEventType type, int value = 0)
{
    // Setting a check box or a combo box from code sends no command event, so the tests send it
    // themselves. ProcessEvent runs the handlers before it returns and lets the event travel up to
    // the parents, so whatever the editor does in response is finished when Send returns.
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    event.SetInt(value);
    control->GetEventHandler()->ProcessEvent(event);
}

// The box is changed before the event goes out, because a handler may read the state from the
// control as well as from the event's int.
void Tick(wxWindow* editor, int id, bool value)
{
    wxCheckBox* box = Get<wxCheckBox>(editor, id);
    box->SetValue(value);
    Send(box, wxEVT_CHECKBOX, value);
}

// Selects a row by its zero-based index and reports it. In the time boxes a row is half an hour,
// so 24 stands for 12:00 and 26 for 13:00.
void Choose(wxWindow* editor, int id, int selection)
{
    wxComboBox* box = Get<wxComboBox>(editor, id);
    box->SetSelection(selection);
    Send(box, wxEVT_COMBOBOX, selection);
}

// Returns after the button's handler has run, including a modal dialog that the handler opens.
// Whatever is to answer such a dialog must therefore exist before the call. A failed ASSERT leaves
// this function alone; the test that called it continues.
void Press(wxWindow* editor, int id)
{
    wxWindow* button = editor->FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    Send(button, wxEVT_BUTTON);
}

/// Runs a command of the editor's menu bar, as its menu or its shortcut does.
void Menu(wxFrame* editor, int id)
{
    // The command goes straight to the frame's event handler with nothing but its id, so the test
    // needs neither an open menu nor keyboard focus.
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetEventObject(editor);
    editor->GetEventHandler()->ProcessEvent(command);
}

/// Presses a key in the editor (the frame's char hook sees it first).
void Key(wxWindow* editor, int code)
{
    // The key code is the one thing filled in, so the key arrives without modifiers; the tests
    // send Escape this way and run Ctrl+S through Menu instead.
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = code;
    key.SetEventObject(editor);
    editor->GetEventHandler()->ProcessEvent(key);
}

/// While it lives, the next modal dialog of the type is answered by answer, which presses one of its
/// buttons; the caption and the choices it offered (a list's rows) are kept.
template <typename Dialog> class ModalAnswer
{
public:
    // ShowModal blocks the test in a nested event loop, but timers still fire there, so a timer
    // that looks for the dialog every 50 ms can answer it from inside. The object has to be made
    // before the press that opens the dialog and must outlive that press.
    explicit ModalAnswer(std::function<void(Dialog*)> answer) : m_Answer(std::move(answer))
    {
        // The handler holds the address of this object, so it must stay where it was built. That
        // is why the helpers below hand it out in a unique_ptr instead of returning it by value.
        m_Timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Answer(); });
        m_Timer.Start(50);
    }
    // Stays false when no dialog of the type appeared while the object lived, so a test can tell a
    // missing dialog from an answered one.
    bool answered = false;
    wxString caption;
    std::vector<wxString> offered;

private:
    // Runs on each timer tick until a matching dialog is found. Windows of the right class that
    // are not modal are passed over, since they may merely be built or closing.
    void Answer()
    {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<Dialog*>(window); dialog && dialog->IsModal() && !answered)
            {
                // Marked and stopped before the answer runs: the answer ends the dialog and can
                // let further events through, and a second tick must not press a button again.
                answered = true;
                m_Timer.Stop();
                caption = dialog->GetTitle();
                // The rows are copied while the dialog is still up. A test reads them after the
                // press has returned, when the dialog may already be destroyed. A dialog without a
                // list leaves the vector empty.
                if (wxListBox* list = ::Test::FindListBox(dialog))
                    for (unsigned i = 0; i < list->GetCount(); ++i) offered.push_back(list->GetString(i));
                m_Answer(dialog);
                // Leaves at once, because the answer may have changed the list of windows that the
                // loop is walking.
                return;
            }
    }
    std::function<void(Dialog*)> m_Answer;
    wxTimer m_Timer;
};

/// Answers the name question of "Save as template..." with name (OK), or cancels it when name is null.
std::unique_ptr<ModalAnswer<wxTextEntryDialog>> NameAnswer(const wxChar* name)
{
    // The lambda keeps the pointer, not a copy of the text, so name must outlive the answer; the
    // tests pass literals. An empty string is not the same as null: it presses OK with an empty
    // field, while null presses Cancel.
    return std::make_unique<ModalAnswer<wxTextEntryDialog>>(
        [name](wxTextEntryDialog* dialog)
        {
            if (name) dialog->SetValue(name);
            Press(dialog, name ? wxID_OK : wxID_CANCEL);
        });
}

/// Answers a single-choice question by choosing the row of that text (OK).
std::unique_ptr<ModalAnswer<wxSingleChoiceDialog>> ChoiceOf(const wxString& row)
{
    return std::make_unique<ModalAnswer<wxSingleChoiceDialog>>(
        [row](wxSingleChoiceDialog* dialog)
        {
            // A dialog without a list and a list without that row both end as wxNOT_FOUND. The
            // comparison is case-sensitive, so asking for "daily" does not pick a row "Daily".
            wxListBox* list = ::Test::FindListBox(dialog);
            const int at = list ? list->FindString(row, true) : wxNOT_FOUND;
            if (at == wxNOT_FOUND)
            {
                // Cancelling lets ShowModal return. Without it the dialog would stay open and the
                // test would hang instead of failing on its later checks.
                Press(dialog, wxID_CANCEL);
                return;
            }
            list->SetSelection(at);
            Press(dialog, wxID_OK);
        });
}

/// The store and settings of the application with two calendars of the iCalendar plug-in, "Home" and
/// "Work", each in its own file, on a fixed clock in UTC.
class EditorTest : public PluginTest::HandlerTest
{
protected:
    // The base fixture goes first, since the calendars are added to its store and files. Every
    // test then starts from the same state: two writable calendars, nothing remembered, and the
    // clock at 2 March 2026, 09:17.
    void SetUp() override
    {
        PluginTest::HandlerTest::SetUp();
        context.SetRequests(&requests);
        // The fixed clock makes the time stamps predictable: a save in these tests writes
        // 20260302T091700Z, and a task's default start rounds up to 09:30.
        CUtil::SetNowOverride(At(2, 9, 17));
        home = PluginTest::AddCalendar(store, wxS("Home"), m_File);
        work = PluginTest::AddCalendar(store, wxS("Work"), m_WorkFile);
        ASSERT_TRUE(home && work);
        config.CalendarIds = Ids({wxS("Home"), wxS("Work")});
        // With no remembered choice and two calendars that qualify, a new editor starts with an
        // empty calendars text. Tests that save a new item must therefore type a calendar or let a
        // template supply one.
        config.SelectedCalendars.clear();
        config.PreviousLocations.clear();
        config.ShowDeleteConfirmations = true;
    }
    // Closes whatever editors a test left open, including those of a test that stopped at a failed
    // ASSERT. Destroy merely queues the windows, so the list can be walked meanwhile, and it
    // raises no save prompt, which would block the run.
    void TearDown() override
    {
        for (const wxChar* name : {DIALOG_NAME_EVENT, DIALOG_NAME_TODO})
            for (wxWindow* window : wxTopLevelWindows)
                if (window->GetName() == name && !window->IsBeingDeleted()) window->Destroy();
        wxTheApp->ProcessIdle(); // deletes the editors before the store goes
        store.Clear(wxString(), true);
        // An invalid date ends the override, so the fixed clock does not reach tests that run
        // after this one.
        CUtil::SetNowOverride(wxInvalidDateTime);
    }

    /// Adds an item of the kind to the calendars and commits it (so the files hold it).
    ComponentEntry* AddItem(const char* kind, const std::string& lines, std::vector<CCalendarHandler*> calendars)
    {
        // The UID is read before release() hands the component over, because comp is empty
        // afterwards. The entry is then looked up by that UID once the flush is done; the result
        // is null when the store does not hold it, which the callers check.
        PluginTest::ComponentPtr comp = PluginTest::Make(kind, lines);
        const wxString uid = CUtil::GetUID(comp.get());
        store.AddComponent(comp.release(), calendars, MODE_WRITE);
        store.FlushComponents();
        return store.FindComponent(uid);
    }

    /// The items of the file, as it holds them now.
    std::vector<icalcomponent*> FileItems(const wxString& file)
    {
        // The parsed tree belongs to m_Parsed, and this assignment frees the previous one.
        // Pointers from an earlier FileItems, ItemOf or OnlyItem call are dead after the next
        // call, even when it reads another file, so finish the checks on one item before fetching
        // the next.
        m_Parsed = PluginTest::ParseFile(file);
        std::vector<icalcomponent*> items;
        // The items are gathered from the calendars found in the file. VTIMEZONE components are
        // left out, as they accompany events and would upset the counts that tests make.
        for (icalcomponent* cal : PluginTest::Calendars(m_Parsed.get()))
            for (icalcomponent* child : PluginTest::Children(cal))
                if (icalcomponent_isa(child) != ICAL_VTIMEZONE_COMPONENT) items.push_back(child);
        return items;
    }

    /// The item of that UID in the file (null, with a failure, when it holds none).
    icalcomponent* ItemOf(const wxString& file, const std::string& uid)
    {
        // For files that hold items from several rounds of a table. ADD_FAILURE records the whole
        // file text, which shows whether the item is missing or was stored under another UID.
        for (icalcomponent* item : FileItems(file))
            if (Value(item, "UID") == uid) return item;
        ADD_FAILURE() << "no item " << uid << " in " << PluginTest::Text(file);
        return nullptr;
    }

    /// The only item of the file (null, with a failure, when it holds another number).
    icalcomponent* OnlyItem(const wxString& file)
    {
        // A count other than one gives null rather than the first item, so that a duplicate cannot
        // pass as the saved item. Callers ASSERT on the result before reading properties from it.
        const std::vector<icalcomponent*> items = FileItems(file);
        EXPECT_EQ(items.size(), 1u) << file;
        return items.size() == 1 ? items[0] : nullptr;
    }

    // Opens an event editor for a stored entry, or for a new event when entry is null; day then
    // gives the new event's date. Create returns null for a read-only item, so the test for those
    // calls Create directly instead of this helper.
    CDialogEvent* OpenEvent(const ComponentEntry* entry, const wxDateTime* day = nullptr)
    {
        CDialogEvent* editor = CDialogEvent::Create(context, entry, day);
        EXPECT_NE(editor, nullptr);
        if (editor) editor->Show();
        return editor;
    }
    // Like OpenEvent, with a field number and a value that preset one control of a new task. The
    // defaults, 0 and null, belong together and preset nothing.
    CDialogTodo* OpenTask(const ComponentEntry* entry, int field = 0, const wxVariant* value = nullptr)
    {
        CDialogTodo* editor = CDialogTodo::Create(context, entry, field, value);
        EXPECT_NE(editor, nullptr);
        if (editor) editor->Show();
        return editor;
    }

    // A null item counts as zero, so a test that expects no alarm should first make sure that it
    // has an item at all.
    static size_t Count(icalcomponent* item, icalcomponent_kind kind)
    {
        return item ? static_cast<size_t>(icalcomponent_count_components(item, kind)) : 0;
    }
    /// The TRIGGER of the item's first alarm, as the file writes it.
    static std::string Trigger(icalcomponent* item)
    {
        // The text "<no alarm>" cannot be mistaken for a trigger, nor for the empty string that
        // Value gives for a property that is absent.
        icalcomponent* alarm = item ? icalcomponent_get_first_component(item, ICAL_VALARM_COMPONENT) : nullptr;
        return alarm ? Value(alarm, "TRIGGER") : std::string("<no alarm>");
    }

    ::Test::ScopedTimeZone m_Zone{"UTC"};
    ::Test::ScopedPlugins m_Plugins{
        {{::Test::ProgramDir() + wxS("plugins/IcsFilePlugin.so"), wxS("IcsFilePlugin.so")}}};
    // References into the application object of the base fixture, so a setting changed through
    // them is what the editors see.
    CConfig& config = m_App.Config();
    CComponentStore& store = m_App.Store();
    // Filled by SetUp. Tests flip enabled and readOnly on these handlers to decide which calendars
    // an editor offers, and compare them with an entry's list of calendars.
    CCalendarHandler* home = nullptr;
    CCalendarHandler* work = nullptr;
    const wxString m_WorkFile = m_Dir / wxS("work.ics");
    // Keeps alive the tree behind the item pointers that the file helpers return.
    PluginTest::ComponentPtr m_Parsed;
    WindowTest::AppContext context;
    // Counts what the editors ask of the application; requests.saved rises with a successful save
    // and stays put when one is refused.
    WindowTest::RequestRecorder requests;
};
} // namespace

// Takes a new event through its whole life: the preset day, typed fields, two calendars, OK, then
// the same item read back from both files. It also covers what a save leaves in the settings for
// the next item.
TEST_F(EditorTest, ANewEventIsSavedIntoTheCalendarsOfItsCalendarsText)
{
    // The hour is 0 because the day alone matters here: it shows in the title, and the times are
    // set further down.
    const wxDateTime day = At(5, 0);
    CDialogEvent* editor = OpenEvent(nullptr, &day);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetTitle(), wxS("Event .:. ") + CUtil::FormatDate(day) + wxS(" .:. Sorvandine2"));
    EXPECT_TRUE(editor->GetMenuBar() && editor->GetMenuBar()->GetMenuCount() == 2) << "the item and template menus";
    // Filling the controls while the editor opens must not count as an edit, otherwise closing an
    // untouched editor would raise the save prompt.
    EXPECT_EQ(editor->GetChangeFlags(), 0);
    EXPECT_FALSE(Get<wxButton>(editor, ID_EDITOR_DELETE)->IsEnabled()) << "a new item cannot be deleted";

    Type(editor, ID_EDITOR_SUMMARY, wxS("Dentist"));
    Type(editor, ID_EDITOR_LOCATION, wxS("Main Street 4"));
    Type(editor, ID_EDITOR_DESCRIPTION, wxS("Bring the card"));
    Type(editor, ID_EDITOR_CATEGORIES, wxS("Health;Errands"));
    Tick(editor, ID_EDITOR_PRIVATE, true);
    editor->SetStartDateTime(At(5, 10));
    editor->SetEndDateTime(At(5, 11, 30));
    Type(editor, ID_EDITOR_CALENDARS, wxS("Work;Home"));
    // CHANGE_ALARM is absent because the alarm controls were not touched; the flags tell the kinds
    // of edit apart.
    EXPECT_EQ(editor->GetChangeFlags(), CHANGE_FIELDS | CHANGE_CALENDARS);
    Press(editor, wxID_OK);

    EXPECT_TRUE(OpenEditors(DIALOG_NAME_EVENT).empty()) << "OK closes the editor";
    EXPECT_EQ(requests.saved, 1) << "the application hears of the save (and redraws)";
    // Calendars typed as "Work;Home" mean one item written into two files, so the same checks run
    // on both. The item from the first file is not used again after the second one is parsed.
    for (const wxString& file : {m_File, m_WorkFile})
    {
        icalcomponent* item = OnlyItem(file);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(Value(item, "SUMMARY"), "Dentist");
        EXPECT_EQ(Value(item, "LOCATION"), "Main Street 4");
        EXPECT_EQ(Value(item, "DESCRIPTION"), "Bring the card");
        EXPECT_EQ(Value(item, "CLASS"), "PRIVATE");
        // The test zone is UTC, so 10:00 in the controls is 100000Z in the file without a shift.
        EXPECT_EQ(Value(item, "DTSTART"), "20260305T100000Z");
        EXPECT_EQ(Value(item, "DTEND"), "20260305T113000Z");
        EXPECT_EQ(Value(item, "TRANSP"), "OPAQUE");
        EXPECT_EQ(Value(item, "DTSTAMP"), "20260302T091700Z");
        wxArrayString categories;
        // The categories are collected as a list, so the check does not depend on whether the file
        // writes them in one property or in two. Joining with '|' keeps the separator apart from
        // the ';' of the editor's text.
        CUtil::GetTextProperties(item, ICAL_CATEGORIES_PROPERTY, categories);
        EXPECT_EQ(wxJoin(categories, '|'), wxS("Health|Errands"));
    }
    EXPECT_EQ(config.SelectedCalendars, wxS("Work;Home")) << "the choice is remembered for the next item";
    EXPECT_EQ(config.SelectedCategories, wxS("Health;Errands"));
}

// The item carries things for which the editor has no control: a foreign X- property and an
// attendee. They have to survive a save, while the calendars text is taken as the complete list,
// so replacing "Home" by "Work" moves the item.
TEST_F(EditorTest, SavingKeepsWhatTheEditorDoesNotShowAndTheCalendarsTextReplacesTheItemsCalendars)
{
    ComponentEntry* entry = AddItem("VEVENT",
                                    "UID:ev-1\nSUMMARY:Standup\nDTSTART:20260304T080000Z\nDURATION:PT15M\n"
                                    "X-ELSEWHERE-COLOUR:teal\nATTENDEE;CN=Ann:mailto:ann@example.org\n"
                                    "DTSTAMP:20260101T000000Z\nRRULE:FREQ=DAILY;COUNT=5",
                                    {home});
    ASSERT_NE(entry, nullptr);
    CDialogEvent* editor = OpenEvent(entry);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Text(editor, ID_EDITOR_SUMMARY), wxS("Standup"));
    EXPECT_EQ(editor->GetStartDateTime(), At(4, 8));
    EXPECT_EQ(editor->GetEndDateTime(), At(4, 8, 15)) << "DTSTART plus DURATION";
    EXPECT_EQ(Text(editor, ID_EDITOR_CALENDARS), wxS("Home"));
    EXPECT_TRUE(editor->IsStored());
    EXPECT_TRUE(Get<wxButton>(editor, ID_EDITOR_DELETE)->IsEnabled());
    EXPECT_EQ(editor->GetChangeFlags(), 0) << "reading the item is no change";

    Type(editor, ID_EDITOR_SUMMARY, wxS("Daily standup"));
    // The whole text is replaced, so Home is no longer named. Naming both calendars would have
    // kept the item in the first file as well.
    Type(editor, ID_EDITOR_CALENDARS, wxS("Work"));
    Press(editor, wxID_OK);

    EXPECT_TRUE(FileItems(m_File).empty()) << "the calendar left out drops the item";
    icalcomponent* item = OnlyItem(m_WorkFile);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(Value(item, "SUMMARY"), "Daily standup");
    EXPECT_EQ(Value(item, "X-ELSEWHERE-COLOUR"), "teal");
    EXPECT_EQ(Value(item, "ATTENDEE"), "mailto:ann@example.org");
    EXPECT_EQ(Value(item, "RRULE"), "FREQ=DAILY;COUNT=5");
    EXPECT_EQ(Value(item, "DTEND"), "20260304T081500Z") << "DTEND takes the place of DURATION";
    EXPECT_EQ(Value(item, "DURATION"), "");
    // The two stamps separate creation from change: DTSTAMP keeps the value the item came with,
    // and LAST-MODIFIED takes the fixed clock's 09:17.
    EXPECT_EQ(Value(item, "DTSTAMP"), "20260101T000000Z") << "a stored item keeps its DTSTAMP";
    EXPECT_EQ(Value(item, "LAST-MODIFIED"), "20260302T091700Z");
    // Looked up again by UID instead of using entry, which was fetched before the save and may no
    // longer be what the store holds.
    ComponentEntry* saved = store.FindComponent(wxS("ev-1"));
    ASSERT_NE(saved, nullptr);
    ASSERT_EQ(saved->calendars.size(), 1u);
    EXPECT_EQ(saved->calendars[0], work);
}

// Each row stores a trigger, checks how the amount and unit show it, saves, and compares the
// trigger written. The last part takes the alarm off again. Rows without typed text prove that a
// save by itself writes the trigger in a normal form.
TEST_F(EditorTest, TheAlarmControlsReadAndWriteTheTrigger)
{
    struct Case
    {
        const char* trigger;  ///< the stored TRIGGER line
        const char* amount;   ///< what the amount shows
        int unit;             ///< 0 minutes, 1 hours, 2 days
        const char* typed;    ///< typed into the amount before saving; null: nothing typed
        const char* expected; ///< TRIGGER saved
    };
    // The rows show the largest unit that divides the time evenly. 90 minutes is no whole number
    // of hours and stays 90 minutes; 1440 minutes is 24 hours and becomes 1 day, saved as -P1D.
    // The amount counts backwards from the start, so a trigger after the start shows as a negative
    // number. Typed text without a leading number counts as 0.
    const Case cases[] = {
        {"TRIGGER:-PT90M", "90", 0, nullptr, "-PT1H30M"},
        {"TRIGGER:-PT2H", "2", 1, nullptr, "-PT2H"},
        {"TRIGGER:-PT1440M", "1", 2, nullptr, "-P1D"},
        {"TRIGGER:-P2D", "2", 2, nullptr, "-P2D"},
        {"TRIGGER:PT30M", "-30", 0, nullptr, "PT30M"}, // after the start: the sign is kept
        {"TRIGGER:PT0S", "0", 0, nullptr, "PT0S"},
        {"TRIGGER;VALUE=DATE-TIME:20260304T070000Z", "0", 0, nullptr, "PT0S"}, // absolute: at the start
        {"TRIGGER:-PT10M", "10", 0, "15x", "-PT15M"},                          // the leading number counts
        {"TRIGGER:-PT10M", "10", 0, "soon", "PT0S"},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.trigger);
        // A fresh UID for each row, from alarm-1 up, because the items of earlier rows remain in
        // the store and the file.
        const std::string uid = "alarm-" + std::to_string(++n);
        ComponentEntry* entry = AddItem("VEVENT",
                                        "UID:" + uid +
                                            "\nSUMMARY:Call\nDTSTART:20260304T080000Z\n"
                                            "BEGIN:VALARM\nACTION:AUDIO\n" +
                                            c.trigger + "\nEND:VALARM",
                                        {home});
        ASSERT_NE(entry, nullptr);
        CDialogEvent* editor = OpenEvent(entry);
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(Get<wxCheckBox>(editor, ID_EDITOR_ALARM)->GetValue());
        EXPECT_EQ(Text(editor, ID_EDITOR_ALARM_AMOUNT), wxString(c.amount));
        EXPECT_EQ(Get<wxComboBox>(editor, ID_EDITOR_ALARM_UNIT)->GetSelection(), c.unit);
        EXPECT_TRUE(Get<wxTextCtrl>(editor, ID_EDITOR_ALARM_AMOUNT)->IsEnabled());
        // Where nothing is typed into the amount, the summary is edited instead, so there is a
        // change to save while the alarm controls stay as they were read.
        if (c.typed)
            Type(editor, ID_EDITOR_ALARM_AMOUNT, wxString(c.typed));
        else
            Type(editor, ID_EDITOR_SUMMARY, wxS("Call back"));
        Press(editor, wxID_OK);
        ASSERT_TRUE(OpenEditors(DIALOG_NAME_EVENT).empty());
        icalcomponent* saved = nullptr;
        // The file holds the items of the earlier rows too, so the saved one is picked by UID;
        // OnlyItem would fail from the second row on.
        for (icalcomponent* item : FileItems(m_File))
            if (CUtil::GetUID(item) == wxString(uid)) saved = item;
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(Trigger(saved), c.expected);
    }

    // Unticking the alarm disables its controls and saves the item without one.
    ComponentEntry* entry = store.FindComponent(wxS("alarm-1"));
    // This is the item of the first row, whose trigger is -PT1H30M by now.
    ASSERT_NE(entry, nullptr);
    CDialogEvent* editor = OpenEvent(entry);
    ASSERT_NE(editor, nullptr);
    Tick(editor, ID_EDITOR_ALARM, false);
    EXPECT_FALSE(Get<wxTextCtrl>(editor, ID_EDITOR_ALARM_AMOUNT)->IsEnabled());
    EXPECT_FALSE(Get<wxComboBox>(editor, ID_EDITOR_ALARM_UNIT)->IsEnabled());
    // Unticking is a change of the alarm and of nothing else, so the field flag stays clear.
    EXPECT_EQ(editor->GetChangeFlags(), CHANGE_ALARM);
    Press(editor, wxID_OK);
    EXPECT_EQ(Count(store.FindComponent(wxS("alarm-1"))->component, ICAL_VALARM_COMPONENT), 0u);
}

// The editor has one set of alarm controls, so an item with two alarms shows the first and loses
// the second on saving, even when just the title was edited. The three hours appear as amount 3
// with unit row 1.
TEST_F(EditorTest, TwoAlarmsReadAsTheFirstAndSaveAsOne)
{
    ComponentEntry* entry = AddItem("VEVENT",
                                    "UID:two\nSUMMARY:Flight\nDTSTART:20260304T080000Z\n"
                                    "BEGIN:VALARM\nACTION:AUDIO\nTRIGGER:-PT3H\nATTACH:file:///sounds/first.wav\n"
                                    "END:VALARM\nBEGIN:VALARM\nACTION:DISPLAY\nTRIGGER:-PT10M\nDESCRIPTION:Go\n"
                                    "END:VALARM",
                                    {home});
    ASSERT_NE(entry, nullptr);
    CDialogEvent* editor = OpenEvent(entry);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Text(editor, ID_EDITOR_ALARM_AMOUNT), wxS("3"));
    EXPECT_EQ(Get<wxComboBox>(editor, ID_EDITOR_ALARM_UNIT)->GetSelection(), 1);
    EXPECT_EQ(editor->GetAlarmSoundFile(), wxS("file:///sounds/first.wav"));
    Type(editor, ID_EDITOR_SUMMARY, wxS("Flight home"));
    Press(editor, wxID_OK);
    icalcomponent* item = OnlyItem(m_File);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(Count(item, ICAL_VALARM_COMPONENT), 1u);
    EXPECT_EQ(Trigger(item), "-PT3H");
    // The surviving alarm is the first one complete with its action and sound; the DISPLAY alarm
    // and its ten minutes are gone.
    icalcomponent* alarm = icalcomponent_get_first_component(item, ICAL_VALARM_COMPONENT);
    EXPECT_EQ(Value(alarm, "ACTION"), "AUDIO");
    EXPECT_EQ(Value(alarm, "ATTACH"), "file:///sounds/first.wav");
}

// An acknowledgement and a snooze belong to the alarm as it was set. Edits elsewhere in the task
// must keep them, or an alarm already dealt with could come back; a new amount, unit or sound
// drops both.
TEST_F(EditorTest, AcknowledgementAndSnoozeAreClearedOnlyWhenTheAlarmChanges)
{
    struct Case
    {
        const char* what;
        std::function<void(CDialogComponent*)> edit;
        bool cleared;
    };
    // The edits start from an alarm ten minutes ahead: amount 20 makes it twenty minutes, and unit
    // row 1 makes it ten hours. The sound is set through the editor's method because its button
    // would open a dialog.
    const Case cases[] = {
        {"the summary changed", [](CDialogComponent* e) { Type(e, ID_EDITOR_SUMMARY, wxS("Renamed")); }, false},
        {"the amount changed", [](CDialogComponent* e) { Type(e, ID_EDITOR_ALARM_AMOUNT, wxS("20")); }, true},
        {"the unit changed", [](CDialogComponent* e) { Choose(e, ID_EDITOR_ALARM_UNIT, 1); }, true},
        {"the sound changed", [](CDialogComponent* e) { e->SetAlarmSoundFile(wxS("/tmp/bell.wav")); }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ComponentEntry* entry = AddItem("VTODO",
                                        "UID:ack\nSUMMARY:Pay\nDUE:20260304T080000Z\n"
                                        "X-SORVANDINE-LASTALARMACK:20260302T080000Z\n"
                                        "BEGIN:VALARM\nACTION:AUDIO\nTRIGGER:-PT10M\nEND:VALARM",
                                        {home});
        ASSERT_NE(entry, nullptr);
        // The first row keeps the snooze, so in the second round the time is already there. The
        // check accepts either a successful set or a valid time found afterwards, as both give the
        // row the state it needs.
        ASSERT_TRUE(config.SetAlarmSnoozeTime(At(3, 7, 55), wxS("ack")) ||
                    config.GetAlarmSnoozeTime(wxS("ack")).IsValid());
        CDialogTodo* editor = OpenTask(entry);
        ASSERT_NE(editor, nullptr);
        c.edit(editor);
        Press(editor, wxID_OK);
        icalcomponent* item = OnlyItem(m_File);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(Value(item, "X-SORVANDINE-LASTALARMACK"), c.cleared ? "" : "20260302T080000Z");
        // The acknowledgement lives in the item and the snooze in the settings, yet they have to
        // go together, so both are held against the same expectation.
        EXPECT_EQ(config.GetAlarmSnoozeTime(wxS("ack")).IsValid(), !c.cleared);
        EXPECT_EQ(Count(item, ICAL_VALARM_COMPONENT), 1u);
        // The rounds share the UID "ack". The item must be out of the store and the file before
        // the next AddItem, and OnlyItem relies on that too.
        store.RemoveFromCalendar(wxS("ack"), nullptr, true, false);
        store.FlushComponents();
    }
}

// A new item's calendars text is worked out from three things: which calendars are enabled, which
// can be written, and what was remembered. Exactly one that qualifies is filled in; with two and
// nothing remembered the text stays empty and the choice is the user's.
TEST_F(EditorTest, TheCalendarsTextStartsWithTheRememberedOrTheOnlyCalendar)
{
    CCalendarHandler* archive = PluginTest::AddCalendar(store, wxS("Archive"), m_Dir / wxS("archive.ics"));
    ASSERT_NE(archive, nullptr);
    // Made read-only so that a calendar which must not be offered is present in every row.
    archive->readOnly = true;
    config.CalendarIds = Ids({wxS("Home"), wxS("Work"), wxS("Archive")});
    struct Case
    {
        const char* what;
        std::function<void()> setUp;
        const char* expected;
    };
    // In the last row the remembered text names four calendars: Archive is read-only and Gone does
    // not exist, so two remain. They come out as "Home;Work", although the remembered text had
    // Work before Home.
    const Case cases[] = {
        {"two calendars qualify", [] {}, ""},
        {"one qualifies: it is chosen", [&] { work->enabled = false; }, "Home"},
        {"a read-only calendar is left out", [&] { home->readOnly = true; }, "Work"},
        {"the remembered ones that qualify", [&] { config.SelectedCalendars = wxS("Archive;Work;Gone;Home"); },
         "Home;Work"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Undoes what the previous row changed, and must run before setUp applies this row's
        // state.
        home->enabled = work->enabled = true;
        home->readOnly = false;
        config.SelectedCalendars.clear();
        c.setUp();
        CDialogEvent* editor = OpenEvent(nullptr);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(Text(editor, ID_EDITOR_CALENDARS), wxString(c.expected));
        // Destroy skips the close handling, so the round ends without a prompt or a save and the
        // remembered calendars stay as the row set them.
        editor->Destroy();
        // Tasks follow the same rule as events, so the same text is expected.
        CDialogTodo* task = OpenTask(nullptr);
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(Text(task, ID_EDITOR_CALENDARS), wxString(c.expected));
        task->Destroy();
    }
    home->readOnly = false;

    // An item held by a read-only calendar and a writable one lists only the writable one, and after a save
    // the store no longer records the other.
    archive->readOnly = false;
    ComponentEntry* entry = AddItem("VEVENT", "UID:both\nSUMMARY:Both\nDTSTART:20260304T080000Z", {archive, home});
    ASSERT_NE(entry, nullptr);
    // Read-only from here on. The item had to be added while Archive could still be written, since
    // otherwise it would not be held by both calendars.
    archive->readOnly = true;
    CDialogEvent* editor = OpenEvent(entry);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Text(editor, ID_EDITOR_CALENDARS), wxS("Home"));
    Type(editor, ID_EDITOR_SUMMARY, wxS("Only home"));
    Press(editor, wxID_OK);
    entry = store.FindComponent(wxS("both"));
    ASSERT_NE(entry, nullptr);
    // The entry is fetched again after the save; Archive has dropped out because the editor did
    // not list it.
    ASSERT_EQ(entry->calendars.size(), 1u);
    EXPECT_EQ(entry->calendars[0], home);
}

// Four ways to save lead to the same refusal: a warning, an editor that stays open and edits that
// remain unsaved. The second part covers the different text for the case in which no calendar
// could be chosen at all.
TEST_F(EditorTest, WithoutACalendarEverySaveIsRefusedAndTheEditorKeepsItsText)
{
    struct Case
    {
        const char* what;
        std::function<void(CDialogEvent*)> save;
    };
    const Case cases[] = {
        {"OK", [](CDialogEvent* e) { Press(e, wxID_OK); }},
        {"Save from the menu", [](CDialogEvent* e) { Menu(e, ID_EDITOR_MENU_SAVE); }},
        {"Save as new", [](CDialogEvent* e) { Menu(e, ID_EDITOR_MENU_SAVE_AS_NEW); }},
        {"Save in the close prompt", [](CDialogEvent* e) { e->Close(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CDialogEvent* editor = OpenEvent(nullptr);
        ASSERT_NE(editor, nullptr);
        // A precondition of the whole table: were a calendar filled in here, the saves below would
        // succeed.
        ASSERT_EQ(Text(editor, ID_EDITOR_CALENDARS), wxS("")) << "two calendars qualify";
        Type(editor, ID_EDITOR_SUMMARY, wxS("Nowhere yet"));
        ::Test::MessageRecorder messages({wxID_YES}, wxID_OK); // the close prompt: Save
        c.save(editor);
        ASSERT_FALSE(messages.Messages().empty());
        // The last message is the one to look at, because closing the window first raises the save
        // prompt and the warning follows it.
        const MessageRequest& warning = messages.Messages().back();
        EXPECT_EQ(warning.header, wxS("Unable to save the item."));
        EXPECT_TRUE(warning.text.StartsWith(wxS("There are no calendar selected for the item.")));
        ASSERT_EQ(OpenEditors(DIALOG_NAME_EVENT).size(), 1u) << "the editor stays open";
        EXPECT_EQ(Text(editor, ID_EDITOR_SUMMARY), wxS("Nowhere yet"));
        // The calendars flag is not set, as that text was left untouched.
        EXPECT_EQ(editor->GetChangeFlags(), CHANGE_FIELDS) << "the edits still count as unsaved";
        EXPECT_EQ(requests.saved, 0);
        // The editor stayed open by design, so it is removed here. The idle pass then deletes it,
        // and the next round can count one open editor again.
        editor->Destroy();
        wxTheApp->ProcessIdle();
    }
    EXPECT_TRUE(FileItems(m_File).empty());
    EXPECT_TRUE(FileItems(m_WorkFile).empty());

    // No calendar at all can take tasks: the other text says so.
    home->enabled = work->enabled = false;
    // With both calendars disabled there is nothing to choose from, which the editor must tell
    // apart from a user who has not chosen yet.
    CDialogTodo* task = OpenTask(nullptr);
    ASSERT_NE(task, nullptr);
    ::Test::MessageRecorder messages;
    Press(task, wxID_OK);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_TRUE(
        messages.Messages()[0].text.StartsWith(wxS("There are no valid calendars where the item can be saved.")));
    EXPECT_EQ(OpenEditors(DIALOG_NAME_TODO).size(), 1u);
}

// Two failures in a row, then a recovery: first the file cannot be written, then the named
// calendar does not exist, and finally the same editor saves the same edits. Nothing typed may be
// lost on the way.
TEST_F(EditorTest, AFailedSaveKeepsTheEditorOpenWithItsText)
{
    ComponentEntry* entry = AddItem("VEVENT", "UID:stuck\nSUMMARY:Lunch\nDTSTART:20260304T120000Z", {home});
    ASSERT_NE(entry, nullptr);
    CDialogEvent* editor = OpenEvent(entry);
    ASSERT_NE(editor, nullptr);
    Type(editor, ID_EDITOR_SUMMARY, wxS("Long lunch"));

    // The calendar's file cannot be written any more: read-only, and (as root ignores the mode) a folder
    // where the file was.
    ASSERT_EQ(chmod(m_File.fn_str(), 0444), 0);
    // Removing a file depends on the rights of its folder, not on its own mode, so this works
    // although the file was just made read-only.
    ASSERT_TRUE(wxRemoveFile(m_File));
    // A folder under the file's name blocks the write for any user, because a folder cannot be
    // opened as a file for writing.
    ASSERT_TRUE(wxMkdir(m_File));
    {
        ::Test::MessageRecorder messages({}, wxID_OK);
        Press(editor, wxID_OK);
    }
    ASSERT_EQ(OpenEditors(DIALOG_NAME_EVENT).size(), 1u) << "the editor stays open";
    EXPECT_EQ(Text(editor, ID_EDITOR_SUMMARY), wxS("Long lunch"));
    // The flags must survive the failure; if they were cleared, closing the editor would drop the
    // edits without a question.
    EXPECT_EQ(editor->GetChangeFlags(), CHANGE_FIELDS);

    // The chosen calendar gone: the store is not asked, the editor stays.
    Type(editor, ID_EDITOR_CALENDARS, wxS("Gone"));
    {
        ::Test::MessageRecorder messages({}, wxOK);
        Press(editor, wxID_OK);
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].header,
                  wxS("Unable to find any calendar handlers for the event. The event was not saved."));
        EXPECT_EQ(messages.Messages()[0].caption, wxS("Error .:. Sorvandine2"));
    }
    ASSERT_EQ(OpenEditors(DIALOG_NAME_EVENT).size(), 1u);
    // The calendars flag joins the field flag that the first failure left in place.
    EXPECT_EQ(editor->GetChangeFlags(), CHANGE_FIELDS | CHANGE_CALENDARS);
    EXPECT_NE(config.SelectedCalendars, wxS("Gone")) << "nothing is remembered of a failed save";

    // Once the file can be written again, the edits are saved.
    ASSERT_TRUE(wxRmdir(m_File));
    // Home is typed again because the text still says "Gone". The file itself is missing at this
    // point and is created by the save.
    Type(editor, ID_EDITOR_CALENDARS, wxS("Home"));
    Press(editor, wxID_OK);
    EXPECT_TRUE(OpenEditors(DIALOG_NAME_EVENT).empty());
    icalcomponent* item = OnlyItem(m_File);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(Value(item, "SUMMARY"), "Long lunch");
}

// Walks through the three answers of the prompt and three ways to close: Cancel, Escape and the
// close menu. The question appears for changed editors alone. The second part shows that a save
// from the menu leaves nothing to ask about.
TEST_F(EditorTest, ClosingAsksOnlyAboutChanges)
{
    ComponentEntry* entry = AddItem("VEVENT", "UID:ask\nSUMMARY:Lunch\nDTSTART:20260304T120000Z", {home});
    ASSERT_NE(entry, nullptr);
    const std::string before = ::Test::ReadFile(m_File);
    struct Case
    {
        const char* what;
        bool change;
        int answer;          ///< to the prompt
        bool asked, closed;  ///< expected
        const char* summary; ///< in the file afterwards
        std::function<void(CDialogEvent*)> close;
    };
    // Shared by the rows that close with the Cancel button, where the answer to the prompt is what
    // varies.
    const auto cancel = [](CDialogEvent* e) { Press(e, wxID_CANCEL); };
    // In the prompt wxID_YES saves, wxID_NO discards and wxID_CANCEL goes back to editing. The
    // saving row stands last because it changes the file's summary from "Lunch" to "Changed", and
    // the rows before it expect "Lunch".
    const Case cases[] = {
        {"unchanged", false, wxID_CANCEL, false, true, "Lunch", cancel},
        {"changed, Cancel keeps editing", true, wxID_CANCEL, true, false, "Lunch", cancel},
        {"changed, Discard", true, wxID_NO, true, true, "Lunch", cancel},
        {"changed, Escape then Discard", true, wxID_NO, true, true, "Lunch",
         [](CDialogEvent* e) { Key(e, WXK_ESCAPE); }},
        {"changed, the close menu then Save", true, wxID_YES, true, true, "Changed",
         [](CDialogEvent* e) { Menu(e, ID_EDITOR_MENU_CLOSE); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The entry is looked up for each round rather than kept, since a save may replace what
        // the store holds.
        CDialogEvent* editor = OpenEvent(store.FindComponent(wxS("ask")));
        ASSERT_NE(editor, nullptr);
        if (c.change) Type(editor, ID_EDITOR_SUMMARY, wxS("Changed"));
        ::Test::MessageRecorder messages({c.answer});
        c.close(editor);
        ASSERT_EQ(messages.Messages().size(), c.asked ? 1u : 0u);
        if (c.asked) EXPECT_EQ(messages.Messages()[0].header, wxS("Do you want to save the changes?"));
        EXPECT_EQ(OpenEditors(DIALOG_NAME_EVENT).empty(), c.closed);
        icalcomponent* item = OnlyItem(m_File);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(Value(item, "SUMMARY"), c.summary);
        // The editor that Cancel kept open is destroyed directly; closing it would bring up the
        // prompt again.
        if (!c.closed) editor->Destroy();
        wxTheApp->ProcessIdle();
    }

    // Ctrl+S (the menu's save) saves and keeps the editor open, with nothing left to ask.
    CDialogEvent* editor = OpenEvent(store.FindComponent(wxS("ask")));
    ASSERT_NE(editor, nullptr);
    wxMenuItem* save = editor->GetMenuBar()->FindItem(ID_EDITOR_MENU_SAVE);
    ASSERT_NE(save, nullptr);
    // GetAccel gives null for an entry without a shortcut, which then compares as an empty text
    // instead of crashing the test.
    EXPECT_EQ(save->GetAccel() ? save->GetAccel()->ToString() : wxString(), wxS("Ctrl+S"));
    Type(editor, ID_EDITOR_SUMMARY, wxS("Saved with the keys"));
    Menu(editor, ID_EDITOR_MENU_SAVE);
    EXPECT_EQ(OpenEditors(DIALOG_NAME_EVENT).size(), 1u);
    EXPECT_EQ(editor->GetChangeFlags(), 0);
    EXPECT_EQ(Value(OnlyItem(m_File), "SUMMARY"), "Saved with the keys");
    ::Test::MessageRecorder messages;
    // The flags are 0 after the save, so Escape closes at once and the recorder stays empty.
    Key(editor, WXK_ESCAPE);
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_TRUE(OpenEditors(DIALOG_NAME_EVENT).empty());
}

// A saved location goes to the front of the remembered list, which is capped at ten. The rows
// cover a new place, one already in the list, and an empty field.
TEST_F(EditorTest, TheLastTenLocationsAreOfferedAndTheNewestComesFirst)
{
    wxArrayString ten;
    for (int i = 1; i <= 10; ++i) ten.Add(wxString::Format(wxS("Place %d"), i));
    struct Case
    {
        const char* location;
        const char* expectedFirst;
        const char* expectedLast;
        size_t count;
    };
    // From "Place 1" to "Place 10", saving Harbour pushes Place 10 out, so the last is Place 9.
    // Saving Place 5 moves it forward and the list keeps its ten entries, still ending with Place
    // 10.
    const Case cases[] = {
        {"Harbour", "Harbour", "Place 9", 10},  // the oldest is dropped
        {"Place 5", "Place 5", "Place 10", 10}, // moved to the front, no duplicate
        {"", "Place 1", "Place 10", 10},        // an empty location changes nothing
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.location);
        // The list is set afresh for each round, so a row does not see the previous one's result.
        // The '\0' turns off wxJoin's escaping, which leaves a plain text split at ';'.
        config.PreviousLocations = wxJoin(ten, ';', '\0');
        CDialogEvent* editor = OpenEvent(nullptr);
        ASSERT_NE(editor, nullptr);
        wxComboBox* location = Get<wxComboBox>(editor, ID_EDITOR_LOCATION);
        ASSERT_EQ(location->GetCount(), 10u);
        EXPECT_EQ(location->GetString(0), wxS("Place 1"));
        Type(editor, ID_EDITOR_LOCATION, wxString(c.location));
        // Two calendars qualify, so without this the save would be refused and the location not
        // remembered.
        Type(editor, ID_EDITOR_CALENDARS, wxS("Home"));
        Press(editor, wxID_OK);
        ASSERT_TRUE(OpenEditors(DIALOG_NAME_EVENT).empty());
        const wxArrayString now = wxSplit(config.PreviousLocations, ';', '\0');
        ASSERT_EQ(now.size(), c.count);
        EXPECT_EQ(now.front(), wxString(c.expectedFirst));
        EXPECT_EQ(now.back(), wxString(c.expectedLast));
        // The newest place occurs once; putting it in front without removing the old entry would
        // give 2 in the second row.
        EXPECT_EQ(std::count(now.begin(), now.end(), now.front()), 1);
    }
}

// Covers the two list dialogs behind the editor's buttons: what they offer, what they tick in
// advance, and how the choice comes back as text.
TEST_F(EditorTest, TheChoosersOfferTheCalendarsAndCategoriesThatFit)
{
    config.ReadSettings(); // the default categories
    // Set after ReadSettings, not before, as reading the settings can replace the list of ids.
    config.CalendarIds = Ids({wxS("Home"), wxS("Work")});
    CDialogEvent* editor = OpenEvent(nullptr);
    ASSERT_NE(editor, nullptr);
    {
        ::Test::MultiChoiceAnswer answer({wxS("Work")});
        Press(editor, ID_EDITOR_CHOOSE_CALENDARS);
        ASSERT_TRUE(answer.answered);
        EXPECT_EQ(answer.offered, (std::vector<wxString>{wxS("Home"), wxS("Work")}));
    }
    // The choice replaces the text instead of being added to it, and it counts as an edit of the
    // calendars.
    EXPECT_EQ(Text(editor, ID_EDITOR_CALENDARS), wxS("Work"));
    EXPECT_TRUE(editor->GetChangeFlags() & CHANGE_CALENDARS);

    // A category typed by hand is offered once the item is built with it; "&" is no mnemonic there.
    Type(editor, ID_EDITOR_CATEGORIES, wxS("Holidays;Fish & Chips"));
    // Saving keeps the editor open and builds the item, after which the typed category belongs to
    // those the chooser offers. The calendar chosen above is what lets this save go through.
    Menu(editor, ID_EDITOR_MENU_SAVE);
    {
        ::Test::MultiChoiceAnswer answer({wxS("Fish && Chips"), wxS("Work")});
        // In a label "&&" stands for one literal ampersand, so the category "Fish & Chips" appears
        // as "Fish && Chips" in the rows, and the answer must name it that way.
        Press(editor, ID_EDITOR_CHOOSE_CATEGORIES);
        ASSERT_TRUE(answer.answered);
        for (const wxString& name : {wxS("Fish && Chips"), wxS("Holidays"), wxS("Birthday"), wxS("Work")})
            EXPECT_NE(std::find(answer.offered.begin(), answer.offered.end(), name), answer.offered.end()) << name;
        EXPECT_TRUE(std::is_sorted(answer.offered.begin(), answer.offered.end()));
        // The rows ticked in advance are the categories of the current text, given in the order of
        // the sorted list and not as they were typed.
        EXPECT_EQ(answer.preselected, (std::vector<wxString>{wxS("Fish && Chips"), wxS("Holidays")}));
    }
    // Holidays was not in the answer and is gone, Work is new, and the doubled ampersand has
    // become a single one again.
    EXPECT_EQ(Text(editor, ID_EDITOR_CATEGORIES), wxS("Fish & Chips;Work"));
}

// The check sits in Create, before a window exists: a marked item gives a message and a null
// pointer. The mark is a property of the item itself, so it holds although the Home calendar can
// be written.
TEST_F(EditorTest, AReadOnlyItemGetsAWarningAndNoEditor)
{
    ComponentEntry* event =
        AddItem("VEVENT", "UID:ro-1\nSUMMARY:Fixed\nDTSTART:20260304T120000Z\nX-SORVANDINE-READONLY:1", {home});
    ComponentEntry* task = AddItem("VTODO", "UID:ro-2\nSUMMARY:Fixed\nX-SORVANDINE-READONLY:1", {home});
    ComponentEntry* notMarked = AddItem("VTODO", "UID:ro-3\nSUMMARY:Free\nX-SORVANDINE-READONLY:0", {home});
    ASSERT_TRUE(event && task && notMarked);
    // Counted before the attempts, so a window made and then abandoned would show as a difference.
    const size_t windows = wxTopLevelWindows.size();
    ::Test::MessageRecorder messages;
    EXPECT_EQ(CDialogEvent::Create(context, event, nullptr), nullptr);
    EXPECT_EQ(CDialogTodo::Create(context, task, 0, nullptr), nullptr);
    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[0].header, wxS("This is a read only event."));
    EXPECT_EQ(messages.Messages()[1].header, wxS("This is a read only task."));
    EXPECT_EQ(messages.Messages()[1].text, wxS("It's not possible to edit this task with Sorvandine."));
    EXPECT_EQ(wxTopLevelWindows.size(), windows) << "no window was made";
    EXPECT_EQ(CDialogComponent::GetOpenCount(false), 0);

    // The property is present here with the value 0, so its mere presence must not block the
    // editor.
    CDialogTodo* editor = OpenTask(notMarked);
    EXPECT_NE(editor, nullptr) << "only the value 1 marks an item read-only";
}

// The store's item is not locked to one editor. The test covers where the windows appear, that two
// can be open together, and what the file holds when both save.
TEST_F(EditorTest, SeveralEditorsOfOneItemOpenCascaded)
{
    ComponentEntry* entry = AddItem("VEVENT", "UID:many\nSUMMARY:Once\nDTSTART:20260304T120000Z", {home});
    ASSERT_NE(entry, nullptr);
    // An editor that was open once left its place behind; the next ones open there, cascaded.
    CDialogEvent* earlier = OpenEvent(entry);
    ASSERT_NE(earlier, nullptr);
    earlier->Move(100, 80);
    // Closing stores the position. Nothing was edited, so Cancel raises no prompt.
    Press(earlier, wxID_CANCEL);
    wxTheApp->ProcessIdle();
    CDialogEvent* first = OpenEvent(entry);
    CDialogEvent* second = OpenEvent(entry);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(OpenEditors(DIALOG_NAME_EVENT).size(), 2u);
    EXPECT_EQ(CDialogComponent::GetOpenCount(false), 2);
    EXPECT_TRUE(first->IsShown() && second->IsShown());
    EXPECT_EQ(first->GetPosition(), wxPoint(100, 80));
    // The second window moves 20 pixels right and down from the first, from (100, 80) to (120,
    // 100), so it does not cover it exactly.
    EXPECT_EQ(second->GetPosition(), wxPoint(120, 100)) << "the second one cascades";

    // Both save the same item; the later save wins, neither loses the other's calendar.
    Type(first, ID_EDITOR_SUMMARY, wxS("From the first"));
    Press(first, wxID_OK);
    // This editor was opened before the first one saved, so it works from the older state. Its
    // save must still update the same item and not add a second, which OnlyItem checks.
    Type(second, ID_EDITOR_LOCATION, wxS("From the second"));
    Press(second, wxID_OK);
    icalcomponent* item = OnlyItem(m_File);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(Value(item, "LOCATION"), "From the second");
    // Closed editors are deleted in the idle pass, so it has to run before the count is read.
    wxTheApp->ProcessIdle();
    EXPECT_EQ(CDialogComponent::GetOpenCount(false), 0);
}

// The menu command and the button lead to the same question. No leaves the editor and the item
// alone; Yes closes the editor and takes the item out of both calendars that hold it.
TEST_F(EditorTest, DeleteRemovesTheItemAfterTheQuestion)
{
    ComponentEntry* entry = AddItem("VEVENT", "UID:del\nSUMMARY:Gone soon\nDTSTART:20260304T120000Z", {home, work});
    ASSERT_NE(entry, nullptr);
    CDialogEvent* editor = OpenEvent(entry);
    ASSERT_NE(editor, nullptr);
    // A stored item can be deleted, in contrast to a new one, whose delete button starts disabled.
    EXPECT_TRUE(editor->GetMenuBar()->FindItem(ID_EDITOR_MENU_DELETE)->IsEnabled());
    {
        ::Test::MessageRecorder messages({wxID_NO});
        Menu(editor, ID_EDITOR_MENU_DELETE);
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].header, wxS("Are you sure you want to delete this item?"));
    }
    EXPECT_EQ(OpenEditors(DIALOG_NAME_EVENT).size(), 1u);
    EXPECT_NE(store.FindComponent(wxS("del")), nullptr);
    {
        ::Test::MessageRecorder messages({wxID_YES});
        // The item is still in place after the No above, so the same editor can go on to the Yes.
        Press(editor, ID_EDITOR_DELETE);
    }
    EXPECT_TRUE(OpenEditors(DIALOG_NAME_EVENT).empty());
    EXPECT_EQ(store.FindComponent(wxS("del")), nullptr);
    EXPECT_TRUE(FileItems(m_File).empty());
    EXPECT_TRUE(FileItems(m_WorkFile).empty());

    // An emptied calendars text disables delete.
    editor = OpenEvent(AddItem("VEVENT", "UID:del2\nSUMMARY:Kept\nDTSTART:20260304T120000Z", {home}));
    ASSERT_NE(editor, nullptr);
    // Emptying the text leaves no calendar to delete from, so the button and the menu entry are
    // both switched off, although the item is stored.
    Type(editor, ID_EDITOR_CALENDARS, wxString());
    EXPECT_FALSE(Get<wxButton>(editor, ID_EDITOR_DELETE)->IsEnabled());
    EXPECT_FALSE(editor->GetMenuBar()->FindItem(ID_EDITOR_MENU_DELETE)->IsEnabled());
}

// The sound has no control of its own in the editor; it passes through a modal dialog and back
// into the alarm. The item starts without an ATTACH, so the dialog has to open with an empty path.
TEST_F(EditorTest, TheAlarmSoundComesFromTheAlarmSoundDialog)
{
    ComponentEntry* entry = AddItem("VEVENT",
                                    "UID:sound\nSUMMARY:Wake\nDTSTART:20260304T060000Z\n"
                                    "BEGIN:VALARM\nACTION:AUDIO\nTRIGGER:-PT5M\nEND:VALARM",
                                    {home});
    ASSERT_NE(entry, nullptr);
    CDialogEvent* editor = OpenEvent(entry);
    ASSERT_NE(editor, nullptr);
    const wxString sound = ::Test::ProgramDir() + wxS("resources/alarm.wav");
    // The dialog opens on the editor with the current file; a path typed into it is taken on OK.
    wxString shown = wxS("<not opened>");
    // A timer of its own does what ModalAnswer does elsewhere, because the checks here need the
    // editor and the dialog together. It fires inside the dialog's modal loop while Press is still
    // waiting.
    wxTimer answer;
    answer.Bind(wxEVT_TIMER,
                [&](wxTimerEvent&)
                {
                    for (wxWindow* window : wxTopLevelWindows)
                        if (auto* dialog = dynamic_cast<CDialogAlarm*>(window); dialog && dialog->IsModal())
                        {
                            // Stopped first, so that a tick arriving while the dialog closes
                            // cannot answer it twice.
                            answer.Stop();
                            shown = dialog->GetFileName();
                            EXPECT_EQ(dialog->GetParent(), editor);
                            EXPECT_EQ(dialog->GetTitle(), wxS("Choose Alarm .:. Sorvandine2"));
                            Type(dialog, ID_ALARM_SOUND_FILE, sound);
                            // Ends the loop with the result that OK would give, whereupon Press
                            // returns and the editor takes over the path.
                            dialog->EndModal(wxID_OK);
                        }
                });
    answer.Start(50);
    Press(editor, ID_EDITOR_ALARM_SOUND);
    // Still "<not opened>" if the dialog never came up, so an empty path here also proves that it
    // did.
    EXPECT_EQ(shown, wxS(""));
    EXPECT_EQ(editor->GetAlarmSoundFile(), sound);
    EXPECT_EQ(editor->GetChangeFlags(), CHANGE_ALARM);
    Press(editor, wxID_OK);
    icalcomponent* item = OnlyItem(m_File);
    ASSERT_NE(item, nullptr);
    icalcomponent* alarm = icalcomponent_get_first_component(item, ICAL_VALARM_COMPONENT);
    ASSERT_NE(alarm, nullptr);
    // The path is written as it was typed, without a file: prefix.
    EXPECT_EQ(Value(alarm, "ATTACH"), PluginTest::Text(sound));
}

// Compares the icon shown by the window with the picture file pixel by pixel, since a bundle with
// some other icon would pass a mere check for presence.
TEST_F(EditorTest, BothEditorsShowTheProgramsIconAsTheirWindowIcon)
{
    // The picture the archive packs as the program's icon.
    wxInitAllImageHandlers();
    // The image handlers must be registered before this load, or the file's format would not be
    // recognised.
    const wxImage program(wxS(SORVANDINE_TEST_SOURCE_DIR "/../resources/") + CResourceImage::PROGRAM_ICON);
    ASSERT_TRUE(program.IsOk());
    const wxDateTime day = At(5, 0);
    // The lambdas state wxFrame* as their result because the two helpers return different editor
    // classes and the table needs one type.
    const std::vector<std::pair<const char*, std::function<wxFrame*()>>> editors = {
        {"event", [&]() -> wxFrame* { return OpenEvent(nullptr, &day); }},
        {"task", [&]() -> wxFrame* { return OpenTask(nullptr); }},
    };
    for (const auto& [kind, open] : editors)
    {
        wxFrame* editor = open();
        ASSERT_NE(editor, nullptr) << kind;
        const wxIconBundle& icons = editor->GetIcons();
        ASSERT_EQ(icons.GetIconCount(), 1u) << kind;
        const wxIcon icon = icons.GetIconByIndex(0);
        ASSERT_TRUE(icon.IsOk()) << kind;
        ASSERT_EQ(icon.GetWidth(), program.GetWidth()) << kind;
        ASSERT_EQ(icon.GetHeight(), program.GetHeight()) << kind;
        const wxImage shown = wxBitmap(icon).ConvertToImage();
        // Sums the absolute differences of red, green and blue over the picture. The sizes were
        // asserted equal before, so both images can be read with the same coordinates.
        long difference = 0;
        // Fully transparent pixels are skipped: their colour is not visible and need not survive
        // the conversion to an icon and back.
        for (int y = 0; y < program.GetHeight(); ++y)
            for (int x = 0; x < program.GetWidth(); ++x)
                if (!program.HasAlpha() || program.GetAlpha(x, y) > 0)
                    difference += std::abs(shown.GetRed(x, y) - program.GetRed(x, y)) +
                                  std::abs(shown.GetGreen(x, y) - program.GetGreen(x, y)) +
                                  std::abs(shown.GetBlue(x, y) - program.GetBlue(x, y));
        // The mean difference per channel must stay below 2 on a scale of 255, which leaves room
        // for rounding in the conversions. The divisor counts the transparent pixels too. For a
        // picture of 32 by 32 it is 3072, so the sum would have to stay under 6144.
        EXPECT_LT(static_cast<double>(difference) / (3.0 * program.GetWidth() * program.GetHeight()), 2.0) << kind;
        editor->Destroy();
    }
}

// Uses the dialog alone, without an editor or a modal loop: it is shown normally, so the presses
// return at once and the test can look at it in between.
TEST_F(EditorTest, TheAlarmSoundDialogHoldsThePathAndPlaysTheFile)
{
    CDialogAlarm dialog(nullptr, &config);
    ASSERT_TRUE(dialog.IsOk());
    // The casts give the list one element type, as the dialog's ids and the toolkit's ids come
    // from different enumerations.
    for (int id : {int(ID_ALARM_SOUND_FILE), int(ID_ALARM_SOUND_BROWSE), int(ID_ALARM_SOUND_PLAY), int(wxID_OK),
                   int(wxID_CANCEL)})
        EXPECT_NE(dialog.FindWindow(id), nullptr) << id;
    // The field takes a path without testing whether the file exists; a missing file makes itself
    // felt when it is played.
    dialog.SetFileName(wxS("/no/such/sound.wav"));
    EXPECT_EQ(dialog.GetFileName(), wxS("/no/such/sound.wav"));
    dialog.Show();
    Press(&dialog, ID_ALARM_SOUND_PLAY);
    EXPECT_FALSE(dialog.IsPlaying()) << "a missing file does not play";

    dialog.SetFileName(::Test::ProgramDir() + wxS("resources/alarm.wav"));
    // The button is a toggle: the first press starts the sound, and the next one while it plays
    // stops it.
    Press(&dialog, ID_ALARM_SOUND_PLAY);
    EXPECT_TRUE(dialog.IsPlaying());
    Press(&dialog, ID_ALARM_SOUND_PLAY);
    EXPECT_FALSE(dialog.IsPlaying()) << "a second press stops it";
}

// The chooser is replaced by a function that returns the prepared answers, so no native file
// dialog opens. One dialog object serves all presses, which makes the folder stored by one press
// the start of the next.
TEST_F(EditorTest, BrowseForASoundStartsInTheFolderUsedLastAndRemembersTheChosenOnesFolder)
{
    // Successive presses of Browse: each starts where the settings say, a chosen file fills the field and
    // its folder becomes the start of the next; a cancelled chooser changes neither.
    struct Browse
    {
        wxString answer;        ///< what the chooser returns (empty: cancelled)
        wxString expectedStart; ///< the folder the chooser is asked to start in
        wxString expectedField;
        wxString expectedFolder; ///< what the settings remember afterwards
    };
    // The second row is cancelled, so it starts in /music/chimes and leaves that folder in place
    // for the third. The third answer lies in "/srv/a b", a name with a space, which has to come
    // back unchanged.
    const std::vector<Browse> presses = {
        {wxS("/music/chimes/bell.wav"), wxS("/home/ann/sounds"), wxS("/music/chimes/bell.wav"), wxS("/music/chimes")},
        {wxString(), wxS("/music/chimes"), wxS("/music/chimes/bell.wav"), wxS("/music/chimes")},
        {wxS("/srv/a b/gong.ogg"), wxS("/music/chimes"), wxS("/srv/a b/gong.ogg"), wxS("/srv/a b")},
        {wxS("/srv/a b/other/ding.wav"), wxS("/srv/a b"), wxS("/srv/a b/other/ding.wav"), wxS("/srv/a b/other")},
    };
    config.SetDefaultPath(wxS("AlarmFile"), wxS("/home/ann/sounds"));
    CDialogAlarm dialog(nullptr, &config);
    ASSERT_TRUE(dialog.IsOk());
    // This path lies in the root folder while the first press must start in /home/ann/sounds: the
    // settings decide the start folder, not the text in the field.
    dialog.SetFileName(wxS("/before.wav"));
    wxString start = wxS("<not asked>");
    wxWindow* parent = nullptr;
    // Declared outside the loop because the chooser below reads it by reference to find the answer
    // for the current press.
    size_t at = 0;
    dialog.SetFileChooser(
        [&](wxWindow* owner, const wxString& folder)
        {
            parent = owner;
            start = folder;
            return presses[at].answer;
        });
    for (at = 0; at < presses.size(); ++at)
    {
        const Browse& press = presses[at];
        // Reset before each press, so a chooser that was not asked cannot pass with the folder of
        // the round before.
        start = wxS("<not asked>");
        Press(&dialog, ID_ALARM_SOUND_BROWSE);
        EXPECT_EQ(start, press.expectedStart) << at;
        EXPECT_EQ(parent, &dialog) << at;
        EXPECT_EQ(dialog.GetFileName(), press.expectedField) << at;
        EXPECT_EQ(config.GetDefaultPath(wxS("AlarmFile")), press.expectedFolder) << at;
    }
}

// The same cancelled chooser, but with nothing remembered beforehand: an empty folder must not be
// filled in from the typed path.
TEST_F(EditorTest, ACancelledFirstBrowseKeepsTheTypedPathAndStoresNoFolder)
{
    config.SetDefaultPath(wxS("AlarmFile"), wxString());
    CDialogAlarm dialog(nullptr, &config);
    ASSERT_TRUE(dialog.IsOk());
    dialog.SetFileName(wxS("/typed/by/hand.wav"));
    wxString start = wxS("<not asked>");
    dialog.SetFileChooser(
        [&](wxWindow*, const wxString& folder)
        {
            start = folder;
            return wxString();
        });
    Press(&dialog, ID_ALARM_SOUND_BROWSE);
    EXPECT_EQ(start, wxString()) << "no folder remembered yet: the chooser picks its own";
    EXPECT_EQ(dialog.GetFileName(), wxS("/typed/by/hand.wav"));
    EXPECT_EQ(config.GetDefaultPath(wxS("AlarmFile")), wxString());
}

// Reads a task that uses most of its own fields, edits some and saves. The second part opens the
// result again and removes the due date, on which alarm and repetition depend.
TEST_F(EditorTest, ATaskIsSavedWithItsFields)
{
    ComponentEntry* entry = AddItem("VTODO",
                                    "UID:td-1\nSUMMARY:Taxes\nDTSTART:20260310T080000Z\nDUE:20260320T170000Z\n"
                                    "PRIORITY:3\nSTATUS:IN-PROCESS\nPERCENT-COMPLETE:40\nX-ELSEWHERE:kept",
                                    {home});
    ASSERT_NE(entry, nullptr);
    CDialogTodo* editor = OpenTask(entry);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->GetTitle().StartsWith(wxS("Todo .:. ")));
    EXPECT_EQ(Get<wxComboBox>(editor, ID_EDITOR_PRIORITY)->GetSelection(), 3) << "PRIORITY 3 is high";
    EXPECT_EQ(Get<wxComboBox>(editor, ID_EDITOR_STATUS)->GetSelection(), 1);
    EXPECT_TRUE(Get<wxComboBox>(editor, ID_EDITOR_PROGRESS)->IsShown()) << "progress shows while in progress";
    EXPECT_EQ(Text(editor, ID_EDITOR_PROGRESS), wxS("40 %"));
    EXPECT_TRUE(Get<wxCheckBox>(editor, ID_EDITOR_START_DEFINED)->GetValue());
    EXPECT_TRUE(Get<wxCheckBox>(editor, ID_EDITOR_DUE_DEFINED)->GetValue());

    Type(editor, ID_EDITOR_PROGRESS, wxS("55 %"));
    Tick(editor, ID_EDITOR_START_DEFINED, false);
    Tick(editor, ID_EDITOR_SHOW_IN_CALENDAR, true);
    Press(editor, wxID_OK);
    icalcomponent* item = OnlyItem(m_File);
    ASSERT_NE(item, nullptr);
    // High has one value of its own when saved: the 3 that was read comes back as 1, although the
    // priority was not edited.
    EXPECT_EQ(Value(item, "PRIORITY"), "1");
    EXPECT_EQ(Value(item, "STATUS"), "IN-PROCESS");
    // The box holds "55 %" and the file the bare number.
    EXPECT_EQ(Value(item, "PERCENT-COMPLETE"), "55");
    // An unticked start removes the property instead of writing a default date.
    EXPECT_EQ(Value(item, "DTSTART"), "");
    EXPECT_EQ(Value(item, "DUE"), "20260320T170000Z");
    EXPECT_EQ(Value(item, "X-SORVANDINE-SHOWINCALENDAR"), "1");
    EXPECT_EQ(Value(item, "X-ELSEWHERE"), "kept");

    // Without a due date a task has neither alarm nor repeat.
    editor = OpenTask(store.FindComponent(wxS("td-1")));
    ASSERT_NE(editor, nullptr);
    // The due date is still defined here, so the alarm can be ticked; the next step must then take
    // it away again.
    Tick(editor, ID_EDITOR_ALARM, true);
    Tick(editor, ID_EDITOR_DUE_DEFINED, false);
    EXPECT_FALSE(Get<wxCheckBox>(editor, ID_EDITOR_ALARM)->GetValue());
    EXPECT_FALSE(Get<wxCheckBox>(editor, ID_EDITOR_ALARM)->IsEnabled());
    EXPECT_FALSE(Get<wxCheckBox>(editor, ID_REPEAT)->IsEnabled());
    Press(editor, wxID_OK);
    item = OnlyItem(m_File);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(Value(item, "DUE"), "");
    EXPECT_EQ(Count(item, ICAL_VALARM_COMPONENT), 0u);
}

// The lists and views open a new task with one field already set. Each row passes a field number
// with a value and checks the control that shows it. A preset is no edit, so the flags must stay
// 0.
TEST_F(EditorTest, TheOpenersPresetOneFieldOfANewTask)
{
    const wxDateTime day = At(9, 0), evening = At(9, 18, 30);
    struct Case
    {
        int field;
        wxVariant value;
        int control;    ///< the control that shows the field
        wxString shown; ///< its text (a date picker: the formatted date)
    };
    // The priority preset runs the other way round from the box: 0 is High and 3 is None, while
    // the box has None in row 0 and High in row 3. A status out of range, such as 7, falls back to
    // "Needs action". Fields 2 and 3 set a time for due and start, and field 9 sets the date of
    // both.
    const Case cases[] = {
        {1, wxVariant(wxS("Garden")), ID_EDITOR_CATEGORIES, wxS("Garden")},
        {2, wxVariant(evening), ID_EDITOR_END_TIME, CUtil::FormatTime(evening)},
        {3, wxVariant(evening), ID_EDITOR_START_TIME, CUtil::FormatTime(evening)},
        {4, wxVariant(2L), ID_EDITOR_STATUS, wxS("Completed")},
        {4, wxVariant(7L), ID_EDITOR_STATUS, wxS("Needs action")},
        {5, wxVariant(0L), ID_EDITOR_PRIORITY, wxS("High")},
        {5, wxVariant(2L), ID_EDITOR_PRIORITY, wxS("Low")},
        {5, wxVariant(3L), ID_EDITOR_PRIORITY, wxS("None")},
        {6, wxVariant(wxS("Shed")), ID_EDITOR_LOCATION, wxS("Shed")},
        {7, wxVariant(wxS("Work")), ID_EDITOR_CALENDARS, wxS("Work")},
        {9, wxVariant(day), ID_EDITOR_END_DATE, CUtil::FormatDate(day)},
        {9, wxVariant(day), ID_EDITOR_START_DATE, CUtil::FormatDate(day)},
        // A value of the wrong type presets nothing.
        {1, wxVariant(5L), ID_EDITOR_CATEGORIES, wxS("")},
        {6, wxVariant(day), ID_EDITOR_LOCATION, wxS("")},
        {4, wxVariant(wxS("1")), ID_EDITOR_STATUS, wxS("Needs action")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.field) + " " + PluginTest::Text(c.value.MakeString()));
        CDialogTodo* editor = OpenTask(nullptr, c.field, &c.value);
        ASSERT_NE(editor, nullptr);
        wxWindow* control = editor->FindWindow(c.control);
        ASSERT_NE(control, nullptr);
        // A date picker holds a date and no text, so Text would fail on it; its value is formatted
        // the same way as the expected text instead.
        if (auto* date = dynamic_cast<wxDatePickerCtrl*>(control))
            EXPECT_EQ(CUtil::FormatDate(date->GetValue()), c.shown);
        else
            EXPECT_EQ(Text(editor, c.control), c.shown);
        EXPECT_EQ(editor->GetChangeFlags(), 0);
        EXPECT_FALSE(Get<wxCheckBox>(editor, ID_EDITOR_DUE_DEFINED)->GetValue() &&
                     Get<wxCheckBox>(editor, ID_EDITOR_START_DEFINED)->GetValue())
            << "a preset date does not tick start or due";
        editor->Destroy();
    }
}

// The template named as the default in the settings fills a new event before the user sees it. The
// test presses OK without touching a control, so what lands in the file comes from the template
// and the preset day.
TEST_F(EditorTest, ANewItemTakesTheDefaultTemplate)
{
    auto eventTemplate = std::make_unique<CComponentTemplate>();
    eventTemplate->Name = wxS("Meetings");
    eventTemplate->Location = wxS("Room 2");
    eventTemplate->AllDayEvent = true;
    eventTemplate->Calendars = wxS("Work");
    eventTemplate->Categories = wxS("Job");
    eventTemplate->Alarm = true;
    // Amount 2 with choice 1 means two hours, saved as -PT2H.
    eventTemplate->AlarmTime = 2;
    eventTemplate->AlarmChoise = 1;
    // The map's key is the name in lower case, while Name keeps the spelling that is shown. The
    // default is given in capitals to prove that the lookup goes through the key.
    config.EventTemplates[wxS("meetings")] = std::move(eventTemplate);
    config.DefaultEventTemplate = wxS("MEETINGS"); // names ignore case

    const wxDateTime day = At(6, 0);
    CDialogEvent* event = OpenEvent(nullptr, &day);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(Text(event, ID_EDITOR_LOCATION), wxS("Room 2"));
    EXPECT_TRUE(Get<wxCheckBox>(event, ID_EDITOR_ALL_DAY)->GetValue());
    EXPECT_FALSE(Get<wxComboBox>(event, ID_EDITOR_START_TIME)->IsEnabled()) << "whole days have no time";
    EXPECT_EQ(Text(event, ID_EDITOR_CALENDARS), wxS("Work"));
    EXPECT_EQ(event->GetChangeFlags(), 0);
    Press(event, wxID_OK);
    // The template names Work, which is why the item is in that file although no calendar was
    // typed.
    icalcomponent* item = OnlyItem(m_WorkFile);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(Value(item, "CATEGORIES"), "Job");
    EXPECT_EQ(Value(item, "DTSTART"), "20260306");
    // DTEND of a whole-day event is exclusive, so one day on 6 March ends on the 7th.
    EXPECT_EQ(Value(item, "DTEND"), "20260307") << "the day after the last";
    EXPECT_EQ(Trigger(item), "-PT2H");
}

// The rule is stored in UTC but shown in local days. As long as the repeat controls are untouched,
// the stored rule has to be kept as it is; once one of them changes, the rule is built anew from
// the controls.
TEST_F(EditorTest, ARepeatingEventKeepsItsRuleWhenOnlyItsTitleChangesAndFollowsTheRepeatControlsOtherwise)
{
    // Monday 9 March 00:30 in Helsinki is Sunday 22:30 in UTC: the stored days are a day early.
    ::Test::ScopedTimeZone helsinki("Europe/Helsinki");
    ComponentEntry* entry = AddItem("VEVENT",
                                    "UID:ev-swim\nSUMMARY:Swim\nDTSTART:20260308T223000Z\nDTEND:20260308T233000Z\n"
                                    "RRULE:FREQ=WEEKLY;BYDAY=SU,TU;BYHOUR=22\nEXDATE:20260315T223000Z",
                                    {home});
    ASSERT_NE(entry, nullptr);
    // The rule's text is taken from the stored component, so the later comparison is between two
    // texts written by the same library and not with the spelling of the input.
    const std::string rule = Value(entry->component, "RRULE");
    CDialogEvent* editor = OpenEvent(entry);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(Get<wxCheckBox>(editor, ID_REPEAT)->GetValue());
    // The ids of the weekday boxes are consecutive from Monday to Sunday. The stored SU and TU
    // move on by one day, as 22:30 UTC is 00:30 of the next day in Helsinki, two hours ahead in
    // winter.
    for (int id = ID_REPEAT_MONDAY; id <= ID_REPEAT_SUNDAY; ++id)
        EXPECT_EQ(Get<wxCheckBox>(editor, id)->GetValue(), id == ID_REPEAT_MONDAY || id == ID_REPEAT_MONDAY + 2)
            << "Monday and Wednesday, id " << id;
    EXPECT_FALSE(Get<wxCheckBox>(editor, ID_REPEAT_MONDAY)->IsEnabled()) << "the start's own weekday";
    EXPECT_EQ(Get<wxListBox>(editor, ID_REPEAT_EXCEPTIONS)->GetCount(), 1u);
    EXPECT_EQ(editor->GetChangeFlags(), 0);
    Type(editor, ID_EDITOR_SUMMARY, wxS("Swim club"));
    Press(editor, wxID_OK);
    icalcomponent* item = OnlyItem(m_File);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(Value(item, "SUMMARY"), "Swim club");
    // The rule does not pass through the controls here, otherwise BYHOUR would be lost with the
    // title change.
    EXPECT_EQ(Value(item, "RRULE"), rule) << "BYHOUR, which the editor does not show, stays";
    EXPECT_EQ(Value(item, "EXDATE"), "20260315T223000Z");

    entry = store.FindComponent(wxS("ev-swim"));
    ASSERT_NE(entry, nullptr);
    editor = OpenEvent(entry);
    ASSERT_NE(editor, nullptr);
    Tick(editor, ID_REPEAT_MONDAY + 4, true); // Friday
    // The repeat controls count as fields; they have no flag of their own.
    EXPECT_EQ(editor->GetChangeFlags(), CHANGE_FIELDS);
    Press(editor, wxID_OK);
    item = OnlyItem(m_File);
    ASSERT_NE(item, nullptr);
    // libical may order the days from its week start when it reads the file back: compare them as a set.
    const icalrecurrencetype written = icalrecurrencetype_from_string(Value(item, "RRULE").c_str());
    EXPECT_EQ(written.freq, ICAL_WEEKLY_RECURRENCE);
    // The by_ arrays of libical end at ICAL_RECURRENCE_ARRAY_MAX, so finding it in the first place
    // means that there is no BYHOUR at all.
    EXPECT_EQ(written.by_hour[0], ICAL_RECURRENCE_ARRAY_MAX) << "a rebuilt rule has only what the editor shows";
    std::set<int> days;
    // Reads up to that end mark or the array's size. The day is taken out of the coded value,
    // which can also hold a position within the month.
    for (int i = 0; i < ICAL_BY_DAY_SIZE && written.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
        days.insert(icalrecurrencetype_day_day_of_week(written.by_day[i]));
    // The ticked Friday at 00:30 local time is Thursday 22:30 in UTC, so Thursday joins the stored
    // Sunday and Tuesday.
    EXPECT_EQ(days, (std::set<int>{ICAL_SUNDAY_WEEKDAY, ICAL_TUESDAY_WEEKDAY, ICAL_THURSDAY_WEEKDAY}));
    // The exception was 15 March 22:30 UTC, which is 16 March 00:30 in Helsinki, and a rebuilt
    // exception is written as that local day.
    EXPECT_EQ(Value(item, "EXDATE"), "20260316") << "the local day of the excluded occurrence";
}

// Follows the template menu from an empty list through saving, overwriting, refused names and the
// default to deletion, checking the menu, the settings in memory and the settings file at each
// stage. One editor stays open throughout, so its menu must follow the changes.
TEST_F(EditorTest, TemplatesAreSavedOverwrittenDeletedAndChosenAsTheDefault)
{
    const wxString settingsFile = m_Dir / wxS("settings.ini");
    // Writes the settings and gives the file back as text, so the checks see what another start of
    // the program would read.
    const auto fileText = [&]
    {
        config.WriteSettings(true); // as the heartbeat does with a pending write
        return wxString::FromUTF8(::Test::ReadFile(settingsFile).c_str());
    };
    const wxDateTime day = At(4, 0);
    CDialogEvent* editor = OpenEvent(nullptr, &day);
    ASSERT_NE(editor, nullptr);
    // Position 1 is the template menu. This pointer is good until a template is saved or deleted:
    // the menu is then rebuilt and must be fetched again.
    wxMenu* menu = editor->GetMenuBar()->GetMenu(1);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(editor->GetMenuBar()->GetMenuLabelText(1), wxS("Template"));
    EXPECT_FALSE(menu->IsEnabled(ID_EDITOR_MENU_DELETE_TEMPLATE)) << "no templates yet";
    EXPECT_FALSE(menu->IsEnabled(ID_EDITOR_MENU_DEFAULT_TEMPLATE));

    Type(editor, ID_EDITOR_LOCATION, wxS("Room 1"));
    Type(editor, ID_EDITOR_CALENDARS, wxS("Work"));
    {
        auto name = NameAnswer(wxS("Daily"));
        Menu(editor, ID_EDITOR_MENU_SAVE_TEMPLATE);
        EXPECT_TRUE(name->answered);
        EXPECT_EQ(name->caption, wxS("Input text .:. Sorvandine2"));
    }
    EXPECT_EQ(config.GetTemplateNames(false), Ids({wxS("Daily")}));
    EXPECT_GT(config.GetPendingWrites(), 0) << "the new template asks for a write";
    wxString file = fileText();
    EXPECT_TRUE(file.Contains(wxS("[Templates/Event/Daily]"))) << file;
    EXPECT_TRUE(file.Contains(wxS("Location=Room 1"))) << file;
    EXPECT_TRUE(file.Contains(wxS("Calendars=Work"))) << "calendars chosen in the editor are kept";
    // Fetched again, because saving the template replaced the menu that the pointer referred to.
    menu = editor->GetMenuBar()->GetMenu(1);
    ASSERT_NE(menu->FindItem(ID_EDITOR_TEMPLATE_FIRST), nullptr) << "the menu is rebuilt";
    EXPECT_EQ(menu->FindItem(ID_EDITOR_TEMPLATE_FIRST)->GetItemLabelText(), wxS("Daily"));
    // One template, the separator and three commands make 5.
    ASSERT_EQ(menu->GetMenuItemCount(), 5u) << "the templates, a separator, the three commands";
    EXPECT_TRUE(menu->FindItemByPosition(1)->IsSeparator());
    EXPECT_TRUE(menu->IsEnabled(ID_EDITOR_MENU_DELETE_TEMPLATE));

    // The same name in another case is the same template: No keeps it, Yes replaces it.
    Type(editor, ID_EDITOR_LOCATION, wxS("Room 9"));
    // No comes first, while the stored location is still "Room 1"; Yes then replaces it by the
    // "Room 9" in the editor. The order matters, as after a Yes the first check could not hold.
    for (int answer : {wxID_NO, wxID_YES})
    {
        SCOPED_TRACE(answer);
        ::Test::MessageRecorder messages({answer});
        auto name = NameAnswer(wxS("daily"));
        Menu(editor, ID_EDITOR_MENU_SAVE_TEMPLATE);
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].header, wxS("Do you want to overwrite the template?"));
        // The question names the stored spelling "Daily", though "daily" was typed. The No of the
        // first round leaves that name in place for the second.
        EXPECT_EQ(messages.Messages()[0].text, wxS("A template called \"Daily\" already exists."));
        ASSERT_EQ(config.EventTemplates.size(), 1u);
        EXPECT_EQ(config.EventTemplates.begin()->second->Location, answer == wxID_YES ? wxS("Room 9") : wxS("Room 1"));
    }
    EXPECT_EQ(config.GetTemplateNames(false), Ids({wxS("daily")})) << "named as typed the last time";
    file = fileText();
    EXPECT_TRUE(file.Contains(wxS("Location=Room 9"))) << file;
    // The old value must be gone from the file, which shows that the group was rewritten and not
    // added a second time.
    EXPECT_FALSE(file.Contains(wxS("Location=Room 1"))) << file;

    // Names that cannot name a settings group are refused; nothing is stored.
    const struct
    {
        const wxChar* name;
        const wxChar* text;
    } refused[] = {
        {nullptr, wxS("You must give a name for the template.")},
        {wxS(""), wxS("You must give a name for the template.")},
        {wxS("Home/Work"), wxS("It's not allowed to use the '/'-character in the name.")},
        {wxS("."), nullptr},
        {wxS(".."), nullptr},
        {wxS(" Leading"), nullptr},
        {wxS("Trailing "), nullptr},
        {wxS("Tab\there"), nullptr},
    };
    for (const auto& c : refused)
    {
        SCOPED_TRACE(c.name ? PluginTest::Text(c.name) : std::string("cancelled"));
        ::Test::MessageRecorder messages;
        auto name = NameAnswer(c.name);
        Menu(editor, ID_EDITOR_MENU_SAVE_TEMPLATE);
        // The refusal is a single message. A cancelled question is treated like an empty name, so
        // it gives one as well.
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].header, wxS("Unable to create the template!"));
        // Rows with a null text check the header and that nothing was stored, and leave the
        // wording of the reason open.
        if (c.text) EXPECT_EQ(messages.Messages()[0].text, c.text);
        EXPECT_EQ(config.GetTemplateNames(false), Ids({wxS("daily")}));
    }

    // The default: a template, then "<None>"; each choice asks for a write.
    for (const wxChar* choice : {wxS("daily"), wxS("<None>")})
    {
        SCOPED_TRACE(PluginTest::Text(choice));
        // Compared with the count before the choice, as fileText in earlier steps may have changed
        // it.
        const int pending = config.GetPendingWrites();
        auto answer = ChoiceOf(choice);
        Menu(editor, ID_EDITOR_MENU_DEFAULT_TEMPLATE);
        EXPECT_EQ(answer->offered, (std::vector<wxString>{wxS("<None>"), wxS("daily")}));
        // "<None>" is a row of the list and no template; choosing it stores an empty default.
        EXPECT_EQ(config.DefaultEventTemplate, wxString(choice) == wxS("<None>") ? wxString() : wxString(choice));
        EXPECT_GT(config.GetPendingWrites(), pending);
        file = fileText();
        // The line break belongs to the search text: without it "DefaultEventTemplate=" would also
        // match a line that still names a template.
        EXPECT_TRUE(file.Contains(wxS("DefaultEventTemplate=") +
                                  (wxString(choice) == wxS("<None>") ? wxString() : wxString(choice)) + wxS("\n")))
            << file;
    }

    {
        auto answer = ChoiceOf(wxS("daily"));
        Menu(editor, ID_EDITOR_MENU_DELETE_TEMPLATE);
        // The list for deleting offers the templates alone, without the "<None>" that the
        // default's list puts first.
        EXPECT_EQ(answer->offered, std::vector<wxString>{wxS("daily")});
    }
    EXPECT_TRUE(config.EventTemplates.empty());
    // Lowered before the search, so a group left over under either spelling of the name would be
    // found.
    EXPECT_FALSE(fileText().Lower().Contains(wxS("templates/event/daily")));
    menu = editor->GetMenuBar()->GetMenu(1);
    EXPECT_EQ(menu->FindItem(ID_EDITOR_TEMPLATE_FIRST), nullptr);
    EXPECT_FALSE(menu->IsEnabled(ID_EDITOR_MENU_DELETE_TEMPLATE));
    EXPECT_TRUE(config.TodoTemplates.empty()) << "events and tasks keep their own templates";
}

// The template sets controls that depend on each other: calendars, alarm and a weekly rule with an
// end. First it fills a new event as the default, then it is applied from the menu to a stored
// event with unsaved changes.
TEST_F(EditorTest, ATemplateWithCalendarsAnAlarmAndAWeeklyRuleSetsTheControlsOfANewEvent)
{
    auto weekly = std::make_unique<CComponentTemplate>();
    weekly->Name = wxS("Swim");
    weekly->Summary = wxS("Swimming");
    weekly->Private = false;
    weekly->Busy = false;
    weekly->AllDayEvent = false;
    weekly->Alarm = true;
    weekly->AlarmTime = 30;
    weekly->AlarmChoise = 0;
    weekly->Calendars = wxS("Work");
    weekly->Repeat = true;
    weekly->RepeatCount = 2;
    // Row 1 of the repeat type is weekly. Together with a count of 2, end choice 1 and 4 times
    // this means every second week, four occurrences.
    weekly->RepeatType = 1;
    weekly->WeeklyDays = 1 << 5; // Friday; the start's own Wednesday joins it
    weekly->RepeatEnd = 1;
    weekly->RepeatTimes = 4;
    // AddTemplate gets the bare pointer, so weekly is empty afterwards and the tests go on through
    // the settings.
    config.AddTemplate(weekly.release(), false);
    config.DefaultEventTemplate = wxS("Swim");
    // Remembered on purpose, so that two sources compete: the template names Work and must win
    // over Home.
    config.SelectedCalendars = wxS("Home");

    const wxDateTime wednesday = At(4, 0);
    CDialogEvent* editor = OpenEvent(nullptr, &wednesday);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetChangeFlags(), 0);
    EXPECT_EQ(Text(editor, ID_EDITOR_SUMMARY), wxS("Swimming"));
    EXPECT_EQ(Text(editor, ID_EDITOR_CALENDARS), wxS("Work")) << "the template's calendars over the remembered";
    EXPECT_TRUE(Get<wxCheckBox>(editor, ID_EDITOR_ALARM)->GetValue());
    EXPECT_EQ(Text(editor, ID_EDITOR_ALARM_AMOUNT), wxS("30"));
    EXPECT_TRUE(Get<wxCheckBox>(editor, ID_REPEAT)->GetValue());
    EXPECT_EQ(Get<wxComboBox>(editor, ID_REPEAT_TYPE)->GetSelection(), 1);
    EXPECT_EQ(Get<wxTextCtrl>(editor, ID_REPEAT_INTERVAL)->GetValue(), wxS("2"));
    // Monday plus 2 is Wednesday, the start's own day, and Monday plus 4 is Friday, the day from
    // the template.
    for (int id = ID_REPEAT_MONDAY; id <= ID_REPEAT_SUNDAY; ++id)
        EXPECT_EQ(Get<wxCheckBox>(editor, id)->GetValue(), id == ID_REPEAT_MONDAY + 2 || id == ID_REPEAT_MONDAY + 4)
            << "Wednesday and Friday, id " << id;
    EXPECT_TRUE(Get<wxRadioButton>(editor, ID_REPEAT_AFTER)->GetValue());
    EXPECT_EQ(Get<wxTextCtrl>(editor, ID_REPEAT_COUNT)->GetValue(), wxS("4"));
    EXPECT_FALSE(Get<wxCheckBox>(editor, ID_EDITOR_BUSY)->GetValue());

    editor->SetStartDateTime(At(4, 18));
    editor->SetEndDateTime(At(4, 19));
    Press(editor, wxID_OK);
    EXPECT_TRUE(FileItems(m_File).empty());
    icalcomponent* item = OnlyItem(m_WorkFile);
    ASSERT_NE(item, nullptr);
    // The saved rule is parsed and compared part by part, because the order of the parts and of
    // the days in its text is the library's choice.
    const icalrecurrencetype rule = icalrecurrencetype_from_string(Value(item, "RRULE").c_str());
    EXPECT_EQ(rule.freq, ICAL_WEEKLY_RECURRENCE);
    EXPECT_EQ(rule.interval, 2);
    EXPECT_EQ(rule.count, 4);
    std::set<int> days;
    for (int i = 0; i < ICAL_BY_DAY_SIZE && rule.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
        days.insert(icalrecurrencetype_day_day_of_week(rule.by_day[i]));
    EXPECT_EQ(days, (std::set<int>{ICAL_WEDNESDAY_WEEKDAY, ICAL_FRIDAY_WEEKDAY}));
    EXPECT_EQ(Trigger(item), "-PT30M");
    // The template's Busy is false, which the file expresses as TRANSPARENT; the default is
    // OPAQUE.
    EXPECT_EQ(Value(item, "TRANSP"), "TRANSPARENT");

    // From the menu, over unsaved changes: the question first; Discard applies it without saving.
    ComponentEntry* entry = AddItem("VEVENT", "UID:menu\nSUMMARY:Before\nDTSTART:20260305T100000Z", {home});
    ASSERT_NE(entry, nullptr);
    editor = OpenEvent(entry);
    ASSERT_NE(editor, nullptr);
    Type(editor, ID_EDITOR_SUMMARY, wxS("Typed"));
    {
        ::Test::MessageRecorder messages({wxID_CANCEL});
        // The first template's id is the menu entry for "Swim". Cancel stops before the template
        // is applied, so it can be picked again below.
        Menu(editor, ID_EDITOR_TEMPLATE_FIRST);
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].header, wxS("Do you want to save the changes?"));
        EXPECT_EQ(Text(editor, ID_EDITOR_SUMMARY), wxS("Typed")) << "Cancel keeps the edits";
    }
    {
        ::Test::MessageRecorder messages({wxID_NO});
        Menu(editor, ID_EDITOR_TEMPLATE_FIRST);
        EXPECT_EQ(Text(editor, ID_EDITOR_SUMMARY), wxS("Swimming"));
        // The controls count as unchanged after the template is applied, just as when a new editor
        // starts from one.
        EXPECT_EQ(editor->GetChangeFlags(), 0);
        EXPECT_EQ(editor->GetTemplateName(), wxS("Swim"));
    }
    EXPECT_EQ(Value(OnlyItem(m_File), "SUMMARY"), "Before") << "Discard saved nothing";
}

// Each row is opened, checked against the controls, given a new summary and saved, so the times
// written are those the editor worked out from what it read. The rows cover whole days, a
// duration, a time off the grid and an end before the start.
TEST_F(EditorTest, TheEventEditorShowsAndSavesItsTimes)
{
    // 5 May 2026 is a Tuesday; the tests run in UTC.
    struct Case
    {
        const char* what;
        const char* lines;
        bool allDay;
        wxDateTime start, end; ///< as the controls show them
        int startEntry;        ///< selection of the start box (-1 none)
        const char* dtstart;   ///< saved
        const char* dtend;     ///< saved ("" none)
    };
    // A whole-day end is shown as the last day included, one less than the stored DTEND. An event
    // on 5 May without an end therefore shows 4 May, and that is saved without DTEND.
    const wxDateTime may5(5, wxDateTime::May, 2026), may4(4, wxDateTime::May, 2026);
    // Row 20 of the start box is 10:00, at two rows an hour. 690 minutes is 11:30, the 10:00 start
    // plus the 90 minutes of the duration, and 615 is 10:15, which has no row. An end before the
    // start shows as the start itself and is not written back.
    const Case cases[] = {
        {"whole day", "DTSTART;VALUE=DATE:20260505\nDTEND;VALUE=DATE:20260506", true, may5, may5, 0, "20260505",
         "20260506"},
        {"whole day without an end", "DTSTART;VALUE=DATE:20260505", true, may5, may4, 0, "20260505", ""},
        {"a duration", "DTSTART:20260505T100000Z\nDURATION:PT90M", false, may5 + wxTimeSpan::Hours(10),
         may5 + wxTimeSpan::Minutes(690), 20, "20260505T100000Z", "20260505T113000Z"},
        {"off the half-hour grid", "DTSTART:20260505T101500Z\nDTEND:20260505T110000Z", false,
         may5 + wxTimeSpan::Minutes(615), may5 + wxTimeSpan::Hours(11), -1, "20260505T101500Z", "20260505T110000Z"},
        {"an end before the start", "DTSTART:20260505T100000Z\nDTEND:20260505T090000Z", false,
         may5 + wxTimeSpan::Hours(10), may5 + wxTimeSpan::Hours(10), 20, "20260505T100000Z", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string uid = std::string("times-") + c.what;
        ComponentEntry* entry = AddItem("VEVENT", "UID:" + uid + "\nSUMMARY:Times\n" + c.lines, {home});
        ASSERT_NE(entry, nullptr);
        CDialogEvent* editor = OpenEvent(entry);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(Get<wxCheckBox>(editor, ID_EDITOR_ALL_DAY)->GetValue(), c.allDay);
        EXPECT_EQ(Get<wxComboBox>(editor, ID_EDITOR_START_TIME)->IsEnabled(), !c.allDay);
        EXPECT_EQ(editor->GetStartDateTime(), c.start)
            << PluginTest::Text(editor->GetStartDateTime().FormatISOCombined());
        EXPECT_EQ(editor->GetEndDateTime(), c.end) << PluginTest::Text(editor->GetEndDateTime().FormatISOCombined());
        wxComboBox* startBox = Get<wxComboBox>(editor, ID_EDITOR_START_TIME);
        EXPECT_EQ(startBox->GetSelection(), c.startEntry);
        // Without a matching row the box must still show the exact time as text, or the minutes
        // would be lost when the item is saved.
        if (c.startEntry == -1) EXPECT_EQ(startBox->GetValue(), CUtil::FormatTime(c.start));
        Type(editor, ID_EDITOR_SUMMARY, wxS("Saved"));
        Press(editor, wxID_OK);
        icalcomponent* item = ItemOf(m_File, uid);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(Value(item, "DTSTART"), c.dtstart);
        EXPECT_EQ(Value(item, "DTEND"), c.dtend);
        // Whatever the item came with, its length is saved as DTEND, since an event may not carry
        // both properties.
        EXPECT_EQ(Value(item, "DURATION"), "");
        wxTheApp->ProcessIdle();
    }
}

// The editor keeps the length while the start moves, and keeps the end from lying before the start
// when the end moves. The steps build on one another, so their order matters: the last one uses
// the length that the earlier ones left.
TEST_F(EditorTest, MovingTheStartKeepsTheLengthAndAnEndBeforeTheStartTakesItAlong)
{
    ComponentEntry* entry =
        AddItem("VEVENT", "UID:move\nSUMMARY:Move\nDTSTART:20260305T100000Z\nDTEND:20260305T110000Z", {home});
    ASSERT_NE(entry, nullptr);
    CDialogEvent* editor = OpenEvent(entry);
    ASSERT_NE(editor, nullptr);
    wxComboBox* start = Get<wxComboBox>(editor, ID_EDITOR_START_TIME);
    wxComboBox* end = Get<wxComboBox>(editor, ID_EDITOR_END_TIME);
    EXPECT_EQ(start->GetSelection(), 20);
    EXPECT_EQ(end->GetSelection(), 22);

    // The start moves from row 20 to 24, two hours later, and the end follows from 22 to 26.
    Choose(editor, ID_EDITOR_START_TIME, 24); // 12:00
    EXPECT_EQ(end->GetSelection(), 26) << "13:00";
    EXPECT_EQ(editor->GetEndDateTime(), At(5, 13));

    // A start at 23:45 of an hour's event ends at 00:45 the next day.
    editor->SetStartDateTime(At(5, 23, 45));
    // The setter fills the controls and the event then tells the editor of the change, as if the
    // user had typed the time. The selection is -1 because 23:45 is not a row of the list.
    Send(start, wxEVT_COMBOBOX, -1);
    EXPECT_EQ(editor->GetEndDateTime(), At(6, 0, 45));
    EXPECT_EQ(end->GetSelection(), wxNOT_FOUND);

    // An end moved before the start takes the start with it; one after the start leaves it.
    editor->SetEndDateTime(At(5, 20));
    // Row 40 is 20:00. The start stood at 23:45, so it is pulled back to 20:00 and the event has
    // no length for the moment.
    Send(end, wxEVT_COMBOBOX, 40);
    EXPECT_EQ(editor->GetStartDateTime(), At(5, 20));
    EXPECT_EQ(start->GetSelection(), 40);
    editor->SetEndDateTime(At(5, 21));
    // Row 42 is 21:00, later than the start, so the start stays and the length is an hour again.
    // That hour is what carries the end past midnight in the next step.
    Send(end, wxEVT_COMBOBOX, 42);
    EXPECT_EQ(editor->GetStartDateTime(), At(5, 20));

    editor->SetStartDateTime(At(5, 23, 45));
    Send(start, wxEVT_COMBOBOX, -1);
    Press(editor, wxID_OK);
    icalcomponent* item = OnlyItem(m_File);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(Value(item, "DTSTART"), "20260305T234500Z");
    EXPECT_EQ(Value(item, "DTEND"), "20260306T004500Z");
}

// The question is for a new event in one of the two categories that has no repetition yet. Each
// row leaves out one of these conditions or varies the answer, and the saved rule shows the
// result.
TEST_F(EditorTest, ANewBirthdayAsksWhetherItRepeatsEveryYear)
{
    struct Case
    {
        const char* what;
        bool existing;
        const wxChar* categories;
        bool repeat; ///< ticked before saving
        std::vector<int> answers;
        size_t asked;
        const char* freq; ///< of the saved rule ("" none)
    };
    // The answers are wxYES and wxNO rather than the wxID_ values used elsewhere, because this
    // question is a message box and reports its result that way. In the third row the repeat box
    // is ticked without further settings, which gives a monthly rule.
    const Case cases[] = {
        {"a new birthday - Yes", false, wxS("Birthday"), false, {wxYES}, 1, "YEARLY"},
        {"a new anniversary among others - No", false, wxS("Family;Anniversary"), false, {wxNO}, 1, ""},
        {"a new birthday that repeats already", false, wxS("Birthday"), true, {}, 0, "MONTHLY"},
        {"a new event of another category", false, wxS("Work"), false, {}, 0, ""},
        {"an existing birthday", true, wxS("Birthday"), false, {}, 0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const wxDateTime day = At(12, 0);
        ComponentEntry* entry =
            c.existing ? AddItem("VEVENT", "UID:old\nSUMMARY:Old\nDTSTART;VALUE=DATE:20260312", {home}) : nullptr;
        CDialogEvent* editor = OpenEvent(entry, &day);
        ASSERT_NE(editor, nullptr);
        Type(editor, ID_EDITOR_SUMMARY, c.what);
        Type(editor, ID_EDITOR_CATEGORIES, c.categories);
        // Named so that the save is not refused for want of a calendar.
        Type(editor, ID_EDITOR_CALENDARS, wxS("Home"));
        if (c.repeat) Tick(editor, ID_REPEAT, true);
        ::Test::MessageRecorder messages(c.answers);
        Press(editor, wxID_OK);
        ASSERT_EQ(messages.Messages().size(), c.asked);
        if (c.asked)
        {
            EXPECT_EQ(messages.Messages()[0].kind, wxS("messagebox"));
            EXPECT_EQ(messages.Messages()[0].header,
                      wxS("You have created a birthday or anniversary but didn't define any recurrence."));
            EXPECT_EQ(messages.Messages()[0].text, wxS("Do you want to make the event repeat every year?"));
        }
        icalcomponent* item = nullptr;
        // Items of earlier rows stay in the file, and new events get UIDs the test does not know,
        // so the row's own text in SUMMARY serves to find its item.
        for (icalcomponent* candidate : FileItems(m_File))
            if (Value(candidate, "SUMMARY") == c.what) item = candidate;
        ASSERT_NE(item, nullptr);
        const std::string rule = Value(item, "RRULE");
        if (*c.freq == '\0')
            EXPECT_EQ(rule, "");
        else
            EXPECT_EQ(rule.rfind(std::string("FREQ=") + c.freq, 0), 0u) << rule;
        if (std::string(c.freq) == "YEARLY")
        {
            const icalrecurrencetype yearly = icalrecurrencetype_from_string(rule.c_str());
            EXPECT_EQ(yearly.interval, 1);
            // A count of 0 means that the rule has no end; the day 12 and month 3 come from the
            // event's date, 12 March.
            EXPECT_EQ(yearly.count, 0);
            EXPECT_EQ(yearly.by_month_day[0], 12);
            EXPECT_EQ(yearly.by_month[0], 3);
        }
        wxTheApp->ProcessIdle();
    }
}

// The change typed before "Save as new" goes into the copy alone, so the original keeps its
// summary. From then on the editor belongs to the copy, and OK must not touch the first item.
TEST_F(EditorTest, SaveAsNewMakesASecondItemAndTheEditorEditsTheCopy)
{
    ComponentEntry* entry = AddItem("VEVENT", "UID:first\nSUMMARY:First\nDTSTART:20260305T100000Z", {home});
    ASSERT_NE(entry, nullptr);
    CDialogEvent* editor = OpenEvent(entry);
    ASSERT_NE(editor, nullptr);
    Type(editor, ID_EDITOR_SUMMARY, wxS("Copy"));
    Menu(editor, ID_EDITOR_MENU_SAVE_AS_NEW);
    // The editor has taken on the copy's UID; it is kept here because the editor is gone after OK.
    const wxString copy = editor->GetUid();
    EXPECT_NE(copy, wxS("first"));
    EXPECT_FALSE(copy.empty());
    Type(editor, ID_EDITOR_SUMMARY, wxS("Copy changed"));
    Press(editor, wxID_OK);
    // Keyed by UID, so the order of the items in the file does not matter, and comparing the whole
    // map also shows that there are exactly two.
    std::map<std::string, std::string> summaries;
    for (icalcomponent* item : FileItems(m_File)) summaries[Value(item, "UID")] = Value(item, "SUMMARY");
    EXPECT_EQ(summaries,
              (std::map<std::string, std::string>{{"first", "First"}, {PluginTest::Text(copy), "Copy changed"}}));
}

// Covers the values that change their form between the file and the controls: the priority's ten
// steps squeezed into four choices, a due date given as a date or a duration, and the status with
// its time of completion.
TEST_F(EditorTest, TheTaskEditorMapsPriorityAndStatusAndWritesADueAsADateTime)
{
    // PRIORITY read -> the choice shown -> PRIORITY saved.
    const struct
    {
        int read, shown, saved;
    } priorities[] = {{0, 0, 0}, {1, 3, 1}, {3, 3, 1}, {4, 3, 1}, {5, 2, 5}, {6, 1, 9}, {7, 1, 9}, {9, 1, 9}};
    // 1 to 4 show as High and are saved as 1, 5 is medium and stays, 6 to 9 show as Low and are
    // saved as 9, and 0 means none. A task read with 7 therefore comes back as 9 even though just
    // the title was edited.
    for (const auto& p : priorities)
    {
        SCOPED_TRACE(p.read);
        const std::string uid = "priority-" + std::to_string(p.read);
        ComponentEntry* entry =
            AddItem("VTODO", "UID:" + uid + "\nSUMMARY:P\nPRIORITY:" + std::to_string(p.read), {home});
        ASSERT_NE(entry, nullptr);
        CDialogTodo* editor = OpenTask(entry);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(Get<wxComboBox>(editor, ID_EDITOR_PRIORITY)->GetSelection(), p.shown);
        Type(editor, ID_EDITOR_SUMMARY, wxS("Saved"));
        Press(editor, wxID_OK);
        EXPECT_EQ(Value(ItemOf(m_File, uid), "PRIORITY"), std::to_string(p.saved));
        wxTheApp->ProcessIdle();
    }

    // A DATE due reads as midnight and is saved as a date-time; DURATION gives the due and goes.
    const struct
    {
        const char* uid;
        const char* lines;
        wxDateTime due;
        const char* saved;
    } dues[] = {
        {"date-due", "DUE;VALUE=DATE:20260320", At(20, 0), "20260320T000000Z"},
        {"duration", "DTSTART:20260310T080000Z\nDURATION:P1DT2H", At(11, 10), "20260311T100000Z"},
    };
    // In the second row 10 March 08:00 plus one day and two hours gives 11 March 10:00. The sum is
    // written as DUE, and DURATION has to go, as a task may not have both.
    for (const auto& d : dues)
    {
        SCOPED_TRACE(d.lines);
        const std::string uid = d.uid;
        ComponentEntry* entry = AddItem("VTODO", "UID:" + uid + "\nSUMMARY:Due\n" + d.lines, {home});
        ASSERT_NE(entry, nullptr);
        CDialogTodo* editor = OpenTask(entry);
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(Get<wxCheckBox>(editor, ID_EDITOR_DUE_DEFINED)->GetValue());
        EXPECT_EQ(CUtil::FormatDate(Get<wxDatePickerCtrl>(editor, ID_EDITOR_END_DATE)->GetValue()),
                  CUtil::FormatDate(d.due));
        EXPECT_EQ(Text(editor, ID_EDITOR_END_TIME), CUtil::FormatTime(d.due));
        Type(editor, ID_EDITOR_SUMMARY, wxS("Saved"));
        Press(editor, wxID_OK);
        icalcomponent* item = ItemOf(m_File, uid);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(Value(item, "DUE"), d.saved);
        EXPECT_EQ(Value(item, "DURATION"), "");
        wxTheApp->ProcessIdle();
    }

    // Completed: STATUS and the time of completion; the progress box hides.
    ComponentEntry* entry = AddItem("VTODO", "UID:done\nSUMMARY:Done\nSTATUS:IN-PROCESS\nPERCENT-COMPLETE:40", {home});
    ASSERT_NE(entry, nullptr);
    CDialogTodo* editor = OpenTask(entry);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(Get<wxComboBox>(editor, ID_EDITOR_PROGRESS)->IsShown());
    // Row 2 is Completed. Progress is shown while the task is in progress, so leaving that state
    // hides its box.
    Choose(editor, ID_EDITOR_STATUS, 2);
    EXPECT_FALSE(Get<wxComboBox>(editor, ID_EDITOR_PROGRESS)->IsShown());
    Press(editor, wxID_OK);
    icalcomponent* item = ItemOf(m_File, "done");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(Value(item, "STATUS"), "COMPLETED");
    // The moment of completion is the fixed clock's time at the change, not a date from the task.
    EXPECT_EQ(Value(item, "COMPLETED"), "20260302T091700Z");
}

// Starts with a task that has both an alarm and a repetition, and takes the due date away from
// under them. The properties that depend on it, EXDATE included, must go from the saved item and
// not merely from the controls.
TEST_F(EditorTest, ATaskWithoutADueDateKeepsNoAlarmAndNoRepeat)
{
    ComponentEntry* entry = AddItem("VTODO",
                                    "UID:weekly\nSUMMARY:Bins\nDUE:20260305T070000Z\nRRULE:FREQ=WEEKLY\n"
                                    "EXDATE:20260312T070000Z\nBEGIN:VALARM\nACTION:AUDIO\nTRIGGER:-PT15M\nEND:VALARM",
                                    {home});
    ASSERT_NE(entry, nullptr);
    CDialogTodo* editor = OpenTask(entry);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(Get<wxCheckBox>(editor, ID_REPEAT)->GetValue());
    EXPECT_TRUE(Get<wxCheckBox>(editor, ID_EDITOR_ALARM)->GetValue());
    Tick(editor, ID_EDITOR_DUE_DEFINED, false);
    // The editor unticks the two boxes itself as soon as the due date is gone, before any save.
    EXPECT_FALSE(Get<wxCheckBox>(editor, ID_REPEAT)->GetValue());
    EXPECT_FALSE(Get<wxCheckBox>(editor, ID_EDITOR_ALARM)->GetValue());
    Press(editor, wxID_OK);
    icalcomponent* item = OnlyItem(m_File);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(Value(item, "DUE"), "");
    EXPECT_EQ(Value(item, "RRULE"), "") << "a task without a due date does not go on repeating";
    EXPECT_EQ(Value(item, "EXDATE"), "");
    EXPECT_EQ(Count(item, ICAL_VALARM_COMPONENT), 0u);
}

// Saves a template from the editor's controls, checks what it holds, then starts a new task from
// it. The preset priority shows which source wins when both set the same field.
TEST_F(EditorTest, ATaskTemplateKeepsTheTaskFieldsAndANewTaskStartsFromIt)
{
    CDialogTodo* editor = OpenTask(nullptr);
    ASSERT_NE(editor, nullptr);
    Type(editor, ID_EDITOR_SUMMARY, wxS("Sweep"));
    Tick(editor, ID_EDITOR_START_DEFINED, true);
    Tick(editor, ID_EDITOR_DUE_DEFINED, false);
    Tick(editor, ID_EDITOR_SHOW_IN_CALENDAR, false);
    Choose(editor, ID_EDITOR_PRIORITY, 3);
    Choose(editor, ID_EDITOR_STATUS, 1);
    Type(editor, ID_EDITOR_PROGRESS, wxS("40 %"));
    {
        auto name = NameAnswer(wxS("Chores"));
        Menu(editor, ID_EDITOR_MENU_SAVE_TEMPLATE);
    }
    // The key is the lower-case form of the typed name "Chores". The test uses operator[] below,
    // which would add an empty entry if the key were missing, so this has to be an ASSERT.
    ASSERT_EQ(config.TodoTemplates.count(wxS("chores")), 1u);
    EXPECT_TRUE(config.EventTemplates.empty());
    const CComponentTemplate& chores = *config.TodoTemplates[wxS("chores")];
    EXPECT_EQ(chores.Summary, wxS("Sweep"));
    EXPECT_TRUE(chores.StartDefined);
    EXPECT_FALSE(chores.DueDefined);
    EXPECT_FALSE(chores.ShowInCalendar);
    EXPECT_EQ(chores.Priority, 3);
    EXPECT_EQ(chores.Status, 1);
    // The "40 %" of the box is kept as the number 40 and turned back into that text when the
    // template is applied.
    EXPECT_EQ(chores.Progress, 40);
    EXPECT_FALSE(chores.AllDayEvent);
    EXPECT_FALSE(chores.Busy);
    // A calendars text goes into a template when it was chosen in the editor; this one was left
    // alone, so the new task is free to use the remembered calendars.
    EXPECT_TRUE(chores.Calendars.empty()) << "calendars not chosen in this editor";
    // Saving a template does not save the task, so the editor still has unsaved changes; Destroy
    // removes it without the prompt.
    editor->Destroy();

    // The default named in another case still applies; a preset field wins over the template's value.
    config.DefaultTodoTemplate = wxS("CHORES");
    const wxVariant priority(1L); // medium
    editor = OpenTask(nullptr, TODO_PRESET_PRIORITY, &priority);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetChangeFlags(), 0);
    EXPECT_EQ(Text(editor, ID_EDITOR_SUMMARY), wxS("Sweep"));
    EXPECT_TRUE(Get<wxCheckBox>(editor, ID_EDITOR_START_DEFINED)->GetValue());
    EXPECT_FALSE(Get<wxCheckBox>(editor, ID_EDITOR_DUE_DEFINED)->GetValue());
    EXPECT_FALSE(Get<wxCheckBox>(editor, ID_EDITOR_ALARM)->IsEnabled()) << "no due date, no alarm";
    EXPECT_EQ(Get<wxComboBox>(editor, ID_EDITOR_STATUS)->GetSelection(), 1);
    EXPECT_TRUE(Get<wxComboBox>(editor, ID_EDITOR_PROGRESS)->IsShown());
    EXPECT_EQ(Text(editor, ID_EDITOR_PROGRESS), wxS("40 %"));
    // The template says 3, High, and the preset 1 means medium, which is row 2 of the box and 5 in
    // the file.
    EXPECT_EQ(Get<wxComboBox>(editor, ID_EDITOR_PRIORITY)->GetSelection(), 2);
    Type(editor, ID_EDITOR_CALENDARS, wxS("Home"));
    Press(editor, wxID_OK);
    icalcomponent* item = OnlyItem(m_File);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(Value(item, "SUMMARY"), "Sweep");
    EXPECT_EQ(Value(item, "PRIORITY"), "5");
    EXPECT_EQ(Value(item, "STATUS"), "IN-PROCESS");
    EXPECT_EQ(Value(item, "PERCENT-COMPLETE"), "40");
    // The template holds that a start is defined but no date, so the time comes from the clock:
    // 09:17 rounded up to the next half hour is 09:30.
    EXPECT_EQ(Value(item, "DTSTART"), "20260302T093000Z") << "the first half hour after 09:17";
    EXPECT_EQ(Value(item, "DUE"), "");
}
