// Dialogs: CDialogEvent, the event editor: start and end (date and time, or whole days), busy, and what
// the editor frame shares with the task editor.
#pragma once

#include "dialogs/DialogComponent.h"

class wxComboBox;
class wxDateEvent;

class CDialogEvent : public CDialogComponent
{
public:
    /// The editor of item (a stored event), or of a new event on date when item is null; null (after a
    /// warning, no window made) when the item is marked read-only, or when the layout is missing. The
    /// caller shows the editor, which deletes itself when it closes.
    static CDialogEvent* Create(const CSkinContext& context, const ComponentEntry* item, const wxDateTime* date);
    ~CDialogEvent() override;

    /// Start and end as the controls give them (an all-day event: the days' midnights).
    wxDateTime GetStartDateTime() const;
    wxDateTime GetEndDateTime() const;
    void SetStartDateTime(const wxDateTime& time);
    void SetEndDateTime(const wxDateTime& time);

protected:
    bool SaveSelections() override;
    void CreateControls() override;
    void UpdateControls() override;
    icalcomponent* GetComponent(icalcomponent_kind kind) override;
    void ApplyTemplate(const CComponentTemplate& componentTemplate) override;
    CComponentTemplate* CreateTemplate(const wxString& name) override;

private:
    explicit CDialogEvent(const CSkinContext& context);
    void ReadComponent(const ComponentEntry* item);
    void SetDate(const wxDateTime& date);
    void OnStartDateChanged(wxDateEvent& event);
    void OnStartTimeChanged(wxCommandEvent& event);
    void OnEndChanged(wxCommandEvent& event);
    /// A new birthday or anniversary without a repeat: asks whether it repeats every year, and on Yes sets
    /// the repeat controls so.
    void AskYearly(icalcomponent* component);

    wxCheckBox* m_AllDay = nullptr;
    wxCheckBox* m_Busy = nullptr;
    wxDatePickerCtrl* m_StartDate = nullptr;
    wxComboBox* m_StartTime = nullptr;
    wxDatePickerCtrl* m_EndDate = nullptr;
    wxComboBox* m_EndTime = nullptr;
    wxDateTime m_CurrentStart, m_CurrentEnd;
    /// A new event made on a day: a birthday or anniversary saved without a repeat brings the yearly question.
    bool m_AskYearly = false;
};
