// Task list plug-in: MD5 through OpenSSL's digest interface.
#include "Md5.h"

#include <openssl/evp.h>
#include <openssl/crypto.h>

wxString MD5Hex(const char* data, int length)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (length < 0 || (length > 0 && !data) ||
        EVP_Digest(data, static_cast<size_t>(length), digest, &size, EVP_md5(), nullptr) != 1 || size != 16)
        return wxString();
    static const char HEX[] = "0123456789ABCDEF";
    char text[33];
    for (unsigned int i = 0; i < 16; ++i)
    {
        text[2 * i] = HEX[digest[i] >> 4];
        text[2 * i + 1] = HEX[digest[i] & 0xF];
    }
    text[32] = '\0';
    // The digest of a signature is as secret as what it was made of until it is sent.
    OPENSSL_cleanse(digest, sizeof digest);
    return wxString::FromAscii(text);
}
