// Platform layer: the program's one source of random bytes, for key material, salts and GUIDs.
#pragma once

#include <cstddef>

namespace Platform
{
/// Fills the buffer with bytes from the kernel's random source (getrandom, else /dev/urandom) and
/// gives true. When neither delivers every byte, the buffer is filled from the clock instead and the
/// result is false: those bytes still differ from call to call, but they are no key material. A
/// caller that needs secret bytes checks the result; one that only needs varying bytes (a salt, a
/// GUID) may take them either way.
bool RandomBytes(void* buffer, size_t size);
} // namespace Platform
