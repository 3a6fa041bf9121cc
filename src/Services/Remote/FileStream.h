#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <memory>

class QFile;

/// The head and the bytes of a file answer, sent from a streaming thread of their own with
/// sendfile(2): the kernel moves the file's pages to the socket without a copy through the program,
/// and takes more only as the socket's buffer empties, so memory stays flat however slowly the
/// phone reads.
class FileStream
{
public:
    /// At most this many bytes are handed to the kernel in one call.
    static constexpr qint64 Piece = 2 * 1024 * 1024;

    /// `socket` is duplicated: the stream's own descriptor stays valid whatever its connection does.
    FileStream(int socket, QByteArray head, std::unique_ptr<QFile> file, qint64 start, qint64 length,
        std::chrono::milliseconds stallDeadline);
    ~FileStream();

    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    /// Blocks until everything is sent (true), or until the peer goes away, takes nothing for the
    /// stall deadline, the file ends early or the stream is cancelled (false).
    [[nodiscard]] bool run();
    /// From any thread: shuts the connection both ways, so that `run()` returns at once.
    void cancel();

private:
    template <typename Step> [[nodiscard]] bool pump(qint64 total, Step step);
    [[nodiscard]] bool waitWritable();

    const int m_socket;
    const QByteArray m_head;
    const std::unique_ptr<QFile> m_file;
    const qint64 m_start;
    const qint64 m_length;
    const std::chrono::milliseconds m_stallDeadline;
    std::atomic<bool> m_cancelled = false;
};
