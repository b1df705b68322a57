// Tests of the window set a refresh builds from the active windows of the settings: the fallback to a
// usable skin with the user told why, the windows, alarm, tooltip and tray icon made from real skins in
// a temporary folder, the settings rewritten, skins read once, and the order the set is taken down in.
#include "windows/build/SkinManagerBuilder.h"
#include "skin/SkinTestSupport.h"
#include "skin/SkinXMLTestSupport.h"
#include "core/CoreTestSupport.h"

#include "core/Config.h"
#include "core/ConfigRecords.h"
#include "core/Log.h"
#include "skin/Skin.h"
#include "skin/SkinManager.h"
#include "windows/special/TrayIcon.h"
#include "windows/special/WindowAlarm.h"
#include "windows/shell/WindowContainer.h"
#include "windows/build/WindowSet.h"
#include "windows/shell/WindowTooltip.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/config.h>
#include <wx/filename.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gdk/gdkx.h> // last: the X headers' macros would clash with the headers above
#include <X11/Xlib.h>

namespace
{
using ::Test::ALL_LEVELS;

using ::Test::Text;

/// "skin/window" pairs, as the tests write active lists.
using Records = std::vector<std::pair<std::string, std::string>>;

std::string Describe(const Records& records)
{
    std::string text;
    for (const auto& record : records) text += (text.empty() ? "" : ",") + record.first + "/" + record.second;
    return text;
}

/// Three installed skins (Alpha with default windows, an alarm, a tooltip and a tray picture; the archive
/// Beta with neither defaults nor alarm; Broken, which does not read) in the program's and the user's
/// skins folders, the settings file and object, and the tray icon.
class LoadSkinsTest : public ::testing::Test
{
protected:
    LoadSkinsTest()
    {
        SkinTest::InstallToolkitHandlers();
        ::Test::WriteFile(m_Dir / wxS("p/Alpha/skin.xml"),
                          SkinTest::SkinXml("<window id=\"Main\" default=\"1\"/><window id=\"Extra\"/>"
                                            "<window id=\"Side\" default=\"1\"/><alarm/><tooltip/>"
                                            "<trayicon element=\"days\"/>"));
        wxFileName::Mkdir(m_Dir / wxS("u"), 0755, wxPATH_MKDIR_FULL);
        SkinTest::WriteZip(m_Dir / wxS("u/Beta.zvskin"),
                           {{"skin.xml", SkinTest::SkinXml("<window id=\"B\"/><window id=\"A\"/>")}});
        ::Test::WriteFile(m_Dir / wxS("u/Broken/skin.xml"), "<skin version=\"1\"><window/></skin>");
        wxFileName::Mkdir(m_Dir / wxS("none"), 0755, wxPATH_MKDIR_FULL);
        m_Config.ShowTrayIcon = false;
        m_Context.SetSettings(&m_Config);
        m_Manager.SetContext(&m_Context);
    }

    /// Scans the skins folders (or empty ones).
    void Scan(bool installed = true)
    {
        if (installed)
            ASSERT_TRUE(m_Manager.ScanSkins(m_Dir / wxS("p"), m_Dir / wxS("u")));
        else
            ASSERT_FALSE(m_Manager.ScanSkins(m_Dir / wxS("none"), m_Dir / wxS("none")));
    }

    /// Makes the records the settings' active windows (in memory and in the file).
    void SetActive(const Records& records)
    {
        std::vector<std::unique_ptr<CActiveWindow>> owned;
        std::vector<CActiveWindow*> list;
        for (const auto& record : records)
        {
            owned.push_back(std::make_unique<CActiveWindow>());
            owned.back()->skin = wxString::FromUTF8(record.first);
            owned.back()->name = wxString::FromUTF8(record.second);
            list.push_back(owned.back().get());
        }
        m_Config.WriteActiveSkins(list);
    }

    /// The active windows as the settings file now holds them.
    std::string WrittenActive() const
    {
        wxConfigBase* file = wxConfigBase::Get();
        const long count = file->ReadLong(wxS("/ActiveSkins/Count"), -1);
        std::string text;
        for (long i = 1; i <= count; ++i)
            text += std::string(text.empty() ? "" : ",") +
                    Text(file->Read(wxString::Format(wxS("/ActiveSkins/Window%ld/Skin"), i))) + "/" +
                    Text(file->Read(wxString::Format(wxS("/ActiveSkins/Window%ld/Name"), i)));
        return text;
    }

    /// The active windows the settings object holds in memory.
    std::string ActiveInMemory() const
    {
        std::string text;
        for (const auto& window : m_Config.ActiveWindows)
            text += (text.empty() ? "" : ",") + Text(window->skin) + "/" + Text(window->name);
        return text;
    }

