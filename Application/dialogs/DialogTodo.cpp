// Dialogs: CDialogTodo, the task editor (summary, due and start, status, priority, progress,
// categories, location, description, calendar) and the fields its openers preset for a new task.
#include "dialogs/Dialogs.h"
#include "dialogs/DialogComponentPrivate.h"
#include "core/ComponentTemplate.h"
#include "core/Util.h"
#include "data/ComponentStore.h"
#include "data/QuickAdd.h"
#include "dialogs/DialogMessage.h"
#include "windows/shell/SkinContext.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>

using namespace EditorDetail;

namespace
{
/// The status choice, in the order of the template's and the presets' numbers.
const icalproperty_status STATUSES[] = {ICAL_STATUS_NEEDSACTION, ICAL_STATUS_INPROCESS, ICAL_STATUS_COMPLETED,
                                        ICAL_STATUS_CANCELLED};
/// The priority choice (none, low, medium, high) as PRIORITY values.
const int PRIORITIES[] = {0, 9, 5, 1};

int StatusIndex(icalproperty_status status)
{
    for (int i = 0; i < 4; ++i)
        if (STATUSES[i] == status) return i;
    return 0;
}

/// The choice index of a PRIORITY value: 1 to 4 high, 5 medium, 6 to 9 low, else none.
int PriorityIndex(int priority)
{
    if (priority >= 1 && priority <= 4) return 3;
    if (priority == 5) return 2;
    if (priority >= 6 && priority <= 9) return 1;
    return 0;
}

bool SameDueTime(const wxDateTime& a, const wxDateTime& b)
{
    return a.IsValid() == b.IsValid() && (!a.IsValid() || a == b);
}

bool IsMidnight(const wxDateTime& time)
{
    return time.GetHour() == 0 && time.GetMinute() == 0 && time.GetSecond() == 0;
}

void RemoveAll(icalcomponent* component, icalproperty_kind kind)
{
    while (icalproperty* property = icalcomponent_get_first_property(component, kind))
    {
        icalcomponent_remove_property(component, property);
        icalproperty_free(property);
    }
}
} // namespace

