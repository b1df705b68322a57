// Dialogs: the new-calendar wizard and its three pages.
#include "dialogs/WizardCalendar.h"

#include "CalendarHandler.h"
#include "PluginSetting.h"
#include "core/Config.h"
#include "core/ConfigRecords.h"
#include "core/Log.h"
#include "core/MessageFunnel.h"
#include "data/PluginManager.h"
#include "dialogs/ResourceImage.h"

#include <algorithm>
#include <memory>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/config.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
constexpr int WRAP_WIDTH = 250;
/// The purpose under which the file dialog's last folder is kept.
const wxString CALENDAR_FILE_PURPOSE = wxS("CalendarFile");
// Base of the id a handler carries until the user has chosen a name; TemporaryId adds a number
// when a calendar already has this name.
const wxString TEMPORARY_ID = wxS("Dummy");

wxStaticText* WrappedText(wxWindow* parent, const wxString& text)
{
    // Wrap breaks the text once, at this width in pixels; a label changed later would have to be
    // wrapped again.
    wxStaticText* label = new wxStaticText(parent, wxID_ANY, text);
    label->Wrap(WRAP_WIDTH);
    return label;
}
} // namespace

// ---- CWizardCalendar --------------------------------------------------------------------------------

wxString CWizardCalendar::NameFault(const wxString& name)
{
    // The first fault found is returned, an empty string when there is none. The name becomes the
    // handler's id, and ids are used as part of a settings path (plug-in name, "/", id), where a
    // slash would start a further group.
    if (name.Contains(wxS("/"))) return _("It's not allowed to use the '/'-character in the name.");
    // In a wxConfig path these two are steps (stay here, one level up), not group names.
    if (name == wxS(".") || name == wxS(".."))
        return _("The names \".\" and \"..\" can't be used.\nPlease use some other name.");
    // The test for an empty name protects name[0] and Last(). An empty name therefore passes this
    // method; the name page reports it itself.
    if (!name.empty() && (wxIsspace(name[0]) || wxIsspace(name.Last())))
        return _("The name can't begin or end with a blank.");
    // Refuses 0x00 to 0x1F, 0x7F and 0x80 to 0x9F. A tab (0x09) in the middle of a name is caught
    // here, one at either end already by the test for blanks.
    for (wxUniChar c : name)
        if (c.GetValue() < 0x20 || c.GetValue() == 0x7F || (c.GetValue() >= 0x80 && c.GetValue() < 0xA0))
            return _("The name can't contain control characters.");
    return wxString();
}

void CWizardCalendar::Warn(wxWindow* parent, const wxString& text)
{
    // The request carries the text in two parts, split at the first line break: "A.\nB." gives the
    // header "A." and the text "B.", and a text of one line leaves the second part empty. The
    // message box shows the text whole. The lambda refers to request and text by reference, so it
    // can be called only while Warn is running.
    MessageRequest request;
    request.kind = wxS("messagebox");
    request.caption = wxS("Sorvandine");
    request.header = text.BeforeFirst('\n');
    request.text = text.AfterFirst('\n');
    request.style = wxOK | wxICON_EXCLAMATION;
    CMessageFunnel::Show(request, true, [&] { return wxMessageBox(text, wxS("Sorvandine"), request.style, parent); });
}

