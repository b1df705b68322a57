// Tests of the event and task editors in real windows: controls set as a user sets them, OK and Cancel
// pressed, and the result read back from the store and from the calendar's iCalendar file; the default
// templates, the fields openers preset for a new task, read-only items and a second open of an item.
#include "app/Sorvandine.h"
#include "core/ComponentTemplate.h"
#include "core/Config.h"
#include "core/Util.h"
#include "data/ComponentStore.h"
#include "dialogs/Dialogs.h"
#include "plugins/PluginTestSupport.h"
#include "support/ScopedTimeZone.h"
#include "windows/TestHost.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using PluginTest::Value;

/// A local date and time (the tests run in UTC, so it is also the UTC time the file holds).
wxDateTime At(int day, int hour, int minute = 0)
{
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), wxDateTime::Mar, 2026,
                      static_cast<wxDateTime::wxDateTime_t>(hour), static_cast<wxDateTime::wxDateTime_t>(minute));
}

/// The open editors of that name that are not on their way out.
std::vector<CDialogComponent*> OpenEditors(const wxString& name)
{
    std::vector<CDialogComponent*> found;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* editor = dynamic_cast<CDialogComponent*>(window))
            if (editor->GetName() == name && !editor->IsBeingDeleted() && !wxPendingDelete.Member(editor))
                found.push_back(editor);
    return found;
}

