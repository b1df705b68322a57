// Dialogs: CRepeatControls, the repeat group's controls, their state and the exception buttons.
#include "dialogs/RepeatControls.h"
#include "core/Log.h"
#include "dialogs/DialogComponent.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>

// Ties the controls of an editor's repeat group to one CRepeatRule. The constructor looks them up
// by id; one that is missing or of another kind marks the group incomplete, and the operations on
// the controls then return early. ShowValues and TakeValues carry values between rule and
// controls, while the exception dates live in the rule and the list box mirrors them. Reading,
// writing and changing the anchor take the controls' values first, since the user's input stays in
// the controls until then.
template <typename Control> Control* CRepeatControls::Find(int id)
{
    auto* control = dynamic_cast<Control*>(m_Editor ? m_Editor->FindWindow(id) : nullptr);
    if (!control)
    {
        LogError(wxS("CRepeatControls: The editor's layout has no repeat control %d of the expected kind"), id);
        m_Complete = false;
    }
    return control;
}

// Each failed Find clears m_Complete without stopping, so a layout with several gaps logs them
// all. The early return then keeps the sizer lookup from using null pointers.
CRepeatControls::CRepeatControls(wxWindow* editor) : m_Editor(editor)
{
    m_Repeat = Find<wxCheckBox>(ID_REPEAT);
    m_Interval = Find<wxTextCtrl>(ID_REPEAT_INTERVAL);
    m_Type = Find<wxComboBox>(ID_REPEAT_TYPE);
    // Index 0 is Sunday although its id comes last: 1026 goes to index 0, while i = 1 gives 1020
    // (Monday) and i = 6 gives 1025 (Saturday).
    m_Weekdays[0] = Find<wxCheckBox>(ID_REPEAT_SUNDAY);
    for (int i = 1; i < 7; ++i) m_Weekdays[static_cast<size_t>(i)] = Find<wxCheckBox>(ID_REPEAT_MONDAY + i - 1);
    for (int i = 0; i < RepeatValues::MONTHLY_CHOICES; ++i)
        m_Monthly[static_cast<size_t>(i)] = Find<wxRadioButton>(ID_REPEAT_MONTHLY + i);
    m_Never = Find<wxRadioButton>(ID_REPEAT_NEVER);
    m_After = Find<wxRadioButton>(ID_REPEAT_AFTER);
    m_Count = Find<wxTextCtrl>(ID_REPEAT_COUNT);
    m_Until = Find<wxRadioButton>(ID_REPEAT_UNTIL);
    m_EndDate = Find<wxDatePickerCtrl>(ID_REPEAT_END_DATE);
    m_Exceptions = Find<wxListBox>(ID_REPEAT_EXCEPTIONS);
    m_ExceptionDate = Find<wxDatePickerCtrl>(ID_REPEAT_EXCEPTION_DATE);
    m_AddException = Find<wxButton>(ID_REPEAT_ADD_EXCEPTION);
    m_RemoveExceptions = Find<wxButton>(ID_REPEAT_REMOVE_EXCEPTIONS);
    if (!m_Complete) return;
    // The weekly days share one sizer and the monthly choices another; the type shows one of them.
    m_WeeklySizer = m_Weekdays[1]->GetContainingSizer();
    m_MonthlySizer = m_Monthly[0]->GetContainingSizer();
    if (!m_WeeklySizer || !m_MonthlySizer)
    {
        LogError(wxS("CRepeatControls: The weekly days or the monthly choices of the layout are not in a sizer"));
        m_Complete = false;
    }
}

// Weekdays, end date and exceptions keep what the rule holds. The enabled state is not refreshed
// here, so UpdateControls has to follow.
void CRepeatControls::SetDefaults()
{
    RepeatValues& v = m_Rule.Values();
    v.repeats = false;
    v.interval = wxS("1");
    v.type = RepeatValues::MONTHLY;
    v.monthly = RepeatValues::MONTHLY_DAY;
    v.end = RepeatValues::END_NEVER;
    v.count = wxS("1");
    ShowValues();
}

