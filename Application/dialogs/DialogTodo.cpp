// Dialogs: CDialogTodo, the task editor: optional start and due, priority, status and progress, shown in
// the calendars or not, over the editor frame; and the fields its openers preset for a new task.
#include "dialogs/DialogTodo.h"
#include "core/ComponentTemplate.h"
#include "core/Log.h"
#include "core/Util.h"
#include "data/ComponentStore.h"
#include "dialogs/DialogMessage.h"
#include "dialogs/RepeatRule.h"
#include "windows/shell/SkinContext.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
// Holds 1 when the task is to appear in the calendars. GetComponent leaves the property out when
// the box is unticked, so absence means not shown.
const char* const SHOW_IN_CALENDAR_PROPERTY = "X-SORVANDINE-SHOWINCALENDAR";
/// Status choices, by their index.
const icalproperty_status STATUSES[] = {ICAL_STATUS_NEEDSACTION, ICAL_STATUS_INPROCESS, ICAL_STATUS_COMPLETED,
                                        ICAL_STATUS_CANCELLED};
/// PRIORITY written for the priority choices none, low, medium, high.
const int PRIORITIES[] = {0, 9, 5, 1};
// Index into STATUSES and of the matching entry in the status box. UpdateControls compares the
// selection with it to decide whether the progress is shown.
constexpr int STATUS_IN_PROGRESS = 1;

/// The priority choice of a PRIORITY value: 0 none, 5 medium, 6 and more low, others (1 to 4) high.
int PriorityChoice(int priority)
{
    // Ranges of PRIORITY fold into one choice, and PRIORITIES maps each choice back to a single
    // number. Choice 2 writes 5 and reads back as 2, but a stored 3 shows as high and is written
    // as 1 on the next save.
    if (priority == 0) return 0;
    if (priority == 5) return 2;
    if (priority >= 6) return 1;
    return 3;
}

// Inverse of STATUSES. Any status without a choice of its own falls to 0, needs action.
int StatusChoice(icalproperty_status status)
{
    switch (status)
    {
    case ICAL_STATUS_COMPLETED: return 2;
    case ICAL_STATUS_CANCELLED: return 3;
    case ICAL_STATUS_INPROCESS: return 1;
    default: return 0;
    }
}

// The number comes first, so that the leading digits can be read back from the text: 45 gives "45
// %".
wxString ProgressText(int percent) { return wxString::Format(wxS("%i %%"), percent); }

} // namespace

CDialogTodo::CDialogTodo(const CSkinContext& context) : CDialogComponent(context, true) {}

CDialogTodo::~CDialogTodo() = default;

CDialogTodo* CDialogTodo::Create(const CSkinContext& context, const ComponentEntry* item, int presetField,
                                 const wxVariant* presetValue)
{
    // Checked before any window is made, so a refused task leaves nothing to clean up.
    if (item && item->component && IsReadOnly(item->component))
    {
        CDialogMessage::ShowWarning(nullptr, _("This is a read only task."),
                                    _("It's not possible to edit this task with Sorvandine."));
        return nullptr;
    }
    auto* editor = new CDialogTodo(context);
    editor->m_RequiredCalendarFlags = 0x42; // write, tasks
    if (!editor->LoadLayout(DIALOG_NAME_TODO,
                            {ID_EDITOR_START_DEFINED, ID_EDITOR_DUE_DEFINED, ID_EDITOR_SHOW_IN_CALENDAR,
                             ID_EDITOR_PRIORITY, ID_EDITOR_STATUS, ID_EDITOR_PROGRESS_LABEL, ID_EDITOR_PROGRESS}))
    {
        delete editor;
        return nullptr;
    }
    // Finds the controls that each later step uses, so it must come before reading, presetting or
    // updating.
    editor->CreateControls();
    const bool stored = item && item->component;
    if (stored) editor->ReadComponent(item);
    // The title and the monthly repeat texts are built from the date fields, so they follow
    // ReadComponent. For a new task the fields still hold the current date here.
    editor->SetEditorTitle(_("Todo"), GetDateValue(editor->m_StartDate));
    editor->UpdateMonthlyRepeatTexts(editor->ReadTime(editor->m_DueDate, editor->m_DueTime, false));
    editor->UpdateControls();
    if (!stored)
    {
        // The template goes first, so the opener's preset wins where both set the same field. The
        // flags are cleared afterwards, so a new task the user has not touched does not count as
        // changed.
        editor->ApplyDefaultTemplate();
        if (presetValue) editor->SetField(presetField, *presetValue);
        editor->ClearChanges();
    }
    editor->PlaceAndCount();
    return editor;
}

