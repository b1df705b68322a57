// Dialogs: the modeless top-level dialogs the core finds by window name and opens.
#pragma once

#include <wx/frame.h>
#include <wx/datetime.h>
#include <wx/variant.h>

#include <functional>

#include <libical/ical.h>

class ComponentEntry;
class CComponentStore;
class CComponentTemplate;
class CSkinContext;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxDatePickerCtrl;
class wxSizer;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;
class wxTimePickerCtrl;

/// Window names by which open dialogs are found.
#define DIALOG_NAME_ABOUT wxS("About")
#define DIALOG_NAME_MANAGER wxS("Manager")
#define DIALOG_NAME_OPTIONS wxS("Options")
#define DIALOG_NAME_EVENT wxS("EventDialog")
#define DIALOG_NAME_TODO wxS("TodoDialog")

/// The event and task editors' common part: a modeless frame that edits a copy of one item (or a new one)
/// and, on OK, writes it back through the store of its context and commits at once, so its calendar's file
/// changes; the context's requests then hear that it saved (the application redraws its windows). An
/// item that is read-only (marked so, or held by no writable calendar) shows a notice and is never saved.
/// Opening an item that an editor already shows raises that editor instead: the new frame shows nothing
/// and goes away.
class CDialogComponent : public wxFrame
{
public:
    /// The editor works with context (the settings, the store and the requests; it outlives the editor).
    CDialogComponent(const CSkinContext& context, const wxString& name, ComponentEntry* entry);
    ~CDialogComponent() override;
    /// A new template filled from the editor's controls, named name (the caller takes it). Not built
    /// yet: only the name is filled in.
    CComponentTemplate* CreateTemplate(const wxString& name);
    /// Sets the editor's controls from a template. Not built yet: sets nothing.
    void ApplyTemplate(const CComponentTemplate& componentTemplate);

    /// Shows the editor; an editor opened for an item another editor shows raises that one and closes.
    bool Show(bool show = true) override;
    void Raise() override;

    /// Writes the controls into the item and saves it, as the OK button does; false (the editor stays
    /// open) when the item is read-only, there is no calendar to save to or the controls do not make a
    /// valid item.
    bool Save();
    /// The UID of the item edited (a new item's too).
    const wxString& GetUid() const { return m_Uid; }
    /// Whether the item cannot be saved: read-only, or no calendar to save to.
    bool IsReadOnly() const { return m_ReadOnly; }
    /// Whether this frame only stands for an editor already open for the same item.
    bool IsDuplicate() const { return m_Original != nullptr; }

protected:
    /// Takes over the working copy of the item (a new item's component, or a copy of the entry's).
    void SetComponent(icalcomponent* component);
    icalcomponent* GetComponent() const { return m_Component; }
    /// The panel the controls go on.
    wxWindow* GetPanel() const { return m_Panel; }
    /// A choice of the writable calendars that take items of the kind, with the first of preferred
    /// (calendar ids) chosen, else the first of the item's own calendars, else the first listed.
    wxWindow* CreateCalendarChoice(bool tasks, const wxArrayString& preferred);
    /// Chooses the calendar of that id when it is listed; false when it is not.
    bool ChooseCalendar(const wxString& id);
    /// The store the editor saves to (its context's), or null.
    CComponentStore* GetStore() const;
    /// The user's default template of the kind (null when none is set or it is missing); name receives the
    /// name the settings give.
    const CComponentTemplate* DefaultTemplate(bool tasks, wxString* name) const;
    /// Lays the panel out: the fields' sizer, the read-only notice and the OK and Cancel buttons.
    void FinishLayout(wxSizer* fields);
    /// Writes the controls into the component; false, after telling the user, when they make no valid
    /// item (the editor stays open).
    virtual bool WriteControls(icalcomponent* component) = 0;

    const CSkinContext& m_Context;
    /// The entry opened (null for a new item); a reload may delete it while the editor is open, so
    /// after the constructor the item is found again by its UID.
    ComponentEntry* m_Entry;

private:
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    /// The open editor of the same kind showing the item of uid, or null.
    CDialogComponent* FindOpenEditor(const wxString& uid) const;

    wxString m_Uid;
    icalcomponent* m_Component = nullptr; ///< the working copy, owned
    bool m_ReadOnly = false;
    CDialogComponent* m_Original = nullptr; ///< the editor already open for the item, when this one stands for it
    wxWindow* m_Panel = nullptr;
    wxChoice* m_Calendar = nullptr;
    wxArrayString m_CalendarIds; ///< the ids of the calendar choice, in its order
    wxString m_InitialCalendar;  ///< the calendar chosen when the editor opened
    wxStaticText* m_Notice = nullptr;
    wxButton* m_OkButton = nullptr;
};

/// The event editor: summary, location, start and end (date and time, or whole days), description and
/// calendar. For a series, the series is edited.
class CDialogEvent : public CDialogComponent
{
public:
    /// entry null: a new event with the user's default event template, on day (at the current time of
    /// day unless day carries a time) or, without a day, at the current time; it lasts an hour.
    CDialogEvent(const CSkinContext& context, ComponentEntry* entry, const wxDateTime* day);

protected:
    bool WriteControls(icalcomponent* component) override;

private:
    void OnAllDay(wxCommandEvent& event);
    /// Start and end as the controls give them; the end of a whole-day event is the day after its last.
    void ReadTimes(wxDateTime& start, wxDateTime& end, bool& allDay) const;

