// Dialogs: the options dialog's frame: the page bar and page switching, the Advanced page with its
// search, Help, Reset, the OK sequence, Cancel and close, and the release of the pages' records.
#include "dialogs/DialogOptions.h"
#include "dialogs/DialogPlacement.h"

#include "core/Commands.h"
#include "core/Config.h"
#include "core/ConfigRecords.h"
#include "core/MenuIds.h"
#include "core/Util.h"
#include "dialogs/BitmapPanel.h"
#include "dialogs/DialogMessage.h"
#include "dialogs/HoverButton.h"
#include "dialogs/ResourceImage.h"
#include "platform/DisplayInfo.h"
#include "skin/SkinInfo.h"
#include "skin/SkinVariable.h"
#include "windows/shell/SkinContext.h"

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
/// Name under which the dialog's geometry is kept.
const wxString OPTIONS_GEOMETRY_NAME = wxS("Options");

/// The help page of the dialog; each page has its anchor in it.
const wxString OPTIONS_HELP_PAGE = wxS("user/options.html");

/// Per page, in page order: the page button's id, label, picture and help anchor.
struct OptionsPageDescription
{
    int id;
    const char* label;
    const wxChar* picture;
    const wxChar* anchor;
};
const OptionsPageDescription OPTIONS_PAGES[CDialogOptions::PAGE_COUNT] = {
    {ID_OPTIONS_PAGE_GENERAL, wxTRANSLATE("General"), wxS("res/button-general.png"), wxS("#general")},
    {ID_OPTIONS_PAGE_CALENDARS, wxTRANSLATE("Calendars"), wxS("res/button-calendars.png"), wxS("#calendars")},
    {ID_OPTIONS_PAGE_SKINS, wxTRANSLATE("Skins"), wxS("res/button-skins.png"), wxS("#skins")},
    {ID_OPTIONS_PAGE_HOTKEYS, wxTRANSLATE("Hotkeys"), wxS("res/button-hotkeys.png"), wxS("#hotkeys")},
    {ID_OPTIONS_PAGE_ADVANCED, wxTRANSLATE("Advanced"), wxS("res/button-advanced.png"), wxS("#advanced")},
};

/// The room the warning text leaves at the dialog's sides.
constexpr int OPTIONS_WARNING_MARGIN = 20;

wxButton* MakeOptionsButton(wxWindow* parent, int id, const wxString& label)
{
    return new wxButton(parent, id, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, wxS("button"));
}
} // namespace

