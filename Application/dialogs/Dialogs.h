// Dialogs: the modeless top-level dialogs the core finds by window name and opens.
#pragma once

#include "dialogs/DialogAbout.h"
#include "dialogs/DialogEvent.h"
#include "dialogs/DialogManager.h"
#include "dialogs/DialogOptions.h"
#include "dialogs/DialogTodo.h"
