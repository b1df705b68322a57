// Tests of the program's message box in real windows on the test display (no window manager): buttons
// and icons by style bits, the title, the header and body of a text, wrapping and the height cap, where a
// box opens, how it ends, the posted messages that collect in one box, and CloseAll over the registry of
// live boxes.
#include "app/ControlWindow.h"
#include "app/Sorvandine.h"
#include "core/Commands.h"
#include "core/PathKind.h"
#include "core/ProgramPaths.h"
#include "dialogs/DialogMessage.h"
#include "dialogs/ResourceImage.h"
#include "skin/SkinArchiveFSHandler.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace
{
/// The pictures of the message box come from the built resource archive, copied beside this test program
/// (where the program's resources folder is) for the fixture's life.
class MessageBoxTest : public ::testing::Test
{
protected:
    // The lock member is built with the fixture, before this runs, and released after TearDown, so
    // the copied archive is put in place and removed while the lock is held.
    void SetUp() override
    {
        // Handler registration is global to the process, while SetUp runs once per test; the
        // static flag keeps the file system handlers from being installed again for the second and
        // later tests.
        static bool handlers = false;
        if (!handlers)
        {
            CSkinArchiveFSHandler::InstallFileSystemHandlers();
            handlers = true;
        }
        // The icons are PNG entries, and wxImage decodes only formats that have a registered
        // handler. The lookup first avoids adding a second one when the handler is already there.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        const wxString folder = CProgramPaths::Get(PATH_RESOURCES);
        // wxPATH_MKDIR_FULL creates missing parent folders too and accepts a folder that already
        // exists. The copy below needs the folder to be there.
        wxFileName::Mkdir(folder, 0755, wxPATH_MKDIR_FULL);
        m_Archive = folder + wxS("resources.zrc");
        ASSERT_TRUE(wxCopyFile(::Test::ProgramDir() + wxS("resources/resources.zrc"), m_Archive));
        // Tests look up the first box by the name MessageDialog0 and compare open counts with
        // fixed numbers, so a box left over from an earlier test would upset both.
        ASSERT_EQ(CDialogMessage::GetOpenCount(), 0);
    }

    // Runs after a failed assertion as well, so boxes a test left open are still ended here. The
    // wait gives them up to 5 s to go, and being an EXPECT it still lets the archive be removed
    // when it fails.
    void TearDown() override
    {
        CDialogMessage::CloseAll();
        EXPECT_TRUE(::Test::WaitFor([] { return CDialogMessage::GetOpenCount() == 0; }, 5000));
        wxRemoveFile(m_Archive);
    }

    ::Test::ProcessLock m_Lock{"resources-folder"};
    // Full path of the copied archive, set in SetUp and used again in TearDown to delete it.
    wxString m_Archive;
};

// Looks only at direct children, so it relies on the buttons belonging to the box itself and not
// to its panel. Children are listed in the order they were added, and GetLabel keeps the mnemonic,
// hence "&Yes" in the expectations.
std::vector<wxString> ButtonLabels(wxWindow* box)
{
    std::vector<wxString> labels;
    for (wxWindow* child : box->GetChildren())
        if (auto* button = dynamic_cast<wxButton*>(child)) labels.push_back(button->GetLabel());
    return labels;
}

/// The message rows' texts in order: header, body, header, body ...
std::vector<wxStaticText*> Texts(wxWindow* box)
{
    std::vector<wxStaticText*> texts;
    wxWindow* panel = box->FindWindow(wxS("panel"));
    // Without a panel the list is empty, so the size check in the calling test fails instead of a
    // null pointer being followed.
    if (!panel) return texts;
    for (wxWindow* child : panel->GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child)) texts.push_back(text);
    return texts;
}

