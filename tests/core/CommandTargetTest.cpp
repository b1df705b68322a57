// Tests of what core hands the layers above it: the command target every post goes to, and the
// program's message box for code below the dialogs.
#include "core/Commands.h"
#include "core/MessageFunnel.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
/// Records the command ids that reach it.
class Recorder : public wxEvtHandler
{
public:
    Recorder()
    {
        Bind(wxEVT_CONTROL_COMMAND, [this](wxCommandEvent& event) { ids.push_back(event.GetId()); });
    }
    std::vector<int> ids;
};

/// A hidden window installed as the command target for the scope, with a recorder pushed onto it.
class CommandTargetTest : public ::testing::Test
{
protected:
    CommandTargetTest() : window(new wxFrame(nullptr, wxID_ANY, wxS("target"))), previous(CCommandTarget::Set(nullptr))
    {
        window->PushEventHandler(&recorder);
    }
    ~CommandTargetTest() override
    {
        CCommandTarget::Set(previous);
        window->PopEventHandler();
        window->Destroy();
        wxTheApp->ProcessPendingEvents();
    }
    void Deliver() { wxTheApp->ProcessPendingEvents(); }

    Recorder recorder;
    wxFrame* window;
    wxWindow* previous;
};
} // namespace

TEST_F(CommandTargetTest, PostsReachTheTargetsHandlersFromAnyThreadAndNothingWithoutATarget)
{
    EXPECT_FALSE(CCommandTarget::Post(wxCommandEvent(wxEVT_CONTROL_COMMAND, ID_CMD_REFRESH)));
    Deliver();
    EXPECT_TRUE(recorder.ids.empty());

    EXPECT_EQ(CCommandTarget::Set(window), nullptr);
    EXPECT_EQ(CCommandTarget::Get(), window);
    EXPECT_TRUE(CCommandTarget::Post(wxCommandEvent(wxEVT_CONTROL_COMMAND, ID_CMD_MESSAGE)));
    // The GUI thread keeps handling events while the other thread posts (waking it up needs them).
    std::atomic<bool> posted{false};
    std::thread poster(
        [&]
        {
            CCommandTarget::Post(wxCommandEvent(wxEVT_CONTROL_COMMAND, ID_CMD_RELOAD_COMPONENTS));
            posted = true;
        });
    ::Test::WaitFor([&] { return posted.load(); }, 5000);
    poster.join();
    Deliver();
    EXPECT_EQ(recorder.ids, (std::vector<int>{ID_CMD_MESSAGE, ID_CMD_RELOAD_COMPONENTS}));

    // Detached: later posts are dropped, never queued for a window that may be gone.
    EXPECT_EQ(CCommandTarget::Set(nullptr), window);
    EXPECT_FALSE(CCommandTarget::Post(wxCommandEvent(wxEVT_CONTROL_COMMAND, ID_CMD_REFRESH)));
    Deliver();
    EXPECT_EQ(recorder.ids.size(), 2u);
}

TEST(MessagePresenter, RequestsBelowTheDialogsGoToTheInstalledBoxElseThroughTheFunnel)
{
    const CMessageFunnel::Presenter previous = CMessageFunnel::SetPresenter({});
    {
        // Without a presenter the funnel's responder answers, as for every other box.
        ::Test::MessageRecorder recorder({wxID_NO});
        EXPECT_EQ(CMessageFunnel::AskYesNo(wxS("Create?"), wxS("The file does not exist")), wxID_NO);
        CMessageFunnel::ShowError(wxS("Unable"), wxS("No rights"));
        ASSERT_EQ(recorder.Messages().size(), 2u);
        EXPECT_EQ(recorder.Messages()[0].kind, wxS("askyesno"));
        EXPECT_EQ(recorder.Messages()[0].header, wxS("Create?"));
        EXPECT_EQ(recorder.Messages()[1].kind, wxS("error"));
        EXPECT_EQ(recorder.Messages()[1].text, wxS("No rights"));
    }
    std::vector<MessageRequest> presented;
    CMessageFunnel::SetPresenter(
        [&](const MessageRequest& request, wxWindow*)
        {
            presented.push_back(request);
            return wxID_YES;
        });
    EXPECT_EQ(CMessageFunnel::AskYesNo(wxS("Create?"), wxS("text")), wxID_YES);
    CMessageFunnel::ShowWarning(wxS("Invalid plugins found!"), wxS("list"));
    ASSERT_EQ(presented.size(), 2u);
    EXPECT_EQ(presented[0].kind, wxS("askyesno"));
    EXPECT_EQ(presented[1].kind, wxS("warning"));
    EXPECT_EQ(presented[1].header, wxS("Invalid plugins found!"));
    CMessageFunnel::SetPresenter(previous);
}