// Builds the pages in the order type, settings, name. The type page only supplies a plug-in name;
// the settings page makes the handler from it when shown and applies the typed settings on Next;
// the name page puts the final name into that handler. After Run the caller fetches the handler
// with GetHandler.
CWizardCalendar::CWizardCalendar(wxWindow* parent, CPluginManager* plugins, CConfig* settings,
                                 const std::vector<CCalendarInfo*>& calendars)
{
    // A picture that cannot be loaded is no obstacle: the wizard then opens with wxNullBitmap,
    // without a picture.
    const wxImage picture = CResourceImage::Load(wxS("res/wizard.png"));
    wxWizard::Create(parent, wxID_ANY, _("Create a new calendar"), picture.IsOk() ? wxBitmap(picture) : wxNullBitmap,
                     wxDefaultPosition, wxDEFAULT_DIALOG_STYLE);
    // The pages are child windows of the wizard, so they can be made only after Create.
    m_TypePage = new CWizardPageCalendarPlugin(this, plugins);
    m_SettingsPage = new CWizardPageCalendarCustom(this, plugins, settings);
    // Has to be set before the settings page is first shown, because the handler is created with
    // this id there.
    m_SettingsPage->SetTemporaryId(CWizardPageCalendarCustom::TemporaryId(calendars));
    m_NamePage = new CWizardPageCalendarName(this, calendars);
    // The chain gives Back and Next their targets, and the settings page finds the type page
    // through it with GetPrev.
    wxWizardPageSimple::Chain(m_TypePage, m_SettingsPage);
    wxWizardPageSimple::Chain(m_SettingsPage, m_NamePage);
    // Big enough for every page from the start (the settings page is filled only once it is shown, and
    // the wizard keeps the size it starts with).
    GetPageAreaSizer()->Add(m_TypePage);
    GetPageAreaSizer()->Add(m_SettingsPage);
    GetPageAreaSizer()->Add(m_NamePage);
    SetPageSize(wxSize(420, 360));
}

// Also covers a wizard destroyed without Run. The pages are child windows and go only in the base
// class destructor, so the settings page can still be read here.
CWizardCalendar::~CWizardCalendar() { RemoveTemporarySettings(); }

void CWizardCalendar::RemoveTemporarySettings()
{
    // With false, Get does not create a configuration object when the program has none.
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config || !m_SettingsPage) return;
    // Written by ApplySettings while the calendar had no name yet: the name's group gets its own keys on
    // OK, and these would stay behind for ever.
    for (const wxString& group : m_SettingsPage->GetWrittenGroups())
    {
        config->DeleteGroup(group);
        // The plug-in's own group too, when nothing else is left in it.
        const wxString parent = group.BeforeLast('/');
        // SetPath would create a missing group, so its existence is checked first. For the group
        // "X/Dummy" the parent is "X"; a group without a parent is finished at this point.
        if (parent.empty() || !config->HasGroup(wxS("/") + parent)) continue;
        // The configuration object is shared and its current path is part of its state, so the
        // path is put back before anything else uses it.
        const wxString path = config->GetPath();
        config->SetPath(wxS("/") + parent);
        const bool empty = config->GetNumberOfEntries() == 0 && config->GetNumberOfGroups() == 0;
        config->SetPath(path);
        if (empty) config->DeleteGroup(wxS("/") + parent);
    }
}

bool CWizardCalendar::Run()
{
    // Modal; true only when the user finishes the last page. The temporary settings are removed
    // after a cancel as well, since Next on the settings page may already have written them.
    const bool finished = RunWizard(m_TypePage);
    RemoveTemporarySettings();
    return finished;
}

CCalendarHandler* CWizardCalendar::GetHandler()
{
    // The first call takes the handler from the settings page, which then no longer deletes it;
    // later calls return the same pointer. A handler that is never fetched is deleted with the
    // page. The result is null when no handler was made.
    if (!m_Taken && m_SettingsPage) m_Taken = m_SettingsPage->TakeHandler();
    return m_Taken;
}

// ---- CWizardPageCalendarPlugin ------------------------------------------------------------------------

CWizardPageCalendarPlugin::CWizardPageCalendarPlugin(wxWizard* parent, const CPluginManager* plugins)
    : wxWizardPageSimple(parent)
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(WrappedText(this, _("Please select the type of the calendar.")), 0, wxALL, 5);
    sizer->Add(WrappedText(this, _("The calendar type defines the format of the events and where they are stored.")), 0,
               wxALL, 5);
    // Only plug-ins that can read are offered. The translated label and the untranslated name are
    // added together, so a radio button's index is also the index into m_PluginNames.
    wxArrayString labels;
    if (plugins)
        for (const auto& plugin : plugins->GetPlugins())
            if (plugin->supportFlags & PluginSupportFlags::READ)
            {
                labels.Add(wxGetTranslation(plugin->name));
                m_PluginNames.Add(plugin->name);
            }
    m_Types = new wxRadioBox(this, wxID_ANY, _("Type"), wxDefaultPosition, wxDefaultSize, labels, 0, wxRA_SPECIFY_ROWS,
                             wxDefaultValidator, wxS("radioBox"));
    sizer->Add(m_Types, 0, wxEXPAND | wxALL, 5);
    SetSizerAndFit(sizer);
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &CWizardPageCalendarPlugin::OnPageChanging, this);
}

