#include "Platform/HeapPolicy.h"

#include "ProcessStatus.h"

#include <QFile>
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>
#include <thread>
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

// Whether the mapping holding `address` may be served in huge pages, as /proc/self/smaps says.
bool inHugePageMapping(const void* address)
{
    QFile maps(QStringLiteral("/proc/self/smaps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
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
        } else if (inside && line.startsWith("THPeligible:")) {
            return line.simplified().endsWith(" 1");
        }
    }
    return false;
}

// The launch writes tens of megabytes into fresh pages of the interface thread's heap.
TEST(HeapPolicy, TheMainHeapGrowsIntoMemoryServedInHugePages)
{
    if (!hugePagesAllowedOnAdvice())
        GTEST_SKIP() << "huge pages turned off on this system";
    // In a fresh process, where the policy is set first, as in the program's main().
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            HeapPolicy::apply();
            std::_Exit(inHugePageMapping(static_cast<const char*>(sbrk(0)) - 8 * MiB) ? 0 : 1);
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
