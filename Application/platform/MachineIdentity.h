// Platform layer: the bytes that identify this computer (key material for values stored by earlier
// versions of the program).
#pragma once

#include <wx/string.h>

#include <vector>

namespace Platform
{
/// The hardware address (6 bytes) of the first network interface, by name order, that is not a
/// loopback and has an address of at least 6 bytes that is not all zero; else the 16 bytes of
/// the machine id ("etc/machine-id", 32 hexadecimal digits); else nothing. Both are looked up
/// below the given root folder ("/" on a running system, a fixture folder in tests).
std::vector<unsigned char> ReadMachineIdentifier(const wxString& root = wxS("/"));
} // namespace Platform
