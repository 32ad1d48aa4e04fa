/*
 * Replaces the global operator new and delete of the test program, so that each allocation through
 * them raises a counter belonging to the calling thread.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <algorithm>
#include <cstddef>
#include <new>

namespace {

// One counter per thread needs no locking, and allocations made by other threads don't disturb a
// measurement.
thread_local long t_allocations = 0;

void* allocate(std::size_t size, std::size_t alignment)
{
    ++t_allocations;
    // Rounds up to a multiple of the alignment, as aligned_alloc requires: 20 bytes at alignment
    // 16 become 35 / 16 * 16 = 32. A size of 0 stays 0 and is replaced by one alignment unit.
    const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
    if (void* memory = std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded))
        return memory;
    throw std::bad_alloc();
}

} // namespace

long allocationsOnThisThread()
{
    return t_allocations;
}

// The array and nothrow forms of the standard library call these two.
void* operator new(std::size_t size)
{
    return allocate(size, alignof(std::max_align_t));
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocate(size, std::max(static_cast<std::size_t>(alignment), alignof(std::max_align_t)));
}

// Memory from aligned_alloc is released with free, whatever its alignment, so all forms of delete
// do the same.
void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::align_val_t) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t, std::align_val_t) noexcept
{
    std::free(memory);
}
