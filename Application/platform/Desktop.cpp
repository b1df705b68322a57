// Platform layer: the desktop opener (xdg-open).
#include "platform/Desktop.h"

#include <wx/utils.h>

namespace Platform
{
bool OpenWithDesktop(const wxString& uri)
{
    const wxScopedCharBuffer target = uri.utf8_str();
    const char* argv[] = {"xdg-open", target.data(), nullptr};
    // Asynchronous: the toolkit reaps the child when it ends.
    return wxExecute(argv, wxEXEC_ASYNC) > 0;
}
} // namespace Platform