CDialogOptions::CDialogOptions(const COptionsServices& services)
    // No parent, and none borrowed from the program's other windows: the dialog is a window of its own
    // with its own task-bar entry, not a transient of a skin window.
    : wxDialog(nullptr, 0, wxEmptyString, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER |
                   wxCLIP_CHILDREN | wxDIALOG_NO_PARENT,
               DIALOG_NAME_OPTIONS),
      m_Services(services)
{
    SetTitle(_("Options") + wxS(" .:. Sorvandine2"));
    SetMinSize(wxSize(500, 570));
    const wxImage icon = CResourceImage::Load(CResourceImage::PROGRAM_ICON);
    if (icon.IsOk())
    {
        wxIcon programIcon;
        programIcon.CopyFromBitmap(wxBitmap(icon));
        SetIcon(programIcon);
    }

    // The pages, each hidden until the page bar shows it. The Skins page sets its advanced mode itself.
    CreateGeneralPage();
    CreateCalendarsPage();
    CreateSkinsPage();
    CreateHotkeysPage();
    CreateAdvancedPage();

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    m_PageBar = new CBitmapPanel(this);
    wxBoxSizer* bar = new wxBoxSizer(wxHORIZONTAL);
    for (int page = 0; page < PAGE_COUNT; ++page)
    {
        m_PageButtons[page] = new CHoverButton(wxGetTranslation(OPTIONS_PAGES[page].label), m_PageBar,
                                               OPTIONS_PAGES[page].id, OPTIONS_PAGES[page].picture);
        bar->Add(m_PageButtons[page], 0, wxALL, 4);
        m_PageButtons[page]->Bind(wxEVT_BUTTON, &CDialogOptions::OnPageButton, this);
    }
    m_PageBar->SetSizer(bar);
    sizer->Add(m_PageBar, 0, wxEXPAND);
    for (wxWindow* page : m_Pages)
        if (page) sizer->Add(page, 1, wxEXPAND | wxALL, 5);

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(MakeOptionsButton(this, wxID_HELP, _("Help")), 0, wxALL, 5);
    buttons->Add(MakeOptionsButton(this, ID_OPTIONS_RESET, _("Reset")), 0, wxALL, 5);
    buttons->AddStretchSpacer(1);
    wxButton* ok = MakeOptionsButton(this, wxID_OK, _("OK"));
    ok->SetDefault();
    buttons->Add(ok, 0, wxALL, 5);
    buttons->Add(MakeOptionsButton(this, wxID_CANCEL, _("Cancel")), 0, wxALL, 5);
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 5);
    SetSizer(sizer);

    // F1 opens the help of the page shown, like the Help button.
    wxAcceleratorEntry help(wxACCEL_NORMAL, WXK_F1, wxID_HELP);
    SetAcceleratorTable(wxAcceleratorTable(1, &help));

    Bind(wxEVT_BUTTON, &CDialogOptions::OnHelp, this, wxID_HELP);
    Bind(wxEVT_MENU, &CDialogOptions::OnHelp, this, wxID_HELP);
    Bind(wxEVT_BUTTON, &CDialogOptions::OnReset, this, ID_OPTIONS_RESET);
    Bind(wxEVT_BUTTON, &CDialogOptions::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CDialogOptions::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, &CDialogOptions::OnClose, this);
    Bind(wxEVT_SIZE, &CDialogOptions::OnSize, this);
    m_Search->Bind(wxEVT_TEXT, &CDialogOptions::OnSearch, this);

    // Sized for the General page, which opens first (the others scroll or wrap within it), yet within
    // the primary display.
    ShowPage(PAGE_GENERAL);
    const CDisplayInfo& displays = m_Services.context ? m_Services.context->Displays() : CDisplayInfo::Toolkit();
    wxSize size = sizer->ComputeFittingClientSize(this);
    size.IncTo(GetMinSize());
    for (unsigned display = 0; display < displays.GetCount(); ++display)
        if (displays.IsPrimary(display)) size.DecTo(displays.GetClientArea(display).GetSize() * 9 / 10);
    SetSize(size);
    // The toolkit learns the window manager's frame only once the dialog is on screen, and takes it out
    // of the size given before: the inside then gets the room the page needs.
    m_FittingClientSize = size;
    Bind(wxEVT_SHOW,
         [this](wxShowEvent& event)
         {
             event.Skip();
             if (event.IsShown()) CallAfter(&CDialogOptions::KeepFittingClientSize);
         });
    CUtil::RestoreWindowGeometry(displays, this, DIALOG_GEOMETRY_SKIN, OPTIONS_GEOMETRY_NAME, 0, 0, 0);
    CDialogPlacement::KeepOnShow(this);
    UpdateControls();
}

CDialogOptions::~CDialogOptions() = default;

void CDialogOptions::KeepFittingClientSize()
{
    if (m_Destroyed || IsMaximized()) return;
    SetMinClientSize(m_FittingClientSize);
    wxSize client = GetClientSize();
    if (client.x >= m_FittingClientSize.x && client.y >= m_FittingClientSize.y) return;
    client.IncTo(m_FittingClientSize);
    SetClientSize(client);
}

CConfig* CDialogOptions::Settings() const { return m_Services.context ? m_Services.context->Settings() : nullptr; }

