#pragma once

#include <cstddef>

// Asks the kernel to back a large block the caller is about to fill with huge pages. Touching tens of
// megabytes of fresh memory a small page at a time costs more than filling it, most of all in a virtual
// machine, where every first touch is a trap. Only whole huge pages inside the block are advised; a block
// smaller than one, or a kernel that declines, is left as it was.
void zorvPreferHugePages(const void* data, std::size_t bytes);
