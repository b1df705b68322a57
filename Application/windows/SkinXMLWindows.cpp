// Skin windows: the windows a skin.xml skin makes from its "window", "tooltip" and "alarm" nodes, and
// its tray picture. The reader lies below the windows, so these members of it are defined here.
#include "skin/SkinXML.h"
#include "core/Log.h"
#include "core/Util.h"
#include "windows/TrayIcon.h"
#include "windows/WindowAlarm.h"
#include "windows/WindowContainer.h"
#include "windows/WindowTooltip.h"

CWindowContainer* CSkinXML::CreateWindow(const wxString& windowId)
{
    SORVANDINE_NOT_BUILT_YET(); // the window's attributes and items
    const CurrentWindow scope(*this, windowId);
    if (windowId.Contains(wxS("/")))
    {
        LogError(wxS("Window \"%s\" cannot be created because its name contains an illegal character."), windowId);
        return nullptr;
    }
    wxString base;
    CUtil::SplitNameNumber(windowId, base, nullptr);
    if (!GetWindowNode(base))
    {
        LogError(wxS("Unable to create a window with id \"%s\". The skin doesn't contain such."), windowId);
        return nullptr;
    }
    return new CWindowContainer(windowId, GetName());
}

CWindowTooltip* CSkinXML::CreateTooltip()
{
    SORVANDINE_NOT_BUILT_YET(); // the node's attributes, list and items
    return GetTooltipNode() ? new CWindowTooltip : nullptr;
}

CWindowAlarm* CSkinXML::CreateAlarm()
{
    SORVANDINE_NOT_BUILT_YET(); // the node's attributes, list and items
    if (!GetAlarmNode())
    {
        LogError(wxS("Unable to create the alarm window. The skin doesn't contain such."));
        return nullptr;
    }
    return new CWindowAlarm;
}

void CSkinXML::SetupTrayIcon(CTrayIcon* trayIcon)
{
    if (!trayIcon) return;
    trayIcon->SetSkin(this);
    const wxXmlNode* node = GetTrayIconNode();
    trayIcon->SetElementName(node ? GetAttribute(node, wxS("element"), wxEmptyString) : CreateDefaultTrayIcon());
}
