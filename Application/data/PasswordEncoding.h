// Calendar data: the stored form of passwords and similar values kept in the settings: "rs:" followed
// by the Base64 text of a 10-byte salt and the RC4 cipher text of the value's UTF-8 bytes. The key is
// the installation's seed (CUtil::ReadRandomSeed) followed by the salt; values without the marker,
// written by earlier versions, are keyed with the machine identifier instead. The host functions
// Sorvandine_Encode and Sorvandine_Decode are these two functions.
#pragma once

#include <wx/buffer.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>

/// The prefix of every value written by EncodeStoredPassword.
extern const char STORED_PASSWORD_MARKER[]; // "rs:"

/// Replaces the text by its stored form: "rs:" + Base64 of (salt + RC4 cipher text) when encipher is
/// true, "rs:" + Base64 of the plain UTF-8 bytes when false. An empty text stays empty. Creates the
/// seed file when there is none yet. Safe from any thread.
void EncodeStoredPassword(wxString& text, bool encipher);

/// Replaces a stored form by the text it holds; the flag must be the one it was encoded with. An
/// empty text stays empty. A value that cannot be deciphered (wrong key material, damaged) gives
/// the wrongly deciphered bytes as text, or an empty text when they are not UTF-8 or too short to
/// hold a salt. Never creates the seed file. Safe from any thread.
void DecodeStoredPassword(wxString& text, bool enciphered);

/// The RC4 cipher state: the permutation and the indices of the output step.
struct RC4State
{
    uint8_t s[256];
    uint8_t i;
    uint8_t j;
};

/// The key-scheduling step of RC4 over the key bytes, taken cyclically.
RC4State RC4Setup(const wxMemoryBuffer& key);
/// Applies the key stream to the bytes in place (enciphering and deciphering are the same).
void RC4Crypt(RC4State& state, unsigned char* bytes, size_t length);