CDialogTodo::CDialogTodo(const CSkinContext& context, ComponentEntry* entry, int presetField,
                         const wxVariant* presetValue)
    : CDialogComponent(context, DIALOG_NAME_TODO, entry)
{
    if (IsDuplicate()) return;
    SetTitle(entry ? _("Task") : _("New task"));

    wxDateTime now = CUtil::Now();
    now.SetSecond(0);
    now.SetMillisecond(0);
    wxArrayString preferred;
    wxString templateName;
    const CComponentTemplate* tmpl = entry ? nullptr : DefaultTemplate(true, &templateName);
    if (entry && entry->component)
        SetComponent(icalcomponent_new_clone(entry->component));
    else
        SetComponent(CQuickAdd::CreateComponent(m_Context.Settings(), false, now, false, &preferred, templateName));
    icalcomponent* item = GetComponent();

    wxWindow* panel = GetPanel();
    auto* fields = new wxFlexGridSizer(2, wxSize(8, 6));
    fields->AddGrowableCol(1);
    auto label = [&](const wxString& text)
    { fields->Add(new wxStaticText(panel, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT); };
    auto text = [&](const char* name, const wxString& value, long style)
    {
        auto* control = new wxTextCtrl(panel, wxID_ANY, value, wxDefaultPosition,
                                       style & wxTE_MULTILINE ? wxSize(360, 100) : wxSize(360, -1), style);
        control->SetName(name);
        return control;
    };
    auto property = [&](icalproperty_kind kind)
    {
        wxString value;
        CUtil::GetTextProperty(item, kind, value);
        return value;
    };
    auto timeRow = [&](wxCheckBox*& enabled, wxDatePickerCtrl*& date, wxTimePickerCtrl*& time, const wxString& title,
                       const char* name)
    {
        enabled = new wxCheckBox(panel, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                 wxString::FromAscii(name));
        fields->Add(enabled, 0, wxALIGN_CENTER_VERTICAL);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        date = new wxDatePickerCtrl(panel, wxID_ANY);
        date->SetName(wxString::FromAscii(name) + wxS("date"));
        time = new wxTimePickerCtrl(panel, wxID_ANY);
        time->SetName(wxString::FromAscii(name) + wxS("time"));
        row->Add(date, 0, wxRIGHT, 6);
        row->Add(time);
        fields->Add(row);
    };

    label(_("Summary:"));
    fields->Add(m_Summary = text("summary", property(ICAL_SUMMARY_PROPERTY), 0), 1, wxEXPAND);
    timeRow(m_HasDue, m_DueDate, m_DueTime, _("Due:"), "due");
    timeRow(m_HasStart, m_StartDate, m_StartTime, _("Start:"), "start");
    fields->AddSpacer(0);
    m_AllDay = new wxCheckBox(panel, wxID_ANY, _("Whole days (no time)"), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, wxS("allday"));
    fields->Add(m_AllDay);
    label(_("Status:"));
    m_Status = new wxChoice(panel, wxID_ANY);
    m_Status->SetName(wxS("status"));
    for (const wxString& choice : {_("Needs action"), _("In progress"), _("Completed"), _("Cancelled")})
        m_Status->Append(choice);
    fields->Add(m_Status);
    label(_("Priority:"));
    m_Priority = new wxChoice(panel, wxID_ANY);
    m_Priority->SetName(wxS("priority"));
    for (const wxString& choice : {_("None"), _("Low"), _("Medium"), _("High")}) m_Priority->Append(choice);
    fields->Add(m_Priority);
    label(_("Percent complete:"));
    m_Percent = new wxSpinCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0,
                               100, 0, wxS("percent"));
    fields->Add(m_Percent);
    wxArrayString categories;
    CUtil::GetTextProperties(item, ICAL_CATEGORIES_PROPERTY, categories);
    label(_("Categories:"));
    fields->Add(m_Categories = text("categories", wxJoin(categories, ','), 0), 1, wxEXPAND);
    label(_("Location:"));
    fields->Add(m_Location = text("location", property(ICAL_LOCATION_PROPERTY), 0), 1, wxEXPAND);
    label(_("Description:"));
    fields->Add(m_Description = text("description", property(ICAL_DESCRIPTION_PROPERTY), wxTE_MULTILINE), 1, wxEXPAND);
    label(_("Calendar:"));
    fields->Add(CreateCalendarChoice(true, preferred), 1, wxEXPAND);
    fields->AddGrowableRow(10);

    // The controls show the item as it is; what they show now counts as unchanged.
    wxDateTime due, start;
    bool dueDateOnly = false, startDateOnly = false;
    const bool hasDue = ReadTime(item, ICAL_DUE_PROPERTY, due, dueDateOnly);
    const bool hasStart = ReadTime(item, ICAL_DTSTART_PROPERTY, start, startDateOnly);
    m_AllDay->SetValue(hasDue || hasStart ? (!hasDue || dueDateOnly) && (!hasStart || startDateOnly) : !entry);
    SetDate(m_HasDue, m_DueDate, m_DueTime, hasDue ? due : wxDateTime());
    SetDate(m_HasStart, m_StartDate, m_StartTime, hasStart ? start : wxDateTime());
    m_Status->SetSelection(StatusIndex(icalcomponent_get_status(item)));
    int priority = 0, percent = 0;
    CUtil::GetIntProperty(item, ICAL_PRIORITY_PROPERTY, priority);
    m_Priority->SetSelection(PriorityIndex(priority));
    CUtil::GetIntProperty(item, ICAL_PERCENTCOMPLETE_PROPERTY, percent);
    m_Percent->SetValue(percent);
    m_ShownStatus = m_Status->GetSelection();
    m_ShownPriority = m_Priority->GetSelection();
    m_ShownPercent = m_Percent->GetValue();
    m_ShownAllDay = m_AllDay->GetValue();
    m_ShownDue = m_HasDue->GetValue() ? ControlTime(m_DueDate, m_DueTime, m_ShownAllDay) : wxDateTime();
    m_ShownStart = m_HasStart->GetValue() ? ControlTime(m_StartDate, m_StartTime, m_ShownAllDay) : wxDateTime();

    if (!entry)
    {
        // A new task: the template's dates (today), then what the opener asked for.
        wxDateTime today = now;
        today.ResetTime();
        if (tmpl && tmpl->DueDefined) SetDate(m_HasDue, m_DueDate, m_DueTime, today);
        if (tmpl && tmpl->StartDefined) SetDate(m_HasStart, m_StartDate, m_StartTime, today);
        if (presetValue) Preset(presetField, *presetValue);
    }
    FinishLayout(fields);
    for (wxCheckBox* box : {m_HasDue, m_HasStart, m_AllDay})
        box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateEnabled(); });
    if (!IsReadOnly()) UpdateEnabled();
    m_Summary->SetFocus();
}

void CDialogTodo::SetDate(wxCheckBox* enabled, wxDatePickerCtrl* date, wxTimePickerCtrl* time, const wxDateTime& value)
{
    enabled->SetValue(value.IsValid());
    ShowTime(date, time, value.IsValid() ? value : CUtil::Now());
}

void CDialogTodo::UpdateEnabled()
{
    m_DueDate->Enable(m_HasDue->GetValue());
    m_DueTime->Enable(m_HasDue->GetValue() && !m_AllDay->GetValue());
    m_StartDate->Enable(m_HasStart->GetValue());
    m_StartTime->Enable(m_HasStart->GetValue() && !m_AllDay->GetValue());
}

