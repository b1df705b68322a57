// Dialogs: CDialogEvent, the event editor: start and end, all day and busy over the editor frame.
#include "dialogs/DialogEvent.h"
#include "core/ComponentTemplate.h"
#include "core/Log.h"
#include "core/Util.h"
#include "data/ComponentStore.h"
#include "core/MessageFunnel.h"
#include "dialogs/DialogMessage.h"
#include "dialogs/RepeatControls.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/intl.h>
#include <wx/textctrl.h>

// No window exists after construction: Create loads the layout and then calls CreateControls, and
// until then the control pointers are null and the time getters must not be called.
CDialogEvent::CDialogEvent(const CSkinContext& context) : CDialogComponent(context, false) {}

CDialogEvent::~CDialogEvent() = default;

// The order matters: load the layout, find the controls, fill them from the item or the date, then
// derive the title and repeat texts from what the controls show. Both failure paths return null,
// so the caller has to test the result.
CDialogEvent* CDialogEvent::Create(const CSkinContext& context, const ComponentEntry* item, const wxDateTime* date)
{
    if (item && item->component && IsReadOnly(item->component))
    {
        CDialogMessage::ShowWarning(nullptr, _("This is a read only event."),
                                    _("It's not possible to edit this event with Sorvandine."));
        return nullptr;
    }
    auto* editor = new CDialogEvent(context);
    editor->m_RequiredCalendarFlags = 0x22; // write, events
    if (!editor->LoadLayout(DIALOG_NAME_EVENT, {ID_EDITOR_ALL_DAY, ID_EDITOR_BUSY}))
    {
        delete editor;
        return nullptr;
    }
    editor->CreateControls();
    if (item && item->component)
        editor->ReadComponent(item);
    else if (date)
    {
        // The yearly question is armed on this path alone. A stored event does not bring it, nor
        // does an editor opened with neither item nor date, which stays on the day set in
        // CreateControls.
        editor->SetDate(*date);
        editor->m_AskYearly = true;
    }
    else
        LogInfo(wxS("Unable to open the event dialog because neither a date or the event was specified."));
    editor->SetEditorTitle(_("Event"), GetDateValue(editor->m_StartDate));
    editor->UpdateMonthlyRepeatTexts(editor->GetStartDateTime());
    editor->UpdateControls();
    if (!(item && item->component))
    {
        // The template is for new events. The changes are cleared after it, so that values it
        // filled in do not count as edits by the user.
        editor->ApplyDefaultTemplate();
        editor->ClearChanges();
    }
    editor->PlaceAndCount();
    return editor;
}

void CDialogEvent::CreateControls()
{
    CDialogComponent::CreateControls();
    m_AllDay = wxDynamicCast(FindWindow(ID_EDITOR_ALL_DAY), wxCheckBox);
    m_Busy = wxDynamicCast(FindWindow(ID_EDITOR_BUSY), wxCheckBox);
    m_StartDate = wxDynamicCast(FindWindow(ID_EDITOR_START_DATE), wxDatePickerCtrl);
    m_StartTime = wxDynamicCast(FindWindow(ID_EDITOR_START_TIME), wxComboBox);
    m_EndDate = wxDynamicCast(FindWindow(ID_EDITOR_END_DATE), wxDatePickerCtrl);
    m_EndTime = wxDynamicCast(FindWindow(ID_EDITOR_END_TIME), wxComboBox);
    // These six pointers are used without a null check from here on, so a layout that lacks one of
    // them cannot be edited with this class.
    wxASSERT_MSG(m_AllDay && m_Busy && m_StartDate && m_StartTime && m_EndDate && m_EndTime,
                 wxS("the event editor's layout lacks a control"));
    FillTimes(m_StartTime);
    FillTimes(m_EndTime);
    // The pickers start on the program's today (its clock may be set apart from the system's).
    m_StartDate->SetValue(CUtil::Now());
    m_EndDate->SetValue(CUtil::Now());

    Bind(wxEVT_CHECKBOX, &CDialogEvent::OnRepeatChanged, this, ID_EDITOR_ALL_DAY);
    Bind(wxEVT_CHECKBOX, &CDialogEvent::OnFieldChanged, this, ID_EDITOR_BUSY);
    Bind(wxEVT_DATE_CHANGED, &CDialogEvent::OnStartDateChanged, this, ID_EDITOR_START_DATE);
    Bind(wxEVT_COMBOBOX, &CDialogEvent::OnStartTimeChanged, this, ID_EDITOR_START_TIME);
    Bind(
        wxEVT_DATE_CHANGED,
        [this](wxDateEvent&)
        {
            // OnEndChanged does not look at its argument, so an empty command event is enough to
            // share it between the end's date and time controls.
            wxCommandEvent e;
            OnEndChanged(e);
        },
        ID_EDITOR_END_DATE);
    Bind(wxEVT_COMBOBOX, &CDialogEvent::OnEndChanged, this, ID_EDITOR_END_TIME);
    // These two remember the last accepted start and end. The change handlers compare the controls
    // with them to find how far the event moved, so whatever sets the controls from code has to
    // renew them.
    m_CurrentStart = GetStartDateTime();
    m_CurrentEnd = GetEndDateTime();
    Layout();
    ClearChanges();
}

