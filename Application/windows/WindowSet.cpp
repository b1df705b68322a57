// Skin windows: the window set.
#include "windows/WindowSet.h"
#include "skin/Skin.h"
#include "windows/WindowAlarm.h"
#include "windows/WindowContainer.h"
#include "windows/WindowTooltip.h"

CWindowSet::CWindowSet() = default;

CWindowSet::~CWindowSet()
{
    // Windows first: they draw with the skins' elements until they are gone.
    Tooltip.reset();
    Alarm.reset();
    Windows.clear();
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