template <typename Control> Control* Find(wxWindow* editor, const char* name)
{
    auto* control = dynamic_cast<Control*>(editor->FindWindow(wxString::FromAscii(name)));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

void SetText(wxWindow* editor, const char* name, const wxString& text)
{
    Find<wxTextCtrl>(editor, name)->SetValue(text);
}
wxString Text(wxWindow* editor, const char* name) { return Find<wxTextCtrl>(editor, name)->GetValue(); }

/// Sets a date control and its time control (named name + "date" and name + "time").
void SetTime(wxWindow* editor, const std::string& name, const wxDateTime& time)
{
    wxDateTime day = time;
    day.ResetTime();
    Find<wxDatePickerCtrl>(editor, (name + "date").c_str())->SetValue(day);
    Find<wxTimePickerCtrl>(editor, (name + "time").c_str())->SetTime(time.GetHour(), time.GetMinute(), 0);
}

/// The date and time the two controls show.
wxDateTime ShownTime(wxWindow* editor, const std::string& name)
{
    const wxDateTime day = Find<wxDatePickerCtrl>(editor, (name + "date").c_str())->GetValue();
    int hour = 0, minute = 0, second = 0;
    Find<wxTimePickerCtrl>(editor, (name + "time").c_str())->GetTime(&hour, &minute, &second);
    return wxDateTime(day.GetDay(), day.GetMonth(), day.GetYear(), static_cast<wxDateTime::wxDateTime_t>(hour),
                      static_cast<wxDateTime::wxDateTime_t>(minute));
}

void Check(wxWindow* editor, const char* name, bool value)
{
    wxCheckBox* box = Find<wxCheckBox>(editor, name);
    box->SetValue(value);
    wxCommandEvent changed(wxEVT_CHECKBOX, box->GetId());
    changed.SetEventObject(box);
    changed.SetInt(value);
    box->GetEventHandler()->ProcessEvent(changed);
}

/// Clicks a button of the editor as the toolkit reports a click.
void Press(wxWindow* editor, int id)
{
    wxWindow* button = editor->FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

/// The store and a settings object with two calendars of the iCalendar plug-in, "Home" and "Work",
/// each in its own file, on a fixed clock in UTC.
class EditorTest : public PluginTest::HandlerTest
{
protected:
    void SetUp() override
    {
        PluginTest::HandlerTest::SetUp();
        context.SetRequests(&requests);
        CUtil::SetNowOverride(At(2, 9, 17));
        home = PluginTest::AddCalendar(store, wxS("Home"), m_File);
        work = PluginTest::AddCalendar(store, wxS("Work"), m_WorkFile);
        ASSERT_TRUE(home && work);
    }
    void TearDown() override
    {
        for (const wxChar* name : {DIALOG_NAME_EVENT, DIALOG_NAME_TODO})
            for (wxWindow* window : wxTopLevelWindows)
                if (window->GetName() == name && !window->IsBeingDeleted()) window->Destroy();
        wxTheApp->ProcessIdle(); // deletes the editors before the store goes
        store.Clear(wxString(), true);
        CUtil::SetNowOverride(wxInvalidDateTime);
    }

    /// Adds an item of the kind to the calendar and commits it (so the file holds it).
    ComponentEntry* AddItem(const char* kind, const std::string& lines, CCalendarHandler* calendar)
    {
        std::vector<CCalendarHandler*> calendars = {calendar};
        PluginTest::ComponentPtr comp = PluginTest::Make(kind, lines);
        const wxString uid = CUtil::GetUID(comp.get());
        store.AddComponent(comp.release(), calendars, MODE_WRITE);
        store.FlushComponents();
        return store.FindComponent(uid);
    }

    /// The items of the file, as it holds them now.
    std::vector<icalcomponent*> FileItems(const wxString& file)
    {
        m_Parsed = PluginTest::ParseFile(file);
        std::vector<icalcomponent*> items;
        for (icalcomponent* cal : PluginTest::Calendars(m_Parsed.get()))
            for (icalcomponent* child : PluginTest::Children(cal))
                if (icalcomponent_isa(child) != ICAL_VTIMEZONE_COMPONENT) items.push_back(child);
        return items;
    }

    /// What the editors work with: the application's store and settings, the recorder's requests.
    const CSkinContext& Context() const { return context; }

    /// The only editor of that name that is open (null, with a failure, when there is not exactly one).
    static CDialogComponent* OnlyEditor(const wxString& name)
    {
        const std::vector<CDialogComponent*> open = OpenEditors(name);
        EXPECT_EQ(open.size(), 1u) << name;
        return open.size() == 1 ? open.front() : nullptr;
    }

    ::Test::ScopedTimeZone m_Zone{"UTC"};
    ::Test::ScopedPlugins m_Plugins{
        {{::Test::ProgramDir() + wxS("plugins/IcsFilePlugin.so"), wxS("IcsFilePlugin.so")}}};
    CConfig& config = m_App.Config();
    CComponentStore& store = m_App.Store();
    CCalendarHandler* home = nullptr;
    CCalendarHandler* work = nullptr;
    const wxString m_WorkFile = m_Dir / wxS("work.ics");
    PluginTest::ComponentPtr m_Parsed;
    WindowTest::AppContext context;
    WindowTest::RequestRecorder requests;
};
} // namespace

TEST_F(EditorTest, ANewEventOnADayIsSavedIntoTheChosenCalendarsFile)
{
    const wxDateTime day = At(5, 0);
    auto* editor = new CDialogEvent(Context(), nullptr, &day);
    editor->Show(true);
    // The day at the current time of day, for an hour.
    EXPECT_EQ(ShownTime(editor, "start"), At(5, 9, 17));
    EXPECT_EQ(ShownTime(editor, "end"), At(5, 10, 17));
    EXPECT_FALSE(editor->IsReadOnly());

    SetText(editor, "summary", wxS("Dentist"));
    SetText(editor, "location", wxS("Main Street 4"));
    SetText(editor, "description", wxS("Bring the card"));
    SetTime(editor, "start", At(5, 10));
    SetTime(editor, "end", At(5, 11, 30));
    Find<wxChoice>(editor, "calendar")->SetStringSelection(wxS("Work"));
    const wxString uid = editor->GetUid();
    EXPECT_EQ(requests.saved, 0);
    Press(editor, wxID_OK);

    EXPECT_TRUE(OpenEditors(DIALOG_NAME_EVENT).empty()) << "OK closes the editor";
    EXPECT_EQ(requests.saved, 1) << "the application hears of the save (and redraws)";
    ComponentEntry* entry = store.FindComponent(uid);
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->calendars.size(), 1u);
    EXPECT_EQ(entry->calendars[0], work);
    EXPECT_TRUE(FileItems(m_File).empty()) << "nothing went to the other calendar";
    const std::vector<icalcomponent*> items = FileItems(m_WorkFile);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(icalcomponent_isa(items[0]), ICAL_VEVENT_COMPONENT);
    EXPECT_EQ(Value(items[0], "UID"), PluginTest::Text(uid));
    EXPECT_EQ(Value(items[0], "SUMMARY"), "Dentist");
    EXPECT_EQ(Value(items[0], "LOCATION"), "Main Street 4");
    EXPECT_EQ(Value(items[0], "DESCRIPTION"), "Bring the card");
    EXPECT_EQ(Value(items[0], "DTSTART"), "20260305T100000Z");
    EXPECT_EQ(Value(items[0], "DTEND"), "20260305T113000Z");
}

