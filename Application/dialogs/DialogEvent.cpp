// Dialogs: CDialogEvent, the event editor (summary, location, start and end, description, calendar).
#include "dialogs/Dialogs.h"
#include "dialogs/DialogComponentPrivate.h"
#include "core/ComponentTemplate.h"
#include "core/Util.h"
#include "data/ComponentStore.h"
#include "data/QuickAdd.h"
#include "dialogs/DialogMessage.h"
#include "windows/shell/SkinContext.h"

#include <wx/checkbox.h>
#include <wx/datectrl.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>

using namespace EditorDetail;

namespace
{
/// How long a new event lasts.
const wxTimeSpan NEW_EVENT_LENGTH = wxTimeSpan::Hour();

/// The end of the event: DTEND, else DTSTART plus DURATION, else the start (a whole-day event: the
/// next day).
wxDateTime ReadEnd(icalcomponent* component, const wxDateTime& start, bool allDay)
{
    wxDateTime end;
    bool endDateOnly = false;
    if (ReadTime(component, ICAL_DTEND_PROPERTY, end, endDateOnly)) return end;
    if (icalproperty* duration = icalcomponent_get_first_property(component, ICAL_DURATION_PROPERTY))
    {
        const icaldurationtype length = icalproperty_get_duration(duration);
        if (allDay && !length.is_neg && length.hours == 0 && length.minutes == 0 && length.seconds == 0)
        {
            wxDateTime day = start;
            CUtil::AddDays(day, static_cast<int>(length.weeks * 7 + length.days));
            return day;
        }
        return start + wxTimeSpan::Seconds(icaldurationtype_as_int(length));
    }
    return allDay ? NextDay(start) : start;
}

bool SameTime(const wxDateTime& a, const wxDateTime& b)
{
    return a.IsValid() == b.IsValid() && (!a.IsValid() || a == b);
}
} // namespace

