// Skin windows: the container window: items, layout, layers, composition, variables, and its input.
#include "windows/shell/WindowContainer.h"
#include "windows/shell/AppRequests.h"
#include "windows/shell/WindowHost.h"
#include "windows/shell/WindowPlacement.h"
#include "windows/shell/WindowTooltip.h"
#include "data/LuaCall.h"
#include "core/Action.h"
#include "core/Commands.h"
#include "core/Config.h"
#include "core/Log.h"
#include "core/MenuIds.h"
#include "core/Util.h"

#include <wx/intl.h>
#include <wx/menu.h>

#include <algorithm>
#include <cstring>
#include <lua.h>

namespace
{
/// Follows the window id in the native window's title.
const wxString WINDOW_TITLE_SUFFIX = wxS(" .:. Sorvandine2");
/// The shortest wait of the layer timer: it never ticks more often than every second.
constexpr int LAYER_TIMER_MS = 1000;
/// The longest wait of the layer timer while any layer has a time (a changed clock is seen within it).
constexpr int LAYER_TIMER_LONGEST_MS = 60000;
/// Interval of a layer whose items redraw daily at midnight.
constexpr int DAY_MS = 86400000;
/// A layer whose interval is a whole number of minutes is due at the start of a minute.
constexpr int MINUTE_MS = 60000;
/// Move events with this id come from the script API: the position is saved at once.
constexpr int MOVE_BY_SCRIPT = 1;

/// The toolkit event type of each script event index.
const wxEventType* ScriptEventType(int index)
{
    static const wxEventType TYPES[MAX_WINDOW_EVENT + 1] = {
        wxEVT_LEFT_DOWN,     wxEVT_LEFT_UP,      wxEVT_MIDDLE_DOWN,  wxEVT_MIDDLE_UP,    wxEVT_RIGHT_DOWN,
        wxEVT_RIGHT_UP,      wxEVT_MOTION,       wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW, wxEVT_LEFT_DCLICK,
        wxEVT_MIDDLE_DCLICK, wxEVT_RIGHT_DCLICK, wxEVT_MOUSEWHEEL};
    return index >= 0 && index <= MAX_WINDOW_EVENT ? &TYPES[index] : nullptr;
}

int ScriptEventIndex(wxEventType type)
{
    for (int i = 0; i <= MAX_WINDOW_EVENT; ++i)
        if (*ScriptEventType(i) == type) return i;
    return -1;
}

/// Today's local midnight plus a day, in ms since 1970.
int64_t NextMidnightMs()
{
    wxDateTime midnight = CUtil::Now().GetDateOnly();
    midnight += wxDateSpan::Day();
    return midnight.GetValue().GetValue();
}

/// When a layer of the rate (not 0) is first due after now: a daily one at the next local midnight, one
/// of whole minutes at the start of a minute (a clock that shows minutes turns with the minute), any other
/// one interval on.
int64_t NextUpdateAfter(int rate, int64_t now)
{
    if (rate == -1) return NextMidnightMs();
    if (rate % MINUTE_MS == 0) return now - now % MINUTE_MS + rate;
    return now + rate;
}
} // namespace

CWindowContainer::CWindowContainer(const wxString& id, CSkin* skin) : CWindowBase(id, skin) { Init(); }

CWindowContainer::CWindowContainer(const wxString& id, const wxString& skinName, const CSkinContext& context)
    : CWindowBase(id, skinName, context)
{
    Init();
}

