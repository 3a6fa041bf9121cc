#pragma once

#include "Models/Result.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <utility>

/// Reading a file that a user picked or a folder holds, whatever it turns out to be: it is opened
/// without waiting, so that a named pipe cannot hold the caller, read only when the opened file is a
/// regular one (not a pipe, a device, a socket or a folder), and never past what the caller asked.
namespace RegularFile {

enum class Refusal {
    unreadable, ///< missing, not allowed, or a read failed
    notRegular, ///< a named pipe, a device, a socket or a folder
    tooLarge, ///< more bytes than asked for, counted as read: a file that grows is caught too
};

/// A descriptor of the regular file at `path`, for the caller to close.
[[nodiscard]] Result<int, Refusal> open(const QString& path);

/// Whether something other than a regular file (a folder, a named pipe, a device, a socket) lies
/// at `path`, a link followed: what a listing took for a file may have been swapped since.
[[nodiscard]] bool isSomethingElse(const QString& path);

/// Reads from the start until `wanted` bytes are in or the file ends: how many came, or -1 when a
/// read failed.
[[nodiscard]] qsizetype readStart(int descriptor, char* buffer, qsizetype wanted);
/// The same from the byte at `offset`.
[[nodiscard]] qsizetype readAt(int descriptor, char* buffer, qsizetype wanted, qint64 offset);
/// Up to `wanted` bytes from the byte at `offset`, fewer where the file ends; none when a read failed.
[[nodiscard]] std::optional<QByteArray> bytesAt(int descriptor, qint64 offset, qsizetype wanted);
/// The opened file's size, or -1.
[[nodiscard]] qint64 sizeOf(int descriptor);

/// Closes the descriptor it holds when it goes.
class Descriptor
{
public:
    explicit Descriptor(int descriptor)
        : m_descriptor(descriptor)
    {
    }
    ~Descriptor();
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    [[nodiscard]] int get() const { return m_descriptor; }
    /// Gives the descriptor up to the caller, who closes it.
    [[nodiscard]] int release() { return std::exchange(m_descriptor, -1); }

private:
    int m_descriptor;
};

/// The whole regular file at `path`, of at most `maxBytes`.
[[nodiscard]] Result<QByteArray, Refusal> readAtMost(const QString& path, qsizetype maxBytes);

} // namespace RegularFile