CDialogEvent::CDialogEvent(const CSkinContext& context, ComponentEntry* entry, const wxDateTime* day)
    : CDialogComponent(context, DIALOG_NAME_EVENT, entry)
{
    if (IsDuplicate()) return;
    SetTitle(entry ? _("Event") : _("New event"));

    wxDateTime now = CUtil::Now();
    now.SetSecond(0);
    now.SetMillisecond(0);
    wxDateTime start, end;
    bool allDay = false;
    wxArrayString preferred;
    if (entry && entry->component)
    {
        SetComponent(icalcomponent_new_clone(entry->component));
        if (!ReadTime(GetComponent(), ICAL_DTSTART_PROPERTY, start, allDay)) start = now;
        end = ReadEnd(GetComponent(), start, allDay);
    }
    else
    {
        start = now;
        if (day && day->IsValid())
        {
            start = *day;
            // A bare day gets the current time of day.
            if (start.GetHour() == 0 && start.GetMinute() == 0 && start.GetSecond() == 0)
                start.SetHour(now.GetHour()).SetMinute(now.GetMinute());
        }
        wxString templateName;
        const CComponentTemplate* tmpl = DefaultTemplate(false, &templateName);
        allDay = tmpl && tmpl->AllDayEvent;
        if (allDay) start.ResetTime();
        SetComponent(CQuickAdd::CreateComponent(m_Context.Settings(), true, start, allDay, &preferred, templateName));
        end = allDay ? NextDay(start) : start + NEW_EVENT_LENGTH;
    }

    wxWindow* panel = GetPanel();
    auto* fields = new wxFlexGridSizer(2, wxSize(8, 6));
    fields->AddGrowableCol(1);
    auto label = [&](const wxString& text)
    { fields->Add(new wxStaticText(panel, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT); };
    auto text = [&](const char* name, icalproperty_kind kind, long style)
    {
        wxString value;
        CUtil::GetTextProperty(GetComponent(), kind, value);
        auto* control = new wxTextCtrl(panel, wxID_ANY, value, wxDefaultPosition,
                                       style & wxTE_MULTILINE ? wxSize(360, 120) : wxSize(360, -1), style);
        control->SetName(name);
        return control;
    };
    auto timeRow = [&](wxDatePickerCtrl*& date, wxTimePickerCtrl*& time, const char* dateName, const char* timeName)
    {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        date = new wxDatePickerCtrl(panel, wxID_ANY);
        date->SetName(dateName);
        time = new wxTimePickerCtrl(panel, wxID_ANY);
        time->SetName(timeName);
        row->Add(date, 0, wxRIGHT, 6);
        row->Add(time);
        fields->Add(row);
    };

    label(_("Summary:"));
    fields->Add(m_Summary = text("summary", ICAL_SUMMARY_PROPERTY, 0), 1, wxEXPAND);
    label(_("Location:"));
    fields->Add(m_Location = text("location", ICAL_LOCATION_PROPERTY, 0), 1, wxEXPAND);
    fields->AddSpacer(0);
    m_AllDay = new wxCheckBox(panel, wxID_ANY, _("All-day event"), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, wxS("allday"));
    m_AllDay->SetValue(allDay);
    fields->Add(m_AllDay);
    label(_("Start:"));
    timeRow(m_StartDate, m_StartTime, "startdate", "starttime");
    label(_("End:"));
    timeRow(m_EndDate, m_EndTime, "enddate", "endtime");
    label(_("Description:"));
    fields->Add(m_Description = text("description", ICAL_DESCRIPTION_PROPERTY, wxTE_MULTILINE), 1, wxEXPAND);
    label(_("Calendar:"));
    fields->Add(CreateCalendarChoice(false, preferred), 1, wxEXPAND);
    fields->AddGrowableRow(6);

    ShowTime(m_StartDate, m_StartTime, start);
    // A whole-day event shows its last day; it ends at the start of the day after.
    ShowTime(m_EndDate, m_EndTime, allDay && end > start ? PreviousDay(end) : end.IsValid() ? end : start);
    ReadTimes(m_ShownStart, m_ShownEnd, m_ShownAllDay);
    FinishLayout(fields);
    m_AllDay->Bind(wxEVT_CHECKBOX, &CDialogEvent::OnAllDay, this);
    if (!IsReadOnly())
    {
        wxCommandEvent sync;
        OnAllDay(sync);
    }
    m_Summary->SetFocus();
}

void CDialogEvent::OnAllDay(wxCommandEvent&)
{
    m_StartTime->Enable(!m_AllDay->GetValue());
    m_EndTime->Enable(!m_AllDay->GetValue());
}

void CDialogEvent::ReadTimes(wxDateTime& start, wxDateTime& end, bool& allDay) const
{
    allDay = m_AllDay->GetValue();
    start = ControlTime(m_StartDate, m_StartTime, allDay);
    end = ControlTime(m_EndDate, m_EndTime, allDay);
    if (allDay && end.IsValid()) end = NextDay(end);
}

bool CDialogEvent::WriteControls(icalcomponent* component)
{
    wxDateTime start, end;
    bool allDay = false;
    ReadTimes(start, end, allDay);
    if (!start.IsValid() || !end.IsValid() || end < start)
    {
        CDialogMessage::ShowWarning(this, _("The event cannot be saved"), _("The event ends before it starts."));
        return false;
    }
    CUtil::SetTextProperty(component, ICAL_SUMMARY_PROPERTY, m_Summary->GetValue());
    CUtil::SetTextProperty(component, ICAL_LOCATION_PROPERTY, m_Location->GetValue());
    CUtil::SetTextProperty(component, ICAL_DESCRIPTION_PROPERTY, m_Description->GetValue());
    // Times the user left alone stay as written (with their zone).
    if (!SameTime(start, m_ShownStart) || !SameTime(end, m_ShownEnd) || allDay != m_ShownAllDay ||
        !icalcomponent_get_first_property(component, ICAL_DTSTART_PROPERTY))
    {
        CUtil::SetDateTimeProperty(component, ICAL_DTSTART_PROPERTY, &start, allDay);
        while (icalproperty* duration = icalcomponent_get_first_property(component, ICAL_DURATION_PROPERTY))
        {
            icalcomponent_remove_property(component, duration);
            icalproperty_free(duration);
        }
        CUtil::SetDateTimeProperty(component, ICAL_DTEND_PROPERTY, &end, allDay);
    }
    return true;
}
