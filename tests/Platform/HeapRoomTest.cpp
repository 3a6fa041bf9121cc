#include "Platform/HeapRoom.h"

#include "Platform/HeapPolicy.h"
#include "ProcessStatus.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t RoomMiB = 1024 * 1024;

long pageFaultsOfThisThread()
{
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// A read on a thread of its own (a fresh heap, as a library read's) fills 8 MiB of small records
// within a room of 16: the page faults while it fills them, and what stays resident once the read and
// its room are gone.
struct FilledRoom
{
    long faults = 0;
    long residentKiB = 0;
};

FilledRoom fillRoomOnAThread()
{
    constexpr std::size_t Record = 512;
    constexpr std::size_t Filled = 8 * RoomMiB;
    FilledRoom filled;
    const long before = ProcessStatus::kibibytes("RssAnon");
    std::thread([&] {
        std::vector<void*> records(Filled / Record, nullptr);
        {
            const HeapRoom room(16 * RoomMiB, HeapRoom::Pages::inPlace);
            const long faultsBefore = pageFaultsOfThisThread();
            for (void*& record : records)
                record = std::memset(std::malloc(Record), 1, Record);
            filled.faults = pageFaultsOfThisThread() - faultsBefore;
        }
        for (void* record : records)
            std::free(record);
    }).join();
    filled.residentKiB = ProcessStatus::kibibytes("RssAnon") - before;
    return filled;
}

// A first load's room.
TEST(HeapRoom, FillsWithoutAPageFaultAPageAndIsHandedBackOnceDone)
{
    HeapPolicy::apply(); // the heap as the program sets it

    const FilledRoom filled = fillRoomOnAThread();

    // 2,048 pages filled: each would otherwise fault in where it is first written.
    EXPECT_LT(filled.faults, 200);
    EXPECT_LT(filled.residentKiB, 4 * 1024);
}

// A reload's room: it takes most of what it reads from the published list, so its room's pages
// must not all be put in place (each reload's peak grew by the three rooms, about 100 MB).
TEST(HeapRoom, ARoomForAReadThatMayFillLittleHoldsNoMemoryUntilUsed)
{
    HeapPolicy::apply();
    long held = 0;
    std::thread([&] {
        const long before = ProcessStatus::kibibytes("RssAnon");
        const HeapRoom room(16 * RoomMiB, HeapRoom::Pages::onFirstUse);
        held = ProcessStatus::kibibytes("RssAnon") - before;
    }).join();

    EXPECT_LT(held, 2 * 1024);
}

} // namespace
