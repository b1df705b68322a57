// Tests of finding skin windows by the names scripts use and of placing one window.
#include "core/Config.h"
#include "core/CoreTestSupport.h"
#include "app/Sorvandine.h"
#include "windows/WindowSet.h"
#include "windows/WindowContainer.h"

#include <gtest/gtest.h>

namespace
{
class SizedWindow : public CWindowContainer
{
public:
    SizedWindow(const wxString& skin, const wxString& id, const wxSize& size = wxSize(100, 50))
        : CWindowContainer(id, skin)
    {
        m_Size = size;
        SetConfiguredSize(size.x, size.y);
    }
};

/// A window set of the application for the test's scope, with a CConfig of its own.
class WindowLookup : public ::testing::Test
{
protected:
    WindowLookup()
    {
        wxGetApp().SetConfig(new CConfig);
        wxGetApp().SetWindowSet(new CWindowSet);
    }
    ~WindowLookup() override
    {
        wxGetApp().SetWindowSet(nullptr);
        wxGetApp().SetConfig(nullptr);
    }
    SizedWindow* Add(const wxString& skin, const wxString& id, const wxSize& size = wxSize(100, 50))
    {
        auto* window = new SizedWindow(skin, id, size);
        wxGetApp().GetWindowSet()->Windows.emplace_back(window);
        return window;
    }
    static std::string Names(const std::vector<CWindowBase*>& windows)
    {
        std::string names;
        for (const CWindowBase* window : windows)
            names += (names.empty() ? "" : " ") + (window->GetSkinName() + wxS("::") + window->Id).ToStdString();
        return names;
    }

    CoreTest::ScopedConfig settings;
};
} // namespace

TEST_F(WindowLookup, FindWindowsBySkinIdAndCopyNumber)
{
    for (const auto& [skin, id] : std::vector<std::pair<const wxChar*, const wxChar*>>{{wxS("S"), wxS("Cal")},
                                                                                       {wxS("S"), wxS("Cal.1")},
                                                                                       {wxS("S"), wxS("Cal.2")},
                                                                                       {wxS("S"), wxS("Todo")},
                                                                                       {wxS("O"), wxS("cal")},
                                                                                       {wxS("O"), wxS("Cal.1")}})
        Add(skin, id);
    wxGetApp().GetWindowSet()->Windows.insert(wxGetApp().GetWindowSet()->Windows.begin() + 2, nullptr);

    const std::pair<const wxChar*, std::string> cases[] = {
        {wxS("cal"), "S::Cal S::Cal.1 S::Cal.2 O::cal O::Cal.1"}, // every copy in every skin
        {wxS("Cal.0"), "S::Cal S::Cal.1 S::Cal.2 O::cal O::Cal.1"},
        {wxS("CAL.1"), "S::Cal.1 O::Cal.1"}, // that copy only
        {wxS("o::CAL.1"), "O::Cal.1"},
        {wxS("s::Cal"), "S::Cal S::Cal.1 S::Cal.2"},
        {wxS("::Todo"), "S::Todo"}, // an empty skin name matches all
        {wxS("Todo::"), ""},        // ends in "::": a window name
        {wxS("S::Cal.3"), ""},
        {wxS("Nope"), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Names(wxGetApp().FindWindows(c.first)), c.second) << c.first;

    wxGetApp().SetWindowSet(nullptr);
    EXPECT_TRUE(wxGetApp().FindWindows(wxS("cal")).empty());
}

TEST_F(WindowLookup, PlaceWindowFromItsStoredPositionLinksAndVisibility)
{
    ::Test::ScopedDisplays displays({{wxRect(0, 0, 1280, 1024), wxRect(0, 0, 1280, 1000), true},
                                     {wxRect(1280, 0, 1280, 1024), wxRect(1280, 24, 1280, 1000), false}});
    CConfig* config = wxGetApp().GetConfig();
    CSorvandine& app = wxGetApp();
    SizedWindow* top = Add(wxS("S"), wxS("Top"), wxSize(200, 80));
    SizedWindow* below = Add(wxS("S"), wxS("Below"));
    SizedWindow* edge = Add(wxS("S"), wxS("Edge"));
    SizedWindow* hidden = Add(wxS("S"), wxS("Hidden"));

    config->SetWindowPosition(wxS("S"), wxS("Top"), wxPoint(300, 400));
    config->GrowUpwards.Set(wxS("S"), wxS("Top"), true);
    config->SetWindowPosition(wxS("S"), wxS("Below"), wxPoint(310, 10));
    config->LinkedWindow.Set(wxS("S"), wxS("Below"), wxS("S::Top"));
    // Right edge of display 1: x is taken from that display's work area.
    config->SetWindowPosition(wxS("S"), wxS("Edge"), wxPoint(1500, 500));
    config->LinkedScreenEdge.Set(wxS("S"), wxS("Edge"), (1 << 16) + 4);
    config->WindowVisible.Set(wxS("S"), wxS("Hidden"), false);

    wxPoint next(0, 0);
    EXPECT_TRUE(app.PlaceWindow(top, false, &next));
    EXPECT_EQ(top->GetPosition(), wxPoint(300, 320)); // the stored y is the bottom edge
    EXPECT_TRUE(app.PlaceWindow(below, false, &next));
    EXPECT_EQ(below->GetPosition(), wxPoint(310, 400)); // hangs below its link target
    EXPECT_TRUE(app.PlaceWindow(edge, false, &next));
    EXPECT_EQ(edge->GetPosition(), wxPoint(1280 + 1280 - 100 - 1, 500));
    EXPECT_EQ(next, wxPoint(0, 0)); // only unplaced windows move it
    EXPECT_EQ(top->GetState(), WINDOW_STATE_SHOWN);

    // The same edge flags on display 0 are not applied.
    config->SetWindowPosition(wxS("S"), wxS("Edge"), wxPoint(500, 500));
    app.PlaceWindow(edge, false, &next);
    EXPECT_EQ(edge->GetPosition(), wxPoint(500, 500));

    EXPECT_FALSE(app.PlaceWindow(hidden, false, &next));
    EXPECT_EQ(hidden->GetState(), WINDOW_STATE_HIDDEN);
    EXPECT_EQ(hidden->GetPosition(), wxPoint(590, 100)); // never placed: centred from y = 100
    EXPECT_EQ(next, wxPoint(590, 150));
}
