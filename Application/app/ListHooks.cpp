// Composition root: what the hooks of the item lists share.
#include "app/ListHooks.h"

#include "app/ControlWindow.h"
#include "app/Sorvandine.h"
#include "dialogs/ContextMenu.h"

#include <wx/frame.h>

// Gives the item lists their shared access to editors, the control window's menu context and the
// popup menu; a call without a day leaves the earlier menu date standing.
void ShowEditor(wxFrame* editor)
{
    editor->Show();
    editor->Raise();
}

void SetListMenuContext(const std::vector<ComponentEntry*>& items, const wxDateTime* day)
{
    CControlWindow* control = wxGetApp().GetControlWindow();
    if (!control) return;
    control->MenuItems = items;
    if (day) control->MenuDate = *day;
}

wxMenu* NewListMenu() { return new CContextMenu; }
