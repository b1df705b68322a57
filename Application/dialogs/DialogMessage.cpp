// Dialogs: the program's message box, its placement and the registry of live boxes.
#include "dialogs/DialogMessage.h"
#include "dialogs/DialogPlacement.h"
#include "core/Commands.h"
#include "core/MessageFunnel.h"
#include "dialogs/ResourceImage.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/iconbndl.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <algorithm>
#include <vector>

namespace
{
/// Every box that exists, in the order they were made (GUI thread only). Their number is the open count,
/// and their window names are numbered from the lowest number no live box holds: a box made after
/// another closed out of order never shares a name, and CloseAll reaches every box without looking
/// them up by name.
std::vector<CDialogMessage*> g_Live;
/// The numbers of the window names in use, by box (same order as g_Live).
std::vector<int> g_Numbers;

int LowestFreeNumber()
{
    int number = 0;
    while (std::find(g_Numbers.begin(), g_Numbers.end(), number) != g_Numbers.end()) ++number;
    return number;
}

const wxString& ImageOf(int kind)
{
    static const wxString none;
    switch (kind)
    {
    case wxICON_WARNING: return CResourceImage::ICON_WARNING;
    case wxICON_ERROR: return CResourceImage::ICON_ERROR;
    case wxICON_QUESTION: return CResourceImage::ICON_QUESTION;
    case wxICON_INFORMATION: return CResourceImage::ICON_INFORMATION;
    default: return none;
    }
}

/// The program's window icon, read from the archive once it could be read (empty until then: a box
/// shown before the picture handlers were installed must not leave every later box without it).
const wxIconBundle& ProgramIcon()
{
    static wxIconBundle icons;
    if (icons.IsEmpty())
    {
        const wxImage image = CResourceImage::Load(CResourceImage::PROGRAM_ICON);
        if (image.IsOk())
        {
            wxIcon icon;
            icon.CopyFromBitmap(wxBitmap(image));
            icons.AddIcon(icon);
        }
    }
    return icons;
}

constexpr int BUTTON_BITS = wxYES | wxNO | wxOK | wxCANCEL;
} // namespace

wxBEGIN_EVENT_TABLE(CDialogMessage, wxDialog) EVT_BUTTON(wxID_YES, CDialogMessage::OnYesNo)
    EVT_BUTTON(wxID_NO, CDialogMessage::OnYesNo) EVT_CLOSE(CDialogMessage::OnClose)
        EVT_CHAR_HOOK(CDialogMessage::OnCharHook) EVT_SIZE(CDialogMessage::OnSize) wxEND_EVENT_TABLE()

            CDialogMessage::CDialogMessage(wxWindow* parent, int id, const wxString& title, const wxPoint& position,
                                           const wxSize& size, long style)
    : wxDialog(parent, id, title, position, size, style, wxString::Format(wxS("MessageDialog%i"), LowestFreeNumber())),
      m_Number(LowestFreeNumber())
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    m_Panel =
        new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxS("panel"));
    m_MessageSizer = new wxBoxSizer(wxVERTICAL);
    m_Panel->SetSizer(m_MessageSizer);
    main->Add(m_Panel, 1, wxALL, 0);
    m_ButtonRow = new wxBoxSizer(wxHORIZONTAL);
    main->Add(m_ButtonRow, 0, wxALIGN_CENTER | wxALL, 5);
    if (!ProgramIcon().IsEmpty()) SetIcons(ProgramIcon());
    // A box keeps its own task-bar entry even with a parent: GTK gives dialogs one unless asked not to.
    SetSizer(main);
    Layout();
    Fit();
    // A window manager places a box as it maps it (openbox puts one whose parent is the hidden control
    // window at that window's corner): once mapped, the box goes where Place put it.
    CDialogPlacement::KeepOnShow(this);
    g_Live.push_back(this);
    g_Numbers.push_back(m_Number);
}

CDialogMessage::~CDialogMessage()
{
    const auto at = std::find(g_Live.begin(), g_Live.end(), this);
    if (at == g_Live.end()) return;
    g_Numbers.erase(g_Numbers.begin() + (at - g_Live.begin()));
    g_Live.erase(at);
}

