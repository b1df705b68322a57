// Composition root: short ways for the application's own code to reach the objects the application
// object owns (its settings, its store, its control window).
#pragma once

#include "app/Sorvandine.h"

namespace AppAccess
{
inline CConfig* Config() { return wxGetApp().GetConfig(); }
inline CComponentStore* Store() { return wxGetApp().GetComponentStore(); }
inline CControlWindow* Control() { return wxGetApp().GetControlWindow(); }
} // namespace AppAccess
