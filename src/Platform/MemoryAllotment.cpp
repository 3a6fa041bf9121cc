#include "Platform/MemoryAllotment.h"

#include "Models/WorkBudget.h"

#include <algorithm>

MemoryAllotment::MemoryAllotment(qint64 bytes)
    : m_bytes(bytes)
{
}

MemoryAllotment::Claim::Claim(MemoryAllotment& allotment, qint64 bytes)
    : m_allotment(&allotment)
    , m_bytes(bytes)
{
}

MemoryAllotment::Claim::Claim(Claim&& other) noexcept
    : m_allotment(std::exchange(other.m_allotment, nullptr))
    , m_bytes(other.m_bytes)
{
}

MemoryAllotment::Claim::~Claim()
{
    if (m_allotment)
        m_allotment->release(m_bytes);
}

std::optional<MemoryAllotment::Claim> MemoryAllotment::claim(qint64 bytes)
{
    bytes = std::clamp<qint64>(bytes, 0, m_bytes);
    std::unique_lock guard(m_lock);
    const auto place = m_queue.insert(m_queue.end(), bytes);
    // The budget is read under the lock that `wake()` takes: a stop between the reading and the
    // wait still wakes it.
    bool stopped = false;
    while (!(stopped = !WorkBudget::takeStep()) && (place != m_queue.begin() || m_claimed + bytes > m_bytes))
        m_changed.wait(guard);
    m_queue.erase(place);
    // The next in line may fit now, or be first now.
    m_changed.notify_all();
    if (stopped)
        return std::nullopt;
    m_claimed += bytes;
    return Claim(*this, bytes);
}

void MemoryAllotment::wake()
{
    const std::lock_guard guard(m_lock);
    m_changed.notify_all();
}

qint64 MemoryAllotment::claimed() const
{
    const std::lock_guard guard(m_lock);
    return m_claimed;
}

int MemoryAllotment::waiting() const
{
    const std::lock_guard guard(m_lock);
    return int(m_queue.size());
}

void MemoryAllotment::release(qint64 bytes)
{
    const std::lock_guard guard(m_lock);
    m_claimed -= bytes;
    m_changed.notify_all();
}
