// Tests of the application core: the message funnel's scripted answers and its record of messages.
#include "core/MessageFunnel.h"

#include <gtest/gtest.h>
#include <wx/msgdlg.h>

#include <string>
#include <vector>

namespace
{
// Only kind, header and style vary between the tests. The header also serves as the label by which
// a recorded message is recognised.
MessageRequest Request(const wxChar* kind, const wxChar* header, long style)
{
    MessageRequest request;
    request.kind = kind;
    request.caption = CMessageFunnel::TitleFor(0);
    request.header = header;
    request.text = wxS("body");
    request.style = style;
    return request;
}

/// Scripted answers and a recorder for the scope; the funnel is as before afterwards.
struct ScopedScript
{
    explicit ScopedScript(const wxArrayString& words)
    {
        CMessageFunnel::SetScriptedAnswers(words);
        // The recorder holds a pointer to this object, so the object must stay in place until the
        // destructor puts the previous recorder back. Each entry reads "header=answer", for
        // example "number=7".
        previous = CMessageFunnel::SetRecorder(
            [this](const MessageRequest& request, int answer)
            { recorded.push_back(request.header.ToStdString() + "=" + std::to_string(answer)); });
    }
    ~ScopedScript()
    {
        CMessageFunnel::EndScriptedAnswers();
        CMessageFunnel::SetRecorder(previous);
    }
    CMessageFunnel::Recorder previous;
    std::vector<std::string> recorded;
};
} // namespace

TEST(MessageFunnel, ScriptedAnswersAreUsedInOrderThenTheFirstButtonAndEveryMessageIsRecorded)
{
    wxArrayString words;
    // The mixed case is deliberate: "CANCEL" has to work like a lower-case word, while "7" is
    // returned as the number itself.
    for (const wxChar* word : {wxS("no"), wxS("CANCEL"), wxS("7"), wxS("yes")}) words.Add(word);
    ScopedScript script(words);
    // Stands in for the real dialog: being called at all fails the test, and -1 matches none of
    // the expected answers.
    const auto noDialog = []
    {
        ADD_FAILURE() << "a scripted run shows no dialog";
        return -1;
    };

    // The flag toolkitCodes selects the family of the result: "yes" gives wxYES when it is true,
    // while "no" gives wxID_NO when it is false. The rows must keep their order, as each of the
    // first four uses up one word.
    const struct
    {
        const wxChar* kind;
        const wxChar* header;
        long style;
        bool toolkitCodes;
        int expected;
    } cases[] = {
        {wxS("askyesno"), wxS("first"), wxYES_NO, false, wxID_NO},
        {wxS("messagebox"), wxS("second"), wxOK | wxCANCEL, true, wxCANCEL},
        {wxS("dialog"), wxS("number"), wxOK, false, 7},
        {wxS("messagebox"), wxS("last word"), wxYES_NO, true, wxYES},
        // The script is used up: Enter presses the first button.
        {wxS("askyesno"), wxS("question"), wxYES_NO, false, wxID_YES},
        {wxS("error"), wxS("plain"), wxOK, false, wxID_OK},
        {wxS("messagebox"), wxS("toolkit"), wxOK, true, wxOK},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CMessageFunnel::Show(Request(c.kind, c.header, c.style), c.toolkitCodes, noDialog), c.expected)
            << wxString(c.header).ToStdString();
    // Notify returns no answer to check, yet it is recorded too, with 0 as its answer.
    CMessageFunnel::Notify(Request(wxS("information"), wxS("note"), wxOK));

    EXPECT_EQ(script.recorded, (std::vector<std::string>{
                                   "first=" + std::to_string(wxID_NO), "second=" + std::to_string(wxCANCEL), "number=7",
                                   "last word=" + std::to_string(wxYES), "question=" + std::to_string(wxID_YES),
                                   "plain=" + std::to_string(wxID_OK), "toolkit=" + std::to_string(wxOK), "note=0"}));
}

TEST(MessageFunnel, AResponderAnswersBeforeTheScriptAndWithoutEitherTheDialogShows)
{
    wxArrayString words;
    // This word stays available while the responder answers, so getting 42 instead of wxID_NO
    // shows that the responder goes first.
    words.Add(wxS("no"));
    {
        ScopedScript script(words);
        const auto previous = CMessageFunnel::SetResponder([](const MessageRequest&) { return 42; });
        EXPECT_EQ(CMessageFunnel::Show(Request(wxS("askyesno"), wxS("asked"), wxYES_NO), false, [] { return -1; }), 42);
        // The responder is not covered by ScopedScript and has to be put back by hand, or it would
        // also answer the second Show.
        CMessageFunnel::SetResponder(previous);
        EXPECT_EQ(script.recorded, std::vector<std::string>{"asked=42"});
    }
    // The dialog returns wxID_NO, the same value the leftover "no" would give, so the result alone
    // cannot tell them apart; the counter proves that the dialog really ran.
    int shown = 0;
    EXPECT_EQ(CMessageFunnel::Show(Request(wxS("askyesno"), wxS("real"), wxYES_NO), false,
                                   [&shown]
                                   {
                                       ++shown;
                                       return wxID_NO;
                                   }),
              wxID_NO);
    EXPECT_EQ(shown, 1) << "once the script ended, the dialog shows";
}
