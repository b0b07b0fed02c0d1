#include "HugePageHeap.h"

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace HugePageHeap {

#if defined(__GLIBC__)

namespace {

constexpr std::uintptr_t hugePageBytes = std::uintptr_t(2) << 20;

std::uintptr_t roundUp(std::uintptr_t address)
{
    return (address + hugePageBytes - 1) & ~(hugePageBytes - 1);
}

std::uintptr_t roundDown(std::uintptr_t address)
{
    return address & ~(hugePageBytes - 1);
}

} // namespace

void reserve(std::size_t bytes)
{
    // Large buffers come from the heap too, and the heap keeps what is freed:
    // the process is about to end anyway.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(bytes));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(bytes));
    mallopt(M_TOP_PAD, static_cast<int>(bytes));
    // One block past what the heap has left makes it grow by it and the pad.
    void *block = std::malloc(hugePageBytes);
    if (block == nullptr)
        return;
    const auto from = roundUp(reinterpret_cast<std::uintptr_t>(block));
    const auto to = roundDown(reinterpret_cast<std::uintptr_t>(sbrk(0)));
    std::free(block);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
}

#else

void reserve(std::size_t) { }

#endif

} // namespace HugePageHeap
