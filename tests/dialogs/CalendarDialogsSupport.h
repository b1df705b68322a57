// Tests of the new-calendar wizard and the options dialog's Calendars page: a settings file of the test's
// own, the application's settings, store and plug-in manager over a plugins folder the test fills, the
// message boxes answered and recorded, and helpers that press buttons and drive modal windows as a user
// would.
#pragma once

#include "CalendarHandler.h"
#include "PluginSetting.h"
#include "app/Sorvandine.h"
#include "core/Config.h"
#include "data/ComponentStore.h"
#include "plugins/PluginTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/timer.h>

#include <functional>
#include <string>
#include <vector>

namespace CalendarDialogTest
{
/// The fixture plug-in whose handlers offer a setting of every kind.
inline const wxString SETTINGS_FIXTURE = wxS("Settings fixture");

/// Presses a button of a window as a click does: the click event goes from the button to its parents.
inline void CalendarPress(wxWindow* window, int id)
{
    wxWindow* button = window->FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    ASSERT_TRUE(button->IsEnabled()) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

/// Runs body (which shows something modal) while steps run one after the other from a timer inside the
/// modal loop; a step that returns false runs again at the next tick (it waits for something).
inline void CalendarWhileModal(const std::function<void()>& body, std::vector<std::function<bool()>> steps)
{
    size_t next = 0;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER,
               [&](wxTimerEvent&)
               {
                   if (next < steps.size() && steps[next]()) ++next;
               });
    timer.Start(60);
    body();
    timer.Stop();
    EXPECT_EQ(next, steps.size()) << "steps left undone";
}

/// The open top-level window of that class that is not on its way out, or null.
template <typename Window> Window* CalendarOpenWindow()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* found = dynamic_cast<Window*>(window))
            if (found->IsShown() && !found->IsBeingDeleted() && !wxPendingDelete.Member(found)) return found;
    return nullptr;
}

/// The settings file, the application's objects and a plugins folder with the fixture plug-in (and the
/// given plug-ins of the built program).
class CalendarFixture : public ::testing::Test
{
protected:
    explicit CalendarFixture(const std::vector<wxString>& programPlugins = {}) : m_Plugins(PluginFiles(programPlugins))
    {
        m_App.Store().SetPluginManager(wxGetApp().GetPluginManager());
    }
    ~CalendarFixture() override
    {
        // The handlers go before their libraries are unloaded.
        m_App.Store().Clear(wxEmptyString, true);
        m_App.Store().SetPluginManager(nullptr);
    }

    static ::Test::ScopedPlugins::Files PluginFiles(const std::vector<wxString>& programPlugins)
    {
        ::Test::ScopedPlugins::Files files = {{wxS("FixtureSettings.so"), wxS("FixtureSettings.so")}};
        for (const wxString& name : programPlugins)
            files.push_back({::Test::ProgramDir() + wxS("plugins/") + name, name});
        return files;
    }
    /// The lines the fixture's handlers recorded that begin with prefix.
    std::vector<std::string> Calls(const std::string& prefix) const
    {
        std::vector<std::string> lines;
        const std::string all = m_Plugins.Calls();
        size_t start = 0;
        for (size_t end = all.find('\n'); end != std::string::npos; start = end + 1, end = all.find('\n', start))
            if (all.compare(start, prefix.size(), prefix) == 0) lines.push_back(all.substr(start, end - start));
        return lines;
    }
    /// The entry lines of a group of the settings file as it is on disk ("" when it has none).
    std::string FileGroup(const std::string& group) const
    {
        const std::string text = ::Test::ReadFile(m_Dir / wxS("settings.ini"));
        const size_t at = text.find("[" + group + "]\n");
        if (at == std::string::npos) return "";
        const size_t end = text.find("\n[", at + 1);
        return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    }

    ::Test::TempDir m_Dir;
    PluginTest::ScopedSettings m_Settings{m_Dir / wxS("settings.ini")};
    ::Test::ScopedConfigFolder m_ConfigFolder{m_Dir.Path()};
    ::Test::ScopedAppObjects m_App;
    ::Test::ScopedPlugins m_Plugins;
    ::Test::MessageRecorder m_Messages{{}, wxID_OK};
};
} // namespace CalendarDialogTest
