// Dialogs: CDialogMessage, the program's message box: rows of an icon, a bold header and a wrapped text
// above a centred row of buttons. It serves the whole program and the plug-ins (Sorvandine_Message).
#pragma once

#include <wx/dialog.h>

class wxBoxSizer;
class wxPanel;

class CDialogMessage : public wxDialog
{
public:
    /// Rows stop being added once the box is taller than this (the row added last may pass it).
    static constexpr int MAX_HEIGHT = 800;
    /// Width at which a message's body text wraps.
    static constexpr int WRAP_WIDTH = 280;
    /// How far each open box moves a box without a parent of its own right and down from the centre.
    static constexpr int CASCADE_STEP = 20;

    /// An empty box named "MessageDialog<n>", n the lowest number no live box holds (the open count
    /// while boxes close in the order they opened). Callers pass id -1, an empty title and
    /// wxDEFAULT_DIALOG_STYLE; AddMessage sets the title.
    CDialogMessage(wxWindow* parent, int id, const wxString& title, const wxPoint& position = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);
    ~CDialogMessage() override;

    /// A new box on the heap, filled but not shown; the caller shows and deletes it. The text up to its
    /// first "\n" is the header, the rest the body (a text without one is all header); the buttons are
    /// the style's bits in the order Yes, No, OK, Cancel; the kind is style & 0xF00.
    static CDialogMessage* Create(wxWindow* parent, int style, const wxString& text);

    /// Appends a button to the centred row. Only the ids wxID_OK, wxID_CANCEL, wxID_YES and wxID_NO end
    /// the box; the first button is the default one.
    void AddButton(int id, const wxString& label);
    /// Appends a row (icon of the kind, bold header, body wrapped at WRAP_WIDTH) and sets the title from
    /// the kind. Dropped, without a report, when the box is already taller than MAX_HEIGHT.
    void AddMessage(int kind, const wxString& header, const wxString& text);
    /// Places the box (centred on a parent other than the control window, else the screen's centre moved
    /// CASCADE_STEP per open box), runs it modally (through the message funnel, so a test or a scripted
    /// run can answer) and returns the id that ended it; the close box and Escape give wxID_CANCEL.
    int ShowModal() override;
    /// Places and shows the box without waiting (the funnel records it); OK and Cancel then hide it.
    void ShowModeless();
    /// Hides the box at once and has the toolkit delete it when idle.
    bool Destroy() override;

    /// Modal "&OK" box with the warning icon.
    static void ShowWarning(wxWindow* parent, const wxString& header, const wxString& text);
    /// Modal "&OK" box with the error icon.
    static void ShowError(wxWindow* parent, const wxString& header, const wxString& text);
    /// Modal "&OK" box with the information icon.
    static void ShowInformation(wxWindow* parent, const wxString& header, const wxString& text);
    /// Modal question with "&Yes" and "&No": wxID_YES, wxID_NO (or wxID_CANCEL when closed).
    static int AskYesNo(wxWindow* parent, const wxString& header, const wxString& text);
    /// Modal "&OK" / "&Cancel" box with the information icon: wxID_OK or wxID_CANCEL.
    static int AskOkCancel(wxWindow* parent, const wxString& header, const wxString& text);

    /// Ends every live box: a modal one with wxID_CANCEL, a modeless one is destroyed.
    static void CloseAll();
    /// How many boxes exist (shown or not).
    static int GetOpenCount();

    /// Makes this box the one the message funnel presents for code below the dialogs
    /// (CMessageFunnel::Present, CMessageFunnel::MessageBox); Uninstall returns to the toolkit's box.
    static void InstallPresenter();
    static void UninstallPresenter();

private:
    /// The box's kind for the message funnel's records ("dialog" unless a convenience function sets it).
    static int ShowBox(const wxString& kind, wxWindow* parent, int style, const wxString& header, const wxString& text);
    void FillButtons(int style);
    void Place();
    int RunModal();
    void OnYesNo(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnSize(wxSizeEvent& event);

    wxPanel* m_Panel = nullptr;
    wxBoxSizer* m_MessageSizer = nullptr;
    wxBoxSizer* m_ButtonRow = nullptr;
    wxString m_Kind = wxS("dialog");
    wxString m_Header; ///< of the row added last, for the funnel's records
    wxString m_Text;
    long m_Style = 0; ///< button bits and the last kind, for the funnel's records
    int m_Number = 0; ///< the number of the window name

    wxDECLARE_EVENT_TABLE();
};