// Gives the bitmap controls in row order. A row whose style names no single kind still has its
// control, only with an invalid bitmap, so the size of this list does not tell how many pictures
// are visible.
std::vector<wxStaticBitmap*> Icons(wxWindow* box)
{
    std::vector<wxStaticBitmap*> icons;
    wxWindow* panel = box->FindWindow(wxS("panel"));
    if (!panel) return icons;
    for (wxWindow* child : panel->GetChildren())
        if (auto* icon = dynamic_cast<wxStaticBitmap*>(child)) icons.push_back(icon);
    return icons;
}

// Compares what would be seen. An image without an alpha channel counts as opaque (255), so it can
// equal one whose alpha is 255 everywhere, and the colour of fully transparent pixels is ignored.
// Two invalid images are not the same.
bool SamePixels(const wxImage& a, const wxImage& b)
{
    // Sizes must match before the loops, since they index b with the bounds of a.
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize()) return false;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
        {
            const int alphaA = a.HasAlpha() ? a.GetAlpha(x, y) : 255;
            const int alphaB = b.HasAlpha() ? b.GetAlpha(x, y) : 255;
            if (alphaA != alphaB) return false;
            if (alphaA && (a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                           a.GetBlue(x, y) != b.GetBlue(x, y)))
                return false;
        }
    return true;
}

/// Calls step every 50 ms while a modal loop runs, until it returns true; a step never runs inside
/// itself (a step may open a nested modal box). After 20 s it ends every box, so a test fails instead
/// of hanging.
class WhileModal : public wxTimer
{
public:
    // Starts at once, but the first tick needs a running event loop. Tests therefore create it
    // before ShowModal, which blocks and whose loop then delivers the ticks.
    explicit WhileModal(std::function<bool()> step) : m_Step(std::move(step)) { Start(50); }
    bool TimedOut() const { return m_TimedOut; }

    void Notify() override
    {
        // A step that opens a nested modal box is still on the stack while that box's loop
        // delivers more ticks of this timer. Without the busy flag each of them would start the
        // step again and open yet another box.
        if (m_Busy || m_Done) return;
        m_Busy = true;
        if (m_Step())
        {
            m_Done = true;
            Stop();
        }
        else if (++m_Ticks > 400)
        {
            // Both flags are set before the boxes are ended, so a later tick does nothing and the
            // test can read TimedOut once ShowModal has returned.
            m_Done = m_TimedOut = true;
            Stop();
            CDialogMessage::CloseAll();
        }
        m_Busy = false;
    }

private:
    std::function<bool()> m_Step;
    int m_Ticks = 0;
    bool m_Busy = false;
    bool m_Done = false;
    bool m_TimedOut = false;
};

/// The live box of that window name, or null.
CDialogMessage* BoxNamed(const wxString& name)
{
    // wxTopLevelWindows holds hidden windows too, so callers check IsShown themselves. The search
    // stops at the first window of that name, and the cast gives null if it is some other kind of
    // window.
    for (wxWindow* window : wxTopLevelWindows)
        if (window->GetName() == name) return dynamic_cast<CDialogMessage*>(window);
    return nullptr;
}

// Sends the button event directly instead of moving the mouse. ProcessEvent is synchronous, and a
// command event travels up from the button to its parent box, so the box has handled the click
// when this returns. It is void because ASSERT_NE needs that, and a failed assertion leaves only
// this helper, not the test.
void Click(wxWindow* box, int id)
{
    wxWindow* button = box->FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

/// Where a box without a parent of its own belongs with that many boxes open.
wxPoint CentreOfScreenFor(wxWindow* box, int openBoxes)
{
    // The count includes the box itself, so the first box is already 20 px off centre. Example: a
    // 300 x 150 box in a 1024 x 768 area at (0, 0) with one box open belongs at (362 + 20, 309 +
    // 20) = (382, 329).
    const wxRect area = wxDisplay(box).GetClientArea();
    const wxSize size = box->GetSize();
    return wxPoint(area.x + (area.width - size.x) / 2 + 20 * openBoxes,
                   area.y + (area.height - size.y) / 2 + 20 * openBoxes);
}
} // namespace

