// Dialogs: CDialogComponent, what the event and task editors share: the working copy of the item, the
// calendar choice, the read-only notice, OK and Cancel, and the save through the store.
#include "dialogs/Dialogs.h"
#include "dialogs/DialogComponentPrivate.h"
#include "core/ComponentTemplate.h"
#include "core/Config.h"
#include "core/Log.h"
#include "core/Util.h"
#include "data/ComponentStore.h"
#include "data/PluginManager.h"
#include "dialogs/DialogMessage.h"
#include "windows/shell/AppRequests.h"
#include "windows/shell/SkinContext.h"
#include "CalendarHandler.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>

#include <algorithm>

namespace
{
/// The property that marks an item the user may not change.
const char* const READONLY_PROPERTY = "X-SORVANDINE-READONLY";

/// Whether the calendar's plug-in lets the store write to it and offers it for items of the kind.
bool TakesItems(CComponentStore& store, const CCalendarHandler* handler, bool tasks)
{
    const CPluginManager* plugins = store.GetPluginManager();
    if (!handler || !plugins) return false;
    const int flags = plugins->GetCalendarFlags(handler);
    return (flags & PluginSupportFlags::WRITE) &&
           (flags & (tasks ? PluginSupportFlags::TASKS : PluginSupportFlags::EVENTS));
}

bool IsMarkedReadOnly(icalcomponent* component)
{
    const wxString mark = CUtil::GetXProperty(component, READONLY_PROPERTY).Trim(true).Trim(false);
    return !mark.empty() && mark != wxS("0") && mark.CmpNoCase(wxS("FALSE")) != 0;
}
} // namespace

namespace EditorDetail
{
bool ReadTime(icalcomponent* component, icalproperty_kind kind, wxDateTime& out, bool& dateOnly)
{
    icalproperty* property = component ? icalcomponent_get_first_property(component, kind) : nullptr;
    if (!property || !CUtil::GetDateTimeProperty(component, kind, out)) return false;
    icalvalue* value = icalproperty_get_value(property);
    dateOnly = value && icalvalue_isa(value) == ICAL_DATE_VALUE;
    return true;
}

void ShowTime(wxDatePickerCtrl* date, wxTimePickerCtrl* time, const wxDateTime& value)
{
    if (!value.IsValid()) return;
    wxDateTime day = value;
    day.ResetTime();
    date->SetValue(day);
    time->SetTime(value.GetHour(), value.GetMinute(), value.GetSecond());
}

wxDateTime ControlTime(const wxDatePickerCtrl* date, const wxTimePickerCtrl* time, bool dateOnly)
{
    const wxDateTime day = date->GetValue();
    if (!day.IsValid()) return wxDateTime();
    int hour = 0, minute = 0, second = 0;
    if (!dateOnly) time->GetTime(&hour, &minute, &second);
    return wxDateTime(day.GetDay(), day.GetMonth(), day.GetYear(), static_cast<wxDateTime::wxDateTime_t>(hour),
                      static_cast<wxDateTime::wxDateTime_t>(minute), static_cast<wxDateTime::wxDateTime_t>(second));
}

wxDateTime NextDay(const wxDateTime& day)
{
    wxDateTime next = day;
    CUtil::AddDays(next, 1);
    return next;
}

wxDateTime PreviousDay(const wxDateTime& day)
{
    wxDateTime previous = day;
    CUtil::SubtractDays(previous, 1);
    return previous;
}
} // namespace EditorDetail

CDialogComponent::CDialogComponent(const CSkinContext& context, const wxString& name, ComponentEntry* entry)
    : wxFrame(nullptr, wxID_ANY, name, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE, name),
      m_Context(context), m_Entry(entry)
{
    if (entry && entry->component)
    {
        m_Uid = CUtil::GetUID(entry->component);
        m_Original = FindOpenEditor(m_Uid);
        if (m_Original) return; // builds nothing: Show raises the open editor
        CComponentStore* store = GetStore();
        bool writable = false;
        for (CCalendarHandler* calendar : entry->calendars)
            if (store && TakesItems(*store, calendar, icalcomponent_isa(entry->component) == ICAL_VTODO_COMPONENT))
                writable = true;
        m_ReadOnly = IsMarkedReadOnly(entry->component) || !writable;
    }
    m_Panel = new wxPanel(this, wxID_ANY);
}

