// Composition root: the alarm list's hooks into the editors, the menu context and the popup menu.
#include "app/AlarmListHooks.h"

#include "app/ListHooks.h"
#include "data/ComponentStore.h"
#include "dialogs/Dialogs.h"

#include <libical/ical.h>

AlarmListHooks MakeAlarmListHooks()
{
    AlarmListHooks hooks;
    hooks.openEditor = [](ComponentEntry* entry)
    {
        const bool event = entry && entry->component && icalcomponent_isa(entry->component) == ICAL_VEVENT_COMPONENT;
        ShowEditor(event ? static_cast<wxFrame*>(new CDialogEvent(entry, nullptr))
                         : new CDialogTodo(entry, 0, nullptr));
    };
    hooks.setMenuContext = SetListMenuContext;
    hooks.newMenu = NewListMenu;
    return hooks;
}