void CDialogEvent::UpdateControls()
{
    m_StartTime->Enable(!m_AllDay->GetValue());
    m_EndTime->Enable(!m_AllDay->GetValue());
    CDialogComponent::UpdateControls();
}

wxDateTime CDialogEvent::GetStartDateTime() const { return ReadTime(m_StartDate, m_StartTime, m_AllDay->GetValue()); }
wxDateTime CDialogEvent::GetEndDateTime() const { return ReadTime(m_EndDate, m_EndTime, m_AllDay->GetValue()); }
void CDialogEvent::SetStartDateTime(const wxDateTime& time)
{
    ShowTime(m_StartDate, m_StartTime, time, m_AllDay->GetValue());
}
void CDialogEvent::SetEndDateTime(const wxDateTime& time)
{
    ShowTime(m_EndDate, m_EndTime, time, m_AllDay->GetValue());
}

// The end comes from DTEND, or else from the start plus DURATION, or else equals the start. The
// all-day box is set before the times, because SetStartDateTime and SetEndDateTime read it to
// decide how to show them.
void CDialogEvent::ReadComponent(const ComponentEntry* item)
{
    icalcomponent* component = item->component;
    wxDateTime start, end;
    CUtil::GetDateTimeProperty(component, ICAL_DTSTART_PROPERTY, start);
    if (!CUtil::GetDateTimeProperty(component, ICAL_DTEND_PROPERTY, end))
    {
        // A start of 10:00 with a duration of 1 hour 30 minutes gives 5400 seconds and so an end
        // of 11:30. Without a valid start there is nothing to add to.
        if (icalproperty* duration = icalcomponent_get_first_property(component, ICAL_DURATION_PROPERTY);
            duration && start.IsValid())
            end = start + wxTimeSpan::Seconds(icaldurationtype_as_int(icalproperty_get_duration(duration)));
    }
    ReadTexts(component);
    if (!end.IsValid() || end < start) end = start;
    icalproperty* transp = icalcomponent_get_first_property(component, ICAL_TRANSP_PROPERTY);
    // iCalendar treats an event without TRANSP as opaque, so a missing property ticks the busy
    // box.
    const icalproperty_transp how = transp ? icalproperty_get_transp(transp) : ICAL_TRANSP_OPAQUE;
    m_Busy->SetValue(how != ICAL_TRANSP_TRANSPARENT && how != ICAL_TRANSP_TRANSPARENTNOCONFLICT);
    icalproperty* dtstart = icalcomponent_get_first_property(component, ICAL_DTSTART_PROPERTY);
    // A DTSTART that holds a date without a time is what marks a whole-day event; there is no
    // separate flag.
    const bool allDay = dtstart && icaltime_is_date(icalproperty_get_dtstart(dtstart));
    m_AllDay->SetValue(allDay);
    if (allDay)
    {
        // The stored end of a whole-day event is the day after its last.
        m_StartTime->SetSelection(0);
        m_EndTime->SetSelection(0);
        // An event lasting from 3 to 5 May is stored with 6 May as its end, and the picker shows 5
        // May. GetComponent adds the day again when writing.
        CUtil::SubtractDays(end, 1);
    }
    SetStartDateTime(start);
    SetEndDateTime(end);
    ReadCommonFields(item);
    ReadRecurrence(component, &start, allDay);
    // Read back from the controls, not taken from start and end, so that later differences are
    // measured from what the user sees.
    m_CurrentStart = GetStartDateTime();
    m_CurrentEnd = GetEndDateTime();
}

