// Dialogs: the options dialog's Calendars page: the configured calendars with their common properties
// and their plug-ins' settings, new calendars through the wizard, copies, removal and order. Everything
// stays in the page's records until OK writes the calendar list and then each handler's settings.
#include "dialogs/DialogOptions.h"

#include "CalendarHandler.h"
#include "PluginSetting.h"
#include "core/Config.h"
#include "core/ConfigRecords.h"
#include "data/ComponentStore.h"
#include "dialogs/DialogComponent.h"
#include "dialogs/DialogMessage.h"
#include "dialogs/ResourceImage.h"
#include "dialogs/WizardCalendar.h"
#include "skin/SkinInfo.h"
#include "skin/SkinVariable.h"
#include "windows/shell/SkinContext.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>
#include <wx/textdlg.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>

namespace
{
enum CalendarControlId
{
    ID_CALENDAR_LIST = 1201,
    ID_CALENDAR_ADD = 1202,
    ID_CALENDAR_REMOVE = 1203,
    ID_CALENDAR_GRID_PLACE = 1204,
    ID_CALENDAR_COPY = 1205,
    ID_CALENDAR_UP = 1206,
    ID_CALENDAR_DOWN = 1207,
};

/// Client data of a plug-in setting's row: its position in the record's setting list (labels need not
/// be unique, positions are).
constexpr intptr_t SETTING_ROW = 0x10000;

wxString RowName(wxPropertyGrid* grid, const wxString& label)
{
    wxString name = label;
    for (int number = 2; grid->GetPropertyByName(name); ++number)
        name = wxString::Format(wxS("%s (%d)"), label, number);
    return name;
}

void SetButtonPicture(wxWindow* page, int id, wxImage& image, const wxString& entry)
{
    image = CResourceImage::Load(entry);
    if (auto* button = wxDynamicCast(page->FindWindow(id), wxBitmapButton))
        if (image.IsOk()) button->SetBitmap(wxBitmap(image));
}
} // namespace

void CDialogOptions::CreateCalendarsPage()
{
    wxPanel* page = wxXmlResource::Get()->LoadPanel(this, wxS("CalendarsPanel"));
    if (!page)
        page =
            new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxS("panel"));
    m_Pages[PAGE_CALENDARS] = page;
    m_CalendarList = wxDynamicCast(page->FindWindow(ID_CALENDAR_LIST), wxListBox);
    SetButtonPicture(page, ID_CALENDAR_UP, m_UpArrow, wxS("res/arrow-up.png"));
    SetButtonPicture(page, ID_CALENDAR_DOWN, m_DownArrow, wxS("res/arrow-down.png"));

    wxWindow* place = page->FindWindow(ID_CALENDAR_GRID_PLACE);
    if (wxSizer* sizer = place ? place->GetContainingSizer() : nullptr)
    {
        m_CalendarGrid = new wxPropertyGrid(page, ID_OPTIONS_CALENDAR_GRID, wxDefaultPosition, wxDefaultSize,
                                            wxPG_SPLITTER_AUTO_CENTER, wxS("wxPropertyGrid"));
        sizer->Detach(place);
        place->Destroy();
        sizer->Add(m_CalendarGrid, 1, wxEXPAND | wxALL, 5);
    }

    CConfig* settings = Settings();
    CComponentStore* store = m_Services.context ? m_Services.context->Store() : nullptr;
    if (settings && store)
        for (const wxString& id : settings->CalendarIds)
        {
            CCalendarHandler* handler = store->GetCalendar(id);
            if (!handler) continue;
            auto record = std::make_unique<CCalendarInfo>();
            record->name = id;
            record->plugin = handler->pluginName;
            record->enabled = handler->enabled;
            record->readOnly = handler->readOnly;
            record->suppressAlarms = handler->suppressAlarms;
            record->visualCategory = handler->visualCategory;
            record->handler = handler;
            record->settings = handler->GetSettings();
            if (m_CalendarList) m_CalendarList->Append(id);
            m_Calendars.push_back(std::move(record));
        }
    // Calendars the settings list but whose plug-in made no handler: kept, unseen, to be written back
    // unchanged at their places.
    if (settings)
    {
        const std::vector<CCalendarInfo> entries = CConfig::ReadCalendarEntries();
        for (size_t index = 0; index < entries.size(); ++index)
        {
            const wxString& name = entries[index].name;
            const bool shown = std::any_of(m_Calendars.begin(), m_Calendars.end(),
                                           [&](const auto& record) { return record->name == name; });
            if (shown) continue;
            auto record = std::make_unique<CCalendarInfo>(entries[index]);
            record->hidden = true;
            m_HiddenCalendars.emplace_back(index, std::move(record));
        }
    }

    for (const wxString& name : CDialogComponent::CollectCategories(settings, nullptr))
        m_CategoryMap[wxGetTranslation(name)] = name;

    Bind(wxEVT_LISTBOX, &CDialogOptions::OnCalendarSelected, this, ID_CALENDAR_LIST);
    Bind(wxEVT_BUTTON, &CDialogOptions::OnAddCalendar, this, ID_CALENDAR_ADD);
    Bind(wxEVT_BUTTON, &CDialogOptions::OnRemoveCalendar, this, ID_CALENDAR_REMOVE);
    Bind(wxEVT_BUTTON, &CDialogOptions::OnCopyCalendar, this, ID_CALENDAR_COPY);
    Bind(wxEVT_BUTTON, &CDialogOptions::OnCalendarUp, this, ID_CALENDAR_UP);
    Bind(wxEVT_BUTTON, &CDialogOptions::OnCalendarDown, this, ID_CALENDAR_DOWN);
    Bind(wxEVT_PG_CHANGED, &CDialogOptions::OnCalendarPropertyChanged, this, ID_OPTIONS_CALENDAR_GRID);
    UpdateCalendarProperties();
}

