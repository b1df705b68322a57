// Composition root: the control window's menus (the main menu of a skin window or of the tray icon,
// with the windows, calendars and month submenus) and the menu commands that these menus, the item
// menus, the skin windows' keys and the script API send.
#include "app/AboutServices.h"
#include "app/AppAccess.h"
#include "app/ControlWindow.h"
#include "app/ApplicationRequests.h"
#include "app/DropTarget.h"
#include "app/Sorvandine.h"
#include "core/Config.h"
#include "core/Log.h"
#include "core/PathKind.h"
#include "core/Util.h"
#include "data/ComponentStore.h"
#include "dialogs/ContextMenu.h"
#include "dialogs/DialogMessage.h"
#include "dialogs/Dialogs.h"
#include "platform/Desktop.h"
#include "platform/ToolkitWindow.h"
#include "windows/shell/Item.h"
#include "windows/special/WindowAlarm.h"
#include "windows/shell/WindowContainer.h"
#include "windows/build/WindowSet.h"
#include "CalendarHandler.h"

#include <wx/filename.h>
#include <wx/html/helpctrl.h>
#include <wx/intl.h>
#include <wx/utils.h>

#include <algorithm>
#include <memory>

namespace
{
/// Write-back and overwrite: how a menu command stores its changed copy of an item.
constexpr int MODE_WRITE_BACK_OVERWRITE = 3;
/// Entries up to this position get a key hint (1 ... 9, then 0).
constexpr int MAX_HINTED_ENTRIES = 10;
/// The help page shown for an empty page name.
const wxChar* const HELP_MAIN_PAGE = wxS("user/main.html");

/// The month entries, January first (translated before the year goes in).
const char* const MONTH_LABELS[] = {
    wxTRANSLATE("January %s\tCtrl-F1"),  wxTRANSLATE("February %s\tCtrl-F2"),  wxTRANSLATE("March %s\tCtrl-F3"),
    wxTRANSLATE("April %s\tCtrl-F4"),    wxTRANSLATE("May %s\tCtrl-F5"),       wxTRANSLATE("June %s\tCtrl-F6"),
    wxTRANSLATE("July %s\tCtrl-F7"),     wxTRANSLATE("August %s\tCtrl-F8"),    wxTRANSLATE("September %s\tCtrl-F9"),
    wxTRANSLATE("October %s\tCtrl-F10"), wxTRANSLATE("November %s\tCtrl-F11"), wxTRANSLATE("December %s\tCtrl-F12"),
};

using AppAccess::Config;

/// A name from the settings or a skin as a menu label: an "&" stays a character, never a mnemonic.
wxString AsLabel(const wxString& name)
{
    // wxWidgets takes a single "&" in a label as the mark of a mnemonic, so each one is doubled:
    // "R&D" is stored as "R&&D" and appears as "R&D".
    wxString label = name;
    label.Replace(wxS("&"), wxS("&&"));
    return label;
}

// Null entries and entries without a component count as no task, so a slot of MenuItems can be
// passed in unchecked.
bool IsTask(const ComponentEntry* entry)
{
    return entry && entry->component && icalcomponent_isa(entry->component) == ICAL_VTODO_COMPONENT;
}

/// The title a delete question names: markup removed, "*Empty*" for none.
wxString DeleteTitle(icalcomponent* component)
{
    const wxString title = CUtil::GetComponentTitle(component, false, true);
    return title.empty() ? wxString(_("*Empty*")) : title;
}
} // namespace

// PopupMenu ends in this virtual method, so a menu opened on this window passes through here.
// RealizeHidden has to run before the base class opens the menu.
bool CControlWindow::DoPopupMenu(wxMenu* menu, int x, int y)
{
    Platform::RealizeHidden(this);
    return wxFrame::DoPopupMenu(menu, x, y);
}

