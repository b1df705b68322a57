// Composition root: the hidden control window: command events, heartbeat and timers, script timers
// and global script event handlers.
#include "app/AppAccess.h"
#include "app/ControlWindow.h"
#include "core/Action.h"
#include "core/Config.h"
#include "core/ConfigGroup.h"
#include "app/DownloadThread.h"
#include "app/DropTarget.h"
#include "core/Log.h"
#include "app/Sorvandine.h"
#include "core/Util.h"
#include "data/ComponentStore.h"
#include "data/PluginManager.h"
#include "data/QuickAdd.h"
#include "app/LuaApi.h"
#include "data/LuaCall.h"
#include "dialogs/DialogMessage.h"
#include "dialogs/HotkeyControl.h"
#include "dialogs/Dialogs.h"
#include "platform/GlobalHotkeys.h"
#include "platform/PowerMonitor.h"
#include "windows/build/WindowSet.h"
#include "windows/special/TrayIcon.h"
#include "windows/shell/WindowTooltip.h"
#include "CalendarHandler.h"

#include <wx/config.h>
#include <wx/menu.h>
#include <wx/power.h>
#include <wx/sizer.h>

#include <algorithm>

// The Lua headers declare plain C functions and carry no linkage guard of their own, so they need
// this block; without it the calls below would look for C++ names and fail to link.
extern "C"
{
#include <lauxlib.h>
#include <lua.h>
}

namespace
{
using AppAccess::Config;
} // namespace

// Every handler is bound before the heartbeat starts, so the first tick finds the window complete.
// The four member timers and all script timers name this frame as owner, and their ids decide
// which handler gets them.
CControlWindow::CControlWindow()
    : wxFrame(nullptr, wxID_ANY, wxS("Sorvandine2 Control Window"), wxDefaultPosition, wxDefaultSize, 0, wxS("frame")),
      m_TickTimer(this, TIMER_TICK), m_RedrawTimer(this, TIMER_REDRAW), m_ResumeTimer(this, TIMER_RESUME),
      m_TrayPopupTimer(this, TIMER_TRAY_POPUP), m_ResumeDetector(std::make_unique<CResumeDetector>())
{
    // Tick compares the current date with Today, so it needs a valid date before the first tick;
    // starting with the present day also keeps start-up from counting as a day change.
    Today = CUtil::Now();
    Move(0, 0);

    // The commands share one event type and differ only in their id, so a new command needs both
    // an id and a Bind here.
    Bind(wxEVT_CONTROL_COMMAND, &CControlWindow::OnRunAction, this, ID_CMD_RUN_ACTION);
    Bind(wxEVT_CONTROL_COMMAND, &CControlWindow::OnRefresh, this, ID_CMD_REFRESH);
    Bind(wxEVT_CONTROL_COMMAND, &CControlWindow::OnMessage, this, ID_CMD_MESSAGE);
    Bind(wxEVT_CONTROL_COMMAND, &CControlWindow::OnInstallFile, this, ID_CMD_INSTALL_FILE);
    Bind(wxEVT_CONTROL_COMMAND, &CControlWindow::OnQuickAdd, this, ID_CMD_QUICK_ADD);
    Bind(wxEVT_GLOBAL_HOTKEY, &CControlWindow::OnHotkey, this, 0, HOTKEY_LAST);
    Bind(wxEVT_CONTROL_COMMAND, &CControlWindow::OnReloadComponents, this, ID_CMD_RELOAD_COMPONENTS);
    Bind(wxEVT_CONTROL_COMMAND, &CControlWindow::OnWriteSetting, this, ID_CMD_WRITE_SETTING);
    Bind(wxEVT_CONTROL_COMMAND, &CControlWindow::OnScriptDownload, this, ID_CMD_SCRIPT_DOWNLOAD);
    Bind(wxEVT_CONTROL_COMMAND, &CControlWindow::OnVersionChecked, this, ID_CMD_VERSION_CHECK);
#ifdef wxHAS_POWER_EVENTS
    Bind(wxEVT_POWER_RESUME, &CControlWindow::OnPowerResume, this);
#endif
    Bind(wxEVT_DISPLAY_CHANGED, &CControlWindow::OnDisplayChanged, this);
    // The control window's timer ids run from 308 to 312, but 310 is TIMER_SCRIPT and has its own
    // handler. That is why OnTimer is bound in two ranges, 308 to 309 and 311 to 312.
    Bind(wxEVT_TIMER, &CControlWindow::OnTimer, this, TIMER_TICK, TIMER_REDRAW);
    Bind(wxEVT_TIMER, &CControlWindow::OnScriptTimer, this, TIMER_SCRIPT);
    Bind(wxEVT_TIMER, &CControlWindow::OnTimer, this, TIMER_RESUME, TIMER_TRAY_POPUP);
    Bind(wxEVT_MENU, &CControlWindow::OnCommand, this, ID_MENU_COMMANDS_FIRST, ID_MENU_COMMANDS_LAST);
    Bind(wxEVT_MENU, &CControlWindow::OnCommand, this, ID_MENU_STOCK_FIRST, ID_MENU_STOCK_LAST);

    m_TickTimer.Start(1000);
}

