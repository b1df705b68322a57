// Composition root: what the month calendar asks of the application for its day menu and double click:
// the control window's menu context, the program's popup menu kind and the event editor.
#include "app/Sorvandine.h"
#include "app/ControlWindow.h"
#include "dialogs/ContextMenu.h"
#include "dialogs/Dialogs.h"

void CSorvandine::SetMenuContext(const wxDateTime& day, const std::vector<ComponentEntry*>& items)
{
    CControlWindow* control = GetControlWindow();
    if (!control) return;
    control->MenuDate = day;
    control->MenuItems = items;
}

wxMenu* CSorvandine::NewContextMenu() const { return new CContextMenu; }

void CSorvandine::OpenEventEditor(const wxDateTime& day)
{
    auto* editor = new CDialogEvent(nullptr, &day);
    editor->Show(true);
}
