/*
 * Narrows a block inward to whole 2 MiB pages and passes them to madvise, whose result is ignored
 * because the advice is optional.
 */
#include "kit/process/ZorvHugePages.h"

#include <cstdint>

#include <sys/mman.h>

namespace {

constexpr std::uintptr_t hugePageBytes = std::uintptr_t(2) << 20;

} // namespace

void zorvPreferHugePages(const void* data, std::size_t bytes)
{
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    // The start rounds up and the end down: a block from 1 MiB to 5 MiB advises 2 to 4 MiB.
    const std::uintptr_t first = (start + hugePageBytes - 1) & ~(hugePageBytes - 1);
    const std::uintptr_t end = (start + bytes) & ~(hugePageBytes - 1);
    if (end > first)
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}
