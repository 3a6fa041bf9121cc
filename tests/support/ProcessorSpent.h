#pragma once

#include <chrono>
#include <ctime>

namespace ProcessorSpent {

/// The calling thread's processor time.
inline std::chrono::nanoseconds now()
{
    timespec spent {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
    return std::chrono::seconds(spent.tv_sec) + std::chrono::nanoseconds(spent.tv_nsec);
}

/// Works until the calling thread has spent `span` more of processor time: as long a step on a
/// loaded machine as on an idle one.
inline void spend(std::chrono::nanoseconds span)
{
    const std::chrono::nanoseconds end = now() + span;
    while (now() < end) { }
}

} // namespace ProcessorSpent
