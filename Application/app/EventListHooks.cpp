// Composition root: the event list's hooks into the editor, the menu context and the popup menu.
#include "app/EventListHooks.h"

#include "app/ListHooks.h"
#include "dialogs/Dialogs.h"

EventListHooks MakeEventListHooks()
{
    EventListHooks hooks;
    hooks.openEditor = [](ComponentEntry* entry, const wxDateTime* day) { ShowEditor(new CDialogEvent(entry, day)); };
    hooks.setMenuContext = SetListMenuContext;
    hooks.newMenu = NewListMenu;
    return hooks;
}
