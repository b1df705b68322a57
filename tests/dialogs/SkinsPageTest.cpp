// Tests of the options dialog's Skins page and of the skin settings dialog in real windows: two skin.xml
// skins and an older INI skin installed in a private folder, the trees built from them and from the active
// windows of the settings, windows added, numbered and removed as a user does it with the buttons, the
// information page (a skin's texts shown as text, its screenshot only from inside it), the settings
// dialog's grids and what OK stores in the settings.
#include "core/Config.h"
#include "core/CoreTestSupport.h"
#include "dialogs/ControlsTestSupport.h"
#include "dialogs/DialogOptions.h"
#include "dialogs/DialogSkinSettings.h"
#include "dialogs/HtmlWindow.h"
#include "dialogs/TreeData.h"
#include "skin/SkinInfo.h"
#include "skin/SkinManager.h"
#include "support/PrivateDisplay.h"
#include "windows/TestHost.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/propgrid/propgrid.h>
#include <wx/treectrl.h>

#include <lauxlib.h>
#include <lualib.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace SkinsPageTest
{
using ::Test::Text;

/// A skin with a tooltip, an alarm, two windows (Calendar shown by default), a skin-wide variable with
/// labelled values, a hidden one and two variables of its calendar window. Its author holds markup.
const char ALPHA_SKIN[] = R"(<skin version="1">
  <info>
    <version>2.1</version>
    <author>Ann &lt;script&gt;alert(1)&lt;/script&gt; &amp; Co</author>
    <email>ann@example.org</email>
    <homepage>https://example.org/alpha?a=1&amp;b="2"</homepage>
    <comment>Calm &lt;b&gt;bold&lt;/b&gt; panels</comment>
    <screenshot>img/shot.png</screenshot>
  </info>
  <variables>
    <variable name="Accent_Colour" default="0000FF" values="Red:ff0000;Blue:0000ff" description="The accent"/>
    <variable name="Secret" default="x" hidden="1"/>
    <variable name="Week_Colour" window="Calendar" default="ff0000" values="DarkRed:8b0000;Red:ff0000"/>
    <variable name="Title" window="Calendar" default="Month"/>
  </variables>
  <window id="Calendar" default="1"/>
  <window id="Todo"/>
  <tooltip/>
  <alarm/>
</skin>)";
/// A skin that says nothing about itself: the old-skin warning.
const char BETA_SKIN[] = R"(<skin version="1"><window id="Board" default="1"/><window id="Extra"/></skin>)";
const char OLD_SKIN[] = "[Sorvandine]\nTodoW=120\n[Time1]\nX=1\n";

/// The tree items below item, in order.
std::vector<wxTreeItemId> Children(const wxTreeCtrl* tree, const wxTreeItemId& item)
{
    std::vector<wxTreeItemId> children;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(item, cookie); child.IsOk(); child = tree->GetNextChild(item, cookie))
        children.push_back(child);
    return children;
}

/// The tree as text: "label[image]" per item, children in braces.
std::string Outline(const wxTreeCtrl* tree, const wxTreeItemId& item)
{
    std::string text;
    for (const wxTreeItemId& child : Children(tree, item))
    {
        if (!text.empty()) text += ", ";
        text += Text(tree->GetItemText(child)) + "[" + std::to_string(tree->GetItemImage(child)) + "]";
        if (tree->HasChildren(child)) text += " {" + Outline(tree, child) + "}";
    }
    return text;
}

wxTreeItemId Find(const wxTreeCtrl* tree, const wxTreeItemId& under, const wxString& label)
{
    for (const wxTreeItemId& child : Children(tree, under))
    {
        if (tree->GetItemText(child) == label) return child;
        const wxTreeItemId inner = Find(tree, child, label);
        if (inner.IsOk()) return inner;
    }
    return wxTreeItemId();
}

/// A host whose script state offers three hot-key functions.
class ScriptHost : public WindowTest::ScopedHost
{
public:
    ScriptHost()
    {
        m_Lua = luaL_newstate();
        luaL_openlibs(m_Lua);
        luaL_dostring(m_Lua, "function Hotkey_Show_All() end function Hotkey_New_Event() end "
                             "function Hotkey_Zoom() end");
    }
    ~ScriptHost() override { lua_close(m_Lua); }
    lua_State* GetLuaState() const override { return m_Lua; }

private:
    lua_State* m_Lua;
};

class SkinsPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::Test::WriteFile(m_Dir / wxS("user/Alpha/skin.xml"), ALPHA_SKIN);
        ::Test::WriteFile(m_Dir / wxS("user/Beta/skin.xml"), BETA_SKIN);
        ::Test::WriteFile(m_Dir / wxS("user/Old/clock.ini"), OLD_SKIN);
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        wxImage shot(4, 4);
        wxFileName::Mkdir(m_Dir / wxS("user/Alpha/img"), 0755, wxPATH_MKDIR_FULL);
        ASSERT_TRUE(shot.SaveFile(m_Dir / wxS("user/Alpha/img/shot.png"), wxBITMAP_TYPE_PNG));
        wxFileName::Mkdir(m_Dir / wxS("program"), 0755, wxPATH_MKDIR_FULL);
        ASSERT_TRUE(m_Skins.ScanSkins(m_Dir / wxS("program"), m_Dir / wxS("user")));
        m_Host.context.SetSettings(&m_Config);
    }
    void TearDown() override
    {
        if (m_Dialog) m_Dialog->Destroy();
        ::Test::WaitFor([] { return false; }, 50);
    }

    /// The options dialog on the Skins page, the settings holding these active windows ("skin/name").
    void Open(const std::vector<std::pair<wxString, wxString>>& active, bool advanced)
    {
        std::vector<std::unique_ptr<CActiveWindow>> windows;
        std::vector<CActiveWindow*> list;
        for (const auto& [skin, name] : active)
        {
            windows.push_back(std::make_unique<CActiveWindow>());
            windows.back()->skin = skin;
            windows.back()->name = name;
            list.push_back(windows.back().get());
        }
        m_Config.WriteActiveSkins(list);
        m_Config.AdvancedSkin = advanced;
        COptionsServices services;
        services.context = &m_Host.context;
        services.skins = &m_Skins;
        m_Dialog = new CDialogOptions(services);
        m_Dialog->ShowPage(CDialogOptions::PAGE_SKINS);
        m_Dialog->Show();
        m_SkinTree = wxDynamicCast(m_Dialog->FindWindow(CDialogOptions::ID_SKINS_TREE), wxTreeCtrl);
        m_ActiveTree = wxDynamicCast(m_Dialog->FindWindow(CDialogOptions::ID_SKINS_ACTIVE_TREE), wxTreeCtrl);
        ASSERT_NE(m_SkinTree, nullptr);
        ASSERT_NE(m_ActiveTree, nullptr);
    }

    void Press(int id)
    {
        wxWindow* button = m_Dialog->FindWindow(id);
        ASSERT_NE(button, nullptr) << id;
        wxCommandEvent press(wxEVT_BUTTON, id);
        press.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(press);
    }
    /// OK of the options dialog; the dialog is gone afterwards.
    void PressOK()
    {
        Press(wxID_OK);
        m_Dialog = nullptr;
    }
    /// Chooses the skins tree's item of that label, as a click does.
    void ChooseSkin(const wxString& label)
    {
        const wxTreeItemId item = Find(m_SkinTree, m_SkinTree->GetRootItem(), label);
        ASSERT_TRUE(item.IsOk()) << Text(label);
        m_SkinTree->SelectItem(item);
    }
    /// Chooses the window item of skin's subtree (advanced mode).
    void ChooseWindow(const wxString& skin, const wxString& window)
    {
        const wxTreeItemId skinItem = Find(m_SkinTree, m_SkinTree->GetRootItem(), skin);
        ASSERT_TRUE(skinItem.IsOk()) << Text(skin);
        const wxTreeItemId item = Find(m_SkinTree, skinItem, window);
        ASSERT_TRUE(item.IsOk()) << Text(window);
        m_SkinTree->SelectItem(item);
    }
    /// Makes exactly these active-windows items chosen.
    void ChooseActive(std::initializer_list<const wxChar*> labels)
    {
        m_ActiveTree->UnselectAll();
        for (const wxChar* label : labels)
        {
            const wxTreeItemId item = Find(m_ActiveTree, m_ActiveTree->GetRootItem(), label);
            ASSERT_TRUE(item.IsOk()) << Text(label);
            m_ActiveTree->SelectItem(item);
        }
    }
    std::string ActiveOutline() const { return Outline(m_ActiveTree, m_ActiveTree->GetRootItem()); }
    /// The active windows as the settings now hold them, "skin/name" each.
    std::string StoredActive() const
    {
        std::string text;
        for (const auto& window : m_Config.ActiveWindows)
            text += (text.empty() ? "" : ", ") + Text(window->skin + wxS("/") + window->name);
        return text;
    }
    CDialogSkinSettings* OpenSettings()
    {
        Press(CDialogOptions::ID_SKINS_SETTINGS);
        for (wxWindow* child : m_Dialog->GetChildren())
            if (auto* dialog = dynamic_cast<CDialogSkinSettings*>(child))
                if (!dialog->IsClosing()) return dialog;
        return nullptr;
    }

    ::Test::TempDir m_Dir;
    CoreTest::ScopedConfig m_File;
    CConfig m_Config;
    ScriptHost m_Host;
    CSkinManager m_Skins;
    ::Test::LogCapture m_Log{::Test::ALL_LEVELS};
    CDialogOptions* m_Dialog = nullptr;
    wxTreeCtrl* m_SkinTree = nullptr;
    wxTreeCtrl* m_ActiveTree = nullptr;
};