TEST_F(MessageBoxTest, StyleBitsChooseTheButtonsInTheirOrderTheIconAndTheTitle)
{
    // The styles are sums of wx bits: Yes 0x2, OK 0x4, No 0x8, Cancel 0x10, warning 0x100, error
    // 0x200, question 0x400, information 0x800. So 0x40A is question + No + Yes. The first case
    // has all four buttons and shows that their order is not that of the bits: No comes before OK.
    const struct
    {
        int style;
        std::vector<wxString> buttons;
        wxString title;
        wxString icon; ///< archive entry, empty for none
    } cases[] = {
        {0x1E, {wxS("&Yes"), wxS("&No"), wxS("&OK"), wxS("&Cancel")}, wxS(" .:. Sorvandine2"), wxS("")},
        {0x204, {wxS("&OK")}, wxS("Error .:. Sorvandine2"), wxS("res/icon-error.png")},
        {0x104, {wxS("&OK")}, wxS("Warning .:. Sorvandine2"), wxS("res/icon-warning.png")},
        {0x40A, {wxS("&Yes"), wxS("&No")}, wxS("Question .:. Sorvandine2"), wxS("res/icon-question.png")},
        {0x814, {wxS("&OK"), wxS("&Cancel")}, wxS("Information .:. Sorvandine2"), wxS("res/icon-information.png")},
        {0x18, {wxS("&No"), wxS("&Cancel")}, wxS(" .:. Sorvandine2"), wxS("")},
        // No buttons; two kinds at once are no kind.
        {0x800, {}, wxS("Information .:. Sorvandine2"), wxS("res/icon-information.png")},
        {0x300, {}, wxS(" .:. Sorvandine2"), wxS("")},
    };
    for (const auto& c : cases)
    {
        // The box is never shown, so the smart pointer can simply delete it. It goes at the end of
        // each pass, which is why every pass can expect the name MessageDialog0 again.
        std::unique_ptr<CDialogMessage> box(CDialogMessage::Create(nullptr, c.style, wxS("Header\nBody")));
        SCOPED_TRACE(wxString::Format(wxS("style 0x%X"), c.style).ToStdString());
        EXPECT_EQ(ButtonLabels(box.get()), c.buttons);
        EXPECT_EQ(box->GetTitle(), c.title);
        EXPECT_EQ(box->GetName(), wxS("MessageDialog0"));
        const std::vector<wxStaticBitmap*> icons = Icons(box.get());
        // One message makes one row with one icon control, also when the style chooses no picture.
        ASSERT_EQ(icons.size(), 1u);
        EXPECT_EQ(icons[0]->GetName(), wxS("staticBitmap"));
        if (c.icon.empty())
            EXPECT_FALSE(icons[0]->GetBitmap().IsOk());
        else
        {
            // The archive's own picture of that kind, pixel for pixel.
            const wxImage expected = CResourceImage::Load(c.icon);
            // Checked apart from the comparison, so that an entry which cannot be loaded is
            // reported as such and not as differing pixels.
            ASSERT_TRUE(expected.IsOk()) << c.icon;
            EXPECT_TRUE(SamePixels(icons[0]->GetBitmap().ConvertToImage(), expected)) << c.icon;
        }
        // All buttons share one window name, so a name cannot tell them apart; Click finds them by
        // id.
        for (wxWindow* child : box->GetChildren())
            if (dynamic_cast<wxButton*>(child)) EXPECT_EQ(child->GetName(), wxS("button"));
    }
}

