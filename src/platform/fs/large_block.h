#pragma once
// Blocks of tens of megabytes (a run's sample rings, an archive built in memory) asked of the
// kernel in 2 MiB pages where it grants them: filling fresh memory page by page costs one fault
// per 4 KiB, which for a 40 MB block is most of the time of a save or an open.
//
// [x] advice for the whole 2 MiB pages inside a block of at least 4 MiB; smaller blocks, and
//     systems that refuse, keep ordinary pages (the advice changes speed, never contents)
// [x] reserving a vector's storage with that advice before anything is written to it
// [x] a block of its own for a file's bytes: from 2 MiB up it lies in whole 2 MiB pages, advised
//     before it is first touched (a file of a few megabytes read into it faults in a few pages
//     instead of a thousand)

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <vector>

namespace VykPlatform {

inline constexpr std::size_t kLargeBlockBytes = std::size_t{4} << 20;

void AdviseLargeBlock(void* data, std::size_t bytes);

// A block's storage goes back with std::free.
struct FreeBlock {
    void operator()(unsigned char* block) const { std::free(block); }
};
using Block = std::unique_ptr<unsigned char[], FreeBlock>;

// At least bytes (and at least one) of uninitialised storage, or null when there is not that
// much memory.
Block AllocateBlock(std::size_t bytes);

// Grows v's capacity to at least n elements; storage newly taken for a large block is advised
// before it is first touched.
template <class T>
void ReserveLargeBlock(std::vector<T>& v, std::size_t n) {
    if (v.capacity() >= n) {
        return;
    }
    v.reserve(n);
    AdviseLargeBlock(v.data() + v.size(), (v.capacity() - v.size()) * sizeof(T));
}

} // namespace VykPlatform
