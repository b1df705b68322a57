// Dialogs: CDialogComponent, the frame the event and task editors share: loaded from its layout, it owns
// the summary, location, description, private, alarm, calendars and categories controls, the change
// tracking with its save prompt, the save through the component store, delete and the item menu.
#pragma once

#include <wx/datetime.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <libical/ical.h>

#include <initializer_list>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

class ComponentEntry;
class CComponentTemplate;
class CComponentStore;
class CConfig;
class CRepeatControls;
class CSkinContext;
class CWindowSet;
class wxBitmapButton;
class wxButton;
class wxCheckBox;
class wxComboBox;
class wxDatePickerCtrl;
class wxTextCtrl;

/// Window names by which open editors are found.
#define DIALOG_NAME_EVENT wxS("EventDialog")
#define DIALOG_NAME_TODO wxS("TodoDialog")

/// Numeric ids of the editors' layouts (the layouts name their controls by these numbers).
enum EditorControlId
{
    ID_EDITOR_SUMMARY = 1000,
    ID_EDITOR_LOCATION = 1001,
    ID_EDITOR_PRIVATE = 1002,
    ID_EDITOR_START_DATE = 1003,
    ID_EDITOR_START_TIME = 1004,
    ID_EDITOR_END_DATE = 1005, ///< the due date in the task editor
    ID_EDITOR_END_TIME = 1006, ///< the due time in the task editor
    ID_EDITOR_ALL_DAY = 1007,
    ID_EDITOR_ALARM = 1008,
    ID_EDITOR_ALARM_AMOUNT = 1009,
    ID_EDITOR_ALARM_UNIT = 1010, ///< 0 minutes, 1 hours, 2 days
    ID_EDITOR_ALARM_SOUND = 1011,
    ID_EDITOR_DESCRIPTION = 1012,
    ID_EDITOR_CALENDARS = 1013, ///< calendar ids separated by ";"
    ID_EDITOR_CHOOSE_CALENDARS = 1014,
    ID_EDITOR_CATEGORIES = 1015, ///< translated category names separated by ";"
    ID_EDITOR_CHOOSE_CATEGORIES = 1016,
    // 1017 to 1041: the repeat group (RepeatControlId)
    ID_EDITOR_START_DEFINED = 1042,
    ID_EDITOR_DUE_DEFINED = 1043,
    ID_EDITOR_STATUS = 1045,
    ID_EDITOR_PRIORITY = 1046,
    ID_EDITOR_PROGRESS_LABEL = 1047,
    ID_EDITOR_PROGRESS = 1048,
    ID_EDITOR_SHOW_IN_CALENDAR = 1049,
    ID_EDITOR_DELETE = 1050,
    ID_EDITOR_MENU_SAVE = 1051,
    ID_EDITOR_MENU_DELETE = 1052,
    ID_EDITOR_MENU_CLOSE = 1053,
    ID_EDITOR_MENU_SAVE_TEMPLATE = 1054,
    ID_EDITOR_MENU_DELETE_TEMPLATE = 1055,
    ID_EDITOR_MENU_DEFAULT_TEMPLATE = 1056,
    ID_EDITOR_MENU_SAVE_AS_NEW = 1057,
    ID_EDITOR_BUSY = 1058,
};

/// The template menu applies the i-th template (sorted by name) with id 700 + i; only the first 100 are
/// listed there, so that no id reaches the editor's own commands.
enum EditorTemplateMenuId
{
    ID_EDITOR_TEMPLATE_FIRST = 700,
    ID_EDITOR_TEMPLATE_LAST = 799,
};

/// What changed since the editor last read or saved the item (the change flags).
enum EditorChange
{
    CHANGE_FIELDS = 1,
    CHANGE_ALARM = 2,
    CHANGE_CALENDARS = 4,
};

/// The common base of the event and task editors: a modeless frame that edits one item. It is built by
/// the subclasses' Create, which refuse an item marked read-only (no frame at all is made then), and
/// deletes itself when it closes. Several editors may show the same item. What the editor saves is a
/// clone of the item as the store holds it at that moment with the controls written over it, so
/// properties no control shows (X- properties, attendees) stay as they are.
class CDialogComponent : public wxFrame
{
public:
    ~CDialogComponent() override;

