// Platform layer: exclusive creation of small private files.
#include "platform/FileAccess.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform
{
NewFileResult CreateNewPrivateFile(const wxString& path, const void* data, size_t size)
{
    const wxCharBuffer name = path.fn_str();
    const int fd = open(name.data(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return errno == EEXIST ? NewFileResult::ALREADY_EXISTS : NewFileResult::FAILED;

    // The mode given to open is reduced by the umask; the owner's bits must hold whatever it is.
    bool ok = fchmod(fd, 0600) == 0;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    size_t done = 0;
    while (ok && done < size)
    {
        const ssize_t n = write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += static_cast<size_t>(n);
    }
    if (ok) ok = fsync(fd) == 0;
    if (close(fd) != 0) ok = false;
    if (!ok)
    {
        unlink(name.data());
        return NewFileResult::FAILED;
    }
    return NewFileResult::CREATED;
}
} // namespace Platform
