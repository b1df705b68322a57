// Tests of the options' Skins page with the real program on a desktop with a window manager: the default
// skin's task window is switched off in the page (in the advanced mode, as a user does it: chosen in the
// active windows and removed) and OK stores the settings; the program started on them shows the other
// windows but not that one. Switched on again from the skins tree, it comes back at its stored place.
#include "app/ProgramRun.h"
#include "core/Config.h"
#include "dialogs/DialogOptions.h"
#include "skin/SkinManager.h"
#include "support/PrivateDisplay.h"
#include "windows/shell/SkinContext.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/treectrl.h>

#include <string>
#include <vector>

namespace SkinsPageRun
{
const char* const WINDOWS[] = {"Calendar .:. Sorvandine2", "Event List .:. Sorvandine2", "Todo List .:. Sorvandine2"};

/// The display's managed windows by title, and where they are.
class Clients
{
public:
    explicit Clients(const ::Test::PrivateDisplay& display) : m_Name(display.Name()) {}

    std::string Run(const std::string& command) const
    {
        return ::Test::CommandOutput("DISPLAY=" + m_Name + " " + command + " 2>&1");
    }
    /// The managed window of that title, 0 when there is none.
    unsigned long Find(const std::string& title) const
    {
        const std::string text = Run("xprop -root _NET_CLIENT_LIST");
        for (size_t at = text.find("0x"); at != std::string::npos; at = text.find("0x", at + 2))
        {
            const unsigned long id = std::strtoul(text.c_str() + at, nullptr, 16);
            if (Run("xprop -id " + std::to_string(id) + " WM_NAME").find("\"" + title + "\"") != std::string::npos)
                return id;
        }
        return 0;
    }
    wxRect Geometry(unsigned long id) const
    {
        const std::string report = Run("xwininfo -id " + std::to_string(id));
        return wxRect(ReportField(report, "Absolute upper-left X:"), ReportField(report, "Absolute upper-left Y:"),
                      ReportField(report, "Width:"), ReportField(report, "Height:"));
    }

private:
    std::string m_Name;
};

/// One start of the program until its skin windows are up: which of the three windows showed, and where.
struct Shown
{
    bool started = false;
    std::vector<wxRect> windows; ///< per entry of WINDOWS; empty when that window never showed
};

Shown StartAndLook(ProgramRun& run, const ::Test::PrivateDisplay& display)
{
    Shown shown;
    Clients clients(display);
    run.Run({}, "", SIGTERM, &shown.started, "Sorvandine2 started",
            [&](int)
            {
                // The calendar comes up with the others; a window still missing a while later is not coming.
                ::Test::WaitFor([&] { return clients.Find(WINDOWS[0]) != 0; }, 20000);
                ::Test::WaitFor([] { return false; }, 1500);
                for (const char* title : WINDOWS)
                {
                    const unsigned long id = clients.Find(title);
                    shown.windows.push_back(id ? clients.Geometry(id) : wxRect());
                }
            });
    return shown;
}

/// The program's settings file as the configuration the options dialog works on, for the scope: read into
/// a settings object, with the skins the program has installed.
class ProgramSettings
{
public:
    explicit ProgramSettings(const ProgramRun& run)
        : m_File(new wxFileConfig(wxEmptyString, wxEmptyString, run.ConfigFolder() + wxS("sorvandine2.ini"),
                                  wxEmptyString, wxCONFIG_USE_LOCAL_FILE, wxConvAuto()))
    {
        m_Previous = wxConfigBase::Set(m_File);
        config.ReadSettings();
        skins.ScanSkins(run.Program() + wxS("skins"), run.ConfigFolder() + wxS("skins"));
        context.SetSettings(&config);
    }
    ~ProgramSettings() { delete wxConfigBase::Set(m_Previous); }

    /// The options dialog, opened on the Skins page.
    CDialogOptions* Open()
    {
        COptionsServices services;
        services.context = &context;
        services.skins = &skins;
        auto* dialog = new CDialogOptions(services);
        dialog->ShowPage(CDialogOptions::PAGE_SKINS);
        dialog->Show();
        return dialog;
    }
    /// The active windows the settings file holds now, "skin/name," each.
    std::string StoredActive() const
    {
        std::string active;
        const long count = m_File->ReadLong(wxS("/ActiveSkins/Count"), 0);
        for (long i = 1; i <= count; ++i)
            active += (m_File->Read(wxString::Format(wxS("/ActiveSkins/Window%ld/Skin"), i)) + wxS("/") +
                       m_File->Read(wxString::Format(wxS("/ActiveSkins/Window%ld/Name"), i)) + wxS(","))
                          .utf8_string();
        return active;
    }

    CConfig config;
    CSkinManager skins;
    CSkinContext context;

private:
    wxFileConfig* m_File;
    wxConfigBase* m_Previous = nullptr;
};

wxTreeItemId FindItem(const wxTreeCtrl* tree, const wxTreeItemId& under, const wxString& label)
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(under, cookie); child.IsOk();
         child = tree->GetNextChild(under, cookie))
    {
        if (tree->GetItemText(child) == label) return child;
        const wxTreeItemId inner = FindItem(tree, child, label);
        if (inner.IsOk()) return inner;
    }
    return wxTreeItemId();
}