    wxTextCtrl* m_Summary = nullptr;
    wxTextCtrl* m_Location = nullptr;
    wxCheckBox* m_AllDay = nullptr;
    wxDatePickerCtrl* m_StartDate = nullptr;
    wxTimePickerCtrl* m_StartTime = nullptr;
    wxDatePickerCtrl* m_EndDate = nullptr;
    wxTimePickerCtrl* m_EndTime = nullptr;
    wxTextCtrl* m_Description = nullptr;
    wxDateTime m_ShownStart, m_ShownEnd; ///< as the controls showed them at first: unchanged times stay as written
    bool m_ShownAllDay = false;
};

/// Fields of a new task that the opener may fill in (the presetField of CDialogTodo).
enum TodoPresetField
{
    TODO_PRESET_NONE = 0,
    TODO_PRESET_CATEGORY = 1,      ///< text
    TODO_PRESET_DUE = 2,           ///< date-time
    TODO_PRESET_START = 3,         ///< date-time
    TODO_PRESET_STATUS = 4,        ///< long: 1 in progress, 2 completed, 3 cancelled, other needs action
    TODO_PRESET_PRIORITY = 5,      ///< long: 0 high, 1 medium, 2 low, other none
    TODO_PRESET_LOCATION = 6,      ///< text
    TODO_PRESET_CALENDAR = 7,      ///< text: a calendar id
    TODO_PRESET_START_AND_DUE = 9, ///< date-time
};

/// The task editor: summary, due and start (each optional), status, priority, percent complete,
/// categories, location, description and calendar.
class CDialogTodo : public CDialogComponent
{
public:
    /// entry null: a new task with the user's default task template, then the preset field set from the
    /// value (a value of the wrong type, or field 0, presets nothing; a date at midnight is a whole day).
    CDialogTodo(const CSkinContext& context, ComponentEntry* entry, int presetField, const wxVariant* presetValue);

protected:
    bool WriteControls(icalcomponent* component) override;

private:
    void Preset(int field, const wxVariant& value);
    void SetDate(wxCheckBox* enabled, wxDatePickerCtrl* date, wxTimePickerCtrl* time, const wxDateTime& value);
    void UpdateEnabled();

    wxTextCtrl* m_Summary = nullptr;
    wxCheckBox* m_HasDue = nullptr;
    wxDatePickerCtrl* m_DueDate = nullptr;
    wxTimePickerCtrl* m_DueTime = nullptr;
    wxCheckBox* m_HasStart = nullptr;
    wxDatePickerCtrl* m_StartDate = nullptr;
    wxTimePickerCtrl* m_StartTime = nullptr;
    wxCheckBox* m_AllDay = nullptr;
    wxChoice* m_Status = nullptr;
    wxChoice* m_Priority = nullptr;
    wxSpinCtrl* m_Percent = nullptr;
    wxTextCtrl* m_Categories = nullptr;
    wxTextCtrl* m_Location = nullptr;
    wxTextCtrl* m_Description = nullptr;
    int m_ShownStatus = 0, m_ShownPriority = 0, m_ShownPercent = 0; ///< as the controls showed them at first
    wxDateTime m_ShownDue, m_ShownStart;
    bool m_ShownAllDay = false;
};

/// The manager's menu commands of backup and restore.
enum ManagerMenuId
{
    ID_MANAGER_BACKUP = 1008,
    ID_MANAGER_RESTORE = 1009,
};

/// The manager of all events and tasks. Not built yet: an empty frame, with its backup and restore.
class CDialogManager : public wxFrame
{
public:
    /// The manager of the items of context's store (context outlives the manager).
    explicit CDialogManager(const CSkinContext& context);

    /// Writes a backup archive of the settings file and every calendar file of store (null: none) to
    /// zipPath; the stored file names (the settings file's first), empty when the archive could not be
    /// written whole.
    static wxArrayString CreateBackup(const CComponentStore* store, const wxString& zipPath);
    /// Menu command 1008: asks for a path, makes the backup there and says what it holds.
    void OnBackup(wxCommandEvent& event);
    /// Makes the backup at zipPath and tells the user what it holds (or that it failed).
    void Backup(const wxString& zipPath);
    /// Menu command 1009: asks for a backup archive and restores it.
    void OnRestore(wxCommandEvent& event);
    /// Writes the archive's files back where they came from (asking before it overwrites one); only the
    /// settings file, the current calendars' files and files inside the configuration folder are
    /// written, any other entry is listed as unknown. After a restore the settings are read back from
    /// the disk, the program refreshes and the manager closes.
    void Restore(const wxString& zipPath);
    /// Makes the day's automatic backup of the settings and store's calendars in folder after deleting the
    /// oldest ones, so that count remain besides it; true when the day's archive was written.
    static bool AutomaticBackup(const CComponentStore* store, const wxString& folder, int count);

private:
    const CSkinContext& m_Context;
};

/// The options dialog. Not built yet: an empty frame.
class CDialogOptions : public wxFrame
{
public:
    CDialogOptions();
};

/// The about box. Not built yet: an empty frame.
class CDialogAbout : public wxFrame
{
public:
    CDialogAbout();
};