std::vector<CCalendarInfo*> CDialogOptions::GetCalendarRecords(bool withHidden) const
{
    std::vector<CCalendarInfo*> records;
    for (const auto& record : m_Calendars) records.push_back(record.get());
    if (withHidden)
        for (const auto& [index, record] : m_HiddenCalendars)
            records.insert(records.begin() + static_cast<std::ptrdiff_t>(std::min(index, records.size())),
                           record.get());
    return records;
}

void CDialogOptions::WriteCalendarsPage()
{
    CConfig* settings = Settings();
    if (!settings) return;
    for (const auto& record : m_Calendars)
        if (record->handler) record->plugin = record->handler->pluginName;
    settings->WriteCalendars(GetCalendarRecords(true));
    for (const auto& record : m_Calendars)
        if (record->handler) record->handler->ApplySettings(record->settings);
}

void CDialogOptions::ReleaseCalendars()
{
    for (const auto& record : m_Calendars)
        if (record->ownsHandler) delete record->handler;
    m_Calendars.clear();
    m_HiddenCalendars.clear();
}

CCalendarInfo* CDialogOptions::GetSelectedCalendar() const
{
    const int selection = m_CalendarList ? m_CalendarList->GetSelection() : wxNOT_FOUND;
    if (selection == wxNOT_FOUND || static_cast<size_t>(selection) >= m_Calendars.size()) return nullptr;
    return m_Calendars[static_cast<size_t>(selection)].get();
}

void CDialogOptions::EnableCalendarButton(int id, bool enable)
{
    if (wxWindow* button = m_Pages[PAGE_CALENDARS] ? m_Pages[PAGE_CALENDARS]->FindWindow(id) : nullptr)
        button->Enable(enable);
}