TEST_F(SkinsPage, TreesShowTheInstalledSkinsTheirWindowsAndTheActiveWindowsInEitherMode)
{
    CConfig::SetVariable(wxS("Alpha"), wxS("Calendar.2"), wxS("Week_Colour"), wxS("8b0000"));
    m_Config.WindowScale.Set(wxS("Alpha"), wxS("Calendar.2"), 140);
    m_Config.CalendarFilter.Set(wxS("Alpha"), wxS("Calendar.2"), wxS("Home;;Work"));
    Open({{wxS("Beta"), wxS("Board")},
          {wxS("Alpha"), wxS("TrayIcon")},
          {wxS("Alpha"), wxS("Calendar.2")},
          {wxS("Alpha"), wxS("Alarm")}},
         false);

    // Simple: the skins alone, sorted; the INI skin with its own picture; the first active skin chosen.
    EXPECT_EQ(Outline(m_SkinTree, m_SkinTree->GetRootItem()), "Alpha[0], Beta[0], Old:clock.ini[1]");
    EXPECT_EQ(Text(m_SkinTree->GetItemText(m_SkinTree->GetSelection())), "Beta");
    wxWindow* advanced = m_Dialog->FindWindow(CDialogOptions::ID_SKINS_TOGGLE_ADVANCED);
    EXPECT_EQ(Text(advanced->GetLabel()), "Advanced >>>");
    EXPECT_FALSE(m_ActiveTree->IsShownOnScreen());
    EXPECT_FALSE(m_Dialog->FindWindow(CDialogOptions::ID_SKINS_SETTINGS)->IsShown());
    const std::string active = "Alarm[2] {Alpha - Alarm[2]}, Tooltip[3], TrayIcon[4] {Alpha - TrayIcon[4]}, "
                               "Windows[5] {Beta - Board[5], Alpha - Calendar.2[5]}";
    EXPECT_EQ(ActiveOutline(), active);

    // The window's data comes from the settings of its full name.
    const wxTreeItemId calendar = Find(m_ActiveTree, m_ActiveTree->GetRootItem(), wxS("Alpha - Calendar.2"));
    const auto* data = dynamic_cast<CTreeData*>(m_ActiveTree->GetItemData(calendar));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->instance, 2);
    EXPECT_EQ(Text(data->window), "Calendar");
    EXPECT_EQ(data->scale, 140);
    EXPECT_EQ(Text(wxJoin(data->calendarFilter, ',')), "Home,Work");
    std::string variables;
    for (const CSkinVariable& variable : data->variables)
        variables += Text(variable.name + wxS("=") + variable.value + wxS(";"));
    EXPECT_EQ(variables, "Title=Month;Week_Colour=8b0000;");

    // Advanced: each skin with its windows, the alarm, tooltip and tray first; the active windows as
    // they were.
    Press(CDialogOptions::ID_SKINS_TOGGLE_ADVANCED);
    EXPECT_EQ(Outline(m_SkinTree, m_SkinTree->GetRootItem()),
              "Alpha[0] {Alarm[2], Tooltip[3], TrayIcon[4], Calendar[5], Todo[5]}, Beta[0] {TrayIcon[4], Board[5], "
              "Extra[5]}, Old:clock.ini[1] {Tooltip[3], TrayIcon[4], Calendar[5], Todo List[5]}");
    EXPECT_EQ(Text(advanced->GetLabel()), "<<< Simple");
    EXPECT_TRUE(m_ActiveTree->IsShownOnScreen());
    EXPECT_TRUE(m_Dialog->FindWindow(CDialogOptions::ID_SKINS_SETTINGS)->IsShown());
    EXPECT_EQ(ActiveOutline(), active);
    Press(CDialogOptions::ID_SKINS_TOGGLE_ADVANCED);
    Press(CDialogOptions::ID_SKINS_TOGGLE_ADVANCED);
    EXPECT_EQ(ActiveOutline(), active);
}

