// Test support: the program as the tests start it. Its questions are answered from
// SORVANDINE2_TEST_ANSWERS ("yes,no,ok,cancel" or numbers, used in order) when that is set, and every
// message is recorded, one line each, in the file SORVANDINE2_TEST_MESSAGES names. The rest is the program
// itself.
#include "app/ProgramEntry.h"
#include "core/MessageFunnel.h"

#include <wx/ffile.h>
#include <wx/tokenzr.h>

#include <cstdlib>

namespace
{
wxString OneLine(wxString text)
{
    text.Replace(wxS("\\"), wxS("\\\\"));
    text.Replace(wxS("\n"), wxS("\\n"));
    text.Replace(wxS("\t"), wxS("\\t"));
    return text;
}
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
    return RunProgram(argc, argv);
}
