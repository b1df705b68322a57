// Platform layer: the kernel's random source, with the clock behind it.
#include "platform/SystemRandom.h"

#include <atomic>
#include <chrono>
#include <cstdint>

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

/// The kernel's bytes, or false when it could not deliver all of them.
bool KernelBytes(unsigned char* out, size_t size)
{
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

/// Bytes from the clock, mixed by splitmix64; the call counter keeps two calls within one clock tick
/// apart.
void ClockBytes(unsigned char* out, size_t size)
{
    static std::atomic<uint64_t> calls{0};
    uint64_t x =
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^ (calls.fetch_add(1) << 48);
    for (size_t i = 0; i < size; ++i)
    {
        x += 0x9E3779B97F4A7C15ull;
        uint64_t z = x;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        out[i] = static_cast<unsigned char>(z ^ (z >> 31));
    }
}
} // namespace

namespace Platform
{
bool RandomBytes(void* buffer, size_t size)
{
    auto* out = static_cast<unsigned char*>(buffer);
    if (KernelBytes(out, size)) return true;
    ClockBytes(out, size);
    return false;
}
} // namespace Platform
