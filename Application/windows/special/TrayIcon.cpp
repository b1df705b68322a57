// Skin windows: the tray icon.
#include "windows/special/TrayIcon.h"
#include "windows/shell/AppRequests.h"
#include "windows/shell/SkinContext.h"
#include "windows/shell/WindowBase.h"
#include "windows/shell/WindowHost.h"
#include "windows/shell/WindowTooltip.h"
#include "core/Action.h"
#include "core/Commands.h"
#include "core/Config.h"
#include "core/Log.h"
#include "core/MenuIds.h"
#include "core/Util.h"
#include "skin/Element.h"
#include "skin/Skin.h"

#include <wx/menu.h>

namespace
{
/// The TooltipFormat that stands for the program's name and version.
const wxChar* const PROGRAM_TOOLTIP = wxS("Sorvandine");
/// The window whose skin variables hold the click actions.
const wxChar* const TRAY_WINDOW = wxS("TrayIcon");
/// Where on the icon the tray tip points.
const wxPoint TIP_POINT_ON_ICON(10, 5);
} // namespace

CTrayIcon::CTrayIcon(const CSkinContext& context)
    : m_Context(context),
      m_Icon(std::make_unique<Platform::CStatusIcon>(static_cast<Platform::CStatusIconListener&>(*this)))
{
    Bind(wxEVT_MENU, &CTrayIcon::OnMenu, this, ID_MENU_COMMANDS_FIRST, ID_MENU_COMMANDS_LAST);
    Bind(wxEVT_MENU, &CTrayIcon::OnMenu, this, ID_MENU_STOCK_FIRST, ID_MENU_STOCK_LAST);
}

CTrayIcon::~CTrayIcon() { RemoveIcon(); }

bool CTrayIcon::SetIcon(const wxBitmapBundle& icon, const wxString& tooltip)
{
    const wxBitmap bitmap = icon.GetBitmap(wxDefaultSize);
    if (!bitmap.IsOk()) return false;
    m_Picture = bitmap.ConvertToImage();
    m_Icon->Show(m_Picture, tooltip);
    return true;
}

bool CTrayIcon::RemoveIcon()
{
    const bool shown = m_Icon->IsShown();
    m_Icon->Hide();
    return shown;
}

void CTrayIcon::UpdateIcon(int day, bool)
{
    const CConfig* config = m_Context.Settings();
    if (config && !config->ShowTrayIcon)
    {
        if (IsInstalled()) RemoveIcon();
        return;
    }
    if (m_ElementName.empty() || !m_Skin)
    {
        LogInfo(wxS("CTrayIcon::UpdateIcon(): Unable to find the image \"%s\""), m_ElementName);
        return;
    }
    const wxString tooltip = GetTooltipText();
    auto* element = dynamic_cast<CElementBitmap*>(m_Skin->GetElement(m_ElementName));
    // A strip's frames count from 1, so frame n of the tray strip is day n.
    const wxImage* picture = element ? element->PictureOf(day) : nullptr;
    if (!picture) return;
    // Replaced in place: taking the icon out first would have the notification area embed it anew, and
    // until then it would have no place on the screen.
    SetIcon(wxBitmapBundle(wxBitmap(*picture)), tooltip);
}

wxString CTrayIcon::FormatTooltip(const wxString& format, const wxDateTime& now)
{
    if (format == PROGRAM_TOOLTIP)
        return wxString(PROGRAM_TOOLTIP) +
               wxString::Format(wxS(" v%i.%i"), SORVANDINE_VERSION_MAJOR, SORVANDINE_VERSION_MINOR) +
               wxString::Format(wxS(" b%i"), SORVANDINE_BUILD);
    if (format.empty()) return wxString();
    return now.Format(format);
}

wxString CTrayIcon::GetTooltipText() const
{
    const CConfig* config = m_Context.Settings();
    return FormatTooltip(config ? static_cast<wxString>(config->TooltipFormat) : wxString(PROGRAM_TOOLTIP),
                         CUtil::Now());
}

