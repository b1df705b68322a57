// Skin windows: the part of the skin manager that builds windows. The skin manager finds and reads
// skins; turning the active ones into a set of windows needs the windows, so it is defined here, above
// both, and the skin layer only declares it.
#include "skin/SkinManager.h"
#include "windows/WindowSet.h"

CWindowSet* CSkinManager::LoadSkins(const CActiveWindowArray&)
{
    // Skin loading arrives with the skin model; until then the program runs with no skin windows.
    return new CWindowSet;
}
