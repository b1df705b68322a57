// Window tests: the application as the skin windows see it, in a context of the test's own.
#pragma once

#include "windows/shell/AppRequests.h"
#include "windows/shell/SkinContext.h"
#include "windows/shell/WindowHost.h"
#include "app/Sorvandine.h"
#include "skin/Skin.h"
#include "core/TextLink.h"

#include <wx/datetime.h>
#include <wx/menu.h>
#include <wx/variant.h>

#include <functional>
#include <vector>

namespace WindowTest
{
/// A host with no scripts and no other windows; the displayed month, the tooltip window and the store are
/// what the test gives it, and it counts the full redraws asked for. Its context holds it as the host and
/// the application's settings as they are when the host is made (SetSettings for others); windows and
/// skins made for it take the context.
class ScopedHost : public CWindowHost
{
public:
    explicit ScopedHost(const wxDateTime& displayed = wxDateTime(1, wxDateTime::Dec, 2026),
                        CComponentStore* componentStore = nullptr)
        : store(componentStore), m_Date(displayed)
    {
        context.SetHost(this);
        context.SetSettings(wxGetApp().GetConfig());
    }
    ScopedHost(const ScopedHost&) = delete;
    ScopedHost& operator=(const ScopedHost&) = delete;

    lua_State* GetLuaState() const override { return nullptr; }
    std::vector<CWindowBase*> GetSkinWindows() const override { return {}; }
    CWindowTooltip* GetTooltipWindow() const override { return tooltip; }
    bool IsRedrawing() const override { return false; }
    void RedrawAll() override { ++redraws; }
    const wxDateTime& GetDisplayDate() const override { return m_Date; }
    void SetDisplayDate(const wxDateTime& date) override { m_Date = wxDateTime(1, date.GetMonth(), date.GetYear()); }
    CComponentStore* GetComponentStore() const override { return store; }

    CSkinContext context;
    CWindowTooltip* tooltip = nullptr;
    CComponentStore* store = nullptr;
    int redraws = 0;

private:
    wxDateTime m_Date;
};
/// The skin, made to hand context to the windows made of it (for a member initialiser).
inline CSkin* InContext(CSkin& skin, const CSkinContext& context)
{
    skin.SetContext(&context);
    return &skin;
}

/// A context of the test's own over the application: the application as the host (its store, script state,
/// windows and month), its settings and its displays as they are when the context is made; no requests and no
/// command target unless the test sets them.
class AppContext : public CSkinContext
{
public:
    AppContext()
    {
        SetHost(wxGetApp().GetSkinContext().Host());
        SetSettings(wxGetApp().GetConfig());
        SetDisplays(&wxGetApp().GetSkinContext().Displays());
    }
};

/// Records what the windows, items and editors ask of the application; menus are plain ones (the main menu
/// comes from mainMenu when set, else there is none).
class RequestRecorder : public CAppRequests
{
public:
    struct Editor
    {
        ComponentEntry* entry;
        wxDateTime day; ///< invalid: none given
    };
    struct Task
    {
        int presetField;
        wxString presetValue; ///< "<none>" without one
    };
    struct MenuContext
    {
        wxString skin, itemId;
        std::vector<ComponentEntry*> items;
        wxDateTime date; ///< invalid: none given
    };

    void OpenEditor(ComponentEntry* entry, const wxDateTime* day) override
    {
        editors.push_back({entry, day ? *day : wxDateTime()});
    }
    void NewEvent(const wxDateTime* day) override { newEvents.push_back(day ? *day : wxDateTime()); }
    void NewTask(int presetField, const wxVariant* presetValue) override
    {
        newTasks.push_back({presetField, presetValue ? presetValue->MakeString() : wxString(wxS("<none>"))});
    }
    void SetMenuContext(const wxString& skin, const wxString& itemId, const std::vector<ComponentEntry*>& items,
                        const wxDateTime* date) override
    {
        menuContexts.push_back({skin, itemId, items, date ? *date : wxDateTime()});
    }
    void ForgetMenuDate() override { ++forgottenMenuDates; }
    std::unique_ptr<wxMenu> NewContextMenu() override { return std::make_unique<wxMenu>(); }
    std::unique_ptr<wxMenu> CreateMainMenu(CWindowBase* window, const wxPoint& point) override
    {
        ++mainMenus;
        return std::unique_ptr<wxMenu>(mainMenu ? mainMenu(window, point) : nullptr);
    }
    void OpenLink(const CTextLink* link) override { links.push_back(link->target); }
    void Saved() override { ++saved; }

    std::vector<Editor> editors;
    std::vector<wxDateTime> newEvents;
    std::vector<Task> newTasks;
    std::vector<MenuContext> menuContexts;
    int forgottenMenuDates = 0;
    int mainMenus = 0;
    std::vector<wxString> links;
    int saved = 0;
    std::function<wxMenu*(CWindowBase*, const wxPoint&)> mainMenu;
};
} // namespace WindowTest
