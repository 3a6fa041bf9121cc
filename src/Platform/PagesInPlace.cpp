/*
 * Shrinks a range to its whole pages and prefaults them in one `madvise`, ignoring failure.
 */
#include "Platform/PagesInPlace.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace PagesInPlace {

void make(void* start, std::size_t bytes)
{
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto address = reinterpret_cast<std::uintptr_t>(start);
    // With 4096-byte pages, address 5000 and 10000 bytes give 8192 to 12288, one page.
    const std::uintptr_t from = (address + page - 1) & ~(page - 1);
    const std::uintptr_t to = (address + bytes) & ~(page - 1);
    // With no whole page inside, the unsigned length could wrap.
    if (to > from)
        (void)madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
}

} // namespace PagesInPlace