// Returns either the menu of the item under the point or the main menu, in which the item's menu
// is then a submenu. The caller owns the result. Until the release both menus sit in unique_ptrs,
// so whichever is not handed over is freed.
wxMenu* CControlWindow::CreateMenu(CWindowBase* window, const wxPoint& point)
{
    CConfig* config = Config();
    auto menu = std::make_unique<CContextMenu>();
    wxString title;
    std::unique_ptr<wxMenu> itemMenu;

    // A null window, or one that is no container, fails the cast; itemMenu then stays empty and
    // the main menu is built.
    if (auto* container = dynamic_cast<CWindowContainer*>(window))
    {
        // The item rectangles are tested in unscaled coordinates, so the point is converted once
        // before the loop. CreateContextMenu gets it in the same form.
        const wxSize unscaled = CWindowBase::ScaleSize(point.x, point.y, window, true);
        wxPoint skinPoint(unscaled.x, unscaled.y);
        for (const auto& item : container->Items)
        {
            if (!item || !item->Rect.Contains(skinPoint)) continue;
            itemMenu = item->CreateContextMenu(skinPoint, title);
            // The first item in list order that supplies a menu wins. An item under the point that
            // supplies none does not end the search, so a later item overlapping it still gets its
            // turn.
            if (itemMenu) break;
        }
    }

    const bool fullMenus = config && config->FullMenus;
    // The item's menu stands alone only if full menus are off and Shift is up; a missing
    // configuration counts as full menus off. ShiftHeld, when set, answers in place of the real
    // keyboard.
    if (itemMenu && !fullMenus && !(ShiftHeld ? ShiftHeld() : wxGetKeyState(WXK_SHIFT))) return itemMenu.release();

    menu->Append(wxID_ABOUT, _("About"));
    menu->Append(wxID_HELP, _("Help"));
    menu->AppendSeparator();
    menu->Append(wxID_NEW, _("New event"));
    menu->Append(ID_MENU_NEW_TASK, _("New task"));
    menu->AppendSeparator();
    menu->AppendSubMenu(CreateWindowsMenu(), _("Windows"));
    menu->AppendSubMenu(CreateCalendarsMenu(), _("Calendars"));
    menu->AppendSubMenu(CreateMonthMenu(), _("Choose month"));
    menu->AppendSeparator();
    menu->Append(ID_MENU_REFRESH, _("Refresh"));
    menu->Append(wxID_PREFERENCES, _("Options..."));
    menu->Append(ID_MENU_MANAGER, _("Manager..."));
    if (itemMenu)
    {
        menu->AppendSeparator();
        menu->AppendSubMenu(itemMenu.release(), title); // the menu owns its submenus
    }
    if (GetLogMask() & LOG_DEBUG)
    {
        menu->AppendSeparator();
        menu->Append(ID_MENU_SHOW_DEBUG_LOG, _("Show debug log"));
    }
    menu->AppendSeparator();
    menu->Append(wxID_EXIT, _("Exit"));
    return menu.release();
}

// An entry's id is ID_MENU_CALENDAR_FIRST plus the calendar's index in CalendarIds.
// ToggleCalendars subtracts the same base, so both have to count the list in the same way. Without
// a configuration or a store only the two closing entries are added.
CContextMenu* CControlWindow::CreateCalendarsMenu()
{
    auto* menu = new CContextMenu;
    CConfig* config = Config();
    CComponentStore* store = wxGetApp().GetComponentStore();
    const int configured = config ? static_cast<int>(config->CalendarIds.size()) : 0;
    int enabled = 0;
    for (int k = 0; k < configured && store; ++k)
    {
        const wxString& id = config->CalendarIds[k];
        CCalendarHandler* handler = store->GetCalendar(id);
        if (!handler) continue; // keeps its position number
        wxString label = AsLabel(id);
        // Index 0 gets Ctrl-1, index 8 gets Ctrl-9 and index 9 gets Ctrl-0, because (9 + 1) % 10
        // is 0. From index 10 on there is no hint.
        if (k < MAX_HINTED_ENTRIES) label += wxString::Format(wxS("\tCtrl-%i"), (k + 1) % 10);
        menu->AppendCheckItem(ID_MENU_CALENDAR_FIRST + k, label)->Check(handler->enabled);
        if (handler->enabled) ++enabled;
    }
    menu->AppendSeparator();
    // With 3 of 3 configured calendars enabled this entry is greyed; with 0 enabled the next one
    // is; with 1 or 2 enabled both can be chosen.
    menu->Append(ID_MENU_ENABLE_ALL_CALENDARS, _("Enable all calendars"))->Enable(enabled != configured);
    menu->Append(ID_MENU_DISABLE_ALL_CALENDARS, _("Disable all calendars"))->Enable(enabled != 0);
    return menu;
}