void CDialogEvent::SetDate(const wxDateTime& date)
{
    if (date.IsValid())
    {
        m_StartDate->SetValue(date);
        m_EndDate->SetValue(date);
    }
    m_CurrentStart = GetStartDateTime();
    m_CurrentEnd = GetEndDateTime();
}

// Moves the end date by as many days as the start date moved. With 10 to 12 May, choosing 15 May
// as the start puts the end on 17 May; the end's time box is left alone.
void CDialogEvent::OnStartDateChanged(wxDateEvent&)
{
    SetChange(CHANGE_FIELDS);
    wxDateTime newStart = GetDateValue(m_StartDate);
    // Both starts are cut to midnight, so a time of day cannot slip into the difference.
    newStart.ResetTime();
    wxDateTime oldStart = m_CurrentStart;
    if (oldStart.IsValid()) oldStart.ResetTime();
    if (m_CurrentEnd.IsValid() && oldStart.IsValid()) m_EndDate->SetValue(m_CurrentEnd + (newStart - oldStart));
    // Read again after the end picker was set, since the next change is measured from these
    // values.
    m_CurrentStart = GetStartDateTime();
    m_CurrentEnd = GetEndDateTime();
    SetEditorTitle(_("Event"), newStart);
    UpdateMonthlyRepeatTexts(m_CurrentStart);
}

void CDialogEvent::OnStartTimeChanged(wxCommandEvent&)
{
    SetChange(CHANGE_FIELDS);
    const wxDateTime newStart = GetStartDateTime();
    // With 10:00 to 11:30, a start of 23:00 gives an end of 00:30 on the next day. The end can
    // thus change its date too, which is why it is set through SetEndDateTime with both end
    // controls.
    const wxDateTime newEnd = m_CurrentEnd + (newStart - m_CurrentStart); // the event keeps its length
    m_CurrentStart = newStart;
    m_CurrentEnd = newEnd;
    SetEndDateTime(newEnd);
}

// Moving the end changes the length, unlike moving the start. An end before the start pulls the
// start back to it: with 10:00 to 11:00, an end of 09:00 leaves an event from 09:00 to 09:00.
void CDialogEvent::OnEndChanged(wxCommandEvent&)
{
    SetChange(CHANGE_FIELDS);
    m_CurrentEnd = GetEndDateTime();
    if (m_CurrentEnd < m_CurrentStart)
    {
        m_CurrentStart = m_CurrentEnd;
        SetStartDateTime(m_CurrentEnd);
    }
}

