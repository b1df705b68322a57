// Tests of the group items: children laid out and drawn relative to the group, and the scroll group's bar,
// thumb size, dragging, clicks on the track, the wheel, ShrinkToFit and a group without height.
#include "windows/WindowTestItems.h"

#include "windows/items/ItemGroup.h"
#include "core/Util.h"
#include "skin/Element.h"
#include "skin/Skin.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using ::Test::BLUE;
using ::Test::GREEN;
using ::Test::GREY;
using ::Test::RED;

// The picture is opaque: alpha is set to 255 when it is created, and SetRGB changes only the
// colours.
wxImage Picture(int width, int height, const wxColour& colour)
{
    wxImage picture = CUtil::CreateImage(width, height, 255);
    picture.SetRGB(wxRect(0, 0, width, height), colour.Red(), colour.Green(), colour.Blue());
    return picture;
}

/// A skin with the bar picture "bar" (6x20, grey), the thumb picture "thumb" (8x10, blue) and the strip
/// "strip" of two frames without a frame 0.
class ScrollSkin
{
public:
    // The bar and the thumb differ in width on purpose, 6 and 8, so that tests can tell which of
    // them sets the width of the bar column.
    ScrollSkin() : skin(wxS("Scroll"))
    {
        Add(wxS("bar"), Picture(6, 20, GREY), 1);
        Add(wxS("thumb"), Picture(8, 10, BLUE), 1);
        Add(wxS("strip"), Picture(12, 10, GREY), 2);
    }
    // Groups made from this skin hold a pointer to it, so tests declare the ScrollSkin before the
    // group and it is destroyed after it.
    CSkin skin;

private:
    void Add(const wxString& name, const wxImage& picture, int frames)
    {
        // The raw pointer serves only to set the element up; AddElement takes over ownership.
        auto* element = new CElementBitmap(name);
        element->SetSourceImage(picture);
        element->SetFrameCount(frames);
        skin.AddElement(std::unique_ptr<CElement>(element), false);
    }
};

/// A box child at (x, y) of the size in the colour.
WindowTest::BoxItem* Box(const wxString& id, int x, int y, int w, int h, const wxColour& colour)
{
    // Returned as a raw pointer so that a test can keep it for later checks. The caller must pass
    // it on in a unique_ptr, as AddItem owns its children.
    auto* box = new WindowTest::BoxItem(nullptr, id, colour);
    box->Set(wxS("x1"), wxString::Format(wxS("%i"), x));
    box->Set(wxS("y1"), wxString::Format(wxS("%i"), y));
    box->Set(wxS("w"), wxString::Format(wxS("%i"), w));
    box->Set(wxS("h"), wxString::Format(wxS("%i"), h));
    return box;
}

/// A scroll group at (10, 20) of 100 x height with the bar and thumb pictures and the keys given.
std::unique_ptr<CItemGroupScroll> ScrollGroup(CSkin* skin, int height,
                                              std::vector<std::pair<const wxChar*, const wxChar*>> keys = {})
{
    auto group = std::make_unique<CItemGroupScroll>(skin, nullptr);
    group->Id = wxS("scroll");
    group->Set(wxS("x1"), wxS("10"));
    group->Set(wxS("y1"), wxS("20"));
    group->Set(wxS("w"), wxS("100"));
    group->Set(wxS("h"), wxString::Format(wxS("%i"), height));
    group->Set(wxS("barelement"), wxS("bar"));
    group->Set(wxS("thumbelement"), wxS("thumb"));
    group->Set(wxS("barscaling"), wxS("STRETCH"));
    group->Set(wxS("thumbscaling"), wxS("STRETCH"));
    // Applied last, so a key given by the test replaces the value set above, as "strip" does for
    // the bar element.
    for (const auto& [key, value] : keys) group->Set(key, value);
    return group;
}