CContextMenu* CControlWindow::CreateMonthMenu()
{
    auto* menu = new CContextMenu;
    menu->Append(ID_MENU_CURRENT_MONTH, _("Current Month\tHome"));
    menu->Append(ID_MENU_NEXT_MONTH, _("Next Month\tRight"));
    menu->Append(ID_MENU_PREV_MONTH, _("Prev Month\tLeft"));
    menu->Append(ID_MENU_NEXT_YEAR, _("Next Year\tUp"));
    menu->Append(ID_MENU_PREV_YEAR, _("Previous Year\tDown"));
    menu->AppendSeparator();
    // The labels carry the year of Today and not that of the month on display, in keeping with
    // ChooseMonth, which puts a named month into the current year.
    const wxString year = Today.Format(wxS("%Y"));
    // The offset from ID_MENU_MONTH_FIRST runs from 0 to 11 like wxDateTime::Month, so ChooseMonth
    // can cast it straight back: offset 2 is March.
    for (int month = 0; month < 12; ++month)
        menu->Append(ID_MENU_MONTH_FIRST + month, wxString::Format(wxGetTranslation(MONTH_LABELS[month]), year));
    return menu;
}

// An entry's id is ID_MENU_WINDOW_FIRST plus the window's index in GetWindows(). ToggleWindows
// fetches that list anew and uses the same index, so the order must not change between opening the
// menu and the choice.
CContextMenu* CControlWindow::CreateWindowsMenu()
{
    auto* menu = new CContextMenu;
    CWindowSet* set = wxGetApp().GetWindowSet();
    CConfig* config = Config();
    // An empty menu is returned here, not null, because CreateMenu attaches the result as a
    // submenu without a check.
    if (!set || !config) return menu;
    const std::vector<CWindowContainer*> windows = set->GetWindows();
    int count = 0;
    int visible = 0;
    for (size_t j = 0; j < windows.size(); ++j)
    {
        CWindowContainer* window = windows[j];
        if (!window) continue; // an empty slot keeps its position number
        wxString base;
        int copy = 0;
        // Only the base name goes through the translation; the copy number is put back afterwards.
        // A base "Clock" with copy 2 reads "Clock.2", while copy 0 gets no suffix.
        CUtil::SplitNameNumber(window->Id, base, &copy);
        wxString label = AsLabel(wxGetTranslation(base));
        if (copy != 0) label += wxString::Format(wxS(".%i"), copy);
        if (static_cast<int>(j) < MAX_HINTED_ENTRIES)
            label += wxString::Format(wxS("\tAlt-%i"), static_cast<int>(j + 1) % 10);
        // The check mark shows the stored setting, not the state of the window itself.
        // ToggleWindows inverts the same setting, so mark and effect agree.
        const bool shown = config->WindowVisible.Get(window->GetSkinName(), window->Id);
        menu->AppendCheckItem(ID_MENU_WINDOW_FIRST + static_cast<int>(j), label)->Check(shown);
        ++count;
        if (shown) ++visible;
    }
    // Without the tray icon a window hidden by all would have no way back.
    if (config->ShowTrayIcon)
    {
        menu->AppendSeparator();
        // The count covers listed windows only, not empty slots: with 4 slots, one of them empty,
        // 3 visible windows are enough to grey this entry.
        menu->Append(ID_MENU_SHOW_ALL_WINDOWS, _("Show all windows"))->Enable(visible != count);
        menu->Append(ID_MENU_HIDE_ALL_WINDOWS, _("Hide all windows"))->Enable(visible != 0);
    }
    return menu;
}

