// Tests of the image and button items: pictures drawn into real images by frame, scaling and size
// flags, their keys, and a button in a skin window following the mouse, posting its click and
// double-click actions and leaving its hold action with the window's delayed action.
#include "windows/WindowTestItems.h"

#include "windows/items/ItemButton.h"
#include "windows/items/ItemImage.h"
#include "windows/shell/WindowContainer.h"
#include "core/Action.h"
#include "core/Commands.h"
#include "core/LogLevel.h"
#include "core/SkinKeywords.h"
#include "core/Util.h"
#include "skin/Element.h"
#include "skin/Skin.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <memory>
#include <string>
#include <vector>

using WindowTest::ScopedSettings;

namespace
{
using ::Test::BLUE;
using ::Test::GREEN;
using ::Test::RED;

/// A strip of 10x10 opaque frames, one colour each, left to right.
wxImage Strip(const std::vector<wxColour>& colours)
{
    // Each colour takes ten columns, so three colours make a strip of 30x10 and column x of frame
    // i lands at i * 10 + x. Alpha 255 matters because ColourAt answers "none" for any pixel whose
    // alpha is 0.
    wxImage strip = CUtil::CreateImage(10 * static_cast<int>(colours.size()), 10, 255);
    for (size_t i = 0; i < colours.size(); ++i)
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                strip.SetRGB(static_cast<int>(i) * 10 + x, y, colours[i].Red(), colours[i].Green(), colours[i].Blue());
    return strip;
}

/// A skin with the picture elements "three" (red, green, blue frames 1..3), "two" (red, green),
/// "single" (one blue picture, frame 0) and "solid" (red), and the font-less plain element "plain".
class PictureSkin
{
public:
    PictureSkin() : skin(wxS("Pictures"))
    {
        Add(wxS("three"), {RED, GREEN, BLUE});
        Add(wxS("two"), {RED, GREEN});
        Add(wxS("single"), {BLUE});
        skin.AddElement(std::make_unique<CElement>(wxS("plain")), false);
        // The raw pointer is kept only to set the colour; the skin takes ownership in AddElement
        // below.
        auto* solid = new CElementSolid(wxS("solid"));
        solid->Set(wxS("color"), wxS("255,0,0"));
        skin.AddElement(std::unique_ptr<CElement>(solid), false);
    }
    CSkin skin;

private:
    void Add(const wxString& name, const std::vector<wxColour>& colours)
    {
        // The frame count has to equal the number of colours, since it is what divides the strip:
        // 30 columns by 3 frames gives 10 columns a frame. A wrong count would move the frame
        // borders and mix colours within one frame.
        auto* element = new CElementBitmap(name);
        element->SetSourceImage(Strip(colours));
        element->SetFrameCount(static_cast<int>(colours.size()));
        skin.AddElement(std::unique_ptr<CElement>(element), false);
    }
};

/// The colour at a point of a picture, "none" where it is transparent.
std::string ColourAt(const wxImage& image, int x, int y)
{
    // Alpha is checked first because the colour stored under a transparent pixel says nothing
    // about what was drawn. The comparisons after it are exact, so a blended shade answers "other"
    // and fails an expectation instead of passing as a near match.
    if (image.GetAlpha(x, y) == 0) return "none";
    const wxColour colour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    if (colour == RED) return "red";
    if (colour == GREEN) return "green";
    if (colour == BLUE) return "blue";
    return "other";
}

/// Creates and places the item in a parent of 100x100, as a window's layout does.
void PlaceAt100(CItem& item)
{
    // The size is resolved before the position, and SetRect comes last. Item.Rect, which the tests
    // compare and CreateTooltips relies on, is read only after all of these steps.
    item.Create();
    item.ResolveWidth();
    item.ResolveHeight();
    item.ResolveX(100, nullptr);
    item.ResolveY(100, nullptr);
    item.SetRect(wxSize(100, 100));
}

using WindowTest::ActionRecorder;
} // namespace

