// Composition root: the application's answers to what the skin windows and editors ask of it.
#include "app/ApplicationRequests.h"

#include "app/ControlWindow.h"
#include "app/Sorvandine.h"
#include "core/Util.h"
#include "data/ComponentStore.h"
#include "dialogs/ContextMenu.h"
#include "dialogs/Dialogs.h"

#include <wx/frame.h>

#include <libical/ical.h>

void CApplicationRequests::ShowEditor(wxFrame* editor)
{
    if (!editor) return; // refused (a read-only item): the user has been told
    editor->Show();
    editor->Raise();
}

void CApplicationRequests::OpenEditor(ComponentEntry* entry, const wxDateTime* day)
{
    // Whatever is not an event (a task, in the lists that show both) opens in the task editor.
    const bool task = entry && entry->component && icalcomponent_isa(entry->component) != ICAL_VEVENT_COMPONENT;
    const CSkinContext& context = m_App.GetSkinContext();
    ShowEditor(task ? static_cast<wxFrame*>(CDialogTodo::Create(context, entry, 0, nullptr))
                    : CDialogEvent::Create(context, entry, day));
}

void CApplicationRequests::NewEvent(const wxDateTime* day)
{
    ShowEditor(CDialogEvent::Create(m_App.GetSkinContext(), nullptr, day));
}

void CApplicationRequests::NewTask(int presetField, const wxVariant* presetValue)
{
    ShowEditor(CDialogTodo::Create(m_App.GetSkinContext(), nullptr, presetField, presetValue));
}

void CApplicationRequests::SetMenuContext(const wxString& skin, const wxString& itemId,
                                          const std::vector<ComponentEntry*>& items, const wxDateTime* date)
{
    CControlWindow* control = m_App.GetControlWindow();
    if (!control) return;
    control->MenuSkin = skin;
    control->MenuWindow = itemId;
    control->MenuItems = items;
    if (date) control->MenuDate = *date;
}

void CApplicationRequests::ForgetMenuDate()
{
    if (CControlWindow* control = m_App.GetControlWindow()) control->MenuDate = wxDateTime();
}

wxMenu* CApplicationRequests::NewContextMenu() { return new CContextMenu; }

wxMenu* CApplicationRequests::CreateMainMenu(CWindowBase* window, const wxPoint& point)
{
    CControlWindow* control = m_App.GetControlWindow();
    return control ? control->CreateMenu(window, point) : nullptr;
}

void CApplicationRequests::OpenLink(const CTextLink* link) { CUtil::OpenLink(link); }

void CApplicationRequests::Saved() { m_App.Redraw(false); }
