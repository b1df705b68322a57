// Skin windows: CSkinContext, the services a set of skin windows works with: the settings, the
// application's window host (script state, component store, the other windows), what the windows ask the
// application to do, the displays and the target of the program's commands. The composition root owns
// one and hands it to every window it builds (through the skins it loads); items reach it through their
// window. Nothing here is looked up: a window made without a context works alone.
#pragma once

#include <wx/event.h>

class CAppRequests;
class CComponentStore;
class CConfig;
class CDisplayInfo;
class CWindowHost;
class wxWindow;
struct lua_State;

class CSkinContext
{
public:
    /// Windows alone: no settings (every window setting its built-in default), no host, no requests, the
    /// toolkit's displays and no command target.
    CSkinContext();
    CSkinContext(const CSkinContext&) = delete;
    CSkinContext& operator=(const CSkinContext&) = delete;

    /// The settings object (null: none, the built-in defaults count).
    CConfig* Settings() const { return m_Settings; }
    void SetSettings(CConfig* settings) { m_Settings = settings; }
    /// The application as the windows see it (null: windows alone, no scripts, no other windows).
    CWindowHost* Host() const { return m_Host; }
    void SetHost(CWindowHost* host) { m_Host = host; }
    /// Where editors, menus and links are asked for (null: nothing opens, menus are plain ones).
    CAppRequests* Requests() const { return m_Requests; }
    void SetRequests(CAppRequests* requests) { m_Requests = requests; }
    /// The displays windows are placed on.
    const CDisplayInfo& Displays() const { return *m_Displays; }
    /// null: the toolkit's displays again. The caller keeps displays alive while it is set.
    void SetDisplays(const CDisplayInfo* displays);
    /// The window the program's commands and the windows' popup menus go to (null: none, the commands are
    /// dropped). It must be taken out before it is destroyed.
    wxWindow* CommandTarget() const { return m_CommandTarget; }
    void SetCommandTarget(wxWindow* target) { m_CommandTarget = target; }

    /// Queues a copy of the event for the command target; false (nothing queued) without one. GUI thread.
    bool PostCommand(const wxCommandEvent& event) const;
    /// The host's component store, or null.
    CComponentStore* Store() const;
    /// The host's script state, or null.
    lua_State* LuaState() const;

    /// The context of windows made without one: every service absent. Never changes.
    static const CSkinContext& Alone();

private:
    CConfig* m_Settings = nullptr;
    CWindowHost* m_Host = nullptr;
    CAppRequests* m_Requests = nullptr;
    const CDisplayInfo* m_Displays;
    wxWindow* m_CommandTarget = nullptr;
};
