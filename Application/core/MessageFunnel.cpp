// Application core: the message funnel with its test responder and scripted answers.
#include "core/MessageFunnel.h"
#include "core/Log.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>

#include <mutex>

namespace
{
// Gives each message an answer from a responder, a list of scripted words or a real dialog, in
// that order of preference, then reports request and answer to a recorder. The shorthand calls
// build a request and pass it through Present, while MessageBox builds its own; both end in Show
// with a callback that opens the dialog. All state is process-wide and guarded by this one lock.
// Callbacks are copied out under it and run after its release, because the mutex is not recursive
// and a callback may enter the funnel again or block in a modal dialog.
std::mutex g_funnelLock;
CMessageFunnel::Responder g_responder;
CMessageFunnel::Presenter g_presenter;
CMessageFunnel::Recorder g_recorder;
// Kept apart from the list, since an empty or exhausted list still answers questions without a
// dialog.
bool g_scripted = false;
wxArrayString g_scriptAnswers;
size_t g_nextAnswer = 0;

// Either button bit is enough, because wxYES_NO is wxYES and wxNO combined.
bool WantsYesNo(const MessageRequest& request) { return request.kind == wxS("askyesno") || (request.style & wxYES_NO); }

// A number is returned as it stands, whichever code family is asked for. Words ignore case, so
// "Yes" gives wxYES for MessageBox and wxID_YES for Present; an unknown word counts as OK.
int WordToCode(const wxString& word, bool toolkitCodes)
{
    long number;
    if (word.ToLong(&number)) return static_cast<int>(number);
    const wxString w = word.Lower();
    if (w == wxS("yes")) return toolkitCodes ? wxYES : wxID_YES;
    if (w == wxS("no")) return toolkitCodes ? wxNO : wxID_NO;
    if (w == wxS("cancel")) return toolkitCodes ? wxCANCEL : wxID_CANCEL;
    return toolkitCodes ? wxOK : wxID_OK;
}

void Record(const MessageRequest& request, int answer)
{
    CMessageFunnel::Recorder recorder;
    {
        std::lock_guard<std::mutex> guard(g_funnelLock);
        recorder = g_recorder;
    }
    if (recorder) recorder(request, answer);
}
} // namespace

// Starts again at the first word, dropping what was left of an earlier script.
void CMessageFunnel::SetScriptedAnswers(const wxArrayString& words)
{
    std::lock_guard<std::mutex> guard(g_funnelLock);
    g_scripted = true;
    g_scriptAnswers = words;
    g_nextAnswer = 0;
}

void CMessageFunnel::EndScriptedAnswers()
{
    std::lock_guard<std::mutex> guard(g_funnelLock);
    g_scripted = false;
    g_scriptAnswers.clear();
    g_nextAnswer = 0;
}

CMessageFunnel::Recorder CMessageFunnel::SetRecorder(Recorder recorder)
{
    std::lock_guard<std::mutex> guard(g_funnelLock);
    Recorder previous = std::move(g_recorder);
    g_recorder = std::move(recorder);
    return previous;
}

// A call already under way on another thread holds its own copy, so the old responder may still
// run after this returns; whatever it captured must live that long.
CMessageFunnel::Responder CMessageFunnel::SetResponder(Responder responder)
{
    std::lock_guard<std::mutex> guard(g_funnelLock);
    Responder previous = std::move(g_responder);
    g_responder = std::move(responder);
    return previous;
}

int CMessageFunnel::Show(const MessageRequest& request, bool toolkitCodes, const std::function<int()>& show)
{
    Responder responder;
    bool scripted = false;
    wxString scriptedWord;
    {
        std::lock_guard<std::mutex> guard(g_funnelLock);
        responder = g_responder;
        scripted = g_scripted;
        // Reading and advancing happen under one lock, so two threads never get the same word.
        if (scripted && g_nextAnswer < g_scriptAnswers.size()) scriptedWord = g_scriptAnswers[g_nextAnswer++];
    }

    int answer;
    if (responder)
        answer = responder(request);
    else if (scripted)
        // An exhausted script presses the first button, as Enter would.
        answer = WordToCode(
            scriptedWord.empty() ? wxString(WantsYesNo(request) ? wxS("yes") : wxS("ok")) : scriptedWord, toolkitCodes);
    else
    {
        // Logged before the dialog blocks, so the log shows what the program is waiting for.
        LogDebug(wxS("Message \"%s\" waits for an answer"),
                 request.header.empty() ? request.text : wxString(request.header));
        answer = show();
    }
    LogDebug(wxS("Message \"%s\" answered with %d"), request.header.empty() ? request.text : wxString(request.header),
             answer);
    Record(request, answer);
    return answer;
}