int CDialogMessage::GetOpenCount() { return static_cast<int>(g_Live.size()); }

void CDialogMessage::AddButton(int id, const wxString& label)
{
    auto* button =
        new wxButton(this, id, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, wxS("button"));
    m_ButtonRow->Add(button, 0, wxALL, 5);
    // Enter presses the first button, as in the toolkit's own boxes.
    if (m_ButtonRow->GetItemCount() == 1)
    {
        button->SetDefault();
        button->SetFocus();
    }
    m_Style |= id == wxID_YES ? wxYES : id == wxID_NO ? wxNO : id == wxID_CANCEL ? wxCANCEL : id == wxID_OK ? wxOK : 0;
}

void CDialogMessage::AddMessage(int kind, const wxString& header, const wxString& text)
{
    if (GetSize().GetHeight() > MAX_HEIGHT) return;
    kind &= 0xF00;
    m_Header = header;
    m_Text = text;
    m_Style = (m_Style & ~0xF00L) | kind;

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* icon =
        new wxStaticBitmap(m_Panel, wxID_ANY, wxNullBitmap, wxDefaultPosition, wxDefaultSize, 0, wxS("staticBitmap"));
    row->Add(icon, 0, wxALL, 5);
    SetTitle(CMessageFunnel::TitleFor(kind));
    if (const wxString& entry = ImageOf(kind); !entry.empty())
    {
        const wxImage image = CResourceImage::Load(entry);
        if (image.IsOk()) icon->SetBitmap(wxBitmap(image));
    }

    auto* column = new wxBoxSizer(wxVERTICAL);
    // Texts are shown as given: an "&" is no mnemonic here.
    auto* headerText =
        new wxStaticText(m_Panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, wxS("staticText"));
    wxFont bold = headerText->GetFont();
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    headerText->SetFont(bold);
    headerText->SetLabelText(header);
    column->Add(headerText, 0, wxLEFT | wxRIGHT | wxTOP, 5);
    auto* bodyText =
        new wxStaticText(m_Panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, wxS("staticText"));
    bodyText->SetLabelText(text);
    bodyText->Wrap(WRAP_WIDTH);
    column->Add(bodyText, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    row->Add(column, 1);
    // Each row as tall as it needs: rows sharing the height (proportion 1) would all take the height of
    // the tallest and leave gaps under the short ones.
    m_MessageSizer->Add(row, 0);

    m_Panel->Layout();
    m_MessageSizer->Fit(m_Panel);
    Layout();
    Fit();
}

void CDialogMessage::FillButtons(int style)
{
    if (style & wxYES) AddButton(wxID_YES, _("&Yes"));
    if (style & wxNO) AddButton(wxID_NO, _("&No"));
    if (style & wxOK) AddButton(wxID_OK, _("&OK"));
    if (style & wxCANCEL) AddButton(wxID_CANCEL, _("&Cancel"));
}

CDialogMessage* CDialogMessage::Create(wxWindow* parent, int style, const wxString& text)
{
    auto* box = new CDialogMessage(parent, wxID_ANY, wxEmptyString);
    box->FillButtons(style);
    box->AddMessage(style & 0xF00, text.BeforeFirst('\n'), text.AfterFirst('\n'));
    return box;
}

void CDialogMessage::Place()
{
    // Buttons added after the last message still get their room.
    Layout();
    Fit();
    wxWindow* parent = GetParent();
    if (parent && parent != CCommandTarget::Get())
        CentreOnParent(wxBOTH);
    else
    {
        CentreOnScreen(wxBOTH);
        const int offset = CASCADE_STEP * GetOpenCount();
        Move(GetPosition() + wxPoint(offset, offset));
    }
}

void CDialogMessage::OnSize(wxSizeEvent& event)
{
    // The frame a window manager adds is known only once the box is on screen: a box fitted before
    // that can come out shorter than its rows need. It grows back to them.
    event.Skip();
    if (!IsShown() || !GetSizer()) return;
    const wxSize need = GetSizer()->GetMinSize();
    const wxSize have = GetClientSize();
    if (have.x < need.x || have.y < need.y) CallAfter([this, need] { SetClientSize(need); });
}

int CDialogMessage::RunModal()
{
    Place();
    return wxDialog::ShowModal();
}

int CDialogMessage::ShowModal()
{
    MessageRequest request;
    request.kind = m_Kind;
    request.caption = GetTitle();
    request.header = m_Header;
    request.text = m_Text;
    request.style = m_Style;
    return CMessageFunnel::Show(request, false, [this] { return RunModal(); });
}

void CDialogMessage::ShowModeless()
{
    MessageRequest request;
    request.kind = wxS("modeless");
    request.caption = GetTitle();
    request.header = m_Header;
    request.text = m_Text;
    request.style = m_Style;
    CMessageFunnel::Notify(request);
    Place();
    Show();
}

bool CDialogMessage::Destroy()
{
    // The toolkit keeps the last shown top-level window on screen until it deletes it.
    Hide();
    return wxDialog::Destroy();
}

void CDialogMessage::OnYesNo(wxCommandEvent& event) { EndDialog(event.GetId()); }

void CDialogMessage::OnClose(wxCloseEvent&)
{
    // Whatever buttons the box has, closing it is a cancel (the toolkit would press OK in a box without
    // a Cancel button).
    EndDialog(wxID_CANCEL);
}

void CDialogMessage::OnCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers())
        EndDialog(wxID_CANCEL);
    else
        event.Skip();
}

