#pragma once

#include <atomic>
#include <functional>
#include <memory>

/// Stops blocking work handed to other threads at its next step: the owner keeps the switch, the
/// work keeps what `reader()` gives and asks it at each step (a folder read, a name, a row). The
/// reader may outlive the switch; a switch that goes stops its work, so that nobody waits for work
/// whose result no one will take.
class StopSwitch
{
public:
    /// What the work asks at each step: true once it is to stop.
    using Stopped = std::function<bool()>;

    StopSwitch() = default;
    ~StopSwitch() { stop(); }
    StopSwitch(const StopSwitch&) = delete;
    StopSwitch& operator=(const StopSwitch&) = delete;

    void stop() { m_stopped->store(true, std::memory_order_relaxed); }
    [[nodiscard]] bool isStopped() const { return m_stopped->load(std::memory_order_relaxed); }
    [[nodiscard]] Stopped reader() const
    {
        return [stopped = m_stopped] { return stopped->load(std::memory_order_relaxed); };
    }

private:
    std::shared_ptr<std::atomic<bool>> m_stopped = std::make_shared<std::atomic<bool>>(false);
};
