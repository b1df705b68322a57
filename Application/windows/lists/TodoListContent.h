// Skin items: what the task list shows, as plain data. Which tasks a list takes, the records it sorts
// and groups (a task in several categories or calendars gives one record per group), the group
// headers, the row template a task takes, the progress a row shows, and moving a task into another
// group of the list (the drop of a drag), written through the component store.
#pragma once

#include <libical/ical.h>
#include "data/ComponentFilter.h"

#include <wx/datetime.h>
#include <wx/dynarray.h>
#include <wx/string.h>
#include <wx/variant.h>

#include <functional>
#include <vector>

class CComponentStore;
class CConfig;
class wxMenu;
struct ComponentEntry;

/// The task sort orders (values of the settings TodoListSorting and TodoListSorting2).
enum TodoSortOrder
{
    TODO_SORT_ALPHABETICAL = 0,
    TODO_SORT_CATEGORY = 1,
    TODO_SORT_DUE = 2,
    TODO_SORT_START = 3,
    TODO_SORT_STATUS = 4,
    TODO_SORT_PRIORITY = 5,
    TODO_SORT_LOCATION = 6,
    TODO_SORT_CALENDAR = 7,
    TODO_SORT_CUSTOM = 8,
    TODO_SORT_COUNT = 9
};

/// The row templates of a task list; the same index names the list's appearance part.
enum TodoRowTemplate
{
    TODO_ROW_NONE = -1, ///< the task gets no row
    TODO_ROW_HEADER = 0,
    TODO_ROW_ITEM = 1,
    TODO_ROW_OVERDUE = 2,
    TODO_ROW_COMPLETED = 3,
    TODO_ROW_CANCELLED = 4,
    TODO_ROW_LOW_PRIORITY = 5,
    TODO_ROW_MEDIUM_PRIORITY = 6,
    TODO_ROW_HIGH_PRIORITY = 7,
    TODO_ROW_TEMPLATES = 8
};

/// One candidate row while a task list builds its content.
struct TodoListEntry
{
    wxString HeaderText; ///< the header of the group the record falls under (empty: none)
    wxString Text;       ///< the row text
    int PrimaryOrder = TODO_SORT_ALPHABETICAL;
    int SecondaryOrder = TODO_SORT_ALPHABETICAL;
    wxVariant PrimaryKey;            ///< sort key of the primary order (what the group is shown as)
    wxVariant SecondaryKey;          ///< sort key of the secondary order
    wxVariant GroupValue;            ///< the stored value the record's group stands for; null for orders without one
    ComponentEntry* Entry = nullptr; ///< the store's entry, not owned
};

/// The settings one task list reads: the orders and hide options by the list's own item id, the others
/// by its window.
struct TodoListSettings
{
    int primary = TODO_SORT_ALPHABETICAL;
    int secondary = TODO_SORT_ALPHABETICAL;
    bool hideCompleted = false;
    bool hideCanceled = false;
    bool hideComing = true;
    bool showLocation = true;
    bool showCalendar = false;
    bool showDueTime = true;
    bool fullSummary = false;
    ComponentFilter filter; ///< by the window (ComponentFilter::FromSettings)

    /// The values of the settings object (built-in defaults without one).
    static TodoListSettings Read(const CConfig* config, const wxString& skin, const wxString& window,
                                 const wxString& itemId);
    /// Whether either order is the custom one (drag and drop is on).
    bool HasCustomOrder() const { return primary == TODO_SORT_CUSTOM || secondary == TODO_SORT_CUSTOM; }
};

namespace TodoList
{
/// Translated "None" (0), "High" (below 5), "Medium" (5) or "Low" (above 5).
wxString GetPriorityName(int priority);
/// Translated name of a task status; empty for a status that is no task's.
wxString GetStatusName(icalproperty_status status);
/// The menu text of a sort order (translated); empty outside 0 to 8.
wxString GetSortOrderName(int order);

/// The row text: title with its date tags expanded, then location, calendars and due date as the
/// options ask.
wxString FormatTaskText(const ComponentEntry* entry, const TodoListSettings& options);
/// The sort key of the record by the order; with setGroup the record's GroupValue is set for the
/// orders that have one (category and calendar keys are string lists, split later). The custom order's key
/// is the task's position in positions (-1 without one or without settings).
wxVariant GetSortKey(int order, TodoListEntry& record, bool setGroup, const CConfig* positions);
/// Sets every record's HeaderText from its primary key.
void SetGroupHeaders(int primary, std::vector<TodoListEntry>& records);
/// Order of two keys of one sort order (negative: a first).
int CompareKeys(int order, const wxVariant& a, const wxVariant& b);
/// By primary key, then by secondary key.
int CompareEntries(const TodoListEntry& a, const TodoListEntry& b);
/// Gives every listed entry (ComponentEntry*) without a custom position one after all others and
/// writes the positions when any was added. Nothing without a settings object.
void AddMissingCustomPositions(CConfig* config, const std::vector<ComponentEntry*>& entries);

/// The records of the list, filtered, multiplied over categories and calendars, with their headers,
/// sorted. Equal primary and secondary orders make the secondary one alphabetical; a custom order gives
/// new tasks their positions first (kept in positions; null: none). now decides what is overdue and what
/// starts after today.
std::vector<TodoListEntry> BuildRecords(CComponentStore& store, TodoListSettings options, const wxDateTime& now,
                                        CConfig* positions);

/// The row template of a task: completed, cancelled, overdue, then by priority, then the plain item,
/// each taken only when the list has it (hasTemplate); TODO_ROW_NONE when none fits.
int ChooseTemplate(icalcomponent* task, const wxDateTime& now, const std::function<bool(int)>& hasTemplate);
/// The appearance part of the task's priority (high, medium, low), or TODO_ROW_NONE without one.
int PriorityPart(icalcomponent* task);
/// The part of the row a progress bar covers: 1 for a completed task, PERCENT-COMPLETE / 100 (at most 1)
/// for one in progress; 0 draws no bar.
double ProgressFraction(icalcomponent* task);

/// Fills the task list's menu: the two sort order submenus, the status entries of the task (when there is
/// one), new, edit and delete, and the hide options, each checked as the options and the task are.
void AppendMenuEntries(wxMenu& menu, const TodoListSettings& options, icalcomponent* task);

/// Moves the task into the group dst of the primary order (from its group src) by changing the field the
/// order groups by, on a copy given to the store for the task's calendars and flushed at once. Nothing
/// for the alphabetical and custom orders, an unknown task, a drop into its own group, or a move that
/// would leave the task in no calendar. True when a change was handed to the store.
bool MoveToGroup(CComponentStore& store, int primary, const wxString& uid, const wxVariant& src, const wxVariant& dst);
} // namespace TodoList
