// Skin windows: the container window.
#include "windows/WindowContainer.h"
#include "windows/Item.h"
#include "app/ControlWindow.h"
#include "core/Log.h"
#include "app/Sorvandine.h"

#include <wx/menu.h>

CWindowContainer::CWindowContainer(const wxString& id, const wxString& skinName) : CWindowBase(id, skinName)
{
    m_Impl->Bind(wxEVT_CONTEXT_MENU, &CWindowContainer::OnContextMenu, this);
    m_Impl->Bind(wxEVT_KEY_UP, &CWindowContainer::OnKeyUp, this);
}

CWindowContainer::~CWindowContainer()
{
    for (CItem* item : Items) delete item;
}

bool CWindowContainer::Layout()
{
    SORVANDINE_NOT_BUILT_YET();
    return true;
}

CItem* CWindowContainer::FindItem(const wxString& id) const
{
    for (CItem* item : Items)
        if (item && item->Id == id) return item;
    return nullptr;
}

bool CWindowContainer::SetEventHandler(int reference, int eventIndex, const wxString& data)
{
    if (eventIndex < 0 || eventIndex > MAX_WINDOW_EVENT)
    {
        LogError(wxS("The event id (%i) is larger than maximum (%i)"), eventIndex, MAX_WINDOW_EVENT);
        return false;
    }
    m_EventHandlers[eventIndex].reference = reference;
    m_EventHandlers[eventIndex].data = data;
    return true;
}

int CWindowContainer::GetEventHandler(int eventIndex) const
{
    return eventIndex >= 0 && eventIndex <= MAX_WINDOW_EVENT ? m_EventHandlers[eventIndex].reference : -1;
}

void CWindowContainer::OnContextMenu(wxContextMenuEvent& event)
{
    CControlWindow* control = wxGetApp().GetControlWindow();
    if (!control) return;
    const wxPoint point = m_Impl->ScreenToClient(event.GetPosition());
    wxMenu* menu = control->CreateMenu(this, point);
    if (!menu) return;
    menu->SetEventHandler(control);
    m_Impl->PopupMenu(menu, point);
    delete menu;
}

void CWindowContainer::OnKeyUp(wxKeyEvent& event)
{
    SORVANDINE_NOT_BUILT_YET();
    event.Skip();
}