CDialogComponent::~CDialogComponent()
{
    if (m_Component) icalcomponent_free(m_Component);
}

CComponentStore* CDialogComponent::GetStore() const { return m_Context.Store(); }

const CComponentTemplate* CDialogComponent::DefaultTemplate(bool tasks, wxString* name) const
{
    const CConfig* config = m_Context.Settings();
    if (!config) return nullptr;
    const wxString& templateName = tasks ? config->DefaultTodoTemplate : config->DefaultEventTemplate;
    if (name) *name = templateName;
    const auto& templates = tasks ? config->TodoTemplates : config->EventTemplates;
    auto found = templates.find(templateName.Lower());
    return found == templates.end() ? nullptr : found->second.get();
}

CDialogComponent* CDialogComponent::FindOpenEditor(const wxString& uid) const
{
    if (uid.empty()) return nullptr;
    for (wxWindow* window : wxTopLevelWindows)
    {
        auto* editor = dynamic_cast<CDialogComponent*>(window);
        if (!editor || editor == this || editor->GetName() != GetName() || editor->IsDuplicate()) continue;
        if (editor->IsBeingDeleted() || wxPendingDelete.Member(editor)) continue;
        if (editor->GetUid() == uid) return editor;
    }
    return nullptr;
}

bool CDialogComponent::Show(bool show)
{
    if (!m_Original) return wxFrame::Show(show);
    // Hiding is part of going away: only a request to show raises the editor that is open.
    if (show)
        if (CDialogComponent* open = FindOpenEditor(m_Uid))
        {
            open->Show();
            open->Raise();
        }
    if (!IsBeingDeleted() && !wxPendingDelete.Member(this)) Destroy();
    return false;
}

void CDialogComponent::Raise()
{
    if (!m_Original)
        wxFrame::Raise();
    else if (CDialogComponent* open = FindOpenEditor(m_Uid))
        open->Raise();
}

void CDialogComponent::SetComponent(icalcomponent* component)
{
    if (m_Component) icalcomponent_free(m_Component);
    m_Component = component;
    if (component) m_Uid = CUtil::GetUID(component);
}

wxWindow* CDialogComponent::CreateCalendarChoice(bool tasks, const wxArrayString& preferred)
{
    m_Calendar = new wxChoice(m_Panel, wxID_ANY);
    m_Calendar->SetName(wxS("calendar"));
    m_CalendarIds.clear();
    CComponentStore* store = GetStore();
    if (store)
    {
        // The order of the settings first; calendars the settings do not list after them, by id.
        wxArrayString ids;
        if (const CConfig* config = m_Context.Settings())
            for (const wxString& id : config->CalendarIds)
                if (store->GetCalendar(id) && ids.Index(id, true) == wxNOT_FOUND) ids.Add(id);
        wxArrayString others;
        for (const auto& [id, handler] : store->GetCalendars())
            if (ids.Index(id, true) == wxNOT_FOUND) others.Add(id);
        others.Sort();
        for (const wxString& id : others) ids.Add(id);
        for (const wxString& id : ids)
        {
            CCalendarHandler* handler = store->GetCalendar(id);
            if (!handler || !handler->enabled || !TakesItems(*store, handler, tasks)) continue;
            m_CalendarIds.Add(id);
            m_Calendar->Append(id);
        }
    }
    wxArrayString wanted = preferred;
    if (m_Entry)
        for (const CCalendarHandler* calendar : m_Entry->calendars)
            if (calendar) wanted.Add(calendar->id);
    bool chosen = false;
    for (const wxString& id : wanted)
        if ((chosen = ChooseCalendar(id))) break;
    if (!chosen && !m_CalendarIds.empty()) m_Calendar->SetSelection(0);
    m_InitialCalendar = m_Calendar->GetSelection() == wxNOT_FOUND
                            ? wxString()
                            : m_CalendarIds[static_cast<size_t>(m_Calendar->GetSelection())];
    if (m_CalendarIds.empty()) m_ReadOnly = true; // nowhere to save to
    return m_Calendar;
}

