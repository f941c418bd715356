#include "model/TLargeBlockAllocator.h"

#include <cstdint>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#include <unistd.h>
#define KVZ_MAPPED_BLOCKS 1
#endif

namespace {

bool NeedsAlignedNew(std::size_t alignment)
{
    return alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__;
}

void* NewBlock(std::size_t bytes, std::size_t alignment)
{
    return NeedsAlignedNew(alignment) ? ::operator new(bytes, std::align_val_t(alignment)) : ::operator new(bytes);
}

void DeleteBlock(void* block, std::size_t alignment) noexcept
{
    if (NeedsAlignedNew(alignment))
        ::operator delete(block, std::align_val_t(alignment));
    else
        ::operator delete(block);
}

#ifdef KVZ_MAPPED_BLOCKS
constexpr std::uintptr_t kHugePageBytes = std::uintptr_t(2) << 20;

std::size_t WholePages(std::size_t bytes)
{
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

// Maps a huge page more than needed and gives back the ends, so that the
// block starts on a huge-page boundary and every whole huge page inside it
// can be backed by one.
void* MapBlock(std::size_t bytes)
{
    const std::size_t size = WholePages(bytes);
    const std::size_t padded = size + kHugePageBytes;
    void* const mapped = mmap(nullptr, padded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto begin = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (begin + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    const std::uintptr_t end = begin + padded;
    if (aligned > begin)
        munmap(mapped, aligned - begin);
    if (end > aligned + size)
        munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
#ifdef MADV_HUGEPAGE
    madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
    // Backing the whole block in one call spares a page fault per page; the
    // pages would be written anyway, as arrays are sized to what they hold.
    // Where the kernel refuses, the pages come one fault at a time as before.
    madvise(reinterpret_cast<void*>(aligned), size, MADV_POPULATE_WRITE);
#endif
    return reinterpret_cast<void*>(aligned);
}

void UnmapBlock(void* block, std::size_t bytes) noexcept
{
    munmap(block, WholePages(bytes));
}
#endif

} // namespace

namespace LargeBlocks {

bool IsMapped([[maybe_unused]] std::size_t bytes)
{
#ifdef KVZ_MAPPED_BLOCKS
    return bytes >= kLargeBlockBytes;
#else
    return false;
#endif
}

void* Allocate(std::size_t bytes, std::size_t alignment)
{
#ifdef KVZ_MAPPED_BLOCKS
    if (IsMapped(bytes) && alignment <= kHugePageBytes)
        return MapBlock(bytes);
#endif
    return NewBlock(bytes, alignment);
}

void Free(void* block, [[maybe_unused]] std::size_t bytes, std::size_t alignment) noexcept
{
    if (!block)
        return;
#ifdef KVZ_MAPPED_BLOCKS
    if (IsMapped(bytes) && alignment <= kHugePageBytes) {
        UnmapBlock(block, bytes);
        return;
    }
#endif
    DeleteBlock(block, alignment);
}

} // namespace LargeBlocks
