#pragma once

#include <QtGlobal>
#include <condition_variable>
#include <list>
#include <mutex>
#include <optional>

/// Memory that work running at once on several threads takes together, each piece claiming what
/// it will take before it starts: a claim waits until it fits beside those held, in the order the
/// claims came (one larger than the whole waits until it is alone), so that many pieces each
/// within their own bound are not all at their bound at once. A claim gives up, with nothing, once
/// the calling thread's `WorkBudget` refuses a step (its reading was stopped); `wake()` makes the
/// waiting claims look again.
class MemoryAllotment
{
public:
    explicit MemoryAllotment(qint64 bytes);
    MemoryAllotment(const MemoryAllotment&) = delete;
    MemoryAllotment& operator=(const MemoryAllotment&) = delete;

    /// What one claim holds, given back when it goes.
    class Claim
    {
    public:
        Claim(Claim&& other) noexcept;
        Claim& operator=(Claim&&) = delete;
        ~Claim();

    private:
        friend class MemoryAllotment;
        Claim(MemoryAllotment& allotment, qint64 bytes);

        MemoryAllotment* m_allotment;
        qint64 m_bytes;
    };

    /// Waits until `bytes` fit (the whole allotment at most), or gives up for a stopped reading.
    [[nodiscard]] std::optional<Claim> claim(qint64 bytes);
    /// Every waiting claim looks at its thread's budget again.
    void wake();

    [[nodiscard]] qint64 claimed() const;
    [[nodiscard]] int waiting() const;

private:
    void release(qint64 bytes);

    const qint64 m_bytes;
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::list<qint64> m_queue; ///< the waiting claims, first come first
    qint64 m_claimed = 0;
};