// Each call binds another set of handlers, so a second call would run the callback twice per
// change. The handlers hold this, so the object must live as long as the controls can send events.
void CRepeatControls::BindChanges(std::function<void()> changed)
{
    m_Changed = std::move(changed);
    if (!m_Complete) return;
    auto notify = [this](wxEvent& event)
    {
        event.Skip();
        if (m_Changed) m_Changed();
    };
    m_Repeat->Bind(wxEVT_CHECKBOX, notify);
    for (wxCheckBox* box : m_Weekdays) box->Bind(wxEVT_CHECKBOX, notify);
    m_Type->Bind(wxEVT_COMBOBOX, notify);
    m_Interval->Bind(wxEVT_TEXT, notify);
    m_Count->Bind(wxEVT_TEXT, notify);
    for (wxRadioButton* radio : m_Monthly) radio->Bind(wxEVT_RADIOBUTTON, notify);
    for (wxRadioButton* radio : {m_Never, m_After, m_Until}) radio->Bind(wxEVT_RADIOBUTTON, notify);
    m_EndDate->Bind(wxEVT_DATE_CHANGED, notify);
    m_Exceptions->Bind(wxEVT_LISTBOX, notify);
    // The dates are changed before the callback runs, so it already sees the new list.
    m_AddException->Bind(wxEVT_BUTTON,
                         [this, notify](wxCommandEvent& event)
                         {
                             OnAddException();
                             notify(event);
                         });
    m_RemoveExceptions->Bind(wxEVT_BUTTON,
                             [this, notify](wxCommandEvent& event)
                             {
                                 OnRemoveExceptions();
                                 notify(event);
                             });
}

// Takes the controls first, so that SetAnchor adjusts what is on screen now and not older values;
// the labels, the anchor's weekday and the end date are then shown from its result.
void CRepeatControls::UpdateMonthlyRepeatTexts(const wxDateTime& anchor)
{
    if (!m_Complete || !anchor.IsValid()) return;
    TakeValues();
    m_Rule.SetAnchor(anchor);
    for (int i = 0; i < RepeatValues::MONTHLY_CHOICES; ++i)
        m_Monthly[static_cast<size_t>(i)]->SetLabel(m_Rule.GetMonthlyLabel(i));
    m_Weekdays[static_cast<size_t>(m_Rule.GetAnchorWeekday())]->SetValue(true);
    m_EndDate->SetValue(m_Rule.Values().until);
    UpdateControls();
}

void CRepeatControls::ReadRecurrence(icalcomponent* component, const wxDateTime* anchor, bool anchorIsDate)
{
    if (!m_Complete) return;
    TakeValues(); // without an RRULE the controls keep what they show
    m_Rule.Read(component, anchor, anchorIsDate);
    ShowValues();
    FillExceptionList();
}

// An incomplete group leaves the component untouched, so the item keeps the recurrence it had.
void CRepeatControls::WriteRecurrence(icalcomponent* component, const wxDateTime& anchor, bool anchorIsDate)
{
    if (!m_Complete) return;
    TakeValues();
    m_Rule.Write(component, anchor, anchorIsDate);
}

void CRepeatControls::UpdateControls()
{
    if (!m_Complete) return;
    const bool on = m_Repeat->GetValue();
    const int anchorWeekday = m_Rule.GetAnchorWeekday();
    m_Interval->Enable(on);
    m_Type->Enable(on);
    // The anchor's own weekday stays disabled even while the item repeats, so the user cannot
    // clear it.
    for (int i = 0; i < 7; ++i) m_Weekdays[static_cast<size_t>(i)]->Enable(on && i != anchorWeekday);
    for (wxRadioButton* radio : m_Monthly) radio->Enable(on);
    for (wxRadioButton* radio : {m_Never, m_After, m_Until}) radio->Enable(on);
    m_Count->Enable(on && m_After->GetValue());
    m_EndDate->Enable(on && m_Until->GetValue());
    m_ExceptionDate->Enable(on);
    m_AddException->Enable(on);
    m_Exceptions->Enable(on);
    wxArrayInt selected;
    m_RemoveExceptions->Enable(on && m_Exceptions->GetSelections(selected) > 0);

    const int type = m_Type->GetSelection();
    m_WeeklySizer->ShowItems(type == RepeatValues::WEEKLY);
    // ShowItems shows the whole sizer again, so hiding the choices that are not offered has to
    // come after it. Bit i of the mask stands for choice i: mask 5 keeps choices 0 and 2 and hides
    // the rest.
    m_MonthlySizer->ShowItems(type == RepeatValues::MONTHLY);
    if (type == RepeatValues::MONTHLY)
        for (int i = 0; i < RepeatValues::MONTHLY_CHOICES; ++i)
            if (!(m_Rule.GetMonthlyMask() & (1 << i))) m_Monthly[static_cast<size_t>(i)]->Hide();

    // Laid out again, the group may need more room than the editor has (more monthly choices than
    // before): the editor grows to fit, it never shrinks under the user's hands.
    wxWindow* top = wxGetTopLevelParent(m_Repeat);
    wxWindow* holder = m_Repeat->GetParent();
    // Windows cache their best size; unless it is dropped from the group's parent upwards, the
    // fitting size below could still be that of the earlier layout.
    for (wxWindow* window = holder; window && window != top; window = window->GetParent()) window->InvalidateBestSize();
    if (top && top->GetSizer())
    {
        const wxSize need = top->GetSizer()->ComputeFittingWindowSize(top);
        const wxSize now = top->GetSize();
        // Each axis grows by itself: a need of 400 x 520 against 450 x 480 now gives 450 x 520.
        if (need.x > now.x || need.y > now.y) top->SetSize(std::max(need.x, now.x), std::max(need.y, now.y));
        top->Layout();
    }
    holder->Layout();
}

