// Application core: the Base64 coder and the installation's random seed (key material for stored
// passwords). The machine identifier, the third piece of that key material, is in the window layer.
#include "core/Base64.h"
#include "core/ProgramPaths.h"
#include "core/Util.h"
#include "platform/FileAccess.h"
#include "platform/SystemRandom.h"

#include <wx/filefn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace
{
const char BASE64_ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const char SEED_FILE_NAME[] = "randomseed";
constexpr size_t SEED_BYTES = 4;

/// Serialises the seed file's readers and its creator within the process, so a reader never sees a
/// seed file that is still being written.
std::mutex g_seedLock;

/// The 6-bit value of a Base64 character ("=" counts as 0), or -1 outside the alphabet.
int Base64Value(char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    if (c == '=') return 0;
    return -1;
}

/// The 24 bits of one group of four characters.
unsigned long DecodeGroup(const char* group)
{
    const int first = Base64Value(group[0]);
    unsigned long bits = first < 0 ? 0 : static_cast<unsigned long>(first);
    for (int i = 1; i < 4; ++i)
    {
        const int value = Base64Value(group[i]);
        if (value >= 0) bits = (bits << 6) | static_cast<unsigned long>(value);
    }
    return bits;
}

wxString SeedFilePath() { return CProgramPaths::Get(PATH_CONFIG) + SEED_FILE_NAME; }

enum class SeedFile
{
    VALID,   ///< at least 4 bytes were read
    SHORT,   ///< the file opened but holds fewer than 4 bytes
    MISSING, ///< missing or unreadable
};

/// Reads the seed into seed (left empty unless VALID); the caller holds g_seedLock.
SeedFile ReadSeedLocked(wxMemoryBuffer& seed)
{
    FILE* file = std::fopen(SeedFilePath().fn_str(), "rb");
    if (!file) return SeedFile::MISSING;
    unsigned char bytes[SEED_BYTES];
    const bool complete = std::fread(bytes, 1, SEED_BYTES, file) == SEED_BYTES;
    std::fclose(file);
    if (!complete) return SeedFile::SHORT;
    seed.AppendData(bytes, SEED_BYTES);
    return SeedFile::VALID;
}
} // namespace

void Base64Encode(const unsigned char* data, int length, std::unique_ptr<char[]>& out)
{
    size_t size = 0;
    if (data)
        size =
            length == 0 ? std::strlen(reinterpret_cast<const char*>(data)) : static_cast<size_t>(std::max(length, 0));
    out.reset(new char[(size + 2) / 3 * 4 + 1]);
    char* text = out.get();
    for (size_t i = 0; i < size; i += 3)
    {
        const size_t left = size - i;
        const unsigned b1 = data[i], b2 = left > 1 ? data[i + 1] : 0, b3 = left > 2 ? data[i + 2] : 0;
        *text++ = BASE64_ALPHABET[b1 >> 2];
        *text++ = BASE64_ALPHABET[((b1 & 0x03) << 4) | (b2 >> 4)];
        *text++ = left > 1 ? BASE64_ALPHABET[((b2 & 0x0F) << 2) | (b3 >> 6)] : '=';
        *text++ = left > 2 ? BASE64_ALPHABET[b3 & 0x3F] : '=';
    }
    *text = '\0';
}

int Base64Decode(const char* text, std::unique_ptr<unsigned char[]>& out)
{
    out.reset();
    if (!text) return 0;
    const size_t dataLength = std::strcspn(text, "=");
    int padding = 0;
    if (text[dataLength] == '=') padding = text[dataLength + 1] == '=' ? 2 : 1;
    // Every group read lies within the data and its padding, so nothing beyond the text is read.
    const size_t groups = (dataLength + padding) / 4;
    if (groups < 1) return 0;
    const size_t length = groups * 3 - padding;

    out.reset(new unsigned char[length + 1]);
    unsigned char* bytes = out.get();
    for (size_t g = 0; g < groups; ++g)
    {
        const unsigned long bits = DecodeGroup(text + g * 4);
        const unsigned char group[3] = {static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 8),
                                        static_cast<unsigned char>(bits)};
        // The last group gives only the bytes its padding leaves.
        const size_t count = g + 1 < groups ? 3 : 3 - padding;
        std::memcpy(bytes + g * 3, group, count);
    }
    bytes[length] = 0;
    return static_cast<int>(length);
}

wxString CUtil::EncodeBase64(const wxMemoryBuffer& data)
{
    // Checked here: a length of 0 would make the coder measure the bytes as a text.
    if (data.GetDataLen() == 0) return wxString();
    std::unique_ptr<char[]> text;
    Base64Encode(static_cast<const unsigned char*>(data.GetData()), static_cast<int>(data.GetDataLen()), text);
    return wxString::FromAscii(text.get());
}

wxMemoryBuffer CUtil::DecodeBase64(const wxString& text)
{
    wxMemoryBuffer result;
    std::unique_ptr<unsigned char[]> bytes;
    const int length = Base64Decode(text.utf8_str().data(), bytes);
    if (length > 0) result.AppendData(bytes.get(), static_cast<size_t>(length));
    return result;
}

wxMemoryBuffer CUtil::ReadRandomSeed()
{
    std::lock_guard<std::mutex> lock(g_seedLock);
    wxMemoryBuffer seed;
    ReadSeedLocked(seed);
    return seed;
}

wxMemoryBuffer CUtil::CreateRandomSeed()
{
    std::lock_guard<std::mutex> lock(g_seedLock);
    unsigned char bytes[SEED_BYTES];
    if (!Platform::RandomBytes(bytes, sizeof bytes)) return wxMemoryBuffer();

    const wxString path = SeedFilePath();
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        switch (Platform::CreateNewPrivateFile(path, bytes, sizeof bytes))
        {
        case Platform::NewFileResult::CREATED:
        {
            wxMemoryBuffer seed;
            seed.AppendData(bytes, sizeof bytes);
            return seed;
        }
        case Platform::NewFileResult::ALREADY_EXISTS:
        {
            // Another caller (or another instance) made the seed first: that one is the seed. A file
            // too short to hold a seed carries no key material and is replaced.
            wxMemoryBuffer existing;
            if (ReadSeedLocked(existing) != SeedFile::SHORT || !wxRemoveFile(path)) return existing;
            break;
        }
        case Platform::NewFileResult::FAILED: return wxMemoryBuffer();
        }
    }
    return wxMemoryBuffer();
}