    /// Whether the item's X-SORVANDINE-READONLY value is "1" (no editor opens for it).
    static bool IsReadOnly(icalcomponent* component);
    /// The category names the editors offer: the Categories setting, and with ReadSkinCategories the
    /// appearance names of every skin of windows (null: none).
    static std::set<wxString> CollectCategories(const CConfig* config, const CWindowSet* windows);
    /// Loads every dialog layout (editors, alarm sound, options, manager, about, print) from the
    /// program folder's resources folder into the toolkit's resource table, once per process; the
    /// program does so at start-up. false when one cannot be read.
    static bool LoadLayouts(const wxString& resourcesFolder);

    /// Builds the item from the controls and saves it into the calendars of the calendars text, then
    /// remembers the selections; on success the change flags are clear and the item counts as stored.
    /// false (the editor unchanged, nothing remembered) when no calendar is chosen or the store could
    /// not take or write the item; the user has been told why.
    bool SaveItem();
    /// The UID of the item edited (empty for a new item before its first save).
    const wxString& GetUid() const { return m_Uid; }
    /// The change flags (EditorChange bits).
    int GetChangeFlags() const { return m_ChangeFlags; }
    /// Whether the item exists in the store (read from it, or saved).
    bool IsStored() const { return m_Stored; }
    /// The file of the alarm's sound (empty: none).
    const wxString& GetAlarmSoundFile() const { return m_AlarmSoundFile; }
    /// Replaces the file of the alarm's sound, as the alarm sound dialog does on OK (an alarm change).
    void SetAlarmSoundFile(const wxString& file);
    /// The editor's controls that remain the same for every item: kept from the layout.
    wxWindow* Control(int id) const;
    /// Number of open editors of the kind (the cascade step of new ones).
    static int GetOpenCount(bool task) { return task ? s_OpenTodos : s_OpenEvents; }
    /// The date of a date picker (an hour late when a daylight-saving shift left it at 23:00); invalid
    /// for no picker.
    static wxDateTime GetDateValue(const wxDatePickerCtrl* picker);
    /// Why name cannot name a template (it becomes a settings group name): the translated reason, or
    /// empty when it can.
    static wxString CheckTemplateName(const wxString& name);
    /// The name of the template last applied from the template menu (the name proposed when saving one).
    const wxString& GetTemplateName() const { return m_TemplateName; }

protected:
    /// context outlives the editor.
    CDialogComponent(const CSkinContext& context, bool task);
    /// Loads the layout's frame of the editor's name; false when the layout is missing or lacks one of the
    /// shared controls or of ownControls.
    bool LoadLayout(const wxString& name, std::initializer_list<int> ownControls);
    /// Fills a time box with the half hours of the day and selects the first one after the current
    /// time of day (none from 23:30 on).
    static void FillTimes(wxComboBox* box);
    /// Title of the editor: kind, " .:. ", the date, " .:. Sorvandine2".
    void SetEditorTitle(const wxString& kind, const wxDateTime& date);
    /// Restores the geometry, cascaded by the editors of the kind already open, and counts this one.
    void PlaceAndCount();

    // The steps the subclasses extend.
    /// Remembers the selections, marks the item stored, clears the change flags and has the windows
    /// redrawn. The subclasses build and save their item first; false when that failed.
    virtual bool SaveSelections();
    virtual void CreateControls();
    virtual void UpdateControls();
    /// A new component (owned by the caller): a clone of the committed item of the UID, or a new one of
    /// kind, with the common fields written from the controls.
    virtual icalcomponent* GetComponent(icalcomponent_kind kind);
    /// Hands the component (taken over in every case) to the calendars of the calendars text and commits.
    virtual bool Save(icalcomponent* component);
    virtual void WriteLastAlarmAck(icalcomponent* component);
    virtual void ReadAlarm(icalcomponent* component);
    /// Sets the editor's values from a template; the subclasses set their own fields first.
    virtual void ApplyTemplate(const CComponentTemplate& componentTemplate);
    /// A new template (owned by the caller) named name from the editor's values; the subclasses add their
    /// own fields.
    virtual CComponentTemplate* CreateTemplate(const wxString& name);

