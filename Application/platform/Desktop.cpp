// Platform layer: the desktop opener (xdg-open) and the kernel's random bytes.
#include "platform/Desktop.h"

#include <wx/utils.h>

#include <sys/random.h>
#include <cerrno>

namespace Platform
{
bool OpenWithDesktop(const wxString& uri)
{
    const wxScopedCharBuffer target = uri.utf8_str();
    const char* argv[] = {"xdg-open", target.data(), nullptr};
    // Asynchronous: the toolkit reaps the child when it ends.
    return wxExecute(argv, wxEXEC_ASYNC) > 0;
}

bool GetRandomBytes(void* buffer, size_t size)
{
    auto* bytes = static_cast<unsigned char*>(buffer);
    size_t filled = 0;
    while (filled < size)
    {
        const ssize_t got = getrandom(bytes + filled, size - filled, 0);
        if (got < 0)
        {
            if (errno == EINTR) continue;
            return false;
        }
        filled += static_cast<size_t>(got);
    }
    return true;
}
} // namespace Platform
