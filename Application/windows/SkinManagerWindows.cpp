// Skin windows: the part of the skin manager that builds windows. The skin manager finds and reads
// skins; turning the active ones into a set of windows needs the windows, so it is defined here, above
// both, and the skin layer only declares it.
#include "skin/SkinManager.h"
#include "skin/Skin.h"
#include "windows/WindowSet.h"
#include "core/ConfigRecords.h"
#include "core/Log.h"

#include <memory>
#include <set>

CWindowSet* CSkinManager::LoadSkins(const CActiveWindowArray& windows)
{
    // Not built yet: the fallback to a usable skin and the windows themselves. The skins the active
    // windows name are read (once each) with their elements and colours, so their scripts, variables
    // and elements are there.
    SORVANDINE_NOT_BUILT_YET();
    auto* set = new CWindowSet;
    std::set<wxString> failed;
    for (const CActiveWindow* window : windows)
    {
        if (!window) continue;
        const wxString& name = window->skin;
        if (set->Skins.count(name) || failed.count(name)) continue;
        std::unique_ptr<CSkin> skin(LoadSkin(name));
        if (!skin)
        {
            failed.insert(name);
            continue;
        }
        set->Skins[name] = std::move(skin);
    }
    return set;
}
