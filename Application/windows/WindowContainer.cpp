// Skin windows: the container window.
#include "windows/WindowContainer.h"
#include "windows/Item.h"
#include "core/Action.h"
#include "core/Commands.h"
#include "core/Config.h"
#include "core/Log.h"
#include "windows/MenuSource.h"

#include <wx/menu.h>

namespace
{
/// Follows the window id in the native window's title.
const wxString WINDOW_TITLE_SUFFIX = wxS(" .:. Sorvandine2");
} // namespace

// Connects a skin window's native events to its items, its script handlers and the shared menu
// source. The constructor binds the context-menu and key-up handlers and titles the native window
// with the id unless the configuration turns names off. Script handlers sit in a fixed table
// indexed by event number, which setter and getter both range-check.
CWindowContainer::CWindowContainer(const wxString& id, const wxString& skinName) : CWindowBase(id, skinName)
{
    Bind(wxEVT_CONTEXT_MENU, &CWindowContainer::OnContextMenu, this);
    Bind(wxEVT_KEY_UP, &CWindowContainer::OnKeyUp, this);
    const CConfig* config = CConfig::Get();
    if (!config || config->UseWindowNames.Get(skinName, id)) m_Impl->SetTitle(id + WINDOW_TITLE_SUFFIX);
}

CWindowContainer::~CWindowContainer() = default;

bool CWindowContainer::Layout()
{
    SORVANDINE_NOT_BUILT_YET();
    return true;
}

CItem* CWindowContainer::FindItem(const wxString& id) const
{
    // Empty slots are skipped, and the first match in drawing order wins when ids repeat.
    for (const auto& item : Items)
        if (item && item->Id == id) return item.get();
    return nullptr;
}

bool CWindowContainer::SetEventHandler(int reference, int eventIndex, const wxString& data)
{
    // The table has MAX_WINDOW_EVENT + 1 slots, so 12 is the last valid index and 13 is refused
    // with nothing stored.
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
    // An index out of range gives the same -1 as a slot never set, so callers need one test for
    // both.
    return eventIndex >= 0 && eventIndex <= MAX_WINDOW_EVENT ? m_EventHandlers[eventIndex].reference : -1;
}

void CWindowContainer::OnContextMenu(wxContextMenuEvent& event)
{
    CMenuSource* source = CMenuSource::Get();
    if (!source) return;
    // The menu source gets the point relative to this window; the popup below converts the same
    // screen point again, relative to the control window.
    const wxPoint point = m_Impl->ScreenToClient(event.GetPosition());
    std::unique_ptr<wxMenu> menu(source->CreateMenu(this, point));
    if (!menu) return;
    // Its commands go where every command goes; the hidden control window shows it (a menu needs a
    // toolkit window, which the skin window is not).
    wxWindow* target = CCommandTarget::Get();
    if (!target) return;
    menu->SetEventHandler(target->GetEventHandler());
    // PopupMenu returns once the menu is closed, so the local owner keeps it alive long enough.
    target->PopupMenu(menu.get(), target->ScreenToClient(event.GetPosition()));
}

void CWindowContainer::OnKeyUp(wxKeyEvent& event)
{
    SORVANDINE_NOT_BUILT_YET();
    event.Skip();
}
