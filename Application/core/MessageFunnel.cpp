// Application core: the message funnel with its test responder and scripted answers.
#include "core/MessageFunnel.h"
#include "core/Log.h"

#include <wx/msgdlg.h>

#include <mutex>

namespace
{
std::mutex g_funnelLock;
CMessageFunnel::Responder g_responder;
CMessageFunnel::Presenter g_presenter;
CMessageFunnel::Recorder g_recorder;
bool g_scripted = false;
wxArrayString g_scriptAnswers;
size_t g_nextAnswer = 0;

bool WantsYesNo(const MessageRequest& request) { return request.kind == wxS("askyesno") || (request.style & wxYES_NO); }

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
        LogDebug(wxS("Message \"%s\" waits for an answer"),
                 request.header.empty() ? request.text : wxString(request.header));
        answer = show();
    }
    LogDebug(wxS("Message \"%s\" answered with %d"), request.header.empty() ? request.text : wxString(request.header),
             answer);
    Record(request, answer);
    return answer;
}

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

int CMessageFunnel::Present(const MessageRequest& request)
{
    Presenter presenter;
    {
        std::lock_guard<std::mutex> guard(g_funnelLock);
        presenter = g_presenter;
    }
    if (presenter) return presenter(request);
    // No program dialogs in this process: the toolkit's box, answered with the same ids.
    const bool question = WantsYesNo(request);
    long style = question ? wxYES_NO | wxICON_QUESTION : wxOK;
    if (request.kind == wxS("error")) style |= wxICON_ERROR;
    if (request.kind == wxS("warning")) style |= wxICON_WARNING;
    if (request.kind == wxS("information")) style |= wxICON_INFORMATION;
    const wxString text = request.header.empty() ? request.text : request.header + wxS("\n\n") + request.text;
    return Show(request, false,
                [&]
                {
                    const int answer = wxMessageBox(text, request.caption, style);
                    return answer == wxYES ? wxID_YES : answer == wxNO ? wxID_NO : wxID_OK;
                });
}

int CMessageFunnel::AskYesNo(const wxString& header, const wxString& text)
{
    MessageRequest request;
    request.kind = wxS("askyesno");
    request.caption = wxS("Sorvandine");
    request.header = header;
    request.text = text;
    request.style = wxYES_NO | wxICON_QUESTION;
    return Present(request);
}

namespace
{
void PresentBox(const wxChar* kind, long icon, const wxString& header, const wxString& text)
{
    MessageRequest request;
    request.kind = kind;
    request.caption = wxS("Sorvandine");
    request.header = header;
    request.text = text;
    request.style = wxOK | icon;
    CMessageFunnel::Present(request);
}
} // namespace

void CMessageFunnel::ShowError(const wxString& header, const wxString& text)
{
    PresentBox(wxS("error"), wxICON_ERROR, header, text);
}

void CMessageFunnel::ShowWarning(const wxString& header, const wxString& text)
{
    PresentBox(wxS("warning"), wxICON_WARNING, header, text);
}

int CMessageFunnel::MessageBox(const wxString& text, const wxString& caption, long style, wxWindow* parent)
{
    MessageRequest request;
    request.kind = wxS("messagebox");
    request.caption = caption;
    request.text = text;
    request.style = style;
    return Show(request, true, [&] { return wxMessageBox(text, caption, style, parent); });
}