wxPoint CTrayIcon::GetIconPosition() const
{
    const CConfig* config = m_Context.Settings();
    if ((config && !config->ShowTrayIcon) || m_ElementName.empty() || !m_Skin) return wxPoint(-1, -1);
    const wxRect icon = m_Icon->GetGeometry();
    if (icon.IsEmpty()) return wxPoint(-1, -1);
    return icon.GetTopLeft() + TIP_POINT_ON_ICON;
}

// ---- Mouse --------------------------------------------------------------------------------------------

bool CTrayIcon::RunAction(const wxString& key) const
{
    const wxString skin = m_Skin ? m_Skin->GetName() : wxString();
    const wxString text = CConfig::GetVariable(skin, TRAY_WINDOW, key);
    if (text.empty()) return false;
    auto action = std::make_unique<CAction>();
    action->Name = text;
    wxCommandEvent run(wxEVT_CONTROL_COMMAND, ID_CMD_RUN_ACTION);
    run.SetClientData(action.get());
    if (m_Context.PostCommand(run)) action.release(); // the command's handler deletes it
    return true;
}

void CTrayIcon::OnLeftDown()
{
    if (RunAction(wxS("LeftClickAction"))) return;
    CWindowHost* host = m_Context.Host();
    if (!host) return;
    for (CWindowBase* window : host->GetSkinWindows())
        if (window->GetState() == WINDOW_STATE_SHOWN) window->GetImpl()->Raise(nullptr);
}

void CTrayIcon::OnRightDown()
{
    if (RunAction(wxS("RightClickAction"))) return;
    // The main menu opens on the release: its new event or task is for no day a calendar menu left behind.
    if (CAppRequests* requests = m_Context.Requests()) requests->ForgetMenuDate();
}

void CTrayIcon::OnLeftDClick()
{
    if (!RunAction(wxS("DoubleClickAction"))) RunAction(wxS("DoubleLeftClickAction"));
}

void CTrayIcon::OnRightDClick() { RunAction(wxS("DoubleRightClickAction")); }

void CTrayIcon::OnMouseMove(const wxPoint& screen)
{
    CWindowHost* host = m_Context.Host();
    CWindowTooltip* tooltip = host ? host->GetTooltipWindow() : nullptr;
    if (!tooltip) return;
    wxMouseEvent event(wxEVT_MOTION);
    event.SetPosition(screen);
    tooltip->OnMouseMove(nullptr, event);
}

void CTrayIcon::OnStatusIconPress(int button, bool doubleClick)
{
    if (button == 1)
        doubleClick ? OnLeftDClick() : OnLeftDown();
    else if (button == 3)
        doubleClick ? OnRightDClick() : OnRightDown();
}

void CTrayIcon::OnStatusIconRelease(int button)
{
    if (button != 3) return;
    std::unique_ptr<wxMenu> menu(CreatePopupMenu());
    if (menu) PopupMenu(menu.get());
}

void CTrayIcon::OnStatusIconMotion(const wxPoint& screen) { OnMouseMove(screen); }

// ---- Menu ---------------------------------------------------------------------------------------------

wxMenu* CTrayIcon::CreatePopupMenu()
{
    CAppRequests* requests = m_Context.Requests();
    // The toolkit takes the menu over and deletes it once it closes.
    return requests ? requests->CreateMainMenu(nullptr, wxPoint(0, 0)).release() : nullptr;
}

namespace
{
/// Makes handler receive the entries of the menu and of every submenu in it.
void SetMenuHandler(wxMenu* menu, wxEvtHandler* handler)
{
    menu->SetEventHandler(handler);
    for (wxMenuItem* item : menu->GetMenuItems())
        if (wxMenu* submenu = item->GetSubMenu()) SetMenuHandler(submenu, handler);
}
} // namespace

bool CTrayIcon::PopupMenu(wxMenu* menu)
{
    wxWindow* target = m_Context.CommandTarget();
    if (!menu || !target) return false;
    SetMenuHandler(menu, this);
    target->PopupMenu(menu);
    return true;
}

void CTrayIcon::OnMenu(wxCommandEvent& event) { m_Context.PostCommand(event); }