// Ranges of ids are tested first, where the distance from the first id serves as an index or a
// value; single commands follow in the switch, and an unknown id does nothing. Many commands act
// on MenuItems, MenuDate, MenuSkin and MenuWindow, so these have to describe the clicked place
// before the command arrives.
void CControlWindow::OnCommand(wxCommandEvent& event)
{
    const int id = event.GetId();
    LogDebug(wxS("CControlWindow::OnCommand(%i)"), id);
    CSorvandine& app = wxGetApp();
    const CSkinContext& context = app.GetSkinContext();
    // The commands for a single item act on the front entry. It is null when the menu was opened
    // without items.
    ComponentEntry* first = MenuItems.empty() ? nullptr : MenuItems.front();
    const auto ShowEditor = CApplicationRequests::ShowEditor;

    if (id >= ID_MENU_OPEN_ITEM_FIRST && id <= ID_MENU_OPEN_ITEM_LAST)
    {
        // The id range can be wider than the list, so the index is checked against the size before
        // it is used.
        const size_t n = static_cast<size_t>(id - ID_MENU_OPEN_ITEM_FIRST);
        if (n >= MenuItems.size()) return;
        ComponentEntry* entry = MenuItems[n];
        // The cast gives both branches of the conditional a common type. An event's editor also
        // receives MenuDate if that is valid; a task's editor gets no date.
        ShowEditor(IsTask(entry) ? static_cast<wxFrame*>(CDialogTodo::Create(context, entry, 0, nullptr))
                                 : CDialogEvent::Create(context, entry, MenuDate.IsValid() ? &MenuDate : nullptr));
    }
    else if (id >= ID_MENU_DELETE_ITEM_FIRST && id <= ID_MENU_DELETE_ITEM_LAST)
    {
        const size_t n = static_cast<size_t>(id - ID_MENU_DELETE_ITEM_FIRST);
        if (n < MenuItems.size()) DeleteItem(MenuItems[n]);
    }
    else if (id >= ID_MENU_CALENDAR_FIRST && id <= ID_MENU_DISABLE_ALL_CALENDARS)
        ToggleCalendars(id);
    else if (id >= ID_MENU_WINDOW_FIRST && id <= ID_MENU_HIDE_ALL_WINDOWS)
        ToggleWindows(id);
    else if ((id >= ID_MENU_SNOOZE_FIRST && id <= ID_MENU_SNOOZE_LAST) || id == ID_MENU_DISMISS_ALARM)
        SnoozeOrDismiss(id);
    else if (id >= ID_MENU_SORT_FIRST && id <= ID_MENU_SORT2_LAST)
    {
        // One branch serves both sort ranges, which relies on the primary ids lying below the
        // secondary ones. The order counts from 0 within its own range, so the first entry of
        // either gives 0.
        const bool primary = id <= ID_MENU_SORT_LAST;
        const int order = id - (primary ? ID_MENU_SORT_FIRST : ID_MENU_SORT2_FIRST);
        if (CConfig* config = Config())
        {
            config->SetTodoListSorting(MenuSkin, MenuWindow, order, primary);
            config->WriteSettings(false);
        }
        app.Redraw(false);
    }
    else if (id >= ID_MENU_STATUS_NEEDS_ACTION && id <= ID_MENU_STATUS_CANCELLED)
        SetMenuTodoStatus(id);
    else if (id >= ID_MENU_CURRENT_MONTH && id <= ID_MENU_MONTH_LAST)
        ChooseMonth(id);
    else if (id >= ID_MENU_SCRIPT_FIRST && id <= ID_MENU_SCRIPT_LAST)
        ScriptMenuChoice = id; // Sorvandine_ShowMenu reads it once its menu has closed
    else if (id == ID_MENU_HIDE_COMPLETED || id == ID_MENU_HIDE_CANCELED || id == ID_MENU_HIDE_COMING)
        ToggleTodoListSetting(id);
    else
    {
        switch (id)
        {
        case ID_MENU_DELETE_ITEMS: DeleteItems(); break;
        case ID_MENU_REFRESH: app.RequestRefresh(); break; // runs once the menu has closed
        case ID_MENU_NEW_TASK:
        {
            // The braces around this case keep the variable in a scope of its own; C++ does not
            // let a later case label jump past its initialisation.
            const wxVariant day(MenuDate);
            ShowEditor(CDialogTodo::Create(context, nullptr, 9, &day)); // 9: start and due date
            break;
        }
        case ID_MENU_EDIT_TASK:
        {
            ShowEditor(CDialogTodo::Create(context, first, 0, nullptr));
            break;
        }
        case ID_MENU_EDIT_EVENT:
        {
            ShowEditor(CDialogEvent::Create(context, first, nullptr));
            break;
        }
        case ID_MENU_DELETE_TASK:
        case ID_MENU_DELETE_EVENT:
            if (first) DeleteItem(first);
            break;
        case ID_MENU_MANAGER:
            // An open manager is recognised by its window name and brought forward, so choosing
            // the entry twice does not create a second one.
            if (!RaiseOpenDialog(DIALOG_NAME_MANAGER))
                (new CDialogManager(context, [](CCalendarHandler* handler, const wxString& file, wxWindow* parent)
                                    { return CDropTarget::ImportFile(handler, file, parent, false); }))
                    ->Show();
            break;
        case wxID_ABOUT:
            if (!RaiseOpenDialog(DIALOG_NAME_ABOUT)) (new CDialogAbout(MakeAboutServices(app)))->Show();
            break;
        case wxID_PREFERENCES:
            if (!RaiseOpenDialog(DIALOG_NAME_OPTIONS))
            {
                COptionsServices services;
                services.context = &context;
                services.plugins = app.GetPluginManager();
                services.skins = app.GetSkinManager();
                (new CDialogOptions(services))->Show();
            }
            break;
        case ID_MENU_SHOW_DEBUG_LOG:
        {
            const wxString log = app.GetPath(PATH_LOG) + wxS("sorvandine2.log");
            // The path is turned into a file URL first, which escapes spaces and other special
            // characters in it.
            if (!Platform::OpenWithDesktop(wxFileName::FileNameToURL(wxFileName(log))))
                LogWarning(wxS("CControlWindow::OnCommand(): Unable to open the log file %s"), log);
            break;
        }
        case wxID_NEW:
        {
            ShowEditor(CDialogEvent::Create(context, nullptr, &MenuDate));
            break;
        }
        // This only ends the event loop, so wxWidgets can go on to its normal shutdown once the
        // loop returns.
        case wxID_EXIT: wxTheApp->ExitMainLoop(); break;
        case wxID_HELP:
            // The sender may name a help page in the event's string; an empty string opens the
            // main page. Without a help controller the command does nothing.
            if (wxHtmlHelpController* help = app.GetHelpController())
                help->Display(event.GetString().empty() ? wxString(HELP_MAIN_PAGE) : event.GetString());
            break;
        default: break;
        }
    }
}