/// The window's layout steps for one item in a 300x300 window.
void PlaceAt300(CItem& item)
{
    // Sizes are resolved before positions, and SetRect comes last because it turns the results
    // into the item's rectangle. A test that changes a key or adds a child must run these steps
    // again before it checks the layout.
    item.Create();
    item.ResolveWidth();
    item.ResolveHeight();
    item.ResolveX(300, nullptr);
    item.ResolveY(300, nullptr);
    item.ResolveY(300, nullptr); // the window resolves heights twice
    item.SetRect(wxSize(300, 300));
}

// A fully transparent pixel gives (0,0,0,0) whatever colour is stored under it, so tests can
// compare "nothing drawn" directly. For other pixels the alpha is left out of the result.
wxColour At(const wxImage& image, int x, int y)
{
    if (image.GetAlpha(x, y) == 0) return wxColour(0, 0, 0, 0);
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// The leftDown flag matters for motion events: a drag is a move with the button held. Button
// events tell by their type and leave it false.
wxMouseEvent Mouse(wxEventType type, int x, int y, bool leftDown = false)
{
    wxMouseEvent event(type);
    event.SetPosition(wxPoint(x, y));
    event.SetLeftDown(leftDown);
    return event;
}
} // namespace

TEST(ItemGroup, ChildrenAreLaidOutAndDrawnRelativeToTheGroup)
{
    CItemGroup group(nullptr, nullptr);
    group.Id = wxS("group");
    group.Set(wxS("x1"), wxS("30"));
    group.Set(wxS("y1"), wxS("40"));
    group.Set(wxS("w"), wxS("50"));
    group.Set(wxS("h"), wxS("50"));
    EXPECT_EQ(group.GetContentState(), CONTENT_STATE_NONE) << "no children";
    // Kept as a raw pointer to read the child's rectangle and recorded events after the group has
    // taken ownership.
    auto* box = Box(wxS("box"), 5, 5, 10, 10, RED);
    box->answer = EVENT_RESULT_HANDLED;
    group.AddItem(std::unique_ptr<CItem>(box));
    PlaceAt300(group);
    // The child's rectangle stays in the group's coordinates; the group's own position (30, 40) is
    // added only when drawing.
    EXPECT_EQ(box->Rect, wxRect(5, 5, 10, 10));
    EXPECT_EQ(group.FindItem(wxS("box")), box);

    wxImage target = CUtil::CreateImage(100, 100, 0);
    EXPECT_EQ(group.Draw(target, false), wxRect(30, 40, 50, 50));
    // 30 + 5 and 40 + 5 give the box's first pixel. The column to its left, still inside the
    // group, stays transparent because the group paints no background.
    EXPECT_EQ(At(target, 35, 45), RED);
    EXPECT_EQ(At(target, 34, 45), wxColour(0, 0, 0, 0));

    // 36 - 30 and 46 - 40 give the child (6, 6), which lies inside its box from 5 to 14. The group
    // returns the child's answer.
    wxMouseEvent down = Mouse(wxEVT_LEFT_DOWN, 36, 46);
    EXPECT_EQ(group.OnLeftDown(down), EVENT_RESULT_HANDLED);
    ASSERT_FALSE(box->events.empty());
    EXPECT_EQ(box->events.back(), "LeftDown@6,6") << "children get positions relative to the group";

    // A group without width draws nothing and still reports its rectangle.
    group.Set(wxS("w"), wxS("0"));
    // The new width takes effect only through another layout.
    PlaceAt300(group);
    wxImage empty = CUtil::CreateImage(100, 100, 0);
    EXPECT_EQ(group.Draw(empty, true), wxRect(30, 40, 0, 50));
    EXPECT_EQ(empty.GetAlpha(35, 45), 0);
}

