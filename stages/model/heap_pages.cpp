#include "model/heap_pages.h"

#include <cstdlib> // defines __GLIBC__ with the C library's other headers

// Not under a sanitizer, whose allocator would mark the whole reserve as in use.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#define ORV_GLIBC_HEAP 1
#include <cstdint>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace orv::model {

#if defined(ORV_GLIBC_HEAP)

namespace {

constexpr std::uintptr_t kLargePage = 2 << 20;
// Address space set aside for the heap at once, tried from the largest down: a system that
// refuses it (strict overcommit, a data size limit) gets a smaller one, or none.
constexpr std::size_t kLargestReserve = std::size_t{1} << 30;
constexpr std::size_t kSmallestReserve = 16 << 20;
// The allocator's header in front of each block.
constexpr std::uintptr_t kHeader = 2 * sizeof(std::size_t);

std::uintptr_t Break() {
    return reinterpret_cast<std::uintptr_t>(sbrk(0));
}

} // namespace

void PrepareHeap() {
    // Every block from the one heap, none mapped on its own and unmapped when freed, and free
    // memory never trimmed away: what a step frees is still in place for the next.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, -1);
    // The reserve is taken as one block, freed at once, whose memory starts on a boundary of
    // 2 MiB. A large page that held a byte before the advice would stay in small pages, so the
    // block's header goes just before the boundary: the allocator takes the space skipped as
    // memory someone else asked for, and never touches it.
    const std::uintptr_t end = Break();
    const std::uintptr_t start = (end + kHeader + kLargePage - 1) / kLargePage * kLargePage;
    if (sbrk(static_cast<std::intptr_t>(start - kHeader - end)) == reinterpret_cast<void*>(-1)) {
        return;
    }
    for (std::size_t reserve = kLargestReserve; reserve >= kSmallestReserve; reserve /= 4) {
        // volatile: the compiler would otherwise drop a block that is freed unused.
        void* volatile block = std::malloc(reserve);
        if (block == nullptr) {
            continue;
        }
        if (reinterpret_cast<std::uintptr_t>(block) == start) {
            madvise(block, reserve, MADV_HUGEPAGE);
        }
        std::free(block);
        return;
    }
}

#else

void PrepareHeap() {}

#endif

} // namespace orv::model
