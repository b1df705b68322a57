// Platform layer: bytes from the operating system's random source, for key material and salts.
#pragma once

#include <cstddef>

namespace Platform
{
/// Fills the buffer with bytes from the kernel's random source (getrandom, else /dev/urandom).
/// False when neither could deliver every byte; the buffer content is then unspecified.
bool RandomBytes(void* buffer, size_t size);
} // namespace Platform
