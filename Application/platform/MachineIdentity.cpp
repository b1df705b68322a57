// Platform layer: the machine identifier from /sys/class/net and /etc/machine-id.
#include "platform/MachineIdentity.h"

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

namespace
{
// Builds a byte string that identifies the computer from small text files below a root folder.
// Network interfaces are tried first, and the machine id file is read only when they yield
// nothing. The readers and parsers report failure as an empty result, so a missing file, a
// malformed line or a rejected interface just moves the search on. Nothing is cached: each call
// reads the files again.
constexpr unsigned long ARPHRD_LOOPBACK_TYPE = 772; // "type" of a loopback interface
constexpr unsigned long IFF_LOOPBACK_FLAG = 0x8;    // loopback bit of "flags"
constexpr size_t HARDWARE_ADDRESS_BYTES = 6;

/// First line of a small text file, without surrounding white space; empty when unreadable.
std::string ReadLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    const size_t first = line.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::string();
    const size_t last = line.find_last_not_of(" \t\r\n");
    return line.substr(first, last - first + 1);
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/// "aa:bb:cc:dd:ee:ff" (any number of two-digit groups) as bytes; empty when malformed.
std::vector<unsigned char> ParseHardwareAddress(const std::string& text)
{
    std::vector<unsigned char> bytes;
    for (size_t i = 0; i < text.size(); i += 3)
    {
        // A lone digit at the end makes the whole text malformed: "aa:b" fails at i = 3, where no
        // second digit follows.
        if (i + 1 >= text.size()) return {};
        const int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) return {};
        if (i + 2 < text.size() && text[i + 2] != ':') return {};
        bytes.push_back(static_cast<unsigned char>(high * 16 + low));
    }
    return bytes;
}

bool IsLoopback(const std::string& interfaceFolder)
{
    const std::string type = ReadLine(interfaceFolder + "/type");
    if (!type.empty() && std::strtoul(type.c_str(), nullptr, 10) == ARPHRD_LOOPBACK_TYPE) return true;
    const std::string flags = ReadLine(interfaceFolder + "/flags");
    // Base 16 accepts the 0x prefix: "0x9" has bit 0x8 set and counts as loopback, "0x1003" does
    // not.
    return !flags.empty() && (std::strtoul(flags.c_str(), nullptr, 16) & IFF_LOOPBACK_FLAG) != 0;
}

std::vector<unsigned char> FirstInterfaceAddress(const std::string& netFolder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(netFolder.c_str()))
    {
        while (const dirent* entry = readdir(dir))
        {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
    }
    // readdir promises no order, so without the sort the same machine could yield different bytes
    // on different runs. Names compare as text: "eth10" comes before "eth2".
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
    {
        const std::string folder = netFolder + "/" + name;
        if (IsLoopback(folder)) continue;
        std::vector<unsigned char> address = ParseHardwareAddress(ReadLine(folder + "/address"));
        if (address.size() < HARDWARE_ADDRESS_BYTES) continue;
        // The zero test below sees only the bytes kept here, so a longer address that starts with
        // six zeros is skipped too.
        address.resize(HARDWARE_ADDRESS_BYTES);
        if (std::all_of(address.begin(), address.end(), [](unsigned char b) { return b == 0; })) continue;
        return address;
    }
    return {};
}

std::vector<unsigned char> MachineIdBytes(const std::string& path)
{
    const std::string text = ReadLine(path);
    // The exact length also keeps text[i + 1] in range below.
    if (text.size() != 32) return {};
    std::vector<unsigned char> bytes;
    for (size_t i = 0; i < text.size(); i += 2)
    {
        const int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) return {};
        bytes.push_back(static_cast<unsigned char>(high * 16 + low));
    }
    return bytes;
}
} // namespace

namespace Platform
{
std::vector<unsigned char> ReadMachineIdentifier(const wxString& root)
{
    std::string base(root.fn_str());
    // An empty root becomes "/"; testing for it first also keeps back() from being called on an
    // empty string.
    if (base.empty() || base.back() != '/') base += '/';
    std::vector<unsigned char> id = FirstInterfaceAddress(base + "sys/class/net");
    if (id.empty()) id = MachineIdBytes(base + "etc/machine-id");
    return id;
}
} // namespace Platform
