// Tests of the tray tip across a redraw, in a notification area of its own display (trayer): a tip that
// showed opens again at the icon with the day's fresh entries; one that did not stays closed.
#include "app/Sorvandine.h"
#include "core/Config.h"
#include "core/CoreTestSupport.h"
#include "platform/DisplayInfo.h"
#include "skin/Element.h"
#include "skin/Skin.h"
#include "support/PrivateDisplay.h"
#include "windows/special/TrayIcon.h"
#include "windows/build/WindowSet.h"
#include "windows/shell/WindowTooltip.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

TEST(TrayTipRedraw, ATipThatShowedOpensAgainAtTheIcon)
{
    ::Test::PrivateDisplay display(::Test::PrivateDisplay::TRAY);
    ASSERT_TRUE(display.Ready()) << display.Error();
    const ::Test::PrivateDisplay::Run run = display.RunTests("TrayTipRedrawOnDisplay.DISABLED_Reopens");
    EXPECT_TRUE(run.Passed()) << "ran " << run.testsRun << ", failed " << run.failures << "\n" << run.errors;
}

TEST(TrayTipRedrawOnDisplay, DISABLED_Reopens)
{
    CoreTest::ScopedConfig settings;
    auto* config = new CConfig;
    wxGetApp().SetConfig(config);
    config->TooltipShowDelay = 1;
    // A skin whose tray element has a frame for every day.
    CSkin skin(wxS("Test"));
    auto* element = new CElementBitmap(wxS("tray"));
    for (int frame = 0; frame < 31; ++frame)
    {
        auto picture = std::make_unique<wxImage>(16, 16);
        picture->SetRGB(wxRect(0, 0, 16, 16), 200, 40, 40);
        element->SetImage(std::move(picture), frame);
    }
    skin.AddElement(std::unique_ptr<CElement>(element), false);
    const CSkinContext& context = wxGetApp().GetSkinContext();
    auto* tray = new CTrayIcon(context);
    tray->SetSkin(&skin);
    tray->SetElementName(wxS("tray"));
    wxGetApp().SetTrayIcon(tray);
    auto* set = new CWindowSet;
    auto* tooltip = new CWindowTooltip(context);
    tooltip->SetConfiguredSize(80, 30);
    set->Tooltip.reset(tooltip);
    wxGetApp().SetWindowSet(set);

    // The first redraw puts the icon into the notification area.
    wxGetApp().Redraw(false);
    ASSERT_TRUE(::Test::WaitFor([&] { return tray->GetIconPosition() != wxPoint(-1, -1); }, 10000));
    const wxPoint icon = tray->GetIconPosition();

    // A tip that did not show stays closed.
    wxGetApp().Redraw(false);
    EXPECT_EQ(tooltip->GetCurrentTip(), nullptr);

    // A tip that showed opens again, with the tip made by the redraw, where the icon is.
    tooltip->OpenAt(icon.x, icon.y, 30000);
    ASSERT_TRUE(::Test::WaitFor([&] { return tooltip->IsShowing(tooltip->GetTrayTooltip()); }, 10000));
    const CTooltip* before = tooltip->GetTrayTooltip();
    wxGetApp().Redraw(false);
    ASSERT_TRUE(::Test::WaitFor([&] { return tooltip->IsShowing(tooltip->GetTrayTooltip()); }, 10000));
    EXPECT_NE(tooltip->GetTrayTooltip(), before);
    const CDisplayInfo& displays = context.Displays();
    const wxRect area = displays.GetClientArea(static_cast<unsigned>(displays.GetFromPoint(icon)));
    EXPECT_EQ(tooltip->GetPosition(),
              WindowPlacement::PlaceTip(area, icon, wxSize(80, 30), wxPoint(0, 0), tooltip->GetTextMargins()).position);

    wxGetApp().SetWindowSet(nullptr);
    wxGetApp().SetTrayIcon(nullptr);
    wxGetApp().SetConfig(nullptr);
}
