#pragma once

#include <QtGlobal>
#include <atomic>
#include <chrono>

/// An allowance of work for reading one outside answer, in steps and in processor time. The reader
/// takes a step at each unit of its work (an element, a row, a search of the expression engine…):
/// once either allowance has run out, every step is refused and the reader gives up, so that no
/// answer, however built, costs more than its allowance. The processor clock is read every so many
/// steps, after each step that may have been long on its own, and once more when the work ends: a
/// reading of a few long steps is over its allowance as surely as one of many short ones. A budget
/// may also be stopped from another thread: its next step is refused. A budget counts the steps of
/// the thread that made it while it lives; budgets of one thread nest, the innermost counting and
/// stopped with the one around it. Without a budget, steps are free.
class WorkBudget
{
public:
    static constexpr std::chrono::milliseconds NoProcessorLimit { 0 };

    /// `stop`, when given, refuses every step once it holds true; it must outlive the budget.
    explicit WorkBudget(
        qint64 steps, std::chrono::milliseconds processor = NoProcessorLimit, const std::atomic<bool>* stop = nullptr);
    ~WorkBudget();
    WorkBudget(const WorkBudget&) = delete;
    WorkBudget& operator=(const WorkBudget&) = delete;

    /// Takes one step of the calling thread's budget; true when the thread has none.
    [[nodiscard]] static bool takeStep();
    /// Takes one step after work that may have been long by itself (a whole document parsed, one
    /// token that may hold megabytes): the processor clock is read at once.
    [[nodiscard]] static bool takeLongStep();

    /// Whether a step was refused for want of steps or of processor time or for a stop, or the work
    /// ended past its processor time (`keptWithin`).
    [[nodiscard]] bool ranOut() const { return m_ranOut; }
    /// Steps taken so far.
    [[nodiscard]] qint64 used() const { return m_steps - m_left; }
    /// Takes one step; false once none is left.
    bool take();
    /// Ends the work: whether it kept within both allowances and was not stopped, the processor
    /// clock read once more (the last steps may have taken no reading).
    [[nodiscard]] bool keptWithin();

private:
    enum class Step { brief, lengthy };

    bool take(Step step);
    [[nodiscard]] bool processorLeft();
    [[nodiscard]] bool stopped() const;

    WorkBudget* m_outer;
    const std::atomic<bool>* m_stop; ///< none when only its allowance ends it
    qint64 m_steps;
    qint64 m_left;
    std::chrono::nanoseconds m_processorEnd { 0 }; ///< the thread's processor clock; 0 for none
    bool m_ranOut = false;
};