wxString CWizardPageCalendarPlugin::GetSelectedPlugin() const
{
    // An empty radio box is not asked for its selection. No selection, or an index outside the
    // list, gives an empty name, which OnPageChanging takes as nothing selected.
    const int selection = m_Types && m_Types->GetCount() ? m_Types->GetSelection() : wxNOT_FOUND;
    if (selection == wxNOT_FOUND || static_cast<size_t>(selection) >= m_PluginNames.size()) return wxString();
    return m_PluginNames[static_cast<size_t>(selection)];
}

void CWizardPageCalendarPlugin::OnPageChanging(wxWizardEvent& event)
{
    // Going back is always allowed; only Next is checked.
    if (event.GetPage() != this || !event.GetDirection()) return;
    if (GetSelectedPlugin().empty())
    {
        CWizardCalendar::Warn(this, _("You need to select a calendar type!"));
        event.Veto();
    }
}

// ---- CWizardPageCalendarCustom ------------------------------------------------------------------------

CWizardPageCalendarCustom::CWizardPageCalendarCustom(wxWizard* parent, CPluginManager* plugins, CConfig* settings)
    : wxWizardPageSimple(parent), m_Plugins(plugins), m_Settings(settings), m_TemporaryId(TEMPORARY_ID)
{
    // The sizer starts empty, because the fields depend on the type chosen on the page before.
    // OnPageChanged fills it.
    SetSizer(new wxBoxSizer(wxVERTICAL));
    Bind(wxEVT_WIZARD_PAGE_CHANGED, &CWizardPageCalendarCustom::OnPageChanged, this);
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &CWizardPageCalendarCustom::OnPageChanging, this);
    // Every choice of the page: a plug-in hears of a change whatever the choice's place in its list.
    Bind(wxEVT_COMBOBOX, &CWizardPageCalendarCustom::OnChoice, this, ID_FIRST_CHOICE, ID_LAST_CHOICE);
    Bind(wxEVT_BUTTON, &CWizardPageCalendarCustom::OnBrowse, this, ID_BROWSE);
}

CWizardPageCalendarCustom::~CWizardPageCalendarCustom()
{
    // Not handed out: nobody else will delete it.
    delete m_Handler;
}

CCalendarHandler* CWizardPageCalendarCustom::TakeHandler()
{
    // Ownership passes to the caller. The settings pointer is dropped too, so OnChoice and
    // OnPageChanging return early instead of using a handler the page no longer owns.
    CCalendarHandler* handler = m_Handler;
    m_Handler = nullptr;
    m_HandlerSettings = nullptr;
    return handler;
}

wxString CWizardPageCalendarCustom::TemporaryId(const std::vector<CCalendarInfo*>& calendars)
{
    // Names are compared without regard to case, as on the name page. With calendars "dummy" and
    // "Dummy2" the result is "Dummy3": the plain id is tried first, then numbers from 2 upwards.
    // This keeps the temporary settings group apart from that of an existing calendar.
    const auto taken = [&](const wxString& id)
    {
        for (const CCalendarInfo* calendar : calendars)
            if (calendar && calendar->name.IsSameAs(id, false)) return true;
        return false;
    };
    wxString id = TEMPORARY_ID;
    for (int number = 2; taken(id); ++number) id = TEMPORARY_ID + wxString::Format(wxS("%d"), number);
    return id;
}

void CWizardPageCalendarCustom::Clear()
{
    // Handler, settings and control list are dropped together, because the controls point at the
    // handler's settings. Clear(true) also destroys the windows, while the page's sizer itself
    // stays for the next type.
    delete m_Handler;
    m_Handler = nullptr;
    m_HandlerSettings = nullptr;
    m_Controls.clear();
    GetSizer()->Clear(true);
}