// One loop handles a single calendar and both "all" entries. The flush and the redraw come once
// after it, however many calendars have changed.
void CControlWindow::ToggleCalendars(int id)
{
    CConfig* config = Config();
    CComponentStore* store = wxGetApp().GetComponentStore();
    if (!config || !store) return;
    // OnCommand sends the two "all" ids here along with the calendar ids. For them the index n
    // plays no part.
    const bool enableAll = id == ID_MENU_ENABLE_ALL_CALENDARS;
    const bool disableAll = id == ID_MENU_DISABLE_ALL_CALENDARS;
    const int n = id - ID_MENU_CALENDAR_FIRST;
    for (int k = 0; k < static_cast<int>(config->CalendarIds.size()); ++k)
    {
        if (!enableAll && !disableAll && k != n) continue;
        const wxString calendarId = config->CalendarIds[k];
        CCalendarHandler* handler = store->GetCalendar(calendarId);
        if (!handler) continue;
        // Enabling all gives true and disabling all gives false, whatever the present state; a
        // single choice gives the opposite of what the handler has now.
        const bool enable = enableAll || (!disableAll && !handler->enabled);
        // The handler's flag is what CreateCalendarsMenu shows as the check mark. The next call
        // records the same value in the settings, so the two must change together.
        handler->SetEnabled(enable);
        config->WriteCalendarEnabled(calendarId, enable);
        if (enable)
        {
            handler->Start(nullptr);
            handler->Reload();
        }
        else
            store->Clear(calendarId, false); // its items leave the store
    }
    store->FlushComponents();
    wxGetApp().Redraw(false);
}

