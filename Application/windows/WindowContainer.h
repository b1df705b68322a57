// Skin windows: CWindowContainer, a skin window holding items, with its menus, keys and script events.
#pragma once

#include "windows/WindowBase.h"
#include <memory>
#include <vector>

class CItem;
class CAction;
class wxContextMenuEvent;
class wxKeyEvent;
class wxMouseEvent;

/// Number of mouse events a script can handle per window (indexes 0 to MAX_WINDOW_EVENT).
constexpr int MAX_WINDOW_EVENT = 12;

class CWindowContainer : public CWindowBase
{
public:
    CWindowContainer(const wxString& id, const wxString& skinName);
    ~CWindowContainer() override;

    /// Computes the window's size from the skin and its items. Not built yet: the size stays as it is;
    /// gives true.
    virtual bool Layout();

    /// The item of that id (searching groups too), or null.
    CItem* FindItem(const wxString& id) const;

    /// Stores the script handler (a Lua registry reference) of one mouse event; false for an index
    /// above MAX_WINDOW_EVENT.
    bool SetEventHandler(int reference, int eventIndex, const wxString& data);
    int GetEventHandler(int eventIndex) const;

    /// The window's create-time action, null when the skin gives none.
    std::unique_ptr<CAction> OnCreate;
    /// Items in drawing order.
    std::vector<std::unique_ptr<CItem>> Items;

protected:
    void OnContextMenu(wxContextMenuEvent& event);
    /// Turns shortcut keys into menu commands. Not built yet: passes every key on.
    void OnKeyUp(wxKeyEvent& event);

    struct EventHandler
    {
        int reference = -1;
        wxString data;
    };
    EventHandler m_EventHandlers[MAX_WINDOW_EVENT + 1];
};
