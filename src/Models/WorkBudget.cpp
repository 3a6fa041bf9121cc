/*
 * Counts work against a step allowance and the thread's processor clock. Each thread points to its
 * innermost live budget: the constructor puts a budget on top, the destructor puts back the one
 * around it, and the static calls reach it through that pointer. Once a refusal is recorded, it
 * stays.
 */
#include "Models/WorkBudget.h"

#include <ctime>

namespace {

thread_local WorkBudget* currentBudget = nullptr;

// Reading the processor clock is a system call: it is read once every so many steps, a few
// microseconds of the cheapest steps (an XML token), a few milliseconds of the dearest.
constexpr qint64 StepsPerClockReading = 64;

std::chrono::nanoseconds threadProcessorTime()
{
    timespec now {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

} // namespace

// m_outer must be initialised before m_stop, which reads it: a budget given no stop flag takes the
// flag of the budget around it.
WorkBudget::WorkBudget(qint64 steps, std::chrono::milliseconds processor, const std::atomic<bool>* stop)
    : m_outer(currentBudget)
    , m_stop(stop || !m_outer ? stop : m_outer->m_stop)
    , m_steps(steps)
    , m_left(steps)
{
    if (processor > NoProcessorLimit)
        m_processorEnd = threadProcessorTime() + processor;
    currentBudget = this;
}

WorkBudget::~WorkBudget()
{
    // Budgets must end in the reverse order of their making, on the thread that made them.
    currentBudget = m_outer;
}

bool WorkBudget::takeStep()
{
    return currentBudget == nullptr || currentBudget->take(Step::brief);
}

bool WorkBudget::takeLongStep()
{
    return currentBudget == nullptr || currentBudget->take(Step::lengthy);
}

bool WorkBudget::take()
{
    return take(Step::brief);
}

bool WorkBudget::take(Step step)
{
    if (m_ranOut)
        return false;
    // A brief step reads the clock at 0, 64, 128… steps used, so the very first one already checks
    // the time.
    const bool readClock = step == Step::lengthy || used() % StepsPerClockReading == 0;
    if (stopped() || m_left <= 0 || (readClock && !processorLeft())) {
        m_ranOut = true;
        return false;
    }
    --m_left;
    return true;
}

bool WorkBudget::keptWithin()
{
    if (!m_ranOut && (stopped() || !processorLeft()))
        m_ranOut = true;
    return !m_ranOut;
}

bool WorkBudget::stopped() const
{
    return m_stop && m_stop->load(std::memory_order_relaxed);
}

bool WorkBudget::processorLeft()
{
    return m_processorEnd.count() == 0 || threadProcessorTime() < m_processorEnd;
}
