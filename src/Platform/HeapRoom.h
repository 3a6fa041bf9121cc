#pragma once

#include <cstddef>

/// Room made at once in the calling thread's heap before a large read fills it.
///
/// glibc grows a thread's heap a page at a time, with one system call for each page (thousands for
/// a library load, each holding up the page faults of the other threads), and each new page then
/// costs a page fault where it is first written (see `PagesInPlace`).
class HeapRoom
{
public:
    enum class Pages {
        /// Put in place at once and kept until the room goes: for a read that fills its room.
        inPlace,
        /// Given back at once, each faulting in at its first use: for a read that may fill little.
        onFirstUse,
    };

    HeapRoom(std::size_t bytes, Pages pages);
    ~HeapRoom();

    HeapRoom(const HeapRoom&) = delete;
    HeapRoom& operator=(const HeapRoom&) = delete;

private:
    void* m_top = nullptr; ///< the last block of a room in place: while held, the heap keeps the rest
};