    std::unique_ptr<CWindowSet> Load()
    {
        return std::unique_ptr<CWindowSet>(m_Manager.LoadSkins(m_Config.GetActiveWindowList(), &m_TrayIcon));
    }

    ::Test::TempDir m_Dir;
    CoreTest::ScopedConfig m_File;
    CConfig m_Config;
    SkinTest::ScopedSettings m_Settings{m_Config};
    CSkinContext m_Context; ///< what the windows work with: the settings above
    CSkinManagerBuilder m_Manager;
    CTrayIcon m_TrayIcon{m_Context};
};

/// What a set holds: its skin windows, "alarm" and "tooltip" when it has them, and its skins ("!" marks
/// one that failed).
std::string Contents(const CWindowSet* set)
{
    if (!set) return "no set";
    std::string text = "windows:";
    for (const auto& window : set->Windows) text += " " + Text(window->Id);
    if (set->Alarm) text += "; alarm";
    if (set->Tooltip) text += "; tooltip";
    text += "; skins:";
    for (const auto& skin : set->Skins) text += " " + Text(skin.first) + (skin.second ? "" : "!");
    return text;
}

/// Top-level windows of this program on the X server now (after its requests reached it). Other tests
/// share the display, so only the windows made through this program's own connection count: their ids
/// carry the connection's resource base.
unsigned TopLevelWindows()
{
    GdkDisplay* gdk = gdk_display_get_default();
    gdk_display_sync(gdk);
    Display* display = gdk_x11_display_get_xdisplay(gdk);
    // The connection's resource base and mask (Xlib keeps them in these two public-ABI slots).
    const XID base = reinterpret_cast<_XPrivDisplay>(display)->private3;
    const XID mask = reinterpret_cast<_XPrivDisplay>(display)->private4;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    unsigned own = 0;
    for (unsigned i = 0; i < count; ++i)
        if ((children[i] & ~mask) == base) ++own;
    if (children) XFree(children);
    return own;
}
} // namespace

