#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

/// The movie hash by which the subtitle search finds subtitles made for exactly one video file:
/// the file size plus the 64-bit little-endian words of its first and last 64 KiB, modulo 2^64.
/// Pure apart from the file reads; any thread.
namespace MovieHash {

/// Bytes read at each end of the file.
inline constexpr qint64 BlockSize = 65536;

struct Fingerprint
{
    QString hash; ///< 16 lower-case hexadecimal digits
    qint64 size = 0; ///< bytes

    bool operator==(const Fingerprint&) const = default;
};

/// Reads 128 KiB of the file whatever its size; none when it cannot be read or is smaller than
/// two blocks.
[[nodiscard]] std::optional<Fingerprint> compute(const QString& path);

/// The hash of a file of `size` bytes whose first and last blocks are `head` and `tail`.
[[nodiscard]] QString compute(QByteArrayView head, QByteArrayView tail, qint64 size);

} // namespace MovieHash