TEST_F(SkinsPage, AddingNumbersWindowsOfOneIdKeepsOneAlarmAndOKStoresThem)
{
    Open({{wxS("Beta"), wxS("Board")}}, true);
    struct Step
    {
        const wxChar* skin;
        const wxChar* window; ///< null: the whole skin
        const char* expected;
    } steps[] = {
        {wxS("Alpha"), wxS("Calendar"),
         "Alarm[2], Tooltip[3], TrayIcon[4], Windows[5] {Beta - Board[5], "
         "Alpha - Calendar[5]}"},
        {wxS("Alpha"), wxS("Calendar"),
         "Alarm[2], Tooltip[3], TrayIcon[4], Windows[5] {Beta - Board[5], "
         "Alpha - Calendar.1[5], Alpha - Calendar.2[5]}"},
        {wxS("Alpha"), wxS("Alarm"),
         "Alarm[2] {Alpha - Alarm[2]}, Tooltip[3], TrayIcon[4], Windows[5] {Beta - "
         "Board[5], Alpha - Calendar.1[5], Alpha - Calendar.2[5]}"},
        {wxS("Alpha"), wxS("Alarm"),
         "Alarm[2] {Alpha - Alarm[2]}, Tooltip[3], TrayIcon[4], Windows[5] {Beta - "
         "Board[5], Alpha - Calendar.1[5], Alpha - Calendar.2[5]}"},
        {wxS("Beta"), wxS("TrayIcon"),
         "Alarm[2] {Alpha - Alarm[2]}, Tooltip[3], TrayIcon[4] {Beta - TrayIcon[4]}, "
         "Windows[5] {Beta - Board[5], Alpha - Calendar.1[5], Alpha - Calendar.2[5]}"},
        {wxS("Alpha"), wxS("Calendar"),
         "Alarm[2] {Alpha - Alarm[2]}, Tooltip[3], TrayIcon[4] {Beta - TrayIcon[4]}, "
         "Windows[5] {Beta - Board[5], Alpha - Calendar.1[5], Alpha - Calendar.2[5], "
         "Alpha - Calendar.3[5]}"},
    };
    for (const Step& step : steps)
    {
        ChooseWindow(step.skin, step.window);
        EXPECT_TRUE(m_Dialog->FindWindow(CDialogOptions::ID_SKINS_ADD)->IsEnabled());
        Press(CDialogOptions::ID_SKINS_ADD);
        EXPECT_EQ(ActiveOutline(), step.expected) << Text(step.skin) << " " << Text(step.window);
    }
    ChooseActive({wxS("Alpha - Calendar.3")});
    Press(CDialogOptions::ID_SKINS_REMOVE);
    PressOK();
    EXPECT_EQ(StoredActive(), "Alpha/Alarm, Beta/TrayIcon, Beta/Board, Alpha/Calendar.1, Alpha/Calendar.2");
    EXPECT_TRUE(m_Config.AdvancedSkin);
    // A new window starts from the skin's defaults.
    EXPECT_EQ(Text(CConfig::GetVariable(wxS("Alpha"), wxS("Calendar.1"), wxS("Week_Colour"))), "ff0000");
}

TEST_F(SkinsPage, AWholeSkinReplacesTheActiveWindowsAndSimpleModeStoresItsDefaults)
{
    Open({{wxS("Beta"), wxS("Board")}}, true);
    ChooseSkin(wxS("Alpha"));
    Press(CDialogOptions::ID_SKINS_ADD);
    EXPECT_EQ(ActiveOutline(), "Alarm[2] {Alpha - Alarm[2]}, Tooltip[3] {Alpha - Tooltip[3]}, TrayIcon[4] {Alpha - "
                               "TrayIcon[4]}, Windows[5] {Alpha - Calendar[5], Alpha - Todo[5]}");
    PressOK();
    EXPECT_EQ(StoredActive(), "Alpha/Alarm, Alpha/Tooltip, Alpha/TrayIcon, Alpha/Calendar, Alpha/Todo");

    // Simple: the chosen skin's default windows after the three special ones, whether it has them or not;
    // without defaults every window.
    struct Case
    {
        const wxChar* skin;
        const char* stored;
    } cases[] = {{wxS("Alpha"), "Alpha/Alarm, Alpha/Tooltip, Alpha/TrayIcon, Alpha/Calendar"},
                 {wxS("Beta"), "Beta/Alarm, Beta/Tooltip, Beta/TrayIcon, Beta/Board"},
                 {wxS("Old:clock.ini"), "Old:clock.ini/Alarm, Old:clock.ini/Tooltip, Old:clock.ini/TrayIcon, "
                                        "Old:clock.ini/Calendar, Old:clock.ini/Todo List"}};
    for (const Case& c : cases)
    {
        Open({{wxS("Beta"), wxS("Board")}}, false);
        ChooseSkin(c.skin);
        PressOK();
        EXPECT_EQ(StoredActive(), c.stored);
        EXPECT_FALSE(m_Config.AdvancedSkin);
    }
}

