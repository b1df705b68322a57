// Application core: the Base64 coder between byte blocks and text (RFC 4648 alphabet, "=" padding,
// no line breaks). Callers use CUtil::EncodeBase64 and CUtil::DecodeBase64; these are the coder.
#pragma once

#include <memory>

/// Encodes length bytes (length 0: the bytes are a NUL-terminated text, its length is used) into a
/// new NUL-terminated text in out. Null data or no bytes give an empty text.
void Base64Encode(const unsigned char* data, int length, std::unique_ptr<char[]>& out);

/// Decodes a NUL-terminated Base64 text. Returns the number of bytes; out receives them followed by
/// a NUL byte, or stays null when there are none. The data ends at the first "=" (one or two are
/// padding); characters outside the alphabet are not rejected: first in a group they count as 0,
/// later they are skipped. Characters after the last complete group are ignored.
int Base64Decode(const char* text, std::unique_ptr<unsigned char[]>& out);
