// Test support for the script API: an application with its own settings, store, control window and
// script state for the test's scope, stand-in skin windows, a calendar handler that records what
// the program asks of it, and running Lua code.
#pragma once

#include "CalendarHandler.h"
#include "core/Config.h"
#include "app/ControlWindow.h"
#include "core/CoreTestSupport.h"
#include "app/Sorvandine.h"
#include "data/ComponentStore.h"
#include "app/LuaApi.h"
#include "skin/Skin.h"
#include "windows/build/WindowSet.h"
#include "windows/shell/WindowContainer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
}

namespace LuaTest
{
/// A skin window of the application of a given size; its layout keeps that size.
class TestWindow : public CWindowContainer
{
public:
    TestWindow(const wxString& id, const wxString& skin, const wxSize& size = wxSize(100, 50))
        : CWindowContainer(id, skin, wxGetApp().GetSkinContext())
    {
        m_Size = size;
        SetConfiguredSize(size.x, size.y);
    }
    void SetState(int state) { m_State = state; }
};

/// An item that draws nothing.
class TestItem : public CItem
{
public:
    TestItem(CWindowContainer* window, const wxString& id) : CItem(nullptr, window) { Id = id; }
    std::unique_ptr<CItem> Clone() const override { return std::make_unique<TestItem>(*this); }
    wxRect Draw(wxImage&, bool) override { return wxRect(); }
};

/// A calendar of the fixture plug-in "Fixture" (which can write, once loaded: StoreTest::
/// ScopedWritablePlugin) that records the calls the program makes; Reload hands its items to the store.
class RecordingHandler : public CCalendarHandler
{
public:
    explicit RecordingHandler(const wchar_t* id) : CCalendarHandler(nullptr, id, L"Fixture") {}
    ~RecordingHandler() override
    {
        for (icalcomponent* item : items) icalcomponent_free(item);
    }
    void Start(WXWidget) override { calls.push_back("Start"); }
    void SetEnabled(bool enable) override
    {
        CCalendarHandler::SetEnabled(enable);
        calls.push_back(enable ? "SetEnabled(1)" : "SetEnabled(0)");
    }
    bool AddComponents(const wxArrayPtrVoid& components) override
    {
        calls.push_back("Add " + Uids(components));
        return true;
    }
    bool RemoveComponents(const wxArrayPtrVoid& components) override
    {
        calls.push_back("Remove " + Uids(components));
        return true;
    }
    static std::string Uids(const wxArrayPtrVoid& components)
    {
        std::string uids;
        for (void* component : components)
            uids +=
                (uids.empty() ? "" : ",") + std::string(icalcomponent_get_uid(static_cast<icalcomponent*>(component)));
        return uids;
    }
    void Reload() override
    {
        calls.push_back("Reload");
        const std::vector<CCalendarHandler*> self = {this};
        for (icalcomponent* item : items)
            wxGetApp().GetComponentStore()->AddComponent(icalcomponent_new_clone(item), self, 0);
    }

    std::vector<std::string> calls;
    std::vector<icalcomponent*> items; ///< what Reload hands over (owned)
};

/// The application objects a script reaches, installed for the test's scope: a settings file of
/// the test's own with a CConfig, a store, a control window and a script state with the API. The
/// log is captured at every level. Everything is removed again at the end.
class LuaFixture : public ::testing::Test
{
protected:
    LuaFixture()
    {
        CSorvandine& app = wxGetApp();
        app.SetConfig(new CConfig);
        app.SetComponentStore(new CComponentStore);
        app.SetControlWindow(new CControlWindow);
        app.SetLuaState(Lua_CreateState());
        L = app.GetLuaState();
        Lua_RegisterFunctions(L, wxGetApp());
    }
    ~LuaFixture() override
    {
        CSorvandine& app = wxGetApp();
        app.SetLuaState(nullptr);
        app.SetWindowSet(nullptr);
        app.SetComponentStore(nullptr);
        app.SetControlWindow(nullptr);
        app.SetConfig(nullptr);
    }

    /// Runs the code; the Lua error message, or empty when it ran through.
    std::string Run(const std::string& code)
    {
        if (luaL_loadbuffer(L, code.data(), code.size(), "=test") != 0 || lua_pcall(L, 0, 0, 0) != 0)
        {
            std::string message = lua_tostring(L, -1);
            lua_pop(L, 1);
            return message;
        }
        return std::string();
    }
    /// The value of a global as text (tostring), "nil" when unset.
    std::string Global(const char* name)
    {
        lua_getglobal(L, "tostring");
        lua_getglobal(L, name);
        lua_call(L, 1, 1);
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        return text;
    }
    /// Whether a logged line (time stamp removed) contains the text.
    bool Logged(const std::string& text) const
    {
        const std::vector<std::string> lines = log.Lines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    /// Installs a window set holding the windows (and the skins named) for the rest of the test.
    CWindowSet* InstallWindows(std::vector<CWindowContainer*> windows, std::vector<CSkin*> skins = {})
    {
        auto* set = new CWindowSet;
        for (CWindowContainer* window : windows) set->Windows.emplace_back(window);
        for (CSkin* skin : skins) set->Skins[skin->GetName()].reset(skin);
        wxGetApp().SetWindowSet(set);
        return set;
    }

    CoreTest::ScopedConfig settings;
    CoreTest::LogCapture log{LOG_ERROR | LOG_WARNING | LOG_INFO | LOG_VERBOSE | LOG_DEBUG};
    lua_State* L = nullptr;
};
} // namespace LuaTest
