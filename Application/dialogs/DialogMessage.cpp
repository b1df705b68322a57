// Dialogs: the program's message box.
#include "dialogs/DialogMessage.h"
#include "core/MessageFunnel.h"
#include "data/SorvandineExports.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <algorithm>

namespace
{
std::vector<CDialogMessage*> g_openDialogs;
int g_dialogCounter = 0;

wxArtID IconArt(int kind)
{
    switch (kind & MessageStyle::ICON_MASK)
    {
    case wxICON_ERROR: return wxART_ERROR;
    case wxICON_WARNING: return wxART_WARNING;
    case wxICON_QUESTION: return wxART_QUESTION;
    case wxICON_INFORMATION: return wxART_INFORMATION;
    default: return wxArtID();
    }
}
} // namespace

CDialogMessage::CDialogMessage(wxWindow* parent, int id, const wxString& title, const wxPoint& position,
                               const wxSize& size, long style)
    : wxDialog(parent, id, title, position, size, style, wxString::Format(wxS("MessageDialog%i"), g_dialogCounter))
{
    ++g_dialogCounter;
    g_openDialogs.push_back(this);
    m_Counted = true;
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_MessageSizer = new wxBoxSizer(wxVERTICAL);
    m_ButtonSizer = new wxBoxSizer(wxHORIZONTAL);
    top->Add(m_MessageSizer, 1, wxEXPAND | wxALL, 10);
    top->Add(m_ButtonSizer, 0, wxALIGN_RIGHT | wxALL, 10);
    SetSizer(top);
}

CDialogMessage::~CDialogMessage()
{
    if (m_Counted)
    {
        g_openDialogs.erase(std::remove(g_openDialogs.begin(), g_openDialogs.end(), this), g_openDialogs.end());
        if (g_openDialogs.empty()) g_dialogCounter = 0;
    }
}

int CDialogMessage::GetOpenCount() { return static_cast<int>(g_openDialogs.size()); }

void CDialogMessage::AddButton(int id, const wxString& label)
{
    auto* button = new wxButton(this, id, label);
    button->Bind(wxEVT_BUTTON, &CDialogMessage::OnButton, this);
    m_ButtonSizer->Add(button, 0, wxLEFT, 5);
    if (m_ButtonSizer->GetItemCount() == 1) button->SetDefault();
    m_Style |= id == wxID_YES ? wxYES : id == wxID_NO ? wxNO : id == wxID_CANCEL ? wxCANCEL : wxOK;
}

void CDialogMessage::AddMessage(int kind, const wxString& header, const wxString& text)
{
    m_Header = header;
    m_Text = text;
    m_Style |= kind & MessageStyle::ICON_MASK;
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    const wxArtID art = IconArt(kind);
    if (!art.empty())
        row->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(art, wxART_MESSAGE_BOX)), 0, wxRIGHT, 10);
    auto* texts = new wxBoxSizer(wxVERTICAL);
    if (!header.empty())
    {
        auto* headerText = new wxStaticText(this, wxID_ANY, header);
        wxFont bold = headerText->GetFont();
        bold.SetWeight(wxFONTWEIGHT_BOLD);
        headerText->SetFont(bold);
        texts->Add(headerText, 0, wxBOTTOM, 5);
    }
    if (!text.empty()) texts->Add(new wxStaticText(this, wxID_ANY, text));
    row->Add(texts, 1, wxEXPAND);
    m_MessageSizer->Add(row, 1, wxEXPAND);
}

CDialogMessage* CDialogMessage::Create(wxWindow* parent, int style, const wxString& text)
{
    auto* dialog = new CDialogMessage(parent, wxID_ANY, wxS("Sorvandine"));
    dialog->AddMessage(style & MessageStyle::ICON_MASK, text.BeforeFirst('\n'), text.AfterFirst('\n'));
    if (style & wxYES) dialog->AddButton(wxID_YES, _("&Yes"));
    if (style & wxNO) dialog->AddButton(wxID_NO, _("&No"));
    if (style & wxOK) dialog->AddButton(wxID_OK, _("&OK"));
    if (style & wxCANCEL) dialog->AddButton(wxID_CANCEL, _("&Cancel"));
    dialog->GetSizer()->SetSizeHints(dialog);
    return dialog;
}

int CDialogMessage::ShowModal()
{
    MessageRequest request;
    request.kind = m_Kind;
    request.caption = GetTitle();
    request.header = m_Header;
    request.text = m_Text;
    request.style = m_Style;
    return CMessageFunnel::Show(request, false,
                                [this]
                                {
                                    GetSizer()->SetSizeHints(this);
                                    Centre();
                                    return wxDialog::ShowModal();
                                });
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
    GetSizer()->SetSizeHints(this);
    Centre();
    Show();
}

bool CDialogMessage::Destroy()
{
    // The toolkit keeps the last shown top-level window visible until it deletes it.
    Hide();
    return wxDialog::Destroy();
}

void CDialogMessage::OnButton(wxCommandEvent& event)
{
    if (IsModal())
        EndModal(event.GetId());
    else
        Destroy();
}

int CDialogMessage::ShowBox(const wxString& kind, wxWindow* parent, int icon, const wxString& header,
                            const wxString& text)
{
    CDialogMessage dialog(parent, wxID_ANY, wxS("Sorvandine"));
    dialog.m_Kind = kind;
    dialog.AddMessage(icon, header, text);
    if (kind == wxS("askyesno"))
    {
        dialog.AddButton(wxID_YES, _("&Yes"));
        dialog.AddButton(wxID_NO, _("&No"));
    }
    else
        dialog.AddButton(wxID_OK, _("&OK"));
    return dialog.ShowModal();
}

int CDialogMessage::AskYesNo(wxWindow* parent, const wxString& header, const wxString& text)
{
    return ShowBox(wxS("askyesno"), parent, wxICON_QUESTION, header, text);
}

void CDialogMessage::ShowError(wxWindow* parent, const wxString& header, const wxString& text)
{
    ShowBox(wxS("error"), parent, wxICON_ERROR, header, text);
}

void CDialogMessage::ShowWarning(wxWindow* parent, const wxString& header, const wxString& text)
{
    ShowBox(wxS("warning"), parent, wxICON_WARNING, header, text);
}

void CDialogMessage::ShowInformation(wxWindow* parent, const wxString& header, const wxString& text)
{
    ShowBox(wxS("information"), parent, wxICON_INFORMATION, header, text);
}

void CDialogMessage::InstallPresenter()
{
    CMessageFunnel::SetPresenter(
        [](const MessageRequest& request)
        {
            int icon = wxICON_INFORMATION;
            if (request.kind == wxS("askyesno")) icon = wxICON_QUESTION;
            if (request.kind == wxS("error")) icon = wxICON_ERROR;
            if (request.kind == wxS("warning")) icon = wxICON_WARNING;
            return ShowBox(request.kind, nullptr, icon, request.header, request.text);
        });
}

void CDialogMessage::UninstallPresenter() { CMessageFunnel::SetPresenter({}); }

void CDialogMessage::CloseAll()
{
    const std::vector<CDialogMessage*> open = g_openDialogs;
    for (CDialogMessage* dialog : open)
    {
        if (dialog->IsModal())
            dialog->EndModal(wxID_CANCEL);
        else
            dialog->Destroy();
    }
    g_dialogCounter = 0;
}