TEST_F(EditorTest, ANewEventWithoutADayStartsNowAndAWholeDayEventEndsTheDayAfterItsLastDay)
{
    auto* editor = new CDialogEvent(Context(), nullptr, nullptr);
    editor->Show(true);
    EXPECT_EQ(ShownTime(editor, "start"), At(2, 9, 17));
    EXPECT_TRUE(Find<wxTimePickerCtrl>(editor, "starttime")->IsEnabled());

    SetText(editor, "summary", wxS("Holiday"));
    Check(editor, "allday", true);
    EXPECT_FALSE(Find<wxTimePickerCtrl>(editor, "starttime")->IsEnabled()) << "whole days have no time";
    SetTime(editor, "start", At(6, 0));
    SetTime(editor, "end", At(8, 0));
    Press(editor, wxID_OK);

    const std::vector<icalcomponent*> items = FileItems(m_File);
    ASSERT_EQ(items.size(), 1u) << "the first calendar is chosen";
    EXPECT_EQ(Value(items[0], "DTSTART"), "20260306");
    EXPECT_EQ(Value(items[0], "DTEND"), "20260309");
}

TEST_F(EditorTest, ANewItemTakesTheDefaultTemplate)
{
    auto eventTemplate = std::make_unique<CComponentTemplate>();
    eventTemplate->Name = wxS("Meetings");
    eventTemplate->Location = wxS("Room 2");
    eventTemplate->AllDayEvent = true;
    eventTemplate->Calendars = wxS("Work");
    eventTemplate->Categories = wxS("Job");
    config.EventTemplates[wxS("meetings")] = std::move(eventTemplate);
    config.DefaultEventTemplate = wxS("MEETINGS"); // names ignore case
    auto todoTemplate = std::make_unique<CComponentTemplate>();
    todoTemplate->Name = wxS("Chores");
    todoTemplate->Priority = 3; // high
    todoTemplate->Status = 1;   // in progress
    todoTemplate->Progress = 40;
    todoTemplate->DueDefined = true;
    config.TodoTemplates[wxS("chores")] = std::move(todoTemplate);
    config.DefaultTodoTemplate = wxS("Chores");

    auto* event = new CDialogEvent(Context(), nullptr, nullptr);
    event->Show(true);
    EXPECT_EQ(Text(event, "location"), wxS("Room 2"));
    EXPECT_TRUE(Find<wxCheckBox>(event, "allday")->GetValue());
    EXPECT_EQ(Find<wxChoice>(event, "calendar")->GetStringSelection(), wxS("Work"));
    Press(event, wxID_OK);
    std::vector<icalcomponent*> items = FileItems(m_WorkFile);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(Value(items[0], "CATEGORIES"), "Job") << "fields the editor does not show come from the template too";
    EXPECT_EQ(Value(items[0], "DTSTART"), "20260302");

    auto* task = new CDialogTodo(Context(), nullptr, 0, nullptr);
    task->Show(true);
    EXPECT_EQ(Find<wxChoice>(task, "priority")->GetStringSelection(), wxS("High"));
    EXPECT_EQ(Find<wxChoice>(task, "status")->GetStringSelection(), wxS("In progress"));
    EXPECT_EQ(Find<wxSpinCtrl>(task, "percent")->GetValue(), 40);
    EXPECT_TRUE(Find<wxCheckBox>(task, "due")->GetValue());
    EXPECT_FALSE(Find<wxCheckBox>(task, "start")->GetValue());
    Press(task, wxID_OK);
    items = FileItems(m_File);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(Value(items[0], "PRIORITY"), "1");
    EXPECT_EQ(Value(items[0], "STATUS"), "IN-PROCESS");
    EXPECT_EQ(Value(items[0], "PERCENT-COMPLETE"), "40");
    EXPECT_EQ(Value(items[0], "DUE"), "20260302");
}