void CWindowContainer::Init()
{
    m_LayerTimer.SetOwner(this, ID_TIMER_LAYER_UPDATE);
    Bind(wxEVT_LEFT_DOWN, &CWindowContainer::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CWindowContainer::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &CWindowContainer::OnLeftDClick, this);
    Bind(wxEVT_MIDDLE_DOWN, &CWindowContainer::OnMiddleDown, this);
    Bind(wxEVT_MIDDLE_UP, &CWindowContainer::OnMiddleUp, this);
    Bind(wxEVT_MIDDLE_DCLICK, &CWindowContainer::OnMiddleDClick, this);
    Bind(wxEVT_RIGHT_DOWN, &CWindowContainer::OnRightDown, this);
    Bind(wxEVT_RIGHT_UP, &CWindowContainer::OnRightUp, this);
    Bind(wxEVT_RIGHT_DCLICK, &CWindowContainer::OnRightDClick, this);
    Bind(wxEVT_MOTION, &CWindowContainer::OnMotion, this);
    Bind(wxEVT_MOUSEWHEEL, &CWindowContainer::OnMouseWheel, this);
    // Enter and leave replace the base's handlers (which they call).
    Unbind(wxEVT_ENTER_WINDOW, &CWindowBase::OnMouseEnter, static_cast<CWindowBase*>(this));
    Unbind(wxEVT_LEAVE_WINDOW, &CWindowBase::OnMouseLeave, static_cast<CWindowBase*>(this));
    Bind(wxEVT_ENTER_WINDOW, &CWindowContainer::OnEnterWindow, this);
    Bind(wxEVT_LEAVE_WINDOW, &CWindowContainer::OnLeaveWindow, this);
    Bind(wxEVT_CONTEXT_MENU, &CWindowContainer::OnContextMenu, this);
    Bind(wxEVT_MOVE, &CWindowContainer::OnMove, this);
    Bind(wxEVT_KEY_UP, &CWindowContainer::OnKeyUp, this);
    Bind(wxEVT_TIMER, &CWindowContainer::OnLayerTimer, this, ID_TIMER_LAYER_UPDATE);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
    if (Settings().UseWindowNames()) m_Impl->SetTitle(Id + WINDOW_TITLE_SUFFIX);
    InitVariables();
}

CWindowContainer::~CWindowContainer()
{
    m_LayerTimer.Stop();
    // Items first: they cancel what they left with the window (a delayed action) while it still exists.
    Items.clear();
    m_Layers.clear();
}

void CWindowContainer::AppendItem(std::unique_ptr<CItem> item)
{
    if (item) Items.push_back(std::move(item));
}

CItem* CWindowContainer::FindItem(const wxString& id) const
{
    for (const auto& item : Items)
        if (CItem* found = item ? item->FindItem(id) : nullptr) return found;
    return nullptr;
}

CTooltip* CWindowContainer::GetTooltipAt(const wxPoint& point) const
{
    for (const auto& item : Items)
        if (CTooltip* tip = item ? item->GetTooltip(point) : nullptr) return tip;
    return nullptr;
}

void CWindowContainer::AddToolTip(const wxString& text, const wxRect& rect)
{
    m_NativeTooltips.push_back({wxGetTranslation(text), rect});
    m_Impl->AddToolTip(m_NativeTooltips.back().text, rect);
}

// ---- Variables and the oncreate action ----------------------------------------------------------------

void CWindowContainer::InitVariables()
{
    m_Variables.clear();
    m_Variables[wxS("#SKIN#")] = GetSkinName();
    m_Variables[wxS("#WINDOW#")] = GetSkinName() + wxS("::") + Id;
}

void CWindowContainer::SetVariable(const wxString& name, const wxString& value) { m_Variables[name] = value; }

wxString CWindowContainer::GetVariable(const wxString& name) const
{
    const auto found = m_Variables.find(name);
    return found == m_Variables.end() ? wxString() : found->second;
}

void CWindowContainer::ExpandVariables(CAction* action) const
{
    if (!action) return;
    action->Values.clear();
    for (const wxString& argument : action->Arguments)
    {
        const auto found = m_Variables.find(argument);
        action->Values.push_back(found == m_Variables.end() ? argument : found->second);
    }
}

bool CWindowContainer::PostAction(const CAction* action) const
{
    if (!action) return false;
    auto copy = std::make_unique<CAction>(*action);
    ExpandVariables(copy.get());
    wxCommandEvent run(wxEVT_CONTROL_COMMAND, ID_CMD_RUN_ACTION);
    run.SetClientData(copy.get());
    if (!Context().PostCommand(run)) return false;
    copy.release(); // the command's handler owns it now
    return true;
}

