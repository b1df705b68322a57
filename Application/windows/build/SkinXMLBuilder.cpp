// Skin windows: the windows a skin.xml skin makes from its "window", "tooltip" and "alarm" nodes, and
// its tray picture (CSkinXMLBuilder).
#include "windows/build/SkinXMLBuilder.h"
#include "core/Action.h"
#include "core/Config.h"
#include "core/Log.h"
#include "core/Util.h"
#include "windows/items/ItemImage.h"
#include "windows/lists/ItemListAlarm.h"
#include "windows/lists/ItemListTooltip.h"
#include "windows/special/TrayIcon.h"
#include "windows/special/WindowAlarm.h"
#include "windows/shell/WindowContainer.h"
#include "windows/shell/WindowTooltip.h"

#include <memory>

namespace
{
/// What a window, tooltip or alarm node leaves unsaid.
const wxString NO_SIZE = wxS("-1");
const wxString DEFAULT_THRESHOLD = wxS("64");
const wxString NO_MARGINS = wxS("0,0,0,0");
/// The window's own update rate is kept when the node gives this one.
constexpr int KEEP_UPDATE_RATE = -1;

/// Comma-separated integers padded with 0 to four values (left, top, right, bottom).
wxArrayInt Margins(const wxString& text)
{
    wxArrayInt values = CUtil::StringToIntArray(text);
    while (values.size() < 4) values.Add(0);
    return values;
}

/// Whether the node has a row template child ("header" or "item"): only then does its window get a list.
bool HasRowTemplate(const wxXmlNode* node)
{
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE &&
            (child->GetName().IsSameAs(wxS("header"), false) || child->GetName().IsSameAs(wxS("item"), false)))
            return true;
    return false;
}

/// Places a list to fill its window less the margins (left, top, right, bottom).
void PlaceInMargins(CItem* list, const wxArrayInt& margins)
{
    list->Set(wxS("x1"), wxString::Format(wxS("%i"), margins[0]));
    list->Set(wxS("y1"), wxString::Format(wxS("%i"), margins[1]));
    list->Set(wxS("x2"), wxString::Format(wxS("%i"), -margins[2]));
    list->Set(wxS("y2"), wxString::Format(wxS("%i"), -margins[3]));
    list->Set(wxS("origin1"), wxS("TOP-LEFT"));
    list->Set(wxS("origin2"), wxS("BOTTOM-RIGHT"));
}
} // namespace

std::unique_ptr<CWindowContainer> CSkinXMLBuilder::CreateWindow(const wxString& windowId)
{
    // Variable references in the node resolve for this instance, and the scope ends on every way out.
    const CurrentWindow scope(*this, windowId);
    if (windowId.Contains(wxS("/")))
    {
        LogError(wxS("Window \"%s\" cannot be created because its name contains an illegal character."), windowId);
        return nullptr;
    }
    wxString base;
    CUtil::SplitNameNumber(windowId, base, nullptr);
    wxXmlNode* node = GetWindowNode(base);
    if (!node)
    {
        LogError(wxS("Unable to create a window with id \"%s\". The skin doesn't contain such."), windowId);
        return nullptr;
    }
    auto made = std::make_unique<CWindowContainer>(windowId, this);
    auto* window = made.get();
    window->SetConfiguredSize(CUtil::StringToInt(GetAttribute(node, wxS("w"), NO_SIZE)),
                              CUtil::StringToInt(GetAttribute(node, wxS("h"), NO_SIZE)));
    window->SetThreshold(CUtil::StringToInt(GetAttribute(node, wxS("threshold"), DEFAULT_THRESHOLD)));
    const wxString onCreate = GetAttribute(node, wxS("oncreate"), wxEmptyString);
    if (!onCreate.empty()) window->SetOnCreate(CUtil::ParseAction(onCreate));
    const int updateRate = CUtil::StringToInt(GetAttribute(node, wxS("updaterate"), NO_SIZE));
    if (updateRate != KEEP_UPDATE_RATE) window->SetUpdateRate(updateRate);
    ReadItems(window, nullptr, node->GetChildren(), nullptr);
    return made;
}

