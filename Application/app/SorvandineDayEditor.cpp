// Composition root: the event editor a month calendar's double click opens on a day.
#include "app/Sorvandine.h"
#include "dialogs/Dialogs.h"

void CSorvandine::OpenEventEditor(const wxDateTime& day)
{
    auto* editor = new CDialogEvent(nullptr, &day);
    editor->Show(true);
}
