/*
 * Wraps a pidfd in a move-only owner that closes it on destruction. Moving or releasing leaves -1
 * behind, and the other methods treat that value as holding no process.
 */
#include "Platform/ProcessHandle.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

// Called through syscall(): glibc 2.36's <sys/pidfd.h> declares its wrappers without C linkage.

std::optional<ProcessHandle> ProcessHandle::open(pid_t pid)
{
    if (pid <= 0)
        return std::nullopt;
    // Fails for a process that does not exist, and the caller then gets nothing.
    const int fd = int(::syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0)
        return std::nullopt;
    return ProcessHandle(fd, pid);
}

ProcessHandle::ProcessHandle(int fd, pid_t pid)
    : m_fd(fd)
    , m_pid(pid)
{
}

ProcessHandle::ProcessHandle(ProcessHandle&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_pid(other.m_pid)
{
}

ProcessHandle& ProcessHandle::operator=(ProcessHandle&& other) noexcept
{
    // Self-assignment must be skipped, or the descriptor would be closed and then kept.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_pid = other.m_pid;
    }
    return *this;
}

ProcessHandle::~ProcessHandle()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool ProcessHandle::signal(int signal) const
{
    return m_fd >= 0 && ::syscall(SYS_pidfd_send_signal, m_fd, signal, nullptr, 0) == 0;
}

bool ProcessHandle::hasEnded() const
{
    if (m_fd < 0)
        return true;
    pollfd watched { m_fd, POLLIN, 0 };
    // A zero timeout makes this a check that never waits; the descriptor turns readable when the
    // process ends.
    return ::poll(&watched, 1, 0) > 0;
}

int ProcessHandle::release()
{
    return std::exchange(m_fd, -1);
}