// Only the stored visibility changes in the loop; the windows follow in the final redraw. Empty
// slots are skipped but still counted, as in CreateWindowsMenu: ID_MENU_WINDOW_FIRST + 2 means the
// third slot even if the second is empty.
void CControlWindow::ToggleWindows(int id)
{
    CWindowSet* set = wxGetApp().GetWindowSet();
    CConfig* config = Config();
    if (!set || !config) return;
    const bool showAll = id == ID_MENU_SHOW_ALL_WINDOWS;
    const bool hideAll = id == ID_MENU_HIDE_ALL_WINDOWS;
    const int n = id - ID_MENU_WINDOW_FIRST;
    const std::vector<CWindowContainer*> windows = set->GetWindows();
    for (int j = 0; j < static_cast<int>(windows.size()); ++j)
    {
        CWindowContainer* window = windows[j];
        if (!window || (!showAll && !hideAll && j != n)) continue;
        const wxString skin = window->GetSkinName();
        const bool visible = showAll || (!hideAll && !config->WindowVisible.Get(skin, window->Id));
        config->WindowVisible.Set(skin, window->Id, visible);
        config->WriteSettings(true);
    }
    wxGetApp().Redraw(false); // shows and hides the windows
}

// Needs exactly one item in the menu context and an alarm window; otherwise nothing happens. The
// alarm window is told the item's UID, not the entry.
void CControlWindow::SnoozeOrDismiss(int id)
{
    CWindowSet* set = wxGetApp().GetWindowSet();
    if (MenuItems.size() != 1 || !set || !set->Alarm) return;
    icalcomponent* component = MenuItems.front() ? MenuItems.front()->component : nullptr;
    const wxString uid = component ? CUtil::GetUID(component) : wxString();
    if (id == ID_MENU_DISMISS_ALARM)
    {
        set->Alarm->DismissAlarm(uid);
        return;
    }
    CConfig* config = Config();
    if (!config) return;
    // Entry n is the n-th positive snooze time; the menu lists only those.
    int n = id - ID_MENU_SNOOZE_FIRST;
    // With snooze times 5, 0 and 15 the menu lists 5 and 15. Its second entry starts with n = 1:
    // the 5 lowers n to 0, the 0 is skipped and the 15 matches. If n lies past the last positive
    // time, the loop ends without a snooze.
    for (int minutes : config->SnoozeMinutes)
    {
        if (minutes <= 0) continue;
        if (n-- == 0)
        {
            set->Alarm->SnoozeAlarm(uid, wxTimeSpan::Minutes(minutes));
            return;
        }
    }
}

// Acts on the front item only. The change is made in a clone that goes to the store through
// AddComponent, so the component held by the entry is not edited in place.
void CControlWindow::SetMenuTodoStatus(int id)
{
    if (MenuItems.empty() || !MenuItems.front() || !MenuItems.front()->component) return;
    CComponentStore* store = wxGetApp().GetComponentStore();
    if (!store) return;
    ComponentEntry* entry = MenuItems.front();
    // In process is what remains once the three fixed statuses below are ruled out. The progress
    // ids then count in tens: ID_MENU_PROGRESS_FIRST + 3 gives 30 percent. The fixed statuses pass
    // 0.
    icalproperty_status status = ICAL_STATUS_INPROCESS;
    int percent = 0;
    if (id == ID_MENU_STATUS_NEEDS_ACTION)
        status = ICAL_STATUS_NEEDSACTION;
    else if (id == ID_MENU_STATUS_COMPLETED)
        status = ICAL_STATUS_COMPLETED;
    else if (id == ID_MENU_STATUS_CANCELLED)
        status = ICAL_STATUS_CANCELLED;
    else
        percent = 10 * (id - ID_MENU_PROGRESS_FIRST);
    icalcomponent* clone = icalcomponent_new_clone(entry->component);
    CComponentStore::SetTodoStatus(clone, status, percent);
    const wxDateTime now = CUtil::Now();
    CUtil::SetDateTimeProperty(clone, ICAL_LASTMODIFIED_PROPERTY, &now, false);
    store->AddComponent(clone, entry->calendars, MODE_WRITE_BACK_OVERWRITE);
    store->FlushComponents();
    wxGetApp().Redraw(false);
}