void CDialogTodo::CreateControls()
{
    CDialogComponent::CreateControls();
    // wxDynamicCast gives null both when the id is missing and when it belongs to another class of
    // control. The assertion below covers all these lookups at once.
    m_StartDefined = wxDynamicCast(FindWindow(ID_EDITOR_START_DEFINED), wxCheckBox);
    m_StartDate = wxDynamicCast(FindWindow(ID_EDITOR_START_DATE), wxDatePickerCtrl);
    m_StartTime = wxDynamicCast(FindWindow(ID_EDITOR_START_TIME), wxComboBox);
    m_DueDefined = wxDynamicCast(FindWindow(ID_EDITOR_DUE_DEFINED), wxCheckBox);
    // The due date and time use the layout's END ids.
    m_DueDate = wxDynamicCast(FindWindow(ID_EDITOR_END_DATE), wxDatePickerCtrl);
    m_DueTime = wxDynamicCast(FindWindow(ID_EDITOR_END_TIME), wxComboBox);
    m_ShowInCalendar = wxDynamicCast(FindWindow(ID_EDITOR_SHOW_IN_CALENDAR), wxCheckBox);
    m_Priority = wxDynamicCast(FindWindow(ID_EDITOR_PRIORITY), wxComboBox);
    m_Status = wxDynamicCast(FindWindow(ID_EDITOR_STATUS), wxComboBox);
    m_ProgressLabel = wxDynamicCast(FindWindow(ID_EDITOR_PROGRESS_LABEL), wxStaticText);
    m_Progress = wxDynamicCast(FindWindow(ID_EDITOR_PROGRESS), wxComboBox);
    wxASSERT_MSG(m_StartDefined && m_StartDate && m_StartTime && m_DueDefined && m_DueDate && m_DueTime &&
                     m_ShowInCalendar && m_Priority && m_Status && m_ProgressLabel && m_Progress,
                 wxS("the task editor's layout lacks a control"));
    FillTimes(m_StartTime);
    FillTimes(m_DueTime);
    // Gives both pickers a date even while start and due are unticked, so ticking one offers
    // today.
    m_StartDate->SetValue(CUtil::Now());
    m_DueDate->SetValue(CUtil::Now());
    m_ProgressLabel->Hide();
    m_Progress->Hide();

    // Start, due and status decide what UpdateControls enables or shows. The fields bound to
    // OnFieldChanged have no such effect on other controls.
    for (int id : {ID_EDITOR_START_DEFINED, ID_EDITOR_DUE_DEFINED})
        Bind(wxEVT_CHECKBOX, &CDialogTodo::OnRepeatChanged, this, id);
    Bind(wxEVT_CHECKBOX, &CDialogTodo::OnFieldChanged, this, ID_EDITOR_SHOW_IN_CALENDAR);
    Bind(wxEVT_COMBOBOX, &CDialogTodo::OnRepeatChanged, this, ID_EDITOR_STATUS);
    for (int id : {ID_EDITOR_PRIORITY, ID_EDITOR_PROGRESS})
        Bind(wxEVT_COMBOBOX, &CDialogTodo::OnFieldChanged, this, id);
    // The text event also comes for a time typed by hand, not just for one picked from the list.
    for (int id : {ID_EDITOR_START_TIME, ID_EDITOR_END_TIME}) Bind(wxEVT_TEXT, &CDialogTodo::OnFieldChanged, this, id);
    Bind(wxEVT_DATE_CHANGED, &CDialogTodo::OnDueDateChanged, this, ID_EDITOR_END_DATE);
    // A new start date only marks a change. The due date has its own handler because the monthly
    // repeat texts depend on it.
    Bind(
        wxEVT_DATE_CHANGED, [this](wxDateEvent&) { SetChange(CHANGE_FIELDS); }, ID_EDITOR_START_DATE);
    Layout();
    // Filling the controls is not an edit by the user, so whatever it flagged is dropped.
    ClearChanges();
}

void CDialogTodo::UpdateControls()
{
    const bool start = m_StartDefined->GetValue();
    m_StartDate->Enable(start);
    m_StartTime->Enable(start);
    // A task without a due date has neither alarm nor repeat.
    const bool due = m_DueDefined->GetValue();
    // The calendar box follows the due date as well, but keeps its tick while disabled.
    for (wxWindow* control :
         std::initializer_list<wxWindow*>{m_DueDate, m_DueTime, m_Alarm, m_Repeat, m_ShowInCalendar})
        control->Enable(due);
    if (!due)
    {
        // SetValue on a check box sends no event, so this does not call the handlers again. The
        // ticks are lost for good: ticking due again does not bring them back.
        m_Alarm->SetValue(false);
        m_Repeat->SetValue(false);
    }
    const bool inProgress = m_Status->GetSelection() == STATUS_IN_PROGRESS;
    // The layout is redone only when the visibility really changes. The hidden progress field
    // keeps its text, and GetComponent still reads it for the other statuses.
    if (m_Progress->IsShown() != inProgress)
    {
        m_ProgressLabel->Show(inProgress);
        m_Progress->Show(inProgress);
        m_Progress->GetContainingSizer()->Layout();
        Layout();
    }
    // Comes last, so the base class sees the alarm and repeat ticks after they may have been
    // cleared.
    CDialogComponent::UpdateControls();
}