void Press(wxWindow* dialog, int id)
{
    wxWindow* button = dialog->FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    ASSERT_TRUE(button->IsShownOnScreen() && button->IsEnabled()) << id;
    wxCommandEvent press(wxEVT_BUTTON, id);
    press.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(press);
}
} // namespace SkinsPageRun

using namespace SkinsPageRun;

TEST(SkinsPageRun, ATaskWindowSwitchedOffIsGoneAndSwitchedOnComesBackAtItsPlace)
{
    ::Test::PrivateDisplay display(::Test::PrivateDisplay::MANAGED);
    ASSERT_TRUE(display.Ready()) << display.Error();
    ProgramRun run;
    run.SetDisplay(display.Name());
    ::Test::WriteFile(run.ConfigFolder() + wxS("sorvandine2.ini"),
                      "[GlobalSettings]\nFirstRun=0\nAdvancedSkin=1\n[ActiveSkins]\nCount=6\n"
                      "[ActiveSkins/Window1]\nSkin=Shadow4\nName=Alarm\n"
                      "[ActiveSkins/Window2]\nSkin=Shadow4\nName=Tooltip\n"
                      "[ActiveSkins/Window3]\nSkin=Shadow4\nName=TrayIcon\n"
                      "[ActiveSkins/Window4]\nSkin=Shadow4\nName=Calendar\n"
                      "[ActiveSkins/Window5]\nSkin=Shadow4\nName=Event List\n"
                      "[ActiveSkins/Window6]\nSkin=Shadow4\nName=Todo List\n"
                      "[OverriddenSettings/Shadow4/Todo List]\nWindowPositionX=610\nWindowPositionY=330\n");

    const Shown before = StartAndLook(run, display);
    ASSERT_TRUE(before.started) << run.Log();
    ASSERT_EQ(before.windows.size(), 3u);
    ASSERT_FALSE(before.windows[2].IsEmpty()) << "no task window at first\n" << run.Log();
    EXPECT_EQ(before.windows[2].GetPosition(), wxPoint(610, 330));

    // Off: chosen in the active windows and removed, then OK.
    {
        ProgramSettings settings(run);
        CDialogOptions* dialog = settings.Open();
        auto* active = wxDynamicCast(dialog->FindWindow(CDialogOptions::ID_SKINS_ACTIVE_TREE), wxTreeCtrl);
        ASSERT_NE(active, nullptr);
        const wxTreeItemId task = FindItem(active, active->GetRootItem(), wxS("Shadow4 - Todo List"));
        ASSERT_TRUE(task.IsOk());
        active->SelectItem(task);
        Press(dialog, CDialogOptions::ID_SKINS_REMOVE);
        Press(dialog, wxID_OK);
        EXPECT_EQ(settings.StoredActive(),
                  "Shadow4/Alarm,Shadow4/Tooltip,Shadow4/TrayIcon,Shadow4/Calendar,Shadow4/Event List,");
    }
    const Shown off = StartAndLook(run, display);
    ASSERT_TRUE(off.started) << run.Log();
    ASSERT_EQ(off.windows.size(), 3u);
    EXPECT_FALSE(off.windows[0].IsEmpty()) << run.Log();
    EXPECT_FALSE(off.windows[1].IsEmpty()) << run.Log();
    EXPECT_TRUE(off.windows[2].IsEmpty()) << "the task window still shows";

    // On again: the skin's task window chosen in the skins tree and added.
    {
        ProgramSettings settings(run);
        CDialogOptions* dialog = settings.Open();
        auto* skins = wxDynamicCast(dialog->FindWindow(CDialogOptions::ID_SKINS_TREE), wxTreeCtrl);
        ASSERT_NE(skins, nullptr);
        const wxTreeItemId skin = FindItem(skins, skins->GetRootItem(), wxS("Shadow4"));
        ASSERT_TRUE(skin.IsOk());
        const wxTreeItemId task = FindItem(skins, skin, wxS("Todo List"));
        ASSERT_TRUE(task.IsOk());
        skins->SelectItem(task);
        Press(dialog, CDialogOptions::ID_SKINS_ADD);
        Press(dialog, wxID_OK);
        EXPECT_EQ(settings.StoredActive(), "Shadow4/Alarm,Shadow4/Tooltip,Shadow4/TrayIcon,Shadow4/Calendar,"
                                           "Shadow4/Event List,Shadow4/Todo List,");
    }
    const Shown on = StartAndLook(run, display);
    ASSERT_TRUE(on.started) << run.Log();
    ASSERT_EQ(on.windows.size(), 3u);
    ASSERT_FALSE(on.windows[2].IsEmpty()) << "the task window did not come back\n" << run.Log();
    EXPECT_EQ(on.windows[2].GetPosition(), before.windows[2].GetPosition());
    EXPECT_EQ(on.windows[0].GetPosition(), before.windows[0].GetPosition());
}
