// Dialogs: the editors, manager, options and about windows.
#include "dialogs/Dialogs.h"
#include "core/ComponentTemplate.h"

// The name serves as both title and window name, so the frame can be found by name. Without a
// parent it is a top-level window of its own.
CDialogComponent::CDialogComponent(const wxString& name, ComponentEntry* entry)
    : wxFrame(nullptr, wxID_ANY, name, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE, name),
      m_Entry(entry)
{
}

// The template is allocated here and passed to the caller. Only its name is set; a derived editor
// adds its own fields to the object it gets back.
CComponentTemplate* CDialogComponent::CreateTemplate(const wxString& name)
{
    auto* created = new CComponentTemplate;
    created->Name = name;
    return created;
}

void CDialogComponent::ApplyTemplate(const CComponentTemplate&) {}

CDialogEvent::CDialogEvent(ComponentEntry* entry, const wxDateTime*) : CDialogComponent(DIALOG_NAME_EVENT, entry) {}

CDialogTodo::CDialogTodo(ComponentEntry* entry, int, const wxVariant*) : CDialogComponent(DIALOG_NAME_TODO, entry) {}

// As with the editors, one constant gives both the title and the window name.
CDialogManager::CDialogManager()
    : wxFrame(nullptr, wxID_ANY, DIALOG_NAME_MANAGER, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE,
              DIALOG_NAME_MANAGER)
{
}

bool CDialogManager::AutomaticBackup(const wxString&, int) { return false; }

CDialogOptions::CDialogOptions()
    : wxFrame(nullptr, wxID_ANY, DIALOG_NAME_OPTIONS, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE,
              DIALOG_NAME_OPTIONS)
{
}

CDialogAbout::CDialogAbout()
    : wxFrame(nullptr, wxID_ANY, DIALOG_NAME_ABOUT, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE,
              DIALOG_NAME_ABOUT)
{
}
