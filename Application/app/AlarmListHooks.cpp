// Composition root: the alarm list's hooks into the editors, the menu context and the popup menu.
#include "app/AlarmListHooks.h"

#include "app/ControlWindow.h"
#include "app/Sorvandine.h"
#include "data/ComponentStore.h"
#include "dialogs/ContextMenu.h"
#include "dialogs/Dialogs.h"

#include <libical/ical.h>

AlarmListHooks MakeAlarmListHooks()
{
    AlarmListHooks hooks;
    hooks.openEditor = [](ComponentEntry* entry)
    {
        const bool event = entry && entry->component && icalcomponent_isa(entry->component) == ICAL_VEVENT_COMPONENT;
        wxFrame* editor =
            event ? static_cast<wxFrame*>(new CDialogEvent(entry, nullptr)) : new CDialogTodo(entry, 0, nullptr);
        editor->Show();
        editor->Raise();
    };
    hooks.setMenuContext = [](const std::vector<ComponentEntry*>& items, const wxDateTime* day)
    {
        CControlWindow* control = wxGetApp().GetControlWindow();
        if (!control) return;
        control->MenuItems = items;
        if (day) control->MenuDate = *day;
    };
    hooks.newMenu = [] { return static_cast<wxMenu*>(new CContextMenu); };
    return hooks;
}
