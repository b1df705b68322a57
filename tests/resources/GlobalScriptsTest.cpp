// Tests of the program's global scripts as the build leaves them in the program folder's scripts/: loaded
// in name order onto a script state with the API, they define every function a converted INI skin's
// actions name, and those functions move the displayed month, show and hide windows and open the editors.
#include "data/LuaTestSupport.h"

#include "app/ControlWindow.h"
#include "core/MenuIds.h"
#include "data/LuaState.h"
#include "skin/SkinIni.h"
#include "support/TestSupport.h"

#include <wx/dir.h>

#include <string>
#include <vector>

using namespace LuaTest;

namespace
{
class GlobalScripts : public LuaFixture
{
protected:
    GlobalScripts()
    {
        // As the program loads its scripts folder: every file whose name holds ".lua", in name order.
        const wxString folder = ::Test::ProgramDir() + wxS("scripts/");
        wxArrayString files;
        wxDir::GetAllFiles(folder, &files, wxS("*.lua*"), wxDIR_FILES);
        files.Sort();
        for (const wxString& file : files)
        {
            ++loaded;
            if (Lua_LoadTextFile(L, file) != 0 || lua_pcall(L, 0, 0, 0) != 0)
            {
                ADD_FAILURE() << file << ": " << lua_tostring(L, -1);
                lua_pop(L, 1);
            }
        }
        calendar = new TestWindow(wxS("Calendar"), wxS("Legacy:skin.ini"));
        copy = new TestWindow(wxS("Calendar.2"), wxS("Legacy:skin.ini"));
        list = new TestWindow(wxS("Event List"), wxS("Legacy:skin.ini"));
        InstallWindows({calendar, copy, list});
    }

    /// Which windows the settings show, as "Calendar Calendar.2 Event List" (those that are on).
    std::string Shown() const
    {
        const CConfig* config = wxGetApp().GetConfig();
        std::string shown;
        for (const CWindowBase* window : {calendar, copy, list})
            if (config->WindowVisible.Get(window->GetSkinName(), window->Id))
                shown += (shown.empty() ? "" : " ") + window->Id.ToStdString();
        return shown;
    }

    int loaded = 0;
    TestWindow* calendar;
    TestWindow* copy;
    TestWindow* list;
};
} // namespace

TEST_F(GlobalScripts, DefineEveryFunctionTheConvertedActionsOfALegacySkinName)
{
    ASSERT_GT(loaded, 0) << "no scripts in " << ::Test::ProgramDir() << "scripts/";
    const wxArrayString functions = CSkinIni::GetActionFunctions();
    // The legacy commands' table and the list and alarm parts.
    for (const wxChar* name : {wxS("Global_ShowMonth"), wxS("Global_ShowWindow"), wxS("Global_HideWindow"),
                               wxS("Global_ToggleWindow"), wxS("Global_ShowAboutDialog"), wxS("Global_ShowTodoDialog"),
                               wxS("Global_ShowEventDialog"), wxS("Global_DismissAll")})
        EXPECT_NE(functions.Index(name), wxNOT_FOUND) << name;
    for (const wxString& name : functions)
    {
        lua_getglobal(L, name.utf8_str());
        EXPECT_TRUE(lua_isfunction(L, -1)) << name << " is no function of the program's scripts";
        lua_pop(L, 1);
    }
    EXPECT_FALSE(log.Has("ERROR")) << log.Text();
}

TEST_F(GlobalScripts, ShowMonthMovesTheDisplayedMonthByAnOffsetOrToAMonth)
{
    CSorvandine& app = wxGetApp();
    const wxDateTime now = wxDateTime::Now();
    const std::string thisMonth = wxDateTime(1, now.GetMonth(), now.GetYear()).Format(wxS("%Y-%m")).ToStdString();
    struct Case
    {
        const char* argument; ///< a Lua expression
        const char* shown;    ///< the displayed month afterwards, from December 2025; null: this month
    };
    const Case cases[] = {
        {"'+1'", "2026-01"},
        {"'-1'", "2025-11"},
        {"'+13'", "2027-01"},
        {"'-12'", "2024-12"},
        {"'-24'", "2023-12"},
        {"'5'", "2025-05"},
        {"'12'", "2025-12"},
        {"' +2 '", "2026-02"},
        {"'0'", nullptr},
        {"nil", nullptr},
        {"''", nullptr},
        // Anything else leaves the month as it is.
        {"'13'", "2025-12"},
        {"'x'", "2025-12"},
        {"'+'", "2025-12"},
        {"'1.5'", "2025-12"},
    };
    for (const Case& c : cases)
    {
        app.SetDisplayDate(wxDateTime(1, wxDateTime::Dec, 2025));
        EXPECT_EQ(Run(std::string("Global_ShowMonth(") + c.argument + ")"), "") << c.argument;
        EXPECT_EQ(app.GetDisplayDate().Format(wxS("%Y-%m")).ToStdString(), c.shown ? c.shown : thisMonth) << c.argument;
    }
}

TEST_F(GlobalScripts, WindowsAreShownHiddenAndToggledByNameOrAll)
{
    struct Step
    {
        const char* call;
        const char* shown; ///< the windows whose setting is on afterwards
    };
    const Step steps[] = {
        {"Global_HideWindow('Calendar')", "Event List"}, // every copy of the window
        {"Global_ShowWindow('Calendar')", "Calendar Calendar.2 Event List"},
        {"Global_HideWindow()", ""},
        {"Global_ShowWindow('Event List')", "Event List"},
        {"Global_ToggleWindow('Calendar')", "Calendar Calendar.2 Event List"},
        {"Global_ToggleWindow('Event List')", "Calendar Calendar.2"},
        {"Global_ToggleWindow()", ""}, // some shown: all hide
        {"Global_ToggleWindow()", "Calendar Calendar.2 Event List"},
        {"Global_HideWindow('')", ""},
        {"Global_ShowWindow()", "Calendar Calendar.2 Event List"},
    };
    for (const Step& step : steps)
    {
        EXPECT_EQ(Run(step.call), "") << step.call;
        EXPECT_EQ(Shown(), step.shown) << step.call;
    }
    EXPECT_FALSE(log.Has("WARNING")) << log.Text();
}

TEST_F(GlobalScripts, DialogFunctionsOpenTheEditorsAndTheAboutBoxForNoPresetDay)
{
    CControlWindow* control = wxGetApp().GetControlWindow();
    std::vector<int> commands;
    control->Bind(wxEVT_MENU, [&](wxCommandEvent& event) { commands.push_back(event.GetId()); });
    control->MenuDate = wxDateTime(3, wxDateTime::May, 2024);
    EXPECT_EQ(Run("Global_ShowEventDialog()\nGlobal_ShowTodoDialog()\nGlobal_ShowAboutDialog()"), "");
    EXPECT_FALSE(control->MenuDate.IsValid());
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(commands, (std::vector<int>{wxID_NEW, ID_MENU_NEW_TASK, wxID_ABOUT}));
}
