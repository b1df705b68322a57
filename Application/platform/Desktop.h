// Platform layer: handing files and addresses to the desktop (the user's default applications).
#pragma once

#include <wx/string.h>

namespace Platform
{
/// Starts "xdg-open uri" with an argument vector (never through a shell) and does not wait for it;
/// false when it could not be started. The caller decides which URIs are allowed.
bool OpenWithDesktop(const wxString& uri);
} // namespace Platform
