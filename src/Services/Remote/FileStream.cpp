#include "Services/Remote/FileStream.h"

#include <QFile>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

/// sendfile(2) has no MSG_NOSIGNAL: a peer gone mid-stream raises SIGPIPE on the sending thread,
/// which ends the program unless something ignored it (Qt does at its sockets' first write, which a
/// server that only streamed files never made). Blocked while the stream runs, it is taken back
/// before the thread goes on to other work.
class BrokenPipeHeld
{
public:
    BrokenPipeHeld() { ::pthread_sigmask(SIG_BLOCK, &pipeOnly(), &m_previous); }
    ~BrokenPipeHeld()
    {
        const timespec now {};
        while (::sigtimedwait(&pipeOnly(), nullptr, &now) == SIGPIPE) { }
        ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    }
    BrokenPipeHeld(const BrokenPipeHeld&) = delete;
    BrokenPipeHeld& operator=(const BrokenPipeHeld&) = delete;

private:
    static const sigset_t& pipeOnly()
    {
        static const sigset_t set = [] {
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            return pipe;
        }();
        return set;
    }

    sigset_t m_previous {};
};

} // namespace

FileStream::FileStream(int socket, QByteArray head, std::unique_ptr<QFile> file, qint64 start, qint64 length,
    std::chrono::milliseconds stallDeadline)
    : m_socket(socket >= 0 ? ::fcntl(socket, F_DUPFD_CLOEXEC, 0) : -1)
    , m_head(std::move(head))
    , m_file(std::move(file))
    , m_start(start)
    , m_length(length)
    , m_stallDeadline(stallDeadline)
{
}

FileStream::~FileStream()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

bool FileStream::run()
{
    if (m_socket < 0)
        return false;
    const BrokenPipeHeld held;
    // The head waits for the first bytes of the file, to leave with them.
    const bool headSent = pump(m_head.size(), [this](qint64 left) {
        return ::send(m_socket, m_head.constData() + (m_head.size() - left), size_t(left), MSG_NOSIGNAL | MSG_MORE);
    });
    off_t offset = m_start;
    const int file = m_file->handle();
    return headSent && pump(m_length, [this, &offset, file](qint64 left) {
        return ::sendfile(m_socket, file, &offset, size_t(std::min(left, Piece)));
    });
}

void FileStream::cancel()
{
    m_cancelled = true;
    if (m_socket >= 0)
        ::shutdown(m_socket, SHUT_RDWR);
}

/// Calls `step` with the bytes left until none are; a step that sends nothing (the file ended
/// early) or fails otherwise than by a full buffer ends the stream.
template <typename Step> bool FileStream::pump(qint64 total, Step step)
{
    for (qint64 left = total; left > 0;) {
        if (m_cancelled)
            return false;
        const ssize_t sent = step(left);
        if (sent > 0)
            left -= sent;
        else if (sent == 0 || (errno != EINTR && (errno != EAGAIN || !waitWritable())))
            return false;
    }
    return true;
}

/// False when the socket's buffer stayed full for the stall deadline: the phone stopped reading.
bool FileStream::waitWritable()
{
    pollfd socket { m_socket, POLLOUT, 0 };
    const int ready = ::poll(&socket, 1, int(m_stallDeadline.count()));
    return ready > 0 || (ready < 0 && errno == EINTR);
}