void CDialogTodo::ReadComponent(const ComponentEntry* item)
{
    icalcomponent* component = item->component;
    wxDateTime start, due;
    const bool hasStart = CUtil::GetDateTimeProperty(component, ICAL_DTSTART_PROPERTY, start);
    due = CComponentStore::GetTodoDue(component);
    m_Status->SetSelection(StatusChoice(CComponentStore::GetTodoStatus(component)));
    // Shared by the two lookups below and used only when the property is found; otherwise the
    // control keeps what it had.
    int value = 0;
    if (CUtil::GetIntProperty(component, ICAL_PERCENTCOMPLETE_PROPERTY, value))
        m_Progress->SetValue(ProgressText(value));
    if (CUtil::GetIntProperty(component, ICAL_PRIORITY_PROPERTY, value))
        m_Priority->SetSelection(PriorityChoice(value));
    ReadTexts(component);
    m_StartDefined->SetValue(hasStart);
    if (hasStart) ShowTime(m_StartDate, m_StartTime, start, false);
    // An invalid due date stands for a task without one; the picker then keeps the date set in
    // CreateControls.
    m_DueDefined->SetValue(due.IsValid());
    if (due.IsValid()) ShowTime(m_DueDate, m_DueTime, due, false);
    m_ShowInCalendar->SetValue(CUtil::GetXProperty(component, SHOW_IN_CALENDAR_PROPERTY).CmpNoCase(wxS("1")) == 0);
    ReadCommonFields(item);
    // The last argument tells whether the due is a plain date without a time. It is false when the
    // task has no DUE property.
    icalproperty* dueProperty = icalcomponent_get_first_property(component, ICAL_DUE_PROPERTY);
    ReadRecurrence(component, due.IsValid() ? &due : nullptr,
                   dueProperty && icaltime_is_date(icalproperty_get_due(dueProperty)));
}

void CDialogTodo::SetField(int field, const wxVariant& value)
{
    const wxString type = value.GetType();
    // Tests the type before reading the value, then stores and checks the date in one expression.
    // An invalid date is ignored just like a value of the wrong type.
    auto date = [&](wxDateTime& out) { return type == wxS("datetime") && (out = value.GetDateTime()).IsValid(); };
    wxDateTime when;
    switch (field)
    {
    case TODO_PRESET_CATEGORY:
        // ChangeValue, unlike SetValue, sends no text event.
        if (type == wxS("string")) m_Categories->ChangeValue(value.GetString());
        break;
    case TODO_PRESET_DUE:
        if (date(when)) ShowTime(m_DueDate, m_DueTime, when, false);
        break;
    case TODO_PRESET_START:
        if (date(when)) ShowTime(m_StartDate, m_StartTime, when, false);
        break;
    case TODO_PRESET_STATUS:
        if (type == wxS("long"))
        {
            const long status = value.GetLong();
            // The values 1 to 3 are already the choice indexes; anything else, such as 7, becomes
            // 0, needs action.
            m_Status->SetSelection(status >= 1 && status <= 3 ? static_cast<int>(status) : 0);
        }
        break;
    case TODO_PRESET_PRIORITY:
        if (type == wxS("long"))
        {
            const long priority = value.GetLong();
            // The preset counts down from high while the choices count up from none, so 0 becomes
            // choice 3 and 2 becomes choice 1.
            m_Priority->SetSelection(priority == 0 ? 3 : priority == 1 ? 2 : priority == 2 ? 1 : 0);
        }
        break;
    case TODO_PRESET_LOCATION:
        if (type == wxS("string")) m_Location->ChangeValue(value.GetString());
        break;
    case TODO_PRESET_CALENDAR:
        if (type == wxS("string")) m_Calendars->ChangeValue(value.GetString());
        break;
    case TODO_PRESET_START_AND_DUE:
        if (date(when))
        {
            // Sets the pickers directly instead of through ShowTime, which leaves both time fields
            // as they are.
            m_DueDate->SetValue(when);
            m_StartDate->SetValue(when);
        }
        break;
    default: break;
    }
    UpdateControls();
    ClearChanges();
}

