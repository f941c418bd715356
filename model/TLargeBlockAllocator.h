#pragma once
#include <cstddef>
#include <new>

// Raw storage for element arrays. Blocks of kLargeBlockBytes and more are
// mapped straight from the system, aligned to a huge page and offered for
// huge pages where the platform has them: a session holds hundreds of
// megabytes of records, and filling them one small page at a time costs
// more than parsing them. Smaller blocks, and every block on platforms
// without memory mapping, come from operator new.
namespace LargeBlocks {
constexpr std::size_t kLargeBlockBytes = std::size_t(128) << 10;

void* Allocate(std::size_t bytes, std::size_t alignment);
void Free(void* block, std::size_t bytes, std::size_t alignment) noexcept;
// Whether a block of this size is mapped rather than taken from operator new.
bool IsMapped(std::size_t bytes);
} // namespace LargeBlocks

// Standard allocator over LargeBlocks, for the containers' element storage.
template <class T>
class TLargeBlockAllocator {
public:
    using value_type = T;

    TLargeBlockAllocator() noexcept = default;
    template <class U>
    TLargeBlockAllocator(const TLargeBlockAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t count)
    {
        if (count > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(LargeBlocks::Allocate(count * sizeof(T), alignof(T)));
    }
    void deallocate(T* block, std::size_t count) noexcept
    {
        LargeBlocks::Free(block, count * sizeof(T), alignof(T));
    }

    template <class U>
    bool operator==(const TLargeBlockAllocator<U>&) const noexcept
    {
        return true;
    }
};