// Every case builds a new item and a new target, so neither keys nor pixels carry over from one
// case to the next. Layout, the rectangle Draw answers and the pixels are checked separately,
// because they can differ: a laid out item may still draw nothing.
TEST(ItemImage, DrawsTheFrameBySizeFlagsAndScaling)
{
    PictureSkin pictures;
    struct Case
    {
        const char* name;
        std::vector<std::pair<const wxChar*, const wxChar*>> keys;
        wxRect rect;       ///< the item's rectangle after layout
        wxRect drawn;      ///< what Draw answers
        // The three points tell size and place apart. A 10x10 picture at the origin covers only
        // (5,5), a 40x40 one covers all three, and a 10x10 picture at the bottom right of a 40x40
        // rectangle fills 30 to 39 and so covers only (35,35).
        std::string probe; ///< colours at (5,5), (15,15), (35,35)
    };
    // In the maxsizefromimage case Draw answers the whole 40x40 rectangle although only 10x10 of
    // it is painted, so the probe is what shows the picture's real size. An empty wxRect is the
    // answer when nothing is drawn.
    const Case cases[] = {
        {"no w or h: the frame's size",
         {{wxS("element"), wxS("three")}, {wxS("frame"), wxS("2")}},
         wxRect(0, 0, 10, 10),
         wxRect(0, 0, 10, 10),
         "green none none"},
        {"a frame without a picture is measured by frame 0 and draws nothing",
         {{wxS("element"), wxS("single")}, {wxS("frame"), wxS("3")}},
         wxRect(0, 0, 10, 10),
         wxRect(),
         "none none none"},
        {"minsizefromimage off: no size, nothing to stretch into",
         {{wxS("element"), wxS("single")}, {wxS("minsizefromimage"), wxS("0")}, {wxS("scaling"), wxS("STRETCH")}},
         wxRect(0, 0, 0, 0),
         wxRect(),
         "none none none"},
        {"a solid's one picture stands for every frame",
         {{wxS("element"), wxS("solid")},
          {wxS("frame"), wxS("2")},
          {wxS("w"), wxS("40")},
          {wxS("h"), wxS("40")},
          {wxS("scaling"), wxS("STRETCH")}},
         wxRect(0, 0, 40, 40),
         wxRect(0, 0, 40, 40),
         "red red red"},
        {"stretch fills the rectangle",
         {{wxS("element"), wxS("three")},
          {wxS("frame"), wxS("1")},
          {wxS("w"), wxS("40")},
          {wxS("h"), wxS("40")},
          {wxS("scaling"), wxS("STRETCH")}},
         wxRect(0, 0, 40, 40),
         wxRect(0, 0, 40, 40),
         "red red red"},
        {"maxsizefromimage keeps the picture's size, placed by align",
         {{wxS("element"), wxS("three")},
          {wxS("frame"), wxS("3")},
          {wxS("w"), wxS("40")},
          {wxS("h"), wxS("40")},
          {wxS("scaling"), wxS("STRETCH")},
          {wxS("maxsizefromimage"), wxS("1")},
          {wxS("align"), wxS("BOTTOM-RIGHT")}},
         wxRect(0, 0, 40, 40),
         wxRect(0, 0, 40, 40),
         "none none blue"},
        {"a missing element draws nothing",
         {{wxS("element"), wxS("nothing")}, {wxS("w"), wxS("20")}, {wxS("h"), wxS("20")}},
         wxRect(0, 0, 20, 20),
         wxRect(),
         "none none none"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CItemImage image(&pictures.skin, nullptr);
        // The keys are set before PlaceAt100, because the size depends on them: without w and h
        // the picture gives it, unless minsizefromimage is 0.
        for (const auto& [key, value] : c.keys) image.Set(key, value);
        PlaceAt100(image);
        EXPECT_EQ(image.Rect, c.rect);
        // The target starts fully transparent, so "none" at a probe means that the item left the
        // point alone. Its 50x50 pixels take in the farthest probe, (35,35).
        wxImage target = CUtil::CreateImage(50, 50, 0);
        EXPECT_EQ(image.Draw(target, true), c.drawn);
        EXPECT_EQ(ColourAt(target, 5, 5) + " " + ColourAt(target, 15, 15) + " " + ColourAt(target, 35, 35), c.probe);
    }
}

// One button serves all the cases and keeps what they set. The copy checked after the loop relies
// on this: its "Once('1')" and "1,2,3,4" come from the "leftaction" and "margins" rows.
TEST(ItemImage, KeysAndTheElementMessages)
{
    PictureSkin pictures;
    ::Test::LogCapture log(LOG_ERROR | LOG_WARNING | LOG_INFO);
    CItemButton button(&pictures.skin, nullptr);
    button.Id = wxS("b");
    struct Case
    {
        const char* key;
        const char* value;
        const char* answer;
        const char* answerKey; ///< key read back (null: the same)
    };
    // The rows cover the ways an answer may differ from what was set. Key case is ignored ("Align"
    // is read as "align"), "dblclkaction" and "leftaction" are second names of "leftdblclkaction"
    // and "action", keywords come back in capitals, the flag value 7 comes back as 1, and action
    // arguments come back quoted.
    const Case cases[] = {
        {"margins", "1,2,3,4", "1,2,3,4", nullptr},
        {"Align", "center-right", "CENTER-RIGHT", "align"},
        {"scaling", "tile", "TILE", nullptr},
        {"frame", "2", "2", nullptr},
        {"minsizefromimage", "0", "0", nullptr},
        {"maxsizefromimage", "7", "1", nullptr},
        {"tooltipHeader", "Head", "Head", "TOOLTIPHEADER"},
        {"dblclkaction", "Twice('x')", "Twice('x')", "leftdblclkaction"},
        {"leftaction", "Once(1)", "Once('1')", "action"},
        {"middleholdaction", "Hold(m)", "Hold('m')", nullptr},
        {"rightaction", "", "", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        button.Set(wxString::FromUTF8(c.key), wxString::FromUTF8(c.value));
        EXPECT_EQ(button.Get(wxString::FromUTF8(c.answerKey ? c.answerKey : c.key)).ToStdString(), c.answer);
    }
    EXPECT_EQ(button.GetUpdateRate(), 0);
    EXPECT_EQ(CItemImage(&pictures.skin, nullptr).GetUpdateRate(), -1);

    // A copy carries the keys, the state and its own actions.
    std::unique_ptr<CItem> copy = button.Clone();
    // The original is changed only after the cloning; if the two shared one action, the copy would
    // answer "Changed()" below.
    button.Set(wxS("action"), wxS("Changed()"));
    EXPECT_EQ(copy->Get(wxS("action")).ToStdString(), "Once('1')");
    EXPECT_EQ(copy->Get(wxS("margins")).ToStdString(), "1,2,3,4");

    // GetImage answers null both for an element of a kind that has no picture and for a name the
    // skin lacks. Only the logged message tells the two apart, so both messages are checked.
    CItemImage image(&pictures.skin, nullptr);
    image.Set(wxS("element"), wxS("plain"));
    EXPECT_EQ(image.GetImage(), nullptr);
    EXPECT_TRUE(log.Has("CItemImage::GetImage(): Unsupported element \"plain\""));
    image.Set(wxS("element"), wxS("gone"));
    EXPECT_EQ(image.GetImage(), nullptr);
    EXPECT_TRUE(log.Has("CItemImage::GetImage(): Unable to find the element \"gone\""));

    // A tooltip header or text gives one skin tooltip over the item; without either there is none.
    CItemImage tipped(&pictures.skin, nullptr);
    tipped.Set(wxS("element"), wxS("single"));
    // The offset shows that the tooltip's area is the placed rectangle: x1 of 4 and the 10x10
    // picture give (4, 0, 10, 10). PlaceAt100 therefore has to run before CreateTooltips.
    tipped.Set(wxS("x1"), wxS("4"));
    tipped.Set(wxS("tooltipText"), wxS("Body"));
    PlaceAt100(tipped);
    tipped.CreateTooltips();
    // This has to be an ASSERT, because front() on an empty list is undefined; the same goes for
    // the lines below.
    ASSERT_EQ(tipped.GetTooltips().size(), 1u);
    const CTooltip& tip = *tipped.GetTooltips().front();
    EXPECT_EQ(tip.Area, wxRect(4, 0, 10, 10));
    ASSERT_EQ(tip.Lines.size(), 1u);
    EXPECT_EQ(tip.Lines.front()->Header, wxS(""));
    EXPECT_EQ(tip.Lines.front()->Text, wxS("Body"));
    image.CreateTooltips();
    EXPECT_TRUE(image.GetTooltips().empty());
}

// The steps form one continuous story on one button: each starts from the state the step before
// left behind. Inserting, removing or moving a step therefore changes what the later ones must
// expect.
TEST(ItemButton, FollowsTheMouseAndPostsItsActions)
{
    ScopedSettings settings("[DefaultSettings]\nTransparencyType=1\nLockWindows=1\n");
    PictureSkin pictures;
    ActionRecorder recorder(settings.context);
    CWindowContainer window(wxS("Main"), WindowTest::InContext(pictures.skin, settings.context));
    // The window owns the button once AddItem has run; the raw pointer stays usable for the checks
    // as long as the window lives.
    auto* button = new CItemButton(&pictures.skin, &window);
    button->Id = wxS("Go");
    button->Set(wxS("element"), wxS("three"));
    button->Set(wxS("x1"), wxS("10"));
    button->Set(wxS("y1"), wxS("10"));
    button->Set(wxS("action"), wxS("Click(#ID#)"));
    button->Set(wxS("dblclkaction"), wxS("Twice(#ID#)"));
    button->Set(wxS("holdaction"), wxS("Hold(#ID#)"));
    button->Set(wxS("rightaction"), wxS("Right(#ID#, 2)"));
    window.AddItem(std::unique_ptr<CItem>(button));
    // This second button lies at x 30 to 39, apart from the first, so the steps at (15,15) and
    // (60,60) never touch it. It is used after the loop.
    auto* two = new CItemButton(&pictures.skin, &window);
    two->Set(wxS("element"), wxS("two"));
    two->Set(wxS("x1"), wxS("30"));
    two->Set(wxS("y1"), wxS("10"));
    window.AddItem(std::unique_ptr<CItem>(two));
    ASSERT_TRUE(window.Layout());
    ASSERT_EQ(button->Rect, wxRect(10, 10, 10, 10)); // sized by the normal frame

    struct Step
    {
        const char* name;
        wxEventType type;
        wxPoint at;
        bool fireHold; ///< the hold delay runs out after the step
        int state;
        // The colour shows which frame was chosen for the state: red is frame 1 for normal, green
        // frame 2 for pressed, blue frame 3 for the mouse over.
        std::string colour; ///< what the button draws now
        // Each entry is the action's text, then "=", then its arguments with the variables
        // replaced, joined by ";". The Id "Go" thus turns Right(#ID#, 2) into
        // "Right('#ID#','2')=Go;2".
        std::vector<std::string> posted;
    };
    const wxPoint in(15, 15), out(60, 60);
    // A click leaves the button normal although the mouse is still inside. A press outlives
    // leaving the button: it looks normal outside and pressed again once the mouse is back, and a
    // release outside posts nothing.
    const Step steps[] = {
        {"enter", wxEVT_MOTION, in, false, CItemButton::STATE_OVER, "blue", {}},
        {"press", wxEVT_LEFT_DOWN, in, false, CItemButton::STATE_PRESSED, "green", {}},
        {"release inside: click", wxEVT_LEFT_UP, in, false, CItemButton::STATE_NORMAL, "red", {"Click('#ID#')=Go"}},
        {"double-click: its action",
         wxEVT_LEFT_DCLICK,
         in,
         false,
         CItemButton::STATE_NORMAL,
         "red",
         {"Twice('#ID#')=Go"}},
        {"second release: nothing", wxEVT_LEFT_UP, in, false, CItemButton::STATE_NORMAL, "red", {}},
        {"press and hold", wxEVT_LEFT_DOWN, in, true, CItemButton::STATE_PRESSED, "green", {"Hold('#ID#')=Go"}},
        {"release after a hold: click",
         wxEVT_LEFT_UP,
         in,
         false,
         CItemButton::STATE_NORMAL,
         "red",
         {"Click('#ID#')=Go"}},
        {"press again", wxEVT_LEFT_DOWN, in, false, CItemButton::STATE_PRESSED, "green", {}},
        {"leave while pressed", wxEVT_MOTION, out, true, CItemButton::STATE_NORMAL, "red", {}},
        {"back inside", wxEVT_MOTION, in, false, CItemButton::STATE_PRESSED, "green", {}},
        {"out again", wxEVT_MOTION, out, false, CItemButton::STATE_NORMAL, "red", {}},
        {"release outside: nothing", wxEVT_LEFT_UP, out, false, CItemButton::STATE_NORMAL, "red", {}},
        {"right press and release", wxEVT_RIGHT_DOWN, in, true, CItemButton::STATE_PRESSED, "green", {}},
        {"right release", wxEVT_RIGHT_UP, in, false, CItemButton::STATE_NORMAL, "red", {"Right('#ID#','2')=Go;2"}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        wxMouseEvent event(step.type);
        event.SetPosition(step.at);
        window.ProcessEvent(event);
        if (step.fireHold)
        {
            // The timer event is sent by hand, so no real delay is waited for. It also fires in
            // two steps that must post nothing: after the mouse has left the pressed button, and
            // during a right press, for which no hold action is set.
            wxTimerEvent timer;
            timer.SetEventType(wxEVT_TIMER);
            timer.SetId(ID_TIMER_CLICK);
            window.ProcessEvent(timer);
        }
        EXPECT_EQ(button->GetState(), step.state);
        wxImage target = CUtil::CreateImage(50, 50, 0);
        button->Draw(target, true);
        EXPECT_EQ(ColourAt(target, 15, 15), step.colour);
        // The list is compared at every step, also when it should be empty, so an action posted
        // too early, twice or without cause fails at the step that posted it.
        EXPECT_EQ(recorder.Take(), step.posted);
    }

    // A two-frame picture shows its pressed frame for the mouse over.
    wxMouseEvent over(wxEVT_MOTION);
    over.SetPosition(wxPoint(35, 15));
    window.ProcessEvent(over);
    // The state is still the one for the mouse over; only the picture falls back, from the absent
    // frame 3 to green frame 2.
    EXPECT_EQ(two->GetState(), CItemButton::STATE_OVER);
    wxImage target = CUtil::CreateImage(50, 50, 0);
    two->Draw(target, true);
    EXPECT_EQ(ColourAt(target, 35, 15), "green");

    // A hold action replaced while it is pending is dropped, never run after its deletion.
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.SetPosition(in);
    window.ProcessEvent(press);
    // The window's pending action is the very object the button owns, not a copy. Replacing it on
    // the button must therefore also clear the window's pointer, or a later timer event would
    // reach a deleted action.
    EXPECT_EQ(window.GetDelayedAction(), button->GetAction(CItemButton::LEFT_HOLD));
    // "leftholdaction" and the "holdaction" set at the start name the same action, so this
    // replaces the pending one.
    button->Set(wxS("leftholdaction"), wxS("Other()"));
    EXPECT_EQ(window.GetDelayedAction(), nullptr);
}