bool CDialogComponent::ChooseCalendar(const wxString& id)
{
    const int at = m_CalendarIds.Index(id, true);
    if (!m_Calendar || at == wxNOT_FOUND) return false;
    m_Calendar->SetSelection(at);
    return true;
}

void CDialogComponent::FinishLayout(wxSizer* fields)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    if (m_ReadOnly)
    {
        const wxString text = m_CalendarIds.empty() && !(m_Entry && m_Entry->component)
                                  ? _("There is no calendar this item can be saved to.")
                                  : _("This item is read-only: it cannot be changed.");
        m_Notice = new wxStaticText(m_Panel, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, wxS("notice"));
        column->Add(m_Notice, 0, wxALL | wxEXPAND, 8);
    }
    column->Add(fields, 1, wxALL | wxEXPAND, 8);
    auto* buttons = new wxStdDialogButtonSizer;
    m_OkButton = new wxButton(m_Panel, wxID_OK);
    buttons->AddButton(m_OkButton);
    buttons->AddButton(new wxButton(m_Panel, wxID_CANCEL));
    buttons->Realize();
    column->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 8);
    m_Panel->SetSizer(column);
    if (m_ReadOnly)
    {
        m_OkButton->Disable();
        for (wxWindow* child : m_Panel->GetChildren())
            if (child->IsKindOf(wxCLASSINFO(wxTextCtrl)))
                static_cast<wxTextCtrl*>(child)->SetEditable(false);
            else if (child != m_Notice && child->GetId() != wxID_CANCEL)
                child->Disable();
    }
    SetDefaultItem(m_OkButton);
    Bind(wxEVT_BUTTON, &CDialogComponent::OnOk, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CDialogComponent::OnCancel, this, wxID_CANCEL);
    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    frameSizer->Add(m_Panel, 1, wxEXPAND);
    SetSizerAndFit(frameSizer);
    SetMinSize(GetSize());
    Centre();
}

bool CDialogComponent::Save()
{
    if (m_ReadOnly || m_Original || !m_Component) return false;
    CComponentStore* store = GetStore();
    const int choice = m_Calendar ? m_Calendar->GetSelection() : wxNOT_FOUND;
    CCalendarHandler* chosen =
        store && choice != wxNOT_FOUND ? store->GetCalendar(m_CalendarIds[static_cast<size_t>(choice)]) : nullptr;
    if (!chosen)
    {
        CDialogMessage::ShowError(this, _("The item cannot be saved"), _("The calendar chosen is no longer there."));
        return false;
    }
    // The controls go onto the item as the store holds it now: what changed meanwhile elsewhere (an
    // alarm dismissed, a status set from a menu) and is not in the controls stays.
    ComponentEntry* committed = store->FindComponent(m_Uid);
    icalcomponent* item =
        icalcomponent_new_clone(committed && committed->component ? committed->component : m_Component);
    if (!WriteControls(item))
    {
        icalcomponent_free(item);
        return false;
    }
    const wxDateTime now = CUtil::Now();
    CUtil::SetDateTimeProperty(item, ICAL_DTSTAMP_PROPERTY, &now, false);
    CUtil::SetDateTimeProperty(item, ICAL_LASTMODIFIED_PROPERTY, &now, false);

    // The item keeps its other calendars; the calendar chosen takes the place of the one shown first.
    std::vector<CCalendarHandler*> calendars;
    if (committed) calendars = committed->calendars;
    if (CCalendarHandler* initial = store->GetCalendar(m_InitialCalendar); initial && initial != chosen)
    {
        const auto at = std::find(calendars.begin(), calendars.end(), initial);
        if (at != calendars.end()) calendars.erase(at);
    }
    if (!HasCalendar(calendars, chosen)) calendars.push_back(chosen);
    if (!store->AddComponent(item, calendars, MODE_WRITE | MODE_OVERWRITE))
    {
        LogError(wxS("CDialogComponent::Save(): The store refused the item %s"), m_Uid);
        return false;
    }
    // A calendar that cannot store its part tells the user itself and writes it with its next save.
    store->FlushComponents();
    if (CAppRequests* requests = m_Context.Requests()) requests->Saved();
    return true;
}

void CDialogComponent::OnOk(wxCommandEvent&)
{
    if (Save()) Destroy();
}

void CDialogComponent::OnCancel(wxCommandEvent&) { Destroy(); }
