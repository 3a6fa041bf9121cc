#pragma once

#include <optional>
#include <sys/types.h>

/// A handle bound to one process (a Linux pidfd): a signal sent through it reaches that process or
/// nothing, never another program that took the same process id after it ended.
class ProcessHandle
{
public:
    /// The process `pid` as it is now; nothing when it does not exist.
    [[nodiscard]] static std::optional<ProcessHandle> open(pid_t pid);

    ProcessHandle(ProcessHandle&& other) noexcept;
    ProcessHandle& operator=(ProcessHandle&& other) noexcept;
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;
    ~ProcessHandle();

    [[nodiscard]] pid_t pid() const { return m_pid; }
    /// The descriptor, readable once the process has ended.
    [[nodiscard]] int descriptor() const { return m_fd; }
    /// False when the process has already ended.
    bool signal(int signal) const;
    [[nodiscard]] bool hasEnded() const;
    /// Gives the descriptor up to the caller, who closes it.
    [[nodiscard]] int release();

private:
    ProcessHandle(int fd, pid_t pid);

    int m_fd = -1;
    pid_t m_pid = 0;
};
