#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory_resource>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace esiti {

// The size of a huge page on the machines we run on.
constexpr std::size_t HugePageSize = std::size_t(2) << 20;

// Asks the system to back a large, not yet written buffer with huge pages where
// it can: writing a hundred megabytes then costs a few hundred page faults
// instead of tens of thousands (each of which costs dearly on virtual machines).
// A hint only.
inline void preferHugePages(void* buffer, std::size_t size)
{
#ifdef __linux__
    const auto start = reinterpret_cast<std::uintptr_t>(buffer);
    const auto begin = (start + HugePageSize - 1) & ~(HugePageSize - 1);
    const auto end = (start + size) & ~(HugePageSize - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)buffer;
    (void)size;
#endif
}

// Memory for the containers that grow with a lot (its tree, its rows). On Linux,
// blocks of an eighth of a huge page or more take whole huge pages (a block that
// grows past that size grows geometrically, so little is left unused); the rest,
// and everything elsewhere, comes from the usual allocator.
class LargeBlockMemory : public std::pmr::memory_resource {
private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override
    {
#ifdef __linux__
        if (bytes >= HugePageSize / 8) {
            const std::size_t rounded = (bytes + HugePageSize - 1) & ~(HugePageSize - 1);
            void* block = std::aligned_alloc(HugePageSize, rounded);
            if (!block)
                throw std::bad_alloc();
            preferHugePages(block, rounded);
            return block;
        }
#endif
        return ::operator new(bytes, std::align_val_t(alignment));
    }

    void do_deallocate(void* block, std::size_t bytes, std::size_t alignment) override
    {
#ifdef __linux__
        if (bytes >= HugePageSize / 8) {
            std::free(block);
            return;
        }
#else
        (void)bytes;
#endif
        ::operator delete(block, std::align_val_t(alignment));
    }

    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override
    {
        return this == &other;
    }
};

// The one instance, shared by every lot.
inline LargeBlockMemory& largeBlocks()
{
    static LargeBlockMemory memory;
    return memory;
}

} // namespace esiti
