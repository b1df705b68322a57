// Dialogs: the small custom controls that the dialog layouts create by class name (each registered with
// the toolkit's run-time class information in CustomControls.cpp).
#pragma once

#include "dialogs/BitmapPanel.h"
#include "dialogs/HoverButton.h"
#include "dialogs/HyperLink.h"

/// Adds the layout readers of the controls a layout makes by a class of its own (the hot-key field);
/// called once at start-up, after the toolkit's own readers.
void RegisterDialogControls();
