// Calendar data: encoding and decoding of stored passwords.
#include "data/PasswordEncoding.h"
#include "core/Util.h"
#include "platform/SystemRandom.h"

#include <cstring>
#include <utility>

const char STORED_PASSWORD_MARKER[] = "rs:";

namespace
{
constexpr size_t MARKER_LENGTH = 3;
constexpr size_t SALT_BYTES = 10;

/// Fills the salt. The salt is not secret, it only has to differ between encodings: should the
/// system's random source ever fail, the clock bytes RandomBytes falls back to serve as well.
void MakeSalt(unsigned char (&salt)[SALT_BYTES]) { Platform::RandomBytes(salt, sizeof salt); }

/// Appends bytes to a buffer; no bytes (perhaps from an empty buffer) append nothing.
void Append(wxMemoryBuffer& buffer, const void* data, size_t length)
{
    if (length) buffer.AppendData(data, length);
}

/// Makes a fresh salt, appends it to a copy of the key material, enciphers the bytes with that key
/// and returns the salt followed by the cipher text.
wxMemoryBuffer RC4EncryptSalted(const unsigned char* bytes, size_t length, const wxMemoryBuffer& material)
{
    unsigned char salt[SALT_BYTES];
    MakeSalt(salt);
    wxMemoryBuffer key;
    Append(key, material.GetData(), material.GetDataLen());
    key.AppendData(salt, sizeof salt);

    wxMemoryBuffer payload;
    payload.AppendData(salt, sizeof salt);
    Append(payload, bytes, length);
    RC4State state = RC4Setup(key);
    RC4Crypt(state, static_cast<unsigned char*>(payload.GetData()) + SALT_BYTES, length);
    return payload;
}

/// Appends the payload's salt (its first 10 bytes) to a copy of the key material and returns the
/// deciphered rest. A payload too short to hold a salt gives nothing.
wxMemoryBuffer RC4DecryptSalted(const wxMemoryBuffer& payload, const void* material, size_t materialLength)
{
    wxMemoryBuffer plain;
    if (payload.GetDataLen() < SALT_BYTES) return plain;
    const unsigned char* bytes = static_cast<const unsigned char*>(payload.GetData());
    wxMemoryBuffer key;
    Append(key, material, materialLength);
    key.AppendData(bytes, SALT_BYTES);

    const size_t length = payload.GetDataLen() - SALT_BYTES;
    Append(plain, bytes + SALT_BYTES, length);
    RC4State state = RC4Setup(key);
    RC4Crypt(state, static_cast<unsigned char*>(plain.GetData()), length);
    return plain;
}

/// The bytes up to the first zero byte as UTF-8 text; empty when they are not valid UTF-8.
wxString TextOf(const wxMemoryBuffer& bytes)
{
    if (bytes.GetDataLen() == 0) return wxString();
    const char* data = static_cast<const char*>(bytes.GetData());
    const void* zero = std::memchr(data, 0, bytes.GetDataLen());
    const size_t length = zero ? static_cast<size_t>(static_cast<const char*>(zero) - data) : bytes.GetDataLen();
    return wxString::FromUTF8(data, length);
}
} // namespace

RC4State RC4Setup(const wxMemoryBuffer& key)
{
    RC4State state;
    for (int k = 0; k < 256; ++k) state.s[k] = static_cast<uint8_t>(k);
    const uint8_t* bytes = static_cast<const uint8_t*>(key.GetData());
    const size_t length = key.GetDataLen();
    uint8_t j = 0;
    for (size_t k = 0; k < 256; ++k)
    {
        j = static_cast<uint8_t>(j + state.s[k] + (length ? bytes[k % length] : 0));
        std::swap(state.s[k], state.s[j]);
    }
    state.i = state.j = 0;
    return state;
}

void RC4Crypt(RC4State& state, unsigned char* bytes, size_t length)
{
    for (size_t k = 0; k < length; ++k)
    {
        state.i = static_cast<uint8_t>(state.i + 1);
        state.j = static_cast<uint8_t>(state.j + state.s[state.i]);
        std::swap(state.s[state.i], state.s[state.j]);
        bytes[k] ^= state.s[static_cast<uint8_t>(state.s[state.i] + state.s[state.j])];
    }
}

void EncodeStoredPassword(wxString& text, bool encipher)
{
    if (text.empty()) return;
    const wxScopedCharBuffer utf8 = text.utf8_str();
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(utf8.data());

    wxMemoryBuffer payload;
    if (encipher)
    {
        wxMemoryBuffer seed = CUtil::ReadRandomSeed();
        // Without a seed file one is made; should that fail the key is the salt alone.
        if (seed.IsEmpty()) seed = CUtil::CreateRandomSeed();
        payload = RC4EncryptSalted(bytes, utf8.length(), seed);
    }
    else
        Append(payload, bytes, utf8.length());
    text = wxString(STORED_PASSWORD_MARKER) + CUtil::EncodeBase64(payload);
}

void DecodeStoredPassword(wxString& text, bool enciphered)
{
    if (text.empty()) return;
    const bool current = text.StartsWith(STORED_PASSWORD_MARKER);
    const wxMemoryBuffer payload = CUtil::DecodeBase64(current ? text.Mid(MARKER_LENGTH) : text);
    if (!enciphered)
    {
        text = TextOf(payload);
        return;
    }
    if (current)
    {
        const wxMemoryBuffer seed = CUtil::ReadRandomSeed();
        text = TextOf(RC4DecryptSalted(payload, seed.GetData(), seed.GetDataLen()));
    }
    else
    {
        // Written by an earlier version: keyed with this computer's identifier.
        const wxMemoryBuffer& id = CUtil::GetMachineID();
        text = TextOf(RC4DecryptSalted(payload, id.GetData(), id.GetDataLen()));
    }
}
