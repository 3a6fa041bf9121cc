#pragma once

#include <cstddef>

/// Memory just taken from the system gets each page at its first write, one page fault apiece: 20
/// to 70 µs on the development machine, against about 1.5 µs a page when the kernel puts a whole
/// range in place in one call.
namespace PagesInPlace {

/// Puts in place the whole pages within `bytes` from `start`, memory nothing holds data in yet.
/// Where the kernel cannot (before Linux 5.14), they fault in as before.
void make(void* start, std::size_t bytes);

} // namespace PagesInPlace