wxDEFINE_EVENT(wxEVT_GLOBAL_HOTKEY, wxKeyEvent);

// The hot-key layer goes first, so no further key press is reported while the rest is taken down.
// Each download is told to end before the list that owns it is emptied.
CControlWindow::~CControlWindow()
{
    m_Hotkeys.reset();
    ClearScriptTimers();
    ClearEventHandlers();
    for (const auto& thread : Downloads) thread->End();
    Downloads.clear();
    if (VersionCheck) VersionCheck->End();
    VersionCheck.reset();
}

// Any id without a case, TIMER_SCRIPT included, yields the heartbeat timer. Script timers can't be
// fetched here, since many of them share one id.
wxTimer& CControlWindow::GetTimer(int id)
{
    switch (id)
    {
    case TIMER_REDRAW: return m_RedrawTimer;
    case TIMER_RESUME: return m_ResumeTimer;
    case TIMER_TRAY_POPUP: return m_TrayPopupTimer;
    default: return m_TickTimer;
    }
}

// Builds a layer whose callback turns a key press into a queued wxEVT_GLOBAL_HOTKEY, which
// OnHotkey receives. The weak reference turns null when this window is destroyed, so a late
// callback does nothing.
std::unique_ptr<Platform::CGlobalHotkeys> CControlWindow::MakeHotkeyLayer(bool onDisplay)
{
    // The press arrives inside the toolkit's event dispatch: the function runs after it.
    wxWeakRef<CControlWindow> self(this);
    return std::make_unique<Platform::CGlobalHotkeys>(
        [self](int id, unsigned long flags)
        {
            if (!self) return;
            wxKeyEvent event(wxEVT_GLOBAL_HOTKEY);
            event.SetId(id);
            event.m_rawFlags = static_cast<wxUint32>(flags);
            // AddPendingEvent queues a copy, so the local event may go out of scope at once.
            self->GetEventHandler()->AddPendingEvent(event);
        },
        onDisplay);
}

// Assigning destroys the layer held before. Passing null makes the next RegisterHotkeys create the
// display's own layer again.
void CControlWindow::SetHotkeyLayer(std::unique_ptr<Platform::CGlobalHotkeys> layer) { m_Hotkeys = std::move(layer); }

