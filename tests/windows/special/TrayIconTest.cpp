// Tests of the tray icon: its tooltip text, and in a notification area of its own display (trayer) the
// day's frame, the click action of the skin and the tray tip that opens where the mouse rests on it.
#include "windows/special/TrayIcon.h"
#include "windows/FakeInput.h"
#include "windows/TestHost.h"
#include "windows/WindowTestItems.h"
#include "windows/shell/WindowTooltip.h"
#include "platform/DisplayInfo.h"
#include "skin/Element.h"
#include "skin/Skin.h"
#include "support/PrivateDisplay.h"

#include <gtest/gtest.h>

#include <string>

using WindowTest::ActionRecorder;
using WindowTest::ScopedSettings;

TEST(TrayIcon, TooltipTextFollowsTheFormat)
{
    const wxDateTime day(31, wxDateTime::Jan, 2009, 14, 30);
    struct Case
    {
        const wxChar* format;
        const wxChar* text;
    };
    const Case cases[] = {
        {wxS("Sorvandine"), wxS("Sorvandine v2.5 b75")},
        {wxS(""), wxS("")},
        {wxS("%d.%m.%Y"), wxS("31.01.2009")},
        {wxS("%Y-%m-%d %H:%M"), wxS("2009-01-31 14:30")},
        {wxS("sorvandine"), wxS("sorvandine")}, // only the exact word names the program
    };
    for (const Case& c : cases) EXPECT_EQ(CTrayIcon::FormatTooltip(c.format, day), c.text) << c.format;
}

TEST(TrayIcon, WithoutSkinOrWhenSwitchedOffItShowsNothing)
{
    ScopedSettings settings("[GlobalSettings]\nShowTrayIcon=0\n");
    CTrayIcon tray(settings.context);
    tray.UpdateIcon(5);
    EXPECT_FALSE(tray.IsInstalled());
    EXPECT_EQ(tray.GetIconPosition(), wxPoint(-1, -1));
}

namespace
{
/// A skin whose element "tray" is a strip of 31 pieces of 16 x 16 side by side, cut into frames as a skin's
/// tray picture is; the piece of day n (the n-th from the left) has the red n * 8.
struct TraySkin
{
    TraySkin() : skin(wxS("Test"))
    {
        wxImage strip(16 * 31, 16);
        for (int day = 1; day <= 31; ++day)
            strip.SetRGB(wxRect((day - 1) * 16, 0, 16, 16), static_cast<unsigned char>(day * 8), 40, 200);
        strip.InitAlpha();
        auto* element = new CElementBitmap(wxS("tray"));
        element->SetSourceImage(strip);
        element->SetFrameCount(31);
        skin.AddElement(std::unique_ptr<CElement>(element), false);
    }
    CSkin skin;
};
} // namespace

TEST(TrayIcon, ClicksRunTheSkinsActions)
{
    ScopedSettings settings;
    ActionRecorder recorder(settings.context);
    TraySkin skin;
    CTrayIcon tray(settings.context);
    tray.SetSkin(&skin.skin);
    const wxChar* const keys[] = {wxS("LeftClickAction"), wxS("RightClickAction"), wxS("DoubleClickAction"),
                                  wxS("DoubleLeftClickAction"), wxS("DoubleRightClickAction")};
    struct Case
    {
        std::vector<const wxChar*> actions; ///< one per key, in the order of keys
        void (CTrayIcon::*click)();
        const wxChar* runs; ///< null: nothing
    };
    const Case cases[] = {
        {{wxS("Left"), wxS("Right"), wxS(""), wxS(""), wxS("")}, &CTrayIcon::OnLeftDown, wxS("Left")},
        {{wxS("Left"), wxS("Right"), wxS(""), wxS(""), wxS("")}, &CTrayIcon::OnRightDown, wxS("Right")},
        {{wxS(""), wxS(""), wxS(""), wxS(""), wxS("")}, &CTrayIcon::OnRightDown, nullptr},
        {{wxS(""), wxS(""), wxS("Double"), wxS("DoubleLeft"), wxS("")}, &CTrayIcon::OnLeftDClick, wxS("Double")},
        {{wxS(""), wxS(""), wxS(""), wxS("DoubleLeft"), wxS("")}, &CTrayIcon::OnLeftDClick, wxS("DoubleLeft")},
        {{wxS(""), wxS(""), wxS("Double"), wxS(""), wxS("DoubleRight")}, &CTrayIcon::OnRightDClick, wxS("DoubleRight")},
    };
    for (const Case& c : cases)
    {
        for (size_t i = 0; i < WXSIZEOF(keys); ++i)
            CConfig::SetVariable(wxS("Test"), wxS("TrayIcon"), keys[i], c.actions[i]);
        const size_t before = recorder.All().size();
        (tray.*c.click)();
        const auto& posted = recorder.All();
        if (!c.runs)
        {
            EXPECT_EQ(posted.size(), before);
            continue;
        }
        ASSERT_EQ(posted.size(), before + 1) << c.runs;
        EXPECT_EQ(posted.back().name, c.runs);
    }
}

