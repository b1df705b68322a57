// Skin windows: CWindowSet, the windows and skins built from the active skins. A refresh builds a new
// set and swaps it in whole, so nothing outlives the skins its windows were made from.
#pragma once

#include <wx/string.h>

#include <map>
#include <memory>
#include <vector>

class CSkin;
class CWindowContainer;
class CWindowTooltip;
class CWindowAlarm;

class CWindowSet
{
public:
    CWindowSet();
    /// Deletes the tooltip window, the alarm window, every skin window and then every skin. Whatever a
    /// window's destruction asks of the set finds the windows already gone taken out.
    ~CWindowSet();

    std::unique_ptr<CWindowTooltip> Tooltip;
    std::unique_ptr<CWindowAlarm> Alarm;
    /// Skin windows in creation order; a slot may be empty (null).
    std::vector<std::unique_ptr<CWindowContainer>> Windows;
    /// Every skin the set tried to load, by exact (case-sensitive) name; null marks one that failed, so
    /// that it is not tried again.
    std::map<wxString, std::unique_ptr<CSkin>> Skins;

    /// The loaded skin of that name, or null (also for one that failed).
    CSkin* FindSkin(const wxString& name) const;
    /// The skin windows in creation order (empty slots included), for callers that only look.
    std::vector<CWindowContainer*> GetWindows() const;
};