int CDialogMessage::ShowBox(const wxString& kind, wxWindow* parent, int style, const wxString& header,
                            const wxString& text)
{
    CDialogMessage box(parent, wxID_ANY, wxEmptyString);
    box.m_Kind = kind;
    box.FillButtons(style);
    box.AddMessage(style & 0xF00, header, text);
    return box.ShowModal();
}

void CDialogMessage::ShowWarning(wxWindow* parent, const wxString& header, const wxString& text)
{
    ShowBox(wxS("warning"), parent, wxOK | wxICON_WARNING, header, text);
}

void CDialogMessage::ShowError(wxWindow* parent, const wxString& header, const wxString& text)
{
    ShowBox(wxS("error"), parent, wxOK | wxICON_ERROR, header, text);
}

void CDialogMessage::ShowInformation(wxWindow* parent, const wxString& header, const wxString& text)
{
    ShowBox(wxS("information"), parent, wxOK | wxICON_INFORMATION, header, text);
}

int CDialogMessage::AskYesNo(wxWindow* parent, const wxString& header, const wxString& text)
{
    return ShowBox(wxS("askyesno"), parent, wxYES | wxNO | wxICON_QUESTION, header, text);
}

int CDialogMessage::AskOkCancel(wxWindow* parent, const wxString& header, const wxString& text)
{
    return ShowBox(wxS("askokcancel"), parent, wxOK | wxCANCEL | wxICON_INFORMATION, header, text);
}

void CDialogMessage::InstallPresenter()
{
    CMessageFunnel::SetPresenter(
        [](const MessageRequest& request, wxWindow* parent)
        {
            CDialogMessage box(parent, wxID_ANY, wxEmptyString);
            box.m_Kind = request.kind;
            box.FillButtons(static_cast<int>(request.style & BUTTON_BITS));
            box.AddMessage(static_cast<int>(request.style & 0xF00), request.header, request.text);
            return box.RunModal();
        });
}

void CDialogMessage::UninstallPresenter() { CMessageFunnel::SetPresenter({}); }

void CDialogMessage::CloseAll()
{
    // Innermost first: a modal box opened from another's loop ends before the one below it.
    const std::vector<CDialogMessage*> live = g_Live;
    for (auto it = live.rbegin(); it != live.rend(); ++it)
    {
        CDialogMessage* box = *it;
        if (std::find(g_Live.begin(), g_Live.end(), box) == g_Live.end()) continue;
        if (box->IsModal())
            box->EndModal(wxID_CANCEL);
        else if (!wxTheApp || !wxTheApp->IsScheduledForDestruction(box))
            box->Destroy();
    }
}