void CWizardPageCalendarCustom::OnPageChanged(wxWizardEvent& event)
{
    // Lets other handlers of the page change see the event too.
    event.Skip();
    if (event.GetPage() != this) return;
    auto* typePage = dynamic_cast<CWizardPageCalendarPlugin*>(GetPrev());
    if (!typePage)
    {
        LogDebug(wxS("No previous wizard page."));
        return;
    }
    const wxString plugin = typePage->GetSelectedPlugin();
    // Reached from both sides. Coming back from the name page, or going forward again with the
    // same type, keeps the handler and its fields; another type discards both and builds the page
    // anew.
    if (m_Handler)
    {
        if (m_Handler->pluginName == plugin)
        {
            FocusFirstField(); // same type: the fields keep what was typed
            return;
        }
        Clear();
    }
    else if (!GetSizer()->IsEmpty())
        Clear(); // the page of a type whose handler could not be made

    // The name is asked for last, so the handler starts under the temporary id.
    std::unique_ptr<CCalendarHandler> made =
        m_Plugins ? m_Plugins->CreateCalendarHandler(plugin, m_TemporaryId) : nullptr;
    if (!made)
    {
        // The page stays empty and m_Handler null. The next visit tries again.
        LogWarning(wxS("Unable to create calendar handler: %s."), plugin);
        Layout();
        return;
    }
    m_Handler = made.release();
    m_Handler->Start(GetHandle());

    wxSizer* sizer = GetSizer();
    wxStaticText* help = WrappedText(this, wxGetTranslation(m_Handler->GetSettingsHelp()));
    sizer->Add(help, 0, wxEXPAND | wxALL, 5);
    wxFlexGridSizer* grid = new wxFlexGridSizer(2, 0, 0);
    grid->AddGrowableCol(1, 1);

    // The settings are an array of pointers ended by a null pointer; the array itself may be null
    // as well.
    m_HandlerSettings = m_Handler->GetSettings();
    // Called before the controls are built, so that choices the plug-in fills in here are the ones
    // the boxes get.
    m_Handler->OnShowSettings(m_HandlerSettings);
    for (CPluginSetting** each = m_HandlerSettings; each && *each; ++each)
    {
        CPluginSetting* setting = *each;
        // A setting left out here has no entry in m_Controls. It keeps the plug-in's value and
        // still reaches ApplySettings with the whole array.
        if (!setting->showInWizard) continue;
        grid->Add(new wxStaticText(this, wxID_ANY, wxGetTranslation(setting->label) + wxS(":")), 0,
                  wxALIGN_CENTER_VERTICAL | wxALL, 5);
        wxWindow* control = nullptr;
        switch (setting->type)
        {
        case SettingType::TEXT:
        case SettingType::EMAIL:
            control = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                     wxDefaultValidator, wxS("text"));
            grid->Add(control, 0, wxEXPAND | wxALL, 5);
            break;
        case SettingType::FILE:
        {
            wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
            control = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(180, -1), 0,
                                     wxDefaultValidator, wxS("text"));
            row->Add(control, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
            // All Browse buttons share one id, so OnBrowse cannot tell which row was clicked and
            // fills every file field.
            row->Add(new wxButton(this, ID_BROWSE, _("Browse...")), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
            grid->Add(row, 1, wxEXPAND);
            break;
        }
        case SettingType::PASSWORD:
            control = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD,
                                     wxDefaultValidator, wxS("text"));
            grid->Add(control, 0, wxEXPAND | wxALL, 5);
            break;
        case SettingType::CHOICE:
        {
            // The id is the control's position in m_Controls, text fields included: a choice after
            // two other controls gets ID_FIRST_CHOICE + 2. It must not exceed ID_LAST_CHOICE, or
            // OnChoice is not called for the box.
            auto* box = new wxComboBox(this, ID_FIRST_CHOICE + static_cast<int>(m_Controls.size()), wxEmptyString,
                                       wxDefaultPosition, wxDefaultSize, setting->choices, wxCB_READONLY,
                                       wxDefaultValidator, wxS("comboBox"));
            if (!setting->choices.empty()) box->SetSelection(0);
            control = box;
            grid->Add(control, 0, wxEXPAND | wxALL, 5);
            break;
        }
        default:
            LogDebug(wxS("Not implemented."));
            // Keeps the two columns in step: the label's row has nothing beside it.
            grid->AddSpacer(0);
            break;
        }
        // This link from control to setting is how OnChoice, FillFileFields and OnPageChanging
        // find the value that belongs to a control.
        if (control) control->SetClientData(setting);
        // A type without a control adds a null entry, so each loop over m_Controls has to allow
        // for null.
        m_Controls.push_back(control);
    }
    sizer->Add(grid, 0, wxEXPAND);
    Layout();
    FocusFirstField();
}

