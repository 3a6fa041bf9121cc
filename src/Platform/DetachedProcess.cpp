#include "Platform/DetachedProcess.h"

#include "Platform/CrashHandler.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// The exit code, or 128 + the signal that ended it; nothing while it runs.
std::optional<int> exitCodeOf(const siginfo_t& info)
{
    if (info.si_pid == 0)
        return std::nullopt;
    return info.si_code == CLD_EXITED ? info.si_status : 128 + info.si_status;
}

// Standard streams on /dev/null, no other descriptor of ours, default signals, a session of its
// own: no terminal hang-up or job-control signal of ours reaches it.
struct SpawnSetup
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;

    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        sigset_t mask;
        sigemptyset(&mask);
        posix_spawnattr_setsigmask(&attributes, &mask);
        sigfillset(&mask);
        posix_spawnattr_setsigdefault(&attributes, &mask);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

} // namespace

Result<DetachedProcess*, QString> DetachedProcess::start(
    const QString& program, const QStringList& arguments, QObject* parent)
{
    std::vector<QByteArray> storage { program.toLocal8Bit() };
    for (const QString& argument : arguments)
        storage.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& item : storage)
        argv.push_back(item.data());
    argv.push_back(nullptr);

    SpawnSetup setup;
    pid_t pid = 0;
    const int status = posix_spawn(&pid, argv.front(), &setup.actions, &setup.attributes, argv.data(), environ);
    if (status != 0)
        return systemError(status);
    // Our child keeps its id until we reap it, so the handle cannot name another process.
    std::optional<ProcessHandle> handle = ProcessHandle::open(pid);
    if (!handle) {
        const int error = errno;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return systemError(error);
    }
    return new DetachedProcess(std::move(*handle), parent);
}

DetachedProcess::DetachedProcess(ProcessHandle handle, QObject* parent)
    : QObject(parent)
    , m_handle(std::move(handle))
    , m_watch(std::make_unique<QSocketNotifier>(m_handle.descriptor(), QSocketNotifier::Read))
{
    // The handle becomes readable when the process ends.
    connect(m_watch.get(), &QSocketNotifier::activated, this, &DetachedProcess::reap);
}

// Letting go of the handle does not end the process: it lives on, and a thread of ours waits to
// reap it, so that it never lingers as a zombie while we run.
DetachedProcess::~DetachedProcess()
{
    m_watch.reset();
    if (!m_running)
        return;
    std::thread([fd = m_handle.release()] {
        CrashHandler::protectThisThread();
        siginfo_t info {};
        while (::waitid(P_PIDFD, id_t(fd), &info, WEXITED) < 0 && errno == EINTR) { }
        ::close(fd);
    }).detach();
}

bool DetachedProcess::isRunning()
{
    reap();
    return m_running;
}

void DetachedProcess::terminate()
{
    if (isRunning())
        m_handle.signal(SIGTERM);
}

void DetachedProcess::reap()
{
    if (!m_running)
        return;
    siginfo_t info {};
    std::optional<int> code;
    if (::waitid(P_PIDFD, id_t(m_handle.descriptor()), &info, WEXITED | WNOHANG) == 0)
        code = exitCodeOf(info);
    else if (errno == ECHILD)
        code = -1; // reaped elsewhere: it has ended all the same
    if (!code)
        return;
    m_running = false;
    m_watch->setEnabled(false);
    Q_EMIT finished(*code);
}
