// Test support: the program as the tests start it. Its questions are answered from
// SORVANDINE2_TEST_ANSWERS ("yes,no,ok,cancel" or numbers, used in order) when that is set, and every
// message is recorded, one line each, in the file SORVANDINE2_TEST_MESSAGES names. With
// SORVANDINE2_TEST_OPTIONS_PAGE set to "calendars", the options dialog shows its Calendars page as soon as
// it is shown. The rest is the program itself.
#include "app/ProgramEntry.h"
#include "core/MessageFunnel.h"
#include "dialogs/DialogOptions.h"

#include <wx/eventfilter.h>

#include <wx/ffile.h>
#include <wx/tokenzr.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
wxString OneLine(wxString text)
{
    text.Replace(wxS("\\"), wxS("\\\\"));
    text.Replace(wxS("\n"), wxS("\\n"));
    text.Replace(wxS("\t"), wxS("\\t"));
    return text;
}
/// Shows a page of the options dialog when the dialog is shown, as its page button would.
class OptionsPageFilter : public wxEventFilter
{
public:
    explicit OptionsPageFilter(CDialogOptions::Page page) : m_Page(page) { wxEvtHandler::AddFilter(this); }
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_SHOW && static_cast<wxShowEvent&>(event).IsShown())
            if (auto* dialog = dynamic_cast<CDialogOptions*>(event.GetEventObject()))
                dialog->CallAfter([dialog, page = m_Page] { dialog->ShowPage(page); });
        return Event_Skip;
    }

private:
    CDialogOptions::Page m_Page;
};
} // namespace

int main(int argc, char** argv)
{
    if (const char* answers = std::getenv("SORVANDINE2_TEST_ANSWERS"))
        CMessageFunnel::SetScriptedAnswers(wxStringTokenize(wxString::FromUTF8(answers), wxS(","), wxTOKEN_STRTOK));
    if (const char* messages = std::getenv("SORVANDINE2_TEST_MESSAGES"); messages && *messages)
    {
        const wxString path = wxString::FromUTF8(messages);
        CMessageFunnel::SetRecorder(
            [path](const MessageRequest& request, int answer)
            {
                wxFFile file(path, wxS("a"));
                if (!file.IsOpened()) return;
                file.Write(wxString::Format(wxS("%s\t%s\t%s\t%s\t%d\n"), request.kind, OneLine(request.caption),
                                            OneLine(request.header), OneLine(request.text), answer),
                           wxConvUTF8);
            });
    }
    std::unique_ptr<OptionsPageFilter> pageFilter;
    if (const char* page = std::getenv("SORVANDINE2_TEST_OPTIONS_PAGE"); page && std::string(page) == "calendars")
        pageFilter = std::make_unique<OptionsPageFilter>(CDialogOptions::PAGE_CALENDARS);
    const int status = RunProgram(argc, argv);
    if (pageFilter) wxEvtHandler::RemoveFilter(pageFilter.get());
    return status;
}
