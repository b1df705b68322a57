// Dialogs: the options dialog's frame: the pages, page switching, OK, Cancel and close.
#include "dialogs/DialogOptions.h"

#include "core/Commands.h"
#include "core/Config.h"
#include "core/ConfigRecords.h"
#include "core/Util.h"
#include "skin/SkinInfo.h"
#include "skin/SkinVariable.h"
#include "windows/shell/SkinContext.h"

#include <wx/button.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CDialogOptions::CDialogOptions(const COptionsServices& services)
    : wxDialog(nullptr, 0, wxEmptyString, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER |
                   wxCLIP_CHILDREN,
               DIALOG_NAME_OPTIONS),
      m_Services(services)
{
    SetTitle(_("Options") + wxS(" .:. Sorvandine2"));
    SetMinSize(wxSize(500, 570));

    CreateGeneralPage();
    CreateCalendarsPage();
    CreateSkinsPage();
    CreateHotkeysPage();
    CreateAdvancedPage();

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    for (wxWindow* page : m_Pages)
        if (page) sizer->Add(page, 1, wxEXPAND | wxALL, 5);
    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_HELP, _("Help"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                              wxS("button")),
                 0, wxALL, 5);
    buttons->Add(new wxButton(this, ID_OPTIONS_RESET, _("Reset"), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, wxS("button")),
                 0, wxALL, 5);
    buttons->AddStretchSpacer(1);
    wxButton* ok = new wxButton(this, wxID_OK, _("OK"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                wxS("button"));
    ok->SetDefault();
    buttons->Add(ok, 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, _("Cancel"), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, wxS("button")),
                 0, wxALL, 5);
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 5);
    SetSizer(sizer);
    ShowPage(PAGE_GENERAL);

    Bind(wxEVT_BUTTON, &CDialogOptions::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CDialogOptions::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, &CDialogOptions::OnClose, this);
    UpdateControls();
}

CDialogOptions::~CDialogOptions() = default;

CConfig* CDialogOptions::Settings() const { return m_Services.context ? m_Services.context->Settings() : nullptr; }

bool CDialogOptions::Destroy()
{
    if (!m_Destroyed)
    {
        m_Destroyed = true;
        ReleaseCalendars();
        ReleaseSkins();
        m_Hotkeys.clear();
    }
    return wxDialog::Destroy();
}

CDialogOptions::Page CDialogOptions::GetShownPage() const
{
    for (int page = 0; page < PAGE_COUNT; ++page)
        if (m_Pages[page] && m_Pages[page]->IsShown()) return static_cast<Page>(page);
    return PAGE_COUNT;
}

void CDialogOptions::ShowPage(Page page)
{
    for (int other = 0; other < PAGE_COUNT; ++other)
        if (m_Pages[other]) m_Pages[other]->Show(other == page);
    Layout();
}

void CDialogOptions::UpdateControls()
{
    UpdateGeneralControls();
    UpdateHotkeyControls();
}

void CDialogOptions::CreateAdvancedPage()
{
    wxPanel* page = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
                                wxS("panel"));
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    m_Warning = new wxStaticText(page, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                 wxS("staticText"));
    sizer->Add(m_Warning, 0, wxEXPAND | wxALL, 5);
    m_SettingsGrid = new wxPropertyGrid(page, 0, wxDefaultPosition, wxDefaultSize, wxPG_SPLITTER_AUTO_CENTER,
                                        wxS("wxPropertyGrid"));
    if (CConfig* settings = Settings()) settings->FillPropertyGrid(m_SettingsGrid);
    sizer->Add(m_SettingsGrid, 1, wxEXPAND | wxALL, 5);
    wxBoxSizer* search = new wxBoxSizer(wxHORIZONTAL);
    search->Add(new wxStaticText(page, wxID_ANY, _("Search:")), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_Search = new wxTextCtrl(page, ID_OPTIONS_SEARCH, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, wxS("text"));
    search->Add(m_Search, 1, wxEXPAND | wxALL, 5);
    sizer->Add(search, 0, wxEXPAND | wxALL, 5);
    page->SetSizer(sizer);
    m_Pages[PAGE_ADVANCED] = page;
}

void CDialogOptions::OnOK(wxCommandEvent&)
{
    Hide();
    WriteGeneralPage();
    WriteCalendarsPage();
    WriteSkinsPage();
    WriteHotkeysPage();
    if (CConfig* settings = Settings())
    {
        wxStringToStringHashMap categories = m_CategoryMap;
        settings->ReadPropertyGrid(m_SettingsGrid, categories);
        CUtil::SaveWindowGeometry(wxS("Dialog"), wxS("Options"), this);
        settings->WriteSettings(true);
    }
    if (m_Services.context) m_Services.context->PostCommand(wxCommandEvent(wxEVT_CONTROL_COMMAND, ID_CMD_REFRESH));
    Destroy();
}

void CDialogOptions::OnCancel(wxCommandEvent&)
{
    CUtil::SaveWindowGeometry(wxS("Dialog"), wxS("Options"), this);
    Destroy();
}

void CDialogOptions::OnClose(wxCloseEvent&)
{
    CUtil::SaveWindowGeometry(wxS("Dialog"), wxS("Options"), this);
    Destroy();
}
