// Skin windows: the part of the skin manager that builds windows. The skin manager finds and reads
// skins; turning the active ones into a set of windows needs the windows, so it is defined here, above
// both, and the skin layer only declares it.
#include "skin/SkinManager.h"
#include "windows/WindowSet.h"
#include "core/Log.h"

CWindowSet* CSkinManager::LoadSkins(const CActiveWindowArray&)
{
    SORVANDINE_NOT_BUILT_YET();
    return new CWindowSet;
}
