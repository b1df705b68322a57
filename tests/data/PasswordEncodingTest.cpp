// Tests of the stored form of passwords: RC4 against published vectors, round trips with and
// without encipherment, a stored form made outside the program, the older form keyed with the
// machine identifier, the seed file's life, and damaged values.
#include "core/Util.h"
#include "data/PasswordEncoding.h"
#include "support/TestSupport.h"
#include "windows/shell/WindowImplWin32.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <string>
#include <vector>

namespace
{
std::string Hex(const unsigned char* bytes, size_t length)
{
    static const char DIGITS[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < length; ++i)
    {
        text += DIGITS[bytes[i] >> 4];
        text += DIGITS[bytes[i] & 15];
    }
    return text;
}

wxString Encoded(const wxString& text, bool encipher)
{
    wxString value = text;
    EncodeStoredPassword(value, encipher);
    return value;
}

wxString Decoded(const wxString& value, bool enciphered)
{
    wxString text = value;
    DecodeStoredPassword(text, enciphered);
    return text;
}

/// The configuration folder with a seed file of the given bytes (none when empty).
class StoredPassword : public ::testing::Test
{
protected:
    wxString SeedPath() const { return m_Dir / wxS("randomseed"); }
    void WriteSeed(const std::string& bytes) { ::Test::WriteFile(SeedPath(), bytes); }

    ::Test::TempDir m_Dir;
    ::Test::ScopedConfigFolder m_Folder{m_Dir.Path()};
};
} // namespace

TEST(RC4, MatchesPublishedVectors)
{
    struct Case
    {
        std::string key;
        std::string plain;
        const char* cipher;
    } cases[] = {
        {"Key", "Plaintext", "BBF316E8D940AF0AD3"},
        {"Wiki", "pedia", "1021BF0420"},
        {"Secret", "Attack at dawn", "45A01F645FC35B383552544B9BF5"},
        // RFC 6229, 40-bit key 0x0102030405: the key stream at offsets 0 and 16.
        {std::string("\x01\x02\x03\x04\x05"), std::string(32, '\0'),
         "B2396305F03DC027CCC3524A0A1118A86982944F18FC82D589C403A47A0D0919"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cipher);
        std::string bytes = c.plain;
        RC4State state = RC4Setup(::Test::Buffer(c.key));
        RC4Crypt(state, reinterpret_cast<unsigned char*>(&bytes[0]), bytes.size());
        EXPECT_EQ(Hex(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()), c.cipher);

        // Deciphering is the same operation with a fresh state.
        state = RC4Setup(::Test::Buffer(c.key));
        RC4Crypt(state, reinterpret_cast<unsigned char*>(&bytes[0]), bytes.size());
        EXPECT_EQ(bytes, c.plain);
    }
}

TEST_F(StoredPassword, RoundTripsWithTheMarkerAndTheExpectedPayloadLength)
{
    const wxString texts[] = {
        wxS("a"),
        wxS("correct horse battery staple"),
        wxString::FromUTF8("P\xC3\xA4sswo\xCC\x88rd \xE2\x82\xAC"),      // accents, combining mark, euro
        wxString::FromUTF8("\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x94\x91"), // CJK and a 4-byte character
        wxString(300, wxUniChar('z')),
    };
    for (const wxString& text : texts)
        for (const bool encipher : {true, false})
        {
            SCOPED_TRACE(std::string(text.utf8_str()) + (encipher ? " enciphered" : " plain"));
            const wxString value = Encoded(text, encipher);
            ASSERT_TRUE(value.StartsWith(wxS("rs:")));
            const wxMemoryBuffer payload = CUtil::DecodeBase64(value.Mid(3));
            const std::string utf8(text.utf8_str());
            if (encipher)
            {
                EXPECT_EQ(payload.GetDataLen(), utf8.size() + 10);
                // The text is not readable (a short text could turn up in random bytes by chance).
                if (utf8.size() >= 8)
                {
                    EXPECT_EQ(::Test::BytesOf(payload).find(utf8), std::string::npos);
                }
            }
            else
                EXPECT_EQ(::Test::BytesOf(payload), utf8);
            EXPECT_EQ(Decoded(value, encipher), text);
        }
}

TEST_F(StoredPassword, AnEmptyTextStaysEmpty)
{
    for (const bool flag : {true, false})
    {
        EXPECT_EQ(Encoded(wxString(), flag), wxString());
        EXPECT_EQ(Decoded(wxString(), flag), wxString());
    }
    EXPECT_FALSE(wxFileExists(SeedPath()));
}

