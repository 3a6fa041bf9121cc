#include "Platform/HeapPolicy.h"

#include "ProcessStatus.h"

#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t MiB = 1024 * 1024;

// glibc marks a block served by a mapping of its own in the size word before it (bit 1).
bool hasOwnMapping(const void* block)
{
    return (static_cast<const std::size_t*>(block)[-1] & 2) != 0;
}

// Written to, so that the compiler keeps the block and the system gives it pages.
void* touched(void* block, std::size_t size)
{
    auto* bytes = static_cast<volatile char*>(block);
    for (std::size_t at = 0; at < size; at += 4096)
        bytes[at] = 1;
    return block;
}

bool hugePagesAllowedOnAdvice()
{
    QFile setting(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    return setting.open(QIODevice::ReadOnly) && !setting.readAll().contains("[never]");
}

// What /proc/self/smaps says of the mapping holding an address: the advice in its flags ("hg" for
// huge pages, "nh" against them), and whether the kernel may serve it in huge pages. Both are
// looked at: where the system serves every mapping in huge pages, eligibility alone says nothing
// of the advice.
struct HugePageState
{
    bool found = false;
    bool advised = false;
    bool advisedAgainst = false;
    bool eligible = false;
};

HugePageState hugePageStateAt(const void* address)
{
    QFile maps(QStringLiteral("/proc/self/smaps"));
    HugePageState state;
    if (!maps.open(QIODevice::ReadOnly))
        return state;
    const auto at = reinterpret_cast<quintptr>(address);
    bool inside = false;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype dash = line.indexOf('-');
        const qsizetype space = line.indexOf(' ');
        if (dash > 0 && space > dash) {
            bool read = false;
            const quintptr start = line.left(dash).toULongLong(&read, 16);
            const quintptr end = line.mid(dash + 1, space - dash - 1).toULongLong(nullptr, 16);
            if (read)
                inside = start <= at && at < end;
            state.found = state.found || inside;
        } else if (inside && line.startsWith("THPeligible:")) {
            state.eligible = line.simplified().endsWith(" 1");
        } else if (inside && line.startsWith("VmFlags:")) {
            const QList<QByteArray> flags = line.simplified().split(' ');
            state.advised = flags.contains("hg");
            state.advisedAgainst = flags.contains("nh");
        }
    }
    return state;
}

// Ends a fresh process: 0 with no failure, else 1 and the failure on the error output, which the
// death test shows.
[[noreturn]] void endWith(const char* failure)
{
    if (failure)
        std::fputs(failure, stderr);
    std::_Exit(failure ? 1 : 0);
}

// The launch writes tens of megabytes into fresh pages of the interface thread's heap.
TEST(HeapPolicy, TheMainHeapGrowsIntoMemoryAdvisedForHugePages)
{
    if (!hugePagesAllowedOnAdvice())
        GTEST_SKIP() << "huge pages turned off on this system";
    // In a fresh process, where the policy is set first, as in the program's main().
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            HeapPolicy::apply();
            const HugePageState room = hugePageStateAt(static_cast<const char*>(sbrk(0)) - 8 * MiB);
            endWith(!room.advised ? "not advised for huge pages" : !room.eligible ? "not eligible" : nullptr);
        },
        testing::ExitedWithCode(0), "");
}

// Past the launch, the pages each closed window hands back must stay given back: a range still
// advised for huge pages is filled again by the kernel's collapsing thread.
TEST(HeapPolicy, WhatStaysOfTheLaunchRoomTakesSmallPagesOnceTheLaunchEnds)
{
    if (!hugePagesAllowedOnAdvice())
        GTEST_SKIP() << "huge pages turned off on this system";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            HeapPolicy::apply();
            // The launch's own blocks, still held after it: the room's range stays in the heap.
            constexpr std::size_t Block = 4096;
            std::vector<void*> launch;
            for (std::size_t taken = 0; taken < 16 * MiB; taken += Block)
                launch.push_back(touched(std::malloc(Block), Block));
            HeapPolicy::launched();
            const HugePageState kept = hugePageStateAt(launch[launch.size() / 2]);
            endWith(!kept.found            ? "the room's range is gone"
                    : kept.advised         ? "still advised for huge pages"
                    : !kept.advisedAgainst ? "not advised against huge pages"
                    : kept.eligible        ? "still eligible for huge pages"
                                           : nullptr);
        },
        testing::ExitedWithCode(0), "");
}

// Left alone, glibc would serve every block up to the freed one's size from a heap from then on.
TEST(HeapPolicy, LargeBlocksKeepMappingsOfTheirOwnAfterALargerOneIsFreed)
{
    HeapPolicy::apply();
    HeapPolicy::launched();
    std::free(touched(std::malloc(8 * MiB), 8 * MiB));

    for (const std::size_t size : { 4 * MiB, 256 * std::size_t(1024) }) {
        void* block = touched(std::malloc(size), size);
        EXPECT_TRUE(hasOwnMapping(block)) << size;
        std::free(block);
    }
    void* small = touched(std::malloc(64 * 1024), 64 * 1024);
    EXPECT_FALSE(hasOwnMapping(small));
    std::free(small);
}

TEST(HeapPolicy, GivingBackReturnsTheFreePagesOfEveryThreadsHeap)
{
    // A thread's heap left almost wholly free, its last block keeping glibc from shrinking it.
    constexpr std::size_t Block = 1024;
    void* last = nullptr;
    std::thread([&] {
        std::vector<void*> blocks;
        for (std::size_t taken = 0; taken < 64 * MiB; taken += Block)
            blocks.push_back(touched(std::malloc(Block), Block));
        last = blocks.back();
        blocks.pop_back();
        for (void* block : blocks)
            std::free(block);
    }).join();
    const long before = ProcessStatus::kibibytes("RssAnon");

    QFuture<void> given = HeapPolicy::giveBack();
    given.waitForFinished();

    EXPECT_LT(ProcessStatus::kibibytes("RssAnon"), before - 32 * 1024);
    std::free(last);
}

} // namespace