void CWindowContainer::SetOnCreate(std::unique_ptr<CAction> created)
{
    OnCreate = std::move(created);
    CAction* action = OnCreate.get();
    if (!action) return;
    action->Values.clear();
    for (size_t i = 0; i < action->Arguments.size(); ++i)
    {
        const wxString& argument = action->Arguments[i];
        LogDebug(wxS("Parameter %i: '%s'"), static_cast<int>(i), argument);
        if (argument == wxS("#WINDOW#"))
            action->Values.push_back(GetSkinName() + wxS("::") + Id);
        else if (argument == wxS("#ID#"))
            action->Values.push_back(Id);
        else if (argument == wxS("#SKIN#"))
            action->Values.push_back(GetSkinName());
        else
            action->Values.push_back(argument);
    }
}

// ---- Layout, layers and drawing -----------------------------------------------------------------------

bool CWindowContainer::Layout()
{
    m_NativeTooltips.clear();
    for (const auto& item : Items) item->Create();
    for (const auto& item : Items)
    {
        item->ResolveWidth();
        item->ResolveHeight();
    }
    const CConfig* config = Context().Settings();
    int width = m_ConfiguredSize.x;
    if (width == -1 && !Items.empty())
    {
        CItem* previous = nullptr;
        for (const auto& item : Items)
        {
            width = std::max(width, item->ResolveX(-1, previous));
            previous = item.get();
        }
        LogDebug(wxS("Window: \"%s\" calculated width on first pass: %i"), Id, width);
    }
    if (width < 1)
    {
        LogWarning(wxS("Window \"%s\" doesn't have any width. Using the default value."), Id);
        width = config ? config->DefaultSizeX : 200;
    }
    int height = m_ConfiguredSize.y;
    {
        CItem* previous = nullptr;
        for (const auto& item : Items)
        {
            item->ResolveX(width, previous);
            height = std::max(height, item->ResolveY(m_ConfiguredSize.y, previous));
            previous = item.get();
        }
        LogDebug(wxS("Window: \"%s\" calculated height on second pass: %i"), Id, height);
    }
    if (height < 1)
    {
        LogWarning(wxS("Window \"%s\" doesn't have any height. Using the default value."), Id);
        height = config ? config->DefaultSizeY : 200;
    }
    {
        CItem* previous = nullptr;
        for (const auto& item : Items)
        {
            item->ResolveY(height, previous);
            previous = item.get();
        }
    }
    const wxSize size(m_ConfiguredSize.x >= 1 ? m_ConfiguredSize.x : width,
                      m_ConfiguredSize.y >= 1 ? m_ConfiguredSize.y : height);
    if (size.x < 1 && size.y < 1)
    {
        LogInfo(wxS("Unable to initialize the window: The window does not have a proper size"));
        return false;
    }
    LogDebug(wxS("Window: %s Real size: %i,%i"), Id, size.x, size.y);
    for (const auto& item : Items) item->SetRect(size);
    m_LayoutSize = size;
    const int scale = GetScale();
    wxSize windowSize = size;
    if (scale != 100)
        windowSize = wxSize(static_cast<int>(size.x * scale * 0.01), static_cast<int>(size.y * scale * 0.01));
    SetSize(windowSize);
    CreateLayers();
    ScheduleLayerTimer();
    return true;
}

void CWindowContainer::CreateLayers()
{
    m_Layers.clear();
    const int64_t now = CUtil::Now().GetValue().GetValue();
    CWindowLayer* layer = nullptr;
    int previousRate = 0;
    for (const auto& item : Items)
    {
        const int rate = m_UpdateRate != -1 ? m_UpdateRate : item->GetUpdateRate();
        if (!layer || rate != previousRate)
        {
            m_Layers.push_back(std::make_unique<CWindowLayer>());
            layer = m_Layers.back().get();
            layer->rate = rate;
            if (rate == -1 || rate > 0)
            {
                layer->nextUpdate = NextUpdateAfter(rate, now);
                layer->interval = rate == -1 ? DAY_MS : rate;
            }
        }
        previousRate = rate;
        layer->items.push_back(item.get());
        item->SetLayer(layer);
    }
}

