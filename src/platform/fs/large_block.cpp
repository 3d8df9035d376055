/*
 * Obtains or marks large memory blocks so that the kernel may back them with 2 MiB pages; the
 * advice is optional, and its refusal is ignored.
 */
#include "platform/fs/large_block.h"

#include <cstdint>
#include <cstdlib>

#include <sys/mman.h>

namespace VykPlatform {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

} // namespace

void AdviseLargeBlock(void* data, std::size_t bytes) {
    if (data == nullptr || bytes < kLargeBlockBytes) {
        return;
    }
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    // The start rounds up and the end down, keeping the advice inside the block: 5 MiB starting at
    // address 1 MiB gives 2 to 6 MiB.
    const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (start + bytes) & ~(kHugePage - 1);
    if (last > first) {
        // A refusal (no transparent huge pages here) leaves ordinary pages: nothing to report.
        (void)madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
}

Block AllocateBlock(std::size_t bytes) {
    if (bytes < kHugePage)
        return Block(static_cast<unsigned char*>(std::malloc(bytes == 0 ? 1 : bytes)));
    // Without this check the rounding below could wrap round to a tiny size.
    if (bytes > SIZE_MAX - kHugePage)
        return Block();
    // aligned_alloc is given a multiple of its alignment: 3 MiB becomes 4 MiB.
    const std::size_t whole = (bytes + kHugePage - 1) & ~(kHugePage - 1);
    Block block(static_cast<unsigned char*>(std::aligned_alloc(kHugePage, whole)));
    if (block)
        (void)madvise(block.get(), whole, MADV_HUGEPAGE);  // refused: ordinary pages, same contents
    return block;
}

} // namespace VykPlatform
