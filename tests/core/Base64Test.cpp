// Tests of the Base64 coder: the RFC 4648 table both ways, the plain coder's text and NUL rules, and
// what malformed text decodes to.
#include "core/Base64.h"
#include "core/Util.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

TEST(Base64, EncodesAndDecodesTheStandardTable)
{
    struct Case
    {
        std::string bytes;
        const char* text;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xFB\xFF\xBF", 3), "+/+/"}, // the last two alphabet characters
        {std::string("\x00\x01\x00", 3), "AAEA"}, // zero bytes are data, not an end
        {std::string("\xFF\xFF\xFF\xFF", 4), "/////w=="},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CUtil::EncodeBase64(::Test::Buffer(c.bytes)), wxString(c.text));
        EXPECT_EQ(::Test::BytesOf(CUtil::DecodeBase64(c.text)), c.bytes);
    }
}

TEST(Base64, PlainEncoderMeasuresATextWhenGivenNoLength)
{
    std::unique_ptr<char[]> text;
    Base64Encode(reinterpret_cast<const unsigned char*>("foobar"), 0, text);
    EXPECT_STREQ(text.get(), "Zm9vYmFy");
    Base64Encode(reinterpret_cast<const unsigned char*>("foobar"), 4, text);
    EXPECT_STREQ(text.get(), "Zm9vYg==");
    Base64Encode(nullptr, 0, text);
    EXPECT_STREQ(text.get(), "");
}

TEST(Base64, PlainDecoderEndsItsBytesWithNulAndGivesNoBufferForNoBytes)
{
    std::unique_ptr<unsigned char[]> bytes;
    ASSERT_EQ(Base64Decode("Zm8=", bytes), 2);
    EXPECT_EQ(bytes[0], 'f');
    EXPECT_EQ(bytes[1], 'o');
    EXPECT_EQ(bytes[2], 0);

    EXPECT_EQ(Base64Decode("Zm8", bytes), 0);
    EXPECT_EQ(bytes, nullptr);
    EXPECT_EQ(Base64Decode(nullptr, bytes), 0);
    EXPECT_EQ(bytes, nullptr);
}

TEST(Base64, MalformedTextDecodesByItsGroupsAndNeverFails)
{
    struct Case
    {
        const char* text;
        std::string bytes;
    } cases[] = {
        {"QUJ", ""},                                      // shorter than one group
        {"Zg=", ""},                                      // two characters and one "=" are still no group
        {"QUJDREVGRw", "ABCDEF"},                         // characters after the last whole group are ignored
        {"QUJD=QUJD", "AB"},                              // the data ends at the first "="
        {"Q!JD", "\x01\x02\x43"},                         // invalid later in a group: skipped, no shift
        {"!UJD", "\x01\x42\x43"},                         // invalid first in a group: counts as 0
        {"QU\xC3\xA4JD", std::string("\x00\x04\x14", 3)}, // non-ASCII bytes are skipped like any invalid one
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(::Test::BytesOf(CUtil::DecodeBase64(wxString::FromUTF8(c.text))), c.bytes);
    }
}