TEST_F(EditorTest, AnEventIsEditedInPlaceAndTimesLeftAloneStayAsWritten)
{
    ComponentEntry* entry = AddItem("VEVENT",
                                    "UID:ev-1\nSUMMARY:Standup\nLOCATION:Hall\nDTSTART:20260304T080000Z\n"
                                    "DURATION:PT15M\nRRULE:FREQ=DAILY;COUNT=5\nDTSTAMP:20260101T000000Z",
                                    home);
    ASSERT_NE(entry, nullptr);
    auto* editor = new CDialogEvent(Context(), entry, nullptr);
    editor->Show(true);
    EXPECT_EQ(Text(editor, "summary"), wxS("Standup"));
    EXPECT_EQ(Text(editor, "location"), wxS("Hall"));
    EXPECT_EQ(ShownTime(editor, "start"), At(4, 8));
    EXPECT_EQ(ShownTime(editor, "end"), At(4, 8, 15));
    EXPECT_EQ(Find<wxChoice>(editor, "calendar")->GetStringSelection(), wxS("Home"));

    SetText(editor, "summary", wxS("Daily standup"));
    Press(editor, wxID_OK);
    std::vector<icalcomponent*> items = FileItems(m_File);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(Value(items[0], "SUMMARY"), "Daily standup");
    EXPECT_EQ(Value(items[0], "DTSTART"), "20260304T080000Z");
    EXPECT_EQ(Value(items[0], "DURATION"), "PT15M");
    EXPECT_EQ(Value(items[0], "RRULE"), "FREQ=DAILY;COUNT=5") << "the series is edited";
    EXPECT_NE(Value(items[0], "LAST-MODIFIED"), "");
    EXPECT_EQ(store.FindComponent(wxS("ev-1")), entry) << "the same entry holds the changed item";
    wxString summary;
    CUtil::GetTextProperty(entry->component, ICAL_SUMMARY_PROPERTY, summary);
    EXPECT_EQ(summary, wxS("Daily standup"));

    // Moved and put into the other calendar: the first file loses it.
    editor = new CDialogEvent(Context(), entry, nullptr);
    editor->Show(true);
    SetTime(editor, "start", At(4, 9));
    SetTime(editor, "end", At(4, 9, 30));
    Find<wxChoice>(editor, "calendar")->SetStringSelection(wxS("Work"));
    Press(editor, wxID_OK);
    EXPECT_TRUE(FileItems(m_File).empty());
    items = FileItems(m_WorkFile);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(Value(items[0], "DTSTART"), "20260304T090000Z");
    EXPECT_EQ(Value(items[0], "DTEND"), "20260304T093000Z");
    EXPECT_EQ(Value(items[0], "DURATION"), "") << "DTEND takes its place";
    ASSERT_EQ(entry->calendars.size(), 1u);
    EXPECT_EQ(entry->calendars[0], work);
}