void CDialogTodo::Preset(int field, const wxVariant& value)
{
    const wxString type = value.GetType();
    const bool isText = type == wxS("string"), isNumber = type == wxS("long"), isDate = type == wxS("datetime");
    auto presetDate = [&](wxCheckBox* enabled, wxDatePickerCtrl* date, wxTimePickerCtrl* time)
    {
        const wxDateTime when = value.GetDateTime();
        if (!when.IsValid()) return;
        SetDate(enabled, date, time, when);
        m_AllDay->SetValue(IsMidnight(when)); // a day without a time is a whole day
    };
    switch (field)
    {
    case TODO_PRESET_CATEGORY:
        if (isText) m_Categories->SetValue(value.GetString());
        break;
    case TODO_PRESET_DUE:
        if (isDate) presetDate(m_HasDue, m_DueDate, m_DueTime);
        break;
    case TODO_PRESET_START:
        if (isDate) presetDate(m_HasStart, m_StartDate, m_StartTime);
        break;
    case TODO_PRESET_START_AND_DUE:
        if (isDate)
        {
            presetDate(m_HasDue, m_DueDate, m_DueTime);
            presetDate(m_HasStart, m_StartDate, m_StartTime);
        }
        break;
    case TODO_PRESET_STATUS:
        if (isNumber)
        {
            const long status = value.GetLong();
            m_Status->SetSelection(status >= 1 && status <= 3 ? static_cast<int>(status) : 0);
        }
        break;
    case TODO_PRESET_PRIORITY:
        if (isNumber)
        {
            const long priority = value.GetLong();
            m_Priority->SetSelection(priority >= 0 && priority <= 2 ? 3 - static_cast<int>(priority) : 0);
        }
        break;
    case TODO_PRESET_LOCATION:
        if (isText) m_Location->SetValue(value.GetString());
        break;
    case TODO_PRESET_CALENDAR:
        if (isText) ChooseCalendar(value.GetString());
        break;
    default: break;
    }
}

bool CDialogTodo::WriteControls(icalcomponent* component)
{
    const bool allDay = m_AllDay->GetValue();
    const wxDateTime due = m_HasDue->GetValue() ? ControlTime(m_DueDate, m_DueTime, allDay) : wxDateTime();
    const wxDateTime start = m_HasStart->GetValue() ? ControlTime(m_StartDate, m_StartTime, allDay) : wxDateTime();
    if (due.IsValid() && start.IsValid() && due < start)
    {
        CDialogMessage::ShowWarning(this, _("The task cannot be saved"), _("The task is due before it starts."));
        return false;
    }
    CUtil::SetTextProperty(component, ICAL_SUMMARY_PROPERTY, m_Summary->GetValue());
    CUtil::SetTextProperty(component, ICAL_LOCATION_PROPERTY, m_Location->GetValue());
    CUtil::SetTextProperty(component, ICAL_DESCRIPTION_PROPERTY, m_Description->GetValue());
    wxArrayString categories;
    for (wxString category : wxSplit(m_Categories->GetValue(), ',', '\0'))
        if (!category.Trim(true).Trim(false).empty()) categories.Add(category);
    CUtil::SetTextProperties(component, ICAL_CATEGORIES_PROPERTY, categories);

    // Dates, status, priority and progress the user left alone stay as written.
    if (!SameDueTime(due, m_ShownDue) || !SameDueTime(start, m_ShownStart) || allDay != m_ShownAllDay)
    {
        RemoveAll(component, ICAL_DURATION_PROPERTY); // DUE takes its place
        CUtil::SetDateTimeProperty(component, ICAL_DUE_PROPERTY, &due, allDay);
        CUtil::SetDateTimeProperty(component, ICAL_DTSTART_PROPERTY, &start, allDay);
    }
    const int status = m_Status->GetSelection();
    const int percent = m_Percent->GetValue();
    if (status != m_ShownStatus)
    {
        if (STATUSES[status] != ICAL_STATUS_COMPLETED) RemoveAll(component, ICAL_COMPLETED_PROPERTY);
        CComponentStore::SetTodoStatus(component, STATUSES[status], percent);
    }
    if (percent != m_ShownPercent) CUtil::SetIntProperty(component, ICAL_PERCENTCOMPLETE_PROPERTY, &percent);
    if (m_Priority->GetSelection() != m_ShownPriority)
    {
        const int priority = PRIORITIES[m_Priority->GetSelection()];
        CUtil::SetIntProperty(component, ICAL_PRIORITY_PROPERTY, priority ? &priority : nullptr);
    }
    return true;
}