icalcomponent* CDialogTodo::GetComponent(icalcomponent_kind kind)
{
    icalcomponent* component = CDialogComponent::GetComponent(kind);
    const wxDateTime start = ReadTime(m_StartDate, m_StartTime, false);
    const wxDateTime due = ReadTime(m_DueDate, m_DueTime, false);
    // A null pointer stands for an unticked start; the same goes for the due below.
    CUtil::SetDateTimeProperty(component, ICAL_DTSTART_PROPERTY, m_StartDefined->GetValue() ? &start : nullptr, false);
    // iCalendar allows a task either DUE or DURATION, not both. The search restarts after each
    // removal, and a removed property belongs to the caller, so it must be freed.
    while (icalproperty* duration = icalcomponent_get_first_property(component, ICAL_DURATION_PROPERTY))
    {
        icalcomponent_remove_property(component, duration);
        icalproperty_free(duration);
    }
    CUtil::SetDateTimeProperty(component, ICAL_DUE_PROPERTY, m_DueDefined->GetValue() ? &due : nullptr, false);
    if (m_DueDefined->GetValue())
        WriteRecurrence(component, due, false);
    else
    {
        // A task without a due date has no repeat (the editor unticked it): a rule left behind would go
        // on repeating where the editor can no longer show it.
        for (icalproperty_kind kind : {ICAL_RRULE_PROPERTY, ICAL_EXDATE_PROPERTY})
            while (icalproperty* property = icalcomponent_get_first_property(component, kind))
            {
                icalcomponent_remove_property(component, property);
                icalproperty_free(property);
            }
    }
    // GetSelection gives -1 when nothing is selected, and the clamp turns that into 0, no
    // priority. The status below is treated alike.
    const int priority = PRIORITIES[std::max(0, std::min(3, m_Priority->GetSelection()))];
    CUtil::SetIntProperty(component, ICAL_PRIORITY_PROPERTY, &priority);
    const int status = std::max(0, std::min(3, m_Status->GetSelection()));
    // Only the leading digits count: " 45 %" loses its leading blank, has two digits and gives 45.
    // Text without leading digits gives 0.
    long percent = 0;
    const wxString progress = wxString(m_Progress->GetValue()).Trim(false);
    size_t digits = 0;
    while (digits < progress.size() && progress[digits] >= '0' && progress[digits] <= '9') ++digits;
    if (digits) progress.Left(digits).ToLong(&percent);
    CComponentStore::SetTodoStatus(component, STATUSES[status], static_cast<int>(percent));
    // The old mark is removed first, so a saved task carries it at most once and an unticked box
    // leaves none.
    if (icalproperty* shown = CUtil::FindXProperty(component, SHOW_IN_CALENDAR_PROPERTY))
    {
        icalcomponent_remove_property(component, shown);
        icalproperty_free(shown);
    }
    if (m_ShowInCalendar->GetValue()) CUtil::AddXProperty(component, SHOW_IN_CALENDAR_PROPERTY, wxS("1"));
    return component;
}

bool CDialogTodo::SaveSelections()
{
    // The task is saved first; when that fails, the base class's selections are not saved and the
    // result is false.
    return Save(GetComponent(ICAL_VTODO_COMPONENT)) && CDialogComponent::SaveSelections();
}

void CDialogTodo::OnDueDateChanged(wxDateEvent&)
{
    SetChange(CHANGE_FIELDS);
    UpdateMonthlyRepeatTexts(ReadTime(m_DueDate, m_DueTime, false));
}

void CDialogTodo::ApplyTemplate(const CComponentTemplate& componentTemplate)
{
    m_StartDefined->SetValue(componentTemplate.StartDefined);
    m_DueDefined->SetValue(componentTemplate.DueDefined);
    m_ShowInCalendar->SetValue(componentTemplate.ShowInCalendar);
    // Keeps a template's number within the four choices: -1 becomes 0 and 7 becomes 3.
    m_Priority->SetSelection(std::max(0, std::min(3, componentTemplate.Priority)));
    m_Status->SetSelection(std::max(0, std::min(3, componentTemplate.Status)));
    m_Progress->ChangeValue(ProgressText(componentTemplate.Progress));
    CDialogComponent::ApplyTemplate(componentTemplate);
}

CComponentTemplate* CDialogTodo::CreateTemplate(const wxString& name)
{
    CComponentTemplate* tmpl = CDialogComponent::CreateTemplate(name);
    tmpl->StartDefined = m_StartDefined->GetValue();
    tmpl->DueDefined = m_DueDefined->GetValue();
    tmpl->ShowInCalendar = m_ShowInCalendar->GetValue();
    // Templates hold the choice index, not the PRIORITY number, so medium is kept as 2 rather than
    // 5. ApplyTemplate reads it the same way.
    tmpl->Priority = std::max(0, m_Priority->GetSelection());
    tmpl->Status = std::max(0, m_Status->GetSelection());
    // Limited to 0 to 100, so any progress text yields a usable percentage.
    tmpl->Progress = CRepeatRule::LeadingNumber(m_Progress->GetValue(), 0, 100);
    // A task has neither of these settings, so both get a fixed value.
    tmpl->AllDayEvent = false;
    tmpl->Busy = false;
    return tmpl;
}
