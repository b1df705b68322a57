// Skin windows: what the base skin makes of its window records. It has no description, so it makes no
// window; the readers that have one override these. Defined beside the windows, which the skin layer
// below them does not see whole.
#include "skin/Skin.h"
#include "windows/WindowAlarm.h"
#include "windows/WindowContainer.h"
#include "windows/WindowTooltip.h"

std::unique_ptr<CWindowContainer> CSkin::CreateWindow(const wxString&) { return nullptr; }
std::unique_ptr<CWindowTooltip> CSkin::CreateTooltip() { return nullptr; }
std::unique_ptr<CWindowAlarm> CSkin::CreateAlarm() { return nullptr; }
