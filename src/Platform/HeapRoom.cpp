#include "Platform/HeapRoom.h"

#include "Platform/PagesInPlace.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// Under glibc's threshold for a mapping of its own (128 KiB): each block comes from the heap.
constexpr std::size_t Block = 96 * 1024;

// One call for each run of adjacent blocks (those of a fresh heap all are).
void putInPlace(std::vector<void*> blocks)
{
    std::sort(blocks.begin(), blocks.end(), std::less<>());
    auto run = blocks.cbegin();
    while (run != blocks.cend()) {
        const auto start = reinterpret_cast<std::uintptr_t>(*run);
        std::uintptr_t end = start + Block;
        // The next block of a run follows this one's end and glibc's few bytes before it.
        for (++run; run != blocks.cend() && reinterpret_cast<std::uintptr_t>(*run) <= end + 64; ++run)
            end = reinterpret_cast<std::uintptr_t>(*run) + Block;
        PagesInPlace::make(reinterpret_cast<void*>(start), end - start);
    }
}

} // namespace

HeapRoom::HeapRoom(std::size_t bytes, Pages pages)
{
    std::vector<void*> blocks;
    blocks.reserve(bytes / Block + 1);
    for (std::size_t taken = 0; taken < bytes; taken += Block) {
        if (void* block = std::malloc(Block))
            blocks.push_back(block);
    }
    if (pages == Pages::inPlace && !blocks.empty()) {
        putInPlace(blocks);
        // Taken last, the top block stays: the others, given back, make one free chunk under it that
        // the read's allocations use, where at the top of the heap they would go back to the system.
        m_top = blocks.back();
        blocks.pop_back();
    }
    // In the order taken, each block joins the free one before it.
    for (void* block : blocks)
        std::free(block);
}

HeapRoom::~HeapRoom()
{
    std::free(m_top);
}