TEST_F(EditorTest, ChangesMadeElsewhereWhileTheEditorIsOpenStay)
{
    ComponentEntry* entry =
        AddItem("VTODO", "UID:td-1\nSUMMARY:Call\nDUE:20260304T120000Z\nLAST-MODIFIED:20260101T000000Z", home);
    ASSERT_NE(entry, nullptr);
    auto* editor = new CDialogTodo(Context(), entry, 0, nullptr);
    editor->Show(true);

    // Meanwhile the task is completed from a menu and its alarm dismissed.
    icalcomponent* changed = icalcomponent_new_clone(entry->component);
    CComponentStore::SetTodoStatus(changed, ICAL_STATUS_COMPLETED, 100);
    CUtil::AddXProperty(changed, "X-SORVANDINE-LASTALARMACK", wxS("20260302T091000Z"));
    std::vector<CCalendarHandler*> calendars = {home};
    store.AddComponent(changed, calendars, MODE_WRITE | MODE_OVERWRITE);
    store.FlushComponents();

    SetText(editor, "summary", wxS("Call the bank"));
    Press(editor, wxID_OK);
    const std::vector<icalcomponent*> items = FileItems(m_File);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(Value(items[0], "SUMMARY"), "Call the bank");
    EXPECT_EQ(Value(items[0], "STATUS"), "COMPLETED") << "the status was not touched in the editor";
    EXPECT_EQ(Value(items[0], "X-SORVANDINE-LASTALARMACK"), "20260302T091000Z");
    EXPECT_EQ(Value(items[0], "DUE"), "20260304T120000Z");
}

TEST_F(EditorTest, CancelAndAnEndBeforeTheStartChangeNothing)
{
    ComponentEntry* entry =
        AddItem("VEVENT", "UID:ev-2\nSUMMARY:Lunch\nDTSTART:20260304T120000Z\nDTEND:20260304T130000Z", home);
    ASSERT_NE(entry, nullptr);
    const std::string before = ::Test::ReadFile(m_File);

    auto* editor = new CDialogEvent(Context(), entry, nullptr);
    editor->Show(true);
    SetText(editor, "summary", wxS("Long lunch"));
    Press(editor, wxID_CANCEL);
    EXPECT_TRUE(OpenEditors(DIALOG_NAME_EVENT).empty()) << "Cancel closes the editor";

    editor = new CDialogEvent(Context(), entry, nullptr);
    editor->Show(true);
    SetText(editor, "summary", wxS("Long lunch"));
    SetTime(editor, "end", At(4, 11));
    {
        ::Test::MessageRecorder messages({wxID_OK});
        Press(editor, wxID_OK);
        EXPECT_EQ(messages.Messages().size(), 1u) << "the user is told why";
    }
    EXPECT_EQ(OpenEditors(DIALOG_NAME_EVENT).size(), 1u) << "the editor stays open";

    EXPECT_EQ(::Test::ReadFile(m_File), before);
    wxString summary;
    CUtil::GetTextProperty(entry->component, ICAL_SUMMARY_PROPERTY, summary);
    EXPECT_EQ(summary, wxS("Lunch"));
    EXPECT_EQ(store.GetPendingCount(), 0u);
}

TEST_F(EditorTest, AReadOnlyItemOpensWithANoticeAndIsNeverSaved)
{
    CCalendarHandler* archive = PluginTest::AddCalendar(store, wxS("Archive"), m_Dir / wxS("archive.ics"));
    ASSERT_NE(archive, nullptr);
    ComponentEntry* inReadOnly = AddItem("VEVENT", "UID:ro-1\nSUMMARY:Old\nDTSTART:20260304T120000Z", archive);
    archive->readOnly = true;
    struct Case
    {
        const char* what;
        ComponentEntry* entry;
        bool task;
    };
    const Case cases[] = {
        {"an event of a read-only calendar", inReadOnly, false},
        {"an event marked read-only",
         AddItem("VEVENT", "UID:ro-2\nSUMMARY:Fixed\nDTSTART:20260304T120000Z\nX-SORVANDINE-READONLY:1", home), false},
        {"a task marked read-only", AddItem("VTODO", "UID:ro-3\nSUMMARY:Fixed\nX-SORVANDINE-READONLY:1", home), true},
    };
    for (const Case& c : cases)
    {
        ASSERT_NE(c.entry, nullptr) << c.what;
        const std::string homeBefore = ::Test::ReadFile(m_File);
        const std::string archiveBefore = ::Test::ReadFile(m_Dir / wxS("archive.ics"));
        CDialogComponent* editor = c.task
                                       ? static_cast<CDialogComponent*>(new CDialogTodo(Context(), c.entry, 0, nullptr))
                                       : new CDialogEvent(Context(), c.entry, nullptr);
        editor->Show(true);
        EXPECT_TRUE(editor->IsReadOnly()) << c.what;
        EXPECT_NE(editor->FindWindow(wxS("notice")), nullptr) << c.what;
        EXPECT_FALSE(editor->FindWindow(wxID_OK)->IsEnabled()) << c.what;
        EXPECT_FALSE(Find<wxTextCtrl>(editor, "summary")->IsEditable()) << c.what;
        SetText(editor, "summary", wxS("Changed"));
        EXPECT_FALSE(editor->Save()) << c.what;
        Press(editor, wxID_OK);
        EXPECT_EQ(OpenEditors(editor->GetName()).size(), 1u) << c.what;
        EXPECT_EQ(::Test::ReadFile(m_File), homeBefore) << c.what;
        EXPECT_EQ(::Test::ReadFile(m_Dir / wxS("archive.ics")), archiveBefore) << c.what;
        EXPECT_EQ(store.GetPendingCount(), 0u) << c.what;
        EXPECT_EQ(requests.saved, 0) << c.what << ": a refused save is not reported as one";
        Press(editor, wxID_CANCEL);
    }
}

