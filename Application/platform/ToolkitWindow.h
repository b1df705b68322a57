// Platform layer: what the toolkit's own windows need of GTK directly.
#pragma once

class wxWindow;

namespace Platform
{
/// Gives a window that was never shown its native window on the display, without showing it. A popup
/// menu needs a realized parent: GTK shows nothing for a menu of a window that has none yet. Nothing
/// for null or a window realized already.
void RealizeHidden(wxWindow* window);
} // namespace Platform