// A row's position is the index of its date in the rule, which OnRemoveExceptions relies on, so
// the list must be refilled whenever the dates change.
void CRepeatControls::FillExceptionList()
{
    if (!m_Complete) return;
    m_Exceptions->Clear();
    for (const wxDateTime& date : m_Rule.Values().exceptions) m_Exceptions->Append(CRepeatRule::FormatException(date));
}

void CRepeatControls::OnAddException()
{
    if (!m_Complete) return;
    const wxDateTime date = CDialogComponent::GetDateValue(m_ExceptionDate);
    if (!date.IsValid()) return;
    m_Rule.Values().exceptions.push_back(date);
    FillExceptionList();
}

// Each removal moves the later dates up by one, hence the subtraction: with rows 1 and 3 of A, B,
// C, D selected, B goes at 1, then D at 3 - 1 = 2, leaving A and C. This holds for ascending rows,
// so they are sorted first.
void CRepeatControls::OnRemoveExceptions()
{
    if (!m_Complete) return;
    wxArrayInt selected;
    m_Exceptions->GetSelections(selected);
    std::sort(selected.begin(), selected.end());
    std::vector<wxDateTime>& exceptions = m_Rule.Values().exceptions;
    size_t removed = 0;
    for (int row : selected)
    {
        const size_t at = static_cast<size_t>(row) - removed;
        if (row < 0 || at >= exceptions.size()) continue;
        exceptions.erase(exceptions.begin() + static_cast<std::ptrdiff_t>(at));
        ++removed;
    }
    FillExceptionList();
    // The refilled list has no selection, so the remove button must be disabled again.
    UpdateControls();
}

void CRepeatControls::ShowValues()
{
    if (!m_Complete) return;
    const RepeatValues& v = m_Rule.Values();
    m_Repeat->SetValue(v.repeats);
    // ChangeValue sends no wxEVT_TEXT, unlike SetValue, so showing a value does not count as a
    // change by the user.
    m_Interval->ChangeValue(v.interval);
    if (v.type >= 0 && v.type < static_cast<int>(m_Type->GetCount())) m_Type->SetSelection(v.type);
    for (size_t i = 0; i < 7; ++i) m_Weekdays[i]->SetValue(v.weekdays[i]);
    // A radio group cannot be left without a choice: "none" leaves the group as it is.
    if (v.monthly >= 0 && v.monthly < RepeatValues::MONTHLY_CHOICES)
        m_Monthly[static_cast<size_t>(v.monthly)]->SetValue(true);
    (v.end == RepeatValues::END_COUNT ? m_After : v.end == RepeatValues::END_DATE ? m_Until : m_Never)->SetValue(true);
    m_Count->ChangeValue(v.count);
    if (v.until.IsValid()) m_EndDate->SetValue(v.until);
}

void CRepeatControls::TakeValues()
{
    if (!m_Complete) return;
    RepeatValues& v = m_Rule.Values();
    v.repeats = m_Repeat->GetValue();
    v.interval = m_Interval->GetValue();
    v.type = m_Type->GetSelection();
    for (size_t i = 0; i < 7; ++i) v.weekdays[i] = m_Weekdays[i]->GetValue();
    // Starts from none, so that a group with no button on does not keep an older choice.
    v.monthly = RepeatValues::MONTHLY_NONE;
    for (int i = 0; i < RepeatValues::MONTHLY_CHOICES; ++i)
        if (m_Monthly[static_cast<size_t>(i)]->GetValue()) v.monthly = i;
    // With neither After nor Until on, the end counts as never; the Never button itself is not
    // asked.
    v.end = m_After->GetValue()   ? RepeatValues::END_COUNT
            : m_Until->GetValue() ? RepeatValues::END_DATE
                                  : RepeatValues::END_NEVER;
    v.count = m_Count->GetValue();
    v.until = EndDate();
}

wxDateTime CRepeatControls::EndDate() const { return CDialogComponent::GetDateValue(m_EndDate); }