void CWindowContainer::OnLayerTimer(wxTimerEvent&)
{
    if (m_FakeMotion)
    {
        // The items and the tooltip window see the pointer leave: one motion at a point outside.
        wxMouseEvent motion;
        motion.SetPosition(ScreenToClient(wxGetMousePosition()));
        LogDebug(wxS("CWindowContainer::OnTimer: Fake move %i %i"), motion.GetX(), motion.GetY());
        m_FakeMotion = false;
        OnMotion(motion);
    }
    const int64_t now = CUtil::Now().GetValue().GetValue();
    bool due = false;
    for (const auto& layer : m_Layers)
    {
        if (layer->nextUpdate == 0) continue;
        if (layer->nextUpdate <= now)
        {
            layer->nextUpdate += layer->interval;
            // A layer of a longer interval than the tick that is late by more than its interval (the
            // computer slept) goes on to its first time after now instead of catching up one interval a
            // tick; a layer of every tick or less stays due at each tick either way.
            if (layer->nextUpdate <= now && layer->interval > LAYER_TIMER_MS)
                layer->nextUpdate = NextUpdateAfter(layer->rate, now);
            layer->dirty = true;
            due = true;
        }
        else if (layer->nextUpdate - now > layer->interval)
        {
            // The clock went back: the layer would wait until it came back to where it was.
            const int64_t next = NextUpdateAfter(layer->rate, now);
            if (next == layer->nextUpdate) continue; // a day of 25 hours
            layer->nextUpdate = next;
            layer->dirty = true;
            due = true;
        }
    }
    if (due) Redraw(false, false);
    ScheduleLayerTimer();
}

void CWindowContainer::ScheduleLayerTimer()
{
    // The timer wakes the program when a layer is due (or a fake motion waits), not every second: an idle
    // program with a clock showing minutes and calendars redrawn at midnight has little to do.
    const int64_t now = CUtil::Now().GetValue().GetValue();
    bool timed = false;
    int64_t wait = LAYER_TIMER_LONGEST_MS;
    for (const auto& layer : m_Layers)
        if (layer->nextUpdate != 0)
        {
            timed = true;
            wait = std::min(wait, layer->nextUpdate - now);
        }
    if (m_FakeMotion)
    {
        timed = true;
        wait = std::min<int64_t>(wait, LAYER_TIMER_MS);
    }
    if (!timed)
    {
        m_LayerTimer.Stop();
        return;
    }
    m_LayerTimer.StartOnce(static_cast<int>(std::max<int64_t>(wait, LAYER_TIMER_MS)));
}

namespace
{
/// Makes image a black, fully transparent picture of the size, reusing its buffers when it has that size.
void ClearPicture(wxImage& image, const wxSize& size)
{
    if (!image.IsOk() || image.GetSize() != size || !image.HasAlpha() || image.GetRefData()->GetRefCount() != 1)
    {
        image = CUtil::CreateImage(size.x, size.y, 0);
        return;
    }
    std::memset(image.GetData(), 0, static_cast<size_t>(size.x) * size.y * 3);
    std::memset(image.GetAlpha(), 0, static_cast<size_t>(size.x) * size.y);
}
/// The area of source copied into target, whose buffer serves again when it has the size and nobody else
/// holds it (a layer redrawn every second keeps its picture's memory).
void CropInto(const wxRect& area, const wxImage& source, wxImage& target)
{
    if (!target.IsOk() || target.GetSize() != area.GetSize() || !target.HasAlpha() ||
        target.GetRefData()->GetRefCount() != 1)
    {
        std::unique_ptr<wxImage> cropped = CUtil::CropImage(area, source);
        target = cropped ? *cropped : wxImage();
        return;
    }
    const int width = source.GetWidth();
    for (int row = 0; row < area.height; ++row)
    {
        const size_t from = static_cast<size_t>(area.y + row) * width + area.x;
        const size_t to = static_cast<size_t>(row) * area.width;
        std::memcpy(target.GetData() + to * 3, source.GetData() + from * 3, static_cast<size_t>(area.width) * 3);
        std::memcpy(target.GetAlpha() + to, source.GetAlpha() + from, area.width);
    }
}
} // namespace

