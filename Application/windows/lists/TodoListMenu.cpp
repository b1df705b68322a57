// Skin items: the task list's context menu, built from the list's options and the task under the menu.
// The control window runs its commands on the menu context the list leaves.
#include "windows/lists/TodoListContent.h"

#include "core/MenuIds.h"
#include "data/ComponentStore.h"

#include <wx/intl.h>
#include <wx/menu.h>

namespace TodoList
{
// Fills the menu from the options and the optional task without running any command. Sort and
// progress entries use a base id plus an offset, the sort order or the progress step, so those id
// ranges must stay contiguous. The status section appears only with a task, while edit and delete
// are always listed but disabled without one. Check marks show the present state and nothing is
// written back to the options or the task.
void AppendMenuEntries(wxMenu& menu, const TodoListSettings& options, icalcomponent* task)
{
    const int primary = options.primary;
    // Follows the same rule as BuildRecords, so the checked secondary order is the one the list
    // really sorts by.
    const int secondary = options.secondary == primary ? TODO_SORT_ALPHABETICAL : options.secondary;
    auto* first = new wxMenu;
    auto* second = new wxMenu;
    for (int order = 0; order < TODO_SORT_COUNT; ++order)
    {
        first->AppendCheckItem(ID_MENU_SORT_FIRST + order, GetSortOrderName(order))->Check(order == primary);
        wxMenuItem* item = second->AppendCheckItem(ID_MENU_SORT2_FIRST + order, GetSortOrderName(order));
        // The alphabetical and custom orders leave nothing equal for a second order to sort.
        if (primary == TODO_SORT_ALPHABETICAL || primary == TODO_SORT_CUSTOM)
            item->Enable(false);
        else
        {
            item->Check(order == secondary);
            item->Enable(order != primary);
        }
    }
    // The menu takes ownership of the submenus here, so they are not deleted in this function.
    menu.AppendSubMenu(first, _("Primary sort order"));
    menu.AppendSubMenu(second, _("Secondary sort order"));

    if (task)
    {
        const icalproperty_status status = CComponentStore::GetTodoStatus(task);
        menu.AppendSeparator();
        menu.AppendCheckItem(ID_MENU_STATUS_NEEDS_ACTION, _("Needs Action"))->Check(status == ICAL_STATUS_NEEDSACTION);
        int percent = 0;
        if (icalproperty* p = icalcomponent_get_first_property(task, ICAL_PERCENTCOMPLETE_PROPERTY))
            percent = icalproperty_get_percentcomplete(p);
        auto* progress = new wxMenu;
        // Steps stand for tens of percent, and whole division picks the one to check: 45 / 10 = 4
        // checks "40%". Outside the in-progress status no step is checked, whatever percentage the
        // task holds.
        for (int step = 0; step <= ID_MENU_PROGRESS_LAST - ID_MENU_PROGRESS_FIRST; ++step)
            progress->AppendCheckItem(ID_MENU_PROGRESS_FIRST + step, wxString::Format(wxS("%i%%"), step * 10))
                ->Check(status == ICAL_STATUS_INPROCESS && percent / 10 == step);
        menu.AppendSubMenu(progress, _("In Progress"));
        menu.AppendCheckItem(ID_MENU_STATUS_COMPLETED, _("Completed"))->Check(status == ICAL_STATUS_COMPLETED);
        menu.AppendCheckItem(ID_MENU_STATUS_CANCELLED, _("Cancelled"))->Check(status == ICAL_STATUS_CANCELLED);
    }

    menu.AppendSeparator();
    menu.Append(ID_MENU_NEW_TASK, _("New task"));
    menu.Append(ID_MENU_EDIT_TASK, _("Edit task"))->Enable(task != nullptr);
    menu.Append(ID_MENU_DELETE_TASK, _("Delete task"))->Enable(task != nullptr);

    menu.AppendSeparator();
    menu.AppendCheckItem(ID_MENU_HIDE_COMPLETED, _("Hide completed tasks"))->Check(options.hideCompleted);
    menu.AppendCheckItem(ID_MENU_HIDE_CANCELED, _("Hide canceled tasks"))->Check(options.hideCanceled);
    menu.AppendCheckItem(ID_MENU_HIDE_COMING, _("Hide upcoming tasks"))->Check(options.hideComing);
}
} // namespace TodoList
