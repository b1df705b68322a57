// Dialogs: CRepeatControls, the repeat group of an editor's layout (ids 1017 to 1041) tied to the
// CRepeatRule it shows.
#pragma once

#include "dialogs/RepeatRule.h"

#include <array>
#include <functional>

class wxButton;
class wxCheckBox;
class wxComboBox;
class wxDatePickerCtrl;
class wxListBox;
class wxRadioButton;
class wxSizer;
class wxTextCtrl;
class wxWindow;

/// Ids of the repeat controls in the editor layouts.
enum RepeatControlId
{
    ID_REPEAT = 1017,                   ///< check box: the item repeats
    ID_REPEAT_INTERVAL = 1018,          ///< text: every n periods
    ID_REPEAT_TYPE = 1019,              ///< drop-down: daily, weekly, monthly, yearly
    ID_REPEAT_MONDAY = 1020,            ///< check boxes 1020 to 1025: Monday to Saturday
    ID_REPEAT_SUNDAY = 1026,            ///< check box: Sunday
    ID_REPEAT_MONTHLY = 1027,           ///< radios 1027 to 1032: the monthly choices in their order
    ID_REPEAT_NEVER = 1033,             ///< radio: no end
    ID_REPEAT_AFTER = 1034,             ///< radio: end after a count
    ID_REPEAT_COUNT = 1035,             ///< text: the count
    ID_REPEAT_UNTIL = 1036,             ///< radio: end on a date
    ID_REPEAT_END_DATE = 1037,          ///< date picker: the end date
    ID_REPEAT_EXCEPTIONS = 1038,        ///< list box (multiple selection): the exception dates
    ID_REPEAT_EXCEPTION_DATE = 1039,    ///< date picker: a new exception
    ID_REPEAT_ADD_EXCEPTION = 1040,     ///< button
    ID_REPEAT_REMOVE_EXCEPTIONS = 1041, ///< button
};

/// The repeat group of one editor. It finds its controls in the editor's layout, moves the rule's values
/// to and from them, keeps their enabled and shown state, and runs the exception buttons. The editor
/// owns it and calls it where its own operations of the same names run.
class CRepeatControls
{
public:
    /// Finds the controls under editor by their ids. A layout that lacks one is logged, and the group
    /// then does nothing (IsComplete false).
    explicit CRepeatControls(wxWindow* editor);
    CRepeatControls(const CRepeatControls&) = delete;
    CRepeatControls& operator=(const CRepeatControls&) = delete;

    /// Whether every repeat control was found.
    bool IsComplete() const { return m_Complete; }
    /// The rule the controls show. After changing its values, call ShowValues.
    CRepeatRule& GetRule() { return m_Rule; }

    /// The defaults of a new editor: not repeating, every 1 month on the day of the month, no end,
    /// count 1.
    void SetDefaults();
    /// Calls changed after each change the user makes to a repeat control (a selection in the exception
    /// list too), after the exception buttons did their work. The editor marks its fields changed there
    /// and updates its controls.
    void BindChanges(std::function<void()> changed);

    /// Ties the monthly choices to anchor (the start or due date, local): their labels, which are
    /// offered, the anchor's weekly day (checked and fixed), and the end date no earlier than it. The
    /// editor runs its UpdateControls afterwards.
    void UpdateMonthlyRepeatTexts(const wxDateTime& anchor);
    /// Sets the controls and the exception list from the item's RRULE and EXDATEs (see CRepeatRule::Read).
    void ReadRecurrence(icalcomponent* component, const wxDateTime* anchor, bool anchorIsDate);
    /// Replaces the item's RRULE and EXDATEs by what the controls show (see CRepeatRule::Write).
    void WriteRecurrence(icalcomponent* component, const wxDateTime& anchor, bool anchorIsDate);
    /// The repeat part of the editor's UpdateControls: enables the controls by the repeat switch and the
    /// end choice, shows the weekly days or the monthly choices offered by the repeat type, and lays the
    /// editor out again (growing it when the group no longer fits).
    void UpdateControls();
    /// Refills the exception list from the rule's exception dates, in their order.
    void FillExceptionList();

    /// Button 1040: appends the date of 1039 to the exceptions (a date already listed is listed again).
    void OnAddException();
    /// Button 1041: removes the exception dates selected in the list.
    void OnRemoveExceptions();

    /// Shows the rule's values in the controls, without raising change events.
    void ShowValues();
    /// Reads the controls into the rule's values (the exception dates are the rule's own).
    void TakeValues();

private:
    template <typename Control> Control* Find(int id);
    wxDateTime EndDate() const;

    wxWindow* m_Editor;
    bool m_Complete = true;
    CRepeatRule m_Rule;
    std::function<void()> m_Changed;

    wxCheckBox* m_Repeat = nullptr;
    wxTextCtrl* m_Interval = nullptr;
    wxComboBox* m_Type = nullptr;
    std::array<wxCheckBox*, 7> m_Weekdays{}; ///< 0 Sunday to 6 Saturday
    std::array<wxRadioButton*, RepeatValues::MONTHLY_CHOICES> m_Monthly{};
    wxRadioButton* m_Never = nullptr;
    wxRadioButton* m_After = nullptr;
    wxTextCtrl* m_Count = nullptr;
    wxRadioButton* m_Until = nullptr;
    wxDatePickerCtrl* m_EndDate = nullptr;
    wxListBox* m_Exceptions = nullptr;
    wxDatePickerCtrl* m_ExceptionDate = nullptr;
    wxButton* m_AddException = nullptr;
    wxButton* m_RemoveExceptions = nullptr;
    wxSizer* m_WeeklySizer = nullptr;
    wxSizer* m_MonthlySizer = nullptr;
};
