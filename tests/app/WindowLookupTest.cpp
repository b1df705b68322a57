// Tests of the skin windows on the screen: finding them by the names scripts use, placing one window,
// redrawing all in link order, the links after a move; closing the dialogs, the displayed month and the
// extra languages.
#include "core/Config.h"
#include "core/CoreTestSupport.h"
#include "app/Sorvandine.h"
#include "dialogs/DialogMessage.h"
#include "dialogs/Dialogs.h"
#include "windows/build/WindowSet.h"
#include "windows/shell/WindowContainer.h"

#include <gtest/gtest.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <cstdint>

namespace
{
class SizedWindow : public CWindowContainer
{
public:
    SizedWindow(const wxString& skin, const wxString& id, const wxSize& size = wxSize(100, 50))
        : CWindowContainer(id, skin, wxGetApp().GetSkinContext())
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

TEST_F(WindowLookup, UpdateWindowLinksTouchingEdgesWithinOnePixel)
{
    ::Test::ScopedDisplays displays({{wxRect(0, 0, 1280, 1024), wxRect(0, 0, 1280, 1000), true},
                                     {wxRect(1280, 0, 1280, 1024), wxRect(1280, 24, 1280, 1000), false}});
    CConfig* config = wxGetApp().GetConfig();
    SizedWindow* base = Add(wxS("S"), wxS("Base"), wxSize(200, 80)); // bottom edge at y = 380
    SizedWindow* moved = Add(wxS("T"), wxS("Moved"));                // 100 x 50
    base->Move(300, 300, false);
    constexpr int D1 = 1 << 16;

    struct Case
    {
        wxPoint position;
        const wxChar* link;
        int edges;
    };
    const Case cases[] = {
        {{310, 380}, wxS("S::Base"), 0},   // flush below
        {{310, 381}, wxS("S::Base"), 0},   // 1 pixel gap
        {{310, 379}, wxS("S::Base"), 0},   // 1 pixel overlap
        {{310, 382}, wxS(""), 0},          // 2 pixels: no link
        {{500, 380}, wxS("S::Base"), 0},   // x apart by the wider width
        {{501, 380}, wxS(""), 0},          // one more: no link
        {{0, 0}, wxS(""), 1 + 2},          // top-left of display 0
        {{1, 949}, wxS(""), 1 + 8},        // 1 pixel in from the left, flush with the bottom (999)
        {{2, 948}, wxS(""), 0},            // 2 pixels in: no edge
        {{1180, 500}, wxS(""), 4},         // right edge of display 0 (x + w - 1 = 1279)
        {{1280, 24}, wxS(""), D1 + 1 + 2}, // top-left of display 1's work area
        {{2460, 25}, wxS(""), D1 + 4 + 2}, // right of display 1, 1 pixel below the top
        {{2458, 500}, wxS(""), D1},        // on display 1, touching nothing: the index alone
        {{1230, 500}, wxS(""), D1},        // straddling: the bottom-right pixel's display
        {{1181, 500}, wxS(""), D1},        // bottom-right pixel just on display 1
        {{-1, 500}, wxS(""), 0},           // top-left off every display
        {{2500, 500}, wxS(""), 0},         // bottom-right off every display
    };
    for (const Case& c : cases)
    {
        moved->Move(c.position.x, c.position.y, false);
        wxGetApp().UpdateWindowLinks();
        EXPECT_EQ(config->LinkedWindow.Get(wxS("T"), wxS("Moved")), c.link) << c.position.x << "," << c.position.y;
        EXPECT_EQ(config->LinkedScreenEdge.Get(wxS("T"), wxS("Moved")), c.edges) << c.position.x << "," << c.position.y;
    }

    // A hidden window is no link target and keeps its own links.
    moved->Move(310, 380, false);
    config->WindowVisible.Set(wxS("S"), wxS("Base"), false);
    config->LinkedWindow.Set(wxS("S"), wxS("Base"), wxS("X::Old"));
    config->LinkedScreenEdge.Set(wxS("S"), wxS("Base"), 5);
    wxGetApp().UpdateWindowLinks();
    EXPECT_EQ(config->LinkedWindow.Get(wxS("T"), wxS("Moved")), wxS(""));
    EXPECT_EQ(config->LinkedWindow.Get(wxS("S"), wxS("Base")), wxS("X::Old"));
    EXPECT_EQ(config->LinkedScreenEdge.Get(wxS("S"), wxS("Base")), 5);
}

TEST_F(WindowLookup, RedrawPlacesEachWindowAfterItsLinkTargetAndEndsOnCycles)
{
    ::Test::ScopedDisplays displays({{wxRect(0, 0, 1280, 1024), wxRect(0, 0, 1280, 1000), true}});
    ::Test::MessageRecorder recorder;
    CConfig* config = wxGetApp().GetConfig();
    // In array order A, B, C; A hangs below B and B below C, so C must be placed first.
    SizedWindow* a = Add(wxS("S"), wxS("A"), wxSize(100, 30));
    SizedWindow* b = Add(wxS("S"), wxS("B"), wxSize(100, 40));
    SizedWindow* c = Add(wxS("S"), wxS("C"), wxSize(100, 50));
    // D and E name each other.
    SizedWindow* d = Add(wxS("S"), wxS("D"));
    SizedWindow* e = Add(wxS("S"), wxS("E"));
    config->SetWindowPosition(wxS("S"), wxS("A"), wxPoint(10, 900));
    config->SetWindowPosition(wxS("S"), wxS("B"), wxPoint(20, 900));
    config->SetWindowPosition(wxS("S"), wxS("C"), wxPoint(30, 200));
    config->LinkedWindow.Set(wxS("S"), wxS("A"), wxS("S::B"));
    config->LinkedWindow.Set(wxS("S"), wxS("B"), wxS("S::C"));
    config->SetWindowPosition(wxS("S"), wxS("D"), wxPoint(600, 600));
    config->SetWindowPosition(wxS("S"), wxS("E"), wxPoint(700, 700));
    config->LinkedWindow.Set(wxS("S"), wxS("D"), wxS("S::E"));
    config->LinkedWindow.Set(wxS("S"), wxS("E"), wxS("S::D"));

    wxGetApp().Redraw(false);
    EXPECT_EQ(c->GetPosition(), wxPoint(30, 200));
    EXPECT_EQ(b->GetPosition(), wxPoint(20, 250));
    EXPECT_EQ(a->GetPosition(), wxPoint(10, 290));
    for (SizedWindow* window : {a, b, c, d, e}) EXPECT_EQ(window->GetState(), WINDOW_STATE_SHOWN) << window->Id;
    EXPECT_FALSE(wxGetApp().IsRedrawing());
    EXPECT_TRUE(recorder.Messages().empty()) << "windows are visible: no question";
}

TEST_F(WindowLookup, RedrawAsksWhenEverythingIsHiddenUntilTheAnswerIsYes)
{
    ::Test::ScopedDisplays displays({{wxRect(0, 0, 1280, 1024), wxRect(0, 0, 1280, 1000), true}});
    CConfig* config = wxGetApp().GetConfig();
    SizedWindow* first = Add(wxS("S"), wxS("First"));
    SizedWindow* second = Add(wxS("S"), wxS("Second"));
    const auto hideAll = [&]
    {
        for (SizedWindow* window : {first, second}) config->WindowVisible.Set(wxS("S"), window->Id, false);
    };
    ASSERT_TRUE(config->CheckHiddenWindows);
    ASSERT_EQ(wxGetApp().GetTrayIcon(), nullptr);

    // "No": every window is made visible again, and the question stays on.
    hideAll();
    {
        ::Test::MessageRecorder recorder({wxID_NO});
        wxGetApp().Redraw(false);
        ASSERT_EQ(recorder.Messages().size(), 1u);
        EXPECT_EQ(recorder.Messages()[0].kind, wxS("askyesno"));
        EXPECT_EQ(recorder.Messages()[0].header, wxS("Everything is hidden."));
        EXPECT_TRUE(recorder.Messages()[0].text.StartsWith(wxS("It looks like all the windows and the trayicon")));
    }
    for (SizedWindow* window : {first, second})
    {
        EXPECT_TRUE(config->WindowVisible.Get(wxS("S"), window->Id)) << window->Id;
        EXPECT_EQ(window->GetState(), WINDOW_STATE_SHOWN) << window->Id;
    }
    EXPECT_TRUE(config->CheckHiddenWindows);

    // "Yes": everything stays hidden, and the question is never asked again.
    hideAll();
    const int writesBefore = config->GetPendingWrites();
    {
        ::Test::MessageRecorder recorder({wxID_YES});
        wxGetApp().Redraw(false);
        EXPECT_EQ(recorder.Messages().size(), 1u);
    }
    EXPECT_FALSE(config->CheckHiddenWindows);
    EXPECT_GT(config->GetPendingWrites(), writesBefore);
    for (SizedWindow* window : {first, second}) EXPECT_EQ(window->GetState(), WINDOW_STATE_HIDDEN) << window->Id;
    {
        ::Test::MessageRecorder recorder({wxID_NO});
        wxGetApp().Redraw(false);
        EXPECT_TRUE(recorder.Messages().empty());
    }
}

TEST(CloseDialogs, ClosesEveryDialogOnceAndNothingBreaksAtTheNextIdle)
{
    const auto openNamed = [](const wxString& name)
    {
        int count = 0;
        for (wxWindow* window : wxTopLevelWindows)
            if (window->GetName() == name && !window->IsBeingDeleted() && !wxPendingDelete.Member(window)) ++count;
        return count;
    };
    const CSkinContext& context = wxGetApp().GetSkinContext();
    for (int i = 0; i < 2; ++i) CDialogEvent::Create(context, nullptr, nullptr)->Show();
    CDialogTodo::Create(context, nullptr, 0, nullptr)->Show();
    (new CDialogManager(context))->Show();
    COptionsServices services;
    services.context = &context;
    (new CDialogOptions(services))->Show();
    // An editor already on its way out must not be deleted a second time.
    CDialogEvent* leaving = CDialogEvent::Create(context, nullptr, nullptr);
    leaving->Show();
    leaving->Destroy();
    CDialogMessage* box = CDialogMessage::Create(nullptr, wxOK, wxS("Header\nText"));
    box->ShowModeless();
    ASSERT_EQ(openNamed(DIALOG_NAME_EVENT), 2);

    wxGetApp().CloseDialogs();
    for (const wxChar* name :
         {DIALOG_NAME_EVENT, DIALOG_NAME_TODO, DIALOG_NAME_MANAGER, DIALOG_NAME_OPTIONS, DIALOG_NAME_ABOUT})
        EXPECT_EQ(openNamed(name), 0) << name;

    // The deferred deletions run now; a second close finds nothing left to do.
    wxTheApp->ProcessIdle();
    wxGetApp().CloseDialogs();
    wxTheApp->ProcessIdle();
    EXPECT_TRUE(::Test::WaitFor([] { return CDialogMessage::GetOpenCount() == 0; }, 5000));
    for (wxWindow* window : wxTopLevelWindows)
    {
        const wxString name = window->GetName();
        EXPECT_TRUE(name != DIALOG_NAME_EVENT && name != DIALOG_NAME_TODO && name != DIALOG_NAME_MANAGER &&
                    name != DIALOG_NAME_OPTIONS)
            << name;
    }
}

TEST(DisplayDate, IsTheFirstDayOfTheDaysMonth)
{
    struct Case
    {
        wxDateTime date;
        wxDateTime expected;
    };
    const Case cases[] = {
        {wxDateTime(31, wxDateTime::Mar, 2026, 23, 0, 0, 0), wxDateTime(1, wxDateTime::Apr, 2026)},
        {wxDateTime(31, wxDateTime::Mar, 2026, 23, 0, 0, 500), wxDateTime(1, wxDateTime::Mar, 2026)},
        {wxDateTime(15, wxDateTime::Jun, 2026, 10, 30, 0, 0), wxDateTime(1, wxDateTime::Jun, 2026)},
        {wxDateTime(31, wxDateTime::Dec, 2026, 23, 0, 0, 0), wxDateTime(1, wxDateTime::Jan, 2027)},
        {wxDateTime(1, wxDateTime::Feb, 2026), wxDateTime(1, wxDateTime::Feb, 2026)},
    };
    for (const Case& c : cases)
    {
        wxGetApp().SetDisplayDate(c.date);
        EXPECT_EQ(wxGetApp().GetDisplayDate(), c.expected) << c.date.Format().ToStdString();
    }
    // An invalid date leaves the month as it is.
    wxGetApp().SetDisplayDate(wxDateTime());
    EXPECT_EQ(wxGetApp().GetDisplayDate(), wxDateTime(1, wxDateTime::Feb, 2026));
}

namespace
{
/// A message catalog with one translation, in the toolkit's binary catalog format.
std::string MessageCatalog(const std::string& original, const std::string& translation)
{
    std::string data;
    const auto put = [&data](uint32_t value) { data.append(reinterpret_cast<const char*>(&value), 4); };
    constexpr uint32_t header = 28, strings = header + 16; // 7 header words, then two (length, offset) pairs
    put(0x950412de);                                       // magic
    put(0);                                                // revision
    put(1);                                                // one string
    put(header);                                           // originals table
    put(header + 8);                                       // translations table
    put(0);                                                // no hash table
    put(0);
    put(static_cast<uint32_t>(original.size()));
    put(strings);
    put(static_cast<uint32_t>(translation.size()));
    put(strings + static_cast<uint32_t>(original.size()) + 1);
    data += original + '\0' + translation + '\0';
    return data;
}
} // namespace

TEST(CustomLanguages, AreRegisteredOnceAndFindTheirCatalogs)
{
    wxGetApp().AddCustomLanguages();
    wxGetApp().AddCustomLanguages();
    const std::pair<int, const wxChar*> languages[] = {
        {230, wxS("bs")},   {231, wxS("ast_ES")}, {232, wxS("chr")},   {233, wxS("fil")},
        {234, wxS("l33t")}, {235, wxS("de_DE2")}, {236, wxS("cv_RU")},
    };
    const wxChar* descriptions[] = {wxS("Bosnian"),    wxS("Asturian"),           wxS("Cherokee"), wxS("Filipino"),
                                    wxS("Leet-Speak"), wxS("German (Sonnabend)"), wxS("Chuvash")};
    for (size_t i = 0; i < std::size(languages); ++i)
    {
        const wxLanguageInfo* info = wxLocale::GetLanguageInfo(CSorvandine::CustomLanguageId(languages[i].first));
        ASSERT_NE(info, nullptr) << languages[i].second;
        EXPECT_EQ(info->CanonicalName, languages[i].second);
        EXPECT_EQ(info->Description, descriptions[i]);
        EXPECT_EQ(info->LayoutDirection, wxLayout_LeftToRight);
    }
    // Names the toolkit does not know find the program's entry.
    const wxLanguageInfo* leet = wxLocale::FindLanguageInfo(wxS("l33t"));
    ASSERT_NE(leet, nullptr);
    EXPECT_EQ(leet->Language, CSorvandine::CustomLanguageId(234));

    // A language folder with a catalog for one of them: a locale made for that language (the locale of
    // the system may not know it) finds the catalog there.
    ::Test::TempDir folder;
    ::Test::WriteFile(folder / wxS("de_DE2/sorvandine2.mo"), MessageCatalog("Saturday", "Sonnabend"));
    wxLocale::AddCatalogLookupPathPrefix(folder.Path());
    {
        wxLogNull quiet; // the system has no such locale
        wxLocale locale;
        locale.Init(CSorvandine::CustomLanguageId(235), wxLOCALE_DONT_LOAD_DEFAULT);
        ASSERT_TRUE(locale.AddCatalog(wxS("sorvandine2")));
        EXPECT_EQ(locale.GetString(wxS("Saturday"), wxS("sorvandine2")), wxS("Sonnabend"));
    }
}