TEST_F(SkinsPage, TheInformationPageShowsTheSkinsTextsAsTextAndOnlyItsOwnScreenshot)
{
    Open({{wxS("Alpha"), wxS("Calendar")}}, false);
    auto* view = dynamic_cast<CHtmlWindow*>(m_Dialog->FindWindow(CDialogOptions::ID_SKINS_INFO));
    ASSERT_NE(view, nullptr);
    ChooseSkin(wxS("Beta"));
    ChooseSkin(wxS("Alpha"));
    const std::string shown = Text(view->ToText());
    EXPECT_NE(shown.find("Ann <script>alert(1)</script> & Co"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Calm <b>bold</b> panels"), std::string::npos) << shown;
    EXPECT_NE(shown.find("https://example.org/alpha?a=1&b=\"2\""), std::string::npos) << shown;
    EXPECT_NE(shown.find("Version 2.1"), std::string::npos) << shown;

    std::unique_ptr<CSkinInfo> info = m_Skins.GetSkinInfo(wxS("Alpha"));
    ASSERT_NE(info, nullptr);
    const std::string page = Text(CDialogOptions::SkinInfoPage(wxS("Alpha"), *info));
    EXPECT_NE(page.find("<a href=\"mailto:ann@example.org\">Ann &lt;script&gt;alert(1)&lt;/script&gt; &amp; Co</a>"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<a href=\"https://example.org/alpha?a=1&amp;b=&quot;2&quot;\">"), std::string::npos) << page;
    EXPECT_NE(page.find("<img src=\"" + Text(info->Screenshot) + "\">"), std::string::npos) << page;
    EXPECT_EQ(page.find("<script>"), std::string::npos) << page;

    // A screenshot that is no picture inside the skin is not shown; a skin with nothing to say gets the
    // old-skin warning.
    struct Case
    {
        const char* what;
        wxString screenshot;
    } cases[] = {
        {"another file", wxS("/etc/passwd")},
        {"a web address", wxS("http://example.org/shot.png")},
        {"a step out of the skin", info->Screenshot.BeforeLast('/') + wxS("/../../secret.png")},
        {"a neighbour folder", info->Screenshot.BeforeLast('/').BeforeLast('/') + wxS("X/img/shot.png")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CSkinInfo other;
        other.Path = info->Path;
        other.Screenshot = c.screenshot;
        const std::string html = Text(CDialogOptions::SkinInfoPage(wxS("Other"), other));
        EXPECT_EQ(html.find("<img"), std::string::npos) << html;
        EXPECT_NE(html.find("This is an old Sorvandine skin."), std::string::npos) << html;
    }
    for (const wxChar* plain : {wxS("Beta"), wxS("Old:clock.ini")})
    {
        ChooseSkin(plain);
        const std::string text = Text(view->ToText());
        EXPECT_NE(text.find(Text(plain)), std::string::npos) << text;
        EXPECT_NE(text.find("This is an old Sorvandine skin. Some of the features might not be supported."),
                  std::string::npos)
            << text;
    }
}

TEST_F(SkinsPage, SettingsOfAWindowGoBackIntoItsItemAndOKStoresThem)
{
    CConfig::SetVariable(wxS("Alpha"), wxString(), wxS("Accent_Colour"), wxS("0000FF"));
    CConfig::SetVariable(wxS("Alpha"), wxS("Calendar"), wxS("Week_Colour"), wxS("ff0000"));
    Open({{wxS("Alpha"), wxS("Calendar")}, {wxS("Alpha"), wxS("Alarm")}}, true);
    ChooseActive({wxS("Alpha - Calendar")});
    ASSERT_TRUE(m_Dialog->FindWindow(CDialogOptions::ID_SKINS_SETTINGS)->IsEnabled());
    CDialogSkinSettings* settings = OpenSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(Text(settings->GetTitle()), "Alpha - Calendar .:. Sorvandine2");
    // Pressed again: the open dialog comes up, no second one.
    Press(CDialogOptions::ID_SKINS_SETTINGS);
    int open = 0;
    for (wxWindow* child : m_Dialog->GetChildren()) open += dynamic_cast<CDialogSkinSettings*>(child) != nullptr;
    EXPECT_EQ(open, 1);

    wxPropertyGrid* variables = settings->GetVariablesGrid();
    wxPropertyGrid* window = settings->GetWindowGrid();
    wxPGProperty* accent = variables->GetPropertyByName(wxS("Alpha::Accent Colour"));
    wxPGProperty* week = variables->GetPropertyByName(wxS("Week Colour"));
    wxPGProperty* title = variables->GetPropertyByName(wxS("Title"));
    ASSERT_TRUE(accent && week && title);
    EXPECT_EQ(Text(accent->GetLabel()), "Alpha::Accent Colour");
    EXPECT_EQ(Text(accent->GetHelpString()), "The accent");
    // 0000FF in other letters still picks Blue; ff0000 is Red, not the DarkRed that ends in "Red".
    EXPECT_EQ(Text(accent->GetValueAsString()), "Blue");
    EXPECT_EQ(Text(week->GetValueAsString()), "Red");
    EXPECT_EQ(variables->GetPropertyByName(wxS("Alpha::Secret")), nullptr);
    for (const char* name : {"Visible", "GrowUpwards", "Scale", "VisibleCalendars", "IncludedCategories"})
        EXPECT_NE(window->GetPropertyByName(wxString::FromAscii(name)), nullptr) << name;

    variables->SetPropertyValue(accent, 0L); // Red
    variables->SetPropertyValue(title, wxS("Year"));
    window->SetPropertyValue(wxS("Scale"), 0L);
    window->SetPropertyValue(wxS("Visible"), false);
    settings->Apply();

    const wxTreeItemId item = Find(m_ActiveTree, m_ActiveTree->GetRootItem(), wxS("Alpha - Calendar"));
    const auto* data = dynamic_cast<CTreeData*>(m_ActiveTree->GetItemData(item));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->scale, 1);
    EXPECT_FALSE(data->visible);
    // The skin-wide variable is stored at once, the window's only with the options' OK.
    EXPECT_EQ(Text(CConfig::GetVariable(wxS("Alpha"), wxString(), wxS("Accent_Colour"))), "ff0000");
    EXPECT_EQ(Text(CConfig::GetVariable(wxS("Alpha"), wxS("Calendar"), wxS("Title"))), "");
    PressOK();
    EXPECT_EQ(Text(CConfig::GetVariable(wxS("Alpha"), wxS("Calendar"), wxS("Title"))), "Year");
    EXPECT_EQ(Text(CConfig::GetVariable(wxS("Alpha"), wxS("Calendar"), wxS("Week_Colour"))), "ff0000");
    EXPECT_EQ(m_Config.WindowScale.Get(wxS("Alpha"), wxS("Calendar")), 1);
    EXPECT_FALSE(m_Config.WindowVisible.Get(wxS("Alpha"), wxS("Calendar")));
    EXPECT_FALSE(m_Log.Has("The window is missing")) << m_Log.Text();
}

TEST_F(SkinsPage, EachKindOfWindowShowsItsOwnRows)
{
    CConfig::SetVariable(wxS("Alpha"), wxS("TrayIcon"), wxS("DoubleClickAction"), wxS("Hotkey_Zoom"));
    CConfig::SetVariable(wxS("Alpha"), wxS("TrayIcon"), wxS("LeftClickAction"), wxS("Hotkey_Show_All"));
    Open({{wxS("Alpha"), wxS("TrayIcon")}, {wxS("Alpha"), wxS("Alarm")}, {wxS("Alpha"), wxS("Calendar")}}, true);
    auto rows = [](wxPropertyGrid* grid)
    {
        std::string text;
        for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it)
            text += (text.empty() ? "" : ", ") + Text((*it)->GetLabel()) +
                    ((*it)->IsCategory() ? std::string(":") : "=" + Text((*it)->GetValueAsString()));
        return text;
    };

    ChooseActive({wxS("Alpha - Alarm")});
    CDialogSkinSettings* alarm = OpenSettings();
    ASSERT_NE(alarm, nullptr);
    EXPECT_EQ(rows(alarm->GetWindowGrid()), "General:, Scale=100");
    alarm->Discard();

    // The tray: its four actions only; the older double-click key is what it shows.
    ChooseActive({wxS("Alpha - TrayIcon")});
    CDialogSkinSettings* tray = OpenSettings();
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(rows(tray->GetWindowGrid()),
              "Operations:, Left click=Show All, Right click=None, Double left click=Zoom, Double right click=None");
    EXPECT_EQ(rows(tray->GetVariablesGrid()), "Global variables:, Alpha::Accent Colour=Blue");
    // Choice 0 is "None", then the functions in their sorted order: New Event, Show All, Zoom.
    tray->GetWindowGrid()->SetPropertyValue(wxS("LeftClickAction"), 0L);
    tray->GetWindowGrid()->SetPropertyValue(wxS("DoubleRightClickAction"), 1L);
    tray->GetWindowGrid()->SetPropertyValue(wxS("DoubleLeftClickAction"), 0L);
    tray->Apply();

    // Several windows: the skin-wide variables only, and the note.
    ChooseActive({wxS("Alpha - TrayIcon"), wxS("Alpha - Calendar")});
    EXPECT_FALSE(m_Dialog->FindWindow(CDialogOptions::ID_SKINS_SETTINGS)->IsEnabled());
    wxTreeEvent activate(wxEVT_TREE_ITEM_ACTIVATED, m_ActiveTree, m_ActiveTree->GetFocusedItem());
    m_ActiveTree->GetEventHandler()->ProcessEvent(activate);
    CDialogSkinSettings* several = nullptr;
    for (wxWindow* child : m_Dialog->GetChildren())
        if (auto* dialog = dynamic_cast<CDialogSkinSettings*>(child))
            if (!dialog->IsClosing()) several = dialog;
    ASSERT_NE(several, nullptr);
    EXPECT_FALSE(several->GetWindowGrid()->IsShown());
    EXPECT_EQ(rows(several->GetVariablesGrid()), "Global variables:, Alpha::Accent Colour=Blue");
    several->Discard();

    PressOK();
    struct Stored
    {
        const char* key;
        const char* value;
    } stored[] = {{"LeftClickAction", ""},
                  {"RightClickAction", ""},
                  {"DoubleLeftClickAction", ""},
                  {"DoubleRightClickAction", "Hotkey_New_Event"},
                  // The older key no longer overrules the choice the user made.
                  {"DoubleClickAction", ""}};
    for (const Stored& s : stored)
        EXPECT_EQ(Text(CConfig::GetVariable(wxS("Alpha"), wxS("TrayIcon"), wxString::FromAscii(s.key))), s.value)
            << s.key;
}

TEST_F(SkinsPage, RemovingTheItemOfAnOpenSettingsDialogClosesIt)
{
    Open({{wxS("Alpha"), wxS("Calendar")}, {wxS("Alpha"), wxS("Alarm")}, {wxS("Beta"), wxS("Board")}}, true);
    struct Case
    {
        const char* what;
        const wxChar* opened;              ///< the window whose settings are open
        std::vector<const wxChar*> chosen; ///< removed together
        bool deleteKey;                    ///< removed with the Delete key instead of the button
    } cases[] = {
        {"the window itself", wxS("Alpha - Calendar"), {wxS("Alpha - Calendar")}, false},
        {"its group with it", wxS("Alpha - Alarm"), {wxS("Alarm"), wxS("Alpha - Alarm")}, false},
        {"its group, with the Delete key", wxS("Beta - Board"), {wxS("Windows")}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ChooseActive({c.opened});
        CDialogSkinSettings* settings = OpenSettings();
        ASSERT_NE(settings, nullptr);
        m_ActiveTree->UnselectAll();
        for (const wxChar* label : c.chosen)
            m_ActiveTree->SelectItem(Find(m_ActiveTree, m_ActiveTree->GetRootItem(), label));
        if (c.deleteKey)
        {
            wxKeyEvent key(wxEVT_KEY_DOWN);
            key.m_keyCode = WXK_DELETE;
            wxTreeEvent press(wxEVT_TREE_KEY_DOWN, m_ActiveTree);
            press.SetKeyEvent(key);
            m_ActiveTree->GetEventHandler()->ProcessEvent(press);
        }
        else
            Press(CDialogOptions::ID_SKINS_REMOVE);
        EXPECT_TRUE(settings->IsClosing());
        ::Test::WaitFor([] { return false; }, 50); // the dialog is deleted
    }
    EXPECT_EQ(ActiveOutline(), "Alarm[2], Tooltip[3], TrayIcon[4], Windows[5]");
    EXPECT_FALSE(m_Log.Has("The window is missing")) << m_Log.Text();
}

/// The whole screen as the X server has it now (read by a program of its own, as a user's screenshot is).
wxImage Screen(const wxString& file)
{
    ::Test::CommandOutput("import -window root " + std::string(file.utf8_str()));
    return wxImage(file, wxBITMAP_TYPE_PNG);
}
/// The part of the screen picture inside the window.
wxImage Part(const wxImage& screen, const wxWindow* window)
{
    const wxRect rect = window->GetScreenRect().Intersect(wxRect(screen.GetSize()));
    return rect.IsEmpty() ? wxImage() : screen.GetSubImage(rect);
}
/// How many pixels of the picture are near the colour.
int PixelsNear(const wxImage& image, const wxColour& colour, int tolerance = 40)
{
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            count += std::abs(image.GetRed(x, y) - colour.Red()) + std::abs(image.GetGreen(x, y) - colour.Green()) +
                         std::abs(image.GetBlue(x, y) - colour.Blue()) <=
                     tolerance;
    return count;
}
/// Waits until the window is shown, placed and drawn, then keeps a picture of the screen in the build folder.
wxImage Picture(wxWindow* window, const char* file)
{
    ::Test::WaitFor([window] { return window->IsShownOnScreen(); }, 5000);
    window->Refresh();
    ::Test::WaitFor([] { return false; }, 800);
    return Screen(wxString::FromUTF8(SORVANDINE_TEST_BINARY_DIR) + wxS("/") + file);
}

/// The pictures of the trees (the skin picture's green, the tray's red band) show in both trees, and the
/// settings dialog opens whole on the screen, over the options dialog.
TEST_F(SkinsPage, DISABLED_DrawnOnADesktop)
{
    ControlsTest::ScopedResourceArchive archive;
    // The default skin too, for its real description and screenshot.
    ::Test::CopyTree(::Test::ProgramDir() + wxS("skins/Shadow4"), m_Dir / wxS("user/Shadow4"));
    ASSERT_TRUE(m_Skins.ScanSkins(m_Dir / wxS("program"), m_Dir / wxS("user")));
    CConfig::SetVariable(wxS("Alpha"), wxS("Calendar"), wxS("Week_Colour"), wxS("8b0000"));
    Open({{wxS("Alpha"), wxS("Alarm")},
          {wxS("Alpha"), wxS("TrayIcon")},
          {wxS("Alpha"), wxS("Calendar")},
          {wxS("Beta"), wxS("Board")}},
         false);
    const wxColour skinGreen(52, 150, 140), trayRed(206, 82, 96);
    m_Dialog->SetSize(wxSize(560, 640));
    m_Dialog->Centre();
    wxImage screen = Picture(m_Dialog, "options-skins-simple.png");
    EXPECT_GT(PixelsNear(Part(screen, m_SkinTree), skinGreen), 20);
    EXPECT_FALSE(m_ActiveTree->IsShownOnScreen());

    Press(CDialogOptions::ID_SKINS_TOGGLE_ADVANCED);
    ChooseWindow(wxS("Alpha"), wxS("Calendar"));
    screen = Picture(m_Dialog, "options-skins-advanced.png");
    EXPECT_GT(PixelsNear(Part(screen, m_ActiveTree), trayRed), 6);
    EXPECT_GT(PixelsNear(Part(screen, m_SkinTree), skinGreen), 20);

    // The default skin's screenshot fits the view's width beside its description.
    ChooseSkin(wxS("Shadow4"));
    screen = Picture(m_Dialog, "options-skins-default.png");
    auto* view = dynamic_cast<wxScrolledWindow*>(m_Dialog->FindWindow(CDialogOptions::ID_SKINS_INFO));
    ASSERT_NE(view, nullptr);
    int columns = 0, rows = 0;
    view->GetVirtualSize(&columns, &rows);
    EXPECT_LE(columns, view->GetClientSize().x);

    ChooseActive({wxS("Alpha - Calendar")});
    CDialogSkinSettings* settings = OpenSettings();
    ASSERT_NE(settings, nullptr);
    screen = Picture(settings, "skin-settings.png");
    EXPECT_TRUE(wxRect(screen.GetSize()).Contains(settings->GetScreenRect()));
    EXPECT_GE(settings->GetSize().x, 400);
    // Over the options dialog: its own light grid shows where the two overlap.
    const wxImage shown = Part(screen, settings);
    EXPECT_GT(PixelsNear(shown, *wxWHITE, 10), shown.GetWidth() * shown.GetHeight() / 4);
    settings->Discard();
}

TEST(SkinsPageShown, OnADesktopWithAWindowManager)
{
    ::Test::ExpectPassOnDisplay(::Test::PrivateDisplay::MANAGED, "SkinsPage.DISABLED_DrawnOnADesktop");
}
} // namespace SkinsPageTest
