// Skin windows: what the base skin makes of its window records. It has no description, so it makes no
// window; the builders override these. Defined with the builders because the skin layer below the
// windows cannot complete the window types that the results own.
#include "skin/Skin.h"
#include "windows/shell/WindowContainer.h"
#include "windows/shell/WindowTooltip.h"
#include "windows/special/WindowAlarm.h"

std::unique_ptr<CWindowContainer> CSkin::CreateWindow(const wxString&) { return nullptr; }
std::unique_ptr<CWindowTooltip> CSkin::CreateTooltip() { return nullptr; }
std::unique_ptr<CWindowAlarm> CSkin::CreateAlarm() { return nullptr; }