// The position in the settings' list serves as the hot-key id, and OnHotkey uses it to look the
// function up again. If the list is reordered while keys are registered, a press runs whatever now
// stands at that position. Earlier registrations are not dropped here; UnregisterHotkeys does
// that.
void CControlWindow::RegisterHotkeys()
{
    CConfig* config = Config();
    if (!config || config->Hotkeys.empty()) return;
    // A layer installed through SetHotkeyLayer is kept; the display's layer is made only when
    // there is none.
    if (!m_Hotkeys) m_Hotkeys = MakeHotkeyLayer(true);
    if (!m_Hotkeys->Available())
    {
        LogWarning(wxS("System-wide hot keys need an X11 display: the %i hot keys of the settings do not work in "
                       "this session."),
                   static_cast<int>(config->Hotkeys.size()));
        return;
    }
    // Caps the ids at the range bound in the constructor. With 1200 entries the count is 1001, so
    // ids 0 to 1000 are registered and the last 199 entries are left out.
    const int count = static_cast<int>(std::min<size_t>(config->Hotkeys.size(), HOTKEY_LAST + 1));
    for (int i = 0; i < count; ++i)
    {
        const CHotkeyInfo& hotkey = *config->Hotkeys[i];
        const wxString label = CUtil::GetHotkeyLabel(hotkey.function);
        LogDebug(wxS("Registering hot key %i: %s (modifiers %i, key code %i)"), i, hotkey.function, hotkey.modifiers,
                 hotkey.keyCode);
        // A refused key is logged and the loop goes on. Its id stays unused, so the later ids
        // still match their positions in the list.
        switch (m_Hotkeys->Register(i, hotkey.modifiers, CHotkeyControl::ToVirtualKey(hotkey.keyCode)))
        {
        case Platform::HotkeyResult::REGISTERED: break;
        case Platform::HotkeyResult::IN_USE:
            LogWarning(wxS("The hot key of %s is in use by another program."), label);
            break;
        case Platform::HotkeyResult::DUPLICATE:
            LogWarning(wxS("The hot key of %s is the same as an earlier one's: only the earlier one works."), label);
            break;
        case Platform::HotkeyResult::INVALID:
            LogWarning(wxS("The hot key of %s names no key of this keyboard (key code %i)."), label, hotkey.keyCode);
            break;
        case Platform::HotkeyResult::UNAVAILABLE: break;
        }
    }
}

// The layer object stays in place for the next RegisterHotkeys; it is null until keys were first
// registered or a layer was set.
void CControlWindow::UnregisterHotkeys()
{
    if (m_Hotkeys) m_Hotkeys->UnregisterAll();
}

void CControlWindow::OnHotkey(wxKeyEvent& event)
{
    LogDebug(wxS("Hotkey flags: %i"), static_cast<int>(event.GetRawKeyFlags()));
    CConfig* config = Config();
    const int id = event.GetId();
    // The press was queued, so the settings may have changed since: an id past the end of a
    // shortened list is ignored.
    if (!config || id < 0 || id >= static_cast<int>(config->Hotkeys.size())) return;
    CAction action;
    action.Name = config->Hotkeys[id]->function;
    wxGetApp().RunFunction(&action);
}

void CControlWindow::OnRunAction(wxCommandEvent& event)
{
    // The handler takes ownership of the action in the client data. Whoever posts the command must
    // allocate it with new and must not delete it or post the same pointer twice.
    std::unique_ptr<CAction> action(static_cast<CAction*>(event.GetClientData()));
    wxGetApp().RunFunction(action.get());
}

void CControlWindow::OnRefresh(wxCommandEvent&)
{
    CSorvandine& app = wxGetApp();
    if (app.IsRefreshing()) return; // merged into the running refresh
    // A script still running (inside a message box or menu, say) keeps its state and windows.
    if (CLuaCallScope::IsActive())
    {
        // The deferred function captures nothing and looks the application up when it runs, so it
        // keeps no pointer to this window while it waits.
        CLuaCallScope::DeferRefresh([] { wxGetApp().RequestRefresh(); });
        return;
    }
    app.Refresh();
}

