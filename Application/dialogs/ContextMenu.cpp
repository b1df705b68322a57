// Dialogs: the popup menu, which keeps the tooltip window closed while it lives.
#include "dialogs/ContextMenu.h"
#include "app/Sorvandine.h"
#include "windows/WindowSet.h"
#include "windows/WindowTooltip.h"

namespace
{
int g_openMenus = 0;

CWindowTooltip* Tooltip()
{
    CWindowSet* set = wxTheApp ? wxGetApp().GetWindowSet() : nullptr;
    return set ? set->Tooltip.get() : nullptr;
}
} // namespace

CContextMenu::CContextMenu()
{
    ++g_openMenus;
    if (CWindowTooltip* tip = Tooltip()) tip->Disable();
}

CContextMenu::~CContextMenu()
{
    --g_openMenus;
    if (CWindowTooltip* tip = Tooltip()) tip->Enable(false);
}

int CContextMenu::GetOpenCount() { return g_openMenus; }