TEST_F(EditorTest, ASecondOpenOfAnItemRaisesItsEditor)
{
    ComponentEntry* event = AddItem("VEVENT", "UID:ev-3\nSUMMARY:Once\nDTSTART:20260304T120000Z", home);
    ComponentEntry* task = AddItem("VTODO", "UID:td-3\nSUMMARY:Once", home);
    ASSERT_TRUE(event && task);
    auto* first = new CDialogEvent(Context(), event, nullptr);
    first->Show(true);
    auto* again = new CDialogEvent(Context(), event, nullptr);
    EXPECT_TRUE(again->IsDuplicate());
    again->Show(true);
    again->Raise();
    EXPECT_EQ(OnlyEditor(DIALOG_NAME_EVENT), first);
    EXPECT_TRUE(first->IsShown());

    // A task of its own, and new items, get editors of their own.
    (new CDialogTodo(Context(), task, 0, nullptr))->Show(true);
    (new CDialogTodo(Context(), task, 0, nullptr))->Show(true);
    EXPECT_EQ(OpenEditors(DIALOG_NAME_TODO).size(), 1u);
    (new CDialogEvent(Context(), nullptr, nullptr))->Show(true);
    (new CDialogEvent(Context(), nullptr, nullptr))->Show(true);
    EXPECT_EQ(OpenEditors(DIALOG_NAME_EVENT).size(), 3u);

    // Once the first editor closed, the item opens again.
    first->Destroy();
    auto* later = new CDialogEvent(Context(), event, nullptr);
    EXPECT_FALSE(later->IsDuplicate());
    later->Show(true);
    EXPECT_EQ(Text(later, "summary"), wxS("Once"));
}

