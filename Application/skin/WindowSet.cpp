// Skin model: the window set.
#include "skin/WindowSet.h"
#include "skin/Skin.h"
#include "windows/WindowContainer.h"
#include "windows/WindowTooltip.h"
#include "windows/WindowAlarm.h"

// Owns its windows and skins through raw pointers: the destructor deletes the windows before the
// skins, and FindSkin lends a pointer that stays the set's property.
CWindowSet::CWindowSet() = default;

CWindowSet::~CWindowSet()
{
    delete Tooltip;
    delete Alarm;
    for (CWindowContainer* window : Windows) delete window;
    for (auto& skin : Skins) delete skin.second;
}

CSkin* CWindowSet::FindSkin(const wxString& name) const
{
    auto found = Skins.find(name);
    return found == Skins.end() ? nullptr : found->second;
}