void CWindowContainer::Draw(bool full)
{
    const wxSize size = m_LayoutSize;
    if (size.x < 1 || size.y < 1) return;
    const wxRect whole(size);
    CWindowHost* host = Context().Host();
    const bool tooltips = host && host->GetTooltipWindow();
    const CWindowSettings settings = Settings();
    // Where the picture differs from the last one: the old and new areas of every layer drawn again.
    wxRect changed;
    for (const auto& layer : m_Layers)
    {
        if (!full && !layer->dirty) continue;
        if (layer->rect.width > 0 && layer->rect.height > 0)
            changed = changed.IsEmpty() ? layer->rect : changed.Union(layer->rect);
        // The layers' drawing surface keeps its buffer from one draw to the next.
        ClearPicture(m_LayerSurface, size);
        wxImage& picture = m_LayerSurface;
        bool first = true;
        for (CItem* item : layer->items)
        {
            if (!item->IsVisible()) continue;
            const wxRect drawn = item->Draw(picture, full);
            layer->rect = first ? drawn : layer->rect.Union(drawn);
            first = false;
            if (full && tooltips)
            {
                item->ClearTooltips();
                if (settings.ShowTooltips()) item->CreateTooltips();
            }
        }
        layer->rect.Intersect(whole);
        if (layer->rect.width > 0 && layer->rect.height > 0)
        {
            changed = changed.IsEmpty() ? layer->rect : changed.Union(layer->rect);
            CropInto(layer->rect, picture, layer->image);
        }
        else
            layer->image = wxImage();
        layer->dirty = false;
    }

    // The composition keeps its buffer and, when it still holds the last picture, only the part that
    // changed is composed again; elsewhere the cached layers give what it holds already.
    const bool kept = !full && m_Composition.IsOk() && m_Composition.GetSize() == size && m_Composition.HasAlpha() &&
                      m_Composition.GetRefData()->GetRefCount() == 1;
    wxRect area = whole;
    if (kept)
    {
        area = changed.Intersect(whole);
        for (int y = area.y; y < area.y + area.height; ++y)
        {
            const size_t row = static_cast<size_t>(y) * size.x + area.x;
            std::memset(m_Composition.GetData() + row * 3, 0, static_cast<size_t>(area.width) * 3);
            std::memset(m_Composition.GetAlpha() + row, 0, static_cast<size_t>(area.width));
        }
    }
    else
        ClearPicture(m_Composition, size);
    wxImage& composition = m_Composition;
    for (const auto& layer : m_Layers)
    {
        if (!layer->image.IsOk() || layer->rect.width <= 0 || layer->rect.height <= 0) continue;
        const wxRect part = wxRect(layer->rect.GetTopLeft(), layer->image.GetSize()).Intersect(area);
        if (part.width <= 0 || part.height <= 0) continue;
        CUtil::DrawImage(layer->image, wxRect(part.GetTopLeft() - layer->rect.GetTopLeft(), part.GetSize()),
                         composition, part, 0);
    }
    SetTransparency(composition, full ? nullptr : &changed);

    if (!settings.SmartWindows() || Items.empty()) return;
    bool empty = false;
    for (const auto& item : Items)
    {
        const int state = item->GetContentState();
        if (state == CONTENT_STATE_SHOWN)
        {
            if (m_State == WINDOW_STATE_EMPTY) Show();
            return;
        }
        if (state == CONTENT_STATE_EMPTY) empty = true;
    }
    if (empty)
    {
        m_Impl->Show(false);
        m_State = WINDOW_STATE_EMPTY;
    }
}

void CWindowContainer::Redraw(bool full, bool refreshBackground)
{
    if (GetTransparencyMode() == TRANSPARENCY_COPY &&
        (refreshBackground || (m_Background.IsOk() ? m_Background.GetSize() : wxSize(0, 0)) != m_Size))
    {
        m_Background = wxImage();
        wxCommandEvent delayed(wxEVT_DELAYED_REDRAW, 0);
        delayed.SetInt(1);
        wxPostEvent(this, delayed);
        return;
    }
    Draw(full);
}

// ---- Script handlers ----------------------------------------------------------------------------------

bool CWindowContainer::SetEventHandler(int eventIndex, int reference, const wxString& data)
{
    if (eventIndex < 0 || eventIndex > MAX_WINDOW_EVENT)
    {
        LogWarning(wxS("The event id (%i) is larger than maximum (%i)"), eventIndex, MAX_WINDOW_EVENT + 1);
        return false;
    }
    m_EventHandlers[eventIndex].reference = reference;
    m_EventHandlers[eventIndex].data = data;
    return true;
}

