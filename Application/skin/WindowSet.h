// Skin model: CWindowSet, the windows and skins built from the active skins.
#pragma once

#include <wx/string.h>
#include <map>
#include <vector>

class CSkin;
class CWindowContainer;
class CWindowTooltip;
class CWindowAlarm;

class CWindowSet
{
public:
    CWindowSet();
    /// Deletes the tooltip window, the alarm window, every skin window and every skin.
    ~CWindowSet();

    CWindowTooltip* Tooltip = nullptr;
    CWindowAlarm* Alarm = nullptr;
    /// Skin windows in creation order; a slot may be empty (null).
    std::vector<CWindowContainer*> Windows;
    /// Loaded skins by exact (case-sensitive) name.
    std::map<wxString, CSkin*> Skins;

    /// The loaded skin of that name, or null.
    CSkin* FindSkin(const wxString& name) const;
};
