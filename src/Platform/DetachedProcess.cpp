#include "Platform/DetachedProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

constexpr int WatchIntervalMs = 200;

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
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
    return new DetachedProcess(pid, parent);
}

DetachedProcess::DetachedProcess(pid_t pid, QObject* parent)
    : QObject(parent)
    , m_pid(pid)
{
    connect(&m_watch, &QTimer::timeout, this, &DetachedProcess::reap);
    m_watch.start(WatchIntervalMs);
}

// Letting go of the handle does not end the process: it lives on, reaped by whoever inherits it.
DetachedProcess::~DetachedProcess() = default;

bool DetachedProcess::isRunning()
{
    reap();
    return m_running;
}

void DetachedProcess::terminate()
{
    // Only while not yet reaped: after that the pid may belong to a stranger.
    if (isRunning())
        ::kill(m_pid, SIGTERM);
}

void DetachedProcess::reap()
{
    if (!m_running)
        return;
    int status = 0;
    const pid_t ended = ::waitpid(m_pid, &status, WNOHANG);
    if (ended == 0 || (ended < 0 && errno == EINTR))
        return;
    m_running = false;
    m_watch.stop();
    const int code = ended < 0 ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    Q_EMIT finished(code);
}
