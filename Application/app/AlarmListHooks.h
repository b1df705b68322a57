// Composition root: what the alarm list asks of the application (the item editors, the control window's
// menu context and the program's popup menu kind).
#pragma once

#include "windows/lists/ItemListAlarm.h"

/// The hooks the application installs for the alarm lists.
AlarmListHooks MakeAlarmListHooks();