void CDialogOptions::UpdateCalendarProperties()
{
    CCalendarInfo* record = GetSelectedCalendar();
    if (!record)
    {
        for (int id : {ID_CALENDAR_REMOVE, ID_CALENDAR_COPY, ID_CALENDAR_UP, ID_CALENDAR_DOWN})
            EnableCalendarButton(id, false);
        if (m_CalendarGrid)
        {
            m_CalendarGrid->Clear();
            m_CalendarGrid->Enable(false);
        }
        return;
    }
    EnableCalendarButton(ID_CALENDAR_REMOVE, true);
    EnableCalendarButton(ID_CALENDAR_COPY, true);
    const int selection = m_CalendarList->GetSelection();
    const int count = static_cast<int>(m_Calendars.size());
    EnableCalendarButton(ID_CALENDAR_UP, count > 1 && selection > 0);
    EnableCalendarButton(ID_CALENDAR_DOWN, count > 1 && selection < count - 1);
    if (!m_CalendarGrid) return;

    wxPropertyGrid* grid = m_CalendarGrid;
    grid->Enable(true);
    grid->Clear();
    grid->Append(new wxPropertyCategory(_("Common")));
    grid->Append(new wxBoolProperty(_("Enabled"), _("Enabled"), record->enabled));
    grid->Append(new wxBoolProperty(_("Read only"), _("Read only"), record->readOnly));
    grid->Append(new wxBoolProperty(_("Suppress alarms"), _("Suppress alarms"), record->suppressAlarms));
    wxArrayString categories;
    categories.Add(wxEmptyString);
    wxArrayString names;
    for (const auto& entry : m_CategoryMap) names.Add(entry.first);
    names.Sort();
    for (const wxString& name : names) categories.Add(name);
    grid->Append(new wxEditEnumProperty(_("Visual category"), _("Visual category"), categories, wxArrayInt(),
                                        wxGetTranslation(record->visualCategory)));

    if (record->settings && record->handler)
    {
        grid->Append(new wxPropertyCategory(wxGetTranslation(record->handler->pluginName),
                                            RowName(grid, wxGetTranslation(record->handler->pluginName))));
        intptr_t position = 0;
        for (CPluginSetting** each = record->settings; *each; ++each, ++position)
        {
            const CPluginSetting& setting = **each;
            const wxString label = wxGetTranslation(setting.label);
            const wxString name = RowName(grid, label);
            wxPGProperty* row = nullptr;
            switch (setting.type)
            {
            case SettingType::INTEGER: row = new wxIntProperty(label, name, setting.intValue); break;
            case SettingType::FILE: row = new wxFileProperty(label, name, setting.textValue); break;
            case SettingType::BOOL: row = new wxBoolProperty(label, name, setting.boolValue); break;
            case SettingType::PASSWORD: row = new wxStringProperty(label, name, setting.textValue); break;
            case SettingType::CHOICE:
            {
                wxPGChoices choices;
                for (size_t i = 0; i < setting.choices.size(); ++i)
                    choices.Add(setting.choices[i], static_cast<int>(i));
                row = new wxEnumProperty(label, name, choices, setting.intValue);
                break;
            }
            case SettingType::MULTICHOICE:
            {
                wxArrayString chosen;
                for (const wxString& choice : setting.choices)
                    if (setting.selected.Index(choice) != wxNOT_FOUND) chosen.Add(choice);
                row = new wxMultiChoiceProperty(label, name, setting.choices, chosen);
                break;
            }
            default: // TEXT, EMAIL and anything newer
                row = new wxStringProperty(label, name, setting.textValue);
                break;
            }
            grid->Append(row);
            // Only once the row is in the grid: the attribute rebuilds the row's editor.
            if (setting.type == SettingType::PASSWORD) grid->SetPropertyAttribute(row, wxPG_STRING_PASSWORD, true);
            if (setting.type == SettingType::FILE) grid->SetPropertyAttribute(row, wxPG_FILE_SHOW_FULL_PATH, true);
            row->SetClientData(reinterpret_cast<void*>(SETTING_ROW + position));
        }
    }
    grid->SetPropertyAttributeAll(wxPG_BOOL_USE_CHECKBOX, true);
    grid->Refresh();
}

void CDialogOptions::OnCalendarSelected(wxCommandEvent&) { UpdateCalendarProperties(); }

void CDialogOptions::OnCalendarPropertyChanged(wxPropertyGridEvent& event)
{
    wxPGProperty* row = event.GetProperty();
    CCalendarInfo* record = GetSelectedCalendar();
    if (!row || !record) return;
    const wxString name = row->GetName();
    if (name == _("Enabled"))
        record->enabled = row->GetValue().GetBool();
    else if (name == _("Read only"))
        record->readOnly = row->GetValue().GetBool();
    else if (name == _("Suppress alarms"))
        record->suppressAlarms = row->GetValue().GetBool();
    else if (name == _("Visual category"))
    {
        const wxString text = row->GetValueAsString();
        const auto found = m_CategoryMap.find(text);
        record->visualCategory = found != m_CategoryMap.end() ? found->second : text;
    }
    else if (record->settings && record->handler)
    {
        const intptr_t data = reinterpret_cast<intptr_t>(row->GetClientData());
        if (data < SETTING_ROW) return;
        const intptr_t position = data - SETTING_ROW;
        CPluginSetting* setting = nullptr;
        for (intptr_t i = 0; record->settings[i]; ++i)
            if (i == position) setting = record->settings[i];
        if (!setting) return;
        const wxVariant value = row->GetValue();
        switch (setting->type)
        {
        case SettingType::INTEGER:
        case SettingType::CHOICE: setting->intValue = static_cast<int>(value.GetLong()); break;
        case SettingType::BOOL: setting->boolValue = value.GetBool(); break;
        case SettingType::MULTICHOICE: setting->selected = value.GetArrayString(); break;
        default: setting->textValue = value.GetString(); break;
        }
        if (record->handler->OnSettingChanged(record->settings, setting))
            // Not from inside the grid's own event: the rows it is still using would go.
            CallAfter([this] { UpdateCalendarProperties(); });
    }
}

