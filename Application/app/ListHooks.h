// Composition root: what the hooks of the item lists share (showing an editor, the control window's menu
// context and the program's popup menu kind).
#pragma once

#include <wx/datetime.h>

#include <vector>

struct ComponentEntry;
class wxFrame;
class wxMenu;

/// Shows a new editor and brings it to the front.
void ShowEditor(wxFrame* editor);
/// Makes the items (possibly none) the ones the control window's menu commands act on and, when day is
/// given, its menu date; nothing without a control window.
void SetListMenuContext(const std::vector<ComponentEntry*>& items, const wxDateTime* day);
/// A new empty popup menu of the program's own kind; the caller owns it.
wxMenu* NewListMenu();
