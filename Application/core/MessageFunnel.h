// Application core: the one funnel every message box and question of the program passes through.
// In normal runs it shows the real dialog; whoever drives the program (a test) can answer instead, from
// a responder or a list of answers, and record every message.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>
#include <functional>

class wxWindow;

/// What every message box's title ends with; the kind's word comes before it.
inline const wxString MESSAGE_TITLE_SUFFIX = wxS(" .:. Sorvandine2");

struct MessageRequest
{
    /// "messagebox" (a plain text with style bits, answered with wxYES/wxNO/wxOK/wxCANCEL),
    /// "askyesno", "askokcancel", "error", "warning", "information", "dialog" (a box filled by its
    /// caller), "modeless" (shown without waiting)
    wxString kind;
    wxString caption; ///< window title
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
    /// (wxID_YES or wxID_NO), an "error", "warning" or "information" box (wxID_OK); its buttons are
    /// the style's button bits. The dialogs install the presenter that shows it (SetPresenter); until
    /// then (a process without the dialogs) the toolkit's box stands in.
    static int Present(const MessageRequest& request, wxWindow* parent = nullptr);
    /// Shorthands of Present.
    static int AskYesNo(const wxString& header, const wxString& text);
    static void ShowError(const wxString& header, const wxString& text);
    static void ShowWarning(const wxString& header, const wxString& text);

    /// What Present and MessageBox show: the box of the request (buttons by its style bits, the kind
    /// style & 0xF00, its header and text) with the given parent, run modally; the id of the button
    /// that ended it (wxID_OK, wxID_CANCEL, wxID_YES, wxID_NO). It is not asked through the funnel again.
    using Presenter = std::function<int(const MessageRequest&, wxWindow* parent)>;
    /// Sets (or with an empty function clears) what Present shows; returns the previous one.
    static Presenter SetPresenter(Presenter presenter);

    /// A message in the manner of the toolkit's wxMessageBox, shown by the program's box: the text up to
    /// its first "\n" is the header, the rest the body; the style's button bits choose the buttons (OK
    /// when it names none) and style & 0xF00 the kind. Answers wxYES, wxNO, wxOK or wxCANCEL.
    static int MessageBox(const wxString& text, long style, wxWindow* parent = nullptr);

    /// The title of a box of that kind (style & 0xF00): the translated "Warning", "Error", "Question" or
    /// "Information" followed by MESSAGE_TITLE_SUFFIX; the suffix alone for any other kind.
    static wxString TitleFor(int kind);
};