TEST_F(MessageBoxTest, TheFirstLineIsTheBoldHeaderAndTheRestTheBody)
{
    // The split is at the first newline, which belongs to neither part: "Line one\nLine two\nLine
    // three" leaves the second newline in the body. Without a newline everything is header, and
    // with a leading one the header is empty.
    const struct
    {
        wxString text;
        wxString header;
        wxString body;
    } cases[] = {
        {wxS("Line one\nLine two\nLine three"), wxS("Line one"), wxS("Line two\nLine three")},
        {wxS("No newline at all"), wxS("No newline at all"), wxS("")},
        {wxS("Header only\n"), wxS("Header only"), wxS("")},
        {wxS("\nBody without header"), wxS(""), wxS("Body without header")},
        {wxS("A & B\n50% done & more"), wxS("A & B"), wxS("50% done & more")}, // shown as given
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<CDialogMessage> box(CDialogMessage::Create(nullptr, wxOK | wxICON_WARNING, c.text));
        const std::vector<wxStaticText*> texts = Texts(box.get());
        // Both controls exist even when the header or the body is empty; Texts and the row counts
        // in other tests depend on these pairs.
        ASSERT_EQ(texts.size(), 2u) << ::Test::Text(c.text);
        // GetLabelText strips mnemonic markers, so "A & B" comes back whole only if the box stored
        // the ampersand as literal text and not as a marker.
        EXPECT_EQ(texts[0]->GetLabelText(), c.header);
        EXPECT_EQ(texts[1]->GetLabelText(), c.body);
        EXPECT_EQ(texts[0]->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
        EXPECT_NE(texts[1]->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    }
}

TEST_F(MessageBoxTest, TheBodyWrapsAt280PixelsAndRowsStopOnceTheBoxIsTallerThan800)
{
    wxString words;
    // 60 words of 12 characters make 720 characters with a space after each, far too long for one
    // line but with a break possible at every word.
    for (int i = 0; i < 60; ++i) words += wxS("appointment ");
    std::unique_ptr<CDialogMessage> box(
        CDialogMessage::Create(nullptr, wxOK | wxICON_INFORMATION, wxS("Wrapped\n") + words));
    const std::vector<wxStaticText*> texts = Texts(box.get());
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_LE(texts[1]->GetSize().x, CDialogMessage::WRAP_WIDTH);
    // The header is a single line, so its height serves as the measure of a line and no font size
    // has to be assumed.
    EXPECT_GT(texts[1]->GetSize().y, 4 * texts[0]->GetSize().y) << "many lines";
    EXPECT_LT(box->GetSize().x, CDialogMessage::WRAP_WIDTH + 120) << "the box is as wide as the wrapped text needs";

    // Each row is added while the box is at most 800 px high; the one that passes it is the last.
    int rows = 1;
    bool passed = false;
    for (int i = 0; i < 80; ++i)
    {
        // The height must be read before the call, because it decides whether the row is accepted;
        // afterwards the box may have grown past the limit.
        const int before = box->GetSize().y;
        box->AddMessage(wxICON_WARNING, wxString::Format(wxS("Row %d"), i), wxS("Two\nlines"));
        // Each row has two texts. Example for the first pass: 4 texts / 2 - 1 row so far = 1
        // added; for a refused row the count stays and the result is 0.
        const int added = static_cast<int>(Texts(box.get()).size()) / 2 - rows;
        rows += added;
        EXPECT_EQ(added, before <= CDialogMessage::MAX_HEIGHT ? 1 : 0) << "row " << i << " at height " << before;
        passed = passed || box->GetSize().y > CDialogMessage::MAX_HEIGHT;
    }
    EXPECT_TRUE(passed);
    // With no cap there would be 1 + 80 = 81 rows, so fewer than 80 shows that the box really
    // refused some.
    EXPECT_LT(rows, 80);
    // The box began as an information box, so this title can only come from the added warning
    // rows.
    EXPECT_EQ(box->GetTitle(), wxS("Warning .:. Sorvandine2")) << "the kind of the last row added";
}

TEST_F(MessageBoxTest, ABoxWithoutParentOpensRightOfAndBelowTheCentreByTwentyPixelsPerOpenBox)
{
    // A hidden frame stands for the control window: a box with it as parent is placed like one without.
    auto* control = new wxFrame(nullptr, wxID_ANY, wxS("control"));
    // Set returns the previous target, which is put back at the end before the frame is destroyed,
    // so that the command target does not point at a dead window in later tests.
    wxWindow* previousTarget = CCommandTarget::Set(control);
    std::vector<std::pair<wxPoint, wxPoint>> seen; // actual, expected
    int second = 0;
    WhileModal outer(
        [&]
        {
            CDialogMessage* first = BoxNamed(wxS("MessageDialog0"));
            // The position is final only once the box is shown; until then the step asks to be
            // called again.
            if (!first || !first->IsShown()) return false;
            seen.push_back({first->GetScreenPosition(), CentreOfScreenFor(first, 1)});
            // A second box while the first is open: 40 px.
            CDialogMessage inner(control, wxID_ANY, wxEmptyString);
            inner.AddButton(wxID_OK, wxS("&OK"));
            inner.AddMessage(wxICON_INFORMATION, wxS("Second"), wxS("Opened over the first"));
            // Needs a timer of its own: the outer one is busy for as long as the inner ShowModal
            // blocks inside its step.
            WhileModal innerStep(
                [&]
                {
                    if (!inner.IsShown()) return false;
                    seen.push_back({inner.GetScreenPosition(), CentreOfScreenFor(&inner, 2)});
                    Click(&inner, wxID_OK);
                    return true;
                });
            second = inner.ShowModal();
            // The first box is ended only after the inner loop has returned, so the nested modal
            // loops finish in the reverse order of their start.
            Click(first, wxID_OK);
            return true;
        });
    std::unique_ptr<CDialogMessage> firstBox(
        CDialogMessage::Create(nullptr, wxOK | wxICON_WARNING, wxS("First\nNo parent")));
    const int first = firstBox->ShowModal();
    EXPECT_FALSE(outer.TimedOut());
    EXPECT_EQ(first, wxID_OK);
    EXPECT_EQ(second, wxID_OK);
    // Must be an ASSERT, as the lines below index both entries.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, seen[0].second) << "first box";
    EXPECT_EQ(seen[1].first, seen[1].second) << "second box";
    CCommandTarget::Set(previousTarget);
    control->Destroy();
}

TEST_F(MessageBoxTest, ABoxWithAParentWindowIsCentredOnItWithoutOffset)
{
    auto* parent = new wxFrame(nullptr, wxID_ANY, wxS("Editor"), wxPoint(120, 90), wxSize(700, 520));
    parent->Show();
    // The box is placed by the parent's rectangle, so the parent has to be on the screen before
    // the box opens.
    ASSERT_TRUE(::Test::WaitFor([&] { return parent->IsShownOnScreen(); }, 5000));
    wxRect parentRect, boxRect;
    CDialogMessage box(parent, wxID_ANY, wxEmptyString);
    box.AddButton(wxID_YES, wxS("&Yes"));
    box.AddButton(wxID_NO, wxS("&No"));
    box.AddMessage(wxICON_QUESTION, wxS("Discard the changes?"), wxS("The event was changed."));
    WhileModal step(
        [&]
        {
            if (!box.IsShown()) return false;
            // Both rectangles are taken while the box is up and before the click that ends it.
            parentRect = parent->GetScreenRect();
            boxRect = box.GetScreenRect();
            Click(&box, wxID_NO);
            return true;
        });
    EXPECT_EQ(box.ShowModal(), wxID_NO);
    const wxPoint parentCentre = parentRect.GetPosition() + wxPoint(parentRect.width / 2, parentRect.height / 2);
    const wxPoint boxCentre = boxRect.GetPosition() + wxPoint(boxRect.width / 2, boxRect.height / 2);
    // One pixel is allowed for halving odd sizes. A parent at x 120 and 700 wide has its centre at
    // 470; a box 301 wide placed at 319 has it at 319 + 150 = 469. A 20 px offset would fail.
    EXPECT_LE(std::abs(parentCentre.x - boxCentre.x), 1) << parentRect.x << "," << boxRect.x;
    EXPECT_LE(std::abs(parentCentre.y - boxCentre.y), 1) << parentRect.y << "," << boxRect.y;
    parent->Destroy();
}

TEST_F(MessageBoxTest, ButtonsCloseBoxAndEscapeEndTheModalBoxWithTheirIds)
{
    enum Action
    {
        CLICK_OK,
        CLICK_CANCEL,
        CLICK_YES,
        CLICK_NO,
        CLOSE_BOX,
        ESCAPE
    };
    const struct
    {
        int style;
        Action action;
        int expected;
    } cases[] = {
        {wxOK | wxICON_INFORMATION, CLICK_OK, wxID_OK},
        {wxOK | wxCANCEL | wxICON_INFORMATION, CLICK_CANCEL, wxID_CANCEL},
        {wxYES | wxNO | wxICON_QUESTION, CLICK_YES, wxID_YES},
        {wxYES | wxNO | wxICON_QUESTION, CLICK_NO, wxID_NO},
        // Closing a box is a cancel, also when it has no Cancel button (the toolkit would press OK).
        {wxOK | wxICON_WARNING, CLOSE_BOX, wxID_CANCEL},
        {wxYES | wxNO | wxICON_QUESTION, CLOSE_BOX, wxID_CANCEL},
        {wxOK | wxICON_WARNING, ESCAPE, wxID_CANCEL},
        {wxICON_ERROR, ESCAPE, wxID_CANCEL}, // no buttons at all
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<CDialogMessage> box(CDialogMessage::Create(nullptr, c.style, wxS("Ending\nHow it ends")));
        // Declared after the box, so the timer is destroyed before the box its step refers to.
        WhileModal step(
            [&]
            {
                if (!box->IsShown()) return false;
                switch (c.action)
                {
                case CLICK_OK: Click(box.get(), wxID_OK); break;
                case CLICK_CANCEL: Click(box.get(), wxID_CANCEL); break;
                case CLICK_YES: Click(box.get(), wxID_YES); break;
                case CLICK_NO: Click(box.get(), wxID_NO); break;
                case CLOSE_BOX: box->Close(); break;
                case ESCAPE:
                {
                    // The key event is handed to the box's own handler, so the case does not
                    // depend on keyboard focus, which is uncertain without a window manager.
                    wxKeyEvent key(wxEVT_CHAR_HOOK);
                    key.m_keyCode = WXK_ESCAPE;
                    key.SetEventObject(box.get());
                    box->GetEventHandler()->ProcessEvent(key);
                    break;
                }
                }
                return true;
            });
        EXPECT_EQ(box->ShowModal(), c.expected) << "style 0x" << std::hex << c.style << " action " << c.action;
        EXPECT_FALSE(step.TimedOut());
    }
}

TEST_F(MessageBoxTest, ConvenienceFunctionsShowTheirButtonsAndKind)
{
    // The three Show cases are wrapped to return 0 so that all five fit one function type; their
    // expected 0 says only that the call came back. For the two Ask cases the result must be the
    // id of the pressed button.
    const struct
    {
        const char* name;
        std::function<int()> show;
        std::vector<wxString> buttons;
        wxString title;
        int press;
        int expected;
    } cases[] = {
        {"ShowWarning",
         []
         {
             CDialogMessage::ShowWarning(nullptr, wxS("H"), wxS("T"));
             return 0;
         },
         {wxS("&OK")},
         wxS("Warning .:. Sorvandine2"),
         wxID_OK,
         0},
        {"ShowError",
         []
         {
             CDialogMessage::ShowError(nullptr, wxS("H"), wxS("T"));
             return 0;
         },
         {wxS("&OK")},
         wxS("Error .:. Sorvandine2"),
         wxID_OK,
         0},
        {"ShowInformation",
         []
         {
             CDialogMessage::ShowInformation(nullptr, wxS("H"), wxS("T"));
             return 0;
         },
         {wxS("&OK")},
         wxS("Information .:. Sorvandine2"),
         wxID_OK,
         0},
        {"AskYesNo",
         [] { return CDialogMessage::AskYesNo(nullptr, wxS("H"), wxS("T")); },
         {wxS("&Yes"), wxS("&No")},
         wxS("Question .:. Sorvandine2"),
         wxID_NO,
         wxID_NO},
        {"AskOkCancel",
         [] { return CDialogMessage::AskOkCancel(nullptr, wxS("H"), wxS("T")); },
         {wxS("&OK"), wxS("&Cancel")},
         wxS("Information .:. Sorvandine2"),
         wxID_CANCEL,
         wxID_CANCEL},
    };
    for (const auto& c : cases)
    {
        // Filled by the step while the box is open, because the box no longer exists when the
        // function under test returns.
        std::vector<wxString> buttons;
        wxString title;
        WhileModal step(
            [&]
            {
                // The function keeps its box to itself, so the step finds it by name. That works
                // because no other box is open, which the count check at the end of each pass
                // confirms for the next.
                CDialogMessage* box = BoxNamed(wxS("MessageDialog0"));
                if (!box || !box->IsShown()) return false;
                buttons = ButtonLabels(box);
                title = box->GetTitle();
                Click(box, c.press);
                return true;
            });
        EXPECT_EQ(c.show(), c.expected) << c.name;
        EXPECT_EQ(buttons, c.buttons) << c.name;
        EXPECT_EQ(title, c.title) << c.name;
        EXPECT_EQ(CDialogMessage::GetOpenCount(), 0) << c.name << ": the box lives in the function only";
    }
}

TEST_F(MessageBoxTest, CloseAllEndsTheModalBoxWithCancelAndDestroysTheModelessOnes)
{
    // Three modeless boxes; the middle one closes first. The box made next must not take the name of a
    // live one, and CloseAll must reach every box, the modal one included.
    wxWeakRef<CDialogMessage> a = CDialogMessage::Create(nullptr, wxOK | wxICON_WARNING, wxS("A\nmodeless"));
    auto* b = CDialogMessage::Create(nullptr, wxOK | wxICON_WARNING, wxS("B\nmodeless"));
    wxWeakRef<CDialogMessage> c = CDialogMessage::Create(nullptr, wxOK | wxICON_WARNING, wxS("C\nmodeless"));
    for (CDialogMessage* box : {a.get(), b, c.get()}) box->ShowModeless();
    delete b;
    // c and d are both made while two other boxes live. A name built from the number of live boxes
    // alone would be the same for both, and the set below would hold two names instead of three.
    wxWeakRef<CDialogMessage> d = CDialogMessage::Create(nullptr, wxOK | wxICON_ERROR, wxS("D\nmodeless"));
    d->ShowModeless();
    EXPECT_EQ(CDialogMessage::GetOpenCount(), 3);
    const std::set<wxString> names{a->GetName(), c->GetName(), d->GetName()};
    EXPECT_EQ(names.size(), 3u) << "every live box has a name of its own";
    EXPECT_EQ(BoxNamed(d->GetName()), d.get());

    int modalEnd = 0;
    WhileModal step(
        [&]
        {
            // Three modeless boxes and the modal one make four, so CloseAll is called from inside
            // the modal loop with every box alive.
            if (CDialogMessage::GetOpenCount() < 4) return false;
            CDialogMessage::CloseAll();
            return true;
        });
    {
        // The inner block destroys the modal box before the final count, which would otherwise
        // still include it.
        CDialogMessage modal(nullptr, wxID_ANY, wxEmptyString);
        modal.AddButton(wxID_YES, wxS("&Yes"));
        modal.AddButton(wxID_NO, wxS("&No"));
        modal.AddMessage(wxICON_QUESTION, wxS("Modal"), wxS("Ended by CloseAll"));
        modalEnd = modal.ShowModal();
    }
    EXPECT_EQ(modalEnd, wxID_CANCEL);
    EXPECT_TRUE(::Test::WaitFor([&] { return !a && !c && !d; }, 5000)) << "every modeless box destroyed";
    EXPECT_EQ(CDialogMessage::GetOpenCount(), 0);
}

TEST_F(MessageBoxTest, PostedMessagesCollectInOneBoxUntilItIsDismissed)
{
    ::Test::TempDir dir;
    ::Test::ScopedConfigFolder folder{dir.Path()};
    ::Test::ScopedAppObjects app;
    CControlWindow& control = app.ControlWindow();
    // Builds the message command as the control window receives it: the text, header and body
    // together, in the string and the style bits in the extra long.
    const auto post = [](const wxString& text, long style)
    {
        wxCommandEvent message(wxEVT_CONTROL_COMMAND, ID_CMD_MESSAGE);
        message.SetString(text);
        message.SetExtraLong(style);
        CCommandTarget::Post(message);
    };
    post(wxS("First\nfrom a plug-in"), wxOK | wxICON_WARNING);
    post(wxS("Second\nfrom a plug-in"), wxOK | wxICON_WARNING);
    post(wxS("Third\nis an error"), wxOK | wxICON_ERROR);
    ASSERT_TRUE(
        ::Test::WaitFor([&] { return control.MessageDialog && Texts(control.MessageDialog).size() == 6; }, 5000));
    ::Test::WaitFor([] { return false; }, 200);
    // The 200 ms wait above runs its full time, as its condition is never true. It gives a surplus
    // box or row time to turn up before the counts are checked.
    CDialogMessage* box = control.MessageDialog;
    EXPECT_EQ(CDialogMessage::GetOpenCount(), 1);
    EXPECT_TRUE(box->IsShown());
    EXPECT_EQ(box->GetTitle(), wxS("Error .:. Sorvandine2")) << "titled by the kind of the third";
    std::vector<wxString> headers;
    // Texts alternate header and body, so the headers are at 0, 2 and 4.
    for (size_t i = 0; i < Texts(box).size(); i += 2) headers.push_back(Texts(box)[i]->GetLabelText());
    EXPECT_EQ(headers, (std::vector<wxString>{wxS("First"), wxS("Second"), wxS("Third")}));
    // Three messages each carry wxOK, yet the shared box must have a single OK button.
    EXPECT_EQ(ButtonLabels(box), std::vector<wxString>{wxS("&OK")});

    // OK hides the box; the next message deletes it and opens a new one.
    wxWeakRef<CDialogMessage> old = box;
    Click(box, wxID_OK);
    EXPECT_FALSE(old->IsShown());
    EXPECT_TRUE(old) << "hidden, not destroyed";
    post(wxS("Fourth\nafter OK"), wxOK | wxICON_INFORMATION);
    // The weak reference becomes null once the old box is deleted, so the pointer is tested for
    // null first; otherwise the comparison alone could not tell a new box from none.
    ASSERT_TRUE(::Test::WaitFor([&] { return control.MessageDialog && control.MessageDialog != old.get(); }, 5000));
    EXPECT_FALSE(old);
    EXPECT_EQ(CDialogMessage::GetOpenCount(), 1);
    EXPECT_TRUE(control.MessageDialog->IsShown());
    // Two texts are one row: the new box starts with the fourth message and takes over none of the
    // earlier three.
    EXPECT_EQ(Texts(control.MessageDialog).size(), 2u);
    EXPECT_EQ(control.MessageDialog->GetTitle(), wxS("Information .:. Sorvandine2"));
    EXPECT_EQ(control.MessageDialog->GetScreenPosition(), CentreOfScreenFor(control.MessageDialog, 1))
        << "placed as a box without parent";
    // Has to happen here, while the application objects still live; they are locals of this test
    // and are gone by the time TearDown runs.
    wxGetApp().CloseDialogs();
    EXPECT_TRUE(::Test::WaitFor([] { return CDialogMessage::GetOpenCount() == 0; }, 5000));
}
