// Dialogs: the popup menu, which keeps the tooltip window closed while it lives.
#include "dialogs/ContextMenu.h"
#include "windows/shell/WindowTooltip.h"

namespace
{
int g_openMenus = 0;
} // namespace

CContextMenu::CContextMenu()
{
    ++g_openMenus;
    CWindowTooltip::DisableAll();
}

CContextMenu::~CContextMenu()
{
    --g_openMenus;
    CWindowTooltip::EnableAll();
}

int CContextMenu::GetOpenCount() { return g_openMenus; }
