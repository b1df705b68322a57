// Application core: the menu command ids, one vocabulary for the whole program. The control window
// runs them; skin items, the tray icon, the skin windows' keys, the options dialog and the script API
// send them. Defined here, below every layer that sends or handles one.
#pragma once

/// The ids the control window handles (and the tray icon forwards to it): the program's own commands
/// in the first range, the toolkit's stock ids (wxID_NEW 5002, wxID_EXIT 5006, wxID_HELP 5009,
/// wxID_ABOUT 5014, wxID_PREFERENCES 5022) in the second. Ids of these ranges not named below do nothing.
constexpr int ID_MENU_COMMANDS_FIRST = 100;
constexpr int ID_MENU_COMMANDS_LAST = 999;
constexpr int ID_MENU_STOCK_FIRST = 4999;
constexpr int ID_MENU_STOCK_LAST = 5999;

/// The program's own commands. A FIRST/LAST pair is a block: entry n of its menu has FIRST + n.
enum MenuId
{
    ID_MENU_DELETE_ITEMS = 101,
    ID_MENU_REFRESH = 103,
    ID_MENU_NEW_TASK = 105,
    ID_MENU_EDIT_TASK = 106,
    ID_MENU_DELETE_TASK = 107,
    ID_MENU_MANAGER = 108,
    ID_MENU_EDIT_EVENT = 118,
    ID_MENU_DELETE_EVENT = 119,
    ID_MENU_SHOW_DEBUG_LOG = 120,
    ID_MENU_CURRENT_MONTH = 130,
    ID_MENU_NEXT_MONTH = 131,
    ID_MENU_PREV_MONTH = 132,
    ID_MENU_NEXT_YEAR = 133,
    ID_MENU_PREV_YEAR = 134,
    ID_MENU_MONTH_FIRST = 135, ///< January ...
    ID_MENU_MONTH_LAST = 146,  ///< ... December
    ID_MENU_HIDE_COMPLETED = 156,
    ID_MENU_STATUS_NEEDS_ACTION = 157,
    ID_MENU_PROGRESS_FIRST = 158, ///< in process, 0 % ...
    ID_MENU_PROGRESS_LAST = 168,  ///< ... 100 % in steps of 10
    ID_MENU_STATUS_COMPLETED = 169,
    ID_MENU_STATUS_CANCELLED = 170,
    ID_MENU_DISMISS_ALARM = 177,
    ID_MENU_HIDE_COMING = 178,
    ID_MENU_HIDE_CANCELED = 179,
    ID_MENU_SORT_FIRST = 180, ///< primary task sort orders
    ID_MENU_SORT_LAST = 188,
    ID_MENU_SORT2_FIRST = 189, ///< secondary task sort orders
    ID_MENU_SORT2_LAST = 197,
    ID_MENU_OPEN_ITEM_FIRST = 200, ///< the items a menu is about
    ID_MENU_OPEN_ITEM_LAST = 299,
    ID_MENU_DELETE_ITEM_FIRST = 300,
    ID_MENU_DELETE_ITEM_LAST = 399,
    ID_MENU_CALENDAR_FIRST = 400, ///< the configured calendars by position
    ID_MENU_CALENDAR_LAST = 497,
    ID_MENU_ENABLE_ALL_CALENDARS = 498,
    ID_MENU_DISABLE_ALL_CALENDARS = 499,
    ID_MENU_WINDOW_FIRST = 500, ///< the windows of the window set by position
    ID_MENU_WINDOW_LAST = 597,
    ID_MENU_SHOW_ALL_WINDOWS = 598,
    ID_MENU_HIDE_ALL_WINDOWS = 599,
    ID_MENU_SNOOZE_FIRST = 600, ///< the positive snooze times in order
    ID_MENU_SNOOZE_LAST = 699,
    ID_MENU_SCRIPT_FIRST = 900, ///< script menus: entry n has id 900 + n ...
    ID_MENU_SCRIPT_LAST = 999,  ///< ... so only the first 100 entries can be reported
};