icalcomponent* CDialogEvent::GetComponent(icalcomponent_kind kind)
{
    icalcomponent* component = CDialogComponent::GetComponent(kind);
    const bool allDay = m_AllDay->GetValue();
    const wxDateTime start = GetStartDateTime();
    wxDateTime end = GetEndDateTime();
    // Turns the last day shown into the day after it, as stored. Only the local copy changes, not
    // the picker.
    if (allDay) CUtil::AddDays(end, 1);
    LogTime(16, wxS("Event start:"), start, false);
    // Asked before WriteRecurrence, because a Yes changes the repeat controls and has to reach the
    // component in this same save.
    if (m_AskYearly && !m_Repeat->GetValue()) AskYearly(component);
    WriteRecurrence(component, start, allDay);
    CUtil::SetDateTimeProperty(component, ICAL_DTSTART_PROPERTY, &start, allDay);
    // iCalendar does not allow DURATION beside DTEND. The search starts afresh on each turn since
    // the found property is taken out, and removal merely detaches it, so it must be freed as
    // well.
    while (icalproperty* duration = icalcomponent_get_first_property(component, ICAL_DURATION_PROPERTY))
    {
        icalcomponent_remove_property(component, duration);
        icalproperty_free(duration);
    }
    // An end that is not later than the start is passed as null, so a zero-length event hands over
    // no end time. A whole-day event of one day passes the test thanks to the added day.
    CUtil::SetDateTimeProperty(component, ICAL_DTEND_PROPERTY, end > start ? &end : nullptr, allDay);
    const icalproperty_transp transp = m_Busy->GetValue() ? ICAL_TRANSP_OPAQUE : ICAL_TRANSP_TRANSPARENT;
    // An existing property is changed in place so that the component does not get a second TRANSP.
    if (icalproperty* property = icalcomponent_get_first_property(component, ICAL_TRANSP_PROPERTY))
        icalproperty_set_transp(property, transp);
    else
        icalcomponent_add_property(component, icalproperty_new_transp(transp));
    return component;
}

void CDialogEvent::AskYearly(icalcomponent* component)
{
    // The categories are stored untranslated, one property each.
    wxArrayString categories;
    CUtil::GetTextProperties(component, ICAL_CATEGORIES_PROPERTY, categories);
    bool yearly = false;
    // The test is for a part of the name and minds the case: "Birthdays" matches, "birthday" does
    // not.
    for (const wxString& category : categories)
        if (category.Contains(wxS("Birthday")) || category.Contains(wxS("Anniversary"))) yearly = true;
    // The box appears only when a category matched. Any answer but Yes leaves the repeat as it
    // was, and the save goes on.
    if (!yearly ||
        CMessageFunnel::MessageBox(_("You have created a birthday or anniversary but didn't define any recurrence.\n"
                                     "Do you want to make the event repeat every year?"),
                                   wxYES_NO | wxICON_QUESTION, this) != wxYES)
        return;
    CRepeatControls& repeat = *m_RepeatControls;
    repeat.TakeValues();
    RepeatValues& values = repeat.GetRule().Values();
    values.repeats = true;
    values.interval = wxS("1");
    values.type = RepeatValues::YEARLY;
    values.end = RepeatValues::END_NEVER;
    // The edited values have to be brought back to the controls, and UpdateControls then adapts
    // which of them are enabled.
    repeat.ShowValues();
    UpdateControls();
}

bool CDialogEvent::SaveSelections()
{
    // The base class's part runs only if Save succeeded. Building the component may open the
    // yearly question, so this call can wait for the user.
    return Save(GetComponent(ICAL_VEVENT_COMPONENT)) && CDialogComponent::SaveSelections();
}

void CDialogEvent::ApplyTemplate(const CComponentTemplate& componentTemplate)
{
    m_AllDay->SetValue(componentTemplate.AllDayEvent);
    m_Busy->SetValue(componentTemplate.Busy);
    CDialogComponent::ApplyTemplate(componentTemplate);
}

CComponentTemplate* CDialogEvent::CreateTemplate(const wxString& name)
{
    CComponentTemplate* tmpl = CDialogComponent::CreateTemplate(name);
    tmpl->AllDayEvent = m_AllDay->GetValue();
    tmpl->Busy = m_Busy->GetValue();
    // An event has a start but no due date, priority, status or progress, so these fields get
    // fixed values instead of being read from controls.
    tmpl->StartDefined = true;
    tmpl->DueDefined = false;
    tmpl->ShowInCalendar = true;
    tmpl->Priority = 0;
    tmpl->Status = 0;
    tmpl->Progress = 0;
    return tmpl;
}