// Follows one group through a drag, a clamp and a click on the track. Each step starts from the
// thumb position the last one left, so the order cannot be changed.
TEST(ItemGroupScroll, ThumbSizeAndDragScrollTheContent)
{
    ScrollSkin skin;
    auto group = ScrollGroup(&skin.skin, 100);
    // Content twice the group's height: red rows 0-39, green below.
    group->AddItem(std::unique_ptr<CItem>(Box(wxS("top"), 0, 0, 50, 40, RED)));
    group->AddItem(std::unique_ptr<CItem>(Box(wxS("rest"), 0, 40, 50, 160, GREEN)));
    PlaceAt300(*group);
    // The column is as wide as the wider picture, the thumb's 8 against the bar's 6, and the
    // content gets the rest: 100 - 8 = 92.
    EXPECT_EQ(group->GetBarWidth(), 8);
    EXPECT_EQ(group->GetContentWidth(), 92);
    EXPECT_EQ(group->GetContentHeight(), 200);

    wxImage target = CUtil::CreateImage(300, 300, 0);
    group->Draw(target, true);
    // The thumb: 100 x 100 / 200 high, centred in the bar column at the right edge.
    EXPECT_EQ(group->GetThumbRect(), wxRect(102, 20, 8, 50));
    EXPECT_EQ(At(target, 102, 20), BLUE);
    EXPECT_EQ(At(target, 103, 80), GREY) << "the bar below the thumb";
    EXPECT_EQ(At(target, 10, 20), RED);

    // Grabs the thumb 10 pixels below its top. The drag keeps that distance, so moving from 30 to
    // 50 puts the thumb at 20, and 20 x 200 / 100 gives the offset 40.
    wxMouseEvent down = Mouse(wxEVT_LEFT_DOWN, 105, 30);
    EXPECT_EQ(group->OnLeftDown(down), EVENT_RESULT_REDRAW_CHANGED);
    wxMouseEvent drag = Mouse(wxEVT_MOTION, 105, 50, true);
    EXPECT_EQ(group->OnMouseMove(drag), EVENT_RESULT_REDRAW_CHANGED);
    EXPECT_EQ(group->GetThumbPosition(), 20);
    EXPECT_EQ(group->GetScrollOffset(), 40) << "20 pixels of thumb scroll 40 rows of content";
    // A move that leaves the thumb where it is asks for no redraw.
    wxMouseEvent same = Mouse(wxEVT_MOTION, 105, 50, true);
    EXPECT_EQ(group->OnMouseMove(same), EVENT_RESULT_NONE);
    // Far below the group, yet the drag goes on: the pointer need not stay over the bar. The limit
    // is 100 - 50 = 50.
    wxMouseEvent far = Mouse(wxEVT_MOTION, 105, 500, true);
    group->OnMouseMove(far);
    EXPECT_EQ(group->GetThumbPosition(), 50) << "clamped to height - thumb height";
    // Ends the drag, so that the next press is judged by where it lands.
    wxMouseEvent up = Mouse(wxEVT_LEFT_UP, 105, 500);
    group->OnLeftUp(up);
    wxImage bottom = CUtil::CreateImage(300, 300, 0);
    group->Draw(bottom, true);
    EXPECT_EQ(group->GetThumbRect(), wxRect(102, 70, 8, 50));

    // A click on the track above the thumb centres the thumb on it.
    wxMouseEvent track = Mouse(wxEVT_LEFT_DOWN, 105, 65);
    EXPECT_EQ(group->OnLeftDown(track), EVENT_RESULT_REDRAW_CHANGED);
    EXPECT_EQ(group->GetThumbPosition(), 20);
    wxImage scrolled = CUtil::CreateImage(300, 300, 0);
    group->Draw(scrolled, true);
    EXPECT_EQ(At(scrolled, 10, 20), GREEN) << "content row 40 at the group's top";
    // The last visible line is 99 rows below the group's top, and the offset is 40: 99 + 40 = 139.
    EXPECT_EQ(At(scrolled, 10, 119), GREEN) << "content row 139 at the group's bottom";
    EXPECT_EQ(group->GetCanvas().image.GetSize(), wxSize(92, 100)) << "only the part in view is drawn";
    // Scrolling shifts only what is drawn. Moving the children instead would need a new layout at
    // each step.
    EXPECT_EQ(group->FindItem(wxS("rest"))->Rect, wxRect(0, 40, 50, 160)) << "the content keeps its place";
}