// Steps start from the displayed month, or from the current one if no valid date is displayed. The
// result is stored as the display date before the redraw, which is to show it.
void CControlWindow::ChooseMonth(int id)
{
    CSorvandine& app = wxGetApp();
    wxDateTime date = app.GetDisplayDate().IsValid() ? app.GetDisplayDate() : CUtil::Now();
    // Starting from the first of the month keeps the steps exact. From 31 January a month's step
    // would have to be cut to the end of February; from 1 January it lands on 1 February.
    date = wxDateTime(1, date.GetMonth(), date.GetYear());
    switch (id)
    {
    // This takes the present date and time, while the other choices keep to the first of a month.
    case ID_MENU_CURRENT_MONTH: date = CUtil::Now(); break;
    case ID_MENU_NEXT_MONTH: date += wxDateSpan::Month(); break;
    case ID_MENU_PREV_MONTH: date -= wxDateSpan::Month(); break;
    case ID_MENU_NEXT_YEAR: date += wxDateSpan::Year(); break;
    case ID_MENU_PREV_YEAR: date -= wxDateSpan::Year(); break;
    default:
        // A month of the current year, whichever year is shown.
        date = wxDateTime(1, static_cast<wxDateTime::Month>(id - ID_MENU_MONTH_FIRST), CUtil::Now().GetYear());
        break;
    }
    app.SetDisplayDate(date);
    app.Redraw(false);
}

void CControlWindow::ToggleTodoListSetting(int id)
{
    CConfig* config = Config();
    if (!config) return;
    if (id == ID_MENU_HIDE_COMING)
    {
        // Only this list.
        const bool hide = config->TodoListHideComing.Get(MenuSkin, MenuWindow);
        config->TodoListHideComing.Set(MenuSkin, MenuWindow, !hide);
    }
    else
    {
        // The default too: every task list without a value of its own follows.
        CWindowSetting<bool>& setting =
            id == ID_MENU_HIDE_COMPLETED ? config->TodoListHideCompleted : config->TodoListHideCanceled;
        // The value in force for this list is read once and its opposite is written twice, so list
        // and default agree afterwards. If the list hides and the default does not, both end up
        // not hiding.
        const bool hide = setting.Get(MenuSkin, MenuWindow);
        setting.Set(MenuSkin, wxString(), !hide);
        // A value of the list's own takes precedence over the default, so changing the default
        // alone could leave the clicked list as it was.
        setting.Set(MenuSkin, MenuWindow, !hide);
    }
    config->WriteSettings(false);
    wxGetApp().Redraw(false);
}

bool CControlWindow::RaiseOpenDialog(const wxString& name)
{
    for (wxWindow* window : wxTopLevelWindows)
    {
        // A destroyed top-level window stays listed until wxWidgets deletes it in idle time.
        // Without these tests a dialog that was just closed would be raised and no new one opened.
        if (window->GetName() != name || window->IsBeingDeleted() || wxPendingDelete.Member(window)) continue;
        window->Show();
        window->Raise();
        window->SetFocus();
        return true;
    }
    return false;
}

