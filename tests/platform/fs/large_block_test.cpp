// Blocks for files' bytes: every size gets storage it can fill, or none at all.
#include "platform/fs/large_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

// Around the 2 MiB page the block is rounded to: each block takes its whole size, first and
// last byte, and a block of a page or more starts on a page.
TEST(LargeBlock, EverySizeIsStorageOfThatSize) {
    constexpr std::size_t kPage = std::size_t{2} << 20;
    for (std::size_t bytes : {std::size_t{0}, std::size_t{1}, kPage - 1, kPage, kPage + 1, 3 * kPage + 12345}) {
        SCOPED_TRACE(bytes);
        VykPlatform::Block block = VykPlatform::AllocateBlock(bytes);
        ASSERT_NE(block, nullptr);
        const std::size_t filled = bytes == 0 ? 1 : bytes;
        std::memset(block.get(), 0xA5, filled);
        EXPECT_EQ(block[0], 0xA5);
        EXPECT_EQ(block[filled - 1], 0xA5);
        if (bytes >= kPage)
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.get()) % kPage, 0u);
    }
}

// A size no memory holds (a damaged file's count) gives no block, rather than a rounded-down
// one that a read would overrun.
TEST(LargeBlock, ASizeBeyondMemoryGivesNoBlock) {
    EXPECT_EQ(VykPlatform::AllocateBlock(SIZE_MAX), nullptr);
    EXPECT_EQ(VykPlatform::AllocateBlock(SIZE_MAX - 100), nullptr);
}

} // namespace
