// Dialogs: CDialogMessage, the program's message box (header, text, icon and buttons).
#pragma once

#include <wx/dialog.h>
#include <vector>

class wxBoxSizer;

class CDialogMessage : public wxDialog
{
public:
    CDialogMessage(wxWindow* parent, int id, const wxString& title, const wxPoint& position = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);
    ~CDialogMessage() override;

    /// A new box, not yet shown: text up to the first "\n" is the header, the rest the body; wxYES,
    /// wxNO, wxOK and wxCANCEL choose the buttons, style & MessageStyle::ICON_MASK the icon.
    static CDialogMessage* Create(wxWindow* parent, int style, const wxString& text);

    void AddButton(int id, const wxString& label);
    void AddMessage(int kind, const wxString& header, const wxString& text);
    /// Modal; the id of the button pressed. Goes through the message funnel.
    int ShowModal() override;
    /// Shows the box without waiting; the funnel records it.
    void ShowModeless();
    /// Hides the box at once and has the toolkit delete it in idle time: a box on its way out never
    /// counts as shown.
    bool Destroy() override;

    /// Modal question with "&Yes" and "&No"; wxID_YES or wxID_NO. A null parent is allowed.
    static int AskYesNo(wxWindow* parent, const wxString& header, const wxString& text);
    static void ShowError(wxWindow* parent, const wxString& header, const wxString& text);
    static void ShowWarning(wxWindow* parent, const wxString& header, const wxString& text);
    static void ShowInformation(wxWindow* parent, const wxString& header, const wxString& text);

    /// Ends every open message dialog: a modal one with wxID_CANCEL, a modeless one is destroyed.
    static void CloseAll();

    static int GetOpenCount();

    /// Makes this box the one the message funnel presents for code below the dialogs
    /// (CMessageFunnel::Present); Uninstall returns to the toolkit's box.
    static void InstallPresenter();
    static void UninstallPresenter();

private:
    static int ShowBox(const wxString& kind, wxWindow* parent, int icon, const wxString& header, const wxString& text);
    void OnButton(wxCommandEvent& event);

    wxBoxSizer* m_MessageSizer = nullptr;
    wxBoxSizer* m_ButtonSizer = nullptr;
    wxString m_Kind = wxS("dialog");
    wxString m_Header;
    wxString m_Text;
    long m_Style = 0;
    bool m_Counted = false;
};