void CDialogOptions::OnAddCalendar(wxCommandEvent&)
{
    CCalendarHandler* handler = nullptr;
    bool finished = false;
    {
        CWizardCalendar wizard(this, m_Services.plugins, Settings(), GetCalendarRecords(true));
        finished = wizard.Run();
        handler = wizard.GetHandler();
    }
    if (!finished)
    {
        delete handler;
        return;
    }
    if (!handler) return;
    auto record = std::make_unique<CCalendarInfo>();
    record->name = handler->id;
    record->plugin = handler->pluginName;
    record->handler = handler;
    record->ownsHandler = true;
    record->settings = handler->GetSettings();
    m_Calendars.push_back(std::move(record));
    if (m_CalendarList) m_CalendarList->SetSelection(m_CalendarList->Append(handler->id));
    UpdateCalendarProperties();
}

void CDialogOptions::OnRemoveCalendar(wxCommandEvent&)
{
    CCalendarInfo* record = GetSelectedCalendar();
    if (!record) return;
    const int selection = m_CalendarList->GetSelection();
    m_CalendarList->Delete(static_cast<unsigned>(selection));
    if (record->ownsHandler) delete record->handler;
    m_Calendars.erase(m_Calendars.begin() + selection);
    UpdateCalendarProperties();
}

void CDialogOptions::OnCopyCalendar(wxCommandEvent&)
{
    CCalendarInfo* source = GetSelectedCalendar();
    if (!source) return;
    wxString proposed = wxString::Format(_("Copy of %s"), source->name);
    wxString name;
    for (;;)
    {
        wxTextEntryDialog ask(this, _("Please enter a name for the calendar."),
                              _("Input text") + wxS(" .:. Sorvandine2"), proposed, wxOK | wxCANCEL | wxCENTRE);
        name = ask.ShowModal() == wxID_OK ? ask.GetValue() : wxString();
        if (name.empty())
        {
            CDialogMessage::ShowError(this, _("Unable to create the calendar!"),
                                      _("You must give a name for the calendar."));
            return;
        }
        const wxString fault = CWizardCalendar::NameFault(name);
        if (!fault.empty())
        {
            CDialogMessage::ShowError(this, _("Unable to create the calendar!"), fault);
            return;
        }
        const std::vector<CCalendarInfo*> all = GetCalendarRecords(true);
        const bool taken = std::any_of(all.begin(), all.end(),
                                       [&](const CCalendarInfo* other) { return other->name.IsSameAs(name, false); });
        if (!taken) break;
        if (CDialogMessage::AskOkCancel(this, _("Choose another name."),
                                        wxString::Format(_("A calendar called \"%s\" already exists."), name)) !=
            wxID_OK)
            return;
        proposed = name;
    }

    CCalendarHandler* clone = source->handler ? source->handler->Clone() : nullptr;
    if (clone)
    {
        clone->id = name;
        auto record = std::make_unique<CCalendarInfo>();
        record->name = name;
        record->plugin = clone->pluginName;
        record->enabled = source->enabled;
        record->readOnly = source->readOnly;
        record->suppressAlarms = source->suppressAlarms;
        record->handler = clone;
        record->ownsHandler = true;
        record->settings = clone->GetSettings();
        // The values edited so far, applied or not; a list longer than the other keeps its own tail.
        if (record->settings && source->settings)
            for (size_t i = 0; record->settings[i] && source->settings[i]; ++i)
                *record->settings[i] = *source->settings[i];
        m_Calendars.push_back(std::move(record));
        m_CalendarList->SetSelection(m_CalendarList->Append(name));
    }
    UpdateCalendarProperties();
}

void CDialogOptions::MoveCalendar(int step)
{
    if (!GetSelectedCalendar()) return;
    const int from = m_CalendarList->GetSelection();
    const int to = from + step;
    if (to < 0 || to >= static_cast<int>(m_Calendars.size())) return;
    std::swap(m_Calendars[static_cast<size_t>(from)], m_Calendars[static_cast<size_t>(to)]);
    const wxString text = m_CalendarList->GetString(static_cast<unsigned>(from));
    m_CalendarList->Delete(static_cast<unsigned>(from));
    m_CalendarList->Insert(text, static_cast<unsigned>(to));
    m_CalendarList->SetSelection(to);
    UpdateCalendarProperties();
}

void CDialogOptions::OnCalendarUp(wxCommandEvent&) { MoveCalendar(-1); }

void CDialogOptions::OnCalendarDown(wxCommandEvent&) { MoveCalendar(1); }