std::unique_ptr<CWindowTooltip> CSkinXMLBuilder::CreateTooltip()
{
    wxXmlNode* node = GetTooltipNode();
    if (!node) return nullptr;
    auto made = std::make_unique<CWindowTooltip>(this);
    auto* window = made.get();
    window->SetThreshold(CUtil::StringToInt(GetAttribute(node, wxS("threshold"), DEFAULT_THRESHOLD)));
    const wxArrayInt offset = CUtil::StringToIntArray(GetAttribute(node, wxS("offset"), wxS("0,0")));
    if (offset.size() == 2)
        window->SetOffset(wxPoint(offset[0], offset[1]));
    else
        LogWarning(wxS("Unable to parse the offset for the tooltip."));
    window->SetTextMargins(Margins(GetAttribute(node, wxS("textmargins"), NO_MARGINS)));
    // The list of the tip's lines fills the window less the text margins.
    auto list = std::make_unique<CItemListTooltip>(this, window);
    PlaceInMargins(list.get(), window->GetTextMargins());
    const CConfig* config = window->Context().Settings();
    list->SetMaxWidth(config ? config->MaxTooltipWidth : -1);
    wxArrayString templates;
    templates.Add(wxS("header")); // CItemListTooltip::TEMPLATE_HEADER
    templates.Add(wxS("item"));   // CItemListTooltip::TEMPLATE_ITEM
    ReadListTemplates(window, node, list.get(), templates, true);
    // The background picture lies under everything; its frame follows the corner the tip opens at.
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName().IsSameAs(wxS("background"), false))
        {
            auto background = std::make_unique<CItemImage>(this, window);
            if (ReadItemAttributes(window, child, background.get())) window->SetBackground(std::move(background));
            break;
        }
    // The window takes the list at its first row template; without one it gets none.
    if (HasRowTemplate(node))
    {
        window->SetListItem(list.get());
        ReadItems(window, nullptr, node->GetChildren(), std::move(list));
    }
    else
        ReadItems(window, nullptr, node->GetChildren(), nullptr);
    return made;
}

std::unique_ptr<CWindowAlarm> CSkinXMLBuilder::CreateAlarm()
{
    wxXmlNode* node = GetAlarmNode();
    if (!node)
    {
        LogError(wxS("Unable to create the alarm window. The skin doesn't contain such."));
        return nullptr;
    }
    auto made = std::make_unique<CWindowAlarm>(this);
    auto* window = made.get();
    window->SetConfiguredSize(CUtil::StringToInt(GetAttribute(node, wxS("w"), NO_SIZE)),
                              CUtil::StringToInt(GetAttribute(node, wxS("h"), NO_SIZE)));
    window->SetThreshold(CUtil::StringToInt(GetAttribute(node, wxS("threshold"), DEFAULT_THRESHOLD)));
    auto list = std::make_unique<CItemListAlarm>(this, window);
    // The alarm window keeps no margins of its own: they only place its list item.
    PlaceInMargins(list.get(), Margins(GetAttribute(node, wxS("textmargins"), NO_MARGINS)));
    const CConfig* config = window->Context().Settings();
    list->SetMaxWidth(config ? config->MaxAlarmWidth : -1);
    wxArrayString templates;
    templates.Add(wxS("header")); // CItemListAlarm::TEMPLATE_HEADER
    templates.Add(wxS("item"));   // CItemListAlarm::TEMPLATE_ITEM
    ReadListTemplates(window, node, list.get(), templates, false);
    // The window takes the list at its first row template; without one it gets none.
    if (HasRowTemplate(node))
        ReadItems(window, nullptr, node->GetChildren(), std::move(list));
    else
        ReadItems(window, nullptr, node->GetChildren(), nullptr);
    return made;
}

void CSkinXMLBuilder::SetupTrayIcon(CTrayIcon* trayIcon)
{
    if (!trayIcon) return;
    trayIcon->SetSkin(this);
    const wxXmlNode* node = GetTrayIconNode();
    trayIcon->SetElementName(node ? GetAttribute(node, wxS("element"), wxEmptyString) : CreateDefaultTrayIcon());
}
