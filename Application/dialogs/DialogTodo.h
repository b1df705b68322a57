// Dialogs: CDialogTodo, the task editor: optional start and due (date and time), priority, status and
// progress, shown in the calendars or not, and what the editor frame shares with the event editor.
#pragma once

#include "dialogs/DialogComponent.h"

#include <wx/variant.h>

class wxComboBox;
class wxDateEvent;
class wxStaticText;

/// Fields of a new task that the opener may fill in (the presetField of CDialogTodo::Create).
enum TodoPresetField
{
    TODO_PRESET_NONE = 0,
    TODO_PRESET_CATEGORY = 1,      ///< "string"
    TODO_PRESET_DUE = 2,           ///< "datetime"
    TODO_PRESET_START = 3,         ///< "datetime"
    TODO_PRESET_STATUS = 4,        ///< "long": 1 in progress, 2 completed, 3 cancelled, other needs action
    TODO_PRESET_PRIORITY = 5,      ///< "long": 0 high, 1 medium, 2 low, other none
    TODO_PRESET_LOCATION = 6,      ///< "string"
    TODO_PRESET_CALENDAR = 7,      ///< "string": calendar ids
    TODO_PRESET_START_AND_DUE = 9, ///< "datetime": both dates, times unchanged
};

class CDialogTodo : public CDialogComponent
{
public:
    /// The editor of item (a stored task), or of a new task with one field preset (presetValue may be
    /// null); null (after a warning, no window made) when the item is marked read-only, or when the
    /// layout is missing. The caller shows the editor, which deletes itself when it closes.
    static CDialogTodo* Create(const CSkinContext& context, const ComponentEntry* item, int presetField,
                               const wxVariant* presetValue);
    ~CDialogTodo() override;

    /// Presets one field of a new task (a value of the wrong type is ignored); the change flags stay 0.
    void SetField(int field, const wxVariant& value);

protected:
    bool SaveSelections() override;
    void CreateControls() override;
    void UpdateControls() override;
    icalcomponent* GetComponent(icalcomponent_kind kind) override;
    void ApplyTemplate(const CComponentTemplate& componentTemplate) override;
    CComponentTemplate* CreateTemplate(const wxString& name) override;

private:
    explicit CDialogTodo(const CSkinContext& context);
    void ReadComponent(const ComponentEntry* item);
    void OnDueDateChanged(wxDateEvent& event);

    wxCheckBox* m_StartDefined = nullptr;
    wxDatePickerCtrl* m_StartDate = nullptr;
    wxComboBox* m_StartTime = nullptr;
    wxCheckBox* m_DueDefined = nullptr;
    wxDatePickerCtrl* m_DueDate = nullptr;
    wxComboBox* m_DueTime = nullptr;
    wxCheckBox* m_ShowInCalendar = nullptr;
    wxComboBox* m_Priority = nullptr;
    wxComboBox* m_Status = nullptr;
    wxStaticText* m_ProgressLabel = nullptr;
    wxComboBox* m_Progress = nullptr;
};