void CControlWindow::OnMessage(wxCommandEvent& event)
{
    const wxString text = event.GetString();
    if (MessageDialog && MessageDialog->IsShown())
    {
        // A burst collects in the open box (AddMessage drops rows once the box is too tall).
        const int kind = static_cast<int>(event.GetExtraLong() & MessageStyle::ICON_MASK);
        // The text up to the first line break and the text after it are passed separately:
        // "Error\nDisk full\nRetry" gives "Error" and "Disk full\nRetry". Without a line break the
        // whole text is the first part and the second is empty.
        MessageDialog->AddMessage(kind, text.BeforeFirst('\n'), text.AfterFirst('\n'));
        return;
    }
    // The old box was dismissed (OK and Cancel only hide it): it goes now, unless the toolkit already
    // has it for deletion (CDialogMessage::CloseAll), which deletes it itself.
    if (CDialogMessage* old = MessageDialog.get())
    {
        // The reference is emptied before the old box is deleted, so in between it can't lead to a
        // box on its way out.
        MessageDialog = nullptr;
        if (!wxTheApp->IsScheduledForDestruction(old)) delete old;
    }
    CDialogMessage* box = CDialogMessage::Create(nullptr, static_cast<int>(event.GetExtraLong()), text);
    MessageDialog = box;
    box->ShowModeless();
    box->Raise();
}

void CControlWindow::OnInstallFile(wxCommandEvent& event)
{
    CDropTarget::InstallFile(wxFileName(event.GetString()), event.GetInt() != 0);
}

// The event's string names one calendar, and an empty one stands for all of them. Clearing comes
// before reloading, and it isn't limited to enabled or readable calendars, whereas the reload is.
void CControlWindow::OnReloadComponents(wxCommandEvent& event)
{
    CComponentStore* store = wxGetApp().GetComponentStore();
    CConfig* config = Config();
    if (!store || !config) return;
    const wxString id = event.GetString();
    store->Clear(id, false);
    for (const wxString& calendarId : config->CalendarIds)
    {
        CCalendarHandler* handler = store->GetCalendar(calendarId);
        if (!handler || !handler->enabled ||
            !(wxGetApp().GetPluginManager()->GetCalendarFlags(handler) & PluginSupportFlags::READ))
            continue;
        if (id.empty() || id == calendarId) handler->Reload();
    }
    // Commits the queued changes now instead of at the next heartbeat, so the redraw that follows
    // works with the reloaded items.
    store->FlushComponents();
    wxGetApp().Redraw(true);
}

// Expects group, key and value separated by semicolons: "Main;Width;300" writes 300 under Width in
// the group Main. Any other number of parts is logged and nothing is written.
void CControlWindow::OnWriteSetting(wxCommandEvent& event)
{
    const wxArrayString parts = CUtil::StringToArray(event.GetString(), wxS(";"));
    if (parts.size() != 3)
    {
        LogWarning(wxS("The setting doesn't contain all components: %s"), event.GetString());
        return;
    }
    wxConfigBase* config = wxConfigBase::Get();
    // A named local, so that it is still alive when Write runs: the key in parts[1] carries no
    // group itself.
    CConfigGroup group(config, parts[0]);
    config->Write(parts[1], parts[2]);
}