// One pass gathers titles and UIDs, a single question covers them all, and only then is anything
// removed. Entries without a component are left out; if none remain, no question appears.
void CControlWindow::DeleteItems()
{
    CComponentStore* store = wxGetApp().GetComponentStore();
    CConfig* config = Config();
    if (!store) return;
    wxString list;
    wxArrayString uids;
    for (ComponentEntry* entry : MenuItems)
    {
        if (!entry || !entry->component) continue;
        list += DeleteTitle(entry->component) + wxS("\n");
        uids.Add(CUtil::GetUID(entry->component));
    }
    if (uids.empty()) return;
    if (config && config->ShowDeleteConfirmations &&
        CDialogMessage::AskYesNo(this, _("Do you want to delete these items?"), list) != wxID_YES)
        return;
    // By UID, and the menu context forgets the entries: the store frees them.
    MenuItems.clear();
    for (const wxString& uid : uids) store->RemoveFromCalendar(uid, nullptr, true, false);
    wxGetApp().Redraw(false);
}

// A plain item is removed after an optional confirmation. For a recurring item with a valid
// MenuDate the user picks between that one instance and the whole series.
void CControlWindow::DeleteItem(ComponentEntry* entry)
{
    CComponentStore* store = wxGetApp().GetComponentStore();
    if (!store || !entry || !entry->component) return;
    CConfig* config = Config();
    const wxString title = DeleteTitle(entry->component);
    // Only pointer values are compared, so this may run after the store has removed the entry. It
    // keeps later commands from finding the removed entry in MenuItems.
    const auto forget = [this](ComponentEntry* gone)
    { MenuItems.erase(std::remove(MenuItems.begin(), MenuItems.end(), gone), MenuItems.end()); };

    // Without a recurrence rule, or without a valid day to leave out, there is no single instance
    // to choose, so the item goes as a whole.
    if (!icalcomponent_get_first_property(entry->component, ICAL_RRULE_PROPERTY) || !MenuDate.IsValid())
    {
        if (config && config->ShowDeleteConfirmations &&
            CDialogMessage::AskYesNo(this, _("Do you want to delete this item?"), title) != wxID_YES)
            return;
        store->RemoveComponent(entry->component, nullptr);
        forget(entry);
        wxGetApp().Redraw(false);
        return;
    }

    // This question appears even with ShowDeleteConfirmations off, because the answer decides what
    // is deleted and not just whether.
    CDialogMessage question(nullptr, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                            wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    question.AddButton(wxID_YES, _("This instance"));
    question.AddButton(wxID_NO, _("Whole event"));
    question.AddButton(wxID_CANCEL, _("Cancel"));
    question.AddMessage(wxICON_QUESTION, _("Do you want to delete this item?"),
                        wxString::Format(_("This is a recurring item:\n\n%s\n\nYou can either delete just this "
                                           "instance or the whole recurring event."),
                                         title));
    const int answer = question.ShowModal();
    // The standard ids have special meanings here: Yes is this instance, No is the whole event.
    // Any other answer matches neither branch and leaves the item alone.
    if (answer == wxID_YES)
    {
        icalcomponent* clone = icalcomponent_new_clone(entry->component);
        // The exception date removes one occurrence while the rule stays. A weekly item on the
        // 1st, 8th and 15th, deleted with MenuDate on the 8th, keeps the 1st and the 15th.
        icalcomponent_add_property(clone, icalproperty_new_exdate(CUtil::DateTimeToIcal(MenuDate, true)));
        const wxDateTime now = CUtil::Now();
        CUtil::SetDateTimeProperty(clone, ICAL_LASTMODIFIED_PROPERTY, &now, false);
        // In iCalendar the COMPLETED property belongs to tasks only, hence the test; it receives
        // the day that was just left out.
        if (IsTask(entry)) CUtil::SetDateTimeProperty(clone, ICAL_COMPLETED_PROPERTY, &MenuDate, false);
        store->AddComponent(clone, entry->calendars, MODE_WRITE_BACK_OVERWRITE);
        store->FlushComponents();
        wxGetApp().Redraw(false);
    }
    else if (answer == wxID_NO)
    {
        store->RemoveComponent(entry->component, nullptr);
        forget(entry);
        wxGetApp().Redraw(false);
    }
}
