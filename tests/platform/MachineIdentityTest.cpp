// Tests of the machine identifier: the first usable network interface by name, the machine id when
// there is none, and the process-wide identifier built once.
#include "platform/MachineIdentity.h"
#include "support/TestSupport.h"
#include "windows/shell/WindowImplWin32.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
// Checks how the machine identifier is chosen and that the process shares a single one. The first
// test has MakeTree build a small imitation of the system folders for each case and compares what
// ReadMachineIdentifier finds there. The second asks for the process-wide identifier from several
// threads at once and compares it with that of the real system.
struct Interface
{
    const char* name;
    const char* address; // null: no address file
    const char* type;    // "1" Ethernet, "772" loopback
};

/// Lays out root/sys/class/net/<name>/{address,type} and, when given, root/etc/machine-id.
void MakeTree(const ::Test::TempDir& root, const std::vector<Interface>& interfaces, const char* machineId)
{
    // Created even without interfaces, so those cases meet an empty folder rather than a missing
    // one.
    wxFileName::Mkdir(root / wxS("sys/class/net"), 0755, wxPATH_MKDIR_FULL);
    for (const Interface& i : interfaces)
    {
        const wxString folder = root / wxS("sys/class/net/") + i.name + wxS("/");
        ::Test::WriteFile(folder + wxS("type"), std::string(i.type) + "\n");
        // A null address leaves the file out, while an empty one writes a file with just a line
        // end. The cases use both, as tun0 and ppp0.
        if (i.address)
            ::Test::WriteFile(folder + wxS("address"), std::string(i.address) + "\n");
        else
            wxFileName::Mkdir(folder, 0755, wxPATH_MKDIR_FULL);
    }
    if (machineId) ::Test::WriteFile(root / wxS("etc/machine-id"), std::string(machineId) + "\n");
}
} // namespace

TEST(MachineIdentity, TakesTheFirstUsableInterfaceByNameElseTheMachineId)
{
    const char* MACHINE_ID = "0123456789abcdef0011223344556677";
    // The 32 hex digits of the machine id read in pairs: "01" gives 0x01, "23" gives 0x23, 16
    // bytes in all.
    const std::vector<unsigned char> MACHINE_ID_BYTES = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef,
                                                         0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77};
    // An empty expected list means that no identifier is found. In the first case enp3s0 sorts
    // before eth0, eth1 and wlp2s0, so its address ending in 03 wins although it is created third;
    // its capital letters check that hex digits are read in either case. In the third, bond0 is
    // all zeros, ppp0 is empty and tun0 has no file, which leaves wwan0.
    struct Case
    {
        const char* what;
        std::vector<Interface> interfaces;
        const char* machineId;
        std::vector<unsigned char> expected;
    } cases[] = {
        {"name order decides, not the order of creation",
         {{"wlp2s0", "aa:bb:cc:dd:ee:01", "1"},
          {"eth1", "aa:bb:cc:dd:ee:02", "1"},
          {"enp3s0", "AA:BB:CC:DD:EE:03", "1"},
          {"eth0", "aa:bb:cc:dd:ee:04", "1"}},
         MACHINE_ID,
         {0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0x03}},
        {"a loopback is skipped whatever its name",
         {{"a-loop", "00:00:00:00:00:01", "772"},
          {"lo", "00:00:00:00:00:00", "772"},
          {"wlan0", "12:34:56:78:9a:bc", "1"}},
         MACHINE_ID,
         {0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc}},
        {"interfaces without a usable address are skipped",
         {{"bond0", "00:00:00:00:00:00", "1"},
          {"ppp0", "", "512"},
          {"tun0", nullptr, "65534"},
          {"wwan0", "02:00:00:00:00:07", "1"}},
         MACHINE_ID,
         {0x02, 0x00, 0x00, 0x00, 0x00, 0x07}},
        {"a longer hardware address gives its first 6 bytes",
         {{"ib0", "80:00:02:08:fe:80:00:00:00:00", "32"}},
         MACHINE_ID,
         {0x80, 0x00, 0x02, 0x08, 0xfe, 0x80}},
        {"only a loopback: the machine id", {{"lo", "00:00:00:00:00:00", "772"}}, MACHINE_ID, MACHINE_ID_BYTES},
        {"no interfaces folder content and a malformed machine id", {}, "not-a-machine-id", {}},
        {"nothing at all", {}, nullptr, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ::Test::TempDir root;
        // Every case gets a new root, so no interface or machine id of an earlier one can be
        // found.
        MakeTree(root, c.interfaces, c.machineId);
        EXPECT_EQ(Platform::ReadMachineIdentifier(root.Path()), c.expected);
    }
}

TEST(MachineIdentity, TheProcessIdentifierIsBuiltOnceAndTheSameOnEveryThread)
{
    // Sized before the threads start, since each keeps a reference to its element and growth would
    // invalidate it. Each thread writes only its own element, so no lock is needed.
    std::vector<std::vector<unsigned char>> seen(8);
    std::vector<std::thread> threads;
    for (auto& bytes : seen)
        threads.emplace_back(
            [&bytes]
            {
                const wxMemoryBuffer& id = CWindowImplWin32::GetMachineID();
                const unsigned char* data = static_cast<const unsigned char*>(id.GetData());
                bytes.assign(data, data + id.GetDataLen());
            });
    // Joining comes before any result is read; until then the threads may still be writing.
    for (std::thread& thread : threads) thread.join();

    // This computer's identifier, or the built-in 8 bytes on one that has none.
    const std::vector<unsigned char> system = Platform::ReadMachineIdentifier();
    for (const auto& bytes : seen)
    {
        if (system.empty())
            EXPECT_EQ(bytes.size(), 8u);
        else
            EXPECT_EQ(bytes, system);
    }
    // Compares addresses, not contents: both calls must return the same object, which equal copies
    // would not satisfy.
    EXPECT_EQ(&CWindowImplWin32::GetMachineID(), &CWindowImplWin32::GetMachineID());
}
