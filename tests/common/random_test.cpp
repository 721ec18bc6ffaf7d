#include <gtest/gtest.h>

#include "common/random.h"

namespace {

// The first draws from the start-up state are those of the classic portable rand() with seed 1.
constexpr int32_t fromSeedOne[] = {16838, 5758, 10113, 17515, 31051, 5627, 23010, 7419, 16212, 4086};

TEST(Random, StartsFromSeedOneAndReseedsToTheSameSequence)
{
    for (const int32_t expected : fromSeedOne)
        EXPECT_EQ(randomNext(), expected);
    randomSeed(1);
    for (const int32_t expected : fromSeedOne)
        EXPECT_EQ(randomNext(), expected);
}

TEST(Random, StaysWithinFifteenBitsOverTheWholeState)
{
    // Seed 0 and the largest seed wrap modulo 2^32; bit 31 never shows.
    randomSeed(0);
    EXPECT_EQ(randomNext(), 0);  // 12345 >> 16
    randomSeed(0xFFFFFFFFu);
    EXPECT_EQ(randomNext(), static_cast<int32_t>(((0xFFFFFFFFu * 1103515245u + 12345u) >> 16) & 0x7FFF));
    for (int i = 0; i < 100000; ++i) {
        const int32_t v = randomNext();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 32767);
    }
}

}  // namespace