TEST_F(LoadSkinsTest, DecisionTable)
{
    const wxString noWindows = wxS("The skin doesn't have any active windows.\nThe default windows are used instead.");
    struct Case
    {
        const char* what;
        bool installed;
        bool showTrayIcon;
        Records active;
        std::string message; ///< the one message shown, or none
        std::string contents;
        std::string activeAfter; ///< the settings' active windows afterwards (file and memory)
        std::string tray;        ///< the tray icon's skin ("-": none) and element afterwards
        bool noWindows = false;  ///< the active records made no window (logged)
    };
    const std::string alphaFallback = "Alpha/Alarm,Alpha/Tooltip,Alpha/TrayIcon,Alpha/Main,Alpha/Side";
    const Case cases[] = {
        {"no active windows: the first skin with its default windows",
         true,
         false,
         {},
         "Unable to find active skins.\nClick OK to load the first available skin.",
         "windows: Main Side; alarm; tooltip; skins: Alpha",
         alphaFallback,
         "Alpha days"},
        {"no active skin is installed: the first skin",
         true,
         true,
         {{"Gone", "Main"}, {"Lost", "Clock"}},
         "The skin doesn't exist.\nClick OK to load the first available skin.",
         "windows: Main Side; alarm; tooltip; skins: Alpha",
         alphaFallback,
         "Alpha days"},
        {"only alarm, tooltip and tray records: the skin found with all its windows when it marks no default",
         true,
         false,
         {{"Gone", "Alarm"}, {"Beta", "Alarm"}, {"Alpha", "Tooltip"}, {"Beta", "TrayIcon"}},
         Text(noWindows),
         "windows: B A; skins: Beta",
         "Beta/Alarm,Beta/Tooltip,Beta/TrayIcon,Beta/B,Beta/A",
         "Beta default.trayicon"},
        // Records that make no window leave nobody locked out: the first skin that loads is shown with its
        // default windows, and the settings keep the records, to be tried again at the next refresh.
        {"a window of a skin no longer installed counts as a window, but makes none",
         true,
         false,
         {{"Gone", "Main"}, {"Beta", "Alarm"}},
         "Unable to load the skin \"Gone\". Check the log for more details.\nThe skin \"Alpha\" is shown instead; the "
         "settings keep \"Gone\", which comes back once it loads again.",
         "windows: Main Side; alarm; tooltip; skins: Alpha",
         "Gone/Main,Beta/Alarm",
         "Alpha days",
         true},
        {"the same with the tray shown counts the tray as a window, which makes none either",
         true,
         true,
         {{"Beta", "Alarm"}, {"Beta", "Tooltip"}, {"Beta", "TrayIcon"}},
         "The active skins have no window to show.\nThe skin \"Alpha\" is shown instead.",
         "windows: Main Side; alarm; tooltip; skins: Alpha",
         "Beta/Alarm,Beta/Tooltip,Beta/TrayIcon",
         "Alpha days",
         true},
        {"windows of three skins, one broken, instances, no tray record",
         true,
         false,
         {{"Broken", "X"}, {"Alpha", "Main"}, {"Beta", "A"}, {"Alpha", "Main.2"}, {"Broken", "Y"}, {"Alpha", "main"}},
         "",
         "windows: Main A Main.2; skins: Alpha Beta Broken!",
         "Broken/X,Alpha/Main,Beta/A,Alpha/Main.2,Broken/Y,Alpha/main",
         "- before"},
        {"an active skin that does not read: the first skin that does, the settings kept",
         true,
         false,
         {{"Broken", "X"}, {"Broken", "Y"}},
         "Unable to load the skin \"Broken\". Check the log for more details.\nThe skin \"Alpha\" is shown instead; "
         "the "
         "settings keep \"Broken\", which comes back once it loads again.",
         "windows: Main Side; alarm; tooltip; skins: Alpha",
         "Broken/X,Broken/Y",
         "Alpha days",
         true},
        {"no skin installed",
         false,
         false,
         {},
         "Unable to find active skins.\nClick OK to load the first available skin.",
         "no set",
         "",
         "Alpha before",
         false},
    };
    // The tray icon keeps the skin of the set in use until a new set is built.
    CSkin traySkin(wxS("Alpha"));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Scan(c.installed);
        m_Config.ShowTrayIcon = c.showTrayIcon;
        SetActive(c.active);
        m_TrayIcon.SetSkin(&traySkin);
        m_TrayIcon.SetElementName(wxS("before"));
        ::Test::MessageRecorder messages;
        ::Test::LogCapture log(ALL_LEVELS);
        const std::unique_ptr<CWindowSet> set = Load();

        if (c.message.empty())
            EXPECT_TRUE(messages.Messages().empty());
        else
        {
            ASSERT_EQ(messages.Messages().size(), 1u);
            const MessageRequest& shown = messages.Messages()[0];
            // The first line is the box's header, the rest its body.
            EXPECT_EQ(Text(shown.header + wxS("\n") + shown.text), c.message);
            EXPECT_EQ(shown.kind, wxS("messagebox"));
            EXPECT_EQ(shown.caption, wxS("Warning .:. Sorvandine2"));
            EXPECT_EQ(shown.style, wxOK | wxICON_WARNING);
        }
        EXPECT_EQ(Contents(set.get()), c.contents) << log.Text();
        EXPECT_EQ(WrittenActive(), c.activeAfter);
        EXPECT_EQ(ActiveInMemory(), c.activeAfter);
        const CSkin* tray = m_TrayIcon.GetSkin();
        EXPECT_EQ((tray ? Text(tray->GetName()) : "-") + " " + Text(m_TrayIcon.GetElementName()), c.tray);
        if (set && tray)
        {
            EXPECT_EQ(tray, set->FindSkin(tray->GetName())) << "the set's own skin";
        }
        EXPECT_EQ(log.Has("ERROR: The skin doesn't contain any windows."), c.noWindows) << log.Text();
    }
}

TEST_F(LoadSkinsTest, EachSkinIsReadOnceAndOneThatFailsLogsOneSetOfErrors)
{
    Scan();
    SetActive({{"Broken", "X"},
               {"Alpha", "Main"},
               {"Broken", "Y"},
               {"Alpha", "Gone"},
               {"Alpha", "Side"},
               {"Alpha", "Main/1"},
               {"Missing", "Z"},
               {"Missing", "Z2"}});
    ::Test::LogCapture log(ALL_LEVELS);
    const std::unique_ptr<CWindowSet> set = Load();
    ASSERT_NE(set, nullptr) << log.Text();
    const std::vector<std::string> messages = log.Messages();
    const auto count = [&](const std::string& text) { return std::count(messages.begin(), messages.end(), text); };
    EXPECT_EQ(count("Reading skin " + Text(m_Dir / wxS("p/Alpha/skin.xml"))), 1);
    EXPECT_EQ(count("DEBUG: Skin \"Alpha\" read ok."), 1);
    EXPECT_EQ(count("ERROR: Loading of skin \"Broken\" failed."), 1);
    EXPECT_EQ(count("ERROR: Initalization of skin \"Broken\" failed."), 1);
    EXPECT_EQ(count("ERROR: Initalization of skin \"Missing\" failed."), 1);
    EXPECT_EQ(count("DEBUG: Creating window \"Main\"."), 1);
    EXPECT_EQ(count("DEBUG: Creating window \"X\"."), 0) << "nothing is asked of a skin that failed";
    EXPECT_EQ(count("ERROR: Unable to create a window with id \"Gone\". The skin doesn't contain such."), 1);
    EXPECT_EQ(count("ERROR: Window \"Main/1\" cannot be created because its name contains an illegal character."), 1);
    EXPECT_EQ(Contents(set.get()), "windows: Main Side; skins: Alpha Broken! Missing!");
}