// Works in the order length check, parse, choice of calendars, store. The parsed item belongs to
// this method until AddComponent takes it, so a way out between those two points has to free it.
void CControlWindow::OnQuickAdd(wxCommandEvent& event)
{
    // Checked before parsing, so an overlong text costs no parsing. A text of exactly the maximum
    // length is still accepted.
    if (event.GetString().length() > CQuickAdd::MAX_TEXT_LENGTH)
    {
        LogError(wxS("A quick add of %lu characters was refused: at most %lu are taken."),
                 static_cast<unsigned long>(event.GetString().length()),
                 static_cast<unsigned long>(CQuickAdd::MAX_TEXT_LENGTH));
        return;
    }
    wxArrayString names;
    icalcomponent* item = CQuickAdd::Parse(event.GetString(), &names, Config());
    if (!item)
    {
        CDialogMessage::ShowError(nullptr, _("Parse Error!"),
                                  _("Unable to create a new item from the string:\n") + event.GetString());
        return;
    }
    // The calendars the template names (else the first one) among the enabled, writable ones, in the
    // order of the settings.
    CSorvandine& app = wxGetApp();
    CComponentStore* store = app.GetComponentStore();
    CConfig* config = Config();
    std::vector<CCalendarHandler*> targets;
    if (store && config)
        for (const wxString& id : config->CalendarIds)
        {
            CCalendarHandler* handler = store->GetCalendar(id);
            if (!handler || !handler->enabled || handler->readOnly || !app.GetPluginManager() ||
                !(app.GetPluginManager()->GetCalendarFlags(handler) & PluginSupportFlags::WRITE))
                continue;
            // Without names the first calendar that passes the checks is taken and the search
            // ends. With A read-only and B and C writable, no names gives B alone, while the names
            // C and B give B and then C. Names are compared with case.
            if (names.empty())
            {
                targets.push_back(handler);
                break;
            }
            if (names.Index(id, true) != wxNOT_FOUND) targets.push_back(handler);
        }
    // A missing store or missing settings end here too, because the loop is skipped and the list
    // stays empty. The use of store further down relies on this.
    if (targets.empty())
    {
        icalcomponent_free(item);
        CDialogMessage::ShowError(nullptr, _("Create Error!"), _("Unable to select the target calendar for the item."));
        return;
    }
    store->AddComponent(item, targets, MODE_WRITE | MODE_OVERWRITE);
}

void CControlWindow::OnDisplayChanged(wxDisplayChangedEvent& event)
{
    // The toolkit asks the display server again on every query: nothing cached to drop.
    m_RedrawTimer.Stop();
    // Each change starts the wait afresh, so a burst of display changes ends in one full redraw, a
    // second after the last of them.
    m_RedrawTimer.StartOnce(1000);
    event.Skip();
}

#ifdef wxHAS_POWER_EVENTS
void CControlWindow::OnPowerResume(wxPowerEvent&) { StartResumeTimer(); }
#endif

// Both the toolkit's power event and the clock check in Tick lead here. Starting a running timer
// restarts it, so two notices of the same resume within the delay cause one reload. Missing
// settings count as a delay of 0, which starts nothing.
void CControlWindow::StartResumeTimer()
{
    const int delay = Config() ? Config()->ResumeDelay : 0;
    LogDebug(wxS("Resuming the power in %i msecs..."), delay);
    if (delay > 0) m_ResumeTimer.StartOnce(delay);
}

void CControlWindow::SetResumeDetector(std::unique_ptr<CResumeDetector> detector)
{
    m_ResumeDetector = std::move(detector);
}

void CControlWindow::Tick()
{
    CSorvandine& app = wxGetApp();
    CConfig* config = Config();

    // A resume from suspend shows as a jump between the clocks.
    if (m_ResumeDetector && m_ResumeDetector->CheckResumed()) StartResumeTimer();

    // 1. Commit queued store changes; the windows show them even when a calendar could not store them.
    if (CComponentStore* store = app.GetComponentStore())
    {
        bool changed = false;
        // The flag reports whether anything changed, so an idle tick doesn't redraw the windows.
        store->FlushComponents(&changed);
        if (changed) app.Redraw(false);
    }

    // 2. Deferred settings write, once the requests stopped for a tick.
    if (config) config->OnHeartbeat(LastPendingWrites);

    // 3. Day change (either direction).
    const wxDateTime now = CUtil::Now();
    bool dayChanged = false;
    // Day, month and year all have to be compared: after a long suspend from 15 March to 15 April
    // the day alone would look unchanged.
    if (now.GetDay() != Today.GetDay() || now.GetMonth() != Today.GetMonth() || now.GetYear() != Today.GetYear())
    {
        dayChanged = true;
        // Updated at once, so the next tick sees the same date and does not repeat the redraw and
        // the backup.
        Today = now;
        app.SetDisplayDate(Today);
        app.Redraw(false);
        // A change noticed at 00:00 is an ordinary midnight. One noticed at, say, 07:30 comes from
        // a resume or a clock that was set, and gets a second, full redraw 15 seconds later. This
        // timer is shared with OnDisplayChanged, so the later start replaces a pending one.
        if (!(now.GetHour() == 0 && now.GetMinute() == 0)) m_RedrawTimer.StartOnce(15000);
        if (config && config->AutomaticBackupCount > 0)
            CDialogManager::AutomaticBackup(app.GetComponentStore(), app.GetPath(PATH_BACKUPS),
                                            config->AutomaticBackupCount);
    }

    // 4. Today's tooltip at the tray icon after start-up and after a day change.
    if ((FirstTick || dayChanged) && config && config->EventsInTray && config->ShowTrayIcon)
    {
        m_TrayPopupTimer.StartOnce(5000);
        // Cleared only when the tooltip is really scheduled. While either tray setting is off the
        // flag stays set, so the first tick that finds both on schedules the tooltip.
        FirstTick = false;
    }

    // 5. Never shown.
    if (IsShown()) Hide();
}

