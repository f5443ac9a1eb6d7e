// The free-space comparison made before extraction, and the sum it compares.
#include "extraction_record.h"
#include "free_space_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

constexpr std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();

// The size of each entry is added in 64 bits, and a sum past the largest value stays at the
// largest value.
TEST(FreeSpaceCheck, TheSumOfEntrySizesSaturatesInsteadOfWrapping)
{
    EXPECT_EQ(unfurler::add_entry_size(0, 0), 0u);
    EXPECT_EQ(unfurler::add_entry_size(3000000, 4096), 3004096u);
    // Past 4 GiB, in both builds.
    EXPECT_EQ(unfurler::add_entry_size(0xFFFFFFFFu, 2), 0x100000001u);
    // Adding 1 to largest - 1 reaches the limit exactly, so this sum is still exact.
    EXPECT_EQ(unfurler::add_entry_size(largest - 1, 1), largest);
    // A damaged directory's sizes must not wrap to a small total.
    EXPECT_EQ(unfurler::add_entry_size(largest - 1, 2), largest);
    EXPECT_EQ(unfurler::add_entry_size(largest, largest), largest);
}

TEST(FreeSpaceCheck, FailsOnlyWhenTheFilesNeedMoreThanIsFreeAndGivesBothFigures)
{
    // There is a shortfall only when the files need strictly more than is free, so equal figures
    // pass.
    EXPECT_FALSE(unfurler::free_space_shortfall("C:\\t", 0, 0));
    EXPECT_FALSE(unfurler::free_space_shortfall("C:\\t", 2097152, 2097152));
    EXPECT_FALSE(unfurler::free_space_shortfall("C:\\t", 1, largest));
    // The files need one byte more than is free, so this fails, and the message gives both byte
    // counts in decimal.
    const auto short_by_one = unfurler::free_space_shortfall("C:\\t", 2097153, 2097152);
    ASSERT_TRUE(short_by_one);
    EXPECT_EQ(*short_by_one,
              "Not enough free space to extract into C:\\t: the files need 2097153 bytes, the volume has 2097152 "
              "bytes free.");
    // A saturated total is printed as the largest 64-bit value.
    const auto huge = unfurler::free_space_shortfall("D:\\kit", largest, 5000000000u);
    ASSERT_TRUE(huge);
    EXPECT_EQ(*huge, "Not enough free space to extract into D:\\kit: the files need 18446744073709551615 bytes, the "
                     "volume has 5000000000 bytes free.");
}

TEST(KeptAsideName, ShowsItsOriginAndNumbersFurtherAttempts)
{
    // The first attempt adds the suffix with no number, and later attempts add a dash and the
    // attempt number.
    EXPECT_EQ(unfurler::kept_aside_name(L"C:\\t\\readme.txt", 1), L"C:\\t\\readme.txt.unfurler-kept");
    EXPECT_EQ(unfurler::kept_aside_name(L"C:\\t\\readme.txt", 2), L"C:\\t\\readme.txt.unfurler-kept-2");
    EXPECT_EQ(unfurler::kept_aside_name(L"C:\\t\\setup", 100), L"C:\\t\\setup.unfurler-kept-100");
}

}  // namespace
