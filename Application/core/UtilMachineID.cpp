// Application core: the machine identifier, built once for the whole process.
#include "core/Util.h"
#include "platform/MachineIdentity.h"

#include <mutex>

namespace
{
/// Exists before any code runs (constant-initialised), so plug-in threads can take it at any time.
std::mutex g_machineIdLock;

/// Stands in for the identifier on a computer with neither a network interface nor a machine id.
/// Values stored with it must stay readable: never change these bytes.
const unsigned char FALLBACK_MACHINE_ID[8] = {0x5A, 0x76, 0x32, 0xC4, 0x17, 0x9E, 0x63, 0xB8};
} // namespace

const wxMemoryBuffer& CUtil::GetMachineID()
{
    static wxMemoryBuffer id;
    std::lock_guard<std::mutex> lock(g_machineIdLock);
    if (id.IsEmpty())
    {
        const std::vector<unsigned char> bytes = Platform::ReadMachineIdentifier();
        if (!bytes.empty())
            id.AppendData(bytes.data(), bytes.size());
        else
            id.AppendData(FALLBACK_MACHINE_ID, sizeof FALLBACK_MACHINE_ID);
    }
    return id;
}