TEST_F(EditorTest, ATaskIsSavedWithEveryField)
{
    auto* editor = new CDialogTodo(Context(), nullptr, 0, nullptr);
    editor->Show(true);
    SetText(editor, "summary", wxS("Tax return"));
    Check(editor, "allday", false);
    Check(editor, "due", true);
    SetTime(editor, "due", At(20, 17));
    Check(editor, "start", true);
    SetTime(editor, "start", At(10, 8));
    Find<wxChoice>(editor, "status")->SetStringSelection(wxS("In progress"));
    Find<wxChoice>(editor, "priority")->SetStringSelection(wxS("Medium"));
    Find<wxSpinCtrl>(editor, "percent")->SetValue(30);
    SetText(editor, "categories", wxS("Money, Paper"));
    SetText(editor, "location", wxS("Desk"));
    SetText(editor, "description", wxS("Forms A and B"));
    Find<wxChoice>(editor, "calendar")->SetStringSelection(wxS("Work"));
    const wxString uid = editor->GetUid();
    Press(editor, wxID_OK);

    std::vector<icalcomponent*> items = FileItems(m_WorkFile);
    ASSERT_EQ(items.size(), 1u);
    icalcomponent* item = items[0];
    EXPECT_EQ(icalcomponent_isa(item), ICAL_VTODO_COMPONENT);
    EXPECT_EQ(Value(item, "SUMMARY"), "Tax return");
    EXPECT_EQ(Value(item, "DUE"), "20260320T170000Z");
    EXPECT_EQ(Value(item, "DTSTART"), "20260310T080000Z");
    EXPECT_EQ(Value(item, "STATUS"), "IN-PROCESS");
    EXPECT_EQ(Value(item, "PRIORITY"), "5");
    EXPECT_EQ(Value(item, "PERCENT-COMPLETE"), "30");
    wxArrayString categories;
    CUtil::GetTextProperties(item, ICAL_CATEGORIES_PROPERTY, categories);
    EXPECT_EQ(wxJoin(categories, '|'), wxS("Money|Paper"));
    EXPECT_EQ(Value(item, "LOCATION"), "Desk");
    EXPECT_EQ(Value(item, "DESCRIPTION"), "Forms A and B");

    // Opened again, it shows what was saved; completing it and dropping the start is saved too.
    ComponentEntry* entry = store.FindComponent(uid);
    ASSERT_NE(entry, nullptr);
    editor = new CDialogTodo(Context(), entry, 0, nullptr);
    editor->Show(true);
    EXPECT_EQ(ShownTime(editor, "due"), At(20, 17));
    EXPECT_EQ(ShownTime(editor, "start"), At(10, 8));
    EXPECT_FALSE(Find<wxCheckBox>(editor, "allday")->GetValue());
    EXPECT_EQ(Text(editor, "categories"), wxS("Money,Paper"));
    EXPECT_EQ(Find<wxChoice>(editor, "priority")->GetStringSelection(), wxS("Medium"));
    Find<wxChoice>(editor, "status")->SetStringSelection(wxS("Completed"));
    Check(editor, "start", false);
    Press(editor, wxID_OK);
    items = FileItems(m_WorkFile);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(Value(items[0], "STATUS"), "COMPLETED");
    EXPECT_EQ(Value(items[0], "COMPLETED"), "20260302T091700Z");
    EXPECT_EQ(Value(items[0], "DTSTART"), "");
    EXPECT_EQ(Value(items[0], "DUE"), "20260320T170000Z");
}