namespace
{
void RunOnDisplay(const std::string& test)
{
    ::Test::PrivateDisplay display(::Test::PrivateDisplay::TRAY);
    ASSERT_TRUE(display.Ready()) << display.Error();
    const ::Test::PrivateDisplay::Run run = display.RunTests("TrayIconOnDisplay.DISABLED_" + test);
    EXPECT_TRUE(run.Passed()) << "ran " << run.testsRun << ", failed " << run.failures << "\n" << run.errors;
}

/// The icon with the frame of the 17th, once the notification area holds it.
void InstallIcon(CTrayIcon& tray, TraySkin& skin)
{
    tray.SetSkin(&skin.skin);
    tray.SetElementName(wxS("tray"));
    tray.UpdateIcon(17);
    ASSERT_TRUE(::Test::WaitFor([&] { return tray.IsEmbedded(); }, 10000));
    ASSERT_TRUE(::Test::WaitFor([&] { return tray.GetIconPosition() != wxPoint(-1, -1); }, 10000));
}
} // namespace

TEST(TrayIcon, IsEmbeddedWithTheDaysFrame) { RunOnDisplay("Embedded"); }
TEST(TrayIcon, ALeftClickRunsTheSkinsAction) { RunOnDisplay("LeftClick"); }
TEST(TrayIcon, HoveringOpensTheTrayTipAtTheIcon) { RunOnDisplay("Hover"); }

TEST(TrayIconOnDisplay, DISABLED_Embedded)
{
    ScopedSettings settings("[GlobalSettings]\nTooltipFormat=%d.%m.%Y\n");
    TraySkin skin;
    CTrayIcon tray(settings.context);
    InstallIcon(tray, skin);
    const wxImage& picture = tray.GetPicture();
    ASSERT_TRUE(picture.IsOk());
    EXPECT_EQ(picture.GetSize(), wxSize(16, 16));
    EXPECT_EQ(picture.GetRed(3, 3), 17 * 8);
    EXPECT_EQ(tray.GetShownTooltip(), CTrayIcon::FormatTooltip(wxS("%d.%m.%Y"), CUtil::Now()));

    // A day the element has no frame for leaves the icon as it was.
    tray.UpdateIcon(32);
    EXPECT_EQ(tray.GetPicture().GetRed(3, 3), 17 * 8);
    // The first and the last day of a month show their own pieces.
    for (int day : {1, 31, 2})
    {
        tray.UpdateIcon(day);
        EXPECT_EQ(tray.GetPicture().GetRed(3, 3), day * 8) << "day " << day;
    }

    // Switched off, the next update takes the icon away.
    settings.Config().ShowTrayIcon = false;
    tray.UpdateIcon(2);
    EXPECT_FALSE(tray.IsInstalled());
    EXPECT_TRUE(::Test::WaitFor([&] { return !tray.IsEmbedded(); }, 10000));
}

TEST(TrayIconOnDisplay, DISABLED_LeftClick)
{
    ScopedSettings settings;
    CConfig::SetVariable(wxS("Test"), wxS("TrayIcon"), wxS("LeftClickAction"), wxS("OnTrayClick"));
    ActionRecorder recorder(settings.context);
    TraySkin skin;
    CTrayIcon tray(settings.context);
    InstallIcon(tray, skin);
    ::Test::FakeInput input;
    ASSERT_TRUE(input.Ok());
    const wxPoint at = tray.GetIconPosition();
    input.MoveTo(at.x, at.y);
    input.Click(1);
    ASSERT_TRUE(::Test::WaitFor([&] { return !recorder.All().empty(); }, 10000));
    EXPECT_EQ(recorder.All().front().name, wxS("OnTrayClick"));
}

TEST(TrayIconOnDisplay, DISABLED_Hover)
{
    ScopedSettings settings("[GlobalSettings]\nTooltipShowDelay=200\n[DefaultSettings]\nTransparencyType=1\n");
    TraySkin skin;
    WindowTest::ScopedHost host;
    CTrayIcon tray(host.context);
    CWindowTooltip tooltip(host.context);
    tooltip.SetConfiguredSize(80, 30);
    tooltip.SetTrayTooltip(std::make_unique<CTooltip>());
    host.tooltip = &tooltip;
    InstallIcon(tray, skin);
    ::Test::FakeInput input;
    ASSERT_TRUE(input.Ok());
    const wxPoint at = tray.GetIconPosition();
    input.MoveTo(at.x - 40, at.y + 200);
    input.MoveTo(at.x, at.y);
    ASSERT_TRUE(::Test::WaitFor([&] { return tooltip.IsShowing(tooltip.GetTrayTooltip()); }, 10000));
    const CDisplayInfo& displays = host.context.Displays();
    const wxRect area = displays.GetClientArea(static_cast<unsigned>(displays.GetFromPoint(at)));
    const TooltipPlacement expected =
        WindowPlacement::PlaceTip(area, at, wxSize(80, 30), tooltip.GetOffset(), tooltip.GetTextMargins());
    EXPECT_EQ(tooltip.GetPosition(), expected.position);
    EXPECT_EQ(tooltip.GetCorner(), expected.corner);
    EXPECT_TRUE(tooltip.GetImpl()->IsVisible());

    // Moving well away closes it at the next check.
    input.MoveTo(at.x - 200, at.y + 300);
    EXPECT_TRUE(::Test::WaitFor([&] { return tooltip.GetCurrentTip() == nullptr; }, 10000));
}