int CWindowContainer::GetEventHandler(int eventIndex) const
{
    return eventIndex >= 0 && eventIndex <= MAX_WINDOW_EVENT ? m_EventHandlers[eventIndex].reference : -1;
}

bool CWindowContainer::CallEventHandler(wxMouseEvent& event)
{
    const int index = ScriptEventIndex(event.GetEventType());
    if (index < 0 || m_EventHandlers[index].reference == -1) return true;
    lua_State* L = Context().LuaState();
    if (!L) return true;
    const wxString window = GetSkinName() + wxS("::") + Id;
    const wxString& data = m_EventHandlers[index].data;
    bool answer = true;
    Lua_CallReference(
        L, m_EventHandlers[index].reference, wxS("Script event callback failed: "),
        [&](lua_State* state)
        {
            lua_newtable(state);
            CreateLuaEventTable(state, event);
            const wxScopedCharBuffer windowText = window.utf8_str();
            const wxScopedCharBuffer dataText = data.utf8_str();
            lua_pushlstring(state, windowText.data(), windowText.length());
            lua_pushlstring(state, dataText.data(), dataText.length());
            return 3;
        },
        1,
        [&](lua_State* state)
        {
            if (lua_isboolean(state, -1)) answer = lua_toboolean(state, -1) != 0;
        });
    return answer;
}

void CWindowContainer::CreateLuaEventTable(lua_State* L, wxEvent& event)
{
    auto* mouse = dynamic_cast<wxMouseEvent*>(&event);
    if (!mouse)
    {
        LogWarning(wxS("Unknown event type. Unable to create a Lua table from it."));
        return;
    }
    int button = 0;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_UP || type == wxEVT_LEFT_DCLICK)
        button = 1;
    else if (type == wxEVT_MIDDLE_DOWN || type == wxEVT_MIDDLE_UP || type == wxEVT_MIDDLE_DCLICK)
        button = 2;
    else if (type == wxEVT_RIGHT_DOWN || type == wxEVT_RIGHT_UP || type == wxEVT_RIGHT_DCLICK)
        button = 3;
    const std::pair<const char*, int> fields[] = {
        {"x", mouse->GetX()}, {"y", mouse->GetY()}, {"wheel", mouse->GetWheelRotation()}, {"button", button}};
    for (const auto& [name, value] : fields)
    {
        lua_pushinteger(L, value);
        lua_setfield(L, -2, name);
    }
}

// ---- Mouse dispatch -----------------------------------------------------------------------------------

void CWindowContainer::ToLayout(wxMouseEvent& event) const
{
    const wxSize point = ScaleSize(event.GetX(), event.GetY(), this, true);
    event.SetPosition(wxPoint(point.x, point.y));
}

int CWindowContainer::AskItems(wxMouseEvent& event, EventResult (CItem::*handler)(wxMouseEvent&), bool onlyUnderPoint)
{
    int result = EVENT_RESULT_NONE;
    // An item's answer may rebuild the items (a refresh, list rows): walk a snapshot of the list.
    std::vector<CItem*> items;
    items.reserve(Items.size());
    for (const auto& item : Items) items.push_back(item.get());
    for (CItem* item : items)
    {
        if (!item->IsVisible()) continue;
        if (onlyUnderPoint && !item->Rect.Contains(event.GetPosition())) continue;
        result = std::max(result, static_cast<int>((item->*handler)(event)));
    }
    return result;
}

bool CWindowContainer::Apply(int result)
{
    switch (result)
    {
    case EVENT_RESULT_REDRAW:
    case EVENT_RESULT_REDRAW_CHANGED: Redraw(false, false); break;
    case EVENT_RESULT_UPDATE: Redraw(true, false); break;
    case EVENT_RESULT_UPDATE_ALL:
        if (CWindowHost* host = Context().Host()) host->RedrawAll();
        return false;
    default: break;
    }
    return true;
}

