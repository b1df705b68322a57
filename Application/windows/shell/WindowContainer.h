// Skin windows: CWindowContainer, the skin window that holds items: their layout, their drawing layers
// by update rate, the composed picture, window variables, the oncreate action, and the window's input
// (script handlers, items, dragging with snapping, context menu, shortcut keys).
#pragma once

#include "windows/shell/Item.h"
#include "windows/shell/WindowBase.h"

#include <wx/hashmap.h>

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class CAction;
class wxContextMenuEvent;
class wxKeyEvent;
class wxMouseEvent;
class wxMoveEvent;
struct lua_State;

/// Highest index of a script mouse event (0 left down ... 12 wheel).
constexpr int MAX_WINDOW_EVENT = 12;

/// One run of adjacent items with the same update rate, drawn together into one cached picture.
struct CWindowLayer
{
    /// Must be drawn again (set on creation, by the layer timer and by its items).
    bool dirty = true;
    /// Cached drawing of the items, cropped to rect.
    wxImage image;
    /// Milliseconds since 1970 at which the layer becomes dirty again; 0 never.
    int64_t nextUpdate = 0;
    /// Added to nextUpdate each time it is reached; 0 never.
    int interval = 0;
    /// The update rate of its items: -1 daily at midnight, 0 never, else every that many ms (a whole
    /// number of minutes counts from the start of a minute).
    int rate = 0;
    /// Union of the rectangles the items drew last time, clipped to the window.
    wxRect rect;
    /// The items (owned by the window), in window order.
    std::vector<CItem*> items;
};

class CWindowContainer : public CWindowBase
{
public:
    CWindowContainer(const wxString& id, CSkin* skin);
    /// For a window whose skin is known by name only, working with context (which outlives the window).
    CWindowContainer(const wxString& id, const wxString& skinName, const CSkinContext& context);
    /// Deletes the items first, then the layers and the rest.
    ~CWindowContainer() override;

    /// Appends the item (none: nothing) and returns it, for the caller to go on setting it up.
    template <class T> T* AddItem(std::unique_ptr<T> item)
    {
        T* added = item.get();
        AppendItem(std::move(item));
        return added;
    }
    /// The first item of that id (searching groups too), or null.
    CItem* FindItem(const wxString& id) const;
    /// The first tooltip area of an item that holds the point (layout coordinates), or null.
    CTooltip* GetTooltipAt(const wxPoint& point) const;
    /// A native tooltip over a rectangle of the window (translated text).
    void AddToolTip(const wxString& text, const wxRect& rect);

    /// Takes the action over as the window's create-time action, resolving "#WINDOW#", "#ID#" and
    /// "#SKIN#" arguments into its values.
    void SetOnCreate(std::unique_ptr<CAction> action);
    CAction* GetOnCreate() const { return OnCreate.get(); }

    /// Window variables: "#SKIN#" and "#WINDOW#", then what the items set.
    void InitVariables();
    void SetVariable(const wxString& name, const wxString& value);
    wxString GetVariable(const wxString& name) const;
    /// Gives each argument of the action the window variable of its name as value (else itself).
    void ExpandVariables(CAction* action) const;
    /// How items run an action: a copy with the window's variables expanded is posted to the command
    /// target (ID_CMD_RUN_ACTION), never run inline. false (nothing posted) without an action or target.
    bool PostAction(const CAction* action) const;
    /// The window attribute "updaterate": -1 lets every item keep its own.
    void SetUpdateRate(int rate) { m_UpdateRate = rate; }
    int GetUpdateRate() const { return m_UpdateRate; }

    /// Lays the items out, sizes the window, builds the layers and starts the layer timer; false (and
    /// nothing changed) when the window gets no size.
    virtual bool Layout();
    /// Rebuilds the layers from the items' update rates.
    void CreateLayers();
    const std::vector<std::unique_ptr<CWindowLayer>>& GetLayers() const { return m_Layers; }
    void Draw(bool full) override;
    void Redraw(bool full, bool refreshBackground) override;

    /// Stores the script handler (a registry reference of the host's script state) of one mouse event;
    /// false with a warning for an index outside 0..MAX_WINDOW_EVENT.
    bool SetEventHandler(int eventIndex, int reference, const wxString& data);
    /// The registry reference handling that script event index, -1 for none.
    int GetEventHandler(int eventIndex) const;
    /// Runs the script handler of the event's type, if any: false when it answered false.
    bool CallEventHandler(wxMouseEvent& event);
    /// Fills the table at the top of the stack with the event's "x", "y", "wheel" and "button".
    static void CreateLuaEventTable(lua_State* L, wxEvent& event);

    bool IsDragging() const { return m_Dragging; }

    // Input handlers (the tooltip window calls some of them for its owner).
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    void OnMiddleDown(wxMouseEvent& event);
    void OnMiddleUp(wxMouseEvent& event);
    void OnMiddleDClick(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnRightDClick(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    void OnEnterWindow(wxMouseEvent& event);
    void OnLeaveWindow(wxMouseEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnMove(wxMoveEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    /// The menu command a released key selects (0 none) with the modifiers held.
    static int GetShortcutCommand(int keyCode, bool control, bool alt, bool shift);

    /// The window's create-time action, null when the skin gives none.
    std::unique_ptr<CAction> OnCreate;
    /// Items in drawing and dispatch order (skin order).
    std::vector<std::unique_ptr<CItem>> Items;

    /// The layer timer: it runs while a layer has a time or a fake motion waits, started once for the wait.
    const wxTimer& GetLayerTimer() const { return m_LayerTimer; }

protected:
    void OnLayerTimer(wxTimerEvent& event);
    /// Starts the layer timer once for the first layer due (at least a second, at most a minute away; a
    /// second while a fake motion waits), or stops it when no layer has a time.
    void ScheduleLayerTimer();
    /// Converts the event's position to layout coordinates.
    void ToLayout(wxMouseEvent& event) const;
    /// Acts on a combined answer; false when the handler must stop (every window was redrawn).
    bool Apply(int result);
    /// Asks every visible item (or those holding the point) with handler; gives the combined answer.
    int AskItems(wxMouseEvent& event, EventResult (CItem::*handler)(wxMouseEvent&), bool onlyUnderPoint);

    struct EventHandler
    {
        int reference = -1;
        wxString data;
    };

    wxPoint m_DragOffset;
    wxPoint m_DragStart;
    std::vector<std::unique_ptr<CWindowLayer>> m_Layers;
    wxTimer m_LayerTimer;
    bool m_Dragging = false;
    bool m_FakeMotion = false;
    struct NativeTooltip
    {
        wxString text;
        wxRect rect;
    };
    std::vector<NativeTooltip> m_NativeTooltips;
    EventHandler m_EventHandlers[MAX_WINDOW_EVENT + 1];
    int m_UpdateRate = -1;
    bool m_SuppressContextMenu = false;
    std::map<wxString, wxString> m_Variables;
    /// The composed picture and the surface layers are drawn on, kept between draws.
    wxImage m_Composition;
    wxImage m_LayerSurface;

private:
    void AppendItem(std::unique_ptr<CItem> item);
    void Init();
};
