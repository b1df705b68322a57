// Application core: the one funnel every message box and question of the program passes through.
// In normal runs it shows the real dialog; whoever drives the program (a test) can answer instead, from
// a responder or a list of answers, and record every message.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>
#include <functional>

/// The caption of the program's own message boxes.
inline const wxString MESSAGE_CAPTION = wxS("Sorvandine");

struct MessageRequest
{
    wxString kind;    ///< "messagebox" (the toolkit's box), "askyesno", "error", "warning", "information", "dialog"
    wxString caption; ///< window caption
    wxString header;  ///< header line (program dialogs) or empty
    wxString text;    ///< body text
    long style = 0;   ///< toolkit style bits (wxOK, wxYES_NO, icons)
};

class CMessageFunnel
{
public:
    using Responder = std::function<int(const MessageRequest&)>;

    /// Asks the responder if one is set, else answers from the scripted answers once they are set, else
    /// shows the real dialog through show; then tells the recorder. toolkitCodes: answer with
    /// wxYES/wxNO/wxOK/wxCANCEL instead of wxID_* ids.
    static int Show(const MessageRequest& request, bool toolkitCodes, const std::function<int()>& show);

    /// From now on questions are answered without any dialog by these words, in order ("yes", "no",
    /// "ok", "cancel" or numbers); once they are used up, by the first button, as Enter would.
    static void SetScriptedAnswers(const wxArrayString& words);
    /// Questions show their dialogs again.
    static void EndScriptedAnswers();
    /// Sets (or with an empty function clears) what is told of every message and its answer (0 for a
    /// message that needs none); returns the previous one.
    using Recorder = std::function<void(const MessageRequest&, int answer)>;
    static Recorder SetRecorder(Recorder recorder);

    /// Records a message that needs no answer (a modeless box): the responder sees it too.
    static void Notify(const MessageRequest& request);

    /// Sets (or with an empty function clears) the responder; returns the previous one.
    static Responder SetResponder(Responder responder);

    /// Shows the program's own message box for code below the dialogs: an "askyesno" question
    /// (wxID_YES or wxID_NO), an "error", "warning" or "information" box (wxID_OK). The dialogs
    /// install the presenter that shows it (SetPresenter); until then the toolkit's box stands in.
    static int Present(const MessageRequest& request);
    /// Shorthands of Present.
    static int AskYesNo(const wxString& header, const wxString& text);
    static void ShowError(const wxString& header, const wxString& text);
    static void ShowWarning(const wxString& header, const wxString& text);

    /// Sets (or with an empty function clears) what Present shows; returns the previous one.
    using Presenter = std::function<int(const MessageRequest&)>;
    static Presenter SetPresenter(Presenter presenter);

    /// The toolkit's plain message box (wxMessageBox) through the funnel.
    static int MessageBox(const wxString& text, const wxString& caption, long style, class wxWindow* parent = nullptr);
};
