// Skin windows: the windows a legacy INI skin makes, each from fresh clones of one of its item sets, and its
// tray picture (CSkinIniBuilder).
#include "windows/build/SkinIniBuilder.h"
#include "core/Config.h"
#include "core/Log.h"
#include "core/Util.h"
#include "windows/shell/Item.h"
#include "windows/items/ItemImage.h"
#include "windows/lists/ItemList.h"
#include "windows/lists/ItemCalendar.h"
#include "windows/items/ItemMonth.h"
#include "windows/items/ItemYear.h"
#include "windows/special/TrayIcon.h"
#include "windows/special/WindowAlarm.h"
#include "windows/shell/WindowContainer.h"
#include "windows/shell/WindowTooltip.h"

namespace
{
/// The alpha threshold of every window of a legacy skin.
constexpr int THRESHOLD = 64;
/// Where a tip opens from the pointer, and the space around its text (left, top, right, bottom).
const wxPoint TOOLTIP_OFFSET(10, 0);
const int TOOLTIP_MARGINS[] = {0, 0, 0, 10};

/// Appends a clone of every item of the set to the window, in order.
void AddClones(CWindowContainer* window, const std::vector<std::unique_ptr<CItem>>& items)
{
    for (const auto& item : items)
    {
        std::unique_ptr<CItem> clone = item->Clone();
        clone->SetWindow(window);
        window->AddItem(std::move(clone));
    }
}
} // namespace

std::unique_ptr<CWindowContainer> CSkinIniBuilder::CreateWindow(const wxString& windowId)
{
    wxString name;
    CUtil::SplitNameNumber(windowId, name, nullptr);
    if (name == wxS("Calendar"))
    {
        auto made = std::make_unique<CWindowContainer>(windowId, this);
        auto* window = made.get();
        window->SetConfiguredSize(m_CalendarWidth, m_CalendarHeight);
        window->SetThreshold(THRESHOLD);
        // Every instance shows the month its own value of the variable names.
        int showMonth = 0;
        bool absolute = false;
        CItemMonth::ParseShowMonth(GetVariable(windowId, wxS("Visible_month")), showMonth, absolute);
        const wxString shown = CItemMonth::ShowMonthToString(showMonth, absolute);
        for (const auto& item : m_Sets[SET_CALENDAR])
        {
            std::unique_ptr<CItem> clone = item->Clone();
            if (dynamic_cast<CItemCalendar*>(clone.get()) || dynamic_cast<CItemMonth*>(clone.get()) ||
                dynamic_cast<CItemYear*>(clone.get()))
                clone->Set(wxS("showmonth"), shown);
            clone->SetWindow(window);
            window->AddItem(std::move(clone));
        }
        return made;
    }
    const struct
    {
        const wxChar* name;
        const wxChar* widthVariable;
        ItemSet set;
    } lists[] = {{wxS("Event List"), wxS("Eventlist_width"), SET_EVENT_LIST},
                 {wxS("Todo List"), wxS("Todolist_width"), SET_TODO_LIST}};
    for (const auto& list : lists)
    {
        if (name != list.name) continue;
        long width = 0;
        if (!GetVariable(windowId, list.widthVariable).ToLong(&width)) width = 0;
        auto made = std::make_unique<CWindowContainer>(windowId, this);
        auto* window = made.get();
        window->SetConfiguredSize(static_cast<int>(width), -1);
        window->SetThreshold(THRESHOLD);
        AddClones(window, m_Sets[list.set]);
        return made;
    }
    LogWarning(wxS("Unable to create window \"%s\"."), windowId);
    return nullptr;
}

std::unique_ptr<CWindowAlarm> CSkinIniBuilder::CreateAlarm()
{
    auto made = std::make_unique<CWindowAlarm>(this);
    auto* window = made.get();
    window->SetConfiguredSize(-1, -1);
    window->SetThreshold(THRESHOLD);
    AddClones(window, m_Sets[SET_ALARM]);
    return made;
}

std::unique_ptr<CWindowTooltip> CSkinIniBuilder::CreateTooltip()
{
    // The tooltip is its background picture and its list, or nothing.
    if (m_Sets[SET_TOOLTIP].size() != 2) return nullptr;
    auto made = std::make_unique<CWindowTooltip>(this);
    auto* window = made.get();
    window->SetConfiguredSize(m_CalendarWidth, m_CalendarHeight);
    window->SetThreshold(THRESHOLD);
    window->SetOffset(TOOLTIP_OFFSET);
    window->SetTextMargins(wxArrayInt(std::begin(TOOLTIP_MARGINS), std::end(TOOLTIP_MARGINS)));
    // The background lies under the list; its frame follows the corner the tip opens at.
    // The set's first item is the background picture and its second the list (ConvertTooltip).
    std::unique_ptr<CItemImage> background(static_cast<CItemImage*>(m_Sets[SET_TOOLTIP][0]->Clone().release()));
    background->SetWindow(window);
    window->SetBackground(std::move(background));
    std::unique_ptr<CItemList> list(static_cast<CItemList*>(m_Sets[SET_TOOLTIP][1]->Clone().release()));
    const CConfig* config = window->Context().Settings();
    list->SetMaxWidth(config ? config->MaxTooltipWidth : -1);
    list->SetWindow(window);
    window->SetListItem(list.get());
    window->AddItem(std::move(list));
    return made;
}

void CSkinIniBuilder::SetupTrayIcon(CTrayIcon* trayIcon)
{
    if (!trayIcon) return;
    trayIcon->SetSkin(this);
    trayIcon->SetElementName(m_TrayElement);
}
