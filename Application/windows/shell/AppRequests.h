// Skin windows: CAppRequests, what the skin windows, their items and the editors ask the application above
// them to do: open an editor, start a new event or task, leave the context of a menu for its commands,
// make a menu, open a link, hear that an item was saved. The composition root implements it once; tests
// implement it to record what was asked.
#pragma once

#include <wx/gdicmn.h>

#include <memory>
#include <vector>

struct ComponentEntry;
struct CTextLink;
class CWindowBase;
class wxDateTime;
class wxMenu;
class wxString;
class wxVariant;

class CAppRequests
{
public:
    virtual ~CAppRequests() = default;

    /// Opens the editor of the item (the event editor for an event, else the task editor) and shows it;
    /// day, when given, is the day the item was picked on (an occurrence of a series).
    virtual void OpenEditor(ComponentEntry* entry, const wxDateTime* day) = 0;
    /// Opens the event editor for a new event on day (null: now) and shows it.
    virtual void NewEvent(const wxDateTime* day) = 0;
    /// Opens the task editor for a new task whose field presetField (TodoPresetField; 0 none) is preset to
    /// presetValue (null: none), and shows it.
    virtual void NewTask(int presetField, const wxVariant* presetValue) = 0;

    /// What the commands of an item's menu act on: the skin and the item whose settings they change, the
    /// items under the menu (empty: none) and, when given, the date under the menu (else it stays).
    virtual void SetMenuContext(const wxString& skin, const wxString& itemId, const std::vector<ComponentEntry*>& items,
                                const wxDateTime* date) = 0;
    /// Forgets the date the last item menu was opened for, so that a new event or task from the main menu
    /// that follows gets no preset day.
    virtual void ForgetMenuDate() = 0;
    /// A new, empty popup menu of the program's kind, for an item to fill.
    virtual std::unique_ptr<wxMenu> NewContextMenu() = 0;
    /// The main menu for a window (null: the full main menu, as the tray icon shows it) at a point in
    /// window pixels. Null: no menu.
    virtual std::unique_ptr<wxMenu> CreateMainMenu(CWindowBase* window, const wxPoint& point) = 0;

    /// Opens the link's target (a URL, a "mailto:" address or a file).
    virtual void OpenLink(const CTextLink* link) = 0;
    /// An editor saved an item into the store (the windows show it).
    virtual void Saved() = 0;
};