TEST_F(StoredPassword, DecodesAFormMadeOutsideTheProgram)
{
    // Seed 01 02 03 04, salt 10 11 ... 19, text "Pässwörd €": RC4 keyed with seed + salt.
    WriteSeed("\x01\x02\x03\x04");
    EXPECT_EQ(Decoded(wxS("rs:EBESExQVFhcYGdkD3SjkU8ElS+Udc8IK"), true),
              wxString::FromUTF8("P\xC3\xA4ssw\xC3\xB6rd \xE2\x82\xAC"));
}

TEST_F(StoredPassword, AValueWithoutTheMarkerIsKeyedWithTheMachineIdentifier)
{
    // The form earlier versions wrote: Base64 of salt + RC4 (key: machine identifier + salt).
    const std::string salt = "\x21\x22\x23\x24\x25\x26\x27\x28\x29\x2A";
    const wxMemoryBuffer& id = CWindowImplWin32::GetMachineID();
    wxMemoryBuffer key;
    key.AppendData(id.GetData(), id.GetDataLen());
    key.AppendData(salt.data(), salt.size());
    std::string cipher = "old secret";
    RC4State state = RC4Setup(key);
    RC4Crypt(state, reinterpret_cast<unsigned char*>(&cipher[0]), cipher.size());
    const wxString value = CUtil::EncodeBase64(::Test::Buffer(salt + cipher));

    WriteSeed("\x01\x02\x03\x04"); // present, but not the key of this form
    EXPECT_EQ(Decoded(value, true), wxS("old secret"));
    EXPECT_NE(Decoded(wxS("rs:") + value, true), wxS("old secret"));
}

TEST_F(StoredPassword, TheFirstEncodingCreatesTheSeedAndLaterOnesReuseIt)
{
    Decoded(wxS("rs:EBESExQVFhcYGdkD3SjkU8ElS+Udc8IK"), true);
    EXPECT_FALSE(wxFileExists(SeedPath())) << "decoding must never create the seed";

    const wxString first = Encoded(wxS("secret"), true);
    const std::string seed = ::Test::ReadFile(SeedPath());
    ASSERT_EQ(seed.size(), 4u);
    const wxString second = Encoded(wxS("secret"), true);
    EXPECT_EQ(::Test::ReadFile(SeedPath()), seed);

    // Each encoding has its own salt, and every stored form decodes.
    EXPECT_NE(first, second);
    EXPECT_EQ(Decoded(first, true), wxS("secret"));
    EXPECT_EQ(Decoded(second, true), wxS("secret"));
}

TEST_F(StoredPassword, WithoutItsSeedAValueDoesNotDecodeToTheText)
{
    const wxString value = Encoded(wxS("secret"), true);
    ASSERT_TRUE(wxRemoveFile(SeedPath()));
    EXPECT_NE(Decoded(value, true), wxS("secret"));
    WriteSeed("\xFF\xFF\xFF\xFF");
    EXPECT_NE(Decoded(value, true), wxS("secret"));
}

TEST_F(StoredPassword, DamagedValuesGiveEmptyOrTruncatedTextWithoutOverreading)
{
    WriteSeed("\x01\x02\x03\x04");
    struct Case
    {
        const char* what;
        wxString value;
        bool enciphered;
        wxString expected;
    } cases[] = {
        {"payload shorter than a salt", wxS("rs:") + CUtil::EncodeBase64(::Test::Buffer("\x01\x02\x03\x04\x05")), true,
         wxString()},
        {"salt only", wxS("rs:") + CUtil::EncodeBase64(::Test::Buffer(std::string(10, 'x'))), true, wxString()},
        {"less than one Base64 group", wxS("rs:QUJ"), true, wxString()},
        {"marker only", wxS("rs:"), true, wxString()},
        {"not UTF-8", wxS("rs:") + CUtil::EncodeBase64(::Test::Buffer("\xFF\xFE\xFD")), false, wxString()},
        {"a zero byte ends the text", wxS("rs:") + CUtil::EncodeBase64(::Test::Buffer(std::string("ab\0cd", 5))), false,
         wxS("ab")},
        {"marker in another case is no marker", wxS("RS:") + CUtil::EncodeBase64(::Test::Buffer("abc")), false,
         wxString()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Decoded(c.value, c.enciphered), c.expected);
    }
}
