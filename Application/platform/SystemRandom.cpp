// Platform layer: the kernel's random source.
#include "platform/SystemRandom.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace
{
/// Reads from /dev/urandom; only reached on kernels without getrandom.
bool ReadUrandom(unsigned char* out, size_t size)
{
    const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < size)
    {
        const ssize_t n = read(fd, out + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    close(fd);
    return done == size;
}
} // namespace

namespace Platform
{
bool RandomBytes(void* buffer, size_t size)
{
    unsigned char* out = static_cast<unsigned char*>(buffer);
    size_t done = 0;
    while (done < size)
    {
        // Large requests may come back partly filled; an interrupted call is simply repeated.
        const ssize_t n = getrandom(out + done, size - done, 0);
        if (n < 0)
        {
            if (errno == EINTR) continue;
            if (errno == ENOSYS) return ReadUrandom(out + done, size - done);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}
} // namespace Platform
