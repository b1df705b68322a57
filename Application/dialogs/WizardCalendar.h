// Dialogs: CWizardCalendar, the three-page wizard that makes a new calendar: its type (a plug-in that
// reads calendars), the plug-in's own settings and the calendar's name. The handler is made while the
// settings page is shown, so the plug-in can react there (one starts a web authorization); after the
// wizard it belongs to the caller.
#pragma once

#include <wx/arrstr.h>
#include <wx/wizard.h>

#include <vector>

class CCalendarHandler;
class CCalendarInfo;
class CConfig;
class CPluginManager;
class CPluginSetting;
class wxRadioBox;
class wxTextCtrl;

/// Page 1: the calendar type, one radio choice per plug-in that can read calendars.
class CWizardPageCalendarPlugin : public wxWizardPageSimple
{
public:
    CWizardPageCalendarPlugin(wxWizard* parent, const CPluginManager* plugins);
    /// The untranslated name of the selected plug-in, empty when nothing is selected.
    wxString GetSelectedPlugin() const;
    /// The untranslated names of the offered plug-ins, in radio-box order.
    const wxArrayString& GetPluginNames() const { return m_PluginNames; }
    wxRadioBox* GetRadioBox() const { return m_Types; }

private:
    void OnPageChanging(wxWizardEvent& event);

    wxRadioBox* m_Types = nullptr;
    wxArrayString m_PluginNames;
};

/// Page 2: the settings the plug-in marks for the wizard, built from its descriptors.
class CWizardPageCalendarCustom : public wxWizardPageSimple
{
public:
    /// Button that fills every file field.
    static constexpr int ID_BROWSE = 5999;
    /// First id of the choice boxes (one more per control before it).
    static constexpr int ID_FIRST_CHOICE = 6000;
    /// Last id a choice can have (a plug-in with more settings than that has no more choices to show).
    static constexpr int ID_LAST_CHOICE = 6999;

    CWizardPageCalendarCustom(wxWizard* parent, CPluginManager* plugins, CConfig* settings);
    ~CWizardPageCalendarCustom() override;

    /// The handler made for the chosen type, or null; the page keeps owning it until TakeHandler.
    CCalendarHandler* GetHandler() const { return m_Handler; }
    /// Hands the handler to the caller (the page forgets it).
    CCalendarHandler* TakeHandler();
    /// The calendar id the handler was made with (the settings it applies are written under it).
    const wxString& GetTemporaryId() const { return m_TemporaryId; }
    /// One entry per setting shown, in list order: its control, or null for a type the page cannot show.
    const std::vector<wxWindow*>& GetControls() const { return m_Controls; }
    /// Puts path into the text field of every file setting on the page.
    void FillFileFields(const wxString& path);

    /// The id the handler is made with: "Dummy", or while a calendar of that name exists, "Dummy" with
    /// the first number that makes it free (the settings written under it must not touch that calendar).
    static wxString TemporaryId(const std::vector<CCalendarInfo*>& calendars);
    void SetTemporaryId(const wxString& id) { m_TemporaryId = id; }
    /// The settings groups the handlers of this page wrote under the temporary id.
    const wxArrayString& GetWrittenGroups() const { return m_WrittenGroups; }

private:
    void OnPageChanged(wxWizardEvent& event);
    void OnPageChanging(wxWizardEvent& event);
    void OnChoice(wxCommandEvent& event);
    void OnBrowse(wxCommandEvent& event);
    /// Deletes the handler and the page's controls.
    void Clear();
    /// Puts the keyboard focus into the first setting's control, once the wizard has shown the page.
    void FocusFirstField();

    CPluginManager* m_Plugins;
    CConfig* m_Settings;
    wxString m_TemporaryId;
    CCalendarHandler* m_Handler = nullptr;
    CPluginSetting** m_HandlerSettings = nullptr;
    std::vector<wxWindow*> m_Controls;
    wxArrayString m_WrittenGroups;
};

/// Page 3: the calendar's name.
class CWizardPageCalendarName : public wxWizardPageSimple
{
public:
    CWizardPageCalendarName(wxWizard* parent, const std::vector<CCalendarInfo*>& calendars);
    wxTextCtrl* GetNameField() const { return m_Name; }

private:
    void OnPageChanging(wxWizardEvent& event);

    wxTextCtrl* m_Name = nullptr;
    std::vector<CCalendarInfo*> m_Calendars; ///< the caller's records, only their names are read
};

class CWizardCalendar : public wxWizard
{
public:
    /// plugins gives the types and makes the handler; settings (may be null) keeps the folder of the
    /// file dialog; calendars are the existing calendars, whose names the new one must not take.
    CWizardCalendar(wxWindow* parent, CPluginManager* plugins, CConfig* settings,
                    const std::vector<CCalendarInfo*>& calendars);
    /// Removes the settings the handler wrote under its temporary id, finished or not.
    ~CWizardCalendar() override;

    /// Runs the wizard modally from the type page: true when the user finished the last page.
    bool Run();
    /// The handler made on the settings page, or null; after Run the caller owns it. On true its id is
    /// the new calendar's name.
    CCalendarHandler* GetHandler();

    CWizardPageCalendarPlugin* GetTypePage() const { return m_TypePage; }
    CWizardPageCalendarCustom* GetSettingsPage() const { return m_SettingsPage; }
    CWizardPageCalendarName* GetNamePage() const { return m_NamePage; }

    /// Why a calendar name cannot be used as it is (a "/", ".", "..", blanks at either end, control
    /// characters), translated; empty when it can. Names become settings groups and parts of file names.
    /// Empty names and names already taken are the callers' own checks.
    static wxString NameFault(const wxString& name);
    /// The wizard's message: the toolkit's box with the caption "Sorvandine", OK and an exclamation mark.
    static void Warn(wxWindow* parent, const wxString& text);

private:
    void RemoveTemporarySettings();

    CWizardPageCalendarPlugin* m_TypePage = nullptr;
    CWizardPageCalendarCustom* m_SettingsPage = nullptr;
    CWizardPageCalendarName* m_NamePage = nullptr;
    CCalendarHandler* m_Taken = nullptr; ///< the handler once GetHandler handed it out
};
