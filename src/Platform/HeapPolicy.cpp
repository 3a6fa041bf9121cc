#include "Platform/HeapPolicy.h"

#include "Platform/Background.h"

#include <QObject>
#include <algorithm>
#include <cstdint>
#include <malloc.h>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t LaunchGrowth = 64 * 1024 * 1024;
constexpr int OrdinaryGrowth = 128 * 1024; // glibc's own
constexpr std::uintptr_t HugePage = 2 * 1024 * 1024;
constexpr std::size_t CapSize = 256 * 1024;

void* launchCap = nullptr; ///< the block at the room's top: while it is held, no trim takes the room
std::uintptr_t hugeFrom = 0; ///< the whole huge pages of the room, advised until the launch ends
std::uintptr_t hugeTo = 0;

// The whole huge pages between two addresses.
void adviseHugePages(const char* start, const char* end)
{
    hugeFrom = (reinterpret_cast<std::uintptr_t>(start) + HugePage - 1) & ~(HugePage - 1);
    hugeTo = std::max(hugeFrom, reinterpret_cast<std::uintptr_t>(end) & ~(HugePage - 1));
    if (hugeTo > hugeFrom)
        (void)madvise(reinterpret_cast<void*>(hugeFrom), hugeTo - hugeFrom, MADV_HUGEPAGE);
}

// Left advised, the kernel's collapsing thread would build huge pages again where each window's
// closing handed free pages back (28 MB more within 30 s of a film): what stays of the room after the
// launch takes small pages, as the rest of the heap.
void endHugePageAdvice()
{
    const std::uintptr_t end = std::min(hugeTo, reinterpret_cast<std::uintptr_t>(sbrk(0)));
    if (end > hugeFrom)
        (void)madvise(reinterpret_cast<void*>(hugeFrom), end - hugeFrom, MADV_NOHUGEPAGE);
    hugeFrom = hugeTo = 0;
}

// Grows the main heap once by the launch's room, advises the new end for huge pages before anything
// writes there, and leaves the room free under a cap.
void makeLaunchRoom()
{
    constexpr std::size_t Block = 96 * 1024; // under the own-mapping threshold: taken from the heap
    constexpr std::size_t MostBlocks = LaunchGrowth / Block;
    mallopt(M_TOP_PAD, int(LaunchGrowth));
    auto* const before = static_cast<char*>(sbrk(0));
    std::vector<void*> blocks;
    blocks.reserve(MostBlocks);
    while (static_cast<char*>(sbrk(0)) == before && blocks.size() < MostBlocks)
        blocks.push_back(std::malloc(Block));
    adviseHugePages(before, static_cast<char*>(sbrk(0)));
    // Freed while the pad holds, they join the heap's top, which then holds the room.
    for (void* block : blocks)
        std::free(block);
    const std::size_t top = mallinfo2().keepcost;
    void* room = top > 2 * CapSize ? std::malloc(top - 2 * CapSize) : nullptr;
    launchCap = room ? std::malloc(CapSize) : nullptr;
    mallopt(M_TOP_PAD, OrdinaryGrowth);
    std::free(room);
}

} // namespace

namespace HeapPolicy {

void apply()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Setting it turns glibc's raising of both thresholds off.
        constexpr int OwnMappingFrom = 128 * 1024;
        mallopt(M_MMAP_THRESHOLD, OwnMappingFrom);
        makeLaunchRoom();
    });
}

void launched()
{
    std::free(std::exchange(launchCap, nullptr));
    endHugePageAdvice();
}

QFuture<void> giveBack()
{
    return Background::run([] { (void)malloc_trim(0); });
}

void giveBackAfter(QObject& window)
{
    QObject::connect(&window, &QObject::destroyed, [] { (void)giveBack(); });
}

} // namespace HeapPolicy
