// Skin windows: the window set.
#include "windows/build/WindowSet.h"
#include "skin/Skin.h"
#include "windows/special/WindowAlarm.h"
#include "windows/shell/WindowContainer.h"
#include "windows/shell/WindowTooltip.h"

CWindowSet::CWindowSet() = default;

CWindowSet::~CWindowSet()
{
    // Windows first: they draw with the skins' elements until they are gone. Each pointer is cleared
    // before its window goes (reset does so), and the skin windows leave the array before any of them
    // is deleted, so no item's destructor reaches a window being deleted through the set.
    Tooltip.reset();
    Alarm.reset();
    std::vector<std::unique_ptr<CWindowContainer>> windows;
    windows.swap(Windows);
    windows.clear();
    Skins.clear();
}

CSkin* CWindowSet::FindSkin(const wxString& name) const
{
    auto found = Skins.find(name);
    return found == Skins.end() ? nullptr : found->second.get();
}

std::vector<CWindowContainer*> CWindowSet::GetWindows() const
{
    std::vector<CWindowContainer*> windows;
    windows.reserve(Windows.size());
    for (const auto& window : Windows) windows.push_back(window.get());
    return windows;
}
