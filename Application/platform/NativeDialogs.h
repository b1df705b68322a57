// Platform layer: the native modal boxes of the toolkit (GTK message boxes), which run a loop of their own
// outside the toolkit's list of windows.
#pragma once

namespace Platform
{
/// Closes every native modal dialog box that waits for an answer, as the close button of its window would
/// (the code that showed it sees Cancel). For a request to end that comes while one is open.
void CloseNativeModalDialogs();
} // namespace Platform