// Each block builds its own group, so no scroll position carries over between them.
TEST(ItemGroupScroll, WheelScrollsOnlyContentThatDoesNotFit)
{
    ScrollSkin skin;
    {
        auto group = ScrollGroup(&skin.skin, 100);
        group->AddItem(std::unique_ptr<CItem>(Box(wxS("tall"), 0, 0, 50, 200, RED)));
        PlaceAt300(*group);
        wxImage target = CUtil::CreateImage(300, 300, 0);
        group->Draw(target, true);
        wxMouseEvent down = Mouse(wxEVT_MOUSEWHEEL, 50, 50);
        // A negative rotation turns the wheel towards the user and scrolls down; 120 is one notch.
        down.m_wheelRotation = -120;
        EXPECT_EQ(group->OnMouseWheel(down), EVENT_RESULT_REDRAW_CHANGED);
        // Step: 100 x ListWheelScroll (10) / 200.
        EXPECT_EQ(group->GetThumbPosition(), 5);
        wxMouseEvent up = Mouse(wxEVT_MOUSEWHEEL, 50, 50);
        up.m_wheelRotation = 120;
        group->OnMouseWheel(up);
        // The first notch up already brings the thumb from 5 to 0; this second one would take it
        // to -5.
        group->OnMouseWheel(up);
        EXPECT_EQ(group->GetThumbPosition(), 0) << "clamped at the top";
    }
    {
        // Content exactly as tall as the group: no bar, and the wheel does nothing.
        auto group = ScrollGroup(&skin.skin, 100);
        // The boundary case: 100 rows in a group 100 high count as fitting.
        group->AddItem(std::unique_ptr<CItem>(Box(wxS("fits"), 0, 0, 50, 100, RED)));
        PlaceAt300(*group);
        wxImage target = CUtil::CreateImage(300, 300, 0);
        group->Draw(target, true);
        // Column 105 lies in the middle of the bar column, which runs from 102 to 109.
        EXPECT_EQ(target.GetAlpha(105, 50), 0) << "no bar";
        wxMouseEvent wheel = Mouse(wxEVT_MOUSEWHEEL, 50, 50);
        wheel.m_wheelRotation = -120;
        EXPECT_EQ(group->OnMouseWheel(wheel), EVENT_RESULT_NONE);
        EXPECT_EQ(group->GetBarWidth(), 8) << "the bar column stays reserved";
    }
    {
        // A thumb picture taller than its share of the bar keeps its own height.
        auto group = ScrollGroup(&skin.skin, 20);
        group->AddItem(std::unique_ptr<CItem>(Box(wxS("tall"), 0, 0, 50, 200, RED)));
        PlaceAt300(*group);
        wxImage target = CUtil::CreateImage(300, 300, 0);
        group->Draw(target, true);
        EXPECT_EQ(group->GetThumbRect().height, 10) << "20 x 20 / 200 is 2";
    }
    {
        // With the bar always shown, content that fits gets a bar too.
        auto group = ScrollGroup(&skin.skin, 100, {{wxS("showscrollbaraways"), wxS("1")}});
        group->AddItem(std::unique_ptr<CItem>(Box(wxS("fits"), 0, 0, 50, 100, RED)));
        PlaceAt300(*group);
        wxImage target = CUtil::CreateImage(300, 300, 0);
        group->Draw(target, true);
        EXPECT_EQ(At(target, 102, 50), BLUE) << "a thumb as tall as the group";
    }
}