void CWizardPageCalendarCustom::FocusFirstField()
{
    // After the wizard's own focus change: the user types into the first setting at once.
    CallAfter(
        [this]
        {
            // Runs later, from the event loop, so IsShown is asked at that time: if the user has
            // already left the page, no focus is moved.
            for (wxWindow* control : m_Controls)
                if (control && IsShown())
                {
                    control->SetFocus();
                    return;
                }
        });
}

void CWizardPageCalendarCustom::OnChoice(wxCommandEvent& event)
{
    auto* box = dynamic_cast<wxComboBox*>(event.GetEventObject());
    auto* setting = box ? static_cast<CPluginSetting*>(box->GetClientData()) : nullptr;
    if (!setting || !m_Handler) return;
    // The new value is stored before the plug-in is told, so that it finds the current selection
    // in the setting.
    setting->intValue = box->GetSelection();
    m_Handler->OnSettingChanged(m_HandlerSettings, setting);
    // The plug-in may have changed the choices or values of any other choice.
    for (wxWindow* control : m_Controls)
        if (auto* other = dynamic_cast<wxComboBox*>(control))
            if (auto* shown = static_cast<CPluginSetting*>(other->GetClientData()))
            {
                // The box that caused the event is refilled as well. Clear loses the selection, so
                // it is restored from intValue if that still fits: with intValue 3 and only two
                // choices left, nothing is selected. SetSelection sends no event, so this does not
                // call OnChoice again.
                other->Clear();
                other->Append(shown->choices);
                if (shown->intValue >= 0 && static_cast<unsigned>(shown->intValue) < other->GetCount())
                    other->SetSelection(shown->intValue);
            }
}

void CWizardPageCalendarCustom::FillFileFields(const wxString& path)
{
    for (wxWindow* control : m_Controls)
        if (auto* field = dynamic_cast<wxTextCtrl*>(control))
            if (auto* setting = static_cast<CPluginSetting*>(field->GetClientData()))
                if (setting->type == SettingType::FILE) field->SetValue(path);
}

void CWizardPageCalendarCustom::OnBrowse(wxCommandEvent&)
{
    wxFileDialog dialog(this, wxS("Select a file"), wxEmptyString, wxEmptyString, wxS("*.*"), wxFD_OPEN,
                        wxDefaultPosition, wxDefaultSize, wxS("filedlg"));
    // The dialog opens in the folder remembered for calendar files; a new folder is remembered
    // only after OK, not after a cancel.
    if (m_Settings) dialog.SetDirectory(m_Settings->GetDefaultPath(CALENDAR_FILE_PURPOSE));
    if (dialog.ShowModal() != wxID_OK) return;
    FillFileFields(dialog.GetPath());
    if (m_Settings) m_Settings->SetDefaultPath(CALENDAR_FILE_PURPOSE, dialog.GetDirectory());
}