void CControlWindow::OnTimer(wxTimerEvent& event)
{
    CSorvandine& app = wxGetApp();
    switch (event.GetId())
    {
    case TIMER_TICK: Tick(); break;
    case TIMER_REDRAW:
        app.Redraw(true);
        if (app.GetTrayIcon()) app.GetTrayIcon()->UpdateIcon(CUtil::Now().GetDay(), true);
        break;
    case TIMER_TRAY_POPUP:
    {
        CWindowSet* set = app.GetWindowSet();
        if (!set || !set->Tooltip || !app.GetTrayIcon()) break;
        wxPoint point = app.GetTrayIcon()->GetIconPosition();
        // A coordinate of -1 means that the icon's place is not known, so there is nowhere to open
        // the tooltip.
        if (point.x == -1 || point.y == -1) break;
        point = CUtil::KeepOnScreen(app.GetSkinContext().Displays(), wxRect(point, wxSize(0, 0)), 20, 0, true);
        set->Tooltip->OpenAt(point.x, point.y, Config() ? Config()->TrayShowDuration : 30000);
        break;
    }
    case TIMER_RESUME:
    {
        LogDebug(wxS("Got resume timer event. Reloading the components..."));
        // The scripts' resume handlers are called before the calendars are reloaded.
        RunEventHandlers(SCRIPT_EVENT_RESUME);
        wxCommandEvent reload(wxEVT_CONTROL_COMMAND, ID_CMD_RELOAD_COMPONENTS);
        // The event carries no string, so every enabled, readable calendar is reloaded. It is a
        // direct call, not a posted command, and has finished when this case ends.
        OnReloadComponents(reload);
        break;
    }
    default: break;
    }
}

// Takes over functionRef, a reference in Lua's registry, which OnScriptTimer releases when it
// stops the timer. Each record is allocated separately, so its address stays the same when the
// vector grows; OnScriptTimer depends on that.
void CControlWindow::AddScriptTimer(int intervalMs, int functionRef, const wxString& data)
{
    auto info = std::make_unique<CScriptTimerInfo>();
    info->timer = std::make_unique<wxTimer>(this, TIMER_SCRIPT);
    // An interval of 3, 0 or a negative number becomes 10 ms.
    info->timer->Start(std::max(intervalMs, SCRIPT_TIMER_MIN_INTERVAL_MS));
    info->functionRef = functionRef;
    info->data = data;
    ScriptTimers.push_back(std::move(info));
}

