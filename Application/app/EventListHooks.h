// Composition root: what the event list asks of the application (the event editor, the control
// window's menu context and the program's popup menu kind).
#pragma once

#include "windows/lists/ItemListEvent.h"

/// The hooks the application installs for the event lists.
EventListHooks MakeEventListHooks();