void CWindowContainer::OnLeftDown(wxMouseEvent& event)
{
    if (!CallEventHandler(event)) return;
    const wxPoint screen = ClientToScreen(event.GetPosition());
    ToLayout(event);
    const int result = AskItems(event, &CItem::OnLeftDown, false);
    if (result != EVENT_RESULT_NONE)
    {
        LogDebug(wxS("CWindowContainer::OnLeftDown(): result: %i"), result);
        Apply(result);
        return;
    }
    LogDebug(wxS("CWindowContainer::OnLeftDown():  EVENT_RESULT_NONE"));
    if (Settings().LockWindows()) return;
    m_DragStart = m_Position;
    m_DragOffset = screen - m_Position;
    m_Impl->CaptureMouse();
    m_Dragging = true;
}

void CWindowContainer::OnLeftUp(wxMouseEvent& event)
{
    bool goOn = CallEventHandler(event);
    if (goOn)
    {
        ToLayout(event);
        goOn = Apply(AskItems(event, &CItem::OnLeftUp, false));
    }
    // The drag ends with the button whatever the script or the items answered: the pointer must not stay
    // captured.
    if (!m_Dragging) return;
    if (m_Impl->HasCapture()) m_Impl->ReleaseMouse();
    m_Dragging = false;
    if (goOn && GetTransparencyMode() == TRANSPARENCY_COPY && m_Position != m_DragStart) Redraw(false, true);
}

void CWindowContainer::OnLeftDClick(wxMouseEvent& event)
{
    if (!CallEventHandler(event)) return;
    ToLayout(event);
    AskItems(event, &CItem::OnLeftDClick, true);
}

void CWindowContainer::OnMiddleDown(wxMouseEvent& event)
{
    if (!CallEventHandler(event)) return;
    ToLayout(event);
    const int result = AskItems(event, &CItem::OnMiddleDown, false);
    if (result == EVENT_RESULT_NONE)
    {
        event.Skip();
        return;
    }
    LogDebug(wxS("CWindowContainer::OnMiddleDown(): result: %i"), result);
    Apply(result);
}

void CWindowContainer::OnMiddleUp(wxMouseEvent& event)
{
    if (!CallEventHandler(event)) return;
    ToLayout(event);
    const int result = AskItems(event, &CItem::OnMiddleUp, false);
    if (result == EVENT_RESULT_NONE)
        event.Skip();
    else
        Apply(result);
}

void CWindowContainer::OnMiddleDClick(wxMouseEvent& event)
{
    if (!CallEventHandler(event)) return;
    ToLayout(event);
    AskItems(event, &CItem::OnMiddleDClick, true);
}

void CWindowContainer::OnRightDown(wxMouseEvent& event)
{
    if (!CallEventHandler(event)) return;
    ToLayout(event);
    const int result = AskItems(event, &CItem::OnRightDown, false);
    if (result == EVENT_RESULT_NONE)
    {
        event.Skip();
        return;
    }
    LogDebug(wxS("CWindowContainer::OnRightDown(): result: %i"), result);
    Apply(result);
}

void CWindowContainer::OnRightUp(wxMouseEvent& event)
{
    if (!CallEventHandler(event)) return;
    ToLayout(event);
    const int result = AskItems(event, &CItem::OnRightUp, false);
    if (result == EVENT_RESULT_NONE)
    {
        // No item used it: the context menu that follows may open.
        m_SuppressContextMenu = false;
        event.Skip();
        return;
    }
    if (result >= EVENT_RESULT_REDRAW) m_SuppressContextMenu = true;
    Apply(result);
}

void CWindowContainer::OnRightDClick(wxMouseEvent& event)
{
    if (!CallEventHandler(event)) return;
    ToLayout(event);
    AskItems(event, &CItem::OnRightDClick, true);
}

void CWindowContainer::OnMotion(wxMouseEvent& event)
{
    if (!CallEventHandler(event)) return;
    const wxPoint windowPoint = event.GetPosition();
    ToLayout(event);
    if (!Apply(AskItems(event, &CItem::OnMouseMove, false))) return;
    if (m_Dragging && event.GetEventType() == wxEVT_MOTION && event.LeftIsDown())
    {
        const wxPoint cursor = ClientToScreen(windowPoint);
        const wxPoint position = Snap(wxRect(cursor - m_DragOffset, m_Size));
        Move(position.x, position.y, true);
        return;
    }
    // Not dragging: the tooltip window decides about tips under the pointer.
    CWindowHost* host = Context().Host();
    if (CWindowTooltip* tooltip = host ? host->GetTooltipWindow() : nullptr) tooltip->OnMouseMove(this, event);
}