TEST_F(EditorTest, TheOpenersPresetOneFieldOfANewTask)
{
    /// What the editor shows of the fields a preset may fill.
    struct Shown
    {
        wxString categories, location, calendar, status, priority;
        bool hasDue = false, hasStart = false, allDay = false;
        wxDateTime due, start;
    };
    auto shown = [](CDialogComponent* editor)
    {
        Shown s;
        s.categories = Text(editor, "categories");
        s.location = Text(editor, "location");
        s.calendar = Find<wxChoice>(editor, "calendar")->GetStringSelection();
        s.status = Find<wxChoice>(editor, "status")->GetStringSelection();
        s.priority = Find<wxChoice>(editor, "priority")->GetStringSelection();
        s.hasDue = Find<wxCheckBox>(editor, "due")->GetValue();
        s.hasStart = Find<wxCheckBox>(editor, "start")->GetValue();
        s.allDay = Find<wxCheckBox>(editor, "allday")->GetValue();
        if (s.hasDue) s.due = ShownTime(editor, "due");
        if (s.hasStart) s.start = ShownTime(editor, "start");
        return s;
    };
    auto same = [](const Shown& a, const Shown& b)
    {
        auto sameTime = [](const wxDateTime& x, const wxDateTime& y)
        { return x.IsValid() == y.IsValid() && (!x.IsValid() || x == y); };
        return a.categories == b.categories && a.location == b.location && a.calendar == b.calendar &&
               a.status == b.status && a.priority == b.priority && a.hasDue == b.hasDue && a.hasStart == b.hasStart &&
               a.allDay == b.allDay && sameTime(a.due, b.due) && sameTime(a.start, b.start);
    };

    auto* plain = new CDialogTodo(Context(), nullptr, 0, nullptr);
    const Shown none = shown(plain);
    plain->Destroy();
    EXPECT_EQ(none.calendar, wxS("Home"));
    EXPECT_EQ(none.status, wxS("Needs action"));
    EXPECT_EQ(none.priority, wxS("None"));
    EXPECT_FALSE(none.hasDue || none.hasStart);

    const wxDateTime day = At(9, 0), evening = At(9, 18, 30);
    struct Case
    {
        int field;
        wxVariant value;
        std::function<void(Shown&)> expect; ///< the change from a task without preset; null: none
    };
    const Case cases[] = {
        {1, wxVariant(wxS("Garden")), [](Shown& s) { s.categories = wxS("Garden"); }},
        {2, wxVariant(evening),
         [&](Shown& s)
         {
             s.hasDue = true;
             s.due = evening;
             s.allDay = false;
         }},
        {2, wxVariant(day),
         [&](Shown& s)
         {
             s.hasDue = true;
             s.due = day;
             s.allDay = true;
         }},
        {3, wxVariant(evening),
         [&](Shown& s)
         {
             s.hasStart = true;
             s.start = evening;
             s.allDay = false;
         }},
        {4, wxVariant(1L), [](Shown& s) { s.status = wxS("In progress"); }},
        {4, wxVariant(2L), [](Shown& s) { s.status = wxS("Completed"); }},
        {4, wxVariant(3L), [](Shown& s) { s.status = wxS("Cancelled"); }},
        {4, wxVariant(7L), nullptr},
        {5, wxVariant(0L), [](Shown& s) { s.priority = wxS("High"); }},
        {5, wxVariant(1L), [](Shown& s) { s.priority = wxS("Medium"); }},
        {5, wxVariant(2L), [](Shown& s) { s.priority = wxS("Low"); }},
        {5, wxVariant(3L), nullptr},
        {6, wxVariant(wxS("Shed")), [](Shown& s) { s.location = wxS("Shed"); }},
        {7, wxVariant(wxS("Work")), [](Shown& s) { s.calendar = wxS("Work"); }},
        {7, wxVariant(wxS("Nowhere")), nullptr},
        {9, wxVariant(day),
         [&](Shown& s)
         {
             s.hasDue = s.hasStart = true;
             s.due = s.start = day;
             s.allDay = true;
         }},
        // A value of the wrong type, field 0 and an unknown field preset nothing.
        {0, wxVariant(wxS("Garden")), nullptr},
        {8, wxVariant(wxS("Garden")), nullptr},
        {1, wxVariant(5L), nullptr},
        {2, wxVariant(wxS("2026-03-09")), nullptr},
        {4, wxVariant(wxS("1")), nullptr},
        {5, wxVariant(true), nullptr},
        {6, wxVariant(day), nullptr},
        {7, wxVariant(2.0), nullptr},
        {9, wxVariant(9L), nullptr},
    };
    for (const Case& c : cases)
    {
        const std::string label = std::to_string(c.field) + " " + PluginTest::Text(c.value.GetType()) + " " +
                                  PluginTest::Text(c.value.MakeString());
        auto* editor = new CDialogTodo(Context(), nullptr, c.field, &c.value);
        editor->Show(true);
        Shown expected = none;
        if (c.expect) c.expect(expected);
        EXPECT_TRUE(same(shown(editor), expected)) << label;
        editor->Destroy();
    }

    // A preset task saves what it shows: the task of a day is due and starts on that day.
    const wxVariant value(day);
    auto* editor = new CDialogTodo(Context(), nullptr, 9, &value);
    editor->Show(true);
    SetText(editor, "summary", wxS("Water the plants"));
    Press(editor, wxID_OK);
    const std::vector<icalcomponent*> items = FileItems(m_File);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(Value(items[0], "DUE"), "20260309");
    EXPECT_EQ(Value(items[0], "DTSTART"), "20260309");
}
