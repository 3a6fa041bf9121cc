#include "Platform/HeapRoom.h"

#include <cstdlib>
#include <vector>

namespace HeapRoom {

void make(std::size_t bytes)
{
    // Under glibc's threshold for a mapping of its own (128 KiB): each block comes from the heap.
    constexpr std::size_t Block = 96 * 1024;
    std::vector<void*> blocks;
    blocks.reserve(bytes / Block + 1);
    for (std::size_t taken = 0; taken < bytes; taken += Block)
        blocks.push_back(std::malloc(Block));
    // In the order taken, each block joins the free one before it: the heap shrinks back once.
    for (void* block : blocks)
        std::free(block);
}

} // namespace HeapRoom