bool CDialogOptions::Destroy()
{
    if (!m_Destroyed)
    {
        m_Destroyed = true;
        // Handlers the dialog made go with their records; those of the component store stay.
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
    if (page < 0 || page >= PAGE_COUNT) return;
    for (int other = 0; other < PAGE_COUNT; ++other)
    {
        if (other == page || !m_PageButtons[other]) continue;
        m_PageButtons[other]->SetState(CHoverButton::STATE_NORMAL);
        m_PageButtons[other]->Refresh();
    }
    // A click has pressed the button already; a call from code presses it here.
    if (m_PageButtons[page]) m_PageButtons[page]->SetState(CHoverButton::STATE_PRESSED);
    for (int other = 0; other < PAGE_COUNT; ++other)
        if (m_Pages[other]) m_Pages[other]->Show(other == page);

    if (page == PAGE_CALENDARS) UpdateCalendarProperties();
    if (page == PAGE_ADVANCED)
    {
        // A size event wraps the warning text to the width the dialog has now.
        const wxSize size = GetSize();
        SetSize(size.x + 1, size.y);
        SetSize(size);
        wxSizeEvent sized(size, GetId());
        sized.SetEventObject(this);
        ProcessWindowEvent(sized);
    }
    if (m_PageBar) m_PageBar->SetFocus();
    Layout();
}

void CDialogOptions::UpdateControls()
{
    UpdateGeneralControls();
    UpdateHotkeyControls();
}

void CDialogOptions::CreateAdvancedPage()
{
    wxPanel* page =
        new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxS("panel"));
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    m_Warning = new wxStaticText(page, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, wxS("staticText"));
    sizer->Add(m_Warning, 0, wxEXPAND | wxALL, 5);
    m_SettingsGrid =
        new wxPropertyGrid(page, 0, wxDefaultPosition, wxDefaultSize, wxPG_SPLITTER_AUTO_CENTER, wxS("wxPropertyGrid"));
    // A grid wants room for every row; it scrolls, so the dialog's size is not made for it.
    m_SettingsGrid->SetMinSize(wxSize(300, 200));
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

void CDialogOptions::OnPageButton(wxCommandEvent& event)
{
    for (int page = 0; page < PAGE_COUNT; ++page)
        if (OPTIONS_PAGES[page].id == event.GetId()) ShowPage(static_cast<Page>(page));
}

void CDialogOptions::OnSize(wxSizeEvent& event)
{
    if (m_Warning)
    {
        m_Warning->SetLabel(_("IMPORTANT! Read the documentation before changing these settings. It's possible to "
                              "make Sorvandine inoperable if you just randomly change the values. Consider "
                              "yourself warned!"));
        m_Warning->Wrap(event.GetSize().x - OPTIONS_WARNING_MARGIN);
        Layout();
    }
    event.Skip();
}

void CDialogOptions::OnSearch(wxCommandEvent&)
{
    if (m_SettingsGrid && m_Search) CConfig::FilterPropertyGrid(m_SettingsGrid, m_Search->GetValue());
}

wxString CDialogOptions::GetHelpPage() const
{
    wxString page = OPTIONS_HELP_PAGE;
    const Page shown = GetShownPage();
    if (shown != PAGE_COUNT) page += OPTIONS_PAGES[shown].anchor;
    return page;
}

void CDialogOptions::OnHelp(wxCommandEvent&)
{
    // The control window owns the help book: the command goes there with the page in its string.
    wxCommandEvent help(wxEVT_MENU, wxID_HELP);
    help.SetString(GetHelpPage());
    if (m_Services.context) m_Services.context->PostCommand(help);
}

void CDialogOptions::OnReset(wxCommandEvent&)
{
    if (CDialogMessage::AskYesNo(this, _("Do you want to reset all settings?"),
                                 _("This will reset all settings to default values. The default settings are "
                                   "applied immediately. Do you want to continue?")) != wxID_YES)
        return;
    CConfig::ResetSettings();
    if (m_Services.context) m_Services.context->PostCommand(wxCommandEvent(wxEVT_CONTROL_COMMAND, ID_CMD_REFRESH));
    Destroy();
}

void CDialogOptions::OnOK(wxCommandEvent&)
{
    // Once hidden, every step runs to its end: none of them stops the sequence.
    Hide();
    WriteGeneralPage();
    WriteCalendarsPage();
    WriteSkinsPage();
    WriteHotkeysPage();
    CConfig* settings = Settings();
    if (settings && m_SettingsGrid) settings->ReadPropertyGrid(m_SettingsGrid, m_CategoryMap);
    CUtil::SaveWindowGeometry(DIALOG_GEOMETRY_SKIN, OPTIONS_GEOMETRY_NAME, this);
    if (settings) settings->WriteSettings(true);
    // Every OK refreshes, changed or not: the refresh rebuilds the program from the settings.
    if (m_Services.context) m_Services.context->PostCommand(wxCommandEvent(wxEVT_CONTROL_COMMAND, ID_CMD_REFRESH));
    Destroy();
}

void CDialogOptions::OnCancel(wxCommandEvent&)
{
    CUtil::SaveWindowGeometry(DIALOG_GEOMETRY_SKIN, OPTIONS_GEOMETRY_NAME, this);
    Destroy();
}

void CDialogOptions::OnClose(wxCloseEvent&)
{
    CUtil::SaveWindowGeometry(DIALOG_GEOMETRY_SKIN, OPTIONS_GEOMETRY_NAME, this);
    Destroy();
}