void CWizardPageCalendarCustom::OnPageChanging(wxWizardEvent& event)
{
    // Going back neither checks nor applies the fields.
    if (event.GetPage() != this || !event.GetDirection()) return;
    if (!m_Handler || !m_HandlerSettings) return;
    // Copies the controls into the settings in page order and stops at the first fault. Settings
    // before it already hold the new values then, but ApplySettings has not been called, and the
    // next attempt copies everything again.
    for (wxWindow* control : m_Controls)
    {
        auto* setting = control ? static_cast<CPluginSetting*>(control->GetClientData()) : nullptr;
        if (!setting) continue;
        if (auto* box = dynamic_cast<wxComboBox*>(control))
        {
            setting->intValue = box->GetSelection();
            continue;
        }
        auto* field = dynamic_cast<wxTextCtrl*>(control);
        if (!field) continue;
        const wxString text = field->GetValue();
        setting->textValue = text;
        // "://" marks a URL, and the four escaped backslashes stand for the two that begin a UNC
        // path. An empty file name passes, but an empty email address does not, as it has no "@".
        wxString fault;
        if (setting->type == SettingType::FILE && text.Contains(wxS("://")))
            fault = _("Only local files can be defined as the file name.");
        else if (setting->type == SettingType::FILE && text.StartsWith(wxS("\\\\")))
            fault = _("It's not possible to use UNC paths as the file name.\nYou need to map the network drive to be "
                      "able to access the files on a server.");
        else if (setting->type == SettingType::EMAIL && !text.Contains(wxS("@")))
            fault = _("You need to enter a full email address.");
        if (!fault.empty())
        {
            CWizardCalendar::Warn(this, fault);
            event.Veto();
            return;
        }
    }
    m_Handler->ApplySettings(m_HandlerSettings);
    // Each group is noted once, even if the user goes back and presses Next again. Changing the
    // type in between adds a second group, so the wizard has a list to remove and not just the
    // last one.
    const wxString group = m_Handler->pluginName + wxS("/") + m_TemporaryId;
    if (m_WrittenGroups.Index(group) == wxNOT_FOUND) m_WrittenGroups.Add(group);
}

// ---- CWizardPageCalendarName --------------------------------------------------------------------------

CWizardPageCalendarName::CWizardPageCalendarName(wxWizard* parent, const std::vector<CCalendarInfo*>& calendars)
    : wxWizardPageSimple(parent), m_Calendars(calendars)
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, _("Please choose a name for the the calendar.")), 0, wxALL, 5);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, _("Name") + wxS(":")), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_Name = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                            wxS("text"));
    row->Add(m_Name, 1, wxALL, 5);
    sizer->Add(row, 0, wxEXPAND | wxALL, 5);
    SetSizerAndFit(sizer);
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &CWizardPageCalendarName::OnPageChanging, this);
    Bind(wxEVT_WIZARD_PAGE_CHANGED,
         [this](wxWizardEvent& event)
         {
             event.Skip();
             // Deferred, so that the wizard's own focus change comes first and does not take the
             // focus away again.
             if (event.GetPage() == this) CallAfter([this] { m_Name->SetFocus(); });
         });
}

void CWizardPageCalendarName::OnPageChanging(wxWizardEvent& event)
{
    // The last page's Finish button also arrives here as a forward change, so a veto keeps the
    // wizard open.
    if (event.GetPage() != this || !event.GetDirection()) return;
    const wxString name = m_Name->GetValue();
    wxString fault;
    // Case is ignored: "work" is refused when "Work" exists. A duplicate is reported first, then
    // an empty name, then whatever NameFault finds.
    for (const CCalendarInfo* calendar : m_Calendars)
        if (calendar && calendar->name.IsSameAs(name, false))
            fault = _("The calendar with the same name already exists.\nPlease use some other name.");
    if (fault.empty() && name.empty()) fault = _("You need to give some name for the calendar.");
    if (fault.empty()) fault = CWizardCalendar::NameFault(name);
    if (!fault.empty())
    {
        CWizardCalendar::Warn(this, fault);
        event.Veto();
        return;
    }
    // All checks have passed: the handler made under the temporary id now gets the chosen name.
    // Without a handler there is nothing to rename and the wizard still finishes.
    auto* wizard = dynamic_cast<CWizardCalendar*>(GetParent());
    if (CCalendarHandler* handler =
            wizard && wizard->GetSettingsPage() ? wizard->GetSettingsPage()->GetHandler() : nullptr)
        handler->id = name;
}