TEST_F(LoadSkinsTest, ASecondAlarmOrTooltipRecordLeavesNoWindowBehind)
{
    Scan();
    const Records once = {{"Alpha", "Alarm"}, {"Alpha", "Tooltip"}, {"Alpha", "Main"}};
    const Records twice = {
        {"Alpha", "Alarm"}, {"Alpha", "Tooltip"}, {"Alpha", "Alarm"}, {"Alpha", "Tooltip"}, {"Alpha", "Main"}};
    SetActive(once);
    Load(); // the toolkit makes its own helper windows with the first window of the program
    const unsigned before = TopLevelWindows();
    std::vector<unsigned> added;
    for (const Records& records : {once, twice})
    {
        SetActive(records);
        const std::unique_ptr<CWindowSet> set = Load();
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(Contents(set.get()), "windows: Main; alarm; tooltip; skins: Alpha");
        added.push_back(TopLevelWindows() - before);
    }
    EXPECT_EQ(added[0], 3u) << "the skin window, the alarm and the tooltip";
    EXPECT_EQ(added[1], added[0]) << Describe(twice);
    EXPECT_EQ(TopLevelWindows(), before);
}

namespace
{
/// Records what the set still holds while one of its windows, or its skin, is deleted.
struct Teardown
{
    CWindowSet* set = nullptr;
    std::vector<std::string> events;

    void Record(const std::string& what)
    {
        events.push_back(what + ": tooltip " + (set->Tooltip ? "set" : "clear") + ", alarm " +
                         (set->Alarm ? "set" : "clear") + ", windows " + std::to_string(set->Windows.size()) +
                         ", skins " + std::to_string(set->Skins.size()));
    }
};

class ProbeWindow : public CWindowContainer
{
public:
    ProbeWindow(Teardown& teardown, const wxString& id)
        : CWindowContainer(id, wxS("Probe"), CSkinContext::Alone()), m_Teardown(teardown)
    {
    }
    ~ProbeWindow() override { m_Teardown.Record("window " + Text(Id)); }

private:
    Teardown& m_Teardown;
};

class ProbeTooltip : public CWindowTooltip
{
public:
    explicit ProbeTooltip(Teardown& teardown) : CWindowTooltip(CSkinContext::Alone()), m_Teardown(teardown) {}
    ~ProbeTooltip() override { m_Teardown.Record("tooltip"); }

private:
    Teardown& m_Teardown;
};

class ProbeAlarm : public CWindowAlarm
{
public:
    explicit ProbeAlarm(Teardown& teardown) : CWindowAlarm(CSkinContext::Alone()), m_Teardown(teardown) {}
    ~ProbeAlarm() override { m_Teardown.Record("alarm"); }

private:
    Teardown& m_Teardown;
};

class ProbeSkin : public CSkin
{
public:
    explicit ProbeSkin(Teardown& teardown) : CSkin(wxS("Probe")), m_Teardown(teardown) {}
    ~ProbeSkin() override { m_Teardown.Record("skin"); }

private:
    Teardown& m_Teardown;
};
} // namespace

TEST(WindowSet, WindowsGoBeforeTheirSkinsAndLeaveTheSetFirst)
{
    Teardown teardown;
    auto* set = new CWindowSet;
    teardown.set = set;
    set->Skins[wxS("Probe")] = std::make_unique<ProbeSkin>(teardown);
    set->Skins[wxS("Failed")] = nullptr;
    set->Tooltip = std::make_unique<ProbeTooltip>(teardown);
    set->Alarm = std::make_unique<ProbeAlarm>(teardown);
    set->Windows.push_back(std::make_unique<ProbeWindow>(teardown, wxS("First")));
    set->Windows.push_back(std::make_unique<ProbeWindow>(teardown, wxS("Second")));
    EXPECT_EQ(set->FindSkin(wxS("Failed")), nullptr);
    EXPECT_NE(set->FindSkin(wxS("Probe")), nullptr);
    EXPECT_EQ(set->FindSkin(wxS("probe")), nullptr);
    delete set;
    const std::vector<std::string> expected = {
        "tooltip: tooltip clear, alarm set, windows 2, skins 2",
        "alarm: tooltip clear, alarm clear, windows 2, skins 2",
        "window First: tooltip clear, alarm clear, windows 0, skins 2",
        "window Second: tooltip clear, alarm clear, windows 0, skins 2",
    };
    ASSERT_GE(teardown.events.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(teardown.events.begin(), teardown.events.begin() + 4), expected);
    ASSERT_EQ(teardown.events.size(), 5u);
    EXPECT_EQ(teardown.events[4].substr(0, 5), "skin:") << "the skins go last";
}