    /// Reads calendars, categories and the alarm of a stored item and clears the change flags.
    void ReadCommonFields(const ComponentEntry* item);
    /// The ids of the configured calendars, in configuration order, that appear in ids (";"-separated),
    /// can take the editor's items and are enabled.
    wxString FilterCalendars(const wxString& ids) const;
    /// The calendars that can take the editor's items (handler there, enabled, every required flag).
    wxArrayString QualifyingCalendars() const;
    /// The date and time a date picker and a half-hour box show: a typed text, or no selection, is
    /// read as a time; whole days (allDay) are the day's midnight.
    static wxDateTime ReadTime(const wxDatePickerCtrl* date, const wxComboBox* time, bool allDay);
    /// Shows value in a date picker and a half-hour box: a time on the half-hour grid selects its entry,
    /// any other time leaves the box without a selection and shows the formatted time; with allDay only
    /// the date. An invalid value changes nothing.
    static void ShowTime(wxDatePickerCtrl* date, wxComboBox* time, const wxDateTime& value, bool allDay);
    /// The repeat group tied to anchor (the start or due date): monthly choices, the anchor's weekly day,
    /// the end date no earlier; then UpdateControls.
    void UpdateMonthlyRepeatTexts(const wxDateTime& anchor);
    /// Replaces the item's RRULE and EXDATEs by the repeat group's rule for anchor.
    void WriteRecurrence(icalcomponent* component, const wxDateTime& anchor, bool anchorIsDate);
    /// Sets the repeat group from the item's RRULE and EXDATEs (anchor null or invalid when there is none).
    void ReadRecurrence(icalcomponent* component, const wxDateTime* anchor, bool anchorIsDate);
    /// With changes: asks whether to save; wxID_YES save, wxID_NO discard, wxID_CANCEL keep editing.
    int AskSaveChanges();
    /// The user's default template of the kind applied to a new item (no prompt, the changes cleared).
    void ApplyDefaultTemplate();
    /// Rebuilds the template menu (the menu bar's second menu) from the kind's templates.
    void BuildTemplateMenu();
    /// Reads the common texts (summary, location, description) and the private mark.
    void ReadTexts(icalcomponent* component);
    void SetChange(int flags) { m_ChangeFlags |= flags; }
    void ClearChanges() { m_ChangeFlags = 0; }
    /// Closes the editor (geometry saved, the frame destroyed) without asking.
    void CloseNow();

    // Event handlers the subclasses bind to their own controls too.
    void OnFieldChanged(wxCommandEvent& event);
    void OnRepeatChanged(wxCommandEvent& event);

    const CSkinContext& m_Context;
    CComponentStore* Store() const;
    CConfig* Settings() const;

    bool m_IsTask;
    int m_RequiredCalendarFlags = 2; ///< PluginSupportFlags a calendar must all have to take the item
    wxString m_Uid;
    bool m_Stored = false;
    wxString m_AlarmSoundFile;
    /// translated category name -> untranslated name (empty for a name typed by hand)
    std::unordered_map<wxString, wxString> m_CategoryMap;
    wxString m_TemplateName;
    /// While the controls are filled from an item or a template, their change events change nothing.
    bool m_Filling = false;

    wxTextCtrl* m_Summary = nullptr;
    wxComboBox* m_Location = nullptr;
    wxCheckBox* m_Private = nullptr;
    wxCheckBox* m_Alarm = nullptr;
    wxTextCtrl* m_AlarmAmount = nullptr;
    wxComboBox* m_AlarmUnit = nullptr;
    wxBitmapButton* m_AlarmSound = nullptr;
    wxTextCtrl* m_Description = nullptr;
    wxTextCtrl* m_Calendars = nullptr;
    wxTextCtrl* m_Categories = nullptr;
    wxButton* m_Delete = nullptr;
    wxCheckBox* m_Repeat = nullptr;
    std::unique_ptr<CRepeatControls> m_RepeatControls; ///< the repeat group (ids 1017 to 1041)

private:
    void OnClose(wxCloseEvent& event);
    void OnCloseCommand(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnCalendarsChanged(wxCommandEvent& event);
    void OnAlarmChanged(wxCommandEvent& event);
    void OnChooseAlarmSound(wxCommandEvent& event);
    void OnChooseCalendars(wxCommandEvent& event);
    void OnChooseCategories(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnSaveItem(wxCommandEvent& event);
    void OnSaveAsNew(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnTemplateMenu(wxCommandEvent& event);
    void OnSaveAsTemplate(wxCommandEvent& event);
    void OnDeleteTemplate(wxCommandEvent& event);
    void OnSetDefaultTemplate(wxCommandEvent& event);
    /// Applies the i-th template by sorted name after asking about unsaved changes; false when the user
    /// kept editing or there is no such template.
    bool ApplyTemplateAt(int index);
    /// Lets the manager, when open, refresh its list.
    void NotifyManager() const;
    /// The warning of a save without calendars; false when the calendars text is empty.
    bool CheckCalendars();

    int m_ChangeFlags = 0;
    bool m_Counted = false;
    static int s_OpenEvents;
    static int s_OpenTodos;
};