// All script timers share one id, so the record is found by the address of its timer object. The
// function may change the list while it runs, which is why the record is looked up again before it
// is stopped.
void CControlWindow::OnScriptTimer(wxTimerEvent& event)
{
    auto byTimer = [&](const auto& info) { return info->timer.get() == &event.GetTimer(); };
    auto found = std::find_if(ScriptTimers.begin(), ScriptTimers.end(), byTimer);
    lua_State* L = wxGetApp().GetLuaState();
    if (found == ScriptTimers.end() || !L) return;
    CScriptTimerInfo* info = found->get();
    const int functionRef = info->functionRef;
    const wxScopedCharBuffer data = info->data.utf8_str();
    // Only a boolean false stops the timer; a function that fails keeps it.
    bool stop = false;
    Lua_CallReference(
        L, functionRef, wxS("Script timer callback failed: "),
        [&](lua_State* state)
        {
            lua_pushlstring(state, data.data(), data.length());
            // The number of values pushed: the function gets the timer's data string as its one
            // argument.
            return 1;
        },
        1, [&](lua_State* state) { stop = lua_isboolean(state, -1) && !lua_toboolean(state, -1); }, &info->failures);
    // The function may have added or removed timers: find its record again.
    found =
        std::find_if(ScriptTimers.begin(), ScriptTimers.end(),
                     [&](const auto& record) { return record.get() == info && record->functionRef == functionRef; });
    // The function removed its own timer, so there is nothing left to stop. The search compares
    // the reference as well as the address, since a new record may occupy the memory of a deleted
    // one.
    if (found == ScriptTimers.end()) return;
    // A repeating function that keeps running into the time budget would hold the program for the whole
    // budget at every tick: the second time ends it.
    if (!stop && (*found)->failures.Overruns() >= MAX_TIMER_OVERRUNS)
    {
        LogError(wxS("A script timer ran past the time budget %d times: it is stopped."), MAX_TIMER_OVERRUNS);
        stop = true;
    }
    if (!stop) return;
    // Lua may hand the released reference number out again, so the record holding it must not
    // survive: the timer is stopped and the record erased right after.
    luaL_unref(L, LUA_REGISTRYINDEX, functionRef);
    (*found)->timer->Stop();
    // Destroys the timer this event came from; neither event.GetTimer() nor info may be used past
    // this point.
    ScriptTimers.erase(found);
}

void CControlWindow::ClearScriptTimers()
{
    for (auto& info : ScriptTimers) info->timer->Stop();
    ScriptTimers.clear();
}

// The function reference comes before the event id. Both are plain integers, so the compiler won't
// notice them swapped. Duplicates are not filtered: a function added twice runs twice.
void CControlWindow::AddEventHandler(int functionRef, int eventId, const wxString& data)
{
    auto info = std::make_unique<CScriptHandlerInfo>();
    info->eventId = eventId;
    info->functionRef = functionRef;
    info->data = data;
    EventHandlers.push_back(std::move(info));
}

// Calls the matching handlers in the order they were added. The list's size is read anew on each
// pass, so a handler added for the same event during the walk still runs in it.
void CControlWindow::RunEventHandlers(int eventId)
{
    lua_State* L = wxGetApp().GetLuaState();
    if (!L) return;
    // The walk counts as one call: a refresh asked for by one handler waits until every handler ran.
    CLuaCallScope scope;
    // By index: a handler may register further handlers while it runs.
    for (size_t i = 0; i < EventHandlers.size(); ++i)
    {
        // Refers to the separately allocated record, not to the vector's slot, so it stays valid
        // when a handler adds others and the vector moves its storage.
        const CScriptHandlerInfo& info = *EventHandlers[i];
        if (info.eventId != eventId) continue;
        const wxScopedCharBuffer data = info.data.utf8_str();
        Lua_CallReference(L, info.functionRef, wxS("Script event callback failed: "),
                          [&](lua_State* state)
                          {
                              // Handlers get two arguments, nil and then the data string, unlike
                              // script timers, whose data comes first.
                              lua_pushnil(state);
                              lua_pushlstring(state, data.data(), data.length());
                              return 2;
                          });
    }
}

void CControlWindow::ClearEventHandlers() { EventHandlers.clear(); }