// The responder's return value is dropped and the recorder is told 0. No scripted word is used up,
// so modeless boxes do not shift the answers meant for questions.
void CMessageFunnel::Notify(const MessageRequest& request)
{
    Responder responder;
    {
        std::lock_guard<std::mutex> guard(g_funnelLock);
        responder = g_responder;
    }
    if (responder) responder(request);
    Record(request, 0);
}

CMessageFunnel::Presenter CMessageFunnel::SetPresenter(Presenter presenter)
{
    std::lock_guard<std::mutex> guard(g_funnelLock);
    Presenter previous = std::move(g_presenter);
    g_presenter = std::move(presenter);
    return previous;
}

wxString CMessageFunnel::TitleFor(int kind)
{
    // Each icon is one bit of this mask, so a style with two icons, or none, gets the bare suffix.
    switch (kind & 0xF00)
    {
    case wxICON_WARNING: return _("Warning") + MESSAGE_TITLE_SUFFIX;
    case wxICON_ERROR: return _("Error") + MESSAGE_TITLE_SUFFIX;
    case wxICON_QUESTION: return _("Question") + MESSAGE_TITLE_SUFFIX;
    case wxICON_INFORMATION: return _("Information") + MESSAGE_TITLE_SUFFIX;
    default: return MESSAGE_TITLE_SUFFIX;
    }
}

namespace
{
/// The toolkit's box, for a process without the program's dialogs: header and text as one text.
int ToolkitBox(const MessageRequest& request, wxWindow* parent)
{
    const wxString text = request.header.empty() ? request.text
                          : request.text.empty() ? request.header
                                                 : request.header + wxS("\n\n") + request.text;
    const int answer = wxMessageBox(text, request.caption, request.style, parent);
    // Translated to ids so that this box and an installed presenter answer alike.
    return answer == wxYES ? wxID_YES : answer == wxNO ? wxID_NO : answer == wxCANCEL ? wxID_CANCEL : wxID_OK;
}

int ToToolkitCode(int id)
{
    return id == wxID_YES ? wxYES : id == wxID_NO ? wxNO : id == wxID_CANCEL ? wxCANCEL : wxOK;
}
} // namespace

int CMessageFunnel::Present(const MessageRequest& request, wxWindow* parent)
{
    Presenter presenter;
    {
        std::lock_guard<std::mutex> guard(g_funnelLock);
        presenter = g_presenter;
    }
    // Capturing by reference works because Show calls the function, if at all, before it returns.
    return Show(request, false, [&] { return presenter ? presenter(request, parent) : ToolkitBox(request, parent); });
}

namespace
{
int PresentBox(const wxChar* kind, long style, const wxString& header, const wxString& text)
{
    MessageRequest request;
    request.kind = kind;
    request.caption = CMessageFunnel::TitleFor(static_cast<int>(style));
    request.header = header;
    request.text = text;
    request.style = style;
    return CMessageFunnel::Present(request);
}
} // namespace

// A responder's answer or a scripted number comes back unchecked, so the result is not limited to
// the two button ids.
int CMessageFunnel::AskYesNo(const wxString& header, const wxString& text)
{
    return PresentBox(wxS("askyesno"), wxYES_NO | wxICON_QUESTION, header, text);
}

void CMessageFunnel::ShowError(const wxString& header, const wxString& text)
{
    PresentBox(wxS("error"), wxOK | wxICON_ERROR, header, text);
}

void CMessageFunnel::ShowWarning(const wxString& header, const wxString& text)
{
    PresentBox(wxS("warning"), wxOK | wxICON_WARNING, header, text);
}

// "Delete?\n\nThis cannot be undone." becomes the header "Delete?" and the body "This cannot be
// undone."; a text without a line break is all header.
int CMessageFunnel::MessageBox(const wxString& text, long style, wxWindow* parent)
{
    // The toolkit's box shows OK when the style names no button; the program's box would show none.
    if (!(style & (wxYES | wxNO | wxOK | wxCANCEL))) style |= wxOK;
    MessageRequest request;
    request.kind = wxS("messagebox");
    request.caption = TitleFor(static_cast<int>(style));
    request.header = text.BeforeFirst('\n');
    // A blank line after the first one separates it from the rest, as the header's own row does here.
    request.text = text.AfterFirst('\n');
    while (request.text.StartsWith(wxS("\n"))) request.text.erase(0, 1);
    request.style = style;
    Presenter presenter;
    {
        std::lock_guard<std::mutex> guard(g_funnelLock);
        presenter = g_presenter;
    }
    // Only the dialog's id is translated here. Scripted words are turned into toolkit codes by
    // Show, and a responder must itself return wxYES, wxNO, wxOK or wxCANCEL for this kind.
    return Show(request, true,
                [&] { return ToToolkitCode(presenter ? presenter(request, parent) : ToolkitBox(request, parent)); });
}