// Shrinking works in one direction only: content of 30 brings the height from 100 to 30, but
// content of 150 does not raise it above 100 and is left to scroll.
TEST(ItemGroupScroll, ShrinkToFitMakesATallerGroupAsShortAsItsContent)
{
    ScrollSkin skin;
    const struct
    {
        const wxChar* shrink;
        int content;
        int height;
    } cases[] = {{wxS("1"), 30, 30}, {wxS("0"), 30, 100}, {wxS("1"), 150, 100}};
    for (const auto& c : cases)
    {
        auto group = ScrollGroup(&skin.skin, 100, {{wxS("shrinktofit"), c.shrink}});
        group->AddItem(std::unique_ptr<CItem>(Box(wxS("box"), 0, 0, 50, c.content, RED)));
        PlaceAt300(*group);
        EXPECT_EQ(group->Rect.height, c.height) << "shrink " << c.shrink << ", content " << c.content;
    }
}

// Content of 60 does not fit into 0, which would normally call for a bar. Without height there is
// no room for a thumb or a scroll range, so the group must stay still, and it still reports its
// width when drawn.
TEST(ItemGroupScroll, GroupWithoutHeightNeitherScrollsNorShowsABar)
{
    ScrollSkin skin;
    auto group = ScrollGroup(&skin.skin, 0);
    group->AddItem(std::unique_ptr<CItem>(Box(wxS("box"), 0, 0, 50, 60, RED)));
    PlaceAt300(*group);
    EXPECT_EQ(group->Rect.height, 0);
    wxImage target = CUtil::CreateImage(300, 300, 0);
    EXPECT_EQ(group->Draw(target, true), wxRect(10, 20, 100, 0));
    EXPECT_TRUE(group->GetThumbRect().IsEmpty());
    EXPECT_EQ(group->GetScrollOffset(), 0);
    wxMouseEvent wheel = Mouse(wxEVT_MOUSEWHEEL, 20, 20);
    wheel.m_wheelRotation = -120;
    EXPECT_EQ(group->OnMouseWheel(wheel), EVENT_RESULT_NONE);
    EXPECT_EQ(target.GetAlpha(102, 20), 0);
}

TEST(ItemGroupScroll, BarPicturesWithoutFrameZeroDrawNoBarButTheContent)
{
    ScrollSkin skin;
    // Only the bar uses the strip. The thumb picture is usable, yet without a drawable bar no
    // thumb is placed either, while the content, far taller than the group, is still drawn.
    auto group = ScrollGroup(&skin.skin, 50, {{wxS("barelement"), wxS("strip")}});
    group->AddItem(std::unique_ptr<CItem>(Box(wxS("tall"), 0, 0, 50, 200, RED)));
    PlaceAt300(*group);
    wxImage target = CUtil::CreateImage(300, 300, 0);
    group->Draw(target, true);
    EXPECT_EQ(At(target, 10, 20), RED);
    EXPECT_TRUE(group->GetThumbRect().IsEmpty());
    EXPECT_EQ(target.GetAlpha(105, 25), 0);
}

// Needs neither a skin nor a layout. Keys are found whatever their case, a switch set to "5" reads
// back as "1", a scaling name comes back in capitals, and margins return as given, without zeros
// added.
TEST(ItemGroupScroll, KeysRoundTrip)
{
    CItemGroupScroll group(nullptr, nullptr);
    const struct
    {
        const wxChar* key;
        const wxChar* value;
        const wxChar* expected;
    } cases[] = {
        {wxS("ShowScrollbarAways"), wxS("5"), wxS("1")}, {wxS("shrinktofit"), wxS("0"), wxS("0")},
        {wxS("barelement"), wxS("b"), wxS("b")},         {wxS("thumbscaling"), wxS("tile"), wxS("TILE")},
        {wxS("barmargins"), wxS("1,2,3"), wxS("1,2,3")},
    };
    for (const auto& c : cases)
    {
        group.Set(c.key, c.value);
        EXPECT_EQ(group.Get(c.key), c.expected) << c.key;
    }
}