void CWindowContainer::OnMouseWheel(wxMouseEvent& event)
{
    if (!CallEventHandler(event)) return;
    ToLayout(event);
    Apply(AskItems(event, &CItem::OnMouseWheel, true));
}

void CWindowContainer::OnEnterWindow(wxMouseEvent& event)
{
    if (!CallEventHandler(event)) return;
    OnMouseEnter(event);
}

void CWindowContainer::OnLeaveWindow(wxMouseEvent& event)
{
    if (!CallEventHandler(event)) return;
    m_FakeMotion = true;
    ScheduleLayerTimer();
    OnMouseLeave(event);
}

// ---- Moves, menus and keys ----------------------------------------------------------------------------

void CWindowContainer::OnMove(wxMoveEvent& event)
{
    CConfig* config = Context().Settings();
    CWindowHost* host = Context().Host();
    const bool redrawing = host && host->IsRedrawing();
    bool saved = false;
    if (config && config->SaveWindowPosition.Get(GetSkinName(), Id) && (m_Dragging || event.GetId() == MOVE_BY_SCRIPT))
    {
        m_Position = event.GetPosition();
        // Growing upwards keeps the bottom edge where the user put it.
        const bool growUpwards = config->GrowUpwards.Get(GetSkinName(), Id);
        config->SetWindowPosition(GetSkinName(), Id, WindowPlacement::ToStored(m_Position, m_Size, growUpwards));
        saved = true;
        // Which window hangs below which follows where the windows are now; a redraw that moves them
        // keeps the links it placed them by.
        if (host && !redrawing) host->UpdateWindowLinks();
    }
    if (config && (!redrawing || saved)) config->WriteSettings(event.GetId() == MOVE_BY_SCRIPT);
}

void CWindowContainer::OnContextMenu(wxContextMenuEvent& event)
{
    LogDebug(wxS("CWindowContainer::OnContextMenu: %p"), static_cast<void*>(event.GetEventObject()));
    if (event.GetEventObject() || m_SuppressContextMenu)
    {
        event.Skip();
        return;
    }
    CAppRequests* requests = Context().Requests();
    if (!requests) return;
    const wxPoint point = ScreenToClient(event.GetPosition());
    const std::unique_ptr<wxMenu> menu = requests->CreateMainMenu(this, point);
    if (menu) PopupMenu(menu.get(), point.x, point.y);
}

int CWindowContainer::GetShortcutCommand(int keyCode, bool control, bool alt, bool shift)
{
    switch (keyCode)
    {
    case WXK_HOME: return ID_MENU_CURRENT_MONTH;
    case WXK_LEFT: return ID_MENU_PREV_MONTH;
    case WXK_RIGHT: return ID_MENU_NEXT_MONTH;
    case WXK_UP: return ID_MENU_NEXT_YEAR;
    case WXK_DOWN: return ID_MENU_PREV_YEAR;
    default: break;
    }
    if (keyCode == WXK_F1 && !control && !alt && !shift) return wxID_HELP;
    if (keyCode >= WXK_F1 && keyCode <= WXK_F12 && control) return ID_MENU_MONTH_FIRST + (keyCode - WXK_F1);
    if (keyCode >= '1' && keyCode <= '9')
    {
        if (control) return ID_MENU_CALENDAR_FIRST + (keyCode - '1');
        if (alt) return ID_MENU_WINDOW_FIRST + (keyCode - '1');
    }
    return 0;
}

void CWindowContainer::OnKeyUp(wxKeyEvent& event)
{
    LogDebug(wxS("CWindowContainer::OnKeyUp(%i)"), event.GetKeyCode());
    const CConfig* config = Context().Settings();
    if (config && config->DisableShortcuts) return;
    const int command = GetShortcutCommand(event.GetKeyCode(), event.ControlDown(), event.AltDown(), event.ShiftDown());
    wxWindow* target = Context().CommandTarget();
    if (command == 0 || !target) return;
    wxCommandEvent menu(wxEVT_MENU, command);
    target->GetEventHandler()->ProcessEvent(menu);
}
