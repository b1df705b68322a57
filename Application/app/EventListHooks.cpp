// Composition root: the event list's hooks into the editor, the menu context and the popup menu.
#include "app/EventListHooks.h"

#include "app/ControlWindow.h"
#include "app/Sorvandine.h"
#include "dialogs/ContextMenu.h"
#include "dialogs/Dialogs.h"

EventListHooks MakeEventListHooks()
{
    EventListHooks hooks;
    hooks.openEditor = [](ComponentEntry* entry, const wxDateTime* day)
    {
        auto* editor = new CDialogEvent(entry, day);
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
