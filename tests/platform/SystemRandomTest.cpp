// Tests of the program's random source: every requested byte filled from the kernel, nothing beyond,
// and no two fills alike.
#include "platform/SystemRandom.h"

#include <gtest/gtest.h>

#include <bitset>
#include <vector>

TEST(SystemRandom, FillsExactlyTheRequestedBytesWithFreshValues)
{
    constexpr unsigned char GUARD = 0xA5;
    // The last size is above what one getrandom call delivers (32 MiB - 1): it takes a second call.
    for (size_t size : {size_t(0), size_t(1), size_t(16), size_t(256), size_t(1) << 20, (size_t(1) << 25) + 7})
    {
        SCOPED_TRACE(size);
        std::vector<unsigned char> first(size + 8, GUARD), second(size + 8, GUARD);
        ASSERT_TRUE(Platform::RandomBytes(first.data(), size));
        ASSERT_TRUE(Platform::RandomBytes(second.data(), size));
        for (size_t i = size; i < size + 8; ++i) EXPECT_EQ(first[i], GUARD) << "written past the end at " << i;
        if (size >= 16)
        {
            EXPECT_NE(first, second);
        }
        if (size >= 16384)
        {
            // Thousands of random bytes take every value, also at the end of a long request.
            std::bitset<256> seen;
            for (size_t i = size - 16384; i < size; ++i) seen.set(first[i]);
            EXPECT_EQ(seen.count(), 256u);
        }
    }
}
