#pragma once

#include <cstddef>

/// Room made at once in the calling thread's heap, before a large read fills it.
namespace HeapRoom {

/// glibc grows a thread's heap a page at a time, with one system call for each page (thousands
/// for a library load, each holding up the page faults of the other threads). Blocks taken and
/// given back together leave the heap grown by `bytes` at once: their memory goes back to the
/// system, the room stays for the thread's next allocations.
void make(std::size_t bytes);

} // namespace HeapRoom
