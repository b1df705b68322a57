// Dialogs: the modeless top-level dialogs the core finds by window name and opens.
#pragma once

#include <wx/frame.h>
#include <wx/datetime.h>
#include <wx/variant.h>

class ComponentEntry;
class CComponentTemplate;

/// Window names by which open dialogs are found.
#define DIALOG_NAME_ABOUT wxS("About")
#define DIALOG_NAME_MANAGER wxS("Manager")
#define DIALOG_NAME_OPTIONS wxS("Options")
#define DIALOG_NAME_EVENT wxS("EventDialog")
#define DIALOG_NAME_TODO wxS("TodoDialog")

/// The event and task editors' common part. The editors are not built yet: today each is an empty frame
/// found by its window name.
class CDialogComponent : public wxFrame
{
public:
    CDialogComponent(const wxString& name, ComponentEntry* entry);
    /// A new template filled from the editor's controls, named name (the caller takes it). Not built
    /// yet: only the name is filled in.
    CComponentTemplate* CreateTemplate(const wxString& name);
    /// Sets the editor's controls from a template. Not built yet: sets nothing.
    void ApplyTemplate(const CComponentTemplate& componentTemplate);

protected:
    ComponentEntry* m_Entry;
};

class CDialogEvent : public CDialogComponent
{
public:
    CDialogEvent(ComponentEntry* entry, const wxDateTime* day);
};

class CDialogTodo : public CDialogComponent
{
public:
    CDialogTodo(ComponentEntry* entry, int presetField, const wxVariant* presetValue);
};

/// The manager of all events and tasks. Not built yet: an empty frame.
class CDialogManager : public wxFrame
{
public:
    CDialogManager();
    /// Makes an automatic backup into folder and keeps at most count of them. Not built yet: makes none
    /// and gives false.
    static bool AutomaticBackup(const wxString& folder, int count);
};

/// The options dialog. Not built yet: an empty frame.
class CDialogOptions : public wxFrame
{
public:
    CDialogOptions();
};

/// The about box. Not built yet: an empty frame.
class CDialogAbout : public wxFrame
{
public:
    CDialogAbout();
};
